/*
 * Splits the current order evenly, by seat, by item or by keyed amounts. Arrive prepares the view
 * model's checks for a mode, that mode's handlers change them, and SendSplit turns them into the
 * matching CommunicationOrder call. In item mode a tracker's SplitCount follows how many checks
 * hold the line, so code that adds or removes an entry must adjust it; IsSplitValid relies on it
 * to find unassigned lines. CompleteAsync keeps a split from being sent twice, and CompleteSplit
 * sends it, prints if asked and moves to payment.
 */
#include "views/split/SplitCheck.h"

#include <QPointer>

#include <algorithm>
#include <utility>

#include "model/Globals.h"
#include "services/CommunicationPrinter.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/DialogRules.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// The digits of a keyed amount in cents (0 has none).
std::size_t DigitCount(const Decimal& amount) {
  // Counted in whole cents: 12.34 becomes 1234 and has 4 digits, 0.05 becomes 5 and has 1.
  long long cents = (amount * Decimal(100)).Floor().ToInt64();
  std::size_t digits = 0;
  for (; cents > 0; cents /= 10) ++digits;
  return digits;
}

}  // namespace

void RegisterSplitPages() { PageRegistry::Register(POS_STATE::SPLIT, QStringLiteral("SplitCheck.qml")); }

// The view model comes from GetInstance and is not owned by the page. checkCount reads the size of
// its list directly, so checksWatch_ turns each change of that list into checkCountChanged.
SplitCheck::SplitCheck(QObject* parent)
    : _ViewModelBase(parent),
      vm_(SplitCheckViewModel::GetInstance()),
      checksWatch_(vm_->SplitChecks.CollectionChanged, [this](const ListChange&) { Q_EMIT checkCountChanged(); }) {}

SplitCheck::~SplitCheck() = default;

int SplitCheck::checkCount() const { return int(vm_->SplitChecks.size()); }

// ---- Rules ------------------------------------------------------------------------------------

Decimal SplitCheck::PushDigits(const Decimal& amount, const std::string& label) {
  Decimal result = amount;
  for (const char c : label) {
    // Characters other than digits are skipped, so a label such as "." changes nothing.
    if (c < '0' || c > '9') continue;
    // Digits enter from the right as on a cash register: 12.34 and "5" give 123.40 + 0.05 =
    // 123.45, and "00" runs this twice to give 1234.00.
    const Decimal next = result * Decimal(10) + Decimal(c - '0') / Decimal(100);
    // A digit that would make the amount too long is dropped with the rest of the label; digits
    // already taken from it stay, so "00" may add just one zero.
    if (DigitCount(next) > DialogRules::MaxAmountDigits) break;
    result = next;
  }
  return result;
}

// The reverse of one pushed digit: 123.45 becomes 1234.5, then 1234, then 12.34. A single digit
// such as 0.05 drops to 0.
Decimal SplitCheck::DropDigit(const Decimal& amount) { return (amount * Decimal(10)).Floor() / Decimal(100); }

// Only item mode can leave lines without a check, so the other modes always pass.
bool SplitCheck::IsSplitValid() const {
  if (mode_ != Item) return true;
  return std::none_of(vm_->OriginalDetails.begin(), vm_->OriginalDetails.end(),
                      [](const auto& t) { return t->SplitCount() < 1; });
}

std::optional<CO::Orders> SplitCheck::SendSplit() const {
  switch (mode_) {
    case Evenly: return CO::SplitEvenly(int32_t(vm_->SplitChecks.size()));
    case Seat: return CO::SplitSeat();
    case Item: {
      // One list of IDs per check, in check order, with its sections flattened. A check without
      // entries still gives an empty list, and a line shared by two checks appears in both.
      std::vector<std::vector<std::string>> splits;
      for (const auto& check : vm_->SplitChecks) {
        std::vector<std::string> ids;
        for (const auto& section : check->SectionList)
          for (const auto& entry : section->DetailsList) ids.push_back(entry->ID());
        splits.push_back(std::move(ids));
      }
      return CO::SplitItem(std::move(splits));
    }
    case Amounts: {
      std::vector<Decimal> amounts;
      for (const auto& check : vm_->SplitChecks) amounts.push_back(check->CustomTotal());
      return CO::SplitCustom(amounts);
    }
    // An unknown mode gives nullopt, which CompleteSplit treats as a split that was not made.
    default: return std::nullopt;
  }
}

