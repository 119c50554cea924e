#pragma once
// The page of the PICKUPDELIVERY state: the pick-up or delivery form with the customer search,
// the caller's or current order's details, address suggestions from the map service, the map
// frame, and Save & Order. The rules of the form live in TakeOutDeliveryViewModel; this class
// carries the page's own handlers and what QML binds to.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>
#include <string>

#include "model/Customer.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"
#include "views/order/TakeOutDeliveryViewModel.h"

namespace velk {

// Registers the page of the PICKUPDELIVERY state.
void RegisterTakeOutDeliveryPages();

class TakeOutDeliveryInformation : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(TakeOutDeliveryController)
  Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY formChanged)
  Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY formChanged)
  Q_PROPERTY(QString phone READ phone NOTIFY formChanged)
  Q_PROPERTY(QString street READ street WRITE setStreet NOTIFY formChanged)
  Q_PROPERTY(QString city READ city WRITE setCity NOTIFY formChanged)
  Q_PROPERTY(QString state READ state WRITE setState NOTIFY formChanged)
  Q_PROPERTY(QString zip READ zip WRITE setZip NOTIFY formChanged)
  Q_PROPERTY(QString customerNote READ customerNote WRITE setCustomerNote NOTIFY formChanged)
  Q_PROPERTY(QString remark READ remark WRITE setRemark NOTIFY formChanged)
  Q_PROPERTY(QString search READ search NOTIFY formChanged)
  Q_PROPERTY(QString deliveryFee READ deliveryFee NOTIFY formChanged)
  Q_PROPERTY(QString dueText READ dueText NOTIFY formChanged)
  Q_PROPERTY(QVariant dueDate READ dueDate NOTIFY formChanged)
  Q_PROPERTY(bool isDelivery READ isDelivery NOTIFY formChanged)
  Q_PROPERTY(bool toggleEnabled READ toggleEnabled NOTIFY formChanged)
  Q_PROPERTY(bool canOrderHistory READ canOrderHistory NOTIFY formChanged)
  Q_PROPERTY(QStringList phoneList READ phoneList NOTIFY formChanged)
  Q_PROPERTY(QStringList addressList READ addressList NOTIFY formChanged)
  Q_PROPERTY(QStringList suggestions READ suggestions NOTIFY suggestionsChanged)
  Q_PROPERTY(QObject* customers READ customers CONSTANT)
  Q_PROPERTY(QString branchAddress READ branchAddress CONSTANT)
  Q_PROPERTY(bool mapShown READ mapShown NOTIFY mapShownChanged)
  Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

 public:
  explicit TakeOutDeliveryInformation(QObject* parent = nullptr);

  // ---- Handlers, usable without QML.
  QCoro::Task<> NavigatedToAsync();
  QCoro::Task<> Customer_Click(int row);
  void NewCustomer_Click();
  QCoro::Task<> IDSearch_Click();
  void PhoneNumber_Selected(int index);
  void Address_Selected(int index);
  void AddressBox_GotFocus() { autoSuggestEnabled_ = true; }
  // While the address box has had focus: the map service's suggestions for the street text;
  // only the newest request's list is shown.
  QCoro::Task<> AddressSuggest_TextChanged(std::string text);
  // A suggestion was chosen: its street, city, state and postal code fill the address.
  QCoro::Task<> AddressSuggest_SuggestionChosen(std::string text);
  // Shows the map frame; an address without street, city, state and postal code is refused.
  bool UpdateMap_Click();
  QCoro::Task<> OrderHistory_Click();
  // The due date from the calendar, the time of day from the time picker (none clears it).
  void PickDate(int year, int month, int day);
  void PickTime(std::optional<TimeSpan> time);
  QCoro::Task<> DeliveryFee_Click();
  // Save & Order; ignored while it runs.
  QCoro::Task<> SaveAndOrder_Click();

  const std::string& ForBillingPurposes() const { return forBillingPurposes_; }
  bool AutoSuggestEnabled() const { return autoSuggestEnabled_; }
  TakeOutDeliveryViewModel& ViewModel() { return *vm_; }
  // The list model shows the view model's rows again.
  void Refresh();

  // ---- QML.
  QString firstName() const { return Q(vm_->FirstName); }
  QString lastName() const { return Q(vm_->LastName); }
  QString phone() const { return Q(vm_->Phone.ToString()); }
  QString street() const { return Q(vm_->CustomerAddress.Street().value_or("")); }
  QString city() const { return Q(vm_->CustomerAddress.City().value_or("")); }
  QString state() const { return Q(vm_->CustomerAddress.State().value_or("")); }
  QString zip() const { return Q(vm_->CustomerAddress.PostalCode().value_or("")); }
  QString customerNote() const { return Q(vm_->CustomerNote); }
  QString remark() const { return Q(vm_->RemarkText); }
  QString search() const { return Q(vm_->SearchText); }
  QString deliveryFee() const;
  QString dueText() const;
  QVariant dueDate() const;
  bool isDelivery() const { return vm_->IsDelivery; }
  bool toggleEnabled() const { return vm_->DeliveryToggleEnabled; }
  bool canOrderHistory() const { return vm_->CanOrderHistory; }
  QStringList phoneList() const;
  QStringList addressList() const;
  QStringList suggestions() const { return suggestions_; }
  QObject* customers() { return &rows_; }
  QString branchAddress() const;
  bool mapShown() const { return mapShown_; }
  bool saving() const { return saving_; }

  void setFirstName(const QString& v) { vm_->FirstName = v.toStdString(); }
  void setLastName(const QString& v) { vm_->LastName = v.toStdString(); }
  void setStreet(const QString& v) { vm_->CustomerAddress.SetStreet(v.toStdString()); }
  void setCity(const QString& v) { vm_->CustomerAddress.SetCity(v.toStdString()); }
  void setState(const QString& v) { vm_->CustomerAddress.SetState(v.toStdString()); }
  void setZip(const QString& v) { vm_->CustomerAddress.SetPostalCode(v.toStdString()); }
  void setCustomerNote(const QString& v) { vm_->CustomerNote = v.toStdString(); }
  void setRemark(const QString& v) { vm_->RemarkText = v.toStdString(); }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void searchChanged(const QString& text);
  Q_INVOKABLE void phoneEdited(const QString& text);
  Q_INVOKABLE void phoneFocusLost(const QString& text);
  Q_INVOKABLE void customerClicked(int row);
  Q_INVOKABLE void newCustomer();
  Q_INVOKABLE void idSearch();
  Q_INVOKABLE void orderHistory();
  Q_INVOKABLE void phoneSelected(int index);
  Q_INVOKABLE void addressSelected(int index);
  Q_INVOKABLE void addressFocused();
  Q_INVOKABLE void addressEdited(const QString& text);
  Q_INVOKABLE void suggestionChosen(const QString& text);
  Q_INVOKABLE void updateMap();
  // The map's back button: the frame collapses.
  Q_INVOKABLE void mapClosed();
  Q_INVOKABLE void setDelivery(bool delivery);
  Q_INVOKABLE void saveAndOrder();
  Q_INVOKABLE void pickDate(int year, int month, int day);
  Q_INVOKABLE void pickTime(const QVariant& time);
  Q_INVOKABLE void editDeliveryFee();

 Q_SIGNALS:
  void formChanged();
  void suggestionsChanged();
  void mapShownChanged();
  void savingChanged();

 private:
  static QString Q(const std::string& s) { return QString::fromStdString(s); }

  TakeOutDeliveryViewModel* vm_;
  RecordListModel<SimpleCustomer> rows_;
  QStringList suggestions_;
  uint64_t suggestionQuery_ = 0;
  std::string forBillingPurposes_;
  bool autoSuggestEnabled_ = false;
  bool mapShown_ = false;
  bool saving_ = false;
};

}  // namespace velk
