// The operations of the order view model that change the current order: each turns the page's
// intent and the tree's selection into one order-server request and takes the reply.
#include <charconv>
#include <exception>

#include "data/BranchData.h"
#include "model/LoggingService.h"
#include "model/OrderStrings.h"
#include "model/Requests.h"
#include "model/core/Json.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/core/StateManager.h"
#include "views/order/OrderViewModel.h"

namespace velk {

namespace {

using CO = CommunicationOrder;

// With no current staff, or staff without a nickname, the result is empty and the request carries
// no name.
OptString StaffNick() {
  const auto staff = StateManager::CurrentStaff();
  return staff ? staff->NickName : std::nullopt;
}

// The selected seat as a whole number; 0 when none is selected or it is not a number.
int SeatNumber(const OptString& seat) {
  if (!seat) return 0;
  int n = 0;
  // Both tests on the next line are needed: from_chars stops at the first character it cannot use,
  // so "12a" parses as 12 without an error and only the end position shows the leftover. "12"
  // gives 12; "12a", an empty text and a number too large for an int give 0.
  const auto [end, ec] = std::from_chars(seat->data(), seat->data() + seat->size(), n);
  return ec == std::errc() && end == seat->data() + seat->size() ? n : 0;
}

bool IsLine(const OrderTreeViewItem& row) { return row.ObjectType == OrderTreeRowType::OrderDetails; }
bool IsCombo(const OrderTreeViewItem& row) { return row.ObjectType == OrderTreeRowType::ComboOrderDetail; }

// Copies the address fields that the batch requests share, so a caller adds only its own value: a
// price, a quantity or a reason. Request must be default-constructible and have these members.
template <class Request>
Request Addressed(const LineItemAddress& a) {
  Request r;
  r.ItemID = a.ItemID;
  r.ItemType = a.ItemType;
  r.DetailParentID = a.DetailParentID;
  return r;
}

}  // namespace

// Runs one request and makes its reply the current order. A null reply leaves the old order in
// place and gives false; so does a JSON error, which is logged under the action's name. Other
// exceptions pass through to the caller.
template <class Call>
bool OrderViewModel::Take(const char* action, Call&& call) {
  std::shared_ptr<velk::Order> reply;
  try {
    reply = call();
  } catch (const json::JsonError& e) {
    LoggingService::LogOrderEvent(std::string(action), e);
  }
  if (!reply) return false;
  set_Order(reply);
  return true;
}

// A row drops out in two ways: it has no address for this use, or make returns an empty optional
// for it. The remaining rows still go out, so a batch can cover fewer rows than are selected, and
// the callers test for an empty vector before they send.
template <class Request, class Make>
std::vector<Request> OrderViewModel::ItemRequests(LineRequestUse use, Make&& make) const {
  std::vector<Request> requests;
  for (const OrderTreeViewItem* row : SelectedRows(*tree_)) {
    const auto address = ItemAddressOf(*tree_, *row, use);
    if (!address) continue;
    if (auto request = make(*address, *row)) requests.push_back(std::move(*request));
  }
  return requests;
}

// Keeps order lines that have an ID and drops combo parts and other rows. Discounts, comps and
// seat changes build on this list, so they reach whole lines only.
std::vector<std::string> OrderViewModel::SelectedLineIDs() const {
  std::vector<std::string> ids;
  for (const OrderTreeViewItem* row : SelectedRows(*tree_))
    if (IsLine(*row) && row->ObjectID) ids.push_back(*row->ObjectID);
  return ids;
}

// ---------------------------------------------------------------------------
// Adding.

bool OrderViewModel::AddToItemOrder(int menuId, int itemId, const Decimal& value) {
  // Zero passes; a negative value is turned away before a request is made.
  if (value < Decimal()) return false;
  const int seat = SeatNumber(tree_->SelectedSeat());
  if (!Take("CreateOrderDetail", [&] { return CO::CreateOrderDetail(StaffNick(), menuId, itemId, value, seat); }))
    return false;
  // Must follow a successful Take: the added line arrives with the reply, so before that the tree
  // has no such row to select.
  tree_->SelectMostRecentAdded();
  UpdateMenuItemSelection();
  return true;
}

bool OrderViewModel::AddToItemOrder(const MenuBookItemEntity& item, const Decimal& value) {
  // Without a selected menu the item is sent with menu ID 0.
  return AddToItemOrder(selectedMenu_ ? selectedMenu_->Id : 0, item.ItemID, value);
}

bool OrderViewModel::AddComboItemToOrder(const ComboItem& choice, const Decimal& value) {
  const OrderTreeViewItem* row = SingleSelectedRow();
  if (!row || value < Decimal()) return false;
  // A row with a parent passes the parent's ID, a row without one its own. With a part of combo C
  // selected, the choice is therefore added to C and not beneath the part.
  const OptString target = row->ParentObjectID ? row->ParentObjectID : row->ObjectID;
  if (!Take("AddComboItem", [&] { return CO::AddComboItem(target, choice.SectionID, choice.MenuItemID, value); }))
    return false;
  tree_->SelectMostRecentAdded();
  UpdateMenuItemSelection();
  return true;
}

// ---------------------------------------------------------------------------
// Choices of the selected line or combo part.

bool OrderViewModel::SelectModifierForOrder(int modifierItemId) {
  // Needs one selected row; without it nothing is sent. The row's kind then picks the line request
  // or the combo request, and a row of another kind gives false.
  const OrderTreeViewItem* row = SingleSelectedRow();
  if (!row) return false;
  const OptString id = row->ObjectID;
  if (IsLine(*row)) return Take("ToggleModifier", [&] { return CO::ToggleModifierDetail(id, modifierItemId); });
  if (IsCombo(*row)) return Take("ToggleModifier", [&] { return CO::ToggleComboModifierDetail(id, modifierItemId); });
  return false;
}

bool OrderViewModel::SelectVariantForOrder(int variantId) {
  const OrderTreeViewItem* row = SingleSelectedRow();
  if (!row) return false;
  // A line is addressed by its own ID alone, a combo part by its parent's ID together with its
  // own. Both are copied out of the row before the request runs.
  const OptString id = row->ObjectID, parent = row->ParentObjectID;
  if (IsLine(*row)) return Take("UpdateVariant", [&] { return CO::UpdateOrderDetailVariant(id, variantId); });
  if (IsCombo(*row)) {
    return Take("UpdateVariant", [&] { return CO::UpdateComboOrderDetailVariant(parent, id, variantId); });
  }
  return false;
}

// Builds one request for each selected row that can take a special request and sends them
// together. Rows without a target are skipped and do not stop the others.
bool OrderViewModel::AddSpecialRequest(const SpecialRequest& request, const SpecialRequestPrefix& prefix,
                                       std::optional<Decimal> price) {
  std::vector<SpecialRequestRequest> requests;
  for (const OrderTreeViewItem* row : SelectedRows(*tree_)) {
    const auto target = NewSpecialRequestTargetOf(*tree_, *row);
    if (!target) continue;
    SpecialRequestRequest r(target->DetailParentID, prefix.Type, request.ID, price);
    r.RequestType = target->ItemType;
    requests.push_back(std::move(r));
  }
  // A missing price is valid and goes out as missing; a negative one refuses the whole batch, not
  // single rows.
  if (requests.empty() || (price && *price < Decimal())) return false;
  return Take("AddSpecialRequests", [&] { return CO::AddSpecialRequests(requests); });
}

// ---------------------------------------------------------------------------
// Batch edits of the selected rows.

bool OrderViewModel::PriceOverride(const Decimal& price) {
  if (price < Decimal()) return false;
  const auto requests = ItemRequests<PriceOverrideRequest>(
      LineRequestUse::PriceOverride, [&](const LineItemAddress& a, const OrderTreeViewItem&) {
        // The result is wrapped in an optional because ItemRequests tests and unwraps what the
        // callback returns, although here no row is turned down.
        auto r = Addressed<PriceOverrideRequest>(a);
        r.Price = price;
        return std::optional(r);
      });
  return !requests.empty() && Take("UpdateDetailPrices", [&] { return CO::UpdateDetailPrices(requests); });
}

namespace {
// Makes the per-row callback for both quantity buttons. The request carries the resulting
// quantity, not the step: a row at 3 with step -1 sends 2.
auto QuantityBy(int step) {
  return [step](const LineItemAddress& a, const OrderTreeViewItem& row) -> std::optional<UpdateItemQuantityRequest> {
    // Zero is still sent: a row at 1 with step -1 gives 0. A row already at 0 would give -1 and is
    // left out, while the other selected rows are still changed.
    if (row.Qty + step < 0) return std::nullopt;
    auto r = Addressed<UpdateItemQuantityRequest>(a);
    r.Quantity = row.Qty + step;
    return r;
  };
}
}  // namespace

bool OrderViewModel::IncrementQty() {
  const auto requests = ItemRequests<UpdateItemQuantityRequest>(LineRequestUse::QuantityOrDelete, QuantityBy(1));
  return !requests.empty() && Take("UpdateDetailQuantities", [&] { return CO::UpdateDetailQuantities(requests); });
}

bool OrderViewModel::DecrementQty() {
  const auto requests = ItemRequests<UpdateItemQuantityRequest>(LineRequestUse::QuantityOrDelete, QuantityBy(-1));
  return !requests.empty() && Take("UpdateDetailQuantities", [&] { return CO::UpdateDetailQuantities(requests); });
}

// Sets an absolute quantity on the given detail ID, whatever the tree has selected. Zero is
// allowed, a negative quantity is not.
bool OrderViewModel::SetItemQty(const OptString& detailId, int quantity) {
  if (quantity < 0) return false;
  const std::vector<UpdateItemQuantityRequest> requests{UpdateItemQuantityRequest(detailId, quantity)};
  return Take("UpdateDetailQuantities", [&] { return CO::UpdateDetailQuantities(requests); });
}

// One reason is written into every request of the batch. An empty reason is passed on as it is, so
// a caller that requires one must ask for it first.
bool OrderViewModel::DeleteSelectedItems(const OptString& reason) {
  const auto requests = ItemRequests<DeleteItemRequest>(
      LineRequestUse::QuantityOrDelete, [&](const LineItemAddress& a, const OrderTreeViewItem&) {
        auto r = Addressed<DeleteItemRequest>(a);
        r.DeleteReason = reason;
        return std::optional(r);
      });
  return !requests.empty() && Take("DeleteOrderDetails", [&] { return CO::DeleteOrderDetails(requests); });
}

bool OrderViewModel::SetNote(const DecimalStringEntity* note) {
  if (!note) return false;
  // An empty selection means the note belongs to the order itself. A selection with no line or
  // combo part in it does not fall back to the order: it leaves the list empty and nothing is
  // sent.
  if (tree_->SelectedItemsCount() == 0) {
    return Take("SetOrderNote", [&] { return CO::SetOrderNote(note->StringValue); });
  }
  std::vector<UpdateNoteRequest> requests;
  for (const OrderTreeViewItem* row : SelectedRows(*tree_)) {
    if (IsLine(*row)) requests.emplace_back(row->ObjectID, note);
    else if (IsCombo(*row)) requests.emplace_back(row->ParentObjectID, row->ObjectID, note);
  }
  return !requests.empty() && Take("SetOrderDetailNotes", [&] { return CO::SetOrderDetailNotes(requests); });
}

// With nothing selected the discount goes on the order, otherwise on each selected line. The value
// is passed unchanged and the type says how to read it: 10 with isPercent set goes out as 10
// "Percent", else as 10 "Amount". The default titles replace only a missing name; a present but
// empty one is kept.
bool OrderViewModel::ApplyDiscount(const OptString& name, bool isPercent, const Decimal& value) {
  if (value < Decimal()) return false;
  const OptString type = std::string(isPercent ? "Percent" : "Amount");
  if (tree_->SelectedItemsCount() == 0) {
    const OptString title = name ? name : OptString("Order Discount");
    return Take("UpdateOrderDiscount", [&] { return CO::UpdateOrderDiscount(title, type, value); });
  }
  std::vector<DiscountRequest> requests;
  for (const auto& id : SelectedLineIDs()) requests.emplace_back(name ? name : OptString("Item Discount"), id, type, value);
  return !requests.empty() && Take("UpdateDetailDiscounts", [&] { return CO::UpdateDetailDiscounts(requests); });
}

// Follows the same choice as ApplyDiscount: no selection comps the order, a selection comps its
// lines, and a selection without lines sends nothing.
bool OrderViewModel::ApplyComp() {
  if (tree_->SelectedItemsCount() == 0) {
    return Take("UpdateOrderComp", [&] { return CO::UpdateOrderComp(std::string("Comp Order")); });
  }
  std::vector<CompRequest> requests;
  for (const auto& id : SelectedLineIDs()) requests.emplace_back(std::string("Comp Item"), id);
  return !requests.empty() && Take("UpdateDetailComps", [&] { return CO::UpdateDetailComps(requests); });
}

bool OrderViewModel::UpdateItemsToSeat(int seat) {
  std::vector<SeatUpdateRequest> requests;
  for (const auto& id : SelectedLineIDs()) requests.emplace_back(id, seat);
  // The seat is tested first, so a negative one sends nothing. Seat 0 is accepted.
  const bool taken =
      seat >= 0 && !requests.empty() && Take("UpdateDetailSeats", [&] { return CO::UpdateDetailSeats(requests); });
  // The selection is cleared on every outcome, also when the request was refused or never sent.
  tree_->DeselectAll();
  return taken;
}

// Uses the tree's selected keys as they are, without the filter for order lines that
// SelectedLineIDs applies.
bool OrderViewModel::BreakLine() {
  const std::vector<std::string> keys = tree_->SelectedItems();
  return !keys.empty() && Take("ToggleDetailBreakLine", [&] { return CO::ToggleDetailBreakLine(keys); });
}

bool OrderViewModel::SetDetailsOrderType(const OptString& orderType) {
  std::vector<std::string> keys = tree_->SelectedItems();
  if (keys.empty()) return false;
  // The list is given away inside the callback, so keys must not be const and must not be read
  // afterwards. Take runs the callback once.
  return Take("ToggleOrderDetailType", [&] { return CO::ToggleOrderDetailType(std::move(keys), orderType); });
}

// ---------------------------------------------------------------------------
// The order as a whole.

bool OrderViewModel::UpdateOrderType(const OptString& orderType, const OptString& tableName) {
  // The type name and the visible actions are recomputed only after the reply is in place, so that
  // they follow the new order and not the old one.
  if (!Take("UpdateOrderType", [&] { return CO::UpdateOrderType(orderType, tableName); })) return false;
  RecomputeOrderTypeName();
  UpdateVisibleActions();
  return true;
}

bool OrderViewModel::UpdateNumberOfGuests(int guests) {
  return guests >= 0 && Take("SetGuestNumber", [&] { return CO::SetGuestNumber(guests); });
}

bool OrderViewModel::OrderBySeat() {
  return Take("SetAsOrderBySeat", [] { return CO::SetAsOrderBySeat(); });
}

// Does not go through Take, because ChangeStaff answers only with success or failure. The server
// is written into the order already held, and the signal is sent even when there is none.
bool OrderViewModel::UpdateStaff(const OptString& staff) {
  if (!CO::ChangeStaff(staff)) return false;
  if (const auto order = Order()) order->SetServer(staff);
  // No order comes back: what shows the order reads the new server from the signal.
  Q_EMIT OrderChanged();
  return true;
}

// In multi-select mode only the selected keys are sent; otherwise the request names no lines. A
// refused send ends here, before a slip can be printed.
bool OrderViewModel::Send() {
  const bool taken = tree_->IsMultiSelect()
                         ? Take("SendOrderDetails", [&] { return CO::SendOrderDetails(tree_->SelectedItems()); })
                         : Take("SendOrderDetails", [] { return CO::SendOrderDetails(); });
  if (!taken) return false;
  const auto printer = BranchData::Current()->PrinterSetting();
  // Read after Take, so the order type tested and the slip printed come from the server's reply.
  const auto order = Order();
  if (printer && printer->PrinterNumSlip && order && order->OrderType == OrderStrings::ORDER_TYPE_TOGO) {
    CommunicationPrinter::PrintSlip(order);
  }
  return true;
}

// Sends exactly the given lines, whatever the selection or mode, and prints no slip.
bool OrderViewModel::Send(const std::vector<std::string>& lineIds) {
  return Take("SendOrderDetails", [&] { return CO::SendOrderDetails(lineIds); });
}

}  // namespace velk
