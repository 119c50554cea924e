// The floor plan page over HTTP against the order-server, companion and cloud stand-ins with a
// scripted presenter: the stand-in's table states, a tap on a table (passcode, guests, the
// preview or the table dialog), the preview's results and what they release, the order and
// party actions, the LAN floor message, and the editor (drags, rename, save and reload).
#include <gtest/gtest.h>

#include <QCoroTask>

#include <cmath>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/BranchData.h"
#include "data/TelemetrySink.h"
#include "model/CreditTransactions.h"
#include "model/StoredValue.h"
#include "model/TelemetryService.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "services/UDPEventManager.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/floor/FloorDialogs.h"
#include "views/floor/FloorPlan.h"
#include "views/order/OrderTreeView.h"
#include "views/order/VelkOrderPreviewDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using DM = DialogManager;

constexpr int ManagerID = 1;   // Alex, every right
constexpr int ServerID = 2;    // Sam, a server
constexpr int Plain = 1002;    // a menu item
constexpr const char* OtherPos = "TERMINAL-2";
constexpr const char* Patio = "f2000000000000000000000000000002";

// The text goes into the answer as the dialog's data, for instance a typed guest count or a party
// ID. With no argument the dialog counts as confirmed without any data, which is how the tests say
// "yes" to a message or "open" to the preview.
DialogAnswer Primary(std::optional<std::string> data = std::nullopt) {
  return ScriptedPresenter::Button(DiagResult::Primary, std::move(data));
}
// An action picked in a dialog travels as the Secondary result with the ActionType in Value. The
// tests answer both the order preview and the party dialog this way, so the same helper serves
// either.
DialogAnswer Action(ActionType action) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Secondary);
  a.Value = action;
  return a;
}
// Selection dialogs answer through Items rather than the data text, so this starts from a Primary
// answer without data and fills the list.
DialogAnswer Chosen(std::vector<std::string> items) {
  DialogAnswer a = Primary();
  a.Items = std::move(items);
  return a;
}

// The card terminals behind the order manager: one card payment per order, whose void the
// terminal accepts or not.
class CardPeers final : public IOrderManagerPeers {
 public:
  bool accepts = true;
  int voids = 0;
  void ShowCloverWelcome() override {}
  void WriteCloverDisplay(const std::shared_ptr<Order>&) override {}
  // The order asked for is ignored and a new transaction is built on every call, so whichever
  // order is voided appears to have a card payment. That is what makes the void test reach VoidCC
  // in each of its cases, although it pays by cash and house account alone.
  std::vector<std::shared_ptr<CreditTransactionNew>> GetCreditTransactions(const OptString&) override {
    auto card = std::make_shared<CreditTransactionNew>();
    card->TerminalIP = std::string("127.0.0.1");
    card->POSReferenceNumber = std::string("REF-1");
    return {card};
  }
  std::shared_ptr<CreditTransactionNew> VoidTransaction(const OptString&) override {
    return std::make_shared<CreditTransactionNew>();
  }
  std::shared_ptr<CreditTransactionNew> ReturnTransaction(const CreditTransactionNew&) override { return nullptr; }
  // The count goes up before the answer is given, so a refused void is counted too. Returning
  // false is the card terminal's refusal, after which the order server must not be asked to void.
  bool VoidCC(const CreditTransactionNew&) override {
    ++voids;
    return accepts;
  }
  QCoro::Task<std::shared_ptr<TransactionResponse>> ReturnCCAsync(const CreditTransactionNew&) override {
    // The co_return is what makes this function a coroutine; the task it hands back finishes with
    // a null response.
    co_return std::shared_ptr<TransactionResponse>();
  }
  void Print(const CreditTransactionNew&, const Decimal&, const Decimal&, bool) override {}
};

// Connects the page to three servers: the order server from the base fixture, the companion for
// prints and the cash drawer, and the cloud for saved floors and house accounts. Tests arrange
// orders through Server() or CO, run a page task to its end, then compare dialogs, locks, state
// and server calls. Much of what they touch is static and outlives one test, so whatever SetUp
// puts in place TearDown must put back.
class FloorPlanPageTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // A failed ASSERT in the base SetUp leaves that function alone and control returns here, so
    // the failure has to be asked for before going on with servers that may not be running.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    // The order server gets its floors from the cloud's collection, read anew whenever the
    // function is called. A floor saved to the cloud can therefore come back through the order
    // server once its floor data is invalidated. The function holds this fixture's pointer, so
    // TearDown has to remove it.
    Server().SetSavedFloorSource([this] { return cloud_.Collection("floorSections"); });
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    Globals::SetTerminalSettings(terminal);
    OrderTreeView::ResetForTests();
    // Set hands back the tree that was installed before, which is kept so TearDown can put it back
    // for tests of other pages.
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    StateManager::SetCurrentPOSState(POS_STATE::FLOORPLAN);
    // The label filter is a global setting that could carry over from another test. It is cleared
    // before the view model is reset, the same order Dress uses when it wants labels.
    Globals::SetFilterInt(FloorPlanViewModel::FilterKey, 0);
    FloorPlanViewModel::ResetForTests();
    page = std::make_unique<FloorPlan>();
    vm = page->viewModel();
    // No QML is loaded here to report a size, so the area is given by hand. It comes before
    // NavigatedTo because table positions are scaled to the canvas fitted into this area.
    vm->SetDisplayAreaSize(1100, 700);
    page->NavigatedTo(QVariant());
  }
  // The page goes first, while the servers and static managers it may still use are alive. The
  // floor source is cleared before the cloud stops because it reads from cloud_, and the addresses
  // and terminal settings go last, once nothing here needs them.
  void TearDown() override {
    page.reset();
    FloorPlanViewModel::ResetForTests();
    PageRegistry::SetLeaveHandler(nullptr);
    OrderManager::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    Server().SetSavedFloorSource(nullptr);
    DemoBranchFixture::TearDown();
    companion_.Stop();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
  }

  // A dine-in order at a table with one line, held by nobody.
  std::string Seat(const std::string& table, int guests = 2, const std::string& server = "Alex") {
    // Creating an order under a terminal's name also locks it for that terminal, so the Unlock
    // below is what leaves it held by nobody. Each call starts a new party: seating the same table
    // twice gives two parties, not one party with two orders.
    const std::string id = Server().CreateTableOrder(PosID, table, guests, server);
    Server().AddLine(id, Plain);
    Server().Unlock(PosID);
    return id;
  }
  // T1 seated (3 guests, Sam, a QR order waiting), T2 sent, T3 check, T4 paid, T5 two parties.
  void SeatEveryState() {
    Seat("T1", 3, "Sam");
    const std::string sent = Seat("T2");
    const std::string checked = Seat("T3");
    const std::string paid = Seat("T4");
    Seat("T5");
    Seat("T5");
    Server().SetQROrder("T1", true);
    // The three orders share the first steps: lock, which makes the order current, then send. T2
    // stops there, T3 goes on to ask for the check, and T4 is paid in full by giving its whole
    // balance in cash.
    for (const auto& id : {sent, checked, paid}) {
      ASSERT_TRUE(CO::LockOrder(id));
      ASSERT_TRUE(CO::SendOrderDetails());
      if (id == checked) {
        ASSERT_TRUE(CO::MarkCheckRequested());
      }
      if (id == paid) {
        ASSERT_TRUE(CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount));
      }
    }
    // The last order worked on would otherwise stay current and be taken for one the test itself
    // had opened.
    OrderManager::SetCurrentOrder(nullptr);
  }
  // The table is looked up after the reload, because a reload may replace the table objects and an
  // older pointer would no longer belong to the floor shown. An unknown name returns null and
  // leaves no table active. In edit mode the reload keeps unsaved moves, which the save test
  // relies on.
  std::shared_ptr<FloorTable> Activate(const std::string& table) {
    vm->ReloadFloor();
    auto t = std::shared_ptr<FloorTable>();
    for (const auto& x : vm->Tables())
      if (x->Name == table) t = x;
    vm->SetActiveTable(t);
    return t;
  }
  // Gives the first party's ID, or an empty string when the table has no party. At a table with
  // several parties the others have to be reached through GetTableParties, as the cleanup loops
  // do.
  std::string PartyOf(const std::string& table) {
    const auto parties = CO::GetTableParties(table);
    return parties.empty() ? std::string() : parties.front()->ID.value_or("");
  }
  static std::vector<std::string> Dialogs(const ScriptedPresenter& p) {
    std::vector<std::string> names;
    for (const auto& r : p.Requests) names.push_back(r.Dialog);
    return names;
  }
  // Reads the floor from the order server and not from the view model, so it shows what the server
  // worked out from the parties. The "?" for a table that is not on the floor differs from the
  // empty text of a table without a status.
  std::string Status(const std::string& table) {
    const auto floor = CO::GetFloorPlan(vm->CurrentFloorID());
    for (const auto& t : floor->TableList)
      if (t->Name == table) return t->TableStatus.value_or("");
    return "?";
  }
  // Runs the event loop until the task ends, so timers, network replies and queued calls are
  // handled meanwhile. The task is moved in because it has a single owner.
  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

  std::unique_ptr<FloorPlan> page;
  // Borrowed from page and taken once in SetUp. A test that drops or rebuilds the page must ask
  // the new page for its view model instead.
  FloorPlanViewModel* vm = nullptr;
  standins::CompanionServiceServer companion_;
  standins::CloudServer cloud_;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
};

