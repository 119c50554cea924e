/*
 * Turns a tap on a variant or modifier button into one request through OrderViewModel and keeps
 * the button marks in step with it. buttonClicked finds the button by list, group and position and
 * hands it to ModifierVariant_Click, which checks the limit, sends the request and sets the mark.
 * The panel holds no state of its own: selection, groups and order are read afresh on each tap.
 */
#include "views/order/VariantModifierUserControl.h"

#include "data/BranchData.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "views/order/OrderViewModel.h"

namespace velk {

VariantModifierUserControl::VariantModifierUserControl(QObject* parent) : QObject(parent) {}

// Asks the order line itself, not the button marks. Without exactly one selected row, or without
// an order, it reports no limit.
bool VariantModifierUserControl::AtMaximum(int groupId) {
  OrderViewModel* vm = OrderViewModel::GetInstance();
  const OrderTreeView& tree = vm->OrderView();
  if (tree.SelectedItemsCount() != 1) return false;
  const OrderTreeViewItem* row = tree.Find(tree.SelectedItems().front());
  const auto order = OrderManager::CurrentOrder();
  if (!row || !order) return false;
  if (row->ObjectType == OrderTreeRowType::OrderDetails) {
    const auto line = order->GetDetail(row->ObjectID);
    return line && line->IsMaxModifierRequirementsMet(groupId);
  }
  if (row->ObjectType == OrderTreeRowType::ComboOrderDetail) {
    // A combo part is not looked up directly: its row names the parent line, whose parts are then
    // searched by ID.
    const auto line = order->GetDetail(row->ParentObjectID);
    if (!line) return true;  // nothing to send it to
    for (const auto& part : line->ComboDetailsList)
      if (part && part->ID == row->ObjectID) return part->IsMaxModifierRequirementsMet(groupId);
  }
  return false;
}

bool VariantModifierUserControl::ModifierVariant_Click(const std::shared_ptr<ModifierVariantViewItem>& button) {
  if (!button || !OrderManager::CurrentOrder()) return false;
  OrderViewModel* vm = OrderViewModel::GetInstance();
  bool accepted = false;
  if (button->IsVariant) {
    // Clears the marks in every variant group, so the tapped variant ends as the only one marked.
    for (const auto& group : vm->Variants().Items())
      if (group) group->DeselectAll();
    accepted = vm->SelectVariantForOrder(button->ID);
    button->SetSelected(true);
  } else {
    // Only switching a modifier on is held to the limits; switching it off goes straight to the
    // request.
    if (!button->IsSelected) {
      const auto group = BranchData::GetModifierGroup(button->GroupID);
      if (group && group->MaxSelections == 1) {
        // With a maximum of one, the group's other marks are cleared first. Type "1" is looked for
        // among the sides, any other or missing type among the requests.
        auto& shown = button->ModifierType.value_or("") == "1" ? vm->Sides() : vm->Requests();
        for (const auto& g : shown.Items())
          if (g && g->ID == button->GroupID) g->DeselectAll();
      }
      if (AtMaximum(button->GroupID)) return false;
    }
    accepted = vm->SelectModifierForOrder(button->ID);
    button->ToggleSelected();
  }
  // A refused request leaves the line as it was: so are its marks.
  if (!accepted) vm->UpdateMenuItemSelection();
  // True even after a refusal, since it reports the sending and not the outcome.
  return true;
}

void VariantModifierUserControl::Done_Click() { OrderViewModel::GetInstance()->SetShowVariantModifiers(false); }

void VariantModifierUserControl::buttonClicked(const QString& list, int group, int button) {
  Guarded([&] {
    OrderViewModel* vm = OrderViewModel::GetInstance();
    auto& groups = list == QLatin1String("Variants") ? vm->Variants()
                   : list == QLatin1String("Sides")  ? vm->Sides()
                                                     : vm->Requests();
    const auto g = groups.At(group);
    // The indexes come from QML, so a missing group or a position outside it is ignored.
    if (!g || button < 0 || button >= int(g->Items.size())) return;
    ModifierVariant_Click(g->Items[std::size_t(button)]);
  });
}

void VariantModifierUserControl::done() {
  Guarded([&] { Done_Click(); });
}

}  // namespace velk
