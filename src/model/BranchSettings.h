#pragma once
// The branch's settings records as the reference data carries them (display, other, home
// buttons, delivery, tips and surcharge, printer, attendance, tax, close-out report, suggestion
// amounts), the company and branch records, and the small payment-type records. All are plain
// records read with the shared settings; only the invoice payments notify changes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Certificate.h"
#include "model/Enums.h"
#include "model/core/ColorParse.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One visible column of the orders overview for one order type.
struct MapperBranch_OrderDetailDisplayFormat {
  int32_t PosDisplaySettingId = 0;
  DisplaySetting OrderDetailDisplayFormatId{};
  velk::OrderType OrderTypeId{};

  // The wire word of OrderTypeId; none for a number that names no order type.
  OptString OrderType() const;

  template <class M>
  static void Describe(M& m) {
    using F = MapperBranch_OrderDetailDisplayFormat;
    m.Field("PosDisplaySettingId", &F::PosDisplaySettingId);
    m.Field("OrderDetailDisplayFormatId", &F::OrderDetailDisplayFormatId);
    m.Field("OrderTypeId", &F::OrderTypeId);
    m.Computed("OrderType", &F::OrderType);
  }
};

// Display and feature switches of the branch.
struct PosDisplaySetting {
  OptString BranchId;
  OptString CompanyId;
  int32_t Id = 0;
  double DisplayFontSize = 2.0;
  int32_t OrderNumLength = 0;
  bool GroupSameProduct = false;
  int32_t SlideshowSpeed = 0;
  bool OrderBySeat = false;
  bool DelaySend = false;
  bool SkipTablePin = false;
  bool EditFloorPlan = false;
  CFDisplay CustomerDisplayType{};
  CFSignature SignatureType{};
  bool DineIn = false, Stay = false, ToGo = false, NoSale = false, ClockIn = false, PickUp = false,
       Delivery = false, DriveThru = false, Bar = false;
  bool CreditCardTypes = false;
  bool Amex = false, Discover = false, Mastercard = false, Visa = false, Wechat = false, Venmo = false,
       Citcon = false, GooglePay = false, ApplePay = false;
  double MinHeightRequired = 10.0;
  std::vector<std::shared_ptr<MapperBranch_OrderDetailDisplayFormat>> OrderDetailDisplayFormats;
  OptString SecondLanguage;

  int32_t OrderNumbers() const { return orderNumbers_; }
  // Also sets OrderNumLength to the number of characters of the value in decimal ("-5" is 2).
  void SetOrderNumbers(int32_t value);

  // Whether the overview shows a column for an order-type word (exact, case-sensitive).
  bool ShowSeqNum(const OptString& orderType) const;
  bool ShowCustName(const OptString& orderType) const;
  bool ShowAmount(const OptString& orderType) const;
  bool ShowCustPhone(const OptString& orderType) const;
  bool ShowAddress(const OptString& orderType) const;
  bool ShowChickInTime(const OptString& orderType) const;
  bool ShowCashier(const OptString& orderType) const;
  bool ShowTableName(const OptString& orderType) const;
  bool ShowPlatform(const OptString& orderType) const;

  // MinHeightRequired = (DisplayFontSize + 8) x (columns of the widest order type, at least 1) + 38.
  void CalculateMinHeightRequired();

