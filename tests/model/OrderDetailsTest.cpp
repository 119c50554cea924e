// Order lines: names from the cached menu, the modifier and combo limits, deletability, line
// discounts (a reward's amount) and the identifiers the terminal makes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/Menu.h"
#include "model/Modifiers.h"
#include "model/Order.h"
#include "model/OrderDetails.h"
#include "model/RecordContext.h"
#include "support/Fixtures.h"

using namespace velk;
using velk::json::Deserialize;

namespace {

// T has to be named by the caller, since it cannot be deduced from the text. Reading through a
// shared pointer gives the records the same form in which the lookups below hand them out.
template <class T>
std::shared_ptr<T> From(const std::string& json) {
  return Deserialize<std::shared_ptr<T>>(json);
}

// The branch's reference data, read as the order server sends it.
class MenuBranch : public IBranchLookup {
 public:
  MenuBranch() {
    // Links the item to three groups. No group 99 is added below, so its lookup returns null, and
    // the limit checks have to pass over such a link instead of failing on it.
    Add(items, From<MenuItem>(R"({"ID":101,"NameList":[{"LanguageID":1,"LocalName":"Fried Rice"},{"LanguageID":2,"LocalName":"炒飯"}],
        "ModifierGroups":[{"MenuItemID":101,"ModifierGroupID":11,"OrderIndex":1},{"MenuItemID":101,"ModifierGroupID":99,"OrderIndex":2},
                          {"MenuItemID":101,"ModifierGroupID":12,"OrderIndex":3}]})"));
    // Main takes exactly one component and Side one or two. The combo cases further down are built
    // around these limits.
    Add(items, From<MenuItem>(R"({"ID":102,"NameList":[{"LanguageID":1,"LocalName":"Lunch Combo"}],
        "ComboSections":[{"ID":"sec-main","SectionName":"Main","MinSelections":1,"MaxSelections":1,"OrderIndex":1},
                         {"ID":"sec-side","SectionName":"Side","MinSelections":1,"MaxSelections":2,"OrderIndex":2}]})"));
    Add(items, From<MenuItem>(R"({"ID":103,"UnitType":"lb","NameList":[{"LanguageID":1,"LocalName":"Shrimp"}]})"));
    Add(items, From<MenuItem>(R"({"ID":104,"NameList":[{"LanguageID":1,"LocalName":"Soda"}]})"));
    Add(items, From<MenuItem>(R"({"ID":105,"NameList":[{"LanguageID":1,"LocalName":"Wings"}],
        "ModifierGroups":[{"ModifierGroupID":13},{"ModifierGroupID":12,"OrderIndex":1}]})"));
    Add(groups, From<ModifierGroup>(R"({"ID":11,"NameList":[{"LanguageID":1,"LocalName":"Spice Level"}],"MinSelections":1,"MaxSelections":1})"));
    Add(groups, From<ModifierGroup>(R"({"ID":12,"NameList":[{"LanguageID":1,"LocalName":"Toppings"}],"MinSelections":0,"MaxSelections":3})"));
    // A minimum of 2 with a maximum of 0 means at least two, with no upper limit.
    Add(groups, From<ModifierGroup>(R"({"ID":13,"NameList":[{"LanguageID":1,"LocalName":"Sauces"}],"MinSelections":2,"MaxSelections":0})"));
    // The blanks are there on purpose: order lines are expected to show "Mild".
    Add(modifiers, From<ModifierItem>(R"({"ID":201,"ModifierGroupID":11,"NameList":[{"LanguageID":1,"LocalName":"  Mild  "}]})"));
    Add(modifiers, From<ModifierItem>(R"({"ID":202,"ModifierGroupID":12,"NameList":[{"LanguageID":1,"LocalName":"Egg"}]})"));
    Add(requests, From<SpecialRequest>(R"({"ID":301,"NameList":[{"LanguageID":1,"LocalName":"Onion"}]})"));
    for (const char* json : {R"({"ID":1,"Type":"no","NameList":[{"LanguageID":1,"LocalName":"No"}]})",
                             R"({"ID":2,"Type":"extra","NameList":[{"LanguageID":1,"LocalName":"Extra"}]})"}) {
      // Prefixes are looked up by their Type text and not by ID, so they are stored here directly
      // instead of through Add. Each one must have a Type, as it is dereferenced.
      auto prefix = From<SpecialRequestPrefix>(json);
      prefixes[*prefix->Type] = prefix;
    }
  }

