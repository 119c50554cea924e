#pragma once
// The orders of one split group (the checks that came out of splitting one order), read from
// the order server each time the dialog is shown; a tap on one answers its id, closing answers
// none. The list is emptied whenever the dialog closes.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

#include "model/OnlineOrders.h"
#include "shell/DialogsViews/DialogBase.h"
#include "views/RecordListModel.h"

namespace velk {

class VelkOrderOverviewDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString header READ header NOTIFY headerChanged)
  Q_PROPERTY(QObject* orders READ orders CONSTANT)

 public:
  explicit VelkOrderOverviewDialog(QObject* parent = nullptr);

  QString header() const { return header_; }
  QObject* orders() { return &orders_; }
  const RecordListModel<SimpleOrderDTO>& OrderOverview() const { return orders_; }
  const std::optional<std::string>& SelectedOrderID() const { return selectedOrderID_; }

  // Reads the group and fills the list; the title names the order it was split from and the
  // number of its orders.
  void LoadGroup(const std::string& orderGroupID);
  // A row tapped: its order is the answer.
  void Order_Click(const std::string& orderID);
  void Close_Click();

  Q_INVOKABLE void orderClicked(const QString& orderID);
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void headerChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  void Empty();

  QString header_;
  RecordListModel<SimpleOrderDTO> orders_;
  std::optional<std::string> selectedOrderID_;
};

}  // namespace velk
