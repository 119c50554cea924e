#pragma once
// The branch's reference data in memory for the whole run: menus, categories, items and their
// placement in menus, barcodes, variants, modifiers, special requests, staff and staff types,
// branches, company, images, payment-button order, custom payment types, floors and table
// types, void reasons, payout categories, shift slots and the branch settings records.
//
// BranchContents is one complete set of that data. Every data load builds a new set aside (its
// fill operations below, in the load's fixed order) and BranchData publishes it in one step, so
// a reader never sees a half-filled set; readers take BranchData::Current() once and read that
// set as a whole. A published set is never changed again. A load that fails leaves the previous
// set published.
//
// The maps enumerate in insertion order and compare their keys exactly (text keys are
// case-sensitive). The records stored are the reply's own; some fills replace a list inside a
// stored record by a sorted copy.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QCoroTask>

#include "data/ImageHooks.h"
#include "data/UiDispatcher.h"
#include "model/BranchLookup.h"
#include "model/BranchSettings.h"
#include "model/Floor.h"
#include "model/LocalInitData.h"
#include "model/Menu.h"
#include "model/ModifierVariantViewGroup.h"
#include "model/Modifiers.h"
#include "model/Staff.h"
#include "model/SurchargeDiscountSetting.h"

namespace velk {

// A hash map that enumerates its entries in the order they were added. Entries are only ever
// removed all at once.
template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using Entry = std::pair<K, V>;

  // Adds the entry unless the key is present; false when it was (the earlier entry stays).
  bool TryAdd(const K& key, V value) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (!added) return false;
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  const V* Find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  void Reserve(std::size_t n) {
    entries_.reserve(n);
    index_.reserve(n);
  }
  std::size_t Size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t, Hash> index_;
};

// (menu id, menu-item id): one item's placement in one menu.
using MenuItemPair = std::pair<int32_t, int32_t>;

struct MenuItemPairHash {
  std::size_t operator()(const MenuItemPair& p) const noexcept {
    return std::hash<uint64_t>{}((uint64_t(uint32_t(p.first)) << 32) | uint32_t(p.second));
  }
};

class BranchContents final : public IBranchLookup {
 public:
  template <class T>
  using List = std::vector<std::shared_ptr<T>>;
  // (ID, Name) of a table type or a floor section.
  using IdName = std::pair<OptString, OptString>;

  // ---- Fill operations. A null argument is a collection the reply lacks. Where a key may
  // appear only once, a repeated key is skipped (the first entry stays) and reported as one
  // "POS" telemetry event per operation; no fill ever stops part-way.

  void SetSpecialRequestPrefix(const List<SpecialRequestPrefix>* specialRequestPrefixes);
  // On the UI thread (the view groups are display objects).
  void SetModifierGroups(const List<ModifierGroup>* groups);
  void SetSpecialRequestGroup(const List<SpecialRequestGroup>* groups);
  void SetVariantGroups(const List<VariantGroup>* groups);
  void SetMenus(const List<Menu>* menus);
  void SetMenuCategories(const List<MenuCategory>* category);
  void SetMenuItems(const List<MenuItem>* items);
  void InitBarcodeItems();
  void SetStaffTypes(const List<StaffType>* staffTypes);
  void SetStaffs(const List<Staff>* staffs);
  void SetVoidReasons(const List<VoidReason>* reasons);
  void SetPayoutCategories(const List<PayoutCategory>* categories);
  void SetTableTypes(const List<FloorSectionTableType>* floorSectionTableTypeList);
  void SetFloors(const List<FloorSection>* floorSections);
  void SetPaymentSort(const List<PaymentTypeSort>* types);
  void SetCustomPayments(const List<CustomPaymentType>* customs);
  // BranchDetails becomes the branch whose ID is the terminal settings' BranchID.
  void SetBranches(const List<Branch>* branches);
  // On the UI thread. The company (a "Sample Company" without one), then its logo and the logo
  // in white through `images` (none without hooks).
  QCoro::Task<> SetCompanyAndLogo(std::shared_ptr<Company> company, ImageHooks* images);
  void SetImages(const List<Images>* images);
  void SetPosHomeSettings(const List<PosHomeSetting>* settings);
  void SetShiftSlots(const List<ShiftSlot>* shiftSlots);
  void InitDisplaySettings(std::shared_ptr<PosDisplaySetting> setting);
  void SetTaxSection(std::shared_ptr<velk::TaxSection> section);
  void SetAttendanceSettings(std::shared_ptr<velk::AttendanceSettings> attendanceSettings);
  void SetCanShowCertificates(bool hasCerts) { hasCertificate_ = hasCerts; }

  // ---- Members read as they stand (null while absent).

