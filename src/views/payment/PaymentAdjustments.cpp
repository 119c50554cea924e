// The payment page's adjustments of the order: discount, surcharge, tax exemption, promotion
// code, reward redemption and tips.
#include "views/payment/PaymentPage.h"

#include "model/Globals.h"
#include "model/OrderStrings.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

constexpr const char* PleaseWait = "Please Wait";

std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

template <class Rows>
std::vector<std::string> NamesOf(const Rows& rows) {
  std::vector<std::string> names;
  for (const auto& row : rows)
    if (row) names.push_back(row->Name.value_or(""));
  return names;
}

std::string TypeOf(const DiscountDTO& dto) { return dto.IsPercent ? "Percent" : "Amount"; }

void StartTask(QCoro::Task<> task) {
  Guarded([&] { Launch(std::move(task)); });
}

}  // namespace

QCoro::Task<> PaymentPage::DiscountAsync() {
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  const std::string status = order->OrderStatus.value_or("");
  if (status != OrderStrings::ORDERSTATUS_OPEN) {
    StateManager::ErrorToastEvent(Tr(status == "deposit" ? "ExistingDepositError" : "PayingDepositError"));
    co_return;
  }
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::DiscountAll);
  if (!allowed) {
    StateManager::ErrorToastEvent(Tr("NoPermission"));
    co_return;
  }
  const auto dto = co_await DialogManager::PromptAmountPercentDialog(std::string("Discount"), 1, NamesOf(order->DiscountList), true);
  if (dto) vm_->ApplyDiscount(dto->Name, TypeOf(*dto), dto->Value);
}

QCoro::Task<> PaymentPage::SurchargeAsync() {
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Surcharge);
  const auto order = OrderManager::CurrentOrder();
  if (allowed && order) {
    const auto dto =
        co_await DialogManager::PromptAmountPercentDialog(std::string("Surcharge"), 2, NamesOf(order->SurchargeList), false);
    if (dto) vm_->ApplySurcharge(dto->Name, TypeOf(*dto), dto->Value);
  }
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

QCoro::Task<> PaymentPage::TaxExemptAsync() {
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TaxExempt);
  if (!allowed) co_return;
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  if (order->DepositAmount() > Decimal()) {
    StateManager::InfoToastEvent(Tr("DepositOrderRestriction"));
    co_return;
  }
  const auto note = co_await DialogManager::PromptNoteDialog(Tr("TaxExemptText/Text"), Tr("TaxID"), order->TaxID,
                                                             Tr("TaxID"), std::nullopt);
  if (!note) co_return;
  // An empty text is sent as well: it takes the exemption off.
  vm_->MakeTaxExempt(note->StringValue.value_or(""));
  SetPaymentFrame(QString());
}

QCoro::Task<> PaymentPage::PromotionAsync() {
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  const auto order = OrderManager::CurrentOrder();
  std::string code = order ? order->PromotionCode.value_or("") : std::string();
  for (;;) {
    const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
        std::string("Promotion Code"), std::string("Enter Promotion Code"), code, std::string("Remove"));
    if (answer.Result == DiagResult::None) break;
    if (answer.Result == DiagResult::Secondary) {
      vm_->RemovePromotion();
      break;
    }
    const auto* text = std::any_cast<std::string>(&answer.Data);
    if (text && !text->empty()) {
      vm_->ApplyPromotion(*text);
      break;
    }
    StateManager::ErrorToastEvent(Tr("PromotionCodeInvalid"));
  }
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

QCoro::Task<> PaymentPage::RewardRedeemAsync() {
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  SetField(rewardRedeemEnabled_, false, "rewardRedeemEnabled");
  const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
      Tr("RedeemText/Text"), Tr("SwipeMembership"), std::string(), std::nullopt);
  const auto* typed = std::any_cast<std::string>(&answer.Data);
  const std::string search = answer.Result == DiagResult::Primary && typed ? *typed : std::string();
  auto lookup = PeripheralService::RunOnWorker<std::shared_ptr<Membership>>(
      [search] { return CommunicationCloud::GetCustomerWMembership(search); }, nullptr);
  const std::shared_ptr<Membership> member = co_await std::move(lookup);
  const auto order = OrderManager::CurrentOrder();
  if (!member) {
    StateManager::InfoToastEvent(Tr("InvalidMember"));
  } else if (order) {
    const std::string customer = order->CustomerID().value_or("");
    const std::string memberID = member->CustomerID.value_or("");
    // Another customer's order: nothing.
    if (customer.empty() || customer == memberID) {
      const bool redeemed =
          co_await DialogManager::PromptMembershipRewardsDialog(member, order->CustomerID(), order->GetAllDetails());
      if (redeemed) vm_->UpdateAmountDue();
      if (const auto now = OrderManager::CurrentOrder()) now->SetCustomerID(member->CustomerID);
    }
  }
  SetField(rewardRedeemEnabled_, true, "rewardRedeemEnabled");
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

QCoro::Task<> PaymentPage::TipsAsync() {
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TipAdjust);
  if (!allowed) co_return;
  const bool tipped = co_await DialogManager::PromptTipsDialog();
  if (tipped) vm_->Reload(nullptr);
}

void PaymentPage::discount() { StartTask(DiscountAsync()); }
void PaymentPage::surcharge() { StartTask(SurchargeAsync()); }
void PaymentPage::taxExempt() { StartTask(TaxExemptAsync()); }
void PaymentPage::promotion() { StartTask(PromotionAsync()); }
void PaymentPage::rewardRedeem() { StartTask(RewardRedeemAsync()); }
void PaymentPage::tips() { StartTask(TipsAsync()); }

}  // namespace velk
