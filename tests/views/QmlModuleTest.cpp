// Every QML file of the module loads without a warning, and the entry points of the application
// route exceptions to the crash log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQuickItem>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ViewsHarness.h"
#include "views/order/OrderPage.h"
#include "shell/PageRegistry.h"
#include "shell/core/CrashLog.h"
#include "shell/core/StateManager.h"
#include "shell/main/MainPage.h"
#include "shell/main/WebPage.h"

namespace velk {
namespace {

// Compares the warning count before and after, so warnings from earlier tests in the process do
// not fail this one. The iterator has no subdirectory flag: it sees the QML files directly under
// the resource folder and does not descend.
TEST(QmlModuleTest, EveryFileLoadsWithoutWarnings) {
  const int warningsBefore = test::QmlWarningCount();
  int files = 0;
  QDirIterator it(QStringLiteral(":/VelkPos"), {QStringLiteral("*.qml")}, QDir::Files);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QFileInfo(path).fileName();
    if (name == QStringLiteral("Main.qml")) continue;  // the window itself: loaded by the program
    SCOPED_TRACE(name.toStdString());
    // A resource path such as ":/VelkPos/X.qml" becomes the URL "qrc:/VelkPos/X.qml" by putting
    // "qrc" in front.
    QQmlComponent component(&test::Engine(), QUrl(QStringLiteral("qrc") + path));
    // create() hands the object to the caller and gives null on failure. It is destroyed at the
    // end of each pass, so warnings during its destruction count too.
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    ++files;
  }
  // Without this, an empty or renamed resource folder would pass with nothing loaded.
  EXPECT_GT(files, 0);
  EXPECT_EQ(test::QmlWarningCount(), warningsBefore);
}

TEST(QmlModuleTest, StatesWithoutAPageShowAPlaceholderNamingThem) {
  PageRegistry::ResetForTests();
  EXPECT_EQ(PageRegistry::SourceFor(POS_STATE::SPLIT), ModuleUrl("PlaceholderPage.qml"));
  PageRegistry::Register(POS_STATE::HELP, "PlaceholderPage.qml");
  EXPECT_TRUE(PageRegistry::IsRegistered(POS_STATE::HELP));
  EXPECT_EQ(PageRegistry::StateName(POS_STATE::CUSTOMERHISTORY), "CUSTOMERHISTORY");
  // The application's own pages again, for the tests that follow in this process.
  PageRegistry::ResetForTests();
  // The checks above are EXPECTs, which carry on after a failure, so the pages are registered
  // again before the ASSERT below can leave the test.
  RegisterWebPages();
  RegisterMainPages();
  RegisterOrderPages();

  test::ShownPage page("PlaceholderPage.qml", {{"stateName", "SPLIT"}});
  ASSERT_TRUE(page.Find("placeholderName"));
  EXPECT_EQ(page.Find("placeholderName")->property("text").toString(), "SPLIT");
}

// An object whose event handler throws.
class ThrowingObject : public QObject {
 public:
  bool event(QEvent* e) override {
    // Other event types go on to QObject, which the queued call at the end of the test needs in
    // order to run.
    if (e->type() == QEvent::User) throw std::runtime_error("handler failed");
    return QObject::event(e);
  }
};

TEST(QmlModuleTest, AThrowingEventHandlerLeavesOneCrashLogAndTheTerminalRuns) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("notify-crash-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  UnhandledExceptions::ResetForTests();
  UnhandledExceptions::SetFolderForTests(folder);
  StateManager::ResetForTests();
  StateManager::SetPOSState(POS_STATE::SUMMARY);

  ThrowingObject target;
  // Posted, not sent: the queue owns the event, and the throw happens inside processEvents.
  QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
  QCoreApplication::processEvents();

  std::vector<fs::path> logs;
  for (const auto& e : fs::directory_iterator(folder)) logs.push_back(e.path());
  // Fatal, because logs[0] is read next.
  ASSERT_EQ(logs.size(), 1u);
  std::ifstream in(logs[0], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // Only the start is compared, since the stack trace that follows differs between builds.
  EXPECT_TRUE(text.starts_with("Message = std::runtime_error\nEMessage = handler failed\n StackTrace = ")) << text;
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::SUMMARY);

  // The event loop still delivers events.
  bool delivered = false;
  QMetaObject::invokeMethod(&target, [&] { delivered = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(test::SpinUntil([&] { return delivered; }));
  UnhandledExceptions::ResetForTests();
  StateManager::ResetForTests();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace velk
