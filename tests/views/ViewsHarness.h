#pragma once
// The application layer's test harness: one offscreen application on a 1366 x 768 screen for
// the whole test program, a QML engine, windows showing a module file, screenshots, and a
// message handler that fails the running test on any QML warning.
#include <QCoroTask>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

namespace velk::test {

QQmlEngine& Engine();

// Processes events until `done` holds or the time is up; returns `done()`.
bool SpinUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
// Processes events for the given time.
void Spin(std::chrono::milliseconds time);

// A window of the screen's size showing the module's QML file (e.g. "Quendel.qml") filling it.
class ShownPage {
 public:
  explicit ShownPage(const QString& file, const QVariantMap& properties = {});
  ~ShownPage();
  QQuickItem* Root() const { return root_; }
  // The page class behind the root's "controller" property, or null.
  template <class Controller>
  Controller* PageController() const;
  QQuickWindow* Window() const { return window_.get(); }
  // The first descendant with that objectName (visible or not), or null.
  QQuickItem* Find(const QString& objectName) const;
  QList<QQuickItem*> FindAll(const QString& objectName) const;
  // Taps the centre of an item.
  void Tap(QQuickItem* item);
  // Renders the window; when VELKPOS_SCREENS_DIR is set, also saves it there as <name>.png.
  QImage Screenshot(const QString& name);

 private:
  std::unique_ptr<QQuickWindow> window_;
  QQuickItem* root_ = nullptr;
};

template <class Controller>
Controller* ShownPage::PageController() const {
  return root_ ? root_->property("controller").value<Controller*>() : nullptr;
}

// Shows a page's QML file in `shown` and waits until its page class reports it is shown;
// returns that page class (null when the file has none).
template <class Page>
Page* ShowPage(std::unique_ptr<ShownPage>& shown, const QString& file) {
  shown = std::make_unique<ShownPage>(file);
  Page* page = shown->PageController<Page>();
  SpinUntil([&] { return page && page->IsShown(); });
  return page;
}

// Counts the QML warnings seen so far (each also fails its test).
int QmlWarningCount();

}  // namespace velk::test
