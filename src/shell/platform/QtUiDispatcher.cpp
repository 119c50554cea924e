#include "shell/platform/QtUiDispatcher.h"

#include <QCoreApplication>
#include <QThread>

#include <future>
#include <memory>
#include <stdexcept>

namespace velk {

QtUiDispatcher::QtUiDispatcher(QObject* context) : context_(context ? context : QCoreApplication::instance()) {}

void QtUiDispatcher::RunAndWait(std::function<QCoro::Task<>()> work) {
  QObject* context = context_.data();
  if (!context) throw std::runtime_error("the user interface is gone");
  if (QThread::currentThread() == context->thread()) {
    InlineUiDispatcher().RunAndWait(std::move(work));
    return;
  }
  // The promise travels with the queued call; should the call be dropped (its context deleted),
  // the promise dies unfulfilled and the wait below ends with broken_promise.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  const bool queued = QMetaObject::invokeMethod(
      context,
      [work = std::move(work), done = std::move(done)]() mutable {
        StartUiWork(std::move(work), [done](std::exception_ptr error) {
          if (error)
            done->set_exception(error);
          else
            done->set_value();
        });
      },
      Qt::QueuedConnection);
  if (!queued) throw std::runtime_error("the work could not be handed to the user interface");
  try {
    finished.get();
  } catch (const std::future_error&) {
    throw std::runtime_error("the user interface dropped the work handed to it");
  }
}

}  // namespace velk
