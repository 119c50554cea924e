// The shared dialogs' rules without any screen: keypad entry and display, the number picker's
// pages, preselection, and the fixed date and time texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/core/DialogRules.h"

namespace velk {
namespace {

using namespace DialogRules;

// Checks the dialogs' rules as plain function calls, with no presenter, application object or
// state shared between tests. Type passes key texts one by one through PushInput, each call taking
// the entry the last one returned, and the display and number functions then read that raw entry.
// The other tests walk the number picker's pages, match preselected texts to list positions, and
// turn dates and times into text and back.
std::string Type(InputType type, const std::vector<std::string>& keys, std::size_t maxLength = 0) {
  std::string input;
  for (const auto& k : keys) input = PushInput(input, k, type, maxLength);
  return input;
}

TEST(DialogRulesTest, KeypadEntryByKind) {
  struct Case {
    InputType type;
    std::vector<std::string> keys;
    std::string input;
    std::string shown;
  };
  // The raw entry keeps what was typed, while the shown text gives it meaning: "007" stays three
  // characters but shows as $0.07. Phone entry stops at ten digits, so the extra "8" is dropped,
  // and characters that do not suit the kind, such as "-", never enter.
  const Case cases[] = {
      {InputType::Money, {"1"}, "1", "$0.01"},
      {InputType::Money, {"1", "2", "5", "0"}, "1250", "$12.50"},
      {InputType::Money, {}, "", "$0.00"},
      {InputType::Money, {"00", "7"}, "007", "$0.07"},
      {InputType::Weight, {"5"}, "5", "0.05"},
      {InputType::Weight, {"1", "2", "5"}, "125", "1.25"},
      {InputType::Phone, {"5551234567", "8"}, "5551234567", "555-123-4567"},
      {InputType::Phone, {"555123"}, "555123", "555-123"},
      {InputType::Phone, {"5551234"}, "5551234", "555-123-4"},
      {InputType::String, {"A", "-", " ", "b", "3"}, "Ab3", "Ab3"},
      {InputType::Money, {"a", "-", "4"}, "4", "$0.04"},
      {InputType::Money, {std::string()}, "", "$0.00"},
  };
  for (const auto& c : cases) {
    const std::string input = Type(c.type, c.keys);
    EXPECT_EQ(input, c.input);
    EXPECT_EQ(InputDisplayText(input, c.type), c.shown) << c.input;
  }
  EXPECT_EQ(PopInput("125"), "12");
  // Removing a digit moves the decimal point: 1250 becomes 125, shown as $1.25.
  EXPECT_EQ(InputDisplayText(PopInput("1250"), InputType::Money), "$1.25");
  EXPECT_EQ(PopInput(""), "");
}

// A long money, weight or integer entry stops at nine digits, so it never reads as 0.
TEST(DialogRulesTest, AmountEntryStopsAtNineDigits) {
  const std::vector<std::string> tenNines(10, "9");
  EXPECT_EQ(Type(InputType::Money, tenNines), "999999999");
  EXPECT_EQ(InputAsDecimal(Type(InputType::Money, tenNines)).ToString(), "9999999.99");
  // One key text can carry several digits, so the limit may cut inside it: eight digits plus "90"
  // keeps only the "9".
  EXPECT_EQ(Type(InputType::Weight, {"12345678", "90"}), "123456789");
  EXPECT_EQ(Type(InputType::String, tenNines, MaxAmountDigits), "999999999");
  EXPECT_EQ(Type(InputType::String, tenNines), "9999999999");  // free text keeps its length
  EXPECT_EQ(PushInput("9999999999", "1", InputType::Money), "9999999999");  // a longer default stays as given
}

TEST(DialogRulesTest, ReadingNumbers) {
  struct Case {
    const char* input;
    int32_t value;
    const char* decimal;
  };
  // 2147483647 is the largest int32_t value and still reads; one more gives 0, for the integer and
  // the decimal alike. Leading zeros are harmless, so "0012" is 12.
  const Case cases[] = {{"", 0, "0.00"},          {"1250", 1250, "12.50"}, {"0012", 12, "0.12"},
                        {"A12", 0, "0.00"},       {"2147483647", 2147483647, "21474836.47"},
                        {"2147483648", 0, "0.00"}, {"99999999999", 0, "0.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(InputAsInt(c.input), c.value) << c.input;
    EXPECT_EQ(InputAsDecimal(c.input).ToString(), c.decimal) << c.input;
  }
  // Spaces and underscores survive here, but a passcode below loses its spaces as well. Letter
  // case is kept in both.
  EXPECT_EQ(KeepTextInput("Table #4"), "Table 4");
  EXPECT_EQ(KeepTextInput("a_b-c!"), "a_bc");
  EXPECT_EQ(CleanPasscode(" 12-34. "), "1234");
  EXPECT_EQ(CleanPasscode("Ab-12"), "Ab12");
}

TEST(DialogRulesTest, NumberPagesWalkFromTheMinimumToOneHundred) {
  std::vector<std::pair<int, int>> pages;
  NumberPage page = PopulateNumbers(FirstPageStart(4, 1), 1);
  EXPECT_FALSE(page.CanPrev);
  while (true) {
    // Must stop the test when it fails, because front and back on an empty page are undefined.
    ASSERT_FALSE(page.Numbers.empty());
    pages.emplace_back(page.Numbers.front(), page.Numbers.back());
    if (!page.CanNext) break;
    page = PopulateNumbers(page.Numbers.back() + 1, 1);
  }
  // Pages hold sixteen numbers, and the last is cut at 100, leaving four.
  const std::vector<std::pair<int, int>> expected{{1, 16},  {17, 32}, {33, 48}, {49, 64},
                                                  {65, 80}, {81, 96}, {97, 100}};
  EXPECT_EQ(pages, expected);

  // Pages count from the minimum: with 2 they are 2 to 17 and 18 to 33, so a current value of 20
  // opens the second one.
  page = PopulateNumbers(FirstPageStart(20, 2), 2);
  EXPECT_EQ(page.Numbers.front(), 18);
  EXPECT_EQ(page.Numbers.back(), 33);
  // Back from 18: the page clamps to the minimum; the previous-page test is a fixed 2.
  page = PopulateNumbers(18 - NumberPageSize, 2);
  EXPECT_EQ(page.Numbers.front(), 2);
  EXPECT_FALSE(page.CanPrev);
  EXPECT_TRUE(PopulateNumbers(3, 3).CanPrev);
}

TEST(DialogRulesTest, PreselectionFollowsTheListOrder) {
  const std::vector<std::string> list{"A", "B", "C", "D"};
  // The defaults are given as D, B, but the positions come back in list order.
  EXPECT_EQ(PreselectedIndexes(list, {"D", "B"}), (std::vector<std::size_t>{1, 3}));
  EXPECT_TRUE(PreselectedIndexes(list, {"X", "Y"}).empty());
  EXPECT_TRUE(PreselectedIndexes(list, {}).empty());
  // One default picks one entry even when the list repeats it.
  EXPECT_EQ(PreselectedIndexes({"A", "A"}, {"A"}), (std::vector<std::size_t>{0}));
}

TEST(DialogRulesTest, DatesAndDueTimesUseFixedPatterns) {
  const DateTime day(2026, 3, 7, 15, 4);
  EXPECT_EQ(ShortDate(day, "en-US"), "3/7/2026");
  EXPECT_EQ(ShortDate(day, "zh-Hant"), "2026/3/7");

  struct Case {
    int hour, minute;
    int faceHour;
    const char* minutes;
    const char* period;
  };
  // Midnight and noon both show as 12 and differ only in the period, so 0:30 is 12:30 AM.
  const Case cases[] = {{0, 30, 12, "30", "AM"}, {12, 30, 12, "30", "PM"}, {13, 7, 1, "07", "PM"}, {11, 55, 11, "55", "AM"}};
  for (const auto& c : cases) {
    const ClockFace face = FaceOf(DateTime(2026, 3, 7, c.hour, c.minute));
    EXPECT_EQ(face.Hour, c.faceHour);
    EXPECT_EQ(face.Minutes, c.minutes);
    EXPECT_EQ(face.Period, c.period);
    // Confirmed unchanged: the same time of the same day.
    EXPECT_EQ(DueTimeOf(DateTime(2026, 3, 7, 18, 0), face.Hour, face.Minutes, face.Period),
              DateTime(2026, 3, 7, c.hour, c.minute));
  }
  // Toggling PM gives AM, and 12 AM is hour 0 of the same day, not of the next.
  EXPECT_EQ(DueTimeOf(day, 12, "00", TogglePeriod("PM")), DateTime(2026, 3, 7, 0, 0));
  EXPECT_EQ(TogglePeriod("AM"), "PM");
  EXPECT_EQ(TogglePeriod("xx"), "AM");
}

TEST(DialogRulesTest, TimePickerPicks) {
  // A pick returns the new time, or nullopt when nothing changes or the text is no valid hour.
  // Changing the period moves the time by twelve hours and keeps the minutes: 3:25 becomes 15:25,
  // and 23:40 becomes 11:40.
  const auto t = [](int h, int m) { return TimeSpan::FromHMS(h, m, 0); };
  EXPECT_EQ(PickHour(t(9, 7), "10"), t(10, 0));        // 7 is not a multiple of five
  EXPECT_EQ(PickHour(t(8, 25), "03"), t(3, 25));
  EXPECT_EQ(PickMeridian(t(3, 25), "PM"), t(15, 25));
  EXPECT_EQ(PickMeridian(t(23, 40), "AM"), t(11, 40));
  EXPECT_EQ(PickHour(t(14, 0), "12"), t(12, 0));       // the PM half stays PM
  EXPECT_EQ(PickHour(t(0, 10), "12"), std::nullopt);   // already 12 AM
  EXPECT_EQ(PickMinute(t(10, 5), "05"), std::nullopt);
  EXPECT_EQ(PickMinute(t(10, 5), "55"), t(10, 55));
  EXPECT_EQ(PickMeridian(t(10, 0), "AM"), std::nullopt);
  EXPECT_EQ(PickHour(t(10, 0), ""), std::nullopt);
  EXPECT_EQ(PickHour(t(10, 0), "13"), std::nullopt);
  EXPECT_EQ(DisplayTime(t(14, 5)), "02:05 PM");
  EXPECT_EQ(DisplayTime(t(0, 0)), "12:00 AM");
  EXPECT_EQ(DisplayTime(std::nullopt), "");
  EXPECT_FALSE(PickerTextsOf(std::nullopt).Hours.has_value());
}

}  // namespace
}  // namespace velk
