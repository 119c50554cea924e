#pragma once
// The read side of the reference-data cache as the records see it. The cache (BranchData)
// implements it; tests install their own. Lookups by id give none for an unknown id, except
// GetMenuItem (a new empty item, not stored) and GetVariantName ("[Variant, Variant]").
#include <memory>
#include <optional>
#include <string>

namespace velk {

class Branch;
class Company;
class TipsSetting;
class PosOtherSetting;
class MenuItem;
class MenuCategory;
class ModifierGroup;
class ModifierItem;
class VariantGroup;
class Variant;
class SpecialRequest;
class SpecialRequestPrefix;

class IBranchLookup {
 public:
  virtual ~IBranchLookup() = default;

  // Settings records read directly (none before the first load).
  virtual std::shared_ptr<Branch> BranchDetails() const = 0;
  virtual std::shared_ptr<Company> CompanyDetails() const = 0;
  virtual std::shared_ptr<TipsSetting> Tips() const = 0;
  virtual std::shared_ptr<PosOtherSetting> OtherSettings() const = 0;
  virtual std::optional<std::string> GoogleMapKey() const = 0;

  virtual std::shared_ptr<MenuItem> GetMenuItem(int itemID) const = 0;  // never none
  virtual std::shared_ptr<MenuCategory> GetMenuCategory(int menuCategoryID) const = 0;
  virtual std::shared_ptr<ModifierGroup> GetModifierGroup(int modifierGroupId) const = 0;
  virtual std::shared_ptr<ModifierItem> GetModifierItem(int modifierItemId) const = 0;
  virtual std::shared_ptr<VariantGroup> GetVariantGroup(int variantGroupId) const = 0;
  virtual std::shared_ptr<Variant> GetVariant(int variantID) const = 0;
  // None without an id; "[Variant, Variant]" for an id the cache does not know.
  virtual std::optional<std::string> GetVariantName(std::optional<int> variantID, bool forceEnglish) const = 0;
  virtual std::shared_ptr<SpecialRequest> GetSpecialRequest(int requestID) const = 0;
  virtual std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string& prefix) const = 0;
};

}  // namespace velk