// ---- The order server's table states ----------------------------------------------------------

TEST_F(FloorPlanPageTest, TablesTakeTheirStateFromTheirParties) {
  SeatEveryState();
  ASSERT_TRUE(vm->ReloadFloor());
  struct Case {
    const char* table;
    const char* status;
  };
  // T5 is "share" because it has two parties, whatever state their orders are in. T6 was not
  // seated, so it proves that a table without a party stays "available".
  const Case cases[] = {{"T1", "seated"}, {"T2", "sent"}, {"T3", "check"}, {"T4", "paid"}, {"T5", "share"}, {"T6", "available"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(Status(c.table), c.status);
  }
  const auto t1 = Activate("T1");
  ASSERT_TRUE(t1);
  EXPECT_EQ(t1->Guests, 3);
  EXPECT_EQ(t1->Server, "Sam");
  EXPECT_TRUE(t1->ShowActionRequired());
  // A default Decimal is zero, so this says that the price of the one line seated at T1 has
  // reached the table's total.
  EXPECT_TRUE(t1->OrderTotal > Decimal());
  // The party lists the paid order as paid and the checked one as check.
  const auto party = CO::GetParty(PartyOf("T3"));
  // Stops the test here if the count is wrong, since the next lines read the first order by index.
  ASSERT_EQ(party->Orders.size(), 1u);
  EXPECT_EQ(party->Orders[0]->OrderStatus, "check");
  EXPECT_EQ(CO::GetParty(PartyOf("T4"))->Orders[0]->OrderStatus, "paid");
}

// ---- A tap on a table -----------------------------------------------------------------------

TEST_F(FloorPlanPageTest, AFreeTableAsksThePasscodeUnlessSkippedThenTheGuests) {
  struct Case {
    const char* name;
    bool skipPin;
    std::optional<std::string> guests;  // none: the count is cancelled
    int created;                        // guests of the new order; 0: none made
  };
  // The counts are traced from the typed text to the order: "4" gives 4 guests, "150" is cut to
  // the upper limit of 99, and a closed dialog gives no order at all, marked by 0.
  const Case cases[] = {
      {"passcode, four guests", false, "4", 4},
      {"no passcode, 150 guests become 99", true, "150", 99},
      {"cancelled count", false, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting sits in the branch data shared by the cases, so each case writes it, also when
    // the value is false.
    BranchData::Current()->DisplaySettings()->SkipTablePin = c.skipPin;
    // A case that made an order ends in the ORDER state with that order current; both are put back
    // so the next one starts from the floor plan.
    StateManager::SetCurrentPOSState(POS_STATE::FLOORPLAN);
    OrderManager::ResetForTests();
    Activate("T7");
    ScopedPresenter presenter;
    // Answers are used up in the order they are queued, so the passcode has to come before the
    // guest count, and must not be queued at all when no passcode is asked.
    if (!c.skipPin) presenter->Then(ScriptedPresenter::Passcode("1234"));
    presenter->Then(c.guests ? Primary(*c.guests) : ScriptedPresenter::Closed());
    Run(page->ShowTableDetails());
    std::vector<std::string> expected;
    if (!c.skipPin) expected.push_back(DM::Names::PasscodeDialog);
    expected.push_back(DM::Names::MultipurposeInputDialog);
    // Comparing the whole list also proves that nothing else was asked, and that the passcode came
    // before the count.
    EXPECT_EQ(Dialogs(*presenter), expected);
    const auto order = OrderManager::CurrentOrder();
    // A cancelled count must leave nothing behind in three places: no current order here, no party
    // on the server, and no change of page. There is no party to clear, so the case ends early.
    if (!c.created) {
      EXPECT_FALSE(order);
      EXPECT_TRUE(CO::GetTableParties("T7").empty());
      EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::FLOORPLAN);
      continue;
    }
    ASSERT_TRUE(order);
    EXPECT_EQ(order->NumOfGuest(), c.created);
    EXPECT_EQ(order->TableName, "T7");
    EXPECT_EQ(order->ServerName, "Alex");
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
    // Clear the table for the next case.
    ASSERT_TRUE(CO::ClearParty(PartyOf("T7")));
    OrderManager::SetCurrentOrder(nullptr);
  }
}

// Another terminal changes the floor (a LAN floor message, a resize) while the passcode or
// the share-table permission is asked: the floor is reloaded under the prompt. The table stays
// the one being seated while the floor still has it; a table gone meanwhile is said so.
TEST_F(FloorPlanPageTest, AReloadDuringTheTablePromptKeepsTheTableOrSaysItIsGone) {
  struct Case {
    const char* name;
    bool share;       // the share-table permission (a second party), else a free table's passcode
    bool tableGoes;   // the reload brings a floor without the table
  };
  const Case cases[] = {
      {"passcode, the table still there", false, false},
      // The signed-in manager may share: the reload comes under the guest count.
      {"share table, the table still there", true, false},
      {"passcode, the table gone", false, true},
  };
  // The demo branch's floors with T7 taken out of each one, served later as the floor that another
  // terminal has saved.
  nlohmann::json without = nlohmann::json::parse(standins::BranchCatalog::DemoBranchText())["FloorSections"];
  for (auto& floor : without) {
    auto& tables = floor["TableList"];
    // Erasing gives back the iterator of the next element, so the step is either that or t + 1.
    // Moving on from an erased iterator would be invalid.
    for (auto t = tables.begin(); t != tables.end();) t = (*t)["Name"] == "T7" ? tables.erase(t) : t + 1;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BranchData::Current()->DisplaySettings()->SkipTablePin = false;
    StateManager::SetCurrentPOSState(POS_STATE::FLOORPLAN);
    OrderManager::ResetForTests();
    if (c.share) Seat("T7");
    // One party when the table is shared and none when it is free, so the count expected at the
    // end is 2 or 1.
    const auto before = CO::GetTableParties("T7").size();
    Activate("T7");
    std::vector<std::string> infos;
    // The handler writes into this case's infos by reference, so it is unsubscribed below before
    // the list goes out of scope.
    const auto sub = StateManager::ToastEvent.Subscribe([&](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Info) infos.push_back(text.value_or(""));
    });
    ScopedPresenter presenter;
    // The answer is a function, so its body runs while the prompt is waiting. That places the
    // reload between the question and the reply, the moment at which the page still has to know
    // which table it is seating.
    presenter->Then([&](const DialogRequest& request) {
      if (c.tableGoes) {
        // The new source alone is not enough: the order server is told to drop its floor data as
        // well, so that the reload below brings the floor without T7.
        Server().SetSavedFloorSource([&] { return without.dump(); });
        EXPECT_TRUE(CO::InvalidateFloor());
      }
      EXPECT_TRUE(vm->ReloadFloor());  // what the LAN message does
      // In the share case the first prompt is already the guest count, so the reply is 3; in the
      // other cases it is the passcode, and the count is queued separately after this.
      return request.Dialog == DM::Names::PasscodeDialog ? ScriptedPresenter::Passcode("1234") : Primary("3");
    });
    if (!c.share) presenter->Then(Primary("3"));
    Run(c.share ? page->ShareTable() : page->ShowTableDetails());
    StateManager::ToastEvent.Unsubscribe(sub);
    if (c.tableGoes) {
      // The queued guest count stays unused: once the table is gone the page stops after the
      // passcode and reports it with one Info toast.
      EXPECT_EQ(Dialogs(*presenter), std::vector<std::string>{DM::Names::PasscodeDialog});
      EXPECT_EQ(infos, std::vector<std::string>{Globals::GetTranslatedString("TableGone")});
      EXPECT_FALSE(OrderManager::CurrentOrder());
      EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::FLOORPLAN);
      // Brings back the cloud's floors while `without` still exists, since the other source reads
      // it by reference.
      Server().SetSavedFloorSource([this] { return cloud_.Collection("floorSections"); });
      EXPECT_TRUE(CO::InvalidateFloor());
      continue;
    }
    std::vector<std::string> asked;
    if (!c.share) asked.push_back(DM::Names::PasscodeDialog);
    asked.push_back(DM::Names::MultipurposeInputDialog);
    EXPECT_EQ(Dialogs(*presenter), asked);
    EXPECT_TRUE(infos.empty());
    const auto order = OrderManager::CurrentOrder();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->TableName, "T7");
    EXPECT_EQ(order->NumOfGuest(), 3);
    EXPECT_EQ(CO::GetTableParties("T7").size(), before + 1);
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
    OrderManager::SetCurrentOrder(nullptr);
    // The shared table has two parties by now, so clearing the first one alone would leave the
    // table occupied.
    for (const auto& party : CO::GetTableParties("T7")) CO::ClearParty(party->ID);
  }
}

