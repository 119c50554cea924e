#include "views/cardorder/CardOrderVoid.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/CardOrder.h"
#include "model/Globals.h"
#include "model/StoredValue.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "model/LoggingService.h"
#include "model/Requests.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// The card transactions of the card order, in list order, or none when they cannot be trusted:
// a transaction in a closed batch, or a card payment the order server lists no transaction of.
std::optional<CO::Transactions> CardTransactionsToVoid(const CardOrder& order) {
  CO::Transactions transactions = CO::GetCardOrderCreditTransactions(order.ID);
  if (std::any_of(transactions.begin(), transactions.end(), [](const auto& t) { return t && t->IsBatchClosed; })) {
    StateManager::InfoToastEvent(Tr("BatchedOrdersRestriction"));
    return std::nullopt;
  }
  if (transactions.empty() && order.DoesPaymentOfTypeExist(std::string("credit"))) {
    StateManager::ErrorToastEvent(std::string("There was an error voiding"));
    return std::nullopt;
  }
  return transactions;
}

// Voids each card transaction not void yet; false at the first that fails (told to staff).
QCoro::Task<bool> VoidCardTransactions(CO::Transactions transactions) {
  for (const auto& t : transactions) {
    if (!t || t->Status == std::string("Void")) continue;
    const bool voided = co_await OrderManager::VoidCCAsync(t);
    if (!voided) {
      StateManager::ErrorToastEvent(Tr("FailedVoid"), t->CardNum.value_or(""));
      LoggingService::LogPaymentEvent(std::string("credit"), t->ToString());
      co_return false;
    }
  }
  co_return true;
}

// The cloud writes that take back the value the card order put on cards and accounts; none
// when there is nothing to take back. The text is the failure toast.
struct Reversal {
  std::function<bool()> Send;
  std::string Failure;
};

std::optional<Reversal> ReversalOf(const CardOrder& order, bool giftCardsOnly) {
  const std::string type = order.CardOrderType.value_or("");
  if (type == "gift card") {
    std::vector<std::shared_ptr<GiftCardDto>> cards;
    for (const auto& d : order.DetailsList) {
      if (!d) continue;
      auto card = std::make_shared<GiftCardDto>(*d);
      card->InvoiceID = order.ID;
      card->Void();
      cards.push_back(std::move(card));
    }
    if (cards.empty()) return std::nullopt;
    return Reversal{[cards] { return CommunicationCloud::AdjustGiftCard(cards); }, "Failed to void gift cards"};
  }
  if (giftCardsOnly) return std::nullopt;
  if (type == "membership") {
    std::vector<std::shared_ptr<CustomerRewardTransaction>> credits;
    for (const auto& d : order.DetailsList) {
      if (!d) continue;
      auto credit = std::make_shared<CustomerRewardTransaction>(order.CustomerID, d->TotalAmount, order.ID);
      credit->SetAsProcessCharge();
      credits.push_back(std::move(credit));
    }
    if (credits.empty()) return std::nullopt;
    return Reversal{[credits] { return CommunicationCloud::NewLoyaltyMemberHistory(credits); }, "Failed to void"};
  }
  if (type == "house account") {
    std::vector<std::shared_ptr<HouseAccountTransactionDTO>> charges;
    for (const auto& d : order.DetailsList)
      if (d)
        if (auto charge = CreateChargeCreditTransaction(order.CustomerID, d->TotalAmount, order.ID, std::nullopt))
          charges.push_back(std::move(charge));
    if (charges.empty()) return std::nullopt;
    return Reversal{[charges] { return CommunicationCloud::NewHouseAccountHistory(charges); }, "Failed to void"};
  }
  return std::nullopt;
}

// The steps after the overlay went up; the caller lowers it.
QCoro::Task<> VoidUnderOverlay(const PageLife& life, std::shared_ptr<CardOrder> order, CardOrderVoid::Options options) {
  if (order->CreatedBy != CurrentStaffNickName()) {
    const bool mayAct = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
    if (!life || !mayAct) co_return;
  }
  const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::VoidOrders);
  if (!life || !approver) co_return;
  std::vector<std::string> reasons;
  for (const auto& r : BranchData::GetVoidReasons())
    if (r) reasons.push_back(*r);
  const OptString reason = co_await DialogManager::PromptSelectionDialog(reasons, Tr("SelectVoid"));
  if (!life || !reason || reason->empty() || !StateManager::CurrentCardOrder()) co_return;
  co_await StateManager::BlockUI(true, std::string("Voiding, please wait."));
  if (!life) co_return;

  const auto transactions = CardTransactionsToVoid(*order);
  if (!transactions) co_return;
  const bool cardsVoided = co_await VoidCardTransactions(*transactions);
  if (!life || !cardsVoided) co_return;

  if (const auto reversal = ReversalOf(*order, options.GiftCardsOnly)) {
    const bool sent = co_await PeripheralService::RunOnWorker<bool>(reversal->Send, false);
    if (!life) co_return;
    if (!sent) {
      StateManager::ErrorToastEvent(reversal->Failure);
      co_return;
    }
  }
  if (!CO::VoidCardInvoice(order->ID, approver->NickName, reason)) {
    StateManager::ErrorToastEvent(std::string("There was an error voiding"));
    co_return;
  }
  CommunicationPrinter::PrintCardOrder(order->ID);
  if (order->DoesPaymentOfTypeExist(std::string("cash"))) CommunicationPrinter::OpenCashDrawer();
}

}  // namespace

QCoro::Task<> CardOrderVoid::RunAsync(const PageLife& life, Options options) {
  const auto order = StateManager::CurrentCardOrder();
  if (!order) co_return;
  const DateTime day = options.Day ? *options.Day : order->Created;
  if (day.Date() < DateTime::Today()) {
    StateManager::InfoToastEvent(Tr("TransactionsCannotModify"));
    co_return;
  }
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  if (!life) co_return;
  co_await VoidUnderOverlay(life, order, std::move(options));
  // Down on every way out, also when the page was left meanwhile.
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

}  // namespace velk
