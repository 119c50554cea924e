// Menus: names, read hooks, schedules, cleaning, variant groups, pictures and item tiles.
#include <gtest/gtest.h>

#include <map>

#include "model/Menu.h"
#include "model/OrderEntryEntities.h"
#include "model/RecordContext.h"

using namespace velk;
using json::Deserialize;

namespace {

// Reference data held in maps; everything not listed is unknown.
class FakeBranch : public IBranchLookup {
 public:
  // Keyed by the id the lookups are asked for; the shared pointers are handed out as they are, so
  // a test can change an entry after adding it.
  std::map<int, std::shared_ptr<MenuItem>> items;
  std::map<int, std::shared_ptr<VariantGroup>> variantGroups;

  std::shared_ptr<Branch> BranchDetails() const override { return nullptr; }
  std::shared_ptr<Company> CompanyDetails() const override { return nullptr; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }
  // An unknown id gives a new empty item, not null, so a caller can read through the result
  // without a check. GetVariantGroup differs and gives null for an id it does not hold.
  std::shared_ptr<MenuItem> GetMenuItem(int id) const override {
    auto it = items.find(id);
    return it != items.end() ? it->second : std::make_shared<MenuItem>();
  }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int id) const override {
    auto it = variantGroups.find(id);
    return it != variantGroups.end() ? it->second : nullptr;
  }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  std::optional<std::string> GetVariantName(std::optional<int>, bool) const override { return std::nullopt; }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override { return nullptr; }

  // Stores the item under its id, replacing an earlier one, and returns the same object the lookup
  // will hand out. Tests use that to set further fields, such as DisplayImage. Without an English
  // name the item's NameList stays empty.
  std::shared_ptr<MenuItem> AddItem(int id, bool active, const char* englishName = nullptr) {
    auto item = std::make_shared<MenuItem>();
    item->ID = id;
    item->Active = active;
    if (englishName) item->NameList.push_back(Name(1, englishName));
    items[id] = item;
    return item;
  }

  // The text may be absent, which stands for an entry that has a language but no LocalName. That
  // case is distinct from an empty text and from having no entry at all.
  static std::shared_ptr<MenuName> Name(int language, OptString text) {
    auto n = std::make_shared<MenuName>();
    n->LanguageID = language;
    n->LocalName = std::move(text);
    return n;
  }
};

// Pins the display language, the clock and the reference data.
struct Pinned {
  // Starts from the live context and replaces only the language, the clock and, if given, the
  // reference data. The branch is held by pointer, so it must outlive this object. The default
  // time is noon on a Monday.
  explicit Pinned(int language, const IBranchLookup* branch = nullptr, DateTime now = DateTime(2024, 5, 6, 12, 0, 0))
      : scope([&] {
          auto ctx = RecordContext::Live();
          ctx.CurrentLanguage = [language] { return language; };
          ctx.Now = [now] { return now; };
          // The return type is spelled out because a deduced one would drop the reference and try
          // to return the lookup by value.
          if (branch) ctx.Branch = [branch]() -> const IBranchLookup& { return *branch; };
          return ctx;
        }()) {}
  ScopedRecordContext scope;
};

// Keeps the list order, so one comparison checks both which items are left and how they are
// sorted.
std::vector<int> ItemIds(const MenuCategories& c) {
  std::vector<int> ids;
  for (const auto& b : c.Items) ids.push_back(b->MenuItemID);
  return ids;
}

