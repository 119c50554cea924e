/*
 * Books the gift-card, membership and house-account transactions of a card order with the cloud so
 * that an interrupted close or void can be resumed without booking twice. Close and Reverse turn
 * an order into an entry of write records, keep it in a local journal file, and hand it to Run,
 * which sends the groups in order and marks what was accepted. On a later run the cloud's
 * histories are searched first, and only records not found there are sent. A close ends by
 * unlocking the order and dropping its entry; a void's entry stays until VoidRecorded drops it.
 */
#include "data/CardOrderCloser.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

#include "model/CardOrderStrings.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "model/PaymentStrings.h"
#include "model/RecordContext.h"
#include "model/ToastEvents.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"

namespace velk {
namespace {

using CC = CommunicationCloud;
using CO = CommunicationOrder;

// One close at a time, and one lock for every closer object: they may name the same file.
std::mutex& CloseMutex() {
  static std::mutex m;
  return m;
}
// Recursive because Store and Drop hold it across their whole read-change-write and call Load
// inside, which takes it again on the same thread. Where both locks are used, CloseMutex is taken
// first.
std::recursive_mutex& FileMutex() {
  static std::recursive_mutex m;
  return m;
}

// The root object of the journal: closes and voids of all card orders lie together in one list,
// told apart by card order ID and Kind.
struct CloseFile {
  std::vector<std::shared_ptr<CardOrderCloseEntry>> Entries;

