// Loading a large branch (20 menus, 5,000 items, 500 modifier groups, 100 staff, 200 tables)
// from the order server's reply text into the reference-data cache, against
// nlohmann::json::parse of the same text. Prints both times, the ratio (goal: at most 1.5) and
// the peak memory of the process.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/BranchData.h"
#include "data/TelemetrySink.h"

using namespace velk;

namespace {

// The sizes divide evenly on purpose: 5,000 items over 20 * 10 categories gives 25 items each, and
// 200 tables over 4 sections gives 50 each. MenuJson and SectionJson use integer division, so a
// size that does not divide leaves the remainder out of the menus or the floor plan.
constexpr int kMenus = 20;
constexpr int kCategoriesPerMenu = 10;
constexpr int kItems = 5000;
constexpr int kModifierGroups = 500;
constexpr int kModifiersPerGroup = 6;
constexpr int kStaff = 100;
constexpr int kStaffTypes = 8;
constexpr int kSections = 4;
constexpr int kTables = 200;

// Formats into a stack buffer and appends the result to out. snprintf returns the length the full
// text would need, so a result of 4096 or more means it was cut short; the program then aborts
// instead of measuring broken JSON. One call can therefore add at most 4,095 bytes, which is why
// the longer records are written in several pieces. The format arrives as a parameter, so matching
// its placeholders to the arguments is up to the caller.
template <class... A>
void Append(std::string& out, const char* format, A... args) {
  char buf[4096];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  if (n < 0 || n >= int(sizeof buf)) std::abort();
  out.append(buf, std::size_t(n));
}

void Names(std::string& out, const char* key, int id, const char* english, const char* other) {
  Append(out,
         R"("NameList":[{"Id":%d,"%s":%d,"LanguageID":1,"LocalName":"%s %d","OnlineName":"%s %d","ShortName":null},)"
         R"({"Id":%d,"%s":%d,"LanguageID":2,"LocalName":"%s %d","OnlineName":null,"ShortName":null}])",
         id * 10 + 1, key, id, english, id, english, id, id * 10 + 2, key, id, other, id);
}

// Writes item i under the id 10000 + i, the same id and the same 5 + i % 20 price that MenuJson
// works out for it. The index also varies the record: each tenth item has a barcode, each seventh
// has image 0 and each 97th is inactive.
void MenuItemJson(std::string& out, int i) {
  const int id = 10000 + i;
  // The barcode argument carries its own quotes because the other case is a bare null. The
  // temporary string behind c_str() lives until the end of this whole statement, so the pointer is
  // still valid inside Append.
  Append(out,
         R"({"ID":%d,"Description":"House special number %d","LocalVisible":true,"IsOpenItem":false,)"
         R"("MenuCategoryID":%d,"ImageID":%d,"ColorCode":"#F2CC8F","DefaultPrice":%d.95,"IsUsingPickUpDate":false,)"
         R"("Barcode":%s,"Active":%s,"UseScale":false,"UnitType":null,)",
         id, i, 100 + i % (kMenus * kCategoriesPerMenu), i % 7 == 0 ? 0 : 1000 + i, 5 + i % 20,
         i % 10 == 0 ? ("\"" + std::to_string(2000000 + i) + "\"").c_str() : "null", i % 97 == 0 ? "false" : "true");
  Names(out, "MenuItemID", id, "Beef Noodle Soup", "\\u725b\\u8089\\u9eb5");
  Append(out, R"(,"VariantGroups":[{"MenuItemID":%d,"VariantGroupID":%d,"OrderIndex":1}],)", id, 1 + i % 10);
  out += R"("IsFoodStampItem":false,"IsSoldOut":false,"IsFullScreenModifiers":false,"ComboSections":[],"ModifierGroups":[)";
  // Three consecutive groups, wrapping at the end: item 0 gets 1, 2 and 3, item 166 gets 499, 500
  // and 1. The modulus keeps the ids within the ordinary groups, so the special-request groups
  // from 501 up are not linked to an item.
  for (int k = 0; k < 3; ++k) {
    Append(out, R"(%s{"MenuItemID":%d,"ModifierGroupID":%d,"OrderIndex":%d})", k ? "," : "", id,
           1 + (i * 3 + k) % kModifierGroups, k + 1);
  }
  out += R"(],"PriceList":[)";
  // The variant id is the first size of the item's own variant group: item 3 has group 4 and
  // variant 14, which is what the VariantGroups list in Reply writes for that group at k = 0.
  for (int t = 1; t <= 3; ++t) {
    Append(out, R"(%s{"MenuItemID":%d,"OrderTypeID":%d,"VariantIds":"%d","DesignFee":0.00,"Price":%d.95,"IsDefault":true})",
           t > 1 ? "," : "", id, t, 11 + i % 10, 5 + i % 20);
  }
  out += "]}";
}

// Menus are written in the reverse of their OrderIndex: the first gets 20 and the last gets 1, so
// text order and display index disagree.
void MenuJson(std::string& out, int m) {
  Append(out,
         R"({"Id":%d,"OrderIndex":%d,"ColorCode":"#90BE6D","ImageUrl":"","OnlineVisible":true,"LocalVisible":true,)"
         R"("IsUsingSchedule":false,"Is3LevelMenu":%s,"BarcodeEnabled":%s,"Active":true,"Icon":null,"Unicode":"E706",)",
         m + 1, kMenus - m, m % 2 ? "true" : "false", m % 5 == 0 ? "true" : "false");
  Names(out, "MenuID", m + 1, "Menu", "\\u83dc\\u55ae");
  out += R"(,"MenuCategories":[)";
  const int perCategory = kItems / (kMenus * kCategoriesPerMenu);
  for (int c = 0; c < kCategoriesPerMenu; ++c) {
    const int category = m * kCategoriesPerMenu + c;
    Append(out, R"(%s{"MenuCategoryID":%d,"OrderIndex":%d,"Items":[)", c ? "," : "", 100 + category, c + 1);
    for (int k = 0; k < perCategory; ++k) {
      // Items are handed out in consecutive blocks across all menus: menu 1, category 2 is
      // category 12 overall and takes items 300 to 324. Each item is thus listed in exactly one
      // category.
      const int item = category * perCategory + k;
      Append(out, R"(%s{"MenuItemID":%d,"OrderIndex":%d,"DefaultPrice":%d.95,"Multiprice":%s,"Prices":[)", k ? "," : "",
             10000 + item, k + 1, 5 + item % 20, item % 4 == 0 ? "true" : "false");
      // Only multiples of four get variant prices; the others keep an empty Prices list. Such an
      // item is even, so item % 10 is at most 8 and the second id at most 20, which stays within
      // the first-size ids 11 to 20 that exist.
      if (item % 4 == 0) {
        Append(out, R"({"VariantID":%d,"Price":%d.95,"IsActived":true},{"VariantID":%d,"Price":%d.50,"IsActived":true})",
               11 + item % 10, 5 + item % 20, 12 + item % 10, 7 + item % 20);
      }
      out += "]}";
    }
    out += "]}";
  }
  out += "],\"Schedules\":[]}";
}

// Writes one group with its items. The flag sets Type to "2" on the group and on its items alike,
// so the two must be changed together.
void ModifierGroupJson(std::string& out, int g, bool specialRequests) {
  const int id = g + 1;
  Append(out,
         R"({"ID":%d,"BranchID":"a1b2c3d4e5f60718293a4b5c6d7e8f90","CompanyID":"5f3a9c2e8b1d4e6fa0c7d9e1b2a34c56",)", id);
  Names(out, "ModifierGroupID", id, "Toppings", "\\u914d\\u6599");
  Append(out,
         R"(,"MinSelections":%d,"MaxSelections":%d,"Color":"#E76F51","Active":true,"Icon":null,"IsDisplayAmt":true,)"
         R"("Unicode":null,"Type":"%s","OrderIndex":%d,"ModifierItems":[)",
         g % 3, 1 + g % 5, specialRequests ? "2" : "1", id);
  for (int k = 0; k < kModifiersPerGroup; ++k) {
    // Item ids are the group id times 100 plus the position: group 520 has 52000 to 52005. They
    // stay unique as long as a group has no more than 100 items. The OrderIndex written below runs
    // backwards, from 6 down to 1.
    const int item = id * 100 + k;
    Append(out, R"(%s{"ID":%d,"BranchID":"a1b2c3d4e5f60718293a4b5c6d7e8f90","ModifierGroupID":%d,)", k ? "," : "", item, id);
    Names(out, "ModifierItemID", item, "Extra Egg", "\\u52a0\\u86cb");
    Append(out,
           R"(,"Price":%d.50,"IsMandatory":false,"Enabled":true,"IsDeleted":false,"IsDefault":false,"ImageID":false,)"
           R"("GroupType":"%s","OrderIndex":%d,"Price2":0.00})",
           k % 3, specialRequests ? "2" : "1", kModifiersPerGroup - k);
  }
  out += "]}";
}

// Permissions narrow as t grows: type 1 has payout and close-out, types 1 and 2 the summary, types
// 1 to 3 voids. The discount rises by 5 per type, from 0 to 35.
void StaffTypeJson(std::string& out, int t) {
  Append(out,
         R"({"ID":%d,"BranchID":"a1b2c3d4e5f60718293a4b5c6d7e8f90","Name":"Role %d","EmployeeDiscount":%d,)"
         R"("IsDeleted":false,"TakeOrder":true,"OpenDrawer":%s,"GiftCardSell":true,"CertificateSell":true,)"
         R"("Payout":%s,"VoidOrders":%s,"TipAdjust":true,"CustomerInfo":true,"AccessSummary":%s,)"
         R"("PriceOverride":false,"ReopenOrders":true,"CloseOut":%s,"DiscountAll":false,"AccessOrdersPage":%d,)"
         R"("Comp":true,"SplitOrder":true,"PaymentPermissions":[{"StaffTypeId":%d,"PaymentTypeId":1},)"
         R"({"StaffTypeId":%d,"PaymentTypeId":3}],"QtyReduction":true,"Reprint":true})",
         t + 1, t + 1, t * 5, t % 2 ? "true" : "false", t == 0 ? "true" : "false", t < 3 ? "true" : "false",
         t < 2 ? "true" : "false", t == 0 ? "true" : "false", t % 3, t + 1, t + 1);
}

// PINs run from 1000 to 1099, so they are distinct and four digits long. Each member holds two
// types three apart, wrapping at eight: s = 6 gets types 7 and 2. The two can never be the same.
void StaffJson(std::string& out, int s) {
  Append(out,
         R"({"ID":%d,"NickName":"Staff%d","FirstName":"First%d","LastName":"Last%d","OnlineStatus":false,)"
         R"("PosPin":"%04d","EmployeeCard":"9%07d","Active":true,"IsDeleted":false,"IsNeedClockIn":%s,)"
         R"("PermissionsList":[{"StaffID":%d,"StaffTypeID":%d},{"StaffID":%d,"StaffTypeID":%d}],"EmployeeDiscount":0})",
         s + 1, s, s, s, 1000 + s, s, s % 2 ? "true" : "false", s + 1, 1 + s % kStaffTypes, s + 1,
         1 + (s + 3) % kStaffTypes);
}

// Section and table ids are one letter and 31 digits, 32 characters in all. A table's number is f
// * 1000 + t and its name f * 100 + t, so section 1, table 7 is T107; names stay unique while a
// section has at most 100 tables.
void SectionJson(std::string& out, int f) {
  Append(out, R"({"ID":"f%031d","Name":"Floor %d","Width":1000,"Height":800,"OrderIndex":%d,"Color":"#F1FAEE","TableList":[)",
         f, f, kSections - f);
  const int perSection = kTables / kSections;
  for (int t = 0; t < perSection; ++t) {
    // Tables stand in rows of ten at a pitch of 95, which leaves 5 between tables 90 wide. The
    // last column ends at 965 and the fifth row at 490, inside the 1000 by 800 section. The table
    // types cycle through tt-2, tt-4 and tt-6, all of which Reply defines.
    Append(out,
           R"(%s{"ID":"t%031d","Name":"T%d","SectionID":"f%031d","SectionObjectID":%d,"Color":"#FFFFFF","X":%d,"Y":%d,)"
           R"("Width":90,"Height":90,"Rotation":0,"SnapX":%d,"SnapY":%d,"SnapWidth":90,"SnapHeight":90,)"
           R"("TableTypeID":"tt-%d","TableStatus":"available","SeatTime":"0001-01-01T00:00:00","Duration":0,)"
           R"("Guests":0,"OrderTotal":0.00,"Server":null,"OrderNumber":null,"HasQROrder":false})",
           t ? "," : "", f * 1000 + t, f * 100 + t, f, 1 + t % 5, 20 + (t % 10) * 95, 20 + (t / 10) * 95,
           20 + (t % 10) * 95, 20 + (t / 10) * 95, 2 + 2 * (t % 3));
  }
  out += R"(],"DecorationList":[]})";
}

// Writes a named array member, calling item(out, i) for each index. It starts with a comma, so
// another member must already stand before it in the object; n = 0 gives an empty array.
template <class F>
void ListOf(std::string& out, const char* key, int n, F item) {
  Append(out, R"(,"%s":[)", key);
  for (int i = 0; i < n; ++i) {
    if (i) out += ',';
    item(out, i);
  }
  out += ']';
}

// Builds the text on the first call and returns the same string afterwards, so both sides of the
// comparison read identical bytes and later calls cost no generation time.
const std::string& Reply() {
  static const std::string text = [] {
    std::string s;
    // Reserves 16 MiB up front. Regrowing the string would briefly hold two copies and raise the
    // process's peak before main takes its base reading.
    s.reserve(16 << 20);
    // The first member has no leading comma; each later piece brings its own.
    s += R"({"GoogleMapKey":null,"IsRewardCompany":true,"Logo":null)";
    s += R"(,"PosDisplaySetting":{"Id":1,"DisplayFontSize":2.0,"OrderNumbers":1234,"SlideshowSpeed":8,"DineIn":true,)"
         R"("OrderDetailDisplayFormats":[{"PosDisplaySettingId":1,"OrderDetailDisplayFormatId":1,"OrderTypeId":1}]})";
    s += R"(,"PosOtherSetting":{"AllowPayout":true,"AutoLogout":60,"ThemeColor":"Blue","PlaceAutoCompleteRadius":5000})";
    s += R"(,"TipsSetting":{"GratutityCondition":6,"GratutityPercentage":18,"Tip1Perc":15,"Tip2Perc":18,"Tip3Perc":20,)"
         R"("Tip4Perc":25,"TipsThreshold":10.00,"PaymentAdjustmentType":0,"CCSurchargeValue":3.5})";
    s += R"(,"Company":{"ID":"5f3a9c2e8b1d4e6fa0c7d9e1b2a34c56","CompanyName":"Lakeside Noodle House","ImageID":1})";
    s += R"(,"Branches":[{"ID":"a1b2c3d4e5f60718293a4b5c6d7e8f90","CompanyID":"5f3a9c2e8b1d4e6fa0c7d9e1b2a34c56",)"
         R"("Name":"Harbour","Street":"1 Main St","City":"Portland","State":"OR","Zip":"97201","AdImages":[]}])";
    s += R"(,"Images":[{"ID":1,"ImageUrl":"images/logo.png","ImageName":"logo.png"}])";
    s += R"(,"TaxSection":{"Id":1,"ServiceTaxPerc":0},"ClockInOutSettings":{"Threshold":5})";
    s += R"(,"PosHomeSetting":[{"ID":1,"TypeId":3,"Color":"#6CBEBF","IsVisible":true}])";
    s += R"(,"SpecialRequestPrefixes":[{"ID":1,"Type":"no","Enabled":true},{"ID":2,"Type":"extra","Enabled":true}])";
    ListOf(s, "MenuItems", kItems, MenuItemJson);
    ListOf(s, "Menus", kMenus, MenuJson);
    // The ids 100 to 299 match those MenuJson refers to. MenuItems stays empty here, as the items
    // of a category are listed under the menus.
    ListOf(s, "MenuCategories", kMenus * kCategoriesPerMenu, [](std::string& out, int c) {
      Append(out, R"({"ID":%d,"ColorCode":"#F4A261","LocalVisible":true,"Active":true,"Unicode":null,)", 100 + c);
      Names(out, "MenuCategoryID", 100 + c, "Noodles", "\\u9eb5");
      out += R"(,"MenuItems":[]})";
    });
    // The 20 extra groups, ids 501 to 520, are the special-request ones.
    ListOf(s, "ModificationGroups", kModifierGroups + 20,
           [](std::string& out, int g) { ModifierGroupJson(out, g, g >= kModifierGroups); });
    // Size ids are 11 + v + k * 100, so group 1 has 11, 111 and 211, and ten groups fill 11 to 20,
    // 111 to 120 and 211 to 220 without overlap. Ten is also the modulus MenuItemJson uses for its
    // group ids.
    ListOf(s, "VariantGroups", 10, [](std::string& out, int v) {
      Append(out, R"({"ID":%d,"IsEnabled":true,"IsActive":true,"VariantList":[)", v + 1);
      for (int k = 0; k < 3; ++k) {
        Append(out, R"(%s{"ID":%d,"VariantGroupID":%d,"IsEnabled":true,"OrderIndex":%d,"NameList":[{"LanguageID":1,"FullName":"Size %d"}]})",
               k ? "," : "", 11 + v + k * 100, v + 1, 3 - k, k);
      }
      out += "]}";
    });
    ListOf(s, "StaffTypes", kStaffTypes, StaffTypeJson);
    ListOf(s, "Staffs", kStaff, StaffJson);
    ListOf(s, "FloorSections", kSections, SectionJson);
    ListOf(s, "FloorSectionTableTypes", 5,
           [](std::string& out, int t) { Append(out, R"({"ID":"tt-%d","Name":"%d-Top"})", 2 + 2 * t, 2 + 2 * t); });
    ListOf(s, "VoidReasons", 5, [](std::string& out, int r) { Append(out, R"({"Id":%d,"Name":"Reason %d"})", r, r % 4); });
    ListOf(s, "PayoutCategories", 5, [](std::string& out, int r) { Append(out, R"({"ID":%d,"Name":"Cat %d"})", r, r); });
    ListOf(s, "DiscountSetting", 6, [](std::string& out, int d) {
      Append(out, R"({"ID":"d%d","Name":"%s %d","Rate":10,"RateType":1,"Index":%s})", d, d % 3 ? "Promo" : "Comp", d,
             d % 2 ? "true" : "false");
    });
    s += "}";
    return s;
  }();
  return text;
}

// Times a whole load per iteration. The text is fetched before the loop so that building it is not
// counted, and the byte count turns the time into a throughput that can be compared with the parse
// below.
void BM_BranchLoad(benchmark::State& state) {
  const auto& text = Reply();
  for (auto _ : state) {
    const auto result = BranchData::Load(text);
    if (!result.Ok) state.SkipWithError(result.Error.c_str());
    benchmark::DoNotOptimize(BranchData::Current().get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_BranchLoad)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  const auto& text = Reply();
  for (auto _ : state) {
    // The document is destroyed at the end of each pass, so the time covers freeing the tree as
    // well as building it.
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

// Returns the shortest of several runs in milliseconds, since interruptions and cold caches only
// add time: runs of 12, 9 and 10 ms give 9. With zero runs the starting value 1e100 comes back.
template <class F>
double BestOf(int runs, F f) {
  double best = 1e100;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

// The kernel's figure is a high-water mark for the whole life of the process. It never falls when
// memory is freed, so a reading only tells something about a step if it is taken before any
// hungrier step runs.
double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

}  // namespace

int main(int argc, char** argv) {
  // The load's "POS" step events go nowhere.
  TelemetryService::SetSink(nullptr);
  // Builds the text before the base reading, so that its memory counts as part of the base and not
  // of the load.
  const auto& text = Reply();
  const double base = PeakMegabytes();

  // The figures side by side from one run: the load first (its peak memory alone), then the
  // parse.
  const double ours = BestOf(10, [&] {
    if (!BranchData::Load(text).Ok) std::abort();
  });
  // Has to be read before the first parse, whose peak could otherwise hide that of the loads. The
  // last reading, in turn, equals this one if the parses need no more memory.
  const double afterLoad = PeakMegabytes();
  const double theirs = BestOf(10, [&] {
    auto d = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(d.size());
  });
  const double afterParse = PeakMegabytes();

  // The library sees its flags only now, so a filter on the command line narrows the registered
  // benchmarks but leaves the side-by-side figures above untouched.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The timed loads above have already filled the cache, so there is data to count even when a
  // filter skips BM_BranchLoad. The counts come from the cache, not from the constants, and so
  // show what the load really took in.
  const auto c = BranchData::Current();
  std::printf("reply: %.1f MB, %zu menus, %zu staff\n", double(text.size()) / (1024.0 * 1024.0), c->GetMenus().size(),
              c->GetStaffs().size());
  // The ratio uses the best of ten runs on each side, not the library's averages; below 1 the load
  // beats the plain parse.
  std::printf("BranchData::Load: %.2f ms, nlohmann::json::parse: %.2f ms, ratio %.2f (goal <= 1.50)\n", ours, theirs,
              ours / theirs);
  std::printf("peak memory (ru_maxrss): %.1f MB with the reply text, %.1f MB after the loads, %.1f MB after the parses\n",
              base, afterLoad, afterParse);
  return 0;
}
