/*
 * Passes the page's clicks to the shared history view model and decides whether the selected order
 * may be opened for work. Plain handlers run through Guarded, the one that awaits a dialog through
 * LaunchGuarded. The order state is entered only after the selection, permission and load checks
 * have passed.
 */
#include "views/customer/CustomerOrder.h"

#include "model/Globals.h"
#include "model/SessionState.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

}  // namespace

CustomerOrder::CustomerOrder(QObject* parent) : _ViewModelBase(parent), vm_(CustomerHistoryViewModel::GetInstance()) {}

// The view model is shared and outlives a page, so each arrival resets what an earlier visit left
// in it.
void CustomerOrder::NavigatedTo() { vm_->Reset(); }

void CustomerOrder::Order_SelectionChanged(int row) { vm_->LoadOrder(vm_->OrdersList().At(row)); }

QCoro::Task<> CustomerOrder::RepeatOrder_Click() {
  const PageLife life(this);
  const auto order = vm_->SelectedOrder();
  if (!order) {
    StateManager::InfoToastEvent(T("NoOrder"));
    co_return;
  }
  if (vm_->IsSelectedOrderUnpaid()) {
    // Staff whose nickname is on the unpaid order go straight on; others, or nobody signed on,
    // need the permission.
    const auto staff = StateManager::CurrentStaff();
    if (!staff || staff->NickName != order->ServerName) {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
      if (!life || !allowed) co_return;
    }
  }
  if (!vm_->GetFinalizedOrder()) {
    StateManager::InfoToastEvent(T("OrderCannotBeLoaded"));
    co_return;
  }
  StateManager::SetPOSState(POS_STATE::ORDER);
}

void CustomerOrder::navigatedTo() { Guarded([&] { NavigatedTo(); }); }
void CustomerOrder::orderClicked(int row) { Guarded([&] { Order_SelectionChanged(row); }); }
void CustomerOrder::sortStatus() { Guarded([&] { vm_->SetSort(CustomerHistoryViewModel::STATUS); }); }
void CustomerOrder::sortDate() { Guarded([&] { vm_->SetSort(CustomerHistoryViewModel::DATE); }); }
void CustomerOrder::repeatOrder() { LaunchGuarded(RepeatOrder_Click()); }

}  // namespace velk
