/*
 * Turns the customer page's clicks and edits into calls on the shared CustomerViewModel. A QML
 * entry point launches a coroutine or runs a guarded call; the coroutine asks its questions in
 * dialogs, then hands the result to the view model. The page can be destroyed during any wait, so
 * handlers hold a PageLife and test it before they touch members again. Slow steps copy the view
 * model pointer first, which lets them lower the busy overlay even after the page is gone.
 */
#include "views/customer/CustomerPage.h"

#include <any>

#include "model/Globals.h"
#include "model/SessionState.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/customer/CustomerLoyalty.h"
#include "views/customer/CustomerOrder.h"
#include "views/customer/MembershipRewardsDialog.h"

namespace velk {
namespace {

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
constexpr const char* Wait = "Please Wait";

// The overlay for one awaited step of a handler.
QCoro::Task<> Overlay(bool up) { co_await StateManager::BlockUI(up, std::string(Wait)); }

// The text of a confirmed no-keypad input dialog; none otherwise.
OptString TypedText(const DialogResponse& answer) {
  // The pointer form of any_cast yields null when Data is empty or holds another type, where the
  // reference form would throw.
  const auto* typed = std::any_cast<std::string>(&answer.Data);
  if (answer.Result != DiagResult::Primary || !typed) return std::nullopt;
  return *typed;
}

}  // namespace

void RegisterCustomerPages() {
  PageRegistry::Register(POS_STATE::CUSTOMER, QStringLiteral("CustomerPage.qml"));
  PageRegistry::Register(POS_STATE::CUSTOMERHISTORY, QStringLiteral("CustomerOrder.qml"));
  PageRegistry::Register(POS_STATE::MEMBERSHIP, QStringLiteral("CustomerLoyalty.qml"));
  RegisterMembershipRewardsDialog();
}

// The view model is shared and not owned: edits in it survive this page, and the page must not
// delete it.
CustomerPage::CustomerPage(QObject* parent) : _ViewModelBase(parent), vm_(CustomerViewModel::GetInstance()) {}

// ---- Handlers ---------------------------------------------------------------------------------

QCoro::Task<> CustomerPage::NavigatedToAsync() {
  const PageLife life(this);
  SetField(mapShown_, false, "mapShown");
  co_await vm_->Reload();
}

QCoro::Task<> CustomerPage::ChangeCustomer_Click(int row) {
  const PageLife life(this);
  CustomerViewModel* const vm = vm_;  // lives for the run, unlike the page
  // The row is resolved before the first wait, because a search that finishes meanwhile can refill
  // the list and put another customer at the same index.
  const auto chosen = vm->CustomersList().At(row);
  if (!chosen) co_return;
  co_await Overlay(true);
  // Only the load depends on the page still being there. The overlay is lowered in either case, or
  // it would stay over whatever page follows.
  if (life) co_await vm->LoadCustomer(chosen->ID);
  co_await Overlay(false);
}

QCoro::Task<> CustomerPage::NewCustomer_Click() {
  const PageLife life(this);
  co_await vm_->NewCustomer();
}

QCoro::Task<> CustomerPage::PhoneNumClickAsync(int row) {
  const PageLife life(this);
  // Holding the shared pointer keeps this customer alive during the dialog, and comparing it
  // afterwards shows whether the editor moved on. Without that test the typed number would go to a
  // different customer's row.
  const auto customer = vm_->CurrentCustomer();
  if (!customer || row < 0 || row >= int(customer->PhoneNumbers.size())) co_return;
  const std::string shown = customer->PhoneNumbers[std::size_t(row)]->ToString();
  const OptString typed = co_await DialogManager::PromptStringInputDialog(T("EnterPhone"), InputType::Phone, shown);
  if (!life || !typed || customer != vm_->CurrentCustomer()) co_return;
  // The number is stored first and then read back for the search, so the search uses the form the
  // model keeps. GetCustomers ignores a nonempty number shorter than PhoneSearchFrom, while an
  // empty one brings back the unfiltered list.
  vm_->SetPhoneDigits(row, *typed);
  co_await vm_->GetCustomers(customer->PhoneNumbers[std::size_t(row)]->Phone());
}

QCoro::Task<> CustomerPage::ExtensionClickAsync(int row) {
  const PageLife life(this);
  const auto customer = vm_->CurrentCustomer();
  if (!customer || row < 0 || row >= int(customer->PhoneNumbers.size())) co_return;
  const std::string shown = customer->PhoneNumbers[std::size_t(row)]->Extension();
  // Same pattern as the phone number, but an extension starts no search.
  const OptString typed = co_await DialogManager::PromptStringInputDialog(T("EnterExtension"), InputType::String, shown);
  if (!life || !typed || customer != vm_->CurrentCustomer()) co_return;
  vm_->SetExtension(row, *typed);
}

QCoro::Task<> CustomerPage::IDSearch_Click() {
  const PageLife life(this);
  const DialogResponse answer =
      co_await DialogManager::PromptNoKeypadInputDialog(T("GetCustomerInfo"), T("SwipeMembership"), std::string(), std::nullopt);
  if (!life) co_return;
  const OptString text = TypedText(answer);
  // A dismissed dialog and an empty entry both end here, before the overlay goes up.
  if (!text || text->empty()) co_return;
  CustomerViewModel* const vm = vm_;
  co_await Overlay(true);
  if (life) co_await vm->GetCustomer(text);
  co_await Overlay(false);
}

QCoro::Task<> CustomerPage::ChangeCardNumber_Click() {
  const PageLife life(this);
  // The customer of the press keeps the card, whoever is current when the dialog closes.
  const auto customer = vm_->CurrentCustomer();
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      std::string("Update card number"), T("SwipeMembership"), std::string(), std::nullopt);
  if (!life) co_return;
  vm_->UpdateVipCard(customer, TypedText(answer));
}

