// The orders overview, the summary report and the payouts on the order-server stand-in over
// HTTP, with a scripted presenter: the range presets and their queries, sort, filters and
// slices, the searches and what drops them, the preview's ways out (who keeps the lock), the
// void, the LAN reload; the summary's filters, totals, print body and re-entry; the payout
// flows.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <nlohmann/json.hpp>

#include "data/BranchData.h"
#include "model/CreditTransactions.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/order/VelkOrderPreviewDialog.h"
#include "views/overview/OrdersOverview.h"
#include "views/reports/PayoutPage.h"
#include "views/reports/Summary.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Json = nlohmann::json;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

// The query's value of `key`, percent-decoded.
std::string QueryValue(const std::optional<std::string>& query, const std::string& key) {
  // No query at all and a key that is not in the query both give an empty string, so a comparison
  // with an expected value fails instead of throwing.
  if (!query) return {};
  // The ampersands added on both sides let the first and the last pair be found like the ones
  // between, and keep "end" from matching the tail of a longer key such as "weekend".
  std::string q = "&" + *query + "&";
  const auto at = q.find("&" + key + "=");
  if (at == std::string::npos) return {};
  // The match starts at the ampersand, so 2 skips it and the equals sign. For "&start=05&" the
  // match is at 0, the value begins at 0 + 5 + 2 = 7 and the next ampersand at 9 leaves the two
  // characters "05".
  const auto from = at + key.size() + 2;
  const std::string raw = q.substr(from, q.find('&', from) - from);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // Decodes only when two characters follow the percent sign: "%2F" becomes character 47, a
    // slash. The extra step of 2 together with the loop's own moves past both digits.
    if (raw[i] == '%' && i + 2 < raw.size()) {
      out += char(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      // A plus stands for a space in a query; a real plus arrives as %2B and has already been
      // handled by the branch above.
      out += raw[i] == '+' ? ' ' : raw[i];
    }
  }
  return out;
}

// The preview's answer: the action chosen there travels as a PermissionType in Value, beside the
// primary button. Queue it before the preview opens.
DialogAnswer Chose(PermissionType p) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Value = p;
  return a;
}

// The answer of a list dialog, such as the one for void reasons: the picked entry goes into Items,
// not into Value.
DialogAnswer Selected(const std::string& item) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Items = {item};
  return a;
}

// Serves both as the answer given to the reason dialog and as the expected void_reason of the
// request, so the two agree whatever the branch data holds. The literal is used when the list is
// empty or its first entry is unset.
std::string FirstVoidReason() {
  const auto reasons = BranchData::GetVoidReasons();
  return reasons.empty() || !reasons.front() ? std::string("Mistake") : *reasons.front();
}

// Reads the rows loaded so far, not everything the filters match, so a long list has to be fetched
// to its end first. An order without a number appears as an empty string.
std::vector<std::string> Numbers(const IncrementalLoadingOrderCollection& list) {
  std::vector<std::string> n;
  for (const auto& o : list.Shown()) n.push_back(o->OrderNumber.value_or(""));
  return n;
}

// Runs the overview page without its QML against the demo branch. Tests drive the page's own
// handlers, answer its dialogs through the presenter, then look at the view model and at the
// requests the server recorded.
class OverviewTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // A fatal assertion in the base SetUp only leaves that function, so without this check the
    // page would be built on a fixture that is half set up.
    if (HasFatalFailure()) return;
    // Reset before the page is built, because the page hands out the view model that the tests
    // keep in vm; filters and searches of an earlier test must not carry over.
    OrderOverviewViewModel::ResetForTests();
    StateManager::SetCurrentPOSState(POS_STATE::DTW);
    page = std::make_unique<OrdersOverview>();
    vm = page->viewModel();
  }
  void TearDown() override {
    // The page goes first, while the view model and the server it works with still exist. From
    // here on vm must not be used.
    page.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    OrderOverviewViewModel::ResetForTests();
    DemoBranchFixture::TearDown();
  }
  // Waits until the navigation coroutine has finished, so the first list read is already recorded
  // on return. A failed assertion here leaves only this helper, not the calling test.
  void Enter() {
    QCoro::waitFor(page->NavigatedToAsync());
    ASSERT_TRUE(page->IsShown());
  }
  // The last order-list read.
  standins::RecordedRequest LastRead() {
    // Later matches overwrite earlier ones, so the latest read wins. With no list read since the
    // last ClearRequests the result is a default request with an empty path.
    standins::RecordedRequest found;
    for (const auto& r : Server().Requests())
      if (r.Path == "/api/Order/date" || r.Path == "/api/Order/phone") found = r;
    return found;
  }
  std::string Nick() { return StateManager::CurrentStaff()->NickName.value_or(""); }
  // A staff member of the branch without any of these permissions.
  std::shared_ptr<Staff> StaffWithout(std::vector<PermissionType> ps) {
    // Tries the ids 1 to 19 and takes the first person who has none of the listed permissions;
    // holding a single one of them rules a person out. The result can be null, so callers assert
    // it.
    for (int id = 1; id < 20; ++id) {
      auto s = BranchData::GetStaff(id);
      if (s && std::none_of(ps.begin(), ps.end(), [&](PermissionType p) { return s->HasPermission({p}); })) return s;
    }
    return nullptr;
  }

  // Owns the page; vm below is only borrowed from it.
  std::unique_ptr<OrdersOverview> page;
  OrderOverviewViewModel* vm = nullptr;
  ScopedPresenter presenter;
};

