// The page state machine: guards, history, navigation parameters, who is signed in, the order
// in which a change is announced, and the busy overlay's settle time.
#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include "data/TelemetrySink.h"
#include "model/LoggingService.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using S = POS_STATE;
using States = std::vector<POS_STATE>;

// Telemetry events written into the test's shared log, so their order against the events is
// visible.
class LogSink final : public TelemetrySink {
 public:
  explicit LogSink(std::vector<std::string>* log) : log_(log) {}
  // Writes the event's name and its values without the keys: the values 2 and B of a Staff event
  // give telemetry:Staff:2:B, and a missing value becomes a dash. The lock covers this sink's own
  // writes, not the pushes of the event handlers.
  void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept override {
    std::string line = "telemetry:" + name;
    for (const auto& [key, value] : properties) line += ":" + value.value_or("-");
    std::lock_guard lock(mutex_);
    log_->push_back(std::move(line));
  }

 private:
  std::mutex mutex_;
  std::vector<std::string>* log_;
};

// Describes the current order of a case. By default there is none; {true} alone gives an open
// order without a deposit. deposit is text that MakeCurrent parses into a Decimal.
struct OrderSpec {
  bool exists = false;
  const char* status = "open";
  const char* deposit = "0";
};

// Keeps the announced pages by themselves, and page, customer and telemetry entries together in
// log. Tests with a table call TearDown and SetUp by hand between cases, so both must work
// repeatedly within one test.
class StateManagerFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    announced.clear();
    log.clear();
    // The reset comes before the subscriptions and must drop the earlier ones: a handler left over
    // from a previous case would record every page twice.
    StateManager::ResetForTests();
    OrderManager::ResetForTests();
    TelemetryService::SetSink(std::make_shared<LogSink>(&log));
    StateManager::POSStateChangedEvent.Subscribe([this](POS_STATE sender, POS_STATE state) {
      EXPECT_EQ(sender, state);
      announced.push_back(state);
      log.push_back("state:" + LoggingService::PageName(state));
    });
    StateManager::CustomerChangedEvent.Subscribe([this](const void* sender, const std::shared_ptr<Customer>& c) {
      EXPECT_EQ(sender, nullptr);
      log.push_back("customer:" + (c ? c->ID.value_or("?") : std::string("none")));
    });
  }
  void TearDown() override {
    TelemetryService::SetSink(nullptr);
    StateManager::ResetForTests();
    OrderManager::ResetForTests();  // drops the order without asking any server
  }
  static void MakeCurrent(const OrderSpec& spec) {
    if (!spec.exists) return;
    auto order = std::make_shared<Order>();
    order->ID = "O1";
    order->OrderStatus = spec.status;
    order->SetDepositAmount(Decimal::Parse(spec.deposit));
    OrderManager::SetCurrentOrder(order);
  }
  static std::shared_ptr<Customer> MakeCustomer(std::string id) {
    auto c = std::make_shared<Customer>();
    c->ID = std::move(id);
    return c;
  }
  // Strips the prefix telemetry:Page:, which is 15 characters long, and leaves the page names.
  // Other entries, such as those written when an order is loaded, are passed over.
  std::vector<std::string> PageEvents() const {
    std::vector<std::string> pages;
    for (const auto& l : log)
      if (l.rfind("telemetry:Page:", 0) == 0) pages.push_back(l.substr(15));
    return pages;
  }
  std::vector<POS_STATE> announced;
  std::vector<std::string> log;
};

// A step of a navigation script: a state to request, or RESTORE for RestorePreviousState.
constexpr POS_STATE RESTORE = static_cast<POS_STATE>(-1);

