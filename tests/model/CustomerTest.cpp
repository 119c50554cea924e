// Customers: phone and address forms, reading a cloud reply (renamed keys, the after-read rules),
// the written body, and saving through the cloud.
#include <gtest/gtest.h>

#include "RecordsTestContext.h"
#include "model/Customer.h"
#include "model/CustomerApi.h"
#include "support/Fixtures.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

Decimal D(const char* text) { return Decimal::Parse(text); }

// The cloud's reply envelope as the customer reads arrive.
struct Envelope {
  // Starts at a value other than success, so a check for 0 passes only if the reply really
  // supplied the code.
  int32_t Code = -1;
  OptString Message;
  std::shared_ptr<Customer> Data;
  template <class M>
  static void Describe(M& m) {
    // Ties each JSON key to its member; the reader fills only what is listed here.
    m.Field("Code", &Envelope::Code);
    m.Field("Message", &Envelope::Message);
    m.Field("Data", &Envelope::Data);
  }
};

// Records what would be sent to the cloud.
class RecordingCustomerApi : public ICustomerApi {
 public:
  // What both calls return; false plays a cloud that refuses the customer.
  bool answer = true;
  std::vector<std::string> calls;
  std::vector<std::string> bodies;

  bool CreateNewCustomer(Customer& c) override { return Record("create", c); }
  bool UpdateCustomer(Customer& c) override { return Record("update", c); }

 private:
  // The body is serialized during the call, since the customer may change once the save goes on.
  // Each entry in calls has its body at the same index.
  bool Record(const char* what, Customer& c) {
    calls.emplace_back(what);
    bodies.push_back(Serialize(c, Style::Shared));
    return answer;
  }
};

struct InstalledCustomerApi {
  // The recorder is installed for the whole process, and the destructor puts null back so that
  // later tests do not send to it.
  InstalledCustomerApi() : api(std::make_shared<RecordingCustomerApi>()) { CustomerApi::SetCustomerApi(api); }
  ~InstalledCustomerApi() { CustomerApi::SetCustomerApi(nullptr); }
  std::shared_ptr<RecordingCustomerApi> api;
};

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
  // "aaa".
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

}  // namespace

TEST(PhoneNumber, KeepsDigitsAndShowsDashes) {
  struct Row {
    OptString phone;
    OptString extension;
    const char* digits;
    const char* display;
  };
  // The dashes are placed from the right: four digits, then three, then whatever is left, so
  // "12345678" shows as 1-234-5678. Six digits get no dash. The extension is reduced to digits as
  // well, and without a phone it is not shown.
  const Row rows[] = {
      {"(503) 555-0142", std::nullopt, "5035550142", "503-555-0142"},
      {"1 503 555 0142", "", "15035550142", "1503-555-0142"},
      {"555-0142", std::nullopt, "5550142", "555-0142"},
      {"123456", std::nullopt, "123456", "123456"},
      {"5035550142", "ext. 12", "5035550142", "503-555-0142x12"},
      {"12345678", std::nullopt, "12345678", "1-234-5678"},
      {"", "12", "", ""},
      {std::nullopt, std::nullopt, "", ""},
  };
  for (const auto& row : rows) {
    PhoneNumber p;
    p.SetPhoneDigits(row.phone);
    p.SetExtension(row.extension);
    EXPECT_EQ(p.Phone(), row.digits);
    EXPECT_EQ(p.ToString(), row.display) << row.phone.value_or("<none>");
  }
}

TEST(PhoneNumber, ReadsTheDisplayFormBack) {
  struct Row {
    OptString text;
    const char* phone;
    const char* extension;
  };
  // The text is cut at each x and empty pieces are dropped. The first piece is the phone and the
  // last of several is the extension: "503x1x2" gives 503 and 2, while "x12" has a single piece
  // and so gives only a phone.
  const Row rows[] = {
      {"503-555-0142x12", "5035550142", "12"}, {"503-555-0142", "5035550142", ""},
      {"x12", "12", ""},                       {"503x1x2", "503", "2"},
      {"503xx12", "503", "12"},                {"", "", ""},
      {std::nullopt, "", ""},                  {"xx", "", ""},
  };
  for (const auto& row : rows) {
    PhoneNumber p;
    // Old values are set first, so the rows also show that an empty or unset text clears both
    // parts.
    p.SetPhoneDigits("999");
    p.SetExtension("9");
    p.SetPhone(row.text);
    EXPECT_EQ(p.Phone(), row.phone) << row.text.value_or("<none>");
    EXPECT_EQ(p.Extension(), row.extension) << row.text.value_or("<none>");
  }
}

