/*
 * Turns an exception that nobody caught into either a crash-log file or the end of the program. A
 * caught exception is first described as type, message and stack, then reaches Handle directly or,
 * from another thread, through the queue of the Qt application. Handle decides by the handled
 * flag, which lives with the hooks and the folder in one state object behind a mutex.
 */
#include "shell/core/CrashLog.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

// The demangled text is allocated with malloc by the C++ runtime, so it is released with free. A
// name that cannot be demangled is returned raw.
std::string Demangle(const char* name) {
  if (!name) return "unknown exception";
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(name);
}

struct HandlerState {
  std::mutex mutex;
  bool handled = false;
  std::function<void()> exitHook;
  std::function<void()> terminateHook;
  std::optional<std::filesystem::path> folder;
};

HandlerState& State() {
  static HandlerState s;
  return s;
}

void DefaultExit() {
  if (QCoreApplication::instance()) {
    QCoreApplication::exit(1);
  } else {
    std::exit(1);
  }
}

}  // namespace

// Index 0 is this function itself, hence skip + 1: DescribeCurrentException passes 1 and so starts
// at index 2, its own caller. At most 64 frames are captured.
std::string CaptureStackTrace(int skip) {
  void* frames[64];
  const int n = backtrace(frames, 64);
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, n), std::free);
  std::string out;
  for (int i = skip + 1; i < n; ++i) {
    if (!out.empty()) out += '\n';
    out += symbols ? symbols.get()[i] : "?";
  }
  return out;
}

// Rethrowing is how the message is read. With no exception being handled, the bare throw would end
// the program.
CaughtException DescribeCurrentException() {
  CaughtException e;
  e.Type = Demangle(abi::__cxa_current_exception_type() ? abi::__cxa_current_exception_type()->name() : nullptr);
  try {
    throw;
  } catch (const std::exception& ex) {
    e.Message = ex.what();
  } catch (...) {
  }
  e.StackTrace = CaptureStackTrace(1);
  return e;
}

std::string UnhandledExceptions::CrashLogFileName(const DateTime& localNow) {
  return "crash-log_" + std::to_string(localNow.Ticks());
}

std::string UnhandledExceptions::FormatCrashLog(const CaughtException& e) {
  return "Message = " + e.Type + "\nEMessage = " + e.Message + "\n StackTrace = " + e.StackTrace;
}

bool UnhandledExceptions::HasHandledUnhandledException() {
  std::lock_guard lock(State().mutex);
  return State().handled;
}

// Hooks and folder are copied under the lock and used after it is released, since a hook that
// calls back into this class would otherwise block on the same mutex.
void UnhandledExceptions::Handle(const CaughtException& e) {
  auto& s = State();
  bool already = false;
  std::function<void()> terminate;
  std::optional<std::filesystem::path> folder;
  {
    std::lock_guard lock(s.mutex);
    already = s.handled;
    terminate = s.terminateHook;
    folder = s.folder;
  }
  if (already) {
    LoggingService::LogPOSEvent({{"Crash", e.Type + ": " + e.Message}});
    if (terminate) {
      terminate();
      return;
    }
    std::abort();
  }
  bool written = false;
  try {
    const auto dir = folder ? *folder : LocalFolder::Path();
    WriteFileAtomic(dir / CrashLogFileName(DateTime::Now()), FormatCrashLog(e), 0600);
    written = true;
  } catch (...) {
  }
  if (!written) {
    if (StateManager::CurrentPOSState() == POS_STATE::HOME) {
      std::function<void()> exitHook;
      {
        std::lock_guard lock(s.mutex);
        exitHook = s.exitHook;
      }
      (exitHook ? exitHook : DefaultExit)();
    } else {
      StateManager::SetPOSState(POS_STATE::HOME);
    }
  }
  // The flag is set whether or not the log was written, so after a failed write the next exception
  // still terminates.
  std::lock_guard lock(s.mutex);
  s.handled = true;
}

void UnhandledExceptions::HandleCurrent() { Handle(DescribeCurrentException()); }

// Without an application object there is no event loop to queue on, so the exception is handled on
// the calling thread. Otherwise the lambda keeps its own copy, because the caller's object may be
// gone when it runs.
void UnhandledExceptions::Post(const CaughtException& e) {
  auto* app = QCoreApplication::instance();
  if (!app) {
    Handle(e);
    return;
  }
  QMetaObject::invokeMethod(app, [e] { Handle(e); }, Qt::QueuedConnection);
}

void UnhandledExceptions::SetExitHook(std::function<void()> hook) {
  std::lock_guard lock(State().mutex);
  State().exitHook = std::move(hook);
}

void UnhandledExceptions::SetTerminateHook(std::function<void()> hook) {
  std::lock_guard lock(State().mutex);
  State().terminateHook = std::move(hook);
}

void UnhandledExceptions::SetFolderForTests(std::filesystem::path folder) {
  std::lock_guard lock(State().mutex);
  State().folder = std::move(folder);
}

void UnhandledExceptions::ResetForTests() {
  std::lock_guard lock(State().mutex);
  State().handled = false;
  State().exitHook = nullptr;
  State().terminateHook = nullptr;
  State().folder.reset();
}

}  // namespace velk
