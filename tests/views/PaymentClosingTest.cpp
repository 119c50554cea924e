// The end of an order on the payment page, against the order-server, companion and cloud
// stand-ins with a scripted presenter: the invoice-closed dialog (what it shows by party and
// branch setting, its buttons), the deposit (the button, the sub-view, the order staying open
// until the deposit is paid) and the split group (a three-order split paid in turn, selecting a
// split order, combining, printing every check).
#include <gtest/gtest.h>

#include <QCoroTask>

#include <algorithm>
#include <optional>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "support/PeersFixture.h"
#include "support/ScriptedPresenter.h"
#include "views/order/OrderTreeView.h"
#include "views/payment/DepositView.h"
#include "views/payment/InvoiceClosed.h"
#include "views/payment/PaymentPage.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

// The member SetUp signs in; the combining test also looks for this member's nickname in the
// posted body.
constexpr int ManagerID = 1;
// The catalog item behind both lines of an order made by Locked.
constexpr int Plain = 1002;

// Amounts are parsed from text, so a cent such as 0.01 does not pass through a binary double.
Decimal D(const char* text) { return Decimal::Parse(text); }
std::string Money(const Decimal& d) { return DecimalUtil::ToMoney(d); }

// DialogManager, StateManager, OrderManager and the view singletons hold static state that
// outlives a test, so SetUp and TearDown reset or restore what the tests change. The page is made
// last, once staff, state and subscriptions are in place, and dropped first.
class PaymentClosingTest : public testing::PeersFixture {
 protected:
  void SetUp() override {
    DialogManager::ResetForTests();
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    PeersFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function only; without this check the
    // rest would run with no peers to talk to.
    if (HasFatalFailure()) return;
    OrderTreeView::ResetForTests();
    PaymentViewModel::ResetForTests();
    // The shared tree is taken after its reset, and the tree it replaces is kept so that TearDown
    // can put it back.
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
    // The settle wait becomes a coroutine that ends at once, so the flows run without real delays.
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // Info notices only: refusals made by the page itself land here, while the combining test
    // counts the server's refusal in Toasts.
    infoToasts_ = ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&>(
        StateManager::ToastEvent, [this](const void*, NoticeType type, const std::optional<std::string>& text) {
          if (type == NoticeType::Info) Infos.push_back(text.value_or(""));
        });
    // Records the payment states in the order they are raised. Tests clear the list just before
    // the action they check.
    paymentStates_ = ScopedSubscription<POS_STATE, PAYMENT_STATE>(
        StateManager::PaymentStateChangedEvent, [this](POS_STATE, PAYMENT_STATE s) { States.push_back(s); });
    page = std::make_unique<PaymentPage>();
    // A borrowed pointer; the fixture owns the page, not the view model.
    vm = page->viewModel();
  }
  void TearDown() override {
    page.reset();
    // Both handlers capture this fixture, so they are released before the resets below can raise
    // anything.
    infoToasts_.Reset();
    paymentStates_.Reset();
    // Null withdraws the immediate wait, which would otherwise stay set in StateManager for later
    // tests.
    StateManager::SetSettleWait(nullptr);
    PageRegistry::SetLeaveHandler(nullptr);
    OrderManager::ResetForTests();
    PaymentViewModel::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    PeersFixture::TearDown();
    DialogManager::ResetForTests();
  }

  // An order of that type with two lines, locked by this terminal and current; at a table when
  // one is named.
  std::string Locked(const std::string& type = "to go", const std::string& table = {}) {
    const std::string id = Server().CreateOrder(PosID, type);
    Server().AddLine(id, Plain);
    Server().AddLine(id, Plain);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and this helper returns
    // the ID.
    EXPECT_TRUE(CO::LockOrder(id));
    if (!table.empty()) {
      EXPECT_TRUE(CO::SetOrderTable(table));
      // The table is set after the lock, so the order is read again and handed to OrderManager
      // with its table.
      OrderManager::SetCurrentOrder(CO::GetOrder());
    }
    return id;
  }
  // The state is set before the page is entered, as tests later tell by CurrentPOSState whether
  // the page was left.
  void Enter() {
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    page->NavigatedTo(QVariant());
  }
  // Gives an empty string when there is no current order or it has no ID, so a comparison fails
  // instead of crashing.
  std::string CurrentID() const {
    const auto order = OrderManager::CurrentOrder();
    return order ? order->ID.value_or("") : std::string();
  }
  // Counts over the presenter's whole life, not since the last action: after the second paid check
  // of a split the result is 2.
  static int Shows(const ScriptedPresenter& p, const std::string& dialog) {
    return int(std::count_if(p.Requests.begin(), p.Requests.end(), [&](const DialogRequest& r) { return r.Dialog == dialog; }));
  }
  // Blocks until the task ends while the Qt event loop keeps running, so timers and replies the
  // task waits for still arrive.
  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

