// The card-order overview, its preview and the house-account view against the order-server,
// cloud and companion stand-ins: the ranges and filters, the preview's buttons and the sequence
// after it (lock, action, release, refetch), the account prompt's loop and the credit load.
#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "model/Globals.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/cardorder/CardOrderOverview.h"
#include "views/cardorder/CardOrderOverviewViewModel.h"
#include "views/cardorder/GiftCardHistory.h"
#include "views/cardorder/HouseAccountView.h"
#include "views/cardorder/VelkCardOrderPreviewDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

// What the stand-in is asked to hold before a test: a card order of a type, its line, and how
// it is paid ("" leaves it open).
struct CardOrderSpec {
  // Make() compares this with "gift card", "membership" and "house account"; any other value gives
  // a certificate line.
  std::string type;
  // Make() acts on "cash" and "gift card" and takes no payment for any other value.
  std::string payment = "cash";
  bool existingCard = true;  // a gift-card line reloads a card that already existed
};

// Runs the pages against three local servers: the order server from the base fixture, a cloud and
// a companion service. Make() and MakeVoid() fill the order server through the same calls the
// pages use. The tests then compare what the view models list, which requests arrived and in what
// order, and which page state is current.
class CardOrderOverviewTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so its failure has to be looked
    // for here before going on.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::ResetForTests();
    // The address is set after the reset, so no state from an earlier test lies over it.
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    Globals::SetTerminalSettings(terminal);
  }
  // Undoes SetUp in reverse: the current card order and settings go first, then each server and
  // its client, and the base fixture last.
  void TearDown() override {
    StateManager::SetCurrentCardOrder(nullptr);
    Globals::SetTerminalSettings(nullptr);
    companion_.Stop();
    PeripheralService::ResetForTests();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    DemoBranchFixture::TearDown();
  }

  // A card order made as this terminal's pages make one, released afterwards; its id.
  std::string Make(const CardOrderSpec& spec) {
    // The new card order becomes the current one. The detail, payment and unlock calls below take
    // no id and act on it, so their order matters.
    const auto created = CO::CreateCardOrder(spec.type, std::string("cust-ann"), std::string("Ann Lee"), std::nullopt);
    EXPECT_TRUE(created);
    if (!created) return {};
    CO::CardOrderPtr order;
    // Reloads 25. The third argument is the balance before the reload, 50 for an existing card;
    // leaving it out makes the line a new card.
    if (spec.type == "gift card")
      order = CO::CreateGiftCardDetail(std::string("6000111122223333"), Decimal(25),
                                       spec.existingCard ? std::optional<Decimal>(Decimal(50)) : std::nullopt);
    else if (spec.type == "membership")
      order = CO::CreateMembershipDetail(Decimal(20), Decimal(15));
    else if (spec.type == "house account")
      order = CO::CreateHouseAccountDetail(Decimal(20), Decimal(120), Decimal(500));
    else
      order = CO::CreateCertificateDetail(1);
    EXPECT_TRUE(order);
    if (order && spec.payment == "cash") EXPECT_TRUE(CO::PayCardOrderCash(order->TotalAmount));
    if (order && spec.payment == "gift card")
      EXPECT_TRUE(CO::PayCardOrderGiftCard(std::string("6000111122223333"), order->TotalAmount));
    const std::string id = created->ID.value_or("");
    // Gives up this terminal's hold, so that a page or another terminal can lock the card order
    // afterwards.
    EXPECT_TRUE(CO::UnlockCardOrder());
    return id;
  }
  // Make() has already released the card order, so it is locked again for the void and released
  // once more.
  std::string MakeVoid(const CardOrderSpec& spec) {
    const std::string id = Make(spec);
    EXPECT_TRUE(CO::LockCardOrder(id));
    EXPECT_TRUE(CO::VoidCardInvoice(id, std::string("Ann"), std::string("Mistake")));
    EXPECT_TRUE(CO::UnlockCardOrder());
    return id;
  }
  // Reads the one shared view model, whichever page filled it, and gives the ids in the order
  // shown.
  static std::vector<std::string> Shown() {
    std::vector<std::string> ids;
    for (const auto& r : CardOrderOverviewViewModel::GetInstance()->DisplayedOrders().Items())
      ids.push_back(r->OrderID.value_or(""));
    return ids;
  }
  // The query of the last list read.
  std::pair<std::string, std::string> LastRange() {
    // Works on a copy of the request log, dropping entries from its end until a list read turns
    // up, so requests made after that read do not get in the way.
    for (auto requests = Server().Requests(); !requests.empty(); requests.pop_back()) {
      const auto& r = requests.back();
      if (r.Path != "/api/CardOrder/orders") continue;
      // The outer optional tells whether the parameter was sent and the inner one whether it had a
      // value; both kinds of absence become an empty string.
      return {r.Param("start").value_or(std::nullopt).value_or(""), r.Param("end").value_or(std::nullopt).value_or("")};
    }
    return {};
  }
  // The form in which the order server receives dates. It stops at whole seconds, so smaller
  // differences do not count.
  static std::string Q(const DateTime& t) { return t.ToString("MM/dd/yyyy HH:mm:ss"); }

  standins::CloudServer cloud_;
  standins::CompanionServiceServer companion_;
};

