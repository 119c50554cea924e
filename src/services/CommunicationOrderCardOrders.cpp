// Card orders: the invoices that sell or reload gift cards, certificates, memberships and
// house-account credit. Methods without an id act on the card order this terminal holds.
#include <exception>

#include "model/LoggingService.h"
#include "model/SessionState.h"
#include "model/ToastEvents.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationOrderInternal.h"

namespace velk {

using namespace order_detail;
using CO = CommunicationOrder;
using CardOrderPtr = CO::CardOrderPtr;

namespace {

// Shared by CatchingRead and GetCardOrders, so a failed single read and a failed list read show
// the same words whatever the cause was.
constexpr const char* ReadFailed = "Failed to retrieve Card Order";

// Gives null when the reply names no card order. It catches nothing, so a failed request or
// unreadable text reaches the caller as an exception unless the caller wraps the read, as
// CatchingRead does.
CardOrderPtr ReadCardOrder(const OptString& text) { return CO::ReadRecord<CardOrder>(text); }

// A card-order read that shows any error as the fixed toast and gives none.
CardOrderPtr CatchingRead(const std::string& path) {
  // The try covers both the request and the decoding, so a broken connection and a malformed reply
  // end alike: one toast and null. The exception text is dropped, not logged.
  try {
    return ReadCardOrder(CO::GET(path));
  } catch (const std::exception&) {
    ToastEvents::ErrorToastEvent(std::string(ReadFailed));
    return nullptr;
  }
}

}  // namespace

// Null has two meanings here: the server holds no card order for this terminal, or the read
// failed. Only the second raises a toast.
CardOrderPtr CO::GetCardOrder() { return CatchingRead("api/CardOrder"); }

// Segment prepares the id for use as one path segment. The read takes no lock and leaves
// SessionState alone, unlike LockCardOrder.
CardOrderPtr CO::GetCardOrder(const OptString& id) { return CatchingRead("api/CardOrder/order/" + Segment(id)); }

// Unlike CatchingRead this also logs the exception. An empty list can mean no orders between start
// and end or a failed read, and only the toast tells the two apart.
std::vector<std::shared_ptr<GiftCardOrderDTO>> CO::GetCardOrders(const DateTime& start, const DateTime& end) {
  try {
    return ReadList<GiftCardOrderDTO>(GET("api/CardOrder/orders", {{"start", start}, {"end", end}}));
  } catch (const std::exception& e) {
    LoggingService::LogCloudEvent(std::string("GetCardOrders"), e);
    ToastEvents::ErrorToastEvent(std::string(ReadFailed));
    return {};
  }
}

// Not guarded by a try: a request that throws passes through to the caller, and false is kept for
// a reply without a card order.
bool CO::LockCardOrder(const OptString& id) {
  // An empty reply and a JSON null both name no card order: the lock failed.
  const CardOrderPtr cardOrder = ReadCardOrder(GET("api/CardOrder/lock/" + Segment(id)));
  if (!cardOrder) return false;
  // Reached only once the lock is granted, so a refused lock leaves the session with the card
  // order it had before.
  if (cardOrder != SessionState::CurrentCardOrder()) SessionState::SetCurrentCardOrder(cardOrder);
  return true;
}

// Only asks the server to release. The card order that LockCardOrder stored in SessionState is not
// cleared here.
bool CO::UnlockCardOrder() { return POSTBOOL("api/CardOrder/unlock"); }

// The four values travel as a JSON body, not in the query. The new card order is only returned;
// storing it as the session's current one is left to the caller.
CardOrderPtr CO::CreateCardOrder(const OptString& cardOrderType, const OptString& customerID,
                                 const OptString& customerName, const OptString& customerPhone) {
  return ReadCardOrder(
      POSTBODY("api/CardOrder", ObjectBody(NewCardOrderRequest(cardOrderType, customerID, customerName, customerPhone))));
}

// The balance is optional because it may not be known for the card; the other two values go out as
// given.
CardOrderPtr CO::CreateGiftCardDetail(const OptString& cardNumber, const Decimal& reloadAmt,
                                      const std::optional<Decimal>& currentBalance) {
  // Both branches build a parameter named "balance", so an unknown balance stays distinct from a
  // known balance of 0.
  const QueryParam balance =
      currentBalance ? QueryParam("balance", *currentBalance) : QueryParam("balance", std::nullopt);
  return ReadCardOrder(POST("api/CardOrder/detail/gift-card",
                            {{"reload_amount", reloadAmt}, balance, {"card_number", cardNumber}}));
}

// The balance is a plain Decimal here, so unlike a gift card a membership cannot be added with its
// balance left unknown.
CardOrderPtr CO::CreateMembershipDetail(const Decimal& reloadAmt, const Decimal& currentBalance) {
  return ReadCardOrder(
      POST("api/CardOrder/detail/membership", {{"reload_amount", reloadAmt}, {"balance", currentBalance}}));
}

// Follows the membership call and adds the credit limit, which the server needs as a separate
// value beside the balance.
CardOrderPtr CO::CreateHouseAccountDetail(const Decimal& reloadAmt, const Decimal& currentBalance,
                                          const Decimal& creditLimit) {
  return ReadCardOrder(POST("api/CardOrder/detail/house-account",
                            {{"reload_amount", reloadAmt}, {"balance", currentBalance}, {"credit_limit", creditLimit}}));
}

// Carries no amount or balance: the id alone tells the server which certificate is sold.
CardOrderPtr CO::CreateCertificateDetail(int32_t certificateID) {
  return ReadCardOrder(POST("api/CardOrder/detail/certificate", {{"certificate_id", certificateID}}));
}

// The quantity is not checked here, so 0 or a negative number goes to the server as it stands.
CardOrderPtr CO::SetCardDetailQuantity(const OptString& detailID, int32_t quantity) {
  return ReadCardOrder(POST("api/CardOrder/detail/quantity", {{"detail_id", detailID}, {"quantity", quantity}}));
}

// Changes the reload amount of an existing detail. The path says "reload_amount" but the parameter
// is "amount", unlike the "reload_amount" parameter of the create calls.
CardOrderPtr CO::SetCardDetailAmount(const OptString& detailID, const Decimal& amount) {
  return ReadCardOrder(POST("api/CardOrder/detail/reload_amount", {{"detail_id", detailID}, {"amount", amount}}));
}

// The parameter is "card_balance" here, whereas the create calls send the same kind of value as
// "balance".
CardOrderPtr CO::SetCardDetailBalance(const OptString& detailID, const Decimal& balance) {
  return ReadCardOrder(
      POST("api/CardOrder/detail/card_balance", {{"detail_id", detailID}, {"card_balance", balance}}));
}

// Answers only yes or no, so a card order the caller already holds does not show the new customer
// until it is read again.
bool CO::SetCardOrderCustomer(const OptString& customerID) {
  return POSTBOOL("api/CardOrder/customer", {{"customer_id", customerID}});
}

CardOrderPtr CO::RemoveExtraneousGiftCardDetails() {
  return ReadCardOrder(DELETE("api/CardOrder/detail/extraneous", QueryParams{}));
}

// Posts to a different endpoint from SetCardOrderCashTips, so the two amounts are not
// interchangeable.
bool CO::SetCardOrderTips(const Decimal& tips) { return POSTBOOL("api/CardOrder/tips", {{"tips", tips}}); }

bool CO::SetCardOrderCashTips(const Decimal& tips) {
  return POSTBOOL("api/CardOrder/adjust/cash-tips", {{"tips", tips}});
}

// Names its card order by id, unlike the payment calls below, so the invoice need not be the one
// this terminal holds.
bool CO::VoidCardInvoice(const OptString& id, const OptString& voidBy, const OptString& voidReason) {
  return POSTBOOL("api/CardOrder/void", {{"id", id}, {"void_by", voidBy}, {"void_reason", voidReason}});
}

// The payment calls from here on return the card order as the server sees it after the tender; a
// caller should go on with that record, not the one it had.
CardOrderPtr CO::PayCardOrderCash(const Decimal& value) {
  return ReadCardOrder(POST("api/CardOrder/payment/cash", {{"paid_amount", value}}));
}

CardOrderPtr CO::PayCardOrderCitcon(const Decimal& value) {
  return ReadCardOrder(POST("api/CardOrder/payment/citcon", {{"paid_amount", value}}));
}

// The transaction goes in the body and the query holds just a fixed pair, where PayCreditCard on
// an ordinary order sends the staff name.
CardOrderPtr CO::PayCardOrderCreditCard(const CreditTransactionNew& transaction) {
  return ReadCardOrder(
      POSTBODY("api/CardOrder/payment/credit-card", QueryParam("payment", "payment"), SharedBody(transaction)));
}

CardOrderPtr CO::PayCardOrderMembership(const OptString& customerID, const Decimal& value) {
  return ReadCardOrder(
      POST("api/CardOrder/payment/membership", {{"customer_id", customerID}, {"paid_amount", value}}));
}

CardOrderPtr CO::PayCardOrder3rdParty(const OptString& customName, const Decimal& amount) {
  return ReadCardOrder(
      POST("api/CardOrder/payment/third-party-account", {{"account_name", customName}, {"paid_amount", amount}}));
}

// The amount is sent as "value", not "paid_amount" as in the other card-order tenders.
CardOrderPtr CO::PayCardOrderCoupon(const OptString& couponType, const Decimal& value) {
  return ReadCardOrder(POST("api/CardOrder/payment/coupon_type", {{"coupon_type", couponType}, {"value", value}}));
}

CardOrderPtr CO::PayCardOrderGiftCard(const OptString& giftCardNumber, const Decimal& value) {
  return ReadCardOrder(
      POST("api/CardOrder/payment/gift-card", {{"gift_card", giftCardNumber}, {"paid_amount", value}}));
}

// The note is sent as "comp_reason"; the order of the two parameters differs from that of the
// arguments.
CardOrderPtr CO::PayCardOrderHouseComp(const OptString& note, const Decimal& value) {
  return ReadCardOrder(POST("api/CardOrder/payment/house-comp", {{"paid_amount", value}, {"comp_reason", note}}));
}

}  // namespace velk