// GetName(false) looks for the context's language and GetName(true) for language 1. "Unknown Item"
// appears only when no entry has the wanted language; an entry that is there is used as it stands,
// even if its text is empty or absent.
TEST(MenuNames, LanguageForcedEnglishAndFallback) {
  auto item = Deserialize<std::shared_ptr<MenuItem>>(
      R"({"NameList":[{"LanguageID":2,"LocalName":"炒飯"},{"LanguageID":1,"LocalName":"Fried Rice"},
                      {"LanguageID":1,"LocalName":"Second"}]})");
  {
    Pinned other(2);
    EXPECT_EQ(item->GetName(false), "炒飯");
    EXPECT_EQ(item->GetName(true), "Fried Rice");  // the first entry of the language
  }
  {
    Pinned english(1);
    EXPECT_EQ(item->GetName(false), "Fried Rice");
  }
  auto englishOnly = Deserialize<std::shared_ptr<MenuCategory>>(R"({"NameList":[{"LanguageID":1,"LocalName":" Soup "}]})");
  Pinned other(2);
  EXPECT_EQ(englishOnly->GetName(false), "Unknown Item");
  EXPECT_EQ(englishOnly->GetName(true), " Soup ");  // as stored
  // Both entries have language 2, and the first one wins although its text is empty. Asking for
  // English finds no entry and so falls back to "Unknown Item".
  auto menu = Deserialize<std::shared_ptr<Menu>>(R"({"NameList":[{"LanguageID":2,"LocalName":""},{"LanguageID":2}]})");
  EXPECT_EQ(menu->GetName(false), "");  // an empty name is a name
  EXPECT_EQ(menu->GetName(true), "Unknown Item");
  auto nameless = Deserialize<std::shared_ptr<Menu>>(R"({"NameList":[{"LanguageID":2}]})");
  // The entry exists but has no text, so the result is no value rather than the fallback name.
  EXPECT_EQ(nameless->GetName(false), std::nullopt);
}

// In language 1 the result is the upper-cased first letter of up to three words: "Spicy Beef
// Noodle Soup" gives S, B, N and the fourth word is left out. In language 2 it is the first three
// characters, upper-cased, with spaces counted: "a b" gives "A B". Letters are whole characters,
// not bytes, as "égg tart" shows.
TEST(MenuNames, FirstLetterName) {
  struct Case {
    // Used both for the name entry and for the pinned display language, so the entry is always the
    // one looked up.
    int language;
    OptString name;
    const char* expected;
  };
  const Case cases[] = {
      {1, "Fried Rice", "FR"},
      {1, "Spicy Beef Noodle Soup", "SBN"},
      {1, "fried rice", "FR"},
      {1, "  fried \t\n rice  ", "FR"},  // empty pieces give nothing
      {1, "égg tart", "ÉT"},
      {1, "", ""},
      {1, std::nullopt, ""},  // an entry without a name text
      {2, "牛肉麵湯", "牛肉麵"},
      {2, "abcd", "ABC"},
      {2, "a b", "A B"},
  };
  for (const auto& c : cases) {
    MenuItem item;
    item.NameList.push_back(FakeBranch::Name(c.language, c.name));
    Pinned language(c.language);
    EXPECT_EQ(item.GetFirstLetterName(), c.expected) << c.name.value_or("(none)");
  }
  // With no entry at all the fallback name is abbreviated like any other, whereas an entry without
  // text gives an empty result.
  MenuItem unnamed;
  Pinned english(1);
  EXPECT_EQ(unnamed.GetFirstLetterName(), "UI");  // "Unknown Item"
}

// The reply's keys are Multiprice and Prices, while the fields are IsMultiPrice and Variants.
// Variant 2 is the cheapest at 3.00 but is not activated, so it is dropped; the rest sort to 4.00,
// 4.0, 5.00, which puts ids 3, 4, 1 in that order.
TEST(MenuRead, BookItemKeepsOfferedPricesCheapestFirst) {
  auto book = Deserialize<std::shared_ptr<MenuBookItem>>(
      R"({"MenuItemID":4,"Multiprice":true,"Prices":[
          {"VariantID":1,"Price":5.00,"IsActived":true},{"VariantID":2,"Price":3.00,"IsActived":false},
          {"VariantID":3,"Price":4.00,"IsActived":true},{"VariantID":4,"Price":4.0,"IsActived":true}]})");
  EXPECT_TRUE(book->IsMultiPrice);
  ASSERT_EQ(book->Variants.size(), 3u);
  EXPECT_EQ(book->Variants[0]->VariantID, 3);  // equal prices keep their order
  EXPECT_EQ(book->Variants[1]->VariantID, 4);
  EXPECT_EQ(book->Variants[2]->VariantID, 1);
  // The price keeps the two decimals it had in the reply.
  EXPECT_EQ(book->Variants[2]->Price.ToString(), "5.00");

  // Keys spelled like the fields are not read, so both stay at their defaults.
  auto ignored = Deserialize<std::shared_ptr<MenuBookItem>>(
      R"({"IsMultiPrice":true,"Variants":[{"VariantID":1,"Price":1,"IsActived":true}]})");
  EXPECT_FALSE(ignored->IsMultiPrice);
  EXPECT_TRUE(ignored->Variants.empty());
}

