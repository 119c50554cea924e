/*
 * Holds the words and numbers that orders, payments, permissions and notices are exchanged by to
 * fixed values, so that renaming a word or shifting a member fails here. The first tests run the
 * lookup functions over tables of accepted and refused input. The later ones compare constants
 * directly, then cast numbers into enums and back to show that nothing is lost.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "model/CardOrderStrings.h"
#include "model/Enums.h"
#include "model/Globals.h"
#include "model/NotificationTypes.h"
#include "model/OrderStrings.h"
#include "model/PaymentStrings.h"

namespace velk {
namespace {

TEST(OrderStringsTest, OrderTypeWordForEveryNamedType) {
  struct Case {
    OrderType type;
    const char* word;
  };
  // Dinein and Stay are one value, so both rows take the same path and must give "stay".
  const Case cases[] = {
      {OrderType::Delivery, "delivery"}, {OrderType::Pickup, "pickup"}, {OrderType::Togo, "to go"},
      {OrderType::Bar, "bar"},           {OrderType::Stay, "stay"},     {OrderType::Dinein, "stay"},
      {OrderType::Sale, "sale"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OrderStrings::GetOrderTypeString(c.type), c.word) << static_cast<int>(c.type);
  }
}

TEST(OrderStringsTest, OrderTypeOutsideOneToSixIsInvalidArgument) {
  // 0 and 7 lie just outside the valid range; the others are far from it or negative.
  for (int v : {0, 7, -1, 99, INT32_MIN}) {
    // A try block is used because the message is checked as well as the type. ADD_FAILURE does not
    // stop the loop, so the remaining values still run.
    try {
      OrderStrings::GetOrderTypeString(static_cast<OrderType>(v));
      ADD_FAILURE() << v << " did not throw";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Not a valid order type") << v;
    }
  }
}

TEST(OrderStringsTest, ThirdPartyPlatformIgnoresLetterCaseOnly) {
  struct Case {
    std::optional<std::string> platform;
    bool expected;
  };
  // Nothing is trimmed or substituted: a space at either end, or in place of the underscore, makes
  // the name unknown. Missing and empty names are simply false.
  const Case cases[] = {
      {"UBER_EATS", true},    {"uber_eats", true},  {"Uber_Eats", true},  {"POSTMATES", true},
      {"postMates", true},    {std::nullopt, false}, {"", false},         {"Uber Eats", false},
      {"Postmates ", false},  {"CATERING", false},  {"VelkPOS", false},   {" UBER_EATS", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OrderStrings::IsThirdPartyOnlineOrderPlatform(c.platform), c.expected)
        << c.platform.value_or("<none>");
  }
}

TEST(PaymentStringsTest, ReadableEbtNameTranslatesOnlyTheExactKinds) {
  // The expected text is looked up by key, so the check does not depend on the wording of the
  // translation.
  EXPECT_EQ(PaymentStrings::GetReadableEBTName("food"), Globals::GetTranslatedString("EBTFoodStamp"));
  EXPECT_EQ(PaymentStrings::GetReadableEBTName("cash"), Globals::GetTranslatedString("EBTCash"));
  struct Case {
    std::optional<std::string> in;
  };
  // Matching is exact in case and spacing, and other input comes back untouched; a missing value
  // stays missing and does not turn into an empty text.
  const Case unchanged[] = {{"Food"}, {"CASH"}, {"credit"}, {""}, {" food"}, {std::nullopt}};
  for (const auto& c : unchanged) {
    EXPECT_EQ(PaymentStrings::GetReadableEBTName(c.in), c.in) << c.in.value_or("<none>");
  }
}

// Words and numbers that are easy to get wrong: shared words, shared values, gaps, spellings.
TEST(VocabularyTest, SharedWordsAndValuesStayDistinctOnlyByMember) {
  // STREQ compares characters, not addresses. Since both constants hold the same word, the word
  // alone cannot tell which was meant.
  EXPECT_STREQ(PaymentStrings::EBT_CASH, PaymentStrings::CASH);
  EXPECT_STREQ(OrderStrings::PRINT_STATUS_NEW, OrderStrings::ORIGIN_STATUS_OO_NEW);
  EXPECT_STREQ(OrderStrings::ORDER_TYPE_TOGO, "to go");
  EXPECT_STREQ(OrderStrings::PRINT_STATUS_NO_PRINT, "no print");
  EXPECT_STREQ(PaymentStrings::HOUSE_COMPLEMENTARY, "house comp");
  EXPECT_STREQ(CardOrderStrings::CARD_ORDER_TYPE_HOUSE_ACCOUNT, PaymentStrings::HOUSE_ACCOUNT);
  EXPECT_STREQ(NotificationTypes::QR_ORDER, "QR_ORDER");
  // Being one value, the two names cannot both be case labels in the same switch.
  EXPECT_EQ(OrderType::Dinein, OrderType::Stay);
  // These numbers do not simply follow from a member's position, so inserting or reordering
  // members must not move them.
  EXPECT_EQ(static_cast<int>(PaymentTypeID::Deposit), 99);
  EXPECT_EQ(static_cast<int>(PermissionType::None), 99);
  EXPECT_EQ(static_cast<int>(PermissionType::TipAdjust), 113);
  EXPECT_EQ(static_cast<int>(PermissionType::PayEBT), 153);
  EXPECT_EQ(static_cast<int>(ActionType::PrintCheck), 50);
  EXPECT_EQ(static_cast<int>(GiftCardTransType::Void), 5);
  EXPECT_EQ(static_cast<int>(NoticeType::Test), 4);
  EXPECT_EQ(OnlineOrderStatus::AllActive,
            OnlineOrderStatus::New | OnlineOrderStatus::InProgress | OnlineOrderStatus::Ready);
  EXPECT_TRUE(HasFlag(OnlineOrderStatus::AllActive, OnlineOrderStatus::Ready));
  // Scheduled lies outside the active set, so a filter on AllActive leaves such orders out.
  EXPECT_FALSE(HasFlag(OnlineOrderStatus::AllActive, OnlineOrderStatus::Scheduled));
}

TEST(VocabularyTest, NumberOutsideTheNamedMembersIsKept) {
  // The servers may send a number this version does not name; it must survive as is.
  const auto unknownPermission = static_cast<PermissionType>(112);
  EXPECT_EQ(static_cast<int32_t>(unknownPermission), 112);
  const auto unknownTerminal = static_cast<CreditTerminalType>(-7);
  EXPECT_EQ(static_cast<int32_t>(unknownTerminal), -7);
  // The largest 32-bit value survives only if the enum's underlying type is at least that wide.
  EXPECT_EQ(static_cast<int32_t>(static_cast<PaymentTypeID>(INT32_MAX)), INT32_MAX);
}

}  // namespace
}  // namespace velk
