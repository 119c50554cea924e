#pragma once
// The two alert sounds, shipped as WAV files in the application's resources and played with
// QSoundEffect (which stays silent, without failing, on a machine without an audio device).
#include <QString>

#include <memory>

#include "model/Globals.h"

class QSoundEffect;

namespace velk {

class QtAlertSound final : public AlertSound {
 public:
  // Made on the UI thread; autoplay is off (nothing plays until Play).
  explicit QtAlertSound(const QString& source);
  ~QtAlertSound() override;
  // Any thread: the sound plays on the UI thread.
  void Play() override;
  QString Source() const { return source_; }

 private:
  QSoundEffect* effect_;
  QString source_;
};

struct AlertSounds {
  static constexpr const char* OnlineOrderFile = "qrc:/sounds/oo_sound_bells.wav";
  static constexpr const char* QROrderFile = "qrc:/sounds/qr_sound.wav";
  // On the UI thread: new players for both sounds become Globals' online-order and QR-order
  // sounds (replacing those of an earlier load).
  static void Load();
};

}  // namespace velk
