#include "shell/startup/Splash.h"

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QWindow>

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LoggingService.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/App.h"
#include "shell/ThemeManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "shell/startup/StartupExit.h"

namespace velk {
namespace {

std::function<void()>& FullScreenHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

Splash::Splash(QObject* parent) : QObject(parent), viewModel_(this) {}

QString Splash::failureText() const {
  const QString phone = QString::fromStdString(Installation::Current().SupportPhone.value_or(std::string())).trimmed();
  const QString message = QString::fromLatin1(FailureMessage);
  // Without a number the sentence ends before its closing " at".
  if (phone.isEmpty()) return message.chopped(3) + QLatin1Char('.');
  return message + QLatin1Char(' ') + phone;
}

void Splash::navigatedTo() {
  Guarded([&] { Launch(PrepareDataAsync()); });
}

QCoro::Task<> Splash::PrepareDataAsync() {
  if (loading_) co_return;
  loading_ = true;
  QPointer<Splash> self(this);
  // The view model, a member, goes first when the page is destroyed: its load then ends at once.
  QPointer<SplashViewModel> viewModel(&viewModel_);
  auto loading = viewModel_.LoadDataAsync();
  const bool ok = co_await std::move(loading);
  if (!self || !viewModel) co_return;
  loading_ = false;
  if (ok) {
    FinalizeInit();
  } else if (!failureShown_) {
    failureShown_ = true;
    Q_EMIT failureShownChanged();
  }
}

void Splash::FinalizeInit() {
  ThemeManager::LoadTheme();
  EnterFullScreen();
  const auto settings = Globals::TerminalSettings();
  if (settings && settings->CreditTerminalType == CreditTerminalType::Clover) {
    // The welcome screen is only asked for; its answer does not matter, and the call may take
    // as long as the card terminal does.
    PeripheralService::StartJob([] { CommunicationPayment::GetStatus(CreditTerminalType::Clover); },
                                [](const std::exception& e) { LoggingService::LogCCEvent(std::string("GetStatus"), e); });
  }
  Globals::SetLastReload(DateTime::Now());
  StateManager::SetSetupState(SETUP_STATE::HOME);
}

void Splash::retry() {
  Guarded([&] { Launch(Retry_ClickAsync()); });
}

// The same load again; the failure box, already shown, stays.
QCoro::Task<> Splash::Retry_ClickAsync() { return PrepareDataAsync(); }

void Splash::exit() {
  Guarded([] { StartupExit::Quit(); });
}

void Splash::toggleImage() {
  Guarded([&] {
    sampleVisible_ = !sampleVisible_;
    Q_EMIT sampleVisibleChanged();
  });
}

void Splash::failureClosed() {
  Guarded([&] {
    failureShown_ = false;
    Q_EMIT failureShownChanged();
    StartupExit::Quit();
  });
}

void Splash::EnterFullScreen() {
  if (FullScreenHook()) {
    FullScreenHook()();
    return;
  }
  App* app = App::Instance();
  if (!app || !app->Engine() || app->Engine()->rootObjects().isEmpty()) return;
  auto* window = qobject_cast<QWindow*>(app->Engine()->rootObjects().first());
  if (!window || window->visibility() == QWindow::FullScreen) return;
  // Without a window manager full screen alone keeps the old size.
  if (QScreen* screen = window->screen()) window->setGeometry(screen->geometry());
  window->showFullScreen();
}

void Splash::SetFullScreenHookForTests(std::function<void()> hook) { FullScreenHook() = std::move(hook); }

}  // namespace velk