TEST_F(OverviewTest, RangePresetsAskForTheirRangeAndNameIt) {
  Enter();
  const DateTime today = DateTime::Today();
  const auto fmt = [](const DateTime& d) { return d.ToString("MM/dd/yyyy HH:mm:ss"); };
  struct Case {
    // The argument of DateChangedAsync: 0 is "Last Closeout", 1 to 3 are the presets below and 4
    // asks for a custom range.
    int position;
    DateTime start, end;
    std::string text;
  };
  // Each range ends at the midnight after its last day. On May 10 "Last 7 days" runs from May 4
  // 00:00 to May 11 00:00, which is seven days including today.
  const Case cases[] = {
      {1, today, today.AddDays(1), "Today"},
      {2, today.AddDays(-1), today, "Yesterday"},
      {3, today.AddDays(-6), today.AddDays(1), "Last 7 days"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this a preset that sent nothing would be judged by the previous case's request.
    Server().ClearRequests();
    QCoro::waitFor(page->DateChangedAsync(c.position));
    const auto read = LastRead();
    EXPECT_EQ(read.Path, "/api/Order/date");
    EXPECT_EQ(QueryValue(read.Query, "start"), fmt(c.start));
    EXPECT_EQ(QueryValue(read.Query, "end"), fmt(c.end));
    EXPECT_EQ(page->dateRangeText().toStdString(), c.text);
  }
  // A custom range of one day D: D 00:00 to D+1 00:00, and the button names D and D+1.
  const DateTime day(2026, 3, 5, 14, 30, 0);
  // Both ends are the same day at 14:30. The query checked below starts at 00:00, so the time of
  // day has to be dropped and the end moved on by one day.
  presenter->Then([&](const DialogRequest&) {
    DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
    a.Value = DateDTO(day, day);
    return a;
  });
  Server().ClearRequests();
  QCoro::waitFor(page->DateChangedAsync(4));
  EXPECT_EQ(QueryValue(LastRead().Query, "start"), "03/05/2026 00:00:00");
  EXPECT_EQ(QueryValue(LastRead().Query, "end"), "03/06/2026 00:00:00");
  EXPECT_EQ(page->dateRangeText().toStdString(), "Mar 5, 2026 - Mar 6, 2026");
  // A cancelled custom range changes nothing.
  Server().ClearRequests();
  // No answer is queued this time, and the page has to take what the presenter then returns as a
  // cancel.
  QCoro::waitFor(page->DateChangedAsync(4));
  EXPECT_EQ(Count("GET /api/Order/date"), 0);
  EXPECT_EQ(page->dateRangeText().toStdString(), "Mar 5, 2026 - Mar 6, 2026");
}

TEST_F(OverviewTest, AVisitWithoutACloseoutStartsNowAndSortsDescending) {
  // The orders belong to another terminal and are let go again, so they are rows this terminal may
  // list without holding any of them.
  for (int i = 0; i < 3; ++i) Server().CreateOrder("OTHER", "to go");
  Server().Unlock("OTHER");
  // Taken before the visit, so that the start is held between this moment and the one after Enter.
  // The text is zero-padded with the month first, so comparing it as a string follows time within
  // one year.
  const std::string before = DateTime::Now().ToString("MM/dd/yyyy HH:mm:ss");
  Enter();
  // No close-out on the server: the range starts at the moment of the visit (not at midnight)
  // and ends tomorrow at 00:00.
  const std::string start = QueryValue(LastRead().Query, "start");
  EXPECT_GE(start, before);
  EXPECT_LE(start, DateTime::Now().ToString("MM/dd/yyyy HH:mm:ss"));
  EXPECT_EQ(QueryValue(LastRead().Query, "end"), DateTime::Today().AddDays(1).ToString("MM/dd/yyyy HH:mm:ss"));
  EXPECT_EQ(vm->sortAngle(), 180.f);
  EXPECT_EQ(page->dateRangeText().toStdString(), "Last Closeout");
  // The visit's own range begins after the three orders were made; "Today" covers them and gives
  // the sort something to work on.
  QCoro::waitFor(page->DateChangedAsync(1));
  EXPECT_EQ(Numbers(vm->List()), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(OverviewTest, SortFiltersAndSlices) {
  // Every third order is a delivery, which makes 40 deliveries and 80 to-go orders. The total of
  // 120 is more than the two slices of 50 shown first, so 20 rows remain to be fetched.
  for (int i = 0; i < 120; ++i) Server().CreateOrder("OTHER", i % 3 == 0 ? "delivery" : "to go");
  Server().Unlock("OTHER");
  Enter();
  QCoro::waitFor(page->DateChangedAsync(1));
  auto& list = vm->List();
  // A refill shows two slices.
  EXPECT_EQ(list.count(), 100);
  EXPECT_TRUE(list.HasMoreItems());
  // The sort shows one; ascending compares the numbers as text ("10" before "9").
  page->SortClick();
  EXPECT_EQ(list.Sort, SortOrder::Ascending);
  // The angle follows the sort direction: 180 while descending, 0 while ascending.
  EXPECT_EQ(vm->sortAngle(), 0.f);
  EXPECT_EQ(list.count(), 50);
  const auto first = Numbers(list);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4), (std::vector<std::string>{"1", "10", "100", "101"}));
  // Scrolling to the end.
  while (list.canFetchMore(QModelIndex())) list.fetchMore(QModelIndex());
  EXPECT_EQ(list.count(), 120);
  EXPECT_FALSE(list.HasMoreItems());
  // Asking for more at the end of the list adds nothing and reports 0 instead of failing.
  EXPECT_EQ(list.LoadMoreItemsAsync(50), 0);

  struct Case {
    const char* status;
    const char* type;
    std::size_t shown;
  };
  // Status and type apply together, and each case sets both, so nothing is left from the case
  // before. None of the orders is paid or online, hence the two zeros.
  const Case cases[] = {{"all", "delivery", 40}, {"open", "to go", 80}, {"paid", "all", 0}, {"all", "online", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.type);
    page->FilterStatusClick(c.status);
    page->FilterTypeClick(c.type);
    EXPECT_EQ(list.FilterStatus, c.status);
    EXPECT_EQ(list.FilterType, c.type);
    while (list.canFetchMore(QModelIndex())) list.fetchMore(QModelIndex());
    // The count is right only after the loop above has fetched the remaining slices, since Shown
    // holds just the loaded rows.
    EXPECT_EQ(list.Shown().size(), c.shown);
    for (const auto& o : list.Shown()) {
      // "all" is the wildcard and matches no order's own value, so that side is compared only when
      // a real filter is set.
      if (std::string(c.type) != "all") EXPECT_EQ(o->OrderType, c.type);
      if (std::string(c.status) != "all") EXPECT_EQ(o->OrderStatus, c.status);
    }
  }
}

TEST_F(OverviewTest, SearchesAndWhatDropsThem) {
  std::string withPhone;
  for (int i = 0; i < 13; ++i) {
    const std::string id = Server().CreateOrder("OTHER", "to go");
    // The fifth order has number 5, which the receipt search "1" does not match. If the phone
    // search kept the receipt search, it would find nothing, so the single hit below also proves
    // that the receipt search was dropped.
    if (i == 4) {
      standins::OrderCharges charges;
      charges.Type = "to go";
      charges.CustomerPhone = "5551234";
      Server().SetCharges(id, charges);
      withPhone = id;
    }
  }
  Server().Unlock("OTHER");
  Enter();
  QCoro::waitFor(page->DateChangedAsync(1));
  // The receipt search "1" keeps 1, 10, 11, 12, 13 and survives another range preset.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("1")));
  QCoro::waitFor(page->ReceiptNumClickAsync());
  EXPECT_EQ(vm->SearchSeqNumText(), "1");
  EXPECT_EQ(vm->List().Shown().size(), 5u);
  QCoro::waitFor(page->DateChangedAsync(3));
  EXPECT_EQ(vm->List().Shown().size(), 5u);
  // A phone search ignores the range and drops the receipt search; it survives the filters.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("5551234")));
  Server().ClearRequests();
  QCoro::waitFor(page->PhoneNumClickAsync());
  EXPECT_EQ(LastRead().Path, "/api/Order/phone");
  // Fatal, because the next line reads the first row.
  ASSERT_EQ(vm->List().Shown().size(), 1u);
  EXPECT_EQ(vm->List().Shown()[0]->ID, withPhone);
  EXPECT_FALSE(vm->List().SeqFilter && !vm->List().SeqFilter->empty());
  page->FilterStatusClick("open");
  // Holds whether or not the filter reads the list again: the most recent read must still be the
  // one by phone.
  EXPECT_EQ(LastRead().Path, "/api/Order/phone");
  // Any range preset drops the phone; "Last Closeout" clears the searches and the filters.
  QCoro::waitFor(page->DateChangedAsync(1));
  EXPECT_EQ(LastRead().Path, "/api/Order/date");
  QCoro::waitFor(page->DateChangedAsync(0));
  EXPECT_EQ(vm->CurrentStatus(), "all");
  EXPECT_EQ(vm->SearchPhoneText(), "");
  EXPECT_EQ(vm->SearchSeqNumText(), "");
  EXPECT_EQ(vm->List().Sort, SortOrder::Descending);
}

TEST_F(OverviewTest, ThePreviewsWaysOutAndWhoKeepsTheLock) {
  // Lacks both permissions, so that taking another's order and reopening one each have to ask for
  // approval.
  const auto cashier = StaffWithout({PermissionType::FullAccessOrders, PermissionType::ReopenOrders});
  ASSERT_TRUE(cashier);
  // Makes an order served by the given person. ChangeStaff names no order and works on the current
  // one, so the order is locked here first; afterwards the current order is cleared so that the
  // page starts with none in hand.
  const auto ownedBy = [&](const OptString& nick) {
    const std::string id = Server().CreateOrder("OTHER", "to go");
    Server().Unlock("OTHER");
    CO::LockOrder(id);
    CO::ChangeStaff(nick);
    OrderManager::SetCurrentOrder(nullptr);
    return id;
  };
  const std::string mine = ownedBy(Nick());
  const std::string cashiers = ownedBy(cashier->NickName);
  const std::string others = ownedBy(std::string("Somebody"));
  Enter();
  // The answers are used in the order they are listed: the first is for the preview, a second one
  // for the prompt that the chosen action raises.
  struct Case {
    const char* what;
    std::string order;
    bool asCashier;
    std::vector<DialogAnswer> answers;
    bool keeps;  // the order stays locked by this terminal
    POS_STATE state;
  };
  const Case cases[] = {
      {"closed without a choice", mine, false, {ScriptedPresenter::Closed()}, false, POS_STATE::DTW},
      {"the unlock button", mine, false, {Chose(PermissionType::RemoveLocks)}, false, POS_STATE::DTW},
      {"opened by its own server", mine, false, {Chose(PermissionType::TakeOrder)}, true, POS_STATE::ORDER},
      // The server's reason without a line (no lines at all) is shown and does not stop the way.
      {"taken to payment", mine, false, {Chose(PermissionType::AccessPaymentPage)}, true, POS_STATE::PAYMENT},
      {"another's order, the ownership prompt refused", others, true,
       {Chose(PermissionType::TakeOrder), ScriptedPresenter::Closed()}, false, POS_STATE::DTW},
      {"a reopen refused at its own prompt", cashiers, true,
       {Chose(PermissionType::ReopenOrders), ScriptedPresenter::Closed()}, false, POS_STATE::DTW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, since an earlier one may have moved the terminal to ORDER or
    // PAYMENT and signed in the cashier.
    StateManager::SetCurrentPOSState(POS_STATE::DTW);
    StateManager::SetStaff(c.asCashier ? cashier : BranchData::GetStaff(ManagerID));
    for (const auto& a : c.answers) presenter->Then(a);
    QCoro::waitFor(page->ShowOrderPreviewDialog(c.order));
    test::Spin(std::chrono::milliseconds(20));  // the action runs on by itself
    // A plain check for a holder is enough here: the other terminals' locks were released, so a
    // lock that is left can only be this terminal's.
    EXPECT_EQ(Server().LockHolder(c.order).has_value(), c.keeps);
    EXPECT_EQ(SessionState::CurrentPOSState(), c.state);
    // A released order opens on another terminal.
    if (!c.keeps) EXPECT_NO_THROW(Server().LockFor("ELSEWHERE", c.order));
    // Several cases use the same order, and the next one could not lock it while ELSEWHERE still
    // held it.
    Server().Unlock("ELSEWHERE");
    OrderManager::SetCurrentOrder(nullptr);
  }
  // With nobody signed in every order is another's: the ownership prompt shows.
  StateManager::SetStaff(nullptr);
  // Emptied so that the count below covers just the preview and the ownership prompt.
  presenter->Requests.clear();
  presenter->Then(Chose(PermissionType::TakeOrder)).Then(ScriptedPresenter::Closed());
  QCoro::waitFor(page->ShowOrderPreviewDialog(mine));
  EXPECT_EQ(presenter->Requests.size(), 2u);
  EXPECT_FALSE(Server().LockHolder(mine));
}

// The card terminals behind the order manager: the order's card transactions, batched or not,
// and whether their void goes through.
class CardPeers final : public IOrderManagerPeers {
 public:
  // How many card transactions are reported for whatever order is asked about. Each void case sets
  // this together with batched and accepts before it opens the preview.
  int cards = 0;
  bool batched = false;
  bool accepts = true;
  int voids = 0;
  void ShowCloverWelcome() override {}
  void WriteCloverDisplay(const std::shared_ptr<Order>&) override {}
  // Ignores the order id and builds the list anew on every call from the fields above, so changing
  // them between cases takes effect at once.
  std::vector<std::shared_ptr<CreditTransactionNew>> GetCreditTransactions(const OptString&) override {
    std::vector<std::shared_ptr<CreditTransactionNew>> list;
    for (int i = 0; i < cards; ++i) {
      auto card = std::make_shared<CreditTransactionNew>();
      card->TerminalIP = std::string("127.0.0.1");
      card->POSReferenceNumber = "REF-" + std::to_string(i);
      card->IsBatchClosed = batched;
      list.push_back(card);
    }
    return list;
  }
  std::shared_ptr<CreditTransactionNew> VoidTransaction(const OptString&) override {
    return std::make_shared<CreditTransactionNew>();
  }
  std::shared_ptr<CreditTransactionNew> ReturnTransaction(const CreditTransactionNew&) override { return nullptr; }
  // Counts the attempt before answering, so voids includes the refused ones; a count of 0 means
  // that no card was touched.
  bool VoidCC(const CreditTransactionNew&) override {
    ++voids;
    return accepts;
  }
  // Finishes at once with a null response; the co_return is what makes the function a coroutine of
  // the required type.
  QCoro::Task<std::shared_ptr<TransactionResponse>> ReturnCCAsync(const CreditTransactionNew&) override {
    co_return std::shared_ptr<TransactionResponse>();
  }
  void Print(const CreditTransactionNew&, const Decimal&, const Decimal&, bool) override {}
};

// Adds what a void reaches beyond the order server: a companion service that counts drawer
// openings, and card peers whose answers the test controls.
class OverviewVoidTest : public OverviewTest {
 protected:
  void SetUp() override {
    OverviewTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(companion_.Start());
    // The address comes from the running server, so Start has to come first.
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    // The peers are shared by the whole process, so the previous ones are kept for TearDown to put
    // back.
    previous_ = OrderManager::SetPeers(peers);
  }
  void TearDown() override {
    OrderManager::SetPeers(previous_);
    companion_.Stop();
    OverviewTest::TearDown();
  }
  // A paid order of this server: cash and a card share the total.
  std::string PaidOrder() {
    const std::string id = Server().CreateOrder("OTHER", "to go");
    Server().AddLine(id, 1002);
    const auto order = Json::parse(*Server().OrderText(id));
    // Converts the total to whole cents by rounding. 19.99 times 100 is slightly below 1999 as a
    // double, and cutting it off would give 1998 and leave the order a cent short of paid.
    const int64_t total = std::llround(Decimal::TryParse(order["TotalAmount"].dump())->ToDouble() * 100);
    Server().AddPayment(id, "cash", total / 2);
    // Takes the remainder instead of a second half, so an odd total is still covered: 1999 cents
    // split into 999 and 1000.
    Server().AddPayment(id, "credit", total - total / 2);
    Server().Unlock("OTHER");
    CO::LockOrder(id);
    // The signed-in person becomes the server, so no ownership prompt comes between the answers
    // that the void tests queue.
    CO::ChangeStaff(Nick());
    OrderManager::SetCurrentOrder(nullptr);
    return id;
  }
  // Reads the state held by the order server, not the terminal's copy. The order must exist.
  std::string StatusOf(const std::string& id) { return Json::parse(*Server().OrderText(id))["OrderStatus"]; }

  std::shared_ptr<CardPeers> peers = std::make_shared<CardPeers>();
  std::shared_ptr<IOrderManagerPeers> previous_;
  standins::CompanionServiceServer companion_;
};

TEST_F(OverviewVoidTest, VoidPaths) {
  Enter();
  // Follows the block events. The checks wait for it to drop, because the void goes on after the
  // preview call has returned.
  bool busy = false;  // the busy overlay is up
  const auto sub = StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) { busy = e.IsBlock; });
  struct Case {
    const char* what;
    int cards = 1;
    bool batched = false, cardsAccept = true;
    bool confirm = true;
    bool takenElsewhere = false;  // another terminal takes the order before the void request
    const char* status;           // the order afterwards
    bool keeps;                   // still locked by this terminal
    bool drawer;
    const char* toast;            // the error toast, if any
  };
  // The second to fourth cases stop before the order is voided and leave it paid and in this
  // terminal's hands. The last one reports no cards, so the server's refusal alone decides it, and
  // by then the lock belongs to OTHER.
  const Case cases[] = {
      {"cash and card", 1, false, true, true, false, "void", false, true, nullptr},
      {"the question declined", 1, false, true, false, false, "paid", true, false, nullptr},
      {"a batched card", 1, true, true, true, false, "paid", true, false, nullptr},
      {"a card the terminal does not void", 1, false, false, true, false, "paid", true, false, nullptr},
      {"refused by the order server", 0, false, true, true, true, "paid", false, false, "There was an error voiding"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own order, as a voided one cannot serve again.
    const std::string id = PaidOrder();
    ASSERT_EQ(StatusOf(id), "paid");
    peers->cards = c.cards;
    peers->batched = c.batched;
    peers->accepts = c.cardsAccept;
    Toasts.clear();
    // The counter runs on through all cases, so each case compares with its own starting value.
    const int drawer = companion_.DrawerOpenings();
    // The first answer picks the void in the preview, the second answers the question that
    // follows: primary goes on, secondary declines.
    presenter->Then(Chose(PermissionType::VoidOrders)).Then(ScriptedPresenter::Button(c.confirm ? DiagResult::Primary : DiagResult::Secondary));
    // A declined question should end the flow before a reason is asked for, so no answer is queued
    // for that dialog.
    if (c.confirm)
      presenter->Then([&](const DialogRequest&) {
        // Runs while the reason dialog is being answered, which places the takeover after this
        // terminal has locked the order and before it sends the void.
        if (c.takenElsewhere) {
          Server().Unlock(PosID);
          Server().LockFor("OTHER", id);
        }
        return Selected(FirstVoidReason());
      });
    Server().ClearRequests();
    QCoro::waitFor(page->ShowOrderPreviewDialog(id));
    // Gives the action time to begin; otherwise the wait below could be satisfied before the busy
    // overlay had even come up.
    test::Spin(std::chrono::milliseconds(30));
    ASSERT_TRUE(test::SpinUntil([&] { return !busy && !DialogManager::IsDialogOpen(); }));
    EXPECT_EQ(StatusOf(id), c.status);
    // Compares with this terminal's id instead of checking for any holder, since in the refused
    // case OTHER holds the lock.
    EXPECT_EQ(Server().LockHolder(id) == std::optional<std::string>(PosID), c.keeps);
    EXPECT_EQ(bool(OrderManager::CurrentOrder()), c.keeps);
    // The drawer may open a little after the void is done, so an expected opening is waited for,
    // and it has to be exactly one.
    if (c.drawer) EXPECT_TRUE(test::SpinUntil([&] { return companion_.DrawerOpenings() == drawer + 1; }));
    else EXPECT_EQ(companion_.DrawerOpenings(), drawer);
    // Compares the whole list, so the expected text must be the only toast. Cases without a text
    // leave the toasts unchecked.
    if (c.toast) EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>{std::string(c.toast)}));
    if (std::string(c.status) == "void") {
      const auto requests = Server().Requests();
      const auto call = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.Path == "/api/Order/void"; });
      ASSERT_NE(call, requests.end());
      // The manager voids with their own permission, so the same name appears as the one voiding
      // and the one authorizing.
      EXPECT_EQ(QueryValue(call->Query, "void_by"), Nick());
      EXPECT_EQ(QueryValue(call->Query, "authorized_by"), Nick());
      EXPECT_EQ(QueryValue(call->Query, "void_reason"), FirstVoidReason());
      EXPECT_GE(Count("GET /api/Order/date"), 1);  // the list read again
    }
    Server().Unlock("OTHER");
    OrderManager::SetCurrentOrder(nullptr);
  }
  // The handler refers to the local flag, so it is removed before that flag goes out of scope.
  StateManager::POSIsBusyEvent.Unsubscribe(sub);
}

