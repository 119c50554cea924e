/*
 * Starts the sale of stored value and finishes card orders whose close was interrupted. Each visit
 * refreshes the button flags when online, then settles leftover work on a worker thread behind the
 * shell's busy overlay. The gift-card and certificate handlers create a card order, store it as
 * StateManager's current one and only then switch the POS state, because the page that opens edits
 * that current order. Handlers are coroutines that test PageLife after a wait, since the page may
 * have gone meanwhile.
 */
#include "views/cardorder/CardOrderForkPage.h"

#include <functional>
#include <memory>
#include <vector>

#include "data/CardOrderCloser.h"
#include "data/CardOrderSales.h"
#include "model/CardOrderStrings.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/cardorder/VelkGiftCardHistoryDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
// Passed when the overlay is raised and again when it is lowered.
constexpr const char* PleaseWait = "Please Wait";

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

}  // namespace

void RegisterCardOrderPages() {
  PageRegistry::Register(POS_STATE::GIFTORDER, QStringLiteral("CardOrderForkPage.qml"));
  PageRegistry::Register(POS_STATE::GIFTCARD, QStringLiteral("GiftCardView.qml"));
  PageRegistry::Register(POS_STATE::CERTIFICATE, QStringLiteral("CertificatePage.qml"));
  PageRegistry::Register(POS_STATE::GIFTPAYMENT, QStringLiteral("GiftPaymentPage.qml"));
  VelkGiftCardHistoryDialog::Register();
}

CardOrderForkPage::CardOrderForkPage(QObject* parent)
    : _ViewModelBase(parent), vm_(CardOrderForkViewModel::GetInstance()) {
  // Read once, when the page object is made, to match the CONSTANT property: a setting changed
  // later shows only on a new page object. Without settings the button stays hidden.
  const auto settings = Globals::TerminalSettings();
  showOverview_ = settings && settings->UseGiftDTW;
}

// Asked first by the gift-card, certificate, membership and house-account handlers; the order
// history goes ahead without it.
bool CardOrderForkPage::Online() {
  if (Globals::IsConnectedToInternet()) return true;
  StateManager::InfoToastEvent(T("InternetRequired"));
  return false;
}

QCoro::Task<> CardOrderForkPage::NavigatedToAsync() {
  const PageLife life(this);
  // Offline the flags keep their last values, while the pending closes below are tried either way.
  if (Globals::IsConnectedToInternet()) vm_->InitViewForStaff();
  co_await FinishPendingClosesAsync();
}

