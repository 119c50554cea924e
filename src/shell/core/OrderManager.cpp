/*
 * Keeps the one current order behind orderMutex and passes a replacement on to subscribers, the
 * order tree and the Clover display. Replies to a refetch or a new order go through
 * SetCurrentOrder, which swaps the pointer under the lock and runs the outward steps after
 * releasing it. Page changes feed back in: once ListenForStateChanges has run, a state outside the
 * order states ends in SetCurrentOrder(nullptr). Card voids run one after another through
 * VoidCCAsync, which holds a journal entry between the terminal's work and the order server's
 * record of it.
 */
#include "shell/core/OrderManager.h"

#include <stdexcept>
#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/OrderStrings.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/OrderChangeGuard.h"
#include "shell/core/CardSaleSweep.h"
#include "shell/core/CardWork.h"
#include "shell/core/OrderTreeHooks.h"

namespace velk {

namespace {

// Guards the three variables below. It is not recursive, so code that may come back to
// CurrentOrder or SetPeers, such as an event subscriber, has to run with it released.
std::mutex orderMutex;
std::shared_ptr<Order> currentOrder;
std::shared_ptr<IOrderManagerPeers> peers;
SubscriptionId stateListener = 0;

// Hands out a shared copy, so the peers stay alive through a call even when SetPeers replaces them
// meanwhile.
std::shared_ptr<IOrderManagerPeers> Peers() {
  std::lock_guard lock(orderMutex);
  return peers;
}

// Runs one step that reaches outside the manager (a subscriber, the tree, the display); its
// failure is recorded and stays with it.
template <class F>
void Outward(const char* action, F&& step) {
  try {
    step();
  } catch (const std::exception& e) {
    // Building the text or writing the log can throw too, and that must not leave Outward either,
    // or the steps after it would be skipped.
    try {
      LoggingService::LogOrderEvent(std::string(action), e);
    } catch (...) {
    }
  } catch (...) {
  }
}

bool UsesCloverDisplay() {
  const auto settings = Globals::TerminalSettings();
  return settings && settings->UseCloverDisplay && settings->CreditTerminalType == CreditTerminalType::Clover;
}

// An order-server reply that cannot be read counts as no reply, as a failed read does.
template <class F>
std::shared_ptr<Order> ReadOrderReply(const char* action, F&& call) {
  // Only a JSON error becomes an empty result; other exceptions pass through to the caller.
  try {
    return call();
  } catch (const json::JsonError& e) {
    LoggingService::LogOrderEvent(std::string(action), e);
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<Order> OrderManager::CurrentOrder() {
  std::lock_guard lock(orderMutex);
  return currentOrder;
}

void OrderManager::SetCurrentOrder(std::shared_ptr<Order> order) {
  std::shared_ptr<Order> previous;
  {
    std::lock_guard lock(orderMutex);
    // Compares objects, not IDs: a fresh copy of the same order goes on to raise an event, while
    // releasing when there is no order stops here and sends no unlock request.
    if (order == currentOrder) return;
    // Holds the old order past the lock, both for the ID comparison below and so that its
    // destructor does not run under orderMutex.
    previous = currentOrder;
  }
  if (!order) {
    Outward("Order Released", [] { LoggingService::LogOrderEvent(std::string("Order Released")); });
    // Sent before the pointer is cleared, so CurrentOrder still returns the order being released
    // until the request is back.
    CommunicationOrder::UnlockOrder();
    {
      std::lock_guard lock(orderMutex);
      currentOrder.reset();
    }
    Outward("OrderChangedEvent", [&] { OrderChangedEvent.Raise(nullptr, order); });
    if (UsesCloverDisplay()) {
      if (auto p = Peers()) Outward("ShowCloverWelcome", [&] { p->ShowCloverWelcome(); });
    }
    return;
  }

  // Without a previous order this is false, so the first order raises OrderChangedEvent. Two
  // different objects that both lack an ID count as the same order.
  const bool sameOrder = previous && previous->ID == order->ID;
  if (!sameOrder) {
    Outward("Loading Order", [&] { LoggingService::LogOrderEvent("Loading Order " + order->ID.value_or("")); });
  }
  {
    std::lock_guard lock(orderMutex);
    // Stored before the events are raised, so that a subscriber asking for CurrentOrder gets the
    // new order.
    currentOrder = order;
  }
  Outward(sameOrder ? "OrderUpdateEvent" : "OrderChangedEvent",
          [&] { (sameOrder ? OrderUpdateEvent : OrderChangedEvent).Raise(nullptr, order); });
  if (auto tree = OrderTreeHooks::Get()) {
    Outward("OrderTree", [&] {
      // Asks the tree what it shows instead of using sameOrder: a tree that shows nothing yet is
      // rebuilt even when the order itself is only an update.
      if (tree->ShownOrderID() != order->ID) {
        tree->ReloadOrder(order);
      } else {
        tree->UpdateOrder(order);
      }
    });
  }
  if (UsesCloverDisplay()) {
    if (auto p = Peers()) Outward("WriteCloverDisplay", [&] { p->WriteCloverDisplay(order); });
  }
}

void OrderManager::ConnectOrderClient() {
  CommunicationOrder::SetCurrentOrderHook([](std::shared_ptr<Order> order) { SetCurrentOrder(std::move(order)); });
  // The same check that VoidCCTransactions makes before it voids a card.
  SetOrderChangeGuard([](const std::vector<std::string>& ids) { return CardSaleSweep::MayChangeOrders(ids); });
}

void OrderManager::RefetchOrder() {
  // An empty result is passed on as well, so a refetch without a readable reply releases the order
  // this terminal had.
  SetCurrentOrder(ReadOrderReply("RefetchOrder", [] { return CommunicationOrder::GetOrder(); }));
}

std::optional<std::string> OrderManager::ValidateOrder() {
  const auto order = CurrentOrder();
  if (!order) return std::nullopt;
  for (const auto& detail : order->DetailsList()) {
    if (!detail) continue;
    auto problem = detail->ValidateOrderDetail();
    // An empty text counts as passing, like none. The first real problem ends the loop, so later
    // lines are neither checked nor marked.
    if (!problem || problem->empty()) continue;
    if (auto tree = OrderTreeHooks::Get()) tree->MarkInvalid(detail->ID);
    return problem;
  }
  return std::nullopt;
}

void OrderManager::DoOrderCompleteNavigation() {
  const auto order = CurrentOrder();
  if (!order) {
    StateManager::SetPOSState(POS_STATE::HOME);
    return;
  }
  StateManager::SetCurrentCustomer(nullptr);
  // Has to come before RestorePreviousState below. With PAYMENT shown and a history of HOME,
  // FLOORPLAN, ORDER, PAYMENT, this leaves HOME, FLOORPLAN, and going back then lands on FLOORPLAN
  // instead of the finished order.
  StateManager::RemoveStateHistory({POS_STATE::PICKUPDELIVERY, POS_STATE::CUSTOMERHISTORY, POS_STATE::PAYMENT,
                                    POS_STATE::ORDER, POS_STATE::SPLIT});

  const auto settings = Globals::TerminalSettings();
  // Without settings, the default of a freshly built TerminalSetting decides.
  const int32_t jumpTo = settings ? settings->JumpToAfterOrder : TerminalSetting().JumpToAfterOrder;
  if (jumpTo == 2) {
    StateManager::RestorePreviousState();
    return;
  }
  if (jumpTo != 0) {
    StateManager::SetPOSState(POS_STATE::HOME);
    return;
  }

  // A reference into the order; the local pointer above keeps it valid when SetCurrentOrder
  // replaces the current order below.
  const auto& type = order->OrderType;
  const bool hasTable = order->TableName && !order->TableName->empty();
  if (type == OrderStrings::ORDER_TYPE_STAY && hasTable) {
    // Showing the floor plan releases the order through the state listener.
    StateManager::SetPOSState(POS_STATE::FLOORPLAN);
  } else if (type == OrderStrings::ORDER_TYPE_STAY || type == OrderStrings::ORDER_TYPE_TOGO ||
             type == OrderStrings::ORDER_TYPE_SALE) {
    // The next order of the same kind; on the order page the ORDER request changes nothing and
    // the page follows OrderChangedEvent, elsewhere a failed creation ends on HOME.
    SetCurrentOrder(ReadOrderReply("CreateOrder", [&] {
      return CommunicationOrder::CreateOrder(type, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                             Decimal());
    }));
    // Comes after the new order is set, because StateManager checks the current order before it
    // lets the ORDER page open.
    StateManager::SetPOSState(POS_STATE::ORDER);
  } else if (type == OrderStrings::ORDER_TYPE_PICKUP || type == OrderStrings::ORDER_TYPE_DELIVERY) {
    // PICKUPDELIVERY is an order state, so the state listener would keep the order; it is released
    // by hand here. After a failed unlock the page is HOME, where the listener does release it.
    if (CommunicationOrder::UnlockOrder()) {
      SetCurrentOrder(nullptr);
      StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY);
    } else {
      StateManager::SetPOSState(POS_STATE::HOME);
    }
  } else {
    StateManager::SetPOSState(POS_STATE::HOME);
  }
}

// Used on both sides of a page change: the listener below releases the order outside these states,
// and StateManager clears the customer there.
bool OrderManager::IsOrderState(POS_STATE state) {
  switch (state) {
    case POS_STATE::PICKUPDELIVERY:
    case POS_STATE::PAYMENT:
    case POS_STATE::SPLIT:
    case POS_STATE::CUSTOMERHISTORY:
    case POS_STATE::ORDER: return true;
    default: return false;
  }
}

void OrderManager::ListenForStateChanges() {
  std::lock_guard lock(orderMutex);
  StateManager::POSStateChangedEvent.Unsubscribe(stateListener);
  stateListener = StateManager::POSStateChangedEvent.Subscribe([](POS_STATE, POS_STATE state) {
    // Also runs on a change between two pages outside the order states; with no order left,
    // SetCurrentOrder returns at once.
    if (!IsOrderState(state)) SetCurrentOrder(nullptr);
  });
}

QCoro::Task<bool> OrderManager::VoidCCTransactions() {
  // This copy keeps the order fixed across the waits below, even if another one becomes current
  // meanwhile.
  const auto order = CurrentOrder();
  if (!order) co_return true;
  // Before any card is voided: the order itself may not be voided now.
  if (!CardSaleSweep::MayChangeOrders({order->ID.value_or("")})) co_return false;
  const auto p = Peers();
  if (!p) {
    LoggingService::LogOrderEvent(std::string("VoidCCTransactions: no card-transaction service"));
    co_return false;
  }
  const auto transactions = p->GetCreditTransactions(order->ID);
  // All transactions are looked at before the first void. Checked inside the loop, an open first
  // card would already be voided when a batched second one stopped the work.
  const bool batched = std::any_of(transactions.begin(), transactions.end(),
                                   [](const auto& t) { return t && t->IsBatchClosed; });
  if (batched) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("BatchedOrdersRestriction")));
    co_return false;
  }
  for (const auto& transaction : transactions) {
    const bool voided = co_await VoidCCAsync(transaction);
    // Voids already made stay made: if the second of three fails, the first is voided and the
    // third is not touched.
    if (!voided) co_return false;
  }
  co_return true;
}

