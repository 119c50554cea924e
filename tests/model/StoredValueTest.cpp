// Gift cards, rewards, loyalty movements and house accounts.
#include <gtest/gtest.h>

#include <stdexcept>

#include "RecordsTestContext.h"
#include "model/CardOrder.h"
#include "model/OrderDetails.h"
#include "model/Payments.h"
#include "model/StoredValue.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

// Exercises the records that hold or move stored value: gift cards, reward choices, loyalty
// transactions, house accounts and certificates. Small builders at the top make order lines and
// reward settings, and the tests feed them to the records and compare the amounts, limits and
// types that come out. Where a record stamps itself with time, branch, company, staff or a new ID,
// a PinnedRecords object is created first, because the constructors take those values from the
// current context. Amounts are written as text so that their scale, such as 25.00, can be compared
// too.
Decimal D(const char* text) { return Decimal::Parse(text); }

std::shared_ptr<OrderDetails> LineOf(int32_t menuItemID, int32_t quantity, const char* total) {
  auto d = std::make_shared<OrderDetails>();
  d->MenuItemID = menuItemID;
  d->Quantity = quantity;
  d->TotalAmount = D(total);
  return d;
}

RewardSettingDiscount DiscountOn(std::initializer_list<int32_t> items, int32_t points) {
  RewardSettingDiscount rsd;
  rsd.ID = "rd-1";
  rsd.Title = "Free drink";
  rsd.Points = points;
  for (int32_t id : items) {
    auto m = std::make_shared<MapperRewardSettingDiscount_MenuItem>();
    m->MenuItemID = id;
    rsd.DiscountItems.push_back(m);
  }
  return rsd;
}

RewardSettingCredit CreditFor(int32_t points, const char* amount) {
  RewardSettingCredit rsc;
  rsc.ID = "rc-1";
  rsc.Points = points;
  rsc.Amount = D(amount);
  return rsc;
}

}  // namespace

// The constructor with a number marks the card active and fills in the company. A record read from
// JSON gets neither by itself: without the key, IsActivated stays false.
TEST(GiftCard, DefaultsAndNewCard) {
  test::PinnedRecords pin;
  const GiftCard card("6001");
  EXPECT_EQ(card.CompanyID, "company-3");
  EXPECT_TRUE(card.IsActivated);
  EXPECT_TRUE(card.IsNewCard());
  auto issued = Deserialize<std::shared_ptr<GiftCard>>(R"({"CardNumber":"6001","IssuedBy":12,"Balance":20.00})");
  EXPECT_FALSE(issued->IsNewCard());
  EXPECT_FALSE(issued->IsActivated);
}

// The return value and the type are separate results. Without a card number the call returns false
// and leaves TranType alone; with a balance of -0.01 it sets the type and still returns false. A
// caller therefore has to look at the return value, not at TranType, to know whether the card can
// cover the movement.
TEST(GiftCardDto, MarkingNeedsACardAndReportsTheBalance) {
  test::PinnedRecords pin;
  using Op = bool (GiftCardDto::*)();
  const std::pair<Op, GiftCardTransType> ops[] = {{&GiftCardDto::AddNewCard, GiftCardTransType::NewCard},
                                                  {&GiftCardDto::AddBalance, GiftCardTransType::Topup},
                                                  {&GiftCardDto::AsCharge, GiftCardTransType::Expense},
                                                  {&GiftCardDto::Void, GiftCardTransType::Void}};
  for (const auto& [op, type] : ops) {
    GiftCardDto none;
    none.TranType = GiftCardTransType::Adjust;
    EXPECT_FALSE((none.*op)());
    EXPECT_EQ(none.TranType, GiftCardTransType::Adjust);

    GiftCardDto overdrawn;
    overdrawn.CardNumber = "6001";
    overdrawn.Balance = D("-0.01");
    EXPECT_FALSE((overdrawn.*op)());
    EXPECT_EQ(overdrawn.TranType, type);

    GiftCardDto exact;
    exact.CardNumber = "6001";
    EXPECT_TRUE((exact.*op)());
  }
}