TEST_F(OverviewVoidTest, APlatformOrderIsVoidedThroughItsReasonDialog) {
  standins::OnlineOrderSpec spec;
  spec.Platform = "UBER_EATS";
  spec.Status = "completed";
  spec.Paid = true;
  spec.ServerName = Nick();
  const std::string id = Server().AddOnlineOrder(spec);
  Enter();
  // After the preview a platform order goes straight to its own reason dialog, without the
  // question and the reason list of the other void. The checks run inside the answer, at the
  // moment the dialog is requested.
  presenter->Then(Chose(PermissionType::VoidOrders)).Then([](const DialogRequest& r) {
    EXPECT_EQ(r.Dialog, "VelkOrderRejectDialog");
    EXPECT_EQ(r.Arg("ForVoid"), "true");
    DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary, std::string("ORDER_MISSING_ITEM"));
    a.Value = std::string();
    return a;
  });
  Server().ClearRequests();
  QCoro::waitFor(page->ShowOrderPreviewDialog(id));
  ASSERT_TRUE(test::SpinUntil([&] { return Count("PATCH /v2/external-order/status/void") == 1; }));
  // The request and then the release of the lock are both awaited, so the zero counts below are
  // taken after the flow has done its work.
  ASSERT_TRUE(test::SpinUntil([&] { return !Server().LockHolder(id); }));
  EXPECT_EQ(Count("POST /api/Order/void"), 0);  // no void reason list, card voids or drawer
  EXPECT_EQ(peers->voids, 0);
}

