// The cloud operations on customers, loyalty, gift cards, certificates, vouchers, house
// accounts and floor sections against the cloud stand-in: what went over the wire, what came
// back, and the failure value and telemetry action of each guard.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "model/Customer.h"
#include "services/CloudTestFixture.h"

namespace velk {
namespace {

using CC = CommunicationCloud;
using standins::Fault;
using testing::CloudFixture;
using Json = nlohmann::ordered_json;

class CloudApiTest : public CloudFixture {
 protected:
  // The query after the defaults.
  std::string OwnQuery(const standins::RecordedRequest& r) const {
    // With "company_id=C&branch_id=B&phone=1&limit=20" the result is "phone=1&limit=20", the extra
    // 1 skipping the "&". A query of just the defaults gives an empty text. One that does not
    // start with them gives a marker holding the whole query, so the failed comparison shows what
    // was sent.
    const std::string defaults = "company_id=" + cloud->CompanyID() + "&branch_id=" + cloud->BranchID();
    const std::string query = r.Query.value_or("");
    if (!query.starts_with(defaults)) return "<no defaults: " + query + ">";
    return query.size() > defaults.size() ? query.substr(defaults.size() + 1) : std::string();
  }
  Json Stored(const char* collection) const { return Json::parse(cloud->Collection(collection)); }
};

struct ReadRow {
  const char* name;
  std::function<bool()> call;  // true when the result is what the stand-in holds
  const char* path;            // raw, "{c}" the company
  const char* query;           // after the defaults
};

TEST_F(CloudApiTest, EveryReadSendsItsPathAndParametersAndReadsTheReply) {
  // The search terms are written with punctuation on purpose. The search keeps letters and digits,
  // so "b.o-b!" is sent as "bob", while the look-up by phone keeps digits alone and drops "ext".
  // Parameter names and their capitals, such as "filterendDate" or "SDate", are compared
  // literally, so they are part of what is pinned.
  const std::vector<ReadRow> rows = {
      {"GetCustomer", [] { auto c = CC::GetCustomer("cust-ann"); return c && c->FName == "Ann" && !c->IsNewCustomer; },
       "/api/v1/customers/cust-ann", ""},
      {"GetCustomers", [] { return CC::GetCustomers().size() == 2; }, "/api/v1/customers/pos", "phone=1&limit=20"},
      {"GetCustomerBySearch", [] { auto l = CC::GetCustomerBySearch("(503) 555-0101"); return l.size() == 1 && l[0]->ID == "cust-ann"; },
       "/api/v1/customers/pos", "phone=5035550101&limit=20"},
      {"GetCustomerBySearch letters", [] { return CC::GetCustomerBySearch("b.o-b!").size() == 1; },
       "/api/v1/customers/pos", "phone=bob&limit=20"},
      {"GetCustomerByPhone", [] { auto l = CC::GetCustomerByPhone("503-555-0102 ext"); return l.size() == 1 && l[0]->CustomerName == "Bob Chan"; },
       "/api/v1/customers/pos/phone", "phone=5035550102"},
      {"SearchCustomerByIndentifiers", [] { auto c = CC::SearchCustomerByIndentifiers("ann@example.com"); return c && c->ID == "cust-ann"; },
       "/api/v1/customers/find", "searchTerm=ann%40example.com"},
      {"GetCustomerWMembership", [] { auto m = CC::GetCustomerWMembership("5035550101"); return m && m->Points == 240; },
       "/api/v1/reward-customer/find", "searchTerm=5035550101&withPhone=True"},
      {"GetMembership", [] { auto m = CC::GetMembership("cust-ann"); return m && m->RewardLv && m->RewardLv->Name == "Gold"; },
       "/api/v1/reward-customer/cust-ann", ""},
      {"GetRewardSetting", [] { return CC::GetRewardSetting()->RewardCredits.size() == 1; }, "/api/v1/reward-setting", ""},
      {"GetLoyaltyMemberHistory",
       [] { return CC::GetLoyaltyMemberHistory("cust-ann", LoyaltySort::Points, true, 0, 10, std::nullopt)->Count == 2; },
       "/api/v1/reward-transaction", "customer_id=cust-ann&sortBy=Points&ascending=True&page=0&limit=10"},
      {"GetLoyaltyMemberHistory by day",
       [] {
         // The time of day is cut off: 15:30 on May 1 asks for the span from midnight of May 1 to
         // midnight of May 2. Both ends travel in the US date form with slashes, colons and spaces
         // percent-encoded.
         auto h = CC::GetLoyaltyMemberHistory("cust-ann", LoyaltySort::CreationDate, false, 0, 10, DateTime(2024, 5, 1, 15, 30));
         return h->Count == 1 && h->RewardTransactions.at(0)->ID == "rt-2";
       },
       "/api/v1/reward-transaction",
       "customer_id=cust-ann&sortBy=CreationDate&ascending=False&page=0&limit=10"
       "&filterStartDate=5%2F1%2F2024%2012%3A00%3A00%20AM&filterendDate=5%2F2%2F2024%2012%3A00%3A00%20AM"},
      {"GetGiftCard", [] { auto g = CC::GetGiftCard("6000111122223333"); return g && g->Balance == Decimal(50); },
       "/api/v1/gift-cards/{c}/6000111122223333", ""},
      {"GetGiftCardHistory", [] { auto h = CC::GetGiftCardHistory("6000111122223333"); return h && h->size() == 1; },
       "/api/v1/gift-cards/{c}/6000111122223333/tran-history", "page=1&limit=100"},
      {"GetVoucher", [] { auto v = CC::GetVoucher("V-200"); return v && v->Amt == Decimal(10); }, "/api/v1/vouchers/{c}/V-200", ""},
      {"GetHouseAccount", [] { auto h = CC::GetHouseAccount("HA-1001"); return h && h->CustomerID == "cust-ann"; },
       "/api/v1/house-account/pos", "searchTerm=HA-1001"},
      {"GetHouseAccountHistory",
       [] { return CC::GetHouseAccountHistory("cust-ann", DateTime(2024, 1, 2, 8, 5, 9), DateTime(2031, 1, 1, 13, 0, 0)).size() == 1; },
       "/api/v1/house-account/pos/transactions",
       "SearchTerm=cust-ann&SDate=1%2F2%2F2024%208%3A05%3A09%20AM&EDate=1%2F1%2F2031%201%3A00%3A00%20PM"},
      {"GetPOSImages", [] { auto l = CC::GetPOSImages(); return l.size() == 2 && l[0]->ImageURL == "images/demo/ad2.png"; },
       "/api/v1/pos-images", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared for each row, so the count of one below proves that a read makes a single request,
    // with no retry and no second look-up.
    cloud->ClearRequests();
    EXPECT_TRUE(row.call());
    ASSERT_EQ(cloud->RequestCount(), 1u);
    const auto r = Last(*cloud);
    std::string path = row.path;
    // The company is known when the test runs and not when the table is written, so the
    // placeholder is filled in here. Rows without it keep their path as written.
    if (const auto at = path.find("{c}"); at != std::string::npos) path.replace(at, 3, cloud->CompanyID());
    EXPECT_EQ(r.Method, "GET");
    EXPECT_EQ(r.Path, path);
    EXPECT_EQ(OwnQuery(r), row.query);
  }
  // Checked once after the loop: a single event or toast from any of the reads would fail the
  // test.
  EXPECT_TRUE(telemetry->Events().empty());
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudApiTest, IdsInPathsArePercentEncoded) {
  // The slash, the space and the question mark become %2F, %20 and %3F. Sent raw, the slash would
  // split the id into two path segments and the question mark would start the query.
  CC::GetGiftCard("12/34 5?x");
  EXPECT_EQ(Last(*cloud).Path, "/api/v1/gift-cards/" + cloud->CompanyID() + "/12%2F34%205%3Fx");
  // The dots may stay as they are. With the slash encoded, the id remains one segment and cannot
  // climb to another path.
  CC::GetCustomer("../admin");
  EXPECT_EQ(Last(*cloud).Path, "/api/v1/customers/..%2Fadmin");
  CC::GetMembership("a/b");
  EXPECT_EQ(Last(*cloud).Path, "/api/v1/reward-customer/a%2Fb");
}

TEST_F(CloudApiTest, LookUpsWithoutAnIdOrMatchSendNothingOrGiveNone) {
  // An empty id, a missing one and one of blanks are turned away before anything is sent. The
  // loyalty history then gives an object with a count of 0 where the others give null, so callers
  // can read it without a check.
  EXPECT_EQ(CC::GetCustomer(""), nullptr);
  EXPECT_EQ(CC::GetCustomer(std::nullopt), nullptr);
  EXPECT_EQ(CC::GetMembership("  "), nullptr);
  EXPECT_EQ(CC::GetCustomerWMembership(""), nullptr);
  EXPECT_EQ(CC::GetLoyaltyMemberHistory("", LoyaltySort::Points, true, 1, 10, std::nullopt)->Count, 0);
  // Has to come before the look-ups below, which do send requests.
  EXPECT_EQ(cloud->RequestCount(), 0u);

  EXPECT_EQ(CC::GetCustomer("nobody"), nullptr);                  // status 404
  EXPECT_EQ(CC::GetMembership("cust-bob"), nullptr);              // data {}
  EXPECT_EQ(CC::GetCustomerWMembership("5035550102"), nullptr);   // data {}
  EXPECT_EQ(CC::SearchCustomerByIndentifiers("nobody"), nullptr);  // data null
  // An empty list means that the cloud answered and holds no history. A refused read gives
  // std::nullopt, as the next test shows, and callers can tell the two apart.
  const auto history = CC::GetGiftCardHistory("nobody");  // an empty list
  ASSERT_TRUE(history.has_value());
  EXPECT_TRUE(history->empty());
  EXPECT_TRUE(telemetry->Events().empty());
}

TEST_F(CloudApiTest, EmptyRepliesGiveTheEmptyResults) {
  // Refuses every read with status 503. Each operation has its own result for that: an empty list,
  // a default settings object, or none. A refusal of this kind stays silent, with neither
  // telemetry nor a toast.
  cloud->InjectFault("GET", "/api/v1/*", Fault::Refuse(503, "down"));
  EXPECT_TRUE(CC::GetCustomers().empty());
  EXPECT_NE(CC::GetRewardSetting(), nullptr);
  EXPECT_EQ(CC::GetGiftCardHistory("6000111122223333"), std::nullopt);
  EXPECT_EQ(CC::GetCertificates(), std::nullopt);
  EXPECT_TRUE(CC::GetHouseAccountHistory("cust-ann", std::nullopt, std::nullopt).empty());
  EXPECT_TRUE(telemetry->Events().empty());
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudApiTest, UnreadableRepliesBecomeTelemetryAndTheFailureValue) {
  // Status and code both report success, but the data is a list holding a number, which is neither
  // an object nor a list of objects. The failure therefore arises while the reply is being read,
  // and that is the case which goes to telemetry.
  cloud->InjectFault("GET", "/api/v1/*", Fault::Refuse(200, R"({"code":0,"data":[1]})"));
  EXPECT_EQ(CC::GetCustomer("cust-ann"), nullptr);
  EXPECT_TRUE(CC::GetCustomers().empty());
  EXPECT_TRUE(CC::GetCustomerBySearch("x").empty());
  EXPECT_TRUE(CC::GetCustomerByPhone("1").empty());
  EXPECT_EQ(CC::SearchCustomerByIndentifiers("x"), nullptr);
  EXPECT_EQ(CC::GetMembership("x"), nullptr);
  EXPECT_NE(CC::GetRewardSetting(), nullptr);
  EXPECT_EQ(CC::GetGiftCard("1"), nullptr);
  EXPECT_EQ(CC::GetVoucher("1"), nullptr);
  EXPECT_EQ(CC::GetHouseAccount("1"), nullptr);
  EXPECT_TRUE(CC::GetHouseAccountHistory("1", std::nullopt, std::nullopt).empty());
  // One event per call, in call order. The action is not in every case the operation's name:
  // GetHouseAccount reports "GetCustomer", GetHouseAccountHistory reports "UpdateCustomerAsync",
  // and SearchCustomerByIndentifiers reports "SearchCustomer". Anyone filtering the telemetry
  // depends on these texts.
  EXPECT_EQ(Actions("Cloud"),
            (std::vector<std::string>{"GetCustomer", "GetCustomers", "GetCustomerBySearch", "GetCustomerByPhone",
                                      "SearchCustomer", "GetMembership", "GetRewardSetting", "GetGiftCard", "GetVoucher",
                                      "GetCustomer", "UpdateCustomerAsync"}));
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudApiTest, HouseAccountHistoryDefaultsToTheLastSixMonths) {
  CC::GetHouseAccountHistory("cust-ann", std::nullopt, std::nullopt);
  const auto r = Last(*cloud);
  // A missing end date is sent as the bare name, without "=" and a value.
  EXPECT_TRUE(r.Query->ends_with("&EDate")) << *r.Query;
  const auto sdate = r.Param("SDate");
  // The outer optional says that the parameter is present, the inner one that it has a value, so
  // both are checked before the text is used.
  ASSERT_TRUE(sdate && *sdate);
  const auto start = DateTime::TryParseExact(**sdate, CC::QueryDateTimePattern);
  ASSERT_TRUE(start.has_value()) << **sdate;
  // The clock moves on between the call and this line, so the start may differ by up to a minute.
  EXPECT_LT(std::abs((*start - DateTime::Now().AddMonths(-6)).TotalSeconds()), 60.0);
}

TEST_F(CloudApiTest, CertificatesKeepOnlyTheLoadedBranchsSummaries) {
  const auto certificates = CC::GetCertificates();
  ASSERT_TRUE(certificates.has_value());
  ASSERT_EQ(certificates->size(), 2u);
  // The summaries of other branches are removed. A certificate left without any is still returned,
  // as the second one shows, so the number of certificates does not depend on the branch.
  ASSERT_EQ((*certificates)[0]->SummaryList.size(), 1u);
  EXPECT_EQ((*certificates)[0]->SummaryList[0]->BranchID, cloud->BranchID());
  EXPECT_TRUE((*certificates)[1]->SummaryList.empty());
}

TEST_F(CloudApiTest, AFailedCertificateReadGivesAnEmptyList) {
  auto list = Stored("certificates");
  // Damages the second certificate alone. The whole read fails with it: the intact first one is
  // not returned either, and the result is an empty list, not the std::nullopt of a refused read.
  list[1].erase("SummaryList");
  cloud->SetCollection("certificates", list.dump());
  EXPECT_EQ(CC::GetCertificates(), std::optional<std::vector<std::shared_ptr<Certificate>>>(
                                       std::vector<std::shared_ptr<Certificate>>{}));

  // Repairs the damaged entry, so that the missing branch is the sole reason for the second
  // failure.
  list[1]["SummaryList"] = Json::array();
  cloud->SetCollection("certificates", list.dump());
  branch.branch = nullptr;  // no branch loaded
  const auto none = CC::GetCertificates();
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
  // Both failures are reported under the same action, so the action alone does not tell a damaged
  // reply from a missing branch.
  EXPECT_EQ(Actions("Cloud"), (std::vector<std::string>{"GetCertificate", "GetCertificate"}));
}

TEST_F(CloudApiTest, CreatingACustomerPostsItAndShowsTheMessage) {
  auto customer = std::make_shared<Customer>(std::string("Cara"), std::string("Diaz"));
  customer->ID = "cust-cara";
  customer->AddPhoneNumber(std::string("(503) 555-0199"), std::string());

  // A customer still marked as new is created with POST. Saving clears the mark on success, and
  // the update test shows the PUT that a stored customer gets.
  ASSERT_TRUE(customer->SaveCustomer());  // through the installed customer API

  const auto r = Last(*cloud);
  EXPECT_EQ(r.Method, "POST");
  EXPECT_EQ(r.Path, "/api/v1/customers");
  EXPECT_FALSE(customer->IsNewCustomer);  // stored: the next save updates it
  // The body was written while the flag was still set, so it is put back before the customer is
  // serialized for the comparison.
  customer->IsNewCustomer = true;         // as it was sent
  EXPECT_EQ(r.Body, json::Serialize(*customer, json::Style::Shared));
  EXPECT_EQ(ToastsOf(NoticeType::Info), std::vector<std::optional<std::string>>{"The customer was created."});
  // The phone was entered as "(503) 555-0199" and is found by its digits.
  const auto found = CC::GetCustomerBySearch("5035550199");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->FName, "Cara");
}

TEST_F(CloudApiTest, ARefusedCreationShowsItsMessageAndFails) {
  // A refusal inside a proper reply, here with code 7, shows the cloud's message as an information
  // toast. The HTTP error further down shows its body as an error toast. Both make the creation
  // return false.
  cloud->ScriptEnvelope("POST", "/api/v1/customers", 7, "The phone number is taken.");
  Customer customer(std::string("Cara"), std::string());
  EXPECT_FALSE(CC::CreateNewCustomer(customer));
  EXPECT_EQ(ToastsOf(NoticeType::Info), std::vector<std::optional<std::string>>{"The phone number is taken."});

  cloud->InjectFault("POST", "/api/v1/customers", Fault::Refuse(500, "boom"));
  EXPECT_FALSE(CC::CreateNewCustomer(customer));
  EXPECT_EQ(ToastsOf(NoticeType::Error), std::vector<std::optional<std::string>>{"boom"});
}

TEST_F(CloudApiTest, UpdatingACustomerPutsItIndentedWithTheHouseAccountFlagWhenOn) {
  // Runs for two customers so that the query can be checked against each one's house account
  // status. The flag is left out entirely when the status is off, not sent as False.
  for (const char* id : {"cust-bob", "cust-ann"}) {
    SCOPED_TRACE(id);
    auto customer = CC::GetCustomer(id);
    ASSERT_NE(customer, nullptr);
    customer->Notes = "Updated";
    ASSERT_TRUE(customer->SaveCustomer());
    const auto r = Last(*cloud);
    EXPECT_EQ(r.Method, "PUT");
    EXPECT_EQ(r.Path, std::string("/api/v1/customers/") + id);
    EXPECT_EQ(OwnQuery(r), customer->HouseAccountStatus ? "update_houseaccount=True" : "");
    // An update sends the same JSON as a creation but indented, so the bodies differ in white
    // space.
    EXPECT_EQ(r.Body, CC::IndentJson(json::Serialize(*customer, json::Style::Shared)));
    // Reads the customer again, which proves that the change was stored and not merely sent.
    EXPECT_EQ(CC::GetCustomer(id)->Notes, "Updated");
  }
}

TEST_F(CloudApiTest, SavingPlacesAddressesOnlyWithAMapKey) {
  Customer customer(std::string("Cara"), std::string());
  customer.AddPhoneNumber(std::string("5035550199"), std::string());
  customer.AddAddress(std::string("120 Harbor Way"), std::string("Portland"), std::string("OR"), std::string("97205"));
  // The street is a blank, so this address must not be looked up. That is why one map request is
  // expected for two addresses.
  customer.AddAddress(std::string(" "), std::string("Nowhere"), {}, {});

  ASSERT_TRUE(CC::CreateNewCustomer(customer));
  // No map key has been set at this point. The customer is still saved, and the coordinates keep
  // their value of 0.
  EXPECT_EQ(map->RequestCount(), 0u);
  EXPECT_EQ(customer.Addresses[0]->Latitude, Decimal(0));

  settings->GoogleAPIKey = map->Key();
  customer.ID = "cust-cara-2";
  ASSERT_TRUE(CC::CreateNewCustomer(customer));
  ASSERT_EQ(map->RequestCount(), 1u);
  // Street, city, state and postal code are joined with single spaces to form the search text.
  EXPECT_EQ(Last(*map).Param("address"), std::optional<std::optional<std::string>>("120 Harbor Way Portland OR 97205"));
  EXPECT_EQ(customer.Addresses[0]->Latitude, Decimal::Parse("45.5231"));
  EXPECT_EQ(customer.Addresses[0]->Longitude, Decimal::Parse("-122.6765"));
  // The coordinates are already in the body that was sent, so the look-up has to come before the
  // customer is serialized.
  EXPECT_NE(Last(*cloud).Body.find("\"Latitude\":45.5231"), std::string::npos);
}

TEST_F(CloudApiTest, LoyaltyMembersAndTheirHistory) {
  EXPECT_TRUE(CC::NewLoyaltyMember("cust-bob"));
  EXPECT_EQ(OwnQuery(Last(*cloud)), "customer_id=cust-bob");
  // A repeated enrolment is refused by the cloud and gives false. The membership made by the first
  // call stays.
  EXPECT_FALSE(CC::NewLoyaltyMember("cust-bob"));  // refused: a member already
  ASSERT_NE(CC::GetMembership("cust-bob"), nullptr);

  auto t = std::make_shared<CustomerRewardTransaction>(std::string("cust-bob"));
  t->Points = 30;
  EXPECT_TRUE(CC::NewLoyaltyMemberHistory({t}));
  const auto r = Last(*cloud);
  EXPECT_EQ(r.Path, "/api/v1/reward-transaction/multi");
  EXPECT_EQ(r.Body, json::Serialize(std::vector<std::shared_ptr<CustomerRewardTransaction>>{t}, json::Style::Shared));
  // The cloud adds the transaction's points to the balance: 30 after one transaction of 30, so a
  // new member starts at 0.
  EXPECT_EQ(CC::GetMembership("cust-bob")->Points, 30);

  cloud->ClearRequests();
  // An empty batch counts as done and sends nothing, so callers need no check of their own.
  EXPECT_TRUE(CC::NewLoyaltyMemberHistory({}));
  EXPECT_EQ(cloud->RequestCount(), 0u);
}

TEST_F(CloudApiTest, GiftCardsAreSoldAndAdjustedInBatches) {
  cloud->ClearRequests();
  // For both batch operations an empty list is a success without a request.
  EXPECT_TRUE(CC::CreateGiftCard({}));
  EXPECT_TRUE(CC::AdjustGiftCard({}));
  EXPECT_EQ(cloud->RequestCount(), 0u);

  auto sale = std::make_shared<GiftCardDto>();
  sale->CompanyID = cloud->CompanyID();
  sale->CardNumber = "6000999988887777";
  sale->Amt = Decimal::Parse("25.00");
  sale->TranType = GiftCardTransType::NewCard;
  EXPECT_TRUE(CC::CreateGiftCard({sale}));
  EXPECT_EQ(Last(*cloud).Body, json::Serialize(std::vector<std::shared_ptr<GiftCardDto>>{sale}, json::Style::Shared));

  // A copy, so that changing the type and the amount leaves the sale untouched. The amount stays
  // positive, and the transaction type decides that it is taken off.
  auto charge = std::make_shared<GiftCardDto>(*sale);
  charge->TranType = GiftCardTransType::Expense;
  charge->Amt = Decimal::Parse("10.00");
  EXPECT_TRUE(CC::AdjustGiftCard({charge}));
  EXPECT_EQ(Last(*cloud).Method, "PUT");
  // 25.00 sold less 10.00 spent leaves 15.
  EXPECT_EQ(CC::GetGiftCard("6000999988887777")->Balance, Decimal(15));

  charge->Amt = Decimal(100);
  // Spending 100 from a balance of 15 is refused. The call gives false, leaves one entry in the
  // return log, and the balance read afterwards is still 15.
  EXPECT_FALSE(CC::AdjustGiftCard({charge}));  // refused: the balance would go negative
  EXPECT_EQ(ReturnLogs().size(), 1u);
  EXPECT_EQ(CC::GetGiftCard("6000999988887777")->Balance, Decimal(15));
}

TEST_F(CloudApiTest, HouseAccountChargesArePosted) {
  EXPECT_TRUE(CC::NewHouseAccountHistory({}));
  EXPECT_EQ(cloud->RequestCount(), 0u);
  auto charge = CreateChargeCreditTransaction(std::string("cust-ann"), Decimal::Parse("20.00"), std::string("o-9"),
                                              std::string("1009"));
  // The factory returns a pointer that may be null, so it is checked before the charge goes into a
  // batch.
  ASSERT_NE(charge, nullptr);
  EXPECT_TRUE(CC::NewHouseAccountHistory({charge}));
  const auto r = Last(*cloud);
  EXPECT_EQ(r.Path, "/api/v1/house-account/pos/transactions");
  EXPECT_EQ(r.Body, json::Serialize(std::vector<std::shared_ptr<HouseAccountTransactionDTO>>{charge}, json::Style::Shared));
  // The charge of 20.00 raises what the customer owes: 140.5 afterwards means 120.5 before.
  EXPECT_EQ(CC::GetHouseAccount("cust-ann")->CurrentBalance, Decimal::Parse("140.5"));
}

TEST_F(CloudApiTest, FloorSectionsAreSavedUnderTheirId) {
  // A missing floor is a failure, unlike an empty batch, though it sends nothing either.
  EXPECT_FALSE(CC::SaveFloor(nullptr));
  EXPECT_EQ(cloud->RequestCount(), 0u);

  auto floor = std::make_shared<FloorDTO>();
  // The slash in the id is deliberate: it must arrive as "main%2Fhall", one segment of the path.
  floor->ID = "main/hall";
  floor->Name = "Main hall";
  floor->Width = 1200;
  EXPECT_TRUE(CC::SaveFloor(floor));
  const auto r = Last(*cloud);
  EXPECT_EQ(r.Method, "PUT");
  EXPECT_EQ(r.Path, "/api/v1/floor-section/main%2Fhall");
  EXPECT_EQ(r.Body, json::Serialize(*floor, json::Style::Shared));
  EXPECT_EQ(Stored("floorSections").at(0).at("Name"), "Main hall");

  // A refused save goes to the return log and gives false but shows no error toast, in contrast to
  // the failed creation of a customer.
  cloud->ScriptEnvelope("PUT", "/api/v1/floor-section/*", 9, "Locked by the back office.");
  EXPECT_FALSE(CC::SaveFloor(floor));
  EXPECT_EQ(ReturnLogs().size(), 1u);
  EXPECT_TRUE(ToastsOf(NoticeType::Error).empty());
}

}  // namespace
}  // namespace velk
