/*
 * Turns the raw input of the shared dialogs into shown texts and values, keeping no state between
 * calls. A keypad dialog holds the raw string: PushInput and PopInput edit it, InputDisplayText
 * formats it for show, and InputAsInt or InputAsDecimal reads its value. The time functions
 * calculate on a 24-hour clock and convert to and from 12-hour texts.
 */
#include "shell/core/DialogRules.h"

#include <algorithm>
#include <charconv>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/StringUtil.h"

namespace velk::DialogRules {
namespace {

// Plain ranges, so the locale plays no part and the bytes of a multi-byte UTF-8 character fail
// every test: Filter drops such a character whole.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLetterOrDigit(char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }

template <class Keep>
std::string Filter(std::string_view text, Keep keep) {
  std::string out;
  for (char c : text)
    if (keep(c)) out.push_back(c);
  return out;
}

std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// The whole text must be a number: "", "12a" and an overflow give none. A minus sign is accepted,
// so callers check the range themselves.
std::optional<int> ReadInt(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

TimeSpan At(int hours, int minutes) { return TimeSpan::FromHMS(hours, minutes, 0); }
// Minutes survive a change of hour or period only on a five-minute step: 35 stays 35, 37 becomes
// 0.
int KeptMinutes(TimeSpan t) { return t.Minutes() % 5 == 0 ? t.Minutes() : 0; }

}  // namespace

std::string InputDisplayText(const std::string& input, InputType type) {
  switch (type) {
    case InputType::Money:
      return StringUtil::ToMoney(input);
    case InputType::Phone:
      return Globals::ConvertToPhone(input);
    case InputType::Weight:
      return StringUtil::ToDecimal(input, true).ToString();
    case InputType::String:
      break;
  }
  return input;
}

std::string PushInput(const std::string& input, const std::optional<std::string>& key, InputType type,
                      std::size_t maxLength) {
  if (type == InputType::Phone && input.size() >= MaxPhoneDigits) return input;
  if (!key || key->empty()) return input;
  const std::string clean = type == InputType::String ? Filter(*key, IsLetterOrDigit) : Filter(*key, IsAsciiDigit);
  std::size_t cap = maxLength;
  // The stricter of the two limits wins; a cap of 0 means no limit, so it must not enter the min.
  if (type == InputType::Money || type == InputType::Weight) cap = cap ? std::min(cap, MaxAmountDigits) : MaxAmountDigits;
  if (type == InputType::Phone) cap = cap ? std::min(cap, MaxPhoneDigits) : MaxPhoneDigits;
  std::string next = input + clean;
  // A key may carry several characters, and those that fit are kept: "00" after eight digits with
  // cap 9 adds one zero. Input already longer than the cap is not shortened.
  if (cap && next.size() > cap) next.resize(std::max(cap, input.size()));
  return next;
}

std::string PopInput(std::string input) {
  if (!input.empty()) input.pop_back();
  return input;
}

int32_t InputAsInt(const std::string& input) {
  // Rejects the minus sign that ReadInt would accept.
  if (input.empty() || !std::all_of(input.begin(), input.end(), IsAsciiDigit)) return 0;
  return ReadInt(input).value_or(0);
}

Decimal InputAsDecimal(const std::string& input) { return Decimal::FromParts(InputAsInt(input), 2); }

std::string KeepTextInput(const std::string& text) {
  return Filter(text, [](char c) { return IsLetterOrDigit(c) || c == '_' || c == ' '; });
}

std::string CleanPasscode(const std::string& passcode) { return Filter(passcode, IsLetterOrDigit); }

std::shared_ptr<Staff> FindStaffByPasscode(const std::string& passcode) {
  const std::string clean = CleanPasscode(passcode);
  if (clean.empty()) return nullptr;
  return BranchData::GetStaff(clean);
}

NumberPage PopulateNumbers(int start, int minValue) {
  NumberPage page;
  const int first = std::max(minValue, start);
  // One past the last number: a start of 96 gives min(112, 101), so the page holds 96 to 100. A
  // start above 100 leaves it empty, with both flags false.
  const int end = std::min(first + NumberPageSize, NumberMaxValue + 1);
  for (int n = first; n < end; ++n) page.Numbers.push_back(n);
  page.CanPrev = !page.Numbers.empty() && page.Numbers.front() > 2;
  page.CanNext = !page.Numbers.empty() && page.Numbers.back() < NumberMaxValue;
  return page;
}

int FirstPageStart(int selectedNum, int minimum) {
  return selectedNum / NumberPageSize * NumberPageSize + minimum % NumberPageSize;
}

std::vector<std::size_t> PreselectedIndexes(const std::vector<std::string>& list,
                                            const std::vector<std::string>& defaults) {
  std::vector<std::size_t> picked;
  // Each match uses up one of the defaults, repeated entries too: list A, A, B with defaults A, B
  // gives indexes 0 and 1.
  std::size_t k = defaults.size();
  for (std::size_t i = 0; i < list.size() && k > 0; ++i) {
    if (std::find(defaults.begin(), defaults.end(), list[i]) != defaults.end()) {
      picked.push_back(i);
      --k;
    }
  }
  return picked;
}

std::string ShortDate(const DateTime& date, std::string_view language) {
  return date.ToString(language == "zh-Hant" ? "yyyy/M/d" : "M/d/yyyy");
}

ClockFace FaceOf(const DateTime& time) {
  const int hour = time.Hour();
  return ClockFace{hour % 12 == 0 ? 12 : hour % 12, TwoDigits(time.Minute()), hour >= 12 ? "PM" : "AM"};
}

std::string TogglePeriod(const std::string& period) { return period == "AM" ? "PM" : "AM"; }

DateTime DueTimeOf(const DateTime& date, int hour, const std::string& minutes, const std::string& period) {
  // The remainder turns 12 into 0, so 12 AM is hour 0, 12 PM is 12 and 7 PM is 19.
  const int hour24 = hour % 12 + (period == "AM" ? 0 : 12);
  return date.Date().AddHours(hour24).AddMinutes(StringUtil::ToInt(minutes));
}

PickerTexts PickerTextsOf(const std::optional<TimeSpan>& time) {
  if (!time) return {};
  const int hours = time->Hours();
  // Shifting by 11 before the remainder maps 0 and 12 to 12, and 13 to 1.
  return PickerTexts{TwoDigits((hours + 11) % 12 + 1), TwoDigits(time->Minutes()), hours < 12 ? "AM" : "PM"};
}

std::string DisplayTime(const std::optional<TimeSpan>& time) {
  if (!time) return {};
  const PickerTexts t = PickerTextsOf(time);
  return *t.Hours + ":" + *t.Minutes + " " + *t.Meridians;
}

std::optional<TimeSpan> PickHour(TimeSpan current, const std::string& text) {
  const auto h = ReadInt(text);
  if (text.empty() || !h || *h < 1 || *h > 12) return std::nullopt;
  // The pick stays in the current half of the day: at 14:35, "3" gives 15:35 and "12" gives 12:35.
  const int hours = *h % 12 + (current.Hours() >= 12 ? 12 : 0);
  // Picking the hour already set changes nothing, so 14:37 keeps its odd minutes.
  if (hours == current.Hours()) return std::nullopt;
  return At(hours, KeptMinutes(current));
}

std::optional<TimeSpan> PickMinute(TimeSpan current, const std::string& text) {
  const auto m = ReadInt(text);
  if (text.empty() || !m || *m < 0 || *m > 59 || *m == current.Minutes()) return std::nullopt;
  return At(current.Hours(), *m);
}

std::optional<TimeSpan> PickMeridian(TimeSpan current, const std::string& text) {
  const int hours = current.Hours();
  // Moves by twelve hours only from the other half of the day: 14:35 becomes 02:35, and 14:37
  // becomes 02:00.
  if (text == "AM" && hours >= 12) return At(hours - 12, KeptMinutes(current));
  if (text == "PM" && hours < 12) return At(hours + 12, KeptMinutes(current));
  return std::nullopt;
}

}  // namespace velk::DialogRules
