/*
 * Runs the page's entry and exit, its controls and the actions on one order; list work goes to the
 * shared view model, order work to OrderManager's current order. QML enters through the lower-case
 * methods at the end, which launch the coroutines or call the plain handlers. An order id from a
 * click, a navigation parameter or LoadOrderEvent ends in ShowOrderPreviewDialog, which locks the
 * order, waits for the chosen action, checks who may act and hands over to HandleRequestedAction
 * or another page. The actions read the current order again after their prompts, so it must stay
 * current until then. Coroutines test a PageLife before touching the page after an await, as it
 * may have been left meanwhile.
 */
#include "views/overview/OrdersOverview.h"

#include <QMetaObject>
#include <QPointer>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/online/OnlineOrderDialogs.h"
#include "views/order/OrderVoid.h"
#include "views/order/VelkOrderPreviewDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

QString Tr(const char* key) { return QString::fromStdString(Globals::GetTranslatedString(key)); }

// The range entries' text keys, in list order.
constexpr const char* RangeKeys[] = {"OverviewLastCloseout/Text", "OverviewToday/Text", "OverviewYesterday/Text",
                                     "OverviewLast7Days/Text", "OverviewCustomRange/Text"};

// The names must match exactly. An empty nickname is ruled out first, otherwise it would match an
// order whose server name is empty too.
bool IsOwnOrder() {
  const auto order = OrderManager::CurrentOrder();
  const auto staff = StateManager::CurrentStaff();
  // Nobody signed in owns no order.
  return order && staff && staff->NickName && !staff->NickName->empty() && order->ServerName == staff->NickName;
}

}  // namespace

void RegisterOrdersOverviewPages() { PageRegistry::Register(POS_STATE::DTW, QStringLiteral("OrdersOverview.qml")); }

OrdersOverview::OrdersOverview(QObject* parent) : _ViewModelBase(parent), vm_(OrderOverviewViewModel::GetInstance()) {}

// Covers a page destroyed without NavigatedFrom; after NavigatedFrom both ids are already empty
// and this does nothing.
OrdersOverview::~OrdersOverview() { Unsubscribe(); }

void OrdersOverview::SetDateRangeText(const QString& text) { SetField(dateRangeText_, text, "dateRangeText"); }
void OrdersOverview::SetSearchVisible(bool visible) { SetField(searchVisible_, visible, "searchVisible"); }

// An entry's index is the position that DateChangedAsync casts to Range, so RangeKeys and the enum
// must keep the same order: index 2 is Yesterday in both.
QStringList OrdersOverview::rangeTexts() const {
  QStringList texts;
  for (const char* key : RangeKeys) texts << Tr(key);
  return texts;
}

// Later code finds no current order after this, so whatever still needs the order must run before
// it or hold its own pointer.
void OrdersOverview::Release() { OrderManager::SetCurrentOrder(nullptr); }

// ---- Entering and leaving ---------------------------------------------------------------------

QCoro::Task<> OrdersOverview::NavigatedToAsync() {
  const PageLife life(this);
  // A second call while the page is shown must not subscribe again: the new ids would overwrite
  // the old ones, and the first subscriptions could no longer be dropped. The reset below still
  // runs.
  if (!shown_) {
    shown_ = true;
    QPointer<OrdersOverview> self(this);
    // The handler may outlive the page, so it holds a QPointer, which turns null when the page is
    // destroyed.
    PageRegistry::SetLeaveHandler([self](const QString&) {
      if (self) self->NavigatedFrom();
    });
    // Raised on the thread that delivered the LAN message: the reload runs on the page's thread,
    // and not at all once the page was left.
    lanSub_ = UDPEventManager::AnOrderSomewhereUpdatedEvent.Subscribe([self](const void*, const UDPEventManager::Text&) {
      QMetaObject::invokeMethod(
          self.data(), [self] {
            // Tested when the queued call runs, not when it is posted, since the page may be left
            // in between.
            if (self && self->shown_) Guarded([&] { self->vm_->Reload(); });
          }, Qt::QueuedConnection);
    });
    loadSub_ = StateManager::LoadOrderEvent.Subscribe([self](const void*, const DisplayOrderEventArgs& e) {
      if (!self || e.PageType != POS_STATE::DTW || !e.OrderID) return;
      // The id is copied out because the event's arguments may be gone by the time a queued call
      // runs.
      const std::string id = *e.OrderID;
      // Runs at once when the event is raised on the page's thread and is queued from another one,
      // unlike the reload above, which is queued in both cases.
      QMetaObject::invokeMethod(
          self.data(), [self, id] {
            if (self && self->shown_) LaunchGuarded(self->ShowOrderPreviewDialog(id));
          }, Qt::AutoConnection);
    });
  }
  co_await vm_->ResetFilters();
  if (!life) co_return;
  SetDateRangeText(Tr(RangeKeys[0]));
  // Launched rather than awaited: the preview lasts until the user answers, and the entry must
  // finish without it.
  if (const auto id = StateManager::GetNavigationParam("OrderID"); id && !id->empty()) Launch(ShowOrderPreviewDialog(*id));
  SetSearchVisible(false);
}

