// Leaving a page mid-way: while a page's dialog is open, or while a request of the page waits
// for its answer, the LAN messages of another terminal arrive (an ORDER message for a changed
// status, then HOME). They come as they do in the shop: sealed datagrams on the loopback
// interface, received by the companion program and relayed over the terminal's companion
// channel. The terminal goes home, the dialog goes, and the left page sends nothing more.
#include <gtest/gtest.h>

#include <QDateTime>

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "RoadHarness.h"
#include "companion/Companion.h"
#include "companion/Datagram.h"
#include "model/Globals.h"
#include "services/Aes.h"
#include "services/Bridge.h"
#include "services/UDPEventManager.h"

namespace velk::roads {
namespace {

namespace fs = std::filesystem;

// How long a card terminal that does not answer keeps the sale.
constexpr auto CardHold = 1500ms;

class LeavingRoad : public Road {
 protected:
  void SetUp() override {
    Road::SetUp();
    if (HasFatalFailure()) return;
    // The installation's LAN message key, shared with the other terminals.
    key_ = Aes::RandomBytes(32);
    UDPEventManager::SetKeyForTests(key_);

    // The companion program connects to the terminal's channel; the terminal then asks it to
    // listen for the LAN's datagrams.
    folder_ = fs::temp_directory_path() / ("velkpos-road-bridge-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    server_ = std::make_unique<BridgeServer>();
    ASSERT_NO_THROW(server_->Start(folder_ / "bridge.sock"));
    companion::CompanionConfig config;
    config.UdpAddress = std::string("127.0.0.1");
    config.UdpPort = 0;  // any free port: the relay reports the one it holds
    companion_ = std::make_unique<companion::Companion>(config);
    stream_ = BridgeStream::Connect(folder_ / "bridge.sock");
    relay_ = std::thread([this] { companion_->Serve(*stream_); });
    ASSERT_TRUE(WaitFor([&] { return companion_->UdpPort() != 0; }, "the companion listening for LAN messages", 10s));
  }

  void TearDown() override {
    if (server_) server_->Stop();
    if (stream_) stream_->Shutdown();
    if (relay_.joinable()) relay_.join();
    companion_.reset();
    stream_.reset();
    server_.reset();
    UDPEventManager::ResetForTests();
    Road::TearDown();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // One message of another terminal (or the back office) for this terminal, as a datagram.
  void Broadcast(const std::string& updateType, const nlohmann::json& data) {
    const QString stamp =
        QDateTime::currentDateTime().addMSecs(++sent_).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const nlohmann::json payload = {{"CompanyID", Cloud().CompanyID()},
                                    {"Targets", nlohmann::json::array({Globals::UniqueID()})},
                                    {"UpdateType", updateType},
                                    {"Data", data},
                                    {"Beep", false},
                                    {"Timestamp", stamp.toStdString()}};
    companion::SendDatagram("127.0.0.1", companion_->UdpPort(), Aes::SealMessage(payload.dump(), key_));
  }

  // The order with that id changed status elsewhere, then the terminal is sent home.
  void OrderChangedThenHome(const std::string& status) {
    Broadcast("ORDER", {{"OrderStatus", status}, {"OrderID", HeldOrderID()}});
    Broadcast("HOME", nullptr);
  }

  // The first shown item whose objectName starts with `prefix`.
  QQuickItem* FindStartingWith(const QString& prefix) const {
    QQuickItem* found = nullptr;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (found) return;
      if (item->objectName().startsWith(prefix) && ShownOnScreen(item)) {
        found = item;
        return;
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(Window()->contentItem());
    return found;
  }

  // The floor's table showing that name.
  QQuickItem* TableNamed(const QString& name) const {
    QQuickItem* found = nullptr;
    const std::function<bool(QQuickItem*)> shows = [&](QQuickItem* item) {
      const QString text = item->property("text").toString();
      if (text == name || text.startsWith(name + QLatin1Char(' '))) return true;  // "T1 (2)": its guests
      for (QQuickItem* child : item->childItems())
        if (shows(child)) return true;
      return false;
    };
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (found) return;
      if (item->objectName().startsWith(QStringLiteral("floorTable_")) && ShownOnScreen(item) && shows(item)) {
        found = item;
        return;
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(Window()->contentItem());
    return found;
  }

  // Signs in when the terminal asks for a passcode before `next` shows.
  void SignInIfAskedFor(const QString& next) {
    WaitFor([&] { return Find(QStringLiteral("passcodeDialog")) || Find(next); }, "a passcode or " + next.toStdString());
    if (Find(QStringLiteral("passcodeDialog"))) EnterPasscode();
    WaitForItem(next);
  }

  void StartPayment() {
    StartToGoOrder();
    TapMenuItem(QStringLiteral("Scallion Pancake"));
    ASSERT_TRUE(WaitFor([&] { return StandinOrder(HeldOrderID()) && StandinOrder(HeldOrderID())->ItemCount() == 1; },
                        "the line on the order"));
    Tap(QStringLiteral("payButton"));
    ASSERT_TRUE(WaitForState(POS_STATE::PAYMENT));
    ASSERT_TRUE(WaitForItem(QStringLiteral("paymentType_3")));
  }

  std::vector<uint8_t> key_;
  fs::path folder_;
  std::unique_ptr<BridgeServer> server_;
  std::unique_ptr<companion::Companion> companion_;
  std::unique_ptr<BridgeStream> stream_;
  std::thread relay_;
  int sent_ = 0;
};

struct Leaving {
  const char* name;
  // The taps from the home page to the moment of leaving.
  std::function<void(LeavingRoad&)> reach;
  // What shows at that moment and must be gone once the terminal is home.
  const char* shows;
  // The status another terminal gave the order.
  const char* status;
  // Parts of the request paths only the left page sends (a fetch of its own data, a step of
  // its own work): none of them may go out once the messages arrived.
  std::vector<std::string> pageSends;
};

void PrintTo(const Leaving& leaving, std::ostream* os) { *os << leaving.name; }

class LeavingMidWay : public LeavingRoad, public ::testing::WithParamInterface<Leaving> {
 public:
  // The steps reach the fixture's protected helpers through these.
  using LeavingRoad::SignInIfAskedFor;
  using LeavingRoad::StartPayment;
  using LeavingRoad::FindStartingWith;
  using LeavingRoad::TableNamed;
  using Road::Companion;
  using Road::EnterPasscode;
  using Road::Orders;
  using Road::StartToGoOrder;
  using Road::Tap;
  using Road::TapItem;
  using Road::TapMenuItem;
  using Road::WaitFor;
  using Road::WaitForItem;
  using Road::WaitForState;
};

const Leaving cases[] = {
    {"OrderPagePrompt",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       road.StartToGoOrder();
       road.TapMenuItem(QStringLiteral("Scallion Pancake"));
       road.Tap(QStringLiteral("guestsButton"));
     },
     "numberSelectDialog", "void", {"/Item", "/item", "guest"}},
    {"PaymentPageDialog",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       road.StartPayment();
       road.Tap(QStringLiteral("tipsButton"));
     },
     "tipDialog", "paid", {"tip", "/pay"}},
    {"FloorPlanDialog",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       road.Tap(QStringLiteral("dineinButton"));
       road.EnterPasscode();
       road.WaitForState(POS_STATE::FLOORPLAN);
       QQuickItem* table = nullptr;
       road.WaitFor([&] { return (table = road.FindStartingWith(QStringLiteral("floorTable_"))) != nullptr; }, "a table");
       if (table) road.TapItem(table, QStringLiteral("a table"));
       road.SignInIfAskedFor(QStringLiteral("inputDialog"));
     },
     "inputDialog", "void", {"/floor", "/table", "/party"}},
    {"FloorPlanOrderPreview",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       // A party at T1 seated by another terminal, which let the order go.
       road.Orders().CreateTableOrder("bar-terminal", "T1", 2, "Alex");
       road.Orders().Unlock("bar-terminal");
       road.Tap(QStringLiteral("dineinButton"));
       road.EnterPasscode();
       road.WaitForState(POS_STATE::FLOORPLAN);
       QQuickItem* table = nullptr;
       road.WaitFor([&] { return (table = road.TableNamed(QStringLiteral("T1"))) != nullptr; }, "the table T1");
       if (table) road.TapItem(table, QStringLiteral("the table T1"));
       road.SignInIfAskedFor(QStringLiteral("tableOrderPreviewDialog"));
     },
     "tableOrderPreviewDialog", "void", {"/floor", "/table", "/party"}},
    {"OnlineBoardDialog",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       standins::OnlineOrderSpec spec;
       spec.OrderNumber = std::string("W301");
       road.Orders().AddOnlineOrder(spec);
       road.Tap(QStringLiteral("onlineOrderButton"));
       road.EnterPasscode();
       road.WaitForState(POS_STATE::ONLINEORDER);
       road.Tap(QStringLiteral("onlineOrderRow_W301"));
       road.Tap(QStringLiteral("onlineAcceptButton"));
     },
     "minutesDialog", "void", {"external-order"}},
    {"TakeOutPage",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       road.Tap(QStringLiteral("pickupButton"));
       road.EnterPasscode();
       road.WaitForState(POS_STATE::PICKUPDELIVERY);
     },
     "customerSearchBox", "void", {"ustomer"}},
    {"CardSaleInFlight",
     [](LeavingRoad& r) {
       auto& road = static_cast<LeavingMidWay&>(r);
       standins::CompanionServiceServer::Script silent;
       silent.Kind = standins::CompanionServiceServer::Outcome::NoAnswer;
       road.Companion().ScriptTerminal("pax", "*", silent);
       road.Companion().SetNoAnswerHold(CardHold);
       road.StartPayment();
       const auto sales = [&] {
         int n = 0;
         for (const auto& q : road.Companion().Requests()) n += q.Path.find("/pax/") != std::string::npos;
         return n;
       };
       road.Tap(QStringLiteral("paymentType_3"));
       road.WaitFor([&] { return sales() > 0; }, "the card sale sent to the terminal");
     },
     nullptr, "paid", {"/pax", "ayment", "ransaction"}},
};

