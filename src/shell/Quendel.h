#pragma once
// The shell page: the frame that shows the start-up pages and then the main page, and above it
// the layers every page shares: the toast cards and the busy overlay.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

#include "model/Enums.h"
#include "model/core/Event.h"
#include "shell/CooldownButton.h"
#include "shell/ModalNotice.h"
#include "shell/core/StateManager.h"

namespace velk {

class Quendel : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(QuendelController)
  Q_PROPERTY(velk::NoticeStackModel* notices READ notices CONSTANT)
  Q_PROPERTY(velk::CooldownButton* cooldown READ cooldown CONSTANT)
  Q_PROPERTY(bool blockVisible READ blockVisible NOTIFY blockChanged)
  Q_PROPERTY(QString blockText READ blockText NOTIFY blockChanged)
  Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY blockChanged)
  Q_PROPERTY(QUrl frameSource READ frameSource NOTIFY frameChanged)
  Q_PROPERTY(QString frameName READ frameName NOTIFY frameChanged)

 public:
  explicit Quendel(QObject* parent = nullptr);
  ~Quendel() override;

  NoticeStackModel* notices() { return &notices_; }
  CooldownButton* cooldown() { return &cooldown_; }
  bool blockVisible() const { return blockVisible_; }
  QString blockText() const { return blockText_; }
  bool cancelVisible() const { return cancelVisible_; }
  QUrl frameSource() const { return frameSource_; }
  QString frameName() const { return frameName_; }

  // Toasts by kind; any thread. Nothing for an empty text; the card is made on the UI thread.
  void StateManager_ToastEvent(NoticeType type, const std::optional<std::string>& text);
  void NoticeAsync(const std::optional<std::string>& text) { Post(NoticeType::Info, text); }
  void ErrorAsync(const std::optional<std::string>& text) { Post(NoticeType::Error, text); }
  void SuccessAsync(const std::optional<std::string>& text) { Post(NoticeType::Success, text); }
  void TestAsync(const std::optional<std::string>& text) { Post(NoticeType::Test, text); }
  void BroadcastAsync(const std::optional<std::string>& text) { Post(NoticeType::Broadcast, text); }
  void NewNotice(NoticeType type, const QString& text);

  // The busy overlay (UI thread).
  void StateManager_POSIsBusyEvent(const BlockEventArgs& e);
  void BlockUI(const std::optional<std::string>& message, std::function<void()> callback);
  void UnblockUI();

  // The page shown in the frame; `name` is what a placeholder page says.
  void SetFrame(const QUrl& source, const QString& name);
  // A page of the frame failed to load: an error that ends in the crash log.
  Q_INVOKABLE void navigationFailed(const QUrl& source, const QString& error);

 Q_SIGNALS:
  void blockChanged();
  void frameChanged();

 private:
  void Post(NoticeType type, const std::optional<std::string>& text);
  void CDButton_Click();

  NoticeStackModel notices_;
  CooldownButton cooldown_;
  bool blockVisible_ = false;
  bool cancelVisible_ = false;
  QString blockText_;
  QUrl frameSource_;
  QString frameName_;
  SubscriptionId toastSubscription_{};
  SubscriptionId busySubscription_{};
};

}  // namespace velk