  std::unique_ptr<PaymentPage> page;
  PaymentViewModel* vm = nullptr;
  std::vector<std::string> Infos;
  std::vector<PAYMENT_STATE> States;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
  ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&> infoToasts_;
  ScopedSubscription<POS_STATE, PAYMENT_STATE> paymentStates_;
};

// ---- The invoice-closed dialog --------------------------------------------------------------

TEST_F(PaymentClosingTest, TheInvoiceOffersToClearATableOnlyOnceTheWholePartyPaid) {
  // done and done2 are the expected visibility of the two buttons, fill1 and fill2 their expected
  // fill flags. In these rows a button fills exactly when it is visible: a party still owing has
  // the first alone, a paid one has both, and automatic cleaning leaves the second alone.
  struct Case {
    const char* name;
    const char* table;      // none: a to-go order
    bool partnerUnpaid;     // another order of the party is still open
    bool autoClean;
    bool done, done2, fill1, fill2;
    const char* doneText;
    const char* done2Text;  // when shown
  };
  const Case cases[] = {
      {"no party", nullptr, false, false, true, false, true, false, "Done", ""},
      {"a party still owing", "T1", true, false, true, false, true, false, "Done", ""},
      {"a paid party", "T2", false, false, true, true, true, true, "Keep Table", "Clear Table"},
      {"a paid party, tables cleaned on their own", "T3", false, true, false, true, false, true, "Keep Table",
       "Done"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written in each case, also when false, since the branch settings outlive a loop pass.
    BranchData::Current()->OtherSettings()->AutoCleanTable = c.autoClean;
    Server().Unlock(PosID);
    std::string partner;
    // The partner is locked first and the tested order second, so that GetOrder below returns the
    // tested one.
    if (c.partnerUnpaid) partner = Locked("stay", "T9");
    const std::string id = c.table ? Locked("stay", c.table) : Locked();
    if (c.partnerUnpaid) {
      // Joins the partner's party to the tested order's. The partner gets no payment, so the party
      // still owes although the order itself is paid.
      ASSERT_TRUE(CO::CombineParties(CO::GetOrderParty(id)->ID, {CO::GetOrderParty(partner)->ID.value_or("")}));
    }
    // 5000 is in cents: the dialog must show $50.00 paid, and 50.00 less the order total as
    // change.
    Server().AddPayment(id, "cash", 5000);
    const auto order = CO::GetOrder();
    ASSERT_TRUE(order);
    // A precondition of the checks below: 50.00 has to cover the two lines, or the dialog would be
    // loaded with an open order.
    ASSERT_EQ(order->OrderStatus, "paid");

    // The dialog is used on its own here, with neither page nor presenter, because LoadOrder alone
    // decides what it shows.
    InvoiceClosed dialog;
    dialog.LoadOrder(order);
    EXPECT_EQ(dialog.orderNumberText().toStdString(), "#" + order->GetAdjustedOrderNumber().value_or(""));
    EXPECT_EQ(dialog.totalText().toStdString(), Money(order->TotalAmount()));
    EXPECT_EQ(dialog.paidText().toStdString(), "$50.00");
    EXPECT_EQ(dialog.changeText().toStdString(), Money(D("50.00") - order->TotalAmount()));
    EXPECT_EQ(dialog.paymentText(), "Cash");
    EXPECT_EQ(dialog.doneVisible(), c.done);
    EXPECT_EQ(dialog.done2Visible(), c.done2);
    EXPECT_EQ(dialog.button1Fills(), c.fill1);
    EXPECT_EQ(dialog.button2Fills(), c.fill2);
    EXPECT_EQ(dialog.doneText(), c.doneText);
    if (c.done2) EXPECT_EQ(dialog.done2Text(), c.done2Text);
    // A party is held for any order at a table, also one still owing, so the clear button's
    // visibility cannot follow from the party's presence alone.
    EXPECT_EQ(dialog.ShownParty() != nullptr, c.table != nullptr);
  }
}

TEST_F(PaymentClosingTest, TheInvoiceButtonsReprintOrClearTheTable) {
  enum class Button { Print, Next, Clear };
  // prints lists exactly the paths the click may add. cleared is checked twice: by the request
  // sent and by the party being gone from the order.
  struct Case {
    const char* name;
    bool cardOrder;
    Button button;
    std::vector<std::string> prints;
    bool cleared;
  };
  const Case cases[] = {
      {"print the order's receipt", false, Button::Print, {"printv2/order"}, false},
      {"print a card order's receipt", true, Button::Print, {"printv2/card-order"}, false},
      {"done leaves the table", false, Button::Next, {}, false},
      {"done and clear", false, Button::Clear, {}, true},
      // A card order has no table to clear.
      {"done and clear on a card order", true, Button::Clear, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().Unlock(PosID);
    // The card-order cases get a paid order at a table too, so there is a party that a wrong clear
    // request would remove.
    const std::string id = Locked("stay", "T4");
    Server().AddPayment(id, "cash", 5000);
    InvoiceClosed dialog;
    if (c.cardOrder) {
      auto card = CO::CreateCardOrder("gift card", std::nullopt, std::nullopt, std::nullopt);
      ASSERT_TRUE(card);
      dialog.LoadOrder(card);
      EXPECT_EQ(dialog.orderNumberText(), "Payment Complete");
      EXPECT_FALSE(dialog.done2Visible());
      EXPECT_FALSE(dialog.ShownParty());
    } else {
      dialog.LoadOrder(CO::GetOrder());
    }
    ScopedPresenter presenter;
    // The dialog is opened before the click and its task kept. QCoro tasks start at once, so the
    // dialog already waits for its answer when a button is pressed.
    auto shown = dialog.Run({InvoiceClosed::Name, {}});
    // Print jobs pile up over the cases; this mark separates the ones made by this click.
    const auto before = PrintPaths().size();
    Server().ClearRequests();
    switch (c.button) {
      case Button::Print: dialog.print(); break;
      case Button::Next: dialog.next(); break;
      case Button::Clear: dialog.nextAndClear(); break;
    }
    // Each button ends the dialog, printing included, so the wait returns in all five cases.
    EXPECT_FALSE(QCoro::waitFor(std::move(shown)).Failed);
    EXPECT_FALSE(dialog.isOpen());
    // The job reaches the companion after the click has returned; reading the list at once could
    // miss it.
    if (!c.prints.empty()) EXPECT_TRUE(Companion().WaitForPrintJobs(before + c.prints.size(), std::chrono::seconds(5)));
    auto prints = PrintPaths();
    prints.erase(prints.begin(), prints.begin() + std::ptrdiff_t(before));
    EXPECT_EQ(prints, c.prints);
    EXPECT_EQ(Count("POST /v2/party/clear"), c.cleared ? 1 : 0);
    EXPECT_EQ(CO::GetOrderParty(id) == nullptr, c.cleared);
  }
}

TEST_F(PaymentClosingTest, TheSettledOrderIsShownInThePagesOwnDialog) {
  Locked();
  Enter();
  ScopedPresenter presenter;
  // Paying exactly the amount due settles the order, which is what brings up the invoice dialog.
  Run(page->QuickPayAsync(vm->AmountDue()));
  ASSERT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 1);
  // The request carries the page's dialog, filled with the settled order.
  const auto& request = presenter->Requests.back();
  // The pointer form of any_cast gives null for a payload of another type instead of throwing. The
  // type must match exactly, so a QPointer to InvoiceClosed would not be found.
  const auto* own = std::any_cast<QPointer<VelkDialogBase>>(&request.Payload);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->data(), page->invoiceClosedDialog());
  ASSERT_TRUE(page->invoiceClosedDialog()->ShownOrder());
  EXPECT_EQ(page->invoiceClosedDialog()->ShownOrder()->OrderStatus, "paid");
}