TEST(PhoneNumber, SettersNotifyOnlyOnChange) {
  PhoneNumber p;
  std::vector<std::string> seen;
  p.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  p.SetPhoneDigits("503-555-0142");
  // Compared after the punctuation is removed, so the new spelling is no change and raises no
  // notification.
  p.SetPhoneDigits("(503) 5550142");  // the same digits
  p.SetExtension("12");
  EXPECT_EQ(seen, (std::vector<std::string>{"Phone", "Extension"}));
}

TEST(Address, StorageAndDisplayForms) {
  CustomerAddress a("c1", "12 Harbour St", "Portland", std::nullopt, std::nullopt);
  // The stored form has six places: organization, street, second line, city, state and postal
  // code. Blank parts keep their separators, because the text is read back by position; the
  // readable form drops them.
  EXPECT_EQ(a.ToString(), ", 12 Harbour St, , Portland, , ");
  EXPECT_EQ(a.GetReadableAddress(), "12 Harbour St, Portland");

  CustomerAddress back;
  back.SetOrganization("old");
  back.SetPostalCode("00000");
  back.SetAddress(a.ToString());
  EXPECT_EQ(back.Street(), "12 Harbour St");
  EXPECT_EQ(back.City(), "Portland");
  for (const auto* part : {&back.Organization(), &back.Address2(), &back.State(), &back.PostalCode()}) {
    EXPECT_EQ(*part, "");
  }

  Address full;
  // The comma and one space after it separate the pieces, so the other spaces stay in the parts
  // and are trimmed only on output. The seventh piece has no place and is dropped.
  full.SetAddress(" Acme ,  1 Main St , Unit 2, Salem, OR, 97301, extra");
  EXPECT_EQ(full.Organization(), " Acme ");
  EXPECT_EQ(full.PostalCode(), "97301");
  EXPECT_EQ(full.ToString(), "Acme, 1 Main St, Unit 2, Salem, OR, 97301");
  EXPECT_EQ(full.GetReadableAddress(), "Acme, 1 Main St, Unit 2, Salem, OR, 97301");

  // Fewer pieces change only the parts that have one; an empty text clears all six.
  full.SetAddress("Beta, 2 Side Rd");
  EXPECT_EQ(full.Street(), "2 Side Rd");
  EXPECT_EQ(full.City(), "Salem");
  full.SetAddress("");
  EXPECT_EQ(full.ToString(), ", , , , , ");
  EXPECT_TRUE(full.IsEmpty());
}

TEST(Address, EmptinessAndBranchDefaults) {
  test::PinnedRecords pin;
  Address a;
  a.SetOrganization("Acme");
  a.SetAddress2("Unit 2");
  // The organization and the second line do not count: an address with only these is still empty,
  // while a state alone is enough to fill it.
  EXPECT_TRUE(a.IsEmpty());
  a.SetState("WA");
  EXPECT_FALSE(a.IsEmpty());
  // Only blank parts are taken from the branch, so the WA set above stays.
  a.FillMissingData();
  EXPECT_EQ(a.City(), "Portland");
  EXPECT_EQ(a.State(), "WA");
  EXPECT_EQ(a.PostalCode(), "97201");
}

TEST(Customer, NewCustomerDefaults) {
  test::PinnedRecords pin;
  const Customer c("Rosa", std::nullopt);
  EXPECT_EQ(c.ID, test::NumberedGuid(1));
  EXPECT_EQ(c.CompanyID, "company-3");
  EXPECT_EQ(c.BranchID, "branch-7");
  EXPECT_EQ(c.CreateDate, pin.now);
  EXPECT_EQ(c.SignupChannel, "pos");
  EXPECT_TRUE(c.IsNewCustomer);
  // The space between the names is written even when the last name is unset.
  EXPECT_EQ(c.FullName(), "Rosa ");
  EXPECT_TRUE(c.PhoneNumbers.empty());
}

