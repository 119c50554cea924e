#pragma once
// Standard Base64 (RFC 4648 alphabet, with padding, no line breaks), and a nullable byte string
// that travels in JSON as Base64 text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/core/Record.h"

namespace velk {

std::string Base64Encode(std::span<const uint8_t> bytes);
// The standard alphabet in whole four-character groups, padding only at the end; white space
// between characters is ignored. None for any other text.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

// A byte string that may be missing (JSON null). Written as Base64 text, read from it.
struct Base64Bytes {
  std::optional<std::vector<uint8_t>> Value;
  friend bool operator==(const Base64Bytes&, const Base64Bytes&) = default;
};

namespace json {
template <>
struct Codec<Base64Bytes> {
  static void Read(Reader& r, Base64Bytes& v);
  static void Write(Writer& w, const Base64Bytes& v);
  static bool IsNull(const Base64Bytes& v) { return !v.Value.has_value(); }
};
}  // namespace json

}  // namespace velk
