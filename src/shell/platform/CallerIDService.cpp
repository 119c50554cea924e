/*
 * Turns incoming calls from a serial modem or the LAN receiver into short-lived cards, and a
 * tapped card into an order. Serial bytes go through the parser on the service's own thread, while
 * LAN texts arrive on the receiver's thread and wait in a queue until the UI thread takes them.
 * Both paths end in NewCaller, which adds to the cards model. The model runs one timer for its
 * earliest expiry. Start may be called repeatedly: it reopens the serial port but leaves a running
 * LAN receiver alone.
 */
#include "shell/platform/CallerIDService.h"

#include <QSerialPort>

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LoggingService.h"
#include "services/UDPCallerIDReceiver.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// Cards.

CallerCardsModel::CallerCardsModel(QObject* parent) : QAbstractListModel(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Guarded([&] { ExpireDue(); }); });
}

int CallerCardsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cards_.size()); }

QVariant CallerCardsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= int(cards_.size())) return {};
  const Card& card = cards_[std::size_t(index.row())];
  switch (role) {
    case CardIdRole: return card.Id;
    case NameRole: return QString::fromStdString(card.Caller.DisplayName());
    case NumberRole: return QString::fromStdString(card.Caller.Number);
    case HasNameRole: return !card.Caller.NameParts.empty();
    default: return {};
  }
}

QHash<int, QByteArray> CallerCardsModel::roleNames() const {
  return {{CardIdRole, "cardId"}, {NameRole, "name"}, {NumberRole, "number"}, {HasNameRole, "hasName"}};
}

int CallerCardsModel::Add(const CallerInfo& caller, int seconds) {
  // Both 0 and 4000 become 3599, so a card has a finite lifetime whatever is passed.
  if (seconds < 1 || seconds > 3599) seconds = 3599;
  const auto expires = Now() + std::chrono::seconds(seconds);
  const auto same =
      std::find_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.Caller.Number == caller.Number; });
  if (same != cards_.end()) {
    const int from = int(same - cards_.begin());
    const int last = int(cards_.size()) - 1;
    if (from != last) {
      // The target row is counted before the move, so the end of the list is last + 1: with three
      // cards, row 0 moves to 3. Qt refuses a move of the last row to that place, which is why
      // that case is skipped above.
      beginMoveRows({}, from, from, {}, last + 1);
      std::rotate(same, same + 1, cards_.end());
      endMoveRows();
    }
    // The id is kept, so a tap already on its way for this card still finds it.
    cards_.back().Caller = caller;
    cards_.back().Expires = expires;
    Q_EMIT dataChanged(index(last), index(last));
    Schedule();
    return cards_.back().Id;
  }
  while (int(cards_.size()) >= MaxCards) RemoveAt(0);
  const int row = int(cards_.size());
  beginInsertRows({}, row, row);
  // Ids count up independently of rows, so a late tap on a removed card does not reach the card
  // that took its row.
  cards_.push_back({nextId_++, caller, expires});
  endInsertRows();
  Q_EMIT countChanged();
  Schedule();
  return cards_.back().Id;
}

std::vector<std::pair<std::string, std::string>> CallerCardsModel::Params(int cardId) const {
  const int i = IndexOf(cardId);
  return i < 0 ? std::vector<std::pair<std::string, std::string>>{} : cards_[std::size_t(i)].Caller.Params();
}

// The pointer leads into the card vector: use it at once, as adding, moving or removing a card can
// invalidate it or make it show another caller.
const CallerInfo* CallerCardsModel::Caller(int cardId) const {
  const int i = IndexOf(cardId);
  return i < 0 ? nullptr : &cards_[std::size_t(i)].Caller;
}

bool CallerCardsModel::Remove(int cardId) {
  const int i = IndexOf(cardId);
  if (i < 0) return false;
  RemoveAt(i);
  Schedule();
  return true;
}

