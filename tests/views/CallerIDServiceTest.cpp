// Caller ID end to end: a pseudo-terminal standing in for the serial modem, a datagram on the
// loopback interface standing in for the LAN unit, the cards' lifetime, the tap that starts a
// pick-up or delivery order, and the card on screen.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSignalSpy>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "PseudoModem.h"
#include "ViewsHarness.h"
#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/core/OutsideText.h"
#include "model/Staff.h"
#include "services/UDPCallerIDReceiver.h"
#include "shell/core/StateManager.h"
#include "shell/platform/CallerIDService.h"
#include "support/Loopback.h"

namespace velk {
namespace {

using namespace std::chrono_literals;

using test::PseudoModem;

// Takes a call from the modem line or the LAN datagram to a card, and from a tap on that card to
// the navigation state of an order. A test puts a port name into the shared terminal settings and
// then calls Service().Start(), which picks the source from that name. Calls come in while the
// test runs, so it spins the Qt event loop until the cards or states it expects appear. Status and
// failure texts are read back from a recording telemetry sink. The receiver, the state manager and
// the settings are process-wide, so each run resets them before and after.
class CallerIDServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StateManager::ResetForTests();
    UDPCallerIDReceiver::ResetForTests();
    // Port 0 asks the system for any free port, so no fixed port has to be available. The real
    // number comes from BoundPort() once the socket is bound.
    UDPCallerIDReceiver::SetListenEndpointForTests("127.0.0.1", 0);
    TelemetryService::SetSink(sink);
    // Kept so that TearDown can put back whatever settings were in force before this test.
    previousTerminal_ = Globals::TerminalSettings();
    terminal_ = std::make_shared<TerminalSetting>();
    terminal_->LocalServerIP = "localhost";
    Globals::SetTerminalSettings(terminal_);
    staff_ = std::make_shared<Staff>(std::string("Alex"));
    // Stands in for the passcode dialog: it notes the permission asked for and answers with
    // grant_. The lambda holds this, so TearDown has to remove it before the fixture is destroyed.
    CallerIDService::SetPermissionPrompt([this](PermissionType type, bool force) -> QCoro::Task<bool> {
      prompts_.push_back(type);
      EXPECT_FALSE(force);
      // Done before the answer is returned, so the service already finds a signed-in staff member
      // when it goes on after the prompt.
      if (grant_) StateManager::SetStaff(staff_);  // the passcode's owner is signed in
      co_return grant_;
    });
  }
  // The service goes first, while the receiver, the prompt and the sink it works with are still in
  // place. Its shutdown can then still unsubscribe and record its status.
  void TearDown() override {
    service_.reset();
    CallerIDService::SetPermissionPrompt(nullptr);
    UDPCallerIDReceiver::ResetForTests();
    Installation::SetCurrentForTests(std::nullopt);
    Globals::SetTerminalSettings(previousTerminal_);
    TelemetryService::SetSink(nullptr);
    StateManager::ResetForTests();
  }

