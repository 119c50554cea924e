#pragma once
// Hand-over of work to the UI thread. The reference-data load runs on a worker and gives the
// steps that make display objects (view groups with their colours, pictures, logos, sounds) to
// the UI thread, waiting for each one to finish. The application implements the dispatcher with
// Qt; tests and tools use InlineUiDispatcher or a thread of their own.
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QCoroTask>

namespace velk {

class UiDispatcher {
 public:
  virtual ~UiDispatcher() = default;

  // Starts `work` on the UI thread and blocks the calling thread until the task it returned has
  // completed. An exception that ends the work is rethrown here. Implementations start the work
  // with StartUiWork.
  virtual void RunAndWait(std::function<QCoro::Task<>()> work) = 0;

  // The same for work that does not wait for anything.
  void Invoke(std::function<void()> work);
};

// Runs `work` on the calling thread and calls `done` once its task has completed, with the
// exception it ended with (null on success). `done` must not throw. The task is not owned by the
// caller: it may finish later, when whatever it waits for resumes it.
void StartUiWork(std::function<QCoro::Task<>()> work, std::function<void(std::exception_ptr)> done);

// For a caller that already is on the UI thread (tests, tools, the benchmark): runs the work at
// once. Work that suspends cannot be waited for without an event loop; it is refused with
// std::logic_error after it has been started.
class InlineUiDispatcher final : public UiDispatcher {
 public:
  void RunAndWait(std::function<QCoro::Task<>()> work) override;
};

// ---------------------------------------------------------------------------------------------

namespace detail {
// The work and the callback live in this coroutine's frame until the work has completed.
inline QCoro::Task<> RunUiWork(std::function<QCoro::Task<>()> work, std::function<void(std::exception_ptr)> done) {
  std::exception_ptr error;
  try {
    co_await work();
  } catch (...) {
    error = std::current_exception();
  }
  done(error);
}

inline QCoro::Task<> RunSyncWork(std::function<void()> work) {
  work();
  co_return;
}
}  // namespace detail

inline void StartUiWork(std::function<QCoro::Task<>()> work, std::function<void(std::exception_ptr)> done) {
  detail::RunUiWork(std::move(work), std::move(done));
}

inline void UiDispatcher::Invoke(std::function<void()> work) {
  RunAndWait([work = std::move(work)]() { return detail::RunSyncWork(work); });
}

inline void InlineUiDispatcher::RunAndWait(std::function<QCoro::Task<>()> work) {
  struct Outcome {
    bool done = false;
    std::exception_ptr error;
  };
  auto outcome = std::make_shared<Outcome>();
  StartUiWork(std::move(work), [outcome](std::exception_ptr e) {
    outcome->done = true;
    outcome->error = std::move(e);
  });
  if (!outcome->done) throw std::logic_error("work handed to the inline dispatcher is waiting for the event loop");
  if (outcome->error) std::rethrow_exception(outcome->error);
}

}  // namespace velk
