// The record base and JSON mapping: reading order, renames, hooks, nulls, the four body forms.
#include <gtest/gtest.h>

#include "model/core/Guid.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

using namespace velk;
using velk::json::Deserialize;
using velk::json::Serialize;
using velk::json::Style;

namespace {

// One log for the whole process. Reads in other tests add to it as well, so a test that checks it
// must clear it first.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

struct Seat {
  int SeatNum = 0;
  Decimal Amount;
  template <class M>
  static void Describe(M& m) {
    m.Field("SeatNum", &Seat::SeatNum);
    m.Field("Amount", &Seat::Amount);
  }
  // Runs once the seat's own members are read, so the number logged is the one from the input, or
  // 0 when the key is absent.
  void AfterRead() { HookLog().push_back("seat " + std::to_string(SeatNum)); }
};

class Ticket : public _VelkModelBase {
 public:
  // Generated anew for each ticket built; reading replaces it just when the input has a value that
  // is not null.
  OptString ID = NewGuid();
  OptString Name;
  int NumOfGuest = 0;
  bool IsActived = false;
  std::optional<DateTime> DueTime;
  std::vector<std::shared_ptr<Seat>> SeatList;
  // Holds the JSON source of whatever value the key has, so its shape need not be known here.
  JsonText Extra;
  std::string GroupColor = "kept out of JSON";
  // A setter rule that reads another member's current value (reading applies keys in order).
  const Decimal& TotalAmount() const { return total_; }
  // Rounding comes first and the guest count is added after it. The rule makes the result depend
  // on key order on purpose, so that the tests can see the order in which keys are applied.
  void SetTotalAmount(Decimal v) { SetField(total_, v.Round(2) + Decimal(NumOfGuest), "TotalAmount"); }
  int ItemCount() const { return int(SeatList.size()); }
  bool IsMultiPrice = false;

  template <class M>
  static void Describe(M& m) {
    // The order of these calls is also the order in which keys are written. A member not named
    // here, such as GroupColor, takes no part in JSON.
    m.Field("ID", &Ticket::ID);
    m.Field("Name", &Ticket::Name);
    m.Field("NumOfGuest", &Ticket::NumOfGuest);
    m.Property("TotalAmount", &Ticket::TotalAmount, &Ticket::SetTotalAmount);
    m.Field("IsActived", &Ticket::IsActived);
    m.Field("DueTime", &Ticket::DueTime);
    m.Field("SeatList", &Ticket::SeatList);
    m.Field("Extra", &Ticket::Extra);
    // Written but never read; an "ItemCount" in the input is passed over.
    m.Computed("ItemCount", &Ticket::ItemCount);
    m.Field("IsMultiPrice", &Ticket::IsMultiPrice).Key("Multiprice");
  }
  void AfterRead() { HookLog().push_back("ticket"); }
  bool Set(std::string n) { return SetField(Name, OptString(std::move(n)), "Name"); }
  // Stores the amount directly, without the rounding and guest count of SetTotalAmount, so that
  // tests can look at SetField alone.
  bool SetAmount(Decimal d) { return SetField(total_, d, "TotalAmount"); }

 private:
  Decimal total_;
};

struct DerivedTicket : Ticket {
  OptString Note;
  template <class M>
  static void Describe(M& m) {
    // This Describe hides the base's, so the base members have to be added by an explicit call;
    // without it Name and NumOfGuest would be lost for derived tickets.
    Ticket::Describe(m);
    m.Field("Note", &DerivedTicket::Note);
  }
};

// The names start with capital runs of different lengths to exercise the camel-case form, and the
// mix of absent texts and a number with a default shows where the output styles differ.
struct Request {
  OptString OrderType;
  OptString PartyID;
  OptString ECRRefNum;
  int HSN = 3;
  template <class M>
  static void Describe(M& m) {
    m.Field("OrderType", &Request::OrderType);
    m.Field("PartyID", &Request::PartyID);
    m.Field("ECRRefNum", &Request::ECRRefNum);
    m.Field("HSN", &Request::HSN);
  }
};

}  // namespace

