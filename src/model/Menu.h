#pragma once
// The branch's menus: menus with their categories and the items placed in them, the menu items
// themselves, their names, prices and schedules. Modifiers, variants and combos are in
// Modifiers.h (included at the end).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QCoroTask>

#include "model/BranchLookup.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Record.h"

namespace velk {

class MenuItem;
class MenuBookItemEntity;
class VariantGroup;
struct ComboSection;

// Name of a menu, category, item, modifier group or modifier item in one language.
struct MenuName {
  int32_t Id = 0;
  int32_t MenuID = 0;
  int32_t MenuItemID = 0;
  int32_t LanguageID = 0;  // 1 English, 2 the second display language
  OptString LocalName;     // the name shown on the terminal
  OptString OnlineName;
  OptString ShortName;

  template <class M>
  static void Describe(M& m) {
    m.Field("Id", &MenuName::Id);
    m.Field("MenuID", &MenuName::MenuID);
    m.Field("MenuItemID", &MenuName::MenuItemID);
    m.Field("LanguageID", &MenuName::LanguageID);
    m.Field("LocalName", &MenuName::LocalName);
    m.Field("OnlineName", &MenuName::OnlineName);
    m.Field("ShortName", &MenuName::ShortName);
  }
};

namespace naming {
// The display language of names: 1 (English) when forced, else the current one.
int Language(bool forceEnglish);
// The name rule shared by every named record: the field of the first entry of `list` whose
// LanguageID is the language asked for, as stored (a present entry without a name gives none);
// `fallback` when no entry matches.
template <class Entry>
OptString Pick(const std::vector<std::shared_ptr<Entry>>& list, OptString Entry::*field, bool forceEnglish,
               std::string_view fallback) {
  const int language = Language(forceEnglish);
  for (const auto& entry : list) {
    if (entry && entry->LanguageID == language) return (*entry).*field;
  }
  return std::string(fallback);
}
}  // namespace naming

// A price of a menu-book item.
struct MenuItemVariant {
  int32_t VariantID = 0;
  Decimal Price;
  bool IsActived = false;  // the price is offered

  template <class M>
  static void Describe(M& m) {
    m.Field("VariantID", &MenuItemVariant::VariantID);
    m.Field("Price", &MenuItemVariant::Price);
    m.Field("IsActived", &MenuItemVariant::IsActived);
  }
};

// A menu item placed in a category of a menu, with its price there.
struct MenuBookItem {
  int32_t MenuItemID = 0;
  int32_t OrderIndex = 0;
  Decimal DefaultPrice;
  bool IsMultiPrice = false;  // several prices to choose from
  std::vector<std::shared_ptr<MenuItemVariant>> Variants;

  // The cached menu item of MenuItemID, or a new empty item when it is not cached.
  std::shared_ptr<velk::MenuItem> MenuItem() const;

  // Keeps the offered prices, cheapest first.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    m.Field("MenuItemID", &MenuBookItem::MenuItemID);
    m.Computed("MenuItem", &MenuBookItem::MenuItem);
    m.Field("OrderIndex", &MenuBookItem::OrderIndex);
    m.Field("DefaultPrice", &MenuBookItem::DefaultPrice);
    m.Field("IsMultiPrice", &MenuBookItem::IsMultiPrice).Key("Multiprice");
    m.Field("Variants", &MenuBookItem::Variants).Key("Prices");
  }
};

// One category of one menu and the items placed in it.
struct MenuCategories {
  int32_t MenuCategoryID = 0;
  int32_t OrderIndex = 0;
  std::vector<std::shared_ptr<MenuBookItem>> Items;

  // Sorts Items by OrderIndex.
  void AfterRead();
  // Drops the items that are not cached or not active.
  void CleanInactiveItems(const IBranchLookup& lookup);
  void CleanInactiveItems();

  template <class M>
  static void Describe(M& m) {
    m.Field("MenuCategoryID", &MenuCategories::MenuCategoryID);
    m.Field("OrderIndex", &MenuCategories::OrderIndex);
    m.Field("Items", &MenuCategories::Items);
  }
};

// A category itself, shared by menus.
class MenuCategory {
 public:
  int32_t ID = 0;
  OptString ColorCode;
  bool LocalVisible = false;
  bool Active = false;
  OptString Unicode;  // icon glyph
  std::vector<std::shared_ptr<MenuName>> NameList;
  std::vector<std::shared_ptr<velk::MenuItem>> MenuItems;

  OptString GetName(bool forceEnglish) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &MenuCategory::ID);
    m.Field("ColorCode", &MenuCategory::ColorCode);
    m.Field("LocalVisible", &MenuCategory::LocalVisible);
    m.Field("Active", &MenuCategory::Active);
    m.Field("Unicode", &MenuCategory::Unicode);
    m.Field("NameList", &MenuCategory::NameList);
    m.Field("MenuItems", &MenuCategory::MenuItems);
  }
};

