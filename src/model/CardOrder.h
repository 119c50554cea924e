#pragma once
// A card order: the sale of stored value (gift cards, certificates, memberships, house-account
// credit) as the order server keeps it, one line per card.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/Payments.h"
#include "model/Requests.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One card of a card order.
class CardOrderDetails : public _VelkModelBase {
 public:
  OptString ID;
  OptString CardNumber;
  OptString DisplayedCardNumber;  // filled by the pages
  int32_t Quantity = 0;
  Decimal SubtotalAmount;
  Decimal TotalAmount;
  std::optional<Decimal> CardBalance;  // present only for a card that already exists
  std::optional<int32_t> CertificateID;
  Decimal AccountBalance;
  Decimal CreditLimit;

  bool IsExistingCard() const { return CardBalance.has_value(); }
  // "****" and the last (up to) four characters of the card number.
  std::string Last4() const;

  template <class M>
  static void Describe(M& m) {
    using T = CardOrderDetails;
    m.Field("ID", &T::ID);
    m.Field("CardNumber", &T::CardNumber);
    m.Field("DisplayedCardNumber", &T::DisplayedCardNumber);
    m.Field("Quantity", &T::Quantity);
    m.Field("SubtotalAmount", &T::SubtotalAmount);
    m.Field("TotalAmount", &T::TotalAmount);
    m.Field("CardBalance", &T::CardBalance);
    m.Field("CertificateID", &T::CertificateID);
    m.Field("AccountBalance", &T::AccountBalance);
    m.Field("CreditLimit", &T::CreditLimit);
    m.Computed("IsExistingCard", &T::IsExistingCard);
    m.Computed("Last4", &T::Last4);
  }
};

class CardOrder : public _VelkModelBase {
 public:
  OptString ID;
  OptString CustomerID;
  OptString CustomerName;
  OptString CustomerPhone;
  OptString CardOrderType;  // "gift card", "certificate", "membership" or "house account"
  OptString CreatedBy;
  OptString OrderStatus;
  Decimal SubtotalAmount;
  Decimal TotalAmount;
  Decimal PaidAmount;
  Decimal ChangeAmount;
  Decimal BalanceAmount;  // what remains to be paid
  Decimal TipsAmount;
  OptString Terminal;
  int32_t PrintCount = 0;
  bool IsReprint = false;
  DateTime Created;
  OptString AuthorizedVoid;
  OptString VoidReason;
  OptString VoidBy;
  ObservableList<std::shared_ptr<CardOrderDetails>> DetailsList;
  ObservableList<std::shared_ptr<PaymentDetail>> PaymentList;

  // The payment line of the invoice-closed view: the payment's name, "MultiPayment" or "Free".
  std::string GetPaymentString() const;
  // True when some payment has exactly this payment word.
  bool DoesPaymentOfTypeExist(const OptString& type) const;
  // The first line whose card number equals cardNumber exactly; null when there is none.
  std::shared_ptr<CardOrderDetails> GetDetailWithCardNum(const OptString& cardNumber) const;

  template <class M>
  static void Describe(M& m) {
    using T = CardOrder;
    m.Field("ID", &T::ID);
    m.Field("CustomerID", &T::CustomerID);
    m.Field("CustomerName", &T::CustomerName);
    m.Field("CustomerPhone", &T::CustomerPhone);
    m.Field("CardOrderType", &T::CardOrderType);
    m.Field("CreatedBy", &T::CreatedBy);
    m.Field("OrderStatus", &T::OrderStatus);
    m.Field("SubtotalAmount", &T::SubtotalAmount);
    m.Field("TotalAmount", &T::TotalAmount);
    m.Field("PaidAmount", &T::PaidAmount);
    m.Field("ChangeAmount", &T::ChangeAmount);
    m.Field("BalanceAmount", &T::BalanceAmount);
    m.Field("TipsAmount", &T::TipsAmount);
    m.Field("Terminal", &T::Terminal);
    m.Field("PrintCount", &T::PrintCount);
    m.Field("IsReprint", &T::IsReprint);
    m.Field("Created", &T::Created);
    m.Field("AuthorizedVoid", &T::AuthorizedVoid);
    m.Field("VoidReason", &T::VoidReason);
    m.Field("VoidBy", &T::VoidBy);
    m.Field("DetailsList", &T::DetailsList);
    m.Field("PaymentList", &T::PaymentList);
  }
};

// The body that opens a card order, stamped with the signed-in staff member's nick name.
struct NewCardOrderRequest {
  OptString CardOrderType;
  OptString CustomerID;
  OptString CustomerName;
  OptString CustomerPhone;

  NewCardOrderRequest() = default;
  NewCardOrderRequest(OptString orderType, OptString customerID, OptString customerName, OptString customerPhone)
      : CardOrderType(std::move(orderType)), CustomerID(std::move(customerID)), CustomerName(std::move(customerName)),
        CustomerPhone(std::move(customerPhone)) {}

  // Computed: the signed-in staff member's nick name.
  OptString Staff() const { return CurrentStaffNickName(); }

  template <class M>
  static void Describe(M& m) {
    m.Computed("Staff", &NewCardOrderRequest::Staff);
    m.Field("CardOrderType", &NewCardOrderRequest::CardOrderType);
    m.Field("CustomerID", &NewCardOrderRequest::CustomerID);
    m.Field("CustomerName", &NewCardOrderRequest::CustomerName);
    m.Field("CustomerPhone", &NewCardOrderRequest::CustomerPhone);
  }
};

}  // namespace velk
