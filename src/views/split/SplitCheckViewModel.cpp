/*
 * Builds the split preview from the current order and exposes it to QML as nested list models:
 * checks, their sections, and the entries in those. The split methods fill SplitChecks and
 * LoadTrackers fills OriginalDetails; the two models made in the constructor present these lists
 * for the life of the object. Order total and remainder are not stored but worked out on each
 * read, so the Update methods for them only emit signals. Check numbers follow list positions from
 * 1, which adding and removing both keep up.
 */
#include "views/split/SplitCheckViewModel.h"

#include <QQmlEngine>

#include <algorithm>

#include "model/utils/DecimalUtil.h"
#include "shell/core/OrderManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// One role table serves both kinds of entry: sections use it as it is, and the tracker list
// appends its two extra roles.
template <class E>
std::vector<std::pair<QByteArray, typename ObservedListModel<E>::Getter>> EntryRoles() {
  return {
      {"lineId", [](const E& e) { return QVariant(Text(e.ID())); }},
      {"quantity", [](const E& e) { return QVariant(Text(e.Quantity())); }},
      {"name", [](const E& e) { return QVariant(Text(e.Name())); }},
      {"modifiers", [](const E& e) { return QVariant(Text(e.Modifiers())); }},
      {"price", [](const E& e) { return QVariant(Money(e.Price())); }},
      {"ratioString", [](const E& e) { return QVariant(Text(e.RatioString())); }},
  };
}

QObject* DetailsModel(const std::shared_ptr<SplitSectionEntity>& section, QObject* parent) {
  auto* model = new ObservedListModel<SplitDetailEntity>(section->DetailsList, EntryRoles<SplitDetailEntity>(), {}, parent);
  // The list shown is a member of the section, so the model is handed the section as well, to keep
  // the list from going away under it.
  model->KeepAlive(section);
  return model;
}

// Middle level of the nesting: each section row gets its own entry list through DetailsModel. The
// check is handed over for the same reason as the section there.
QObject* SectionsModel(const std::shared_ptr<SplitCheckEntity>& check, QObject* parent) {
  auto* model = new ObservedListModel<SplitSectionEntity>(
      check->SectionList,
      {{"seat", [](const SplitSectionEntity& s) { return QVariant(s.Seat); }},
       {"formattedSeatName", [](const SplitSectionEntity& s) { return QVariant(Text(s.FormattedSeatName())); }}},
      {{"details", &DetailsModel}}, parent);
  model->KeepAlive(check);
  return model;
}

// Returns a reference to the pointer so that GetInstance can both test and set it.
SplitCheckViewModel*& Slot() {
  static SplitCheckViewModel* instance = nullptr;
  return instance;
}

}  // namespace

SplitCheckViewModel::SplitCheckViewModel() {
  checks_ = std::make_unique<ObservedListModel<SplitCheckEntity>>(
      SplitChecks,
      std::vector<std::pair<QByteArray, ObservedListModel<SplitCheckEntity>::Getter>>{
          {"checkCount", [](const SplitCheckEntity& c) { return QVariant(c.CheckCount()); }},
          {"subtotal", [](const SplitCheckEntity& c) { return QVariant(Money(c.Subtotal())); }},
          {"customTotal", [](const SplitCheckEntity& c) { return QVariant(Money(c.CustomTotal())); }},
          {"isEmpty",
           [](const SplitCheckEntity& c) {
             // A check without sections counts as empty too, as all_of is true for an empty range;
             // a fresh check from AddCheck is such a case.
             return QVariant(std::all_of(c.SectionList.begin(), c.SectionList.end(),
                                         [](const auto& s) { return s->DetailsList.empty(); }));
           }}},
      std::vector<std::pair<QByteArray, ObservedListModel<SplitCheckEntity>::ChildMaker>>{{"sections", &SectionsModel}});
  auto trackerRoles = EntryRoles<SplitDetailTrackerEntity>();
  trackerRoles.emplace_back("splitCount", [](const SplitDetailTrackerEntity& t) { return QVariant(t.SplitCount()); });
  trackerRoles.emplace_back("originalPrice",
                            [](const SplitDetailTrackerEntity& t) { return QVariant(Money(t.OriginalPrice())); });
  trackers_ = std::make_unique<ObservedListModel<SplitDetailTrackerEntity>>(OriginalDetails, std::move(trackerRoles));
}

