// Feeds arbitrary reply texts to the branch-data load. A reply that is refused changes nothing
// (the published set stays the very same); one that loads publishes a new set whose lists can
// be read. Every telemetry line on the way stays readable JSON.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "FuzzChecks.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"

namespace {

bool Setup() {
  velk::TelemetryService::SetSink(std::make_shared<velk::fuzz::ReadableTelemetrySink>());
  auto terminal = std::make_shared<velk::TerminalSetting>();
  terminal->BranchID = "b-mine";
  velk::Globals::SetTerminalSettings(terminal);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using velk::BranchData;
  using velk::fuzz::Require;
  static const bool ready = Setup();
  (void)ready;
  BranchData::ResetForTests();
  const auto before = BranchData::Current();
  const auto result = BranchData::Load(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto after = BranchData::Current();
  if (!result) {
    Require(after == before, "a refused reply changed the published data");
    Require(!result.Error.empty(), "a refused reply gives no reason");
    return 0;
  }
  Require(after != before, "a reply that loaded published nothing");
  (void)after->GetMenus();
  (void)after->GetSpecialRequests();
  (void)after->GetSpecialRequestPrefixes();
  (void)after->GetVoidReasons();
  (void)after->GetTableTypes();
  return 0;
}
