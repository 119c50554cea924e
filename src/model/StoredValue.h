#pragma once
// Stored value as the cloud back office keeps it: gift cards and their history, certificates
// in a sale, vouchers, loyalty (points, prepaid credit, rewards) and house accounts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/Certificate.h"
#include "model/Enums.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

class CardOrderDetails;
class OrderDetails;
struct PaymentDetail;

// ---------------------------------------------------------------------------
// Gift cards

struct GiftCard {
  OptString CardNumber;
  OptString CompanyID;
  Decimal Balance;
  std::optional<int32_t> StaffTypeID;
  int32_t IssuedBy = 0;  // the issuing staff member; 0 or less while not issued
  DateTime IssuedDate;
  DateTime LastRefill;
  bool IsActivated = false;

  // The loaded branch's company.
  GiftCard();
  // As above, an activated card with this number.
  explicit GiftCard(OptString cardNum);

  bool IsNewCard() const { return IssuedBy < 1; }

  template <class M>
  static void Describe(M& m) {
    m.Field("CardNumber", &GiftCard::CardNumber);
    m.Field("CompanyID", &GiftCard::CompanyID);
    m.Field("Balance", &GiftCard::Balance);
    m.Field("StaffTypeID", &GiftCard::StaffTypeID);
    m.Field("IssuedBy", &GiftCard::IssuedBy);
    m.Field("IssuedDate", &GiftCard::IssuedDate);
    m.Field("LastRefill", &GiftCard::LastRefill);
    m.Field("IsActivated", &GiftCard::IsActivated);
  }
};

// One gift-card transaction sent to the cloud.
struct GiftCardDto {
  OptString CompanyID;
  OptString BranchID;
  OptString CardNumber;
  GiftCardTransType TranType{};
  OptString InvoiceID;  // the order or card order that caused it
  Decimal Amt;          // the amount moved
  DateTime TranDate;
  Decimal Balance;
  int32_t IssuedBy = 0;
  bool IsActivated = false;
  DateTime IssuedDate;
  DateTime LastRefill;

  // The loaded branch and company, now.
  GiftCardDto();
  // A card sold (no balance yet) or reloaded in a card order, issued by the signed-in staff member.
  explicit GiftCardDto(const CardOrderDetails& detail);
  // A gift-card tender of an order or of a card order; other tenders leave the card empty.
  GiftCardDto(OptString invoiceID, const PaymentDetail& payment);
  GiftCardDto(OptString invoiceID, const MapperInvoice_PaymentType& payment);

  // Each marks the transaction's kind and reports whether the balance is not negative; without
  // a card number it changes nothing and gives false.
  bool AddNewCard() { return Mark(GiftCardTransType::NewCard); }
  bool AddBalance() { return Mark(GiftCardTransType::Topup); }
  bool AsCharge() { return Mark(GiftCardTransType::Expense); }
  bool Void() { return Mark(GiftCardTransType::Void); }

  template <class M>
  static void Describe(M& m) {
    m.Field("CompanyID", &GiftCardDto::CompanyID);
    m.Field("BranchID", &GiftCardDto::BranchID);
    m.Field("CardNumber", &GiftCardDto::CardNumber);
    m.Field("TranType", &GiftCardDto::TranType);
    m.Field("InvoiceID", &GiftCardDto::InvoiceID);
    m.Field("Amt", &GiftCardDto::Amt);
    m.Field("TranDate", &GiftCardDto::TranDate);
    m.Field("Balance", &GiftCardDto::Balance);
    m.Field("IssuedBy", &GiftCardDto::IssuedBy);
    m.Field("IsActivated", &GiftCardDto::IsActivated);
    m.Field("IssuedDate", &GiftCardDto::IssuedDate);
    m.Field("LastRefill", &GiftCardDto::LastRefill);
  }

 private:
  bool Mark(GiftCardTransType type);
  void TakeGiftCardTender(OptString invoiceID, const OptString& paymentType, const OptString& cardNumber,
                          const Decimal& paidAmount);
};

