#pragma once
// Caller ID of the shell: listens to the source the terminal setting `CallerIDPort` chooses (a
// serial caller-ID modem or the LAN caller-ID unit), shows a card for each call in the corner of
// the screen for 60 seconds, and starts a pick-up or delivery order for the caller when the card
// is tapped. The shell owns one instance: Start on each entry into the start-up state HOME, Stop
// when the terminal ends; the cards model feeds the card area (CallerIDCard.qml per card).
//
// Failures (a missing or busy port, a record without a usable number) are recorded as "CallerID"
// telemetry and never shown to the user.
#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "model/core/Event.h"
#include "shell/core/CallerID.h"

class QSerialPort;

namespace velk {

// The cards on screen, oldest first. Each card lives for its lifetime, then removes itself.
// Only the newest MaxCards are kept, so a flood of calls leaves a few cards, not a wall of them.
class CallerCardsModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The caller-ID service owns the cards")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr int CardLifetimeSeconds = 60;
  static constexpr int MaxCards = 3;
  enum Role { CardIdRole = Qt::UserRole + 1, NameRole, NumberRole, HasNameRole };

  explicit CallerCardsModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  // Appends a card living `seconds` (below 1 or above 3599: 3599) and returns its id; a card
  // beyond MaxCards removes the oldest. A call from a number on screen refreshes that card
  // instead: the caller as now announced, a new lifetime, and the newest place.
  int Add(const CallerInfo& caller, int seconds = CardLifetimeSeconds);
  // The card's navigation parameters; empty for a card that is gone.
  std::vector<std::pair<std::string, std::string>> Params(int cardId) const;
  // Removes the card; false when it is gone already.
  bool Remove(int cardId);
  // Removes the cards whose time is up (the timer calls it).
  void ExpireDue();
  const CallerInfo* Caller(int cardId) const;

  // Tests: the clock the lifetimes are measured by (null: the steady clock).
  void SetClock(Clock clock);

 Q_SIGNALS:
  void countChanged();

 private:
  struct Card {
    int Id = 0;
    CallerInfo Caller;
    std::chrono::steady_clock::time_point Expires;
  };
  std::chrono::steady_clock::time_point Now() const;
  void RemoveAt(int row);
  void Schedule();
  int IndexOf(int cardId) const;

  std::vector<Card> cards_;
  int nextId_ = 1;
  Clock clock_;
  QTimer timer_;
};

class CallerIDService : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The shell owns the caller-ID service")
  Q_PROPERTY(velk::CallerCardsModel* cards READ cards CONSTANT)
  Q_PROPERTY(bool visible READ CallerIDVisible WRITE SetCallerIDVisible NOTIFY visibleChanged)

 public:
  // The staff permission prompt a tap goes through; none (the default) is the dialog manager's
  // PromptStaffPermissionDialog, with its one-prompt guard, passcode sign-in and shift check.
  // Tests install their own.
  using PermissionPrompt = std::function<QCoro::Task<bool>(PermissionType, bool forcePrompt)>;
  // How long the serial line stays quiet before a record set without a name is taken.
  static constexpr std::chrono::milliseconds SerialQuietTime{400};

  explicit CallerIDService(QObject* parent = nullptr);
  ~CallerIDService() override;

  static void SetPermissionPrompt(PermissionPrompt prompt);

  CallerCardsModel* cards() { return &cards_; }
  bool CallerIDVisible() const { return visible_; }
  void SetCallerIDVisible(bool visible);

  // StartListeningForCalls: closes a serial port of an earlier start, then starts the source
  // the terminal setting `CallerIDPort` chooses.
  void Start();
  // StopListeningForCalls: closes the serial port when it is open ("Shutting Down"), and stops
  // the LAN receiver when this service started it.
  void Stop();
  // The serial port's name of the last start (open or not); empty when none was made.
  std::string GetCurrentCallerIDPort() const { return serialName_; }
  bool SerialOpen() const;
  // Calls from the LAN receiver waiting for the UI thread (at most MaxCards).
  std::size_t PendingLanCalls() const;

  // Shows a card for a call with a usable number (UI thread).
  void NewCaller(const CallerInfo& caller);

  // The card's text was tapped: the card goes and the order is started for the caller.
  Q_INVOKABLE void tap(int cardId);
  // The card's phone glyph: the card goes, nothing else.
  Q_INVOKABLE void dismiss(int cardId);

  // Nobody signed in and no order-server address: nothing. Otherwise the TakeOrder prompt;
  // when granted, the current customer is cleared and PICKUPDELIVERY shown with the caller's
  // parameters.
  static QCoro::Task<> CallerTappedAsync(std::vector<std::pair<std::string, std::string>> params);

 Q_SIGNALS:
  void visibleChanged();

 private:
  void StopSerial();
  void OpenSerial(const std::string& name);
  void CloseSerial();
  void SerialReadyRead();
  void TakeSerialResults(const std::vector<SerialCallerIDParser::Result>& results);
  void TakeLanCalls();

  CallerCardsModel cards_;
  bool visible_ = true;
  std::string serialName_;
  std::unique_ptr<QSerialPort> serial_;
  SerialCallerIDParser parser_;
  QTimer quiet_;
  bool lanStarted_ = false;
  struct LanTarget;
  std::shared_ptr<LanTarget> lanTarget_;
  SubscriptionId lanSubscription_{};
};

}  // namespace velk
