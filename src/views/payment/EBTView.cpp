#include "views/payment/EBTView.h"

#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>

#include "data/BranchData.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/core/DateTime.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/payment/PaymentViewModel.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

constexpr const char* WaitingForTerminal = "Waiting for Credit Terminal";
constexpr const char* PleaseWait = "Please Wait";

std::unique_ptr<EBTViewModel>& Instance() {
  static std::unique_ptr<EBTViewModel> instance;
  return instance;
}


QVariantList Rows(const std::vector<std::shared_ptr<OrderDetails>>& lines) {
  QVariantList list;
  for (const auto& l : lines)
    list.push_back(QVariantMap{{"name", QString::fromStdString(l->DetailName())},
                               {"quantity", l->Quantity},
                               {"amount", Money(l->TotalWithoutTax())}});
  return list;
}

// The journal keys an order's EBT sale apart from its card sale, with the benefit it is of.
std::string JournalKey(const std::string& orderID, const std::string& ebtType) { return "ebt-" + ebtType + ":" + orderID; }

struct Terminal {
  CreditTerminalType Type = CreditTerminalType::None;
  OptString IP, Port;
};
Terminal ConfiguredTerminal() {
  Terminal t;
  if (const auto settings = Globals::TerminalSettings()) {
    t.Type = settings->CreditTerminalType;
    t.IP = settings->CreditTerminalIP;
    t.Port = settings->GetDefaultPortForCCTerminalType(t.Type);
  }
  return t;
}

}  // namespace

// ---- EBTViewModel ---------------------------------------------------------------------------

EBTViewModel* EBTViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new EBTViewModel());
    QQmlEngine::setObjectOwnership(instance.get(), QQmlEngine::CppOwnership);
  }
  return instance.get();
}

void EBTViewModel::ResetForTests() { Instance().reset(); }

void EBTViewModel::Reload() {
  food_.clear();
  other_.clear();
  foodCount_ = otherCount_ = 0;
  foodTotal_ = otherTotal_ = Decimal();
  if (const auto order = OrderManager::CurrentOrder()) {
    for (const auto& line : order->GetAllDetails()) {
      if (!line) continue;
      const auto item = BranchData::GetMenuItem(line->MenuItemID);
      const bool food = item && item->IsFoodStampItem;
      (food ? food_ : other_).push_back(line);
      (food ? foodCount_ : otherCount_) += line->Quantity;
      (food ? foodTotal_ : otherTotal_) += line->TotalWithoutTax();
    }
  }
  SetEBTInfo(nullptr);
  Q_EMIT ItemsChanged();
  ResetInput(Food);
}

void EBTViewModel::ResetInput(const std::string& ebtType) {
  const Decimal due = PaymentViewModel::GetInstance()->AmountDue();
  if (ebtType == Food) {
    const auto order = OrderManager::CurrentOrder();
    Decimal limit = foodTotal_;
    if (order) {
      limit = std::min(order->TotalAmount() - order->OrderDiscountAmount, foodTotal_ - order->GetFoodStampPaymentTotal());
    }
    // After a part paid otherwise, the food items may cost more than is still due.
    max_ = std::min(limit, due);
  } else if (ebtType == Cash) {
    max_ = due;
  }
  SetInput(max_);
}

void EBTViewModel::UpdateInputValue(const Decimal& value) { SetInput(std::min(max_, value)); }

void EBTViewModel::SetInput(const Decimal& value) {
  input_ = value;
  Q_EMIT InputChanged();
}

void EBTViewModel::SetEBTInfo(std::shared_ptr<EBTInquiryResponse> info) {
  info_ = std::move(info);
  Q_EMIT EBTInfoChanged();
}

QVariantList EBTViewModel::FoodStampItemsQ() const { return Rows(food_); }
QVariantList EBTViewModel::OtherItemsQ() const { return Rows(other_); }
QString EBTViewModel::FoodStampItemsTotalText() const { return Money(foodTotal_); }
QString EBTViewModel::OtherItemItemsTotalText() const { return Money(otherTotal_); }
QString EBTViewModel::InputText() const { return Money(input_); }

QVariantMap EBTViewModel::EBTInfoQ() const {
  if (!info_) return {};
  return {{"account", QString::fromStdString(info_->Account.value_or(""))},
          {"food", Money(info_->EBTFoodBalance)},
          {"cash", Money(info_->EBTCashBalance)}};
}

