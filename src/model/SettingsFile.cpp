/*
 * Holds settings as an ordered list of text pairs and converts them from and to key=value lines.
 * Parse feeds each accepted line through Add, so the first value of a key wins, whereas Set
 * overwrites.
 */
#include "model/SettingsFile.h"

#include <algorithm>

#include "model/core/Culture.h"

namespace velk {

const std::string* SettingsMap::Find(std::string_view key) const {
  // A linear scan; the returned pointer is valid only until entries_ changes, since appending may
  // reallocate the vector.
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

void SettingsMap::Set(std::string key, std::string value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

bool SettingsMap::Add(std::string key, std::string value) {
  if (Contains(key)) return false;
  entries_.emplace_back(std::move(key), std::move(value));
  return true;
}

void SettingsFile::Parse(std::string_view text, SettingsMap& settings) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      // "\r\n" is one line break.
      const std::size_t next = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? end + 2 : end + 1;
      text.remove_prefix(next);
    }
    // Blank lines and "a=b=c" are both dropped here, while "a=" passes and stores an empty value.
    if (std::count(line.begin(), line.end(), '=') != 1) continue;
    const std::size_t eq = line.find('=');
    settings.Add(Culture::ToLower(Culture::Trim(line.substr(0, eq))), std::string(Culture::Trim(line.substr(eq + 1))));
  }
}

std::string SettingsFile::Format(const SettingsMap& settings) {
  std::string out;
  // Format writes keys as stored; only Parse lower-cases them.
  for (const auto& [key, value] : settings) {
    out += key;
    out += '=';
    out += value;
    out += '\n';
  }
  return out;
}

}  // namespace velk
