/*
 * Each dialog here keeps what is typed in a view model or field that QML binds to, sets it afresh
 * in Prepare, and hands it back through MakeAnswer. Input arrives by the invokable methods and the
 * writable properties, or by OnKey where a dialog overrides it, and both routes change the same
 * stored value. The dialog layer reuses one instance for request after request, so whatever
 * Prepare doesn't reset carries over.
 */
#pragma once
// The dialogs that collect a typed value: the keypad dialogs (VelkInputDialog, and
// VelkInputDialogA with its History button) with their InputDialogViewModel, the text dialog
// without keypad (VelkInputDialog2), and the staff passcode dialog (VelkPasscodeInputDialog)
// with its PasscodeDialogViewModel.
#include <QString>

#include <memory>

#include "model/Staff.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/core/DialogRules.h"

namespace velk {

// Input is the raw value and DisplayText its form for the kind in Type. Both fields are public,
// but a change has to go through SetInput: writing Input directly would leave DisplayText stale
// and send no signal.
class InputDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString input READ input NOTIFY InputChanged)
  Q_PROPERTY(QString displayText READ displayText NOTIFY DisplayTextChanged)

 public:
  using _ViewModelBase::_ViewModelBase;
  QString input() const { return QString::fromStdString(Input); }
  QString displayText() const { return QString::fromStdString(DisplayText); }

  void SetInput(const std::string& value);
  // Type and MaxLength are read on each call, so they must be set before the first key.
  void PushInput(const std::optional<std::string>& s);
  void PopInput();
  std::string GetInputAsString() const { return Input; }
  int32_t GetInputAsInt() const { return DialogRules::InputAsInt(Input); }
  Decimal GetInputAsDecimal() const { return DialogRules::InputAsDecimal(Input); }

  InputType Type = InputType::String;
  std::size_t MaxLength = 0;  // 0: no cap beyond the kind's own
  std::string Input;
  std::string DisplayText;

 Q_SIGNALS:
  void InputChanged();
  void DisplayTextChanged();
};

// One class serves both keypad forms. The constructor's flag decides whether History works and
// which result Cancel gives, so a caller has to know the form to read the answer.
class VelkInputDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString title READ title NOTIFY preparedChanged)
  Q_PROPERTY(QString confirmText READ confirmText NOTIFY preparedChanged)
  Q_PROPERTY(bool hasHistory READ hasHistory CONSTANT)
  Q_PROPERTY(velk::InputDialogViewModel* viewModel READ viewModel CONSTANT)

 public:
  // withHistory: the VelkInputDialogA form (Cancel gives None, History gives Secondary).
  VelkInputDialog(QString name, bool withHistory, QObject* parent = nullptr);
  QString title() const { return title_; }
  QString confirmText() const { return confirmText_; }
  bool hasHistory() const { return withHistory_; }
  InputDialogViewModel* viewModel() { return &viewModel_; }

  std::string GetUserValueAsString() const { return viewModel_.GetInputAsString(); }
  int32_t GetUserValueAsInt() const { return viewModel_.GetInputAsInt(); }
  Decimal GetUserValueAsDecimal() const { return viewModel_.GetInputAsDecimal(); }

  Q_INVOKABLE void ok();
  Q_INVOKABLE void cancel();
  Q_INVOKABLE void history();
  // The on-screen keypad.
  Q_INVOKABLE void numberClicked(const QString& text);
  Q_INVOKABLE void deleteClicked();

 Q_SIGNALS:
  void preparedChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;
  bool OnKey(int code) override;

 private:
  // Not changed after construction, which is why hasHistory can be CONSTANT.
  bool withHistory_;
  QString title_;
  QString confirmText_;
  // Held by value, so the pointer QML gets stays valid as long as the dialog does.
  InputDialogViewModel viewModel_;
};

