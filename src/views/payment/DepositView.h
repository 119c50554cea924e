#pragma once
// The deposit sub-view of the payment page: staff type the deposit an order is to receive (the
// digits are cents) and confirm; the order server records it and the page then asks for the
// deposit as the amount due. A panel blocks the view while an earlier deposit is unpaid.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <string>

#include "shell/ViewModelBase.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {

class DepositView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(DepositViewController)
  Q_PROPERTY(QString totalText READ totalText NOTIFY totalTextChanged)
  Q_PROPERTY(QString depositText READ depositText NOTIFY depositTextChanged)
  Q_PROPERTY(bool blockDeposit READ blockDeposit NOTIFY blockDepositChanged)

 public:
  explicit DepositView(QObject* parent = nullptr);

  // Each visit starts empty and reads the current order.
  void NavigatedTo();
  void NumberClicked(const std::string& key);
  void DeleteClicked();
  // The entry is recorded as the order's deposit; back to the main view when it was.
  void Deposit_Click();
  // Refused (toast "DepositExceeded") at or above the order total; false also when the order
  // server refuses it.
  bool FinalizeDeposit();

  const std::string& Input() const { return input_; }
  QString totalText() const { return totalText_; }
  QString depositText() const { return depositText_; }
  bool blockDeposit() const { return blockDeposit_; }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void numberClicked(const QString& key);
  Q_INVOKABLE void deleteClicked();
  Q_INVOKABLE void deposit();
  // Back to the main view without a deposit.
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void totalTextChanged();
  void depositTextChanged();
  void blockDepositChanged();

 private:
  void UpdateInputAmount();

  PaymentViewModel* vm_;
  std::string input_;
  QString totalText_;
  QString depositText_;
  bool blockDeposit_ = false;
};

}  // namespace velk