// ---- EBTView --------------------------------------------------------------------------------

EBTView::EBTView(QObject* parent) : _ViewModelBase(parent), vm_(PaymentViewModel::GetInstance()) {}

void EBTView::NavigatedTo() {
  secret_ = std::to_string(DateTime::Now().Ticks()).substr(0, 16);
  viewModel()->Reload();
  ChooseFood(true);
  Q_EMIT amountsChanged();
  // An approved sale of this order that the server did not take yet is recorded now.
  const auto order = OrderManager::CurrentOrder();
  const std::string orderID = order ? order->ID.value_or("") : std::string();
  const auto journal = CardSaleJournal::Local();
  for (const char* type : {EBTViewModel::Food, EBTViewModel::Cash}) {
    const auto entry = journal.Find(JournalKey(orderID, type));
    if (entry && entry->Record) {
      LaunchGuarded(PayEBTAsync());
      break;
    }
  }
}

void EBTView::ChooseFood(bool food) {
  SetField(food_, food, "foodChosen");
  viewModel()->ResetInput(EBTType());
}

QString EBTView::amountDue() const { return Money(vm_->AmountDue()); }
QString EBTView::orderTotal() const {
  const auto order = OrderManager::CurrentOrder();
  return Money(order ? order->TotalAmount() : Decimal());
}

QCoro::Task<> EBTView::ChangePaymentAmountAsync() {
  const PageLife life(this);
  const std::optional<Decimal> value =
      co_await DialogManager::PromptDecimalInputDialog(std::string("Enter Amount"), InputType::Money, Decimal());
  if (life && value) viewModel()->UpdateInputValue(*value);
}

