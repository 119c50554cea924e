/*
 * Edits a gift-card order: cards are added, given an amount to load, removed and taken to payment.
 * QML passes line indexes, which Line turns into details of the current card order; the edits then
 * go through the shared CardOrderViewModel and act on its selected line. A line therefore has to
 * be selected before its amount is set. Work that waits for a dialog or a worker tests PageLife
 * before it goes on.
 */
#include "views/cardorder/GiftCardView.h"

#include <QPointer>

#include <functional>

#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
constexpr const char* PleaseWait = "Please Wait";

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// "<Load balance> ****1234".
std::string LoadTitle(const std::string& cardNumber) {
  const std::vector<std::string> args{T("LoadBalance"), StringUtil::Last(cardNumber, 4)};
  return StringUtil::Format("{0} ****{1}", args);
}

}  // namespace

GiftCardView::GiftCardView(QObject* parent)
    : _ViewModelBase(parent), vm_(CardOrderViewModel::GetInstance()) {
  const auto settings = Globals::TerminalSettings();
  // The history button is hidden just when settings exist and UseGiftDTW is on; without settings
  // it shows.
  showOrderHistory_ = !(settings && settings->UseGiftDTW);
}

// Gives nullptr for a missing card order or an index outside the list, so a tap on a line that has
// since been removed does nothing in the callers.
CardOrderViewModel::DetailPtr GiftCardView::Line(int index) const {
  const auto& cardOrder = vm_->CardOrder();
  if (!cardOrder || index < 0 || static_cast<std::size_t>(index) >= cardOrder->DetailsList.size()) return nullptr;
  return cardOrder->DetailsList[static_cast<std::size_t>(index)];
}

void GiftCardView::NavigatedTo() { vm_->SetCardOrder(StateManager::CurrentCardOrder()); }

// The amount is asked before the card is looked up, and cancelling that dialog still adds the
// card, just without an amount. After the UI is blocked, each early return has to unblock it
// first, or the screen would stay blocked once the page is gone.
QCoro::Task<> GiftCardView::AddCardAsync() {
  const PageLife life(this);
  const OptString number = co_await DialogManager::PromptStringInputDialog(std::string("Add Card"), InputType::String,
                                                                           std::nullopt);
  if (!life || number.value_or("").empty()) co_return;
  const std::string cardNumber = *number;
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  const auto answer = co_await DialogManager::PromptAmountPercentDialog(LoadTitle(cardNumber), 0, {}, false);
  if (!life) {
    co_await StateManager::BlockUI(false, std::string(PleaseWait));
    co_return;
  }
  // A card already on the card order is selected, never added twice.
  const auto existing = vm_->CardOrder() ? vm_->CardOrder()->GetDetailWithCardNum(cardNumber) : nullptr;
  if (existing) {
    vm_->SetSelectedDetail(existing);
  } else {
    // The lookup runs on a worker, so the number is captured by value and the page is not touched
    // from there.
    std::function<std::shared_ptr<GiftCard>()> lookUp = [cardNumber] { return CommunicationCloud::GetGiftCard(cardNumber); };
    auto reading = PeripheralService::RunOnWorker<std::shared_ptr<GiftCard>>(std::move(lookUp), nullptr);
    std::shared_ptr<GiftCard> card = co_await std::move(reading);
    if (!life) {
      co_await StateManager::BlockUI(false, std::string(PleaseWait));
      co_return;
    }
    // No card came back from the lookup, so one is built from the number alone and can still be
    // sold.
    if (!card) card = std::make_shared<GiftCard>(cardNumber);
    vm_->AddItem(*card);
  }
  // The amount goes to whichever line is selected. Comparing the card number keeps it off another
  // card's line if the new card did not become the selected one.
  if (answer && vm_->SelectedDetail() && vm_->SelectedDetail()->CardNumber == number) vm_->SetPriceOverride(answer->Value);
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

QCoro::Task<> GiftCardView::AmountClickAsync(int index) {
  const PageLife life(this);
  const auto line = Line(index);
  if (!line) co_return;
  // Selected before the dialog opens, because SetPriceOverride takes no line and works on the
  // selection.
  vm_->SetSelectedDetail(line);
  const auto answer =
      co_await DialogManager::PromptAmountPercentDialog(LoadTitle(line->CardNumber.value_or("")), 0, {}, false);
  if (!life || !answer) co_return;
  vm_->SetPriceOverride(answer->Value);
}

QCoro::Task<> GiftCardView::HistoryClickAsync(int index) {
  const PageLife life(this);
  const auto line = Line(index);
  if (!line) co_return;
  co_await VelkGiftCardHistoryDialog::ShowCardAsync(life, line->CardNumber.value_or(""));
}

void GiftCardView::Delete(int index) {
  if (const auto line = Line(index)) vm_->RemoveDetail(line);
}

// The trimmed card order replaces the shown one before the checks, so they judge what will really
// be paid; a null reply keeps the current one. Lines alone are not enough: a card order whose
// total is zero gets the "OrderEmpty" toast and stays here.
void GiftCardView::Pay() {
  if (auto trimmed = CO::RemoveExtraneousGiftCardDetails()) vm_->SetCardOrder(std::move(trimmed));
  const auto& cardOrder = vm_->CardOrder();
  if (cardOrder && !cardOrder->DetailsList.empty() && cardOrder->TotalAmount > Decimal()) {
    StateManager::SetCurrentCardOrder(cardOrder);
    StateManager::SetPOSState(POS_STATE::GIFTPAYMENT);
    return;
  }
  StateManager::InfoToastEvent(T("OrderEmpty"));
}

QCoro::Task<> GiftCardView::OrderHistoryClickAsync() {
  const PageLife life(this);
  const bool granted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
  // The permission answer arrives after a wait, so a page already left must not switch the state.
  if (!life || !granted) co_return;
  StateManager::SetPOSState(POS_STATE::GIFTHISTORY);
}

void GiftCardView::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void GiftCardView::addCard() { LaunchGuarded(AddCardAsync()); }
void GiftCardView::amountClick(int index) { LaunchGuarded(AmountClickAsync(index)); }
void GiftCardView::historyClick(int index) { LaunchGuarded(HistoryClickAsync(index)); }
void GiftCardView::deleteLine(int index) {
  Guarded([&] { Delete(index); });
}
void GiftCardView::pay() {
  Guarded([&] { Pay(); });
}
void GiftCardView::orderHistoryClick() { LaunchGuarded(OrderHistoryClickAsync()); }

}  // namespace velk
