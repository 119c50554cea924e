// The order record: reading a full order reply (seat order, dropped lines, setter rules in key
// order), its queries and the table move through the order server.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/Order.h"
#include "model/OrderTableApi.h"
#include "model/RecordContext.h"
#include "support/Fixtures.h"

using namespace velk;
using velk::json::Deserialize;

namespace {

// Reference data that knows only the branch's tip settings.
class TipsOnlyBranch : public IBranchLookup {
 public:
  // Tests reassign this between reads; Tips() hands out the current value at each call, so the
  // next order read sees the new settings without the record context being set up again.
  std::shared_ptr<TipsSetting> tips;

  std::shared_ptr<Branch> BranchDetails() const override { return nullptr; }
  std::shared_ptr<Company> CompanyDetails() const override { return nullptr; }
  std::shared_ptr<TipsSetting> Tips() const override { return tips; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }
  // Forwarded to a temporary EmptyBranchLookup instead of returning null, so menu items and
  // variant names come out as they do with no reference data loaded.
  std::shared_ptr<MenuItem> GetMenuItem(int id) const override { return EmptyBranchLookup().GetMenuItem(id); }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  std::optional<std::string> GetVariantName(std::optional<int> id, bool english) const override {
    return EmptyBranchLookup().GetVariantName(id, english);
  }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override { return nullptr; }
};

// Service charge from 4 guests at 18 %, gratuity from 6 guests at 15 %.
std::shared_ptr<TipsSetting> BranchTips(const char* json = R"({"ServiceChargeCondition":4,"ServiceChargePercentage":18,
                                                              "GratutityCondition":6,"GratutityPercentage":15})") {
  // The settings give percentages as whole numbers while the order holds fractions: 18 here shows
  // up on an order as 0.18.
  return Deserialize<std::shared_ptr<TipsSetting>>(json);
}

// Pins the reference data and a small translation table.
class OrderTest : public ::testing::Test {
 protected:
  // Both previous states are saved before anything is replaced: previousTexts_ is filled in the
  // initializer list, and the body then installs the test's own texts.
  OrderTest()
      : scope_([this] {
          auto ctx = RecordContext::Live();
          // The explicit reference return type matters: without it the lambda would return a copy
          // of branch_, and later changes to branch_.tips would depend on when that copy was made.
          ctx.Branch = [this]() -> const IBranchLookup& { return branch_; };
          return ctx;
        }()),
        previousTexts_(Globals::CurrentResource()) {
    branch_.tips = BranchTips();
    Globals::SetCurrentResource(ResourceLoader::FromJson(
        "en-US", R"({"MultiPayment":"Multiple Payments","Free":"No Charge","Cash":"Cash","CreditCard":"Card",
                     "GiftCard":"Gift Card"})"));
  }
  // The body runs before members are destroyed, so the texts go back first and the record context
  // after them. Without this the small table would leak into later tests in the same process.
  ~OrderTest() override { Globals::SetCurrentResource(previousTexts_); }

  static std::shared_ptr<Order> Read(const std::string& json) { return Deserialize<std::shared_ptr<Order>>(json); }
  static std::shared_ptr<Order> ReadFixtureOrder() { return Read(test::ReadFixture("orders/order-full.json")); }

  // Declared before scope_, so it is built earlier and destroyed later; the context's Branch
  // callback refers to this member and must not outlive it.
  TipsOnlyBranch branch_;

 private:
  ScopedRecordContext scope_;
  std::shared_ptr<const ResourceLoader> previousTexts_;
};

// Reduces lines to their IDs so that order and content compare in one step. A line without an ID
// shows as "?", which makes a readable mismatch instead of an access to an empty optional.
std::vector<std::string> Ids(const std::vector<std::shared_ptr<OrderDetails>>& lines) {
  std::vector<std::string> ids;
  for (const auto& d : lines) ids.push_back(d->ID.value_or("?"));
  return ids;
}

}  // namespace

