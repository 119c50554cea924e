#pragma once
// The roads: the terminal as a user meets it. One 1366 x 768 window with the terminal's own main
// window (the shell page with its frame, busy overlay, toasts and dialog layer), the stand-in
// order server, companion service and cloud on loopback serving the demo branch, the real dialog
// presenter. A road only taps and types:
//  - Tap finds a visible, enabled item by its objectName (TapText: by its visible text) and taps
//    the centre of it. The tap fails the road, with a screenshot, when the item stays hidden,
//    disabled, off screen or covered by another item at that point (an overlay, a dialog,
//    another page) for longer than the time limit.
//  - Checks read what the screen shows (the texts of visible items) and what the stand-ins
//    recorded; a road waits for what it expects with a time limit, never with fixed sleeps.
//
// Each road runs in its own process (CTest runs every test case on its own); the fixture walks
// from the welcome page to the home page by taps before the road begins.
#include <gtest/gtest.h>

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "model/Enums.h"
#include "model/SessionState.h"
#include "model/Order.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "standins/OrderServer.h"

// Readable texts in the roads' failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace velk::roads {

using namespace std::chrono_literals;

// The application object of a road process (on an offscreen 1366 x 768 screen, every screen
// registered as the terminal program does), and its end.
void StartProcess(int& argc, char** argv);
void EndProcess();

// Where an item at a point of the window would take a tap: the topmost visible, enabled item
// under `scenePos` that takes pointer input, as Qt Quick delivers a press; null for none.
QQuickItem* InputItemAt(QQuickItem* root, const QPointF& scenePos);
// The same, as if `skipped` (and what it holds) were not there.
QQuickItem* InputItemAtExcept(QQuickItem* root, const QPointF& scenePos, const QQuickItem* skipped);
// Whether the item and all its ancestors are visible and not fully transparent.
bool ShownOnScreen(const QQuickItem* item);

class Road : public ::testing::Test {
 protected:
  static constexpr int ManagerPasscode = 1234;

  void SetUp() override;
  void TearDown() override;

  standins::OrderServer& Orders() { return *orders_; }
  standins::CompanionServiceServer& Companion() { return *companion_; }
  standins::CloudServer& Cloud() { return *cloud_; }
  QQuickWindow* Window() const { return window_; }

  // ---- What the screen shows.
  // The first item of that objectName that is shown on screen, or null.
  QQuickItem* Find(const QString& objectName) const;
  // Every item of that objectName shown on screen.
  QList<QQuickItem*> FindAll(const QString& objectName) const;
  // Every item shown on screen whose objectName starts with `prefix`, in tree order.
  QList<QQuickItem*> FindAllStartingWith(const QString& prefix) const;
  // The first shown item whose text is `text`, or null.
  QQuickItem* FindText(const QString& text) const;
  // Every shown item whose text is `text`.
  QList<QQuickItem*> FindAllText(const QString& text) const;
  // The text of the shown item of that objectName ("" when none).
  QString TextOf(const QString& objectName) const;
  // The texts of every shown text item, top to bottom.
  QStringList ScreenTexts() const;
  bool Shows(const QString& text) const { return FindText(text) != nullptr; }
  // The text shown on the same row to the right of the shown text `label` (a figure beside its
  // label; the nearest one), or "".
  // Within the shown item of objectName `within` when given (a dialog over a page).
  QString ValueBeside(const QString& label, const QString& within = QString()) const;
  // Whether some shown text starts with `prefix`; the first such text.
  QString TextStartingWith(const QString& prefix) const;
  POS_STATE State() const;
  // The state name the main page's frame shows ("ORDER"...).
  QString FrameState() const;

