#pragma once
// Waits on the QtCore event loop that end when their owner goes away.
//
// A coroutine suspended on a plain timer or future stays suspended for good once the object it
// works for is destroyed or the event loop has stopped, and its frame is never freed. These
// waits also end, at once, when `owner` is destroyed: a page for the waits of its own tasks,
// the application object (QCoreApplication::instance()) for the others. Each gives true when
// what it waited for came, false when the owner went first (or was already gone). Resumed by
// the owner's end, the coroutine runs inside that object's destructor: it checks what it may
// still touch (a QPointer) and returns.
#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace velk {

// Resumes on `signal` of `sender` (true) or when `owner` is destroyed (false). `start`, when
// given, runs once both are connected (it starts what will emit the signal). Copies share one
// wait (the compiler may copy an awaiter).
template <class Sender, class Signal>
class SignalOrOwnerEnd {
 public:
  SignalOrOwnerEnd(const QObject* owner, Sender* sender, Signal signal, std::function<void()> start = {})
      : state_(std::make_shared<State>(owner, sender, signal, std::move(start))) {}

  bool await_ready() const noexcept { return state_->owner.isNull(); }
  void await_suspend(std::coroutine_handle<> handle) {
    State* s = state_.get();
    s->handle = handle;
    s->fired = QObject::connect(s->sender, s->signal, [s] { s->Resume(true); });
    s->ended = QObject::connect(s->owner.data(), &QObject::destroyed, [s] { s->Resume(false); });
    if (s->start) s->start();
  }
  bool await_resume() const noexcept { return state_->signalled; }

 private:
  struct State {
    State(const QObject* o, Sender* se, Signal si, std::function<void()> st)
        : owner(o), sender(se), signal(si), start(std::move(st)) {}
    ~State() { Disconnect(); }
    void Disconnect() {
      QObject::disconnect(fired);
      QObject::disconnect(ended);
    }
    void Resume(bool outcome) {
      Disconnect();
      signalled = outcome;
      // The coroutine may end and free this state: nothing of it is touched afterwards.
      if (auto h = std::exchange(handle, {})) h.resume();
    }

    QPointer<const QObject> owner;
    Sender* sender;
    Signal signal;
    std::function<void()> start;
    QMetaObject::Connection fired, ended;
    std::coroutine_handle<> handle;
    bool signalled = false;
  };
  std::shared_ptr<State> state_;
};

// Waits `time`.
QCoro::Task<bool> PauseFor(const QObject* owner, std::chrono::milliseconds time);

// A wait that tests replace; none: PauseFor.
using PauseHook = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
// `hook`'s wait when one is given, else PauseFor; the caller checks its owner afterwards.
QCoro::Task<> PauseOrHook(const QObject* owner, std::chrono::milliseconds time, PauseHook hook);

// Waits until the future has finished (with a result, or cancelled).
template <class T>
QCoro::Task<bool> AwaitFinished(const QObject* owner, QFuture<T> future) {
  if (future.isFinished()) co_return true;
  QFutureWatcher<T> watcher;
  SignalOrOwnerEnd wait(owner, &watcher, &QFutureWatcherBase::finished, [&watcher, &future] { watcher.setFuture(future); });
  co_return co_await wait;
}

}  // namespace velk
