// The demo branch that the stand-in order server serves as its reference data: it reads, it is
// valid, and its parts refer to each other the way the cache and the pages expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "model/Globals.h"
#include "model/LocalInitData.h"
#include "model/core/Record.h"
#include "shell/core/StateManager.h"
#include "support/Fixtures.h"

using namespace velk;

namespace {

// Reads the file on the first call and keeps the text for the rest of the run, so the size check
// and the parse see the same content.
const std::string& DemoText() {
  static const std::string text = test::ReadFixture("../../tools/standins/demo/branch.json");
  return text;
}

// The branch is parsed once for the whole suite. Tests share the objects, so a change made through
// one of the pointers is visible to the tests that run later.
class DemoBranchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { data_ = std::make_shared<LocalInitData>(json::Deserialize<LocalInitData>(DemoText())); }
  // Releases the data when the suite ends and not during static destruction, when other statics it
  // may touch could already be gone.
  static void TearDownTestSuite() { data_.reset(); }
  const LocalInitData& data() const { return *data_; }

  // Collects the IDs as a set for lookups. Duplicates collapse silently, so this doesn't prove
  // that IDs are unique, and a null entry in the list would be dereferenced.
  template <class T>
  static std::set<int32_t> Ids(const std::vector<std::shared_ptr<T>>& list) {
    std::set<int32_t> ids;
    for (const auto& r : list) ids.insert(r->ID);
    return ids;
  }
  // Returns the first match, or null if nobody has the PIN; a member without one matches no text.
  std::shared_ptr<Staff> StaffWithPin(const std::string& pin) const {
    for (const auto& s : data().Staffs) {
      if (s->PosPin == pin) return s;
    }
    return nullptr;
  }
  // The member with the roles of its permission list folded in, as the data load does it.
  std::shared_ptr<Staff> SignedIn(const std::string& pin) const {
    // The constness of data() ends at the pointers: InitPermissions below alters the shared staff
    // object itself, not a copy.
    auto s = StaffWithPin(pin);
    if (!s) return nullptr;
    // Resolves the held type IDs to role objects by comparing both lists. An ID with no matching
    // role is skipped, and StaffTypes must be present because it is dereferenced unchecked.
    std::vector<std::shared_ptr<StaffType>> roles;
    for (const auto& type : *data().StaffTypes) {
      for (const auto& held : s->PermissionsList) {
        if (held->StaffTypeID == type->ID) roles.push_back(type);
      }
    }
    s->InitPermissions(roles);
    return s;
  }

 private:
  static inline std::shared_ptr<LocalInitData> data_;
};

}  // namespace

TEST_F(DemoBranchTest, ReadsAndIsValid) {
  // Keeps the demo file below 200 KiB, which is 204,800 bytes.
  EXPECT_LT(DemoText().size(), 200u * 1024u);
  // Toasts raised while the data is validated are collected, so a warning fails the test even if
  // the result is true. The handler refers to this local variable.
  std::vector<std::string> toasts;
  StateManager::ToastEvent.Subscribe(
      [&](const void*, NoticeType, const std::optional<std::string>& t) { toasts.push_back(t.value_or("")); });
  EXPECT_TRUE(data().IsValid());
  EXPECT_TRUE(toasts.empty());
  // Placed before the first ASSERT, which could leave the test early while the handler still
  // points at the local list.
  StateManager::ResetForTests();

  ASSERT_TRUE(data().Company);
  EXPECT_EQ(data().Company->CompanyName, "Lakeside Noodle House");
  ASSERT_TRUE(data().PosDisplaySetting);
  EXPECT_EQ(data().PosDisplaySetting->OrderNumLength, 4);
  EXPECT_EQ(data().PosDisplaySetting->SecondLanguage, "zh-Hant");
  ASSERT_TRUE(data().TipsSetting);
  EXPECT_EQ(data().TipsSetting->CreditCardSurchargeName, "Card Surcharge");  // a renamed key
  // Comparing the text also checks that the two fraction digits of the amount survive reading.
  EXPECT_EQ(data().TipsSetting->CreditCardSurchargeValue.ToString(), "3.00");
  ASSERT_TRUE(data().TaxSection);
  EXPECT_DOUBLE_EQ(data().TaxSection->ServiceTaxPerc, 8.875);
  // Every optional part of the reply is there.
  for (bool present : {data().SpecialRequestPrefixes.has_value(), data().StaffTypes.has_value(),
                       data().PosHomeSetting.has_value(), data().KitchenReceipt.has_value(),
                       data().CloseOutReportSetting.has_value(), data().ShiftSlots.has_value(),
                       bool(data().PosOtherSetting), bool(data().ClockInOutSettings), bool(data().PrinterSetting),
                       bool(data().SurchargeSuggestionSettingSurcharge), bool(data().SurchargeSuggestionSettingDiscount)}) {
    EXPECT_TRUE(present);
  }
  EXPECT_EQ(data().PosHomeSetting->size(), 9u);  // one per home button type
}

