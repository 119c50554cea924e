#include "shell/core/CardWork.h"

#include <exception>

#include "model/LoggingService.h"

namespace velk::CardWork {

std::optional<CardSaleEntry> Kept(const std::string& kind, const OptString& reference) {
  if (reference.value_or("").empty()) return std::nullopt;
  auto entry = CardSaleJournal::Local().Find(CardSaleJournal::KeyOf(kind, *reference));
  if (!entry || !IsTransactionWork(*entry)) return std::nullopt;
  return entry;
}

bool IsTransactionWork(const CardSaleEntry& entry) {
  const std::string kind = entry.KindName();
  if (kind == CardWorkKind::Sale || !entry.Record || entry.Order.value_or("").empty()) return false;
  // A refund read back from the journal has a fresh reference where the terminal gave none: its
  // transaction number names it then.
  const bool named = entry.Order == entry.Record->POSReferenceNumber ||
                     (kind == CardWorkKind::Refund && entry.Order == entry.Record->TransactionNumber);
  return named && entry.Key() == CardSaleJournal::KeyOf(kind, *entry.Order);
}

std::vector<CardSaleEntry> AllKept() {
  std::vector<CardSaleEntry> kept;
  for (auto& e : CardSaleJournal::Local().Entries())
    if (IsTransactionWork(e)) kept.push_back(std::move(e));
  return kept;
}

void Keep(const std::string& kind, const OptString& reference, const CreditTransactionNew& record,
          const OptString&) {
  try {
    // Kept under the reference it acts on, which takes the order's place: the order itself is
    // not held by it (its void records this first).
    CardSaleJournal::Local().KeepWork(kind, reference.value_or(""), record);
  } catch (const std::exception& e) {
    LoggingService::LogCCEvent("Keep " + kind + " " + reference.value_or(""), e);
  }
}

void Drop(const CardSaleEntry& entry) {
  try {
    CardSaleJournal::Local().Drop(entry.Key());
  } catch (const std::exception& e) {
    LoggingService::LogCCEvent("Drop " + entry.Key(), e);
  }
}

Shown ShownIn(const CardSaleEntry& entry,
              const std::optional<std::vector<std::shared_ptr<CreditTransactionNew>>>& transactions) {
  if (!transactions) return Shown::Unreadable;
  const std::string kind = entry.KindName();
  const std::string reference = entry.Order.value_or("");
  if (kind == CardWorkKind::Refund) {
    for (const auto& t : *transactions)
      if (t && t->Status == std::string(CreditTransactionNew::STATUS_REFUND) &&
          (t->POSReferenceNumber == reference || t->TransactionNumber == reference))
        return Shown::Done;
    return Shown::NotDone;
  }
  for (const auto& t : *transactions) {
    if (!t || t->POSReferenceNumber != reference) continue;
    if (t->Status == std::string(CreditTransactionNew::STATUS_RETURN) ||
        t->Status == std::string(CreditTransactionNew::STATUS_REFUND))
      continue;  // the return's own record, not the sale
    const bool done = kind == CardWorkKind::Void ? t->Status == std::string(CreditTransactionNew::STATUS_VOID)
                                                 : t->IsReturned;
    return done ? Shown::Done : Shown::NotDone;
  }
  return Shown::Unreadable;
}

}  // namespace velk::CardWork
