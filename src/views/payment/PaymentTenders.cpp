// The payment page's payment-type buttons, the tenders behind them (gift card, house account,
// membership, house comp, the branch's custom types, Citcon) and the frame that shows the
// payment sub-views.
#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/PaymentStrings.h"
#include "model/StoredValue.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/payment/PaymentPage.h"

namespace velk {
namespace {

using Cloud = CommunicationCloud;

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

void Info(const char* key) { StateManager::InfoToastEvent(T(key)); }

// "Only part was paid": the amount that was paid, as money.
void PartlyPaid(const Decimal& paid) {
  const std::vector<std::string> args{DecimalUtil::ToMoney(paid)};
  StateManager::InfoToastEvent(StringUtil::Format(T("InsufficientFundsPartialPaid"), args));
}

// What the current order's payments of that gift card add up to.
Decimal GiftCardPaid(const OptString& cardNumber) {
  // Sums only gift card payments with this number: 10 and 5 from this card plus 20 from another
  // give 15. Without an order the sum is zero. The gift card tender calls this before and after
  // paying and takes the difference.
  Decimal paid;
  const auto order = OrderManager::CurrentOrder();
  if (!order) return paid;
  for (const auto& p : order->PaymentList)
    if (p && p->PaymentType == PaymentStrings::GIFTCARD && p->GiftCardNumber == cardNumber) paid += p->PaidAmount;
  return paid;
}

// The text typed into the search prompt of a house account or member; empty when cancelled.
QCoro::Task<std::string> AskSearchText(const char* titleKey, const char* messageKey) {
  // Plain locals as arguments: g++ 12 mishandles temporaries of an awaited expression.
  OptString title = T(titleKey);
  OptString message = T(messageKey);
  OptString empty = std::string();
  OptString noSecondary;
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      std::move(title), std::move(message), std::move(empty), std::move(noSecondary));
  if (answer.Result != DiagResult::Primary) co_return std::string();
  // The pointer form of any_cast gives null for another type instead of throwing, so an answer
  // without text ends up like a cancelled prompt, and callers stop on the empty string.
  const auto* text = std::any_cast<std::string>(&answer.Data);
  co_return text ? *text : std::string();
}

const char* const WaitText = "Please Wait";

}  // namespace

// ---- The buttons ----------------------------------------------------------------------------

QString PaymentPage::SubViewOf(PAYMENT_STATE state) {
  // MAIN leaves the switch and yields the empty name, which the state handler takes as the order
  // to collapse the frame. With no default label, a compiler can warn about a newly added state
  // that has no case.
  switch (state) {
    case PAYMENT_STATE::DEPOSIT:
      return QStringLiteral("DepositView.qml");
    case PAYMENT_STATE::COUPON:
      return QStringLiteral("CouponView.qml");
    case PAYMENT_STATE::CERTIFICATE:
      return QStringLiteral("CertificateView.qml");
    case PAYMENT_STATE::VOUCHER:
      return QStringLiteral("VoucherView.qml");
    case PAYMENT_STATE::EBT:
      return QStringLiteral("EBTView.qml");
    case PAYMENT_STATE::MAIN:
      break;
  }
  return QString();
}

// True means that this tap was used up by closing the frame, and the caller must not start a
// tender with it.
bool PaymentPage::CloseFrameIfOpen() {
  if (paymentFrame_.isEmpty()) return false;
  SetPaymentFrame(QString());
  return true;
}

namespace {

// The types whose sub-view takes the payment, with the right each needs.
struct SubViewType {
  PaymentTypeID Type;
  PermissionType Permission;
  PAYMENT_STATE View;
};
// DoPayment searches this table first. A new row also needs its state in SubViewOf, otherwise the
// name is empty and the frame collapses instead of opening.
constexpr SubViewType SubViewTypes[] = {
    {PaymentTypeID::Voucher, PermissionType::PayVoucher, PAYMENT_STATE::VOUCHER},
    {PaymentTypeID::Certificate, PermissionType::PayCert, PAYMENT_STATE::CERTIFICATE},
    {PaymentTypeID::Coupon, PermissionType::PayCoupon, PAYMENT_STATE::COUPON},
    {PaymentTypeID::EBT, PermissionType::PayEBT, PAYMENT_STATE::EBT},
};

}  // namespace

