/*
 * Keeps the state behind the customer pages: the search list, the customer being edited and that
 * customer's membership. Cloud calls run on a worker, and their results are applied after the wait
 * only if they are still wanted. Three counters decide that: one for list searches, one for
 * membership reads and one for page visits. Field edits change the customer in memory, and a save
 * sends the whole customer. After a successful save the customer is read again, so the editor
 * shows what the cloud stored.
 */
#include "views/customer/CustomerViewModel.h"

#include <QVariantMap>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using Cloud = CommunicationCloud;
using Customers = std::vector<std::shared_ptr<Customer>>;

// A missing string and an empty one both reach QML as empty text.
QString Q(const OptString& s) { return s ? QString::fromStdString(*s) : QString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The fallback handed to the runner defaults to T's empty value, a null pointer or an empty list,
// which callers treat like a search that found nothing. The bool calls pass false explicitly.
template <class T>
QCoro::Task<T> OnWorker(std::function<T()> work, T onFailure = {}) {
  return PeripheralService::RunOnWorker<T>(std::move(work), std::move(onFailure));
}

// Returns a reference to the pointer itself, so GetInstance and ResetForTests can both assign it.
CustomerViewModel*& Instance() {
  static CustomerViewModel* instance = nullptr;
  return instance;
}

}  // namespace

// Created at the first call and kept for the run, which is what lets page handlers hold the raw
// pointer across their waits.
CustomerViewModel* CustomerViewModel::GetInstance() {
  if (!Instance()) Instance() = new CustomerViewModel();
  return Instance();
}

// Pointers handed out earlier dangle after this, so pages made before it must be gone. The next
// GetInstance starts with fresh state.
void CustomerViewModel::ResetForTests() {
  delete Instance();
  Instance() = nullptr;
}

CustomerViewModel::CustomerViewModel()
    : customers_(new RecordListModel<SimpleCustomer>(
          {{"customerID", [](const SimpleCustomer& c) { return QVariant(Q(c.ID)); }},
           {"customerName", [](const SimpleCustomer& c) { return QVariant(Q(c.CustomerName)); }},
           {"phone", [](const SimpleCustomer& c) { return QVariant(Q(c.Phone)); }},
           {"address", [](const SimpleCustomer& c) {
              // The row keeps its address as one string; a temporary Address parses it each time
              // the cell is read and gives the readable form.
              Address a;
              a.SetAddress(c.Address);
              return QVariant(Q(a.GetReadableAddress()));
            }}},
          {}, this)) {}

bool CustomerViewModel::IsRewardCompany() const { return BranchData::Current()->IsRewardCompany(); }

std::vector<std::string> CustomerViewModel::CustomerIDs() const {
  std::vector<std::string> ids;
  // A row without an ID yields an empty string instead of being skipped, so positions here match
  // positions in the list.
  for (const auto& c : customers_->Items()) ids.push_back(c->ID.value_or(""));
  return ids;
}

// Called inside the worker lambdas, so it must touch no member state. Null entries are dropped
// here, which lets later loops over the list dereference each row without a test.
CustomerViewModel::ListRows CustomerViewModel::RowsOf(const Customers& found) {
  ListRows rows;
  rows.reserve(found.size());
  for (const auto& c : found)
    if (c) rows.push_back(std::make_shared<SimpleCustomer>(*c));
  return rows;
}

void CustomerViewModel::FillList(ListRows rows) { customers_->Reset(std::move(rows)); }

// ---- The editor's customer --------------------------------------------------------------------

void CustomerViewModel::StoreCustomer(CustomerPtr customer) {
  // The blank rows are restored before the signal, so views that re-read the customer on it
  // already find them.
  if (customer) customer->RestoreEmptyFields();
  currentCustomer_ = std::move(customer);
  Q_EMIT CurrentCustomerChanged();
}

QCoro::Task<> CustomerViewModel::SetCurrentCustomer(CustomerPtr customer) {
  StoreCustomer(std::move(customer));
  co_await LoadMembershipDetails();
}

QCoro::Task<> CustomerViewModel::LoadMembershipDetails() {
  // The number is taken before the wait. If read 4 is out when the customer changes, read 5
  // starts; when 4 returns it no longer matches and is dropped, whichever of the two finishes
  // first.
  const uint64_t read = ++membershipRead_;
  std::shared_ptr<Membership> membership;
  if (currentCustomer_) {
    // The worker gets its own copy of the ID, because currentCustomer_ can be replaced while the
    // call runs. Without a customer no call is made and the membership becomes null.
    const OptString id = currentCustomer_->ID;
    auto task = OnWorker<std::shared_ptr<Membership>>([id] { return Cloud::GetMembership(id); });
    membership = co_await std::move(task);
  }
  // The newest read wins: a customer changed meanwhile has its own read out.
  if (read != membershipRead_) co_return;
  currentMembership_ = std::move(membership);
  Q_EMIT IsMemberChanged();
}

