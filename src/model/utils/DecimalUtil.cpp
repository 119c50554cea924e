/*
 * Works in exact decimal arithmetic: one method rounds the amount and edits its text, the other
 * scales the integer mantissa to whole cents and writes its digits.
 */
#include "model/utils/DecimalUtil.h"

#include <algorithm>

namespace velk {

namespace {

std::string DigitsOf(unsigned __int128 v) {
  std::string s;
  // Runs once even for 0, which therefore gives "0" and not an empty text.
  do {
    s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  } while (v != 0);
  std::reverse(s.begin(), s.end());
  return s;
}

}  // namespace

std::string DecimalUtil::ToMoney(const Decimal& value, bool includeCurrencySymbol) {
  std::string text = value.Round(2).ToString();
  // A whole amount has no point yet: 5 becomes "5." here and "5.00" through the padding.
  auto dot = text.find('.');
  if (dot == std::string::npos) {
    dot = text.size();
    text.push_back('.');
  }
  while (text.size() - dot - 1 < 2) text.push_back('0');

  // The sign is taken out so that it can go before the currency symbol.
  const bool negative = text.find('-') != std::string::npos;
  std::erase(text, '-');
  return std::string(negative ? "-" : "") + (includeCurrencySymbol ? "$" : "") + text;
}

std::string DecimalUtil::ToStringWithoutDecimal(const Decimal& value) {
  // floor(value * 100) computed on the mantissa directly: a 96-bit mantissa times 100 still
  // fits, so no amount can overflow here.
  __int128 cents = value.Mantissa();
  int scale = value.Scale();
  for (; scale < 2; ++scale) cents *= 10;
  if (scale > 2) {
    __int128 div = 1;
    for (int s = 2; s < scale; ++s) div *= 10;
    __int128 q = cents / div;
    // Division truncates towards zero: -1.234 gives -1234 / 10 = -123 with remainder -4, so q
    // steps down to -124.
    if (cents % div != 0 && cents < 0) --q;  // towards minus infinity
    cents = q;
  }
  const bool negative = cents < 0;
  std::string digits = DigitsOf(static_cast<unsigned __int128>(negative ? -cents : cents));
  // Keeps one digit before the two cents digits: 0.5 is 50 cents, so "050".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

}  // namespace velk