TEST_F(FloorPlanPageTest, AFailedNewOrderStaysOnTheFloorPlan) {
  // Done while the server still answers, because the table comes from a floor reload.
  Activate("T7");
  Server().Stop();  // no answer: no order
  ScopedPresenter presenter;
  // The guest count is asked before the server is needed, so it has to be answered for the failure
  // to come from making the order.
  presenter->Then(Primary("2"));
  EXPECT_FALSE(QCoro::waitFor(page->StartNewOrderAsync()));
  EXPECT_FALSE(OrderManager::CurrentOrder());
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::FLOORPLAN);
}

TEST_F(FloorPlanPageTest, ATableWithOnePartyAndOneOrderOpensItsPreviewWithPartyFunctions) {
  // Without the passcode, the preview is the one dialog expected and the list below can be
  // compared exactly.
  BranchData::Current()->DisplaySettings()->SkipTablePin = true;
  const std::string id = Seat("T1");
  Activate("T1");
  ScopedPresenter presenter;
  presenter->Then([&](const DialogRequest& r) {
    // The order is locked by this terminal and current while the preview is open.
    EXPECT_EQ(Server().LockedOrder(PosID), id);
    EXPECT_EQ(r.Arg("SupportPartyFunctions"), "true");
    return ScriptedPresenter::Closed();
  });
  Server().ClearRequests();
  Run(page->ShowTableDetails());
  EXPECT_EQ(Dialogs(*presenter), std::vector<std::string>{FloorDialogNames::TableOrderPreviewDialog});
  // Closed with nothing chosen: released, and the floor read again.
  EXPECT_FALSE(Server().LockedOrder(PosID));
  EXPECT_FALSE(OrderManager::CurrentOrder());
  // The floor read is the last call of all, so giving up the lock came before it and the floor
  // shown already counts the order as free.
  EXPECT_EQ(Calls().back(), "GET /api/Floor/" + vm->CurrentFloorID().value_or(""));
}

TEST_F(FloorPlanPageTest, TwoPartiesOpenTheTableDialogAndAPartyOpensItsOrderOrItsDialog) {
  BranchData::Current()->DisplaySettings()->SkipTablePin = true;
  const std::string first = Seat("T2");
  const std::string second = Seat("T2");
  const auto parties = CO::GetTableParties("T2");
  ASSERT_EQ(parties.size(), 2u);
  struct Case {
    const char* name;
    DialogAnswer tableAnswer;
    std::vector<std::string> dialogs;
  };
  // The table dialog's answer has the party ID as data and, when the party has a single order,
  // that order's ID in Items. Both parties here hold one order; what leads the page to the party
  // dialog in the second case is that its answer leaves Items empty.
  DialogAnswer oneOrder = Primary(parties[0]->ID);
  oneOrder.Items = {parties[0]->Orders[0]->OrderID.value_or("")};
  const Case cases[] = {
      {"a party with one order: its preview", oneOrder,
       {FloorDialogNames::TableDialog, FloorDialogNames::TableOrderPreviewDialog}},
      {"a party with several orders: the party dialog", Primary(parties[1]->ID),
       {FloorDialogNames::TableDialog, FloorDialogNames::TablePartyDialog}},
      {"closed", ScriptedPresenter::Closed(), {FloorDialogNames::TableDialog}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Activate("T2");
    ScopedPresenter presenter;
    // Only the table dialog's answer is scripted. The dialog that follows gets none, and the order
    // must still be unlocked at the end.
    presenter->Then(c.tableAnswer);
    Run(page->ShowTableDetails());
    EXPECT_EQ(Dialogs(*presenter), c.dialogs);
    EXPECT_EQ(presenter->Requests[0].Arg("TableName"), "T2");
    EXPECT_FALSE(Server().LockedOrder(PosID));
  }
  (void)first;
  (void)second;
}

// ---- The preview's results ----------------------------------------------------------------------

TEST_F(FloorPlanPageTest, PreviewResultsOpenPayOrReleaseTheOrder) {
  struct Case {
    const char* name;
    const char* server;     // the order's server
    int signedIn;           // staff id
    DialogAnswer answer;
    std::vector<DialogAnswer> prompts;  // answers after the preview
    POS_STATE state;
    bool kept;  // still locked by this terminal
  };
  // Two things decide the outcome: whose order it is and what the signed-in member may do. Alex
  // may open Sam's order without a prompt, whereas Sam opening Alex's order is asked for a
  // passcode, and closing that prompt keeps the floor plan and releases the lock. The lock stays
  // only where the page goes on to order, payment or split, which need the order held.
  const Case cases[] = {
      {"open one's own", "Alex", ManagerID, Primary(), {}, POS_STATE::ORDER, true},
      {"open another's with full access", "Sam", ManagerID, Primary(), {}, POS_STATE::ORDER, true},
      {"open another's, refused", "Alex", ServerID, Primary(), {ScriptedPresenter::Closed()}, POS_STATE::FLOORPLAN, false},
      {"pay", "Alex", ManagerID, Action(ActionType::Payment), {}, POS_STATE::PAYMENT, true},
      {"split", "Alex", ManagerID, Action(ActionType::Split), {}, POS_STATE::SPLIT, true},
      {"pay, refused", "Alex", 0, Action(ActionType::Payment), {ScriptedPresenter::Closed()}, POS_STATE::FLOORPLAN, false},
      {"unlock", "Alex", ManagerID, Action(ActionType::RemoveLocks), {}, POS_STATE::FLOORPLAN, false},
      {"tapped outside", "Alex", ManagerID, ScriptedPresenter::Closed(), {}, POS_STATE::FLOORPLAN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::SetCurrentPOSState(POS_STATE::FLOORPLAN);
    // 0: a member without any right.
    StateManager::SetStaff(c.signedIn ? BranchData::GetStaff(c.signedIn) : std::make_shared<Staff>(std::string("Ann")));
    const std::string id = Seat("T3", 2, c.server);
    ScopedPresenter presenter;
    presenter->Then(c.answer);
    // A refusal is scripted as a closed prompt after the preview's own answer; cases with the
    // right need no further answer.
    for (const auto& p : c.prompts) presenter->Then(p);
    Run(page->ShowOrderPreviewAsync(id, "T3", PartyOf("T3")));
    EXPECT_EQ(StateManager::CurrentPOSState(), c.state);
    EXPECT_EQ(Server().LockedOrder(PosID).has_value(), c.kept);
    // The lock is released on the server directly, since the reset of the order manager concerns
    // this side. After that the party can be cleared for the next case.
    Server().Unlock(PosID);
    OrderManager::ResetForTests();
    ASSERT_TRUE(CO::ClearParty(PartyOf("T3")));
  }
}

TEST_F(FloorPlanPageTest, AnOrderHeldByAnotherTerminalOrNotAtATableShowsNothing) {
  // This order stays locked by the other terminal. The Unlock two lines below is for this
  // terminal's name, so it frees the to-go order and leaves this one held.
  const std::string held = Server().CreateTableOrder(OtherPos, "T4", 2, "Alex");
  const std::string toGo = Server().CreateOrder(PosID, "to go");
  Server().Unlock(PosID);
  for (const auto& id : {held, toGo}) {
    SCOPED_TRACE(id);
    ScopedPresenter presenter;
    Server().ClearRequests();
    Run(page->ShowOrderPreviewAsync(id));
    EXPECT_TRUE(presenter->Requests.empty());
    EXPECT_FALSE(Server().LockedOrder(PosID));
    // Trying to preview must not take the order away from the terminal that holds it, nor end that
    // terminal's lock.
    EXPECT_EQ(Server().LockedOrder(OtherPos), held);
    EXPECT_EQ(Calls().back(), "GET /api/Floor/" + vm->CurrentFloorID().value_or(""));
  }
  // Nor while another dialog is open.
  const std::string mine = Seat("T5");
  // Takes the single dialog slot and keeps it until the test ends, so the preview finds it
  // occupied, even though this order is free and at a table.
  auto guard = DM::TryOpen();
  ScopedPresenter presenter;
  Run(page->ShowOrderPreviewAsync(mine));
  EXPECT_TRUE(presenter->Requests.empty());
}

// ---- Order actions --------------------------------------------------------------------------

TEST_F(FloorPlanPageTest, VoidGoesCardsFirstThenTheServerThenRefundsAndTheDrawer) {
  struct Case {
    const char* name;
    bool cardVoids;      // the card terminal voids the card payment
    bool voidable;       // the server accepts the void
    bool cloudAccepts;
    bool voided;
    int refunds;         // refunds posted to the cloud
    int drawer;
    std::size_t errorToasts;
    int paymentEvents;   // "Payment" telemetry
  };
  // The order of steps shows in the numbers. A refused card stops everything, with no void call,
  // refund or drawer. A server refusal comes after the card was voided and gives one error toast,
  // but still no refund or drawer. A refusal by the cloud comes last: the order is void and the
  // drawer has opened, so it leads to a toast and one "Payment" event.
  const Case cases[] = {
      {"voided and refunded", true, true, true, true, 1, 1, 0, 0},
      {"a card that cannot be voided stops it", false, true, true, false, 0, 0, 0, 0},
      {"the cloud refuses the refund", true, true, false, true, 1, 1, 1, 1},
      {"the server refuses the void", true, false, true, false, 0, 0, 1, 0},
  };
  auto peers = std::make_shared<CardPeers>();
  const auto previous = OrderManager::SetPeers(peers);
  auto telemetry = std::make_shared<RecordingTelemetrySink>();
  TelemetryService::SetSink(telemetry);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peers->accepts = c.cardVoids;
    telemetry->Clear();
    cloud_.SetCollection("houseAccountHistory", "[]");
    // Cleared before the payments, not after them, so the count compared below also shows that
    // paying by house account here sends nothing to the cloud.
    cloud_.ClearRequests();
    // The refused request is still recorded by the cloud, which is why this case expects one
    // refund posted, the same as the accepted one.
    if (!c.cloudAccepts) cloud_.ScriptEnvelope("POST", "/api/v1/house-account*", 7, "Refused.", 1);
    const std::string id = Seat("T6");
    ASSERT_TRUE(CO::LockOrder(id));
    // The two payments reach different parts of the void: cash is the reason for the drawer and
    // the house account payment for the refund sent to the cloud.
    ASSERT_TRUE(CO::PayCash(Decimal::Parse("1.00")));
    ASSERT_TRUE(CO::PayHouseAccount(std::string("cust-ann"), Decimal::Parse("2.00")));
    // Voided meanwhile at another terminal: the server refuses a second void.
    if (!c.voidable) ASSERT_TRUE(CO::VoidOrder(id, std::string("Mistake"), std::string("Alex"), std::string("Alex"), false));
    ASSERT_TRUE(CO::LockOrder(id));  // as the preview holds it
    // Taken after the cash payment, so an opening caused by that payment is not counted as the
    // void's.
    const int drawerBefore = companion_.DrawerOpenings();
    Toasts.clear();
    Server().ClearRequests();
    ScopedPresenter presenter;
    presenter->Then(Primary())                                   // "VoidDeleteAll": yes
        .Then(Chosen({*BranchData::GetVoidReasons().front()}));  // the reason
    Run(page->VoidOrder());
    // The call is made whenever the card was voided, including the case in which the server then
    // refuses it.
    EXPECT_EQ(Count("POST /api/Order/void"), c.cardVoids ? 1 : 0);
    // In the refused case the order is void too, from the earlier void by the other terminal, so
    // the text is expected there although this void failed.
    EXPECT_EQ(Server().OrderText(id)->find("\"OrderStatus\":\"void\"") != std::string::npos, c.voided || !c.voidable);
    // The opening reaches the companion on its own time, so it is waited for when expected. The
    // short spin afterwards gives an unexpected or second opening time to show up before the count
    // is compared.
    if (c.drawer) EXPECT_TRUE(test::SpinUntil([&] { return companion_.DrawerOpenings() > drawerBefore; }));
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_EQ(companion_.DrawerOpenings() - drawerBefore, c.drawer);
    EXPECT_EQ(Toasts.size(), c.errorToasts);
    const auto posted = cloud_.Requests();
    // Must stop on a wrong count, because the refund is then read as the first request.
    ASSERT_EQ(int(posted.size()), c.refunds);
    if (c.refunds) {
      EXPECT_EQ(posted[0].Path, "/api/v1/house-account/pos/transactions");
      const auto body = nlohmann::json::parse(posted[0].Body);
      EXPECT_EQ(body[0].value("CustomerId", ""), "cust-ann");
      EXPECT_EQ(body[0].value("OrderId", ""), id);
      EXPECT_EQ(body[0].value("Activity", 0), HouseAccountTransactionDTO::ACTIVITY_REFUND);
    }
    const auto events = telemetry->Events();
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.Name == "Payment"; }), c.paymentEvents);
    Server().Unlock(PosID);
    OrderManager::ResetForTests();
    // The reset clears the order manager's state between cases, so the card peers are put in place
    // again for the next one.
    OrderManager::SetPeers(peers);
    CO::ClearParty(PartyOf("T6"));
  }
  OrderManager::SetPeers(previous);
  TelemetryService::SetSink(nullptr);
}

