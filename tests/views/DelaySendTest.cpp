// The delay-send panel on the order page, over the order-server stand-in: which lines can be
// chosen, delays, hold and clear as the server receives them, Apply's one request and the
// page's sending of the other new lines, failures, the custom delay prompt, and the panel on
// screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DialogRouter.h"
#include "OrderPageFixture.h"
#include "OrderDialogLayer.h"
#include "ViewsHarness.h"
#include "views/order/DelaySendUserControl.h"

namespace velk {
namespace {

using nlohmann::json;
using test::BeefNoodles;
using test::Plain;
using test::Plain2;
using test::Plain3;
using test::ScopedRouter;
using test::ScriptedPresenter;
using test::Typed;

class DelaySendTest : public test::OrderPageFixture {
 protected:
  void SetUp() override {
    OrderPageFixture::SetUp();
    DelaySendDialogViewModel::ResetForTests();
    panel = std::make_unique<DelaySendUserControl>();
    vmPanel = panel->viewModel();
  }
  void TearDown() override {
    panel.reset();
    DelaySendDialogViewModel::ResetForTests();
    OrderPageFixture::TearDown();
  }
  // The page's delay-send button with the panel open for `act`; the router for what it showed.
  void Panel(std::function<void()> act, std::function<void(test::DialogRouter&)> script = {}) {
    ScopedRouter router;
    router->Route(*panel).When(DelaySendUserControl::Name, std::move(act));
    if (script) script(*router);
    Run(page->DelaySendAsync());
    shown = router->Shown();
    requests = router->Requests;
  }
  // One sent line, then three new ones of three categories.
  void OrderWithASentLine() {
    Open();
    Add(Plain);
    SendLines();
    Add(Plain2);
    Add(Plain3);
    Add(BeefNoodles);
  }
  int RowOf(int menuItem) {
    const auto order = OrderManager::CurrentOrder();
    for (int i = 0; i < vmPanel->Rows.count(); ++i)
      for (const auto& line : order->GetAllDetails())
        if (line->MenuItemID == menuItem && line->ID == vmPanel->Rows.At(i)->Item->ID) return i;
    ADD_FAILURE() << "no row for " << menuItem;
    return -1;
  }
  std::string LineID(int menuItem) {
    for (const auto& line : OrderManager::CurrentOrder()->GetAllDetails())
      if (line->MenuItemID == menuItem) return line->ID.value_or("");
    return {};
  }
  // The bodies of the delay-send requests the stand-in received.
  std::vector<json> DelayBodies() {
    std::vector<json> bodies;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == "/v2/Details/delay-send") bodies.push_back(json::parse(r.Body));
    return bodies;
  }
  json Change(int menuItem, int minutes, const char* type) {
    return {{"delayTime", minutes}, {"delayType", type}, {"detailID", LineID(menuItem)}};
  }
  std::shared_ptr<OrderDetails> Line(int menuItem) {
    for (const auto& line : OrderManager::CurrentOrder()->GetAllDetails())
      if (line->MenuItemID == menuItem) return line;
    return nullptr;
  }

