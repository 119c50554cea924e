#pragma once
// Every screen family's pages and dialogs, registered with the shell as the terminal program
// starts (and as the road tests start the same terminal).

namespace velk {

// Registers the pages and dialogs of every screen family and installs the shared order tree's
// hook. Call once, after the application object exists and before the main window is shown.
void RegisterScreens();

}  // namespace velk