// The new balance is the old one plus the line total, here 0 + 25.00. The issuer is the signed-in
// staff member, which is why SignIn comes before the record is built.
TEST(GiftCardDto, FromACardOrderLine) {
  test::PinnedRecords pin;
  pin.SignIn(14, "Ann");
  CardOrderDetails reload;
  reload.CardNumber = "6001";
  reload.TotalAmount = D("25.00");
  reload.CardBalance = D("0");
  const GiftCardDto topup(reload);
  EXPECT_EQ(topup.TranType, GiftCardTransType::Topup);
  EXPECT_EQ(topup.Amt.ToString(), "25.00");
  EXPECT_EQ(topup.Balance.ToString(), "25.00");
  EXPECT_EQ(topup.IssuedBy, 14);
  EXPECT_TRUE(topup.IsActivated);
  EXPECT_EQ(topup.IssuedDate, pin.now);
  EXPECT_EQ(topup.LastRefill, pin.now);
  EXPECT_EQ(topup.BranchID, "branch-7");
  EXPECT_EQ(topup.CompanyID, "company-3");

  // A missing balance, not a balance of zero, is what marks the card as new. With 0 the same line
  // was a top-up.
  reload.CardBalance.reset();
  EXPECT_EQ(GiftCardDto(reload).TranType, GiftCardTransType::NewCard);
}

TEST(GiftCardDto, FromTendersOnlyGiftCardsFillTheCard) {
  test::PinnedRecords pin;
  PaymentDetail gift;
  gift.PaymentType = "gift card";
  gift.GiftCardNumber = "6001";
  gift.PaidAmount = D("7.50");
  const GiftCardDto fromOrder("o-1", gift);
  EXPECT_EQ(fromOrder.InvoiceID, "o-1");
  EXPECT_EQ(fromOrder.CardNumber, "6001");
  EXPECT_EQ(fromOrder.Amt.ToString(), "7.50");
  EXPECT_EQ(fromOrder.TranDate, pin.now);

  // The copy keeps its GiftCardNumber, so it is the payment type alone that stops the transfer.
  // Even the invoice ID passed to the constructor is left out then.
  PaymentDetail cash = gift;
  cash.PaymentType = "cash";
  const GiftCardDto other("o-1", cash);
  EXPECT_FALSE(other.InvoiceID);
  EXPECT_FALSE(other.CardNumber);
  EXPECT_TRUE(other.Amt.IsZero());

  auto invoicePayment = Deserialize<std::shared_ptr<MapperInvoice_PaymentType>>(
      R"({"PaymentType":"gift card","GiftCardNumber":"6002","PaidAmount":3.25})");
  const GiftCardDto fromCardOrder("co-1", *invoicePayment);
  EXPECT_EQ(fromCardOrder.CardNumber, "6002");
  EXPECT_EQ(fromCardOrder.Amt.ToString(), "3.25");
}

// The match is case-sensitive: "gift card" has a text and "Gift Card" has none. Unknown types and
// a missing type give an empty string, not an error.
TEST(GiftCardOrderDTO, KindTextsAreExact) {
  test::PinnedRecords pin;
  const std::pair<OptString, const char*> rows[] = {
      {"gift card", "Gift Card"},   {"house account", "House Account"}, {"membership", "Membership"},
      {"certificate", "Certificate"}, {"Gift Card", ""},                {"stay", ""},
      {std::nullopt, ""},
  };
  for (const auto& [type, text] : rows) {
    GiftCardOrderDTO o;
    o.OrderType = type;
    EXPECT_EQ(o.GetOrderTypeString(), text);
    EXPECT_EQ(o.OrderTypeString(), text);
  }
}

// The limit is the whole number of times the cost fits into the points: 400 / 150 gives 2 and 149
// / 150 gives 0. A cost of zero or less cannot be divided by and gets the fixed limit 99.
TEST(RewardSelection, CreditLimitsFollowThePoints) {
  struct Row {
    int32_t cost;
    int32_t available;
    int32_t max;
    bool enough;
  };
  const Row rows[] = {{0, 0, 99, true}, {-5, 10, 99, true}, {150, 400, 2, true}, {150, 149, 0, false}, {100, 100, 1, true}};
  for (const auto& row : rows) {
    const RewardSelection r(CreditFor(row.cost, "5.00"), row.available);
    EXPECT_EQ(r.MaxEligible, row.max) << row.cost << " of " << row.available;
    EXPECT_EQ(r.HasEnoughPoints, row.enough);
    EXPECT_EQ(r.Prepaid.ToString(), "5.00");
    EXPECT_EQ(r.Qty(), 0);
    EXPECT_EQ(r.Opacity(), row.enough ? 1.0 : 0.5);
  }
}

