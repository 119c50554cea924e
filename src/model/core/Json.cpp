/*
 * Parses JSON text in place and writes JSON text back out. Reader moves one position, pos_, over
 * the input: Peek tells the kind of the next value from its first character, and the matching read
 * call consumes it or throws through Fail with the offset reached. Reader and Writer each keep
 * first_, a stack with one flag per open container that decides where a comma belongs, so opening
 * and closing calls must pair up. On output, strings go through AppendQuoted and ready-made values
 * through AppendRawValue, which share the UTF-8 check and the control-character escape.
 */
#include "model/core/Utf8.h"
#include "model/core/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace velk::json {

namespace {
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsWs(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// On false, `value` may hold the digits read so far.
bool Hex4(std::string_view s, std::size_t at, uint32_t& value) {
  if (at + 4 > s.size()) return false;
  value = 0;
  for (std::size_t k = at; k < at + 4; ++k) {
    const char h = s[k];
    value <<= 4;
    if (h >= '0' && h <= '9') value |= uint32_t(h - '0');
    else if (h >= 'a' && h <= 'f') value |= uint32_t(h - 'a' + 10);
    else if (h >= 'A' && h <= 'F') value |= uint32_t(h - 'A' + 10);
    else return false;
  }
  return true;
}

// The "\u" escape whose 'u' is s[at]: its code point (a surrogate pair taken together, a lone
// surrogate as U+FFFD) and its length from the 'u' on; 0 when four hexadecimal digits do not
// follow.
std::size_t UnicodeEscape(std::string_view s, std::size_t at, uint32_t& cp) {
  if (!Hex4(s, at + 1, cp)) return 0;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    uint32_t low = 0;
    // When the second escape is no low surrogate it is left unread, and the caller decodes it on
    // its own.
    if (at + 6 < s.size() && s[at + 5] == '\\' && s[at + 6] == 'u' && Hex4(s, at + 7, low) && low >= 0xDC00 &&
        low <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      return 11;
    }
    cp = 0xFFFD;  // lone high surrogate
  } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
    cp = 0xFFFD;  // lone low surrogate
  }
  return 5;
}

}  // namespace

void Reader::Fail(const std::string& message) const { throw JsonError(message, pos_); }

void Reader::SkipWs() {
  while (pos_ < text_.size() && IsWs(text_[pos_])) ++pos_;
}

// Skips no white space itself, so callers do that first. On failure pos_ stays at the offending
// character, which becomes the error's offset.
void Reader::Expect(char c) {
  if (pos_ >= text_.size() || text_[pos_] != c) Fail(std::string("expected '") + c + "'");
  ++pos_;
}

// Moves past white space only, so it can be called repeatedly before the read. A stray character
// such as '}' also comes out as Number, and ScanNumber then rejects it.
TokenKind Reader::Peek() {
  SkipWs();
  if (pos_ >= text_.size()) return TokenKind::End;
  switch (text_[pos_]) {
    case '{': return TokenKind::Object;
    case '[': return TokenKind::Array;
    case '"': return TokenKind::String;
    case 't':
    case 'f': return TokenKind::Bool;
    case 'n': return TokenKind::Null;
    default: return TokenKind::Number;  // validated when read
  }
}

// An 'n' commits to the literal: "nul" throws instead of giving false.
bool Reader::TryNull() {
  SkipWs();
  if (pos_ < text_.size() && text_[pos_] == 'n') {
    ReadLiteral("null");
    return true;
  }
  return false;
}

void Reader::ReadLiteral(std::string_view word) {
  // substr stops at the end of the input, so a cut-off "tru" compares unequal and nothing is read
  // past the end. What follows the word is left for the next call to judge.
  if (text_.substr(pos_, word.size()) != word) Fail("invalid literal");
  pos_ += word.size();
}

void Reader::EnterNesting() {
  // The 129th container open at once throws. NextKey and NextElement give the level back when they
  // meet the closing bracket.
  if (++depth_ > MaxDepth) Fail("nesting too deep");
}

void Reader::BeginObject() {
  SkipWs();
  Expect('{');
  EnterNesting();
  first_.push_back(true);
}

// Has to be called until it gives false: that last call consumes the '}' and drops this object's
// flag and depth level, without which the enclosing container would continue with the wrong state.
bool Reader::NextKey(std::string_view& key) {
  SkipWs();
  if (first_.empty()) Fail("not in an object");
  if (pos_ < text_.size() && text_[pos_] == '}') {
    ++pos_;
    first_.pop_back();
    --depth_;
    return false;
  }
  // The '}' was tested before the comma, so in {"a":1,} the comma is taken and the missing quote
  // then raises "expected a key".
  if (!first_.back()) {
    Expect(',');
    SkipWs();
  }
  first_.back() = false;
  if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a key");
  // Keys decode into their own buffer so a value string read afterwards leaves them intact.
  key = ScanString(true, keyBuffer_);
  SkipWs();
  Expect(':');
  return true;
}

