#pragma once
// The telemetry service: one operation, track event (a name and text properties), callable
// from any thread, returning at once and never throwing. Events go to the installed sink; until
// one is set (the start at application launch, or a test) they are dropped.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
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

// The process's telemetry service.
class TelemetryService {
 public:
  struct StartResult {
    bool Started = false;
    std::string Message;  // why not, for the operator; never holds a secret
  };
  // Starts the default sink, the file sink in the local folder, keyed by the application secret
  // of this build (the test secret for test builds), both installation settings. A missing
  // secret, or one that is not a 36-character GUID text, leaves telemetry off. Defined with the
  // file sink (data/TelemetrySink.cpp).
  static StartResult Start(const std::optional<std::string>& productionSecret,
                           const std::optional<std::string>& testSecret, bool testBuild);
  // Hands the event to the sink; never blocks on I/O and never throws.
  static void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept;
  static std::shared_ptr<TelemetrySink> Sink();
  // Replaces the sink (tests: a RecordingTelemetrySink); null turns telemetry off.
  static void SetSink(std::shared_ptr<TelemetrySink> sink);
};

}  // namespace velk