TEST(VelkModelBase, SetFieldNotifiesOnlyOnChange) {
  Ticket t;
  std::vector<std::string> seen;
  t.PropertyChanged.Subscribe([&](const _VelkModelBase* sender, std::string_view name) {
    EXPECT_EQ(sender, &t);
    seen.emplace_back(name);
  });
  EXPECT_TRUE(t.SetAmount(Decimal::Parse("1.5")));
  EXPECT_FALSE(t.SetAmount(Decimal::Parse("1.50")));  // equal by value: old scale kept
  EXPECT_EQ(t.TotalAmount().ToString(), "1.5");
  EXPECT_TRUE(t.Set("abc"));
  EXPECT_TRUE(t.Set("ABC"));  // texts compare exactly
  EXPECT_FALSE(t.Set("ABC"));
  EXPECT_EQ(seen, (std::vector<std::string>{"TotalAmount", "Name", "Name"}));
}

TEST(VelkModelBase, SetFieldWithoutSubscriberStillStores) {
  Ticket t;
  EXPECT_TRUE(t.Set("x"));
  EXPECT_EQ(t.Name, "x");
}

TEST(RecordRead, EmptyObjectKeepsConstructorDefaults) {
  auto t = Deserialize<std::shared_ptr<Ticket>>("{}");
  ASSERT_TRUE(t);
  EXPECT_TRUE(IsGuidText(*t->ID));
  EXPECT_TRUE(t->SeatList.empty());
  EXPECT_FALSE(t->Name.has_value());
  auto other = Deserialize<std::shared_ptr<Ticket>>("{}");
  EXPECT_NE(*t->ID, *other->ID);  // a fresh identifier each time
}

TEST(RecordRead, NullsAndUnknownKeysAreSkipped) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(
      R"({"ID":null,"SeatList":null,"Unknown":{"deep":[1,2,{"x":null}]},"Name":"A","ItemCount":99})");
  // A null does not clear the member: the generated ID stays, just as if the key were missing.
  EXPECT_TRUE(IsGuidText(*t->ID));
  EXPECT_TRUE(t->SeatList.empty());
  EXPECT_EQ(t->Name, "A");
  EXPECT_EQ(t->ItemCount(), 0);  // computed members are never read
}

TEST(RecordRead, KeysApplyInInputOrderThroughSetters) {
  // The setter adds the guest count it sees at that moment.
  auto before = Deserialize<std::shared_ptr<Ticket>>(R"({"TotalAmount":10.005,"NumOfGuest":2})");
  // 10.005 rounds to 10.01 in both inputs. Read before the guest count, the setter adds 0 and the
  // total stays 10.01; read after it, the setter adds 2 and the total is 12.01.
  auto after = Deserialize<std::shared_ptr<Ticket>>(R"({"NumOfGuest":2,"TotalAmount":10.005})");
  EXPECT_EQ(before->TotalAmount().ToString(), "10.01");
  EXPECT_EQ(after->TotalAmount().ToString(), "12.01");
}

TEST(RecordRead, ExactKeyFirstThenCaseInsensitive) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"numofguest":4,"name":"low"})");
  EXPECT_EQ(t->NumOfGuest, 4);
  EXPECT_EQ(t->Name, "low");
  // An exact key wins over an earlier case-insensitive one only by coming later: keys apply in order.
  auto u = Deserialize<std::shared_ptr<Ticket>>(R"({"name":"a","Name":"b"})");
  EXPECT_EQ(u->Name, "b");
}

TEST(RecordRead, RenamedKeysReplaceTheirPropertyNames) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"Multiprice":true})");
  EXPECT_TRUE(t->IsMultiPrice);
  // A renamed member no longer answers to its own name: the key counts as unknown, is skipped, and
  // the flag keeps its default.
  auto u = Deserialize<std::shared_ptr<Ticket>>(R"({"IsMultiPrice":true})");
  EXPECT_FALSE(u->IsMultiPrice);
  EXPECT_NE(Serialize(*u, Style::Shared).find("\"Multiprice\":false"), std::string::npos);
}

TEST(RecordRead, HooksRunInnermostFirst) {
  HookLog().clear();
  // The null between the two seats runs no hook, and the ticket's hook comes last although "Name"
  // follows the list, so a hook can rely on the whole record being read.
  Deserialize<std::shared_ptr<Ticket>>(R"({"SeatList":[{"SeatNum":1},null,{"SeatNum":2}],"Name":"x"})");
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"seat 1", "seat 2", "ticket"}));
}

