#pragma once
// JSON mapping of the records. A record declares its members once, in a static template
//
//   template <class M> static void Describe(M& m) {
//     m.Field("ID", &Order::ID);                                  // read and written
//     m.Property("TotalAmount", &Order::TotalAmount, &Order::SetTotalAmount);  // through the setter
//     m.Computed("ItemCount", &Order::ItemCount);                 // written, never read
//     m.Field("IsMultiPrice", &MenuBookItem::IsMultiPrice).Key("Multiprice");  // renamed key
//   }
//
// and optionally `void AfterRead()` (runs when all keys of the record are applied; nested
// records complete first) and `void BeforeWrite() const` (runs before the record is written).
// A derived record calls its base's Describe first. A member that takes part in neither
// direction is simply not declared.
//
// Reading: the record is made with its default constructor; the input's keys are applied in
// input order, each to the member whose key equals it exactly, else without regard to letter
// case; nulls and unknown keys are skipped; computed members are never read.
// Writing: members in declaration order, keys per Style (see Json.h).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/Json.h"
#include "model/core/ObservableList.h"

namespace velk {

using OptString = std::optional<std::string>;

// Any JSON value kept as its source text (written back unchanged). Empty means none.
struct JsonText {
  std::string Text;
  bool empty() const { return Text.empty(); }
  friend bool operator==(const JsonText&, const JsonText&) = default;
};

namespace json {

template <class R>
class MemberTable;

template <class T>
concept Describable = requires(MemberTable<T>& m) { T::Describe(m); };

template <class T, class Enable = void>
struct Codec;  // specialised per value type below

template <class R>
void ReadRecord(Reader& r, R& rec);
template <class R>
void WriteRecord(Writer& w, const R& rec);

template <class R>
struct MemberEntry {
  std::string Name;   // the property name as declared
  std::string JsonKey;  // the key of the shared and plain forms (the rename, if any)
  std::string Camel;  // the key of the object form
  bool Readable = true;
  std::function<void(R&, Reader&)> Read;
  std::function<void(const R&, Writer&)> Write;
  std::function<bool(const R&)> IsNull;
  // True when the member's value is a record already being written (a reference loop).
  std::function<bool(const R&, Writer&)> InLoop;

  MemberEntry& Key(std::string_view key) {
    JsonKey = key;
    return *this;
  }
};

template <class T>
bool IsInLoop(const T&, Writer&) {
  return false;
}
template <class T>
bool IsInLoop(const std::shared_ptr<T>& p, Writer& w) {
  if constexpr (Describable<T>) {
    return p && std::find(w.Path().begin(), w.Path().end(), p.get()) != w.Path().end();
  } else {
    return false;
  }
}

template <class R>
class MemberTable {
 public:
  static const MemberTable& Get() {
    static const MemberTable table = [] {
      MemberTable t;
      R::Describe(t);
      t.Index();
      return t;
    }();
    return table;
  }

  template <class T, class C>
  MemberEntry<R>& Field(std::string_view name, T C::*member) {
    static_assert(std::is_base_of_v<C, R> || std::is_same_v<C, R>);
    T R::*p = member;
    auto& e = Add(name);
    e.Read = [p](R& rec, Reader& r) { Codec<T>::Read(r, rec.*p); };
    e.Write = [p](const R& rec, Writer& w) { Codec<T>::Write(w, rec.*p); };
    e.IsNull = [p](const R& rec) { return Codec<T>::IsNull(rec.*p); };
    e.InLoop = [p](const R& rec, Writer& w) { return IsInLoop(rec.*p, w); };
    return e;
  }

  template <class Getter, class Setter>
  MemberEntry<R>& Property(std::string_view name, Getter getter, Setter setter) {
    using T = std::decay_t<std::invoke_result_t<Getter, const R&>>;
    auto& e = Computed(name, getter);
    e.Readable = true;
    e.Read = [setter](R& rec, Reader& r) {
      T value{};
      Codec<T>::Read(r, value);
      std::invoke(setter, rec, std::move(value));
    };
    return e;
  }

  template <class Getter>
  MemberEntry<R>& Computed(std::string_view name, Getter getter) {
    using T = std::decay_t<std::invoke_result_t<Getter, const R&>>;
    auto& e = Add(name);
    e.Readable = false;
    e.Write = [getter](const R& rec, Writer& w) { Codec<T>::Write(w, std::invoke(getter, rec)); };
    e.IsNull = [getter](const R& rec) { return Codec<T>::IsNull(std::invoke(getter, rec)); };
    e.InLoop = [getter](const R& rec, Writer& w) { return IsInLoop(std::invoke(getter, rec), w); };
    return e;
  }

