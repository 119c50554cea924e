#pragma once
// The main page: the header (logo, back, staff and clock, notifications, orders, language,
// More or pick-up/delivery), the More panel, the notification pane, and the inner frame that
// shows the page of the current page state. The page never changes pages by itself: buttons
// ask StateManager for a state and the page navigates when the state changes.
//
// Two inner frames: one for "en-US" and one for the branch's second language; the one in use
// follows the language and the other is emptied at each switch.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QCoroTask>

#include "model/Order.h"
#include "model/Staff.h"
#include "model/core/DateTime.h"
#include "model/core/Event.h"
#include "services/UDPEventManager.h"
#include "shell/core/StateManager.h"
#include "shell/main/LoginViewModel.h"

namespace velk {

// Registers the pages of the main page's own states (HOME).
void RegisterMainPages();

class MainPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(MainPageController)
  Q_PROPERTY(velk::LoginViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(int activeFrame READ activeFrame NOTIFY activeFrameChanged)
  Q_PROPERTY(QUrl lang1Source READ lang1Source NOTIFY lang1SourceChanged)
  Q_PROPERTY(QUrl lang2Source READ lang2Source NOTIFY lang2SourceChanged)
  Q_PROPERTY(QString frameStateName READ frameStateName NOTIFY frameStateNameChanged)
  Q_PROPERTY(QVariant navigationParameter READ navigationParameter NOTIFY frameStateNameChanged)
  Q_PROPERTY(bool headerVisible READ headerVisible NOTIFY headerVisibleChanged)
  Q_PROPERTY(bool backVisible READ backVisible NOTIFY backVisibleChanged)
  Q_PROPERTY(bool moreVisible READ moreVisible NOTIFY moreVisibleChanged)
  Q_PROPERTY(bool orderCurrent READ orderCurrent NOTIFY orderCurrentChanged)
  Q_PROPERTY(bool notificationOpen READ notificationOpen NOTIFY notificationOpenChanged)
  Q_PROPERTY(bool langEnabled READ langEnabled NOTIFY langEnabledChanged)
  Q_PROPERTY(QString dateAndTime READ dateAndTime NOTIFY dateAndTimeChanged)
  Q_PROPERTY(QString language READ language NOTIFY activeFrameChanged)

 public:
  explicit MainPage(QObject* parent = nullptr);
  ~MainPage() override;

  // The header clock: "M/dd ddd h:mm tt", English day names and AM/PM in every language.
  static std::string ClockText(const DateTime& time);
  // The page file of a state; none for a state without a page (the frame stays as it is).
  static std::optional<QUrl> PageFor(POS_STATE state);
  // The state each button of the header and the More panel asks for, and the permission it needs.
  enum class Button {
    Orders, Customer, GiftCard, Payout, Summary, CloseOut, Transactions, Terminal, BackOffice, Help,
    PickupDelivery
  };
  Q_ENUM(Button)

  LoginViewModel* viewModel() const { return LoginViewModel::GetInstance(); }
  int activeFrame() const { return activeFrame_; }
  QUrl lang1Source() const { return frameSource_[0]; }
  QUrl lang2Source() const { return frameSource_[1]; }
  QString frameStateName() const { return frameStateName_; }
  QVariant navigationParameter() const { return navigationParameter_; }
  bool headerVisible() const { return headerVisible_; }
  bool backVisible() const { return backVisible_; }
  bool moreVisible() const { return moreVisible_; }
  bool orderCurrent() const { return orderCurrent_; }
  bool notificationOpen() const { return notificationOpen_; }
  bool langEnabled() const { return langEnabled_; }
  QString dateAndTime() const { return dateAndTime_; }
  QString language() const;
  bool CanReloadFrame() const { return canReloadFrame_; }

  // ---- From QML.
  // The page is shown / left.
  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void navigatedFrom();
  Q_INVOKABLE void logoClicked();
  Q_INVOKABLE void backClicked();
  Q_INVOKABLE void moreClicked();
  Q_INVOKABLE void closeMore();
  Q_INVOKABLE void buttonClicked(int button);
  Q_INVOKABLE void langClicked();
  Q_INVOKABLE void notificationClicked();
  Q_INVOKABLE void hideNotificationView();
  Q_INVOKABLE void filterClicked();
  // After the history toggle stored its new value.
  Q_INVOKABLE void notificationReadToggled();
  Q_INVOKABLE void notificationItemClicked(int row);
  // A manager dismisses a stranded card sale of the pane, having settled it at the back office.
  Q_INVOKABLE void dismissStrandedCardSale(int row);
  // A frame could not load its page: handled, the failure is logged and nothing else happens.
  Q_INVOKABLE void frameNavigationFailed(const QUrl& source, const QString& error);

  // ---- The same, awaitable (tests await them).
  QCoro::Task<> ButtonAsync(Button button);
  QCoro::Task<> LangAsync();
  QCoro::Task<> NotificationItemAsync(std::shared_ptr<NotificationDTO> notification);
  QCoro::Task<> DismissStrandedCardSaleAsync(std::string key);

  // Shows the page of the current state in the active frame. Nothing while a navigation is
  // being started; a state change asked meanwhile is shown once that navigation is done.
  void ReloadFrame(QVariant parameter = {});
  void UpdateUserDetails(const std::shared_ptr<Staff>& staff);
  void UpdateNotificationList();
  void TimerTick();

  // The LAN reactions, on the UI thread.
  void ReturnHome();
  void DataInvalidated();
  void NotificationUpdate(const std::optional<std::string>& count);

  // The pause before the frame of the new language is filled (tests shorten it).
  static void SetLanguageSettleTime(std::chrono::milliseconds time);

 Q_SIGNALS:
  void activeFrameChanged();
  void lang1SourceChanged();
  void lang2SourceChanged();
  void frameStateNameChanged();
  void headerVisibleChanged();
  void backVisibleChanged();
  void moreVisibleChanged();
  void orderCurrentChanged();
  void notificationOpenChanged();
  void langEnabledChanged();
  void dateAndTimeChanged();

 private:
  void ListenToEvents();
  void StopListenToEvents();
  void NavigateFrame(int frame, const QUrl& source);
  void ShowCurrentState(const QVariant& parameter);
  // Runs `work` on this page's thread, later, unless the page is gone by then.
  void PostToUi(std::function<void()> work);
  // Runs a tap's order-server work behind the busy overlay, unless the page is gone once the
  // overlay is up.
  void CallFromTap(std::function<void()> work);

  bool canReloadFrame_ = true;
  bool reloadPending_ = false;
  bool listening_ = false;
  int activeFrame_ = 1;
  QUrl frameSource_[2];
  QString frameStateName_;
  QVariant navigationParameter_;
  bool headerVisible_ = true;
  bool backVisible_ = true;
  bool moreVisible_ = false;
  bool orderCurrent_ = false;
  bool notificationOpen_ = false;
  bool langEnabled_ = true;
  QString dateAndTime_;
  QTimer timer_;

  SubscriptionId stateSub_{}, staffSub_{}, orderSub_{}, dataSub_{}, notificationSub_{}, homeSub_{}, sweptSub_{};
};

}  // namespace velk