  template <class M>
  static void Describe(M& m) {
    m.Field("Entries", &CloseFile::Entries);
  }
};

// 16,777,216 bytes, handed to ReadLocalFile as the limit when the journal is read.
constexpr std::size_t MaxFileBytes = 16 * 1024 * 1024;
// How far before the first send an account's history is read: the cloud stamps a transaction
// with the sender's clock, which may run a little behind.
constexpr double AccountLookBackMinutes = 5;

// Takes a translation key, while ToastText shows its argument unchanged; passing a finished
// sentence here would send it through the translation look-up.
void Toast(const char* key) { ToastEvents::ErrorToastEvent(Globals::GetTranslatedString(std::string(key))); }
void ToastText(const std::string& text) { ToastEvents::ErrorToastEvent(text); }

// A void's texts are shown as they stand.
constexpr const char* VoidGiftCardsFailed = "Failed to void gift cards";
constexpr const char* VoidFailed = "Failed to void";

void Report(const std::string& message) { LoggingService::LogPaymentEvent(std::string("cardorder"), message); }

// Keys depend only on the card order and the line, so building the writes again gives the same
// keys: order "A1" with line "7" gives "A1/line/7".
std::string LineKey(const std::string& id, const CardOrderDetails& line) {
  return id + "/line/" + line.ID.value_or("");
}
std::string PaymentKey(const std::string& id, std::size_t index) { return id + "/pay/" + std::to_string(index); }
// The "/void/" part keeps a void's key apart from the close's key for the same line. Member record
// IDs are hashed from these keys, so with equal keys the look-up would take the booked fill for
// the void and send nothing.
std::string VoidLineKey(const std::string& id, const CardOrderDetails& line) {
  return id + "/void/line/" + line.ID.value_or("");
}

bool IsVoid(const CardOrderCloseEntry& e) { return e.Kind.value_or("") == CardOrderCloser::VoidKind; }
// A missing kind and an empty one count as equal. BuildWrites leaves Kind unset, so a close is
// found by asking for no kind.
bool SameKind(const CardOrderCloseEntry& e, const OptString& kind) { return e.Kind.value_or("") == kind.value_or(""); }

// True for an empty list too, and a null write counts as accepted, so a group with nothing to send
// is passed over without a request.
template <class W>
bool AllAccepted(const std::vector<std::shared_ptr<W>>& writes) {
  return std::all_of(writes.begin(), writes.end(), [](const auto& w) { return !w || w->Accepted; });
}

// Collects what is still to be sent, in the order of the writes. A write without a record is left
// out, since there is nothing to send for it.
template <class W>
std::vector<decltype(W::Record)> Unaccepted(const std::vector<std::shared_ptr<W>>& writes) {
  std::vector<decltype(W::Record)> records;
  for (const auto& w : writes)
    if (w && !w->Accepted && w->Record) records.push_back(w->Record);
  return records;
}

// Decides in which of Run's two gift-card passes a write is sent.
bool IsPurchase(const CardOrderGiftCardWrite& w) { return w.Record && w.Record->TranType == GiftCardTransType::NewCard; }

// Gift-card records found in their cards' histories under this card order are marked; false when
// a history cannot be read.
bool LookUpGiftCards(const std::string& cardOrderID, const std::vector<CardOrderGiftCardWrite*>& writes) {
  // Each card's history is read once per call and then shared by all its writes. Every write
  // passed in must have a record, which Run checks while collecting them.
  std::map<std::string, std::vector<std::shared_ptr<GiftCardTranHistory>>> histories;
  for (CardOrderGiftCardWrite* w : writes) {
    const std::string number = w->Record->CardNumber.value_or("");
    if (!histories.contains(number)) {
      auto read = CC::GetGiftCardHistory(number);
      if (!read) return false;
      histories[number] = std::move(*read);
    }
    auto& history = histories[number];
    // Each booked transaction answers for one record only.
    const auto found = std::find_if(history.begin(), history.end(), [&](const auto& h) {
      return h && h->InvoiceID.value_or("") == cardOrderID && h->TranType == w->Record->TranType &&
             h->Amt == w->Record->Amt;
    });
    if (found != history.end()) {
      // A match is used up so that equal records are counted, not merely found. With two top-ups
      // of 25 on one card and a single one in the history, the first write is marked and the
      // second stays open to be sent.
      history.erase(found);
      w->Accepted = true;
    }
  }
  return true;
}

// Marks the member records whose ID is in the customer's history; false when a history cannot be
// read. The ID is unique to one write, so a match need not be used up as in the gift-card and
// account look-ups.
bool LookUpMembers(const std::vector<std::shared_ptr<CardOrderMemberWrite>>& writes) {
  std::map<std::string, std::shared_ptr<CustomerRewardTransactionHistory>> histories;
  for (const auto& w : writes) {
    if (!w || w->Accepted || !w->Record) continue;
    const std::string customer = w->Record->CustomerID.value_or("");
    // A customer not seen yet gets a null pointer here, which is the sign that the history still
    // has to be read.
    auto& history = histories[customer];
    if (!history) {
      history = CC::ReadLatestMemberHistory(customer, 100);
      if (!history) return false;
    }
    w->Accepted = std::any_of(history->RewardTransactions.begin(), history->RewardTransactions.end(),
                              [&](const auto& t) { return t && t->ID == w->Record->ID; });
  }
  return true;
}

// Account records are matched by activity and amount, as no ID is compared here. The start time
// therefore matters: it keeps older transactions of the same kind and amount from passing for this
// order's.
bool LookUpAccounts(const DateTime& since, const std::vector<std::shared_ptr<CardOrderAccountWrite>>& writes) {
  std::map<std::string, std::vector<std::shared_ptr<HouseAccountHistory>>> histories;
  for (const auto& w : writes) {
    if (!w || w->Accepted || !w->Record) continue;
    const std::string customer = w->Record->CustomerId.value_or("");
    if (!histories.contains(customer)) {
      // The start is moved back, not forward: with a first send at 12:00 the history is read from
      // 11:55.
      auto read = CC::ReadHouseAccountHistorySince(customer, since.AddMinutes(-AccountLookBackMinutes));
      if (!read) return false;
      histories[customer] = std::move(*read);
    }
    auto& history = histories[customer];
    const auto found = std::find_if(history.begin(), history.end(), [&](const auto& h) {
      return h && h->TransactionType == w->Record->Activity && h->TransactionAmount == w->Record->CreditAdjustment;
    });
    if (found != history.end()) {
      // Used up so that two equal charges need two history entries before both count as booked.
      history.erase(found);
      w->Accepted = true;
    }
  }
  return true;
}

}  // namespace

// What a run of kept writes is for: the failure texts, and whether the card order is released
// once every write is booked (a close) or left to the caller (a void).
struct CardOrderCloser::Purpose {
  // Functions rather than strings, so a translation is fetched only when a failure is really
  // shown.
  std::function<std::string()> GiftCardsFailed, MembersFailed, AccountsFailed;
  bool Release = true;

