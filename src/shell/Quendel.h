#pragma once
// The shell page: the frame that shows the start-up pages and then the main page, and above it
// the layers every page shares: the toast cards and the busy overlay.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "model/Enums.h"
#include "model/core/Event.h"
#include "services/UDPEventManager.h"
#include "shell/CooldownButton.h"
#include "shell/ModalNotice.h"
#include "shell/core/StateManager.h"
#include "shell/platform/CallerIDService.h"
#include "shell/platform/NetworkStatus.h"

class QQuickWindow;
class QScreen;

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
  Q_PROPERTY(velk::CallerIDService* callerID READ callerID CONSTANT)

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
  CallerIDService* callerID() { return &callerID_; }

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

  // The shell is shown: the companion program is launched, then the start-up begins (INIT).
  Q_INVOKABLE void navigatedTo();
  QCoro::Task<> LaunchBridgeAsync();

  // --- Start-up states: one page per state, navigated again on every entry.
  void StateManager_StateChangedEvent(SETUP_STATE state);
  // The page file of a state ("" for none) and whether the module has it.
  static QString PageForSetupState(SETUP_STATE state);

  // --- HOME steps (each entry): the customer window, LAN listening, caller ID.
  QCoro::Task<> EnterHomeAsync();
  QCoro::Task<> StartAppWindowAsync();
  QCoro::Task<> ListenForOrdersChangesAsync();
  // The companion program connected again: when HOME was reached, LAN listening is asked for
  // again (the handler itself stays attached).
  void MainPage_AppServiceConnected();
  QQuickWindow* SecondDisplay() const { return secondDisplay_; }
  // Starts caller ID on each HOME entry (wired by the caller-ID service).
  static void SetCallerIdStarter(std::function<void()> starter);

  // --- Alert sounds and network status.
  void UDPEventManager_NotificationUpdateEvent(NotificationSound sound);
  QCoro::Task<> PlayOOSound();
  QCoro::Task<> PlayQRSound();
  void OnNetworkStatusChange(NetworkStatus::Reachability reachability);
  // The pause between two plays of the online-order sound (tests shorten it).
  static void SetSoundGap(std::chrono::milliseconds gap);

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
  SubscriptionId setupSubscription_{};
  SubscriptionId connectedSubscription_{};
  SubscriptionId networkSubscription_{};
  SubscriptionId notificationSubscription_{};
  SubscriptionId requestSubscription_{};
  bool homeReached_ = false;
  CallerIDService callerID_;
  QPointer<QQuickWindow> secondDisplay_;
};

}  // namespace velk
