#pragma once
// Kinds of card order as they travel on the wire.

namespace velk {

struct CardOrderStrings {
  static constexpr const char* CARD_ORDER_TYPE_GIFT_CARD = "gift card";
  static constexpr const char* CARD_ORDER_TYPE_CERTIFICATE = "certificate";
  static constexpr const char* CARD_ORDER_TYPE_MEMBERSHIP = "membership";
  static constexpr const char* CARD_ORDER_TYPE_HOUSE_ACCOUNT = "house account";
};

}  // namespace velk
