#include "views/cardorder/CardPaymentViewModel.h"

#include <algorithm>
#include <functional>

#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/TerminalSetting.h"
#include "model/core/DateTime.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

Decimal Balance(const std::shared_ptr<CardOrder>& cardOrder) {
  return cardOrder ? cardOrder->BalanceAmount : Decimal();
}

}  // namespace

CardPaymentViewModel::CardPaymentViewModel(QObject* parent) : _ViewModelBase(parent) { RenewTimestamp(); }

void CardPaymentViewModel::RenewTimestamp() { timestamp_ = std::to_string(DateTime::Now().Ticks()).substr(0, 16); }

void CardPaymentViewModel::LoadOrder(CardOrderPtr cardOrder) {
  RenewTimestamp();
  SetCurrentInvoice(std::move(cardOrder));
  SetInput(Balance(currentInvoice_));
}

void CardPaymentViewModel::Reload() {
  RenewTimestamp();
  if (auto read = CO::GetCardOrder()) SetCurrentInvoice(std::move(read));
  SetInput(Balance(currentInvoice_));
}

void CardPaymentViewModel::SetCurrentInvoice(CardOrderPtr cardOrder) {
  const bool other = cardOrder != currentInvoice_;
  currentInvoice_ = std::move(cardOrder);
  if (other) UpdateQuickPayOptions();
  Q_EMIT CurrentInvoiceChanged();
}

void CardPaymentViewModel::SetInputDigits(std::string digits) {
  if (std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; })) digits = "0";
  if (digits == input_) return;
  input_ = std::move(digits);
  Q_EMIT InputChanged();
}

void CardPaymentViewModel::AppendToInput(const std::string& digits) {
  if (isInitial_) SetInputDigits(std::string());
  SetInputDigits(input_ + digits);
  isInitial_ = false;
}

void CardPaymentViewModel::DeleteFromInput() {
  SetInputDigits(input_.size() <= 1 ? std::string() : input_.substr(0, input_.size() - 1));
}

void CardPaymentViewModel::SetInput(const Decimal& amount) {
  SetInputDigits(DecimalUtil::ToStringWithoutDecimal(amount));
  isInitial_ = true;
}

Decimal CardPaymentViewModel::InputAmount() const { return StringUtil::ToDecimal(input_, true); }

Decimal CardPaymentViewModel::InputCutToBalance() const { return std::min(InputAmount(), Balance(currentInvoice_)); }

void CardPaymentViewModel::UpdateQuickPayOptions() {
  quickPay_.clear();
  // The balance rounded up to whole units, then the next multiple of each bill.
  const Decimal balance = Balance(currentInvoice_);
  const Decimal floor = balance.Floor();
  const long long c = floor.ToInt64() + (floor == balance ? 0 : 1);
  quickPay_.push_back(Decimal(c));
  for (const int d : QuickPayAmounts) {
    const Decimal candidate((c / d + (c % d != 0 ? 1 : 0)) * d);
    if (quickPay_.size() < MaxQuickPay && std::find(quickPay_.begin(), quickPay_.end(), candidate) == quickPay_.end())
      quickPay_.push_back(candidate);
  }
  Q_EMIT QuickPayChanged();
}

void CardPaymentViewModel::WriteTotalsToPole() const {
  if (!currentInvoice_) return;
  CommunicationPrinter::WritePoleDisplay("Total " + DecimalUtil::ToMoney(currentInvoice_->TotalAmount),
                                         "Amt Due " + currentInvoice_->BalanceAmount.ToString());
}

bool CardPaymentViewModel::FinalizePayment(CardOrderPtr reply) {
  if (!reply) return false;
  SetCurrentInvoice(std::move(reply));
  SetInput(Balance(currentInvoice_));
  if (Balance(currentInvoice_) > Decimal()) WriteTotalsToPole();
  return true;
}

bool CardPaymentViewModel::MakeCashPayment() { return FinalizePayment(CO::PayCardOrderCash(InputAmount())); }

// ---- Card tender ------------------------------------------------------------------------------

namespace {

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

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

void Report(const std::string& message) { LoggingService::LogPaymentEvent(std::string("credit"), message); }

std::string KeyOf(const std::string& cardOrderID) {
  return CardSaleJournal::KeyOf(CardWorkKind::CardOrder, cardOrderID);
}

// The journal never ends a tender with an exception; false when it could not do its part.
template <class F>
bool Journal(F&& step) {
  try {
    std::forward<F>(step)(CardSaleJournal::Local());
    return true;
  } catch (const std::exception& e) {
    Report(std::string("The card-sale journal failed for a card order: ") + e.what());
    return false;
  }
}

bool Approved(const std::shared_ptr<TransactionResponse>& response) {
  return response && !response->AuthCode.value_or("").empty();
}

struct SaleAnswer {
  CommunicationPayment::AuthResult Auth;
  bool Failed = false;
};

QCoro::Task<> Overlay(bool up) {
  return StateManager::BlockUI(up, up ? T("WaitingForCardTerminalText/Text") : std::string("Please Wait"));
}

}  // namespace