  template <class M>
  static void Describe(M& m) {
    using S = PosDisplaySetting;
    m.Field("BranchId", &S::BranchId);
    m.Field("CompanyId", &S::CompanyId);
    m.Field("Id", &S::Id);
    m.Field("DisplayFontSize", &S::DisplayFontSize);
    m.Property("OrderNumbers", &S::OrderNumbers, &S::SetOrderNumbers);
    m.Field("OrderNumLength", &S::OrderNumLength);
    m.Field("GroupSameProduct", &S::GroupSameProduct);
    m.Field("SlideshowSpeed", &S::SlideshowSpeed);
    m.Field("OrderBySeat", &S::OrderBySeat);
    m.Field("DelaySend", &S::DelaySend);
    m.Field("SkipTablePin", &S::SkipTablePin);
    m.Field("EditFloorPlan", &S::EditFloorPlan);
    m.Field("CustomerDisplayType", &S::CustomerDisplayType);
    m.Field("SignatureType", &S::SignatureType);
    m.Field("DineIn", &S::DineIn);
    m.Field("Stay", &S::Stay);
    m.Field("ToGo", &S::ToGo);
    m.Field("NoSale", &S::NoSale);
    m.Field("ClockIn", &S::ClockIn);
    m.Field("PickUp", &S::PickUp);
    m.Field("Delivery", &S::Delivery);
    m.Field("DriveThru", &S::DriveThru);
    m.Field("Bar", &S::Bar);
    m.Field("CreditCardTypes", &S::CreditCardTypes);
    m.Field("Amex", &S::Amex);
    m.Field("Discover", &S::Discover);
    m.Field("Mastercard", &S::Mastercard);
    m.Field("Visa", &S::Visa);
    m.Field("Wechat", &S::Wechat);
    m.Field("Venmo", &S::Venmo);
    m.Field("Citcon", &S::Citcon);
    m.Field("GooglePay", &S::GooglePay);
    m.Field("ApplePay", &S::ApplePay);
    m.Field("MinHeightRequired", &S::MinHeightRequired);
    m.Field("OrderDetailDisplayFormats", &S::OrderDetailDisplayFormats);
    m.Field("SecondLanguage", &S::SecondLanguage);
  }

 private:
  bool HasColumn(const OptString& orderType, DisplaySetting column) const;
  int32_t orderNumbers_ = 0;
};

class PosOtherSetting {
 public:
  bool AllowPayout = false;
  int32_t AutoLogout = 0;
  bool ResetOrderNum = false;
  OptString ThemeColor;  // the colour theme the theme manager loads
  int32_t TimeClock = 0;
  bool AutoCleanTable = false;
  int32_t PlaceAutoCompleteRadius = 5000;  // metres around the branch for place completion

  template <class M>
  static void Describe(M& m) {
    using S = PosOtherSetting;
    m.Field("AllowPayout", &S::AllowPayout);
    m.Field("AutoLogout", &S::AutoLogout);
    m.Field("ResetOrderNum", &S::ResetOrderNum);
    m.Field("ThemeColor", &S::ThemeColor);
    m.Field("TimeClock", &S::TimeClock);
    m.Field("AutoCleanTable", &S::AutoCleanTable);
    m.Field("PlaceAutoCompleteRadius", &S::PlaceAutoCompleteRadius);
  }
};

// One home-page button. TypeId: 1 clock in/out, 2 delivery, 3 dine-in, 4 no sale, 5 pick-up,
// 6 stay, 7 to go, 8 online orders, 9 retail sale.
struct PosHomeSetting {
  int32_t ID = 0;
  OptString BranchID;
  int32_t TypeId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  OptString Color;  // "#" and six or eight hexadecimal digits
  bool IsVisible = true;

  PosHomeSetting() = default;
  explicit PosHomeSetting(bool isVisible) : IsVisible(isVisible) {}

  // The button colour: the theme's primary colour for the default "#6CBEBF" (and for an empty
  // text), else Color parsed. Worked out once and kept.
  velk::Color GetColorBrush() const;
  velk::Color ColorBrush() const { return GetColorBrush(); }

  template <class M>
  static void Describe(M& m) {
    using S = PosHomeSetting;
    m.Field("ID", &S::ID);
    m.Field("BranchID", &S::BranchID);
    m.Field("TypeId", &S::TypeId);
    m.Field("X", &S::X);
    m.Field("Y", &S::Y);
    m.Field("Color", &S::Color);
    m.Field("IsVisible", &S::IsVisible);
  }

 private:
  mutable std::optional<velk::Color> colorBrush_;
};

// Pick-up and delivery defaults (minutes, fee).
struct PosDeliverySetting {
  OptString BranchID;
  int32_t DefaultPickupPrepTime = 0;
  int32_t DefaultDeliveryPrepTime = 0;
  Decimal DefaultDeliveryFee;

