/*
 * Keeps the payout form and one day's payout list in a single shared object. StartNewPayout or
 * LoadPayout fills the form, and CreatePayout or UpdatePayout sends it; payoutToUpdate_ holds the
 * record being edited and is empty for a new one. A successful send resets the form, while a
 * failed one leaves the entries in place for another try. A new date or a successful void reloads
 * the list. The form fields share the signal FormChanged, so a method that changes several emits
 * it once, after the last assignment.
 */
#include "views/reports/PayoutViewModel.h"

#include <algorithm>
#include <exception>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/Requests.h"
#include "model/PaymentStrings.h"
#include "services/CommunicationOrder.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

constexpr const char* TimePattern = "MM/dd/yy hh:mm tt";

std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

std::string SignedInNick() { return CurrentStaffNickName().value_or(""); }

GetterRolesModel<Payout>::Roles HistoryRoles() {
  return {
      {"payoutId", [](const Payout& p) { return QVariant(Q(p.ID)); }},
      {"payoutTime", [](const Payout& p) { return QVariant(Q(p.PayoutTime.ToString(TimePattern))); }},
      {"payoutBy", [](const Payout& p) { return QVariant(Q(p.PayoutBy)); }},
      {"payoutTo", [](const Payout& p) { return QVariant(Q(p.PayoutTo)); }},
      {"category", [](const Payout& p) { return QVariant(Q(p.PayoutCategory)); }},
      {"paymentType", [](const Payout& p) { return QVariant(Q(Globals::GetPaymentTypeName(p.PaymentType))); }},
      {"description", [](const Payout& p) { return QVariant(Q(p.Description)); }},
      {"amount", [](const Payout& p) { return QVariant(Money(p.Amount)); }},
      {"status", [](const Payout& p) { return QVariant(Q(p.Status())); }},
      {"isVoid", [](const Payout& p) { return QVariant(p.IsDeleted); }},
  };
}

}  // namespace

PayoutViewModel* PayoutViewModel::GetInstance() {
  // Built on the first call and never deleted, so a page may keep the plain pointer.
  static PayoutViewModel* instance = new PayoutViewModel();
  return instance;
}

PayoutViewModel::PayoutViewModel() : history_(new RecordListModel<Payout>(HistoryRoles(), {}, this)) {
  // Loads the history at once, which is why history_ is created in the initializer list. The form
  // itself stays unfilled until StartNewPayout or LoadPayout runs.
  SetSelectedDate(DateTime::Now());
  InitLists();
}

void PayoutViewModel::ResetForTests() {
  auto* vm = GetInstance();
  vm->history_->Clear();
  // Set directly, because SetSelectedDate would ask the server for that day's payouts.
  vm->selectedDate_ = DateTime();
  // The lists must be filled before StartNewPayout, which picks the first entry of each.
  vm->InitLists();
  vm->StartNewPayout();
}

void PayoutViewModel::InitLists() {
  paymentTypes_.clear();
  for (const auto& t : BranchData::GetPaymentTypes()) {
    // A type is left out when either its ID or its name marks it as complimentary. The
    // untranslated name becomes the key that is saved with a payout; the translated one is only
    // shown.
    if (!t || t->ID == PaymentTypeID::Comp || t->Name == std::string(PaymentStrings::HOUSE_COMPLEMENTARY)) continue;
    paymentTypes_.emplace_back(t->Name, Globals::GetPaymentTypeName(t->Name));
  }
  categories_.clear();
  // Without an answer the list stays empty. StartNewPayout then selects no category, and
  // FormComplete refuses the form.
  if (const auto categories = BranchData::GetPayoutCategories())
    for (const auto& c : *categories)
      if (c) categories_.push_back(*c);
}

void PayoutViewModel::SetSelectedDate(DateTime date) {
  // An equal date causes neither a signal nor a request. To read the same day again, call
  // LoadPayoutHistory.
  if (date == selectedDate_) return;
  selectedDate_ = date;
  Q_EMIT SelectedDateChanged();
  LoadPayoutHistory();
}

