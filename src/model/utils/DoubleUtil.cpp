/*
 * Picks the unit by the size of the duration and writes the number without trailing zeros.
 */
#include "model/utils/DoubleUtil.h"

#include <charconv>
#include <cmath>

namespace velk {

namespace {

// Shortest text that reads back as the same double: 1.5, 24, 2.08.
std::string Shortest(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

}  // namespace

std::string DoubleUtil::ToDurationString(double minutes) {
  // NaN fails both comparisons and ends as "NaN mins".
  if (minutes > 1440) return ">1 Day";
  // 100 minutes: 166.67 rounds to 167, giving "1.67 hrs".
  if (minutes > 60) return Shortest(std::round(minutes / 60 * 100) / 100) + " hrs";
  return Shortest(std::floor(minutes)) + " mins";
}

}  // namespace velk
