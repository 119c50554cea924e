/*
 * Counts down on a one-second timer and, once the count is over, lets one press take the stored
 * callback and run it.
 */
#include "shell/CooldownButton.h"

#include "shell/core/Launch.h"

namespace velk {

CooldownButton::CooldownButton(QObject* parent) : QObject(parent) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, [this] { Guarded([this] { CooldownTimer_Tick(); }); });
}

void CooldownButton::StartCooldown(int seconds, std::function<void()> action) {
  timer_.stop();
  seconds_ = seconds;
  callback_ = std::move(action);
  content_ = QString::number(seconds_);
  enabled_ = true;
  timer_.start();
  Q_EMIT changed();
}

void CooldownButton::CooldownTimer_Tick() {
  --seconds_;
  // StartCooldown(3) shows 3, then 2 and 1, and Cancel at the third tick.
  if (seconds_ > 0) {
    content_ = QString::number(seconds_);
  } else {
    timer_.stop();
    content_ = QStringLiteral("Cancel");
  }
  Q_EMIT changed();
}

void CooldownButton::click() {
  Guarded([this] {
    if (seconds_ > 0 || !callback_ || !enabled_) return;
    enabled_ = false;
    // Taken out before the call, so a nested press finds nothing to run and a StartCooldown inside
    // the callback keeps its new action.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    Q_EMIT changed();
    callback();
    Q_EMIT Click();
  });
}

}  // namespace velk
