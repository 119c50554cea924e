#pragma once
// The lines of an order as the order server returns them: a line (OrderDetails) or a combo
// component (ComboOrderDetail), each with its chosen modifiers, special requests, discounts and
// promotions.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Menu.h"
#include "model/Modifiers.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One promotion or discount with the amount it takes off (on an order or a line).
struct NameAmount {
  OptString Name;
  Decimal Amount;

  template <class M>
  static void Describe(M& m) {
    m.Field("Name", &NameAmount::Name);
    m.Field("Amount", &NameAmount::Amount);
  }
};

// A special request chosen for a line, a component or a modifier.
struct SpecialRequestDetail {
  SpecialRequestDetail();

  OptString ID;
  int32_t RequestID = 0;
  OptString Prefix;  // the prefix's type word ("no", "extra" ...)
  int32_t Quantity = 0;
  Decimal TotalAmount;
  Decimal Price;

  // "<prefix name> <request name>", each part empty when not cached.
  std::string Name() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &SpecialRequestDetail::ID);
    m.Field("RequestID", &SpecialRequestDetail::RequestID);
    m.Field("Prefix", &SpecialRequestDetail::Prefix);
    m.Field("Quantity", &SpecialRequestDetail::Quantity);
    m.Field("TotalAmount", &SpecialRequestDetail::TotalAmount);
    m.Field("Price", &SpecialRequestDetail::Price);
    m.Computed("Name", &SpecialRequestDetail::Name);
  }
};

// A modifier chosen for a line or a component.
struct ModifierDetail {
  ModifierDetail();

  OptString ID;
  OptString InvoiceDetailsID;
  OptString OrderDetailsID;
  int32_t ModifierGroupID = 0;
  int32_t ModifierItemID = 0;
  int32_t Quantity = 0;
  Decimal TotalAmount;
  Decimal SubtotalAmount;
  int32_t OrderIndex = 0;
  ObservableList<std::shared_ptr<SpecialRequestDetail>> SpecialRequestList;

  // The cached modifier item, or null.
  std::shared_ptr<velk::ModifierItem> ModifierItem() const;
  // The item's name in the current language; none when it is not cached.
  OptString Name() const;
  // The name, " x<quantity>" above one, " (<money>)" for a positive subtotal.
  std::string FullName() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &ModifierDetail::ID);
    m.Field("InvoiceDetailsID", &ModifierDetail::InvoiceDetailsID);
    m.Field("OrderDetailsID", &ModifierDetail::OrderDetailsID);
    m.Field("ModifierGroupID", &ModifierDetail::ModifierGroupID);
    m.Field("ModifierItemID", &ModifierDetail::ModifierItemID);
    m.Field("Quantity", &ModifierDetail::Quantity);
    m.Field("TotalAmount", &ModifierDetail::TotalAmount);
    m.Field("SubtotalAmount", &ModifierDetail::SubtotalAmount);
    m.Field("OrderIndex", &ModifierDetail::OrderIndex);
    m.Field("SpecialRequestList", &ModifierDetail::SpecialRequestList);
    m.Computed("ModifierItem", &ModifierDetail::ModifierItem);
    m.Computed("Name", &ModifierDetail::Name);
    m.Computed("FullName", &ModifierDetail::FullName);
  }
};

// A discount on a line. A discount given by a loyalty reward keeps its amount: once the
// reward is set, later assignments of Amount are ignored. The amount read from a reply is
// always taken, whatever the order of its keys.
class OrderDetailsDiscount : public _VelkModelBase {
 public:
  OptString ID;
  OptString RewardSettingDiscountID;
  OptString Name;

  const Decimal& Amount() const { return amount_; }
  // Rounded to cents (halves away from zero); ignored while RewardSettingDiscountID is set.
  void SetAmount(Decimal v);

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &OrderDetailsDiscount::ID);
    m.Field("RewardSettingDiscountID", &OrderDetailsDiscount::RewardSettingDiscountID);
    m.Field("Name", &OrderDetailsDiscount::Name);
    m.Property("Amount", &OrderDetailsDiscount::Amount, &OrderDetailsDiscount::ReadAmount);
  }

 private:
  // The reader's setter: rounds, never guarded.
  void ReadAmount(Decimal v);
  Decimal amount_;
};

class ComboOrderDetail;

// What a line and a combo component share. No setter notifies.
class Details : public _VelkModelBase {
 public:
  OptString ID;
  Decimal Weight;
  std::optional<int32_t> VariantID;
  ObservableList<std::shared_ptr<NameAmount>> PromotionList;
  ObservableList<std::shared_ptr<OrderDetailsDiscount>> DiscountList;
  ObservableList<std::shared_ptr<ModifierDetail>> ModifierList;
  ObservableList<std::shared_ptr<SpecialRequestDetail>> SpecialRequestList;
  std::vector<std::shared_ptr<ComboOrderDetail>> ComboDetailsList;
  bool IsNotOriginalOrderType = false;
  OptString OrderType;
  int32_t MenuID = 0;
  int32_t MenuItemID = 0;
  Decimal SubtotalAmount;
  Decimal TaxAmount;
  Decimal TotalAmount;
  Decimal DesignFee;
  bool IsUsingDesignFee = false;
  int32_t Quantity = 0;
  OptString Note;
  Decimal NotePrice;
  Decimal Price;
  OptString SendStatus;
  std::optional<DateTime> SendTime;
  bool BreakLine = false;
  DateTime AddedTime;

