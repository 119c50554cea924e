/*
 * Turns tick counts, measured from 0001-01-01, into calendar fields, texts and Unix time, and back
 * again. Calendar reads go through ToCivil, and its inverse DateToTicks builds ticks from a date
 * that has already been checked. Formatting and exact parsing share WalkPattern, which splits a
 * pattern and calls one callback for fields and one for literal text, so both directions read
 * patterns alike. Constructors and arithmetic throw on bad values, the Try functions return
 * nullopt, and zone conversions clamp to the valid range. Zone offsets come from the C library, so
 * local results depend on the process's time zone.
 */
#include "model/core/DateTime.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace velk {
namespace {

constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Equals 719,162 days of 864,000,000,000 ticks; one tick is 100 ns.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01T00:00:00
constexpr int kDaysPer400Years = 146'097;
constexpr int kDaysPer100Years = 36'524;
constexpr int kDaysPer4Years = 1'461;

// Days before each month. The 13th entry closes the year, so December's length is a plain
// difference and the month search in ToCivil has an upper bound.
constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// en-US names.
constexpr std::array<std::string_view, 12> kMonthNames = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};
constexpr std::array<std::string_view, 12> kMonthAbbr = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
constexpr std::array<std::string_view, 7> kDayAbbr = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Standard (one-letter) formats of en-US, as custom patterns.
struct StandardFormat {
  char letter;
  std::string_view pattern;
};
// Literal parts are quoted where a letter could be a specifier: without quotes the M of GMT would
// print as a month number.
constexpr StandardFormat kStandardFormats[] = {
    {'d', "M/d/yyyy"},
    {'D', "dddd, MMMM d, yyyy"},
    {'f', "dddd, MMMM d, yyyy h:mm tt"},
    {'F', "dddd, MMMM d, yyyy h:mm:ss tt"},
    {'g', "M/d/yyyy h:mm tt"},
    {'G', "M/d/yyyy h:mm:ss tt"},
    {'m', "MMMM d"},
    {'M', "MMMM d"},
    {'o', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"},
    {'O', "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK"},
    {'r', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"},
    {'R', "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'"},
    {'s', "yyyy'-'MM'-'dd'T'HH':'mm':'ss"},
    {'t', "h:mm tt"},
    {'T', "h:mm:ss tt"},
    {'u', "yyyy'-'MM'-'dd HH':'mm':'ss'Z'"},
    {'y', "MMMM yyyy"},
    {'Y', "MMMM yyyy"},
};

// A single letter that is not in the table is returned unchanged and so acts as a custom
// specifier: "H" gives the hour. "%d" has two characters, skips the table and means the day
// number, while "d" means the short date. The result may view the caller's pattern, which must
// outlive it.
std::string_view ExpandStandard(std::string_view pattern) {
  if (pattern.empty()) return "M/d/yyyy h:mm:ss tt";  // "G"
  if (pattern.size() == 1) {
    for (const auto& f : kStandardFormats) {
      if (f.letter == pattern[0]) return f.pattern;
    }
  }
  return pattern;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
char ToLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

std::string_view TrimAscii(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Digits are collected from the right and written out in reverse. minDigits pads but never cuts: 7
// with 2 gives "07", 123 with 2 gives "123". The loop runs once even for 0, so zero prints "0",
// and 24 characters hold the 20 digits of the largest uint64_t.
void AppendNumber(std::string& out, uint64_t value, int minDigits) {
  char buf[24];
  int n = 0;
  do {
    buf[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = n; i < minDigits; ++i) out.push_back('0');
  while (n > 0) out.push_back(buf[--n]);
}

// "+hh:mm" / "-hh:mm".
void AppendOffset(std::string& out, int minutes) {
  // The sign is taken from the whole offset, not from the hours, so -30 still prints "-00:30".
  out.push_back(minutes < 0 ? '-' : '+');
  const int m = std::abs(minutes);
  AppendNumber(out, uint64_t(m / 60), 2);
  out.push_back(':');
  AppendNumber(out, uint64_t(m % 60), 2);
}

// Fraction of a second (0..9'999'999 ticks) as `digits` digits, truncated.
uint64_t FractionDigits(int64_t fractionTicks, int digits) {
  // For 1'234'567 ticks and 3 digits the loop divides four times and leaves 123. Leading zeros are
  // lost here, so the caller must pad to the digit count.
  uint64_t v = uint64_t(fractionTicks);
  for (int i = digits; i < 7; ++i) v /= 10;
  return v;
}

// Counts the whole days before the date: 365 per past year plus the leap days of those years. For
// 1970-01-01, y is 1969 and n is 718,685 + 492 - 19 + 4 = 719,162. The month indexes the table
// unchecked, so callers validate the date first.
int64_t DateToTicks(int year, int month, int day) {
  const auto& days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  const int64_t y = year - 1;
  const int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[size_t(month - 1)] + day - 1;
  return n * kTicksPerDay;
}

// The month test must come before the call to DaysInMonth, which throws on a bad month; with this
// order the function only returns false.
bool ValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DateTime::DaysInMonth(year, month);
}

struct Civil {
  int year, month, day, dayOfYear;  // dayOfYear 1-based
};

// Peels off 400-, 100-, 4- and 1-year blocks from the zero-based day number. For 2000-12-31, n is
// 730,484: y400 is 4, leaving 146,096; y100 comes out as 4 and is held at 3, leaving 36,524; y4 is
// 24, leaving 1,460; y1 comes out as 4 and is held at 3, leaving 365. The year is 1600 + 300 + 96
// + 3 + 1 = 2000 and dayOfYear is 366.
Civil ToCivil(int64_t ticks) {
  int n = int(std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks) / kTicksPerDay);
  const int y400 = n / kDaysPer400Years;
  n -= y400 * kDaysPer400Years;
  int y100 = n / kDaysPer100Years;
  if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
  n -= y100 * kDaysPer100Years;
  const int y4 = n / kDaysPer4Years;
  n -= y4 * kDaysPer4Years;
  int y1 = n / 365;
  if (y1 == 4) y1 = 3;  // the last day of a leap year
  n -= y1 * 365;
  Civil c{};
  c.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
  c.dayOfYear = n + 1;
  const auto& days = DateTime::IsLeapYear(c.year) ? kDaysToMonth366 : kDaysToMonth365;
  // n is below the table's last entry for this year, so the search stops at December at the
  // latest.
  int m = 1;
  while (n >= days[size_t(m)]) ++m;
  c.month = m;
  c.day = n - days[size_t(m - 1)] + 1;
  return c;
}

// Used by reads and zone conversions: ticks outside the range count as its nearest end. Arithmetic
// goes through Checked instead and throws.
int64_t ClampedTicks(int64_t ticks) { return std::clamp<int64_t>(ticks, 0, DateTime::MaxTicks); }

DateTime Checked(int64_t ticks, DateTimeKind kind) {
  if (ticks < 0 || ticks > DateTime::MaxTicks) throw std::out_of_range("DateTime result out of range");
  return DateTime(ticks, kind);
}

// value * unit ticks, rounded to the nearest tick.
int64_t ToTicks(double value, int64_t unit) {
  // The limit lies just under the int64_t maximum of about 9.22e18, so llround gets a value it can
  // represent. NaN and infinity are caught by the isfinite test.
  const double t = value * double(unit);
  if (!std::isfinite(t) || std::fabs(t) >= 9.2e18) throw std::out_of_range("Time value out of range");
  return std::llround(t);
}

// Floor division of ticks into seconds (for instants before 1970).
int64_t FloorSeconds(int64_t ticks) {
  // Division truncates toward zero, so -1 tick would give second 0; the negative remainder moves
  // it to -1. An exact -10'000'000 has no remainder and stays at -1.
  int64_t s = ticks / kTicksPerSecond;
  if (ticks % kTicksPerSecond < 0) --s;
  return s;
}

// Unix seconds of a local clock time (the C library decides ambiguous and skipped times).
int64_t LocalToUnix(const DateTime& local, long* gmtOffset) {
  std::tm tm{};
  tm.tm_year = local.Year() - 1900;
  tm.tm_mon = local.Month() - 1;
  tm.tm_mday = local.Day();
  tm.tm_hour = local.Hour();
  tm.tm_min = local.Minute();
  tm.tm_sec = local.Second();
  // A negative value makes mktime work out whether daylight saving time applies; 0 would claim
  // standard time all year.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  if (gmtOffset) *gmtOffset = tm.tm_gmtoff;
  return int64_t(t);
}

// Offset of local time from UTC, in seconds, at the given Unix time.
long LocalOffsetAt(int64_t unixSeconds) {
  const std::time_t t = std::time_t(unixSeconds);
  std::tm tm{};
  // If the C library cannot convert the time, the offset is 0 and local time equals UTC.
  if (!localtime_r(&t, &tm)) return 0;
  return tm.tm_gmtoff;
}

// ---- Reading -------------------------------------------------------------------------------

// A cursor over the text being parsed.
struct Scanner {
  std::string_view s;
  std::size_t pos = 0;

  bool AtEnd() const { return pos >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[pos]; }
  bool Accept(char c) {
    // Peek returns '\0' at the end as well, so the AtEnd test keeps Accept('\0') from stepping
    // past the text.
    if (Peek() != c || AtEnd()) return false;
    ++pos;
    return true;
  }
  // minDigits..maxDigits decimal digits, as many as there are.
  bool Number(int minDigits, int maxDigits, int& value) {
    int n = 0;
    int v = 0;
    while (n < maxDigits && !AtEnd() && IsDigit(s[pos])) {
      v = v * 10 + (s[pos++] - '0');
      ++n;
    }
    value = v;
    return n >= minDigits;
  }
  // One of `names`, compared case-insensitively; the longest match wins.
  template <std::size_t N>
  bool Name(const std::array<std::string_view, N>& names, int& index) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < N; ++i) {
      const std::string_view name = names[i];
      if (name.size() <= best || s.size() - pos < name.size()) continue;
      bool match = true;
      for (std::size_t k = 0; k < name.size() && match; ++k) match = ToLowerAscii(s[pos + k]) == ToLowerAscii(name[k]);
      if (match) {
        best = name.size();
        index = int(i);
      }
    }
    pos += best;
    return best > 0;
  }
};

// Fraction digits after the point: 1..maxDigits digits, as ticks.
bool Fraction(Scanner& sc, int minDigits, int maxDigits, int64_t& ticks) {
  int64_t v = 0;
  int n = 0;
  while (n < maxDigits && !sc.AtEnd() && IsDigit(sc.Peek())) {
    v = v * 10 + (sc.s[sc.pos++] - '0');
    ++n;
  }
  if (n < minDigits) return false;
  for (int i = n; i < 7; ++i) v *= 10;
  ticks = v;
  return true;
}

// Counterpart of the throwing constructor for parsed input: bad fields give nullopt. The fraction
// is not checked, so callers must pass less than one second of ticks. ValidDate has to run before
// DateToTicks, which indexes by month.
std::optional<DateTime> Compose(int year, int month, int day, int hour, int minute, int second, int64_t fraction,
                                DateTimeKind kind) {
  if (!ValidDate(year, month, day) || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
      second > 59)
    return std::nullopt;
  const int64_t ticks = DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour +
                        minute * TimeSpan::TicksPerMinute + second * kTicksPerSecond + fraction;
  return DateTime(ticks, kind);
}

// Splits a custom pattern into specifiers (a letter repeated `count` times) and literal text.
// Calls onField(letter, count) and onLiteral(text); both return false to stop.
template <typename Field, typename Literal>
bool WalkPattern(std::string_view p, Field onField, Literal onLiteral) {
  constexpr std::string_view kLetters = "yMdhHmsfFtzgK";
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (kLetters.find(c) != std::string_view::npos) {
      std::size_t j = i + 1;
      while (j < p.size() && p[j] == c) ++j;
      if (!onField(c, int(j - i))) return false;
      i = j;
    } else if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      // Quoted text is copied because escapes are removed from it. The view handed to onLiteral is
      // valid only during that call.
      std::string lit;
      while (j < p.size() && p[j] != c) {
        if (p[j] == '\\' && j + 1 < p.size()) ++j;
        lit.push_back(p[j++]);
      }
      if (!onLiteral(std::string_view(lit))) return false;
      // Skips the closing quote; a quote that is never closed runs to the end of the pattern.
      i = j < p.size() ? j + 1 : j;
    } else if (c == '\\' && i + 1 < p.size()) {
      if (!onLiteral(p.substr(i + 1, 1))) return false;
      i += 2;
    } else if (c == '%' && i + 1 < p.size() && kLetters.find(p[i + 1]) != std::string_view::npos) {
      // "%d": a one-letter custom specifier.
      if (!onField(p[i + 1], 1)) return false;
      i += 2;
    } else {
      // Also takes a backslash at the very end, and a '%' with no specifier letter after it, as
      // plain characters.
      if (!onLiteral(p.substr(i, 1))) return false;
      ++i;
    }
  }
  return true;
}

}  // namespace