// One line of a card's history.
struct GiftCardTranHistory {
  int32_t ID = 0;
  OptString CardNumber;
  OptString CompanyID;
  std::shared_ptr<velk::Branch> Branch;
  OptString BranchName;
  OptString InvoiceID;
  Decimal Amt;
  Decimal Balance;  // after the transaction
  DateTime TranDate;
  GiftCardTransType TranType{};

  template <class M>
  static void Describe(M& m) {
    using T = GiftCardTranHistory;
    m.Field("ID", &T::ID);
    m.Field("CardNumber", &T::CardNumber);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("Branch", &T::Branch);
    m.Field("BranchName", &T::BranchName);
    m.Field("InvoiceID", &T::InvoiceID);
    m.Field("Amt", &T::Amt);
    m.Field("Balance", &T::Balance);
    m.Field("TranDate", &T::TranDate);
    m.Field("TranType", &T::TranType);
  }
};

// An order paid with, or selling, a card.
struct GiftCardOrderDTO {
  OptString OrderID;
  OptString OrderType;  // "gift card", "house account", "membership", "certificate" or an order type
  DateTime InvoiceTime;
  OptString CashierName;
  OptString Status;
  OptString Payment;
  Decimal Total;

  // The translated kind of a card order; "" for any other order type.
  std::string GetOrderTypeString() const;
  std::string OrderTypeString() const { return GetOrderTypeString(); }

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderID", &GiftCardOrderDTO::OrderID);
    m.Field("OrderType", &GiftCardOrderDTO::OrderType);
    m.Field("InvoiceTime", &GiftCardOrderDTO::InvoiceTime);
    m.Field("CashierName", &GiftCardOrderDTO::CashierName);
    m.Field("Status", &GiftCardOrderDTO::Status);
    m.Field("Payment", &GiftCardOrderDTO::Payment);
    m.Field("Total", &GiftCardOrderDTO::Total);
    m.Computed("OrderTypeString", &GiftCardOrderDTO::OrderTypeString);
  }
};

// ---------------------------------------------------------------------------
// Certificates and vouchers

// A certificate with a quantity in a certificate sale.
class CertificateTracker : public _VelkModelBase {
 public:
  std::shared_ptr<Certificate> Cert;

  CertificateTracker(std::shared_ptr<Certificate> cert, int32_t qty) : Cert(std::move(cert)) { SetQty(qty); }

  int32_t Qty() const { return qty_; }
  void SetQty(int32_t qty) { SetField(qty_, qty, "Qty"); }

 private:
  int32_t qty_ = 0;
};

struct Voucher {
  OptString Number;
  OptString CompanyID;
  int32_t VoucherGroupID = 0;
  Decimal Amt;
  DateTime StartDate;
  DateTime ExpirationDate;
  bool IsUsed = false;

  template <class M>
  static void Describe(M& m) {
    m.Field("Number", &Voucher::Number);
    m.Field("CompanyID", &Voucher::CompanyID);
    m.Field("VoucherGroupID", &Voucher::VoucherGroupID);
    m.Field("Amt", &Voucher::Amt);
    m.Field("StartDate", &Voucher::StartDate);
    m.Field("ExpirationDate", &Voucher::ExpirationDate);
    m.Field("IsUsed", &Voucher::IsUsed);
  }
};

// ---------------------------------------------------------------------------
// Loyalty

struct RewardLv {
  OptString Name;  // the membership level

  template <class M>
  static void Describe(M& m) {
    m.Field("Name", &RewardLv::Name);
  }
};

// A customer's loyalty account.
struct Membership {
  OptString ID;
  OptString CustomerID;
  int32_t Points = 0;
  Decimal PrepaidAmt;  // prepaid credit
  std::shared_ptr<velk::RewardLv> RewardLv;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Membership::ID);
    m.Field("CustomerID", &Membership::CustomerID);
    m.Field("Points", &Membership::Points);
    m.Field("PrepaidAmt", &Membership::PrepaidAmt);
    m.Field("RewardLv", &Membership::RewardLv);
  }
};