QCoro::Task<> PaymentPage::DoPayment(PaymentTypeID type) {
  const PageLife life(this);
  for (const SubViewType& sub : SubViewTypes) {
    // Types in the table never reach the switches below. They also do not close an open frame
    // first, since the new state puts its own sub-view in place of the old one.
    if (sub.Type != type) continue;
    const PAYMENT_STATE view = sub.View;
    const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(sub.Permission);
    if (!life || !allowed) co_return;
    const bool settled = co_await KeptCardSaleSettledAsync();
    // The frame is not set here; it follows through the payment-state subscription.
    if (life && settled) StateManager::SetPaymentState(view);
    co_return;
  }
  // This first switch only filters. It stands before the frame is closed and the kept sale
  // settled, so a type without a button here has no side effect at all.
  switch (type) {
    case PaymentTypeID::CreditCard:
    case PaymentTypeID::GiftCard:
    case PaymentTypeID::Comp:
    case PaymentTypeID::Custom:
    case PaymentTypeID::Membership:
    case PaymentTypeID::HouseAccount:
    case PaymentTypeID::Citcon:
      break;
    default:  // cash has its own button; none and deposit are no button's type
      co_return;
  }
  // Closing the frame comes before any settling or permission prompt, so such a tap does nothing
  // to the order.
  if (CloseFrameIfOpen()) co_return;
  // The card tender settles a kept sale itself; every other one first has it settled here.
  if (type != PaymentTypeID::CreditCard) {
    const bool settled = co_await KeptCardSaleSettledAsync();
    if (!life || !settled) co_return;
  }
  switch (type) {
    case PaymentTypeID::CreditCard:
      co_await CreditAsync();
      break;
    case PaymentTypeID::GiftCard:
      co_await GiftAsync();
      break;
    case PaymentTypeID::Comp:
      co_await CompAsync();
      break;
    case PaymentTypeID::Custom:
      co_await CustomAsync();
      break;
    case PaymentTypeID::Membership:
      co_await LoyaltyAsync();
      break;
    case PaymentTypeID::HouseAccount:
      co_await HouseAccountAsync();
      break;
    case PaymentTypeID::Citcon:
      // The order closes when a later check finds it paid, or through the server's broadcast.
      PaymentViewModel::GetInstance()->MakeCitconPayment();
      break;
    default:
      break;
  }
}

void PaymentPage::doPayment(int typeId) {
  // The number from QML is cast unchecked; a value that matches no known type falls into the
  // default branch of DoPayment and ends there.
  Guarded([&] { Launch(DoPayment(PaymentTypeID(typeId))); });
}

// ---- The sub-view frame ---------------------------------------------------------------------

void PaymentPage::SubscribePaymentState() {
  // The subscriber holds a guarded pointer rather than `this`, so a call that arrives after the
  // page is destroyed finds null and returns.
  QPointer<PaymentPage> self(this);
  paymentStateSub_ = StateManager::PaymentStateChangedEvent.Subscribe([self](POS_STATE, PAYMENT_STATE state) {
    // Handled after the raising call returns: a sub-view that asks to close is not torn down
    // inside its own tap.
    if (!self) return;
    // The page is also the context object of the queued call, so Qt drops the call if the page is
    // destroyed before the event loop gets to it.
    QMetaObject::invokeMethod(
        self.data(), [self, state] {
          if (self) Guarded([&] { Launch(self->PaymentStateChangedAsync(state)); });
        }, Qt::QueuedConnection);
  });
}

QCoro::Task<> PaymentPage::PaymentStateChangedAsync(PAYMENT_STATE state) {
  // A state with a sub-view shows it at once. For MAIN the closing check runs first and the frame
  // is emptied afterwards, so the sub-view stays in place until the check, with its possible
  // invoice dialog, is over.
  const QString view = SubViewOf(state);
  if (!view.isEmpty()) {
    SetPaymentFrame(view);
    co_return;
  }
  const PageLife life(this);
  co_await CheckAndHandleInvoiceClosedAsync();
  if (life) SetPaymentFrame(QString());
}

// ---- Stored value ---------------------------------------------------------------------------

QCoro::Task<> PaymentPage::UnderOverlay(std::function<QCoro::Task<>()> body) {
  const std::string wait = WaitText;
  co_await StateManager::BlockUI(true, wait);
  // C++ does not allow co_await inside a catch handler. The exception is therefore kept here, the
  // overlay is lowered outside the handler, and only then is the exception thrown on.
  std::exception_ptr failure;
  try {
    // `body` is a by-value parameter and lives in this coroutine's frame, which keeps its captures
    // alive until the awaited task has ended.
    co_await body();
  } catch (...) {
    failure = std::current_exception();
  }
  co_await StateManager::BlockUI(false, wait);
  if (failure) std::rethrow_exception(failure);
}

