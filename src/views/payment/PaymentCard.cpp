// The card tender of the payment page.
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "views/payment/PaymentPage.h"

namespace velk {

QCoro::Task<> PaymentPage::CreditAsync() {
  const PageLife life(this);
  // The sale at the terminal runs under the busy overlay; a tap that still gets through does
  // nothing.
  if (vm_->CardSaleRunning()) co_return;
  const auto now = std::chrono::steady_clock::now();
  if (lastCardTap_ && now - *lastCardTap_ <= CardCooldown) co_return;
  // Before the permission prompt: a refused prompt starts a new window too.
  lastCardTap_ = now;
  auto permission = DialogManager::PromptStaffPermissionDialog(PermissionType::PayCredit);
  const bool allowed = co_await std::move(permission);
  if (!life || !allowed) co_return;
  // The sale belongs to the view model: it runs to its end (and its journal) even when the page
  // is left meanwhile; only what follows here stops.
  auto payment = vm_->MakeCCPayment();
  co_await std::move(payment);
  if (!life) co_return;
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<bool> PaymentPage::CardSaleIdleAsync() { return vm_->CardSaleIdleAsync(this); }

}  // namespace velk
