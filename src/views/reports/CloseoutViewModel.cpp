/*
 * Holds the choices for a close-out report and fetches, pictures and prints it. Each setter stores
 * its value, signals it and launches GetEODCloseout or GetShiftCloseout; these set Start and End,
 * and Fetch reads the report for that period into CurrentCloseout and renders image_.
 * RefetchEndOfDay takes the same way through Fetch but tells its caller whether the reads were
 * answered. DoPrint sends whatever CurrentCloseout holds, so a fetch has to come before it.
 */
#include "views/reports/CloseoutViewModel.h"

#include <QQmlEngine>

#include <mutex>
#include <utility>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/ToastEvents.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

std::unique_ptr<CloseoutViewModel>& Instance() {
  static std::unique_ptr<CloseoutViewModel> instance;
  return instance;
}

std::mutex clockMutex;
std::function<DateTime()>& Clock() {
  static std::function<DateTime()> clock;
  return clock;
}

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

QImage ToQImage(const BitmapImage& bitmap) {
  if (bitmap.IsEmpty()) return {};
  // This constructor only borrows the bitmap's memory, at 4 bytes a pixel, so the copy below is
  // needed for the image to outlive the bitmap.
  QImage image(bitmap.Pixels.data(), bitmap.Width, bitmap.Height, bitmap.Width * 4, QImage::Format_ARGB32);
  return image.copy();  // owns its pixels
}

// Today's date is only a carrier for the time of day; FromQ drops it again.
QDateTime ToQ(const TimeSpan& t) {
  return QDateTime(QDate::currentDate(), QTime(t.Hours(), t.Minutes(), t.Seconds()));
}

TimeSpan FromQ(const QDateTime& t) {
  const QTime time = t.time();
  return TimeSpan::FromHMS(time.hour(), time.minute(), time.second());
}

}  // namespace

CloseoutViewModel* CloseoutViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new CloseoutViewModel());
    // Instance() owns the object, so the QML engine must not garbage collect it.
    QQmlEngine::setObjectOwnership(instance.get(), QQmlEngine::CppOwnership);
  }
  return instance.get();
}

void CloseoutViewModel::ResetForTests() {
  Instance().reset();
  SetClock({});
}

void CloseoutViewModel::SetClock(std::function<DateTime()> now) {
  std::lock_guard lock(clockMutex);
  Clock() = std::move(now);
}

// The clock function runs while the mutex is held, so it must not call Now or SetClock itself.
DateTime CloseoutViewModel::Now() {
  std::lock_guard lock(clockMutex);
  return Clock() ? Clock()() : DateTime::Now();
}

CloseoutViewModel::CloseoutViewModel() {
  StartTime = TimeSpan::FromHMS(0, 0, 0);
  EndTime = TimeSpan::FromHMS(23, 59, 59);
  IsAllTerminal = true;
  auto all = std::make_shared<Staff>();
  all->ID = 0;
  all->NickName = std::string("All Staff");
  StaffList.push_back(all);
  if (const auto staffs = BranchData::GetStaffs())
    for (const auto& s : *staffs)
      if (s) StaffList.push_back(s);
  // The signed-in member's own entry; one who is not in the branch's list gets "All Staff".
  CurrentStaff = all;
  if (const auto me = StateManager::CurrentStaff())
    for (const auto& s : StaffList)
      if (s->ID == me->ID && s->ID != 0) {
        // Shares the list's own pointer, because currentStaffIndex finds the entry by comparing
        // pointers.
        CurrentStaff = s;
        break;
      }
  auto custom = std::make_shared<ShiftSlot>();
  custom->Id = 0;
  custom->Name = std::string("Custom");
  custom->End = Now().Date().Add(TimeSpan::FromHMS(23, 59, 59));
  TimeCombo.push_back(custom);
  if (const auto slots = BranchData::GetShiftSlots())
    for (const auto& s : *slots)
      if (s) TimeCombo.push_back(s);
  // isReady_ is still false here, so the report this launches ends at once without a request.
  SetCurrentTime(custom);
  isReady_ = true;
}

