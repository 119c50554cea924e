// Online-order board rows and lists, short order-list rows and notifications.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/NotificationApi.h"
#include "model/OnlineOrders.h"
#include "model/core/OutsideText.h"
#include "model/core/Record.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

// Stands in for the client that talks to the server. It records the ID of every call and answers
// with succeed, so a test can both count requests and make them fail.
class RecordingNotificationApi : public INotificationApi {
 public:
  bool MarkNotificationRead(const std::optional<std::string>& id) override {
    // A call without an ID still leaves an entry, so it shows up in the recorded list.
    ids.push_back(id.value_or("<none>"));
    return succeed;
  }
  std::vector<std::string> ids;
  bool succeed = true;
};

class OnlineOrdersTest : public ::testing::Test {
 protected:
  // The current texts are saved in the initialiser list, before the body replaces them. The
  // expected order type names come from these few entries, not from the real resources.
  OnlineOrdersTest() : previousTexts_(Globals::CurrentResource()) {
    Globals::SetCurrentResource(ResourceLoader::FromJson(
        "en-US", R"({"RestaurantDelivery":"Our Delivery","PickupText/Text":"Pick Up","DineinText/Text":"Dine In",
                     "StayText/Text":"Stay"})"));
  }
  // Runs even when an ASSERT ends a test early, so neither the recording client nor the test texts
  // reach the next test.
  ~OnlineOrdersTest() override {
    NotificationApi::Set(nullptr);
    Globals::SetCurrentResource(previousTexts_);
  }

 private:
  std::shared_ptr<const ResourceLoader> previousTexts_;
};

// Returns a copy of the record, as the pointer that owns it ends with this statement. The text
// must read as an object, because the result is dereferenced.
OriginOrderDTO Board(const char* json) { return *Deserialize<std::shared_ptr<OriginOrderDTO>>(json); }

}  // namespace

TEST_F(OnlineOrdersTest, BoardListsStartEmptyAndCountTheActiveOnes) {
  // An absent list and one sent as null both end up empty, and an unknown key does not disturb the
  // read.
  for (const char* text : {"{}", R"({"NewOrders":null,"VoidOrders":null,"Unknown":[1]})"}) {
    const auto lists = Deserialize<OriginOrdersDTO>(text);
    for (const auto* list : {&lists.NewOrders, &lists.InprogressOrders, &lists.ReadyOrders, &lists.ScheduledOrders,
                             &lists.CateringOrders, &lists.CompletedOrders, &lists.RejectedOrders,
                             &lists.MissedOrders, &lists.VoidOrders}) {
      EXPECT_TRUE(list->empty());
    }
    EXPECT_EQ(lists.AllActiveCount(), 0);
  }
  // The active count is 2 new + 1 in progress + 1 ready = 4. The scheduled, the missed and the two
  // completed orders are filled in to show that they stay out of it.
  const auto lists = Deserialize<OriginOrdersDTO>(R"({
    "NewOrders": [{"ID": "n2"}, {"ID": "n1"}], "InprogressOrders": [{"ID": "i1"}], "ReadyOrders": [{"ID": "r1"}],
    "ScheduledOrders": [{"ID": "s1"}], "CompletedOrders": [{"ID": "c1"}, {"ID": "c2"}], "MissedOrders": [{"ID": "m"}]})");
  EXPECT_EQ(lists.AllActiveCount(), 4);  // new, in progress and ready only
  ASSERT_EQ(lists.NewOrders.size(), 2u);
  EXPECT_EQ(lists.NewOrders[0]->ID, "n2");  // the server's order
  EXPECT_EQ(Serialize(lists, Style::Shared).find("AllActiveCount"), std::string::npos);
}