  template <class M>
  static void Describe(M& m) {
    m.Field("BranchID", &PosDeliverySetting::BranchID);
    m.Field("DefaultPickupPrepTime", &PosDeliverySetting::DefaultPickupPrepTime);
    m.Field("DefaultDeliveryPrepTime", &PosDeliverySetting::DefaultDeliveryPrepTime);
    m.Field("DefaultDeliveryFee", &PosDeliverySetting::DefaultDeliveryFee);
  }
};

// Tip, gratuity, service-charge, card-surcharge and cash-discount settings.
class TipsSetting {
 public:
  std::optional<int32_t> GratutityCondition;  // guests from which gratuity applies
  Decimal GratutityPercentage;
  std::optional<int32_t> ServiceChargeCondition;  // guests from which the service charge applies
  Decimal ServiceChargePercentage;
  Decimal TipsThreshold;
  bool IsTipBeforeTax = false;
  Decimal Tip1Perc, Tip2Perc, Tip3Perc, Tip4Perc;
  Decimal Tip1Amt, Tip2Amt, Tip3Amt, Tip4Amt;
  int32_t PaymentAdjustmentMode = 0;  // 0: card payments carry a surcharge; 1: cash gets a discount
  OptString CreditCardSurchargeName;
  Decimal CreditCardSurchargeValue;
  int32_t CreditCardSurchargeType = 0;  // 0: a percentage; otherwise a fixed amount
  Decimal CashDiscountValue;
  int32_t CashDiscountType = 0;  // 0: a percentage of the subtotal; otherwise a fixed amount

  template <class M>
  static void Describe(M& m) {
    using S = TipsSetting;
    m.Field("GratutityCondition", &S::GratutityCondition);
    m.Field("GratutityPercentage", &S::GratutityPercentage);
    m.Field("ServiceChargeCondition", &S::ServiceChargeCondition);
    m.Field("ServiceChargePercentage", &S::ServiceChargePercentage);
    m.Field("TipsThreshold", &S::TipsThreshold);
    m.Field("IsTipBeforeTax", &S::IsTipBeforeTax);
    m.Field("Tip1Perc", &S::Tip1Perc);
    m.Field("Tip2Perc", &S::Tip2Perc);
    m.Field("Tip3Perc", &S::Tip3Perc);
    m.Field("Tip4Perc", &S::Tip4Perc);
    m.Field("Tip1Amt", &S::Tip1Amt);
    m.Field("Tip2Amt", &S::Tip2Amt);
    m.Field("Tip3Amt", &S::Tip3Amt);
    m.Field("Tip4Amt", &S::Tip4Amt);
    m.Field("PaymentAdjustmentMode", &S::PaymentAdjustmentMode).Key("PaymentAdjustmentType");
    m.Field("CreditCardSurchargeName", &S::CreditCardSurchargeName).Key("CCSurchargeDisplayName");
    m.Field("CreditCardSurchargeValue", &S::CreditCardSurchargeValue).Key("CCSurchargeValue");
    m.Field("CreditCardSurchargeType", &S::CreditCardSurchargeType).Key("CCSurchargeFlag");
    m.Field("CashDiscountValue", &S::CashDiscountValue);
    m.Field("CashDiscountType", &S::CashDiscountType).Key("CashDiscountFlag");
  }
};

struct GratuityMode {
  int32_t ID = 0;
  OptString Name;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &GratuityMode::ID);
    m.Field("Name", &GratuityMode::Name);
  }
};

// Gratuity settings; the cache has a slot for them, the data-load reply does not carry them.
struct GratuitySettings {
  int32_t ID = 0;
  std::optional<bool> IsCreditCardTipOut;
  OptString TipOutDisplayName;
  std::optional<Decimal> TipOutAmount;
  int32_t MinimumPartSize = 0;
  Decimal DefaultPercentage;
  OptString DisplayName;
  std::optional<int32_t> GratuityModeID;
  std::shared_ptr<velk::GratuityMode> GratuityMode;

