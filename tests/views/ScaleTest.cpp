// The weighing scale: frames read into weight, status and total through a scripted port, the
// poll and the silent scale, the typed weight without a port, and the scale dialog on the order
// page over a pseudo-terminal (line settings read back, the poll's bytes, a reading taken or
// not), with screenshots.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <deque>

#include "DialogRouter.h"
#include "OrderPageFixture.h"
#include "PseudoModem.h"
#include "OrderDialogLayer.h"
#include "ViewsHarness.h"
#include "model/InstallationSettings.h"
#include "model/TerminalSetting.h"
#include "views/order/VelkScaleDialog.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
using VM = ScaleDialogViewModel;
using test::PseudoModem;
using test::ScopedRouter;
using test::ScriptedPresenter;
using test::Typed;

constexpr int Scale = test::Scale;  // loose tea, 18.00 a pound

// A frame as the scale sends it: a leading byte, the 8-byte weight field, status, ETX.
std::string Frame(const std::string& field, const std::string& status = "00") {
  return "\x02" + field + "\r" + status + "\r\x03";
}

// A port that records what is written and fails when told to.
class ScriptedPort : public ScalePort {
 public:
  // Shared with the test, because the port itself belongs to the view model or dialog and may be
  // gone when the counts are checked.
  struct Log {
    std::vector<std::string> Writes;
    int Opens = 0, Closes = 0;
    bool Open = false;
  };
  explicit ScriptedPort(std::shared_ptr<Log> log, bool opens = true, bool writes = true)
      : log_(std::move(log)), opens_(opens), writes_(writes) {}
  bool Open() override {
    // Counts attempts, so a refused open is included.
    ++log_->Opens;
    log_->Open = opens_;
    return opens_;
  }
  void Close() override {
    // Closing a port that is not open is not counted, so a repeated Close leaves Closes equal to
    // Opens.
    if (log_->Open) ++log_->Closes;
    log_->Open = false;
  }
  bool IsOpen() const override { return log_->Open; }
  bool Write(const std::string& bytes) override {
    // A refused write is not recorded: Writes holds only what the port accepted.
    if (!writes_) return false;
    log_->Writes.push_back(bytes);
    return true;
  }
  std::string ErrorText() const override { return "The scale went away"; }

 private:
  std::shared_ptr<Log> log_;
  bool opens_, writes_;
};

class ScaleFramesTest : public ::testing::Test {
 protected:
  void SetUp() override { log = std::make_shared<ScriptedPort::Log>(); }
  // Returns the view model already started, even if the port refuses to open or write. The view
  // models made in one test share its log.
  std::unique_ptr<VM> Make(const char* price = "2.00", const char* unit = "LB", bool opens = true, bool writes = true) {
    auto vm = std::make_unique<VM>(Decimal::Parse(price), unit, std::make_unique<ScriptedPort>(log, opens, writes));
    vm->StartScale();
    return vm;
  }
  std::shared_ptr<ScriptedPort::Log> log;
};

