// The deposit of an order on the payment page: the button opens the deposit sub-view, which
// records the amount through the view model.
#include "views/payment/PaymentPage.h"

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/PageLife.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {

bool PaymentViewModel::MakeDeposit(const Decimal& deposit) {
  if (!CommunicationOrder::MakeDeposit(deposit)) return false;
  Reload(nullptr);
  return true;
}

void PaymentPage::Deposit_Click() {
  const auto order = OrderManager::CurrentOrder();
  if (!order) return;
  if (vm_->IsDinein()) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("DepositOrderRestriction"));
    return;
  }
  if (order->OrderStatus == "deposit") {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("DepositAlreadyPaid"));
    return;
  }
  StateManager::SetPaymentState(PAYMENT_STATE::DEPOSIT);
}

QCoro::Task<> PaymentPage::DepositAsync() {
  const PageLife life(this);
  const bool settled = co_await KeptCardSaleSettledAsync();
  if (life && settled) Deposit_Click();
}

void PaymentPage::deposit() {
  Guarded([&] { Launch(DepositAsync()); });
}

}  // namespace velk
