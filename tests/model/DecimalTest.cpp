/*
 * Exercises a decimal number made of a signed 96-bit mantissa and a scale of 0 to 28 fraction
 * digits, from parsing through arithmetic to conversion. Expected values are mostly compared as
 * text and not as numbers, because equality ignores the scale: 1.5 equals 1.50, but their texts
 * differ. Parsing and ToString thus carry the other tests, and the largest mantissa recurs as the
 * edge at which digits are rounded away or an error is thrown.
 */
#include "model/core/Decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using velk::Decimal;
using velk::DecimalError;

namespace {

// 2^96 - 1, the largest mantissa.
constexpr const char* kMax = "79228162514264337593543950335";

// Uses the throwing Parse, so a mistyped operand in a table fails the test and does not pass as
// some default value.
Decimal D(const char* text) { return Decimal::Parse(text); }

// Trailing zeros are part of the value's form and must survive. An exponent shifts the scale:
// 1.50E1 has 2 - 1 = 1 fraction digit and reads 15.0, while 1.5E+2 would need a negative scale and
// is written out as 150.
TEST(DecimalTest, ParseKeepsDigitsAndScale) {
  struct Case {
    const char* text;
    const char* written;
    int scale;
  };
  // The last row combines both limits: its 29 fraction digits rounded to 28 would give a mantissa
  // of 2^96, one too large, so one more digit goes and the scale ends at 27.
  const std::vector<Case> cases = {
      {"0", "0", 0},
      {"12.50", "12.50", 2},
      {"-0.5", "-0.5", 1},
      {"+7", "7", 0},
      {"  7 \t\n", "7", 0},
      {".5", "0.5", 1},
      {"5.", "5", 0},
      {"-0.00", "0.00", 2},  // negative zero is written without a sign
      {"000123.4500", "123.4500", 4},
      {"1.5E+2", "150", 0},
      {"1.50E1", "15.0", 1},
      {"1e-3", "0.001", 3},
      {"-2.5e-2", "-0.025", 3},
      {"0e99999999", "0", 0},
      {kMax, kMax, 0},
      {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
      {"0.1234567890123456789012345678", "0.1234567890123456789012345678", 28},
      // More than 28 fraction digits: rounded to 28, halves away from zero.
      {"0.12345678901234567890123456785", "0.1234567890123456789012345679", 28},
      {"-0.12345678901234567890123456785", "-0.1234567890123456789012345679", 28},
      {"0.00000000000000000000000000004", "0.0000000000000000000000000000", 28},
      {"1e-40", "0.0000000000000000000000000000", 28},
      // More significant digits than 96 bits hold: fraction digits give way.
      {"98.765432109876543210987654321", "98.76543210987654321098765432", 26},
      {"7.9228162514264337593543950335", "7.9228162514264337593543950335", 28},
      {"7.92281625142643375935439503355", "7.922816251426433759354395034", 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = Decimal::TryParse(c.text);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->ToString(), c.written);
    EXPECT_EQ(d->Scale(), c.scale);
  }
}

TEST(DecimalTest, ParseRejectsBadTextAndOverflow) {
  // The no-break space and the 1 are separate literals because a hex escape takes in as many hex
  // digits as follow and would otherwise swallow the 1. Whole digits can't be dropped the way
  // fraction digits can, so 2^96 and 1e29 are failures and not roundings.
  const std::vector<const char*> bad = {
      "", " ", "-", "+", ".", "-.", "1.2.3", "1,5", "12a", "a12", "1e", "1e+", "e5", "--1", "+-1",
      "0x10", "1 2", "nan", "Infinity", "\xc2\xa0" "1",  // only ASCII white space is skipped
      "79228162514264337593543950336",                   // 2^96
      "-79228162514264337593543950336",
      "100000000000000000000000000000", "1e29", "7.9228162514264337593543950336e28", "1e99999999",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Decimal::TryParse(text).has_value());
  }
  EXPECT_THROW(Decimal::Parse("12x"), DecimalError);
}

// Sums take the larger scale and products the sum of both. A quotient starts at the difference of
// the scales, not below zero, and gains digits only while needed: 10.00 / 2 is 5.00, 1.00 / 0.5 is
// 2.0, 1 / 4 grows to 0.25, and 1 / 3 runs on to 28 digits.
TEST(DecimalTest, ArithmeticFollowsScaleRules) {
  struct Case {
    char op;
    const char* a;
    const char* b;
    const char* result;
  };
  const std::vector<Case> cases = {
      {'+', "1.5", "1.25", "2.75"},
      {'+', "12.50", "0.50", "13.00"},
      {'+', "1", "0.000", "1.000"},
      {'+', "-1.50", "1.5", "0.00"},
      {'-', "10", "0.01", "9.99"},
      {'-', "0.1", "0.30", "-0.20"},
      {'*', "12.50", "3", "37.50"},
      {'*', "1.5", "1.5", "2.25"},
      {'*', "0.10", "0.10", "0.0100"},
      {'*', "-2.5", "0.5", "-1.25"},
      {'/', "10.00", "2", "5.00"},
      {'/', "1", "4", "0.25"},
      {'/', "1", "3", "0.3333333333333333333333333333"},
      {'/', "2", "3", "0.6666666666666666666666666667"},
      {'/', "-2", "3", "-0.6666666666666666666666666667"},
      {'/', "10", "3", "3.3333333333333333333333333333"},
      {'/', "100", "7", "14.285714285714285714285714286"},
      {'/', "1.00", "0.5", "2.0"},
      {'/', "1", "0.5", "2"},
      {'/', "1", "0.0004", "2500"},
      {'/', "0.00", "5", "0.00"},
      {'/', "7", "-7", "-1"},
      {'/', kMax, "1", kMax},
      {'/', kMax, "10", "7922816251426433759354395033.5"},
      // One more digit would be 2^96 - 1 and round up past 96 bits: it is left off.
      {'/', "55459713759985036315480765235", "7", "7922816251426433759354395034"},
      // Exact results that do not fit are rounded to the largest scale that fits.
      {'*', "0.0000000000000001", "0.0000000000000001", "0.0000000000000000000000000000"},
      {'*', "0.00000000000001", "0.000000000000015", "0.0000000000000000000000000002"},
      {'*', "1.0000000000000000000000000001", "1.0000000000000000000000000001",
       "1.0000000000000000000000000002"},
      {'*', kMax, "0.1", "7922816251426433759354395033.5"},
      {'+', "10000000000000000000000000000", "0.0000000000000000000000000001",
       "10000000000000000000000000000"},
      {'+', kMax, "0.4", kMax},
      {'-', "-79228162514264337593543950335", "0.4", "-79228162514264337593543950335"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
    const Decimal a = D(c.a);
    const Decimal b = D(c.b);
    Decimal r;
    switch (c.op) {
      case '+': r = a + b; break;
      case '-': r = a - b; break;
      case '*': r = a * b; break;
      // Only '/' is left for this branch; another operator added to the table needs a case of its
      // own or it would be divided.
      default: r = a / b; break;
    }
    EXPECT_EQ(r.ToString(), c.result);
  }
}

// Rounding can rescue excess fraction digits but not a whole part that is too large. A zero
// divisor throws whatever its scale, so 0.00 counts as zero too.
TEST(DecimalTest, OverflowAndDivisionByZeroThrow) {
  EXPECT_THROW(D(kMax) + Decimal(1), DecimalError);
  EXPECT_THROW(D(kMax) + D("0.5"), DecimalError);  // rounds up past 96 bits
  EXPECT_THROW(-D(kMax) - Decimal(1), DecimalError);
  EXPECT_THROW(D(kMax) * Decimal(2), DecimalError);
  EXPECT_THROW(D("10000000000000000") * D("10000000000000000"), DecimalError);
  EXPECT_THROW(D(kMax) / D("0.1"), DecimalError);
  EXPECT_THROW(Decimal(1) / Decimal(0), DecimalError);
  EXPECT_THROW(Decimal(1) / D("0.00"), DecimalError);
  // The shift needs a 128-bit operand: 2^96 is the first mantissa that is too wide and can't be
  // formed in 64 bits.
  EXPECT_THROW(Decimal::FromParts(static_cast<__int128>(1) << 96, 0), DecimalError);
  EXPECT_THROW(Decimal::FromParts(1, 29), DecimalError);
  EXPECT_THROW(Decimal::FromParts(1, -1), DecimalError);
}

// Values of different scale have to be brought to a common one before comparing. The last two list
// entries share the mantissa 2^96 - 1 and differ only in scale, so aligning them needs more than
// 96 bits.
TEST(DecimalTest, ComparesByValueRegardlessOfScale) {
  EXPECT_EQ(D("1.5"), D("1.50"));
  EXPECT_EQ(D("0"), D("-0.000"));
  EXPECT_EQ(D("100"), D("1E2"));
  EXPECT_NE(D("1.5"), D("1.51"));
  // Ordered list: every element is less than the next.
  const std::vector<const char*> ordered = {
      "-79228162514264337593543950335", "-1", "-0.9999999999999999999999999999", "-0.01", "0", "0.0000000000000000000000000001",
      "0.5", "0.50000000000000000000000001", "1", "1.01", "7922816251426433759354395033.5", kMax,
  };
  // Written as i + 1 < size and not i < size - 1, which would wrap around for an empty list
  // because the size is unsigned.
  for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
    SCOPED_TRACE(ordered[i]);
    EXPECT_LT(D(ordered[i]), D(ordered[i + 1]));
    EXPECT_GT(D(ordered[i + 1]), D(ordered[i]));
  }
}

TEST(DecimalTest, RoundHalvesAwayFromZeroAndNeverAddsDigits) {
  struct Case {
    const char* value;
    int digits;
    const char* result;
  };
  const std::vector<Case> cases = {
      {"2.675", 2, "2.68"},   {"-2.675", 2, "-2.68"}, {"2.665", 2, "2.67"}, {"2.5", 0, "3"},
      {"-2.5", 0, "-3"},      {"3.5", 0, "4"},        {"2.4999", 0, "2"},   {"-0.004", 2, "0.00"},
      {"1.5", 2, "1.5"},      {"12.50", 2, "12.50"},  {"12.345", 1, "12.3"}, {"0.9999", 3, "1.000"},
      {"9.995", 2, "10.00"},  {"5", 2, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.digits));
    EXPECT_EQ(D(c.value).Round(c.digits).ToString(), c.result);
  }
  EXPECT_THROW(D("1.5").Round(-1), DecimalError);
}

