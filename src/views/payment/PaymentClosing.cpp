// The payment page's split-group list: an order picked there becomes the selected split order,
// as a tap on the page's own list does.
#include "views/payment/PaymentPage.h"

#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"

namespace velk {

QCoro::Task<> PaymentPage::ShowOverviewDialogAsync() {
  const PageLife life(this);
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  const OptString picked = co_await DialogManager::PromptSplitOrderListDialog(order->OrderGroupID);
  if (!life || !picked || picked->empty()) co_return;
  vm_->SetSelectedOrderID(*picked);
  co_await SplitSelectionClosedAsync();
}

void PaymentPage::showOverviewDialog() {
  Guarded([&] { Launch(ShowOverviewDialogAsync()); });
}

}  // namespace velk
