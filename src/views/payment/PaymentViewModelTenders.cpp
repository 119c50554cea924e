// The payment view model's tenders beyond cash and card.
#include "views/payment/PaymentViewModel.h"

#include <algorithm>

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {
using CO = CommunicationOrder;
}  // namespace

// The smaller of the entry and the amount due: an entry of 50.00 with 32.10 due gives 32.10, while
// 20.00 stays 20.00.
Decimal PaymentViewModel::InputCutToAmountDue() const { return std::min(InputAmount(), amountDue_); }

void PaymentViewModel::MakeGCPayment(const std::string& cardNumber) {
  if (cardNumber.empty()) return;
  FinalizePayment(CO::PayGiftCard(cardNumber, InputCutToAmountDue()));
}

void PaymentViewModel::MakeHouseAccountPayment(const std::string& customerID) {
  if (customerID.empty()) return;
  // Unlike a gift card payment, the entry is passed on uncut, even when it is above the amount
  // due.
  FinalizePayment(CO::PayHouseAccount(customerID, InputAmount()));
}

void PaymentViewModel::MakeCustomerPayment(const std::string& customerID) {
  // An unknown member is told to the cashier by a toast, where the house account simply ignores an
  // empty ID.
  if (customerID.empty()) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("MembershipNotFound")));
    return;
  }
  FinalizePayment(CO::PayMembership(customerID, InputAmount()));
}

void PaymentViewModel::MakeCompPayment(const std::string& note) { FinalizePayment(CO::PayHouseComp(note, InputAmount())); }

void PaymentViewModel::MakeCustomPayment(const std::string& name) { FinalizePayment(CO::Pay3rdParty(name, InputAmount())); }

void PaymentViewModel::MakeCitconPayment() {
  // Lowers the entry itself, not just the amount sent, because the payment reads InputAmount()
  // again afterwards.
  if (amountDue_ < InputAmount()) SetInput(amountDue_);
  FinalizePayment(CO::PayCitcon(InputAmount()));
}

void PaymentViewModel::setPaymentState(int state) {
  // The number is checked before the cast. The check relies on MAIN being the lowest state and EBT
  // the highest, so a state added after EBT would be ignored here.
  if (state < int(PAYMENT_STATE::MAIN) || state > int(PAYMENT_STATE::EBT)) return;
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE(state)); });
}

}  // namespace velk
