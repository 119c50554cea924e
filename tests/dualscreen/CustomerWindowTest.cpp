// With two displays the customer window opens on the one the main window is not on, full screen
// and refusing to close; entering HOME again leaves a shown window where it is.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <atomic>

#include "ViewsHarness.h"
#include "services/Bridge.h"
#include "shell/Quendel.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

class CountingChannel final : public BridgeChannel {
 public:
  void SendMessage(const BridgeValueSet& request, ReplyHandler onReply) override {
    if (const auto* arg = request.Find("arg"); arg && std::get<std::string>(*arg) == "MoveSecondDisplay") ++moves;
    auto response = std::make_shared<BridgeResponse>();
    response->Message = BridgeValueSet{{"result", true}, {"error", std::string()}};
    onReply(response, nullptr);
  }
  std::atomic<int> moves{0};
};

TEST(CustomerWindowTest, OpensOnTheOtherScreenOnceAndStaysThere) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  auto channel = std::make_shared<CountingChannel>();
  Bridge::SetConnection(channel);
  StateManager::ResetForTests();
  test::ShownPage page("Quendel.qml");
  auto* shell = page.Root()->property("controller").value<Quendel*>();
  ASSERT_TRUE(shell);
  QScreen* mainScreen = page.Window()->screen();

  QCoro::waitFor(shell->StartAppWindowAsync());
  QQuickWindow* customer = shell->SecondDisplay();
  ASSERT_TRUE(customer);
  EXPECT_NE(customer->screen(), mainScreen);  // told apart by identity: both sit at 0,0
  EXPECT_TRUE(test::SpinUntil([&] { return customer->isVisible() && customer->geometry() == customer->screen()->geometry(); }));
  EXPECT_EQ(customer->title(), "Customer Facing Display");
  EXPECT_EQ(channel->moves.load(), 1);

  customer->close();
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_TRUE(customer->isVisible());

  QCoro::waitFor(shell->StartAppWindowAsync());  // HOME again: already shown, not moved
  EXPECT_EQ(shell->SecondDisplay(), customer);
  EXPECT_EQ(channel->moves.load(), 1);
  Bridge::ResetForTests();
}

}  // namespace
}  // namespace velk
