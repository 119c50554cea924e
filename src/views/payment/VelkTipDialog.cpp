/*
 * Works out tip choices for the current order and stores the chosen tip. Each showing runs
 * UpdateTipsFor, which resets the dialog and has the view model reload its base amount, card flags
 * and presets. A preset or the typed entry then goes through ProcessTips, which picks the place to
 * store it from the order's status and the selected card payment. Cash mode keeps that selection
 * empty and credit mode fills it, so the mode decides how a settled order is tipped. AfterTip then
 * closes the dialog or keeps it open for another card.
 */
#include "views/payment/VelkTipDialog.h"

#include <algorithm>
#include <array>

#include "data/BranchData.h"
#include "model/CardOrder.h"
#include "model/Globals.h"
#include "model/Order.h"
#include "model/OrderStrings.h"
#include "model/PaymentStrings.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

bool IsCredit(const std::shared_ptr<PaymentDetail>& p) {
  // A null payment counts as not credit, so callers can pass list entries unchecked.
  return p && p->PaymentType.value_or("") == PaymentStrings::CREDIT;
}

bool IsOpen(const OptString& status) { return status.value_or("") == OrderStrings::ORDERSTATUS_OPEN; }


}  // namespace

// ---- TipDialogViewModel ---------------------------------------------------------------------

std::vector<std::shared_ptr<PaymentDetail>> TipDialogViewModel::PaymentsOfTheOrder() const {
  // The current order wins over a held card order. The returned list is a copy, but its pointers
  // share the order's own payment details.
  if (const auto order = OrderManager::CurrentOrder())
    return {order->PaymentList.begin(), order->PaymentList.end()};
  if (const auto card = StateManager::CurrentCardOrder()) return {card->PaymentList.begin(), card->PaymentList.end()};
  return {};
}

void TipDialogViewModel::Reload() {
  // Only the number is reset; percent or amount mode stays as it was.
  SetInput(0);
  const auto tips = BranchData::Current()->Tips();
  Decimal base;
  if (const auto order = OrderManager::CurrentOrder()) {
    base = order->SubtotalAmount();
    // Tax is also added when the branch has no tip settings. With a subtotal of 50.00 and tax of
    // 4.00 the base is 54.00, or 50.00 when tips come before tax.
    if (!(tips && tips->IsTipBeforeTax)) base = base + order->TotalTaxAmount();
  } else if (const auto card = StateManager::CurrentCardOrder()) {
    base = card->SubtotalAmount;
  }
  // Must be set before PopulateTips, which computes the presets from it. Without any order it is
  // 0.
  baseAmount_ = base;
  const auto payments = PaymentsOfTheOrder();
  const auto credits = std::count_if(payments.begin(), payments.end(), IsCredit);
  SetField(hasCreditPayments_, credits > 0, "HasCreditPayments");
  hasManyCreditPayments_ = credits > 1;
  PopulateTips();
}

void TipDialogViewModel::PopulateTips() {
  // Cleared first and announced at the end in every case, so a branch without tip settings shows
  // no presets rather than old ones.
  tipValues_.clear();
  if (const auto tips = BranchData::Current()->Tips()) {
    // A base exactly at the threshold still gets the fixed amounts; percentages start above it.
    if (baseAmount_ > tips->TipsThreshold) {
      // Percentages of 0 or less make no button. With a base of 54.00, 15 percent gives a preset
      // of 8.10.
      for (const Decimal& percent : {tips->Tip1Perc, tips->Tip2Perc, tips->Tip3Perc, tips->Tip4Perc})
        if (percent > Decimal())
          tipValues_.push_back({percent.ToString() + "%", (baseAmount_ * percent / Decimal(100)).Round(2)});
    } else {
      const std::array<Decimal, 4> amounts{tips->Tip1Amt, tips->Tip2Amt, tips->Tip3Amt, tips->Tip4Amt};
      // The label keeps the slot's own number: if the second amount is 0, the buttons read Tip 1,
      // Tip 3 and Tip 4.
      for (std::size_t slot = 0; slot < amounts.size(); ++slot)
        if (amounts[slot] > Decimal()) tipValues_.push_back({"Tip " + std::to_string(slot + 1), amounts[slot].Round(2)});
    }
  }
  Q_EMIT TipValuesChanged();
}