SplitCheckViewModel* SplitCheckViewModel::GetInstance() {
  if (!Slot()) Slot() = new SplitCheckViewModel();  // lives for the run
  return Slot();
}

SplitCheckViewModel* SplitCheckViewModel::create(QQmlEngine*, QJSEngine*) {
  auto* vm = GetInstance();
  // Without this the QML engine would take ownership and could delete the object, while C++
  // callers still reach it through GetInstance.
  QQmlEngine::setObjectOwnership(vm, QQmlEngine::CppOwnership);
  return vm;
}

// Empties the one instance in place instead of replacing it, so pointers already handed out stay
// valid.
void SplitCheckViewModel::ResetForTests() {
  auto* vm = GetInstance();
  vm->ClearChecks();
  vm->OriginalDetails.Clear();
  vm->UpdateCheckAmount(Decimal(0));
}

Decimal SplitCheckViewModel::OrderTotal() {
  const auto order = OrderManager::CurrentOrder();
  return order ? order->TotalAmount() : Decimal(0);
}

// The result can fall below zero, since AddCustomCheck does not cap the amount: with a total of
// 50.00, checks of 30.00 and 25.00 leave -5.00.
Decimal SplitCheckViewModel::AmountRemaining() const {
  Decimal remaining = OrderTotal();
  for (const auto& c : SplitChecks) remaining -= c->CustomTotal();
  return remaining;
}

SplitCheckViewModel::Check SplitCheckViewModel::AddCheck() {
  auto check = std::make_shared<SplitCheckEntity>(int32_t(SplitChecks.size()) + 1);
  SplitChecks.Add(check);
  return check;
}

SplitCheckViewModel::Check SplitCheckViewModel::AddCustomCheck() {
  // Returns null when nothing was added, so the caller must test the result.
  if (!(AmountRemaining() > Decimal(0) && checkAmount_ > Decimal(0))) return nullptr;
  auto check = std::make_shared<SplitCheckEntity>(int32_t(SplitChecks.size()) + 1);
  // The amount is set before the check joins the list, so whoever hears of the new row can already
  // read it. The signal follows the Add because the remainder is summed over the list. The keyed
  // amount itself is left as it was.
  check->UpdateCustomTotal(checkAmount_);
  SplitChecks.Add(check);
  Q_EMIT AmountRemainingChanged();
  return check;
}

void SplitCheckViewModel::RemoveCheck(std::size_t index) {
  if (index >= SplitChecks.size()) return;
  SplitChecks.RemoveAt(index);
  // Keeps the numbers without gaps, which AddCheck relies on when it numbers by size. Removing
  // index 1 of four checks turns the old 3 and 4 into 2 and 3.
  for (std::size_t i = index; i < SplitChecks.size(); ++i) SplitChecks[i]->UpdateCount(int32_t(i) + 1);
}

void SplitCheckViewModel::ClearChecks() { SplitChecks.Clear(); }

void SplitCheckViewModel::UpdateCheckAmount(Decimal amount) {
  checkAmount_ = std::move(amount);
  Q_EMIT CheckAmountChanged();
}

void SplitCheckViewModel::UpdateOrderTotal() {
  // The remainder is derived from the total, so both are announced.
  Q_EMIT OrderTotalChanged();
  Q_EMIT AmountRemainingChanged();
}

// RemoveCheck and ClearChecks change the remainder without announcing it; a caller showing amounts
// calls this after them.
void SplitCheckViewModel::UpdateAmountDue() { Q_EMIT AmountRemainingChanged(); }