  static Purpose Close() {
    // The inner lambda keeps just the pointer, which is valid later because the keys passed below
    // are string literals.
    const auto tr = [](const char* key) { return [key] { return Globals::GetTranslatedString(std::string(key)); }; };
    return {tr("FailedSaveGiftTrans"), tr("FailedSaveMemberTrans"), tr("FailedSaveHouseAccountTrans"), true};
  }
  static Purpose Void() {
    const auto text = [](const char* t) { return [t] { return std::string(t); }; };
    return {text(VoidGiftCardsFailed), text(VoidFailed), text(VoidFailed), false};
  }
};

CardOrderCloser CardOrderCloser::Local() { return CardOrderCloser(LocalFolder::File(FileName)); }

// Derives the ID from the key alone through SHA-256, so a record built again for the same payment
// or line carries the same ID. LookUpMembers relies on this to recognise a booked record.
std::string CardOrderCloser::MemberRecordID(const std::string& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr);
  std::string id;
  // Two hex digits and the terminating zero.
  char hex[3];
  // The first 16 of the 32 digest bytes are used, giving 32 characters. The "%02x" format keeps
  // leading zeros, so byte 10 becomes "0a" and the length stays fixed.
  for (unsigned int i = 0; i < 16 && i < length; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    id += hex;
  }
  return id;
}

// Builds every record of a close without sending anything: first what the payments take, then what
// the lines give. Returns nothing if a single membership or house-account record cannot be made,
// so a close is never started with part of its writes. Payments of other types add no record.
std::optional<CardOrderCloseEntry> CardOrderCloser::BuildWrites(const CardOrder& cardOrder) {
  const std::string id = cardOrder.ID.value_or("");
  CardOrderCloseEntry entry;
  entry.CardOrderID = id;
  bool customerFound = true;
  for (std::size_t i = 0; i < cardOrder.PaymentList.size() && customerFound; ++i) {
    const auto& payment = cardOrder.PaymentList[i];
    if (!payment) continue;
    // The key uses the position in the list, and skipped null payments still count: the third
    // payment of order "A1" is "A1/pay/2" even if the second is null.
    const std::string key = PaymentKey(id, i);
    const OptString& type = payment->PaymentType;
    if (type == PaymentStrings::GIFTCARD) {
      auto record = std::make_shared<GiftCardDto>(cardOrder.ID, *payment);
      record->AsCharge();
      entry.GiftCards.push_back(std::make_shared<CardOrderGiftCardWrite>(CardOrderGiftCardWrite{key, false, record}));
    } else if (type == PaymentStrings::MEMBERSHIP) {
      auto record = std::make_shared<CustomerRewardTransaction>(payment->CustomerID, payment->PaidAmount, cardOrder.ID);
      // The result must be checked before the record is kept; a refusal means no customer could be
      // charged and ends the whole build.
      if (!record->SetAsProcessCharge()) {
        customerFound = false;
        break;
      }
      record->ID = MemberRecordID(key);
      entry.Members.push_back(std::make_shared<CardOrderMemberWrite>(CardOrderMemberWrite{key, false, record}));
    } else if (type == PaymentStrings::HOUSE_ACCOUNT) {
      auto record = CreateChargeCreditTransaction(payment->CustomerID, payment->PaidAmount, cardOrder.ID, std::nullopt);
      // Decided as for membership: a charge nobody can be billed for stops the close.
      if (!record) {
        customerFound = false;
        break;
      }
      entry.Accounts.push_back(std::make_shared<CardOrderAccountWrite>(CardOrderAccountWrite{key, false, record}));
    }
  }
  const OptString& kind = cardOrder.CardOrderType;
  for (std::size_t i = 0; i < cardOrder.DetailsList.size() && customerFound; ++i) {
    const auto& line = cardOrder.DetailsList[i];
    if (!line) continue;
    const std::string key = LineKey(id, *line);
    if (kind == CardOrderStrings::CARD_ORDER_TYPE_GIFT_CARD) {
      auto record = std::make_shared<GiftCardDto>(*line);
      // The card's history names the card order, which lets a repeated close find it.
      record->InvoiceID = cardOrder.ID;
      // A line that has a card balance becomes a top-up of that card; one without becomes a new
      // card.
      if (line->CardBalance)
        record->AddBalance();
      else
        record->AddNewCard();
      entry.GiftCards.push_back(std::make_shared<CardOrderGiftCardWrite>(CardOrderGiftCardWrite{key, false, record}));
    } else if (kind == CardOrderStrings::CARD_ORDER_TYPE_MEMBERSHIP) {
      auto record =
          std::make_shared<CustomerRewardTransaction>(cardOrder.CustomerID, line->SubtotalAmount, cardOrder.ID);
      // Lines fill the member's account of the card order itself, whereas membership payments
      // above charge the customer named on the payment.
      if (!record->SetAsProcessFill()) {
        customerFound = false;
        break;
      }
      record->ID = MemberRecordID(key);
      entry.Members.push_back(std::make_shared<CardOrderMemberWrite>(CardOrderMemberWrite{key, false, record}));
    } else if (kind == CardOrderStrings::CARD_ORDER_TYPE_HOUSE_ACCOUNT) {
      auto record =
          CreatePayoffCreditTransaction(cardOrder.CustomerID, line->SubtotalAmount, cardOrder.ID, std::nullopt);
      if (!record) {
        customerFound = false;
        break;
      }
      entry.Accounts.push_back(std::make_shared<CardOrderAccountWrite>(CardOrderAccountWrite{key, false, record}));
    }
  }
  if (!customerFound) return std::nullopt;
  return entry;
}

