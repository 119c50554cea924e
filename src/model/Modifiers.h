#pragma once
// What refines a menu item when it is ordered: modifier groups and their items, special
// requests and their prefixes, variant groups and variants, combo sections and their items.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Menu.h"
#include "model/core/ColorParse.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// The text that states how many choices a group or section takes: "(Choose 1)",
// "(Choose 1 - 3)", "(Choose Up To 3)", "(Choose At Least 2)"; empty without any limit.
// A minimum or maximum below 1 means no limit on that side.
std::string GenerateReadableRequirements(int32_t minSelections, int32_t maxSelections);

// Members shared by modifier groups and special-request groups.
struct _ModifierGroupBase {
  int32_t ID = 0;
  OptString BranchID;
  OptString CompanyID;
  std::vector<std::shared_ptr<MenuName>> NameList;
  int32_t MinSelections = 0;   // below 1: no minimum
  int32_t MaxSelections = 99;  // below 1: no maximum
  OptString Color;             // hexadecimal colour text
  bool Active = true;
  OptString Icon;
  bool IsDisplayAmt = false;  // the group's buttons show amounts
  OptString Unicode;          // icon glyph
  OptString Type;
  int32_t OrderIndex = 0;

  OptString GetName(bool forceEnglish) const;
  OptString CurrentLanguageName() const { return GetName(false); }

  template <class M>
  static void Describe(M& m) {
    using T = _ModifierGroupBase;
    m.Field("ID", &T::ID);
    m.Field("BranchID", &T::BranchID);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("NameList", &T::NameList);
    m.Field("MinSelections", &T::MinSelections);
    m.Field("MaxSelections", &T::MaxSelections);
    m.Field("Color", &T::Color);
    m.Field("Active", &T::Active);
    m.Field("Icon", &T::Icon);
    m.Field("IsDisplayAmt", &T::IsDisplayAmt);
    m.Field("Unicode", &T::Unicode);
    m.Field("Type", &T::Type);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Computed("CurrentLanguageName", &T::CurrentLanguageName);
  }
};

// A choice of a modifier group. Its setters do not notify.
class ModifierItem : public _VelkModelBase {
 public:
  int32_t ID = 0;
  OptString BranchID;
  int32_t ModifierGroupID = 0;
  std::vector<std::shared_ptr<MenuName>> NameList;
  Decimal Price;
  bool IsMandatory = false;
  bool Enabled = false;
  bool IsDeleted = false;
  bool IsDefault = false;
  bool ImageID = false;  // named so
  OptString GroupType;
  int32_t OrderIndex = 0;

  // The colour its group's read hook stored, else the theme's primary colour. Not part of the
  // JSON form.
  Color GroupColor() const { return groupColor_.value_or(ThemeColors::PrimaryBrush()); }
  void SetGroupColor(Color color) { groupColor_ = color; }

  // The name with surrounding white space removed; "No Name" without one in the language.
  OptString GetName(bool forceEnglish) const;
  OptString CurrentLanguageName() const { return GetName(false); }

  template <class M>
  static void Describe(M& m) {
    using T = ModifierItem;
    m.Field("ID", &T::ID);
    m.Field("BranchID", &T::BranchID);
    m.Field("ModifierGroupID", &T::ModifierGroupID);
    m.Field("NameList", &T::NameList);
    m.Field("Price", &T::Price);
    m.Field("IsMandatory", &T::IsMandatory);
    m.Field("Enabled", &T::Enabled);
    m.Field("IsDeleted", &T::IsDeleted);
    m.Field("IsDefault", &T::IsDefault);
    m.Field("ImageID", &T::ImageID);
    m.Field("GroupType", &T::GroupType);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Computed("CurrentLanguageName", &T::CurrentLanguageName);
  }

 private:
  std::optional<Color> groupColor_;
};

// A modifier group with its items.
class ModifierGroup : public _ModifierGroupBase {
 public:
  static constexpr std::string_view CHOOSESTRING = "(Choose ";

