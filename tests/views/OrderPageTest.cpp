// The order page on the order-server stand-in with a scripted presenter: entering and leaving,
// the LAN update, menu and combo taps, every line and order action through its permission and
// value prompts, send, hold and pay, the delay-send confirmation, both panels, and the page's
// screenshots.
#include <gtest/gtest.h>

#include <QCoroTask>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <atomic>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "OrderDialogLayer.h"
#include "OrderPageFixture.h"
#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "views/order/DelaySendDialogViewModel.h"
#include "views/order/OrderPage.h"
#include "views/order/OrderTotals.h"
#include "views/order/OrderViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using RowType = OrderTreeRowType;
using Task = std::function<QCoro::Task<>(OrderPage&)>;

using test::ManagerID;
using test::Plain;
using test::Plain2;
using test::Plain3;
using test::SoldOut;
using test::BeefNoodles;
using test::Scale;
using test::OpenPrice;
using test::Combo;
using test::Choose;
using test::Typed;
using test::Yes;

// The name is fixed, and the order discount test looks for this same "Staff meal" among the
// preselected ones.
DialogAnswer Discount(bool percent, const char* value) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Value = std::make_shared<DiscountDTO>(std::string("Staff meal"), percent, Decimal::Parse(value));
  return a;
}
// The note's text and its price come back in one answer, the text as typed input and the price in
// Value.
DialogAnswer Note(const std::string& text, const char* price) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary, text);
  a.Value = Decimal::Parse(price);
  return a;
}
// Staff with a name and no permission given, so a guarded action has to ask for a passcode.
std::shared_ptr<Staff> NoRights() { return std::make_shared<Staff>(std::string("Ann")); }

class OrderPageTest : public test::OrderPageFixture {};

// ---- Entering, leaving, LAN -----------------------------------------------------------------

TEST_F(OrderPageTest, EnteringSubscribesOnceAndLeavingSendsUnlessTheBlankPageFollows) {
  Open();
  EXPECT_EQ(OrderPage::ScannerHooks(), 1);
  // The hooks and subscriptions are counted to find both a second registration and one that is
  // left behind.
  EXPECT_EQ(UDPEventManager::UpdateOrderBroadcast.SubscriberCount(), 1u);
  page->NavigatedTo(QVariant(true));  // made again after a language switch: nothing twice
  EXPECT_EQ(OrderPage::ScannerHooks(), 1);
  EXPECT_EQ(UDPEventManager::UpdateOrderBroadcast.SubscriberCount(), 1u);

  // The two pages differ in one thing: going to the blank page must not send the lines, going to
  // the home page must. The first NavigatedTo in the round registers again what the previous
  // round's leaving took away.
  for (const char* next : {"BlankPage.qml", "HomePage.qml"}) {
    SCOPED_TRACE(next);
    page->NavigatedTo(QVariant());
    // The delay-send dialog is shown first so that leaving has something to hide.
    DelaySendDialogViewModel::GetInstance()->Show();
    Server().ClearRequests();
    PageRegistry::RunLeaveHandler(QString::fromLatin1(next));
    EXPECT_FALSE(DelaySendDialogViewModel::GetInstance()->IsVisible());
    PageRegistry::RunLeaveHandler(QString::fromLatin1(next));  // the handler ran and is gone
    // The handler was run twice for this page, so a count of one also shows that the second run
    // did nothing.
    EXPECT_EQ(Count("POST /v2/Details/send/modified"), std::string(next) == "BlankPage.qml" ? 0 : 1);
    EXPECT_EQ(OrderPage::ScannerHooks(), 0);
    EXPECT_EQ(UDPEventManager::UpdateOrderBroadcast.SubscriberCount(), 0u);
    EXPECT_FALSE(page->IsShown());
  }
}

// Sending needs the order to be still locked, so the order of the two calls is the point here, not
// just that both are made.
TEST_F(OrderPageTest, LeavingForHomeSendsTheModifiedLinesBeforeTheOrderIsReleased) {
  // The main page's state handler runs the leaving steps, then the order manager releases.
  ScopedSubscription<POS_STATE, POS_STATE> mainPage(StateManager::POSStateChangedEvent, [](POS_STATE, POS_STATE) {
    PageRegistry::RunLeaveHandler(QStringLiteral("HomePage.qml"));
  });
  // The order manager subscribes after the handler above, so a state change reaches the leaving
  // steps first and the release second.
  OrderManager::ListenForStateChanges();
  Open();
  Add(Plain);
  Server().ClearRequests();
  StateManager::SetPOSState(POS_STATE::HOME);
  // One copy of the calls is taken, because the positions found below are compared with each other
  // and must come from the same list.
  const auto calls = Calls();
  const auto send = std::find(calls.begin(), calls.end(), "POST /v2/Details/send/modified");
  ASSERT_NE(send, calls.end());
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "POST /v2/Details/send/modified"), 1);
  const auto release = std::find(calls.begin(), calls.end(), "GET /api/order/unlock");
  ASSERT_NE(release, calls.end());
  // Both positions are in one list of calls in the order received, so the smaller one was sent
  // earlier.
  EXPECT_LT(send, release);
  mainPage.Reset();
  OrderManager::ListenForStateChanges();
}

TEST_F(OrderPageTest, LanUpdateFromAnotherThreadRefetchesOrGoesHome) {
  Open();
  Add(Plain);
  // "open": the order is read again; the server no longer holding one clears it.
  Server().ClearRequests();
  // The event is raised on a thread of its own, as a LAN listener would do, and that thread has
  // ended before the test goes on. The page's reaction then comes through this thread's event
  // loop, which is why the test spins until it shows.
  std::thread([] { UDPEventManager::UpdateOrderBroadcast.Raise(nullptr, std::string("open")); }).join();
  ASSERT_TRUE(test::SpinUntil([&] { return Count("GET /api/Order") == 1; }));
  // The server still holds the order, so reading it again keeps it current.
  EXPECT_TRUE(OrderManager::CurrentOrder());

  // What the "open" message may have recorded is dropped, so the check below sees the "closed"
  // message alone.
  Busy.clear();
  std::thread([] { UDPEventManager::UpdateOrderBroadcast.Raise(nullptr, std::string("closed")); }).join();
  ASSERT_TRUE(test::SpinUntil([&] { return !Busy.empty(); }));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  // The overlay is taken down once and was not raised by this path.
  EXPECT_EQ(Busy, std::vector<bool>{false});
}

// What the panel shows: the header's texts, and each figure by its kind (a named row by kind and
// name), against what the order itself gives.
QVariantMap PanelTexts(QVariantMap texts, const std::vector<OrderFigure>& rows) {
  // A named row gets its name in the key, such as "discount:Staff meal", so two discounts do not
  // overwrite each other. A row without a name is keyed by its kind alone.
  for (const auto& r : rows)
    texts[QString::fromLatin1(FigureKindName(r.Kind)) + (r.Name.empty() ? "" : ":" + QString::fromStdString(r.Name))] =
        QString::fromStdString(r.Amount.ToString());
  return texts;
}

