/*
 * Derives the display names of payments and taxes, choosing a payment's wording by its type word
 * and then by the details it carries.
 */
#include "model/Payments.h"

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/PaymentStrings.h"

namespace velk {
namespace {

bool IsNullOrEmpty(const OptString& s) { return !s || s->empty(); }

// A missing name becomes empty text so that a suffix can be joined to it.
std::string TypeName(const char* paymentType) {
  return Globals::GetPaymentTypeName(OptString(paymentType)).value_or("");
}

}  // namespace

OptString PaymentDetail::PaymentName() const {
  if (PaymentType == PaymentStrings::THIRD_PARTY_ACCOUNT) return PaymentTypeNote;
  if (PaymentType == PaymentStrings::CREDIT) {
    // The EBT kind wins over any note or card number.
    if (!IsNullOrEmpty(EBTType)) return PaymentStrings::GetReadableEBTName(EBTType);
    std::string suffix;
    if (!IsNullOrEmpty(PaymentTypeNote)) {
      const bool online = *PaymentTypeNote == OrderStrings::ORIGIN_ONLINE_ORDER || *PaymentTypeNote == OrderStrings::ORIGIN_QR;
      // An online origin gives way to the reference number when there is one: "QR Order" with
      // reference "1234" yields " - 1234", without it " - QR Order". The card number is used only
      // when there is no note.
      suffix = " - " + (online && !IsNullOrEmpty(POSReferenceNumber) ? *POSReferenceNumber : *PaymentTypeNote);
    } else if (!IsNullOrEmpty(CardNumber)) {
      suffix = " - " + *CardNumber;
    }
    return TypeName(PaymentStrings::CREDIT) + suffix;
  }
  if (PaymentType == PaymentStrings::CITCON) return std::string("Citcon");
  if (PaymentType == PaymentStrings::HOUSE_COMPLEMENTARY) {
    return TypeName(PaymentStrings::HOUSE_COMPLEMENTARY) + " - " + PaymentTypeNote.value_or("");
  }
  return Globals::GetPaymentTypeName(PaymentType);
}

std::string OrderTaxItem::FormattedName() const { return Name.value_or("") + (InclusiveTax ? "*" : ""); }

}  // namespace velk
