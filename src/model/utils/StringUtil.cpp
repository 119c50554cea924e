/*
 * Turns typed text into numbers and money texts by first filtering it down to its digits, so
 * signs, symbols and separators vanish before anything is parsed. Padding and cutting count UTF-8
 * lead bytes, which keeps multi-byte characters whole. The functions share no state.
 */
#include "model/utils/StringUtil.h"

#include <limits>

#include "model/core/Culture.h"

namespace velk {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// With keepPoint each point is kept, so "1.2.3" passes unchanged and is left to the parser.
std::string KeepDigits(std::string_view text, bool keepPoint = false) {
  std::string out;
  for (char c : text) {
    if (IsDigit(c) || (keepPoint && c == '.')) out.push_back(c);
  }
  return out;
}

// UTF-8 continuation bytes have the form 10xxxxxx; the other bytes start a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharacterCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += IsContinuation(c) ? 0 : 1;
  return n;
}

}  // namespace

Decimal StringUtil::ToDecimal(const std::optional<std::string>& value, bool AddDecimalToResult) {
  if (!value || Culture::IsWhiteSpace(*value)) return Decimal(0);
  std::string text = KeepDigits(*value, true);
  if (AddDecimalToResult && text.find('.') == std::string::npos) {
    // Two digits are needed to the right of the new point: "5" becomes "05" and then ".05".
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    text.insert(text.size() - 2, ".");
  }
  return Decimal::TryParse(text).value_or(Decimal(0));
}

int32_t StringUtil::ToInt(const std::optional<std::string>& value) {
  if (!value || Culture::IsWhiteSpace(*value)) return 0;
  // "12.99" gives 12; without a point, find returns npos and substr takes the whole text.
  const std::string digits = KeepDigits(std::string_view(*value).substr(0, value->find('.')));
  if (digits.empty()) return 0;
  int64_t n = 0;
  for (char c : digits) {
    n = n * 10 + (c - '0');
    // Tested after each digit, so n stays far inside 64 bits however long the input is.
    if (n > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(n);
}

std::string StringUtil::ToMoney(const std::optional<std::string>& value) {
  std::string digits = value ? KeepDigits(*value) : std::string();
  digits.erase(0, digits.find_first_not_of('0'));  // all zeros: npos erases everything
  // Leaves a digit before the point: "5" becomes "005" and then "0.05".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  digits.insert(digits.size() - 2, ".");
  return "$" + digits;
}

std::string StringUtil::ToNumeric(const std::optional<std::string>& value) {
  return value ? KeepDigits(*value) : std::string();
}

std::string StringUtil::PadFront(const std::string& value, char padValue, int32_t minStringLength) {
  const auto length = static_cast<int64_t>(CharacterCount(value));
  // Also covers a negative minimum, so the count below is positive.
  if (length >= minStringLength) return value;
  return std::string(static_cast<std::size_t>(minStringLength - length), padValue) + value;
}

std::string StringUtil::Last(const std::string& value, int32_t amount) {
  if (amount < 1) return {};
  std::size_t start = value.size();
  for (int32_t taken = 0; taken < amount && start > 0;) {
    --start;
    // A character counts only once its lead byte is reached, so the cut does not fall inside one.
    if (!IsContinuation(value[start])) ++taken;
  }
  return value.substr(start);
}

std::string StringUtil::Format(std::string_view format, std::span<const std::string> args) {
  std::string out;
  out.reserve(format.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}".
    if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '{') {
      const std::size_t close = format.find('}', i + 1);
      // Rules out "{}" and limits the index to nine characters, which std::stoul can hold.
      if (close != std::string_view::npos && close > i + 1 && close - i - 1 <= 9) {
        const std::string_view index = format.substr(i + 1, close - i - 1);
        if (KeepDigits(index) == index) {
          const std::size_t n = std::stoul(std::string(index));
          if (n < args.size()) {
            out += args[n];
            // The loop's own step passes the closing brace; the inserted argument is not scanned
            // for placeholders.
            i = close;
            continue;
          }
        }
      }
    }
    // An unmatched brace is copied alone and scanning resumes behind it, so "{a {0}" still fills
    // {0}.
    out.push_back(c);
  }
  return out;
}

}  // namespace velk