TEST_F(StateManagerFlowTest, TransitionsGuardsAndHistory) {
  struct Case {
    const char* name;
    OrderSpec order;
    States steps;
    POS_STATE shown;
    States history;
    States announced;
  };
  // A deposit of 0.01 is enough to refuse ORDER. depositStatus has both the status and an amount,
  // yet may enter PAYMENT.
  const OrderSpec open{true}, paid{true, "paid"}, voided{true, "void"}, withDeposit{true, "open", "0.01"},
      depositStatus{true, "deposit", "5.00"}, none{};
  // The history holds a page at most once, and HOME empties it down to itself, which is why each
  // refusal ends with just HOME. SPLIT is shown without being recorded, so after ORDER, PAYMENT,
  // SPLIT going back finds PAYMENT as the last entry. PICKUPDELIVERY removes the PAYMENT entry, so
  // going back from there reaches ORDER. A refused page is announced as HOME even if HOME is
  // already shown, whereas asking for the page already shown announces nothing.
  const Case cases[] = {
      {"refused ORDER while HOME is shown announces HOME again", none, {S::HOME, S::ORDER}, S::HOME, {S::HOME},
       {S::HOME, S::HOME}},
      {"a deposit refuses ORDER", withDeposit, {S::FLOORPLAN, S::ORDER}, S::HOME, {S::HOME},
       {S::FLOORPLAN, S::HOME}},
      {"a paid order refuses ORDER", paid, {S::HOME, S::ORDER}, S::HOME, {S::HOME}, {S::HOME, S::HOME}},
      {"an open order is shown", open, {S::HOME, S::ORDER}, S::ORDER, {S::HOME, S::ORDER}, {S::HOME, S::ORDER}},
      {"PAYMENT without an order", none, {S::SUMMARY, S::PAYMENT}, S::HOME, {S::HOME}, {S::SUMMARY, S::HOME}},
      {"PAYMENT of a paid order", paid, {S::HOME, S::PAYMENT}, S::HOME, {S::HOME}, {S::HOME, S::HOME}},
      {"PAYMENT of a void order", voided, {S::HOME, S::PAYMENT}, S::HOME, {S::HOME}, {S::HOME, S::HOME}},
      {"PAYMENT of a deposit order", depositStatus, {S::HOME, S::PAYMENT}, S::PAYMENT, {S::HOME, S::PAYMENT},
       {S::HOME, S::PAYMENT}},
      {"SPLIT is not recorded: back shows PAYMENT",
       open,
       {S::HOME, S::FLOORPLAN, S::ORDER, S::PAYMENT, S::SPLIT, RESTORE},
       S::PAYMENT,
       {S::HOME, S::FLOORPLAN, S::ORDER, S::PAYMENT},
       {S::HOME, S::FLOORPLAN, S::ORDER, S::PAYMENT, S::SPLIT, S::PAYMENT}},
      {"any state but SPLIT drops PAYMENT",
       open,
       {S::HOME, S::ORDER, S::PAYMENT, S::PICKUPDELIVERY, RESTORE},
       S::ORDER,
       {S::HOME, S::ORDER},
       {S::HOME, S::ORDER, S::PAYMENT, S::PICKUPDELIVERY, S::ORDER}},
      {"back from PAYMENT", open, {S::HOME, S::ORDER, S::PAYMENT, RESTORE}, S::ORDER, {S::HOME, S::ORDER},
       {S::HOME, S::ORDER, S::PAYMENT, S::ORDER}},
      {"a revisited state moves to the end", none, {S::HOME, S::FLOORPLAN, S::SUMMARY, S::FLOORPLAN}, S::FLOORPLAN,
       {S::HOME, S::SUMMARY, S::FLOORPLAN}, {S::HOME, S::FLOORPLAN, S::SUMMARY, S::FLOORPLAN}},
      {"card-order pages are not recorded",
       none,
       {S::HOME, S::GIFTORDER, S::GIFTCARD, S::CERTIFICATE, S::MEMBERSHIP, S::HOUSEACCOUNT, S::GIFTPAYMENT, RESTORE},
       S::GIFTORDER,
       {S::HOME, S::GIFTORDER},
       {S::HOME, S::GIFTORDER, S::GIFTCARD, S::CERTIFICATE, S::MEMBERSHIP, S::HOUSEACCOUNT, S::GIFTPAYMENT,
        S::GIFTORDER}},
      {"back on HOME raises nothing", none, {S::HOME, RESTORE}, S::HOME, {S::HOME}, {S::HOME}},
      {"back before any page goes HOME", none, {RESTORE}, S::HOME, {S::HOME}, {S::HOME}},
      {"back from the only recorded page goes HOME", none, {S::SUMMARY, RESTORE}, S::HOME, {S::HOME},
       {S::SUMMARY, S::HOME}},
      {"the state already shown is ignored", none, {S::HOME, S::SUMMARY, S::SUMMARY}, S::SUMMARY,
       {S::HOME, S::SUMMARY}, {S::HOME, S::SUMMARY}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    MakeCurrent(c.order);
    for (POS_STATE step : c.steps) {
      // RESTORE is a marker of this script and is caught here, so it does not reach SetPOSState.
      if (step == RESTORE) {
        StateManager::RestorePreviousState();
      } else {
        StateManager::SetPOSState(step);
      }
    }
    EXPECT_EQ(StateManager::CurrentPOSState(), c.shown);
    EXPECT_EQ(StateManager::StateHistory(), c.history);
    EXPECT_EQ(announced, c.announced);
    std::vector<std::string> names;
    for (POS_STATE s : c.announced) names.push_back(LoggingService::PageName(s));
    EXPECT_EQ(PageEvents(), names);  // one "Page" event per announced change, none for ignored ones
  }
}

TEST_F(StateManagerFlowTest, CustomerSurvivesOnlyTheOrderInProgressStates) {
  // Written out by hand: a state added to POS_STATE is tested here once it is added to this list.
  const States all = {S::HOME,    S::ORDER,          S::ONLINEORDER,   S::FLOORPLAN, S::PICKUPDELIVERY, S::CLOSEOUT,
                      S::SUMMARY, S::HELP,           S::PAYOUT,        S::CCTRANSACTION, S::TERMINAL, S::DTW,
                      S::GIFTORDER, S::CERTIFICATE,  S::GIFTCARD,      S::MEMBERSHIP, S::PAYMENT,   S::CUSTOMER,
                      S::GIFTPAYMENT, S::SPLIT,      S::CUSTOMERHISTORY, S::HOUSEACCOUNT, S::BACKOFFICE, S::GIFTDTW,
                      S::GIFTHISTORY};
  for (POS_STATE s : all) {
    SCOPED_TRACE(LoggingService::PageName(s));
    TearDown();
    SetUp();
    // An open order is needed, or ORDER and PAYMENT would be refused and lead to HOME, which drops
    // the customer.
    MakeCurrent({true});
    const auto customer = MakeCustomer("C1");
    StateManager::SetCurrentCustomer(customer);
    StateManager::SetPOSState(s);
    // The expected set is spelled out instead of taken from IsOrderState, so that function is
    // checked against it too.
    const bool kept = s == S::ORDER || s == S::PAYMENT || s == S::SPLIT || s == S::PICKUPDELIVERY ||
                      s == S::CUSTOMERHISTORY;
    EXPECT_EQ(OrderManager::IsOrderState(s), kept);
    EXPECT_EQ(StateManager::CurrentCustomer(), kept ? customer : nullptr);
  }
}

TEST_F(StateManagerFlowTest, ChangeIsAnnouncedInOrder) {
  StateManager::SetCurrentCustomer(MakeCustomer("C1"));
  StateManager::SetPOSState(S::HOME);
  StateManager::SetPOSState(S::ORDER);  // refused without an order: HOME again, customer already gone
  // On a page change the customer goes first, then telemetry, then the page event, so a page's
  // handler already finds the customer gone. The refused ORDER repeats telemetry and page for HOME
  // but not customer:none, because there is no customer left.
  EXPECT_EQ(log, (std::vector<std::string>{"customer:C1", "customer:none", "telemetry:Page:HOME", "state:HOME",
                                           "telemetry:Page:HOME", "state:HOME"}));
}

TEST_F(StateManagerFlowTest, NavigationParamIsReplacedBeforeTheSameStateTest) {
  MakeCurrent({true});
  StateManager::SetPOSState(S::ORDER, {{"OrderID", "A"}, {"Phone", "555"}});
  EXPECT_EQ(StateManager::GetNavigationParam("Phone"), "555");

  // The page stays the same, yet the pairs must be replaced as a whole: OrderID becomes B and
  // Phone is gone.
  StateManager::SetPOSState(S::ORDER, {{"OrderID", "B"}});
  EXPECT_EQ(announced, States{S::ORDER});  // the same state: no second announcement
  EXPECT_EQ(StateManager::NavigationParam(), (StateManager::NavigationParams{{"OrderID", "B"}}));

  // A missing or repeated name: argument error, state unchanged, the pairs before it kept.
  EXPECT_THROW(StateManager::SetPOSState(S::SUMMARY, {{"OrderID", "C"}, {std::nullopt, "x"}}), std::invalid_argument);
  EXPECT_THROW(StateManager::SetPOSState(S::SUMMARY, {{"OrderID", "D"}, {"Target", "t"}, {"OrderID", "E"}}),
               std::invalid_argument);
  EXPECT_EQ(StateManager::CurrentPOSState(), S::ORDER);
  // Each call clears the old pairs and then adds its own until one is refused: C is gone, D and t
  // went in, and the second OrderID stopped the call before the page was changed.
  EXPECT_EQ(StateManager::NavigationParam(),
            (StateManager::NavigationParams{{"OrderID", "D"}, {"Target", "t"}}));
  EXPECT_EQ(announced, States{S::ORDER});

  // A value may be missing; going back passes no pairs.
  StateManager::SetPOSState(S::BACKOFFICE, {{"Target", std::nullopt}});
  EXPECT_EQ(StateManager::NavigationParam().count("Target"), 1u);
  EXPECT_EQ(StateManager::GetNavigationParam("Target"), std::nullopt);
  StateManager::RestorePreviousState();
  EXPECT_EQ(StateManager::CurrentPOSState(), S::ORDER);
  EXPECT_TRUE(StateManager::NavigationParam().empty());
}

TEST_F(StateManagerFlowTest, StaffAndCustomerChanges) {
  std::vector<std::string> staffEvents;
  StateManager::StaffChangedEvent.Subscribe([&](const void* sender, const std::shared_ptr<Staff>& s) {
    EXPECT_EQ(sender, nullptr);
    staffEvents.push_back(s ? s->NickName.value_or("?") : "none");
  });
  auto a = std::make_shared<Staff>(std::string("A"));
  a->ID = 1;
  auto b = std::make_shared<Staff>(std::string("B"));
  b->ID = 2;
  StateManager::SetStaff(a);        // in from nobody: not recorded
  StateManager::SetStaff(b);        // one member replaces another: recorded for B
  StateManager::SetStaff(b);        // the same object: nothing
  StateManager::SetCurrentStaff(nullptr);  // out: not recorded
  EXPECT_EQ(staffEvents, (std::vector<std::string>{"A", "B", "none"}));

  const auto c1 = MakeCustomer("C1");
  StateManager::SetCurrentCustomer(c1);
  StateManager::SetCurrentCustomer(c1);
  StateManager::SetCurrentCustomer(MakeCustomer("C2"));
  StateManager::SetCurrentCustomer(nullptr);
  // B is the single staff entry because it replaced A. C2 likewise replaced C1, while C1 came in
  // from nobody and the final null replaced nobody by name, so neither is recorded. The second C1
  // is the same object and leaves nothing. The telemetry line comes before the event line, and its
  // last value is a blank for a customer who has just an ID.
  std::vector<std::string> expected = {"telemetry:Staff:2:B", "customer:C1", "telemetry:Customer:C2: ",
                                       "customer:C2", "customer:none"};
  EXPECT_EQ(log, expected);

  StateManager::SetStaff(a);
  StateManager::SetCurrentCardOrder(std::make_shared<CardOrder>());
  StateManager::Reset();
  EXPECT_EQ(StateManager::CurrentStaff(), nullptr);
  EXPECT_EQ(StateManager::CurrentCardOrder(), nullptr);
  EXPECT_EQ(staffEvents.back(), "none");
}

TEST_F(StateManagerFlowTest, SetupPaymentAndDisplayOrderEvents) {
  std::vector<std::string> seen;
  StateManager::SetupStateChangedEvent.Subscribe([&](POS_STATE sender, SETUP_STATE s) {
    seen.push_back("setup:" + LoggingService::PageName(sender) + ":" + std::to_string(static_cast<int>(s)));
  });
  StateManager::PaymentStateChangedEvent.Subscribe([&](POS_STATE sender, PAYMENT_STATE s) {
    seen.push_back("payment:" + LoggingService::PageName(sender) + ":" + std::to_string(static_cast<int>(s)));
  });
  StateManager::LoadOrderEvent.Subscribe([&](const void* sender, const DisplayOrderEventArgs& e) {
    EXPECT_EQ(sender, nullptr);
    seen.push_back("load:" + e.OrderID.value_or("?") + ":" + LoggingService::PageName(e.PageType));
  });
  EXPECT_EQ(StateManager::SetupState(), SETUP_STATE::INIT);
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);  // raised also when unchanged
  StateManager::SetPOSState(S::HOME);
  StateManager::SetPaymentState(PAYMENT_STATE::EBT);
  // A missing or empty order ID raises no event, so of the three requests just O7 is seen.
  StateManager::DisplayOrderRequest(std::nullopt, S::DTW);
  StateManager::DisplayOrderRequest(std::string(), S::FLOORPLAN);
  StateManager::DisplayOrderRequest(std::string("O7"), S::ONLINEORDER);
  EXPECT_EQ(StateManager::SetupState(), SETUP_STATE::FETCH_DATA);
  EXPECT_EQ(seen, (std::vector<std::string>{"setup:NONE:2", "setup:NONE:2", "payment:HOME:5", "load:O7:ONLINEORDER"}));
}

