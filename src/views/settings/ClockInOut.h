#pragma once
// Clock-in and clock-out of the staff from the home page's clock button. One tap runs one flow
// for both directions: the passcode, then the order server's answer whether that person is
// clocked in. Clocked in: the clock-out, with a question when they leave before the end of their
// shift and the overtime dialog when they stay well past it, the close-out report printed when
// the branch asks for it, and a goodbye. Not clocked in: the clock-in to the shift they pick (or
// their only one, or none where the branch allows it), and a welcome.
//
// The flow keeps nothing between taps; each tap asks the order server afresh. Its three dialogs
// (shift choice, overtime, welcome/goodbye) are shown through the dialog presenter and hold the
// one-dialog guard only while they are open, so the prompts the flow asks in between (the
// early question, the overtime permission) can open.
#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Staff.h"
#include "model/core/DateTime.h"
#include "services/CommunicationOrder.h"

namespace velk {

// The three dialogs' texts, ready to show.
struct OvertimeTexts {
  std::string StaffName;
  std::string AttendanceRecord;  // clock-in to now (minutes attended)
  std::string ShiftRecord;       // shift start to end (minutes scheduled)
  std::string OvertimeHours;     // attended minus scheduled
};

struct GreetingTexts {
  std::string Greeting;    // "Welcome," / "Goodbye," in the display language
  std::string StaffName;   // the name, with " (staff type)" when a shift is shown
  std::string Phrase;      // "Good Morning!" / "See you next time!"
  std::optional<std::string> AttendanceRecord;  // goodbye only
  std::optional<std::string> ShiftRecord;       // only with a shift
};

class ClockInOut {
 public:
  static constexpr const char* ClockOut = "clock out";
  static constexpr const char* RequestOvertime = "request overtime";

  enum class ClockOutKind { Plain, Early, Overtime };

  // ---- Rules.

  // Early: the clock-in has a shift, and the shift's end less the threshold is still after
  // `now`, or less than the shift's length has been worked since the clock-in. Overtime: the
  // shift's end plus the threshold is before `now`. Anything else (no shift included): plain.
  static ClockOutKind Classify(const AttendanceResponse& response, int thresholdMinutes, const DateTime& now);
  // The part of the day of a local hour: 04-11 "Morning", 12-17 "Afternoon", 18-22 "Evening",
  // 23-03 "Day".
  static std::string GetTOD(int hour);
  // A time as the dialogs show it, whatever the display language: "12/19/2026 1:45 PM".
  static std::string FormatTime(const DateTime& time);
  // "{start} to {end} ({length})".
  static std::string Period(const DateTime& start, const DateTime& end, double minutes);

  static OvertimeTexts Overtime(const std::string& staffName, const Shift& shift, const DateTime& clockIn,
                                const DateTime& now);
  // The staff type's name comes from the branch data (none: the name stands alone).
  static GreetingTexts Welcome(const std::string& staffName, const std::shared_ptr<Shift>& shift,
                               const DateTime& now);
  static GreetingTexts Goodbye(const std::string& staffName, const DateTime& clockIn,
                               const std::shared_ptr<Shift>& shift, const DateTime& now);

  // ---- The flow (UI thread).

  // The clock button's handler (installed on the home page at start).
  static QCoro::Task<> ClockInClick();
  // Posts the clock-out; with the branch's PrintReportAtClockOut, the staff member's close-out
  // from the clock-in to now goes to the printer (not awaited; none without a report). False
  // when the order server refused the clock-out.
  static bool DoClockOut(const Attendance& attendance, int32_t staffID, const OptString& nickName,
                         const std::string& clockOutType);

  static QCoro::Task<> ShowWelcomeAsync(std::string staffName, std::shared_ptr<Shift> shift);
  static QCoro::Task<> ShowGoodbyeAsync(std::string staffName, DateTime clockIn, std::shared_ptr<Shift> shift);

 private:
  static QCoro::Task<> ClockOutBranch(std::shared_ptr<Staff> staff, std::shared_ptr<AttendanceResponse> response);
  static QCoro::Task<> ClockInBranch(std::shared_ptr<Staff> staff);
};

}  // namespace velk