// ---- TimeSpan ------------------------------------------------------------------------------

TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(ToTicks(minutes, TicksPerMinute)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(ToTicks(seconds, TicksPerSecond)); }

// Writes [-][d.]hh:mm:ss[.fffffff]; the days part appears only when it is not zero. One day, two
// hours and three minutes give "1.02:03:00".
std::string TimeSpan::ToString() const {
  std::string out;
  // The magnitude is formed in unsigned arithmetic because negating the smallest int64_t would
  // overflow.
  uint64_t t = ticks_ < 0 ? uint64_t(0) - uint64_t(ticks_) : uint64_t(ticks_);
  if (ticks_ < 0) out.push_back('-');
  const uint64_t days = t / uint64_t(TicksPerDay);
  t %= uint64_t(TicksPerDay);
  if (days > 0) {
    AppendNumber(out, days, 1);
    out.push_back('.');
  }
  AppendNumber(out, t / uint64_t(TicksPerHour), 2);
  out.push_back(':');
  AppendNumber(out, t / uint64_t(TicksPerMinute) % 60, 2);
  out.push_back(':');
  AppendNumber(out, t / uint64_t(TicksPerSecond) % 60, 2);
  if (const uint64_t fraction = t % uint64_t(TicksPerSecond); fraction != 0) {
    out.push_back('.');
    AppendNumber(out, fraction, 7);
  }
  return out;
}

