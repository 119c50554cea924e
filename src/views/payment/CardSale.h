#pragma once
// One card sale at the terminal and its record with the order server, shared by the order
// payment page and the card-order payment page. The sale leaves its trace in the card-sale
// journal before the terminal is asked, so that neither a lost answer, a payment the order
// server did not take, nor a restart charges a card twice or forgets an approved sale:
//  - the reference the terminal is given is kept first (without it the card is not charged);
//  - an approved sale is kept as its record until the order server has it; a record the journal
//    could not take is held here, in memory, while its order is shown;
//  - a kept record is recorded, never sold again: before it is posted again the order is read,
//    and an order that lists it is taken as recorded;
//  - a kept reference is looked up on the terminal before the card is charged again.
// What differs between an order and a card order (the journal key, the read, the post, what the
// terminal asks) comes from the page's view model as a Peer. The terminal is called on a worker
// under the busy overlay. UI thread only.
#include <QObject>

#include <QCoroTask>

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

struct CardSaleEntry;

class CardSale : public QObject {
  Q_OBJECT

 public:
  // What an order read says of a kept sale.
  enum class Listing {
    Unreadable,  // not read, or another order is held: nothing may be posted
    Listed,      // the order lists the sale (the read was shown)
    NotListed,
  };
  struct Peer {
    // The journal key of the order shown: an order's id, or "cardorder:<id>".
    std::function<std::string()> Key;
    // The order an entry names when the key is not its id.
    std::function<OptString()> Order;
    // Reads the order from the order server; a read that lists the entry is shown.
    std::function<Listing(const CardSaleEntry&)> Read;
    // Posts a record; the answer is shown. Whether the order server took it.
    std::function<bool(const CreditTransactionNew&)> Post;
    // Whether the terminal asks for a tip and a signature.
    std::function<bool()> TipAndSignature;
    // The reference of the next sale, and its renewal after a sale.
    std::function<std::string&()> Reference;
    std::function<void()> RenewReference;
  };
  // What a new sale is of (asked only when no kept sale is recorded instead).
  struct Terms {
    Decimal Amount;  // with the tip, without the surcharge
    Decimal Tip;
    Decimal Surcharge;
  };
  enum class Outcome {
    Nothing,     // no sale was started (no terms, no journal, the terminal could not say)
    Recorded,    // the order server has the sale
    Kept,        // approved, not recorded: kept for the next attempt
    NoSale,      // the terminal answered without an approved sale (or failed)
    Unanswered,  // no answer: the reference stays for the look-up
  };
  struct Result {
    Outcome What = Outcome::Nothing;
    // The sale's record (Recorded, Kept).
    std::shared_ptr<CreditTransactionNew> Record;
    // The terminal sold it on this attempt (not a kept or looked-up sale).
    bool Charged = false;
  };

  explicit CardSale(Peer peer, QObject* parent = nullptr);

  // The sale: a kept record is recorded instead; else `terms` are asked (none: nothing is
  // sold; `terms` has told why), a kept reference is looked up, and a new sale is charged under
  // the reference and recorded.
  QCoro::Task<Result> SellAsync(std::function<std::optional<Terms>()> terms);
  // The first step of every other tender: the kept sale of the order shown, whose payments are
  // `payments`, is settled as a sale settles it. True only when nothing was kept or the kept
  // reference was never sold (dropped): then the tender goes on.
  QCoro::Task<bool> SettleAsync(std::vector<std::shared_ptr<PaymentDetail>> payments);
  // Takes the journal's entry of the order shown over (its payments are `payments`): a kept
  // reference becomes the next sale's reference, a kept record is shown; an entry whose
  // payment the order lists is dropped.
  void Take(const std::vector<std::shared_ptr<PaymentDetail>>& payments);
  // Whether a terminal is set up: Clover needs no address, the other types do, None is none.
  static bool IsTerminalEnabled();
  // One sale at the terminal under the peer's reference (amount with the surcharge, of which
  // `tip` is the tip): the approved or declined answer, the look-up's record, or none.
  QCoro::Task<std::shared_ptr<TransactionResponse>> ChargeAsync(Decimal amount, Decimal tip);

  bool Running() const { return running_; }
  // The shown order's approved sale that the order server has not recorded yet; none.
  const std::shared_ptr<CreditTransactionNew>& KeptRecord() const { return keptRecord_; }
  // The reference of an unanswered sale still kept (empty without one).
  const std::string& KeptReference() const { return keptReference_; }
  // The page's line of a kept record or reference; empty without one.
  std::string KeptText() const;

 Q_SIGNALS:
  // Queued after a sale ended: what waits for the end resumes from the event loop.
  void RunningChanged();
  void KeptChanged();

 private:
  struct Charge {
    std::shared_ptr<TransactionResponse> Response;
    bool Declined = false;  // the terminal answered: no sale
  };
  class Scope;

  QCoro::Task<Charge> ChargeOnWorkerAsync(Decimal amount, Decimal tip);
  QCoro::Task<std::shared_ptr<TransactionResponse>> LookUpAsync(std::string reference, bool* failed);
  QCoro::Task<Result> RecordApprovedAsync(std::string key, TransactionResponse response, Decimal surcharge);
  // Posts the kept record until the order server has it or the staff member gives up.
  QCoro::Task<Result> RecordKeptAsync(std::string key, bool readFirst);
  bool TryRecordKept(const std::string& key, bool readFirst);
  void SetKeptRecord(std::shared_ptr<CreditTransactionNew> record);
  void SetKeptReference(std::string reference);

  Peer peer_;
  bool running_ = false;
  std::shared_ptr<CreditTransactionNew> keptRecord_;
  // The key keptRecord_ belongs to.
  std::string keptKey_;
  std::string keptReference_;
};

}  // namespace velk
