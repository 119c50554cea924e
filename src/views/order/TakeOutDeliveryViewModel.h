#pragma once
// The form of a pick-up or delivery order: the customer (found by phone, name or card, or new),
// the phone and address, pick-up or delivery, the due date and time, the delivery fee and the
// order's note; and the steps that save the customer and create or update the order. One
// instance for the run; each entry rebuilds the form. Cloud calls run on a worker.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Customer.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"

namespace velk {

class TakeOutDeliveryViewModel : public _ViewModelBase {
  Q_OBJECT

 public:
  using CustomerRows = std::vector<std::shared_ptr<SimpleCustomer>>;
  // How the cloud is reached (tests slow one call down through the stand-in instead).
  static TakeOutDeliveryViewModel* GetInstance();
  static void ResetForTests();

  // ---- The form.
  DateTime MinDate;
  PhoneNumber Phone;
  Address CustomerAddress;
  CustomerRows CustomersList;
  std::vector<std::string> PhoneList;
  std::vector<std::string> AddressList;
  std::string FirstName;
  std::string LastName;
  std::string CustomerNote;
  std::string OrderNote;
  Decimal DeliveryFee;
  std::optional<DateTime> SelectedDate;
  std::optional<TimeSpan> SelectedTime;
  bool IsDelivery = false;
  bool CanOrderHistory = false;
  // The page's boxes this view model fills: the search box and the order-remark box.
  std::string SearchText;
  std::string RemarkText;
  // The pick-up/delivery toggle can be changed only before the order exists.
  bool DeliveryToggleEnabled = true;

  std::string FullName() const;

  // ---- Entry.
  // The page is entered with the navigation parameters "OrderType", "Phone", "FName", "LName".
  QCoro::Task<> OnNavigatedTo();
  QCoro::Task<> ResetViewModel(const std::string& orderType);
  void ClearFields();
  // The form from the current customer.
  void LoadCustomer();
  // The cloud's customer for an identifier becomes current and fills the form; otherwise the
  // "CustomerNotFound" toast. Whether one was found.
  QCoro::Task<bool> GetCustomerAndLoad(std::string term);

  // ---- Look-ups.
  // The search box changed: more than two characters search, fewer empty the list.
  QCoro::Task<> Search_Changed(std::string text);
  // The cloud search for `term`; its rows replace the list unless a newer search started.
  QCoro::Task<> SearchCustomersDeferred(std::string term);
  // The customers with exactly that phone; one of them becomes current and fills the form.
  QCoro::Task<> LoadExactCustomers(std::string digits);
  // The phone box lost focus: its digits are looked up, or searched when nobody has them.
  QCoro::Task<> PhoneNum_FocusLost(std::string text);

  // ---- Saving.
  // The form into the current customer (new phones and addresses added), or into a new one
  // that does not become current; sent to the cloud, on a worker, when it has a first name and
  // a phone.
  QCoro::Task<> SaveCustomer();
  // Creates the order (or updates the current one) with the customer, fee, due time and note,
  // and opens it. A refused creation stays on the form; once the order exists each reply is
  // made current at once. Whether the order page was opened. Raises the busy overlay and
  // lowers it again, unless the caller holds it up already (`overlayUp`).
  QCoro::Task<bool> StartOrderAsync(bool overlayUp = false);
  // When the order is due: the day of SelectedDate at SelectedTime, only when after `now`.
  std::optional<DateTime> DueTime(const DateTime& now) const;

 private:
  TakeOutDeliveryViewModel();
  uint64_t lastCustomerQuery_ = 0;  // the number of the latest search started
};

}  // namespace velk