// ---- Deposit --------------------------------------------------------------------------------

TEST_F(PaymentClosingTest, TheDepositButtonRefusesTablesAndASecondDeposit) {
  // infos and states are what the click alone causes: an accepted click changes the payment state
  // and shows no notice, a refused one does the reverse.
  struct Case {
    const char* name;
    const char* type;
    const char* table;
    bool depositPaid;
    std::vector<std::string> infos;
    std::vector<PAYMENT_STATE> states;
  };
  const Case cases[] = {
      {"a to-go order", "to go", "", false, {}, {PAYMENT_STATE::DEPOSIT}},
      {"a dine-in order at a table", "stay", "T5", false, {"A dine-in order at a table takes no deposit."}, {}},
      {"its deposit paid", "pickup", "", true, {"This order's deposit is paid already."}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().Unlock(PosID);
    const std::string id = Locked(c.type, c.table);
    if (c.depositPaid) {
      // A deposit of 2.00 followed by a payment of 200 cents leaves the deposit fully paid.
      ASSERT_TRUE(CO::MakeDeposit(D("2.00")));
      Server().AddPayment(id, "cash", 200);
    }
    {
      // A settled deposit order closes as the page is entered, unless a dialog is open then.
      auto guard = c.depositPaid ? DialogManager::TryOpen() : std::nullopt;
      Enter();
    }
    // Entering the page may raise notices and states of its own; they are dropped so that only the
    // click is compared.
    Infos.clear();
    States.clear();
    page->Deposit_Click();
    EXPECT_EQ(Infos, c.infos);
    EXPECT_EQ(States, c.states);
  }
}

TEST_F(PaymentClosingTest, ADepositBelowTheTotalIsRecordedAndTheOrderReloaded) {
  // A null query means the expected text is built from the typed amount, since the total depends
  // on the catalog's prices. The first two rows mark the limit: a deposit equal to the total is
  // refused, one cent less is taken.
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // "total" types the order total, "cent" one cent less
    bool posted;
    const char* query;  // the deposit sent
  };
  const Case cases[] = {
      {"the whole total", {"total"}, false, ""},
      {"one cent less", {"cent"}, true, nullptr},
      {"nothing typed", {}, true, "deposit=0"},
      {"typed and one digit deleted", {"1", "2", "5", "<"}, true, "deposit=0.12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().Unlock(PosID);
    Locked();
    Enter();
    const Decimal total = OrderManager::CurrentOrder()->TotalAmount();
    DepositView view;
    // A fresh view in each case must start at the order's total, with $0.00 typed and nothing
    // blocked.
    view.NavigatedTo();
    EXPECT_EQ(view.totalText().toStdString(), Money(total));
    EXPECT_EQ(view.depositText(), "$0.00");
    EXPECT_FALSE(view.blockDeposit());
    std::string cent;
    for (const auto& key : c.keys) {
      if (key == "<") {
        // Digits fill in from the cents: 1, 2, 5 make 1.25, and deleting the last digit leaves 12
        // cents, sent as 0.12.
        view.DeleteClicked();
        continue;
      }
      const Decimal amount = key == "total" ? total : key == "cent" ? total - D("0.01") : Decimal();
      if (key == "total" || key == "cent") {
        // The query is compared as text, so the amount is normalized before it becomes the
        // expected value.
        cent = amount.Normalized().ToString();
        // The whole amount goes in as one string of digits without the decimal point, as the
        // keypad counts in cents.
        view.NumberClicked(DecimalUtil::ToStringWithoutDecimal(amount));
      } else {
        view.NumberClicked(key);
      }
    }
    // Cleared right before the click, because the check below takes the first recorded request to
    // be the deposit.
    Server().ClearRequests();
    Infos.clear();
    States.clear();
    view.Deposit_Click();
    EXPECT_EQ(Count("POST /v2/Order/deposit"), c.posted ? 1 : 0);
    if (!c.posted) {
      EXPECT_EQ(Infos, std::vector<std::string>{"A deposit must be less than the order total."});
      // A refusal keeps the deposit view open: no payment state is raised.
      EXPECT_TRUE(States.empty());
      continue;
    }
    const auto requests = Server().Requests();
    const std::string query = c.query ? c.query : "deposit=" + cent;
    EXPECT_NE(requests.front().Target.find(query), std::string::npos) << requests.front().Target;
    EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});
    EXPECT_EQ(Count("GET /api/Order"), 1);  // the page's order reloaded
  }
}

