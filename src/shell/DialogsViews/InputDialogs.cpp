/*
 * Turns keys and button presses into edits of the typed value, and closing actions into a
 * DiagResult with that value as the answer. The rules for what a key may add, how the value is
 * shown and which staff member a code belongs to come from DialogRules; the code here applies them
 * and raises the change signals. Prepare replaces the former request's texts and input, so it has
 * to run before a dialog is shown again.
 */
#include "shell/DialogsViews/InputDialogs.h"

#include "model/utils/StringUtil.h"
#include "shell/core/Launch.h"

namespace velk {

// ---- InputDialogViewModel ----------------------------------------------------------------

void InputDialogViewModel::SetInput(const std::string& value) {
  // Input goes first because DisplayText is computed from it.
  SetField(Input, value, "input");
  SetField(DisplayText, DialogRules::InputDisplayText(Input, Type), "displayText");
}

void InputDialogViewModel::PushInput(const std::optional<std::string>& s) {
  SetInput(DialogRules::PushInput(Input, s, Type, MaxLength));
}

void InputDialogViewModel::PopInput() { SetInput(DialogRules::PopInput(Input)); }

// ---- VelkInputDialog ----------------------------------------------------------------------

VelkInputDialog::VelkInputDialog(QString name, bool withHistory, QObject* parent)
    : VelkDialogBase(std::move(name), false, parent), withHistory_(withHistory) {}

void VelkInputDialog::Prepare(const DialogRequest& request) {
  confirmText_ = TranslatedText("ConfirmBtn/Content");
  title_ = ToQ(request.Arg("Title"));
  viewModel_.Type = InputType(StringUtil::ToInt(request.Arg("Type", "1")));
  // A negative cap becomes 0, meaning none; converted to size_t as it is, -1 would turn into the
  // largest size.
  viewModel_.MaxLength = std::size_t(std::max(0, StringUtil::ToInt(request.Arg("MaxLength", "0"))));
  // Only the digits of the default are kept, for every kind.
  const std::string digits = StringUtil::ToNumeric(request.Arg("Default"));
  // Type is set above because SetInput formats with it. A Default of "12.50" arrives here as
  // "1250".
  viewModel_.SetInput(digits);
  // The kind may have changed with the same input: show it in the new kind's form.
  viewModel_.DisplayText = DialogRules::InputDisplayText(viewModel_.Input, viewModel_.Type);
  Q_EMIT viewModel_.DisplayTextChanged();
  Q_EMIT preparedChanged();
  TakeKeys();
}

// The input goes into the answer whichever button closed the dialog, so the result has to be
// checked before the data is used.
DialogAnswer VelkInputDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Data = viewModel_.Input;
  return a;
}

// 13 is carriage return and 8 is backspace. Letters are passed on for every kind, and
// DialogRules::PushInput decides what becomes of them. False tells the caller that the key was not
// used.
bool VelkInputDialog::OnKey(int code) {
  if (code == 13) {
    Close(DiagResult::Primary);
  } else if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) {
    viewModel_.PushInput(std::string(1, char(code)));
  } else if (code == 8) {
    viewModel_.PopInput();
  } else {
    return false;
  }
  return true;
}

void VelkInputDialog::ok() {
  Guarded([&] { Close(DiagResult::Primary); });
}
void VelkInputDialog::cancel() {
  // With a History button Secondary means history, so Cancel must give None to stay apart from it.
  Guarded([&] { Close(withHistory_ ? DiagResult::None : DiagResult::Secondary); });
}
void VelkInputDialog::history() {
  Guarded([&] {
    if (withHistory_) Close(DiagResult::Secondary);
  });
}
void VelkInputDialog::numberClicked(const QString& text) {
  Guarded([&] { viewModel_.PushInput(text.toStdString()); });
}
void VelkInputDialog::deleteClicked() {
  Guarded([&] { viewModel_.PopInput(); });
}

