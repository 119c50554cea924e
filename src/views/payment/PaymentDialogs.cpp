/*
 * Binds each dialog name of the payment screens to a QML file and to a factory that makes a new
 * controller object per call, so the dialog layer can open them by name.
 */
#include "views/payment/PaymentDialogs.h"

#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "views/payment/VelkQuickPay.h"
#include "views/payment/VelkTipDialog.h"

namespace velk {

void RegisterPaymentDialogs() {
  DialogRegistry::Register(DialogManager::Names::TipsDialog, QStringLiteral("VelkTipDialog.qml"),
                           [] { return std::make_unique<VelkTipDialog>(); });
  DialogRegistry::Register(VelkQuickPay::Name, QStringLiteral("VelkQuickPay.qml"),
                           [] { return std::make_unique<VelkQuickPay>(); });
}

}  // namespace velk
