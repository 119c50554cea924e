#pragma once
// Card and EBT transactions: the request and reply exchanged with the companion service, the
// transaction records kept on the order server, and the batch summary built from them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// The companion service's target word of a card-terminal kind: "dejavoo", "pax", "clover",
// "cardconnect"; the empty text for any other value.
std::string CCTerminalTargetWord(CreditTerminalType type);

// What the terminal asks the companion service to do on the card terminal.
struct TransactionRequest {
  Decimal Amount;  // without tip
  Decimal Tip;
  OptString EBTType;  // "food" or "cash"; none for cards
  bool RequestTip = false;
  bool RequestSignature = false;
  OptString TerminalIP;
  OptString TerminalPort;
  OptString ECRRefNum;
  OptString TransactionNum;  // of an earlier transaction (voids, returns, tip adjustments)

  template <class M>
  static void Describe(M& m) {
    m.Field("Amount", &TransactionRequest::Amount);
    m.Field("Tip", &TransactionRequest::Tip);
    m.Field("EBTType", &TransactionRequest::EBTType);
    m.Field("RequestTip", &TransactionRequest::RequestTip);
    m.Field("RequestSignature", &TransactionRequest::RequestSignature);
    m.Field("TerminalIP", &TransactionRequest::TerminalIP);
    m.Field("TerminalPort", &TransactionRequest::TerminalPort);
    m.Field("ECRRefNum", &TransactionRequest::ECRRefNum);
    m.Field("TransactionNum", &TransactionRequest::TransactionNum);
  }
};

// The companion service's answer for one card or EBT operation.
struct TransactionResponse {
  OptString Message;
  DateTime TransactionTime;
  OptString AuthCode;
  OptString ECRRefNum;
  OptString TransactionNum;
  Decimal TotalAmount;
  Decimal TipAmount;
  Decimal TaxAmount;
  Decimal SaleAmount;
  OptString Signature;
  OptString AdditionalInfo;
  OptString CardNum;
  OptString CardType;
  OptString NameOnCard;
  OptString ExpDate;
  Decimal EBTFoodBalance;
  Decimal EBTCashBalance;
  OptString TransactionType;
  OptString TerminalIP;
  OptString TerminalPort;

  template <class M>
  static void Describe(M& m) {
    m.Field("Message", &TransactionResponse::Message);
    m.Field("TransactionTime", &TransactionResponse::TransactionTime);
    m.Field("AuthCode", &TransactionResponse::AuthCode);
    m.Field("ECRRefNum", &TransactionResponse::ECRRefNum);
    m.Field("TransactionNum", &TransactionResponse::TransactionNum);
    m.Field("TotalAmount", &TransactionResponse::TotalAmount);
    m.Field("TipAmount", &TransactionResponse::TipAmount);
    m.Field("TaxAmount", &TransactionResponse::TaxAmount);
    m.Field("SaleAmount", &TransactionResponse::SaleAmount);
    m.Field("Signature", &TransactionResponse::Signature);
    m.Field("AdditionalInfo", &TransactionResponse::AdditionalInfo);
    m.Field("CardNum", &TransactionResponse::CardNum);
    m.Field("CardType", &TransactionResponse::CardType);
    m.Field("NameOnCard", &TransactionResponse::NameOnCard);
    m.Field("ExpDate", &TransactionResponse::ExpDate);
    m.Field("EBTFoodBalance", &TransactionResponse::EBTFoodBalance);
    m.Field("EBTCashBalance", &TransactionResponse::EBTCashBalance);
    m.Field("TransactionType", &TransactionResponse::TransactionType);
    m.Field("TerminalIP", &TransactionResponse::TerminalIP);
    m.Field("TerminalPort", &TransactionResponse::TerminalPort);
  }
};

// One card or EBT transaction as the order server keeps it.
class CreditTransactionNew : public _VelkModelBase {
 public:
  // Status words that the batch summary gives meaning to.
  static constexpr const char* STATUS_VOID = "Void";
  static constexpr const char* STATUS_REFUND = "Refund";
  static constexpr const char* STATUS_RETURN = "Return";

  OptString POSReferenceNumber;
  OptString OrderID;
  OptString InvoiceID;
  OptString PosName;
  OptString InvoiceNumber;
  int32_t NumOfGuest = 0;
  OptString CasherName;
  OptString ServerName;
  OptString TableName;
  Decimal EBTFoodBalance;
  Decimal EBTCashBalance;
  Decimal SaleAmount;
  Decimal TipAmount;
  Decimal TotalAmount;
  Decimal TaxAmount;
  Decimal CreditCardSurchargeCharge;
  OptString AuthCode;
  OptString TransactionNumber;  // key "RefNum"
  OptString NameOnCard;
  OptString CardNum;
  OptString CardType;
  OptString ExpDate;
  OptString Signature;
  OptString AdditionalInfo;
  OptString EBTType;  // "food" or "cash"; none for cards
  OptString TransactionType;
  OptString Status;
  bool IsBatchClosed = false;
  bool IsReturned = false;
  DateTime TransactionTime;
  OptString TerminalIP;
  OptString TerminalPort;
  OptString CreditTerminalType;  // "dejavoo", "pax", "clover" or "cardconnect"
  // Set by SetTips, cleared by Replace; not part of the JSON.
  bool IsTipsChanged = false;