// Builds the opposite of what the lines gave: gift cards are voided, and memberships and house
// accounts are charged. Payments get no record here. An empty entry means there is nothing to
// reverse, while no entry at all means a customer record could not be made.
std::optional<CardOrderCloseEntry> CardOrderCloser::BuildReversal(const CardOrder& cardOrder, bool giftCardsOnly) {
  const std::string id = cardOrder.ID.value_or("");
  CardOrderCloseEntry entry;
  entry.CardOrderID = id;
  // Lets a void sit in the journal beside a close of the same card order without either replacing
  // the other.
  entry.Kind = VoidKind;
  const OptString& kind = cardOrder.CardOrderType;
  // The caller asked for gift cards alone, so an order of another type yields an entry without
  // writes, which Reverse reports as Reversed without storing it.
  if (giftCardsOnly && kind != CardOrderStrings::CARD_ORDER_TYPE_GIFT_CARD) return entry;
  for (const auto& line : cardOrder.DetailsList) {
    if (!line) continue;
    const std::string key = VoidLineKey(id, *line);
    if (kind == CardOrderStrings::CARD_ORDER_TYPE_GIFT_CARD) {
      auto record = std::make_shared<GiftCardDto>(*line);
      // The cloud reverses the card's transaction of this card order; the look-up finds it too.
      record->InvoiceID = cardOrder.ID;
      record->Void();
      entry.GiftCards.push_back(std::make_shared<CardOrderGiftCardWrite>(CardOrderGiftCardWrite{key, false, record}));
    } else if (kind == CardOrderStrings::CARD_ORDER_TYPE_MEMBERSHIP) {
      auto record = std::make_shared<CustomerRewardTransaction>(cardOrder.CustomerID, line->TotalAmount, cardOrder.ID);
      if (!record->SetAsProcessCharge()) return std::nullopt;
      record->ID = MemberRecordID(key);
      entry.Members.push_back(std::make_shared<CardOrderMemberWrite>(CardOrderMemberWrite{key, false, record}));
    } else if (kind == CardOrderStrings::CARD_ORDER_TYPE_HOUSE_ACCOUNT) {
      auto record = CreateChargeCreditTransaction(cardOrder.CustomerID, line->TotalAmount, cardOrder.ID, std::nullopt);
      if (!record) return std::nullopt;
      entry.Accounts.push_back(std::make_shared<CardOrderAccountWrite>(CardOrderAccountWrite{key, false, record}));
    }
  }
  return entry;
}

