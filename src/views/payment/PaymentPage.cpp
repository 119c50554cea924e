/*
 * Drives a payment from entering the page to closing the settled order and moving on. Work that
 * waits is written as coroutines that take a PageLife first and test it after an await, because
 * the user may have left the page meanwhile. The cash path asks the permission, settles a kept
 * card sale, pays through the shared view model and then runs the closing check. That check reads
 * the current order's status, so it has to follow the payment call. Entering the page takes two
 * subscriptions, and leaving or destroying it drops them.
 */
#include "views/payment/PaymentPage.h"

#include <QMetaObject>

#include <algorithm>
#include <QPointer>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/UDPEventManager.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/CardSaleSweep.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/order/PageListeners.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

}  // namespace

QString PaymentTypeGlyph(const OptString& unicode) {
  const QString text = QString::fromStdString(unicode.value_or(""));
  bool hex = false;
  const uint code = text.toUInt(&hex, 16);
  // "E8C7" parses to code point 59591 and becomes that one character. Hex text under four
  // characters, such as "AB", stays literal, and so does text that parses to 0. A missing value
  // comes out as an empty string.
  if (!hex || text.size() < 4 || code == 0) return text;
  const char32_t point = code;
  return QString::fromUcs4(&point, 1);
}

void RegisterPaymentPages() { PageRegistry::Register(POS_STATE::PAYMENT, QStringLiteral("PaymentPage.qml")); }

// The view model is the shared instance and is not owned here. The invoice dialog is a child of
// the page, so Qt deletes it together with the page.
PaymentPage::PaymentPage(QObject* parent)
    : _ViewModelBase(parent), vm_(PaymentViewModel::GetInstance()), invoiceClosed_(new InvoiceClosed(this)) {}

PaymentPage::~PaymentPage() {
  // Made and left without the main page (a test, or the application ending).
  Unsubscribe();
}

// Each id is cleared once it is used, so repeated calls do nothing more. That matters because
// leaving the page, the QML destroyed hook and the destructor can all come here.
void PaymentPage::Unsubscribe() {
  if (lanSub_) UDPEventManager::UpdateOrderBroadcast.Unsubscribe(*lanSub_);
  lanSub_.reset();
  if (paymentStateSub_) StateManager::PaymentStateChangedEvent.Unsubscribe(*paymentStateSub_);
  paymentStateSub_.reset();
}

// ---- Entering and leaving -------------------------------------------------------------------

void PaymentPage::NavigatedTo(const QVariant&) {
  // Entering again while already shown must not subscribe a second time, as the members hold just
  // one id each. The rest of this method still runs and refreshes the page.
  if (!shown_) {
    shown_ = true;
    lanSub_ = ListenWhileShown(this, &PaymentPage::LanUpdateAsync, &PaymentPage::NavigatedFrom);
    SubscribePaymentState();
  }
  const auto order = OrderManager::CurrentOrder();
  // A sequence number below 1 means the order has none yet. When no numbered order comes back, the
  // current one stays. This is done before Reset, so the numbered order is already current by
  // then.
  if (order && order->SequenceNumber < 1) {
    if (auto numbered = CO::GetSequenceNumber()) OrderManager::SetCurrentOrder(numbered);
  }
  vm_->Reset();
  SetPaymentFrame(QString());
  // An order that arrives settled is closed at once.
  LaunchGuarded(CheckAndHandleInvoiceClosedAsync());
  QVariantList types;
  for (const auto& type : BranchData::Current()->PaymentTypesBranch()) {
    // Null entries are skipped. The list is built apart and assigned whole, so QML hears of one
    // change and not one per button.
    if (!type) continue;
    types.push_back(QVariantMap{{"typeId", int(type->TypeID)},
                                {"name", QString::fromStdString(type->Name())},
                                {"glyph", PaymentTypeGlyph(type->Unicode)}});
  }
  paymentTypes_ = types;
  Q_EMIT paymentTypesChanged();
}

void PaymentPage::NavigatedFrom(const QString&) {
  // A second call for the same visit ends here, so the greeting is written to the pole display
  // once.
  if (!shown_) return;
  shown_ = false;
  const auto company = BranchData::Current()->CompanyDetails();
  CommunicationPrinter::WritePoleDisplay("Welcome to " + (company ? company->CompanyName.value_or("") : std::string()),
                                         std::string());
  Unsubscribe();
}

QCoro::Task<> PaymentPage::PageReadyAsync() {
  const PageLife life(this);
  OptString message = CO::OrderInvalidReason();
  // A reason from the validity check wins; the unknown-order text is used when there is no reason
  // and no order either.
  if (!message && !OrderManager::CurrentOrder()) message = std::string(UnknownOrder);
  if (!message) co_return;
  co_await DialogManager::PromptMessageAsync(message, std::nullopt, Globals::GetTranslatedString("OkText/Content"));
  // Left meanwhile: going back now would leave the page shown since.
  if (!life) co_return;
  StateManager::RestorePreviousState();
}

