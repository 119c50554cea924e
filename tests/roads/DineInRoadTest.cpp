// Dine in: a free table seated from the floor plan, its order sent to the kitchen, then opened
// again from the table and paid by card, by taps alone.
#include <gtest/gtest.h>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

class DineInRoad : public Road {
 protected:
  static constexpr const char* Table = "T1";

  // The floor's labels: the order number and the amount due (a choice the floor keeps).
  void ShowNumberAndAmountOnTables() {
    Tap(QStringLiteral("floorOptionsButton"));
    Tap(QStringLiteral("floorOption_2"));
    Tap(QStringLiteral("floorOption_16"));
    Tap(QStringLiteral("floorOptionsButton"));
  }
};

TEST_F(DineInRoad, ATableIsSeatedSentAndPaidByCard) {
  const QString table = QString::fromLatin1(Table);
  OpenFloorPlan();
  ShowNumberAndAmountOnTables();
  // A free table: grey, nothing under its name.
  ASSERT_TRUE(WaitFor([&] { return FloorTable(table) != nullptr; }, "the table on the floor"));
  const QColor freeColour = TableColour(table);
  EXPECT_TRUE(TableLabels(table).isEmpty()) << TableLabels(table).join(QStringLiteral(" | ")).toStdString();

  // Seated with three guests: the order page of a dine-in order at that table.
  SeatTable(table, 3);
  const std::string id = HeldOrderID();
  ASSERT_FALSE(id.empty());
  {
    const auto order = StandinOrder(id);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->OrderType.value_or(""), "stay");
    EXPECT_EQ(order->TableName.value_or(""), "T1");
    EXPECT_EQ(order->NumOfGuest(), 3);
  }
  ExpectOrderPanelMatchesStandin("the table seated");
  EXPECT_TRUE(TextStartingWith(QStringLiteral("Table ")).startsWith(QStringLiteral("Table T1")))
      << ScreenTexts().join(QStringLiteral(" | ")).toStdString();

  TapMenuItem(QStringLiteral("Scallion Pancake"));
  ExpectOrderPanelMatchesStandin("Scallion Pancake");
  Tap(QStringLiteral("category_13"));
  TapMenuItem(QStringLiteral("Wonton Soup"));
  ExpectOrderPanelMatchesStandin("Wonton Soup");

  // Send all: the order's number on a notice, then the floor plan again.
  Tap(QStringLiteral("sendAllButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::FLOORPLAN, 15s));
  const auto sent = StandinOrder(id);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->AreAllItemsSent());
  EXPECT_EQ(sent->ItemCount(), 2);
  const QString number = QString::fromStdString(sent->OrderNumber.value_or(""));
  // The table in the colour of a sent order, its number and amount due under its name.
  ASSERT_TRUE(WaitFor([&] { return TableColour(table) == QColor(QStringLiteral("#FF6B00")); },
                      "the table drawn as sent"));
  EXPECT_NE(TableColour(table), freeColour);
  const QStringList labels = TableLabels(table);
  EXPECT_TRUE(labels.contains(number)) << labels.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(labels.contains(Money(sent->TotalAmount()))) << labels.join(QStringLiteral(" | ")).toStdString();

  // The table again: its one order in the preview, figures as the stand-in holds them.
  TapTable(table);
  EnterPasscodeIfAsked(QStringLiteral("tableOrderPreviewDialog"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("tableOrderPreviewDialog")));
  ASSERT_TRUE(WaitFor([&] { return ValueBeside(QStringLiteral("Total")) == Money(sent->TotalAmount()); },
                      "the preview's total"));
  EXPECT_EQ(ValueBeside(QStringLiteral("Subtotal")), Money(sent->SubtotalAmount()));
  EXPECT_EQ(ValueBeside(QStringLiteral("Tax")), Money(sent->TotalTaxAmount()));
  EXPECT_TRUE(TextStartingWith(QStringLiteral("#") + number).contains(table));
  EXPECT_TRUE(Shows(QStringLiteral("Scallion Pancake")));
  EXPECT_TRUE(Shows(QStringLiteral("Wonton Soup")));

  // Pay by card: the companion's terminal approves one sale of the order's total.
  Tap(QStringLiteral("previewPayButton"));
  EnterPasscodeIfAsked(QStringLiteral("paymentAmountDueText"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(sent->TotalAmount())); },
                      "the amount due"));
  TapText(QStringLiteral("Credit Card"));
  // A card sale closes with "Done" that also clears the order (the card surcharge is on the total).
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDone2Btn"), 20s));
  Screenshot(QStringLiteral("dine-in-card-closed"));
  const auto sales = Companion().Transactions();
  ASSERT_EQ(sales.size(), 1u);
  EXPECT_EQ(sales.front().Type, "SALE");
  const auto paid = StandinOrder(id);
  ASSERT_TRUE(paid);
  EXPECT_EQ(sales.front().Amount, Cents(paid->TotalAmount()));
  EXPECT_GE(paid->TotalAmount(), sent->TotalAmount());
  EXPECT_EQ(paid->OrderStatus.value_or(""), "paid");
  ASSERT_EQ(paid->PaymentList.size(), 1u);
  EXPECT_EQ(Money(paid->PaymentList.front()->PaidAmount), Money(paid->TotalAmount()));
  EXPECT_EQ(TextOf(QStringLiteral("invoiceTotalText")), Money(paid->TotalAmount()));
  EXPECT_EQ(TextOf(QStringLiteral("invoicePaidText")), Money(paid->TotalAmount()));
  EXPECT_EQ(TextOf(QStringLiteral("invoicePaymentText")), QStringLiteral("Credit Card"));
  Tap(QStringLiteral("invoiceDone2Btn"));

  // Done: the floor plan, the dialog gone, the table no longer drawn as sent.
  ASSERT_TRUE(WaitForState(POS_STATE::FLOORPLAN));
  EXPECT_FALSE(Find(QStringLiteral("invoiceClosedDialog")));
  ASSERT_TRUE(WaitFor([&] { return TableColour(table) != QColor(QStringLiteral("#FF6B00")); }, "the table no longer sent"));
  EXPECT_EQ(StandinOrder(id)->PaymentList.size(), 1u);
  EXPECT_EQ(Companion().Transactions().size(), 1u);
}

}  // namespace
}  // namespace velk::roads
