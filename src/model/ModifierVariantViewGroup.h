#pragma once
// The order page's prepared view of one modifier group: its caption, limits text, type and
// colour, and one selectable entry per modifier item in display order. The reference-data
// cache builds one per group when the data is loaded; the application shows it.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/Modifiers.h"
#include "model/core/ColorParse.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// One modifier button of a group.
class ModifierVariantViewItem : public _VelkModelBase {
 public:
  ModifierVariantViewItem(OptString modifierType, std::shared_ptr<ModifierItem> item, Color mainColor);

  bool IsSelected = false;
  Color MainColor;  // the group's colour
  int32_t ID = 0;
  int32_t GroupID = 0;
  bool IsVariant = false;
  OptString ModifierType;  // the Type of the group the button belongs to
  std::shared_ptr<ModifierItem> Item;

  // The item's name in the current display language.
  OptString Name() const;
};

class ModifierVariantViewGroup : public _VelkModelBase {
 public:
  explicit ModifierVariantViewGroup(const ModifierGroup& group);

  OptString Name;          // the group's name in the current display language
  OptString Requirements;  // the group's limits text
  OptString Type;          // "0" special requests, "1" sides
  int32_t ID = 0;
  std::vector<std::shared_ptr<ModifierVariantViewItem>> Items;  // by OrderIndex
  Color ColorBrush;

  // A warning marker on the group (notifies "RequirementsWarning").
  bool RequirementsWarning() const { return requirementsWarning_; }
  void SetRequirementsWarning(bool value) { SetField(requirementsWarning_, value, "RequirementsWarning"); }
  // Sets the marker without notification.
  void ShowWarning(bool value) { requirementsWarning_ = value; }

 private:
  bool requirementsWarning_ = false;
};

}  // namespace velk
