#pragma once
// A test fixture with the three peers of a payment running in-process on ephemeral ports, all
// serving the demo branch: the order server (with everything OrderServerFixture gives), the
// companion service (printers, drawer, pole display, card terminals) and the cloud back office,
// the clients pointed at them, the branch loaded and a pole display configured.
#include <memory>
#include <string>
#include <vector>

#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/StandinFixture.h"

namespace velk::testing {

class PeersFixture : public OrderServerFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string BranchText() const override;

  standins::CompanionServiceServer& Companion() { return companion_; }
  standins::CloudServer& Cloud() { return *cloud_; }
  // The companion's print paths, in the order they arrived.
  std::vector<std::string> PrintPaths() const;

 private:
  standins::CompanionServiceServer companion_;
  std::unique_ptr<standins::CloudServer> cloud_;
};

}  // namespace velk::testing