TEST_F(PaymentClosingTest, ADepositOrderStaysOpenUntilTheDepositIsPaidThenCloses) {
  Locked("pickup");
  Enter();
  // With a deposit of 4.00 the amount due becomes the deposit, not the order's total.
  ASSERT_TRUE(vm->MakeDeposit(D("4.00")));
  auto order = OrderManager::CurrentOrder();
  EXPECT_EQ(order->OrderStatus, "open");
  EXPECT_EQ(vm->AmountDue(), D("4.00"));

  // A second visit to the deposit view finds the deposit unpaid.
  DepositView view;
  view.NavigatedTo();
  EXPECT_TRUE(view.blockDeposit());

  ScopedPresenter presenter;
  // 3 of the 4.00 leaves 1.00 due: the order stays open and no invoice is shown.
  Run(page->QuickPayAsync(D("3")));
  EXPECT_EQ(OrderManager::CurrentOrder()->OrderStatus, "open");
  EXPECT_EQ(vm->AmountDue(), D("1.00"));
  EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 0);

  // The last 1.00 completes the deposit. The invoice appears and the page is left, although the
  // rest of the order is unpaid.
  Run(page->QuickPayAsync(D("1")));
  EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 1);
  EXPECT_NE(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  // The dialog keeps its order after it has closed. The status is "deposit", which tells this end
  // from a fully paid order.
  const auto settled = page->invoiceClosedDialog()->ShownOrder();
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->OrderStatus, "deposit");
}

