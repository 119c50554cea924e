/*
 * Keeps a customer's order list, its sort marks and one fully loaded order, and serves them as
 * texts for QML. Reset comes first on each entry, since it takes the customer whom the list and
 * the header texts depend on. LoadOrder then fetches the full order behind a list row, and
 * GetFinalizedOrder makes that order, or a reorder of it, the current one. Customer, sort and
 * chosen order each have their own signal, so a change in one does not make QML read the others
 * again.
 */
#include "views/customer/CustomerHistoryViewModel.h"

#include <QVariantMap>

#include <algorithm>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

QString Q(const OptString& s) { return s ? QString::fromStdString(*s) : QString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Money(const Decimal& d) { return Q(DecimalUtil::ToMoney(d)); }

// Returns a reference to the static pointer, so GetInstance can fill and ResetForTests can clear
// the same slot.
CustomerHistoryViewModel*& Instance() {
  static CustomerHistoryViewModel* instance = nullptr;
  return instance;
}

// An order without a status compares unequal and so counts as not open.
bool IsOpen(const OptString& status) { return status == std::string("open"); }

}  // namespace

CustomerHistoryViewModel* CustomerHistoryViewModel::GetInstance() {
  if (!Instance()) Instance() = new CustomerHistoryViewModel();
  return Instance();
}

void CustomerHistoryViewModel::ResetForTests() {
  delete Instance();
  Instance() = nullptr;
}

// Each pair ties a name QML reads to the function that takes the value from a row, so renaming one
// means changing the QML too.
CustomerHistoryViewModel::CustomerHistoryViewModel()
    : orders_(new RecordListModel<SimpleOrderDTO>(
          {{"orderID", [](const SimpleOrderDTO& o) { return QVariant(Q(o.ID)); }},
           {"orderNumber", [](const SimpleOrderDTO& o) { return QVariant(Q(o.AdjustedOrderNumber())); }},
           {"orderStatus", [](const SimpleOrderDTO& o) { return QVariant(Q(o.OrderStatus)); }},
           {"orderType", [](const SimpleOrderDTO& o) { return QVariant(Q(o.OrderTypeString())); }},
           {"created", [](const SimpleOrderDTO& o) {
              return QVariant(Q(o.CreatedTimeForDisplay.ToString("M/d/yyyy h:mm tt")));
            }},
           {"total", [](const SimpleOrderDTO& o) { return QVariant(Money(o.TotalAmount)); }}},
          {}, this)) {}

// Follows the list as it is sorted now. An order without an ID still adds an empty string, so
// positions match the rows.
std::vector<std::string> CustomerHistoryViewModel::OrderIDs() const {
  std::vector<std::string> ids;
  for (const auto& o : orders_->Items()) ids.push_back(o->ID.value_or(""));
  return ids;
}

std::string CustomerHistoryViewModel::ReorderString() const {
  // Without a chosen order the wording is that of an open one.
  const bool complete = !selectedOrder_ || IsOpen(selectedOrder_->OrderStatus);
  return Globals::GetTranslatedString(std::string(complete ? "CompleteOrder" : "RepeatOrder"));
}

void CustomerHistoryViewModel::SetSelectedOrder(std::shared_ptr<Order> order) {
  // The one place that writes selectedOrder_, which keeps the type name in step with it. Both are
  // set before the signal, as QML reads both on it.
  selectedOrder_ = std::move(order);
  orderTypeName_ = selectedOrder_ ? Globals::GetOrderTypeName(selectedOrder_->OrderType, selectedOrder_->TableName)
                                  : std::string();
  Q_EMIT SelectedOrderChanged();
}

void CustomerHistoryViewModel::Reset() {
  // The customer has to be set before ReloadOrderList, which reads by its ID. The sort marks are
  // cleared because the reload brings the rows in the server's order.
  customer_ = StateManager::CurrentCustomer();
  Q_EMIT CustomerChanged();
  sortDate_ = SortOrder::Undefined;
  sortStatus_ = SortOrder::Undefined;
  Q_EMIT SortChanged();
  ReloadOrderList();
  SetSelectedOrder(nullptr);
}

void CustomerHistoryViewModel::ReloadOrderList() {
  if (!customer_) {
    orders_->Clear();
    return;
  }
  auto rows = CO::GetOrderByCustomer(customer_->ID);
  // OrderIDs and the comparison in SetSort dereference rows unchecked, so null rows must be
  // dropped here.
  std::erase(rows, nullptr);
  orders_->Reset(std::move(rows));
}

