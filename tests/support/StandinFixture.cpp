#include "support/StandinFixture.h"

#include <algorithm>
#include <filesystem>

#include "data/BranchData.h"
#include "data/CardOrderCloser.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk::testing {

void OrderServerFixture::SetUp() {
  StateManager::ResetForTests();
  OrderManager::ResetForTests();
  CommunicationOrder::ResetForTests();
  OrderManager::ConnectOrderClient();
  // Order ids repeat from one stand-in to the next: no card sale kept by an earlier test.
  std::filesystem::remove(CardSaleJournal::Local().File());
  std::filesystem::remove(CardOrderCloser::Local().File());
  Globals::SetUniqueID(PosID);
  server_ = std::make_unique<standins::OrderServer>(BranchText());
  ASSERT_TRUE(server_->Start());
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(server_->BaseUrl()));
  SignIn(StaffNick);
  StateManager::ToastEvent.Subscribe(
      [this](const void*, NoticeType type, const std::optional<std::string>& text) {
        if (type == NoticeType::Error) Toasts.push_back(text);
      });
}

void OrderServerFixture::TearDown() {
  StateManager::ResetForTests();
  OrderManager::ResetForTests();
  // Kept-alive connections would hold the stand-in's workers until their idle time-out.
  http::CloseIdleConnections();
  if (server_) server_->Stop();
  server_.reset();
  CommunicationOrder::ResetForTests();
}

std::string OrderServerFixture::BranchText() const { return standins::BranchCatalog::StubBranchText(); }

standins::RecordedRequest OrderServerFixture::Last() const {
  auto last = server_->LastRequest();
  // EXPECT does not end the test, so an empty request is returned and the caller's own checks
  // still run.
  EXPECT_TRUE(last.has_value()) << "the stand-in received no request";
  return last.value_or(standins::RecordedRequest{});
}

std::vector<std::string> OrderServerFixture::Calls() const {
  std::vector<std::string> calls;
  for (const auto& r : server_->Requests()) calls.push_back(r.Method + " " + r.Path);
  return calls;
}

int OrderServerFixture::Count(const std::string& call) const {
  const auto calls = Calls();
  return int(std::count(calls.begin(), calls.end(), call));
}

void OrderServerFixture::SignIn(std::optional<std::string> nickName) {
  StateManager::SetCurrentStaff(std::make_shared<Staff>(std::move(nickName)));
}

void DemoBranchFixture::SetUp() {
  DialogManager::ResetForTests();
  if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  OrderServerFixture::SetUp();
  // A fatal assertion in the base SetUp returns only from that function; without this check the
  // steps below would run with no working server.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  // The replacement finishes at once, so tests spend no time settling. It is static state, which
  // is why TearDown sets it back to null.
  StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
}

void DemoBranchFixture::TearDown() {
  StateManager::SetSettleWait(nullptr);
  BranchData::ResetForTests();
  OrderServerFixture::TearDown();
  DialogManager::ResetForTests();
}

std::string DemoBranchFixture::BranchText() const { return standins::BranchCatalog::DemoBranchText(); }

}  // namespace velk::testing