// ---- Split group ----------------------------------------------------------------------------

class SplitGroupTest : public PaymentClosingTest {
 protected:
  // The current to-go order split evenly into three checks; the page entered on the first.
  void SplitInThree() {
    Locked();
    const auto checks = CO::SplitEvenly(3);
    ASSERT_TRUE(checks && checks->size() == 3u);
    // The IDs are kept in the order the split returned them; the tests count on the first being
    // current after entry.
    for (const auto& o : *checks) group.push_back(o->ID.value_or(""));
    Enter();
    ASSERT_EQ(vm->SplitOrders().size(), 3u);
    ASSERT_EQ(CurrentID(), group[0]);
  }
  // SplitInThree appends and does not clear, so a test that splits more than once has to empty
  // this first.
  std::vector<std::string> group;
};

TEST_F(SplitGroupTest, AThreeOrderSplitIsPaidCheckByCheckThenLeft) {
  SplitInThree();
  // A check's shown number is the order number with its place in the group, so the first one ends
  // in " - 1".
  const std::string parent = OrderManager::CurrentOrder()->OrderNumber.value_or("");
  EXPECT_EQ(OrderManager::CurrentOrder()->GetAdjustedOrderNumber(), parent + " - 1");
  ScopedPresenter presenter;
  for (std::size_t i = 0; i < group.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(CurrentID(), group[i]);
    // AmountDue is read anew in each pass, as the page has moved on to the next check by then.
    Run(page->QuickPayAsync(vm->AmountDue()));
    EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), int(i + 1));
    const bool last = i + 1 == group.size();
    // The next open check is locked and the page reloaded on it; the last one leaves.
    EXPECT_EQ(StateManager::CurrentPOSState() == POS_STATE::PAYMENT, !last);
    if (!last) EXPECT_EQ(CurrentID(), group[i + 1]);
  }
}