// Sorting happens while reading, for categories and for the items inside each. Categories 10 and
// 12 tie at 2 and keep the order of the reply, as do items 2 and 3, which tie at 1.
TEST(MenuRead, ListsAreSortedByOrderIndexStably) {
  auto menu = Deserialize<std::shared_ptr<Menu>>(R"({"Id":1,"MenuCategories":[
      {"MenuCategoryID":10,"OrderIndex":2,"Items":[{"MenuItemID":1,"OrderIndex":3},{"MenuItemID":2,"OrderIndex":1},
                                                    {"MenuItemID":3,"OrderIndex":1}]},
      {"MenuCategoryID":11,"OrderIndex":1},
      {"MenuCategoryID":12,"OrderIndex":2}]})");
  ASSERT_EQ(menu->MenuCategories.size(), 3u);
  EXPECT_EQ(menu->MenuCategories[0]->MenuCategoryID, 11);
  EXPECT_EQ(menu->MenuCategories[1]->MenuCategoryID, 10);
  EXPECT_EQ(menu->MenuCategories[2]->MenuCategoryID, 12);
  EXPECT_EQ(ItemIds(*menu->MenuCategories[1]), (std::vector<int>{2, 3, 1}));
  // Compares addresses: the read-only view is the list itself, not a copy.
  EXPECT_EQ(&menu->ReadOnlyMenuCategories(), &menu->MenuCategories);
  EXPECT_EQ(menu->ColorCode, "");  // constructor defaults
  EXPECT_EQ(menu->ImageUrl, "");
  EXPECT_TRUE(menu->MenuItemEntities.empty());  // tiles come later, from the cache

  auto item = Deserialize<std::shared_ptr<MenuItem>>(R"({"ID":5,
      "ComboSections":[{"ID":"b","OrderIndex":2},{"ID":"a","OrderIndex":1},{"ID":"c","OrderIndex":2}],
      "ModifierGroups":[{"ModifierGroupID":7,"OrderIndex":1},{"ModifierGroupID":8},{"ModifierGroupID":9,"OrderIndex":1}]})");
  ASSERT_EQ(item->ComboSections.size(), 3u);
  EXPECT_EQ(item->ComboSections[0]->ID, "a");
  EXPECT_EQ(item->ComboSections[1]->ID, "b");
  EXPECT_EQ(item->ComboSections[2]->ID, "c");
  // The sections alone make the item a combo, as the reply says nothing else about it.
  EXPECT_TRUE(item->IsCombo());
  ASSERT_EQ(item->ModifierGroups.size(), 3u);
  EXPECT_EQ(item->ModifierGroups[0]->ModifierGroupID, 8);  // no OrderIndex: 0
  EXPECT_EQ(item->ModifierGroups[1]->ModifierGroupID, 7);
  EXPECT_EQ(item->ModifierGroups[2]->ModifierGroupID, 9);
}

TEST(MenuRead, ItemDefaultsAndPrices) {
  // VariantIds arrives as text and VariantID() turns it into a number: "12" becomes 12, and null
  // becomes 0.
  auto item = Deserialize<std::shared_ptr<MenuItem>>(
      R"({"ID":5,"DisplayImage":"from-reply","PriceList":[{"VariantIds":"12","Price":3.50},{"VariantIds":null}]})");
  EXPECT_EQ(item->ImageID, 0);
  EXPECT_FALSE(item->DisplayImage);  // never taken from a reply
  EXPECT_FALSE(item->Active);
  EXPECT_FALSE(item->IsCombo());
  ASSERT_EQ(item->PriceList.size(), 2u);
  EXPECT_EQ(item->PriceList[0]->VariantID(), 12);
  EXPECT_EQ(item->PriceList[1]->VariantID(), 0);
  EXPECT_EQ(Deserialize<std::shared_ptr<MenuItem>>(R"({"ImageID":null})")->ImageID, 0);  // null is skipped
}

// ---------------------------------------------------------------------------
// Schedules

struct ScheduleCase {
  const char* name;
  // Counts from 0 for Sunday to 6 for Saturday and names the day on which the period starts.
  int dayOfWeek;
  const char* start;
  // An end earlier than the start means that the period runs past midnight into the next day.
  const char* end;
  DateTime now;
  bool expected;
};

