#pragma once
// Keypad and text-box input turned into numbers and money texts. The parsers never fail: bad
// input gives 0 or an empty text. Lengths count characters, not UTF-8 bytes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/core/Decimal.h"

namespace velk {

struct StringUtil {
  // Keeps the digits and "." (so a minus sign is dropped); with AddDecimalToResult and no "."
  // left, the last two digits become cents (1234 gives 12.34). Blank or unreadable text gives 0.
  static Decimal ToDecimal(const std::optional<std::string>& value, bool AddDecimalToResult = false);
  // The digits before the first "." as a 32-bit number; 0 for blank text, no digits or a number
  // beyond the 32-bit range.
  static int32_t ToInt(const std::optional<std::string>& value);
  // Keypad digits as a money text: 1234 gives "$12.34", 5 gives "$0.05", "" gives "$0.00".
  static std::string ToMoney(const std::optional<std::string>& value);
  // The digits 0-9 of the text, in order; empty for a missing text.
  static std::string ToNumeric(const std::optional<std::string>& value);
  // padValue repeated in front until the text has minStringLength characters.
  static std::string PadFront(const std::string& value, char padValue, int32_t minStringLength);
  // The last min(length, amount) characters; empty when that is below 1.
  static std::string Last(const std::string& value, int32_t amount);

  // Fills the positional placeholders "{0}", "{1}"... of a format text; "{{" and "}}" stand for
  // single braces. A placeholder naming no argument, or written in any other form, is kept as
  // written: formatting never fails.
  static std::string Format(std::string_view format, std::span<const std::string> args);
};

}  // namespace velk
