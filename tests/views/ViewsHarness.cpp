/*
 * Sets up one offscreen application and one QML engine for the whole test process, and turns QML
 * warnings into failures of the running test. SetUpProcess has to come before the first ShownPage,
 * because Engine dereferences a global pointer that it fills and TearDownProcess clears. A
 * ShownPage loads a module file with that engine into its own window, searches the visual tree by
 * object name and sends real mouse events. SpinUntil is the wait they share: it pumps the event
 * loop on the calling thread until a condition holds.
 */
#include "ViewsHarness.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQuickStyle>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "shell/App.h"
#include "views/order/OrderPage.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"

Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

namespace velk::test {
namespace {

App* app = nullptr;
QQmlEngine* engine = nullptr;
// Atomic because Qt calls the message handler on whichever thread logs.
std::atomic<int> qmlWarnings{0};
QtMessageHandler previousHandler = nullptr;

// Qt may leave file and category null, hence the fallbacks. One match is enough: a warning logged
// from C++ still counts when its text holds a position such as "Page.qml:12".
bool IsQmlMessage(const QMessageLogContext& context, const QString& message) {
  const QString file = QString::fromLatin1(context.file ? context.file : "");
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  return file.endsWith(QStringLiteral(".qml")) || file.startsWith(QStringLiteral("qrc:")) ||
         category.startsWith(QStringLiteral("qml")) || category == QStringLiteral("js") ||
         message.contains(QStringLiteral(".qml:"));
}

void MessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && IsQmlMessage(context, message)) {
    ++qmlWarnings;
    ADD_FAILURE() << "QML warning: " << message.toStdString();
  }
  // Forwarded whatever the verdict, so the log stays complete.
  if (previousHandler) previousHandler(type, context, message);
}

// Screens of 1366 x 768 for the offscreen platform: one, or two at the same place (as Xvfb gives
// them) when the program is built with VELKPOS_TEST_SCREENS=2.
std::string WriteScreenConfig() {
#if defined(VELKPOS_TEST_SCREENS) && VELKPOS_TEST_SCREENS == 2
  const char* second = R"(, {"name": "Screen1", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96,)"
                       R"( "logicalBaseDpi": 96, "dpr": 1})";
#else
  const char* second = "";
#endif
  // The process id keeps test programs running at the same time from overwriting each other's
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("velkpos-screens-" + std::to_string(getpid()) + ".json");
  QFile f(QString::fromStdString(path.string()));
  if (f.open(QIODevice::WriteOnly)) {
    f.write(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": false, "screens": [)"
            R"({"name": "Screen0", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96,)"
            R"( "logicalBaseDpi": 96, "dpr": 1})");
    // The second screen's text brings its own leading comma, so the array is valid JSON with one
    // screen or two.
    f.write(second);
    f.write("]}");
  }
  return path.string();
}

// Depth first, parents before children, starting with the item itself, so a page's root can match
// too.
void CollectByName(QQuickItem* item, const QString& name, QList<QQuickItem*>& out) {
  if (!item) return;
  if (item->objectName() == name) out.push_back(item);
  for (QQuickItem* child : item->childItems()) CollectByName(child, name, out);
}

}  // namespace

void SetUpProcess(int& argc, char** argv) {
  // The environment is set before App is built, since Qt chooses its platform plugin when the
  // application object is constructed.
  static std::string platform = "offscreen:configfile=" + WriteScreenConfig();
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  setenv("QT_QUICK_BACKEND", "software", 1);
  // Installed before App, so warnings during start-up are caught as well.
  previousHandler = qInstallMessageHandler(MessageHandler);
  app = new App(argc, argv);
  RegisterOrderPages();  // as the terminal program does
  // The style has to be chosen before the first QML that imports Controls is loaded.
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  engine = new QQmlEngine();
  App::PrepareEngine(engine);
}

void TearDownProcess() {
  // The engine goes first, while the application it depends on still exists.
  delete engine;
  engine = nullptr;
  delete app;
  app = nullptr;
}

QQmlEngine& Engine() { return *engine; }

int QmlWarningCount() { return qmlWarnings.load(); }

// The condition is asked before the clock, so one that already holds succeeds without processing
// an event.
bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

void Spin(std::chrono::milliseconds time) {
  SpinUntil([] { return false; }, time);
}

// Each load failure is recorded and leaves root_ null, so a test checks Root() before using the
// page.
ShownPage::ShownPage(const QString& file, const QVariantMap& properties) : window_(std::make_unique<QQuickWindow>()) {
  window_->setGeometry(0, 0, 1366, 768);
  QQmlComponent component(&Engine(), ModuleUrl(file));
  // Qt 6.4 crashes creating a component that failed to load: report its errors instead.
  if (!component.isReady()) {
    std::string errors;
    for (const QQmlError& e : component.errors()) errors += "\n" + e.toString().toStdString();
    ADD_FAILURE() << "cannot load " << file.toStdString() << ":" << errors;
    return;
  }
  QObject* object = component.createWithInitialProperties(properties);
  if (!object) {
    ADD_FAILURE() << "cannot create " << file.toStdString() << ": " << component.errorString().toStdString();
    return;
  }
  root_ = qobject_cast<QQuickItem*>(object);
  if (!root_) {
    ADD_FAILURE() << file.toStdString() << " is not an item";
    delete object;
    return;
  }
  // The visual parent puts the item in the scene; the QObject parent is a separate relation that
  // ties its lifetime to the window.
  root_->setParentItem(window_->contentItem());
  root_->setParent(window_.get());
  root_->setSize(QSizeF(1366, 768));
  window_->show();
  SpinUntil([this] { return window_->isExposed(); }, std::chrono::seconds(2));
}

// Deleting the root also takes it off the window's list of children, so the window does not delete
// it again.
ShownPage::~ShownPage() {
  if (root_) {
    root_->setParentItem(nullptr);
    delete root_;
  }
}

QQuickItem* ShownPage::Find(const QString& objectName) const {
  const auto all = FindAll(objectName);
  return all.isEmpty() ? nullptr : all.first();
}

QList<QQuickItem*> ShownPage::FindAll(const QString& objectName) const {
  QList<QQuickItem*> out;
  CollectByName(root_, objectName, out);
  return out;
}

void ShownPage::Tap(QQuickItem* item) {
  if (!item) {
    ADD_FAILURE() << "nothing to tap";
    return;
  }
  // Scene coordinates serve as window coordinates: a 100 x 40 item at (10, 20) is clicked at (60,
  // 40).
  const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
  QCoreApplication::processEvents();
}

QImage ShownPage::Screenshot(const QString& name) {
  Spin(std::chrono::milliseconds(50));
  QImage image = window_->grabWindow();
  const char* dir = std::getenv("VELKPOS_SCREENS_DIR");
  if (!dir || !*dir) return image;
  const QString folder = QString::fromLocal8Bit(dir);
  QDir().mkpath(folder);
  image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
  // The same screen in dark mode, then the theme as it was.
  const bool dark = ThemeManager::DarkMode();
  // The returned image was grabbed before this switch. Starting light, the folder gets name.png
  // and name-dark.png; starting dark, name.png and name-light.png.
  ThemeManager::SetDarkMode(!dark);
  ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
  Spin(std::chrono::milliseconds(50));
  window_->grabWindow().save(folder + QLatin1Char('/') + name + (dark ? QStringLiteral("-light") : QStringLiteral("-dark")) +
                             QStringLiteral(".png"));
  ThemeManager::SetDarkMode(dark);
  ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
  Spin(std::chrono::milliseconds(20));
  return image;
}

}  // namespace velk::test
