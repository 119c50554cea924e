#pragma once
// A test fixture with the cloud, map and promotion stand-ins running in-process on ephemeral
// ports, the clients pointed at them, terminal settings of the stand-in's company and branch,
// one loaded branch in the record context, recorded telemetry and every toast collected.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/TelemetrySink.h"
#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/Menu.h"
#include "model/RecordContext.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationPromotion.h"
#include "services/HttpTransport.h"
#include "shell/core/StateManager.h"
#include "standins/CloudServer.h"
#include "standins/MapServer.h"
#include "standins/PromotionServer.h"

namespace velk::testing {

// The loaded branch as the cloud and map calls read it; every other lookup knows nothing.
class CloudBranch : public IBranchLookup {
 public:
  // The three objects exist from the start, so SetUp and tests can set their fields without a null
  // check.
  std::shared_ptr<Branch> branch = std::make_shared<Branch>();
  std::shared_ptr<Company> company = std::make_shared<Company>();
  std::shared_ptr<PosOtherSetting> other = std::make_shared<PosOtherSetting>();
  // No map key until a test assigns one.
  std::optional<std::string> mapKey;

  std::shared_ptr<Branch> BranchDetails() const override { return branch; }
  std::shared_ptr<Company> CompanyDetails() const override { return company; }
  std::shared_ptr<TipsSetting> Tips() const override { return nullptr; }
  std::shared_ptr<PosOtherSetting> OtherSettings() const override { return other; }
  std::optional<std::string> GoogleMapKey() const override { return mapKey; }
  // Unlike the other item lookups this one finds any id, but each call builds a new default item,
  // so a change made to one result does not show in the next.
  std::shared_ptr<MenuItem> GetMenuItem(int) const override { return std::make_shared<MenuItem>(); }
  std::shared_ptr<MenuCategory> GetMenuCategory(int) const override { return nullptr; }
  std::shared_ptr<ModifierGroup> GetModifierGroup(int) const override { return nullptr; }
  std::shared_ptr<ModifierItem> GetModifierItem(int) const override { return nullptr; }
  std::shared_ptr<VariantGroup> GetVariantGroup(int) const override { return nullptr; }
  std::shared_ptr<Variant> GetVariant(int) const override { return nullptr; }
  std::optional<std::string> GetVariantName(std::optional<int>, bool) const override { return std::nullopt; }
  std::shared_ptr<SpecialRequest> GetSpecialRequest(int) const override { return nullptr; }
  std::shared_ptr<SpecialRequestPrefix> GetSpecialRequestPrefix(const std::string&) const override { return nullptr; }
};

// Equality lets a test compare the whole toast list at once; an absent text differs from an empty
// one.
struct Toast {
  NoticeType Type;
  std::optional<std::string> Text;
  friend bool operator==(const Toast&, const Toast&) = default;
};

class CloudFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    StateManager::ResetForTests();
    Globals::ResetForTests();
    CommunicationCloud::ResetForTests();
    CommunicationPromotion::ResetForTests();
    // The fixture keeps its own pointer to the sink, so Actions can read the events after the code
    // under test has sent them.
    telemetry = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(telemetry);

    cloud = std::make_unique<standins::CloudServer>();
    map = std::make_unique<standins::MapServer>();
    promotion = std::make_unique<standins::PromotionServer>();
    // A failed start ends SetUp here, and googletest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(cloud->Start());
    ASSERT_TRUE(map->Start());
    ASSERT_TRUE(promotion->Start());
    // The ports are ephemeral, so the addresses can be read only after Start.
    CommunicationCloud::SetNewServerIP(cloud->BaseUrl());
    CommunicationCloud::SetGoogleServerIP(map->BaseUrl());
    InstallationSettings installation;
    installation.PromotionServiceAddress = promotion->BaseUrl();
    Installation::SetCurrentForTests(installation);

    settings = std::make_shared<TerminalSetting>();
    settings->CompanyID = cloud->CompanyID();
    settings->BranchID = cloud->BranchID();
    Globals::SetTerminalSettings(settings);

