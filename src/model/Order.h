#pragma once
// The order as the order server keeps and returns it: header, money, seats with their lines,
// payments, taxes, surcharges, discounts and promotions. The terminal never computes totals: each
// change is answered with the whole recomputed order, read into a new Order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/OrderDetails.h"
#include "model/Payments.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// A seat of an order with its lines.
struct OrderSeat {
  int32_t Seat = 0;
  OptString Name;
  DateTime UpdateTime;
  ObservableList<std::shared_ptr<OrderDetails>> DetailsList;

  // Drops deleted lines and lines below quantity 1, then orders the rest by the time they were
  // added (stable), in place.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    m.Field("Seat", &OrderSeat::Seat);
    m.Field("Name", &OrderSeat::Name);
    m.Field("UpdateTime", &OrderSeat::UpdateTime);
    m.Field("DetailsList", &OrderSeat::DetailsList);
  }
};

// Header and money of an order.
class OrderBase : public _VelkModelBase {
 public:
  OptString OrderType;
  OptString OrderStatus;
  OptString OrderGroupParent;
  int32_t OrderGroupSequenceNumber = 0;
  OptString ID;
  OptString CompanyID;
  OptString BranchID;
  OptString CustomerPhone;
  OptString CustomerAddress;
  OptString CustomerEmail;
  OptString Version;
  OptString Terminal;
  std::optional<DateTime> TimeDue;
  OptString PickupLocation;
  int32_t PrintedCount = 0;
  OptString TableName;
  OptString VoidedByName;
  OptString AuthorizedVoidName;
  Decimal BalanceAmount;
  // Fractions (0.18 = 18 %), set from the branch's tip settings whenever NumOfGuest is set.
  Decimal ServiceChargePercentage;
  Decimal OrderDiscountAmount;
  Decimal TipsPercentage;
  bool IsInclusiveTax = false;
  OptString OriginPayment;
  OptString OriginPlatform;
  OptString OriginStatus;
  OptString OriginOrderNumber;
  OptString Origin;
  OptString TaxID;
  bool TaxExempt = false;
  Decimal PaidAmount;
  OptString PromotionCode;
  OptString CombinedFromTables;
  OptString CombinedOrders;
  OptString CombinedTables;
  OptString ServerName;
  Decimal GratutityAmount;
  ObservableList<std::shared_ptr<NameAmount>> PromotionList;
  ObservableList<std::shared_ptr<NameAmount>> DiscountList;
  ObservableList<std::shared_ptr<OrderSurcharge>> SurchargeList;
  ObservableList<std::shared_ptr<OrderTaxItem>> TaxList;

  bool IsOnlineOrder() const;
  bool IsQROrder() const;
  // True only for a printed order whose reprint flag is set.
  bool IsReprint() const { return PrintedCount > 0 && isReprint_; }
  void SetIsReprint(bool v) { isReprint_ = v; }
  // TableName followed by CombinedFromTables with each blank made "+".
  std::string AllTableNames() const;
  const OptString& CustomerID() const { return customerID_; }
  // A missing, empty or blank id is stored as missing. Does not notify.
  void SetCustomerID(OptString v);

  const OptString& CustomerName() const { return customerName_; }
  void SetCustomerName(OptString v) { SetField(customerName_, std::move(v), "CustomerName"); }
  const OptString& Note() const { return note_; }
  void SetNote(OptString v) { SetField(note_, std::move(v), "Note"); }
  int32_t NumOfGuest() const { return numOfGuest_; }
  // Also recomputes ServiceChargePercentage (dine-in) and TipsPercentage from the branch's tip
  // settings for this guest count.
  void SetNumOfGuest(int32_t n);
  const Decimal& TotalAmount() const { return totalAmount_; }
  // Negative totals are stored as 0, others rounded to cents (halves away from zero).
  void SetTotalAmount(Decimal v);

#define VELK_NOTIFYING_AMOUNT(Name, field)                                     \
  const Decimal& Name() const { return field; }                               \
  void Set##Name(Decimal v) { SetField(field, std::move(v), #Name); }
  VELK_NOTIFYING_AMOUNT(SubtotalAmount, subtotalAmount_)
  VELK_NOTIFYING_AMOUNT(TotalDiscountAmount, totalDiscountAmount_)
  VELK_NOTIFYING_AMOUNT(TotalSurchargeAmount, totalSurchargeAmount_)
  VELK_NOTIFYING_AMOUNT(ServiceChargeAmount, serviceChargeAmount_)
  VELK_NOTIFYING_AMOUNT(DeliveryFee, deliveryFee_)
  VELK_NOTIFYING_AMOUNT(TipsAmount, tipsAmount_)
  VELK_NOTIFYING_AMOUNT(TotalTaxAmount, totalTaxAmount_)
  VELK_NOTIFYING_AMOUNT(ChangeAmount, changeAmount_)
  VELK_NOTIFYING_AMOUNT(DepositAmount, depositAmount_)
#undef VELK_NOTIFYING_AMOUNT