TEST(Customer, ComputedValues) {
  test::PinnedRecords pin;
  Customer c;
  c.Spending = D("301.20");
  // No visits are counted yet, so the average is the spending itself and nothing is divided by
  // zero. With a count of 8 it is 301.20 / 8 = 37.65.
  EXPECT_EQ(c.SpendingAverage().ToString(), "301.20");
  c.SpendingCount = 8;
  EXPECT_EQ(c.SpendingAverage().ToString(), "37.65");
  c.HouseAccountTotalCreditLimit = D("500.00");
  c.HouseAccountCreditUsed = D("120.25");
  EXPECT_EQ(c.HouseAccountCreditRemaining().ToString(), "379.75");

  // The last four characters stay visible after the stars. A shorter card is shown whole, and a
  // blank or unset one gives an empty string, without stars.
  const std::pair<OptString, const char*> cards[] = {
      {"6001000012345678", "****5678"}, {"abc", "****abc"}, {"   ", ""}, {std::nullopt, ""}};
  for (const auto& [card, censored] : cards) {
    c.VipCardID = card;
    EXPECT_EQ(c.CensoredVipCardID(), censored);
  }
  std::vector<std::string> seen;
  c.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  // A blank card is stored as unset. The notification names the computed value, and it is raised
  // even here, where the card was already unset.
  c.UpdateVipCard("  ");
  EXPECT_FALSE(c.VipCardID);
  c.UpdateVipCard("77");
  EXPECT_EQ(c.VipCardID, "77");
  EXPECT_EQ(seen, (std::vector<std::string>{"CensoredVipCardID", "CensoredVipCardID"}));
}

TEST(Customer, ReadsACloudReply) {
  test::PinnedRecords pin;
  const auto reply = Deserialize<Envelope>(test::ReadFixture("customers/customer.json"));
  // The ASSERTs stop the test before a missing Data would be dereferenced.
  ASSERT_EQ(reply.Code, 0);
  ASSERT_TRUE(reply.Data);
  const Customer& c = *reply.Data;
  EXPECT_EQ(c.ID, test::NumberedGuid(1));  // the reply has none: the constructor's stays
  EXPECT_EQ(c.BranchID, "branch-1");
  EXPECT_EQ(c.FName, "Rosa");  // "fname" matched without regard to case
  // Reading marks the customer as already stored, and this later makes SaveCustomer send an update
  // instead of a create.
  EXPECT_FALSE(c.IsNewCustomer);
  EXPECT_EQ(c.SignupChannel, "online");
  EXPECT_EQ(c.HouseAccountCreditUsed.ToString(), "120.25");  // only the renamed key counts
  EXPECT_EQ(c.ReportDate, 1);
  EXPECT_EQ(c.CreditLimit.ToString(), "500.00");
  ASSERT_TRUE(c.CustomerMembership);
  EXPECT_EQ(c.CustomerMembership->Points, 420);
  EXPECT_EQ(c.CustomerMembership->RewardLv->Name, "Gold");
  ASSERT_EQ(c.PhoneNumbers.size(), 2u);
  EXPECT_EQ(c.PhoneNumbers[0]->Phone(), "5035550142");
  EXPECT_EQ(c.PhoneNumbers[0]->Extension(), "12");
  // The ID was made by the constructor, so the rows can only have received it from the customer
  // after reading.
  for (const auto& p : c.PhoneNumbers) EXPECT_EQ(p->CustomerID, c.ID);
  ASSERT_EQ(c.Addresses.size(), 1u);
  EXPECT_EQ(c.Addresses[0]->CustomerID, c.ID);
  EXPECT_EQ(c.Addresses[0]->Latitude.ToString(), "45.5152");
  EXPECT_EQ(c.Addresses[0]->GetReadableAddress(), "12 Harbour St, Suite 4, Portland, OR, 97201");
}

TEST(Customer, ReportDateKeepsADayOfTheMonth) {
  test::PinnedRecords pin;
  const auto c = Deserialize<std::shared_ptr<Customer>>(R"({"HouseAccountReportDate":15})");
  EXPECT_EQ(c->ReportDate, 15);
  // A negative day cannot be used and becomes the first of the month.
  EXPECT_EQ(Deserialize<std::shared_ptr<Customer>>(R"({"HouseAccountReportDate":-4})")->ReportDate, 1);
}