TEST_F(StateManagerFlowTest, NotificationsAreReloadedIntoTheList) {
  // A scripted source: it returns reply, or throws while fail is set, and notes the flag of every
  // call, failing ones included.
  struct Feed : INotificationFeed {
    std::vector<std::shared_ptr<NotificationDTO>> reply;
    std::vector<bool> asked;
    bool fail = false;
    std::vector<std::shared_ptr<NotificationDTO>> GetNotifications(bool read) override {
      asked.push_back(read);
      if (fail) throw std::runtime_error("unreadable reply");
      return reply;
    }
  };
  auto feed = std::make_shared<Feed>();
  auto n = std::make_shared<NotificationDTO>();
  n->ID = "N1";
  // Three entries, one of them null: the null is left out, so a refresh gives 2.
  feed->reply = {n, nullptr, std::make_shared<NotificationDTO>()};
  EXPECT_EQ(StateManager::RefreshNotifications(), 0);  // no source installed
  StateManager::SetNotificationFeed(feed);
  EXPECT_EQ(StateManager::RefreshNotifications(), 2);
  EXPECT_EQ(StateManager::RefreshNotifications(), 2);  // replaced, not appended
  EXPECT_EQ(StateManager::AllNotificationList().front(), n);
  feed->fail = true;
  EXPECT_EQ(StateManager::RefreshNotifications(), 0);
  // Four refreshes but three entries, because the first had no source to ask. The flag passed is
  // false each time.
  EXPECT_EQ(feed->asked, (std::vector<bool>{false, false, false}));
}

