#pragma once
// The order pickers other screens open through the dialog manager: the orders of one split
// group, and the unpaid orders of the seated parties.
namespace velk {

// Registers both pickers by their dialog names (the application calls it at start, before the
// dialog layer exists).
void RegisterPickerDialogs();

}  // namespace velk
