#pragma once
// The payment screens' own dialogs, registered by name with the dialog layer.

namespace velk {

// The tip dialog and the quick-pay amount dialog (the application calls it at start).
void RegisterPaymentDialogs();

}  // namespace velk
