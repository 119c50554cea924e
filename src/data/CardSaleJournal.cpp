#include "data/CardSaleJournal.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "model/RecordContext.h"

namespace velk {
namespace {

// One lock for every journal object: they may name the same file.
std::mutex& JournalMutex() {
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

constexpr std::size_t MaxJournalBytes = 4 * 1024 * 1024;

}  // namespace

std::string CardSaleEntry::PaymentReference() const {
  if (Record && !Record->POSReferenceNumber.value_or("").empty()) return *Record->POSReferenceNumber;
  return Reference.value_or("");
}

bool CardSaleEntry::IsAmong(const std::vector<std::shared_ptr<PaymentDetail>>& payments) const {
  const std::string reference = PaymentReference();
  if (reference.empty()) return false;
  return std::any_of(payments.begin(), payments.end(), [&](const std::shared_ptr<PaymentDetail>& p) {
    return p && p->POSReferenceNumber.value_or("") == reference;
  });
}

CardSaleJournal CardSaleJournal::Local() { return CardSaleJournal(LocalFolder::File(FileName)); }

std::vector<CardSaleEntry> CardSaleJournal::Load() const {
  const auto text = ReadLocalFile(file_, MaxJournalBytes);
  if (!text) return {};
  try {
    const auto file = json::Deserialize<std::shared_ptr<JournalFile>>(*text);
    std::vector<CardSaleEntry> entries;
    if (file)
      for (const auto& e : file->Entries)
        if (e && !e->OrderID.value_or("").empty()) entries.push_back(*e);
    return entries;
  } catch (const std::exception& e) {
    // Kept for whoever looks into it; a journal that cannot be read must not stop card sales.
    auto aside = file_;
    aside += ".unreadable-" + std::to_string(RecordContext::Get().Now().Ticks());
    std::error_code ignored;
    std::filesystem::rename(file_, aside, ignored);
    LoggingService::LogPaymentEvent(std::string("credit"),
                                    "The card-sale journal could not be read and was moved aside: " + std::string(e.what()));
    return {};
  }
}

void CardSaleJournal::Save(const std::vector<CardSaleEntry>& entries) const {
  JournalFile file;
  for (const auto& e : entries) file.Entries.push_back(std::make_shared<CardSaleEntry>(e));
  WriteFileAtomic(file_, json::Serialize(file, json::Style::Shared), 0600);
}

std::optional<CardSaleEntry> CardSaleJournal::Find(const std::string& orderID) const {
  std::lock_guard lock(JournalMutex());
  for (auto& e : Load())
    if (e.OrderID == orderID) return e;
  return std::nullopt;
}

std::vector<CardSaleEntry> CardSaleJournal::Entries() const {
  std::lock_guard lock(JournalMutex());
  return Load();
}

void CardSaleJournal::Put(const std::string& orderID, const std::function<void(CardSaleEntry&)>& fill) const {
  std::lock_guard lock(JournalMutex());
  auto entries = Load();
  auto it = std::find_if(entries.begin(), entries.end(), [&](const CardSaleEntry& e) { return e.OrderID == orderID; });
  CardSaleEntry entry = it != entries.end() ? *it : CardSaleEntry{};
  if (it != entries.end()) entries.erase(it);
  fill(entry);
  entry.OrderID = orderID;
  entries.push_back(std::move(entry));
  Save(entries);
}

void CardSaleJournal::KeepReference(const std::string& orderID, const std::string& reference,
                                    const Decimal& surcharge) const {
  Put(orderID, [&](CardSaleEntry& entry) {
    entry = CardSaleEntry{};
    entry.Reference = reference;
    entry.Surcharge = surcharge;
  });
}

void CardSaleJournal::KeepRecord(const std::string& orderID, const CreditTransactionNew& record) const {
  Put(orderID, [&](CardSaleEntry& entry) {
    if (entry.Reference.value_or("").empty()) entry.Reference = record.POSReferenceNumber;
    entry.Surcharge = record.CreditCardSurchargeCharge;
    entry.Record = std::make_shared<CreditTransactionNew>(record);
  });
}

void CardSaleJournal::Drop(const std::string& orderID) const {
  std::lock_guard lock(JournalMutex());
  auto entries = Load();
  const auto before = entries.size();
  std::erase_if(entries, [&](const CardSaleEntry& e) { return e.OrderID == orderID; });
  if (entries.size() != before) Save(entries);
}

}  // namespace velk