TEST_F(OrderPageTest, ThePanelFollowsEveryReplyForTheSameOrder) {
  // One side reads what the page has published, the other works out the same map from the current
  // order, so a difference means that the page missed a reply.
  const auto Panel = [&] { return PanelTexts(page->header(), page->figures()->Rows()); };
  const auto Expected = [](const Order& o) { return PanelTexts(OrderHeaderMap(&o), OrderFigures(o, FigureSet::OrderPage)); };
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  Open();
  const auto tables = CO::GetTables();
  ASSERT_TRUE(tables && !tables->empty());
  // A server other than the order's present one is needed, or the step would change nothing. The
  // last match wins, and a staff member without a nickname would give an empty text, which the
  // assertion below stops.
  std::string otherServer;
  for (const auto& staff : *BranchData::GetStaffs())
    if (staff && staff->NickName != OrderManager::CurrentOrder()->ServerName) otherServer = staff->NickName.value_or("");
  ASSERT_FALSE(otherServer.empty());
  const int menu = vm->SelectedMenu() ? vm->SelectedMenu()->Id : 0;
  // Each step is one reply for the order the page shows; the figure named changes with it.
  const struct {
    const char* name;
    std::function<bool()> step;
    const char* figure;
  } steps[] = {
      {"a line", [&] { return vm->AddToItemOrder(menu, Plain, Decimal()); }, "subtotal"},
      {"another line", [&] { return vm->AddToItemOrder(menu, Plain2, Decimal()); }, "total"},
      {"the quantity", [&] { return vm->IncrementQty(); }, "subtotal"},
      {"a table", [&] { return vm->UpdateOrderType(std::string("stay"), tables->front()); }, "tableName"},
      {"the guests", [&] { return vm->UpdateNumberOfGuests(3); }, "guests"},
      {"the server", [&] { return vm->UpdateStaff(otherServer); }, "serverName"},
      {"an order discount",
       [&] {
         // Adding lines leaves a selection behind. It is cleared so that the discount goes to the
         // order and shows up as a row of its own in the figures.
         Tree().DeselectAll();
         return vm->ApplyDiscount(std::string("Staff meal"), true, Decimal::Parse("0.10"));
       },
       "discount:Staff meal"},
      {"the customer",
       [&] {
         // This goes straight to the service and not through the view model, so the reply has to
         // be made the current order by hand before the panel can follow it.
         auto reply = CO::SetCustomer(std::nullopt, std::string("Cy Dee"), std::string("503-555-0199"), std::string());
         OrderManager::SetCurrentOrder(reply);
         return reply != nullptr;
       },
       "customerName"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    // A figure that does not exist yet, like the discount's row, reads as an invalid value and
    // counts as changed once it appears.
    const QVariant before = Panel().value(QString::fromLatin1(s.figure));
    ASSERT_TRUE(s.step());
    const auto order = OrderManager::CurrentOrder();
    ASSERT_TRUE(order);
    EXPECT_NE(Panel().value(QString::fromLatin1(s.figure)), before);
    // The whole map is compared, so a figure that was not named for the step but went stale is
    // found too.
    EXPECT_EQ(Panel(), Expected(*order));
    EXPECT_EQ(vm->ItemCount(), order->ItemCount());
    EXPECT_EQ(vm->OrderTypeName(), QString::fromStdString(Globals::GetOrderTypeName(order->OrderType, order->TableName)));
  }
}

// ---- Menu and combo taps -------------------------------------------------------------------

TEST_F(OrderPageTest, MenuTapsAskWhatTheItemNeedsAndAlwaysRecordTheTap) {
  // The answers are given to the dialogs in turn; dialogs lists the ones expected, and it is empty
  // for an item that asks nothing.
  struct Case {
    const char* name;
    int item;
    std::vector<DialogAnswer> answers;
    std::vector<std::string> dialogs;
    bool added;
  };
  const Case cases[] = {
      {"plain item", Plain, {}, {}, true},
      {"sold out, No", SoldOut, {ScriptedPresenter::Button(DiagResult::Secondary)}, {"VelkMessageDialog"}, false},
      {"sold out, Yes", SoldOut, {Yes()}, {"VelkMessageDialog"}, true},
      {"open price typed", OpenPrice, {Typed("450")}, {"VelkInputDialogA"}, true},
      {"open price cancelled", OpenPrice, {ScriptedPresenter::Closed()}, {"VelkInputDialogA"}, false},
      {"scale, weight typed and cancelled", Scale, {ScriptedPresenter::Closed()}, {"VelkInputDialogA"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The round ends by running the leave handler, so the next one needs a new order and a page
    // entered again.
    Open();
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);
    const std::size_t before = Lines();
    Run(page->MenuItemAsync(std::to_string(c.item)));
    EXPECT_EQ(Lines(), before + (c.added ? 1 : 0));
    std::vector<std::string> dialogs = Shown(*presenter);
    // The typed value may be asked for by either of two input dialogs, and both are accepted here
    // under one name.
    if (!dialogs.empty() && dialogs.front() == "VelkInputDialog") dialogs.front() = "VelkInputDialogA";
    EXPECT_EQ(dialogs, c.dialogs);
    // A prompt may suspend the scanner while it is open. A count of one afterwards shows that this
    // was undone exactly once, also when the prompt was cancelled.
    EXPECT_EQ(OrderPage::ScannerHooks(), 1);
    PageRegistry::RunLeaveHandler(QStringLiteral("BlankPage.qml"));
  }
}

TEST_F(OrderPageTest, NobodySignedInIsAskedToSignInBeforeAnItemIsAdded) {
  Open();
  // The order is opened while the manager is still signed in; the sign-out comes after that, so
  // just the tap meets an empty staff.
  StateManager::SetStaff(nullptr);
  {
    ScopedPresenter presenter;  // the passcode prompt is closed
    Run(page->MenuItemAsync(std::to_string(Plain)));
    // The sign-in comes before anything about the item, and closing it ends the tap.
    EXPECT_EQ(Shown(*presenter), std::vector<std::string>{"VelkPasscodeInputDialog"});
    EXPECT_EQ(Lines(), 0u);
  }
  ScopedPresenter presenter;
  presenter->Then(ScriptedPresenter::Passcode("1234"));
  Run(page->MenuItemAsync(std::to_string(Plain)));
  // The same tap goes on after the sign-in and adds its item, with no second tap needed.
  EXPECT_EQ(Lines(), 1u);
  ASSERT_TRUE(StateManager::CurrentStaff());
  EXPECT_EQ(StateManager::CurrentStaff()->ID, ManagerID);
}

TEST_F(OrderPageTest, AnInvalidOrderStopsTheTapWithItsMessage) {
  Open();
  Add(BeefNoodles);  // its noodle choice is required and missing
  // Toasts and requests from building the order are cleared, so the checks below concern the
  // second tap alone.
  Toasts.clear();
  Server().ClearRequests();
  Run(page->MenuItemAsync(std::to_string(Plain)));
  EXPECT_EQ(Toasts.size(), 1u);
  EXPECT_EQ(Lines(), 1u);
  // The order is judged by what the terminal already holds, so the invalid one is stopped before a
  // request goes out.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(OrderPageTest, ComboChoicesGoToTheSelectedComboAndCloseLeavesIt) {
  Open();
  Add(Combo);
  // Adding the combo selects it, and that fills the list of its sections. An empty list here would
  // leave nothing to choose from.
  ASSERT_GT(vm->ComboItemList().count(), 0);
  const auto section = vm->ComboItemList().At(0);
  ASSERT_TRUE(section && !section->Items.empty());
  Run(page->ComboItemAsync(section->Items.front()));
  const auto line = OrderManager::CurrentOrder()->GetAllDetails().front();
  // The choice is stored inside the combo's line and does not become a line of its own.
  EXPECT_EQ(line->ComboDetailsList.size(), 1u);
  page->CloseCombo();
  // Closing empties the choices but sends no removal, so the combo and what was chosen stay on the
  // order.
  EXPECT_EQ(vm->ComboItemList().count(), 0);
}

// ---- Line actions: permission, prompt, call ------------------------------------------------

TEST_F(OrderPageTest, GuardedActionsPassForAHolderAndForAManagersPasscodeOnly) {
  // The field call is the one request that proves the action went through; nothing else decides a
  // round.
  struct Action {
    const char* name;
    bool sentLine;  // the selected line was sent first
    Task run;
    std::vector<DialogAnswer> values;  // the value prompt's answers (after the permission)
    const char* call;
  };
  // The first two rows need a sent line, since new lines may be reduced or deleted by anybody.
  // Rows without values have no second prompt.
  const Action actions[] = {
      {"quantity down on a sent line", true, [](OrderPage& p) { return p.QtyDownAsync(); }, {}, "PATCH /v2/order/update/quantities"},
      {"delete a sent line", true, [](OrderPage& p) { return p.DeleteAsync(); }, {Choose("Kitchen error")}, "DELETE /v2/order/delete/items"},
      {"price override", false, [](OrderPage& p) { return p.PriceOverrideAsync(); }, {Typed("750")}, "PATCH /v2/order/update/prices"},
      {"item discount", false, [](OrderPage& p) { return p.DiscountAsync(); }, {Discount(true, "10")}, "PATCH /v2/order/update/discounts"},
      {"comp", false, [](OrderPage& p) { return p.CompAsync(); }, {}, "PATCH /v2/order/update/comps"},
      {"server change", false, [](OrderPage& p) { return p.StaffChangeAsync(); }, {Choose("Sam")}, "POST /api/Order/staff"},
      {"guests", false, [](OrderPage& p) { return p.GuestUpdateAsync(); }, {Typed("3")}, "POST /api/Order/guests"},
  };
  // ValueCancelled is a user with the permission who closes the value prompt; Refused is one
  // without it who closes the passcode prompt.
  enum class Who { Holder, ManagersPasscode, Refused, ValueCancelled };
  for (const Action& a : actions) {
    for (const Who who : {Who::Holder, Who::ManagersPasscode, Who::Refused, Who::ValueCancelled}) {
      SCOPED_TRACE(std::string(a.name) + " / " + std::to_string(int(who)));
      // The manager builds the order, so adding and sending are not themselves stopped by a
      // missing permission.
      StateManager::SetStaff(BranchData::GetStaff(ManagerID));
      Open();
      Add(Plain);
      if (a.sentLine) SendLines();
      SelectOnly(Row(RowType::OrderDetails));
      // The user under test signs in after the preparation and right before the action.
      StateManager::SetStaff(who == Who::Holder || who == Who::ValueCancelled ? BranchData::GetStaff(ManagerID) : NoRights());
      ScopedPresenter presenter;
      // The passcode is queued ahead of the values because the permission is asked first.
      if (who == Who::ManagersPasscode) presenter->Then(ScriptedPresenter::Passcode("1234"));
      if (who == Who::Refused) presenter->Then(ScriptedPresenter::Closed());
      // For the cancelled value nothing is queued, and a prompt without a scripted answer counts
      // as closed.
      if (who != Who::Refused && who != Who::ValueCancelled)
        for (const auto& v : a.values) presenter->Then(v);
      Server().ClearRequests();
      Run(a.run(*page));
      // An action with no value prompt has nothing to cancel, so comp and quantity down go through
      // in the ValueCancelled round as well.
      const bool called = who == Who::Holder || who == Who::ManagersPasscode || (who == Who::ValueCancelled && a.values.empty());
      EXPECT_EQ(Count(a.call), called ? 1 : 0);
      const bool prompted = who == Who::ManagersPasscode || who == Who::Refused;
      // The first dialog is the one that matters: a holder may still see a value prompt, but never
      // a passcode prompt ahead of it.
      EXPECT_EQ(!presenter->Requests.empty() && presenter->Requests.front().Dialog == "VelkPasscodeInputDialog", prompted);
      // The scanner is hooked exactly once after all four endings, including the two that stop
      // half-way.
      EXPECT_EQ(OrderPage::ScannerHooks(), 1);
      PageRegistry::RunLeaveHandler(QStringLiteral("BlankPage.qml"));
    }
  }
}

TEST_F(OrderPageTest, AnOrderDiscountPreselectsTheOrdersDiscountsAndOffersTheEmployeeDiscount) {
  Open();
  Add(Plain);
  // With no line selected the discount belongs to the whole order.
  Tree().DeselectAll();
  // The first round finds no discount and puts "Staff meal" on the order; the second must then
  // find that name preselected.
  for (const bool second : {false, true}) {
    SCOPED_TRACE(second);
    ScopedPresenter presenter;
    presenter->Then(Discount(false, "2"));
    Server().ClearRequests();
    Run(page->DiscountAsync());
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Arg("Title"), "Discount");
    // Use 1 is the dialog's discount mode, and a "1" for EmployeeDiscount offers the employee
    // preset.
    EXPECT_EQ(presenter->Requests[0].Arg("DialogType"), "1");
    EXPECT_EQ(presenter->Requests[0].Arg("EmployeeDiscount"), "1");
    EXPECT_EQ(presenter->Requests[0].Selected, second ? std::vector<std::string>{"Staff meal"} : std::vector<std::string>{});
    EXPECT_EQ(Count("POST /api/Order/discount"), 1);
  }
  // A selected line: an item discount, nothing preselected, no employee discount.
  SelectOnly(Row(RowType::OrderDetails));
  // This presenter has no answer queued. The prompt is closed at once, and just the arguments it
  // was opened with are of interest.
  ScopedPresenter presenter;
  Run(page->DiscountAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Arg("EmployeeDiscount"), "0");
  EXPECT_TRUE(presenter->Requests[0].Selected.empty());
}

// The counterpart of the guarded actions: the same two calls on lines that have not been sent yet,
// by staff with no permissions.
TEST_F(OrderPageTest, NewLinesAreReducedAndDeletedWithoutAsking) {
  Open();
  Add(Plain);
  // The rights are taken away before the actions, so a permission check on a new line would show
  // up as a passcode prompt.
  StateManager::SetStaff(NoRights());
  SelectOnly(Row(RowType::OrderDetails));
  ScopedPresenter presenter;
  Server().ClearRequests();
  Run(page->QtyDownAsync());
  EXPECT_EQ(Count("PATCH /v2/order/update/quantities"), 1);
  Add(Plain);
  SelectOnly(Row(RowType::OrderDetails));
  Run(page->DeleteAsync());
  EXPECT_EQ(Count("DELETE /v2/order/delete/items"), 1);
  // One presenter covers both actions, so this rules out a passcode prompt as well as a question
  // for the reason of the deletion.
  EXPECT_TRUE(presenter->Requests.empty());
}

// A deletion must leave a usable selection behind, and the second half of the test builds on that
// by giving a discount to the line that was selected automatically.
TEST_F(OrderPageTest, DeletingSelectsTheLastLineAndADiscountRowTakesItsLinesDiscountOff) {
  Open();
  Add(Plain);
  Add(Plain2);
  Add(Plain3);
  SelectOnly(Row(RowType::OrderDetails));  // the first line
  Run(page->DeleteAsync());
  ASSERT_EQ(Tree().SelectedItemsCount(), 1);
  const auto order = OrderManager::CurrentOrder();
  // The lines are read from the order after the deletion. With the first of three gone, the third
  // is the last and must be the selected one.
  EXPECT_EQ(Tree().SelectedItems().front(), order->GetAllDetails().back()->ID.value_or(""));

  ScopedPresenter presenter;
  presenter->Then(Discount(false, "1"));
  Run(page->DiscountAsync());
  // The line's discount has its own row in the tree, directly selectable, and deleting that row is
  // not the same as deleting the line.
  const OrderTreeViewItem* discount = Row(RowType::OrderDetailsDiscount);
  ASSERT_NE(discount, nullptr);
  SelectOnly(discount);
  Server().ClearRequests();
  Run(page->DeleteAsync());
  // Taking a discount off is an update of the line's discounts, so the items' delete call is not
  // used.
  EXPECT_EQ(Count("PATCH /v2/order/update/discounts"), 1);
  EXPECT_EQ(Row(RowType::OrderDetailsDiscount), nullptr);
}

TEST_F(OrderPageTest, RefusedRequestsToastOnlyForPosts) {
  Open();
  Add(Plain);
  SelectOnly(Row(RowType::OrderDetails));
  // The two faults differ in method on purpose. The break line is refused as a PATCH and stays
  // silent, while the order type is refused as a POST and shows the server's own text.
  Server().InjectFault("PATCH", "/v2/order/update/*", standins::Fault::Refuse(400, "No changes now"));
  Server().InjectFault("POST", "/v2/Details/order-type", standins::Fault::Refuse(400, "No to-go here"));
  // Toasts from building the order are dropped before the two refused calls.
  Toasts.clear();
  page->Breakline();
  EXPECT_TRUE(Toasts.empty());
  page->MarkStay();
  EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{std::string("No to-go here")});
  EXPECT_EQ(Row(RowType::None), nullptr);
}

