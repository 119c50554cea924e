/*
 * Keeps the connection settings and the count of background jobs in one process-wide state, each
 * under its own mutex, so job counting never holds up a caller that needs the client. The client
 * is built on first use and replaced by SetAddress. StartJob raises the count, runs the job on a
 * detached thread and lowers the count afterwards, which wakes WaitForJobs.
 */
#include "services/PeripheralService.h"

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace velk {

namespace {

struct State {
  std::mutex mutex;
  std::string address{PeripheralService::DefaultAddress};
  std::shared_ptr<const http::Client> client;
  PeripheralService::Timeouts timeouts;

  std::mutex jobsMutex;
  std::condition_variable jobsIdle;
  std::size_t running = 0;
};

// Never destroyed: detached workers may still use it while the program exits.
State& S() {
  static State* state = new State;
  return *state;
}

// Swallows what `onError` throws as well: an exception leaving a thread's function ends the
// program, and JobDone would not be reached.
void RunGuarded(const std::function<void()>& job, const std::function<void(const std::exception&)>& onError) {
  try {
    job();
  } catch (const std::exception& e) {
    try {
      onError(e);
    } catch (...) {
    }
  } catch (...) {
    try {
      onError(std::runtime_error("The job failed with an exception of an unknown type"));
    } catch (...) {
    }
  }
}

void JobDone() {
  auto& s = S();
  {
    std::lock_guard lock(s.jobsMutex);
    --s.running;
  }
  s.jobsIdle.notify_all();
}

// Every call to the companion service acts on a device (a card charged, a drawer opened, a
// ticket printed), reads of a card terminal included: none may go twice.
std::shared_ptr<http::Client> CreateClient(std::string_view address) {
  return http::Client::Create(address, {}, /*singleAttempt=*/true);
}

}  // namespace

// The caller shares ownership, so a request under way keeps its client when SetAddress swaps in
// another.
std::shared_ptr<const http::Client> PeripheralService::Client() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.client) s.client = CreateClient(s.address);
  return s.client;
}

std::string PeripheralService::Address() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.address;
}

bool PeripheralService::SetAddress(std::string_view address) {
  // Built before the lock is taken, so a rejected address leaves the old address and client
  // untouched.
  auto client = CreateClient(address);
  if (!client) return false;
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.address = std::string(address);
  s.client = std::move(client);
  return true;
}

PeripheralService::Timeouts PeripheralService::GetTimeouts() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.timeouts;
}

void PeripheralService::SetTimeouts(const Timeouts& timeouts) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.timeouts = timeouts;
}

// GetTimeouts locks the settings mutex, which is not recursive, so this must not be called while
// holding it.
http::Limits PeripheralService::LimitsFor(std::chrono::milliseconds overall) {
  http::Limits limits;
  limits.Connect = GetTimeouts().Connect;
  limits.Overall = overall;
  return limits;
}

void PeripheralService::StartJob(std::function<void()> job, std::function<void(const std::exception&)> onError) {
  auto& s = S();
  {
    // Counted before the thread exists, so a WaitForJobs right after StartJob cannot miss the job.
    std::lock_guard lock(s.jobsMutex);
    ++s.running;
  }
  // Shared rather than moved into the thread, so both functions are still here for the fallback
  // when starting the thread throws.
  auto shared = std::make_shared<std::pair<std::function<void()>, std::function<void(const std::exception&)>>>(
      std::move(job), std::move(onError));
  try {
    std::thread([shared] {
      RunGuarded(shared->first, shared->second);
      JobDone();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: do the work here rather than lose it.
    RunGuarded(shared->first, shared->second);
    JobDone();
  }
}

std::size_t PeripheralService::RunningJobs() {
  auto& s = S();
  std::lock_guard lock(s.jobsMutex);
  return s.running;
}

bool PeripheralService::WaitForJobs(std::chrono::milliseconds timeout) {
  auto& s = S();
  std::unique_lock lock(s.jobsMutex);
  return s.jobsIdle.wait_for(lock, timeout, [&] { return s.running == 0; });
}

void PeripheralService::ResetForTests() {
  // Waits before locking, because a running job may need the same mutex to get its client. The
  // reset goes ahead even when the wait times out.
  WaitForJobs(std::chrono::seconds(5));
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.address = std::string(DefaultAddress);
  s.client.reset();
  s.timeouts = Timeouts{};
}

}  // namespace velk
