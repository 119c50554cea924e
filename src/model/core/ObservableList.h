#pragma once
// A list that announces every insertion, removal and reset, without Qt. The application adapts
// it to a list model for the screens. Elements are usually std::shared_ptr records, compared
// by identity; value elements compare with ==.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "model/core/Event.h"

namespace velk {

struct ListChange {
  enum class Kind { Inserted, Removed, Replaced, Reset };
  Kind kind = Kind::Reset;
  std::size_t index = 0;  // first position affected
  std::size_t count = 0;  // number of elements inserted / removed / replaced
};

template <class T>
class ObservableList {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  ObservableList() = default;
  ObservableList(std::initializer_list<T> init) : items_(init) {}
  explicit ObservableList(std::vector<T> items) : items_(std::move(items)) {}
  // Copies take the elements, never the subscribers.
  ObservableList(const ObservableList& o) : items_(o.items_) {}
  ObservableList& operator=(const ObservableList& o) {
    if (this != &o) { items_ = o.items_; Announce({ListChange::Kind::Reset, 0, items_.size()}); }
    return *this;
  }
  ObservableList(ObservableList&& o) noexcept : items_(std::move(o.items_)) {}
  ObservableList& operator=(ObservableList&& o) noexcept {
    if (this != &o) { items_ = std::move(o.items_); Announce({ListChange::Kind::Reset, 0, items_.size()}); }
    return *this;
  }

  // Raised after each change, on the thread that made it.
  Event<const ListChange&> CollectionChanged;

  std::size_t size() const { return items_.size(); }
  std::size_t Count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& at(std::size_t i) const { return items_.at(i); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  const std::vector<T>& Items() const { return items_; }
  const T& front() const { return items_.front(); }
  const T& back() const { return items_.back(); }

  void Add(T item) { Insert(items_.size(), std::move(item)); }
  void push_back(T item) { Add(std::move(item)); }
  void Insert(std::size_t index, T item) {
    if (index > items_.size()) throw std::out_of_range("ObservableList::Insert");
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    Announce({ListChange::Kind::Inserted, index, 1});
  }
  void RemoveAt(std::size_t index) {
    if (index >= items_.size()) throw std::out_of_range("ObservableList::RemoveAt");
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    Announce({ListChange::Kind::Removed, index, 1});
  }
  // Removes the first element equal to item; false when there is none.
  bool Remove(const T& item) {
    const int i = IndexOf(item);
    if (i < 0) return false;
    RemoveAt(static_cast<std::size_t>(i));
    return true;
  }
  void Set(std::size_t index, T item) {
    items_.at(index) = std::move(item);
    Announce({ListChange::Kind::Replaced, index, 1});
  }
  void Clear() {
    items_.clear();
    Announce({ListChange::Kind::Reset, 0, 0});
  }
  // Replaces every element in one step, announced as one reset.
  void Reset(std::vector<T> items) {
    items_ = std::move(items);
    Announce({ListChange::Kind::Reset, 0, items_.size()});
  }
  int IndexOf(const T& item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  bool Contains(const T& item) const { return IndexOf(item) >= 0; }

 private:
  void Announce(const ListChange& c) { CollectionChanged.Raise(c); }
  std::vector<T> items_;
};

}  // namespace velk