void Reader::BeginArray() {
  SkipWs();
  Expect('[');
  EnterNesting();
  first_.push_back(true);
}

bool Reader::NextElement() {
  SkipWs();
  if (first_.empty()) Fail("not in an array");
  if (pos_ < text_.size() && text_[pos_] == ']') {
    ++pos_;
    first_.pop_back();
    --depth_;
    return false;
  }
  // For "[1,]" the comma is consumed and true returned; the caller's value read then fails on the
  // ']'.
  if (!first_.back()) Expect(',');
  first_.back() = false;
  return true;
}

std::string_view Reader::ScanString(bool decode, std::string& out) {
  // pos_ must stand on the opening quote, which the callers have checked. Without a backslash the
  // result is a view into the input and `out` is untouched. Otherwise the text is built in `out`,
  // and the view lasts until that buffer is written again.
  ++pos_;  // opening quote
  const std::size_t start = pos_;
  const char* data = text_.data();
  const std::size_t n = text_.size();
  std::size_t i = pos_;
  while (i < n && data[i] != '"' && data[i] != '\\') ++i;
  if (i >= n) {
    pos_ = n;
    Fail("unterminated string");
  }
  if (data[i] == '"') {
    pos_ = i + 1;
    return text_.substr(start, i - start);
  }
  // Escapes: decode into the buffer.
  out.assign(data + start, i - start);
  while (true) {
    if (i >= n) {
      pos_ = n;
      Fail("unterminated string");
    }
    const char c = data[i];
    if (c == '"') break;
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // Steps over the backslash; the next read takes the escape letter and leaves i just behind it.
    if (++i >= n) {
      pos_ = n;
      Fail("unterminated escape");
    }
    const char e = data[i++];
    switch (e) {
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case '/': out += '/'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        uint32_t cp = 0;
        const std::size_t length = UnicodeEscape(text_, i - 1, cp);
        if (length == 0) {
          pos_ = i;
          Fail("invalid \\u escape");
        }
        // The length counts the 'u', which i has already passed, so one less is added.
        i += length - 1;
        AppendUtf8(out, cp);
        break;
      }
      default:
        pos_ = i - 1;
        Fail("invalid escape");
    }
  }
  pos_ = i + 1;
  // Even without `decode`, the escapes above were checked and the buffer overwritten.
  if (!decode) return {};
  return out;
}

std::string_view Reader::ReadString() {
  SkipWs();
  if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a string");
  return ScanString(true, buffer_);
}

std::string_view Reader::ScanNumber() {
  const std::size_t start = pos_;
  const std::size_t n = text_.size();
  std::size_t i = pos_;
  if (i < n && text_[i] == '-') ++i;
  if (i >= n || !IsDigit(text_[i])) {
    pos_ = i;
    Fail("invalid number");
  }
  // A leading zero ends the integer part: "012" yields "0" and leaves "12" for the next call to
  // reject. "-", "1." and "1e" throw at the place where a digit was due.
  if (text_[i] == '0') {
    ++i;
  } else {
    while (i < n && IsDigit(text_[i])) ++i;
  }
  if (i < n && text_[i] == '.') {
    ++i;
    if (i >= n || !IsDigit(text_[i])) {
      pos_ = i;
      Fail("invalid number");
    }
    while (i < n && IsDigit(text_[i])) ++i;
  }
  if (i < n && (text_[i] == 'e' || text_[i] == 'E')) {
    ++i;
    if (i < n && (text_[i] == '+' || text_[i] == '-')) ++i;
    if (i >= n || !IsDigit(text_[i])) {
      pos_ = i;
      Fail("invalid number");
    }
    while (i < n && IsDigit(text_[i])) ++i;
  }
  pos_ = i;
  return text_.substr(start, i - start);
}

std::string_view Reader::ReadNumberText() {
  SkipWs();
  return ScanNumber();
}

bool Reader::ReadBool() {
  SkipWs();
  if (pos_ < text_.size() && text_[pos_] == 't') {
    ReadLiteral("true");
    return true;
  }
  if (pos_ < text_.size() && text_[pos_] == 'f') {
    ReadLiteral("false");
    return false;
  }
  Fail("expected a boolean");
}

