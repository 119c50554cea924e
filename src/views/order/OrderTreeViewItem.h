#pragma once
// One display row of the order tree: a seat header, an order line, or one of the rows that
// hang under a line (combo part, modifier, special request, promotion, discount, break line).
// Every text comes from the order's records as the server sent them; the row computes no money.
// Colours are the theme's brush names (ThemeManager), resolved by the list model.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/Order.h"
#include "model/OrderDetails.h"
#include "model/OrderEntryEntities.h"
#include "model/core/DateTime.h"
#include "model/core/VelkModelBase.h"

namespace velk {

class OrderTreeView;

// The record type a row shows.
enum class OrderTreeRowType {
  None,  // break line
  OrderSeat,
  OrderDetails,
  ComboOrderDetail,
  ModifierDetail,
  SpecialRequestDetail,
  NameAmount,  // promotion
  OrderDetailsDiscount,
};

class OrderTreeViewItem : public _VelkModelBase {
 public:
  static constexpr int DepthSeat = -1;
  static constexpr int DepthLine = 0;
  static constexpr int DepthBreakLine = 100;
  static constexpr int IndentStep = 12;
  // TemplateProperty: the row look the page picks its template by.
  static constexpr int TemplateItem = 0;
  static constexpr int TemplateSeat = 1;
  static constexpr int TemplateBreakLine = 2;
  static constexpr int TemplateAmount = 3;
  // Weight: the font weight (semibold for lines and seat headers).
  static constexpr int WeightNormal = 400;
  static constexpr int WeightSemiBold = 600;
  static constexpr const char* SharedSeatGlyph = "\uF37A";
  static constexpr const char* SeatGlyph = "\uF323";

  // The row kinds. `tree` is the tree whose selection the row shows (may be null for a row
  // that belongs to none). Child rows copy IsSent and IsNew of `parent`.
  OrderTreeViewItem(const OrderTreeView* tree, const OrderSeat& seat);
  OrderTreeViewItem(const OrderTreeView* tree, const OrderDetails& line, const OptString& treeOrderType);
  OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent, const ComboOrderDetail& part);
  OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent, const ModifierDetail& modifier);
  OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent, const SpecialRequestDetail& request);
  OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent, const NameAmount& promotion);
  OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent, const OrderDetailsDiscount& discount);
  // The break line under a line row.
  OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& line);

  OptString ParentObjectID;
  OptString ObjectID;
  int32_t ItemID = 0;
  OrderTreeRowType ObjectType = OrderTreeRowType::None;
  DateTime AddedTime;
  DateTime UpdateTime;
  int Depth = 0;
  int32_t Qty = 0;
  Thickness Indent;
  Thickness Margin;
  std::string LeftText;
  std::string MiddleText;
  std::string RightText;
  std::string NoteText;
  std::string SentText;
  bool IsSent = false;
  bool IsNew = false;
  bool IsInvalid = false;
  int TemplateProperty = TemplateItem;
  std::string EnglishName;

  bool IsSeatHeader() const { return ObjectType == OrderTreeRowType::OrderSeat; }
  // A line or a seat header: the rows that start a block.
  bool IsBlockStart() const {
    return ObjectType == OrderTreeRowType::OrderSeat || ObjectType == OrderTreeRowType::OrderDetails;
  }

  // Computed from the tree's selection.
  bool IsSelected() const;
  int Weight() const { return Depth < 1 ? WeightSemiBold : WeightNormal; }
  // Brush names of the theme.
  std::string_view BackgroundColor() const;
  std::string_view ForegroundColor() const;
  std::string_view SentColor() const;

  // Marks the row rejected by the order check; notifies "IsInvalid" and "ForegroundColor".
  void MarkInvalid();
  // Notifies "IsSelected", "BackgroundColor" and "ForegroundColor".
  void TriggerSelectedPropertyChangedEvent();

 protected:
  void OnPropertyChanged(std::string_view propertyName) override;

 private:
  OrderTreeViewItem(const OrderTreeView* tree, OptString parentID, int depth);
  void CopySendState(const OrderTreeViewItem& parent);
  const OrderTreeView* tree_;
};

}  // namespace velk