namespace {

// The stored-value tenders below run inside the overlay on behalf of `page` and stop, sending
// nothing more, once `life` (taken by the page's handler before the overlay) has ended.
QCoro::Task<> GiftCardTender(PaymentPage* page, PageLife life) {
  PaymentViewModel* vm = PaymentViewModel::GetInstance();
  // Raising the overlay was itself an await, so the page may already have been left before the
  // tender's first step.
  if (!life) co_return;
  if (!Globals::IsConnectedToInternet()) {
    Info("NoInternet");
    co_return;
  }
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayGift);
  if (!life || !allowed) co_return;
  OptString title = T("SwipeGC");
  OptString noDefault;
  const OptString number =
      co_await DialogManager::PromptStringInputDialog(std::move(title), InputType::String, std::move(noDefault));
  if (!life || !number || number->empty()) co_return;
  // The lambda takes its own copy of the number because it runs on another thread while this
  // coroutine is suspended.
  auto lookup = PeripheralService::RunOnWorker<std::shared_ptr<GiftCard>>(
      [text = *number] { return Cloud::GetGiftCard(text); }, nullptr);
  const std::shared_ptr<GiftCard> card = co_await std::move(lookup);
  if (!life) co_return;
  if (!card) {
    Info("GiftCardNotFound");
    co_return;
  }
  const auto order = OrderManager::CurrentOrder();
  // A card that already has a payment on this order passes even with an empty balance; a card new
  // to the order needs a balance above zero.
  const bool usedHere = order && order->GetGiftCardPayment(card->CardNumber);
  if (!usedHere && !(card->Balance > Decimal())) {
    Info("InsufficientFunds");
    co_return;
  }
  // What the card is asked for, and what it had paid on this order before.
  const Decimal asked = vm->InputCutToAmountDue();
  // Both amounts have to be read before the payment call, which can replace the current order and
  // with it the payment list.
  const Decimal before = GiftCardPaid(*number);
  // The shared pointer keeps the old order alive, so comparing addresses afterwards tells reliably
  // whether a different order object was set. An unchanged pointer is taken as no payment, and no
  // partial amount is reported.
  const auto answered = OrderManager::CurrentOrder();
  vm->MakeGCPayment(*number);
  if (OrderManager::CurrentOrder() != answered) {
    // If 30 was asked and the card's payments on the order went from 10 to 25, the card gave 15
    // and the message names 15. If they went from 10 to 40, the full 30 was drawn and nothing is
    // shown.
    const Decimal drawn = GiftCardPaid(*number) - before;
    if (drawn < asked) PartlyPaid(drawn);
  }
  // Runs whether or not the payment went through; an order that is not settled simply ends the
  // check.
  co_await page->CheckAndHandleInvoiceClosedAsync();
}

// A house account or a member's prepaid balance: looked up by what staff types, then charged
// the keypad amount.
struct AccountTender {
  // The three keys are translation keys kept as plain pointers. The tenders below fill them with
  // string literals, which outlive every copy of this struct that a coroutine holds.
  PermissionType Permission;
  const char* TitleKey;
  const char* MessageKey;
  const char* NotFoundKey;
  // Run on a worker: the customer id and the credit available, none when not found.
  std::function<std::optional<std::pair<std::string, Decimal>>(const std::string&)> Find;
  // Called on the shared view model with the customer id that Find returned, so one routine can
  // serve both kinds of account.
  void (PaymentViewModel::*Pay)(const std::string&);
};

QCoro::Task<> AccountTenderAsync(PaymentPage* page, PageLife life, AccountTender tender) {
  PaymentViewModel* vm = PaymentViewModel::GetInstance();
  if (!life) co_return;
  // Common path of both account tenders: permission, connection, search text, look-up on a worker,
  // credit check, payment, closing check. The parameters are taken by value because the coroutine
  // outlives the call that created it.
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(tender.Permission);
  if (!life || !allowed) co_return;
  if (!Globals::IsConnectedToInternet()) co_return;
  const std::string search = co_await AskSearchText(tender.TitleKey, tender.MessageKey);
  if (!life || search.empty()) co_return;
  using Found = std::optional<std::pair<std::string, Decimal>>;
  // Find and the search text are copied into the lambda, so the worker shares nothing with this
  // coroutine.
  auto lookup = PeripheralService::RunOnWorker<Found>([find = tender.Find, search] { return find(search); }, std::nullopt);
  const Found account = co_await std::move(lookup);
  if (!life) co_return;
  if (!account) {
    Info(tender.NotFoundKey);
    co_return;
  }
  const Decimal credit = account->second;
  // Zero and negative credit both stop here, before anything is charged. A positive credit smaller
  // than the amount goes on and may pay a part.
  if (!(credit > Decimal())) {
    Info("InsufficientFunds");
    co_return;
  }
  const Decimal asked = vm->InputAmount();
  const auto answered = OrderManager::CurrentOrder();
  (vm->*tender.Pay)(account->first);
  // Decided before the closing check, because that check can move on to the next split order and
  // so replace the current order for another reason.
  const bool paid = OrderManager::CurrentOrder() != answered;
  co_await page->CheckAndHandleInvoiceClosedAsync();
  // With 50 asked and a credit of 30, the message reports 30. It comes after the closing check, so
  // the page is tested again: once it has been left, the toast is not shown.
  if (life && paid && credit < asked) PartlyPaid(credit);
}

}  // namespace

