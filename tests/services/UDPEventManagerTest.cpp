/*
 * Seals JSON payloads, passes them to the LAN message handler and checks which events are raised,
 * which failures reach telemetry and which time stamp is remembered. The fixture gives the handler
 * the same key it seals with, and its subscribers append short labels to one list, so the order
 * across different events can be compared too. The handler, the globals and the telemetry sink are
 * static state, set up before each fixture test and reset after it. The last test calls the
 * decryption function directly and needs none of that state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/TelemetrySink.h"
#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/RecordContext.h"
#include "model/RecordsTestContext.h"
#include "model/core/Base64.h"
#include "model/core/Culture.h"
#include "services/Aes.h"
#include "services/UDPEventManager.h"
#include "shell/core/StateManager.h"
#include "support/Fixtures.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using Events = std::vector<std::string>;
using TelemetryEvent = RecordingTelemetrySink::Event;

// Surrounding white space is trimmed before decoding. The decoded optional is dereferenced
// unchecked, so the key file must hold valid Base64.
std::vector<uint8_t> FixtureKey() {
  return *Base64Decode(Culture::TrimCopy(test::ReadFixture("udp/lan-key.txt")));
}

// One LAN message's payload; written as the senders write it.
struct Message {
  std::string Type;
  // Inserted as it stands, so a string value must bring its own quotes; nullopt leaves the key out
  // altogether.
  std::optional<std::string> Data = std::nullopt;  // JSON text of the data value
  // The default is an empty list, which differs from nullopt, where the key is left out. Writing
  // {} in this position in a test gives nullopt, not the default.
  std::optional<std::string> Targets = std::string("[]");
  std::string Company = "company-3";
  std::string Stamp = "2024-05-01T13:05:00";

  // Nothing is escaped, so the type, company and stamp must not contain quotes or backslashes.
  // Message{"FLOORPLAN"} gives CompanyID, UpdateType, "Targets":[], Beep and Timestamp, with no
  // Data. CompanyID must stay first: the replay test changes a letter at a fixed position in the
  // opening bytes.
  std::string Json() const {
    std::string text = "{\"CompanyID\":\"" + Company + "\",\"UpdateType\":\"" + Type + "\"";
    if (Targets) text += ",\"Targets\":" + *Targets;
    if (Data) text += ",\"Data\":" + *Data;
    return text + ",\"Beep\":true,\"Timestamp\":\"" + Stamp + "\"}";
  }
};

// The shape of a failure event: one property, "failed", holding either a fixed text or the message
// exactly as received.
TelemetryEvent Udp(std::string failed) { return {"UDP", {{"failed", std::move(failed)}}}; }

// Holds one branch and one company in memory, and records events and telemetry for comparison.
// Tests may change the branch, the company or the application state midway.
class UDPEventManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the handler before the key, the hook and the subscriptions are set, so that a test
    // starts without an earlier test's subscribers or remembered messages.
    UDPEventManager::ResetForTests();
    UDPEventManager::SetKeyForTests(key);
    // Records the request to exit in the list, where it can be compared like the other events.
    UDPEventManager::SetExitHook([this] { events.push_back("Exit"); });
    TelemetryService::SetSink(sink);
    Globals::SetUniqueID("TERM-1");
    Globals::SetProfile("QA");
    // In this state ORDER_SAVED raises nothing; tests that want it heard switch to DTW.
    StateManager::SetCurrentPOSState(POS_STATE::HOME);
    branch.branch = std::make_shared<Branch>();
    branch.branch->ID = "branch-7";
    branch.company = std::make_shared<Company>();
    branch.company->ID = "company-3";

    using M = UDPEventManager;
    M::ReturnHomeEvent.Subscribe([this](const void*) { events.push_back("Home"); });
    M::DataInvalidatedEvent.Subscribe([this](const void*) { events.push_back("Data"); });
    M::UpdateOrderBroadcast.Subscribe([this](const void*, const M::Text& s) { events.push_back("Order " + s.value_or("<none>")); });
    M::UpdateOnlineOrderEvent.Subscribe([this](const void*) { events.push_back("Online"); });
    M::UpdateFloorPlanEvent.Subscribe([this](const void*) { events.push_back("Floor"); });
    M::AnOrderSomewhereUpdatedEvent.Subscribe(
        [this](const void*, const M::Text& s) { events.push_back("Saved " + s.value_or("<none>")); });
    M::NotificationUpdateEvent.Subscribe([this](const void*, const NotificationEventArgs& a) {
      events.push_back("Notify " + std::to_string(int(a.Sound)) + " " + a.NotificationDotMessage.value_or("<none>"));
    });
  }
  void TearDown() override {
    // The subscribers and the exit hook capture this fixture, so they must be dropped before it is
    // destroyed.
    UDPEventManager::ResetForTests();
    TelemetryService::SetSink(nullptr);
    StateManager::ResetForTests();
    Globals::ResetForTests();
  }

  std::string Seal(const std::string& plain) { return Aes::SealMessage(plain, key); }
  // Seals and handles one message.
  std::string Send(const Message& m) {
    // The sealed text is returned so that a test can send the identical text again or find it in
    // the telemetry.
    auto sealed = Seal(m.Json());
    UDPEventManager::ProcessUDPEvent(sealed);
    return sealed;
  }

  std::vector<uint8_t> key = FixtureKey();
  test::OneBranch branch;
  // The live context with only the branch lookup replaced. The lookup returns a reference to the
  // member, so a later change to the branch or company is seen by the next message.
  ScopedRecordContext context{[this] {
    auto ctx = RecordContext::Live();
    ctx.Branch = [this]() -> const IBranchLookup& { return branch; };
    return ctx;
  }()};
  std::shared_ptr<RecordingTelemetrySink> sink = std::make_shared<RecordingTelemetrySink>();
  Events events;
};

// One message per row against the exact list of events, order included. An empty list means the
// message was read and deliberately ignored, which is different from a failure: the sink must
// still be empty at the end.
TEST_F(UDPEventManagerTest, EachUpdateTypeRaisesItsEvents) {
  struct Row {
    Message message;
    Events expected;
  };
  const Row rows[] = {
      {{"DATA", "\"BRANCH-7\""}, {"Data"}},  // letter case aside
      {{"DATA", "\"branch-9\""}, {}},
      {{"DATA", "\"branch-7\"", std::nullopt}, {"Data"}},  // no targets needed
      {{"HOME", {}, "[\"TERM-1\"]"}, {"Home"}},
      {{"HOME", {}, "[\"term-1\",\"TERM-2\"]"}, {}},  // exact match only
      {{"EXIT"}, {"Exit"}},
      {{"FLOORPLAN"}, {"Floor"}},
      {{"ORDER", "{\"OrderStatus\":\"paid\",\"ID\":4}", "[\"TERM-1\"]"}, {"Order paid"}},
      {{"ORDER", "{\"OrderStatus\":\"paid\"}", "[\"TERM-2\"]"}, {}},
      {{"ORDER", std::nullopt, "[\"TERM-1\"]"}, {}},  // nothing to tell
      {{"ORDER_SAVED", "\"order-5\""}, {}},           // only on the orders overview
      {{"ONLINE_ORDER", "\"New web order\""}, {"Online", "Notify 1 New web order"}},
      {{"QR_ORDER", "{\"Table\": 12}"}, {"Floor", "Notify 2 {\"Table\": 12}"}},
      {{"CUSTOM", "\"Staff meeting\""}, {"Notify 2 Staff meeting"}},  // empty targets: everyone
      {{"CUSTOM", "\"Staff meeting\"", "[\"TERM-2\"]"}, {}},
      {{"CUSTOM", "\"Staff meeting\"", "[\"TERM-2\",\"TERM-1\"]"}, {"Notify 2 Staff meeting"}},
      {{"NOTIFICATION_READ_UPDATE", std::nullopt}, {"Notify 0 <none>"}},
      {{"ORIGIN_ORDER_UPDATE"}, {"Online"}},
      {{"data", "\"branch-7\""}, {}},  // update types are compared exactly
  };
  int n = 0;
  for (const auto& row : rows) {
    Message m = row.message;
    // A message with the same stamp as the last one would be dropped, so each row gets its own
    // second. Counting from 10 keeps two digits: the 19 rows run from :10 to :28.
    m.Stamp = "2024-05-01T13:05:" + std::to_string(10 + n++);
    events.clear();
    Send(m);
    EXPECT_EQ(events, row.expected) << m.Json();
    // The time moves on even when a row raises nothing, as with another branch's DATA or the
    // unknown type "data".
    EXPECT_EQ(UDPEventManager::LastMessage(), *DateTime::TryParseIso(m.Stamp)) << m.Json();
  }
  EXPECT_TRUE(sink->Events().empty());
}

// ORDER_SAVED is raised here without any targets key, and absent data is passed on as an empty
// optional instead of being treated as a failure.
TEST_F(UDPEventManagerTest, OrderSavedOnlyWhileTheOverviewIsShownAndExitNeverInProduction) {
  StateManager::SetCurrentPOSState(POS_STATE::DTW);
  Send({"ORDER_SAVED", "\"order-5\"", {}, "company-3", "2024-05-01T13:05:01"});
  Send({"ORDER_SAVED", std::nullopt, {}, "company-3", "2024-05-01T13:05:02"});
  // Changed just before EXIT, so the profile is what keeps the exit hook from running.
  Globals::SetProfile("PROD");
  Send({"EXIT", {}, {}, "company-3", "2024-05-01T13:05:03"});
  EXPECT_EQ(events, (Events{"Saved order-5", "Saved <none>"}));
}

// The stamp is compared with the last one for equality, not for order. The second message equals
// the first and is dropped; the third is one tick (100 ns) earlier, is accepted and becomes the
// remembered stamp.
TEST_F(UDPEventManagerTest, RepeatsAndOtherCompaniesAreDropped) {
  Send({"FLOORPLAN", {}, {}, "company-3", "2024-05-01T13:05:00.0000002"});
  Send({"FLOORPLAN", {}, {}, "company-3", "2024-05-01T13:05:00.0000002"});  // same time stamp
  Send({"FLOORPLAN", {}, {}, "company-3", "2024-05-01T13:05:00.0000001"});  // one tick earlier: accepted
  EXPECT_EQ(events, (Events{"Floor", "Floor"}));
  EXPECT_EQ(UDPEventManager::LastMessage(), *DateTime::TryParseIso("2024-05-01T13:05:00.0000001"));

  // Another company's message raises nothing and leaves the remembered stamp alone. Company IDs
  // are compared with regard to case, so "Company-3" is another company.
  Send({"FLOORPLAN", {}, {}, "company-4", "2024-05-01T14:00:00"});
  Send({"FLOORPLAN", {}, {}, "Company-3", "2024-05-01T14:00:01"});
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(UDPEventManager::LastMessage(), *DateTime::TryParseIso("2024-05-01T13:05:00.0000001"));
  EXPECT_TRUE(sink->Events().empty());
}

TEST_F(UDPEventManagerTest, ACapturedMessageCannotBeReplayed) {
  const Message data{"DATA", "\"branch-7\"", {}, "company-3", "2024-05-01T13:05:00"};
  const std::string captured = Send(data);
  // Moves the remembered stamp to 13:06. Without it, the equal stamp alone would drop the resent
  // message and the test would prove nothing more.
  Send({"FLOORPLAN", {}, {}, "company-3", "2024-05-01T13:06:00"});
  UDPEventManager::ProcessUDPEvent(captured);  // the same message again, later
  // Nor with its vector altered: that changes only the first plain block, here the letter
  // case of a key that is read without regard to case.
  auto bytes = *Base64Decode(captured);
  // The vector is the last block of the sealed bytes. In CBC it is XORed into the first plain
  // block, so flipping bit 0x20 in its byte 2 turns the C of CompanyID (0x43) into c (0x63) and
  // leaves the other plain bytes as they were.
  bytes[bytes.size() - Aes::BlockSize + 2] ^= 0x20;
  const std::string altered = Base64Encode(bytes);
  EXPECT_EQ(UDPEventManager::ProcessDecryption(altered).value_or("").substr(0, 12), "{\"companyID\"");
  UDPEventManager::ProcessUDPEvent(altered);
  // The altered copy decrypts and differs as a string from the first one, yet it is dropped.
  // Recognising a repeat therefore cannot rest on the received text as a whole.
  EXPECT_EQ(events, (Events{"Data", "Floor"}));
  EXPECT_EQ(UDPEventManager::LastMessage(), *DateTime::TryParseIso("2024-05-01T13:06:00"));

  // A sender that issues the same payload afresh (a new vector) is heard.
  Send(data);
  // A new vector changes the ciphertext blocks as well, and the payload's 13:05 stamp differs from
  // the remembered 13:06, so neither check drops it.
  EXPECT_EQ(events, (Events{"Data", "Floor", "Data"}));
}

// Failures come at two stages. A message that cannot be decrypted leaves two telemetry events, one
// that decrypts but cannot be used leaves one. Absent data is a failure for DATA, though ORDER
// ignores it quietly; absent targets are a failure for CUSTOM, though an empty list addresses
// everyone.
TEST_F(UDPEventManagerTest, BadMessagesGiveTelemetryAndNoEvent) {
  const std::string good = Message{"FLOORPLAN"}.Json();
  auto sealedBytes = *Base64Decode(Seal(good));
  auto badPadding = sealedBytes;
  // The vector takes the last 16 bytes, so the ciphertext ends at 17 from the end.
  badPadding[badPadding.size() - 17] ^= 0x55;  // the last ciphertext byte
  std::vector<uint8_t> otherKey(32, 7);
  const std::string wrongKey = Aes::SealMessage(good, otherKey);
  // Exactly one block: enough for the vector, with no ciphertext left.
  const std::vector<uint8_t> shortBytes(16, 1);
  int second = 0;
  // Each its own time stamp, so that none is dropped as a repeat.
  const auto Sealed = [&](Message m) {
    m.Stamp = "2024-05-01T14:00:" + std::to_string(10 + second++);
    return Seal(m.Json());
  };

  struct Row {
    std::string name;
    std::string received;
    // Whether the failure comes after decryption, which decides how many events are expected.
    bool decrypts;
  };
  const Row rows[] = {
      {"wrong key", wrongKey, false},
      {"not Base64", "this is not Base64!", false},
      {"only a vector", Base64Encode(shortBytes), false},
      {"bad padding", Base64Encode(badPadding), false},
      {"not JSON", Seal("FLOORPLAN please"), true},
      {"not a payload", Seal("[1,2,3]"), true},
      {"null", Seal("null"), true},
      {"targets absent", Sealed({"HOME", {}, std::nullopt}), true},
      {"custom without targets", Sealed({"CUSTOM", "\"x\"", std::nullopt}), true},
      {"data absent", Sealed({"DATA"}), true},
      {"order without status", Sealed({"ORDER", "{\"Status\":\"paid\"}", "[\"TERM-1\"]"}), true},
      {"order data not an object", Sealed({"ORDER", "\"paid\"", "[\"TERM-1\"]"}), true},
  };
  for (const auto& row : rows) {
    sink->Clear();
    UDPEventManager::ProcessUDPEvent(row.received);
    std::vector<TelemetryEvent> expected;
    // The decryption failure is reported first, then the message as received.
    if (!row.decrypts) expected.push_back(Udp("Failed to parse order data"));
    expected.push_back(Udp(row.received));
    EXPECT_EQ(sink->Events(), expected) << row.name;
  }
  EXPECT_TRUE(events.empty());

  // Empty and absent input is ignored without an event, so the rows' events must be cleared first.
  sink->Clear();
  UDPEventManager::ProcessUDPEvent(std::string());
  UDPEventManager::ProcessUDPEvent(std::nullopt);
  EXPECT_TRUE(sink->Events().empty());
}

TEST_F(UDPEventManagerTest, AnUndecryptableDatagramLeavesEveryTelemetryLineReadable) {
  // The failure event carries the datagram as received, here bytes that are not UTF-8.
  const fs::path file = LocalFolder::File("udp-telemetry.jsonl");
  // The test counts the lines, so a file left by an earlier run would spoil it.
  fs::remove(file);
  // FF and FE never occur in UTF-8, and C3 opens a two-byte character that is not completed. Each
  // of the three should appear as one replacement character.
  const std::string received = "\xFF\xFE not Base64 \xC3";
  {
    auto fileSink = std::make_shared<FileTelemetrySink>(file);
    TelemetryService::SetSink(fileSink);
    UDPEventManager::ProcessUDPEvent(received);
    // The sink is detached before the flush, so nothing more can be written while the file is
    // read.
    TelemetryService::SetSink(nullptr);
    fileSink->Flush();
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    // Checked before parsing, because parse throws on a bad line and the assertion can show the
    // line itself.
    ASSERT_TRUE(nlohmann::json::accept(line)) << line;
    lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["properties"]["failed"], "Failed to parse order data");
  EXPECT_EQ(lines[1]["properties"]["failed"], "\uFFFD\uFFFD not Base64 \uFFFD");
  EXPECT_TRUE(events.empty());
}

// First the company is absent, then it is restored and the branch is absent, so each message fails
// for one reason. Both carry the default stamp: had the failed first message been remembered, the
// second would have been dropped as a repeat without its telemetry event.
TEST_F(UDPEventManagerTest, NothingLoadedYetIsAFailure) {
  branch.company.reset();
  const auto sealed = Send({"FLOORPLAN"});
  branch.company = std::make_shared<Company>();
  branch.company->ID = "company-3";
  branch.branch.reset();
  const auto data = Send({"DATA", "\"branch-7\""});
  EXPECT_EQ(sink->Events(), (std::vector<TelemetryEvent>{Udp(sealed), Udp(data)}));
  EXPECT_TRUE(events.empty());
}

TEST_F(UDPEventManagerTest, ASubscribersFailureStopsThatMessagesLaterEvents) {
  // Subscribed after the fixture's own subscriber, which therefore runs first and records "Online"
  // before this one throws.
  UDPEventManager::UpdateOnlineOrderEvent.Subscribe([](const void*) { throw std::runtime_error("board gone"); });
  const auto sealed = Send({"ONLINE_ORDER", "\"web\"", {}, "company-3", "2024-05-01T15:00:00"});
  EXPECT_EQ(events, (Events{"Online"}));  // the first subscriber ran, the notification did not
  EXPECT_EQ(sink->Events(), (std::vector<TelemetryEvent>{Udp(sealed)}));
  // The stamp is remembered although a subscriber failed, so the same message sent again would
  // count as a repeat.
  EXPECT_EQ(UDPEventManager::LastMessage(), *DateTime::TryParseIso("2024-05-01T15:00:00"));
}

TEST_F(UDPEventManagerTest, WithoutAKeyMessagesAreIgnoredWithOneEvent) {
  // Only the handler loses its key; the fixture still seals with its own.
  UDPEventManager::SetKeyForTests(std::nullopt);
  Send({"FLOORPLAN", {}, {}, "company-3", "2024-05-01T13:05:01"});
  Send({"FLOORPLAN", {}, {}, "company-3", "2024-05-01T13:05:02"});
  EXPECT_TRUE(events.empty());
  // Two messages but one event: the absent key is reported once, not per message.
  ASSERT_EQ(sink->Events().size(), 1u);
  EXPECT_EQ(sink->Events()[0].Name, "UDP");
  EXPECT_NE(sink->Events()[0].Properties[0].second->find("LanMessageKey"), std::string::npos);
}

// Messages sealed by the test itself would still pass if sealing and opening shared a mistake
// about the layout; these files check it independently. Object data reaches the notification as
// JSON text.
TEST_F(UDPEventManagerTest, FixturesSealedByOpenSslAreRead) {
  StateManager::SetCurrentPOSState(POS_STATE::DTW);
  UDPEventManager::ProcessUDPEvent(test::ReadFixture("udp/data-message.sealed"));
  UDPEventManager::ProcessUDPEvent(test::ReadFixture("udp/online-order-message.sealed"));
  EXPECT_EQ(events, (Events{"Data", "Online", "Notify 1 {\"OrderId\":\"A-17\",\"Source\":\"Web\"}"}));
  EXPECT_EQ(UDPEventManager::ProcessDecryption(test::ReadFixture("udp/data-message.sealed")),
            Culture::TrimCopy(test::ReadFixture("udp/data-message.json")));
}

// Only a non-empty string under "udp" is passed on. The same sealed text is ignored under "lan"
// and then accepted under "udp", so the ignored request was not remembered as a repeat.
TEST_F(UDPEventManagerTest, TheChannelsRequestsReachTheDecoder) {
  const auto sealed = Seal(Message{"FLOORPLAN"}.Json());
  UDPEventManager::ConnectionRequestReceived(BridgeValueSet{{"udp", std::string()}});
  UDPEventManager::ConnectionRequestReceived(BridgeValueSet{{"udp", 5.0}});
  UDPEventManager::ConnectionRequestReceived(BridgeValueSet{{"lan", sealed}});
  EXPECT_TRUE(events.empty());
  UDPEventManager::ConnectionRequestReceived(BridgeValueSet{{"udp", sealed}});
  EXPECT_EQ(events, (Events{"Floor"}));
}

TEST(UDPEventDecryption, EmptyArgumentsAreNamed) {
  const std::vector<uint8_t> block(16, 1), key(32, 2), none;
  // Turns the exception into its text so that the three cases compare alike. An exception of
  // another type passes through and fails the test.
  const auto nameOf = [](auto&& call) {
    try {
      call();
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Each call leaves just one argument empty, so the name reported can only be that one's. The
  // 16-byte block serves as both ciphertext and vector.
  EXPECT_EQ(nameOf([&] { UDPEventManager::DecryptStringFromBytes_Aes(none, key, block); }), "cipherText");
  EXPECT_EQ(nameOf([&] { UDPEventManager::DecryptStringFromBytes_Aes(block, none, block); }), "Key");
  EXPECT_EQ(nameOf([&] { UDPEventManager::DecryptStringFromBytes_Aes(block, key, none); }), "IV");
  const auto sealed = Aes::EncryptCbc(std::vector<uint8_t>{'h', 'i'}, key, block);
  EXPECT_EQ(UDPEventManager::DecryptStringFromBytes_Aes(sealed, key, block), "hi");
}

}  // namespace
}  // namespace velk
