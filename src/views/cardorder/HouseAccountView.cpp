/*
 * Finds a house account in the cloud, shows its details and transactions, and turns a chosen
 * amount into a card order for payment. QML calls start coroutines that run cloud reads on a
 * worker and then store the result in one shared view model, from which the page reads its
 * properties. Because that view model outlives any single page, a visit clears the account before
 * it prompts for a new one. Page coroutines check their PageLife after waiting, so an answer that
 * comes after the page has gone changes nothing there.
 */
#include "views/cardorder/HouseAccountView.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderServerCall.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"
#include "views/payment/VelkQuickPay.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Cloud = CommunicationCloud;
using HistoryList = std::vector<std::shared_ptr<HouseAccountHistory>>;

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

QString MoneyText(const Decimal& d) { return Q(DecimalUtil::ToMoney(d)); }

}  // namespace

void RegisterHouseAccountPages() { PageRegistry::Register(POS_STATE::HOUSEACCOUNT, QStringLiteral("HouseAccountView.qml")); }

// ---- View model -------------------------------------------------------------------------------

HouseAccountViewModel* HouseAccountViewModel::GetInstance() {
  // Created on first use and never deleted, so an account set during one visit is still here when
  // the next page object is built.
  static HouseAccountViewModel* instance = new HouseAccountViewModel();
  return instance;
}

HouseAccountViewModel::HouseAccountViewModel()
    : history_(new RecordListModel<HouseAccountHistory>(
          {{"activity", [](const HouseAccountHistory& h) { return QVariant(Q(h.ActivityName())); }},
           {"time", [](const HouseAccountHistory& h) { return QVariant(Q(h.TransactionTime.ToString("M/d/yyyy h:mm tt"))); }},
           {"location", [](const HouseAccountHistory& h) { return QVariant(Q(h.TransactionLocation)); }},
           {"amount", [](const HouseAccountHistory& h) { return QVariant(MoneyText(h.TransactionAmount)); }},
           {"balance", [](const HouseAccountHistory& h) { return QVariant(MoneyText(h.Balance)); }}},
          {}, this)) {}

// Null clears the account. The one signal refreshes both the detail map and the HasAccount flag,
// as both are derived from account_.
void HouseAccountViewModel::SetHouseAccount(std::shared_ptr<HouseAccountDTO> account) {
  account_ = std::move(account);
  Q_EMIT HouseAccountChanged();
}

// Without an account the map is empty, so QML finds no keys at all rather than blank texts.
QVariantMap HouseAccountViewModel::houseAccount() const {
  QVariantMap m;
  if (!account_) return m;
  QStringList phones;
  for (const auto& p : account_->Phones) phones << Q(p);
  m["customerName"] = Q(account_->CustomerName);
  m["accountNumber"] = Q(account_->HouseAccountNumber);
  m["phones"] = phones.join(QStringLiteral(", "));
  m["email"] = Q(account_->Email);
  m["currentBalance"] = MoneyText(account_->CurrentBalance);
  m["creditLimit"] = MoneyText(account_->CreditLimit);
  m["availableCredit"] = MoneyText(account_->CurrentAvailableCredit);
  return m;
}

// The old rows go at once, so they are not taken for the new selection during the read. If read 1
// is still running when read 2 starts, historyRead_ is 2; a late answer to read 1 fails the
// comparison below and leaves the rows of read 2 alone.
QCoro::Task<> HouseAccountViewModel::LoadHistoryForCustomer(std::optional<DateTime> day) {
  if (!account_) co_return;
  const uint64_t read = ++historyRead_;
  history_->Clear();
  std::optional<DateTime> from, to;
  // Both ends lie within the chosen day: 31 January gives 31 January 00:00:00 up to 1 February
  // 00:00:00 less one second, which is 31 January 23:59:59. Without a day both limits stay empty.
  if (day) {
    from = day->Date();
    to = day->Date().AddDays(1).AddSeconds(-1);
  }
  // The worker gets its own copies of the ID and the limits, since account_ may be replaced on
  // this side while the read runs.
  const std::string customer = account_->CustomerID.value_or("");
  std::function<HistoryList()> work = [customer, from, to] {
    return Cloud::GetHouseAccountHistory(customer, from, to);
  };
  HistoryList rows = co_await PeripheralService::RunOnWorker<HistoryList>(std::move(work), {});
  if (read != historyRead_) co_return;
  // Later times sort first; the stable sort keeps transactions with the same time in the order the
  // cloud sent them.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
    return a && b && b->TransactionTime < a->TransactionTime;
  });
  history_->Reset(std::move(rows));
}

