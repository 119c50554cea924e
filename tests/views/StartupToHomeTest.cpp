// From an empty local folder to HOME against the stand-ins: welcome page, terminal set-up with
// the demo login, the data load, the main page.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <fstream>
#include <sstream>

#include "ViewsHarness.h"
#include "views/order/OrderPage.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/SettingsFile.h"
#include "model/core/Record.h"
#include "services/Bridge.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "shell/Quendel.h"
#include "shell/ThemeManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "shell/startup/BranchSelect.h"
#include "shell/startup/InitializationPage.h"
#include "shell/startup/Setup.h"
#include "shell/startup/SetupViewModel.h"
#include "shell/startup/StartupExit.h"
#include "standins/BranchCatalog.h"
#include "standins/CloudServer.h"
#include "standins/OrderServer.h"
#include "support/ScriptedPresenter.h"

namespace velk {
namespace {

// The companion program: grants every command.
class GrantingChannel final : public BridgeChannel {
 public:
  void SendMessage(const BridgeValueSet& request, ReplyHandler onReply) override {
    auto response = std::make_shared<BridgeResponse>();
    response->Message = BridgeValueSet{{"result", true}, {"error", std::string()}};
    onReply(response, nullptr);
  }
};

using SetupPage = velk::Setup;  // gtest's Test has a member of that name

TEST(StartupToHomeTest, AFreshTerminalWalksEveryStartUpStateToHome) {
  standins::CloudServer cloud;
  standins::OrderServer orders(standins::BranchCatalog::DemoBranchText());
  ASSERT_TRUE(cloud.Start());
  ASSERT_TRUE(orders.Start(0));
  InstallationSettings settings;
  settings.Profiles["PROD"] = InstallationProfile{std::string("https://backoffice.example"), cloud.BaseUrl()};
  Installation::SetCurrentForTests(settings);
  // A fresh terminal: no terminal file and no settings file (another test of this program may
  // have written one into the shared folder).
  std::filesystem::remove(LocalFolder::File("terminal"));
  std::filesystem::remove(LocalFolder::File(SettingsFile::FileName));
  Globals::ResetForTests();
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  Globals::SetTerminalNameService(CommunicationOrder::TerminalNames());  // as the application does
  StateManager::ResetForTests();
  StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  InitializationPage::SetWaitForTests([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  int exits = 0;
  StartupExit::SetHook([&] { ++exits; });
  Bridge::SetConnection(std::make_shared<GrantingChannel>());

  test::ShownPage page("Quendel.qml");
  auto* shell = page.Root()->property("controller").value<Quendel*>();
  ASSERT_TRUE(shell);
  testing::ScopedPresenter presenter;  // the branch choice: the first branch
  presenter->Then([](const DialogRequest& request) {
    const auto list = BranchSelect::ListFromParameter(request.Arg("Parameter"));
    EXPECT_TRUE(list && !list->empty());
    return testing::ScriptedPresenter::Button(DiagResult::None, BranchSelect::BranchParameter(*list->front()));
  });
  auto frameItem = [&]() -> QQuickItem* {
    QQuickItem* loader = page.Find("frame");
    return loader ? loader->property("item").value<QQuickItem*>() : nullptr;
  };
  auto controllerOf = [&](auto* type) -> decltype(type) {
    QQuickItem* item = frameItem();
    return item ? item->property("controller").value<decltype(type)>() : nullptr;
  };

  StateManager::SetSetupState(SETUP_STATE::INIT);
  InitializationPage* welcome = nullptr;
  ASSERT_TRUE(test::SpinUntil([&] { return (welcome = controllerOf((InitializationPage*)nullptr)) && welcome->startEnabled(); },
                              std::chrono::seconds(10)));
  welcome->start();

  SetupPage* setup = nullptr;
  ASSERT_TRUE(test::SpinUntil([&] { return (setup = controllerOf((SetupPage*)nullptr)) != nullptr; }));
  EXPECT_EQ(StateManager::SetupState(), SETUP_STATE::SETUP_TERMINAL);
  const std::string address = "127.0.0.1:" + std::to_string(orders.Port());
  setup->viewModel()->SetUsername("demo");
  setup->viewModel()->SetPassword("demo");
  setup->viewModel()->SetLocalServer(QString::fromStdString(address));
  setup->checkBranch();

  ASSERT_TRUE(test::SpinUntil([] { return StateManager::SetupState() == SETUP_STATE::HOME; }, std::chrono::seconds(30)));
  EXPECT_TRUE(test::SpinUntil([&] { return shell->frameName() == "HOME"; }));
  EXPECT_EQ(exits, 0);

  // The main page shows the home page; a stay order, signed in at the prompt, opens ORDER.
  QQuickItem* stay = nullptr;
  ASSERT_TRUE(test::SpinUntil([&] { return (stay = page.Find("stayButton")) != nullptr; }));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  presenter->Then(testing::ScriptedPresenter::Passcode("1234"));
  page.Tap(stay);
  ASSERT_TRUE(test::SpinUntil([] { return StateManager::CurrentPOSState() == POS_STATE::ORDER; }));
  ASSERT_TRUE(OrderManager::CurrentOrder());
  EXPECT_EQ(OrderManager::CurrentOrder()->OrderType, std::string("stay"));
  // The order page shows it, with the demo branch's menus, and greets the customer.
  EXPECT_TRUE(test::SpinUntil([&] { return page.Find("orderLineList") != nullptr && page.Find("menuItemGrid") != nullptr; }));
  EXPECT_EQ(page.Find("placeholderName"), nullptr);
  auto orderPage = [&]() -> OrderPage* {
    QQuickItem* inner = page.Find("lang1Frame");
    QQuickItem* item = inner ? inner->property("item").value<QQuickItem*>() : nullptr;
    return item ? item->property("controller").value<OrderPage*>() : nullptr;
  };
  EXPECT_TRUE(test::SpinUntil([&] { return orderPage() && orderPage()->IsShown(); }));

  // The terminal file holds the company, the branch and the address.
  std::ifstream in(LocalFolder::File("terminal"));
  std::stringstream text;
  text << in.rdbuf();
  const auto stored = json::Deserialize<std::shared_ptr<TerminalSetting>>(text.str());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->CompanyID, cloud.CompanyID());
  EXPECT_EQ(stored->BranchID, cloud.BranchID());
  EXPECT_EQ(stored->LocalServerIP, address);
  EXPECT_FALSE(BranchData::GetMenus().empty());
  // The name the welcome page could not fetch (no order-server address yet) was asked for after set-up.
  EXPECT_TRUE(Globals::TerminalName().has_value());

  StartupExit::SetHook(nullptr);
  Bridge::ResetForTests();
  InitializationPage::ResetForTests();
  Installation::SetCurrentForTests(std::nullopt);
  StateManager::ResetForTests();
  ThemeManager::ResetForTests();
}

}  // namespace
}  // namespace velk
