// The floor plan's dialogs and the order preview, driven through their own buttons against the
// order-server and companion stand-ins: what each reports, the preview's send, check and print
// acting at once, the party picker's list and limit, and the order preview's buttons per status.
#include <gtest/gtest.h>

#include <QCoroTask>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/floor/FloorDialogs.h"
#include "views/order/OrderTreeView.h"
#include "views/order/VelkOrderPreviewDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
// The member whom SetUp signs in; the reprint test also uses this member as the one who holds the
// right.
constexpr int ManagerID = 1;
constexpr int Plain = 1002;

class FloorDialogsTest : public testing::OrderServerFixture {
 protected:
  std::string BranchText() const override { return standins::BranchCatalog::DemoBranchText(); }
  void SetUp() override {
    DialogManager::ResetForTests();
    // The texts are needed because tests compare notices with their translated strings; a resource
    // that is already set is left alone.
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    OrderServerFixture::SetUp();
    ASSERT_TRUE(companion_.Start());
    // The address is read from the companion after it has started, so these two steps keep this
    // order.
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    OrderTreeView::ResetForTests();
    // Set hands back the tree that was installed before, and TearDown puts it back so that later
    // tests do not meet this one.
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    // The member is looked up in the branch data, so this has to follow the load.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    // Infos takes just the Info notices, so an error does not disturb its exact comparisons. A
    // notice without text is kept as an empty string.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Info) Infos.push_back(text.value_or(""));
    });
    // The counter goes up when the overlay is raised and not when it is lowered, while OverlayUp
    // follows the latest event. One raise and one release therefore leave a count of 1 with
    // OverlayUp false.
    StateManager::POSIsBusyEvent.Subscribe([this](const void*, const BlockEventArgs& e) {
      if (e.IsBlock) ++OverlaysRaised;
      OverlayUp = e.IsBlock;
    });
  }
  void TearDown() override {
    OrderManager::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    BranchData::ResetForTests();
    OrderServerFixture::TearDown();
    companion_.Stop();
    PeripheralService::ResetForTests();
    DialogManager::ResetForTests();
  }
  // A dine-in order at the table with `lines` lines, locked by this terminal and current.
  std::string Locked(const std::string& table, int lines = 1) {
    // The lines are added before the lock, so the order that becomes current already has them.
    // With zero lines this gives the empty order that cannot be paid.
    const std::string id = Server().CreateTableOrder(PosID, table, 2, "Alex");
    for (int i = 0; i < lines; ++i) Server().AddLine(id, Plain);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(CO::LockOrder(id));
    return id;
  }
  // Like Locked, but the terminal's lock is released at the end, so the order stands at its table
  // and the test decides who takes it.
  std::string Seat(const std::string& table) {
    const std::string id = Server().CreateTableOrder(PosID, table, 2, "Alex");
    Server().AddLine(id, Plain);
    Server().Unlock(PosID);
    return id;
  }
  // Method and path must match exactly, as in "POST /api/Details/send/all". Each match adds 1,
  // counted over the server's whole request list.
  int Calls(const std::string& call) {
    int n = 0;
    for (const auto& r : Server().Requests()) n += (r.Method + " " + r.Path) == call;
    return n;
  }
  // Shows the dialog, presses its buttons, and gives the answer (a failure when it stays open).
  template <class Dialog, class Press>
  DialogAnswer Shown(Dialog& dialog, DialogRequest request, Press press) {
    // A QCoro task starts running at once and stops where it waits for the answer, so the dialog
    // is already open when press is called.
    auto task = dialog.Run(std::move(request));
    press(dialog);
    // The preview's send and check run under the busy overlay.
    if constexpr (requires { dialog.isBusy(); }) EXPECT_TRUE(test::SpinUntil([&] { return !dialog.isBusy(); }));
    // A dialog that is still open would never finish its task, so it is dismissed here and the
    // fact is kept in stayedOpen. The busy wait comes first because a send in progress may yet
    // close the dialog itself.
    if (dialog.isOpen()) {
      stayedOpen = true;
      dialog.dismiss();
    }
    return QCoro::waitFor(std::move(task));
  }

  std::vector<std::string> Infos;
  int OverlaysRaised = 0;
  bool OverlayUp = false;
  // Shown sets this and never clears it, so a test that reads it sets it to false before the
  // showing it is about.
  bool stayedOpen = false;
  standins::CompanionServiceServer companion_;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
};

