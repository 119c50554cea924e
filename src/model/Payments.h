#pragma once
// The tenders, taxes and surcharges of an order as the order server returns them inside it.
// The branch's configured surcharge and discount presets come with the reference data
// (SurchargeDiscountSetting).
#include <cstdint>
#include <string>

#include "model/SurchargeDiscountSetting.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One tender of an order.
struct PaymentDetail {
  DateTime PaymentTime;
  OptString PaymentType;      // payment-type word ("cash", "credit", "gift card" ...)
  OptString PaymentTypeNote;  // custom payment name, or the origin of an online card payment
  Decimal OrderAmount;
  Decimal PaidAmount;
  Decimal TaxAmount;
  Decimal TipsAmount;
  Decimal GratuityAmount;
  Decimal ServiceChargeAmount;
  bool IsDeposit = false;
  OptString Note;
  int32_t CertificateID = 0;
  OptString GiftCardNumber;
  OptString CustomerID;
  Decimal MembershipBalanceSnapshot;
  Decimal UsedCreditSnapshot;
  Decimal RemainingCreditSnapshot;
  OptString CardNumber;
  OptString POSReferenceNumber;
  OptString EBTType;  // "food" or "cash" for an EBT card payment

  // The name the payment is listed under.
  OptString PaymentName() const;

  template <class M>
  static void Describe(M& m) {
    using P = PaymentDetail;
    m.Field("PaymentTime", &P::PaymentTime);
    m.Field("PaymentType", &P::PaymentType);
    m.Field("PaymentTypeNote", &P::PaymentTypeNote);
    m.Field("OrderAmount", &P::OrderAmount);
    m.Field("PaidAmount", &P::PaidAmount);
    m.Field("TaxAmount", &P::TaxAmount);
    m.Field("TipsAmount", &P::TipsAmount);
    m.Field("GratuityAmount", &P::GratuityAmount);
    m.Field("ServiceChargeAmount", &P::ServiceChargeAmount);
    m.Field("IsDeposit", &P::IsDeposit);
    m.Field("Note", &P::Note);
    m.Field("CertificateID", &P::CertificateID);
    m.Field("GiftCardNumber", &P::GiftCardNumber);
    m.Field("CustomerID", &P::CustomerID);
    m.Field("MembershipBalanceSnapshot", &P::MembershipBalanceSnapshot);
    m.Field("UsedCreditSnapshot", &P::UsedCreditSnapshot);
    m.Field("RemainingCreditSnapshot", &P::RemainingCreditSnapshot);
    m.Field("CardNumber", &P::CardNumber);
    m.Field("POSReferenceNumber", &P::POSReferenceNumber);
    m.Field("EBTType", &P::EBTType);
    m.Computed("PaymentName", &P::PaymentName);
  }
};

// One tax of an order.
struct OrderTaxItem {
  OptString Name;
  Decimal Amount;
  bool InclusiveTax = false;

  // The name, with "*" after a tax included in the prices.
  std::string FormattedName() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("Name", &OrderTaxItem::Name);
    m.Field("Amount", &OrderTaxItem::Amount);
    m.Field("InclusiveTax", &OrderTaxItem::InclusiveTax);
    m.Computed("FormattedName", &OrderTaxItem::FormattedName);
  }
};

// One surcharge of an order.
class OrderSurcharge : public _VelkModelBase {
 public:
  OptString ID;
  OptString OrderID;
  OptString InvoiceID;
  OptString SurchargeSettingID;  // the SurchargeDiscountSetting it came from
  OptString SurchargeBy;
  OptString Name;
  Decimal Rate;
  bool IsAmtSurcharge = false;  // a fixed amount rather than a rate

  const Decimal& Amount() const { return amount_; }
  // Rounded to cents (halves away from zero).
  void SetAmount(Decimal v) { SetField(amount_, v.Round(2), "Amount"); }

  template <class M>
  static void Describe(M& m) {
    using S = OrderSurcharge;
    m.Field("ID", &S::ID);
    m.Field("OrderID", &S::OrderID);
    m.Field("InvoiceID", &S::InvoiceID);
    m.Field("SurchargeSettingID", &S::SurchargeSettingID);
    m.Field("SurchargeBy", &S::SurchargeBy);
    m.Field("Name", &S::Name);
    m.Field("Rate", &S::Rate);
    m.Property("Amount", &S::Amount, &S::SetAmount);
    m.Field("IsAmtSurcharge", &S::IsAmtSurcharge);
  }

 private:
  Decimal amount_;
};

}  // namespace velk
