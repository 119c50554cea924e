// The web views on a real display (run under Xvfb): the back-office page loads the dashboard,
// and a link that asks for a new window opens in the same view; the customer map draws the
// route from the store to an address, geocoded by the map stand-in. Writes the "web-page" and
// "customer-map" (light and dark) screenshots when VELKPOS_SCREENS_DIR is set.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "CloudTestFixture.h"
#include "shell/App.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/Translations.h"
#include "shell/core/StateManager.h"
#include "shell/main/WebPage.h"

Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

namespace velk {
namespace {

QQmlEngine* engine = nullptr;

bool SpinUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QQuickItem* FindItem(QQuickItem* item, const QString& name) {
  if (!item) return nullptr;
  if (item->objectName() == name) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = FindItem(child, name)) return found;
  return nullptr;
}

// A small web site on loopback: a dashboard whose link asks for a new window, and its target.
class Site {
 public:
  Site() {
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(
          "<!doctype html><html><head><title>Dashboard</title></head>"
          "<body style='margin:0;font-family:sans-serif'>"
          "<a id='report' href='/report' target='_blank' style='display:block;width:480px;height:240px;"
          "background:#2d6cdf;color:#fff;font-size:32px;padding:24px;box-sizing:border-box'>Sales report</a>"
          "<h1 style='padding:24px'>Back office</h1></body></html>",
          "text/html");
    });
    server_.Get("/report", [this](const httplib::Request&, httplib::Response& res) {
      ++reports_;
      res.set_content("<!doctype html><html><head><title>Report</title></head><body><h1>Report</h1></body></html>",
                      "text/html");
    });
    server_.set_keep_alive_timeout(1);  // stop() waits for kept-alive connections
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~Site() {
    server_.stop();
    thread_.join();
  }
  std::string Address(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int Reports() const { return reports_.load(); }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<int> reports_{0};
};

TEST(WebViewTest, TheDashboardLoadsAndANewWindowLinkOpensInTheSameView) {
  Site site;
  WebPage::SetDashboardSource(site.Address("/"));
  StateManager::ResetForTests();
  StateManager::SetPOSState(POS_STATE::BACKOFFICE);

  QQuickWindow window;
  window.setGeometry(0, 0, 1366, 768);
  QQmlComponent component(engine, ModuleUrl(QStringLiteral("WebPage.qml")));
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  auto* page = qobject_cast<QQuickItem*>(object.get());
  ASSERT_TRUE(page);
  page->setParentItem(window.contentItem());
  page->setSize(QSizeF(1366, 768));
  window.show();
  const int windowsBefore = int(QGuiApplication::topLevelWindows().size());

  QQuickItem* view = FindItem(page, QStringLiteral("webView"));
  ASSERT_TRUE(view);
  const auto titleIs = [&](const char* title) {
    return !view->property("loading").toBool() && view->property("title").toString() == QLatin1String(title);
  };
  ASSERT_TRUE(SpinUntil([&] { return titleIs("Dashboard"); }, std::chrono::seconds(60)))
      << "shown: " << view->property("url").toString().toStdString();
  QTest::qWait(500);  // the first frame of the page reaches the window

  if (const char* dir = std::getenv("VELKPOS_SCREENS_DIR"); dir && *dir) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    EXPECT_TRUE(window.grabWindow().save(QString::fromLocal8Bit(dir) + QStringLiteral("/web-page.png")));
  }

  // The link fills the view's top-left corner; a real click asks for a new window.
  const QPoint link = view->mapToScene(QPointF(200, 100)).toPoint();
  QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, link);
  ASSERT_TRUE(SpinUntil([&] { return titleIs("Report"); }, std::chrono::seconds(30)))
      << "shown: " << view->property("url").toString().toStdString();
  EXPECT_EQ(view->property("url").toUrl(), QUrl(QString::fromStdString(site.Address("/report"))));
  EXPECT_EQ(site.Reports(), 1);
  EXPECT_EQ(int(QGuiApplication::topLevelWindows().size()), windowsBefore);

  object.reset();
  WebPage::SetDashboardSource({});
  StateManager::ResetForTests();
}

// The map of an address in the customer page's frame: the page script geocodes the store's and
// the customer's address at the map stand-in and draws them; each theme draws in its colours.
class CustomerMapWebTest : public testing::CloudFixture {};

TEST_F(CustomerMapWebTest, TheRouteFromTheStoreToTheAddressIsDrawn) {
  Translations::ApplyLanguage("en-US");
  branch.branch->Street = "120 Harbor Way";
  branch.branch->City = "Portland";
  branch.branch->State = "OR";
  branch.branch->Zip = "97205";
  branch.mapKey = map->Key();
  const bool darkBefore = ThemeManager::DarkMode();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    ThemeManager::SetDarkMode(dark);
    ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
    QQuickWindow window;
    window.setGeometry(0, 0, 1366, 768);
    QQmlComponent component(engine, ModuleUrl(QStringLiteral("CustomerMaps.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("destination"), QStringLiteral("455 Lake Rd Lake Oswego OR 97034")}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* page = qobject_cast<QQuickItem*>(object.get());
    ASSERT_TRUE(page);
    page->setParentItem(window.contentItem());
    page->setSize(QSizeF(1366, 768));
    window.show();
    QQuickItem* view = nullptr;
    ASSERT_TRUE(SpinUntil(
        [&] {
          view = FindItem(page, QStringLiteral("customerMapWebView"));
          return view && view->property("title").toString() == QLatin1String("drawn");
        },
        std::chrono::seconds(60)))
        << "title: " << (view ? view->property("title").toString().toStdString() : std::string("no view"));
    QTest::qWait(500);  // the drawn canvas reaches the window
    // Both addresses were geocoded with the branch's key.
    int geocoded = 0;
    for (const auto& r : map->Requests())
      if (const auto key = r.Param("key"); r.Path == "/maps/api/geocode/json" && key && *key && **key == map->Key())
        ++geocoded;
    EXPECT_GE(geocoded, 2);
    if (const char* dir = std::getenv("VELKPOS_SCREENS_DIR"); dir && *dir) {
      QDir().mkpath(QString::fromLocal8Bit(dir));
      const QString name = dark ? QStringLiteral("/customer-map-dark.png") : QStringLiteral("/customer-map.png");
      EXPECT_TRUE(window.grabWindow().save(QString::fromLocal8Bit(dir) + name));
    }
    map->ClearRequests();
  }
  ThemeManager::SetDarkMode(darkBefore);
  ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
}

}  // namespace
}  // namespace velk

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string folder = (std::filesystem::temp_directory_path() / "velkpos-web-XXXXXX").string();
  if (mkdtemp(folder.data())) setenv("VELKPOS_DATA_DIR", folder.c_str(), 1);
  setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);  // quiet under Xvfb
  velk::PrepareWebEngine();
  int rc = 1;
  {
    velk::App app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    velk::engine = new QQmlEngine();
    rc = RUN_ALL_TESTS();
    delete velk::engine;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return rc;
}
