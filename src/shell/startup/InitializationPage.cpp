/*
 * Drives the welcome page as a chain of coroutines: loading ends by enabling Start, and Start
 * hands over to the state manager. The profile comes first because it decides the cloud address
 * from which the slides are later fetched; the terminal settings follow so that their facts reach
 * the start-up telemetry event. Hooks and the dashboard address live in one mutex-guarded static,
 * while the slideshow timer is a second static that outlives the page. Waits can outlast the page
 * too, so the loading steps check a pointer guard before touching members again.
 */
#include "shell/startup/InitializationPage.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <random>

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "model/core/OwnedWait.h"
#include "services/Bridge.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "shell/App.h"
#include "shell/ThemeManager.h"
#include "shell/Translations.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "shell/main/WebPage.h"

namespace velk {
namespace {

// Process-wide state behind one mutex. Users copy a hook under the lock and call it after
// releasing, because the mutex is not recursive and a hook that calls one of the setters would
// otherwise deadlock.
struct Seams {
  std::mutex mutex;
  std::function<QCoro::Task<>(std::chrono::milliseconds)> wait;
  std::function<void()> exit;
  std::function<void(const std::string&)> open;
  std::function<int(int)> random;
  std::string dashboard;
};

Seams& S() {
  static Seams s;
  return s;
}

const char* TerminalTypeName(CreditTerminalType t) {
  switch (t) {
    case CreditTerminalType::Dejavoo: return "Dejavoo";
    case CreditTerminalType::PAX: return "PAX";
    case CreditTerminalType::Clover: return "Clover";
    case CreditTerminalType::CardConnect: return "CardConnect";
    default: return "None";
  }
}

// A missing profile and a profile without the address both come out as an empty string, so callers
// need a single check.
std::string AddressOf(const std::optional<InstallationProfile>& p, bool backOffice) {
  if (!p) return {};
  return (backOffice ? p->BackOfficeAddress : p->CloudAddress).value_or("");
}

}  // namespace

InitializationPage::InitializationPage(QObject* parent) : QObject(parent) {
  // The slideshow timer is made on the first visit of the run and kept.
  tickConnection_ = connect(&SlideShowTimer(), &QTimer::timeout, this, [this] { Guarded([this] { SlideShowTimer_Tick(); }); });
}

InitializationPage::~InitializationPage() {
  OnNavigatedFrom();
  disconnect(tickConnection_);
}

// One timer serves all instances of the page and belongs to the application object. It does not
// stop when a page is destroyed, which is why the destructor stops it explicitly.
QTimer& InitializationPage::SlideShowTimer() {
  static QTimer* timer = [] {
    auto* t = new QTimer(QCoreApplication::instance());
    t->setInterval(10000);
    return t;
  }();
  return *timer;
}

// The first value of a key wins and the order of insertion is kept; a later Add with the same key
// is ignored.
void InitializationPage::Add(const std::string& key, const std::string& value) {
  if (std::none_of(startupData_.begin(), startupData_.end(), [&](const auto& p) { return p.first == key; })) {
    startupData_.emplace_back(key, value);
  }
}

void InitializationPage::ready() { Launch(PageReadyAsync()); }

QCoro::Task<> InitializationPage::PageReadyAsync() {
  // The page may be deleted while this coroutine is suspended. The pointer then reads null, and
  // the check after the wait leaves before any member is used.
  QPointer<InitializationPage> guard(this);
  startupData_.clear();
  const std::string version = Globals::GetVersion();
  Add("POS Application", version);
  version_ = QString::fromStdString(version);
  Q_EMIT changed();

  co_await LoadProfileAsync();
  if (!guard) co_return;
  LoadTerminalSettingsAsync();
  Globals::GetSettings();
  Translations::ApplyLanguage(Globals::GetFilterString("language", "en-US"));
  // Any stored value other than 1 means light. The call also writes the setting back and loads the
  // theme, so the page is themed before the slides are fetched.
  toggleDarkMode(Globals::GetFilterInt("darkmode", 0) == 1);

  TelemetryProperties properties;
  for (const auto& [k, v] : startupData_) properties.emplace_back(k, v);
  LoggingService::LogPOSEvent(properties);

  // The slideshow (the cloud's request is waited for here, bounded by its time-out).
  auto images = CommunicationCloud::GetPOSImages();
  // Slides with equal index keep the order they came in. Null entries sort as index 0 and are
  // skipped in the loop below.
  std::stable_sort(images.begin(), images.end(), [](const auto& a, const auto& b) {
    return (a ? a->Index : 0) < (b ? b->Index : 0);
  });
  slides_.clear();
  // A relative address is the cloud's, as for every other picture it names; only http(s).
  const auto cloud = CommunicationCloud::CloudServer();
  const QUrl base(cloud ? QString::fromStdString(cloud->BaseAddress()) : QString());
  for (const auto& image : images) {
    if (!image || !image->ImageURL || image->ImageURL->empty()) continue;
    // An absolute address passes through unchanged. Without a cloud server the base is empty, so a
    // relative one gains no scheme and is dropped by the next check.
    const QUrl url = base.resolved(QUrl(QString::fromStdString(*image->ImageURL)));
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) slides_.push_back(url.toString());
  }
  if (!slides_.isEmpty()) {
    std::function<int(int)> random;
    {
      std::lock_guard lock(S().mutex);
      random = S().random;
    }
    static std::mt19937 engine{std::random_device{}()};
    // The show starts on a random slide: with 3 slides the draw is 0, 1 or 2, both ends included.
    slideIndex_ = random ? random(int(slides_.size()))
                         : std::uniform_int_distribution<int>(0, int(slides_.size()) - 1)(engine);
    SlideShowTimer().start();
  }
  startEnabled_ = true;
  Q_EMIT changed();
}

