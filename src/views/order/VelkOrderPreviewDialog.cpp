/*
 * Shows the current order out of one process-wide view model and hands the button pressed back to
 * the awaiting caller as a PermissionType. ShowOrderAsync takes the dialog slot, reloads the view
 * model and awaits the dialog. The button handlers run their own checks and end in Choose, which
 * stores the permission and closes; MakeAnswer copies it into the answer's Value, where
 * ShowOrderAsync picks it up. Printing is the exception: it does its work here and does not close.
 */
#include "views/order/VelkOrderPreviewDialog.h"

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationPrinter.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/order/OrderTotals.h"
#include "views/order/OrderTreeView.h"
#include "views/ViewTexts.h"

namespace velk {
// ---- View model -----------------------------------------------------------------------------

OrderPreviewViewModel* OrderPreviewViewModel::GetInstance() {
  // Created on first use and not deleted, so the pointer handed to QML through the dialog's
  // ViewModel property stays valid until the process ends.
  static OrderPreviewViewModel* instance = new OrderPreviewViewModel();
  return instance;
}

OrderPreviewViewModel::OrderPreviewViewModel()
    : tree_(new OrderTreeModel(nullptr, this)), figures_(new OrderTotals(FigureSet::OrderPreview, this)) {}

// Every member is set before the first signal, because a binding woken by one signal may read the
// other properties too. The balance has no signal of its own and is read again on
// CurrentOrderChanged.
void OrderPreviewViewModel::ReloadOrder(bool canAction) {
  order_ = OrderManager::CurrentOrder();
  canAction_ = canAction;
  const std::string status = order_ ? order_->OrderStatus.value_or("") : std::string();
  int flags = status == "paid" ? TIP_ADJUST | REOPEN | VOID
              : status == "open" ? PAY | REOPEN | VOID | OPEN
              : status == "void" ? REOPEN
                                 : 0;
  // The mask can only take buttons away. An open platform order goes from 1+4+8+16 = 29 to 8, a
  // paid one from 14 to 8, and a void one from 4 to 0, so it offers no button at all.
  if (order_ && OrderStrings::IsThirdPartyOnlineOrderPlatform(order_->OriginPlatform)) flags &= VOID;
  flags_ = flags;
  figures_->Refresh();
  Q_EMIT CurrentOrderChanged();
  Q_EMIT CanActionChanged();
  Q_EMIT OrderActionFlagsChanged();
  Q_EMIT OrderTypeChanged();
}

// Without an order the map holds just what OrderHeaderMap gives for a null pointer; the keys added
// below, such as status, are then absent and not empty.
QVariantMap OrderPreviewViewModel::currentOrder() const {
  QVariantMap m = OrderHeaderMap(order_.get());
  if (!order_) return m;
  m["status"] = Q(order_->OrderStatus);
  m["created"] = Q(order_->Created.ToString("M/d/yyyy h:mm tt"));
  m["allTableNames"] = Q(order_->AllTableNames());
  m["combinedTables"] = Q(order_->CombinedTables);
  m["combinedOrders"] = Q(order_->CombinedOrders);
  return m;
}

// The difference is not clamped here: a total of 40 with 45 paid gives -5. Without an order the
// text is empty, not a zero amount.
QString OrderPreviewViewModel::orderBalance() const {
  if (!order_) return {};
  return Q(DecimalUtil::ToMoney(order_->TotalAmount() - order_->PaidAmount));
}

QString OrderPreviewViewModel::orderType() const {
  return order_ ? Q(Globals::GetOrderTypeName(order_->OrderType, order_->TableName)) : QString();
}

// ---- Dialog ---------------------------------------------------------------------------------

void VelkOrderPreviewDialog::Register() {
  DialogRegistry::Register(Name, QStringLiteral("VelkOrderPreviewDialog.qml"),
                           [] { return std::make_unique<VelkOrderPreviewDialog>(); });
}

QCoro::Task<PermissionType> VelkOrderPreviewDialog::ShowOrderAsync(bool canAction) {
  // The guard is taken before the reload, so a refused call leaves the shared view model, which an
  // open preview may be showing, untouched.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return PermissionType::None;
  // Must come before Show, since the dialog reads the order from the shared view model and not
  // from the request.
  OrderPreviewViewModel::GetInstance()->ReloadOrder(canAction);
  DialogRequest request{Name, {{"CanAction", canAction ? "true" : "false"}}};
  const DialogAnswer a = co_await DialogManager::Show(std::move(request));
  guard->Release();
  // The pointer form of any_cast gives null for an empty or differently typed Value instead of
  // throwing, so such an answer ends as None, just as a failed one does.
  const auto* chosen = std::any_cast<PermissionType>(&a.Value);
  co_return a.Failed || !chosen ? PermissionType::None : *chosen;
}

VelkOrderPreviewDialog::VelkOrderPreviewDialog(QObject* parent) : VelkDialogBase(Name, true, parent) {}

// Clears the choice of an earlier showing, so a close that does not pass through Choose answers
// None.
void VelkOrderPreviewDialog::Prepare(const DialogRequest&) { requested_ = PermissionType::None; }

DialogAnswer VelkOrderPreviewDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Value = requested_;
  return a;
}

