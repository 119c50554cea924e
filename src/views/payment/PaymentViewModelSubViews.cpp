// The payment view model's tenders of the payment sub-views (EBT, certificate, coupon, voucher).
#include "views/payment/PaymentViewModel.h"

#include "services/CommunicationOrder.h"

namespace velk {

using CO = CommunicationOrder;

// Builds the record from the terminal's response and drops the result; callers that need to know
// whether it was taken use the other overload.
void PaymentViewModel::MakeEBTPayment(const TransactionResponse& response, const std::string& ebtType) {
  MakeEBTPayment(CreditTransactionNew(response, ebtType));
}

bool PaymentViewModel::MakeEBTPayment(const CreditTransactionNew& record) {
  auto order = CO::PayEBT(record);
  // Read before the move, which leaves the pointer null.
  const bool taken = order != nullptr;
  FinalizePayment(std::move(order));
  return taken;
}

bool PaymentViewModel::MakeCertificatePayment(const std::vector<int32_t>& certificateIDs) {
  // Nothing to post means nothing was refused, hence true.
  if (certificateIDs.empty()) return true;
  auto order = CO::PayCertificate(certificateIDs);
  const bool answered = order != nullptr;
  FinalizePayment(std::move(order));
  return answered;
}

// The value is posted as given, not cut to the amount due.
void PaymentViewModel::MakeCouponPayment(const std::string& couponType, const Decimal& value) {
  FinalizePayment(CO::PayCoupon(couponType, value));
}

void PaymentViewModel::MakeVoucherPayment(const OptString& voucherNumber) {
  if (voucherNumber.value_or("").empty()) return;
  FinalizePayment(CO::PayVoucher(voucherNumber));
}

// The server's answer goes through FinalizePayment as a payment's does, so the amount due and the
// keypad follow the order without the voucher.
void PaymentViewModel::RemoveVoucherPayment(const OptString& voucherNumber) {
  if (voucherNumber.value_or("").empty()) return;
  FinalizePayment(CO::PayVoucherRemove(voucherNumber));
}

}  // namespace velk