TEST_F(OrderTest, FixtureSeatsRunInSeatOrderWithoutDroppedLines) {
  const auto order = ReadFixtureOrder();
  ASSERT_EQ(order->SeatList.size(), 3u);
  std::vector<int> seats;
  for (const auto& s : order->SeatList) seats.push_back(s->Seat);
  EXPECT_EQ(seats, (std::vector<int>{0, 1, 2}));

  // Seat 1: the line of quantity 0 and the deleted line are gone; the rest by time added, the
  // two lines added at the same second in reply order.
  EXPECT_EQ(Ids(order->SeatList[1]->DetailsList.Items()),
            (std::vector<std::string>{"d-combo", "d-rice-sent", "d-rice-plain"}));
  // The order-wide list keeps seat 1's three lines together and in the same order as in the seat
  // itself, and GetAllDetails gives the same sequence.
  EXPECT_EQ(Ids(order->DetailsList()),
            (std::vector<std::string>{"d-shrimp", "d-combo", "d-rice-sent", "d-rice-plain", "d-soda"}));
  EXPECT_EQ(Ids(order->GetAllDetails()), Ids(order->DetailsList()));
  // Lines and items are different counts: the same five kept lines give an ItemCount of 6.
  EXPECT_EQ(order->GetDetailCount(), 5);
  EXPECT_EQ(order->ItemCount(), 6);  // computed: the reply's "ItemCount" is not read
  // A dropped line is gone for lookups too, not just hidden from the lists.
  EXPECT_EQ(order->GetDetail(OptString("d-deleted")), nullptr);
  ASSERT_NE(order->GetDetail(OptString("d-rice-plain")), nullptr);
  EXPECT_EQ(order->GetDetail(OptString("d-rice-plain"))->Seat, 1);
  // The combo lookup needs both IDs to match. The two calls below fail one ID at a time, and
  // either miss gives null.
  ASSERT_NE(order->GetComboDetail(OptString("d-combo"), OptString("cd-side")), nullptr);
  EXPECT_EQ(order->GetComboDetail(OptString("d-combo"), OptString("cd-side"))->ComboSectionID, "sec-side");
  EXPECT_EQ(order->GetComboDetail(OptString("d-combo"), OptString("cd-none")), nullptr);
  EXPECT_EQ(order->GetComboDetail(OptString("d-none"), OptString("cd-side")), nullptr);
  EXPECT_EQ(order->DoValidation(), ErrorReason::None);
  EXPECT_FALSE(order->AreAllItemsSent());
}

TEST_F(OrderTest, FixtureHeaderFollowsTheSetterRules) {
  const auto order = ReadFixtureOrder();
  EXPECT_EQ(order->TotalAmount().ToString(), "57.01");  // 57.005 rounded from its text, not a double
  // "NumOfGuest" 4 comes after the reply's rates: service charge from the branch, gratuity not yet.
  EXPECT_EQ(order->ServiceChargePercentage, Decimal::Parse("0.18"));
  // Four guests stay below the branch's gratuity condition of 6, so the rate is set to 0 instead
  // of being left at what the reply gave.
  EXPECT_EQ(order->TipsPercentage, Decimal(0));
  EXPECT_EQ(order->NumOfGuest(), 4);
  EXPECT_EQ(order->CustomerID(), std::nullopt);  // blanks
  EXPECT_EQ(order->CustomerName(), "Dana Lee");
  EXPECT_FALSE(order->IsReprint());  // never printed
  EXPECT_EQ(order->AllTableNames(), "1214+15");
  EXPECT_EQ(order->GetAdjustedOrderNumber(), "102 - 7");
  EXPECT_FALSE(order->IsOnlineOrder());  // computed from Origin, the reply's value ignored
  EXPECT_FALSE(order->IsQROrder());
  EXPECT_TRUE(order->IsDineInOrder());
  // The seven fractional digits are kept; storing the time in microseconds would lose the last
  // one.
  EXPECT_EQ(order->LastModified.ToIsoString(), "2024-05-01T12:10:00.1234567");

  ASSERT_EQ(order->SurchargeList.size(), 1u);
  EXPECT_EQ(order->SurchargeList[0]->Amount().ToString(), "1.01");
  ASSERT_EQ(order->TaxList.size(), 2u);
  EXPECT_EQ(order->TaxList[0]->FormattedName(), "State Tax");
  EXPECT_EQ(order->TaxList[1]->FormattedName(), "City Tax*");
  ASSERT_EQ(order->PromotionList.size(), 1u);
  EXPECT_EQ(order->PromotionList[0]->Amount.ToString(), "2.00");
  EXPECT_EQ(order->DiscountList[0]->Name, "Staff 10%");
}

