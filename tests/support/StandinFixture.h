#pragma once
// A test fixture with the order-server stand-in running in-process on an ephemeral port, the
// order-server client pointed at it, this terminal's identity fixed, a signed-in staff member
// and every error toast collected.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Staff.h"
#include "standins/OrderServer.h"

namespace velk::testing {

class OrderServerFixture : public ::testing::Test {
 protected:
  static constexpr const char* PosID = "TERMINAL-1";
  static constexpr const char* StaffNick = "Ann";

  void SetUp() override;
  void TearDown() override;
  // The branch data the stand-in serves (the small built-in branch unless a fixture says).
  virtual std::string BranchText() const;

  standins::OrderServer& Server() { return *server_; }
  // The last request the stand-in received (fails the test when there is none).
  standins::RecordedRequest Last() const;
  void SignIn(std::optional<std::string> nickName);
  // "METHOD /path" of each request the stand-in received since its last ClearRequests, and
  // how many of them are `call`.
  std::vector<std::string> Calls() const;
  int Count(const std::string& call) const;

  std::vector<std::optional<std::string>> Toasts;

 private:
  std::unique_ptr<standins::OrderServer> server_;
};

// A screen's starting point on the stand-in: the demo branch served and loaded, English texts,
// the manager (every permission) signed in, the busy overlay's settle wait zero and no dialog
// left open.
class DemoBranchFixture : public OrderServerFixture {
 protected:
  static constexpr int ManagerID = 1;

  void SetUp() override;
  void TearDown() override;
  std::string BranchText() const override;
};

}  // namespace velk::testing