  // A new reference GUID, the signed-in cashier and this terminal's name (also what a record
  // read from a reply keeps for the members the reply leaves out).
  CreditTransactionNew();
  // From a card terminal's answer (payment, void, refund), with the card surcharge charged.
  CreditTransactionNew(const TransactionResponse& transaction, Decimal surcharge);
  // From a card terminal's answer to an EBT operation.
  CreditTransactionNew(const TransactionResponse& transaction, const OptString& ebtType);
  // A card payment recorded without a card terminal.
  CreditTransactionNew(Decimal totalAmount, Decimal saleAmount, Decimal tipAmount, OptString cardType);

  // Changes the tip of a card transaction that is not returned; otherwise nothing.
  void SetTips(Decimal tips);
  // Takes the tip, total, status and batch flag of the same transaction as the server now has it
  // (same authorisation code and reference); otherwise nothing.
  void Replace(const CreditTransactionNew& transaction);
  std::string ToString() const;

  template <class M>
  static void Describe(M& m) {
    using T = CreditTransactionNew;
    m.Field("POSReferenceNumber", &T::POSReferenceNumber);
    m.Field("OrderID", &T::OrderID);
    m.Field("InvoiceID", &T::InvoiceID);
    m.Field("PosName", &T::PosName);
    m.Field("InvoiceNumber", &T::InvoiceNumber);
    m.Field("NumOfGuest", &T::NumOfGuest);
    m.Field("CasherName", &T::CasherName);
    m.Field("ServerName", &T::ServerName);
    m.Field("TableName", &T::TableName);
    m.Field("EBTFoodBalance", &T::EBTFoodBalance);
    m.Field("EBTCashBalance", &T::EBTCashBalance);
    m.Field("SaleAmount", &T::SaleAmount);
    m.Field("TipAmount", &T::TipAmount);
    m.Field("TotalAmount", &T::TotalAmount);
    m.Field("TaxAmount", &T::TaxAmount);
    m.Field("CreditCardSurchargeCharge", &T::CreditCardSurchargeCharge);
    m.Field("AuthCode", &T::AuthCode);
    m.Field("TransactionNumber", &T::TransactionNumber).Key("RefNum");
    m.Field("NameOnCard", &T::NameOnCard);
    m.Field("CardNum", &T::CardNum);
    m.Field("CardType", &T::CardType);
    m.Field("ExpDate", &T::ExpDate);
    m.Field("Signature", &T::Signature);
    m.Field("AdditionalInfo", &T::AdditionalInfo);
    m.Field("EBTType", &T::EBTType);
    m.Field("TransactionType", &T::TransactionType);
    m.Field("Status", &T::Status);
    m.Field("IsBatchClosed", &T::IsBatchClosed);
    m.Field("IsReturned", &T::IsReturned);
    m.Field("TransactionTime", &T::TransactionTime);
    m.Field("TerminalIP", &T::TerminalIP);
    m.Field("TerminalPort", &T::TerminalPort);
    m.Field("CreditTerminalType", &T::CreditTerminalType);
  }

 private:
  struct NoDefaults {};
  explicit CreditTransactionNew(NoDefaults) {}
};

// A card transaction in the shape of the branch's card records.
class CreditTransaction : public _VelkModelBase {
 public:
  OptString ID;
  OptString CompanyID;
  OptString BranchID;
  OptString InvoiceID;
  OptString PaymentID;
  OptString InvoiceNumber;
  OptString TableName;
  int32_t GuestNum = 0;
  int32_t OrderIndex = 0;
  int32_t StaffID = 0;
  Decimal SaleAmount;
  OptString AuthCode;
  OptString CardNum;
  CreditType CardTypeID = CreditType::Other;
  OptString ECRRefNum;
  OptString ExpDate;
  bool IsBatchClosed = false;
  OptString NameOnCard;
  OptString RefNum;
  Decimal TaxAmount;
  DateTime TransactionTime;
  OptString ServerName;
  OptString AdditionalInfo;
  OptString PosName;
  OptString TerminalIP;
  OptString TerminalPort;
  velk::CreditTerminalType CreditTerminalType = velk::CreditTerminalType::None;
  OptString Signature;

