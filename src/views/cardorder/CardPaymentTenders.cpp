// The card-order payment page's payment-type buttons and the tenders behind them beyond cash
// and the card: gift card, coupon (the coupon view in the page's frame), house comp, the
// branch's custom types, the member's prepaid credit, Citcon and tips.
#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Globals.h"
#include "model/StoredValue.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/cardorder/CardPaymentViewModel.h"
#include "views/cardorder/GiftPaymentPage.h"
#include "views/payment/CouponView.h"
#include "views/payment/PaymentPage.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
void Info(const char* key) { StateManager::InfoToastEvent(T(key)); }

const char* const WaitText = "Please Wait";

}  // namespace

// ---- The view model's tenders ---------------------------------------------------------------

bool CardPaymentViewModel::MakeGCPayment(const std::string& cardNumber) {
  // An empty number ends here without a request. Otherwise the reply goes to FinalizePayment,
  // whose result tells the caller whether the payment was taken; the other tenders follow the same
  // path.
  if (cardNumber.empty()) return false;
  return FinalizePayment(CO::PayCardOrderGiftCard(cardNumber, InputCutToBalance()));
}

bool CardPaymentViewModel::MakeCustomerPayment(const std::shared_ptr<Membership>& member) {
  if (!member) {
    Info("MembershipNotFound");
    return false;
  }
  return FinalizePayment(CO::PayCardOrderMembership(member->CustomerID, InputAmount()));
}

bool CardPaymentViewModel::MakeCustomPayment(const std::string& accountName) {
  return FinalizePayment(CO::PayCardOrder3rdParty(accountName, InputAmount()));
}

bool CardPaymentViewModel::MakeCompPayment(const std::string& note) {
  return FinalizePayment(CO::PayCardOrderHouseComp(note, InputAmount()));
}

bool CardPaymentViewModel::MakeCitconPayment() {
  // Kept because the amount may be cut to the balance before the request. With 50.00 typed and
  // 20.00 open, the input becomes 20.00 and that is sent; if refused, the keypad goes back to
  // 50.00. Without an invoice the balance counts as zero, so a positive input is cut to zero.
  const std::string typed = input_;
  const bool wasInitial = isInitial_;
  if (InputAmount() > (currentInvoice_ ? currentInvoice_->BalanceAmount : Decimal()))
    SetInput(currentInvoice_ ? currentInvoice_->BalanceAmount : Decimal());
  if (FinalizePayment(CO::PayCardOrderCitcon(InputAmount()))) return true;
  // Refused: the keypad shows what was typed.
  SetInputDigits(typed);
  // Restored after the digits, so the flag ends as it was before the attempt whatever the input
  // calls did to it.
  isInitial_ = wasInitial;
  return false;
}

// The amount comes from the coupon view, not from the keypad input the other tenders read.
bool CardPaymentViewModel::MakeCouponPayment(const std::string& couponType, const Decimal& value) {
  return FinalizePayment(CO::PayCardOrderCoupon(couponType, value));
}

// ---- The buttons ----------------------------------------------------------------------------

bool GiftPaymentPage::CloseFrameIfOpen() {
  // The result tells DoPayment that this press was used up by closing the frame.
  if (paymentFrame_.isEmpty()) return false;
  SetPaymentFrame(QString());
  return true;
}

void GiftPaymentPage::SetPaymentFrame(const QString& view) { SetField(paymentFrame_, view, "paymentFrame"); }

// Works in two passes. The first switch sends coupon and card to their own handlers, which deal
// with the frame and a kept sale themselves, and drops types not handled here. The remaining five
// share the frame check and the settling, then the second switch picks the handler.
QCoro::Task<> GiftPaymentPage::DoPayment(PaymentTypeID type) {
  const PageLife life(this);
  switch (type) {
    case PaymentTypeID::Coupon:
      co_await CouponClickAsync();
      co_return;
    case PaymentTypeID::CreditCard:
      // The card button hides the frame itself.
      co_await CreditClickAsync();
      co_return;
    case PaymentTypeID::GiftCard:
    case PaymentTypeID::Comp:
    case PaymentTypeID::Custom:
    case PaymentTypeID::Membership:
    case PaymentTypeID::Citcon:
      break;
    default:  // cash has its own button; the others take no card-order payment
      co_return;
  }
  // With a view open in the frame, the press only closes it; the tender needs a second press.
  if (CloseFrameIfOpen()) co_return;
  // The card tender settles a kept sale itself; every other one first has it settled here.
  const bool settled = co_await KeptCardSaleSettledAsync();
  // The page may have been left while waiting, so `life` is tested after an await before any
  // member is used again. The handlers below keep the same rule.
  if (!life || !settled) co_return;
  switch (type) {
    case PaymentTypeID::GiftCard:
      co_await GiftClickAsync();
      break;
    case PaymentTypeID::Comp:
      co_await CompClickAsync();
      break;
    case PaymentTypeID::Custom:
      co_await CustomClickAsync();
      break;
    case PaymentTypeID::Membership:
      co_await LoyaltyClickAsync();
      break;
    case PaymentTypeID::Citcon:
      co_await CitconClickAsync();
      break;
    default:
      break;
  }
}

