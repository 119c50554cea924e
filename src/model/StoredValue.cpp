/*
 * Builds the cloud records for gift cards, loyalty and house accounts, taking branch, company,
 * staff member and clock from the shared RecordContext. The constructors delegate to one another:
 * the default one stamps the context, and the longer ones add the card, customer or payment on
 * top. A gift-card or loyalty record then gets its kind from a marking method, which refuses a
 * record without a card number or customer. House-account records instead come from factories that
 * return null without a customer. The context is read at the moment of each call, so the branch
 * should be loaded before records are built.
 */
#include "model/StoredValue.h"

#include <algorithm>
#include <stdexcept>

#include "model/CardOrder.h"
#include "model/Globals.h"
#include "model/OrderDetails.h"
#include "model/PaymentStrings.h"
#include "model/Payments.h"
#include "model/RecordContext.h"
#include "model/Requests.h"

namespace velk {
namespace {

// Null when no branch is loaded, so each caller checks before reading from it.
std::shared_ptr<Branch> LoadedBranch() { return RecordContext::Get().Branch().BranchDetails(); }

OptString LoadedBranchCompanyID() {
  const auto branch = LoadedBranch();
  return branch ? branch->CompanyID : std::nullopt;
}

// An absent string and an empty one both count as no text; the marking methods and the
// house-account factory rely on this.
bool HasText(const OptString& text) { return text && !text->empty(); }

}  // namespace

// ---------------------------------------------------------------------------
// Gift cards

GiftCard::GiftCard() : CompanyID(LoadedBranchCompanyID()) {}

// IssuedBy stays 0, so IsNewCard() still answers true for this card although it is activated.
GiftCard::GiftCard(OptString cardNum) : GiftCard() {
  CardNumber = std::move(cardNum);
  IsActivated = true;
}

GiftCardDto::GiftCardDto() : TranDate(RecordContext::Get().Now()) {
  if (const auto branch = LoadedBranch()) {
    CompanyID = branch->CompanyID;
    BranchID = branch->ID;
  }
}

// InvoiceID is not filled in here; a caller that needs it sets it afterwards.
GiftCardDto::GiftCardDto(const CardOrderDetails& detail) : GiftCardDto() {
  // Read once, so that the transaction, issue and refill dates are identical; this replaces the
  // TranDate set by the default constructor.
  const DateTime now = RecordContext::Get().Now();
  CardNumber = detail.CardNumber;
  Amt = detail.TotalAmount;
  Balance = detail.TotalAmount;
  // The presence of a card balance on the order line decides the kind: with one it is a reload,
  // without one a new card.
  TranType = detail.CardBalance ? GiftCardTransType::Topup : GiftCardTransType::NewCard;
  TranDate = IssuedDate = LastRefill = now;
  IssuedBy = CurrentStaffID();
  IsActivated = true;
}

GiftCardDto::GiftCardDto(OptString invoiceID, const PaymentDetail& payment) : GiftCardDto() {
  TakeGiftCardTender(std::move(invoiceID), payment.PaymentType, payment.GiftCardNumber, payment.PaidAmount);
}

GiftCardDto::GiftCardDto(OptString invoiceID, const MapperInvoice_PaymentType& payment) : GiftCardDto() {
  TakeGiftCardTender(std::move(invoiceID), payment.PaymentType, payment.GiftCardNumber, payment.PaidAmount());
}

void GiftCardDto::TakeGiftCardTender(OptString invoiceID, const OptString& paymentType, const OptString& cardNumber,
                                     const Decimal& paidAmount) {
  // Leaving before anything is assigned keeps CardNumber empty, and that is what makes a later
  // AddNewCard, AddBalance, AsCharge or Void return false for cash and other tenders.
  if (paymentType != PaymentStrings::GIFTCARD) return;
  InvoiceID = std::move(invoiceID);
  CardNumber = cardNumber;
  Amt = paidAmount;
}

// False has two meanings. Without a card number TranType is untouched, but with a Balance of -5
// the type has already been changed when false comes back. A balance of exactly 0 gives true.
bool GiftCardDto::Mark(GiftCardTransType type) {
  if (!HasText(CardNumber)) return false;
  TranType = type;
  return Balance >= Decimal(0);
}

std::string GiftCardOrderDTO::GetOrderTypeString() const {
  static const std::pair<const char*, const char*> kinds[] = {
      {"gift card", "GiftCard"},
      {"house account", "HouseAccount"},
      {"membership", "MembershipText/Text"},
      {"certificate", "CertificateText/Text"},
  };
  for (const auto& [word, key] : kinds) {
    // The match is exact and case-sensitive, so "Gift Card" finds nothing; an absent OrderType
    // equals none of the words and also ends in the empty string.
    if (OrderType == word) return Globals::GetTranslatedString(std::string(key));
  }
  return "";
}

// ---------------------------------------------------------------------------
// Loyalty

std::shared_ptr<RewardSettingDiscount> RewardSetting::GetRewardDiscount(const OptString& id) const {
  // Null entries in the list are skipped. An absent id equals another absent id, so it would find
  // a reward that has no ID itself.
  const auto it = std::find_if(RewardDiscounts.begin(), RewardDiscounts.end(),
                               [&](const auto& d) { return d && d->ID == id; });
  return it == RewardDiscounts.end() ? nullptr : *it;
}

RewardSelection::RewardSelection(const RewardSettingDiscount& rsd, int32_t currentPoints,
                                 const std::vector<std::shared_ptr<OrderDetails>>* details)
    : ID(rsd.ID), Title(rsd.Title), Points(rsd.Points), HasEnoughPoints(currentPoints >= rsd.Points) {
  // Only a null pointer is refused; an empty list is accepted and gives MaxEligible 0 with
  // IsNotEligible set.
  if (!details) throw std::invalid_argument("details");
  const auto isRewardItem = [&](int32_t menuItemID) {
    return std::any_of(rsd.DiscountItems.begin(), rsd.DiscountItems.end(),
                       [&](const auto& item) { return item && item->MenuItemID == menuItemID; });
  };
  for (const auto& line : *details) {
    // Quantities are summed, not lines: matching lines of 2 and 1 with positive totals give 3,
    // while a matching line with a total of 0 adds nothing.
    if (line && line->TotalAmount > Decimal(0) && isRewardItem(line->MenuItemID)) MaxEligible += line->Quantity;
  }
  IsNotEligible = MaxEligible < 1;
}

// The cost is tested before the division, which keeps a cost of 0 from dividing by zero. The
// division drops the remainder: 250 points at a cost of 100 give 2, and 50 points give 0 with
// HasEnoughPoints false. IsNotEligible keeps its default of false for credits.
RewardSelection::RewardSelection(const RewardSettingCredit& rsc, int32_t currentPoints)
    : ID(rsc.ID),
      Title(rsc.Title),
      Points(rsc.Points),
      Prepaid(rsc.Amount),
      MaxEligible(rsc.Points < 1 ? 99 : currentPoints / rsc.Points),
      HasEnoughPoints(currentPoints >= rsc.Points) {}

// The upper limit is enforced here and not in SetQty, which takes whatever number it is given.
// With MaxEligible 2 the third call returns false and the quantity stays 2.
bool RewardSelection::DoIncrement() {
  if (!HasEnoughPoints || qty_ >= MaxEligible) return false;
  SetQty(qty_ + 1);
  return true;
}

// Stops at 0, so the quantity cannot be stepped below none.
bool RewardSelection::DoDecrement() {
  if (qty_ < 1) return false;
  SetQty(qty_ - 1);
  return true;
}

// The creation time is stored as universal time; LocalCreationDateTime converts it back for
// display, so code that sets CreationDate must keep to universal time.
CustomerRewardTransaction::CustomerRewardTransaction()
    : ID(RecordContext::Get().NewGuid()),
      DeviceTypeID(1),
      CreationDate(RecordContext::Get().Now().ToUniversalTime()),
      StaffID(CurrentStaffID()) {
  if (const auto branch = LoadedBranch()) {
    BranchID = branch->ID;
    BranchName = branch->Name;
    CompanyID = branch->CompanyID;
  }
}

CustomerRewardTransaction::CustomerRewardTransaction(OptString customerID) : CustomerRewardTransaction() {
  CustomerID = std::move(customerID);
}

CustomerRewardTransaction::CustomerRewardTransaction(OptString customerID, Decimal prepaid, OptString orderID)
    : CustomerRewardTransaction(std::move(customerID)) {
  PrepaidAmt = prepaid;
  OrderID = std::move(orderID);
}

bool CustomerRewardTransaction::Mark(ActivityType type) {
  if (!HasText(CustomerID)) return false;
  ActivityTypeID = type;
  return true;
}

// Marking comes first, so a record without a customer keeps its points as they were. Set the
// points before calling, and call once: 30 becomes -30, and a second call turns it back to 30.
bool CustomerRewardTransaction::SetAsProcessVoidPoints() {
  if (!Mark(ActivityType::VOIDHISTORY)) return false;
  Points = -Points;
  return true;
}

// Adds to what is already there, so several rewards can be gathered in one transaction. Two of a
// reward costing 100 points with 5 of credit add 200 points and 10 of credit. The quantity is read
// now; later changes to the selection are not followed.
void CustomerRewardTransaction::With(const RewardSelection& reward) {
  Points += reward.Qty() * reward.Points;
  PrepaidAmt += Decimal(reward.Qty()) * reward.Prepaid;
}

// Only the earned, payment and reload names go through translation; the redemption and adjustment
// names are fixed English text.
std::string CustomerRewardTransaction::GetActivityName() const {
  switch (ActivityTypeID) {
    case ActivityType::REDEEMREWARD: return "Redemption";
    case ActivityType::EARNPOINTS: return Globals::GetTranslatedString(std::string("Earned"));
    case ActivityType::CREDITPAY: return Globals::GetTranslatedString(std::string("Payment"));
    case ActivityType::CREDITRELOAD: return Globals::GetTranslatedString(std::string("Reload"));
    case ActivityType::VOIDHISTORY: return "Adjustment";
    default: return "";
  }
}

// ---------------------------------------------------------------------------
// House accounts

DateTime HouseAccountTransactionDTO::PurchaseDate() const { return RecordContext::Get().Now(); }

// Taken from the company details rather than from the branch's CompanyID, which the gift-card and
// loyalty records use.
OptString HouseAccountTransactionDTO::CompanyId() const {
  const auto company = RecordContext::Get().Branch().CompanyDetails();
  return company ? company->ID : std::nullopt;
}

OptString HouseAccountTransactionDTO::BranchId() const {
  const auto branch = LoadedBranch();
  return branch ? branch->ID : std::nullopt;
}

OptString HouseAccountTransactionDTO::BranchName() const {
  const auto branch = LoadedBranch();
  return branch ? branch->Name : std::nullopt;
}

namespace {
// Shared by the three public factories, which differ only in the activity code. The adjustment is
// passed on with its sign unchanged, and callers must be ready for a null result.
std::shared_ptr<HouseAccountTransactionDTO> CreateCreditTransaction(int32_t activity, const OptString& customerId,
                                                                    Decimal creditAdjustment,
                                                                    const OptString& orderId,
                                                                    const OptString& invoiceNumber) {
  if (!HasText(customerId)) return nullptr;
  auto t = std::make_shared<HouseAccountTransactionDTO>(customerId, creditAdjustment, orderId, invoiceNumber);
  t->Activity = activity;
  return t;
}
}  // namespace

std::shared_ptr<HouseAccountTransactionDTO> CreatePayoffCreditTransaction(const OptString& customerId,
                                                                          Decimal creditAdjustment,
                                                                          const OptString& orderId,
                                                                          const OptString& invoiceNumber) {
  return CreateCreditTransaction(HouseAccountTransactionDTO::ACTIVITY_PAYOFF, customerId, creditAdjustment, orderId,
                                 invoiceNumber);
}

std::shared_ptr<HouseAccountTransactionDTO> CreateChargeCreditTransaction(const OptString& customerId,
                                                                          Decimal creditAdjustment,
                                                                          const OptString& orderId,
                                                                          const OptString& invoiceNumber) {
  return CreateCreditTransaction(HouseAccountTransactionDTO::ACTIVITY_CHARGE, customerId, creditAdjustment, orderId,
                                 invoiceNumber);
}

std::shared_ptr<HouseAccountTransactionDTO> CreateRefundCreditTransaction(const OptString& customerId,
                                                                          Decimal creditAdjustment,
                                                                          const OptString& orderId,
                                                                          const OptString& invoiceNumber) {
  return CreateCreditTransaction(HouseAccountTransactionDTO::ACTIVITY_REFUND, customerId, creditAdjustment, orderId,
                                 invoiceNumber);
}

// Any code outside 1 to 3, including the default 0 of an unfilled record, is shown as "Activity".
std::string HouseAccountHistory::ActivityName() const {
  switch (TransactionType) {
    case 1: return "Credit";
    case 2: return "Payment";
    case 3: return "Refund";
    default: return "Activity";
  }
}

}  // namespace velk