TEST(RecordRead, NumbersKeepTheirSourceDigits) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"SeatList":[{"Amount":2.345},{"Amount":12.50},{"Amount":"7.10"}]})");
  EXPECT_EQ(t->SeatList[0]->Amount.ToString(), "2.345");
  EXPECT_EQ(t->SeatList[1]->Amount.ToString(), "12.50");
  EXPECT_EQ(t->SeatList[2]->Amount.ToString(), "7.10");
  // The trailing zero of 12.50 survives reading and writing, which a trip through a double would
  // lose.
  EXPECT_EQ(Serialize(*t->SeatList[1], Style::Shared), R"({"SeatNum":0,"Amount":12.50})");
}

TEST(RecordRead, AnyJsonValueKeptAsText) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"Extra": {"a":[1, "b"]} })");
  // The blanks inside the value are kept, while those around it are not part of the text.
  EXPECT_EQ(t->Extra.Text, R"({"a":[1, "b"]})");
  EXPECT_NE(Serialize(*t, Style::Shared).find(R"("Extra":{"a":[1, "b"]})"), std::string::npos);
}

TEST(RecordRead, DerivedRecordsReadBaseMembers) {
  auto d = Deserialize<std::shared_ptr<DerivedTicket>>(R"({"Name":"n","Note":"x","NumOfGuest":3})");
  EXPECT_EQ(d->Name, "n");
  EXPECT_EQ(d->Note, "x");
  EXPECT_EQ(d->NumOfGuest, 3);
}

TEST(RecordRead, DatesKeepTheirClockTime) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"DueTime":"2024-05-01T13:05:00.1234567"})");
  ASSERT_TRUE(t->DueTime);
  EXPECT_EQ(t->DueTime->ToString("MM/dd/yyyy HH:mm:ss"), "05/01/2024 13:05:00");
  EXPECT_NE(Serialize(*t, Style::Shared).find(R"("DueTime":"2024-05-01T13:05:00.1234567")"), std::string::npos);
  // An empty date text means no date, whereas text that is not a date, such as "soon" in the bad
  // inputs below, is an error.
  auto empty = Deserialize<std::shared_ptr<Ticket>>(R"({"DueTime":""})");
  EXPECT_FALSE(empty->DueTime);
}

struct BadInputCase {
  // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores, so
  // no blanks or hyphens here.
  const char* name;
  std::string text;
};

