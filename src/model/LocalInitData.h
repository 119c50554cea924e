#pragma once
// The branch's whole reference data in one record: the order server's reply to the data request,
// read once per data load, checked with IsValid and handed to the reference-data cache.
#include <memory>
#include <optional>
#include <vector>

#include "model/BranchSettings.h"
#include "model/Certificate.h"
#include "model/Floor.h"
#include "model/KitchenFormat.h"
#include "model/Menu.h"
#include "model/Modifiers.h"
#include "model/Staff.h"
#include "model/SurchargeDiscountSetting.h"
#include "model/core/Record.h"

namespace velk {

class LocalInitData {
 public:
  template <class T>
  using List = std::vector<std::shared_ptr<T>>;
  // A list that stays none when the reply leaves it out.
  template <class T>
  using OptList = std::optional<List<T>>;

  List<Menu> Menus;
  List<MenuCategory> MenuCategories;
  List<MenuItem> MenuItems;
  List<SpecialRequestGroup> ModificationGroups;
  List<VariantGroup> VariantGroups;
  OptList<SpecialRequestPrefix> SpecialRequestPrefixes;
  List<Staff> Staffs;
  OptList<StaffType> StaffTypes;
  std::shared_ptr<velk::PosDisplaySetting> PosDisplaySetting;
  std::shared_ptr<velk::PosOtherSetting> PosOtherSetting;
  OptList<velk::PosHomeSetting> PosHomeSetting;
  std::shared_ptr<velk::PosDeliverySetting> PosDeliverySetting = std::make_shared<velk::PosDeliverySetting>();
  std::shared_ptr<velk::TipsSetting> TipsSetting;
  std::shared_ptr<Suggestions> SurchargeSuggestionSettingSurcharge;
  std::shared_ptr<Suggestions> SurchargeSuggestionSettingDiscount;
  std::shared_ptr<AttendanceSettings> ClockInOutSettings;
  OptList<KitchenFormat> KitchenReceipt;
  OptList<velk::CloseOutReportSetting> CloseOutReportSetting;
  List<VoidReason> VoidReasons;
  List<PayoutCategory> PayoutCategories;
  List<velk::Images> Images;
  std::shared_ptr<velk::Company> Company;
  List<Branch> Branches;
  std::shared_ptr<velk::TaxSection> TaxSection;
  OptList<ShiftSlot> ShiftSlots;
  List<CustomPaymentType> PaymentTypesCustom;
  List<PaymentTypeSort> PaymentTypesBranch;
  List<FloorSection> FloorSections;
  List<FloorSectionTableType> FloorSectionTableTypes;
  std::shared_ptr<velk::PrinterSetting> PrinterSetting;
  List<SurchargeDiscountSetting> SurchargeSetting;
  List<SurchargeDiscountSetting> DiscountSetting;
  List<velk::Certificate> Certificate;
  OptString Logo;
  bool IsRewardCompany = false;
  OptString GoogleMapKey;  // map-service key when the terminal settings carry none

  // True when the display, other and tip settings and the company are all present. Otherwise
  // raises one error toast for the first that is missing (in that order) and returns false.
  bool IsValid() const;

  template <class M>
  static void Describe(M& m) {
    using D = LocalInitData;
    m.Field("Menus", &D::Menus);
    m.Field("MenuCategories", &D::MenuCategories);
    m.Field("MenuItems", &D::MenuItems);
    m.Field("ModificationGroups", &D::ModificationGroups);
    m.Field("VariantGroups", &D::VariantGroups);
    m.Field("SpecialRequestPrefixes", &D::SpecialRequestPrefixes);
    m.Field("Staffs", &D::Staffs);
    m.Field("StaffTypes", &D::StaffTypes);
    m.Field("PosDisplaySetting", &D::PosDisplaySetting);
    m.Field("PosOtherSetting", &D::PosOtherSetting);
    m.Field("PosHomeSetting", &D::PosHomeSetting);
    m.Field("PosDeliverySetting", &D::PosDeliverySetting);
    m.Field("TipsSetting", &D::TipsSetting);
    m.Field("SurchargeSuggestionSettingSurcharge", &D::SurchargeSuggestionSettingSurcharge);
    m.Field("SurchargeSuggestionSettingDiscount", &D::SurchargeSuggestionSettingDiscount);
    m.Field("ClockInOutSettings", &D::ClockInOutSettings);
    m.Field("KitchenReceipt", &D::KitchenReceipt);
    m.Field("CloseOutReportSetting", &D::CloseOutReportSetting);
    m.Field("VoidReasons", &D::VoidReasons);
    m.Field("PayoutCategories", &D::PayoutCategories);
    m.Field("Images", &D::Images);
    m.Field("Company", &D::Company);
    m.Field("Branches", &D::Branches);
    m.Field("TaxSection", &D::TaxSection);
    m.Field("ShiftSlots", &D::ShiftSlots);
    m.Field("PaymentTypesCustom", &D::PaymentTypesCustom);
    m.Field("PaymentTypesBranch", &D::PaymentTypesBranch);
    m.Field("FloorSections", &D::FloorSections);
    m.Field("FloorSectionTableTypes", &D::FloorSectionTableTypes);
    m.Field("PrinterSetting", &D::PrinterSetting);
    m.Field("SurchargeSetting", &D::SurchargeSetting);
    m.Field("DiscountSetting", &D::DiscountSetting);
    m.Field("Certificate", &D::Certificate);
    m.Field("Logo", &D::Logo);
    m.Field("IsRewardCompany", &D::IsRewardCompany);
    m.Field("GoogleMapKey", &D::GoogleMapKey);
  }
};

}  // namespace velk
