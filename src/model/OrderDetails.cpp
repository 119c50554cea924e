/*
 * Turns the ids held by order lines, combo components, modifiers and special requests into display
 * names, and checks selections against the menu's limits. Menu data is looked up through the
 * current RecordContext's branch on each call, so the records keep ids and results follow the
 * cached menu. ValidateOrderDetail is the entry point for a whole line: it checks the combo
 * sections, then the line's own modifiers, then those of each component, and stops at the first
 * message.
 */
#include "model/OrderDetails.h"

#include <algorithm>
#include <type_traits>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/RecordContext.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

const IBranchLookup& Lookup() { return RecordContext::Get().Branch(); }

// A name as text, whether the record gives it as text or as an optional text.
template <class T>
std::string Text(const T& name) {
  // The choice is made at compile time, so value_or is never compiled for a plain string type that
  // lacks it.
  if constexpr (std::is_convertible_v<const T&, std::string>) {
    return std::string(name);
  } else {
    return name.value_or(std::string());
  }
}

bool StatusIs(const OptString& status, const char* word) { return status && *status == word; }

// A minimum or maximum below 1 means no limit.
bool ViolatesLimits(int64_t count, int32_t minSelections, int32_t maxSelections) {
  // With minimum 2 and maximum 0, a count of 1 violates and 50 does not. Both bounds are
  // inclusive.
  return (minSelections >= 1 && count < minSelections) || (maxSelections >= 1 && count > maxSelections);
}

std::string RequirementsNotMet(const std::string& choiceName, const std::string& itemName) {
  // The choice comes first and the item second; the translated text's placeholders rely on this
  // order.
  const std::string args[] = {choiceName, itemName};
  return StringUtil::Format(Text(Globals::GetTranslatedString("RequirementsNotMet")), args);
}

}  // namespace

// ---------------------------------------------------------------------------

SpecialRequestDetail::SpecialRequestDetail() : ID(RecordContext::Get().NewGuid()) {}

std::string SpecialRequestDetail::Name() const {
  std::string prefixName;
  if (Prefix) {
    if (const auto prefix = Lookup().GetSpecialRequestPrefix(*Prefix)) prefixName = Text(prefix->GetName(false));
  }
  std::string requestName;
  if (const auto request = Lookup().GetSpecialRequest(RequestID)) requestName = Text(request->GetName(false));
  // The blank is added even without a prefix, so a request named "Onion" then reads " Onion".
  return prefixName + " " + requestName;
}

// Gives a modifier created on the terminal an id at once; ID stays an ordinary field that can be
// overwritten.
ModifierDetail::ModifierDetail() : ID(RecordContext::Get().NewGuid()) {}

std::shared_ptr<ModifierItem> ModifierDetail::ModifierItem() const { return Lookup().GetModifierItem(ModifierItemID); }

OptString ModifierDetail::Name() const {
  const auto item = ModifierItem();
  if (!item) return std::nullopt;
  return Text(item->GetName(false));
}

std::string ModifierDetail::FullName() const {
  // A modifier whose item is no longer cached is shown under the modifier items' fallback name.
  std::string name = Name().value_or("No Name");
  // The parts are independent: quantity 2 with a zero subtotal gives "Cheese x2", and quantity 1
  // adds no count.
  if (Quantity > 1) name += " x" + std::to_string(Quantity);
  if (SubtotalAmount > 0) name += " (" + DecimalUtil::ToMoney(SubtotalAmount) + ")";
  return name;
}

void OrderDetailsDiscount::SetAmount(Decimal v) {
  // When building a reward discount in code, set the amount before the reward id, because
  // afterwards this call does nothing. An empty id does not lock the amount.
  if (RewardSettingDiscountID && !RewardSettingDiscountID->empty()) return;
  SetField(amount_, v.Round(2), "Amount");
}

// Skips the reward check because a reply may deliver the reward id before the amount, which would
// otherwise be lost.
void OrderDetailsDiscount::ReadAmount(Decimal v) { SetField(amount_, v.Round(2), "Amount"); }

// ---------------------------------------------------------------------------
// Details