void CallerCardsModel::ExpireDue() {
  const auto now = Now();
  // Runs from the last row to the first, so that erasing a row does not shift those still to be
  // checked.
  for (int i = int(cards_.size()) - 1; i >= 0; --i) {
    if (cards_[std::size_t(i)].Expires <= now) RemoveAt(i);
  }
  Schedule();
}

void CallerCardsModel::RemoveAt(int row) {
  // The erase has to sit between the begin and end calls, or attached views lose track of the
  // rows.
  beginRemoveRows({}, row, row);
  cards_.erase(cards_.begin() + row);
  endRemoveRows();
  Q_EMIT countChanged();
}

void CallerCardsModel::SetClock(Clock clock) {
  clock_ = std::move(clock);
  // The expiry times stay as they were, so the wait has to be measured again by the new clock.
  Schedule();
}

std::chrono::steady_clock::time_point CallerCardsModel::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

// One timer for the card that expires first.
void CallerCardsModel::Schedule() {
  if (cards_.empty()) {
    timer_.stop();
    return;
  }
  const auto first = std::min_element(cards_.begin(), cards_.end(),
                                      [](const Card& a, const Card& b) { return a.Expires < b.Expires; })->Expires;
  // The cast drops fractions: 1.7 ms left becomes 1 ms, so the timer can fire slightly early.
  // ExpireDue then finds nothing due and schedules again with 0 ms.
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(first - Now());
  // An overdue card gives a negative wait, raised to 0 so that it goes on the next pass of the
  // event loop.
  timer_.start(std::max<std::chrono::milliseconds>(wait, std::chrono::milliseconds(0)));
}

int CallerCardsModel::IndexOf(int cardId) const {
  const auto it = std::find_if(cards_.begin(), cards_.end(), [&](const Card& c) { return c.Id == cardId; });
  return it == cards_.end() ? -1 : int(it - cards_.begin());
}

// ---------------------------------------------------------------------------------------------
// The service.

namespace {
std::mutex& PromptMutex() {
  static std::mutex m;
  return m;
}
CallerIDService::PermissionPrompt& Prompt() {
  static CallerIDService::PermissionPrompt prompt;
  return prompt;
}
}  // namespace

// The LAN receiver's thread reaches the service only through this, which the service clears
// before it goes. Its calls wait in a bounded queue; one hand-over to the UI thread is on its
// way whenever the queue is not empty, however many datagrams arrive meanwhile.
struct CallerIDService::LanTarget {
  // Guards Service. Pending is used without this lock, so it has to cope with both threads by
  // itself.
  std::mutex Mutex;
  CallerIDService* Service = nullptr;
  PendingCalls Pending{std::size_t(CallerCardsModel::MaxCards)};
};

CallerIDService::CallerIDService(QObject* parent) : QObject(parent), lanTarget_(std::make_shared<LanTarget>()) {
  lanTarget_->Service = this;
  quiet_.setSingleShot(true);
  // A record set still incomplete when the line falls quiet is flushed and handled like any other
  // result.
  connect(&quiet_, &QTimer::timeout, this, [this] { Guarded([&] { TakeSerialResults(parser_.Flush()); }); });

  // Subscribed once for the service's life; each HOME entry only (re)starts the receiver.
  lanSubscription_ = UDPCallerIDReceiver::DataReceived.Subscribe([target = lanTarget_](const void*, const std::string& text) {
    // Runs on the receiver's thread. The lambda shares ownership of the target instead of holding
    // the service, so the target stays valid even if the service goes meanwhile.
    std::string rest;
    const CallerInfo caller = ParseLanCallerText(text, &rest);
    if (!rest.empty()) LoggingService::LogCallerIDEvent(rest);
    if (!caller.ShowsCard() || !target->Pending.Push(caller)) return;
    // Held while posting, so the destructor cannot finish between the null check and the post.
    // Once posted, the call has the service as its context object, and Qt drops it if the service
    // is destroyed first.
    std::lock_guard lock(target->Mutex);
    if (!target->Service) return;
    QMetaObject::invokeMethod(
        target->Service, [service = target->Service] { Guarded([&] { service->TakeLanCalls(); }); },
        Qt::QueuedConnection);
  });
}