// Open containers are held in a local stack, so first_ and depth_ stay as they were and MaxDepth
// does not apply. For {"a":[1,2]} the '{' is pushed and the key scanned, '[' is pushed, 1 and 2
// are scanned around the comma, then ']' and '}' each pop one entry; the empty stack ends the
// loop. The returned text keeps its inner white space.
std::string_view Reader::SkipValue() {
  SkipWs();
  const std::size_t start = pos_;
  std::vector<char> stack;  // open containers, '{' or '['
  auto scanKey = [&] {
    SkipWs();
    if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a key");
    ScanString(false, buffer_);
    SkipWs();
    Expect(':');
  };
  for (;;) {
    // One value.
    SkipWs();
    if (pos_ >= text_.size()) Fail("unexpected end of input");
    const char c = text_[pos_];
    bool opened = false;
    if (c == '{' || c == '[') {
      ++pos_;
      SkipWs();
      const char close = c == '{' ? '}' : ']';
      // An empty container is complete at once. A closing bracket is accepted here or after a
      // value, never after a comma, so "[1,]" reaches ScanNumber and throws.
      if (pos_ < text_.size() && text_[pos_] == close) {
        ++pos_;
      } else {
        stack.push_back(c);
        // Leaves pos_ behind the colon, where the outer loop reads the member's value.
        if (c == '{') scanKey();
        opened = true;
      }
    } else if (c == '"') {
      ScanString(false, buffer_);
    } else if (c == 't') {
      ReadLiteral("true");
    } else if (c == 'f') {
      ReadLiteral("false");
    } else if (c == 'n') {
      ReadLiteral("null");
    } else {
      ScanNumber();
    }
    if (opened) continue;
    // After a value: close containers or move to the next member.
    for (;;) {
      if (stack.empty()) return text_.substr(start, pos_ - start);
      SkipWs();
      if (pos_ >= text_.size()) Fail("unexpected end of input");
      const char d = text_[pos_];
      if (d == ',') {
        ++pos_;
        if (stack.back() == '{') scanKey();
        break;
      }
      const char close = stack.back() == '{' ? '}' : ']';
      if (d != close) Fail("expected ',' or a closing bracket");
      ++pos_;
      stack.pop_back();
    }
  }
}

void Reader::ExpectEnd() {
  // Meant for after the outermost value; a second value or a stray bracket throws here.
  SkipWs();
  if (pos_ != text_.size()) Fail("unexpected text after the value");
}

// ---------------------------------------------------------------------------

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
constexpr const char* kHexDigits = "0123456789abcdef";

// The UTF-8 sequence that starts with the byte s[i] (0x80 or above): its length and whether it
// is well formed. An ill-formed one is the longest start of a well-formed sequence there, at
// least one byte, so that each is replaced by one U+FFFD as Unicode recommends.
std::size_t Utf8Sequence(std::string_view s, std::size_t i, bool& wellFormed) {
  const auto lead = static_cast<unsigned char>(s[i]);
  std::size_t trailing = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first trailing byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    trailing = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trailing = 2;
    if (lead == 0xE0) low = 0xA0;        // no overlong forms
    else if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trailing = 3;
    if (lead == 0xF0) low = 0x90;        // no overlong forms
    else if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    wellFormed = false;  // a trailing byte, an overlong lead (C0, C1) or F5-FF
    return 1;
  }
  std::size_t k = 1;
  // For E2 82 41 two trailing bytes are due: 82 fits, 41 does not, so k stops at 2 and the two
  // bytes count as one ill-formed sequence. Text that ends too soon stops the loop in the same
  // way.
  for (; k <= trailing && i + k < s.size(); ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < low || b > high) break;
    // The narrowed range holds for the first trailing byte only.
    low = 0x80;
    high = 0xBF;
  }
  // With every trailing byte matched, k has passed `trailing` and equals the full length.
  wellFormed = k > trailing;
  return k;
}

void AppendControlEscape(std::string& out, unsigned char c) {
  out += "\\u00";
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 15];
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  // Start of the bytes not yet copied. Unchanged stretches are appended in one piece, when
  // something has to be replaced or at the end. For a"b the quote flushes "a", writes the escape
  // and sets runStart to 2; the last append adds "b".
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      bool wellFormed = true;
      const std::size_t length = Utf8Sequence(s, i, wellFormed);
      if (!wellFormed) {
        out.append(s.data() + runStart, i - runStart);
        out += kReplacementCharacter;
        // Skips the ill-formed bytes, so the next flush does not copy them.
        runStart = i + length;
      }
      i += length;
      continue;
    }
    const char* esc = nullptr;
    switch (c) {
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      case '\n': esc = "\\n"; break;
      case '\r': esc = "\\r"; break;
      case '\t': esc = "\\t"; break;
      case '\b': esc = "\\b"; break;
      case '\f': esc = "\\f"; break;
      default: break;
    }
    ++i;
    if (!esc && c >= 0x20) continue;
    // i has already moved past c, so the stretch before it ends at i - 1.
    out.append(s.data() + runStart, i - 1 - runStart);
    runStart = i;
    if (esc) out += esc;
    else AppendControlEscape(out, c);
  }
  out.append(s.data() + runStart, s.size() - runStart);
  out += '"';
}

