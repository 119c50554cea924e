// The payment page on the order-server and companion stand-ins with a scripted presenter:
// entering (the server's order, home without one, the pole display, the payment buttons), the
// validity check on screen, LAN updates, leaving; and the view model's amounts: due, quick cash
// amounts, cash discount and the keypad.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <qcoro/qcorotimer.h>

#include <thread>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "ViewsHarness.h"
#include "support/StandinFixture.h"
#include "PaymentSupport.h"
#include "views/order/OrderTreeView.h"
#include "views/payment/PaymentPage.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

// The staff member who holds the rights these tests need. Cases that take the rights away set
// another Staff and put this one back afterwards.
constexpr int ManagerID = 1;
constexpr int Plain = 1002;

std::string Money(const Decimal& d) { return DecimalUtil::ToMoney(d); }

// Adds a configured pole display and a few order helpers to the payment page fixture. The helpers
// call the page's methods directly, so most tests need no QML; PaymentPageScreens below shows the
// real page.
class PaymentPageTest : public testing::PaymentPageFixture {
 protected:
  void SetUp() override {
    PaymentPageFixture::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->LineDisplayPort = "COM3";
    terminal->LineDisplayCommandSet = "epson";
    Globals::SetTerminalSettings(terminal);
    // Starting from ORDER means that a later HOME or PAYMENT proves the page or the test moved
    // there.
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
  }

  // A to-go order with one line, locked by this terminal (and current).
  std::string Locked() {
    const std::string id = Server().CreateOrder(PosID, "to go");
    Server().AddLine(id, Plain);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only compile in functions that
    // return void.
    EXPECT_TRUE(CO::LockOrder(id));
    return id;
  }
  std::vector<standins::CompanionServiceServer::PoleDisplayWrite> Pole() const { return companion_.PoleDisplayWrites(); }
  // Waits until the newest write matches, so earlier texts on the display do not matter. A write
  // without a second line compares as empty text, which is how the one-line welcome is checked.
  bool PoleShows(const std::string& line1, const std::string& line2) const {
    return test::SpinUntil([&] {
      const auto writes = Pole();
      return !writes.empty() && writes.back().Line1 == line1 && writes.back().Line2.value_or("") == line2;
    });
  }

  // The locked order shown by the page, as the payment page is entered.
  std::string Shown() {
    // The order has to be locked before NavigatedTo, because entering without a current order
    // sends the page home.
    const std::string id = Locked();
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    page->NavigatedTo(QVariant());
    return id;
  }
  std::vector<std::string> PrintPaths() const {
    std::vector<std::string> paths;
    for (const auto& job : companion_.PrintJobs()) paths.push_back(job.Path);
    return paths;
  }
  static int Shows(const ScriptedPresenter& p, const std::string& dialog) {
    return int(std::count_if(p.Requests.begin(), p.Requests.end(), [&](const DialogRequest& r) { return r.Dialog == dialog; }));
  }
};

// ---- Entering and leaving -------------------------------------------------------------------

TEST_F(PaymentPageTest, EnteringTakesTheServersOrderAndShowsItOnThePole) {
  // The local copy is taken here, before the payment below, so it holds no payment. Finding one
  // payment after entering therefore proves that the order was fetched again.
  const std::string id = Locked();
  // Paid at another terminal meanwhile: the page shows what the server holds, not the copy.
  Server().AddPayment(id, "cash", 100);
  page->NavigatedTo(QVariant());

  const auto order = OrderManager::CurrentOrder();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->PaymentList.size(), 1u);
  EXPECT_EQ(vm->AmountDue(), order->BalanceAmount);
  EXPECT_TRUE(vm->AmountDue() > Decimal());
  EXPECT_EQ(vm->Timestamp().size(), 16u);
  EXPECT_TRUE(PoleShows("Total " + Money(order->TotalAmount()), "Amt Due " + Money(vm->AmountDue())));
  EXPECT_EQ(page->paymentTypes().size(), BranchData::Current()->PaymentTypesBranch().size());
  EXPECT_TRUE(page->paymentFrame().isEmpty());
  EXPECT_EQ(UDPEventManager::UpdateOrderBroadcast.SubscriberCount(), 1u);

  page->NavigatedTo(QVariant());  // shown again: subscribed once
  EXPECT_EQ(UDPEventManager::UpdateOrderBroadcast.SubscriberCount(), 1u);
  // Leaving has to drop the subscription, otherwise a later LAN update would still reach a page
  // that is no longer shown. It also replaces the amounts on the pole with the welcome text.
  PageRegistry::RunLeaveHandler(QStringLiteral("HomePage.qml"));
  EXPECT_EQ(UDPEventManager::UpdateOrderBroadcast.SubscriberCount(), 0u);
  EXPECT_TRUE(PoleShows("Welcome to " + BranchData::Current()->CompanyDetails()->CompanyName.value_or(""), ""));
}