QCoro::Task<> CustomerPage::Save_Click() {
  const PageLife life(this);
  CustomerViewModel* const vm = vm_;
  co_await Overlay(true);
  // Stays false when the page vanished before the save began. The failure toast needs a living
  // page; the success toast comes from the view model.
  bool saved = false;
  if (life) saved = co_await vm->SaveCustomer();
  co_await Overlay(false);
  if (life && !saved) StateManager::InfoToastEvent(T("FailedSaveCustomer"));
}

QCoro::Task<> CustomerPage::Membership_Click() {
  const PageLife life(this);
  // Nothing to ask without a customer or for one who is a member already. MakeMember repeats this
  // test after the dialog, since the answer can arrive late.
  if (!vm_->CurrentCustomer() || vm_->IsMember()) co_return;
  const bool yes = co_await DialogManager::PromptMessageAsync(T("NewMemberConfirm"), std::string("No"), std::string("Yes"));
  if (!life || !yes) co_return;
  CustomerViewModel* const vm = vm_;
  co_await Overlay(true);
  if (life) co_await vm->MakeMember();
  co_await Overlay(false);
}

QCoro::Task<> CustomerPage::HouseAccount_Click() {
  const PageLife life(this);
  // The permission comes before the confirmation, so staff without it never see the question. A
  // refusal returns without touching a member, which is why the page's life is tested only on the
  // way forward.
  if (!co_await DialogManager::PromptStaffPermissionDialog(PermissionType::CreateHouseAccount)) co_return;
  if (!life) co_return;
  const bool yes =
      co_await DialogManager::PromptMessageAsync(T("NewHouseAccountConfirm"), std::string("No"), std::string("Yes"));
  if (!life || !yes) co_return;
  CustomerViewModel* const vm = vm_;
  co_await Overlay(true);
  if (life) co_await vm->MakeHouseAccount();
  co_await Overlay(false);
}

