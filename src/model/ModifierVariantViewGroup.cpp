#include "model/ModifierVariantViewGroup.h"

#include <algorithm>

namespace velk {

ModifierVariantViewItem::ModifierVariantViewItem(OptString modifierType, std::shared_ptr<ModifierItem> item,
                                                 Color mainColor)
    : MainColor(mainColor), ModifierType(std::move(modifierType)), Item(std::move(item)) {
  if (Item) {
    ID = Item->ID;
    GroupID = Item->ModifierGroupID;
  }
}

OptString ModifierVariantViewItem::Name() const { return Item ? Item->GetName(false) : OptString(); }

ModifierVariantViewGroup::ModifierVariantViewGroup(const ModifierGroup& group)
    : Name(group.GetName(false)),
      Requirements(group.ReadableRequirements),
      Type(group.Type),
      ID(group.ID),
      ColorBrush(group.GroupColor) {
  std::vector<std::shared_ptr<ModifierItem>> items;
  for (const auto& item : group.ModifierItems) {
    if (item) items.push_back(item);
  }
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->OrderIndex < b->OrderIndex; });
  Items.reserve(items.size());
  for (auto& item : items) {
    Items.push_back(std::make_shared<ModifierVariantViewItem>(group.Type, std::move(item), group.GroupColor));
  }
}

}  // namespace velk
