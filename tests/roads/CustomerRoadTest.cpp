// Customers and loyalty by taps: the customer page's phone search on the keypad, a customer
// chosen and saved, the loyalty page and a reload up to the card-order payment page; a
// customer's order history repeating a paid order; the take-out page's map opening and closing.
#include <gtest/gtest.h>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

class CustomerRoad : public Road {
 protected:
  std::vector<standins::RecordedRequest> CloudRequests(const std::string& method, const std::string& path) {
    std::vector<standins::RecordedRequest> found;
    for (const auto& r : Cloud().Requests())
      if (r.Method == method && r.Path == path) found.push_back(r);
    return found;
  }
};

TEST_F(CustomerRoad, APhoneSearchFindsTheCustomerWhoIsSavedAndReloadedOnTheLoyaltyPage) {
  Tap(QStringLiteral("moreButton"));
  Tap(QStringLiteral("customerEntry"));
  EnterPasscodeIfAsked(QStringLiteral("customerSaveButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::CUSTOMER));
  ASSERT_TRUE(WaitForItem(QStringLiteral("customerPhoneButton_0")));
  Screenshot(QStringLiteral("customer-page-grid"));

  // The phone on the keypad: the stored customers with that phone show.
  Tap(QStringLiteral("customerPhoneButton_0"));
  TapKeys(QStringLiteral("5035550101"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("customerTile_cust-ann")) && !Find(QStringLiteral("customerTile_cust-bob")); },
                      "only Ann listed"));
  Tap(QStringLiteral("customerViewSwapButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("customerRow_cust-ann")));
  Screenshot(QStringLiteral("customer-page-list"));
  Tap(QStringLiteral("customerRow_cust-ann"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("customerMemberPoints")) == QStringLiteral("240"); },
                      "Ann's points"));

  // Save: the cloud is sent an update of Ann.
  Cloud().ClearRequests();
  Tap(QStringLiteral("customerSaveButton"));
  ASSERT_TRUE(WaitFor([&] { return !CloudRequests("PUT", "/api/v1/customers/cust-ann").empty(); }, "Ann updated"));

  // The loyalty page, after the save the prompt offers.
  Tap(QStringLiteral("goToMemberButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::MEMBERSHIP));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("loyaltyPoints")) == QStringLiteral("240"); }, "the member"));
  EXPECT_EQ(TextOf(QStringLiteral("loyaltyCustomerName")), QStringLiteral("Ann Lee"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("blockText")); }, "the overlay down"));
  Screenshot(QStringLiteral("loyalty-details"));
  Tap(QStringLiteral("loyaltyHistoryTab"));
  ASSERT_TRUE(WaitFor(
      [&] {
        QQuickItem* grid = Find(QStringLiteral("loyaltyHistoryGrid"));
        return grid && grid->property("count").toInt() == 2;
      },
      "Ann's two reward transactions"));
  Screenshot(QStringLiteral("loyalty-history"));
  Tap(QStringLiteral("loyaltyDetailsTab"));

  // Reload 10: a membership card order for Ann, paid on the card-order payment page.
  Orders().ClearRequests();
  Tap(QStringLiteral("loyaltyReloadButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("quickPayDialog")));
  Tap(QStringLiteral("quickPayAmount_0"));
  ASSERT_TRUE(WaitForState(POS_STATE::GIFTPAYMENT));
  std::vector<std::string> posts;
  std::string detail;
  for (const auto& r : Orders().Requests()) {
    if (r.Method != "POST") continue;
    posts.push_back(r.Path);
    if (r.Path == "/api/CardOrder/detail/membership") detail = r.Target + " " + r.Body;
  }
  EXPECT_EQ(posts, (std::vector<std::string>{"/api/CardOrder", "/api/CardOrder/detail/membership"}));
  EXPECT_NE(detail.find("reload_amount=10"), std::string::npos) << detail;
}

TEST_F(CustomerRoad, TheOrderHistoryRepeatsAPaidOrder) {
  const std::string paid = Orders().CreateTableOrder("ELSEWHERE", "T9", 2, "Ann");
  Orders().AddLine(paid, 1101, 1);
  standins::OrderCharges charges;
  charges.CustomerID = std::string("cust-ann");
  charges.Status = std::string("paid");
  Orders().SetCharges(paid, charges);
  Orders().Unlock("ELSEWHERE");

  Tap(QStringLiteral("pickupButton"));
  EnterPasscode();
  ASSERT_TRUE(WaitForState(POS_STATE::PICKUPDELIVERY));
  TapField(QStringLiteral("customerSearchBox"));
  Type(QStringLiteral("Ann"));
  Tap(QStringLiteral("customerRow_cust-ann"));
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("orderHistoryButton")) != nullptr; }, "the order-history button"));
  // The search box keeps the focus: Enter in the last-name box sends the keyboard away.
  TapField(QStringLiteral("lastNameBox"));
  Key(Qt::Key_Return);
  Tap(QStringLiteral("orderHistoryButton"));
  EnterPasscodeIfAsked(QStringLiteral("historyOrderList"));
  ASSERT_TRUE(WaitForState(POS_STATE::CUSTOMERHISTORY));
  Tap(QStringLiteral("historyOrderRow_") + QString::fromStdString(paid));
  ASSERT_TRUE(WaitForText(QStringLiteral("Repeat order")));
  Screenshot(QStringLiteral("customer-history"));
  Tap(QStringLiteral("repeatOrderButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  ASSERT_TRUE(WaitFor([&] { return !HeldOrderID().empty() && HeldOrderID() != paid; }, "a new order held"));
  const auto copy = StandinOrder(HeldOrderID());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->CustomerID().value_or(""), "cust-ann");
  EXPECT_EQ(copy->ItemCount(), 1);
}

TEST_F(CustomerRoad, TheTakeOutMapOpensAndItsBackCollapsesIt) {
  Tap(QStringLiteral("pickupButton"));
  EnterPasscode();
  ASSERT_TRUE(WaitForState(POS_STATE::PICKUPDELIVERY));
  // Enter moves on from the street through city and state to the zip, then the keyboard goes.
  TapField(QStringLiteral("addressBox"));
  Type(QStringLiteral("12 Harbor Way"));
  Key(Qt::Key_Return);
  Type(QStringLiteral("Portland"));
  Key(Qt::Key_Return);
  Type(QStringLiteral("OR"));
  Key(Qt::Key_Return);
  Key(Qt::Key_Return);
  Tap(QStringLiteral("updateMapButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("customerMapBackButton")));
  EXPECT_TRUE(Find(QStringLiteral("mapFrame")));
  Tap(QStringLiteral("customerMapBackButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("mapFrame")); }, "the map frame collapsed"));
  EXPECT_EQ(State(), POS_STATE::PICKUPDELIVERY);
}

}  // namespace
}  // namespace velk::roads
