/*
 * Checks the calendar arithmetic, text formats and zone conversions of DateTime and TimeSpan
 * against fixed expected values. Many tests walk a local table of cases and put the current row in
 * a trace, so a failure names its input. Results are compared as tick counts where the exact
 * amount matters and as ISO text where the fields do, which makes ToIsoString a base that other
 * tests lean on. Tests that need a zone use a fixture that swaps the process-wide TZ variable
 * before a test and puts it back afterwards.
 */
#include "model/core/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using velk::DateTime;
using velk::DateTimeKind;
using velk::TimeSpan;

namespace {

// A tick is 100 nanoseconds, so a day is 864,000,000,000 ticks. Multiplying by a day count gives
// midnight of that day, with day 0 being 0001-01-01.
constexpr int64_t kDay = TimeSpan::TicksPerDay;

// The anchors can be checked by hand: 1970-01-01 lies 719,162 days after 0001-01-01, and 719,162
// times 864,000,000,000 is 621,355,968,000,000,000.
TEST(DateTimeTest, KnownInstantsHaveTheirTicks) {
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621'355'968'000'000'000);
  EXPECT_EQ(DateTime(2000, 1, 1).Ticks(), 630'822'816'000'000'000);
  // The constructor goes no finer than milliseconds. One millisecond holds 10,000 ticks, so the
  // last one of the calendar starts 9,999 ticks before the maximum.
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), DateTime::MaxTicks - 9'999);

  const DateTime max = DateTime::MaxValue();
  EXPECT_EQ(max.ToIsoString(), "9999-12-31T23:59:59.9999999");
  // Weekdays count from Sunday as 0, so Monday is 1 and Saturday, the weekday of 2000-01-01, is 6.
  EXPECT_EQ(max.DayOfWeek(), 5);  // a Friday
  EXPECT_EQ(max.DayOfYear(), 365);
  EXPECT_EQ(DateTime::MinValue().DayOfWeek(), 1);  // 0001-01-01 was a Monday
  EXPECT_EQ(DateTime(2000, 1, 1).DayOfWeek(), 6);
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
}

// Every day of the calendar, counted one by one, against the date arithmetic.
TEST(DateTimeTest, EveryDayOfTheCalendarRoundTrips) {
  // Counts days from 0001-01-01 as 0. The same number gives the expected ticks and the expected
  // weekday: day 0 yields (0 + 1) % 7 = 1, a Monday.
  int64_t dayNumber = 0;
  for (int y = 1; y <= 9999; ++y) {
    int dayOfYear = 0;
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= DateTime::DaysInMonth(y, m); ++d, ++dayNumber) {
        ++dayOfYear;
        // One in the afternoon instead of midnight, so the date getters have to discard a time
        // part. At midnight an error in that step could go unnoticed.
        const DateTime dt(dayNumber * kDay + 13 * TimeSpan::TicksPerHour);
        if (dt.Year() != y || dt.Month() != m || dt.Day() != d || dt.DayOfYear() != dayOfYear ||
            dt.DayOfWeek() != (dayNumber + 1) % 7 || DateTime(y, m, d, 13).Ticks() != dt.Ticks()) {
          // FAIL leaves the test at the first wrong day. Without that, one slip in the arithmetic
          // could print a message for millions of later days.
          FAIL() << "day " << dayNumber << " is " << dt.ToIsoString() << ", expected " << y << "-" << m << "-"
                 << d;
        }
      }
    }
  }
  // After the loops dayNumber is the total, 3,652,059 days. The maximum is one tick before the
  // midnight that would follow, which also proves that the loops covered the whole range.
  EXPECT_EQ(dayNumber * kDay - 1, DateTime::MaxTicks);
}

// The rows cover the three Gregorian rules: 2024 divides by 4 and is a leap year, 1900 and 2100
// divide by 100 and are not, 2000 and 2400 divide by 400 and are again.
TEST(DateTimeTest, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  };
  for (const Case c : std::vector<Case>{{1, false}, {4, true}, {1900, false}, {2000, true}, {2023, false},
                                        {2024, true}, {2100, false}, {2400, true}, {9996, true}}) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap);
    EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28);
  }
  EXPECT_EQ(DateTime::DaysInMonth(2024, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 12), 31);
  // Months run from 1 to 12. Both neighbours of that range must throw, since a table lookup with
  // either would read the wrong entry or none.
  EXPECT_THROW(DateTime::DaysInMonth(2024, 13), std::out_of_range);
  EXPECT_THROW(DateTime::DaysInMonth(2024, 0), std::out_of_range);
}