// Points exchanged for prepaid credit.
struct RewardSettingCredit {
  OptString ID;
  OptString RewardSettingID;
  OptString Title;
  Decimal Amount;  // the credit given
  int32_t Points = 0;  // the points taken

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &RewardSettingCredit::ID);
    m.Field("RewardSettingID", &RewardSettingCredit::RewardSettingID);
    m.Field("Title", &RewardSettingCredit::Title);
    m.Field("Amount", &RewardSettingCredit::Amount);
    m.Field("Points", &RewardSettingCredit::Points);
  }
};

// A menu item a discount reward applies to.
struct MapperRewardSettingDiscount_MenuItem {
  OptString RewardSettingDiscountID;
  int32_t MenuItemID = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("RewardSettingDiscountID", &MapperRewardSettingDiscount_MenuItem::RewardSettingDiscountID);
    m.Field("MenuItemID", &MapperRewardSettingDiscount_MenuItem::MenuItemID);
  }
};

// Points exchanged for a discount on menu items.
struct RewardSettingDiscount {
  OptString ID;
  OptString RewardSettingID;
  OptString Title;
  int32_t Points = 0;
  Decimal Percentage;
  Decimal MaxDiscount;
  std::vector<std::shared_ptr<MapperRewardSettingDiscount_MenuItem>> DiscountItems;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &RewardSettingDiscount::ID);
    m.Field("RewardSettingID", &RewardSettingDiscount::RewardSettingID);
    m.Field("Title", &RewardSettingDiscount::Title);
    m.Field("Points", &RewardSettingDiscount::Points);
    m.Field("Percentage", &RewardSettingDiscount::Percentage);
    m.Field("MaxDiscount", &RewardSettingDiscount::MaxDiscount);
    m.Field("DiscountItems", &RewardSettingDiscount::DiscountItems);
  }
};

// The company's loyalty programme.
struct RewardSetting {
  OptString CompanyID;
  std::vector<std::shared_ptr<RewardSettingCredit>> RewardCredits;
  std::vector<std::shared_ptr<RewardSettingDiscount>> RewardDiscounts;

  // The first discount reward with this id, or null.
  std::shared_ptr<RewardSettingDiscount> GetRewardDiscount(const OptString& id) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("CompanyID", &RewardSetting::CompanyID);
    m.Field("RewardCredits", &RewardSetting::RewardCredits);
    m.Field("RewardDiscounts", &RewardSetting::RewardDiscounts);
  }
};

// One row of the reward choice on the loyalty pages.
class RewardSelection : public _VelkModelBase {
 public:
  OptString ID;
  OptString Title;
  int32_t Points = 0;  // cost of one
  Decimal Prepaid;     // credit of one; 0 for discounts
  int32_t MaxEligible = 0;
  bool HasEnoughPoints = false;
  bool IsNotEligible = false;

  // A discount reward: at most as many as the order holds of its items (lines with a positive
  // total). Throws std::invalid_argument when details is null.
  RewardSelection(const RewardSettingDiscount& rsd, int32_t currentPoints,
                  const std::vector<std::shared_ptr<OrderDetails>>* details);
  // A credit reward: at most as many as the points pay for (99 for a free one).
  RewardSelection(const RewardSettingCredit& rsc, int32_t currentPoints);

  int32_t Qty() const { return qty_; }
  void SetQty(int32_t qty) { SetField(qty_, qty, "Qty"); }
  double Opacity() const { return HasEnoughPoints ? 1.0 : 0.5; }

  bool DoIncrement();
  bool DoDecrement();

 private:
  int32_t qty_ = 0;
};

// One loyalty movement sent to the cloud.
struct CustomerRewardTransaction {
  OptString ID;
  OptString CustomerID;
  OptString BranchID;
  OptString BranchName;
  OptString CompanyID;
  ActivityType ActivityTypeID{};
  int32_t DiscountTypeID = 0;
  int32_t DeviceTypeID = 0;
  int32_t Points = 0;  // signed change
  int32_t PointsSnapshot = 0;
  Decimal PrepaidAmt;  // signed change
  Decimal PrepaidAmtSnapshot;
  DateTime CreationDate;  // universal time
  int32_t StaffID = 0;
  OptString OrderID;

  // A new id, the loaded branch, device 1, now (universal), the signed-in staff member.
  CustomerRewardTransaction();
  explicit CustomerRewardTransaction(OptString customerID);
  CustomerRewardTransaction(OptString customerID, Decimal prepaid, OptString orderID);

