// An order's figures as the screens show them: the rows of each screen in their order, the
// discounts as negative amounts, every tax on its own row, the charges of 0 left out, the rows
// above the total adding up to it, and the list model following both order events (an order
// cleared is the customer display's test).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/Globals.h"
#include "model/Order.h"
#include "model/core/Record.h"
#include "shell/core/OrderManager.h"
#include "ViewsHarness.h"
#include "views/order/OrderTotals.h"

namespace velk {
namespace {

using json::Deserialize;

// A delivery order with every kind of figure: 50.00 of lines, a 15% discount, a surcharge, a
// promotion, two taxes and one included in the prices, a service charge, gratuity, tips and a
// delivery fee (total 70.34), a deposit of 20.00 and one cash payment of 25.00.
constexpr const char* FullOrder = R"json({
  "ID": "o-1", "OrderType": "delivery", "SubtotalAmount": 50.00, "TotalAmount": 70.34,
  "DiscountList": [{"Name": "Happy Hour (15%)", "Amount": 7.50}],
  "SurchargeList": [{"Name": "Large party", "Amount": 2.00}],
  "PromotionList": [{"Name": "Spring", "Amount": 1.00}],
  "TaxList": [{"Name": "Tax", "Amount": 3.47, "InclusiveTax": false},
              {"Name": "City Tax", "Amount": 0.87, "InclusiveTax": false},
              {"Name": "VAT", "Amount": 1.00, "InclusiveTax": true}],
  "ServiceChargeAmount": 5.00, "GratutityAmount": 6.00, "TipsAmount": 7.00, "DeliveryFee": 4.50,
  "DepositAmount": 20.00, "PaidAmount": 25.00, "ChangeAmount": 0,
  "PaymentList": [{"PaymentType": "cash", "PaidAmount": 25.00}]
})json";

std::shared_ptr<Order> Read(const std::string& text) { return Deserialize<std::shared_ptr<Order>>(text); }

// "kind label amount" per row, the label being the key of a fixed row or a named row's name.
std::vector<std::string> Lines(const std::vector<OrderFigure>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows)
    out.push_back(std::string(FigureKindName(r.Kind)) + " " + (r.LabelKey.empty() ? r.Name : r.LabelKey) + " " +
                  r.Amount.ToString());
  return out;
}

class OrderTotalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = Globals::CurrentResource();
    Globals::SetCurrentResource(ResourceLoader::FromJson("en-US", R"({"Cash": "Cash"})"));
  }
  void TearDown() override {
    OrderManager::ResetForTests();
    Globals::SetCurrentResource(previous_);
  }
  std::shared_ptr<const ResourceLoader> previous_;
};