// A period of a day, as durations since midnight ("hh:mm:ss" in JSON).
struct MenuScheduleTime {
  TimeSpan StartTime;
  TimeSpan EndTime;

  template <class M>
  static void Describe(M& m) {
    m.Field("StartTime", &MenuScheduleTime::StartTime);
    m.Field("EndTime", &MenuScheduleTime::EndTime);
  }
};

// When a menu is offered on one day of the week.
struct MenuSchedule {
  int32_t DayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  std::vector<std::shared_ptr<MenuScheduleTime>> TimePeriods;

  // Whether `now` (local time) falls in one of the periods. A period that ends before it
  // starts runs past midnight into the next day.
  bool IsInTimeRange(const DateTime& now) const;

  template <class M>
  static void Describe(M& m) {
    m.Field("DayOfWeek", &MenuSchedule::DayOfWeek);
    m.Field("TimePeriods", &MenuSchedule::TimePeriods);
  }
};

// A variant-group assignment of a menu item.
struct MapperMenuItem_VariantGroup {
  int32_t MenuItemID = 0;
  int32_t VariantGroupID = 0;
  int32_t OrderIndex = 0;
  std::shared_ptr<velk::VariantGroup> VariantGroup;

  template <class M>
  static void Describe(M& m) {
    m.Field("MenuItemID", &MapperMenuItem_VariantGroup::MenuItemID);
    m.Field("VariantGroupID", &MapperMenuItem_VariantGroup::VariantGroupID);
    m.Field("OrderIndex", &MapperMenuItem_VariantGroup::OrderIndex);
    m.Field("VariantGroup", &MapperMenuItem_VariantGroup::VariantGroup);
  }
};

// A modifier-group assignment of a menu item; their order is the order in which the item's
// groups are shown and validated.
struct MenuItemModifierGroupMap {
  int32_t MenuItemID = 0;
  int32_t ModifierGroupID = 0;
  int32_t OrderIndex = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("MenuItemID", &MenuItemModifierGroupMap::MenuItemID);
    m.Field("ModifierGroupID", &MenuItemModifierGroupMap::ModifierGroupID);
    m.Field("OrderIndex", &MenuItemModifierGroupMap::OrderIndex);
  }
};

// A price of a menu item by order type and variant.
struct MenuItemPrice {
  int32_t MenuItemID = 0;
  int32_t OrderTypeID = 0;  // an OrderType number
  OptString VariantIds;
  Decimal DesignFee;
  Decimal Price;
  bool IsDefault = false;

  // VariantIds as a number (0 when it holds none).
  int32_t VariantID() const;

  template <class M>
  static void Describe(M& m) {
    m.Field("MenuItemID", &MenuItemPrice::MenuItemID);
    m.Field("OrderTypeID", &MenuItemPrice::OrderTypeID);
    m.Field("VariantIds", &MenuItemPrice::VariantIds);
    m.Computed("VariantID", &MenuItemPrice::VariantID);
    m.Field("DesignFee", &MenuItemPrice::DesignFee);
    m.Field("Price", &MenuItemPrice::Price);
    m.Field("IsDefault", &MenuItemPrice::IsDefault);
  }
};

// Finds the picture of an image id: an image handle (the cached file's name or the
// placeholder's key). The reference-data cache provides it.
using ImageLookup = std::function<QCoro::Task<std::string>(int32_t imageId, bool attemptFetchFromCloud)>;

// A menu item.
class MenuItem {
 public:
  int32_t ID = 0;
  OptString Description;
  bool LocalVisible = false;
  bool IsOpenItem = false;
  int32_t MenuCategoryID = 0;
  std::optional<int32_t> ImageID = 0;
  // The loaded picture's handle, set by LoadDisplayImageAsync; never taken from a reply.
  OptString DisplayImage;
  OptString ColorCode;
  Decimal DefaultPrice;
  bool IsUsingPickUpDate = false;
  OptString Barcode;
  bool Active = false;
  bool UseScale = false;  // sold by weight from the scale
  OptString UnitType;     // weight unit shown after a line's weight
  std::vector<std::shared_ptr<MenuName>> NameList;
  std::vector<std::shared_ptr<MapperMenuItem_VariantGroup>> VariantGroups;
  bool IsFoodStampItem = false;
  bool IsSoldOut = false;
  bool IsFullScreenModifiers = false;
  std::vector<std::shared_ptr<ComboSection>> ComboSections;
  std::shared_ptr<velk::VariantGroup> VariantGroup;  // set by LoadVariantGroup
  std::vector<std::shared_ptr<MenuItemModifierGroupMap>> ModifierGroups;
  std::vector<std::shared_ptr<MenuItemPrice>> PriceList;

  bool IsCombo() const { return !ComboSections.empty(); }
  const OptString& GetDisplayImage() const { return DisplayImage; }