TEST_F(OrderTest, FixturePaymentQueries) {
  const auto order = ReadFixtureOrder();
  ASSERT_EQ(order->PaymentList.size(), 9u);
  EXPECT_EQ(order->GetTipsRemaining().ToString(), "2.50");  // 6.00 - 1.00 - 2.50
  EXPECT_EQ(order->GetFoodStampPaymentTotal().ToString(), "7.25");  // EBT cash not counted
  // Compares pointers: the query returns the very record held in PaymentList, so a change made
  // through it is a change to the order.
  EXPECT_EQ(order->GetGiftCardPayment(OptString("GC-0042")), order->PaymentList[5]);
  EXPECT_EQ(order->GetGiftCardPayment(OptString("GC-0043")), nullptr);
  // Payment types are compared exactly, including case, which is why "Citcon" on the next line
  // finds nothing.
  EXPECT_TRUE(order->DoesPaymentOfTypeExist(OptString("citcon")));
  EXPECT_FALSE(order->DoesPaymentOfTypeExist(OptString("Citcon")));
  EXPECT_EQ(order->GetPaymentString(), "Multiple Payments");
}

TEST_F(OrderTest, TotalAmountIsRoundedFromTheReplyText) {
  struct Case {
    const char* value;
    const char* stored;
  };
  // Halves round away from zero: 2.345 becomes 2.35, where rounding to even would give 2.34. 1.005
  // must become 1.01, although the nearest double lies just below it and would round to 1.
  // Negative totals are stored as 0, a quoted number is read like a bare one, and 12.5 is not
  // padded to 12.50.
  for (const Case& c : {Case{"2.345", "2.35"}, Case{"1.005", "1.01"}, Case{"-0.01", "0"}, Case{"-2.345", "0"},
                        Case{"12.5", "12.5"}, Case{"\"7.125\"", "7.13"}, Case{"0", "0"}}) {
    const auto order = Read(std::string(R"({"TotalAmount":)") + c.value + "}");
    EXPECT_EQ(order->TotalAmount().ToString(), c.stored) << c.value;
  }
}

TEST_F(OrderTest, GuestCountSetsTheRatesFromTheBranchTips) {
  struct Case {
    const char* name;
    const char* json;
    const char* serviceCharge;
    const char* gratuity;
  };
  // Setting the guest count overwrites both rates, whatever the reply said before it. With 4
  // guests and "stay", 0.3 becomes 18 / 100 = 0.18; with 3 guests it becomes 0, not 0.3. Six
  // guests on a "to go" order get the 0.15 gratuity but no service charge, because that one also
  // needs the dine-in type.
  const Case cases[] = {
      {"dine-in at the threshold", R"({"OrderType":"stay","ServiceChargePercentage":0.3,"NumOfGuest":4})", "0.18", "0"},
      {"dine-in below it", R"({"OrderType":"stay","ServiceChargePercentage":0.3,"NumOfGuest":3})", "0", "0"},
      {"gratuity for every type", R"({"OrderType":"to go","TipsPercentage":0.5,"NumOfGuest":6})", "0", "0.15"},
      {"both", R"({"OrderType":"stay","NumOfGuest":7})", "0.18", "0.15"},
      // Rates after the guest count are the reply's own; the type counts as it stands then.
      {"rates after the count", R"({"OrderType":"stay","NumOfGuest":4,"ServiceChargePercentage":0.3})", "0.3", "0"},
      {"type after the count", R"({"NumOfGuest":4,"OrderType":"stay"})", "0", "0"},
  };
  for (const auto& c : cases) {
    const auto order = Read(c.json);
    EXPECT_EQ(order->ServiceChargePercentage, Decimal::Parse(c.serviceCharge)) << c.name;
    EXPECT_EQ(order->TipsPercentage, Decimal::Parse(c.gratuity)) << c.name;
  }

  // These settings have no gratuity condition. That means no gratuity for any party size, not a
  // threshold of zero: even 40 guests get 0, and the reply's 0.5 is still overwritten.
  branch_.tips = BranchTips(R"({"ServiceChargeCondition":4,"ServiceChargePercentage":18,"GratutityPercentage":15})");
  EXPECT_EQ(Read(R"({"OrderType":"stay","TipsPercentage":0.5,"NumOfGuest":40})")->TipsPercentage, Decimal(0));

  branch_.tips = nullptr;  // nothing loaded yet: no rates, and reading still works
  // Missing settings do not leave the reply's 0.3 in place; the rate is reset to 0 while the guest
  // count itself is stored as usual.
  const auto unloaded = Read(R"({"OrderType":"stay","ServiceChargePercentage":0.3,"NumOfGuest":9})");
  EXPECT_EQ(unloaded->ServiceChargePercentage, Decimal(0));
  EXPECT_EQ(unloaded->NumOfGuest(), 9);
}

