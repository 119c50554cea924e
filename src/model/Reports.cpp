/*
 * Turns order lines into report totals, payouts into order-server calls, and report lines into
 * print bodies. PosDailySummary::Update resets the totals, walks the lines and lets AddValues sort
 * each order by status. Payout methods check the amount and the authorising name before they reach
 * the PayoutApi. Time, terminal and staff come from the RecordContext in force when a record is
 * constructed.
 */
#include "model/Reports.h"

#include <algorithm>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/PaymentStrings.h"
#include "model/PayoutApi.h"
#include "model/RecordContext.h"
#include "model/Requests.h"

namespace velk {

// ---------------------------------------------------------------------------
// Summary lines and totals

OptString PosDailySummaryDetail::ModifiedReceiptNum() const {
  // A group of three under number 45 reads "45 (3)"; below two orders the number is returned
  // unchanged, so a missing one stays missing.
  if (Orders.size() < 2) return OrderNumber;
  return OrderNumber.value_or("") + " (" + std::to_string(Orders.size()) + ")";
}

OptString PosDailySummaryDetail::AdjustedOrderNumber() const {
  if (!OrderGroupParent || OrderGroupParent->empty()) return OrderNumber;
  // The group position counts from 1, so 0 means unset and the line's own number steps in: parent
  // "120", group position 0 and sequence 3 give "120 - 3".
  const int32_t position = OrderGroupSequenceNumber < 1 ? SequenceNumber : OrderGroupSequenceNumber;
  return *OrderGroupParent + " - " + std::to_string(position);
}

std::string PosDailySummaryDetail::OrderTypeString() const {
  return Globals::GetOrderTypeName(OrderType, TableName);
}

// Counts entries rather than kinds, so two payments with the same word also read "Multiple".
std::optional<std::string> PosDailySummaryDetail::Payment() const {
  if (Payments.empty()) return std::string();
  if (Payments.size() == 1) return Globals::GetPaymentTypeName(Payments.front());
  return std::string("Multiple");
}

void PosDailySummaryDetail::ToggleExpanded() {
  IsExpanded = !IsExpanded;
  OnPropertyChanged("IsExpanded");
}

void PosDailySummary::Update(const std::vector<std::shared_ptr<PosDailySummaryDetail>>& orders) {
  AllOrderCount = CloseOrderCount = OpenOrderCount = VoidOrderCount = NumberOfGuests = 0;
  OrderTotals = PaidAmount = TipsAmount = UnpaidAmount = VoidAmount = Decimal();
  for (const auto& line : orders) {
    if (!line) continue;
    // Guests come from the top line alone; the guest numbers of a group's orders are not added,
    // and the group line's own amounts are ignored.
    NumberOfGuests += line->GuestNum;
    if (line->Orders.empty()) {
      AddValues(*line);
    } else {
      for (const auto& order : line->Orders) {
        if (order) AddValues(*order);
      }
    }
  }
  // Notifies after the whole walk, so a listener never reads a half-built total.
  for (const char* name : {"AllOrderCount", "CloseOrderCount", "OpenOrderCount", "VoidOrderCount", "NumberOfGuests",
                           "OrderTotals", "PaidAmount", "TipsAmount", "UnpaidAmount", "VoidAmount"}) {
    OnPropertyChanged(name);
  }
}

// An order whose status is neither open, paid nor void raises AllOrderCount alone, so the three
// status counts need not add up to it.
void PosDailySummary::AddValues(const PosDailySummaryDetail& order) {
  AllOrderCount += 1;
  const bool open = order.OrderStatus == OrderStrings::ORDERSTATUS_OPEN;
  if (open || order.OrderStatus == OrderStrings::ORDERSTATUS_PAID) {
    (open ? OpenOrderCount : CloseOrderCount) += 1;
    OrderTotals += order.Total;
    // Capped at the order's total: 25 paid on 20 counts as 20, and the unpaid share below stops at
    // 0 instead of -5.
    PaidAmount += std::min(order.Paid, order.Total);
    TipsAmount += order.Tip;
    if (open) UnpaidAmount += std::max(Decimal(0), order.Total - order.Paid);
  } else if (order.OrderStatus == OrderStrings::ORDERSTATUS_VOID) {
    VoidOrderCount += 1;
    VoidAmount += order.Total;
  }
}

// ---------------------------------------------------------------------------
// Payouts

Payout::Payout() : PayoutTime(RecordContext::Get().Now()), PaymentType(PaymentStrings::CASH) {}

Payout::Payout(OptString payoutBy) : Payout() {
  Terminal = RecordContext::Get().TerminalName();
  PayoutBy = std::move(payoutBy);
}

namespace {
bool HasName(const OptString& name) { return name && !name->empty(); }
}  // namespace

bool Payout::CreatePayout() {
  if (Amount <= Decimal(0)) return false;
  const auto api = PayoutApi::GetPayoutApi();
  return api && api->CreatePayout(*this);
}

bool Payout::UpdatePayout(const OptString& authorizedByName) {
  if (Amount <= Decimal(0) || !HasName(authorizedByName)) return false;
  // Set before the call because the api is handed this whole record; deletion passes just the ID
  // and the name.
  ModifiedBy = authorizedByName;
  const auto api = PayoutApi::GetPayoutApi();
  return api && api->UpdatePayout(*this);
}

bool Payout::DeletePayout(const OptString& authorizedByName) {
  if (Amount <= Decimal(0) || !HasName(authorizedByName)) return false;
  const auto api = PayoutApi::GetPayoutApi();
  return api && api->DeletePayout(ID, *authorizedByName);
}

// ---------------------------------------------------------------------------
// Print bodies

PrintRequest::PrintRequest(JsonText content, OptString printerID)
    : PrinterID(std::move(printerID)), MainContent(std::move(content)) {
  // A signed-in member without a nick name gives no name here, not "Auto CloseOut".
  StaffName = RecordContext::Get().CurrentStaff() ? CurrentStaffNickName() : OptString("Auto CloseOut");
}

SummaryDetailPrintRequest::SummaryDetailPrintRequest(const PosDailySummaryDetail& detail)
    : OrderNumber(detail.AdjustedOrderNumber()),
      Subtotal(detail.Subtotal),
      Tax(detail.Tax),
      Tips(detail.Tip),
      Discount(detail.Discount),
      Total(detail.Total),
      Payment(detail.Payment()) {}

}  // namespace velk
