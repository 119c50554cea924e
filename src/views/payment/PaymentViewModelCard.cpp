// The card tender of the payment page's view model: the sale at the card terminal, recording it
// with the order server, and the card-sale journal that keeps a sale from being charged twice
// or forgotten when an answer is lost on the way.
#include "views/payment/PaymentViewModel.h"

#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "data/BranchData.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/TerminalSetting.h"
#include "model/core/OwnedWait.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using CP = CommunicationPayment;

constexpr const char* OfflineCardType = "Offline Payment";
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

void DropKept(const std::string& orderID) {
  Journal("be written", [&](const CardSaleJournal& j) { j.Drop(orderID); });
}

std::optional<CardSaleEntry> KeptEntry(const std::string& orderID) {
  std::optional<CardSaleEntry> entry;
  Journal("be read", [&](const CardSaleJournal& j) { entry = j.Find(orderID); });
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

// Marks a card sale as running for its scope.
class PaymentViewModel::CardSaleScope {
 public:
  explicit CardSaleScope(PaymentViewModel* vm) : vm_(vm) {
    vm_->cardSaleRunning_ = true;
    Q_EMIT vm_->CardSaleRunningChanged();
  }
  // What waits for the end resumes from the event loop, not inside the ending tender.
  ~CardSaleScope() {
    vm_->cardSaleRunning_ = false;
    QMetaObject::invokeMethod(
        vm_, [vm = vm_] { Q_EMIT vm->CardSaleRunningChanged(); }, Qt::QueuedConnection);
  }
  CardSaleScope(const CardSaleScope&) = delete;
  CardSaleScope& operator=(const CardSaleScope&) = delete;

 private:
  PaymentViewModel* vm_;
};

// ---- Settings -------------------------------------------------------------------------------

bool PaymentViewModel::IsCCTerminalEnabled() const {
  const TerminalCall call = Configured();
  switch (call.Type) {
    case CreditTerminalType::Clover: return true;
    case CreditTerminalType::None: return false;
    default: return !call.IP.value_or("").empty();
  }
}

Decimal PaymentViewModel::GetCCSurchargeValue(const Decimal& amount) const {
  const auto tips = BranchData::Current()->Tips();
  if (!tips || tips->PaymentAdjustmentMode != 0 || !(tips->CreditCardSurchargeValue > Decimal())) return Decimal();
  if (tips->CreditCardSurchargeType != 0) return tips->CreditCardSurchargeValue;
  return (amount * (tips->CreditCardSurchargeValue / Decimal(100))).Round(2);
}

// ---- The tender -----------------------------------------------------------------------------

QCoro::Task<> PaymentViewModel::MakeCCPayment() {
  if (cardSaleRunning_) co_return;
  const auto order = CurrentOrder();
  if (!order) co_return;
  CardSaleScope running(this);
  const std::string orderID = order->ID.value_or("");
  const auto kept = KeptEntry(orderID);
  // An approved sale the order server does not hold yet: record it, never sell again.
  if (kept && kept->Record) {
    SetKeptCardSale(kept->Record);
    auto record = RecordKeptSaleAsync(orderID, true);
    co_await std::move(record);
    co_return;
  }
  // Kept in memory only (the journal could not take the record): record it as well.
  if (keptCardSale_ && keptOrderID_ == orderID) {
    auto record = RecordKeptSaleAsync(orderID, true);
    co_await std::move(record);
    co_return;
  }
  const Decimal amount = std::min(InputAmount(), amountDue_);
  // Nothing due asks no terminal: a fixed surcharge alone would be charged.
  if (!(amount > Decimal())) co_return;
  Decimal tip = std::min(amount, order->GetTipsRemaining());
  if (tip.IsNegative()) tip = Decimal();
  const TerminalCall call = Configured();
  if (call.Type == CreditTerminalType::None) {
    CompleteCCPayment(CreditTransactionNew(amount, amount, tip, std::string(OfflineCardType)));
    co_return;
  }
  if (!IsCCTerminalEnabled()) {
    StateManager::InfoToastEvent(T("SetupIncomplete"));
    co_return;
  }
  if (kept && !kept->Reference.value_or("").empty()) {
    // A sale under this reference may have reached the terminal (its answer was lost, or the
    // terminal was left before it answered): look it up before charging the card again.
    timestamp_ = *kept->Reference;
    co_await Overlay(true);
    bool failed = false;
    auto lookup = LookUpSaleAsync(timestamp_, &failed);
    const auto found = co_await std::move(lookup);
    co_await Overlay(false);
    // The terminal could not say whether the card was charged: no new sale.
    if (failed) co_return;
    if (Approved(found)) {
      Report("A kept card sale was found on the terminal: " + timestamp_);
      auto record = RecordApprovedSaleAsync(orderID, *found, kept->Surcharge);
      co_await std::move(record);
      co_return;
    }
    // Not sold under this reference: the sale below goes under the same one.
  }
  const Decimal surcharge = GetCCSurchargeValue(amount - tip);
  // Written before the terminal is asked: a restart or a lost answer leaves the reference to
  // look up. Without it the card is not charged.
  const std::string reference = timestamp_;
  const Kept journaled =
      Journal("be written", [&](const CardSaleJournal& j) { j.KeepReference(orderID, reference, surcharge); });
  if (journaled != Kept::Yes) {
    NotKept(journaled);
    co_return;
  }
  auto sale = ChargeCardOnWorkerAsync(amount + surcharge, tip);
  const CardCharge charge = co_await std::move(sale);
  if (Approved(charge.Response)) {
    auto record = RecordApprovedSaleAsync(orderID, *charge.Response, surcharge);
    co_await std::move(record);
    co_return;
  }
  // Answered without an approved sale: nothing to look up later.
  if (charge.Declined || charge.Response) {
    DropKept(orderID);
    SetKeptReference(std::string());
    if (call.Type == CreditTerminalType::Clover) RenewTimestamp();
    co_return;
  }
  // Unanswered and not found: the reference stays, and the page says so until it is settled.
  SetKeptReference(reference);
}

QCoro::Task<bool> PaymentViewModel::SettleKeptCardSaleAsync() {
  if (cardSaleRunning_) co_return false;
  const auto order = CurrentOrder();
  if (!order) co_return true;
  const std::string orderID = order->ID.value_or("");
  auto kept = KeptEntry(orderID);
  if (kept && kept->IsAmong(order->PaymentList)) {
    DropKept(orderID);
    kept.reset();
  }
  const bool inMemory = keptCardSale_ && keptOrderID_ == orderID;
  if (!kept && !inMemory) {
    SetKeptReference(std::string());
    co_return true;
  }
  CardSaleScope running(this);
  if ((kept && kept->Record) || inMemory) {
    // Recorded or not, this tender stops: a recorded sale changed what is due.
    if (kept && kept->Record) SetKeptCardSale(kept->Record);
    auto record = RecordKeptSaleAsync(orderID, true);
    co_await std::move(record);
    co_return false;
  }
  const std::string reference = kept->Reference.value_or("");
  if (!reference.empty()) {
    co_await Overlay(true);
    bool failed = false;
    auto lookup = LookUpSaleAsync(reference, &failed);
    const auto found = co_await std::move(lookup);
    co_await Overlay(false);
    if (failed) co_return false;
    if (Approved(found)) {
      Report("A kept card sale was found on the terminal: " + reference);
      timestamp_ = reference;
      auto record = RecordApprovedSaleAsync(orderID, *found, kept->Surcharge);
      co_await std::move(record);
      co_return false;
    }
  }
  // Never sold: the entry goes and the tender goes on.
  Report("A kept card sale reference was not found on the terminal and was dropped: " + reference);
  DropKept(orderID);
  SetKeptReference(std::string());
  RenewTimestamp();
  co_return true;
}

QCoro::Task<std::shared_ptr<TransactionResponse>> PaymentViewModel::ChargeCardAsync(Decimal amount, Decimal tip) {
  auto sale = ChargeCardOnWorkerAsync(amount, tip);
  const CardCharge charge = co_await std::move(sale);
  co_return charge.Response;
}

QCoro::Task<PaymentViewModel::CardCharge> PaymentViewModel::ChargeCardOnWorkerAsync(Decimal amount, Decimal tip) {
  CardCharge result;
  if (!IsCCTerminalEnabled()) co_return result;
  co_await Overlay(true);
  const TerminalCall call = Configured();
  const auto order = CurrentOrder();
  // The terminal asks for a tip and a signature only away from a dine-in table.
  const bool tipAndSignature = !(order && order->IsDineInOrder());
  const OptString reference = timestamp_;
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
      auto lookup = LookUpSaleAsync(reference.value_or(""), &failed);
      result.Response = co_await std::move(lookup);
      if (failed) break;
    }
  }
  co_await Overlay(false);
  co_return result;
}