QCoro::Task<> InitializationPage::LoadProfileAsync() {
  QPointer<InitializationPage> guard(this);
  std::function<QCoro::Task<>(std::chrono::milliseconds)> wait;
  {
    std::lock_guard lock(S().mutex);
    wait = S().wait;
  }
  // Waits at most 15 times one second for the companion's connection and stops as soon as it is
  // there. When it does not come, loading goes on without it.
  for (int waits = 0; waits < 15 && !Bridge::Connection(); ++waits) {
    co_await PauseOrHook(this, std::chrono::seconds(1), wait);
    if (!guard) co_return;  // the page went away while waiting
  }
  // A profile that is already known skips both the request and the address set-up below.
  if (!Globals::Profile().empty()) co_return;
  const auto profile = co_await Globals::RequestFromBridgeAsync("GetVelkProfile");
  if (!guard) co_return;
  Globals::SetProfile(profile.value_or(""));
  Add("Profile", profile.value_or(""));
  // The installation's entry of that profile (exact), else the production one.
  const auto addresses = Installation::Current().AddressesFor(profile.value_or(""));
  {
    std::lock_guard lock(S().mutex);
    S().dashboard = AddressOf(addresses, true);
  }
  WebPage::SetDashboardSource(AddressOf(addresses, true));
  const std::string cloud = AddressOf(addresses, false);
  // An empty address is logged and not passed on, so the cloud server set before stays in place.
  if (cloud.empty()) {
    LoggingService::LogPOSEvent(std::string("The installation settings name no cloud address"));
  } else {
    CommunicationCloud::SetNewServerIP(cloud);
  }
}

// Without settings it returns false and adds no facts, and loading carries on regardless; Init
// later reads the same absence as a terminal that still needs set-up.
bool InitializationPage::LoadTerminalSettingsAsync() {
  Globals::LoadTerminalSettingsAsync();
  const auto settings = Globals::TerminalSettings();
  if (!settings) return false;
  Add("CompanyID", settings->CompanyID.value_or(""));
  Add("BranchID", settings->BranchID.value_or(""));
  // A blank address is not handed over, so it cannot replace the local address in use.
  if (settings->LocalServerIP && !settings->LocalServerIP->empty()) {
    Add("Local Server", *settings->LocalServerIP);
    CommunicationOrder::SetNewLocalIP(*settings->LocalServerIP);
  }
  Add("Credit Card Mode:", TerminalTypeName(settings->CreditTerminalType));
  return true;
}

void InitializationPage::start() {
  Guarded([this] {
    if (!startEnabled_) return;
    startEnabled_ = false;
    Q_EMIT changed();
    // The page is passed as a parameter, not captured: a coroutine copies its parameters into its
    // own frame, while captures would die with this temporary lambda at the first suspension.
    Launch([](QPointer<InitializationPage> self) -> QCoro::Task<> {
      co_await self->Init();
      if (self) {
        self->startEnabled_ = true;
        Q_EMIT self->changed();
      }
    }(this));
  });
}

