/*
 * Connects the board's QML to the shared online-order view model. Calls from QML arrive at the
 * lower-case methods at the end, which run a handler under Guarded or start a coroutine with
 * LaunchGuarded; the handler loads an order, changes its status or asks the user first. CanAction,
 * cleared by a Latch, holds off the handlers that check it while another is waiting. The page may
 * go during such a wait, so the action coroutines copy the view-model pointer beforehand and go on
 * with the copy. NavigatedTo subscribes to outside events; NavigatedFrom and the destructor undo
 * that.
 */
#include "views/online/OnlineOrderPage.h"

#include <QMetaObject>
#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/DialogsViews/ChoiceDialogs.h"
#include "shell/PageRegistry.h"
#include "shell/core/Converters.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/online/OnlineOrderDialogs.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

// The shell's shared dialogs the board shows.
constexpr const char* DateTimeDialogName = "VelkDateTimeDialog";
constexpr const char* CheckboxDialogName = "VelkCheckboxDialog";

// QML hands over plain strings, so an absent id or name arrives empty and is turned back into an
// empty optional here.
OptString Opt(const QString& s) { return s.isEmpty() ? OptString() : OptString(s.toStdString()); }

}  // namespace

void RegisterOnlineOrderPages() {
  PageRegistry::Register(POS_STATE::ONLINEORDER, QStringLiteral("OnlineOrderPage.qml"));
  RegisterOnlineOrderDialogs();
}

// Clears CanAction for the life of a guarded handler.
class OnlineOrderPage::Latch {
 public:
  // The caller tests CanAction before creating one. Latches must not be nested: the inner one
  // would set CanAction again while the outer handler is still running.
  explicit Latch(OnlineOrderPage* page) : page_(page) { page_->SetCanAction(false); }
  ~Latch() {
    if (page_) page_->SetCanAction(true);
  }
  // A copy would set CanAction again as soon as it was destroyed, ahead of the original.
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

 private:
  // Becomes null when the page is destroyed, so a latch held by a waiting coroutine does not write
  // to a dead page.
  QPointer<OnlineOrderPage> page_;
};

// The view model is a shared instance that the page does not own, which is what lets a coroutine
// finish its work after the page has gone.
OnlineOrderPage::OnlineOrderPage(QObject* parent) : _ViewModelBase(parent), vm_(OnlineOrderViewModel::GetInstance()) {}

OnlineOrderPage::~OnlineOrderPage() { Unsubscribe(); }

void OnlineOrderPage::SetCanAction(bool value) { SetField(CanAction, value, "canAction"); }

// Any type other than "delivery", a missing one included, gets the pickup time. Without settings
// the result is 0.
int32_t OnlineOrderPage::DefaultPrepMinutes(const OptString& orderType) {
  const auto settings = BranchData::Current()->DeliverySettings();
  if (!settings) return 0;
  return orderType == std::string("delivery") ? settings->DefaultDeliveryPrepTime : settings->DefaultPickupPrepTime;
}

// ---- Entering and leaving ---------------------------------------------------------------------

