// Customers and loyalty by taps: the customer page's phone search on the keypad, a customer
// chosen and saved, the loyalty page and a reload paid in cash on the card-order payment page;
// a customer's order history repeating a paid order; a member's discount reward on the payment
// page; the take-out page's map opening and closing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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
  // The cloud's stored membership of a customer.
  nlohmann::json StoredMembership(const std::string& customerID) {
    for (const auto& c : nlohmann::json::parse(Cloud().Collection("customers")))
      if (c.value("ID", "") == customerID && c["CustomerMembership"].is_object()) return c["CustomerMembership"];
    return nlohmann::json::object();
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

  // Cash for the 10.00; the invoice-closed dialog; the cloud holds Ann's credit with the 10.00.
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("giftPaymentBalanceText")) == QStringLiteral("$10.00"); },
                      "the balance of 10.00"));
  Tap(QStringLiteral("giftCashTenderButton"));
  EnterPasscodeIfAsked(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("invoiceDoneBtn"), 15s));
  Tap(QStringLiteral("invoiceDoneBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
  EXPECT_EQ(StoredMembership("cust-ann").value("PrepaidAmt", 0.0), 25.0);
}

TEST_F(CustomerRoad, RewardsOnThePaymentPageTakeTheDiscountOffTheTotal) {
  // The branch rewards its scallion pancakes: 150 points for one, at most 9.50 off.
  auto setting = nlohmann::json::parse(Cloud().Collection("rewardSetting"));
  setting["RewardDiscounts"][0]["Title"] = "Free pancake";
  setting["RewardDiscounts"][0]["DiscountItems"] =
      nlohmann::json::array({{{"RewardSettingDiscountID", "rd-dumplings"}, {"MenuItemID", 1002}}});
  Cloud().SetCollection("rewardSetting", setting.dump());

  StartToGoOrder();
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  const std::string id = HeldOrderID();
  ASSERT_FALSE(id.empty());
  ASSERT_TRUE(WaitFor([&] { return StandinOrder(id) && StandinOrder(id)->ItemCount() == 2; }, "two pancakes on the order"));
  const Decimal before = StandinOrder(id)->TotalAmount();
  Tap(QStringLiteral("payButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(before)); },
                      "the amount due"));

  // Rewards: Ann by her phone, one pancake reward, applied.
  Tap(QStringLiteral("rewardRedeemButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("noKeypadInputDialog")));
  TapField(QStringLiteral("inputValue"));
  Type(QStringLiteral("5035550101"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("membershipRewardsDialog")));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("rewardsPointBalance")) == QStringLiteral("240"); },
                      "Ann's points"));
  Tap(QStringLiteral("rewardPlus_0"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("rewardQty_0")) == QStringLiteral("1"); }, "one reward"));
  Screenshot(QStringLiteral("rewards-dialog-discount"));
  Tap(QStringLiteral("rewardsApplyButton"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("membershipRewardsDialog")); }, "the dialog closed"));

  // The order server took one 6.95 pancake off (and its tax); the page shows the new total.
  ASSERT_TRUE(WaitFor([&] { return StandinOrder(id)->TotalDiscountAmount() == Decimal::Parse("6.95"); },
                      "the reward's discount on the order"));
  const Decimal after = StandinOrder(id)->TotalAmount();
  EXPECT_LT(after, before - Decimal::Parse("6.95"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("paymentAmountDueText")).contains(Money(after)); },
                      "the amount due after the reward"));
  ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("blockText")); }, "the overlay down"));
  EXPECT_TRUE(Shows(QStringLiteral("Free pancake")));  // the line's discount in the order panel
  Screenshot(QStringLiteral("payment-reward-applied"));
  EXPECT_EQ(StoredMembership("cust-ann").value("Points", 0), 90);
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
