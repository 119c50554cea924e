// Waits that end with their owner: a coroutine waiting for an object that is destroyed must end
// inside that destruction, with no event loop left to resume it later.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QPromise>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "model/core/OwnedWait.h"

namespace velk {
namespace {

using namespace std::chrono_literals;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tests_model";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

bool SpinUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!done() && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Runs `wait` detached, as pages start their tasks, and records how it ended.
void Start(std::function<QCoro::Task<bool>()> wait, std::optional<bool>& outcome) {
  auto task = [](std::function<QCoro::Task<bool>()> wait, std::optional<bool>* outcome) -> QCoro::Task<> {
    *outcome = co_await wait();
  }(std::move(wait), &outcome);
  (void)task;
}

TEST(OwnedWait, EndsWithWhatItWaitedForOrAtOnceWhenItsOwnerIsDestroyed) {
  EnsureApplication();
  enum class Owner { Stays, DestroyedWhileWaiting, None };
  struct Row {
    const char* name;
    bool future;  // else a pause
    Owner owner;
    bool expected;
  };
  const Row rows[] = {
      {"pause, owner stays", false, Owner::Stays, true},
      {"pause, owner destroyed", false, Owner::DestroyedWhileWaiting, false},
      {"pause, no owner", false, Owner::None, false},
      {"future, owner stays", true, Owner::Stays, true},
      {"future, owner destroyed", true, Owner::DestroyedWhileWaiting, false},
      {"future, no owner", true, Owner::None, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto owner = std::make_unique<QObject>();
    const QObject* ownerPointer = row.owner == Owner::None ? nullptr : owner.get();
    // The future is finished by a worker thread after a while.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> future = promise->future();
    std::optional<bool> outcome;
    if (row.future) {
      Start([&] { return AwaitFinished(ownerPointer, future); }, outcome);
    } else {
      Start([&] { return PauseFor(ownerPointer, 50ms); }, outcome);
    }
    std::thread worker([promise] {
      std::this_thread::sleep_for(50ms);
      promise->finish();
    });
    if (row.owner == Owner::DestroyedWhileWaiting) {
      EXPECT_FALSE(outcome);
      owner.reset();
      EXPECT_EQ(outcome, std::optional(false));  // inside the destruction, no event processed
    }
    EXPECT_TRUE(SpinUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome, std::optional(row.expected));
    worker.join();
  }
}

}  // namespace
}  // namespace velk
