/*
 * Declares two dialogs and a picker controller that exchange dates with QML as QDate or QTime and
 * with the rest of the program as DateTime and TimeSpan. The dialogs get their life cycle from
 * VelkDialogBase: Prepare fills them, the invokable methods change them, and MakeAnswer attaches a
 * value when there is a complete result. The controller is no dialog: QML creates it and binds to
 * selectedTime.
 */
#pragma once
// Dates and times picked without the machine's regional formats: the due-time dialog
// (VelkDateTimeDialog with DateTimeDialogViewModel), the date-range dialog (FromToDialog) and
// the 12-hour time picker's controller (NoLocaleTimePicker.qml creates it).
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

#include "model/OrderEntryEntities.h"
#include "model/Requests.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/core/DialogRules.h"

namespace velk {

// The date and the clock face are stored separately: changing the hour, minutes or period does not
// touch DefaultDateTime, whose own time of day is just what it was set with. The real due time
// exists only once DialogRules::DueTimeOf joins them.
class DateTimeDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantList AllowedHours READ allowedHours CONSTANT)
  Q_PROPERTY(QStringList AllowedMinutes READ allowedMinutes CONSTANT)
  Q_PROPERTY(int SelectedHour READ selectedHour WRITE setSelectedHour NOTIFY SelectedHourChanged)
  Q_PROPERTY(QString SelectedMinutes READ selectedMinutes WRITE setSelectedMinutes NOTIFY SelectedMinutesChanged)
  Q_PROPERTY(QString Period READ period WRITE setPeriod NOTIFY PeriodChanged)
  Q_PROPERTY(QDate DefaultDateTime READ defaultDate WRITE setDefaultDate NOTIFY DefaultDateTimeChanged)
  Q_PROPERTY(QDate MinimumDateTime READ minimumDate NOTIFY MinimumDateTimeChanged)
  Q_PROPERTY(int PrepMinutes READ prepMinutes WRITE setPrepMinutes NOTIFY PrepMinutesChanged)

 public:
  using _ViewModelBase::_ViewModelBase;
  // Numbers without padding, matching the int SelectedHour, whereas the minutes are padded texts
  // matching SelectedMinutes.
  QVariantList allowedHours() const;
  QStringList allowedMinutes() const;
  int selectedHour() const { return SelectedHour; }
  // The text passed to SetField is the property's name, here and in the other setters; rename the
  // two together.
  void setSelectedHour(int v) { SetField(SelectedHour, v, "SelectedHour"); }
  QString selectedMinutes() const { return ToQ(SelectedMinutes); }
  void setSelectedMinutes(const QString& v) { SetField(SelectedMinutes, v.toStdString(), "SelectedMinutes"); }
  QString period() const { return ToQ(Period); }
  void setPeriod(const QString& v) { SetField(Period, v.toStdString(), "Period"); }
  QDate defaultDate() const;
  // A day that does not exist, such as 30 February from pickDate, makes an invalid QDate and
  // changes nothing.
  void setDefaultDate(const QDate& d);
  QDate minimumDate() const;
  int prepMinutes() const { return PrepMinutes; }
  void setPrepMinutes(int v) { SetField(PrepMinutes, v, "PrepMinutes"); }

  // A day of the calendar (month 1-12).
  Q_INVOKABLE void pickDate(int year, int month, int day) { setDefaultDate(QDate(year, month, day)); }
  // Sets the date and the clock face together; setDefaultDate changes the day alone.
  void SetDateTime(const DateTime& initial);
  void SetMinutes(int minutes) { setPrepMinutes(minutes); }

  // The starting face reads 12:00 AM, midnight, until SetDateTime replaces it.
  int SelectedHour = 12;
  std::string SelectedMinutes = "00";
  std::string Period = "AM";
  DateTime DefaultDateTime;
  int PrepMinutes = 0;

 Q_SIGNALS:
  void SelectedHourChanged();
  void SelectedMinutesChanged();
  void PeriodChanged();
  void DefaultDateTimeChanged();
  void MinimumDateTimeChanged();
  void PrepMinutesChanged();
};

// Not light-dismiss, so a tap outside or Escape does not close it; the user leaves through enter
// or close.
class VelkDateTimeDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::DateTimeDialogViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QString selectTimeText READ selectTimeText NOTIFY preparedChanged)

 public:
  explicit VelkDateTimeDialog(QObject* parent = nullptr);
  // Points to a member that lives as long as the dialog. The same object is refilled for each
  // showing, so bindings to it stay valid.
  DateTimeDialogViewModel* viewModel() { return &viewModel_; }
  QString selectTimeText() const { return selectTimeText_; }
  // None unless confirmed: the chosen date at the chosen time, and the preparation minutes.
  std::optional<DueTimeRequest> GetResult() const;

  // Closes with Primary, the one result for which GetResult returns a value.
  Q_INVOKABLE void enter();
  // Closes with Secondary, so the picks are not reported.
  Q_INVOKABLE void close();
  Q_INVOKABLE void togglePeriod();

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  DateTimeDialogViewModel viewModel_;
  QString selectTimeText_;
};

