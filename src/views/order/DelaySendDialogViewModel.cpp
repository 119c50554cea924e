/*
 * Builds editable items from the current order's lines and keeps them in two views that share the
 * same objects: ItemCategories by group, and Rows as the flat list that carries the selection.
 * Actions change the selected items and then clear the selection, so several rounds can be made
 * with different delays. Changes later collects the modified items from the groups, whatever is
 * selected at that moment, and Apply sends them.
 */
#include "views/order/DelaySendDialogViewModel.h"

#include <algorithm>

#include "data/BranchData.h"
#include "model/OrderStrings.h"
#include "model/Requests.h"
#include "services/CommunicationOrder.h"
#include "shell/core/OrderManager.h"

namespace velk {
namespace {

// Holds the single instance, created on the first GetInstance call. After ResetForTests, pointers
// obtained earlier are dangling.
std::unique_ptr<DelaySendDialogViewModel>& Slot() {
  static std::unique_ptr<DelaySendDialogViewModel> instance;
  return instance;
}

GetterRolesModel<DelaySendRow>::Roles RowRoles() {
  using R = DelaySendRow;
  // The getters outlive this function, so they capture this helper by value.
  const auto q = [](const std::string& s) { return QVariant(QString::fromStdString(s)); };
  return {{"key", [q](const R& r) { return q(r.Key); }},
          {"name", [q](const R& r) { return q(r.Item->Name.value_or("")); }},
          {"quantity", [](const R& r) { return QVariant(r.Item->Quantity); }},
          {"delayString", [q](const R& r) { return q(r.Item->DelayString()); }},
          {"selectable", [](const R& r) { return QVariant(r.Selectable()); }},
          {"selected", [](const R& r) { return QVariant(r.Selected); }}};
}

}  // namespace

// Worked out from the item's status at each call, not stored in the row.
bool DelaySendRow::Selectable() const {
  const std::string status = Item->SendStatus.value_or("");
  return status == OrderStrings::PRINT_STATUS_NEW || status == OrderStrings::PRINT_STATUS_HOLD;
}

DelaySendDialogViewModel::DelaySendDialogViewModel()
    : Rows(RowRoles(), [](const DelaySendRow& r) { return std::vector<_VelkModelBase*>{r.Item.get()}; }) {}

DelaySendDialogViewModel* DelaySendDialogViewModel::GetInstance() {
  auto& slot = Slot();
  // The constructor is private, so std::make_unique could not call it.
  if (!slot) slot.reset(new DelaySendDialogViewModel());
  return slot.get();
}

void DelaySendDialogViewModel::ResetForTests() { Slot().reset(); }

void DelaySendDialogViewModel::SetVisibility(bool visible) { SetField(isVisible_, visible, "IsVisible"); }

void DelaySendDialogViewModel::Show() {
  ReloadItems();
  SetVisibility(true);
}

// Replaces every item with a new one, which drops unsent changes and the selection. Without a
// current order both lists become empty.
void DelaySendDialogViewModel::ReloadItems() {
  std::vector<std::shared_ptr<DelaySendCollection>> groups;
  if (const auto order = OrderManager::CurrentOrder()) {
    for (const auto& seat : order->SeatList) {
      if (!seat) continue;
      for (const auto& line : seat->DetailsList) {
        if (!line) continue;
        const std::string key = BranchData::GetItemsCategoryName(line->MenuItemID);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g->Key == key; });
        if (group == groups.end()) {
          groups.push_back(std::make_shared<DelaySendCollection>(key));
          // push_back may reallocate and invalidate the iterator, so it is taken again from the
          // end.
          group = groups.end() - 1;
        }
        (*group)->Add(std::make_shared<DelaySendItem>(*line));
      }
    }
  }
  // Groups are sorted by name, while the lines inside a group keep the order of seats and their
  // details.
  std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a->Key < b->Key; });
  ItemCategories = std::move(groups);
  std::vector<std::shared_ptr<DelaySendRow>> rows;
  for (const auto& group : ItemCategories)
    for (const auto& item : *group) rows.push_back(std::make_shared<DelaySendRow>(DelaySendRow{group->Key.value_or(""), item}));
  Rows.Reset(std::move(rows));
  // New rows start unselected, so there is nothing for the buttons to act on.
  SetField(enableButtons_, false, "EnableButtons");
}

void DelaySendDialogViewModel::SetSelected(int row, bool selected) {
  const auto r = Rows.At(row);
  if (!r) return;
  // Sent lines cannot be chosen: they are unselected again at once.
  r->Selected = selected && r->Selectable();
  // Runs for a refused row as well, so the list is refreshed and shows it unselected.
  SelectionChanged();
}

// Selected is a plain field that announces nothing, so code that writes it calls this to refresh
// the list and recompute the buttons.
void DelaySendDialogViewModel::SelectionChanged() {
  Rows.Refresh();
  SetField(enableButtons_, !SelectedItems().empty(), "EnableButtons");
}

std::vector<std::shared_ptr<DelaySendItem>> DelaySendDialogViewModel::SelectedItems() const {
  std::vector<std::shared_ptr<DelaySendItem>> items;
  for (const auto& r : Rows.Items())
    if (r->Selected) items.push_back(r->Item);
  return items;
}

void DelaySendDialogViewModel::ClearSelection() {
  for (const auto& r : Rows.Items()) r->Selected = false;
  SelectionChanged();
}

void DelaySendDialogViewModel::Delay(int minutes) {
  // SelectedItems returns its own vector, so the loop does not depend on the row flags that
  // ClearSelection resets afterwards.
  for (const auto& item : SelectedItems()) item->SetNewSendTime(minutes);
  ClearSelection();
}

void DelaySendDialogViewModel::ForEachSelected(void (DelaySendItem::*action)()) {
  // std::shared_ptr has no ->* operator, so the item is dereferenced before the member pointer is
  // applied.
  for (const auto& item : SelectedItems()) ((*item).*action)();
  ClearSelection();
}

void DelaySendDialogViewModel::HoldSelected() { ForEachSelected(&DelaySendItem::SetHold); }
void DelaySendDialogViewModel::ClearSelected() { ForEachSelected(&DelaySendItem::Reset); }

std::vector<DelaySendRequest> DelaySendDialogViewModel::Changes() const {
  std::vector<DelaySendRequest> requests;
  // Goes through the groups, not the selection, because each action has already unselected the
  // lines it changed.
  for (const auto& group : ItemCategories)
    for (const auto& item : *group)
      if (item->Modified) requests.emplace_back(*item);
  return requests;
}

std::shared_ptr<Order> DelaySendDialogViewModel::Apply() {
  // The changes are collected and sent before the panel is hidden. The items stay as they are
  // until the next ReloadItems.
  auto order = CommunicationOrder::ScheduledSendOrderDetails(Changes());
  SetVisibility(false);
  return order;
}

}  // namespace velk