TEST_F(OrderTest, AdjustedOrderNumberAndTableNames) {
  struct Case {
    const char* json;
    OptString adjusted;
  };
  // The group parent leads when it has text. A group sequence of 0 falls back to SequenceNumber,
  // giving "102 - 7", while 2 is used directly, giving "102 - 2". With an empty parent the plain
  // OrderNumber "9" is returned, and with neither there is no value at all.
  const Case numbers[] = {
      {R"({"OrderGroupParent":"102","OrderGroupSequenceNumber":0,"SequenceNumber":7,"OrderNumber":"9"})", "102 - 7"},
      {R"({"OrderGroupParent":"102","OrderGroupSequenceNumber":2,"SequenceNumber":7,"OrderNumber":"9"})", "102 - 2"},
      {R"({"OrderGroupParent":"","OrderGroupSequenceNumber":2,"OrderNumber":"9"})", "9"},
      {R"({"OrderGroupSequenceNumber":2})", std::nullopt},
  };
  for (const auto& c : numbers) {
    const auto order = Read(c.json);
    EXPECT_EQ(order->GetAdjustedOrderNumber(), c.adjusted) << c.json;
    // The property must agree with the method in each case, including the one without a value.
    EXPECT_EQ(order->AdjustedOrderNumber(), c.adjusted) << c.json;
  }

  struct Tables {
    OptString table, combined;
    const char* all;
  };
  // Spaces in the combined tables turn into "+", and the result is appended to the order's own
  // table with nothing in between: "5" and "6 7" give "56+7". A separator appears there just when
  // the combined text starts with a space, as in "5+6+7". With neither part the result is an empty
  // string, not an absent value.
  for (const auto& c : {Tables{"5", "6 7", "56+7"}, Tables{"5", " 6 7", "5+6+7"}, Tables{std::nullopt, "6", "6"},
                        Tables{"5", std::nullopt, "5"}, Tables{std::nullopt, std::nullopt, ""}}) {
    Order order;
    order.TableName = c.table;
    order.CombinedFromTables = c.combined;
    EXPECT_EQ(order.AllTableNames(), c.all);
  }
}

TEST_F(OrderTest, OrderWithoutLinesIsEmpty) {
  EXPECT_EQ(Read("{}")->DoValidation(), ErrorReason::Empty);
  // Two reasons to drop a line: "a" has quantity 0 and "b" names who deleted it. The seat is then
  // left without lines, so the order counts as empty although the reply listed two.
  const auto onlyDropped = Read(R"({"SeatList":[{"Seat":1,"DetailsList":[{"ID":"a","Quantity":0},
                                                 {"ID":"b","Quantity":2,"DeletedBy":"Amy"}]}]})");
  EXPECT_EQ(onlyDropped->DoValidation(), ErrorReason::Empty);
  // With no lines there is nothing unsent, so this is true for an empty order. Code that needs
  // something to have been sent must check for emptiness as well.
  EXPECT_TRUE(onlyDropped->AreAllItemsSent());
  EXPECT_EQ(onlyDropped->ItemCount(), 0);
  // A line deleted with an empty name is kept.
  EXPECT_EQ(Read(R"({"SeatList":[{"DetailsList":[{"Quantity":1,"DeletedBy":""}]}]})")->DoValidation(), ErrorReason::None);
}

