/*
 * Offers the unpaid orders of the seated parties and keeps the user's picks in order. LoadOrder
 * starts a session by clearing the picks and fetching the parties anew. After that,
 * UpdateOrderList follows the selection and reports which pick must give way.
 */
#include "views/pickers/SelectOrderViewModel.h"

#include <algorithm>

#include "services/CommunicationOrder.h"
#include "shell/core/OrderManager.h"

namespace velk {

void SelectOrderViewModel::LoadOrder(int maximum) {
  ordersToCombine_.clear();
  maxSelection_ = maximum;
  const auto current = OrderManager::CurrentOrder();
  std::string name;
  if (current)
    name = current->TableName.value_or("") + " - #" + current->GetAdjustedOrderNumber().value_or("") + "(" +
           std::to_string(current->NumOfGuest()) + ")";
  SetField(formattedTableName_, name, "FormattedTableName");
  PopulateOrders(current ? current->ID.value_or("") : std::string());
}

void SelectOrderViewModel::PopulateOrders(const std::string& orderID) {
  orders_.clear();
  for (const auto& party : CommunicationOrder::GetParties()) {
    if (!party) continue;
    bool sameParty = false;
    Orders rows;
    for (const auto& order : party->Orders) {
      if (!order) continue;
      // Tested before the paid status, so even a paid current order marks its party.
      if (order->OrderID == orderID) {
        sameParty = true;
        continue;
      }
      if (order->OrderStatus == "paid") continue;
      rows.push_back(std::make_shared<SimplePartyOrder>(party->ReadableTableString(), *order));
    }
    // Marked after the loop because the current order may come last in its party, when earlier
    // rows already exist.
    if (sameParty)
      for (auto& row : rows) row->SetSameParty();
    orders_.insert(orders_.end(), rows.begin(), rows.end());
  }
  Q_EMIT OrdersChanged();
}

SelectOrderViewModel::OrderPtr SelectOrderViewModel::UpdateOrderList(const Orders& selected, const Orders& deselected) {
  // Removals come first, so swapping one pick for another at the maximum does not count as one too
  // many.
  for (const auto& order : deselected) {
    auto it = std::find(ordersToCombine_.begin(), ordersToCombine_.end(), order);
    if (it != ordersToCombine_.end()) ordersToCombine_.erase(it);
  }
  ordersToCombine_.insert(ordersToCombine_.end(), selected.begin(), selected.end());
  // With a maximum of 2 and picks A and B, adding C returns A. A stays in the picks until a later
  // call lists it as deselected.
  if (maxSelection_ >= 1 && int(ordersToCombine_.size()) > maxSelection_) return ordersToCombine_.front();
  return nullptr;
}

bool SelectOrderViewModel::IsPicked(const SimplePartyOrder* order) const {
  // Compares addresses, so a pick made before the rows were rebuilt does not match the new row of
  // the same order.
  return std::any_of(ordersToCombine_.begin(), ordersToCombine_.end(), [&](const OrderPtr& o) { return o.get() == order; });
}

}  // namespace velk
