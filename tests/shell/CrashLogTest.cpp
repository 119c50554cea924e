// The crash log: its file name and exact bytes, first-only handling, the fallback when the file
// cannot be written, and the entry points (detached coroutines, guarded handlers) that feed it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

#include "model/core/DateTime.h"
#include "shell/core/CrashLog.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Drives UnhandledExceptions against a temporary folder, with the terminate and exit steps
// replaced by counters so that a test can outlive them. The handler and StateManager keep static
// state, so the fixture resets both before and after a test. Exceptions come in directly through
// Handle, from a detached coroutine started by Launch, or from a callable run by Guarded; the
// tests then read back the log file, the POS state and the counters.
struct BadThing {};  // not a std::exception

class CrashLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // QCoreApplication keeps references to argc and argv for its whole life, so they need static
    // storage rather than this call's stack.
    static int argc = 1;
    static char name[] = "tests_shell";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
    StateManager::ResetForTests();
    UnhandledExceptions::ResetForTests();
    // The process id and test name keep parallel runs out of each other's folder; the removal
    // below clears what an earlier process with the same id may have left.
    folder_ = fs::temp_directory_path() / ("crashlog-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    UnhandledExceptions::SetFolderForTests(folder_);
    UnhandledExceptions::SetTerminateHook([this] { ++terminations_; });
    UnhandledExceptions::SetExitHook([this] { ++exits_; });
  }
  void TearDown() override {
    UnhandledExceptions::ResetForTests();
    StateManager::ResetForTests();
    // A test may have taken write permission away, and entries cannot be deleted from a directory
    // without it, so this comes before remove_all.
    chmod(folder_.c_str(), 0700);
    fs::remove_all(folder_);
  }

  // Filters by prefix, so the plain file made by the unwritable-folder test is not counted as a
  // log.
  std::vector<fs::path> Logs() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder_)) {
      if (e.path().filename().string().starts_with("crash-log_")) out.push_back(e.path());
    }
    return out;
  }
  // Binary mode matters because the tests compare exact bytes, line breaks included.
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // The one crash log's text; fails when there is not exactly one.
  std::string OnlyLog() const {
    const auto logs = Logs();
    // An ASSERT cannot be used in a function that returns a value, so the check is non-fatal and
    // the next line must handle an empty list itself.
    EXPECT_EQ(logs.size(), 1u);
    return logs.empty() ? std::string() : Read(logs.front());
  }

  std::unique_ptr<QCoreApplication> app_;
  fs::path folder_;
  int terminations_ = 0;
  int exits_ = 0;
};

TEST_F(CrashLogTest, FileNameIsLocalTicksAndTextHasTheExactLayout) {
  EXPECT_EQ(UnhandledExceptions::CrashLogFileName(DateTime(638000000000000000LL, DateTimeKind::Local)),
            "crash-log_638000000000000000");
  EXPECT_EQ(UnhandledExceptions::FormatCrashLog({"std::runtime_error", "boom", "#0 a\n#1 b"}),
            "Message = std::runtime_error\nEMessage = boom\n StackTrace = #0 a\n#1 b");

  // Handle reads the clock itself, so the ticks in the file name are checked against readings
  // taken on either side of the call.
  const int64_t before = DateTime::Now().Ticks();
  UnhandledExceptions::Handle({"T", "M", "S"});
  const int64_t after = DateTime::Now().Ticks();
  const auto logs = Logs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(Read(logs[0]), "Message = T\nEMessage = M\n StackTrace = S");
  // The prefix "crash-log_" is ten characters long, so the number starts at index 10.
  const int64_t ticks = std::stoll(logs[0].filename().string().substr(10));
  EXPECT_GE(ticks, before);
  EXPECT_LE(ticks, after);
  EXPECT_TRUE(UnhandledExceptions::HasHandledUnhandledException());
}

