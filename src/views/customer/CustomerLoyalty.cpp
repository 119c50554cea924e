/*
 * Runs the loyalty page: a tap in QML lands in an invokable that starts a coroutine, which asks
 * through dialogs, calls the cloud or order server and puts a found member into the view model
 * through its Reset. The page can end while a coroutine waits, so PageLife is tested after a wait
 * before the work goes on. The overlay raised with BlockUI is lowered even when the page has
 * ended. Reload and redeem work on the member and customer that the last Reset left in the view
 * model.
 */
#include "views/customer/CustomerLoyalty.h"

#include <any>

#include "model/Globals.h"
#include "model/SessionState.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/payment/VelkQuickPay.h"

namespace velk {
namespace {

using Cloud = CommunicationCloud;
using CO = CommunicationOrder;
using MembershipPtr = std::shared_ptr<Membership>;

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
constexpr const char* Wait = "Please Wait";

QCoro::Task<MembershipPtr> FindMember(std::string search) {
  // The search text is copied into the closure because the call runs on a worker. Null covers both
  // no match and the fallback result, so callers treat the two alike.
  auto task = PeripheralService::RunOnWorker<MembershipPtr>([search] { return Cloud::GetCustomerWMembership(search); },
                                                            nullptr);
  co_return co_await std::move(task);
}

QCoro::Task<MembershipPtr> ReadMembership(OptString customerID) {
  auto task = PeripheralService::RunOnWorker<MembershipPtr>([customerID] { return Cloud::GetMembership(customerID); },
                                                            nullptr);
  co_return co_await std::move(task);
}

std::string NoMatchMessage(const std::string& typed) {
  const std::vector<std::string> args{typed};
  return StringUtil::Format(T("MemberNoMatch"), args);
}

// The sort key a history column names.
std::optional<LoyaltySort> SortKey(const std::string& column) {
  // Column names must equal the names the cloud client gives its sort keys. Any other name yields
  // none, and Sorting then does nothing.
  for (LoyaltySort key : {LoyaltySort::CreationDate, LoyaltySort::ActivityTypeID, LoyaltySort::BranchID,
                          LoyaltySort::Points, LoyaltySort::PrepaidAmt})
    if (column == Cloud::LoyaltySortName(key)) return key;
  return std::nullopt;
}

}  // namespace

CustomerLoyalty::CustomerLoyalty(QObject* parent) : _ViewModelBase(parent), vm_(CustomerLoyaltyViewModel::GetInstance()) {}

int CustomerLoyalty::SortMark(const std::string& column) const {
  return sortMarks_.value(QString::fromStdString(column), 0).toInt();
}

QCoro::Task<> CustomerLoyalty::NavigatedToAsync() {
  const PageLife life(this);
  CustomerLoyaltyViewModel* const vm = vm_;  // lives for the run, unlike the page
  const std::string customerID = StateManager::GetNavigationParam("CustomerID").value_or("");
  const std::string wait = Wait;
  ShowDetails();
  co_await StateManager::BlockUI(true, wait);
  // Clears the member of an earlier visit, since the view model outlives the page and would show
  // it during the read.
  if (life) co_await vm->Reset(nullptr);
  if (!life) {
    // The overlay is not the page's own, so it is lowered even though the page is gone.
    co_await StateManager::BlockUI(false, wait);
    co_return;
  }
  if (customerID.empty()) {
    // The prompt is a dialog of its own: the overlay comes down for it.
    co_await StateManager::BlockUI(false, wait);
    const bool shown = co_await PromptForMemberAsync();
    // Staff who give no member have nothing to see here and go to the gift order state. A true
    // answer can also mean the prompt already switched state, which must not be overridden.
    if (life && !shown) StateManager::SetPOSState(POS_STATE::GIFTORDER);
    co_return;
  }
  const MembershipPtr member = co_await FindMember(customerID);
  // A null member is passed on too: an ID the cloud does not match leaves the page empty, without
  // a prompt.
  if (life) co_await vm->Reset(member);
  co_await StateManager::BlockUI(false, wait);
}

QCoro::Task<bool> CustomerLoyalty::PromptForMemberAsync() {
  const PageLife life(this);
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      T("MembershipText/Text"), T("SwipeMembership"), std::string(), std::nullopt);
  if (!life) co_return false;
  // Null when the answer carries no string; that, an empty text or any button but the primary one
  // counts as giving up.
  const auto* typed = std::any_cast<std::string>(&answer.Data);
  if (answer.Result != DiagResult::Primary || !typed || typed->empty()) co_return false;
  const std::string text = *typed;
  const std::string wait = Wait;
  CustomerLoyaltyViewModel* const vm = vm_;
  co_await StateManager::BlockUI(true, wait);
  const MembershipPtr member = co_await FindMember(text);
  // Without a match the view model is left alone, so a member shown before a change attempt stays
  // on the page.
  if (life && member) co_await vm->Reset(member);
  co_await StateManager::BlockUI(false, wait);
  if (!life) co_return false;
  if (member) co_return true;
  const std::string message = NoMatchMessage(text);
  const bool link = co_await DialogManager::PromptMessageAsync(message, T("CancelBtn/Content"), T("LinkToCustomer"));
  if (!life || !link) co_return false;
  StateManager::SetPOSState(POS_STATE::CUSTOMER);
  // True although no member is shown: it tells NavigatedToAsync that staff went on to the customer
  // page.
  co_return true;
}