  // A dine-in order seated at a table.
  bool IsDineInOrder() const;

  template <class M>
  static void Describe(M& m);

 protected:
  OrderBase() = default;

 private:
  bool isReprint_ = false;
  OptString customerID_;
  OptString customerName_;
  OptString note_;
  int32_t numOfGuest_ = 0;
  Decimal totalAmount_;
  Decimal subtotalAmount_;
  Decimal totalDiscountAmount_;
  Decimal totalSurchargeAmount_;
  Decimal serviceChargeAmount_;
  Decimal deliveryFee_;
  Decimal tipsAmount_;
  Decimal totalTaxAmount_;
  Decimal changeAmount_;
  Decimal depositAmount_;
};

template <class M>
void OrderBase::Describe(M& m) {
  using O = OrderBase;
  m.Field("OrderType", &O::OrderType);
  m.Field("OrderStatus", &O::OrderStatus);
  m.Field("OrderGroupParent", &O::OrderGroupParent);
  m.Field("OrderGroupSequenceNumber", &O::OrderGroupSequenceNumber);
  m.Field("ID", &O::ID);
  m.Field("CompanyID", &O::CompanyID);
  m.Field("BranchID", &O::BranchID);
  m.Field("CustomerPhone", &O::CustomerPhone);
  m.Field("CustomerAddress", &O::CustomerAddress);
  m.Field("CustomerEmail", &O::CustomerEmail);
  m.Field("Version", &O::Version);
  m.Field("Terminal", &O::Terminal);
  m.Field("TimeDue", &O::TimeDue);
  m.Field("PickupLocation", &O::PickupLocation);
  m.Field("PrintedCount", &O::PrintedCount);
  m.Field("TableName", &O::TableName);
  m.Field("VoidedByName", &O::VoidedByName);
  m.Field("AuthorizedVoidName", &O::AuthorizedVoidName);
  m.Field("BalanceAmount", &O::BalanceAmount);
  m.Field("ServiceChargePercentage", &O::ServiceChargePercentage);
  m.Field("OrderDiscountAmount", &O::OrderDiscountAmount);
  m.Field("TipsPercentage", &O::TipsPercentage);
  m.Field("IsInclusiveTax", &O::IsInclusiveTax);
  m.Computed("IsOnlineOrder", &O::IsOnlineOrder);
  m.Computed("IsQROrder", &O::IsQROrder);
  m.Field("OriginPayment", &O::OriginPayment);
  m.Field("OriginPlatform", &O::OriginPlatform);
  m.Field("OriginStatus", &O::OriginStatus);
  m.Field("OriginOrderNumber", &O::OriginOrderNumber);
  m.Field("Origin", &O::Origin);
  m.Field("TaxID", &O::TaxID);
  m.Field("TaxExempt", &O::TaxExempt);
  m.Field("PaidAmount", &O::PaidAmount);
  m.Field("PromotionCode", &O::PromotionCode);
  m.Property("IsReprint", &O::IsReprint, &O::SetIsReprint);
  m.Field("CombinedFromTables", &O::CombinedFromTables);
  m.Field("CombinedOrders", &O::CombinedOrders);
  m.Field("CombinedTables", &O::CombinedTables);
  m.Computed("AllTableNames", &O::AllTableNames);
  m.Property("CustomerID", &O::CustomerID, &O::SetCustomerID);
  m.Property("CustomerName", &O::CustomerName, &O::SetCustomerName);
  m.Property("Note", &O::Note, &O::SetNote);
  m.Field("ServerName", &O::ServerName);
  m.Property("NumOfGuest", &O::NumOfGuest, &O::SetNumOfGuest);
  m.Property("TotalAmount", &O::TotalAmount, &O::SetTotalAmount);
  m.Property("SubtotalAmount", &O::SubtotalAmount, &O::SetSubtotalAmount);
  m.Property("TotalDiscountAmount", &O::TotalDiscountAmount, &O::SetTotalDiscountAmount);
  m.Property("TotalSurchargeAmount", &O::TotalSurchargeAmount, &O::SetTotalSurchargeAmount);
  m.Property("ServiceChargeAmount", &O::ServiceChargeAmount, &O::SetServiceChargeAmount);
  m.Field("GratutityAmount", &O::GratutityAmount);
  m.Property("DeliveryFee", &O::DeliveryFee, &O::SetDeliveryFee);
  m.Property("TipsAmount", &O::TipsAmount, &O::SetTipsAmount);
  m.Property("TotalTaxAmount", &O::TotalTaxAmount, &O::SetTotalTaxAmount);
  m.Property("ChangeAmount", &O::ChangeAmount, &O::SetChangeAmount);
  m.Property("DepositAmount", &O::DepositAmount, &O::SetDepositAmount);
  m.Field("PromotionList", &O::PromotionList);
  m.Field("DiscountList", &O::DiscountList);
  m.Field("SurchargeList", &O::SurchargeList);
  m.Field("TaxList", &O::TaxList);
}

