#pragma once
// A surcharge or discount that the branch configured; the surcharge and discount dialogs offer
// these as presets.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/core/Culture.h"
#include "model/core/Record.h"
#include "model/utils/DecimalUtil.h"

namespace velk {

// An order type a setting applies to.
struct MapperSurchargeDiscountSetting_OrderType {
  OptString DiscountSettingId;
  int32_t OrderTypeId = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("DiscountSettingId", &MapperSurchargeDiscountSetting_OrderType::DiscountSettingId);
    m.Field("OrderTypeId", &MapperSurchargeDiscountSetting_OrderType::OrderTypeId);
  }
};

// A payment type a setting applies to.
struct MapperSurchargeDiscountSetting_PaymentType {
  OptString DiscountSettingId;
  int32_t PaymentTypeId = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("DiscountSettingId", &MapperSurchargeDiscountSetting_PaymentType::DiscountSettingId);
    m.Field("PaymentTypeId", &MapperSurchargeDiscountSetting_PaymentType::PaymentTypeId);
  }
};

struct SurchargeDiscountSetting {
  OptString ID;
  OptString CompanyId;
  OptString BranchId;
  OptString Name;
  Decimal Rate;  // a percentage number (10 is ten per cent) or a money amount, by RateType
  velk::RateType RateType{};
  bool Auto = false;
  bool Index = false;
  std::vector<std::shared_ptr<MapperSurchargeDiscountSetting_OrderType>> OrderTypes;
  std::vector<std::shared_ptr<MapperSurchargeDiscountSetting_PaymentType>> PaymentTypes;

  // "Name (10%)" for a percentage (rate rounded to cents), "Name ($5.00)" for an amount.
  std::string FormattedName() const {
    std::string rate = RateType == velk::RateType::Percentage ? Rate.Round(2).ToString() + "%"
                                                              : DecimalUtil::ToMoney(Rate);
    return Culture::TrimCopy(Name.value_or("")) + " (" + rate + ")";
  }

  template <class M>
  static void Describe(M& m) {
    using S = SurchargeDiscountSetting;
    m.Field("ID", &S::ID);
    m.Field("CompanyId", &S::CompanyId);
    m.Field("BranchId", &S::BranchId);
    m.Field("Name", &S::Name);
    m.Field("Rate", &S::Rate);
    m.Field("RateType", &S::RateType);
    m.Field("Auto", &S::Auto);
    m.Field("Index", &S::Index);
    m.Computed("FormattedName", &S::FormattedName);
    m.Field("OrderTypes", &S::OrderTypes);
    m.Field("PaymentTypes", &S::PaymentTypes);
  }
};

}  // namespace velk