TEST_F(CrashLogTest, DescribesTheCaughtExceptionWhereItWasCaught) {
  struct Case {
    std::function<void()> thrower;
    std::string type;
    std::string message;
  };
  // The last two do not derive from std::exception and have no what() text: a type name is still
  // expected, with an empty message.
  const Case cases[] = {
      {[] { throw std::runtime_error("bad reply"); }, "std::runtime_error", "bad reply"},
      {[] { throw std::out_of_range("index 7"); }, "std::out_of_range", "index 7"},
      {[] { throw BadThing{}; }, "velk::(anonymous namespace)::BadThing", ""},
      {[] { throw 42; }, "int", ""},
  };
  for (const auto& c : cases) {
    CaughtException e;
    try {
      c.thrower();
    } catch (...) {
      // The exception is current only inside the catch block, so it must be described here and not
      // after it.
      e = DescribeCurrentException();
    }
    EXPECT_EQ(e.Type, c.type);
    EXPECT_EQ(e.Message, c.message);
    EXPECT_FALSE(e.StackTrace.empty());
  }
}

TEST_F(CrashLogTest, OnlyTheFirstIsHandledALaterOneTerminates) {
  // Starting away from HOME tells a written log, which leaves the state alone, from the fallback,
  // which moves to HOME.
  StateManager::SetPOSState(POS_STATE::SUMMARY);
  UnhandledExceptions::Handle({"A", "first", "s"});
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::SUMMARY);  // stays where it was
  EXPECT_EQ(terminations_, 0);
  UnhandledExceptions::Handle({"B", "second", "s"});
  EXPECT_EQ(terminations_, 1);
  EXPECT_EQ(OnlyLog(), "Message = A\nEMessage = first\n StackTrace = s");
}

TEST_F(CrashLogTest, UnwritableFolderGoesHomeOrExitsOnHome) {
  if (geteuid() == 0) {
    // root writes anywhere: point at a path under a regular file instead
    const fs::path file = folder_ / "file";
    std::ofstream(file) << "x";
    UnhandledExceptions::SetFolderForTests(file / "sub");
  } else {
    chmod(folder_.c_str(), 0500);
  }
  StateManager::SetPOSState(POS_STATE::SUMMARY);
  UnhandledExceptions::Handle({"A", "m", "s"});
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  EXPECT_EQ(exits_, 0);

  // Without this reset the next Handle would count as a later exception and terminate. The state
  // is still HOME from the first half, which is why the same failure now exits.
  UnhandledExceptions::ResetForTests();
  UnhandledExceptions::SetExitHook([this] { ++exits_; });
  UnhandledExceptions::SetFolderForTests(geteuid() == 0 ? folder_ / "file" / "sub" : folder_);
  UnhandledExceptions::Handle({"A", "m", "s"});
  EXPECT_EQ(exits_, 1);
}

// Throws only after its first suspension, so the exception appears while the event loop resumes it
// and not inside Launch. The caller's counter must live until then.
QCoro::Task<> FailLater(int* reached) {
  QTimer timer;
  timer.setSingleShot(true);
  timer.start(std::chrono::milliseconds(5));
  co_await timer;
  ++*reached;
  throw std::logic_error("late failure");
}

TEST_F(CrashLogTest, ADetachedCoroutineThatThrowsLeavesOneLogAndTheLoopGoesOn) {
  int reached = 0;
  Launch(FailLater(&reached));
  EXPECT_TRUE(Logs().empty());  // still waiting on its timer
  // The timer fires only while events are processed; the deadline ends the loop if no log appears.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Logs().empty() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(reached, 1);
  const std::string text = OnlyLog();
  EXPECT_TRUE(text.starts_with("Message = std::logic_error\nEMessage = late failure\n StackTrace = ")) << text;
  // Being longer than the fixed prefix shows that some stack trace text follows it.
  EXPECT_GT(text.size(), std::string("Message = std::logic_error\nEMessage = late failure\n StackTrace = ").size());
}

TEST_F(CrashLogTest, GuardedHandlersGiveTheirDefault) {
  EXPECT_EQ(Guarded([] { return 7; }), 7);
  EXPECT_EQ(Guarded([]() -> int { throw std::runtime_error("x"); }), 0);
  EXPECT_EQ(Guarded([]() -> std::string { throw std::runtime_error("y"); }), "");
  // Both throwing calls return a default value, but only the first is logged; the next goes down
  // the terminate path.
  EXPECT_EQ(terminations_, 1);  // the second one
  EXPECT_EQ(OnlyLog().substr(0, 48), "Message = std::runtime_error\nEMessage = x\n Stack");
}

}  // namespace
}  // namespace velk
