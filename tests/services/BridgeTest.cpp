/*
 * Exercises the channel between the terminal and its companion program over a real Unix socket,
 * with a server in the fixture and the companion's end played by a thread in the same process. A
 * request leaves through Bridge, crosses the socket as a line of JSON, is answered by a script,
 * and comes back through the Qt event loop to the awaiting test. The outcome is checked twice, as
 * the returned value and as the ordered telemetry events. Bridge and the telemetry sink are
 * process-wide state, so the fixture resets them around each of its tests. The last test checks
 * the line format without a socket.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/TelemetrySink.h"
#include "services/Bridge.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Kind = BridgeFrame::Kind;

// Awaited tasks resume through the event loop.
void EnsureApplication() {
  // QCoreApplication keeps references to argc and argv for as long as it lives, so they are static
  // and not locals of this call.
  static int argc = 1;
  static char name[] = "tests_services";
  static char* argv[] = {name, nullptr};
  // The application is not deleted: the first caller creates it and later calls find the existing
  // instance.
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Blocks the test while the event loop runs, with no time limit of its own. AwaitWithin is the
// variant for tasks that might not end.
template <class T>
T Await(QCoro::Task<T> task) {
  EnsureApplication();
  return QCoro::waitFor(std::move(task));
}

// Polls about every 2 ms, 2500 times, so it gives up after 5 seconds or a little more. The last
// check outside the loop counts a condition that came true during the final sleep.
bool WaitUntil(const std::function<bool()>& condition) {
  for (int i = 0; i < 2500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return condition();
}

// "Bridge" events as text: the message, or "<arg> failed: <message>".
std::vector<std::string> BridgeEvents(const RecordingTelemetrySink& sink) {
  // The name of the first property selects the form. The code indexes without checking, so a
  // "Bridge" event needs at least one property, and a second one when the first is "arg".
  std::vector<std::string> out;
  for (const auto& e : sink.Events()) {
    if (e.Name != "Bridge") continue;
    if (e.Properties[0].first == "arg")
      out.push_back(e.Properties[0].second.value_or("") + " failed: " + e.Properties[1].second.value_or(""));
    else
      out.push_back(e.Properties[0].second.value_or("<missing>"));
  }
  return out;
}

// The companion's end of the socket, answering each request by a script; a script that gives
// none closes the connection.
class Peer {
 public:
  using Script = std::function<std::optional<BridgeFrame>(const BridgeFrame& request)>;

  // The thread starts in the constructor's body, when the stream, the script, the mutex and the
  // request list have been built, because its loop uses them right away.
  Peer(const fs::path& socket, Script script) : stream_(BridgeStream::Connect(socket)), script_(std::move(script)) {
    thread_ = std::thread([this] {
      BridgeFrame frame;
      while (stream_->ReadFrame(frame)) {
        {
          // The request is recorded before its reply is written, so a test that has received its
          // answer finds the request in Requests() without waiting. The lock covers just the push
          // and is free while the script runs.
          std::lock_guard lock(mutex_);
          requests_.push_back(frame);
        }
        auto reply = script_(frame);
        if (!reply) break;
        stream_->WriteFrame(*reply);
      }
      // Reached when the script gives none or the other end has closed. The stream object itself
      // lives on until the destructor, so Stream() remains usable.
      stream_->Shutdown();
    });
  }
  // The shutdown must come before the join: it ends a ReadFrame the thread may be waiting in, and
  // without it the join could wait forever.
  ~Peer() {
    stream_->Shutdown();
    thread_.join();
  }
  // Returns a copy taken under the lock, since the thread may append while the test reads.
  std::vector<BridgeFrame> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  BridgeStream& Stream() { return *stream_; }

 private:
  std::unique_ptr<BridgeStream> stream_;
  Script script_;
  std::mutex mutex_;
  std::vector<BridgeFrame> requests_;
  std::thread thread_;
};

// Carries over the request's Id, which is what pairs a reply with its request. Without values the
// frame is a failure reply, and the status tells why.
BridgeFrame Reply(const BridgeFrame& request, std::optional<BridgeValueSet> values, std::string status = {}) {
  return BridgeFrame{Kind::Response, request.Id, std::move(values), std::move(status)};
}

// Gives each test a fresh folder, a listening server and a recording sink. Tests that need a
// companion connect one themselves, so the state after SetUp is "listening, nobody connected".
class BridgeChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    Bridge::ResetForTests();
    TelemetryService::SetSink(sink);
    std::string tmpl = "/tmp/velkbridge-XXXXXX";  // socket paths must stay short
    // mkdtemp replaces the six X in the string's own buffer, so tmpl holds the real folder name
    // afterwards and can be assigned to dir.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    // The "run" folder does not exist yet at this point. Starting the server creates it, which the
    // folder test relies on when it checks the permissions.
    socket = dir / "run" / "bridge.sock";
    server.Start(socket);
  }
  void TearDown() override {
    // The server stops first, while the sink is still installed and the folder still exists.
    // Removing the folder comes last, when nothing listens in it.
    server.Stop();
    Bridge::ResetForTests();
    TelemetryService::SetSink(nullptr);
    fs::remove_all(dir);
  }

  // A peer that answers every request with `values` (none: a reply without a reply set).
  std::unique_ptr<Peer> Connect(Peer::Script script) {
    auto peer = std::make_unique<Peer>(socket, std::move(script));
    // connect() on a Unix socket can succeed as soon as the kernel has queued the connection,
    // before the server has accepted it. Without this wait a test's first request could still find
    // no connection.
    EXPECT_TRUE(WaitUntil([] { return Bridge::Connection() != nullptr; }));
    return peer;
  }

  std::shared_ptr<RecordingTelemetrySink> sink = std::make_shared<RecordingTelemetrySink>();
  fs::path dir, socket;
  BridgeServer server;
};

// The two operations report differently: the command announces itself and then says "Connection is
// null", while the request for a value leaves the single event "Connection failed".
TEST_F(BridgeChannelTest, WithoutAConnectionBothRequestsFailAtOnce) {
  EXPECT_FALSE(Await(Bridge::SendToBridgeAsync("Loopback")));
  EXPECT_EQ(Await(Bridge::RequestFromBridgeAsync("GetVelkProfile")), std::nullopt);
  EXPECT_EQ(BridgeEvents(*sink), (std::vector<std::string>{"Requesting Loopback", "Connection is null", "Connection failed"}));
}

TEST_F(BridgeChannelTest, ACommandIsDoneOnlyWhenResultIsTheBooleanTrue) {
  struct Row {
    std::optional<BridgeValueSet> reply;
    bool result;
    std::string event;
  };
  // The rows cover the value's type and the presence of both keys. The text "true" and the number
  // 1.0 are not the boolean, so they give false and an empty text in the event. A true "result"
  // without "error" is still a failure, while the content of "error" ("busy") does not show up in
  // the event. The second row swaps the pairs, so keys must be found by name and not by position.
  const Row rows[] = {
      {BridgeValueSet{{"result", true}, {"error", std::string()}}, true, "Response [Loopback] True"},
      {BridgeValueSet{{"error", std::string("busy")}, {"result", false}}, false, "Response [Loopback] False"},
      {BridgeValueSet{{"result", std::string("true")}, {"error", std::string()}}, false, "Response [Loopback] "},
      {BridgeValueSet{{"result", 1.0}, {"error", std::string()}}, false, "Response [Loopback] "},
      {BridgeValueSet{{"result", true}}, false, "Loopback failed: The reply holds no \"error\""},
      {BridgeValueSet{{"error", std::string()}}, false, "Loopback failed: The reply holds no \"result\""},
      {std::nullopt, false, "Loopback failed: The companion program gave no reply (Unknown command)"},
  };
  // The peer's thread reads this through a reference. It is declared before peer, so peer is
  // destroyed first and joins its thread while the variable still exists. Each row sets it before
  // sending, and the script reads it after the request has arrived.
  std::optional<BridgeValueSet> next;
  auto peer = Connect([&](const BridgeFrame& r) { return Reply(r, next, "Unknown command"); });
  for (const auto& row : rows) {
    next = row.reply;
    sink->Clear();
    EXPECT_EQ(Await(Bridge::SendToBridgeAsync("Loopback")), row.result) << row.event;
    EXPECT_EQ(BridgeEvents(*sink), (std::vector<std::string>{"Requesting Loopback", row.event}));
  }
}

TEST_F(BridgeChannelTest, ARequestGivesTheMessageTextOrNone) {
  struct Row {
    std::optional<BridgeValueSet> reply;
    std::optional<std::string> message;
    std::string event;
  };
  // A "message" that is a number counts as no message but not as a failure, so its event is a
  // response with empty text. The last row's reply has an empty status, which is reported as
  // "(Failure)".
  const Row rows[] = {
      {BridgeValueSet{{"message", std::string("KOLVA")}, {"error", std::string()}}, "KOLVA",
       "Response [GetVelkProfile] KOLVA"},
      {BridgeValueSet{{"message", 3.0}, {"error", std::string()}}, std::nullopt, "Response [GetVelkProfile] "},
      {BridgeValueSet{{"message", std::string("PROD")}}, std::nullopt,
       "GetVelkProfile failed: The reply holds no \"error\""},
      {std::nullopt, std::nullopt, "GetVelkProfile failed: The companion program gave no reply (Failure)"},
  };
  std::optional<BridgeValueSet> next;
  auto peer = Connect([&](const BridgeFrame& r) { return Reply(r, next); });
  for (const auto& row : rows) {
    next = row.reply;
    sink->Clear();
    EXPECT_EQ(Await(Bridge::RequestFromBridgeAsync("GetVelkProfile")), row.message) << row.event;
    // One event per request: unlike a command, a request for a value is not announced with
    // "Requesting".
    EXPECT_EQ(BridgeEvents(*sink), (std::vector<std::string>{row.event}));
  }
}

TEST_F(BridgeChannelTest, ExtraPairsFollowTheCommandInOrder) {
  auto peer = Connect([](const BridgeFrame& r) { return Reply(r, BridgeValueSet{{"result", true}, {"error", std::string()}}); });
  EXPECT_TRUE(Await(Bridge::SendToBridgeAsync("Teamviewer", {{"a", "1"}, {"b", "2"}})));
  const auto requests = peer->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(*requests[0].Values, (BridgeValueSet{{"arg", std::string("Teamviewer")}, {"a", std::string("1")},
                                                 {"b", std::string("2")}}));
  // The encoded text pins the order on the wire: "arg" first, then the extra pairs as they were
  // passed. The Id is chosen by the channel, so the expected text takes it from the frame.
  EXPECT_EQ(EncodeBridgeFrame(requests[0]),
            "{\"id\":" + std::to_string(requests[0].Id) + ",\"request\":{\"arg\":\"Teamviewer\",\"a\":\"1\",\"b\":\"2\"}}");
}

TEST_F(BridgeChannelTest, OverlappingRequestsEachGetTheirOwnReply) {
  // The companion answers the second request first.
  auto stream = BridgeStream::Connect(socket);
  ASSERT_TRUE(WaitUntil([] { return Bridge::Connection() != nullptr; }));
  // Reads both requests before it answers either. A channel that held back the second request
  // until the first was answered would leave both sides waiting here.
  std::thread companion([&] {
    BridgeFrame first, second;
    ASSERT_TRUE(stream->ReadFrame(first));
    ASSERT_TRUE(stream->ReadFrame(second));
    stream->WriteFrame(Reply(second, BridgeValueSet{{"message", std::string("QA")}, {"error", std::string()}}));
    stream->WriteFrame(Reply(first, BridgeValueSet{{"result", true}, {"error", std::string()}}));
  });
  // QCoro tasks start running when they are called, so both requests are sent before either is
  // awaited, and the volume command is the frame the companion reads first.
  auto volume = Bridge::SendToBridgeAsync("VolumeMax");
  auto profile = Bridge::RequestFromBridgeAsync("GetVelkProfile");
  // Were replies paired in order of arrival, the volume command would take the "QA" reply, which
  // holds no "result", and come back false.
  EXPECT_EQ(QCoro::waitFor(profile), "QA");
  EXPECT_TRUE(QCoro::waitFor(volume));
  companion.join();
}

TEST_F(BridgeChannelTest, WhenThePeerGoesAwayPendingRequestsFailAndTheConnectionIsNone) {
  auto peer = Connect([](const BridgeFrame&) { return std::nullopt; });  // leaves without answering
  EXPECT_FALSE(Await(Bridge::SendToBridgeAsync("Loopback")));
  // There is no waiting here, so the channel must clear the connection before it fails the pending
  // requests. The event order below says the same: the reset is reported ahead of the failed
  // command.
  EXPECT_EQ(Bridge::Connection(), nullptr);
  EXPECT_EQ(BridgeEvents(*sink),
            (std::vector<std::string>{"Requesting Loopback", "Connection reset", "Loopback failed: Connection reset"}));

  sink->Clear();
  EXPECT_FALSE(Await(Bridge::SendToBridgeAsync("Loopback")));
  // The end of the connection was reported once, when it happened. Later commands just find no
  // connection.
  EXPECT_EQ(BridgeEvents(*sink), (std::vector<std::string>{"Requesting Loopback", "Connection is null"}));

  // A restarted companion is accepted again.
  auto again = Connect([](const BridgeFrame& r) { return Reply(r, BridgeValueSet{{"result", true}, {"error", std::string()}}); });
  EXPECT_TRUE(Await(Bridge::SendToBridgeAsync("Loopback")));
}

TEST_F(BridgeChannelTest, OnlyOnePeerOfThisUserIsAccepted) {
  // Replaces the lookup of the peer's credentials. The user id is one above this process's own and
  // the group is unchanged, so the differing user alone must lead to the refusal.
  server.SetCredentialsSourceForTests([](int) {
    return std::optional(BridgeServer::PeerCredentials{4242, ::geteuid() + 1, ::getegid()});
  });
  auto foreign = BridgeStream::Connect(socket);
  BridgeFrame frame;
  EXPECT_FALSE(foreign->ReadFrame(frame));  // closed at once
  // Read right after the close was seen, without waiting, so the server has to count a refusal
  // before it closes the socket.
  EXPECT_EQ(server.RefusedCount(), 1u);
  EXPECT_EQ(Bridge::Connection(), nullptr);

  server.SetCredentialsSourceForTests(nullptr);  // the real SO_PEERCRED check
  auto peer = Connect([](const BridgeFrame& r) { return Reply(r, BridgeValueSet{{"result", true}, {"error", std::string()}}); });
  // Kept for the comparison below: refusing a second companion must leave the very same connection
  // in place, not a new one.
  const auto connection = Bridge::Connection();
  // This peer belongs to the right user and is refused because a companion is already connected.
  auto second = BridgeStream::Connect(socket);
  EXPECT_FALSE(second->ReadFrame(frame));
  EXPECT_EQ(server.RefusedCount(), 2u);
  EXPECT_EQ(Bridge::Connection(), connection);
  EXPECT_TRUE(Await(Bridge::SendToBridgeAsync("Loopback")));
}

TEST_F(BridgeChannelTest, CompanionRequestsArriveOnTheChannelsThreadAndBadLinesAreSkipped) {
  std::mutex mutex;
  std::vector<BridgeValueSet> received;
  std::thread::id thread;
  // Throws on the first request to show that the second is still delivered. The lock guard
  // releases the mutex as the exception leaves, otherwise the next delivery would block.
  Bridge::RequestReceived.Subscribe([&](const BridgeValueSet& request) {
    std::lock_guard lock(mutex);
    received.push_back(request);
    thread = std::this_thread::get_id();
    if (received.size() == 1) throw std::runtime_error("a failing subscriber");
  });
  auto stream = BridgeStream::Connect(socket);
  ASSERT_TRUE(WaitUntil([] { return Bridge::Connection() != nullptr; }));
  // The first four lines must be skipped: no JSON, no request, a negative id, and a null request.
  // The last two are good. All six go out in one send, so the channel has to split what it
  // receives at the line ends.
  const std::string lines =
      "not json\n{\"id\":1}\n{\"id\":-1,\"request\":{\"udp\":\"x\"}}\n{\"id\":2,\"request\":null}\n"
      "{\"id\":3,\"request\":{\"udp\":\"first\"}}\n"
      "{\"id\":4,\"request\":{\"udp\":\"second\",\"n\":2,\"nested\":{\"a\":1},\"flag\":false}}\n";
  // Sends raw bytes because WriteFrame writes frames, not broken lines. MSG_NOSIGNAL turns a
  // closed peer into an error return where SIGPIPE would end the test program.
  ASSERT_EQ(::send(stream->Fd(), lines.data(), lines.size(), MSG_NOSIGNAL), ssize_t(lines.size()));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lock(mutex);
    return received.size() == 2;
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(received[0], (BridgeValueSet{{"udp", std::string("first")}}));
  // Numbers arrive as double, so 2 becomes 2.0. The nested object is left out, and the pairs
  // around it are kept.
  EXPECT_EQ(received[1], (BridgeValueSet{{"udp", std::string("second")}, {"n", 2.0}, {"flag", false}}));
  EXPECT_NE(thread, std::this_thread::get_id());
  EXPECT_NE(Bridge::Connection(), nullptr);  // the failing subscriber did not end the channel
}

TEST_F(BridgeChannelTest, TheSocketFolderIsPrivateAndOneTerminalListensThere) {
  struct stat st{};
  ASSERT_EQ(::stat(socket.parent_path().c_str(), &st), 0);
  // The mask 07777 takes in the set-id and sticky bits besides the permissions, so an extra bit
  // would fail the test too.
  EXPECT_EQ(st.st_mode & 07777, 0700u);

  BridgeServer second;
  EXPECT_THROW(second.Start(socket), std::runtime_error);
  server.Stop();
  EXPECT_FALSE(fs::exists(socket));

  // A socket left behind by a run that ended without tidying up is replaced.
  const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // Binding creates the socket file and closing the descriptor does not remove it, which leaves a
  // file that nobody listens on.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // strcpy checks no length. The path is 38 characters plus the terminator, and Linux gives
  // sun_path 108 bytes.
  std::strcpy(address.sun_path, socket.c_str());
  ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(stale);
  EXPECT_NO_THROW(second.Start(socket));
  second.Stop();

  const fs::path loose = dir / "loose";
  fs::create_directory(loose);
  // Set explicitly because the mode from create_directory depends on the umask.
  // PrepareSocketFolder must then tighten an existing folder from 0755 to 0700.
  fs::permissions(loose, fs::perms(0755));
  Bridge::PrepareSocketFolder(loose);
  EXPECT_EQ(fs::status(loose).permissions(), fs::perms(0700));
  fs::create_directory_symlink(loose, dir / "link");
  // The link is refused although the folder it points to has just been made private.
  EXPECT_THROW(Bridge::PrepareSocketFolder(dir / "link"), std::runtime_error);
}

// A connection that answers at once, as told: no response object, or never (dropping the request).
class ScriptedChannel : public BridgeChannel {
 public:
  explicit ScriptedChannel(bool drop) : drop_(drop) {}
  // Calls the handler before returning, so the caller must cope with a reply that comes while it
  // is still sending. When dropping, the handler is destroyed uncalled as the parameter goes away,
  // and that has to end the request as a failure.
  void SendMessage(const BridgeValueSet&, ReplyHandler onReply) override {
    if (!drop_) onReply(nullptr, nullptr);
  }

 private:
  bool drop_;
};

TEST_F(BridgeChannelTest, NoResponseObjectAndADroppedRequestAreFailures) {
  // Installs the channel directly, without a socket peer, so no accept has to be awaited.
  Bridge::SetConnection(std::make_shared<ScriptedChannel>(false));
  EXPECT_FALSE(Await(Bridge::SendToBridgeAsync("Loopback")));
  EXPECT_EQ(Await(Bridge::RequestFromBridgeAsync("GetVelkProfile")), std::nullopt);
  Bridge::SetConnection(std::make_shared<ScriptedChannel>(true));
  EXPECT_FALSE(Await(Bridge::SendToBridgeAsync("VolumeMax")));
  EXPECT_EQ(BridgeEvents(*sink),
            (std::vector<std::string>{"Requesting Loopback", "Response is null", "Response [GetVelkProfile] empty",
                                      "Requesting VolumeMax",
                                      "VolumeMax failed: The companion connection dropped the request"}));
}

// Processes events until the task has ended or the time is up; none when it has not ended.
template <class T>
std::optional<T> AwaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit) {
  // Processes events in slices of up to 10 ms against a steady clock, which changes to the system
  // time do not disturb. A task that does not end makes the test fail here, where waitFor would
  // hang.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!task.isReady() && std::chrono::steady_clock::now() < end)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  if (!task.isReady()) return std::nullopt;
  return QCoro::waitFor(std::move(task));
}

TEST_F(BridgeChannelTest, ARequestWithoutAnAnswerInTimeFailsAndTheConnectionStays) {
  // Shortens the limit so that the rows run quickly. The expected message further down names the
  // same 200 ms, so the two have to change together.
  Bridge::SetRequestTimeLimitForTests(200ms);
  using Reaction = std::function<void(BridgeStream&, const BridgeFrame& request)>;
  struct Row {
    const char* name;
    Reaction react;  // what the companion does with each request
  };
  const Row rows[] = {
      {"silent", [](BridgeStream&, const BridgeFrame&) {}},
      {"half a frame, then silence",
       [](BridgeStream& s, const BridgeFrame& r) {
         // The text stops inside a key and has no line end, so the channel is left holding an
         // unfinished line. The time limit must run even though bytes have arrived.
         const std::string half = "{\"id\":" + std::to_string(r.Id) + ",\"response\":{\"res";
         ::send(s.Fd(), half.data(), half.size(), MSG_NOSIGNAL);
       }},
      {"answers too late",
       [](BridgeStream& s, const BridgeFrame& r) {
         // Twice the limit, so the reply leaves after its request has failed. It holds both
         // "result" and "message" and would satisfy either kind of request, so a late reply to the
         // first must not be taken for the second one's.
         std::this_thread::sleep_for(400ms);
         s.WriteFrame(Reply(r, BridgeValueSet{{"result", true}, {"message", std::string("QA")}, {"error", std::string()}}));
       }},
  };
  const std::string noAnswer = " failed: No answer from the companion program within 200 ms";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto stream = BridgeStream::Connect(socket);
    ASSERT_TRUE(WaitUntil([] { return Bridge::Connection() != nullptr; }));
    std::thread companion([&] {
      BridgeFrame request;
      while (stream->ReadFrame(request)) row.react(*stream, request);
    });
    // Drops what the end of the previous row's connection reported.
    sink->Clear();
    EXPECT_EQ(AwaitWithin(Bridge::SendToBridgeAsync("Teamviewer"), 5s), std::optional(false));
    // The outer optional says that the task ended in time, the inner one that it gave no message.
    // make_optional wraps the inner one, while std::optional(...) around an optional would merely
    // copy it.
    EXPECT_EQ(AwaitWithin(Bridge::RequestFromBridgeAsync("GetVelkProfile"), 5s), std::make_optional(std::optional<std::string>()));
    EXPECT_EQ(BridgeEvents(*sink),
              (std::vector<std::string>{"Requesting Teamviewer", "Teamviewer" + noAnswer, "GetVelkProfile" + noAnswer}));
    EXPECT_NE(Bridge::Connection(), nullptr);  // a slow companion is not a lost one

    // Ends the ReadFrame loop of the companion's thread, so the join below can return.
    stream->Shutdown();
    companion.join();
    server.Stop();  // waits for the connection's end, so the next row's companion is admitted
    server.Start(socket);
  }
}

TEST(BridgeFrames, OnlyWellFormedLinesAreFrames) {
  const BridgeFrame request{Kind::Request, 9, BridgeValueSet{{"arg", std::string("Loopback")}, {"x", 1.5}}, {}};
  const auto back = DecodeBridgeFrame(EncodeBridgeFrame(request));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Type, Kind::Request);
  EXPECT_EQ(back->Id, 9u);
  EXPECT_EQ(back->Values, request.Values);

  // A response without values goes over the wire as its status, and decoding must give back both
  // the missing values and the text.
  const auto failed = DecodeBridgeFrame(EncodeBridgeFrame(BridgeFrame{Kind::Response, 3, std::nullopt, "Failure"}));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->Type, Kind::Response);
  EXPECT_FALSE(failed->Values);
  EXPECT_EQ(failed->Status, "Failure");

  // The id must be there and be a whole number, not text, and the request must be an object with
  // nothing after the closing brace. The number 1e999 is valid JSON grammar but exceeds the range
  // of a double, so that line is rejected as well.
  for (const char* line : {"", "[]", "{}", "{\"id\":1}", "{\"request\":{}}", "{\"id\":\"1\",\"request\":{}}",
                           "{\"id\":1.5,\"request\":{}}", "{\"id\":1,\"request\":[]}", "{\"id\":1,\"request\":null}",
                           "{\"id\":1,\"request\":{}} trailing", "{\"id\":1,\"request\":{\"a\":1e999}}"})
    EXPECT_FALSE(DecodeBridgeFrame(line)) << line;
}

}  // namespace
}  // namespace velk
