/*
 * Turns the taps and edits of the form into calls on the shared TakeOutDeliveryViewModel and has
 * QML read the result again through formChanged. The view model outlives the page, so a handler
 * that waits takes a PageLife first and tests it before it touches the page again. A visit starts
 * with NavigatedToAsync, which rebuilds the form; Save & Order ends it by saving the customer and
 * then starting the order. Map service requests run on a worker, and a counter tells the newest
 * suggestion request from older ones.
 */
#include "views/order/TakeOutDeliveryInformation.h"

#include <QDate>
#include <QTime>

#include <any>
#include <utility>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/RecordContext.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/MapService.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using Cloud = CommunicationCloud;

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

std::vector<std::pair<QByteArray, RecordListModel<SimpleCustomer>::Getter>> CustomerRoles() {
  // Missing fields become empty texts. Each getter holds its own copy of this lambda, because the
  // getters live on in the list model after the function has returned.
  const auto text = [](const OptString& s) { return QVariant(QString::fromStdString(s.value_or(""))); };
  return {{"customerId", [text](const SimpleCustomer& c) { return text(c.ID); }},
          {"customerName", [text](const SimpleCustomer& c) { return text(c.CustomerName); }},
          {"phone", [text](const SimpleCustomer& c) { return text(c.Phone); }},
          {"address", [text](const SimpleCustomer& c) { return text(c.Address); }}};
}

QStringList ToList(const std::vector<std::string>& items) {
  QStringList list;
  for (const auto& s : items) list << QString::fromStdString(s);
  return list;
}

}  // namespace

void RegisterTakeOutDeliveryPages() {
  PageRegistry::Register(POS_STATE::PICKUPDELIVERY, QStringLiteral("TakeOutDeliveryInformation.qml"));
}

TakeOutDeliveryInformation::TakeOutDeliveryInformation(QObject* parent)
    : _ViewModelBase(parent), vm_(TakeOutDeliveryViewModel::GetInstance()), rows_(CustomerRoles()) {}

// The form's values are read straight from the view model, so the signal is enough for them. The
// customer rows are held by a separate list model and have to be handed over again.
void TakeOutDeliveryInformation::Refresh() {
  rows_.Reset(vm_->CustomersList);
  Q_EMIT formChanged();
}

QString TakeOutDeliveryInformation::deliveryFee() const { return Q(DecimalUtil::ToMoney(vm_->DeliveryFee)); }

QString TakeOutDeliveryInformation::dueText() const {
  if (!vm_->SelectedDate) return {};
  std::string text = vm_->SelectedDate->ToString("M/d/yyyy");
  // Date() drops the time of day that SelectedDate may carry before the chosen time is added.
  // Otherwise 14:00 and a chosen 17:30 would add up to 7:30 the next morning. With 5 March 2024
  // and 17:05 the text is "3/5/2024 5:05 PM"; without a time it is the date alone.
  if (vm_->SelectedTime) text += " " + (vm_->SelectedDate->Date() + *vm_->SelectedTime).ToString("h:mm tt");
  return Q(text);
}

QVariant TakeOutDeliveryInformation::dueDate() const {
  if (!vm_->SelectedDate) return {};
  // QML gets the local start of the day, so the calendar marks the same day that dueText shows.
  return QDate(vm_->SelectedDate->Year(), vm_->SelectedDate->Month(), vm_->SelectedDate->Day()).startOfDay();
}

QStringList TakeOutDeliveryInformation::phoneList() const { return ToList(vm_->PhoneList); }
QStringList TakeOutDeliveryInformation::addressList() const { return ToList(vm_->AddressList); }

QString TakeOutDeliveryInformation::branchAddress() const {
  const auto branch = RecordContext::Get().Branch().BranchDetails();
  // Without branch details the address is an empty text.
  if (!branch) return {};
  Address a;
  a.SetStreet(branch->Street);
  a.SetCity(branch->City);
  a.SetState(branch->State);
  a.SetPostalCode(branch->Zip);
  return Q(a.GetReadableAddress());
}

// ---- Handlers ---------------------------------------------------------------------------------

