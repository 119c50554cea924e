/*
 * Keeps the card orders of one date range and shows those that pass the type and status filters,
 * newest first. A new range or search goes through Fetch, which asks CommunicationOrder, and then
 * Reload, which filters and sorts the kept rows into the displayed model. A filter change runs
 * Reload alone, so it works on the rows fetched last.
 */
#include "views/cardorder/CardOrderOverviewViewModel.h"

#include <algorithm>

#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

// An absent or empty filter lets every value through; a set one needs an exact match, so a row
// without a value fails it.
bool Passes(const OptString& filter, const OptString& value) { return !filter || filter->empty() || filter == value; }

OptString Normalized(OptString filter) {
  if (filter && filter->empty()) filter.reset();
  return filter;
}

}  // namespace

// The empty braces are the watch function: these rows follow no change notifications and are
// renewed by a reset. The parent owns the model.
CardOrderRows* MakeCardOrderRows(QObject* parent) {
  using R = GiftCardOrderDTO;
  return new CardOrderRows(
      {{"orderID", [](const R& r) { return QVariant(Q(r.OrderID)); }},
       {"orderType", [](const R& r) { return QVariant(Q(r.OrderType)); }},
       {"orderTypeString", [](const R& r) { return QVariant(Q(r.OrderTypeString())); }},
       {"invoiceTime", [](const R& r) { return QVariant(Q(r.InvoiceTime.ToString("M/d/yyyy h:mm tt"))); }},
       {"cashierName", [](const R& r) { return QVariant(Q(r.CashierName)); }},
       {"status", [](const R& r) { return QVariant(Q(r.Status)); }},
       {"payment", [](const R& r) { return QVariant(Q(r.Payment)); }},
       {"total", [](const R& r) { return QVariant(Q(DecimalUtil::ToMoney(r.Total))); }}},
      {}, parent);
}

void SortNewestFirst(std::vector<std::shared_ptr<GiftCardOrderDTO>>& rows) {
  // Comparing b with a gives descending order: 9:00, 11:00, 10:00 becomes 11:00, 10:00, 9:00.
  // Equal times keep their fetched order. Rows must not be null.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return b->InvoiceTime < a->InvoiceTime; });
}

CardOrderOverviewViewModel* CardOrderOverviewViewModel::GetInstance() {
  static CardOrderOverviewViewModel* instance = new CardOrderOverviewViewModel();
  return instance;
}

CardOrderOverviewViewModel::CardOrderOverviewViewModel() : displayed_(MakeCardOrderRows(this)) {}

QString CardOrderOverviewViewModel::currentTypeFilter() const { return Q(type_); }
QString CardOrderOverviewViewModel::currentStatusFilter() const { return Q(status_); }

void CardOrderOverviewViewModel::ResetFilters() {
  type_.reset();
  status_.reset();
  // The filters are cleared before the fetch, so the reload below shows the whole range.
  Q_EMIT FiltersChanged();
  DateTime start = DateTime::Now();
  try {
    start = CO::GetLastCloseOutTime();
  } catch (const std::exception&) {
    // Not a time: the day starts now.
  }
  start_ = start;
  // Tomorrow's date, so that the range takes in the rest of today.
  end_ = DateTime::Today().AddDays(1);
  Fetch();
  Reload();
}

void CardOrderOverviewViewModel::Search(const DateTime& start, const DateTime& end) {
  start_ = start;
  end_ = end;
  Search();
}

void CardOrderOverviewViewModel::Search() {
  Fetch();
  Reload();
}

void CardOrderOverviewViewModel::Fetch() { orders_ = CO::GetCardOrders(start_, end_); }

void CardOrderOverviewViewModel::Reload() {
  std::vector<Row> shown;
  shown.reserve(orders_.size());
  // Null rows are dropped here, because both the sort and the role getters dereference each row.
  for (const auto& row : orders_)
    if (row && Passes(type_, row->OrderType) && Passes(status_, row->Status)) shown.push_back(row);
  SortNewestFirst(shown);
  displayed_->Reset(std::move(shown));
}

void CardOrderOverviewViewModel::FilterOrdersStatus(OptString status) {
  // "" is stored as no filter. Only the kept rows are filtered again, without a new fetch.
  status_ = Normalized(std::move(status));
  Q_EMIT FiltersChanged();
  Reload();
}

void CardOrderOverviewViewModel::FilterOrdersType(OptString type) {
  type_ = Normalized(std::move(type));
  Q_EMIT FiltersChanged();
  Reload();
}

}  // namespace velk
