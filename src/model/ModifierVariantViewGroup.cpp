/*
 * Turns a modifier group, or a list of variant prices, into selectable buttons. Modifier entries
 * are filtered and sorted here, while variant entries keep the order of their price list. Each
 * button copies the ids it needs, but looks its name up on every call, so the name follows the
 * current language. Selection lives in the buttons alone: the group sets or clears it button by
 * button and enforces no limit on how many are selected.
 */
#include "model/ModifierVariantViewGroup.h"

#include <algorithm>

#include "model/Menu.h"
#include "model/RecordContext.h"

namespace velk {

ModifierVariantViewItem::ModifierVariantViewItem(OptString modifierType, std::shared_ptr<ModifierItem> item,
                                                 Color mainColor)
    : MainColor(mainColor), ModifierType(std::move(modifierType)), Item(std::move(item)) {
  if (Item) {
    // Read through the member, because the parameter was moved from and is null by now. A null
    // item leaves both ids 0.
    ID = Item->ID;
    GroupID = Item->ModifierGroupID;
  }
}

ModifierVariantViewItem::ModifierVariantViewItem(int32_t variantID, bool selected)
    : IsSelected(selected), MainColor(ThemeColors::PrimaryBrush()), ID(variantID), IsVariant(true) {
  if (const auto variant = RecordContext::Get().Branch().GetVariant(variantID)) GroupID = variant->VariantGroupID;
}

OptString ModifierVariantViewItem::Name() const {
  if (IsVariant) return RecordContext::Get().Branch().GetVariantName(ID, false);
  return Item ? Item->GetName(false) : OptString();
}

// Notifies even when the value stays the same, so one pass over a group raises two notifications
// per button.
void ModifierVariantViewItem::SetSelected(bool selected) {
  IsSelected = selected;
  OnPropertyChanged("PrimaryBrush");
  OnPropertyChanged("SecondaryBrush");
}

void ModifierVariantViewItem::ToggleSelected() { SetSelected(!IsSelected); }

namespace {
// Serves both price types, since it needs nothing but a VariantID. Null prices are skipped, and
// two prices with the same variant give two buttons that are selected together.
template <class Price>
std::vector<std::shared_ptr<ModifierVariantViewItem>> VariantButtons(const std::vector<std::shared_ptr<Price>>& prices,
                                                                     int32_t selectedVariantId) {
  std::vector<std::shared_ptr<ModifierVariantViewItem>> items;
  items.reserve(prices.size());
  for (const auto& price : prices) {
    if (price) {
      items.push_back(std::make_shared<ModifierVariantViewItem>(price->VariantID, price->VariantID == selectedVariantId));
    }
  }
  return items;
}
}  // namespace

ModifierVariantViewGroup::ModifierVariantViewGroup(int32_t id, OptString name,
                                                   const std::vector<std::shared_ptr<MenuItemVariant>>& variants,
                                                   int32_t selectedVariantId)
    : Name(std::move(name)), ID(id), Items(VariantButtons(variants, selectedVariantId)),
      ColorBrush(ThemeColors::PrimaryBrush()) {}

ModifierVariantViewGroup::ModifierVariantViewGroup(int32_t id, OptString name,
                                                   const std::vector<std::shared_ptr<ComboItemPrice>>& prices,
                                                   int32_t selectedVariantId)
    : Name(std::move(name)), ID(id), Items(VariantButtons(prices, selectedVariantId)),
      ColorBrush(ThemeColors::PrimaryBrush()) {}

// Replaces the previous selection instead of adding to it: with buttons 4, 7 and 9, the ids {7,
// 12} leave only 7 selected, and 12 is ignored. An empty list deselects everything.
void ModifierVariantViewGroup::InitSelection(const std::vector<int32_t>& selectedIds) {
  for (const auto& item : Items) {
    item->SetSelected(std::find(selectedIds.begin(), selectedIds.end(), item->ID) != selectedIds.end());
  }
}

void ModifierVariantViewGroup::DeselectAll() {
  for (const auto& item : Items) item->SetSelected(false);
}

// Copies the limits text and colour as they stand, so the group's AfterRead must have run before.
ModifierVariantViewGroup::ModifierVariantViewGroup(const ModifierGroup& group)
    : Name(group.GetName(false)),
      Requirements(group.ReadableRequirements),
      Type(group.Type),
      ID(group.ID),
      ColorBrush(group.GroupColor) {
  std::vector<std::shared_ptr<ModifierItem>> items;
  for (const auto& item : group.ModifierItems) {
    // Nulls are dropped first because the sort below dereferences both sides.
    if (item) items.push_back(item);
  }
  // Sorts a local list, leaving the group's own order untouched. Equal indexes keep their list
  // order: A(2), B(1), C(2) becomes B, A, C.
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->OrderIndex < b->OrderIndex; });
  Items.reserve(items.size());
  for (auto& item : items) {
    Items.push_back(std::make_shared<ModifierVariantViewItem>(group.Type, std::move(item), group.GroupColor));
  }
}

}  // namespace velk
