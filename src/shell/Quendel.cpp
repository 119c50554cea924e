/*
 * Holds what the shell's QML binds to: the toast cards, the busy overlay and the current frame.
 * The constructor subscribes to application-wide events and the destructor takes the subscriptions
 * back. Toasts, set-up state changes and bridge connections are queued to this object's thread,
 * while busy and network events are handled directly in the call that raises them. Frame changes
 * go through SetFrame, which leaves the old page before announcing the new one.
 */
#include "shell/Quendel.h"

#include <QMetaObject>
#include <QPointer>

#include <stdexcept>

#include "model/LoggingService.h"
#include "services/Bridge.h"
#include "shell/App.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"

namespace velk {

Quendel::Quendel(QObject* parent) : QObject(parent) {
  // The callbacks capture a bare this, so each subscription id is kept for the destructor.
  toastSubscription_ = StateManager::ToastEvent.Subscribe(
      [this](const void*, NoticeType type, const std::optional<std::string>& text) { StateManager_ToastEvent(type, text); });
  busySubscription_ = StateManager::POSIsBusyEvent.Subscribe(
      [this](const void*, const BlockEventArgs& e) { StateManager_POSIsBusyEvent(e); });
  connect(&cooldown_, &CooldownButton::Click, this, [this] { CDButton_Click(); });
  setupSubscription_ = StateManager::SetupStateChangedEvent.Subscribe([this](POS_STATE, SETUP_STATE state) {
    // Passing this as the context drops a queued call if the page is destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, state] { Guarded([&] { StateManager_StateChangedEvent(state); }); }, Qt::QueuedConnection);
  });
  connectedSubscription_ = Bridge::Connected.Subscribe([this] {
    QMetaObject::invokeMethod(this, [this] { Guarded([&] { MainPage_AppServiceConnected(); }); }, Qt::QueuedConnection);
  });
  if (App* app = App::Instance()) {
    networkSubscription_ = app->Network().Changed.Subscribe(
        [this](NetworkStatus::Reachability r) { OnNetworkStatusChange(r); });
  }
  // frameSource_ is still empty here, so this first SetFrame leaves no page.
  SetFrame(ModuleUrl(QStringLiteral("PlaceholderPage.qml")), QString());
}

Quendel::~Quendel() {
  StateManager::ToastEvent.Unsubscribe(toastSubscription_);
  StateManager::POSIsBusyEvent.Unsubscribe(busySubscription_);
  StateManager::SetupStateChangedEvent.Unsubscribe(setupSubscription_);
  Bridge::Connected.Unsubscribe(connectedSubscription_);
  // The checked ids may never have been set: there may have been no App, and the last two are made
  // on entering HOME.
  if (App* app = App::Instance(); app && networkSubscription_) app->Network().Changed.Unsubscribe(networkSubscription_);
  if (notificationSubscription_) UDPEventManager::NotificationUpdateEvent.Unsubscribe(notificationSubscription_);
  if (requestSubscription_) Bridge::RequestReceived.Unsubscribe(requestSubscription_);
  // The window was created without a parent, so nothing else deletes it.
  if (secondDisplay_) secondDisplay_->deleteLater();
}

void Quendel::StateManager_ToastEvent(NoticeType type, const std::optional<std::string>& text) {
  switch (type) {
    case NoticeType::Info: NoticeAsync(text); break;
    case NoticeType::Error: ErrorAsync(text); break;
    case NoticeType::Success: SuccessAsync(text); break;
    case NoticeType::Test: TestAsync(text); break;
    case NoticeType::Broadcast: BroadcastAsync(text); break;
    default: break;  // an unknown kind shows nothing
  }
}

// The text is copied into the queued call, because the caller's string may be gone when it runs.
void Quendel::Post(NoticeType type, const std::optional<std::string>& text) {
  if (!text || text->empty()) return;
  // The card is always made on the UI thread, after the caller's current step.
  QMetaObject::invokeMethod(
      this, [this, type, t = QString::fromStdString(*text)] { Guarded([&] { NewNotice(type, t); }); },
      Qt::QueuedConnection);
}

void Quendel::NewNotice(NoticeType type, const QString& text) { notices_.Add(int(type), text); }

void Quendel::StateManager_POSIsBusyEvent(const BlockEventArgs& e) {
  if (e.IsBlock) {
    BlockUI(e.Message, e.Callback);
  } else {
    UnblockUI();
  }
}

void Quendel::BlockUI(const std::optional<std::string>& message, std::function<void()> callback) {
  blockVisible_ = true;
  blockText_ = QString::fromStdString(message.value_or(std::string()));
  // Read before the callback is moved away on the next line. Cancel is offered only when there is
  // something to call.
  cancelVisible_ = bool(callback);
  cooldown_.StartCooldown(15, std::move(callback));
  Q_EMIT blockChanged();
}

void Quendel::UnblockUI() {
  blockVisible_ = false;
  Q_EMIT blockChanged();
}

void Quendel::CDButton_Click() {
  // Only the text changes; the overlay stays up until UnblockUI.
  blockText_ = QStringLiteral("Canceling");
  Q_EMIT blockChanged();
}

void Quendel::SetFrame(const QUrl& source, const QString& name) {
  // The start-up page shown so far is left: its coroutines stop, its dialogs close.
  if (!frameSource_.isEmpty()) PageLife::PageLeft();
  // Both fields are set before the one signal, so bindings never see a new source with the old
  // name.
  frameSource_ = source;
  frameName_ = name;
  Q_EMIT frameChanged();
}

void Quendel::navigationFailed(const QUrl& source, const QString& error) {
  Guarded([&] {
    QString page = source.fileName();
    // "MainPage.qml" becomes "MainPage"; a name without the ending is left whole.
    page.chop(page.endsWith(QStringLiteral(".qml")) ? 4 : 0);
    // The QML error text is logged here because the exception carries only the page name.
    if (!error.isEmpty()) LoggingService::LogPOSEvent({{"Page", error.toStdString()}});
    throw std::runtime_error("Failed to load Page VelkPos." + page.toStdString());
  });
}

}  // namespace velk
