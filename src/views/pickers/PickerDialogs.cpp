/*
 * Ties each picker's dialog name to its QML file and to a factory that builds a new dialog object
 * per call, so the dialog layer can open them by name alone.
 */
#include "views/pickers/PickerDialogs.h"

#include <memory>

#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "views/pickers/VelkOrderOverviewDialog.h"
#include "views/pickers/VelkOrderSelectDialog.h"

namespace velk {

void RegisterPickerDialogs() {
  DialogRegistry::Register(DialogManager::Names::OrderOverviewDialog, QStringLiteral("VelkOrderOverviewDialog.qml"),
                           [] { return std::make_unique<VelkOrderOverviewDialog>(); });
  DialogRegistry::Register(DialogManager::Names::OrderSelectionDialog, QStringLiteral("VelkOrderSelectDialog.qml"),
                           [] { return std::make_unique<VelkOrderSelectDialog>(); });
}

}  // namespace velk
