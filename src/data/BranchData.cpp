/*
 * Turns a branch reply into a set of lookup tables and publishes it to the rest of the program.
 * BranchData::Load decodes the text, copies the published set under a mutex, lets BranchLoad fill
 * the copy and swaps it in with one atomic store; when a step throws, the old set stays published.
 * Readers call Current() without that mutex, and the pointer they get keeps its set alive across
 * later swaps. The fills depend on order: staff need the staff types, the logo needs the images,
 * and barcodes need both menus and items.
 */
#include "data/BranchData.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/RecordContext.h"
#include "model/core/Culture.h"
#include "model/core/Record.h"
#include "services/CommunicationOrder.h"

namespace velk {
namespace {

template <class T>
using List = BranchContents::List<T>;

// These overloads let Skipped name the key of whichever table it reports on. Menu 3 with item 1002
// reads as (3, 1002), and the quotes around text keys make an empty one visible.
std::string KeyText(int32_t key) { return std::to_string(key); }
std::string KeyText(const MenuItemPair& key) {
  return "(" + std::to_string(key.first) + ", " + std::to_string(key.second) + ")";
}
std::string KeyText(const std::string& key) { return "\"" + key + "\""; }

// The entries of one member that a fill operation had to skip: repeated keys (the first entry
// of a key stays) and entries without a key. Reported as one "POS" event, so a malformed reply
// costs one event per member, not one per entry.
class Skipped {
 public:
  Skipped(const char* operation, const char* member) : operation_(operation), member_(member) {}

  template <class K>
  void Repeated(const K& key) {
    // Only the first repeated key is turned into text; later ones just raise the count, so a reply
    // full of repeats stays cheap.
    if (repeated_++ == 0) firstRepeat_ = KeyText(key);
  }
  void WithoutKey() { ++withoutKey_; }

  void Report() const {
    // Fills call Report unconditionally at their end; with nothing skipped it logs nothing.
    if (repeated_ == 0 && withoutKey_ == 0) return;
    std::string message = member_ + ": ";
    if (repeated_ > 0) {
      message += std::to_string(repeated_) + " repeated key(s) skipped, the first entry of each kept (first: " +
                 firstRepeat_ + ")";
    }
    if (withoutKey_ > 0) {
      // Two repeats of key 5 and one missing key give "2 repeated key(s) skipped, the first entry
      // of each kept (first: 5); 1 entry(ies) without a key skipped" after the member's name.
      message += std::string(repeated_ > 0 ? "; " : "") + std::to_string(withoutKey_) + " entry(ies) without a key skipped";
    }
    // The exception is never thrown; it only carries the message into the log call.
    LoggingService::LogPOSEvent(operation_, std::runtime_error(message));
  }

 private:
  std::string operation_;
  std::string member_;
  int repeated_ = 0;
  int withoutKey_ = 0;
  std::string firstRepeat_;
};

// For the fills that empty their table when the reply lacks the collection, instead of keeping the
// entries of the previous set.
void ReportMissing(const char* operation, const char* collection) {
  LoggingService::LogPOSEvent(std::string(operation),
                              std::runtime_error(std::string("the reply has no ") + collection + "; none is loaded"));
}

template <class Map, class K, class V>
void Add(Map& map, const K& key, V value, Skipped& skipped) {
  // The key is often a reference into the record itself. It stays valid after the move because the
  // caller's list still holds the same record.
  if (!map.TryAdd(key, std::move(value))) skipped.Repeated(key);
}

// The entries that are present, in order.
template <class T>
List<T> Present(const List<T>& list) {
  List<T> out;
  out.reserve(list.size());
  for (const auto& r : list) {
    if (r) out.push_back(r);
  }
  return out;
}

// A stable sort of the entries that are present by a key of each.
template <class T, class Key, class Less = std::less<>>
List<T> SortedBy(const List<T>& list, Key key, Less less = {}) {
  // Null entries have to go first, since the comparison dereferences both sides. Entries with
  // equal keys keep the order of the reply.
  List<T> out = Present(list);
  std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) { return less(key(*a), key(*b)); });
  return out;
}

// Text in the current culture's order, an absent text before every text.
bool CultureLess(const OptString& a, const OptString& b) {
  // Two absent texts compare as equal, false both ways, which the strict ordering required by
  // std::stable_sort depends on.
  if (!a || !b) return !a && b;
  return Culture::Less(*a, *b);
}

// Keeps "the reply has no such list" (null) apart from "the list is empty", a difference many
// fills act on. The pointer borrows from the optional and must not outlive it.
template <class T>
const List<T>* Ptr(const std::optional<List<T>>& list) {
  return list ? &*list : nullptr;
}

// Character counts and prefixes of UTF-8 text (a scanner types ASCII, but nothing breaks on
// other text).
std::size_t CharCount(std::string_view s) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
  // characters: a two-byte letter counts once.
  return std::size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
std::string CharPrefix(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < s.size(); ++i) {
    // Stops at the first byte of character n, so a character is never cut in half. For "0212" and
    // n = 2 the loop ends at i = 2 and gives "02"; text shorter than n comes back whole.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == n) break;
  }
  return std::string(s.substr(0, i));
}