void PayoutViewModel::LoadPayoutHistory() {
  std::vector<PayoutPtr> rows;
  // Without an answer rows stays empty and the list is cleared, so payouts of the former day never
  // stand under the new date.
  if (const auto payouts = CO::GetPayouts(selectedDate_))
    for (const auto& p : *payouts)
      if (p) rows.push_back(p);
  // The operands are swapped to sort downwards: 9:00, 11:00, 10:00 becomes 11:00, 10:00, 9:00.
  std::stable_sort(rows.begin(), rows.end(), [](const PayoutPtr& a, const PayoutPtr& b) { return b->PayoutTime < a->PayoutTime; });
  history_->Reset(std::move(rows));
}

void PayoutViewModel::StartNewPayout() {
  // Ends any edit: UpdatePayout refuses until LoadPayout sets a record again, and the approver's
  // name is not carried over to the next edit.
  payoutToUpdate_.reset();
  UpdateStaff.reset();
  Staff = SignedInNick();
  selectedType_.reset();
  // The default is whichever type comes first in the list; with an empty list nothing is selected.
  if (!paymentTypes_.empty()) selectedType_ = paymentTypes_.front();
  selectedCategory_.reset();
  if (!categories_.empty()) selectedCategory_ = categories_.front();
  Time = DateTime::Now().ToString(TimePattern);
  Desc.clear();
  To = "waiters";
  Amount = Decimal();
  NewPayout = true;
  Q_EMIT FormChanged();
}

void PayoutViewModel::LoadPayout(const PayoutPtr& payout, const OptString& staffNickName) {
  if (!payout) return;
  payoutToUpdate_ = payout;
  UpdateStaff = staffNickName;
  Staff = payout->PayoutBy.value_or("");
  // Cleared first, so a payout whose type is not offered, such as a complimentary one, shows no
  // selection instead of the former one. FormComplete then refuses the save until a type is
  // picked.
  selectedType_.reset();
  for (const auto& t : paymentTypes_)
    if (t.Key == payout->PaymentType) selectedType_ = t;
  selectedCategory_.reset();
  // The same rule as for the type: a category missing from the list leaves the selection empty.
  if (std::find(categories_.begin(), categories_.end(), payout->PayoutCategory.value_or("")) != categories_.end())
    selectedCategory_ = payout->PayoutCategory;
  // For display only. UpdatePayout does not write it back, so the payout keeps its recorded time.
  Time = payout->PayoutTime.ToString(TimePattern);
  Desc = payout->Description.value_or("");
  To = payout->PayoutTo.value_or("");
  Amount = payout->Amount;
  NewPayout = false;
  Q_EMIT FormChanged();
}

bool PayoutViewModel::FormComplete() const {
  // CreatePayout and UpdatePayout dereference selectedType_ without a test of their own, so they
  // must call this first.
  if (IsPayoutValid() && selectedType_ && selectedCategory_) return true;
  StateManager::ErrorToastEvent(Tr("FieldsNotValid"));
  return false;
}

PayoutViewModel::PayoutPtr PayoutViewModel::CreatePayout() {
  try {
    if (!FormComplete()) return nullptr;
    // The payout is made out to whoever is signed in now, not to the name in Staff, which was set
    // when the form was started.
    auto payout = std::make_shared<Payout>(SignedInNick());
    payout->PaymentType = selectedType_->Key;
    payout->PayoutCategory = selectedCategory_;
    payout->Description = Desc;
    payout->PayoutTo = To;
    payout->Amount = Amount;
    if (!payout->CreatePayout()) return nullptr;  // a refusal showed the server's reply
    // Runs only after the server accepted, and after the fields were copied into payout, because
    // it clears them. The history is not reloaded here; opening its tab does that.
    StartNewPayout();
    StateManager::SuccessToastEvent(Tr("PayoutComplete"));
    return payout;
  } catch (const std::exception&) {
    StateManager::ErrorToastEvent(Tr("ErrorOccurred"));
    return nullptr;
  }
}