TEST_P(LeavingMidWay, TheTerminalGoesHomeAndTheLeftPageSendsNothingMore) {
  const Leaving& leaving = GetParam();
  leaving.reach(*this);
  ASSERT_FALSE(HasFailure()) << "the road did not reach the moment of leaving";
  if (leaving.shows) {
    ASSERT_TRUE(WaitForItem(QString::fromLatin1(leaving.shows)));
  }
  Screenshot(QStringLiteral("leaving-") + QString::fromLatin1(leaving.name));

  const std::size_t ordersBefore = Orders().RequestCount();
  const std::size_t companionBefore = Companion().RequestCount();
  OrderChangedThenHome(leaving.status);
  ASSERT_TRUE(WaitForState(POS_STATE::HOME));
  ASSERT_TRUE(WaitForItem(QStringLiteral("togoButton")));
  if (leaving.shows) {
    EXPECT_TRUE(WaitFor([&] { return !Find(QString::fromLatin1(leaving.shows)); }, "the dialog to go"));
  }
  EXPECT_FALSE(Find(QStringLiteral("passcodeDialog")));

  // Once home, the left page sends nothing more: a held card sale lets go meanwhile and its
  // page is not there to go on with it.
  const std::size_t orders = Orders().RequestCount();
  const std::size_t companion = Companion().RequestCount();
  const auto quietUntil = std::chrono::steady_clock::now() + CardHold + 1s;
  while (std::chrono::steady_clock::now() < quietUntil) Settle();
  std::string late;
  const auto ordersNow = Orders().Requests();
  for (std::size_t i = orders; i < ordersNow.size(); ++i) late += ordersNow[i].Method + " " + ordersNow[i].Target + "\n";
  const auto companionNow = Companion().Requests();
  for (std::size_t i = companion; i < companionNow.size(); ++i)
    late += companionNow[i].Method + " " + companionNow[i].Target + "\n";
  EXPECT_TRUE(late.empty()) << "sent after leaving:\n" << late;
  EXPECT_EQ(State(), POS_STATE::HOME);
  EXPECT_TRUE(Find(QStringLiteral("togoButton")));

  // From the messages on: the way home, and nothing of the left page's own work.
  std::string since, ofThePage;
  const auto note = [&](const standins::RecordedRequest& q) {
    const std::string line = q.Method + " " + q.Target + "\n";
    since += line;
    const QString path = QString::fromStdString(q.Path);
    for (const std::string& part : leaving.pageSends)
      if (path.contains(QString::fromStdString(part), Qt::CaseInsensitive)) ofThePage += line;
  };
  for (std::size_t i = ordersBefore; i < ordersNow.size(); ++i) note(ordersNow[i]);
  for (std::size_t i = companionBefore; i < companionNow.size(); ++i) note(companionNow[i]);
  EXPECT_TRUE(ofThePage.empty()) << "the left page went on:\n" << ofThePage << "all since the messages:\n" << since;
  if (std::getenv("VELKPOS_ROAD_TRACE")) std::cout << "since the messages:\n" << since;

  // The terminal still works: a new order starts from home.
  Tap(QStringLiteral("togoButton"));
  SignInIfAskedFor(QStringLiteral("menuItemGrid"));
  EXPECT_TRUE(WaitForState(POS_STATE::ORDER));
  EXPECT_TRUE(WaitFor([&] { return !HeldOrderID().empty(); }, "a new order held"));
}

INSTANTIATE_TEST_SUITE_P(Roads, LeavingMidWay, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Leaving>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velk::roads