// ---- The table dialog and the party dialog ------------------------------------------------------

TEST_F(FloorDialogsTest, ATappedPartyGivesItsOnlyOrderOrNone) {
  Seat("T1");
  Seat("T1");
  const auto parties = CO::GetTableParties("T1");
  // The size is asserted because parties[1] is used below. Seating twice at one table gives two
  // parties, not one party with two orders.
  ASSERT_EQ(parties.size(), 2u);
  // The second party gets another order: two orders, no single one to open.
  const std::string extra = Server().CreateTableOrder(PosID, "T2", 1, "Alex");
  Server().Unlock(PosID);
  // The T2 party is merged into the second T1 party. T1 then has one party with a single order and
  // one with two, which are the two cases the loop needs.
  ASSERT_TRUE(CO::CombineParties(parties[1]->ID, {CO::GetTableParties("T2").front()->ID.value_or("")}));

  VelkTableDialog dialog;
  for (const auto& p : CO::GetTableParties("T1")) {
    SCOPED_TRACE(p->ID.value_or(""));
    const bool one = p->Orders.size() == 1;
    const auto a = Shown(dialog, {FloorDialogNames::TableDialog, {{"TableName", "T1"}}},
                         [&](VelkTableDialog& d) { d.partyTapped(QString::fromStdString(p->ID.value_or(""))); });
    EXPECT_EQ(a.Result, DiagResult::Primary);
    EXPECT_EQ(a.Data, p->ID);
    // Items names an order only when there is no doubt which to open: the party with one order
    // gives that id, and the party with two gives an empty list. Data carries the party id in both
    // cases.
    EXPECT_EQ(a.Items, one ? std::vector<std::string>{p->Orders[0]->OrderID.value_or("")} : std::vector<std::string>{});
    EXPECT_EQ(dialog.parties()->count(), 2);
    EXPECT_EQ(dialog.tableName(), "T1");
  }
  // Adding a party is reported as Secondary, which sets it apart from a tapped party, Primary, and
  // from a dismissal, None.
  EXPECT_EQ(Shown(dialog, {FloorDialogNames::TableDialog, {{"TableName", "T1"}}}, [](auto& d) { d.addParty(); }).Result,
            DiagResult::Secondary);
  // A tap outside closes it with nothing chosen.
  EXPECT_EQ(Shown(dialog, {FloorDialogNames::TableDialog, {{"TableName", "T1"}}}, [](auto& d) { d.dismiss(); }).Result,
            DiagResult::None);
  (void)extra;
}

TEST_F(FloorDialogsTest, ThePartyDialogAsksToConfirmClearingWhileAnOrderIsOpen) {
  const std::string id = Seat("T3");
  const std::string party = CO::GetTableParties("T3").front()->ID.value_or("");
  VelkTablePartyDialog dialog;
  struct Case {
    const char* name;
    bool paid;
    ActionType cleared;
    bool combineChecks;
  };
  // The order of the cases matters: both use the same order at T3, and the second one pays it,
  // which cannot be undone for the first.
  const Case cases[] = {
      {"open order", false, ActionType::ConfirmClearParty, true},
      {"all paid", true, ActionType::ClearParty, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.paid) {
      // Paying works on the current order, so the order is locked first; it is dropped afterwards
      // so that the dialog is not shown with a current order left from the payment.
      ASSERT_TRUE(CO::LockOrder(id));
      ASSERT_TRUE(CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount));
      OrderManager::SetCurrentOrder(nullptr);
    }
    const auto a = Shown(dialog, {FloorDialogNames::TablePartyDialog, {{"PartyID", party}}},
                         [](auto& d) { d.action(int(ActionType::ClearParty)); });
    EXPECT_EQ(a.Result, DiagResult::Secondary);
    // The pressed action is ClearParty in both cases; the dialog itself turns it into
    // ConfirmClearParty while an order is unpaid. The cast throws if the answer holds another
    // type, so the type is checked as well.
    EXPECT_EQ(std::any_cast<ActionType>(a.Value), c.cleared);
    EXPECT_EQ(dialog.combineCheck(), c.combineChecks);
  }
  // By now the order is paid, and it can still be opened from the party.
  const auto opened = Shown(dialog, {FloorDialogNames::TablePartyDialog, {{"PartyID", party}}},
                            [&](auto& d) { d.orderTapped(QString::fromStdString(id)); });
  EXPECT_EQ(opened.Result, DiagResult::Primary);
  EXPECT_EQ(opened.Data, id);
  // A party the server does not know shows empty.
  Shown(dialog, {FloorDialogNames::TablePartyDialog, {{"PartyID", "gone"}}}, [](auto& d) { d.close(); });
  EXPECT_EQ(dialog.orders()->count(), 0);
}

