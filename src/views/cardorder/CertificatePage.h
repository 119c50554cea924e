#pragma once
// The page of the CERTIFICATE state: the certificates this branch sells as tiles (read again on
// each visit), the lines of the certificate card order, their quantities, and the way to payment.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/cardorder/CardOrderViewModel.h"

namespace velk {

class CertificatePage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CertificatePageController)
  Q_PROPERTY(velk::CardOrderViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit CertificatePage(QObject* parent = nullptr);

  CardOrderViewModel* viewModel() const { return vm_; }

  void NavigatedTo();
  void CertificateClick(int certificateID);
  void Select(int index);
  // Asks a whole number; text that is not a number counts as 0.
  QCoro::Task<> QuantitySetAsync();
  void Pay();

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void certificateClick(int certificateID);
  Q_INVOKABLE void select(int index);
  Q_INVOKABLE void qtyUp();
  Q_INVOKABLE void qtyDown();
  Q_INVOKABLE void quantitySet();
  Q_INVOKABLE void deleteLine();
  Q_INVOKABLE void pay();

 private:
  CardOrderViewModel* vm_;
};

}  // namespace velk