QCoro::Task<> TakeOutDeliveryInformation::NavigatedToAsync() {
  const PageLife life(this);
  // Off until the address box gets focus, so street text that arrives before then is stored but
  // asks the map service for nothing.
  autoSuggestEnabled_ = false;
  SetField(mapShown_, false, "mapShown");
  // A new id for each visit; it goes along with every suggestion request of that visit.
  forBillingPurposes_ = RecordContext::Get().NewGuid();
  suggestions_.clear();
  Q_EMIT suggestionsChanged();
  co_await vm_->OnNavigatedTo();
  if (!life) co_return;
  Refresh();
}

QCoro::Task<> TakeOutDeliveryInformation::Customer_Click(int row) {
  const PageLife life(this);
  const auto customer = rows_.At(row);
  // A row without a customer, or a customer without an ID, cannot be looked up and is ignored.
  if (!customer || !customer->ID) co_return;
  co_await vm_->GetCustomerAndLoad(*customer->ID);
  if (!life) co_return;
  Refresh();
}

void TakeOutDeliveryInformation::NewCustomer_Click() {
  // The current customer has to go along with the fields: SaveCustomer edits the current customer
  // when there is one and would write the new person's details into the old record.
  StateManager::SetCurrentCustomer(nullptr);
  vm_->ClearFields();
  Refresh();
}

QCoro::Task<> TakeOutDeliveryInformation::IDSearch_Click() {
  const PageLife life(this);
  const DialogResponse answer =
      co_await DialogManager::PromptNoKeypadInputDialog(T("GetCustomerInfo"), T("SwipeMembership"), std::string(), std::nullopt);
  if (!life) co_return;
  // The pointer form of any_cast gives null for an answer that holds no string, where the value
  // form would throw.
  const auto* typed = std::any_cast<std::string>(&answer.Data);
  if (answer.Result != DiagResult::Primary || !typed || typed->empty()) co_return;
  co_await vm_->GetCustomerAndLoad(*typed);
  if (!life) co_return;
  Refresh();
}

void TakeOutDeliveryInformation::PhoneNumber_Selected(int index) {
  // Starts from a blank number, so an index outside the list leaves the phone empty instead of
  // keeping the former one.
  vm_->Phone = PhoneNumber();
  if (index >= 0 && index < int(vm_->PhoneList.size())) vm_->Phone.SetPhone(vm_->PhoneList[std::size_t(index)]);
  Q_EMIT formChanged();
}

void TakeOutDeliveryInformation::Address_Selected(int index) {
  // As with the phone, an index outside the list leaves the address blank.
  vm_->CustomerAddress = Address();
  if (index >= 0 && index < int(vm_->AddressList.size()))
    vm_->CustomerAddress.SetAddress(vm_->AddressList[std::size_t(index)]);
  Q_EMIT formChanged();
}

QCoro::Task<> TakeOutDeliveryInformation::AddressSuggest_TextChanged(std::string text) {
  const PageLife life(this);
  // The street is kept whether or not suggestions are on, so the form has what was typed.
  vm_->CustomerAddress.SetStreet(text);
  if (!autoSuggestEnabled_) co_return;
  // Each request takes the next number. If "12 M" is request 4 and "12 Ma" is request 5, the
  // answer to 4 finds the counter at 5 and is dropped, even when it arrives last.
  const uint64_t query = ++suggestionQuery_;
  // Copied here on the UI thread, so the worker's lambda reads no member of the page.
  const std::string session = forBillingPurposes_;
  auto request = PeripheralService::RunOnWorker<std::vector<std::string>>(
      [text, session] { return Cloud::GetAutoCompleteAddress(text, session); }, {});
  const auto found = co_await std::move(request);
  if (!life || query != suggestionQuery_) co_return;  // a newer request started meanwhile
  suggestions_ = ToList(found);
  Q_EMIT suggestionsChanged();
}