// ---- Page ---------------------------------------------------------------------------------------

HouseAccountView::HouseAccountView(QObject* parent) : _ViewModelBase(parent), vm_(HouseAccountViewModel::GetInstance()) {}

// The account has to be cleared before the prompt: ChangeCustomerAsync leaves the page on cancel
// only when no account is set, so a leftover one would keep the page open with the previous
// customer.
QCoro::Task<> HouseAccountView::NavigatedToAsync() {
  const PageLife life(this);
  vm_->SetHouseAccount(nullptr);
  co_await ChangeCustomerAsync();
}

// The loop is left by break, not by co_return, so that each of its exits reaches the
// BlockUI(false) at the end and pairs with the BlockUI(true) at the start.
QCoro::Task<> HouseAccountView::ChangeCustomerAsync() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  while (life) {
    const DialogResponse answer = co_await DialogManager::PromptNoKeypadInputDialog(
        Tr("HouseAccount"), Tr("PhoneNumberOrAccountNumber"), std::string(), std::nullopt);
    if (!life) break;
    // The pointer form of any_cast gives null instead of throwing when the answer holds no string;
    // that case is handled like a cancel or an empty entry.
    const auto* text = std::any_cast<std::string>(&answer.Data);
    if (answer.Result != DiagResult::Primary || !text || text->empty()) {
      if (!vm_->Account()) StateManager::RestorePreviousState();
      break;
    }
    const std::string term = *text;
    std::function<std::shared_ptr<HouseAccountDTO>()> work = [term] { return Cloud::GetHouseAccount(term); };
    auto account = co_await PeripheralService::RunOnWorker<std::shared_ptr<HouseAccountDTO>>(std::move(work), nullptr);
    if (!life) break;
    // An account without a customer ID counts as not found, because the history read and the new
    // card order both go by that ID.
    if (account && account->CustomerID && !account->CustomerID->empty()) {
      vm_->SetHouseAccount(std::move(account));
      break;
    }
    // Not found: ask again.
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

// Loads credit in three steps: ask for the amount, create the card order with its one house
// account line, then hand it to the payment state. An amount of zero or less ends it before the
// order server is called.
QCoro::Task<> HouseAccountView::ReloadAsync() {
  const PageLife life(this);
  std::vector<Decimal> amounts{Decimal(10), Decimal(20), Decimal(25), Decimal(50), Decimal(100)};
  const Decimal amount = co_await VelkQuickPay::AskAsync(std::move(amounts));
  if (!life || amount <= Decimal()) co_return;
  // This shared_ptr copy keeps the account alive during the server call, even if the view model is
  // given another one meanwhile.
  const auto account = vm_->Account();
  if (!account) co_return;
  const auto cardOrder = co_await CallOrderServerAsync([&]() -> CO::CardOrderPtr {
    // Without a new card order the line would join the one this terminal held before.
    if (!CO::CreateCardOrder(std::string("house account"), account->CustomerID, account->CustomerName, std::nullopt))
      return nullptr;
    return CO::CreateHouseAccountDetail(amount, account->CurrentBalance, account->CreditLimit);
  });
  if (!life || !cardOrder) co_return;
  // The card order is set before the state changes, so the payment page already finds it when it
  // opens.
  StateManager::SetCurrentCardOrder(cardOrder);
  StateManager::SetPOSState(POS_STATE::GIFTPAYMENT);
}

// ---- QML --------------------------------------------------------------------------------------

void HouseAccountView::navigatedTo(const QVariant&) { LaunchGuarded(NavigatedToAsync()); }
void HouseAccountView::changeCustomer() { LaunchGuarded(ChangeCustomerAsync()); }
void HouseAccountView::showHistory() { LaunchGuarded(vm_->LoadHistoryForCustomer(std::nullopt)); }
void HouseAccountView::reload() { LaunchGuarded(ReloadAsync()); }

void HouseAccountView::dateChanged(const QDate& date) {
  std::optional<DateTime> day;
  // An invalid QDate reports 0 for year, month and day, so it becomes "no day" instead of being
  // built into a DateTime.
  if (date.isValid()) day = DateTime(date.year(), date.month(), date.day());
  LaunchGuarded(vm_->LoadHistoryForCustomer(day));
}

}  // namespace velk