  // Collects the status texts in the order they were recorded. Only an event's first property is
  // looked at, and a status without a value counts as an empty string.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> out;
    for (const auto& e : sink->Events())
      if (e.Name == "CallerID" && !e.Properties.empty() && e.Properties[0].first == "status")
        out.push_back(e.Properties[0].second.value_or(""));
    return out;
  }
  bool HasStatus(const std::string& s) const {
    const auto all = Statuses();
    return std::find(all.begin(), all.end(), s) != all.end();
  }
  // The service is built on first use, so a test can set up the installation and the terminal
  // before it exists. After service_.reset() another call would build a new one.
  CallerIDService& Service() {
    if (!service_) service_ = std::make_unique<CallerIDService>();
    return *service_;
  }
  // Row 0 is the oldest card, because new and refreshed cards go to the end.
  int FirstCardId() { return Service().cards()->data(Service().cards()->index(0), CallerCardsModel::CardIdRole).toInt(); }
  QString CardText(int role) { return Service().cards()->data(Service().cards()->index(0), role).toString(); }
  std::vector<std::string> CardNumbers() {
    std::vector<std::string> out;
    CallerCardsModel& cards = *Service().cards();
    for (int row = 0; row < cards.rowCount(); ++row)
      out.push_back(cards.data(cards.index(row), CallerCardsModel::NumberRole).toString().toStdString());
    return out;
  }
  // The socket is bound some time after Start() returns, and until then BoundPort() is 0. The
  // check is an EXPECT because gtest's ASSERT macros need a void function, so callers test the
  // returned port for 0 themselves.
  uint16_t ListenOnLan() {
    terminal_->CallerIDPort = "UDP";
    Service().Start();
    EXPECT_TRUE(test::SpinUntil([] { return UDPCallerIDReceiver::BoundPort() != 0; }));
    return UDPCallerIDReceiver::BoundPort();
  }

  std::shared_ptr<RecordingTelemetrySink> sink = std::make_shared<RecordingTelemetrySink>();
  // Globals is handed terminal_ itself, so a test can change CallerIDPort or LocalServerIP through
  // it and the next Start() or tap() sees the new value.
  std::shared_ptr<TerminalSetting> previousTerminal_, terminal_;
  std::shared_ptr<Staff> staff_;
  std::unique_ptr<CallerIDService> service_;
  // The permissions asked for, in order; an empty list proves that no prompt was shown.
  std::vector<PermissionType> prompts_;
  bool grant_ = true;
};

TEST_F(CallerIDServiceTest, SerialModemBurstOverSeveralReadsGivesOneCardWhoseTapStartsThePickUpOrder) {
  PseudoModem modem;
  ASSERT_FALSE(modem.path.empty());
  InstallationSettings installation;
  // The table ties the configured name COM7 to a device path, here the pseudo-terminal's.
  installation.SerialPorts["COM7"] = modem.path;
  Installation::SetCurrentForTests(installation);
  terminal_->CallerIDPort = "COM7";

  Service().Start();
  ASSERT_TRUE(Service().SerialOpen());
  EXPECT_EQ(Service().GetCurrentCallerIDPort(), "COM7");
  EXPECT_TRUE(HasStatus("Listening COM"));
  std::string setup;
  // The command may arrive in pieces, so they are joined until 11 characters are there: nine for
  // AT+VCID=1 and two carriage returns.
  ASSERT_TRUE(test::SpinUntil([&] { return (setup += modem.Received()).size() >= 11; }));
  EXPECT_EQ(setup, "AT+VCID=1\r\r");

  // The burst in three reads, the number split in the middle.
  modem.Send("\r\nDATE = 0321\r\nTIME = 1405\r\nNMBR = 50355");
  // The pause lets the service read this part alone. Without it the three sends could reach it as
  // one read and the split number would go untested.
  test::Spin(60ms);
  modem.Send("50143\r\nNAME = SMITH,");
  test::Spin(60ms);
  // The number is complete by now, but the name's line has not ended, so no card may show yet.
  EXPECT_EQ(Service().cards()->rowCount(), 0);
  modem.Send(" ANN\r\n");
  ASSERT_TRUE(test::SpinUntil([&] { return Service().cards()->rowCount() == 1; }));
  // Waits out the quiet time and 100 ms more, so that anything still pending for this burst has
  // acted before the count is checked again.
  test::Spin(CallerIDService::SerialQuietTime + 100ms);
  ASSERT_EQ(Service().cards()->rowCount(), 1);
  EXPECT_EQ(CardText(CallerCardsModel::NameRole), "SMITH ANN");
  // The halves 50355 and 50143 are joined across the two reads.
  EXPECT_EQ(CardText(CallerCardsModel::NumberRole), "5035550143");

  // Nobody signed in: the prompt signs the passcode's owner in, then the order page opens.
  Service().tap(FirstCardId());
  // The card goes at once, before the order page opens; only the page has to be waited for.
  EXPECT_EQ(Service().cards()->rowCount(), 0);
  ASSERT_TRUE(test::SpinUntil([] { return StateManager::CurrentPOSState() == POS_STATE::PICKUPDELIVERY; }));
  EXPECT_EQ(prompts_, std::vector<PermissionType>{PermissionType::TakeOrder});
  EXPECT_EQ(StateManager::CurrentStaff(), staff_);
  EXPECT_EQ(StateManager::GetNavigationParam("Phone"), "5035550143");
  EXPECT_EQ(StateManager::GetNavigationParam("FName"), "SMITH");
  EXPECT_EQ(StateManager::GetNavigationParam("LName"), "ANN");

  // Entering HOME again reopens the port; the end of the run closes it.
  Service().Start();
  EXPECT_TRUE(Service().SerialOpen());
  Service().Stop();
  EXPECT_FALSE(Service().SerialOpen());
  const auto statuses = Statuses();
  // One comes from the second Start(), which closes the open port before reopening it, and one
  // from Stop(). The first Start() had nothing to close.
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Shutting Down"), 2);
}

