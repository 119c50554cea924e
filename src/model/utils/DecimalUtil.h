#pragma once
// Money texts of decimal amounts.
#include <string>

#include "model/core/Decimal.h"

namespace velk {

struct DecimalUtil {
  // Rounded to cents (halves away from zero), always two decimals, "-" first when negative,
  // then "$" when asked: -12.5 gives "-$12.50", 1234.5 gives "$1234.50".
  static std::string ToMoney(const Decimal& value, bool includeCurrencySymbol = true);

  // The amount as the digits a cents keypad shows: cut down to cents (towards minus infinity)
  // and written without the point: 12.345 gives "1234", 0.5 gives "050", -1.234 gives "-124".
  static std::string ToStringWithoutDecimal(const Decimal& value);
};

}  // namespace velk
