#pragma once
// The customer page's state: the search box and the customers it found, the customer in the
// editor with its membership, and the operations on them. One instance for the run; every entry
// to the page resets it (Reload).
//
// Every cloud call runs on a worker and resumes here on the UI thread. The searches are
// numbered: only the newest search started may fill the list, whatever order the answers come
// in (a counter, not the clock, so two searches in one tick or a clock set back still tell the
// newest apart). Every other call is dropped when a Reload happened while it was out, so a late
// answer never lands in the next visit's editor.
//
// While a save runs on its worker the customer object is the worker's: the page holds the busy
// overlay and nothing here announces a change until the save is back.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Customer.h"
#include "model/StoredValue.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class CustomerViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* customers READ customers CONSTANT)
  Q_PROPERTY(QString searchCustomer READ searchCustomerQ NOTIFY SearchCustomerChanged)
  Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString firstName READ firstName NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString lastName READ lastName NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString email READ email NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString notes READ notes NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QVariantList phones READ phones NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QVariantList addresses READ addresses NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(bool isNewCustomer READ isNewCustomer NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString censoredCard READ censoredCard NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(bool houseAccountStatus READ houseAccountStatus NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString houseAccountNumber READ houseAccountNumber NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString creditLimit READ creditLimit NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(QString creditUsed READ creditUsed NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(int reportDate READ reportDate NOTIFY CurrentCustomerChanged)
  Q_PROPERTY(bool isMember READ IsMember NOTIFY IsMemberChanged)
  Q_PROPERTY(QString memberLevel READ memberLevel NOTIFY IsMemberChanged)
  Q_PROPERTY(int memberPoints READ memberPoints NOTIFY IsMemberChanged)
  Q_PROPERTY(QString memberPrepaid READ memberPrepaid NOTIFY IsMemberChanged)
  Q_PROPERTY(bool isRewardCompany READ IsRewardCompany NOTIFY IsRewardCompanyChanged)

 public:
  using CustomerPtr = std::shared_ptr<Customer>;
  // The default list holds at most this many customers (the cloud's limit).
  static constexpr int DefaultListLimit = 20;
  // The phone search looks from this many characters on.
  static constexpr std::size_t PhoneSearchFrom = 4;
  // The identifier search needs more than this many characters.
  static constexpr std::size_t IdentifierAtMost = 2;

  static CustomerViewModel* GetInstance();
  static void ResetForTests();

  // ---- The Part's state.
  const CustomerPtr& CurrentCustomer() const { return currentCustomer_; }
  // A customer gets one blank phone and address row when it has none; then the membership is
  // read again. Awaited: the membership read runs on a worker.
  QCoro::Task<> SetCurrentCustomer(CustomerPtr customer);
  const std::shared_ptr<Membership>& CurrentMembership() const { return currentMembership_; }
  bool IsMember() const { return currentMembership_ != nullptr; }
  bool IsRewardCompany() const;
  const std::string& SearchCustomer() const { return searchCustomer_; }
  RecordListModel<SimpleCustomer>& CustomersList() { return *customers_; }
  std::vector<std::string> CustomerIDs() const;
  // The list's rows of the customers a search found, made on the search's worker; the list
  // takes them on the UI thread.
  using ListRows = std::vector<std::shared_ptr<SimpleCustomer>>;
  static ListRows RowsOf(const std::vector<CustomerPtr>& found);
  void FillList(ListRows rows);

  // ---- Operations.
  // Empty search (the default list), then a new customer in the editor; answers of searches and
  // reads still out from before are dropped.
  QCoro::Task<> Reload();
  QCoro::Task<> NewCustomer();
  // The search box: every assignment starts a search.
  QCoro::Task<> SetSearchCustomer(std::string text);
  // The background search of the search box: numbered, the newest wins.
  QCoro::Task<> SearchCustomersDeferred(std::string text);
  // The search after a phone was typed in the editor: empty, the default list; 1-3 characters
  // leave the list; 4 or more search. Numbered like the box's search; the editor's customer stays.
  QCoro::Task<> GetCustomers(std::string text);
  // The identifier search of the swipe dialog.
  QCoro::Task<> GetCustomer(OptString text);
  QCoro::Task<> LoadCustomer(OptString customerID);
  QCoro::Task<> LoadMembershipDetails();
  // Whether the cloud took the customer; see the .cpp.
  QCoro::Task<bool> SaveCustomer();
  QCoro::Task<> MakeMember();
  QCoro::Task<> MakeHouseAccount();
  void SetCustomerHouseAccountNumber(const std::string& text);
  void SetCustomerCreditLimit(const Decimal& amount);
  // The selector's index as the billing day, at least 1.
  void SetBillingDate(int index);
  // The editor's fields (the page's text boxes and keypad answers).
  void SetName(const std::string& first, const std::string& last);
  void SetEmail(const std::string& text);
  void SetNotes(const std::string& text);
  void SetPhoneDigits(int row, const std::string& text);
  void SetExtension(int row, const std::string& text);
  void SetAddressField(int row, const std::string& field, const std::string& text);
  void AddPhone();
  void AddAddress();
  void RemovePhone(int row);
  void RemoveAddress(int row);
  void UpdateVipCard(const CustomerPtr& customer, const OptString& card);
  // Announces the editor's customer again (a refused change puts the controls back).
  void AnnounceCustomer() { Q_EMIT CurrentCustomerChanged(); }

  // ---- QML.
  QObject* customers() const { return customers_; }
  QString searchCustomerQ() const { return QString::fromStdString(searchCustomer_); }
  bool hasCustomer() const { return currentCustomer_ != nullptr; }
  QString firstName() const;
  QString lastName() const;
  QString email() const;
  QString notes() const;
  QVariantList phones() const;
  QVariantList addresses() const;
  bool isNewCustomer() const { return currentCustomer_ && currentCustomer_->IsNewCustomer; }
  QString censoredCard() const;
  bool houseAccountStatus() const { return currentCustomer_ && currentCustomer_->HouseAccountStatus; }
  QString houseAccountNumber() const;
  QString creditLimit() const;
  QString creditUsed() const;
  int reportDate() const { return currentCustomer_ ? currentCustomer_->ReportDate : 0; }
  QString memberLevel() const;
  int memberPoints() const { return currentMembership_ ? currentMembership_->Points : 0; }
  QString memberPrepaid() const;

 Q_SIGNALS:
  void SearchCustomerChanged();
  void CurrentCustomerChanged();
  void IsMemberChanged();
  void IsRewardCompanyChanged();

 private:
  CustomerViewModel();
  void StoreCustomer(CustomerPtr customer);

  RecordListModel<SimpleCustomer>* customers_;
  CustomerPtr currentCustomer_;
  std::shared_ptr<Membership> currentMembership_;
  std::string searchCustomer_;
  uint64_t lastCustomerQuery_ = 0;  // the number of the newest search started
  uint64_t visit_ = 0;              // bumped by every Reload
  uint64_t membershipRead_ = 0;     // the number of the newest membership read
};

}  // namespace velk
