// Tenders, taxes and surcharges of an order: the names payments are listed under and the
// surcharge amount's rounding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/Order.h"
#include "model/Payments.h"
#include "support/Fixtures.h"

using namespace velk;
using velk::json::Deserialize;

namespace {

// Pins the texts that payment names are built from. "CreditCard" maps to "Card", which differs
// from both the key and the type word, so a name starting with "Card" shows that the translation
// was used.
class PaymentsTest : public ::testing::Test {
 protected:
  // The current texts are saved in the initializer, before the body replaces them.
  PaymentsTest() : previousTexts_(Globals::CurrentResource()) {
    Globals::SetCurrentResource(ResourceLoader::FromJson(
        "en-US", R"({"Cash":"Cash","CreditCard":"Card","Comp":"Comp","Custom":"Third Party","GiftCard":"Gift Card",
                     "EBTFoodStamp":"EBT Food","EBTCash":"EBT Cash"})"));
  }
  ~PaymentsTest() override { Globals::SetCurrentResource(previousTexts_); }

 private:
  std::shared_ptr<const ResourceLoader> previousTexts_;
};

}  // namespace

TEST_F(PaymentsTest, PaymentNameByType) {
  struct Case {
    const char* json;
    OptString name;
  };
  // For "credit", a non-empty EBT type decides first and hides note and card number. Otherwise an
  // online or QR order shows its reference number, or its note when the reference is empty. Other
  // notes come next, then the card number, then plain "Card". A comp keeps its " - " even without
  // a note, and a third party account shows its note alone, with no value when that is missing.
  const Case cases[] = {
      {R"({"PaymentType":"credit","PaymentTypeNote":"Online Order","POSReferenceNumber":"R1","CardNumber":"4242"})", "Card - R1"},
      {R"({"PaymentType":"credit","PaymentTypeNote":"Online Order","POSReferenceNumber":""})", "Card - Online Order"},
      {R"({"PaymentType":"credit","PaymentTypeNote":"QR Order","POSReferenceNumber":"R2"})", "Card - R2"},
      {R"({"PaymentType":"credit","PaymentTypeNote":"Bar tab","POSReferenceNumber":"R3","CardNumber":"4242"})", "Card - Bar tab"},
      {R"({"PaymentType":"credit","PaymentTypeNote":"","CardNumber":"****4242"})", "Card - ****4242"},
      {R"({"PaymentType":"credit"})", "Card"},
      {R"({"PaymentType":"credit","EBTType":"food","CardNumber":"4242","PaymentTypeNote":"x"})", "EBT Food"},
      {R"({"PaymentType":"credit","EBTType":"cash"})", "EBT Cash"},
      {R"({"PaymentType":"credit","EBTType":"","CardNumber":"1111"})", "Card - 1111"},
      {R"({"PaymentType":"Credit","CardNumber":"1111"})", "Credit"},  // not the card word
      {R"({"PaymentType":"citcon","PaymentTypeNote":"WeChat Pay"})", "Citcon"},
      {R"({"PaymentType":"house comp","PaymentTypeNote":"Manager"})", "Comp - Manager"},
      {R"({"PaymentType":"house comp","PaymentTypeNote":""})", "Comp - "},
      {R"({"PaymentType":"house comp"})", "Comp - "},
      {R"({"PaymentType":"third party account","PaymentTypeNote":"Apple Pay"})", "Apple Pay"},
      {R"({"PaymentType":"third party account"})", std::nullopt},
      {R"({"PaymentType":"gift card","GiftCardNumber":"GC-1"})", "Gift Card"},
      {R"({"PaymentType":"Uber Eats"})", "Uber Eats"},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Deserialize<std::shared_ptr<PaymentDetail>>(c.json)->PaymentName(), c.name) << c.json;
  }
}

TEST_F(PaymentsTest, FixturePaymentNames) {
  const auto order = Deserialize<std::shared_ptr<Order>>(test::ReadFixture("orders/order-full.json"));
  std::vector<std::string> names;
  for (const auto& p : order->PaymentList) names.push_back(p->PaymentName().value_or("<none>"));
  EXPECT_EQ(names, (std::vector<std::string>{"Cash", "Card - R1", "EBT Food", "EBT Food", "EBT Cash", "Gift Card",
                                             "Comp - ", "Apple Pay", "Citcon"}));
}

TEST_F(PaymentsTest, SurchargeAmountIsRoundedToCents) {
  // The amount passes through its rounding setter during reading, while the rate is stored
  // untouched.
  auto surcharge = Deserialize<std::shared_ptr<OrderSurcharge>>(R"({"Amount":1.005,"Rate":2.345})");
  EXPECT_EQ(surcharge->Amount().ToString(), "1.01");
  EXPECT_EQ(surcharge->Rate.ToString(), "2.345");  // the server's rate as sent
  std::vector<std::string> seen;
  surcharge->PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view name) { seen.emplace_back(name); });
  // Rounds to 1.01, which is already held, so no notification follows. The comparison is made
  // after rounding, not on the value passed in.
  surcharge->SetAmount(Decimal::Parse("1.0149"));  // the same cents
  // Halves round away from zero on this side too, and a negative surcharge is kept, unlike an
  // order's negative total.
  surcharge->SetAmount(Decimal::Parse("-2.345"));
  EXPECT_EQ(surcharge->Amount().ToString(), "-2.35");
  EXPECT_EQ(seen, (std::vector<std::string>{"Amount"}));
}
