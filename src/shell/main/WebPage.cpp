/*
 * Chooses which web address the in-place browser shows and tells the view when to load it. A
 * navigation or a new-window request is filtered through WebAddress, then Show stores the address
 * and signals the view. The dashboard address and the engine flag are statics shared by all
 * instances of the page.
 */
#include "shell/main/WebPage.h"

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdlib>
#include <unistd.h>

#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

std::string& Dashboard() {
  static std::string address;
  return address;
}

bool& EngineReady() {
  static bool ready = false;
  return ready;
}

}  // namespace

void PrepareWebEngine() {
  // Set before initialize() so that the engine finds it in the environment when it starts.
  if (geteuid() == 0) setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  QtWebEngineQuick::initialize();
  EngineReady() = true;
}

void RegisterWebPages() {
  PageRegistry::Register(POS_STATE::BACKOFFICE, QStringLiteral("WebPage.qml"));
  PageRegistry::Register(POS_STATE::HELP, QStringLiteral("Help.qml"));
}

WebPage::WebPage(QObject* parent) : _ViewModelBase(parent) {}

std::string WebPage::DashboardSource() { return Dashboard(); }

void WebPage::SetDashboardSource(std::string address) { Dashboard() = std::move(address); }

bool WebPage::WebEngineReady() { return EngineReady(); }

std::optional<QUrl> WebPage::WebAddress(std::string_view text) {
  // Strict parsing rejects malformed text instead of repairing it. Text such as "shop/menu" parses
  // as a relative path without scheme or host, so it gives none.
  const QUrl url(QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return std::nullopt;
  return url;
}

QUrl WebPage::PickAddress() {
  const std::optional<std::string> target = StateManager::GetNavigationParam("Target");
  // A "Target" that is not a web address gives an empty address; the dashboard is not tried
  // instead.
  return WebAddress(target ? *target : DashboardSource()).value_or(QUrl());
}

void WebPage::backOffice() {
  Guarded([&] { Show(PickAddress()); });
}

void WebPage::openInPlace(const QUrl& requested) {
  Guarded([&] {
    if (const auto url = WebAddress(requested.toString(QUrl::FullyEncoded).toStdString())) Show(*url);
  });
}

void WebPage::home() {
  Guarded([&] { StateManager::SetPOSState(POS_STATE::HOME); });
}

void WebPage::Show(const QUrl& url) {
  SetField(address_, url, "address");
  if (!url.isEmpty()) Q_EMIT navigateTo(url);
}

}  // namespace velk
