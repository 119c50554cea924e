#include "views/payment/CardSale.h"

#include <QMetaObject>

#include <optional>
#include <utility>

#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CP = CommunicationPayment;

constexpr const char* TelemetryType = "credit";
constexpr const char* PleaseWait = "Please Wait";

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// The busy overlay of a card-terminal call; it is lowered with the usual text.
QCoro::Task<> Overlay(bool up) {
  return StateManager::BlockUI(up, up ? T("WaitingForCardTerminalText/Text") : std::string(PleaseWait));
}

// A question with the staff member's No (cancel) and Yes.
QCoro::Task<bool> AskYesNo(const std::string& message) {
  return DialogManager::PromptMessageAsync(message, T("No"), T("Yes"));
}

void Report(const std::string& message) { LoggingService::LogPaymentEvent(std::string(TelemetryType), message); }

enum class Kept { Yes, Failed, Full };

// The journal must never end a tender with an exception: a failure is reported and the sale
// goes on as the terminal and the order server decide.
template <class F>
Kept Journal(const char* what, F&& step) {
  try {
    std::forward<F>(step)(CardSaleJournal::Local());
    return Kept::Yes;
  } catch (const CardSaleJournal::Full& e) {
    Report(std::string("The card-sale journal could not ") + what + ": " + e.what());
    return Kept::Full;
  } catch (const std::exception& e) {
    Report(std::string("The card-sale journal could not ") + what + ": " + e.what());
    return Kept::Failed;
  }
}

// Why no sale starts: the journal could not keep its reference.
void NotKept(Kept why) {
  if (why == Kept::Full) {
    const std::vector<std::string> args{std::to_string(CardSaleJournal::MaxEntries)};
    StateManager::ErrorToastEvent(StringUtil::Format(T("CardSaleJournalFull"), args));
  } else {
    StateManager::ErrorToastEvent(T("CardSaleNotKept"));
  }
}

void DropKept(const std::string& key) {
  Journal("be written", [&](const CardSaleJournal& j) { j.Drop(key); });
}

std::optional<CardSaleEntry> KeptEntry(const std::string& key) {
  std::optional<CardSaleEntry> entry;
  Journal("be read", [&](const CardSaleJournal& j) { entry = j.Find(key); });
  return entry;
}

bool Approved(const std::shared_ptr<TransactionResponse>& response) {
  return response && !response->AuthCode.value_or("").empty();
}

struct TerminalCall {
  CreditTerminalType Type = CreditTerminalType::None;
  OptString IP;
  OptString Port;
};

TerminalCall Configured() {
  TerminalCall call;
  if (const auto settings = Globals::TerminalSettings()) {
    call.Type = settings->CreditTerminalType;
    call.IP = settings->CreditTerminalIP;
    call.Port = settings->GetDefaultPortForCCTerminalType();
  }
  return call;
}

// What the worker brings back; Failed when talking to the terminal raised an error.
struct SaleAnswer {
  CP::AuthResult Auth;
  bool Failed = false;
};
struct LookUpAnswer {
  CP::TransactionPtr Record;
  bool Failed = false;  // the terminal could not say; "not found" is no failure
};

}  // namespace