// ---- VelkInputDialog2 ---------------------------------------------------------------------

VelkInputDialog2::VelkInputDialog2(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkInputDialog2"), false, parent), confirmText_(TranslatedText("Confirm")) {}

void VelkInputDialog2::setInputValue(const QString& v) {
  // Stops a two-way QML binding from echoing the same text back and forth.
  if (inputValue_ == v) return;
  inputValue_ = v;
  Q_EMIT inputValueChanged();
}

void VelkInputDialog2::Prepare(const DialogRequest& request) {
  confirmText_ = TranslatedText("Confirm");
  header_ = ToQ(request.Arg("Title"));
  message_ = ToQ(request.Arg("Message"));
  secondaryText_ = ToQ(request.Arg("SecondaryText"));
  setInputValue(ToQ(request.Arg("Default")));
  Q_EMIT preparedChanged();
}

std::string VelkInputDialog2::GetInput() const { return DialogRules::KeepTextInput(inputValue_.toStdString()); }

DialogAnswer VelkInputDialog2::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Data = GetInput();
  return a;
}

void VelkInputDialog2::ok() {
  Guarded([&] { Close(DiagResult::Primary); });
}
void VelkInputDialog2::secondary() {
  Guarded([&] { Close(DiagResult::Secondary); });
}
void VelkInputDialog2::cancel() {
  Guarded([&] { Close(DiagResult::None); });
}

// ---- Passcode -----------------------------------------------------------------------------

bool PasscodeDialogViewModel::ValidatePin() {
  // The lookup has to come before the code is emptied. A miss also overwrites StaffMember with
  // null, so a member found earlier can't pass as the result.
  StaffMember = DialogRules::FindStaffByPasscode(Passcode);
  SetField(Passcode, std::string(), "Passcode");
  return StaffMember != nullptr;
}

VelkPasscodeInputDialog::VelkPasscodeInputDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkPasscodeInputDialog"), false, parent) {
  SetDiagResult(DiagResult::Primary);
}

void VelkPasscodeInputDialog::Reset() {
  viewModel_.setPasscode(QString());
  viewModel_.ResetStaff();
}

void VelkPasscodeInputDialog::Prepare(const DialogRequest&) {
  Reset();
  enterText_ = TranslatedText("EnterBtn/Content");
  promptText_ = TranslatedText("EmployeePinNumberText/Text");
  Q_EMIT preparedChanged();
  TakeKeys();
}

DialogAnswer VelkPasscodeInputDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  // Value is not set here when no member was found, for example when the dialog is closed without
  // a matching code.
  if (viewModel_.StaffMember) a.Value = viewModel_.StaffMember;
  return a;
}

bool VelkPasscodeInputDialog::OnKey(int code) {
  if (code == 13) {
    enter();
  } else if (code == 8) {
    viewModel_.PopInput();
  } else if (code >= 32 && code < 127) {
    // Typed as on the box: punctuation too, which the validation drops.
    viewModel_.AddInput(std::string(1, char(code)));
  } else {
    return false;
  }
  return true;
}

void VelkPasscodeInputDialog::numberClicked(const QString& text) {
  Guarded([&] { viewModel_.AddInput(text.toStdString()); });
}
void VelkPasscodeInputDialog::backspace() {
  Guarded([&] { viewModel_.PopInput(); });
}
void VelkPasscodeInputDialog::enter() {
  Guarded([&] {
    // A press arriving after the dialog closed would otherwise be checked as one more code and
    // could shake the box.
    if (!isOpen()) return;
    if (viewModel_.ValidatePin()) Close(DiagResult::Primary);
    else VibratePassword();
  });
}
void VelkPasscodeInputDialog::close() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

void VelkPasscodeInputDialog::VibratePassword() {
  // A counter, not a flag: two wrong codes running give 1 and then 2, and each is a change QML can
  // react to.
  ++shakes_;
  Q_EMIT shakesChanged();
}

}  // namespace velk