TEST_F(DemoBranchTest, MenusReferToKnownCategoriesAndItems) {
  const auto categoryIds = Ids(data().MenuCategories);
  const auto itemIds = Ids(data().MenuItems);
  // Tallies of the menu features the demo should show. They are checked against minimums further
  // down, so menus can be added without touching the test.
  int threeLevel = 0, twoLevel = 0, scheduled = 0, barcodes = 0, offered = 0;
  for (const auto& menu : data().Menus) {
    // A menu counts as offered only with both flags set; one that is active but hidden doesn't.
    if (menu->Active && menu->LocalVisible) ++offered;
    (menu->Is3LevelMenu ? threeLevel : twoLevel)++;
    if (menu->IsUsingSchedule) ++scheduled;
    EXPECT_NE(menu->GetName(true), "Unknown Item");
    for (const auto& placed : menu->MenuCategories) {
      EXPECT_TRUE(categoryIds.count(placed->MenuCategoryID)) << placed->MenuCategoryID;
      EXPECT_FALSE(placed->Items.empty());
      for (const auto& book : placed->Items) {
        EXPECT_TRUE(itemIds.count(book->MenuItemID)) << book->MenuItemID;
        // Counts placements, not distinct items: an item with a barcode that is placed on two
        // barcode menus adds two.
        if (menu->BarcodeEnabled) {
          for (const auto& item : data().MenuItems) {
            if (item->ID == book->MenuItemID && item->Barcode && !item->Barcode->empty()) ++barcodes;
          }
        }
      }
    }
  }
  EXPECT_GE(offered, 3);
  EXPECT_GE(threeLevel, 1);
  EXPECT_GE(twoLevel, 1);
  EXPECT_GE(scheduled, 1);
  EXPECT_GE(barcodes, 2);
  // Goes over the full item list, so items that are on no menu are checked as well.
  for (const auto& item : data().MenuItems) {
    EXPECT_NE(item->GetName(true), "Unknown Item") << item->ID;
    EXPECT_TRUE(categoryIds.count(item->MenuCategoryID)) << item->ID;
  }
}

