#include "views/payment/EBTView.h"

#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include <algorithm>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/core/DateTime.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {
namespace {

constexpr const char* WaitingForTerminal = "Waiting for Credit Terminal";
constexpr const char* PleaseWait = "Please Wait";

std::unique_ptr<EBTViewModel>& Instance() {
  static std::unique_ptr<EBTViewModel> instance;
  return instance;
}

QString Money(const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); }

QVariantList Rows(const std::vector<std::shared_ptr<OrderDetails>>& lines) {
  QVariantList list;
  for (const auto& l : lines)
    list.push_back(QVariantMap{{"name", QString::fromStdString(l->DetailName())},
                               {"quantity", l->Quantity},
                               {"amount", Money(l->TotalWithoutTax())}});
  return list;
}

void StartTask(QCoro::Task<> task) {
  Guarded([&] { Launch(std::move(task)); });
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
  QPointer<EBTView> self(this);
  const std::optional<Decimal> value =
      co_await DialogManager::PromptDecimalInputDialog(std::string("Enter Amount"), InputType::Money, Decimal());
  if (self && value) viewModel()->UpdateInputValue(*value);
}

QCoro::Task<> EBTView::CheckBalanceAsync() {
  const std::string type = EBTType();
  co_await StateManager::BlockUI(true, std::string(WaitingForTerminal));
  auto inquiry = PeripheralService::RunOnWorker<std::shared_ptr<EBTInquiryResponse>>(
      [type] { return CommunicationPayment::GetEBTBalance(type); }, nullptr);
  const std::shared_ptr<EBTInquiryResponse> answer = co_await std::move(inquiry);
  if (answer && answer->IsSuccess)
    viewModel()->SetEBTInfo(answer);
  else if (answer)
    StateManager::ErrorToastEvent(answer->Message);
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
}

QCoro::Task<> EBTView::PayEBTAsync() {
  if (!viewModel()->CanPay()) co_return;
  const std::string type = EBTType();
  const std::string secret = secret_;
  const Decimal amount = viewModel()->Input();
  const auto terminal = Globals::TerminalSettings();
  const CreditTerminalType terminalType = terminal ? terminal->CreditTerminalType : CreditTerminalType::None;
  const OptString ip = terminal ? terminal->CreditTerminalIP : std::nullopt;
  const OptString port = terminal ? OptString(terminal->GetDefaultPortForCCTerminalType(terminalType)) : std::nullopt;
  co_await StateManager::BlockUI(true, std::string(WaitingForTerminal));
  const CommunicationPayment::TransactionPtr answer =
      co_await CommunicationPayment::SaleEBTAsync(type, secret, amount, terminalType, ip, port);
  co_await StateManager::BlockUI(false, std::string(PleaseWait));
  if (!answer) co_return;
  vm_->MakeEBTPayment(*answer, type);
  StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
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
void EBTView::changePaymentAmount() { StartTask(ChangePaymentAmountAsync()); }
void EBTView::checkBalance() { StartTask(CheckBalanceAsync()); }
void EBTView::payEBT() { StartTask(PayEBTAsync()); }
void EBTView::close() {
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE::MAIN); });
}

}  // namespace velk
