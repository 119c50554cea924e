// The online-order board by taps: an order accepted with its preparation minutes, one marked
// ready, one rejected with a reason; after each, the board shows what the order server holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

// The board's lists and the statuses of the order server they show.
struct Column {
  const char* list;    // the list's objectName suffix ("onlineList_New")
  const char* status;  // the order server's board status
  const char* title;   // the column's title before its count
};
constexpr Column activeColumns[] = {
    {"New", "new", "New"}, {"InProgress", "inprogress", "In progress"}, {"Ready", "ready", "Ready"}};

class OnlineBoardRoad : public Road {
 protected:
  // The board's orders of the road, with numbers and customers the screen shows.
  void SetUp() override {
    Road::SetUp();
    if (HasFatalFailure()) return;
    const auto add = [&](const char* number, const char* platform, const char* status, const char* type,
                         const char* customer, const char* server) {
      standins::OnlineOrderSpec spec;
      spec.Platform = platform;
      spec.Status = status;
      spec.OrderType = type;
      spec.CustomerName = std::string(customer);
      spec.OrderNumber = std::string(number);
      spec.Paid = true;
      if (server) spec.ServerName = std::string(server);
      if (std::string(type) == "delivery") spec.CustomerAddress = std::string("12 Main Street");
      ids_[number] = Orders().AddOnlineOrder(spec);
    };
    add("W201", "VelkPOS", "new", "pickup", "Mia Chen", nullptr);
    add("W202", "UBER_EATS", "new", "delivery", "Lucas Martin", nullptr);
    add("W203", "VelkPOS", "inprogress", "pickup", "Noah Kim", "Alex");
    add("W204", "VelkPOS", "ready", "pickup", "Liam Park", "Alex");
  }

  std::string StatusOf(const char* number) const {
    const auto order = StandinOrder(ids_.at(number));
    return order ? order->OriginStatus.value_or("") : std::string();
  }
  // The order numbers the order server holds in that board status, sorted.
  QStringList StandinNumbers(const char* status) const {
    QStringList numbers;
    for (const auto& [number, id] : ids_)
      if (StatusOf(number.c_str()) == status) numbers << QString::fromStdString(number);
    numbers.sort();
    return numbers;
  }
  // The order numbers of the rows a list shows, sorted.
  QStringList ShownNumbers(const QString& list) const {
    QStringList numbers;
    QQuickItem* view = Find(QStringLiteral("onlineList_") + list);
    if (!view) return numbers;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      const QString name = item->objectName();
      if (name.startsWith(QStringLiteral("onlineOrderRow_")) && ShownOnScreen(item))
        numbers << name.mid(int(qstrlen("onlineOrderRow_")));
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(view);
    numbers.sort();
    return numbers;
  }
  bool BoardMatchesStandin() const {
    int active = 0;
    for (const Column& c : activeColumns) {
      const QStringList held = StandinNumbers(c.status);
      active += int(held.size());
      if (ShownNumbers(QString::fromLatin1(c.list)) != held) return false;
      if (!Shows(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(c.title)).arg(held.size()))) return false;
    }
    return Shows(QStringLiteral("Active  %1").arg(active)) &&
           Shows(QStringLiteral("Rejected  %1").arg(StandinNumbers("rejected").size()));
  }
  // The board's rows and counts equal what the order server holds.
  void ExpectBoardMatchesStandin(const std::string& after) {
    SCOPED_TRACE("after " + after);
    WaitFor([&] { return BoardMatchesStandin(); }, "the board to show the order server's orders", 5s);
    for (const Column& c : activeColumns) {
      EXPECT_EQ(ShownNumbers(QString::fromLatin1(c.list)), StandinNumbers(c.status)) << c.list;
      EXPECT_TRUE(Shows(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(c.title)).arg(StandinNumbers(c.status).size())))
          << c.title << ": " << ScreenTexts().join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_FALSE(Find(QStringLiteral("onlineOrderPane"))) << "the side pane stays open";
    EXPECT_TRUE(HeldOrderID().empty()) << "the board keeps holding an order";
  }
  // The body of the last status change sent to the order server.
  nlohmann::json LastStatusChange(const std::string& status) {
    nlohmann::json body = nlohmann::json::object();
    for (const auto& r : Orders().Requests())
      if (r.Method == "PATCH" && r.Path == "/v2/external-order/status/" + status)
        if (auto parsed = nlohmann::json::parse(r.Body, nullptr, false); parsed.is_object()) body = parsed;
    return body;
  }

  std::map<std::string, std::string> ids_;
};