TEST_F(OrderPageTest, TypedQuantityIsAtLeastOne) {
  // A typed 0 is raised to 1, so the quantity prompt cannot be used to remove a line; 4 is taken
  // as typed.
  for (const char* typed : {"0", "4"}) {
    SCOPED_TRACE(typed);
    Open();
    Add(Plain);
    // The prompt works on the line whose id it is given and does not look at the selection.
    const std::string id = OrderManager::CurrentOrder()->GetAllDetails().front()->ID.value_or("");
    ScopedPresenter presenter;
    presenter->Then(Typed(typed));
    Run(page->QtyUpdateAsync(id));
    EXPECT_EQ(OrderManager::CurrentOrder()->GetDetail(id)->Quantity, std::string(typed) == "0" ? 1 : 4);
    EXPECT_EQ(OrderPage::ScannerHooks(), 1);
    PageRegistry::RunLeaveHandler(QStringLiteral("BlankPage.qml"));
  }
}

// The prompt's title and the call both follow from how many lines are selected: none means the
// order's own note, one or more means the note of those lines.
TEST_F(OrderPageTest, NoteTextsFollowTheSelection) {
  // The expected titles come from the same translations the page uses, so the test does not depend
  // on the wording of one language.
  const std::string item = Globals::GetTranslatedString(std::string("ItemRemarkText/Text"));
  const std::string order = Globals::GetTranslatedString(std::string("OrderNoteText/Text"));
  struct Case {
    const char* name;
    int selected;
    std::string title;
    const char* call;
  };
  const Case cases[] = {
      {"one line", 1, item, "PATCH /v2/order/update/notes"},
      {"nothing: the order", 0, order, "POST /api/Order/note"},
      {"two lines", 2, item, "PATCH /v2/order/update/notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Add(Plain);
    Add(Plain2);
    Tree().DeselectAll();
    if (c.selected > 0) {
      // Two lines can be held selected at once in multi-select mode alone.
      vm->ChangeSelectionMode(true);
      // The counter moves on for line rows alone, since the row's type is tested first. With
      // selected at 1, the first line sees 0 and is taken, and the second sees 1 and is not.
      int n = 0;
      for (const auto& row : Tree().Items())
        if (row->ObjectType == RowType::OrderDetails && n++ < c.selected) Tree().SetSelected(row->ObjectID, true);
    }
    ScopedPresenter presenter;
    presenter->Then(Note("no ice", "0"));
    Server().ClearRequests();
    Run(page->NoteAsync());
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Arg("Title"), c.title);
    EXPECT_EQ(presenter->Requests[0].Arg("Placeholder"), c.title);
    // Two selected lines are still changed by a single request.
    EXPECT_EQ(Count(c.call), 1);
    // The mode is put back before leaving, so the next round starts with single selection.
    vm->ChangeSelectionMode(false);
    PageRegistry::RunLeaveHandler(QStringLiteral("BlankPage.qml"));
  }
}

