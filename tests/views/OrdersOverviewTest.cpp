// The orders overview, the summary report and the payouts on the order-server stand-in over
// HTTP, with a scripted presenter: the range presets and their queries, sort, filters and
// slices, the searches and what drops them, the preview's ways out (who keeps the lock), the
// void, the LAN reload; the summary's filters, totals, print body and re-entry; the payout
// flows.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include <nlohmann/json.hpp>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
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
  if (!query) return {};
  std::string q = "&" + *query + "&";
  const auto at = q.find("&" + key + "=");
  if (at == std::string::npos) return {};
  const auto from = at + key.size() + 2;
  const std::string raw = q.substr(from, q.find('&', from) - from);
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '%' && i + 2 < raw.size()) {
      out += char(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += raw[i] == '+' ? ' ' : raw[i];
    }
  }
  return out;
}

DialogAnswer Chose(PermissionType p) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Value = p;
  return a;
}

std::vector<std::string> Numbers(const IncrementalLoadingOrderCollection& list) {
  std::vector<std::string> n;
  for (const auto& o : list.Shown()) n.push_back(o->OrderNumber.value_or(""));
  return n;
}

class OverviewTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    OrderOverviewViewModel::ResetForTests();
    StateManager::SetCurrentPOSState(POS_STATE::DTW);
    page = std::make_unique<OrdersOverview>();
    vm = page->viewModel();
  }
  void TearDown() override {
    page.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    OrderOverviewViewModel::ResetForTests();
    DemoBranchFixture::TearDown();
  }
  void Enter() {
    QCoro::waitFor(page->NavigatedToAsync());
    ASSERT_TRUE(page->IsShown());
  }
  // The last order-list read.
  standins::RecordedRequest LastRead() const {
    standins::RecordedRequest found;
    for (const auto& r : Server().Requests())
      if (r.Path == "/api/Order/date" || r.Path == "/api/Order/phone") found = r;
    return found;
  }
  std::string Nick() const { return StateManager::CurrentStaff()->NickName.value_or(""); }
  // A staff member of the branch without any of these permissions.
  std::shared_ptr<Staff> StaffWithout(std::vector<PermissionType> ps) {
    for (int id = 1; id < 20; ++id) {
      auto s = BranchData::GetStaff(id);
      if (s && std::none_of(ps.begin(), ps.end(), [&](PermissionType p) { return s->HasPermission({p}); })) return s;
    }
    return nullptr;
  }

  std::unique_ptr<OrdersOverview> page;
  OrderOverviewViewModel* vm = nullptr;
  ScopedPresenter presenter;
};

