/*
 * Turns JSON numbers and text into scaled integers and back, rounding halves away from zero. Text
 * is read digit by digit without floating point; JSON fractions pass through a double and are
 * rounded once. Input that cannot be read gives no value instead of zero, so callers can tell the
 * two apart.
 */
#include "standins/Money.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace velk::standins {

namespace {

// The text as a whole number of 1/10^digits units.
std::optional<int64_t> ParseScaled(std::string_view text, int digits) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    // The sign is set aside and applied last, so rounding works on the magnitude: "-1.005" in
    // cents becomes 101, then -101.
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  Cents whole = 0;
  int64_t fraction = 0;
  int fractionDigits = 0;
  bool roundUp = false;
  bool seenPoint = false;
  bool seenDigit = false;
  for (char c : text) {
    // A second point fails this test and is then refused as a non-digit.
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    seenDigit = true;
    const int d = c - '0';
    if (!seenPoint) {
      if (whole > (std::numeric_limits<Cents>::max() / 100000)) return std::nullopt;
      whole = whole * 10 + d;
    } else if (fractionDigits < digits) {
      fraction = fraction * 10 + d;
      ++fractionDigits;
    } else if (fractionDigits == digits) {
      // Only the first surplus digit decides the rounding, so "1.0049" gives 100 cents. Later ones
      // are still checked to be digits.
      roundUp = d >= 5;
      ++fractionDigits;
    }
  }
  // This refuses a lone "." while "5." and ".5" pass.
  if (!seenDigit) return std::nullopt;
  int64_t unit = 1;
  for (int i = 0; i < digits; ++i) unit *= 10;
  // Missing places are filled with zeros: "12.5" in cents has fraction 5, which becomes 50, giving
  // 1250.
  for (int i = std::min(fractionDigits, digits); i < digits; ++i) fraction *= 10;
  const int64_t value = whole * unit + fraction + (roundUp ? 1 : 0);
  return negative ? -value : value;
}

}  // namespace

std::optional<Cents> ParseCents(std::string_view text) { return ParseScaled(text, 2); }

std::optional<int64_t> BasisPointsOfFraction(const Json& value) {
  // Integers are tested first because is_number also accepts them; this way they never pass
  // through a double.
  if (value.is_number_integer()) return value.get<int64_t>() * 10000;
  if (value.is_number()) {
    const double d = value.get<double>();
    // The bound keeps the scaled value at or below 1e15, well within what llround can return.
    if (!std::isfinite(d) || std::fabs(d) > 1e11) return std::nullopt;
    return static_cast<int64_t>(std::llround(d * 10000.0));
  }
  if (value.is_string()) return ParseScaled(value.get<std::string>(), 4);
  return std::nullopt;
}

std::optional<Cents> CentsOf(const Json& value) {
  if (value.is_number_integer()) return value.get<int64_t>() * 100;
  if (value.is_number()) {
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e15) return std::nullopt;
    // Rounding is needed because 0.29 * 100 is slightly below 29 in binary; truncation would lose
    // a cent.
    return static_cast<Cents>(std::llround(d * 100.0));
  }
  if (value.is_string()) return ParseCents(value.get<std::string>());
  return std::nullopt;
}

Json MoneyJson(Cents cents) {
  // Whole amounts are written as integers, so 1200 becomes 12 and not 12.0.
  if (cents % 100 == 0) return Json(cents / 100);
  return Json(static_cast<double>(cents) / 100.0);
}

Cents ApplyRate(Cents base, int64_t rate, int64_t per) {
  // The product is formed in 128 bits, as two 64-bit factors can exceed 64 bits.
  const __int128 product = static_cast<__int128>(base) * rate;
  const __int128 half = per / 2;
  // Division truncates towards zero, so the half is added with the product's sign: 1050 at rate
  // 825 is 866250, plus 5000, giving 87; -1050 gives -87. This needs a positive per.
  const __int128 q = product >= 0 ? (product + half) / per : (product - half) / per;
  return static_cast<Cents>(q);
}

}  // namespace velk::standins