bool CardPaymentViewModel::IsCCTerminalEnabled() const {
  const TerminalCall call = Configured();
  switch (call.Type) {
    case CreditTerminalType::Clover: return true;
    case CreditTerminalType::None: return false;
    default: return !call.IP.value_or("").empty();
  }
}

std::shared_ptr<CreditTransactionNew> CardPaymentViewModel::RecordKeptSale(const std::string& cardOrderID,
                                                                           std::shared_ptr<CreditTransactionNew> record,
                                                                           bool readFirst) {
  CardSaleEntry entry;
  entry.OrderID = KeyOf(cardOrderID);
  entry.Record = record;
  if (readFirst) {
    const auto held = CO::GetCardOrder();
    // Unreadable, or another card order: nothing is posted.
    if (!held || held->ID.value_or("") != cardOrderID) return nullptr;
    const std::vector<std::shared_ptr<PaymentDetail>> payments(held->PaymentList.begin(), held->PaymentList.end());
    if (entry.IsAmong(payments)) {
      Journal([&](const CardSaleJournal& j) { j.Drop(KeyOf(cardOrderID)); });
      FinalizePayment(held);
      RenewTimestamp();
      return record;
    }
  }
  auto reply = CO::PayCardOrderCreditCard(*record);
  if (!reply) return nullptr;
  Journal([&](const CardSaleJournal& j) { j.Drop(KeyOf(cardOrderID)); });
  FinalizePayment(std::move(reply));
  RenewTimestamp();
  return record;
}

