#pragma once
// Entry points into the terminal's code that nobody else guards.
//  - Launch starts a coroutine nobody awaits; an exception that leaves it goes to the crash log
//    (without this it would be lost silently).
//  - Guarded runs a handler called from QML or an event; an exception goes to the crash log and
//    the handler gives its result type's default.
//  - LaunchGuarded is both, for a QML handler that starts a coroutine.
#include <QCoroTask>

#include <type_traits>
#include <utility>

#include "shell/core/CrashLog.h"

namespace velk {

void Launch(QCoro::Task<> task);
// Tasks started by Launch that have not ended yet. Every task ends at the latest when the object
// it works for, or the application, goes away.
int LaunchedTasksRunning();

template <class F>
auto Guarded(F&& f) -> std::invoke_result_t<F> {
  using R = std::invoke_result_t<F>;
  try {
    return std::forward<F>(f)();
  } catch (...) {
    UnhandledExceptions::HandleCurrent();
  }
  if constexpr (!std::is_void_v<R>) return R{};
}

inline void LaunchGuarded(QCoro::Task<> task) {
  Guarded([&] { Launch(std::move(task)); });
}

}  // namespace velk
