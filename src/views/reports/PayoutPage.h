#pragma once
// The page of the PAYOUT state: the entry form (record a new payout, or save an edit) and the
// payouts of a day with each row's edit, void and print. Recording, saving and voiding each ask
// first; editing and voiding need a PayoutModify approver each time; a receipt prints after
// each. The form and the day live in the shared PayoutViewModel; the page holds the handlers.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/reports/PayoutViewModel.h"

namespace velk {

class PayoutPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(PayoutPageController)
  Q_PROPERTY(velk::PayoutViewModel* viewModel READ viewModel CONSTANT)
  // 0: the entry form, 1: the history.
  Q_PROPERTY(int pivotIndex READ pivotIndex NOTIFY pivotIndexChanged)

 public:
  explicit PayoutPage(QObject* parent = nullptr);
  PayoutViewModel* viewModel() const { return vm_; }
  int pivotIndex() const { return pivot_; }

  void NavigatedTo();
  void PivotSelectionChanged(int index);
  QCoro::Task<> PayoutAmountClickAsync();
  // Record the new payout / save the edit.
  QCoro::Task<> PayoutClickAsync();
  QCoro::Task<> EditPayoutClickAsync();
  // A history row's buttons.
  QCoro::Task<> EditClickAsync(int row);
  QCoro::Task<> DeleteClickAsync(int row);
  void PrintClick(int row);

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void selectPivot(int index);
  Q_INVOKABLE void previousDate();
  Q_INVOKABLE void nextDate();
  // A date picked in the calendar (an invalid date does nothing).
  Q_INVOKABLE void dateChanged(const QDate& date);
  Q_INVOKABLE void newPayout();
  Q_INVOKABLE void payoutAmount();
  Q_INVOKABLE void recordPayout();
  Q_INVOKABLE void savePayout();
  Q_INVOKABLE void editRow(int row);
  Q_INVOKABLE void voidRow(int row);
  Q_INVOKABLE void printRow(int row);

 Q_SIGNALS:
  void pivotIndexChanged();

 private:
  void SetPivot(int index);
  // The row's payout when it can still be changed; the toast otherwise.
  PayoutViewModel::PayoutPtr Changeable(int row) const;
  QCoro::Task<> ConfirmAndSend(bool create);

  PayoutViewModel* vm_;
  int pivot_ = 0;
};

}  // namespace velk