// Holds a coroutine until the test opens it.
struct Gate {
  // Suspends in every case and leaves its handle with the gate. There is room for one waiting
  // coroutine: a second Wait before Open would overwrite the first handle, which the gate could
  // then no longer resume.
  struct Awaiter {
    Gate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { gate->waiting = h; }
    void await_resume() const noexcept {}
  };
  Awaiter Wait() { return Awaiter{this}; }
  void Open() {
    // The handle is taken out before resuming, since the coroutine may reach Wait again while
    // resume is running and its new handle must stay. resume runs the coroutine on the caller's
    // stack up to its next stop, so a test can check the effect right after Open. With nobody
    // waiting, Open does nothing.
    if (auto h = std::exchange(waiting, nullptr)) h.resume();
  }
  std::coroutine_handle<> waiting;
};

// QCoro::waitFor runs an event loop, which needs an application object.
std::unique_ptr<QCoreApplication> EnsureApplication() {
  // Static, because QCoreApplication refers to argc and argv for as long as it lives, which is
  // beyond this call.
  static int argc = 1;
  static char name[] = "tests_shell";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance()) return nullptr;
  return std::make_unique<QCoreApplication>(argc, argv);
}

TEST_F(StateManagerFlowTest, BlockUIRaisesBeforeOrAfterTheSettleTime) {
  const auto app = EnsureApplication();
  Gate gate;
  std::vector<std::chrono::milliseconds> waits;
  // Replaces the real wait by the gate, so the test decides when the settle time is over. The
  // lambda refers to gate, waits and log, which must still exist while a BlockUI task is waiting.
  StateManager::SetSettleWait([&](std::chrono::milliseconds d) -> QCoro::Task<> {
    waits.push_back(d);
    log.push_back("settling");
    co_await gate.Wait();
  });
  int cancelled = 0;
  StateManager::POSIsBusyEvent.Subscribe([&](const void* sender, const BlockEventArgs& e) {
    EXPECT_EQ(sender, nullptr);
    log.push_back(std::string(e.IsBlock ? "block:" : "unblock:") + e.Message.value_or("-") +
                  (e.Callback ? ":cancel" : ""));
    if (e.Callback) e.Callback();
  });

  auto raise = StateManager::BlockUI(true, std::string("Please Wait"), [&] { ++cancelled; });
  // Raising puts the overlay up during the call itself and then settles; the task is not ready
  // until the gate opens.
  EXPECT_EQ(log, (std::vector<std::string>{"block:Please Wait:cancel", "settling"}));
  EXPECT_FALSE(raise.isReady());
  gate.Open();
  EXPECT_TRUE(raise.isReady());

  auto lower = StateManager::BlockUI(false);
  EXPECT_EQ(log.back(), "settling");  // lowered only after the settle time
  gate.Open();
  EXPECT_TRUE(lower.isReady());
  EXPECT_EQ(log.back(), "unblock:-");
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{StateManager::BlockSettleTime, StateManager::BlockSettleTime}));
  EXPECT_EQ(StateManager::BlockSettleTime, std::chrono::milliseconds(100));
  EXPECT_EQ(cancelled, 1);

  // A failing subscriber faults the task.
  StateManager::POSIsBusyEvent.Subscribe([](const void*, const BlockEventArgs&) { throw std::runtime_error("overlay"); });
  // The exception is kept in the task instead of coming out of this call. The Open that follows
  // works whether or not the task has reached the settle wait.
  auto faulted = StateManager::BlockUI(true);
  gate.Open();
  ASSERT_TRUE(faulted.isReady());
  bool threw = false;
  // Awaiting is what rethrows the kept exception. The closure is a named variable because the
  // coroutine uses its captures through it.
  auto awaitFaulted = [&]() -> QCoro::Task<> {
    try {
      co_await faulted;
    } catch (const std::runtime_error&) {
      threw = true;
    }
  };
  auto check = awaitFaulted();  // the faulted task is finished: this runs to its end at once
  EXPECT_TRUE(check.isReady());
  EXPECT_TRUE(threw);
}

TEST_F(StateManagerFlowTest, BlockUIWaitsOnTheEventLoopByDefault) {
  const auto app = EnsureApplication();

  std::vector<bool> raised;
  StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) { raised.push_back(e.IsBlock); });
  QElapsedTimer clock;
  // The clock starts before BlockUI, so the whole settle time of 100 ms falls inside the
  // measurement.
  clock.start();
  auto lower = StateManager::BlockUI(false);
  EXPECT_TRUE(raised.empty());
  QCoro::waitFor(lower);
  EXPECT_EQ(raised, std::vector<bool>{false});
  EXPECT_GE(clock.elapsed(), 90);  // a coarse timer may fire a little early, never much
}

}  // namespace
}  // namespace velk