PayoutViewModel::PayoutPtr PayoutViewModel::UpdatePayout() {
  try {
    // Empty unless LoadPayout ran after the last StartNewPayout, so a second save of the same edit
    // stops here.
    if (!payoutToUpdate_) {
      StateManager::ErrorToastEvent(Tr("FieldsNotValid"));
      return nullptr;
    }
    if (!FormComplete()) return nullptr;
    // The edit goes to a copy: a refused save leaves the listed payout as it was.
    auto payout = std::make_shared<Payout>(*payoutToUpdate_);
    payout->PaymentType = selectedType_->Key;
    payout->PayoutCategory = selectedCategory_;
    payout->Description = Desc;
    payout->PayoutTo = To;
    payout->Amount = Amount;
    // Needs the approver's name from LoadPayout, so it has to come before StartNewPayout, which
    // resets UpdateStaff.
    if (!payout->UpdatePayout(UpdateStaff)) return nullptr;
    StartNewPayout();
    StateManager::SuccessToastEvent(Tr("PayoutComplete"));
    return payout;
  } catch (const std::exception&) {
    StateManager::ErrorToastEvent(Tr("ErrorOccurred"));
    return nullptr;
  }
}

bool PayoutViewModel::DeletePayout(const PayoutPtr& payout, const OptString& staffNickName) {
  if (!payout) return false;
  const bool deleted = CO::DeletePayout(payout->ID, staffNickName);
  // The reload replaces the list items, which is how the row gets its voided state. After a
  // failure the list stays as it is.
  if (deleted) LoadPayoutHistory();
  return deleted;
}

void PayoutViewModel::SetAmount(const Decimal& amount) {
  Amount = amount;
  Q_EMIT FormChanged();
}

void PayoutViewModel::setDescription(const QString& text) {
  // Returning on equal text keeps a bound input field from setting off FormChanged with its own
  // value.
  if (text.toStdString() == Desc) return;
  Desc = text.toStdString();
  Q_EMIT FormChanged();
}

void PayoutViewModel::setPayoutTo(const QString& text) {
  if (text.toStdString() == To) return;
  To = text.toStdString();
  Q_EMIT FormChanged();
}

QString PayoutViewModel::amountText() const { return Money(Amount); }

QVariantList PayoutViewModel::paymentTypeList() const {
  QVariantList list;
  for (const auto& t : paymentTypes_) list << QVariantMap{{"key", Q(t.Key)}, {"text", Q(t.Text)}};
  return list;
}

QString PayoutViewModel::selectedPaymentType() const { return selectedType_ ? Q(selectedType_->Key) : QString(); }

void PayoutViewModel::setSelectedPaymentType(const QString& key) {
  // A key that matches no listed type leaves the selection unchanged and emits nothing.
  for (const auto& t : paymentTypes_)
    if (Q(t.Key) == key) {
      selectedType_ = t;
      Q_EMIT FormChanged();
      return;
    }
}

QStringList PayoutViewModel::payoutCategoryList() const {
  QStringList list;
  for (const auto& c : categories_) list << Q(c);
  return list;
}

QString PayoutViewModel::selectedCategory() const { return Q(selectedCategory_); }

void PayoutViewModel::setSelectedCategory(const QString& name) {
  const std::string n = name.toStdString();
  // Only a listed category is accepted; any other name leaves the current one selected.
  if (std::find(categories_.begin(), categories_.end(), n) == categories_.end()) return;
  selectedCategory_ = n;
  Q_EMIT FormChanged();
}

QString PayoutViewModel::selectedDateText() const { return Q(selectedDate_.ToString("MMM d, yyyy")); }

}  // namespace velk
