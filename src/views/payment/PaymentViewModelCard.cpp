// The card tender of the payment page's view model: the shared card sale (CardSale) of the
// order shown, with the order's surcharge and tip, and the order server's order card payment.
#include "views/payment/PaymentViewModel.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "data/BranchData.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/core/OwnedWait.h"
#include "services/CommunicationOrder.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

// The card type recorded when no terminal type is configured.
constexpr const char* OfflineCardType = "Offline Payment";

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// Missing settings count as None, which sends a card payment down the offline path.
CreditTerminalType ConfiguredType() {
  const auto settings = Globals::TerminalSettings();
  return settings ? settings->CreditTerminalType : CreditTerminalType::None;
}

}  // namespace

// Called from the constructor's initializer list. cardSale_ is declared last, so the members the
// callbacks use, such as timestamp_, are already built.
CardSale* PaymentViewModel::MakeCardSale() {
  CardSale::Peer peer;
  peer.Key = [this] {
    const auto order = CurrentOrder();
    return order ? order->ID.value_or("") : std::string();
  };
  peer.Order = [] { return OptString(); };
  peer.Read = [this](const CardSaleEntry& entry) {
    const auto order = CO::GetOrder();
    // A failed read or another order's answer proves nothing about the sale, so it is kept apart
    // from NotListed, which says the right order was read and lacks the payment.
    if (!order || order->ID.value_or("") != entry.OrderID.value_or("")) return CardSale::Listing::Unreadable;
    if (!entry.IsAmong(order->PaymentList)) return CardSale::Listing::NotListed;
    // The order just read already holds the payment, so the page takes it over at once.
    FinalizePayment(order);
    return CardSale::Listing::Listed;
  };
  peer.Post = [this](const CreditTransactionNew& record) {
    auto answer = CO::PayCreditCard(record);
    // False tells the card sale that the order server has not recorded the payment.
    if (!answer) return false;
    FinalizePayment(std::move(answer));
    return true;
  };
  // The terminal asks for a tip and a signature only away from a dine-in table.
  peer.TipAndSignature = [this] {
    const auto order = CurrentOrder();
    // Without a current order the answer is true, so tip and signature are asked for.
    return !(order && order->IsDineInOrder());
  };
  // Handed out by reference, so the card sale sees the value RenewTimestamp writes and not a copy
  // from construction.
  peer.Reference = [this]() -> std::string& { return timestamp_; };
  peer.RenewReference = [this] { RenewTimestamp(); };
  auto* sale = new CardSale(std::move(peer), this);
  // CardSaleIdleAsync waits on this forwarded signal.
  connect(sale, &CardSale::RunningChanged, this, &PaymentViewModel::CardSaleRunningChanged);
  connect(sale, &CardSale::KeptChanged, this, &PaymentViewModel::KeptCardSaleChanged);
  return sale;
}

// ---- Settings -------------------------------------------------------------------------------

bool PaymentViewModel::IsCCTerminalEnabled() const { return CardSale::IsTerminalEnabled(); }

// Applies only in adjustment mode 0, while CashDiscountValue needs mode 1, so a branch never has
// both. A fixed surcharge ignores the amount; a percentage of 3 on 50.00 gives 1.50.
Decimal PaymentViewModel::GetCCSurchargeValue(const Decimal& amount) const {
  const auto tips = BranchData::Current()->Tips();
  if (!tips || tips->PaymentAdjustmentMode != 0 || !(tips->CreditCardSurchargeValue > Decimal())) return Decimal();
  if (tips->CreditCardSurchargeType != 0) return tips->CreditCardSurchargeValue;
  return (amount * (tips->CreditCardSurchargeValue / Decimal(100))).Round(2);
}

// ---- The tender -----------------------------------------------------------------------------

QCoro::Task<> PaymentViewModel::MakeCCPayment() {
  const auto order = CurrentOrder();
  if (!order || cardSale_->Running()) co_return;
  // The terms are a callback, so keypad and amount due are read when the card sale asks for them.
  // An empty result means no sale at the terminal. The captured order stays alive for as long as
  // the callback does.
  std::function<std::optional<CardSale::Terms>()> terms = [this, order]() -> std::optional<CardSale::Terms> {
    const Decimal amount = std::min(InputAmount(), amountDue_);
    // Nothing due asks no terminal: a fixed surcharge alone would be charged.
    if (!(amount > Decimal())) return std::nullopt;
    // The tip is part of the amount, not added to it: paying 30 with 5 of tips remaining gives a
    // tip of 5, and the surcharge is computed on 25. A negative remainder counts as no tip.
    Decimal tip = std::min(amount, order->GetTipsRemaining());
    if (tip.IsNegative()) tip = Decimal();
    if (ConfiguredType() == CreditTerminalType::None) {
      // With no terminal configured the payment is posted straight to the order server, without a
      // surcharge.
      CompleteCCPayment(CreditTransactionNew(amount, amount, tip, std::string(OfflineCardType)));
      return std::nullopt;
    }
    if (!IsCCTerminalEnabled()) {
      StateManager::InfoToastEvent(T("SetupIncomplete"));
      return std::nullopt;
    }
    return CardSale::Terms{amount, tip, GetCCSurchargeValue(amount - tip)};
  };
  auto sale = cardSale_->SellAsync(std::move(terms));
  co_await std::move(sale);
}

QCoro::Task<bool> PaymentViewModel::SettleKeptCardSaleAsync() {
  // A running sale has no outcome yet, so the other tender must not go on.
  if (cardSale_->Running()) co_return false;
  // The local pointer keeps this order and its payment list alive across the wait, even if
  // settling makes a newer order current.
  const auto order = CurrentOrder();
  if (!order) co_return true;
  auto settle = cardSale_->SettleAsync(order->PaymentList);
  co_return co_await std::move(settle);
}

QCoro::Task<std::shared_ptr<TransactionResponse>> PaymentViewModel::ChargeCardAsync(Decimal amount, Decimal tip) {
  return cardSale_->ChargeAsync(amount, tip);
}

// A null answer passes through FinalizePayment without effect and is returned, so the caller can
// tell that nothing was recorded.
std::shared_ptr<Order> PaymentViewModel::CompleteCCPayment(const CreditTransactionNew& transaction) {
  auto answer = CO::PayCreditCard(transaction);
  FinalizePayment(answer);
  return answer;
}

// ---- The journal of the order shown ----------------------------------------------------------

void PaymentViewModel::ReadCardSaleJournal(const std::shared_ptr<Order>& order) {
  // Expects the order to be current already, since the journal key comes from CurrentOrder and
  // only the payment list is passed in.
  if (order) cardSale_->Take(order->PaymentList);
}

QString PaymentViewModel::KeptCardSaleText() const { return QString::fromStdString(cardSale_->KeptText()); }

QCoro::Task<bool> PaymentViewModel::CardSaleIdleAsync(const QObject* owner) {
  // Checked again after each signal, because the signal reports a change of state and not that the
  // sale has ended.
  while (cardSale_->Running()) {
    SignalOrOwnerEnd wait(owner, this, &PaymentViewModel::CardSaleRunningChanged);
    const bool signalled = co_await wait;
    // The owner is gone at this point, so a caller that gets false must not touch it.
    if (!signalled) co_return false;
  }
  co_return true;
}

}  // namespace velk