// ---- The host ---------------------------------------------------------------------------------

void SplitCheck::NavigatedTo() {
  const auto order = OrderManager::CurrentOrder();
  // Without an order, or with two or fewer entries in SeatList, seat mode is not offered, and
  // SplitSelection_Changed refuses it too.
  SetField(seatButtonShown_, order && order->SeatList.size() > 2, "seatButtonShown");
  // Lets the page split again on a new visit; otherwise CompleteAsync would return at once.
  completed_ = false;
  // Calls Arrive directly, because SplitSelection_Changed ignores the mode already set and would
  // keep the old checks if that was Evenly.
  Arrive(Evenly);
}

void SplitCheck::SplitSelection_Changed(int tag) {
  // The range test relies on Evenly being the lowest mode and Amounts the highest. Choosing the
  // current mode again is ignored, so it does not throw away the checks made so far.
  if (tag < Evenly || tag > Amounts || tag == mode_) return;
  if (tag == Seat && !seatButtonShown_) return;
  Arrive(tag);
}

void SplitCheck::Arrive(int mode) {
  mode_ = mode;
  Q_EMIT splitModeChanged();
  // Selected rows are positions in OriginalDetails, which InitItems fills anew, so they must not
  // carry over into another mode.
  ClearSelection();
  switch (mode) {
    case Evenly: {
      const auto order = OrderManager::CurrentOrder();
      // At least two checks: 5 guests give 5, while 0 or 1 guest, or no order, gives 2.
      vm_->DoSplitEvenly(std::max(order ? order->NumOfGuest() : 0, 2));
      break;
    }
    case Seat: vm_->DoSplitSeat(); break;
    case Item: InitItems(); break;
    case Amounts:
      vm_->UpdateCheckAmount(Decimal(0));
      vm_->ClearChecks();
      vm_->UpdateOrderTotal();
      break;
    default: break;
  }
}

// ---- Evenly -----------------------------------------------------------------------------------

QCoro::Task<> SplitCheck::SplitByAsync() {
  const PageLife life(this);
  const auto chosen =
      co_await DialogManager::PromptNumberSelectDialog(int32_t(vm_->SplitChecks.size()), 2, T("SplitByTitle"));
  // The mode is tested again after the dialog, since it may have changed meanwhile and an even
  // split would replace that mode's checks.
  if (life && chosen && *chosen >= 2 && mode_ == Evenly) vm_->DoSplitEvenly(*chosen);
}

// ---- By item ----------------------------------------------------------------------------------

void SplitCheck::InitItems() {
  vm_->ClearChecks();
  vm_->AddCheck();
  vm_->AddCheck();
  vm_->OriginalDetails.Clear();
  auto order = CO::SeparateItems();
  // The two empty checks are already in place by now; without an order they stay, and there are no
  // lines to assign.
  if (!order) return;
  // The separated order becomes the current one before its lines are loaded, so the trackers and
  // the current order match.
  OrderManager::SetCurrentOrder(order);
  vm_->LoadTrackers(*order);
}

void SplitCheck::ItemAdded(int checkIndex) {
  if (checkIndex < 0 || checkIndex >= int(vm_->SplitChecks.size())) return;
  const auto check = vm_->SplitChecks[std::size_t(checkIndex)];
  if (!selected_.empty()) {
    const auto section = check->FirstOrSharedSection();
    for (const int row : selected_) {
      if (row < 0 || row >= int(vm_->OriginalDetails.size())) continue;
      const auto& tracker = vm_->OriginalDetails[std::size_t(row)];
      // Counts only when the section took the line; if AddDetail refuses it, raising the count
      // would make it look assigned once too often. A line put on two checks ends at 2.
      if (section->AddDetail(tracker)) tracker->SetSplitCount(tracker->SplitCount() + 1);
    }
  }
  ClearSelection();
  vm_->RefreshChecks();
}

