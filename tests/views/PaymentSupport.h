#pragma once
// The payment screens' tests: the order-server stand-in with the demo branch, the shared order
// tree, a fresh payment view model, the busy overlay without its settle time, and every toast
// by kind.
#include <gtest/gtest.h>
#include <QCoroTask>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CompanionServiceServer.h"
#include "support/StandinFixture.h"
#include "views/order/OrderTreeView.h"
#include "views/payment/PaymentPage.h"
#include "views/payment/PaymentViewModel.h"

namespace velk::testing {

class PaymentFixture : public DemoBranchFixture {
 protected:
  static constexpr int Plain = 1002;  // a menu item of the demo branch

  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    OrderTreeView::ResetForTests();
    PaymentViewModel::ResetForTests();
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Info) Infos.push_back(text.value_or(""));
      if (type == NoticeType::Success) Successes.push_back(text.value_or(""));
    });
    vm = PaymentViewModel::GetInstance();
  }
  void TearDown() override {
    OrderManager::ResetForTests();
    PaymentViewModel::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    ThemeManager::ResetForTests();
    DemoBranchFixture::TearDown();
  }

  // A to-go order with `lines` lines of the plain item, locked by this terminal and shown by the
  // payment view model.
  std::string Locked(int lines = 1, const std::string& type = "to go") {
    const std::string id = Server().CreateOrder(PosID, type);
    for (int i = 0; i < lines; ++i) Server().AddLine(id, Plain);
    EXPECT_TRUE(CommunicationOrder::LockOrder(id));
    vm->Reset();
    return id;
  }
  // The request of that call, last of them; fails when there is none.
  standins::RecordedRequest Request(const std::string& call) {
    const auto requests = Server().Requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
      if (it->Method + " " + it->Path == call) return *it;
    ADD_FAILURE() << "no " << call;
    return {};
  }
  static std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

  PaymentViewModel* vm = nullptr;
  std::vector<std::string> Infos, Successes;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
};

// The payment page itself, over the order server and the companion service (drawer, printers,
// pole display, card terminals), made after both are up.
class PaymentPageFixture : public PaymentFixture {
 protected:
  void SetUp() override {
    PaymentFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    page = std::make_unique<PaymentPage>();
    vm = page->viewModel();
  }
  void TearDown() override {
    page.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    PaymentFixture::TearDown();
    companion_.Stop();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
  }

  void Type(const std::string& digits) {
    for (char d : digits) page->numberClicked(QString(QChar(d)));
  }
  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

  std::unique_ptr<PaymentPage> page;
  standins::CompanionServiceServer companion_;
};

}  // namespace velk::testing
