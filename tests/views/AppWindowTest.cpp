// The main window stays full screen and open; view models notify QML through SetField.
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>

#include "ViewsHarness.h"
#include "shell/App.h"
#include "shell/PageRegistry.h"
#include "shell/ViewModelBase.h"

namespace velk {
namespace {

TEST(AppWindowTest, MainWindowFillsItsScreenAndRefusesToClose) {
  QQmlComponent component(&test::Engine(), ModuleUrl("Main.qml"));
  std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
  ASSERT_TRUE(window) << component.errorString().toStdString();
  App::ConfigureMainWindow(window.get());
  const QRect screen = window->screen()->geometry();
  EXPECT_EQ(screen.size(), QSize(1366, 768));
  EXPECT_TRUE(test::SpinUntil([&] { return window->geometry() == screen; }));

  window->close();
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_TRUE(window->isVisible());

  window->showNormal();  // leaving full screen: taken back
  window->resize(800, 600);
  EXPECT_TRUE(test::SpinUntil([&] { return window->geometry() == screen; }));

  // The application's own ending is let through (a refused close would cancel the quit).
  App::Quit();
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  App::ResetQuitForTests();
}

class SampleViewModel : public _ViewModelBase {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)

 public:
  QString title() const { return title_; }
  bool SetTitle(const QString& t) { return SetField(title_, t, "title"); }

 Q_SIGNALS:
  void titleChanged();

 private:
  QString title_;
};

TEST(AppWindowTest, SetFieldEmitsTheNotifySignalOnlyOnAChange) {
  SampleViewModel vm;
  QSignalSpy spy(&vm, &SampleViewModel::titleChanged);
  EXPECT_TRUE(vm.SetTitle("Table 4"));
  EXPECT_FALSE(vm.SetTitle("Table 4"));
  EXPECT_TRUE(vm.SetTitle("Table 5"));
  EXPECT_EQ(spy.count(), 2);
}

}  // namespace
}  // namespace velk

#include "AppWindowTest.moc"
