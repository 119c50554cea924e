/*
 * Keeps one child process alive: an end that was not asked for arms a single-shot timer, and the
 * timer's firing launches the program anew. Going through the timer also means that the old
 * QProcess is replaced after its own signal has returned, not while it is still emitting. The
 * stopping flag breaks this loop, and a new Start clears it.
 */
#include "shell/platform/CompanionLauncher.h"

#include <QDateTime>
#include <QFileInfo>

#include "model/LoggingService.h"

namespace velk {

CompanionLauncher::CompanionLauncher(QObject* parent) : QObject(parent) {
  relaunch_.setSingleShot(true);
  connect(&relaunch_, &QTimer::timeout, this, [this] { Launch(); });
}

CompanionLauncher::~CompanionLauncher() { Stop(); }

bool CompanionLauncher::Start(const QString& program, const QString& socketPath) {
  const QFileInfo info(program);
  if (program.isEmpty() || !info.isFile() || !info.isExecutable()) {
    LoggingService::LogBridgeEvent(program.isEmpty() ? std::string("No companion program is set up")
                                                     : "The companion program cannot be started: " + program.toStdString());
    return false;
  }
  program_ = info.absoluteFilePath();
  socket_ = socketPath;
  stopping_ = false;
  Launch();
  return true;
}

void CompanionLauncher::Launch() {
  if (stopping_ || IsRunning()) return;
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  connect(process_.get(), &QProcess::finished, this, [this] { Finished(); });
  connect(process_.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    // QProcess emits no finished signal when the program fails to start, so that case is routed
    // here. A crash does emit it and would be counted twice.
    if (e == QProcess::FailedToStart) Finished();
  });
  lastLaunch_ = QDateTime::currentMSecsSinceEpoch();
  ++launches_;
  process_->start(program_, {QStringLiteral("--socket"), socket_});
}

void CompanionLauncher::Finished() {
  if (stopping_) return;
  LoggingService::LogBridgeEvent(std::string("Companion program ended"));
  // Started again at once, unless it keeps ending right after its start: then wait a little
  // longer each time (up to 30 s), so a broken installation does not spin.
  const bool quick = QDateTime::currentMSecsSinceEpoch() - lastLaunch_ < 5000;
  quickExits_ = quick ? quickExits_ + 1 : 0;
  // The first quick exit waits 2 s (1000 * 2), the second 4 s, and from the fifth on 30 s, the cap
  // on 32 s.
  relaunch_.start(quickExits_ == 0 ? 200 : std::min(30000, 1000 * (1 << std::min(quickExits_, 5))));
}

void CompanionLauncher::Stop() {
  // Set first, because waitForFinished can emit the finished signal, which would otherwise arm the
  // timer again.
  stopping_ = true;
  relaunch_.stop();
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->terminate();
    if (!process_->waitForFinished(2000)) process_->kill();
    process_->waitForFinished(1000);
  }
  process_.reset();
}

bool CompanionLauncher::IsRunning() const { return process_ && process_->state() != QProcess::NotRunning; }

}  // namespace velk
