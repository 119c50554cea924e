/*
 * Handles the taps of the payout screen. The lower-case methods at the end are what QML calls;
 * they pass the work to the methods above them or straight to the shared PayoutViewModel.
 * Recording, saving and voiding share one path: check the input, ask, test that the page is still
 * there, act through the view model, and print only when that succeeded. Editing instead loads a
 * history row into the form, from where the save takes that same path.
 */
#include "views/reports/PayoutPage.h"

#include <QDate>

#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

// A translated text with "{0}" in it, filled in.
std::string Format(const char* key, const std::string& value) {
  // Only the first "{0}" is replaced, and 3 is its length: "Pay {0}?" with "$5.00" gives "Pay
  // $5.00?". A text without the placeholder comes back unchanged.
  std::string text = Tr(key);
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

}  // namespace

PayoutPage::PayoutPage(QObject* parent) : _ViewModelBase(parent), vm_(PayoutViewModel::GetInstance()) {}

void PayoutPage::SetPivot(int index) { SetField(pivot_, index, "pivotIndex"); }

void PayoutPage::NavigatedTo() {
  vm_->SetSelectedDate(DateTime::Today());
  // Drops any edit left in the shared view model, which outlives the page.
  vm_->StartNewPayout();
  SetPivot(0);
}

void PayoutPage::PivotSelectionChanged(int index) {
  SetPivot(index);
  if (index == 1) vm_->LoadPayoutHistory();  // the history tab reads the day again every time
}

QCoro::Task<> PayoutPage::PayoutAmountClickAsync() {
  const PageLife life(this);
  PayoutViewModel* vm = vm_;
  const auto amount = co_await DialogManager::PromptDecimalInputDialog(Tr("EnterPayoutAmt"), InputType::Money, Decimal());
  // A closed prompt gives no amount, and the form then keeps the one it had.
  if (!life || !amount) co_return;
  vm->SetAmount(*amount);
}

QCoro::Task<> PayoutPage::ConfirmAndSend(bool create) {
  const PageLife life(this);
  PayoutViewModel* vm = vm_;
  // Only the amount is tested before the question. Type and category are tested by FormComplete
  // when the payout is sent.
  if (!vm->IsPayoutValid()) {
    StateManager::InfoToastEvent(Tr("FillInFields"));
    co_return;
  }
  const std::string message = Format(create ? "PayoutConfirm" : "SaveConfirm", DecimalUtil::ToMoney(vm->Amount, true));
  const bool yes = co_await DialogManager::PromptMessageAsync(message, std::string("No"), std::string("Yes"));
  if (!life || !yes) co_return;
  const auto payout = create ? vm->CreatePayout() : vm->UpdatePayout();
  // No payout means nothing was saved and a message was already shown, so no receipt may print.
  if (payout) CommunicationPrinter::Print(*payout);
}

QCoro::Task<> PayoutPage::PayoutClickAsync() { return ConfirmAndSend(true); }
QCoro::Task<> PayoutPage::EditPayoutClickAsync() { return ConfirmAndSend(false); }

PayoutViewModel::PayoutPtr PayoutPage::Changeable(int row) const {
  const auto& history = vm_->History();
  // A row outside the list, such as -1 or the list's size, becomes null and ends in the same toast
  // as a voided payout. The result is a shared pointer, so the payout outlives a reload of the
  // history.
  const auto payout = row >= 0 && row < int(history.size()) ? history[std::size_t(row)] : nullptr;
  if (!payout || payout->IsDeleted) {
    StateManager::ErrorToastEvent(Tr("PayoutAlreadyVoid"));
    return nullptr;
  }
  return payout;
}

QCoro::Task<> PayoutPage::EditClickAsync(int row) {
  const PageLife life(this);
  PayoutViewModel* vm = vm_;
  // The row number is turned into its payout before the first wait, because a reload during the
  // prompt could put another payout at that index.
  const auto payout = Changeable(row);
  if (!payout) co_return;
  const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::PayoutModify);
  if (!life || !approver) co_return;
  SetPivot(0);
  vm->LoadPayout(payout, approver->NickName);
}

QCoro::Task<> PayoutPage::DeleteClickAsync(int row) {
  const PageLife life(this);
  PayoutViewModel* vm = vm_;
  const auto payout = Changeable(row);
  if (!payout) co_return;
  const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::PayoutModify);
  if (!life || !approver) co_return;
  const bool yes = co_await DialogManager::PromptMessageAsync(Format("VoidConfirm", DecimalUtil::ToMoney(payout->Amount, true)),
                                                             std::string("No"), std::string("Yes"));
  if (!life || !yes) co_return;
  // On success this has already reloaded the history, so the payout held here is the old object
  // and still shows its state from before the void.
  if (!vm->DeletePayout(payout, approver->NickName)) co_return;
  // The voided payout as the server now holds it; without one, no receipt.
  if (const auto voided = CommunicationOrder::GetPayout(payout->ID)) CommunicationPrinter::Print(*voided);
}

void PayoutPage::PrintClick(int row) {
  const auto& history = vm_->History();
  // Unlike Changeable, this lets a voided row through: its receipt can still be printed.
  if (row >= 0 && row < int(history.size()) && history[std::size_t(row)]) CommunicationPrinter::Print(*history[std::size_t(row)]);
}

void PayoutPage::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void PayoutPage::selectPivot(int index) {
  Guarded([&] { PivotSelectionChanged(index); });
}
void PayoutPage::previousDate() {
  Guarded([&] { vm_->SetSelectedDate(vm_->SelectedDate().AddDays(-1)); });
}
void PayoutPage::nextDate() {
  Guarded([&] { vm_->SetSelectedDate(vm_->SelectedDate().AddDays(1)); });
}
void PayoutPage::dateChanged(const QDate& date) {
  // QDate also counts years before 1 as valid, so the year is tested separately.
  if (!date.isValid() || date.year() <= 1) return;
  Guarded([&] { vm_->SetSelectedDate(DateTime(date.year(), date.month(), date.day())); });
}
void PayoutPage::newPayout() { vm_->StartNewPayout(); }
void PayoutPage::payoutAmount() { LaunchGuarded(PayoutAmountClickAsync()); }
void PayoutPage::recordPayout() { LaunchGuarded(PayoutClickAsync()); }
void PayoutPage::savePayout() { LaunchGuarded(EditPayoutClickAsync()); }
void PayoutPage::editRow(int row) { LaunchGuarded(EditClickAsync(row)); }
void PayoutPage::voidRow(int row) { LaunchGuarded(DeleteClickAsync(row)); }
void PayoutPage::printRow(int row) {
  Guarded([&] { PrintClick(row); });
}

}  // namespace velk