TEST_F(SplitGroupTest, SelectingASettledCheckShowsItsInvoiceWithoutPrintingThenTheNextOpenOne) {
  enum class How { List, Overview };
  // picked and current are positions in group. In the last row check 1 is paid and picked; after
  // its invoice the page goes to check 0, the first one still open.
  struct Case {
    const char* name;
    How how;
    bool settled;
    std::size_t picked;
    std::size_t current;  // afterwards
  };
  const Case cases[] = {
      {"an open check from the list", How::List, false, 2, 2},
      {"an open check from the overview dialog", How::Overview, false, 1, 1},
      {"a paid check: its invoice, then the first open check", How::List, true, 1, 0},
  };
  // The cases share one split, so their order matters: the last pays check 1, which the second
  // needs open.
  SplitInThree();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left another check locked; each one starts again from the first, with the
    // view model reading it anew.
    ASSERT_TRUE(CO::LockOrder(group[0]));
    vm->Reset();
    // 100000 cents is 1,000.00, far above one check's share. It is paid after the reset, so the
    // page read the group while this check was still open.
    if (c.settled) Server().AddPayment(group[c.picked], "cash", 100000);
    ScopedPresenter presenter;
    const auto printsBefore = Companion().PrintJobs().size();
    Server().ClearRequests();
    if (c.how == How::Overview) {
      // The scripted answer carries the picked check's ID, which the page takes as the choice made
      // in the overview dialog.
      presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, group[c.picked]));
      Run(page->ShowOverviewDialogAsync());
      ASSERT_EQ(Shows(*presenter, DialogManager::Names::OrderOverviewDialog), 1);
      EXPECT_EQ(presenter->Requests.front().Arg("OrderGroupID"), group[0]);
    } else {
      // The list works in two steps: the selection is stored first, and the page acts on it when
      // the list closes.
      vm->SetSelectedOrderID(group[c.picked]);
      Run(page->SplitSelectionClosedAsync());
    }
    EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), c.settled ? 1 : 0);
    EXPECT_EQ(CurrentID(), group[c.current]);
    // Looking at a check, even a settled one, must neither send its lines nor print anything.
    EXPECT_EQ(Count("POST /api/Details/send/all"), 0);
    EXPECT_EQ(Companion().PrintJobs().size(), printsBefore);
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  }
}

