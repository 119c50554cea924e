/*
 * Runs the clock button from passcode to greeting, and holds the rules that decide which questions
 * are asked. ClockInClick identifies the staff member, asks the order server for an open
 * attendance and hands over to the clock-out or clock-in branch. Each branch asks its questions
 * first, then posts, and greets only after the post succeeded, so leaving a dialog early changes
 * nothing on the server. The rules and text builders take the current time as an argument, while
 * the flow reads the clock and passes it in.
 */
#include "views/settings/ClockInOut.h"

#include <algorithm>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DoubleUtil.h"
#include "services/CommunicationPrinter.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderServerCall.h"
#include "views/settings/ClockDialogs.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

double MinutesBetween(const DateTime& from, const DateTime& to) { return (to - from).TotalMinutes(); }

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// The name, followed by the shift's staff type when the branch knows it.
std::string NameWithStaffType(const std::string& staffName, const Shift& shift) {
  // An unknown or empty staff type leaves the plain name, so no empty brackets appear.
  const OptString type = BranchData::GetStaffType(shift.StaffTypeID);
  if (!type || type->empty()) return staffName;
  return staffName + " (" + *type + ")";
}

// One of the clock dialogs: the one-dialog guard is held only while it is open, so a prompt
// asked before or after it can open; a dialog already open elsewhere makes it fail at once.
QCoro::Task<DialogAnswer> ShowClockDialog(DialogRequest request) {
  // A local of the coroutine, so it stays held across the suspension below and is released when
  // this function finishes.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return DialogAnswer::Failure();
  DialogAnswer answer = co_await DialogManager::Show(std::move(request));
  co_return answer;
}

}  // namespace

// ---- Rules ------------------------------------------------------------------------------------

ClockInOut::ClockOutKind ClockInOut::Classify(const AttendanceResponse& response, int thresholdMinutes,
                                              const DateTime& now) {
  // Without a shift there is no end time to measure against, so neither question applies.
  if (!response.Shift) return ClockOutKind::Plain;
  const Shift& shift = *response.Shift;
  // Without an attendance the time worked is 0, which makes a shift of positive length count as
  // Early.
  const double attended = response.Attendance ? MinutesBetween(response.Attendance->Start, now) : 0;
  // Early is tested first and wins over Overtime. Take a 9:00 to 17:00 shift with a Duration of
  // 480 and a threshold of 15. Clocked in at 10:00 and leaving at 17:30, the person has 450
  // minutes, fewer than 480, so the result is Early although 17:15 has passed.
  if (shift.End.AddMinutes(-thresholdMinutes) > now || shift.Duration() > attended) return ClockOutKind::Early;
  // The comparison is strict: with that shift and a 9:00 clock-in, leaving at exactly 17:15 is
  // Plain and at 17:16 is Overtime.
  if (shift.End.AddMinutes(thresholdMinutes) < now) return ClockOutKind::Overtime;
  return ClockOutKind::Plain;
}

// The tests run from the latest hour down and the first match wins, so their order matters: 12
// fails the tests for 22 and 17, passes the one for 11 and gives "Afternoon".
std::string ClockInOut::GetTOD(int hour) {
  if (hour > 22) return "Day";
  if (hour > 17) return "Evening";
  if (hour > 11) return "Afternoon";
  if (hour > 3) return "Morning";
  return "Day";
}

std::string ClockInOut::FormatTime(const DateTime& time) { return time.ToString("M/d/yyyy h:mm tt"); }

// The length is passed in, not derived from the two times, so a shift shows its own Duration while
// an attendance shows the elapsed minutes.
std::string ClockInOut::Period(const DateTime& start, const DateTime& end, double minutes) {
  return FormatTime(start) + " to " + FormatTime(end) + " (" + DoubleUtil::ToDurationString(minutes) + ")";
}

OvertimeTexts ClockInOut::Overtime(const std::string& staffName, const Shift& shift, const DateTime& clockIn,
                                   const DateTime& now) {
  const double attended = MinutesBetween(clockIn, now);
  const double scheduled = shift.Duration();
  // Clocked in at 9:00 and asked at 17:30 with 480 minutes scheduled, the difference is 510 - 480
  // = 30. In the flow it is not negative, since Classify calls a shorter attendance Early.
  return OvertimeTexts{staffName, Period(clockIn, now, attended), Period(shift.Start, shift.End, scheduled),
                       DoubleUtil::ToDurationString(attended - scheduled)};
}