void AppendRawValue(std::string& out, std::string_view text) {
  // Without control characters, backslashes or bytes from 0x80 up there is nothing to change, and
  // the text is appended whole. Line breaks between tokens are enough to take the slower path.
  const bool plain = std::all_of(text.begin(), text.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c < 0x80 && c != '\\';
  });
  if (plain) {
    out += text;
    return;
  }
  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      bool wellFormed = true;
      const std::size_t length = Utf8Sequence(text, i, wellFormed);
      if (wellFormed) out.append(text.data() + i, length);
      else out += kReplacementCharacter;
      i += length;
      continue;
    }
    ++i;
    // Outside strings, line breaks and tabs are legal white space and pass unchanged. An escaped
    // quote does not get here, as the backslash step below consumes it, so each quote seen opens
    // or closes a string.
    if (!inString || c == '"') {
      out += char(c);
      if (c == '"') inString = !inString;
      continue;
    }
    if (c < 0x20) {
      AppendControlEscape(out, c);
      continue;
    }
    out += char(c);
    if (c != '\\' || i >= text.size()) continue;
    // An escape: a lone surrogate becomes U+FFFD, as the reader decodes it; any other escaped
    // character is taken with its backslash (so an escaped quote does not end the string).
    uint32_t cp = 0;
    const std::size_t length = text[i] == 'u' ? UnicodeEscape(text, i, cp) : 0;
    if (length > 0) {
      // The backslash is already written, so only the rest of the escape is appended.
      if (cp == 0xFFFD) out += "ufffd";
      else out.append(text.data() + i, length);
      i += length;
    } else if (static_cast<unsigned char>(text[i]) >= 0x20 && static_cast<unsigned char>(text[i]) < 0x80) {
      out += text[i++];
    }
  }
}

std::string CamelCase(std::string_view name) {
  std::string s(name);
  auto isUpper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A second character that is no capital ends the work after the first: "OrderType" becomes
    // "orderType".
    if (i == 1 && !isUpper(s[i])) break;
    const bool hasNext = i + 1 < s.size();
    // In "ECRRefNum" E, C and the first R are lowered; the second R is followed by 'e', starts a
    // word and stays. A capital before a space ends its word and is lowered too: "ID Card" becomes
    // "id Card".
    if (i > 0 && hasNext && !isUpper(s[i + 1])) {
      if (s[i + 1] == ' ') s[i] = lower(s[i]);
      break;
    }
    s[i] = lower(s[i]);
  }
  return s;
}

// Each value call runs this first. After a key the comma has been dealt with by Key, so only the
// flag is cleared; at top level first_ is empty and nothing is written.
void Writer::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
}

void Writer::BeginObject() {
  BeforeValue();
  out_ += '{';
  first_.push_back(true);
}
void Writer::EndObject() {
  out_ += '}';
  // Needs a matching BeginObject, since popping an empty vector is undefined. The enclosing
  // container's flag was already cleared when this object began.
  first_.pop_back();
}
void Writer::BeginArray() {
  BeforeValue();
  out_ += '[';
  first_.push_back(true);
}
void Writer::EndArray() {
  out_ += ']';
  first_.pop_back();
}
void Writer::Key(std::string_view key) {
  if (!first_.empty()) {
    if (!first_.back()) out_ += ',';
    first_.back() = false;
  }
  AppendQuoted(out_, key);
  out_ += ':';
  // Tells the next value call to leave out the comma, so exactly one value must follow.
  afterKey_ = true;
}
void Writer::String(std::string_view s) {
  BeforeValue();
  AppendQuoted(out_, s);
}
void Writer::Null() {
  BeforeValue();
  out_ += "null";
}
void Writer::Bool(bool b) {
  BeforeValue();
  out_ += b ? "true" : "false";
}
void Writer::Int(int64_t v) {
  BeforeValue();
  // The longest int64_t text has 20 characters, sign included.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}
void Writer::Double(double v) {
  BeforeValue();
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(v)) {
    out_ += "null";
    return;
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view t(buf, std::size_t(r.ptr - buf));
  out_ += t;
  // to_chars gives the shortest text that reads back as the same double, so 5 comes out as "5" and
  // becomes "5.0", while "1e+20" stays.
  if (t.find_first_of(".eE") == std::string_view::npos) out_ += ".0";
}
void Writer::Raw(std::string_view text) {
  // The grammar of the text is not checked: the caller passes one complete value.
  BeforeValue();
  AppendRawValue(out_, text);
}

}  // namespace velk::json
