#pragma once
// The page of the SUMMARY state: the orders since the last close-out with their totals, the
// status tabs, the five check-box filters (applied when their flyout closes), the groups of a
// split order, the preview of one order (without actions) and the payouts tab; the print of the
// rows shown. The report lives in the shared SummaryViewModel; the page holds the handlers.
//
// Every showing clears the status tab before it fetches, so the rows and totals always match
// the "All" tab that the page then shows.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/reports/SummaryViewModel.h"

namespace velk {

// Maps SUMMARY and PAYOUT to their pages (the application calls it at start).
void RegisterReportPages();

class Summary : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(SummaryController)
  Q_PROPERTY(velk::SummaryViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit Summary(QObject* parent = nullptr);
  SummaryViewModel* viewModel() const { return vm_; }

  void NavigatedTo();
  // A row tap: a group of two or more checks opens or closes; any other row (or a check of an
  // open group, by its index) shows its order's preview without actions, then lets it go.
  QCoro::Task<> OrderTappedAsync(int row, int subOrder);
  void Print();

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void statusTab(const QString& status);
  Q_INVOKABLE void payoutTab();
  Q_INVOKABLE void clearFilter(const QString& flyout);
  Q_INVOKABLE void setChecked(const QString& flyout, int index, bool checked);
  // A flyout closed (by its close button or by a tap outside): the rows are filtered again.
  Q_INVOKABLE void filterClosed();
  Q_INVOKABLE void orderTapped(int row, int subOrder = -1);
  Q_INVOKABLE void print();

 private:
  SummaryViewModel* vm_;
};

}  // namespace velk
