#pragma once
// The rules of the shared dialogs, free of any screen: keypad entry and its display, passcode
// look-up, the number picker's pages, the selection list's preselection, and the date and time
// texts and values of the date, due-time and time-picker dialogs. The dialog classes of the
// application layer call these; tests call them directly.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Enums.h"
#include "model/Staff.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"

namespace velk {

// What a keypad dialog collects: InputType (model/Enums.h).

namespace DialogRules {

// Money and weight entry, and the integer prompt, stop at this many digits: any nine digits
// still fit a 32-bit number, so a long entry can never read as 0.
inline constexpr std::size_t MaxAmountDigits = 9;
inline constexpr std::size_t MaxPhoneDigits = 10;

// ---- Keypad entry.
// What the input box shows for the raw input: Money "$12.50", Phone "555-123-4567", Weight
// "1.25", String (or any other kind) unchanged.
std::string InputDisplayText(const std::string& input, InputType type);
// The input after one key: String keeps ASCII letters and digits, the other kinds digits only;
// a phone number stops at ten digits; money and weight stop at MaxAmountDigits; maxLength
// (0: none) caps any kind.
std::string PushInput(const std::string& input, const std::optional<std::string>& key, InputType type,
                      std::size_t maxLength = 0);
// Without its last character (an empty input stays empty).
std::string PopInput(std::string input);
// The input as a 32-bit number: 0 when empty, not only digits or out of range.
int32_t InputAsInt(const std::string& input);
// InputAsInt in hundredths: "1250" gives 12.50.
Decimal InputAsDecimal(const std::string& input);
// The free-text dialog's answer: ASCII letters, digits, "_" and spaces kept.
std::string KeepTextInput(const std::string& text);

// ---- Passcodes.
// ASCII letters and digits of the passcode, in order.
std::string CleanPasscode(const std::string& passcode);
// The first member of the branch whose PosPin equals the cleaned passcode exactly (letter case
// counts); none for an empty passcode.
std::shared_ptr<Staff> FindStaffByPasscode(const std::string& passcode);

// ---- Number picker.
inline constexpr int NumberMaxValue = 100;
inline constexpr int NumberPageSize = 16;
struct NumberPage {
  std::vector<int> Numbers;
  bool CanPrev = false;
  bool CanNext = false;
};
// The page starting at max(minValue, start), at most NumberPageSize numbers up to NumberMaxValue.
NumberPage PopulateNumbers(int start, int minValue);
// Where a fresh prompt's first page starts: the default rounded down to a multiple of 16, plus
// the minimum's remainder by 16.
int FirstPageStart(int selectedNum, int minimum);

// ---- Selection list.
// The indexes of the list entries that the defaults name, in list order, at most as many as
// there are defaults.
std::vector<std::size_t> PreselectedIndexes(const std::vector<std::string>& list,
                                            const std::vector<std::string>& defaults);

// ---- Dates and times (fixed patterns, whatever the machine's locale).
// The short date of the language: "M/d/yyyy" for "en-US", "yyyy/M/d" for "zh-Hant".
std::string ShortDate(const DateTime& date, std::string_view language);

// The due-time dialog's hour (1-12), minutes (two digits) and period of a date-time.
struct ClockFace {
  int Hour = 12;
  std::string Minutes = "00";
  std::string Period = "AM";
};
ClockFace FaceOf(const DateTime& time);
// The other period: "AM" gives "PM", anything else "AM".
std::string TogglePeriod(const std::string& period);
// The date part of `date` at the face's time (hour % 12, plus 12 unless "AM").
DateTime DueTimeOf(const DateTime& date, int hour, const std::string& minutes, const std::string& period);

// The 12-hour time picker.
struct PickerTexts {
  std::optional<std::string> Hours, Minutes, Meridians;
};
PickerTexts PickerTextsOf(const std::optional<TimeSpan>& time);
// "02:05 PM"; empty without a time.
std::string DisplayTime(const std::optional<TimeSpan>& time);
// The new time after a pick in one list, or none when nothing changes. `current` is the
// selected time, else the time of day now.
std::optional<TimeSpan> PickHour(TimeSpan current, const std::string& text);
std::optional<TimeSpan> PickMinute(TimeSpan current, const std::string& text);
std::optional<TimeSpan> PickMeridian(TimeSpan current, const std::string& text);

}  // namespace DialogRules
}  // namespace velk