  // ---- Input.
  void Tap(const QString& objectName, std::chrono::milliseconds limit = 5s);
  void TapText(const QString& text, std::chrono::milliseconds limit = 5s);
  void TapItem(QQuickItem* item, const QString& what, std::chrono::milliseconds limit = 5s);
  // Taps the keys of the on-screen keypad (objectNames "key0".."key9", "keyDot") for each
  // character, within the dialog or page shown on top.
  void TapKeys(const QString& digits);
  // Taps the text box of a labelled field (its "input", else the item itself) so it takes focus.
  void TapField(const QString& objectName);
  // Puts the on-screen keyboard away with its own key (Tap does so first for a target the
  // keyboard covers, as a user would).
  void HideKeyboard();
  // Key presses to the window (a scanner, a hardware keyboard).
  void Type(const QString& text);
  void Key(Qt::Key key);

  // ---- Waiting.
  // Processes events until `done` holds; fails the road with a screenshot after `limit`.
  bool WaitFor(const std::function<bool()>& done, const std::string& what, std::chrono::milliseconds limit = 10s);
  bool WaitForText(const QString& text, std::chrono::milliseconds limit = 10s);
  bool WaitForState(POS_STATE state, std::chrono::milliseconds limit = 10s);
  bool WaitForItem(const QString& objectName, std::chrono::milliseconds limit = 10s);
  // Processes the events that are due, once.
  static void Settle();
  // Returns once the window painted a frame after now (or the limit passed).
  void WaitForFrame(std::chrono::milliseconds limit = 1s);

  // ---- Pictures.
  // Saves the window as <name>.png (and the other theme as <name>-dark/-light.png) when
  // VELKPOS_SCREENS_DIR is set.
  void Screenshot(const QString& name);
  // Saves the window for a failure; returns the file's path.
  std::string FailureShot(const std::string& why);

  // ---- Steps most roads share.
  // Signs in on the passcode dialog with the manager's passcode.
  void EnterPasscode(int passcode = ManagerPasscode);
  // Home: To Go, signed in; waits for the order page.
  void StartToGoOrder();
  // Taps a menu item by its name on the order page's menu grid.
  void TapMenuItem(const QString& name);
  // The id of the order the terminal holds now (from the stand-in's lock), or "".
  std::string HeldOrderID() const;
  // The stand-in's copy of an order as JSON text ("" for none), and read as the terminal reads
  // orders (null for none).
  std::string OrderJson(const std::string& id) const;
  std::shared_ptr<Order> StandinOrder(const std::string& id) const;
  // An amount as the screens write money ("$12.50").
  static QString Money(const Decimal& amount);
  // An amount in cents, as the companion service records card amounts.
  static int64_t Cents(const Decimal& amount);
  // The order page's panel shows what the stand-in holds for the held order: subtotal, tax,
  // total, item count, number, guests and server (waits for the frame that shows a reply).
  void ExpectOrderPanelMatchesStandin(const std::string& after);
  // Signs in when the passcode dialog asks (some steps ask only once per sign-in).
  void EnterPasscodeIfAsked(const QString& orElseObjectName);
  // The terminal program ends and starts again: everything it held in memory goes, its local
  // folder (the file "terminal" among it) and the peers stay; a new main window walks from the
  // welcome page to the home page.
  void RestartTerminal();

  // ---- The floor plan.
  // Home: Dine In, signed in; waits for the floor plan and shows the floor of that name.
  void OpenFloorPlan(const QString& floorName = QStringLiteral("Main Dining"));
  // The table of that name on the floor shown, or null.
  QQuickItem* FloorTable(const QString& name) const;
  // The colour the table is drawn in and the texts shown under its name.
  QColor TableColour(const QString& name) const;
  QStringList TableLabels(const QString& name) const;
  // Taps the table's tile (a free table: the guests prompt follows).
  void TapTable(const QString& name);
  // A free table: its tile, the guests typed on the prompt's keypad; waits for the order page.
  void SeatTable(const QString& name, int guests);

 private:
  bool Tappable(QQuickItem* item, QString* why) const;
  bool KeyboardCovers(QQuickItem* item) const;
  QQuickItem* Root() const;

  std::unique_ptr<standins::OrderServer> orders_;
  std::unique_ptr<standins::CompanionServiceServer> companion_;
  std::unique_ptr<standins::CloudServer> cloud_;
  QQuickWindow* window_ = nullptr;
  int failureShots_ = 0;
};

}  // namespace velk::roads
