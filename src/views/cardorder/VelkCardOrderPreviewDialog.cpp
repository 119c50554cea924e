/*
 * Loads one card order into a shared view model, shows it in a dialog and carries out the action
 * chosen there. PreviewCardOrderAsync drives the sequence: ShowOrderAsync fills the view model and
 * opens the dialog, the pressed button stores a permission, and that permission travels back as
 * the value of the dialog's answer. Only then is the card order locked and changed, so merely
 * looking at it takes no lock. The view model keeps the last card order it loaded, so the load has
 * to come before the dialog is shown.
 */
#include "views/cardorder/VelkCardOrderPreviewDialog.h"

#include <algorithm>
#include <string>

#include "model/Globals.h"
#include "model/Payments.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

// What a line shows for its card: the page's text, else the card's last four, else the
// certificate's place in the line.
QString LineName(const CardOrderDetails& d) {
  if (d.DisplayedCardNumber && !d.DisplayedCardNumber->empty()) return Q(d.DisplayedCardNumber);
  if (d.CardNumber && !d.CardNumber->empty()) return Q(d.Last4());
  return Q(d.ID);
}

}  // namespace

// ---- View model -----------------------------------------------------------------------------

CardOrderPreviewViewModel* CardOrderPreviewViewModel::GetInstance() {
  static CardOrderPreviewViewModel* instance = new CardOrderPreviewViewModel();
  return instance;
}

CardOrderPreviewViewModel::CardOrderPreviewViewModel()
    : details_(new RecordListModel<CardOrderDetails>(
          {{"name", [](const CardOrderDetails& d) { return QVariant(LineName(d)); }},
           {"quantity", [](const CardOrderDetails& d) { return QVariant(d.Quantity); }},
           {"amount", [](const CardOrderDetails& d) { return QVariant(Q(DecimalUtil::ToMoney(d.TotalAmount))); }}},
          {}, this)),
      payments_(new RecordListModel<PaymentDetail>(
          {{"name", [](const PaymentDetail& p) { return QVariant(Q(p.PaymentName())); }},
           {"amount", [](const PaymentDetail& p) { return QVariant(Q(DecimalUtil::ToMoney(p.PaidAmount))); }}},
          {}, this)) {}

// Starts from true and lets a single blocking line or payment turn it off. A gift card order that
// reloads one existing card and issues one new card is refused for the new card; a reload of 50
// paid with 30 cash and 20 from a gift card is refused for the payment.
bool CardOrderPreviewViewModel::MayVoid(const CardOrder& order) {
  bool may = true;
  if (order.CardOrderType == std::string("gift card")) {
    for (const auto& d : order.DetailsList)
      if (d && !d->IsExistingCard()) may = false;
  } else if (order.CardOrderType == std::string("house account")) {
    may = false;
  }
  for (const auto& p : order.PaymentList) {
    // A null payment, or one without a type, gives an empty text that matches none of the names
    // and so does not block the void.
    const std::string type = p ? p->PaymentType.value_or("") : std::string();
    if (type == "gift card" || type == "membership" || type == "house account") may = false;
  }
  return may;
}

// The previous card order, its flags and its rows are replaced only after a successful read; a
// failed read leaves them as they were. Both signals come last, so a QML binding that reads on the
// first one already sees the new flags and rows.
bool CardOrderPreviewViewModel::LoadOrder(const OptString& cardOrderID) {
  auto order = CO::GetCardOrder(cardOrderID);
  if (!order) return false;
  order_ = std::move(order);
  canTipAdjust_ = order_->OrderStatus == std::string("paid");
  canVoid_ = MayVoid(*order_);
  details_->Reset({order_->DetailsList.begin(), order_->DetailsList.end()});
  payments_->Reset({order_->PaymentList.begin(), order_->PaymentList.end()});
  Q_EMIT CurrentOrderChanged();
  Q_EMIT CanVoidChanged();
  return true;
}

QVariantMap CardOrderPreviewViewModel::currentOrder() const {
  QVariantMap m;
  if (!order_) return m;
  m["id"] = Q(order_->ID);
  m["customerName"] = Q(order_->CustomerName);
  m["created"] = Q(order_->Created.ToString("M/d/yyyy h:mm tt"));
  m["createdBy"] = Q(order_->CreatedBy);
  m["status"] = Q(order_->OrderStatus);
  m["subtotal"] = Q(DecimalUtil::ToMoney(order_->SubtotalAmount));
  m["tips"] = Q(DecimalUtil::ToMoney(order_->TipsAmount));
  m["total"] = Q(DecimalUtil::ToMoney(order_->TotalAmount));
  return m;
}

