#pragma once
// The close-out report: the end of day (from the last close-out until now, of this terminal or of
// all) or a shift (a time range of today, optionally of one staff member), shown as the picture
// the print service renders, printed on demand, and closed out. One instance for the whole run:
// the choices stay, every visit starts again on the end of day.
//
// Each change of mode, terminal scope, staff, slot or time asks for one report; choosing a slot
// sets both times and asks once. The close-out fetches the end-of-day report again right after
// staff confirmed, so what was recorded while the page was open is in the report that closes
// the day, and prints that one.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/Staff.h"
#include "model/core/DateTime.h"
#include "shell/ViewModelBase.h"

namespace velk {

class CloseoutViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool isShift READ isShift WRITE setIsShift NOTIFY isShiftChanged)
  Q_PROPERTY(bool isEOD READ isEOD NOTIFY isShiftChanged)
  Q_PROPERTY(bool isAllTerminal READ isAllTerminal NOTIFY isAllTerminalChanged)
  Q_PROPERTY(QStringList staffNames READ staffNames CONSTANT)
  Q_PROPERTY(int currentStaffIndex READ currentStaffIndex WRITE setCurrentStaffIndex NOTIFY currentStaffChanged)
  Q_PROPERTY(QStringList timeNames READ timeNames CONSTANT)
  Q_PROPERTY(int currentTimeIndex READ currentTimeIndex WRITE setCurrentTimeIndex NOTIFY currentTimeChanged)
  Q_PROPERTY(bool blockTimeEdit READ blockTimeEdit NOTIFY currentTimeChanged)
  Q_PROPERTY(QDateTime startTime READ startTime WRITE setStartTime NOTIFY timesChanged)
  Q_PROPERTY(QDateTime endTime READ endTime WRITE setEndTime NOTIFY timesChanged)
  Q_PROPERTY(QImage closeoutImage READ closeoutImage NOTIFY closeoutImageChanged)
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY closeoutImageChanged)
  Q_PROPERTY(bool showInvalidCloseoutMessage READ showInvalidCloseoutMessage NOTIFY showInvalidCloseoutMessageChanged)

 public:
  static CloseoutViewModel* GetInstance();
  static void ResetForTests();
  // The clock the periods are taken from (tests fix it).
  static void SetClock(std::function<DateTime()> now);
  static DateTime Now();

  // ---- State
  bool IsShift = false;
  bool IsAllTerminal = true;
  DateTime Start, End;
  TimeSpan StartTime, EndTime;
  std::vector<std::shared_ptr<Staff>> StaffList;
  std::shared_ptr<Staff> CurrentStaff;
  std::vector<std::shared_ptr<ShiftSlot>> TimeCombo;
  std::shared_ptr<ShiftSlot> CurrentTime;
  OptString CurrentCloseout;
  bool ShowInvalidCloseoutMessage = false;
  bool PauseCalls = false;
  bool BlockTimeEdit() const { return CurrentTime && CurrentTime->Id != 0; }

  // ---- Setters with their report request (started, not awaited; LastRequest awaits it)
  void SetIsShift(bool value);
  void SetIsAllTerminal(bool value);
  void SetStartTime(TimeSpan value);
  void SetEndTime(TimeSpan value);
  void SetCurrentStaff(std::shared_ptr<Staff> staff);
  void SetCurrentTime(std::shared_ptr<ShiftSlot> slot);
  // Arrival on the page: back to the end of day, without the mode setter's request.
  QCoro::Task<> NavigatedTo();

  QCoro::Task<> GetEODCloseout();
  QCoro::Task<> GetShiftCloseout();
  QCoro::Task<> GetCloseoutAsync(bool isShift, OptString terminal);
  // The end-of-day report of the chosen terminal scope, from the last close-out to now, shown;
  // false (after "ErrorCloseout") when either read went unanswered.
  QCoro::Task<bool> RefetchEndOfDay();
  void DoPrint() const;

  // ---- QML
  bool isShift() const { return IsShift; }
  void setIsShift(bool value);
  bool isEOD() const { return !IsShift; }
  bool isAllTerminal() const { return IsAllTerminal; }
  QStringList staffNames() const;
  int currentStaffIndex() const;
  void setCurrentStaffIndex(int index);
  QStringList timeNames() const;
  int currentTimeIndex() const;
  void setCurrentTimeIndex(int index);
  bool blockTimeEdit() const { return BlockTimeEdit(); }
  QDateTime startTime() const;
  QDateTime endTime() const;
  void setStartTime(const QDateTime& value);
  void setEndTime(const QDateTime& value);
  QImage closeoutImage() const { return image_; }
  bool hasImage() const { return !image_.isNull(); }
  bool showInvalidCloseoutMessage() const { return ShowInvalidCloseoutMessage; }

 Q_SIGNALS:
  void isShiftChanged();
  void isAllTerminalChanged();
  void currentStaffChanged();
  void currentTimeChanged();
  void timesChanged();
  void closeoutImageChanged();
  void showInvalidCloseoutMessageChanged();

 private:
  CloseoutViewModel();
  // The report of the period set in Start and End, shown; false when it went unanswered.
  QCoro::Task<bool> Fetch(bool isShift, OptString terminal);
  OptString TerminalScope() const;

  bool isReady_ = false;
  QImage image_;
};

}  // namespace velk
