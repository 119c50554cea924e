// The customer-facing display on the order-server stand-in: sizes by display type, the closing
// panel and payment summary through both order events, the slideshow from the image cache, the
// logo rule, the slideshow period, and the page on screen with and without an order.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "data/BranchData.h"
#include "data/Images.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/display/CFDViewModel.h"
#include "views/display/CustomerFacingDisplay.h"
#include "views/order/OrderTreeView.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
constexpr int Plain = 1002;

class CustomerDisplayTest : public testing::OrderServerFixture {
 protected:
  std::string BranchText() const override { return standins::BranchCatalog::DemoBranchText(); }

  void SetUp() override {
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    OrderServerFixture::SetUp();
    OrderTreeView::ResetForTests();
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    StateManager::SetStaff(BranchData::GetStaff(1));
    // The branch whose advertising pictures the display shows.
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->BranchID = nlohmann::json::parse(BranchText())["Branches"][0]["ID"].get<std::string>();
    Globals::SetTerminalSettings(terminal);
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
  }
  void TearDown() override {
    shown_.reset();
    ThemeManager::ResetForTests();
    OrderManager::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    BranchData::ResetForTests();
    Globals::SetImageFolder(std::nullopt);
    Globals::SetTerminalSettings(nullptr);
    OrderServerFixture::TearDown();
  }
  // Reloads the demo branch with `edit` applied to its JSON.
  template <class Edit>
  void LoadBranch(Edit edit) {
    auto branch = nlohmann::json::parse(BranchText());
    edit(branch);
    ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
  }
  std::string LockedOrder() {
    const std::string id = Server().CreateOrder(PosID, "to go");
    Server().AddLine(id, Plain);
    EXPECT_TRUE(CO::LockOrder(id));
    return id;
  }

  std::unique_ptr<test::ShownPage> shown_;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
};

TEST_F(CustomerDisplayTest, TextSizesFollowTheDisplayType) {
  struct Case {
    int type;
    CFDViewModel::Sizes sizes;
  };
  const Case cases[] = {{1, {20, 14, 14}}, {2, {24, 19, 15}}, {3, {30, 24, 18}}, {0, {20, 14, 14}}, {7, {20, 14, 14}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    LoadBranch([&](nlohmann::json& b) { b["PosDisplaySetting"]["CustomerDisplayType"] = c.type; });
    CFDViewModel vm;
    EXPECT_EQ(vm.SizeTotal, c.sizes.Total);
    EXPECT_EQ(vm.SizeSubtotal, c.sizes.Subtotal);
    EXPECT_EQ(vm.SizeHeader, c.sizes.Header);
  }
}

TEST_F(CustomerDisplayTest, TheClosingPanelShowsWhileTheOrderIsPaid) {
  CFDViewModel vm;
  int announced = 0;
  QObject::connect(&vm, &CFDViewModel::CurrentOrderChanged, [&] { ++announced; });
  const std::string id = LockedOrder();  // a new current order
  EXPECT_FALSE(vm.IsOrderClosed());
  EXPECT_EQ(vm.PaymentType(), Globals::GetTranslatedString("Free"));
  EXPECT_EQ(announced, 1);

  // Paid: a fresh copy of the same order.
  const auto paid = CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount);
  ASSERT_TRUE(paid);
  OrderManager::SetCurrentOrder(paid);
  EXPECT_TRUE(vm.IsOrderClosed());
  const std::string cash = vm.PaymentType();
  EXPECT_EQ(cash, Globals::GetPaymentTypeName(std::string("cash")).value_or(""));
  EXPECT_EQ(vm.Figures()->TotalText(), QString::fromStdString(DecimalUtil::ToMoney(paid->TotalAmount())));
  EXPECT_EQ(announced, 2);

  // Cleared after payment: the panel goes, the summary stays, the totals read from no order.
  OrderManager::SetCurrentOrder(nullptr);
  EXPECT_FALSE(vm.IsOrderClosed());
  EXPECT_EQ(vm.PaymentType(), cash);
  EXPECT_EQ(vm.Figures()->rowCount(), 0);
  EXPECT_EQ(announced, 3);
}

TEST_F(CustomerDisplayTest, TheClosingPanelNamesChangeOnlyWhenThereIsSome) {
  CFDViewModel vm(nullptr);
  const struct {
    const char* name;
    const char* over;  // paid beyond the balance
    const char* change;
  } cases[] = {{"paid exactly", "0", ""}, {"paid over", "5.00", "$5.00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LockedOrder();
    const auto paid = CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount + Decimal::Parse(c.over));
    ASSERT_TRUE(paid);
    OrderManager::SetCurrentOrder(paid);
    EXPECT_TRUE(vm.IsOrderClosed());
    EXPECT_EQ(vm.ChangeText(), QString::fromLatin1(c.change));
    OrderManager::SetCurrentOrder(nullptr);
  }
}

