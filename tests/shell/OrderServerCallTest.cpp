// Order-server work started by a tap, against the order-server stand-in: the busy overlay is
// up and settled before the first request leaves, comes down afterwards, and a call that got no
// answer at all is said once.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/core/OrderServerCall.h"
#include "shell/core/StateManager.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using standins::Fault;
using ToastList = std::vector<std::optional<std::string>>;

// Nothing listens there: every request ends without an answer at once.
constexpr const char* DeadAddress = "http://127.0.0.1:1";

// Records overlay changes, settle waits and request counts in one Log, so a test can state where
// the requests fall between raising and lowering.
class OrderServerCallTest : public testing::OrderServerFixture {
 protected:
  void SetUp() override {
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    OrderServerFixture::SetUp();
    previous_ = Globals::CurrentResource();
    Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    // The overlay, the settling and the requests in the order they happen.
    StateManager::SetSettleWait([this](std::chrono::milliseconds) -> QCoro::Task<> {
      Log.push_back("settle");
      co_return;
    });
    StateManager::POSIsBusyEvent.Subscribe([this](const void*, const BlockEventArgs& e) {
      Log.push_back(std::string(e.IsBlock ? "raise" : "lower") + " after " + std::to_string(Server().RequestCount()));
    });
  }
  void TearDown() override {
    Globals::SetCurrentResource(previous_);
    OrderServerFixture::TearDown();
  }

  template <class F>
  auto Run(F work) {
    return QCoro::waitFor(CallOrderServerAsync(std::move(work)));
  }

  std::vector<std::string> Log;

 private:
  // QCoreApplication refers to argc_ and argv_, so they stand before app_ and are destroyed after
  // it. name_ holds the 11 characters of tests_shell and the terminator.
  int argc_ = 1;
  char name_[12] = "tests_shell";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
  std::shared_ptr<const ResourceLoader> previous_;
};

TEST_F(OrderServerCallTest, TheOverlayIsUpAndSettledBeforeTheFirstRequestAndDownAfterTheLast) {
  const auto order = Run([] {
    CO::GET("api/Analytics/last-sync-time");
    return CO::CreateOrder("to go", 1, {}, {}, {}, {}, 0);
  });
  ASSERT_TRUE(order);
  // The first settle lies between raising and the work, the second between the work and lowering.
  EXPECT_EQ(Log, (std::vector<std::string>{"raise after 0", "settle", "settle", "lower after 2"}));
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(OrderServerCallTest, AWorkThatGotNoAnswerIsSaidOnceNamingTheOrderServer) {
  const std::string noAnswer = CO::NoAnswerText();
  // Checks the text first, since the cases below compare with this same string and would pass with
  // any wording.
  ASSERT_NE(noAnswer.find("order server"), std::string::npos) << noAnswer;
  struct Case {
    const char* name;
    std::function<void()> work;
    bool reachable;
    std::optional<Fault> fault;
    ToastList toasts;
  };
  const Case cases[] = {
      {"a silent read answered", [] { CO::GET("api/Order"); }, true, std::nullopt, {}},
      {"a silent read refused", [] { CO::GET("api/Order"); }, true, Fault::Refuse(409, "Locked"), {}},
      {"a silent read broken off", [] { CO::GET("api/Order"); }, true, Fault::BreakOff(), {}},
      {"a silent read without an answer", [] { CO::GET("api/Order"); }, false, std::nullopt, {noAnswer}},
      {"two silent calls without an answer",
       [] {
         CO::GET("api/Order");
         CO::UnlockOrder();
       },
       false, std::nullopt, {noAnswer}},
      // The operation's own toast says it already.
      {"a change without an answer", [] { CO::SetOrderNote("no onions"); }, false, std::nullopt, {noAnswer}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again in each case, since the case before may have left the dead address in place.
    ASSERT_TRUE(CO::SetNewLocalIP(c.reachable ? Server().BaseUrl() : DeadAddress));
    Server().ClearFaults();
    if (c.fault) Server().InjectFault("", "*", *c.fault);
    Toasts.clear();
    Run(c.work);
    EXPECT_EQ(Toasts, c.toasts);
  }
}

TEST_F(OrderServerCallTest, AFailingWorkStillLowersTheOverlay) {
  bool passedOn = false;
  // The closure has a name and outlives the wait, because a lambda coroutine reads its captures
  // through the closure object after it has been suspended.
  const auto awaitIt = [&]() -> QCoro::Task<> {
    try {
      co_await CallOrderServerAsync([]() -> int { throw std::runtime_error("the reply cannot be read"); });
    } catch (const std::runtime_error&) {
      passedOn = true;
    }
  };
  QCoro::waitFor(awaitIt());
  EXPECT_TRUE(passedOn);
  // The work throws before any request, so the count is still 0; settling and lowering happen all
  // the same.
  EXPECT_EQ(Log, (std::vector<std::string>{"raise after 0", "settle", "settle", "lower after 0"}));
}

TEST_F(OrderServerCallTest, WorkInsideWorkStaysBehindTheOuterOverlay) {
  Run([this] {
    CO::GET("api/Order");
    QCoro::waitFor(CallOrderServerAsync([] { CO::GET("api/Order"); }));
    Log.push_back("inner done");
    CO::GET("api/Order");
  });
  // The inner call adds no raise, settle or lower of its own, and the outer overlay comes down
  // after all 3 requests.
  EXPECT_EQ(Log, (std::vector<std::string>{"raise after 0", "settle", "inner done", "settle", "lower after 3"}));
}

}  // namespace
}  // namespace velk
