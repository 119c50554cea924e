// Pick up and delivery: the take-out page from the home page, the customer's phone and name
// typed, Save & Order, items, a cash payment, and the take-out page again, by taps and keys.
#include <gtest/gtest.h>

#include <cctype>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

struct TakeOutCase {
  const char* Name;
  const char* HomeButton;
  const char* OrderType;  // as the order server records it
  const char* Phone;
  const char* FirstName;
  const char* LastName;
};

void PrintTo(const TakeOutCase& c, std::ostream* os) { *os << c.Name; }

class TakeOutRoad : public Road, public ::testing::WithParamInterface<TakeOutCase> {};

TEST_P(TakeOutRoad, TheCustomerIsTypedTheOrderPaidInCashAndTheTakeOutPageComesBack) {
  const TakeOutCase& c = GetParam();
  Tap(QString::fromLatin1(c.HomeButton));
  EnterPasscode();
  ASSERT_TRUE(WaitForState(POS_STATE::PICKUPDELIVERY));
  ASSERT_TRUE(WaitForItem(QStringLiteral("saveAndOrderButton")));

  // The boxes take the focus by a tap (the on-screen keyboard comes up); Enter moves it on from
  // the phone to the first name, and from a name box away (the keyboard goes).
  TapField(QStringLiteral("phoneBox"));
  Type(QString::fromLatin1(c.Phone));
  Key(Qt::Key_Return);
  Type(QString::fromLatin1(c.FirstName));
  Key(Qt::Key_Return);
  TapField(QStringLiteral("lastNameBox"));
  Type(QString::fromLatin1(c.LastName));
  Key(Qt::Key_Return);
  Tap(QStringLiteral("saveAndOrderButton"));

  // The order page of an order of that type for that customer.
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER, 15s));
  ASSERT_TRUE(WaitForItem(QStringLiteral("menuItemGrid")));
  // A new customer: saved on the way, said so on a notice.
  ASSERT_TRUE(WaitForText(QStringLiteral("The customer was created.")));
  Tap(QStringLiteral("okButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("modalNotice")); }, "the notice closed"));
  const std::string id = HeldOrderID();
  ASSERT_FALSE(id.empty());
  {
    const auto order = StandinOrder(id);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->OrderType.value_or(""), c.OrderType);
    const std::string digits = c.Phone;
    std::string phone;
    for (char ch : order->CustomerPhone.value_or("")) if (std::isdigit(static_cast<unsigned char>(ch))) phone += ch;
    EXPECT_EQ(phone, digits);
    EXPECT_NE(order->CustomerName().value_or("").find(c.FirstName), std::string::npos) << order->CustomerName().value_or("");
    EXPECT_NE(order->CustomerName().value_or("").find(c.LastName), std::string::npos) << order->CustomerName().value_or("");
    EXPECT_TRUE(TextStartingWith(QStringLiteral("Guests")).contains(QString::fromLatin1(c.FirstName)))
        << ScreenTexts().join(QStringLiteral(" | ")).toStdString();
  }
  ExpectOrderPanelMatchesStandin("Save & Order");
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  ExpectOrderPanelMatchesStandin("Scallion Pancake");
  Tap(QStringLiteral("category_13"));
  TapMenuItem(QStringLiteral("Wonton Soup"));
  ExpectOrderPanelMatchesStandin("Wonton Soup");
  const auto before = StandinOrder(id);
  ASSERT_TRUE(before);

  // Pay in cash: the amount due, a quick cash amount, the invoice-closed dialog, Done.
  Tap(QStringLiteral("payButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(before->TotalAmount())); },
                      "the amount due"));
  Tap(QStringLiteral("quickPay_0"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn")));
  const auto paid = StandinOrder(id);
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->OrderStatus.value_or(""), "paid");
  EXPECT_EQ(paid->PaymentList.size(), 1u);
  EXPECT_EQ(TextOf(QStringLiteral("invoiceTotalText")), Money(paid->TotalAmount()));
  Tap(QStringLiteral("invoiceDoneBtn"));

  // The take-out page again, for the next customer.
  ASSERT_TRUE(WaitForState(POS_STATE::PICKUPDELIVERY));
  ASSERT_TRUE(WaitForItem(QStringLiteral("saveAndOrderButton")));
  EXPECT_FALSE(Find(QStringLiteral("invoiceClosedDialog")));
}

INSTANTIATE_TEST_SUITE_P(
    OrderTypes, TakeOutRoad,
    ::testing::Values(TakeOutCase{"PickUp", "pickupButton", "pickup", "4155550134", "Ada", "Lovelace"},
                      TakeOutCase{"Delivery", "deliveryButton", "delivery", "4155550188", "Alan", "Turing"}),
    [](const ::testing::TestParamInfo<TakeOutCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace velk::roads