TEST_F(CallerIDServiceTest, MissingSerialDeviceIsRecordedAndNothingElse) {
  terminal_->CallerIDPort = "COMX";  // no "COMn" and no table entry
  Service().Start();
  EXPECT_FALSE(Service().SerialOpen());
  EXPECT_EQ(Service().GetCurrentCallerIDPort(), "COMX");
  EXPECT_FALSE(HasStatus("Listening COM"));
  // The failure is not looked for under a fixed property name: any property of a CallerID event
  // that mentions COMX will do.
  bool recorded = false;
  for (const auto& e : sink->Events())
    for (const auto& [k, v] : e.Properties) recorded |= e.Name == "CallerID" && v && v->find("COMX") != std::string::npos;
  EXPECT_TRUE(recorded);

  // The same service is restarted with each name. Matching is case-sensitive, so com3 is invalid
  // although COM7 is a good name, and an empty name turns caller ID off.
  for (const auto& [port, status] : {std::pair{"USB1", "Listening USB"}, {"com3", "Invalid Port"}, {"", "Caller ID Disabled"}}) {
    terminal_->CallerIDPort = port;
    Service().Start();
    // Statuses pile up over the loop, which does no harm because the three expected texts differ.
    EXPECT_TRUE(HasStatus(status)) << port;
  }
  EXPECT_FALSE(UDPCallerIDReceiver::Listening());
}