void TipDialogViewModel::ClearCreditTransactions() {
  creditPayments_.clear();
  Q_EMIT CreditPaymentsChanged();
  // The selection goes with the list, so it can't point to a payment that is no longer offered.
  SetSelectedPayment(nullptr);
}

void TipDialogViewModel::PopulateCreditTransactions() {
  ClearCreditTransactions();
  // EBT card payments are card payments but take no tip.
  for (const auto& p : PaymentsOfTheOrder())
    if (IsCredit(p) && p->EBTType.value_or("").empty()) creditPayments_.push_back(p);
  // The new rows are announced before the selection, whose index is looked up in them.
  Q_EMIT CreditPaymentsChanged();
  if (!creditPayments_.empty()) SetSelectedPayment(creditPayments_.front());
}

void TipDialogViewModel::SetSelectedPayment(std::shared_ptr<PaymentDetail> payment) {
  // Compares pointers, so choosing the same payment again sends no signal.
  if (selectedPayment_ == payment) return;
  selectedPayment_ = std::move(payment);
  Q_EMIT SelectedPaymentChanged();
}

void TipDialogViewModel::SetInput(int64_t value) {
  input_ = value;
  const std::string digits = std::to_string(input_);
  // The same integer means whole percents or cents depending on the mode: 15 shows as 15%, while
  // 1250 is read as 12.50.
  SetField(displayText_, isPercent_ ? digits + "%" : "$" + StringUtil::ToDecimal(digits, true).ToString(),
           "DisplayText");
}

void TipDialogViewModel::PushInput(int digit) {
  // Digits shift in from the right: 1, 2, 5, 0 builds 1250 cents. The entry never exceeds
  // MaxInput, so multiplying by ten stays far within 64 bits. In percent mode 15 followed by 0 is
  // held at 100.
  int64_t value = std::min(input_ * 10 + digit, MaxInput);
  if (isPercent_) value = std::min(value, MaxPercent);
  SetInput(value);
}

// Integer division drops the last digit, 1250 to 125, and leaves 0 at 0.
void TipDialogViewModel::PopInput() { SetInput(input_ / 10); }

void TipDialogViewModel::SetIsPercent(bool percent) {
  if (percent == isPercent_) return;
  isPercent_ = percent;
  Q_EMIT IsPercentChanged();
  // Cleared because the old number would change meaning: 1500 cents would turn into 1500 percent,
  // past the limit.
  SetInput(0);
}

void TipDialogViewModel::FinalizeTip() {
  // One division serves both modes: 1250 cents become 12.50, and 15 percent becomes 0.15, which
  // times a base of 54.00 gives 8.10. Only the product needs rounding.
  Decimal tip = Decimal(input_) / Decimal(100);
  if (isPercent_) tip = (tip * baseAmount_).Round(2);
  ProcessTips(tip);
  SetInput(0);
}

// The first that applies: the tip of a still-open order (or, without a current order, of an
// open card order) is set on it; a settled order's tip adjusts the chosen card payment, or
// else is recorded as a cash tip.
void TipDialogViewModel::ProcessTips(const Decimal& tip) {
  const auto order = OrderManager::CurrentOrder();
  const auto card = StateManager::CurrentCardOrder();
  if (order && IsOpen(order->OrderStatus)) {
    CO::SetOrderTips(tip);
    return;
  }
  // A card order held while a settled order is current is not this dialog's order.
  if (!order && card && IsOpen(card->OrderStatus)) {
    CO::SetCardOrderTips(tip);
    return;
  }
  // Set only from the credit list, which cash mode empties, so in cash mode a settled order's tip
  // passes on to the cash branch below. An open order never gets this far, whatever is selected.
  if (selectedPayment_) {
    CO::AdjustTip(selectedPayment_->POSReferenceNumber, tip);
    return;
  }
  // Starts as true so that no failure toast appears when there is neither an order nor a card
  // order.
  bool stored = true;
  if (order)
    stored = CO::SetCashTips(tip);
  else if (card)
    stored = CO::SetCardOrderCashTips(tip);
  if (!stored) StateManager::InfoToastEvent(Globals::GetTranslatedString("FailedAddTips"));
}