QCoro::Task<std::shared_ptr<TransactionResponse>> PaymentViewModel::LookUpSaleAsync(std::string reference, bool* failed) {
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

QCoro::Task<> PaymentViewModel::RecordApprovedSaleAsync(std::string orderID, TransactionResponse response,
                                                        Decimal surcharge) {
  CreditTransactionNew record(response, surcharge);
  // The order server lists the payment under this reference; the terminal may leave it out.
  if (record.POSReferenceNumber.value_or("").empty()) record.POSReferenceNumber = timestamp_;
  const Kept kept = Journal("be written", [&](const CardSaleJournal& j) { j.KeepRecord(orderID, record); });
  // Not on file: held here, staff told; it is posted as a kept record is, asked again on failure.
  if (kept != Kept::Yes) {
    const std::vector<std::string> args{DecimalUtil::ToMoney(record.TotalAmount)};
    StateManager::ErrorToastEvent(StringUtil::Format(T("CardSaleRecordNotKept"), args));
  }
  keptOrderID_ = orderID;
  SetKeptCardSale(std::make_shared<CreditTransactionNew>(record));
  auto recording = RecordKeptSaleAsync(std::move(orderID), false);
  co_await std::move(recording);
}

QCoro::Task<> PaymentViewModel::RecordKeptSaleAsync(std::string orderID, bool readFirst) {
  bool reported = readFirst;  // a sale kept from before was reported when it was kept
  while (keptCardSale_) {
    if (TryRecordKeptSale(orderID, readFirst)) {
      if (reported) Report("A kept card sale was recorded: " + orderID);
      co_return;
    }
    if (!reported) {
      Report("An approved card sale was not recorded by the order server and is kept: " + orderID);
      reported = true;
    }
    // From now on the order is read first: the payment may have been recorded after all.
    readFirst = true;
    const std::vector<std::string> args{DecimalUtil::ToMoney(keptCardSale_->TotalAmount)};
    auto ask = AskYesNo(StringUtil::Format(T("CardSaleNotRecorded"), args));
    const bool again = co_await std::move(ask);
    if (!again) co_return;
  }
}

bool PaymentViewModel::TryRecordKeptSale(const std::string& orderID, bool readFirst) {
  const auto sale = keptCardSale_;
  if (!sale) return true;
  CardSaleEntry entry;
  entry.OrderID = orderID;
  entry.Record = sale;
  if (readFirst) {
    // Posted only while the order server's order does not hold it; an unreadable order
    // posts nothing.
    const auto order = CO::GetOrder();
    if (!order || order->ID.value_or("") != orderID) return false;
    if (entry.IsAmong(order->PaymentList)) {
      DropKept(orderID);
      SetKeptCardSale(nullptr);
      SetKeptReference(std::string());
      FinalizePayment(order);
      RenewTimestamp();
      return true;
    }
  }
  const auto answer = CO::PayCreditCard(*sale);
  if (!answer) return false;
  DropKept(orderID);
  SetKeptCardSale(nullptr);
  SetKeptReference(std::string());
  FinalizePayment(answer);
  RenewTimestamp();
  return true;
}

std::shared_ptr<Order> PaymentViewModel::CompleteCCPayment(const CreditTransactionNew& transaction) {
  auto answer = CO::PayCreditCard(transaction);
  FinalizePayment(answer);
  return answer;
}

// ---- The journal of the order shown ----------------------------------------------------------

void PaymentViewModel::ReadCardSaleJournal(const std::shared_ptr<Order>& order) {
  if (!order) return;
  const std::string orderID = order->ID.value_or("");
  const auto kept = KeptEntry(orderID);
  if (!kept || kept->IsAmong(order->PaymentList)) {
    if (kept) DropKept(orderID);
    // A record held only in memory stays while its order is shown.
    if (keptOrderID_ != orderID) SetKeptCardSale(nullptr);
    SetKeptReference(std::string());
    return;
  }
  if (!kept->Reference.value_or("").empty()) timestamp_ = *kept->Reference;
  keptOrderID_ = orderID;
  SetKeptCardSale(kept->Record);
  SetKeptReference(kept->Record ? std::string() : kept->Reference.value_or(""));
}

void PaymentViewModel::SetKeptReference(std::string reference) {
  if (reference == keptReference_) return;
  keptReference_ = std::move(reference);
  Q_EMIT KeptCardSaleChanged();
}

void PaymentViewModel::SetKeptCardSale(std::shared_ptr<CreditTransactionNew> sale) {
  if (sale == keptCardSale_) return;
  keptCardSale_ = std::move(sale);
  Q_EMIT KeptCardSaleChanged();
}

QString PaymentViewModel::KeptCardSaleText() const {
  if (!keptCardSale_ && !keptReference_.empty()) return QString::fromStdString(T("CardSaleReferenceKept"));
  if (!keptCardSale_) return QString();
  const std::vector<std::string> args{DecimalUtil::ToMoney(keptCardSale_->TotalAmount)};
  return QString::fromStdString(StringUtil::Format(T("CardSaleKept"), args));
}

QCoro::Task<bool> PaymentViewModel::CardSaleIdleAsync(const QObject* owner) {
  while (cardSaleRunning_) {
    SignalOrOwnerEnd wait(owner, this, &PaymentViewModel::CardSaleRunningChanged);
    const bool signalled = co_await wait;
    if (!signalled) co_return false;
  }
  co_return true;
}

}  // namespace velk