  const std::vector<MemberEntry<R>>& Entries() const { return entries_; }

  // The member for an input key: exact first (trying the one after the previous match first,
  // since inputs usually follow declaration order), then without regard to case.
  const MemberEntry<R>* Find(std::string_view key, std::size_t& hint) const {
    if (hint < entries_.size() && entries_[hint].JsonKey == key) return &entries_[hint++];
    if (auto it = exact_.find(key); it != exact_.end()) {
      hint = it->second + 1;
      return &entries_[it->second];
    }
    std::string lower(key);
    for (auto& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (auto it = folded_.find(lower); it != folded_.end()) return &entries_[it->second];
    return nullptr;
  }

 private:
  MemberEntry<R>& Add(std::string_view name) {
    auto& e = entries_.emplace_back();
    e.Name = name;
    e.JsonKey = name;
    return e;
  }
  void Index() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      auto& e = entries_[i];
      e.Camel = CamelCase(e.Name);
      exact_.emplace(e.JsonKey, i);
      std::string lower = e.JsonKey;
      for (auto& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
      folded_.emplace(std::move(lower), i);
    }
  }
  std::vector<MemberEntry<R>> entries_;
  std::unordered_map<std::string_view, std::size_t> exact_;
  std::unordered_map<std::string, std::size_t> folded_;
};

template <class R>
void ReadRecord(Reader& r, R& rec) {
  const auto& table = MemberTable<R>::Get();
  r.BeginObject();
  std::string_view key;
  std::size_t hint = 0;
  while (r.NextKey(key)) {
    const MemberEntry<R>* e = table.Find(key, hint);
    if (!e || !e->Readable) {
      r.SkipValue();
      continue;
    }
    if (r.TryNull()) continue;
    e->Read(rec, r);
  }
  if constexpr (requires { rec.AfterRead(); }) rec.AfterRead();
}

template <class R>
void WriteRecord(Writer& w, const R& rec) {
  if constexpr (requires { rec.BeforeWrite(); }) rec.BeforeWrite();
  const auto& table = MemberTable<R>::Get();
  w.Path().push_back(&rec);
  w.BeginObject();
  const Style style = w.GetStyle();
  for (const auto& e : table.Entries()) {
    if (e.InLoop(rec, w)) continue;
    if (style == Style::Shared && e.IsNull(rec)) continue;
    w.Key(style == Style::Object ? std::string_view(e.Camel) : std::string_view(e.JsonKey));
    e.Write(rec, w);
  }
  w.EndObject();
  w.Path().pop_back();
}

// ---------------------------------------------------------------------------
// Value codecs.

namespace detail {
[[noreturn]] void Mismatch(Reader& r, const char* expected);
// Integer from number text (also integral values written with a fraction or exponent).
bool ParseInteger(std::string_view text, int64_t& out);
bool ParseDouble(std::string_view text, double& out);
std::string_view TrimAscii(std::string_view s);
}  // namespace detail

template <>
struct Codec<bool> {
  static void Read(Reader& r, bool& v) {
    switch (r.Peek()) {
      case TokenKind::Bool: v = r.ReadBool(); return;
      case TokenKind::Number: {
        int64_t i = 0;
        if (!detail::ParseInteger(r.ReadNumberText(), i)) detail::Mismatch(r, "a boolean");
        v = i != 0;
        return;
      }
      case TokenKind::String: {
        const auto s = detail::TrimAscii(r.ReadString());
        std::string l(s);
        for (auto& c : l) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (l == "true") v = true;
        else if (l == "false") v = false;
        else detail::Mismatch(r, "a boolean");
        return;
      }
      default: detail::Mismatch(r, "a boolean");
    }
  }
  static void Write(Writer& w, bool v) { w.Bool(v); }
  static bool IsNull(bool) { return false; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(Reader& r, T& v) {
    std::string_view text;
    const auto kind = r.Peek();
    if (kind == TokenKind::Number) text = r.ReadNumberText();
    else if (kind == TokenKind::String) text = detail::TrimAscii(r.ReadString());
    else detail::Mismatch(r, "an integer");
    int64_t i = 0;
    if (!detail::ParseInteger(text, i)) detail::Mismatch(r, "an integer");
    if constexpr (sizeof(T) < sizeof(int64_t) || std::is_unsigned_v<T>) {
      if (i < int64_t(std::numeric_limits<T>::min()) ||
          (std::is_unsigned_v<T> ? uint64_t(i) > uint64_t(std::numeric_limits<T>::max())
                                 : i > int64_t(std::numeric_limits<T>::max())))
        detail::Mismatch(r, "an integer in range");
    }
    v = static_cast<T>(i);
  }
  static void Write(Writer& w, T v) { w.Int(static_cast<int64_t>(v)); }
  static bool IsNull(T) { return false; }
};

// Enumerations travel as their numbers; a number outside the named values is kept as it is.
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using U = std::underlying_type_t<T>;
  static void Read(Reader& r, T& v) {
    U u{};
    Codec<U>::Read(r, u);
    v = static_cast<T>(u);
  }
  static void Write(Writer& w, T v) { w.Int(static_cast<int64_t>(v)); }
  static bool IsNull(T) { return false; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(Reader& r, T& v) {
    std::string_view text;
    const auto kind = r.Peek();
    if (kind == TokenKind::Number) text = r.ReadNumberText();
    else if (kind == TokenKind::String) text = detail::TrimAscii(r.ReadString());
    else detail::Mismatch(r, "a number");
    double d = 0;
    if (!detail::ParseDouble(text, d)) detail::Mismatch(r, "a number");
    v = static_cast<T>(d);
  }
  static void Write(Writer& w, T v) { w.Double(static_cast<double>(v)); }
  static bool IsNull(T) { return false; }
};

template <>
struct Codec<Decimal> {
  static void Read(Reader& r, Decimal& v);
  static void Write(Writer& w, const Decimal& v) { w.Raw(v.ToString()); }
  static bool IsNull(const Decimal&) { return false; }
};

template <>
struct Codec<std::string> {
  static void Read(Reader& r, std::string& v);
  static void Write(Writer& w, const std::string& v) { w.String(v); }
  static bool IsNull(const std::string&) { return false; }
};

template <>
struct Codec<DateTime> {
  static void Read(Reader& r, DateTime& v);
  static void Write(Writer& w, const DateTime& v) { w.String(v.ToIsoString(w.GetStyle() != Style::Shared)); }
  static bool IsNull(const DateTime&) { return false; }
};

template <>
struct Codec<TimeSpan> {
  static void Read(Reader& r, TimeSpan& v);
  static void Write(Writer& w, const TimeSpan& v) { w.String(v.ToString()); }
  static bool IsNull(const TimeSpan&) { return false; }
};

template <>
struct Codec<JsonText> {
  static void Read(Reader& r, JsonText& v) { v.Text = std::string(r.SkipValue()); }
  static void Write(Writer& w, const JsonText& v) {
    if (v.Text.empty()) w.Null();
    else w.Raw(v.Text);
  }
  static bool IsNull(const JsonText& v) { return v.Text.empty(); }
};

template <class U>
struct Codec<std::optional<U>> {
  static void Read(Reader& r, std::optional<U>& v) {
    if (r.TryNull()) {
      v.reset();
      return;
    }
    if constexpr (!std::is_same_v<U, std::string>) {
      // An empty text stands for none in a nullable number, flag or date.
      if (r.Peek() == TokenKind::String) {
        Reader probe = r;
        if (probe.ReadString().empty()) {
          r = std::move(probe);
          v.reset();
          return;
        }
      }
    }
    U value{};
    Codec<U>::Read(r, value);
    v = std::move(value);
  }
  static void Write(Writer& w, const std::optional<U>& v) {
    if (v) Codec<U>::Write(w, *v);
    else w.Null();
  }
  static bool IsNull(const std::optional<U>& v) { return !v.has_value(); }
};

template <class R>
struct Codec<std::shared_ptr<R>, std::enable_if_t<Describable<R>>> {
  static void Read(Reader& r, std::shared_ptr<R>& v) {
    if (r.Peek() != TokenKind::Object) detail::Mismatch(r, "an object");
    auto p = std::make_shared<R>();
    ReadRecord(r, *p);
    v = std::move(p);
  }
  static void Write(Writer& w, const std::shared_ptr<R>& v) {
    if (v) WriteRecord(w, *v);
    else w.Null();
  }
  static bool IsNull(const std::shared_ptr<R>& v) { return !v; }
};

// A record held by value (small nested records).
template <class R>
struct Codec<R, std::enable_if_t<Describable<R>>> {
  static void Read(Reader& r, R& v) {
    if (r.Peek() != TokenKind::Object) detail::Mismatch(r, "an object");
    v = R{};
    ReadRecord(r, v);
  }
  static void Write(Writer& w, const R& v) { WriteRecord(w, v); }
  static bool IsNull(const R&) { return false; }
};

template <class U>
struct ListCodec {
  // Null elements of record lists are dropped (a list never holds a missing record).
  static void ReadElements(Reader& r, std::vector<U>& out) {
    if (r.Peek() != TokenKind::Array) detail::Mismatch(r, "an array");
    out.clear();
    r.BeginArray();
    while (r.NextElement()) {
      if constexpr (requires { typename U::element_type; }) {
        if (r.TryNull()) continue;
      }
      U value{};
      Codec<U>::Read(r, value);
      out.push_back(std::move(value));
    }
  }
  template <class Range>
  static void WriteElements(Writer& w, const Range& items) {
    w.BeginArray();
    for (const auto& item : items) {
      if (IsInLoop(item, w)) continue;
      Codec<U>::Write(w, item);
    }
    w.EndArray();
  }
};

template <class U>
struct Codec<std::vector<U>> {
  static void Read(Reader& r, std::vector<U>& v) { ListCodec<U>::ReadElements(r, v); }
  static void Write(Writer& w, const std::vector<U>& v) { ListCodec<U>::WriteElements(w, v); }
  static bool IsNull(const std::vector<U>&) { return false; }
};

template <class U>
struct Codec<ObservableList<U>> {
  static void Read(Reader& r, ObservableList<U>& v) {
    std::vector<U> items;
    ListCodec<U>::ReadElements(r, items);
    v.Reset(std::move(items));
  }
  static void Write(Writer& w, const ObservableList<U>& v) { ListCodec<U>::WriteElements(w, v); }
  static bool IsNull(const ObservableList<U>&) { return false; }
};

template <class U>
struct Codec<std::shared_ptr<ObservableList<U>>> {
  static void Read(Reader& r, std::shared_ptr<ObservableList<U>>& v) {
    auto list = std::make_shared<ObservableList<U>>();
    Codec<ObservableList<U>>::Read(r, *list);
    v = std::move(list);
  }
  static void Write(Writer& w, const std::shared_ptr<ObservableList<U>>& v) {
    if (v) Codec<ObservableList<U>>::Write(w, *v);
    else w.Null();
  }
  static bool IsNull(const std::shared_ptr<ObservableList<U>>& v) { return !v; }
};

// Objects keyed by text (dictionaries).
template <class U>
struct Codec<std::map<std::string, U>> {
  static void Read(Reader& r, std::map<std::string, U>& v) {
    if (r.Peek() != TokenKind::Object) detail::Mismatch(r, "an object");
    v.clear();
    r.BeginObject();
    std::string_view key;
    while (r.NextKey(key)) {
      std::string k(key);
      U value{};
      if (!r.TryNull()) Codec<U>::Read(r, value);
      v[std::move(k)] = std::move(value);
    }
  }
  static void Write(Writer& w, const std::map<std::string, U>& v) {
    w.BeginObject();
    for (const auto& [k, value] : v) {
      w.Key(k);
      Codec<U>::Write(w, value);
    }
    w.EndObject();
  }
  static bool IsNull(const std::map<std::string, U>&) { return false; }
};

// ---------------------------------------------------------------------------
// Entry points.

// Reads one value of type T from the whole text. Throws JsonError when the text is not JSON of
// the expected shape (including empty text and text after the value).
template <class T>
T Deserialize(std::string_view text) {
  Reader r(text);
  T value{};
  if (r.Peek() == TokenKind::End) r.Fail("empty input");
  if (!r.TryNull()) Codec<T>::Read(r, value);
  r.ExpectEnd();
  return value;
}

template <class T>
std::string Serialize(const T& value, Style style) {
  Writer w(style);
  Codec<T>::Write(w, value);
  return w.Take();
}

// A deep copy through the record's plain JSON form (the JSON library's defaults): computed
// members are recomputed and read hooks run on the copy.
template <class T>
T Clone(const T& value) {
  return Deserialize<T>(Serialize(value, Style::Plain));
}

}  // namespace json
}  // namespace velk
