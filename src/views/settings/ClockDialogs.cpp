/*
 * These three dialogs fill their texts or rows from a request, let the page read them as
 * properties, and turn a button press into an answer for the clock flow. Prepare takes the typed
 * payload out of the request and emits the change signals; the button handlers record the choice
 * and then close with Primary or Secondary. MakeAnswer packs the choice into the answer's Data,
 * and the static readers SelectedID and FlagOf unpack it again, so each writer and its reader must
 * keep the same format.
 */
#include "views/settings/ClockDialogs.h"

#include <QVariantMap>

#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/Launch.h"
#include "views/ViewTexts.h"

namespace velk {

void RegisterClockDialogs() {
  // The Name registered here is the key the clock flow puts in a request's Dialog field, so both
  // sides must use the same constant.
  DialogRegistry::Register(VelkShiftSelectionDialog::Name, QStringLiteral("VelkShiftSelectionDialog.qml"),
                           [] { return std::make_unique<VelkShiftSelectionDialog>(); });
  DialogRegistry::Register(SuperfluousHoursDialog::Name, QStringLiteral("SuperfluousHoursDialog.qml"),
                           [] { return std::make_unique<SuperfluousHoursDialog>(); });
  DialogRegistry::Register(ClockInOutSuccessDialog::Name, QStringLiteral("ClockInOutSuccessDialog.qml"),
                           [] { return std::make_unique<ClockInOutSuccessDialog>(); });
}

// ---- VelkShiftSelectionDialog -----------------------------------------------------------------

VelkShiftSelectionDialog::VelkShiftSelectionDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

// any_cast matches the exact type only, so the payload must be a Shifts vector itself; anything
// else gives an empty list, not an error.
void VelkShiftSelectionDialog::Prepare(const DialogRequest& request) {
  const auto* shifts = std::any_cast<Shifts>(&request.Payload);
  ResetDialog(request.Arg(HeaderArg), shifts ? *shifts : Shifts{});
}

void VelkShiftSelectionDialog::ResetDialog(const std::string& header, Shifts shifts) {
  header_ = Q(header);
  list_ = std::move(shifts);
  // The instance is reused, so the selection and alert of the last showing must be cleared before
  // the page reads the new list.
  selected_ = -1;
  alert_ = false;
  Q_EMIT listChanged();
  Q_EMIT selectionChanged();
}

QVariantList VelkShiftSelectionDialog::shifts() const {
  QVariantList rows;
  for (const auto& s : list_) {
    // Rows are numbered without null entries while select() indexes list_ directly, so callers
    // pass a list free of nulls, as the clock-in flow does, to keep the two in step.
    if (!s) continue;
    rows.append(QVariantMap{{QStringLiteral("title"), Q(s->Title)},
                            {QStringLiteral("period"), Q(ClockInOut::Period(s->Start, s->End, s->Duration()))}});
  }
  return rows;
}

std::shared_ptr<Shift> VelkShiftSelectionDialog::GetSelection() const {
  if (selected_ < 0 || selected_ >= int(list_.size())) return nullptr;
  return list_[std::size_t(selected_)];
}

void VelkShiftSelectionDialog::select(int index) {
  Guarded([&] {
    // An index outside the list is ignored and leaves the earlier selection and alert as they
    // were.
    if (index < 0 || index >= int(list_.size())) return;
    selected_ = index;
    alert_ = false;
    Q_EMIT selectionChanged();
  });
}

void VelkShiftSelectionDialog::ok() {
  Guarded([&] {
    // An empty list passes this test, so OK then closes with Primary but without Data, which
    // SelectedID reads as no shift.
    if (!list_.empty() && !GetSelection()) {
      alert_ = true;
      Q_EMIT selectionChanged();
      return;
    }
    Close(DiagResult::Primary);
  });
}

void VelkShiftSelectionDialog::cancel() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

DialogAnswer VelkShiftSelectionDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (a.Result == DiagResult::Primary) {
    // A shift without an ID still sets Data, to an empty string, so Data is missing only when
    // nothing was selected.
    if (const auto shift = GetSelection()) a.Data = shift->ID.value_or(std::string());
  }
  return a;
}

