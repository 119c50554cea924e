/*
 * Plain records for kitchen-receipt layouts, with no printing logic and no checks of their own.
 * Each record's Describe hands its field names and members to a visitor, which does the actual
 * work on them, and a layout holds its languages as a list of separate records.
 */
#pragma once
// Kitchen-receipt layouts of the branch data. The terminal keeps them as read and passes them on.
#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/Record.h"

namespace velk {

// A language in which a kitchen receipt is printed.
struct MapperKitchenReceipt_Language {
  OptString KitchenReceiptId;
  int32_t LanguageID = 0;

  // The visitor type M decides what happens to each pair of name and member; the quoted name is
  // what it sees, so renaming the member alone leaves that name unchanged.
  template <class M>
  static void Describe(M& m) {
    m.Field("KitchenReceiptId", &MapperKitchenReceipt_Language::KitchenReceiptId);
    m.Field("LanguageID", &MapperKitchenReceipt_Language::LanguageID);
  }
};

struct KitchenFormat {
  OptString Id;
  bool ShowHeader = false;
  // Sizes and spaces start at 0 and are not range-checked here, so code that uses them must cope
  // with zero or negative values.
  int32_t HeaderSpace = 0;
  bool ShowOrderNumber = false;
  int32_t OrderNumberSize = 0;
  bool ShowOrderType = false;
  int32_t OrderTypeSize = 0;
  bool ShowNumberOfPpl = false;
  bool ShowTable = false;
  bool ShowOrderTime = false;
  int32_t OrderTimeSize = 0;
  bool ShowCashierInfo = false;
  int32_t CashierInfoSize = 0;
  bool ShowOneQty = false;
  bool ShowAbbreviate = false;
  int32_t OrderItemSize = 0;
  bool DividedLine = false;
  int32_t FooterSpace = 0;
  bool CutOneByOne = false;
  bool SeparateModification = false;
  int32_t ModificationSize = 0;
  bool SplitSameItems = false;
  bool ShowPrice = false;
  bool OrderRemark = false;
  int32_t OrderRemarkSize = 0;
  // Copying a layout copies the pointers, so both copies share the same language records and a
  // change through one shows in the other. A pointer may be null; test it before use.
  std::vector<std::shared_ptr<MapperKitchenReceipt_Language>> Languages;

  // A member added above without a line here stays unknown to every visitor.
  template <class M>
  static void Describe(M& m) {
    using K = KitchenFormat;
    m.Field("Id", &K::Id);
    m.Field("ShowHeader", &K::ShowHeader);
    m.Field("HeaderSpace", &K::HeaderSpace);
    m.Field("ShowOrderNumber", &K::ShowOrderNumber);
    m.Field("OrderNumberSize", &K::OrderNumberSize);
    m.Field("ShowOrderType", &K::ShowOrderType);
    m.Field("OrderTypeSize", &K::OrderTypeSize);
    m.Field("ShowNumberOfPpl", &K::ShowNumberOfPpl);
    m.Field("ShowTable", &K::ShowTable);
    m.Field("ShowOrderTime", &K::ShowOrderTime);
    m.Field("OrderTimeSize", &K::OrderTimeSize);
    m.Field("ShowCashierInfo", &K::ShowCashierInfo);
    m.Field("CashierInfoSize", &K::CashierInfoSize);
    m.Field("ShowOneQty", &K::ShowOneQty);
    m.Field("ShowAbbreviate", &K::ShowAbbreviate);
    m.Field("OrderItemSize", &K::OrderItemSize);
    m.Field("DividedLine", &K::DividedLine);
    m.Field("FooterSpace", &K::FooterSpace);
    m.Field("CutOneByOne", &K::CutOneByOne);
    m.Field("SeparateModification", &K::SeparateModification);
    m.Field("ModificationSize", &K::ModificationSize);
    m.Field("SplitSameItems", &K::SplitSameItems);
    m.Field("ShowPrice", &K::ShowPrice);
    m.Field("OrderRemark", &K::OrderRemark);
    m.Field("OrderRemarkSize", &K::OrderRemarkSize);
    m.Field("Languages", &K::Languages);
  }
};

}  // namespace velk
