#include "model/core/ColorParse.h"

#include <atomic>
#include <vector>

namespace velk {

namespace {

// One character of the colour text: its ASCII value, or 0 for anything outside ASCII (never a
// hexadecimal digit). Characters beyond the Basic Multilingual Plane count twice, as the
// platform counts their UTF-16 halves.
std::vector<char> Characters(const std::string& text) {
  std::vector<char> out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    std::size_t len = 1;
    if ((b & 0xE0) == 0xC0) len = 2;
    else if ((b & 0xF0) == 0xE0) len = 3;
    else if ((b & 0xF8) == 0xF0) len = 4;
    out.push_back(0);
    if (len == 4) out.push_back(0);
    i += len;
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Held packed in 32 bits (A R G B from the high byte down), so the atomic is lock-free on
// every compiler and needs no atomic support library.
constexpr uint32_t Pack(Color c) {
  return uint32_t(c.A) << 24 | uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | uint32_t(c.B);
}
constexpr Color Unpack(uint32_t v) {
  return Color{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}
static_assert(std::atomic<uint32_t>::is_always_lock_free);

std::atomic<uint32_t> primary{Pack(ThemeColors::DefaultPrimary)};
std::atomic<uint32_t> secondary{Pack(ThemeColors::DefaultSecondary)};

}  // namespace

Color ParseColor(const std::optional<std::string>& hex, std::optional<Color> defaultColor) {
  if (!hex || hex->empty()) return defaultColor.value_or(ThemeColors::PrimaryBrush());

  std::vector<char> digits;
  for (char c : Characters(*hex)) {
    if (c != '#') digits.push_back(c);
  }
  if (digits.size() == 3) {
    digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  }
  while (digits.size() < 8) digits.insert(digits.begin(), {'F', 'F'});

  uint8_t bytes[4];
  for (int i = 0; i < 4; ++i) {
    const int hi = HexValue(digits[2 * i]);
    const int lo = HexValue(digits[2 * i + 1]);
    if (hi < 0 || lo < 0) return Color{0, 0, 0, 0};
    bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes[3]};
}

Color ThemeColors::PrimaryBrush() { return Unpack(primary.load()); }
Color ThemeColors::SecondaryBrush() { return Unpack(secondary.load()); }
void ThemeColors::SetPrimaryBrush(Color c) { primary.store(Pack(c)); }
void ThemeColors::SetSecondaryBrush(Color c) { secondary.store(Pack(c)); }
void ThemeColors::ResetForTests() {
  primary.store(Pack(DefaultPrimary));
  secondary.store(Pack(DefaultSecondary));
}

}  // namespace velk
