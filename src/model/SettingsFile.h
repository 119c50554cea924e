#pragma once
// The user preferences file "settings.txt": key=value lines, read into an insertion-ordered map.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk {

// Text to text, keys compared exactly, enumerated in insertion order (replacing a value keeps
// the entry's place).
class SettingsMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  // Adds the entry, or replaces the value of an existing one.
  void Set(std::string key, std::string value);
  // Adds the entry only when the key is new; returns whether it did.
  bool Add(std::string key, std::string value);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<Entry> entries_;
};

struct SettingsFile {
  static constexpr std::string_view FileName = "settings.txt";
  static constexpr std::string_view TempFileName = "settings.tmp";

  // Adds the entries of the file's text to `settings`: only lines with exactly one "=" count
  // (any line break ends a line); the key is trimmed and lower-cased, the value trimmed; a key
  // already present (from an earlier line or from before) is skipped. A leading UTF-8 byte-order
  // mark is ignored.
  static void Parse(std::string_view text, SettingsMap& settings);
  // One "key=value" line per entry, in the map's order, each ended by "\n".
  static std::string Format(const SettingsMap& settings);
};

}  // namespace velk
