#include "RoadHarness.h"

#include <QPointer>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <sys/stat.h>

#include "picture/QtImageCodec.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/core/Record.h"
#include "model/utils/DecimalUtil.h"
#include "shell/PageRegistry.h"
#include "services/Bridge.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/App.h"
#include "shell/core/OrderManagerPeers.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "shell/startup/InitializationPage.h"
#include "standins/BranchCatalog.h"
#include "views/Screens.h"

// References the statically linked QML module; without this the linker could leave its
// registration out and the QML types would not be found at load.
Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

namespace velk::roads {
namespace {

// Owned here from StartProcess to EndProcess, so the App ends at a chosen moment rather than
// during static destruction after main.
App* app = nullptr;

// One 1366 x 768 screen for the offscreen platform.
std::string WriteScreenConfig() {
  // The process id in the name keeps test processes that run side by side from writing over each
  // other's configuration.
  const auto path = std::filesystem::temp_directory_path() / ("velkpos-roads-screen-" + std::to_string(getpid()) + ".json");
  std::ofstream out(path);
  out << R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false, "screens": [)"
         R"({"name": "Screen0", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96,)"
         R"( "logicalBaseDpi": 96, "dpr": 1}]})";
  // The path is returned while the stream is still open, but its destructor flushes and closes the
  // file before the caller can use the path.
  return path.string();
}

// Whatever handler was installed before ours; MessageHandler passes each message on to it, so the
// normal log output is kept.
QtMessageHandler previousHandler = nullptr;

// A QML warning fails the road, as it fails every views test.
void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Qt leaves these context fields null for messages that carry no source position or category.
  const QString file = QString::fromLatin1(context.file ? context.file : "");
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  // One sign is enough: the source file, the category or the text. A message without any context
  // whose text holds "Page.qml:12" still counts, through the ".qml:" check.
  const bool qml = file.endsWith(QStringLiteral(".qml")) || file.startsWith(QStringLiteral("qrc:")) ||
                   category.startsWith(QStringLiteral("qml")) || category == QStringLiteral("js") ||
                   message.contains(QStringLiteral(".qml:"));
  // ADD_FAILURE does not stop the road: the message is recorded, the steps go on and the test ends
  // as failed.
  if (type != QtDebugMsg && type != QtInfoMsg && qml) ADD_FAILURE() << "QML warning: " << message.toStdString();
  if (previousHandler) previousHandler(type, context, message);
}

}  // namespace

// The order matters. Qt chooses its platform plugin while the application object is constructed,
// so the environment must be set before App exists, and the message handler goes in first so that
// warnings from construction are caught too.
void StartProcess(int& argc, char** argv) {
  static std::string platform = "offscreen:configfile=" + WriteScreenConfig();
  // The last argument overwrites a value already in the environment, so a platform chosen in the
  // developer's shell does not change the screen size the roads count on.
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  // The software renderer draws without a GPU, which lets the roads run and take pictures on a
  // machine that has no graphics.
  setenv("QT_QUICK_BACKEND", "software", 1);
  previousHandler = qInstallMessageHandler(MessageHandler);
  app = new App(argc, argv);
  RegisterScreens();  // as the terminal program does
}

// Clearing the pointer makes a second call harmless, since deleting null does nothing.
void EndProcess() {
  delete app;
  app = nullptr;
}

namespace {

// The companion program: answers every command it is asked.
class GrantingChannel final : public BridgeChannel {
 public:
  // The reply comes on the caller's stack, before SendMessage returns, and is the same success for
  // each command; the second argument of onReply is null.
  void SendMessage(const BridgeValueSet&, ReplyHandler onReply) override {
    auto response = std::make_shared<BridgeResponse>();
    response->Message = BridgeValueSet{{"result", true}, {"error", std::string()}};
    onReply(response, nullptr);
  }
};

// Decides whether an item would take a press itself. Plain rectangles and texts usually answer no,
// which is why InputItemAtExcept can look past a label to the control that holds it.
bool AcceptsPointer(const QQuickItem* item) {
  if (item->acceptedMouseButtons() & Qt::LeftButton) return true;
  if (item->acceptTouchEvents()) return true;
  // Pointer handlers (TapHandler...) are QObject children of their item.
  for (const QObject* child : item->children())
    if (child->inherits("QQuickPointerHandler")) return true;
  return false;
}

// Walks depth first and adds a parent before its children, siblings in childItems order. Callers
// that take the first hit therefore get the outermost, earliest match. Children of an unmatched or
// hidden item are still visited, so match itself has to check visibility. A null item, as when
// there is no window yet, gives an empty list.
void Collect(QQuickItem* item, const std::function<bool(QQuickItem*)>& match, QList<QQuickItem*>& out) {
  if (!item) return;
  if (match(item)) out.push_back(item);
  for (QQuickItem* child : item->childItems()) Collect(child, match, out);
}

// An item counts as its own ancestor here; Tappable relies on that when the topmost item is the
// target itself. The walk follows visual parents, not QObject ownership.
bool IsAncestor(const QQuickItem* ancestor, const QQuickItem* item) {
  for (const QQuickItem* p = item; p; p = p->parentItem())
    if (p == ancestor) return true;
  return false;
}

// Builds the text for failure messages, for example: QQuickRectangle "header" at 0,0 1366x48 in
// "page". A null item, meaning that nothing takes input at the point, reads "nothing".
QString Describe(const QQuickItem* item) {
  if (!item) return QStringLiteral("nothing");
  QString text = QString::fromLatin1(item->metaObject()->className());
  if (!item->objectName().isEmpty()) text += QStringLiteral(" \"%1\"").arg(item->objectName());
  const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  text += QStringLiteral(" at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
  // The nearest named ancestor says where it belongs.
  for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (!p->objectName().isEmpty()) {
      text += QStringLiteral(" in \"%1\"").arg(p->objectName());
      break;
    }
  }
  return text;
}

// A variable that is set but empty counts as unset and falls back to the temporary folder.
std::string FailureFolder() {
  if (const char* dir = std::getenv("VELKPOS_ROAD_SHOTS"); dir && *dir) return dir;
  return (std::filesystem::temp_directory_path() / "velkpos-road-failures").string();
}

}  // namespace

