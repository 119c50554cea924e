#pragma once
// Card-terminal work this terminal started whose record the order server may not hold yet. A
// card can be charged while the answer never reaches the terminal, or while the order server
// does not take the payment afterwards; the journal keeps what is needed to find and record
// such a sale later, also after a restart, instead of charging the card a second time:
//  - before the terminal is asked for a sale: the reference it is given (and the surcharge the
//    sale carries), so the next attempt looks the sale up on the terminal first;
//  - once the terminal approved the sale: the card record to post to the order server.
// One entry per key; keeping another under the same key replaces it. A card sale of an order is
// keyed by the order's id; the other kinds of work (a void, a refund or a return on the
// terminal) and the EBT sales have keys of their own (KeyOf) and name their order. An entry is
// dropped once an order read shows its payment, or when the terminal declined the sale.
//
// A record whose order was closed or removed meanwhile cannot be settled on this terminal: the
// sweep marks it stranded, and it stays until a manager dismisses it, having settled it at the
// back office.
//
// A file of the local folder, written through a temporary file that is renamed over it, mode
// 0600 (the record holds card data). It holds at most MaxEntries entries: a new key beyond
// them is refused (Full), entries already kept can always be replaced or dropped. A file that
// cannot be read as a journal is moved aside (".unreadable-<time>"), reported, staff are told
// at once, and the journal starts empty. Thread-safe.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/CreditTransactions.h"
#include "model/Payments.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

// What an entry is of. An entry without a kind (a file of an earlier version) is a sale.
namespace CardWorkKind {
constexpr const char* Sale = "sale";
constexpr const char* Void = "void";
constexpr const char* Refund = "refund";
constexpr const char* Return = "return";
// The key prefix of a card order's card sale (KeyOf(CardOrder, id) is "cardorder:<id>"); the
// card-order payment page settles it, the sweep leaves it alone.
constexpr const char* CardOrder = "cardorder";
}  // namespace CardWorkKind

struct CardSaleEntry {
  // The entry's key (a sale of an order: the order's id).
  OptString OrderID;
  OptString Kind;
  // The order the work belongs to; none: the key is the order's id.
  OptString Order;
  // The benefit of an EBT sale ("food", "cash"); none for a card.
  OptString EBTType;
  // The reference the terminal was given for the sale.
  OptString Reference;
  Decimal Surcharge;
  // The approved sale as it is posted to the order server; none until approved.
  std::shared_ptr<CreditTransactionNew> Record;
  // The order was closed or removed while the record was kept; the number it was shown under.
  bool Stranded = false;
  OptString OrderNumber;

  const std::string& Key() const;
  std::string KindName() const;
  std::string OrderOf() const;
  // The reference the order server lists the payment under: the record's, else the sale's.
  std::string PaymentReference() const;
  // Whether one of `payments` is this sale.
  bool IsAmong(const std::vector<std::shared_ptr<PaymentDetail>>& payments) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("OrderID", &CardSaleEntry::OrderID);
    m.Field("Kind", &CardSaleEntry::Kind);
    m.Field("Order", &CardSaleEntry::Order);
    m.Field("EBTType", &CardSaleEntry::EBTType);
    m.Field("Reference", &CardSaleEntry::Reference);
    m.Field("Surcharge", &CardSaleEntry::Surcharge);
    m.Field("Record", &CardSaleEntry::Record);
    m.Field("Stranded", &CardSaleEntry::Stranded);
    m.Field("OrderNumber", &CardSaleEntry::OrderNumber);
  }
};

class CardSaleJournal {
 public:
  static constexpr const char* FileName = "card-sales.json";
  static constexpr std::size_t MaxEntries = 200;

  // A new key while MaxEntries are kept.
  class Full : public std::runtime_error {
   public:
    Full() : std::runtime_error("the card-sale journal is full") {}
  };

  explicit CardSaleJournal(std::filesystem::path file) : file_(std::move(file)) {}
  // The journal of the local folder.
  static CardSaleJournal Local();
  // The key of work of `kind` for `orderID`: a sale is keyed by the order's id alone.
  static std::string KeyOf(const std::string& kind, const std::string& orderID);

  const std::filesystem::path& File() const { return file_; }

  // The entry under a key; none without one.
  std::optional<CardSaleEntry> Find(const std::string& key) const;
  std::vector<CardSaleEntry> Entries() const;
  // Every entry of an order, whatever its kind.
  std::vector<CardSaleEntry> EntriesOf(const std::string& orderID) const;
  // Replace the key's entry. Throw std::system_error when the file cannot be written (the old
  // file then stays as it was), Full for a new key beyond MaxEntries. `order` names the order
  // when the key is not its id.
  void KeepReference(const std::string& key, const std::string& reference, const Decimal& surcharge,
                     const OptString& order = std::nullopt, const OptString& ebtType = std::nullopt) const;
  void KeepRecord(const std::string& key, const CreditTransactionNew& record, const OptString& order = std::nullopt,
                  const OptString& ebtType = std::nullopt) const;
  // Work of another kind (void, refund, return) on the terminal that the order server did not
  // take: its record, under KeyOf(kind, orderID).
  void KeepWork(const std::string& kind, const std::string& orderID, const CreditTransactionNew& record) const;
  // Marks a kept entry stranded (nothing without one); whether it was not marked before.
  bool MarkStranded(const std::string& key, const OptString& orderNumber = std::nullopt) const;
  // Removes the key's entry (nothing without one). Throws as above.
  void Drop(const std::string& key) const;

 private:
  std::vector<CardSaleEntry> Load() const;
  void Save(const std::vector<CardSaleEntry>& entries) const;
  // Loads once, hands the key's entry (a new one without) to `fill`, stores the result.
  void Put(const std::string& key, const std::function<void(CardSaleEntry&)>& fill) const;

  std::filesystem::path file_;
};

}  // namespace velk