// 2024-05-06 is a Monday.
const ScheduleCase kScheduleCases[] = {
    {"MondayNoon", 1, "11:00:00", "14:00:00", DateTime(2024, 5, 6, 12, 0, 0), true},
    {"MondayAtStart", 1, "11:00:00", "14:00:00", DateTime(2024, 5, 6, 11, 0, 0), false},
    {"MondayAtEnd", 1, "11:00:00", "14:00:00", DateTime(2024, 5, 6, 14, 0, 0), false},
    {"MondayJustAfterStart", 1, "11:00:00", "14:00:00", DateTime(2024, 5, 6, 11, 0, 1), true},
    {"TuesdayNoon", 1, "11:00:00", "14:00:00", DateTime(2024, 5, 7, 12, 0, 0), false},
    {"FridayLate", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 10, 23, 0, 0), true},
    {"FridayBeforeStart", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 10, 21, 0, 0), false},
    {"FridayEarlyMorning", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 10, 1, 0, 0), false},
    {"SaturdayAfterMidnight", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 11, 1, 0, 0), true},
    {"SaturdayAtEnd", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 11, 2, 0, 0), false},
    {"SaturdayLater", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 11, 3, 0, 0), false},
    {"SaturdayLateEvening", 5, "22:00:00", "02:00:00", DateTime(2024, 5, 11, 23, 0, 0), false},
    {"SundayAfterSaturdayNight", 6, "20:00:00", "03:00:00", DateTime(2024, 5, 12, 2, 59, 59), true},
    {"MondayAfterSundayNight", 0, "20:00:00", "03:00:00", DateTime(2024, 5, 6, 0, 0, 0), true},
    {"SameStartAndEnd", 1, "11:00:00", "11:00:00", DateTime(2024, 5, 6, 11, 0, 0), false},
};

class MenuScheduleTable : public ::testing::TestWithParam<ScheduleCase> {};

// Both ends of a period are excluded: 11:00:00 is out, 11:00:01 is in. A period over midnight
// belongs to its starting day, so Friday 22:00 to 02:00 covers Saturday 01:00 but not Friday
// 01:00. The day before Sunday is Saturday, so the step back has to wrap from 0 to 6.
TEST_P(MenuScheduleTable, OfferedByTheContextClock) {
  const auto& c = GetParam();
  auto menu = Deserialize<std::shared_ptr<Menu>>(
      std::string(R"({"IsUsingSchedule":true,"Schedules":[{"DayOfWeek":)") + std::to_string(c.dayOfWeek) +
      R"(,"TimePeriods":[{"StartTime":")" + c.start + R"(","EndTime":")" + c.end + R"("}]}]})");
  Pinned at(1, nullptr, c.now);
  // Without an argument the time comes from the context, hence the pin; the tests below pass a
  // time instead.
  EXPECT_EQ(menu->IsInTimeRange(), c.expected);
}

// The row's name becomes part of the test's name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Menu, MenuScheduleTable, ::testing::ValuesIn(kScheduleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MenuSchedules, AnyPeriodOfAnyScheduleWillDo) {
  auto menu = Deserialize<std::shared_ptr<Menu>>(R"({"IsUsingSchedule":true,"Schedules":[
      {"DayOfWeek":2,"TimePeriods":[{"StartTime":"00:00:00","EndTime":"23:59:59"}]},
      {"DayOfWeek":1,"TimePeriods":[{"StartTime":"07:00:00","EndTime":"10:00:00"},
                                    {"StartTime":"17:00:00","EndTime":"21:30:00"}]}]})");
  // Monday 18:00 lies in the second period of the second schedule, so the search must go past the
  // first of each. Monday noon falls between the two Monday periods, and the all-day Tuesday
  // schedule does not help it.
  EXPECT_TRUE(menu->IsInTimeRange(DateTime(2024, 5, 6, 18, 0, 0)));
  EXPECT_TRUE(menu->IsInTimeRange(DateTime(2024, 5, 7, 12, 0, 0)));
  EXPECT_FALSE(menu->IsInTimeRange(DateTime(2024, 5, 6, 12, 0, 0)));

  Menu unscheduled;
  EXPECT_TRUE(unscheduled.IsInTimeRange(DateTime(2024, 5, 6, 12, 0, 0)));
  // Once schedules are switched on, an empty list has no period that could match, so the menu is
  // not offered.
  Menu noSchedules;
  noSchedules.IsUsingSchedule = true;
  EXPECT_FALSE(noSchedules.IsInTimeRange(DateTime(2024, 5, 6, 12, 0, 0)));
}

