#pragma once
// The page of the CUSTOMER state: the customer search with its list (grid or rows), the editor
// of one customer with membership and house account, and the map frame of an address. The
// state lives in the shared CustomerViewModel; this class holds the page's handlers. Cloud calls
// other than the search box's run under the busy overlay.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <string>

#include "shell/ViewModelBase.h"
#include "views/customer/CustomerViewModel.h"

namespace velk {

// Registers the pages of the CUSTOMER, CUSTOMERHISTORY and MEMBERSHIP states and the rewards
// dialog.
void RegisterCustomerPages();

class CustomerPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CustomerPageController)
  Q_PROPERTY(velk::CustomerViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool gridShown READ gridShown NOTIFY gridShownChanged)
  Q_PROPERTY(bool mapShown READ mapShown NOTIFY mapShownChanged)
  Q_PROPERTY(QString mapDestination READ mapDestination NOTIFY mapShownChanged)

 public:
  explicit CustomerPage(QObject* parent = nullptr);

  CustomerViewModel* viewModel() const { return vm_; }
  bool gridShown() const { return gridShown_; }
  bool mapShown() const { return mapShown_; }
  QString mapDestination() const { return QString::fromStdString(mapDestination_); }

  // ---- Handlers, usable without QML.
  QCoro::Task<> NavigatedToAsync();
  QCoro::Task<> ChangeCustomer_Click(int row);
  QCoro::Task<> NewCustomer_Click();
  QCoro::Task<> PhoneNumClickAsync(int row);
  QCoro::Task<> ExtensionClickAsync(int row);
  QCoro::Task<> IDSearch_Click();
  QCoro::Task<> ChangeCardNumber_Click();
  QCoro::Task<> Save_Click();
  QCoro::Task<> Membership_Click();
  QCoro::Task<> HouseAccount_Click();
  QCoro::Task<> ChangeAccountNumber_Click();
  QCoro::Task<> ChangeAccountCreditLimit_Click();
  // A choice of the billing-day selector by staff (never its first fill).
  QCoro::Task<> BillingDate_Changed(int index);
  // The billing-day selector: staff pick a day, then the permission decides.
  QCoro::Task<> ChooseBillingDayAsync();
  QCoro::Task<> GoToMember_Click();
  void Map_Click(int row);
  void CustomerView_Swap();

  // ---- QML.
  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void searchChanged(const QString& text);
  Q_INVOKABLE void customerClicked(int row);
  Q_INVOKABLE void newCustomer();
  Q_INVOKABLE void nameEdited(const QString& first, const QString& last);
  Q_INVOKABLE void emailEdited(const QString& text);
  Q_INVOKABLE void notesEdited(const QString& text);
  Q_INVOKABLE void addressEdited(int row, const QString& field, const QString& text);
  Q_INVOKABLE void phoneClicked(int row);
  Q_INVOKABLE void extensionClicked(int row);
  Q_INVOKABLE void addPhone();
  Q_INVOKABLE void addAddress();
  Q_INVOKABLE void removePhone(int row);
  Q_INVOKABLE void removeAddress(int row);
  Q_INVOKABLE void idSearch();
  Q_INVOKABLE void changeCardNumber();
  Q_INVOKABLE void save();
  Q_INVOKABLE void membership();
  Q_INVOKABLE void houseAccount();
  Q_INVOKABLE void changeAccountNumber();
  Q_INVOKABLE void changeCreditLimit();
  Q_INVOKABLE void billingDateChosen(int index);
  Q_INVOKABLE void chooseBillingDay();
  Q_INVOKABLE void goToMember();
  Q_INVOKABLE void mapClicked(int row);
  Q_INVOKABLE void mapClosed();
  Q_INVOKABLE void swapView();

 Q_SIGNALS:
  void gridShownChanged();
  void mapShownChanged();

 private:
  CustomerViewModel* vm_;
  bool gridShown_ = true;
  bool mapShown_ = false;
  std::string mapDestination_;
};

}  // namespace velk
