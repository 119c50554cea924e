/*
 * Turns order records into display rows with their texts, indent, template and send state. Each
 * public constructor delegates to the private one for the parent key, depth and tree, then fills
 * in what its record offers. Child rows read their parent's key, depth and send flags, so the
 * parent must be complete first. Texts are fixed at construction, while selection and colours are
 * worked out on each request. Notifications go through the base class and then to the tree, which
 * passes them on to its own subscribers.
 */
#include "views/order/OrderTreeViewItem.h"

#include <algorithm>
#include <cctype>

#include "model/Globals.h"
#include "model/Modifiers.h"
#include "model/OrderStrings.h"
#include "model/RecordContext.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "views/order/OrderTreeView.h"

namespace velk {

namespace {

// Line rows replace this margin with BORDER1; the other kinds keep it.
const Thickness BORDER0{0, 0, 0, 0};
const Thickness BORDER1{0, 1, 0, 0};

std::string Money(const Decimal& value) { return DecimalUtil::ToMoney(value, true); }

// " (<price>)" for a positive amount, then " x<quantity>" above one.
std::string PriceAndQuantity(const Decimal& price, int32_t quantity) {
  // A price of zero or less and a quantity of one or less add nothing, so the result can be empty.
  std::string text;
  if (price > Decimal()) text += " (" + Money(price) + ")";
  if (quantity > 1) text += " x" + std::to_string(quantity);
  return text;
}

std::string NoteWithPrice(const OptString& note, const Decimal& notePrice) {
  // A priced note without text still shows its price, with the leading space.
  std::string text = note.value_or("");
  if (notePrice > Decimal()) text += " (+" + Money(notePrice) + ")";
  return text;
}

std::string Upper(std::string text) {
  // The parameter is unsigned char because toupper is undefined for negative values other than
  // EOF. It works byte by byte, so multi-byte characters are not converted as a whole.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

bool ShowItemSendTime() {
  const auto settings = Globals::TerminalSettings();
  return settings && settings->ShowItemSendTime;
}

// The line's send state as the row shows it: held, delayed until a time, or sent at a time.
std::string SentTextOf(const OrderDetails& line) {
  if (!ShowItemSendTime()) return {};
  // Checked before the send time, so a held line shows its text even when it has none.
  if (line.SendStatus == OrderStrings::PRINT_STATUS_HOLD) {
    return Globals::GetTranslatedString(std::string("HoldText/Text"));
  }
  if (!line.SendTime) return {};
  const std::string at = line.SendTime->ToString("hh:mm tt");
  if (line.SendStatus == OrderStrings::PRINT_STATUS_NEW) {
    // The cast drops the fraction, so 9.8 minutes shows as 9. A time already past is raised to 0
    // below.
    const auto left = int64_t((*line.SendTime - RecordContext::Get().Now()).TotalMinutes());
    return at + " (in " + std::to_string(std::max<int64_t>(left, 0)) + " mins)";
  }
  // SentColor looks for the word "Sent" in this text, so rewording it changes the colour too.
  return "Sent " + at;
}

}  // namespace

// The indent follows the depth at 12 per level: 0 for a line, 12 for its modifier, 24 for a
// modifier of a combo part, and -12 for a seat header. The tree pointer is not owned, so the tree
// must outlive any row still in use.
OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, OptString parentID, int depth)
    : ParentObjectID(std::move(parentID)), Depth(depth), Indent{double(IndentStep * depth), 0, 0, 0}, Margin(BORDER0),
      tree_(tree) {}

// A snapshot taken while the row is built; later changes to the parent do not reach it.
void OrderTreeViewItem::CopySendState(const OrderTreeViewItem& parent) {
  IsSent = parent.IsSent;
  IsNew = parent.IsNew;
}

OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderSeat& seat)
    : OrderTreeViewItem(tree, std::nullopt, DepthSeat) {
  // UpdateItem and UpdateOrder form the same text from the seat number to find this row, so the
  // two must stay alike.
  ObjectID = std::to_string(seat.Seat);
  ObjectType = OrderTreeRowType::OrderSeat;
  TemplateProperty = TemplateSeat;
  if (seat.Seat == 0) {
    LeftText = SharedSeatGlyph;
    MiddleText = "Shared";
  } else {
    LeftText = SeatGlyph;
    MiddleText = "Seat " + std::to_string(seat.Seat);
    // Seat 2 with the name "Window" reads "Seat 2 - Window"; an empty name adds nothing.
    if (seat.Name && !seat.Name->empty()) MiddleText += " - " + *seat.Name;
  }
}

OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderDetails& line, const OptString& treeOrderType)
    : OrderTreeViewItem(tree, std::nullopt, DepthLine) {
  ObjectID = line.ID;
  ItemID = line.MenuItemID;
  ObjectType = OrderTreeRowType::OrderDetails;
  Qty = line.Quantity;
  UpdateTime = line.UpdateTime;
  AddedTime = line.AddedTime;
  Margin = BORDER1;
  IsSent = line.SendStatus == OrderStrings::PRINT_STATUS_SENT;
  // Lines that are not to be printed count as new too.
  IsNew = line.SendStatus == OrderStrings::PRINT_STATUS_NEW || line.SendStatus == OrderStrings::PRINT_STATUS_NO_PRINT;
  SentText = SentTextOf(line);
  // Quantity 2 with a split count of 3 shows as "2*".
  LeftText = std::to_string(line.Quantity) + (line.SplitCount > 1 ? "*" : "");
  // The tag appears only when the line's type differs from the order's. If the order has no type,
  // each line with a non-empty type is tagged.
  if (line.OrderType && !line.OrderType->empty() && line.OrderType != treeOrderType) {
    MiddleText = "[" + Upper(*line.OrderType) + "] ";
  }
  MiddleText += line.DetailName();
  EnglishName = line.GetEnglishDetailName();
  RightText = Money(line.SubtotalAmount);
  NoteText = NoteWithPrice(line.Note, line.NotePrice);
}

OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent,
                                     const ComboOrderDetail& part)
    : OrderTreeViewItem(tree, parent.ObjectID, parent.Depth + 1) {
  CopySendState(parent);
  ObjectID = part.ID;
  ItemID = part.MenuItemID;
  ObjectType = OrderTreeRowType::ComboOrderDetail;
  Qty = part.Quantity;
  // SelectMostRecentAdded compares combo parts with lines by this time.
  AddedTime = part.AddedTime;
  NoteText = NoteWithPrice(part.Note, part.NotePrice);
  MiddleText = part.DetailName();
  // Shows the price of one unit: a subtotal of 6 for quantity 2 adds 3, followed by "x2". The
  // quantity test also prevents a division by zero.
  if (part.SubtotalAmount > Decimal() && part.Quantity > 0) {
    MiddleText += " +" + Money(part.SubtotalAmount / Decimal(part.Quantity));
  }
  if (part.Quantity > 1) MiddleText += " x" + std::to_string(part.Quantity);
  EnglishName = part.GetEnglishDetailName();
}

OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent,
                                     const ModifierDetail& modifier)
    : OrderTreeViewItem(tree, parent.ObjectID, parent.Depth + 1) {
  CopySendState(parent);
  ObjectID = modifier.ID;
  ItemID = modifier.ModifierItemID;
  ObjectType = OrderTreeRowType::ModifierDetail;
  Qty = modifier.Quantity;
  // If the branch has no such modifier item, the name stays empty but price and quantity still
  // show.
  if (const auto item = RecordContext::Get().Branch().GetModifierItem(modifier.ModifierItemID)) {
    MiddleText = item->GetName(false).value_or("");
  }
  MiddleText += PriceAndQuantity(modifier.SubtotalAmount, modifier.Quantity);
}