TEST_F(DemoBranchTest, ItemsReferToKnownModifiersVariantsAndCombos) {
  // Maps a variant group to its variant IDs. A group without variants gets no entry, because the
  // entry is created by the first insert; an item that refers to such a group therefore fails
  // below as if the group were unknown.
  std::map<int32_t, std::set<int32_t>> variantsOfGroup;
  for (const auto& group : data().VariantGroups) {
    for (const auto& v : group->VariantList) variantsOfGroup[group->ID].insert(v->ID);
  }
  std::set<int32_t> modifierGroups;
  int specialRequests = 0, required = 0, bounded = 0;
  for (const auto& group : data().ModificationGroups) {
    // Type "2" holds special requests. Leaving these groups out of modifierGroups means an item
    // that lists one as an ordinary modifier group fails the lookup further down.
    if (group->Type == "2") {
      specialRequests += int(group->ModifierItems.size());
      continue;
    }
    modifierGroups.insert(group->ID);
    if (group->MinSelections > 0) ++required;
    // Bounded means a positive maximum that differs from the minimum. A group of 1 to 1 is only
    // required, 0 to 3 is only bounded, and 1 to 3 counts as both.
    if (group->MaxSelections > 0 && group->MaxSelections != group->MinSelections) ++bounded;
    EXPECT_FALSE(group->ModifierItems.empty()) << group->ID;
  }
  EXPECT_GT(specialRequests, 0);
  EXPECT_GE(required, 2);
  EXPECT_GE(bounded, 2);
  ASSERT_TRUE(data().SpecialRequestPrefixes);
  EXPECT_GE(data().SpecialRequestPrefixes->size(), 3u);

  const auto itemIds = Ids(data().MenuItems);
  int withVariants = 0, combos = 0, byWeight = 0;
  for (const auto& item : data().MenuItems) {
    for (const auto& map : item->ModifierGroups) EXPECT_TRUE(modifierGroups.count(map->ModifierGroupID)) << item->ID;
    for (const auto& vg : item->VariantGroups) {
      ASSERT_TRUE(variantsOfGroup.count(vg->VariantGroupID)) << item->ID;
      // Counts links between items and variant groups, so an item with two groups adds two.
      ++withVariants;
    }
    if (item->UseScale) ++byWeight;
    if (!item->ComboSections.empty()) ++combos;
    for (const auto& section : item->ComboSections) {
      // The section carries the ID of its owner, which must agree with the item it is nested in.
      EXPECT_EQ(section->MenuItemID, item->ID);
      for (const auto& choice : section->Items) EXPECT_TRUE(itemIds.count(choice->MenuItemID)) << section->ID.value_or("");
    }
  }
  EXPECT_GE(withVariants, 3);
  EXPECT_GE(combos, 2);
  EXPECT_GE(byWeight, 1);

  // Book items with several prices name variants of their item's variant group.
  for (const auto& menu : data().Menus) {
    for (const auto& placed : menu->MenuCategories) {
      for (const auto& book : placed->Items) {
        // Books with a single price need no variants and are left out of the check.
        if (!book->IsMultiPrice) continue;
        const auto item = std::find_if(data().MenuItems.begin(), data().MenuItems.end(),
                                       [&](const auto& i) { return i->ID == book->MenuItemID; });
        // Stops before the iterator is dereferenced; the next line protects the index 0 in the
        // same way.
        ASSERT_NE(item, data().MenuItems.end());
        ASSERT_FALSE((*item)->VariantGroups.empty()) << book->MenuItemID;
        // Variants are compared with the item's first group only. The subscript would quietly add
        // an empty set for an unknown group, but the ASSERT in the item loop above has already
        // ruled that out.
        const auto& allowed = variantsOfGroup[(*item)->VariantGroups[0]->VariantGroupID];
        EXPECT_FALSE(book->Variants.empty());
        for (const auto& v : book->Variants) EXPECT_TRUE(allowed.count(v->VariantID)) << book->MenuItemID;
      }
    }
  }
}

TEST_F(DemoBranchTest, StaffSignInWithTheirRoles) {
  std::set<std::string> pins;
  for (const auto& s : data().Staffs) {
    ASSERT_TRUE(s->PosPin);
    // insert reports false in second when the PIN is already present. Sign-in looks members up by
    // PIN alone, so a duplicate would hide the later one.
    EXPECT_TRUE(pins.insert(*s->PosPin).second) << "passcodes are unique";
  }
  const auto manager = SignedIn("1234");
  const auto server = SignedIn("1111");
  const auto cashier = SignedIn("2222");
  // SignedIn returns null for an unknown PIN, so this has to stop the test before the pointers are
  // used.
  ASSERT_TRUE(manager && server && cashier);
  EXPECT_EQ(manager->NickName, "Alex");

  // Walks the raw numbers so that a permission within this range can't be forgotten in a list.
  // What remains after the skips is 1, 2 and 99 to 153 without 112 and CloseOutHistory.
  for (int32_t p = 1; p <= 153; ++p) {
    const auto pt = static_cast<PermissionType>(p);
    // 3..98 and 112 are no permissions; CloseOutHistory is granted by no role.
    if (p == 112 || (p > 2 && p < 99) || pt == PermissionType::CloseOutHistory) continue;
    EXPECT_TRUE(manager->HasPermission({pt})) << "manager lacks " << p;
  }
  EXPECT_TRUE(server->HasPermission({PermissionType::TakeOrder, PermissionType::AccessOrders, PermissionType::PayCash}));
  // The refusals ask for one permission at a time, so they don't depend on how a list of several
  // is combined.
  EXPECT_FALSE(server->HasPermission({PermissionType::CloseOut}));
  EXPECT_FALSE(server->HasPermission({PermissionType::FullAccessOrders}));
  EXPECT_TRUE(cashier->HasPermission({PermissionType::OpenCashDrawer, PermissionType::GiftCard, PermissionType::PayCash}));
  EXPECT_FALSE(cashier->HasPermission({PermissionType::VoidOrders}));
}

