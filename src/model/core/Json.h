#pragma once
// A small, fast JSON pull reader and a writer. The reader works on the input text in place:
// numbers are handed over as their source text (so 12.50 keeps its scale), strings without
// escapes as views into the input. Every malformed input raises JsonError; nothing recurses on
// the input's nesting except the record reader, which is bounded by MaxDepth.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velk::json {

class JsonError : public std::runtime_error {
 public:
  JsonError(const std::string& message, std::size_t offset)
      : std::runtime_error(message + " at offset " + std::to_string(offset)), offset_(offset) {}
  std::size_t Offset() const { return offset_; }

 private:
  std::size_t offset_;
};

// How a body is written (each request names one):
//  Object: the web client's object bodies: camel-case keys, renames not applied, absent as null.
//  Shared: the shared settings: declared keys with renames, absent members left out,
//          date-times without a zone.
//  Plain:  the JSON library's defaults: declared keys with renames, absent members as null,
//          date-times with their kind ("Z" for UTC, the offset for local).
enum class Style { Object, Shared, Plain };

enum class TokenKind { Null, Bool, Number, String, Object, Array, End };

class Reader {
 public:
  static constexpr int MaxDepth = 128;

  explicit Reader(std::string_view text) : text_(text) {}

  // Kind of the next value (skips white space). End when nothing is left.
  TokenKind Peek();
  // Consumes a null literal when one comes next.
  bool TryNull();

  // Objects: BeginObject(), then while (NextKey(key)) { read the value }.
  void BeginObject();
  bool NextKey(std::string_view& key);
  // Arrays: BeginArray(), then while (NextElement()) { read the value }.
  void BeginArray();
  bool NextElement();

  // A string value; the view is valid until the next read (it may point into the input or
  // into an internal buffer).
  std::string_view ReadString();
  // The source text of a number value, validated against the JSON grammar.
  std::string_view ReadNumberText();
  bool ReadBool();
  // Skips one complete value (iteratively, any depth) and returns its source text.
  std::string_view SkipValue();
  // Only white space may follow.
  void ExpectEnd();

  std::size_t Offset() const { return pos_; }
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  void SkipWs();
  void Expect(char c);
  void EnterNesting();
  void ReadLiteral(std::string_view word);
  std::string_view ScanNumber();
  // Scans a string starting at '"'; when `decode` is set, returns its decoded content (which
  // may be held in `out`).
  std::string_view ScanString(bool decode, std::string& out);

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  // Per open container: true until its first member or element.
  std::vector<bool> first_;
  std::string buffer_;
  std::string keyBuffer_;
};

class Writer {
 public:
  explicit Writer(Style style) : style_(style) {}
  Style GetStyle() const { return style_; }

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);
  void String(std::string_view s);
  void Null();
  void Bool(bool b);
  void Int(int64_t v);
  void Double(double v);
  // A number or complete JSON value written as it stands (made sound as AppendRawValue does).
  void Raw(std::string_view text);

  const std::string& Text() const { return out_; }
  std::string Take() { return std::move(out_); }

  // Identity stack of the records being written, so that a reference loop is skipped.
  std::vector<const void*>& Path() { return path_; }

 private:
  void BeforeValue();
  Style style_;
  std::string out_;
  std::vector<bool> first_;
  bool afterKey_ = false;
  std::vector<const void*> path_;
};

// Appends `s` as a quoted JSON string. The output is always valid UTF-8: each ill-formed
// sequence of `s` (a stray byte, a cut-off character, an overlong form, a surrogate) becomes
// U+FFFD.
void AppendQuoted(std::string& out, std::string_view s);
// Appends a JSON value's source text as it stands, except inside its strings: control
// characters there are escaped and ill-formed UTF-8 becomes U+FFFD (the reader lets both pass).
void AppendRawValue(std::string& out, std::string_view text);
// Camel case of a member name, as the web client's writer makes it: the first character
// lowered, and a leading run of capitals lowered up to a capital that starts a lower-case word
// ("OrderType" orderType, "ID" id, "PartyID" partyID, "ECRRefNum" ecrRefNum, "HSN" hsn).
std::string CamelCase(std::string_view name);

}  // namespace velk::json