TEST_F(CallerIDServiceTest, LanDatagramGivesACardAndTheReceiverIsStartedOnce) {
  terminal_->CallerIDPort = "UDP";
  Service().Start();
  EXPECT_TRUE(HasStatus("Listening UDP"));
  ASSERT_TRUE(test::SpinUntil([] { return UDPCallerIDReceiver::BoundPort() != 0; }));
  const uint16_t port = UDPCallerIDReceiver::BoundPort();
  Service().Start();  // HOME entered again: the same loop keeps listening
  EXPECT_EQ(UDPCallerIDReceiver::BoundPort(), port);
  // With a second subscription each datagram would be handled twice.
  EXPECT_EQ(UDPCallerIDReceiver::DataReceived.SubscriberCount(), 1u);

  // The call text follows 21 filler characters. The closing bar must not end up in the name, which
  // is checked as plain ANN SMITH below.
  test::SendLoopbackDatagram(port, std::string(21, '#') + "01 I S 0000 G A1 03/21 02:05 PM 503-555-0143 ANN SMITH|");
  test::SendLoopbackDatagram(port, std::string(21, '#') + "01 I S 0000 G A1 03/21 02:05 PM 555-0143 SHORT NUMBER");
  ASSERT_TRUE(test::SpinUntil([&] { return Service().cards()->rowCount() == 1; }));
  // Gives the second datagram time to be handled. Its number has only seven digits and must not
  // make a card.
  test::Spin(100ms);
  ASSERT_EQ(Service().cards()->rowCount(), 1);
  EXPECT_EQ(CardText(CallerCardsModel::NameRole), "ANN SMITH");
  EXPECT_EQ(CardText(CallerCardsModel::NumberRole), "503-555-0143");
  // The card shows the number as it was sent, but the order gets digits only: 503-555-0143 becomes
  // 5035550143. The name is split at the space into first and last name.
  EXPECT_EQ(Service().cards()->Params(FirstCardId()),
            (std::vector<std::pair<std::string, std::string>>{{"Phone", "5035550143"}, {"FName", "ANN"}, {"LName", "SMITH"}}));

  // The phone glyph only removes the card.
  Service().dismiss(FirstCardId());
  EXPECT_EQ(Service().cards()->rowCount(), 0);
  // A prompt or page started by mistake would need the event loop to appear, so it gets a moment
  // before the checks.
  test::Spin(20ms);
  EXPECT_TRUE(prompts_.empty());
  EXPECT_NE(StateManager::CurrentPOSState(), POS_STATE::PICKUPDELIVERY);

  service_.reset();  // the service goes: its receiver stops, its subscription is gone
  EXPECT_FALSE(UDPCallerIDReceiver::Listening());
  EXPECT_EQ(UDPCallerIDReceiver::DataReceived.SubscriberCount(), 0u);
}

// The LAN unit's text for a call from that number.
std::string LanText(const std::string& number, const std::string& name = "ANN SMITH") {
  return std::string(21, '#') + "01 I S 0000 G A1 03/21 02:05 PM " + number + " " + name;
}

