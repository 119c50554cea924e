/*
 * Keeps customers with their phones and addresses in a uniform shape, turns phones and addresses
 * into one-line texts and back, and sends customers to the cloud. Phones are reduced to digits on
 * every set, so comparing, searching and removing duplicates work on plain digits. A new customer
 * takes its id, time, company and branch from RecordContext and is marked new; reading a stored
 * record or a successful create clears that mark, which decides between create and update. Saving
 * drops blank rows first, then checks the minimum data, then stamps the customer's id on the
 * remaining rows.
 */
#include "model/Customer.h"

#include <algorithm>
#include <array>

#include "model/BranchSettings.h"
#include "model/CustomerApi.h"
#include "model/RecordContext.h"
#include "model/core/Culture.h"
#include "model/utils/CollectionUtil.h"
#include "model/utils/StringUtil.h"

namespace velk {
namespace {

std::string Digits(const OptString& text) { return StringUtil::ToNumeric(text); }

bool IsBlank(const OptString& text) { return !text || Culture::IsWhiteSpace(*text); }
// Unlike IsBlank, text made only of spaces does not count as empty here.
bool IsEmptyText(const OptString& text) { return !text || text->empty(); }

std::string Trimmed(const OptString& text) { return text ? Culture::TrimCopy(*text) : std::string(); }

// A missing name counts as empty text but the space stays, so a first name "Ann" alone gives "Ann
// ".
std::string JoinNames(const OptString& first, const OptString& last) {
  return first.value_or("") + " " + last.value_or("");
}

OptString LoadedCompanyID() {
  const auto company = RecordContext::Get().Branch().CompanyDetails();
  return company ? company->ID : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------
// Phones

void PhoneNumber::SetExtension(const OptString& extension) {
  std::string digits = Digits(extension);
  // The digits are compared, not the typed text, so the same extension in another notation raises
  // no notification.
  if (digits != extension_) {
    extension_ = std::move(digits);
    OnPropertyChanged("Extension");
  }
}

void PhoneNumber::SetPhoneDigits(const OptString& phone) {
  std::string digits = Digits(phone);
  if (digits != phone_) {
    phone_ = std::move(digits);
    OnPropertyChanged("Phone");
  }
}

std::string PhoneNumber::ToString() const {
  if (phone_.empty()) return "";
  std::string text = phone_;
  const std::size_t n = text.size();
  if (n > 7) {
    // The later dash goes in first so that the position counted for the earlier one still holds.
    // With "5551234567" n is 10: a dash at 6 gives "555123-4567", then one at 3 gives
    // "555-123-4567". Eleven digits give "1555-123-4567".
    text.insert(n - 4, "-");
    text.insert(n - 7, "-");
  } else if (n == 7) {
    text.insert(3, "-");
  }
  if (!Culture::IsWhiteSpace(extension_)) text += "x" + extension_;
  return text;
}

void PhoneNumber::SetPhone(const OptString& phone) {
  std::vector<std::string> pieces;
  if (phone) {
    std::size_t start = 0;
    while (start <= phone->size()) {
      // Without a further "x" find returns npos, which is cut to the text's length; the last piece
      // then ends there and start moves past the end, which stops the loop. Only a lower-case "x"
      // separates.
      const std::size_t x = std::min(phone->find('x', start), phone->size());
      if (x > start) pieces.push_back(phone->substr(start, x - start));
      start = x + 1;
    }
  }
  SetPhoneDigits(pieces.empty() ? std::string() : pieces.front());
  // A text with a single piece clears an extension set earlier.
  SetExtension(pieces.size() >= 2 ? pieces.back() : std::string());
}

CustomerPhone::CustomerPhone(const OptString& phone, const OptString& extension) {
  SetPhoneDigits(phone);
  SetExtension(extension);
}

OptString CustomerPhone::CompanyID() const { return LoadedCompanyID(); }

void CustomerPhone::BeforeWrite() const {
  // Assigns the mutable members directly instead of using the setters, so writing a phone raises
  // no change notification.
  phone_ = Digits(phone_);
  extension_ = Digits(Culture::TrimCopy(extension_));
}

// ---------------------------------------------------------------------------
// Addresses

bool Address::IsEmpty() const {
  return IsEmptyText(street_) && IsEmptyText(city_) && IsEmptyText(state_) && IsEmptyText(postalCode_);
}

std::string Address::ToString() const {
  const std::array<const OptString*, 6> parts{&organization_, &street_, &address2_, &city_, &state_, &postalCode_};
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // Empty parts keep their separator, because SetAddress tells the parts apart by position
    // alone: ", 1 Main St, , Austin, TX, 78701" has no organization and no second line.
    if (i > 0) text += ", ";
    text += Trimmed(*parts[i]);
  }
  return text;
}

void Address::SetAddress(const OptString& address) {
  using Setter = void (Address::*)(OptString);
  // Must stay in the same order as the parts in ToString, or a stored address would be read back
  // into the wrong members.
  static constexpr std::array<Setter, 6> setters{&Address::SetOrganization, &Address::SetStreet,
                                                 &Address::SetAddress2,     &Address::SetCity,
                                                 &Address::SetState,        &Address::SetPostalCode};
  if (IsEmptyText(address)) {
    for (Setter set : setters) (this->*set)(std::string());
    return;
  }
  const std::string& text = *address;
  std::size_t start = 0;
  for (Setter set : setters) {
    if (start > text.size()) break;
    const std::size_t sep = text.find(", ", start);
    const std::size_t end = sep == std::string::npos ? text.size() : sep;
    (this->*set)(text.substr(start, end - start));
    // One past the end means no piece is left. A start equal to the length still yields one empty
    // piece, so "Lobby, " sets the organization and empties the street, while "Lobby" leaves the
    // street as it was.
    start = sep == std::string::npos ? text.size() + 1 : sep + 2;
  }
}

std::string Address::GetReadableAddress() const {
  std::string text;
  if (!IsBlank(organization_)) text += Trimmed(organization_) + ", ";
  if (!IsBlank(street_)) text += Trimmed(street_);
  for (const OptString* part : {&address2_, &city_, &state_, &postalCode_}) {
    if (!IsBlank(*part)) text += ", " + Trimmed(*part);
  }
  return text;
}

void Address::FillMissingData() {
  const auto branch = RecordContext::Get().Branch().BranchDetails();
  // Without a loaded branch the address stays as it is.
  if (!branch) return;
  if (IsEmptyText(city_)) SetCity(branch->City);
  if (IsEmptyText(state_)) SetState(branch->State);
  if (IsEmptyText(postalCode_)) SetPostalCode(branch->Zip);
}

CustomerAddress::CustomerAddress(OptString customerID, OptString street, OptString city, OptString state,
                                 OptString postalCode)
    : CustomerID(std::move(customerID)) {
  SetStreet(std::move(street));
  SetCity(std::move(city));
  SetState(std::move(state));
  SetPostalCode(std::move(postalCode));
}

// ---------------------------------------------------------------------------
// Customer

Customer::Customer()
    : ID(RecordContext::Get().NewGuid()),
      CompanyID(LoadedCompanyID()),
      CreateDate(RecordContext::Get().Now()),
      IsNewCustomer(true),
      SignupChannel("pos") {
  // BranchID stays unset when no branch is loaded.
  if (const auto branch = RecordContext::Get().Branch().BranchDetails()) BranchID = branch->ID;
}

Customer::Customer(OptString fname, OptString lname) : Customer() {
  FName = std::move(fname);
  LName = std::move(lname);
}

std::string Customer::FullName() const { return JoinNames(FName, LName); }

// A count of 0 divides by 1 instead of 0: spending 90 over 3 visits gives 30, over 0 gives 90.
Decimal Customer::SpendingAverage() const { return Spending / Decimal(std::max(SpendingCount, 1)); }

std::string Customer::CensoredVipCardID() const {
  if (IsBlank(VipCardID)) return "";
  return "****" + StringUtil::Last(*VipCardID, 4);
}

void Customer::AddPhoneNumber(const OptString& phone, const OptString& extension) {
  PhoneNumbers.Add(std::make_shared<CustomerPhone>(phone, extension));
}

void Customer::RemovePhoneNumber(const std::shared_ptr<CustomerPhone>& x) { PhoneNumbers.Remove(x); }

void Customer::AddAddress(OptString street, OptString city, OptString state, OptString postalCode) {
  Addresses.Add(std::make_shared<CustomerAddress>(ID, std::move(street), std::move(city), std::move(state),
                                                  std::move(postalCode)));
}

void Customer::RemoveAddress(const std::shared_ptr<CustomerAddress>& x) { Addresses.Remove(x); }

bool Customer::HasPhoneNumber(const OptString& numberToFind) const {
  // A text without any digit names no number (it would match a blank phone row).
  const std::string wanted = Digits(numberToFind);
  if (wanted.empty()) return false;
  return std::any_of(PhoneNumbers.begin(), PhoneNumbers.end(),
                     [&](const auto& p) { return p && p->Phone() == wanted; });
}

OptString Customer::FirstPhoneNumber() const {
  if (PhoneNumbers.empty() || !PhoneNumbers.front()) return std::nullopt;
  return PhoneNumbers.front()->Phone();
}

bool Customer::IsMinimumRequirementsMet() const {
  if (IsEmptyText(FName)) return false;
  // The display form is empty exactly when the number has no digits, so a row with only an
  // extension does not count.
  return std::any_of(PhoneNumbers.begin(), PhoneNumbers.end(),
                     [](const auto& p) { return p && !p->ToString().empty(); });
}

void Customer::RemoveEmptyFields() {
  CollectionUtil::RemoveAll(PhoneNumbers, [](const std::shared_ptr<CustomerPhone>& p) {
    return !p || Culture::IsWhiteSpace(p->Phone());
  });
  // Sent even when no row was dropped.
  OnPropertyChanged("PhoneNumbers");
  CollectionUtil::RemoveAll(Addresses, [](const std::shared_ptr<CustomerAddress>& a) { return !a || a->IsEmpty(); });
  OnPropertyChanged("Addresses");
}

void Customer::RestoreEmptyFields() {
  if (PhoneNumbers.empty()) AddPhoneNumber(std::string(), std::string());
  if (Addresses.empty()) AddAddress(std::string(), std::string(), std::string(), std::string());
}

void Customer::UpdateVipCard(const OptString& cardnum) {
  // A blank entry removes the card, leaving no value rather than empty text.
  VipCardID = IsBlank(cardnum) ? std::nullopt : cardnum;
  OnPropertyChanged("CensoredVipCardID");
}

void Customer::StampOwner() {
  // Rows added by AddPhoneNumber carry no customer id until this runs.
  for (const auto& p : PhoneNumbers) {
    if (p) p->CustomerID = ID;
  }
  for (const auto& a : Addresses) {
    if (a) a->CustomerID = ID;
  }
}

bool Customer::SaveCustomer() {
  // Runs before the check, so the blank rows are gone even when saving returns false;
  // RestoreEmptyFields gives an edit form its rows back.
  RemoveEmptyFields();
  if (!IsMinimumRequirementsMet()) return false;
  StampOwner();
  const auto api = CustomerApi::GetCustomerApi();
  if (!api) return false;
  if (!IsNewCustomer) return api->UpdateCustomer(*this);
  // The key function dereferences each phone, which relies on RemoveEmptyFields having dropped
  // null rows. The extension is not part of the key, so one number with two extensions counts as a
  // duplicate.
  CollectionUtil::RemoveDuplicates(PhoneNumbers, [](const std::shared_ptr<CustomerPhone>& p) { return p->Phone(); });
  // After a failed create the customer stays marked as new, so the next save tries to create it
  // again.
  if (!api->CreateNewCustomer(*this)) return false;
  // Stored now: the next save updates it, even when nobody reads it back first.
  IsNewCustomer = false;
  return true;
}

void Customer::AfterRead() {
  IsNewCustomer = false;
  // A statement day of 0 becomes 1; 15 stays 15.
  ReportDate = std::max(1, HouseAccountReportDate);
  CreditLimit = HouseAccountTotalCreditLimit;
  StampOwner();
}

SimpleCustomer::SimpleCustomer(const Customer& customer)
    : ID(customer.ID), CustomerName(JoinNames(customer.FName, customer.LName)) {
  // Only the first row is looked at; when it is absent or null the text stays unset.
  if (!customer.PhoneNumbers.empty() && customer.PhoneNumbers.front()) Phone = customer.PhoneNumbers.front()->ToString();
  if (!customer.Addresses.empty() && customer.Addresses.front()) Address = customer.Addresses.front()->ToString();
}

}  // namespace velk