TEST_F(FloorPlanPageTest, OrderActionsFromThePreview) {
  // The discount dialog returns an object in Value rather than text, with the flag telling a
  // percentage from an amount.
  auto discount = [](const char* name, bool percent, const char* value) {
    DialogAnswer a = Primary();
    a.Value = std::make_shared<DiscountDTO>(std::string(name), percent, Decimal::Parse(value));
    return a;
  };
  struct Case {
    const char* name;
    ActionType action;
    std::vector<DialogAnswer> prompts;
    std::vector<std::string> dialogs;  // after the preview
    const char* call;                  // the order-server change made, or none
    std::function<void(const std::string& orderText)> check;
  };
  // The choices are scripted as the dialog shows them: the order type is picked by its translated
  // text, while the server's order must then hold the plain "to go". The tip case has no change to
  // look for, because the tip dialog gets no answer.
  const Case cases[] = {
      {"discount, then the preview again", ActionType::DiscountAll, {discount("", true, "10")},
       {DM::Names::SurchargeDiscountSetting, FloorDialogNames::TableOrderPreviewDialog}, "POST /api/Order/discount",
       [](const std::string& o) { EXPECT_NE(o.find("Order Discount"), std::string::npos); }},
      {"change server", ActionType::ChangeServer, {Chosen({"Jordan"})}, {DM::Names::SelectionDialog}, "POST /api/Order/staff",
       [](const std::string& o) { EXPECT_NE(o.find("\"ServerName\":\"Jordan\""), std::string::npos); }},
      {"to go", ActionType::ChangeOrderType, {Chosen({Globals::GetTranslatedString("ToGoText/Text")})},
       {DM::Names::SelectionDialog}, "POST /v2/Order/order-type",
       [](const std::string& o) { EXPECT_NE(o.find("\"OrderType\":\"to go\""), std::string::npos); }},
      {"tip: the tip dialog", ActionType::TipAdjust, {}, {DM::Names::TipsDialog}, nullptr, nullptr},
      {"share the table: a second order", ActionType::ShareTable, {Primary("2")}, {DM::Names::MultipurposeInputDialog},
       "POST /api/Order", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::SetCurrentPOSState(POS_STATE::FLOORPLAN);
    const std::string id = Seat("T6");
    Activate("T6");
    ScopedPresenter presenter;
    presenter->Then(Action(c.action));
    for (const auto& p : c.prompts) presenter->Then(p);
    // Cleared after seating and reloading, so the calls counted belong to the action and not to
    // the arrangement. It matters most for "POST /api/Order", which is expected exactly once.
    Server().ClearRequests();
    Run(page->ShowOrderPreviewAsync(id, "T6", PartyOf("T6")));
    auto dialogs = Dialogs(*presenter);
    // The first dialog is the preview every case starts from. With it removed, a preview left in
    // the list is one shown again, as after the discount.
    dialogs.erase(dialogs.begin());
    EXPECT_EQ(dialogs, c.dialogs);
    if (c.call) EXPECT_EQ(Count(c.call), 1);
    if (c.check) c.check(*Server().OrderText(id));
    if (c.action == ActionType::ShareTable) {
      // The new order is current and shown; the previewed one was left.
      EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
      ASSERT_TRUE(OrderManager::CurrentOrder());
      EXPECT_NE(OrderManager::CurrentOrder()->ID, id);
      EXPECT_EQ(CO::GetTableParties("T6").size(), 2u);
    } else {
      // Sharing the table keeps the new order locked since it is being edited; the other actions
      // end on the floor plan and must hold nothing.
      EXPECT_FALSE(Server().LockedOrder(PosID));
    }
    Server().Unlock(PosID);
    OrderManager::ResetForTests();
    for (const auto& p : CO::GetTableParties("T6")) CO::ClearParty(p->ID);
  }
}

TEST_F(FloorPlanPageTest, CombineOrdersAsksFullAccessForAnotherServersOrderThenShowsThePreviewAgain) {
  struct Case {
    const char* name;
    const char* otherServer;
    int signedIn;
    bool otherPaidPart;  // the server refuses to combine an order holding payments
    bool combined;
  };
  // Being Alex's, T8's order needs no extra right, and a manager also passes for Sam's order
  // without a prompt. In the third case the 1.00 in cash on the other order is what makes the
  // server refuse.
  const Case cases[] = {
      {"own orders", "Alex", ManagerID, false, true},
      {"another server's order, full access", "Sam", ManagerID, false, true},
      {"refused combine: the party stays at its table", "Alex", ManagerID, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string mine = Seat("T8");
    const std::string other = Seat("B1", 2, c.otherServer);
    if (c.otherPaidPart) {
      ASSERT_TRUE(CO::LockOrder(other));
      ASSERT_TRUE(CO::PayCash(Decimal::Parse("1.00")));
      OrderManager::SetCurrentOrder(nullptr);
    }
    Server().ClearRequests();
    const std::string party = PartyOf("T8");
    // The picker gives back rows, not IDs. The row names the order, its table and its server, and
    // the server's name is what decides whether full access is asked.
    auto row = std::make_shared<SimplePartyOrder>();
    row->OrderID = other;
    row->TableName = std::string("B1");
    row->ServerName = std::string(c.otherServer);
    DialogAnswer picked = Primary();
    picked.Value = std::vector<std::shared_ptr<SimplePartyOrder>>{row};
    ScopedPresenter presenter;
    presenter->Then(Action(ActionType::Combine)).Then(picked);
    Run(page->ShowOrderPreviewAsync(mine, "T8", party));
    // The preview shows again for the same order, which holds the other's lines.
    const auto dialogs = Dialogs(*presenter);
    // The preview, the picker and the preview again. There is no passcode in between even for
    // Sam's order, since the manager has full access.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[1], DM::Names::OrderSelectionDialog);
    EXPECT_EQ(dialogs[2], FloorDialogNames::TableOrderPreviewDialog);
    const auto merged = CO::GetParty(party);
    EXPECT_EQ(std::count(merged->Tables.begin(), merged->Tables.end(), "B1"), c.combined ? 1 : 0);
    EXPECT_EQ(Server().OrderText(other)->find("\"combined\"") != std::string::npos, c.combined);
    EXPECT_EQ(Count("POST /v2/Order/combine"), 1);
    // The other table is added to the party only after the orders were combined. If it were copied
    // regardless, a refused combine would leave B1 listed with a party that has none of its
    // orders.
    EXPECT_EQ(Count("POST /v2/party/table/copy"), c.combined ? 1 : 0);
    EXPECT_FALSE(Server().LockedOrder(PosID));
    CO::ClearParty(party);
    CO::ClearParty(PartyOf("B1"));
  }
}

TEST_F(FloorPlanPageTest, CombiningAnotherServersOrderWithoutFullAccessCombinesNothing) {
  // Signed in before the orders are made, and T8's order is given Sam as its server, so the
  // full-access question can only come from the other order.
  StateManager::SetStaff(BranchData::GetStaff(ServerID));
  const std::string mine = Seat("T8", 2, "Sam");
  const std::string other = Seat("B1", 2, "Alex");
  auto row = std::make_shared<SimplePartyOrder>();
  row->OrderID = other;
  row->ServerName = std::string("Alex");
  DialogAnswer picked = Primary();
  picked.Value = std::vector<std::shared_ptr<SimplePartyOrder>>{row};
  ScopedPresenter presenter;
  // Sam may combine: the picker, then the full-access prompt's passcode is not given.
  presenter->Then(Action(ActionType::Combine)).Then(picked).Then(ScriptedPresenter::Closed());
  Server().ClearRequests();
  Run(page->ShowOrderPreviewAsync(mine, "T8", PartyOf("T8")));
  // The refused passcode leads back to the preview and not to the floor, so the order stays open
  // to another action until the preview is closed.
  EXPECT_EQ(Dialogs(*presenter), (std::vector<std::string>{FloorDialogNames::TableOrderPreviewDialog, DM::Names::OrderSelectionDialog,
                                                            DM::Names::PasscodeDialog, FloorDialogNames::TableOrderPreviewDialog}));
  EXPECT_EQ(Count("POST /v2/Order/combine"), 0);
  EXPECT_EQ(Server().OrderText(other)->find("\"combined\""), std::string::npos);
  EXPECT_FALSE(Server().LockedOrder(PosID));
}

// The checks of a split dine-in order are named alike on the party's list and on the payment
// page: the adjusted number "{parent} - {place in the group}".
TEST_F(FloorPlanPageTest, ASplitChecksNameOnThePartyListIsItsAdjustedNumber) {
  const std::string id = Seat("T8");
  ASSERT_TRUE(CO::LockOrder(id));
  // Splits the current order into two checks that stay with the table. The group returned here
  // gives the names as the payment side has them.
  const auto group = CO::SplitEvenly(2);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->size(), 2u);
  std::vector<std::string> adjusted, listed;
  for (const auto& o : *group) adjusted.push_back(o->AdjustedOrderNumber().value_or(""));
  for (const auto& party : CO::GetTableParties("T8"))
    for (const auto& o : party->Orders) listed.push_back(o->OrderNum.value_or(""));
  // The two lists come from different calls, which need not give the checks in the same order, so
  // both are sorted before they are compared.
  std::sort(adjusted.begin(), adjusted.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, adjusted);
  // Equal lists alone would also pass if both sides showed the plain order number, so the
  // separator is looked for as well.
  EXPECT_NE(adjusted.front().find(" - "), std::string::npos);
  OrderManager::SetCurrentOrder(nullptr);
  for (const auto& party : CO::GetTableParties("T8")) CO::ClearParty(party->ID);
}

// ---- Party actions --------------------------------------------------------------------------

TEST_F(FloorPlanPageTest, ClearingAPartyAsksFirstOnlyWhileAnOrderIsUnpaid) {
  struct Case {
    const char* name;
    bool paid;
    std::vector<std::string> dialogs;
  };
  const Case cases[] = {
      {"paid: at once", true, {FloorDialogNames::TableOrderPreviewDialog}},
      {"unpaid: asked first", false, {FloorDialogNames::TableOrderPreviewDialog, DM::Names::MessageDialog}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = Seat("B2");
    // Paying the whole balance is what makes the party clear without a question. The lock taken
    // for it is released so the preview can take its own.
    if (c.paid) {
      ASSERT_TRUE(CO::LockOrder(id));
      ASSERT_TRUE(CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount));
      Server().Unlock(PosID);
    }
    ScopedPresenter presenter;
    presenter->Then([&](const DialogRequest&) {
      // The real preview turns clear into a confirmation while the order is open.
      return Action(c.paid ? ActionType::ClearParty : ActionType::ConfirmClearParty);
    });
    // In the paid case this answer stays unused, which the dialog list proves by holding the
    // preview alone.
    presenter->Then(Primary());  // "Yes"
    Run(page->ShowOrderPreviewAsync(id, "B2", PartyOf("B2")));
    EXPECT_EQ(Dialogs(*presenter), c.dialogs);
    EXPECT_TRUE(CO::GetTableParties("B2").empty());
    EXPECT_FALSE(Server().LockedOrder(PosID));
  }
}

TEST_F(FloorPlanPageTest, CombiningPartiesAndSwitchingTables) {
  Seat("R1");
  Seat("BAR1");
  const std::string main = PartyOf("R1");
  // Kept by ID from the start because the two blocks build on each other: the party combined in
  // the first is the one moved in the second.
  const std::string other = PartyOf("BAR1");
  {
    ScopedPresenter presenter;
    presenter->Then(Action(ActionType::CombineParty)).Then(Chosen({other}));
    Run(page->ShowPartyPreviewAsync("R1", main));
    EXPECT_EQ(Dialogs(*presenter), (std::vector<std::string>{FloorDialogNames::TablePartyDialog, DM::Names::PartySelectionDialog}));
    EXPECT_EQ(presenter->Requests[1].Arg("PartyID"), main);
    EXPECT_EQ(presenter->Requests[1].Arg("Header"), "Select Party");
    const auto merged = CO::GetParty(main);
    EXPECT_EQ(merged->Orders.size(), 2u);
    // The combined party keeps its own table first and takes on the other's, giving "R1, BAR1"
    // with both orders.
    EXPECT_EQ(merged->ReadableTableString(), "R1, BAR1");
  }
  {
    ScopedPresenter presenter;
    presenter->Then(Action(ActionType::SwitchTable)).Then(Chosen({"P7"}));
    Run(page->ShowPartyPreviewAsync("R1", main));
    ASSERT_EQ(presenter->Requests.size(), 2u);
    const auto& tables = presenter->Requests[1].List;
    EXPECT_TRUE(std::is_sorted(tables.begin(), tables.end()));
    // Moving replaces the whole set of tables: after "R1, BAR1" the party is at P7 alone.
    EXPECT_EQ(CO::GetParty(main)->ReadableTableString(), "P7");
  }
}

TEST_F(FloorPlanPageTest, CombiningChecksJoinsEachSplitGroupOfTheParty) {
  const std::string id = Seat("T7");
  ASSERT_TRUE(CO::LockOrder(id));
  // Three checks from one order form a single split group, so one combine request is enough to
  // join them.
  const auto checks = CO::SplitEvenly(3);
  ASSERT_TRUE(checks);
  ASSERT_EQ(checks->size(), 3u);
  OrderManager::SetCurrentOrder(nullptr);
  const std::string party = PartyOf("T7");
  // The checks sit with the party, which is the table's only one.
  ASSERT_EQ(CO::GetTableParties("T7").size(), 1u);
  ASSERT_EQ(CO::GetOrdersInParty(party).size(), 3u);
  ScopedPresenter presenter;
  presenter->Then(Action(ActionType::Combine));
  Server().ClearRequests();
  Run(page->ShowPartyPreviewAsync("T7", party));
  EXPECT_EQ(Count("POST /v2/Order/combine"), 1);
  int open = 0;
  // The comparison adds 1 for each order that is not "combined". Of the three checks two are
  // merged into the third, which leaves 1.
  for (const auto& o : CO::GetOrdersInParty(party)) open += o->OrderStatus != "combined";
  EXPECT_EQ(open, 1);
  EXPECT_FALSE(Server().LockedOrder(PosID));
}

TEST_F(FloorPlanPageTest, PrintingAPartysChecksSkipsPaidOrdersAndOrdersHeldElsewhere) {
  // The three orders stand for three outcomes: this one can be printed, the next is paid, and the
  // last is locked by the other terminal. They must end in one party because the print action
  // works party by party.
  const std::string open = Seat("BAR2");
  const std::string paid = Seat("BAR2");
  ASSERT_TRUE(CO::LockOrder(paid));
  ASSERT_TRUE(CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount));
  OrderManager::SetCurrentOrder(nullptr);
  const std::string held = Server().CreateTableOrder(OtherPos, "BAR2", 2, "Sam");
  // One party for the three orders.
  const auto parties = CO::GetTableParties("BAR2");
  ASSERT_EQ(parties.size(), 3u);
  std::vector<std::string> others;
  // Starts at 1 because the first party is the one the others are merged into.
  for (std::size_t i = 1; i < parties.size(); ++i) others.push_back(parties[i]->ID.value_or(""));
  ASSERT_TRUE(CO::CombineParties(parties[0]->ID, others));
  const std::string party = parties[0]->ID.value_or("");

  const auto printsBefore = companion_.PrintJobs().size();
  Run(page->PrintPartyCheck(party));
  // Collected by order ID, since the merged party need not list the orders in the order they were
  // seated.
  std::map<std::string, std::string> status;
  const auto after = CO::GetParty(party);
  for (const auto& o : after->Orders) status[o->OrderID.value_or("")] = o->OrderStatus.value_or("");
  // Printing the check asks for the order's lock, sends the lines not yet sent and marks the order
  // "check". The paid order keeps "paid", and the one held elsewhere remains "seated".
  EXPECT_EQ(status[open], "check");
  EXPECT_EQ(status[paid], "paid");
  EXPECT_EQ(status[held], "seated");
  EXPECT_NE(Server().OrderText(open)->find("\"SendStatus\":\"sent\""), std::string::npos);
  // The print reaches the companion after the page's task has ended, so it is waited for, up to
  // five seconds.
  EXPECT_TRUE(companion_.WaitForPrintJobs(printsBefore + 1, std::chrono::seconds(5)));
  EXPECT_FALSE(Server().LockedOrder(PosID));
  EXPECT_EQ(Server().LockedOrder(OtherPos), held);
}