  // Each marks the activity and gives true; without a customer it changes nothing and gives false.
  bool SetAsProcessRedeem() { return Mark(ActivityType::REDEEMREWARD); }
  bool SetAsProcessCharge() { return Mark(ActivityType::CREDITPAY); }
  bool SetAsProcessFill() { return Mark(ActivityType::CREDITRELOAD); }
  bool SetAsProcessVoidCredit() { return Mark(ActivityType::VOIDHISTORY); }
  // As SetAsProcessVoidCredit, and the points are negated.
  bool SetAsProcessVoidPoints();
  // Adds the chosen rewards' points and credit.
  void With(const RewardSelection& reward);

  std::string GetActivityName() const;
  std::string ActivityName() const { return GetActivityName(); }
  DateTime LocalCreationDateTime() const { return CreationDate.ToLocalTime(); }

  template <class M>
  static void Describe(M& m) {
    using T = CustomerRewardTransaction;
    m.Field("ID", &T::ID);
    m.Field("CustomerID", &T::CustomerID);
    m.Field("BranchID", &T::BranchID);
    m.Field("BranchName", &T::BranchName);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("ActivityTypeID", &T::ActivityTypeID);
    m.Field("DiscountTypeID", &T::DiscountTypeID);
    m.Computed("ActivityName", &T::ActivityName);
    m.Field("DeviceTypeID", &T::DeviceTypeID);
    m.Field("Points", &T::Points);
    m.Field("PointsSnapshot", &T::PointsSnapshot);
    m.Field("PrepaidAmt", &T::PrepaidAmt);
    m.Field("PrepaidAmtSnapshot", &T::PrepaidAmtSnapshot);
    m.Field("CreationDate", &T::CreationDate);
    m.Computed("LocalCreationDateTime", &T::LocalCreationDateTime);
    m.Field("StaffID", &T::StaffID);
    m.Field("OrderID", &T::OrderID);
  }

 private:
  bool Mark(ActivityType type);
};

// One page of a member's loyalty history.
struct CustomerRewardTransactionHistory {
  int32_t Count = 0;  // the total number of transactions
  std::vector<std::shared_ptr<CustomerRewardTransaction>> RewardTransactions;

  template <class M>
  static void Describe(M& m) {
    m.Field("Count", &CustomerRewardTransactionHistory::Count);
    m.Field("RewardTransactions", &CustomerRewardTransactionHistory::RewardTransactions);
  }
};

// ---------------------------------------------------------------------------
// House accounts

struct HouseAccountDTO {
  OptString CustomerID;
  OptString HouseAccountNumber;
  Decimal CreditLimit;
  int32_t PaymentDueDate = 0;  // day of the month
  int32_t ReportDate = 0;      // day of the month
  Decimal PreviousBalance;
  Decimal CurrentBalance;
  Decimal CurrentAvailableCredit;
  Decimal TotalConsumptions;
  bool PaymentStatus = false;
  bool AccountStatus = false;
  int32_t OverduePaymentCount = 0;
  int32_t TotalPurchaseCount = 0;
  DateTime CreateDate;
  DateTime LastPurchaseDate;
  OptString CustomerName;
  OptString Email;
  std::vector<std::string> Phones;

  template <class M>
  static void Describe(M& m) {
    using T = HouseAccountDTO;
    m.Field("CustomerID", &T::CustomerID);
    m.Field("HouseAccountNumber", &T::HouseAccountNumber);
    m.Field("CreditLimit", &T::CreditLimit);
    m.Field("PaymentDueDate", &T::PaymentDueDate);
    m.Field("ReportDate", &T::ReportDate);
    m.Field("PreviousBalance", &T::PreviousBalance);
    m.Field("CurrentBalance", &T::CurrentBalance);
    m.Field("CurrentAvailableCredit", &T::CurrentAvailableCredit);
    m.Field("TotalConsumptions", &T::TotalConsumptions);
    m.Field("PaymentStatus", &T::PaymentStatus);
    m.Field("AccountStatus", &T::AccountStatus);
    m.Field("OverduePaymentCount", &T::OverduePaymentCount);
    m.Field("TotalPurchaseCount", &T::TotalPurchaseCount);
    m.Field("CreateDate", &T::CreateDate);
    m.Field("LastPurchaseDate", &T::LastPurchaseDate);
    m.Field("CustomerName", &T::CustomerName);
    m.Field("Email", &T::Email);
    m.Field("Phones", &T::Phones);
  }
};