// Cancel, a failed showing and OK without a selection all come back as nullopt, so the caller has
// one case to test before it goes on.
std::optional<std::string> VelkShiftSelectionDialog::SelectedID(const DialogAnswer& answer) {
  if (answer.Failed || answer.Result != DiagResult::Primary || !answer.Data) return std::nullopt;
  return answer.Data;
}

// ---- SuperfluousHoursDialog -------------------------------------------------------------------

SuperfluousHoursDialog::SuperfluousHoursDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

void SuperfluousHoursDialog::Prepare(const DialogRequest& request) {
  if (const auto* r = std::any_cast<OvertimeRequest>(&request.Payload))
    UpdateSuperfluousHoursInfo(r->StaffName, r->ShiftRecord, r->ClockIn, r->Now);
}

void SuperfluousHoursDialog::UpdateSuperfluousHoursInfo(const std::string& staffName, const Shift& shift,
                                                        const DateTime& clockIn, const DateTime& now) {
  // The texts are worked out once from the request's Now, so the hours shown stay fixed while the
  // dialog is open.
  texts_ = ClockInOut::Overtime(staffName, shift, clockIn, now);
  Q_EMIT textsChanged();
}

QString SuperfluousHoursDialog::staffName() const { return Q(texts_.StaffName); }
QString SuperfluousHoursDialog::attendanceRecord() const { return Q(texts_.AttendanceRecord); }
QString SuperfluousHoursDialog::shiftRecord() const { return Q(texts_.ShiftRecord); }
QString SuperfluousHoursDialog::overtimeHours() const { return Q(texts_.OvertimeHours); }

void SuperfluousHoursDialog::approve() {
  Guarded([&] {
    // Set before Close, because MakeAnswer copies Flag into the answer.
    Flag = AttendanceFlag::ApproveOT;
    Close(DiagResult::Primary);
  });
}

void SuperfluousHoursDialog::deny() {
  Guarded([&] {
    Flag = AttendanceFlag::Normal;
    Close(DiagResult::Secondary);
  });
}

DialogAnswer SuperfluousHoursDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  // The flag travels as its enum number in text form; FlagOf compares against the same conversion.
  a.Data = std::to_string(int(Flag));
  return a;
}

AttendanceFlag SuperfluousHoursDialog::FlagOf(const DialogAnswer& answer) {
  // Approval needs both Primary and the matching number, so a Flag left from an earlier showing
  // cannot count as approval.
  if (answer.Failed || answer.Result != DiagResult::Primary) return AttendanceFlag::Normal;
  return answer.Data == std::to_string(int(AttendanceFlag::ApproveOT)) ? AttendanceFlag::ApproveOT
                                                                       : AttendanceFlag::Normal;
}

// ---- ClockInOutSuccessDialog ------------------------------------------------------------------

ClockInOutSuccessDialog::ClockInOutSuccessDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

void ClockInOutSuccessDialog::Prepare(const DialogRequest& request) {
  const auto* texts = std::any_cast<GreetingTexts>(&request.Payload);
  // A payload of another type blanks the texts, so the greeting of the previous person does not
  // stay on show.
  texts_ = texts ? *texts : GreetingTexts{};
  Q_EMIT textsChanged();
}

QString ClockInOutSuccessDialog::greeting() const { return Q(texts_.Greeting); }
QString ClockInOutSuccessDialog::staffName() const { return Q(texts_.StaffName); }
QString ClockInOutSuccessDialog::phrase() const { return Q(texts_.Phrase); }
// The record is empty for a welcome; attendanceShown tells that apart from a text to display, as
// shiftShown does for the shift.
QString ClockInOutSuccessDialog::attendanceRecord() const { return Q(texts_.AttendanceRecord); }
QString ClockInOutSuccessDialog::shiftRecord() const { return Q(texts_.ShiftRecord); }

void ClockInOutSuccessDialog::close() {
  Guarded([&] { Close(DiagResult::Primary); });
}

}  // namespace velk