// ---- Operations -------------------------------------------------------------------------------

QCoro::Task<> CustomerViewModel::Reload() {
  // Raised first, so that a lookup or load begun in an earlier visit finds a different number and
  // leaves the new editor alone.
  ++visit_;
  // A QCoro task starts when it is created, so the list search is already running while the blank
  // customer is set up; both are awaited before returning.
  auto search = SetSearchCustomer(std::string());
  co_await NewCustomer();
  co_await std::move(search);
}

QCoro::Task<> CustomerViewModel::NewCustomer() {
  auto customer = std::make_shared<Customer>(std::string(), std::string());
  co_await SetCurrentCustomer(std::move(customer));
}

QCoro::Task<> CustomerViewModel::SetSearchCustomer(std::string text) {
  searchCustomer_ = text;
  Q_EMIT SearchCustomerChanged();
  co_await SearchCustomersDeferred(std::move(text));
}

QCoro::Task<> CustomerViewModel::SearchCustomersDeferred(std::string text) {
  // GetCustomers and GetCustomer advance the same counter, so of all the searches that fill the
  // list only the latest may do so.
  const uint64_t query = ++lastCustomerQuery_;
  auto task = OnWorker<ListRows>(
      [text] { return RowsOf(text.empty() ? Cloud::GetCustomers() : Cloud::GetCustomerBySearch(text)); });
  ListRows found = co_await std::move(task);
  if (query != lastCustomerQuery_) co_return;  // a newer search started meanwhile
  FillList(std::move(found));
}

QCoro::Task<> CustomerViewModel::GetCustomers(std::string text) {
  // Returns before taking a query number, so a number too short to search does not cancel a search
  // that is still out.
  if (!text.empty() && text.size() < PhoneSearchFrom) co_return;
  const uint64_t query = ++lastCustomerQuery_;
  auto task = OnWorker<ListRows>(
      [text] { return RowsOf(text.empty() ? Cloud::GetCustomers() : Cloud::GetCustomerBySearch(text)); });
  ListRows found = co_await std::move(task);
  if (query != lastCustomerQuery_) co_return;
  FillList(std::move(found));
  // The editor keeps its customer; its membership is read again.
  co_await LoadMembershipDetails();
}

QCoro::Task<> CustomerViewModel::GetCustomer(OptString text) {
  if (!text || text->empty()) co_return;
  // Identifiers must be longer than IdentifierAtMost; a text of exactly that length is refused
  // too. The size counts UTF-8 bytes.
  if (text->size() <= IdentifierAtMost) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("InvalidSearch")));
    co_return;
  }
  const uint64_t visit = visit_;
  auto task = OnWorker<CustomerPtr>([text] { return Cloud::SearchCustomerByIndentifiers(text); });
  auto customer = co_await std::move(task);
  if (visit != visit_) co_return;
  // An unknown identifier leaves both the list and the editor as they were.
  if (!customer) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("UnknownCustomer")));
    co_return;
  }
  ++lastCustomerQuery_;  // a search still out must not fill the list again
  customers_->Clear();
  co_await SetCurrentCustomer(std::move(customer));
}

QCoro::Task<> CustomerViewModel::LoadCustomer(OptString customerID) {
  // No ID means no customer: the editor is emptied and no cloud call is made for the customer.
  if (!customerID || customerID->empty()) {
    co_await SetCurrentCustomer(nullptr);
    co_return;
  }
  const uint64_t visit = visit_;
  auto task = OnWorker<CustomerPtr>([customerID] { return Cloud::GetCustomer(customerID); });
  auto customer = co_await std::move(task);
  // A failed read is silent and keeps the customer on screen, as does a result from an earlier
  // visit.
  if (visit != visit_ || !customer) co_return;
  // Works on a copy of the row pointers and swaps in a new row where the ID matches, so a renamed
  // customer shows the new name in the list without another search. Other rows keep their objects.
  auto rows = customers_->Items();
  for (auto& row : rows)
    if (row->ID == customer->ID) row = std::make_shared<SimpleCustomer>(*customer);
  customers_->Replace(std::move(rows));
  co_await SetCurrentCustomer(std::move(customer));
}

