// The pole display is written only when the terminal settings name both a port and a command
// set, and cleared whenever a port is set; "NONE" in any letter case turns both off.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "services/CommunicationPrinter.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "standins/CompanionServiceServer.h"

namespace velk {
namespace {

using standins::CompanionServiceServer;

// The settings, the service address and the telemetry sink are process-wide, so each test sets
// them up here and must undo them in TearDown, or they would leak into the next test.
class PoleDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink_);
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without a
    // started server and an accepted address.
    ASSERT_TRUE(server_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(server_.BaseUrl()));
  }
  void TearDown() override {
    http::CloseIdleConnections();
    server_.Stop();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    TelemetryService::SetSink(nullptr);
  }

  // The request target the call sent, or none.
  std::optional<std::string> Sent(const OptString& port, const OptString& commandSet, void (*call)()) {
    // New settings for each call, so a value from one row can't reach the next.
    auto settings = std::make_shared<TerminalSetting>();
    settings->LineDisplayPort = port;
    settings->LineDisplayCommandSet = commandSet;
    Globals::SetTerminalSettings(settings);
    // Clearing first means LastRequest can only be this call's request; a call that sends nothing
    // yields nullopt.
    server_.ClearRequests();
    call();
    // Read without any wait, so the display calls must have finished their request by the time
    // they return.
    const auto last = server_.LastRequest();
    return last ? std::optional(last->Target) : std::nullopt;
  }

  CompanionServiceServer server_;
  std::shared_ptr<RecordingTelemetrySink> sink_;
};

// Plain functions, so they fit Sent's function pointer. The text needs escaping in the query: the
// space arrives as %20 and "$" as %24.
void Write() { CommunicationPrinter::WritePoleDisplay("Total Due", "$12.50"); }
void Clear() { CommunicationPrinter::ClearPoleDisplay(); }

TEST_F(PoleDisplayTest, PortAndCommandSetRules) {
  const std::optional<std::string> nothing;
  const struct {
    OptString port;
    OptString commandSet;
    std::optional<std::string> write;
    std::optional<std::string> clear;
  } rows[] = {
      {"COM1", "CD5220", "/api/pole-display/CD5220?line1=Total%20Due&line2=%2412.50&port=COM1",
       "/api/pole-display/clear?port=COM1"},
      {"USB", "POS7300", "/api/pole-display/POS7300?line1=Total%20Due&line2=%2412.50&port=USB",
       "/api/pole-display/clear?port=USB"},
      {"NONE", "CD5220", nothing, nothing},
      {"none", "CD5220", nothing, nothing},
      {"NoNe", std::nullopt, nothing, nothing},
      // The clear does not need a command set, and still goes out with an empty port.
      {"COM2", "", nothing, "/api/pole-display/clear?port=COM2"},
      {"COM2", std::nullopt, nothing, "/api/pole-display/clear?port=COM2"},
      {"", "CD5220", nothing, "/api/pole-display/clear?port="},
      {std::nullopt, "CD5220", nothing, nothing},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.port.value_or("(no port)") + " / " + row.commandSet.value_or("(no set)"));
    EXPECT_EQ(Sent(row.port, row.commandSet, Write), row.write);
    EXPECT_EQ(Sent(row.port, row.commandSet, Clear), row.clear);
  }
  // This list must outlast the ClearRequests in Sent: its first entry is still the first row's
  // write, with the query values decoded back to plain text.
  const auto writes = server_.PoleDisplayWrites();
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0].CommandSet, "CD5220");
  EXPECT_EQ(writes[0].Line1, "Total Due");
  EXPECT_EQ(writes[0].Line2, "$12.50");
  EXPECT_EQ(writes[0].Port, "COM1");
  // A skipped write or clear is a normal outcome and records no telemetry.
  EXPECT_TRUE(sink_->Events().empty());
}

TEST_F(PoleDisplayTest, NoTerminalSettingsSendNothing) {
  Globals::SetTerminalSettings(nullptr);
  Write();
  Clear();
  // Missing settings act like a missing port: both calls return without a request and without
  // failing.
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_TRUE(sink_->Events().empty());
}

}  // namespace
}  // namespace velk