// Marks a sale as running for its scope.
class CardSale::Scope {
 public:
  explicit Scope(CardSale* sale) : sale_(sale) {
    sale_->running_ = true;
    Q_EMIT sale_->RunningChanged();
  }
  // What waits for the end resumes from the event loop, not inside the ending tender.
  ~Scope() {
    sale_->running_ = false;
    QMetaObject::invokeMethod(
        sale_, [sale = sale_] { Q_EMIT sale->RunningChanged(); }, Qt::QueuedConnection);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  CardSale* sale_;
};

CardSale::CardSale(Peer peer, QObject* parent) : QObject(parent), peer_(std::move(peer)) {}

bool CardSale::IsTerminalEnabled() {
  const TerminalCall call = Configured();
  switch (call.Type) {
    case CreditTerminalType::Clover: return true;
    case CreditTerminalType::None: return false;
    default: return !call.IP.value_or("").empty();
  }
}

// ---- The sale -------------------------------------------------------------------------------

QCoro::Task<CardSale::Result> CardSale::SellAsync(std::function<std::optional<Terms>()> terms) {
  if (running_) co_return Result{};
  Scope running(this);
  const std::string key = peer_.Key();
  const auto kept = KeptEntry(key);
  // An approved sale the order server does not hold yet: record it, never sell again.
  if (kept && kept->Record) {
    keptKey_ = key;
    SetKeptRecord(kept->Record);
    auto record = RecordKeptAsync(key, true);
    co_return co_await std::move(record);
  }
  // Kept in memory only (the journal could not take the record): record it as well.
  if (keptRecord_ && keptKey_ == key) {
    auto record = RecordKeptAsync(key, true);
    co_return co_await std::move(record);
  }
  const std::optional<Terms> sale = terms();
  if (!sale) co_return Result{};
  std::string& reference = peer_.Reference();
  if (kept && !kept->Reference.value_or("").empty()) {
    // A sale under this reference may have reached the terminal (its answer was lost, or the
    // terminal was left before it answered): look it up before charging the card again.
    reference = *kept->Reference;
    co_await Overlay(true);
    bool failed = false;
    auto lookup = LookUpAsync(reference, &failed);
    const auto found = co_await std::move(lookup);
    co_await Overlay(false);
    // The terminal could not say whether the card was charged: no new sale.
    if (failed) co_return Result{};
    if (Approved(found)) {
      Report("A kept card sale was found on the terminal: " + reference);
      auto record = RecordApprovedAsync(key, *found, kept->Surcharge);
      co_return co_await std::move(record);
    }
    // Not sold under this reference: the sale below goes under the same one.
  }
  // Written before the terminal is asked: a restart or a lost answer leaves the reference to
  // look up. Without it the card is not charged.
  const std::string asked = reference;
  const Kept journaled = Journal("be written", [&](const CardSaleJournal& j) {
    j.KeepReference(key, asked, sale->Surcharge, peer_.Order());
  });
  if (journaled != Kept::Yes) {
    NotKept(journaled);
    co_return Result{};
  }
  auto charging = ChargeOnWorkerAsync(sale->Amount + sale->Surcharge, sale->Tip);
  const Charge charge = co_await std::move(charging);
  if (Approved(charge.Response)) {
    auto record = RecordApprovedAsync(key, *charge.Response, sale->Surcharge);
    Result result = co_await std::move(record);
    result.Charged = true;
    co_return result;
  }
  // Answered without an approved sale: nothing to look up later.
  if (charge.Declined || charge.Response) {
    DropKept(key);
    SetKeptReference(std::string());
    // A reference the terminal answered is not taken again by every terminal type.
    if (Configured().Type == CreditTerminalType::Clover) peer_.RenewReference();
    co_return Result{Outcome::NoSale, nullptr, false};
  }
  // Unanswered and not found: the reference stays, and the page says so until it is settled.
  SetKeptReference(asked);
  co_return Result{Outcome::Unanswered, nullptr, false};
}

QCoro::Task<bool> CardSale::SettleAsync(std::vector<std::shared_ptr<PaymentDetail>> payments) {
  if (running_) co_return false;
  const std::string key = peer_.Key();
  auto kept = KeptEntry(key);
  if (kept && kept->IsAmong(payments)) {
    DropKept(key);
    kept.reset();
  }
  const bool inMemory = keptRecord_ && keptKey_ == key;
  if (!kept && !inMemory) {
    SetKeptReference(std::string());
    co_return true;
  }
  Scope running(this);
  if ((kept && kept->Record) || inMemory) {
    // Recorded or not, this tender stops: a recorded sale changed what is due.
    if (kept && kept->Record) {
      keptKey_ = key;
      SetKeptRecord(kept->Record);
    }
    auto record = RecordKeptAsync(key, true);
    co_await std::move(record);
    co_return false;
  }
  const std::string reference = kept->Reference.value_or("");
  if (!reference.empty()) {
    co_await Overlay(true);
    bool failed = false;
    auto lookup = LookUpAsync(reference, &failed);
    const auto found = co_await std::move(lookup);
    co_await Overlay(false);
    if (failed) co_return false;
    if (Approved(found)) {
      Report("A kept card sale was found on the terminal: " + reference);
      peer_.Reference() = reference;
      auto record = RecordApprovedAsync(key, *found, kept->Surcharge);
      co_await std::move(record);
      co_return false;
    }
  }
  // Never sold: the entry goes and the tender goes on.
  Report("A kept card sale reference was not found on the terminal and was dropped: " + reference);
  DropKept(key);
  SetKeptReference(std::string());
  peer_.RenewReference();
  co_return true;
}

QCoro::Task<std::shared_ptr<TransactionResponse>> CardSale::ChargeAsync(Decimal amount, Decimal tip) {
  if (!IsTerminalEnabled()) co_return std::shared_ptr<TransactionResponse>();
  auto sale = ChargeOnWorkerAsync(amount, tip);
  const Charge charge = co_await std::move(sale);
  co_return charge.Response;
}

QCoro::Task<CardSale::Charge> CardSale::ChargeOnWorkerAsync(Decimal amount, Decimal tip) {
  Charge result;
  co_await Overlay(true);
  const TerminalCall call = Configured();
  const bool tipAndSignature = peer_.TipAndSignature();
  const OptString reference = peer_.Reference();
  const Decimal sale = amount - tip;
  std::function<SaleAnswer()> work = [=] {
    try {
      return SaleAnswer{CP::AuthCC(reference, sale, tip, call.Type, call.IP, call.Port, tipAndSignature), false};
    } catch (...) {
      return SaleAnswer{std::nullopt, true};
    }
  };
  auto pending = PeripheralService::RunOnWorker<SaleAnswer>(std::move(work), SaleAnswer{std::nullopt, true});
  const SaleAnswer answer = co_await std::move(pending);
  if (answer.Failed) {
    StateManager::ErrorToastEvent(T("CardTerminalError"));
  } else if (answer.Auth) {
    if (answer.Auth->first)
      result.Response = answer.Auth->second;
    else
      result.Declined = true;
  } else {
    // No usable answer: the sale may have gone through. The staff member decides whether the
    // terminal is asked for it, as often as it takes.
    while (!result.Response) {
      auto ask = AskYesNo(T("CardNoResponseCheckTerminal"));
      const bool check = co_await std::move(ask);
      if (!check) break;
      bool failed = false;
      auto lookup = LookUpAsync(reference.value_or(""), &failed);
      result.Response = co_await std::move(lookup);
      if (failed) break;
    }
  }
  co_await Overlay(false);
  co_return result;
}

QCoro::Task<std::shared_ptr<TransactionResponse>> CardSale::LookUpAsync(std::string reference, bool* failed) {
  const TerminalCall call = Configured();
  std::function<LookUpAnswer()> work = [=] {
    try {
      const auto lookUp = CP::LookUpTransaction(reference, call.Type, call.IP, call.Port);
      return LookUpAnswer{lookUp.Record, lookUp.Result == CP::LookUp::Status::Failed};
    } catch (...) {
      return LookUpAnswer{nullptr, true};
    }
  };
  auto pending = PeripheralService::RunOnWorker<LookUpAnswer>(std::move(work), LookUpAnswer{nullptr, true});
  const LookUpAnswer answer = co_await std::move(pending);
  if (answer.Failed) {
    StateManager::ErrorToastEvent(T("CardTerminalError"));
    *failed = true;
  }
  co_return answer.Record;
}

// ---- Recording ------------------------------------------------------------------------------

QCoro::Task<CardSale::Result> CardSale::RecordApprovedAsync(std::string key, TransactionResponse response,
                                                            Decimal surcharge) {
  CreditTransactionNew record(response, surcharge);
  // The order server lists the payment under this reference; the terminal may leave it out.
  if (record.POSReferenceNumber.value_or("").empty()) record.POSReferenceNumber = peer_.Reference();
  const Kept kept = Journal("be written", [&](const CardSaleJournal& j) { j.KeepRecord(key, record, peer_.Order()); });
  // Not on file: held here, staff told; it is posted as a kept record is, asked again on failure.
  if (kept != Kept::Yes) {
    const std::vector<std::string> args{DecimalUtil::ToMoney(record.TotalAmount)};
    StateManager::ErrorToastEvent(StringUtil::Format(T("CardSaleRecordNotKept"), args));
  }
  keptKey_ = key;
  SetKeptRecord(std::make_shared<CreditTransactionNew>(record));
  auto recording = RecordKeptAsync(std::move(key), false);
  co_return co_await std::move(recording);
}

QCoro::Task<CardSale::Result> CardSale::RecordKeptAsync(std::string key, bool readFirst) {
  const auto record = keptRecord_;
  bool reported = readFirst;  // a sale kept from before was reported when it was kept
  while (keptRecord_) {
    if (TryRecordKept(key, readFirst)) {
      if (reported) Report("A kept card sale was recorded: " + key);
      co_return Result{Outcome::Recorded, record, false};
    }
    if (!reported) {
      Report("An approved card sale was not recorded by the order server and is kept: " + key);
      reported = true;
    }
    // From now on the order is read first: the payment may have been recorded after all.
    readFirst = true;
    const std::vector<std::string> args{DecimalUtil::ToMoney(keptRecord_->TotalAmount)};
    auto ask = AskYesNo(StringUtil::Format(T("CardSaleNotRecorded"), args));
    const bool again = co_await std::move(ask);
    if (!again) break;
  }
  if (keptRecord_) co_return Result{Outcome::Kept, keptRecord_, false};
  co_return Result{Outcome::Recorded, record, false};
}

bool CardSale::TryRecordKept(const std::string& key, bool readFirst) {
  const auto sale = keptRecord_;
  if (!sale) return true;
  CardSaleEntry entry;
  entry.OrderID = key;
  entry.Record = sale;
  if (readFirst) {
    // Posted only while the order server's order does not hold it; an unreadable order
    // posts nothing.
    const Listing listing = peer_.Read(entry);
    if (listing == Listing::Unreadable) return false;
    if (listing == Listing::Listed) {
      DropKept(key);
      SetKeptRecord(nullptr);
      SetKeptReference(std::string());
      peer_.RenewReference();
      return true;
    }
  }
  if (!peer_.Post(*sale)) return false;
  DropKept(key);
  SetKeptRecord(nullptr);
  SetKeptReference(std::string());
  peer_.RenewReference();
  return true;
}

// ---- The journal of the order shown ---------------------------------------------------------

void CardSale::Take(const std::vector<std::shared_ptr<PaymentDetail>>& payments) {
  const std::string key = peer_.Key();
  const auto kept = KeptEntry(key);
  if (!kept || kept->IsAmong(payments)) {
    if (kept) DropKept(key);
    // A record held only in memory stays while its order is shown.
    if (keptKey_ != key) SetKeptRecord(nullptr);
    SetKeptReference(std::string());
    return;
  }
  if (!kept->Reference.value_or("").empty()) peer_.Reference() = *kept->Reference;
  keptKey_ = key;
  SetKeptRecord(kept->Record);
  SetKeptReference(kept->Record ? std::string() : kept->Reference.value_or(""));
}

void CardSale::SetKeptReference(std::string reference) {
  if (reference == keptReference_) return;
  keptReference_ = std::move(reference);
  Q_EMIT KeptChanged();
}

void CardSale::SetKeptRecord(std::shared_ptr<CreditTransactionNew> record) {
  if (record == keptRecord_) return;
  keptRecord_ = std::move(record);
  Q_EMIT KeptChanged();
}

std::string CardSale::KeptText() const {
  if (!keptRecord_ && !keptReference_.empty()) return T("CardSaleReferenceKept");
  if (!keptRecord_) return std::string();
  const std::vector<std::string> args{DecimalUtil::ToMoney(keptRecord_->TotalAmount)};
  return StringUtil::Format(T("CardSaleKept"), args);
}

}  // namespace velk