TEST_F(CallerIDServiceTest, LanFloodLeavesTheNewestCardsAndThenNone) {
  auto now = std::chrono::steady_clock::now();
  CallerCardsModel& cards = *Service().cards();
  // The model reads its time from this variable, so moving it forward ages the cards without
  // waiting.
  cards.SetClock([&] { return now; });
  const uint16_t port = ListenOnLan();
  ASSERT_NE(port, 0);
  // Gives ten characters, such as 5031000000 for 0; a number of nine would make no card.
  const auto number = [](int i) { return "503" + std::to_string(1000000 + i); };

  // The flood arrives while the UI thread is busy elsewhere (here: sending it).
  constexpr int Flood = 5000;
  for (int i = 0; i < Flood; ++i) test::SendLoopbackDatagram(port, LanText(number(i)));
  // The last calls, each sent until the receiver has it: the flood may overflow the socket.
  std::vector<std::string> last;
  for (int i = Flood; i < Flood + CallerCardsModel::MaxCards; ++i) {
    const std::string text = LanText(number(i));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // A datagram can be lost, so the same text is sent every 5 ms until the receiver reports it as
    // its latest. Repeats are harmless, since a number that already has a card only refreshes it.
    // The deadline keeps a dead receiver from hanging the test.
    do {
      test::SendLoopbackDatagram(port, text);
      std::this_thread::sleep_for(5ms);
    } while (UDPCallerIDReceiver::ReceivedMessage() != text && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(UDPCallerIDReceiver::ReceivedMessage(), text);
    last.push_back(number(i));
  }
  // The event loop has not run since the flood began, so this checks that the waiting calls are
  // themselves capped at the number of cards.
  EXPECT_LE(Service().PendingLanCalls(), std::size_t(CallerCardsModel::MaxCards));

  EXPECT_TRUE(test::SpinUntil([&] { return CardNumbers() == last; })) << CardNumbers().size() << " cards";
  // Leaves time for an older call to slip in late and push out one of the expected cards.
  test::Spin(50ms);
  EXPECT_EQ(CardNumbers(), last);
  EXPECT_EQ(Service().PendingLanCalls(), 0u);

  // One second past the lifetime makes each card due; ExpireDue() is called directly instead of
  // waiting for the timer.
  now += std::chrono::seconds(CallerCardsModel::CardLifetimeSeconds + 1);
  cards.ExpireDue();
  EXPECT_EQ(cards.rowCount(), 0);
}

TEST_F(CallerIDServiceTest, OnlyTheNewestCardsStayAndARepeatedNumberRefreshesItsCard) {
  auto now = std::chrono::steady_clock::now();
  CallerCardsModel& cards = *Service().cards();
  // Aborts as soon as the model's row signals disagree with its contents while cards are added,
  // moved and removed.
  QAbstractItemModelTester tester(&cards, QAbstractItemModelTester::FailureReportingMode::Fatal);
  cards.SetClock([&] { return now; });
  constexpr int Max = CallerCardsModel::MaxCards;
  std::vector<std::string> numbers;
  // Two more numbers than there is room for, from 5035550110 upward, so the first two must be
  // pushed out.
  for (int i = 0; i < Max + 2; ++i) numbers.push_back("50355501" + std::to_string(10 + i));
  for (const auto& n : numbers) Service().NewCaller({n, {}});
  const std::vector<std::string> newest(numbers.end() - Max, numbers.end());
  ASSERT_EQ(CardNumbers(), newest);

  // The oldest card's number calls again: that card, with the name now announced, is the newest.
  const int oldest = FirstCardId();
  now += 50s;
  Service().NewCaller({newest.front(), {"ANN"}});
  std::vector<std::string> moved(newest.begin() + 1, newest.end());
  moved.push_back(newest.front());
  EXPECT_EQ(CardNumbers(), moved);
  const QModelIndex refreshed = cards.index(Max - 1);
  // The id is unchanged, so the card was moved and not replaced, and a tap that names this id
  // still finds it.
  EXPECT_EQ(cards.data(refreshed, CallerCardsModel::CardIdRole).toInt(), oldest);
  EXPECT_EQ(cards.data(refreshed, CallerCardsModel::NameRole).toString(), "ANN");
  // A Qt model may not move a row onto its own place, so the last card has to be updated without a
  // move.
  Service().NewCaller({moved.back(), {"ANN"}});  // the newest card again: it stays in place
  EXPECT_EQ(CardNumbers(), moved);

  // A minute after the first calls only the refreshed card is left.
  now += 20s;
  // The untouched cards are now 70 s old and past their minute; the refreshed one counts from its
  // second call and is 20 s old.
  cards.ExpireDue();
  EXPECT_EQ(CardNumbers(), std::vector<std::string>{newest.front()});
}

TEST_F(CallerIDServiceTest, LongLanNumberIsCutOnTheCardAndRecordedWhole) {
  const uint16_t port = ListenOnLan();
  ASSERT_NE(port, 0);
  // Long, yet still small enough to travel in one UDP datagram.
  const std::string number(60000, '7');
  test::SendLoopbackDatagram(port, LanText(number));
  ASSERT_TRUE(test::SpinUntil([&] { return Service().cards()->rowCount() == 1; }));
  // The card keeps the first MaxOutsideTextChars characters, while telemetry must hold all 60000.
  EXPECT_EQ(CardText(CallerCardsModel::NumberRole).toStdString(), number.substr(0, MaxOutsideTextChars));
  bool whole = false;
  for (const auto& e : sink->Events())
    for (const auto& [key, value] : e.Properties) whole |= e.Name == "CallerID" && value && value->find(number) != std::string::npos;
  EXPECT_TRUE(whole);
}

TEST_F(CallerIDServiceTest, TapIsRefusedWithoutSignInOrPermission) {
  const CallerInfo caller{"5035550143", {"ANN"}};
  // Nobody signed in and no order-server address: no prompt at all.
  terminal_->LocalServerIP = "";
  Service().NewCaller(caller);
  Service().tap(FirstCardId());
  test::Spin(20ms);
  EXPECT_TRUE(prompts_.empty());
  // A refused tap uses up the card just as an accepted one does.
  EXPECT_EQ(Service().cards()->rowCount(), 0);

  // The prompt refuses: the card is gone and nothing opens.
  terminal_->LocalServerIP = "localhost";
  grant_ = false;
  Service().NewCaller(caller);
  Service().tap(FirstCardId());
  test::Spin(20ms);
  // The single entry comes from the second tap; the first never reached the prompt.
  EXPECT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::NONE);
  EXPECT_EQ(Service().cards()->rowCount(), 0);
  Service().tap(12345);  // a card that is gone: nothing
  test::Spin(10ms);
  EXPECT_EQ(prompts_.size(), 1u);
}