// ---- LAN floor message ----------------------------------------------------------------------

TEST_F(FloorPlanPageTest, AFloorMessageFromAnotherThreadReloadsExceptWhileEditing) {
  auto floorReads = [&] { return Count("GET /api/Floor/" + vm->CurrentFloorID().value_or("")); };
  Server().ClearRequests();
  // The event is raised on another thread, as the LAN listener would do, and the thread has ended
  // before the wait begins. The reload then happens while this thread's event loop runs, which is
  // why the count is waited for.
  std::thread([] { UDPEventManager::UpdateFloorPlanEvent.Raise(nullptr); }).join();
  ASSERT_TRUE(test::SpinUntil([&] { return floorReads() == 1; }));

  vm->SetEdit(true);
  Server().ClearRequests();
  std::thread([] { UDPEventManager::UpdateFloorPlanEvent.Raise(nullptr); }).join();
  // That something does not happen can only be seen by letting time pass, so the loop runs for a
  // fixed time and the count must still be zero. A reload during editing could replace the layout
  // being worked on.
  test::Spin(std::chrono::milliseconds(100));
  EXPECT_EQ(floorReads(), 0);

  // Leaving the page ends edit mode and stops listening.
  PageRegistry::RunLeaveHandler(QStringLiteral("HomePage.qml"));
  EXPECT_FALSE(vm->IsEdit());
  EXPECT_EQ(UDPEventManager::UpdateFloorPlanEvent.SubscriberCount(), 0u);
}