TEST_F(PaymentPageTest, EnteringWithoutAnOrderGoesHome) {
  page->NavigatedTo(QVariant());
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  EXPECT_TRUE(vm->SplitOrders().empty());
}

TEST_F(PaymentPageTest, OnScreenAnInvalidOrUnknownOrderIsShownThenLeft) {
  struct Case {
    const char* name;
    bool order, lines;
    std::optional<std::string> message;  // none: no message box, the page stays
    // A refusal with a toast does not end the visit; only the case with a message box leaves the
    // page.
    std::size_t toasts;                  // the server's reason shows as a toast
  };
  const Case cases[] = {
      {"valid", true, true, std::nullopt, 0},
      // The server names no line of an empty order: its reason is a toast and the page stays.
      {"no lines", true, false, std::nullopt, 1},
      {"no order", false, false, PaymentPage::UnknownOrder, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the client's order and then this terminal's lock on the server, so that no case
    // inherits the order of the one before. "no order" depends on this, as it creates none itself.
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    if (c.order) {
      const std::string id = Server().CreateOrder(PosID, "to go");
      if (c.lines) Server().AddLine(id, Plain);
      ASSERT_TRUE(CO::LockOrder(id));
    }
    // Each case comes from ORDER, whatever state the one before ended in.
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
    StateManager::SetPOSState(POS_STATE::PAYMENT);
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    ScopedPresenter presenter;
    Toasts.clear();
    // The check runs without NavigatedTo, which would already have sent the case without an order
    // home before any message could show.
    QCoro::waitFor(page->PageReadyAsync());
    EXPECT_EQ(Toasts.size(), c.toasts);
    if (!c.message) {
      EXPECT_TRUE(presenter->Requests.empty());
      EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
      continue;
    }
    // ASSERT, because the next lines index the first request and would read past the end of an
    // empty list.
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Dialog, DialogManager::Names::MessageDialog);
    EXPECT_EQ(presenter->Requests[0].Args.at("Message"), *c.message);
    EXPECT_NE(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  }
}

TEST_F(PaymentPageTest, LanUpdateFromAnotherThreadReloadsAnOpenOrderElseGoesHome) {
  const std::string id = Locked();
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  page->NavigatedTo(QVariant());
  const Decimal before = vm->AmountDue();

  Server().AddPayment(id, "cash", 100);
  // The main thread is blocked in join while the event is raised, so the raise must not wait for
  // it. The effect is seen only afterwards, while SpinUntil polls.
  std::thread([] { UDPEventManager::UpdateOrderBroadcast.Raise(nullptr, std::string("open")); }).join();
  ASSERT_TRUE(test::SpinUntil([&] { return vm->AmountDue() == before - Decimal::Parse("1.00"); }));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);

  // Only 1.00 has been paid, so the order still has an amount due: it is the status in the
  // broadcast, not the balance, that sends the page home.
  std::thread([] { UDPEventManager::UpdateOrderBroadcast.Raise(nullptr, std::string("paid")); }).join();
  EXPECT_TRUE(test::SpinUntil([] { return StateManager::CurrentPOSState() == POS_STATE::HOME; }));
}

// ---- Cash -----------------------------------------------------------------------------------