std::shared_ptr<MenuItem> Details::MenuItem() const {
  auto item = Lookup().GetMenuItem(MenuItemID);
  // The type needs its namespace here, since inside the class MenuItem names this method. Each
  // miss creates a separate object, so changes made to it are not kept.
  return item ? item : std::make_shared<velk::MenuItem>();
}

std::string Details::WeightString() const {
  // Weight and unit are joined without a blank: 1.5 and "lb" give "(1.5lb)".
  return "(" + Weight.ToString() + Text(MenuItem()->UnitType) + ")";
}

std::string Details::Name(bool forceEnglish) const {
  std::string name = Text(MenuItem()->GetName(forceEnglish));
  // A variant that cannot be found still leaves its brackets, as in "Tea ()". A weight follows
  // directly, as in "Tea (Large)(1.5lb)".
  if (VariantID) name += " (" + Lookup().GetVariantName(VariantID, forceEnglish).value_or("") + ")";
  if (Weight > 0) name += WeightString();
  return name;
}

std::string Details::DetailName() const { return Name(false); }

std::string Details::GetEnglishDetailName() const { return Name(true); }

// A line without a status cannot be deleted. OrderDetails::IsNew relies on this test too.
bool Details::CanDelete() const {
  return StatusIs(SendStatus, OrderStrings::PRINT_STATUS_NEW) || StatusIs(SendStatus, OrderStrings::PRINT_STATUS_NO_PRINT);
}

int64_t Details::ModifierCount(int32_t modifierGroupID) const {
  int64_t count = 0;
  for (const auto& m : ModifierList) {
    // Counts quantities, not entries: two modifiers of the group with quantities 2 and 1 make 3.
    if (m && m->ModifierGroupID == modifierGroupID) count += m->Quantity;
  }
  return count;
}

std::optional<std::string> Details::ValidateModifiers() const {
  const auto item = MenuItem();
  for (const auto& assignment : item->ModifierGroups) {
    if (!assignment) continue;
    const auto group = Lookup().GetModifierGroup(assignment->ModifierGroupID);
    // A group that is not cached has no known limits, so it is passed over and does not block the
    // line.
    if (!group) continue;
    if (ViolatesLimits(ModifierCount(assignment->ModifierGroupID), group->MinSelections, group->MaxSelections)) {
      return RequirementsNotMet(Text(group->GetName(false)), Text(item->GetName(false)));
    }
  }
  return std::nullopt;
}

bool Details::IsMaxModifierRequirementsMet(int32_t modifierGroupID) const {
  const auto group = Lookup().GetModifierGroup(modifierGroupID);
  // A group with a maximum of 1 yields false even when its choice is made; with a maximum of 3,
  // the result turns true at a count of 3.
  return group && group->MaxSelections > 1 && ModifierCount(modifierGroupID) >= group->MaxSelections;
}

// ---------------------------------------------------------------------------
// OrderDetails

bool OrderDetails::IsSent() const { return StatusIs(SendStatus, OrderStrings::PRINT_STATUS_SENT); }

std::optional<std::string> OrderDetails::ValidateOrderDetail() const {
  const auto item = MenuItem();
  for (const auto& section : item->ComboSections) {
    if (!section) continue;
    // Components are matched to their section by id and counted by quantity. A section nobody
    // chose from has count 0, so it still fails a minimum of 1 or more.
    int64_t count = 0;
    for (const auto& c : ComboDetailsList) {
      if (c && c->ComboSectionID == section->ID) count += c->Quantity;
    }
    if (ViolatesLimits(count, section->MinSelections, section->MaxSelections)) {
      return RequirementsNotMet(Text(section->SectionName), Text(item->GetName(false)));
    }
  }
  // An empty message is treated as no violation, so checking moves on to the components.
  const auto notEmpty = [](const std::optional<std::string>& m) { return m && !m->empty(); };
  if (auto message = ValidateModifiers(); notEmpty(message)) return message;
  for (const auto& c : ComboDetailsList) {
    if (!c) continue;
    // Each component is checked against its own menu item's groups, separately from the modifiers
    // of the line that holds it.
    if (auto message = c->ValidateModifiers(); notEmpty(message)) return message;
  }
  return std::nullopt;
}

}  // namespace velk
