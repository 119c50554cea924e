// An order's figures on every screen that shows them: an order with a delivery fee, tips,
// gratuity, a service charge and two taxes, held by the order server at a table (the floor
// previews only orders eaten in). With a deposit it goes from the floor plan's preview to the
// payment page (an order with a deposit is not edited on the order page); without one it is
// opened on the order page. Each screen lists every charge on its own row, with the amount the
// order server holds, and the rows above the total add up to it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

constexpr const char* Table = "T2";

class FiguresRoad : public Road {
 protected:
  // The order at the table, with a deposit or without.
  void HoldOrder(bool deposit) {
    id_ = Orders().CreateTableOrder("other-terminal", Table, 2, "Alex");
    Orders().AddLine(id_, 1002, 2);
    Orders().AddLine(id_, 1101);
    standins::OrderCharges charges;
    charges.CustomerName = "Dana Reyes";
    charges.CustomerPhone = "503-555-0144";
    charges.CustomerAddress = "12 Harbor Rd";
    charges.Note = "Ring at the side door";
    charges.DeliveryFee = 450;
    charges.Tips = 500;
    charges.Gratuity = 400;
    charges.ServiceCharge = 300;
    charges.Deposit = deposit ? 1500 : 0;
    charges.ExtraTaxes = {{"City Tax", 150, 0}};  // 1.5%
    Orders().SetCharges(id_, charges);
    Orders().Unlock("other-terminal");
  }

  // Every figure shown within `within` (a dialog, or "" for the page) beside its label, with
  // the stand-in's amount; the charges above the total add up to it.
  void ExpectFigures(const QString& within, bool paymentRows, bool deposit) {
    const auto order = StandinOrder(id_);
    ASSERT_TRUE(order);
    ASSERT_EQ(order->TaxList.size(), 2u);
    Decimal tax, cityTax;
    for (const auto& t : order->TaxList) (t->Name == "City Tax" ? cityTax : tax) = t->Amount;
    const struct {
      const char* label;
      Decimal amount;
    } rows[] = {
        {"Subtotal", order->SubtotalAmount()}, {"Tax", tax},
        {"City Tax", cityTax},                 {"Service Charge", order->ServiceChargeAmount()},
        {"Gratuity", order->GratutityAmount},  {"Tips", order->TipsAmount()},
        {"Delivery Fee", order->DeliveryFee()}, {"Deposit", order->DepositAmount()},
    };
    // The rows take their places in the frames after the figures arrive: read them once every
    // label has its amount beside it (or after the limit, then the checks below tell which).
    const auto laidOut = [&] {
      for (const auto& r : rows) {
        const bool shown = deposit || std::string(r.label) != "Deposit";
        if (shown && ValueBeside(QString::fromLatin1(r.label), within) != Money(r.amount)) return false;
      }
      return true;
    };
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!laidOut() && std::chrono::steady_clock::now() < end) WaitForFrame();
    Decimal sum;
    for (const auto& r : rows) {
      if (!deposit && std::string(r.label) == "Deposit") {
        EXPECT_EQ(ValueBeside(QString::fromLatin1(r.label), within), QString()) << "no deposit row";
        continue;
      }
      SCOPED_TRACE(r.label);
      EXPECT_GT(r.amount, Decimal());
      EXPECT_EQ(ValueBeside(QString::fromLatin1(r.label), within), Money(r.amount))
          << ScreenTexts().join(QStringLiteral(" | ")).toStdString();
      if (std::string(r.label) != "Deposit") sum += r.amount;
    }
    EXPECT_EQ(sum, order->TotalAmount());
    if (paymentRows) EXPECT_EQ(ValueBeside(QStringLiteral("Paid"), within), Money(order->PaidAmount));
  }

  // The floor plan, the table tapped: the preview of its one order.
  void OpenPreview() {
    OpenFloorPlan();
    ASSERT_TRUE(WaitFor([&] { return FloorTable(QString::fromLatin1(Table)) != nullptr; }, "the table on the floor"));
    TapTable(QString::fromLatin1(Table));
    EnterPasscodeIfAsked(QStringLiteral("tableOrderPreviewDialog"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("tableOrderPreviewDialog")));
  }

  std::string id_;
};

TEST_F(FiguresRoad, WithADepositThePreviewAndThePaymentPageShowEveryCharge) {
  HoldOrder(true);
  const auto order = StandinOrder(id_);
  ASSERT_TRUE(order);
  const QString total = Money(order->TotalAmount());

  // The table's one order: its preview, with the note and every figure.
  OpenPreview();
  if (HasFatalFailure()) return;
  const QString preview = QStringLiteral("tableOrderPreviewDialog");
  ASSERT_TRUE(WaitFor([&] { return ValueBeside(QStringLiteral("Total"), preview) == total; }, "the preview's total"));
  ExpectFigures(preview, false, true);
  EXPECT_EQ(TextOf(QStringLiteral("previewNoteText")), QStringLiteral("Ring at the side door"));
  Screenshot(QStringLiteral("table-preview-full"));

  // Pay: the same figures, what was paid, the deposit due first; table, guests and customer.
  Tap(QStringLiteral("previewPayButton"));
  EnterPasscodeIfAsked(QStringLiteral("paymentBalanceText"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT, 15s));
  ASSERT_TRUE(WaitFor([&] { return ValueBeside(QStringLiteral("Total")) == total; }, "the payment page's total"));
  ExpectFigures(QString(), true, true);
  // The amount due arrives with the page's payment read, after the order's figures.
  EXPECT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentBalanceText")) == Money(order->DepositAmount()); },
                      "the deposit as the amount due"));
  const QString details = TextOf(QStringLiteral("paymentOrderDetailsText"));
  for (const char* part : {"Table T2", "Guests 2", "Dana Reyes"})
    EXPECT_TRUE(details.contains(QString::fromLatin1(part))) << details.toStdString();
  Screenshot(QStringLiteral("payment-page-delivery-totals"));
}

TEST_F(FiguresRoad, WithoutADepositTheOrderPageShowsEveryChargeAndTheNote) {
  HoldOrder(false);
  const auto order = StandinOrder(id_);
  ASSERT_TRUE(order);
  const QString total = Money(order->TotalAmount());
  OpenPreview();
  if (HasFatalFailure()) return;
  Tap(QStringLiteral("previewOpenButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER, 15s));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("orderTotalText")) == total; }, "the order page's total"));
  ExpectFigures(QString(), false, false);
  EXPECT_EQ(TextOf(QStringLiteral("orderNoteText")), QStringLiteral("Ring at the side door"));
  EXPECT_TRUE(TextStartingWith(QStringLiteral("Table ")).contains(QStringLiteral("Dana Reyes")));
  Screenshot(QStringLiteral("order-page-delivery-totals"));
}

}  // namespace
}  // namespace velk::roads