// The deepest kind of row: a request on a modifier of a combo part sits at depth 3.
OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent,
                                     const SpecialRequestDetail& request)
    : OrderTreeViewItem(tree, parent.ObjectID, parent.Depth + 1) {
  CopySendState(parent);
  ObjectID = request.ID;
  ObjectType = OrderTreeRowType::SpecialRequestDetail;
  Qty = request.Quantity;
  MiddleText = request.Name() + PriceAndQuantity(request.Price, request.Quantity);
}

OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent,
                                     const NameAmount& promotion)
    : OrderTreeViewItem(tree, parent.ObjectID, 1) {
  CopySendState(parent);
  // The key is new on each build, so a selected promotion row loses its selection when its line is
  // rebuilt.
  ObjectID = RecordContext::Get().NewGuid();
  ObjectType = OrderTreeRowType::NameAmount;
  TemplateProperty = TemplateAmount;
  MiddleText = promotion.Name.value_or("");
  RightText = "-" + Money(promotion.Amount);
}

OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& parent,
                                     const OrderDetailsDiscount& discount)
    : OrderTreeViewItem(tree, parent.ObjectID, 1) {
  CopySendState(parent);
  // Taken from the record, so a selection can be restored after a rebuild if the ID is unchanged.
  ObjectID = discount.ID;
  ObjectType = OrderTreeRowType::OrderDetailsDiscount;
  TemplateProperty = TemplateAmount;
  MiddleText = discount.Name.value_or("");
  RightText = "-" + Money(discount.Amount());
}

// ObjectID stays empty and ObjectType stays None. The depth of 100 makes RemoveItem take this row
// along with its line.
OrderTreeViewItem::OrderTreeViewItem(const OrderTreeView* tree, const OrderTreeViewItem& line)
    : OrderTreeViewItem(tree, line.ObjectID, DepthBreakLine) {
  CopySendState(line);
  TemplateProperty = TemplateBreakLine;
}

bool OrderTreeViewItem::IsSelected() const {
  if (!tree_) return false;
  // Seats and other rows are selected separately in the tree, so the row kind decides which one is
  // asked.
  return IsSeatHeader() ? tree_->IsSeatSelected(ObjectID) : tree_->IsSelected(ObjectID);
}

// Selection wins over the sent state. The views point to string literals, so they stay valid after
// the row is gone.
std::string_view OrderTreeViewItem::BackgroundColor() const {
  const bool selected = IsSelected();
  if (IsSeatHeader()) return selected ? "SecondaryBrush" : "ThemeOnBrush5";
  if (selected) return "PrimaryBrush";
  return IsSent ? "ThemeBrush1" : "BackgroundAccentBrush";
}

std::string_view OrderTreeViewItem::ForegroundColor() const {
  // An invalid row keeps the alert colour even while selected; seat headers ignore the flag.
  if (!IsSeatHeader() && IsInvalid) return "AlertBrush";
  return IsSelected() ? "WhiteBrush" : "PrimaryTextBrush";
}

std::string_view OrderTreeViewItem::SentColor() const {
  return SentText.find("Sent") != std::string::npos ? "ComplementaryTextBrush" : "AlertBrush";
}

void OrderTreeViewItem::MarkInvalid() {
  // Set before notifying, so listeners read the new colour. Nothing here resets it; a row built
  // anew starts out valid.
  IsInvalid = true;
  OnPropertyChanged("IsInvalid");
  OnPropertyChanged("ForegroundColor");
}

// Call this after the tree's selection has changed, since listeners read the values back through
// IsSelected.
void OrderTreeViewItem::TriggerSelectedPropertyChangedEvent() {
  OnPropertyChanged("IsSelected");
  OnPropertyChanged("BackgroundColor");
  OnPropertyChanged("ForegroundColor");
}

void OrderTreeViewItem::OnPropertyChanged(std::string_view propertyName) {
  // Subscribers of the row itself are served before those of the tree.
  _VelkModelBase::OnPropertyChanged(propertyName);
  if (tree_) tree_->OnItemPropertyChanged(*this, propertyName);
}

}  // namespace velk