// Spins the Qt event loop until the task is done and returns its result, so a test can read as
// plain sequential code.
template <class T>
T Await(QCoro::Task<T> task) {
  return QCoro::waitFor(std::move(task));
}

// ---- Ranges and filters -----------------------------------------------------------------------

TEST_F(CardOrderOverviewTest, RangesFetchTheirDaysAndKeepOrClearTheFilters) {
  // The order of creation matters: the lists show the newest first, so the expected results run
  // from cert back to gift.
  const std::string gift = Make({"gift card"});
  const std::string member = MakeVoid({"membership"});
  const std::string voidGift = MakeVoid({"gift card"});
  const std::string cert = Make({"certificate"});
  CardOrderOverview page;
  auto* vm = page.viewModel();

  // Every visit: no filter, from now (no close-out yet) to tomorrow, newest first.
  const DateTime before = DateTime::Now().AddSeconds(-1);
  page.NavigatedTo();
  EXPECT_EQ(page.rangeText(), "Last Closeout");
  EXPECT_FALSE(page.panelOpen());
  // With no close-out yet, the range starts at the time of the visit. The reference time is a
  // second early, so a start cut to whole seconds still passes.
  EXPECT_GE(vm->Start(), before);
  EXPECT_EQ(LastRange().second, Q(DateTime::Today().AddDays(1)));

  const DateTime today = DateTime::Today();
  const auto yesterday = today.AddDays(-1), tomorrow = today.AddDays(1);
  struct Case {
    int position;
    const char* text;
    DateTime start, end;
  };
  // Each range ends at the midnight after its last day. Seven days means today and the six before
  // it: on March 10 that is March 4 up to the start of March 11.
  const Case cases[] = {{CardOrderOverview::Today, "Today", today, tomorrow},
                        {CardOrderOverview::Yesterday, "Yesterday", yesterday, today},
                        {CardOrderOverview::Last7Days, "Last 7 days", today.AddDays(-6), tomorrow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Set before each range change, so that the check after it shows the filter surviving the
    // fetch.
    vm->FilterOrdersType(std::string("gift card"));
    Await(page.DateChangedAsync(c.position));
    EXPECT_EQ(page.rangeText(), c.text);
    EXPECT_EQ(LastRange(), std::make_pair(Q(c.start), Q(c.end)));
    EXPECT_EQ(vm->CurrentTypeFilter(), std::string("gift card"));  // kept
  }
  // The card orders are today's: only the today and seven-day ranges list them.
  EXPECT_EQ(Shown(), (std::vector<std::string>{voidGift, gift}));

  // A chosen range: its first day to the day after its last, shown as such.
  {
    ScopedPresenter presenter;
    presenter->Then([](const DialogRequest&) {
      DialogAnswer a{DiagResult::Primary, {}};
      // The times of day must drop out: December 1 at 15:30 to December 3 at 9:00 has to become
      // midnight on December 1 to midnight on December 4.
      a.Value = DateDTO(DateTime(2026, 12, 1, 15, 30, 0), DateTime(2026, 12, 3, 9, 0, 0));
      return a;
    });
    Await(page.DateChangedAsync(CardOrderOverview::Custom));
    EXPECT_EQ(page.rangeText(), "Dec 1, 2026 - Dec 4, 2026");
    EXPECT_EQ(LastRange(), std::make_pair(std::string("12/01/2026 00:00:00"), std::string("12/04/2026 00:00:00")));
    // Cancelled: nothing changes, nothing is fetched.
    Server().ClearRequests();
    // The one scripted answer is used up, and without one the presenter acts as if the user had
    // cancelled.
    Await(page.DateChangedAsync(CardOrderOverview::Custom));
    EXPECT_EQ(page.rangeText(), "Dec 1, 2026 - Dec 4, 2026");
    EXPECT_EQ(Count("GET /api/CardOrder/orders"), 0);
  }

  // The last close-out clears the filters.
  Await(page.DateChangedAsync(CardOrderOverview::LastCloseout));
  EXPECT_FALSE(vm->CurrentTypeFilter());
  // All four are back, the membership and the certificate included, because the type filter set in
  // the loop is gone.
  EXPECT_EQ(Shown(), (std::vector<std::string>{cert, voidGift, member, gift}));

  // Filters act on the fetched rows without a request, exactly and together.
  struct Filter {
    OptString type, status;
    std::vector<std::string> shown;
  };
  // Matching is exact, so "Gift Card" finds nothing. A missing value and an empty string both mean
  // no filter.
  const Filter filters[] = {{std::string("membership"), std::string("void"), {member}},
                            {std::nullopt, std::string("void"), {voidGift, member}},
                            {std::string("gift card"), std::string("paid"), {gift}},
                            {std::string("Gift Card"), std::nullopt, {}},
                            {std::string(""), std::string(""), {cert, voidGift, member, gift}}};
  Server().ClearRequests();
  for (const auto& f : filters) {
    // Both filters are set for each row, so nothing carries over from the row before.
    vm->FilterOrdersType(f.type);
    vm->FilterOrdersStatus(f.status);
    EXPECT_EQ(Shown(), f.shown) << f.type.value_or("-") << " / " << f.status.value_or("-");
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(CardOrderOverviewTest, TheDayStartsAtTheLastCloseOutAndNowWithoutOne) {
  ASSERT_TRUE(CO::DoCloseout());
  const DateTime closed = CO::GetLastCloseOutTime();
  // Resetting the filters also fetches the list again, and the start of that request is what is
  // checked.
  CardOrderOverviewViewModel::GetInstance()->ResetFilters();
  EXPECT_EQ(LastRange().first, Q(closed));
}

// ---- The preview and what follows it ---------------------------------------------------------------

TEST_F(CardOrderOverviewTest, ThePreviewOffersWhatTheCardOrderAllows) {
  struct Case {
    const char* what;
    CardOrderSpec spec;
    // Expected answers for the tip and void buttons. In the cases below a tip needs a paid card
    // order, while a void is refused for a new card, a payment by gift card and a house account.
    bool tip, voidable;
  };
  const Case cases[] = {
      {"reloads of existing cards paid in cash", {"gift card", "cash", true}, true, true},
      {"a new card", {"gift card", "cash", false}, true, false},
      {"paid with a gift card", {"gift card", "gift card", true}, true, false},
      {"a house account's", {"house account", "cash"}, true, false},
      {"a certificate sale", {"certificate", "cash"}, true, true},
      {"a membership reload still open", {"membership", ""}, false, true},
  };
  // One shared instance serves each case, so a value from the card order loaded before could show
  // up in the next.
  auto* vm = CardOrderPreviewViewModel::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The house account's preview comes before: a value left from it must not stay.
    ASSERT_TRUE(vm->LoadOrder(Make({"house account", "cash"})));
    ASSERT_TRUE(vm->LoadOrder(Make(c.spec)));
    EXPECT_EQ(vm->CanTipAdjust(), c.tip);
    EXPECT_EQ(vm->CanVoid(), c.voidable);
  }
  // A failed load returns false and leaves Current() usable, which the next check depends on.
  EXPECT_FALSE(vm->LoadOrder(std::string("no-such-card-order")));
  // Rung up by the signed-in member, as the order server keeps it from the request.
  EXPECT_EQ(vm->Current()->CreatedBy, StateManager::CurrentStaff()->NickName);
}

TEST_F(CardOrderOverviewTest, OnlyAChosenActionLocksAndEveryOneReleasesAndRefetches) {
  const std::string id = Make({"gift card"});
  CardOrderOverview page;
  page.NavigatedTo();

  struct Case {
    const char* what;
    // The button the scripted dialog answers with; None stands for closing it without a choice.
    PermissionType chosen;
    bool lockedElsewhere;
    std::vector<std::string> calls;  // after the card order's read
  };
  // Without a choice nothing is locked, released or refetched. Once an action is chosen, the
  // release and the refetch follow even if the lock was refused or the action cancelled.
  const Case cases[] = {
      {"closed without a choice", PermissionType::None, false, {}},
      {"tip adjust on a lock held elsewhere", PermissionType::TipAdjust, true,
       {"POST /api/CardOrder/unlock", "GET /api/CardOrder/orders"}},
      {"tip adjust, the tip dialog cancelled", PermissionType::TipAdjust, false,
       {"GET /api/CardOrder/lock/" + id, "POST /api/CardOrder/unlock", "GET /api/CardOrder/orders"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lockedElsewhere) {
      // Another terminal takes it.
      Globals::SetUniqueID("OTHER-POS");
      // A lock belongs to the unique id in force when it is taken. Switching the id for this one
      // call makes the page's own attempt fail later.
      ASSERT_TRUE(CO::LockCardOrder(id));
      Globals::SetUniqueID(PosID);
      // The lock just taken must not leave a current card order behind for the page under test.
      StateManager::SetCurrentCardOrder(nullptr);
    }
    ScopedPresenter presenter;
    // A copy for the lambda, which the presenter keeps until the dialog is asked for.
    const PermissionType chosen = c.chosen;
    presenter->Then([chosen](const DialogRequest&) {
      DialogAnswer a{chosen == PermissionType::None ? DiagResult::None : DiagResult::Primary, {}};
      a.Value = chosen;
      return a;
    });
    // Drops the requests made while setting up, so that only those of the page are compared.
    Server().ClearRequests();
    Await(page.ShowOrderPreviewDialog(id));
    auto calls = Calls();
    ASSERT_FALSE(calls.empty());
    // The preview reads the card order before it can offer a button, so this request comes first
    // in each case.
    EXPECT_EQ(calls.front(), "GET /api/CardOrder/order/" + id);
    calls.erase(calls.begin());
    if (c.lockedElsewhere) {
      ASSERT_FALSE(calls.empty());
      // The attempt is still sent and is checked apart, because the row lists only the calls that
      // follow the refusal.
      EXPECT_EQ(calls.front(), "GET /api/CardOrder/lock/" + id);  // refused
      calls.erase(calls.begin());
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(StateManager::CurrentCardOrder());
    if (c.lockedElsewhere) {
      // The release goes out under the id that took the lock, and then this terminal's own id is
      // put back.
      Globals::SetUniqueID("OTHER-POS");
      CO::UnlockCardOrder();
      Globals::SetUniqueID(PosID);
    }
  }
}

TEST_F(CardOrderOverviewTest, APreviewWhileAnotherPromptIsOpenGivesNoneAtOnce) {
  const std::string id = Make({"gift card"});
  ScopedPresenter presenter;
  // Keeps the next dialog open until Release(), so the second prompt meets one that is still
  // showing.
  presenter->HoldNext();
  // The task starts right away and stops at the held dialog; it is not awaited here, as that would
  // block the test.
  auto open = DialogManager::PromptMessageAsync(std::string("Busy"), std::string("No"), std::string("Yes"));
  Server().ClearRequests();
  // The second prompt does not queue behind the first. It answers None before even reading the
  // card order, so no request is sent.
  EXPECT_EQ(Await(VelkCardOrderPreviewDialog::ShowOrderAsync(id)), PermissionType::None);
  EXPECT_TRUE(Calls().empty());
  presenter->Release(ScriptedPresenter::Button(DiagResult::Primary));
  // Lets the held prompt finish before the presenter and the test's locals go away.
  Await(std::move(open));
}

// ---- Gift-card history --------------------------------------------------------------------------------

TEST_F(CardOrderOverviewTest, TheHistoryListsOneDaysGiftCardSalesNewestFirst) {
  const std::string first = Make({"gift card"});
  // Of another type, so it must be missing from the history; the voided gift-card sale made next
  // must be listed.
  Make({"certificate"});
  const std::string second = MakeVoid({"gift card"});
  GiftCardHistory page;
  auto* vm = page.viewModel();
  page.NavigatedTo();
  EXPECT_EQ(vm->SelectedDate(), DateTime::Today());
  std::vector<std::string> ids;
  for (const auto& r : vm->Rows().Items()) ids.push_back(r->OrderID.value_or(""));
  EXPECT_EQ(ids, (std::vector<std::string>{second, first}));
  // One day runs from its midnight to the next.
  EXPECT_EQ(LastRange(), std::make_pair(Q(DateTime::Today()), Q(DateTime::Today().AddDays(1))));

  // Days step over a month's edge; the calendar's empty value changes nothing.
  struct Step {
    const char* what;
    std::function<void()> act;
    DateTime day;
  };
  // The steps build on each other, so their order counts. 2024 is a leap year, so the day before
  // March 1 is February 29, and the picked time of 15:00 is dropped. The date in the year 1000 is
  // the calendar's empty value and leaves February 29 selected.
  const Step steps[] = {
      {"a picked first of March", [&] { page.DatesChanged(DateTime(2024, 3, 1, 15, 0, 0)); }, DateTime(2024, 3, 1)},
      {"the day before", [&] { page.PrevDate(); }, DateTime(2024, 2, 29)},
      {"the empty value", [&] { page.DatesChanged(DateTime(1000, 1, 1)); }, DateTime(2024, 2, 29)},
      {"the day after", [&] { page.NextDate(); }, DateTime(2024, 3, 1)},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(vm->SelectedDate(), step.day) << step.what;
    // After the empty value this still holds, because the day in force has not changed.
    EXPECT_EQ(LastRange(), std::make_pair(Q(step.day), Q(step.day.AddDays(1)))) << step.what;
  }
  // The sales were made today, so a day in 2024 lists none.
  EXPECT_EQ(vm->Rows().count(), 0);
}

TEST_F(CardOrderOverviewTest, TheHistorysGiftCardButtonStartsASaleOfTheCardTyped) {
  GiftCardHistory page;
  page.NavigatedTo();
  // The connection flag is process-wide, so its value is kept and put back at the end.
  const bool online = Globals::IsConnectedToInternet();
  {
    Globals::SetIsConnectedToInternet(false);
    ScopedPresenter presenter;
    Await(page.GiftCardClickAsync());
    Globals::SetIsConnectedToInternet(online);
    // Offline, the button does not even ask for a card number.
    EXPECT_TRUE(presenter->Requests.empty());
  }
  Globals::SetIsConnectedToInternet(true);
  {
    ScopedPresenter presenter;  // the number's prompt cancelled
    Server().ClearRequests();
    Await(page.GiftCardClickAsync());
    EXPECT_EQ(presenter->Requests.size(), 1u);
    // The prompt was shown once and cancelled, and no card order was created on the server.
    EXPECT_EQ(Count("POST /api/CardOrder"), 0);
  }
  {
    // The cloud's issued demo card: no amount asked, its balance on the line.
    ScopedPresenter presenter;
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("6000111122223333")));
    Await(page.GiftCardClickAsync());
    // Only the number was asked for; a prompt for an amount would make it two.
    EXPECT_EQ(presenter->Requests.size(), 1u);
    ASSERT_TRUE(StateManager::CurrentCardOrder());
    ASSERT_EQ(StateManager::CurrentCardOrder()->DetailsList.size(), 1u);
    // The card is known to the cloud, so the line counts as one for an existing card and not for a
    // new one.
    EXPECT_TRUE(StateManager::CurrentCardOrder()->DetailsList[0]->IsExistingCard());
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::GIFTCARD);
  }
  Globals::SetIsConnectedToInternet(online);
}

// ---- House accounts ---------------------------------------------------------------------------------

TEST_F(CardOrderOverviewTest, TheAccountPromptAsksUntilAnAccountIsFoundOrLeavesOnCancel) {
  // The two states are set in turn so that there is a page to go back to: leaving the house
  // account must lead to GIFTORDER.
  StateManager::SetPOSState(POS_STATE::GIFTORDER);
  StateManager::SetPOSState(POS_STATE::HOUSEACCOUNT);
  HouseAccountView page;
  auto* vm = page.viewModel();
  {
    ScopedPresenter presenter;
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("5550000")))  // nobody
        .Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("(503) 555-0101")));
    Await(page.NavigatedToAsync());
    // The first number matches no account, so the prompt comes again. The second is found although
    // it was typed with brackets, a space and a dash.
    EXPECT_EQ(presenter->Requests.size(), 2u);
    ASSERT_TRUE(vm->Account());
    EXPECT_EQ(vm->Account()->CustomerID, std::string("cust-ann"));
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOUSEACCOUNT);
  }
  {
    // Cancelled with an account shown: the account stays, and so does the page.
    ScopedPresenter presenter;
    // No answer is scripted, so this prompt is cancelled. Since an account is already shown, there
    // is something to stay for.
    Await(page.ChangeCustomerAsync());
    EXPECT_TRUE(vm->Account());
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOUSEACCOUNT);
  }
  {
    // A new visit starts without one: cancelling leaves the page.
    ScopedPresenter presenter;
    Await(page.NavigatedToAsync());
    // The visit cleared the account from the last one before asking, so the cancel leaves nothing
    // to show and the page goes back.
    EXPECT_FALSE(vm->Account());
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::GIFTORDER);
  }
}

