#pragma once
// The order tree: the one list of display rows of the current order (an optional header per
// seat, a row per line and, under each line, its combo parts, modifiers, special requests,
// promotions, discounts and break line), keyed by the rows' ObjectID, with the user's selection
// on it (the selected seat and the selected rows). The order manager rebuilds it when another
// order becomes current and patches it row by row when a fresh copy of the same order arrives.
// Plain C++; every notification is raised synchronously on the calling thread (UI thread only).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Order.h"
#include "model/core/Event.h"
#include "shell/core/OrderTreeHooks.h"
#include "views/order/OrderTreeViewItem.h"

namespace velk {

// A change of the row list. Replace is never raised: a changed row is removed and added again.
struct OrderTreeChange {
  enum class Kind { Add, Remove, Reset };
  Kind Action = Kind::Reset;
  std::shared_ptr<OrderTreeViewItem> Item;  // the row added or removed; none for Reset
  int Index = -1;                           // its position (before removal); -1 for Reset
};

class OrderTreeView final : public IOrderTree {
 public:
  using ItemPtr = std::shared_ptr<OrderTreeViewItem>;

  // The shared tree of the whole run, created empty on first use. The application installs it
  // in OrderTreeHooks at start so that the order manager keeps it in step.
  static OrderTreeView* GetInstance();
  static std::shared_ptr<OrderTreeView> Shared();
  // Empties the shared tree and its selection (tests).
  static void ResetForTests();

  // The application uses the shared tree; tests may build their own.
  OrderTreeView() = default;
  OrderTreeView(const OrderTreeView&) = delete;
  OrderTreeView& operator=(const OrderTreeView&) = delete;

  // Add (row, index), Remove (row, former index), Reset (after ReloadOrder emptied the list).
  Event<const OrderTreeChange&> CollectionChanged;
  // "SelectedSeat", "SelectedItemsCount".
  Event<std::string_view> PropertyChanged;
  // A row's own notification ("IsSelected", "BackgroundColor", "ForegroundColor", "IsInvalid").
  Event<const OrderTreeViewItem&, std::string_view> ItemPropertyChanged;

  // ---- Rows.
  const std::vector<ItemPtr>& Items() const { return rows_; }
  int Count() const { return int(rows_.size()); }
  // The row of that key, or null.
  OrderTreeViewItem* Find(const OptString& key) const;
  // The position of the row of that key, or -1.
  int IndexOf(const OptString& key) const;

  const OptString& OrderID() const { return orderID_; }
  const OptString& OrderType() const { return orderType_; }

  // ReloadOrder when the order's id differs from OrderID, else UpdateOrder.
  void LoadOrder(const std::shared_ptr<Order>& order);
  // Full rebuild: the order's type and id, no selected seat, no selected rows, one Reset, then
  // every seat (a header when the order has more than one) with its lines.
  void ReloadOrder(const std::shared_ptr<Order>& order) override;
  // Incremental rebuild: walks the rows in the order a full rebuild would give them, keeps
  // what did not change (a line whose UpdateTime did not advance keeps its rows), rebuilds
  // from the first difference, and puts the selection back on the rows that survived.
  void UpdateOrder(const std::shared_ptr<Order>& order) override;
  std::optional<std::string> ShownOrderID() const override { return orderID_; }
  void MarkInvalid(const std::optional<std::string>& detailID) override;

  // ---- Row maintenance used by the rebuilds.
  void AddItem(const OrderSeat& seat);
  // Removes any row of the same key (with its rows) first.
  void AddItem(const OrderDetails& line);
  void InsertItem(int index, const OrderSeat& seat);
  // Returns the index after the last row inserted.
  int InsertItem(int index, const OrderDetails& line);
  void UpdateItem(const OrderSeat& seat);
  void UpdateItem(const OrderDetails& line);
  // Removes the row of that key and every following row nested deeper; the keys leave the
  // selection. An unknown key does nothing.
  void RemoveItem(const OptString& id);
  // Removes the rows from `index` to the end, last first (their keys stay selected).
  void ClearAllAfterIndex(int index);

  // ---- Selection. The selected keys keep the order in which they were selected.
  const OptString& SelectedSeat() const { return selectedSeat_; }
  void SetSelectedSeat(OptString key);
  const std::vector<std::string>& SelectedItems() const { return selected_; }
  int SelectedItemsCount() const { return int(selected_.size()); }
  bool IsMultiSelect() const { return isMultiSelect_; }

  void ToggleSelection(const OptString& key);
  void SetSelected(const OptString& key, bool isSelected);
  void DeselectAll();
  // Switching multi-select off keeps only the first selected key.
  void SetSelectionMode(bool isMultiSelect);
  // Selects, alone, the line or combo part added last (the first met on a tie).
  void SelectMostRecentAdded();
  bool IsSelected(const OptString& key) const;
  bool IsSeatSelected(const OptString& key) const;

 private:
  friend class OrderTreeViewItem;
  void OnItemPropertyChanged(const OrderTreeViewItem& row, std::string_view name) const;
  void Notify(std::string_view name) { PropertyChanged.Raise(name); }

  // Builds the rows of a line (the line, then what hangs under it) in display order.
  std::vector<ItemPtr> BuildLineRows(const OrderDetails& line) const;
  void InsertRow(int index, ItemPtr row);
  void RemoveRowAt(int index);
  // The line whose row is at `hint` (or anywhere when it is not there) is rebuilt when its
  // UpdateTime advanced.
  void UpdateLineAt(int hint, const OrderDetails& line);
  // The single-select part of selecting a row: clear, and select the row's seat.
  void SelectAlone(int rowIndex);
  void RefreshLook(const OptString& key);
  bool DropSelected(const std::string& key);

  std::vector<ItemPtr> rows_;
  std::unordered_map<std::string, OrderTreeViewItem*> keys_;
  OptString orderID_;
  OptString orderType_;
  OptString selectedSeat_;
  std::vector<std::string> selected_;
  bool isMultiSelect_ = false;
};

}  // namespace velk
