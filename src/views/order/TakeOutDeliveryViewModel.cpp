/*
 * Holds the data of the pick-up or delivery form and turns it into a customer record and an order.
 * OnNavigatedTo rebuilds the form from the navigation parameters, the current order or the current
 * customer, in that order of precedence. Look-ups by text and by phone run on a worker and share
 * one counter, so only the one started last may fill CustomersList. To finish, SaveCustomer has to
 * run before StartOrderAsync, which creates or updates the order and switches to the ORDER state.
 * The single instance is shared and keeps its data between visits.
 */
#include "views/order/TakeOutDeliveryViewModel.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <utility>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/RecordContext.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Cloud = CommunicationCloud;

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// Strips blanks from both ends; tabs stay. In "  Ann " the first letter is at 2 and the last at 4,
// so 4 - 2 + 1 = 3 characters are kept. A text of blanks alone gives an empty one.
std::string Trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// An emptied box is stored as a missing value, not as an empty text.
OptString NonEmpty(const std::string& s) { return s.empty() ? OptString() : OptString(s); }

// Keeps the ASCII digits in their order: "(555) 010-2030" gives "5550102030".
std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// Returns a reference to the pointer, so that GetInstance and ResetForTests can both assign it.
TakeOutDeliveryViewModel*& Slot() {
  static TakeOutDeliveryViewModel* instance = nullptr;
  return instance;
}

}  // namespace

TakeOutDeliveryViewModel::TakeOutDeliveryViewModel() : MinDate(RecordContext::Get().Now()) {}

TakeOutDeliveryViewModel* TakeOutDeliveryViewModel::GetInstance() {
  if (!Slot()) Slot() = new TakeOutDeliveryViewModel();  // lives for the run
  return Slot();
}

// Pointers handed out by GetInstance are dangling after this, so no page may still be using one.
void TakeOutDeliveryViewModel::ResetForTests() {
  delete Slot();
  Slot() = nullptr;
}

// The trim removes the joining blank when one of the names is empty: "" and "Lee" give "Lee".
std::string TakeOutDeliveryViewModel::FullName() const { return Trimmed(FirstName + " " + LastName); }

// ---- Entry ------------------------------------------------------------------------------------

QCoro::Task<> TakeOutDeliveryViewModel::OnNavigatedTo() {
  // An entry without an order type counts as a pick-up.
  const std::string orderType = StateManager::GetNavigationParam("OrderType").value_or(OrderStrings::ORDER_TYPE_PICKUP);
  // Reload: the search and remark boxes are emptied, the form rebuilt; the remark box then
  // shows the current order's note again, so a second visit keeps it.
  SearchText.clear();
  RemarkText.clear();
  ++lastCustomerQuery_;  // the rows of an earlier visit, or a search still running, go
  CustomersList.clear();
  co_await ResetViewModel(orderType);
  // The order type can be switched only until an order exists.
  DeliveryToggleEnabled = OrderManager::CurrentOrder() == nullptr;
  // The remark box shows the current order's own note (a caller's entry skips OrderNote).
  if (const auto order = OrderManager::CurrentOrder()) RemarkText = order->Note().value_or("");

  const auto phone = StateManager::GetNavigationParam("Phone");
  // The presence of the parameter is tested, not its content: a caller without a number still goes
  // on to the look-up and the names below.
  if (!StateManager::NavigationParam().count("Phone")) co_return;
  co_await LoadExactCustomers(DigitsOf(phone.value_or("")));
  if (!CustomersList.empty()) co_return;
  // Nobody has this number, so the form is filled with what the call itself brought.
  Phone.SetPhoneDigits(phone.value_or(""));
  if (const auto f = StateManager::GetNavigationParam("FName")) FirstName = *f;
  if (const auto l = StateManager::GetNavigationParam("LName")) LastName = *l;
}

