#pragma once
// The busy overlay's cancel button: inert while its countdown runs (it shows the seconds left),
// then "Cancel"; the first press after that runs the callback once and disables the button.
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace velk {

class CooldownButton : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int seconds READ seconds NOTIFY changed)
  Q_PROPERTY(QString content READ content NOTIFY changed)
  Q_PROPERTY(bool enabled READ enabled NOTIFY changed)

 public:
  explicit CooldownButton(QObject* parent = nullptr);

  void StartCooldown(int seconds, std::function<void()> action);
  // One step of the countdown (the timer's tick, once a second).
  void CooldownTimer_Tick();
  // The button's press.
  Q_INVOKABLE void click();

  int seconds() const { return seconds_; }
  QString content() const { return content_; }
  bool enabled() const { return enabled_; }
  bool IsCounting() const { return timer_.isActive(); }

 Q_SIGNALS:
  void changed();
  // Raised after the callback has run.
  void Click();

 private:
  QTimer timer_;
  int seconds_ = 0;
  QString content_;
  bool enabled_ = true;
  std::function<void()> callback_;
};

}  // namespace velk