// Light-dismiss and without buttons of its own: it ends when both dates are picked or when it is
// dismissed. DiagResult is None either way, so a caller must look at the answer's value.
class FromToDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
  Q_PROPERTY(QString toText READ toText NOTIFY changed)
  Q_PROPERTY(QDate fromDate READ fromDate NOTIFY changed)
  Q_PROPERTY(QDate toDate READ toDate NOTIFY changed)

 public:
  explicit FromToDialog(QObject* parent = nullptr);
  QString fromText() const { return fromText_; }
  QString toText() const { return toText_; }
  QDate fromDate() const { return from_; }
  QDate toDate() const { return to_; }

  // Both dates as picked (no order between them), or none unless both were picked.
  std::optional<DateDTO> GetFromTo() const;
  // A date picked on a calendar (an invalid date: the calendar's choice was cleared). The
  // dialog closes itself once both are picked.
  void PickFrom(const QDate& date);
  // The two dates may be picked in either order; whichever comes second closes the dialog.
  void PickTo(const QDate& date);
  // The same from a calendar's day (month 1-12).
  Q_INVOKABLE void pickFrom(int year, int month, int day) { PickFrom(QDate(year, month, day)); }
  // The month counts from 1, while a JavaScript Date counts from 0. A month of 0 makes an invalid
  // date, which PickTo takes as a cleared choice.
  Q_INVOKABLE void pickTo(int year, int month, int day) { PickTo(QDate(year, month, day)); }

  // False before the first showing and during the reset in Prepare. A pick counts only when this
  // is true and the dialog is open.
  bool Ready = false;
  // Set by a valid pick and cleared by an invalid one, so going back on one side keeps the dialog
  // open until that side is picked again.
  bool FromSet = false;
  bool ToSet = false;

 Q_SIGNALS:
  void changed();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  void Pick(const QDate& date, QDate& picked, QString& text, bool& set, bool otherSet);
  QDate from_, to_;
  QString fromText_, toText_;
};

// SelectedTime is the single source: the column texts are derived from it, and a pick in a column
// changes the time first, which then renews the texts.
class NoLocaleTimePickerController : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(NoLocaleTimePickerController)
  // A QTime, or nothing (undefined) for no time.
  Q_PROPERTY(QVariant selectedTime READ selectedTime WRITE setSelectedTime NOTIFY SelectedTimeChanged)
  Q_PROPERTY(QStringList hours READ hours CONSTANT)
  Q_PROPERTY(QStringList minutes READ minutes CONSTANT)
  Q_PROPERTY(QStringList meridians READ meridians CONSTANT)
  Q_PROPERTY(QString selectedHours READ selectedHours NOTIFY SelectedHoursChanged)
  Q_PROPERTY(QString selectedMinutes READ selectedMinutes NOTIFY SelectedMinutesChanged)
  Q_PROPERTY(QString selectedMeridians READ selectedMeridians NOTIFY SelectedMeridiansChanged)
  Q_PROPERTY(QString displayTime READ displayTime NOTIFY SelectedTimeChanged)

 public:
  // The parent is optional because QML needs a constructor it can call without arguments.
  explicit NoLocaleTimePickerController(QObject* parent = nullptr);
  QVariant selectedTime() const;
  void setSelectedTime(const QVariant& v);
  QStringList hours() const;
  QStringList minutes() const;
  // Fixed texts, so the column does not follow the machine's regional settings.
  QStringList meridians() const { return {QStringLiteral("AM"), QStringLiteral("PM")}; }
  // With no time chosen this is empty. Apply ignores empty text, so a column that reports its
  // blank state back does not choose a time by accident.
  QString selectedHours() const { return ToQ(texts_.Hours.value_or(std::string())); }
  QString selectedMinutes() const { return ToQ(texts_.Minutes.value_or(std::string())); }
  QString selectedMeridians() const { return ToQ(texts_.Meridians.value_or(std::string())); }
  // Formatted from SelectedTime itself at each read, not from texts_, so it follows
  // SelectedTimeChanged alone.
  QString displayTime() const { return ToQ(DialogRules::DisplayTime(SelectedTime)); }

  void SetSelectedTime(std::optional<TimeSpan> time);
  void ReloadSelectedTime();
  Q_INVOKABLE void hourChanged(const QString& text);
  Q_INVOKABLE void minuteChanged(const QString& text);
  Q_INVOKABLE void meridianChanged(const QString& text);

  // Change it through SetSelectedTime: a direct write leaves texts_ behind and sends no signal.
  std::optional<TimeSpan> SelectedTime;
  // The time of day now (tests replace it).
  std::function<TimeSpan()> Now;

 Q_SIGNALS:
  void SelectedTimeChanged();
  void SelectedHoursChanged();
  void SelectedMinutesChanged();
  void SelectedMeridiansChanged();

 private:
  // A plain function pointer, so a rule must be a free or static function; a lambda with captures
  // does not fit.
  void Apply(std::optional<TimeSpan> (*pick)(TimeSpan, const std::string&), const QString& text);
  DialogRules::PickerTexts texts_;
};

}  // namespace velk