  std::unique_ptr<DelaySendUserControl> panel;
  DelaySendDialogViewModel* vmPanel = nullptr;
  std::vector<std::string> shown;
  std::vector<DialogRequest> requests;
};

TEST_F(DelaySendTest, OnlyUnsentLinesAreChosenAndApplySendsTheirNewSchedule) {
  OrderWithASentLine();
  Server().ClearRequests();
  Panel([&] {
    EXPECT_TRUE(vmPanel->IsVisible());
    ASSERT_EQ(vmPanel->Rows.count(), 4);
    std::vector<std::string> keys;
    for (const auto& r : vmPanel->Rows.Items()) keys.push_back(r->Key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // A sent line is unselected at once: the buttons stay off.
    panel->rowClicked(RowOf(Plain));
    EXPECT_FALSE(vmPanel->Rows.At(RowOf(Plain))->Selected);
    EXPECT_FALSE(vmPanel->EnableButtons());
    panel->rowClicked(RowOf(Plain2));
    EXPECT_TRUE(vmPanel->EnableButtons());
    panel->delay(240);  // at most three hours
    EXPECT_FALSE(vmPanel->EnableButtons());
    EXPECT_EQ(vmPanel->Rows.At(RowOf(Plain2))->Item->DelayTime, 180);
    panel->rowClicked(RowOf(Plain3));
    panel->hold();
    panel->apply();
  });
  EXPECT_FALSE(vmPanel->IsVisible());
  const auto bodies = DelayBodies();
  ASSERT_EQ(bodies.size(), 1u);
  std::vector<json> expected{Change(Plain2, 180, "delay"), Change(Plain3, 0, "hold")};
  // Group and line order: the groups by category name.
  if (RowOf(Plain3) < RowOf(Plain2)) std::swap(expected[0], expected[1]);
  EXPECT_EQ(bodies[0], json(expected));
  // The page made the answer current and sent the line nobody scheduled at once.
  EXPECT_EQ(Count("POST /api/Details/send"), 1);
  EXPECT_EQ(Line(BeefNoodles)->SendStatus, "sent");
  EXPECT_EQ(Line(Plain2)->SendStatus, "new");
  EXPECT_TRUE(Line(Plain2)->SendTime);
  EXPECT_EQ(Line(Plain3)->SendStatus, "hold");
}

TEST_F(DelaySendTest, AHeldLineHeldAgainAndAnUntouchedPanelSendNoChange) {
  Open();
  Add(Plain2);
  Add(Plain3);
  Panel([&] {
    panel->rowClicked(RowOf(Plain2));
    panel->hold();
    panel->rowClicked(RowOf(Plain3));
    panel->delay(20);
    panel->apply();
  });
  Server().ClearRequests();
  // Held again: not a change. Nothing else touched: the empty list still goes out.
  Panel([&] {
    EXPECT_TRUE(vmPanel->Rows.At(RowOf(Plain2))->Item->Hold);
    panel->rowClicked(RowOf(Plain2));
    panel->hold();
    panel->apply();
  });
  ASSERT_EQ(DelayBodies().size(), 1u);
  EXPECT_EQ(DelayBodies()[0], json::array());
  EXPECT_EQ(Line(Plain2)->SendStatus, "hold");
  Server().ClearRequests();
  // Clearing the delayed line: "clear" with no minutes.
  Panel([&] {
    panel->rowClicked(RowOf(Plain3));
    panel->clear();
    panel->apply();
  });
  ASSERT_EQ(DelayBodies().size(), 1u);
  EXPECT_EQ(DelayBodies()[0], json::array({Change(Plain3, 0, "clear")}));
  // No longer scheduled: the page sends it with the other new lines at once.
  EXPECT_EQ(Line(Plain3)->SendStatus, "sent");
  EXPECT_EQ(Line(Plain2)->SendStatus, "hold");
}

TEST_F(DelaySendTest, AFailedApplyToastsClosesAndSendsNothingElse) {
  Open();
  Add(Plain2);
  Server().InjectFault("POST", "/v2/Details/delay-send", standins::Fault::Refuse(400, "Kitchen closed"));
  Server().ClearRequests();
  Panel([&] {
    panel->rowClicked(0);
    panel->delay(10);
    panel->apply();
  });
  EXPECT_FALSE(vmPanel->IsVisible());
  EXPECT_FALSE(panel->isOpen());
  ASSERT_FALSE(Toasts.empty());
  EXPECT_EQ(Toasts.back(), "Kitchen closed");
  EXPECT_EQ(Count("POST /api/Details/send"), 0);
  EXPECT_FALSE(Line(Plain2)->SendTime);
}

TEST_F(DelaySendTest, CancelDropsTheChangesAndTheNextShowingStartsAfresh) {
  Open();
  Add(Plain2);
  Server().ClearRequests();
  Panel([&] {
    panel->rowClicked(0);
    panel->delay(10);
    panel->cancel();
  });
  EXPECT_TRUE(Calls().empty());
  Panel([&] {
    EXPECT_FALSE(vmPanel->Rows.At(0)->Item->Modified);
    EXPECT_FALSE(vmPanel->Rows.At(0)->Item->DelayTime);
    panel->cancel();
  });
}

TEST_F(DelaySendTest, TheCustomDelayAsksForMinutesWithTheScannerOff) {
  Open();
  Add(Plain2);
  Add(Plain3);
  struct Case {
    const char* name;
    DialogAnswer answer;
    std::optional<int> delay;
  };
  const Case cases[] = {
      {"45 minutes", Typed("45"), 45},
      {"zero", Typed("0"), std::nullopt},
      {"cancelled", ScriptedPresenter::Closed(), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int hooksDuringPrompt = -1;
    Panel(
        [&] {
          panel->rowClicked(0);
          panel->rowClicked(1);
          QCoro::waitFor(panel->DelayCustomAsync());
          EXPECT_FALSE(panel->prompting());
          EXPECT_EQ(vmPanel->Rows.At(0)->Item->DelayTime, c.delay);
          EXPECT_EQ(vmPanel->Rows.At(1)->Item->DelayTime, c.delay);
          EXPECT_EQ(vmPanel->EnableButtons(), !c.delay);
          panel->cancel();
        },
        [&](test::DialogRouter& r) {
          r.Script.Then([&, answer = c.answer](const DialogRequest&) {
            hooksDuringPrompt = OrderPage::ScannerHooks();
            EXPECT_TRUE(panel->prompting());
            return answer;
          });
        });
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Arg("Title"), "Delay send - 2 items");
    EXPECT_EQ(hooksDuringPrompt, 0);
    EXPECT_EQ(OrderPage::ScannerHooks(), 1);
  }
  // Nothing selected: no prompt.
  Panel([&] {
    QCoro::waitFor(panel->DelayCustomAsync());
    panel->cancel();
  });
  EXPECT_EQ(requests.size(), 1u);
}

TEST_F(DelaySendTest, ThePanelOnScreen) {
  OrderWithASentLine();
  test::OrderDialogLayer layer;
  auto* shownPanel = layer.Find<DelaySendUserControl>(DelaySendUserControl::Name);
  ASSERT_TRUE(shownPanel);
  auto task = page->DelaySendAsync();
  ASSERT_TRUE(layer.WaitOpen(shownPanel));
  EXPECT_EQ(layer.Page().FindAll("delayLine").size(), 4);
  shownPanel->rowClicked(1);
  shownPanel->delay(15);
  shownPanel->rowClicked(2);
  shownPanel->hold();
  shownPanel->rowClicked(3);
  layer.Page().Screenshot("order-delay-send");
  layer.Tap("delayApply");
  QCoro::waitFor(std::move(task));
  EXPECT_FALSE(shownPanel->isOpen());
  EXPECT_EQ(DelayBodies().size(), 1u);
}

}  // namespace
}  // namespace velk