template <class Map>
typename Map::mapped_type FindValue(const Map& map, const typename Map::key_type& key) {
  // The null result means this works only for maps of pointers. The barcode table holds plain
  // pairs, so GetMenuItemByBarcode calls Find itself.
  const auto* v = map.Find(key);
  return v ? *v : nullptr;
}

// The values of a map in its order.
template <class Map>
std::vector<typename Map::mapped_type> Values(const Map& map) {
  std::vector<typename Map::mapped_type> out;
  out.reserve(map.Size());
  for (const auto& entry : map) out.push_back(entry.second);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fill operations

void BranchContents::SetSpecialRequestPrefix(const List<SpecialRequestPrefix>* specialRequestPrefixes) {
  // An absent list leaves the table as it was copied from the published set, while an empty list
  // clears it. The fills of modifiers, variants, menus, categories, items, floors and payment
  // order follow the same rule.
  if (!specialRequestPrefixes) return;
  specialRequestPrefixes_.Clear();
  Skipped skipped("SetSpecialRequestPrefix", "SpecialRequestPrefixes");
  for (const auto& prefix : *specialRequestPrefixes) {
    if (!prefix) continue;
    // The type is the lookup key, so a prefix without one could never be found and is only
    // counted.
    if (!prefix->Type) {
      skipped.WithoutKey();
      continue;
    }
    Add(specialRequestPrefixes_, *prefix->Type, prefix, skipped);
  }
  skipped.Report();
}

void BranchContents::SetModifierGroups(const List<ModifierGroup>* groups) {
  if (!groups) return;
  modifierItems_.Clear();
  modifierGroups_.Clear();
  modifierVariantGroups_.Clear();
  for (const auto& group : *groups) {
    if (!group) continue;
    // The view group is built only for the group that won its ID, so both tables describe the same
    // group.
    if (modifierGroups_.TryAdd(group->ID, group)) {
      modifierVariantGroups_.TryAdd(group->ID, std::make_shared<ModifierVariantViewGroup>(*group));
    }
    // Items are taken even from a group whose ID was a repeat; an item ID already present keeps
    // its first item. Repeats in these three tables are not logged.
    for (const auto& item : group->ModifierItems) {
      if (item) modifierItems_.TryAdd(item->ID, item);
    }
  }
}

void BranchContents::SetSpecialRequestGroup(const List<SpecialRequestGroup>* groups) {
  if (!groups) return;
  specialRequestGroupList_.Clear();
  specialRequestList_.Clear();
  Skipped requests("SetSpecialRequestGroup", "SpecialRequestList");
  Skipped groupSkips("SetSpecialRequestGroup", "SpecialRequestGroupList");
  for (const auto& group : *groups) {
    if (!group) continue;
    // Rewrites the group's own list in place, sorted and without nulls, which is why the next loop
    // can use each request unchecked. The record belongs to the reply as well, so the reply
    // changes with it.
    group->ModifierItems = SortedBy(group->ModifierItems, [](const SpecialRequest& r) { return r.OrderIndex; });
    // The requests of a repeated group still enter the request table, although the group itself is
    // left out below.
    for (const auto& request : group->ModifierItems) Add(specialRequestList_, request->ID, request, requests);
    Add(specialRequestGroupList_, group->ID, group, groupSkips);
  }
  requests.Report();
  groupSkips.Report();
}

void BranchContents::SetVariantGroups(const List<VariantGroup>* groups) {
  if (!groups) return;
  variantGroups_.Clear();
  variantItems_.Clear();
  for (const auto& group : *groups) {
    if (!group) continue;
    // The sorted list replaces the group's own and has no nulls, so the variants below need no
    // check.
    group->VariantList = SortedBy(group->VariantList, [](const Variant& v) { return v.OrderIndex; });
    variantGroups_.TryAdd(group->ID, group);
    for (const auto& variant : group->VariantList) variantItems_.TryAdd(variant->ID, variant);
  }
}

void BranchContents::SetMenus(const List<Menu>* menus) {
  if (!menus) return;
  menus_.Clear();
  menuBookItems_.Clear();
  Skipped menuSkips("SetMenus", "Menus");
  Skipped bookSkips("SetMenus", "MenuBookItems");
  // Sorting before adding decides which menu wins a repeated Id: the one with the lowest
  // OrderIndex, or the earlier in the reply when these are equal.
  for (const auto& menu : SortedBy(*menus, [](const Menu& m) { return m.OrderIndex; })) {
    // A repeated menu is left out with its placements.
    if (!menus_.TryAdd(menu->Id, menu)) {
      menuSkips.Repeated(menu->Id);
      continue;
    }
    for (const auto& category : menu->MenuCategories) {
      if (!category) continue;
      for (const auto& book : category->Items) {
        // The key joins menu and item, so one item can have a placement in several menus. Two
        // placements within the same menu, even in different categories, count as a repeat and the
        // first stays.
        if (book) Add(menuBookItems_, MenuItemPair(menu->Id, book->MenuItemID), book, bookSkips);
      }
    }
  }
  menuSkips.Report();
  bookSkips.Report();
}

void BranchContents::SetMenuCategories(const List<MenuCategory>* category) {
  if (!category) return;
  menuCategories_.Clear();
  Skipped skipped("SetMenuCategories", "MenuCategories");
  for (const auto& c : *category) {
    if (c) Add(menuCategories_, c->ID, c, skipped);
  }
  skipped.Report();
}

void BranchContents::SetMenuItems(const List<MenuItem>* items) {
  if (!items) return;
  menuItems_.Clear();
  menuItems_.Reserve(items->size());
  Skipped skipped("SetMenuItems", "MenuItems");
  for (const auto& item : *items) {
    if (item) Add(menuItems_, item->ID, item, skipped);
  }
  skipped.Report();
}

// Reads menus_ and menuItems_, so both must be filled before the call. Menus without
// BarcodeEnabled add nothing.
void BranchContents::InitBarcodeItems() {
  barcodeItems_.Clear();
  Skipped skipped("InitBarcodeItems", "BarcodeItems");
  for (const auto& [menuId, menu] : menus_) {
    if (!menu->BarcodeEnabled) continue;
    for (const auto& category : menu->MenuCategories) {
      if (!category) continue;
      for (const auto& book : category->Items) {
        if (!book) continue;
        // GetMenuItem gives an empty item instead of null for an unknown ID, so the next line may
        // dereference it.
        const auto item = GetMenuItem(book->MenuItemID);
        if (item->Barcode && !item->Barcode->empty()) {
          // A barcode leads to one menu and item pair. An item placed in two barcode menus is
          // therefore reported as a repeat, and the menu visited first keeps the code.
          Add(barcodeItems_, *item->Barcode, MenuItemPair(menu->Id, book->MenuItemID), skipped);
        }
      }
    }
  }
  skipped.Report();
}

void BranchContents::SetStaffTypes(const List<StaffType>* staffTypes) {
  // Cleared before the check for null, so staff types of an earlier set never carry over.
  staffTypeDictionary_.Clear();
  if (!staffTypes) {
    ReportMissing("SetStaffTypes", "StaffTypes");
    return;
  }
  Skipped skipped("SetStaffTypes", "StaffTypeDictionary");
  for (const auto& type : *staffTypes) {
    if (type) Add(staffTypeDictionary_, type->ID, type, skipped);
  }
  skipped.Report();
}

// Must run after SetStaffTypes, whose table supplies the types handed to each staff member.
void BranchContents::SetStaffs(const List<Staff>* staffs) {
  staffList_ = staffs ? Present(*staffs) : List<Staff>();
  List<StaffType> held;
  for (const auto& staff : staffList_) {
    held.clear();
    // Walking the type table rather than the permissions gives each held type once, even if the
    // permissions repeat it, and passes over permissions whose type is unknown.
    for (const auto& [id, type] : staffTypeDictionary_) {
      const bool holds = std::any_of(staff->PermissionsList.begin(), staff->PermissionsList.end(),
                                     [id = id](const auto& p) { return p && p->StaffTypeID == id; });
      if (holds) held.push_back(type);
    }
    // Also called with an empty list for staff who hold no type.
    staff->InitPermissions(held);
  }
}

void BranchContents::SetVoidReasons(const List<VoidReason>* reasons) {
  voidReasons_.clear();
  if (!reasons) return;
  std::unordered_set<std::string> seen;
  bool seenUnnamed = false;
  for (const auto& reason : *reasons) {
    if (!reason) continue;
    // insert().second is true only for a new name. For reasons without a name, std::exchange
    // returns false the first time and true afterwards, so just one of them is kept.
    const bool first = reason->Name ? seen.insert(*reason->Name).second : !std::exchange(seenUnnamed, true);
    if (first) voidReasons_.push_back(reason);
  }
}

void BranchContents::SetPayoutCategories(const List<PayoutCategory>* categories) {
  payoutCategories_.clear();
  if (!categories) {
    ReportMissing("SetPayoutCategories", "PayoutCategories");
    return;
  }
  for (const auto& category : *categories) {
    if (category) payoutCategories_.push_back(category->Name);
  }
}

void BranchContents::SetTableTypes(const List<FloorSectionTableType>* floorSectionTableTypeList) {
  tableTypes_.clear();
  if (!floorSectionTableTypeList) return;
  for (const auto& type : *floorSectionTableTypeList) {
    // Kept as pairs of ID and name in reply order, without a check for repeats; the two lookups by
    // ID and by name return the first match.
    if (type) tableTypes_.emplace_back(type->ID, type->Name);
  }
}

void BranchContents::SetFloors(const List<FloorSection>* floorSections) {
  if (!floorSections) return;
  floors_.clear();
  for (const auto& floor : SortedBy(*floorSections, [](const FloorSection& f) { return f.OrderIndex; })) {
    floors_.emplace_back(floor->ID, floor->Name);
  }
}

void BranchContents::SetPaymentSort(const List<PaymentTypeSort>* types) {
  if (!types) return;
  paymentTypesBranch_ = SortedBy(*types, [](const PaymentTypeSort& t) { return t.Index; });
}

void BranchContents::SetCustomPayments(const List<CustomPaymentType>* customs) {
  // The index is text here, hence the culture comparison. The spelled-out return type makes the
  // lambda hand back a reference; without it, every comparison would copy two strings.
  customPayments_ =
      customs ? SortedBy(*customs, [](const CustomPaymentType& c) -> const OptString& { return c.Index; }, CultureLess)
              : List<CustomPaymentType>();
}

void BranchContents::SetBranches(const List<Branch>* branches) {
  branches_ = branches ? Present(*branches) : List<Branch>();
  // Cleared first, so a terminal without a branch ID, or with one the reply does not list, ends
  // with no branch details rather than those of the previous set.
  branchDetails_ = nullptr;
  const auto terminal = Globals::TerminalSettings();
  if (!terminal || !terminal->BranchID) return;
  for (const auto& branch : branches_) {
    if (branch->ID == terminal->BranchID) {
      branchDetails_ = branch;
      return;
    }
  }
}

QCoro::Task<> BranchContents::SetCompanyAndLogo(std::shared_ptr<Company> company, ImageHooks* images) {
  // A missing company becomes a placeholder, so the reads of companyDetails_ below need no check.
  companyDetails_ = company ? std::move(company) : std::make_shared<Company>(std::string("Sample Company"), 0);
  // The copied set may still hold the earlier logos; they must go even when there are no image
  // hooks to load new ones.
  companyImage_.reset();
  companyWhiteImage_.reset();
  if (!images) co_return;
  const int32_t imageId = companyDetails_->ImageID;
  // Both pictures are looked up in imageList_, so SetImages has to run before this.
  companyImage_ = co_await images->GetImageAsync(imageList_, imageId, true);
  companyWhiteImage_ = co_await images->GetImageAsBlackOrWhiteAsync(imageList_, imageId, true);
}

void BranchContents::SetImages(const List<Images>* images) { imageList_ = images ? Present(*images) : List<Images>(); }

void BranchContents::SetPosHomeSettings(const List<PosHomeSetting>* settings) {
  homeSetting_ = settings ? Present(*settings) : List<PosHomeSetting>();
}

void BranchContents::SetShiftSlots(const List<ShiftSlot>* shiftSlots) {
  shiftSlots_ = shiftSlots ? Present(*shiftSlots) : List<ShiftSlot>();
}

void BranchContents::InitDisplaySettings(std::shared_ptr<PosDisplaySetting> setting) {
  displaySettings_ = std::move(setting);
}

void BranchContents::SetTaxSection(std::shared_ptr<velk::TaxSection> section) {
  // An absent section becomes a default one, so the stored pointer is never null after this fill.
  // The attendance settings are treated the same way.
  taxSection_ = section ? std::move(section) : std::make_shared<velk::TaxSection>();
}

void BranchContents::SetAttendanceSettings(std::shared_ptr<velk::AttendanceSettings> attendanceSettings) {
  attendanceSettings_ = attendanceSettings ? std::move(attendanceSettings) : std::make_shared<velk::AttendanceSettings>();
}

// ---------------------------------------------------------------------------------------------
// Lookups

std::shared_ptr<MenuCategory> BranchContents::GetMenuCategory(int id) const { return FindValue(menuCategories_, id); }

std::shared_ptr<MenuItem> BranchContents::GetMenuItem(int id) const {
  auto item = FindValue(menuItems_, id);
  // An unknown ID gives a new empty item on each call. Callers can use the result unchecked, but a
  // null test does not tell them that the item is missing, and changes made to it are lost.
  return item ? item : std::make_shared<MenuItem>();
}

std::shared_ptr<MenuBookItem> BranchContents::GetMenuBookItem(int menuID, int itemID) const {
  return FindValue(menuBookItems_, MenuItemPair(menuID, itemID));
}

std::shared_ptr<ModifierGroup> BranchContents::GetModifierGroup(int id) const { return FindValue(modifierGroups_, id); }

std::shared_ptr<ModifierVariantViewGroup> BranchContents::GetModifierVariantGroup(int id) const {
  return FindValue(modifierVariantGroups_, id);
}

std::shared_ptr<ModifierItem> BranchContents::GetModifierItem(int id) const { return FindValue(modifierItems_, id); }
std::shared_ptr<VariantGroup> BranchContents::GetVariantGroup(int id) const { return FindValue(variantGroups_, id); }
std::shared_ptr<Variant> BranchContents::GetVariant(int id) const { return FindValue(variantItems_, id); }
std::shared_ptr<SpecialRequest> BranchContents::GetSpecialRequest(int id) const {
  return FindValue(specialRequestList_, id);
}

std::shared_ptr<SpecialRequestPrefix> BranchContents::GetSpecialRequestPrefix(const std::string& prefix) const {
  return FindValue(specialRequestPrefixes_, prefix);
}

OptString BranchContents::GetStaffType(int id) const {
  const auto type = FindValue(staffTypeDictionary_, id);
  return type ? type->Name : std::nullopt;
}

std::shared_ptr<Staff> BranchContents::GetStaff(const std::string& passcode) const {
  // Without this check, an empty entry would match a staff record whose PosPin is empty.
  if (passcode.empty()) return nullptr;
  for (const auto& staff : staffList_) {
    if (staff->PosPin == passcode) return staff;
  }
  return nullptr;
}

std::shared_ptr<Staff> BranchContents::GetStaff(int id) const {
  for (const auto& staff : staffList_) {
    if (staff->ID == id) return staff;
  }
  return nullptr;
}

std::shared_ptr<Branch> BranchContents::GetBranch(const std::string& id) const {
  for (const auto& branch : branches_) {
    if (branch->ID == id) return branch;
  }
  return nullptr;
}

std::shared_ptr<PosHomeSetting> BranchContents::GetHomeSetting(int typeId) const {
  for (const auto& setting : homeSetting_) {
    if (setting->TypeId == typeId) return setting;
  }
  // Like GetMenuItem, this never returns null: a type without a setting gets a fresh default
  // object.
  return std::make_shared<PosHomeSetting>(false);
}

OptString BranchContents::GetTableTypeName(const std::string& typeID) const {
  for (const auto& [id, name] : tableTypes_) {
    if (id == typeID) return name;
  }
  return std::nullopt;
}

OptString BranchContents::GetTableTypeID(const std::string& typeName) const {
  for (const auto& [id, name] : tableTypes_) {
    if (name == typeName) return id;
  }
  return std::nullopt;
}

std::string BranchContents::GetItemsCategoryName(int menuItemID) const {
  // GetMenuItem is never null, so the calls can be chained; a missing category or a missing name
  // ends in empty text.
  const auto category = GetMenuCategory(GetMenuItem(menuItemID)->MenuCategoryID);
  return category ? category->GetName(false).value_or(std::string()) : std::string();
}

std::optional<std::string> BranchContents::GetVariantName(std::optional<int> variantID, bool forceEnglish) const {
  if (!variantID) return std::nullopt;
  const auto variant = GetVariant(*variantID);
  // No ID gives no name, but an ID that is not in the table gives the bracketed text, so a
  // dangling reference stays visible to whoever displays it.
  return variant ? variant->GetName(forceEnglish) : std::string("[Variant, Variant]");
}

// Codes of 12 characters starting with 2, or of 13 starting with 02, are tried by prefix before
// the whole code. For 0212345006789 the lookups are 02123450, then 0212345, then all 13
// characters.
std::optional<MenuItemPair> BranchContents::GetMenuItemByBarcode(const std::string& barcode) const {
  std::array<std::size_t, 2> prefixes{};
  const std::size_t length = CharCount(barcode);
  if (length == 13 && barcode.starts_with("02")) {
    // Each length is one more than in the 12-character case because of the leading zero. The
    // longer prefix comes first, so the more specific entry wins.
    prefixes = {8, 7};
  } else if (length == 12 && barcode.starts_with("2")) {
    prefixes = {7, 6};
  }
  for (const std::size_t n : prefixes) {
    // For other codes both lengths remain 0; looking up a prefix of no characters would search for
    // an empty barcode.
    if (n == 0) continue;
    if (const auto* found = barcodeItems_.Find(CharPrefix(barcode, n))) return *found;
  }
  // Reached only when no prefix matched, so for the two special forms a stored prefix beats an
  // exact match.
  if (const auto* found = barcodeItems_.Find(barcode)) return *found;
  return std::nullopt;
}

OptString BranchContents::GetFloorObjectImage(int objectID) {
  static constexpr std::pair<int, const char*> pictures[] = {
      {1, "table1.png"}, {2, "table2.png"}, {3, "table3.png"}, {4, "table4.png"},  {5, "table5.png"},
      {7, "chair1.png"}, {8, "chair2.png"}, {10, "door1.png"}, {11, "door2.png"},  {13, "bar1.png"},
      {14, "bar2.png"},  {15, "bar3.png"},  {17, "decor1.png"}, {18, "decor2.png"},
  };
  // Numbers that are not in the table, such as 6 or 9, have no picture.
  for (const auto& [type, picture] : pictures) {
    if (type == objectID) return std::string(picture);
  }
  return std::nullopt;
}

List<PaymentType> BranchContents::GetPaymentTypes() {
  static constexpr const char* names[] = {"cash", "voucher", "certificate", "coupon", "house comp", "credit", "gift card"};
  List<PaymentType> types;
  for (const char* name : names) types.push_back(std::make_shared<PaymentType>(OptString(name)));
  return types;
}

List<Menu> BranchContents::GetMenus() const { return Values(menus_); }
List<SpecialRequestGroup> BranchContents::GetSpecialRequests() const { return Values(specialRequestGroupList_); }

List<SpecialRequestPrefix> BranchContents::GetSpecialRequestPrefixes() const {
  List<SpecialRequestPrefix> out;
  for (const auto& [type, prefix] : specialRequestPrefixes_) {
    // Only enabled prefixes are listed, while GetSpecialRequestPrefix also finds a disabled one by
    // its key.
    if (prefix->Enabled) out.push_back(prefix);
  }
  return out;
}

std::vector<OptString> BranchContents::GetVoidReasons() const {
  std::vector<OptString> out;
  for (const auto& reason : voidReasons_) out.push_back(reason->Name);
  return out;
}

std::vector<OptString> BranchContents::GetTableTypes() const {
  std::vector<OptString> out;
  for (const auto& type : tableTypes_) out.push_back(type.second);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The data load

// One run of the load: the reply, the set being built and the hooks. The steps read only the
// set being built, never the published one.
class BranchLoad {
 public:
  // Keeps references only, so the reply, the new set, the dispatcher and the hooks must outlive
  // Run. The reply is not const because the steps sort and complete its records in place.
  BranchLoad(LocalInitData& data, BranchContents& next, UiDispatcher& ui, const BranchLoadHooks& hooks)
      : d_(data), c_(next), ui_(ui), hooks_(hooks) {}

  // The order carries dependencies: the images come before the company logo, and the company comes
  // before the printer logo made from it. The menu comes last and has its own order inside
  // LoadMenuSteps.
  void Run() {
    c_.googleMapKey_ = d_.GoogleMapKey;
    c_.isRewardCompany_ = d_.IsRewardCompany;
    LoadImages();
    LoadBusinessInfo();
    InitPrinterService();
    LoadTypes();
    LoadSettings();
    LoadStaff();
    LoadReceipts();
    LoadSounds();
    LoadMenu();
  }

 private:
  void Status(const char* status) { LoggingService::LogPOSEvent(std::string(status)); }
  // The fixed steps of a run add up to 34, plus one for each image and one for each entry of the
  // item list: 20 images and 300 items make 354. Adding or dropping a call shifts this sum.
  void Done(int steps) {
    if (hooks_.Progress) hooks_.Progress(steps);
  }

  void LoadImages() {
    Status("Load Images");
    c_.SetImages(&d_.Images);
    for (const auto& image : c_.imageList_) {
      Done(1);
      if (hooks_.Images) hooks_.Images->CacheImage(*image);
    }
  }

  void LoadBusinessInfo() {
    Status("Load Business");
    Done(1);
    c_.SetBranches(&d_.Branches);
    Done(1);
    BranchContents* next = &c_;
    // The lambda is no coroutine itself; it only starts one, whose arguments are copied into its
    // frame. The coroutine therefore does not depend on the captures after the lambda has
    // returned.
    ui_.RunAndWait([next, company = d_.Company, images = hooks_.Images] { return next->SetCompanyAndLogo(company, images); });
    Done(1);
    c_.SetCanShowCertificates(!d_.Certificate.empty());
    Done(1);
    c_.SetCustomPayments(&d_.PaymentTypesCustom);
    Done(1);
    c_.SetPaymentSort(&d_.PaymentTypesBranch);
    Done(1);
    c_.SetFloors(&d_.FloorSections);
  }

  // The company logo in black as printer-logo text; empty without a usable logo.
  static QCoro::Task<> CompanyBlackLogo(const BranchContents* c, ImageHooks* images, std::string* text) {
    const auto company = c->CompanyDetails();
    if (!company) co_return;
    const auto mono = co_await images->GetImageAsBlackOrWhiteAsync(c->GetImages(), company->ImageID, false);
    if (mono) *text = co_await images->ToBase64Async(mono);
  }

  void InitPrinterService() {
    Status("Init Printer Service");
    Done(1);
    // Without a receiver for the logo the conversion is skipped altogether.
    if (!hooks_.PrinterLogo) return;
    std::string logo;
    if (hooks_.Images) {
      // The coroutine writes through a pointer to the local logo, so it has to be finished before
      // this method goes on; Invoke in place of RunAndWait would not express that.
      ui_.RunAndWait([c = &c_, images = hooks_.Images, text = &logo] { return CompanyBlackLogo(c, images, text); });
    }
    // Also called with empty text when there are no image hooks or no usable picture.
    hooks_.PrinterLogo->InitLogo(logo);
  }

  void LoadTypes() {
    Status("Load Types");
    Done(1);
    c_.SetTableTypes(&d_.FloorSectionTableTypes);
  }

  void LoadSettings() {
    Status("Load Settings");
    c_.deliverySettings_ = d_.PosDeliverySetting;
    c_.InitDisplaySettings(d_.PosDisplaySetting);
    c_.otherSettings_ = d_.PosOtherSetting;
    c_.printerSetting_ = d_.PrinterSetting;
    Done(5);
    const auto byIndex = [](const SurchargeDiscountSetting& s) { return s.Index; };
    c_.surchargeSetting_ = SortedBy(d_.SurchargeSetting, byIndex);
    c_.surchargeSuggestion_ = d_.SurchargeSuggestionSettingSurcharge;
    c_.discountSuggestion_ = d_.SurchargeSuggestionSettingDiscount;
    Done(3);
    List<SurchargeDiscountSetting> discounts;
    for (const auto& s : d_.DiscountSetting) {
      // Drops each discount whose name begins with "Comp", with exactly this case, so
      // "Complimentary" goes as well. A discount without a name stays.
      if (s && !(s->Name && s->Name->starts_with("Comp"))) discounts.push_back(s);
    }
    c_.discountSetting_ = SortedBy(discounts, byIndex);
    Done(1);
    c_.SetPosHomeSettings(Ptr(d_.PosHomeSetting));
    Done(1);
    c_.SetPayoutCategories(&d_.PayoutCategories);
    Done(1);
    c_.SetVoidReasons(&d_.VoidReasons);
    Done(1);
    c_.SetAttendanceSettings(d_.ClockInOutSettings);
    Done(1);
    c_.SetTaxSection(d_.TaxSection);
  }

  void LoadStaff() {
    Status("Load Staff");
    Done(1);
    c_.SetStaffTypes(Ptr(d_.StaffTypes));
    Done(1);
    c_.SetStaffs(&d_.Staffs);
    Done(1);
    c_.SetShiftSlots(Ptr(d_.ShiftSlots));
  }

  void LoadReceipts() {
    Status("Load Receipts");
    c_.tips_ = d_.TipsSetting;
    Done(2);
  }

  void LoadSounds() {
    Done(1);
    if (hooks_.LoadAlertSounds) ui_.Invoke(hooks_.LoadAlertSounds);
  }

  // The modification groups that are not special requests, as modifier groups: written as JSON
  // and read back with the reply's settings, so the read hooks of ModifierGroup run on them.
  static List<ModifierGroup> RequestGroupsAsModifierGroups(const List<SpecialRequestGroup>& groups) {
    List<SpecialRequestGroup> modifiers;
    for (const auto& g : groups) {
      // The counterpart of the filter in LoadMenuSteps: each group that is present goes to exactly
      // one of the two sides, and a group of any type but "2" lands here.
      if (g && g->Type != "2") modifiers.push_back(g);
    }
    return json::Deserialize<List<ModifierGroup>>(json::Serialize(modifiers, CommunicationOrder::SERIALIZERSETTINGS));
  }

  static QCoro::Task<> LoadItemPictures(const List<MenuItem>* items, const BranchContents* c, ImageHooks* images,
                                        bool attemptFetchFromCloud) {
    // Lives in the coroutine's frame, so it remains valid while the loop below is suspended. The
    // pictures are awaited one after another, not in parallel.
    const ImageLookup getImage = [c, images](int32_t id, bool fetch) { return images->GetImageAsync(c->GetImages(), id, fetch); };
    for (const auto& item : *items) {
      // An absent image ID or one below 1 means that there is no picture to load.
      if (item && item->ImageID && *item->ImageID >= 1) co_await item->LoadDisplayImageAsync(getImage, attemptFetchFromCloud);
    }
  }

  void LoadMenu() {
    Status("Load Menu");
    try {
      LoadMenuSteps();
    } catch (const std::exception& e) {
      LoggingService::LogPOSEvent(std::string("Menu Load Error"), e);
      // Rethrown after logging so that BranchData::Load still fails and the half-filled set is not
      // published.
      throw;
    }
  }

  void LoadMenuSteps() {
    Done(1);
    c_.SetSpecialRequestPrefix(Ptr(d_.SpecialRequestPrefixes));
    Done(1);
    const auto modifierGroups = RequestGroupsAsModifierGroups(d_.ModificationGroups);
    // The lambda borrows the local modifierGroups, so it has to run before this method returns.
    ui_.Invoke([&] { c_.SetModifierGroups(&modifierGroups); });
    Done(1);
    List<SpecialRequestGroup> requestGroups;
    for (const auto& g : d_.ModificationGroups) {
      if (g && g->Type == "2") requestGroups.push_back(g);
    }
    c_.SetSpecialRequestGroup(&requestGroups);
    Done(1);
    c_.SetVariantGroups(&d_.VariantGroups);
    Done(1);
    List<Menu> menus;
    for (const auto& m : d_.Menus) {
      // A menu must be both active and locally visible to enter the set.
      if (m && m->Active && m->LocalVisible) menus.push_back(m);
    }
    c_.SetMenus(&menus);
    Done(1);
    List<MenuCategory> categories;
    for (const auto& category : d_.MenuCategories) {
      if (category && category->Active) categories.push_back(category);
    }
    c_.SetMenuCategories(&categories);

    if (hooks_.Images) {
      // The connection state is read once, when the lambda is created, so all items of a load get
      // the same answer about fetching from the cloud.
      ui_.RunAndWait([items = &d_.MenuItems, c = &c_, images = hooks_.Images, fetch = Globals::IsConnectedToInternet()] {
        return LoadItemPictures(items, c, images, fetch);
      });
    }
    for (const auto& item : d_.MenuItems) {
      Done(1);
      // The item gets the set being built, so the variant groups must already be in it. This is
      // why the loop stands after SetVariantGroups.
      if (item) item->LoadVariantGroup(c_);
    }
    c_.SetMenuItems(&d_.MenuItems);
    Done(1);
    // Goes over all menus of the reply, including those filtered out above. The kept ones are the
    // same objects as in menus_, so the cleaning shows in the set too.
    for (const auto& menu : d_.Menus) {
      if (menu) menu->CleanInactiveItems(c_);
    }
    // Comes after the cleaning and after SetMenuItems, since it reads the placements left in the
    // menus and the barcodes of the items.
    c_.InitBarcodeItems();
    // The tiles of the menus kept, from the cleaned menus and the items with their pictures.
    for (const auto& [id, menu] : c_.menus_) menu->BuildItemTiles(c_);
  }

  LocalInitData& d_;
  BranchContents& c_;
  UiDispatcher& ui_;
  const BranchLoadHooks& hooks_;
};

// ---------------------------------------------------------------------------------------------
// BranchData

namespace {

std::atomic<std::shared_ptr<const BranchContents>>& Slot() {
  // Starts with an empty set, so Current() has something to return before the first load. As a
  // function-local static it is also ready for callers that run during static initialisation.
  static std::atomic<std::shared_ptr<const BranchContents>> slot{std::make_shared<const BranchContents>()};
  return slot;
}

// Held by Load and ResetForTests, so they never overlap. Publish does not take it itself.
std::mutex& LoadMutex() {
  static std::mutex m;
  return m;
}

// Every call reads the set published at that moment.
class LiveLookup final : public IBranchLookup {
 public:
  // Each method takes its own Current(), so two calls in a row can see different sets if a load
  // publishes in between. Code that needs values that belong together should hold one Current()
  // pointer and ask that.
  std::shared_ptr<Branch> BranchDetails() const override { return BranchData::Current()->BranchDetails(); }
  std::shared_ptr<Company> CompanyDetails() const override { return BranchData::Current()->CompanyDetails(); }
  std::shared_ptr<TipsSetting> Tips() const override { return BranchData::Current()->Tips(); }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return BranchData::Current()->OtherSettings(); }
  std::optional<std::string> GoogleMapKey() const override { return BranchData::Current()->GoogleMapKey(); }
  std::shared_ptr<MenuItem> GetMenuItem(int id) const override { return BranchData::Current()->GetMenuItem(id); }
  std::shared_ptr<MenuCategory> GetMenuCategory(int id) const override { return BranchData::Current()->GetMenuCategory(id); }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int id) const override { return BranchData::Current()->GetModifierGroup(id); }
  std::shared_ptr<ModifierItem> GetModifierItem(int id) const override { return BranchData::Current()->GetModifierItem(id); }
  std::shared_ptr<VariantGroup> GetVariantGroup(int id) const override { return BranchData::Current()->GetVariantGroup(id); }
  std::shared_ptr<Variant> GetVariant(int id) const override { return BranchData::Current()->GetVariant(id); }
  std::optional<std::string> GetVariantName(std::optional<int> id, bool forceEnglish) const override {
    return BranchData::Current()->GetVariantName(id, forceEnglish);
  }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int id) const override {
    return BranchData::Current()->GetSpecialRequest(id);
  }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string& prefix) const override {
    return BranchData::Current()->GetSpecialRequestPrefix(prefix);
  }
};