TEST_F(OverviewTest, OrderSavedReloadsWhileShownOnly) {
  Enter();
  QCoro::waitFor(page->DateChangedAsync(1));
  // Something other than the default "all", so a reload that cleared the filters would be noticed.
  page->FilterStatusClick("open");
  Server().ClearRequests();
  // Raised directly, in place of a message from another terminal on the network.
  UDPEventManager::AnOrderSomewhereUpdatedEvent.Raise(nullptr, std::string("ORDER_SAVED"));
  ASSERT_TRUE(test::SpinUntil([&] { return Count("GET /api/Order/date") == 1; }));
  EXPECT_EQ(vm->CurrentStatus(), "open");  // the filters stay
  page->NavigatedFrom();
  Server().ClearRequests();
  UDPEventManager::AnOrderSomewhereUpdatedEvent.Raise(nullptr, std::string("ORDER_SAVED"));
  // A read that must not happen cannot be waited for, so the test gives it a fixed time to show
  // up.
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(Count("GET /api/Order/date"), 0);
}

// ---- Summary report ------------------------------------------------------------------------

class SummaryTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    SummaryViewModel::ResetForTests();
    // The report runs from the last close-out.
    CO::DoCloseout();
    page = std::make_unique<Summary>();
    vm = page->viewModel();
  }
  void TearDown() override {
    page.reset();
    SummaryViewModel::ResetForTests();
    DemoBranchFixture::TearDown();
  }
  // A line and a payment of that type covering the order.
  void PayInFull(const std::string& id, const char* type) {
    // The line comes first because the payment is taken from the total that the server works out
    // for it, rounded to whole cents. The status check makes sure that the amount really covered
    // the order.
    Server().AddLine(id, 1002);
    const auto order = Json::parse(*Server().OrderText(id));
    const Decimal total = *Decimal::TryParse(order["TotalAmount"].dump());
    Server().AddPayment(id, type, std::llround(total.ToDouble() * 100));
    ASSERT_EQ(Json::parse(*Server().OrderText(id))["OrderStatus"], "paid");
  }
  std::unique_ptr<Summary> page;
  SummaryViewModel* vm = nullptr;
  ScopedPresenter presenter;
};

