// The card tender of the payment page.
#include <QPointer>

#include "shell/core/DialogManager.h"
#include "views/payment/PaymentPage.h"

namespace velk {

QCoro::Task<> PaymentPage::CreditAsync() {
  // The sale at the terminal runs under the busy overlay; a tap that still gets through does
  // nothing.
  if (vm_->CardSaleRunning()) co_return;
  const auto now = std::chrono::steady_clock::now();
  if (now - cooldown_ <= CardCooldown) co_return;
  // Before the permission prompt: a refused prompt starts a new window too.
  cooldown_ = now;
  auto permission = DialogManager::PromptStaffPermissionDialog(PermissionType::PayCredit);
  const bool allowed = co_await std::move(permission);
  if (!allowed) co_return;
  const QPointer<PaymentPage> alive(this);
  auto payment = vm_->MakeCCPayment();
  co_await std::move(payment);
  if (!alive) co_return;
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<bool> PaymentPage::CardSaleIdleAsync() { return vm_->CardSaleIdleAsync(this); }

}  // namespace velk