TEST_F(SplitGroupTest, CombiningNeedsAnUnpaidGroupAndAnApproverAndReloadsEvenWhenRefused) {
  // The two paid setups differ in what the page knows. PaidBefore resets the view model after the
  // payment, so the page itself refuses and posts nothing; PaidBehindThePage does not, so the
  // request goes out and the server refuses it.
  enum class Setup { None, PaidBefore, PaidBehindThePage };
  struct Case {
    const char* name;
    Setup setup;
    bool rights;  // the signed-in member may combine (else the passcode prompt is closed)
    int posted;
    std::vector<std::string> infos;
    std::size_t errors;
    std::size_t groupAfter;
  };
  const Case cases[] = {
      {"a check holds a payment", Setup::PaidBefore, true, 0, {"An order of this group holds a payment: it cannot be combined."}, 0, 3},
      {"no approver", Setup::None, false, 0, {}, 0, 3},
      // Paid at another terminal after the page read the group: the server refuses, the page
      // reads the group again.
      {"refused by the server", Setup::PaidBehindThePage, true, 1, {}, 1, 3},
      {"combined: the group is gone", Setup::None, true, 1, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A combined group cannot be used again, so each case starts from a new order and split, with
    // the manager signed in.
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    group.clear();
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    SplitInThree();
    if (c.setup == Setup::PaidBefore) {
      // 1.00 is a part payment; any payment on one check is enough to block combining.
      Server().AddPayment(group[1], "cash", 100);
      vm->Reset();
    }
    if (c.setup == Setup::PaidBehindThePage) Server().AddPayment(group[2], "cash", 100);
    // A member made from a name alone has no rights. The sign-in changes after the split, so
    // combining is the first step to meet the missing right.
    if (!c.rights) StateManager::SetStaff(std::make_shared<Staff>(std::string("Ann")));
    ScopedPresenter presenter;
    Server().ClearRequests();
    Infos.clear();
    Toasts.clear();
    Run(page->CombineCheckAsync());
    EXPECT_EQ(Count("POST /v2/Order/combine"), c.posted);
    if (c.posted) {
      const auto requests = Server().Requests();
      const auto combine = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.Path == "/v2/Order/combine"; });
      ASSERT_NE(combine, requests.end());
      // The body must name all three checks and the approver. The "?" stands in for a missing
      // nickname because an empty string would be found in any body.
      for (const auto& id : group) EXPECT_NE(combine->Body.find(id), std::string::npos);
      EXPECT_NE(combine->Body.find(BranchData::GetStaff(ManagerID)->NickName.value_or("?")), std::string::npos);
      EXPECT_EQ(Count("GET /api/Order"), 1);  // reloaded, refused or not
    }
    EXPECT_EQ(Infos, c.infos);
    EXPECT_EQ(Toasts.size(), c.errors);
    // The group keeps its three checks unless combining succeeds; then one order is left and the
    // split list is empty.
    EXPECT_EQ(vm->SplitOrders().size(), c.groupAfter);
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

TEST_F(SplitGroupTest, PrintAllPrintsEveryCheckOfTheGroup) {
  SplitInThree();
  const auto before = Companion().PrintJobs().size();
  page->PrintAllChecks();
  // PrintAllChecks returns before the jobs have arrived, so the test waits for three more than
  // before.
  ASSERT_TRUE(Companion().WaitForPrintJobs(before + 3, std::chrono::seconds(5)));
  auto prints = PrintPaths();
  prints.erase(prints.begin(), prints.begin() + std::ptrdiff_t(before));
  EXPECT_EQ(prints, std::vector<std::string>(3, "printv2/order"));
}

// ---- On screen ------------------------------------------------------------------------------

class PaymentClosingScreens : public PaymentClosingTest {
 protected:
  void TearDown() override {
    // The shown page goes before the base TearDown resets the view model and order state it works
    // on.
    shown_.reset();
    ThemeManager::ResetForTests();
    PaymentClosingTest::TearDown();
  }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(PaymentClosingScreens, TheDialogLayerShowsThePagesOwnInvoiceDialog) {
  // With automatic cleaning off, a paid party gets both buttons, so the second one is the one that
  // clears the table.
  BranchData::Current()->OtherSettings()->AutoCleanTable = false;
  Locked("stay", "T6");
  // Enter would act on the fixture's own page; here ShowPage makes another, so only the state is
  // set.
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  test::ShownPage layer("DialogLayer.qml");  // the application's presenter while it exists
  PaymentPage* shown = test::ShowPage<PaymentPage>(shown_, "PaymentPage.qml");
  ASSERT_TRUE(shown);
  // 5.00 more than is due gives the $5.00 change checked below. The task is kept, not waited for:
  // it cannot end until the dialog is answered.
  auto paying = shown->QuickPayAsync(shown->viewModel()->AmountDue() + D("5"));
  InvoiceClosed* dialog = shown->invoiceClosedDialog();
  ASSERT_TRUE(test::SpinUntil([&] { return dialog->isOpen(); }));
  // Drawn by the dialog layer, not by the page (the page lies under the busy overlay).
  EXPECT_EQ(shown_->Find("invoiceDone2Btn"), nullptr);
  ASSERT_TRUE(test::SpinUntil([&] { return layer.Find("invoiceDone2Btn") && layer.Find("invoiceDone2Btn")->isVisible(); }));
  EXPECT_EQ(dialog->changeText(), "$5.00");
  test::Spin(std::chrono::milliseconds(50));
  layer.Screenshot("invoice-closed");
  Server().ClearRequests();
  // A tap on the drawn button takes the full path: it closes the dialog, lets the payment task
  // end, clears the party once and leaves the page.
  layer.Tap(layer.Find("invoiceDone2Btn"));
  ASSERT_TRUE(test::SpinUntil([&] { return paying.isReady(); }));
  EXPECT_EQ(Count("POST /v2/party/clear"), 1);
  EXPECT_NE(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
}

TEST_F(PaymentClosingScreens, TheDepositView) {
  Locked("pickup");
  Enter();
  shown_ = std::make_unique<test::ShownPage>("DepositView.qml");
  auto* view = shown_->PageController<DepositView>();
  ASSERT_TRUE(view);
  // Four keys make 1250 cents, shown as $12.50.
  for (const char* key : {"key1", "key2", "key5", "key0"}) shown_->Tap(shown_->Find(key));
  EXPECT_EQ(view->depositText(), "$12.50");
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("payment-deposit");
  // Closed without a deposit, also while an earlier deposit is unpaid.
  States.clear();
  shown_->Tap(shown_->Find("depositCloseButton"));
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});
  // Leaves 4.00 unpaid, so the view made next comes up blocked instead of offering the keypad.
  ASSERT_TRUE(vm->MakeDeposit(D("4.00")));
  shown_ = std::make_unique<test::ShownPage>("DepositView.qml");
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("blockDeposit") && shown_->Find("blockDeposit")->isVisible(); }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("payment-deposit-blocked");
  Server().ClearRequests();
  States.clear();
  shown_->Tap(shown_->Find("depositBlockedCloseButton"));
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});
  // Closing the blocked view goes back to the main state and leaves the earlier deposit as it was.
  EXPECT_EQ(Count("POST /v2/Order/deposit"), 0);
}

}  // namespace
}  // namespace velk