TEST(Customer, SharedBodyUsesTheRenamesAndThePhoneHook) {
  test::PinnedRecords pin;
  Customer c("Rosa", "Diaz");
  c.AddPhoneNumber("503-555-0142", " 12 ");
  c.HouseAccountCreditUsed = D("5.5");
  const std::string body = Serialize(c, Style::Shared);
  EXPECT_NE(body.find(R"("HouseAccountCurrentBalance":5.5)"), std::string::npos);
  EXPECT_NE(body.find(R"("OrderChannel":"pos")"), std::string::npos);
  // The renamed keys replace the member names; the body must not carry the same value under both.
  EXPECT_EQ(body.find("HouseAccountCreditUsed"), std::string::npos);
  EXPECT_EQ(body.find("SignupChannel"), std::string::npos);
  EXPECT_NE(body.find(R"("FullName":"Rosa Diaz")"), std::string::npos);
  EXPECT_NE(body.find(R"("CensoredVipCardID":"")"), std::string::npos);
  // The row has no CustomerID yet, since adding a phone does not set one and unset members are
  // left out. Saving fills it in.
  EXPECT_NE(body.find(R"("PhoneNumbers":[{"Extension":"12","Phone":"5035550142","ID":0,"CompanyID":"company-3"}])"),
            std::string::npos);
  EXPECT_NE(body.find(R"("Addresses":[])"), std::string::npos);
}

TEST(Customer, PhoneQueries) {
  test::PinnedRecords pin;
  Customer c;
  EXPECT_FALSE(c.FirstPhoneNumber());
  c.AddPhoneNumber("(503) 555-0142", std::nullopt);
  // Adds a blank row, which the queries below must neither return nor match.
  c.AddPhoneNumber("", std::nullopt);
  EXPECT_EQ(c.FirstPhoneNumber(), "5035550142");
  EXPECT_TRUE(c.HasPhoneNumber("503.555.0142"));
  // Only the digits are compared, and the leading 1 is one of them, so this names another number.
  EXPECT_FALSE(c.HasPhoneNumber("1-503-555-0142"));
  EXPECT_FALSE(c.HasPhoneNumber(""));
  EXPECT_FALSE(c.HasPhoneNumber(std::nullopt));
  EXPECT_FALSE(c.HasPhoneNumber("unknown"));  // no digits: names no number, not the blank row
}

TEST(Customer, EditRowsComeAndGo) {
  test::PinnedRecords pin;
  Customer c;
  // Gives each empty list one blank row to edit. A second call finds the rows there and adds
  // nothing.
  c.RestoreEmptyFields();
  ASSERT_EQ(c.PhoneNumbers.size(), 1u);
  ASSERT_EQ(c.Addresses.size(), 1u);
  EXPECT_EQ(c.Addresses[0]->CustomerID, c.ID);
  c.RestoreEmptyFields();
  EXPECT_EQ(c.PhoneNumbers.size(), 1u);

  c.AddAddress("1 Main St", std::nullopt, std::nullopt, std::nullopt);
  c.AddPhoneNumber("5035550142", std::nullopt);
  std::vector<std::string> seen;
  c.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  // Each list now holds a blank row and a filled one, and only the blank ones go. Each list is
  // announced once, phones first.
  c.RemoveEmptyFields();
  ASSERT_EQ(c.PhoneNumbers.size(), 1u);
  EXPECT_EQ(c.PhoneNumbers[0]->Phone(), "5035550142");
  ASSERT_EQ(c.Addresses.size(), 1u);
  EXPECT_EQ(c.Addresses[0]->Street(), "1 Main St");
  EXPECT_EQ(seen, (std::vector<std::string>{"PhoneNumbers", "Addresses"}));

  auto phone = c.PhoneNumbers[0];
  // Rows are removed by identity, not by number, so an equal phone in another object leaves the
  // list alone.
  c.RemovePhoneNumber(std::make_shared<CustomerPhone>("5035550142", std::nullopt));  // another object
  EXPECT_EQ(c.PhoneNumbers.size(), 1u);
  c.RemovePhoneNumber(phone);
  EXPECT_TRUE(c.PhoneNumbers.empty());
}

TEST(Customer, SaveNeedsAFirstNameAndAPhone) {
  test::PinnedRecords pin;
  InstalledCustomerApi installed;
  Customer noName(std::nullopt, "Diaz");
  noName.AddPhoneNumber("5035550142", std::nullopt);
  EXPECT_FALSE(noName.SaveCustomer());

  Customer blankPhone("Rosa", "Diaz");
  // Two spaces hold no digits, so this counts as a blank row; once it is dropped no phone is left
  // and the save is refused without a call to the cloud.
  blankPhone.AddPhoneNumber("  ", std::nullopt);
  EXPECT_FALSE(blankPhone.SaveCustomer());
  EXPECT_TRUE(blankPhone.PhoneNumbers.empty());  // blank rows are dropped first
  EXPECT_TRUE(installed.api->calls.empty());
}