  // The cached menu item, or a new empty item when it is not cached (never null).
  std::shared_ptr<velk::MenuItem> MenuItem() const;
  // "(<weight><unit>)".
  std::string WeightString() const;
  Decimal TotalWithoutTax() const { return TotalAmount - TaxAmount; }
  // Item name, " (<variant>)" with a variant, the weight text with a weight.
  std::string DetailName() const;
  std::string GetEnglishDetailName() const;

  // Lines not yet sent ("new" or "no print") may still be deleted.
  bool CanDelete() const;
  // The first violated modifier limit of the line's menu item, or none.
  std::optional<std::string> ValidateModifiers() const;
  // The line holds the most modifiers the group allows (groups allowing two or more).
  bool IsMaxModifierRequirementsMet(int32_t modifierGroupID) const;

  template <class M>
  static void Describe(M& m);

 protected:
  // Sum of Quantity over the modifiers of one group.
  int64_t ModifierCount(int32_t modifierGroupID) const;
  std::string Name(bool forceEnglish) const;
};

// A component of a combo line.
class ComboOrderDetail : public Details {
 public:
  OptString OrderDetailsID;
  OptString ComboSectionID;

  template <class M>
  static void Describe(M& m) {
    Details::Describe(m);
    m.Field("OrderDetailsID", &ComboOrderDetail::OrderDetailsID);
    m.Field("ComboSectionID", &ComboOrderDetail::ComboSectionID);
  }
};

template <class M>
void Details::Describe(M& m) {
  m.Field("ID", &Details::ID);
  m.Field("Weight", &Details::Weight);
  m.Field("VariantID", &Details::VariantID);
  m.Field("PromotionList", &Details::PromotionList);
  m.Field("DiscountList", &Details::DiscountList);
  m.Field("ModifierList", &Details::ModifierList);
  m.Field("SpecialRequestList", &Details::SpecialRequestList);
  m.Field("ComboDetailsList", &Details::ComboDetailsList);
  m.Field("IsNotOriginalOrderType", &Details::IsNotOriginalOrderType);
  m.Field("OrderType", &Details::OrderType);
  m.Field("MenuID", &Details::MenuID);
  m.Field("MenuItemID", &Details::MenuItemID);
  m.Field("SubtotalAmount", &Details::SubtotalAmount);
  m.Field("TaxAmount", &Details::TaxAmount);
  m.Field("TotalAmount", &Details::TotalAmount);
  m.Field("DesignFee", &Details::DesignFee);
  m.Field("IsUsingDesignFee", &Details::IsUsingDesignFee);
  m.Field("Quantity", &Details::Quantity);
  m.Field("Note", &Details::Note);
  m.Field("NotePrice", &Details::NotePrice);
  m.Field("Price", &Details::Price);
  m.Field("SendStatus", &Details::SendStatus);
  m.Field("SendTime", &Details::SendTime);
  m.Field("BreakLine", &Details::BreakLine);
  m.Field("AddedTime", &Details::AddedTime);
  m.Computed("MenuItem", &Details::MenuItem);
  m.Computed("WeightString", &Details::WeightString);
  m.Computed("TotalWithoutTax", &Details::TotalWithoutTax);
  m.Computed("DetailName", &Details::DetailName);
}

// A line of an order.
class OrderDetails : public Details {
 public:
  int32_t Seat = 0;
  OptString AddedBy;
  std::optional<int32_t> CanceledBy;
  std::optional<int32_t> ModifiedBy;
  bool IsCakeOrder = false;
  std::optional<DateTime> PrintedTime;
  int32_t SplitCount = 0;
  OptString DeletedReason;
  OptString DeletedBy;
  DateTime UpdateTime;

  bool IsNew() const { return CanDelete(); }
  bool IsSent() const;
  // The first violated combo-section or modifier limit of the line and of its components.
  std::optional<std::string> ValidateOrderDetail() const;

  template <class M>
  static void Describe(M& m) {
    Details::Describe(m);
    m.Field("Seat", &OrderDetails::Seat);
    m.Field("AddedBy", &OrderDetails::AddedBy);
    m.Field("CanceledBy", &OrderDetails::CanceledBy);
    m.Field("ModifiedBy", &OrderDetails::ModifiedBy);
    m.Field("IsCakeOrder", &OrderDetails::IsCakeOrder);
    m.Field("PrintedTime", &OrderDetails::PrintedTime);
    m.Field("SplitCount", &OrderDetails::SplitCount);
    m.Field("DeletedReason", &OrderDetails::DeletedReason);
    m.Field("DeletedBy", &OrderDetails::DeletedBy);
    m.Field("UpdateTime", &OrderDetails::UpdateTime);
  }
};

}  // namespace velk
