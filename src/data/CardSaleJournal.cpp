/*
 * Keeps card work in a small JSON file, treated as one unit: each change loads all entries, alters
 * the list and writes the whole file back under a single process-wide mutex. Private Load, Save
 * and the entry methods take no lock; the public methods do, directly or through Put or Entries.
 * The Keep methods differ only in the callback they hand to Put, which decides what survives of an
 * earlier entry under the same key.
 */
#include "data/CardSaleJournal.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "model/RecordContext.h"
#include "model/ToastEvents.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

// One lock for every journal object: they may name the same file.
std::mutex& JournalMutex() {
  // Not recursive: code that runs while it is held, such as a fill callback, must not call a
  // locking journal method.
  static std::mutex m;
  return m;
}

struct JournalFile {
  std::vector<std::shared_ptr<CardSaleEntry>> Entries;

  template <class M>
  static void Describe(M& m) {
    m.Field("Entries", &JournalFile::Entries);
  }
};

// The entries are capped by number (MaxEntries); this only bounds what is read of a file that
// is not a journal at all. A record with its signature stays well below 64 KB.
constexpr std::size_t MaxJournalBytes = CardSaleJournal::MaxEntries * 64 * 1024;

}  // namespace

const std::string& CardSaleEntry::Key() const {
  // A static empty string, because the method returns a reference and needs something that
  // outlives the call.
  static const std::string none;
  return OrderID ? *OrderID : none;
}

std::string CardSaleEntry::KindName() const {
  return Kind.value_or("").empty() ? std::string(CardWorkKind::Sale) : *Kind;
}

std::string CardSaleEntry::OrderOf() const { return Order.value_or("").empty() ? Key() : *Order; }

std::string CardSaleEntry::PaymentReference() const {
  // With a reference of "A1" and a record carrying "B7" the answer is "B7"; a record with an empty
  // number falls back to "A1".
  if (Record && !Record->POSReferenceNumber.value_or("").empty()) return *Record->POSReferenceNumber;
  return Reference.value_or("");
}

bool CardSaleEntry::IsAmong(const std::vector<std::shared_ptr<PaymentDetail>>& payments) const {
  const std::string reference = PaymentReference();
  // Without this check an empty reference would equal that of a payment with none, and the sale
  // would wrongly count as listed.
  if (reference.empty()) return false;
  return std::any_of(payments.begin(), payments.end(), [&](const std::shared_ptr<PaymentDetail>& p) {
    return p && p->POSReferenceNumber.value_or("") == reference;
  });
}

CardSaleJournal CardSaleJournal::Local() { return CardSaleJournal(LocalFolder::File(FileName)); }

std::string CardSaleJournal::KeyOf(const std::string& kind, const std::string& orderID) {
  // KeyOf("void", "42") is "void:42", while a sale or an empty kind gives plain "42", so a sale
  // and a void of one order can be kept side by side.
  if (kind.empty() || kind == CardWorkKind::Sale) return orderID;
  return kind + ":" + orderID;
}

std::vector<CardSaleEntry> CardSaleJournal::Load() const {
  try {
    const auto text = ReadLocalFile(file_, MaxJournalBytes);
    if (!text) return {};
    const auto file = json::Deserialize<std::shared_ptr<JournalFile>>(*text);
    // Null entries and those without a key are left out, as no lookup could reach them; the next
    // save writes the file without them.
    std::vector<CardSaleEntry> entries;
    if (file)
      for (const auto& e : file->Entries)
        if (e && !e->OrderID.value_or("").empty()) entries.push_back(*e);
    return entries;
  } catch (const std::exception& e) {
    // Kept for whoever looks into it; a journal that cannot be read must not stop card sales,
    // but what it held must be checked at the back office: staff are told where it went.
    auto aside = file_;
    // The tick count gives each set-aside file its own name, so an earlier one is not replaced.
    aside += ".unreadable-" + std::to_string(RecordContext::Get().Now().Ticks());
    // With an error code the rename reports failure without throwing out of this handler.
    std::error_code ignored;
    std::filesystem::rename(file_, aside, ignored);
    LoggingService::LogPaymentEvent(std::string("credit"), "The card-sale journal could not be read and was moved aside to " +
                                                               aside.string() + ": " + std::string(e.what()));
    const std::vector<std::string> args{aside.string()};
    ToastEvents::ErrorToastEvent(StringUtil::Format(Globals::GetTranslatedString("CardSaleJournalUnreadable"), args));
    return {};
  }
}