// ---- The table order preview ----------------------------------------------------------------

TEST_F(FloorDialogsTest, PayAndSplitGoOnOnlyAfterAGoodSend) {
  struct Case {
    const char* name;
    bool order;
    bool paid;
    bool serverUp;
    bool closes;
    std::optional<std::string> info;  // the toast of an order that may not go on
  };
  const Case cases[] = {
      {"sent first", true, false, true, true, std::nullopt},
      {"the send fails: stays open", true, false, false, false, std::nullopt},
      {"no order", false, false, true, true, "NoOrder"},
      {"paid order", true, true, true, true, "OrderIsClosed"},
  };
  // Payment and Split must obey the same rules, so each of the four cases runs for both, eight
  // showings in all.
  for (const ActionType action : {ActionType::Payment, ActionType::Split}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (action == ActionType::Payment ? " pay" : " split"));
      // The current order and the terminal's lock from the previous case are dropped, or the "no
      // order" case would find one.
      OrderManager::ResetForTests();
      Server().Unlock(PosID);
      std::string id;
      if (c.order) id = Locked("T4");
      if (c.paid) {
        ASSERT_TRUE(CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount));
        // The paid order is locked again so that the preview opens on it, which is what the "paid
        // order" case is about.
        ASSERT_TRUE(CO::LockOrder(id));
      }
      VelkTableOrderPreviewDialog dialog;
      Infos.clear();
      Server().ClearRequests();
      stayedOpen = false;
      const auto a = Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {{"SupportPartyFunctions", "true"}}},
                           [&](auto& d) {
                             // The lock is taken away after the dialog has opened and before the
                             // press. The preview thus loads normally and just the send fails; the
                             // server itself keeps running.
                             if (!c.serverUp) Server().Unlock(PosID);  // the server refuses the send
                             d.action(int(action));
                           });
      EXPECT_EQ(stayedOpen, !c.closes);
      // Closing alone does not mean that the action goes on. With no order or a paid one the
      // dialog closes too, but with a notice and the result None; Secondary needs both a close and
      // no notice.
      const bool chosen = c.closes && !c.info;
      EXPECT_EQ(a.Result, chosen ? DiagResult::Secondary : DiagResult::None);
      if (chosen) EXPECT_EQ(std::any_cast<ActionType>(a.Value), action);
      EXPECT_EQ(Infos, c.info ? std::vector<std::string>{Globals::GetTranslatedString(*c.info)} : std::vector<std::string>{});
      // The server's own copy is read, which shows that the send had reached it by the time the
      // dialog answered.
      if (chosen) EXPECT_NE(Server().OrderText(id)->find("\"SendStatus\":\"sent\""), std::string::npos);
    }
  }
}