TEST_F(SummaryTest, FiltersTotalsPrintBodyAndReentry) {
  // The three orders differ in type and payment so that each filter keeps a different set. Only
  // this one has guests, which gives the 2 in the totals.
  const std::string cash = Server().CreateTableOrder("TERMINAL-1", "T1", 2, "Ann");
  PayInFull(cash, "cash");
  const std::string card = Server().CreateOrder("TERMINAL-2", "to go");
  PayInFull(card, "credit");
  const std::string open = Server().CreateOrder("TERMINAL-2", "delivery");
  // Has a line but no payment, so it stays open and drops out of every payment filter.
  Server().AddLine(open, 1002);
  Server().Unlock("TERMINAL-1");
  Server().Unlock("TERMINAL-2");
  Server().WaitForClock();  // the report runs until the terminal's "now"
  page->NavigatedTo();
  ASSERT_EQ(vm->Shown().size(), 3u);
  EXPECT_EQ(vm->Caption(SummaryViewModel::Filter::Terminal), "Terminal");
  EXPECT_EQ(vm->Caption(SummaryViewModel::Filter::Time), "Time Slot");

  // Finds a box by its displayed name and ticks it by its position. A name that is not in the list
  // ticks nothing, and the case then fails on the rows it keeps.
  const auto check = [&](SummaryViewModel::Filter f, const std::string& name) {
    auto& combo = vm->Combo(f);
    for (int i = 0; i < int(combo.size()); ++i)
      if (combo[std::size_t(i)]->Name == name) vm->SetChecked(f, i, true);
  };
  struct Case {
    const char* what;
    std::function<void()> set;
    std::vector<std::string> kept;
  };
  // Boxes ticked within one filter widen it: "Cash" and "Credit Card" together keep both paid
  // orders. A filter without a tick does not restrict anything.
  const Case cases[] = {
      {"cash or card", [&] { check(SummaryViewModel::Filter::Payment, "Cash"); check(SummaryViewModel::Filter::Payment, "Credit Card"); },
       {cash, card}},
      {"order type to go", [&] { check(SummaryViewModel::Filter::OrderType, Globals::GetTranslatedString("ToGoText/Text")); },
       {card}},
      {"no box checked", [] {}, {cash, card, open}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Boxes stay ticked until they are cleared, so the filters of the previous case would
    // otherwise narrow this one.
    for (auto f : SummaryViewModel::AllFilters) vm->ClearFilter(f);
    c.set();
    vm->FilterSummary();
    std::vector<std::string> ids;
    for (const auto& r : vm->Shown()) ids.push_back(r->ID.value_or(""));
    // Compares the sequence as well, so the rows have to come in the order in which the orders
    // were made.
    EXPECT_EQ(ids, c.kept);
  }
  // The paid tab: paid rows only, their totals.
  vm->UpdateOrderStatusFilter("paid");
  EXPECT_EQ(vm->Shown().size(), 2u);
  EXPECT_EQ(vm->Totals().CloseOrderCount, 2);
  EXPECT_EQ(vm->Totals().OpenOrderCount, 0);
  // A new showing clears the tab before it filters: the rows and totals are All's.
  page->NavigatedTo();
  EXPECT_EQ(vm->SelectedStatus(), "");
  EXPECT_EQ(vm->Shown().size(), 3u);
  EXPECT_EQ(vm->Totals().AllOrderCount, 3);
  EXPECT_EQ(vm->Totals().NumberOfGuests, 2);
  // The print body: the totals, and a detail for each open or paid order.
  const auto body = vm->MakePrintRequest();
  EXPECT_EQ(body.Count, 3);
  EXPECT_EQ(body.Details.size(), 3u);
  EXPECT_EQ(body.Total, vm->Totals().OrderTotals);
}

TEST_F(SummaryTest, PayoutTotalsCountOnlyTheOnesNotVoided) {
  const auto add = [](const char* type, const char* amount) {
    Payout p(std::string("Ann"));
    p.PaymentType = type;
    p.PayoutCategory = "Supplies";
    p.Amount = *Decimal::TryParse(amount);
    EXPECT_TRUE(CO::CreatePayout(p));
  };
  // Cash gives 10.00 + 5.50 = 15.50 and the credit payout 20.00, together 35.50 from three
  // payouts. The 7.00 is voided below and must appear in none of these sums.
  add("cash", "10.00");
  add("cash", "5.50");
  add("credit", "20.00");
  add("cash", "7.00");
  const auto all = CO::GetPayouts(DateTime::Now());
  ASSERT_TRUE(all && all->size() == 4u);
  // The amount identifies the payout to void, as 7.00 occurs only once among the four.
  for (const auto& p : *all)
    if (p->Amount == *Decimal::TryParse("7.00")) ASSERT_TRUE(CO::DeletePayout(p->ID, std::string("Ann")));
  vm->UpdatePayout();
  EXPECT_TRUE(vm->IsPayout());
  EXPECT_EQ(vm->Payouts().size(), 4u);  // the voided one listed
  EXPECT_EQ(vm->CashPaid(), *Decimal::TryParse("15.50"));
  EXPECT_EQ(vm->OtherPaid(), *Decimal::TryParse("20.00"));
  EXPECT_EQ(vm->TotalPaid(), *Decimal::TryParse("35.50"));
  EXPECT_EQ(vm->NumOfPayout(), 3);
  // A status tab leaves the payouts tab.
  vm->UpdateOrderStatusFilter("open");
  EXPECT_FALSE(vm->IsPayout());
}

// ---- Payouts -------------------------------------------------------------------------------

class PayoutTest : public testing::DemoBranchFixture {
 protected:
  // Opens the page as part of the setup, so each test begins on a form that has just been shown.
  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    PayoutViewModel::ResetForTests();
    page = std::make_unique<PayoutPage>();
    vm = page->viewModel();
    page->NavigatedTo();
  }
  void TearDown() override {
    page.reset();
    DemoBranchFixture::TearDown();
  }
  std::unique_ptr<PayoutPage> page;
  PayoutViewModel* vm = nullptr;
  ScopedPresenter presenter;
};

