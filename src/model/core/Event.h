#pragma once
// Event<Args...>: an ordered list of subscribers, raised synchronously on the calling thread.
// Subscribing or unsubscribing while the event is being raised (from a handler or another
// thread) is safe: a raise calls the subscribers present when it started that are still
// subscribed when their turn comes. A subscriber that wants the UI thread hops there itself.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velk {

using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  SubscriptionId Subscribe(Handler h) {
    auto slot = std::make_shared<Slot>();
    slot->handler = std::move(h);
    std::lock_guard lock(mutex_);
    slot->id = ++nextId_;
    slots_.push_back(slot);
    return slot->id;
  }
  // Returns false when the id was not subscribed.
  bool Unsubscribe(SubscriptionId id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const auto& s) { return s->id == id; });
    if (it == slots_.end()) return false;
    (*it)->active.store(false);
    slots_.erase(it);
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    for (auto& s : slots_) s->active.store(false);
    slots_.clear();
  }
  bool HasSubscribers() const {
    std::lock_guard lock(mutex_);
    return !slots_.empty();
  }
  std::size_t SubscriberCount() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
  }

  // Calls every subscriber in subscription order. Exceptions from a handler propagate to the
  // raiser after the handler, as a direct call would; later subscribers are not called.
  void Raise(Args... args) const {
    std::vector<std::shared_ptr<Slot>> snapshot;
    {
      std::lock_guard lock(mutex_);
      if (slots_.empty()) return;
      snapshot = slots_;
    }
    for (const auto& s : snapshot) {
      if (s->active.load()) s->handler(args...);
    }
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

 private:
  struct Slot {
    SubscriptionId id = 0;
    Handler handler;
    std::atomic<bool> active{true};
  };
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Slot>> slots_;
  SubscriptionId nextId_ = 0;
};

// Unsubscribes when it goes out of scope.
template <class... Args>
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  ScopedSubscription(Event<Args...>& e, typename Event<Args...>::Handler h) : event_(&e), id_(e.Subscribe(std::move(h))) {}
  ScopedSubscription(ScopedSubscription&& o) noexcept : event_(std::exchange(o.event_, nullptr)), id_(o.id_) {}
  ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
    if (this != &o) { Reset(); event_ = std::exchange(o.event_, nullptr); id_ = o.id_; }
    return *this;
  }
  ~ScopedSubscription() { Reset(); }
  void Reset() { if (event_) event_->Unsubscribe(id_); event_ = nullptr; }

 private:
  Event<Args...>* event_ = nullptr;
  SubscriptionId id_ = 0;
};

}  // namespace velk
