// Selling stored value from the home page by taps: a new gift card loaded with 25.00 and paid in
// cash, then two certificates paid by card at the terminal; each card order is closed (its cloud
// writes booked, released) and the terminal is back home. Then the card orders of the day and
// the gift-card history: a reload voided from its preview, yesterday's sale opened from the
// history, and a house account found by phone and loaded with 20.00 in cash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <string>

#include "RoadHarness.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"

namespace velk::roads {
namespace {

class CardOrderRoad : public Road {
 protected:
  void OpenCardOrders() {
    Tap(QStringLiteral("moreButton"));
    Tap(QStringLiteral("giftCardEntry"));
    EnterPasscodeIfAsked(QStringLiteral("giftCardOrderTile"));
    ASSERT_TRUE(WaitForState(POS_STATE::GIFTORDER));
  }
  int Releases() {
    int n = 0;
    for (const auto& r : Orders().Requests()) n += r.Method == "POST" && r.Path == "/api/CardOrder/unlock";
    return n;
  }
};

TEST_F(CardOrderRoad, AGiftCardInCashThenTwoCertificatesByCardAreSoldAndClosed) {
  OpenCardOrders();
  Screenshot(QStringLiteral("cardorder-fork"));

  // A card the cloud does not know: its amount to load is asked, 25.00.
  Tap(QStringLiteral("giftCardOrderTile"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialogA")));
  TapKeys(QStringLiteral("70001234"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("amountPercentDialog")));
  TapKeys(QStringLiteral("2500"));
  Tap(QStringLiteral("doneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTCARD));
  ASSERT_TRUE(WaitForItem(QStringLiteral("giftCardLine_0")));
  EXPECT_TRUE(Shows(QStringLiteral("****1234")));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("giftCardTotalText")) == QStringLiteral("$25.00"); },
                      "the total of 25.00"));
  Screenshot(QStringLiteral("cardorder-giftcard"));

  // A known card added without an amount: its balance shows, its history opens from the line,
  // and paying drops the line that loads nothing.
  Tap(QStringLiteral("giftCardAddButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialog")));
  TapKeys(QStringLiteral("6000111122223333"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("amountPercentDialog")));
  Tap(QStringLiteral("closeBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("giftCardLine_1")));
  EXPECT_TRUE(Shows(QStringLiteral("****3333")));
  Tap(QStringLiteral("giftCardHistoryButton_1"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("giftCardHistoryDialog")));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("giftCardHistoryBalanceText")) == QStringLiteral("$50.00"); },
                      "the card's balance"));
  EXPECT_EQ(TextOf(QStringLiteral("giftCardIssueDateText")), QStringLiteral("2024/01/05 12:00 PM"));
  Screenshot(QStringLiteral("cardorder-card-history"));
  Tap(QStringLiteral("closeBtn"));
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("giftCardHistoryDialog")) == nullptr; }, "the history closed"));

  Tap(QStringLiteral("giftCardPayButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTPAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("giftPaymentBalanceText")) == QStringLiteral("$25.00"); },
                      "the balance of 25.00"));
  Screenshot(QStringLiteral("cardorder-payment"));
  Tap(QStringLiteral("giftCashTenderButton"));
  EnterPasscodeIfAsked(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn"), 15s));
  Tap(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));

  // The cloud holds the new card with its 25.00; no card order is held any more.
  const auto cards = nlohmann::json::parse(Cloud().Collection("giftCards"));
  bool sold = false;
  for (const auto& c : cards)
    sold = sold || (c.value("CardNumber", "") == "70001234" && Decimal::Parse(c["Balance"].dump()) == Decimal(25));
  EXPECT_TRUE(sold) << cards.dump();
  EXPECT_EQ(Releases(), 1);

  // Two certificates, paid by card; the companion's terminal approves.
  OpenCardOrders();
  Tap(QStringLiteral("certificateOrderTile"));
  ASSERT_TRUE(WaitForState(POS_STATE::CERTIFICATE));
  ASSERT_TRUE(WaitForItem(QStringLiteral("certificateTile_1")));
  Tap(QStringLiteral("certificateTile_1"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("certificateLine_0")));
  Tap(QStringLiteral("certificateTile_1"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("certificateLine_1")));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("certificateTotalText")) == QStringLiteral("$40.00"); },
                      "the total of 40.00"));
  Screenshot(QStringLiteral("cardorder-certificate"));
  Tap(QStringLiteral("certificatePayButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTPAYMENT));
  ASSERT_TRUE(WaitFor([&] { return FindAllText(QStringLiteral("1 × $25 Dinner Certificate")).size() == 2; },
                      "both certificate lines by name"));
  // The card button takes presses once its cooldown after the page opened has passed.
  const auto opened = std::chrono::steady_clock::now();
  WaitFor([&] { return std::chrono::steady_clock::now() - opened > std::chrono::milliseconds(2100); },
          "the card button's cooldown");
  Tap(QStringLiteral("giftCreditTenderButton"));
  EnterPasscodeIfAsked(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn"), 20s));
  ASSERT_EQ(Companion().Transactions().size(), 1u);
  EXPECT_EQ(Companion().Transactions().front().Amount, 4000);
  Tap(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
  EXPECT_EQ(Releases(), 2);
}

// A new gift card loaded with 25.00 and paid by another gift card (the coupon view opened and
// closed on the way): the paying card is charged in the cloud, the new one holds 25.00.
TEST_F(CardOrderRoad, AGiftCardPaidByAnotherGiftCard) {
  OpenCardOrders();
  Tap(QStringLiteral("giftCardOrderTile"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialogA")));
  TapKeys(QStringLiteral("70005678"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("amountPercentDialog")));
  TapKeys(QStringLiteral("2500"));
  Tap(QStringLiteral("doneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTCARD));
  ASSERT_TRUE(WaitForItem(QStringLiteral("giftCardLine_0")));
  Tap(QStringLiteral("giftCardPayButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTPAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("giftPaymentBalanceText")) == QStringLiteral("$25.00"); },
                      "the balance of 25.00"));

  // The coupon view opens in the page's frame; the gift-card button first only closes it.
  Tap(QStringLiteral("giftPaymentType_6"));
  EnterPasscodeIfAsked(QStringLiteral("couponView"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("couponView")));
  Screenshot(QStringLiteral("cardorder-payment-coupon"));
  Tap(QStringLiteral("giftPaymentType_5"));
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("couponView")) == nullptr; }, "the coupon view closed"));

  Tap(QStringLiteral("giftPaymentType_5"));
  EnterPasscodeIfAsked(QStringLiteral("inputDialog"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialog")));
  TapKeys(QStringLiteral("6000111122223333"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn"), 15s));
  Tap(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));

  const auto cards = nlohmann::json::parse(Cloud().Collection("giftCards"));
  auto balance = [&](const char* number) {
    for (const auto& c : cards)
      if (c.value("CardNumber", "") == number) return Decimal::Parse(c["Balance"].dump());
    return Decimal(-1);
  };
  EXPECT_EQ(balance("70005678"), Decimal(25)) << cards.dump();
  EXPECT_EQ(balance("6000111122223333"), Decimal(25)) << cards.dump();
  EXPECT_EQ(Releases(), 1);
}

// Whether some text shown inside `item` reads `text`.
bool Reads(QQuickItem* item, const QString& text) {
  if (!item) return false;
  if (item->isVisible() && item->property("text").toString() == text) return true;
  for (QQuickItem* child : item->childItems())
    if (Reads(child, text)) return true;
  return false;
}

TEST_F(CardOrderRoad, AReloadIsVoidedYesterdaysSaleOpensFromTheHistoryAndAnAccountIsLoaded) {
  // What the peers hold before the road: two reloads of the demo card paid in cash, one rung up
  // today by the manager and one yesterday, each booked on the card in the cloud.
  const auto reload = [&](const std::string& created) {
    standins::CardOrderSeed seed;
    seed.Type = "gift card";
    seed.CreatedBy = std::string("Alex");
    seed.Created = created;
    standins::detail::CardDetail line;
    line.CardNumber = std::string("6000111122223333");
    line.Amount = 2500;
    line.Balance = 5000;
    seed.Lines = {line};
    standins::Payment cash;
    cash.Type = "cash";
    cash.Paid = 2500;
    seed.Payments = {cash};
    const std::string id = Orders().AddCardOrder(seed);
    Cloud().BookGiftCard("6000111122223333", 2, 2500, id);
    return id;
  };
  const std::string today = reload(DateTime::Now().AddMinutes(-30).ToString("yyyy-MM-ddTHH:mm:ss"));
  const std::string yesterday = reload(DateTime::Today().AddDays(-1).AddHours(12).ToString("yyyy-MM-ddTHH:mm:ss"));
  const auto cardBalance = [&] {
    for (const auto& c : nlohmann::json::parse(Cloud().Collection("giftCards")))
      if (c.value("CardNumber", "") == "6000111122223333") return Decimal::Parse(c["Balance"].dump());
    return Decimal(-1);
  };
  ASSERT_EQ(cardBalance(), Decimal(100));

  // The card orders of the day; today's reload voided from its preview.
  OpenCardOrders();
  // The card-number prompt's History button leads to them.
  Tap(QStringLiteral("giftCardOrderTile"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialogA")));
  Tap(QStringLiteral("historyBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTDTW));
  // No close-out yet: the day shown starts now; the whole of today is a range of its own.
  Tap(QStringLiteral("DateRangeButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("dateRange_Today")));
  Tap(QStringLiteral("dateRange_Today"));
  const QString row = QString::fromStdString("cardOrderRow_" + today);
  ASSERT_TRUE(WaitForItem(row));
  Tap(row);
  ASSERT_TRUE(WaitForItem(QStringLiteral("cardOrderPreviewDialog")));
  Tap(QStringLiteral("cardOrderPreviewVoidButton"));
  EnterPasscodeIfAsked(QStringLiteral("selectionDialog"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("selectionDialog")));
  TapText(QStringLiteral("Kitchen error"));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitFor([&] { return Reads(Find(row), QStringLiteral("void")); }, "the voided row reads void", 15s));
  EXPECT_EQ(cardBalance(), Decimal(75));
  const auto voided = nlohmann::json::parse(Orders().CardOrderText(today).value_or("{}"));
  EXPECT_EQ(voided.value("OrderStatus", ""), "void");
  EXPECT_EQ(voided.value("VoidReason", ""), "Kitchen error");
  EXPECT_EQ(Companion().DrawerOpenings(), 1);
  EXPECT_FALSE(Orders().CardOrderHolder(today));

  // The gift-card history, from a sale of the demo card: the previous day shows yesterday's
  // reload, and its row opens its preview.
  Tap(QStringLiteral("backButton"));
  ASSERT_TRUE(WaitFor([&] { return State() == POS_STATE::GIFTORDER || State() == POS_STATE::HOME; },
                      "back from the card orders"));
  if (State() == POS_STATE::HOME) OpenCardOrders();
  Tap(QStringLiteral("giftCardOrderTile"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialogA")));
  TapKeys(QStringLiteral("6000111122223333"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTCARD));
  Tap(QStringLiteral("giftCardOrderHistoryButton"));
  EnterPasscodeIfAsked(QStringLiteral("giftHistoryPrevDay"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTHISTORY));
  Tap(QStringLiteral("giftHistoryPrevDay"));
  const QString yesterdaysRow = QString::fromStdString("giftHistoryRow_" + yesterday);
  ASSERT_TRUE(WaitForItem(yesterdaysRow));
  EXPECT_FALSE(Find(QString::fromStdString("giftHistoryRow_" + today)));
  Tap(yesterdaysRow);
  ASSERT_TRUE(WaitForItem(QStringLiteral("cardOrderPreviewDialog")));
  Tap(QStringLiteral("cardOrderPreviewCloseButton"));
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("cardOrderPreviewDialog")) == nullptr; }, "the preview closed"));

  // A house account by phone, loaded with 20.00 in cash: paid, closed and released.
  Tap(QStringLiteral("backButton"));
  ASSERT_TRUE(WaitFor([&] { return State() != POS_STATE::GIFTHISTORY; }, "back from the history"));
  while (State() != POS_STATE::HOME && State() != POS_STATE::GIFTORDER) {
    Tap(QStringLiteral("backButton"));
    const POS_STATE before = State();
    WaitFor([&] { return State() != before; }, "one page back");
  }
  if (State() == POS_STATE::HOME) OpenCardOrders();
  Tap(QStringLiteral("houseAccountOrderTile"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("noKeypadInputDialog")));
  TapField(QStringLiteral("inputValue"));
  Type(QStringLiteral("5035550101"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("houseAccountCustomerName")).contains("Ann"); },
                      "Ann's account"));
  Tap(QStringLiteral("houseAccountLoadButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("quickPayDialog")));
  Tap(QStringLiteral("quickPayAmount_1"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTPAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("giftPaymentBalanceText")) == QStringLiteral("$20.00"); },
                      "the balance of 20.00"));
  const int releases = Releases();
  Tap(QStringLiteral("giftCashTenderButton"));
  EnterPasscodeIfAsked(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn"), 15s));
  Tap(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
  EXPECT_EQ(Releases(), releases + 1);
  const auto account = nlohmann::json::parse(Cloud().Collection("houseAccounts"))[0];
  EXPECT_EQ(Decimal::Parse(account["CurrentBalance"].dump()), Decimal::Parse("100.50"));
}

}  // namespace
}  // namespace velk::roads