  std::vector<std::shared_ptr<ModifierItem>> ModifierItems;
  // Set by the read hook from Color (the theme's primary colour when Color is not given).
  // A display value: not part of the JSON form.
  velk::Color GroupColor = ThemeColors::PrimaryBrush();
  OptString ReadableRequirements;  // set by the read hook

  OptString Name() const { return GetName(false); }
  void GenerateReadableRequirements();

  // Computes ReadableRequirements and GroupColor and hands the colour to every item.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    _ModifierGroupBase::Describe(m);
    m.Field("ModifierItems", &ModifierGroup::ModifierItems);
    m.Computed("Name", &ModifierGroup::Name);
    m.Field("ReadableRequirements", &ModifierGroup::ReadableRequirements);
  }
};

// A special request: a modifier item with a second price.
class SpecialRequest : public ModifierItem {
 public:
  Decimal Price2;

  template <class M>
  static void Describe(M& m) {
    ModifierItem::Describe(m);
    m.Field("Price2", &SpecialRequest::Price2);
  }
};

struct SpecialRequestGroup : _ModifierGroupBase {
  std::vector<std::shared_ptr<SpecialRequest>> ModifierItems;

  template <class M>
  static void Describe(M& m) {
    _ModifierGroupBase::Describe(m);
    m.Field("ModifierItems", &SpecialRequestGroup::ModifierItems);
  }
};

struct SpecialRequestPrefixName {
  int32_t ID = 0;
  int32_t SpecialRequestPrefixID = 0;
  int32_t LanguageID = 0;
  OptString LocalName;
  OptString OnlineName;
  OptString ShortName;
  int32_t OrderIndex = 0;

  template <class M>
  static void Describe(M& m) {
    using T = SpecialRequestPrefixName;
    m.Field("ID", &T::ID);
    m.Field("SpecialRequestPrefixID", &T::SpecialRequestPrefixID);
    m.Field("LanguageID", &T::LanguageID);
    m.Field("LocalName", &T::LocalName);
    m.Field("OnlineName", &T::OnlineName);
    m.Field("ShortName", &T::ShortName);
    m.Field("OrderIndex", &T::OrderIndex);
  }
};

// A prefix word of special requests ("no", "extra").
class SpecialRequestPrefix {
 public:
  int32_t ID = 0;
  OptString Type;  // the prefix's kind word, by which order lines refer to it
  bool Enabled = false;
  int32_t OrderIndex = 0;
  std::vector<std::shared_ptr<SpecialRequestPrefixName>> NameList;

  OptString GetName(bool forceEnglish) const;
  OptString CurrentLanguageName() const { return GetName(false); }

  template <class M>
  static void Describe(M& m) {
    using T = SpecialRequestPrefix;
    m.Field("ID", &T::ID);
    m.Field("Type", &T::Type);
    m.Field("Enabled", &T::Enabled);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Field("NameList", &T::NameList);
    m.Computed("CurrentLanguageName", &T::CurrentLanguageName);
  }
};

struct VariantName {
  int32_t ID = 0;
  int32_t VariantID = 0;
  int32_t LanguageID = 0;
  OptString FullName;
  OptString ShortName;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &VariantName::ID);
    m.Field("VariantID", &VariantName::VariantID);
    m.Field("LanguageID", &VariantName::LanguageID);
    m.Field("FullName", &VariantName::FullName);
    m.Field("ShortName", &VariantName::ShortName);
  }
};

// A size or price level of a menu item.
class Variant {
 public:
  int32_t ID = 0;
  OptString BranchID;
  OptString CompanyID;
  int32_t VariantGroupID = 0;
  bool IsEnabled = false;
  std::vector<std::shared_ptr<VariantName>> NameList;
  bool IsDeleted = false;
  int32_t OrderIndex = 0;

  OptString GetName(bool forceEnglish) const;
  OptString CurrentLanguageName() const { return GetName(false); }

  template <class M>
  static void Describe(M& m) {
    using T = Variant;
    m.Field("ID", &T::ID);
    m.Field("BranchID", &T::BranchID);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("VariantGroupID", &T::VariantGroupID);
    m.Field("IsEnabled", &T::IsEnabled);
    m.Field("NameList", &T::NameList);
    m.Field("IsDeleted", &T::IsDeleted);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Computed("CurrentLanguageName", &T::CurrentLanguageName);
  }
};