  std::shared_ptr<Branch> BranchDetails() const override { return branchDetails_; }
  std::shared_ptr<Company> CompanyDetails() const override { return companyDetails_; }
  std::shared_ptr<TipsSetting> Tips() const override { return tips_; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return otherSettings_; }
  std::optional<std::string> GoogleMapKey() const override { return googleMapKey_; }
  // The company logo as a picture handle, and in white (null: the placeholder).
  const OptString& CompanyImage() const { return companyImage_; }
  std::shared_ptr<BitmapImage> CompanyWhiteImage() const { return companyWhiteImage_; }
  std::shared_ptr<PosDisplaySetting> DisplaySettings() const { return displaySettings_; }
  std::shared_ptr<velk::PrinterSetting> PrinterSetting() const { return printerSetting_; }
  std::shared_ptr<PosDeliverySetting> DeliverySettings() const { return deliverySettings_; }
  std::shared_ptr<Suggestions> SurchargeSuggestion() const { return surchargeSuggestion_; }
  std::shared_ptr<Suggestions> DiscountSuggestion() const { return discountSuggestion_; }
  std::shared_ptr<velk::TaxSection> TaxSection() const { return taxSection_; }
  std::shared_ptr<velk::AttendanceSettings> AttendanceSettings() const { return attendanceSettings_; }
  std::shared_ptr<GratuitySettings> GratuitySetting() const { return gratuitySetting_; }
  bool HasCertificate() const { return hasCertificate_; }
  bool HasLoyalty() const { return hasLoyalty_; }
  // The company runs the loyalty programme (the load reply's flag, kept at every load).
  bool IsRewardCompany() const { return isRewardCompany_; }
  // Surcharges and discounts offered, false Index first (discounts named "Comp..." left out).
  const List<SurchargeDiscountSetting>& SurchargeSetting() const { return surchargeSetting_; }
  const List<SurchargeDiscountSetting>& DiscountSetting() const { return discountSetting_; }
  const List<CustomPaymentType>& CustomPayments() const { return customPayments_; }
  const List<PaymentTypeSort>& PaymentTypesBranch() const { return paymentTypesBranch_; }
  const std::vector<IdName>& Floors() const { return floors_; }

  // ---- Lookups by key: none for a key that is not present.