TEST(Customer, SaveCreatesANewCustomerWithEachPhoneOnce) {
  test::PinnedRecords pin;
  InstalledCustomerApi installed;
  Customer c("Rosa", "Diaz");
  c.AddPhoneNumber("503-555-0142", std::nullopt);
  // The same digits as the row above. Duplicates are judged by the digits alone, despite the other
  // extension here and the other customer ID set below, and the first row wins, so the extension
  // ends up empty.
  c.AddPhoneNumber("(503) 555 0142", "9");
  c.AddPhoneNumber("5035550199", std::nullopt);
  c.RestoreEmptyFields();  // an empty address row, dropped before sending
  c.PhoneNumbers[1]->CustomerID = "stale";

  EXPECT_TRUE(c.SaveCustomer());
  EXPECT_FALSE(c.IsNewCustomer);  // stored: a second save must not create it again
  ASSERT_EQ(installed.api->calls, std::vector<std::string>{"create"});
  ASSERT_EQ(c.PhoneNumbers.size(), 2u);
  EXPECT_EQ(c.PhoneNumbers[0]->Extension(), "");
  EXPECT_TRUE(c.Addresses.empty());
  const std::string& body = installed.api->bodies[0];
  EXPECT_EQ(Count(body, R"("Phone":"5035550142")"), 1u);
  // One hit for each phone that is left: the rows received the customer's ID before the body was
  // written.
  EXPECT_EQ(Count(body, R"("CustomerID":")" + *c.ID + "\""), 2u);

  // The customer is stored by now, so this save goes out as an update, and the refusal comes back
  // as the result of SaveCustomer.
  installed.api->answer = false;
  EXPECT_FALSE(c.SaveCustomer());
  EXPECT_EQ(installed.api->calls, (std::vector<std::string>{"create", "update"}));

  Customer refused("Rosa", "Diaz");
  refused.AddPhoneNumber("5035550142", std::nullopt);
  EXPECT_FALSE(refused.SaveCustomer());
  EXPECT_TRUE(refused.IsNewCustomer);  // a refused create is tried as a create again
}

TEST(Customer, SaveUpdatesALoadedCustomer) {
  test::PinnedRecords pin;
  InstalledCustomerApi installed;
  auto c = Deserialize<std::shared_ptr<Customer>>(
      R"({"ID":"c-9","FName":"Rosa","PhoneNumbers":[{"Phone":"5035550142"},{"Phone":"5035550142"}]})");
  EXPECT_TRUE(c->SaveCustomer());
  EXPECT_EQ(installed.api->calls, std::vector<std::string>{"update"});
  EXPECT_EQ(c->PhoneNumbers.size(), 2u);  // duplicates are removed only for new customers
  EXPECT_FALSE(c->IsNewCustomer);

  // With no API installed the save reports failure instead of crashing.
  CustomerApi::SetCustomerApi(nullptr);
  EXPECT_FALSE(c->SaveCustomer());
}

TEST(SimpleCustomer, RowOfAList) {
  test::PinnedRecords pin;
  Customer c("Rosa", "Diaz");
  // Taken before any phone or address is added; both texts are then unset, not empty.
  const SimpleCustomer empty(c);
  EXPECT_EQ(empty.ID, c.ID);
  EXPECT_EQ(empty.CustomerName, "Rosa Diaz");
  EXPECT_FALSE(empty.Phone);
  EXPECT_FALSE(empty.Address);

  c.AddPhoneNumber("5035550142", "3");
  c.AddAddress("12 Harbour St", "Portland", "OR", "97201");
  const SimpleCustomer row(c);
  EXPECT_EQ(row.Phone, "503-555-0142x3");
  // The row carries the stored six-place form, with its blank places, and not the readable one.
  EXPECT_EQ(row.Address, ", 12 Harbour St, , Portland, OR, 97201");
}

TEST(DumbCustomerListPemloChanged, ReadsAPage) {
  test::PinnedRecords pin;
  const auto page = Deserialize<DumbCustomerListPemloChanged>(R"({"Total":41,"CustomerList":[{"ID":"a"},{"ID":"b"}]})");
  // The total is read as sent and does not follow the length of the list: 41 stays with two rows
  // on the page.
  EXPECT_EQ(page.Total, 41);
  ASSERT_EQ(page.CustomerList.size(), 2u);
  EXPECT_EQ(page.CustomerList[1]->ID, "b");
  EXPECT_TRUE(DumbCustomerListPemloChanged().CustomerList.empty());
}