TEST_F(FloorDialogsTest, CheckSendsPrintsAndMarksOnlyAfterAGoodSend) {
  struct Case {
    const char* name;
    bool serverUp;
    bool closes;
    int prints;
  };
  const Case cases[] = {{"sent, printed, marked", true, true, 1}, {"send fails: nothing printed", false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    const std::string id = Locked("T5");
    VelkTableOrderPreviewDialog dialog;
    // Print jobs pile up in the companion across the cases, so each case compares with the count
    // it started from.
    const auto printsBefore = companion_.PrintJobs().size();
    stayedOpen = false;
    OverlaysRaised = 0;
    const auto a = Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {}}, [&](auto& d) {
      if (!c.serverUp) Server().Unlock(PosID);  // the server refuses the send
      d.check();
    });
    EXPECT_EQ(a.Result, DiagResult::None);
    EXPECT_EQ(stayedOpen, !c.closes);
    EXPECT_GE(OverlaysRaised, 1);  // the send, print and mark wait under the overlay
    // The overlay may be lowered a little after the dialog is done, so this waits for it instead
    // of reading it once.
    EXPECT_TRUE(test::SpinUntil([&] { return !OverlayUp; }));
    if (c.prints) EXPECT_TRUE(companion_.WaitForPrintJobs(printsBefore + 1, std::chrono::seconds(5)));
    // A wait for one job cannot notice a second one, and the failing case has nothing to wait for.
    // The short pause gives an unwanted job time to arrive before the exact count.
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_EQ(companion_.PrintJobs().size(), printsBefore + c.prints);
    const auto party = CO::GetOrderParty(id);
    ASSERT_TRUE(party);
    // The mark follows the same rule as the print: "check" after a good send, and still "seated"
    // when the send was refused.
    EXPECT_EQ(party->Orders.front()->OrderStatus, c.prints ? "check" : "seated");
    // The table is emptied so that the next case does not find this party at T5.
    CO::ClearParty(party->ID);
  }
}

TEST_F(FloorDialogsTest, SendAndPrintActAtOnceAndActionsCloseWithTheirChoice) {
  const std::string id = Locked("T6");
  VelkTableOrderPreviewDialog dialog;
  const auto printsBefore = companion_.PrintJobs().size();
  stayedOpen = false;
  Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {}}, [](auto& d) { d.print(); });
  EXPECT_TRUE(stayedOpen);  // printing keeps it open
  EXPECT_TRUE(companion_.WaitForPrintJobs(printsBefore + 1, std::chrono::seconds(5)));

  // The showing above may have raised the overlay, so the count starts again and belongs to the
  // send alone.
  OverlaysRaised = 0;
  const auto sent = Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {}}, [](auto& d) { d.send(); });
  EXPECT_EQ(sent.Result, DiagResult::None);
  EXPECT_EQ(OverlaysRaised, 1);
  EXPECT_NE(Server().OrderText(id)->find("\"SendStatus\":\"sent\""), std::string::npos);
  // The requests are not cleared in this test, so a total of one also shows that printing did not
  // send the order.
  EXPECT_EQ(Calls("POST /api/Details/send/all"), 1);

  struct Case {
    ActionType pressed, reported;
  };
  // An open order: clearing asks first.
  const Case cases[] = {{ActionType::VoidOrders, ActionType::VoidOrders},
                        {ActionType::ShareTable, ActionType::ShareTable},
                        {ActionType::ClearParty, ActionType::ConfirmClearParty}};
  // These buttons close the dialog and report a choice, and the caller carries it out. ClearParty
  // comes back as ConfirmClearParty because the order has been sent but not paid.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.pressed));
    const auto a = Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {}}, [&](auto& d) { d.action(int(c.pressed)); });
    EXPECT_EQ(a.Result, DiagResult::Secondary);
    EXPECT_EQ(std::any_cast<ActionType>(a.Value), c.reported);
  }
  EXPECT_EQ(Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {}}, [](auto& d) { d.openOrder(); }).Result,
            DiagResult::Primary);
  EXPECT_EQ(Shown(dialog, {FloorDialogNames::TableOrderPreviewDialog, {}}, [](auto& d) { d.dismiss(); }).Result,
            DiagResult::None);
}

// ---- The party picker -----------------------------------------------------------------------