TEST_F(CardOrderOverviewTest, TheHistoryReadsSixMonthsOrOneWholeDay) {
  HouseAccountView page;
  auto* vm = page.viewModel();
  ScopedPresenter presenter;
  // The prompt takes an account number as well as a phone number.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("HA-1001")));
  Await(page.NavigatedToAsync());
  ASSERT_TRUE(vm->Account());

  // Without a date the read covers the longer period, in which the account has one entry.
  Await(vm->LoadHistoryForCustomer(std::nullopt));
  EXPECT_EQ(vm->HistoryRows().count(), 1);
  const auto six = cloud_.Requests().back();
  EXPECT_NE(six.Param("SDate"), std::nullopt);

  // The hour must not matter: 13:00 on February 29 still asks for that whole day, from 12:00:00 AM
  // to 11:59:59 PM.
  Await(vm->LoadHistoryForCustomer(DateTime(2020, 2, 29, 13, 0, 0)));
  EXPECT_EQ(vm->HistoryRows().count(), 0);
  const auto day = cloud_.Requests().back();
  // The raw request target is compared, so this also checks the encoding of slashes, spaces and
  // colons as %2F, %20 and %3A.
  EXPECT_NE(day.Target.find("SDate=2%2F29%2F2020%2012%3A00%3A00%20AM"), std::string::npos) << day.Target;
  EXPECT_NE(day.Target.find("EDate=2%2F29%2F2020%2011%3A59%3A59%20PM"), std::string::npos) << day.Target;
}

