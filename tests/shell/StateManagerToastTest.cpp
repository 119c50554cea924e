/*
 * Exercises the static StateManager: the toasts it raises, the language number it reports, and the
 * staff, card order and state it holds. Tests call its static functions and then compare what a
 * ToastEvent subscriber received, often through the recorder that Listen installs. This state
 * outlives a single test, so the fixture resets it before and after each one. Where tests start
 * threads, they join them before the collected results are checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/core/AppLanguage.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

// One received toast, kept for checking after the callback has returned. The text stays optional
// so that no text and an empty text can be told apart.
struct Toast {
  const void* sender;
  NoticeType type;
  std::optional<std::string> text;
};

class StateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { StateManager::ResetForTests(); }
  // The subscriber from Listen holds a pointer to this fixture, so it has to be dropped before the
  // fixture is destroyed. The language goes back to en-US because a test here changes it.
  void TearDown() override {
    StateManager::ResetForTests();
    AppLanguage::SetPrimaryLanguageOverride("en-US");
  }
  // Appends without a lock, so use it only where toasts are raised from one thread.
  void Listen() {
    StateManager::ToastEvent.Subscribe([this](const void* sender, NoticeType type, const std::optional<std::string>& text) {
      toasts.push_back({sender, type, text});
    });
  }
  std::vector<Toast> toasts;
};

TEST_F(StateManagerTest, EachToastRaisesItsKindWithTheTextUnchanged) {
  Listen();
  struct Case {
    // This pointer type selects the overload that takes just an optional text, so the format form
    // is not involved.
    void (*raise)(const std::optional<std::string>&);
    NoticeType type;
    std::optional<std::string> text;
  };
  // The {0} in the first text has to survive, as nothing is filled in here. The last two rows
  // check that an empty text and a missing one arrive as different values.
  const Case cases[] = {
      {&StateManager::ErrorToastEvent, NoticeType::Error, "Order is locked {0}"},
      {&StateManager::InfoToastEvent, NoticeType::Info, "Saved"},
      {&StateManager::SuccessToastEvent, NoticeType::Success, "Connected"},
      {&StateManager::HandleLaterToastEvent, NoticeType::Test, "Later"},
      {&StateManager::ErrorToastEvent, NoticeType::Error, ""},
      {&StateManager::ErrorToastEvent, NoticeType::Error, std::nullopt},
  };
  for (const auto& c : cases) c.raise(c.text);
  // Stops the test on a wrong count, because the loop below indexes cases by the number of toasts.
  ASSERT_EQ(toasts.size(), std::size(cases));
  for (std::size_t i = 0; i < toasts.size(); ++i) {
    EXPECT_EQ(toasts[i].sender, nullptr);
    EXPECT_EQ(toasts[i].type, cases[i].type) << i;
    EXPECT_EQ(toasts[i].text, cases[i].text) << i;
  }
}

TEST_F(StateManagerTest, FormatFormFillsPlaceholders) {
  Listen();
  const std::string id = "A17";
  StateManager::ErrorToastEvent("Order {0} is held by {1} ({0})", id, "Terminal 2");
  // {0} becomes x, the doubled braces around 1 become single ones, giving {1}, and {2} has no
  // argument. The second argument, y, is therefore never used.
  StateManager::ErrorToastEvent("{0}{{1}}{2}", std::string_view("x"), "y");
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].type, NoticeType::Error);
  EXPECT_EQ(toasts[0].text, "Order A17 is held by Terminal 2 (A17)");
  EXPECT_EQ(toasts[1].text, "x{1}{2}");  // a placeholder without an argument stays as written
}

// An argument that counts how often it is turned into text.
struct CountingText {
  // A pointer, so copies of the argument made on the way all add to the same counter.
  std::atomic<int>* conversions;
  operator std::string_view() const {  // NOLINT(google-explicit-constructor)
    ++*conversions;
    return "value";
  }
};

// Formatting is put off until someone listens: the count stays 0 without a subscriber and becomes
// exactly 1 for the same call after Listen.
TEST_F(StateManagerTest, WithoutSubscriberNothingHappensAndNothingIsFormatted) {
  std::atomic<int> conversions{0};
  StateManager::ErrorToastEvent("a {0}", CountingText{&conversions});
  StateManager::ErrorToastEvent(std::string("plain"));
  StateManager::InfoToastEvent("info");
  EXPECT_EQ(conversions.load(), 0);

  Listen();
  StateManager::ErrorToastEvent("a {0}", CountingText{&conversions});
  EXPECT_EQ(conversions.load(), 1);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "a value");
}

// The plain form, the format form and a toast without text are each tried, since an exception
// could escape from any of these paths.
TEST_F(StateManagerTest, FailingSubscriberNeverReachesTheCaller) {
  StateManager::ToastEvent.Subscribe([](const void*, NoticeType, const std::optional<std::string>&) {
    throw std::runtime_error("subscriber failed");
  });
  EXPECT_NO_THROW(StateManager::ErrorToastEvent(std::string("x")));
  EXPECT_NO_THROW(StateManager::ErrorToastEvent("{0}", "x"));
  EXPECT_NO_THROW(StateManager::HandleLaterToastEvent(std::nullopt));
}

TEST_F(StateManagerTest, ToastsFromOtherThreadsReachTheSubscriberOnTheirOwnThread) {
  std::mutex mutex;
  std::vector<std::pair<std::thread::id, std::string>> seen;
  StateManager::ToastEvent.Subscribe([&](const void*, NoticeType, const std::optional<std::string>& text) {
    // The subscriber runs on the raising threads, several at once, so appending to the shared
    // vector needs the lock.
    std::lock_guard lock(mutex);
    seen.emplace_back(std::this_thread::get_id(), text.value_or(""));
  });
  constexpr int Threads = 4;
  constexpr int PerThread = 200;
  std::vector<std::thread> workers;
  // Sized before any worker starts, so each one writes its own element and the vector never
  // reallocates under them.
  std::vector<std::thread::id> ids(Threads);
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([t, &ids] {
      ids[t] = std::this_thread::get_id();
      for (int i = 0; i < PerThread; ++i) {
        // Alternates the format form and the plain form within one sequence; worker 2 raises 2-0,
        // 2-1, 2-2 and so on, whichever form is used.
        if (i % 2 == 0) {
          StateManager::ErrorToastEvent("{0}-{1}", std::to_string(t), std::to_string(i));
        } else {
          StateManager::SuccessToastEvent(std::to_string(t) + "-" + std::to_string(i));
        }
      }
    });
  }
  // After the joins no worker is running, so seen and ids can be read without the lock.
  for (auto& w : workers) w.join();
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(Threads * PerThread));
  // Each thread's toasts arrive on that thread, in the order it raised them.
  for (int t = 0; t < Threads; ++t) {
    // Number expected next from this worker. Toasts of other threads may lie in between and are
    // skipped, so only the order within a thread is checked.
    int next = 0;
    for (const auto& [id, text] : seen) {
      if (id != ids[t]) continue;
      EXPECT_EQ(text, std::to_string(t) + "-" + std::to_string(next));
      ++next;
    }
    EXPECT_EQ(next, PerThread);
  }
}

TEST_F(StateManagerTest, CurrentLanguageIsReadOnEveryCall) {
  struct Case {
    const char* language;
    int32_t expected;
  };
  // Only the exact text en-US gives 1; a different case, a bare en and an empty text give 2. The
  // last row repeats the first to show that the number follows the override back.
  const Case cases[] = {{"en-US", 1}, {"zh-Hant", 2}, {"en-us", 2}, {"en", 2}, {"", 2}, {"en-US", 1}};
  for (const auto& c : cases) {
    AppLanguage::SetPrimaryLanguageOverride(c.language);
    EXPECT_EQ(StateManager::CurrentLanguage(), c.expected) << c.language;
  }
}

TEST_F(StateManagerTest, CurrentStateAndResetForTests) {
  auto staff = std::make_shared<Staff>();
  staff->ID = 7;
  staff->NickName = "Kim";
  auto card = std::make_shared<CardOrder>();
  card->ID = "c1";
  StateManager::SetCurrentStaff(staff);
  StateManager::SetCurrentCardOrder(card);
  StateManager::SetCurrentPOSState(POS_STATE::GIFTHISTORY);
  Listen();

  // Compares shared pointers, so the very same object must come back, not an equal copy.
  EXPECT_EQ(StateManager::CurrentStaff(), staff);
  EXPECT_EQ(StateManager::CurrentCardOrder(), card);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::GIFTHISTORY);
  // Pins the numeric value, so inserting a state before this one makes the test fail.
  EXPECT_EQ(static_cast<int>(POS_STATE::GIFTHISTORY), 29);

  StateManager::ResetForTests();
  EXPECT_EQ(StateManager::CurrentStaff(), nullptr);
  EXPECT_EQ(StateManager::CurrentCardOrder(), nullptr);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::NONE);
  // The reset also removes the subscriber added by Listen, which TearDown depends on.
  EXPECT_FALSE(StateManager::ToastEvent.HasSubscribers());
}

TEST_F(StateManagerTest, StaffIsSafeToSwapWhileOtherThreadsRead) {
  std::atomic<bool> stop{false};
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        // The local shared pointer keeps this staff object alive while the writer replaces the
        // current one; null is a normal value here.
        if (auto s = StateManager::CurrentStaff()) {
          // Name and ID are always set as a pair, such as 7 and n7, so a mismatch would reveal a
          // half-written object.
          EXPECT_EQ(s->NickName, "n" + std::to_string(s->ID));
        }
        StateManager::ErrorToastEvent("{0}", "x");
        ++reads;
      }
    });
  }
  // Runs at least 2000 swaps and goes on until 1000 reads are counted, however late the readers
  // get started.
  for (int i = 0; i < 2000 || reads.load() < 1000; ++i) {  // until the readers have overlapped
    // A new object each time, filled before it is published and not changed afterwards. Every
    // third swap, starting with i = 0, stores null instead.
    auto s = std::make_shared<Staff>();
    s->ID = i;
    s->NickName = "n" + std::to_string(i);
    StateManager::SetCurrentStaff(i % 3 == 0 ? nullptr : s);
  }
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_GE(reads.load(), 1000);
}

}  // namespace
}  // namespace velk
