// Telemetry events: names, property keys in order, values as passed; the file sink.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/TelemetrySink.h"
#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "shell/core/StateManager.h"

using namespace velk;
namespace fs = std::filesystem;

namespace {

using Props = TelemetryProperties;
using Event = RecordingTelemetrySink::Event;
// Expected where a key is sent without a value, which is not the same as leaving the key out.
const std::optional<std::string> kMissing;

// LogCustomerEvent takes this local type, so it depends on the three member names and not on a
// particular customer class. Renaming a member here breaks the call.
struct FakeCustomer {
  std::string ID;
  std::optional<std::string> FName;
  std::optional<std::string> LName;
};

// The service holds one sink for the whole process. Each test installs its own recorder and
// removes it at the end, so events cannot reach the recorder of a finished test.
class LoggingServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink);
  }
  void TearDown() override { TelemetryService::SetSink(nullptr); }
  std::shared_ptr<RecordingTelemetrySink> sink;
};

// Each row pairs a call with the whole event it must send. Some values are easy to break: a page
// state without a name goes out as its number, 20 as "20", and a customer's name is first name,
// space, last name with missing parts left blank, so "Ann" alone becomes "Ann " with the space
// kept.
TEST_F(LoggingServiceTest, EveryOperationSendsItsEventAndKeysInOrder) {
  // The rows capture this exception by reference, so it has to be declared before the table and
  // outlive it.
  const std::runtime_error e("boom");
  const struct {
    const char* Name;
    std::function<void()> Call;
    Event Expected;
  } cases[] = {
      {"POS status", [] { LoggingService::LogPOSEvent(std::string("Load Data")); }, {"POS", {{"status", "Load Data"}}}},
      {"POS action", [&] { LoggingService::LogPOSEvent(std::string("GetSettings"), e); },
       {"POS", {{"action", "GetSettings"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Order status", [] { LoggingService::LogOrderEvent(std::string("Order Released")); }, {"Order", {{"status", "Order Released"}}}},
      {"Order action", [&] { LoggingService::LogOrderEvent(std::string("x"), e); },
       {"Order", {{"action", "x"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Payment", [] { LoggingService::LogPaymentEvent(std::string("credit"), std::string("Amount = 5")); },
       {"Payment", {{"paymentType", "credit"}, {"message", "Amount = 5"}}}},
      {"Cloud", [&] { LoggingService::LogCloudEvent(std::string("GetCustomer"), e); },
       {"Cloud", {{"action", "GetCustomer"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Promotion", [&] { LoggingService::LogPromotionEvent(std::string("Promotion code apply"), e); },
       {"Promotion", {{"action", "Promotion code apply"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Printer status", [] { LoggingService::LogPrinterEvent(std::string("POST Error - NotFound [printv2/order]")); },
       {"Peripheral", {{"type", "Printer"}, {"status", "POST Error - NotFound [printv2/order]"}}}},
      {"Printer exception", [&] { LoggingService::LogPrinterEvent(e); },
       {"Peripheral", {{"type", "Printer"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Display", [&] { LoggingService::LogDisplayEvent(std::string("Clear Error"), e); },
       {"Peripheral", {{"type", "Display"}, {"action", "Clear Error"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Card", [&] { LoggingService::LogCCEvent(std::string("Auth"), e); },
       {"Peripheral", {{"type", "Card"}, {"action", "Auth"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"CallerID status", [] { LoggingService::LogCallerIDEvent(std::string("Listening UDP")); },
       {"CallerID", {{"status", "Listening UDP"}}}},
      {"CallerID exception", [&] { LoggingService::LogCallerIDEvent(e); },
       {"CallerID", {{"message", "boom"}, {"stacktrace", kMissing}}}},
      {"Bridge message", [] { LoggingService::LogBridgeEvent(std::string("Requesting Loopback")); },
       {"Bridge", {{"message", "Requesting Loopback"}}}},
      {"Bridge missing message", [] { LoggingService::LogBridgeEvent(std::optional<std::string>()); },
       {"Bridge", {{"message", kMissing}}}},
      {"Bridge arg", [&] { LoggingService::LogBridgeEvent(std::string("VolumeMax"), e); },
       {"Bridge", {{"arg", "VolumeMax"}, {"message", "boom"}, {"stacktrace", kMissing}}}},
      {"UDP", [] { LoggingService::LogUDPFailEvent(std::string("Failed to parse order data")); },
       {"UDP", {{"failed", "Failed to parse order data"}}}},
      {"Internet", [] { LoggingService::LogInternetEvent(std::string("Local Internet Only")); },
       {"Internet", {{"status", "Local Internet Only"}}}},
      {"Page", [] { LoggingService::LogPageChangeEvent(POS_STATE::ORDER); }, {"Page", {{"page", "ORDER"}}}},
      {"Page without a name", [] { LoggingService::LogPageChangeEvent(static_cast<POS_STATE>(20)); }, {"Page", {{"page", "20"}}}},
      {"Staff", [] {
         // A negative ID checks that the number turns into text with its sign.
         auto staff = std::make_shared<Staff>();
         staff->ID = -12;
         staff->NickName = "Ann";
         LoggingService::LogStaffEvent(staff);
       },
       {"Staff", {{"id", "-12"}, {"name", "Ann"}}}},
      {"Customer, no last name",
       [] { LoggingService::LogCustomerEvent(std::make_shared<FakeCustomer>(FakeCustomer{"c1", "Ann", std::nullopt})); },
       {"Customer", {{"id", "c1"}, {"name", "Ann "}}}},
      {"Customer, no names",
       [] { LoggingService::LogCustomerEvent(std::make_shared<FakeCustomer>(FakeCustomer{"c2", std::nullopt, std::nullopt})); },
       {"Customer", {{"id", "c2"}, {"name", " "}}}},
  };
  for (const auto& c : cases) {
    // Without clearing, the count below would include the events of earlier rows.
    sink->Clear();
    c.Call();
    const auto events = sink->Events();
    // Stops the test before events[0] is read from an empty list; the row's name tells which call
    // failed.
    ASSERT_EQ(events.size(), 1u) << c.Name;
    EXPECT_EQ(events[0], c.Expected) << c.Name;
  }
}

TEST_F(LoggingServiceTest, ValuesPassAsTheyStandAndMissingRecordsSendNothing) {
  // Long enough to show that the text is not shortened on its way to the sink.
  const std::string longText(5000, 'x');
  LoggingService::LogCallerIDEvent(" NMBR=5551234\n" + longText);
  // Keys with spaces and a colon, and a key without a value, must arrive unchanged and in this
  // order.
  Props startup{{"POS Application", "v1.0.0"}, {"Credit Card Mode:", "PAX"}, {"Local Server", kMissing}};
  LoggingService::LogPOSEvent(startup);
  LoggingService::LogStaffEvent(nullptr);
  LoggingService::LogCustomerEvent(std::shared_ptr<FakeCustomer>());

  const auto events = sink->Events();
  // Four calls but two events: the null staff and null customer are skipped without a crash.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].Properties[0].second, " NMBR=5551234\n" + longText);
  EXPECT_EQ(events[1], (Event{"POS", startup}));
}

TEST_F(LoggingServiceTest, NoSinkMeansEventsAreDropped) {
  TelemetryService::SetSink(nullptr);
  EXPECT_NO_THROW(LoggingService::LogPOSEvent(std::string("x")));
}

// These tests drive a file sink directly and leave the process-wide service alone.
class FileSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = LocalFolder::Path() / "telemetry-test";
    // Lines and file sizes are checked below, so output of an earlier, interrupted run must not
    // remain.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // parse throws on a line that is not complete JSON, so reading a file this way also proves that
  // each of its lines is whole.
  std::vector<nlohmann::json> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  fs::path dir;
};

TEST_F(FileSinkTest, AppendsOnePrivateJsonLinePerEvent) {
  const fs::path file = dir / "telemetry.jsonl";
  {
    FileTelemetrySink sink(file);
    // The quotes and the line break have to be escaped; a raw line break would split the event
    // over two lines.
    sink.TrackEvent("POS", {{"status", "Load \"Data\"\n"}, {"stacktrace", kMissing}});
    sink.TrackEvent("Page", {{"page", "HOME"}});
    // Flush comes before the file is examined, so that both events have been dealt with by then.
    sink.Flush();
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "POS");
  EXPECT_EQ(lines[0]["properties"]["status"], "Load \"Data\"\n");
  // A missing value is written as JSON null, so a reader can still see that the key was sent.
  EXPECT_TRUE(lines[0]["properties"]["stacktrace"].is_null());
  EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
  EXPECT_EQ(lines[1]["properties"]["page"], "HOME");
  // Compared as text because a parsed nlohmann::json object sorts its keys and would hide the
  // order. With b before a, the line shows that keys keep the order in which they were passed.
  EXPECT_EQ(FileTelemetrySink::FormatLine("t", "Bridge", {{"b", "2"}, {"a", "1"}}),
            R"({"time":"t","name":"Bridge","properties":{"b":"2","a":"1"}})");
}

TEST_F(FileSinkTest, KeepsTheFilesBoundedAndNeverThrows) {
  const fs::path file = dir / "telemetry.jsonl";
  // Small against the load: 4 threads x 100 events x 50 characters is at least 20000 bytes, ten
  // times this limit, so the sink has to move on to a new file repeatedly.
  const std::size_t maxBytes = 2000;
  {
    FileTelemetrySink sink(file, maxBytes);
    std::vector<std::thread> threads;
    // The threads share one sink without a lock of their own, so the sink itself must keep lines
    // from mixing.
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 100; ++i) sink.TrackEvent("POS", {{"status", std::string(50, 'a' + char(i % 26))}});
      });
    // All threads must be done before the oversized event and the flush; they also use the sink by
    // reference, and it ends with this block.
    for (auto& t : threads) t.join();
    // The text alone fills the limit, so with its JSON around it the event cannot fit even into a
    // fresh file; it has to be dropped and counted.
    sink.TrackEvent("POS", {{"status", std::string(maxBytes, 'x')}});  // longer than a whole file
    sink.Flush();
    // A lower bound, because the oversized event must be counted while the test leaves open
    // whether others were dropped under load.
    EXPECT_GE(sink.DroppedCount(), 1u);
  }
  EXPECT_LE(fs::file_size(file), maxBytes);
  // The older lines sit in a second file with the suffix .1, which has to respect the same limit.
  EXPECT_LE(fs::file_size(dir / "telemetry.jsonl.1"), maxBytes);
  EXPECT_FALSE(Lines(file).empty());  // every line parses

  // A folder that does not exist: events are dropped, nothing is thrown.
  FileTelemetrySink lost(dir / "absent" / "telemetry.jsonl");
  EXPECT_NO_THROW(lost.TrackEvent("POS", {{"status", "x"}}));
  // The count is read after the flush, once the event has been tried.
  lost.Flush();
  EXPECT_EQ(lost.DroppedCount(), 1u);
}

TEST(TelemetryServiceTest, StartsOnlyWithAGuidSecretOfThisBuild) {
  const std::string prod = "11111111-2222-3333-4444-555555555555";
  const std::string test = "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee";
  // The build kind decides which secret is used, with no falling back to the other: a production
  // secret does not start a test build, and a bad production value does not start a production
  // build although a valid test secret is given.
  const struct {
    std::optional<std::string> Prod, Test;
    bool TestBuild, Started;
  } cases[] = {{prod, std::nullopt, false, true},  {prod, std::nullopt, true, false}, {std::nullopt, test, true, true},
               {"not-a-guid", test, false, false}, {std::nullopt, std::nullopt, false, false}};
  for (const auto& c : cases) {
    // Start is judged by whether a sink is present afterwards, so one left by the row before has
    // to go first.
    TelemetryService::SetSink(nullptr);
    const auto r = TelemetryService::Start(c.Prod, c.Test, c.TestBuild);
    EXPECT_EQ(r.Started, c.Started) << r.Message;
    EXPECT_EQ(TelemetryService::Sink() != nullptr, c.Started);
    // The message may end up in front of people or in logs, so it must not show even the first
    // characters of either secret.
    EXPECT_EQ(r.Message.find("1111"), std::string::npos);
    EXPECT_EQ(r.Message.find("aaaa"), std::string::npos);
  }
  // The last row that starts would otherwise be able to leave its sink to the tests that follow.
  TelemetryService::SetSink(nullptr);
}

}  // namespace
