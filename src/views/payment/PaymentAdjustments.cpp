// The payment page's adjustments of the order: discount, surcharge, tax exemption, promotion
// code, reward redemption and tips.
#include "views/payment/PaymentPage.h"

#include <exception>

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

constexpr const char* PleaseWait = "Please Wait";

std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

// Null rows are skipped and a row without a name gives an empty string, so the result can be
// shorter than the rows but keeps their order.
template <class Rows>
std::vector<std::string> NamesOf(const Rows& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows)
    if (row) names.push_back(row->Name.value_or(""));
  return names;
}

std::string TypeOf(const DiscountDTO& dto) { return dto.IsPercent ? "Percent" : "Amount"; }

}  // namespace

// Checks the order's status before asking for permission, so staff are not prompted for an order
// that cannot be discounted. The page may be left during either dialog, which is why life is
// tested after each one before a member is touched.
QCoro::Task<> PaymentPage::DiscountAsync() {
  const PageLife life(this);
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  const std::string status = order->OrderStatus.value_or("");
  // A missing status becomes an empty string and is refused like any other that is not open. Only
  // "deposit" gets the existing-deposit message; the rest get the paying-deposit one.
  if (status != OrderStrings::ORDERSTATUS_OPEN) {
    StateManager::ErrorToastEvent(Tr(status == "deposit" ? "ExistingDepositError" : "PayingDepositError"));
    co_return;
  }
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::DiscountAll);
  if (!life) co_return;
  if (!allowed) {
    StateManager::ErrorToastEvent(Tr("NoPermission"));
    co_return;
  }
  const auto dto = co_await DialogManager::PromptAmountPercentDialog(std::string("Discount"), 1, NamesOf(order->DiscountList), true);
  if (life && dto) vm_->ApplyDiscount(dto->Name, TypeOf(*dto), dto->Value);
}

// Not a coroutine itself: it returns the task made by UnderOverlay, and life is taken here, at the
// call, then copied into the lambda. The steps inside can so tell that the page went away before
// they began.
QCoro::Task<> PaymentPage::SurchargeAsync() {
  const PageLife life(this);
  // The overlay comes down on every path, also once the page was left: it is the shell's.
  return UnderOverlay([this, life]() -> QCoro::Task<> {
    if (!life) co_return;
    const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Surcharge);
    // Read after the permission prompt, so the names offered below come from the order that is
    // current by then. A refused permission ends without a toast, unlike the discount.
    const auto order = OrderManager::CurrentOrder();
    if (!life || !allowed || !order) co_return;
    const auto dto =
        co_await DialogManager::PromptAmountPercentDialog(std::string("Surcharge"), 2, NamesOf(order->SurchargeList), false);
    if (life && dto) vm_->ApplySurcharge(dto->Name, TypeOf(*dto), dto->Value);
  });
}

QCoro::Task<> PaymentPage::TaxExemptAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TaxExempt);
  if (!life || !allowed) co_return;
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  // Any deposit above zero blocks the exemption, and this is checked before the note prompt so
  // that no tax ID is typed in vain.
  if (order->DepositAmount() > Decimal()) {
    StateManager::InfoToastEvent(Tr("DepositOrderRestriction"));
    co_return;
  }
  const auto note = co_await DialogManager::PromptNoteDialog(Tr("TaxExemptText/Text"), Tr("TaxID"), order->TaxID,
                                                             Tr("TaxID"), std::nullopt);
  // No note means the prompt gave no answer, which leaves the exemption as it was; that differs
  // from a note whose text is empty.
  if (!life || !note) co_return;
  // An empty text is sent as well: it takes the exemption off.
  vm_->MakeTaxExempt(note->StringValue.value_or(""));
  SetPaymentFrame(QString());
}

QCoro::Task<> PaymentPage::PromotionAsync() {
  const PageLife life(this);
  return UnderOverlay([this, life]() -> QCoro::Task<> {
    const auto order = OrderManager::CurrentOrder();
    std::string code = order ? order->PromotionCode.value_or("") : std::string();
    // Repeats only after an empty entry. The prompt then starts again from the order's own code,
    // since code is not changed in the loop. Applying, removing, cancelling or leaving the page
    // ends it.
    while (life) {
      const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
          std::string("Promotion Code"), std::string("Enter Promotion Code"), code, std::string("Remove"));
      if (!life || answer.Result == DiagResult::None) break;
      if (answer.Result == DiagResult::Secondary) {
        vm_->RemovePromotion();
        break;
      }
      // The pointer form of any_cast gives null instead of throwing when the answer holds no
      // string, so that case is handled like an empty entry.
      const auto* text = std::any_cast<std::string>(&answer.Data);
      if (text && !text->empty()) {
        vm_->ApplyPromotion(*text);
        break;
      }
      StateManager::ErrorToastEvent(Tr("PromotionCodeInvalid"));
    }
  });
}