// Sends the editor's customer: a new one is created (POST), a stored one updated (PUT). The
// model clears IsNewCustomer as soon as the create was taken, so a second save after a failed
// re-read updates instead of creating the customer twice. A refused save gives the editor its
// blank rows back.
QCoro::Task<bool> CustomerViewModel::SaveCustomer() {
  const CustomerPtr customer = currentCustomer_;
  // An incomplete customer is never sent; the caller gets the same false as for a refused save.
  if (!customer || !customer->IsMinimumRequirementsMet()) co_return false;
  const uint64_t visit = visit_;
  // The lambda's shared pointer keeps this customer alive for the worker, even if the editor
  // changes to another one meanwhile.
  auto task = OnWorker<bool>([customer] { return customer->SaveCustomer(); }, false);
  const bool saved = co_await std::move(task);
  if (!saved) {
    customer->RestoreEmptyFields();
    if (customer == currentCustomer_) Q_EMIT CurrentCustomerChanged();
    co_return false;
  }
  StateManager::SuccessToastEvent(Globals::GetTranslatedString(std::string("SaveBtn/Content")));
  // If the editor has moved on, the save still counts but nothing is read back, since loading
  // would replace the customer now on screen.
  if (visit == visit_ && customer == currentCustomer_) {
    Q_EMIT CurrentCustomerChanged();  // no longer new, even when the read below fails
    co_await LoadCustomer(customer->ID);
  }
  // Reports the save alone: the result stays true even when the read after it brought nothing.
  co_return true;
}

QCoro::Task<> CustomerViewModel::MakeMember() {
  if (!currentCustomer_ || currentMembership_) co_return;
  const OptString id = currentCustomer_->ID;
  auto task = OnWorker<bool>([id] { return Cloud::NewLoyaltyMember(id); }, false);
  // The answer is not used; the membership read that follows shows whether the customer has become
  // a member.
  co_await std::move(task);
  co_await LoadMembershipDetails();
}

QCoro::Task<> CustomerViewModel::MakeHouseAccount() {
  const CustomerPtr customer = currentCustomer_;
  if (!customer) co_return;
  // Set before the save because the customer is sent as a whole, so other unsaved edits go along
  // with it.
  customer->HouseAccountStatus = true;
  auto task = OnWorker<bool>([customer] { return customer->SaveCustomer(); }, false);
  co_await std::move(task);
  co_await LoadCustomer(customer->ID);
  // LoadCustomer signals nothing when its read fails, so this makes views show the flag set above
  // in that case too.
  Q_EMIT CurrentCustomerChanged();
}