QVariantList TipDialogViewModel::TipValuesQ() const {
  QVariantList list;
  for (const auto& t : tipValues_)
    list.push_back(QVariantMap{{"label", QString::fromStdString(t.StringValue)}, {"amount", Money(t.DecimalValue)}});
  return list;
}

QVariantList TipDialogViewModel::CreditPaymentsQ() const {
  QVariantList list;
  for (const auto& p : creditPayments_)
    list.push_back(QVariantMap{{"cardNumber", QString::fromStdString(p->CardNumber.value_or(""))},
                               {"paid", Money(p->PaidAmount)},
                               {"tips", Money(p->TipsAmount)}});
  return list;
}

int TipDialogViewModel::SelectedIndex() const {
  const auto it = std::find(creditPayments_.begin(), creditPayments_.end(), selectedPayment_);
  // Gives -1 when nothing is selected or the selected payment is not in the list.
  return selectedPayment_ && it != creditPayments_.end() ? int(it - creditPayments_.begin()) : -1;
}

void TipDialogViewModel::SetSelectedIndex(int index) {
  // An index outside the list, such as -1, clears the selection.
  SetSelectedPayment(index >= 0 && index < int(creditPayments_.size()) ? creditPayments_[std::size_t(index)] : nullptr);
}

// ---- VelkTipDialog --------------------------------------------------------------------------

VelkTipDialog::VelkTipDialog(QObject* parent) : VelkDialogBase(QStringLiteral("VelkTipDialog"), false, parent) {}

void VelkTipDialog::UpdateTipsFor() {
  // The dialog keeps its view model between showings, so the result, the mode and the card list of
  // an earlier one must be reset here.
  SetDiagResult(DiagResult::None);
  addTipsText_ = TranslatedText("AddTipsText/Text");
  Q_EMIT shownChanged();
  viewModel_.ClearCreditTransactions();
  SetField(cashMode_, true, "cashMode");
  viewModel_.Reload();
}

void VelkTipDialog::AfterTip() {
  SetDiagResult(DiagResult::Primary);
  // Stays open only when the order has several card payments and one is selected. The selection is
  // not moved on; the user picks the next card.
  if (viewModel_.HasManyCreditPayments() && viewModel_.SelectedPayment()) return;
  Close(DiagResult::Primary);
}

void VelkTipDialog::presetTip(int index) {
  Guarded([&] {
    const auto& presets = viewModel_.TipValues();
    if (index < 0 || index >= int(presets.size())) return;
    // Copied, not referenced: a reference into the preset list would dangle if storing the tip
    // caused the list to be rebuilt.
    const StringWDecimal preset = presets[std::size_t(index)];
    SetDiagResult(DiagResult::Primary);
    // Goes straight to ProcessTips, so a typed entry and the percent mode play no part in a
    // preset.
    viewModel_.FinalizeTip(preset);
    AfterTip();
  });
}

void VelkTipDialog::done() {
  Guarded([&] {
    SetDiagResult(DiagResult::Primary);
    viewModel_.FinalizeTip();
    AfterTip();
  });
}

void VelkTipDialog::closeDialog() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

void VelkTipDialog::cashChosen() {
  Guarded([&] {
    SetField(cashMode_, true, "cashMode");
    viewModel_.ClearCreditTransactions();
  });
}

void VelkTipDialog::creditChosen() {
  Guarded([&] {
    SetField(cashMode_, false, "cashMode");
    viewModel_.PopulateCreditTransactions();
  });
}

void VelkTipDialog::numberClicked(const QString& text) {
  Guarded([&] {
    // Pushes digit by digit, so a "00" key adds two zeros, and characters that are not digits are
    // skipped.
    for (const QChar c : text)
      if (c.isDigit()) viewModel_.PushInput(c.digitValue());
  });
}

void VelkTipDialog::deleteClicked() {
  Guarded([&] { viewModel_.PopInput(); });
}

}  // namespace velk
