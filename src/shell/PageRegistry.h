#pragma once
// Which page shows each main-page state. Screens register their QML page at start; a state
// without one shows the placeholder page, which names the state.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <QtQml/qqmlregistration.h>

#include "shell/core/StateManager.h"

class QJSEngine;
class QQmlEngine;

namespace velk {

class PageRegistry : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(Pages)
  QML_SINGLETON

 public:
  static PageRegistry* Instance();
  static PageRegistry* create(QQmlEngine*, QJSEngine*);

  // `page` is a QML file of the module, e.g. "HomePage.qml".
  static void Register(POS_STATE state, const QString& page);
  static bool IsRegistered(POS_STATE state);
  static QUrl SourceFor(POS_STATE state);
  static QString StateName(POS_STATE state);
  static void ResetForTests();

  // The shown page's leaving steps. The main page runs them as it switches its frame, inside
  // the page-state change and so before the order manager releases the order (the old page
  // object itself goes away later). `next` is the file name of the page shown next. One
  // handler at a time; running it removes it.
  using LeaveHandler = std::function<void(const QString& next)>;
  static void SetLeaveHandler(LeaveHandler handler);
  static void RunLeaveHandler(const QString& next);

  // The page of the customer-facing window; the placeholder page until a screen registers one.
  static void RegisterCustomerDisplay(const QString& page);
  static QUrl CustomerDisplaySource();

  Q_INVOKABLE QUrl sourceFor(int state) const { return SourceFor(POS_STATE(state)); }
  Q_INVOKABLE QUrl customerDisplaySource() const { return CustomerDisplaySource(); }
  Q_INVOKABLE QString stateName(int state) const { return StateName(POS_STATE(state)); }

 private:
  PageRegistry() = default;
};

// The module's QML files live at qrc:/VelkPos/<file>.
QUrl ModuleUrl(const QString& file);

}  // namespace velk
