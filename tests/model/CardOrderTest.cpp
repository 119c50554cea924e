// Card orders: reading a recorded reply, the line queries, the payment text and the body that
// opens a card order.
#include <gtest/gtest.h>

#include "RecordsTestContext.h"
#include "model/CardOrder.h"
#include "support/Fixtures.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

// Only the type is set, because the payment queries tested below go by that alone.
std::shared_ptr<PaymentDetail> Paid(const char* type) {
  auto p = std::make_shared<PaymentDetail>();
  p->PaymentType = type;
  return p;
}

}  // namespace

TEST(CardOrder, ReadsARecordedReply) {
  test::PinnedRecords pin;
  const auto order = Deserialize<std::shared_ptr<CardOrder>>(test::ReadFixture("cards/card_order.json"));
  EXPECT_EQ(order->ID, "co-5521");
  // Compared as text so that the scale counts as well: 50 without its decimals would fail.
  EXPECT_EQ(order->BalanceAmount.ToString(), "50.00");
  EXPECT_EQ(order->Created.ToString("MM/dd/yyyy HH:mm:ss"), "05/01/2024 12:58:31");
  ASSERT_EQ(order->DetailsList.size(), 2u);  // the null line is dropped
  ASSERT_EQ(order->PaymentList.size(), 1u);

  // A balance of 0 is still a balance: an existing card. Computed members are never read.
  const auto& reload = order->DetailsList[0];
  const auto& fresh = order->DetailsList[1];
  EXPECT_TRUE(reload->IsExistingCard());
  EXPECT_FALSE(fresh->IsExistingCard());
  EXPECT_EQ(fresh->AccountBalance.ToString(), "120.00");
  // The last four characters may be letters and keep their case.
  EXPECT_EQ(fresh->Last4(), "****ab12");
}

TEST(CardOrder, ListsStartEmpty) {
  const CardOrder order;
  EXPECT_TRUE(order.DetailsList.empty());
  EXPECT_TRUE(order.PaymentList.empty());
  // A list sent as null reads as an empty list, so callers can loop over it without a null check.
  const auto read = Deserialize<std::shared_ptr<CardOrder>>(R"({"DetailsList":null})");
  EXPECT_TRUE(read->DetailsList.empty());
}

TEST(CardOrderDetails, Last4) {
  // A number shorter than four characters is shown whole, so "42" gives "****42"; an empty or
  // missing one leaves just the stars.
  const std::pair<OptString, const char*> rows[] = {
      {"6001000012", "****0012"}, {"42", "****42"}, {"", "****"}, {std::nullopt, "****"}, {"1234", "****1234"}};
  for (const auto& [number, expected] : rows) {
    CardOrderDetails d;
    d.CardNumber = number;
    EXPECT_EQ(d.Last4(), expected);
  }
}

// The text depends on how many payments there are, not on how many kinds: two cash payments
// already read "Multiple Payments".
TEST(CardOrder, PaymentString) {
  test::PinnedRecords pin;
  CardOrder order;
  EXPECT_EQ(order.GetPaymentString(), "Free");
  order.PaymentList.Add(Paid("cash"));
  EXPECT_EQ(order.GetPaymentString(), Globals::GetPaymentTypeName(OptString("cash")).value_or(""));
  order.PaymentList.Add(Paid("cash"));
  EXPECT_EQ(order.GetPaymentString(), "Multiple Payments");
}

TEST(CardOrder, PaymentAndLineLookupsAreExact) {
  CardOrder order;
  order.PaymentList.Add(Paid("gift card"));
  EXPECT_TRUE(order.DoesPaymentOfTypeExist("gift card"));
  EXPECT_FALSE(order.DoesPaymentOfTypeExist("Gift Card"));
  EXPECT_FALSE(order.DoesPaymentOfTypeExist(std::nullopt));

  // Two lines share a number so that the test can tell which one is returned: it must be the one
  // added first.
  auto first = std::make_shared<CardOrderDetails>();
  first->CardNumber = "GC-AB12";
  auto unnumbered = std::make_shared<CardOrderDetails>();
  auto second = std::make_shared<CardOrderDetails>();
  second->CardNumber = "GC-AB12";
  // The line without a number goes in first, so the search has to step over it to reach a match.
  order.DetailsList.Add(unnumbered);
  order.DetailsList.Add(first);
  order.DetailsList.Add(second);
  EXPECT_EQ(order.GetDetailWithCardNum("GC-AB12"), first);
  EXPECT_EQ(order.GetDetailWithCardNum("gc-ab12"), nullptr);
  // Asking for no number must not find the line that has none; a plain comparison of two empty
  // optionals would call them equal.
  EXPECT_EQ(order.GetDetailWithCardNum(std::nullopt), nullptr);
  EXPECT_EQ(order.GetDetailWithCardNum(""), nullptr);
}

TEST(NewCardOrderRequest, ObjectBodyCarriesTheMember) {
  test::PinnedRecords pin;
  // Built before anyone signs in and used for both checks. The second shows that the staff name is
  // fetched when the body is written, not when the request is made.
  const NewCardOrderRequest request("gift card", "cust-81", "Rosa Diaz", std::nullopt);
  // Values that are absent are written as null and not left out, so the body has the same five
  // keys each time.
  EXPECT_EQ(Serialize(request, Style::Object),
            R"({"staff":null,"cardOrderType":"gift card","customerID":"cust-81","customerName":"Rosa Diaz","customerPhone":null})");
  pin.SignIn(3, "Ann");
  EXPECT_EQ(Serialize(request, Style::Object).rfind(R"({"staff":"Ann",)", 0), 0u);
}
