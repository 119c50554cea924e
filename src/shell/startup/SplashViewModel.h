#pragma once
// The data-load page's state: fetches the branch's reference data from the order server, runs
// the reference-data load on a worker thread (images, business data, printer logo, settings,
// staff, receipts, alert sounds, menus) and shows its progress.
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "data/ImageHooks.h"
#include "model/LocalInitData.h"
#include "shell/ViewModelBase.h"

namespace velk {

class SplashViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString currentStatus READ CurrentStatus NOTIFY currentStatusChanged)
  Q_PROPERTY(double loadingValue READ LoadingValue NOTIFY loadingValueChanged)
  Q_PROPERTY(bool showFail READ ShowFail NOTIFY showFailChanged)

 public:
  // The load's steps besides the images and the menu items.
  static constexpr int FixedSteps = 34;
  static constexpr std::chrono::milliseconds StartDelay{500};
  static constexpr std::chrono::milliseconds TickInterval{100};

  // What the load hands its pictures, printer logo and sounds to; the application's own
  // unless a test installs others.
  struct LoadServices {
    std::shared_ptr<ImageHooks> Images;
    PrinterLogoHook* PrinterLogo = nullptr;
    std::function<void()> LoadAlertSounds;
  };

  explicit SplashViewModel(QObject* parent = nullptr);
  ~SplashViewModel() override;

  QString CurrentStatus() const { return currentStatus_; }
  double LoadingValue() const { return loadingValue_; }
  bool ShowFail() const { return showFail_; }
  int Progress_Total() const { return progressTotal_; }
  int Progress_Current() const { return progressCurrent_->load(); }
  int Progress_Last() const { return progressLast_; }
  const std::shared_ptr<LocalInitData>& InitData() const { return initData_; }
  const QTimer& Timer() const { return timer_; }

  // "Loading", the start delay, the order server's reply; false for none or one that is not
  // valid (its own toast shown), else the outcome of ProcessDataAsync.
  QCoro::Task<bool> LoadDataAsync();
  // Sets up the progress count and runs the load on a worker; true when it succeeded, or when
  // only the menu steps failed while an earlier complete set stays in use (said in a toast and
  // a "POS" event). Any other failure gives false (ShowFail), never a load that hangs.
  QCoro::Task<bool> ProcessDataAsync();
  // Every 100 ms while the load runs: the status text and the activity bar.
  void Progress_Tick();
  // The bar after a tick: 100 once the count is complete; one more while no step ended since
  // the last tick; otherwise a jump, to 0 from above 50, else to `jump()` (51 to 99).
  static double NextLoadingValue(double value, int current, int last, int total, const std::function<int()>& jump);

  // Seams for tests: the start delay, the random jump of the bar (51 to 99), the load's
  // services. None restores the default.
  static void SetWaitForTests(std::function<QCoro::Task<>(std::chrono::milliseconds)> wait);
  static void SetRandomForTests(std::function<int()> random);
  static void SetServicesForTests(std::function<LoadServices()> services);

 Q_SIGNALS:
  void currentStatusChanged();
  void loadingValueChanged();
  void showFailChanged();

 private:
  void SetCurrentStatus(const QString& s) { SetField(currentStatus_, s, "currentStatus"); }
  void SetLoadingValue(double v) { SetField(loadingValue_, v, "loadingValue"); }
  void SetShowFail(bool v) { SetField(showFail_, v, "showFail"); }
  bool MenuFailureKeepsPrevious(bool menuStepsReached, bool hadPrevious);

  QString currentStatus_;
  double loadingValue_ = 0;
  bool showFail_ = false;
  int progressTotal_ = FixedSteps;
  // Written by the worker, read by the timer; shared so a worker that outlives the page writes
  // into something alive.
  std::shared_ptr<std::atomic<int>> progressCurrent_;
  int progressLast_ = 0;
  std::shared_ptr<LocalInitData> initData_;
  QTimer timer_;
};

}  // namespace velk
