#pragma once
// Voids, returns and refunds that a card terminal did but the order server did not record.
//
// Once the terminal answered, the work is kept in the card-sale journal under its kind and the
// reference of the transaction it acts on (a refund: its own reference), and dropped once the
// order server stored it. Until then nobody asks the terminal again for that transaction: the
// card transactions page and the void of an order record the kept work first, after reading the
// server's transactions, so work the server took meanwhile is not sent twice.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/CardSaleJournal.h"
#include "model/CreditTransactions.h"

namespace velk::CardWork {

// The transaction type of an EBT sale, which is returned rather than voided.
inline constexpr const char* EBTTransactionType = "ebt";

// The reference a void or return is kept under: that of the transaction it acts on.
// The kept work of `kind` on the transaction `reference`, when the journal holds its record.
std::optional<CardSaleEntry> Kept(const std::string& kind, const OptString& reference);
// The reference a refund is kept under: its own, else the terminal's transaction number.
inline OptString RefundReference(const CreditTransactionNew& refund) {
  return refund.POSReferenceNumber.value_or("").empty() ? refund.TransactionNumber : refund.POSReferenceNumber;
}
// Whether a journal entry is such work: kept under its kind and the reference it acts on, which
// also stands in its order's place (a kept sale names its order).
bool IsTransactionWork(const CardSaleEntry& entry);
// Every kept piece of such work.
std::vector<CardSaleEntry> AllKept();
// Keeps the work; a journal that cannot be written is reported and the caller goes on.
void Keep(const std::string& kind, const OptString& reference, const CreditTransactionNew& record,
          const OptString& order);
void Drop(const CardSaleEntry& entry);

enum class Shown {
  Unreadable,  // the list could not be read, or the void's or return's transaction is not in it
  Done,        // the server holds it already: the void's row is "Void", the return's sale is
               // returned, the refund's reference is listed
  NotDone,
};
Shown ShownIn(const CardSaleEntry& entry,
              const std::optional<std::vector<std::shared_ptr<CreditTransactionNew>>>& transactions);

}  // namespace velk::CardWork
