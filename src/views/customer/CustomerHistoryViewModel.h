#pragma once
// A customer's orders on the order server: the list with its two sortable columns, the chosen
// order in full, and how staff go on with it: an open order without payments is locked and
// finished, any settled one is ordered again. One instance for the run; each entry resets it for
// StateManager's current customer. Order-server calls are synchronous, on the UI thread.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Customer.h"
#include "model/Enums.h"
#include "model/OnlineOrders.h"
#include "model/Order.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class CustomerHistoryViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* orders READ orders CONSTANT)
  Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY CustomerChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY CustomerChanged)
  Q_PROPERTY(int visits READ visits NOTIFY CustomerChanged)
  Q_PROPERTY(QString spending READ spending NOTIFY CustomerChanged)
  Q_PROPERTY(QString spendingAverage READ spendingAverage NOTIFY CustomerChanged)
  Q_PROPERTY(QString lastActive READ lastActive NOTIFY CustomerChanged)
  Q_PROPERTY(int sortDate READ sortDate NOTIFY SortChanged)
  Q_PROPERTY(int sortStatus READ sortStatus NOTIFY SortChanged)
  Q_PROPERTY(bool hasOrder READ hasOrder NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString reorderString READ reorderString NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString orderTypeName READ orderTypeName NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QVariantList orderLines READ orderLines NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString orderNumber READ orderNumber NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString serverName READ serverName NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString subtotal READ subtotal NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString tax READ tax NOTIFY SelectedOrderChanged)
  Q_PROPERTY(QString total READ total NOTIFY SelectedOrderChanged)

 public:
  static constexpr int STATUS = 1;
  static constexpr int DATE = 2;

  static CustomerHistoryViewModel* GetInstance();
  static void ResetForTests();

  const std::shared_ptr<Customer>& GetCustomer() const { return customer_; }
  const std::shared_ptr<Order>& SelectedOrder() const { return selectedOrder_; }
  RecordListModel<SimpleOrderDTO>& OrdersList() { return *orders_; }
  std::vector<std::string> OrderIDs() const;
  SortOrder SortDate() const { return sortDate_; }
  SortOrder SortStatus() const { return sortStatus_; }
  std::string ReorderString() const;
  const std::string& OrderTypeName() const { return orderTypeName_; }

  // The current customer's orders, no sort, no chosen order; without a customer nothing is read.
  void Reset();
  void ReloadOrderList();
  void LoadOrder(const std::shared_ptr<SimpleOrderDTO>& row);
  void SetSort(int column);
  bool IsSelectedOrderUnpaid() const;
  // The order to go on with, made current: the chosen unpaid order locked, or a new order with
  // the items of a settled one. None when there is no order, the open order holds a payment, the
  // lock was refused or the reorder failed.
  std::shared_ptr<Order> GetFinalizedOrder();

  // ---- QML.
  QObject* orders() const { return orders_; }
  bool hasCustomer() const { return customer_ != nullptr; }
  QString customerName() const;
  int visits() const { return customer_ ? customer_->Visits : 0; }
  QString spending() const;
  QString spendingAverage() const;
  QString lastActive() const;
  int sortDate() const { return int(sortDate_); }
  int sortStatus() const { return int(sortStatus_); }
  bool hasOrder() const { return selectedOrder_ != nullptr; }
  QString reorderString() const { return QString::fromStdString(ReorderString()); }
  QString orderTypeName() const { return QString::fromStdString(orderTypeName_); }
  QVariantList orderLines() const;
  QString orderNumber() const;
  QString serverName() const;
  QString subtotal() const;
  QString tax() const;
  QString total() const;

 Q_SIGNALS:
  void CustomerChanged();
  void SortChanged();
  void SelectedOrderChanged();

 private:
  CustomerHistoryViewModel();
  void SetSelectedOrder(std::shared_ptr<Order> order);

  RecordListModel<SimpleOrderDTO>* orders_;
  std::shared_ptr<Customer> customer_;
  std::shared_ptr<Order> selectedOrder_;
  SortOrder sortDate_ = SortOrder::Undefined;
  SortOrder sortStatus_ = SortOrder::Undefined;
  std::string orderTypeName_;
};

}  // namespace velk