// Each case gets a new view model at 2.00 a pound, so neither buffered bytes nor an earlier
// reading carries over. The expectations hold after the last chunk, so a good frame clears the
// complaint about a bad one before it.
TEST_F(ScaleFramesTest, EachFrameGivesTheReadingOrSaysWhyItCannotBeTaken) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    const char* status;
    const char* weight;
    bool ok;
    const char* total;
    std::size_t left;  // bytes waiting for the rest of their frame
  };
  // Sent first in many cases to leave 0.50 lb and a total of 1.00 on show. A rejected frame must
  // then keep both figures but make the reading unusable.
  const std::string usable = Frame("000.50LB");
  // Motion and capacity statuses still update weight and total (999.99 x 2.00 = 1999.98) but block
  // the reading. The four bytes "ab", CR, ETX are held although they contain a frame end, while
  // the six-byte "too short" frame is rejected at once. In the small-chunk stream, 2 + 30 + 30 =
  // 62 bytes without an ETX already end in an empty buffer. Literals such as "\x02" "001.2" are
  // split because the hex escape would otherwise swallow the digits after it.
  const Case cases[] = {
      {"nothing yet", {}, "", "0.0", false, "0", 0},
      {"usable", {Frame("001.25LB")}, "", "1.25 lb", true, "2.50", 0},
      {"motion", {Frame("001.25LB", "10")}, "Motion", "1.25 lb", false, "2.50", 0},
      {"under capacity", {Frame("000.00LB", "01")}, "Under Capacity", "0.00 lb", false, "0.00", 0},
      {"over capacity", {Frame("999.99LB", "02")}, "Over Capacity", "999.99 lb", false, "1999.98", 0},
      {"wrong unit keeps the weight", {usable, Frame("001.25KG")}, "Incorrect Unit", "0.50 lb", false, "1.00", 0},
      {"four bytes wait", {usable, "ab\r\x03"}, "", "0.50 lb", true, "1.00", 4},
      {"four bytes, then a frame", {usable, "ab\r\x03", Frame("001.25LB")}, "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"split", {"\x02" "001.2", "5LB\r00", "\r\x03"}, "", "1.25 lb", true, "2.50", 0},
      {"doubled, the last counts", {usable + Frame("002.00LB") + "\x02" "003"}, "", "2.00 lb", true, "4.00", 4},
      {"too short", {usable, "\x02" "1.25\x03"}, "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"a sign", {usable, Frame("-01.25LB")}, "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"two points", {usable, Frame("01.2.5LB")}, "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"no number", {usable, Frame("      LB")}, "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"garbage, then a usable frame", {Frame("xx?!..LB"), Frame("010.00LB")}, "", "10.00 lb", true, "20.00", 0},
      // A device that never sends the frame end: cut at a few frames' length, not kept for ever.
      {"an endless stream in one chunk", {usable, std::string(100000, '7')}, "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"an endless stream in small chunks", {usable, "\x02" "0", std::string(30, '1'), std::string(30, '1')},
       "Invalid Reading", "0.50 lb", false, "1.00", 0},
      {"a long run cut, then a usable frame", {std::string(100, '7'), Frame("001.25LB")}, "", "1.25 lb", true, "2.50", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto vm = Make();
    // Fed straight to the view model, past the port, so the chunk boundaries are exactly those of
    // the case.
    for (const auto& chunk : c.chunks) vm->ScaleDataReceived(chunk);
    EXPECT_EQ(vm->Status, c.status);
    EXPECT_EQ(vm->Weight, c.weight);
    EXPECT_EQ(vm->IsScaleStable(), c.ok);
    EXPECT_EQ(vm->TotalPrice, Decimal::Parse(c.total));
    EXPECT_EQ(vm->BufferStorage.size(), c.left);
  }
}

TEST_F(ScaleFramesTest, TheWeightIsShownWithoutLeadingZerosAndReadAsANumber) {
  // One zero stays before the point, trailing zeros stay ("3.000"), padding spaces go, and the
  // unit keeps its case behind a single space.
  const std::pair<const char*, const char*> cases[] = {
      {"000.50LB", "0.50 LB"}, {"001.25LB", "1.25 LB"}, {"0012.5KG", "12.5 KG"}, {"  3.000g", "3.000 g"}};
  for (const auto& [field, shown] : cases) {
    EXPECT_EQ(VM::TrimAndFormat(field), shown);
    // Formatting must not change the value: the shown text and the raw field parse to the same
    // number.
    EXPECT_EQ(VM::NumericOnly(shown), VM::NumericOnly(field));
  }
  EXPECT_EQ(VM::AlphaOnly("1.25 Lb"), "lb");
  EXPECT_EQ(VM::NumericOnly("?"), Decimal(0));
}

TEST_F(ScaleFramesTest, PollingWritesThePollUntilStoppedAndASilentScaleIsReported) {
  // Set before the view model is made, and put back at the end because the setting is static and
  // would reach later tests.
  VM::SetReadTimeoutForTests(300ms);
  auto vm = Make();
  test::Spin(500ms);
  // 500 ms holds three polls at 150 ms intervals, and also outlasts the 300 ms time-out checked
  // below.
  EXPECT_GE(log->Writes.size(), 3u);
  for (const auto& w : log->Writes) EXPECT_EQ(w, std::string("\x57\x0d"));
  // Silent past the time-out: the scale is unreachable, until a frame comes.
  EXPECT_EQ(vm->Status, VM::NoScale);
  vm->ScaleDataReceived(Frame("001.25LB"));
  EXPECT_TRUE(vm->IsScaleStable());
  vm->StopScale();
  // Counted after the stop; the 400 ms that follow would fit two more polls if the timer were
  // still running.
  const std::size_t written = log->Writes.size();
  test::Spin(400ms);
  EXPECT_EQ(log->Writes.size(), written);
  EXPECT_FALSE(log->Open);
  EXPECT_EQ(vm->Status, "");  // stopped: no more time-out
  VM::SetReadTimeoutForTests(VM::DefaultReadTimeout);
}

// The two failures are told apart: a port that will not open shows NoScale and gets no poll, and a
// port that fails on write ends the polling and reports its error text as a toast.
TEST_F(ScaleFramesTest, APortThatWillNotOpenOrWriteStopsTheScale) {
  auto closed = Make("2.00", "LB", false);
  EXPECT_EQ(closed->Status, VM::NoScale);
  EXPECT_FALSE(closed->IsScaleStable());
  EXPECT_TRUE(log->Writes.empty());

  std::vector<std::string> later;
  // Subscribed before the second view model is made. No event loop runs between Make and the
  // checks, so the first poll, its failure and the toast all have to happen inside StartScale.
  ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&> toasts(
      ToastEvents::ToastEvent, [&](const void*, NoticeType type, const std::optional<std::string>& text) {
        if (type == NoticeType::Test) later.push_back(text.value_or(""));
      });
  auto broken = Make("2.00", "LB", true, false);
  EXPECT_FALSE(broken->Polling());
  EXPECT_EQ(later, std::vector<std::string>{"The scale went away"});
}

// ---- On the order page ----------------------------------------------------------------------

class ScaleOrderTest : public test::OrderPageFixture {
 protected:
  void SetUp() override {
    OrderPageFixture::SetUp();
    // Taken before UsePort replaces the settings, since TearDown restores from it.
    previous_ = Globals::TerminalSettings();
    UsePort("");
  }
  void TearDown() override {
    // The factory, the installation and the terminal settings are global and outlive the test, so
    // each is put back before the base fixture is torn down.
    VelkScaleDialog::SetPortFactory(nullptr);
    Installation::SetCurrentForTests(std::nullopt);
    Globals::SetTerminalSettings(previous_);
    OrderPageFixture::TearDown();
  }
  void UsePort(const std::string& name) {
    // Changes a copy: the saved settings stay untouched, and a second call starts from them again,
    // not from the port set before.
    auto settings = std::make_shared<TerminalSetting>(previous_ ? *previous_ : TerminalSetting());
    settings->WeightScalePort = name;
    Globals::SetTerminalSettings(settings);
  }
  // The first line for the weighed item, or null when the order has none; the tests use null as
  // proof that nothing was added.
  std::shared_ptr<OrderDetails> Weighed() {
    for (const auto& line : OrderManager::CurrentOrder()->GetAllDetails())
      if (line->MenuItemID == Scale) return line;
    return nullptr;
  }

 private:
  std::shared_ptr<TerminalSetting> previous_;
};

// An empty port name and "none" in any letter case both lead to the typed prompt. The digits "125"
// mean 1.25, with two implied decimals, and closing the prompt adds no line.
TEST_F(ScaleOrderTest, WithoutAPortTheWeightIsTyped) {
  struct Case {
    const char* port;
    DialogAnswer answer;
    bool added;
  };
  const Case cases[] = {{"", Typed("125"), true}, {"none", Typed("125"), true}, {"NONE", Typed("125"), true},
                        {"None", ScriptedPresenter::Closed(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    UsePort(c.port);
    // Every pass needs an order without the item: the last case expects none, although the three
    // before it added one.
    Open();
    test::ScopedPresenter presenter;
    presenter->Then(c.answer);
    Run(page->MenuItemAsync(std::to_string(Scale)));
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Arg("Title"), "Enter the weight (lb)");
    EXPECT_EQ(presenter->Requests[0].Arg("Type"), std::to_string(int(InputType::Weight)));
    ASSERT_EQ(!!Weighed(), c.added);
    if (c.added) {
      EXPECT_EQ(Weighed()->Weight, Decimal::Parse("1.25"));
    }
  }
}

// The same dialog serves three passes. The third shows that the port can be opened again after
// Cancel has released it.
TEST_F(ScaleOrderTest, TheScaleOnAPseudoTerminalIsPolledAndOnlyOkTakesItsReading) {
  PseudoModem scale;
  ASSERT_FALSE(scale.path.empty());
  InstallationSettings installation;
  // The terminal setting names "COM5"; this entry maps that name to the pseudo-terminal's device
  // path.
  installation.SerialPorts["COM5"] = scale.path;
  Installation::SetCurrentForTests(installation);
  UsePort("COM5");
  VelkScaleDialog dialog;
  struct Case {
    const char* name;
    bool take;
  };
  for (const Case c : {Case{"OK", true}, Case{"Cancel", false}, Case{"the port again", true}}) {
    SCOPED_TRACE(c.name);
    Open();
    ScopedRouter router;
    // Runs while the dialog is open. A failed ASSERT in here leaves only this lambda, not the test
    // body.
    router->Route(dialog).When(VelkScaleDialog::Name, [&] {
      ScaleDialogViewModel* vm = dialog.viewModel();
      ASSERT_TRUE(vm);
      EXPECT_EQ(vm->Status, "");
      std::string first;
      // Received() drains the terminal, so the pieces are added up until two whole polls (4 bytes)
      // have come; they are kept for the check of the full sequence below.
      ASSERT_TRUE(test::SpinUntil([&] { return (first += scale.Received()).size() >= 4; }));
      // The line: 9600 baud, 7 data bits, even parity, 1 stop bit, no flow control. The
      // pseudo-terminal's driver keeps the speed, stop bits and flow control (it is always
      // 8 bits without parity); the port's own settings tell the rest.
      termios t{};
      // Line settings belong to the terminal, not to a descriptor, so the test's own slave
      // descriptor shows what the dialog's port has set.
      ASSERT_EQ(::tcgetattr(scale.slave, &t), 0);
      EXPECT_EQ(::cfgetospeed(&t), speed_t(B9600));
      EXPECT_EQ(::cfgetispeed(&t), speed_t(B9600));
      EXPECT_FALSE(t.c_cflag & CSTOPB);
      EXPECT_FALSE(t.c_cflag & CRTSCTS);
      EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
      EXPECT_FALSE(t.c_lflag & (ICANON | ISIG));  // raw: 0x03 ends a frame, it interrupts nothing
      const auto* port = dynamic_cast<const SerialScalePort*>(vm->Port());
      ASSERT_TRUE(port);
      const auto line = port->LineSettings();
      EXPECT_EQ(line.Baud, 9600);
      EXPECT_EQ(line.DataBits, 7);
      EXPECT_TRUE(line.EvenParity);
      EXPECT_EQ(line.StopBits, 1);
      EXPECT_FALSE(line.FlowControl);
      // Every 150 ms the two poll bytes, nothing else.
      test::Spin(400ms);
      // The early bytes are put back in front, so the pairs are checked from the first poll on; an
      // odd length would mean a torn or stray byte.
      const std::string polls = first + scale.Received();
      EXPECT_GE(polls.size(), 4u);
      EXPECT_EQ(polls.size() % 2, 0u);
      for (std::size_t i = 0; i + 1 < polls.size(); i += 2) EXPECT_EQ(polls.substr(i, 2), "W\r");
      dialog.ok();  // no reading yet: refused
      EXPECT_TRUE(dialog.isOpen());
      scale.Send(Frame("001.25LB", "10"));
      // The bytes arrive through the event loop, so the test waits for the status before pressing
      // OK. Motion shows a weight, yet OK must still be refused.
      ASSERT_TRUE(test::SpinUntil([&] { return vm->Status == VM::Motion; }));
      dialog.ok();
      EXPECT_TRUE(dialog.isOpen());
      // The frame is cut after six bytes (0x02 and "001.2") and must be joined again from two
      // writes.
      scale.Send(Frame("001.25LB").substr(0, 6));
      scale.Send(Frame("001.25LB").substr(6));
      ASSERT_TRUE(test::SpinUntil([&] { return vm->IsScaleStable(); }));
      // 1.25 lb at 18.00 a pound is 22.50.
      EXPECT_EQ(vm->totalPrice(), "$22.50");
      // A stable reading is on show in either case, so only the button decides whether the line is
      // added.
      c.take ? dialog.ok() : dialog.cancel();
    });
    Run(page->MenuItemAsync(std::to_string(Scale)));
    EXPECT_FALSE(dialog.isOpen());
    ASSERT_EQ(!!Weighed(), c.take);
    if (c.take) {
      EXPECT_EQ(Weighed()->Weight, Decimal::Parse("1.25"));
    }
    // Released: no more polls.
    scale.Received();
    test::Spin(300ms);
    EXPECT_EQ(scale.Received(), "");
  }
}

// Both halves expect -1, the answer for "no weight": one when the dialog may not open, one when it
// is destroyed while open.
TEST_F(ScaleOrderTest, ABusyOrTornDownDialogWeighsNothing) {
  UsePort("COM5");
  auto log = std::make_shared<ScriptedPort::Log>();
  VelkScaleDialog::SetPortFactory([log] { return std::make_unique<ScriptedPort>(log); });
  Open();
  {
    // Another prompt holds the guard: the scale is not shown.
    auto guard = DialogManager::TryOpen();
    EXPECT_EQ(QCoro::waitFor(OrderPage::ReadScale(Decimal(2), "lb")), Decimal(-1));
  }
  auto dialog = std::make_unique<VelkScaleDialog>();
  ScopedRouter router;
  router->Route(*dialog).When(VelkScaleDialog::Name, [&] {
    dialog->viewModel()->ScaleDataReceived(Frame("001.25LB"));
    ASSERT_TRUE(dialog->viewModel()->IsScaleStable());
    // Destroys the dialog from inside its own open handler. ReadScale must still finish, and must
    // not return the 1.25 that was on show.
    dialog.reset();  // the layer went away with a usable reading shown
  });
  EXPECT_EQ(QCoro::waitFor(OrderPage::ReadScale(Decimal(2), "lb")), Decimal(-1));
  EXPECT_FALSE(log->Open);
  // Holds for any number of opens: each one must have been matched by a close, including the one
  // cut short by the destruction.
  EXPECT_EQ(log->Opens, log->Closes);
}

TEST_F(ScaleOrderTest, TheScaleDialogOnScreen) {
  UsePort("COM5");
  auto log = std::make_shared<ScriptedPort::Log>();
  VelkScaleDialog::SetPortFactory([log] { return std::make_unique<ScriptedPort>(log); });
  test::OrderDialogLayer layer;
  auto* dialog = layer.Find<VelkScaleDialog>(VelkScaleDialog::Name);
  ASSERT_TRUE(dialog);
  // Started but not awaited: the task stays pending while the test works the dialog, and its
  // result is collected on the last line.
  auto weight = OrderPage::ReadScale(Decimal(2), "lb");
  ASSERT_TRUE(layer.WaitOpen(dialog));
  // The scripted port never delivers data, so the frames are fed in by hand.
  dialog->viewModel()->ScaleDataReceived(Frame("001.25LB", "10"));
  QQuickItem* ok = layer.Visible("scaleOk");
  ASSERT_TRUE(ok);
  // Lets the event loop run so that the button and the picture reflect the new status.
  test::Spin(50ms);
  EXPECT_FALSE(ok->isEnabled());
  layer.Page().Screenshot("dialog-scale-motion");
  dialog->viewModel()->ScaleDataReceived(Frame("001.25LB"));
  test::Spin(50ms);
  EXPECT_TRUE(ok->isEnabled());
  layer.Page().Screenshot("dialog-scale-stable");
  // Taps the real button, so the weight has to travel from the QML item through the dialog to the
  // waiting task.
  layer.Page().Tap(ok);
  EXPECT_EQ(QCoro::waitFor(std::move(weight)), Decimal::Parse("1.25"));
}

}  // namespace
}  // namespace velk