  std::map<int, std::shared_ptr<MenuItem>> items;
  std::map<int, std::shared_ptr<ModifierGroup>> groups;
  std::map<int, std::shared_ptr<ModifierItem>> modifiers;
  std::map<int, std::shared_ptr<SpecialRequest>> requests;
  std::map<std::string, std::shared_ptr<SpecialRequestPrefix>> prefixes;

  std::shared_ptr<Branch> BranchDetails() const override { return nullptr; }
  std::shared_ptr<Company> CompanyDetails() const override { return nullptr; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }
  // Unlike the lookups for groups, modifiers and requests, an unknown ID gives a blank item and
  // not null. A line for it then has an item without names, groups or sections, which leads to
  // "Unknown Item" and to no limits at all.
  std::shared_ptr<MenuItem> GetMenuItem(int id) const override {
    auto item = Find(items, id);
    return item ? item : std::make_shared<MenuItem>();
  }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int id) const override { return Find(groups, id); }
  std::shared_ptr<ModifierItem> GetModifierItem(int id) const override { return Find(modifiers, id); }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  // No ID gives no name, 401 has a name for each value of the flag, and any other ID gives a fixed
  // placeholder. The fixture's language plays no part: the flag alone decides between "Large" and
  // "Grande".
  std::optional<std::string> GetVariantName(std::optional<int> id, bool english) const override {
    if (!id) return std::nullopt;
    if (*id == 401) return std::string(english ? "Large" : "Grande");
    return std::string("[Variant, Variant]");
  }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int id) const override { return Find(requests, id); }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string& prefix) const override {
    return Find(prefixes, prefix);
  }

 private:
  template <class Map, class T>
  static void Add(Map& map, std::shared_ptr<T> record) {
    // std::move is just a cast, so record->ID is still readable here; the pointer is emptied
    // later, inside the assignment. A second record with the same ID would replace the first.
    map[record->ID] = std::move(record);
  }
  template <class Map, class K>
  static typename Map::mapped_type Find(const Map& map, const K& key) {
    // Uses find because operator[] would insert a missing key and cannot be called on a const map.
    // A missing key comes back as a null pointer.
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
  }
};

class OrderDetailsTest : public ::testing::Test {
 protected:
  OrderDetailsTest() : scope_(Context()), previousTexts_(Globals::CurrentResource()) {
    // {0} is filled with the group or section whose limits are not met and {1} with the item's
    // name, which gives messages such as "Choose Spice Level for Fried Rice".
    Globals::SetCurrentResource(ResourceLoader::FromJson("en-US", R"({"RequirementsNotMet":"Choose {0} for {1}"})"));
  }
  ~OrderDetailsTest() override { Globals::SetCurrentResource(previousTexts_); }

  // The lambdas capture this and read the members at each call. A test can thus change language_
  // halfway through, and identifiers count up from "guid1" in every test, as each test gets a new
  // fixture.
  RecordContext Context() {
    auto ctx = RecordContext::Live();
    // The return type must be written out: without it the lambda would return a copy of branch_
    // instead of a reference to it.
    ctx.Branch = [this]() -> const IBranchLookup& { return branch_; };
    ctx.CurrentLanguage = [this] { return language_; };
    ctx.NewGuid = [this] { return "guid" + std::to_string(++guids_); };
    return ctx;
  }

  std::shared_ptr<OrderDetails> Line(const std::string& json) { return From<OrderDetails>(json); }

  // These three members are declared before scope_, so they are built before the context is
  // installed and destroyed after it is taken down. Moving them below it would leave a time in
  // which the context's lambdas refer to members that do not exist.
  MenuBranch branch_;
  int language_ = 1;
  int guids_ = 0;

 private:
  ScopedRecordContext scope_;
  std::shared_ptr<const ResourceLoader> previousTexts_;
};

}  // namespace

