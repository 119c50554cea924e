#pragma once
// Customers of the cloud back office with their phone numbers and addresses, the short row the
// customer lists show, and a page of customers.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// A phone number kept as digits only.
class PhoneNumber : public _VelkModelBase {
 public:
  const std::string& Extension() const { return extension_; }
  // Keeps the digits 0-9 only; a missing value becomes "".
  void SetExtension(const OptString& extension);
  const std::string& Phone() const { return phone_; }
  // The setter of Phone: keeps the digits 0-9 only; a missing value becomes "".
  // (SetPhone is the reading of the display form.)
  void SetPhoneDigits(const OptString& phone);

  // The display form: "555-123-4567", "123-4567", shorter numbers as they are, then "x" and the
  // extension when there is one; "" without a number.
  std::string ToString() const;
  // Reads the display form back: the digits before the first "x" and the extension after the last.
  void SetPhone(const OptString& phone);

  template <class M>
  static void Describe(M& m) {
    m.Property("Extension", &PhoneNumber::Extension, &PhoneNumber::SetExtension);
    m.Property("Phone", &PhoneNumber::Phone, &PhoneNumber::SetPhoneDigits);
  }

 protected:
  // Mutable for the cloud phone's before-write hook.
  mutable std::string extension_;
  mutable std::string phone_;
};

// A phone as the cloud stores it.
class CustomerPhone : public PhoneNumber {
 public:
  int32_t ID = 0;  // 0 for a new phone
  OptString CustomerID;

  CustomerPhone() = default;
  CustomerPhone(const OptString& phone, const OptString& extension);

  // Always the loaded company's id.
  OptString CompanyID() const;
  // Reduces the number and the (trimmed) extension to digits again before the phone is written.
  void BeforeWrite() const;

  template <class M>
  static void Describe(M& m) {
    PhoneNumber::Describe(m);
    m.Field("ID", &CustomerPhone::ID);
    m.Computed("CompanyID", &CustomerPhone::CompanyID);
    m.Field("CustomerID", &CustomerPhone::CustomerID);
  }
};

class Address : public _VelkModelBase {
 public:
  const OptString& Street() const { return street_; }
  void SetStreet(OptString v) { SetField(street_, std::move(v), "Street"); }
  const OptString& City() const { return city_; }
  void SetCity(OptString v) { SetField(city_, std::move(v), "City"); }
  const OptString& State() const { return state_; }
  void SetState(OptString v) { SetField(state_, std::move(v), "State"); }
  const OptString& PostalCode() const { return postalCode_; }
  void SetPostalCode(OptString v) { SetField(postalCode_, std::move(v), "PostalCode"); }
  // Company or building name in front of the street.
  const OptString& Organization() const { return organization_; }
  void SetOrganization(OptString v) { SetField(organization_, std::move(v), "Organization"); }
  // Second address line (suite, unit).
  const OptString& Address2() const { return address2_; }
  void SetAddress2(OptString v) { SetField(address2_, std::move(v), "Address2"); }

  // Street, city, state and postal code are all empty.
  bool IsEmpty() const;
  // The storage form: organization, street, address 2, city, state, postal code, trimmed and
  // always joined by ", " (five separators).
  std::string ToString() const;
  // Reads the storage form back; parts without a piece keep their values, "" clears all six.
  void SetAddress(const OptString& address);
  // The display form: the parts that are present, joined by ", ".
  std::string GetReadableAddress() const;
  // Empty city, state and postal code take the loaded branch's.
  void FillMissingData();

  template <class M>
  static void Describe(M& m) {
    m.Property("Street", &Address::Street, &Address::SetStreet);
    m.Property("City", &Address::City, &Address::SetCity);
    m.Property("State", &Address::State, &Address::SetState);
    m.Property("PostalCode", &Address::PostalCode, &Address::SetPostalCode);
    m.Property("Organization", &Address::Organization, &Address::SetOrganization);
    m.Property("Address2", &Address::Address2, &Address::SetAddress2);
  }

 private:
  OptString street_;
  OptString city_;
  OptString state_;
  OptString postalCode_;
  OptString organization_;
  OptString address2_;
};

// An address as the cloud stores it.
class CustomerAddress : public Address {
 public:
  int32_t ID = 0;  // 0 for a new address
  OptString CustomerID;
  Decimal Latitude;  // from the map service; 0 until geocoded
  Decimal Longitude;

  CustomerAddress() = default;
  CustomerAddress(OptString customerID, OptString street, OptString city, OptString state, OptString postalCode);

  template <class M>
  static void Describe(M& m) {
    Address::Describe(m);
    m.Field("ID", &CustomerAddress::ID);
    m.Field("CustomerID", &CustomerAddress::CustomerID);
    m.Field("Latitude", &CustomerAddress::Latitude);
    m.Field("Longitude", &CustomerAddress::Longitude);
  }
};

