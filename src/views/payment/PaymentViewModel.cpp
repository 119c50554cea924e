/*
 * Keeps the figures of the payment page in step with the order being paid and turns keypad input
 * into tenders. An order arrives from Reset, Reload or a tender's answer and goes through
 * SetCurrentOrder, which stores it in the order manager, takes over its card-sale journal entry
 * and recomputes the amount due. SetAmountDue then refills the keypad and the quick cash amounts
 * and raises the signals QML listens to. Tenders end in FinalizePayment, where a null answer
 * leaves the page as it was.
 */
#include "views/payment/PaymentViewModel.h"

#include <QQmlEngine>

#include <algorithm>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/core/DateTime.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/order/OrderTotals.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

std::unique_ptr<PaymentViewModel>& Instance() {
  // The shared tree is made first, so that it goes away after the view model that watches it.
  OrderTreeView::GetInstance();
  static std::unique_ptr<PaymentViewModel> instance;
  return instance;
}


}  // namespace

// Built on first use, and again on the first call after ResetForTests.
PaymentViewModel* PaymentViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new PaymentViewModel());
    // The object has no QObject parent, so the QML engine could otherwise take ownership and
    // garbage-collect it while the unique_ptr still holds it.
    QQmlEngine::setObjectOwnership(instance.get(), QQmlEngine::CppOwnership);
  }
  return instance.get();
}

// Pointers obtained from GetInstance earlier dangle after this call.
void PaymentViewModel::ResetForTests() { Instance().reset(); }

PaymentViewModel::PaymentViewModel()
    : tree_(OrderTreeView::GetInstance()), treeModel_(tree_), cardSale_(MakeCardSale()) {
  // Covers orders set elsewhere through the order manager. The handler only raises signals; it
  // does not recompute the amount due or touch the keypad.
  orderChanged_ = ScopedSubscription<const void*, const std::shared_ptr<Order>&>(
      OrderManager::OrderChangedEvent, [this](const void*, const std::shared_ptr<Order>&) {
        Q_EMIT CurrentOrderChanged();
        Q_EMIT OrderTypeNameChanged();
      });
}

// ---- The order ------------------------------------------------------------------------------

std::shared_ptr<Order> PaymentViewModel::CurrentOrder() const { return OrderManager::CurrentOrder(); }

void PaymentViewModel::SetCurrentOrder(std::shared_ptr<Order> order) {
  if (!order) return;
  // Must come before the journal is read: the card sale finds its entry by the id of the current
  // order, which is taken from the order manager.
  OrderManager::SetCurrentOrder(order);
  ReadCardSaleJournal(order);
  Q_EMIT CurrentOrderChanged();
  UpdateAmountDue();
  Q_EMIT CashDiscountValueChanged();
  // A "stay" order without a table name does not count as dine-in here.
  isDinein_ = order->OrderType.value_or("") == "stay" && !order->TableName.value_or("").empty();
}

void PaymentViewModel::RenewTimestamp() {
  // Keeps the leading 16 digits of the tick count, so 638000000000001234 gives 6380000000000012.
  timestamp_ = std::to_string(DateTime::Now().Ticks()).substr(0, 16);
}

void PaymentViewModel::Reset() {
  RenewTimestamp();
  const OptString text = CO::GET("api/Order");
  // An empty answer or an unreadable record leaves the order manager's order in place, so HOME is
  // reached only when there is no current order at all.
  if (text && !text->empty()) SetCurrentOrder(CO::ReadRecord<Order>(text));
  const auto order = CurrentOrder();
  if (!order) {
    StateManager::SetPOSState(POS_STATE::HOME);
    return;
  }
  if (amountDue_ > Decimal()) WriteTotalsToPole();
  splitOrders_.clear();
  if (!order->OrderGroupID.value_or("").empty()) {
    auto group = CO::GetSplitOrders(order->OrderGroupID);
    // A group of fewer than two orders offers nothing to switch to, so the list stays empty.
    if (group.size() >= 2) splitOrders_ = std::move(group);
  }
  Q_EMIT SplitOrdersChanged();
  Q_EMIT OrderTypeNameChanged();
  Q_EMIT SelectedOrderIDChanged();
}

