#pragma once
// Closing a paid card order: its stored-value effects written to the cloud (new gift cards,
// then top-ups and charges of gift cards, then loyalty credit, then house-account credit), and
// the card order released on the order server.
//
// A close can stop half-way (a refusal, a lost answer, a restart), and a cloud write whose answer
// was lost may have been booked. So a close never builds its writes twice: before the first
// request it keeps them in its own journal, one record per line and payment of the card order
// (keys "{id}/line/{lineID}" and "{id}/pay/{index}"). A record is marked once the cloud accepted
// the request that carried it. A later close of the same card order (Finish, or the start page
// after a restart) takes the kept records, first looks the unmarked ones up in the cloud (a card's
// history by the card order as invoice, a member's history by the record's id, which is derived
// from its key, an account's history since the first send by activity and amount), marks what it
// finds and sends only the rest. The release comes last; then the entry goes.
//
// A void of a card order takes the value back through the same journal: its writes (keys
// "{id}/void/line/{lineID}": a gift card's Void naming the card order, a member's spent credit, an
// account's charge) are kept before the first request, marked once accepted and looked up on a
// retry in the same way, in an entry of their own beside a close's. The entry stays, every write
// marked, until the order server took the void: a repeated void sends nothing again.
//
// The journal is a file of the local folder beside the card-sale journal, written through a
// temporary file that is renamed over it (mode 0600). It has one writer, this closer, and one
// close runs at a time. The calls are synchronous: run Close on a worker under the busy overlay.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/CardOrder.h"
#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "model/core/Record.h"

namespace velk {

struct CardOrderGiftCardWrite {
  OptString Key;
  bool Accepted = false;
  std::shared_ptr<GiftCardDto> Record;

  template <class M>
  static void Describe(M& m) {
    m.Field("Key", &CardOrderGiftCardWrite::Key);
    m.Field("Accepted", &CardOrderGiftCardWrite::Accepted);
    m.Field("Record", &CardOrderGiftCardWrite::Record);
  }
};

struct CardOrderMemberWrite {
  OptString Key;
  bool Accepted = false;
  std::shared_ptr<CustomerRewardTransaction> Record;

  template <class M>
  static void Describe(M& m) {
    m.Field("Key", &CardOrderMemberWrite::Key);
    m.Field("Accepted", &CardOrderMemberWrite::Accepted);
    m.Field("Record", &CardOrderMemberWrite::Record);
  }
};

struct CardOrderAccountWrite {
  OptString Key;
  bool Accepted = false;
  std::shared_ptr<HouseAccountTransactionDTO> Record;

  template <class M>
  static void Describe(M& m) {
    m.Field("Key", &CardOrderAccountWrite::Key);
    m.Field("Accepted", &CardOrderAccountWrite::Accepted);
    m.Field("Record", &CardOrderAccountWrite::Record);
  }
};

// The kept writes of one card order's close.
struct CardOrderCloseEntry {
  OptString CardOrderID;
  // Of what: none for a close, "void" for the reversal of a void.
  OptString Kind;
  // Some write was sent: from then on unmarked records are looked up before they are sent.
  bool Sent = false;
  DateTime FirstSent;
  std::vector<std::shared_ptr<CardOrderGiftCardWrite>> GiftCards;
  std::vector<std::shared_ptr<CardOrderMemberWrite>> Members;
  std::vector<std::shared_ptr<CardOrderAccountWrite>> Accounts;

  template <class M>
  static void Describe(M& m) {
    m.Field("CardOrderID", &CardOrderCloseEntry::CardOrderID);
    m.Field("Kind", &CardOrderCloseEntry::Kind);
    m.Field("Sent", &CardOrderCloseEntry::Sent);
    m.Field("FirstSent", &CardOrderCloseEntry::FirstSent);
    m.Field("GiftCards", &CardOrderCloseEntry::GiftCards);
    m.Field("Members", &CardOrderCloseEntry::Members);
    m.Field("Accounts", &CardOrderCloseEntry::Accounts);
  }
};

class CardOrderCloser {
 public:
  static constexpr const char* FileName = "card-order-closes.json";

  enum class Result {
    Closed,            // every write booked and the card order released
    CustomerNotFound,  // a membership or house-account record without a customer: nothing sent
    NotKept,           // the journal could not be written: nothing sent
    GiftCardsFailed,
    MembersFailed,
    AccountsFailed,
    ReleaseFailed,     // the writes are booked; the release was refused (no toast)
    Busy,              // another close is running
    Reversed,          // a void's writes are booked (nothing is released)
  };
  static constexpr const char* VoidKind = "void";

  explicit CardOrderCloser(std::filesystem::path file) : file_(std::move(file)) {}
  // The closer of the local folder's journal.
  static CardOrderCloser Local();

  // The writes of a paid card order, keyed by line and payment; none when a membership or
  // house-account record has no customer.
  static std::optional<CardOrderCloseEntry> BuildWrites(const CardOrder& cardOrder);
  // The id a member record of `key` carries, the same for every close of it.
  static std::string MemberRecordID(const std::string& key);

  // Closes `cardOrder` (which the order server reports "paid" and this terminal holds): the
  // kept writes when there are any, else new ones. Failures show their toasts, as Result says.
  Result Close(const CardOrder& cardOrder) const;
  // Closes a card order from its kept writes alone (the order server need not be read); false
  // without an entry.
  Result CloseKept(const std::string& cardOrderID) const;
  // Card orders whose close was begun and not finished, oldest first.
  std::vector<std::string> Pending() const;
  // Every pending close: each card order locked by id, closed from its writes and released. A
  // card order another terminal holds is left for later. How many were closed.
  int FinishPending() const;

  // The writes that take back what `cardOrder` put on cards and accounts, by its type: a Void
  // of each gift-card line (the card's sale or top-up off), a member's reload spent again, an
  // account's payoff charged again. `giftCardsOnly` keeps the gift-card lines alone. None when a
  // membership or house-account record has no customer.
  static std::optional<CardOrderCloseEntry> BuildReversal(const CardOrder& cardOrder, bool giftCardsOnly);
  // Takes the value back before `cardOrder` is voided on the order server: the kept writes of an
  // earlier attempt when there are any (looked up first), else new ones, kept before the first
  // request. Reversed when every write is booked (also when there is none); failures show
  // "Failed to void gift cards" or "Failed to void". The entry stays until VoidRecorded.
  Result Reverse(const CardOrder& cardOrder, bool giftCardsOnly) const;
  // The order server took the void: the reversal's entry goes.
  void VoidRecorded(const std::string& cardOrderID) const;

  std::optional<CardOrderCloseEntry> Find(const std::string& cardOrderID) const;
  std::optional<CardOrderCloseEntry> FindReversal(const std::string& cardOrderID) const;
  const std::filesystem::path& File() const { return file_; }

 private:
  struct Purpose;
  Result Run(CardOrderCloseEntry entry, const Purpose& purpose) const;
  std::optional<CardOrderCloseEntry> FindEntry(const std::string& cardOrderID, const OptString& kind) const;
  std::vector<CardOrderCloseEntry> Load() const;
  // Throws std::system_error when the file cannot be written.
  void Store(const CardOrderCloseEntry& entry) const;
  void Drop(const std::string& cardOrderID, const OptString& kind = std::nullopt) const;

  std::filesystem::path file_;
};

}  // namespace velk