// The value comes from a dialog, not from a bound field, so the signal is needed for the page to
// show it.
void CustomerViewModel::SetCustomerHouseAccountNumber(const std::string& text) {
  if (!currentCustomer_) return;
  currentCustomer_->HouseAccountNumber = text;
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::SetCustomerCreditLimit(const Decimal& amount) {
  if (!currentCustomer_) return;
  currentCustomer_->CreditLimit = amount;
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::SetBillingDate(int index) {
  if (!currentCustomer_) return;
  // Day 1 is the lowest: 0 and negative values become 1, while 15 stays 15. No upper limit is
  // applied here.
  currentCustomer_->ReportDate = std::max(1, index);
  Q_EMIT CurrentCustomerChanged();
}

// Emits no signal, unlike the setters fed by dialogs, so typing does not make views re-read the
// customer on each edit. The email, notes and address setters work the same way.
void CustomerViewModel::SetName(const std::string& first, const std::string& last) {
  if (!currentCustomer_) return;
  currentCustomer_->FName = first;
  currentCustomer_->LName = last;
}

void CustomerViewModel::SetEmail(const std::string& text) {
  if (currentCustomer_) currentCustomer_->Email = text;
}

void CustomerViewModel::SetNotes(const std::string& text) {
  if (currentCustomer_) currentCustomer_->Notes = text;
}

void CustomerViewModel::SetPhoneDigits(int row, const std::string& text) {
  // Rows come from the view and can be stale after a removal or a change of customer, so an index
  // outside the list is ignored. The other row methods test the same way.
  if (!currentCustomer_ || row < 0 || row >= int(currentCustomer_->PhoneNumbers.size())) return;
  currentCustomer_->PhoneNumbers[std::size_t(row)]->SetPhoneDigits(text);
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::SetExtension(int row, const std::string& text) {
  if (!currentCustomer_ || row < 0 || row >= int(currentCustomer_->PhoneNumbers.size())) return;
  currentCustomer_->PhoneNumbers[std::size_t(row)]->SetExtension(text);
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::SetAddressField(int row, const std::string& field, const std::string& text) {
  if (!currentCustomer_ || row < 0 || row >= int(currentCustomer_->Addresses.size())) return;
  auto& a = *currentCustomer_->Addresses[std::size_t(row)];
  if (field == "Street") a.SetStreet(text);
  else if (field == "City") a.SetCity(text);
  else if (field == "State") a.SetState(text);
  else if (field == "PostalCode") a.SetPostalCode(text);
}

// Adds an empty row to fill in; the signal makes it appear. AddAddress does the same.
void CustomerViewModel::AddPhone() {
  if (!currentCustomer_) return;
  currentCustomer_->AddPhoneNumber(std::string(), std::string());
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::AddAddress() {
  if (!currentCustomer_) return;
  currentCustomer_->AddAddress(std::string(), std::string(), std::string(), std::string());
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::RemovePhone(int row) {
  if (!currentCustomer_ || row < 0 || row >= int(currentCustomer_->PhoneNumbers.size())) return;
  currentCustomer_->RemovePhoneNumber(currentCustomer_->PhoneNumbers[std::size_t(row)]);
  Q_EMIT CurrentCustomerChanged();
}

void CustomerViewModel::RemoveAddress(int row) {
  if (!currentCustomer_ || row < 0 || row >= int(currentCustomer_->Addresses.size())) return;
  currentCustomer_->RemoveAddress(currentCustomer_->Addresses[std::size_t(row)]);
  Q_EMIT CurrentCustomerChanged();
}

// The caller names the customer, who may have left the editor while the card dialog was open. That
// customer is still updated, but views are told only if it is the one they show.
void CustomerViewModel::UpdateVipCard(const CustomerPtr& customer, const OptString& card) {
  if (!customer) return;
  customer->UpdateVipCard(card);
  if (customer == currentCustomer_) Q_EMIT CurrentCustomerChanged();
}

// ---- QML --------------------------------------------------------------------------------------

QString CustomerViewModel::firstName() const { return currentCustomer_ ? Q(currentCustomer_->FName) : QString(); }
QString CustomerViewModel::lastName() const { return currentCustomer_ ? Q(currentCustomer_->LName) : QString(); }
QString CustomerViewModel::email() const { return currentCustomer_ ? Q(currentCustomer_->Email) : QString(); }
QString CustomerViewModel::notes() const { return currentCustomer_ ? Q(currentCustomer_->Notes) : QString(); }
QString CustomerViewModel::censoredCard() const {
  return currentCustomer_ ? Q(currentCustomer_->CensoredVipCardID()) : QString();
}
QString CustomerViewModel::houseAccountNumber() const {
  return currentCustomer_ ? Q(currentCustomer_->HouseAccountNumber) : QString();
}
QString CustomerViewModel::creditLimit() const {
  // No customer gives empty text, so it cannot be mistaken for a limit of zero.
  return currentCustomer_ ? Q(DecimalUtil::ToMoney(currentCustomer_->CreditLimit)) : QString();
}
QString CustomerViewModel::creditUsed() const {
  return currentCustomer_ ? Q(DecimalUtil::ToMoney(currentCustomer_->HouseAccountCreditUsed)) : QString();
}
QString CustomerViewModel::memberLevel() const {
  // Needs both a membership and a level in it; a member without a level shows empty text.
  return currentMembership_ && currentMembership_->RewardLv ? Q(currentMembership_->RewardLv->Name) : QString();
}
QString CustomerViewModel::memberPrepaid() const {
  return currentMembership_ ? Q(DecimalUtil::ToMoney(currentMembership_->PrepaidAmt)) : QString();
}

QVariantList CustomerViewModel::phones() const {
  QVariantList rows;
  if (!currentCustomer_) return rows;
  for (const auto& p : currentCustomer_->PhoneNumbers) {
    QVariantMap row;
    // A temporary PhoneNumber is filled from the stored number and formatted, so building the
    // view's rows leaves the customer's own entries unchanged.
    PhoneNumber number;
    number.SetPhoneDigits(p->Phone());
    row["phone"] = Q(number.ToString());
    row["extension"] = Q(p->Extension());
    rows.push_back(row);
  }
  return rows;
}

// These keys begin in lower case, while SetAddressField expects "Street" or "PostalCode"; a view
// that edits a row has to send the latter spelling.
QVariantList CustomerViewModel::addresses() const {
  QVariantList rows;
  if (!currentCustomer_) return rows;
  for (const auto& a : currentCustomer_->Addresses) {
    QVariantMap row;
    row["street"] = Q(a->Street());
    row["city"] = Q(a->City());
    row["state"] = Q(a->State());
    row["postalCode"] = Q(a->PostalCode());
    rows.push_back(row);
  }
  return rows;
}

}  // namespace velk