TEST_F(CustomerDisplayTest, TheSlideshowTakesCachedPicturesOnlyAndNeverDownloads) {
  const auto folder = std::filesystem::path(std::getenv("VELKPOS_DATA_DIR")) / "ad-images";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "ad2.png") << "png";
  Globals::SetImageFolder(folder);
  struct Case {
    const char* name;
    bool withAds;
    QStringList expected;
  };
  const QString cached = QString::fromStdString(BranchImages::FileHandle(folder / "ad2.png"));
  const QString placeholder = QString::fromLatin1(CFDViewModel::PlaceholderPicture);
  const Case cases[] = {
      // ad3.png is not in the cache: the placeholder, in its place.
      {"two ads, one cached", true, {cached, placeholder}},
      {"no ads", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBranch([&](nlohmann::json& b) {
      for (auto& branch : b["Branches"])
        if (!c.withAds) branch["AdImages"] = nlohmann::json::array();
    });
    Server().ClearRequests();
    CFDViewModel vm;
    ASSERT_TRUE(test::SpinUntil([&] { return vm.ImagesLoaded(); }));
    EXPECT_EQ(vm.ImagesList(), c.expected);
    EXPECT_TRUE(Server().Requests().empty());
  }
}

TEST_F(CustomerDisplayTest, LogoAndSlideshowPeriodFollowTheBranch) {
  struct Case {
    const char* name;
    int imageID;
    int speed;
    const char* logo;
    int delay;
  };
  const Case cases[] = {
      {"no company logo", 0, 8, CustomerFacingDisplay::ProductLogo, 8000},
      // The company has a logo that was never loaded: the placeholder, not the product logo.
      {"company logo not loaded", 3, 1, CFDViewModel::PlaceholderPicture, 1000},
      // No period: the first picture stays.
      {"no period", 0, 0, CustomerFacingDisplay::ProductLogo, 0},
      {"negative period", 0, -5, CustomerFacingDisplay::ProductLogo, 0},
      // Longer than a timer counts in milliseconds: the longest it can, never a wrapped number.
      {"a period of years", 0, 2147483647, CustomerFacingDisplay::ProductLogo, 2147483647},
      {"just past what a timer counts", 0, 2147484, CustomerFacingDisplay::ProductLogo, 2147483647},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadBranch([&](nlohmann::json& b) {
      b["Company"]["ImageID"] = c.imageID;
      b["PosDisplaySetting"]["SlideshowSpeed"] = c.speed;
    });
    CustomerFacingDisplay page;
    page.NavigatedTo();
    EXPECT_EQ(page.storeLogo().toString(), QString::fromLatin1(c.logo));
    EXPECT_EQ(page.delay(), c.delay);
  }
}

TEST_F(CustomerDisplayTest, TheRegisteredPageFillsTheCustomerWindow) {
  EXPECT_EQ(PageRegistry::CustomerDisplaySource().toString(), QStringLiteral("qrc:/VelkPos/PlaceholderPage.qml"));
  RegisterDisplayPages();
  EXPECT_EQ(PageRegistry::CustomerDisplaySource().toString(), QStringLiteral("qrc:/VelkPos/CustomerFacingDisplay.qml"));
  // Only the display goes again: the pages the program registered serve the tests that follow.
  PageRegistry::RegisterCustomerDisplay(QString());
}

TEST_F(CustomerDisplayTest, OnScreenWithoutAndWithAnOrder) {
  LoadBranch([](nlohmann::json& b) { b["PosDisplaySetting"]["SlideshowSpeed"] = 0; });
  // No order at all: nothing bound to the totals warns.
  shown_ = std::make_unique<test::ShownPage>("CustomerFacingDisplay.qml");
  ASSERT_TRUE(shown_->Root());
  auto* page = shown_->PageController<CustomerFacingDisplay>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(test::SpinUntil([&] { return page->viewModel()->ImagesLoaded(); }));
  // Two pictures and no period: the slideshow stands still on the first.
  EXPECT_EQ(page->viewModel()->ImagesList().size(), 2);
  auto* timer = shown_->Root()->findChild<QObject*>("displaySlideTimer");
  ASSERT_TRUE(timer);
  EXPECT_FALSE(timer->property("running").toBool());
  EXPECT_FALSE(shown_->Find("displayClosedPanel")->isVisible());
  const int before = test::QmlWarningCount();

  const std::string id = Server().CreateOrder(PosID, "to go");
  for (int item : {Plain, Plain, 1101, 1301}) Server().AddLine(id, item);
  ASSERT_TRUE(CO::LockOrder(id));
  EXPECT_TRUE(test::SpinUntil([&] { return shown_->Find("orderRow_0") != nullptr; }));
  EXPECT_FALSE(shown_->Find("displayTotalText")->property("text").toString().isEmpty());
  shown_->Screenshot("customer-display");

  OrderManager::SetCurrentOrder(CO::PayCash(OrderManager::CurrentOrder()->BalanceAmount));
  EXPECT_TRUE(test::SpinUntil([&] { return shown_->Find("displayClosedPanel")->isVisible(); }));
  shown_->Screenshot("customer-display-paid");
  OrderManager::SetCurrentOrder(nullptr);
  EXPECT_TRUE(test::SpinUntil([&] { return !shown_->Find("displayClosedPanel")->isVisible(); }));
  EXPECT_EQ(test::QmlWarningCount(), before);
}

}  // namespace
}  // namespace velk