namespace {

// The member typed into the prompt and, for an order of no other customer, the rewards dialog.
// A cancelled prompt ends it without a word.
QCoro::Task<> RedeemRewards(PaymentViewModel* vm, PageLife life) {
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      Tr("RedeemText/Text"), Tr("SwipeMembership"), std::string(), std::nullopt);
  if (!life || answer.Result != DiagResult::Primary) co_return;
  const auto* typed = std::any_cast<std::string>(&answer.Data);
  const std::string search = typed ? *typed : std::string();
  // The search text is copied into the lambda, so the worker does not depend on this coroutine's
  // locals. A null result, whatever its cause, is reported below as an invalid member.
  auto lookup = PeripheralService::RunOnWorker<std::shared_ptr<Membership>>(
      [search] { return CommunicationCloud::GetCustomerWMembership(search); }, nullptr);
  const std::shared_ptr<Membership> member = co_await std::move(lookup);
  if (!life) co_return;
  if (!member) {
    StateManager::InfoToastEvent(Tr("InvalidMember"));
    co_return;
  }
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  // An order without a customer accepts any member found. With customer "A" on the order, member
  // "A" goes on to the rewards and member "B" ends here.
  const std::string customer = order->CustomerID().value_or("");
  // Another customer's order: nothing.
  if (!customer.empty() && customer != member->CustomerID.value_or("")) co_return;
  const bool redeemed =
      co_await DialogManager::PromptMembershipRewardsDialog(member, order->CustomerID(), order->GetAllDetails());
  if (!life) co_return;
  // A discount redemption changed the order's lines on the server: read the recomputed order.
  if (redeemed) vm->Reload(nullptr);
  // Runs even when nothing was redeemed, so looking up a member is enough to attach them to the
  // order. The current order is fetched again because the reload may have put another object in
  // its place.
  if (const auto now = OrderManager::CurrentOrder()) now->SetCustomerID(member->CustomerID);
}

}  // namespace

QCoro::Task<> PaymentPage::RewardRedeemAsync() {
  const PageLife life(this);
  return UnderOverlay([this, life]() -> QCoro::Task<> {
    if (!life) co_return;
    // Disabled while the redemption runs, so that a second tap does not start another one over it.
    SetField(rewardRedeemEnabled_, false, "rewardRedeemEnabled");
    // The button comes back on every path, also when the look-up or the dialog throws.
    std::exception_ptr failure;
    // The exception is held rather than left to escape at once, so the button is restored first
    // and the failure still reaches the caller through the rethrow.
    try {
      co_await RedeemRewards(vm_, life);
    } catch (...) {
      failure = std::current_exception();
    }
    // The field belongs to the page, so it is written only while the page is there; the rethrow
    // needs no such check.
    if (life) SetField(rewardRedeemEnabled_, true, "rewardRedeemEnabled");
    if (failure) std::rethrow_exception(failure);
  });
}

// The order is read again only when the dialog reports a change; a refused permission or a closed
// dialog ends quietly.
QCoro::Task<> PaymentPage::TipsAsync() {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TipAdjust);
  if (!life || !allowed) co_return;
  const bool tipped = co_await DialogManager::PromptTipsDialog();
  if (life && tipped) vm_->Reload(nullptr);
}

// These slots return nothing to QML, and each starts its coroutine through LaunchGuarded, so the
// outcome shows only in toasts, dialogs and the page's state.
void PaymentPage::discount() { LaunchGuarded(DiscountAsync()); }
void PaymentPage::surcharge() { LaunchGuarded(SurchargeAsync()); }
void PaymentPage::taxExempt() { LaunchGuarded(TaxExemptAsync()); }
void PaymentPage::promotion() { LaunchGuarded(PromotionAsync()); }
void PaymentPage::rewardRedeem() { LaunchGuarded(RewardRedeemAsync()); }
void PaymentPage::tips() { LaunchGuarded(TipsAsync()); }

}  // namespace velk