TEST_F(FloorDialogsTest, ThePartyPickerOffersTheOtherPartiesAndKeepsItsLimit) {
  // One party at each of four tables, so a picker opened for T1 offers the three others and not T1
  // itself.
  for (const char* table : {"T1", "T2", "T3", "T4"}) Seat(table);
  auto id = [](const char* table) { return CO::GetTableParties(table).front()->ID.value_or(""); };
  VelkPartySelectDialog dialog;
  // Request parameters are strings, so the limit travels as text; 0 means no limit.
  auto request = [&](const std::string& party, int limit) {
    return DialogRequest{DialogManager::Names::PartySelectionDialog,
                         {{"PartyID", party}, {"MaxSelection", std::to_string(limit)}, {"Header", "Select Party"},
                          {"Message", "combined with"}, {"Cta", "Done"}}};
  };
  // Limit 1: choosing a second party drops the first.
  auto a = Shown(dialog, request(id("T1"), 1), [&](auto& d) {
    EXPECT_EQ(d.parties().size(), 3);
    EXPECT_TRUE(d.errorText().isEmpty());
    // With a limit of 1 the second choice replaces the first and is not refused: T2, then T3,
    // leaves T3.
    d.toggle(QString::fromStdString(id("T2")));
    d.toggle(QString::fromStdString(id("T3")));
    d.combine();
  });
  EXPECT_EQ(a.Result, DiagResult::Primary);
  EXPECT_EQ(a.Items, std::vector<std::string>{id("T3")});
  // No limit: in the order chosen; a second tap unchooses.
  a = Shown(dialog, request(id("T1"), 0), [&](auto& d) {
    // T4, T2 and T3 are chosen, then T2 is tapped again and drops out. T4 and T3 remain in the
    // order they were tapped, not in table order.
    d.toggle(QString::fromStdString(id("T4")));
    d.toggle(QString::fromStdString(id("T2")));
    d.toggle(QString::fromStdString(id("T3")));
    d.toggle(QString::fromStdString(id("T2")));
    d.combine();
  });
  EXPECT_EQ(a.Items, (std::vector<std::string>{id("T4"), id("T3")}));
  // Closed: nothing chosen.
  a = Shown(dialog, request(id("T1"), 0), [&](auto& d) {
    // A party is chosen before closing to show that closing throws the choice away and does not
    // report it.
    d.toggle(QString::fromStdString(id("T4")));
    d.close();
  });
  EXPECT_EQ(a.Result, DiagResult::Secondary);
  EXPECT_TRUE(a.Items.empty());
  // A party the server no longer holds: nothing offered.
  Shown(dialog, request("gone", 0), [&](auto& d) {
    EXPECT_EQ(d.errorText(), SelectPartyViewModel::CannotCombine);
    EXPECT_TRUE(d.parties().isEmpty());
    d.close();
  });
}

// ---- The order preview ----------------------------------------------------------------------

TEST_F(FloorDialogsTest, OrderPreviewButtonsFollowTheStatusAndPlatform) {
  struct Case {
    const char* status;
    const char* platform;
    int flags;
  };
  const Case cases[] = {
      {"paid", "", 14}, {"open", "", 29}, {"void", "", 4}, {"combined", "", 0},
      {"paid", "Postmates", 8}, {"open", "Uber_Eats", 8}, {"void", "Uber_Eats", 0},
  };
  // One shared view model serves all the cases, so each reload must replace what the previous
  // order left in it.
  auto* vm = OrderPreviewViewModel::GetInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + " " + c.platform);
    // The order is made by hand and never reaches the server; status and platform are the two
    // values that the cases vary.
    auto order = std::make_shared<Order>();
    order->ID = std::string("o-1");
    order->OrderStatus = std::string(c.status);
    order->OriginPlatform = std::string(c.platform);
    OrderManager::SetCurrentOrder(order);
    vm->ReloadOrder(false);
    // The whole value is compared, so a button that appears or disappears by mistake fails the
    // case. The same status can give different flags: "paid" gives 14 without a platform and 8
    // with Postmates.
    EXPECT_EQ(vm->OrderActionFlags(), c.flags);
    // A reload with false leaves the actions off whatever the status, while the flags are still
    // worked out.
    EXPECT_FALSE(vm->CanAction());
  }
}

