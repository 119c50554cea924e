/*
 * Turns JSON values into decimals, strings, date-times and durations. Each Read peeks at the token
 * kind, takes the text from the Reader, parses it and assigns the target only on success;
 * otherwise Mismatch throws with the reader's offset.
 */
#include <cmath>
#include <limits>

#include "model/core/Record.h"

namespace velk::json {
namespace detail {

// Does not return, since Fail throws; callers use their parsed value right after it.
void Mismatch(Reader& r, const char* expected) { r.Fail(std::string("expected ") + expected); }

std::string_view TrimAscii(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return s;
}

bool ParseInteger(std::string_view text, int64_t& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars accepts no leading '+'.
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  if (r.ec == std::errc() && r.ptr == e) return true;
  // 5.0 or 1e3: accept when the value is integral.
  auto d = Decimal::TryParse(text);
  if (!d) return false;
  // "5.0" stops from_chars at the point, then passes here as 5; "1.5" is refused, though `out` may
  // already hold 1.
  if (d->Floor() != *d) return false;
  try {
    out = d->ToInt64();
  } catch (const DecimalError&) {
    return false;
  }
  return true;
}

bool ParseDouble(std::string_view text, double& out) {
  const char* b = text.data();
  const char* e = b + text.size();
  if (b != e && *b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  // Refuses trailing text, out-of-range numbers such as 1e999, and the words "inf" and "nan".
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

}  // namespace detail

void Codec<Decimal>::Read(Reader& r, Decimal& v) {
  std::string_view text;
  const auto kind = r.Peek();
  if (kind == TokenKind::Number) text = r.ReadNumberText();
  else if (kind == TokenKind::String) text = detail::TrimAscii(r.ReadString());
  else detail::Mismatch(r, "a number");
  auto d = Decimal::TryParse(text);
  if (!d) detail::Mismatch(r, "a decimal number in range");
  v = *d;
}

void Codec<std::string>::Read(Reader& r, std::string& v) {
  switch (r.Peek()) {
    case TokenKind::String: v.assign(r.ReadString()); return;
    // Keeps the source spelling, so 12.50 stays "12.50".
    case TokenKind::Number: v.assign(r.ReadNumberText()); return;
    case TokenKind::Bool: v = r.ReadBool() ? "True" : "False"; return;
    // Null is refused too.
    default: detail::Mismatch(r, "a string");
  }
}

void Codec<DateTime>::Read(Reader& r, DateTime& v) {
  if (r.Peek() != TokenKind::String) detail::Mismatch(r, "a date-time text");
  auto d = DateTime::TryParse(r.ReadString());
  if (!d) detail::Mismatch(r, "a date-time");
  v = *d;
}

void Codec<TimeSpan>::Read(Reader& r, TimeSpan& v) {
  if (r.Peek() != TokenKind::String) detail::Mismatch(r, "a duration text");
  auto d = TimeSpan::TryParse(r.ReadString());
  if (!d) detail::Mismatch(r, "a duration");
  v = *d;
}

}  // namespace velk::json