// A row breaks a single field and leaves the others valid, so the exception can only come from
// that field. Second 60 is refused as well: leap seconds have no representation here.
TEST(DateTimeTest, InvalidCalendarValuesThrow) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
  };
  for (const Case c : std::vector<Case>{{2023, 2, 29, 0, 0, 0, 0},
                                        {2024, 4, 31, 0, 0, 0, 0},
                                        {0, 1, 1, 0, 0, 0, 0},
                                        {10000, 1, 1, 0, 0, 0, 0},
                                        {2024, 0, 1, 0, 0, 0, 0},
                                        {2024, 1, 0, 0, 0, 0, 0},
                                        {2024, 1, 1, 24, 0, 0, 0},
                                        {2024, 1, 1, 0, 60, 0, 0},
                                        {2024, 1, 1, 0, 0, 60, 0},
                                        {2024, 1, 1, 0, 0, 0, 1000},
                                        {2024, 1, 1, -1, 0, 0, 0}}) {
    EXPECT_THROW(DateTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), std::out_of_range)
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s << "." << c.ms;
  }
  // The upper limits taken together, on a leap day, guard against a check that is one too strict.
  EXPECT_NO_THROW(DateTime(2024, 2, 29, 23, 59, 59, 999));
}

TEST(DateTimeTest, ComponentsAndArithmetic) {
  const DateTime dt(2024, 3, 5, 14, 7, 9, 45, DateTimeKind::Utc);
  EXPECT_EQ(dt.Hour(), 14);
  EXPECT_EQ(dt.Minute(), 7);
  EXPECT_EQ(dt.Second(), 9);
  EXPECT_EQ(dt.Millisecond(), 45);
  // Date drops the time but keeps the kind: the trailing Z appears because the value is still Utc.
  // Passing true asks for the zone suffix, which the default call leaves out.
  EXPECT_EQ(dt.Date().ToIsoString(true), "2024-03-05T00:00:00Z");
  EXPECT_EQ(dt.TimeOfDay().ToString(), "14:07:09.0450000");
  // Fractions of a unit count: half a day is 12 hours, so 14:07:09.045 becomes 02:07:09.045 on the
  // next day.
  EXPECT_EQ(dt.AddDays(0.5).ToIsoString(), "2024-03-06T02:07:09.045");
  EXPECT_EQ(dt.AddHours(-15).ToIsoString(), "2024-03-04T23:07:09.045");
  EXPECT_EQ(dt.AddMinutes(1.5).ToIsoString(), "2024-03-05T14:08:39.045");
  // A ten-millionth of a second is exactly one tick. Rounding the argument to whole milliseconds
  // would turn this into no change at all.
  EXPECT_EQ(dt.AddSeconds(0.0000001).Ticks(), dt.Ticks() + 1);
  EXPECT_EQ(dt.AddDays(1).Kind(), DateTimeKind::Utc);
  EXPECT_EQ((dt + TimeSpan::FromHMS(10, 0, 0)).ToIsoString(), "2024-03-06T00:07:09.045");
  // Subtracting two dates gives a TimeSpan. February 2024 is a leap month, hence 29 days and not
  // 28.
  EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 1)).Ticks(), 29 * kDay);
  // The kind takes no part in comparisons.
  EXPECT_EQ(DateTime(dt.Ticks(), DateTimeKind::Local), dt);
  EXPECT_LT(DateTime(2024, 3, 5), dt);

  // A result outside the calendar must throw at either end and not wrap around or stick to the
  // limit.
  EXPECT_THROW(DateTime::MaxValue().AddDays(1), std::out_of_range);
  EXPECT_THROW(DateTime::MinValue().AddSeconds(-1), std::out_of_range);
  // NaN compares false with both ends of a range, so a check of the form "below the minimum or
  // above the maximum" would let it through. 1e300 doesn't fit into 64 bits, and converting it
  // unchecked is undefined in C++.
  EXPECT_THROW(dt.AddDays(std::nan("")), std::out_of_range);
  EXPECT_THROW(dt.AddDays(1e300), std::out_of_range);
}

