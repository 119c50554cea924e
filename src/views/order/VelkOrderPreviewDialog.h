#pragma once
// The read-only preview of the current order (header, lines, totals, balance) with the actions
// that fit its status. It carries none of them out: the button pressed becomes the permission
// the caller asks for before acting; None when nothing was chosen.
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>

#include "model/Enums.h"
#include "model/Order.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/ViewModelBase.h"
#include "views/order/OrderTotals.h"
#include "views/order/OrderTreeModel.h"

namespace velk {

class OrderPreviewViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap CurrentOrder READ currentOrder NOTIFY CurrentOrderChanged)
  Q_PROPERTY(QString OrderBalance READ orderBalance NOTIFY CurrentOrderChanged)
  Q_PROPERTY(int OrderActionFlags READ OrderActionFlags NOTIFY OrderActionFlagsChanged)
  Q_PROPERTY(bool CanAction READ CanAction NOTIFY CanActionChanged)
  Q_PROPERTY(QString OrderType READ orderType NOTIFY OrderTypeChanged)
  Q_PROPERTY(velk::OrderTreeModel* OrderView READ orderView CONSTANT)
  Q_PROPERTY(velk::OrderTotals* Figures READ figures CONSTANT)

 public:
  // The buttons' bits in OrderActionFlags.
  static constexpr int PAY = 1, TIP_ADJUST = 2, REOPEN = 4, VOID = 8, OPEN = 16;

  static OrderPreviewViewModel* GetInstance();
  // The current order, its balance and the buttons its status offers (an outside delivery
  // platform's order offers only the void).
  void ReloadOrder(bool canAction);

  const std::shared_ptr<Order>& Current() const { return order_; }
  int OrderActionFlags() const { return flags_; }
  bool CanAction() const { return canAction_; }
  QVariantMap currentOrder() const;
  QString orderBalance() const;
  QString orderType() const;
  OrderTreeModel* orderView() const { return tree_; }
  OrderTotals* figures() const { return figures_; }

 Q_SIGNALS:
  void CurrentOrderChanged();
  void OrderActionFlagsChanged();
  void CanActionChanged();
  void OrderTypeChanged();

 private:
  OrderPreviewViewModel();
  std::shared_ptr<Order> order_;
  int flags_ = 0;
  bool canAction_ = false;
  OrderTreeModel* tree_;
  OrderTotals* figures_;
};

class VelkOrderPreviewDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::OrderPreviewViewModel* ViewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool printEnabled READ printEnabled NOTIFY printEnabledChanged)

 public:
  static constexpr const char* Name = "VelkOrderPreviewDialog";
  // Registers the dialog with the dialog layer.
  static void Register();

  // None at once while another dialog is open; otherwise the order is loaded, shown, and the
  // chosen permission returned.
  static QCoro::Task<PermissionType> ShowOrderAsync(bool canAction);

  explicit VelkOrderPreviewDialog(QObject* parent = nullptr);
  OrderPreviewViewModel* viewModel() const { return OrderPreviewViewModel::GetInstance(); }
  PermissionType PermissionRequested() const { return requested_; }
  bool printEnabled() const { return printEnabled_; }

  Q_INVOKABLE void loadOrder();
  Q_INVOKABLE void voidOrder();
  Q_INVOKABLE void reopenOrder();
  Q_INVOKABLE void tipAdjust();
  Q_INVOKABLE void pay();
  Q_INVOKABLE void unlockOrder();
  // Prints the order's check; a reprint needs the signed-in member's Reprint right. The dialog
  // stays open.
  Q_INVOKABLE void print();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void printEnabledChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  void Choose(PermissionType permission);
  PermissionType requested_ = PermissionType::None;
  bool printEnabled_ = true;
};

}  // namespace velk
