/*
 * Converts bytes to Base64 text and back, and lets the JSON reader and writer carry such byte
 * strings. Both directions work on a 24-bit group: three bytes on one side, four six-bit values on
 * the other. The codec writes a missing value as null, while its Read accepts a string token only.
 */
#include "model/core/Base64.h"

namespace velk {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    // One or two bytes are left. The single byte 0x4D gives 19, 16 and two pads: "TQ==".
    uint32_t n = uint32_t(bytes[i]) << 16;
    if (rest == 2) n |= uint32_t(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view input) {
  // White space between the characters is ignored, as common decoders do.
  std::string text;
  text.reserve(input.size());
  for (char c : input)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int pad = 0;
    // Padding counts only in the last group; an '=' elsewhere goes to Sextet, gets -1 and rejects
    // the text.
    if (i + 4 == text.size() && text[i + 3] == '=') pad = text[i + 2] == '=' ? 2 : 1;
    uint32_t n = 0;
    for (int k = 0; k < 4; ++k) {
      int v = 0;
      if (k < 4 - pad) {
        v = Sextet(text[i + k]);
        if (v < 0) return std::nullopt;
      }
      // Padded places shift in zeros, so the bytes stay at the same positions in n.
      n = (n << 6) | uint32_t(v);
    }
    out.push_back(uint8_t(n >> 16));
    if (pad < 2) out.push_back(uint8_t(n >> 8));
    if (pad < 1) out.push_back(uint8_t(n));
  }
  return out;
}

namespace json {
void Codec<Base64Bytes>::Read(Reader& r, Base64Bytes& v) {
  if (r.Peek() != TokenKind::String) detail::Mismatch(r, "Base64 text");
  auto bytes = Base64Decode(r.ReadString());
  if (!bytes) detail::Mismatch(r, "Base64 text");
  v.Value = std::move(*bytes);
}

void Codec<Base64Bytes>::Write(Writer& w, const Base64Bytes& v) {
  if (v.Value) w.String(Base64Encode(*v.Value));
  else w.Null();
}
}  // namespace json

}  // namespace velk
