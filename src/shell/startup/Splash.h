#pragma once
// The data-load page (start-up state FETCH_DATA): runs one load of the branch's reference data
// per entry; on success applies the theme, keeps the window full screen, wakes a Clover card
// terminal, records the reload time and moves on to HOME; on failure shows the message box
// "Failed to retrieve data" and ends the application when it is closed.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>

#include "shell/startup/SplashViewModel.h"

namespace velk {

class Splash : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(SplashController)
  Q_PROPERTY(velk::SplashViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool sampleVisible READ sampleVisible NOTIFY sampleVisibleChanged)
  Q_PROPERTY(bool failureShown READ failureShown NOTIFY failureShownChanged)
  Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
  Q_PROPERTY(QString failureText READ failureText CONSTANT)

 public:
  static constexpr const char* FailureTitle = "Failed to retrieve data";
  static constexpr const char* FailureMessage =
      "Please try launching this application again. If this error persists please contact VelkPOS at";

  explicit Splash(QObject* parent = nullptr);

  SplashViewModel* viewModel() { return &viewModel_; }
  bool sampleVisible() const { return sampleVisible_; }
  bool failureShown() const { return failureShown_; }
  QString failureTitle() const { return QString::fromLatin1(FailureTitle); }
  // The message with the installation's support number, or ending before "at" without one.
  QString failureText() const;

  // The page was shown: one load.
  Q_INVOKABLE void navigatedTo();
  QCoro::Task<> PrepareDataAsync();
  void FinalizeInit();
  Q_INVOKABLE void retry();
  QCoro::Task<> Retry_ClickAsync();
  Q_INVOKABLE void exit();
  Q_INVOKABLE void toggleImage();
  // The failure message box was closed: the application ends.
  Q_INVOKABLE void failureClosed();

  // Entering full screen (none: the main window of the application's engine).
  static void SetFullScreenHookForTests(std::function<void()> hook);

 Q_SIGNALS:
  void sampleVisibleChanged();
  void failureShownChanged();

 private:
  static void EnterFullScreen();
  SplashViewModel viewModel_;
  bool sampleVisible_ = false;
  bool failureShown_ = false;
  bool loading_ = false;
};

}  // namespace velk
