#pragma once
// The clock button's three dialogs: the choice among a staff member's shifts
// (VelkShiftSelectionDialog), the overtime question of a late clock-out (SuperfluousHoursDialog)
// and the welcome or goodbye after a clock-in or clock-out (ClockInOutSuccessDialog). Each is
// one reused instance, refilled from its request before every showing.
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/Staff.h"
#include "model/core/DateTime.h"
#include "shell/DialogsViews/DialogBase.h"
#include "views/settings/ClockInOut.h"

namespace velk {

// Registers the three with the dialog layer (the application calls it at start).
void RegisterClockDialogs();

class VelkShiftSelectionDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString header READ header NOTIFY listChanged)
  Q_PROPERTY(QVariantList shifts READ shifts NOTIFY listChanged)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
  Q_PROPERTY(bool alert READ alert NOTIFY selectionChanged)

 public:
  static constexpr const char* Name = "VelkShiftSelectionDialog";
  static constexpr const char* HeaderArg = "Header";
  using Shifts = std::vector<std::shared_ptr<Shift>>;  // the request's payload, in the order shown

  explicit VelkShiftSelectionDialog(QObject* parent = nullptr);

  // Sets the header and the list; no entry is selected.
  void ResetDialog(const std::string& header, Shifts shifts);
  std::shared_ptr<Shift> GetSelection() const;
  // The shift id of a closed dialog: only OK with a selection gives one.
  static std::optional<std::string> SelectedID(const DialogAnswer& answer);

  QString header() const { return header_; }
  QVariantList shifts() const;
  int selectedIndex() const { return selected_; }
  bool alert() const { return alert_; }

  Q_INVOKABLE void select(int index);
  // With entries and none selected, the list is bordered in the alert colour and the dialog
  // stays open; else it closes with Primary.
  Q_INVOKABLE void ok();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void listChanged();
  void selectionChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  QString header_;
  Shifts list_;
  int selected_ = -1;
  bool alert_ = false;
};

// What the overtime dialog shows: the staff member, their shift and clock-in, and the moment
// the question is asked.
struct OvertimeRequest {
  std::string StaffName;
  Shift ShiftRecord;
  DateTime ClockIn;
  DateTime Now;
};

class SuperfluousHoursDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString staffName READ staffName NOTIFY textsChanged)
  Q_PROPERTY(QString attendanceRecord READ attendanceRecord NOTIFY textsChanged)
  Q_PROPERTY(QString shiftRecord READ shiftRecord NOTIFY textsChanged)
  Q_PROPERTY(QString overtimeHours READ overtimeHours NOTIFY textsChanged)

 public:
  static constexpr const char* Name = "SuperfluousHoursDialog";

  explicit SuperfluousHoursDialog(QObject* parent = nullptr);

  void UpdateSuperfluousHoursInfo(const std::string& staffName, const Shift& shift, const DateTime& clockIn,
                                  const DateTime& now);
  // The flag of a closed dialog: ApproveOT only after Approve.
  static AttendanceFlag FlagOf(const DialogAnswer& answer);

  QString staffName() const;
  QString attendanceRecord() const;
  QString shiftRecord() const;
  QString overtimeHours() const;

  Q_INVOKABLE void approve();
  Q_INVOKABLE void deny();

  AttendanceFlag Flag = AttendanceFlag::Normal;

 Q_SIGNALS:
  void textsChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  OvertimeTexts texts_;
};

class ClockInOutSuccessDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString greeting READ greeting NOTIFY textsChanged)
  Q_PROPERTY(QString staffName READ staffName NOTIFY textsChanged)
  Q_PROPERTY(QString phrase READ phrase NOTIFY textsChanged)
  Q_PROPERTY(bool attendanceShown READ attendanceShown NOTIFY textsChanged)
  Q_PROPERTY(QString attendanceRecord READ attendanceRecord NOTIFY textsChanged)
  Q_PROPERTY(bool shiftShown READ shiftShown NOTIFY textsChanged)
  Q_PROPERTY(QString shiftRecord READ shiftRecord NOTIFY textsChanged)

 public:
  static constexpr const char* Name = "ClockInOutSuccessDialog";  // payload: GreetingTexts

  explicit ClockInOutSuccessDialog(QObject* parent = nullptr);

  QString greeting() const;
  QString staffName() const;
  QString phrase() const;
  bool attendanceShown() const { return texts_.AttendanceRecord.has_value(); }
  QString attendanceRecord() const;
  bool shiftShown() const { return texts_.ShiftRecord.has_value(); }
  QString shiftRecord() const;

  Q_INVOKABLE void close();

 Q_SIGNALS:
  void textsChanged();

 protected:
  void Prepare(const DialogRequest& request) override;

 private:
  GreetingTexts texts_;
};

}  // namespace velk