TEST_F(PaymentPageTest, CashTendersPostTheirAmountAndAlwaysOpenTheDrawer) {
  enum class Tap { Typed, Quick, Discount };
  struct Case {
    const char* name;
    Tap tap;
    bool lines;   // an order without lines has nothing due: the server refuses
    bool rights;  // the staff member may take cash
    bool posted, paid;
    int drawer;
  };
  // Posting and settling are separate: 5.00 is posted but leaves an amount due, so the page stays.
  // A tender refused by the server still opens the drawer, while one stopped by the missing right
  // neither posts nor opens it.
  const Case cases[] = {
      {"typed 5.00, part of the due amount", Tap::Typed, true, true, true, false, 1},
      {"the first quick amount settles the order", Tap::Quick, true, true, true, true, 1},
      {"cash discount amount", Tap::Discount, true, true, true, false, 1},
      {"refused by the server", Tap::Typed, false, true, true, false, 1},
      {"no permission", Tap::Typed, true, false, false, false, 0},
  };
  auto tips = BranchData::Current()->Tips();
  ASSERT_TRUE(tips);
  // Mode 1 with type 1 is a fixed cash discount. The tap then posts the amount due less 0.50, for
  // example 35.52 for 36.02, and the order is not closed by it.
  tips->PaymentAdjustmentMode = 1;
  tips->CashDiscountType = 1;
  tips->CashDiscountValue = Decimal::Parse("0.50");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    const std::string id = Server().CreateOrder(PosID, "to go");
    if (c.lines) Server().AddLine(id, Plain);
    ASSERT_TRUE(CO::LockOrder(id));
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    // A Staff built from a name alone has no right to take cash. It is set after the order is
    // locked and before the page is entered.
    StateManager::SetStaff(c.rights ? BranchData::GetStaff(ManagerID) : std::make_shared<Staff>(std::string("Ann")));
    page->NavigatedTo(QVariant());
    // The list has an entry even when nothing is due ({0}), so front() also holds for the order
    // without lines. Otherwise the first amount is the due amount rounded up to a whole one, 12.30
    // giving 13, which is enough to settle.
    const Decimal quick = vm->QuickPay().front();
    const Decimal posted = c.tap == Tap::Typed ? Decimal::Parse("5.00")
                           : c.tap == Tap::Quick ? quick
                                                 : vm->CashDiscountValue();
    const int drawerBefore = companion_.DrawerOpenings();
    // Cleared after entering the page, whose own requests would otherwise come first: the check
    // below takes the front request as the payment.
    Server().ClearRequests();
    Toasts.clear();
    ScopedPresenter presenter;  // the permission prompt of a member without the right: closed

    switch (c.tap) {
      case Tap::Typed:
        // The keypad counts in cents and its first key replaces the due amount: "05", "050",
        // "0500", which is 5.00.
        for (const char* key : {"5", "0", "0"}) page->numberClicked(key);
        Run(page->CashAsync());
        break;
      case Tap::Quick:
        Run(page->QuickPayAsync(quick));
        break;
      case Tap::Discount:
        Run(page->CashDiscountAsync());
        break;
    }
    EXPECT_EQ(Count("POST /v2/Payment/cash"), c.posted ? 1 : 0);
    if (c.posted) {
      const auto requests = Server().Requests();  // a copy: the reference must not outlive it
      const auto& request = requests.front();
      // Normalized drops trailing zeros, so 5.00 is looked for as paid_amount=5.
      EXPECT_NE(request.Target.find("paid_amount=" + posted.Normalized().ToString()), std::string::npos) << request.Target;
    }
    // A toast is expected only where a payment was posted for an order without lines, which is the
    // server's refusal. The missing right gives no toast, as it ends at the prompt.
    EXPECT_EQ(Toasts.size(), c.lines || !c.posted ? 0u : 1u);
    EXPECT_TRUE(test::SpinUntil([&] { return companion_.DrawerOpenings() - drawerBefore >= c.drawer; }));
    EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), c.paid ? 1 : 0);
    EXPECT_EQ(StateManager::CurrentPOSState() != POS_STATE::PAYMENT, c.paid);
  }
  // The staff member is global and outlives the loop, whose last case leaves one without rights.
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

// ---- Split group ----------------------------------------------------------------------------

