/*
 * Takes payments for one card order and keeps the payment page in step with the order server. A
 * tender reads the keypad, posts the payment and passes the returned card order to
 * FinalizePayment, which shows it and puts the new balance on the keypad. Card sales run through a
 * CardSale that calls back here for the order, the posting and the reference. The balance, the
 * quick amounts and the journal key are derived from currentInvoice_, so it has to be set before
 * they are refreshed.
 */
#include "views/cardorder/CardPaymentViewModel.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/core/DateTime.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

Decimal Balance(const std::shared_ptr<CardOrder>& cardOrder) {
  return cardOrder ? cardOrder->BalanceAmount : Decimal();
}

}  // namespace

// cardSale_ is declared before timestamp_ and currentInvoice_ and so is built first. MakeCardSale
// may therefore store callbacks that use those members, but must not call them yet.
CardPaymentViewModel::CardPaymentViewModel(QObject* parent) : _ViewModelBase(parent), cardSale_(MakeCardSale()) {
  RenewTimestamp();
}

// Keeps at most the first 16 characters of the tick count. The digits cut off are the fastest
// changing ones, so two calls very close together can give the same reference.
void CardPaymentViewModel::RenewTimestamp() { timestamp_ = std::to_string(DateTime::Now().Ticks()).substr(0, 16); }

// The card order is set first because the journal check and the keypad balance both read
// currentInvoice_. The parameter is moved from and must not be used after that step.
void CardPaymentViewModel::LoadOrder(CardOrderPtr cardOrder) {
  RenewTimestamp();
  SetCurrentInvoice(std::move(cardOrder));
  ReadCardSaleJournal();
  SetInput(Balance(currentInvoice_));
}

// The reference is renewed and the keypad goes back to the balance even when the read fails, so a
// half-typed amount is lost either way. The journal is checked just after a successful read, when
// the payment list is fresh.
void CardPaymentViewModel::Reload() {
  RenewTimestamp();
  if (auto read = CO::GetCardOrder()) {
    SetCurrentInvoice(std::move(read));
    ReadCardSaleJournal();
  }
  SetInput(Balance(currentInvoice_));
}

void CardPaymentViewModel::SetCurrentInvoice(CardOrderPtr cardOrder) {
  // Compares pointers, not contents: a fresh reply with the same balance still rebuilds the quick
  // amounts. It has to be worked out before the move below overwrites the old pointer.
  const bool other = cardOrder != currentInvoice_;
  currentInvoice_ = std::move(cardOrder);
  if (other) UpdateQuickPayOptions();
  Q_EMIT CurrentInvoiceChanged();
}

void CardPaymentViewModel::SetInputDigits(std::string digits) {
  // all_of is true for an empty string too, so clearing the input and typing "000" both end as
  // "0". Other leading zeros stay: "0" followed by "5" is held as "05".
  if (std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; })) digits = "0";
  if (digits == input_) return;
  input_ = std::move(digits);
  Q_EMIT InputChanged();
}

// After SetInput the first key replaces the proposed amount instead of extending it: with "1230"
// proposed, "5" gives "05", not "12305". Later keys append.
void CardPaymentViewModel::AppendToInput(const std::string& digits) {
  if (isInitial_) SetInputDigits(std::string());
  SetInputDigits(input_ + digits);
  isInitial_ = false;
}

void CardPaymentViewModel::DeleteFromInput() {
  SetInputDigits(input_.size() <= 1 ? std::string() : input_.substr(0, input_.size() - 1));
}

// Marks the amount as a proposal, so the next typed digit starts over. The flag is set even when
// the digits did not change and no signal was sent.
void CardPaymentViewModel::SetInput(const Decimal& amount) {
  SetInputDigits(DecimalUtil::ToStringWithoutDecimal(amount));
  isInitial_ = true;
}

Decimal CardPaymentViewModel::InputAmount() const { return StringUtil::ToDecimal(input_, true); }

// Without a card order the balance counts as zero, so the result is then at most zero.
Decimal CardPaymentViewModel::InputCutToBalance() const { return std::min(InputAmount(), Balance(currentInvoice_)); }

