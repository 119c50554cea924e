#include "shell/core/Launch.h"

namespace velk {
namespace {

QCoro::Task<> RunDetached(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    UnhandledExceptions::HandleCurrent();
  }
}

}  // namespace

void Launch(QCoro::Task<> task) {
  // The returned task is dropped at once: its frame lives on until the coroutine finishes.
  auto detached = RunDetached(std::move(task));
  (void)detached;
}

}  // namespace velk
