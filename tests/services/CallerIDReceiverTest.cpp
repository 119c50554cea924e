/*
 * Tests the receiver of caller ID datagrams, from the UTF-7 decoding up to real UDP packets sent
 * over loopback. The receiver is static and works on a thread of its own: it binds, takes a
 * datagram, decodes it and raises DataReceived, where the fixture's subscriber collects the text
 * under a mutex and wakes the waiting test. Endpoint, subscribers and last message are shared by
 * the whole process, so they are reset before and after each fixture test, and the endpoint has to
 * be set before listening starts.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/TelemetrySink.h"
#include "services/UDPCallerIDReceiver.h"
#include "support/Loopback.h"

namespace velk {
namespace {

using namespace std::chrono_literals;

std::string Decode(std::string_view bytes) {
  // Views the characters as unsigned bytes in place, without a copy, so that bytes from 0x80
  // upwards are not taken for negative numbers.
  return UDPCallerIDReceiver::DecodeUtf7(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

TEST(CallerIDDecoding, Utf7AsRfc2152DefinesItAndLeniently) {
  struct Row {
    std::string bytes;
    std::string text;
  };
  // A "-" that ends an encoded run is swallowed, so "+Jjo--" keeps one hyphen, while another
  // ending character such as "." stays in the text. "+2D3fAQ-" holds the units D83D and DF01,
  // which join to U+1F701. "+AGEA" is 24 bits: 0061 gives "a" and the remaining 8 bits are
  // dropped. The last row passes a length, as the literal would otherwise end at its zero byte.
  const Row rows[] = {
      {"12/05 1432 NMBR=5035550143 NAME=SMITH, ANN (ok?)", "12/05 1432 NMBR=5035550143 NAME=SMITH, ANN (ok?)"},
      {"Hi Mom -+Jjo--!", "Hi Mom -\u263A-!"},
      {"A+ImIDkQ.", "A\u2262\u0391."},
      {"+ZeVnLIqe-", "\u65E5\u672C\u8A9E"},
      {"1 +- 1 = 2", "1 + 1 = 2"},
      {"+2D3fAQ-", "\U0001F701"},        // a surrogate pair
      {"+2D0-x", "\uFFFDx"},             // an unpaired surrogate
      {"+AGEA", "a"},                    // left-over bits at the end are dropped
      {"trailing +", "trailing "},
      {"caf\xE9 \xFF", "caf\u00E9 \u00FF"},  // bytes beyond ASCII as the characters of that number
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& row : rows) EXPECT_EQ(Decode(row.bytes), row.text) << row.bytes;
}

class CallerIDReceiverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UDPCallerIDReceiver::ResetForTests();
    // Port 0 lets the system pick a free port, so test runs do not collide. BoundPort() tells
    // which one it was.
    UDPCallerIDReceiver::SetListenEndpointForTests("127.0.0.1", 0);
    TelemetryService::SetSink(sink);
    UDPCallerIDReceiver::DataReceived.Subscribe([this](const void* sender, const std::string& text) {
      std::lock_guard lock(mutex);
      EXPECT_EQ(sender, nullptr);
      received.push_back(text);
      changed.notify_all();
    });
  }
  void TearDown() override {
    // The subscriber captures the fixture, so the receiver is reset while the mutex and the list
    // still exist.
    UDPCallerIDReceiver::ResetForTests();
    TelemetryService::SetSink(nullptr);
  }

  // Starts the receiver and waits until it is bound.
  uint16_t Start() {
    UDPCallerIDReceiver::StartListening();
    // Waits for about a second at least. Zero comes back if the port was not bound in that time,
    // which is why callers check for it.
    for (int i = 0; i < 500 && UDPCallerIDReceiver::BoundPort() == 0; ++i) std::this_thread::sleep_for(2ms);
    return UDPCallerIDReceiver::BoundPort();
  }
  // Waits until `count` texts have arrived.
  std::vector<std::string> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    // The predicate also covers texts that arrived before the wait began. After 5 seconds the list
    // is returned as it is, so a missing text shows up as a failed comparison and not as a hang.
    changed.wait_for(lock, 5s, [&] { return received.size() >= count; });
    return received;
  }

  std::shared_ptr<RecordingTelemetrySink> sink = std::make_shared<RecordingTelemetrySink>();
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> received;
};

TEST_F(CallerIDReceiverTest, DatagramsLongerThanFourBytesAreRaised) {
  const uint16_t port = Start();
  ASSERT_NE(port, 0);
  UDPCallerIDReceiver::StartListening();  // already listening: nothing new
  EXPECT_EQ(UDPCallerIDReceiver::BoundPort(), port);

  // Four bytes is the longest length that is ignored. The next datagram has five bytes but yields
  // four characters, because its "+" opens an encoded run that "!" ends at once: the length is
  // counted before decoding.
  test::SendLoopbackDatagram(port, "1234");
  test::SendLoopbackDatagram(port, "\xFF\x80+!\xC3");  // garbage is still text
  test::SendLoopbackDatagram(port, "12345");
  test::SendLoopbackDatagram(port, "+ZeVnLIqe- 5035550143");
  const auto texts = WaitFor(3);
  EXPECT_EQ(texts, (std::vector<std::string>{"\u00FF\u0080!\u00C3", "12345", "\u65E5\u672C\u8A9E 5035550143"}));
  EXPECT_EQ(UDPCallerIDReceiver::ReceivedMessage(), "\u65E5\u672C\u8A9E 5035550143");
  // The raw bytes as received: 10 for the encoded name, 1 space and 10 digits, not the length of
  // the decoded text.
  EXPECT_EQ(UDPCallerIDReceiver::ReceviedMessageByte().size(), 21u);
  EXPECT_TRUE(UDPCallerIDReceiver::Listening());

  UDPCallerIDReceiver::StopListening();
  EXPECT_FALSE(UDPCallerIDReceiver::Listening());
  EXPECT_TRUE(sink->Events().empty());
}

TEST_F(CallerIDReceiverTest, AFailingSubscriberDoesNotEndTheLoop) {
  UDPCallerIDReceiver::DataReceived.Subscribe([](const void*, const std::string& text) {
    if (text == "first call") throw std::runtime_error("display busy");
  });
  const uint16_t port = Start();
  test::SendLoopbackDatagram(port, "first call");
  test::SendLoopbackDatagram(port, "second call");
  EXPECT_EQ(WaitFor(2), (std::vector<std::string>{"first call", "second call"}));
  // The second text has arrived by now, so the first datagram has been dealt with and its failure
  // reported. No further wait is needed.
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "CallerID");
  EXPECT_EQ(events[0].Properties[0], (std::pair<std::string, std::optional<std::string>>{"message", "display busy"}));
  EXPECT_TRUE(UDPCallerIDReceiver::Listening());
}

TEST_F(CallerIDReceiverTest, APortInUseIsReportedAndALaterStartWorks) {
  const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
  // The holder was bound to port 0, so the port the kernel chose has to be asked for.
  socklen_t size = sizeof local;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size);
  const uint16_t taken = ntohs(local.sin_port);

  UDPCallerIDReceiver::SetListenEndpointForTests("127.0.0.1", taken);
  UDPCallerIDReceiver::StartListening();
  // Starting returns before the outcome of the bind is known. The failure shows when Listening()
  // turns false.
  for (int i = 0; i < 500 && UDPCallerIDReceiver::Listening(); ++i) std::this_thread::sleep_for(2ms);
  EXPECT_FALSE(UDPCallerIDReceiver::Listening());
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "CallerID");
  EXPECT_NE(events[0].Properties[0].second->find("UDP port " + std::to_string(taken)), std::string::npos);
  ::close(holder);

  UDPCallerIDReceiver::SetListenEndpointForTests("127.0.0.1", 0);
  const uint16_t port = Start();
  ASSERT_NE(port, 0);
  test::SendLoopbackDatagram(port, "after a failure");
  EXPECT_EQ(WaitFor(1), (std::vector<std::string>{"after a failure"}));
}

TEST_F(CallerIDReceiverTest, TheSenderProgramReachesTheReceiver) {
  const uint16_t port = Start();
  const std::string portText = std::to_string(port);
  const char* argv[] = {VELKPOS_CALLERID_SEND_PROGRAM, "--port", portText.c_str(), "01 NMBR=5035550143 NAME=+AMk-LISE", nullptr};
  pid_t pid = -1;
  ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), nullptr), 0);
  int status = -1;
  ::waitpid(pid, &status, 0);
  // A wait status of 0 means that the program ended normally with exit code 0.
  EXPECT_EQ(status, 0);
  // "+AMk-" decodes to U+00C9. The hyphen is needed to end the run, since "LISE" consists of
  // base64 letters and would be read as part of it.
  EXPECT_EQ(WaitFor(1), (std::vector<std::string>{"01 NMBR=5035550143 NAME=\u00C9LISE"}));
}

}  // namespace
}  // namespace velk