TEST_F(PayoutTest, AFreshFormRecordAndVoid) {
  EXPECT_EQ(vm->selectedPaymentType().toStdString(), "cash");
  EXPECT_EQ(vm->To, "waiters");
  EXPECT_EQ(vm->Amount, Decimal());
  for (const auto& t : vm->PaymentTypes()) EXPECT_NE(t.Key, std::string("house comp"));
  // Amount 0: asked for an amount, nothing sent.
  Server().ClearRequests();
  // With nothing queued in the presenter, a confirmation dialog would still be recorded in its
  // requests; the empty list below shows that none was asked for.
  QCoro::waitFor(page->PayoutClickAsync());
  EXPECT_EQ(Count("POST /api/Payout"), 0);
  EXPECT_TRUE(presenter->Requests.empty());

  vm->SetAmount(*Decimal::TryParse("12.50"));
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->PayoutClickAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  // The confirmation has to name the amount as money with two decimals, not as the bare number.
  EXPECT_NE(presenter->Requests[0].Arg("Message").find("$12.50"), std::string::npos);
  EXPECT_EQ(Count("POST /api/Payout"), 1);
  EXPECT_EQ(vm->Amount, Decimal());  // the form starts again

  page->PivotSelectionChanged(1);
  ASSERT_EQ(vm->History().size(), 1u);
  // Voiding asks (the manager approves at once), names the amount, reloads the day.
  presenter->Requests.clear();
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->DeleteClickAsync(0));
  EXPECT_EQ(Count("DELETE /api/Payout"), 1);
  // Voiding marks the payout and keeps it in the history, so the day still has one row.
  ASSERT_EQ(vm->History().size(), 1u);
  EXPECT_TRUE(vm->History()[0]->IsDeleted);
  EXPECT_EQ(vm->History()[0]->Status(), "Void");
  EXPECT_GE(Count("GET /api/Payout/" + vm->History()[0]->ID.value_or("")), 1);
  // A voided payout can be neither edited nor voided again.
  Toasts.clear();
  QCoro::waitFor(page->EditClickAsync(0));
  ASSERT_FALSE(Toasts.empty());
  EXPECT_EQ(Toasts.back(), Globals::GetTranslatedString("PayoutAlreadyVoid"));
}

