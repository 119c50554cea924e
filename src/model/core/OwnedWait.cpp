/*
 * Pauses a coroutine until a timer fires or its owner ends.
 */
#include "model/core/OwnedWait.h"

#include <QTimer>

namespace velk {

QCoro::Task<bool> PauseFor(const QObject* owner, std::chrono::milliseconds time) {
  QTimer timer;
  timer.setSingleShot(true);
  // The timer starts only once both signals are connected.
  SignalOrOwnerEnd wait(owner, &timer, &QTimer::timeout, [&timer, time] { timer.start(time); });
  co_return co_await wait;
}

QCoro::Task<> PauseOrHook(const QObject* owner, std::chrono::milliseconds time, PauseHook hook) {
  if (hook) {
    auto pause = hook(time);
    co_await std::move(pause);
  } else {
    // The outcome is dropped, so callers check the owner.
    co_await PauseFor(owner, time);
  }
}

}  // namespace velk
