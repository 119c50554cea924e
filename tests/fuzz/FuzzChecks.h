#pragma once
// What the fuzz targets check besides "no crash": a failed check prints what did not hold and
// aborts, which both the fuzzer and the corpus replay report as a crash of that input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/TelemetrySink.h"

namespace velk::fuzz {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Well-formed UTF-8, checked independently of the code under test: no stray or missing
// trailing bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool IsUtf8(std::string_view s) {
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n;
    uint32_t cp;
    if (c < 0x80) n = 0, cp = c;
    else if ((c >> 5) == 6) n = 1, cp = c & 0x1F;
    else if ((c >> 4) == 14) n = 2, cp = c & 0x0F;
    else if ((c >> 3) == 30) n = 3, cp = c & 0x07;
    else return false;
    if (i + n >= s.size() && n > 0) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

// Strict JSON (the JSON library's own parser, which also refuses ill-formed UTF-8).
inline bool IsStrictJson(std::string_view text) { return nlohmann::json::accept(text); }

// A value read from `input` must write as strict JSON that reads back and writes the same text
// again. For input that is not valid UTF-8 the first writing may differ (ill-formed sequences
// become U+FFFD); from the second on the text must not change. `write(value)` gives the text,
// `read(text)` the value read back (empty when refused: a std::optional or a pointer).
template <class Value, class Write, class Read>
void RequireStableWriting(std::string_view input, const Value& value, Write write, Read read) {
  const std::string first = write(value);
  Require(IsStrictJson(first), "what was written is not strict JSON");
  const auto readBack = [&](const std::string& text) {
    auto again = read(text);
    Require(bool(again), "what was written does not read back");
    return write(*again);
  };
  const std::string second = readBack(first);
  if (IsUtf8(input)) Require(second == first, "read back, it writes differently");
  Require(readBack(second) == second, "read back a second time, it writes differently");
}

// Formats every event as the telemetry file would hold it and requires the line to be
// readable JSON.
class ReadableTelemetrySink final : public TelemetrySink {
 public:
  void TrackEvent(const std::string& name, const TelemetryProperties& properties) noexcept override {
    const std::string line = FileTelemetrySink::FormatLine("2024-01-01T00:00:00.000Z", name, properties);
    Require(IsStrictJson(line), "a telemetry line is not readable JSON");
    firstValues.push_back(properties.empty() ? std::string() : properties.front().second.value_or(std::string()));
  }
  // The first property's value of each event since the last clear.
  std::vector<std::string> firstValues;
};

}  // namespace velk::fuzz