void SplitCheck::Item_Selected(int checkIndex, int sectionIndex, int entryIndex) {
  if (checkIndex < 0 || checkIndex >= int(vm_->SplitChecks.size())) return;
  const auto& check = vm_->SplitChecks[std::size_t(checkIndex)];
  if (sectionIndex < 0 || sectionIndex >= int(check->SectionList.size())) return;
  const auto section = check->SectionList[std::size_t(sectionIndex)];
  if (entryIndex < 0 || entryIndex >= int(section->DetailsList.size())) return;
  // Held by its own shared pointer, so the entry stays alive while RemoveDetail takes it out of
  // the list.
  const auto entry = section->DetailsList[std::size_t(entryIndex)];
  // Only tracker entries carry a split count; others are just removed.
  if (auto tracker = std::dynamic_pointer_cast<SplitDetailTrackerEntity>(entry))
    tracker->SetSplitCount(tracker->SplitCount() - 1);
  section->RemoveDetail(entry->ID());
  vm_->RefreshChecks();
}

// checkNumber counts from 1, so check 1 is index 0.
void SplitCheck::DeleteItemCheck(int checkNumber) {
  if (checkNumber < 1 || checkNumber > int(vm_->SplitChecks.size())) return;
  const auto check = vm_->SplitChecks[std::size_t(checkNumber - 1)];
  // Counts are given back before the check goes. Otherwise a line that was only on this check
  // would still count as assigned, and IsSplitValid would let the split leave it out.
  for (const auto& section : check->SectionList) {
    for (const auto& entry : section->DetailsList)
      if (auto tracker = std::dynamic_pointer_cast<SplitDetailTrackerEntity>(entry))
        tracker->SetSplitCount(tracker->SplitCount() - 1);
    section->DetailsList.Clear();
  }
  vm_->RemoveCheck(std::size_t(checkNumber - 1));
  vm_->RefreshChecks();
}

// Rows are kept in the order they were picked, and ItemAdded adds them to the check in that order.
void SplitCheck::ToggleLine(int row) {
  if (row < 0 || row >= int(vm_->OriginalDetails.size())) return;
  const auto it = std::find(selected_.begin(), selected_.end(), row);
  if (it == selected_.end())
    selected_.push_back(row);
  else
    selected_.erase(it);
  ++selectionRevision_;
  Q_EMIT selectionChanged();
}

bool SplitCheck::IsLineSelected(int row) const {
  return std::find(selected_.begin(), selected_.end(), row) != selected_.end();
}

void SplitCheck::ClearSelection() {
  selected_.clear();
  ++selectionRevision_;
  Q_EMIT selectionChanged();
}

// ---- By amounts -------------------------------------------------------------------------------

void SplitCheck::Input_Click(const std::string& label) { vm_->UpdateCheckAmount(PushDigits(vm_->CheckAmount(), label)); }

void SplitCheck::Delete_Click() { vm_->UpdateCheckAmount(DropDigit(vm_->CheckAmount())); }

void SplitCheck::SetRemainder_Click() { vm_->UpdateCheckAmount(vm_->AmountRemaining()); }

void SplitCheck::DoSplit_Click() {
  const Decimal remaining = vm_->AmountRemaining();
  const Decimal amount = vm_->CheckAmount();
  // With 20.00 remaining, 20.00 is accepted and 25.00 gets the custom split message. A zero
  // amount, or nothing remaining, gets the general one below.
  if (remaining > Decimal(0) && amount > Decimal(0)) {
    if (remaining - amount >= Decimal(0)) {
      // AddCustomCheck is given no amount, so the keyed amount is reset only after it has run.
      vm_->AddCustomCheck();
      vm_->UpdateCheckAmount(Decimal(0));
    } else {
      StateManager::InfoToastEvent(T("InvalidCustomSplitAmount"));
    }
    return;
  }
  StateManager::InfoToastEvent(T("InvalidAmount"));
}

void SplitCheck::Delete_Check(int checkNumber) {
  if (checkNumber < 1 || checkNumber > int(vm_->SplitChecks.size())) return;
  vm_->RemoveCheck(std::size_t(checkNumber - 1));
  // Amount checks hold no trackers, so no split counts are given back; only the amount due
  // changes.
  vm_->UpdateAmountDue();
}

