/*
 * Turns picks on a calendar or a 12-hour clock face into date and time values, leaving the clock
 * arithmetic to DialogRules. The due-time dialog keeps date, hour, minutes and period apart and
 * joins them when it closes with Primary. The range dialog has no confirm button: the pick that
 * completes the pair hides it, and its answer is built during that hide. The time picker works the
 * other way round, keeping one time as the truth and deriving its texts from it after each change.
 */
#include "shell/DialogsViews/DateDialogs.h"

#include "model/core/AppLanguage.h"
#include "model/utils/StringUtil.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {
// Gives the bare day, so a caller that wants to keep a time of day has to add it back, as
// setDefaultDate does.
DateTime FromQDate(const QDate& d) { return DateTime(d.year(), d.month(), d.day()); }
QDate ToQDate(const DateTime& t) { return QDate(t.Year(), t.Month(), t.Day()); }
// The last value is included and each is padded to two digits: Steps(0, 55, 5) gives 12 texts,
// "00", "05" up to "55". The step must be above 0, or the loop would not reach its end.
QStringList Steps(int first, int last, int step) {
  QStringList list;
  for (int n = first; n <= last; n += step) list.append(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
  return list;
}
}  // namespace

// ---- DateTimeDialogViewModel --------------------------------------------------------------

QVariantList DateTimeDialogViewModel::allowedHours() const {
  QVariantList list;
  for (int h = 1; h <= 12; ++h) list.append(h);
  return list;
}

QStringList DateTimeDialogViewModel::allowedMinutes() const { return Steps(0, 55, 5); }

QDate DateTimeDialogViewModel::defaultDate() const { return ToQDate(DefaultDateTime); }

// Replaces the day and keeps the time of day: with 3 March 14:35 stored, picking 5 March gives 5
// March 14:35. An invalid date is ignored, so the last good one stays.
void DateTimeDialogViewModel::setDefaultDate(const QDate& d) {
  if (!d.isValid()) return;
  const DateTime date = FromQDate(d).Add(DefaultDateTime.TimeOfDay());
  SetField(DefaultDateTime, date, "DefaultDateTime");
}

// Reads the clock at each call. A QML binding asks again only on MinimumDateTimeChanged, which
// SetDateTime raises for each showing.
QDate DateTimeDialogViewModel::minimumDate() const { return ToQDate(DateTime::Now()); }

// Splits one moment into the date and the three clock-face fields, so that all of them describe
// the same time when the dialog opens.
void DateTimeDialogViewModel::SetDateTime(const DateTime& initial) {
  SetField(DefaultDateTime, initial, "DefaultDateTime");
  const DialogRules::ClockFace face = DialogRules::FaceOf(initial);
  setSelectedHour(face.Hour);
  SetField(SelectedMinutes, face.Minutes, "SelectedMinutes");
  SetField(Period, face.Period, "Period");
  Q_EMIT MinimumDateTimeChanged();
}

// ---- VelkDateTimeDialog -------------------------------------------------------------------

VelkDateTimeDialog::VelkDateTimeDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkDateTimeDialog"), false, parent) {}

void VelkDateTimeDialog::Prepare(const DialogRequest& r) {
  selectTimeText_ = TranslatedText("TimeDueText/Text");
  // A missing or unreadable "Default" falls back to the present moment.
  viewModel_.SetDateTime(DateTime::TryParse(r.Arg("Default")).value_or(DateTime::Now()));
  viewModel_.SetMinutes(StringUtil::ToInt(r.Arg("PrepMinutes")));
  Q_EMIT preparedChanged();
}

// MakeAnswer calls this while the dialog closes, so the view model still holds what the user saw
// when pressing the button.
std::optional<DueTimeRequest> VelkDateTimeDialog::GetResult() const {
  if (DiagResultValue() != DiagResult::Primary) return std::nullopt;
  const auto& vm = viewModel_;
  return DueTimeRequest(DialogRules::DueTimeOf(vm.DefaultDateTime, vm.SelectedHour, vm.SelectedMinutes, vm.Period),
                        vm.PrepMinutes);
}

DialogAnswer VelkDateTimeDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  // After Secondary the value stays unset and the caller gets the button alone.
  if (auto r = GetResult()) a.Value = *r;
  return a;
}

void VelkDateTimeDialog::enter() {
  Guarded([&] { Close(DiagResult::Primary); });
}
void VelkDateTimeDialog::close() {
  Guarded([&] { Close(DiagResult::Secondary); });
}
void VelkDateTimeDialog::togglePeriod() {
  // Goes through the setter rather than the field, so the screen is notified.
  Guarded([&] { viewModel_.setPeriod(ToQ(DialogRules::TogglePeriod(viewModel_.Period))); });
}

// ---- FromToDialog -------------------------------------------------------------------------

