#pragma once
// Step-by-step updates of the observable lists the screens bind to: every change is announced
// as the list's own insertion, removal or reset. A missing item collection is nullptr, a null
// pointer or shared_ptr, or an empty std::optional.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/core/Culture.h"
#include "model/core/ObservableList.h"

namespace velk {

namespace collection_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// The key type's default ordering: texts by the current culture's rules, a missing value before
// any present one, everything else by its own <=> / <.
template <class K>
int CompareKeys(const K& a, const K& b) {
  if constexpr (std::is_convertible_v<const K&, std::string_view>) {
    return Culture::Compare(std::string_view(a), std::string_view(b));
  } else if constexpr (IsOptional<K>::value) {
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    return CompareKeys(*a, *b);
  } else {
    if (a < b) return -1;
    if (b < a) return 1;
    return 0;
  }
}

template <class K>
concept Hashable = requires(const K& k) {
  { std::hash<K>{}(k) } -> std::convertible_to<std::size_t>;
};

// Keys seen so far, compared with the key type's default equality.
template <class K>
class SeenKeys {
 public:
  // True when the key was not seen before (and remembers it).
  bool Insert(const K& key) {
    if constexpr (Hashable<K>) {
      return keys_.insert(key).second;
    } else {
      if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) return false;
      keys_.push_back(key);
      return true;
    }
  }

 private:
  std::conditional_t<Hashable<K>, std::unordered_set<K>, std::vector<K>> keys_;
};

// An item collection as the operations take it: a range, or something that may hold none
// (a pointer, std::optional, std::shared_ptr, nullptr).
template <class W>
concept NullableRange = requires(const W& w) {
  static_cast<bool>(w);
  requires std::ranges::input_range<std::remove_reference_t<decltype(*w)>>;
};
template <class W>
concept ItemsArg = std::ranges::input_range<const W> || NullableRange<W> || std::is_null_pointer_v<W>;

// The range behind an item collection, or null when there is none.
template <class T, class W>
auto ItemsPtr(const W& w) {
  if constexpr (std::is_null_pointer_v<W>) {
    return static_cast<const std::vector<T>*>(nullptr);
  } else if constexpr (std::ranges::input_range<const W>) {
    return &w;
  } else {
    return w ? &*w : nullptr;
  }
}

// Removes the element at a position of an observable list or a standard container.
template <class C>
void RemoveAtIndex(C& coll, std::size_t index) {
  if constexpr (requires { coll.RemoveAt(index); }) {
    coll.RemoveAt(index);
  } else {
    coll.erase(std::next(coll.begin(), static_cast<std::ptrdiff_t>(index)));
  }
}

template <class T, class KeySelector>
ObservableList<T>& SortBy(ObservableList<T>& source, KeySelector& keySelector, bool descending) {
  using Key = std::decay_t<std::invoke_result_t<KeySelector&, const T&>>;
  std::vector<std::pair<Key, T>> keyed;
  keyed.reserve(source.size());
  for (const T& e : source) keyed.emplace_back(std::invoke(keySelector, e), e);
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& x, const auto& y) {
    return descending ? CompareKeys(y.first, x.first) < 0 : CompareKeys(x.first, y.first) < 0;
  });
  source.Clear();
  for (auto& kv : keyed) source.Add(std::move(kv.second));
  return source;
}

}  // namespace collection_detail

template <class R, class KeySelector>
class DistinctByView;

struct CollectionUtil {
  // Position of the first element for which condition holds, as the list's own index search
  // finds that element; -1 when none does.
  template <class T, class Condition>
  static int FindIndex(const ObservableList<T>& coll, Condition condition) {
    auto it = std::find_if(coll.begin(), coll.end(), [&](const T& e) { return std::invoke(condition, e); });
    return it == coll.end() ? -1 : coll.IndexOf(*it);
  }

  // Replaces the first element matching keySelector by item (a removal, then an insertion at
  // the same position); nothing when none matches.
  template <class T, class Condition>
  static ObservableList<T>& ReplaceItem(ObservableList<T>& source, Condition keySelector, T item) {
    const int index = FindIndex(source, keySelector);
    if (index >= 0) {
      source.RemoveAt(static_cast<std::size_t>(index));
      source.Insert(static_cast<std::size_t>(index), std::move(item));
    }
    return source;
  }

  // Stable sort by key (texts by the culture's rules): the list is cleared and refilled.
  template <class T, class KeySelector>
  static ObservableList<T>& Sort(ObservableList<T>& source, KeySelector keySelector) {
    return collection_detail::SortBy(source, keySelector, false);
  }
  template <class T, class KeySelector>
  static ObservableList<T>& SortDescending(ObservableList<T>& source, KeySelector keySelector) {
    return collection_detail::SortBy(source, keySelector, true);
  }

