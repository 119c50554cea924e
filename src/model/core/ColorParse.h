#pragma once
// Colours written as text in the reference data ("#1a2", "#FF5733", "80FF0000"), and the two
// theme colours that code building coloured elements reads. Plain C++: the application turns
// a Color into its own brush type.
#include <cstdint>
#include <optional>
#include <string>

namespace velk {

struct Color {
  uint8_t A = 0;
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Parses a colour text; never fails.
//  - missing or empty text: defaultColor, or ThemeColors::PrimaryBrush() without one;
//  - every '#' is removed; three digits have each digit doubled; "FF" is put in front until
//    the text has at least eight characters (five digits thus become nine);
//  - characters 1-2, 3-4, 5-6, 7-8 are alpha, red, green, blue; the rest is ignored;
//  - any character there that is not a hexadecimal digit gives transparent black (0, 0, 0, 0).
// Lengths count characters, not UTF-8 bytes.
Color ParseColor(const std::optional<std::string>& hex, std::optional<Color> defaultColor);

// The current theme's primary and secondary colours. The theme manager sets them when a theme
// is loaded; until then they hold the default look. Safe to read and set from any thread.
class ThemeColors {
 public:
  static constexpr Color DefaultPrimary{255, 0x6C, 0xBE, 0xBF};
  static constexpr Color DefaultSecondary{255, 0x2E, 0x43, 0x71};

  static Color PrimaryBrush();
  static Color SecondaryBrush();
  static void SetPrimaryBrush(Color c);
  static void SetSecondaryBrush(Color c);
  // Back to the default look.
  static void ResetForTests();
};

}  // namespace velk