// Starts a void or resumes a kept one. On success the entry remains in the journal, fully marked,
// so calling again before VoidRecorded sends nothing and gives Reversed once more.
CardOrderCloser::Result CardOrderCloser::Reverse(const CardOrder& cardOrder, bool giftCardsOnly) const {
  // Tried, not waited for: a second caller gets Busy at once instead of hanging behind network
  // requests. The lock covers the search, the store and the run, so two callers cannot both find
  // nothing and build the same records.
  std::unique_lock running(CloseMutex(), std::try_to_lock);
  if (!running) return Result::Busy;
  const std::string id = cardOrder.ID.value_or("");
  // A kept void wins over building a new one, because its marks and first send time tell what may
  // already be booked.
  if (auto kept = FindReversal(id)) return Run(std::move(*kept), Purpose::Void());
  auto built = BuildReversal(cardOrder, giftCardsOnly);
  if (!built) {
    ToastText(VoidFailed);
    return Result::CustomerNotFound;
  }
  // Nothing to take back: nothing to keep either.
  if (built->GiftCards.empty() && built->Members.empty() && built->Accounts.empty()) return Result::Reversed;
  try {
    // Must succeed before anything is sent; without a journal entry a later attempt could not tell
    // that requests had gone out.
    Store(*built);
  } catch (const std::exception& e) {
    Report("The card-order void of " + id + " could not be kept: " + e.what());
    ToastText(VoidFailed);
    return Result::NotKept;
  }
  return Run(std::move(*built), Purpose::Void());
}

// Called once the void is recorded elsewhere; it removes the void's entry and leaves a close entry
// of the same order alone. A failure is only logged, not passed to the caller.
void CardOrderCloser::VoidRecorded(const std::string& cardOrderID) const {
  try {
    Drop(cardOrderID, std::string(VoidKind));
  } catch (const std::exception& e) {
    // Every write is marked: a later void of it sends nothing.
    Report("The card-order void of " + cardOrderID + " could not be removed: " + e.what());
  }
}

// Starts a close or resumes a kept one. When an entry exists, its stored records are used and the
// card order passed in supplies only the ID.
CardOrderCloser::Result CardOrderCloser::Close(const CardOrder& cardOrder) const {
  std::unique_lock running(CloseMutex(), std::try_to_lock);
  if (!running) return Result::Busy;
  const std::string id = cardOrder.ID.value_or("");
  if (auto kept = Find(id)) return Run(std::move(*kept), Purpose::Close());
  auto built = BuildWrites(cardOrder);
  if (!built) {
    Toast("CustomerNotFound");
    return Result::CustomerNotFound;
  }
  // Kept before the first request: a repeated close sends these same records, never new ones.
  try {
    Store(*built);
  } catch (const std::exception& e) {
    Report("The card-order close of " + id + " could not be kept: " + e.what());
    Toast("CardOrderCloseNotKept");
    return Result::NotKept;
  }
  return Run(std::move(*built), Purpose::Close());
}

// Resumes a close from the journal alone, without the card order. NotKept here means that no entry
// was found, and no toast is shown for it.
CardOrderCloser::Result CardOrderCloser::CloseKept(const std::string& cardOrderID) const {
  std::unique_lock running(CloseMutex(), std::try_to_lock);
  if (!running) return Result::Busy;
  auto kept = Find(cardOrderID);
  if (!kept) return Result::NotKept;
  return Run(std::move(*kept), Purpose::Close());
}