  // Appends each item in order; the count afterwards, or 0 (nothing changed) without items.
  template <class T, collection_detail::ItemsArg Items>
  static int AddAll(ObservableList<T>& coll, const Items& items) {
    const auto* range = collection_detail::ItemsPtr<T>(items);
    if (!range) return 0;
    for (const auto& e : *range) coll.Add(e);
    return static_cast<int>(coll.size());
  }

  // Clears the list, then AddAll; the count afterwards.
  template <class T, collection_detail::ItemsArg Items>
  static int Replace(ObservableList<T>& coll, const Items& items) {
    coll.Clear();
    return AddAll(coll, items);
  }

  // Removes each given item once (the first equal element); the count afterwards, or 0
  // without items.
  template <class T, collection_detail::ItemsArg Items>
    requires(!std::predicate<const Items&, const T&>)
  static int RemoveAll(ObservableList<T>& coll, const Items& items) {
    const auto* range = collection_detail::ItemsPtr<T>(items);
    if (!range) return 0;
    // A copy first: the items may be the list itself.
    const std::vector<T> toRemove(std::ranges::begin(*range), std::ranges::end(*range));
    for (const T& e : toRemove) coll.Remove(e);
    return static_cast<int>(coll.size());
  }

  // Removes every element satisfying condition (all collected before any is removed); the
  // number collected.
  template <class T, class Condition>
    requires std::predicate<Condition&, const T&>
  static int RemoveAll(ObservableList<T>& coll, Condition condition) {
    std::vector<T> matches;
    for (const T& e : coll) {
      if (std::invoke(condition, e)) matches.push_back(e);
    }
    for (const T& e : matches) coll.Remove(e);
    return static_cast<int>(matches.size());
  }

  // Removes every element whose key was already seen earlier in the collection, in order; the
  // first element with each key stays (also when a later one compares equal to it). Works on
  // observable lists and on standard containers.
  template <class C, class KeySelector>
  static C& RemoveDuplicates(C& source, KeySelector keySelector) {
    using T = std::ranges::range_value_t<C>;
    using Key = std::decay_t<std::invoke_result_t<KeySelector&, const T&>>;
    collection_detail::SeenKeys<Key> seen;
    std::vector<std::size_t> duplicates;
    std::size_t index = 0;
    for (const auto& e : source) {
      if (!seen.Insert(std::invoke(keySelector, e))) duplicates.push_back(index);
      ++index;
    }
    // Each removal shifts the later positions down by one.
    for (std::size_t k = 0; k < duplicates.size(); ++k) collection_detail::RemoveAtIndex(source, duplicates[k] - k);
    return source;
  }

  // Lazy sequence of the elements whose key was not seen before, in order; evaluated anew on
  // each enumeration. A temporary source is kept inside the sequence.
  template <std::ranges::viewable_range R, class KeySelector>
  static auto DistinctBy(R&& source, KeySelector keySelector) {
    return DistinctByView<std::views::all_t<R>, KeySelector>(std::views::all(std::forward<R>(source)),
                                                             std::move(keySelector));
  }
};

template <class R, class KeySelector>
class DistinctByView {
  using Base = std::ranges::iterator_t<const R>;
  using Value = std::ranges::range_value_t<const R>;
  using Key = std::decay_t<std::invoke_result_t<const KeySelector&, const Value&>>;

 public:
  class iterator {
   public:
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using iterator_concept = std::input_iterator_tag;

    iterator() = default;
    iterator(const DistinctByView* view, Base it)
        : view_(view), it_(std::move(it)), seen_(std::make_shared<collection_detail::SeenKeys<Key>>()) {
      Settle();
    }
    decltype(auto) operator*() const { return *it_; }
    iterator& operator++() {
      ++it_;
      Settle();
      return *this;
    }
    void operator++(int) { ++*this; }
    friend bool operator==(const iterator& i, std::default_sentinel_t) { return i.AtEnd(); }

   private:
    bool AtEnd() const { return it_ == std::ranges::end(view_->base_); }
    // Skips to the next element whose key is new.
    void Settle() {
      const auto end = std::ranges::end(view_->base_);
      while (it_ != end && !seen_->Insert(std::invoke(view_->key_, *it_))) ++it_;
    }
    const DistinctByView* view_ = nullptr;
    Base it_{};
    std::shared_ptr<collection_detail::SeenKeys<Key>> seen_;
  };

  DistinctByView(R base, KeySelector key) : base_(std::move(base)), key_(std::move(key)) {}
  iterator begin() const { return iterator(this, std::ranges::begin(base_)); }
  std::default_sentinel_t end() const { return {}; }

 private:
  R base_;
  KeySelector key_;
};

}  // namespace velk