// ---- Dialog ---------------------------------------------------------------------------------

void VelkCardOrderPreviewDialog::Register() {
  DialogRegistry::Register(Name, QStringLiteral("VelkCardOrderPreviewDialog.qml"),
                           [] { return std::make_unique<VelkCardOrderPreviewDialog>(); });
}

QCoro::Task<PermissionType> VelkCardOrderPreviewDialog::ShowOrderAsync(OptString cardOrderID) {
  // The guard is taken before the load because the view model is shared: loading first would swap
  // the card order under a preview that is already open.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return PermissionType::None;
  if (!CardOrderPreviewViewModel::GetInstance()->LoadOrder(cardOrderID)) co_return PermissionType::None;
  DialogRequest request{Name, {}};
  const DialogAnswer a = co_await DialogManager::Show(std::move(request));
  guard->Release();
  // A failed dialog, or an answer whose value is not a PermissionType, ends as None, so the caller
  // takes no action.
  const auto* chosen = std::any_cast<PermissionType>(&a.Value);
  co_return a.Failed || !chosen ? PermissionType::None : *chosen;
}

VelkCardOrderPreviewDialog::VelkCardOrderPreviewDialog(QObject* parent) : VelkDialogBase(Name, true, parent) {}

// Starts each showing without a choice, so a permission from an earlier showing cannot be returned
// again.
void VelkCardOrderPreviewDialog::Prepare(const DialogRequest&) { requested_ = PermissionType::None; }

DialogAnswer VelkCardOrderPreviewDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Value = requested_;
  return a;
}

// The permission is stored before Close, so an answer made while closing already carries it.
void VelkCardOrderPreviewDialog::Choose(PermissionType permission) {
  requested_ = permission;
  Close(permission == PermissionType::None ? DiagResult::None : DiagResult::Primary);
}

void VelkCardOrderPreviewDialog::voidOrder() { Choose(PermissionType::VoidOrders); }
void VelkCardOrderPreviewDialog::tipAdjust() { Choose(PermissionType::TipAdjust); }
void VelkCardOrderPreviewDialog::close() { Choose(PermissionType::None); }

void VelkCardOrderPreviewDialog::print() {
  // A press is ignored without a loaded card order or while an earlier print call is still
  // running; printEnabled_ is off for exactly the length of that call, and QML is told of both
  // changes.
  const auto& order = viewModel()->Current();
  if (!order || !printEnabled_) return;
  printEnabled_ = false;
  Q_EMIT printEnabledChanged();
  CommunicationPrinter::PrintCardOrder(order->ID);
  printEnabled_ = true;
  Q_EMIT printEnabledChanged();
}

// ---- The sequence after the preview ---------------------------------------------------------

QCoro::Task<> PreviewCardOrderAsync(const PageLife& life, OptString cardOrderID,
                                    std::function<QCoro::Task<>()> voidOrder, std::function<void()> refresh) {
  // `life` is held by reference across the waits, so the caller must keep it alive until this
  // coroutine has finished. If the page goes while the preview is open, the sequence ends here,
  // before a lock is taken.
  const PermissionType chosen = co_await VelkCardOrderPreviewDialog::ShowOrderAsync(cardOrderID);
  if (!life || chosen == PermissionType::None) co_return;
  if (CO::LockCardOrder(cardOrderID)) {
    if (chosen == PermissionType::VoidOrders) {
      // Awaited so that the unlock below comes after the void has ended and not in the middle of
      // it.
      co_await voidOrder();
    } else if (chosen == PermissionType::TipAdjust) {
      // The tips prompt opens only after the staff permission is granted, and the toast appears
      // only when both succeed; a refusal or cancel at either step goes straight on to the unlock.
      if (co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TipAdjust) &&
          co_await DialogManager::PromptTipsDialog())
        StateManager::SuccessToastEvent(std::string("Successfully tip adjusted"));
    }
  }
  // Whatever this terminal holds goes back, a refused lock included.
  CO::POSTBOOL("api/CardOrder/unlock");
  // Clearing the card order, like the unlock, also happens when the page has gone during the
  // action; only the refresh depends on the page still being there.
  StateManager::SetCurrentCardOrder(nullptr);
  if (life) refresh();
}

}  // namespace velk