TEST_F(FloorPlanPageTest, AnOrderNamedOnEntryOrByTheLoadEventOpensItsPreview) {
  const std::string id = Seat("T1");
  // The page from SetUp has already been entered without an order. A new one is needed so that the
  // order ID in the state is there when the page is entered.
  page.reset();
  StateManager::SetPOSState(POS_STATE::FLOORPLAN, {{"OrderID", id}});
  // Installed before the page exists, so that the preview opened on entry is answered here and not
  // missed.
  ScopedPresenter presenter;
  page = std::make_unique<FloorPlan>();
  page->NavigatedTo(QVariant());
  ASSERT_TRUE(test::SpinUntil([&] { return presenter->Requests.size() == 1; }));
  // The event carries the state it is meant for. For FLOORPLAN the preview opens a second time;
  // the same order sent for ORDER is not this page's concern, so the count stays at 2.
  StateManager::LoadOrderEvent.Raise(nullptr, DisplayOrderEventArgs{id, POS_STATE::FLOORPLAN});
  ASSERT_TRUE(test::SpinUntil([&] { return presenter->Requests.size() == 2; }));
  StateManager::LoadOrderEvent.Raise(nullptr, DisplayOrderEventArgs{id, POS_STATE::ORDER});
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(presenter->Requests.size(), 2u);
}

// ---- The editor -----------------------------------------------------------------------------

TEST_F(FloorPlanPageTest, EditModeDragsSnapBackOnOverlapAndCancelRestoresTheServersLayout) {
  {
    ScopedPresenter presenter;
    Run(page->ToggleEdit());  // Alex may edit: no prompt
    EXPECT_TRUE(presenter->Requests.empty());
  }
  ASSERT_TRUE(vm->IsEdit());
  const auto t1 = Activate("T1");
  ASSERT_TRUE(t1);
  // Called on the spot to find T2 in the floor that Activate has just loaded, so both tables
  // belong to the same layout.
  const auto t2 = [&] {
    for (const auto& t : vm->Tables())
      if (t->Name == "T2") return t;
    return std::shared_ptr<FloorTable>();
  }();
  // Copied as numbers because the drags change t1 itself, and the start is needed again after the
  // edit is cancelled.
  const double x0 = t1->X, y0 = t1->Y;
  // Onto T2: back to the start.
  page->DragStarted(t1->ID.value_or(""));
  // Drag moves are given as distances from the start, so the difference between the two tables
  // puts T1 exactly on T2's place.
  page->DragMoved(t2->X - t1->X, t2->Y - t1->Y);
  page->DragEnded();
  EXPECT_EQ(t1->X, x0);
  EXPECT_EQ(t1->Y, y0);
  // Down into free space: kept.
  page->DragStarted(t1->ID.value_or(""));
  page->DragMoved(0, 300);
  page->DragEnded();
  // The second drag starts from the restored place, so the distance of 300 is added to the
  // original Y and not to the refused position.
  EXPECT_EQ(t1->Y, y0 + 300);
  page->ResizeStarted(t1->ID.value_or(""));
  page->ResizeMoved(20, 20);
  EXPECT_GT(t1->SnapWidth, 0);

  // Cancelling drops the kept drag as well as the resize that was not ended: the table read
  // afterwards is back at its first place.
  page->EditCancel();
  EXPECT_FALSE(vm->IsEdit());
  const auto again = Activate("T1");
  EXPECT_EQ(again->X, x0);
  EXPECT_EQ(again->Y, y0);
}