// Reads [-][d.]h:mm[:ss[.fraction]]. The first number is days or hours depending on whether a '.'
// follows: "1.02:03" is one day, two hours and three minutes, "02:03" has no days. A lone number
// fails because minutes are required.
std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
  Scanner sc{TrimAscii(text)};
  const bool negative = sc.Accept('-');
  constexpr int kMaxDays = 10'675'199;  // the largest whole number of days in 64-bit ticks
  int days = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int64_t fraction = 0;
  int first = 0;
  const std::size_t start = sc.pos;
  if (!sc.Number(1, 8, first)) return std::nullopt;
  if (sc.Peek() == '.') {
    days = first;
    ++sc.pos;
    if (!sc.Number(1, 2, hours)) return std::nullopt;
  } else {
    // Without a days part the first number is the hours and may have at most two digits, although
    // up to eight were read in case it was days.
    if (sc.pos - start > 2) return std::nullopt;
    hours = first;
  }
  if (!sc.Accept(':') || !sc.Number(1, 2, minutes)) return std::nullopt;
  if (sc.Accept(':')) {
    if (!sc.Number(1, 2, seconds)) return std::nullopt;
    if (sc.Accept('.') && !Fraction(sc, 1, 7, fraction)) return std::nullopt;
  }
  if (!sc.AtEnd() || days > kMaxDays || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
  // The largest day count plus a time of day can exceed int64_t but still fits uint64_t, so the
  // sum is made unsigned and checked afterwards. The check also means the negation below cannot
  // overflow.
  const uint64_t ticks = uint64_t(days) * TicksPerDay + uint64_t(hours) * TicksPerHour +
                         uint64_t(minutes) * TicksPerMinute + uint64_t(seconds) * TicksPerSecond + uint64_t(fraction);
  if (ticks > uint64_t(std::numeric_limits<int64_t>::max())) return std::nullopt;
  return TimeSpan(negative ? -int64_t(ticks) : int64_t(ticks));
}