  OptString GetName(bool forceEnglish) const;
  // The label of a tile without picture: the initials of the English name, or the start of
  // the name in the other language; upper case, at most three characters.
  std::string GetFirstLetterName() const;
  // Sets VariantGroup from the entries of VariantGroups in order (the last entry decides; an
  // unknown group leaves none). Without entries VariantGroup is unchanged.
  void LoadVariantGroup(const IBranchLookup& lookup);
  void LoadVariantGroup();
  // Sets DisplayImage to the picture of ImageID (an item without ImageID asks for id 0, which
  // gives the placeholder).
  QCoro::Task<> LoadDisplayImageAsync(ImageLookup getImage, bool attemptFetchFromCloud);

  // Sorts ComboSections and ModifierGroups by their OrderIndex.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using T = MenuItem;
    m.Field("ID", &T::ID);
    m.Field("Description", &T::Description);
    m.Field("LocalVisible", &T::LocalVisible);
    m.Field("IsOpenItem", &T::IsOpenItem);
    m.Field("MenuCategoryID", &T::MenuCategoryID);
    m.Field("ImageID", &T::ImageID);
    m.Computed("DisplayImage", &T::GetDisplayImage);
    m.Field("ColorCode", &T::ColorCode);
    m.Field("DefaultPrice", &T::DefaultPrice);
    m.Field("IsUsingPickUpDate", &T::IsUsingPickUpDate);
    m.Field("Barcode", &T::Barcode);
    m.Field("Active", &T::Active);
    m.Field("UseScale", &T::UseScale);
    m.Field("UnitType", &T::UnitType);
    m.Field("NameList", &T::NameList);
    m.Field("VariantGroups", &T::VariantGroups);
    m.Field("IsFoodStampItem", &T::IsFoodStampItem);
    m.Field("IsSoldOut", &T::IsSoldOut);
    m.Field("IsFullScreenModifiers", &T::IsFullScreenModifiers);
    m.Field("ComboSections", &T::ComboSections);
    m.Computed("IsCombo", &T::IsCombo);
    m.Field("VariantGroup", &T::VariantGroup);
    m.Field("ModifierGroups", &T::ModifierGroups);
    m.Field("PriceList", &T::PriceList);
  }
};

using MenuCategoriesList = std::vector<std::shared_ptr<MenuCategories>>;

// A menu.
class Menu {
 public:
  int32_t Id = 0;
  int32_t OrderIndex = 0;
  OptString ColorCode = std::string();
  OptString ImageUrl = std::string();
  bool OnlineVisible = false;
  bool LocalVisible = false;
  bool IsUsingSchedule = false;  // offered only at the times of Schedules
  bool Is3LevelMenu = false;     // menu -> category -> item; otherwise menu -> item
  bool BarcodeEnabled = false;
  bool Active = false;
  OptString Icon;
  OptString Unicode;
  std::vector<std::shared_ptr<MenuName>> NameList;
  MenuCategoriesList MenuCategories;
  std::vector<std::shared_ptr<MenuSchedule>> Schedules;
  // The item tiles of a two-level menu, built by BuildItemTiles. Not part of the JSON form.
  std::vector<std::shared_ptr<MenuBookItemEntity>> MenuItemEntities;

  // What pages enumerate.
  const MenuCategoriesList& ReadOnlyMenuCategories() const { return MenuCategories; }

  OptString GetName(bool forceEnglish) const;
  // Whether the menu is offered now (the context's clock): always without a schedule in use,
  // otherwise when one of its schedules is in range.
  bool IsInTimeRange() const;
  bool IsInTimeRange(const DateTime& now) const;
  // Cleans every category, then drops the categories left without items.
  void CleanInactiveItems(const IBranchLookup& lookup);
  void CleanInactiveItems();
  // Rebuilds MenuItemEntities from the menu as it stands: for a two-level menu one tile per
  // book item, categories and items in their order, from the items `lookup` holds; a
  // three-level menu has none. The data load calls it once the reply's items are cached,
  // their pictures loaded and the menu cleaned.
  void BuildItemTiles(const IBranchLookup& lookup);

  // Sorts MenuCategories by OrderIndex.
  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using T = Menu;
    m.Field("Id", &T::Id);
    m.Field("OrderIndex", &T::OrderIndex);
    m.Field("ColorCode", &T::ColorCode);
    m.Field("ImageUrl", &T::ImageUrl);
    m.Field("OnlineVisible", &T::OnlineVisible);
    m.Field("LocalVisible", &T::LocalVisible);
    m.Field("IsUsingSchedule", &T::IsUsingSchedule);
    m.Field("Is3LevelMenu", &T::Is3LevelMenu);
    m.Field("BarcodeEnabled", &T::BarcodeEnabled);
    m.Field("Active", &T::Active);
    m.Field("Icon", &T::Icon);
    m.Field("Unicode", &T::Unicode);
    m.Field("NameList", &T::NameList);
    m.Field("MenuCategories", &T::MenuCategories);
    m.Field("Schedules", &T::Schedules);
    m.Computed("ReadOnlyMenuCategories", &T::ReadOnlyMenuCategories);
  }
};

}  // namespace velk

// The records of modifiers, variants and combos that menu items hold.
#include "model/Modifiers.h"