// The month is moved first and the day is then cut to the length of the new month, so January 31
// plus one month is February 29 in 2024 and 28 in 2023. The time of day stays as it was.
TEST(DateTimeTest, AddMonthsClampsTheDay) {
  struct Case {
    DateTime from;
    int months;
    const char* result;
  };
  // Negative counts need care with the year: from January 2024, going back 12 months gives January
  // 2023, and going back 13 crosses a second year boundary to December 2022. December plus one
  // crosses forwards.
  const std::vector<Case> cases = {
      {DateTime(2024, 1, 31, 10, 30), 1, "2024-02-29T10:30:00"},
      {DateTime(2023, 1, 31), 1, "2023-02-28T00:00:00"},
      {DateTime(2024, 3, 31), -1, "2024-02-29T00:00:00"},
      {DateTime(2024, 1, 15), -13, "2022-12-15T00:00:00"},
      {DateTime(2024, 12, 15), 1, "2025-01-15T00:00:00"},
      {DateTime(2024, 1, 15), -12, "2023-01-15T00:00:00"},
      {DateTime(2024, 5, 31), 24, "2026-05-31T00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from.ToIsoString() + " + " + std::to_string(c.months));
    EXPECT_EQ(c.from.AddMonths(c.months).ToIsoString(), c.result);
  }
  // Years follow the same clamping: February 29 becomes 28 in 2025, but stays 29 four years on
  // because 2028 is a leap year too.
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1).ToIsoString(), "2025-02-28T00:00:00");
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(4).ToIsoString(), "2028-02-29T00:00:00");
  EXPECT_THROW(DateTime(9999, 12, 1).AddMonths(1), std::out_of_range);
  EXPECT_THROW(DateTime(1, 1, 1).AddYears(-1), std::out_of_range);
}

// The writer drops trailing zeros of the fraction, and the whole fraction if it is zero. The texts
// here are therefore already in shortest form; one such as "12:00:00.50" would parse but come back
// different.
TEST(DateTimeTest, IsoTextsRoundTrip) {
  for (const char* text : {"0001-01-01T00:00:00", "9999-12-31T23:59:59.9999999", "2024-02-29T12:00:00.5",
                           "2024-03-05T14:07:09.0000001", "2024-03-05T14:07:09.1234567",
                           "2024-03-05T14:07:09.12"}) {
    SCOPED_TRACE(text);
    const auto dt = DateTime::TryParseIso(text);
    // Must be an ASSERT, since the lines after it dereference the optional.
    ASSERT_TRUE(dt.has_value());
    EXPECT_EQ(dt->ToIsoString(), text);
    EXPECT_EQ(dt->Kind(), DateTimeKind::Unspecified);
  }
  // Seven fraction digits map directly to ticks: .1234567 seconds is 1,234,567 ticks.
  EXPECT_EQ(DateTime::TryParseIso("2024-03-05T14:07:09.1234567")->Ticks(),
            DateTime(2024, 3, 5, 14, 7, 9).Ticks() + 1'234'567);
}

// A numeric offset is checked for form but neither applied nor kept: "14:07:09+08:00" stays
// 14:07:09 with an Unspecified kind. Only Z has an effect, and it sets the kind without moving the
// clock.
TEST(DateTimeTest, IsoParseKeepsTheClockTime) {
  struct Case {
    const char* text;
    const char* written;
    DateTimeKind kind;
  };
  const std::vector<Case> cases = {
      {"2024-03-05", "2024-03-05T00:00:00", DateTimeKind::Unspecified},
      {"2024-03-05T14:07", "2024-03-05T14:07:00", DateTimeKind::Unspecified},
      {"2024-03-05 14:07:09", "2024-03-05T14:07:09", DateTimeKind::Unspecified},
      {"2024-03-05T14:07:09.1230000", "2024-03-05T14:07:09.123", DateTimeKind::Unspecified},
      {"2024-03-05T14:07:09Z", "2024-03-05T14:07:09", DateTimeKind::Utc},
      {"2024-03-05T14:07:09.5Z", "2024-03-05T14:07:09.5", DateTimeKind::Utc},
      {"2024-03-05T14:07:09+08:00", "2024-03-05T14:07:09", DateTimeKind::Unspecified},
      {"2024-03-05T23:30:00-05:30", "2024-03-05T23:30:00", DateTimeKind::Unspecified},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto dt = DateTime::TryParseIso(c.text);
    ASSERT_TRUE(dt.has_value());
    EXPECT_EQ(dt->ToIsoString(), c.written);
    EXPECT_EQ(dt->Kind(), c.kind);
  }
  EXPECT_EQ(DateTime::TryParseIso("2024-03-05T14:07:09Z")->ToIsoString(true), "2024-03-05T14:07:09Z");
}

