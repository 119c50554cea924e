// Every tender and adjustment of the payment page that opens a view or a dialog, reached by a
// tap and closed by a tap: the page comes back with its tenders tappable and nothing was paid.
#include <gtest/gtest.h>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

struct PaymentView {
  const char* what;
  const char* open;    // the tap that opens it
  const char* shows;   // what it shows
  bool inFrame;        // a sub-view of the payment frame (the tenders stay beside it)
  const char* field;   // a field to type into (null: none)
  const char* typed;   // what is typed there
  const char* keys;    // keypad keys tapped instead (null: none)
  const char* close;   // the tap that closes it
};

// Payment types by the ids the branch gives them: voucher 2, certificate 4, gift card 5,
// coupon 6, EBT 12.
constexpr PaymentView views[] = {
    {"gift card", "paymentType_5", "inputDialog", false, nullptr, nullptr, "6001", "cancelBtn"},
    {"certificate", "paymentType_4", "certificateView", true, nullptr, nullptr, nullptr, "certificateCloseButton"},
    {"coupon", "paymentType_6", "couponView", true, nullptr, nullptr, "5", "couponCloseButton"},
    {"voucher", "paymentType_2", "voucherView", true, "voucherCodeBox", "VCH-7", nullptr, "voucherCloseButton"},
    {"EBT", "paymentType_12", "ebtView", true, nullptr, nullptr, nullptr, "ebtCloseButton"},
    {"deposit", "depositButton", "depositView", true, nullptr, nullptr, "3", "depositCloseButton"},
    {"tips", "tipsButton", "tipDialog", false, nullptr, nullptr, "2", "tipCloseBtn"},
    {"discount", "discountButton", "amountPercentDialog", false, nullptr, nullptr, "1", "closeBtn"},
    {"surcharge", "surchargeButton", "amountPercentDialog", false, nullptr, nullptr, "1", "closeBtn"},
    {"tax exempt", "taxExemptButton", "commentDialog", false, "commentBox", "TX-4411", nullptr, "cancelBtn"},
};

class PaymentViewsRoad : public Road {
 protected:
  // A tap at the centre of the shown item of that name would reach it now.
  bool TappableNow(const QString& objectName) const {
    for (QQuickItem* item : FindAll(objectName)) {
      if (!item->isEnabled()) continue;
      const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
      for (QQuickItem* top = InputItemAt(Window()->contentItem(), centre); top; top = top->parentItem())
        if (top == item) return true;
    }
    return false;
  }
  // The payment types' buttons a tap reaches.
  bool TenderColumnTappable() const {
    for (const char* tender : {"paymentType_1", "paymentType_3", "paymentType_5", "paymentType_12"})
      if (!TappableNow(QString::fromLatin1(tender))) return false;
    return true;
  }
};

TEST_F(PaymentViewsRoad, EachTenderViewAndAdjustmentDialogOpensAndClosesBackToThePage) {
  StartToGoOrder();
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  const std::string id = HeldOrderID();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitFor([&] { return StandinOrder(id) && StandinOrder(id)->ItemCount() == 1; }, "the line on the order"));
  const auto order = StandinOrder(id);
  Tap(QStringLiteral("payButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(order->TotalAmount())); },
                      "the amount due"));
  ASSERT_TRUE(WaitFor([&] { return TenderColumnTappable(); }, "the tenders tappable"));

  for (const PaymentView& v : views) {
    SCOPED_TRACE(v.what);
    const QString shows = QString::fromLatin1(v.shows);
    Tap(QString::fromLatin1(v.open));
    ASSERT_TRUE(WaitForItem(shows)) << v.what << " did not open";
    if (v.inFrame) {
      EXPECT_TRUE(Find(QStringLiteral("paymentFrame")));
      // Beside an open sub-view the other tenders take taps.
      EXPECT_TRUE(WaitFor([&] { return TenderColumnTappable(); }, "the tenders tappable beside the " + std::string(v.what)));
    }
    if (v.keys) TapKeys(QString::fromLatin1(v.keys));
    if (v.field) {
      Tap(QString::fromLatin1(v.field));
      Type(QString::fromLatin1(v.typed));
      EXPECT_TRUE(WaitFor([&] { return TextOf(QString::fromLatin1(v.field)) == QString::fromLatin1(v.typed); },
                          "the typed text in the " + std::string(v.what) + " field", 3s));
    }
    Screenshot(QStringLiteral("payment-") + QString::fromLatin1(v.what).replace(QLatin1Char(' '), QLatin1Char('-')));
    Tap(QString::fromLatin1(v.close));
    EXPECT_TRUE(WaitFor([&] { return !Find(shows) && !Find(QStringLiteral("paymentFrame")); },
                        "the " + std::string(v.what) + " to close"));
    EXPECT_EQ(State(), POS_STATE::PAYMENT);
    EXPECT_TRUE(WaitFor([&] { return TenderColumnTappable(); }, "the tenders tappable after the " + std::string(v.what)));
    EXPECT_TRUE(TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(order->TotalAmount())))
        << TextOf(QStringLiteral("paymentAmountDueText")).toStdString();
  }

  // Opening and closing paid nothing and changed nothing.
  const auto after = StandinOrder(id);
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->PaymentList.empty());
  EXPECT_EQ(after->TotalAmount(), order->TotalAmount());
  EXPECT_EQ(after->OrderStatus.value_or(""), "open");
  EXPECT_EQ(HeldOrderID(), id);
}

}  // namespace
}  // namespace velk::roads
