#pragma once
// Starts the companion program (its path an installation setting) and starts it again whenever
// it ends: it connects back to the terminal's socket and ends when that connection does.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <memory>

namespace velk {

class CompanionLauncher : public QObject {
  Q_OBJECT

 public:
  explicit CompanionLauncher(QObject* parent = nullptr);
  ~CompanionLauncher() override;

  // Starts the program at `program` with the terminal's socket. False, with a "Bridge" telemetry
  // event, when there is no program to start.
  bool Start(const QString& program, const QString& socketPath);
  void Stop();
  bool IsRunning() const;
  int Launches() const { return launches_; }

 private:
  void Launch();
  void Finished();

  QString program_;
  QString socket_;
  std::unique_ptr<QProcess> process_;
  QTimer relaunch_;
  bool stopping_ = false;
  int launches_ = 0;
  int quickExits_ = 0;
  qint64 lastLaunch_ = 0;
};

}  // namespace velk