// Floor goes towards minus infinity, so -0.1 becomes -1, yet -2.00 is already whole and stays -2.
// Normalized strips zeros only behind the decimal point; 100 keeps its own.
TEST(DecimalTest, FloorAbsNormalized) {
  struct Case {
    const char* value;
    const char* floor;
    const char* normalized;
  };
  const std::vector<Case> cases = {
      {"2.7", "2", "2.7"},     {"-2.7", "-3", "-2.7"}, {"-2.00", "-2", "-2"}, {"3.00", "3", "3"},
      {"12.500", "12", "12.5"}, {"0.000", "0", "0"},   {"-0.1", "-1", "-0.1"}, {"100", "100", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(D(c.value).Floor().ToString(), c.floor);
    EXPECT_EQ(D(c.value).Normalized().ToString(), c.normalized);
  }
  // Changing the sign leaves the scale alone, so the trailing zero stays.
  EXPECT_EQ(D("-12.50").Abs().ToString(), "12.50");
  EXPECT_EQ((-D("12.50")).ToString(), "-12.50");
}

TEST(DecimalTest, ConversionsToAndFromNumbers) {
  // The double nearest to 0.1 is slightly larger than 0.1. The conversion must give the short
  // decimal and not the long exact expansion of the binary value.
  EXPECT_EQ(Decimal::FromDouble(0.1).ToString(), "0.1");
  EXPECT_EQ(Decimal::FromDouble(-1.25).ToString(), "-1.25");
  EXPECT_EQ(Decimal::FromDouble(1e21).ToString(), "1000000000000000000000");
  EXPECT_EQ(Decimal::FromDouble(1.5e-7).ToString(), "0.00000015");
  EXPECT_EQ(Decimal::FromDouble(-0.0).ToString(), "0");
  EXPECT_THROW(Decimal::FromDouble(1e30), DecimalError);
  EXPECT_THROW(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()), DecimalError);
  EXPECT_THROW(Decimal::FromDouble(std::numeric_limits<double>::infinity()), DecimalError);

  EXPECT_DOUBLE_EQ(D("12.50").ToDouble(), 12.5);
  // Plain equality is deliberate from here on: EXPECT_DOUBLE_EQ tolerates a few units in the last
  // place, but the result has to be the double nearest to the decimal.
  EXPECT_EQ(D("0.1").ToDouble(), 0.1);
  EXPECT_EQ(D("-0.3").ToDouble(), -0.3);
  EXPECT_EQ(D("1.2345678901234567890123456789").ToDouble(), 1.2345678901234567890123456789);
  EXPECT_EQ(D(kMax).ToDouble(), 79228162514264337593543950335.0);

  EXPECT_EQ(D("12.99").ToInt64(), 12);
  // Cuts towards zero, unlike Floor, which would give -13.
  EXPECT_EQ(D("-12.99").ToInt64(), -12);
  EXPECT_EQ(D("9223372036854775807").ToInt64(), 9223372036854775807LL);
  EXPECT_THROW(D("9223372036854775808").ToInt64(), DecimalError);

  // Copy initialisation compiles only while the conversion from int is implicit.
  const Decimal five = 5;
  EXPECT_EQ(five.ToString(), "5");
  EXPECT_EQ(Decimal(-7LL).ToString(), "-7");
  EXPECT_EQ(Decimal::FromParts(1250, 2).ToString(), "12.50");
}

// The scale builds up along the chain: 6.60 times 0.5 has three digits, 3.300, the division by 3
// keeps them, and subtracting 1.1 leaves a zero that is still written as 0.000.
TEST(DecimalTest, CompoundAssignment) {
  Decimal total = D("0.00");
  for (const char* price : {"1.10", "2.20", "3.30"}) total += D(price);
  EXPECT_EQ(total.ToString(), "6.60");
  total *= D("0.5");
  EXPECT_EQ(total.ToString(), "3.300");
  total /= Decimal(3);
  EXPECT_EQ(total.ToString(), "1.100");
  total -= D("1.1");
  EXPECT_TRUE(total.IsZero());
  EXPECT_EQ(total.ToString(), "0.000");
}

}  // namespace
