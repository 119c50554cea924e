// The reference-data cache: what a load stores and in which order, the lookups, reloads, failed
// loads, the hand-over to the UI thread and readers on other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "data/BranchData.h"
#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/OrderEntryEntities.h"
#include "model/RecordContext.h"
#include "support/Fixtures.h"

using namespace velk;

namespace {

const std::string& DemoText() {
  static const std::string text = test::ReadFixture("../../tools/standins/demo/branch.json");
  return text;
}
std::string Fixture(const std::string& name) { return test::ReadFixture("branch/" + name); }

template <class T, class M>
std::vector<int32_t> Ids(const std::vector<std::shared_ptr<T>>& list, int32_t M::*id) {
  std::vector<int32_t> out;
  for (const auto& r : list) out.push_back((*r).*id);
  return out;
}

std::vector<std::string> Texts(const std::vector<OptString>& list) {
  std::vector<std::string> out;
  for (const auto& t : list) out.push_back(t.value_or("<none>"));
  return out;
}

template <class T>
std::vector<std::string> Names(const std::vector<std::shared_ptr<T>>& list) {
  std::vector<std::string> out;
  for (const auto& r : list) out.push_back(r->Name.value_or("<none>"));
  return out;
}

class BranchDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BranchData::ResetForTests();
    TelemetryService::SetSink(sink);
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->BranchID = "b-mine";
    previousTerminal_ = Globals::TerminalSettings();
    Globals::SetTerminalSettings(terminal);
  }
  void TearDown() override {
    TelemetryService::SetSink(nullptr);
    Globals::SetTerminalSettings(previousTerminal_);
    BranchData::ResetForTests();
  }

  void SetTerminalBranch(std::string id) { Globals::TerminalSettings()->BranchID = std::move(id); }

  static std::shared_ptr<const BranchContents> LoadOk(const std::string& text, const BranchLoadHooks& hooks = {}) {
    const auto result = BranchData::Load(text, hooks);
    EXPECT_TRUE(result.Ok) << result.Error;
    return BranchData::Current();
  }

  // The "POS" events other than the step statuses.
  std::vector<RecordingTelemetrySink::Event> PosActions() const {
    std::vector<RecordingTelemetrySink::Event> out;
    for (const auto& e : sink->Events()) {
      if (e.Name == "POS" && !e.Properties.empty() && e.Properties[0].first == "action") out.push_back(e);
    }
    return out;
  }
  std::vector<std::string> PosStatuses() const {
    std::vector<std::string> out;
    for (const auto& e : sink->Events()) {
      if (e.Name == "POS" && !e.Properties.empty() && e.Properties[0].first == "status") {
        out.push_back(e.Properties[0].second.value_or(""));
      }
    }
    return out;
  }

  std::shared_ptr<RecordingTelemetrySink> sink = std::make_shared<RecordingTelemetrySink>();
  ScopedRecordContext english_{[] {
    auto ctx = RecordContext::Live();
    ctx.CurrentLanguage = [] { return 1; };
    return ctx;
  }()};

 private:
  std::shared_ptr<TerminalSetting> previousTerminal_;
};

// ---------------------------------------------------------------------------------------------
// The demo branch