// ---------------------------------------------------------------------------
// Load steps

std::shared_ptr<Menu> TwoCategoryMenu(bool threeLevel) {
  // Item 1 is in categories 10 and 12, and item 2 in 10 and 11. Category 11 holds only items 2 and
  // 3, so it empties when both are dropped. Category 12 lists item 4 first, but OrderIndex puts
  // item 1 ahead of it on reading.
  return Deserialize<std::shared_ptr<Menu>>(std::string(R"({"Id":1,"Is3LevelMenu":)") +
                                            (threeLevel ? "true" : "false") + R"(,"MenuCategories":[
      {"MenuCategoryID":10,"OrderIndex":1,"Items":[{"MenuItemID":1,"OrderIndex":1,"DefaultPrice":2.5},
                                                    {"MenuItemID":2,"OrderIndex":2}]},
      {"MenuCategoryID":11,"OrderIndex":2,"Items":[{"MenuItemID":2},{"MenuItemID":3}]},
      {"MenuCategoryID":12,"OrderIndex":3,"Items":[{"MenuItemID":4,"OrderIndex":2},{"MenuItemID":1,"OrderIndex":1}]}]})");
}

TEST(MenuLoad, CleaningDropsUnknownAndInactiveItemsAndEmptyCategories) {
  FakeBranch branch;
  branch.AddItem(1, true);
  branch.AddItem(2, false);
  branch.AddItem(4, true);  // 3 is not cached
  auto menu = TwoCategoryMenu(false);
  // Item 3 comes back from the lookup as an empty, inactive item, item 2 as a known but inactive
  // one; both go.
  menu->CleanInactiveItems(branch);
  ASSERT_EQ(menu->MenuCategories.size(), 2u);
  EXPECT_EQ(menu->MenuCategories[0]->MenuCategoryID, 10);
  EXPECT_EQ(ItemIds(*menu->MenuCategories[0]), (std::vector<int>{1}));
  EXPECT_EQ(menu->MenuCategories[1]->MenuCategoryID, 12);
  EXPECT_EQ(ItemIds(*menu->MenuCategories[1]), (std::vector<int>{1, 4}));

  // Without a lookup the context's reference data decides.
  auto again = TwoCategoryMenu(false);
  // The overload without arguments reads the context, so the pin must be in place before the call.
  Pinned pin(1, &branch);
  again->CleanInactiveItems();
  EXPECT_EQ(again->MenuCategories.size(), 2u);
}

TEST(MenuLoad, TilesOfTwoLevelMenusComeFromTheCachedItems) {
  FakeBranch branch;
  branch.AddItem(1, true, "Fried Rice")->DisplayImage = "rice.png";
  branch.AddItem(2, false, "Old Dish");
  branch.AddItem(4, true, "Tea")->IsSoldOut = true;
  auto menu = TwoCategoryMenu(false);
  // Cleaning comes first, because the tiles are built from the items still in the categories.
  menu->CleanInactiveItems(branch);
  // Names depend on the display language, so the pin covers both the build and the reads below.
  Pinned english(1, &branch);
  menu->BuildItemTiles(branch);
  std::vector<int> ids;
  for (const auto& t : menu->MenuItemEntities) ids.push_back(t->ItemID);
  EXPECT_EQ(ids, (std::vector<int>{1, 1, 4}));  // categories, then items, in order; cleaned ones gone
  EXPECT_EQ(menu->MenuItemEntities[0]->GetName(), "Fried Rice");
  EXPECT_EQ(menu->MenuItemEntities[0]->Image, "rice.png");
  // The price comes from the menu's own entry, whose DefaultPrice is 2.5; the cached item has none
  // set. Name, picture and sold-out flag come from the cached item.
  EXPECT_EQ(menu->MenuItemEntities[0]->PriceString, "$2.50");
  EXPECT_TRUE(menu->MenuItemEntities[2]->IsSoldOut);

  menu->BuildItemTiles(branch);  // rebuilding replaces
  EXPECT_EQ(menu->MenuItemEntities.size(), 3u);

  // This menu is not cleaned and its items are known, so the empty list is due to the three-level
  // flag alone.
  auto threeLevel = TwoCategoryMenu(true);
  threeLevel->BuildItemTiles(branch);
  EXPECT_TRUE(threeLevel->MenuItemEntities.empty());
}