  template <class M>
  static void Describe(M& m) {
    using S = GratuitySettings;
    m.Field("ID", &S::ID);
    m.Field("IsCreditCardTipOut", &S::IsCreditCardTipOut);
    m.Field("TipOutDisplayName", &S::TipOutDisplayName);
    m.Field("TipOutAmount", &S::TipOutAmount);
    m.Field("MinimumPartSize", &S::MinimumPartSize);
    m.Field("DefaultPercentage", &S::DefaultPercentage);
    m.Field("DisplayName", &S::DisplayName);
    m.Field("GratuityModeID", &S::GratuityModeID);
    m.Field("GratuityMode", &S::GratuityMode);
  }
};

struct PrinterSetting {
  bool PrinterNumSlip = false;
  bool ReqGiftCardSignature = false;
  bool AutoSalesReceipt = false;  // print the sales receipt when an order is closed
  bool CCInSalesReceipt = false;  // card details in the sales receipt
  int32_t CCReceiptPrintAction = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("PrinterNumSlip", &PrinterSetting::PrinterNumSlip);
    m.Field("ReqGiftCardSignature", &PrinterSetting::ReqGiftCardSignature);
    m.Field("AutoSalesReceipt", &PrinterSetting::AutoSalesReceipt);
    m.Field("CCInSalesReceipt", &PrinterSetting::CCInSalesReceipt);
    m.Field("CCReceiptPrintAction", &PrinterSetting::CCReceiptPrintAction);
  }
};

// Suggested amounts and percentages (surcharges or discounts).
struct Suggestions {
  OptString BranchID;
  OptString CompanyID;
  Decimal Amt1, Amt2, Amt3, Amt4, Amt5;
  Decimal Perc1, Perc2, Perc3, Perc4, Perc5;

  template <class M>
  static void Describe(M& m) {
    using S = Suggestions;
    m.Field("BranchID", &S::BranchID);
    m.Field("CompanyID", &S::CompanyID);
    m.Field("Amt1", &S::Amt1);
    m.Field("Amt2", &S::Amt2);
    m.Field("Amt3", &S::Amt3);
    m.Field("Amt4", &S::Amt4);
    m.Field("Amt5", &S::Amt5);
    m.Field("Perc1", &S::Perc1);
    m.Field("Perc2", &S::Perc2);
    m.Field("Perc3", &S::Perc3);
    m.Field("Perc4", &S::Perc4);
    m.Field("Perc5", &S::Perc5);
  }
};

// Clock-in and clock-out rules.
struct AttendanceSettings {
  bool ClockInWithoutShift = false;
  bool PrintReportAtClockOut = false;
  int32_t Threshold = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("ClockInWithoutShift", &AttendanceSettings::ClockInWithoutShift);
    m.Field("PrintReportAtClockOut", &AttendanceSettings::PrintReportAtClockOut);
    m.Field("Threshold", &AttendanceSettings::Threshold);
  }
};

struct TaxSection {
  int32_t Id = 0;
  double ServiceTaxPerc = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("Id", &TaxSection::Id);
    m.Field("ServiceTaxPerc", &TaxSection::ServiceTaxPerc);
  }
};

// A named time slot of the working day.
struct ShiftSlot {
  int32_t Id = 0;
  OptString BranchId;
  OptString CompanyId;
  OptString Name;
  DateTime Start;
  DateTime End;
  int32_t OrderIndex = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("Id", &ShiftSlot::Id);
    m.Field("BranchId", &ShiftSlot::BranchId);
    m.Field("CompanyId", &ShiftSlot::CompanyId);
    m.Field("Name", &ShiftSlot::Name);
    m.Field("Start", &ShiftSlot::Start);
    m.Field("End", &ShiftSlot::End);
    m.Field("OrderIndex", &ShiftSlot::OrderIndex);
  }
};

struct VoidReason {
  int32_t Id = 0;
  OptString Name;

  template <class M>
  static void Describe(M& m) {
    m.Field("Id", &VoidReason::Id);
    m.Field("Name", &VoidReason::Name);
  }
};

struct PayoutCategory {
  int32_t ID = 0;
  OptString BranchID;
  OptString CompanyID;
  bool IsDeleted = false;
  OptString Name;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &PayoutCategory::ID);
    m.Field("BranchID", &PayoutCategory::BranchID);
    m.Field("CompanyID", &PayoutCategory::CompanyID);
    m.Field("IsDeleted", &PayoutCategory::IsDeleted);
    m.Field("Name", &PayoutCategory::Name);
  }
};

