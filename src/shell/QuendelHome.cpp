// The shell page's start-up states, its HOME steps, the alert sounds and the network-status
// toasts.
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

#include <QCoroTimer>

#include <atomic>
#include <mutex>

#include "model/Globals.h"
#include "model/LoggingService.h"
#include "services/Bridge.h"
#include "shell/App.h"
#include "shell/PageRegistry.h"
#include "shell/Quendel.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

// Guards callerIdStarter; the sound gap is atomic and needs no lock.
std::mutex hookMutex;
std::function<void()> callerIdStarter;
// Five seconds unless SetSoundGap changes it.
std::atomic<int64_t> soundGapMs{5000};

}  // namespace

void Quendel::SetCallerIdStarter(std::function<void()> starter) {
  std::lock_guard lock(hookMutex);
  callerIdStarter = std::move(starter);
}

void Quendel::SetSoundGap(std::chrono::milliseconds gap) { soundGapMs = gap.count(); }

void Quendel::navigatedTo() {
  // The page is passed as a parameter, not captured: parameters are copied into the coroutine's
  // frame, while captures would go with the temporary lambda. It is checked again after the wait,
  // since the page may have been closed meanwhile.
  Launch([](QPointer<Quendel> self) -> QCoro::Task<> {
    if (!self) co_return;
    co_await self->LaunchBridgeAsync();
    // Raises the set-up state event, which brings up the first start-up page through
    // StateManager_StateChangedEvent.
    if (self) StateManager::SetSetupState(SETUP_STATE::INIT);
  }(this));
}

QCoro::Task<> Quendel::LaunchBridgeAsync() {
  if (App* app = App::Instance()) app->StartCompanion();
  co_return;
}

QString Quendel::PageForSetupState(SETUP_STATE state) {
  switch (state) {
    case SETUP_STATE::INIT: return QStringLiteral("InitializationPage.qml");
    case SETUP_STATE::SETUP_TERMINAL: return QStringLiteral("Setup.qml");
    case SETUP_STATE::FETCH_DATA: return QStringLiteral("Splash.qml");
    case SETUP_STATE::HOME: return QStringLiteral("MainPage.qml");
  }
  // Reached only by a value outside the four cases; the caller takes the empty name as nothing to
  // show.
  return {};
}

void Quendel::StateManager_StateChangedEvent(SETUP_STATE state) {
  const QString page = PageForSetupState(state);
  if (page.isEmpty()) return;  // any other value shows nothing
  // Indexed by the state's numeric value, so the order must follow the enum. The empty-page check
  // above keeps unknown values away from it.
  static const char* names[] = {"INIT", "SETUP_TERMINAL", "FETCH_DATA", "HOME"};
  // Page and name are captured by value because HOME runs this after waits, when the locals are
  // gone.
  auto show = [this, page, name = QString::fromLatin1(names[int(state)])] {
    // A page the module does not have yet shows the placeholder naming the state.
    const bool present = QFile::exists(QStringLiteral(":/VelkPos/") + page);
    // This call leaves the old page; the next one finds an empty source, so PageLeft runs once for
    // the pair.
    SetFrame(QUrl(), QString());  // navigated again even when the same page is asked for twice
    SetFrame(ModuleUrl(present ? page : QStringLiteral("PlaceholderPage.qml")), name);
  };
  // The signed-in staff is cleared before the data-load page appears.
  if (state == SETUP_STATE::FETCH_DATA) StateManager::SetStaff(nullptr);
  if (state != SETUP_STATE::HOME) {
    show();
    return;
  }
  // HOME is shown only after its steps have finished; the other states show at once. show captures
  // a bare this, hence the guard check before calling it.
  Launch([](Quendel* self, std::function<void()> show) -> QCoro::Task<> {
    QPointer<Quendel> guard(self);
    co_await self->EnterHomeAsync();
    if (guard) show();
  }(this, show));
}

QCoro::Task<> Quendel::EnterHomeAsync() {
  QPointer<Quendel> guard(this);
  co_await StartAppWindowAsync();
  if (!guard) co_return;
  co_await ListenForOrdersChangesAsync();
  if (!guard) co_return;
  // Set after the first listening request, so a reconnect during these steps does not send a
  // second one; later reconnects do.
  homeReached_ = true;
  callerID_.Start();  // starts only what is not running yet
  std::function<void()> starter;
  {
    std::lock_guard lock(hookMutex);
    // Copied under the lock and called outside it, so a starter that calls SetCallerIdStarter
    // cannot deadlock.
    starter = callerIdStarter;
  }
  if (starter) starter();
}