void OrdersOverview::NavigatedFrom() {
  // Unsubscribing cannot take back calls that are already queued; they find this flag false and do
  // nothing.
  shown_ = false;
  Unsubscribe();
}

// Resetting the ids makes a repeated call harmless, which matters because leaving, QML's destroyed
// and the destructor all end here.
void OrdersOverview::Unsubscribe() {
  if (lanSub_) UDPEventManager::AnOrderSomewhereUpdatedEvent.Unsubscribe(*lanSub_);
  if (loadSub_) StateManager::LoadOrderEvent.Unsubscribe(*loadSub_);
  lanSub_.reset();
  loadSub_.reset();
}

// ---- The page's controls ----------------------------------------------------------------------

QCoro::Task<> OrdersOverview::DateChangedAsync(int position) {
  const PageLife life(this);
  OrderOverviewViewModel* vm = vm_;
  // Read once, so that both ends of a range count from the same day even if midnight passes.
  const DateTime today = DateTime::Today();
  // The cast is unchecked: a position outside 0 to 4 reaches the default, and both the text and
  // the list stay as they are.
  switch (Range(position)) {
    case Range::LastCloseout:
      // The presets set their text before the await, so the page is not touched after it.
      SetDateRangeText(Tr(RangeKeys[0]));
      co_await vm->ResetFilters();
      break;
    case Range::Today:
      SetDateRangeText(Tr(RangeKeys[1]));
      co_await vm->Search(today, today.AddDays(1));
      break;
    case Range::Yesterday:
      SetDateRangeText(Tr(RangeKeys[2]));
      co_await vm->Search(today.AddDays(-1), today);
      break;
    case Range::Last7Days:
      SetDateRangeText(Tr(RangeKeys[3]));
      // Seven calendar days with today included: on 10 May this runs from 4 May 00:00 to 11 May
      // 00:00.
      co_await vm->Search(today.AddDays(-6), today.AddDays(1));
      break;
    case Range::Custom: {
      const auto range = co_await DialogManager::PromptFromToDialog();
      // A cancelled dialog keeps the former text and list.
      if (!life || !range) co_return;
      // The end moves to the next midnight so that the chosen last day counts in full: 3 May to 5
      // May is searched from 3 May 00:00 to 6 May 00:00.
      const DateTime from = range->From.Date(), to = range->To.Date().AddDays(1);
      SetDateRangeText(QString::fromStdString(from.ToString("MMM d, yyyy") + " - " + to.ToString("MMM d, yyyy")));
      co_await vm->Search(from, to);
      break;
    }
    default:
      break;
  }
}

void OrdersOverview::FilterStatusClick(const std::string& status) { vm_->SetStatusFilter(status); }
void OrdersOverview::FilterTypeClick(const std::string& type) { vm_->SetTypeFilter(type); }

QCoro::Task<> OrdersOverview::PhoneNumClickAsync() {
  const PageLife life(this);
  OrderOverviewViewModel* vm = vm_;
  const OptString phone = co_await DialogManager::PromptStringInputDialog(Globals::GetTranslatedString("EnterPhone"),
                                                                          InputType::Phone, vm->SearchPhoneText());
  // Only a cancelled prompt stops here. An empty answer goes on and ends the phone search.
  if (!life || !phone) co_return;
  vm->SetSearchPhone(*phone);
  vm->Search(*phone);
}