TEST_F(FloorPlanPageTest, RenamingRefusesANameInUseOnAnyFloor) {
  vm->SetEdit(true);
  vm->ReloadFloor(std::nullopt, true);
  struct Case {
    const char* typed;
    const char* name;  // the table's name afterwards
    bool toast;
  };
  // P1 belongs to the Patio floor, so its refusal shows that names are compared beyond the floor
  // being edited. Refused names leave T7 as it is with one Info toast; "Window" is free and is
  // taken without one.
  const Case cases[] = {{"P1", "T7", true}, {"T8", "T7", true}, {"Window", "Window", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    auto t = std::shared_ptr<FloorTable>();
    // Found by ID because the name is what the test changes.
    for (const auto& x : vm->Tables())
      if (x->ID == "t0000000000000000000000000000007") t = x;
    ASSERT_TRUE(t);
    vm->SetActiveTable(t);
    int infos = 0;
    // Ends by itself with each case, so the counter it refers to is never written after its scope.
    ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&> sub(
        StateManager::ToastEvent, [&](const void*, NoticeType type, const std::optional<std::string>&) {
          if (type == NoticeType::Info) ++infos;
        });
    ScopedPresenter presenter;
    presenter->Then(Primary(std::string(c.typed)));
    Run(page->RenameTable());
    EXPECT_EQ(t->Name, c.name);
    EXPECT_EQ(infos, c.toast ? 1 : 0);
  }
}

TEST_F(FloorPlanPageTest, SavingPutsTheFloorInCanvasUnitsAndTheReloadShowsIt) {
  vm->SetCurrentFloorID(std::string(Patio));
  // Makes sure the Patio floor is really the one shown, since P1 is looked up on the current
  // floor.
  ASSERT_EQ(vm->CurrentFloorID(), Patio);
  Run(page->ToggleEdit());
  auto p1 = Activate("P1");
  ASSERT_TRUE(p1);
  vm->UpdateTableLocation(p1->X + 50, p1->Y);
  // Read back after the move instead of being computed as X + 50, because the table settles on a
  // snapped place that may differ from the distance asked for.
  const double movedTo = p1->SnapX;

  // Refused first: edit mode and the move stay.
  cloud_.ScriptEnvelope("PUT", "/api/v1/floor-section/*", 9, "No.", 1);
  Toasts.clear();
  Run(page->EditSave());
  // A refused save must not cost the user the work: edit mode goes on, the moved place survives a
  // reload, and one toast tells of the failure.
  EXPECT_TRUE(vm->IsEdit());
  EXPECT_EQ(Activate("P1")->SnapX, movedTo);
  EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{Globals::GetTranslatedString("FailedSaveFloor")});

  Server().ClearRequests();
  // The scripted refusal has been used up, so the same save now goes through.
  Run(page->EditSave());
  EXPECT_FALSE(vm->IsEdit());
  // Without this call the order server could go on serving the floor it already has, and the
  // reload would show P1 at its old place.
  EXPECT_EQ(Count("GET /v2/data/invalidate/floor"), 1);
  const auto saved = nlohmann::json::parse(cloud_.Collection("floorSections"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["ID"], Patio);
  // Table positions mean something only together with the width they were measured on. The canvas
  // width is stored with them, so that a terminal with another area can scale them to its own.
  EXPECT_EQ(saved[0]["Width"].get<double>(), vm->CanvasWidth());
  EXPECT_EQ(saved[0]["CompanyID"], cloud_.CompanyID());
  // The floor read back is the saved one, rescaled to this canvas: P1 where it was moved.
  const auto reloaded = Activate("P1");
  EXPECT_EQ(reloaded->SnapX, movedTo);
}

}  // namespace
}  // namespace velk

// ---- On screen ------------------------------------------------------------------------------

namespace velk {
namespace {

// Runs the real QML page or dialog layer over the same servers. The base page is dropped in SetUp,
// so these tests use the view model of the page they show and must not use vm or Activate.
class FloorPlanScreens : public FloorPlanPageTest {
 protected:
  void SetUp() override {
    FloorPlanPageTest::SetUp();
    page.reset();  // the shown page makes its own
    PageRegistry::SetLeaveHandler(nullptr);
  }
  void TearDown() override {
    // The shown items go before the dialog registry and the theme they are bound to are reset, and
    // before the base class stops the servers.
    shown_.reset();
    layer_.reset();
    DialogRegistry::ResetForTests();
    ThemeManager::ResetForTests();
    FloorPlanPageTest::TearDown();
  }
  // Tables in every state, with labels.
  void Dress() {
    SeatEveryState();
    // The filter is a set of bits, so the two labels are joined with OR. It has to be in place
    // before the view model is reset, and Dress has to run before Show, for the page to come up
    // with labels.
    Globals::SetFilterInt(FloorPlanViewModel::FilterKey, FloorPlanViewModel::SEQNUM_FLAG | FloorPlanViewModel::AMOUNT_FLAG);
    FloorPlanViewModel::ResetForTests();
  }
  FloorPlan* Show() {
    FloorPlan* shown = test::ShowPage<FloorPlan>(shown_, "FloorPlan.qml");
    // The table items appear some time after the page has loaded, so the first table is waited for
    // before a test looks up or taps one.
    if (shown) test::SpinUntil([&] { return shown_->Find("floorTable_t0000000000000000000000000000001") != nullptr; });
    return shown;
  }
  // The dialog layer with the floor plan's dialogs registered.
  DialogHost* Layer() {
    // The dialogs are registered before the layer is built, so that they are known when it creates
    // its host.
    RegisterFloorDialogs();
    layer_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
    return layer_->Root()->property("host").value<DialogHost*>();
  }
  // Shows a dialog through `task`, screenshots it, and closes it with nothing chosen.
  void Shot(DialogHost* host, const std::string& name, QCoro::Task<> task, const QString& screen) {
    // A QCoro task starts at once and runs until it first has to wait. By the time it is passed
    // in, it has already asked for its dialog, which can therefore be found here.
    VelkDialogBase* dialog = host->Find(name);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(test::SpinUntil([&] { return dialog->isOpen(); }));
    test::Spin(std::chrono::milliseconds(50));
    // The dialog is drawn at its size, inside the window.
    for (QQuickItem* card : layer_->FindAll("dialogCard"))
      if (card->isVisible()) {
        EXPECT_GT(card->width(), 0);
        EXPECT_GE(card->y(), 0);
      }
    layer_->Screenshot(screen);
    dialog->dismiss();
    // A dialog may still be open after being dismissed; it is then closed directly, because the
    // task waits for the dialog's result.
    if (dialog->isOpen()) QMetaObject::invokeMethod(dialog, "close");
    // The wait must come after the close, or it would not end. It also lets the page finish its
    // work after the dialog, such as releasing the order, before the next dialog is opened.
    QCoro::waitFor(std::move(task));
  }