QCoro::Task<> EBTView::CheckBalanceAsync() {
  const PageLife life(this);
  const std::string type = EBTType();
  co_await StateManager::BlockUI(true, std::string(WaitingForTerminal));
  // The overlay comes down on every path, also once the view was left: it is the shell's.
  if (life) {
    auto inquiry = PeripheralService::RunOnWorker<std::shared_ptr<EBTInquiryResponse>>(
        [type] { return CommunicationPayment::GetEBTBalance(type); }, nullptr);
    const std::shared_ptr<EBTInquiryResponse> answer = co_await std::move(inquiry);
    if (life && answer && answer->IsSuccess)
      viewModel()->SetEBTInfo(answer);
    else if (life && answer)
      StateManager::ErrorToastEvent(answer->Message);
  }
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

bool EBTView::PostJournaled(const std::string& key, const CreditTransactionNew& record) {
  if (!vm_->MakeEBTPayment(record)) return false;
  Guarded([&] { CardSaleJournal::Local().Drop(key); });
  return true;
}

QCoro::Task<EBTView::Earlier> EBTView::RecordEarlierSaleAsync(std::string orderID) {
  const PageLife life(this);
  const auto journal = CardSaleJournal::Local();
  for (const char* type : {EBTViewModel::Food, EBTViewModel::Cash}) {
    const std::string key = JournalKey(orderID, type);
    const auto entry = journal.Find(key);
    if (!entry) continue;
    // The order server may hold the payment already.
    if (const auto fresh = CommunicationOrder::GetOrder(); fresh && entry->IsAmong(fresh->PaymentList)) {
      Guarded([&] { journal.Drop(key); });
      vm_->FinalizePayment(fresh);
      co_return Earlier::Recorded;
    }
    std::shared_ptr<CreditTransactionNew> record = entry->Record;
    if (!record) {
      // No answer came: the terminal's record of that reference, if it has one.
      const Terminal terminal = ConfiguredTerminal();
      const OptString reference = entry->Reference;
      co_await StateManager::BlockUI(true, std::string(WaitingForTerminal));
      if (!life) {
        co_await StateManager::BlockUI(false, std::string(PleaseWait));
        co_return Earlier::Pending;
      }
      using LookUp = CommunicationPayment::LookUp;
      auto lookup = PeripheralService::RunOnWorker<LookUp>(
          [reference, terminal] {
            return CommunicationPayment::LookUpTransaction(reference, terminal.Type, terminal.IP, terminal.Port);
          },
          LookUp{});
      const LookUp found = co_await std::move(lookup);
      co_await StateManager::BlockUI(false, std::string(PleaseWait));
      // The terminal could not say whether the card was debited: the reference stays and no
      // sale starts.
      if (found.Result == LookUp::Status::Failed) {
        StateManager::ErrorToastEvent(Globals::GetTranslatedString("CardTerminalError"));
        co_return Earlier::Pending;
      }
      // What the terminal said goes to the journal whether or not the view is still there; the
      // payment is posted only by a view that is.
      if (!found.Sold()) {
        Guarded([&] { journal.Drop(key); });  // never sold
        if (!life) co_return Earlier::Pending;
        // A new sale of this benefit goes under the same reference.
        if (type == EBTType() && reference) secret_ = *reference;
        continue;
      }
      record = std::make_shared<CreditTransactionNew>(*found.Record, OptString(type));
      Guarded([&] { journal.KeepRecord(key, *record, orderID, type); });
      if (!life) co_return Earlier::Pending;
    }
    co_return PostJournaled(key, *record) ? Earlier::Recorded : Earlier::Pending;
  }
  co_return Earlier::None;
}

QCoro::Task<> EBTView::PayEBTAsync() {
  const PageLife life(this);
  const auto order = OrderManager::CurrentOrder();
  if (!order) co_return;
  const std::string orderID = order->ID.value_or("");
  const Earlier earlier = co_await RecordEarlierSaleAsync(orderID);
  if (!life) co_return;
  if (earlier == Earlier::Recorded) StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
  if (earlier != Earlier::None) co_return;
  if (!viewModel()->CanPay()) co_return;
  const std::string type = EBTType();
  const std::string key = JournalKey(orderID, type);
  const Decimal amount = viewModel()->Input();
  const Terminal terminal = ConfiguredTerminal();
  // Without the reference on file the card is not debited.
  const bool kept = Guarded([&] {
    CardSaleJournal::Local().KeepReference(key, secret_, Decimal(), orderID, type);
    return true;
  });
  if (!kept) co_return;
  co_await StateManager::BlockUI(true, std::string(WaitingForTerminal));
  // Left before the terminal was asked: the card is not debited (the reference on file finds
  // nothing at the terminal on the next visit and is dropped then).
  if (!life) {
    co_await StateManager::BlockUI(false, std::string(PleaseWait));
    co_return;
  }
  // Plain locals as arguments: the view may go while the sale runs.
  const OptString benefit = type;
  const OptString reference = secret_;
  const CommunicationPayment::EBTSale sale =
      co_await CommunicationPayment::EBTSaleAsync(benefit, reference, amount, terminal.Type, terminal.IP, terminal.Port);
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
  // Only the terminal's decline lets the reference go: a refusal, or an answer without an
  // approval code. No answer leaves it on file for the next tap's look-up.
  const CommunicationPayment::TransactionPtr answer = sale.Record;
  const bool unapproved = answer && answer->AuthCode.value_or("").empty();
  if (sale.Declined || unapproved) {
    Guarded([&] { CardSaleJournal::Local().Drop(key); });  // declined: nothing was debited
    if (!life) co_return;
    // A declined answer is posted all the same: the order server's refusal is what tells staff.
    if (answer) vm_->MakeEBTPayment(CreditTransactionNew(*answer, OptString(type)));
    StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
    co_return;
  }
  if (!answer) co_return;
  // An approved sale goes on file even when the view was left meanwhile: the next visit posts it.
  const CreditTransactionNew record(*answer, OptString(type));
  Guarded([&] { CardSaleJournal::Local().KeepRecord(key, record, orderID, type); });
  if (!life) co_return;
  if (PostJournaled(key, record)) StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
}

void EBTView::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void EBTView::foodStampChecked() {
  Guarded([&] { ChooseFood(true); });
}
void EBTView::cashChecked() {
  Guarded([&] { ChooseFood(false); });
}
void EBTView::changePaymentAmount() { LaunchGuarded(ChangePaymentAmountAsync()); }
void EBTView::checkBalance() { LaunchGuarded(CheckBalanceAsync()); }
void EBTView::payEBT() { LaunchGuarded(PayEBTAsync()); }
void EBTView::close() {
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE::MAIN); });
}

}  // namespace velk