// An image that the data refers to by id (logos, advertising images, menu pictures).
struct Images {
  int32_t ID = 0;
  OptString ImageUrl;  // the download address
  OptString ImageName;
  OptString CompanyID;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Images::ID);
    m.Field("ImageUrl", &Images::ImageUrl);
    m.Field("ImageName", &Images::ImageName);
    m.Field("CompanyID", &Images::CompanyID);
  }
};

class Company {
 public:
  OptString ID;
  OptString CompanyName;
  int32_t ImageID = 0;  // the logo's image id

  Company() = default;
  Company(OptString compName, int32_t imageID) : CompanyName(std::move(compName)), ImageID(imageID) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Company::ID);
    m.Field("CompanyName", &Company::CompanyName);
    m.Field("ImageID", &Company::ImageID);
  }
};

struct BranchOpenDay {
  int32_t ID = 0;
  OptString BranchId;
  int32_t Day = 0;  // day of the week, 0 Sunday to 6 Saturday
  DateTime Start;
  DateTime End;
  bool IsEnabled = false;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &BranchOpenDay::ID);
    m.Field("BranchId", &BranchOpenDay::BranchId);
    m.Field("Day", &BranchOpenDay::Day);
    m.Field("Start", &BranchOpenDay::Start);
    m.Field("End", &BranchOpenDay::End);
    m.Field("IsEnabled", &BranchOpenDay::IsEnabled);
  }
};

// An advertising image of the customer display's slideshow.
struct MapperBranch_AdImage {
  OptString BranchID;
  int32_t ImageID = 0;
  std::shared_ptr<Images> Image;

  template <class M>
  static void Describe(M& m) {
    m.Field("BranchID", &MapperBranch_AdImage::BranchID);
    m.Field("ImageID", &MapperBranch_AdImage::ImageID);
    m.Field("Image", &MapperBranch_AdImage::Image);
  }
};

class Branch {
 public:
  OptString ID, CompanyID, Name, Street, City, State, Country, Zip, Website, Email, Phone, Fax;
  int32_t ImageID = 0;
  int32_t Status = 0;
  bool IsParent = false;
  DateTime AutoCloseOutTime;
  std::vector<std::shared_ptr<BranchOpenDay>> OpenDays;
  std::vector<std::shared_ptr<MapperBranch_AdImage>> AdImages;
  bool DoAutoCloseout = false;
  OptString MID;  // the merchant id
  double Latitude = 0;
  double Longitude = 0;

  template <class M>
  static void Describe(M& m) {
    using B = Branch;
    m.Field("ID", &B::ID);
    m.Field("CompanyID", &B::CompanyID);
    m.Field("Name", &B::Name);
    m.Field("Street", &B::Street);
    m.Field("City", &B::City);
    m.Field("State", &B::State);
    m.Field("Country", &B::Country);
    m.Field("Zip", &B::Zip);
    m.Field("Website", &B::Website);
    m.Field("Email", &B::Email);
    m.Field("Phone", &B::Phone);
    m.Field("Fax", &B::Fax);
    m.Field("ImageID", &B::ImageID);
    m.Field("Status", &B::Status);
    m.Field("IsParent", &B::IsParent);
    m.Field("AutoCloseOutTime", &B::AutoCloseOutTime);
    m.Field("OpenDays", &B::OpenDays);
    m.Field("AdImages", &B::AdImages);
    m.Field("DoAutoCloseout", &B::DoAutoCloseout);
    m.Field("MID", &B::MID);
    m.Field("Latitude", &B::Latitude);
    m.Field("Longitude", &B::Longitude);
  }
};

