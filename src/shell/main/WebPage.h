#pragma once
// The in-application browser of the BACKOFFICE state: shows the back-office web site of the
// installation's profile, or the address passed as the navigation parameter "Target" (the help
// page sends the help centre that way). Links that ask for a new window open in the same view.
//
// The web engine needs PrepareWebEngine() before the application object exists; a process that
// never called it (the offscreen tests) shows the page without its web view.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>
#include <string_view>

#include "shell/ViewModelBase.h"

namespace velk {

// Turns the web engine's sandbox off only when running as root (it refuses to start there
// otherwise), then initialises the web engine. Call once, before the QGuiApplication.
void PrepareWebEngine();

// Registers the pages of this file's states: BACKOFFICE and HELP.
void RegisterWebPages();

class WebPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(WebPageController)
  Q_PROPERTY(QUrl address READ address NOTIFY addressChanged)
  Q_PROPERTY(bool webEngineReady READ webEngineReady CONSTANT)

 public:
  explicit WebPage(QObject* parent = nullptr);

  // The back-office web site; empty until the welcome page sets it from the profile. UI thread.
  static std::string DashboardSource();
  static void SetDashboardSource(std::string address);

  // Whether PrepareWebEngine ran in this process.
  static bool WebEngineReady();

  // A web address (http or https, with a host) from its text; none for anything else, so the
  // view never opens local files or other schemes.
  static std::optional<QUrl> WebAddress(std::string_view text);
  // What the page shows now: the "Target" navigation parameter when it has a value, else
  // DashboardSource; empty when that is not a web address.
  static QUrl PickAddress();

  QUrl address() const { return address_; }
  bool webEngineReady() const { return WebEngineReady(); }

  // On every navigation to the page: picks the address and has the view load it.
  Q_INVOKABLE void backOffice();
  // The web content asked for a new window: the same view loads it instead.
  Q_INVOKABLE void openInPlace(const QUrl& requested);
  // The page's home button.
  Q_INVOKABLE void home();

 Q_SIGNALS:
  void addressChanged();
  // The view loads `url` (also when it equals the address already set: the user may have
  // browsed away since).
  void navigateTo(const QUrl& url);

 private:
  void Show(const QUrl& url);

  QUrl address_;
};

}  // namespace velk
