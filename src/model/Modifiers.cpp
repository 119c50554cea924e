/*
 * Resolves display names and derives display values for modifiers, variants and combos. The
 * AfterRead hooks fill the limits text, colours and price text once from the fields just read, so
 * later changes to those fields do not reach them until the hook runs again. Names are instead
 * picked from the name list on each call, with a fixed fallback text.
 */
#include "model/Modifiers.h"

#include <algorithm>

#include "model/RecordContext.h"
#include "model/core/Culture.h"
#include "model/utils/DecimalUtil.h"

namespace velk {

std::string GenerateReadableRequirements(int32_t minSelections, int32_t maxSelections) {
  std::string text(ModifierGroup::CHOOSESTRING);
  if (minSelections > 0) {
    if (maxSelections < 1) text += "At Least ";
    text += std::to_string(minSelections);
  }
  // An equal maximum adds nothing, so 2 and 2 give "(Choose 2)". The group defaults 0 and 99 skip
  // the minimum and give "(Choose Up To 99)".
  if (maxSelections > 0 && maxSelections != minSelections) {
    text += minSelections >= 1 ? " - " : "Up To ";
    text += std::to_string(maxSelections);
  }
  text += ')';
  // Nothing between the brackets: no limit to state.
  return text.size() > ModifierGroup::CHOOSESTRING.size() + 1 ? text : std::string();
}

OptString _ModifierGroupBase::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &MenuName::LocalName, forceEnglish, "\u2588\u2588\u2588");
}

OptString ModifierItem::GetName(bool forceEnglish) const {
  const OptString name = naming::Pick(NameList, &MenuName::LocalName, forceEnglish, "No Name");
  // An entry of the language without any name text reads as an empty name.
  return Culture::TrimCopy(name.value_or(std::string()));
}

void ModifierGroup::GenerateReadableRequirements() {
  ReadableRequirements = velk::GenerateReadableRequirements(MinSelections, MaxSelections);
}

void ModifierGroup::AfterRead() {
  GenerateReadableRequirements();
  // Must precede the loop, which hands this colour to the items.
  GroupColor = ParseColor(Color, ThemeColors::PrimaryBrush());
  for (const auto& item : ModifierItems) {
    if (item) item->SetGroupColor(GroupColor);
  }
}

OptString SpecialRequestPrefix::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &SpecialRequestPrefixName::LocalName, forceEnglish, "Unknown Prefix");
}

OptString Variant::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &VariantName::FullName, forceEnglish, "Unknown Variant");
}

OptString VariantGroup::GetName(bool forceEnglish) const {
  return naming::Pick(NameList, &VariantGroupName::FullName, forceEnglish, "Unknown Group");
}

std::shared_ptr<MenuItem> ComboItem::MenuItem() const {
  auto item = RecordContext::Get().Branch().GetMenuItem(MenuItemID);
  // The substitute is new on each call, so changes made to it are lost. Callers need no null
  // check.
  return item ? item : std::make_shared<velk::MenuItem>();
}

void ComboItem::AfterRead() {
  // Null entries go too, so later code sees only enabled prices.
  std::erase_if(Prices, [](const auto& p) { return !p || !p->Enabled; });
  PriceString = DecimalUtil::ToMoney(Price, true);
}

void ComboSection::GenerateReadableRequirements() {
  RequirementsString = velk::GenerateReadableRequirements(MinSelections, MaxSelections);
}

void ComboSection::AfterRead() {
  GenerateReadableRequirements();
  // A null entry counts as index 0, which places it before positive indexes and keeps the
  // comparison from dereferencing it.
  std::stable_sort(Items.begin(), Items.end(), [](const auto& a, const auto& b) {
    return (a ? a->OrderIndex : 0) < (b ? b->OrderIndex : 0);
  });
}

}  // namespace velk