// The sections of the close-out report, each switched on or off, in report order.
#define VELK_CLOSEOUT_SECTIONS(X)                                                                  \
  X(ShowHeader) X(ShowTimeOfActions) X(BranchAddress) X(BranchPhone) X(CloseOutSummary)            \
  X(SalesBreakdown) X(Sales) X(PaymentSummary) X(CashPayment) X(CreditCardPayment) X(CreditCardSale) \
  X(CreditCardBank) X(Loyalty) X(OtherPayments) X(Prepaid) X(GiftCardSales) X(CertificateSales)    \
  X(LoyaltyReloads) X(SalesSummary) X(FoodSales) X(SalesCategory) X(Surcharge) X(OrderSummary)     \
  X(Bar) X(BarBreakdown) X(PickUp) X(PickUpBreakdown) X(Delivery) X(DeliveryBreakdown) X(Togo)     \
  X(TogoBreakdown) X(DineIn) X(DineInBreakdown) X(OtherDetails) X(DeletedDishBreakdown) X(Discount) \
  X(UnpaidOrder) X(VoidOrderBreakdown) X(Payout) X(TipSummary) X(CreditCardTips)                   \
  X(CelebrationCakes) X(TaxSummary) X(TaxInfo) X(AverageSales) X(Review)

// One close-out report layout; the printing side sends it with the close-out.
struct CloseOutReportSetting {
  OptString ID;
  OptString CompanyID;
#define VELK_DECLARE_SECTION(name) bool name = false;
  VELK_CLOSEOUT_SECTIONS(VELK_DECLARE_SECTION)
#undef VELK_DECLARE_SECTION

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &CloseOutReportSetting::ID);
    m.Field("CompanyID", &CloseOutReportSetting::CompanyID);
#define VELK_DESCRIBE_SECTION(name) m.Field(#name, &CloseOutReportSetting::name);
    VELK_CLOSEOUT_SECTIONS(VELK_DESCRIBE_SECTION)
#undef VELK_DESCRIBE_SECTION
  }
};

// A table type of the floor plan.
struct FloorSectionTableType {
  OptString ID;
  OptString Name;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &FloorSectionTableType::ID);
    m.Field("Name", &FloorSectionTableType::Name);
  }
};

// ---------------------------------------------------------------------------------------------
// Payment types.

// The name of a payment-type number as the enumeration spells it ("Cash", "CreditCard"...);
// a number outside the enumeration is written in decimal digits.
std::string PaymentTypeIDName(PaymentTypeID id);

struct PaymentType {
  PaymentTypeID ID = PaymentTypeID::None;
  OptString Name;

  PaymentType() = default;
  explicit PaymentType(PaymentTypeID id) : ID(id), Name(PaymentTypeIDName(id)) {}
  explicit PaymentType(OptString name) : Name(std::move(name)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &PaymentType::ID);
    m.Field("Name", &PaymentType::Name);
  }
};

// One payment button of the branch, in the order the branch offers them.
struct PaymentTypeSort {
  PaymentTypeID TypeID = PaymentTypeID::None;
  OptString Unicode;  // the icon glyph
  int32_t Index = 0;

  std::string Name() const;  // the display name of TypeID

  template <class M>
  static void Describe(M& m) {
    m.Field("TypeID", &PaymentTypeSort::TypeID);
    m.Field("Unicode", &PaymentTypeSort::Unicode);
    m.Field("Index", &PaymentTypeSort::Index);
    m.Computed("Name", &PaymentTypeSort::Name);
  }
};

// A payment type of the branch's own.
struct CustomPaymentType {
  OptString Name;
  OptString Icon;
  OptString Unicode;
  OptString Index;  // text: sorted as text, not as a number

  template <class M>
  static void Describe(M& m) {
    m.Field("Name", &CustomPaymentType::Name);
    m.Field("Icon", &CustomPaymentType::Icon);
    m.Field("Unicode", &CustomPaymentType::Unicode);
    m.Field("Index", &CustomPaymentType::Index);
  }
};

