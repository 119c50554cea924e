#pragma once
// The last line of defence: an exception that reached an entry point of the terminal (an event
// handler, a Q_INVOKABLE called from QML, a detached coroutine, a worker's failure posted to the
// UI thread) ends here. The first one of a run is written to a crash-log file in the local folder
// and the terminal keeps running; a later one terminates the program.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "model/core/DateTime.h"

namespace velk {

// What the crash log says of an exception.
struct CaughtException {
  std::string Type;        // the exception's type, demangled ("std::runtime_error")
  std::string Message;     // what() of a std::exception, else empty
  std::string StackTrace;  // the stack where the exception was caught, one frame a line
};

// Describes the exception being handled. Call it inside a catch block; the stack trace is taken
// there.
CaughtException DescribeCurrentException();
// The calling thread's stack, one frame a line, the innermost first, skipping `skip` frames.
std::string CaptureStackTrace(int skip = 0);

class UnhandledExceptions {
 public:
  // "crash-log_" and the local time in 100-ns ticks since 0001-01-01.
  static std::string CrashLogFileName(const DateTime& localNow);
  // "Message = {type}\nEMessage = {message}\n StackTrace = {trace}".
  static std::string FormatCrashLog(const CaughtException& e);

  // Deals with an exception that reached an entry point (see above). When the crash log cannot be
  // written, the terminal goes HOME, or exits when HOME is already shown. Call on the UI thread.
  static void Handle(const CaughtException& e);
  // DescribeCurrentException() then Handle(); for catch blocks.
  static void HandleCurrent();
  // Hands an exception caught on another thread to the UI thread (described there: the trace is
  // the catching thread's, taken here).
  static void Post(const CaughtException& e);

  static bool HasHandledUnhandledException();

  // Seams: how the program exits (default: QCoreApplication::exit(1)) and terminates on a later
  // exception (default: std::abort after the telemetry line).
  static void SetExitHook(std::function<void()> hook);
  static void SetTerminateHook(std::function<void()> hook);
  // Where crash logs go (default: the local folder).
  static void SetFolderForTests(std::filesystem::path folder);
  static void ResetForTests();
};

}  // namespace velk