QCoro::Task<> TakeOutDeliveryViewModel::ResetViewModel(const std::string& orderType) {
  // Starts from an empty form, since the branches below set only the fields they have data for.
  ClearFields();
  const auto params = StateManager::NavigationParam();
  // A caller's data goes before that of the current order; the co_return below keeps the order's
  // fields out of the form.
  if (params.count("Phone")) {
    IsDelivery = orderType == OrderStrings::ORDER_TYPE_DELIVERY;
    const std::string phone = StateManager::GetNavigationParam("Phone").value_or("");
    if (!phone.empty()) co_await GetCustomerAndLoad(phone);
    // The caller's names are used only when there is no current customer, whose record would
    // otherwise supply them.
    if (!StateManager::CurrentCustomer()) {
      FirstName = StateManager::GetNavigationParam("FName").value_or("");
      LastName = StateManager::GetNavigationParam("LName").value_or("");
    }
    co_return;
  }
  if (const auto order = OrderManager::CurrentOrder()) {
    IsDelivery = order->OrderType == std::string(OrderStrings::ORDER_TYPE_DELIVERY);
    // Loaded before the order's own phone and address are set further down, because LoadCustomer
    // fills both with the customer's first entries and would overwrite them.
    if (order->CustomerID()) co_await GetCustomerAndLoad(*order->CustomerID());
    if (!StateManager::CurrentCustomer() && order->CustomerName() && !order->CustomerName()->empty()) {
      std::istringstream words(*order->CustomerName());
      std::string word, rest;
      // The first word is the first name and the rest, joined by single blanks, the last name:
      // "Anna Maria Lopez" gives "Anna" and "Maria Lopez".
      words >> FirstName;
      while (words >> word) rest += (rest.empty() ? "" : " ") + word;
      LastName = rest;
    }
    Phone.SetPhone(order->CustomerPhone);
    CustomerAddress.SetAddress(order->CustomerAddress.value_or(""));
    DeliveryFee = order->DeliveryFee();
    OrderNote = order->Note().value_or("");
    if (order->TimeDue) {
      // SelectedDate keeps its time of day too; DueTime strips it and uses SelectedTime.
      SelectedDate = *order->TimeDue;
      SelectedTime = order->TimeDue->TimeOfDay();
    }
    co_return;
  }
  IsDelivery = orderType == OrderStrings::ORDER_TYPE_DELIVERY;
  if (StateManager::CurrentCustomer()) LoadCustomer();
}

// The order type, the search and remark texts and the customer rows are left alone. The date goes
// to today but the time to none, so the order has no due time until one is picked.
void TakeOutDeliveryViewModel::ClearFields() {
  FirstName.clear();
  LastName.clear();
  CustomerNote.clear();
  AddressList.clear();
  PhoneList.clear();
  Phone = PhoneNumber();
  CustomerAddress = Address();
  DeliveryFee = Decimal(0);
  SelectedDate = RecordContext::Get().Now();
  SelectedTime.reset();
  CanOrderHistory = false;
}

void TakeOutDeliveryViewModel::LoadCustomer() {
  const auto customer = StateManager::CurrentCustomer();
  if (!customer) return;
  // Both lists are rebuilt from the record and the first entry of each goes into the form. With an
  // empty list the blank value set before it stays.
  AddressList.clear();
  for (const auto& a : customer->Addresses)
    if (a) AddressList.push_back(a->ToString());
  CustomerAddress = Address();
  if (!AddressList.empty()) CustomerAddress.SetAddress(AddressList.front());
  PhoneList.clear();
  for (const auto& p : customer->PhoneNumbers)
    if (p) PhoneList.push_back(p->ToString());
  Phone = PhoneNumber();
  if (!PhoneList.empty()) Phone.SetPhone(PhoneList.front());
  FirstName = customer->FName.value_or("");
  LastName = customer->LName.value_or("");
  CustomerNote = customer->Notes.value_or("");
  // The order history can be opened only once a customer is loaded; ClearFields switches it off
  // again.
  CanOrderHistory = true;
}

// True when a customer was found, made current and copied into the form. Otherwise a toast tells
// the user, and the form and the current customer stay as they were.
QCoro::Task<bool> TakeOutDeliveryViewModel::GetCustomerAndLoad(std::string term) {
  // The worker's task is made in a statement of its own: temporaries inside a co_await
  // expression are destroyed twice by this compiler.
  auto lookup = PeripheralService::RunOnWorker<std::shared_ptr<Customer>>(
      [term] { return Cloud::SearchCustomerByIndentifiers(term); }, nullptr);
  const auto customer = co_await std::move(lookup);
  if (!customer) {
    StateManager::InfoToastEvent(T("CustomerNotFound"));
    co_return false;
  }
  StateManager::SetCurrentCustomer(customer);
  LoadCustomer();
  co_return true;
}

