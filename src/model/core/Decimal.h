#pragma once
// Exact decimal number with a scale, modelled on the 96-bit decimal of the order server:
// a signed integer mantissa of at most 96 bits and a scale of 0..28 fraction digits.
// The scale is kept: 12.50 stays 12.50, and 1.5 == 1.50 compares equal.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velk {

class DecimalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Decimal {
 public:
  static constexpr int MaxScale = 28;

  constexpr Decimal() = default;
  // Integers convert implicitly: Decimal d = 5;
  constexpr Decimal(int v) : mantissa_(v), scale_(0) {}            // NOLINT(google-explicit-constructor)
  constexpr Decimal(long v) : mantissa_(v), scale_(0) {}           // NOLINT
  constexpr Decimal(long long v) : mantissa_(v), scale_(0) {}      // NOLINT
  constexpr Decimal(unsigned v) : mantissa_(v), scale_(0) {}       // NOLINT

  // mantissa * 10^-scale. Throws DecimalError when out of range.
  static Decimal FromParts(__int128 mantissa, int scale);

  // Parses plain or exponent notation ("12.50", "-0.5", "1.5E+2", "  7 ").
  // Leading/trailing white space is allowed; nothing else. Exponents are applied so the
  // scale reflects the digits written (1.50E1 gives 15.0). Returns nullopt on bad text or overflow.
  static std::optional<Decimal> TryParse(std::string_view text);
  // As TryParse, throwing DecimalError.
  static Decimal Parse(std::string_view text);
  // From a double, through its shortest round-trip text (for scale readings etc., never money).
  static Decimal FromDouble(double v);

  // Plain notation, scale kept: "12.50", "-0.5", "0". No exponent, no grouping.
  std::string ToString() const;
  double ToDouble() const;
  // Truncates towards zero; throws DecimalError when outside the 64-bit range.
  long long ToInt64() const;

  __int128 Mantissa() const { return mantissa_; }
  int Scale() const { return scale_; }
  bool IsZero() const { return mantissa_ == 0; }
  bool IsNegative() const { return mantissa_ < 0; }

  // Arithmetic with the server's decimal semantics:
  //  + and -: the result's scale is the larger scale of the operands.
  //  *: the scales add; when the exact product does not fit, it is rounded (halves away
  //     from zero) to the largest scale that fits.
  //  /: the exact quotient with the smallest scale >= max(0, a.scale - b.scale) that
  //     represents it; when the quotient does not terminate, it is rounded (halves away
  //     from zero) to as many fraction digits as fit in 28 significant digits / 96 bits.
  //     Division by zero throws DecimalError.
  // Results beyond 96 bits throw DecimalError (overflow).
  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  friend Decimal operator/(const Decimal& a, const Decimal& b);
  Decimal operator-() const;
  Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
  Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
  Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
  Decimal& operator/=(const Decimal& o) { return *this = *this / o; }

  // Numeric comparison, independent of scale.
  friend bool operator==(const Decimal& a, const Decimal& b);
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

  // Rounds to `digits` fraction digits, halves away from zero. Never adds digits:
  // Round(1.5, 2) is 1.5, Round(2.675, 2) is 2.68.
  Decimal Round(int digits) const;
  // Largest value with no fraction not above this one (towards minus infinity), scale 0.
  Decimal Floor() const;
  Decimal Abs() const;
  // Trailing fraction zeros removed (12.500 -> 12.5, 3.00 -> 3).
  Decimal Normalized() const;

 private:
  __int128 mantissa_ = 0;
  int scale_ = 0;
};

}  // namespace velk
