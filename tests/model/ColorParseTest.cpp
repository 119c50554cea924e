#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/core/ColorParse.h"

namespace velk {
namespace {

class ColorParseTest : public ::testing::Test {
 protected:
  void SetUp() override { ThemeColors::ResetForTests(); }
  void TearDown() override { ThemeColors::ResetForTests(); }
};

TEST_F(ColorParseTest, ColourTexts) {
  constexpr Color transparent{0, 0, 0, 0};
  struct Case {
    const char* hex;
    Color expected;
  };
  const Case cases[] = {
      {"#1a2", {255, 0x11, 0xAA, 0x22}},
      {"80FF0000", {0x80, 0xFF, 0, 0}},           // half-transparent red
      {"#FF5733", {255, 0xFF, 0x57, 0x33}},       // six digits get an opaque alpha
      {"#ff5733", {255, 0xFF, 0x57, 0x33}},
      {"12345", {255, 0xFF, 0x12, 0x34}},         // padded to nine, the ninth ignored
      {"1", {255, 255, 255, 255}},                // padded to nine
      {"#", {255, 255, 255, 255}},                // nothing left: all padding
      {"##1#a#2", {255, 0x11, 0xAA, 0x22}},       // every '#' goes
      {"0A0B0C0D0E", {0x0A, 0x0B, 0x0C, 0x0D}},   // after the eighth ignored
      {"11223344zz", {0x11, 0x22, 0x33, 0x44}},   // even when not hexadecimal
      {"zz", transparent},
      {"#12345g", transparent},
      {" #123", transparent},
      {"0x123456", transparent},
      {"+1234567", transparent},
      {"ab\xC3\xA9", transparent},                // a non-ASCII character in the digits
      {"123456\xC3\xA9", {255, 0x12, 0x34, 0x56}}, // seven characters: padded, the accent is ninth
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseColor(std::string(c.hex), std::nullopt), c.expected) << c.hex;
  }
}

TEST_F(ColorParseTest, EmptyOrMissingGivesDefaultThenPrimary) {
  const Color fallback{10, 20, 30, 40};
  EXPECT_EQ(ParseColor(std::nullopt, fallback), fallback);
  EXPECT_EQ(ParseColor(std::string(), fallback), fallback);
  EXPECT_EQ(ParseColor(std::string(), std::nullopt), ThemeColors::DefaultPrimary);

  const Color themed{255, 9, 8, 7};
  ThemeColors::SetPrimaryBrush(themed);
  EXPECT_EQ(ParseColor(std::nullopt, std::nullopt), themed);
  // A text that fails to parse never falls back to the default.
  EXPECT_EQ(ParseColor(std::string("zz"), fallback), (Color{0, 0, 0, 0}));
}

TEST_F(ColorParseTest, ThemeColorsCanBeSetAndReset) {
  ThemeColors::SetSecondaryBrush(Color{1, 2, 3, 4});
  EXPECT_EQ(ThemeColors::SecondaryBrush(), (Color{1, 2, 3, 4}));
  ThemeColors::ResetForTests();
  EXPECT_EQ(ThemeColors::SecondaryBrush(), ThemeColors::DefaultSecondary);
  EXPECT_EQ(ThemeColors::PrimaryBrush(), ThemeColors::DefaultPrimary);
}

}  // namespace
}  // namespace velk
