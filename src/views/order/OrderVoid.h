#pragma once
// Voiding the current order (the one this terminal holds locked), as the floor plan and the
// orders overview do it once the approver is known: the question, the void reason, then under
// the busy overlay the card voids, the void request, the house-account refunds and the cash
// drawer.
//
// Card payments go first and one that cannot be voided stops everything. The void request's
// answer decides the rest: a refusal is shown and neither refunds nor the drawer follow (the
// payments stay on an order that is not void). House accounts are refunded only on a void
// order; a refund the cloud refuses is shown and logged as a payment event. The drawer opens
// for an order with a cash payment.
#include <QObject>

#include <QCoroTask>

#include <memory>

#include "model/Staff.h"

namespace velk {

enum class VoidOutcome {
  Stopped,  // a declined question, no reason, failed card voids, the page left: nothing was voided
  Refused,  // the order server refused the void
  Voided,
};

// `page` is the page whose coroutine asks (its life ends the prompts' wait).
QCoro::Task<VoidOutcome> ConfirmAndVoidCurrentOrder(const QObject* page, std::shared_ptr<Staff> approver);

}  // namespace velk
