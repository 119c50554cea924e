// Modifier groups, special requests, variants and combos: limits text, names, colours, read
// hooks, and the order page's prepared view of a modifier group.
#include <gtest/gtest.h>

#include "model/ModifierVariantViewGroup.h"
#include "model/Modifiers.h"
#include "model/RecordContext.h"

using namespace velk;
using json::Deserialize;

namespace {

// Pins the current language for as long as the object lives: scope holds a copy of the live
// context in which CurrentLanguage alone is replaced. Keep it as a named local, since an unnamed
// temporary would be gone before the first name is read.
struct PinnedLanguage {
  explicit PinnedLanguage(int language)
      : scope([&] {
          auto ctx = RecordContext::Live();
          // The number is captured by value because this lambda is called long after the
          // constructor's parameter is gone. The outer lambda may capture by reference, as it runs
          // at once.
          ctx.CurrentLanguage = [language] { return language; };
          return ctx;
        }()) {}
  ScopedRecordContext scope;
};

// The primary brush is static state that outlives a test, so it is reset on both sides: a test
// neither sees an earlier colour nor leaves its own behind.
class ThemeReset : public ::testing::Test {
 protected:
  void SetUp() override { ThemeColors::ResetForTests(); }
  void TearDown() override { ThemeColors::ResetForTests(); }
};

TEST(ModifierLimits, ReadableRequirements) {
  struct Case {
    int min, max;
    const char* expected;
  };
  // Zero and negative limits count as not set, so {-2, 4} reads like {0, 4} and {-1, -1} gives no
  // text. Equal limits collapse into one number, and a minimum above the maximum is printed as it
  // stands, as in "(Choose 3 - 1)".
  const Case cases[] = {
      {1, 1, "(Choose 1)"},           {1, 3, "(Choose 1 - 3)"},    {2, 2, "(Choose 2)"},
      {2, 5, "(Choose 2 - 5)"},       {0, 3, "(Choose Up To 3)"},  {2, 0, "(Choose At Least 2)"},
      {0, 0, ""},                     {0, 99, "(Choose Up To 99)"}, {-1, -1, ""},
      {-2, 4, "(Choose Up To 4)"},    {3, 1, "(Choose 3 - 1)"},    {12, -5, "(Choose At Least 12)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GenerateReadableRequirements(c.min, c.max), c.expected) << c.min << "/" << c.max;
    // Built by hand, so AfterRead has to be called here to produce the text. Groups and combo
    // sections must word the same limits alike.
    ModifierGroup group;
    group.MinSelections = c.min;
    group.MaxSelections = c.max;
    group.AfterRead();
    EXPECT_EQ(group.ReadableRequirements, c.expected);
    ComboSection section;
    section.MinSelections = c.min;
    section.MaxSelections = c.max;
    section.AfterRead();
    EXPECT_EQ(section.RequirementsString, c.expected);
  }
}

TEST(ModifierLimits, GroupReadWithoutLimitsTakesUpTo99) {
  auto group = Deserialize<std::shared_ptr<ModifierGroup>>(R"({"ID":3})");
  EXPECT_EQ(group->MinSelections, 0);
  EXPECT_EQ(group->MaxSelections, 99);
  EXPECT_TRUE(group->Active);
  EXPECT_EQ(group->ReadableRequirements, "(Choose Up To 99)");
  // A text written in the reply is replaced by the hook's own.
  auto stated = Deserialize<std::shared_ptr<ModifierGroup>>(
      R"({"MinSelections":1,"MaxSelections":1,"ReadableRequirements":"anything"})");
  EXPECT_EQ(stated->ReadableRequirements, "(Choose 1)");
}

TEST(ModifierNames, FallbacksAndTrimming) {
  // With language 2 pinned, GetName(false) looks for the entry with LanguageID 2 while
  // GetName(true) takes LanguageID 1, so the two lookups can be told apart.
  PinnedLanguage other(2);
  auto group = Deserialize<std::shared_ptr<ModifierGroup>>(
      R"({"NameList":[{"LanguageID":1,"LocalName":" Sides "}],
          "ModifierItems":[{"ID":1,"NameList":[{"LanguageID":2,"LocalName":"  加蛋 \t"},{"LanguageID":1,"LocalName":" Egg "}]},
                           {"ID":2,"NameList":[{"LanguageID":1,"LocalName":"Ham"}]},
                           {"ID":3,"NameList":[{"LanguageID":2}]}]})");
  // The group has an entry for language 1 alone. The lookup shows three block characters and does
  // not fall back to the English name.
  EXPECT_EQ(group->GetName(false), "\u2588\u2588\u2588");
  EXPECT_EQ(group->Name(), "\u2588\u2588\u2588");
  EXPECT_EQ(group->GetName(true), " Sides ");  // groups keep their blanks
  // Items, unlike groups, are trimmed at both ends, and the trailing tab goes too.
  EXPECT_EQ(group->ModifierItems[0]->GetName(false), "加蛋");
  EXPECT_EQ(group->ModifierItems[0]->GetName(true), "Egg");
  EXPECT_EQ(group->ModifierItems[0]->CurrentLanguageName(), "加蛋");
  // Item 2 has no entry for language 2, which gives the placeholder. Item 3 has such an entry
  // without a text, which gives an empty name instead.
  EXPECT_EQ(group->ModifierItems[1]->GetName(false), "No Name");
  EXPECT_EQ(group->ModifierItems[2]->GetName(false), "");  // an entry without a name text

  auto request = Deserialize<std::shared_ptr<SpecialRequest>>(
      R"({"ID":4,"Price":1.25,"Price2":2.50,"NameList":[{"LanguageID":2,"LocalName":" 少鹽 "}]})");
  EXPECT_EQ(request->GetName(false), "少鹽");
  EXPECT_EQ(request->Price2.ToString(), "2.50");

  // A prefix has its own placeholder and, like a group, keeps the blanks around its name.
  auto prefix = Deserialize<std::shared_ptr<SpecialRequestPrefix>>(
      R"({"Type":"no","NameList":[{"LanguageID":1,"LocalName":" No "}]})");
  EXPECT_EQ(prefix->GetName(false), "Unknown Prefix");
  EXPECT_EQ(prefix->GetName(true), " No ");

  // Variant groups and variants take their names from FullName, not LocalName, and each has a
  // placeholder of its own. Here even the English lookup can miss, as the group has a name in
  // language 2 alone.
  auto variantGroup = Deserialize<std::shared_ptr<VariantGroup>>(
      R"({"NameList":[{"LanguageID":2,"FullName":"尺寸"}],"VariantList":[{"ID":5,"NameList":[{"LanguageID":1,"FullName":"Large"}]}]})");
  EXPECT_EQ(variantGroup->GetName(false), "尺寸");
  EXPECT_EQ(variantGroup->GetName(true), "Unknown Group");
  EXPECT_EQ(variantGroup->VariantList[0]->GetName(false), "Unknown Variant");
  EXPECT_EQ(variantGroup->VariantList[0]->GetName(true), "Large");
}

TEST_F(ThemeReset, GroupHandsItsColourToEveryItem) {
  ThemeColors::SetPrimaryBrush(Color{255, 1, 2, 3});
  // The six digits are red, green and blue, with alpha filled in as 255: FF, 57 and 33 become 255,
  // 87 and 51. The read copies the result to both items.
  auto group = Deserialize<std::shared_ptr<ModifierGroup>>(
      R"({"Color":"#FF5733","ModifierItems":[{"ID":1},{"ID":2}]})");
  const Color orange{255, 0xFF, 0x57, 0x33};
  EXPECT_EQ(group->GroupColor, orange);
  for (const auto& item : group->ModifierItems) EXPECT_EQ(item->GroupColor(), orange);

  auto plain = Deserialize<std::shared_ptr<ModifierGroup>>(R"({"ModifierItems":[{"ID":1}]})");
  EXPECT_EQ(plain->GroupColor, (Color{255, 1, 2, 3}));  // the theme's primary colour
  EXPECT_EQ(plain->ModifierItems[0]->GroupColor(), (Color{255, 1, 2, 3}));

  // An item no group reached follows the theme.
  ModifierItem loose;
  EXPECT_EQ(loose.GroupColor(), (Color{255, 1, 2, 3}));
  // The brush changes after the reads to show the difference: the loose item looks the theme up at
  // each call, while an item coloured by its group keeps what it was given.
  ThemeColors::SetPrimaryBrush(Color{255, 9, 9, 9});
  EXPECT_EQ(loose.GroupColor(), (Color{255, 9, 9, 9}));
  EXPECT_EQ(group->ModifierItems[0]->GroupColor(), orange);
  // The colour is a display value, not part of the item's JSON.
  EXPECT_EQ(json::Serialize(*group->ModifierItems[0], json::Style::Shared).find("GroupColor"), std::string::npos);
}

TEST(ComboRead, SectionsSortItemsAndItemsKeepEnabledPrices) {
  // The items arrive out of order, and 10 and 11 share OrderIndex 1. The sort must be stable, so
  // 10 stays ahead of 11 as in the reply.
  auto section = Deserialize<std::shared_ptr<ComboSection>>(R"({"ID":"s1","MinSelections":1,"MaxSelections":2,
      "Items":[{"MenuItemID":30,"OrderIndex":3},{"MenuItemID":10,"OrderIndex":1},{"MenuItemID":20,"OrderIndex":2},
               {"MenuItemID":11,"OrderIndex":1,"Price":1.5,
                "Prices":[{"VariantID":1,"Enabled":false,"Price":9},{"VariantID":2,"Enabled":true,"Price":2},
                          {"VariantID":3,"Enabled":true,"Price":1}]}]})");
  EXPECT_EQ(section->RequirementsString, "(Choose 1 - 2)");
  std::vector<int> ids;
  for (const auto& i : section->Items) ids.push_back(i->MenuItemID);
  EXPECT_EQ(ids, (std::vector<int>{10, 11, 20, 30}));
  const auto& withPrices = section->Items[1];
  // This stops the test on a wrong size, because the next lines index both entries.
  ASSERT_EQ(withPrices->Prices.size(), 2u);
  EXPECT_EQ(withPrices->Prices[0]->VariantID, 2);  // enabled ones, in their order
  EXPECT_EQ(withPrices->Prices[1]->VariantID, 3);
  // The text comes from the item's own Price of 1.5, not from its variant prices. An item without
  // a price shows zero.
  EXPECT_EQ(withPrices->PriceString, "$1.50");
  EXPECT_EQ(section->Items[0]->PriceString, "$0.00");
}

TEST_F(ThemeReset, ViewGroupTakesTheGroupAndOrdersItsItems) {
  PinnedLanguage english(1);
  // Item 3 comes first with OrderIndex 2, and items 1 and 2 tie on 1. The view must therefore list
  // 1, 2, 3, with the tie left in reply order.
  auto group = Deserialize<std::shared_ptr<ModifierGroup>>(R"({"ID":8,"Type":"1","Color":"#00FF00",
      "MinSelections":1,"MaxSelections":1,"NameList":[{"LanguageID":1,"LocalName":"Sides"}],
      "ModifierItems":[{"ID":3,"ModifierGroupID":8,"OrderIndex":2,"NameList":[{"LanguageID":1,"LocalName":"Fries"}]},
                       {"ID":1,"ModifierGroupID":8,"OrderIndex":1},
                       {"ID":2,"ModifierGroupID":8,"OrderIndex":1}]})");
  ModifierVariantViewGroup view(*group);
  EXPECT_EQ(view.ID, 8);
  EXPECT_EQ(view.Name, "Sides");
  EXPECT_EQ(view.Requirements, "(Choose 1)");
  EXPECT_EQ(view.Type, "1");
  const Color green{255, 0, 255, 0};
  EXPECT_EQ(view.ColorBrush, green);
  std::vector<int> ids;
  // Every view item carries the group's ID, colour and type itself, so it can be drawn without
  // going back to the group.
  for (const auto& item : view.Items) {
    ids.push_back(item->ID);
    EXPECT_EQ(item->GroupID, 8);
    EXPECT_EQ(item->MainColor, green);
    EXPECT_EQ(item->ModifierType, "1");
    EXPECT_FALSE(item->IsVariant);
    EXPECT_FALSE(item->IsSelected);
  }
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view.Items[2]->Name(), "Fries");
  EXPECT_EQ(group->ModifierItems[0]->ID, 3);  // the group's own list is left as it came

  int notified = 0;
  view.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view name) {
    EXPECT_EQ(name, "RequirementsWarning");
    ++notified;
  });
  // The count at the end covers all three calls together: they raise one notification between
  // them, and the repeated false changes nothing.
  view.ShowWarning(true);
  EXPECT_TRUE(view.RequirementsWarning());
  view.SetRequirementsWarning(false);
  view.SetRequirementsWarning(false);
  EXPECT_EQ(notified, 1);
}

}  // namespace