// The permission is stored before Close so that MakeAnswer finds it. None closes with result None,
// any other permission with Primary.
void VelkOrderPreviewDialog::Choose(PermissionType permission) {
  requested_ = permission;
  Close(permission == PermissionType::None ? DiagResult::None : DiagResult::Primary);
}

void VelkOrderPreviewDialog::loadOrder() { Choose(PermissionType::TakeOrder); }
void VelkOrderPreviewDialog::voidOrder() { Choose(PermissionType::VoidOrders); }
void VelkOrderPreviewDialog::tipAdjust() { Choose(PermissionType::TipAdjust); }
void VelkOrderPreviewDialog::unlockOrder() { Choose(PermissionType::RemoveLocks); }
void VelkOrderPreviewDialog::close() { Choose(PermissionType::None); }

// An online order is told apart by its Origin. It gets a toast and the dialog still closes, with
// None, so the caller does not go on to reopen it.
void VelkOrderPreviewDialog::reopenOrder() {
  const auto& order = viewModel()->Current();
  if (order && order->Origin == "Online Order") {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("OnlineOrdersRestriction"));
    Choose(PermissionType::None);
    return;
  }
  Choose(PermissionType::ReopenOrders);
}

// The checks run in order and the first that fails picks the toast: no order, failed validation,
// no lines. Each path ends in Choose, so a refused payment also closes the dialog, with None.
void VelkOrderPreviewDialog::pay() {
  const auto& order = viewModel()->Current();
  PermissionType chosen = PermissionType::None;
  if (!order) {
    StateManager::ErrorToastEvent(Globals::GetTranslatedString("NoOrder"));
  } else if (const ErrorReason reason = order->DoValidation(); reason != ErrorReason::None) {
    StateManager::ErrorToastEvent(ErrorStrings::GetErrorString(reason));
  } else if (OrderTreeView::GetInstance()->Count() == 0) {
    StateManager::ErrorToastEvent(Globals::GetTranslatedString("OrderEmpty"));
  } else {
    chosen = PermissionType::AccessPaymentPage;
  }
  Choose(chosen);
}

// printEnabled_ is both the button's state and a lock: a second call arriving while the first
// still runs returns at once.
void VelkOrderPreviewDialog::print() {
  const auto& order = viewModel()->Current();
  if (!order || !printEnabled_) return;
  printEnabled_ = false;
  Q_EMIT printEnabledChanged();
  bool allowed = true;
  // The right is asked for only when both tests hold, so a check with PrintedCount 0 prints
  // without any permission.
  if (order->PrintedCount > 0 && order->IsReprint()) {
    // Nobody signed in holds no right to reprint.
    const auto staff = StateManager::CurrentStaff();
    allowed = staff && staff->HasPermission({PermissionType::Reprint});
    if (!allowed) StateManager::InfoToastEvent(Globals::GetTranslatedString("NoPermission"));
  }
  if (allowed) CommunicationPrinter::PrintOrder(order->ID);
  // Reached after a refusal as well, so the button comes back for a member who has the right.
  printEnabled_ = true;
  Q_EMIT printEnabledChanged();
}

}  // namespace velk
