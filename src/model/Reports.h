#pragma once
// The summary report's lines and totals, payouts, and the bodies of the print jobs that the
// report, close-out, card-order and gift-card pages send to the companion service.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/CardOrder.h"
#include "model/CreditTransactions.h"
#include "model/Order.h"
#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One line of the summary report: an order, or a group of split orders shown under one line.
class PosDailySummaryDetail : public _VelkModelBase {
 public:
  OptString ID;
  OptString Terminal;
  DateTime OrderTime;
  int32_t GuestNum = 0;
  int32_t SequenceNumber = 0;
  OptString OrderNumber;       // receipt number
  OptString OrderGroupParent;  // number of the order this one was split from
  int32_t OrderGroupSequenceNumber = 0;
  OptString Server;
  OptString OrderType;
  OptString OrderStatus;
  std::vector<OptString> Payments;  // payment words
  Decimal Subtotal;
  Decimal Tax;
  Decimal Tip;
  Decimal Discount;
  Decimal Total;
  Decimal Paid;
  Decimal AmountDue;
  OptString TableName;
  std::vector<std::shared_ptr<PosDailySummaryDetail>> Orders;  // the group's orders
  bool IsExpanded = false;

  // The receipt number, with the group's size in parentheses for a group of two or more.
  OptString ModifiedReceiptNum() const;
  // The receipt number, or "parent - position" for a split order.
  OptString AdjustedOrderNumber() const;
  std::string OrderTypeString() const;
  // "" without payments, the payment's name for one, "Multiple" for more.
  std::optional<std::string> Payment() const;
  void ToggleExpanded();

  template <class M>
  static void Describe(M& m) {
    using T = PosDailySummaryDetail;
    m.Field("ID", &T::ID);
    m.Field("Terminal", &T::Terminal);
    m.Field("OrderTime", &T::OrderTime);
    m.Field("GuestNum", &T::GuestNum);
    m.Computed("ModifiedReceiptNum", &T::ModifiedReceiptNum);
    m.Computed("AdjustedOrderNumber", &T::AdjustedOrderNumber);
    m.Field("SequenceNumber", &T::SequenceNumber);
    m.Field("OrderNumber", &T::OrderNumber);
    m.Field("OrderGroupParent", &T::OrderGroupParent);
    m.Field("OrderGroupSequenceNumber", &T::OrderGroupSequenceNumber);
    m.Field("Server", &T::Server);
    m.Field("OrderType", &T::OrderType);
    m.Computed("OrderTypeString", &T::OrderTypeString);
    m.Field("OrderStatus", &T::OrderStatus);
    m.Field("Payments", &T::Payments);
    m.Computed("Payment", &T::Payment);
    m.Field("Subtotal", &T::Subtotal);
    m.Field("Tax", &T::Tax);
    m.Field("Tip", &T::Tip);
    m.Field("Discount", &T::Discount);
    m.Field("Total", &T::Total);
    m.Field("Paid", &T::Paid);
    m.Field("AmountDue", &T::AmountDue);
    m.Field("TableName", &T::TableName);
    m.Field("Orders", &T::Orders);
    m.Field("IsExpanded", &T::IsExpanded);
  }
};

// The totals above the summary report.
class PosDailySummary : public _VelkModelBase {
 public:
  int32_t AllOrderCount = 0;
  int32_t CloseOrderCount = 0;
  int32_t OpenOrderCount = 0;
  int32_t VoidOrderCount = 0;
  int32_t NumberOfGuests = 0;
  Decimal OrderTotals;
  Decimal PaidAmount;
  Decimal TipsAmount;
  Decimal UnpaidAmount;
  Decimal VoidAmount;

  // Totals the given lines afresh (a group line adds its guests and its orders' amounts) and
  // notifies every total.
  void Update(const std::vector<std::shared_ptr<PosDailySummaryDetail>>& orders);
  // Adds one order by its status; no notification.
  void AddValues(const PosDailySummaryDetail& order);
};

// Cash paid out of the drawer.
class Payout {
 public:
  OptString ID;
  OptString PayoutBy;
  DateTime PayoutTime;
  OptString PaymentType;
  OptString PayoutCategory;
  OptString Description;
  OptString PayoutTo;
  Decimal Amount;
  OptString ModifiedBy;  // the authorising staff member of the last change
  OptString Terminal;
  bool IsDeleted = false;
  DateTime LastModified;

  // Now, amount 0, paid in cash.
  Payout();
  // As above, paid out by payoutBy at this terminal.
  explicit Payout(OptString payoutBy);

  // "Void" for a voided payout, else "".
  std::string Status() const { return IsDeleted ? "Void" : ""; }