TEST_F(OverviewTest, RangePresetsAskForTheirRangeAndNameIt) {
  Enter();
  const DateTime today = DateTime::Today();
  const auto fmt = [](const DateTime& d) { return d.ToString("MM/dd/yyyy HH:mm:ss"); };
  struct Case {
    int position;
    DateTime start, end;
    std::string text;
  };
  const Case cases[] = {
      {1, today, today.AddDays(1), "Today"},
      {2, today.AddDays(-1), today, "Yesterday"},
      {3, today.AddDays(-6), today.AddDays(1), "Last 7 days"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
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
  QCoro::waitFor(page->DateChangedAsync(4));
  EXPECT_EQ(Count("GET /api/Order/date"), 0);
  EXPECT_EQ(page->dateRangeText().toStdString(), "Mar 5, 2026 - Mar 6, 2026");
}

TEST_F(OverviewTest, AVisitWithoutACloseoutStartsNowAndSortsDescending) {
  for (int i = 0; i < 3; ++i) Server().CreateOrder("OTHER", "to go");
  Server().Unlock("OTHER");
  Enter();
  // No close-out on the server: the range starts at the moment of the visit, so the orders
  // made before it are not listed.
  EXPECT_EQ(vm->List().Shown().size(), 0u);
  EXPECT_EQ(vm->sortAngle(), 180.f);
  EXPECT_EQ(page->dateRangeText().toStdString(), "Last Closeout");
  QCoro::waitFor(page->DateChangedAsync(1));
  EXPECT_EQ(Numbers(vm->List()), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(OverviewTest, SortFiltersAndSlices) {
  for (int i = 0; i < 120; ++i) Server().CreateOrder("OTHER", i % 3 == 0 ? "delivery" : "to go");
  Server().Unlock("OTHER");
  Enter();
  QCoro::waitFor(page->DateChangedAsync(1));
  auto& list = vm->List();
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // A refill shows two slices.
  EXPECT_EQ(list.count(), 100);
  EXPECT_TRUE(list.HasMoreItems());
  // The sort shows one; ascending compares the numbers as text ("10" before "9").
  page->SortClick();
  EXPECT_EQ(list.Sort, SortOrder::Ascending);
  EXPECT_EQ(vm->sortAngle(), 0.f);
  EXPECT_EQ(list.count(), 50);
  const auto first = Numbers(list);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 4), (std::vector<std::string>{"1", "10", "100", "101"}));
  // Scrolling to the end.
  while (list.canFetchMore(QModelIndex())) list.fetchMore(QModelIndex());
  EXPECT_EQ(list.count(), 120);
  EXPECT_FALSE(list.HasMoreItems());
  EXPECT_EQ(list.LoadMoreItemsAsync(50), 0);

  struct Case {
    const char* status;
    const char* type;
    std::size_t shown;
  };
  const Case cases[] = {{"all", "delivery", 40}, {"open", "to go", 80}, {"paid", "all", 0}, {"all", "online", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.type);
    page->FilterStatusClick(c.status);
    page->FilterTypeClick(c.type);
    EXPECT_EQ(list.FilterStatus, c.status);
    EXPECT_EQ(list.FilterType, c.type);
    while (list.canFetchMore(QModelIndex())) list.fetchMore(QModelIndex());
    EXPECT_EQ(list.Shown().size(), c.shown);
    for (const auto& o : list.Shown()) {
      if (std::string(c.type) != "all") EXPECT_EQ(o->OrderType, c.type);
      if (std::string(c.status) != "all") EXPECT_EQ(o->OrderStatus, c.status);
    }
  }
}

TEST_F(OverviewTest, SearchesAndWhatDropsThem) {
  std::string withPhone;
  for (int i = 0; i < 13; ++i) {
    const std::string id = Server().CreateOrder("OTHER", "to go");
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
  ASSERT_EQ(vm->List().Shown().size(), 1u);
  EXPECT_EQ(vm->List().Shown()[0]->ID, withPhone);
  EXPECT_FALSE(vm->List().SeqFilter && !vm->List().SeqFilter->empty());
  page->FilterStatusClick("open");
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
  const auto cashier = StaffWithout({PermissionType::FullAccessOrders, PermissionType::ReopenOrders});
  ASSERT_TRUE(cashier);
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
      {"another's order, the ownership prompt refused", others, true,
       {Chose(PermissionType::TakeOrder), ScriptedPresenter::Closed()}, false, POS_STATE::DTW},
      {"a reopen refused at its own prompt", cashiers, true,
       {Chose(PermissionType::ReopenOrders), ScriptedPresenter::Closed()}, false, POS_STATE::DTW},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StateManager::SetCurrentPOSState(POS_STATE::DTW);
    StateManager::SetStaff(c.asCashier ? cashier : BranchData::GetStaff(ManagerID));
    for (const auto& a : c.answers) presenter->Then(a);
    QCoro::waitFor(page->ShowOrderPreviewDialog(c.order));
    test::Spin(std::chrono::milliseconds(20));  // the action runs on by itself
    EXPECT_EQ(Server().LockHolder(c.order).has_value(), c.keeps);
    EXPECT_EQ(SessionState::CurrentPOSState(), c.state);
    // A released order opens on another terminal.
    if (!c.keeps) EXPECT_NO_THROW(Server().LockFor("ELSEWHERE", c.order));
    Server().Unlock("ELSEWHERE");
    OrderManager::SetCurrentOrder(nullptr);
  }
  // With nobody signed in every order is another's: the ownership prompt shows.
  StateManager::SetStaff(nullptr);
  presenter->Requests.clear();
  presenter->Then(Chose(PermissionType::TakeOrder)).Then(ScriptedPresenter::Closed());
  QCoro::waitFor(page->ShowOrderPreviewDialog(mine));
  EXPECT_EQ(presenter->Requests.size(), 2u);
  EXPECT_FALSE(Server().LockHolder(mine));
}

TEST_F(OverviewTest, AVoidTheServerRefusesShowsItAndLetsTheOrderGo) {
  const std::string id = Server().CreateOrder("OTHER", "to go");
  Server().Unlock("OTHER");
  CO::LockOrder(id);
  CO::ChangeStaff(Nick());
  Enter();
  // Another terminal takes the order between the preview and the void request.
  presenter->Then(Chose(PermissionType::VoidOrders))
      .Then(ScriptedPresenter::Button(DiagResult::Primary))  // "VoidDeleteAll": yes
      .Then([&](const DialogRequest&) {
        CO::UnlockOrder();
        Server().LockFor("OTHER", id);
        const auto reasons = BranchData::GetVoidReasons();
        return ScriptedPresenter::Button(DiagResult::Primary, reasons.empty() ? std::string("Mistake") : *reasons.front());
      });
  QCoro::waitFor(page->ShowOrderPreviewDialog(id));
  ASSERT_TRUE(test::SpinUntil([&] { return !Toasts.empty(); }));
  EXPECT_EQ(Toasts.back(), "There was an error voiding");
  EXPECT_EQ(Json::parse(*Server().OrderText(id))["OrderStatus"], "open");
  EXPECT_FALSE(OrderManager::CurrentOrder());
  Server().Unlock("OTHER");
  // A declined question keeps the order locked for another try.
  presenter->Then(Chose(PermissionType::VoidOrders)).Then(ScriptedPresenter::Button(DiagResult::Secondary));
  QCoro::waitFor(page->ShowOrderPreviewDialog(id));
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_TRUE(Server().LockHolder(id));
  // The void goes through: the order is void, released and the list read again.
  OrderManager::SetCurrentOrder(nullptr);
  Server().ClearRequests();
  presenter->Then(Chose(PermissionType::VoidOrders))
      .Then(ScriptedPresenter::Button(DiagResult::Primary))
      .Then(ScriptedPresenter::Button(DiagResult::Primary, *BranchData::GetVoidReasons().front()));
  QCoro::waitFor(page->ShowOrderPreviewDialog(id));
  ASSERT_TRUE(test::SpinUntil([&] { return Count("POST /api/Order/void") == 1 && !Server().LockHolder(id); }));
  EXPECT_EQ(Json::parse(*Server().OrderText(id))["OrderStatus"], "void");
  const auto voidCall = std::find_if(Server().Requests().begin(), Server().Requests().end(),
                                     [](const auto& r) { return r.Path == "/api/Order/void"; });
  EXPECT_EQ(QueryValue(voidCall->Query, "void_by"), Nick());
  EXPECT_EQ(QueryValue(voidCall->Query, "authorized_by"), Nick());
  EXPECT_GE(Count("GET /api/Order/date"), 1);
}

TEST_F(OverviewTest, OrderSavedReloadsWhileShownOnly) {
  Enter();
  QCoro::waitFor(page->DateChangedAsync(1));
  page->FilterStatusClick("open");
  Server().ClearRequests();
  UDPEventManager::AnOrderSomewhereUpdatedEvent.Raise(nullptr, std::string("ORDER_SAVED"));
  ASSERT_TRUE(test::SpinUntil([&] { return Count("GET /api/Order/date") == 1; }));
  EXPECT_EQ(vm->CurrentStatus(), "open");  // the filters stay
  page->NavigatedFrom();
  Server().ClearRequests();
  UDPEventManager::AnOrderSomewhereUpdatedEvent.Raise(nullptr, std::string("ORDER_SAVED"));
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
  std::unique_ptr<Summary> page;
  SummaryViewModel* vm = nullptr;
  ScopedPresenter presenter;
};

TEST_F(SummaryTest, FiltersTotalsPrintBodyAndReentry) {
  const std::string cash = Server().CreateTableOrder("TERMINAL-1", "T1", 2, "Ann");
  Server().AddLine(cash, 1);
  Server().AddPayment(cash, "cash", 100000);
  const std::string card = Server().CreateOrder("TERMINAL-2", "to go");
  Server().AddLine(card, 1);
  Server().AddPayment(card, "credit", 100000);
  const std::string open = Server().CreateOrder("TERMINAL-2", "delivery");
  Server().AddLine(open, 1);
  Server().Unlock("TERMINAL-1");
  Server().Unlock("TERMINAL-2");
  page->NavigatedTo();
  ASSERT_EQ(vm->Shown().size(), 3u);
  EXPECT_EQ(vm->Caption(SummaryViewModel::Filter::Terminal), "Terminal");
  EXPECT_EQ(vm->Caption(SummaryViewModel::Filter::Time), "Time Slot");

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
  const Case cases[] = {
      {"cash or card", [&] { check(SummaryViewModel::Filter::Payment, "Cash"); check(SummaryViewModel::Filter::Payment, "Credit Card"); },
       {cash, card}},
      {"order type to go", [&] { check(SummaryViewModel::Filter::OrderType, Globals::GetTranslatedString("ToGoText/Text")); },
       {card}},
      {"no box checked", [] {}, {cash, card, open}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto f : SummaryViewModel::AllFilters) vm->ClearFilter(f);
    c.set();
    vm->FilterSummary();
    std::vector<std::string> ids;
    for (const auto& r : vm->Shown()) ids.push_back(r->ID.value_or(""));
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
  add("cash", "10.00");
  add("cash", "5.50");
  add("credit", "20.00");
  add("cash", "7.00");
  const auto all = CO::GetPayouts(DateTime::Now());
  ASSERT_TRUE(all && all->size() == 4u);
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
  QCoro::waitFor(page->PayoutClickAsync());
  EXPECT_EQ(Count("POST /api/Payout"), 0);
  EXPECT_TRUE(presenter->Requests.empty());

  vm->SetAmount(*Decimal::TryParse("12.50"));
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->PayoutClickAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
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

}  // namespace
}  // namespace velk
