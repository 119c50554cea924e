// Feeds arbitrary LAN messages to the handler: the first byte chooses whether the rest arrives
// as received text (Base64 and decryption) or as plain text sealed with the key (payload
// reading, filters and dispatch). Messages may be dropped; nothing may crash, hang or end the
// process (the exit hook is stubbed). Every telemetry line stays readable JSON, and a message
// that cannot be decrypted changes nothing: no event, the last accepted time stamp unchanged.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "data/TelemetrySink.h"
#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/Menu.h"
#include "model/RecordContext.h"
#include "services/Aes.h"
#include "services/UDPEventManager.h"
#include "shell/core/StateManager.h"

namespace {

using namespace velk;

// Answers the lookups from fixed objects: one branch, one company, a blank menu item for whatever
// id is asked, and null or no value for the rest. Messages thus run against the same data on each
// input, and the code that reads them also meets lookups that find nothing.
class FuzzBranch : public IBranchLookup {
 public:
  FuzzBranch() {
    branch->ID = "B";
    company->ID = "C";
  }
  std::shared_ptr<Branch> BranchDetails() const override { return branch; }
  std::shared_ptr<Company> CompanyDetails() const override { return company; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return nullptr; }
  std::optional<std::string> GoogleMapKey() const override { return std::nullopt; }
  // A new blank item per call, so a change made to one does not carry over into the next lookup.
  std::shared_ptr<MenuItem> GetMenuItem(int) const override { return std::make_shared<MenuItem>(); }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  std::optional<std::string> GetVariantName(std::optional<int>, bool) const override { return std::nullopt; }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override { return nullptr; }

  std::shared_ptr<Branch> branch = std::make_shared<Branch>();
  std::shared_ptr<Company> company = std::make_shared<Company>();
};

// The 32 bytes 0, 1, ... 31. Setup installs this key in the manager and the entry point seals with
// it; the two must match, or sealed messages would no longer get past decryption.
std::vector<uint8_t> Key() {
  std::vector<uint8_t> key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(i);
  return key;
}

// Kept here as well as in the telemetry service, so that the entry point can clear and read the
// values logged for one input.
std::shared_ptr<fuzz::ReadableTelemetrySink> telemetry = std::make_shared<fuzz::ReadableTelemetrySink>();
std::size_t events = 0;

bool Setup() {
  // Static because the installed lookup returns a reference to it long after Setup has returned.
  static FuzzBranch branch;
  auto ctx = RecordContext::Live();
  ctx.Branch = []() -> const IBranchLookup& { return branch; };
  RecordContext::Install(ctx);
  TelemetryService::SetSink(telemetry);
  Globals::SetUniqueID("T");
  Globals::SetProfile("QA");
  StateManager::SetCurrentPOSState(POS_STATE::DTW);
  UDPEventManager::SetKeyForTests(Key());
  UDPEventManager::SetExitHook([] {});
  using M = UDPEventManager;
  M::ReturnHomeEvent.Subscribe([](const void*) { ++events; });
  M::DataInvalidatedEvent.Subscribe([](const void*) { ++events; });
  // An order text of "throw" makes this subscriber fail after it has been counted, so an input can
  // also exercise dispatch with a throwing subscriber.
  M::UpdateOrderBroadcast.Subscribe([](const void*, const M::Text& s) {
    ++events;
    if (s == "throw") throw std::runtime_error("subscriber failure");
  });
  M::UpdateOnlineOrderEvent.Subscribe([](const void*) { ++events; });
  M::UpdateFloorPlanEvent.Subscribe([](const void*) { ++events; });
  M::AnOrderSomewhereUpdatedEvent.Subscribe([](const void*, const M::Text&) { ++events; });
  M::NotificationUpdateEvent.Subscribe([](const void*, const NotificationEventArgs&) { ++events; });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Setup runs on the first input only; repeating it would subscribe the counting handlers again.
  static const bool ready = Setup();
  static const std::vector<uint8_t> key = Key();
  (void)ready;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  // State outlives an input within the process. Without these resets, an earlier message's time
  // stamp, events or logged failure would leak into the checks below.
  UDPEventManager::SetLastMessageForTests(DateTime());
  events = 0;
  telemetry->firstValues.clear();
  // The lowest bit decides: bytes 01 68 69 seal "hi" first, 02 68 69 pass "hi" as received. Key
  // and last argument are constant, so a kept input can be replayed.
  if (data[0] & 1) UDPEventManager::ProcessUDPEvent(Aes::SealMessage(text, key, std::vector<uint8_t>(16, 0)));
  else UDPEventManager::ProcessUDPEvent(text);
  const auto& logged = telemetry->firstValues;
  // The failure is recognised by this exact text as an event's first property value; if the
  // manager's wording changes, both checks below silently stop running.
  if (std::find(logged.begin(), logged.end(), "Failed to parse order data") != logged.end()) {
    fuzz::Require(events == 0, "a message that cannot be decrypted raised an event");
    fuzz::Require(UDPEventManager::LastMessage() == DateTime(), "a message that cannot be decrypted was accepted");
  }
  return 0;
}
