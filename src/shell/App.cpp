#include "shell/App.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <QCoroTask>

#include <atomic>

#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LoggingService.h"
#include "model/core/OwnedWait.h"
#include "picture/QtImageCodec.h"
#include "services/Bridge.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/core/CrashLog.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderManagerPeers.h"
#include "shell/core/StateManager.h"
#include "shell/main/LoginViewModel.h"
#include "shell/main/MainPage.h"
#include "shell/main/WebPage.h"
#include "shell/platform/BranchImageProvider.h"
#include "shell/platform/CompanionLauncher.h"

namespace velk {
namespace {

std::atomic<bool> quitting{false};

// Keeps a window full screen and refuses its close request, unless the application is ending.
class MainWindowGuard final : public QObject {
 public:
  explicit MainWindowGuard(QWindow* window) : QObject(window), window_(window) {
    connect(window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility v) {
      if (v != QWindow::FullScreen && v != QWindow::Hidden) EnterFullScreen();
    });
    connect(window, &QWindow::screenChanged, this, [this] { EnterFullScreen(); });
    window->installEventFilter(this);
  }

  void EnterFullScreen() {
    if (QScreen* screen = window_->screen()) {
      if (window_->geometry() != screen->geometry()) window_->setGeometry(screen->geometry());
    }
    if (window_->visibility() != QWindow::FullScreen) window_->showFullScreen();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_) {
      if (event->type() == QEvent::Close && !quitting) {
        event->ignore();
        return true;
      }
      if (event->type() == QEvent::Resize) {
        QScreen* screen = window_->screen();
        if (screen && window_->geometry() != screen->geometry()) {
          QMetaObject::invokeMethod(this, [this] { EnterFullScreen(); }, Qt::QueuedConnection);
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWindow* window_;
};

App* appInstance = nullptr;

// The busy overlay has settled once the window presented a frame with it (or without it), at
// most after the settle time: the page's work then starts behind an overlay the user already
// sees, without a fixed pause on every tap.
//
// One timer ends the wait: at the time limit, or at once when the next frame is presented (the
// frame may come from the render thread; the timer restarts in its own). The coroutine resumes
// from the timer's signal and touches nothing of the wait afterwards (a signal wait with a time
// limit of the coroutine library used its freed timer after such a resumption).
QCoro::Task<> SettleOnNextFrame(QPointer<QQuickWindow> window, std::chrono::milliseconds most) {
  if (!window) co_return;
  QTimer limit;
  limit.setSingleShot(true);
  const auto frame = QObject::connect(window.data(), &QQuickWindow::frameSwapped, &limit, [&limit] { limit.start(0); });
  SignalOrOwnerEnd wait(window.data(), &limit, &QTimer::timeout, [&limit, &window, most] {
    limit.start(most);
    window->update();
  });
  co_await wait;
  QObject::disconnect(frame);
}

int& BeforeApplication(int& argc) {
  App::PrepareInputMethod();
  return argc;
}

}  // namespace

void App::PrepareInputMethod() {
  qputenv("QT_IM_MODULE", QByteArrayLiteral("qtvirtualkeyboard"));
  qputenv("QT_VIRTUALKEYBOARD_DESKTOP_DISABLE", QByteArrayLiteral("1"));
}

App::App(int& argc, char** argv) : QGuiApplication(BeforeApplication(argc), argv) {
  appInstance = this;
  setApplicationName(QStringLiteral("velkpos"));
  Globals::GetVersion();
  setApplicationVersion(QString::fromStdString(Globals::GetVersion()));
  const InstallationSettings settings = Installation::Current();
  const auto started =
      TelemetryService::Start(settings.TelemetrySecret, settings.TelemetryTestSecret, Globals::IsPrerelease());
  if (!started.Started) qInfo("telemetry off: %s", started.Message.c_str());
  // The texts of the first language until the welcome page applies the terminal's own.
  if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/VelkIcons.ttf"));
  network_ = NetworkStatus::CreateForSystem();
  // Pictures of the reference data (logos, Base64 images) are decoded by Qt's image library.
  Globals::SetPictureDecoder(std::make_shared<QtImageCodec>());
  RegisterWebPages();
  RegisterMainPages();
  StateManager::SetNotificationFeed(OrderServerNotificationFeed());
  Globals::SetTerminalNameService(CommunicationOrder::TerminalNames());
  OrderManager::ConnectOrderClient();
  // The card voids, returns and the Clover display go to the order server and the companion.
  OrderManager::SetPeers(MakeClientOrderManagerPeers());
  // A LAN EXIT ends the event loop (windows and files closed in order), from any thread.
  UDPEventManager::SetExitHook([] { Quit(); });
}

App::~App() {
  engine_.reset();
  companion_.reset();
  if (bridge_) bridge_->Stop();
  appInstance = nullptr;
}

App* App::Instance() { return appInstance; }

bool App::notify(QObject* receiver, QEvent* event) {
  try {
    return QGuiApplication::notify(receiver, event);
  } catch (...) {
    UnhandledExceptions::HandleCurrent();
    return false;
  }
}

void App::ConfigureMainWindow(QWindow* window) {
  auto* guard = new MainWindowGuard(window);
  guard->EnterFullScreen();
}

bool App::StartCompanionChannel() {
  try {
    bridge_ = std::make_unique<BridgeServer>();
    bridge_->Start(Bridge::DefaultSocketPath());
    return true;
  } catch (const std::exception& e) {
    LoggingService::LogBridgeEvent(std::string("Listen"), e);
    bridge_.reset();
    return false;
  }
}

void App::StartCompanion() {
  if (companion_) return;
  companion_ = std::make_unique<CompanionLauncher>();
  if (!bridge_ && !StartCompanionChannel()) return;
  const auto path = Installation::Current().CompanionProgramPath.value_or("");
  companion_->Start(QString::fromStdString(path), QString::fromStdString(bridge_->SocketPath().string()));
}

void App::OnLaunched() {
  Globals::SetIsConnectedToInternet(network_->Current() == NetworkStatus::Reachability::Online);
}

void App::Quit() {
  quitting = true;
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

bool App::Quitting() { return quitting; }

void App::ResetQuitForTests() { quitting = false; }

void App::PrepareEngine(QQmlEngine* engine) { BranchImageProvider::InstallOn(engine); }

QQuickWindow* App::ShowMainWindow() {
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  engine_ = std::make_unique<QQmlApplicationEngine>();
  PrepareEngine(engine_.get());
  engine_->load(ModuleUrl(QStringLiteral("Main.qml")));
  if (engine_->rootObjects().isEmpty()) return nullptr;
  auto* window = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
  if (window) {
    ConfigureMainWindow(window);
    StateManager::SetSettleWait(
        [w = QPointer<QQuickWindow>(window)](std::chrono::milliseconds most) { return SettleOnNextFrame(w, most); });
  }
  OnLaunched();
  return window;
}

int App::Run() {
  QQuickWindow* window = ShowMainWindow();
  if (!window) return 1;
  // For the demo without a display: a picture of the screen after a while, then the end.
  const QString shot = qEnvironmentVariable("VELKPOS_SCREENSHOT");
  const int after = qEnvironmentVariableIntValue("VELKPOS_SCREENSHOT_AFTER");
  if (window && !shot.isEmpty() && after > 0) {
    QTimer::singleShot(after * 1000, window, [window, shot] {
      window->grabWindow().save(shot);
      Quit();
    });
  }
  return exec();
}

}  // namespace velk