// Finds the topmost item that would take a press at a scene position by searching front to back
// and returning the first hit. The skipped item is left out with its whole subtree, which lets
// Tappable ask what lies beneath the keyboard.
QQuickItem* InputItemAtExcept(QQuickItem* item, const QPointF& scenePos, const QQuickItem* skipped) {
  // Hidden and disabled items are dropped together with their children, so a disabled overlay does
  // not hide what is under it.
  if (!item || item == skipped || !item->isVisible() || !item->isEnabled()) return nullptr;
  const QPointF local = item->mapFromScene(scenePos);
  const bool inside = item->contains(local);
  // Only a clipping item ends the search here. Without clip, children may be drawn and pressed
  // outside their parent's bounds, so they are still asked.
  if (item->clip() && !inside) return nullptr;
  // Children in stacking order: by z, then in their order; the last is on top.
  QList<QQuickItem*> children = item->childItems();
  // The sort must be stable, as siblings of equal z keep their order. With A, B, C at z 0, 1, 0
  // the result is A, C, B, and the reverse walk below asks B, then C, then A.
  std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (QQuickItem* hit = InputItemAtExcept(*it, scenePos, skipped)) return hit;
  // The item itself comes last, after its children had their chance, because they are drawn over
  // it.
  return inside && AcceptsPointer(item) ? item : nullptr;
}

QQuickItem* InputItemAt(QQuickItem* item, const QPointF& scenePos) { return InputItemAtExcept(item, scenePos, nullptr); }

// An item counts as shown when its centre can be seen, so a list row that is partly scrolled away
// still counts while its middle is in view. Being covered by another item is not checked here;
// that is Tappable's part.
bool ShownOnScreen(const QQuickItem* item) {
  if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0) return false;
  // isVisible already takes the ancestors into account but opacity does not, so a page faded to
  // zero has to be found by walking up.
  for (const QQuickItem* p = item; p; p = p->parentItem())
    if (p->opacity() <= 0.0) return false;
  // Inside the window and inside every clipping ancestor (a list scrolled away, a closed pane).
  const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  const QPointF centre = rect.center();
  if (const QQuickWindow* w = item->window()) {
    // For example, an item at x 1360 with width 20 has its centre at 1370, outside a window 1366
    // wide, and does not count although its left edge is visible.
    if (!QRectF(0, 0, w->width(), w->height()).contains(centre)) return false;
  }
  for (const QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
    if (!p->clip()) continue;
    if (!p->mapRectToScene(QRectF(0, 0, p->width(), p->height())).contains(centre)) return false;
  }
  return true;
}

// ---- Set-up -----------------------------------------------------------------------------------