TEST_F(BranchDataTest, DemoBranchLoadsWhole) {
  SetTerminalBranch("a1b2c3d4e5f60718293a4b5c6d7e8f90");
  const auto c = LoadOk(DemoText());

  // Menus in OrderIndex order, the inactive menu 4 left out.
  EXPECT_EQ(Ids(c->GetMenus(), &Menu::Id), (std::vector<int32_t>{1, 2, 3}));
  // Item 1902 is inactive: cleaned out of menu 1, yet its placement stays in MenuBookItems.
  ASSERT_NE(c->GetMenuBookItem(1, 1902), nullptr);
  const auto& firstCategory = c->GetMenus()[0]->MenuCategories[0]->Items;
  EXPECT_TRUE(std::none_of(firstCategory.begin(), firstCategory.end(), [](const auto& b) { return b->MenuItemID == 1902; }));
  EXPECT_FALSE(c->GetMenuItem(1902)->Active);  // still cached: SetMenuItems takes every item
  EXPECT_EQ(c->GetMenuBookItem(4, 1901), nullptr);

  // Barcodes only from menu 3, the one with barcodes enabled.
  EXPECT_EQ(c->GetMenuItemByBarcode("012345678905"), MenuItemPair(3, 1404));
  EXPECT_EQ(c->GetMenuItemByBarcode("850003716201"), MenuItemPair(3, 1801));

  // Settings: "Comp..." discounts out, false Index first, custom payments by their Index text.
  EXPECT_EQ(Names(c->DiscountSetting()), (std::vector<std::string>{"Staff Meal", "$5 Off", "Happy Hour"}));
  EXPECT_EQ(Names(c->SurchargeSetting()), (std::vector<std::string>{"Delivery Fee", "Event Service", "Large Party"}));
  EXPECT_EQ(Names(c->CustomPayments()), (std::vector<std::string>{"Check", "Paper Voucher", "Delivery Tablet"}));
  EXPECT_EQ(Ids(c->PaymentTypesBranch(), &PaymentTypeSort::Index), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(c->Floors().size(), 2u);
  EXPECT_EQ(c->Floors()[0].second, "Main Dining");
  ASSERT_NE(c->BranchDetails(), nullptr);
  EXPECT_EQ(c->BranchDetails()->ID, "a1b2c3d4e5f60718293a4b5c6d7e8f90");
  EXPECT_EQ(c->CompanyDetails()->CompanyName, "Lakeside Noodle House");
  EXPECT_TRUE(c->HasCertificate());
  EXPECT_FALSE(c->HasLoyalty());
  EXPECT_TRUE(c->IsRewardCompany());  // the demo company runs the loyalty programme
  EXPECT_EQ(c->GratuitySetting(), nullptr);

  // Staff: permissions folded from the roles; passcodes; role names.
  const auto both = c->GetStaff("3333");
  ASSERT_NE(both, nullptr);
  ASSERT_NE(both->GroupedPermissions, nullptr);
  EXPECT_EQ(c->GetStaff("1111")->ID, 2);
  EXPECT_EQ(c->GetStaffType(1), "Manager");

  // Modification groups split: "2" are special requests, the rest modifier groups with views.
  for (int id = 1; id <= 8; ++id) {
    EXPECT_NE(c->GetModifierGroup(id), nullptr) << id;
    EXPECT_NE(c->GetModifierVariantGroup(id), nullptr) << id;
  }
  EXPECT_EQ(c->GetModifierGroup(20), nullptr);
  ASSERT_EQ(c->GetSpecialRequests().size(), 1u);
  EXPECT_EQ(Ids(c->GetSpecialRequests()[0]->ModifierItems, &SpecialRequest::OrderIndex),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_NE(c->GetSpecialRequest(201), nullptr);
  EXPECT_EQ(c->GetMenuItem(1101)->VariantGroup, c->GetVariantGroup(1));
}

TEST_F(BranchDataTest, RecordsSeeTheLiveCache) {
  LoadOk(DemoText());
  // A book item finds its menu item through the record context, which now reads the cache.
  MenuBookItem book;
  book.MenuItemID = 1101;
  EXPECT_EQ(book.MenuItem(), BranchData::GetMenuItem(1101));
  EXPECT_EQ(RecordContext::Get().Branch().GetVariantName(11, true), BranchData::GetVariant(11)->GetName(true));
  // A reload is seen by the same lookup at once.
  LoadOk(Fixture("menus.json"));
  EXPECT_EQ(RecordContext::Get().Branch().GetMenuItem(1101)->ID, 0);
  EXPECT_EQ(RecordContext::Get().Branch().GetMenuItem(501)->ID, 501);
}

// ---------------------------------------------------------------------------------------------
// Order and filters

TEST_F(BranchDataTest, MenusAreOrderedAndFiltered) {
  const auto c = LoadOk(Fixture("menus.json"));
  // OrderIndex 2, 1, 1 in the reply: 10 and 30 (equal indexes, reply order), then 20; the
  // inactive menu 40 and the hidden menu 50 are in no map.
  EXPECT_EQ(Ids(c->GetMenus(), &Menu::Id), (std::vector<int32_t>{10, 30, 20}));
  EXPECT_EQ(c->GetMenuBookItem(40, 506), nullptr);
  EXPECT_EQ(c->GetMenuBookItem(50, 507), nullptr);
  EXPECT_EQ(c->GetMenuItemByBarcode("6666666"), std::nullopt);
  EXPECT_EQ(c->GetMenuItemByBarcode("7777777"), std::nullopt);
  // Categories: active ones, visible or not.
  EXPECT_NE(c->GetMenuCategory(2), nullptr);
  EXPECT_EQ(c->GetMenuCategory(3), nullptr);
  EXPECT_EQ(c->GetItemsCategoryName(505), "Bread");
  EXPECT_EQ(c->GetItemsCategoryName(513), "");   // category 3 is not cached
  EXPECT_EQ(c->GetItemsCategoryName(9999), "");  // nor is the item
}

TEST_F(BranchDataTest, CleanedOutItemsKeepTheirPlacementButGetNoBarcodeOrTile) {
  const auto c = LoadOk(Fixture("menus.json"));
  const auto market = c->GetMenus()[2];
  ASSERT_EQ(market->Id, 20);
  // 503 is inactive: cleaned out of the menu, still in MenuBookItems, no barcode, no tile.
  EXPECT_NE(c->GetMenuBookItem(20, 503), nullptr);
  EXPECT_EQ(c->GetMenuItemByBarcode("3333333"), std::nullopt);
  std::vector<int32_t> tiles;
  for (const auto& t : market->MenuItemEntities) tiles.push_back(t->ItemID);
  EXPECT_EQ(tiles, (std::vector<int32_t>{501, 514, 502}));
  // Three-level menus have no tiles.
  EXPECT_TRUE(c->GetMenus()[0]->MenuItemEntities.empty());
}

TEST_F(BranchDataTest, SettingsListsAndSingleValues) {
  const auto c = LoadOk(Fixture("menus.json"));
  EXPECT_EQ(Texts(c->GetVoidReasons()), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Names(c->CustomPayments()), (std::vector<std::string>{"Check", "Voucher", "Tablet"}));
  EXPECT_EQ(Ids(c->PaymentTypesBranch(), &PaymentTypeSort::Index), (std::vector<int32_t>{1, 2, 3}));
  // Only names beginning with "Comp" are left out; false Index before true, stable.
  EXPECT_EQ(Names(c->DiscountSetting()), (std::vector<std::string>{"Staff Comp", "comp lowercase", "Happy Hour"}));
  EXPECT_EQ(Names(c->SurchargeSetting()), (std::vector<std::string>{"Delivery", "Event", "Party"}));
  EXPECT_EQ(Texts(c->GetPayoutCategories()), (std::vector<std::string>{"Produce", "Old Vendor"}));
  ASSERT_EQ(c->Floors().size(), 2u);
  EXPECT_EQ(c->Floors()[0], BranchContents::IdName("f-1", "Main"));
  EXPECT_EQ(Texts(c->GetTableTypes()), (std::vector<std::string>{"2-Top", "4-Top"}));
  EXPECT_EQ(c->GetTableTypeName("tt-4"), "4-Top");
  EXPECT_EQ(c->GetTableTypeID("2-Top"), "tt-2");
  EXPECT_EQ(c->GetTableTypeName("TT-4"), std::nullopt);
  // The terminal's branch is the first with its id.
  EXPECT_EQ(c->BranchDetails()->Name, "Harbour");
  EXPECT_EQ(c->GetBranch("b-other")->Name, "Uptown");
  EXPECT_EQ(c->GetBranch("B-OTHER"), nullptr);
  EXPECT_EQ(c->GoogleMapKey(), "map-key-1");
  EXPECT_EQ(c->OtherSettings()->ThemeColor, "Blue");
  EXPECT_EQ(c->DisplaySettings()->SlideshowSpeed, 7);
  EXPECT_TRUE(c->PrinterSetting()->AutoSalesReceipt);
  EXPECT_EQ(c->DeliverySettings()->DefaultPickupPrepTime, 20);
  EXPECT_EQ(c->TaxSection()->ServiceTaxPerc, 3.5);
  EXPECT_EQ(c->AttendanceSettings()->Threshold, 10);
  EXPECT_EQ(c->Tips()->Tip1Perc, Decimal::Parse("15"));
  ASSERT_NE(c->SurchargeSuggestion(), nullptr);
  ASSERT_NE(c->DiscountSuggestion(), nullptr);
  // Home buttons: a type the branch lacks gives a new invisible one, not stored.
  EXPECT_TRUE(c->GetHomeSetting(3)->IsVisible);
  const auto missing = c->GetHomeSetting(8);
  EXPECT_FALSE(missing->IsVisible);
  EXPECT_NE(c->GetHomeSetting(8), missing);
}

TEST_F(BranchDataTest, TerminalBranchMissingLeavesBranchDetailsAbsent) {
  SetTerminalBranch("b-elsewhere");
  const auto c = LoadOk(Fixture("menus.json"));
  EXPECT_EQ(c->GetBranches().size(), 3u);
  EXPECT_EQ(c->BranchDetails(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Modifiers, variants, special requests, staff

TEST_F(BranchDataTest, ModifierGroupsFirstWinsAndTheJsonRoundTrip) {
  const auto c = LoadOk(Fixture("menus.json"));
  // Two groups with ID 1: the first one stays; the items of both are there, each id once,
  // from the first group that lists it.
  const auto sauce = c->GetModifierGroup(1);
  ASSERT_NE(sauce, nullptr);
  EXPECT_EQ(sauce->GetName(true), "Sauce");
  EXPECT_EQ(c->GetModifierVariantGroup(1)->Name, "Sauce");
  EXPECT_EQ(c->GetModifierItem(102), sauce->ModifierItems[1]);
  EXPECT_NE(c->GetModifierItem(103), nullptr);
  // A group without Type is a modifier group; the read hooks of the copy ran.
  EXPECT_NE(c->GetModifierGroup(8), nullptr);
  EXPECT_EQ(sauce->ReadableRequirements, "(Choose 1)");
  EXPECT_EQ(sauce->GroupColor, (Color{255, 0x10, 0x20, 0x30}));
  // The view lists the items by OrderIndex.
  const auto view = c->GetModifierVariantGroup(1);
  ASSERT_EQ(view->Items.size(), 2u);
  EXPECT_EQ(view->Items[0]->ID, 102);
  // Type "2" groups are special requests, sorted by OrderIndex.
  EXPECT_EQ(c->GetModifierGroup(9), nullptr);
  ASSERT_EQ(c->GetSpecialRequests().size(), 1u);
  EXPECT_EQ(Ids(c->GetSpecialRequests()[0]->ModifierItems, &SpecialRequest::ID), (std::vector<int32_t>{901, 902}));
  EXPECT_EQ(c->GetSpecialRequest(902)->Price2, Decimal::Parse("0.50"));
}

TEST_F(BranchDataTest, VariantsAndPrefixes) {
  const auto c = LoadOk(Fixture("menus.json"));
  EXPECT_EQ(Ids(c->GetVariantGroup(1)->VariantList, &Variant::ID), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(c->GetMenuItem(501)->VariantGroup, c->GetVariantGroup(1));
  EXPECT_EQ(c->GetVariantName(12, true), "Large");
  EXPECT_EQ(c->GetVariantName(99, true), "[Variant, Variant]");
  EXPECT_EQ(c->GetVariantName(std::nullopt, true), std::nullopt);
  // Disabled prefixes are not offered, but are still found by type (exactly).
  std::vector<std::string> offered;
  for (const auto& p : c->GetSpecialRequestPrefixes()) offered.push_back(*p->Type);
  EXPECT_EQ(offered, (std::vector<std::string>{"no", "light"}));
  EXPECT_NE(c->GetSpecialRequestPrefix("extra"), nullptr);
  EXPECT_EQ(c->GetSpecialRequestPrefix("No"), nullptr);
}

TEST_F(BranchDataTest, StaffLookupsAndPermissions) {
  const auto c = LoadOk(Fixture("menus.json"));
  // A shared passcode finds the member listed first; an empty passcode finds nobody, even
  // though a member has an empty PosPin.
  EXPECT_EQ(c->GetStaff("1234")->NickName, "Ann");
  EXPECT_EQ(c->GetStaff(""), nullptr);
  EXPECT_EQ(c->GetStaff("12345"), nullptr);
  EXPECT_EQ(c->GetStaff(2)->NickName, "Ben");
  EXPECT_EQ(c->GetStaff(99), nullptr);
  // Ann holds types 9 (unknown) and 4: permissions from type 4 alone.
  const auto ann = c->GetStaff(1);
  ASSERT_NE(ann->GroupedPermissions, nullptr);
  EXPECT_TRUE(ann->GroupedPermissions->TakeOrder);
  EXPECT_FALSE(ann->GroupedPermissions->Payout);
  EXPECT_TRUE(c->GetStaff(2)->GroupedPermissions->Payout);
  EXPECT_EQ(c->GetStaffType(5), "Manager");
  EXPECT_EQ(c->GetStaffType(9), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Barcodes

TEST_F(BranchDataTest, BarcodeProbes) {
  const auto c = LoadOk(Fixture("menus.json"));
  const struct {
    const char* Code;
    std::optional<MenuItemPair> Expected;
  } cases[] = {
      {"1234567", MenuItemPair(10, 501)},         // whole code; menu 10 enumerates before 20
      {"0212345678905", MenuItemPair(10, 504)},   // 13 chars, "02": the 8-character entry wins
      {"0212345078905", MenuItemPair(10, 510)},   // ... else the first 7 characters
      {"0298765432109", MenuItemPair(10, 512)},   // ... prefixes fail: the whole code
      {"0299999999999", std::nullopt},
      {"2123456789012", std::nullopt},            // 13 chars starting "21": no prefix probes
      {"212345678901", MenuItemPair(10, 509)},    // 12 chars, "2": the 7-character entry wins
      {"212345078901", MenuItemPair(10, 508)},    // ... else the first 6 characters
      {"298765432109", MenuItemPair(10, 513)},    // ... prefixes fail: the whole code
      {"21234567890", std::nullopt},              // 11 and 14 characters: whole code only
      {"21234567890123", std::nullopt},
      {"5555555", std::nullopt},                  // menu 30 has barcodes off
      {"", std::nullopt},                         // item 502's empty barcode is not stored
      {"8888888", MenuItemPair(20, 514)},         // after the item both barcode menus hold
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(c->GetMenuItemByBarcode(tc.Code), tc.Expected) << tc.Code;
  }
}

// ---------------------------------------------------------------------------------------------
// Repeated keys (mended: never a fill stopped part-way)

TEST_F(BranchDataTest, RepeatedKeysKeepTheFirstEntryAndAreReported) {
  const auto c = LoadOk(Fixture("duplicates.json"));
  // Items: the first of ID 1 stays and the fill goes on to 2 and 3.
  EXPECT_EQ(c->GetMenuItem(1)->Description, "first");
  EXPECT_EQ(c->GetMenuItem(3)->ID, 3);
  // Menus: the repeated menu 1 is left out with its placements; the repeated placement (1, 1)
  // keeps the first book item and (1, 2) follows.
  ASSERT_EQ(c->GetMenus().size(), 1u);
  EXPECT_EQ(c->GetMenuBookItem(1, 1)->DefaultPrice, Decimal());
  EXPECT_NE(c->GetMenuBookItem(1, 2), nullptr);
  EXPECT_EQ(c->GetMenuBookItem(1, 3), nullptr);
  EXPECT_EQ(c->GetMenuCategory(1)->ColorCode, "#111111");
  EXPECT_NE(c->GetMenuCategory(2), nullptr);
  // Special requests and groups, prefixes, staff types.
  EXPECT_EQ(c->GetSpecialRequest(901)->Price2, Decimal::Parse("1"));
  EXPECT_NE(c->GetSpecialRequest(902), nullptr);
  EXPECT_EQ(Ids(c->GetSpecialRequests(), &SpecialRequestGroup::ID), (std::vector<int32_t>{9, 10}));
  EXPECT_EQ(c->GetSpecialRequestPrefix("no")->ID, 1);
  EXPECT_NE(c->GetSpecialRequestPrefix("add"), nullptr);
  EXPECT_EQ(c->GetStaffType(4), "Server");
  EXPECT_EQ(c->GetStaffType(5), "Manager");
  EXPECT_NE(c->GetStaff("1111")->GroupedPermissions, nullptr);

  // One "POS" event per member that skipped entries, naming the operation.
  const auto events = PosActions();
  std::vector<std::string> actions;
  for (const auto& e : events) actions.push_back(e.Properties[0].second.value_or(""));
  EXPECT_EQ(actions, (std::vector<std::string>{"SetStaffTypes", "SetSpecialRequestPrefix", "SetSpecialRequestGroup",
                                               "SetSpecialRequestGroup", "SetMenus", "SetMenus", "SetMenuCategories",
                                               "SetMenuItems"}));
  const auto& prefixEvent = events[1].Properties;
  ASSERT_EQ(prefixEvent.size(), 3u);
  EXPECT_EQ(prefixEvent[1].second, "SpecialRequestPrefixes: 1 repeated key(s) skipped, the first entry of each kept "
                                   "(first: \"no\"); 1 entry(ies) without a key skipped");
}

TEST_F(BranchDataTest, ItemInTwoBarcodeMenusKeepsEveryLaterBarcode) {
  LoadOk(Fixture("menus.json"));
  // 501 is in menus 10 and 20, both with barcodes: the entry of menu 10 stays, and the items
  // after 501 in menu 20 still get theirs.
  EXPECT_EQ(BranchData::GetMenuItemByBarcode("1234567"), MenuItemPair(10, 501));
  EXPECT_EQ(BranchData::GetMenuItemByBarcode("8888888"), MenuItemPair(20, 514));
  const auto events = PosActions();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Properties[0].second, "InitBarcodeItems");
  EXPECT_EQ(events[0].Properties[1].second,
            "BarcodeItems: 1 repeated key(s) skipped, the first entry of each kept (first: \"1234567\")");
}

// ---------------------------------------------------------------------------------------------
// Reloads and failures

TEST_F(BranchDataTest, ReloadReplacesAndCarriesOver) {
  const auto first = LoadOk(Fixture("menus.json"));
  sink->Clear();
  const auto c = LoadOk(Fixture("reload.json"));
  ASSERT_NE(c, first);

  // Rebuilt from the new reply only.
  EXPECT_EQ(Ids(c->GetMenus(), &Menu::Id), (std::vector<int32_t>{60}));
  EXPECT_EQ(c->GetMenuBookItem(10, 501), nullptr);
  EXPECT_EQ(c->GetMenuItem(501)->ID, 0);
  EXPECT_EQ(c->GetMenuItemByBarcode("1234567"), std::nullopt);
  EXPECT_EQ(c->GetMenuItemByBarcode("7777777"), MenuItemPair(60, 601));
  EXPECT_EQ(c->GetVariantGroup(1), nullptr);
  EXPECT_EQ(c->GetVariant(11), nullptr);
  EXPECT_EQ(c->GetMenuItem(601)->VariantGroup, c->GetVariantGroup(2));
  EXPECT_EQ(c->GetModifierGroup(1), nullptr);
  EXPECT_NE(c->GetModifierItem(301), nullptr);
  EXPECT_TRUE(c->GetSpecialRequests().empty());
  EXPECT_EQ(Texts(c->GetVoidReasons()), (std::vector<std::string>{"Spilled"}));
  // A reply without table types or floors reads as empty lists, which empty them.
  EXPECT_TRUE(c->GetTableTypes().empty());
  EXPECT_TRUE(c->Floors().empty());
  EXPECT_FALSE(c->HasCertificate());
  EXPECT_EQ(c->GoogleMapKey(), std::nullopt);
  EXPECT_EQ(c->OtherSettings()->ThemeColor, "Green");
  EXPECT_EQ(c->PrinterSetting(), nullptr);

  // Carried over: the prefixes (the reply has none).
  EXPECT_NE(c->GetSpecialRequestPrefix("no"), nullptr);
  // Lists the reply lacks become empty, records the reply lacks their defaults.
  EXPECT_FALSE(c->GetHomeSetting(3)->IsVisible);
  EXPECT_TRUE(c->GetShiftSlots().empty());
  EXPECT_EQ(c->TaxSection()->ServiceTaxPerc, 0.0);
  EXPECT_EQ(c->AttendanceSettings()->Threshold, 0);
  // No staff types in the reply: none stored, reported, and the staff still get permissions.
  EXPECT_EQ(c->GetStaffType(4), std::nullopt);
  ASSERT_NE(c->GetStaff("7777")->GroupedPermissions, nullptr);
  EXPECT_FALSE(c->GetStaff("7777")->GroupedPermissions->TakeOrder);
  const auto events = PosActions();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Properties[0].second, "SetStaffTypes");

  // Records handed out earlier are not touched by the reload.
  EXPECT_EQ(first->GetMenuItem(501)->ID, 501);
  EXPECT_EQ(first->GetMenus().size(), 3u);
}

TEST_F(BranchDataTest, FailedLoadKeepsThePublishedContents) {
  const auto before = LoadOk(Fixture("menus.json"));
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"not JSON", "{\"Menus\": ["},
      {"not an object", "[1, 2]"},
      {"no company", R"({"PosDisplaySetting": {}, "PosOtherSetting": {}, "TipsSetting": {}})"},
      {"no tip settings", R"({"PosDisplaySetting": {}, "PosOtherSetting": {}, "Company": {}})"},
      {"null", "null"},
  };
  for (const auto& tc : cases) {
    const auto result = BranchData::Load(tc.Text);
    EXPECT_FALSE(result.Ok) << tc.Name;
    EXPECT_FALSE(result.Error.empty()) << tc.Name;
    EXPECT_EQ(BranchData::Current(), before) << tc.Name;
  }
}

// ---------------------------------------------------------------------------------------------
// Steps, hooks and threads

// A UI thread of its own: runs handed-over work in order and reports when each task is done.
class UiThread final : public UiDispatcher {
 public:
  UiThread() : thread_([this] { Loop(); }) {}
  ~UiThread() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  std::thread::id Id() const { return thread_.get_id(); }

  void RunAndWait(std::function<QCoro::Task<>()> work) override {
    std::promise<void> finished;
    auto future = finished.get_future();
    Post([&] {
      StartUiWork(std::move(work), [&finished](std::exception_ptr e) {
        if (e) {
          finished.set_exception(e);
        } else {
          finished.set_value();
        }
      });
    });
    future.get();
  }

 private:
  void Post(std::function<void()> f) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(f));
    }
    wake_.notify_all();
  }
  void Loop() {
    for (;;) {
      std::function<void()> f;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        f = std::move(queue_.front());
        queue_.pop_front();
      }
      f();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  std::thread thread_;
};

// Pictures by id: "img-<id>" for a listed image, "placeholder" otherwise; logos as 1x1 bitmaps.
class FakeImages final : public ImageHooks {
 public:
  struct Call {
    std::string What;
    int32_t Id = 0;
    bool Flag = false;
    std::thread::id Thread;
  };
  std::vector<Call> calls;
  std::mutex mutex;

  void CacheImage(const Images& image) override { Note("cache", image.ID, false); }
  QCoro::Task<std::string> GetImageAsync(const ImageList& images, int32_t id, bool fetch) override {
    Note("image", id, fetch);
    co_return Listed(images, id) ? "img-" + std::to_string(id) : std::string("placeholder");
  }
  QCoro::Task<std::shared_ptr<BitmapImage>> GetImageAsBlackOrWhiteAsync(const ImageList& images, int32_t id,
                                                                       bool toWhite) override {
    Note(toWhite ? "white" : "black", id, toWhite);
    if (!Listed(images, id)) co_return std::shared_ptr<BitmapImage>();
    const uint8_t v = toWhite ? 255 : 0;
    co_return std::make_shared<BitmapImage>(BitmapImage{1, 1, {v, v, v, 255}});
  }
  QCoro::Task<std::string> ToBase64Async(std::shared_ptr<const BitmapImage> bitmap) override {
    Note("base64", 0, false);
    co_return bitmap ? "png-" + std::to_string(bitmap->Pixels[0]) : std::string();
  }

  std::vector<std::string> Seen(const std::string& what) {
    std::lock_guard lock(mutex);
    std::vector<std::string> out;
    for (const auto& c : calls) {
      if (c.What == what) out.push_back(std::to_string(c.Id) + (c.Flag ? "+" : ""));
    }
    return out;
  }

 private:
  static bool Listed(const ImageList& images, int32_t id) {
    return std::any_of(images.begin(), images.end(), [&](const auto& i) { return i->ID == id; });
  }
  void Note(const char* what, int32_t id, bool flag) {
    std::lock_guard lock(mutex);
    calls.push_back({what, id, flag, std::this_thread::get_id()});
  }
};

struct FakePrinter final : PrinterLogoHook {
  std::vector<std::string> logos;
  void InitLogo(const std::string& base64Png) override { logos.push_back(base64Png); }
};

// Pictures that fail for one image id.
class FailingImages final : public ImageHooks {
 public:
  explicit FailingImages(int32_t failing) : failing_(failing) {}
  void CacheImage(const Images&) override {}
  QCoro::Task<std::string> GetImageAsync(const ImageList&, int32_t id, bool) override {
    if (id == failing_) throw std::runtime_error("picture " + std::to_string(id) + " unreadable");
    co_return std::string("img");
  }
  QCoro::Task<std::shared_ptr<BitmapImage>> GetImageAsBlackOrWhiteAsync(const ImageList&, int32_t, bool) override {
    co_return std::shared_ptr<BitmapImage>();
  }
  QCoro::Task<std::string> ToBase64Async(std::shared_ptr<const BitmapImage>) override { co_return std::string(); }

 private:
  int32_t failing_;
};

TEST_F(BranchDataTest, ErrorDuringTheStepsKeepsThePublishedContents) {
  const auto before = LoadOk(Fixture("menus.json"));
  UiThread ui;
  FailingImages logoFails(5), pictureFails(7);
  const struct {
    const char* Name;
    std::function<void(BranchLoadHooks&)> Hook;
    const char* Message;
    bool MenuLoadError;
  } cases[] = {
      {"sounds", [](auto& h) { h.LoadAlertSounds = [] { throw std::runtime_error("no audio"); }; }, "no audio", false},
      {"company logo", [&](auto& h) { h.Dispatcher = &ui; h.Images = &logoFails; }, "picture 5 unreadable", false},
      {"item picture", [&](auto& h) { h.Dispatcher = &ui; h.Images = &pictureFails; }, "picture 7 unreadable", true},
  };
  for (const auto& tc : cases) {
    sink->Clear();
    BranchLoadHooks hooks;
    tc.Hook(hooks);
    const auto result = BranchData::Load(Fixture("menus.json"), hooks);
    EXPECT_FALSE(result.Ok) << tc.Name;
    EXPECT_NE(result.Error.find(tc.Message), std::string::npos) << tc.Name << ": " << result.Error;
    EXPECT_EQ(BranchData::Current(), before) << tc.Name;
    const auto actions = PosActions();
    const bool logged = std::any_of(actions.begin(), actions.end(), [](const auto& e) {
      return e.Properties[0].second == "Menu Load Error" && e.Properties[1].second->find("unreadable") != std::string::npos;
    });
    EXPECT_EQ(logged, tc.MenuLoadError) << tc.Name;
  }
}

TEST_F(BranchDataTest, StepsRunInOrderWithTheirHandOvers) {
  const auto previous = LoadOk(Fixture("reload.json"));
  sink->Clear();
  const bool wasOnline = Globals::IsConnectedToInternet();
  Globals::SetIsConnectedToInternet(true);

  UiThread ui;
  FakeImages images;
  FakePrinter printer;
  int progress = 0;
  std::thread::id soundsThread;
  std::shared_ptr<const BranchContents> publishedDuringLoad;
  BranchLoadHooks hooks;
  hooks.Dispatcher = &ui;
  hooks.Images = &images;
  hooks.PrinterLogo = &printer;
  hooks.Progress = [&](int n) { progress += n; };
  hooks.LoadAlertSounds = [&] {
    soundsThread = std::this_thread::get_id();
    publishedDuringLoad = BranchData::Current();
  };
  const auto c = LoadOk(Fixture("menus.json"), hooks);
  Globals::SetIsConnectedToInternet(wasOnline);

  EXPECT_EQ(PosStatuses(), (std::vector<std::string>{"Load Images", "Load Business", "Init Printer Service", "Load Types",
                                                     "Load Settings", "Load Staff", "Load Receipts", "Load Menu"}));
  EXPECT_EQ(progress, 2 + 34 + 13);  // images + fixed steps + menu items
  // Nothing of the new load is visible before it has finished.
  EXPECT_EQ(publishedDuringLoad, previous);
  EXPECT_EQ(soundsThread, ui.Id());

  // The listed images are cached on the worker; the pictures are made on the UI thread.
  EXPECT_EQ(images.Seen("cache"), (std::vector<std::string>{"5", "7"}));
  for (const auto& call : images.calls) {
    EXPECT_EQ(call.Thread == ui.Id(), call.What != "cache") << call.What;
  }
  // Company logo (fetching allowed) and its white form, the black printer logo, then the
  // pictures of items with an ImageID of at least 1 (fetching while online).
  EXPECT_EQ(images.Seen("image"), (std::vector<std::string>{"5+", "7+", "7+"}));
  EXPECT_EQ(images.Seen("white"), (std::vector<std::string>{"5+"}));
  EXPECT_EQ(images.Seen("black"), (std::vector<std::string>{"5"}));
  EXPECT_EQ(printer.logos, (std::vector<std::string>{"png-0"}));
  EXPECT_EQ(c->CompanyImage(), "img-5");
  ASSERT_NE(c->CompanyWhiteImage(), nullptr);
  EXPECT_EQ(c->CompanyWhiteImage()->Pixels[0], 255);
  EXPECT_EQ(c->GetMenuItem(501)->DisplayImage, "img-7");
  EXPECT_EQ(c->GetMenuItem(502)->DisplayImage, std::nullopt);
  // The tiles are built after the pictures.
  EXPECT_EQ(c->GetMenus()[2]->MenuItemEntities[0]->Image, "img-7");
}

TEST_F(BranchDataTest, CompanyWithoutUsableLogoAndMissingCompanyRecord) {
  FakeImages images;
  FakePrinter printer;
  BranchLoadHooks hooks;
  hooks.Images = &images;
  hooks.PrinterLogo = &printer;
  // Image 5 is not listed in the reload reply: placeholder picture, no white logo, empty text.
  const auto c = LoadOk(Fixture("reload.json"), hooks);
  EXPECT_EQ(c->CompanyImage(), "placeholder");
  EXPECT_EQ(c->CompanyWhiteImage(), nullptr);
  EXPECT_EQ(printer.logos, (std::vector<std::string>{""}));

  // Without hooks no pictures are made, and none of the earlier load's survive.
  const auto bare = LoadOk(Fixture("reload.json"));
  EXPECT_EQ(bare->CompanyImage(), std::nullopt);
  EXPECT_EQ(bare->CompanyWhiteImage(), nullptr);

  BranchContents contents;
  QCoro::Task<> done = contents.SetCompanyAndLogo(nullptr, nullptr);
  ASSERT_TRUE(done.isReady());
  EXPECT_EQ(contents.CompanyDetails()->CompanyName, "Sample Company");
  EXPECT_EQ(contents.CompanyDetails()->ImageID, 0);
}

TEST_F(BranchDataTest, ReadersOnOtherThreadsSeeWholeSetsOnly) {
  // (menus, staff) of each set the reader may meet: the empty start, the demo, the fixture.
  const std::vector<std::pair<std::size_t, std::size_t>> whole = {{0, 0}, {3, 5}, {3, 4}};
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop) {
      const auto set = BranchData::Current();
      const std::pair<std::size_t, std::size_t> seen(set->GetMenus().size(), set->GetStaffs().size());
      if (std::find(whole.begin(), whole.end(), seen) == whole.end()) ++torn;
      // Lookups of one set agree with each other.
      if (seen.second == 5 && set->GetMenuItemByBarcode("012345678905") != MenuItemPair(3, 1404)) ++torn;
      if (seen.second == 4 && set->GetMenuItemByBarcode("1234567") != MenuItemPair(10, 501)) ++torn;
      ++reads;
    }
  });
  const std::string demo = DemoText();
  const std::string fixture = Fixture("menus.json");
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(BranchData::Load(i % 2 ? fixture : demo).Ok);
  }
  while (reads < 100) std::this_thread::yield();
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
}

