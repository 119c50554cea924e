/*
 * Maps each dialog name to its QML file and to a factory for the C++ object behind it. Nothing is
 * built at registration: the lambdas capture nothing and create a new dialog on each call, owned
 * by the caller through the unique_ptr.
 */
#include "views/order/OrderDialogs.h"

#include <memory>

#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "views/order/DelaySendUserControl.h"
#include "views/order/VelkAmountPercentDialog.h"
#include "views/order/VelkScaleDialog.h"
#include "views/order/VelkTransferItems.h"
#include "views/order/VelkSeatPreviewDialog.h"

namespace velk {

// A dialog is found by the name given here, so code that opens it has to use the same constant.
void RegisterOrderDialogs() {
  using Names = DialogManager::Names;
  DialogRegistry::Register(Names::SurchargeDiscountSetting, QStringLiteral("VelkAmountPercentDialog.qml"),
                           [] { return std::make_unique<VelkAmountPercentDialog>(); });
  DialogRegistry::Register(Names::SeatPreviewDialog, QStringLiteral("VelkSeatPreviewDialog.qml"),
                           [] { return std::make_unique<VelkSeatPreviewDialog>(); });
  DialogRegistry::Register(DelaySendUserControl::Name, QStringLiteral("DelaySendUserControl.qml"),
                           [] { return std::make_unique<DelaySendUserControl>(); });
  DialogRegistry::Register(VelkScaleDialog::Name, QStringLiteral("VelkScaleDialog.qml"),
                           [] { return std::make_unique<VelkScaleDialog>(); });
  DialogRegistry::Register(VelkTransferItems::Name, QStringLiteral("VelkTransferItems.qml"),
                           [] { return std::make_unique<VelkTransferItems>(); });
}

}  // namespace velk