QCoro::Task<> PaymentPage::LanUpdateAsync(std::string orderStatus) {
  const PageLife life(this);
  // The status is a by-value parameter, so it stays valid however long this waits for the card
  // sale. Afterwards "open" reloads the order in place, and any other status sends the user to
  // HOME.
  const bool idle = co_await CardSaleIdleAsync();
  if (!idle || !life) co_return;
  if (orderStatus == "open")
    vm_->Reload(nullptr);
  else
    StateManager::SetPOSState(POS_STATE::HOME);
  co_return;
}

void PaymentPage::SetPaymentFrame(const QString& view) { SetField(paymentFrame_, view, "paymentFrame"); }

// ---- Cash -----------------------------------------------------------------------------------

QCoro::Task<> PaymentPage::PayCashAsync(std::optional<Decimal> amount) {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayCash);
  if (!life || !allowed) co_return;
  // The kept card sale may already have paid the order, so it is settled before cash is recorded
  // on top of it.
  const bool settled = co_await KeptCardSaleSettledAsync();
  if (!life || !settled) co_return;
  // The keypad amount is replaced only now, so a refused permission or an unsettled sale leaves
  // what was typed. Without an amount, the typed one is used.
  if (amount) vm_->SetInput(*amount);
  vm_->MakeCashPayment();
  CommunicationPrinter::OpenCashDrawer();
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<bool> PaymentPage::KeptCardSaleSettledAsync() {
  const PageLife life(this);
  auto settle = vm_->SettleKeptCardSaleAsync();
  const bool settled = co_await std::move(settle);
  // False covers two cases: the page has gone, or the sale was not settled and the closing check
  // has run here. Callers therefore just return on false and need no check of their own.
  if (!life) co_return false;
  if (!settled) co_await CheckAndHandleInvoiceClosedAsync();
  co_return settled;
}

QCoro::Task<> PaymentPage::CashAsync() { return PayCashAsync(std::nullopt); }
QCoro::Task<> PaymentPage::QuickPayAsync(Decimal amount) { return PayCashAsync(amount); }
QCoro::Task<> PaymentPage::CashDiscountAsync() {
  // The button is shown only for a discounted amount above 0; a tap that still comes (a stale
  // binding) pays nothing.
  const Decimal amount = vm_->CashDiscountValue();
  if (!(amount > Decimal())) co_return;
  co_await PayCashAsync(amount);
}

// ---- Split group ----------------------------------------------------------------------------

QCoro::Task<> PaymentPage::SplitCheckAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::SplitOrder);
  if (!life || !allowed) co_return;
  const bool settled = co_await KeptCardSaleSettledAsync();
  if (!life || !settled) co_return;
  // Read after the awaits and not before, since the current order can be replaced while the prompt
  // or the settling is pending.
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  if (order->AreAllItemsSent())
    StateManager::SetPOSState(POS_STATE::SPLIT);
  else
    StateManager::ErrorToastEvent(Globals::GetTranslatedString("NotAllDishsSent"));
}

QCoro::Task<> PaymentPage::CombineCheckAsync() {
  const PageLife life(this);
  const auto& group = vm_->SplitOrders();
  // One order is enough to block combining: an open order with 5.00 already paid counts as paid,
  // and so does one with no status at all, because an empty status is not "open".
  const bool anyPaid = std::any_of(group.begin(), group.end(), [](const std::shared_ptr<SimpleOrderDTO>& o) {
    return o && (o->OrderStatus.value_or("") != "open" || o->PaidAmount > Decimal());
  });
  if (anyPaid) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("PaidOrderLimitation"));
    co_return;
  }
  const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::CombineOrder);
  if (!life || !approver) co_return;
  // The group is read again after the prompt rather than through the reference taken above it, as
  // the view model may have reloaded its orders meanwhile.
  std::vector<std::string> ids;
  for (const auto& o : vm_->SplitOrders())
    if (o) ids.push_back(o->ID.value_or(""));
  // A refusal shows the server's toast; the page reloads what the server holds either way.
  CO::CombineOrders(std::move(ids), approver->NickName);
  vm_->Reset();
}

void PaymentPage::PrintAllChecks() {
  if (vm_->SplitOrders().empty()) {
    if (const auto order = OrderManager::CurrentOrder()) CommunicationPrinter::PrintOrder(order->ID);
    return;
  }
  for (const auto& o : vm_->SplitOrders())
    if (o) CommunicationPrinter::PrintOrder(o->ID);
}

// ---- Closing the invoice ----------------------------------------------------------------------

QCoro::Task<> PaymentPage::CheckAndHandleInvoiceClosedAsync() { return CloseInvoiceAsync(true); }
QCoro::Task<> PaymentPage::SplitSelectionClosedAsync() { return CloseInvoiceAsync(false); }

