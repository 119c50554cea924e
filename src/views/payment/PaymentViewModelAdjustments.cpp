// The payment view model's adjustments of the order.
#include "views/payment/PaymentViewModel.h"

#include "services/CommunicationOrder.h"

namespace velk {
namespace {
using CO = CommunicationOrder;
OptString NameOr(const OptString& name, const char* fallback) {
  return name && !name->empty() ? name : OptString(fallback);
}
}  // namespace

void PaymentViewModel::ApplyDiscount(const OptString& name, const std::string& type, const Decimal& value) {
  FinalizePayment(CO::UpdateOrderDiscount(NameOr(name, "Order Discount"), type, value));
}

void PaymentViewModel::ApplySurcharge(const OptString& name, const std::string& type, const Decimal& value) {
  FinalizePayment(CO::UpdateOrderSurcharge(NameOr(name, "Order Surcharge"), type, value));
}

// These three only make the answer current: the pole display stays as it was.
void PaymentViewModel::MakeTaxExempt(const OptString& taxID) { SetCurrentOrder(CO::MarkTaxExempt(taxID)); }
void PaymentViewModel::ApplyPromotion(const OptString& code) { SetCurrentOrder(CO::ApplyPromotion(code)); }
void PaymentViewModel::RemovePromotion() { SetCurrentOrder(CO::RemovePromotion()); }

}  // namespace velk
