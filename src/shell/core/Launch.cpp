#include "shell/core/Launch.h"

#include <atomic>

namespace velk {
namespace {

std::atomic<int> running{0};

QCoro::Task<> RunDetached(QCoro::Task<> task) {
  ++running;
  try {
    co_await std::move(task);
  } catch (...) {
    UnhandledExceptions::HandleCurrent();
  }
  --running;
}

}  // namespace

void Launch(QCoro::Task<> task) {
  // The returned task is dropped at once: its frame lives on until the coroutine finishes.
  auto detached = RunDetached(std::move(task));
  (void)detached;
}

int LaunchedTasksRunning() { return running.load(); }

}  // namespace velk