// ---- Seats, table, order type --------------------------------------------------------------

TEST(OrderPageRules, SeatChoicesNameEachSeat) {
  Order order;
  // Seat 0 belongs to the whole table and is called Shared. A missing name and an empty one must
  // both leave no dangling dash.
  for (auto [seat, name] : std::vector<std::pair<int, OptString>>{{0, std::nullopt}, {1, std::string()}, {2, std::string("Ann")}}) {
    auto s = std::make_shared<OrderSeat>();
    s->Seat = seat;
    s->Name = name;
    order.SeatList.push_back(s);
  }
  EXPECT_EQ(OrderPage::SeatChoices(order), (std::vector<std::string>{"Shared", "Seat 1", "Seat 2 - Ann"}));
}

// A seat has a number of its own, and its position in the list of choices can differ from it. The
// test arranges an order where the two disagree.
TEST_F(OrderPageTest, AddSeatSelectsItAndAssigningSendsTheChosenSeatsNumber) {
  Open();
  Add(Plain);
  const int guests = OrderManager::CurrentOrder()->NumOfGuest();
  Server().ClearRequests();
  page->AddSeat();
  page->AddSeat();
  EXPECT_EQ(OrderManager::CurrentOrder()->NumOfGuest(), guests + 2);
  // Two calls, one for each added seat, and no prompt in between.
  EXPECT_EQ(Count("POST /api/Order/guests"), 2);  // no permission asked

  // Seats 0 and 2, none numbered 1: the chosen seat's own number is sent, not its place.
  Add(Plain2);
  const auto lines = OrderManager::CurrentOrder()->GetAllDetails();
  ASSERT_EQ(lines.size(), 2u);
  // The ids are kept, not the lines, because each reply brings a new order.
  const std::string moved = lines[0]->ID.value_or(""), other = lines[1]->ID.value_or("");
  Tree().DeselectAll();
  vm->ToggleSelection(moved);
  // The first line moves to seat 2 while the second stays shared, which leaves seat 1 unused.
  ASSERT_TRUE(vm->UpdateItemsToSeat(2));
  const auto choices = OrderPage::SeatChoices(*OrderManager::CurrentOrder());
  // "Seat 2" now stands at index 1. Sending the index in place of the number would put the line on
  // seat 1.
  ASSERT_EQ(choices, (std::vector<std::string>{"Shared", "Seat 2"}));
  Tree().DeselectAll();
  vm->ToggleSelection(other);
  ScopedPresenter presenter;
  presenter->Then(Choose("Seat 2"));
  Server().ClearRequests();
  Run(page->AssignSeatAsync());
  EXPECT_EQ(Count("PATCH /v2/order/update/seats"), 1);
  // The line is looked up again in the order that the reply brought.
  EXPECT_EQ(OrderManager::CurrentOrder()->GetDetail(other)->Seat, 2);

  Tree().DeselectAll();
  Server().ClearRequests();
  Run(page->AssignSeatAsync());  // nothing selected: the order goes by seat
  EXPECT_EQ(Count("POST /v2/Order/order-by-seat"), 1);
}

TEST_F(OrderPageTest, OrderTypeChoices) {
  // The choices are offered as translated texts, so an answer has to be the translated text too.
  const auto tr = [](const char* key) { return Globals::GetTranslatedString(std::string(key)); };
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;
    std::string type;
    // The state the terminal must be in afterwards; choosing delivery is the one row that moves on
    // to another page.
    POS_STATE state;
  };
  // Dine-in asks for a table as a second step. Closing that step must leave the order "to go", not
  // half changed.
  const Case cases[] = {
      {"to go", {Choose(tr("ToGoText/Text"))}, "to go", POS_STATE::ORDER},
      {"delivery", {Choose(tr("DeliveryText/Text"))}, "delivery", POS_STATE::PICKUPDELIVERY},
      {"dine in, table cancelled", {Choose(tr("DineInText/Text")), ScriptedPresenter::Closed()}, "to go", POS_STATE::ORDER},
      {"cancelled", {ScriptedPresenter::Closed()}, "to go", POS_STATE::ORDER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The delivery round leaves the terminal in another state, so each round sets it back.
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
    Open("to go");
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);
    Run(page->OrderTypeAsync());
    ASSERT_FALSE(presenter->Requests.empty());
    const auto& offered = presenter->Requests.front().List;
    EXPECT_EQ(offered.size(), 4u);
    // The size is tested again because the expectation above does not stop the test, and reading a
    // fourth entry of a shorter list would be out of bounds.
    if (offered.size() == 4u) {
      EXPECT_EQ(offered[3], tr("DineInText/Text"));  // the demo branch has floors
    }
    EXPECT_EQ(OrderManager::CurrentOrder()->OrderType.value_or(""), c.type);
    EXPECT_EQ(StateManager::CurrentPOSState(), c.state);
    PageRegistry::RunLeaveHandler(QStringLiteral("BlankPage.qml"));
  }
}