TEST(MenuLoad, VariantGroupOfTheLastAssignment) {
  FakeBranch branch;
  auto small = std::make_shared<VariantGroup>();
  auto large = std::make_shared<VariantGroup>();
  branch.variantGroups = {{1, small}, {2, large}};
  auto item = Deserialize<std::shared_ptr<MenuItem>>(R"({"VariantGroups":[{"VariantGroupID":1},{"VariantGroupID":2}]})");
  item->LoadVariantGroup(branch);
  EXPECT_EQ(item->VariantGroup, large);

  auto unknownLast = Deserialize<std::shared_ptr<MenuItem>>(R"({"VariantGroups":[{"VariantGroupID":1},{"VariantGroupID":9}]})");
  unknownLast->LoadVariantGroup(branch);
  // Group 1 is known, but the last entry decides even when its group is not found; there is no
  // step back to an earlier one.
  EXPECT_FALSE(unknownLast->VariantGroup);

  MenuItem none;
  none.VariantGroup = small;
  none.LoadVariantGroup(branch);
  EXPECT_EQ(none.VariantGroup, small);  // no entries: unchanged
}

TEST(MenuLoad, DisplayImageFromTheImageLookup) {
  std::vector<std::pair<int, bool>> asked;
  // Records each request and finishes without suspending, so the tasks below are ready as soon as
  // they are returned and no event loop is needed.
  ImageLookup images = [&asked](int32_t id, bool fetch) -> QCoro::Task<std::string> {
    asked.emplace_back(id, fetch);
    co_return id == 7 ? "pic7.jpg" : "placeholder";
  };
  MenuItem item;
  item.ImageID = 7;
  auto task = item.LoadDisplayImageAsync(images, true);
  ASSERT_TRUE(task.isReady());
  EXPECT_EQ(item.DisplayImage, "pic7.jpg");
  item.ImageID = std::nullopt;
  auto again = item.LoadDisplayImageAsync(images, false);
  ASSERT_TRUE(again.isReady());
  EXPECT_EQ(item.DisplayImage, "placeholder");
  // A missing ImageID is asked for as 0, so the lookup still supplies a picture. The fetch flag is
  // passed on unchanged.
  EXPECT_EQ(asked, (std::vector<std::pair<int, bool>>{{7, true}, {0, false}}));
}

TEST(MenuLoad, BookItemsFindTheirMenuItemInTheContext) {
  FakeBranch branch;
  auto rice = branch.AddItem(1, true, "Fried Rice");
  MenuBookItem book;
  book.MenuItemID = 1;
  {
    Pinned pin(1, &branch);
    EXPECT_EQ(book.MenuItem(), rice);
  }
  // The address is kept by the pin, which works because EmptyBranchLookup returns a reference to a
  // lasting object.
  Pinned nothing(1, &EmptyBranchLookup());
  const auto empty = book.MenuItem();
  ASSERT_TRUE(empty);
  EXPECT_NE(empty, book.MenuItem());  // a new empty item each time
  EXPECT_EQ(empty->GetName(false), "Unknown Item");
}

TEST(EmptyLookup, KnowsNothing) {
  const auto& empty = EmptyBranchLookup();
  // Menu items are the exception here: the result is an empty item, never null, while the other
  // lookups below give null.
  EXPECT_TRUE(empty.GetMenuItem(1));
  EXPECT_FALSE(empty.GetModifierGroup(1));
  EXPECT_FALSE(empty.GetVariant(1));
  EXPECT_FALSE(empty.GetSpecialRequestPrefix("no"));
  EXPECT_FALSE(empty.CompanyDetails());
  // No id gives no name, but an id that is not known gives a fixed text.
  EXPECT_EQ(empty.GetVariantName(std::nullopt, false), std::nullopt);
  EXPECT_EQ(empty.GetVariantName(3, true), "[Variant, Variant]");
}

}  // namespace