// Shows how strict the ISO reader is: fixed digit counts, real dates, hours below 24, at most
// seven fraction digits, a fraction only after seconds, a zone only after a time and written as
// hh:mm. Outer blanks are refused here, while TryParse accepts them around a US date.
TEST(DateTimeTest, IsoParseRejectsMalformedTexts) {
  for (const char* text :
       {"", "2024", "2024-03", "2024-3-5", "24-03-05", "2024-02-30", "2023-02-29", "2024-13-01", "0000-01-01",
        "2024-03-05T", "2024-03-05T14", "2024-03-05T24:00", "2024-03-05T14:60", "2024-03-05T14:07:60",
        "2024-03-05T14:07:09.", "2024-03-05T14:07:09.12345678", "2024-03-05T14:07.5", "2024-03-05T14:07:09+8:00",
        "2024-03-05T14:07:09+08", "2024-03-05T14:07:09+24:00", "2024-03-05T14:07:09Zx", "2024-03-05Z",
        " 2024-03-05", "2024-03-05 ", "2024/03/05"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(DateTime::TryParseIso(text).has_value());
  }
}

TEST(DateTimeTest, PatternFormattingFollowsEnUs) {
  // A two-digit hour, single-digit fields and a millisecond value with a leading zero make padding
  // differences visible in one value.
  const DateTime afternoon(2024, 3, 5, 14, 7, 9, 45);
  // Hour 0 must print as 12 AM on a 12-hour clock, while noon below must print as 12 PM. The zero
  // milliseconds exercise the optional fraction.
  const DateTime midnight(2005, 11, 20, 0, 3, 0);
  const DateTime noon(2024, 1, 1, 12, 0, 0);
  struct Case {
    DateTime dt;
    const char* pattern;
    const char* text;
  };
  // A single letter is a standard format, so "d" gives 3/5/2024, and "%d" forces the custom
  // meaning, the bare day 5. Lowercase f pads the fraction and uppercase F trims it: with 45 ms,
  // ffff gives 0450, FFFF gives 045 and F gives nothing, since its one digit is zero. Quotes and
  // backslashes copy text literally.
  const std::vector<Case> cases = {
      {afternoon, "MM/dd/yyyy HH:mm:ss", "03/05/2024 14:07:09"},
      {afternoon, "M/dd ddd h:mm tt", "3/05 Tue 2:07 PM"},
      {afternoon, "MMM d, yyyy", "Mar 5, 2024"},
      {afternoon, "MMMM dddd", "March Tuesday"},
      {afternoon, "MMM dd - hh:mm tt", "Mar 05 - 02:07 PM"},
      {afternoon, "yyyy/MM/dd hh:mm tt", "2024/03/05 02:07 PM"},
      {afternoon, "MM-dd-yyyy", "03-05-2024"},
      {afternoon, "yy yyyyy", "24 02024"},
      {afternoon, "HH:mm:ss.fff", "14:07:09.045"},
      {afternoon, "ffff FFFF F", "0450 045 "},
      {afternoon, "'Date:' yyyy \\h h \"at\" H", "Date: 2024 h 2 at 14"},
      {afternoon, "%d %M %h %t", "5 3 2 P"},
      {afternoon, "d", "3/5/2024"},  // one letter: a standard format
      {afternoon, "t", "2:07 PM"},
      {afternoon, "s", "2024-03-05T14:07:09"},
      {afternoon, "D", "Tuesday, March 5, 2024"},
      {afternoon, "Week: W [#]", "Week: W [#]"},  // letters that are no specifiers are copied
      {midnight, "yyyy-MM-dd h:mm tt", "2005-11-20 12:03 AM"},
      {midnight, "%y HH FFF", "5 00 "},
      {midnight, "ddd dddd MMM MMMM", "Sun Sunday Nov November"},
      {noon, "h:mm tt", "12:00 PM"},
      {DateTime(2024, 3, 5, 14, 7, 9, 45, DateTimeKind::Utc), "o", "2024-03-05T14:07:09.0450000Z"},
      {afternoon, "K", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(c.dt.ToString(c.pattern), c.text);
  }
}

// The pattern sets the digit count, so MM refuses "3" where M would take it. Month names and AM/PM
// ignore case, 12 am is hour 0, and a weekday name must agree with the date. Two-digit years fall
// into a window: 24 becomes 2024 and 60 becomes 1960.
TEST(DateTimeTest, ParseExactReadsThePattern) {
  struct Case {
    const char* text;
    const char* pattern;
    std::optional<const char*> iso;  // nullopt: must fail
  };
  const std::vector<Case> cases = {
      {"Mar 05, 2024 02:07 PM", "MMM dd, yyyy hh:mm tt", "2024-03-05T14:07:00"},
      {"mar 5, 2024 12:07 am", "MMM d, yyyy h:mm tt", "2024-03-05T00:07:00"},
      {"Tuesday, March 5, 2024", "dddd, MMMM d, yyyy", "2024-03-05T00:00:00"},
      {"Wednesday, March 5, 2024", "dddd, MMMM d, yyyy", std::nullopt},  // not that weekday
      {"05-03-24", "dd-MM-yy", "2024-03-05T00:00:00"},
      {"05-03-60", "dd-MM-yy", "1960-03-05T00:00:00"},
      {"2024/03/05 14:07:09.123", "yyyy/MM/dd HH:mm:ss.fff", "2024-03-05T14:07:09.123"},
      {"03/05/2024 14:07:09", "MM/dd/yyyy HH:mm:ss", "2024-03-05T14:07:09"},
      {"At 03-05-2024", "'At' MM-dd-yyyy", "2024-03-05T00:00:00"},
      {"03-05-2024", "MM/dd/yyyy", std::nullopt},
      {"03/05/2024x", "MM/dd/yyyy", std::nullopt},
      {"3/05/2024", "MM/dd/yyyy", std::nullopt},
      {"02/30/2024", "MM/dd/yyyy", std::nullopt},
      {"13:00 PM", "HH:mm tt", std::nullopt},
      {"Foo 5, 2024", "MMM d, yyyy", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " as " + c.pattern);
    const auto dt = DateTime::TryParseExact(c.text, c.pattern);
    // Compares only presence and stops on a mismatch. After it, a parsed value guarantees an
    // expected text, so both dereferences below are valid.
    ASSERT_EQ(dt.has_value(), c.iso.has_value());
    if (dt) {
      EXPECT_EQ(dt->ToIsoString(), *c.iso);
    }
  }
}

// TryParse takes no pattern. Beyond ISO it reads month/day/year with an optional time; 13/5/2024
// fails because the first number is the month. A year needs four digits, and an hour of 13 can't
// be combined with PM.
TEST(DateTimeTest, ParseAcceptsIsoAndUsTexts) {
  struct Case {
    const char* text;
    std::optional<const char*> iso;
  };
  const std::vector<Case> cases = {
      {"2024-03-05T14:07:09", "2024-03-05T14:07:09"},
      {" 3/5/2024 ", "2024-03-05T00:00:00"},
      {"12/31/2024 2:07 PM", "2024-12-31T14:07:00"},
      {"12/31/2024 12:00 AM", "2024-12-31T00:00:00"},
      {"3/5/2024 14:07:09", "2024-03-05T14:07:09"},
      {"3/5/2024 2:07:09 pm", "2024-03-05T14:07:09"},
      {"13/5/2024", std::nullopt},
      {"3/5/2024 13:00 PM", std::nullopt},
      {"3/5/24", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto dt = DateTime::TryParse(c.text);
    ASSERT_EQ(dt.has_value(), c.iso.has_value());
    if (dt) {
      EXPECT_EQ(dt->ToIsoString(), *c.iso);
    }
  }
}

// The form is [-][d.]hh:mm:ss[.fffffff]. Days appear only when not zero, and a fraction is written
// with all seven digits. The sign stands once for the whole value, so minus one day minus one tick
// is "-1.00:00:00.0000001", with its parts written as magnitudes.
TEST(TimeSpanTest, ConstantFormatRoundTrips) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  const std::vector<Case> cases = {
      {TimeSpan(), "00:00:00"},
      {TimeSpan::FromHMS(1, 2, 3), "01:02:03"},
      {TimeSpan(kDay + TimeSpan::FromHMS(2, 3, 4).Ticks() + 5'000'000), "1.02:03:04.5000000"},
      {TimeSpan(-TimeSpan::TicksPerSecond), "-00:00:01"},
      {TimeSpan(1), "00:00:00.0000001"},
      {TimeSpan(-kDay - 1), "-1.00:00:00.0000001"},
      {TimeSpan::FromHMS(23, 59, 59), "23:59:59"},
      {TimeSpan(std::numeric_limits<int64_t>::max()), "10675199.02:48:05.4775807"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.span.ToString(), c.text);
    const auto parsed = TimeSpan::TryParse(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Ticks(), c.span.Ticks());
  }
  // The lowest value has no positive counterpart in 64 bits, so a formatter that merely negates it
  // would overflow. Its last digit is 8 where the maximum ends in 7.
  EXPECT_EQ(TimeSpan(std::numeric_limits<int64_t>::min()).ToString(), "-10675199.02:48:05.4775808");
}

// Two parts mean hours and minutes, so "1:2" is 01:02:00 and not one minute two seconds.
// "10675199.23:59:59" has valid parts but a total beyond the largest tick count, so the sum needs
// its own overflow check.
TEST(TimeSpanTest, ParseShortFormsAndRejectsBadText) {
  EXPECT_EQ(TimeSpan::TryParse("1:2")->ToString(), "01:02:00");
  EXPECT_EQ(TimeSpan::TryParse("12:30")->ToString(), "12:30:00");
  EXPECT_EQ(TimeSpan::TryParse("3.04:05")->ToString(), "3.04:05:00");
  EXPECT_EQ(TimeSpan::TryParse("00:00:00.5")->Ticks(), 5'000'000);
  EXPECT_EQ(TimeSpan::TryParse("-1.02:03:04.1234567")->ToString(), "-1.02:03:04.1234567");
  for (const char* text : {"", "1", "-", "24:00", "00:60", "00:00:60", "1.", "1.24:00", "00:00:00.",
                           "00:00:00.12345678", "a:00", "00:00:00:00", "100:00", "10675200.00:00:00",
                           "10675199.23:59:59", "1:2x", "--1:00"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(TimeSpan::TryParse(text).has_value());
  }
}

TEST(TimeSpanTest, PartsAndConversions) {
  const TimeSpan span(kDay + TimeSpan::FromHMS(2, 3, 4).Ticks() + 5'000'000);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  // Days are included in the total: 93,784.5 seconds is 86,400 for the day plus 7,384.5 for
  // 02:03:04.5.
  EXPECT_EQ(span.TotalMilliseconds(), 93'784'500);
  EXPECT_DOUBLE_EQ(TimeSpan::FromHMS(1, 30, 0).TotalHours(), 1.5);
  EXPECT_EQ(TimeSpan::FromMinutes(1.5).Ticks(), 90 * TimeSpan::TicksPerSecond);
  EXPECT_EQ(TimeSpan::FromSeconds(0.25).Ticks(), 2'500'000);
  // A negative fraction keeps its exact size: a quarter second is 2,500,000 ticks in either
  // direction.
  EXPECT_EQ(TimeSpan::FromSeconds(-0.25).Ticks(), -2'500'000);
  EXPECT_EQ(TimeSpan::FromMilliseconds(1500).ToString(), "00:00:01.5000000");
  EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), std::out_of_range);
  EXPECT_THROW(TimeSpan::FromMinutes(1e300), std::out_of_range);
}

// Local time in a fixed zone with daylight saving: New York's rules, written as a POSIX TZ
// value so no zone database is needed.
class LocalTimeTest : public ::testing::Test {
 protected:
  // Copies the old value into a string before changing it, because the pointer from getenv may
  // become invalid once setenv runs.
  void SetUp() override {
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // POSIX counts offsets westwards, so EST5 is UTC-5. M3.2.0 and M11.1.0 are the second Sunday
    // in March and the first in November, with the change at 02:00 by default.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    // Makes the C library read the variable again; some local time functions would otherwise go on
    // using the earlier zone.
    tzset();
  }
  // An unset variable and an empty one mean different things, so a TZ that was absent is removed
  // and not set to an empty text.
  void TearDown() override {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Empty means TZ was not set before the test. The framework builds a new fixture object for
  // every test, so nothing carries over from the last one.
  std::optional<std::string> saved_;
};

// Offsets are minutes to add to UTC, hence -300 in winter and -240 in summer. On 2024-03-10, 07:00
// UTC would be 02:00 standard time, the moment of the change, so the clock shows 03:00. No row
// falls into the hour repeated in November, which is why the way back is unambiguous.
TEST_F(LocalTimeTest, ConvertsBetweenUtcAndLocal) {
  struct Case {
    DateTime utc;
    const char* local;
    int offset;
  };
  const std::vector<Case> cases = {
      {DateTime(2024, 1, 15, 12, 0, 0, 250, DateTimeKind::Utc), "2024-01-15T07:00:00.25", -300},
      {DateTime(2024, 7, 15, 12, 0, 0, 0, DateTimeKind::Utc), "2024-07-15T08:00:00", -240},
      {DateTime(2024, 3, 10, 7, 0, 0, 0, DateTimeKind::Utc), "2024-03-10T03:00:00", -240},  // first hour of DST
      {DateTime(1960, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), "1959-12-31T19:00:00", -300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.local);
    const DateTime local = c.utc.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.ToIsoString(), c.local);
    EXPECT_EQ(local.LocalUtcOffsetMinutes(), c.offset);
    EXPECT_EQ(c.utc.LocalUtcOffsetMinutes(), c.offset);
    const DateTime back = local.ToUniversalTime();
    EXPECT_EQ(back.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(back.Ticks(), c.utc.Ticks());
    EXPECT_EQ(local.ToUnixSeconds(), c.utc.ToUnixSeconds());
  }
  const DateTime winter(2024, 1, 15, 7, 0, 0, 0, DateTimeKind::Local);
  EXPECT_EQ(winter.ToIsoString(true), "2024-01-15T07:00:00-05:00");
  EXPECT_EQ(winter.ToString("zzz z zz"), "-05:00 -5 -05");
  EXPECT_EQ(winter.ToString("o"), "2024-01-15T07:00:00.0000000-05:00");
  // Converting a value that is already local changes nothing; applying the offset a second time
  // would give 02:00.
  EXPECT_EQ(winter.ToLocalTime().Ticks(), winter.Ticks());
  // Unspecified counts as UTC going to local, and as local going to UTC.
  EXPECT_EQ(DateTime(2024, 1, 15, 12, 0, 0).ToLocalTime().ToIsoString(), "2024-01-15T07:00:00");
  EXPECT_EQ(DateTime(2024, 1, 15, 7, 0, 0).ToUniversalTime().ToIsoString(true), "2024-01-15T12:00:00Z");
}

TEST_F(LocalTimeTest, UnixSeconds) {
  EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 1, 0, DateTimeKind::Utc).ToUnixSeconds(), 1);
  EXPECT_EQ(DateTime(1969, 12, 31, 19, 0, 0, 0, DateTimeKind::Local).ToUnixSeconds(), 0);
  // Half a second before the epoch is -0.5, which is floored to -1. Truncation would give 0 and
  // merge it with the first second after the epoch.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc).ToUnixSeconds(), -1);
  EXPECT_EQ(DateTime::FromUnixSeconds(0).ToIsoString(true), "1970-01-01T00:00:00Z");
  EXPECT_EQ(DateTime::FromUnixSeconds(0, DateTimeKind::Local).ToIsoString(true), "1969-12-31T19:00:00-05:00");
  EXPECT_EQ(DateTime::FromUnixSeconds(1'700'000'000).ToIsoString(), "2023-11-14T22:13:20");
  // Both arguments lie just outside the calendar: one second before 0001-01-01T00:00:00 and the
  // first second of year 10000.
  EXPECT_THROW(DateTime::FromUnixSeconds(-62'135'596'801), std::out_of_range);
  EXPECT_THROW(DateTime::FromUnixSeconds(253'402'300'800), std::out_of_range);
}

TEST_F(LocalTimeTest, NowIsLocalClockTime) {
  const DateTime utc = DateTime::UtcNow();
  const DateTime now = DateTime::Now();
  EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
  EXPECT_EQ(now.Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime::Today().TimeOfDay().Ticks(), 0);
  // Four or five hours behind UTC, allowing for a slow machine between the two readings.
  const double hours = (now - utc).TotalHours();
  // The test may run in summer or winter, so either offset passes. The tolerance of 0.05 hours is
  // three minutes.
  EXPECT_TRUE(std::fabs(hours + 5) < 0.05 || std::fabs(hours + 4) < 0.05) << hours;
}

}  // namespace
