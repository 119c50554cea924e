/*
 * Owns the order's display rows and the selection on them. LoadOrder either empties the list and
 * fills it again or walks it with a cursor and patches it. Both ways add rows through InsertRow,
 * which updates the list and the key map together before it raises CollectionChanged; RemoveRowAt
 * does the same for single removals. The selection is stored here as keys, not on the rows, so a
 * row built again under the same key can show it again. Rows ask the tree whether they are
 * selected, so the selection must change before their look is refreshed.
 */
#include "views/order/OrderTreeView.h"

#include <algorithm>
#include <utility>

namespace velk {

namespace {
// The static is built on the first call, and C++ guarantees that this happens once.
std::shared_ptr<OrderTreeView>& Instance() {
  static auto tree = std::make_shared<OrderTreeView>();
  return tree;
}
}  // namespace

OrderTreeView* OrderTreeView::GetInstance() { return Instance().get(); }
std::shared_ptr<OrderTreeView> OrderTreeView::Shared() { return Instance(); }

void OrderTreeView::ResetForTests() {
  auto& tree = *Instance();
  // Subscribers are dropped first; the fields are then cleared directly, without notifications.
  tree.CollectionChanged.Clear();
  tree.PropertyChanged.Clear();
  tree.ItemPropertyChanged.Clear();
  tree.rows_.clear();
  tree.keys_.clear();
  tree.orderID_.reset();
  tree.orderType_.reset();
  tree.selectedSeat_.reset();
  tree.selected_.clear();
  tree.isMultiSelect_ = false;
}

// ---------------------------------------------------------------------------
// Rows.

OrderTreeViewItem* OrderTreeView::Find(const OptString& key) const {
  if (!key) return nullptr;
  // The map holds plain pointers to rows that rows_ owns, so an entry must not outlive its row.
  // Break lines have no key and are never found here.
  const auto it = keys_.find(*key);
  return it == keys_.end() ? nullptr : it->second;
}

int OrderTreeView::IndexOf(const OptString& key) const {
  const OrderTreeViewItem* row = Find(key);
  if (!row) return -1;
  for (int i = 0; i < Count(); ++i) {
    if (rows_[i].get() == row) return i;
  }
  return -1;
}

// The map and the list are both updated before the event, so a subscriber calling Find or IndexOf
// already sees the row. An index equal to Count() appends. If a key repeats, the map points to the
// newer row while the older one stays in the list.
void OrderTreeView::InsertRow(int index, ItemPtr row) {
  if (row->ObjectID) keys_[*row->ObjectID] = row.get();
  rows_.insert(rows_.begin() + index, row);
  CollectionChanged.Raise({OrderTreeChange::Kind::Add, std::move(row), index});
}

void OrderTreeView::RemoveRowAt(int index) {
  // Keeps the row alive through the notification, after it has left the list.
  ItemPtr row = std::move(rows_[index]);
  rows_.erase(rows_.begin() + index);
  if (row->ObjectID) {
    const auto it = keys_.find(*row->ObjectID);
    // A later row with the same key may have taken over the entry, so it is erased only while it
    // still points to this row.
    if (it != keys_.end() && it->second == row.get()) keys_.erase(it);
  }
  CollectionChanged.Raise({OrderTreeChange::Kind::Remove, std::move(row), index});
}

// Goes depth first and skips null records. A line with one combo part holding a modifier with a
// request, then a discount and a break line, gives the depths 0, 1, 2, 3, 1, 100. RemoveItem
// relies on this order to find where a line ends.
std::vector<OrderTreeView::ItemPtr> OrderTreeView::BuildLineRows(const OrderDetails& line) const {
  std::vector<ItemPtr> rows;
  // Rows live on the heap: a reference to one stays valid while more are added.
  auto add = [&](auto&&... args) -> const OrderTreeViewItem& {
    rows.push_back(std::make_shared<OrderTreeViewItem>(this, args...));
    return *rows.back();
  };
  auto addRequests = [&](const OrderTreeViewItem& parent, const auto& requests) {
    for (const auto& r : requests)
      if (r) add(parent, *r);
  };
  auto addModifiers = [&](const OrderTreeViewItem& parent, const auto& modifiers) {
    for (const auto& m : modifiers)
      if (m) addRequests(add(parent, *m), m->SpecialRequestList);
  };

  const OrderTreeViewItem& lineRow = add(line, orderType_);
  for (const auto& part : line.ComboDetailsList) {
    if (!part) continue;
    const OrderTreeViewItem& partRow = add(lineRow, *part);
    addModifiers(partRow, part->ModifierList);
    addRequests(partRow, part->SpecialRequestList);
  }
  addModifiers(lineRow, line.ModifierList);
  addRequests(lineRow, line.SpecialRequestList);
  for (const auto& p : line.PromotionList)
    if (p) add(lineRow, *p);
  for (const auto& d : line.DiscountList)
    if (d) add(lineRow, *d);
  if (line.BreakLine) add(lineRow);
  return rows;
}

void OrderTreeView::AddItem(const OrderSeat& seat) { InsertItem(Count(), seat); }

void OrderTreeView::AddItem(const OrderDetails& line) {
  // Must come before Count() is read: with five rows, three of them this line's, the new rows
  // start at 2.
  RemoveItem(line.ID);
  InsertItem(Count(), line);
}

void OrderTreeView::InsertItem(int index, const OrderSeat& seat) {
  InsertRow(index, std::make_shared<OrderTreeViewItem>(this, seat));
}

int OrderTreeView::InsertItem(int index, const OrderDetails& line) {
  // A line with two modifiers inserted at 4 takes 4, 5 and 6, and 7 is returned.
  for (auto& row : BuildLineRows(line)) InsertRow(index++, std::move(row));
  return index;
}

void OrderTreeView::UpdateItem(const OrderSeat& seat) {
  const OptString key = std::to_string(seat.Seat);
  const OrderTreeViewItem* row = Find(key);
  if (!row || !(seat.UpdateTime > row->UpdateTime)) return;
  const int position = IndexOf(key);
  // The seat's lines are nested deeper and go with the header, while only the header is inserted
  // again. UpdateOrder then finds no match for the seat's first line and rebuilds from there.
  RemoveItem(key);
  InsertItem(position, seat);
}

void OrderTreeView::UpdateItem(const OrderDetails& line) { UpdateLineAt(-1, line); }

void OrderTreeView::UpdateLineAt(int hint, const OrderDetails& line) {
  const OrderTreeViewItem* row = Find(line.ID);
  if (!row || !(line.UpdateTime > row->UpdateTime)) return;
  // The hint spares a scan but counts only if it holds the very row the key names. The position is
  // taken before the removal, after which the key can no longer be found.
  const int position = (hint >= 0 && hint < Count() && rows_[hint].get() == row) ? hint : IndexOf(line.ID);
  RemoveItem(line.ID);
  InsertItem(position, line);
}

void OrderTreeView::RemoveItem(const OptString& id) {
  const int index = IndexOf(id);
  if (index < 0) return;
  const int depth = rows_[index]->Depth;
  DropSelected(*id);
  RemoveRowAt(index);
  SetSelected(id, false);
  // The index stays put because each removal moves the next row into its place. With depths 0, 1,
  // 2, 100, 0, removing the first row takes the next three and stops at the second 0.
  while (index < Count() && rows_[index]->Depth > depth) {
    if (rows_[index]->ObjectID) DropSelected(*rows_[index]->ObjectID);
    RemoveRowAt(index);
  }
}

void OrderTreeView::ClearAllAfterIndex(int index) {
  // UpdateOrder passes -1 when it is already appending, and may pass Count(); both clear nothing.
  // Otherwise the row at the index goes too.
  if (index < 0 || index >= Count()) return;
  while (Count() > index) RemoveRowAt(Count() - 1);
}

// ---------------------------------------------------------------------------
// Rebuilds.

void OrderTreeView::LoadOrder(const std::shared_ptr<Order>& order) {
  if (!order) return;
  if (order->ID != orderID_) ReloadOrder(order);
  else UpdateOrder(order);
}

void OrderTreeView::ReloadOrder(const std::shared_ptr<Order>& order) {
  if (!order) return;
  // Set before rows are built, because line rows compare their own order type with it.
  orderType_ = order->OrderType;
  SetSelectedSeat(std::nullopt);
  orderID_ = order->ID;
  selected_.clear();
  rows_.clear();
  keys_.clear();
  CollectionChanged.Raise({OrderTreeChange::Kind::Reset, nullptr, -1});
  const bool headers = order->SeatList.size() > 1;
  for (const auto& seat : order->SeatList) {
    if (!seat) continue;
    if (headers) AddItem(*seat);
    for (const auto& line : seat->DetailsList)
      if (line) AddItem(*line);
  }
}

void OrderTreeView::UpdateOrder(const std::shared_ptr<Order>& order) {
  if (!order) return;
  orderType_ = order->OrderType;
  // The cursor is the row that the next seat or line should occupy. At -1 there are no old rows
  // left to compare, so onRow fails for everything and the rest is appended.
  int cursor = rows_.empty() ? -1 : 0;
  // Copied up front because RemoveItem drops keys while rows are being replaced.
  const std::vector<std::string> remembered = selected_;
  const auto onRow = [&](const OptString& key) {
    return cursor >= 0 && cursor < Count() && key && rows_[cursor]->ObjectID == key;
  };

  const bool headers = order->SeatList.size() > 1;
  for (const auto& seat : order->SeatList) {
    if (!seat) continue;
    if (headers) {
      if (onRow(std::to_string(seat->Seat))) {
        UpdateItem(*seat);
        ++cursor;
      } else {
        ClearAllAfterIndex(cursor);
        AddItem(*seat);
        cursor = -1;
      }
    }
    for (const auto& line : seat->DetailsList) {
      if (!line) continue;
      // Seat numbers and line IDs share one key space, so the row type is checked as well.
      if (onRow(line->ID) && rows_[cursor]->ObjectType == OrderTreeRowType::OrderDetails) {
        // A rebuilt line starts at the same index, so the cursor can move on either way. With a
        // line at 0, its modifier at 1, a break line at 2 and the next line at 3, it ends on 3.
        UpdateLineAt(cursor, *line);
        ++cursor;
        while (cursor < Count() && !rows_[cursor]->IsBlockStart()) ++cursor;
      } else {
        ClearAllAfterIndex(cursor);
        AddItem(*line);
        cursor = -1;
      }
    }
  }
  // Rows the walk did not reach are no longer in the order. The cursor stays still while later
  // rows shift into its place.
  if (cursor >= 0) {
    while (cursor < Count()) {
      // A copy, because RemoveItem takes a reference and may free the row that holds the original.
      const OptString key = rows_[cursor]->ObjectID;
      if (key) RemoveItem(key);
      else RemoveRowAt(cursor);  // a break line left without its line
    }
  }

  // The selection comes back on the rows that survived, in the order it was made; rows that
  // were rebuilt meanwhile show it again.
  const std::vector<std::string> kept = std::exchange(selected_, {});
  // Keys without a row are forgotten. A row replaced through RemoveItem lost its key and was
  // announced as unselected, so it needs a refresh. Rows cut by ClearAllAfterIndex kept their keys
  // and came back already selected.
  for (const auto& key : remembered) {
    if (!Find(key)) continue;
    selected_.push_back(key);
    if (std::find(kept.begin(), kept.end(), key) == kept.end()) RefreshLook(key);
  }
  if (selected_ != remembered) Notify("SelectedItemsCount");
}

void OrderTreeView::MarkInvalid(const std::optional<std::string>& detailID) {
  if (OrderTreeViewItem* row = Find(detailID)) row->MarkInvalid();
}

// ---------------------------------------------------------------------------
// Selection.

void OrderTreeView::SetSelectedSeat(OptString key) {
  selectedSeat_ = std::move(key);
  Notify("SelectedSeat");
}

bool OrderTreeView::IsSelected(const OptString& key) const {
  return key && std::find(selected_.begin(), selected_.end(), *key) != selected_.end();
}

// Without the test for a key, a row that has none would count as selected whenever no seat is.
bool OrderTreeView::IsSeatSelected(const OptString& key) const { return key && selectedSeat_ == key; }

// Changes only the list; notifying is left to the caller. ToggleSelection uses the result to tell
// switching off from switching on.
bool OrderTreeView::DropSelected(const std::string& key) {
  const auto it = std::find(selected_.begin(), selected_.end(), key);
  if (it == selected_.end()) return false;
  selected_.erase(it);
  return true;
}

void OrderTreeView::RefreshLook(const OptString& key) {
  if (OrderTreeViewItem* row = Find(key)) row->TriggerSelectedPropertyChangedEvent();
}

void OrderTreeView::SelectAlone(int rowIndex) {
  DeselectAll();
  // The nearest header above is the row's seat. Without headers the selected seat stays as it was.
  for (int i = rowIndex - 1; i >= 0; --i) {
    if (!rows_[i]->IsSeatHeader()) continue;
    const OptString previous = selectedSeat_;
    SetSelectedSeat(rows_[i]->ObjectID);
    RefreshLook(selectedSeat_);
    if (previous != selectedSeat_) RefreshLook(previous);
    return;
  }
}

void OrderTreeView::ToggleSelection(const OptString& key) {
  OrderTreeViewItem* row = Find(key);
  if (!row) {
    if (key) DropSelected(*key);
    Notify("SelectedItemsCount");
    return;
  }
  if (row->IsSeatHeader()) {
    // Toggling the selected seat clears it and leaves selected rows alone; toggling another seat
    // deselects the rows first.
    if (selectedSeat_ == key) {
      SetSelectedSeat(std::nullopt);
    } else {
      DeselectAll();
      const OptString previous = selectedSeat_;
      SetSelectedSeat(key);
      RefreshLook(previous);
    }
  } else if (!DropSelected(*key)) {
    // Must precede the push, since it empties the selection: with A selected, toggling B leaves
    // only B.
    if (!isMultiSelect_) SelectAlone(IndexOf(key));
    selected_.push_back(*key);
  }
  row->TriggerSelectedPropertyChangedEvent();
  Notify("SelectedItemsCount");
}

void OrderTreeView::SetSelected(const OptString& key, bool isSelected) {
  OrderTreeViewItem* row = Find(key);
  if (!row) {
    if (key && DropSelected(*key)) Notify("SelectedItemsCount");
    return;
  }
  if (row->IsSeatHeader()) {
    if (selectedSeat_ != key) return;
    if (isSelected) {
      SetSelectedSeat(key);
      DeselectAll();
    } else {
      SetSelectedSeat(std::nullopt);
    }
  } else if (isSelected) {
    if (!isMultiSelect_) SelectAlone(IndexOf(key));
    // In multi-select the key may already be listed, and a second entry would survive one
    // DropSelected.
    if (!IsSelected(key)) selected_.push_back(*key);
  } else {
    DropSelected(*key);
  }
  row->TriggerSelectedPropertyChangedEvent();
  Notify("SelectedItemsCount");
}

void OrderTreeView::DeselectAll() {
  if (selected_.empty()) return;
  // Emptied before the refresh, because the rows read this list to work out their look.
  const std::vector<std::string> was = std::exchange(selected_, {});
  // Only the rows that were selected change their look.
  for (const auto& key : was) RefreshLook(key);
  Notify("SelectedItemsCount");
}

void OrderTreeView::SetSelectionMode(bool isMultiSelect) {
  const bool wasMulti = std::exchange(isMultiSelect_, isMultiSelect);
  if (!wasMulti || isMultiSelect || selected_.empty()) return;
  // Copied because DeselectAll empties the list. From A, B, C only A is toggled back on, now under
  // single-select rules, which also select its seat.
  const std::string first = selected_.front();
  DeselectAll();
  ToggleSelection(first);
}

void OrderTreeView::SelectMostRecentAdded() {
  const OrderTreeViewItem* latest = nullptr;
  for (const auto& row : rows_) {
    if (row->ObjectType != OrderTreeRowType::OrderDetails && row->ObjectType != OrderTreeRowType::ComboOrderDetail)
      continue;
    if (!latest || row->AddedTime > latest->AddedTime) latest = row.get();
  }
  if (!latest || !latest->ObjectID) return;
  const OptString key = latest->ObjectID;
  // Needed in multi-select, where SetSelected would add to the existing selection.
  DeselectAll();
  SetSelected(key, true);
}

// Const because rows hold only a const pointer to their tree.
void OrderTreeView::OnItemPropertyChanged(const OrderTreeViewItem& row, std::string_view name) const {
  ItemPropertyChanged.Raise(row, name);
}

}  // namespace velk