    branch.branch->ID = cloud->BranchID();
    branch.branch->CompanyID = cloud->CompanyID();
    branch.branch->Latitude = 45.5231;
    branch.branch->Longitude = -122.6765;
    branch.company->ID = cloud->CompanyID();
    branch.other->PlaceAutoCompleteRadius = 8000;
    // Tests of one process share the local folder: start without return logs.
    for (const auto& log : ReturnLogs()) std::filesystem::remove(log);

    // Begins with the live context and replaces just the clock and the branch lookup.
    auto ctx = RecordContext::Live();
    ctx.Now = [this] { return now; };
    // The return type must be spelled out: without it the lambda would return a copy of the
    // CloudBranch instead of a reference to the member.
    ctx.Branch = [this]() -> const IBranchLookup& { return branch; };
    // Install hands back the context it replaced, which TearDown puts back.
    previous_ = RecordContext::Install(std::move(ctx));

    // The subscriber captures this fixture, so it must not be called once the test object is gone.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      toasts.push_back({type, text});
    });
  }

  void TearDown() override {
    StateManager::ResetForTests();
    RecordContext::Install(std::move(previous_));
    http::CloseIdleConnections();
    // The list type is written out because the three pointers have different types and none could
    // be deduced from bare braces.
    for (standins::StandinServer* s : std::initializer_list<standins::StandinServer*>{cloud.get(), map.get(), promotion.get()})
      if (s) s->Stop();
    CommunicationCloud::ResetForTests();
    CommunicationPromotion::ResetForTests();
    Installation::SetCurrentForTests(std::nullopt);
    Globals::ResetForTests();
    TelemetryService::SetSink(nullptr);
  }

  // The last request a stand-in received (fails the test when there is none).
  static standins::RecordedRequest Last(const standins::StandinServer& server) {
    auto last = server.LastRequest();
    // ASSERT_TRUE cannot be used in a function that returns a value. The empty request returned
    // below lets the caller's checks go on without reading an empty optional.
    EXPECT_TRUE(last.has_value()) << server.Name() << " received no request";
    return last.value_or(standins::RecordedRequest{});
  }

  // The return logs in the local folder, oldest name first.
  static std::vector<std::filesystem::path> ReturnLogs() {
    // The paths are collected before anyone uses them, so SetUp can delete the files without
    // disturbing a running directory iteration.
    std::vector<std::filesystem::path> logs;
    for (const auto& entry : std::filesystem::directory_iterator(LocalFolder::Path()))
      if (entry.path().filename().string().starts_with("cloud-return-log_")) logs.push_back(entry.path());
    // Directory iteration has no defined order; sorting by path gives tests a stable one.
    std::sort(logs.begin(), logs.end());
    return logs;
  }

  // Keeps the order of arrival, and a toast without text stays in the list as nullopt.
  std::vector<std::optional<std::string>> ToastsOf(NoticeType type) const {
    std::vector<std::optional<std::string>> texts;
    for (const auto& t : toasts)
      if (t.Type == type) texts.push_back(t.Text);
    return texts;
  }

  // The "action" of every recorded telemetry event of that name.
  std::vector<std::string> Actions(const std::string& eventName) const {
    // An event without an "action" property adds nothing, while one whose action has no value adds
    // an empty string.
    std::vector<std::string> actions;
    for (const auto& e : telemetry->Events()) {
      if (e.Name != eventName) continue;
      for (const auto& [key, value] : e.Properties)
        if (key == "action") actions.push_back(value.value_or(""));
    }
    return actions;
  }

  std::unique_ptr<standins::CloudServer> cloud;
  std::unique_ptr<standins::MapServer> map;
  std::unique_ptr<standins::PromotionServer> promotion;
  std::shared_ptr<TerminalSetting> settings;
  std::shared_ptr<RecordingTelemetrySink> telemetry;
  // The record context returns a reference to this member, so it has to outlive the installed
  // context.
  CloudBranch branch;
  // The clock of the records (their time stamps), fixed.
  DateTime now{2024, 5, 1, 13, 5, 0, 0, DateTimeKind::Local};
  std::vector<Toast> toasts;

 private:
  RecordContext previous_;
};

}  // namespace velk::testing