// A null scope stands for all terminals.
OptString CloseoutViewModel::TerminalScope() const {
  return IsAllTerminal ? OptString() : OptString(Globals::TerminalName());
}

// ---- Setters -----------------------------------------------------------------------------------

void CloseoutViewModel::SetIsShift(bool value) {
  IsShift = value;
  Q_EMIT isShiftChanged();
  Launch(IsShift ? GetShiftCloseout() : GetEODCloseout());
}

void CloseoutViewModel::SetIsAllTerminal(bool value) {
  if (IsAllTerminal != value) {
    IsAllTerminal = value;
    Q_EMIT isAllTerminalChanged();
  }
  // Asks for a report even when the value is unchanged, so choosing the same scope again renews
  // it.
  Launch(GetEODCloseout());
}

void CloseoutViewModel::SetStartTime(TimeSpan value) {
  // An equal value stops here, so an editor that writes back the time it was just told causes no
  // further signal or request.
  if (StartTime == value) return;
  StartTime = value;
  Q_EMIT timesChanged();
  if (!PauseCalls) Launch(GetShiftCloseout());
}

void CloseoutViewModel::SetEndTime(TimeSpan value) {
  if (EndTime == value) return;
  EndTime = value;
  Q_EMIT timesChanged();
  if (!PauseCalls) Launch(GetShiftCloseout());
}

void CloseoutViewModel::SetCurrentStaff(std::shared_ptr<Staff> staff) {
  if (!staff || staff == CurrentStaff) return;
  CurrentStaff = std::move(staff);
  Q_EMIT currentStaffChanged();
  Launch(GetShiftCloseout());
}

void CloseoutViewModel::SetCurrentTime(std::shared_ptr<ShiftSlot> slot) {
  if (!slot || slot == CurrentTime) return;
  CurrentTime = std::move(slot);
  // Without the pause, going from 0:00-23:59:59 to a slot of 8:00-16:00 would first ask for
  // 8:00-23:59:59, the new start with the old end.
  PauseCalls = true;
  SetStartTime(CurrentTime->Start.TimeOfDay());
  SetEndTime(CurrentTime->End.TimeOfDay());
  PauseCalls = false;
  Launch(GetShiftCloseout());
  Q_EMIT currentTimeChanged();
}

QCoro::Task<> CloseoutViewModel::NavigatedTo() {
  IsShift = false;
  Q_EMIT isShiftChanged();
  co_await GetEODCloseout();
}

// ---- Reports -----------------------------------------------------------------------------------

QCoro::Task<> CloseoutViewModel::GetEODCloseout() {
  if (!isReady_) co_return;
  Start = CO::GetLastCloseOutTime();
  End = Now();
  co_await GetCloseoutAsync(false, TerminalScope());
}

QCoro::Task<> CloseoutViewModel::GetShiftCloseout() {
  if (!isReady_) co_return;
  const DateTime today = Now().Date();
  // An end before the start means the shift ran over midnight: 22:00 to 06:00 starts yesterday at
  // 22:00 and ends today at 06:00. Equal times both fall on today.
  Start = (EndTime < StartTime ? today.AddDays(-1) : today).Add(StartTime);
  End = today.Add(EndTime);
  co_await GetCloseoutAsync(true, std::nullopt);
}

QCoro::Task<> CloseoutViewModel::GetCloseoutAsync(bool isShift, OptString terminal) {
  if (!isReady_) co_return;
  co_await Fetch(isShift, std::move(terminal));
}