TEST_F(OnlineBoardRoad, AnOrderIsAcceptedWithMinutesMarkedReadyAndAnotherRejectedWithAReason) {
  Tap(QStringLiteral("onlineOrderButton"));
  EnterPasscode();
  ASSERT_TRUE(WaitForState(POS_STATE::ONLINEORDER));
  ASSERT_TRUE(WaitForItem(QStringLiteral("onlineList_New")));
  ExpectBoardMatchesStandin("the board opened");
  Screenshot(QStringLiteral("online-board"));

  // Accept: the row opens the side pane, Accept asks for the minutes, the third choice, Confirm.
  Tap(QStringLiteral("onlineOrderRow_W201"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("onlineOrderPane")));
  EXPECT_EQ(TextOf(QStringLiteral("onlinePaneOrderNumber")), QStringLiteral("#W201"));
  Tap(QStringLiteral("onlineAcceptButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("minutesDialog")));
  Tap(QStringLiteral("minutesChoice_2"));
  const QString minutes = TextOf(QStringLiteral("minutesSelectedValue"));
  EXPECT_TRUE(minutes.startsWith(QStringLiteral("20"))) << minutes.toStdString();
  Tap(QStringLiteral("minutesConfirmButton"));
  ASSERT_TRUE(WaitFor([&] { return StatusOf("W201") == "inprogress"; }, "the order server to hold W201 in progress"));
  EXPECT_EQ(LastStatusChange("inprogress").value("duration", 0), 20) << LastStatusChange("inprogress").dump();
  EXPECT_EQ(StandinOrder(ids_.at("W201"))->ServerName.value_or(""), "Alex");
  ExpectBoardMatchesStandin("W201 accepted");
  EXPECT_FALSE(Find(QStringLiteral("minutesDialog")));

  // Mark ready: the accepted order's row in the in-progress column.
  Tap(QStringLiteral("onlineOrderRow_W201"));
  ASSERT_TRUE(WaitFor([&] { return StatusOf("W201") == "ready"; }, "the order server to hold W201 ready"));
  ExpectBoardMatchesStandin("W201 marked ready");

  // Reject the delivery platform's order: a reason that needs an explanation, typed in.
  Tap(QStringLiteral("onlineOrderRow_W202"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("onlineOrderPane")));
  Tap(QStringLiteral("onlineRejectButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("rejectDialog")));
  EXPECT_TRUE(TextStartingWith(QStringLiteral("Reject order")).contains(QStringLiteral("#W202")));
  Tap(QStringLiteral("rejectReason_OTHER"));
  Tap(QStringLiteral("rejectFinishButton"));  // Other without an explanation stays open
  EXPECT_TRUE(Find(QStringLiteral("rejectDialog")));
  EXPECT_EQ(StatusOf("W202"), "new");
  Tap(QStringLiteral("rejectExplanation"));
  Type(QStringLiteral("Driver unavailable"));
  Tap(QStringLiteral("rejectFinishButton"));
  ASSERT_TRUE(WaitFor([&] { return StatusOf("W202") == "rejected"; }, "the order server to hold W202 rejected"));
  const nlohmann::json body = LastStatusChange("rejected");
  EXPECT_EQ(body.value("reason", ""), "OTHER") << body.dump();
  EXPECT_EQ(body.value("explaination", ""), "Driver unavailable") << body.dump();
  ExpectBoardMatchesStandin("W202 rejected");
  EXPECT_FALSE(Find(QStringLiteral("rejectDialog")));

  // The rejected tab lists it.
  Tap(QStringLiteral("onlineTab_Rejected"));
  ASSERT_TRUE(WaitFor([&] { return Find(QStringLiteral("onlineOrderRow_W202")) != nullptr; }, "W202 on the rejected tab"));
  EXPECT_EQ(StatusOf("W203"), "inprogress");
  EXPECT_EQ(StatusOf("W204"), "ready");
}

}  // namespace
}  // namespace velk::roads
