#include "views/cardorder/CardOrderVoid.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "data/CardOrderCloser.h"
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

// A sale the order server lists as void or returned (an EBT sale is returned), or a return's or
// refund's own row: nothing to do at the terminal.
bool AlreadyTakenBack(const CreditTransactionNew& t) {
  const OptString& status = t.Status;
  return t.IsReturned || status == std::string(CreditTransactionNew::STATUS_VOID) ||
         status == std::string(CreditTransactionNew::STATUS_RETURN) ||
         status == std::string(CreditTransactionNew::STATUS_REFUND);
}

// Voids each card transaction not void yet; false at the first that fails (told to staff).
QCoro::Task<bool> VoidCardTransactions(CO::Transactions transactions) {
  for (const auto& t : transactions) {
    if (!t || AlreadyTakenBack(*t)) continue;
    const bool voided = co_await OrderManager::VoidCCAsync(t);
    if (!voided) {
      StateManager::ErrorToastEvent(Tr("FailedVoid"), t->CardNum.value_or(""));
      LoggingService::LogPaymentEvent(std::string("credit"), t->ToString());
      co_return false;
    }
  }
  co_return true;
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

  // Booked once: the writes are kept before the first request and looked up on a retry.
  // Named before the await: no temporary with a destructor lives across it.
  std::function<CardOrderCloser::Result()> reverse = [order, giftCardsOnly = options.GiftCardsOnly] {
    return CardOrderCloser::Local().Reverse(*order, giftCardsOnly);
  };
  auto task = PeripheralService::RunOnWorker<CardOrderCloser::Result>(std::move(reverse), CardOrderCloser::Result::Busy);
  const auto reversed = co_await std::move(task);
  if (!life) co_return;
  if (reversed == CardOrderCloser::Result::Busy) StateManager::ErrorToastEvent(std::string("Failed to void"));
  if (reversed != CardOrderCloser::Result::Reversed) co_return;
  // Last: the void on the order server.
  if (!CO::VoidCardInvoice(order->ID, approver->NickName, reason)) {
    StateManager::ErrorToastEvent(std::string("There was an error voiding"));
    co_return;
  }
  CardOrderCloser::Local().VoidRecorded(order->ID.value_or(""));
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