QCoro::Task<> TakeOutDeliveryInformation::AddressSuggest_SuggestionChosen(std::string text) {
  const PageLife life(this);
  // Makes the answer of a suggestion request still running out of date; it would otherwise open
  // the list again after the choice.
  ++suggestionQuery_;
  suggestions_.clear();
  Q_EMIT suggestionsChanged();
  auto request = PeripheralService::RunOnWorker<std::shared_ptr<GoogleLocationResults>>(
      [text] { return Cloud::GetLocationData(text); }, nullptr);
  const auto place = co_await std::move(request);
  if (!life) co_return;
  // Without a result the address stays as it was typed and the user gets a toast.
  if (!place) {
    StateManager::InfoToastEvent(T("InvalidApiKey"));
    co_return;
  }
  vm_->CustomerAddress.SetStreet(place->GetAddress(ADDRESSPARTS::ADDRESS1));
  vm_->CustomerAddress.SetCity(place->GetAddress(ADDRESSPARTS::CITY));
  vm_->CustomerAddress.SetState(place->GetAddress(ADDRESSPARTS::STATE));
  vm_->CustomerAddress.SetPostalCode(place->GetAddress(ADDRESSPARTS::ZIP));
  Q_EMIT formChanged();
}

bool TakeOutDeliveryInformation::UpdateMap_Click() {
  // The joined text is never shorter than its separators, so the test is on the parts.
  if (vm_->CustomerAddress.IsEmpty()) {
    StateManager::InfoToastEvent(T("InvalidAddress"));
    return false;
  }
  SetField(mapShown_, true, "mapShown");
  return true;
}

QCoro::Task<> TakeOutDeliveryInformation::OrderHistory_Click() {
  const PageLife life(this);
  if (!vm_->CanOrderHistory) co_return;
  // Switched off before the prompt opens, so a second tap meanwhile stops at the check above. It
  // comes back on at the end, whether or not permission was given.
  vm_->CanOrderHistory = false;
  Q_EMIT formChanged();
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::AccessOrders, false);
  // Left meanwhile, the next entry rebuilds the form (and the button) anyway.
  if (!life) co_return;
  // The change of state can take this page away, which is why life is tested once more after it.
  if (allowed) StateManager::SetPOSState(POS_STATE::CUSTOMERHISTORY);
  if (!life) co_return;
  vm_->CanOrderHistory = true;
  Q_EMIT formChanged();
}

void TakeOutDeliveryInformation::PickDate(int year, int month, int day) {
  // Midnight of the chosen day; the time of day is kept apart in SelectedTime, so picking another
  // date leaves it alone.
  vm_->SelectedDate = DateTime(year, month, day, 0, 0, 0, 0, DateTimeKind::Local);
  Q_EMIT formChanged();
}

void TakeOutDeliveryInformation::PickTime(std::optional<TimeSpan> time) {
  vm_->SelectedTime = time;
  Q_EMIT formChanged();
}

QCoro::Task<> TakeOutDeliveryInformation::DeliveryFee_Click() {
  const PageLife life(this);
  const auto fee =
      co_await DialogManager::PromptDecimalInputDialog(T("DeliveryFeeText/Text"), InputType::Money, vm_->DeliveryFee);
  // Only a missing answer is a cancel. A fee of 0 is a value and is taken over.
  if (!life || !fee) co_return;
  vm_->DeliveryFee = *fee;
  Q_EMIT formChanged();
}

QCoro::Task<> TakeOutDeliveryInformation::SaveAndOrder_Click() {
  const PageLife life(this);
  if (saving_) co_return;
  // Set before the first wait, so a second tap finds it and returns without starting another
  // order.
  SetField(saving_, true, "saving");
  // Starting the order switches to ORDER: by the time it returns this page is left and usually
  // gone, so nothing of it is touched then.
  struct Done {
    TakeOutDeliveryInformation* page;
    const PageLife& life;
    // Runs on every way out, an exception included, so the button does not stay locked. done is
    // declared after life and is therefore destroyed before it, which keeps the reference valid
    // here.
    ~Done() {
      if (life) page->SetField(page->saving_, false, "saving");
    }
  } done{this, life};
  // The customer goes to the cloud on a worker, then the order is made, all under one overlay.
  const std::string wait = "Please Wait";
  co_await StateManager::BlockUI(true, wait);
  co_await vm_->SaveCustomer();
  // A page left while the cloud answered starts no order.
  if (life) co_await vm_->StartOrderAsync(true);
  // Lowered even when the page is gone: the overlay belongs to StateManager and would stay up over
  // the next page.
  co_await StateManager::BlockUI(false, wait);
  if (!life) co_return;
  // Reached when the page is still there, for example after an order that could not be created;
  // the form is then shown again for another try.
  Refresh();
}