TEST_F(OrderTotalsTest, EachScreenShowsItsRowsInOneOrder) {
  const auto order = Read(FullOrder);
  ASSERT_TRUE(order);
  // The rows every screen shares, down to the total.
  const std::vector<std::string> charges = {
      "subtotal OrderSubtotalText/Text 50.00", "discount Happy Hour (15%) -7.50", "surcharge Large party 2.00",
      "promotion Spring -1.00",               "tax Tax 3.47",                    "tax City Tax 0.87",
      "includedTax VAT* 1.00",                "serviceCharge OrderServiceChargeText/Text 5.00",
      "gratuity OrderGratuityText/Text 6.00", "tips OrderTipsText/Text 7.00",
      "deliveryFee OrderDeliveryFeeText/Text 4.50", "total OrderTotalText/Text 70.34",
      "deposit OrderDepositText/Text 20.00"};
  const auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = charges;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  const struct {
    const char* name;
    FigureSet set;
    std::vector<std::string> rows;
  } cases[] = {
      {"order page", FigureSet::OrderPage, charges},
      {"payment page", FigureSet::PaymentPage, with({"payment Cash 25.00", "paid OrderPaidText/Text 25.00"})},
      {"order preview", FigureSet::OrderPreview, with({"payment Cash 25.00", "balance OrderBalanceText/Text 45.34"})},
      {"table preview", FigureSet::TablePreview, with({"payment Cash 25.00"})},
      {"customer display", FigureSet::CustomerDisplay, with({"paid OrderPaidText/Text 25.00"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(OrderFigures(*order, c.set)), c.rows);
  }
}

TEST_F(OrderTotalsTest, TheRowsAboveTheTotalAddUpToIt) {
  const auto order = Read(FullOrder);
  ASSERT_TRUE(order);
  for (FigureSet set : {FigureSet::OrderPage, FigureSet::PaymentPage, FigureSet::OrderPreview, FigureSet::TablePreview,
                        FigureSet::CustomerDisplay}) {
    Decimal sum, total;
    bool totalSeen = false;
    for (const auto& r : OrderFigures(*order, set)) {
      if (r.Kind == FigureKind::Total) {
        total = r.Amount;
        totalSeen = true;
        break;
      }
      if (r.Kind != FigureKind::IncludedTax) sum += r.Amount;
    }
    ASSERT_TRUE(totalSeen);
    EXPECT_EQ(sum, total) << "set " << int(set);
  }
}

TEST_F(OrderTotalsTest, ChargesOfNothingAreLeftOutAndChangeShowsOnlyWhenThereIsSome) {
  const struct {
    const char* name;
    const char* order;
    FigureSet set;
    std::vector<std::string> rows;
  } cases[] = {
      {"a plain order: subtotal, its tax, total", R"({"SubtotalAmount": 10, "TotalAmount": 10.80,
         "TaxList": [{"Name": "Tax", "Amount": 0.80}], "ServiceChargeAmount": 0, "GratutityAmount": 0,
         "TipsAmount": 0, "DeliveryFee": 0, "DepositAmount": 0})",
       FigureSet::OrderPage,
       {"subtotal OrderSubtotalText/Text 10", "tax Tax 0.80", "total OrderTotalText/Text 10.80"}},
      {"a discount the server wrote as negative stays negative", R"({"SubtotalAmount": 10, "TotalAmount": 9,
         "DiscountList": [{"Name": "Comp", "Amount": -1}]})",
       FigureSet::OrderPage,
       {"subtotal OrderSubtotalText/Text 10", "discount Comp -1", "total OrderTotalText/Text 9"}},
      {"paid exactly: no change", R"({"SubtotalAmount": 10, "TotalAmount": 10, "PaidAmount": 10, "ChangeAmount": 0})",
       FigureSet::CustomerDisplay,
       {"subtotal OrderSubtotalText/Text 10", "total OrderTotalText/Text 10", "paid OrderPaidText/Text 10"}},
      {"paid over: the change", R"({"SubtotalAmount": 10, "TotalAmount": 10, "PaidAmount": 20, "ChangeAmount": 10})",
       FigureSet::CustomerDisplay,
       {"subtotal OrderSubtotalText/Text 10", "total OrderTotalText/Text 10", "paid OrderPaidText/Text 20",
        "change OrderChangeText/Text 10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto order = Read(c.order);
    ASSERT_TRUE(order);
    EXPECT_EQ(Lines(OrderFigures(*order, c.set)), c.rows);
  }
}

TEST_F(OrderTotalsTest, TheModelFollowsANewOrderAndAFreshCopyOnAnyThread) {
  OrderTotals model(FigureSet::PaymentPage);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.TotalText(), "");

  // A new current order.
  OrderManager::SetCurrentOrder(Read(R"({"ID": "o-1", "SubtotalAmount": 10, "TotalAmount": 10})"));
  EXPECT_EQ(model.TotalText(), "$10.00");
  const int plain = model.rowCount();

  // A fresh copy of the same order, with a tip: the tips row comes, the total follows.
  OrderManager::SetCurrentOrder(Read(R"({"ID": "o-1", "SubtotalAmount": 10, "TipsAmount": 1.50, "TotalAmount": 11.50})"));
  EXPECT_EQ(model.TotalText(), "$11.50");
  ASSERT_EQ(model.rowCount(), plain + 1);
  bool tips = false;
  for (int i = 0; i < model.rowCount(); ++i) {
    const QModelIndex index = model.index(i);
    if (model.data(index, OrderTotals::KindRole).toString() != "tips") continue;
    tips = true;
    EXPECT_EQ(model.data(index, OrderTotals::AmountRole).toString(), "$1.50");
    EXPECT_EQ(model.data(index, OrderTotals::KeyRole).toString(), "OrderTipsText/Text");
  }
  EXPECT_TRUE(tips);

  // An event raised on another thread: the model reads the order again on its own thread.
  OrderManager::CurrentOrder()->SetTotalAmount(Decimal::Parse("12.00"));
  std::thread([] { OrderManager::OrderUpdateEvent.Raise(nullptr, OrderManager::CurrentOrder()); }).join();
  EXPECT_TRUE(test::SpinUntil([&] { return model.TotalText() == "$12.00"; }));
}

}  // namespace
}  // namespace velk