GreetingTexts ClockInOut::Welcome(const std::string& staffName, const std::shared_ptr<Shift>& shift,
                                  const DateTime& now) {
  GreetingTexts t;
  t.Greeting = Tr("WelcomeComma");
  // The staff type comes from the shift, so without one the name stands alone.
  t.StaffName = shift ? NameWithStaffType(staffName, *shift) : staffName;
  t.Phrase = "Good " + GetTOD(now.Hour()) + "!";
  if (shift) t.ShiftRecord = Period(shift->Start, shift->End, shift->Duration());
  return t;
}

GreetingTexts ClockInOut::Goodbye(const std::string& staffName, const DateTime& clockIn,
                                  const std::shared_ptr<Shift>& shift, const DateTime& now) {
  GreetingTexts t;
  t.Greeting = Tr("GoodBye");
  t.StaffName = shift ? NameWithStaffType(staffName, *shift) : staffName;
  t.Phrase = "See you next time!";
  t.AttendanceRecord = Period(clockIn, now, MinutesBetween(clockIn, now));
  if (shift) t.ShiftRecord = Period(shift->Start, shift->End, shift->Duration());
  return t;
}

// ---- Flow -------------------------------------------------------------------------------------

QCoro::Task<> ClockInOut::ClockInClick() {
  const auto staff = co_await DialogManager::PromptStaffDialogAsync();
  // No staff member from the passcode prompt ends the flow before the order server is asked.
  if (!staff) co_return;
  const int32_t id = staff->ID;
  // A failed look-up, and a reply without an open attendance, count as not clocked in.
  auto response = co_await CallOrderServerAsync([id] { return CO::GetEmployeeShift(id); });
  if (response && response->Attendance)
    co_await ClockOutBranch(staff, std::move(response));
  else
    co_await ClockInBranch(staff);
}

QCoro::Task<> ClockInOut::ClockOutBranch(std::shared_ptr<Staff> staff, std::shared_ptr<AttendanceResponse> response) {
  const auto settings = BranchData::Current()->AttendanceSettings();
  // Without attendance settings the threshold is 0, so one moment past the shift's end can already
  // be Overtime.
  const int threshold = settings ? settings->Threshold : 0;
  // Read once, so the overtime dialog shows the same moment that Classify judged, however long the
  // question stays open.
  const DateTime now = DateTime::Now();
  std::string type = ClockOut;
  switch (Classify(*response, threshold, now)) {
    case ClockOutKind::Early: {
      OptString message = Tr("EarlyClockOut"), no = Tr("No"), yes = Tr("Yes");
      const bool leave = co_await DialogManager::PromptMessageAsync(std::move(message), std::move(no), std::move(yes));
      // Staying ends the flow with nothing posted, and the attendance remains open.
      if (!leave) co_return;
      break;
    }
    case ClockOutKind::Overtime: {
      DialogRequest request;
      request.Dialog = SuperfluousHoursDialog::Name;
      // Classify returns Overtime only with a shift, and ClockInClick comes here only with an
      // attendance, so both pointers are set.
      request.Payload = OvertimeRequest{staff->FullName(), *response->Shift, response->Attendance->Start, now};
      const DialogAnswer answer = co_await ShowClockDialog(std::move(request));
      // A dialog that could not be shown or was torn down (the home page was left) is no answer:
      // nothing is posted.
      if (answer.Failed) co_return;
      if (SuperfluousHoursDialog::FlagOf(answer) == AttendanceFlag::ApproveOT) {
        const bool granted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Overtime);
        // Denied overtime or a refused permission does not stop the clock-out; it is posted as the
        // ordinary type.
        if (granted) type = RequestOvertime;
      }
      break;
    }
    case ClockOutKind::Plain:
      break;
  }
  const Attendance attendance = *response->Attendance;
  const int32_t id = staff->ID;
  const OptString nick = staff->NickName;
  // The lambda captures by reference; those locals live in this coroutine's frame, which stays
  // alive until the awaited call has finished.
  const bool done = co_await CallOrderServerAsync([&] { return DoClockOut(attendance, id, nick, type); });
  if (!done) co_return;
  co_await ShowGoodbyeAsync(staff->FullName(), attendance.Start, response->Shift);
}

