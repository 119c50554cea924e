// Tenders on the current order. The server answers each with the recomputed order.
#include "services/CommunicationOrder.h"
#include "services/CommunicationOrderInternal.h"

namespace velk {

using namespace order_detail;
using OrderPtr = CommunicationOrder::OrderPtr;

// ReadOrder decodes the reply, and the tenders below share this pattern. The caller should replace
// its copy of the order with the result, which may be null.
OrderPtr CommunicationOrder::PayCash(const Decimal& amount) {
  return ReadOrder(POST("v2/Payment/cash", {{"paid_amount", amount}}));
}

OrderPtr CommunicationOrder::PayCitcon(const Decimal& amount) {
  return ReadOrder(POST("v2/Payment/citcon", {{"paid_amount", amount}}));
}

// Sends the transaction record as the body with the staff name in the query. PayEBT sends the same
// two things, so only the path tells the server which kind of tender it is.
OrderPtr CommunicationOrder::PayCreditCard(const CreditTransactionNew& creditTransactionNew) {
  return ReadOrder(POSTBODY("v2/Payment/credit-card", StaffParam(), SharedBody(creditTransactionNew)));
}

OrderPtr CommunicationOrder::PayEBT(const CreditTransactionNew& creditTransactionNew) {
  return ReadOrder(POSTBODY("v2/Payment/ebt", StaffParam(), SharedBody(creditTransactionNew)));
}

// From here to PayCertificate the values go in a typed JSON body instead of the query.
OrderPtr CommunicationOrder::Pay3rdParty(const OptString& customName, const Decimal& amount) {
  return ReadOrder(POSTBODY("v2/Payment/third-party-account", ObjectBody(ThirdPartyPaymentRequest(customName, amount))));
}

OrderPtr CommunicationOrder::PayHouseComp(const OptString& note, const Decimal& amount) {
  return ReadOrder(POSTBODY("v2/Payment/house-comp", ObjectBody(CompPaymentRequest(note, amount))));
}

OrderPtr CommunicationOrder::PayCoupon(const OptString& couponType, const Decimal& value) {
  return ReadOrder(POSTBODY("v2/Payment/coupon", ObjectBody(CouponPaymentRequest(couponType, value))));
}

// PayHouseAccount builds the same CustomerPaymentRequest; a mix-up of the two paths would still be
// a well-formed request but would charge another account.
OrderPtr CommunicationOrder::PayMembership(const OptString& customerID, const Decimal& amount) {
  return ReadOrder(POSTBODY("v2/Payment/membership", ObjectBody(CustomerPaymentRequest(customerID, amount))));
}

OrderPtr CommunicationOrder::PayHouseAccount(const OptString& customerID, const Decimal& amount) {
  return ReadOrder(POSTBODY("v2/Payment/house-account", ObjectBody(CustomerPaymentRequest(customerID, amount))));
}

OrderPtr CommunicationOrder::PayGiftCard(const OptString& giftCardNumber, const Decimal& amount) {
  return ReadOrder(POSTBODY("v2/Payment/gift-card", ObjectBody(GiftCardPaymentRequest(giftCardNumber, amount))));
}

// Takes no amount, so the ids alone decide what is paid. The vector is moved through to the
// request without a copy.
OrderPtr CommunicationOrder::PayCertificate(std::vector<int32_t> certificateIDs) {
  return ReadOrder(
      POSTBODY("v2/Payment/certificate", ObjectBody(CertificatePaymentRequest(std::move(certificateIDs)))));
}

// POST adds the voucher and DELETE on the same path removes it, both naming it by number in the
// query.
OrderPtr CommunicationOrder::PayVoucher(const OptString& voucherNumber) {
  return ReadOrder(POST("v2/Payment/voucher", {{"voucher", voucherNumber}}));
}

OrderPtr CommunicationOrder::PayVoucherRemove(const OptString& voucherNumber) {
  return ReadOrder(DELETE("v2/Payment/voucher", QueryParams{{"voucher", voucherNumber}}));
}

OrderPtr CommunicationOrder::ApplyPromotion(const OptString& code) {
  return ReadOrder(POST("v2/promotion", {{"code", code}}));
}

// Sends no code, so the call cannot single out one promotion by name.
OrderPtr CommunicationOrder::RemovePromotion() { return ReadOrder(DELETE("v2/promotion", QueryParams{})); }

// Returns only success, not the recomputed order, so the caller's copy of the order keeps its old
// figures until it is read again.
bool CommunicationOrder::SetCashTips(const Decimal& tips) {
  return POSTBOOL("v2/Payment/adjust/cash-tips", {{"tips", tips}});
}

}  // namespace velk
