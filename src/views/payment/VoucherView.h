#pragma once
// The voucher sub-view: a voucher by its number, typed or scanned into the box (Enter applies
// it), the vouchers already on the order with a remove button each, and their total.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Payments.h"
#include "shell/ViewModelBase.h"

namespace velk {

class PaymentViewModel;

class VoucherView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(VoucherViewController)
  Q_PROPERTY(QVariantList voucherList READ voucherListQ NOTIFY totalsChanged)
  Q_PROPERTY(QString totalVoucherAmount READ totalVoucherAmount NOTIFY totalsChanged)
  Q_PROPERTY(QString amountDue READ amountDue NOTIFY totalsChanged)

 public:
  explicit VoucherView(QObject* parent = nullptr);

  // The order's voucher payments that are not deposits, their total and the amount due.
  void CalculateVoucherTotals();
  // Pays the voucher; whether the order's paid amount changed.
  bool ProcessVoucher(const std::string& number);
  // The Enter key in the box: applies a non-empty number, back to the main view when it paid.
  void VoucherEnter(const std::string& text);
  void DeleteVoucher(const std::string& number);

  const std::vector<std::shared_ptr<PaymentDetail>>& VoucherList() const { return vouchers_; }
  QVariantList voucherListQ() const;
  QString totalVoucherAmount() const { return total_; }
  QString amountDue() const { return amountDue_; }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void voucherEnter(const QString& text);
  Q_INVOKABLE void deleteVoucher(const QString& number);
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void totalsChanged();

 private:
  PaymentViewModel* vm_;
  std::vector<std::shared_ptr<PaymentDetail>> vouchers_;
  QString total_, amountDue_;
};

}  // namespace velk