TEST_F(OrderDetailsTest, FixtureLinesAreNamedFromTheMenu) {
  const auto order = From<Order>(test::ReadFixture("orders/order-full.json"));
  // Looks a line up by its ID, so the expectations do not depend on the order of lines in the
  // fixture. The result is used unchecked, so each ID must exist there.
  const auto line = [&](const char* id) { return order->GetDetail(OptString(id)); };
  // A weight is added to the name without a space and with the item's unit, while a variant
  // follows after a space.
  EXPECT_EQ(line("d-shrimp")->DetailName(), "Shrimp(0.5lb)");
  // The language is 1 here, yet the name shows "Grande": the line asks for the variant with the
  // English flag off. GetEnglishDetailName sets the flag and gets "Large".
  EXPECT_EQ(line("d-combo")->DetailName(), "Lunch Combo (Grande)");
  EXPECT_EQ(line("d-combo")->GetEnglishDetailName(), "Lunch Combo (Large)");
  EXPECT_EQ(line("d-soda")->DetailName(), "Soda");
  EXPECT_EQ(line("d-combo")->ComboDetailsList[0]->DetailName(), "Fried Rice");

  const auto rice = line("d-rice-sent");
  ASSERT_EQ(rice->ModifierList.size(), 2u);
  EXPECT_EQ(rice->ModifierList[0]->Name(), "Mild");
  EXPECT_EQ(rice->ModifierList[0]->FullName(), "Mild");
  // The full name adds the quantity and the price to the plain name.
  EXPECT_EQ(rice->ModifierList[1]->FullName(), "Egg x2 ($1.50)");
  EXPECT_EQ(rice->ModifierList[1]->SpecialRequestList[0]->Name(), "Extra Onion");
  ASSERT_EQ(rice->SpecialRequestList.size(), 2u);
  EXPECT_EQ(rice->SpecialRequestList[0]->Name(), "No Onion");
  EXPECT_EQ(rice->SpecialRequestList[1]->Name(), " ");  // neither part cached
  EXPECT_EQ(rice->TotalWithoutTax().ToString(), "12.50");

  // The lines are not read again. Names are worked out at each call, so the ones already loaded
  // follow the new language at once.
  language_ = 2;
  EXPECT_EQ(rice->DetailName(), "炒飯");
  EXPECT_EQ(rice->GetEnglishDetailName(), "Fried Rice");
  EXPECT_EQ(line("d-soda")->DetailName(), "Unknown Item");  // no name in that language
}

TEST_F(OrderDetailsTest, FixtureLinesAreValidatedAgainstTheirMenuItems) {
  const auto order = From<Order>(test::ReadFixture("orders/order-full.json"));
  // Collecting the results by line ID lets one comparison cover all lines, including any line that
  // the expected map does not name.
  std::map<std::string, std::optional<std::string>> problems;
  for (const auto& d : order->DetailsList()) problems[*d->ID] = d->ValidateOrderDetail();
  const std::map<std::string, std::optional<std::string>> expected{
      {"d-shrimp", std::nullopt},
      {"d-combo", std::nullopt},
      {"d-rice-sent", std::nullopt},
      {"d-rice-plain", "Choose Spice Level for Fried Rice"},
      {"d-soda", std::nullopt},
  };
  EXPECT_EQ(problems, expected);
}

TEST_F(OrderDetailsTest, LineNotInTheMenuCache) {
  // The branch answers 999 with a blank item. The name then has the placeholder, the variant text
  // and a weight without a unit. Group 11 on the line does no harm, because limits are taken from
  // the item's groups and this item has none.
  const auto line = Line(R"({"MenuItemID":999,"VariantID":7,"Weight":0.5,"ModifierList":[{"ModifierGroupID":11}]})");
  EXPECT_EQ(line->DetailName(), "Unknown Item ([Variant, Variant])(0.5)");
  EXPECT_EQ(line->GetEnglishDetailName(), "Unknown Item ([Variant, Variant])(0.5)");
  EXPECT_EQ(line->ValidateOrderDetail(), std::nullopt);  // nothing to check against
  // A weight of zero adds nothing to the name.
  EXPECT_EQ(Line(R"({"MenuItemID":103,"Weight":0})")->DetailName(), "Shrimp");
  // The weight keeps the decimals it was sent with: 1.50 is not shortened to 1.5.
  EXPECT_EQ(Line(R"({"MenuItemID":103,"Weight":1.50})")->WeightString(), "(1.50lb)");
}

