/*
 * Connects the two order lists on screen to the transfer view model, which holds the arrangement
 * and makes the server calls. Prepare loads both orders, clicks toggle lines, transfer and done
 * work on the result, and the held order is read again from the server once a call has changed it.
 */
#include "views/order/VelkTransferItems.h"

#include "services/CommunicationOrder.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"

namespace velk {

VelkTransferItems::VelkTransferItems(QObject* parent) : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

void VelkTransferItems::Prepare(const DialogRequest& request) {
  // A payload of another type gives a null pointer, and both orders are then loaded as null.
  const auto* orders = std::any_cast<Orders>(&request.Payload);
  viewModel_.LoadOrders(orders ? orders->first : nullptr, orders ? orders->second : nullptr);
}

// Primary is left out because done has already read the order again by then.
void VelkTransferItems::Closed() {
  // The server applied the first call: the held order shown must be the server's.
  if (DiagResultValue() != DiagResult::Primary && viewModel_.PartlyDone())
    OrderManager::SetCurrentOrder(CommunicationOrder::GetOrder());
}

void VelkTransferItems::list1Clicked(int row) {
  Guarded([&] { viewModel_.Toggle(true, row); });
}
void VelkTransferItems::list2Clicked(int row) {
  Guarded([&] { viewModel_.Toggle(false, row); });
}
void VelkTransferItems::transfer() {
  Guarded([&] { viewModel_.FinalizeTransfer(); });
}

void VelkTransferItems::done() {
  Guarded([&] {
    if (!isOpen() || !viewModel_.CompleteTransfer()) return;
    // The current order is replaced before Close, so whoever waits for the dialog finds the new
    // one.
    OrderManager::SetCurrentOrder(CommunicationOrder::GetOrder());
    Close(DiagResult::Primary);
  });
}

void VelkTransferItems::reselect() {
  Guarded([&] {
    if (isOpen()) Close(DiagResult::Secondary);
  });
}
void VelkTransferItems::close() {
  Guarded([&] {
    if (isOpen()) Close(DiagResult::None);
  });
}

}  // namespace velk