FromToDialog::FromToDialog(QObject* parent) : VelkDialogBase(QStringLiteral("FromToDialog"), true, parent) {}

void FromToDialog::Prepare(const DialogRequest&) {
  // Picks are refused while Ready is false, so a calendar reacting to the reset cannot record a
  // date halfway through it.
  Ready = false;
  FromSet = ToSet = false;
  from_ = to_ = QDate();
  fromText_.clear();
  toText_.clear();
  Ready = true;
  Q_EMIT changed();
}

// Serves both sides: picked, text and set refer to one side's members, and otherSet is the other
// side's flag. Picking 9 May as "from" with no "to" leaves the dialog open; picking 4 May as "to"
// then hides it, and the pair is returned as 9 May, 4 May.
void FromToDialog::Pick(const QDate& date, QDate& picked, QString& text, bool& set, bool otherSet) {
  if (!Ready || !isOpen() || !date.isValid()) {
    set = false;
    picked = QDate();
    Q_EMIT changed();
    return;
  }
  picked = date;
  text = ToQ(DialogRules::ShortDate(FromQDate(date), AppLanguage::PrimaryLanguageOverride()));
  set = true;
  Q_EMIT changed();
  // Must come last: hiding builds the answer through GetFromTo, which needs this side's flag and
  // date already stored. DiagResult stays None, so the caller recognises a finished range by its
  // value.
  if (otherSet) Hide();
}

void FromToDialog::PickFrom(const QDate& date) {
  Guarded([&] { Pick(date, from_, fromText_, FromSet, ToSet); });
}
void FromToDialog::PickTo(const QDate& date) {
  Guarded([&] { Pick(date, to_, toText_, ToSet, FromSet); });
}

std::optional<DateDTO> FromToDialog::GetFromTo() const {
  if (!FromSet || !ToSet || !from_.isValid() || !to_.isValid()) return std::nullopt;
  return DateDTO(FromQDate(from_), FromQDate(to_));
}

DialogAnswer FromToDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (auto r = GetFromTo()) a.Value = *r;
  return a;
}

// ---- NoLocaleTimePickerController ---------------------------------------------------------

NoLocaleTimePickerController::NoLocaleTimePickerController(QObject* parent)
    : _ViewModelBase(parent), Now([] { return DateTime::Now().TimeOfDay(); }) {}

QStringList NoLocaleTimePickerController::hours() const { return Steps(1, 12, 1); }
QStringList NoLocaleTimePickerController::minutes() const { return Steps(0, 55, 5); }

QVariant NoLocaleTimePickerController::selectedTime() const {
  if (!SelectedTime) return {};
  return QTime(SelectedTime->Hours(), SelectedTime->Minutes(), SelectedTime->Seconds());
}

// An undefined value from QML, or one that is no valid time, clears the choice. Fractions of a
// second are dropped.
void NoLocaleTimePickerController::setSelectedTime(const QVariant& v) {
  Guarded([&] {
    const QTime t = v.toTime();
    SetSelectedTime(v.isValid() && t.isValid() ? std::optional(TimeSpan::FromHMS(t.hour(), t.minute(), t.second()))
                                               : std::nullopt);
  });
}

void NoLocaleTimePickerController::SetSelectedTime(std::optional<TimeSpan> time) {
  // Stopping on an equal time keeps a two-way binding from echoing the same value back and forth.
  if (SelectedTime == time) return;
  SelectedTime = time;
  // The texts are renewed before SelectedTimeChanged, so a slot that reads them finds the new
  // ones.
  ReloadSelectedTime();
  Q_EMIT SelectedTimeChanged();
}

void NoLocaleTimePickerController::ReloadSelectedTime() {
  texts_ = DialogRules::PickerTextsOf(SelectedTime);
  Q_EMIT SelectedMeridiansChanged();
  Q_EMIT SelectedHoursChanged();
  Q_EMIT SelectedMinutesChanged();
}

// Shared by the three columns, with pick as the rule for one of them. With no time chosen yet the
// rule starts from the present time of day. If it returns nothing, the selection stays as it was.
void NoLocaleTimePickerController::Apply(std::optional<TimeSpan> (*pick)(TimeSpan, const std::string&),
                                         const QString& text) {
  if (text.isEmpty()) return;
  const TimeSpan current = SelectedTime ? *SelectedTime : Now();
  if (auto next = pick(current, text.toStdString())) SetSelectedTime(next);
}

void NoLocaleTimePickerController::hourChanged(const QString& text) {
  Guarded([&] { Apply(&DialogRules::PickHour, text); });
}
void NoLocaleTimePickerController::minuteChanged(const QString& text) {
  Guarded([&] { Apply(&DialogRules::PickMinute, text); });
}
void NoLocaleTimePickerController::meridianChanged(const QString& text) {
  Guarded([&] { Apply(&DialogRules::PickMeridian, text); });
}

}  // namespace velk