  // This terminal's card-terminal kind, the loaded branch and company, the signed-in staff
  // member and this terminal's name.
  CreditTransaction();
  CreditTransaction(OptString invoiceID, OptString invoiceNumber, OptString tableName, CreditType cardType,
                    Decimal saleAmount, Decimal totalAmount, OptString server, int32_t guestNum);

  const Decimal& TipAmount() const { return tipAmount_; }
  // Also sets TotalAmount = SaleAmount + tip.
  void SetTipAmount(Decimal tip);
  const Decimal& TotalAmount() const { return totalAmount_; }
  void SetTotalAmount(Decimal total) { SetField(totalAmount_, total, "TotalAmount"); }
  const OptString& Status() const { return status_; }
  void SetStatus(OptString status) { SetField(status_, std::move(status), "Status"); }
  const OptString& CardType() const { return cardType_; }
  // Also sets CardTypeID from the text.
  void SetCardType(OptString cardType);

  // The card brand of a card-type word (any letter case); Other for an empty or unknown word.
  static CreditType GetCreditType(const OptString& creditType);
  // The companion service's word for this record's card-terminal kind.
  std::string GetCCTerminalName() const;

  template <class M>
  static void Describe(M& m) {
    using T = CreditTransaction;
    m.Field("ID", &T::ID);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("BranchID", &T::BranchID);
    m.Field("InvoiceID", &T::InvoiceID);
    m.Field("PaymentID", &T::PaymentID);
    m.Field("InvoiceNumber", &T::InvoiceNumber);
    m.Field("TableName", &T::TableName);
    m.Field("GuestNum", &T::GuestNum);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Field("StaffID", &T::StaffID);
    m.Field("SaleAmount", &T::SaleAmount);
    m.Field("AuthCode", &T::AuthCode);
    m.Field("CardNum", &T::CardNum);
    m.Field("CardTypeID", &T::CardTypeID);
    m.Field("ECRRefNum", &T::ECRRefNum);
    m.Field("ExpDate", &T::ExpDate);
    m.Field("IsBatchClosed", &T::IsBatchClosed);
    m.Field("NameOnCard", &T::NameOnCard);
    m.Field("RefNum", &T::RefNum);
    m.Field("TaxAmount", &T::TaxAmount);
    m.Field("TransactionTime", &T::TransactionTime);
    m.Field("ServerName", &T::ServerName);
    m.Field("AdditionalInfo", &T::AdditionalInfo);
    m.Field("PosName", &T::PosName);
    m.Field("TerminalIP", &T::TerminalIP);
    m.Field("TerminalPort", &T::TerminalPort);
    m.Field("CreditTerminalType", &T::CreditTerminalType);
    m.Field("Signature", &T::Signature);
    m.Property("TipAmount", &T::TipAmount, &T::SetTipAmount);
    m.Property("TotalAmount", &T::TotalAmount, &T::SetTotalAmount);
    m.Property("Status", &T::Status, &T::SetStatus);
    m.Property("CardType", &T::CardType, &T::SetCardType);
  }

 private:
  Decimal tipAmount_;
  Decimal totalAmount_;
  OptString status_;
  OptString cardType_;
};

// A card type as a list shows it: its name, the address of its picture and its brand.
struct CreditInfo {
  OptString Name;
  OptString Value;  // address of the picture
  velk::CreditType CreditType = velk::CreditType::Other;

  CreditInfo(OptString name, OptString imageAddress, velk::CreditType cardType)
      : Name(std::move(name)), Value(std::move(imageAddress)), CreditType(cardType) {}
};

// One line of a batch summary: the transactions of one card type, voids left out.
class BatchSummaryDetail {
 public:
  explicit BatchSummaryDetail(const std::vector<std::shared_ptr<CreditTransactionNew>>& transactions);

  const OptString& CardType() const { return cardType_; }
  int32_t Count() const { return count_; }
  const Decimal& Sale() const { return sale_; }
  const Decimal& Tip() const { return tip_; }
  const Decimal& Total() const { return total_; }
  const Decimal& Return() const { return return_; }
  const std::vector<std::shared_ptr<CreditTransactionNew>>& Transactions() const { return transactions_; }

 private:
  OptString cardType_;
  int32_t count_ = 0;
  Decimal sale_;
  Decimal tip_;
  Decimal total_;
  Decimal return_;
  std::vector<std::shared_ptr<CreditTransactionNew>> transactions_;
};

struct BatchSummary {
  std::vector<std::shared_ptr<BatchSummaryDetail>> Details;
  DateTime From;
  DateTime To;
  bool IsBatchClose = false;  // a batch close rather than a preview

