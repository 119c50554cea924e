/*
 * Telemetry events become JSON lines that a background thread appends to a local file, so callers
 * never wait for the disk. TrackEvent formats and queues a line, Run takes the whole queue as a
 * batch, and WriteLine opens, rotates and writes the file. The mutex guards the queue, its byte
 * count, the drop count and the two state flags; the descriptor and file size belong to the writer
 * thread until it is joined. TelemetryService::Start installs this sink only when the chosen
 * secret is GUID text.
 */
#include "data/TelemetrySink.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/LocalFolder.h"
#include "model/core/Json.h"

namespace velk {

namespace {

// Seconds and milliseconds come from one clock reading, so they belong together: 1500 ms after the
// epoch gives second 1 and ".500".
std::string UtcTimeText() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = std::time_t(ms / 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms % 1000));
  return buf;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// The length check comes first so that all four dash positions exist. Both letter cases pass; a
// form in braces has 38 characters and fails.
bool IsGuid36(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !IsHex(text[i])) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// FileTelemetrySink

FileTelemetrySink::FileTelemetrySink(std::filesystem::path path, std::size_t maxFileBytes, std::size_t maxQueuedBytes)
    : path_(std::move(path)), maxFileBytes_(maxFileBytes), maxQueuedBytes_(maxQueuedBytes) {
  thread_ = std::thread([this] { Run(); });
}

FileTelemetrySink::~FileTelemetrySink() {
  {
    // Set under the lock, so the writer cannot miss the wake-up between testing its condition and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // The writer empties the queue before it ends, and only after the join may this thread touch the
  // descriptor.
  if (thread_.joinable()) thread_.join();
  CloseFile();
}

std::string FileTelemetrySink::FormatLine(std::string_view time, const std::string& name,
                                          const TelemetryProperties& properties) {
  std::string line = "{\"time\":";
  json::AppendQuoted(line, time);
  line += ",\"name\":";
  json::AppendQuoted(line, name);
  line += ",\"properties\":{";
  bool first = true;
  for (const auto& [key, value] : properties) {
    if (!first) line += ',';
    first = false;
    json::AppendQuoted(line, key);
    line += ':';
    if (value) json::AppendQuoted(line, *value);
    else line += "null";
  }
  line += "}}";
  return line;
}

void FileTelemetrySink::TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept {
  try {
    std::string line = FormatLine(UtcTimeText(), name, properties);
    line += '\n';
    {
      std::lock_guard lock(mutex_);
      // A line may fill the limit exactly: with a limit of 100 and 90 bytes waiting, 10 more are
      // queued and 11 are dropped. The size includes the line break.
      if (stop_ || queuedBytes_ + line.size() > maxQueuedBytes_) {
        ++dropped_;
        return;
      }
      queuedBytes_ += line.size();
      queue_.push_back(std::move(line));
    }
    wake_.notify_one();
  } catch (...) {
    // Out of memory: the event is lost, the caller goes on.
    std::lock_guard lock(mutex_);
    ++dropped_;
  }
}

void FileTelemetrySink::Flush() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, because Run empties it before the batch is written. Lines queued
  // by other threads meanwhile lengthen the wait.
  idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

std::size_t FileTelemetrySink::DroppedCount() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void FileTelemetrySink::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
    // The queue is tested before stop_, so lines queued before the stop are still written.
    if (queue_.empty()) {
      if (stop_) break;
      continue;
    }
    std::deque<std::string> batch;
    batch.swap(queue_);
    // The batch being written no longer counts towards the limit, so a full queue can build up
    // beside it.
    queuedBytes_ = 0;
    writing_ = true;
    // Callers can queue while the disk is busy. WriteLine also locks this non-recursive mutex
    // itself, so holding it here would deadlock.
    lock.unlock();
    for (const auto& line : batch) {
      try {
        WriteLine(line);
      } catch (...) {
        std::lock_guard relock(mutex_);
        ++dropped_;
      }
    }
    lock.lock();
    writing_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  writing_ = false;
  idle_.notify_all();
}

bool FileTelemetrySink::EnsureOpen() {
  if (fd_ >= 0) return true;
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  struct stat st {};
  // A file left by an earlier run counts towards the size limit from its first new line.
  fileBytes_ = ::fstat(fd_, &st) == 0 ? std::size_t(st.st_size) : 0;
  return true;
}

void FileTelemetrySink::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void FileTelemetrySink::WriteLine(const std::string& line) {
  auto failed = [this] {
    {
      std::lock_guard lock(mutex_);
      ++dropped_;
    }
    if (!reportedFailure_) {
      reportedFailure_ = true;
      std::fprintf(stderr, "velkpos: telemetry file %s cannot be written (%s); events are dropped\n", path_.c_str(),
                   std::strerror(errno));
    }
  };
  // Tested before the rotation, so a line that could never fit does not push the current file
  // aside.
  if (line.size() > maxFileBytes_) {
    std::lock_guard lock(mutex_);
    ++dropped_;
    return;
  }
  if (!EnsureOpen()) return failed();
  // With a limit of 100 and 80 bytes in the file, a line of 20 still fits and one of 21 starts a
  // new file.
  if (fileBytes_ + line.size() > maxFileBytes_) {
    CloseFile();
    const std::string older = path_.string() + ".1";
    // A file that has vanished meanwhile (ENOENT) needs no renaming; the next open creates it.
    if (::rename(path_.c_str(), older.c_str()) != 0 && errno != ENOENT) return failed();
    if (!EnsureOpen()) return failed();
  }
  std::size_t done = 0;
  // write may take only part of the line, so the loop goes on from the first unwritten byte.
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CloseFile();  // reopened with the next line
      return failed();
    }
    done += std::size_t(n);
  }
  fileBytes_ += line.size();
}

// ---------------------------------------------------------------------------
// TelemetryService::Start

namespace {
// Ends the sink (and writes its queue) when the process exits.
void EndSinkAtExit() {
  // Repeated starts register the exit handler once.
  static std::once_flag once;
  std::call_once(once, [] { std::atexit([] { TelemetryService::SetSink(nullptr); }); });
}
}  // namespace

TelemetryService::StartResult TelemetryService::Start(const std::optional<std::string>& productionSecret,
                                                      const std::optional<std::string>& testSecret, bool testBuild) {
  const auto& secret = testBuild ? testSecret : productionSecret;
  const char* which = testBuild ? "test" : "production";
  StartResult result;
  if (!secret || secret->empty()) {
    result.Message = std::string("Telemetry is off: the installation settings hold no ") + which + " telemetry secret.";
    return result;
  }
  if (!IsGuid36(*secret)) {
    result.Message = std::string("Telemetry is off: the ") + which + " telemetry secret is not a GUID text.";
    return result;
  }
  try {
    // The secret only decides whether telemetry runs; the sink does not receive it. The file is
    // opened with the first line, so a path that cannot be opened does not show up here.
    SetSink(std::make_shared<FileTelemetrySink>(LocalFolder::File(FileTelemetrySink::DefaultFileName)));
    EndSinkAtExit();
    result.Started = true;
  } catch (const std::exception& e) {
    result.Message = std::string("Telemetry is off: ") + e.what();
  }
  return result;
}

}  // namespace velk