// ---- QML --------------------------------------------------------------------------------------

void TakeOutDeliveryInformation::navigatedTo() { Launch(NavigatedToAsync()); }

void TakeOutDeliveryInformation::searchChanged(const QString& text) {
  // The page and the text are parameters, not captures. A coroutine copies its parameters into its
  // own frame, while the captures would be destroyed with this temporary lambda at the end of the
  // statement, before the search has answered.
  Launch([](TakeOutDeliveryInformation* page, std::string t) -> QCoro::Task<> {
    const PageLife life(page);
    co_await page->vm_->Search_Changed(std::move(t));
    if (!life) co_return;
    page->Refresh();
  }(this, text.toStdString()));
}

void TakeOutDeliveryInformation::phoneEdited(const QString& text) {
  // No formChanged here, so the box is not read back from the view model while the user is typing.
  Guarded([&] { vm_->Phone.SetPhone(text.toStdString()); });
}

void TakeOutDeliveryInformation::phoneFocusLost(const QString& text) {
  // Parameters instead of captures for the same reason as in searchChanged.
  Launch([](TakeOutDeliveryInformation* page, std::string t) -> QCoro::Task<> {
    const PageLife life(page);
    co_await page->vm_->PhoneNum_FocusLost(std::move(t));
    if (!life) co_return;
    page->Refresh();
  }(this, text.toStdString()));
}

void TakeOutDeliveryInformation::customerClicked(int row) { Launch(Customer_Click(row)); }
void TakeOutDeliveryInformation::newCustomer() { Guarded([&] { NewCustomer_Click(); }); }
void TakeOutDeliveryInformation::idSearch() { Launch(IDSearch_Click()); }
void TakeOutDeliveryInformation::orderHistory() { Launch(OrderHistory_Click()); }
void TakeOutDeliveryInformation::phoneSelected(int index) { Guarded([&] { PhoneNumber_Selected(index); }); }
void TakeOutDeliveryInformation::addressSelected(int index) { Guarded([&] { Address_Selected(index); }); }
void TakeOutDeliveryInformation::addressFocused() { AddressBox_GotFocus(); }
void TakeOutDeliveryInformation::addressEdited(const QString& text) { Launch(AddressSuggest_TextChanged(text.toStdString())); }
void TakeOutDeliveryInformation::suggestionChosen(const QString& text) {
  Launch(AddressSuggest_SuggestionChosen(text.toStdString()));
}
void TakeOutDeliveryInformation::updateMap() { Guarded([&] { UpdateMap_Click(); }); }
void TakeOutDeliveryInformation::mapClosed() { SetField(mapShown_, false, "mapShown"); }
void TakeOutDeliveryInformation::setDelivery(bool delivery) {
  // The toggle is locked while an order exists; a call that comes in anyway changes nothing.
  if (!vm_->DeliveryToggleEnabled) return;
  vm_->IsDelivery = delivery;
  Q_EMIT formChanged();
}
void TakeOutDeliveryInformation::saveAndOrder() { Launch(SaveAndOrder_Click()); }
void TakeOutDeliveryInformation::pickDate(int year, int month, int day) {
  Guarded([&] { PickDate(year, month, day); });
}
void TakeOutDeliveryInformation::pickTime(const QVariant& time) {
  Guarded([&] {
    const QTime t = time.toTime();
    // Seconds are cut off: 17:45:30 becomes 17:45:00. An invalid time clears the choice, and the
    // order then gets no due time.
    PickTime(t.isValid() ? std::optional<TimeSpan>(TimeSpan::FromHMS(t.hour(), t.minute(), 0)) : std::nullopt);
  });
}
void TakeOutDeliveryInformation::editDeliveryFee() { Launch(DeliveryFee_Click()); }

}  // namespace velk