  BatchSummary(std::vector<std::shared_ptr<BatchSummaryDetail>> details, DateTime from, DateTime to, bool isBatchClose)
      : Details(std::move(details)), From(from), To(to), IsBatchClose(isBatchClose) {}
};

// Outcome of the batch close on one card terminal.
struct BatchCloseResult {
  OptString TerminalIP;
  bool IsSuccessful = false;

  BatchCloseResult(const OptString& terminalName, OptString terminalIP, bool isSuccessful)
      : TerminalIP(std::move(terminalIP)), IsSuccessful(isSuccessful) {}
};

// Body of the print of one card transaction.
struct CreditTransactionPrintRequest {
  bool OverridePrint = false;
  std::shared_ptr<CreditTransactionNew> Transaction;
  Decimal OrderSubtotalAmount;
  Decimal OrderTaxAmount;

  CreditTransactionPrintRequest(std::shared_ptr<CreditTransactionNew> transaction, Decimal subtotal, Decimal tax,
                                bool overridePrint)
      : OverridePrint(overridePrint), Transaction(std::move(transaction)), OrderSubtotalAmount(subtotal),
        OrderTaxAmount(tax) {}

  template <class M>
  static void Describe(M& m) {
    m.Field("OverridePrint", &CreditTransactionPrintRequest::OverridePrint);
    m.Field("Transaction", &CreditTransactionPrintRequest::Transaction);
    m.Field("OrderSubtotalAmount", &CreditTransactionPrintRequest::OrderSubtotalAmount);
    m.Field("OrderTaxAmount", &CreditTransactionPrintRequest::OrderTaxAmount);
  }
};

// Body of the batch-summary print; stamped with the signed-in staff member's nick name.
struct BatchSummaryPrintRequest {
  DateTime To;
  DateTime From;
  OptString StaffName;
  std::vector<std::shared_ptr<CreditTransactionNew>> Transactions;

  BatchSummaryPrintRequest(std::vector<std::shared_ptr<CreditTransactionNew>> creditCardTransactions, DateTime start,
                           DateTime end);

  template <class M>
  static void Describe(M& m) {
    m.Field("To", &BatchSummaryPrintRequest::To);
    m.Field("From", &BatchSummaryPrintRequest::From);
    m.Field("StaffName", &BatchSummaryPrintRequest::StaffName);
    m.Field("Transactions", &BatchSummaryPrintRequest::Transactions);
  }
};

// Reply of the EBT balance inquiry.
struct EBTInquiryResponse {
  bool IsSuccess = false;
  OptString Message;
  OptString Account;
  Decimal EBTFoodBalance;
  Decimal EBTCashBalance;

  template <class M>
  static void Describe(M& m) {
    m.Field("IsSuccess", &EBTInquiryResponse::IsSuccess);
    m.Field("Message", &EBTInquiryResponse::Message);
    m.Field("Account", &EBTInquiryResponse::Account);
    m.Field("EBTFoodBalance", &EBTInquiryResponse::EBTFoodBalance);
    m.Field("EBTCashBalance", &EBTInquiryResponse::EBTCashBalance);
  }
};

// Reply of the card terminal's totals request.
struct CCSummmaryResponse {
  int32_t Count = 0;
  Decimal SaleAmount;
  Decimal ReturnAmount;
  Decimal VoidAmount;
  Decimal TotalAmount;
  OptString TerminalIP;
  OptString TerminalPort;

  template <class M>
  static void Describe(M& m) {
    m.Field("Count", &CCSummmaryResponse::Count);
    m.Field("SaleAmount", &CCSummmaryResponse::SaleAmount);
    m.Field("ReturnAmount", &CCSummmaryResponse::ReturnAmount);
    m.Field("VoidAmount", &CCSummmaryResponse::VoidAmount);
    m.Field("TotalAmount", &CCSummmaryResponse::TotalAmount);
    m.Field("TerminalIP", &CCSummmaryResponse::TerminalIP);
    m.Field("TerminalPort", &CCSummmaryResponse::TerminalPort);
  }
};

// Body of the EBT sale; created empty and filled by the caller.
struct EBTPaymentRequest {
  Decimal Amount;
  Decimal Tax;
  OptString EBTType;
  OptString ECRRefNum;
  OptString TerminalIP;
  OptString TerminalPort;

  template <class M>
  static void Describe(M& m) {
    m.Field("Amount", &EBTPaymentRequest::Amount);
    m.Field("Tax", &EBTPaymentRequest::Tax);
    m.Field("EBTType", &EBTPaymentRequest::EBTType);
    m.Field("ECRRefNum", &EBTPaymentRequest::ECRRefNum);
    m.Field("TerminalIP", &EBTPaymentRequest::TerminalIP);
    m.Field("TerminalPort", &EBTPaymentRequest::TerminalPort);
  }
};

}  // namespace velk