namespace {
// The card was voided or returned on the terminal but the order server kept no record of it:
// the work stays in the journal (to be recorded by the next void of the transaction), and the
// reference goes to telemetry.
void NoServerRecord(const char* action, const std::optional<std::string>& reference) {
  // The exception is never thrown; it only carries the reason into the log entry.
  LoggingService::LogCCEvent(std::string(action) + " " + reference.value_or(""),
                             std::runtime_error("the order server returned no record"));
}

// Records a void or return the terminal did earlier, without asking it again: only when the
// order's transactions were read and do not show it yet. Whether it is recorded now.
bool RecordKept(IOrderManagerPeers& p, const CardSaleEntry& kept, const OptString& orderID) {
  const auto transactions = p.GetCreditTransactions(orderID);
  using CardWork::Shown;
  // An empty list is passed as no list, because the peer also returns one for an empty reply,
  // which does not prove that the work is unrecorded.
  switch (CardWork::ShownIn(kept, transactions.empty() ? std::nullopt : std::optional(transactions))) {
    case Shown::Unreadable: return false;
    // The order server already has the record, so the entry goes without a second recording or
    // print.
    case Shown::Done: CardWork::Drop(kept); return true;
    case Shown::NotDone: break;
  }
  const bool isVoid = kept.KindName() == CardWorkKind::Void;
  // A void is recorded by its reference alone; a return needs the whole kept transaction, which
  // must be present here.
  const auto recorded = isVoid ? p.VoidTransaction(kept.Reference) : p.ReturnTransaction(*kept.Record);
  if (!recorded) {
    NoServerRecord(isVoid ? "VoidTransaction" : "ReturnTransaction", kept.Reference);
    return false;
  }
  // Dropped only once the server has returned a record, since the entry is what lets a later call
  // record the work. Printing comes last, so a print that fails cannot cause a second recording.
  CardWork::Drop(kept);
  p.Print(*recorded, Decimal(), Decimal(), false);
  return true;
}
}  // namespace