QCoro::Task<bool> CloseoutViewModel::Fetch(bool isShift, OptString terminal) {
  // Only a shift report is narrowed to one staff member; the "All Staff" entry has ID 0 and so
  // gives no filter.
  const OptString staffFilter =
      isShift && CurrentStaff && CurrentStaff->ID > 0 ? CurrentStaff->NickName : OptString();
  const auto me = StateManager::CurrentStaff();
  // The result is stored even when it is null, so after a failed read DoPrint does not send an
  // older report.
  CurrentCloseout = CO::GetCloseOut(Start, End, me ? me->NickName : OptString(), staffFilter,
                                    isShift ? OptString() : terminal);
  if (!CurrentCloseout) {
    ToastEvents::ErrorToastEvent(Tr("ErrorCloseout"));
    co_return false;
  }
  // Without a print format there is nothing to render, but the report itself was read, so this
  // still counts as success and a close-out can go on.
  if (CommunicationPrinter::CloseOutFormat().empty()) {
    if (!ShowInvalidCloseoutMessage) {
      ShowInvalidCloseoutMessage = true;
      Q_EMIT showInvalidCloseoutMessageChanged();
    }
    co_return true;
  }
  const auto picture = co_await CommunicationPrinter::GetCloseoutImageAsync(CurrentCloseout);
  // A picture that could not be made clears the former one, so the preview does not show an
  // outdated report.
  image_ = picture ? ToQImage(*picture) : QImage();
  Q_EMIT closeoutImageChanged();
  co_return true;
}

QCoro::Task<bool> CloseoutViewModel::RefetchEndOfDay() {
  // Unlike GetLastCloseOutTime, a read that went unanswered is not taken for now.
  const OptString answer = CO::GET("api/Report/last-closeout-time");
  // Three cases: no answer gives null and ends in the error below; an answer that holds no
  // readable time gives now; otherwise the time read is used.
  const std::optional<DateTime> last =
      answer ? std::optional(CO::ReadDateTime(answer, true).value_or(Now())) : std::nullopt;
  if (!last) {
    ToastEvents::ErrorToastEvent(Tr("ErrorCloseout"));
    co_return false;
  }
  Start = *last;
  End = Now();
  const bool fetched = co_await Fetch(false, TerminalScope());
  co_return fetched;
}

void CloseoutViewModel::DoPrint() const { CommunicationPrinter::PrintCloseout(CurrentCloseout); }

// ---- QML ---------------------------------------------------------------------------------------

void CloseoutViewModel::setIsShift(bool value) {
  Guarded([&] { SetIsShift(value); });
}

QStringList CloseoutViewModel::staffNames() const {
  QStringList names;
  // Names keep the order of StaffList, since setCurrentStaffIndex uses the position as an index
  // into it.
  for (const auto& s : StaffList) names << QString::fromStdString(s->NickName.value_or(""));
  return names;
}

int CloseoutViewModel::currentStaffIndex() const {
  for (std::size_t i = 0; i < StaffList.size(); ++i)
    if (StaffList[i] == CurrentStaff) return int(i);
  return -1;
}

void CloseoutViewModel::setCurrentStaffIndex(int index) {
  Guarded([&] {
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index >= 0 && index < int(StaffList.size())) SetCurrentStaff(StaffList[std::size_t(index)]);
  });
}

QStringList CloseoutViewModel::timeNames() const {
  QStringList names;
  for (const auto& s : TimeCombo) names << QString::fromStdString(s->Name.value_or(""));
  return names;
}

int CloseoutViewModel::currentTimeIndex() const {
  // Slots are matched by pointer, so two with equal names or times stay distinct.
  for (std::size_t i = 0; i < TimeCombo.size(); ++i)
    if (TimeCombo[i] == CurrentTime) return int(i);
  return -1;
}

void CloseoutViewModel::setCurrentTimeIndex(int index) {
  Guarded([&] {
    if (index >= 0 && index < int(TimeCombo.size())) SetCurrentTime(TimeCombo[std::size_t(index)]);
  });
}

QDateTime CloseoutViewModel::startTime() const { return ToQ(StartTime); }
QDateTime CloseoutViewModel::endTime() const { return ToQ(EndTime); }

void CloseoutViewModel::setStartTime(const QDateTime& value) {
  Guarded([&] { SetStartTime(FromQ(value)); });
}

void CloseoutViewModel::setEndTime(const QDateTime& value) {
  Guarded([&] { SetEndTime(FromQ(value)); });
}

}  // namespace velk