// ---- Send, hold, pay, delay send -----------------------------------------------------------

TEST_F(OrderPageTest, SendAllInBothModes) {
  for (const bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
    Open();
    Add(Plain);
    vm->ChangeSelectionMode(multi);
    ScopedPresenter presenter;
    Busy.clear();
    // The button is enabled again by the time the task ends, so the disabled phase is caught
    // through the change signal.
    bool disabledDuringCall = false;
    Server().ClearRequests();
    QObject::connect(page.get(), &OrderPage::sendEnabledChanged, [&] { if (!page->sendEnabled()) disabledDuringCall = true; });
    Run(page->SendAllAsync());
    EXPECT_TRUE(disabledDuringCall);
    EXPECT_TRUE(page->sendEnabled());
    // The server is asked once whether the order is valid, in both modes.
    EXPECT_EQ(Count("GET /api/Order/is-valid"), 1);
    if (multi) {
      EXPECT_TRUE(presenter->Requests.empty());
      EXPECT_FALSE(Tree().IsMultiSelect());
      EXPECT_TRUE(Busy.empty());
    } else {
      ASSERT_EQ(presenter->Requests.size(), 1u);
      EXPECT_EQ(presenter->Requests[0].Dialog, "VelkLargeNoticeDialog");
      // The notice closes by itself after this time, so sending does not wait for a tap.
      EXPECT_EQ(presenter->Requests[0].Arg("AutoCloseMs"), "300");
      // The overlay is raised once and taken down once.
      EXPECT_EQ(Busy, (std::vector<bool>{true, false}));
    }
    // The connected function refers to this round's flag by reference, so it has to be
    // disconnected before the flag goes out of scope.
    QObject::disconnect(page.get(), &OrderPage::sendEnabledChanged, nullptr, nullptr);
    PageRegistry::RunLeaveHandler(QStringLiteral("BlankPage.qml"));
  }
}

TEST_F(OrderPageTest, HoldShowsTheNumberWithoutQuotesAndAnEmptyOrderIsNotHeld) {
  Open();
  Server().ClearRequests();
  Run(page->HoldAsync());
  // An empty order is answered with an info text and stopped before a request.
  EXPECT_EQ(Infos, std::vector<std::string>{Globals::GetTranslatedString(std::string("OrderEmpty"))});
  EXPECT_TRUE(Calls().empty());

  Add(Plain);
  // The number is read before holding, because the current order may be gone once the notice is
  // up.
  const std::string number = OrderManager::CurrentOrder()->OrderNumber.value_or("");
  ScopedPresenter presenter;
  Busy.clear();
  Run(page->HoldAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  // The big text must equal the bare number, with no quotes around it as a JSON text would have.
  EXPECT_EQ(presenter->Requests[0].Arg("BigText"), number);
  EXPECT_EQ(presenter->Requests[0].Arg("Header"), "Hold");
  EXPECT_EQ(Busy, (std::vector<bool>{true, false}));
}

TEST_F(OrderPageTest, PayChecksTheOrderFirst) {
  Open();
  // The check comes before the overlay and the page change: an empty order toasts and leaves the
  // terminal in the order state.
  Run(page->PayAsync());
  EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{std::string("Order is empty")});
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);

  Add(Plain);
  // The busy records of the refused attempt are dropped, so the pair below belongs to the accepted
  // one.
  Busy.clear();
  Run(page->PayAsync());
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  EXPECT_EQ(Busy, (std::vector<bool>{true, false}));
}

TEST_F(OrderPageTest, DelaySendConfirmationSendsTheUnscheduledNewLines) {
  Open();
  Add(Plain);
  Add(Plain2);
  // The confirmation is given the order it was asked about, and does not pick up whichever is
  // current later.
  const auto order = OrderManager::CurrentOrder();
  Server().ClearRequests();
  Run(page->DelaySendConfirmAsync(order));
  ASSERT_EQ(Count("POST /api/Details/send"), 1);
  // Reading the last request relies on the send being the final call. Its body is a JSON list with
  // one entry for each line sent.
  const auto body = nlohmann::json::parse(Server().Requests().back().Body);
  EXPECT_EQ(body.size(), 2u);
  EXPECT_EQ(Tree().SelectedItemsCount(), 0);
  // The lines are taken from the order as it is after the reply; the one fetched before the send
  // would still show the old state.
  for (const auto& line : OrderManager::CurrentOrder()->GetAllDetails()) EXPECT_NE(line->SendStatus.value_or(""), "new");
}

TEST_F(OrderPageTest, WithoutACurrentOrderNothingHappens) {
  // No order is opened in this test. The presenter is there to record a prompt, should one of the
  // actions open it before looking for an order.
  ScopedPresenter presenter;
  page->QtyUp();
  page->AddSeat();
  page->Breakline();
  Run(page->MenuItemAsync(std::to_string(Plain)));
  Run(page->SendAllAsync());
  Run(page->HoldAsync());
  Run(page->DiscountAsync());
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(presenter->Requests.empty());
}

// ---- The variants and modifiers panel ------------------------------------------------------