QCoro::Task<std::shared_ptr<CreditTransactionNew>> CardPaymentViewModel::MakeCCPaymentAsync() {
  if (cardSaleRunning_ || !currentInvoice_) co_return std::shared_ptr<CreditTransactionNew>();
  cardSaleRunning_ = true;
  struct Running {
    bool& flag;
    ~Running() { flag = false; }
  } running{cardSaleRunning_};
  const std::string id = currentInvoice_->ID.value_or("");
  std::optional<CardSaleEntry> kept;
  Journal([&](const CardSaleJournal& j) { kept = j.Find(KeyOf(id)); });
  // An approved sale the order server did not take: recorded, never sold again.
  if (kept && kept->Record) {
    auto recorded = RecordKeptSale(id, kept->Record, true);
    if (!recorded) StateManager::ErrorToastEvent(T("CardSaleNotKept"));
    co_return recorded;
  }
  Decimal amount = InputAmount();
  if (!(amount > Decimal())) co_return std::shared_ptr<CreditTransactionNew>();
  amount = std::min(amount, Balance(currentInvoice_));
  if (!(amount > Decimal())) co_return std::shared_ptr<CreditTransactionNew>();
  const TerminalCall call = Configured();
  if (call.Type == CreditTerminalType::None) {
    auto record = std::make_shared<CreditTransactionNew>(amount, amount, Decimal(), std::string("Offline Payment"));
    co_return FinalizePayment(CO::PayCardOrderCreditCard(*record)) ? record : nullptr;
  }
  if (!IsCCTerminalEnabled()) {
    StateManager::InfoToastEvent(T("SetupIncomplete"));
    co_return std::shared_ptr<CreditTransactionNew>();
  }
  // A reference kept from a sale whose answer was lost: the terminal is asked first.
  if (kept && !kept->Reference.value_or("").empty()) {
    timestamp_ = *kept->Reference;
    co_await Overlay(true);
    const OptString reference = timestamp_;
    std::function<CommunicationPayment::LookUp()> work = [=] {
      return CommunicationPayment::LookUpTransaction(reference, call.Type, call.IP, call.Port);
    };
    CommunicationPayment::LookUp failed;
    failed.Result = CommunicationPayment::LookUp::Status::Failed;
    auto asking = PeripheralService::RunOnWorker<CommunicationPayment::LookUp>(std::move(work), failed);
    const auto found = co_await std::move(asking);
    co_await Overlay(false);
    if (found.Result == CommunicationPayment::LookUp::Status::Failed) {
      StateManager::ErrorToastEvent(T("CardTerminalError"));
      co_return std::shared_ptr<CreditTransactionNew>();
    }
    if (Approved(found.Record)) {
      auto record = std::make_shared<CreditTransactionNew>(*found.Record, Decimal());
      if (record->POSReferenceNumber.value_or("").empty()) record->POSReferenceNumber = timestamp_;
      Journal([&](const CardSaleJournal& j) { j.KeepRecord(KeyOf(id), *record, id); });
      co_return RecordKeptSale(id, record, true);
    }
  }
  const std::string reference = timestamp_;
  // Kept before the terminal is asked; without it the card is not charged.
  if (!Journal([&](const CardSaleJournal& j) { j.KeepReference(KeyOf(id), reference, Decimal(), id); })) {
    StateManager::ErrorToastEvent(T("CardSaleNotKept"));
    co_return std::shared_ptr<CreditTransactionNew>();
  }
  co_await Overlay(true);
  std::function<SaleAnswer()> work = [=] {
    try {
      // No tip at the terminal and no surcharge for card orders.
      return SaleAnswer{CommunicationPayment::AuthCC(reference, amount, Decimal(), call.Type, call.IP, call.Port, false),
                        false};
    } catch (...) {
      return SaleAnswer{std::nullopt, true};
    }
  };
  auto selling = PeripheralService::RunOnWorker<SaleAnswer>(std::move(work), SaleAnswer{std::nullopt, true});
  const SaleAnswer answer = co_await std::move(selling);
  std::shared_ptr<TransactionResponse> response;
  if (answer.Failed) {
    StateManager::ErrorToastEvent(T("CardTerminalError"));
  } else if (answer.Auth) {
    if (answer.Auth->first) response = answer.Auth->second;
  } else {
    // No answer: the staff member decides whether the terminal is asked for the sale.
    while (!response) {
      const bool check = co_await DialogManager::PromptMessageAsync(T("CardNoResponseCheckTerminal"), T("No"), T("Yes"));
      if (!check) break;
      std::function<CommunicationPayment::LookUp()> lookUp = [=] {
        return CommunicationPayment::LookUpTransaction(reference, call.Type, call.IP, call.Port);
      };
      CommunicationPayment::LookUp failed;
      failed.Result = CommunicationPayment::LookUp::Status::Failed;
      auto asking = PeripheralService::RunOnWorker<CommunicationPayment::LookUp>(std::move(lookUp), failed);
      const auto found = co_await std::move(asking);
      if (found.Result == CommunicationPayment::LookUp::Status::Failed) {
        StateManager::ErrorToastEvent(T("CardTerminalError"));
        break;
      }
      response = found.Record;
    }
  }
  co_await Overlay(false);
  if (!Approved(response)) {
    // Answered without a sale: nothing to look up later. Unanswered: the reference stays.
    if (answer.Auth || response) Journal([&](const CardSaleJournal& j) { j.Drop(KeyOf(id)); });
    StateManager::InfoToastEvent(T("CreditCardTerminalNotFound"));
    co_return std::shared_ptr<CreditTransactionNew>();
  }
  auto record = std::make_shared<CreditTransactionNew>(*response, Decimal());
  if (record->POSReferenceNumber.value_or("").empty()) record->POSReferenceNumber = reference;
  if (!Journal([&](const CardSaleJournal& j) { j.KeepRecord(KeyOf(id), *record, id); }))
    Report("An approved card-order sale could not be kept: " + id);
  auto recorded = RecordKeptSale(id, record, false);
  if (!recorded) {
    // Approved but not taken: kept, and recorded by the next card press; no "Paid".
    Report("An approved card-order sale was not recorded by the order server and is kept: " + id);
    const std::vector<std::string> args{DecimalUtil::ToMoney(record->TotalAmount)};
    StateManager::ErrorToastEvent(StringUtil::Format(T("CardOrderSaleKept"), args));
    co_return std::shared_ptr<CreditTransactionNew>();
  }
  const std::vector<std::string> args{DecimalUtil::ToMoney(response->TotalAmount)};
  StateManager::SuccessToastEvent(StringUtil::Format("{0} Paid", args));
  co_return recorded;
}

bool CardPaymentViewModel::IsPaid() const {
  return currentInvoice_ && currentInvoice_->OrderStatus.value_or("") == "paid";
}

QCoro::Task<CardOrderCloser::Result> CardPaymentViewModel::CloseOnWorkerAsync() {
  if (!IsPaid()) co_return CardOrderCloser::Result::NotKept;
  const CardOrder paid = *currentInvoice_;
  std::function<CardOrderCloser::Result()> work = [paid] { return CardOrderCloser::Local().Close(paid); };
  auto running = PeripheralService::RunOnWorker<CardOrderCloser::Result>(std::move(work),
                                                                          CardOrderCloser::Result::NotKept);
  co_return co_await std::move(running);
}

QString CardPaymentViewModel::InputText() const {
  return QString::fromStdString(DecimalUtil::ToMoney(InputAmount()));
}

QVariantList CardPaymentViewModel::QuickPayList() const {
  QVariantList list;
  for (const auto& amount : quickPay_) list.push_back(QString::fromStdString(DecimalUtil::ToMoney(amount)));
  return list;
}

QString CardPaymentViewModel::BalanceText() const {
  return QString::fromStdString(DecimalUtil::ToMoney(Balance(currentInvoice_)));
}

QString CardPaymentViewModel::TotalText() const {
  return QString::fromStdString(DecimalUtil::ToMoney(currentInvoice_ ? currentInvoice_->TotalAmount : Decimal()));
}

}  // namespace velk