TEST_F(BranchDataTest, FixedTablesAndHandedOutLists) {
  const struct {
    int Type;
    std::optional<std::string> Picture;
  } pictures[] = {{0, std::nullopt},  {1, "table1.png"}, {5, "table5.png"}, {6, std::nullopt},   {7, "chair1.png"},
                  {9, std::nullopt},  {11, "door2.png"}, {12, std::nullopt}, {15, "bar3.png"},   {16, std::nullopt},
                  {18, "decor2.png"}, {19, std::nullopt}, {-1, std::nullopt}};
  for (const auto& p : pictures) EXPECT_EQ(BranchData::GetFloorObjectImage(p.Type), p.Picture) << p.Type;

  const auto a = BranchData::GetPaymentTypes();
  const auto b = BranchData::GetPaymentTypes();
  EXPECT_EQ(Names(a), (std::vector<std::string>{"cash", "voucher", "certificate", "coupon", "house comp", "credit", "gift card"}));
  EXPECT_EQ(Names(a), Names(b));
  EXPECT_NE(a[0], b[0]);
  EXPECT_EQ(a[0]->ID, PaymentTypeID::None);

  // Before the first load every lookup answers (nothing found), and the lists are empty.
  EXPECT_EQ(BranchData::GetMenuItem(1)->ID, 0);
  EXPECT_TRUE(BranchData::GetStaffs()->empty());
  EXPECT_EQ(BranchData::GetStaff("1234"), nullptr);

  // A handed-out list stays valid after a reload replaced the set it came from.
  LoadOk(Fixture("menus.json"));
  const auto staff = BranchData::GetStaffs();
  LoadOk(Fixture("reload.json"));
  ASSERT_EQ(staff->size(), 4u);
  EXPECT_EQ((*staff)[0]->NickName, "Ann");
  EXPECT_EQ(BranchData::GetStaffs()->size(), 1u);
}

}  // namespace
