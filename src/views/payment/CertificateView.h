#pragma once
// The certificate sub-view: every certificate the branch sells with a quantity, starting from
// those already paid on the order; OK posts the order's whole set of certificates.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <vector>

#include "model/StoredValue.h"
#include "shell/ViewModelBase.h"

namespace velk {

class PaymentViewModel;

class CertificateView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CertificateViewController)
  Q_PROPERTY(QVariantList certificateList READ certificateListQ NOTIFY totalsChanged)
  Q_PROPERTY(QString amountDue READ amountDue NOTIFY totalsChanged)
  Q_PROPERTY(QString totalCertificateAmount READ totalCertificateAmount NOTIFY totalsChanged)

 public:
  // The most certificates of one kind an order takes.
  static constexpr int32_t MaxCertificateQty = 999;
  explicit CertificateView(QObject* parent = nullptr);

  // Reads the branch's certificates (on a worker) and counts those paid on the order.
  QCoro::Task<> InitCertificateAsync();
  void SetCertQty(int row, int32_t qty);
  QCoro::Task<> ChangeQtyAsync(int row);
  // The certificate ids wanted on the order: each listed one as often as its quantity, then
  // those paid on the order that the list no longer holds (they stay paid).
  std::vector<int32_t> CertificateIDs() const;
  // Posts the set (nothing when it is empty), then back to the main view; the success toast
  // only when the server did not refuse.
  void Ok();

  const std::vector<std::shared_ptr<CertificateTracker>>& CertificateList() const { return trackers_; }
  QVariantList certificateListQ() const;
  QString amountDue() const { return amountDue_; }
  QString totalCertificateAmount() const { return total_; }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void clearRow(int row);
  Q_INVOKABLE void changeQty(int row);
  Q_INVOKABLE void ok();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void totalsChanged();

 private:
  void Totals();
  // Certificate payments of the order (not deposits) whose certificate the list lacks.
  std::vector<int32_t> Unlisted() const;

  PaymentViewModel* vm_;
  std::vector<std::shared_ptr<CertificateTracker>> trackers_;
  QString amountDue_, total_;
};

}  // namespace velk
