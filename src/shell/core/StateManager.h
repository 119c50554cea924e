#pragma once
// Process-wide state of the terminal's user interface: the page shown with its navigation
// parameters and back history, the start-up state, the signed-in staff member, the current
// customer and card order, the unread notifications, and the event hub through which any layer
// asks for a toast, the busy overlay, a payment sub-view or an order shown on a page.
//
// Pages never navigate themselves: they call SetPOSState or RestorePreviousState and the main
// page navigates when POSStateChangedEvent fires. Every operation is meant for the UI thread,
// except the toast operations and the plain readers, which any thread may call.
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QCoroTask>

#include "model/CardOrder.h"
#include "model/Customer.h"
#include "model/Enums.h"
#include "model/OnlineOrders.h"
#include "model/SessionState.h"
#include "model/Staff.h"
#include "model/ToastEvents.h"
#include "model/core/Event.h"

namespace velk {

// The busy overlay: raised or lowered, its text, and an optional cancel action (when present
// the overlay offers a cancel button that runs it).
struct BlockEventArgs {
  bool IsBlock = false;
  std::optional<std::string> Message;
  std::function<void()> Callback;

  BlockEventArgs(bool isBlock, std::optional<std::string> message, std::function<void()> callback)
      : IsBlock(isBlock), Message(std::move(message)), Callback(std::move(callback)) {}
};

// Asks the shown page of type PageType to display an order.
struct DisplayOrderEventArgs {
  std::optional<std::string> OrderID;
  POS_STATE PageType = POS_STATE::NONE;
};

// Where the unread notifications come from (the order server's notification list). The
// order-server client installs an implementation at start; without one the list stays empty.
class INotificationFeed {
 public:
  virtual ~INotificationFeed() = default;
  // The notifications with that read flag; empty when the reply is empty or the request failed.
  virtual std::vector<std::shared_ptr<NotificationDTO>> GetNotifications(bool read) = 0;
};

// ToastEvent and the toast functions are those of ToastEvents, under this name too.
class StateManager : public ToastEvents {
 public:
  using NavigationPair = std::pair<std::optional<std::string>, std::optional<std::string>>;
  using NavigationParams = std::map<std::string, std::optional<std::string>, std::less<>>;
  // How BlockUI waits for the overlay to settle; a test installs its own.
  using SettleWait = std::function<QCoro::Task<>(std::chrono::milliseconds)>;
  static constexpr std::chrono::milliseconds BlockSettleTime{100};

  // ---------------------------------------------------------------------------------------------
  // Events. Each is raised synchronously on the calling thread; a subscriber that wants the UI
  // thread hops there itself. A subscriber's exception reaches the operation's caller, except
  // for toasts.

  // Sender and argument: the new state.
  static inline Event<POS_STATE, POS_STATE> POSStateChangedEvent;
  // Sender: the current page state.
  static inline Event<POS_STATE, SETUP_STATE> SetupStateChangedEvent;
  static inline Event<POS_STATE, PAYMENT_STATE> PaymentStateChangedEvent;
  // The remaining events have no sender (always nullptr).
  static inline Event<const void*, const DisplayOrderEventArgs&> LoadOrderEvent;
  static inline Event<const void*, const std::shared_ptr<Customer>&> CustomerChangedEvent;
  static inline Event<const void*, const std::shared_ptr<Staff>&> StaffChangedEvent;
  static inline Event<const void*, const BlockEventArgs&> POSIsBusyEvent;

  // ---------------------------------------------------------------------------------------------
  // Toasts: ErrorToastEvent (also with a format and its arguments), InfoToastEvent,
  // SuccessToastEvent and HandleLaterToastEvent (ToastEvents).

  // ---------------------------------------------------------------------------------------------
  // Page state.