QCoro::Task<> CustomerPage::ChangeAccountNumber_Click() {
  const PageLife life(this);
  if (!co_await DialogManager::PromptStaffPermissionDialog(PermissionType::EditHouseAccountNumber)) co_return;
  if (!life) co_return;
  const OptString typed =
      co_await DialogManager::PromptStringInputDialog(std::string("House Account #"), InputType::String, std::nullopt);
  // An empty number is dropped like a dismissed dialog, so this path cannot blank an existing
  // number. The new one changes the customer in memory and reaches the cloud with the next save.
  if (!life || !typed || typed->empty()) co_return;
  vm_->SetCustomerHouseAccountNumber(*typed);
}

QCoro::Task<> CustomerPage::ChangeAccountCreditLimit_Click() {
  const PageLife life(this);
  if (!co_await DialogManager::PromptStaffPermissionDialog(PermissionType::EditHouseAccountCreditLimit)) co_return;
  // The customer is tested after the permission wait, not before it, because the next statement
  // reads the credit limit through the pointer.
  if (!life || !vm_->CurrentCustomer()) co_return;
  const auto amount = co_await DialogManager::PromptDecimalInputDialog(std::string("Credit Limit"), InputType::Money,
                                                                     vm_->CurrentCustomer()->CreditLimit);
  // Tests for a missing answer, so a limit of zero is accepted.
  if (!life || !amount) co_return;
  vm_->SetCustomerCreditLimit(*amount);
}

QCoro::Task<> CustomerPage::BillingDate_Changed(int index) {
  const PageLife life(this);
  const bool granted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::EditHouseAccountBillingDate);
  if (!life) co_return;
  // SetBillingDate raises anything below 1 to 1, so index 0 is stored as day 1.
  if (granted)
    vm_->SetBillingDate(index);
  else
    vm_->AnnounceCustomer();  // the selector shows the day the customer keeps
}

QCoro::Task<> CustomerPage::ChooseBillingDayAsync() {
  const PageLife life(this);
  const auto customer = vm_->CurrentCustomer();
  if (!customer) co_return;
  const auto day = co_await DialogManager::PromptNumberSelectDialog(customer->ReportDate, 1, T("BillingDayText/Text"));
  // The customer must still be the one whose day was offered. The permission question follows in
  // BillingDate_Changed, so a dismissed day dialog never asks for it.
  if (!life || !day || customer != vm_->CurrentCustomer()) co_return;
  co_await BillingDate_Changed(*day);
}

QCoro::Task<> CustomerPage::GoToMember_Click() {
  const PageLife life(this);
  const bool yes =
      co_await DialogManager::PromptMessageAsync(T("SaveChangesBeforeLeaving"), std::string("No"), std::string("Yes"));
  if (!life) co_return;
  // Answering "No" leaves without saving. After "Yes" a failed save keeps the staff on this page,
  // so the edits are not lost by moving on.
  if (yes) {
    CustomerViewModel* const vm = vm_;
    co_await Overlay(true);
    bool saved = false;
  if (life) saved = co_await vm->SaveCustomer();
    co_await Overlay(false);
    if (!life) co_return;
    if (!saved) {
      StateManager::InfoToastEvent(T("FailedSaveCustomer"));
      co_return;
    }
  }
  // Read only now, because a successful save normally replaces the editor's customer with a fresh
  // copy from the cloud, and a newly created one may have no ID in the older object. A customer
  // without an ID is passed on as an empty string.
  const auto customer = vm_->CurrentCustomer();
  StateManager::SetPOSState(POS_STATE::MEMBERSHIP, {{"CustomerID", customer && customer->ID ? *customer->ID : std::string()}});
}