CallerIDService::~CallerIDService() {
  {
    // Cleared before the rest is torn down, so a datagram in progress posts nothing more. The
    // block releases the lock before the receiver is stopped, so a waiting handler can run on and
    // return.
    std::lock_guard lock(lanTarget_->Mutex);
    lanTarget_->Service = nullptr;
  }
  UDPCallerIDReceiver::DataReceived.Unsubscribe(lanSubscription_);
  CloseSerial();
  // A receiver that was already listening when this service started is left running.
  if (lanStarted_) UDPCallerIDReceiver::StopListening();
}

void CallerIDService::SetPermissionPrompt(PermissionPrompt prompt) {
  std::lock_guard lock(PromptMutex());
  Prompt() = std::move(prompt);
}

void CallerIDService::SetCallerIDVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Q_EMIT visibleChanged();
}

bool CallerIDService::SerialOpen() const { return serial_ && serial_->isOpen(); }

std::size_t CallerIDService::PendingLanCalls() const { return lanTarget_->Pending.Size(); }

void CallerIDService::TakeLanCalls() {
  for (const CallerInfo& caller : lanTarget_->Pending.TakeAll()) NewCaller(caller);
}

void CallerIDService::Start() {
  StopSerial();
  const auto settings = Globals::TerminalSettings();
  const auto choice = ChooseCallerIDSource(settings ? settings->CallerIDPort : std::nullopt);
  // A changed setting takes effect here: moving from LAN to another source stops the receiver,
  // while staying on LAN keeps it without a gap.
  if (choice.Source != CallerIDSource::Lan && lanStarted_) {
    UDPCallerIDReceiver::StopListening();
    lanStarted_ = false;
  }
  switch (choice.Source) {
    case CallerIDSource::Serial:
      // Relies on ChooseCallerIDSource answering Serial only when it was given a port name; both
      // dereferences fail otherwise.
      OpenSerial(*settings->CallerIDPort);
      break;
    case CallerIDSource::Lan:
      LoggingService::LogCallerIDEvent(choice.Status);
      // Started once: a receiver that is running already keeps running.
      if (!UDPCallerIDReceiver::Listening()) {
        UDPCallerIDReceiver::StartListening();
        // Marks the receiver as this service's to stop. When it was listening already, the flag
        // keeps its earlier value.
        lanStarted_ = true;
      }
      break;
    default:
      LoggingService::LogCallerIDEvent(choice.Status);
      break;
  }
}

void CallerIDService::StopSerial() {
  if (!SerialOpen()) return;
  CloseSerial();
  LoggingService::LogCallerIDEvent(std::string("Shutting Down"));
}

void CallerIDService::Stop() {
  StopSerial();
  if (lanStarted_) {
    UDPCallerIDReceiver::StopListening();
    lanStarted_ = false;
  }
}

// Each failure inside the try block ends as a log entry, not as an exception to the caller. The
// port object may then remain, but closed, so SerialOpen is false and the next CloseSerial
// releases it.
void CallerIDService::OpenSerial(const std::string& name) {
  CloseSerial();
  serialName_ = name;
  try {
    const std::string device = Installation::Current().SerialDevicePath(name);
    if (device.empty())
      throw std::runtime_error("No serial device for caller-ID port " + name + " in the installation settings");
    serial_ = std::make_unique<QSerialPort>();
    serial_->setPortName(QString::fromStdString(device));
    serial_->setBaudRate(QSerialPort::Baud9600);
    serial_->setDataBits(QSerialPort::Data8);
    serial_->setParity(QSerialPort::NoParity);
    serial_->setStopBits(QSerialPort::OneStop);
    serial_->setFlowControl(QSerialPort::NoFlowControl);
    // Connected before the port opens, so the first bytes are not missed.
    connect(serial_.get(), &QSerialPort::readyRead, this, [this] { Guarded([&] { SerialReadyRead(); }); });
    if (!serial_->open(QIODevice::ReadWrite))
      throw std::runtime_error("Unable to open caller-ID port " + name + " (" + device +
                               "): " + serial_->errorString().toStdString());
    // RTS off; a line without modem-control signals (a pseudo-terminal) does not offer it.
    if (!serial_->setRequestToSend(false)) serial_->clearError();
    // The set-up command as a line: the command's own "\r" and the line end.
    serial_->write("AT+VCID=1\r\r");
    LoggingService::LogCallerIDEvent(std::string("Listening COM"));
  } catch (const std::exception& e) {
    LoggingService::LogCallerIDEvent(e);
    if (serial_) serial_->close();
  }
}

