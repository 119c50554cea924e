#pragma once
// The page of the MEMBERSHIP state: one loyalty member with points, credit and level, the
// reload of prepaid credit (sold as a card order and paid on the card-order payment page), the
// credit rewards, and the member's history with its sort and day. Without a customer handed
// over, the page asks for a member first. The state lives in CustomerLoyaltyViewModel.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>

#include "model/core/DateTime.h"
#include "shell/ViewModelBase.h"
#include "views/customer/CustomerLoyaltyViewModel.h"

namespace velk {

class CustomerLoyalty : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CustomerLoyaltyController)
  Q_PROPERTY(velk::CustomerLoyaltyViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool detailsShown READ detailsShown NOTIFY tabChanged)
  Q_PROPERTY(QVariantMap sortMarks READ sortMarks NOTIFY sortMarksChanged)

 public:
  // The amounts the reload offers.
  static constexpr int ReloadAmounts[] = {10, 20, 25, 50, 100};

  explicit CustomerLoyalty(QObject* parent = nullptr);
  CustomerLoyaltyViewModel* viewModel() const { return vm_; }
  bool detailsShown() const { return detailsShown_; }
  QVariantMap sortMarks() const { return sortMarks_; }
  // The mark a history column shows (SortOrder as int; 0 none).
  int SortMark(const std::string& column) const;

  QCoro::Task<> NavigatedToAsync();
  // Asks for a member by card, phone or other identifier; whether one was shown or staff went on
  // to the customer page.
  QCoro::Task<bool> PromptForMemberAsync();
  QCoro::Task<> ChangeCustomer_Click();
  QCoro::Task<> Reload_ClickAsync();
  QCoro::Task<> Redeem_ClickAsync();
  QCoro::Task<> GetHistory();
  void ShowDetails();
  // A tap on a history column header; the column names its sort key.
  QCoro::Task<> Sorting(std::string column);
  QCoro::Task<> Date_Changed(std::optional<DateTime> date);

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void changeCustomer();
  Q_INVOKABLE void reload();
  Q_INVOKABLE void redeem();
  Q_INVOKABLE void showHistory();
  Q_INVOKABLE void showDetails();
  Q_INVOKABLE void sortColumn(const QString& column);
  // A picked day (year 0: the picker was cleared).
  Q_INVOKABLE void dateChanged(int year, int month, int day);

 Q_SIGNALS:
  void tabChanged();
  void sortMarksChanged();

 private:
  CustomerLoyaltyViewModel* vm_;
  bool detailsShown_ = true;
  QVariantMap sortMarks_;
};

}  // namespace velk
