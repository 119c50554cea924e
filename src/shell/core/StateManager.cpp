/*
 * Keeps the page history, customer, navigation parameters and notifications behind stateMutex and
 * raises events after releasing it. A page request runs through SetPOSState: parameters are
 * stored, Guarded may turn the page into HOME, the history is updated and subscribers are told.
 * OrderManager stands on both sides of this, supplying the order that Guarded checks and releasing
 * it through its listener when the page leaves the order states. The current page, staff and card
 * order are held by SessionState, to which the methods here forward.
 */
#include "shell/core/StateManager.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <QCoreApplication>

#include "model/LoggingService.h"
#include "model/OrderStrings.h"
#include "model/core/AppLanguage.h"
#include "model/core/OwnedWait.h"
#include "model/utils/StringUtil.h"
#include "shell/core/OrderManager.h"

namespace velk {

namespace {

// Not recursive: a method that calls another locking one, as SetPOSState does with
// SetCurrentCustomer, has to release it first.
std::mutex stateMutex;
std::shared_ptr<Customer> currentCustomer;
std::vector<POS_STATE> stateHistory;
StateManager::NavigationParams navigationParam;
std::vector<std::shared_ptr<NotificationDTO>> allNotifications;
std::shared_ptr<INotificationFeed> notificationFeed;
StateManager::SettleWait settleWait;
// Atomic, so it is read and written without relying on stateMutex.
std::atomic<SETUP_STATE> setupState{SETUP_STATE::INIT};

// States shown without being recorded in the history.
bool IsUnrecorded(POS_STATE s) {
  switch (s) {
    case POS_STATE::SPLIT:
    case POS_STATE::GIFTPAYMENT:
    case POS_STATE::GIFTCARD:
    case POS_STATE::CERTIFICATE:
    case POS_STATE::MEMBERSHIP:
    case POS_STATE::HOUSEACCOUNT: return true;
    default: return false;
  }
}

// ORDER and PAYMENT need a current order they can work on; otherwise HOME is shown.
POS_STATE Guarded(POS_STATE state) {
  if (state != POS_STATE::ORDER && state != POS_STATE::PAYMENT) return state;
  const auto order = OrderManager::CurrentOrder();
  if (!order) return POS_STATE::HOME;
  const auto& status = order->OrderStatus;
  if (state == POS_STATE::ORDER) {
    // An open order with a deposit of 20 cannot be edited, so ORDER becomes HOME, but it can still
    // be paid, so PAYMENT stays.
    const bool editable = order->DepositAmount() <= Decimal() && status == OrderStrings::ORDERSTATUS_OPEN;
    return editable ? state : POS_STATE::HOME;
  }
  const bool payable = status != OrderStrings::ORDERSTATUS_PAID && status != OrderStrings::ORDERSTATUS_VOID;
  return payable ? state : POS_STATE::HOME;
}

void Erase(std::vector<POS_STATE>& list, POS_STATE s) { std::erase(list, s); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page state.

POS_STATE StateManager::CurrentPOSState() { return SessionState::CurrentPOSState(); }
// Changes only the stored state: no guard, history entry or event, unlike SetPOSState.
void StateManager::SetCurrentPOSState(POS_STATE state) { SessionState::SetCurrentPOSState(state); }

void StateManager::SetPOSState(POS_STATE state, std::span<const NavigationPair> pairs) {
  {
    // Done before the same-page check, so a request for the page already shown still replaces the
    // parameters, though no event follows. A missing or repeated name throws before the page
    // changes.
    std::lock_guard lock(stateMutex);
    navigationParam.clear();
    for (const auto& [name, value] : pairs) {
      if (!name) throw std::invalid_argument("navigation parameter without a name");
      if (!navigationParam.emplace(*name, value).second) {
        throw std::invalid_argument("navigation parameter \"" + *name + "\" given twice");
      }
    }
  }
  if (state == CurrentPOSState()) return;

  // Not repeated after the guard: a refused request made while HOME is shown announces HOME.
  state = Guarded(state);
  {
    std::lock_guard lock(stateMutex);
    if (state == POS_STATE::HOME) stateHistory.clear();
    SessionState::SetCurrentPOSState(state);
    // From HOME, ORDER, PAYMENT a move to SPLIT keeps PAYMENT as the page to return to, while a
    // move to GIFTCARD leaves HOME, ORDER.
    if (state != POS_STATE::SPLIT) Erase(stateHistory, POS_STATE::PAYMENT);
    if (!IsUnrecorded(state)) {
      // Removing the state first keeps it in the history once, at its latest place: from HOME,
      // FLOORPLAN, ORDER a move to FLOORPLAN gives HOME, ORDER, FLOORPLAN.
      Erase(stateHistory, state);
      stateHistory.push_back(state);
    }
  }
  // Outside the block above because SetCurrentCustomer takes stateMutex itself.
  if (!OrderManager::IsOrderState(state)) SetCurrentCustomer(nullptr);
  LoggingService::LogPageChangeEvent(state);
  // Raised last, when state, history and customer are settled. Both arguments are the new state,
  // so a subscriber cannot learn the previous page from them.
  POSStateChangedEvent.Raise(state, state);
}

void StateManager::RestorePreviousState() {
  POS_STATE target = POS_STATE::HOME;
  {
    std::lock_guard lock(stateMutex);
    const POS_STATE current = SessionState::CurrentPOSState();
    // The shown page is taken off only if it is the last entry. With HOME, FLOORPLAN, ORDER and
    // ORDER shown, the target is FLOORPLAN; with the unrecorded MEMBERSHIP shown nothing is
    // removed and the target is ORDER. An empty history leads to HOME.
    if (!stateHistory.empty() && current != POS_STATE::HOME && stateHistory.back() == current) {
      stateHistory.pop_back();
    }
    if (!stateHistory.empty()) target = stateHistory.back();
  }
  SetPOSState(target);
}

void StateManager::RemoveStateHistory(std::initializer_list<POS_STATE> states) {
  RemoveStateHistory(std::span<const POS_STATE>(states.begin(), states.size()));
}

void StateManager::RemoveStateHistory(std::span<const POS_STATE> states) {
  std::lock_guard lock(stateMutex);
  for (POS_STATE s : states) Erase(stateHistory, s);
}

std::vector<POS_STATE> StateManager::StateHistory() {
  std::lock_guard lock(stateMutex);
  return stateHistory;
}

StateManager::NavigationParams StateManager::NavigationParam() {
  std::lock_guard lock(stateMutex);
  return navigationParam;
}

std::optional<std::string> StateManager::GetNavigationParam(std::string_view name) {
  std::lock_guard lock(stateMutex);
  const auto it = navigationParam.find(name);
  // An unknown name and a parameter given without a value both come back as none.
  return it == navigationParam.end() ? std::nullopt : it->second;
}

SETUP_STATE StateManager::SetupState() { return setupState.load(); }

void StateManager::SetSetupState(SETUP_STATE state) {
  setupState.store(state);
  SetupStateChangedEvent.Raise(CurrentPOSState(), state);
}

// The payment state is only announced, not stored here.
void StateManager::SetPaymentState(PAYMENT_STATE state) { PaymentStateChangedEvent.Raise(CurrentPOSState(), state); }

// ---------------------------------------------------------------------------------------------
// Staff, customer, card order.

std::shared_ptr<Staff> StateManager::CurrentStaff() { return SessionState::CurrentStaff(); }

void StateManager::SetStaff(std::shared_ptr<Staff> staff) {
  std::shared_ptr<Staff> old;
  if (!SessionState::ReplaceStaff(staff, old)) return;
  // Signing in from nobody and signing out are not recorded.
  if (old && staff) LoggingService::LogStaffEvent(staff);
  StaffChangedEvent.Raise(nullptr, staff);
}

std::shared_ptr<Customer> StateManager::CurrentCustomer() {
  std::lock_guard lock(stateMutex);
  return currentCustomer;
}

void StateManager::SetCurrentCustomer(std::shared_ptr<Customer> customer) {
  std::shared_ptr<Customer> old;
  {
    std::lock_guard lock(stateMutex);
    // Compares objects, so another copy of the same customer counts as a change. It also keeps
    // SetPOSState quiet when it clears a customer that is already none.
    if (customer == currentCustomer) return;
    old = std::exchange(currentCustomer, customer);
  }
  // Logged only when one customer replaces another, not when the first is set or the last is
  // cleared.
  if (old && customer) LoggingService::LogCustomerEvent(customer);
  CustomerChangedEvent.Raise(nullptr, customer);
}

std::shared_ptr<CardOrder> StateManager::CurrentCardOrder() { return SessionState::CurrentCardOrder(); }

void StateManager::SetCurrentCardOrder(std::shared_ptr<CardOrder> cardOrder) {
  SessionState::SetCurrentCardOrder(std::move(cardOrder));
}

// Signs the staff out and drops the card order; customer, page and history stay as they are.
void StateManager::Reset() {
  SetStaff(nullptr);
  SetCurrentCardOrder(nullptr);
}

int32_t StateManager::CurrentLanguage() { return AppLanguage::CurrentLanguage(); }

// ---------------------------------------------------------------------------------------------
// Busy overlay, notifications, orders shown on a page.

QCoro::Task<> StateManager::BlockUI(bool block, std::optional<std::string> reason, std::function<void()> callback) {
  const BlockEventArgs args(block, std::move(reason), std::move(callback));
  SettleWait wait;
  {
    std::lock_guard lock(stateMutex);
    // Copied under the lock and used after it, since the lock must not be held across the wait.
    wait = settleWait;
  }
  // Blocking is announced before the wait and unblocking after it, so a caller that awaits this
  // resumes with the overlay already announced either way.
  if (block) POSIsBusyEvent.Raise(nullptr, args);
  // Ends at once when the application goes away.
  co_await PauseOrHook(QCoreApplication::instance(), BlockSettleTime, std::move(wait));
  if (!block) POSIsBusyEvent.Raise(nullptr, args);
}

void StateManager::SetSettleWait(SettleWait wait) {
  std::lock_guard lock(stateMutex);
  settleWait = std::move(wait);
}

std::vector<std::shared_ptr<NotificationDTO>> StateManager::AllNotificationList() {
  std::lock_guard lock(stateMutex);
  return allNotifications;
}

int32_t StateManager::RefreshNotifications() {
  std::shared_ptr<INotificationFeed> feed;
  {
    std::lock_guard lock(stateMutex);
    // Emptied before the feed is asked, so a failed read leaves no old entries behind. The feed is
    // called without the lock because it may take time.
    allNotifications.clear();
    feed = notificationFeed;
  }
  std::vector<std::shared_ptr<NotificationDTO>> unread;
  if (feed) {
    try {
      unread = feed->GetNotifications(false);
    } catch (const std::exception& e) {
      // A reply that cannot be read counts as an empty one, as a failed read does.
      LoggingService::LogPOSEvent(std::string("RefreshNotifications"), e);
    }
  }
  std::lock_guard lock(stateMutex);
  for (auto& n : unread) {
    // Null entries are left out, so the returned count can be lower than the number the feed
    // delivered.
    if (n) allNotifications.push_back(std::move(n));
  }
  return static_cast<int32_t>(allNotifications.size());
}

std::shared_ptr<INotificationFeed> StateManager::SetNotificationFeed(std::shared_ptr<INotificationFeed> feed) {
  std::lock_guard lock(stateMutex);
  // The swap leaves the previous feed in the parameter, which is returned to the caller.
  notificationFeed.swap(feed);
  return feed;
}

void StateManager::DisplayOrderRequest(const std::optional<std::string>& orderID, POS_STATE pageType) {
  if (!orderID || orderID->empty()) return;
  LoadOrderEvent.Raise(nullptr, DisplayOrderEventArgs{orderID, pageType});
}

void StateManager::ResetForTests() {
  POSStateChangedEvent.Clear();
  SetupStateChangedEvent.Clear();
  PaymentStateChangedEvent.Clear();
  LoadOrderEvent.Clear();
  CustomerChangedEvent.Clear();
  StaffChangedEvent.Clear();
  POSIsBusyEvent.Clear();
  ToastEvent.Clear();
  // Take over the old objects so that their destructors run after the lock is released.
  std::shared_ptr<Customer> customer;
  std::shared_ptr<INotificationFeed> feed;
  {
    std::lock_guard lock(stateMutex);
    customer = std::exchange(currentCustomer, nullptr);
    feed = std::exchange(notificationFeed, nullptr);
    stateHistory.clear();
    navigationParam.clear();
    allNotifications.clear();
    settleWait = nullptr;
    setupState.store(SETUP_STATE::INIT);
  }
  SessionState::ResetForTests();
}

}  // namespace velk