// Waits for the card sale to end, then goes on only for an order that is "paid" or "deposit". From
// there the steps are receipts if wanted, pole display, dialog, and the next order or the end of
// this one. An open order returns early, so tenders can call this after each payment without
// testing the result themselves.
QCoro::Task<> PaymentPage::CloseInvoiceAsync(bool withReceipts) {
  const PageLife life(this);
  const bool idle = co_await CardSaleIdleAsync();
  if (!idle || !life) co_return;
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  const std::string status = order->OrderStatus.value_or("");
  if (status != "paid" && status != "deposit") co_return;
  // A closed invoice may settle what the card-sale journal keeps for it or for other orders.
  CardSaleSweep::Start();
  auto guard = DialogManager::TryOpen();
  // A check that does not get the guard leaves the order untouched, and as its status stays
  // settled a later check can still close it.
  if (!guard) co_return;
  const std::string wait = "Please Wait";
  if (withReceipts) {
    co_await StateManager::BlockUI(true, wait);
    if (!life) {
      // The overlay is the shell's: it must not stay up over the page shown next.
      co_await StateManager::BlockUI(false, wait);
      co_return;
    }
    PrintFinalReceipts();
  }
  CommunicationPrinter::WritePoleDisplay("Change " + DecimalUtil::ToMoney(order->ChangeAmount()), std::string("Thank you!"));
  // The dialog object is reused, so it must be loaded with this order before it is shown.
  invoiceClosed_->LoadOrder(order);
  DialogRequest request;
  request.Dialog = InvoiceClosedDialog;
  request.Args["OrderID"] = order->ID.value_or("");
  // The pointer does not own the dialog and turns null if the page, its parent, is destroyed
  // first.
  request.Payload = QPointer<VelkDialogBase>(invoiceClosed_);
  const DialogAnswer closed = co_await DialogManager::Show(std::move(request));
  (void)closed;  // how it was closed does not matter
  // Lowered before the page test below, or leaving during the dialog would keep the overlay up.
  if (withReceipts) co_await StateManager::BlockUI(false, wait);
  if (!life) co_return;
  // The next open order of the split group, in list order, or the end of this order.
  std::shared_ptr<SimpleOrderDTO> next;
  // With A just closed, B paid and C open, C is picked. A group with fewer than two orders has no
  // other order to go to.
  if (vm_->SplitOrders().size() >= 2) {
    for (const auto& o : vm_->SplitOrders())
      if (o && o->ID != order->ID && o->OrderStatus.value_or("") == "open") {
        next = o;
        break;
      }
  }
  if (!next) {
    OrderManager::DoOrderCompleteNavigation();
    co_return;
  }
  CO::LockOrder(next->ID);
  vm_->Reset();
}

void PaymentPage::PrintFinalReceipts() {
  const auto order = OrderManager::CurrentOrder();
  if (!order) return;
  if (order->Origin.value_or("") != "Online Order") CO::SendOrderDetails();
  const auto printer = BranchData::Current()->PrinterSetting();
  // With automatic receipts the change flag is handed to PrintOrder and the method ends.
  // Otherwise, also when there is no printer setting, the drawer is opened here if change is due,
  // and the transactions are printed.
  const bool change = order->ChangeAmount() > Decimal();
  if (printer && printer->AutoSalesReceipt) {
    CommunicationPrinter::PrintOrder(order->ID, true, change);
    return;
  }
  if (change) CommunicationPrinter::OpenCashDrawer();
  CommunicationPrinter::PrintTransactions(order->ID, order->SubtotalAmount(), order->TotalTaxAmount());
}

// ---- QML ------------------------------------------------------------------------------------

void PaymentPage::navigatedTo(const QVariant& parameter) {
  Guarded([&] { NavigatedTo(parameter); });
}
void PaymentPage::pageReady() { LaunchGuarded(PageReadyAsync()); }
void PaymentPage::destroyed() { Unsubscribe(); }
void PaymentPage::numberClicked(const QString& digits) {
  Guarded([&] { vm_->AppendToInput(digits.toStdString()); });
}
void PaymentPage::deleteClicked() {
  Guarded([&] { vm_->DeleteInput(); });
}
void PaymentPage::splitOrderSelected(const QString& id) {
  // The selection comes first, because the closing check looks at whichever order is current when
  // it runs.
  Guarded([&] { vm_->SetSelectedOrderID(id.toStdString()); });
  LaunchGuarded(SplitSelectionClosedAsync());
}
void PaymentPage::splitCheck() { LaunchGuarded(SplitCheckAsync()); }
void PaymentPage::combineCheck() { LaunchGuarded(CombineCheckAsync()); }
void PaymentPage::printAllChecks() {
  Guarded([&] { PrintAllChecks(); });
}
void PaymentPage::cash() { LaunchGuarded(CashAsync()); }
void PaymentPage::quickPay(const QString& amount) { LaunchGuarded(QuickPayAsync(Decimal::Parse(amount.toStdString()))); }
void PaymentPage::cashDiscount() { LaunchGuarded(CashDiscountAsync()); }

}  // namespace velk
