#pragma once
// The application object: starts telemetry, keeps the main window full screen and open, routes
// every exception that reaches the event loop to the crash log, and holds the companion
// program's connection (the shell launches that program).
#include <QGuiApplication>
#include <QPointer>

#include <memory>

#include "model/core/Event.h"
#include "shell/platform/NetworkStatus.h"

class QQmlApplicationEngine;
class QQuickWindow;
class QWindow;

class QQmlEngine;

namespace velk {

class BridgeServer;

class App : public QGuiApplication {
  Q_OBJECT

 public:
  // Sets up the input method first (PrepareInputMethod), then the application.
  App(int& argc, char** argv);
  ~App() override;

  // The on-screen keyboard is the terminal's input method (a touch terminal has no other): it
  // must be chosen before the QGuiApplication exists. Only the shell's own keyboard panel is
  // shown (no separate keyboard window).
  static void PrepareInputMethod();

  static App* Instance();

  // Creates the QML engine, shows the main window with the shell page and runs the event loop.
  int Run();
  // The first half of Run: the QML engine and the main window with the shell page, shown full
  // screen; null when the page cannot be loaded.
  QQuickWindow* ShowMainWindow();

  // Event handlers that throw end in the crash log instead of ending the program.
  bool notify(QObject* receiver, QEvent* event) override;

  // Full screen on its own screen (the geometry set explicitly: without a window manager
  // showFullScreen alone leaves the old size); kept so on every size or visibility change; the
  // close request refused.
  static void ConfigureMainWindow(QWindow* window);
  // Ends the application: the main windows let their close through (they refuse any other close
  // request, and one refusal would cancel the quit), then the event loop ends. Any thread.
  static void Quit();
  static bool Quitting();
  static void ResetQuitForTests();
  // What every QML engine of the terminal needs before it loads a page (image providers).
  static void PrepareEngine(QQmlEngine* engine);

  // Listens for the companion program (the socket of Bridge::DefaultSocketPath). Its connection
  // is Bridge::Connection(); Bridge::Connected and Bridge::Disconnected tell when it comes and
  // goes. False, with a "Bridge" telemetry event, when it cannot listen.
  bool StartCompanionChannel();
  // Listens, then launches the companion program of the installation settings (and again
  // whenever it ends). Once per run.
  void StartCompanion();

  NetworkStatus& Network() { return *network_; }
  QQmlApplicationEngine* Engine() { return engine_.get(); }

 private:
  void OnLaunched();

  std::shared_ptr<NetworkStatus> network_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  std::unique_ptr<BridgeServer> bridge_;
  std::unique_ptr<class CompanionLauncher> companion_;
};

}  // namespace velk
