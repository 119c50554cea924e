/*
 * Turns a branch's JSON text into lookup tables for items, modifiers, special requests, tax and
 * discount. The text comes from a caller or from DemoBranchText, which tries files before the
 * built-in sample. The constructor does all the parsing, in an order that matters: menu prices are
 * gathered first because the items then draw on them. The const lookups afterwards only read those
 * tables. Missing or mistyped fields mostly become zero, empty text or a skipped entry, so only
 * text that is not a JSON object is rejected.
 */
#include "standins/BranchCatalog.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velk::standins {

namespace {

// Treats an absent key, a JSON null and a parent that is not an object alike, as null, so callers
// need one check. The pointer refers into `object` and is valid only while that lives unchanged.
const Json* Member(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Takes a JSON integer or text that starts with one, so 5 and "5" both give 5. Text without a
// leading number, or one out of range for int, makes stoi throw and yields the fallback, as do
// other types such as 5.0.
int IntOf(const Json& object, const char* key, int fallback = 0) {
  const Json* v = Member(object, key);
  if (v && v->is_number_integer()) return v->get<int>();
  if (v && v->is_string()) {
    try {
      return std::stoi(v->get<std::string>());
    } catch (const std::exception&) {
    }
  }
  return fallback;
}

// Absent and unconvertible amounts both count as 0; a caller that must tell absent from zero has
// to test Member first.
Cents MoneyOf(const Json& object, const char* key) {
  const Json* v = Member(object, key);
  if (!v) return 0;
  return CentsOf(*v).value_or(0);
}

// Numbers are not converted: an ID written as 1 instead of "1" reads as empty text.
std::string TextOf(const Json& object, const char* key) {
  const Json* v = Member(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

// Calls f for the objects in the array under `key`. A missing key or a value that is not an array
// means no calls, and elements that are not objects are skipped, so the nested loops below need no
// checks of their own.
template <class F>
void ForEach(const Json& object, const char* key, F f) {
  const Json* list = Member(object, key);
  if (!list || !list->is_array()) return;
  for (const auto& e : *list)
    if (e.is_object()) f(e);
}

// Gives nullopt only when the file cannot be opened; an empty file gives empty text.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// A small branch with one item for each pricing case: 1 has variants and modifiers, 2 and 4 have a
// fixed price, 3 is a combo and 5 is open. The records refer to each other by ID, for example
// combo section S1 offers items 2 and 4, so an ID has to be changed everywhere it occurs.
const std::string& BranchCatalog::StubBranchText() {
  static const std::string text = R"JSON({
  "Menus": [{"Id": 1, "OrderIndex": 0, "LocalVisible": true, "Active": true,
             "NameList": [{"LanguageID": 1, "LocalName": "Main"}],
             "MenuCategories": [{"MenuCategoryID": 1, "OrderIndex": 0, "Items": [
               {"MenuItemID": 1, "OrderIndex": 0, "DefaultPrice": 12.50, "Multiprice": true,
                "Prices": [{"VariantID": 1, "Price": 10.00, "IsActived": true},
                           {"VariantID": 2, "Price": 14.00, "IsActived": true}]},
               {"MenuItemID": 2, "OrderIndex": 1, "DefaultPrice": 5.00},
               {"MenuItemID": 3, "OrderIndex": 2, "DefaultPrice": 9.99},
               {"MenuItemID": 4, "OrderIndex": 3, "DefaultPrice": 2.50},
               {"MenuItemID": 5, "OrderIndex": 4, "DefaultPrice": 0}]}]}],
  "MenuCategories": [{"ID": 1, "LocalVisible": true, "Active": true,
                      "NameList": [{"LanguageID": 1, "LocalName": "Food"}]}],
  "MenuItems": [
    {"ID": 1, "MenuCategoryID": 1, "DefaultPrice": 12.50, "Active": true, "LocalVisible": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Fried Rice"}],
     "ModifierGroups": [{"MenuItemID": 1, "ModifierGroupID": 10, "OrderIndex": 0}],
     "PriceList": [{"MenuItemID": 1, "OrderTypeID": 5, "VariantIds": "1", "Price": 10.00},
                   {"MenuItemID": 1, "OrderTypeID": 5, "VariantIds": "2", "Price": 14.00}]},
    {"ID": 2, "MenuCategoryID": 1, "DefaultPrice": 5.00, "Active": true, "LocalVisible": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Spring Roll"}]},
    {"ID": 3, "MenuCategoryID": 1, "DefaultPrice": 9.99, "Active": true, "LocalVisible": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Lunch Combo"}],
     "ComboSections": [{"ID": "S1", "MenuItemID": 3, "SectionName": "Side", "MinSelections": 1,
                        "MaxSelections": 1, "OrderIndex": 0,
                        "Items": [{"SectionID": "S1", "MenuItemID": 2, "OrderIndex": 0, "Price": 0},
                                  {"SectionID": "S1", "MenuItemID": 4, "OrderIndex": 1, "Price": 1.00}]}]},
    {"ID": 4, "MenuCategoryID": 1, "DefaultPrice": 2.50, "Active": true, "LocalVisible": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Iced Tea"}]},
    {"ID": 5, "MenuCategoryID": 1, "DefaultPrice": 0, "IsOpenItem": true, "Active": true, "LocalVisible": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Open Food"}]}],
  "ModificationGroups": [
    {"ID": 10, "Type": "1", "MinSelections": 0, "MaxSelections": 2, "Active": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Add-ons"}],
     "ModifierItems": [{"ID": 101, "ModifierGroupID": 10, "Price": 1.50, "Enabled": true,
                        "NameList": [{"LanguageID": 1, "LocalName": "Egg"}]},
                       {"ID": 102, "ModifierGroupID": 10, "Price": 0, "Enabled": true,
                        "NameList": [{"LanguageID": 1, "LocalName": "Extra Spicy"}]}]},
    {"ID": 20, "Type": "2", "Active": true,
     "NameList": [{"LanguageID": 1, "LocalName": "Requests"}],
     "ModifierItems": [{"ID": 201, "ModifierGroupID": 20, "Price": 0.50, "Enabled": true,
                        "NameList": [{"LanguageID": 1, "LocalName": "Onion"}]}]}],
  "VariantGroups": [{"ID": 1, "IsEnabled": true, "IsActive": true,
                     "VariantList": [{"ID": 1, "VariantGroupID": 1, "IsEnabled": true,
                                      "NameList": [{"LanguageID": 1, "FullName": "Small"}]},
                                     {"ID": 2, "VariantGroupID": 1, "IsEnabled": true,
                                      "NameList": [{"LanguageID": 1, "FullName": "Large"}]}]}],
  "SpecialRequestPrefixes": [{"ID": 1, "Type": "no", "Enabled": true,
                              "NameList": [{"LanguageID": 1, "LocalName": "No"}]}],
  "Staffs": [{"ID": 1, "NickName": "Ann"}],
  "PosDisplaySetting": {"Id": 1, "OrderBySeat": true, "DelaySend": true},
  "PosOtherSetting": {"ThemeColor": "Default"},
  "TipsSetting": {"GratutityPercentage": 18, "ServiceChargePercentage": 0},
  "Company": {"ID": "C1", "CompanyName": "Demo Company", "ImageID": 0},
  "Branches": [{"ID": "B1", "CompanyID": "C1", "Name": "Demo Branch"}],
  "TaxSection": {"Id": 1, "ServiceTaxPerc": 8.25},
  "IsRewardCompany": false
})JSON";
  return text;
}

// The sources are tried in order: the file named by VELKPOS_DEMO_BRANCH, branch.json in the demo
// folder, then the built-in text. An empty variable counts as unset, and a file that cannot be
// opened passes on to the next source. The content is not parsed here, so bad JSON in a file shows
// up only in the constructor.
std::string BranchCatalog::DemoBranchText() {
  if (const char* env = std::getenv("VELKPOS_DEMO_BRANCH"); env && *env) {
    if (auto text = ReadFile(env)) return *text;
  }
#ifdef VELKPOS_STANDIN_DEMO_DIR
  const auto beside = std::filesystem::path(VELKPOS_STANDIN_DEMO_DIR) / "branch.json";
#else
  const auto beside = std::filesystem::path(__FILE__).parent_path() / "demo" / "branch.json";
#endif
  if (auto text = ReadFile(beside)) return *text;
  return StubBranchText();
}

BranchCatalog::BranchCatalog(std::string branchJson) : text_(std::move(branchJson)) {
  // The false argument turns off parse exceptions; bad text gives a discarded value, which the
  // next line reports together with valid JSON that is not an object.
  const Json root = Json::parse(text_, nullptr, false);
  if (root.is_discarded() || !root.is_object()) throw std::invalid_argument("the branch data is not a JSON object");
  for (const char* key : {"FloorSections", "Staffs", "ShiftSlots"}) {
    auto it = root.find(key);
    // These lists are kept as raw JSON for List. A key with another type is left out and so reads
    // as an empty list.
    if (it != root.end() && it->is_array()) lists_[key] = *it;
  }

  // Prices placed in the menus (menu book items) fill in what the menu items leave out.
  std::map<int, Cents> bookPrices;
  // Item ID to variant ID to price.
  std::map<int, std::map<int, Cents>> bookVariants;
  ForEach(root, "Menus", [&](const Json& menu) {
    ForEach(menu, "MenuCategories", [&](const Json& category) {
      ForEach(category, "Items", [&](const Json& book) {
        const int id = IntOf(book, "MenuItemID");
        // emplace keeps the first entry, so an item placed in several menus takes the price from
        // the first placement; the same holds for its variants.
        bookPrices.emplace(id, MoneyOf(book, "DefaultPrice"));
        ForEach(book, "Prices", [&](const Json& p) { bookVariants[id].emplace(IntOf(p, "VariantID"), MoneyOf(p, "Price")); });
      });
    });
  });

  ForEach(root, "MenuItems", [&](const Json& m) {
    Item item;
    item.ID = IntOf(m, "ID");
    // Only an absent or null DefaultPrice falls back to the menu price. An explicit 0, as on item
    // 5 of the built-in branch, stays 0. When the menus have no price either, operator[] supplies
    // 0.
    item.Price = Member(m, "DefaultPrice") ? MoneyOf(m, "DefaultPrice") : bookPrices[item.ID];
    const Json* open = Member(m, "IsOpenItem");
    item.IsOpenItem = open && open->is_boolean() && open->get<bool>();
    const Json* scale = Member(m, "UseScale");
    item.UseScale = scale && scale->is_boolean() && scale->get<bool>();
    // The menu prices form the base, and the item's own PriceList then overwrites them variant by
    // variant. A variant found only in the menus keeps its menu price.
    item.VariantPrices = bookVariants[item.ID];
    ForEach(m, "PriceList", [&](const Json& p) {
      // The fallback of -1 marks an entry without a usable variant, which is skipped. With 0 as
      // fallback it would be stored as the price of variant 0.
      const int variant = IntOf(p, "VariantIds", -1);
      if (variant >= 0) item.VariantPrices[variant] = MoneyOf(p, "Price");
    });
    ForEach(m, "ComboSections", [&](const Json& s) {
      // Creates the section even if it has no choices, so the item still counts as a combo in
      // PlainItemIDs. Sections that share an ID are merged, and for a repeated MenuItemID the
      // later choice replaces the earlier one.
      auto& section = item.ComboSections[TextOf(s, "ID")];
      ForEach(s, "Items", [&](const Json& c) {
        ComboChoice choice;
        choice.Price = MoneyOf(c, "Price");
        ForEach(c, "Prices", [&](const Json& p) { choice.VariantPrices[IntOf(p, "VariantID")] = MoneyOf(p, "Price"); });
        section[IntOf(c, "MenuItemID")] = choice;
      });
    });
    // The ID is passed as its own argument and copied into the key; the map entry takes over the
    // rest of the item.
    items_.emplace(item.ID, std::move(item));
  });

  ForEach(root, "ModificationGroups", [&](const Json& g) {
    // Type is compared as text. Groups of type "2" fill specialRequests_, which keeps only the
    // price; the others fill modifiers_, which also keeps the group. In the built-in branch 201 is
    // therefore found by FindSpecialRequest and 101 by FindModifier.
    const bool requests = TextOf(g, "Type") == "2";
    const int group = IntOf(g, "ID");
    ForEach(g, "ModifierItems", [&](const Json& m) {
      if (requests) specialRequests_.emplace(IntOf(m, "ID"), MoneyOf(m, "Price"));
      else modifiers_.emplace(IntOf(m, "ID"), Modifier{group, MoneyOf(m, "Price")});
    });
  });

  // The rate is held as an integer in thousandths of a percent: 8.25 becomes 8250. llround is
  // needed because the product of a decimal fraction may fall just below the whole number and a
  // plain cast would cut it off. A rate given as text is ignored.
  if (const Json* tax = Member(root, "TaxSection")) {
    if (const Json* perc = Member(*tax, "ServiceTaxPerc"); perc && perc->is_number())
      taxRate_ = static_cast<int64_t>(std::llround(perc->get<double>() * 1000.0));
  }
  // A missing PaymentAdjustmentType reads as 0, so the rule is set only for an explicit 1 together
  // with a value above zero.
  if (const Json* tips = Member(root, "TipsSetting"); tips && IntOf(*tips, "PaymentAdjustmentType") == 1) {
    const Cents value = MoneyOf(*tips, "CashDiscountValue");
    if (value > 0) cashDiscount_ = CashDiscountRule{IntOf(*tips, "CashDiscountFlag") != 0, value};
  }
  // Has to be read before the branches, which are matched against it.
  if (const Json* company = Member(root, "Company")) companyID_ = TextOf(*company, "ID");
  ForEach(root, "Branches", [&](const Json& b) {
    // Takes the first branch of the company that has an ID, or simply the first with an ID when
    // the company is unknown. Once branchID_ is filled, later branches are passed over.
    if (branchID_.empty() && (companyID_.empty() || TextOf(b, "CompanyID") == companyID_)) branchID_ = TextOf(b, "ID");
  });
}

// Returns a copy, so changing the result does not affect the catalog; nullopt means the ID is
// unknown.
std::optional<BranchCatalog::Item> BranchCatalog::FindItem(int id) const {
  auto it = items_.find(id);
  if (it == items_.end()) return std::nullopt;
  return it->second;
}

// Items that can be sold with nothing but their ID: no price to type in, no weight, no combo
// choices, no variant and a price above zero. For the built-in branch these are 2 and 4; 1 has
// variants, 3 is a combo and 5 is open.
std::vector<int> BranchCatalog::PlainItemIDs() const {
  std::vector<int> ids;
  for (const auto& [id, item] : items_)
    if (!item.IsOpenItem && !item.UseScale && item.ComboSections.empty() && item.VariantPrices.empty() && item.Price > 0)
      ids.push_back(id);
  return ids;
}

std::optional<BranchCatalog::Modifier> BranchCatalog::FindModifier(int id) const {
  auto it = modifiers_.find(id);
  if (it == modifiers_.end()) return std::nullopt;
  return it->second;
}

// A result of 0 is a known request that costs nothing, while nullopt is an unknown ID, so test the
// optional and not the amount.
std::optional<Cents> BranchCatalog::FindSpecialRequest(int id) const {
  auto it = specialRequests_.find(id);
  if (it == specialRequests_.end()) return std::nullopt;
  return it->second;
}

const Json& BranchCatalog::List(const std::string& key) const {
  // A shared empty array lets the function return a reference for unknown keys too, so callers can
  // loop over the result without a check.
  static const Json none = Json::array();
  auto it = lists_.find(key);
  return it == lists_.end() ? none : it->second;
}

}  // namespace velk::standins