TEST_F(DemoBranchTest, FloorsHoldTypedTables) {
  std::set<std::string> tableTypes;
  for (const auto& t : data().FloorSectionTableTypes) tableTypes.insert(t->ID.value_or(""));
  // The two sets don't overlap, so a table stored among the decorations, or the reverse, is caught
  // by its object number.
  const std::set<int32_t> tableKinds{1, 2, 3, 4, 5}, decorKinds{7, 8, 10, 11, 13, 14, 15, 17, 18};
  ASSERT_EQ(data().FloorSections.size(), 2u);
  // Declared outside the floor loop, so a table name must be unique across both floors. Tables
  // without a name count as an empty text, and a second one would fail.
  std::set<std::string> names;
  for (const auto& floor : data().FloorSections) {
    EXPECT_GT(floor->Width, 0);
    EXPECT_GT(floor->Height, 0);
    EXPECT_FALSE(floor->TableList.empty());
    for (const auto& table : floor->TableList) {
      EXPECT_EQ(table->SectionID, floor->ID);
      EXPECT_TRUE(tableTypes.count(table->TableTypeID.value_or(""))) << table->Name.value_or("");
      EXPECT_TRUE(tableKinds.count(table->SectionObjectID)) << table->Name.value_or("");
      EXPECT_TRUE(table->IsAvailable());
      EXPECT_TRUE(names.insert(table->Name.value_or("")).second) << "table names are unique";
      // The right edge is position plus width and may touch the floor's edge but not cross it. The
      // line below does the same for the height.
      EXPECT_LE(table->SnapX + table->SnapWidth, floor->Width);
      EXPECT_LE(table->SnapY + table->SnapHeight, floor->Height);
    }
    for (const auto& d : floor->DecorationList) EXPECT_TRUE(decorKinds.count(d->SectionObjectID));
  }
}

TEST_F(DemoBranchTest, PaymentsImagesAndBranches) {
  std::set<int32_t> types;
  // The type is turned into a plain number to compare with the numbers listed below; repeated
  // types fold into one.
  for (const auto& p : data().PaymentTypesBranch) types.insert(int32_t(p->TypeID));
  for (int32_t t : {1, 3, 5}) EXPECT_TRUE(types.count(t)) << t;
  EXPECT_FALSE(data().PaymentTypesCustom.empty());
  EXPECT_FALSE(data().SurchargeSetting.empty());
  EXPECT_FALSE(data().DiscountSetting.empty());
  EXPECT_FALSE(data().Certificate.empty());
  EXPECT_FALSE(data().VoidReasons.empty());
  EXPECT_FALSE(data().PayoutCategories.empty());

  const auto imageIds = Ids(data().Images);
  EXPECT_TRUE(imageIds.count(data().Company->ImageID));
  for (const auto& item : data().MenuItems) {
    // An absent image ID and one of zero or less both mean no picture. Certificates below skip
    // only the absent case, so a zero there would have to exist among the images.
    if (item->ImageID && *item->ImageID > 0) EXPECT_TRUE(imageIds.count(*item->ImageID)) << item->ID;
  }
  for (const auto& cert : data().Certificate) {
    if (cert->ImageID) EXPECT_TRUE(imageIds.count(*cert->ImageID));
  }
  // rfind with start position 0 can match only at the beginning, which makes it a prefix test that
  // doesn't search the rest of the address.
  for (const auto& image : data().Images) EXPECT_EQ(image->ImageUrl->rfind("images/", 0), 0u);  // served by the cloud

  ASSERT_GE(data().Branches.size(), 1u);
  // Branches must belong to the company loaded with them; the check above keeps this loop from
  // passing on an empty list.
  for (const auto& branch : data().Branches) EXPECT_EQ(branch->CompanyID, data().Company->ID);
}