TEST_F(PaymentPageTest, SplittingNeedsTheRightAndEveryLineSent) {
  struct Case {
    const char* name;
    bool rights, sent;
    POS_STATE state;
    std::size_t toasts;
  };
  // The two refusals differ for staff: an unsent line is explained by a toast, while a missing
  // right ends at the passcode prompt without one. Both stay on PAYMENT.
  const Case cases[] = {
      {"every line sent", true, true, POS_STATE::SPLIT, 0},
      {"a line not sent", true, false, POS_STATE::PAYMENT, 1},
      {"no right", false, true, POS_STATE::PAYMENT, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    // The manager is set first so that the order is built and sent with full rights; the rights
    // are taken away only just before the tap.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    Shown();
    // A line added on the server counts as not sent until this call, so skipping it is all the
    // second case needs.
    if (c.sent) ASSERT_TRUE(CO::SendOrderDetails());
    vm->Reset();
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    if (!c.rights) StateManager::SetStaff(std::make_shared<Staff>(std::string("Ann")));
    ScopedPresenter presenter;  // a member without the right: the passcode prompt is closed
    Toasts.clear();
    Run(page->SplitCheckAsync());
    EXPECT_EQ(StateManager::CurrentPOSState(), c.state);
    EXPECT_EQ(Toasts.size(), c.toasts);
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

TEST_F(PaymentPageTest, PrintAllWithoutAGroupPrintsTheOrderItself) {
  Shown();
  const auto before = companion_.PrintJobs().size();
  page->PrintAllChecks();
  ASSERT_TRUE(companion_.WaitForPrintJobs(before + 1, std::chrono::seconds(5)));
  EXPECT_EQ(PrintPaths().back(), "printv2/order");
}

// ---- Closing --------------------------------------------------------------------------------

TEST_F(PaymentPageTest, ClosingPrintsByTheReceiptSettingAndShowsTheChange) {
  struct Case {
    const char* name;
    bool autoReceipt;
    const char* extra;  // paid above the total
    std::vector<std::string> prints;
    int drawer;  // the tender's own opening included
  };
  // The tender opens the drawer once in each case. Only change to hand out without an automatic
  // receipt opens it again; with the receipt the count stays at 1. Exact cash without the setting
  // prints nothing and adds no opening.
  const Case cases[] = {
      {"automatic receipt with the drawer flag", true, "5.00", {"printv2/order-cc"}, 1},
      {"automatic receipt, exact cash", true, "0", {"printv2/order-cc"}, 1},
      {"no automatic receipt: the drawer again for the change", false, "5.00", {}, 2},
      {"no automatic receipt, exact cash: no card receipts", false, "0", {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BranchData::Current()->PrinterSetting()->AutoSalesReceipt = c.autoReceipt;
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    Shown();
    // The amount is what is due plus the change wanted: with 12.30 due and 5.00 extra, 17.30 is
    // tendered and the pole shows a change of 5.00.
    const Decimal paid = vm->AmountDue() + Decimal::Parse(c.extra);
    const auto printsBefore = companion_.PrintJobs().size();
    const int drawerBefore = companion_.DrawerOpenings();
    Server().ClearRequests();
    ScopedPresenter presenter;

    Run(page->QuickPayAsync(paid));

    // Shown() leaves the line unsent, so closing has to send it, and only once.
    EXPECT_EQ(Count("POST /api/Details/send/all"), 1);
    EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 1);
    // The change line is shown for exact cash too, with a zero amount.
    EXPECT_TRUE(PoleShows("Change " + Money(Decimal::Parse(c.extra)), "Thank you!"));
    EXPECT_TRUE(test::SpinUntil([&] { return companion_.DrawerOpenings() - drawerBefore == c.drawer; }));
    if (!c.prints.empty()) EXPECT_TRUE(companion_.WaitForPrintJobs(printsBefore + c.prints.size(), std::chrono::seconds(5)));
    auto prints = PrintPaths();
    // Jobs of earlier cases are cut off, so that the comparison sees this case's prints alone,
    // including that there are none.
    prints.erase(prints.begin(), prints.begin() + std::ptrdiff_t(printsBefore));
    EXPECT_EQ(prints, c.prints);
    EXPECT_NE(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
    EXPECT_FALSE(DialogManager::IsDialogOpen());
  }
}

TEST_F(PaymentPageTest, ADoubleTapOnCashClosesTheOrderOnce) {
  Shown();
  // The overlay stays up until released.
  static bool held;
  // Static, so that the lambda below can read it without a capture.
  held = true;
  // Replaces the settle wait with one that lasts until the test releases it, which keeps the first
  // closing unfinished. It sleeps in short steps, so the event loop goes on and the second tap can
  // be handled meanwhile.
  StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> {
    while (held) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
  });
  ScopedPresenter presenter;
  Server().ClearRequests();
  // Read before the first tap, because that payment changes the amount due; both taps must offer
  // the same cash.
  const Decimal due = vm->AmountDue();
  // A QCoro task starts at once and runs to its first wait, so the two calls overlap like two
  // quick taps.
  auto first = page->QuickPayAsync(due);
  // The order is paid already: refused, and its check finds the closing running.
  auto second = page->QuickPayAsync(due);
  ASSERT_TRUE(test::SpinUntil([&] { return second.isReady(); }));
  // The second tap has ended while the first is still closing, so it neither waited for that
  // closing nor started its own.
  EXPECT_FALSE(first.isReady());
  // Without the release the first task would never finish.
  held = false;
  ASSERT_TRUE(test::SpinUntil([&] { return first.isReady(); }));
  EXPECT_EQ(Count("POST /api/Details/send/all"), 1);
  EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 1);
}

// ---- Amounts --------------------------------------------------------------------------------

std::shared_ptr<Order> OrderWith(const char* balance, const char* deposit, const char* paid, const char* subtotal = "0") {
  // Built in memory only: the server has no order "o1", so tests using it check the view model's
  // amounts and which requests go out, not a payment that succeeds.
  auto order = std::make_shared<Order>();
  order->ID = "o1";
  order->BalanceAmount = Decimal::Parse(balance);
  order->SetDepositAmount(Decimal::Parse(deposit));
  order->PaidAmount = Decimal::Parse(paid);
  order->SetSubtotalAmount(Decimal::Parse(subtotal));
  return order;
}

std::vector<std::string> Texts(const std::vector<Decimal>& amounts) {
  std::vector<std::string> texts;
  // Trailing zeros are dropped, so 20 and 20.00 give the same text.
  for (const auto& a : amounts) texts.push_back(a.Normalized().ToString());
  return texts;
}

TEST_F(PaymentPageTest, AmountDueGivesTheKeypadAmountAndTheQuickCashAmounts) {
  struct Case {
    const char* balance;
    const char* deposit;
    const char* paid;
    const char* due;
    const char* input;
    std::vector<std::string> quick;
  };
  // The input is the due amount in cents. The quick amounts fit rounding it up to multiples of 1,
  // 5, 10, 20, 50 and 100 with repeats dropped: 30 stays 30 for 1, 5 and 10, then gives 40, 50 and
  // 100. For 101 the list ends at 150, without 200. Nothing due, or a negative balance, gives a
  // single 0.
  const Case cases[] = {
      {"12.30", "0", "0", "12.3", "1230", {"13", "15", "20", "50", "100"}},
      {"100", "0", "0", "100", "10000", {"100"}},
      {"101", "0", "0", "101", "10100", {"101", "105", "110", "120", "150"}},
      {"0", "0", "0", "0", "0", {"0"}},
      {"-4.50", "0", "0", "0", "0", {"0"}},
      // A deposit order owes the deposit less what was paid, never less than nothing.
      {"80", "50", "20", "30", "3000", {"30", "40", "50", "100"}},
      {"80", "50", "60", "0", "0", {"0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.balance) + " deposit " + c.deposit + " paid " + c.paid);
    vm->SetCurrentOrder(OrderWith(c.balance, c.deposit, c.paid));
    EXPECT_EQ(vm->AmountDue().Normalized().ToString(), c.due);
    EXPECT_EQ(vm->Input(), c.input);
    // Setting an order puts the keypad back to untouched, which is why the next digit replaces the
    // amount instead of extending it.
    EXPECT_TRUE(vm->IsInitial());
    EXPECT_EQ(Texts(vm->QuickPay()), c.quick);
  }
}

TEST_F(PaymentPageTest, KeypadStartsAFreshAmountAfterEachNewAmountDue) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;  // "<" deletes
    const char* input;
  };
  // A first digit starts again from "0" and is added to it, so 5 gives "05". A first delete does
  // not start again: it takes the last digit off the due amount, 1234 giving 123. Six deletes are
  // more than its four digits and show that the input stops at "0".
  const Case cases[] = {
      {"first digit replaces the due amount", {"5"}, "05"},
      {"then digits extend it", {"5", "5"}, "055"},
      {"leading zeros are kept", {"0", "1", "2", "3", "4"}, "01234"},
      {"a double key enters both digits", {"1", "00"}, "0100"},
      {"deleting the only digit gives 0", {"7", "<"}, "0"},
      {"deleting from 0 gives 0", {"<", "<", "<", "<", "<", "<"}, "0"},
      {"deleting first shortens the due amount", {"<"}, "123"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new order for each case, as keys typed in the one before would otherwise still count.
    vm->SetCurrentOrder(OrderWith("12.34", "0", "0"));
    for (const auto& key : c.keys)
      if (key == "<")
        page->deleteClicked();
      else
        page->numberClicked(QString::fromStdString(key));
    EXPECT_EQ(vm->Input(), c.input);
  }
  vm->SetCurrentOrder(OrderWith("12.34", "0", "0"));
  page->numberClicked("5");
  // The input is read as cents, so "05" is 0.05 and not 5.
  EXPECT_EQ(vm->InputAmount(), Decimal::Parse("0.05"));
}

TEST_F(PaymentPageTest, CashDiscountIsTakenFromTheAmountDueOnlyBeforeAnyPayment) {
  struct Case {
    const char* name;
    int mode, type;
    const char* value;
    const char* paid;
    const char* expected;
  };
  // The percentage is taken from the subtotal and the result from the due amount: 3.335 becomes
  // 3.34, and 36.02 less 3.34 is 32.68. Without a usable discount the value is 0, not the full
  // 36.02. A discount above the due amount stays negative here, 36.02 less 40 being -3.98.
  const Case cases[] = {
      // 10 % of 33.35 is 3.335, rounded away from zero.
      {"percent of the subtotal", 1, 0, "10", "0", "32.68"},
      {"fixed amount", 1, 1, "5", "0", "31.02"},
      {"fixed amount above the due amount", 1, 1, "40", "0", "-3.98"},
      {"an earlier payment", 1, 0, "10", "0.01", "0"},
      {"card surcharge mode", 0, 0, "10", "0", "0"},
      {"no discount value", 1, 0, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto tips = BranchData::Current()->Tips();
    ASSERT_TRUE(tips);
    tips->PaymentAdjustmentMode = c.mode;
    tips->CashDiscountType = c.type;
    tips->CashDiscountValue = Decimal::Parse(c.value);
    // The balance stays 36.02 in each case, also with 0.01 paid, so the paid amount alone switches
    // the discount off.
    vm->SetCurrentOrder(OrderWith("36.02", "0", c.paid, "33.35"));
    EXPECT_EQ(vm->CashDiscountValue().Normalized().ToString(), Decimal::Parse(c.expected).Normalized().ToString());
    // The button, and what a tap on it posts, only for an amount above 0: a discount above what
    // is due must not take 3.98 in cash.
    const bool offered = Decimal::Parse(c.expected) > Decimal();
    EXPECT_EQ(vm->HasCashDiscount(), offered);
    Server().ClearRequests();
    ScopedPresenter presenter;
    // Called even when the button is not offered: the handler itself must refuse, not just the
    // screen. Only the posting is counted, not the server's reply.
    Run(page->CashDiscountAsync());
    EXPECT_EQ(Count("POST /v2/Payment/cash"), offered ? 1 : 0);
  }
}

// ---- On screen ------------------------------------------------------------------------------

class PaymentPageScreens : public PaymentPageTest {
 protected:
  // The shown page goes first, while the theme and the fixture's services it may use are still
  // there.
  void TearDown() override {
    shown_.reset();
    ThemeManager::ResetForTests();
    PaymentPageTest::TearDown();
  }
  PaymentPage* Show() { return test::ShowPage<PaymentPage>(shown_, "PaymentPage.qml"); }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(PaymentPageScreens, TapsOnTheShownPageReachTheHandlers) {
  Locked();
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  // This is the page on screen, with its own view model, so the test reads that one and not the
  // fixture's vm.
  PaymentPage* shown = Show();
  ASSERT_TRUE(shown);
  // Items are found only once the QML has created them, so each is awaited before it is tapped.
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("key5") != nullptr; }));
  shown_->Tap(shown_->Find("key5"));
  // The tap went through the same keypad rule as a direct call: the first digit replaces the due
  // amount.
  EXPECT_TRUE(test::SpinUntil([&] { return shown->viewModel()->Input() == "05"; }));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("orderRowTap_0") != nullptr; }));
  Server().ClearRequests();
  shown_->Tap(shown_->Find("quickPay_0"));  // settles the order
  EXPECT_TRUE(test::SpinUntil([&] { return Count("POST /v2/Payment/cash") == 1; }));
}

TEST_F(PaymentPageScreens, ThePaymentPage) {
  const std::string id = Server().CreateOrder(PosID, "to go");
  for (int item : {Plain, Plain, 1101, 1301}) Server().AddLine(id, item);
  ASSERT_TRUE(CO::LockOrder(id));
  auto tips = BranchData::Current()->Tips();
  ASSERT_TRUE(tips);
  // Mode 1 with type 0 is a percentage, here 3 % of the subtotal. It leaves an amount above 0, so
  // the cash discount button is offered in the picture.
  tips->PaymentAdjustmentMode = 1;
  tips->CashDiscountType = 0;
  tips->CashDiscountValue = Decimal(3);
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  ASSERT_TRUE(Show());
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("orderRowTap_0") != nullptr; }));
  // The first row being there does not mean that the rest is drawn, so the event loop runs a
  // little longer before the picture is taken.
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("payment-page");
}

}  // namespace
}  // namespace velk
