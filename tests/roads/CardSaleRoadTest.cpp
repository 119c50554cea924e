// A card sale the order server would not take, its order closed elsewhere meanwhile: after the
// next closed invoice the notification pane lists it, and a manager dismisses it once it has
// been settled at the back office.
#include <gtest/gtest.h>

#include "RoadHarness.h"
#include "data/CardSaleJournal.h"

namespace velk::roads {
namespace {

class CardSaleRoad : public Road {};

TEST_F(CardSaleRoad, AStrandedCardSaleIsListedInTheNotificationPaneUntilAManagerDismissesIt) {
  StartToGoOrder();
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  const std::string first = HeldOrderID();
  ASSERT_FALSE(first.empty());
  const std::string number = StandinOrder(first)->AdjustedOrderNumber().value_or("");

  // The card is charged; the order server refuses the card payment; "not now".
  Orders().InjectFault("POST", "/v2/Payment/credit-card", standins::Fault::Refuse(500, "The server is busy.", -1));
  Tap(QStringLiteral("payButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  Tap(QStringLiteral("paymentType_3"));
  EnterPasscodeIfAsked(QStringLiteral("messageDialog"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("cancelBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("keptCardSaleLine")));
  ASSERT_EQ(Companion().Transactions().size(), 1u);
  const auto sale = Companion().Transactions().front();

  // Away from the order; another terminal closes it meanwhile.
  Tap(QStringLiteral("backButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  Tap(QStringLiteral("backButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
  Orders().ClearFaults();
  Orders().AddPayment(first, "cash", 100000);

  // The next order is paid in cash; its closed invoice sweeps the journal.
  Tap(QStringLiteral("togoButton"));
  EnterPasscodeIfAsked(QStringLiteral("menuItemGrid"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  Tap(QStringLiteral("payButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  Tap(QStringLiteral("cashButton"));
  EnterPasscodeIfAsked(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn")));
  Tap(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));

  // The pane lists the stranded sale: its order, amount and the card's last four.
  Tap(QStringLiteral("notificationButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("strandedCardSale0"), 15s));
  Screenshot(QStringLiteral("notification-pane-stranded-card-sale"));
  const QQuickItem* row = Find(QStringLiteral("strandedCardSale0"));
  const QString title = row->property("title").toString();
  EXPECT_TRUE(title.contains(QString::fromStdString(number))) << title.toStdString();
  EXPECT_TRUE(title.contains(Money(Decimal(sale.Amount + sale.Tip) / Decimal(100)))) << title.toStdString();
  EXPECT_TRUE(row->property("detail").toString().contains(QStringLiteral("4242")));
  EXPECT_EQ(Companion().SaleCount(sale.Reference.value_or("")), 1);

  // A manager dismisses it (the signed-in manager, or whoever signs in when asked).
  Tap(QStringLiteral("dismissStrandedCardSale0"));
  WaitFor([&] { return Find(QStringLiteral("passcodeDialog")) || !Find(QStringLiteral("strandedCardSale0")); },
          "the passcode dialog or the row gone");
  if (Find(QStringLiteral("passcodeDialog"))) EnterPasscode();
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("strandedCardSale0")) == nullptr; }, "the row gone"));
  EXPECT_TRUE(CardSaleJournal::Local().Entries().empty());
  EXPECT_EQ(Companion().SaleCount(sale.Reference.value_or("")), 1);
}

}  // namespace
}  // namespace velk::roads