TEST_F(OrderDetailsTest, ModifierLimits) {
  struct Case {
    const char* name;
    int item;
    const char* modifiers;
    std::optional<std::string> problem;
  };
  // Quantities are summed per group: two entries of 2 in group 12 make 4, which passes its maximum
  // of 3, and a single entry of 2 meets the minimum of group 13. When group 11 is missing and
  // group 12 has 4, group 11 is reported because it comes first on the item. Item 104 has no
  // groups, so 5 of group 11 is accepted.
  const Case cases[] = {
      {"all met", 101, R"([{"ModifierGroupID":11,"Quantity":1},{"ModifierGroupID":12,"Quantity":3}])", std::nullopt},
      {"minimum missing", 101, R"([{"ModifierGroupID":12,"Quantity":1}])", "Choose Spice Level for Fried Rice"},
      {"maximum passed", 101, R"([{"ModifierGroupID":11,"Quantity":1},{"ModifierGroupID":12,"Quantity":2},
                                  {"ModifierGroupID":12,"Quantity":2}])", "Choose Toppings for Fried Rice"},
      {"first group reported", 101, R"([{"ModifierGroupID":12,"Quantity":4}])", "Choose Spice Level for Fried Rice"},
      {"quantities count", 105, R"([{"ModifierGroupID":13,"Quantity":2}])", std::nullopt},
      {"at least two", 105, R"([{"ModifierGroupID":13,"Quantity":1}])", "Choose Sauces for Wings"},
      {"no limits on the item", 104, R"([{"ModifierGroupID":11,"Quantity":5}])", std::nullopt},
  };
  for (const auto& c : cases) {
    // These lines have no components, so the check of the whole line must give the same answer as
    // the check of its modifiers.
    const auto line = Line(R"({"MenuItemID":)" + std::to_string(c.item) + R"(,"ModifierList":)" + c.modifiers + "}");
    EXPECT_EQ(line->ValidateModifiers(), c.problem) << c.name;
    EXPECT_EQ(line->ValidateOrderDetail(), c.problem) << c.name;
  }
}

TEST_F(OrderDetailsTest, ComboSectionsThenTheLineThenItsComponents) {
  // The component is a Fried Rice, which requires one choice from group 11. Without this part it
  // would fail its own check, and the cases about sections could not pass.
  const std::string mild = R"("ModifierList":[{"ModifierGroupID":11,"Quantity":1}])";
  const std::string main = R"({"ComboSectionID":"sec-main","MenuItemID":101,"Quantity":1,)" + mild + "}";
  const std::string plainMain = R"({"ComboSectionID":"sec-main","MenuItemID":101,"Quantity":1})";
  const std::string side = R"({"ComboSectionID":"sec-side","MenuItemID":104,"Quantity":1})";
  const std::string sides3 = R"({"ComboSectionID":"sec-side","MenuItemID":104,"Quantity":3})";
  // Each case breaks the rules at a chosen level. Three sides pass the maximum of 2. In the fourth
  // case two mains also pass their maximum of 1, and Main is reported because its section comes
  // first. In the last case both sections are met, although the side is listed first, so the
  // component's own check is reached and the message names the Fried Rice, not the combo.
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
      {"[" + main + "," + side + "]", std::nullopt},
      {"[" + side + "]", "Choose Main for Lunch Combo"},
      {"[" + main + "," + sides3 + "]", "Choose Side for Lunch Combo"},
      {"[" + main + "," + main + "," + sides3 + "]", "Choose Main for Lunch Combo"},  // sections in order
      {"[" + side + "," + plainMain + "]", "Choose Spice Level for Fried Rice"},      // a component's modifiers
  };
  for (const auto& [components, problem] : cases) {
    EXPECT_EQ(Line(R"({"MenuItemID":102,"ComboDetailsList":)" + components + "}")->ValidateOrderDetail(), problem)
        << components;
  }
}

TEST_F(OrderDetailsTest, MaxModifiersMetOnlyForGroupsOfSeveral) {
  struct Case {
    int group;
    int quantity;
    bool met;
  };
  // True needs a maximum above 1 that is reached or passed: group 12 allows 3, so 2 is false while
  // 3 and 4 are true. Group 11 is false even when full, as its maximum is 1. Group 13 has a
  // maximum of 0 and is not linked to item 101, and group 99 has no record, so no quantity meets a
  // maximum there.
  for (const Case& c : {Case{11, 1, false}, Case{12, 2, false}, Case{12, 3, true}, Case{12, 4, true},
                        Case{13, 9, false}, Case{99, 9, false}}) {
    const auto line = Line(R"({"MenuItemID":101,"ModifierList":[{"ModifierGroupID":)" + std::to_string(c.group) +
                           R"(,"Quantity":)" + std::to_string(c.quantity) + "}]}");
    EXPECT_EQ(line->IsMaxModifierRequirementsMet(c.group), c.met) << c.group << " x" << c.quantity;
  }
}

