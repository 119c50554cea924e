/*
 * Checks the text rules of velk::Culture on UTF-8 input: case mapping, equality without regard to
 * case, sort order and trimming. Most tests walk a table of inputs and expected results, and a
 * failure names the row it came from. Malformed bytes appear in the tables on purpose, since they
 * have to come through unchanged and still compare in a fixed way. The sort test goes further and
 * checks every pair of its list in both directions before it sorts a shuffled copy.
 */
#include "model/core/Culture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Culture = velk::Culture;

namespace {

TEST(CultureTest, CaseMappingCoversEuropeanScripts) {
  struct Case {
    const char* text;
    const char* lower;
    const char* upper;
  };
  // The mappings do not always reverse: "ſ" goes up to "S" but stays as it is going down, and the
  // micro sign goes up to a Greek capital. Byte strings are split into adjacent literals because a
  // hex escape would otherwise swallow a following letter such as B.
  const std::vector<Case> cases = {
      {"Hello World 123", "hello world 123", "HELLO WORLD 123"},
      {"ÀÉÎÕÜÇÑØÞ àéîõüçñøþ", "àéîõüçñøþ àéîõüçñøþ", "ÀÉÎÕÜÇÑØÞ ÀÉÎÕÜÇÑØÞ"},
      {"× ÷", "× ÷", "× ÷"},
      {"ß", "ß", "ß"},  // no single upper-case letter
      {"ÿŸ", "ÿÿ", "ŸŸ"},
      {"ĀāĹĺŁłŊŋŽžŒœĲĳ", "āāĺĺłłŋŋžžœœĳĳ", "ĀĀĹĹŁŁŊŊŽŽŒŒĲĲ"},
      {"ſ", "ſ", "S"},
      {"İı", "iı", "İI"},
      {"µ", "µ", "Μ"},
      {"ΑΒΓ αβγ Άά Ώώ Ϊϊ ς", "αβγ αβγ άά ώώ ϊϊ ς", "ΑΒΓ ΑΒΓ ΆΆ ΏΏ ΪΪ Σ"},
      {"Привет МИР Ёё Ѓѓ Ѣѣ Ӂӂ Ӏӏ", "привет мир ёё ѓѓ ѣѣ ӂӂ ӏӏ", "ПРИВЕТ МИР ЁЁ ЃЃ ѢѢ ӁӁ ӀӀ"},
      {"中文 😀 Ǆ", "中文 😀 Ǆ", "中文 😀 Ǆ"},  // outside the covered blocks: unchanged
      // Bytes that are not valid UTF-8 pass through; the letters around them still map.
      {"A\xff" "B\xc3", "a\xff" "b\xc3", "A\xff" "B\xc3"},
      {"\xc0\x81" "a\xed\xa0\x80" "b", "\xc0\x81" "a\xed\xa0\x80" "b", "\xc0\x81" "A\xed\xa0\x80" "B"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Culture::ToLower(c.text), c.lower);
    EXPECT_EQ(Culture::ToUpper(c.text), c.upper);
  }
}

TEST(CultureTest, EqualsIgnoreCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // "ſ" equals "S" only by way of upper case, since lower-casing leaves "ſ" alone. "ß" is not
  // expanded to two letters, and two different invalid bytes stay different.
  const std::vector<Case> cases = {
      {"Hello", "hELLO", true},     {"café", "CAFÉ", true},     {"cafe", "café", false},
      {"ΟΔΟΣ", "οδος", true},       {"Ёлка", "ёЛКА", true},     {"ſ", "S", true},
      {"abc", "abcd", false},       {"", "", true},             {"Straße", "STRASSE", false},
      {"\xff", "\xff", true},       {"\xff", "\xfe", false},    {"\xc3", "\xc3\xa9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Culture::EqualsIgnoreCase(c.a, c.b), c.equal);
    // The answer must not depend on the order of the arguments.
    EXPECT_EQ(Culture::EqualsIgnoreCase(c.b, c.a), c.equal);
  }
}

TEST(CultureTest, CompareSortsAsEnUs) {
  // Ascending order: punctuation, digits (not numeric-aware), letters without regard to case or
  // accents first, then accents, then lower case before upper case.
  const std::vector<std::string> ordered = {
      "", " ", "_", "-", ",", "!", ".", "(", "@", "&", "+", "$", "\xff", "0", "1", "10", "2", "9",
      "a", "A", "á", "Á", "ab", "Ab", "ae", "æ", "af", "apple", "Apple", "APPLE", "apples", "b", "banana",
      "Banana", "cote", "coté", "côte", "côté", "e", "e\xcc\x81", "ea", "item 10", "item 2", "resume",
      "Resume", "résumé", "Résumé", "Strasse", "Straße", "z", "Z", "þ", "α", "ά", "Ω", "а", "Е", "Ёлка",
      "Жук", "и", "і", "к", "я", "中",
  };
  // All pairs are compared, not just neighbours, because sorting needs an order that holds across
  // the whole list. "APPLE" comes before "apples", for instance: the extra letter outweighs case,
  // which counts only when letters and accents tie.
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    EXPECT_EQ(Culture::Compare(ordered[i], ordered[i]), 0) << ordered[i];
    for (std::size_t j = i + 1; j < ordered.size(); ++j) {
      EXPECT_LT(Culture::Compare(ordered[i], ordered[j]), 0) << '"' << ordered[i] << "\" < \"" << ordered[j] << '"';
      EXPECT_GT(Culture::Compare(ordered[j], ordered[i]), 0) << '"' << ordered[j] << "\" > \"" << ordered[i] << '"';
    }
  }
  std::vector<std::string> shuffled(ordered.rbegin(), ordered.rend());
  // Turning the reversed list by 17 places gives the sort an input that is neither ascending nor
  // simply descending. No two entries compare equal, so only one result is possible.
  std::rotate(shuffled.begin(), shuffled.begin() + 17, shuffled.end());
  std::sort(shuffled.begin(), shuffled.end(), [](const std::string& a, const std::string& b) { return Culture::Less(a, b); });
  EXPECT_EQ(shuffled, ordered);
}

TEST(CultureTest, CompareTiesBreakOrdinally) {
  // Precomposed and decomposed accents, and an invisible soft hyphen, sort alike at every
  // linguistic level; only the last, ordinal, level tells them apart.
  EXPECT_NE(Culture::Compare("\xc3\xa9", "e\xcc\x81"), 0);
  // An accent on the first letter weighs less than a further letter, so the single "é" still comes
  // before "ea".
  EXPECT_LT(Culture::Compare("\xc3\xa9", "ea"), 0);
  // The soft hyphen is skipped while letters are compared, so these two lines really compare "ab"
  // with "ac" and "ac" with "ab".
  EXPECT_LT(Culture::Compare("a\xc2\xad" "b", "ac"), 0);
  EXPECT_GT(Culture::Compare("a\xc2\xad" "c", "ab"), 0);
  EXPECT_EQ(Culture::Compare("same", "same"), 0);
}

TEST(CultureTest, TrimRemovesUnicodeWhiteSpace) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const std::vector<Case> cases = {
      {"  abc  ", "abc"},
      {"\t\n\v\f\rabc\r\n", "abc"},
      {"\u00A0abc\u3000", "abc"},
      {"\u2000\u200A x y \u2028\u2029\u202F\u205F\u1680\u0085", "x y"},
      {"abc", "abc"},
      {"", ""},
      {" \u00A0 ", ""},
      {"\u200Babc\u200B", "\u200Babc\u200B"},  // zero width space is no white space
      {"a\xff ", "a\xff"},
      {" \xc2", "\xc2"},           // a lone lead byte stays
      {"\xa0" "abc", "\xa0" "abc"},  // a lone continuation byte is not a no-break space
      {"abc\x80\x80", "abc\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string_view text = c.text;
    const std::string_view trimmed = Culture::Trim(text);
    EXPECT_EQ(trimmed, c.trimmed);
    // The result must be a view into the caller's text, not into a temporary; an empty result may
    // point anywhere.
    EXPECT_TRUE(trimmed.empty() || (trimmed.data() >= text.data() && trimmed.end() <= text.end()));
    EXPECT_EQ(Culture::TrimCopy(text), c.trimmed);
    // Text counts as white space exactly when trimming leaves nothing, which includes the empty
    // string.
    EXPECT_EQ(Culture::IsWhiteSpace(text), std::string_view(c.trimmed).empty());
  }
}

}  // namespace