struct VariantGroupName {
  int32_t ID = 0;
  int32_t VariantGroupID = 0;
  int32_t LanguageID = 0;
  OptString FullName;
  OptString ShortName;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &VariantGroupName::ID);
    m.Field("VariantGroupID", &VariantGroupName::VariantGroupID);
    m.Field("LanguageID", &VariantGroupName::LanguageID);
    m.Field("FullName", &VariantGroupName::FullName);
    m.Field("ShortName", &VariantGroupName::ShortName);
  }
};

class VariantGroup {
 public:
  int32_t ID = 0;
  bool IsEnabled = false;
  OptString Icon;
  OptString Unicode;
  bool IsActive = false;
  std::vector<std::shared_ptr<Variant>> VariantList;
  std::vector<std::shared_ptr<VariantGroupName>> NameList;

  OptString GetName(bool forceEnglish) const;

  template <class M>
  static void Describe(M& m) {
    using T = VariantGroup;
    m.Field("ID", &T::ID);
    m.Field("IsEnabled", &T::IsEnabled);
    m.Field("Icon", &T::Icon);
    m.Field("Unicode", &T::Unicode);
    m.Field("IsActive", &T::IsActive);
    m.Field("VariantList", &T::VariantList);
    m.Field("NameList", &T::NameList);
  }
};

struct ComboItemPrice {
  int32_t VariantID = 0;
  bool Enabled = false;
  Decimal Price;

  template <class M>
  static void Describe(M& m) {
    m.Field("VariantID", &ComboItemPrice::VariantID);
    m.Field("Enabled", &ComboItemPrice::Enabled);
    m.Field("Price", &ComboItemPrice::Price);
  }
};

// An item offered in a combo section.
struct ComboItem {
  OptString SectionID;
  int32_t MenuItemID = 0;
  int32_t OrderIndex = 0;
  bool IsOpenItem = false;
  bool UseScale = false;
  Decimal Price;  // surcharge of choosing the item
  std::vector<std::shared_ptr<ComboItemPrice>> Prices;
  OptString PriceString;  // set by the read hook

  // The cached menu item of MenuItemID, or a new empty item when it is not cached.
  std::shared_ptr<velk::MenuItem> MenuItem() const;

  // Keeps the enabled prices; PriceString = Price as money text.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using T = ComboItem;
    m.Field("SectionID", &T::SectionID);
    m.Field("MenuItemID", &T::MenuItemID);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Field("IsOpenItem", &T::IsOpenItem);
    m.Field("UseScale", &T::UseScale);
    m.Field("Price", &T::Price);
    m.Field("Prices", &T::Prices);
    m.Computed("MenuItem", &T::MenuItem);
    m.Field("PriceString", &T::PriceString);
  }
};

// A section of a combo item.
struct ComboSection {
  static constexpr std::string_view CHOOSESTRING = "(Choose ";

  OptString ID;
  int32_t MenuItemID = 0;  // the combo item
  OptString SectionName;
  OptString SectionDescription;
  int32_t MinSelections = 0;
  int32_t MaxSelections = 0;
  bool AllowSameOption = false;  // the same item may be chosen more than once
  int32_t OrderIndex = 0;
  OptString RequirementsString;  // set by the read hook
  std::vector<std::shared_ptr<ComboItem>> Items;

  void GenerateReadableRequirements();
  // Computes RequirementsString and sorts Items by OrderIndex.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using T = ComboSection;
    m.Field("ID", &T::ID);
    m.Field("MenuItemID", &T::MenuItemID);
    m.Field("SectionName", &T::SectionName);
    m.Field("SectionDescription", &T::SectionDescription);
    m.Field("MinSelections", &T::MinSelections);
    m.Field("MaxSelections", &T::MaxSelections);
    m.Field("AllowSameOption", &T::AllowSameOption);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Field("RequirementsString", &T::RequirementsString);
    m.Field("Items", &T::Items);
  }
};

}  // namespace velk
