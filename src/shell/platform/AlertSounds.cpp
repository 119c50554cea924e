/*
 * Plays the alert sounds through effects that stay on the thread that made them, handing play and
 * delete requests from other threads to that thread's event loop.
 */
#include "shell/platform/AlertSounds.h"

#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include "model/LoggingService.h"

namespace velk {

QtAlertSound::QtAlertSound(const QString& source) : effect_(new QSoundEffect()), source_(source) {
  effect_->setSource(QUrl(source));
  // Loading can fail after the constructor has returned, so errors are logged from the signal. The
  // lambda captures the effect and a copy of the source, not the sound object, which may go first.
  QObject::connect(effect_, &QSoundEffect::statusChanged, effect_, [effect = effect_, source] {
    if (effect->status() == QSoundEffect::Error)
      LoggingService::LogPOSEvent("Alert sound unavailable: " + source.toStdString());
  });
}

// The effect belongs to the UI thread; the last owner of the sound may be another thread.
QtAlertSound::~QtAlertSound() { effect_->deleteLater(); }

void QtAlertSound::Play() {
  if (QThread::currentThread() == effect_->thread())
    effect_->play();
  else
    QMetaObject::invokeMethod(effect_, &QSoundEffect::play, Qt::QueuedConnection);
}

void AlertSounds::Load() {
  Globals::SetOnlineOrderSound(std::make_shared<QtAlertSound>(QString::fromLatin1(OnlineOrderFile)));
  Globals::SetQROrderSound(std::make_shared<QtAlertSound>(QString::fromLatin1(QROrderFile)));
}

}  // namespace velk
