#pragma once
// The item transfer dialog: the lines of the held order and of the chosen one side by side.
// Done tells the order server and makes the held order, read again, current (Primary); a
// failed call keeps the dialog open as arranged, silently. Other order (Secondary) lets the
// user pick again; Close (None) sends nothing. Leaving after only the first call went through
// still reads the held order again, since the server applied that call.
#include <QString>

#include <memory>
#include <utility>

#include "model/Order.h"
#include "shell/DialogsViews/DialogBase.h"
#include "views/order/TransferItemsViewModel.h"

namespace velk {

class VelkTransferItems : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::TransferItemsViewModel* viewModel READ viewModel CONSTANT)

 public:
  static constexpr const char* Name = "VelkTransferItems";
  // The request's payload: the held order and the other one.
  using Orders = std::pair<std::shared_ptr<Order>, std::shared_ptr<Order>>;

  explicit VelkTransferItems(QObject* parent = nullptr);
  TransferItemsViewModel* viewModel() { return &viewModel_; }

  Q_INVOKABLE void list1Clicked(int row);
  Q_INVOKABLE void list2Clicked(int row);
  Q_INVOKABLE void transfer();
  Q_INVOKABLE void done();
  Q_INVOKABLE void reselect();
  Q_INVOKABLE void close();

 protected:
  void Prepare(const DialogRequest& request) override;
  void Closed() override;

 private:
  TransferItemsViewModel viewModel_;
};

}  // namespace velk