QCoro::Task<> OrdersOverview::ReceiptNumClickAsync() {
  const PageLife life(this);
  OrderOverviewViewModel* vm = vm_;
  const OptString seq = co_await DialogManager::PromptStringInputDialog(Globals::GetTranslatedString("EnterReciept"),
                                                                        InputType::String, std::nullopt);
  if (!life || !seq) co_return;
  // Must come before Search(), which takes no number and uses the stored one.
  vm->SetSearchSeqNum(*seq);
  vm->Search();
}

void OrdersOverview::SearchToggle() { SetSearchVisible(!searchVisible_); }
void OrdersOverview::SortClick() { vm_->ToggleSort(); }
void OrdersOverview::OnlineOrderClick() { StateManager::SetPOSState(POS_STATE::ONLINEORDER); }

QCoro::Task<> OrdersOverview::OrderClickAsync(std::string orderID) {
  SetSearchVisible(false);
  co_await ShowOrderPreviewDialog(std::move(orderID));
}

// ---- The preview ------------------------------------------------------------------------------

QCoro::Task<> OrdersOverview::ShowOrderPreviewDialog(std::string orderID) {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, std::string());
  if (!life) co_return;
  if (CO::LockOrder(orderID)) {
    const PermissionType action = co_await VelkOrderPreviewDialog::ShowOrderAsync(true);
    if (!life) {
      // Left while the preview showed: the order goes unless a page took it.
      if (const auto current = OrderManager::CurrentOrder(); current && current->ID == orderID) Release();
      co_return;
    }
    if (action == PermissionType::None) {
      Release();
    } else {
      // The server's own order needs no further permission to get past this point. The void,
      // reopen, tip and payment actions still ask for their own permission afterwards.
      bool allowed = IsOwnOrder();
      if (!allowed) {
        allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
        if (!life) co_return;
      }
      if (!allowed) {
        // Refused: the order is let go, so that its own server can open it elsewhere.
        Release();
      } else if (action == PermissionType::TakeOrder) {
        // The order is not released here, because the order page works on it next.
        StateManager::SetPOSState(POS_STATE::ORDER);
      } else {
        // Runs on by itself; the overlay comes down while its prompts show.
        Launch(HandleRequestedAction(action));
      }
    }
  }
  // Also reached when the lock was refused, so that the overlay does not stay up.
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

// ---- The actions ------------------------------------------------------------------------------

QCoro::Task<> OrdersOverview::HandleRequestedAction(PermissionType actionRequested) {
  switch (actionRequested) {
    case PermissionType::VoidOrders:
      co_await VoidAsync();
      break;
    case PermissionType::ReopenOrders:
      co_await ReopenAsync();
      break;
    case PermissionType::TipAdjust:
      co_await TipAdjustAsync();
      break;
    case PermissionType::AccessPaymentPage:
      co_await PayAsync();
      break;
    // An action without a handler here counts as none chosen; otherwise the order would stay
    // current with nothing working on it.
    default:
      Release();
      break;
  }
}

QCoro::Task<> OrdersOverview::VoidAsync() {
  const PageLife life(this);
  OrderOverviewViewModel* vm = vm_;
  // Asks for the staff member and not just a yes or no, because the void below is passed its
  // approver.
  const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::VoidOrders);
  if (!life) co_return;
  if (!approver) {
    Release();
    co_return;
  }
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  if (OrderStrings::IsThirdPartyOnlineOrderPlatform(order->OriginPlatform)) {
    // A delivery platform's order is voided with the platform's own reason codes.
    auto guard = DialogManager::TryOpen();
    if (!guard) co_return;
    DialogRequest request;
    request.Dialog = VelkOrderRejectDialog::Name;
    request.Args[VelkOrderRejectDialog::ForVoidArg] = "true";
    request.Payload = order;
    const DialogAnswer answer = co_await DialogManager::Show(std::move(request));
    // Released as soon as the answer is in, before the overlay and the void.
    guard->Release();
    if (!life) co_return;
    const auto reason = VelkOrderRejectDialog::Reason(answer);
    if (!reason) co_return;
    co_await StateManager::BlockUI(true, std::string("Please Wait"));
    // Gets the two parts of the reason but no order, so the current order may be released only
    // afterwards.
    CO::MarkOriginVoid(reason->first, reason->second);
    Release();
    // Only the reload depends on the page still being there; the release and the lowering of the
    // overlay happen either way.
    if (life) vm->Reload();
    co_await StateManager::BlockUI(false, std::string("Please Wait"));
    co_return;
  }
  const VoidOutcome outcome = co_await ConfirmAndVoidCurrentOrder(this, approver);
  // A stopped void keeps the order current; the other outcomes release it and refresh the list.
  if (outcome == VoidOutcome::Stopped || !life) co_return;
  Release();
  vm->Reload();
}

