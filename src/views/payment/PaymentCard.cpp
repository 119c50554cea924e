// The card tender of the payment page.
#include "views/payment/PaymentPage.h"

namespace velk {

// The card terminal's sale is not wired yet: a card tap does nothing.
QCoro::Task<> PaymentPage::CreditAsync() { co_return; }

}  // namespace velk
