// The first road: a to-go order from the home page to its cash payment, by taps alone.
#include <gtest/gtest.h>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

class ToGoRoad : public Road {
 protected:
  void ExpectPanelMatchesStandin(const std::string& after) { ExpectOrderPanelMatchesStandin(after); }
};

TEST_F(ToGoRoad, AnOrderWithARequiredModifierIsPaidInCashAndANewOneStarts) {
  StartToGoOrder();
  ExpectPanelMatchesStandin("the order opened");

  // An item with a required choice: the panel asks for it, a choice, Done.
  TapMenuItem(QStringLiteral("Pork Dumplings"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("modifiersDoneButton")));
  TapText(QStringLiteral("Soy Ginger"));
  Tap(QStringLiteral("modifiersDoneButton"));
  ExpectPanelMatchesStandin("Pork Dumplings");
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  ExpectPanelMatchesStandin("Scallion Pancake");
  Screenshot(QStringLiteral("order-page-after-taps"));
  const std::string id = HeldOrderID();
  const auto before = StandinOrder(id);
  ASSERT_TRUE(before);
  ASSERT_GT(before->TotalAmount(), Decimal());
  EXPECT_EQ(before->ItemCount(), 2);

  // Pay: the amount due, a quick cash amount, the invoice-closed dialog above the overlay.
  Tap(QStringLiteral("payButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(before->TotalAmount())); },
                      "the amount due"));
  QQuickItem* quick = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (quick = Find(QStringLiteral("quickPay_0"))) != nullptr; }, "a quick cash amount"));
  const QString tendered = quick->property("text").toString();
  Tap(QStringLiteral("quickPay_0"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn")));
  Screenshot(QStringLiteral("invoice-closed-over-overlay"));
  const auto paid = StandinOrder(id);
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->OrderStatus.value_or(""), "paid");
  // The dialog's rows are laid out in the frames after it shows: wait for them to read right.
  WaitFor(
      [&] {
        return ValueBeside(QStringLiteral("Paid"), QStringLiteral("invoiceClosedDialog")) == tendered &&
               ValueBeside(QStringLiteral("Change"), QStringLiteral("invoiceClosedDialog")) == Money(paid->ChangeAmount());
      },
      "the invoice dialog's figures", 5s);
  EXPECT_EQ(ValueBeside(QStringLiteral("Total"), QStringLiteral("invoiceClosedDialog")), Money(paid->TotalAmount()));
  EXPECT_EQ(ValueBeside(QStringLiteral("Paid"), QStringLiteral("invoiceClosedDialog")), tendered);
  EXPECT_EQ(ValueBeside(QStringLiteral("Change"), QStringLiteral("invoiceClosedDialog")), Money(paid->ChangeAmount()));
  Tap(QStringLiteral("invoiceDoneBtn"));

  // By order type (JumpToAfterOrder 0): a new to-go order on the order page.
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  ASSERT_TRUE(WaitFor([&] { return !HeldOrderID().empty() && HeldOrderID() != id; }, "a new order held"));
  const auto next = StandinOrder(HeldOrderID());
  ASSERT_TRUE(next);
  EXPECT_EQ(next->OrderType.value_or(""), "to go");
  ExpectPanelMatchesStandin("the new order");
  EXPECT_FALSE(Find(QStringLiteral("invoiceClosedDialog")));
}

}  // namespace
}  // namespace velk::roads