QCoro::Task<> Quendel::StartAppWindowAsync() {
  QScreen* mainScreen = nullptr;
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    for (QWindow* w : app->topLevelWindows()) {
      // The customer window is skipped so that its screen is not taken for the main one.
      if (w != secondDisplay_ && w->isVisible() && w->screen()) {
        mainScreen = w->screen();
        break;
      }
    }
  }
  // Screens are told apart by identity: under some platforms two screens share a position.
  QScreen* other = nullptr;
  // Takes the first screen that is not the main one: with screens A and B and the main window on
  // B, that is A.
  for (QScreen* s : QGuiApplication::screens()) {
    if (s != mainScreen) {
      other = s;
      break;
    }
  }
  if (!other) co_return;  // one display: no customer window
  if (!secondDisplay_) {
    QQmlEngine* engine = qmlEngine(this);
    // There is an engine only when this object was created from QML; without one the step ends and
    // HOME carries on.
    if (!engine) co_return;
    QQmlComponent component(engine, ModuleUrl(QStringLiteral("CustomerDisplayWindow.qml")));
    auto* window = qobject_cast<QQuickWindow*>(component.create());
    // A QML error, or a root that is not a window, ends only this step. secondDisplay_ stays null,
    // so the next HOME entry tries again.
    if (!window) {
      LoggingService::LogPOSEvent(std::string("Customer Facing Display: ") + component.errorString().toStdString());
      co_return;
    }
    window->setTitle(QStringLiteral("Customer Facing Display"));
    secondDisplay_ = window;
  }
  // On later HOME entries a window still showing is left where it is; a hidden one is placed
  // again.
  if (!secondDisplay_->isVisible()) {
    QPointer<Quendel> guard(this);
    secondDisplay_->setScreen(other);
    App::ConfigureMainWindow(secondDisplay_);
    co_await Globals::SendToBridgeAsync("MoveSecondDisplay");
    if (!guard) co_return;
  }
}

QCoro::Task<> Quendel::ListenForOrdersChangesAsync() {
  QPointer<Quendel> guard(this);
  // Sent on each call, unlike the subscriptions below, because a restarted companion program has
  // to be told again.
  co_await Globals::SendToBridgeAsync("StartUDPClient");
  if (!guard) co_return;
  // Made once for the page's life: every later HOME entry (a data reload) finds them in place.
  if (!notificationSubscription_) {
    notificationSubscription_ = UDPEventManager::NotificationUpdateEvent.Subscribe(
        [this](const void*, const NotificationEventArgs& e) {
          // Copied out because the event's arguments are a reference that may not outlive this
          // callback.
          const NotificationSound sound = e.Sound;
          QMetaObject::invokeMethod(
              this, [this, sound] { Guarded([&] { UDPEventManager_NotificationUpdateEvent(sound); }); },
              Qt::QueuedConnection);
        });
  }
  if (!requestSubscription_) {
    // Not tied to one connection: a restarted companion program's messages arrive here too.
    requestSubscription_ =
        Bridge::RequestReceived.Subscribe([](const BridgeValueSet& request) { UDPEventManager::ConnectionRequestReceived(request); });
  }
}

void Quendel::MainPage_AppServiceConnected() {
  if (!homeReached_) return;
  Launch([](QPointer<Quendel> self) -> QCoro::Task<> {
    if (self) co_await self->ListenForOrdersChangesAsync();
  }(this));
}

void Quendel::UDPEventManager_NotificationUpdateEvent(NotificationSound sound) {
  const auto settings = Globals::TerminalSettings();
  // Missing settings count as notifications off.
  if (!settings || !settings->ShowOONotification) return;
  if (sound == NotificationSound::OnlineOrder) Launch(PlayOOSound());
  if (sound == NotificationSound::QROrder) Launch(PlayQRSound());
}

QCoro::Task<> Quendel::PlayOOSound() {
  const auto sound = Globals::OnlineOrderSound();
  if (!sound) co_return;
  co_await Globals::SendToBridgeAsync("VolumeMax");
  const auto settings = Globals::TerminalSettings();
  const int count = settings ? settings->NotificationPlayCount : 0;
  // The bound is inclusive: a count of 2 plays three times, and 0 or missing settings play once. A
  // pause follows each play, the last included.
  for (int i = 0; i <= count; ++i) {
    // Nothing here touches the page after a wait, so no guard is needed and the loop can outlive
    // it.
    sound->Play();
    // The gap is read on each round, so a change applies from the next pause.
    co_await QCoro::sleepFor(std::chrono::milliseconds(soundGapMs.load()));
  }
}

QCoro::Task<> Quendel::PlayQRSound() {
  const auto sound = Globals::QROrderSound();
  if (!sound) co_return;
  co_await Globals::SendToBridgeAsync("VolumeMax");
  sound->Play();
}

void Quendel::OnNetworkStatusChange(NetworkStatus::Reachability reachability) {
  using R = NetworkStatus::Reachability;
  struct Row {
    bool connected;
    const char* telemetry;
    NoticeType toast;
    const char* key;
  };
  // A local-only network counts as not connected but gets an Info toast. Any other value falls to
  // the last row, which shares the Disconnected toast and differs only in its log text.
  const Row row = reachability == R::Disconnected ? Row{false, "No Internet", NoticeType::Error, "NoInternetConnection"}
                  : reachability == R::Online    ? Row{true, "Internet Connected", NoticeType::Success, "InternetConnected"}
                  : reachability == R::Local
                      ? Row{false, "Local Internet Only", NoticeType::Info, "LocalInternetConnectionOnly"}
                      : Row{false, "Internet Lost", NoticeType::Error, "NoInternetConnection"};
  // The flag is set before the toast is raised, so toast subscribers already read the new state.
  Globals::SetIsConnectedToInternet(row.connected);
  LoggingService::LogInternetEvent(std::string(row.telemetry));
  const std::string text = Globals::GetTranslatedString(std::string(row.key));
  switch (row.toast) {
    case NoticeType::Success: StateManager::SuccessToastEvent(text); break;
    case NoticeType::Info: StateManager::InfoToastEvent(text); break;
    default: StateManager::ErrorToastEvent(text); break;
  }
}

}  // namespace velk