TEST_F(OrderTest, AllItemsSentOnlyWithoutNewOrModifiedLines) {
  struct Case {
    std::vector<const char*> statuses;
    bool sent;
  };
  // Just the exact words "new" and "modified" hold an order back. Other statuses, such as "hold"
  // and "no print", count as sent here.
  const Case cases[] = {{{"sent", "hold", "no print"}, true},
                        {{"sent", "new"}, false},
                        {{"modified"}, false},
                        {{"New", "MODIFIED"}, true}};  // words compare exactly
  for (const auto& c : cases) {
    std::string lines;
    for (const char* s : c.statuses) lines += std::string(lines.empty() ? "" : ",") + R"({"Quantity":1,"SendStatus":")" + s + "\"}";
    // The lines sit in the second seat and the first has none, so a check that stopped at the
    // first seat would wrongly report the "new" case as sent.
    const auto order = Read(R"({"SeatList":[{"Seat":1},{"Seat":2,"DetailsList":[)" + lines + "]}]}");
    EXPECT_EQ(order->AreAllItemsSent(), c.sent) << lines;
  }
}

TEST_F(OrderTest, PaymentStringByNumberOfPayments) {
  // No payments gives the text for "Free", one gives that payment's own name, and two or more give
  // the multiple-payments text even when both are cash. A type without a translation is shown as
  // it came.
  EXPECT_EQ(Read(R"({"PaymentList":[]})")->GetPaymentString(), "No Charge");
  EXPECT_EQ(Read(R"({"PaymentList":[{"PaymentType":"gift card"}]})")->GetPaymentString(), "Gift Card");
  EXPECT_EQ(Read(R"({"PaymentList":[{"PaymentType":"Uber Eats"}]})")->GetPaymentString(), "Uber Eats");
  EXPECT_EQ(Read(R"({"PaymentList":[{"PaymentType":"cash"},{"PaymentType":"cash"}]})")->GetPaymentString(),
            "Multiple Payments");
}

TEST_F(OrderTest, NotifyingSetters) {
  Order order;
  std::vector<std::string> seen;
  // Collects names in the order they are raised, so the final comparison covers missing, extra and
  // misplaced notifications alike.
  order.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view name) { seen.emplace_back(name); });
  order.SetTotalAmount(Decimal::Parse("1.5"));
  order.SetTotalAmount(Decimal::Parse("1.50"));  // same value: no notification, old scale kept
  // The notification carries the name "ServerName", not the setter's; listeners that match on
  // names depend on that.
  order.SetServer(OptString("Amy"));
  order.SetServer(OptString("Amy"));  // always notifies
  order.SetCustomerID(OptString(" c-1 "));  // kept as given, never notifies
  order.SetNumOfGuest(2);
  order.SetNumOfGuest(2);
  order.SetTipsAmount(Decimal(3));
  // A plain field, so the assignment raises nothing; compare SetTipsAmount just above, which does.
  order.GratutityAmount = Decimal(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"TotalAmount", "ServerName", "ServerName", "NumOfGuest", "TipsAmount"}));
  EXPECT_EQ(order.TotalAmount().ToString(), "1.5");
  EXPECT_EQ(order.CustomerID(), " c-1 ");
  // Empty text is turned into an absent ID, while " c-1 " above kept its blanks because it has
  // other characters.
  order.SetCustomerID(OptString(""));
  EXPECT_EQ(order.CustomerID(), std::nullopt);
}

TEST_F(OrderTest, ReprintNeedsAPrintedOrder) {
  EXPECT_FALSE(Read(R"({"IsReprint":true,"PrintedCount":0})")->IsReprint());
  // The flag counts once the order has been printed at least once. This line and the next swap the
  // keys and both give true, so unlike the guest count rule this one does not depend on key order.
  EXPECT_TRUE(Read(R"({"IsReprint":true,"PrintedCount":1})")->IsReprint());
  EXPECT_TRUE(Read(R"({"PrintedCount":2,"IsReprint":true})")->IsReprint());
  EXPECT_FALSE(Read(R"({"IsReprint":false,"PrintedCount":3})")->IsReprint());
}