// One change of a house account's balance sent to the cloud. The date, company and branch
// members are taken when the record is written.
struct HouseAccountTransactionDTO {
  static constexpr int32_t ACTIVITY_PAYOFF = 1;
  static constexpr int32_t ACTIVITY_CHARGE = 2;
  static constexpr int32_t ACTIVITY_REFUND = 3;

  OptString CustomerId;
  int32_t Activity = 0;  // 1 payoff, 2 charge, 3 refund
  OptString OrderId;
  OptString InvoiceNumber;
  Decimal CreditAdjustment;  // the amount, sign as the caller gives it

  HouseAccountTransactionDTO() = default;
  HouseAccountTransactionDTO(OptString customerId, Decimal creditAdjustment, OptString orderId,
                             OptString invoiceNumber)
      : CustomerId(std::move(customerId)), OrderId(std::move(orderId)), InvoiceNumber(std::move(invoiceNumber)),
        CreditAdjustment(creditAdjustment) {}

  DateTime PurchaseDate() const;
  int32_t Year() const { return PurchaseDate().Year(); }
  int32_t Month() const { return PurchaseDate().Month(); }
  int32_t Day() const { return PurchaseDate().Day(); }
  OptString CompanyId() const;
  OptString BranchId() const;
  OptString BranchName() const;

  template <class M>
  static void Describe(M& m) {
    using T = HouseAccountTransactionDTO;
    m.Computed("PurchaseDate", &T::PurchaseDate);
    m.Computed("Year", &T::Year);
    m.Computed("Month", &T::Month);
    m.Computed("Day", &T::Day);
    m.Field("CustomerId", &T::CustomerId);
    m.Computed("CompanyId", &T::CompanyId);
    m.Computed("BranchId", &T::BranchId);
    m.Computed("BranchName", &T::BranchName);
    m.Field("Activity", &T::Activity);
    m.Field("OrderId", &T::OrderId);
    m.Field("InvoiceNumber", &T::InvoiceNumber);
    m.Field("CreditAdjustment", &T::CreditAdjustment);
  }
};

// Payoff, charge and refund of a house account; none without a customer.
std::shared_ptr<HouseAccountTransactionDTO> CreatePayoffCreditTransaction(const OptString& customerId,
                                                                          Decimal creditAdjustment,
                                                                          const OptString& orderId,
                                                                          const OptString& invoiceNumber);
std::shared_ptr<HouseAccountTransactionDTO> CreateChargeCreditTransaction(const OptString& customerId,
                                                                          Decimal creditAdjustment,
                                                                          const OptString& orderId,
                                                                          const OptString& invoiceNumber);
std::shared_ptr<HouseAccountTransactionDTO> CreateRefundCreditTransaction(const OptString& customerId,
                                                                          Decimal creditAdjustment,
                                                                          const OptString& orderId,
                                                                          const OptString& invoiceNumber);

// One line of a house account's history.
struct HouseAccountHistory {
  int32_t TransactionType = 0;
  DateTime TransactionTime;
  OptString TransactionLocation;
  Decimal TransactionAmount;
  Decimal Balance;

  // "Credit", "Payment", "Refund" or "Activity" (the same in every language).
  std::string ActivityName() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("TransactionType", &HouseAccountHistory::TransactionType);
    m.Field("TransactionTime", &HouseAccountHistory::TransactionTime);
    m.Field("TransactionLocation", &HouseAccountHistory::TransactionLocation);
    m.Field("TransactionAmount", &HouseAccountHistory::TransactionAmount);
    m.Field("Balance", &HouseAccountHistory::Balance);
    m.Computed("ActivityName", &HouseAccountHistory::ActivityName);
  }
};

}  // namespace velk