QCoro::Task<> CustomerLoyalty::ChangeCustomer_Click() {
  const PageLife life(this);
  // The result is dropped on purpose, as giving up here keeps the page with its present member.
  co_await PromptForMemberAsync();
}

// The reload is sold as a card order of this terminal: the order, its membership line, then
// the card-order payment page. A step the order server refuses ends the reload here (the
// client shows its reason), so a line never joins a card order held from before.
QCoro::Task<> CustomerLoyalty::Reload_ClickAsync() {
  const PageLife life(this);
  // These are copies of the shared pointers, so the sale stays with the member and customer shown
  // at the tap, even if a Reset runs during the waits below.
  const auto member = vm_->Member();
  const auto customer = vm_->GetCustomer();
  if (!member || !customer) co_return;
  std::vector<Decimal> amounts;
  for (int a : ReloadAmounts) amounts.emplace_back(a);
  const Decimal amount = co_await VelkQuickPay::AskAsync(std::move(amounts));
  // Zero or less means no amount to sell, so no order is created.
  if (!life || amount <= Decimal(0)) co_return;
  const std::string wait = Wait;
  co_await StateManager::BlockUI(true, wait);
  const auto cardOrder = CO::CreateCardOrder(std::string("membership"), customer->ID, customer->FullName(),
                                             customer->FirstPhoneNumber());
  std::shared_ptr<CardOrder> withDetail;
  // The second argument is the credit before the reload: 20 on a credit of 15 passes 20 and 15,
  // not 35.
  if (cardOrder) withDetail = CO::CreateMembershipDetail(amount, member->PrepaidAmt);
  co_await StateManager::BlockUI(false, wait);
  if (!life || !withDetail) co_return;
  // Set before the state changes, so the card order is in place when the payment page opens.
  StateManager::SetCurrentCardOrder(withDetail);
  StateManager::SetPOSState(POS_STATE::GIFTPAYMENT);
}

QCoro::Task<> CustomerLoyalty::Redeem_ClickAsync() {
  const PageLife life(this);
  const auto member = vm_->Member();
  if (!member) co_return;
  co_await DialogManager::PromptMembershipRewardsDialog(member, std::nullopt, std::nullopt);
  if (!life) co_return;
  // Points and credit as the cloud holds them now, whatever the dialog did.
  const std::string wait = Wait;
  CustomerLoyaltyViewModel* const vm = vm_;
  co_await StateManager::BlockUI(true, wait);
  const MembershipPtr again = co_await ReadMembership(member->CustomerID);
  // If the second read gives nothing, the member shown before the dialog stays.
  if (life && again) co_await vm->Reset(again);
  co_await StateManager::BlockUI(false, wait);
}

void CustomerLoyalty::ShowDetails() { SetField(detailsShown_, true, "detailsShown"); }

QCoro::Task<> CustomerLoyalty::GetHistory() {
  const PageLife life(this);
  SetField(detailsShown_, false, "detailsShown");
  // Opening the history starts from its default sort, so no column keeps a mark from an earlier
  // visit.
  sortMarks_.clear();
  Q_EMIT sortMarksChanged();
  co_await vm_->History().NewFilter(LoyaltySort::CreationDate, false, true);
}

QCoro::Task<> CustomerLoyalty::Sorting(std::string column) {
  const PageLife life(this);
  const auto key = SortKey(column);
  if (!key) co_return;
  const QString name = QString::fromStdString(column);
  const int before = sortMarks_.value(name, 0).toInt();
  // Holds the direction before this tap, so the new one is its opposite. The first tap marks
  // Ascending and passes false, the second marks Descending and passes true, the third is like the
  // first.
  const bool ascending = before == int(SortOrder::Ascending);
  sortMarks_.clear();  // only the tapped column shows a mark
  sortMarks_[name] = int(ascending ? SortOrder::Descending : SortOrder::Ascending);
  Q_EMIT sortMarksChanged();
  co_await vm_->History().NewFilter(*key, ascending, false);
}

QCoro::Task<> CustomerLoyalty::Date_Changed(std::optional<DateTime> date) {
  const PageLife life(this);
  co_await vm_->History().NewFilter(std::move(date));
}

// QML cannot await a task, so these invokables hand it to LaunchGuarded and return no result.
void CustomerLoyalty::navigatedTo() { LaunchGuarded(NavigatedToAsync()); }
void CustomerLoyalty::changeCustomer() { LaunchGuarded(ChangeCustomer_Click()); }
void CustomerLoyalty::reload() { LaunchGuarded(Reload_ClickAsync()); }
void CustomerLoyalty::redeem() { LaunchGuarded(Redeem_ClickAsync()); }
void CustomerLoyalty::showHistory() { LaunchGuarded(GetHistory()); }
void CustomerLoyalty::showDetails() { Guarded([&] { ShowDetails(); }); }
// The column is converted to a string that the coroutine owns, so nothing refers to the QML
// argument after a wait.
void CustomerLoyalty::sortColumn(const QString& column) { LaunchGuarded(Sorting(column.toStdString())); }
void CustomerLoyalty::dateChanged(int year, int month, int day) {
  std::optional<DateTime> date;
  // Year 0 leaves the date empty, so Date_Changed passes on no day.
  if (year > 0) date = DateTime(year, month, day);
  LaunchGuarded(Date_Changed(date));
}

}  // namespace velk
