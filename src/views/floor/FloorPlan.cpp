/*
 * Runs the floor plan in service: while shown it listens for floor and order events, and it turns
 * a tap on a table into a new order, a party list or the preview of a locked order.
 * ShowTableDetails starts from the view model's active table and picks the next step from the
 * parties the order server returns. Dialogs only report a choice, and the method that opened one
 * acts on it. These steps are coroutines, so the page may be gone after an await and is checked
 * before work goes on. They share OrderManager's current order, which the preview must release or
 * hand to the next page.
 */
#include "views/floor/FloorPlan.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderServerCall.h"
#include "shell/core/StateManager.h"
#include "views/floor/FloorDialogs.h"

namespace velk {
namespace {

using CO = CommunicationOrder;


}  // namespace

std::string SignedInNick() {
  const auto staff = StateManager::CurrentStaff();
  // The name is given to new orders and later compared with an order's ServerName, so both uses
  // must get the same text.
  return staff ? staff->NickName.value_or("") : std::string();
}

void RegisterFloorPlanPages() { PageRegistry::Register(POS_STATE::FLOORPLAN, QStringLiteral("FloorPlan.qml")); }

// The view model is a shared instance the page does not own, so state such as edit mode outlives
// the page unless it is reset on leaving.
FloorPlan::FloorPlan(QObject* parent) : _ViewModelBase(parent), vm_(FloorPlanViewModel::GetInstance()) {}

// Covers a page destroyed without being left first; after NavigatedFrom there is nothing more to
// unsubscribe.
FloorPlan::~FloorPlan() { Unsubscribe(); }

void FloorPlan::Unsubscribe() {
  if (floorSub_) UDPEventManager::UpdateFloorPlanEvent.Unsubscribe(*floorSub_);
  if (loadOrderSub_) StateManager::LoadOrderEvent.Unsubscribe(*loadOrderSub_);
  // Emptying the ids makes a second call do nothing.
  floorSub_.reset();
  loadOrderSub_.reset();
}

void FloorPlan::ReloadCurrent() { vm_->ReloadFloor(); }

// ---- Entering and leaving -------------------------------------------------------------------

void FloorPlan::NavigatedTo(const QVariant&) {
  vm_->RefreshFloors();
  // Floors are refreshed on each navigation, but the handlers are set up once per showing, so a
  // repeated call does not subscribe twice.
  if (!shown_) {
    shown_ = true;
    QPointer<FloorPlan> self(this);
    PageRegistry::SetLeaveHandler([self](const QString& next) {
      if (self) self->NavigatedFrom(next);
    });
    // Raised on the thread that delivered the LAN message.
    floorSub_ = UDPEventManager::UpdateFloorPlanEvent.Subscribe([self](const void*) {
      // The queued call moves the reload to the page's thread. shown_ is tested when it runs,
      // because the page may be left in between.
      QMetaObject::invokeMethod(
          self.data(), [self] { if (self && self->shown_) self->ReloadCurrent(); }, Qt::QueuedConnection);
    });
    loadOrderSub_ = StateManager::LoadOrderEvent.Subscribe([self](const void*, const DisplayOrderEventArgs& e) {
      if (!self || e.PageType != POS_STATE::FLOORPLAN || !e.OrderID) return;
      // The id is copied because the queued call runs after this handler has returned and its
      // event arguments may be gone.
      const std::string id = *e.OrderID;
      QMetaObject::invokeMethod(
          self.data(), [self, id] { if (self) LaunchGuarded(self->ShowOrderPreviewAsync(id)); }, Qt::QueuedConnection);
    });
  }
  // Stands outside the block above, so an order id in the navigation parameters opens the preview
  // even when the page was already shown.
  if (const auto id = StateManager::GetNavigationParam("OrderID"); id && !id->empty()) LaunchGuarded(ShowOrderPreviewAsync(*id));
}

void FloorPlan::NavigatedFrom(const QString&) {
  if (!shown_) return;
  shown_ = false;
  vm_->SetEdit(false);
  Unsubscribe();
}

bool FloorPlan::ActiveTableStillThere() const {
  if (vm_->ActiveTable()) return true;
  // A reload dropped the table the user was seating (another terminal changed the floor).
  StateManager::InfoToastEvent(Globals::GetTranslatedString("TableGone"));
  return false;
}

// ---- A tap on a table -----------------------------------------------------------------------

QCoro::Task<> FloorPlan::ShowTableDetails() {
  const PageLife life(this);
  const auto table = vm_->ActiveTable();
  if (!table) co_return;
  const auto display = BranchData::Current()->DisplaySettings();
  // Missing display settings count as "ask for the permission".
  if (!display || !display->SkipTablePin) {
    const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TakeOrder, true);
    if (!life || !allowed) co_return;
  }
  const std::string name = table->Name.value_or("");
  const auto parties = co_await CallOrderServerAsync([&] { return CO::GetTableParties(name); });
  if (!life) co_return;
  // No party starts a new order, and one party with one order goes straight to its preview. One
  // party with two orders, or two parties, opens the table dialog.
  if (parties.empty()) {
    co_await StartNewOrderAsync();
  } else if (parties.size() == 1 && parties.front() && parties.front()->Orders.size() == 1 &&
             parties.front()->Orders.front()) {
    co_await ShowOrderPreviewAsync(parties.front()->Orders.front()->OrderID.value_or(""), name,
                                   parties.front()->ID.value_or(""));
  } else {
    co_await ShowTablePreviewAsync(name);
  }
}