QCoro::Task<> OrdersOverview::ReopenAsync() {
  const PageLife life(this);
  OrderOverviewViewModel* vm = vm_;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::ReopenOrders);
  if (!life) co_return;
  if (!allowed) {
    Release();
    co_return;
  }
  const bool yes = co_await DialogManager::PromptMessageAsync(Globals::GetTranslatedString("ReopenDeleteAll"),
                                                             std::string("No"), std::string("Yes"));
  if (!life || !yes) co_return;
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  co_await StateManager::BlockUI(true, std::string("Preparing To Void Transactions"));
  // Card payments are voided before the order is reopened. If that fails, the reopening is skipped
  // and only the overlay comes down.
  const bool cardsVoided = co_await OrderManager::VoidCCTransactions();
  if (cardsVoided) {
    CO::ReopenOrder(order->ID);  // a refusal shows the server's text
    // Follows whether or not the server accepted the reopening, and the reload then shows the
    // order as it stands.
    Release();
    if (life) vm->Reload();
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OrdersOverview::TipAdjustAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TipAdjust);
  if (!life) co_return;
  if (!allowed) {
    Release();
    co_return;
  }
  const bool tipped = co_await DialogManager::PromptTipsDialog();
  if (!life || !tipped) co_return;
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  // Returns to the preview, which locks the order again and repeats the ownership check for the
  // next action, so several tips can be adjusted in turn.
  co_await ShowOrderPreviewDialog(order->ID.value_or(""));
}

QCoro::Task<> OrdersOverview::PayAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::AccessPaymentPage);
  if (!life) co_return;
  if (!allowed) {
    Release();
    co_return;
  }
  const auto order = OrderManager::CurrentOrder();
  // Locks once more just before the payment page takes over, since the prompt may have stood open
  // for a while.
  if (!order || !CO::LockOrder(order->ID)) co_return;  // a refused lock cleared the current order
  const OptString line = CO::OrderInvalidReason();
  // A text here is the reason the order cannot be paid; null or empty lets it through.
  if (line && !line->empty()) co_return;
  StateManager::SetPOSState(POS_STATE::PAYMENT);
}

// ---- QML --------------------------------------------------------------------------------------

void OrdersOverview::navigatedTo() { LaunchGuarded(NavigatedToAsync()); }
// May follow the leave handler for the same visit; the second call finds nothing left to drop.
void OrdersOverview::destroyed() { NavigatedFrom(); }
void OrdersOverview::dateChanged(int position) { LaunchGuarded(DateChangedAsync(position)); }
void OrdersOverview::filterStatus(const QString& status) {
  Guarded([&] { FilterStatusClick(status.toStdString()); });
}
void OrdersOverview::filterType(const QString& type) {
  Guarded([&] { FilterTypeClick(type.toStdString()); });
}
void OrdersOverview::phoneSearch() { LaunchGuarded(PhoneNumClickAsync()); }
void OrdersOverview::receiptSearch() { LaunchGuarded(ReceiptNumClickAsync()); }
void OrdersOverview::toggleSearch() { SearchToggle(); }
void OrdersOverview::hideSearch() { SetSearchVisible(false); }
void OrdersOverview::sortClick() {
  Guarded([&] { SortClick(); });
}
void OrdersOverview::onlineOrders() {
  Guarded([&] { OnlineOrderClick(); });
}
// The id is converted to a string that the coroutine holds by value, because the reference from
// QML may not outlive the first await.
void OrdersOverview::orderClicked(const QString& orderID) { LaunchGuarded(OrderClickAsync(orderID.toStdString())); }

}  // namespace velk
