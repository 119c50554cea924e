/*
 * Converts order types to their wire words and recognises two delivery platforms by name.
 */
#include "model/OrderStrings.h"

#include <stdexcept>

#include "model/core/Culture.h"

namespace velk {

std::string OrderStrings::GetOrderTypeString(OrderType OrderTypeID) {
  switch (OrderTypeID) {
    case OrderType::Delivery: return ORDER_TYPE_DELIVERY;
    case OrderType::Pickup: return ORDER_TYPE_PICKUP;
    case OrderType::Togo: return ORDER_TYPE_TOGO;
    case OrderType::Bar: return ORDER_TYPE_BAR;
    case OrderType::Stay: return ORDER_TYPE_STAY;
    case OrderType::Sale: return ORDER_TYPE_SALE;
    // A value without a case of its own ends in the throw below, so a new order type needs a case
    // here.
    default: break;
  }
  throw std::invalid_argument("Not a valid order type");
}

bool OrderStrings::IsThirdPartyOnlineOrderPlatform(const std::optional<std::string>& originPlatform) {
  if (!originPlatform || originPlatform->empty()) return false;
  // Only the input is converted, which is enough because both constants are upper-case:
  // "Uber_Eats" matches.
  const std::string upper = Culture::ToUpper(*originPlatform);
  return upper == ORIGIN_PLATFORM_POSTMATES || upper == ORIGIN_PLATFORM_UBEREATS;
}

}  // namespace velk