void PaymentViewModel::Reload(std::shared_ptr<Order> order) {
  if (!order) order = CO::GetOrder();
  const auto current = CurrentOrder();
  // An update for a different order must not replace the one being paid, and there must already be
  // a current order to compare with.
  if (!order || !current || order->ID != current->ID) return;
  SetCurrentOrder(order);
  if (amountDue_ > Decimal()) WriteTotalsToPole();
}

void PaymentViewModel::WriteTotalsToPole() const {
  const auto order = CurrentOrder();
  if (!order) return;
  CommunicationPrinter::WritePoleDisplay("Total " + DecimalUtil::ToMoney(order->TotalAmount()),
                                         "Amt Due " + DecimalUtil::ToMoney(amountDue_));
}

void PaymentViewModel::UpdateAmountDue() {
  const auto order = CurrentOrder();
  if (!order) return;
  if (order->DepositAmount() > Decimal()) {
    // With a deposit set, the deposit is what is due, not the balance: a deposit of 50 with 20
    // paid leaves 20 less, 30. Paying more than the deposit gives 0.
    const Decimal left = order->DepositAmount() - order->PaidAmount;
    SetAmountDue(left.IsNegative() ? Decimal() : left);
  } else {
    SetAmountDue(order->BalanceAmount);
  }
  SetInput(amountDue_);
}

void PaymentViewModel::FinalizePayment(std::shared_ptr<Order> order) {
  if (!order) return;
  SetCurrentOrder(std::move(order));
  SetInputDigits(std::string());
  UpdateAmountDue();
  // A settled order's pole display is written by the closing.
  if (amountDue_ > Decimal()) WriteTotalsToPole();
}

// The keypad amount is sent uncut, so it may exceed the amount due.
void PaymentViewModel::MakeCashPayment() { FinalizePayment(CO::PayCash(InputAmount())); }

std::string PaymentViewModel::OrderTypeName() const {
  const auto order = CurrentOrder();
  return order ? Globals::GetOrderTypeName(order->OrderType, order->TableName) : std::string();
}

// ---- Amounts --------------------------------------------------------------------------------

void PaymentViewModel::SetAmountDue(const Decimal& value) {
  // Never negative, which the rounding up in UpdateQuickPayOptions relies on.
  amountDue_ = value > Decimal() ? value : Decimal();
  Q_EMIT AmountDueChanged();
  Q_EMIT CashDiscountValueChanged();  // taken from what is due
  // Makes the next digit replace the prefilled amount: with 12.34 due, pressing 5 gives 0.05 and
  // not 123.45.
  isInitial_ = true;
  SetInput(amountDue_);
  UpdateQuickPayOptions();
}

void PaymentViewModel::UpdateQuickPayOptions() {
  quickPay_.clear();
  // The amount due rounded up to whole units, then the next multiple of each bill.
  const Decimal floor = amountDue_.Floor();
  // 12.34 has floor 12 and becomes 13; an exact 12 stays 12.
  const long long c = floor.ToInt64() + (floor == amountDue_ ? 0 : 1);
  quickPay_.push_back(Decimal(c));
  for (const int h : QuickPayAmounts) {
    // Integer division rounded up: for 13 the bills 5, 10, 20, 50 and 100 give 15, 20, 20, 50 and
    // 100, and the list becomes 13, 15, 20, 50, 100 once the second 20 is dropped. For 3 the cap
    // is reached at 50, so 100 is left out. With nothing due the list is a single 0.
    const long long candidate = (c / h + (c % h != 0 ? 1 : 0)) * h;
    const Decimal amount(candidate);
    if (quickPay_.size() < MaxQuickPay && std::find(quickPay_.begin(), quickPay_.end(), amount) == quickPay_.end())
      quickPay_.push_back(amount);
  }
  // QuickPayList notifies through this signal, and the one raised in SetAmountDue came before the
  // list was rebuilt.
  Q_EMIT AmountDueChanged();
}