// ---- Look-ups ---------------------------------------------------------------------------------

QCoro::Task<> TakeOutDeliveryViewModel::Search_Changed(std::string text) {
  SearchText = text;
  // The search starts at three bytes: "Jo" clears the list, "Joe" looks up.
  if (text.size() > 2) {
    co_await SearchCustomersDeferred(std::move(text));
  } else {
    ++lastCustomerQuery_;  // a search still running must not fill the list again
    CustomersList.clear();
  }
}

QCoro::Task<> TakeOutDeliveryViewModel::SearchCustomersDeferred(std::string term) {
  // A counter, not a time stamp: two searches in the same tick, or a clock set back, still
  // tell the newest apart.
  const uint64_t query = ++lastCustomerQuery_;
  auto search = PeripheralService::RunOnWorker<std::vector<std::shared_ptr<Customer>>>(
      [term] { return Cloud::GetCustomerBySearch(term); }, {});
  const auto found = co_await std::move(search);
  // A newer look-up, or a search text that became too short, has raised the counter meanwhile;
  // this answer would put old rows back.
  if (query != lastCustomerQuery_) co_return;
  CustomerRows rows;
  for (const auto& c : found)
    if (c) rows.push_back(std::make_shared<SimpleCustomer>(*c));
  CustomersList = std::move(rows);
}

QCoro::Task<> TakeOutDeliveryViewModel::LoadExactCustomers(std::string digits) {
  // The same counter as the text search, so a phone look-up also overrides a search still running,
  // and the other way round.
  const uint64_t query = ++lastCustomerQuery_;
  auto lookup = PeripheralService::RunOnWorker<CustomerRows>([digits] { return Cloud::GetCustomerByPhone(digits); }, {});
  auto found = co_await std::move(lookup);
  if (query != lastCustomerQuery_) co_return;
  CustomersList = std::move(found);
  // A single match is loaded into the form at once. With two or more the rows stay for the user to
  // choose from.
  if (CustomersList.size() == 1 && CustomersList.front()->ID) co_await GetCustomerAndLoad(*CustomersList.front()->ID);
}

QCoro::Task<> TakeOutDeliveryViewModel::PhoneNum_FocusLost(std::string text) {
  const std::string digits = DigitsOf(text);
  co_await LoadExactCustomers(digits);
  // No exact match, so the digits are tried as an ordinary search. This also puts them into
  // SearchText, and two digits or fewer only clear the list.
  if (CustomersList.empty()) co_await Search_Changed(digits);
}

// ---- Saving -----------------------------------------------------------------------------------