QCoro::Task<> CardOrderForkPage::FinishPendingClosesAsync() {
  const PageLife life(this);
  // Both stores must be empty to skip the work; this keeps the overlay from flashing up on an
  // ordinary visit.
  if (CardOrderCloser::Local().Pending().empty() && !CardOrderSales::AnyKept()) co_return;
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  using Settled = std::vector<std::shared_ptr<CardOrder>>;
  // Captures nothing from the page, so the worker can run it to the end even if the page closes
  // meanwhile.
  std::function<Settled()> work = [] {
    // A kept card sale its card order lists was recorded after all: it goes.
    Settled settled = CardOrderSales::DropAllListed();
    CardOrderCloser::Local().FinishPending();
    return settled;
  };
  auto finishing = PeripheralService::RunOnWorker<Settled>(std::move(work), Settled{});
  const Settled settled = co_await std::move(finishing);
  // The card order this terminal works on is shown as read from now on: its copy from before
  // the sale was recorded would be sold again.
  const auto current = StateManager::CurrentCardOrder();
  // The current order was read after the wait, so it is the one held now. Matching by ID leaves it
  // alone when only other orders were settled.
  for (const auto& cardOrder : settled)
    if (current && cardOrder->ID == current->ID) StateManager::SetCurrentCardOrder(cardOrder);
  // The overlay is the shell's: lowered whether or not the page is still shown.
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

// The card number is taken by value so that the coroutine keeps its own copy across the waits;
// `life` is a reference into the caller's frame, so the caller has to await this task. Each early
// return below lowers the overlay first.
QCoro::Task<> StartGiftCardOrderAsync(const PageLife& life, std::string cardNumber) {
  co_await StateManager::BlockUI(true, std::string(PleaseWait));
  if (!life) {
    co_await StateManager::BlockUI(false, std::string(PleaseWait));
    co_return;
  }
  // Copies the number, as the prompt and the card's line still need it after the lookup.
  std::function<std::shared_ptr<GiftCard>()> lookUp = [cardNumber] { return CommunicationCloud::GetGiftCard(cardNumber); };
  auto reading = PeripheralService::RunOnWorker<std::shared_ptr<GiftCard>>(std::move(lookUp), nullptr);
  std::shared_ptr<GiftCard> card = co_await std::move(reading);
  // A lookup without a result becomes a record that holds just the number, so the steps below deal
  // with one kind of card.
  if (!card) card = std::make_shared<GiftCard>(cardNumber);
  Decimal amount;
  // Only a new card is asked for an amount: number 6000123412345678 prompts with "Load Balance
  // ****5678". A dismissed prompt leaves the amount at its default and the sale goes on.
  if (card->IsNewCard()) {
    const std::vector<std::string> args{StringUtil::Last(cardNumber, 4)};
    const auto answer =
        co_await DialogManager::PromptAmountPercentDialog(StringUtil::Format("Load Balance ****{0}", args), 0, {}, false);
    if (answer) amount = answer->Value;
  }
  // Tested before anything is created, so leaving the page during the lookup or the prompt leaves
  // no card order behind.
  if (!life) {
    co_await StateManager::BlockUI(false, std::string(PleaseWait));
    co_return;
  }
  // Without a new card order the line would go onto whatever card order this terminal holds.
  const bool created = CO::CreateCardOrder(CardOrderStrings::CARD_ORDER_TYPE_GIFT_CARD, std::nullopt, std::nullopt,
                                           std::nullopt) != nullptr;
  if (created) {
    // A new card passes no balance at all, which keeps it distinct from a known card whose balance
    // is zero.
    const std::optional<Decimal> balance = card->IsNewCard() ? std::nullopt : std::optional<Decimal>(card->Balance);
    StateManager::SetCurrentCardOrder(CO::CreateGiftCardDetail(cardNumber, amount, balance));
  }
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
  // If the page went while the overlay was being lowered, the new order stays current but the
  // state is left alone, so the user isn't pulled away from another page.
  if (!life || !created) co_return;
  StateManager::SetPOSState(POS_STATE::GIFTCARD);
}

QCoro::Task<> CardOrderForkPage::GiftClickAsync() {
  const PageLife life(this);
  if (!Online()) co_return;
  const DialogResponse asked =
      co_await DialogManager::ShowInputDialogA(T("CardNumberText/Text"), InputType::String, std::string());
  if (!life) co_return;
  // History: the card-order overview, without a permission prompt.
  if (asked.Result == DiagResult::Secondary) {
    StateManager::SetPOSState(POS_STATE::GIFTDTW);
    co_return;
  }
  // The pointer form of any_cast gives null instead of throwing when the answer holds no string.
  // Such an answer, a cancelled dialog and an empty entry all end at the empty check below.
  const std::string* entered = std::any_cast<std::string>(&asked.Data);
  const OptString number = asked.Result == DiagResult::Primary && entered ? OptString(*entered) : std::nullopt;
  if (number.value_or("").empty()) co_return;
  co_await StartGiftCardOrderAsync(life, *number);
}

QCoro::Task<> CardOrderForkPage::CertClickAsync() {
  const PageLife life(this);
  if (!Online()) co_return;
  auto created = CO::CreateCardOrder(CardOrderStrings::CARD_ORDER_TYPE_CERTIFICATE, std::nullopt, std::nullopt,
                                     std::nullopt);
  if (!created) co_return;
  // Made current before the state changes, because the certificate page works on the current
  // order. A failed creation has already returned, leaving the earlier order and state untouched.
  StateManager::SetCurrentCardOrder(std::move(created));
  StateManager::SetPOSState(POS_STATE::CERTIFICATE);
}

// Only switches the state; unlike the gift-card and certificate buttons, it creates no card order
// here. HouseClick does the same.
void CardOrderForkPage::MembershipClick() {
  if (Online()) StateManager::SetPOSState(POS_STATE::MEMBERSHIP);
}

void CardOrderForkPage::HouseClick() {
  if (Online()) StateManager::SetPOSState(POS_STATE::HOUSEACCOUNT);
}

QCoro::Task<> CardOrderForkPage::OrderHistoryClickAsync() {
  const PageLife life(this);
  const bool granted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
  // The page can close while the prompt is open, so a granted permission alone isn't enough to
  // change the state.
  if (!life || !granted) co_return;
  StateManager::SetPOSState(POS_STATE::GIFTDTW);
}

// Entry points for QML: coroutines start through LaunchGuarded, plain handlers run inside Guarded.
void CardOrderForkPage::navigatedTo() { LaunchGuarded(NavigatedToAsync()); }
void CardOrderForkPage::giftClick() { LaunchGuarded(GiftClickAsync()); }
void CardOrderForkPage::certClick() { LaunchGuarded(CertClickAsync()); }
void CardOrderForkPage::membershipClick() {
  Guarded([&] { MembershipClick(); });
}
void CardOrderForkPage::houseClick() {
  Guarded([&] { HouseClick(); });
}
void CardOrderForkPage::orderHistoryClick() { LaunchGuarded(OrderHistoryClickAsync()); }

}  // namespace velk
