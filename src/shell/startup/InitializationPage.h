#pragma once
// The welcome page, shown in the start-up state INIT: learns the installation profile from the
// companion program, loads the terminal settings and the settings file, applies language and
// dark mode, reports the start-up facts, shows the cloud's slideshow, and on Start moves on to
// terminal set-up or the data load.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velk {

class InitializationPage : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(InitializationPageController)
  Q_PROPERTY(QString version READ version NOTIFY changed)
  Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY changed)
  Q_PROPERTY(bool darkMode READ darkMode NOTIFY changed)
  Q_PROPERTY(QStringList slides READ slides NOTIFY changed)
  Q_PROPERTY(int slideIndex READ slideIndex NOTIFY changed)
  Q_PROPERTY(bool galleryVisible READ galleryVisible NOTIFY changed)

 public:
  using StartupData = std::vector<std::pair<std::string, std::string>>;

  explicit InitializationPage(QObject* parent = nullptr);
  ~InitializationPage() override;

  // The page's Loaded event: the loading sequence, ending with Start enabled.
  Q_INVOKABLE void ready();
  QCoro::Task<> PageReadyAsync();
  QCoro::Task<> LoadProfileAsync();
  bool LoadTerminalSettingsAsync();
  // Start: the start sequence with the button disabled until it ends.
  Q_INVOKABLE void start();
  QCoro::Task<> Init();
  Q_INVOKABLE void toggleDarkMode(bool on);
  Q_INVOKABLE void backOffice();
  Q_INVOKABLE void remoteSupport();
  QCoro::Task<> RunFullTrustTeamViewerAsync();
  Q_INVOKABLE void exit();
  // The slideshow shows another slide (a tick or a swipe): every slide stays 10 s.
  Q_INVOKABLE void slideShown(int index);
  void SlideShowTimer_Tick();
  void OnNavigatedFrom();

  const StartupData& Startup() const { return startupData_; }
  bool IsSlideShowRunning() const { return SlideShowTimer().isActive(); }

  QString version() const { return version_; }
  bool startEnabled() const { return startEnabled_; }
  bool darkMode() const;
  QStringList slides() const { return slides_; }
  int slideIndex() const { return slideIndex_; }
  bool galleryVisible() const { return !slides_.isEmpty(); }

  // The back-office web site the profile chose (the web page shows it).
  static std::string DashboardSource();
  // The production back-office web site (the link on this page and on set-up).
  static std::string ProductionBackOffice();

  // Seams: the 1 s wait for the companion connection, the end of the program, opening a web
  // address in the system browser, the slide drawn at random.
  static void SetWaitForTests(std::function<QCoro::Task<>(std::chrono::milliseconds)> wait);
  static void SetExitHook(std::function<void()> exit);
  static void SetOpenUrlHook(std::function<void(const std::string&)> open);
  static void SetRandomForTests(std::function<int(int count)> random);
  static void ResetForTests();

 Q_SIGNALS:
  void changed();

 private:
  static QTimer& SlideShowTimer();
  void Add(const std::string& key, const std::string& value);

  StartupData startupData_;
  QString version_;
  bool startEnabled_ = false;
  QStringList slides_;
  int slideIndex_ = 0;
  bool askedProfile_ = false;
  QMetaObject::Connection tickConnection_;
};

}  // namespace velk
