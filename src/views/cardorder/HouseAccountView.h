#pragma once
// The page of the HOUSEACCOUNT state: a customer's house account looked up by phone or account
// number, its details and its transactions, and loading credit onto it, which starts a "house
// account" card order and hands it to the card-order payment page.
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

void RegisterHouseAccountPages();

class HouseAccountViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap HouseAccount READ houseAccount NOTIFY HouseAccountChanged)
  Q_PROPERTY(bool HasAccount READ hasAccount NOTIFY HouseAccountChanged)
  Q_PROPERTY(velk::RecordListModelBase* History READ history CONSTANT)

 public:
  static HouseAccountViewModel* GetInstance();

  void SetHouseAccount(std::shared_ptr<HouseAccountDTO> account);
  const std::shared_ptr<HouseAccountDTO>& Account() const { return account_; }
  // The account's transactions of that day (00:00:00 to 23:59:59), or of the last six months
  // without one, newest first; read on a worker. Nothing without an account.
  QCoro::Task<> LoadHistoryForCustomer(std::optional<DateTime> day);
  RecordListModel<HouseAccountHistory>& HistoryRows() { return *history_; }

  QVariantMap houseAccount() const;
  bool hasAccount() const { return account_ != nullptr; }
  RecordListModelBase* history() const { return history_; }

 Q_SIGNALS:
  void HouseAccountChanged();

 private:
  HouseAccountViewModel();
  std::shared_ptr<HouseAccountDTO> account_;
  RecordListModel<HouseAccountHistory>* history_;
  // Each read numbered: an older read that answers late is dropped.
  uint64_t historyRead_ = 0;
};

class HouseAccountView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(HouseAccountController)
  Q_PROPERTY(velk::HouseAccountViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit HouseAccountView(QObject* parent = nullptr);
  HouseAccountViewModel* viewModel() const { return vm_; }

  QCoro::Task<> NavigatedToAsync();
  // Asks for a phone or account number until an account with a customer is found or the
  // prompt is cancelled (which leaves the page when no account is shown).
  QCoro::Task<> ChangeCustomerAsync();
  QCoro::Task<> ReloadAsync();

  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void changeCustomer();
  Q_INVOKABLE void showHistory();
  // An invalid date: the last six months.
  Q_INVOKABLE void dateChanged(const QDate& date);
  Q_INVOKABLE void reload();

 private:
  HouseAccountViewModel* vm_;
};

}  // namespace velk