// A customer of the back office. Plain stores; only the operations notify, by name.
class Customer : public _VelkModelBase {
 public:
  OptString ID;
  OptString CompanyID;
  OptString BranchID;
  OptString Gender;
  OptString ImageID;
  std::optional<DateTime> Birthday;
  OptString CustomerMembershipID;
  DateTime CreateDate;
  DateTime LastActive;
  bool IsDeleted = false;
  std::shared_ptr<Membership> CustomerMembership;
  int32_t Visits = 0;
  Decimal Spending;
  int32_t SpendingCount = 0;
  // True for a record made on this terminal; decides whether saving creates or updates.
  bool IsNewCustomer = false;
  bool HouseAccountStatus = false;  // an active house account
  OptString HouseAccountNumber;
  Decimal HouseAccountTotalCreditLimit;
  int32_t HouseAccountReportDate = 0;  // day of the month of the statement
  Decimal CreditLimit;
  Decimal HouseAccountCreditUsed;  // key "HouseAccountCurrentBalance"
  int32_t ReportDate = 0;
  OptString FName;
  OptString LName;
  OptString Email;
  OptString Notes;
  OptString VipCardID;      // membership card number
  OptString SignupChannel;  // key "OrderChannel"
  ObservableList<std::shared_ptr<CustomerPhone>> PhoneNumbers;
  ObservableList<std::shared_ptr<CustomerAddress>> Addresses;

  // A new customer of the loaded company and branch, signed up on this terminal now.
  Customer();
  Customer(OptString fname, OptString lname);

  std::string FullName() const;
  Decimal SpendingAverage() const;
  Decimal HouseAccountCreditRemaining() const { return HouseAccountTotalCreditLimit - HouseAccountCreditUsed; }
  // "****" and the last four characters of the card number; "" without a card.
  std::string CensoredVipCardID() const;

  void AddPhoneNumber(const OptString& phone, const OptString& extension);
  void RemovePhoneNumber(const std::shared_ptr<CustomerPhone>& x);
  void AddAddress(OptString street, OptString city, OptString state, OptString postalCode);
  void RemoveAddress(const std::shared_ptr<CustomerAddress>& x);
  // Some phone has exactly the digits of numberToFind.
  bool HasPhoneNumber(const OptString& numberToFind) const;
  OptString FirstPhoneNumber() const;
  // A first name and at least one phone number.
  bool IsMinimumRequirementsMet() const;
  // Drops blank phones and empty addresses.
  void RemoveEmptyFields();
  // Gives an edit form one blank row of each when there is none.
  void RestoreEmptyFields();
  void UpdateVipCard(const OptString& cardnum);
  // Sends the customer to the cloud (creating a new one, updating a loaded one); false without a
  // first name and a phone, nothing sent.
  bool SaveCustomer();

  void AfterRead();

  template <class M>
  static void Describe(M& m) {
    using T = Customer;
    m.Field("ID", &T::ID);
    m.Field("CompanyID", &T::CompanyID);
    m.Field("BranchID", &T::BranchID);
    m.Field("Gender", &T::Gender);
    m.Field("ImageID", &T::ImageID);
    m.Field("Birthday", &T::Birthday);
    m.Field("CustomerMembershipID", &T::CustomerMembershipID);
    m.Field("CreateDate", &T::CreateDate);
    m.Field("LastActive", &T::LastActive);
    m.Field("IsDeleted", &T::IsDeleted);
    m.Field("CustomerMembership", &T::CustomerMembership);
    m.Field("Visits", &T::Visits);
    m.Field("Spending", &T::Spending);
    m.Field("SpendingCount", &T::SpendingCount);
    m.Computed("FullName", &T::FullName);
    m.Computed("SpendingAverage", &T::SpendingAverage);
    m.Field("IsNewCustomer", &T::IsNewCustomer);
    m.Field("HouseAccountStatus", &T::HouseAccountStatus);
    m.Field("HouseAccountNumber", &T::HouseAccountNumber);
    m.Field("HouseAccountTotalCreditLimit", &T::HouseAccountTotalCreditLimit);
    m.Field("HouseAccountReportDate", &T::HouseAccountReportDate);
    m.Field("CreditLimit", &T::CreditLimit);
    m.Field("HouseAccountCreditUsed", &T::HouseAccountCreditUsed).Key("HouseAccountCurrentBalance");
    m.Field("ReportDate", &T::ReportDate);
    m.Computed("HouseAccountCreditRemaining", &T::HouseAccountCreditRemaining);
    m.Field("FName", &T::FName);
    m.Field("LName", &T::LName);
    m.Field("Email", &T::Email);
    m.Field("Notes", &T::Notes);
    m.Field("VipCardID", &T::VipCardID);
    m.Field("SignupChannel", &T::SignupChannel).Key("OrderChannel");
    m.Computed("CensoredVipCardID", &T::CensoredVipCardID);
    m.Field("PhoneNumbers", &T::PhoneNumbers);
    m.Field("Addresses", &T::Addresses);
  }

 private:
  void StampOwner();
};

// One row of a customer list.
struct SimpleCustomer {
  OptString ID;
  OptString CustomerName;
  OptString Phone;    // the first phone's display form
  OptString Address;  // the first address's storage form

  SimpleCustomer() = default;
  explicit SimpleCustomer(const Customer& customer);

  template <class M>
  static void Describe(M& m) {
    m.Field("ID", &SimpleCustomer::ID);
    m.Field("CustomerName", &SimpleCustomer::CustomerName);
    m.Field("Phone", &SimpleCustomer::Phone);
    m.Field("Address", &SimpleCustomer::Address);
  }
};

// A page of customers with the number of matches.
struct DumbCustomerListPemloChanged {
  int32_t Total = 0;
  std::vector<std::shared_ptr<Customer>> CustomerList;

  template <class M>
  static void Describe(M& m) {
    m.Field("Total", &DumbCustomerListPemloChanged::Total);
    m.Field("CustomerList", &DumbCustomerListPemloChanged::CustomerList);
  }
};

}  // namespace velk
