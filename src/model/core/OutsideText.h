#pragma once
// Texts that reach the screen from outside (a caller's number and name from the telephone line,
// a notification's title, description and unread count from the order server or the LAN) are
// kept to a bounded length where they are stored, so that a runaway or hostile sender cannot
// make a page hold and lay out megabytes of text. The pages elide what they cannot fit; the
// telemetry records a received text in full.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

// Characters kept of one outside text: far more than any page shows before it elides.
inline constexpr std::size_t MaxOutsideTextChars = 256;

// The first `count` characters of UTF-8 text (cut before a lead byte, so never inside a
// character).
inline std::string_view FirstUtf8Chars(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t seen = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count) break;
  }
  return text.substr(0, i);
}

// Cuts the text to `maxChars` characters; a cut text gets a buffer of its new size.
inline void CapOutsideText(std::string& text, std::size_t maxChars = MaxOutsideTextChars) {
  const std::string_view kept = FirstUtf8Chars(text, maxChars);
  if (kept.size() < text.size()) text = std::string(kept);
}

inline void CapOutsideText(std::optional<std::string>& text, std::size_t maxChars = MaxOutsideTextChars) {
  if (text) CapOutsideText(*text, maxChars);
}

}  // namespace velk
