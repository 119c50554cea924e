#pragma once
// The page of the CUSTOMERHISTORY state: the current customer's orders, one of them in full,
// and the action that finishes an unpaid open order or orders a settled one again. The state
// lives in the shared CustomerHistoryViewModel.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/customer/CustomerHistoryViewModel.h"

namespace velk {

class CustomerOrder : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CustomerOrderController)
  Q_PROPERTY(velk::CustomerHistoryViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit CustomerOrder(QObject* parent = nullptr);
  CustomerHistoryViewModel* viewModel() const { return vm_; }

  void NavigatedTo();
  void Order_SelectionChanged(int row);
  // Opens the order to work on in the order page, or says why it cannot be loaded.
  QCoro::Task<> RepeatOrder_Click();

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void orderClicked(int row);
  Q_INVOKABLE void sortStatus();
  Q_INVOKABLE void sortDate();
  Q_INVOKABLE void repeatOrder();

 private:
  CustomerHistoryViewModel* vm_;
};

}  // namespace velk
