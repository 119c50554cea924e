#pragma once
// The page of the CLOSEOUT state: the close-out report of the end of day or of a shift, its
// preview, its print and the close-out itself. The choices live in the shared CloseoutViewModel.
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/reports/CloseoutViewModel.h"

namespace velk {

// Maps CLOSEOUT to this page (the application calls it at start).
void RegisterCloseOutPages();

class CloseOutPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CloseOutPageController)
  Q_PROPERTY(velk::CloseoutViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool closeoutEnabled READ closeoutEnabled NOTIFY closeoutEnabledChanged)

 public:
  explicit CloseOutPage(QObject* parent = nullptr);

  CloseoutViewModel* viewModel() const { return vm_; }
  bool closeoutEnabled() const { return CloseoutButtonEnabled; }
  bool CloseoutButtonEnabled = true;

  QCoro::Task<> NavigatedToAsync();
  void ThisTerminalChecked();
  void AllTerminalChecked();
  void PrintClick();
  // After "CloseoutConfirm": the end-of-day report is fetched again and shown, the close-out is
  // posted, and that report is printed. Either read unanswered: nothing is closed.
  QCoro::Task<> CloseOutClickAsync();

  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void thisTerminal();
  Q_INVOKABLE void allTerminal();
  Q_INVOKABLE void print();
  Q_INVOKABLE void closeOut();

 Q_SIGNALS:
  void closeoutEnabledChanged();

 private:
  CloseoutViewModel* vm_;
};

}  // namespace velk
