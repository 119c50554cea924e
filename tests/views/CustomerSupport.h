#pragma once
// The customer, history and loyalty screens against the cloud and order-server stand-ins: the
// shared view models start afresh, the overlay settles at once, and a few helpers edit the
// stand-ins' customers and reward data before a flow starts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "services/CloudTestFixture.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/OrderServer.h"
#include "views/customer/CustomerHistoryViewModel.h"
#include "views/customer/CustomerLoyaltyViewModel.h"
#include "views/customer/CustomerViewModel.h"

namespace velk::testing {

class CustomerScreensFixture : public CloudFixture {
 protected:
  static constexpr const char* PosID = "TERMINAL-1";

  void SetUp() override {
    CloudFixture::SetUp();
    // The order manager and the order client are both reset before they are connected, so the
    // connection joins two fresh sides.
    OrderManager::ResetForTests();
    CommunicationOrder::ResetForTests();
    OrderManager::ConnectOrderClient();
    Globals::SetUniqueID(PosID);
    orders = std::make_unique<standins::OrderServer>(standins::BranchCatalog::StubBranchText());
    // The server has to be running before its address is handed to the client on the next line.
    ASSERT_TRUE(orders->Start());
    ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(orders->BaseUrl()));
    StateManager::SetCurrentStaff(std::make_shared<Staff>(std::string("Ann")));
    // Replaces the settling delay with a coroutine that finishes at once, so flows that wait for
    // it take no real time.
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    CustomerViewModel::ResetForTests();
    CustomerHistoryViewModel::ResetForTests();
    CustomerLoyaltyViewModel::ResetForTests();
  }
  void TearDown() override {
    // Jobs still running could touch the state reset below, so they get up to five seconds to
    // finish first.
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    CustomerViewModel::ResetForTests();
    CustomerHistoryViewModel::ResetForTests();
    CustomerLoyaltyViewModel::ResetForTests();
    OrderManager::ResetForTests();
    // Kept-alive connections are dropped before the server they lead to is stopped.
    http::CloseIdleConnections();
    orders->Stop();
    CommunicationOrder::ResetForTests();
    CloudFixture::TearDown();
  }

  // The stand-in's collection, changed by `edit`.
  void EditCollection(const char* name, const std::function<void(nlohmann::json&)>& edit) {
    auto items = nlohmann::json::parse(cloud->Collection(name));
    edit(items);
    cloud->SetCollection(name, items.dump());
  }
  void AddCustomer(const std::string& id, const std::string& first, const std::string& phone) {
    EditCollection("customers", [&](nlohmann::json& list) {
      // The null membership makes the customer a non-member, and the one phone number is what the
      // phone searches find.
      list.push_back({{"ID", id}, {"CompanyID", cloud->CompanyID()}, {"FName", first}, {"LName", "Test"},
                      {"CustomerMembership", nullptr},
                      {"PhoneNumbers", nlohmann::json::array({{{"ID", 9}, {"Phone", phone}, {"CustomerID", id}}})},
                      {"Addresses", nlohmann::json::array()}});
    });
  }
  // The stored membership of a customer: its points and credit.
  std::pair<int, std::string> StoredBalance(const std::string& id) {
    // An unknown customer and one without a membership both give {-1, ""}, which differs from a
    // member with 0 points. The credit is JSON text, so an amount stored as a string keeps its
    // quotes.
    for (const auto& c : nlohmann::json::parse(cloud->Collection("customers")))
      if (c.value("ID", "") == id && c["CustomerMembership"].is_object())
        return {c["CustomerMembership"].value("Points", 0), c["CustomerMembership"]["PrepaidAmt"].dump()};
    return {-1, ""};
  }
  void SetStoredPoints(const std::string& id, int points) {
    EditCollection("customers", [&](nlohmann::json& list) {
      // On a null membership the indexing creates an object holding only Points, so a non-member
      // gains a membership record here. An unknown ID changes nothing.
      for (auto& c : list)
        if (c.value("ID", "") == id) c["CustomerMembership"]["Points"] = points;
    });
  }
  // Returns copies in the order received, so a result stays valid after ClearRequests. The path
  // must match in full: a request for one customer is not counted under the collection's path.
  std::vector<standins::RecordedRequest> CloudRequests(const std::string& method, const std::string& path) const {
    std::vector<standins::RecordedRequest> found;
    for (const auto& r : cloud->Requests())
      if (r.Method == method && r.Path == path) found.push_back(r);
    return found;
  }

  std::unique_ptr<standins::OrderServer> orders;
};

}  // namespace velk::testing