TEST_F(CardOrderOverviewTest, LoadingCreditStartsAHouseAccountCardOrderForThePaymentPage) {
  HouseAccountView page;
  auto* vm = page.viewModel();
  {
    ScopedPresenter presenter;
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("HA-1001")));
    Await(page.NavigatedToAsync());
  }
  ASSERT_TRUE(vm->Account());

  // The quick-pay dialog closed at $0.00: nothing is created.
  {
    ScopedPresenter presenter;
    Server().ClearRequests();
    Await(page.ReloadAsync());
    // The unanswered dialog leaves the amount at zero, and a zero amount must not reach the
    // server.
    EXPECT_TRUE(Calls().empty());
  }
  // 25 on a balance of 120.50 and a limit of 500.
  {
    ScopedPresenter presenter;
    // The keypad counts in cents, so 2500 is 25.00, the amount expected in the request below.
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("2500")));  // the keypad's cents
    Server().ClearRequests();
    Await(page.ReloadAsync());
    // The card order has to exist before its line can be added, so the two requests come in this
    // order.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"POST /api/CardOrder", "POST /api/CardOrder/detail/house-account"}));
    EXPECT_EQ(Last().Param("reload_amount"), std::optional<std::optional<std::string>>(std::string("25.00")));
    // The account's own balance and limit are sent along with the amount. Texts are compared, so
    // the number of decimals counts: 120.5 and 500.0, but 25.00.
    EXPECT_EQ(Last().Param("balance"), std::optional<std::optional<std::string>>(std::string("120.5")));
    EXPECT_EQ(Last().Param("credit_limit"), std::optional<std::optional<std::string>>(std::string("500.0")));
    ASSERT_TRUE(StateManager::CurrentCardOrder());
    EXPECT_EQ(StateManager::CurrentCardOrder()->CardOrderType, std::string("house account"));
    // The card order is left open and current, and the payment page takes it from there.
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::GIFTPAYMENT);
  }
}