  // Each sends nothing and gives false unless the amount is positive (and, for the changes, an
  // authorising name is given); otherwise the order server's answer.
  bool CreatePayout();
  bool UpdatePayout(const OptString& authorizedByName);
  bool DeletePayout(const OptString& authorizedByName);

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &Payout::ID);
    m.Field("PayoutBy", &Payout::PayoutBy);
    m.Field("PayoutTime", &Payout::PayoutTime);
    m.Field("PaymentType", &Payout::PaymentType);
    m.Field("PayoutCategory", &Payout::PayoutCategory);
    m.Field("Description", &Payout::Description);
    m.Field("PayoutTo", &Payout::PayoutTo);
    m.Field("Amount", &Payout::Amount);
    m.Field("ModifiedBy", &Payout::ModifiedBy);
    m.Field("Terminal", &Payout::Terminal);
    m.Field("IsDeleted", &Payout::IsDeleted);
    m.Computed("Status", &Payout::Status);
    m.Field("LastModified", &Payout::LastModified);
  }
};

// A print job for the companion service (the close-out image among others).
struct PrintRequest {
  OptString PrinterID;
  OptString StaffName;
  JsonText SubContent;
  JsonText MainContent;
  std::shared_ptr<velk::Order> Order;
  bool IsOpenCashDrawer = false;
  bool OverridePrint = false;
  std::optional<DateTime> To;
  std::optional<DateTime> From;
  bool IncludeCCDetails = false;
  bool Reprint = false;

  PrintRequest() = default;
  // Stamped with the signed-in staff member's nick name, or "Auto CloseOut" when nobody is.
  PrintRequest(JsonText content, OptString printerID);

  template <class M>
  static void Describe(M& m) {
    m.Field("PrinterID", &PrintRequest::PrinterID);
    m.Field("StaffName", &PrintRequest::StaffName);
    m.Field("SubContent", &PrintRequest::SubContent);
    m.Field("MainContent", &PrintRequest::MainContent);
    m.Field("Order", &PrintRequest::Order);
    m.Field("IsOpenCashDrawer", &PrintRequest::IsOpenCashDrawer);
    m.Field("OverridePrint", &PrintRequest::OverridePrint);
    m.Field("To", &PrintRequest::To);
    m.Field("From", &PrintRequest::From);
    m.Field("IncludeCCDetails", &PrintRequest::IncludeCCDetails);
    m.Field("Reprint", &PrintRequest::Reprint);
  }
};

// One printed line of the summary.
struct SummaryDetailPrintRequest {
  OptString OrderNumber;
  Decimal Subtotal;
  Decimal Tax;
  Decimal Tips;
  Decimal Discount;
  Decimal Total;
  OptString Payment;

  explicit SummaryDetailPrintRequest(const PosDailySummaryDetail& detail);

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderNumber", &SummaryDetailPrintRequest::OrderNumber);
    m.Field("Subtotal", &SummaryDetailPrintRequest::Subtotal);
    m.Field("Tax", &SummaryDetailPrintRequest::Tax);
    m.Field("Tips", &SummaryDetailPrintRequest::Tips);
    m.Field("Discount", &SummaryDetailPrintRequest::Discount);
    m.Field("Total", &SummaryDetailPrintRequest::Total);
    m.Field("Payment", &SummaryDetailPrintRequest::Payment);
  }
};

// Body of the summary print.
struct SummaryPrintRequest {
  int32_t Count = 0;
  Decimal Total;
  Decimal Paid;
  Decimal Unpaid;
  Decimal Void;
  Decimal Tips;
  std::vector<std::shared_ptr<SummaryDetailPrintRequest>> Details;

  void CreateDetail(const PosDailySummaryDetail& detail) {
    Details.push_back(std::make_shared<SummaryDetailPrintRequest>(detail));
  }

  template <class M>
  static void Describe(M& m) {
    m.Field("Count", &SummaryPrintRequest::Count);
    m.Field("Total", &SummaryPrintRequest::Total);
    m.Field("Paid", &SummaryPrintRequest::Paid);
    m.Field("Unpaid", &SummaryPrintRequest::Unpaid);
    m.Field("Void", &SummaryPrintRequest::Void);
    m.Field("Tips", &SummaryPrintRequest::Tips);
    m.Field("Details", &SummaryPrintRequest::Details);
  }
};

// Body of the card-order receipt print.
struct CardOrderPrintRequest {
  std::shared_ptr<CardOrder> Order;
  std::vector<std::shared_ptr<CreditTransactionNew>> CreditCardTransactions;

  CardOrderPrintRequest(std::shared_ptr<CardOrder> order,
                        std::vector<std::shared_ptr<CreditTransactionNew>> creditCardTransactions)
      : Order(std::move(order)), CreditCardTransactions(std::move(creditCardTransactions)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("Order", &CardOrderPrintRequest::Order);
    m.Field("CreditCardTransactions", &CardOrderPrintRequest::CreditCardTransactions);
  }
};

// Body of the print of a gift card's history.
struct CreditHistoryPrintRequest {
  OptString StaffName;
  std::vector<std::shared_ptr<GiftCardTranHistory>> Histories;

  CreditHistoryPrintRequest(OptString staffName, std::vector<std::shared_ptr<GiftCardTranHistory>> histories)
      : StaffName(std::move(staffName)), Histories(std::move(histories)) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("StaffName", &CreditHistoryPrintRequest::StaffName);
    m.Field("Histories", &CreditHistoryPrintRequest::Histories);
  }
};

}  // namespace velk