void CardPaymentViewModel::UpdateQuickPayOptions() {
  quickPay_.clear();
  // The balance rounded up to whole units, then the next multiple of each bill.
  const Decimal balance = Balance(currentInvoice_);
  const Decimal floor = balance.Floor();
  // Worked example: a balance of 12.30 has floor 12 and gives c = 13. The bills then give 15, 20,
  // 20, 50 and 100; the second 20 is a duplicate, leaving 13, 15, 20, 50, 100. With 3.20 the list
  // fills up at 4, 5, 10, 20, 50 and 100 is left out. A zero balance leaves the single entry 0.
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

// The new card order goes in before SetInput, which needs its balance. The pole shows totals just
// while something is still due; a null reply returns before any state is touched.
bool CardPaymentViewModel::FinalizePayment(CardOrderPtr reply) {
  if (!reply) return false;
  SetCurrentInvoice(std::move(reply));
  SetInput(Balance(currentInvoice_));
  if (Balance(currentInvoice_) > Decimal()) WriteTotalsToPole();
  return true;
}

// Cash is not cut to the balance, unlike the card tender: the full keypad amount is posted, so it
// may exceed what is due.
bool CardPaymentViewModel::MakeCashPayment() { return FinalizePayment(CO::PayCardOrderCash(InputAmount())); }

// ---- Card tender ------------------------------------------------------------------------------

namespace {

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

std::string KeyOf(const std::string& cardOrderID) {
  return CardSaleJournal::KeyOf(CardWorkKind::CardOrder, cardOrderID);
}

// Missing terminal settings count as None, which sends the card tender down the offline route.
CreditTerminalType ConfiguredType() {
  const auto settings = Globals::TerminalSettings();
  return settings ? settings->CreditTerminalType : CreditTerminalType::None;
}

std::vector<std::shared_ptr<PaymentDetail>> PaymentsOf(const CardOrder& cardOrder) {
  return {cardOrder.PaymentList.begin(), cardOrder.PaymentList.end()};
}

}  // namespace

// The callbacks read currentInvoice_ when they are called, not when they are made, so they follow
// the card order as replies replace it. They capture `this`, so the CardSale must not call them
// after this view model is gone.
CardSale* CardPaymentViewModel::MakeCardSale() {
  CardSale::Peer peer;
  peer.Key = [this] { return KeyOf(currentInvoice_ ? currentInvoice_->ID.value_or("") : std::string()); };
  peer.Order = [this] { return currentInvoice_ ? currentInvoice_->ID : OptString(); };
  peer.Read = [this](const CardSaleEntry& entry) {
    const auto held = CO::GetCardOrder();
    // Unreadable, or another card order: nothing is posted.
    if (!held || KeyOf(held->ID.value_or("")) != entry.OrderID.value_or("")) return CardSale::Listing::Unreadable;
    // NotListed is a firm answer from a readable card order, unlike Unreadable above, which leaves
    // open whether the payment arrived.
    if (!entry.IsAmong(PaymentsOf(*held))) return CardSale::Listing::NotListed;
    // The card order just read already contains the payment, so it is shown at once and the
    // balance and keypad catch up.
    FinalizePayment(held);
    return CardSale::Listing::Listed;
  };
  peer.Post = [this](const CreditTransactionNew& record) { return FinalizePayment(CO::PayCardOrderCreditCard(record)); };
  // No tip and no signature at the terminal for card orders.
  peer.TipAndSignature = [] { return false; };
  // Returned by reference, so the card sale works on the same string that Timestamp() reports, not
  // on a copy.
  peer.Reference = [this]() -> std::string& { return timestamp_; };
  peer.RenewReference = [this] { RenewTimestamp(); };
  return new CardSale(std::move(peer), this);
}

void CardPaymentViewModel::ReadCardSaleJournal() {
  if (currentInvoice_) cardSale_->Take(PaymentsOf(*currentInvoice_));
}

bool CardPaymentViewModel::IsCCTerminalEnabled() const { return CardSale::IsTerminalEnabled(); }

// A running sale answers false, so a second tender cannot start beside it. With no card order
// there is nothing to settle and the answer is true.
QCoro::Task<bool> CardPaymentViewModel::SettleKeptCardSaleAsync() {
  if (cardSale_->Running()) co_return false;
  if (!currentInvoice_) co_return true;
  auto settle = cardSale_->SettleAsync(PaymentsOf(*currentInvoice_));
  co_return co_await std::move(settle);
}

QCoro::Task<std::shared_ptr<CreditTransactionNew>> CardPaymentViewModel::MakeCCPaymentAsync() {
  if (cardSale_->Running() || !currentInvoice_) co_return std::shared_ptr<CreditTransactionNew>();
  std::shared_ptr<CreditTransactionNew> offline;
  // The terms are worked out when the card sale asks for them, so they use the keypad and balance
  // of that moment. `offline` is captured by reference; it lives in this coroutine, which stays
  // suspended while the sale runs.
  std::function<std::optional<CardSale::Terms>()> terms = [this, &offline]() -> std::optional<CardSale::Terms> {
    Decimal amount = InputAmount();
    if (!(amount > Decimal())) return std::nullopt;
    // Checked for zero before and after the cut: 50.00 against a balance of 12.30 sells 12.30,
    // while any amount against a balance of zero sells nothing.
    amount = std::min(amount, Balance(currentInvoice_));
    if (!(amount > Decimal())) return std::nullopt;
    if (ConfiguredType() == CreditTerminalType::None) {
      auto record = std::make_shared<CreditTransactionNew>(amount, amount, Decimal(), std::string("Offline Payment"));
      // The offline record is posted here directly, and nullopt then keeps the card sale from
      // selling as well. `offline` stays empty when the order server refused it.
      if (FinalizePayment(CO::PayCardOrderCreditCard(*record))) offline = std::move(record);
      return std::nullopt;
    }
    if (!IsCCTerminalEnabled()) {
      StateManager::InfoToastEvent(T("SetupIncomplete"));
      return std::nullopt;
    }
    // No tip at the terminal and no surcharge for card orders.
    return CardSale::Terms{amount, Decimal(), Decimal()};
  };
  auto selling = cardSale_->SellAsync(std::move(terms));
  const CardSale::Result sold = co_await std::move(selling);
  switch (sold.What) {
    case CardSale::Outcome::Nothing: co_return offline;
    case CardSale::Outcome::Recorded: {
      // A record that was not charged in this call is returned without the "Paid" toast.
      if (sold.Charged) {
        const std::vector<std::string> args{DecimalUtil::ToMoney(sold.Record->TotalAmount)};
        StateManager::SuccessToastEvent(StringUtil::Format("{0} Paid", args));
      }
      co_return sold.Record;
    }
    case CardSale::Outcome::Kept: {
      // Approved but not taken: kept, and recorded by the next card press; no "Paid".
      const std::vector<std::string> args{DecimalUtil::ToMoney(sold.Record->TotalAmount)};
      StateManager::ErrorToastEvent(StringUtil::Format(T("CardOrderSaleKept"), args));
      co_return std::shared_ptr<CreditTransactionNew>();
    }
    case CardSale::Outcome::NoSale:
    case CardSale::Outcome::Unanswered: StateManager::InfoToastEvent(T("CreditCardTerminalNotFound")); break;
  }
  co_return std::shared_ptr<CreditTransactionNew>();
}

// A missing card order and a missing status both count as not paid.
bool CardPaymentViewModel::IsPaid() const {
  return currentInvoice_ && currentInvoice_->OrderStatus.value_or("") == "paid";
}

QCoro::Task<CardOrderCloser::Result> CardPaymentViewModel::CloseOnWorkerAsync() {
  if (!IsPaid()) co_return CardOrderCloser::Result::NotKept;
  // Copied before the worker starts, so replacing currentInvoice_ on the UI thread meanwhile does
  // not change which card order is closed.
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