  std::unique_ptr<test::ShownPage> shown_, layer_;
};

TEST_F(FloorPlanScreens, TheFloorShowsItsTablesAndATapReachesTheTable) {
  Dress();
  FloorPlan* shown = Show();
  ASSERT_TRUE(shown);
  QQuickItem* canvas = shown_->Find("floorCanvas");
  ASSERT_TRUE(canvas);
  EXPECT_GT(canvas->width(), 0);
  // The fitted canvas of this area, the tables on it at their snapped places.
  EXPECT_EQ(canvas->width(), shown->viewModel()->CanvasWidth());
  QQuickItem* t1 = shown_->Find("floorTable_t0000000000000000000000000000001");
  ASSERT_TRUE(t1);
  EXPECT_TRUE(shown_->Find("floorActionRequired_t0000000000000000000000000000001")->isVisible());
  shown_->Screenshot("floor-plan");

  // Installed before the tap, so the dialog that follows goes to the script and not to the screen.
  ScopedPresenter presenter;  // the passcode, then nothing
  shown_->Tap(t1);
  ASSERT_TRUE(test::SpinUntil([&] { return !presenter->Requests.empty(); }));
  EXPECT_EQ(presenter->Requests[0].Dialog, DM::Names::PasscodeDialog);
  EXPECT_EQ(shown->viewModel()->ActiveTable()->Name, "T1");
}

TEST_F(FloorPlanScreens, EditModeShowsTheMenuAtTheTappedTable) {
  FloorPlan* shown = Show();
  ASSERT_TRUE(shown);
  shown_->Tap(shown_->Find("floorEditButton"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown->viewModel()->IsEdit(); }));
  QQuickItem* t7 = nullptr;
  // Turning on edit mode may build the table items anew, so the table is looked up until it is
  // found rather than taken from before.
  ASSERT_TRUE(test::SpinUntil([&] { return (t7 = shown_->Find("floorTable_t0000000000000000000000000000007")) != nullptr; }));
  shown_->Tap(t7);
  QQuickItem* menu = shown_->Find("floorEditMenu");
  ASSERT_TRUE(test::SpinUntil([&] { return menu->isVisible(); }));
  EXPECT_TRUE(shown_->Find("floorEditRenameButton")->isVisible());
  EXPECT_TRUE(shown_->Find("floorResize_t0000000000000000000000000000007")->isVisible());
  // The menu opens beside the tapped table, not in a corner of the page: it touches the table's
  // rows and sits just right or left of it, wholly on the page.
  const QRectF table = t7->mapRectToScene(QRectF(0, 0, t7->width(), t7->height()));
  // Both rectangles are brought into scene coordinates, since the menu and the table have
  // different parents and their own x and y could not be compared.
  const QRectF at = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
  EXPECT_LT(at.top(), table.bottom());
  EXPECT_GT(at.bottom(), table.top());
  // The menu may be on either side, so the smaller of the two distances counts. With a table at
  // 100..180 and a menu at 188..300 these are 8 and 200, and the gap is 8.
  const double gap = std::min(std::abs(at.left() - table.right()), std::abs(table.left() - at.right()));
  EXPECT_LE(gap, 16.0) << "menu " << at.left() << ".." << at.right() << ", table " << table.left() << ".." << table.right();
  EXPECT_GE(at.left(), 0);
  EXPECT_LE(at.right(), shown_->Root()->width());
  EXPECT_LE(at.bottom(), shown_->Root()->height());
  shown_->Screenshot("floor-edit");
}

TEST_F(FloorPlanScreens, TheTablePartyAndOrderDialogs) {
  Dress();
  // Dress leaves B1 free, so it has this one party with one order, which the party and order
  // dialogs below are opened for.
  const std::string order = Seat("B1", 2, "Alex");
  const std::string party = PartyOf("B1");
  DialogHost* host = Layer();
  ASSERT_TRUE(host);
  // Used for its page tasks alone and not shown or navigated to; the dialogs appear in the layer
  // made above.
  FloorPlan floor;
  Shot(host, FloorDialogNames::TableDialog, floor.ShowTablePreviewAsync("T5"), "table-dialog");
  Shot(host, FloorDialogNames::TablePartyDialog, floor.ShowPartyPreviewAsync("B1", party), "party-dialog");
  Shot(host, FloorDialogNames::TableOrderPreviewDialog, floor.ShowOrderPreviewAsync(order, "B1", party),
       "table-order-preview");
  EXPECT_FALSE(Server().LockedOrder(PosID));

  // The ID is taken by value so that it is copied into the coroutine's frame. A reference could
  // point to a string that is gone when the coroutine resumes.
  auto picker = [](std::string id) -> QCoro::Task<> {
    const auto chosen = co_await DM::PromptPartySelectionDialog(id, 0, std::string("Select Party"),
                                                                std::string("combined with"), std::string("Done"));
    (void)chosen;
  };
  Shot(host, DM::Names::PartySelectionDialog, picker(party), "party-picker");

  // This preview takes no order ID but shows the current order, which locking provides.
  ASSERT_TRUE(CO::LockOrder(order));
  auto preview = []() -> QCoro::Task<> {
    const PermissionType chosen = co_await VelkOrderPreviewDialog::ShowOrderAsync(true);
    (void)chosen;
  };
  Shot(host, VelkOrderPreviewDialog::Name, preview(), "order-preview");
}

}  // namespace
}  // namespace velk

namespace velk {
namespace {

// The order preview of a delivery order with every charge: each figure on its own row with the
// amount the order server holds, the customer's address, the combined tables and the note.
TEST_F(FloorPlanScreens, TheOrderPreviewShowsEveryFigureOfAFullOrder) {
  const std::string order = Seat("B1", 2, "Alex");
  standins::OrderCharges charges;
  charges.Type = "delivery";
  charges.CustomerName = "Dana Reyes";
  charges.CustomerAddress = "12 Harbor Rd";
  charges.Note = "Ring at the side door";
  // The amounts are in cents: 450 must be shown as $4.50 and the deposit of 1500 as $15.00.
  charges.DeliveryFee = 450;
  charges.Tips = 500;
  charges.Gratuity = 400;
  charges.ServiceCharge = 300;
  charges.Deposit = 1500;
  charges.ExtraTaxes = {{"City Tax", 150, 0}};
  Server().SetCharges(order, charges);
  Server().AddPayment(order, "cash", 1000);
  DialogHost* host = Layer();
  ASSERT_TRUE(host);
  // Locked after the charges and the payment are set, so that the order loaded here already has
  // them.
  ASSERT_TRUE(CO::LockOrder(order));
  const auto held = OrderManager::CurrentOrder();
  ASSERT_TRUE(held);
  auto preview = []() -> QCoro::Task<> {
    const PermissionType chosen = co_await VelkOrderPreviewDialog::ShowOrderAsync(true);
    (void)chosen;
  };
  auto task = preview();
  VelkDialogBase* dialog = host->Find(VelkOrderPreviewDialog::Name);
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(test::SpinUntil([&] { return dialog->isOpen(); }));
  test::Spin(std::chrono::milliseconds(50));

  const auto money = [](const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); };
  // The amounts shown under each figure's name, in the order shown.
  const auto amounts = [&](const char* kind) {
    QStringList texts;
    // Rows that are not shown may still exist as items, so only the visible ones count. A figure
    // shown twice, or in the wrong order, makes the list differ.
    for (QQuickItem* item : layer_->FindAll(QStringLiteral("figureAmount_") + QString::fromLatin1(kind)))
      if (item->isVisible()) texts << item->property("text").toString();
    return texts;
  };
  // The order's own tax and the added City Tax; both are read by index below, so a different count
  // has to stop the test.
  ASSERT_EQ(held->TaxList.size(), 2u);
  // Fixed charges are compared with written amounts, while the figures depending on the menu price
  // come from the held order. The balance is the total less the $10.00 in cash, and the $15.00
  // deposit has its own row without being taken off there.
  const struct {
    const char* kind;
    QStringList shown;
  } rows[] = {
      {"subtotal", {money(held->SubtotalAmount())}},
      {"tax", {money(held->TaxList[0]->Amount), money(held->TaxList[1]->Amount)}},
      {"serviceCharge", {"$3.00"}},
      {"gratuity", {"$4.00"}},
      {"tips", {"$5.00"}},
      {"deliveryFee", {"$4.50"}},
      {"total", {money(held->TotalAmount())}},
      {"deposit", {"$15.00"}},
      {"payment", {"$10.00"}},
      {"balance", {money(held->TotalAmount() - Decimal::Parse("10.00"))}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.kind);
    EXPECT_EQ(amounts(r.kind), r.shown);
  }
  QString header;
  for (QQuickItem* item : layer_->FindAll("orderPreviewHeaderText"))
    if (item->isVisible()) header = item->property("text").toString();
  EXPECT_TRUE(header.contains("12 Harbor Rd")) << header.toStdString();
  EXPECT_TRUE(header.contains("Guests 2")) << header.toStdString();
  bool note = false;
  for (QQuickItem* item : layer_->FindAll("orderPreviewNoteText"))
    note = note || (item->isVisible() && item->property("text").toString() == "Ring at the side door");
  EXPECT_TRUE(note);
  layer_->Screenshot("order-preview-full");
  // The preview has to be closed before its task is waited for, because the task ends with the
  // dialog's result.
  dialog->dismiss();
  if (dialog->isOpen()) QMetaObject::invokeMethod(dialog, "close");
  QCoro::waitFor(std::move(task));
}

}  // namespace
}  // namespace velk