// Counts the quantities of lines that carry a listed item and a total above zero: 2 of item 7 and
// 3 of item 9 make 5. The free line, the negative line, item 11 and the null entry add nothing.
// Points do not lower this limit, since 60 points would pay for only one reward at 50.
TEST(RewardSelection, DiscountLimitCountsPaidLinesOfItsItems) {
  const std::vector<std::shared_ptr<OrderDetails>> lines{LineOf(7, 2, "8.00"), LineOf(7, 1, "0"), LineOf(9, 3, "4.50"),
                                                         LineOf(11, 5, "3.00"), nullptr, LineOf(9, 1, "-1")};
  const RewardSelection r(DiscountOn({7, 9}, 50), 60, &lines);
  EXPECT_EQ(r.ID, "rd-1");
  EXPECT_EQ(r.Title, "Free drink");
  EXPECT_EQ(r.MaxEligible, 5);
  EXPECT_FALSE(r.IsNotEligible);
  EXPECT_TRUE(r.Prepaid.IsZero());

  const RewardSelection none(DiscountOn({42}, 50), 60, &lines);
  EXPECT_EQ(none.MaxEligible, 0);
  EXPECT_TRUE(none.IsNotEligible);
  // A discount cannot be limited without order lines, so a null list throws, while a list without
  // matching items just gives 0.
  EXPECT_THROW(RewardSelection(DiscountOn({7}, 50), 60, nullptr), std::invalid_argument);
}

// With 400 points at 150 each the limit is 2, so the third increment is refused, as is a decrement
// at 0. Refused steps raise no event, which leaves three notifications for five calls.
TEST(RewardSelection, StepsStayWithinTheLimits) {
  RewardSelection r(CreditFor(150, "5"), 400);
  std::vector<std::string> seen;
  r.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  EXPECT_FALSE(r.DoDecrement());
  EXPECT_TRUE(r.DoIncrement());
  EXPECT_TRUE(r.DoIncrement());
  EXPECT_FALSE(r.DoIncrement());
  EXPECT_EQ(r.Qty(), 2);
  EXPECT_TRUE(r.DoDecrement());
  EXPECT_EQ(seen, (std::vector<std::string>{"Qty", "Qty", "Qty"}));

  // The lines would allow four, but 49 points do not pay for one reward at 50, so having enough
  // points is checked apart from MaxEligible.
  const std::vector<std::shared_ptr<OrderDetails>> lines{LineOf(7, 4, "8.00")};
  RewardSelection poor(DiscountOn({7}, 50), 49, &lines);
  EXPECT_EQ(poor.MaxEligible, 4);
  EXPECT_FALSE(poor.DoIncrement());
  EXPECT_EQ(poor.Qty(), 0);
}

