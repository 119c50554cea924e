#pragma once
// The terminal's current order. The order server owns every order; the terminal keeps only the
// latest copy a reply returned, and every reply that carries the whole order replaces it through
// SetCurrentOrder; pages keep no copies of their own. The manager announces the change, keeps
// the shared order tree in step, mirrors the order on a Clover customer display, releases the
// order on the server when the terminal lets go of it, decides where the user goes after an
// order is finished, checks the lines before actions that need them complete, and voids the card
// payments of an order that is being voided. UI thread only, except CurrentOrder.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "model/CreditTransactions.h"
#include "model/Order.h"
#include "model/core/Decimal.h"
#include "model/core/Event.h"
#include "shell/core/StateManager.h"

namespace velk {

// The calls the order manager makes to the printing and card-terminal clients and the
// card-transaction calls of the order-server client. The application installs the
// implementation that forwards to those clients. Without one, the Clover display calls do
// nothing and every card void fails (a void that cannot be checked is never reported as done).
class IOrderManagerPeers {
 public:
  virtual ~IOrderManagerPeers() = default;
  // Companion service: the Clover customer display's welcome screen, and an order shown on it.
  virtual void ShowCloverWelcome() = 0;
  virtual void WriteCloverDisplay(const std::shared_ptr<Order>& order) = 0;
  // Order server: the card transactions of an order (empty for an empty reply); recording a
  // void by the transaction's POS reference number and recording a return (none on failure,
  // after the client's error toast).
  virtual std::vector<std::shared_ptr<CreditTransactionNew>> GetCreditTransactions(const OptString& orderID) = 0;
  virtual std::shared_ptr<CreditTransactionNew> VoidTransaction(const OptString& posReferenceNumber) = 0;
  virtual std::shared_ptr<CreditTransactionNew> ReturnTransaction(const CreditTransactionNew& transaction) = 0;
  // Companion service: the void on the card terminal, the return of an EBT transaction (none
  // without a response; the implementation copies what it needs before its first wait), and
  // the print of a transaction record.
  virtual bool VoidCC(const CreditTransactionNew& transaction) = 0;
  virtual QCoro::Task<std::shared_ptr<TransactionResponse>> ReturnCCAsync(const CreditTransactionNew& transaction) = 0;
  virtual void Print(const CreditTransactionNew& transaction, const Decimal& subtotal, const Decimal& tax,
                     bool overridePrint) = 0;
};

class OrderManager {
 public:
  // Raised with no sender (always nullptr) and the new current order: OrderChangedEvent for a
  // different order (or none), OrderUpdateEvent for a fresh copy of the same order.
  static inline Event<const void*, const std::shared_ptr<Order>&> OrderChangedEvent;
  static inline Event<const void*, const std::shared_ptr<Order>&> OrderUpdateEvent;

  static std::shared_ptr<Order> CurrentOrder();

  // The same object as the current order changes nothing. An order becomes current and raises
  // OrderUpdateEvent when its ID equals the previous current order's ID, else
  // OrderChangedEvent ("Loading Order <id>" telemetry); the order tree is rebuilt when it shows
  // another order, else patched; the Clover display shows it when configured. None releases the
  // order ("Order Released" telemetry, the unlock request with its result ignored), clears the
  // current order, raises OrderChangedEvent with none and shows the Clover welcome screen when
  // configured. Never fails towards its caller: a failing subscriber, tree or display is
  // recorded as "Order" telemetry and the order is current either way.
  static void SetCurrentOrder(std::shared_ptr<Order> order);

  // Installs SetCurrentOrder as the order-server client's current-order hook, so that a lock
  // makes the locked order current (the application at start; the order-server test fixture).
  static void ConnectOrderClient();

  // Asks the order server for the order this terminal holds ("api/Order"); the reply, or none
  // when it is empty, failed or unreadable, goes through SetCurrentOrder.
  static void RefetchOrder();

  // The problem of the first line of the current order that fails its check, after marking its
  // tree row invalid; none when every line passes or there is no current order.
  static std::optional<std::string> ValidateOrder();

  // Leaves a finished order (sent, held, paid or closed): clears the current customer, removes
  // the order-in-progress states from the history and goes where the terminal setting
  // JumpToAfterOrder says (0: by order type, 2: the page before the order, other: HOME).
  static void DoOrderCompleteNavigation();

  // True for PICKUPDELIVERY, PAYMENT, SPLIT, CUSTOMERHISTORY and ORDER.
  static bool IsOrderState(POS_STATE state);

  // Subscribes the manager to StateManager::POSStateChangedEvent once (an earlier subscription
  // is removed first): every change to a state outside the order-in-progress states releases
  // the current order.
  static void ListenForStateChanges();

  // Voids every card transaction of the current order in list order; true when there is no
  // current order or all were voided; false, with nothing voided, when one of them is in a
  // closed batch (Info toast "BatchedOrdersRestriction"); false at the first failed void.
  static QCoro::Task<bool> VoidCCTransactions();
  // Voids (EBT: returns) one card transaction. Without a terminal address: true, nothing sent.
  static QCoro::Task<bool> VoidCCAsync(std::shared_ptr<CreditTransactionNew> transaction);

  // Installs the peer calls (null removes them); returns the previous ones.
  static std::shared_ptr<IOrderManagerPeers> SetPeers(std::shared_ptr<IOrderManagerPeers> peers);

  // No current order, no subscribers, not listening, no peers (tests).
  static void ResetForTests();
};

}  // namespace velk