TEST_F(OrderPageTest, ModifierButtonsActLikeRadiosUnderOneChoiceAndStopAtTheMaximum) {
  Open();
  Add(BeefNoodles);
  ASSERT_TRUE(vm->ShowVariantModifiers());
  // A click is answered with a new order, and the groups may be built again from it, so buttons
  // are looked up by group id each time. A group can stand in either list, depending on its kind.
  const auto groupOf = [&](int id) -> std::shared_ptr<ModifierVariantViewGroup> {
    for (auto* list : {&vm->Requests(), &vm->Sides()})
      for (const auto& g : list->Items())
        if (g->ID == id) return g;
    return nullptr;
  };
  // Group 1 allows one choice.
  auto one = groupOf(1);
  // Choosing one after the other takes at least two buttons, and the maximum further down takes
  // three.
  ASSERT_TRUE(one && one->Items.size() >= 2);
  EXPECT_TRUE(page->modifiers()->ModifierVariant_Click(one->Items[0]));
  one = groupOf(1);
  EXPECT_TRUE(page->modifiers()->ModifierVariant_Click(one->Items[1]));
  // Looked up again after the second click, so the marks are the ones now shown.
  one = groupOf(1);
  // With a maximum of one, the second choice replaces the first and is not refused.
  EXPECT_FALSE(one->Items[0]->IsSelected);
  EXPECT_TRUE(one->Items[1]->IsSelected);

  // Group 3 allows two: a third is not sent.
  auto two = groupOf(3);
  ASSERT_TRUE(two && two->Items.size() >= 3);
  page->modifiers()->ModifierVariant_Click(two->Items[0]);
  page->modifiers()->ModifierVariant_Click(groupOf(3)->Items[1]);
  // The two accepted choices have sent their requests, and the third must add none.
  Server().ClearRequests();
  EXPECT_FALSE(page->modifiers()->ModifierVariant_Click(groupOf(3)->Items[2]));
  EXPECT_TRUE(Calls().empty());
  // The refused button must not stay marked as if it had been taken.
  EXPECT_FALSE(groupOf(3)->Items[2]->IsSelected);
  // A chosen one can still be taken off.
  EXPECT_TRUE(page->modifiers()->ModifierVariant_Click(groupOf(3)->Items[0]));
  // Being at the maximum stops additions alone, so the removal goes out as one request.
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(OrderPageTest, ARefusedModifierRequestMarksTheButtonsFromTheLineAgain) {
  Open();
  Add(BeefNoodles);
  // Group 4 may be shown in either list, so both are searched for its first button.
  std::shared_ptr<ModifierVariantViewItem> button;
  for (const auto& g : vm->Sides().Items())
    if (g->ID == 4 && !g->Items.empty()) button = g->Items.front();
  for (const auto& g : vm->Requests().Items())
    if (g->ID == 4 && !g->Items.empty()) button = g->Items.front();
  ASSERT_TRUE(button);
  // Both methods are refused for all paths, so the test does not depend on which call a modifier
  // uses.
  Server().InjectFault("POST", "*", standins::Fault::Refuse(400, "Kitchen closed"));
  Server().InjectFault("PATCH", "*", standins::Fault::Refuse(400, "Kitchen closed"));
  page->modifiers()->ModifierVariant_Click(button);
  // The new line has no choices yet. Marking from the line again therefore leaves no button
  // selected, the tapped one included.
  for (auto* list : {&vm->Requests(), &vm->Sides()})
    for (const auto& g : list->Items())
      for (const auto& b : g->Items) EXPECT_FALSE(b->IsSelected) << g->ID << "/" << b->ID;
}

TEST_F(OrderPageTest, DoneClosesThePanelWithoutSending) {
  Open();
  Add(BeefNoodles);
  ASSERT_TRUE(vm->ShowVariantModifiers());
  Server().ClearRequests();
  // The item's required choice is still missing at this point, and closing the panel neither
  // insists on it nor sends anything.
  page->modifiers()->Done_Click();
  EXPECT_FALSE(vm->ShowVariantModifiers());
  EXPECT_TRUE(Calls().empty());
}

// ---- The special-request pane --------------------------------------------------------------

class SpecialRequestPaneTest : public OrderPageTest {
 protected:
  // The demo groups with a group of Onion, Olives and Tomato in front.
  std::string BranchText() const override {
    // The demo branch is edited as JSON before the fixture loads it, so the pane reads the added
    // group like any other.
    auto branch = nlohmann::json::parse(standins::BranchCatalog::DemoBranchText());
    auto& groups = branch["ModificationGroups"];
    nlohmann::json group;
    // An existing group of the same type serves as the pattern, so fields the test does not care
    // about keep usable values. If several match, the last one is taken.
    for (const auto& g : groups)
      if (g["Type"] == "2") group = g;
    group["ID"] = 90;
    // The lowest order index, together with the insertion at the front below, makes this the first
    // group shown.
    group["OrderIndex"] = 0;
    group["NameList"] = {{{"Id", 90001}, {"LanguageID", 1}, {"LocalName", "Veg"}}};
    // The first item is copied before the list is emptied, since the new items are made from it.
    const nlohmann::json model = group["ModifierItems"][0];
    group["ModifierItems"] = nlohmann::json::array();
    int id = 901;
    for (const char* name : {"Onion", "Olives", "Tomato"}) {
      nlohmann::json item = model;
      item["ID"] = id;
      item["ModifierGroupID"] = 90;
      item["OrderIndex"] = id;
      // The name ids are derived from the item ids to keep them apart: item 901 gets 90901. The
      // extra braces make a list with one object in it.
      item["NameList"] = {{{"Id", 90000 + id}, {"LanguageID", 1}, {"LocalName", name}}};
      group["ModifierItems"].push_back(item);
      ++id;
    }
    // This is a reference into the branch, so the text returned below contains the new group.
    groups.insert(groups.begin(), group);
    return branch.dump();
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // These are the requests shown at the moment, after the letter filter, and not all that the
    // group holds.
    for (const auto& r : page->requests()->Requests().Items()) names.push_back(r->GetName(true).value_or(""));
    return names;
  }
};

// The pane is used without an order: its filter and its price are state of its own, and a tap just
// raises an event that carries the price.
TEST_F(SpecialRequestPaneTest, OneLetterFilterAndPrices) {
  SpecialRequestUserControl& pane = *page->requests();
  pane.Reload();
  ASSERT_GT(pane.SpecialRequests().count(), 0);
  ASSERT_EQ(pane.SpecialRequests().At(0)->ID, 90);
  // Onion and Olives share one letter, so three names give two letters.
  EXPECT_EQ(pane.QuickFilterList(), (std::vector<QChar>{QChar('O'), QChar('T')}));
  pane.ToggleLetter('O');
  EXPECT_EQ(Names(), (std::vector<std::string>{"Onion", "Olives"}));
  pane.ToggleLetter('T');  // replaces the first
  EXPECT_EQ(Names(), std::vector<std::string>{"Tomato"});
  pane.ToggleLetter('T');
  // The same letter a second time takes the filter off.
  EXPECT_EQ(Names().size(), 3u);

  // One entry for each tap. An empty value means that the request's own price applies.
  std::vector<std::optional<Decimal>> prices;
  ScopedSubscription<const void*, const SpecialRequestEventArgs&> listen(
      pane.SpecialRequest_Clicked, [&](const void*, const SpecialRequestEventArgs& e) { prices.push_back(e.Price); });
  pane.ItemClick(0);
  ScopedPresenter presenter;
  // Typed digits are read as cents, so 150 becomes 1.50. The second prompt is closed.
  presenter->Then(Typed("150")).Then(ScriptedPresenter::Closed());
  Run(pane.CustomPriceAsync());
  pane.ItemClick(0);
  Run(pane.CustomPriceAsync());  // cancelled: the price stays
  pane.ItemClick(0);
  pane.SetPrice("1.00");
  pane.ItemClick(0);
  pane.Reload();  // back to the request's own price
  pane.ItemClick(0);
  // Five taps in turn: the own price, 1.50 as typed, 1.50 again after the cancelled prompt, 1.00
  // as set, and the own price once more after the reload.
  EXPECT_EQ(prices, (std::vector<std::optional<Decimal>>{std::nullopt, Decimal::Parse("1.50"), Decimal::Parse("1.50"),
                                                        Decimal::Parse("1.00"), std::nullopt}));
}

TEST_F(SpecialRequestPaneTest, ARequestTapAddsTheRequestToTheSelectedLine) {
  Open();
  Add(Plain);
  // The added line is still selected, and that is the line the request goes to.
  page->OpenSpecialRequest();
  EXPECT_TRUE(page->requestPaneOpen());
  Server().ClearRequests();
  page->requests()->ItemClick(0);
  EXPECT_EQ(Calls().size(), 1u);
  // The request is stored on the line itself, so the line count does not change.
  EXPECT_EQ(OrderManager::CurrentOrder()->GetAllDetails().front()->SpecialRequestList.size(), 1u);
  page->requests()->Close();
  EXPECT_FALSE(page->requestPaneOpen());
}

// A pane made on its own, with neither a page nor a branch list behind it, must stand a tap on
// index 0.
TEST(SpecialRequestPane, WithoutAListenerOrAPrefixATapRaisesNothing) {
  SpecialRequestUserControl pane;
  pane.ItemClick(0);  // nobody listens
  int raised = 0;
  ScopedSubscription<const void*, const SpecialRequestEventArgs&> listen(
      pane.SpecialRequest_Clicked, [&](const void*, const SpecialRequestEventArgs&) { ++raised; });
  pane.ItemClick(0);  // no lists loaded: no request and no prefix
  EXPECT_EQ(raised, 0);
}

// ---- Screenshots ---------------------------------------------------------------------------

class OrderPageScreens : public OrderPageTest {
 protected:
  void TearDown() override {
    // The shown page goes before the theme and the shared state it draws from are reset.
    shown_.reset();
    ThemeManager::ResetForTests();
    OrderPageTest::TearDown();
  }
  OrderPage* Show() { return test::ShowPage<OrderPage>(shown_, "OrderPage.qml"); }
  // Light, and dark through the harness.
  void Both(const QString& name, const std::function<void(OrderPage&)>& prepare = {}) {
    OrderPage* shown = Show();
    ASSERT_TRUE(shown);
    // The preparation runs after the page is up, so selections and open panes are made on the page
    // that gets photographed.
    if (prepare) prepare(*shown);
    // A short spin lets bindings and layout settle before the picture is taken.
    test::Spin(std::chrono::milliseconds(50));
    shown_->Screenshot(name);
    shown_.reset();
    // The page's leave handler is dropped unused, so the order stays as it is for the next
    // picture.
    PageRegistry::SetLeaveHandler(nullptr);
  }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(OrderPageScreens, TappingATileAndTheButtonsReachesTheHandlers) {
  const std::string id = Server().CreateOrder(PosID, "stay");
  // The order is locked before the page is shown. The fixture's Open is not used, because it would
  // navigate the other page.
  ASSERT_TRUE(CO::LockOrder(id));
  OrderPage* shown = Show();
  ASSERT_TRUE(shown);
  QQuickItem* tile = nullptr;
  // The tiles come up some time after the page does, so the search is repeated until one is found.
  ASSERT_TRUE(test::SpinUntil([&] { return (tile = shown_->Find("menuItemTile_" + QString::number(Plain))) != nullptr; }));
  shown_->Tap(tile);
  ASSERT_TRUE(test::SpinUntil([&] { return Lines() == 1; }));
  QQuickItem* up = shown_->Find("qtyUpButton");
  ASSERT_TRUE(up);
  shown_->Tap(up);
  // The line just added is selected, so the button raises its quantity from 1 to 2.
  ASSERT_TRUE(test::SpinUntil([&] { return OrderManager::CurrentOrder()->GetAllDetails().front()->Quantity == 2; }));
  QQuickItem* row = nullptr;
  ASSERT_TRUE(test::SpinUntil([&] { return (row = shown_->Find("orderRowTap_0")) != nullptr && row->isVisible(); }));
  shown_->Tap(row);  // the line: taken off the selection
  EXPECT_TRUE(test::SpinUntil([&] { return Tree().SelectedItemsCount() == 0; }));
  ScopedPresenter presenter;
  // The notice goes to the scripted presenter, so its mere request proves that the tap reached the
  // handler.
  shown_->Tap(shown_->Find("holdButton"));
  EXPECT_TRUE(test::SpinUntil([&] { return !presenter->Requests.empty(); }));
}

// The variants and modifiers panel in the layout the selected line's item asks for: a line per
// group below the menu grid, or the groups as cards over the whole menu area.
TEST_F(OrderPageScreens, TheModifierPanelTakesTheLayoutTheItemAsksFor) {
  const struct {
    const char* name;
    int item;
    bool fullScreen;
    const char* screen;
  } cases[] = {
      {"a compact item", BeefNoodles, false, "order-modifiers-mini"},
      {"an item that asks for the whole area", 1203, true, "order-modifiers-multi"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = Server().CreateOrder(PosID, "stay");
    ASSERT_TRUE(CO::LockOrder(id));
    OrderPage* shown = Show();
    ASSERT_TRUE(shown);
    ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("menuItemGrid") != nullptr; }));
    // The item is added through the view model; the panel follows the selection, whoever made it.
    Add(c.item);
    ASSERT_TRUE(test::SpinUntil([&] { return vm->ShowVariantModifiers(); }));
    EXPECT_EQ(vm->FullScreenModifier(), c.fullScreen);
    QQuickItem *mini = nullptr, *multi = nullptr, *panel = nullptr, *grid = nullptr;
    // All four items are fetched anew in each try, until the panel is visible, because parts of
    // the page may still be loading.
    ASSERT_TRUE(test::SpinUntil([&] {
      mini = shown_->Find("modifierMiniView");
      multi = shown_->Find("modifierMultiView");
      panel = shown_->Find("variantModifierPanel");
      grid = shown_->Find("menuItemGrid");
      return mini && multi && panel && grid && panel->isVisible();
    }));
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_EQ(mini->isVisible(), !c.fullScreen);
    EXPECT_EQ(multi->isVisible(), c.fullScreen);
    // The shown layout has the buttons; the full-screen one covers the menu grid.
    QQuickItem* layout = c.fullScreen ? multi : mini;
    int buttons = 0;
    // These names carry the position of a group's first button, and both layouts may hold items
    // with the same name. Only visible ones inside the expected layout are counted.
    for (QQuickItem* b : shown_->FindAll("Requests_0_0") + shown_->FindAll("Sides_0_0") + shown_->FindAll("Variants_0_0"))
      if (b->isVisible() && layout->isAncestorOf(b)) ++buttons;
    EXPECT_GE(buttons, 1);
    // Both rectangles are taken in scene coordinates, because the two items have different
    // parents.
    const QRectF panelRect = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    const QRectF gridRect = grid->mapRectToScene(QRectF(0, 0, grid->width(), grid->height()));
    if (c.fullScreen)
      EXPECT_GE(panelRect.height(), gridRect.height());
    else
      EXPECT_GE(panelRect.top() + 1, gridRect.bottom()) << "the compact panel sits below the grid";
    shown_->Screenshot(c.screen);
    shown_.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    // The order is let go, so the next round creates and locks its own.
    OrderManager::ResetForTests();
  }
}