// Sends what is still open, group by group, and returns at the first failure, so later groups are
// not tried. Callers hold CloseMutex. The entry is a working copy whose marks reach the journal
// through Store, which lets the next run go on from where this one stopped.
CardOrderCloser::Result CardOrderCloser::Run(CardOrderCloseEntry entry, const Purpose& purpose) const {
  const std::string id = entry.CardOrderID.value_or("");
  const std::string what = IsVoid(entry) ? "void" : "close";
  // Read before Sent is set below. On a first run nothing can be booked yet, so the look-ups are
  // skipped; on later runs a request may have been booked although its answer was lost.
  const bool retry = entry.Sent;
  // Marks are written as they come; a mark that cannot be written is found again by the look-up.
  const auto keep = [&] {
    try {
      Store(entry);
    } catch (const std::exception& e) {
      Report("The card-order " + what + " of " + id + " could not be written: " + e.what());
    }
  };
  // Sent is written before the first request. If the program stops in between, the next run merely
  // does a look-up that finds nothing. FirstSent is set this once, so later runs still read the
  // account history from the original start.
  if (!entry.Sent) {
    entry.Sent = true;
    entry.FirstSent = DateTime::Now();
    try {
      Store(entry);
    } catch (const std::exception& e) {
      Report("The card-order " + what + " of " + id + " could not be kept: " + e.what());
      if (IsVoid(entry))
        ToastText(VoidFailed);
      else
        Toast("CardOrderCloseNotKept");
      // Nothing has been sent at this point, so giving up leaves the cloud unchanged.
      return Result::NotKept;
    }
  }

  // Gift cards: the purchases, then the top-ups and charges.
  for (const bool purchase : {true, false}) {
    // Plain pointers into the entry's own writes, so marks set through them are the ones that
    // keep() stores.
    std::vector<CardOrderGiftCardWrite*> open;
    for (const auto& w : entry.GiftCards)
      if (w && w->Record && !w->Accepted && IsPurchase(*w) == purchase) open.push_back(w.get());
    if (open.empty()) continue;
    if (retry) {
      if (!LookUpGiftCards(id, open)) {
        ToastText(purpose.GiftCardsFailed());
        return Result::GiftCardsFailed;
      }
      // Stores what the look-up found before the next request, so those marks survive even if the
      // request fails.
      keep();
      std::erase_if(open, [](const CardOrderGiftCardWrite* w) { return w->Accepted; });
      // Everything in this pass was already booked; an empty request is avoided and the other pass
      // still runs.
      if (open.empty()) continue;
    }
    std::vector<std::shared_ptr<GiftCardDto>> records;
    for (const auto* w : open) records.push_back(w->Record);
    // One answer covers the whole batch. A refusal leaves all of its writes open, and the next run
    // looks them up before sending them again.
    const bool accepted = purchase ? CC::CreateGiftCard(records) : CC::AdjustGiftCard(records);
    if (!accepted) {
      ToastText(purpose.GiftCardsFailed());
      return Result::GiftCardsFailed;
    }
    for (auto* w : open) w->Accepted = true;
    keep();
  }

  if (!AllAccepted(entry.Members)) {
    if (retry && !LookUpMembers(entry.Members)) {
      ToastText(purpose.MembersFailed());
      return Result::MembersFailed;
    }
    // Taken after the look-up, so records just found in the history are no longer included.
    const auto records = Unaccepted(entry.Members);
    if (!records.empty()) {
      if (!CC::NewLoyaltyMemberHistory(records)) {
        // The request failed, but the look-up may have marked some writes before it; those marks
        // are worth storing.
        keep();
        ToastText(purpose.MembersFailed());
        return Result::MembersFailed;
      }
      for (const auto& w : entry.Members) w->Accepted = true;
    }
    // Also reached when the look-up found every record and nothing had to be sent.
    keep();
  }

  if (!AllAccepted(entry.Accounts)) {
    if (retry && !LookUpAccounts(entry.FirstSent, entry.Accounts)) {
      ToastText(purpose.AccountsFailed());
      return Result::AccountsFailed;
    }
    // As for members: only what the look-up did not find is sent, all in one request.
    const auto records = Unaccepted(entry.Accounts);
    if (!records.empty()) {
      if (!CC::NewHouseAccountHistory(records)) {
        keep();
        ToastText(purpose.AccountsFailed());
        return Result::AccountsFailed;
      }
      for (const auto& w : entry.Accounts) w->Accepted = true;
    }
    keep();
  }

  // A void's entry stays, every write marked, until the order server took the void.
  if (!purpose.Release) return Result::Reversed;
  // The release shows nothing when refused; the entry stays until it is given.
  if (!CO::UnlockCardOrder()) return Result::ReleaseFailed;
  // The entry is removed only after the release was given. Removing it earlier would leave a
  // refused release with nothing to resume from.
  try {
    Drop(id);
  } catch (const std::exception& e) {
    // Every record is marked: a later close only releases again.
    Report("The card-order close of " + id + " could not be removed: " + e.what());
  }
  // Returned even if the entry could not be removed, since the booking and the release are both
  // done.
  return Result::Closed;
}

// Lists the closes still in the journal. Voids are left out, because their entries wait for
// VoidRecorded and must not be run as closes.
std::vector<std::string> CardOrderCloser::Pending() const {
  std::vector<std::string> ids;
  for (const auto& e : Load())
    if (!IsVoid(e)) ids.push_back(e.CardOrderID.value_or(""));
  return ids;
}

