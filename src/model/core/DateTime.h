#pragma once
// Date-time with a kind and 100-nanosecond ticks since 0001-01-01T00:00:00, and a duration
// (TimeSpan) in the same ticks. Read and written without any time-zone conversion.
// Local time uses localtime_r/mktime (libstdc++ 12 has no time-zone database).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 600'000'000;
  static constexpr int64_t TicksPerHour = 36'000'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  static constexpr TimeSpan FromHMS(int hours, int minutes, int seconds) {
    return TimeSpan(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond);
  }
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);
  static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan(ms * TicksPerMillisecond); }

  constexpr int64_t Ticks() const { return ticks_; }
  double TotalMinutes() const { return double(ticks_) / TicksPerMinute; }
  double TotalSeconds() const { return double(ticks_) / TicksPerSecond; }
  double TotalHours() const { return double(ticks_) / TicksPerHour; }
  int64_t TotalMilliseconds() const { return ticks_ / TicksPerMillisecond; }
  int Days() const { return int(ticks_ / TicksPerDay); }
  int Hours() const { return int((ticks_ / TicksPerHour) % 24); }
  int Minutes() const { return int((ticks_ / TicksPerMinute) % 60); }
  int Seconds() const { return int((ticks_ / TicksPerSecond) % 60); }

  // The constant ("c") form: [-][d.]hh:mm:ss[.fffffff], the JSON text of a duration.
  std::string ToString() const;
  // Reads the constant form; also "hh:mm" and "d.hh:mm:ss.f..." with 1..7 fraction digits.
  static std::optional<TimeSpan> TryParse(std::string_view text);

  friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
  friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
  constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
  friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

 private:
  int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

  constexpr DateTime() = default;  // 0001-01-01T00:00:00, Unspecified (the "MinValue")
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks), kind_(kind) {}
  // Throws std::out_of_range on an invalid calendar date or time.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static DateTime Now();     // local clock time, kind Local
  static DateTime UtcNow();  // kind Utc
  static DateTime Today();   // local date at midnight, kind Local
  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 = Sunday
  int DayOfYear() const;
  DateTime Date() const;  // midnight of the same day, same kind
  TimeSpan TimeOfDay() const;
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  DateTime AddTicks(int64_t t) const { return DateTime(ticks_ + t, kind_); }
  DateTime Add(TimeSpan s) const { return AddTicks(s.Ticks()); }
  DateTime AddDays(double d) const;
  DateTime AddHours(double h) const;
  DateTime AddMinutes(double m) const;
  DateTime AddSeconds(double s) const;
  DateTime AddMonths(int months) const;  // day clamped to the month's length
  DateTime AddYears(int years) const;

  // Conversions between local and UTC through the C library (localtime_r / mktime).
  DateTime ToLocalTime() const;  // Unspecified counts as UTC, as the server's platform does
  DateTime ToUniversalTime() const;  // Unspecified counts as local
  // Seconds since the Unix epoch, taking the kind into account (Unspecified as local).
  int64_t ToUnixSeconds() const;
  static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);
  // Offset of local time from UTC at this instant, in minutes (for ISO texts of Local values).
  int LocalUtcOffsetMinutes() const;

  // ISO 8601 for JSON: "yyyy-MM-ddTHH:mm:ss" plus ".fffffff" with trailing zeros trimmed
  // (no fraction at all when it is zero). With `withKind`: "Z" for Utc, "+hh:mm" for Local.
  std::string ToIsoString(bool withKind = false) const;
  // Reads "yyyy-MM-dd", "yyyy-MM-ddTHH:mm[:ss[.f{1,7}]]" (also with ' ' for 'T'), optionally
  // followed by "Z" or "+hh:mm"/"-hh:mm". The clock time is kept as written (no conversion);
  // "Z" gives kind Utc, an offset or none gives Unspecified.
  static std::optional<DateTime> TryParseIso(std::string_view text);
  // Also accepts "M/d/yyyy[ h:mm[:ss][ AM|PM]]" (en-US) after ISO fails.
  static std::optional<DateTime> TryParse(std::string_view text);

  // Custom format pattern, en-US culture: yyyy yy MMMM MMM MM M dddd ddd dd d HH H hh h mm m
  // ss s fff ff f tt t, quoted 'literals', "\" escapes; anything else is copied.
  // The order-server query form is ToString("MM/dd/yyyy HH:mm:ss").
  std::string ToString(std::string_view pattern) const;
  // Parses text written in the exact given pattern (numeric specifiers, tt, MMM/MMMM, ddd).
  static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view pattern);

  // Compare instants by ticks only (the kind is ignored, as on the server's platform).
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return TimeSpan(a.ticks_ - b.ticks_); }
  friend DateTime operator+(const DateTime& a, TimeSpan b) { return a.Add(b); }
  friend DateTime operator-(const DateTime& a, TimeSpan b) { return a.Add(-b); }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace velk