// Menu tiles draw their item's cached picture while the terminal shows menu images.
TEST_F(OrderPageScreens, MenuTilesDrawTheCachedPictureWhenImagesAreShown) {
  // The folder removes itself with its content at the end of the test, which keeps the file there
  // while both rounds draw it.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("pancake.png");
  QImage picture(16, 16, QImage::Format_RGB32);
  picture.fill(Qt::darkYellow);
  ASSERT_TRUE(picture.save(file));
  // This changes the shared branch data, so it is undone at the end of the test.
  BranchData::GetMenuItem(Plain)->DisplayImage = QUrl::fromLocalFile(file).toString().toStdString();
  const auto before = Globals::TerminalSettings();
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show ? "images shown" : "images not shown");
    // The change is made on a copy, so the settings kept above can be put back unchanged.
    auto settings = before ? std::make_shared<TerminalSetting>(*before) : std::make_shared<TerminalSetting>();
    settings->ShowMenuImages = show;
    Globals::SetTerminalSettings(settings);
    // The view model starts again after the settings are set and before the page reads it.
    OrderViewModel::ResetForTests();
    const std::string id = Server().CreateOrder(PosID, "stay");
    ASSERT_TRUE(CO::LockOrder(id));
    ASSERT_TRUE(Show());
    QQuickItem* tile = nullptr;
    ASSERT_TRUE(test::SpinUntil([&] { return (tile = shown_->Find("menuItemTile_" + QString::number(Plain))) != nullptr; }));
    QQuickItem* image = nullptr;
    // All tiles have an image with this name, so the one inside the wanted tile is picked.
    for (QQuickItem* i : shown_->FindAll("tileImage"))
      if (tile->isAncestorOf(i)) image = i;
    ASSERT_TRUE(image);
    EXPECT_EQ(image->isVisible(), show);
    if (show) {
      EXPECT_EQ(image->property("source").toUrl(), QUrl::fromLocalFile(file));
      // The picture is loaded in its own time, so its status is waited for.
      EXPECT_TRUE(test::SpinUntil([&] { return image->property("status").toInt() == 1; }));  // Image.Ready
    }
    shown_.reset();
    // The page goes with its deferred deletion: before the next round resets the view model
    // it reads, so the next lock's order event cannot reach it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PageRegistry::SetLeaveHandler(nullptr);
    OrderManager::ResetForTests();
  }
  Globals::SetTerminalSettings(before);
  BranchData::GetMenuItem(Plain)->DisplayImage.reset();
}