// Steps run in a fixed order: terminal, toast, journal entry, server record, entry dropped, print.
// A false result can therefore mean that the card was voided and only the record failed; calling
// again then takes the kept entry and leaves the terminal alone. The pointer is taken by value so
// that the transaction outlives the waits.
QCoro::Task<bool> OrderManager::VoidCCAsync(std::shared_ptr<CreditTransactionNew> transaction) {
  // No terminal address: the transaction never went through a card terminal.
  if (!transaction || !transaction->TerminalIP || transaction->TerminalIP->empty()) co_return true;
  const auto p = Peers();
  if (!p) {
    LoggingService::LogOrderEvent(std::string("VoidCCAsync: no card-transaction service"));
    co_return false;
  }
  const bool ebt = transaction->TransactionType == CardWork::EBTTransactionType;
  const std::string kind = ebt ? CardWorkKind::Return : CardWorkKind::Void;
  // Together with kind this finds the journal entry, so Keep and Kept must get the same pair. For
  // a return it stays the sale's reference even when the response brings its own.
  const OptString reference = transaction->POSReferenceNumber;
  // Done at the terminal before but not recorded: record it, never asking the terminal again.
  if (const auto kept = CardWork::Kept(kind, reference)) co_return RecordKept(*p, *kept, transaction->OrderID);
  if (ebt) {
    const auto response = co_await p->ReturnCCAsync(*transaction);
    if (!response) co_return false;
    StateManager::InfoToastEvent(response->CardNum.value_or("") + " returned");
    CreditTransactionNew returned(*response, Decimal());
    // The return names its sale by the sale's reference.
    if (returned.POSReferenceNumber.value_or("").empty()) returned.POSReferenceNumber = reference;
    // Written before the server is asked, so that the entry remains if that call fails or throws.
    CardWork::Keep(kind, reference, returned, transaction->OrderID);
    const auto recorded = p->ReturnTransaction(returned);
    if (!recorded) {
      NoServerRecord("ReturnTransaction", reference);
      co_return false;
    }
    if (const auto kept = CardWork::Kept(kind, reference)) CardWork::Drop(*kept);
    p->Print(*recorded, Decimal(), Decimal(), false);
    co_return true;
  }
  // Same order of steps as the return above, but this call is not awaited, and the original
  // transaction is kept because the terminal answers only yes or no.
  if (!p->VoidCC(*transaction)) co_return false;
  StateManager::InfoToastEvent(transaction->CardNum.value_or("") + " void");
  CardWork::Keep(kind, reference, *transaction, transaction->OrderID);
  const auto recorded = p->VoidTransaction(reference);
  if (!recorded) {
    NoServerRecord("VoidTransaction", reference);
    co_return false;
  }
  if (const auto kept = CardWork::Kept(kind, reference)) CardWork::Drop(*kept);
  p->Print(*recorded, Decimal(), Decimal(), false);
  co_return true;
}

std::shared_ptr<IOrderManagerPeers> OrderManager::SetPeers(std::shared_ptr<IOrderManagerPeers> newPeers) {
  std::lock_guard lock(orderMutex);
  // After the swap the parameter holds the old peers, which go back to the caller, so they are not
  // destroyed under the lock.
  peers.swap(newPeers);
  return newPeers;
}

void OrderManager::ResetForTests() {
  OrderChangedEvent.Clear();
  OrderUpdateEvent.Clear();
  // Declared outside the block so that the old order and peers are destroyed after the lock is
  // released.
  std::shared_ptr<Order> order;
  std::shared_ptr<IOrderManagerPeers> oldPeers;
  {
    std::lock_guard lock(orderMutex);
    StateManager::POSStateChangedEvent.Unsubscribe(stateListener);
    stateListener = 0;
    order = std::exchange(currentOrder, nullptr);
    oldPeers = std::exchange(peers, nullptr);
  }
}

}  // namespace velk
