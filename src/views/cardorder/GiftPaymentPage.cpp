/*
 * Runs the payment page of a card order from the first tender to the close. A click checks
 * permission, lets CardPaymentViewModel take the payment and ends in
 * CheckAndHandleInvoiceClosedAsync, which closes a paid card order, prints, shows the closing
 * dialog and goes home. closePending_ remembers a paid card order whose close has not succeeded,
 * and closing_ keeps two closes from overlapping. Since clicks wait on dialogs, workers and the
 * terminal, PageLife is tested after those waits before the page is used again.
 */
#include "views/cardorder/GiftPaymentPage.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/PaymentStrings.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationPrinter.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/cardorder/CardOrderViewModel.h"
#include "views/payment/PaymentPage.h"

namespace velk {
namespace {

constexpr const char* PleaseWait = "Please Wait";

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
QString Money(const Decimal& value) { return QString::fromStdString(DecimalUtil::ToMoney(value)); }

}  // namespace

GiftPaymentPage::GiftPaymentPage(QObject* parent)
    : _ViewModelBase(parent),
      vm_(new CardPaymentViewModel(this)),
      invoiceClosed_(new InvoiceClosed(this)),
      // Presses in the first seconds after the page was made are ignored as well.
      cooldown_(std::chrono::steady_clock::now()) {
  // Lines and payments both come from the current card order, so its one signal is passed on as
  // linesChanged.
  connect(vm_, &CardPaymentViewModel::CurrentInvoiceChanged, this, &GiftPaymentPage::linesChanged);
  // The branch's payment types in their order; vouchers and certificates pay no card order. The
  // types without a card-order tender here (cash has its own button) show, but take no taps.
  for (const auto& type : BranchData::Current()->PaymentTypesBranch()) {
    if (!type || type->TypeID == PaymentTypeID::Voucher || type->TypeID == PaymentTypeID::Certificate) continue;
    const PaymentTypeID id = type->TypeID;
    const bool payable = id == PaymentTypeID::CreditCard || id == PaymentTypeID::GiftCard ||
                         id == PaymentTypeID::Coupon || id == PaymentTypeID::Comp || id == PaymentTypeID::Custom ||
                         id == PaymentTypeID::Membership || id == PaymentTypeID::Citcon;
    paymentTypes_.push_back(QVariantMap{{"typeId", int(id)},
                                        {"name", QString::fromStdString(type->Name())},
                                        {"glyph", PaymentTypeGlyph(type->Unicode)},
                                        {"payable", payable}});
  }
}

GiftPaymentPage::~GiftPaymentPage() { Unsubscribe(); }

// Null details are skipped, so a row's position can differ from its index in DetailsList.
QVariantList GiftPaymentPage::lines() const {
  QVariantList rows;
  const auto& cardOrder = vm_->CurrentInvoice();
  if (!cardOrder) return rows;
  for (const auto& d : cardOrder->DetailsList) {
    if (!d) continue;
    QVariantMap row;
    row["quantity"] = d->Quantity;
    // As the editing pages name it: the displayed number, the masked number or the certificate.
    row["name"] = QString::fromStdString(CardOrderViewModel::GetInstance()->DisplayedName(*d));
    row["total"] = Money(d->TotalAmount);
    rows.push_back(row);
  }
  return rows;
}

QVariantList GiftPaymentPage::payments() const {
  QVariantList rows;
  const auto& cardOrder = vm_->CurrentInvoice();
  if (!cardOrder) return rows;
  for (const auto& p : cardOrder->PaymentList) {
    if (!p) continue;
    QVariantMap row;
    row["type"] = QString::fromStdString(p->PaymentType.value_or(""));
    row["amount"] = Money(p->PaidAmount);
    rows.push_back(row);
  }
  return rows;
}

void GiftPaymentPage::SetClosePending(bool pending) { SetField(closePending_, pending, "closePending"); }

void GiftPaymentPage::NavigatedTo() {
  vm_->LoadOrder(StateManager::CurrentCardOrder());
  // A card order that arrives already paid is shown as waiting for its close, which Finish can
  // then run.
  SetClosePending(vm_->IsPaid());
  SetPaymentFrame(QString());
  // A second subscription would handle each payment state twice, so a repeated visit stops here.
  if (paymentStateSub_) return;
  QPointer<GiftPaymentPage> self(this);
  paymentStateSub_ = StateManager::PaymentStateChangedEvent.Subscribe([self](POS_STATE, PAYMENT_STATE state) {
    // Handled after the raising call returns: the coupon view is not torn down inside its tap.
    if (!self) return;
    QMetaObject::invokeMethod(
        self.data(), [self, state] {
          // Tested again because the queued call runs later, when the page may have been
          // destroyed.
          if (self) Guarded([&] { Launch(self->PaymentStateChangedAsync(state)); });
        }, Qt::QueuedConnection);
  });
  PageRegistry::SetLeaveHandler([self](const QString&) {
    if (self) self->NavigatedFrom();
  });
}

// A kept card sale is settled before the cash is posted, since recording it changes what is due
// and makes the keypad amount stale. The drawer opens after the order server has taken the cash,
// so a refused payment leaves it shut.
QCoro::Task<> GiftPaymentPage::CashClickAsync() {
  const PageLife life(this);
  const bool granted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayCash);
  if (!life || !granted) co_return;
  const bool settled = co_await KeptCardSaleSettledAsync();
  if (!life || !settled) co_return;
  if (!vm_->MakeCashPayment()) co_return;
  CommunicationPrinter::OpenCashDrawer();
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<> GiftPaymentPage::QuickPayClickAsync(int index) {
  const PageLife life(this);
  const auto& amounts = vm_->QuickPay();
  // The quick amounts are rebuilt with each new card order, so an index from an older list may be
  // out of range.
  if (index < 0 || static_cast<std::size_t>(index) >= amounts.size()) co_return;
  // The cash tender pays what the keypad holds, so the chosen amount is put there first. It stays
  // there if the permission is then refused.
  vm_->SetInput(amounts[static_cast<std::size_t>(index)]);
  co_await CashClickAsync();
}

QCoro::Task<> GiftPaymentPage::CreditClickAsync() {
  const PageLife life(this);
  if (CloseFrameIfOpen()) co_return;
  // One sale per press, and no second press within the cooldown.
  const auto now = std::chrono::steady_clock::now();
  // The comparison includes the limit: a press exactly CardCooldown after the last accepted one is
  // still ignored.
  if (now - cooldown_ <= CardCooldown || vm_->CardSaleRunning()) co_return;
  // Stamped before the permission dialog, so a press that is then refused also starts the
  // cooldown.
  cooldown_ = now;
  const bool granted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayCredit);
  if (!life || !granted) co_return;
  const auto record = co_await vm_->MakeCCPaymentAsync();
  if (!life) co_return;
  const auto printer = BranchData::Current()->PrinterSetting();
  // A separate card slip is printed unless the settings put it in the sales receipt; missing
  // printer settings count as not doing so.
  if (record && vm_->CurrentInvoice() && !(printer && printer->CCInSalesReceipt))
    CommunicationPrinter::Print(record, vm_->CurrentInvoice()->SubtotalAmount, Decimal(), false);
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<bool> GiftPaymentPage::KeptCardSaleSettledAsync() {
  const PageLife life(this);
  auto settle = vm_->SettleKeptCardSaleAsync();
  const bool settled = co_await std::move(settle);
  if (!life) co_return false;
  // The recorded sale may have covered the whole balance, so the close is tried here; the caller's
  // own tender stops on false.
  if (!settled) co_await CheckAndHandleInvoiceClosedAsync();
  co_return settled;
}

QCoro::Task<> GiftPaymentPage::CheckAndHandleInvoiceClosedAsync() {
  const PageLife life(this);
  // Callers need not test for payment themselves. closing_ turns away a second call that arrives
  // while the first waits for the worker.
  if (!vm_->IsPaid() || closing_) co_return;
  // Set before the attempt, so a close that fails leaves the flag up: Back then warns, and Finish
  // can try again.
  SetClosePending(true);
  closing_ = true;
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  const auto result = co_await vm_->CloseOnWorkerAsync();
  // Unblocked before the page is tested, otherwise leaving during the close would keep the UI
  // blocked.
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
  if (!life) co_return;
  closing_ = false;
  if (result != CardOrderCloser::Result::Closed) co_return;
  SetClosePending(false);
  // A shared pointer of its own, so the card order stays the same through the printing and the
  // dialog even if the view model gets another.
  const auto cardOrder = vm_->CurrentInvoice();
  CommunicationPrinter::WritePoleDisplay("Change " + DecimalUtil::ToMoney(cardOrder->ChangeAmount),
                                         std::string("Thank you!"));
  // Looks at the whole payment list, so a cash part paid earlier opens the drawer even when the
  // last tender was a card.
  if (cardOrder->DoesPaymentOfTypeExist(std::string(PaymentStrings::CASH))) CommunicationPrinter::OpenCashDrawer();
  const auto printer = BranchData::Current()->PrinterSetting();
  if (printer && printer->AutoSalesReceipt) CommunicationPrinter::PrintCardOrder(cardOrder->ID);
  // The dialog object belongs to the page and is reused, so it is loaded with this card order
  // before it is shown.
  invoiceClosed_->LoadOrder(cardOrder);
  DialogRequest request;
  request.Dialog = InvoiceClosed::Name;
  request.Args["OrderID"] = cardOrder->ID.value_or("");
  request.Payload = QPointer<VelkDialogBase>(invoiceClosed_);
  co_await DialogManager::Show(std::move(request));
  if (!life) co_return;
  // Cleared before going home, so that the finished card order is not picked up again by a page
  // that reads StateManager.
  StateManager::SetCurrentCardOrder(nullptr);
  StateManager::SetPOSState(POS_STATE::HOME);
}

QCoro::Task<> GiftPaymentPage::FinishClickAsync() {
  const PageLife life(this);
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<> GiftPaymentPage::BackClickAsync() {
  const PageLife life(this);
  // Asks just when a paid card order is still not closed. Leaving this way does not clear
  // StateManager's card order, unlike the end of a successful close.
  if (closePending_) {
    const bool leave = co_await DialogManager::PromptMessageAsync(T("CardOrderCloseUnfinished"), T("No"), T("Yes"));
    if (!life || !leave) co_return;
  }
  StateManager::SetPOSState(POS_STATE::HOME);
}

void GiftPaymentPage::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void GiftPaymentPage::keyPadPress(const QString& digits) {
  Guarded([&] { vm_->AppendToInput(digits.toStdString()); });
}
void GiftPaymentPage::keyPadPressDelete() {
  Guarded([&] { vm_->DeleteFromInput(); });
}
void GiftPaymentPage::cashClick() { LaunchGuarded(CashClickAsync()); }
void GiftPaymentPage::quickPayClick(int index) { LaunchGuarded(QuickPayClickAsync(index)); }
void GiftPaymentPage::creditClick() { LaunchGuarded(CreditClickAsync()); }
void GiftPaymentPage::finishClick() { LaunchGuarded(FinishClickAsync()); }
void GiftPaymentPage::backClick() { LaunchGuarded(BackClickAsync()); }

}  // namespace velk