  std::shared_ptr<MenuCategory> GetMenuCategory(int menuCategoryID) const override;
  // A new empty item (not stored) for an id that is not present; never none.
  std::shared_ptr<MenuItem> GetMenuItem(int itemID) const override;
  std::shared_ptr<MenuBookItem> GetMenuBookItem(int menuID, int itemID) const;
  std::shared_ptr<ModifierGroup> GetModifierGroup(int modifierGroupId) const override;
  std::shared_ptr<ModifierVariantViewGroup> GetModifierVariantGroup(int modifierGroupId) const;
  std::shared_ptr<ModifierItem> GetModifierItem(int modifierItemId) const override;
  std::shared_ptr<VariantGroup> GetVariantGroup(int variantGroupId) const override;
  std::shared_ptr<Variant> GetVariant(int variantID) const override;
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int requestID) const override;
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string& prefix) const override;
  // The Name of the staff type.
  OptString GetStaffType(int staffTypeID) const;

  // ---- Lookups by search: the first match in list order.

  // Never matches an empty passcode.
  std::shared_ptr<Staff> GetStaff(const std::string& passcode) const;
  std::shared_ptr<Staff> GetStaff(int id) const;
  std::shared_ptr<Branch> GetBranch(const std::string& id) const;
  // A new invisible setting (not stored) for a button type the branch lacks.
  std::shared_ptr<PosHomeSetting> GetHomeSetting(int typeId) const;
  OptString GetTableTypeName(const std::string& typeID) const;
  OptString GetTableTypeID(const std::string& typeName) const;

  // ---- Derived values.

  // The name of the item's category in the current language; empty when it is not cached.
  std::string GetItemsCategoryName(int menuItemID) const;
  // None without an id; "[Variant, Variant]" for an id that is not cached.
  std::optional<std::string> GetVariantName(std::optional<int> variantID, bool forceEnglish) const override;
  // (menu id, item id) of a scanned code: the price-embedding prefixes first, then the whole code.
  std::optional<MenuItemPair> GetMenuItemByBarcode(const std::string& barcode) const;
  // The picture file of a floor object type, or none.
  static OptString GetFloorObjectImage(int objectID);
  // The seven payment types offered for payouts, made anew on every call.
  static List<PaymentType> GetPaymentTypes();

  // ---- Lists: new lists in the order the load stored the entries...
  List<Menu> GetMenus() const;
  List<SpecialRequestGroup> GetSpecialRequests() const;
  List<SpecialRequestPrefix> GetSpecialRequestPrefixes() const;  // the enabled ones
  std::vector<OptString> GetVoidReasons() const;
  std::vector<OptString> GetTableTypes() const;
  // ...and the set's own lists (read-only).
  const List<Staff>& GetStaffs() const { return staffList_; }
  const List<Branch>& GetBranches() const { return branches_; }
  const std::vector<OptString>& GetPayoutCategories() const { return payoutCategories_; }
  const List<Images>& GetImages() const { return imageList_; }
  const List<ShiftSlot>& GetShiftSlots() const { return shiftSlots_; }

 private:
  friend class BranchLoad;
  template <class V>
  using IdMap = OrderedMap<int32_t, std::shared_ptr<V>>;

  IdMap<Menu> menus_;
  IdMap<MenuCategory> menuCategories_;
  OrderedMap<MenuItemPair, std::shared_ptr<MenuBookItem>, MenuItemPairHash> menuBookItems_;
  IdMap<MenuItem> menuItems_;
  OrderedMap<std::string, MenuItemPair> barcodeItems_;
  IdMap<VariantGroup> variantGroups_;
  IdMap<Variant> variantItems_;
  IdMap<ModifierGroup> modifierGroups_;
  IdMap<ModifierVariantViewGroup> modifierVariantGroups_;
  IdMap<ModifierItem> modifierItems_;
  IdMap<SpecialRequest> specialRequestList_;
  IdMap<SpecialRequestGroup> specialRequestGroupList_;
  OrderedMap<std::string, std::shared_ptr<SpecialRequestPrefix>> specialRequestPrefixes_;
  IdMap<StaffType> staffTypeDictionary_;

  // Lists that are absent before the first load are empty here.
  List<PosHomeSetting> homeSetting_;
  List<Staff> staffList_;
  List<Images> imageList_;
  List<Branch> branches_;
  std::vector<OptString> payoutCategories_;
  List<VoidReason> voidReasons_;
  List<SurchargeDiscountSetting> surchargeSetting_;
  List<SurchargeDiscountSetting> discountSetting_;
  List<ShiftSlot> shiftSlots_;
  std::vector<IdName> tableTypes_;
  List<CustomPaymentType> customPayments_;
  List<PaymentTypeSort> paymentTypesBranch_;
  std::vector<IdName> floors_;

  std::shared_ptr<Branch> branchDetails_;
  std::shared_ptr<Company> companyDetails_;
  OptString companyImage_;
  std::shared_ptr<BitmapImage> companyWhiteImage_;
  std::shared_ptr<PosOtherSetting> otherSettings_;
  std::shared_ptr<PosDisplaySetting> displaySettings_;
  std::shared_ptr<velk::PrinterSetting> printerSetting_;
  std::shared_ptr<PosDeliverySetting> deliverySettings_;
  std::shared_ptr<Suggestions> surchargeSuggestion_;
  std::shared_ptr<Suggestions> discountSuggestion_;
  std::shared_ptr<velk::TaxSection> taxSection_;
  std::shared_ptr<TipsSetting> tips_;
  std::shared_ptr<velk::AttendanceSettings> attendanceSettings_;
  OptString googleMapKey_;
  bool hasCertificate_ = false;
  bool hasLoyalty_ = false;  // nothing sets it
  bool isRewardCompany_ = false;
  std::shared_ptr<GratuitySettings> gratuitySetting_;  // the reply does not carry it
};

// What the load hands to other parts of the program. Every member may be left out.
struct BranchLoadHooks {
  // Runs the display steps on the UI thread; none: the calling thread is the UI thread.
  UiDispatcher* Dispatcher = nullptr;
  // The image cache and logos; none: no pictures are made.
  ImageHooks* Images = nullptr;
  // Receives the black company logo for receipts; none: nothing is sent.
  PrinterLogoHook* PrinterLogo = nullptr;
  // Loads the alert sounds, on the UI thread, between the receipts and the menus.
  std::function<void()> LoadAlertSounds;
  // Called on the load's thread with the number of steps just done: the images, 34 fixed steps
  // and the menu items add up to the whole load.
  std::function<void(int)> Progress;
};

struct BranchLoadResult {
  bool Ok = false;
  std::string Error;  // why the load failed
  explicit operator bool() const { return Ok; }
};

class BranchData {
 public:
  template <class T>
  using List = BranchContents::List<T>;

  // The published set (never null; an empty set before the first load).
  static std::shared_ptr<const BranchContents> Current();
  // The lookup that records use (RecordContext): every call reads the set published at that
  // moment. The first load registers it with RecordContext::SetLiveBranch.
  static const IBranchLookup& Lookup();