void CallerIDService::CloseSerial() {
  // The timer and parser are cleared even without a port, so half a record from an earlier line
  // cannot join the bytes of the next one.
  quiet_.stop();
  parser_.Reset();
  if (!serial_) return;
  // Cut off before closing, so no further signal from this port reaches the service.
  serial_->disconnect(this);
  serial_->close();
  serial_.reset();
}

void CallerIDService::SerialReadyRead() {
  if (!serial_) return;
  const QByteArray bytes = serial_->readAll();
  TakeSerialResults(parser_.Feed(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
  // Each chunk that leaves a record unfinished restarts the 400 ms wait: chunks at 0 and 300 ms
  // bring the flush at 700 ms, not 400.
  if (parser_.Pending()) quiet_.start(SerialQuietTime);
  else quiet_.stop();
}

void CallerIDService::TakeSerialResults(const std::vector<SerialCallerIDParser::Result>& results) {
  for (const auto& r : results) {
    // Text is logged before the error and the card, so a record that yields no call still leaves a
    // trace.
    LoggingService::LogCallerIDEvent(r.Text);
    if (!r.Error.empty()) LoggingService::LogCallerIDEvent(std::runtime_error(r.Error));
    if (r.Call) NewCaller(*r.Call);
  }
}

void CallerIDService::NewCaller(const CallerInfo& caller) {
  // LAN calls passed this test before queueing; serial calls meet it first here.
  if (!caller.ShowsCard()) return;
  cards_.Add(caller);
}

void CallerIDService::tap(int cardId) {
  Guarded([&] {
    // Read before the removal, after which the id would give an empty list. A second tap on the
    // same card fails in Remove, so it starts no second order.
    auto params = cards_.Params(cardId);
    if (!cards_.Remove(cardId)) return;
    Launch(CallerTappedAsync(std::move(params)));
  });
}

void CallerIDService::dismiss(int cardId) {
  Guarded([&] { cards_.Remove(cardId); });
}

// Static, with its parameters taken by value, so it depends on neither the card nor the service
// while it waits for the prompt.
QCoro::Task<> CallerIDService::CallerTappedAsync(std::vector<std::pair<std::string, std::string>> params) {
  if (!StateManager::CurrentStaff()) {
    const auto settings = Globals::TerminalSettings();
    if (!settings || !settings->LocalServerIP || settings->LocalServerIP->empty()) co_return;
  }
  PermissionPrompt prompt;
  {
    // The prompt is copied and the lock released before the wait; holding it across co_await would
    // block SetPermissionPrompt for as long as the dialog is open.
    std::lock_guard lock(PromptMutex());
    prompt = Prompt();
  }
  // The dialog manager's prompt: one prompt at a time, passcode sign-in, shift check.
  const bool granted = prompt ? co_await prompt(PermissionType::TakeOrder, false)
                              : co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TakeOrder, false);
  // Staff is checked again because the sign-in state can change during the wait, and an order
  // needs someone signed in.
  if (!granted || !StateManager::CurrentStaff()) co_return;
  // Cleared before the state changes, so the order page does not open with the previous customer.
  StateManager::SetCurrentCustomer(nullptr);
  std::vector<StateManager::NavigationPair> pairs;
  for (auto& [name, value] : params) pairs.emplace_back(name, value);
  StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY, pairs);
}

}  // namespace velk
