/*
 * Builds card payment records from terminal replies or from amounts entered for an invoice, keeps
 * their tips and totals in step, and sums them into batch figures. CreditTransactionNew carries a
 * terminal's result: SetTips marks a local tip edit, and Replace later overwrites it with the
 * values of a matching record. CreditTransaction works from the invoice side and recomputes its
 * total whenever the tip is set. BatchSummaryDetail reads the status and amounts of
 * CreditTransactionNew records to reach its count and net total. Terminal, staff and branch
 * defaults come from shared application state at construction, so that state should be loaded
 * first.
 */
#include "model/CreditTransactions.h"

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/RecordContext.h"
#include "model/Requests.h"
#include "model/TerminalSetting.h"
#include "model/core/Culture.h"

namespace velk {
namespace {

// This terminal's card-terminal kind (None before the terminal settings are loaded).
velk::CreditTerminalType ConfiguredTerminalType() {
  const auto settings = Globals::TerminalSettings();
  return settings ? settings->CreditTerminalType : velk::CreditTerminalType::None;
}

// An absent status matches neither word, so such a transaction is summed as a sale.
bool IsRefundOrReturn(const OptString& status) {
  return status == CreditTransactionNew::STATUS_REFUND || status == CreditTransactionNew::STATUS_RETURN;
}

}  // namespace

// Both transaction classes take their terminal word from here; None and kinds without a case give
// an empty string.
std::string CCTerminalTargetWord(velk::CreditTerminalType type) {
  switch (type) {
    case velk::CreditTerminalType::Dejavoo: return "dejavoo";
    case velk::CreditTerminalType::PAX: return "pax";
    case velk::CreditTerminalType::Clover: return "clover";
    case velk::CreditTerminalType::CardConnect: return "cardconnect";
    default: return "";
  }
}

// ---------------------------------------------------------------------------
// CreditTransactionNew

CreditTransactionNew::CreditTransactionNew()
    : POSReferenceNumber(RecordContext::Get().NewGuid()),
      PosName(RecordContext::Get().TerminalName()),
      CasherName(CurrentStaffNickName()) {}

// Delegates to the NoDefaults constructor because the reply brings its own reference:
// POSReferenceNumber must be the terminal's ECRRefNum, not a new GUID, for Replace to match the
// record later.
CreditTransactionNew::CreditTransactionNew(const TransactionResponse& t, Decimal surcharge)
    : CreditTransactionNew(NoDefaults{}) {
  SaleAmount = t.SaleAmount;
  TipAmount = t.TipAmount;
  TotalAmount = t.TotalAmount;
  CreditCardSurchargeCharge = surcharge;
  AuthCode = t.AuthCode;
  POSReferenceNumber = t.ECRRefNum;
  TransactionNumber = t.TransactionNum;
  NameOnCard = t.NameOnCard;
  CardNum = t.CardNum;
  CardType = t.CardType;
  ExpDate = t.ExpDate;
  Signature = t.Signature;
  AdditionalInfo = t.AdditionalInfo;
  TransactionType = t.TransactionType;
  TransactionTime = t.TransactionTime;
  TerminalIP = t.TerminalIP;
  TerminalPort = t.TerminalPort;
  CreditTerminalType = CCTerminalTargetWord(ConfiguredTerminalType());
}

// Passes a zero surcharge. A non-empty ebtType also makes SetTips ignore later tip edits on this
// record.
CreditTransactionNew::CreditTransactionNew(const TransactionResponse& t, const OptString& ebtType)
    : CreditTransactionNew(t, Decimal(0)) {
  EBTType = ebtType;
  EBTFoodBalance = t.EBTFoodBalance;
  EBTCashBalance = t.EBTCashBalance;
}

CreditTransactionNew::CreditTransactionNew(Decimal totalAmount, Decimal saleAmount, Decimal tipAmount,
                                           OptString cardType)
    : CreditTransactionNew(NoDefaults{}) {
  // There is no terminal reply to supply a time here, so the record is stamped from the context's
  // clock.
  TransactionTime = RecordContext::Get().Now();
  CardType = std::move(cardType);
  SaleAmount = saleAmount;
  TipAmount = tipAmount;
  TotalAmount = totalAmount;
}

// Does nothing for EBT or returned transactions. Otherwise it flags the edit even when the amount
// is unchanged, and leaves TotalAmount alone, unlike CreditTransaction::SetTipAmount.
void CreditTransactionNew::SetTips(Decimal tips) {
  if (!EBTType.value_or("").empty() || IsReturned) return;
  IsTipsChanged = true;
  TipAmount = tips;
  OnPropertyChanged("TipAmount");
}

void CreditTransactionNew::Replace(const CreditTransactionNew& transaction) {
  // Both the authorization code and the reference must agree; on a mismatch the record stays
  // untouched and no listener is told.
  if (AuthCode != transaction.AuthCode || POSReferenceNumber != transaction.POSReferenceNumber) return;
  // The incoming tip supersedes a local edit, so the pending mark is dropped with it.
  IsTipsChanged = false;
  TipAmount = transaction.TipAmount;
  TotalAmount = transaction.TotalAmount;
  Status = transaction.Status;
  IsBatchClosed = transaction.IsBatchClosed;
  // Notifications wait until the four fields are assigned, so a listener reading several of them
  // sees one consistent state.
  for (const char* name : {"TipAmount", "TotalAmount", "Status", "IsBatchClosed"}) OnPropertyChanged(name);
}

std::string CreditTransactionNew::ToString() const {
  const auto text = [](const OptString& s) { return s.value_or(""); };
  const std::pair<const char*, std::string> lines[] = {
      {"SaleAmount = ", SaleAmount.ToString()},
      {"TipAmount = ", TipAmount.ToString()},
      {"TotalAmount = ", TotalAmount.ToString()},
      {"TaxAmount = ", TaxAmount.ToString()},
      {"AuthCode = ", text(AuthCode)},
      {"POSReferenceNumber = ", text(POSReferenceNumber)},
      {"TransactionNumber = ", text(TransactionNumber)},
      {"NameOnCard = ", text(NameOnCard)},
      {"CardNum = ", text(CardNum)},
      {"CardType = ", text(CardType)},
      {"ExpDate = ", text(ExpDate)},
      {"Signature = ", text(Signature)},
      {"AdditionalInfo = ", text(AdditionalInfo)},
      {"Status = ", text(Status)},
      {"IsBatchClosed = ", IsBatchClosed ? "True" : "False"},
      {"TransactionTime = ", TransactionTime.ToString("M/d/yyyy h:mm:ss tt")},
      {"TerminalIP = ", text(TerminalIP)},
      {"TerminalPort = ", text(TerminalPort)},
      {"CreditTerminalType = ", text(CreditTerminalType)},
  };
  std::string out = "CreditTransactionNew\n";
  for (const auto& [label, value] : lines) out += label + value + "\n";
  return out;
}

// ---------------------------------------------------------------------------
// CreditTransaction

CreditTransaction::CreditTransaction()
    : StaffID(CurrentStaffID()),
      PosName(RecordContext::Get().TerminalName()),
      CreditTerminalType(ConfiguredTerminalType()) {
  // Branch details may be null; the company and branch IDs then keep their initial values.
  if (const auto branch = RecordContext::Get().Branch().BranchDetails()) {
    CompanyID = branch->CompanyID;
    BranchID = branch->ID;
  }
}

CreditTransaction::CreditTransaction(OptString invoiceID, OptString invoiceNumber, OptString tableName,
                                     CreditType cardType, Decimal saleAmount, Decimal totalAmount, OptString server,
                                     int32_t guestNum)
    : CreditTransaction() {
  // SaleAmount has to be set before the tip, because SetTipAmount adds it to form the total. With
  // a sale of 20 and a total of 23, the tip becomes 3 and the total comes back to 23.
  SaleAmount = saleAmount;
  SetTotalAmount(totalAmount);
  SetTipAmount(totalAmount - saleAmount);
  SetTotalAmount(SaleAmount + TipAmount());
  InvoiceID = std::move(invoiceID);
  InvoiceNumber = std::move(invoiceNumber);
  TableName = std::move(tableName);
  ServerName = std::move(server);
  GuestNum = guestNum;
  TransactionTime = RecordContext::Get().Now();
  CardTypeID = cardType;
  // Only Other gets its card text here; for another type CardTypeID is set without the text.
  if (cardType == CreditType::Other) SetCardType(OptString("Other"));
}

// Keeps the total equal to sale plus tip. Changing SaleAmount directly does not do this, so set
// the tip again afterwards.
void CreditTransaction::SetTipAmount(Decimal tip) {
  SetField(tipAmount_, tip, "TipAmount");
  SetTotalAmount(SaleAmount + tip);
}

// Text and type ID move together: the ID is derived from the text just stored, and replaces an
// earlier CardTypeID.
void CreditTransaction::SetCardType(OptString cardType) {
  SetField(cardType_, std::move(cardType), "CardType");
  CardTypeID = GetCreditType(cardType_);
}

CreditType CreditTransaction::GetCreditType(const OptString& creditType) {
  if (!creditType || creditType->empty()) return CreditType::Other;
  static const std::pair<const char*, CreditType> words[] = {
      {"amex", CreditType::Amex},     {"discover", CreditType::Discover}, {"mastercard", CreditType::MasterCard},
      {"visa", CreditType::Visa},     {"wechat", CreditType::Wechat},     {"venmo", CreditType::Venmo},
      {"citcon", CreditType::Citcon},
  };
  // Case is ignored but the whole word must match: "VISA" gives Visa, while "visa debit" gives
  // Other.
  const std::string lower = Culture::ToLower(*creditType);
  for (const auto& [word, type] : words) {
    if (lower == word) return type;
  }
  return CreditType::Other;
}

std::string CreditTransaction::GetCCTerminalName() const { return CCTerminalTargetWord(CreditTerminalType); }

// ---------------------------------------------------------------------------
// Batch summary

BatchSummaryDetail::BatchSummaryDetail(const std::vector<std::shared_ptr<CreditTransactionNew>>& transactions) {
  cardType_ = "Other";
  bool first = true;
  for (const auto& t : transactions) {
    if (!t) continue;
    if (first) {
      // The first non-null transaction names the group, even if it is void and left out of the
      // sums; the other card types are not compared with it.
      cardType_ = t->CardType;
      first = false;
    }
    if (t->Status == CreditTransactionNew::STATUS_VOID) continue;
    transactions_.push_back(t);
    if (IsRefundOrReturn(t->Status)) {
      // A refund counts with its whole TotalAmount and adds nothing to sales or tips, so its tip
      // is not handled twice.
      return_ += t->TotalAmount;
    } else {
      sale_ += t->SaleAmount;
      tip_ += t->TipAmount;
    }
  }
  count_ = static_cast<int32_t>(transactions_.size());
  total_ = sale_ + tip_ - return_;
}

// Takes the list as given: voided and null entries are not filtered out here, unlike in
// BatchSummaryDetail.
BatchSummaryPrintRequest::BatchSummaryPrintRequest(std::vector<std::shared_ptr<CreditTransactionNew>> creditCardTransactions,
                                                   DateTime start, DateTime end)
    : To(end), From(start), StaffName(CurrentStaffNickName()), Transactions(std::move(creditCardTransactions)) {}

}  // namespace velk
