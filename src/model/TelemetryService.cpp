#include "model/TelemetryService.h"

namespace velk {

// ---------------------------------------------------------------------------
// RecordingTelemetrySink

void RecordingTelemetrySink::TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept {
  try {
    std::lock_guard lock(mutex_);
    events_.push_back({name, properties});
  } catch (...) {
  }
}

std::vector<RecordingTelemetrySink::Event> RecordingTelemetrySink::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void RecordingTelemetrySink::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

// ---------------------------------------------------------------------------
// TelemetryService

namespace {
// Never destroyed, so that events raised while the process ends find an empty slot rather than
// a destroyed one; the sink itself is ended (and its queue written) by an exit handler.
std::mutex& SinkMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::shared_ptr<TelemetrySink>& SinkSlot() {
  static auto* sink = new std::shared_ptr<TelemetrySink>;
  return *sink;
}
}  // namespace

void TelemetryService::TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept {
  if (auto sink = Sink()) sink->TrackEvent(name, properties);
}

std::shared_ptr<TelemetrySink> TelemetryService::Sink() {
  std::lock_guard lock(SinkMutex());
  return SinkSlot();
}

void TelemetryService::SetSink(std::shared_ptr<TelemetrySink> sink) {
  std::shared_ptr<TelemetrySink> old;
  {
    std::lock_guard lock(SinkMutex());
    old = std::exchange(SinkSlot(), std::move(sink));
  }
  // The old sink (and its writer) ends outside the lock.
}

}  // namespace velk