void OnlineOrderPage::NavigatedTo(const QVariant&) {
  // Comes before the fetch below, so the list is not loaded under filters left from an earlier
  // visit.
  vm_->ResetFilters();
  // Each branch leads to a fetch: directly when the status is already AllActive, otherwise through
  // the change of status.
  if (vm_->CurrentStatus() == OnlineOrderStatus::AllActive)
    Launch(vm_->SearchOrder());
  else
    vm_->SetCurrentStatus(OnlineOrderStatus::AllActive);  // fetches
  // Entering again without having left refreshes the list but must not subscribe twice, as the new
  // subscription would overwrite the old one, which could then no longer be removed.
  if (shown_) return;
  shown_ = true;
  QPointer<OnlineOrderPage> self(this);
  PageRegistry::SetLeaveHandler([self](const QString& next) {
    if (self) self->NavigatedFrom(next);
  });
  // Raised on the thread that delivered the LAN message: the fetch runs on the page's thread,
  // and not at all once the page was left.
  lanSub_ = UDPEventManager::UpdateOnlineOrderEvent.Subscribe([self](const void*) {
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(), [self] {
          if (self && self->shown_) Guarded([&] { Launch(self->vm_->SearchOrder()); });
        }, Qt::QueuedConnection);
  });
  loadSub_ = StateManager::LoadOrderEvent.Subscribe([self](const void*, const DisplayOrderEventArgs& args) {
    if (!self || args.PageType != POS_STATE::ONLINEORDER) return;
    // The id is copied because args is only a reference, while the call below may be queued and
    // run after the event has ended.
    const OptString id = args.OrderID;
    // AutoConnection runs the call at once if the event comes on the page's own thread and queues
    // it otherwise. The page is checked again inside, as it may have been left in between.
    QMetaObject::invokeMethod(
        self.data(), [self, id] {
          if (self && self->shown_) Guarded([&] { self->vm_->LoadOrder(id); });
        }, Qt::AutoConnection);
  });
}

// Runs from the leave handler and from destroyed(), so it has to bear being called twice; the
// second time Unsubscribe finds nothing left to remove. Clearing shown_ also stops calls that are
// already queued and a pending PageLoadedAsync.
void OnlineOrderPage::NavigatedFrom(const QString&) {
  shown_ = false;
  Unsubscribe();
}

void OnlineOrderPage::Unsubscribe() {
  if (lanSub_) UDPEventManager::UpdateOnlineOrderEvent.Unsubscribe(*lanSub_);
  if (loadSub_) StateManager::LoadOrderEvent.Unsubscribe(*loadSub_);
  lanSub_.reset();
  loadSub_.reset();
}

QCoro::Task<> OnlineOrderPage::PageLoadedAsync() {
  QPointer<OnlineOrderPage> self(this);
  co_await QCoro::sleepFor(std::chrono::milliseconds(LoadedDelayMs));
  // The page may have been destroyed or left during the delay. The pointer is tested first, since
  // shown_ is a member of the page.
  if (!self || !self->shown_) co_return;
  const auto id = StateManager::GetNavigationParam("OrderID");
  if (id && !id->empty()) self->vm_->LoadOrder(id);
}

void OnlineOrderPage::FilterChanged(const QString& tag) {
  const std::string name = tag.toStdString();
  // The tag must be spelled exactly like a status's name in the enum's member table; another tag
  // changes nothing.
  for (const auto& m : EnumInfoOf<OnlineOrderStatus>().Members)
    if (m.Name == name) {
      vm_->SetCurrentStatus(OnlineOrderStatus(m.Value));  // None is ignored
      return;
    }
}

// ---- Row taps ---------------------------------------------------------------------------------

void OnlineOrderPage::NewOrderClick(const OptString& orderID) { vm_->LoadOrder(orderID); }

void OnlineOrderPage::OpenOrderClick(const OptString& orderID) {
  if (!CanAction) return;
  Latch latch(this);
  vm_->LoadOrder(orderID);
}

// The arguments are taken by value because the coroutine outlives the call: the caller's
// temporaries are gone by the time the permission prompt is answered.
QCoro::Task<> OnlineOrderPage::ClosedOrderClickAsync(OptString orderID, OptString serverName) {
  if (!CanAction) co_return;
  OnlineOrderViewModel* vm = vm_;
  Latch latch(this);
  const bool allowed = co_await MayActOn(serverName);
  if (allowed) vm->LoadOrder(orderID);
}

// The order's own server may act without a prompt. Others, and a terminal with no current staff,
// need the FullAccessOrders permission.
QCoro::Task<bool> OnlineOrderPage::MayActOn(OptString serverName) {
  const auto staff = StateManager::CurrentStaff();
  if (staff && staff->NickName == serverName) co_return true;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
  co_return allowed;
}