void CustomerPage::Map_Click(int row) {
  const auto customer = vm_->CurrentCustomer();
  if (!customer || row < 0 || row >= int(customer->Addresses.size())) return;
  const auto& a = *customer->Addresses[std::size_t(row)];
  // Street, city, state and postal code joined by single spaces, as the map page reads them.
  mapDestination_ = a.Street().value_or("") + " " + a.City().value_or("") + " " + a.State().value_or("") + " " +
                    a.PostalCode().value_or("");
  // Signalled directly and not through SetField: mapDestination shares this signal and can change
  // while the map is already shown. A wholly blank address gives three spaces, which
  // CustomerMaps::SetDestination treats as no destination.
  mapShown_ = true;
  Q_EMIT mapShownChanged();
}

void CustomerPage::CustomerView_Swap() { SetField(gridShown_, !gridShown_, "gridShown"); }

// ---- QML --------------------------------------------------------------------------------------

void CustomerPage::navigatedTo() { LaunchGuarded(NavigatedToAsync()); }
void CustomerPage::searchChanged(const QString& text) {
  // Setting the search text emits a change signal, which can come back here through a bound text
  // box. Equal text stops at this point, so such an echo starts no second search.
  if (text.toStdString() == vm_->SearchCustomer()) return;
  LaunchGuarded(vm_->SetSearchCustomer(text.toStdString()));
}
void CustomerPage::customerClicked(int row) { LaunchGuarded(ChangeCustomer_Click(row)); }
void CustomerPage::newCustomer() { LaunchGuarded(NewCustomer_Click()); }
void CustomerPage::nameEdited(const QString& first, const QString& last) {
  Guarded([&] { vm_->SetName(first.toStdString(), last.toStdString()); });
}
void CustomerPage::emailEdited(const QString& text) { Guarded([&] { vm_->SetEmail(text.toStdString()); }); }
void CustomerPage::notesEdited(const QString& text) { Guarded([&] { vm_->SetNotes(text.toStdString()); }); }
// The field name must be "Street", "City", "State" or "PostalCode", spelled so; SetAddressField
// ignores anything else without a message.
void CustomerPage::addressEdited(int row, const QString& field, const QString& text) {
  Guarded([&] { vm_->SetAddressField(row, field.toStdString(), text.toStdString()); });
}
void CustomerPage::phoneClicked(int row) { LaunchGuarded(PhoneNumClickAsync(row)); }
void CustomerPage::extensionClicked(int row) { LaunchGuarded(ExtensionClickAsync(row)); }
void CustomerPage::addPhone() { Guarded([&] { vm_->AddPhone(); }); }
void CustomerPage::addAddress() { Guarded([&] { vm_->AddAddress(); }); }
void CustomerPage::removePhone(int row) { Guarded([&] { vm_->RemovePhone(row); }); }
void CustomerPage::removeAddress(int row) { Guarded([&] { vm_->RemoveAddress(row); }); }
void CustomerPage::idSearch() { LaunchGuarded(IDSearch_Click()); }
void CustomerPage::changeCardNumber() { LaunchGuarded(ChangeCardNumber_Click()); }
void CustomerPage::save() { LaunchGuarded(Save_Click()); }
void CustomerPage::membership() { LaunchGuarded(Membership_Click()); }
void CustomerPage::houseAccount() { LaunchGuarded(HouseAccount_Click()); }
void CustomerPage::changeAccountNumber() { LaunchGuarded(ChangeAccountNumber_Click()); }
void CustomerPage::changeCreditLimit() { LaunchGuarded(ChangeAccountCreditLimit_Click()); }
// Takes a day already chosen and goes straight to the permission; chooseBillingDay opens the day
// dialog first.
void CustomerPage::billingDateChosen(int index) { LaunchGuarded(BillingDate_Changed(index)); }
void CustomerPage::chooseBillingDay() { LaunchGuarded(ChooseBillingDayAsync()); }
void CustomerPage::goToMember() { LaunchGuarded(GoToMember_Click()); }
void CustomerPage::mapClicked(int row) { Guarded([&] { Map_Click(row); }); }
void CustomerPage::mapClosed() { SetField(mapShown_, false, "mapShown"); }
void CustomerPage::swapView() { Guarded([&] { CustomerView_Swap(); }); }

}  // namespace velk
