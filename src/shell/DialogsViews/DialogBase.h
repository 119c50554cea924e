#pragma once
// What every shared dialog of the shell has: it is shown by Run and completes when it closed,
// reports the button that closed it (DiagResult), and may take the window's keys while open.
//
// A dialog closes only through its own buttons, except a light-dismiss dialog, which a tap
// outside it or Escape also closes with None. A dialog destroyed while open completes its
// caller with a failure answer, which the prompts turn into their busy result.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

#include "shell/ViewModelBase.h"
#include "shell/core/DialogPresenter.h"

class QKeyEvent;

namespace velk {

// Takes the key presses of every window of the application while attached (the window-wide
// KeyPress of the keypad and passcode dialogs). Detached on every close.
class WindowKeyHook : public QObject {
  Q_OBJECT

 public:
  // The character code of a key: 13 Enter, 8 Backspace, 27 Escape, else its first character
  // (0 when it has none). Returns whether the key was used (then no item sees it).
  using Handler = std::function<bool(int code)>;
  explicit WindowKeyHook(QObject* parent = nullptr) : QObject(parent) {}
  ~WindowKeyHook() override { Detach(); }
  void Attach(Handler handler);
  void Detach();
  bool Attached() const { return attached_; }
  // Hooks attached now, over all dialogs (tests).
  static int AttachedCount();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Handler handler_;
  bool attached_ = false;
};

// The text of a translation key, for the dialogs' own labels.
QString TranslatedText(const char* key);
QString ToQ(const std::string& s);

class VelkDialogBase : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
  Q_PROPERTY(int diagResult READ diagResult NOTIFY diagResultChanged)
  Q_PROPERTY(bool lightDismiss READ lightDismiss CONSTANT)
  Q_PROPERTY(QString dialogName READ dialogName CONSTANT)

 public:
  VelkDialogBase(QString name, bool lightDismiss, QObject* parent = nullptr);
  ~VelkDialogBase() override;

  bool isOpen() const { return open_; }
  int diagResult() const { return int(result_); }
  DiagResult DiagResultValue() const { return result_; }
  bool lightDismiss() const { return lightDismiss_; }
  QString dialogName() const { return name_; }

  // Prepares the dialog from the request, shows it and completes with its answer when it
  // closed. A dialog already open answers with a failure at once.
  QCoro::Task<DialogAnswer> Run(DialogRequest request);

  // A tap outside the dialog or Escape: closes a light-dismiss dialog with None.
  Q_INVOKABLE void dismiss();
  // Closes the dialog without a button (the page that opened it was left): its caller gets the
  // failure answer. Nothing when it is not open.
  void Abort();

 Q_SIGNALS:
  void isOpenChanged();
  void diagResultChanged();

 protected:
  // Fills the dialog for one showing (the request's texts and values).
  virtual void Prepare(const DialogRequest& request) = 0;
  // The answer given when it closes (DiagResult by default).
  virtual DialogAnswer MakeAnswer() const;
  // A key while the window's keys are taken (TakeKeys); returns whether it was used.
  virtual bool OnKey(int code);
  // Called once the dialog is shown / after it closed.
  virtual void Opened() {}
  virtual void Closed() {}

  // Sets DiagResult and hides the dialog (the caller then reads the answer).
  void Close(DiagResult result);
  // Hides without touching DiagResult.
  void Hide();
  void SetDiagResult(DiagResult result);
  // Takes the window's keys for the rest of this showing.
  void TakeKeys();

 private:
  // Hides the dialog and completes its caller: with the failure answer when aborted.
  void Shut(bool aborted);

  QString name_;
  bool lightDismiss_;
  bool open_ = false;
  DiagResult result_ = DiagResult::None;
  WindowKeyHook keys_;
  DialogWaiter waiter_;
};

}  // namespace velk