// Returns the amount to pay after the discount, not the discount itself. The result can be zero or
// negative when the discount reaches what is due.
Decimal PaymentViewModel::CashDiscountValue() const {
  const auto order = CurrentOrder();
  const auto tips = BranchData::Current()->Tips();
  if (!order || !tips || order->PaidAmount > Decimal() || tips->PaymentAdjustmentMode != 1 ||
      !(tips->CashDiscountValue > Decimal()))
    return Decimal();
  if (tips->CashDiscountType != 0) return amountDue_ - tips->CashDiscountValue;
  // The percentage is taken from the subtotal but subtracted from the amount due: 21.60 due on a
  // subtotal of 20.00 at 5 percent gives 21.60 - 1.00 = 20.60.
  return amountDue_ - (order->SubtotalAmount() * tips->CashDiscountValue / Decimal(100)).Round(2);
}

// ---- Keypad ---------------------------------------------------------------------------------

void PaymentViewModel::SetInputDigits(std::string digits) {
  // An empty string passes all_of too, so clearing the keypad stores "0" and input_ is never
  // empty.
  if (std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; })) digits = "0";
  if (digits == input_) return;
  input_ = std::move(digits);
  Q_EMIT InputChanged();
}

void PaymentViewModel::SetInput(const Decimal& amount) { SetInputDigits(DecimalUtil::ToStringWithoutDecimal(amount)); }

void PaymentViewModel::AppendToInput(const std::string& digits) {
  // Clearing leaves "0", so the first digit 5 makes "05", which still reads as 0.05.
  if (isInitial_) SetInputDigits(std::string());
  SetInputDigits(input_ + digits);
  isInitial_ = false;
}

void PaymentViewModel::DeleteInput() { SetInputDigits(input_.size() <= 1 ? std::string() : input_.substr(0, input_.size() - 1)); }

Decimal PaymentViewModel::InputAmount() const { return StringUtil::ToDecimal(input_, true); }

// ---- Split group ----------------------------------------------------------------------------

void PaymentViewModel::SetSelectedOrderID(const std::string& id) {
  const auto current = CurrentOrder();
  if (id.empty() || (current && current->ID.value_or("") == id)) return;
  selectedOrderID_ = id;
  Q_EMIT SelectedOrderIDChanged();
  // The lock comes first because Reset reads back the order this terminal holds. Without the lock
  // the current order and its amounts stay.
  if (CO::LockOrder(id)) Reset();
}

// ---- QML ------------------------------------------------------------------------------------

QString PaymentViewModel::AmountDueText() const { return Money(amountDue_); }
QString PaymentViewModel::InputText() const { return Money(InputAmount()); }

QVariantList PaymentViewModel::QuickPayList() const {
  QVariantList list;
  // Each entry carries the plain decimal string for the tender beside the formatted text for
  // display.
  for (const auto& amount : quickPay_)
    list.push_back(QVariantMap{{"amount", QString::fromStdString(amount.ToString())}, {"text", Money(amount)}});
  return list;
}

QString PaymentViewModel::CashDiscountText() const { return Money(CashDiscountValue()); }
// Only an amount above 0 is offered: a discount as large as what is due (or larger) leaves
// nothing to pay in cash.
bool PaymentViewModel::HasCashDiscount() const { return CashDiscountValue() > Decimal(); }

QVariantMap PaymentViewModel::Header() const {
  QVariantMap t = OrderHeaderMap(CurrentOrder().get());
  if (const auto order = CurrentOrder()) t["orderId"] = QString::fromStdString(order->ID.value_or(""));
  return t;
}

QVariantList PaymentViewModel::SplitOrderList() const {
  QVariantList list;
  for (const auto& o : splitOrders_) {
    if (!o) continue;
    list.push_back(QVariantMap{{"id", QString::fromStdString(o->ID.value_or(""))},
                               {"number", QString::fromStdString(o->AdjustedOrderNumber())},
                               {"status", QString::fromStdString(o->OrderStatus.value_or(""))},
                               {"total", Money(o->TotalAmount)}});
  }
  return list;
}

}  // namespace velk
