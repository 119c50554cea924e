#include "support/PeersFixture.h"

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"
#include "standins/BranchCatalog.h"

namespace velk::testing {

std::string PeersFixture::BranchText() const { return standins::BranchCatalog::DemoBranchText(); }

void PeersFixture::SetUp() {
  OrderServerFixture::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so it has to be checked
  // here.
  if (HasFatalFailure()) return;
  ASSERT_TRUE(companion_.Start());
  ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
  cloud_ = std::make_unique<standins::CloudServer>(BranchText());
  ASSERT_TRUE(cloud_->Start());
  CommunicationCloud::SetNewServerIP(cloud_->BaseUrl());
  auto terminal = std::make_shared<TerminalSetting>();
  terminal->LineDisplayPort = "COM3";
  terminal->LineDisplayCommandSet = "epson";
  Globals::SetTerminalSettings(terminal);
  ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
}

void PeersFixture::TearDown() {
  BranchData::ResetForTests();
  Globals::SetTerminalSettings(nullptr);
  OrderServerFixture::TearDown();
  // Still null when setup ended before the cloud server was created.
  if (cloud_) cloud_->Stop();
  CommunicationCloud::ResetForTests();
  companion_.Stop();
  PeripheralService::ResetForTests();
}

std::vector<std::string> PeersFixture::PrintPaths() const {
  std::vector<std::string> paths;
  for (const auto& job : companion_.PrintJobs()) paths.push_back(job.Path);
  return paths;
}

}  // namespace velk::testing