TEST_F(FloorDialogsTest, OrderPreviewPayReopenAndReprintChecks) {
  VelkOrderPreviewDialog dialog;
  // The preview reads the shared view model, so the current order is reloaded into it before each
  // showing. The cast requires every answer to hold a PermissionType, even a dismissed one, which
  // holds None.
  auto show = [&](auto press) {
    OrderPreviewViewModel::GetInstance()->ReloadOrder(true);
    const auto a = Shown(dialog, {VelkOrderPreviewDialog::Name, {}}, press);
    return std::any_cast<PermissionType>(a.Value);
  };
  // An order without lines cannot be paid: the reason shows as an error.
  Locked("T7", 0);
  // Cleared after the lock, so the single notice counted below comes from the refused payment.
  Toasts.clear();
  EXPECT_EQ(show([](auto& d) { d.pay(); }), PermissionType::None);
  EXPECT_EQ(Toasts.size(), 1u);
  // The empty order is released before the terminal takes T8.
  Server().Unlock(PosID);
  const std::string id = Locked("T8");
  // The dialog does not pay, reopen or void anything itself: each button closes it with a
  // permission for the caller to act on, so the same order can serve one press after another.
  EXPECT_EQ(show([](auto& d) { d.pay(); }), PermissionType::AccessPaymentPage);
  EXPECT_EQ(show([](auto& d) { d.reopenOrder(); }), PermissionType::ReopenOrders);
  EXPECT_EQ(show([](auto& d) { d.voidOrder(); }), PermissionType::VoidOrders);
  EXPECT_EQ(show([](auto& d) { d.loadOrder(); }), PermissionType::TakeOrder);
  EXPECT_EQ(show([](auto& d) { d.dismiss(); }), PermissionType::None);
  // The origin is changed on the current order in memory. The same reopen press that gave
  // ReopenOrders above now gives None and a notice.
  OrderManager::CurrentOrder()->Origin = std::string("Online Order");
  Infos.clear();
  EXPECT_EQ(show([](auto& d) { d.reopenOrder(); }), PermissionType::None);
  EXPECT_EQ(Infos, std::vector<std::string>{Globals::GetTranslatedString("OnlineOrdersRestriction")});

  // A reprint needs the signed-in member's right; nobody signed in holds none.
  struct Case {
    const char* name;
    std::shared_ptr<Staff> staff;
    bool printed;
  };
  const Case cases[] = {{"manager", BranchData::GetStaff(ManagerID), true},
                        {"no right", std::make_shared<Staff>(std::string("Ann")), false},
                        {"nobody", nullptr, false}};
  auto order = OrderManager::CurrentOrder();
  // The order is marked as printed before, so the print button below counts as a reprint and needs
  // the right.
  order->PrintedCount = 1;
  order->SetIsReprint(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The member is changed between showings of one dialog, so the right has to be looked up for
    // the member signed in at the time.
    StateManager::SetStaff(c.staff);
    const auto before = companion_.PrintJobs().size();
    stayedOpen = false;
    show([](auto& d) { d.print(); });
    EXPECT_TRUE(stayedOpen);
    if (c.printed) EXPECT_TRUE(companion_.WaitForPrintJobs(before + 1, std::chrono::seconds(5)));
    // The wait above ends with the first job, and the refused cases do not wait at all; this pause
    // lets a wrong or second job show in the count.
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_EQ(companion_.PrintJobs().size(), before + (c.printed ? 1 : 0));
  }
  (void)id;
}

TEST_F(FloorDialogsTest, OrderPreviewWhileAnotherDialogIsOpenGivesNoneAtOnce) {
  Locked("T1");
  testing::ScopedPresenter presenter;
  {
    // The guard takes the open-dialog slot as another dialog would, and the inner braces give it
    // back. Meanwhile the preview must answer None without asking the presenter, or the scripted
    // answers would go out of step.
    auto guard = DialogManager::TryOpen();
    EXPECT_EQ(QCoro::waitFor(VelkOrderPreviewDialog::ShowOrderAsync(true)), PermissionType::None);
    EXPECT_TRUE(presenter->Requests.empty());
  }
  DialogAnswer chosen = testing::ScriptedPresenter::Button(DiagResult::Primary);
  // The value has to be a PermissionType, as that is what the caller takes out of the answer.
  chosen.Value = PermissionType::TipAdjust;
  presenter->Then(chosen);
  EXPECT_EQ(QCoro::waitFor(VelkOrderPreviewDialog::ShowOrderAsync(true)), PermissionType::TipAdjust);
  // Index 0 is the showing after the guard was released, since the blocked one left no request.
  EXPECT_EQ(presenter->Requests.at(0).Dialog, VelkOrderPreviewDialog::Name);
  // The slot must be free again after the answer, or no later dialog could open.
  EXPECT_FALSE(DialogManager::IsDialogOpen());
}

}  // namespace
}  // namespace velk
