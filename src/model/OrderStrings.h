#pragma once
// Wire words of orders and order lines, exactly as the order server and the cloud write them.
// Comparisons of these words are exact and case-sensitive unless an operation says otherwise.
#include <optional>
#include <string>

#include "model/Enums.h"

namespace velk {

struct OrderStrings {
  // Send status of an order line.
  static constexpr const char* PRINT_STATUS_NO_PRINT = "no print";
  static constexpr const char* PRINT_STATUS_NEW = "new";
  static constexpr const char* PRINT_STATUS_SENT = "sent";
  static constexpr const char* PRINT_STATUS_MODIFIED = "modified";
  static constexpr const char* PRINT_STATUS_HOLD = "hold";

  // Order status.
  static constexpr const char* ORDERSTATUS_OPEN = "open";
  static constexpr const char* ORDERSTATUS_PAID = "paid";
  static constexpr const char* ORDERSTATUS_VOID = "void";
  static constexpr const char* ORDERSTATUS_COMBINED = "combined";
  static constexpr const char* ORDERSTATUS_DEPOSIT = "deposit";

  // Order type.
  static constexpr const char* ORDER_TYPE_DELIVERY = "delivery";
  static constexpr const char* ORDER_TYPE_PICKUP = "pickup";
  static constexpr const char* ORDER_TYPE_TOGO = "to go";
  static constexpr const char* ORDER_TYPE_BAR = "bar";
  static constexpr const char* ORDER_TYPE_STAY = "stay";
  static constexpr const char* ORDER_TYPE_SALE = "sale";

  // Origin of an order.
  static constexpr const char* ORIGIN_QR = "QR Order";
  static constexpr const char* ORIGIN_ONLINE_ORDER = "Online Order";
  static constexpr const char* ORIGIN_SELF_ORDER = "Self Order";

  // Status of an order from an online channel.
  static constexpr const char* ORIGIN_STATUS_OO_NEW = "new";
  static constexpr const char* ORIGIN_STATUS_OO_IN_PROGRESS = "inprogress";
  static constexpr const char* ORIGIN_STATUS_OO_READY = "ready";
  static constexpr const char* ORIGIN_STATUS_OO_SCHEDULED = "scheduled";
  static constexpr const char* ORIGIN_STATUS_OO_CATERING = "catering";
  static constexpr const char* ORIGIN_STATUS_OO_COMPLETED = "completed";
  static constexpr const char* ORIGIN_STATUS_OO_REJECTED = "rejected";
  static constexpr const char* ORIGIN_STATUS_OO_MISSED = "missed";
  static constexpr const char* ORIGIN_STATUS_OO_VOID = "void";
  static constexpr const char* ORIGIN_STATUS_OO_ACTIVE = "allactive";

  // Platform an online order came from.
  static constexpr const char* ORIGIN_PLATFORM_VelkPOS = "VelkPOS";
  static constexpr const char* ORIGIN_PLATFORM_CATERING = "CATERING";
  static constexpr const char* ORIGIN_PLATFORM_UBEREATS = "UBER_EATS";
  static constexpr const char* ORIGIN_PLATFORM_POSTMATES = "POSTMATES";

  // What a line-level request acts on.
  static constexpr const char* ITEM_DETAIL = "detail";
  static constexpr const char* ITEM_MODIFIER = "modifier";
  static constexpr const char* ITEM_COMBO_DETAIL = "combo_detail";
  static constexpr const char* ITEM_COMBO_MODIFIER = "combo_modifier";
  static constexpr const char* ITEM_SPECIAL_REQUEST = "special_request";
  static constexpr const char* ITEM_MODIFIER_SPECIAL_REQUEST = "modifier_special_request";
  static constexpr const char* ITEM_COMBO_SPECIAL_REQUEST = "combo_special_request";
  static constexpr const char* ITEM_COMBO_MODIFIER_SPECIAL_REQUEST = "combo_modifier_special_request";

  // The word of an order type (Dinein and Stay both give "stay"). Throws
  // std::invalid_argument("Not a valid order type") for All and any number outside 1..6.
  static std::string GetOrderTypeString(OrderType OrderTypeID);

  // True for "UBER_EATS" and "POSTMATES" in any letter case; false for a missing or empty text
  // and for every other platform.
  static bool IsThirdPartyOnlineOrderPlatform(const std::optional<std::string>& originPlatform);
};

}  // namespace velk