void Road::SetUp() {
  // Each road gets its own Road object, but these singletons live as long as the process and would
  // carry state over from the road before.
  ThemeManager::ResetForTests();
  StateManager::ResetForTests();
  OrderManager::ResetForTests();
  DialogManager::ResetForTests();
  CommunicationOrder::ResetForTests();
  BranchData::ResetForTests();
  Globals::ResetForTests();
  // What the application installs at its start and the reset above took away: the picture
  // decoder of the logos and of the companion's report pictures.
  Globals::SetPictureDecoder(std::make_shared<QtImageCodec>());
  // These settings come after the resets, which would otherwise clear them again.
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  Globals::SetTerminalNameService(CommunicationOrder::TerminalNames());
  OrderManager::ConnectOrderClient();
  OrderManager::SetPeers(MakeClientOrderManagerPeers());

  // The order server and the cloud get the same branch text, so both describe one and the same
  // branch to the terminal.
  const std::string branch = standins::BranchCatalog::DemoBranchText();
  orders_ = std::make_unique<standins::OrderServer>(branch);
  // A failed assertion leaves SetUp at once; the road's body is then skipped but TearDown still
  // runs, which is why TearDown checks each server pointer.
  ASSERT_TRUE(orders_->Start());
  companion_ = std::make_unique<standins::CompanionServiceServer>();
  ASSERT_TRUE(companion_->Start());
  ASSERT_TRUE(PeripheralService::SetAddress(companion_->BaseUrl()));
  cloud_ = std::make_unique<standins::CloudServer>(branch);
  ASSERT_TRUE(cloud_->Start());

  InstallationSettings settings;
  settings.Profiles["PROD"] = InstallationProfile{std::string("https://backoffice.invalid"), cloud_->BaseUrl()};
  Installation::SetCurrentForTests(settings);
  Bridge::SetConnection(std::make_shared<GrantingChannel>());

  // A terminal set up for the demo branch, with a card terminal on the companion service.
  {
    const auto file = LocalFolder::File("terminal");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file);
    out << R"({"CompanyID": ")" << cloud_->CompanyID() << R"(", "BranchID": ")" << cloud_->BranchID()
        << R"(", "LocalServerIP": "127.0.0.1:)" << orders_->Port()
        << R"(", "CreditTerminalType": 2, "CreditTerminalIP": "127.0.0.1"})";
    // Closed by hand so that the content is on disk before the mode changes and the application
    // can read the file.
    out.close();
    ::chmod(file.c_str(), 0600);
  }

  window_ = App::Instance()->ShowMainWindow();
  ASSERT_TRUE(window_) << "the main window did not load";
  window_->setGeometry(0, 0, 1366, 768);
  // A window that is not exposed draws no frames, and WaitForFrame would then use up its whole
  // limit at each tap.
  ASSERT_TRUE(WaitFor([&] { return window_->isExposed(); }, "the window is shown", 5s));

  // The welcome page's Start, the data load, the home page.
  StateManager::SetSetupState(SETUP_STATE::INIT);
  Tap(QStringLiteral("startButton"), 15s);
  ASSERT_TRUE(WaitForItem(QStringLiteral("togoButton"), 30s)) << "the home page did not come";
  ASSERT_EQ(State(), POS_STATE::HOME);
}

// The picture comes first, while the window still shows the state that failed. After that the
// application's side is reset and its idle connections are closed before the servers they lead to
// are stopped.
void Road::TearDown() {
  if (HasFailure()) FailureShot("at the end");
  StateManager::ResetForTests();
  OrderManager::ResetForTests();
  DialogManager::ResetForTests();
  Bridge::ResetForTests();
  Installation::SetCurrentForTests(std::nullopt);
  InitializationPage::ResetForTests();
  http::CloseIdleConnections();
  if (orders_) orders_->Stop();
  if (companion_) companion_->Stop();
  if (cloud_) cloud_->Stop();
  PeripheralService::ResetForTests();
  CommunicationCloud::ResetForTests();
  CommunicationOrder::ResetForTests();
  BranchData::ResetForTests();
  ThemeManager::ResetForTests();
}

// Null until SetUp has a window; Collect turns that into an empty result, so the finders work at
// any time.
QQuickItem* Road::Root() const { return window_ ? window_->contentItem() : nullptr; }

// ---- What the screen shows --------------------------------------------------------------------

QList<QQuickItem*> Road::FindAll(const QString& objectName) const {
  QList<QQuickItem*> out;
  // Items under a dialog are included as long as they are shown, so one name can give several
  // hits.
  Collect(Root(), [&](QQuickItem* i) { return i->objectName() == objectName && ShownOnScreen(i); }, out);
  return out;
}

QList<QQuickItem*> Road::FindAllStartingWith(const QString& prefix) const {
  QList<QQuickItem*> out;
  Collect(Root(), [&](QQuickItem* i) { return i->objectName().startsWith(prefix) && ShownOnScreen(i); }, out);
  return out;
}

// The first hit in tree order, which is not necessarily the one on top; Tap chooses by
// reachability instead.
QQuickItem* Road::Find(const QString& objectName) const {
  const auto all = FindAll(objectName);
  return all.isEmpty() ? nullptr : all.first();
}

QList<QQuickItem*> Road::FindAllText(const QString& text) const {
  QList<QQuickItem*> out;
  Collect(
      Root(),
      [&](QQuickItem* i) {
        // Reads the property by name from whatever type the item has, so a button and the label
        // inside it can both match the same text. Items without such a property give an invalid
        // value and are passed over.
        const QVariant t = i->property("text");
        return t.isValid() && t.toString() == text && ShownOnScreen(i);
      },
      out);
  return out;
}

QQuickItem* Road::FindText(const QString& text) const {
  const auto all = FindAllText(text);
  return all.isEmpty() ? nullptr : all.first();
}

// An empty result means either that the item is not shown or that its text is empty; use Find
// where the difference matters.
QString Road::TextOf(const QString& objectName) const {
  QQuickItem* item = Find(objectName);
  return item ? item->property("text").toString() : QString();
}