QCoro::Task<> ClockInOut::ClockInBranch(std::shared_ptr<Staff> staff) {
  const int32_t id = staff->ID;
  auto shifts = co_await CallOrderServerAsync([id] { return CO::GetAvailableShifts(id); });
  // Must come before the count and the sort: a null would be counted as a shift, and the
  // comparison below dereferences each entry.
  std::erase(shifts, nullptr);
  std::shared_ptr<Shift> chosen;  // shown in the welcome
  OptString shiftID;
  if (shifts.size() > 1) {
    // Sorted before the list becomes the payload, because the dialog shows it in the order given.
    // Shifts with equal starts keep the server's order.
    std::stable_sort(shifts.begin(), shifts.end(), [](const auto& a, const auto& b) { return a->Start < b->Start; });
    DialogRequest request;
    request.Dialog = VelkShiftSelectionDialog::Name;
    request.Args[VelkShiftSelectionDialog::HeaderArg] = "Select your shift";
    // The payload is a copy, so the list here is still complete for the search by ID after the
    // dialog closes.
    request.Payload = shifts;
    const DialogAnswer answer = co_await ShowClockDialog(std::move(request));
    const auto selected = VelkShiftSelectionDialog::SelectedID(answer);
    // Cancelling, or a dialog that could not open, ends the flow without a clock-in.
    if (!selected) co_return;
    const auto it = std::find_if(shifts.begin(), shifts.end(), [&](const auto& s) { return s->ID == *selected; });
    // A shift without an ID is answered as an empty string, which an empty optional does not
    // equal, so it is not found and nothing is posted.
    if (it == shifts.end()) co_return;
    chosen = *it;
    shiftID = chosen->ID;
  } else if (shifts.size() == 1) {
    shiftID = shifts.front()->ID;
  } else {
    const auto settings = BranchData::Current()->AttendanceSettings();
    // With no shift on offer, the clock-in needs settings that expressly allow it; missing
    // settings count as a no. When allowed, shiftID stays empty in the post.
    if (!settings || !settings->ClockInWithoutShift) co_return;
  }
  const bool done = co_await CallOrderServerAsync([&] { return CO::ClockIn(id, shiftID); });
  if (!done) co_return;
  co_await ShowWelcomeAsync(staff->FullName(), chosen);
}

bool ClockInOut::DoClockOut(const Attendance& attendance, int32_t staffID, const OptString& nickName,
                            const std::string& clockOutType) {
  // The clock-out is posted before the report is fetched, so a refusal prints nothing. After it
  // succeeds, a missing or empty report does not change the result.
  if (!CO::ClockOut(staffID, clockOutType)) return false;
  const auto settings = BranchData::Current()->AttendanceSettings();
  if (settings && settings->PrintReportAtClockOut) {
    const OptString report = CO::GetCloseOut(attendance.Start, DateTime::Now(), nickName, nickName, std::nullopt);
    if (report && !report->empty()) CommunicationPrinter::PrintCloseout(report);
  }
  return true;
}

// The arguments are taken by value because a coroutine can outlive its caller's temporaries, and
// references could dangle once it suspends.
QCoro::Task<> ClockInOut::ShowWelcomeAsync(std::string staffName, std::shared_ptr<Shift> shift) {
  DialogRequest request;
  request.Dialog = ClockInOutSuccessDialog::Name;
  request.Payload = Welcome(staffName, shift, DateTime::Now());
  co_await ShowClockDialog(std::move(request));
}

QCoro::Task<> ClockInOut::ShowGoodbyeAsync(std::string staffName, DateTime clockIn, std::shared_ptr<Shift> shift) {
  DialogRequest request;
  request.Dialog = ClockInOutSuccessDialog::Name;
  // The clock is read again here, so the attendance shown ends at the goodbye, later than the
  // moment Classify judged if questions were asked in between.
  request.Payload = Goodbye(staffName, clockIn, shift, DateTime::Now());
  co_await ShowClockDialog(std::move(request));
}

}  // namespace velk