QCoro::Task<> GiftPaymentPage::GiftClickAsync() {
  const PageLife life(this);
  // Tested before the permission prompt, so staff are not asked to approve a payment that cannot
  // be made offline.
  if (!Globals::IsConnectedToInternet()) {
    Info("NoInternet");
    co_return;
  }
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayGift);
  if (!life || !allowed) co_return;
  // Plain locals as arguments: g++ 12 mishandles temporaries of an awaited expression.
  OptString title = T("SwipeGC");
  OptString noDefault;
  const OptString number =
      co_await DialogManager::PromptStringInputDialog(std::move(title), InputType::String, std::move(noDefault));
  // None means the dialog gave no number. An empty one passes this test and is turned down by
  // MakeGCPayment without a request.
  if (!life || !number) co_return;
  vm_->MakeGCPayment(*number);
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<> GiftPaymentPage::CouponClickAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayCoupon);
  if (!life || !allowed) co_return;
  // The coupon skips the shared settling in DoPayment, so it is done here, after permission is
  // given. Setting the state pays nothing: PaymentStateChangedAsync puts the coupon view into the
  // frame, and the payment comes later through the callback set in AttachCoupon.
  const bool settled = co_await KeptCardSaleSettledAsync();
  if (life && settled) StateManager::SetPaymentState(PAYMENT_STATE::COUPON);
}

QCoro::Task<> GiftPaymentPage::CompClickAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Comp);
  if (!life || !allowed) co_return;
  OptString title = T("HouseComp");
  OptString shown = DecimalUtil::ToMoney(vm_->InputCutToBalance());
  OptString placeholder = T("NoteText/Text");
  OptString noComment;
  std::optional<Decimal> noPrice;
  const auto note = co_await DialogManager::PromptNoteDialog(std::move(title), std::move(shown), std::move(noComment),
                                                             std::move(placeholder), std::move(noPrice));
  // No note ends the comp, while a note without text still goes through with an empty string.
  if (!life || !note) co_return;
  vm_->MakeCompPayment(note->StringValue.value_or(""));
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<> GiftPaymentPage::CustomClickAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayAccount);
  if (!life || !allowed) co_return;
  const OptString chosen = co_await PromptCustomPaymentAsync(vm_->InputCutToBalance());
  if (!life || !chosen) co_return;
  vm_->MakeCustomPayment(*chosen);
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<> GiftPaymentPage::LoyaltyClickAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayLoyalty);
  if (!life || !allowed) co_return;
  if (!Globals::IsConnectedToInternet()) co_return;
  OptString title = T("MembershipText/Text");
  OptString message = T("SwipeMembership");
  OptString empty = std::string();
  OptString noSecondary;
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      std::move(title), std::move(message), std::move(empty), std::move(noSecondary));
  if (!life || answer.Result != DiagResult::Primary) co_return;
  // The pointer form of any_cast gives null instead of throwing when the answer holds no string.
  // The search is then empty and the tender ends quietly.
  const auto* typed = std::any_cast<std::string>(&answer.Data);
  const std::string search = typed ? *typed : std::string();
  if (search.empty()) co_return;
  const std::string wait = WaitText;
  co_await StateManager::BlockUI(true, wait);
  // The lookup runs on a worker, so the lambda takes its own copy of the search text instead of
  // referring to this coroutine's local.
  auto lookup = PeripheralService::RunOnWorker<std::shared_ptr<Membership>>(
      [search] { return CommunicationCloud::GetCustomerWMembership(search); }, nullptr);
  const std::shared_ptr<Membership> member = co_await std::move(lookup);
  // Lowered before the `life` test, so the overlay also goes down when the page was left during
  // the lookup.
  co_await StateManager::BlockUI(false, wait);
  if (!life) co_return;
  if (!member) {
    Info("NotAmember");
    co_return;
  }
  if (!(member->PrepaidAmt > Decimal())) {
    Info("InsufficientFunds");
    co_return;
  }
  // Read before paying, since the payment may change the input. With 100.00 of credit and 60.00
  // asked, nothing is reported, although the 40.00 left is below 60.00. With 30.00 of credit and
  // 50.00 asked, the toast names 30.00.
  const Decimal asked = vm_->InputAmount();
  const bool paid = vm_->MakeCustomerPayment(member);
  co_await CheckAndHandleInvoiceClosedAsync();
  // A refused payment must not be reported as a partial one.
  if (!life || !paid) co_return;
  // The server draws no more than the credit: only what it had was paid. (Against what is left
  // afterwards, a small payment of a large balance would be reported as short.)
  if (member->PrepaidAmt < asked) {
    const std::vector<std::string> args{DecimalUtil::ToMoney(member->PrepaidAmt)};
    StateManager::InfoToastEvent(StringUtil::Format(T("InsufficientFundsPartialPaid"), args));
  }
}