// ---- DateTime: calendar ---------------------------------------------------------------------

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  // Must pass before DateToTicks below, which trusts its month and day.
  if (!ValidDate(year, month, day)) throw std::out_of_range("Invalid calendar date");
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw std::out_of_range("Invalid time of day");
  ticks_ = DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * kTicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Subtracts neighbouring table entries: February 2024 is 60 - 31 = 29. The year is not checked
// here.
int DateTime::DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) throw std::out_of_range("Month must be between 1 and 12");
  const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[size_t(month)] - days[size_t(month - 1)];
}

// Each of these four getters repeats the full split of the day number; ToString and ToIsoString
// call ToCivil once instead.
int DateTime::Year() const { return ToCivil(ticks_).year; }
int DateTime::Month() const { return ToCivil(ticks_).month; }
int DateTime::Day() const { return ToCivil(ticks_).day; }
int DateTime::DayOfYear() const { return ToCivil(ticks_).dayOfYear; }
// Counts whole units since the start of the range and takes the remainder within the next larger
// unit; this needs no calendar work.
int DateTime::Hour() const { return int(ClampedTicks(ticks_) / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return int(ClampedTicks(ticks_) / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return int(ClampedTicks(ticks_) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return int(ClampedTicks(ticks_) / TimeSpan::TicksPerMillisecond % 1000); }
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const { return int((ClampedTicks(ticks_) / kTicksPerDay + 1) % 7); }

// Removes the time of day and keeps the kind, so a local value gives local midnight.
DateTime DateTime::Date() const {
  const int64_t t = ClampedTicks(ticks_);
  return DateTime(t - t % kTicksPerDay, kind_);
}

TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ClampedTicks(ticks_) % kTicksPerDay); }

// Fractions count: 0.5 days adds 12 hours. These four methods shift the clock reading and keep the
// kind, with no adjustment for daylight saving changes.
DateTime DateTime::AddDays(double d) const { return Checked(ticks_ + ToTicks(d, kTicksPerDay), kind_); }
DateTime DateTime::AddHours(double h) const { return Checked(ticks_ + ToTicks(h, TimeSpan::TicksPerHour), kind_); }
DateTime DateTime::AddMinutes(double m) const {
  return Checked(ticks_ + ToTicks(m, TimeSpan::TicksPerMinute), kind_);
}
DateTime DateTime::AddSeconds(double s) const { return Checked(ticks_ + ToTicks(s, kTicksPerSecond), kind_); }

// Keeps the time of day and shortens the day when the target month is shorter: 2024-01-31 plus one
// month is 2024-02-29.
DateTime DateTime::AddMonths(int months) const {
  // The range 0001..9999 spans fewer than 120'000 months, so no usable shift is refused, and the
  // int sum below cannot overflow.
  if (months < -120'000 || months > 120'000) throw std::out_of_range("Months out of range");
  const Civil c = ToCivil(ticks_);
  const int index = c.month - 1 + months;  // months since January of c.year
  int year = c.year + index / 12;
  int month = index % 12;
  // Division truncates toward zero, so a negative remainder borrows a year. March 2024 minus 5
  // months: index is -3, which becomes 9 in 2023, and after the increment October 2023.
  if (month < 0) {
    month += 12;
    --year;
  }
  ++month;
  if (year < 1 || year > 9999) throw std::out_of_range("DateTime result out of range");
  const int day = std::min(c.day, DaysInMonth(year, month));
  return DateTime(DateToTicks(year, month, day) + ClampedTicks(ticks_) % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  if (years < -10'000 || years > 10'000) throw std::out_of_range("Years out of range");
  // The limit above keeps this product within what AddMonths accepts. February 29 moves to
  // February 28 when the target year is not a leap year.
  return AddMonths(years * 12);
}

// ---- DateTime: clock and zones --------------------------------------------------------------

DateTime DateTime::UtcNow() {
  using namespace std::chrono;
  const int64_t ticks = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(
                            system_clock::now().time_since_epoch())
                            .count();
  return DateTime(kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

// Anything not already Local is read as UTC, including Unspecified; ToUniversalTime reads
// Unspecified as local. Converting an Unspecified value therefore means different things in the
// two directions.
DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  // The offset is looked up by whole second but added to the full ticks, so the fraction survives.
  const int64_t offset = LocalOffsetAt(FloorSeconds(ticks_ - kUnixEpochTicks)) * kTicksPerSecond;
  return DateTime(ClampedTicks(ticks_ + offset), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // Saved because mktime works in whole seconds; without adding it back the conversion would lose
  // the fraction.
  const int64_t fraction = ClampedTicks(ticks_) % kTicksPerSecond;
  const int64_t seconds = LocalToUnix(*this, nullptr);
  return DateTime(ClampedTicks(kUnixEpochTicks + seconds * kTicksPerSecond + fraction), DateTimeKind::Utc);
}

// Unspecified counts as local time here. The fraction is dropped, rounding down for UTC values,
// also before 1970.
int64_t DateTime::ToUnixSeconds() const {
  if (kind_ == DateTimeKind::Utc) return FloorSeconds(ticks_ - kUnixEpochTicks);
  return LocalToUnix(*this, nullptr);
}

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind) {
  constexpr int64_t kMin = -kUnixEpochTicks / kTicksPerSecond;
  constexpr int64_t kMax = (MaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  // Checked before the multiplication below, which could overflow for larger values.
  if (seconds < kMin || seconds > kMax) throw std::out_of_range("Unix time out of range");
  const DateTime utc(kUnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Utc);
  if (kind == DateTimeKind::Local) return utc.ToLocalTime();
  // Reached for Utc and Unspecified; an Unspecified result shows the UTC clock time without saying
  // so.
  return DateTime(utc.Ticks(), kind);
}

int DateTime::LocalUtcOffsetMinutes() const {
  long offset = 0;
  if (kind_ == DateTimeKind::Utc) {
    offset = LocalOffsetAt(FloorSeconds(ticks_ - kUnixEpochTicks));
  } else {
    // Only the offset is wanted, so the returned seconds are ignored.
    LocalToUnix(*this, &offset);
  }
  return int(offset / 60);
}

// ---- DateTime: texts ------------------------------------------------------------------------

std::string DateTime::ToIsoString(bool withKind) const {
  const Civil c = ToCivil(ticks_);
  std::string out;
  // The longest text has 33 characters: 10 for the date, 1 for T, 8 for the time, 8 for the point
  // and fraction, 6 for the offset.
  out.reserve(34);
  AppendNumber(out, uint64_t(c.year), 4);
  out.push_back('-');
  AppendNumber(out, uint64_t(c.month), 2);
  out.push_back('-');
  AppendNumber(out, uint64_t(c.day), 2);
  out.push_back('T');
  AppendNumber(out, uint64_t(Hour()), 2);
  out.push_back(':');
  AppendNumber(out, uint64_t(Minute()), 2);
  out.push_back(':');
  AppendNumber(out, uint64_t(Second()), 2);
  uint64_t fraction = uint64_t(ClampedTicks(ticks_) % kTicksPerSecond);
  // Trailing zeros are dropped while `digits` keeps the place value: 500'000 ticks become 5 with
  // two digits, printed as ".05". A zero fraction must stay out, since the loop would never end on
  // it.
  if (fraction != 0) {
    int digits = 7;
    while (fraction % 10 == 0) {
      fraction /= 10;
      --digits;
    }
    out.push_back('.');
    AppendNumber(out, fraction, digits);
  }
  // Unspecified adds no suffix, so the text does not tell which zone was meant.
  if (withKind) {
    if (kind_ == DateTimeKind::Utc) out.push_back('Z');
    if (kind_ == DateTimeKind::Local) AppendOffset(out, LocalUtcOffsetMinutes());
  }
  return out;
}

// Field widths are strict and nothing is trimmed, so "2024-3-5" fails. The time is optional, and a
// zone is accepted only after a time. A text with a numeric offset comes back as Unspecified; only
// Z gives Utc.
std::optional<DateTime> DateTime::TryParseIso(std::string_view text) {
  Scanner sc{text};
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t fraction = 0;
  if (!sc.Number(4, 4, year) || !sc.Accept('-') || !sc.Number(2, 2, month) || !sc.Accept('-') ||
      !sc.Number(2, 2, day))
    return std::nullopt;
  DateTimeKind kind = DateTimeKind::Unspecified;
  if (sc.Accept('T') || sc.Accept(' ')) {
    if (!sc.Number(2, 2, hour) || !sc.Accept(':') || !sc.Number(2, 2, minute)) return std::nullopt;
    if (sc.Accept(':')) {
      if (!sc.Number(2, 2, second)) return std::nullopt;
      if (sc.Accept('.') && !Fraction(sc, 1, 7, fraction)) return std::nullopt;
    }
    if (sc.Accept('Z')) {
      kind = DateTimeKind::Utc;
    } else if (sc.Peek() == '+' || sc.Peek() == '-') {
      // The offset is read and checked but not applied: the clock time stays as written.
      ++sc.pos;
      int oh = 0;
      int om = 0;
      if (!sc.Number(2, 2, oh) || !sc.Accept(':') || !sc.Number(2, 2, om) || oh > 23 || om > 59)
        return std::nullopt;
    }
  }
  if (!sc.AtEnd()) return std::nullopt;
  return Compose(year, month, day, hour, minute, second, fraction, kind);
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
  text = TrimAscii(text);
  if (auto iso = TryParseIso(text)) return iso;
  static constexpr std::string_view kUsPatterns[] = {"M/d/yyyy", "M/d/yyyy H:mm", "M/d/yyyy H:mm:ss",
                                                     "M/d/yyyy h:mm tt", "M/d/yyyy h:mm:ss tt"};
  // Each pattern must use up the whole text, so "1/2/2024 3:04 PM" fails the H:mm pattern on the
  // leftover " PM" and goes on to the h:mm tt one.
  for (const auto pattern : kUsPatterns) {
    if (auto dt = TryParseExact(text, pattern)) return dt;
  }
  return std::nullopt;
}

// The calendar split, fraction and hour are computed once and shared by the callbacks. Both
// callbacks return true throughout, so the result of WalkPattern is ignored.
std::string DateTime::ToString(std::string_view pattern) const {
  const Civil c = ToCivil(ticks_);
  const int64_t fraction = ClampedTicks(ticks_) % kTicksPerSecond;
  const int hour = Hour();
  std::string out;
  out.reserve(pattern.size() + 16);
  WalkPattern(
      ExpandStandard(pattern),
      [&](char letter, int count) {
        switch (letter) {
          case 'y':
            if (count <= 2)
              AppendNumber(out, uint64_t(c.year % 100), count);
            else
              AppendNumber(out, uint64_t(c.year), count);
            break;
          case 'M':
            if (count <= 2)
              AppendNumber(out, uint64_t(c.month), count);
            else
              out += (count == 3 ? kMonthAbbr : kMonthNames)[size_t(c.month - 1)];
            break;
          case 'd':
            if (count <= 2)
              AppendNumber(out, uint64_t(c.day), count);
            else
              out += (count == 3 ? kDayAbbr : kDayNames)[size_t(DayOfWeek())];
            break;
          case 'h':
            // Twelve-hour clock: 0 and 12 both print 12, and 13 prints 1.
            AppendNumber(out, uint64_t(hour % 12 == 0 ? 12 : hour % 12), std::min(count, 2));
            break;
          case 'H':
            AppendNumber(out, uint64_t(hour), std::min(count, 2));
            break;
          case 'm':
            AppendNumber(out, uint64_t(Minute()), std::min(count, 2));
            break;
          case 's':
            AppendNumber(out, uint64_t(Second()), std::min(count, 2));
            break;
          case 'f':
          case 'F': {
            const int digits = std::min(count, 7);
            uint64_t v = FractionDigits(fraction, digits);
            int width = digits;
            // With "FFF" and half a second, v is 500 and shrinks to 5 while width falls from 3 to
            // 1, so "5" is printed.
            if (letter == 'F') {  // trailing zeros (and a zero fraction) left out
              while (width > 0 && v % 10 == 0) {
                v /= 10;
                --width;
              }
              if (width == 0) break;
            }
            AppendNumber(out, v, width);
            break;
          }
          case 't':
            out += count == 1 ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
            break;
          case 'g':
            out += "A.D.";
            break;
          case 'z': {
            // Unspecified prints the local offset here, while K below prints nothing for it.
            const int minutes = kind_ == DateTimeKind::Utc ? 0 : LocalUtcOffsetMinutes();
            if (count >= 3) {
              AppendOffset(out, minutes);
            } else {
              out.push_back(minutes < 0 ? '-' : '+');
              AppendNumber(out, uint64_t(std::abs(minutes) / 60), count);
            }
            break;
          }
          case 'K':
            if (kind_ == DateTimeKind::Utc) out.push_back('Z');
            if (kind_ == DateTimeKind::Local) AppendOffset(out, LocalUtcOffsetMinutes());
            break;
        }
        return true;
      },
      [&](std::string_view literal) {
        out += literal;
        return true;
      });
  return out;
}

// Fields write into the variables below as the pattern is walked, and -1 marks a date part the
// pattern did not set. The corrections that need several fields, such as AM/PM and the weekday,
// wait until the walk is done. The result is always Unspecified.
std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view pattern) {
  Scanner sc{text};
  int year = -1;
  int month = -1;
  int day = -1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t fraction = 0;
  int pm = -1;         // -1: no designator, 0: AM, 1: PM
  int dayOfWeek = -1;  // from a day name, checked against the date
  const bool ok = WalkPattern(
      ExpandStandard(pattern),
      [&](char letter, int count) {
        // The letter count is the minimum number of digits: "M" takes "3" or "12", while "MM"
        // needs two digits.
        const int width = std::min(count, 2);
        switch (letter) {
          case 'y':
            if (count <= 2) {
              if (!sc.Number(width, 2, year)) return false;
              year += year < 50 ? 2000 : 1900;  // two-digit years: 1950..2049
              return true;
            }
            return sc.Number(count, std::max(count, 4), year);
          case 'M':
            if (count <= 2) return sc.Number(width, 2, month);
            if (!sc.Name(count == 3 ? kMonthAbbr : kMonthNames, month)) return false;
            // Name returns a zero-based index, months count from 1.
            ++month;
            return true;
          case 'd':
            if (count <= 2) return sc.Number(width, 2, day);
            return sc.Name(count == 3 ? kDayAbbr : kDayNames, dayOfWeek);
          case 'h':
          case 'H':
            // h and H are read alike; the range and the AM/PM shift are settled after the walk.
            return sc.Number(width, 2, hour);
          case 'm':
            return sc.Number(width, 2, minute);
          case 's':
            return sc.Number(width, 2, second);
          case 'f':
          case 'F': {
            const int digits = std::min(count, 7);
            // f demands exactly its number of digits, up to 7, while F takes fewer or none.
            return Fraction(sc, letter == 'f' ? digits : 0, digits, fraction);
          }
          case 't': {
            const char c = ToLowerAscii(sc.Peek());
            if (c != 'a' && c != 'p') return false;
            pm = c == 'p' ? 1 : 0;
            ++sc.pos;
            if (count == 1) return true;  // "t": just "A" or "P"
            if (ToLowerAscii(sc.Peek()) != 'm') return false;
            ++sc.pos;
            return true;
          }
          default:  // zones and eras are not read
            // A pattern with K, such as the standard "o", can therefore be written by ToString but
            // not read here.
            return false;
        }
      },
      [&](std::string_view literal) {
        // Literals must match exactly, including case. Near the end substr is shorter, so the
        // comparison fails without reading past the text.
        if (sc.s.substr(sc.pos, literal.size()) != literal) return false;
        sc.pos += literal.size();
        return true;
      });
  if (!ok || !sc.AtEnd()) return std::nullopt;
  // Done after the walk because the designator may stand before the hour in a pattern. 12 AM
  // becomes 0, 12 PM stays 12, 3 PM becomes 15, and 13 with a designator is refused.
  if (pm >= 0) {
    if (hour > 12) return std::nullopt;
    if (pm == 1 && hour < 12) hour += 12;
    if (pm == 0 && hour == 12) hour = 0;
  }
  // A text with only a time gets today's local date.
  if (year < 0 && month < 0 && day < 0) {
    const DateTime today = Today();
    year = today.Year();
    month = today.Month();
    day = today.Day();
  }
  // If only some date parts were read, the others become 1: "March 2024" with "MMMM yyyy" gives
  // 2024-03-01.
  auto result = Compose(year < 0 ? 1 : year, month < 0 ? 1 : month, day < 0 ? 1 : day, hour, minute, second,
                        fraction, DateTimeKind::Unspecified);
  // A day name that contradicts the date rejects the text; the test needs the composed date, so it
  // comes last.
  if (result && dayOfWeek >= 0 && result->DayOfWeek() != dayOfWeek) return std::nullopt;
  return result;
}

}  // namespace velk