TEST_F(OnlineOrdersTest, BoardFilters) {
  // Each matching keyword below hits a different field: number, status, server, customer or phone.
  // A part of the text is enough and case is ignored, also beyond ASCII, as "MÜLLER" finds
  // "Müller". The keyword is not trimmed, so "paid " misses "paid".
  const auto order = Board(R"({"OrderNumber":"A-1042","OrderStatus":"paid","ServerName":"Sam",
                               "CustomerName":"Ana Müller","CustomerPhone":"5035550142","Platform":"UBER_EATS",
                               "OrderType":"delivery"})");
  struct Case {
    OptString keyword;
    bool match;
  } keywords[] = {
      {std::nullopt, true}, {"", true},     {"a-10", true},  {"PAI", true},   {"sam", true},
      {"MÜLLER", true},     {"0142", true}, {"pizza", false}, {"paid ", false},
  };
  for (const auto& c : keywords) EXPECT_EQ(order.HasKeyword(c.keyword), c.match) << c.keyword.value_or("<none>");
  // Empty and absent fields match no real keyword.
  EXPECT_FALSE(Board(R"({"CustomerName":""})").HasKeyword(OptString("x")));

  // A missing or empty filter lets every order through. Otherwise the whole value must be equal,
  // case included, unlike the keyword search.
  EXPECT_TRUE(order.HasPlatform(std::nullopt));
  EXPECT_TRUE(order.HasPlatform(OptString("")));
  EXPECT_TRUE(order.HasPlatform(OptString("UBER_EATS")));
  EXPECT_FALSE(order.HasPlatform(OptString("uber_eats")));
  EXPECT_TRUE(order.HasOrderType(OptString("delivery")));
  EXPECT_FALSE(order.HasOrderType(OptString("pickup")));
  EXPECT_TRUE(order.HasOrderType(std::nullopt));
}

TEST_F(OnlineOrdersTest, OrderTypeTexts) {
  // The RestaurantDelivery flag is looked at before the order type, so this pickup order shows the
  // delivery text.
  EXPECT_EQ(Board(R"({"OrderType":"pickup","RestaurantDelivery":true})").OrderTypeString(), "Our Delivery");
  EXPECT_EQ(Board(R"({"OrderType":"pickup"})").OrderTypeString(), "Pick Up");
  EXPECT_EQ(Board(R"({"OrderType":"stay"})").OrderTypeString(), "Stay");  // never with a table

  // A short row does look at its table: the same "stay" reads as dine in while a table name is
  // set, and as stay once it is gone.
  SimpleOrderDTO row;
  row.OrderType = "stay";
  row.TableName = "T4";
  EXPECT_EQ(row.OrderTypeString(), "Dine In");
  row.TableName.reset();
  EXPECT_EQ(row.OrderTypeString(), "Stay");
}

TEST_F(OnlineOrdersTest, SplitOrdersShowTheirParentAndPosition) {
  // A missing or empty parent leaves the order's own number. With a parent, the position is the
  // group sequence number, or the plain sequence number when that is 0: 2 and 5 give "1040 - 2", 0
  // and 5 give "1040 - 5". The sort text uses the order's own number instead, which keeps split
  // orders next to their parent.
  struct Case {
    OptString parent;
    int32_t groupSeq, seq;
    std::string adjusted, sort;
  } cases[] = {
      {std::nullopt, 2, 5, "1042", "1042"},
      {"", 2, 5, "1042", "1042"},
      {"1040", 2, 5, "1040 - 2", "1040 - 1042"},
      {"1040", 0, 5, "1040 - 5", "1040 - 1042"},
  };
  for (const auto& c : cases) {
    SimpleOrderDTO row;
    row.OrderNumber = "1042";
    row.OrderGroupParent = c.parent;
    row.OrderGroupSequenceNumber = c.groupSeq;
    row.SequenceNumber = c.seq;
    EXPECT_EQ(row.AdjustedOrderNumber(), c.adjusted);
    EXPECT_EQ(row.GetSortOrderNumber(), c.sort);
  }
}

