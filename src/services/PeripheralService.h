#pragma once
// The companion service on this PC (plain HTTP on the loopback interface, port 5001) drives the
// card terminals, printers, the cash drawer, the pole display and the card terminal's customer
// display. This is the connection to it that the printing and payment clients share: its
// address, the time limits of each kind of call, and the worker threads that print jobs and the
// card-terminal returns run on.
//
// One client serves every caller; the transport keeps a connection per thread in use, so
// workers post concurrently. Every limit below is a setting so tests can shorten them.
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>

#include "services/HttpTransport.h"

namespace velk {

class PeripheralService {
 public:
  static constexpr std::string_view DefaultAddress = "http://127.0.0.1:5001";

  // Time limits. The card-terminal operations fix their own (see CommunicationPayment); these
  // are the ones of the printing and display calls, which have none of their own.
  struct Timeouts {
    // Establishing the connection; the service is on this machine, so this only matters when
    // the loopback interface itself misbehaves.
    std::chrono::milliseconds Connect{5'000};
    // Print jobs, the cash drawer, the branch data, the printer logo and the close-out image:
    // the service may render and print before it answers.
    std::chrono::milliseconds Print{60'000};
    // Pole display and customer display: these block the screen they are called from.
    std::chrono::milliseconds Display{10'000};
  };

  // The shared client for the current address (never null).
  static std::shared_ptr<const http::Client> Client();
  static std::string Address();
  // Points both clients at another address (tests, the demo). False, keeping the previous
  // address, when it is not an absolute http or https address.
  static bool SetAddress(std::string_view address);

  static Timeouts GetTimeouts();
  static void SetTimeouts(const Timeouts& timeouts);
  // Limits for a call of `overall` (zero: none) with the connect limit of the settings.
  static http::Limits LimitsFor(std::chrono::milliseconds overall);

  // Runs `job` on a new worker thread and returns at once. An exception that ends the job goes
  // to `onError` on the worker (which must not throw); nothing ever ends the program. Should no
  // thread be available, the job runs on the calling thread instead.
  static void StartJob(std::function<void()> job, std::function<void(const std::exception&)> onError);

  // Runs `work` on a worker; the task completes, on the awaiting thread's event loop, with its
  // result, or with `onFailure` when it throws.
  template <class T>
  static QCoro::Task<T> RunOnWorker(std::function<T()> work, T onFailure) {
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    std::function<void()> job = [work = std::move(work), promise, onFailure = std::move(onFailure)]() {
      T value = onFailure;
      try {
        value = work();
      } catch (...) {
      }
      promise->addResult(std::move(value));
      promise->finish();
    };
    StartJob(std::move(job), [](const std::exception&) {});
    return Await(std::move(future));
  }

  // A task that is complete from the start.
  template <class T>
  static QCoro::Task<T> Ready(T value) {
    co_return value;
  }

  // Jobs and worker calls still running.
  static std::size_t RunningJobs();
  // Waits until no job runs; false on time-out (tests).
  static bool WaitForJobs(std::chrono::milliseconds timeout);

  // The default address and limits (waits for running jobs first, up to a few seconds).
  static void ResetForTests();

 private:
  // The only coroutine: the work is prepared in plain functions before it, because g++ 12 may
  // destroy temporaries of an awaited full-expression twice.
  template <class T>
  static QCoro::Task<T> Await(QFuture<T> future) {
    co_return co_await future;
  }
};

}  // namespace velk
