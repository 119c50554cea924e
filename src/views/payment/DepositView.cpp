/*
 * Collects a deposit as typed keys and hands it to the payment view model once it is below the
 * order total. The raw entry in input_ is the only source of the amount: both the text shown and
 * the deposit posted are derived from it. NavigatedTo has to run on each visit to clear the entry
 * and refresh the total and the block.
 */
#include "views/payment/DepositView.h"

#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "shell/core/DialogRules.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {

DepositView::DepositView(QObject* parent) : _ViewModelBase(parent), vm_(PaymentViewModel::GetInstance()) {
  UpdateInputAmount();
}

void DepositView::NavigatedTo() {
  input_.clear();
  const auto order = vm_->CurrentOrder();
  SetField(totalText_, QString::fromStdString(order ? DecimalUtil::ToMoney(order->TotalAmount()) : std::string()),
           "totalText");
  // With a deposit of 50 and 20 paid the view is blocked; with 50 paid it is not. Without an order
  // it is never blocked.
  SetField(blockDeposit_, order && order->DepositAmount() > order->PaidAmount, "blockDeposit");
  UpdateInputAmount();
}

void DepositView::UpdateInputAmount() {
  SetField(depositText_, QString::fromStdString(StringUtil::ToMoney(input_)), "depositText");
}

void DepositView::NumberClicked(const std::string& key) {
  input_ = DialogRules::PushInput(input_, key, InputType::Money);
  UpdateInputAmount();
}

void DepositView::DeleteClicked() {
  if (input_.empty()) return;
  input_ = DialogRules::PopInput(input_);
  UpdateInputAmount();
}

bool DepositView::FinalizeDeposit() {
  // The order is fetched again, as it may have changed since the visit began.
  const auto order = vm_->CurrentOrder();
  if (!order) return false;
  const Decimal deposit = StringUtil::ToDecimal(input_, true);
  // For a total of 80.00, an entry of 80.00 is refused and 79.99 goes on. The entry stays for
  // correction.
  if (deposit >= order->TotalAmount()) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("DepositExceeded"));
    return false;
  }
  return vm_->MakeDeposit(deposit);
}

void DepositView::Deposit_Click() {
  if (FinalizeDeposit()) StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
}

void DepositView::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void DepositView::numberClicked(const QString& key) {
  Guarded([&] { NumberClicked(key.toStdString()); });
}
void DepositView::deleteClicked() {
  Guarded([&] { DeleteClicked(); });
}
void DepositView::deposit() {
  Guarded([&] { Deposit_Click(); });
}
void DepositView::close() {
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE::MAIN); });
}

}  // namespace velk
