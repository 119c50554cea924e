#pragma once
// The order page's own dialogs, registered by name with the dialog layer (the application
// calls it at start, before the layer exists).
namespace velk {
void RegisterOrderDialogs();
}  // namespace velk
