/*
 * Behaviour behind the settings and payment records: which overview columns an order type shows, a
 * home button's colour, and the naming and amounts of invoice payments. The column questions all
 * go through HasColumn, which compares order-type words rather than numbers. A new payment takes
 * its starting values from the current RecordContext, and UpdatePayment later settles its amounts
 * against the invoice.
 */
#include "model/BranchSettings.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/RecordContext.h"
#include "model/Staff.h"

namespace velk {

OptString MapperBranch_OrderDetailDisplayFormat::OrderType() const {
  try {
    // An unknown number raises an exception, turned into none here so that one odd entry does not
    // break a whole column lookup.
    return OrderStrings::GetOrderTypeString(OrderTypeId);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

void PosDisplaySetting::SetOrderNumbers(int32_t value) {
  orderNumbers_ = value;
  OrderNumLength = static_cast<int32_t>(std::to_string(value).size());
}

// Entries whose order-type number has no word match no order type and are skipped.
bool PosDisplaySetting::HasColumn(const OptString& orderType, DisplaySetting column) const {
  // Without this, a missing order type would equal the missing word of an unknown entry and report
  // its column as shown.
  if (!orderType) return false;
  return std::any_of(OrderDetailDisplayFormats.begin(), OrderDetailDisplayFormats.end(), [&](const auto& f) {
    return f && f->OrderDetailDisplayFormatId == column && f->OrderType() == orderType;
  });
}

bool PosDisplaySetting::ShowSeqNum(const OptString& t) const { return HasColumn(t, DisplaySetting::SeqNum); }
bool PosDisplaySetting::ShowCustName(const OptString& t) const { return HasColumn(t, DisplaySetting::Name); }
bool PosDisplaySetting::ShowAmount(const OptString& t) const { return HasColumn(t, DisplaySetting::Price); }
bool PosDisplaySetting::ShowCustPhone(const OptString& t) const { return HasColumn(t, DisplaySetting::Phone); }
bool PosDisplaySetting::ShowAddress(const OptString& t) const { return HasColumn(t, DisplaySetting::Address); }
bool PosDisplaySetting::ShowChickInTime(const OptString& t) const {
  return HasColumn(t, DisplaySetting::ChickInTime);
}
bool PosDisplaySetting::ShowCashier(const OptString& t) const { return HasColumn(t, DisplaySetting::Cashier); }
bool PosDisplaySetting::ShowTableName(const OptString& t) const { return HasColumn(t, DisplaySetting::TableName); }
bool PosDisplaySetting::ShowPlatform(const OptString& t) const {
  return HasColumn(t, DisplaySetting::DeliveryPlatform);
}

void PosDisplaySetting::CalculateMinHeightRequired() {
  std::map<velk::OrderType, int> perType;
  int columns = 0;
  for (const auto& f : OrderDetailDisplayFormats) {
    // Counts entries per order type and keeps the highest count. With font size 2 and three
    // entries for the widest type, the height is (2 + 8) x 3 + 38 = 68; with no entries it is 48.
    if (f) columns = std::max(columns, ++perType[f->OrderTypeId]);
  }
  if (columns == 0) columns = 1;
  MinHeightRequired = (DisplayFontSize + 8.0) * columns + 38.0;
}

velk::Color PosHomeSetting::GetColorBrush() const {
  if (!colorBrush_) {
    // The comparison is exact, so "#6cbebf" in lower case is parsed like any other colour. The
    // result is kept, and later changes to Color do not reach it.
    colorBrush_ = Color == "#6CBEBF" ? ThemeColors::PrimaryBrush() : ParseColor(Color, std::nullopt);
  }
  return *colorBrush_;
}

std::string PaymentTypeIDName(PaymentTypeID id) {
  // An enumerator without a case here falls through to its number, which the PaymentType
  // constructor would then store as the name.
  switch (id) {
    case PaymentTypeID::None: return "None";
    case PaymentTypeID::Cash: return "Cash";
    case PaymentTypeID::Voucher: return "Voucher";
    case PaymentTypeID::CreditCard: return "CreditCard";
    case PaymentTypeID::Certificate: return "Certificate";
    case PaymentTypeID::GiftCard: return "GiftCard";
    case PaymentTypeID::Coupon: return "Coupon";
    case PaymentTypeID::Comp: return "Comp";
    case PaymentTypeID::Custom: return "Custom";
    case PaymentTypeID::Membership: return "Membership";
    case PaymentTypeID::HouseAccount: return "HouseAccount";
    case PaymentTypeID::Citcon: return "Citcon";
    case PaymentTypeID::EBT: return "EBT";
    case PaymentTypeID::Deposit: return "Deposit";
  }
  return std::to_string(static_cast<int32_t>(id));
}

std::string PaymentTypeSort::Name() const { return Globals::GetPaymentTypeName(TypeID); }

Mapper_PaymentType::Mapper_PaymentType() {
  const RecordContext& ctx = RecordContext::Get();
  ID = ctx.NewGuid();
  InvoiceTime = ctx.Now();
  // Before the first load there is no branch record, and both ids stay unset.
  if (auto branch = ctx.Branch().BranchDetails()) {
    BranchID = branch->ID;
    CompanyID = branch->CompanyID;
  }
  if (auto staff = ctx.CurrentStaff()) StaffName = staff->NickName;
}

namespace {
bool IsEmpty(const OptString& s) { return !s || s->empty(); }
}  // namespace

// The payment word picks the form of the name. A card payment gets a detail after " - ": the note
// if there is one, otherwise the card number, so a card number "1234" without a note ends the name
// in " - 1234".
std::string MapperInvoice_PaymentType::PaymentName() const {
  const std::string type = PaymentType.value_or("");
  if (type == "third party account") return PaymentTypeNote.value_or("");
  if (type == "credit") {
    OptString detail;
    if (IsEmpty(PaymentTypeNote)) {
      if (!IsEmpty(CardNumber)) detail = CardNumber;
    } else if (*PaymentTypeNote == OrderStrings::ORIGIN_ONLINE_ORDER || *PaymentTypeNote == OrderStrings::ORIGIN_QR) {
      // For online and QR orders the note only tells the origin, so the reference number is
      // preferred and the origin is the fallback.
      detail = IsEmpty(POSReferenceNumber) ? PaymentTypeNote : POSReferenceNumber;
    } else {
      detail = PaymentTypeNote;
    }
    const std::string name = Globals::GetPaymentTypeName(OptString("credit")).value_or("");
    return detail ? name + " - " + *detail : name;
  }
  if (type == "citcon") return "Citcon";
  return Globals::GetPaymentTypeName(PaymentType).value_or("");
}

Decimal MapperInvoice_PaymentType::UpdatePayment(const Decimal& amtDue, const Decimal& invoiceTotal) {
  // Deposits and voided payments keep the order amount they already have.
  if (!IsDeposit && !IsVoided) OrderAmount = amtDue;
  if (PaymentType == "coupon") {
    // A rate of 0.15 on an invoice of 50.00 pays 7.50; a fixed coupon pays CouponAmt whatever the
    // total. The setter is used so that the change is notified.
    SetPaidAmount(IsCouponRate ? (invoiceTotal * CouponAmt).Round(2) : CouponAmt);
  }
  // The result is capped by what is due: the 7.50 coupon counts in full against 30.00, but only as
  // 5.00 when 5.00 is due. PaidAmount itself stays 7.50.
  return std::min(OrderAmount, PaidAmount());
}

}  // namespace velk