// The text is filtered only when the answer is read, so the field can show characters that the
// answer lacks: with "Room-5" typed, the answer holds "Room5".
class VelkInputDialog2 : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString header READ header NOTIFY preparedChanged)
  Q_PROPERTY(QString message READ message NOTIFY preparedChanged)
  Q_PROPERTY(QString inputValue READ inputValue WRITE setInputValue NOTIFY inputValueChanged)
  Q_PROPERTY(QString confirmText READ confirmText NOTIFY preparedChanged)
  Q_PROPERTY(QString secondaryText READ secondaryText NOTIFY preparedChanged)
  Q_PROPERTY(bool secondaryVisible READ secondaryVisible NOTIFY preparedChanged)

 public:
  explicit VelkInputDialog2(QObject* parent = nullptr);
  QString header() const { return header_; }
  QString message() const { return message_; }
  QString inputValue() const { return inputValue_; }
  void setInputValue(const QString& v);
  QString confirmText() const { return confirmText_; }
  QString secondaryText() const { return secondaryText_; }
  // Derived from the text, so an empty SecondaryText turns it off without a flag of its own.
  bool secondaryVisible() const { return !secondaryText_.isEmpty(); }

  // The text with everything but ASCII letters, digits, "_" and spaces removed.
  std::string GetInput() const;

  Q_INVOKABLE void ok();
  Q_INVOKABLE void secondary();
  Q_INVOKABLE void cancel();

 Q_SIGNALS:
  void preparedChanged();
  void inputValueChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  QString header_, message_, inputValue_, confirmText_, secondaryText_;
};

// Passcode holds the typed code until ValidatePin consumes it. StaffMember holds the outcome of
// the last validation, and is null when that failed or none has run since ResetStaff.
class PasscodeDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString Passcode READ passcode WRITE setPasscode NOTIFY PasscodeChanged)

 public:
  using _ViewModelBase::_ViewModelBase;
  QString passcode() const { return QString::fromStdString(Passcode); }
  void setPasscode(const QString& v) { SetField(Passcode, v.toStdString(), "Passcode"); }

  // Appends without a cap or a filter: "12" and then "-" give "12-".
  void AddInput(const std::string& s) { SetField(Passcode, Passcode + s, "Passcode"); }
  void PopInput() { SetField(Passcode, DialogRules::PopInput(Passcode), "Passcode"); }
  // Finds the member whose passcode was typed (letters and digits, case-sensitive) and empties
  // the passcode; returns whether one was found.
  bool ValidatePin();
  // Emits nothing, as StaffMember is not a property.
  void ResetStaff() { StaffMember = nullptr; }

  std::string Passcode;
  // Shared, so an answer already given keeps its member after ResetStaff.
  std::shared_ptr<Staff> StaffMember;

 Q_SIGNALS:
  void PasscodeChanged();
};

// Pressing enter closes it with Primary only when the code matched; a wrong code leaves it open
// and emptied for another try.
class VelkPasscodeInputDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::PasscodeDialogViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QString enterText READ enterText NOTIFY preparedChanged)
  Q_PROPERTY(QString promptText READ promptText NOTIFY preparedChanged)
  // Counts the wrong codes: each change shakes the passcode box.
  Q_PROPERTY(int shakes READ shakes NOTIFY shakesChanged)

 public:
  explicit VelkPasscodeInputDialog(QObject* parent = nullptr);
  PasscodeDialogViewModel* viewModel() { return &viewModel_; }
  QString enterText() const { return enterText_; }
  QString promptText() const { return promptText_; }
  int shakes() const { return shakes_; }

  // Empties both the code and the member found; shakes_ keeps counting.
  void Reset();
  std::shared_ptr<Staff> GetStaff() const { return viewModel_.StaffMember; }

  Q_INVOKABLE void numberClicked(const QString& text);
  Q_INVOKABLE void backspace();
  Q_INVOKABLE void enter();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void preparedChanged();
  void shakesChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;
  bool OnKey(int code) override;

 private:
  void VibratePassword();

  PasscodeDialogViewModel viewModel_;
  QString enterText_, promptText_;
  int shakes_ = 0;
};

}  // namespace velk
