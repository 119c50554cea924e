// The floor plan's edit mode (moving, resizing, turning, duplicating, renaming, retyping and
// deleting tables, and publishing the floor) and the page's QML entry points.
#include <algorithm>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/floor/FloorPlan.h"

namespace velk {
// Edit mode is switched on only after the EditTable permission is granted. A refusal, or a page
// left while the prompt is open, changes nothing.
QCoro::Task<> FloorPlan::ToggleEdit() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::EditTable);
  if (!life || !allowed) co_return;
  vm_->SetEdit(true);
  // Editing starts from the server's floor as it stands.
  vm_->ReloadFloor(std::nullopt, true);
}

// Edit mode is not switched here; the method only puts the overlay around the save.
QCoro::Task<> FloorPlan::EditSave() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, std::string("Publishing to server"));
  // The overlay is the shell's: it comes down also when the page was left meanwhile.
  if (life) co_await vm_->SaveFloor();
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

// The mode goes off before the reload, so the reload already runs outside edit mode.
void FloorPlan::EditCancel() {
  vm_->SetEdit(false);
  vm_->ReloadFloor();
}

void FloorPlan::FlipTable() {
  if (!vm_->TryFlipTable()) StateManager::InfoToastEvent(Globals::GetTranslatedString("NotEnoughSpace"));
}

QCoro::Task<> FloorPlan::RenameTable() {
  const PageLife life(this);
  const auto table = vm_->ActiveTable();
  if (!table || !table->IsAvailable()) co_return;
  // The handle taken before the prompt is the one renamed, even if another table becomes active
  // while the prompt is open.
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      std::string("Table Name"), std::string("New table name"), table->Name, std::nullopt);
  if (!life || answer.Result != DiagResult::Primary) co_return;
  // The pointer form of any_cast gives null instead of throwing when the answer holds no string,
  // so such an answer ends like an empty name.
  const auto* text = std::any_cast<std::string>(&answer.Data);
  if (!text || text->empty()) co_return;
  const std::string name = *text;
  if (vm_->IsTableNameTaken(name)) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("NameInUse"));
    co_return;
  }
  table->UpdateName(name);
  // Makes the renamed table the active one, also when the selection moved during the prompt.
  vm_->SetActiveTable(table);
}

QCoro::Task<> FloorPlan::ChangeTableType() {
  const PageLife life(this);
  const auto table = vm_->ActiveTable();
  if (!table || !table->IsAvailable()) co_return;
  std::vector<std::string> names;
  // Types without a name are left out, since the selection dialog works on plain strings.
  for (const auto& n : BranchData::GetTableTypes())
    if (n) names.push_back(*n);
  const OptString chosen = co_await DialogManager::PromptSelectionDialog(names, std::string("Table Type"));
  if (!life || !chosen || chosen->empty()) co_return;
  // The dialog answers with the name shown, while the table stores the id, so the name is looked
  // up again. Without a match the type stays as it was.
  const OptString id = BranchData::GetTableTypeID(*chosen);
  if (!id || id->empty()) co_return;
  table->UpdateType(id);
  vm_->SetActiveTable(table);
}

void FloorPlan::DragStarted(const std::string& tableID) {
  if (!vm_->IsEdit()) return;
  auto table = vm_->FindTable(tableID);
  if (!table) return;
  vm_->SetActiveTable(table);
  // DragEnded needs this position: a table picked up at (100, 40) and dropped on another object
  // goes back to (100, 40).
  saveX_ = table->X;
  saveY_ = table->Y;
}

void FloorPlan::DragMoved(double dx, double dy) {
  const auto& t = vm_->ActiveTable();
  if (!vm_->IsEdit() || !t) return;
  // The deltas are steps since the last move, not distances from the start, because they are added
  // to the current position. From X = 100, steps of 5 and 3 ask for 105 and then 108.
  vm_->UpdateTableLocation(t->X + dx, t->Y + dy);
}

void FloorPlan::DragEnded() {
  // Dropped onto another object: back to where the drag started.
  if (vm_->IsEdit() && vm_->IsCollision()) vm_->UpdateTableLocation(saveX_, saveY_);
}

// ResizeMoved takes no id and works on the active table, so this call has to come first.
void FloorPlan::ResizeStarted(const std::string& tableID) {
  if (!vm_->IsEdit()) return;
  if (auto table = vm_->FindTable(tableID)) vm_->SetActiveTable(table);
}

void FloorPlan::ResizeMoved(double dx, double dy) {
  const auto& t = vm_->ActiveTable();
  if (!vm_->IsEdit() || !t) return;
  // Like a drag, each step builds on the current size: a width of 120 with dx = -10 asks for 110.
  vm_->UpdateTableDimensions(t->Width + dx, t->Height + dy);
}

// ---- QML ------------------------------------------------------------------------------------

void FloorPlan::navigatedTo(const QVariant& parameter) {
  Guarded([&] { NavigatedTo(parameter); });
}
void FloorPlan::destroyed() {
  // Destruction counts as leaving with no next page. If the leave handler ran earlier,
  // NavigatedFrom returns at once.
  Guarded([&] { NavigatedFrom(QString()); });
}
void FloorPlan::displayAreaChanged(double width, double height) {
  Guarded([&] {
    // The new size must be set before the reload, so that the reload works with it.
    vm_->SetDisplayAreaSize(width, height);
    ReloadCurrent();
  });
}
void FloorPlan::floorChosen(const QString& floorID) {
  Guarded([&] { vm_->SetCurrentFloorID(floorID.toStdString()); });
}
void FloorPlan::toggleOptions() { vm_->SetShowOptions(!vm_->ShowOptions()); }
void FloorPlan::updateOptions(int flag) {
  Guarded([&] { vm_->UpdateOptions(flag); });
}
void FloorPlan::tableTapped(const QString& tableID) {
  auto table = vm_->FindTable(tableID.toStdString());
  if (!table) return;
  // ShowTableDetails reads the active table instead of taking an id, so the tapped one is set
  // first.
  vm_->SetActiveTable(table);
  // In edit mode the page opens the edit menu at the table.
  if (!vm_->IsEdit()) LaunchGuarded(ShowTableDetails());
}
// Coroutine steps are started through LaunchGuarded because this entry point returns without
// awaiting them; the synchronous ones run inside Guarded.
void FloorPlan::toggleEdit() { LaunchGuarded(ToggleEdit()); }
void FloorPlan::editSave() { LaunchGuarded(EditSave()); }
void FloorPlan::editCancel() {
  Guarded([&] { EditCancel(); });
}
void FloorPlan::flipTable() {
  Guarded([&] { FlipTable(); });
}
void FloorPlan::deleteTable() {
  Guarded([&] { vm_->RemoveTable(); });
}
void FloorPlan::duplicateTable() {
  Guarded([&] { vm_->DuplicateTable(); });
}
void FloorPlan::renameTable() { LaunchGuarded(RenameTable()); }
void FloorPlan::changeTableType() { LaunchGuarded(ChangeTableType()); }
void FloorPlan::dragStarted(const QString& tableID) {
  Guarded([&] { DragStarted(tableID.toStdString()); });
}
void FloorPlan::dragMoved(double dx, double dy) {
  Guarded([&] { DragMoved(dx, dy); });
}
void FloorPlan::dragEnded() {
  Guarded([&] { DragEnded(); });
}
void FloorPlan::resizeStarted(const QString& tableID) {
  Guarded([&] { ResizeStarted(tableID.toStdString()); });
}
void FloorPlan::resizeMoved(double dx, double dy) {
  Guarded([&] { ResizeMoved(dx, dy); });
}

}  // namespace velk