QCoro::Task<> GiftPaymentPage::CitconClickAsync() {
  const PageLife life(this);
  // No permission asked; the card order closes here once paid.
  if (!vm_->MakeCitconPayment()) co_return;
  // Reached only after a payment was taken; on a refusal the view model has already put the typed
  // amount back.
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<> GiftPaymentPage::TipsClickAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TipAdjust);
  if (!life || !allowed) co_return;
  // The tip dialog tips the card order it finds current: the one shown here.
  StateManager::SetCurrentCardOrder(vm_->CurrentInvoice());
  const bool tipped = co_await DialogManager::PromptTipsDialog();
  // The tip was made in the dialog, outside this view model, so its card order is reloaded;
  // without a tip there is nothing new to show.
  if (life && tipped) vm_->Reload();
}

// ---- The frame ------------------------------------------------------------------------------

void GiftPaymentPage::AttachCoupon(QObject* couponController) {
  // The cast gives null for a null object or one of another type, and nothing is attached then.
  auto* coupon = qobject_cast<CouponView*>(couponController);
  if (!coupon) return;
  // The coupon view keeps the callback and may outlive the view model. QPointer turns null once
  // its object is destroyed, so a late coupon is ignored instead of reaching a dead object.
  QPointer<CardPaymentViewModel> vm(vm_);
  coupon->PayThrough([vm](const std::string& couponType, const Decimal& value) {
    if (vm) vm->MakeCouponPayment(couponType, value);
  });
}

QCoro::Task<> GiftPaymentPage::PaymentStateChangedAsync(PAYMENT_STATE state) {
  // Coupon is the one state that fills the frame; any other state empties it.
  if (state == PAYMENT_STATE::COUPON) {
    SetPaymentFrame(PaymentPage::SubViewOf(state));
    co_return;
  }
  const PageLife life(this);
  // Must be read before the frame is emptied in the next step; afterwards it would always be false
  // and a card order paid off by a coupon would not be checked for closing.
  const bool couponShown = !paymentFrame_.isEmpty();
  SetPaymentFrame(QString());
  // A coupon may have paid the rest.
  if (couponShown) co_await CheckAndHandleInvoiceClosedAsync();
}

void GiftPaymentPage::Unsubscribe() {
  if (paymentStateSub_) StateManager::PaymentStateChangedEvent.Unsubscribe(*paymentStateSub_);
  // Emptied after unsubscribing, so a repeated call does nothing.
  paymentStateSub_.reset();
}

void GiftPaymentPage::NavigatedFrom() { Unsubscribe(); }

// The number is cast without a range check; one that matches no handled type falls to the default
// case of DoPayment and does nothing.
void GiftPaymentPage::doPayment(int typeId) { LaunchGuarded(DoPayment(PaymentTypeID(typeId))); }
void GiftPaymentPage::tipsClick() { LaunchGuarded(TipsClickAsync()); }
void GiftPaymentPage::attachCoupon(QObject* couponController) {
  Guarded([&] { AttachCoupon(couponController); });
}

}  // namespace velk
