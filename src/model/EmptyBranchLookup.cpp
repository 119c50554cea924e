/*
 * Answers branch and menu lookups with empty results through one shared object, so callers have a
 * lookup to ask before reference data is loaded.
 */
#include "model/Menu.h"
#include "model/RecordContext.h"

namespace velk {
namespace {

// The reference data before the first load: nothing is known.
class NoBranchData final : public IBranchLookup {
 public:
  std::shared_ptr<Branch> BranchDetails() const override { return nullptr; }
  std::shared_ptr<Company> CompanyDetails() const override { return nullptr; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }

  // Unlike the other record lookups this is not null: each call makes a new blank item, so a
  // change one caller makes to it does not reach another.
  std::shared_ptr<MenuItem> GetMenuItem(int) const override { return std::make_shared<MenuItem>(); }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  // No ID gives no name, while any ID, known or not, gives the same placeholder text.
  std::optional<std::string> GetVariantName(std::optional<int> variantID, bool) const override {
    if (!variantID) return std::nullopt;
    return std::string("[Variant, Variant]");
  }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override {
    return nullptr;
  }
};

}  // namespace

const IBranchLookup& EmptyBranchLookup() {
  // Built on the first call, which C++ makes thread-safe, and kept until the program ends, so
  // callers may hold the reference.
  static const NoBranchData empty;
  return empty;
}

}  // namespace velk
