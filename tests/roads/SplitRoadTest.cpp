// Split: a four-line dine-in order split evenly into two checks at payment, each check paid in
// cash until the group is closed, by taps alone.
#include <gtest/gtest.h>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

class SplitRoad : public Road {
 protected:
  // A dine-in order of four lines from two categories.
  void OrderFourLines() {
    SeatTable(QStringLiteral("T2"), 2);
    TapMenuItem(QStringLiteral("Scallion Pancake"));
    Tap(QStringLiteral("category_13"));
    TapMenuItem(QStringLiteral("Wonton Soup"));
    Tap(QStringLiteral("category_14"));
    TapMenuItem(QStringLiteral("Soda"));
    TapMenuItem(QStringLiteral("Bottled Water"));
    ExpectOrderPanelMatchesStandin("four lines");
  }

  // The checks the payment page lists: their order IDs as the rows name them.
  std::vector<std::string> SplitOrderIDs() const {
    std::vector<std::string> ids;
    for (QQuickItem* row : FindAllStartingWith(QStringLiteral("splitOrder_")))
      ids.push_back(row->objectName().mid(int(qstrlen("splitOrder_"))).toStdString());
    return ids;
  }
};

TEST_F(SplitRoad, AnOrderSplitEvenlyInTwoIsPaidCheckByCheckInCash) {
  OpenFloorPlan();
  OrderFourLines();
  const std::string parent = HeldOrderID();
  const auto whole = StandinOrder(parent);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->GetAllDetails().size(), 4u);

  // Only sent lines split: Send all, the floor plan, the table's preview, Pay.
  Tap(QStringLiteral("sendAllButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::FLOORPLAN, 15s));
  TapTable(QStringLiteral("T2"));
  EnterPasscodeIfAsked(QStringLiteral("tableOrderPreviewDialog"));
  Tap(QStringLiteral("previewPayButton"));
  EnterPasscodeIfAsked(QStringLiteral("paymentAmountDueText"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));

  // Split: the split page, evenly, Split By two, Complete.
  Tap(QStringLiteral("splitCheckButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::SPLIT));
  Tap(QStringLiteral("evenlyRadio"));
  Tap(QStringLiteral("splitByButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("numberSelectDialog")));
  QQuickItem* two = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (QQuickItem* tile : FindAll(QStringLiteral("numberTile")))
          if (tile->property("text").toString() == QStringLiteral("2")) return (two = tile) != nullptr;
        return false;
      },
      "the number 2"));
  TapItem(two, QStringLiteral("number 2"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("checkCountText")).endsWith(QStringLiteral(": 2")); },
                      "two checks"));
  Tap(QStringLiteral("completeSplitButton"));

  // The payment page lists the two checks of the group.
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  std::vector<std::string> checks;
  ASSERT_TRUE(WaitFor([&] { return (checks = SplitOrderIDs()).size() == 2; }, "two checks listed"));
  // Each check an even share of the lines before tax (each taxed on its own share; the first
  // keeps the lines less a split discount, the others hold a share line).
  Decimal sum;
  for (const auto& id : checks) {
    const auto check = StandinOrder(id);
    ASSERT_TRUE(check) << id;
    sum = sum + check->TotalAmount() - check->TotalTaxAmount();
  }
  EXPECT_EQ(Money(sum), Money(whole->SubtotalAmount()));

  // Each check: chosen, its amount due paid by a quick cash amount, its invoice closed by Done.
  for (const auto& id : checks) {
    SCOPED_TRACE("check " + id);
    const auto check = StandinOrder(id);
    ASSERT_TRUE(check);
    if (State() != POS_STATE::PAYMENT) {
      ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
    }
    Tap(QStringLiteral("splitOrder_") + QString::fromStdString(id));
    ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(check->TotalAmount())); },
                        "the check's amount due"));
    Tap(QStringLiteral("quickPay_0"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceClosedDialog")));
    EXPECT_EQ(TextOf(QStringLiteral("invoiceTotalText")), Money(check->TotalAmount()));
    const auto paid = StandinOrder(id);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->OrderStatus.value_or(""), "paid");
    // "Done" (once the whole party has paid, the one that clears the table).
    TapText(QStringLiteral("Done"));
    ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("invoiceClosedDialog")); }, "the invoice dialog closed"));
  }

  // The group is closed: every check paid, the floor plan again.
  for (const auto& id : checks) EXPECT_EQ(StandinOrder(id)->OrderStatus.value_or(""), "paid") << id;
  ASSERT_TRUE(WaitForState(POS_STATE::FLOORPLAN));
}

}  // namespace
}  // namespace velk::roads