// ---- The pages on screen (any QML warning fails) ---------------------------------------------

class ReportScreens : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    OrderOverviewViewModel::ResetForTests();
    SummaryViewModel::ResetForTests();
    PayoutViewModel::ResetForTests();
    // Closed out before the orders are made, so that they fall into the range both reports open
    // with, the time since the last close-out.
    CO::DoCloseout();
    for (const char* type : {"to go", "delivery", "pickup"}) {
      const std::string id = Server().CreateOrder("OTHER", type);
      Server().AddLine(id, 1002);
      Server().Unlock("OTHER");
    }
  }
  void TearDown() override {
    // The page on screen goes first, while the server behind it is still running.
    shown_.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    DemoBranchFixture::TearDown();
  }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(ReportScreens, OverviewSummaryAndPayoutPagesShowTheirRows) {
  shown_ = std::make_unique<test::ShownPage>("OrdersOverview.qml");
  auto* overview = shown_->PageController<OrdersOverview>();
  ASSERT_TRUE(overview);
  ASSERT_TRUE(test::SpinUntil([&] { return overview->IsShown() && overview->viewModel()->List().count() == 3; }));
  // Lets the event loop run on so that the list can build its rows before they are looked up and
  // captured.
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(shown_->FindAll("overviewOrderList").size(), 1);
  shown_->Screenshot("orders-overview-page");

  // The new page is built before the assignment destroys the old one, so for a moment both exist.
  shown_ = std::make_unique<test::ShownPage>("Summary.qml");
  auto* summary = shown_->PageController<Summary>();
  ASSERT_TRUE(summary);
  ASSERT_TRUE(test::SpinUntil([&] { return summary->viewModel()->Shown().size() == 3u; }));
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_TRUE(shown_->Find("summaryRow_2"));
  // Nothing is asserted after this switch to the payouts; it is here so that a QML warning from
  // that view would show up.
  summary->viewModel()->UpdatePayout();
  test::Spin(std::chrono::milliseconds(50));

  shown_ = std::make_unique<test::ShownPage>("PayoutPage.qml");
  auto* payout = shown_->PageController<PayoutPage>();
  ASSERT_TRUE(payout);
  // "waiters" is the value of a fresh form, so it tells that the page has been set up before the
  // tab is changed.
  ASSERT_TRUE(test::SpinUntil([&] { return payout->viewModel()->To == "waiters"; }));
  payout->PivotSelectionChanged(1);
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_TRUE(shown_->Find("payoutHistoryList"));
}

}  // namespace
}  // namespace velk