QCoro::Task<DialogAnswer> OnlineOrderPage::ShowDialog(DialogRequest request) {
  // The guard lives until the answer is in, so it covers the whole time the dialog is open. If
  // none is given, the caller gets a failed answer, which it treats like a cancelled dialog.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return DialogAnswer::Failure();
  DialogAnswer answer = co_await DialogManager::Show(std::move(request));
  co_return answer;
}

// ---- Actions ----------------------------------------------------------------------------------

QCoro::Task<> OnlineOrderPage::AcceptOrderAsync() {
  QPointer<OnlineOrderPage> self(this);
  OnlineOrderViewModel* vm = vm_;
  // Paired with the BlockUI(false) at the end. A co_return added between the two would leave the
  // UI blocked, so the cases below are nested instead of returning early.
  co_await StateManager::BlockUI(true, std::string("Accepting Order"));
  // Everything is checked after the wait, as the page, the latch and the current order may all
  // have changed during it.
  if (self && CanAction && vm->CurrentOrder()) {
    Latch latch(this);
    // Reads the order again by its id, so the decisions below rest on its present state and not on
    // what was loaded when it was opened.
    auto order = CO::GetOrder(vm->CurrentOrder()->ID);
    vm->SetCurrentOrder(order);
    // An order that is gone or was missed is not accepted; the list is only fetched again.
    if (!order || order->OriginStatus == std::string("missed")) {
      co_await vm->SearchOrder();
    } else if (order->OriginPlatform == std::string(OrderStrings::ORIGIN_PLATFORM_CATERING)) {
      vm->MarkOrderAsCatering();
    } else {
      DialogRequest request;
      request.Dialog = VelkMinutesDialog::Name;
      request.Args[VelkMinutesDialog::DefaultMinutesArg] = std::to_string(DefaultPrepMinutes(order->OrderType));
      const DialogAnswer answer = co_await ShowDialog(std::move(request));
      // Only Confirm accepts: a cancelled, dismissed or failed dialog leaves the order as it is.
      const auto minutes = VelkMinutesDialog::GetMinutes(answer);
      if (minutes) {
        // Two minutes are taken off the due time before comparing. An order due at 12:30 is still
        // scheduled at 12:28, since 12:28 >= 12:28 holds, but at 12:29 it goes straight to in
        // progress. So does an order without a due time.
        const bool dueLater = order->TimeDue && *order->TimeDue - TimeSpan::FromMinutes(2) >= DateTime::Now();
        if (dueLater)
          vm->MarkOrderAsScheduled(*minutes);
        else
          vm->MarkOrderAsInProgress(*minutes, true);
      }
    }
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OnlineOrderPage::RejectOrderAsync() {
  QPointer<OnlineOrderPage> self(this);
  OnlineOrderViewModel* vm = vm_;
  co_await StateManager::BlockUI(true, std::string("Rejecting Order"));
  const auto order = vm->CurrentOrder();
  if (self && CanAction && order) {
    Latch latch(this);
    // Orders from delivery platforms need a reason code and go through the reject dialog; for the
    // others a yes or no is enough.
    if (OrderStrings::IsThirdPartyOnlineOrderPlatform(order->OriginPlatform)) {
      DialogRequest request;
      request.Dialog = VelkOrderRejectDialog::Name;
      // The dialog casts the payload back to a shared pointer to Order, so exactly that type has
      // to be stored here.
      request.Payload = order;
      const DialogAnswer answer = co_await ShowDialog(std::move(request));
      const auto reason = VelkOrderRejectDialog::Reason(answer);
      if (reason) vm->MarkOrderAsReject(reason->first, reason->second);
    } else {
      const bool confirmed = co_await DialogManager::PromptMessageAsync(
          Globals::GetTranslatedString("AreYouSureReject"), Globals::GetTranslatedString("No"),
          Globals::GetTranslatedString("Yes"));
      if (confirmed) vm->MarkOrderAsReject();
    }
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

// Serves both markReady and a tap on an in-progress row. The order's id is passed in, so the order
// marked need not be the one currently loaded.
QCoro::Task<> OnlineOrderPage::MarkReadyOf(OptString orderID, OptString serverName) {
  if (!CanAction) co_return;
  OnlineOrderViewModel* vm = vm_;  // the page may go while a prompt is open
  // Held through the permission prompt and released on each way out, a refusal included.
  Latch latch(this);
  const bool allowed = co_await MayActOn(serverName);
  if (!allowed) co_return;
  co_await StateManager::BlockUI(true, std::string("Notifying customer"));
  vm->MarkOrderAsReady(orderID);
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OnlineOrderPage::MarkReadyAsync() {
  const auto order = vm_->CurrentOrder();
  if (!order) co_return;
  co_await MarkReadyOf(order->ID, order->ServerName);
}

QCoro::Task<> OnlineOrderPage::InprogressOrderAsync(OptString orderID, OptString serverName) {
  return MarkReadyOf(std::move(orderID), std::move(serverName));
}

// The payment status decides what a tap on a ready order does: "open" leads to payment and "paid"
// completes the order. Any other status, or an order that cannot be locked, leaves things as they
// are.
QCoro::Task<> OnlineOrderPage::ReadyOrderAsync(OptString orderID, OptString orderStatus) {
  if (!CanAction) co_return;
  OnlineOrderViewModel* vm = vm_;
  Latch latch(this);
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  if (orderStatus == std::string("open")) {
    // The payment page takes the payment of the order this terminal now holds.
    if (CO::LockOrder(orderID)) StateManager::SetPOSState(POS_STATE::PAYMENT);
  } else if (orderStatus == std::string("paid")) {
    vm->MarkOrderAsCompleted(orderID);
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OnlineOrderPage::TimeDueChangeAsync() {
  if (!CanAction) co_return;
  OnlineOrderViewModel* vm = vm_;
  const auto order = vm->CurrentOrder();
  if (!order) co_return;
  Latch latch(this);
  const bool allowed = co_await MayActOn(order->ServerName);
  if (!allowed) co_return;
  DialogRequest request;
  request.Dialog = DateTimeDialogName;
  // The dialog starts from the present due time, or from now for an order without one.
  request.Args["Default"] = order->TimeDue.value_or(DateTime::Now()).ToIsoString();
  request.Args["PrepMinutes"] = std::to_string(DefaultPrepMinutes(order->OrderType));
  const DialogAnswer answer = co_await ShowDialog(std::move(request));
  const auto* result = std::any_cast<DueTimeRequest>(&answer.Value);
  // The null test covers an answer that carries no DueTimeRequest, so nothing is updated without a
  // value from the dialog.
  if (answer.Failed || answer.Result != DiagResult::Primary || !result) co_return;
  const DueTimeRequest due = *result;
  if (vm->UpdateTimeDue(due)) {
    const std::string when = due.DueTime ? due.DueTime->ToString("M/d/yyyy h:mm:ss tt") : std::string();
    StateManager::SuccessToastEvent("Due Time Updated: " + when);
  }
}

QCoro::Task<> OnlineOrderPage::QuickMarkAsync() {
  OnlineOrderViewModel* vm = vm_;
  // Read once, before the dialog, so the permission check and the name recorded on a void belong
  // to the same person even if the staff changes meanwhile.
  const auto staff = StateManager::CurrentStaff();
  auto complete = std::make_shared<CheckBoxItemEntity>(Globals::GetTranslatedString("MarkPaidOOAsComplete"), 1, true);
  complete->SetIsChecked(true);
  auto voidRow = std::make_shared<CheckBoxItemEntity>(Globals::GetTranslatedString("MarkUnpaidOOAsVoid"), 2,
                                                      staff && staff->HasPermission({PermissionType::VoidOrders}));
  DialogRequest request;
  request.Dialog = CheckboxDialogName;
  request.Args["Title"] = Globals::GetTranslatedString("QuickMark");
  request.Args["Message"] = std::string();
  // The dialog gets the same two shared objects that this method keeps, which is how the ticks can
  // be read from them after it closes.
  request.Payload = VelkCheckboxDialog::Options{complete, voidRow};
  const DialogAnswer answer = co_await ShowDialog(std::move(request));
  if (answer.Failed || answer.Result != DiagResult::Primary) co_return;

  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  const OptString nick = staff ? staff->NickName : std::nullopt;
  if (complete->IsChecked()) {
    // The ready orders as shown now: every completion reloads the list.
    const auto ready = vm->ReadyList().Shown();
    // Runs over a copy, as auto drops the reference that Shown() returns. A reload during the loop
    // therefore cannot invalidate it.
    for (const auto& o : ready)
      if (o->OrderStatus == std::string("paid")) vm->MarkOrderAsCompleted(o->ID);
  }
  if (voidRow->IsChecked() && voidRow->IsEnabled) {
    std::vector<std::string> reasons;
    for (const auto& r : BranchData::GetVoidReasons())
      if (r) reasons.push_back(*r);
    const OptString reason = co_await DialogManager::PromptSelectionDialog(reasons, Globals::GetTranslatedString("SelectVoid"));
    // Without a reason nothing is voided, but completions already made stand and the steps after
    // the loop still run.
    if (reason) {
      // Taken afresh, because the completions above and the wait for a reason may have changed the
      // list.
      const auto ready = vm->ReadyList().Shown();
      for (const auto& o : ready) {
        if (o->OrderStatus != std::string("open")) continue;
        // Only an order this terminal holds is voided: another terminal may be taking its payment.
        if (CO::LockOrder(o->ID)) CO::VoidOrder(o->ID, reason, nick, nick, false);
      }
    }
  }
  // Reached whether or not something was voided, as the loop above may leave this terminal holding
  // an order.
  CO::UnlockOrder();
  // The voids go to CommunicationOrder directly, past the view model, so the list has to be
  // fetched again here.
  co_await vm->SearchOrder();
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

// ---- QML --------------------------------------------------------------------------------------

void OnlineOrderPage::navigatedTo(const QVariant& parameter) {
  Guarded([&] { NavigatedTo(parameter); });
}
void OnlineOrderPage::pageReady() { LaunchGuarded(PageLoadedAsync()); }
// Teardown from QML takes the same path as leaving, in case the leave handler did not run.
void OnlineOrderPage::destroyed() { NavigatedFrom(QString()); }
void OnlineOrderPage::filterChanged(const QString& tag) {
  Guarded([&] { FilterChanged(tag); });
}
// The name of the tapped list selects the action. A new order opens at once, an in-progress one is
// marked ready, a ready one is paid or completed, and a completed or void one opens after the
// permission check. Other names open the order if no action is running.
void OnlineOrderPage::rowClicked(const QString& list, const QString& orderID, const QString& serverName,
                                 const QString& orderStatus) {
  const OptString id = Opt(orderID);
  if (list == QLatin1String("New")) {
    Guarded([&] { NewOrderClick(id); });
  } else if (list == QLatin1String("InProgress")) {
    LaunchGuarded(InprogressOrderAsync(id, Opt(serverName)));
  } else if (list == QLatin1String("Ready")) {
    LaunchGuarded(ReadyOrderAsync(id, Opt(orderStatus)));
  } else if (list == QLatin1String("Completed") || list == QLatin1String("Void")) {
    LaunchGuarded(ClosedOrderClickAsync(id, Opt(serverName)));
  } else {
    Guarded([&] { OpenOrderClick(id); });
  }
}
// These calls only start the coroutine and do not wait for it, so QML learns the outcome through
// the changed state.
void OnlineOrderPage::acceptOrder() { LaunchGuarded(AcceptOrderAsync()); }
void OnlineOrderPage::rejectOrder() { LaunchGuarded(RejectOrderAsync()); }
void OnlineOrderPage::markReady() { LaunchGuarded(MarkReadyAsync()); }
void OnlineOrderPage::timeDueChange() { LaunchGuarded(TimeDueChangeAsync()); }
void OnlineOrderPage::quickMark() { LaunchGuarded(QuickMarkAsync()); }

}  // namespace velk