TEST(CustomerRewardTransaction, DefaultsAndActivities) {
  test::PinnedRecords pin;
  pin.SignIn(21, "Ann");
  CustomerRewardTransaction t("cust-1", D("-4.50"), "o-9");
  // Generated IDs are numbered from the start of the pinned context, so this transaction must be
  // the first record created under it.
  EXPECT_EQ(t.ID, test::NumberedGuid(1));
  EXPECT_EQ(t.BranchID, "branch-7");
  EXPECT_EQ(t.BranchName, "Harbour Street");
  EXPECT_EQ(t.CompanyID, "company-3");
  EXPECT_EQ(t.DeviceTypeID, 1);
  EXPECT_EQ(t.StaffID, 21);
  EXPECT_EQ(t.CreationDate.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(t.CreationDate, pin.now.ToUniversalTime());
  EXPECT_EQ(t.LocalCreationDateTime(), pin.now);
  EXPECT_EQ(t.PrepaidAmt.ToString(), "-4.50");
  EXPECT_EQ(t.OrderID, "o-9");

  using Op = bool (CustomerRewardTransaction::*)();
  const std::pair<Op, ActivityType> ops[] = {{&CustomerRewardTransaction::SetAsProcessRedeem, ActivityType::REDEEMREWARD},
                                             {&CustomerRewardTransaction::SetAsProcessCharge, ActivityType::CREDITPAY},
                                             {&CustomerRewardTransaction::SetAsProcessFill, ActivityType::CREDITRELOAD},
                                             {&CustomerRewardTransaction::SetAsProcessVoidCredit, ActivityType::VOIDHISTORY},
                                             {&CustomerRewardTransaction::SetAsProcessVoidPoints, ActivityType::VOIDHISTORY}};
  // Without a customer the call returns false and changes nothing, not even the sign of Points.
  // The object t is reused on purpose, so each operation has to overwrite the type left by the one
  // before.
  for (const auto& [op, type] : ops) {
    CustomerRewardTransaction anonymous;
    anonymous.Points = 5;
    EXPECT_FALSE((anonymous.*op)());
    EXPECT_EQ(anonymous.ActivityTypeID, ActivityType{});
    EXPECT_EQ(anonymous.Points, 5);
    EXPECT_TRUE((t.*op)());
    EXPECT_EQ(t.ActivityTypeID, type);
  }
  // Voiding points also flips their sign, 120 to -120, so that the entry cancels the earlier gain.
  CustomerRewardTransaction points("cust-1");
  points.Points = 120;
  EXPECT_TRUE(points.SetAsProcessVoidPoints());
  EXPECT_EQ(points.Points, -120);
}

// With adds to what is already there. One call brings 2 x 100 points and 2 x 5 in credit, so two
// calls give 400 and 20.
TEST(CustomerRewardTransaction, WithAddsTheChosenRewards) {
  test::PinnedRecords pin;
  RewardSelection reward(CreditFor(100, "5"), 1000);
  reward.SetQty(2);
  CustomerRewardTransaction t("cust-1");
  t.With(reward);
  t.With(reward);
  EXPECT_EQ(t.Points, 400);
  EXPECT_EQ(t.PrepaidAmt, D("20"));
}

TEST(CustomerRewardTransaction, ActivityNames) {
  test::PinnedRecords pin;
  const std::pair<int32_t, const char*> rows[] = {{1, "Redemption"}, {2, "Earned"}, {3, "Payment"},
                                                  {4, "Reload"},     {5, "Adjustment"}, {0, ""}, {6, ""}};
  for (const auto& [type, name] : rows) {
    CustomerRewardTransaction t;
    t.ActivityTypeID = static_cast<ActivityType>(type);
    EXPECT_EQ(t.GetActivityName(), name);
  }
}

// ActivityName and LocalCreationDateTime are worked out while writing. The first search string
// also fixes the order of neighbouring keys, and reading the body back shows that these extra keys
// do no harm.
TEST(CustomerRewardTransaction, CloudBodyWritesTheComputedMembers) {
  test::PinnedRecords pin;
  CustomerRewardTransaction t("cust-1");
  t.SetAsProcessRedeem();
  const std::string body = Serialize(t, Style::Shared);
  EXPECT_NE(body.find(R"("ActivityTypeID":1,"DiscountTypeID":0,"ActivityName":"Redemption","DeviceTypeID":1)"),
            std::string::npos);
  EXPECT_NE(body.find(R"("LocalCreationDateTime":"2024-05-01T13:05:00")"), std::string::npos);
  const auto back = Deserialize<std::shared_ptr<CustomerRewardTransaction>>(body);
  EXPECT_EQ(back->ID, t.ID);
  EXPECT_EQ(back->ActivityTypeID, ActivityType::REDEEMREWARD);
}

// The makers share one signature, so a single loop covers them. A missing and an empty customer ID
// both give a null pointer, which callers must check before use. The sign of the amount is kept as
// passed.
TEST(HouseAccounts, CreditTransactionsNeedACustomer) {
  test::PinnedRecords pin;
  using Make = std::shared_ptr<HouseAccountTransactionDTO> (*)(const OptString&, Decimal, const OptString&,
                                                               const OptString&);
  const std::pair<Make, int32_t> makers[] = {
      {&CreatePayoffCreditTransaction, 1}, {&CreateChargeCreditTransaction, 2}, {&CreateRefundCreditTransaction, 3}};
  for (const auto& [make, activity] : makers) {
    EXPECT_EQ(make("", D("10"), "o", "1"), nullptr);
    EXPECT_EQ(make(std::nullopt, D("10"), "o", "1"), nullptr);
    const auto t = make("cust-1", D("-12.50"), "o-1", "1042");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Activity, activity);
    EXPECT_EQ(t->CreditAdjustment.ToString(), "-12.50");
    EXPECT_EQ(t->OrderId, "o-1");
    EXPECT_EQ(t->InvoiceNumber, "1042");
  }
  EXPECT_EQ(HouseAccountTransactionDTO("c", D("1"), "o", "n").Activity, 0);
}