void CustomerHistoryViewModel::LoadOrder(const std::shared_ptr<SimpleOrderDTO>& row) {
  if (!row) return;
  // A null reply clears the chosen order, while a null row above leaves it as it was.
  SetSelectedOrder(CO::GetOrder(row->ID));
}

void CustomerHistoryViewModel::SetSort(int column) {
  // Any column other than STATUS sorts by date. Taps on one column go Descending, Ascending,
  // Descending; a tap on the other column clears this mark, so coming back starts at Descending
  // again.
  SortOrder& chosen = column == STATUS ? sortStatus_ : sortDate_;
  SortOrder& other = column == STATUS ? sortDate_ : sortStatus_;
  chosen = chosen == SortOrder::Descending ? SortOrder::Ascending : SortOrder::Descending;
  other = SortOrder::Undefined;
  Q_EMIT SortChanged();
  auto rows = orders_->Items();
  const bool descending = chosen == SortOrder::Descending;
  // A stable sort on a copy of the rows: equal rows keep their places. After one tap on date and
  // one on status, orders of the same status stay newest first. Descending swaps the operands
  // instead of reversing the result, which keeps this true both ways.
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    if (column == STATUS) {
      const std::string x = a->OrderStatus.value_or(""), y = b->OrderStatus.value_or("");
      return descending ? y < x : x < y;
    }
    return descending ? b->CreatedTimeForDisplay < a->CreatedTimeForDisplay
                      : a->CreatedTimeForDisplay < b->CreatedTimeForDisplay;
  });
  orders_->Reset(std::move(rows));
}

bool CustomerHistoryViewModel::IsSelectedOrderUnpaid() const {
  // An open order of 30 with 5 paid is not unpaid here, and GetFinalizedOrder does not treat it as
  // settled either, so it gives nothing for it.
  return selectedOrder_ && IsOpen(selectedOrder_->OrderStatus) && selectedOrder_->PaidAmount <= Decimal(0);
}

std::shared_ptr<Order> CustomerHistoryViewModel::GetFinalizedOrder() {
  if (IsSelectedOrderUnpaid()) {
    // The lock makes its reply the current order; a refused lock leaves none and gives nothing
    // to open.
    if (!CO::LockOrder(selectedOrder_->ID)) return nullptr;
    return OrderManager::CurrentOrder();
  }
  if (!selectedOrder_ || IsOpen(selectedOrder_->OrderStatus)) return nullptr;
  auto reordered = CO::ReorderOrder(selectedOrder_->ID);
  if (!reordered) return nullptr;
  // The reorder has to be made current here, unlike the lock, which does it itself. The null check
  // comes first so that a failed reorder is not set as current.
  OrderManager::SetCurrentOrder(reordered);
  return reordered;
}

// ---- QML --------------------------------------------------------------------------------------

QString CustomerHistoryViewModel::customerName() const { return customer_ ? Q(customer_->FullName()) : QString(); }
// Without a customer the text is empty rather than a zero amount; the texts below do the same for
// a missing customer or order.
QString CustomerHistoryViewModel::spending() const { return customer_ ? Money(customer_->Spending) : QString(); }
QString CustomerHistoryViewModel::spendingAverage() const {
  return customer_ ? Money(customer_->SpendingAverage()) : QString();
}
QString CustomerHistoryViewModel::lastActive() const {
  return customer_ ? Q(customer_->LastActive.ToString("M/d/yyyy h:mm tt")) : QString();
}
QString CustomerHistoryViewModel::orderNumber() const {
  return selectedOrder_ ? Q(selectedOrder_->OrderNumber) : QString();
}
QString CustomerHistoryViewModel::serverName() const {
  return selectedOrder_ ? Q(selectedOrder_->ServerName) : QString();
}
QString CustomerHistoryViewModel::subtotal() const {
  return selectedOrder_ ? Money(selectedOrder_->SubtotalAmount()) : QString();
}
QString CustomerHistoryViewModel::tax() const {
  return selectedOrder_ ? Money(selectedOrder_->TotalTaxAmount()) : QString();
}
QString CustomerHistoryViewModel::total() const {
  return selectedOrder_ ? Money(selectedOrder_->TotalAmount()) : QString();
}

QVariantList CustomerHistoryViewModel::orderLines() const {
  QVariantList rows;
  if (!selectedOrder_) return rows;
  for (const auto& line : selectedOrder_->GetAllDetails()) {
    if (!line) continue;
    QVariantMap row;
    row["name"] = Q(line->DetailName());
    row["quantity"] = line->Quantity;
    // Line amounts leave out tax, which has its own text in tax().
    row["amount"] = Money(line->TotalWithoutTax());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace velk
