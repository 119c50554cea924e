#pragma once
// The default telemetry sink: JSON lines appended to a bounded file in the local folder from a
// background writer, and the start of the telemetry service with it (TelemetryService::Start).
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "model/TelemetryService.h"

namespace velk {

// Appends one JSON object per line: {"time":"<UTC ISO time>","name":...,"properties":{...}}
// (a missing value as null). The caller only formats the line and queues it; a background
// thread writes. The file is created with mode 0600. Before a line would take the file past
// `maxFileBytes`, the file becomes "<name>.1" (replacing the older one) and a new file starts;
// a line longer than that alone is dropped, as are lines arriving while `maxQueuedBytes` wait.
// Write failures are counted, never raised.
class FileTelemetrySink final : public TelemetrySink {
 public:
  static constexpr std::string_view DefaultFileName = "telemetry.jsonl";

  explicit FileTelemetrySink(std::filesystem::path path, std::size_t maxFileBytes = 2 * 1024 * 1024,
                             std::size_t maxQueuedBytes = 4 * 1024 * 1024);
  ~FileTelemetrySink() override;  // writes what is queued, then stops

  void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept override;
  // Waits until every line queued so far is written (or dropped).
  void Flush();
  std::size_t DroppedCount() const;
  const std::filesystem::path& FilePath() const { return path_; }

  // The line written for an event (without the line break).
  static std::string FormatLine(std::string_view time, const std::string& name, const TelemetryProperties& properties);

 private:
  void Run();
  void WriteLine(const std::string& line);
  bool EnsureOpen();
  void CloseFile();

  const std::filesystem::path path_;
  const std::size_t maxFileBytes_;
  const std::size_t maxQueuedBytes_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::string> queue_;
  std::size_t queuedBytes_ = 0;
  std::size_t dropped_ = 0;
  bool writing_ = false;
  bool stop_ = false;
  // Writer thread only:
  int fd_ = -1;
  std::size_t fileBytes_ = 0;
  bool reportedFailure_ = false;
  std::thread thread_;
};

// True for a GUID in its 36-character text form (8-4-4-4-12 hexadecimal digits).
bool IsGuid36(std::string_view text);

}  // namespace velk
