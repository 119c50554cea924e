#pragma once
// The loyalty page's state: the member shown, its customer record and its reward history. One
// instance for the run. Cloud reads run on a worker; a Reset started later wins over an earlier
// one still out.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>
#include <memory>

#include "model/Customer.h"
#include "model/StoredValue.h"
#include "shell/ViewModelBase.h"
#include "views/customer/RewardHistoryList.h"

namespace velk {

class CustomerLoyaltyViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* history READ history CONSTANT)
  Q_PROPERTY(bool hasMember READ hasMember NOTIFY MemberChanged)
  Q_PROPERTY(QString customerName READ customerName NOTIFY MemberChanged)
  Q_PROPERTY(int points READ points NOTIFY MemberChanged)
  Q_PROPERTY(QString prepaidAmt READ prepaidAmt NOTIFY MemberChanged)
  Q_PROPERTY(QString rewardLevel READ rewardLevel NOTIFY MemberChanged)

 public:
  static CustomerLoyaltyViewModel* GetInstance();
  static void ResetForTests();

  const std::shared_ptr<Customer>& GetCustomer() const { return customer_; }
  const std::shared_ptr<Membership>& Member() const { return member_; }
  RewardHistoryList& History() { return *history_; }
  // "{0} {1}" of the customer's names; none without a customer.
  OptString CustomerName() const;

  // The member shown (none clears the page). With a member, the history reads that member's
  // rows from the next reset on, and the customer record is read.
  QCoro::Task<> Reset(std::shared_ptr<Membership> membership);

  QObject* history() const { return history_; }
  bool hasMember() const { return member_ != nullptr; }
  QString customerName() const;
  int points() const { return member_ ? member_->Points : 0; }
  QString prepaidAmt() const;
  QString rewardLevel() const;

 Q_SIGNALS:
  void MemberChanged();

 private:
  CustomerLoyaltyViewModel();

  std::shared_ptr<Customer> customer_;
  std::shared_ptr<Membership> member_;
  RewardHistoryList* history_;
  uint64_t reset_ = 0;
};

}  // namespace velk