QCoro::Task<> PaymentPage::GiftAsync() {
  // This function is not a coroutine itself: the PageLife is taken at the call, before the overlay
  // goes up, and travels by value inside the lambda. Leaving the page while the overlay rises is
  // noticed that way.
  const PageLife life(this);
  return UnderOverlay([this, life] { return GiftCardTender(this, life); });
}

QCoro::Task<> PaymentPage::HouseAccountAsync() {
  AccountTender tender{PermissionType::PayHouseAccount, "HouseAccount", "PhoneNumberOrAccountNumber",
                       "UnknownHouseAccount",
                       [](const std::string& search) -> std::optional<std::pair<std::string, Decimal>> {
                         // Runs on the worker thread, so it captures nothing of the page. An
                         // account without a customer id is still returned as found, with an empty
                         // id.
                         const auto account = Cloud::GetHouseAccount(search);
                         if (!account) return std::nullopt;
                         return std::make_pair(account->CustomerID.value_or(""), account->CurrentAvailableCredit);
                       },
                       &PaymentViewModel::MakeHouseAccountPayment};
  const PageLife life(this);
  return UnderOverlay([this, life, tender] { return AccountTenderAsync(this, life, tender); });
}

QCoro::Task<> PaymentPage::LoyaltyAsync() {
  // Takes the same path as the house account, with the member's prepaid amount standing as the
  // available credit.
  AccountTender tender{PermissionType::PayLoyalty, "MembershipText/Text", "SwipeMembership", "MembershipNotFound",
                       [](const std::string& search) -> std::optional<std::pair<std::string, Decimal>> {
                         const auto member = Cloud::GetCustomerWMembership(search);
                         if (!member) return std::nullopt;
                         return std::make_pair(member->CustomerID.value_or(""), member->PrepaidAmt);
                       },
                       &PaymentViewModel::MakeCustomerPayment};
  const PageLife life(this);
  // The lambda holds its own copy of `tender`, as the local one is gone as soon as this function
  // returns its task.
  return UnderOverlay([this, life, tender] { return AccountTenderAsync(this, life, tender); });
}

// ---- House comp and the branch's custom types -----------------------------------------------

QCoro::Task<> PaymentPage::CompAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Comp);
  if (!life || !allowed) co_return;
  OptString title = T("HouseComp");
  // The amount is worked out after the permission prompt, so the dialog shows what applies at that
  // moment. It is there for display; the payment call below receives only the note.
  OptString shown = DecimalUtil::ToMoney(vm_->InputCutToAmountDue());
  OptString placeholder = T("NoteText/Text");
  OptString noComment;
  std::optional<Decimal> noPrice;
  const auto note = co_await DialogManager::PromptNoteDialog(std::move(title), std::move(shown), std::move(noComment),
                                                             std::move(placeholder), std::move(noPrice));
  if (!life || !note) co_return;
  const std::string text = note->StringValue.value_or("");
  // A closed dialog ends quietly above, while a confirmed but empty note is answered with a toast.
  // Neither records a payment, and the prompt is not repeated.
  if (text.empty()) {
    Info("NoteRequired");
    co_return;
  }
  vm_->MakeCompPayment(text);
  co_await CheckAndHandleInvoiceClosedAsync();
}

QCoro::Task<OptString> PromptCustomPaymentAsync(Decimal amount) {
  std::vector<std::string> names;
  // A custom type without a name is listed as an empty entry. Choosing it gives an empty string,
  // which is turned into no choice below, so callers have a single case to test.
  for (const auto& custom : BranchData::Current()->CustomPayments())
    if (custom) names.push_back(custom->Name.value_or(""));
  OptString title = DecimalUtil::ToMoney(amount);
  // The amount serves as the dialog's title, so staff see what they are about to charge while
  // choosing the type.
  OptString chosen = co_await DialogManager::PromptSelectionDialog(std::move(names), std::move(title));
  if (chosen && chosen->empty()) chosen.reset();
  co_return chosen;
}

QCoro::Task<> PaymentPage::CustomAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PayAccount);
  if (!life || !allowed) co_return;
  // The amount is passed by value and only shown there. The name that comes back is what the view
  // model needs to record the payment, and without one nothing is recorded.
  const OptString chosen = co_await PromptCustomPaymentAsync(vm_->InputCutToAmountDue());
  if (!life || !chosen) co_return;
  vm_->MakeCustomPayment(*chosen);
  co_await CheckAndHandleInvoiceClosedAsync();
}

}  // namespace velk