// ---- Completing -------------------------------------------------------------------------------

void SplitCheck::SetSplitting(bool on) { SetField(splitting_, on, "splitting"); }

QCoro::Task<> SplitCheck::CompleteAsync(bool print) {
  // A tap queued while the blocking call ran, or after the split was made, must not split the
  // first check again.
  const PageLife life(this);
  // Both flags are tested, and splitting_ set, before the first co_await, so no second tap can
  // slip in between.
  if (splitting_ || completed_) co_return;
  SetSplitting(true);
  // Cleared on every path, on a page that still exists.
  struct Done {
    // A QPointer turns null when the page is destroyed, so the destructor does not call into a
    // page that is gone.
    QPointer<SplitCheck> page;
    ~Done() {
      if (page) page->SetSplitting(false);
    }
  } done{this};
  if (!IsSplitValid()) {
    const bool yes = co_await DialogManager::PromptMessageAsync(T("ItemsToNewCheck"), T("No"), T("Yes"));
    // Answering no leaves the checks as they are, so the remaining lines can still be assigned by
    // hand.
    if (!life || !yes) co_return;
    // One new check takes all lines that are on no check yet, with the same count rule as in
    // ItemAdded.
    const auto section = vm_->AddCheck()->FirstOrSharedSection();
    for (const auto& tracker : vm_->OriginalDetails)
      if (tracker->SplitCount() < 1 && section->AddDetail(tracker)) tracker->SetSplitCount(tracker->SplitCount() + 1);
    vm_->RefreshChecks();
  }
  // If no split is made the page stays open, and Done clears splitting_, so complete can be tried
  // again.
  CompleteSplit(print);
}

bool SplitCheck::CompleteSplit(bool print) {
  const auto orders = SendSplit();
  if (!orders) return false;
  // Set only once the split exists, and before printing and leaving the page, so a failed attempt
  // can be repeated but a finished one cannot.
  completed_ = true;
  if (print)
    for (const auto& order : *orders)
      if (order) CommunicationPrinter::PrintOrder(order->ID);
  StateManager::SetPOSState(POS_STATE::PAYMENT);
  return true;
}

// ---- QML --------------------------------------------------------------------------------------

void SplitCheck::navigatedTo() { Guarded([&] { NavigatedTo(); }); }
void SplitCheck::selectMode(int tag) { Guarded([&] { SplitSelection_Changed(tag); }); }
void SplitCheck::splitBy() { Launch(SplitByAsync()); }
void SplitCheck::toggleLine(int row) { Guarded([&] { ToggleLine(row); }); }
// The second argument takes no part in the result; a QML binding can pass a changing value there
// to be evaluated again.
bool SplitCheck::isLineSelected(int row, int) const { return IsLineSelected(row); }
void SplitCheck::addToCheck(int checkIndex) { Guarded([&] { ItemAdded(checkIndex); }); }
void SplitCheck::removeEntry(int checkIndex, int sectionIndex, int entryIndex) {
  Guarded([&] { Item_Selected(checkIndex, sectionIndex, entryIndex); });
}
void SplitCheck::addCheck() { Guarded([&] { vm_->AddCheck(); }); }
void SplitCheck::deleteCheck(int checkNumber) {
  // Amount checks are simply removed; in the other modes the entries first give back their split
  // counts.
  Guarded([&] { mode_ == Amounts ? Delete_Check(checkNumber) : DeleteItemCheck(checkNumber); });
}
void SplitCheck::key(const QString& label) { Guarded([&] { Input_Click(label.toStdString()); }); }
void SplitCheck::backspace() { Guarded([&] { Delete_Click(); }); }
void SplitCheck::remainder() { Guarded([&] { SetRemainder_Click(); }); }
void SplitCheck::addAmountCheck() { Guarded([&] { DoSplit_Click(); }); }
void SplitCheck::complete() { Launch(CompleteAsync(false)); }
void SplitCheck::print() { Launch(CompleteAsync(true)); }

}  // namespace velk