TEST_F(OrderTest, CopyThroughJsonKeepsLinesAndAmounts) {
  const auto order = ReadFixtureOrder();
  // The clone is read back from JSON, so setter rules run a second time on values they already
  // shaped. They must leave these unchanged: 57.01 stays 57.01 and the rate stays 0.18.
  const auto copy = json::Clone(*order);
  EXPECT_EQ(Ids(copy.DetailsList()), Ids(order->DetailsList()));
  EXPECT_EQ(copy.TotalAmount().ToString(), "57.01");
  EXPECT_EQ(copy.ServiceChargePercentage, Decimal::Parse("0.18"));
  const auto discounts = copy.GetDetail(OptString("d-rice-sent"))->DiscountList;
  ASSERT_EQ(discounts.size(), 2u);
  EXPECT_EQ(discounts[0]->Amount().ToString(), "3.46");  // the reward's amount survives the copy
  EXPECT_EQ(copy.PaymentList.size(), 9u);
}

// ---------------------------------------------------------------------------
// Moving the order's party to another table.

namespace {

// Writes each call down as text before answering, so refused calls are recorded too and a test can
// check both which calls were made and their order. A null ID is written as "-".
class FakeTableApi : public IOrderTableApi {
 public:
  // Empty by default, which is the answer for an order without a party.
  std::optional<OrderPartyRef> party;
  bool accept = true;
  std::vector<std::string> calls;

  std::optional<OrderPartyRef> GetOrderParty(const OptString& orderID) override {
    calls.push_back("party " + orderID.value_or("-"));
    return party;
  }
  bool SetPartyTable(const OptString& partyID, const std::string& tableName) override {
    calls.push_back("move " + partyID.value_or("-") + " " + tableName);
    return accept;
  }
};

// Installs a client for the length of a scope. Set returns the client it replaces, and the
// destructor puts that one back, so nested uses unwind correctly and no fake stays behind for
// later tests.
class InstalledTableApi {
 public:
  explicit InstalledTableApi(std::shared_ptr<IOrderTableApi> api) : previous_(OrderTableApi::Set(std::move(api))) {}
  ~InstalledTableApi() { OrderTableApi::Set(previous_); }

 private:
  std::shared_ptr<IOrderTableApi> previous_;
};

}  // namespace

TEST_F(OrderTest, UpdateTableMovesThePartyThenTheOrder) {
  auto order = Read(R"({"ID":"ord-1","TableName":"5"})");
  {
    InstalledTableApi none(nullptr);  // no client: fails as a failed reply would
    EXPECT_FALSE(order->UpdateTable(OptString("7")));
  }
  // Kept in a local pointer as well, so the test can change the fake's answers and read its calls
  // while it is installed.
  auto api = std::make_shared<FakeTableApi>();
  InstalledTableApi installed(api);

  // Without a table name the update stops before the server is asked anything, hence the empty
  // call list.
  EXPECT_FALSE(order->UpdateTable(std::nullopt));
  EXPECT_TRUE(api->calls.empty());

  EXPECT_FALSE(order->UpdateTable(OptString("7")));  // the order has no party
  // The party is looked up first, and with none found no move is sent.
  EXPECT_EQ(api->calls, (std::vector<std::string>{"party ord-1"}));

  api->party = OrderPartyRef{"p-9"};
  api->accept = false;
  // The server refuses the move, so the order must keep table "5"; changing TableName before the
  // answer would leave the record out of step with the server.
  EXPECT_FALSE(order->UpdateTable(OptString("7")));
  EXPECT_EQ(order->TableName, "5");

  api->accept = true;
  EXPECT_TRUE(order->UpdateTable(OptString("7")));
  EXPECT_EQ(order->TableName, "7");
  EXPECT_EQ(api->calls.back(), "move p-9 7");
}

// The reader throws on a wrong path instead of returning empty text, so a misspelt fixture name
// fails at the read and not later as a puzzling JSON error.
TEST(Fixtures, MissingFixtureIsAnError) {
  EXPECT_THROW(test::ReadFixture("orders/no-such-order.json"), std::runtime_error);
  EXPECT_THROW(test::ReadFixture("orders"), std::runtime_error);  // a folder is not a fixture
  EXPECT_FALSE(test::ReadFixture("orders/order-full.json").empty());
}