BranchLoadResult Failed(std::string why) { return BranchLoadResult{false, std::move(why)}; }

}  // namespace

// The acquire pairs with the release store in Publish, so a thread that sees the new pointer also
// sees the tables filled before it.
std::shared_ptr<const BranchContents> BranchData::Current() { return Slot().load(std::memory_order_acquire); }

const IBranchLookup& BranchData::Lookup() {
  static const LiveLookup live;
  return live;
}

void BranchData::Publish(std::shared_ptr<const BranchContents> contents) {
  static std::once_flag registered;
  // Registered once, by the first Publish. The lookup asks for the current set on each call, so
  // later publications need no new registration.
  std::call_once(registered, [] { RecordContext::SetLiveBranch([]() -> const IBranchLookup& { return BranchData::Lookup(); }); });
  Slot().store(std::move(contents), std::memory_order_release);
}

void BranchData::ResetForTests() {
  std::lock_guard lock(LoadMutex());
  Slot().store(std::make_shared<const BranchContents>(), std::memory_order_release);
}

BranchLoadResult BranchData::Load(std::string_view replyText, const BranchLoadHooks& hooks) {
  LocalInitData data;
  try {
    // Decoding happens before the mutex is taken, so a long or malformed reply does not hold up
    // another load.
    data = json::Deserialize<LocalInitData>(replyText);
  } catch (const std::exception& e) {
    return Failed(std::string("the reply is not branch data: ") + e.what());
  }
  return Load(data, hooks);
}