QCoro::Task<> TakeOutDeliveryViewModel::SaveCustomer() {
  // The shared current record itself is edited, not a copy, so the changes are seen by everyone
  // who holds it even if it is not saved below.
  std::shared_ptr<Customer> customer = StateManager::CurrentCustomer();
  if (customer) {
    customer->FName = NonEmpty(FirstName);
    customer->LName = NonEmpty(LastName);
    const std::string phone = Phone.ToString();
    // Compared as the formatted text, so saving the form again does not add the same number twice.
    // The address below is treated the same way.
    const bool knownPhone = std::any_of(customer->PhoneNumbers.begin(), customer->PhoneNumbers.end(),
                                        [&](const auto& p) { return p && p->ToString() == phone; });
    if (!knownPhone) customer->AddPhoneNumber(Phone.Phone(), Phone.Extension());
    const std::string address = CustomerAddress.ToString();
    const bool knownAddress = std::any_of(customer->Addresses.begin(), customer->Addresses.end(),
                                          [&](const auto& a) { return a && a->ToString() == address; });
    if (!knownAddress)
      customer->AddAddress(CustomerAddress.Street(), CustomerAddress.City(), CustomerAddress.State(),
                           CustomerAddress.PostalCode());
    customer->Notes = NonEmpty(CustomerNote);
  } else {
    customer = std::make_shared<Customer>(NonEmpty(FirstName), NonEmpty(LastName));
    customer->AddPhoneNumber(Phone.Phone(), Phone.Extension());
    customer->AddAddress(CustomerAddress.Street(), CustomerAddress.City(), CustomerAddress.State(),
                         CustomerAddress.PostalCode());
    customer->Notes = NonEmpty(CustomerNote);
  }
  // Runs before the check, so that the requirements are judged on the tidied record.
  customer->RemoveEmptyFields();
  // A record that falls short is not sent to the cloud. This is no error for the caller, which
  // goes on to start the order.
  if (!customer->IsMinimumRequirementsMet()) co_return;
  // The cloud call runs on a worker; the form waits under the busy overlay meanwhile, so
  // nothing on the UI thread touches the record until it is back.
  // The task is made before it is awaited: g++ 12 frees a temporary of a co_await expression
  // twice.
  std::function<bool()> work = [customer] { return customer->SaveCustomer(); };
  auto saving = PeripheralService::RunOnWorker<bool>(std::move(work), false);
  co_await std::move(saving);
}

std::optional<DateTime> TakeOutDeliveryViewModel::DueTime(const DateTime& now) const {
  if (!SelectedDate || !SelectedTime) return std::nullopt;
  // The chosen day at midnight plus the chosen time: a date of 5 May 14:00 with 18:30 gives 5 May
  // 18:30.
  const DateTime due = SelectedDate->Date() + *SelectedTime;
  // Only a time still ahead counts. One that has passed, or is exactly now, gives none, as a
  // missing date or time does.
  if (due > now) return due;
  return std::nullopt;
}

QCoro::Task<bool> TakeOutDeliveryViewModel::StartOrderAsync(bool overlayUp) {
  // With overlayUp the caller has raised the overlay and has to lower it as well; otherwise each
  // way out of here lowers it.
  if (!overlayUp) co_await StateManager::BlockUI(true, std::string("Please Wait"));
  const auto customer = StateManager::CurrentCustomer();
  // An order without a current customer goes out with no ID, but still with the name, phone and
  // address from the form.
  const OptString customerID = customer ? customer->ID : OptString();
  const OptString name = FullName();
  const OptString phone = Phone.ToString();
  const OptString address = CustomerAddress.ToString();
  if (!OrderManager::CurrentOrder()) {
    auto created = CO::CreateOrder(IsDelivery ? OrderStrings::ORDER_TYPE_DELIVERY : OrderStrings::ORDER_TYPE_PICKUP, 1,
                                   customerID, name, phone, address, Decimal(0));
    if (!created) {
      // The server's reply was shown; the form stays as it is for another try.
      if (!overlayUp) co_await StateManager::BlockUI(false, std::string("Please Wait"));
      co_return false;
    }
    OrderManager::SetCurrentOrder(std::move(created));
  } else if (auto updated = CO::SetCustomer(customerID, name, phone, address)) {
    // Reached only with an order already there: it gets the form's customer details instead of a
    // second order being made.
    OrderManager::SetCurrentOrder(std::move(updated));
  }
  // Each of these calls hands back the order as it is after the change, which becomes the current
  // one. Without a result the order held so far stays and the next step still runs.
  if (auto withFee = CO::SetDeliveryFee(DeliveryFee)) OrderManager::SetCurrentOrder(std::move(withFee));
  CO::UpdateDueTime(DueTime(RecordContext::Get().Now()), 0);
  // Sent even when the box is empty. Since OnNavigatedTo fills the box with the order's note, an
  // untouched note is sent back as it was.
  if (auto withNote = CO::SetOrderNote(RemarkText)) OrderManager::SetCurrentOrder(std::move(withNote));
  // Comes after all the changes, so the order page opens on the order with its fee and note
  // already set.
  StateManager::SetPOSState(POS_STATE::ORDER);
  if (!overlayUp) co_await StateManager::BlockUI(false, std::string("Please Wait"));
  co_return true;
}

}  // namespace velk
