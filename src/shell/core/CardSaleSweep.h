#pragma once
// The sweep of the card-sale journal, at start-up and after each closed invoice: entries whose
// order shows they are settled go, and entries whose order was closed or removed are settled
// as far as this terminal can:
//  - an entry whose order lists its payment goes;
//  - a reference alone, its order closed or gone: the terminal is asked once; a sale found is
//    kept as a record (and stranded, see below), "not found" drops it, a failure keeps it;
//  - a record (of any kind) whose order is closed or gone is stranded: it stays, and the main
//    page's notification pane lists it until a manager dismisses it, having settled it at the
//    back office;
//  - an order the order server could not be asked about keeps its entries as they are.
// Entries of open orders are left to the payment page. Every step is reported to telemetry.
#include <QCoroTask>

#include <string>
#include <vector>

#include "data/CardSaleJournal.h"
#include "model/Staff.h"
#include "model/core/Event.h"

namespace velk {

class CardSaleSweep {
 public:
  // Raised (on the sweep's worker) after a sweep that changed the journal.
  static inline Event<> SweptEvent;

  // One sweep, blocking the calling thread (a worker).
  static void Run();
  // One sweep on a worker, detached; a sweep still running makes this one a no-op.
  static void Start();
  // The sweep of Start, awaitable (tests).
  static QCoro::Task<> RunOnWorkerAsync();

  // False, with the staff member told, while the journal keeps an entry of one of the orders
  // (its card work is not recorded yet): such an order is not voided, combined, nor are its
  // lines moved. The order manager installs it as the order client's change guard.
  static bool MayChangeOrders(const std::vector<std::string>& orderIDs);

  // The stranded entries, in journal order.
  static std::vector<CardSaleEntry> Stranded();
  // A manager (FullAccessOrders) dismisses a stranded entry it settled at the back office;
  // false for a staff member without the right or an entry that is not stranded.
  static bool Dismiss(const std::string& key, const Staff& by);
};

}  // namespace velk
