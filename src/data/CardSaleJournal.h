#pragma once
// Card sales this terminal started whose payment the order server may not hold yet. A card can
// be charged while the answer never reaches the terminal, or while the order server does not
// take the payment afterwards; the journal keeps what is needed to find and record such a sale
// later, also after a restart, instead of charging the card a second time:
//  - before the terminal is asked for a sale: the reference it is given (and the surcharge the
//    sale carries), so the next attempt looks the sale up on the terminal first;
//  - once the terminal approved the sale: the card record to post to the order server.
// One entry per order (or card order), keyed by its id; keeping another replaces it. An entry
// is dropped once an order read shows its payment, or when the terminal declined the sale.
//
// A file of the local folder, written through a temporary file that is renamed over it, mode
// 0600 (the record holds card data). A file that cannot be read as a journal is moved aside
// (".unreadable-<time>"), reported, and the journal starts empty. Thread-safe.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/CreditTransactions.h"
#include "model/Payments.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

struct CardSaleEntry {
  OptString OrderID;
  // The reference the terminal was given for the sale.
  OptString Reference;
  Decimal Surcharge;
  // The approved sale as it is posted to the order server; none until approved.
  std::shared_ptr<CreditTransactionNew> Record;

  // The reference the order server lists the payment under: the record's, else the sale's.
  std::string PaymentReference() const;
  // Whether one of `payments` is this sale.
  bool IsAmong(const std::vector<std::shared_ptr<PaymentDetail>>& payments) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderID", &CardSaleEntry::OrderID);
    m.Field("Reference", &CardSaleEntry::Reference);
    m.Field("Surcharge", &CardSaleEntry::Surcharge);
    m.Field("Record", &CardSaleEntry::Record);
  }
};

class CardSaleJournal {
 public:
  static constexpr const char* FileName = "card-sales.json";

  explicit CardSaleJournal(std::filesystem::path file) : file_(std::move(file)) {}
  // The journal of the local folder.
  static CardSaleJournal Local();

  const std::filesystem::path& File() const { return file_; }

  // The entry of an order; none without one.
  std::optional<CardSaleEntry> Find(const std::string& orderID) const;
  std::vector<CardSaleEntry> Entries() const;
  // Replace the order's entry. Throw std::system_error when the file cannot be written; the
  // old file then stays as it was.
  void KeepReference(const std::string& orderID, const std::string& reference, const Decimal& surcharge) const;
  void KeepRecord(const std::string& orderID, const CreditTransactionNew& record) const;
  // Removes the order's entry (nothing without one). Throws as above.
  void Drop(const std::string& orderID) const;

 private:
  std::vector<CardSaleEntry> Load() const;
  void Save(const std::vector<CardSaleEntry>& entries) const;
  // Loads once, hands the order's entry (a new one without) to `fill`, stores the result.
  void Put(const std::string& orderID, const std::function<void(CardSaleEntry&)>& fill) const;

  std::filesystem::path file_;
};

}  // namespace velk