QCoro::Task<bool> FloorPlan::StartNewOrderAsync() {
  const PageLife life(this);
  if (!ActiveTableStillThere()) co_return false;
  const auto guests = co_await DialogManager::PromptIntInputDialog(Globals::GetTranslatedString("NumberOfGuests"), 0);
  if (!life || !guests) co_return false;
  // The floor may have been reloaded while the prompt was open.
  if (!ActiveTableStillThere()) co_return false;
  // Caps the guest count: 120 becomes 99, 4 stays 4.
  const int count = std::min(*guests, 99);
  const OptString tableName = vm_->ActiveTable()->Name;
  auto order = co_await CallOrderServerAsync(
      [&] { return CO::CreateDineinOrder(SignedInNick(), count, tableName, std::nullopt, std::nullopt, std::nullopt, Decimal()); });
  // The server's refusal was shown; the floor plan stays. A floor plan left meanwhile lets the
  // new order go (nothing of it was shown).
  if (!order) co_return false;
  if (!life) {
    // Compared by id, so an order that something else made current is not dropped.
    if (const auto current = OrderManager::CurrentOrder(); current && current->ID == order->ID)
      OrderManager::SetCurrentOrder(nullptr);
    co_return false;
  }
  // The order must be current before the state changes, since the ORDER page works on it.
  OrderManager::SetCurrentOrder(order);
  StateManager::SetPOSState(POS_STATE::ORDER);
  co_return true;
}

QCoro::Task<> FloorPlan::ShareTable() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::ShareTable);
  if (!life || !allowed) co_return;
  co_await StartNewOrderAsync();
}

// ---- The dialogs ----------------------------------------------------------------------------

QCoro::Task<> FloorPlan::ShowTablePreviewAsync(std::string tableName) {
  const PageLife life(this);
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return;
  DialogRequest request{FloorDialogNames::TableDialog, {{"TableName", tableName}}};
  const DialogAnswer a = co_await DialogManager::Show(std::move(request));
  // Released before the follow-up, because the next preview gives up while a dialog counts as
  // open.
  guard->Release();
  if (!life || a.Failed) co_return;
  if (a.Result == DiagResult::Primary) {
    const std::string party = a.Data.value_or("");
    if (a.Items.empty())
      co_await ShowPartyPreviewAsync(tableName, party);
    else
      co_await ShowOrderPreviewAsync(a.Items.front(), tableName, party);
  } else if (a.Result == DiagResult::Secondary) {
    co_await ShareTable();
  }
}

QCoro::Task<> FloorPlan::ShowPartyPreviewAsync(std::string tableName, std::string partyID) {
  const PageLife life(this);
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return;
  DialogRequest request{FloorDialogNames::TablePartyDialog, {{"PartyID", partyID}, {"TableName", tableName}}};
  const DialogAnswer a = co_await DialogManager::Show(std::move(request));
  guard->Release();
  if (!life || a.Failed) co_return;
  if (a.Result == DiagResult::Primary && a.Data && !a.Data->empty()) {
    // Without table name and party id, this preview opens with party functions off.
    co_await ShowOrderPreviewAsync(*a.Data);
  } else if (a.Result == DiagResult::Secondary) {
    const auto* action = std::any_cast<ActionType>(&a.Value);
    co_await HandlePartyActionAsync(action ? *action : ActionType::Nothing, partyID, tableName);
  }
}

