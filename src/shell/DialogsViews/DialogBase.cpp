/*
 * Runs a dialog as a coroutine that waits until the dialog is closed. Run prepares and opens it,
 * then waits on waiter_; each way of closing ends in Shut, which completes that wait. The key hook
 * is an application-wide event filter that lives no longer than one showing.
 */
#include "shell/DialogsViews/DialogBase.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWindow>

#include <atomic>

#include "model/Globals.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {
std::atomic<int> attachedHooks{0};

int CodeOf(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Escape:
      return 27;
    default:
      break;
  }
  // Keys such as Shift carry no text and give 0, while a typed "a" gives 97.
  const QString text = e->text();
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

// The prompt goes on after the button's handler has finished.
void PostResume(std::coroutine_handle<> h) {
  // Without an application there is no event loop to post to, so the caller resumes at once,
  // inside the closing call.
  QObject* app = QCoreApplication::instance();
  if (!app) return h.resume();
  QMetaObject::invokeMethod(app, [h] { h.resume(); }, Qt::QueuedConnection);
}
}  // namespace

QString TranslatedText(const char* key) {
  return QString::fromStdString(Globals::GetTranslatedString(std::string(key)));
}
QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// ---- WindowKeyHook ------------------------------------------------------------------------

void WindowKeyHook::Attach(Handler handler) {
  // Attaching again swaps the handler but neither installs a second filter nor counts twice.
  handler_ = std::move(handler);
  if (attached_ || !QCoreApplication::instance()) return;
  QCoreApplication::instance()->installEventFilter(this);
  attached_ = true;
  ++attachedHooks;
}

void WindowKeyHook::Detach() {
  if (!attached_) return;
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  attached_ = false;
  handler_ = nullptr;
  --attachedHooks;
}

int WindowKeyHook::AttachedCount() { return attachedHooks; }

bool WindowKeyHook::eventFilter(QObject* watched, QEvent* event) {
  // A key reaches the window first and then its focus item: take it once, at the window.
  if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow*>(watched) || !handler_) return false;
  const int code = CodeOf(static_cast<QKeyEvent*>(event));
  // Code 0 is never offered to the handler. Returning true consumes the event.
  return code != 0 && handler_(code);
}

// ---- VelkDialogBase -----------------------------------------------------------------------

VelkDialogBase::VelkDialogBase(QString name, bool lightDismiss, QObject* parent)
    : _ViewModelBase(parent), name_(std::move(name)), lightDismiss_(lightDismiss), waiter_(&PostResume) {}

// Detached before the members go, because the handler holds a pointer to this dialog.
VelkDialogBase::~VelkDialogBase() { keys_.Detach(); }

QCoro::Task<DialogAnswer> VelkDialogBase::Run(DialogRequest request) {
  if (open_ || waiter_.Armed()) co_return DialogAnswer::Failure();
  // Closing without a button never reports an earlier showing's button.
  SetDiagResult(DiagResult::None);
  // Comes before arming and opening, so an exception here leaves the dialog closed and ready for
  // another Run.
  Prepare(request);
  // Armed before the dialog opens, as a slot or Opened may close it at once.
  waiter_.Arm();
  open_ = true;
  // Escape reaches a light-dismiss dialog without a key handler of its own.
  if (lightDismiss_) TakeKeys();
  Q_EMIT isOpenChanged();
  Opened();
  // `this` may be gone when the wait ends: nothing below touches it.
  co_return co_await waiter_.Wait();
}

void VelkDialogBase::dismiss() {
  Guarded([&] {
    if (open_ && lightDismiss_) Close(DiagResult::None);
  });
}

DialogAnswer VelkDialogBase::MakeAnswer() const {
  DialogAnswer a;
  a.Result = result_;
  return a;
}

bool VelkDialogBase::OnKey(int) { return false; }

void VelkDialogBase::SetDiagResult(DiagResult result) {
  if (result_ == result) return;
  result_ = result;
  Q_EMIT diagResultChanged();
}

void VelkDialogBase::Close(DiagResult result) {
  SetDiagResult(result);
  Hide();
}

void VelkDialogBase::Abort() { Shut(/*aborted=*/true); }

void VelkDialogBase::Hide() { Shut(/*aborted=*/false); }

void VelkDialogBase::Shut(bool aborted) {
  // Makes a second close harmless: the caller is completed once.
  if (!open_) return;
  keys_.Detach();
  // Cleared before the signal, so slots already see a closed dialog.
  open_ = false;
  Q_EMIT isOpenChanged();
  Closed();
  // The answer is built after Closed, so a change made there still counts.
  waiter_.Complete(aborted ? DialogAnswer::Failure() : MakeAnswer());
}

void VelkDialogBase::TakeKeys() {
  keys_.Attach([this](int code) {
    return Guarded([&] {
      // A light-dismiss dialog uses up Escape here; in others it goes to OnKey like the rest.
      if (code == 27 && lightDismiss_) {
        dismiss();
        return true;
      }
      return OnKey(code);
    });
  });
}

}  // namespace velk
