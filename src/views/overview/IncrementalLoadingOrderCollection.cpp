/*
 * Feeds the overview list through a chain of in-memory lists. Refill takes the fetched orders into
 * entries_ with their sort keys, DoSort orders them and copies them to all_, Refilter picks
 * visible_ from that, and LoadMoreItemsAsync appends slices of it to shown_, the one list the view
 * reads. shown_ must stay a prefix of visible_, so the rows are cleared before anything upstream
 * changes, and visibleStale_ marks when visible_ has to be rebuilt.
 */
#include "views/overview/IncrementalLoadingOrderCollection.h"

#include <algorithm>

#include "model/core/Culture.h"
#include "services/CommunicationOrder.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using Row = SimpleOrderDTO;

GetterRolesModel<Row>::Roles MakeRoles() {
  return {
      {"orderId", [](const Row& r) { return QVariant(Q(r.ID)); }},
      {"orderNumber", [](const Row& r) { return QVariant(Q(r.AdjustedOrderNumber())); }},
      {"created", [](const Row& r) { return QVariant(Q(r.CreatedTimeForDisplay.ToString("MM/dd h:mm tt"))); }},
      {"orderType", [](const Row& r) { return QVariant(Q(r.OrderType)); }},
      {"orderTypeText", [](const Row& r) { return QVariant(Q(r.OrderTypeString())); }},
      {"orderStatus", [](const Row& r) { return QVariant(Q(r.OrderStatus)); }},
      {"serverName", [](const Row& r) { return QVariant(Q(r.ServerName)); }},
      {"customerName", [](const Row& r) { return QVariant(Q(r.CustomerName)); }},
      {"customerPhone", [](const Row& r) { return QVariant(Q(r.CustomerPhone)); }},
      {"customerAddress", [](const Row& r) { return QVariant(Q(r.CustomerAddress)); }},
      {"totalAmount", [](const Row& r) { return QVariant(Money(r.TotalAmount)); }},
      {"tableName", [](const Row& r) { return QVariant(Q(r.TableName)); }},
      {"originPlatform", [](const Row& r) { return QVariant(Q(r.OriginPlatform)); }},
      {"isOnline", [](const Row& r) { return QVariant(r.Origin == IncrementalLoadingOrderCollection::OnlineOrigin); }},
      {"showCar", [](const Row& r) { return QVariant(r.ShowCar()); }},
  };
}

}  // namespace

IncrementalLoadingOrderCollection::IncrementalLoadingOrderCollection(QObject* parent)
    : GetterRolesModel<Row>(MakeRoles(), parent), StartDate(DateTime::Today()), EndDate(DateTime::Today().AddDays(1)) {}

// The getter runs on each call and nothing is cached. An invalid index, a row past those shown or
// an unknown role gives an empty value.
QVariant IncrementalLoadingOrderCollection::data(const QModelIndex& index, int role) const {
  const Getter* getter = GetterFor(role);
  if (!index.isValid() || index.row() >= count() || !getter) return {};
  return (*getter)(*shown_[std::size_t(index.row())]);
}

void IncrementalLoadingOrderCollection::fetchMore(const QModelIndex& parent) {
  if (!parent.isValid()) LoadMoreItemsAsync(PageSize);
}

void IncrementalLoadingOrderCollection::ClearRows() {
  // An already empty list sends no reset, so the repeated calls along the reload path do not
  // disturb the view.
  if (shown_.empty()) return;
  beginResetModel();
  shown_.clear();
  endResetModel();
  Q_EMIT countChanged();
}

// ---- Search state ------------------------------------------------------------------------------