TEST_F(OrderDetailsTest, ModifierFullName) {
  struct Case {
    const char* json;
    const char* fullName;
  };
  // The quantity appears from 2 upwards and the price when it is above zero, so 1, 0, an amount of
  // 0 and a negative amount leave the bare name.
  for (const Case& c : {Case{R"({"ModifierItemID":201,"Quantity":1,"SubtotalAmount":0})", "Mild"},
                        Case{R"({"ModifierItemID":201,"Quantity":2,"SubtotalAmount":1.5})", "Mild x2 ($1.50)"},
                        Case{R"({"ModifierItemID":202,"Quantity":0,"SubtotalAmount":-1})", "Egg"},
                        Case{R"({"ModifierItemID":777,"Quantity":3})", "No Name x3"}}) {
    EXPECT_EQ(From<ModifierDetail>(c.json)->FullName(), c.fullName) << c.json;
  }
  // Name() reports an unknown modifier as no value at all; the "No Name" placeholder is added by
  // FullName().
  EXPECT_EQ(From<ModifierDetail>(R"({"ModifierItemID":777})")->Name(), std::nullopt);
}

TEST_F(OrderDetailsTest, RewardDiscountKeepsTheAmountItWasReadWith) {
  // Whatever the order of the keys, the reply's amount is taken, rounded to cents.
  for (const char* json : {R"({"ID":"d1","RewardSettingDiscountID":"rw-9","Name":"Reward","Amount":3.456})",
                           R"({"ID":"d1","Amount":3.456,"RewardSettingDiscountID":"rw-9","Name":"Reward"})"}) {
    // In the first text the reward ID is already set when the amount arrives, in the second it is
    // not. If reading were subject to the same refusal as SetAmount below, the first text would
    // lose its amount.
    auto discount = From<OrderDetailsDiscount>(json);
    EXPECT_EQ(discount->Amount().ToString(), "3.46") << json;
    discount->SetAmount(Decimal(9));  // later assignments leave a reward's amount alone
    EXPECT_EQ(discount->Amount().ToString(), "3.46") << json;
  }

  // An empty reward ID does not make the discount a reward, so its amount can still be changed
  // after the read.
  auto manual = From<OrderDetailsDiscount>(R"({"Amount":1.255,"RewardSettingDiscountID":""})");
  EXPECT_EQ(manual->Amount().ToString(), "1.26");
  std::vector<std::string> seen;
  manual->PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view name) { seen.emplace_back(name); });
  manual->SetAmount(Decimal::Parse("1.264"));  // rounds to the same cents: no notification
  // A half cent is rounded up, to 2.01. The value is parsed from text because the double nearest
  // to 2.005 lies slightly below it and would round to 2.00.
  manual->SetAmount(Decimal::Parse("2.005"));
  EXPECT_EQ(manual->Amount().ToString(), "2.01");
  EXPECT_EQ(seen, (std::vector<std::string>{"Amount"}));
}

TEST_F(OrderDetailsTest, OnlyUnsentLinesMayBeDeleted) {
  struct Case {
    const char* status;
    bool canDelete;
    bool sent;
  };
  // The status is compared with its case, so "NEW" is not new. Being sent is not the opposite of
  // being deletable: "modified" and "hold" are neither, so one check cannot be replaced by
  // negating the other.
  for (const Case& c : {Case{"new", true, false}, Case{"no print", true, false}, Case{"sent", false, true},
                        Case{"modified", false, false}, Case{"hold", false, false}, Case{"NEW", false, false}}) {
    // The explicit std::string is needed because two plain character pointers cannot be joined
    // with +.
    const auto line = Line(std::string(R"({"SendStatus":")") + c.status + "\"}");
    EXPECT_EQ(line->CanDelete(), c.canDelete) << c.status;
    EXPECT_EQ(line->IsNew(), c.canDelete) << c.status;
    EXPECT_EQ(line->IsSent(), c.sent) << c.status;
  }
  // A line without a status cannot be deleted either: absence does not count as new.
  EXPECT_FALSE(Line("{}")->CanDelete());
}

TEST_F(OrderDetailsTest, ModifiersAndRequestsGetAnIdentifierUnlessTheReplyHasOne) {
  const auto line = Line(R"({"ModifierList":[{"ModifierItemID":201},{"ID":"m-1"}],
                             "SpecialRequestList":[{"RequestID":301,"ID":null}]})");
  // Identifiers are handed out in reading order, one for each record, including those whose ID the
  // reply then replaces. The second modifier uses up guid2 before it becomes "m-1", so the request
  // gets guid3. An ID sent as null leaves the made one in place.
  EXPECT_EQ(line->ModifierList[0]->ID, "guid1");
  EXPECT_EQ(line->ModifierList[1]->ID, "m-1");
  EXPECT_EQ(line->SpecialRequestList[0]->ID, "guid3");
  // The identifier is made on construction and not by a read, so a record created in code has one
  // as well.
  EXPECT_EQ(ModifierDetail().ID, "guid4");
}