  // The page currently shown (NONE before the first change).
  static POS_STATE CurrentPOSState();
  // Changes the page state:
  //  1. NavigationParam is emptied and refilled with the pairs in order; a missing or repeated
  //     name throws std::invalid_argument, the state unchanged (the pairs added so far stay).
  //  2. The state already shown: nothing more (no event, no history change, no telemetry).
  //  3. ORDER becomes HOME without a current order, with one holding a deposit or one that is
  //     not "open"; PAYMENT becomes HOME without a current order or with one "paid" or "void".
  //  4. HOME empties the history; a refused ORDER or PAYMENT runs through as a HOME change
  //     even while HOME is shown, and announces HOME again.
  //  5. Any state but SPLIT drops PAYMENT from the history; every state but SPLIT, GIFTPAYMENT,
  //     GIFTCARD, CERTIFICATE, MEMBERSHIP and HOUSEACCOUNT moves to the end of the history.
  //  6. Outside the order-in-progress states the current customer is cleared; then the "Page"
  //     telemetry event and POSStateChangedEvent.
  static void SetPOSState(POS_STATE state, std::span<const NavigationPair> pairs);
  static void SetPOSState(POS_STATE state, std::initializer_list<NavigationPair> pairs = {}) {
    SetPOSState(state, std::span<const NavigationPair>(pairs.begin(), pairs.size()));
  }
  // Goes back one recorded page: the current state, unless HOME, is dropped from the end of the
  // history; then SetPOSState without pairs with the last entry, or HOME.
  static void RestorePreviousState();
  static void RemoveStateHistory(std::initializer_list<POS_STATE> states);
  static void RemoveStateHistory(std::span<const POS_STATE> states);
  // The back history, oldest first (a copy; every state occurs at most once).
  static std::vector<POS_STATE> StateHistory();
  // The pairs of the last SetPOSState call (a copy), and one value by name.
  static NavigationParams NavigationParam();
  static std::optional<std::string> GetNavigationParam(std::string_view name);

  // Only sets the state, with no rule, event or telemetry (tests of other layers).
  static void SetCurrentPOSState(POS_STATE state);

  static SETUP_STATE SetupState();
  // Stores it and raises SetupStateChangedEvent, also when unchanged.
  static void SetSetupState(SETUP_STATE state);
  // Raises PaymentStateChangedEvent; stores nothing.
  static void SetPaymentState(PAYMENT_STATE state);

  // ---------------------------------------------------------------------------------------------
  // Who and what the work is for.

  // The signed-in staff member, or null.
  static std::shared_ptr<Staff> CurrentStaff();
  // The same object: nothing. Otherwise a member replacing another member is recorded ("Staff"
  // telemetry for the new one), the member is stored and StaffChangedEvent raised.
  static void SetStaff(std::shared_ptr<Staff> staff);
  // The same as SetStaff.
  static void SetCurrentStaff(std::shared_ptr<Staff> staff) { SetStaff(std::move(staff)); }

  // The customer attached to the work in progress, or null.
  static std::shared_ptr<Customer> CurrentCustomer();
  // As SetStaff, with "Customer" telemetry and CustomerChangedEvent (also for none).
  static void SetCurrentCustomer(std::shared_ptr<Customer> customer);

  // The card order being sold or paid, or null. Setting it raises nothing.
  static std::shared_ptr<CardOrder> CurrentCardOrder();
  static void SetCurrentCardOrder(std::shared_ptr<CardOrder> cardOrder);

  // SetStaff with none, then drops the current card order.
  static void Reset();

  // Display language of names: 1 while the application's language is "en-US", else 2. Read
  // afresh on every call (AppLanguage::CurrentLanguage).
  static int32_t CurrentLanguage();

  // ---------------------------------------------------------------------------------------------
  // Busy overlay, notifications, orders shown on a page.

  // Must be started on the UI thread. block = true raises POSIsBusyEvent at once and completes
  // after the settle time, so a caller that awaits it and then makes a blocking call lets the
  // overlay appear first; block = false waits the settle time, then raises the event. A
  // subscriber's exception faults the task.
  static QCoro::Task<> BlockUI(bool block, std::optional<std::string> reason = std::nullopt,
                               std::function<void()> callback = nullptr);
  // Replaces the settle wait (null restores the default, a QtCore timer of BlockSettleTime).
  static void SetSettleWait(SettleWait wait);

  // The unread notifications (a copy).
  static std::vector<std::shared_ptr<NotificationDTO>> AllNotificationList();
  // Empties the list, appends the unread notifications of the order server and returns the
  // count.
  static int32_t RefreshNotifications();
  // Installs the notification source (null removes it); returns the previous one.
  static std::shared_ptr<INotificationFeed> SetNotificationFeed(std::shared_ptr<INotificationFeed> feed);

  // Nothing for a missing or empty order id; otherwise LoadOrderEvent with both.
  static void DisplayOrderRequest(const std::optional<std::string>& orderID, POS_STATE pageType);

  // Back to the state of a fresh start: no subscribers, NONE and INIT, empty history and
  // parameters, nobody signed in, no customer, card order or notifications, the default settle
  // wait and no notification source.
  static void ResetForTests();
};

}  // namespace velk
