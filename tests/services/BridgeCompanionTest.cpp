/*
 * Tests the companion in two ways: by calling Companion::Handle directly in this process, and by
 * running the real program against a live BridgeServer. The direct tests compare whole replies and
 * check how a configuration file is loaded. The program test carries requests over the bridge
 * socket and sends datagrams to a UDP port, which the companion passes back over the bridge to
 * UDPEventManager. Bridge, UDPEventManager and the telemetry sink are process-wide, so that test
 * resets them before and after its run.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "companion/Companion.h"
#include "companion/Datagram.h"
#include "data/TelemetrySink.h"
#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/RecordContext.h"
#include "model/RecordsTestContext.h"
#include "model/core/Base64.h"
#include "model/core/Culture.h"
#include "services/Bridge.h"
#include "services/UDPEventManager.h"
#include "support/Fixtures.h"

// POSIX leaves the declaration of environ to the program; Spawn copies its entries for the child.
extern char** environ;

namespace velk {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using companion::Companion;
using companion::CompanionConfig;

BridgeValueSet Command(const std::string& name) { return {{"arg", name}}; }
// The error entry is present even on success, as an empty string, because the tests compare the
// whole value set.
BridgeValueSet Done(bool result, const std::string& error = {}) { return {{"result", result}, {"error", error}}; }

// The error text of a reply, for the replies whose wording is the companion's own.
std::string ErrorOf(const BridgeValueSet& reply) {
  const auto* error = reply.Find("error");
  return error && std::holds_alternative<std::string>(*error) ? std::get<std::string>(*error) : "<none>";
}

// Polls every 5 ms on the calling thread without running Qt events. The condition is tested before
// the clock, so it is evaluated at least once, even with a zero limit.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class CompanionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters in place, so it needs this mutable
    // buffer and not a literal.
    std::string tmpl = "/tmp/velkcompanion-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writing again to the same path replaces both the text and the mode. The mode is set explicitly
  // so the umask of the test run has no say in it.
  fs::path WriteConfig(const std::string& text, fs::perms mode = fs::perms(0600)) {
    const fs::path path = dir / "companion.json";
    std::ofstream(path) << text;
    fs::permissions(path, mode);
    return path;
  }

  fs::path dir;
};

TEST_F(CompanionTest, AnswersEachCommand) {
  CompanionConfig config;
  config.Profile = "KOLVA";
  // Run without a shell: "$HOME" and "*" are plain arguments.
  config.RemoteSupportCommand =
      "touch " + (dir / "started").string() + " " + (dir / "$HOME").string() + " " + (dir / "*").string();
  // The program "false" exits with a non-zero status, which gives the VolumeMax row its failure
  // reply.
  config.VolumeCommand = "false";
  Companion companion(config);

  struct Row {
    BridgeValueSet request;
    BridgeValueSet reply;
  };
  const Row rows[] = {
      {Command("GetVelkProfile"), {{"message", std::string("KOLVA")}, {"error", std::string()}}},
      {Command("Loopback"), Done(true)},
      {Command("MoveSecondDisplay"), Done(true)},
      {Command("Teamviewer"), Done(true)},
      {Command("VolumeMax"), Done(false, "The volume command failed")},
      {Command("StartUDPClient"), Done(false, "No UDP port is configured (UdpPort)")},
      {Command("Shutdown"), Done(false, "Unknown command: Shutdown")},
      {BridgeValueSet{{"arg", true}}, Done(false, "The request names no command")},
  };
  for (const auto& row : rows) EXPECT_EQ(companion.Handle(row.request), row.reply) << ErrorOf(row.reply);

  // The reply to Teamviewer is not taken as a sign that touch has finished, so the files are
  // polled for. The literal names "$HOME" and "*" would not exist had a shell expanded them.
  EXPECT_TRUE(WaitUntil([&] { return fs::exists(dir / "started") && fs::exists(dir / "$HOME") && fs::exists(dir / "*"); }));
}

TEST_F(CompanionTest, WhatIsNotConfiguredIsAClearAnswer) {
  Companion bare{CompanionConfig{}};
  const auto profile = bare.Handle(Command("GetVelkProfile"));
  EXPECT_EQ(profile.Find("message"), nullptr);  // the terminal then knows no profile
  EXPECT_EQ(ErrorOf(profile), "No installation profile is configured (Profile)");
  EXPECT_EQ(bare.Handle(Command("Teamviewer")),
            Done(false, "No remote-support command is configured (RemoteSupportCommand)"));
  EXPECT_EQ(bare.Handle(Command("VolumeMax")), Done(true));  // nothing to turn up

  CompanionConfig broken;
  broken.RemoteSupportCommand = "velkpos-no-such-program --help";
  broken.VolumeCommand = "true";
  // Above 65535, the highest port; the value is refused when StartUDPClient is handled.
  broken.UdpPort = 70000;
  Companion companion(broken);
  // rfind with position 0 is a prefix test; the rest of the message is left open.
  EXPECT_EQ(ErrorOf(companion.Handle(Command("Teamviewer"))).rfind("Cannot start velkpos-no-such-program", 0), 0u);
  EXPECT_EQ(companion.Handle(Command("VolumeMax")), Done(true));
  EXPECT_EQ(companion.Handle(Command("StartUDPClient")), Done(false, "UdpPort is not a port number"));
}

TEST_F(CompanionTest, TheConfigurationFileMustBeTheUsersOwn) {
  // A missing file is no error: it loads as a configuration without a profile.
  EXPECT_FALSE(CompanionConfig::Load(dir / "missing.json").Profile);
  // "udpaddress" is matched despite its case, and the unknown key "Other" is ignored.
  const auto path = WriteConfig(R"({"Profile":"QA","UdpPort":5100,"udpaddress":"127.0.0.1","Other":1})");
  const auto config = CompanionConfig::Load(path);
  EXPECT_EQ(config.Profile, "QA");
  EXPECT_EQ(config.UdpPort, 5100);
  EXPECT_EQ(config.UdpAddress, "127.0.0.1");

  // Valid JSON, so the throw comes from the mode alone: others may write to the file.
  WriteConfig(R"({"Profile":"QA"})", fs::perms(0666));
  EXPECT_THROW(CompanionConfig::Load(path), std::runtime_error);
  // Back to mode 0600, so here the cut-off JSON is what makes Load throw.
  WriteConfig(R"({"Profile":)");
  EXPECT_THROW(CompanionConfig::Load(path), std::runtime_error);
}

// ---------------------------------------------------------------------------
// The program itself, started as the terminal starts it.

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  // The pointers borrow from args and extraEnv, which must stay alive until posix_spawn returns.
  // args[0] must be a path, since posix_spawn does not search PATH. extraEnv is appended and does
  // not replace an inherited variable of the same name.
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (const auto& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// The exit status, or -1 when the program did not end in time (it is then killed).
int WaitForExit(pid_t pid, std::chrono::milliseconds limit = 10s) {
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs and its pid once it is reaped. After a
  // timeout the blocking waitpid following the kill collects the child, so no zombie stays behind.
  if (!WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }
  // A program ended by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A UDP port on the loopback interface that nobody holds at the moment.
uint16_t FreeUdpPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  // The port stays zero, so bind lets the kernel pick a free one, which getsockname then reads
  // back.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  socklen_t size = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
  ::close(fd);
  return ntohs(local.sin_port);
}

void EnsureApplication() {
  // QCoreApplication keeps references to argc and argv, so they must live as long as it does;
  // hence the statics.
  static int argc = 1;
  static char name[] = "tests_services";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

template <class T>
T Await(QCoro::Task<T> task) {
  EnsureApplication();
  // waitFor runs an event loop until the task finishes, which is why an application must exist
  // first.
  return QCoro::waitFor(std::move(task));
}

TEST_F(CompanionTest, TheProgramAnswersTheTerminalAndRelaysLanMessages) {
  EnsureApplication();  // before the first request: its wait belongs to the application
  // The same trimmed text is decoded here for the receiving side and handed to the sender program
  // through its environment, so both use one key.
  const std::string keyText = Culture::TrimCopy(test::ReadFixture("udp/lan-key.txt"));
  UDPEventManager::ResetForTests();
  UDPEventManager::SetKeyForTests(*Base64Decode(keyText));
  Bridge::ResetForTests();
  auto sink = std::make_shared<RecordingTelemetrySink>();
  TelemetryService::SetSink(sink);
  test::OneBranch branch;
  branch.branch = std::make_shared<Branch>();
  branch.branch->ID = "branch-7";
  branch.company = std::make_shared<Company>();
  branch.company->ID = "company-3";
  auto ctx = RecordContext::Live();
  // The explicit return type matters: without it the lambda would return a copy of branch, and the
  // reference would dangle.
  ctx.Branch = [&]() -> const IBranchLookup& { return branch; };
  ScopedRecordContext pinned(ctx);

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  // The test thread blocks in wait_for while it expects these events, so they arrive on another
  // thread and the list needs the lock.
  const auto record = [&](std::string what) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(what));
    changed.notify_all();
  };
  UDPEventManager::DataInvalidatedEvent.Subscribe([&](const void*) { record("Data"); });
  UDPEventManager::UpdateOnlineOrderEvent.Subscribe([&](const void*) { record("Online"); });
  Bridge::RequestReceived.Subscribe(UDPEventManager::ConnectionRequestReceived);

  BridgeServer server;
  const fs::path socket = dir / "run" / "bridge.sock";
  // The server starts before the companion is spawned, so the socket is there to connect to.
  server.Start(socket);
  const uint16_t udpPort = FreeUdpPort();
  const auto config = WriteConfig(R"({"Profile":"QA","VolumeCommand":"true","UdpAddress":"127.0.0.1","UdpPort":)" +
                                  std::to_string(udpPort) + "}");
  const pid_t companion = Spawn({VELKPOS_COMPANION_PROGRAM, "--socket", socket.string(), "--config", config.string()});
  ASSERT_GT(companion, 0);
  // Requests need the companion's connection, so none is sent before it exists.
  ASSERT_TRUE(WaitUntil([] { return Bridge::Connection() != nullptr; }));

  EXPECT_EQ(Await(Globals::RequestFromBridgeAsync("GetVelkProfile")), "QA");
  // StartUDPClient has to be granted before the datagrams below: UDP does not keep a message for a
  // port nobody has opened.
  for (const char* granted : {"Loopback", "MoveSecondDisplay", "VolumeMax", "StartUDPClient"})
    EXPECT_TRUE(Await(Globals::SendToBridgeAsync(granted))) << granted;
  EXPECT_FALSE(Await(Globals::SendToBridgeAsync("Teamviewer")));  // none configured
  const auto bridgeEvents = sink->Events();
  ASSERT_FALSE(bridgeEvents.empty());
  EXPECT_EQ(bridgeEvents.back(), (RecordingTelemetrySink::Event{"Bridge", {{"message", "Response [Teamviewer] False"}}}));
  // Cleared so that the later checks see only what the LAN messages report.
  sink->Clear();

  // A message from the sender program, and one sealed by OpenSSL, over a real UDP port.
  const pid_t sender = Spawn({VELKPOS_LAN_SEND_PROGRAM, "--port", std::to_string(udpPort),
                              Culture::TrimCopy(test::ReadFixture("udp/data-message.json"))},
                             {"VELKPOS_LAN_MESSAGE_KEY=" + keyText});
  // Exit status 0 covers only the sender's side; the arrival is checked by the wait that follows.
  EXPECT_EQ(WaitForExit(sender), 0);
  {
    std::unique_lock lock(mutex);
    // The result is not checked here: a timeout shows up as a short list in the comparison below.
    // Waiting for the first event before sending the second message fixes the order "Data",
    // "Online".
    changed.wait_for(lock, 5s, [&] { return events.size() >= 1; });
  }
  companion::SendDatagram("127.0.0.1", udpPort, test::ReadFixture("udp/online-order-message.sealed"));
  {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, 5s, [&] { return events.size() >= 2; });
    EXPECT_EQ(events, (std::vector<std::string>{"Data", "Online"}));
  }
  EXPECT_TRUE(sink->Events().empty());

  // A datagram that is not a sealed message reaches the decoder and is reported.
  companion::SendDatagram("127.0.0.1", udpPort, "not a LAN message");
  // One bad datagram yields two reports, the failure text and then the raw payload, so the wait is
  // for two events.
  EXPECT_TRUE(WaitUntil([&] { return sink->Events().size() >= 2; }));
  using Event = RecordingTelemetrySink::Event;
  EXPECT_EQ(sink->Events(), (std::vector<Event>{{"UDP", {{"failed", "Failed to parse order data"}}},
                                                {"UDP", {{"failed", "not a LAN message"}}}}));

  // The companion program ends with the terminal's channel.
  server.Stop();
  // 0 means the program ended by itself after Stop; -1 would mean a signal ended it or the time
  // limit passed.
  EXPECT_EQ(WaitForExit(companion), 0);
  EXPECT_EQ(Bridge::Connection(), nullptr);

  // The handlers subscribed above capture locals of this test by reference, so the shared state is
  // reset before they go out of scope.
  Bridge::ResetForTests();
  UDPEventManager::ResetForTests();
  TelemetryService::SetSink(nullptr);
}

}  // namespace
}  // namespace velk