// Tries each kept close once and returns how many were fully closed. CloseMutex must not be held
// by the caller: CloseKept tries to take it for each order, and it is not recursive.
int CardOrderCloser::FinishPending() const {
  int closed = 0;
  // Works on a list of IDs taken at the start. An entry dropped meanwhile makes CloseKept return
  // NotKept and is not counted.
  for (const std::string& id : Pending()) {
    // Held elsewhere (or gone): left for later.
    if (!CO::LockCardOrder(id)) continue;
    if (CloseKept(id) == Result::Closed) ++closed;
  }
  return closed;
}

// Finds the close entry only; a void of the same card order is not returned.
std::optional<CardOrderCloseEntry> CardOrderCloser::Find(const std::string& cardOrderID) const {
  return FindEntry(cardOrderID, std::nullopt);
}

std::optional<CardOrderCloseEntry> CardOrderCloser::FindReversal(const std::string& cardOrderID) const {
  return FindEntry(cardOrderID, std::string(VoidKind));
}

std::optional<CardOrderCloseEntry> CardOrderCloser::FindEntry(const std::string& cardOrderID,
                                                              const OptString& kind) const {
  // Load returns a fresh vector, so moving an entry out of it does not touch the journal.
  for (auto& e : Load())
    if (e.CardOrderID.value_or("") == cardOrderID && SameKind(e, kind)) return std::move(e);
  return std::nullopt;
}

// Reads the journal; no text gives an empty list. Failures are not thrown: the file is set aside
// and the list is empty, so a following Store begins a new journal.
std::vector<CardOrderCloseEntry> CardOrderCloser::Load() const {
  std::lock_guard lock(FileMutex());
  try {
    const auto text = ReadLocalFile(file_, MaxFileBytes);
    if (!text) return {};
    const auto file = json::Deserialize<std::shared_ptr<CloseFile>>(*text);
    std::vector<CardOrderCloseEntry> entries;
    // A file holding JSON null gives a null pointer here. Null entries and those without a card
    // order ID are skipped, and the next Store or Drop writes the journal without them.
    if (file)
      for (const auto& e : file->Entries)
        if (e && !e->CardOrderID.value_or("").empty()) entries.push_back(*e);
    return entries;
  } catch (const std::exception& e) {
    // Kept aside for whoever looks into it; the closes it held are finished by hand.
    Report(std::string("The card-order close journal could not be read: ") + e.what());
    // With an error code the rename does not throw, so Load still returns if the file cannot be
    // moved. An older file of that name is replaced.
    std::error_code ignored;
    std::filesystem::rename(file_, file_.string() + ".unreadable", ignored);
    return {};
  }
}

// Adds the entry or replaces the one with the same card order ID and kind, keeping the order of
// the others. Write failures are thrown, and the callers decide whether to stop or only log them.
void CardOrderCloser::Store(const CardOrderCloseEntry& entry) const {
  // Held from reading to writing: otherwise a change made between the two by another closer would
  // be overwritten with the older list.
  std::lock_guard lock(FileMutex());
  CloseFile file;
  bool replaced = false;
  for (auto& e : Load()) {
    if (e.CardOrderID == entry.CardOrderID && SameKind(e, entry.Kind)) {
      file.Entries.push_back(std::make_shared<CardOrderCloseEntry>(entry));
      replaced = true;
    } else {
      file.Entries.push_back(std::make_shared<CardOrderCloseEntry>(std::move(e)));
    }
  }
  if (!replaced) file.Entries.push_back(std::make_shared<CardOrderCloseEntry>(entry));
  // The whole journal is rewritten each time; mode 0600 lets only the file's owner read and write
  // it.
  WriteFileAtomic(file_, json::Serialize(file, json::Style::Plain), 0600);
}

// Writes the journal back without the entry of this ID and kind. Both must match: dropping the
// close of "A1" keeps a void of "A1". If nothing matches, the remaining entries are simply written
// again.
void CardOrderCloser::Drop(const std::string& cardOrderID, const OptString& kind) const {
  std::lock_guard lock(FileMutex());
  CloseFile file;
  for (auto& e : Load())
    if (e.CardOrderID.value_or("") != cardOrderID || !SameKind(e, kind)) file.Entries.push_back(std::make_shared<CardOrderCloseEntry>(std::move(e)));
  WriteFileAtomic(file_, json::Serialize(file, json::Style::Plain), 0600);
}

}  // namespace velk
