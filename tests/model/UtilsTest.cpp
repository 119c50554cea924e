/*
 * Pins the exact results of the model's helpers for money, text, durations, dates, lists and
 * key-value entries. The money, parsing and duration tests are tables: a local struct pairs an
 * input with its expected result, and one loop runs the rows and prints the input when a row
 * fails. The list tests look at the return value, the final contents and, through a fixture that
 * logs change events, the steps a listener sees on the way. Only the last test touches static
 * state, the theme colours, so it resets them before and after itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/core/ColorParse.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/utils/CollectionUtil.h"
#include "model/utils/DateTimeUtil.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/DoubleUtil.h"
#include "model/utils/KeyValue.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

// Parsing from text keeps the scale as written, so "2.5" and "2.50" stay distinguishable, and
// halves such as 2.675 are exact, which a double could not hold.
Decimal D(const char* text) { return Decimal::Parse(text); }

// ---------------------------------------------------------------------------------------------
// Money texts

TEST(DecimalUtilTest, ToMoney) {
  struct Case {
    const char* value;
    bool symbol;
    const char* expected;
  };
  // Halves round away from zero on both sides: 2.675 gives 2.68 and -2.675 gives -2.68, while
  // 0.125 gives 0.13 where rounding to even would give 0.12. The minus stands before the dollar
  // sign, and -0.004 loses it because the rounded amount is zero. No thousands separators appear.
  // The last value is the largest 96-bit integer, so its two decimals cannot come from scaling the
  // number up.
  const Case cases[] = {
      {"2.675", true, "$2.68"},     {"-2.675", true, "-$2.68"},    {"0.125", true, "$0.13"},
      {"1.5", true, "$1.50"},       {"7", true, "$7.00"},          {"-12.5", true, "-$12.50"},
      {"-12.5", false, "-12.50"},   {"1234.5", true, "$1234.50"},  {"0", true, "$0.00"},
      {"-0.5", true, "-$0.50"},     {"999.995", true, "$1000.00"}, {"12.50", false, "12.50"},
      {"-0.004", true, "$0.00"},    {"0.005", false, "0.01"},      {"12.3456", true, "$12.35"},
      {"79228162514264337593543950335", true, "$79228162514264337593543950335.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalUtil::ToMoney(D(c.value), c.symbol), c.expected) << c.value << " " << c.symbol;
  }
}

TEST(DecimalUtilTest, ToStringWithoutDecimalCutsTowardsMinusInfinity) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // The value is floored to two decimals and the point is then dropped: 12.345 becomes 12.34 and
  // "1234", but -1.234 becomes -1.24 and "-124". A zero whole part keeps its digit, so 0.5 reads
  // "050". In the last row the value times 100 no longer fits 96 bits, yet the text must still
  // come out.
  const Case cases[] = {
      {"12.345", "1234"}, {"12", "1200"},    {"0.5", "050"},     {"-1.234", "-124"}, {"0", "000"},
      {"12.5", "1250"},   {"0.05", "005"},   {"-0.005", "-001"}, {"-12", "-1200"},   {"0.999", "099"},
      {"79228162514264337593543950335", "7922816251426433759354395033500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalUtil::ToStringWithoutDecimal(D(c.value)), c.expected) << c.value;
  }
}

TEST(StringUtilTest, ToMoneyFromKeypadDigits) {
  struct Case {
    std::optional<std::string> value;
    const char* expected;
  };
  // Whatever is not a digit is dropped and the rest counts as cents, so "1234" and "12.34" give
  // the same money, and "$-1,0a5" shrinks to 105, or $1.05. Missing and empty input both read as
  // zero.
  const Case cases[] = {
      {"1234", "$12.34"}, {"5", "$0.05"},   {"", "$0.00"},       {"0012", "$0.12"}, {"12.34", "$12.34"},
      {"000", "$0.00"},   {"1250", "$12.50"}, {"$-1,0a5", "$1.05"}, {std::nullopt, "$0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtil::ToMoney(c.value), c.expected) << c.value.value_or("<none>");
  }
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(StringUtilTest, ToDecimal) {
  struct Case {
    std::optional<std::string> value;
    bool addDecimal;
    const char* expected;  // compared with its scale
  };
  // Digits and points survive, other characters go, and so does the sign: "-3" gives 3. With
  // addDecimal the last two digits become cents only if the text has no point, so "12" gives 0.12
  // but "12.5" stays 12.5. Two points make the whole text 0. Blank input gives a plain 0, while
  // "abc" with addDecimal gives 0.00.
  const Case cases[] = {
      {std::nullopt, false, "0"},  {"", true, "0"},           {"  \t", true, "0"},
      {"-3", false, "3"},          {"$1,234.50", false, "1234.50"},
      {"1234", true, "12.34"},     {"5", true, "0.05"},       {"abc", true, "0.00"},
      {"12.5", true, "12.5"},      {"12", true, "0.12"},      {"12", false, "12"},
      {"1.2.3", false, "0"},       {"1.2.3", true, "0"},      {"abc", false, "0"},
      {".5", false, "0.5"},        {"5.", false, "5"},        {".", false, "0"},
      {"0012.50", false, "12.50"},
  };
  for (const auto& c : cases) {
    const Decimal got = StringUtil::ToDecimal(c.value, c.addDecimal);
    // Comparing texts catches a lost scale, since 12.5 and 12.50 are equal as Decimals.
    EXPECT_EQ(got.ToString(), c.expected) << c.value.value_or("<none>") << " " << c.addDecimal;
  }
}

TEST(StringUtilTest, ToInt) {
  struct Case {
    std::optional<std::string> value;
    int32_t expected;
  };
  // The fraction is cut, not rounded: "1.999" gives 1. Signs, commas and letters are dropped, so
  // "1a2.3" gives 12. A number above 2147483647 gives 0 instead of wrapping or throwing, and
  // leading zeros do not count towards that limit.
  const Case cases[] = {
      {std::nullopt, 0}, {"", 0},         {"   ", 0},         {"12.9", 12},        {"-7", 7},
      {"1,234", 1234},   {".5", 0},       {"1.999", 1},       {"abc", 0},          {"2147483647", 2147483647},
      {"2147483648", 0}, {"99999999999999999999", 0},         {"000000000000042", 42},
      {"1a2.3", 12},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringUtil::ToInt(c.value), c.expected) << c.value.value_or("<none>");
  }
}

TEST(StringUtilTest, TextHelpers) {
  EXPECT_EQ(StringUtil::ToNumeric("a1b2c3"), "123");
  EXPECT_EQ(StringUtil::ToNumeric("(626) 555-0100"), "6265550100");
  EXPECT_EQ(StringUtil::ToNumeric(std::nullopt), "");
  EXPECT_EQ(StringUtil::ToNumeric(""), "");

  // The width is a minimum: longer text comes back whole, and a negative width adds nothing.
  EXPECT_EQ(StringUtil::PadFront("7", '0', 3), "007");
  EXPECT_EQ(StringUtil::PadFront("1234", '0', 3), "1234");
  EXPECT_EQ(StringUtil::PadFront("", ' ', 2), "  ");
  EXPECT_EQ(StringUtil::PadFront("7", '0', -5), "7");
  // In UTF-8 "é" takes two bytes, so counting bytes would add one star instead of two.
  EXPECT_EQ(StringUtil::PadFront("é", '*', 3), "**é");  // characters, not bytes

  // A count beyond the length returns the whole text; zero or less returns an empty one.
  EXPECT_EQ(StringUtil::Last("PQRSTU", 4), "RSTU");
  EXPECT_EQ(StringUtil::Last("PQ", 4), "PQ");
  EXPECT_EQ(StringUtil::Last("PQ", 0), "");
  EXPECT_EQ(StringUtil::Last("PQ", -1), "");
  EXPECT_EQ(StringUtil::Last("", 3), "");
  EXPECT_EQ(StringUtil::Last("ab咖啡", 1), "啡");  // never cuts a character in half
}

TEST(StringUtilTest, FormatFillsPositionalPlaceholders) {
  const std::vector<std::string> args{"Ann", "12"};
  struct Case {
    const char* format;
    const char* expected;
  };
  // Only a plain index within the arguments is replaced; anything else stays in the text as
  // written and nothing throws. Doubled braces turn into single ones, so "{{0}}" yields a literal
  // "{0}". With two arguments "{2}" is out of range, and the eleven-digit index must not overflow
  // into a valid one.
  const Case cases[] = {
      {"{0} owes {1}", "Ann owes 12"}, {"{1}{1}{0}", "1212Ann"}, {"{{0}} {0}", "{0} Ann"},
      {"{2} {0}", "{2} Ann"},          {"{0:N2}", "{0:N2}"},     {"{", "{"},
      {"}", "}"},                      {"{}", "{}"},             {"{-1}", "{-1}"},
      {"{99999999999}", "{99999999999}"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringUtil::Format(c.format, args), c.expected) << c.format;
}

// ---------------------------------------------------------------------------------------------
// Time

TEST(DoubleUtilTest, ToDurationString) {
  struct Case {
    double minutes;
    const char* expected;
  };
  // Up to and including 60 the minutes are floored, so 59.9 gives 59 and -0.5 gives -1. Above that
  // come hours rounded to two decimals without trailing zeros: 125 / 60 is 2.083, shown as 2.08.
  // Only more than 1440 minutes is ">1 Day"; 1439.99 rounds up to 24 hours.
  const Case cases[] = {
      {1440.5, ">1 Day"},  {1440, "24 hrs"},   {90, "1.5 hrs"},    {125, "2.08 hrs"},  {61, "1.02 hrs"},
      {120, "2 hrs"},      {60.0, "60 mins"},  {59.9, "59 mins"},  {0.5, "0 mins"},    {-0.5, "-1 mins"},
      {0, "0 mins"},       {1439.99, "24 hrs"},
  };
  for (const auto& c : cases) EXPECT_EQ(DoubleUtil::ToDurationString(c.minutes), c.expected) << c.minutes;
}

TEST(DateTimeUtilTest, WithTimeKeepsDateAndKind) {
  const DateTime date(2024, 3, 9, 17, 45, 12, 250, DateTimeKind::Local);
  const DateTime result = DateTimeUtil::WithTime(date, TimeSpan::FromHMS(8, 30, 0));
  EXPECT_EQ(result, DateTime(2024, 3, 9, 8, 30, 0));
  // The kind is checked by itself, as the expected date above is built without naming one.
  EXPECT_EQ(result.Kind(), DateTimeKind::Local);

  EXPECT_EQ(DateTimeUtil::WithTime(date, TimeSpan()), DateTime(2024, 3, 9));
  // The time is an offset from the date's midnight and may exceed a day or be negative, so near
  // either end of the range the sum can fall outside it and throws.
  EXPECT_THROW(DateTimeUtil::WithTime(DateTime::MaxValue(), TimeSpan::FromHMS(48, 0, 0)), std::out_of_range);
  EXPECT_THROW(DateTimeUtil::WithTime(DateTime::MinValue(), TimeSpan::FromHMS(-1, 0, 0)), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------
// Collections

struct Item {
  std::string Key;
  int Tag = 0;
  friend bool operator==(const Item&, const Item&) = default;
};

// Records every announcement of a list as text: "+i" insertion, "-i" removal, "reset".
class CollectionUtilListTest : public ::testing::Test {
 protected:
  // Called after the list is filled, so the initial items are not logged. The callback captures
  // the fixture, which outlives the lists local to a test body.
  void Watch(ObservableList<Item>& list) {
    list.CollectionChanged.Subscribe([this](const ListChange& c) {
      switch (c.kind) {
        case ListChange::Kind::Inserted: log.push_back("+" + std::to_string(c.index)); break;
        case ListChange::Kind::Removed: log.push_back("-" + std::to_string(c.index)); break;
        // An in-place replacement would show up as "=1" and fail the ReplaceItem test, which
        // expects a removal and an insertion.
        case ListChange::Kind::Replaced: log.push_back("=" + std::to_string(c.index)); break;
        case ListChange::Kind::Reset: log.push_back("reset"); break;
      }
    });
  }
  static std::string Keys(const ObservableList<Item>& list) {
    std::string s;
    for (const auto& e : list) s += e.Key + std::to_string(e.Tag) + " ";
    return s;
  }
  std::vector<std::string> log;
};

TEST_F(CollectionUtilListTest, FindIndexAndReplaceItem) {
  ObservableList<Item> list{{"a", 1}, {"b", 2}, {"c", 3}};
  EXPECT_EQ(CollectionUtil::FindIndex(list, [](const Item& i) { return i.Tag >= 2; }), 1);
  EXPECT_EQ(CollectionUtil::FindIndex(list, [](const Item& i) { return i.Tag > 9; }), -1);

  Watch(list);
  // The result is the same list by reference, not a copy.
  auto& same = CollectionUtil::ReplaceItem(list, [](const Item& i) { return i.Key == "b"; }, Item{"x", 9});
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(Keys(list), "a1 x9 c3 ");
  // Listeners see the list one item short between the two events.
  EXPECT_EQ(log, (std::vector<std::string>{"-1", "+1"}));

  log.clear();
  // Without a match the new item is not appended, and no event is raised.
  CollectionUtil::ReplaceItem(list, [](const Item& i) { return i.Key == "zz"; }, Item{"y", 0});
  EXPECT_EQ(Keys(list), "a1 x9 c3 ");
  EXPECT_TRUE(log.empty());
}

TEST_F(CollectionUtilListTest, SortIsStableAndRefillsTheList) {
  ObservableList<Item> list{{"b", 1}, {"a", 2}, {"b", 3}, {"a", 4}, {"c", 5}};
  Watch(list);
  CollectionUtil::Sort(list, [](const Item& i) { return i.Key; });
  EXPECT_EQ(Keys(list), "a2 a4 b1 b3 c5 ");
  // One reset followed by an insertion per item: six events for five items.
  EXPECT_EQ(log, (std::vector<std::string>{"reset", "+0", "+1", "+2", "+3", "+4"}));

  CollectionUtil::SortDescending(list, [](const Item& i) { return i.Key; });
  // Descending order is stable too: b1 stays before b3, so it is not the ascending result
  // reversed.
  EXPECT_EQ(Keys(list), "c5 b1 b3 a2 a4 ");

  // All keys equal: same order, but still cleared and refilled.
  log.clear();
  CollectionUtil::Sort(list, [](const Item&) { return 0; });
  EXPECT_EQ(Keys(list), "c5 b1 b3 a2 a4 ");
  EXPECT_EQ(log.size(), 6u);
}

TEST(CollectionUtilTest, SortKeysUseTheirDefaultOrdering) {
  // Texts by the culture's rules (case and accents second), not by byte value.
  ObservableList<std::string> words{"banana", "Apple", "apple", "Cherry", "éclair", "Banana"};
  CollectionUtil::Sort(words, [](const std::string& s) { return s; });
  // By byte value Apple, Banana and Cherry would all precede apple. Here equal letters are settled
  // with lower case first.
  EXPECT_EQ(words.Items(), (std::vector<std::string>{"apple", "Apple", "banana", "Banana", "Cherry", "éclair"}));

  // Decimals numerically; a missing key before any present one.
  ObservableList<int> ids{1, 2, 3, 4};
  // Item i has its key at i - 1. As text "10.5" would sort before "2.5"; as equal numbers 2.50 and
  // 2.5 leave items 3 and 4 in their order, in both directions.
  const std::vector<std::optional<Decimal>> keys{D("10.5"), std::nullopt, D("2.50"), D("2.5")};
  CollectionUtil::Sort(ids, [&](int i) { return keys[static_cast<std::size_t>(i - 1)]; });
  EXPECT_EQ(ids.Items(), (std::vector<int>{2, 3, 4, 1}));
  CollectionUtil::SortDescending(ids, [&](int i) { return keys[static_cast<std::size_t>(i - 1)]; });
  EXPECT_EQ(ids.Items(), (std::vector<int>{1, 3, 4, 2}));
}

TEST(CollectionUtilTest, AddAllAndReplaceWithMissingOrEmptyItems) {
  ObservableList<int> list{1, 2};
  const std::vector<int> none;
  const std::optional<std::vector<int>> missing;
  const std::shared_ptr<ObservableList<int>> nullList;
  // A missing source returns 0 and leaves the list alone, so this 0 does not mean that the list is
  // empty. With a present source, even an empty one, the result is the list's new size.
  EXPECT_EQ(CollectionUtil::AddAll(list, nullptr), 0);
  EXPECT_EQ(CollectionUtil::AddAll(list, missing), 0);
  EXPECT_EQ(CollectionUtil::AddAll(list, nullList), 0);
  EXPECT_EQ(CollectionUtil::AddAll(list, none), 2);
  EXPECT_EQ(CollectionUtil::AddAll(list, std::vector<int>{3, 4}), 4);
  EXPECT_EQ(list.Items(), (std::vector<int>{1, 2, 3, 4}));

  const std::optional<std::vector<int>> some = std::vector<int>{7, 8, 9};
  EXPECT_EQ(CollectionUtil::Replace(list, some), 3);
  EXPECT_EQ(list.Items(), (std::vector<int>{7, 8, 9}));
  // Unlike AddAll, Replace with a missing source still empties the list.
  EXPECT_EQ(CollectionUtil::Replace(list, nullptr), 0);
  EXPECT_TRUE(list.empty());
}

TEST(CollectionUtilTest, RemoveAllItemsRemovesFirstEqualOnce) {
  ObservableList<int> list{1, 2, 1, 3, 1};
  // Each item takes out one match: the first 1 leaves 2, 1, 3, 1, the second leaves 2, 3, 1, and 9
  // finds nothing. The result is the number left, not the number removed.
  EXPECT_EQ(CollectionUtil::RemoveAll(list, std::vector<int>{1, 1, 9}), 3);
  EXPECT_EQ(list.Items(), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(CollectionUtil::RemoveAll(list, nullptr), 0);
  EXPECT_EQ(list.size(), 3u);
  // The list's own elements as the items: each is removed.
  EXPECT_EQ(CollectionUtil::RemoveAll(list, list), 0);
  EXPECT_TRUE(list.empty());
}

TEST(CollectionUtilTest, RemoveAllConditionReturnsNumberRemoved) {
  ObservableList<int> list{5, 1, 6, 2, 7};
  // The overload with a condition returns how many went, here 5, 6 and 7, whereas the overload
  // with items returns how many remain.
  EXPECT_EQ(CollectionUtil::RemoveAll(list, [](int v) { return v > 4; }), 3);
  EXPECT_EQ(list.Items(), (std::vector<int>{1, 2}));
  EXPECT_EQ(CollectionUtil::RemoveAll(list, [](int v) { return v > 4; }), 0);
}

TEST_F(CollectionUtilListTest, RemoveDuplicatesKeepsFirstOfEachKey) {
  ObservableList<Item> list{{"A", 1}, {"B", 2}, {"A", 3}, {"C", 4}, {"B", 5}};
  auto& same = CollectionUtil::RemoveDuplicates(list, [](const Item& i) { return i.Key; });
  EXPECT_EQ(&same, &list);
  EXPECT_EQ(Keys(list), "A1 B2 C4 ");

  // A plain container, keys without a hash (Decimal equality: 1.5 == 1.50). The first of equal
  // elements stays, not merely an equal one.
  std::vector<Decimal> amounts{D("1.5"), D("2"), D("1.50"), D("2.0"), D("3")};
  CollectionUtil::RemoveDuplicates(amounts, [](const Decimal& d) { return d; });
  ASSERT_EQ(amounts.size(), 3u);
  // Only the text shows whether 1.5 or its equal 1.50 stayed.
  EXPECT_EQ(amounts[0].ToString(), "1.5");
  EXPECT_EQ(amounts[1].ToString(), "2");
  EXPECT_EQ(amounts[2].ToString(), "3");
}

TEST(CollectionUtilTest, DistinctByIsLazyAndEvaluatedAnew) {
  std::vector<Item> source{{"A", 1}, {"B", 2}, {"A", 3}};
  auto distinct = CollectionUtil::DistinctBy(source, [](const Item& i) { return i.Key; });
  auto tags = [&] {
    std::vector<int> out;
    for (const Item& i : distinct) out.push_back(i.Tag);
    return out;
  };
  EXPECT_EQ(tags(), (std::vector<int>{1, 2}));
  EXPECT_EQ(tags(), (std::vector<int>{1, 2}));  // a second enumeration starts afresh
  // The sequence refers to a named source instead of copying it, so a later insertion shows in the
  // next enumeration, and the source must outlive the sequence.
  source.insert(source.begin(), Item{"C", 0});
  EXPECT_EQ(tags(), (std::vector<int>{0, 1, 2}));

  // A temporary source is kept by the sequence.
  auto owned = CollectionUtil::DistinctBy(std::vector<int>{3, 1, 3, 2, 1}, [](int v) { return v; });
  std::vector<int> values;
  for (int v : owned) values.push_back(v);
  EXPECT_EQ(values, (std::vector<int>{3, 1, 2}));

  ObservableList<int> observable{4, 4, 5};
  std::vector<int> fromList;
  for (int v : CollectionUtil::DistinctBy(observable, [](int v) { return v; })) fromList.push_back(v);
  EXPECT_EQ(fromList, (std::vector<int>{4, 5}));
}

// ---------------------------------------------------------------------------------------------
// KeyValue

TEST(KeyValueTest, ColorFollowsSelectionAndTheme) {
  ThemeColors::ResetForTests();
  const Color primary{255, 1, 2, 3};
  const Color secondary{255, 4, 5, 6};
  ThemeColors::SetPrimaryBrush(primary);
  ThemeColors::SetSecondaryBrush(secondary);

  KeyValue kv("10%", D("10.00"), true);
  EXPECT_FALSE(kv.IsSelected());
  EXPECT_EQ(kv.Color(), primary);
  kv.MarkSelected();
  // Marking twice must leave the entry selected; a toggle would undo it.
  kv.MarkSelected();
  EXPECT_TRUE(kv.IsSelected());
  EXPECT_EQ(kv.Color(), secondary);
  EXPECT_EQ(kv.Value.ToString(), "10.00");
  EXPECT_EQ(kv.IsPercent, std::optional<bool>(true));
  // EXPECT checks do not leave the test, so a failed one above still reaches this reset.
  ThemeColors::ResetForTests();
}

}  // namespace
}  // namespace velk
