/*
 * Loads the lines of two orders into two lists, moves a selection between them locally, and tells
 * the server only on completion. LoadOrders must come first, as it keeps the original lines of
 * both orders. Toggle feeds UpdateSelections, FinalizeTransfer shifts the selection across as
 * often as wanted, and CompleteTransfer compares the lists with the originals to find what to
 * send. The row marks are computed from SelectedItems, so changes to it end in Changed.
 */
#include "views/order/TransferItemsViewModel.h"

#include <algorithm>

#include "services/CommunicationOrder.h"

namespace velk {
namespace {

// Number "12" at table "Patio" gives "#12 · Patio"; no order gives an empty title.
QString Title(const std::shared_ptr<Order>& order) {
  if (!order) return {};
  std::string text = "#" + order->GetAdjustedOrderNumber().value_or("");
  if (order->TableName && !order->TableName->empty()) text += " \u00b7 " + *order->TableName;
  return QString::fromStdString(text);
}

// Lines match by object identity, not by ID, so the lists and originals must share the same
// objects.
bool Contains(const TransferItemsViewModel::Lines& lines, const OrderDetails* line) {
  return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.get() == line; });
}

}  // namespace

TransferItemsViewModel::TransferItemsViewModel(QObject* parent)
    : _ViewModelBase(parent),
      DetailsList1({{"name", [](const OrderDetails& d) { return QVariant(QString::fromStdString(d.DetailName())); }},
                    {"selected", [this](const OrderDetails& d) { return QVariant(IsSelected(&d)); }}}),
      DetailsList2({{"name", [](const OrderDetails& d) { return QVariant(QString::fromStdString(d.DetailName())); }},
                    {"selected", [this](const OrderDetails& d) { return QVariant(IsSelected(&d)); }}}) {}

QString TransferItemsViewModel::title1() const { return Title(Order1); }
QString TransferItemsViewModel::title2() const { return Title(Order2); }

void TransferItemsViewModel::LoadOrders(std::shared_ptr<Order> order1, std::shared_ptr<Order> order2) {
  SelectedItems.clear();
  // Unlocks the lists, which a completed first call for the previous pair would otherwise keep
  // fixed.
  firstDone_ = secondDone_ = false;
  Order1 = std::move(order1);
  Order2 = std::move(order2);
  OriginalDetails1 = Order1 ? Order1->GetAllDetails() : Lines{};
  OriginalDetails2 = Order2 ? Order2->GetAllDetails() : Lines{};
  DetailsList1.Reset(OriginalDetails1);
  DetailsList2.Reset(OriginalDetails2);
  Q_EMIT ordersChanged();
  Changed();
}

bool TransferItemsViewModel::IsSelected(const OrderDetails* line) const { return Contains(SelectedItems, line); }

void TransferItemsViewModel::UpdateSelections(const Lines& itemsToAdd, const Lines& itemsToRemove, bool isTransferTo) {
  if (DNT) return;
  // A selection never spans both sides.
  if (isTransferTo != IsTransferTo) SelectedItems.clear();
  IsTransferTo = isTransferTo;
  for (const auto& l : itemsToAdd)
    if (l && !IsSelected(l.get())) SelectedItems.push_back(l);
  for (const auto& l : itemsToRemove) std::erase(SelectedItems, l);
  Changed();
}

void TransferItemsViewModel::Toggle(bool left, int row) {
  const auto line = (left ? DetailsList1 : DetailsList2).At(row);
  if (!line || firstDone_) return;
  // A marked row is taken off; any other row is added, and one from the opposite side starts a new
  // selection.
  const bool selected = IsSelected(line.get()) && IsTransferTo == left;
  UpdateSelections(selected ? Lines{} : Lines{line}, selected ? Lines{line} : Lines{}, left);
}

void TransferItemsViewModel::FinalizeTransfer() {
  if (firstDone_) return;
  // While this is set, UpdateSelections returns at once, so resetting the lists cannot alter the
  // selection being moved.
  DNT = true;
  RecordListModel<OrderDetails>& from = IsTransferTo ? DetailsList1 : DetailsList2;
  RecordListModel<OrderDetails>& to = IsTransferTo ? DetailsList2 : DetailsList1;
  Lines kept;
  for (const auto& l : from.Items())
    if (!IsSelected(l.get())) kept.push_back(l);
  // Moved lines go to the end: left a, b and right x with b selected become left a and right x, b.
  Lines moved = to.Items();
  for (const auto& l : SelectedItems)
    if (!Contains(moved, l.get())) moved.push_back(l);
  from.Reset(std::move(kept));
  to.Reset(std::move(moved));
  SelectedItems.clear();
  DNT = false;
  Changed();
}

// A line moved across and back is not reported, because it is in its own original list again. With
// a, x on the left and x, y originally on the right, only x is named. Lines without an ID are
// skipped.
std::vector<std::string> TransferItemsViewModel::MovedOnto(const RecordListModel<OrderDetails>& list,
                                                           const Lines& original) {
  std::vector<std::string> ids;
  for (const auto& l : list.Items())
    if (Contains(original, l.get()) && l->ID) ids.push_back(*l->ID);
  return ids;
}

bool TransferItemsViewModel::CompleteTransfer() {
  if (!Order1 || !Order2) return false;
  if (!firstDone_) {
    // The lines of the other order now on the left move onto this terminal's order.
    if (!CommunicationOrder::TransferItems(Order1->ID, Order2->ID, MovedOnto(DetailsList1, OriginalDetails2)))
      return false;
    // Set before the second call, so if that one fails a retry does not move the first lines
    // twice.
    firstDone_ = true;
    Changed();
  }
  secondDone_ = CommunicationOrder::TransferItems(Order2->ID, Order1->ID, MovedOnto(DetailsList2, OriginalDetails1));
  return secondDone_;
}

void TransferItemsViewModel::Changed() {
  DetailsList1.Refresh();
  DetailsList2.Refresh();
  Q_EMIT selectionChanged();
}

}  // namespace velk
