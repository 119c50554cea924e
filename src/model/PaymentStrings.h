#pragma once
// Payment-type words, EBT kinds and card-terminal names as they travel on the wire.
#include <optional>
#include <string>

namespace velk {

struct PaymentStrings {
  static constexpr const char* CASH = "cash";
  static constexpr const char* CREDIT = "credit";
  static constexpr const char* GIFTCARD = "gift card";
  static constexpr const char* COUPON = "coupon";
  static constexpr const char* HOUSE_COMPLEMENTARY = "house comp";
  static constexpr const char* THIRD_PARTY_ACCOUNT = "third party account";
  static constexpr const char* HOUSE_ACCOUNT = "house account";
  static constexpr const char* MEMBERSHIP = "membership";
  static constexpr const char* CITCON = "citcon";
  static constexpr const char* VOUCHER = "voucher";
  static constexpr const char* CERTIFICATE = "certificate";
  static constexpr const char* CUSTOM_APPLE_PAY = "Apple Pay";
  static constexpr const char* CUSTOM_GOOGLE_PAY = "Google Pay";
  static constexpr const char* UBER_PAYMENT = "Uber Eats";
  static constexpr const char* POSTMATES_PAYMENT = "Postmates";
  // EBT kinds (PaymentDetail.EBTType). EBT_CASH shares its word with CASH; only the member
  // holding it tells them apart.
  static constexpr const char* EBT_FOOD = "food";
  static constexpr const char* EBT_CASH = "cash";
  static constexpr const char* PAYMENT_TERMINAL_CLOVER = "clover";
  static constexpr const char* PAYMENT_TERMINAL_CARDCONNECT = "cardconnect";

  // "food" and "cash" (exact, case-sensitive) give their translated names; any other text,
  // or none, is returned unchanged.
  static std::optional<std::string> GetReadableEBTName(const std::optional<std::string>& ebtType);
};

}  // namespace velk