class RecordBadInput : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(RecordBadInput, IsACatchableError) {
  // Each kind of bad input has to surface as this one exception type, so callers need a single
  // catch for broken text, wrong types and numbers out of range.
  EXPECT_THROW(Deserialize<std::shared_ptr<Ticket>>(GetParam().text), json::JsonError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordBadInput,
    ::testing::Values(
        BadInputCase{"empty", ""}, BadInputCase{"array", "[]"}, BadInputCase{"string", "\"x\""},
        BadInputCase{"truncated", R"({"Name":"ab)"}, BadInputCase{"truncated_object", R"({"Name":"ab",)"},
        BadInputCase{"trailing", R"({} x)"}, BadInputCase{"wrong_type", R"({"NumOfGuest":"many"})"},
        BadInputCase{"wrong_list", R"({"SeatList":{}})"}, BadInputCase{"bad_escape", R"({"Name":"\q"})"},
        BadInputCase{"bad_number", R"({"NumOfGuest":01})"}, BadInputCase{"overflow", R"({"NumOfGuest":99999999999})"},
        BadInputCase{"fraction_int", R"({"NumOfGuest":2.5})"}, BadInputCase{"bad_date", R"({"DueTime":"soon"})"},
        BadInputCase{"deep_skip_unclosed", std::string(R"({"x":)") + std::string(100000, '[')},
        BadInputCase{"deep_records", [] {
                       std::string s;
                       // Opens 200 tickets inside one another and closes none. The read must end
                       // in an error, not exhaust the stack.
                       for (int i = 0; i < 200; ++i) s += R"({"SeatList":[)";
                       return s;
                     }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordRead, DeepNestingInUnknownMembersIsSkipped) {
  // Balanced brackets, so the input is valid and the unknown value must be passed over in full to
  // reach "Name" after it. A skip that recursed once per bracket would risk the stack at this
  // depth.
  std::string deep = std::string(50000, '[') + std::string(50000, ']');
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"x":)" + deep + R"(,"Name":"ok"})");
  EXPECT_EQ(t->Name, "ok");
}

TEST(RecordRead, EscapesAreDecoded) {
  auto t = Deserialize<std::shared_ptr<Ticket>>(R"({"Name":"a\"b\\c\n\u00e9\ud83d\ude00\u4e2d"})");
  // The surrogate pair must be joined into a single four-byte UTF-8 character, not written as two
  // separate three-byte ones.
  EXPECT_EQ(*t->Name, "a\"b\\c\n\xC3\xA9\xF0\x9F\x98\x80\xE4\xB8\xAD");
  EXPECT_EQ(Deserialize<std::shared_ptr<Ticket>>(Serialize(*t, Style::Shared))->Name, t->Name);
}

TEST(RecordWrite, FourForms) {
  Request r;
  r.OrderType = "stay";
  // Object body: camel case, nulls written, renames do not apply.
  EXPECT_EQ(Serialize(r, Style::Object), R"({"orderType":"stay","partyID":null,"ecrRefNum":null,"hsn":3})");
  // Shared settings: declared keys, absent members left out.
  EXPECT_EQ(Serialize(r, Style::Shared), R"({"OrderType":"stay","HSN":3})");
  // Plain (the JSON library's defaults): declared keys, nulls written.
  EXPECT_EQ(Serialize(r, Style::Plain), R"({"OrderType":"stay","PartyID":null,"ECRRefNum":null,"HSN":3})");
}

TEST(RecordWrite, ComputedMembersAreWrittenAndIgnoredMembersNot) {
  Ticket t;
  t.SeatList.push_back(std::make_shared<Seat>());
  const auto text = Serialize(t, Style::Shared);
  EXPECT_NE(text.find(R"("ItemCount":1)"), std::string::npos);
  EXPECT_EQ(text.find("GroupColor"), std::string::npos);
  // Name is absent by default, and the shared style leaves absent members out.
  EXPECT_EQ(text.find("\"Name\""), std::string::npos);
}

// A leading run of capitals is lowered as one word, except that its last capital stays when a
// lower-case letter follows, since it starts the next word: "ECRRefNum" gives "ecrRefNum". A run
// that fills the whole name is lowered entirely, so "ID" gives "id", while the capitals at the end
// of "PartyID" are left alone.
TEST(CamelCase, FollowsTheLeadingCapitalRun) {
  const std::pair<const char*, const char*> cases[] = {
      {"OrderType", "orderType"}, {"ID", "id"},       {"PartyID", "partyID"}, {"OrderIDs", "orderIDs"},
      {"ECRRefNum", "ecrRefNum"}, {"HSN", "hsn"},     {"POSRef", "posRef"},   {"name", "name"},
      {"A", "a"},                 {"", ""},           {"URLValue", "urlValue"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(json::CamelCase(in), out) << in;
}

TEST(Clone, CopiesDeeplyAndRunsHooks) {
  Ticket t;
  t.Name = "n";
  t.SeatList.push_back(std::make_shared<Seat>());
  t.SeatList[0]->Amount = Decimal::Parse("3.10");
  HookLog().clear();
  auto c = json::Clone(t);
  EXPECT_EQ(c.Name, "n");
  // The copy first generates an ID of its own, and reading then replaces it with the original's.
  EXPECT_EQ(c.ID, t.ID);
  ASSERT_EQ(c.SeatList.size(), 1u);
  // Different pointers: the seats are new objects, so changing the copy cannot reach the original.
  EXPECT_NE(c.SeatList[0], t.SeatList[0]);
  EXPECT_EQ(c.SeatList[0]->Amount.ToString(), "3.10");
  // The original was built by hand and the log cleared, so both entries come from the copy. "seat
  // 0" is the default seat number.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"seat 0", "ticket"}));
}

namespace {
struct Node {
  std::shared_ptr<Node> Parent;
  std::vector<std::shared_ptr<Node>> Children;
  template <class M>
  static void Describe(M& m) {
    m.Field("Parent", &Node::Parent);
    m.Field("Children", &Node::Children);
  }
};
}  // namespace

// Two loops are tried: the child points back to its parent, and the root is in its own list of
// children. Both references are left out, the first with its key and the second with its list
// entry, so the child is written with just its empty list.
TEST(RecordWrite, ReferenceLoopsAreSkipped) {
  auto root = std::make_shared<Node>();
  auto child = std::make_shared<Node>();
  child->Parent = root;
  root->Children.push_back(child);
  root->Children.push_back(root);
  EXPECT_EQ(Serialize(root, Style::Shared), R"({"Children":[{"Children":[]}]})");
  // The nodes own each other through shared pointers and would never be freed unless the loops are
  // broken by hand.
  child->Parent.reset();
  root->Children.clear();
}