class Order : public OrderBase {
 public:
  Order() = default;

  int32_t SequenceNumber = 0;
  std::optional<int32_t> CompletedBy;
  OptString VoidReason;
  DateTime Created;
  OptString OrderGroupID;
  OptString OrderNumber;
  ObservableList<std::shared_ptr<OrderSeat>> SeatList;
  std::vector<std::shared_ptr<PaymentDetail>> PaymentList;
  DateTime LastModified;

  OptString AdjustedOrderNumber() const { return GetAdjustedOrderNumber(); }
  // Sum of Quantity over all lines.
  int32_t ItemCount() const;
  // All lines, seat by seat in seat order; computed afresh on each call.
  std::vector<std::shared_ptr<OrderDetails>> DetailsList() const;

  // Stores the server name and always notifies "ServerName".
  void SetServer(OptString name);
  // OrderNumber, or "<group parent> - <position>" for an order of a split group.
  OptString GetAdjustedOrderNumber() const;
  std::vector<std::shared_ptr<OrderDetails>> GetAllDetails() const { return DetailsList(); }
  int32_t GetDetailCount() const;
  std::shared_ptr<OrderDetails> GetDetail(const OptString& detailID) const;
  std::shared_ptr<ComboOrderDetail> GetComboDetail(const OptString& detailID, const OptString& comboDetailID) const;
  ErrorReason DoValidation() const;
  // Moves the order's party to the table on the order server; on success TableName follows.
  bool UpdateTable(const OptString& newTable);
  // Tips of the order not yet covered by the payments' tips (may be negative).
  Decimal GetTipsRemaining() const;
  bool AreAllItemsSent() const;
  bool DoesPaymentOfTypeExist(const OptString& type) const;
  // "MultiPayment", the one payment's type name, or "Free" (translated).
  OptString GetPaymentString() const;
  Decimal GetFoodStampPaymentTotal() const;
  std::shared_ptr<PaymentDetail> GetGiftCardPayment(const OptString& cardNumber) const;

  // Orders the seats by seat number (stable), in place.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    OrderBase::Describe(m);
    m.Field("SequenceNumber", &Order::SequenceNumber);
    m.Field("CompletedBy", &Order::CompletedBy);
    m.Field("VoidReason", &Order::VoidReason);
    m.Field("Created", &Order::Created);
    m.Field("OrderGroupID", &Order::OrderGroupID);
    m.Field("OrderNumber", &Order::OrderNumber);
    m.Field("SeatList", &Order::SeatList);
    m.Field("PaymentList", &Order::PaymentList);
    m.Field("LastModified", &Order::LastModified);
    m.Computed("AdjustedOrderNumber", &Order::AdjustedOrderNumber);
    m.Computed("ItemCount", &Order::ItemCount);
    m.Computed("DetailsList", &Order::DetailsList);
  }
};

}  // namespace velk
