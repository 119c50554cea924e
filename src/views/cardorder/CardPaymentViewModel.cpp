#include "views/cardorder/CardPaymentViewModel.h"

#include <algorithm>
#include <functional>

#include "model/core/DateTime.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

Decimal Balance(const std::shared_ptr<CardOrder>& cardOrder) {
  return cardOrder ? cardOrder->BalanceAmount : Decimal();
}

}  // namespace

CardPaymentViewModel::CardPaymentViewModel(QObject* parent) : _ViewModelBase(parent) { RenewTimestamp(); }

void CardPaymentViewModel::RenewTimestamp() { timestamp_ = std::to_string(DateTime::Now().Ticks()).substr(0, 16); }

void CardPaymentViewModel::LoadOrder(CardOrderPtr cardOrder) {
  RenewTimestamp();
  SetCurrentInvoice(std::move(cardOrder));
  SetInput(Balance(currentInvoice_));
}

void CardPaymentViewModel::Reload() {
  RenewTimestamp();
  if (auto read = CO::GetCardOrder()) SetCurrentInvoice(std::move(read));
  SetInput(Balance(currentInvoice_));
}

void CardPaymentViewModel::SetCurrentInvoice(CardOrderPtr cardOrder) {
  const bool other = cardOrder != currentInvoice_;
  currentInvoice_ = std::move(cardOrder);
  if (other) UpdateQuickPayOptions();
  Q_EMIT CurrentInvoiceChanged();
}

void CardPaymentViewModel::SetInputDigits(std::string digits) {
  if (std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; })) digits = "0";
  if (digits == input_) return;
  input_ = std::move(digits);
  Q_EMIT InputChanged();
}

void CardPaymentViewModel::AppendToInput(const std::string& digits) {
  if (isInitial_) SetInputDigits(std::string());
  SetInputDigits(input_ + digits);
  isInitial_ = false;
}

void CardPaymentViewModel::DeleteFromInput() {
  SetInputDigits(input_.size() <= 1 ? std::string() : input_.substr(0, input_.size() - 1));
}

void CardPaymentViewModel::SetInput(const Decimal& amount) {
  SetInputDigits(DecimalUtil::ToStringWithoutDecimal(amount));
  isInitial_ = true;
}

Decimal CardPaymentViewModel::InputAmount() const { return StringUtil::ToDecimal(input_, true); }

Decimal CardPaymentViewModel::InputCutToBalance() const { return std::min(InputAmount(), Balance(currentInvoice_)); }

void CardPaymentViewModel::UpdateQuickPayOptions() {
  quickPay_.clear();
  // The balance rounded up to whole units, then the next multiple of each bill.
  const Decimal balance = Balance(currentInvoice_);
  const Decimal floor = balance.Floor();
  const long long c = floor.ToInt64() + (floor == balance ? 0 : 1);
  quickPay_.push_back(Decimal(c));
  for (const int d : QuickPayAmounts) {
    const Decimal candidate((c / d + (c % d != 0 ? 1 : 0)) * d);
    if (quickPay_.size() < MaxQuickPay && std::find(quickPay_.begin(), quickPay_.end(), candidate) == quickPay_.end())
      quickPay_.push_back(candidate);
  }
  Q_EMIT QuickPayChanged();
}

void CardPaymentViewModel::WriteTotalsToPole() const {
  if (!currentInvoice_) return;
  CommunicationPrinter::WritePoleDisplay("Total " + DecimalUtil::ToMoney(currentInvoice_->TotalAmount),
                                         "Amt Due " + currentInvoice_->BalanceAmount.ToString());
}

bool CardPaymentViewModel::FinalizePayment(CardOrderPtr reply) {
  if (!reply) return false;
  SetCurrentInvoice(std::move(reply));
  SetInput(Balance(currentInvoice_));
  if (Balance(currentInvoice_) > Decimal()) WriteTotalsToPole();
  return true;
}

bool CardPaymentViewModel::MakeCashPayment() { return FinalizePayment(CO::PayCardOrderCash(InputAmount())); }

bool CardPaymentViewModel::IsPaid() const {
  return currentInvoice_ && currentInvoice_->OrderStatus.value_or("") == "paid";
}

QCoro::Task<CardOrderCloser::Result> CardPaymentViewModel::CloseOnWorkerAsync() {
  if (!IsPaid()) co_return CardOrderCloser::Result::NotKept;
  const CardOrder paid = *currentInvoice_;
  std::function<CardOrderCloser::Result()> work = [paid] { return CardOrderCloser::Local().Close(paid); };
  auto running = PeripheralService::RunOnWorker<CardOrderCloser::Result>(std::move(work),
                                                                          CardOrderCloser::Result::NotKept);
  co_return co_await std::move(running);
}

QString CardPaymentViewModel::InputText() const {
  return QString::fromStdString(DecimalUtil::ToMoney(InputAmount()));
}

QVariantList CardPaymentViewModel::QuickPayList() const {
  QVariantList list;
  for (const auto& amount : quickPay_) list.push_back(QString::fromStdString(DecimalUtil::ToMoney(amount)));
  return list;
}

QString CardPaymentViewModel::BalanceText() const {
  return QString::fromStdString(DecimalUtil::ToMoney(Balance(currentInvoice_)));
}

QString CardPaymentViewModel::TotalText() const {
  return QString::fromStdString(DecimalUtil::ToMoney(currentInvoice_ ? currentInvoice_->TotalAmount : Decimal()));
}

}  // namespace velk