QCoro::Task<> IncrementalLoadingOrderCollection::NewDateRange(DateTime start, DateTime end) {
  // Awaited first because the fetch below runs synchronously despite its name; the overlay has to
  // be requested before that begins. The receipt search is kept and still thins the new range.
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  StartDate = start;
  EndDate = end;
  PhoneNum.reset();
  ClearAndReloadAsync();
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

void IncrementalLoadingOrderCollection::FilterPhone(const OptString& phone) {
  PhoneNum = phone;
  SeqFilter.reset();
  ClearAndReloadAsync();
}

void IncrementalLoadingOrderCollection::NewSeqNum(const OptString& seqNum) {
  SeqFilter = seqNum;
  PhoneNum.reset();
  ClearAndReloadAsync();
}

void IncrementalLoadingOrderCollection::FilterOrders(const std::string& status, const std::string& type) {
  // The rows go before the filters change, as they were chosen under the old ones.
  ClearRows();
  FilterStatus = status;
  FilterType = type;
  visibleStale_ = true;
  ClearAndReloadAsync();
}

// ---- Fetch, sort, slices -----------------------------------------------------------------------

void IncrementalLoadingOrderCollection::ClearAndReloadAsync() {
  ClearRows();
  // An empty phone number counts as none, so clearing the phone search goes back to the date
  // range.
  Refill(PhoneNum && !PhoneNum->empty() ? CommunicationOrder::GetOrdersByPhone(PhoneNum)
                                        : CommunicationOrder::GetOrders(StartDate, EndDate));
}

void IncrementalLoadingOrderCollection::Refill(List orders) {
  ClearRows();
  const bool seq = SeqFilter && !SeqFilter->empty();
  entries_.clear();
  entries_.reserve(orders.size());
  for (auto& o : orders) {
    if (!o) continue;
    // The receipt search matches anywhere in the number: 12 finds 112 as well as 120.
    if (seq && o->AdjustedOrderNumber().find(*SeqFilter) == std::string::npos) continue;
    // The key is taken before the order's pointer is moved into the entry; afterwards o is null.
    std::string key = o->GetSortOrderNumber();
    entries_.push_back({std::move(o), std::move(key)});
  }
  DoSort();
  // DoSort has already shown one slice and this adds the second: of 120 visible orders 100 are
  // shown, and of 30 the second call adds none.
  LoadMoreItemsAsync(PageSize);
}

void IncrementalLoadingOrderCollection::DoSort(std::optional<SortOrder> sort) {
  if (sort) Sort = *sort;
  ClearRows();
  // Descending swaps the compared keys instead of reversing the result, so with the stable sort
  // orders of equal key keep their fetched order in both directions.
  if (Sort == SortOrder::Descending)
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return Culture::Compare(b.Key, a.Key) < 0; });
  else
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return Culture::Compare(a.Key, b.Key) < 0; });
  all_.clear();
  all_.reserve(entries_.size());
  for (const auto& e : entries_) all_.push_back(e.Order);
  // visible_ follows the order of all_, so a new sort makes it stale even when the filters are the
  // same.
  visibleStale_ = true;
  LoadMoreItemsAsync(PageSize);
}

bool IncrementalLoadingOrderCollection::Visible(const SimpleOrderDTO& o) const {
  if (FilterStatus != "all" && o.OrderStatus != FilterStatus) return false;
  if (FilterType == "all") return true;
  // This type tests where the order came from, not its OrderType, so an online order can pass both
  // here and under its own type.
  if (FilterType == "online") return o.Origin == OnlineOrigin;
  return o.OrderType == FilterType;
}

void IncrementalLoadingOrderCollection::Refilter() {
  // The filters apply to every order again whenever the orders, their order or a filter changed.
  visible_.clear();
  // Walks all_ in its sorted order, so visible_ needs no sort of its own.
  for (const auto& o : all_)
    if (Visible(*o)) visible_.push_back(o);
  visibleStale_ = false;
}

int IncrementalLoadingOrderCollection::LoadMoreItemsAsync(int count) {
  if (visibleStale_) Refilter();
  const std::size_t from = shown_.size();
  // With 120 visible and 100 shown, a count of 50 gives from 100 and to 120. A negative count adds
  // nothing.
  const std::size_t to = std::min(visible_.size(), from + std::size_t(std::max(count, 0)));
  if (to > from) {
    // Qt expects the last row inclusive, here 119 for a to of 120, and wants this call before the
    // rows are in the list.
    beginInsertRows(QModelIndex(), int(from), int(to) - 1);
    shown_.insert(shown_.end(), visible_.begin() + std::ptrdiff_t(from), visible_.begin() + std::ptrdiff_t(to));
    endInsertRows();
    Q_EMIT countChanged();
  }
  // Set even when nothing was added, because canFetchMore relies on it to stop the view from
  // asking again.
  hasMore_ = shown_.size() < visible_.size();
  return int(to - from);
}

void IncrementalLoadingOrderCollection::ResetForTests() {
  ClearRows();
  entries_.clear();
  all_.clear();
  visible_.clear();
  visibleStale_ = true;
  hasMore_ = false;
  Sort = SortOrder::Undefined;
  StartDate = DateTime::Today();
  EndDate = DateTime::Today().AddDays(1);
  FilterStatus = FilterType = "all";
  SeqFilter.reset();
  PhoneNum.reset();
}

}  // namespace velk