QCoro::Task<> FloorPlan::ShowOrderPreviewAsync(std::string orderID, std::string tableName, std::string partyID) {
  const bool partyFunctions = !tableName.empty() && !partyID.empty();
  // Tested before locking, so giving up here leaves no order locked.
  if (DialogManager::IsDialogOpen()) co_return;
  const PageLife life(this);
  // A floor plan left while the order is shown lets it go, if it is still the terminal's
  // current order, and does nothing more.
  const auto releaseIfLeft = [&] {
    if (life) return false;
    if (const auto current = OrderManager::CurrentOrder(); current && current->ID == orderID)
      OrderManager::SetCurrentOrder(nullptr);
    return true;
  };
  ActionType action = ActionType::Nothing;
  const bool locked = co_await CallOrderServerAsync([&] { return CO::LockOrder(orderID); });
  if (releaseIfLeft()) co_return;
  // The locked order is read from OrderManager, not from the call's result.
  const auto order = OrderManager::CurrentOrder();
  // Only a "stay" order with a table name is previewed; any other is released again.
  const bool dineIn = order && order->OrderType == "stay" && order->TableName && !order->TableName->empty();
  if (!locked || !dineIn) {
    if (locked) OrderManager::SetCurrentOrder(nullptr);
  } else {
    auto guard = DialogManager::TryOpen();
    if (!guard) {
      // The lock is already held at this point, so giving up has to release it.
      OrderManager::SetCurrentOrder(nullptr);
      co_return;
    }
    DialogRequest request{FloorDialogNames::TableOrderPreviewDialog,
                          {{"SupportPartyFunctions", partyFunctions ? "true" : "false"}}};
    const DialogAnswer a = co_await DialogManager::Show(std::move(request));
    guard->Release();
    if (releaseIfLeft()) co_return;
    // Every way out releases the order except opening it and a new order at the table.
    bool keep = false;
    if (!a.Failed && a.Result == DiagResult::Primary) {
      const auto current = OrderManager::CurrentOrder();
      // Staff open their own orders without a prompt; another's needs FullAccessOrders.
      bool allowed = current && current->ServerName == SignedInNick();
      if (!allowed) allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
      if (releaseIfLeft()) co_return;
      if (allowed) {
        StateManager::SetPOSState(POS_STATE::ORDER);
        keep = true;
      }
    } else if (!a.Failed && a.Result == DiagResult::Secondary) {
      if (const auto* chosen = std::any_cast<ActionType>(&a.Value)) action = *chosen;
      if (action == ActionType::Payment) {
        const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::AccessPaymentPage);
        if (releaseIfLeft()) co_return;
        if (allowed) {
          StateManager::SetPOSState(POS_STATE::PAYMENT);
          keep = true;
        }
      } else if (action == ActionType::Split) {
        const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::SplitOrder);
        if (releaseIfLeft()) co_return;
        if (allowed) {
          co_await CallOrderServerAsync([] { return CO::SendOrderDetails(); });
          if (releaseIfLeft()) co_return;
          StateManager::SetPOSState(POS_STATE::SPLIT);
          keep = true;
        }
      } else if (action == ActionType::SwitchTable || action == ActionType::ClearParty ||
                 action == ActionType::ConfirmClearParty || action == ActionType::CombineParty) {
        // keep stays false here, so the order is released once the party action ends.
        co_await HandlePartyActionAsync(action, partyID, tableName);
        if (releaseIfLeft()) co_return;
      } else {
        // Remembered to detect a new order: if the current order is a different one after
        // ShareTable, it must survive the release below.
        const auto before = OrderManager::CurrentOrder();
        co_await HandleActionAsync(action, partyID);
        if (!life) co_return;  // what the action made current belongs to where it went
        // Sharing the table made a new order current (and went to it) when it went through.
        keep = action == ActionType::ShareTable && OrderManager::CurrentOrder() != before;
      }
    }
    if (!keep) OrderManager::SetCurrentOrder(nullptr);
  }
  ReloadCurrent();
  // The order was released above, so showing it again locks it anew and picks up its changed
  // state. Other actions end here.
  if (action == ActionType::Combine || action == ActionType::DiscountAll)
    co_await ShowOrderPreviewAsync(orderID, tableName, partyID);
}

}  // namespace velk
