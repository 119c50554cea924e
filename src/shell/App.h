#pragma once
// The application object: starts telemetry, keeps the main window full screen and open, routes
// every exception that reaches the event loop to the crash log, and holds the companion
// program's connection (the shell launches that program).
#include <QGuiApplication>
#include <QPointer>

#include <memory>

#include "model/core/Event.h"
#include "shell/NetworkStatus.h"

class QQmlApplicationEngine;
class QQuickWindow;
class QWindow;

namespace velk {

class BridgeServer;

class App : public QGuiApplication {
  Q_OBJECT

 public:
  App(int& argc, char** argv);
  ~App() override;

  static App* Instance();

  // Raised on the channel's thread when the companion program connected or went away.
  static inline Event<> AppServiceConnected;
  static inline Event<> AppServiceDisconnected;

  // Creates the QML engine, shows the main window with the shell page and runs the event loop.
  int Run();

  // Event handlers that throw end in the crash log instead of ending the program.
  bool notify(QObject* receiver, QEvent* event) override;

  // Full screen on its own screen (the geometry set explicitly: without a window manager
  // showFullScreen alone leaves the old size); kept so on every size or visibility change; the
  // close request refused.
  static void ConfigureMainWindow(QWindow* window);

  // Listens for the companion program (the socket of Bridge::DefaultSocketPath). False, with a
  // "Bridge" telemetry event, when it cannot.
  bool StartCompanionChannel();

  NetworkStatus& Network() { return *network_; }
  QQmlApplicationEngine* Engine() { return engine_.get(); }

 private:
  void OnLaunched();

  std::shared_ptr<NetworkStatus> network_;
  std::unique_ptr<QQmlApplicationEngine> engine_;
  std::unique_ptr<BridgeServer> bridge_;
};

}  // namespace velk