  // The data load, run on the data-load worker, for the order server's reply. Reads the reply,
  // checks it (LocalInitData::IsValid, which raises its own toast), builds the new set from the
  // published one (collections the reply lacks carry over where the fill keeps them) and
  // publishes it. Records a "POS" status event as each step begins. Fails, leaving the
  // published set as it was, for a reply that is not branch data, one that is not valid, or
  // any error during the steps (an error in the menu steps is also recorded as the "POS"
  // action "Menu Load Error"). Loads do not overlap: a second one waits for the first.
  static BranchLoadResult Load(std::string_view replyText, const BranchLoadHooks& hooks = {});
  static BranchLoadResult Load(LocalInitData& data, const BranchLoadHooks& hooks = {});

  // Publishes an empty set, as at start (tests).
  static void ResetForTests();

  // ---- The lookups of the published set (see BranchContents).
  static std::shared_ptr<MenuCategory> GetMenuCategory(int id) { return Current()->GetMenuCategory(id); }
  static std::shared_ptr<MenuItem> GetMenuItem(int id) { return Current()->GetMenuItem(id); }
  static std::shared_ptr<MenuBookItem> GetMenuBookItem(int menuID, int itemID) {
    return Current()->GetMenuBookItem(menuID, itemID);
  }
  static std::shared_ptr<ModifierGroup> GetModifierGroup(int id) { return Current()->GetModifierGroup(id); }
  static std::shared_ptr<ModifierVariantViewGroup> GetModifierVariantGroup(int id) {
    return Current()->GetModifierVariantGroup(id);
  }
  static std::shared_ptr<ModifierItem> GetModifierItem(int id) { return Current()->GetModifierItem(id); }
  static std::shared_ptr<VariantGroup> GetVariantGroup(int id) { return Current()->GetVariantGroup(id); }
  static std::shared_ptr<Variant> GetVariant(int id) { return Current()->GetVariant(id); }
  static std::shared_ptr<SpecialRequest> GetSpecialRequest(int id) { return Current()->GetSpecialRequest(id); }
  static std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string& prefix) {
    return Current()->GetSpecialRequestPrefix(prefix);
  }
  static OptString GetStaffType(int id) { return Current()->GetStaffType(id); }
  static std::shared_ptr<Staff> GetStaff(const std::string& passcode) { return Current()->GetStaff(passcode); }
  static std::shared_ptr<Staff> GetStaff(int id) { return Current()->GetStaff(id); }
  static std::shared_ptr<Branch> GetBranch(const std::string& id) { return Current()->GetBranch(id); }
  static std::shared_ptr<PosHomeSetting> GetHomeSetting(int typeId) { return Current()->GetHomeSetting(typeId); }
  static OptString GetTableTypeName(const std::string& typeID) { return Current()->GetTableTypeName(typeID); }
  static OptString GetTableTypeID(const std::string& typeName) { return Current()->GetTableTypeID(typeName); }
  static std::string GetItemsCategoryName(int menuItemID) { return Current()->GetItemsCategoryName(menuItemID); }
  static std::optional<std::string> GetVariantName(std::optional<int> variantID, bool forceEnglish) {
    return Current()->GetVariantName(variantID, forceEnglish);
  }
  static std::optional<MenuItemPair> GetMenuItemByBarcode(const std::string& barcode) {
    return Current()->GetMenuItemByBarcode(barcode);
  }
  static OptString GetFloorObjectImage(int objectID) { return BranchContents::GetFloorObjectImage(objectID); }
  static List<PaymentType> GetPaymentTypes() { return BranchContents::GetPaymentTypes(); }
  static List<Menu> GetMenus() { return Current()->GetMenus(); }
  static List<SpecialRequestGroup> GetSpecialRequests() { return Current()->GetSpecialRequests(); }
  static List<SpecialRequestPrefix> GetSpecialRequestPrefixes() { return Current()->GetSpecialRequestPrefixes(); }
  static std::vector<OptString> GetVoidReasons() { return Current()->GetVoidReasons(); }
  static std::vector<OptString> GetTableTypes() { return Current()->GetTableTypes(); }
  // The set's own lists, kept alive by the handle.
  static std::shared_ptr<const List<Staff>> GetStaffs() { return Own(&BranchContents::GetStaffs); }
  static std::shared_ptr<const List<Branch>> GetBranches() { return Own(&BranchContents::GetBranches); }
  static std::shared_ptr<const std::vector<OptString>> GetPayoutCategories() {
    return Own(&BranchContents::GetPayoutCategories);
  }
  static std::shared_ptr<const List<Images>> GetImages() { return Own(&BranchContents::GetImages); }
  static std::shared_ptr<const List<ShiftSlot>> GetShiftSlots() { return Own(&BranchContents::GetShiftSlots); }

 private:
  template <class T>
  static std::shared_ptr<const T> Own(const T& (BranchContents::*get)() const) {
    auto set = Current();
    const T& list = ((*set).*get)();
    return std::shared_ptr<const T>(std::move(set), &list);
  }
  static void Publish(std::shared_ptr<const BranchContents> contents);
};

}  // namespace velk
