/*
 * Loads the branch's reference data and reports how far it has come. LoadDataAsync fetches the
 * data, then ProcessDataAsync starts a detached worker and waits for its result without blocking
 * the UI thread. The two threads meet in LoadRun: the worker adds finished steps to an atomic
 * counter, and a timer on the UI side reads it to update the text and the bar. Shared pointers
 * keep that state alive if the page goes away first.
 */
#include "shell/startup/SplashViewModel.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <optional>
#include <random>
#include <thread>

#include "data/BranchData.h"
#include "data/Images.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "picture/QtImageCodec.h"
#include "model/core/OwnedWait.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/core/StateManager.h"
#include "shell/platform/AlertSounds.h"
#include "shell/platform/QtUiDispatcher.h"

namespace velk {
namespace {

std::function<QCoro::Task<>(std::chrono::milliseconds)>& WaitHook() {
  static std::function<QCoro::Task<>(std::chrono::milliseconds)> hook;
  return hook;
}
std::function<int()>& RandomHook() {
  static std::function<int()> hook;
  return hook;
}
std::function<SplashViewModel::LoadServices()>& ServicesHook() {
  static std::function<SplashViewModel::LoadServices()> hook;
  return hook;
}

QString Tr(const char* key) { return QString::fromStdString(Globals::GetTranslatedString(std::string(key))); }

// The range starts above 50 on purpose: NextLoadingValue sends a bar above 50 back to 0 at the
// next finished step, so the bar swings between the two halves.
int RandomJump() {
  if (RandomHook()) return RandomHook()();
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<int>(51, 99)(engine);
}

SplashViewModel::LoadServices DefaultServices() {
  // One image store serves all loads that use the defaults, while the logo entry is the address of
  // the printer's own hook, not a copy.
  static const auto images = std::make_shared<BranchImages>(std::make_shared<QtImageCodec>());
  return {images, &CommunicationPrinter::LogoHook(), [] { AlertSounds::Load(); }};
}

// What one load shares between the UI thread and its worker.
struct LoadRun {
  std::shared_ptr<LocalInitData> Data;
  std::shared_ptr<std::atomic<int>> Progress;
  SplashViewModel::LoadServices Services;
  QtUiDispatcher Dispatcher;
  // The alert sounds were loaded: the menu steps come next.
  std::atomic<bool> MenuStepsReached{false};
};

// Runs the reference-data load on a new thread; the task completes on the UI thread, or at
// once when `owner` goes away (none then; the worker finishes on its own).
QCoro::Task<std::optional<BranchLoadResult>> RunLoad(const QObject* owner, std::shared_ptr<LoadRun> run) {
  auto promise = std::make_shared<QPromise<BranchLoadResult>>();
  QFuture<BranchLoadResult> future = promise->future();
  promise->start();
  // The job owns run and promise through its captures. The thread is detached, so nothing else
  // guarantees that they outlive the page, and the raw pointers put into hooks point into run.
  auto job = [run, promise] {
    BranchLoadHooks hooks;
    hooks.Dispatcher = &run->Dispatcher;
    hooks.Images = run->Services.Images.get();
    hooks.PrinterLogo = run->Services.PrinterLogo;
    hooks.LoadAlertSounds = [run] {
      if (run->Services.LoadAlertSounds) run->Services.LoadAlertSounds();
      // Set only after the sounds have loaded: if that call throws, the flag stays false and the
      // failure counts as one before the menus.
      run->MenuStepsReached = true;
    };
    hooks.Progress = [progress = run->Progress](int steps) { progress->fetch_add(steps); };
    BranchLoadResult result;
    // An exception leaving a thread's function would terminate the process, so anything thrown
    // becomes a failed result and the waiting page gets an answer.
    try {
      result = BranchData::Load(*run->Data, hooks);
    } catch (const std::exception& e) {
      result = BranchLoadResult{false, e.what()};
    } catch (...) {
      result = BranchLoadResult{false, "the load ended with an unknown error"};
    }
    promise->addResult(result);
    promise->finish();
  };
  try {
    std::thread(std::move(job)).detach();
  } catch (const std::exception& e) {
    // Starting a thread can throw when the system has none to give. This coroutine still holds its
    // own share of the promise, so it can finish the future itself; otherwise the wait below would
    // have no end.
    promise->addResult(BranchLoadResult{false, std::string("no worker thread: ") + e.what()});
    promise->finish();
  }
  const bool finished = co_await AwaitFinished(owner, future);
  if (!finished) co_return std::nullopt;
  co_return future.result();
}

// With "{0} of {1}", 12 and 59 the result is "12 of 59". The format is taken by value, so the
// caller's text is unchanged.
QString Fill(QString format, int a, int b) {
  return format.replace(QStringLiteral("{0}"), QString::number(a)).replace(QStringLiteral("{1}"), QString::number(b));
}

}  // namespace

SplashViewModel::SplashViewModel(QObject* parent)
    : _ViewModelBase(parent), currentStatus_(Tr("Starting")), progressCurrent_(std::make_shared<std::atomic<int>>(0)) {
  // The timer is only prepared here; ProcessDataAsync starts it once the total is known.
  timer_.setInterval(TickInterval);
  connect(&timer_, &QTimer::timeout, this, [this] { Progress_Tick(); });
}

SplashViewModel::~SplashViewModel() = default;

QCoro::Task<bool> SplashViewModel::LoadDataAsync() {
  QPointer<SplashViewModel> self(this);
  SetCurrentStatus(Tr("Loading"));
  SetLoadingValue(0);
  co_await PauseOrHook(this, StartDelay, WaitHook());
  // The page may have been destroyed during the delay, and every line below touches members.
  if (!self) co_return false;
  LoggingService::LogPOSEvent(std::string("Load Data"));
  try {
    initData_ = CommunicationOrder::GetData();
  } catch (const std::exception& e) {
    // A reply that is not branch data is a failed fetch.
    LoggingService::LogPOSEvent(std::string("Load Data"), e);
    initData_ = nullptr;
  }
  if (!initData_ || !initData_->IsValid()) co_return false;
  auto processing = ProcessDataAsync();
  co_return co_await std::move(processing);
}

QCoro::Task<bool> SplashViewModel::ProcessDataAsync() {
  QPointer<SplashViewModel> self(this);
  // This own reference keeps the data in place across the wait, even if initData_ is assigned
  // again.
  auto data = initData_;
  if (!data) co_return false;
  // For 10 images and 15 menu items the total is 10 + 34 + 15 = 59.
  progressTotal_ = int(data->Images.size()) + FixedSteps + int(data->MenuItems.size());
  // A fresh counter for each load: a worker left over from an earlier one keeps adding to its old
  // counter and cannot disturb this count.
  progressCurrent_ = std::make_shared<std::atomic<int>>(0);
  progressLast_ = 0;
  timer_.start();

  auto run = std::make_shared<LoadRun>();
  run->Data = data;
  run->Progress = progressCurrent_;
  run->Services = ServicesHook() ? ServicesHook()() : DefaultServices();
  // Must be read before RunLoad: a load that succeeds publishes its own set, and the question is
  // whether an earlier one was already there.
  const bool hadPrevious = BranchData::Current()->CompanyDetails() != nullptr;
  auto loading = RunLoad(this, run);
  const std::optional<BranchLoadResult> outcome = co_await std::move(loading);
  if (!self || !outcome) co_return false;
  const BranchLoadResult& result = *outcome;

  bool ok = result.Ok;
  if (ok) {
    CommunicationPrinter::SetCloseOutFormat(data->CloseOutReportSetting.value_or(LocalInitData::List<CloseOutReportSetting>{}));
  } else {
    LoggingService::LogPOSEvent("Load Data Failed: " + result.Error);
    ok = MenuFailureKeepsPrevious(run->MenuStepsReached, hadPrevious);
    // After a failure the count may stay below the total, so the tick would not stop the timer by
    // itself.
    timer_.stop();
  }
  SetShowFail(!ok);
  co_return ok;
}

// The load publishes nothing when a step fails, so the set of an earlier load (menus, items and
// barcodes complete) stays in use. After a failure in the menu steps the terminal goes on with
// it; a first load has no such set to go on with.
bool SplashViewModel::MenuFailureKeepsPrevious(bool menuStepsReached, bool hadPrevious) {
  // Both conditions are needed. A failure while loading images, before the flag is set, returns
  // false even with an earlier set, and no toast appears.
  if (!menuStepsReached || !hadPrevious) return false;
  LoggingService::LogPOSEvent(std::string("Menu Load Error: the previous menus stay in use"));
  StateManager::ErrorToastEvent(Globals::GetTranslatedString(std::string("MenuLoadKeptPrevious")));
  return true;
}

void SplashViewModel::Progress_Tick() {
  // Read once, because the worker may add steps during the tick; the text, the bar and
  // progressLast_ then agree on one value.
  const int current = progressCurrent_->load();
  SetCurrentStatus(Fill(Tr("LoadingData"), current, progressTotal_));
  // Has to run before progressLast_ is updated, or each tick would look as if no step had ended.
  SetLoadingValue(NextLoadingValue(loadingValue_, current, progressLast_, progressTotal_, RandomJump));
  progressLast_ = current;
  if (current >= progressTotal_) timer_.stop();
}

// With a total of 59 and the bar at 70: no new step gives 71, the next finished step gives 0, the
// one after that jumps to, say, 64, and a count of 59 gives 100. The value shows activity, not the
// share of work done.
double SplashViewModel::NextLoadingValue(double value, int current, int last, int total, const std::function<int()>& jump) {
  if (current >= total) return 100;
  if (last == current) return value + 1;
  return value > 50 ? 0 : jump();
}

void SplashViewModel::SetWaitForTests(std::function<QCoro::Task<>(std::chrono::milliseconds)> wait) {
  WaitHook() = std::move(wait);
}
void SplashViewModel::SetRandomForTests(std::function<int()> random) { RandomHook() = std::move(random); }
void SplashViewModel::SetServicesForTests(std::function<LoadServices()> services) { ServicesHook() = std::move(services); }

}  // namespace velk