TEST_F(OnlineOrdersTest, CarForDriverCollectedPlatformOrders) {
  // UBER_EATS gets the car even without an address, while POSTMATES needs one with more in it than
  // commas and blanks. An address made of empty parts joined by commas counts as none. Platform
  // names are compared with their case.
  struct Case {
    OptString platform, address;
    bool car;
  } cases[] = {
      {"UBER_EATS", std::nullopt, true},
      {"POSTMATES", "12 Main St", true},
      {"POSTMATES", " , ,, ", false},
      {"POSTMATES", ", \t ,", false},  // a tab is not trimmed, but the rest is blank
      {"POSTMATES", std::nullopt, false},
      {"postmates", "12 Main St", false},
      {"VelkPOS", "12 Main St", false},
      {std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SimpleOrderDTO row;
    row.OriginPlatform = c.platform;
    row.CustomerAddress = c.address;
    EXPECT_EQ(row.ShowCar(), c.car) << c.platform.value_or("<none>") << "/" << c.address.value_or("<none>");
  }
}

TEST_F(OnlineOrdersTest, NotificationKinds) {
  // The mask has one bit for each known type: 1, 2 and 4. ONLINE_ORDER matches 1 but not 6, which
  // is 2 + 4. An unknown, differently cased or missing type has no bit, so even 7 does not match
  // it.
  struct Case {
    OptString type;
    int32_t mask;
    bool match;
  } cases[] = {
      {"ONLINE_ORDER", 1, true}, {"ONLINE_ORDER", 6, false}, {"QR_ORDER", 2, true}, {"QR_ORDER", 5, false},
      {"CUSTOM", 4, true},       {"CUSTOM", 3, false},       {"CUSTOM", 7, true},   {"QR_ORDER", 0, false},
      {"OTHER", 7, false},       {"online_order", 7, false}, {std::nullopt, 7, false},
  };
  for (const auto& c : cases) {
    NotificationDTO n;
    n.NotificationType = c.type;
    EXPECT_EQ(n.IsOfType(c.mask), c.match) << c.type.value_or("<none>") << " " << c.mask;
  }
}

TEST_F(OnlineOrdersTest, NotificationTextsAreKeptToTheOutsideTextLength) {
  std::string wide;  // three bytes a character: the cut must not split one
  for (int i = 0; i < 15000; ++i) wide += "\xE9\x80\x9A";
  // The same text twice: lines holds real line breaks, escapedLines the two-character escape that
  // JSON needs. The limit must apply to the text after decoding, where each "line\n" is 5
  // characters and not 6.
  std::string lines, escapedLines;
  for (int i = 0; i < 9000; ++i) {
    lines += "line\n";
    escapedLines += "line\\n";
  }
  const std::string id(400, 'i');
  const auto n = Deserialize<std::shared_ptr<NotificationDTO>>(R"({"ID":")" + id + R"(","Title":")" + wide +
                                                               R"(","Description":")" + escapedLines + R"("})");
  ASSERT_TRUE(n);
  // The limit counts characters, and each one here takes three bytes, hence the factor 3. The
  // inputs have 15000 and 45000 characters and must stay longer than the limit: substr returns the
  // whole text when asked for more, so a shorter input would prove no cut.
  EXPECT_EQ(*n->Title, wide.substr(0, 3 * MaxOutsideTextChars));
  EXPECT_EQ(*n->Description, lines.substr(0, MaxOutsideTextChars));
  EXPECT_EQ(*n->ID, id);  // only the shown texts are cut

  const auto plain = Deserialize<std::shared_ptr<NotificationDTO>>(R"({"Title":"New order","Description":"W101"})");
  EXPECT_EQ(*plain->Title, "New order");
  EXPECT_EQ(*plain->Description, "W101");
}

TEST_F(OnlineOrdersTest, ReadingANotificationTellsTheServerOnce) {
  auto api = std::make_shared<RecordingNotificationApi>();
  NotificationApi::Set(api);
  auto n = Deserialize<std::shared_ptr<NotificationDTO>>(R"({"ID":"n7","Title":"New order","IsRead":false})");
  std::vector<std::string> seen;
  n->PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view name) { seen.emplace_back(name); });
  // The first call sets the flag, sends one request and raises one notification. The second finds
  // the flag set and does nothing, which is why both lists below hold a single entry.
  n->SetRead();
  n->SetRead();
  EXPECT_TRUE(n->IsRead);
  EXPECT_EQ(api->ids, std::vector<std::string>{"n7"});
  EXPECT_EQ(seen, std::vector<std::string>{"IsRead"});

  auto read = Deserialize<std::shared_ptr<NotificationDTO>>(R"({"ID":"n8","IsRead":true})");
  read->SetRead();
  EXPECT_EQ(api->ids.size(), 1u);  // already read: nothing sent

  // The client now answers false, yet the record stays marked as read: the flag is not rolled
  // back.
  api->succeed = false;  // a failed request is not reported
  NotificationDTO failing;
  failing.ID = "n9";
  failing.SetRead();
  EXPECT_TRUE(failing.IsRead);

  NotificationApi::Set(nullptr);  // without a client the record is still marked read
  NotificationDTO offline;
  offline.SetRead();
  EXPECT_TRUE(offline.IsRead);
  // Without a client the call itself answers false, the same as a failed request.
  EXPECT_FALSE(NotificationApi::MarkNotificationRead(OptString("x")));
}