QStringList Road::ScreenTexts() const {
  QList<QQuickItem*> out;
  Collect(
      Root(),
      [&](QQuickItem* i) {
        const QVariant t = i->property("text");
        // The class name check keeps items that draw text and leaves out a control such as a
        // button, whose caption would otherwise be listed twice, once for itself and once for its
        // label.
        return t.isValid() && t.typeId() == QMetaType::QString && !t.toString().isEmpty() && ShownOnScreen(i) &&
               QString::fromLatin1(i->metaObject()->className()).contains(QStringLiteral("Text"));
      },
      out);
  // Sorts into reading order, top to bottom and then left to right. The heights are compared
  // exactly, so a text at y 100, x 300 comes before one at y 101, x 10, even if both look like one
  // line.
  std::stable_sort(out.begin(), out.end(), [](QQuickItem* a, QQuickItem* b) {
    const QPointF pa = a->mapToScene(QPointF()), pb = b->mapToScene(QPointF());
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  QStringList texts;
  for (QQuickItem* i : out) texts << i->property("text").toString();
  return texts;
}

QString Road::ValueBeside(const QString& label, const QString& within) const {
  // If the named scope is not on screen this is null, no label is found and the result is an empty
  // string.
  QQuickItem* scope = within.isEmpty() ? Root() : Find(within);
  QList<QQuickItem*> labels;
  Collect(
      scope, [&](QQuickItem* i) { return i->property("text").toString() == label && ShownOnScreen(i); }, labels);
  QQuickItem* labelItem = labels.isEmpty() ? nullptr : labels.first();
  if (!labelItem) return QString();
  const QRectF at = labelItem->mapRectToScene(QRectF(0, 0, labelItem->width(), labelItem->height()));
  QList<QQuickItem*> texts;
  Collect(
      scope,
      [&](QQuickItem* i) {
        if (i == labelItem || !QString::fromLatin1(i->metaObject()->className()).contains(QStringLiteral("Text"))) return false;
        if (!ShownOnScreen(i) || i->property("text").toString().isEmpty()) return false;
        const QRectF r = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
        // Same line and to the right of the label. With the label's centre at y 710 and its right
        // edge at 200, a text centred at 714 that starts at 320 is taken, while one centred at 717
        // is not. The 6 pixels allow for label and value in different font sizes.
        return std::abs(r.center().y() - at.center().y()) <= 6 && r.left() >= at.right();
      },
      texts);
  QQuickItem* nearest = nullptr;
  // Larger than any distance on the screen, so the first candidate always replaces it; of two at
  // equal distance the earlier one stays.
  qreal best = 1e9;
  for (QQuickItem* i : texts) {
    const qreal d = i->mapToScene(QPointF()).x() - at.right();
    if (d < best) {
      best = d;
      nearest = i;
    }
  }
  return nearest ? nearest->property("text").toString() : QString();
}

QString Road::TextStartingWith(const QString& prefix) const {
  for (const QString& t : ScreenTexts())
    if (t.startsWith(prefix)) return t;
  return QString();
}

POS_STATE Road::State() const { return StateManager::CurrentPOSState(); }

QString Road::FrameState() const { return PageRegistry::StateName(State()); }

// ---- Input ------------------------------------------------------------------------------------

bool Road::Tappable(QQuickItem* item, QString* why) const {
  // Null is a normal input: TapItem passes a guarded pointer that becomes null once its item is
  // deleted, and the reason then reads "not on screen". The reason is written only when the answer
  // is false.
  if (!item) {
    *why = QStringLiteral("not on screen");
    return false;
  }
  if (!ShownOnScreen(item)) {
    *why = QStringLiteral("hidden or off screen");
    return false;
  }
  if (!item->isEnabled()) {
    *why = QStringLiteral("disabled");
    return false;
  }
  // The same point that TapItem presses, so the check and the tap agree.
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QQuickItem* top = InputItemAt(Root(), centre);
  // The tap lands on the item, on a part of it, or on the control it is the label of.
  if (top && (IsAncestor(item, top) || IsAncestor(top, item))) return true;
  // The keyboard's own input area spans the whole window but takes only the presses on its
  // panel (it lets the others through): outside the panel it covers nothing.
  for (QQuickItem* p = top; p; p = p->parentItem()) {
    if (p->objectName() != QStringLiteral("inputPanel")) continue;
    const QRectF panel = p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
    if (!panel.contains(centre)) {
      QQuickItem* under = nullptr;
      // What the tap reaches once the keyboard lets it through.
      under = InputItemAtExcept(Root(), centre, p);
      if (under && (IsAncestor(item, under) || IsAncestor(under, item))) return true;
      // Makes the failure message name what lies under the keyboard, not the keyboard that lets
      // the press through.
      top = under;
    }
    break;
  }
  *why = QStringLiteral("covered by ") + Describe(top);
  return false;
}

// Tells TapItem and the tap helpers that a target is out of reach only because of the keyboard, a
// case they can solve by hiding it. Keys on the panel itself never count as covered.
bool Road::KeyboardCovers(QQuickItem* item) const {
  QQuickItem* panel = nullptr;
  for (QQuickItem* i : FindAll(QStringLiteral("inputPanel")))
    if (i->property("active").toBool()) panel = i;
  if (!panel || !item || IsAncestor(panel, item)) return false;
  const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  // One pixel of slack at the panel's upper edge: with the panel's top at y 468, a centre at 467
  // counts as covered and one at 466 does not.
  return at.center().y() >= panel->mapToScene(QPointF()).y() - 1;
}

void Road::HideKeyboard() {
  QList<QQuickItem*> keys;
  // The hide key is looked up by its class name, as the finders above go by object name or text.
  // When no such key is shown there is nothing to put away.
  Collect(
      Root(), [](QQuickItem* i) { return QString::fromLatin1(i->metaObject()->className()).contains(QStringLiteral("HideKeyboardKey")) && ShownOnScreen(i); },
      keys);
  if (keys.isEmpty()) return;
  // TapItem and HideKeyboard call each other. This ends because KeyboardCovers is false for a key
  // inside the panel, so tapping it does not ask for the keyboard to be hidden again.
  TapItem(keys.first(), QStringLiteral("the keyboard's hide key"), 2s);
  WaitFor([&] { return Find(QStringLiteral("inputPanel")) == nullptr; }, "the keyboard to go", 5s);
}

// Waits until the target can be reached, lets a frame pass, checks again and only then presses. If
// the limit runs out first, it records why the target could not be reached and returns without
// tapping.
void Road::TapItem(QQuickItem* item, const QString& what, std::chrono::milliseconds limit) {
  QString why;
  // A target under the on-screen keyboard: the user puts the keyboard away first, with its key.
  if (item && !Tappable(item, &why) && KeyboardCovers(item)) HideKeyboard();
  // Running events can delete the item, for instance when a list is rebuilt; the guarded pointer
  // then becomes null instead of dangling.
  const QPointer<QQuickItem> target(item);
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    while (!Tappable(target, &why)) {
      if (std::chrono::steady_clock::now() > end) {
        ADD_FAILURE() << "cannot tap " << what.toStdString() << ": " << why.toStdString() << " (screenshot "
                      << FailureShot("tap " + what.toStdString()) << ")";
        return;
      }
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // A user taps what the screen shows: items that a model change moved take their places
    // in the next frame's layout, so the tap goes where that frame painted the target.
    WaitForFrame();
    // The frame may have moved or covered the target, in which case the loop waits again under the
    // same deadline.
    if (Tappable(target, &why)) break;
  }
  // Worked out after the last frame, since a position taken before the wait could be stale.
  const QPoint centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
  QTest::mousePress(window_, Qt::LeftButton, Qt::NoModifier, centre);
  // The release follows the press after 20 ms, which gives the application time to show and handle
  // the pressed state as with a real finger.
  QTest::mouseRelease(window_, Qt::LeftButton, Qt::NoModifier, centre, 20);
  Settle();
}

// Reaching the limit is not a failure here: the function just returns, and the caller's own checks
// decide.
void Road::WaitForFrame(std::chrono::milliseconds limit) {
  bool swapped = false;
  // The handler writes to a local variable by reference, so it has to be disconnected before this
  // function returns.
  const auto connection = QObject::connect(window_, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
  // Asks for a frame even when nothing has changed; an idle window might otherwise not swap at
  // all.
  window_->update();
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!swapped && std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QObject::disconnect(connection);
  // Items that the frame's layout released (rows of a rebuilt list) go now, not at some later turn.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Road::Tap(const QString& objectName, std::chrono::milliseconds limit) {
  // Of several items of that name (a keypad under a dialog's keypad), the one a tap reaches.
  QString why;
  QQuickItem* target = nullptr;
  WaitFor(
      [&] {
        const auto all = FindAll(objectName);
        // An item under the keyboard is accepted too, because TapItem puts the keyboard away
        // first.
        for (QQuickItem* i : all)
          if (Tappable(i, &why) || KeyboardCovers(i)) return (target = i) != nullptr;
        // Remembers an item that is shown but cannot be reached. When the wait gives up, TapItem
        // still tries it and adds the exact reason, such as the name of the item covering it.
        target = all.isEmpty() ? nullptr : all.first();
        return false;
      },
      "a tappable \"" + objectName.toStdString() + "\"", limit);
  if (target) TapItem(target, QStringLiteral("\"%1\"").arg(objectName), 2s);
}

// Unlike Tap, this keeps no unreachable candidate, so a timeout gives one failure and no tap. The
// target may be a plain label: Tappable accepts it when the control around it takes the press.
void Road::TapText(const QString& text, std::chrono::milliseconds limit) {
  QQuickItem* target = nullptr;
  QString why;
  WaitFor(
      [&] {
        for (QQuickItem* i : FindAllText(text))
          if (Tappable(i, &why) || KeyboardCovers(i)) return (target = i) != nullptr;
        return false;
      },
      "a tappable text \"" + text.toStdString() + "\"", limit);
  if (target) TapItem(target, QStringLiteral("text \"%1\"").arg(text), 2s);
}

void Road::TapField(const QString& objectName) {
  QQuickItem* field = nullptr;
  WaitFor([&] { return (field = Find(objectName)) != nullptr; }, "\"" + objectName.toStdString() + "\" on screen");
  if (!field) return;
  // A field may hold its real editor in an "input" property; where there is none the value is null
  // and the field itself is tapped.
  auto* input = field->property("input").value<QQuickItem*>();
  TapItem(input ? input : field, QStringLiteral("field \"%1\"").arg(objectName));
  // Type and Key send their events to the window, which hands them to the focused item, so typing
  // before the focus arrives would go elsewhere.
  WaitFor([&] { return (input ? input : field)->hasActiveFocus(); }, "the focus in \"" + objectName.toStdString() + "\"");
}

// Taps the on-screen keypad one key at a time: "12.5" becomes key1, key2, keyDot and key5.
void Road::TapKeys(const QString& digits) {
  for (QChar c : digits) Tap(c == QLatin1Char('.') ? QStringLiteral("keyDot") : QStringLiteral("key") + c);
}

// Sends hardware key events without touching the on-screen keyboard. The text must be Latin-1,
// since each character is converted to a single byte.
void Road::Type(const QString& text) {
  for (QChar c : text) QTest::keyClick(window_, c.toLatin1());
  Settle();
}

void Road::Key(Qt::Key key) {
  QTest::keyClick(window_, key);
  Settle();
}

// ---- Waiting ----------------------------------------------------------------------------------

void Road::Settle() { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }

// Tests the condition before the clock, so one that already holds returns at once without running
// events, and one that came true in the last pass still succeeds. The condition may run many times
// and should be cheap to repeat.
bool Road::WaitFor(const std::function<bool()>& done, const std::string& what, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "waited in vain for " << what << " (screenshot " << FailureShot(what) << ")\n  on screen: "
                    << ScreenTexts().join(QStringLiteral(" | ")).left(2000).toStdString();
      return false;
    }
    // The application shares this thread, so its timers, replies and layouts only move forward
    // inside this call; a plain sleep would stall them.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

bool Road::WaitForText(const QString& text, std::chrono::milliseconds limit) {
  return WaitFor([&] { return Shows(text); }, "the text \"" + text.toStdString() + "\"", limit);
}

bool Road::WaitForState(POS_STATE state, std::chrono::milliseconds limit) {
  return WaitFor([&] { return State() == state; }, "the state " + PageRegistry::StateName(state).toStdString(), limit);
}

bool Road::WaitForItem(const QString& objectName, std::chrono::milliseconds limit) {
  return WaitFor([&] { return Find(objectName) != nullptr; }, "\"" + objectName.toStdString() + "\" on screen", limit);
}

// ---- Pictures ---------------------------------------------------------------------------------

void Road::Screenshot(const QString& name) {
  // Pictures are taken only when this variable names a folder; otherwise the call returns without
  // touching the theme.
  const char* dir = std::getenv("VELKPOS_SCREENS_DIR");
  if (!dir || !*dir || !window_) return;
  const QString folder = QString::fromLocal8Bit(dir);
  QDir().mkpath(folder);
  window_->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
  const bool dark = ThemeManager::DarkMode();
  ThemeManager::SetDarkMode(!dark);
  ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
  Settle();
  // The plain name holds the theme the road runs in and the suffix names the other one: a road in
  // the light theme saves "home.png" and "home-dark.png".
  window_->grabWindow().save(folder + QLatin1Char('/') + name + (dark ? QStringLiteral("-light") : QStringLiteral("-dark")) +
                             QStringLiteral(".png"));
  // Puts the first theme back, so the steps that follow see the same colours as without the
  // pictures.
  ThemeManager::SetDarkMode(dark);
  ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
  Settle();
}

std::string Road::FailureShot(const std::string& why) {
  if (!window_) return "none";
  const std::string folder = FailureFolder();
  // With an error code, a folder that cannot be created does not throw, so the failure that asked
  // for the picture is still reported.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Gives names like "Suite.Test-1.png"; the counter keeps several failures of one road apart.
  // Outside a running test there is no test info and the name starts with "road".
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "road";
  // A slash left in the name would be read as a folder that does not exist.
  std::replace(name.begin(), name.end(), '/', '_');  // parameterised roads
  name += "-" + std::to_string(++failureShots_) + ".png";
  const std::string path = folder + "/" + name;
  window_->grabWindow().save(QString::fromStdString(path));
  (void)why;
  return path;
}

// ---- Shared steps -----------------------------------------------------------------------------

void Road::EnterPasscode(int passcode) {
  // The assertion leaves only this helper, not the road that called it. The passcode is typed as a
  // plain number, so leading zeros cannot be entered: 0042 would be typed as 42.
  ASSERT_TRUE(WaitForItem(QStringLiteral("passcodeDialog")));
  TapKeys(QString::number(passcode));
  Tap(QStringLiteral("enterBtn"));
}

void Road::StartToGoOrder() {
  Tap(QStringLiteral("togoButton"));
  EnterPasscode();
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  ASSERT_TRUE(WaitForItem(QStringLiteral("menuItemGrid")));
}

void Road::TapMenuItem(const QString& name) {
  QQuickItem* tile = nullptr;
  WaitFor(
      [&] {
        QList<QQuickItem*> tiles;
        Collect(
            Root(), [](QQuickItem* i) { return i->objectName().startsWith(QStringLiteral("menuItemTile_")) && ShownOnScreen(i); },
            tiles);
        for (QQuickItem* t : tiles) {
          QList<QQuickItem*> labels;
          // The labels need no visibility check of their own, as the tile around them has already
          // passed it.
          Collect(t, [&](QQuickItem* i) { return i->property("text").toString() == name; }, labels);
          if (!labels.isEmpty()) return (tile = t) != nullptr;
        }
        return false;
      },
      "the menu tile \"" + name.toStdString() + "\"");
  if (tile) TapItem(tile, QStringLiteral("menu tile \"%1\"").arg(name));
}

// Asks the order server which order is locked under this terminal's id, so the answer is the
// server's view and not the screen's. Empty when there is none.
std::string Road::HeldOrderID() const { return orders_->LockedOrder(Globals::UniqueID()).value_or(""); }

std::string Road::OrderJson(const std::string& id) const { return orders_->OrderText(id).value_or(""); }

// Parses the server's text anew on each call, so the result is a snapshot: fetch it again after a
// step that changes the order. Null when the server has no such order.
std::shared_ptr<Order> Road::StandinOrder(const std::string& id) const {
  const std::string text = OrderJson(id);
  if (text.empty()) return nullptr;
  return json::Deserialize<std::shared_ptr<Order>>(text);
}

// Formats with the application's own helper, so comparisons with the screen are about the amount
// and not about the way it is written.
QString Road::Money(const Decimal& amount) { return QString::fromStdString(DecimalUtil::ToMoney(amount)); }

}  // namespace velk::roads

// ---- Shared steps: the order panel and the floor plan ---------------------------------------

namespace velk::roads {

// Rounds because the double is rarely exact: 19.99 * 100 gives 1998.9999999999998, which a plain
// cast would cut to 1998 and llround turns into 1999.
int64_t Road::Cents(const Decimal& amount) { return std::llround(amount.ToDouble() * 100); }

void Road::ExpectOrderPanelMatchesStandin(const std::string& after) {
  SCOPED_TRACE("after " + after);
  const std::string id = HeldOrderID();
  ASSERT_FALSE(id.empty()) << "the terminal holds no order";
  std::shared_ptr<Order> order;
  // The screen follows the reply of the tap; the wait covers the frame that shows it.
  WaitFor(
      [&] {
        // Read again on each pass, because the server's order may still be changing while the
        // screen catches up.
        order = StandinOrder(id);
        return order && ValueBeside(QStringLiteral("Subtotal")) == Money(order->SubtotalAmount()) &&
               ValueBeside(QStringLiteral("Tax")) == Money(order->TotalTaxAmount()) &&
               TextOf(QStringLiteral("orderTotalText")) == Money(order->TotalAmount()) &&
               Shows(QStringLiteral("Total  (%1 Items)").arg(order->ItemCount()));
      },
      "the order panel's figures to equal the stand-in's order", 5s);
  ASSERT_TRUE(order);
  // The same figures as in the wait, checked one by one, so a failure shows which of them differs
  // and both its values.
  EXPECT_EQ(ValueBeside(QStringLiteral("Subtotal")), Money(order->SubtotalAmount()));
  EXPECT_EQ(ValueBeside(QStringLiteral("Tax")), Money(order->TotalTaxAmount()));
  EXPECT_EQ(TextOf(QStringLiteral("orderTotalText")), Money(order->TotalAmount()));
  EXPECT_TRUE(Shows(QStringLiteral("Total  (%1 Items)").arg(order->ItemCount())))
      << ScreenTexts().join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(TextOf(QStringLiteral("orderNumberText")),
            QStringLiteral("#") + QString::fromStdString(order->OrderNumber.value_or("")));
  // "Table T1 · Guests 2 · Alex ...": the order's details line.
  QString details;
  // Takes the last text that mentions guests; if there is none, details stays empty and the checks
  // below fail with an empty message.
  for (const QString& t : ScreenTexts())
    if (t.contains(QStringLiteral("Guests "))) details = t;
  EXPECT_TRUE(details.contains(QStringLiteral("Guests %1").arg(order->NumOfGuest()))) << details.toStdString();
  EXPECT_TRUE(details.contains(QString::fromStdString(order->ServerName.value_or("?")))) << details.toStdString();
  // Orders without a table, such as to-go orders, have no table part to check.
  if (order->TableName && !order->TableName->empty())
    EXPECT_TRUE(details.startsWith(QStringLiteral("Table ") + QString::fromStdString(*order->TableName))) << details.toStdString();
}

void Road::RestartTerminal() {
  StateManager::ResetForTests();
  OrderManager::ResetForTests();
  DialogManager::ResetForTests();
  InitializationPage::ResetForTests();
  http::CloseIdleConnections();
  CommunicationOrder::ResetForTests();
  BranchData::ResetForTests();
  ThemeManager::ResetForTests();
  Globals::ResetForTests();
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  Globals::SetTerminalNameService(CommunicationOrder::TerminalNames());
  OrderManager::ConnectOrderClient();

  // The new engine replaces the old one with its window.
  window_ = App::Instance()->ShowMainWindow();
  // Items found before this point belong to the old window and must be looked up again.
  ASSERT_TRUE(window_) << "the main window did not load again";
  window_->setGeometry(0, 0, 1366, 768);
  ASSERT_TRUE(WaitFor([&] { return window_->isExposed(); }, "the window is shown again", 5s));
  StateManager::SetSetupState(SETUP_STATE::INIT);
  Tap(QStringLiteral("startButton"), 15s);
  ASSERT_TRUE(WaitForItem(QStringLiteral("togoButton"), 30s)) << "the home page did not come after the restart";
  ASSERT_EQ(State(), POS_STATE::HOME);
}

void Road::EnterPasscodeIfAsked(const QString& orElseObjectName) {
  // Waits for whichever comes first. If neither does, the wait has recorded the failure and no
  // passcode is typed.
  WaitFor([&] { return Find(QStringLiteral("passcodeDialog")) || Find(orElseObjectName); },
          "the passcode dialog or \"" + orElseObjectName.toStdString() + "\"");
  if (Find(QStringLiteral("passcodeDialog"))) EnterPasscode();
}

void Road::OpenFloorPlan(const QString& floorName) {
  Tap(QStringLiteral("dineinButton"));
  EnterPasscode();
  ASSERT_TRUE(WaitForState(POS_STATE::FLOORPLAN));
  TapText(floorName);
  // An empty name matches any table, so this waits for the first one to be drawn.
  ASSERT_TRUE(WaitFor([&] { return FloorTable(QString()) != nullptr; }, "the floor's tables"));
}

namespace {
// A seated table shows its guests after its name: "T1 (3)".
bool TableNamed(const QString& shown, const QString& name) {
  // The space and bracket keep longer names apart: "T1" matches "T1" and "T1 (3)" but not "T10" or
  // "T10 (2)".
  return shown == name || shown.startsWith(name + QStringLiteral(" ("));
}
}  // namespace

QQuickItem* Road::FloorTable(const QString& name) const {
  QList<QQuickItem*> tables;
  Collect(
      Root(),
      [&](QQuickItem* i) {
        return i->objectName().startsWith(QStringLiteral("floorTable_")) && ShownOnScreen(i) &&
               (name.isEmpty() || TableNamed(i->property("tableName").toString(), name));
      },
      tables);
  return tables.isEmpty() ? nullptr : tables.first();
}

QColor Road::TableColour(const QString& name) const {
  QQuickItem* table = FloorTable(name);
  // A default QColor is invalid, so a missing table cannot be mistaken for a black one.
  if (!table || table->childItems().isEmpty()) return {};
  // The table's first child is the rectangle it is drawn as.
  return table->childItems().first()->property("color").value<QColor>();
}

QStringList Road::TableLabels(const QString& name) const {
  QQuickItem* table = FloorTable(name);
  if (!table) return {};
  // The texts drawn on the table, the name first.
  QList<QQuickItem*> texts;
  Collect(
      table,
      [](QQuickItem* i) {
        return QString::fromLatin1(i->metaObject()->className()).contains(QStringLiteral("Text")) && ShownOnScreen(i) &&
               !i->property("text").toString().isEmpty();
      },
      texts);
  QStringList labels;
  for (QQuickItem* i : texts) labels << i->property("text").toString();
  // Removed only when it really is the name: for T1, the texts "T1 (3)" and "Alex" give just
  // "Alex".
  if (!labels.isEmpty() && TableNamed(labels.first(), name)) labels.removeFirst();
  return labels;
}

void Road::TapTable(const QString& name) {
  QQuickItem* table = nullptr;
  WaitFor([&] { return (table = FloorTable(name)) != nullptr; }, "the table \"" + name.toStdString() + "\"");
  if (table) TapItem(table, QStringLiteral("table \"%1\"").arg(name));
}

void Road::SeatTable(const QString& name, int guests) {
  TapTable(name);
  // The passcode may or may not be asked for at this point; both ways lead to the dialog for the
  // number of guests.
  EnterPasscodeIfAsked(QStringLiteral("inputDialog"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialog")));
  EXPECT_TRUE(Shows(QStringLiteral("Number of guests"))) << ScreenTexts().join(QStringLiteral(" | ")).toStdString();
  TapKeys(QString::number(guests));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  ASSERT_TRUE(WaitForItem(QStringLiteral("menuItemGrid")));
}

}  // namespace velk::roads
