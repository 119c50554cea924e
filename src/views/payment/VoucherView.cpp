/*
 * Applies and removes vouchers through the shared payment view model and shows what the order then
 * holds. Entering or deleting one is followed by CalculateVoucherTotals, which rebuilds the list
 * and both amounts from the current order, so nothing is tracked separately here. Whether a
 * voucher paid is judged by comparing the order's paid amount before and after.
 */
#include "views/payment/VoucherView.h"

#include "model/PaymentStrings.h"
#include "model/utils/DecimalUtil.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/payment/PaymentViewModel.h"
#include "views/ViewTexts.h"

namespace velk {
// The payment view model is the shared instance; this view only borrows it.
VoucherView::VoucherView(QObject* parent) : _ViewModelBase(parent), vm_(PaymentViewModel::GetInstance()) {}

void VoucherView::CalculateVoucherTotals() {
  vouchers_.clear();
  Decimal total;
  if (const auto order = OrderManager::CurrentOrder()) {
    for (const auto& p : order->PaymentList) {
      // Deposits paid by voucher are left out of both the list and the total.
      if (!p || p->IsDeposit || p->PaymentType.value_or("") != PaymentStrings::VOUCHER) continue;
      vouchers_.push_back(p);
      total += p->PaidAmount;
    }
  }
  total_ = Money(total);
  amountDue_ = Money(vm_->AmountDue());
  Q_EMIT totalsChanged();
}

bool VoucherView::ProcessVoucher(const std::string& number) {
  const auto before = OrderManager::CurrentOrder();
  // The amount is copied before paying, because the payment may change this same order object.
  const Decimal paid = before ? before->PaidAmount : Decimal();
  vm_->MakeVoucherPayment(number);
  // Fetched again in case the payment replaced the current order. Paid 10.00 before and 25.00
  // after means the voucher counted; an unchanged 10.00 means it did not.
  const auto after = OrderManager::CurrentOrder();
  return (after ? after->PaidAmount : Decimal()) != paid;
}

void VoucherView::VoucherEnter(const std::string& text) {
  if (text.empty()) return;
  const bool changed = ProcessVoucher(text);
  // Runs even when nothing was paid, so the view matches the order before it may be left.
  CalculateVoucherTotals();
  if (changed) StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
}

void VoucherView::DeleteVoucher(const std::string& number) {
  vm_->RemoveVoucherPayment(number);
  CalculateVoucherTotals();
}

QVariantList VoucherView::voucherListQ() const {
  QVariantList list;
  for (const auto& p : vouchers_)
    list.push_back(QVariantMap{{"number", QString::fromStdString(p->PaymentTypeNote.value_or(""))},
                               {"paid", Money(p->PaidAmount)}});
  return list;
}

void VoucherView::navigatedTo() {
  Guarded([&] { CalculateVoucherTotals(); });
}
void VoucherView::voucherEnter(const QString& text) {
  // Trimmed first, so spaces around a scanned number are dropped and input of spaces alone is
  // ignored as empty.
  Guarded([&] { VoucherEnter(text.trimmed().toStdString()); });
}
void VoucherView::deleteVoucher(const QString& number) {
  Guarded([&] { DeleteVoucher(number.toStdString()); });
}
void VoucherView::close() {
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE::MAIN); });
}

}  // namespace velk