BranchLoadResult BranchData::Load(LocalInitData& data, const BranchLoadHooks& hooks) {
  // Held from the copy to the publication. Otherwise two loads could start from the same set, and
  // the later one would drop what the earlier one had published.
  std::lock_guard lock(LoadMutex());
  // Checked before the copy is made and before any step touches the reply.
  if (!data.IsValid()) return Failed("the branch data lacks its display, other or tip settings or its company");
  // Declared outside the choice below so that the reference stays valid for the whole run. It
  // serves callers that pass no dispatcher.
  InlineUiDispatcher inlineUi;
  UiDispatcher& ui = hooks.Dispatcher ? *hooks.Dispatcher : inlineUi;
  // Collections the reply lacks carry over from the published set where the fills keep them.
  auto next = std::make_shared<BranchContents>(*Current());
  try {
    // Works on the copy only; if a step throws, the copy is dropped and readers keep the published
    // set.
    BranchLoad(data, *next, ui, hooks).Run();
  } catch (const std::exception& e) {
    return Failed(std::string("the branch data could not be loaded: ") + e.what());
  } catch (...) {
    // Exceptions not derived from std::exception also become a failed result instead of leaving
    // Load.
    return Failed("the branch data could not be loaded");
  }
  Publish(std::move(next));
  return BranchLoadResult{true, {}};
}

}  // namespace velk