// One payment of an invoice (a card order's payment). Only its derived record is created.
// Only PaidAmount and TipsAmt notify changes.
class Mapper_PaymentType : public _VelkModelBase {
 public:
  OptString ID;
  OptString BranchID;
  DateTime InvoiceTime;
  OptString StaffName;
  OptString CompanyID;
  OptString PaymentType;  // the payment word ("cash", "credit", "coupon"...)
  Decimal OrderAmount;
  Decimal TaxAmount;
  Decimal ServiceChargeAmount;
  OptString CardNumber;
  OptString GiftCardNumber;
  std::optional<int32_t> CertificateID;
  OptString CustomerID;
  std::optional<int32_t> VoucherGroupID;
  bool IsCouponRate = false;
  OptString CouponID;
  Decimal CouponAmt;
  OptString Note;
  OptString PaymentTypeNote;
  Decimal CardBalance;
  OptString POSReferenceNumber;
  Decimal GiftCardBalance;
  Decimal MembershipBalanceSnapshot;
  Decimal UsedCreditSnapshot;
  Decimal RemainingCreditSnapshot;

  const Decimal& PaidAmount() const { return paidAmount_; }
  void SetPaidAmount(Decimal v) { SetField(paidAmount_, std::move(v), "PaidAmount"); }
  const Decimal& TipsAmt() const { return tipsAmt_; }
  void SetTipsAmt(Decimal v) { SetField(tipsAmt_, std::move(v), "TipsAmt"); }

  template <class M>
  static void Describe(M& m) {
    using P = Mapper_PaymentType;
    m.Field("ID", &P::ID);
    m.Field("BranchID", &P::BranchID);
    m.Field("InvoiceTime", &P::InvoiceTime);
    m.Field("StaffName", &P::StaffName);
    m.Field("CompanyID", &P::CompanyID);
    m.Field("PaymentType", &P::PaymentType);
    m.Field("OrderAmount", &P::OrderAmount);
    m.Field("TaxAmount", &P::TaxAmount);
    m.Field("ServiceChargeAmount", &P::ServiceChargeAmount);
    m.Field("CardNumber", &P::CardNumber);
    m.Field("GiftCardNumber", &P::GiftCardNumber);
    m.Field("CertificateID", &P::CertificateID);
    m.Field("CustomerID", &P::CustomerID);
    m.Field("VoucherGroupID", &P::VoucherGroupID);
    m.Field("IsCouponRate", &P::IsCouponRate);
    m.Field("CouponID", &P::CouponID);
    m.Field("CouponAmt", &P::CouponAmt);
    m.Field("Note", &P::Note);
    m.Field("PaymentTypeNote", &P::PaymentTypeNote);
    m.Field("CardBalance", &P::CardBalance);
    m.Field("POSReferenceNumber", &P::POSReferenceNumber);
    m.Field("GiftCardBalance", &P::GiftCardBalance);
    m.Field("MembershipBalanceSnapshot", &P::MembershipBalanceSnapshot);
    m.Field("UsedCreditSnapshot", &P::UsedCreditSnapshot);
    m.Field("RemainingCreditSnapshot", &P::RemainingCreditSnapshot);
    m.Property("PaidAmount", &P::PaidAmount, &P::SetPaidAmount);
    m.Property("TipsAmt", &P::TipsAmt, &P::SetTipsAmt);
  }

 protected:
  // A new id, the current time, the current branch and company, the signed-in staff member.
  Mapper_PaymentType();

 private:
  Decimal paidAmount_;
  Decimal tipsAmt_;
};

class MapperInvoice_PaymentType : public Mapper_PaymentType {
 public:
  MapperInvoice_PaymentType() = default;

  std::shared_ptr<Certificate> CertificatePOS;
  bool IsDeposit = false;
  bool IsVoided = false;

  // The name under which the payment is listed.
  std::string PaymentName() const;
  // Takes amtDue as the order amount (unless a deposit or voided), works out a coupon's paid
  // amount (a rate is a fraction of invoiceTotal, rounded to cents) and returns the smaller of
  // the order amount and the paid amount.
  Decimal UpdatePayment(const Decimal& amtDue, const Decimal& invoiceTotal);

  template <class M>
  static void Describe(M& m) {
    using P = MapperInvoice_PaymentType;
    Mapper_PaymentType::Describe(m);
    m.Field("CertificatePOS", &P::CertificatePOS);
    m.Field("IsDeposit", &P::IsDeposit);
    m.Field("IsVoided", &P::IsVoided);
    m.Computed("PaymentName", &P::PaymentName);
  }
};

}  // namespace velk
