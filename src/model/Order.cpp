/*
 * Holds the behaviour of an order and its seats: cleaning up lists after a record is read, setters
 * that derive or bound values, and queries over lines and payments. Line queries go through
 * DetailsList(), which flattens the seats into a fresh vector and skips null entries, so they can
 * use each line without a null check. SetNumOfGuest draws on the branch's tip settings, and
 * UpdateTable is the one method here that reaches out to the order table API.
 */
#include "model/Order.h"

#include <algorithm>
#include <limits>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/OrderTableApi.h"
#include "model/PaymentStrings.h"
#include "model/RecordContext.h"
#include "model/core/Culture.h"

namespace velk {
namespace {

bool IsNullOrEmpty(const OptString& s) { return !s || s->empty(); }

bool StatusIs(const OptString& status, const char* word) { return status && *status == word; }

}  // namespace

// Null entries are dropped in the same pass, so the sort below can dereference both sides. Lines
// with the same AddedTime keep the order they arrived in.
void OrderSeat::AfterRead() {
  std::vector<std::shared_ptr<OrderDetails>> kept;
  kept.reserve(DetailsList.size());
  for (const auto& d : DetailsList) {
    if (d && d->Quantity >= 1 && IsNullOrEmpty(d->DeletedBy)) kept.push_back(d);
  }
  std::stable_sort(kept.begin(), kept.end(),
                   [](const auto& a, const auto& b) { return a->AddedTime < b->AddedTime; });
  DetailsList.Reset(std::move(kept));
}

// ---------------------------------------------------------------------------
// OrderBase

bool OrderBase::IsOnlineOrder() const { return Origin == OrderStrings::ORIGIN_ONLINE_ORDER; }

bool OrderBase::IsQROrder() const { return Origin == OrderStrings::ORIGIN_QR; }

// CombinedFromTables needs a leading blank to be set apart from the first table: "A1" and " A2 A3"
// give "A1+A2+A3". A missing part counts as empty text.
std::string OrderBase::AllTableNames() const {
  std::string combined = CombinedFromTables.value_or("");
  std::replace(combined.begin(), combined.end(), ' ', '+');
  return TableName.value_or("") + combined;
}

void OrderBase::SetCustomerID(OptString v) {
  if (v && Culture::IsWhiteSpace(*v)) v.reset();
  customerID_ = std::move(v);
}

void OrderBase::SetNumOfGuest(int32_t n) {
  // The guest count is stored first and both rates start again from 0, so a smaller party loses a
  // rate that a larger one had earned.
  SetField(numOfGuest_, n, "NumOfGuest");
  // Without tip settings (nothing loaded yet) neither rate applies.
  const std::shared_ptr<TipsSetting> tips = RecordContext::Get().Branch().Tips();
  ServiceChargePercentage = 0;
  TipsPercentage = 0;
  if (!tips) return;
  // OrderType must already be set when the guest count arrives, since the service charge depends
  // on it. With a condition of 6 and a percentage of 18, 6 guests get 0.18 and 5 get 0. A missing
  // condition leaves the rate at 0.
  if (OrderType == OrderStrings::ORDER_TYPE_STAY && tips->ServiceChargeCondition &&
      n >= *tips->ServiceChargeCondition) {
    ServiceChargePercentage = tips->ServiceChargePercentage / 100;
  }
  // Unlike the service charge, this rate applies to every order type.
  if (tips->GratutityCondition && n >= *tips->GratutityCondition) {
    TipsPercentage = tips->GratutityPercentage / 100;
  }
}

void OrderBase::SetTotalAmount(Decimal v) {
  // For example, -3.20 is stored as 0 and 12.345 as 12.35.
  SetField(totalAmount_, v.IsNegative() ? Decimal(0) : v.Round(2), "TotalAmount");
}

// An order of the stay type without a table name does not count.
bool OrderBase::IsDineInOrder() const {
  return OrderType == OrderStrings::ORDER_TYPE_STAY && !IsNullOrEmpty(TableName);
}

// ---------------------------------------------------------------------------
// Order

std::vector<std::shared_ptr<OrderDetails>> Order::DetailsList() const {
  std::vector<std::shared_ptr<OrderDetails>> all;
  for (const auto& seat : SeatList) {
    if (!seat) continue;
    for (const auto& d : seat->DetailsList) {
      if (d) all.push_back(d);
    }
  }
  return all;
}

int32_t Order::ItemCount() const {
  // Summed in 64 bits and then clamped, so extreme quantities end at the int32_t limits instead of
  // overflowing.
  int64_t sum = 0;
  for (const auto& d : DetailsList()) sum += d->Quantity;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// ServerName is a public field, and assigning it directly notifies nobody; use this setter when
// listeners must hear of the change.
void Order::SetServer(OptString name) {
  ServerName = std::move(name);
  OnPropertyChanged("ServerName");
}

// A group sequence number below 1 counts as unset and falls back to SequenceNumber: parent "12"
// with group number 0 and SequenceNumber 3 gives "12 - 3".
OptString Order::GetAdjustedOrderNumber() const {
  if (IsNullOrEmpty(OrderGroupParent)) return OrderNumber;
  const int32_t position = OrderGroupSequenceNumber < 1 ? SequenceNumber : OrderGroupSequenceNumber;
  return *OrderGroupParent + " - " + std::to_string(position);
}

int32_t Order::GetDetailCount() const { return static_cast<int32_t>(DetailsList().size()); }

// Returns the first match in seat order, or null. The line is shared with the seat, so changes
// made through the pointer show in the order.
std::shared_ptr<OrderDetails> Order::GetDetail(const OptString& detailID) const {
  for (const auto& d : DetailsList()) {
    if (d->ID == detailID) return d;
  }
  return nullptr;
}

// Component ids are searched only within the given line, so both ids are needed.
std::shared_ptr<ComboOrderDetail> Order::GetComboDetail(const OptString& detailID,
                                                        const OptString& comboDetailID) const {
  const auto detail = GetDetail(detailID);
  if (!detail) return nullptr;
  for (const auto& c : detail->ComboDetailsList) {
    if (c && c->ID == comboDetailID) return c;
  }
  return nullptr;
}

// Checks only that there is at least one line; selection limits are checked for each line by
// OrderDetails::ValidateOrderDetail.
ErrorReason Order::DoValidation() const {
  return GetDetailCount() == 0 ? ErrorReason::Empty : ErrorReason::None;
}

bool Order::UpdateTable(const OptString& newTable) {
  if (!newTable) return false;
  const auto api = OrderTableApi::Get();
  if (!api) return false;
  // The table belongs to the party, not the order, so the party is looked up by order ID first.
  // Any failure leaves TableName as it was.
  const auto party = api->GetOrderParty(ID);
  if (!party) return false;
  const bool moved = api->SetPartyTable(party->ID, *newTable);
  if (moved) TableName = newTable;
  return moved;
}

// With order tips of 5.00 and payments carrying 3.00 and 4.00, the result is -2.00.
Decimal Order::GetTipsRemaining() const {
  Decimal paid;
  for (const auto& p : PaymentList) {
    if (p) paid += p->TipsAmount;
  }
  return TipsAmount() - paid;
}

// Only the new and modified statuses count as unsent. A line with another status or none does not
// hold this back, and an order without lines yields true.
bool Order::AreAllItemsSent() const {
  return std::none_of(SeatList.begin(), SeatList.end(), [](const auto& seat) {
    return seat && std::any_of(seat->DetailsList.begin(), seat->DetailsList.end(), [](const auto& d) {
             return d && (StatusIs(d->SendStatus, OrderStrings::PRINT_STATUS_NEW) ||
                          StatusIs(d->SendStatus, OrderStrings::PRINT_STATUS_MODIFIED));
           });
  });
}

bool Order::DoesPaymentOfTypeExist(const OptString& type) const {
  return std::any_of(PaymentList.begin(), PaymentList.end(),
                     [&](const auto& p) { return p && p->PaymentType == type; });
}

OptString Order::GetPaymentString() const {
  // The count includes null entries, while a single null entry falls through to "Free".
  if (PaymentList.size() > 1) return Globals::GetTranslatedString("MultiPayment");
  if (PaymentList.size() == 1 && PaymentList.front()) {
    return Globals::GetPaymentTypeName(PaymentList.front()->PaymentType);
  }
  return Globals::GetTranslatedString("Free");
}

Decimal Order::GetFoodStampPaymentTotal() const {
  Decimal total;
  for (const auto& p : PaymentList) {
    // Selects by EBTType, not PaymentType, and adds what was paid without the payment's tips
    // field.
    if (p && p->EBTType == PaymentStrings::EBT_FOOD) total += p->PaidAmount;
  }
  return total;
}

std::shared_ptr<PaymentDetail> Order::GetGiftCardPayment(const OptString& cardNumber) const {
  for (const auto& p : PaymentList) {
    // The card number alone is not enough: the payment must also be of the gift card type. The
    // first match wins.
    if (p && p->PaymentType == PaymentStrings::GIFTCARD && p->GiftCardNumber == cardNumber) return p;
  }
  return nullptr;
}

// Null seats are removed before sorting because the comparison dereferences both sides. The lines
// inside each seat are left to OrderSeat::AfterRead.
void Order::AfterRead() {
  std::vector<std::shared_ptr<OrderSeat>> seats;
  seats.reserve(SeatList.size());
  for (const auto& s : SeatList) {
    if (s) seats.push_back(s);
  }
  std::stable_sort(seats.begin(), seats.end(), [](const auto& a, const auto& b) { return a->Seat < b->Seat; });
  SeatList.Reset(std::move(seats));
}

}  // namespace velk