TEST_F(CallerIDServiceTest, CardsExpireAfterTheirLifetime) {
  auto now = std::chrono::steady_clock::now();
  CallerCardsModel& cards = *Service().cards();
  cards.SetClock([&] { return now; });
  Service().NewCaller({"503555014", {}});  // nine characters: no card
  EXPECT_EQ(cards.rowCount(), 0);
  Service().NewCaller({"5035550143", {"A"}});
  now += 30s;
  Service().NewCaller({"5035550144", {"B"}});
  cards.Add({"5035550145", {"C"}}, 0);  // an out-of-range lifetime becomes 3599 s
  EXPECT_EQ(cards.rowCount(), 3);
  // The second and third cards are 31 s old now, so only the first is past 60 s.
  now += 31s;  // the first card is 61 s old
  cards.ExpireDue();
  ASSERT_EQ(cards.rowCount(), 2);
  EXPECT_EQ(cards.data(cards.index(0), CallerCardsModel::NameRole).toString(), "B");
  // B reaches 61 s and goes. C is just as old but was added with the longer lifetime and stays
  // until the next step.
  now += 30s;
  cards.ExpireDue();
  ASSERT_EQ(cards.rowCount(), 1);
  now += 3600s;
  cards.ExpireDue();
  EXPECT_EQ(cards.rowCount(), 0);

  // With the real clock the timer removes a card by itself.
  cards.SetClock(nullptr);
  // A lifetime of one second, with up to three allowed for the timer to fire.
  cards.Add({"5035550143", {}}, 1);
  EXPECT_TRUE(test::SpinUntil([&] { return cards.rowCount() == 0; }, 3s));
}

TEST_F(CallerIDServiceTest, CardShowsNameOverNumberAndTellsTapFromGlyph) {
  test::ShownPage page("CallerIDCard.qml", {{"name", "SMITH ANN"}, {"number", "5035550143"}});
  ASSERT_TRUE(page.Root());
  EXPECT_EQ(page.Find("callerName")->property("text").toString(), "SMITH ANN");
  EXPECT_TRUE(page.Find("callerName")->isVisible());
  EXPECT_EQ(page.Find("callerNumber")->property("text").toString(), "5035550143");
  // Signals declared in QML have no C++ member to point to, so the spies connect by name.
  QSignalSpy tapped(page.Root(), SIGNAL(tapped()));
  QSignalSpy dismissed(page.Root(), SIGNAL(dismissed()));
  page.Tap(page.Find("callerTextArea"));
  EXPECT_EQ(tapped.count(), 1);
  EXPECT_EQ(dismissed.count(), 0);
  page.Tap(page.Find("callerGlyph"));
  EXPECT_EQ(dismissed.count(), 1);
  // Both counts are checked after each tap, so a glyph tap that also counted as a tap on the card
  // would be caught.
  EXPECT_EQ(tapped.count(), 1);

  page.Root()->setProperty("name", "");
  EXPECT_FALSE(page.Find("callerName")->isVisible());
}

}  // namespace
}  // namespace velk
