// The current order as the order-server client and the pages hand it over.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/StandinFixture.h"
#include "shell/core/OrderManager.h"

namespace velk {
namespace {

// Checks which event each change of the current order raises, in what sequence, and when the
// server hears of it. SetUp subscribes to both events and writes them to a single log as kind and
// ID, so comparing that one list also proves that nothing extra was raised; a null order is logged
// as none.
class OrderManagerTest : public testing::OrderServerFixture {
 protected:
  void SetUp() override {
    OrderServerFixture::SetUp();
    OrderManager::OrderChangedEvent.Subscribe([this](const void* sender, const std::shared_ptr<Order>& o) {
      EXPECT_EQ(sender, nullptr);
      events.push_back("changed:" + (o ? o->ID.value_or("?") : "none"));
    });
    OrderManager::OrderUpdateEvent.Subscribe([this](const void* sender, const std::shared_ptr<Order>& o) {
      EXPECT_EQ(sender, nullptr);
      events.push_back("update:" + (o ? o->ID.value_or("?") : "none"));
    });
  }
  static std::shared_ptr<Order> Make(std::string id) {
    auto o = std::make_shared<Order>();
    o->ID = std::move(id);
    return o;
  }
  std::vector<std::string> events;
};

TEST_F(OrderManagerTest, ChangedUpdatedAndReleased) {
  const auto a = Make("A");
  OrderManager::SetCurrentOrder(a);
  OrderManager::SetCurrentOrder(a);        // the same object: nothing
  // The ID decides between the two events, not the pointer: another object with ID A gives
  // update:A, while B gives changed:B.
  OrderManager::SetCurrentOrder(Make("A"));  // a fresh copy of the same order
  OrderManager::SetCurrentOrder(Make("B"));
  EXPECT_EQ(Server().RequestCount(), 0u);
  OrderManager::SetCurrentOrder(nullptr);  // releases the order on the server
  OrderManager::SetCurrentOrder(nullptr);  // nothing is current: nothing happens
  EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"changed:A", "update:A", "changed:B", "changed:none"}));
  const auto requests = Server().Requests();
  // Two null calls were made but one request arrived, because the second call finds no order to
  // release.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Target, "/api/order/unlock");
  EXPECT_EQ(requests[0].Header("pos_id"), PosID);
}

TEST_F(OrderManagerTest, NeitherAFailingSubscriberNorAFailedUnlockReachTheCaller) {
  OrderManager::OrderChangedEvent.Subscribe([](const void*, const std::shared_ptr<Order>&) {
    throw std::runtime_error("page failed");
  });
  EXPECT_NO_THROW(OrderManager::SetCurrentOrder(Make("A")));
  // The new order is in place even though a subscriber threw while being told of it.
  EXPECT_EQ(OrderManager::CurrentOrder()->ID, "A");
  // A refused unlock still clears the current order, and the refusal is not shown as a toast.
  Server().InjectFault("GET", "/api/order/unlock", standins::Fault::Refuse(500, "no"));
  EXPECT_NO_THROW(OrderManager::SetCurrentOrder(nullptr));
  EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
  EXPECT_TRUE(Toasts.empty());
}

}  // namespace
}  // namespace velk