// Rewrites the complete list, so the caller must pass every entry that is to remain and hold the
// mutex since its Load; otherwise a change made in between would be lost.
void CardSaleJournal::Save(const std::vector<CardSaleEntry>& entries) const {
  JournalFile file;
  for (const auto& e : entries) file.Entries.push_back(std::make_shared<CardSaleEntry>(e));
  WriteFileAtomic(file_, json::Serialize(file, json::Style::Shared), 0600);
}

std::optional<CardSaleEntry> CardSaleJournal::Find(const std::string& key) const {
  std::lock_guard lock(JournalMutex());
  for (auto& e : Load())
    if (e.Key() == key) return e;
  return std::nullopt;
}

std::vector<CardSaleEntry> CardSaleJournal::Entries() const {
  std::lock_guard lock(JournalMutex());
  return Load();
}

std::vector<CardSaleEntry> CardSaleJournal::EntriesOf(const std::string& orderID) const {
  // Entries takes the mutex itself; locking here as well would lock it twice on one thread.
  auto entries = Entries();
  std::erase_if(entries, [&](const CardSaleEntry& e) { return e.OrderOf() != orderID; });
  return entries;
}

void CardSaleJournal::Put(const std::string& key, const std::function<void(CardSaleEntry&)>& fill) const {
  std::lock_guard lock(JournalMutex());
  auto entries = Load();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const CardSaleEntry& e) { return e.Key() == key; });
  // Checked before anything changes: with 200 entries a 201st key throws, while a key already kept
  // passes.
  if (it == entries.end() && entries.size() >= MaxEntries) throw Full();
  CardSaleEntry entry = it != entries.end() ? *it : CardSaleEntry{};
  // The entry is taken out and appended again below, so the list runs from the least to the most
  // recently put.
  if (it != entries.end()) entries.erase(it);
  fill(entry);
  // Set after the callback, since some callbacks reset the whole entry and would wipe the key.
  entry.OrderID = key;
  entries.push_back(std::move(entry));
  Save(entries);
}

void CardSaleJournal::KeepReference(const std::string& key, const std::string& reference, const Decimal& surcharge,
                                    const OptString& order, const OptString& ebtType) const {
  Put(key, [&](CardSaleEntry& entry) {
    // A new sale starts from a blank entry, so a record or stranded mark of an earlier sale under
    // this key cannot be taken for its own.
    entry = CardSaleEntry{};
    entry.Kind = std::string(CardWorkKind::Sale);
    entry.Order = order;
    entry.EBTType = ebtType;
    entry.Reference = reference;
    entry.Surcharge = surcharge;
  });
}

void CardSaleJournal::KeepRecord(const std::string& key, const CreditTransactionNew& record, const OptString& order,
                                 const OptString& ebtType) const {
  Put(key, [&](CardSaleEntry& entry) {
    // Builds on the entry that KeepReference left: an order or EBT type that is not passed keeps
    // its earlier value.
    if (!entry.Kind) entry.Kind = std::string(CardWorkKind::Sale);
    if (order) entry.Order = order;
    if (ebtType) entry.EBTType = ebtType;
    // The reference given to the terminal stays, even if the record carries another; the record's
    // number only fills a gap.
    if (entry.Reference.value_or("").empty()) entry.Reference = record.POSReferenceNumber;
    entry.Surcharge = record.CreditCardSurchargeCharge;
    entry.Record = std::make_shared<CreditTransactionNew>(record);
  });
}

void CardSaleJournal::KeepWork(const std::string& kind, const std::string& orderID,
                               const CreditTransactionNew& record) const {
  Put(KeyOf(kind, orderID), [&](CardSaleEntry& entry) {
    entry = CardSaleEntry{};
    entry.Kind = kind;
    entry.Order = orderID;
    entry.Reference = record.POSReferenceNumber;
    entry.Record = std::make_shared<CreditTransactionNew>(record);
  });
}

bool CardSaleJournal::MarkStranded(const std::string& key, const OptString& orderNumber) const {
  std::lock_guard lock(JournalMutex());
  auto entries = Load();
  for (auto& e : entries) {
    if (e.Key() != key) continue;
    // A second call returns false and leaves the order number as it was, so a caller can act on
    // the first marking alone.
    if (e.Stranded) return false;
    e.Stranded = true;
    if (orderNumber) e.OrderNumber = orderNumber;
    Save(entries);
    return true;
  }
  return false;
}

void CardSaleJournal::Drop(const std::string& key) const {
  std::lock_guard lock(JournalMutex());
  auto entries = Load();
  const auto before = entries.size();
  std::erase_if(entries, [&](const CardSaleEntry& e) { return e.Key() == key; });
  // An unknown key causes no write, so dropping it cannot fail on an unwritable file.
  if (entries.size() != before) Save(entries);
}

}  // namespace velk