// A prompt open when the page is left: the dialog layer closes it, the handler stops there, and
// the page may go at once. Nothing more is sent, nothing navigates, the overlay a handler raised
// goes, and the scanner's count stays even.
TEST_F(OrderPageScreens, LeavingThePageDuringAPromptStopsItsHandler) {
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  test::OrderDialogLayer layer;  // the application's presenter while it exists
  const struct {
    const char* name;
    // The line's id is handed to all starters so they share one signature, though just the
    // quantity prompt uses it.
    std::function<QCoro::Task<>(OrderPage&, const std::string& line)> start;
  } cases[] = {
      {"quantity", [](OrderPage& p, const std::string& line) { return p.QtyUpdateAsync(line); }},
      {"note", [](OrderPage& p, const std::string&) { return p.NoteAsync(); }},
      {"price", [](OrderPage& p, const std::string&) { return p.PriceOverrideAsync(); }},
      {"guests", [](OrderPage& p, const std::string&) { return p.GuestUpdateAsync(); }},
      {"order type", [](OrderPage& p, const std::string&) { return p.OrderTypeAsync(); }},
      {"table", [](OrderPage& p, const std::string&) { return p.TableUpdateAsync(); }},
      {"seat plan", [](OrderPage& p, const std::string&) { return p.SeatDialogAsync(); }},
      // The order-number notice: without the guard the closed notice would still complete the
      // order and navigate.
      {"send", [](OrderPage& p, const std::string&) { return p.SendAllAsync(); }},
      {"hold", [](OrderPage& p, const std::string&) { return p.HoldAsync(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round leaves its order locked, here and on the server. Both are freed so this
    // round can lock a new one.
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    const std::string id = Server().CreateOrder(PosID, "stay");
    ASSERT_TRUE(CO::LockOrder(id));
    OrderPage* shown = Show();
    ASSERT_TRUE(shown);
    Add(Plain);
    const std::string line = OrderManager::CurrentOrder()->GetAllDetails().front()->ID.value_or("");
    Busy.clear();
    // The task is kept and not awaited: it stays suspended at its prompt while the page is taken
    // away.
    auto task = c.start(*shown, line);
    ASSERT_TRUE(test::SpinUntil([] { return DialogManager::IsDialogOpen(); }));
    Server().ClearRequests();
    // The order matters: the leaving closes the dialog first, and the page is destroyed while its
    // handler may not have finished yet.
    PageLife::PageLeft();
    shown_.reset();
    ASSERT_TRUE(test::SpinUntil([&] { return task.isReady(); }));
    // Extra time after the end of the task, so that a late request or page change would still be
    // seen.
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
    EXPECT_FALSE(DialogManager::IsDialogOpen());
    // Handlers that raise no overlay record nothing; for the others the last record must be the
    // lowering.
    EXPECT_TRUE(Busy.empty() || !Busy.back());
    // The count is static and outlives the page, so a hook left by the stopped handler would show
    // here.
    EXPECT_EQ(OrderPage::ScannerHooks(), 0);
    PageRegistry::SetLeaveHandler(nullptr);
  }
}

// The page object goes while its quantity prompt stays open (no page change closed it): the
// answer typed afterwards reaches nothing.
TEST_F(OrderPageScreens, APromptAnsweredAfterThePageWentChangesNothing) {
  test::OrderDialogLayer layer;
  const std::string id = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(id));
  OrderPage* shown = Show();
  ASSERT_TRUE(shown);
  Add(Plain);
  const std::string line = OrderManager::CurrentOrder()->GetAllDetails().front()->ID.value_or("");
  auto task = shown->QtyUpdateAsync(line);
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(test::SpinUntil([&] { return (confirm = layer.Page().Find("confirmBtn")) && confirm->isVisible(); }));
  // The page alone goes, with no leaving announced, so the dialog stays open and can still be
  // answered.
  shown_.reset();
  Server().ClearRequests();
  // The 3 would become the line's quantity if the handler went on; it must stay at 1.
  layer.Tap("key3");
  layer.Page().Tap(confirm);
  ASSERT_TRUE(test::SpinUntil([&] { return task.isReady(); }));
  EXPECT_EQ(Calls(), std::vector<std::string>{});
  EXPECT_EQ(OrderManager::CurrentOrder()->GetDetail(line)->Quantity, 1);
  PageRegistry::SetLeaveHandler(nullptr);
}

// A line's quantity and the seat plan have controls of their own, on top of nothing else.
TEST_F(OrderPageScreens, TheQuantityAndSeatPlanButtonsOpenTheirPrompts) {
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  const std::string id = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(id));
  const auto tables = CO::GetTables();
  ASSERT_TRUE(tables && !tables->empty());
  // The order gets a table before the page is shown, since the test also uses the seat plan button
  // and expects it to be visible.
  ASSERT_TRUE(vm->UpdateOrderType(std::string("stay"), tables->front()));
  OrderPage* shown = Show();
  ASSERT_TRUE(shown);
  Add(Plain);
  Add(Plain2);
  ScopedPresenter presenter;
  presenter->Then(Typed("3"));
  QQuickItem* qty = nullptr;
  ASSERT_TRUE(test::SpinUntil([&] { return (qty = shown_->Find("qtyUpdateButton_0")) && qty->isVisible(); }));
  // Both sides must be at least 48 so the button can be hit with a finger.
  EXPECT_GE(qty->height(), 48);
  EXPECT_GE(qty->width(), 48);
  shown_->Tap(qty);
  const std::string first = OrderManager::CurrentOrder()->GetAllDetails().front()->ID.value_or("");
  // The line is looked up by its id in each try, because the reply replaces the order.
  ASSERT_TRUE(test::SpinUntil([&] { return OrderManager::CurrentOrder()->GetDetail(first)->Quantity == 3; }));
  ASSERT_EQ(presenter->Requests.size(), 1u);

  presenter->Then(ScriptedPresenter::Closed());
  QQuickItem* seats = shown_->Find("seatDialogButton");
  ASSERT_TRUE(seats && seats->isVisible());
  EXPECT_GE(seats->height(), 48);
  shown_->Tap(seats);
  // The presenter counts the quantity prompt too, so the seat plan is the second request.
  ASSERT_TRUE(test::SpinUntil([&] { return presenter->Requests.size() == 2; }));
  EXPECT_EQ(presenter->Requests.back().Dialog, "VelkSeatPreviewDialog");
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("order-page-quantity-buttons");
}

// One order is built up so that its rows differ in kind and state, and four pictures are then
// taken of it. The steps depend on their order: what is added before the send becomes sent, what
// is added after it is new until the hold.
TEST_F(OrderPageScreens, TheOrderPageWithEveryKindOfRow) {
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  const std::string id = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(id));
  vm->Reset(true);
  const auto tables = CO::GetTables();
  ASSERT_TRUE(tables && !tables->empty());
  ASSERT_TRUE(vm->UpdateOrderType(std::string("stay"), tables->front()));
  page->AddSeat();
  page->AddSeat();
  Add(BeefNoodles);
  // Chosen while the noodles are still the selected line, before the combo takes the selection.
  ASSERT_TRUE(vm->SelectModifierForOrder(101));
  Add(Combo);
  const auto section = vm->ComboItemList().At(0);
  ASSERT_TRUE(section);
  Run(page->ComboItemAsync(section->Items.front()));
  Add(Plain);
  // The noodles, the combo and the plain item are sent here; the lines below come later and stay
  // new.
  SendLines();
  Add(Plain2);
  ASSERT_TRUE(vm->ApplyDiscount(std::string("Staff meal"), true, Decimal::Parse("0.10")));
  ASSERT_TRUE(vm->BreakLine());  // the page's own button checks the order first, and it is incomplete
  Add(1401);
  // This picks the first line of the tree, so one line sits on a numbered seat while others stay
  // shared.
  SelectOnly(Row(RowType::OrderDetails));
  ASSERT_TRUE(vm->UpdateItemsToSeat(1));
  ASSERT_TRUE(CO::HoldOrder());  // the new lines are held
  // The hold was made on the service directly, so the order has to be read again to show it.
  OrderManager::RefetchOrder();
  // A line is found by its English name, which does not depend on the language shown. The menu
  // selection is then updated by hand, so that the panel for that line opens.
  const auto selectLine = [&](const char* name) {
    for (const auto& row : Tree().Items())
      if (row->ObjectType == RowType::OrderDetails && row->EnglishName == name) SelectOnly(row.get());
    vm->UpdateMenuItemSelection();
  };
  // The page is built anew for each picture while the order stays, and the selected line decides
  // which panel appears.
  Both("order-page", [&](OrderPage&) { selectLine("Scallion Pancake"); });
  Both("order-page-modifiers", [&](OrderPage&) { selectLine("Beef Noodle Soup"); });
  Both("order-page-combo", [&](OrderPage&) { selectLine("Noodle Lunch Combo"); });
  Both("order-page-special-requests", [&](OrderPage& shown) { shown.OpenSpecialRequest(); });
}

}  // namespace
}  // namespace velk