// ---- On screen ----------------------------------------------------------------------------------------

class CardOrderScreens : public CardOrderOverviewTest {
 protected:
  void SetUp() override {
    CardOrderOverviewTest::SetUp();
    // The pages are loaded by their QML names, so their types must be registered before a test
    // shows one.
    RegisterCardOrderOverviewPages();
    RegisterGiftCardHistoryPages();
  }
  void TearDown() override {
    // The page goes first, while the theme, the dialogs and the servers it uses still exist.
    shown_.reset();
    ThemeManager::ResetForTests();
    DialogRegistry::ResetForTests();
    CardOrderOverviewTest::TearDown();
  }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(CardOrderScreens, TheOverviewWithItsPanelAndThePreview) {
  Make({"gift card"});
  MakeVoid({"membership"});
  Make({"certificate"});
  const std::string shownID = Make({"gift card", "cash", true});
  // Left unpaid, so the list also has an open card order next to the paid and voided ones.
  Make({"house account", ""});
  shown_ = std::make_unique<test::ShownPage>("CardOrderOverview.qml");
  auto* page = shown_->PageController<CardOrderOverview>();
  ASSERT_TRUE(page);
  // The page fetches its list after it is shown, so the test waits for all five rows. On a timeout
  // the row and request counts are printed.
  ASSERT_TRUE(test::SpinUntil([&] { return page->viewModel()->DisplayedOrders().count() == 5; }, std::chrono::seconds(20))) << page->viewModel()->DisplayedOrders().count() << " " << Calls().size();
  page->SearchToggle();  // the filter panel open for the picture
  ASSERT_TRUE(page->panelOpen());
  // Gives the opened panel time to be laid out and drawn before the picture is taken.
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("cardorder-overview");

  // Replaces the overview; the new page is built before the old one is destroyed.
  shown_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
  // The dialog layer exposes its host as a property, through which the preview is found by its
  // registered name.
  auto* host = shown_->Root()->property("host").value<DialogHost*>();
  ASSERT_TRUE(host);
  auto* dialog = host->Find(VelkCardOrderPreviewDialog::Name);
  ASSERT_TRUE(dialog);
  // Starts the preview without waiting for the answer, so the open dialog can be photographed. The
  // task is kept and awaited after close().
  auto answer = VelkCardOrderPreviewDialog::ShowOrderAsync(shownID);
  ASSERT_TRUE(test::SpinUntil([&] { return dialog->isOpen(); }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("cardorder-preview");
  static_cast<VelkCardOrderPreviewDialog*>(dialog)->close();
  // Closing without a button must end the waiting call with None.
  EXPECT_EQ(QCoro::waitFor(std::move(answer)), PermissionType::None);
}

TEST_F(CardOrderScreens, TheHouseAccountsDetailsAndHistory) {
  ScopedPresenter presenter;
  // Scripted before the page is built, because showing it already asks for the account.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("HA-1001")));
  shown_ = std::make_unique<test::ShownPage>("HouseAccountView.qml");
  auto* page = shown_->PageController<HouseAccountView>();
  ASSERT_TRUE(page);
  // The details appear only once the scripted account number has been looked up.
  ASSERT_TRUE(test::SpinUntil([&] { return page->viewModel()->Account() != nullptr; }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("house-account-details");
  shown_->Tap(shown_->Find("History"));
  // The history is read after the tap on its tab, so the row has to be waited for.
  ASSERT_TRUE(test::SpinUntil([&] { return page->viewModel()->HistoryRows().count() == 1; }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("house-account-history");
}

TEST_F(CardOrderScreens, TheGiftCardHistory) {
  Make({"gift card"});
  MakeVoid({"gift card"});
  Make({"gift card", "cash", false});
  shown_ = std::make_unique<test::ShownPage>("GiftCardHistory.qml");
  auto* page = shown_->PageController<GiftCardHistory>();
  ASSERT_TRUE(page);
  // The reload, the voided sale and the new card all count as gift-card sales of today.
  ASSERT_TRUE(test::SpinUntil([&] { return page->viewModel()->Rows().count() == 3; }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("giftcard-history");
}

}  // namespace
}  // namespace velk