// Compares the whole body, so a moved key or 8 instead of 8.00 fails. Year, Month and Day match
// the pinned clock that also gives PurchaseDate.
TEST(HouseAccounts, TransactionBodyTakesTodayAndTheBranch) {
  test::PinnedRecords pin;
  const auto t = CreateChargeCreditTransaction("cust-1", D("8.00"), "o-1", "1042");
  EXPECT_EQ(Serialize(*t, Style::Shared),
            R"({"PurchaseDate":"2024-05-01T13:05:00","Year":2024,"Month":5,"Day":1,"CustomerId":"cust-1",)"
            R"("CompanyId":"company-3","BranchId":"branch-7","BranchName":"Harbour Street","Activity":2,)"
            R"("OrderId":"o-1","InvoiceNumber":"1042","CreditAdjustment":8.00})");
}

// These numbers are not the Activity values of the makers above: 2 reads "Payment" here, while
// CreateChargeCreditTransaction stores 2 for a charge. Numbers outside 1 to 3 get the general
// name.
TEST(HouseAccounts, HistoryNamesAndAccountDefaults) {
  const std::pair<int32_t, const char*> rows[] = {{1, "Credit"}, {2, "Payment"}, {3, "Refund"}, {0, "Activity"}, {4, "Activity"}};
  for (const auto& [type, name] : rows) {
    HouseAccountHistory h;
    h.TransactionType = type;
    EXPECT_EQ(h.ActivityName(), name);
  }
  EXPECT_TRUE(HouseAccountDTO().Phones.empty());
  const auto account = Deserialize<std::shared_ptr<HouseAccountDTO>>(R"({"Phones":["5035550142"],"CreditLimit":500.00})");
  EXPECT_EQ(account->Phones, std::vector<std::string>{"5035550142"});
}

// With two entries under "b" the first one wins, so 20 and not 30 points. IDs are compared with
// case, and a missing ID finds nothing.
TEST(Loyalty, RewardSettingLookupAndHistoryPage) {
  const auto setting = Deserialize<std::shared_ptr<RewardSetting>>(
      R"({"CompanyID":"company-3","RewardDiscounts":[{"ID":"a","Points":10},{"ID":"b","Points":20},{"ID":"b","Points":30}],)"
      R"("RewardCredits":[{"ID":"c","Amount":5.00,"Points":100}]})");
  ASSERT_TRUE(setting->GetRewardDiscount("b"));
  EXPECT_EQ(setting->GetRewardDiscount("b")->Points, 20);
  EXPECT_EQ(setting->GetRewardDiscount("B"), nullptr);
  EXPECT_EQ(setting->GetRewardDiscount(std::nullopt), nullptr);
  EXPECT_TRUE(RewardSetting().RewardCredits.empty());
  const CustomerRewardTransactionHistory page;
  EXPECT_EQ(page.Count, 0);
  EXPECT_TRUE(page.RewardTransactions.empty());
}

// Setting the same quantity raises no event; only the step from 3 to 4 does.
TEST(Certificates, TrackerNotifiesQuantity) {
  auto cert = std::make_shared<Certificate>();
  CertificateTracker tracker(cert, 3);
  EXPECT_EQ(tracker.Cert, cert);
  EXPECT_EQ(tracker.Qty(), 3);
  std::vector<std::string> seen;
  tracker.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  tracker.SetQty(3);
  tracker.SetQty(4);
  EXPECT_EQ(seen, std::vector<std::string>{"Qty"});
}
