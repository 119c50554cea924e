// Event<> and ObservableList: ordering, changes while raising, threads, change announcements.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/core/Event.h"
#include "model/core/ObservableList.h"

using namespace velk;

// Each test subscribes lambdas that log or count their calls, then raises an event or edits a list
// and compares the log with the exact expected sequence. Subscribe returns an id, and that id is
// what Unsubscribe takes, so tests that remove a subscriber keep it. The list tests listen through
// CollectionChanged, using the same Subscribe call.
TEST(Event, CallsSubscribersInOrderAndStopsAfterUnsubscribe) {
  Event<int> e;
  std::vector<std::string> calls;
  auto a = e.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  e.Raise(1);
  EXPECT_TRUE(e.Unsubscribe(a));
  EXPECT_FALSE(e.Unsubscribe(a));
  e.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, ChangesWhileRaising) {
  Event<> e;
  std::vector<std::string> calls;
  // Declared before the first lambda, which captures it by reference; the real id is filled in
  // below, before the first raise reads it.
  SubscriptionId second = 0;
  e.Subscribe([&] {
    calls.push_back("first");
    e.Unsubscribe(second);                              // a later subscriber removed mid-raise is skipped
    e.Subscribe([&] { calls.push_back("added"); });     // one added mid-raise waits for the next raise
  });
  second = e.Subscribe([&] { calls.push_back("second"); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  calls.clear();
  // This raise subscribes one more "added" callback, which is not called yet, so the log holds a
  // single "added".
  e.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(Event, SelfUnsubscribeAndScopedSubscription) {
  Event<> e;
  int n = 0;
  SubscriptionId self = 0;
  self = e.Subscribe([&] { ++n; e.Unsubscribe(self); });
  e.Raise();
  e.Raise();
  EXPECT_EQ(n, 1);
  {
    // The subscription lasts as long as the block: n goes from 1 to 2 inside it, and the raise
    // after it adds nothing.
    ScopedSubscription<> s(e, [&] { ++n; });
    e.Raise();
  }
  e.Raise();
  EXPECT_EQ(n, 2);
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(Event, RaisedFromManyThreadsWhileSubscribing) {
  Event<int> e;
  std::atomic<int> total{0};
  e.Subscribe([&](int v) { total += v; });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        e.Raise(1);
        auto id = e.Subscribe([](int) {});
        e.Unsubscribe(id);
      }
    });
  }
  for (auto& t : threads) t.join();
  // 4 threads times 1000 raises of 1: a lost call or a lost subscriber would give less.
  EXPECT_EQ(total.load(), 4000);
  EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(ObservableList, AnnouncesEachChange) {
  ObservableList<int> list{1, 2, 3};
  std::vector<std::tuple<ListChange::Kind, std::size_t, std::size_t>> seen;
  list.CollectionChanged.Subscribe([&](const ListChange& c) { seen.emplace_back(c.kind, c.index, c.count); });
  list.Add(4);
  list.Insert(0, 0);
  EXPECT_TRUE(list.Remove(2));
  EXPECT_FALSE(list.Remove(42));
  list.Set(0, 9);
  list.Reset({7, 8});
  list.Clear();
  using K = ListChange::Kind;
  // The insert at 0 makes the list 0,1,2,3,4, so value 2 is removed at index 2. Removing 42 finds
  // nothing and announces nothing. A Reset carries the new size, 2 and then 0.
  EXPECT_EQ(seen, (std::vector<std::tuple<K, std::size_t, std::size_t>>{
                      {K::Inserted, 3, 1}, {K::Inserted, 0, 1}, {K::Removed, 2, 1}, {K::Replaced, 0, 1},
                      {K::Reset, 0, 2}, {K::Reset, 0, 0}}));
  EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
  // The list is empty here, so 0 is the one valid insert position and 1 is past it.
  EXPECT_THROW(list.Insert(1, 1), std::out_of_range);
}

TEST(ObservableList, CopiesTakeElementsNotSubscribers) {
  ObservableList<int> a{1, 2};
  int calls = 0;
  a.CollectionChanged.Subscribe([&](const ListChange&) { ++calls; });
  ObservableList<int> b = a;
  b.Add(3);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(b.size(), 3u);
  EXPECT_EQ(a.size(), 2u);
}
