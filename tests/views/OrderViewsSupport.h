#pragma once
// Shared by the order-screen tests: a pinned clock and numbered ids over the live context, the
// small built-in branch loaded as reference data, orders decoded from fixture text, and a
// recorder of the order tree's notifications.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/Order.h"
#include "model/RecordContext.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "standins/BranchCatalog.h"
#include "support/Fixtures.h"
#include "views/order/OrderTreeView.h"

namespace velk::test {

// 2024-05-01 13:05 local, ids "guid-1", "guid-2"... and the stand-in's small branch.
class PinnedOrderContext {
 public:
  DateTime now{2024, 5, 1, 13, 5, 0, 0, DateTimeKind::Local};
  int guids = 0;

  PinnedOrderContext()
      : scope_([this] {
          auto ctx = RecordContext::Live();
          ctx.Now = [this] { return now; };
          ctx.NewGuid = [this] { return "guid-" + std::to_string(++guids); };
          return ctx;
        }()),
        settings_(Globals::TerminalSettings()) {
    EXPECT_TRUE(BranchData::Load(standins::BranchCatalog::StubBranchText()).Ok);
    ShowSendTimes(true);
  }
  ~PinnedOrderContext() {
    Globals::SetTerminalSettings(settings_);
    BranchData::ResetForTests();
  }
  PinnedOrderContext(const PinnedOrderContext&) = delete;
  PinnedOrderContext& operator=(const PinnedOrderContext&) = delete;

  void ShowSendTimes(bool on) {
    auto settings = std::make_shared<TerminalSetting>();
    settings->ShowItemSendTime = on;
    Globals::SetTerminalSettings(settings);
  }

 private:
  ScopedRecordContext scope_;
  std::shared_ptr<TerminalSetting> settings_;
};

inline std::shared_ptr<Order> DecodeOrder(const std::string& text) {
  return CommunicationOrder::ReadRecord<Order>(text);
}

// tests/fixtures/orders/order-tree.json: two seats, every row kind.
inline std::shared_ptr<Order> TreeFixture() { return DecodeOrder(ReadFixture("orders/order-tree.json")); }

inline std::shared_ptr<OrderDetails> LineOf(const Order& order, const std::string& id) {
  return order.GetDetail(id);
}

// Each notification of a tree as "+<index> <key>", "-<index> <key>" or "reset" (break lines
// show as "break").
class TreeRecorder {
 public:
  explicit TreeRecorder(OrderTreeView& tree)
      : sub_(tree.CollectionChanged, [this](const OrderTreeChange& c) {
          if (c.Action == OrderTreeChange::Kind::Reset) {
            Events.push_back("reset");
            return;
          }
          const std::string key = c.Item->ObjectID.value_or("break");
          Events.push_back((c.Action == OrderTreeChange::Kind::Add ? "+" : "-") + std::to_string(c.Index) + " " + key);
        }) {}
  std::vector<std::string> Events;

 private:
  ScopedSubscription<const OrderTreeChange&> sub_;
};

// A row's key, "break" for a break line and "promotion" for the fresh key of a promotion.
inline std::string KeyOf(const OrderTreeViewItem& row) {
  if (row.ObjectType == OrderTreeRowType::NameAmount) return "promotion";
  return row.ObjectID.value_or("break");
}
inline std::vector<std::string> Keys(const OrderTreeView& tree) {
  std::vector<std::string> keys;
  for (const auto& row : tree.Items()) keys.push_back(KeyOf(*row));
  return keys;
}

}  // namespace velk::test
