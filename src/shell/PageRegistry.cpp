/*
 * Answers which QML file stands for a main-page state, and holds two more shared things: the
 * customer window's page and the shown page's leave handler. All of it lives in function-local
 * statics behind small accessors, not in the singleton, so the static methods work before any
 * instance exists, and the object QML sees only forwards to them. Nothing here locks, so callers
 * are expected to share one thread.
 */
#include "shell/PageRegistry.h"

#include <QHash>
#include <QQmlEngine>

#include <array>
#include <utility>

namespace velk {
namespace {

// Built on first use, so a call made during another file's static initialisation still finds a
// constructed object.
PageRegistry::LeaveHandler& Leave() {
  static PageRegistry::LeaveHandler handler;
  return handler;
}

QString& CustomerDisplayPage() {
  static QString page;
  return page;
}

QHash<int, QString>& Pages() {
  static QHash<int, QString> pages;
  return pages;
}

// The array size must match the rows: too small fails to compile, too large leaves a zeroed row
// with a null name.
constexpr std::array<std::pair<POS_STATE, const char*>, 26> StateNames{{
    {POS_STATE::NONE, "NONE"},
    {POS_STATE::HOME, "HOME"},
    {POS_STATE::ORDER, "ORDER"},
    {POS_STATE::ONLINEORDER, "ONLINEORDER"},
    {POS_STATE::FLOORPLAN, "FLOORPLAN"},
    {POS_STATE::PICKUPDELIVERY, "PICKUPDELIVERY"},
    {POS_STATE::CLOSEOUT, "CLOSEOUT"},
    {POS_STATE::SUMMARY, "SUMMARY"},
    {POS_STATE::HELP, "HELP"},
    {POS_STATE::PAYOUT, "PAYOUT"},
    {POS_STATE::CCTRANSACTION, "CCTRANSACTION"},
    {POS_STATE::TERMINAL, "TERMINAL"},
    {POS_STATE::DTW, "DTW"},
    {POS_STATE::GIFTORDER, "GIFTORDER"},
    {POS_STATE::CERTIFICATE, "CERTIFICATE"},
    {POS_STATE::GIFTCARD, "GIFTCARD"},
    {POS_STATE::MEMBERSHIP, "MEMBERSHIP"},
    {POS_STATE::PAYMENT, "PAYMENT"},
    {POS_STATE::CUSTOMER, "CUSTOMER"},
    {POS_STATE::GIFTPAYMENT, "GIFTPAYMENT"},
    {POS_STATE::SPLIT, "SPLIT"},
    {POS_STATE::CUSTOMERHISTORY, "CUSTOMERHISTORY"},
    {POS_STATE::HOUSEACCOUNT, "HOUSEACCOUNT"},
    {POS_STATE::BACKOFFICE, "BACKOFFICE"},
    {POS_STATE::GIFTDTW, "GIFTDTW"},
    {POS_STATE::GIFTHISTORY, "GIFTHISTORY"},
}};

}  // namespace

QUrl ModuleUrl(const QString& file) { return QUrl(QStringLiteral("qrc:/VelkPos/") + file); }

PageRegistry* PageRegistry::Instance() {
  static PageRegistry* instance = new PageRegistry();
  return instance;
}

PageRegistry* PageRegistry::create(QQmlEngine*, QJSEngine*) {
  auto* i = Instance();
  // Without this the QML engine would own the object it gets from create() and delete it at
  // shutdown, leaving Instance() with a dangling pointer.
  QQmlEngine::setObjectOwnership(i, QQmlEngine::CppOwnership);
  return i;
}

// A second registration for the same state replaces the first.
void PageRegistry::Register(POS_STATE state, const QString& page) { Pages().insert(int(state), page); }

void PageRegistry::RegisterCustomerDisplay(const QString& page) { CustomerDisplayPage() = page; }

QUrl PageRegistry::CustomerDisplaySource() {
  const QString& page = CustomerDisplayPage();
  return ModuleUrl(page.isEmpty() ? QStringLiteral("PlaceholderPage.qml") : page);
}

bool PageRegistry::IsRegistered(POS_STATE state) { return Pages().contains(int(state)); }

QUrl PageRegistry::SourceFor(POS_STATE state) {
  const auto it = Pages().constFind(int(state));
  return ModuleUrl(it != Pages().constEnd() ? it.value() : QStringLiteral("PlaceholderPage.qml"));
}

QString PageRegistry::StateName(POS_STATE state) {
  for (const auto& [s, name] : StateNames) {
    if (s == state) return QString::fromLatin1(name);
  }
  // A value with no row in the table shows as its number.
  return QString::number(int(state));
}

void PageRegistry::ResetForTests() {
  Pages().clear();
  CustomerDisplayPage().clear();
  Leave() = nullptr;
}

void PageRegistry::SetLeaveHandler(LeaveHandler handler) { Leave() = std::move(handler); }

void PageRegistry::RunLeaveHandler(const QString& next) {
  // The handler is taken out before it runs, so one it installs meanwhile is kept, and a nested
  // call finds none.
  const LeaveHandler handler = std::exchange(Leave(), nullptr);
  if (handler) handler(next);
}

}  // namespace velk
