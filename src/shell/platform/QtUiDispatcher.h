#pragma once
// The UI thread's dispatcher for work started on another thread (the data-load worker): the
// work is queued to the thread of a context object (the application object by default) and the
// calling thread waits until the task it returned has completed.
#include <QObject>
#include <QPointer>

#include "data/UiDispatcher.h"

namespace velk {

class QtUiDispatcher final : public UiDispatcher {
 public:
  // `context` lives on the UI thread; none: the application object.
  explicit QtUiDispatcher(QObject* context = nullptr);

  // From the UI thread itself the work runs at once and must not suspend (std::logic_error, as
  // with InlineUiDispatcher). From another thread: queued, waited for, its exception rethrown.
  // Should the context be gone before the work runs, std::runtime_error.
  void RunAndWait(std::function<QCoro::Task<>()> work) override;

 private:
  QPointer<QObject> context_;
};

}  // namespace velk
