#pragma once
// The telemetry service: one operation, track event (a name and text properties), callable
// from any thread, returning at once and never throwing. Events go to a sink; the default sink
// appends JSON lines to a bounded file in the local folder from a background writer.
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

namespace velk {

// Properties of one event in the order they were added; a value may be missing.
using TelemetryProperties = std::vector<std::pair<std::string, std::optional<std::string>>>;

class TelemetrySink {
 public:
  virtual ~TelemetrySink() = default;
  // Must return promptly, accept calls from any thread and never throw.
  virtual void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept = 0;
};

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

// Keeps every event in memory (tests and diagnostics).
class RecordingTelemetrySink final : public TelemetrySink {
 public:
  struct Event {
    std::string Name;
    TelemetryProperties Properties;
    friend bool operator==(const Event&, const Event&) = default;
  };
  void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept override;
  std::vector<Event> Events() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Event> events_;
};

// The process's telemetry service. Until it is started (or a sink is set) events are dropped.
class TelemetryService {
 public:
  struct StartResult {
    bool Started = false;
    std::string Message;  // why not, for the operator; never holds a secret
  };
  // Starts the default sink in the local folder, keyed by the application secret of this build
  // (the test secret for test builds), both installation settings. A missing secret, or one that
  // is not a 36-character GUID text, leaves telemetry off.
  static StartResult Start(const std::optional<std::string>& productionSecret,
                           const std::optional<std::string>& testSecret, bool testBuild);
  // Hands the event to the sink; never blocks on I/O and never throws.
  static void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept;
  static std::shared_ptr<TelemetrySink> Sink();
  // Replaces the sink (tests: a RecordingTelemetrySink); null turns telemetry off.
  static void SetSink(std::shared_ptr<TelemetrySink> sink);
};

// True for a GUID in its 36-character text form (8-4-4-4-12 hexadecimal digits).
bool IsGuid36(std::string_view text);

}  // namespace velk