QCoro::Task<> InitializationPage::Init() {
  SlideShowTimer().stop();
  if (App* app = App::Instance()) {
    // Only Online counts as connected; Local, Site and Unknown are stored as not connected.
    Globals::SetIsConnectedToInternet(app->Network().Current() == NetworkStatus::Reachability::Online);
  }
  try {
    Globals::InitTerminalName();
  } catch (const std::exception& e) {
    // Without an identity the terminal still starts; the name is asked for again after set-up.
    LoggingService::LogPOSEvent(std::string("InitTerminalName"), e);
  }
  std::error_code ec;
  const auto images = LocalFolder::Path() / "IMAGES";
  // The error_code form does not throw when the folder cannot be made, so the start goes on and
  // the path is set either way.
  std::filesystem::create_directories(images, ec);
  Globals::SetImageFolder(images);
  // Comes last, so that the connection flag, terminal name and image folder are settled before the
  // next stage is chosen.
  StateManager::SetSetupState(Globals::TerminalSettings() ? SETUP_STATE::FETCH_DATA : SETUP_STATE::SETUP_TERMINAL);
  co_return;
}

bool InitializationPage::darkMode() const { return ThemeManager::DarkMode(); }

void InitializationPage::toggleDarkMode(bool on) {
  Guarded([&] {
    ThemeManager::SetDarkMode(on);
    Globals::SetFilterInt("darkmode", on ? 1 : 0);
    // The welcome page shows before any data: it follows the switch at once.
    ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
    Q_EMIT changed();
  });
}

void InitializationPage::backOffice() {
  Guarded([] {
    const std::string address = ProductionBackOffice();
    if (address.empty()) {
      LoggingService::LogPOSEvent(std::string("The installation settings name no back-office address"));
      return;
    }
    std::function<void(const std::string&)> open;
    {
      std::lock_guard lock(S().mutex);
      open = S().open;
    }
    if (open) {
      open(address);
    } else {
      QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    }
  });
}

void InitializationPage::remoteSupport() { Launch(RunFullTrustTeamViewerAsync()); }

// Touches no member after its waits, so it needs no pointer guard, unlike the loading sequence.
QCoro::Task<> InitializationPage::RunFullTrustTeamViewerAsync() {
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  // Started or not, the terminal stays as it is (nothing to suspend here).
  co_await Globals::SendToBridgeAsync("Teamviewer");
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

void InitializationPage::exit() {
  std::function<void()> exitHook;
  {
    std::lock_guard lock(S().mutex);
    exitHook = S().exit;
  }
  if (exitHook) {
    exitHook();
  } else {
    QCoreApplication::exit(0);
  }
}

void InitializationPage::slideShown(int index) {
  Guarded([&] {
    if (index < 0 || index >= slides_.size()) return;
    slideIndex_ = index;
    // Restarting the interval gives the new slide its full time, even when a swipe comes 9 s into
    // the previous one.
    SlideShowTimer().stop();
    SlideShowTimer().start();
    Q_EMIT changed();
  });
}

void InitializationPage::SlideShowTimer_Tick() {
  // Wraps at the end: with 3 slides, index 2 leads to (2 + 1) % 3 = 0. A single slide is left
  // alone.
  if (slides_.size() > 1) slideShown((slideIndex_ + 1) % int(slides_.size()));
}

void InitializationPage::OnNavigatedFrom() { SlideShowTimer().stop(); }

std::string InitializationPage::DashboardSource() {
  std::lock_guard lock(S().mutex);
  return S().dashboard;
}

// Looks up the fixed "PROD" entry, so the result does not depend on the profile the companion
// reported and is available before loading has finished.
std::string InitializationPage::ProductionBackOffice() {
  return AddressOf(Installation::Current().AddressesFor("PROD"), true);
}

void InitializationPage::SetWaitForTests(std::function<QCoro::Task<>(std::chrono::milliseconds)> wait) {
  std::lock_guard lock(S().mutex);
  S().wait = std::move(wait);
}
void InitializationPage::SetExitHook(std::function<void()> exit) {
  std::lock_guard lock(S().mutex);
  S().exit = std::move(exit);
}
void InitializationPage::SetOpenUrlHook(std::function<void(const std::string&)> open) {
  std::lock_guard lock(S().mutex);
  S().open = std::move(open);
}
// The hook receives the number of slides and must return an index from 0 to one less, because the
// result is used without a range check.
void InitializationPage::SetRandomForTests(std::function<int(int)> random) {
  std::lock_guard lock(S().mutex);
  S().random = std::move(random);
}
// Returns the hooks to their defaults and forgets the dashboard address. The shared slideshow
// timer is not touched, so a test that started it has to stop it separately.
void InitializationPage::ResetForTests() {
  std::lock_guard lock(S().mutex);
  S().wait = nullptr;
  S().exit = nullptr;
  S().open = nullptr;
  S().random = nullptr;
  S().dashboard.clear();
}

}  // namespace velk