// Needed because a changed share is announced by the entry alone, while the subtotal belongs to
// the check, which announces nothing then.
void SplitCheckViewModel::RefreshChecks() { checks_->Refresh(); }

void SplitCheckViewModel::DoSplitEvenly(int count) {
  // Cleared before the tests, so a missing order or a count below 1 leaves an empty preview and
  // not the previous one.
  ClearChecks();
  const auto order = OrderManager::CurrentOrder();
  if (!order || count < 1) return;
  const Decimal ratio = Decimal(1) / Decimal(count);
  // Every line goes into every check with the same share: its entry is made once and copied.
  std::vector<std::vector<std::shared_ptr<SplitDetailEntity>>> entries;
  for (const auto& seat : order->SeatList) {
    // A seat without lines still adds an empty row, so entries[s] always matches SeatList[s]
    // below.
    auto& row = entries.emplace_back();
    for (const auto& line : seat->DetailsList) row.push_back(std::make_shared<SplitDetailEntity>(line, ratio));
  }
  // Each check is filled before it joins the list, so its list models are made once, whole.
  for (int i = 0; i < count; ++i) {
    const auto check = std::make_shared<SplitCheckEntity>(int32_t(SplitChecks.size()) + 1);
    for (std::size_t s = 0; s < order->SeatList.size(); ++s) {
      const auto& seat = order->SeatList[s];
      const auto section = check->AddSection(seat->Seat, seat->Name.value_or(""));
      // Each check needs its own entry, because share and subscribers belong to the entry; the
      // order line beneath is shared by all copies.
      for (const auto& entry : entries[s]) section->AddDetail(std::make_shared<SplitDetailEntity>(*entry));
    }
    SplitChecks.Add(check);
  }
}

void SplitCheckViewModel::DoSplitSeat() {
  ClearChecks();
  const auto order = OrderManager::CurrentOrder();
  if (!order) return;
  const int guests = order->NumOfGuest();
  if (guests < 1) return;
  // All checks are made first, so with guests but no seats the preview still shows one empty check
  // per guest.
  for (int i = 0; i < guests; ++i) AddCheck();
  const auto& seats = order->SeatList;
  if (seats.empty()) return;
  const Decimal share = Decimal(1) / Decimal(guests);
  // The first seat in the list is taken as the shared one by its position, not by its number. With
  // 3 guests each check gets its lines at 1/3.
  for (const auto& check : SplitChecks) {
    const auto section = check->AddSection(seats[0]->Seat, seats[0]->Name.value_or(""));
    for (const auto& line : seats[0]->DetailsList) section->AddDetail(line, share);
  }
  // Seat i goes to check index i - 1, as index 0 was the shared seat. With 4 guests and only two
  // seats after the shared one, checks 3 and 4 hold just the shared section.
  for (std::size_t i = 1; i < seats.size() && i <= SplitChecks.size(); ++i) {
    const auto section = SplitChecks[i - 1]->AddSection(seats[i]->Seat, seats[i]->Name.value_or(""));
    for (const auto& line : seats[i]->DetailsList) section->AddDetail(line, Decimal(1));
  }
}

void SplitCheckViewModel::LoadTrackers(const Order& order) {
  std::vector<Tracker> trackers;
  for (const auto& seat : order.SeatList)
    for (const auto& line : seat->DetailsList) trackers.push_back(std::make_shared<SplitDetailTrackerEntity>(line));
  // Replaces the whole list with new trackers whose count is 0. Checks that still hold earlier
  // trackers do not follow the counts of these, and SplitChecks is not touched here.
  OriginalDetails.Reset(std::move(trackers));
}

// These texts are formatted afresh on each read, so QML shows a new value only after the matching
// signal.
QString SplitCheckViewModel::checkAmountText() const { return Money(checkAmount_); }
QString SplitCheckViewModel::orderTotalText() const { return Money(OrderTotal()); }
QString SplitCheckViewModel::amountRemainingText() const { return Money(AmountRemaining()); }

}  // namespace velk
