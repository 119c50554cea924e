// The JSON text itself: keys with escapes, and a writer that never emits ill-formed UTF-8 or
// invalid JSON, whatever bytes it is given.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "model/core/Json.h"
#include "model/core/Record.h"

namespace velk::json {
namespace {

const std::string kFFFD = "\xEF\xBF\xBD";

TEST(JsonRead, EscapedKeysSurviveTheValuesReadBeforeThem) {
  // Short keys and values with escapes are decoded into buffers of the reader; a key must not
  // show the value decoded before it.
  const auto map = Deserialize<std::map<std::string, std::string>>(
      R"({"a":"x\ny","k\u00e9":"v\tw","\"":"\u0041","\\":"z"})");
  const std::map<std::string, std::string> expected{{"a", "x\ny"}, {"k\xC3\xA9", "v\tw"}, {"\"", "A"}, {"\\", "z"}};
  EXPECT_EQ(map, expected);
}

TEST(JsonWrite, IllFormedUtf8BecomesReplacementCharacters) {
  struct Row {
    const char* name;
    std::string text;
    std::string quoted;  // without the quotes
  };
  const std::string f = kFFFD;
  const Row rows[] = {
      {"escapes", "a\"b\\\n\x01\x1f", "a\\\"b\\\\\\n\\u0001\\u001f"},
      {"well-formed kept", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},
      {"stray trailing byte", "a\x80" "b", "a" + f + "b"},
      {"cut off at the end", "a\xE4\xB8", "a" + f},
      {"cut off before text", "\xF0\x9F\x98x", f + "x"},
      {"cut off by another lead", "\xC3\xC3\xA9", f + "\xC3\xA9"},
      {"overlong two bytes", "\xC0\xAF", f + f},
      {"overlong three bytes", "\xE0\x80\xAF", f + f + f},
      {"surrogate", "\xED\xA0\x80", f + f + f},
      {"above U+10FFFF", "\xF4\x90\x80\x80", f + f + f + f},
      {"never a lead", "\xFE\xFF", f + f},
  };
  for (const auto& row : rows) {
    std::string out;
    AppendQuoted(out, row.text);
    EXPECT_EQ(out, "\"" + row.quoted + "\"") << row.name;
    EXPECT_TRUE(nlohmann::json::accept(out)) << row.name;
  }
}

TEST(JsonWrite, RawValuesAreMadeSoundInsideTheirStrings) {
  struct Row {
    const char* name;
    std::string raw;
    std::string written;
  };
  const Row rows[] = {
      {"number", "12.50", "12.50"},
      {"white space between values", "[1,\n\t2]", "[1,\n\t2]"},
      {"control characters in a string", "{\"a\":\"x\x01\ny\"}", "{\"a\":\"x\\u0001\\u000ay\"}"},
      {"after an escaped quote", "[\"a\\\"\x02\",\"\\\\\",\"\x03\"]", "[\"a\\\"\\u0002\",\"\\\\\",\"\\u0003\"]"},
      {"ill-formed UTF-8", "{\"\xFF\":\"\xC3\xA9\xC3\"}", "{\"" + kFFFD + "\":\"\xC3\xA9" + kFFFD + "\"}"},
      {"lone surrogates", R"(["\ud800x","\uDC00","\ud83d\ude00","\u00e9\n"])", R"(["\ufffdx","\ufffd","\ud83d\ude00","\u00e9\n"])"},
  };
  for (const auto& row : rows) {
    Writer w(Style::Plain);
    w.BeginArray();
    w.Raw(row.raw);
    w.EndArray();
    EXPECT_EQ(w.Text(), "[" + row.written + "]") << row.name;
    EXPECT_TRUE(nlohmann::json::accept(w.Text())) << row.name;
  }
}

TEST(JsonWrite, ARecordReadFromIllFormedTextWritesStrictJson) {
  // The reader lets raw control characters and ill-formed UTF-8 pass; what it read must still
  // write as JSON that any reader accepts.
  const auto map = Deserialize<std::map<std::string, JsonText>>("{\"a\":\"x\x01\xFF\",\"b\":[\"\x02\"]}");
  const std::string text = Serialize(map, Style::Plain);
  EXPECT_TRUE(nlohmann::json::accept(text)) << text;
  EXPECT_EQ(nlohmann::json::parse(text)["a"], "x\x01" + kFFFD);
}

}  // namespace
}  // namespace velk::json
