#pragma once
// The state of the payment page, shared by the page and its payment sub-views: the current
// order (read from and written through the order manager), the amount still due, the keypad
// amount, the quick cash amounts, the cash-discount amount and the orders of the order's split
// group. One instance for the run (GetInstance); UI thread only.
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "model/CreditTransactions.h"
#include "model/OnlineOrders.h"
#include "model/Order.h"
#include "model/core/Decimal.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "views/payment/CardSale.h"
#include "views/order/OrderTotals.h"
#include "views/order/OrderTreeModel.h"
#include "views/order/OrderTreeView.h"

namespace velk {

class PaymentViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QObject* OrderTree READ OrderTreeObject CONSTANT)
  Q_PROPERTY(QString AmountDueText READ AmountDueText NOTIFY AmountDueChanged)
  Q_PROPERTY(QString InputText READ InputText NOTIFY InputChanged)
  Q_PROPERTY(QVariantList QuickPayList READ QuickPayList NOTIFY AmountDueChanged)
  Q_PROPERTY(QString CashDiscountText READ CashDiscountText NOTIFY CashDiscountValueChanged)
  Q_PROPERTY(bool HasCashDiscount READ HasCashDiscount NOTIFY CashDiscountValueChanged)
  Q_PROPERTY(QString OrderTypeName READ OrderTypeNameText NOTIFY OrderTypeNameChanged)
  Q_PROPERTY(QVariantMap Header READ Header NOTIFY CurrentOrderChanged)
  Q_PROPERTY(velk::OrderTotals* Figures READ Figures CONSTANT)
  Q_PROPERTY(QVariantList SplitOrderList READ SplitOrderList NOTIFY SplitOrdersChanged)
  Q_PROPERTY(QString SelectedOrderID READ SelectedOrderIDText NOTIFY SelectedOrderIDChanged)

 public:
  using SimpleOrders = std::vector<std::shared_ptr<SimpleOrderDTO>>;
  static constexpr std::array<int, 5> QuickPayAmounts{5, 10, 20, 50, 100};
  static constexpr std::size_t MaxQuickPay = 5;

  static PaymentViewModel* GetInstance();
  // A fresh instance for the next test (the old one is deleted).
  static void ResetForTests();

  // ---- The order.
  std::shared_ptr<Order> CurrentOrder() const;
  // None does nothing; an order becomes the order manager's current order and the amounts follow it.
  void SetCurrentOrder(std::shared_ptr<Order> order);
  // Renews the card reference, reads this terminal's order from the order server, goes HOME
  // without one, writes the totals to the pole display and refills the split group.
  void Reset();
  // A LAN update or a sub-view's answer: none reads the order again; only the current order's
  // own id is taken.
  void Reload(std::shared_ptr<Order> order);
  void UpdateAmountDue();
  // The last step of every tender and adjustment: a returned order becomes current and the
  // keypad shows its new amount due; none (the server refused) changes nothing.
  void FinalizePayment(std::shared_ptr<Order> order);
  // Cash of the keypad amount.
  void MakeCashPayment();
  // ---- The other tenders, each ending in FinalizePayment of the server's answer. A gift card
  // and Citcon pay the keypad amount cut to the amount due; the others the keypad amount itself.
  // Without a card number or customer id nothing is posted (the member's tender says so).
  void MakeGCPayment(const std::string& cardNumber);
  void MakeHouseAccountPayment(const std::string& customerID);
  void MakeCustomerPayment(const std::string& customerID);
  void MakeCompPayment(const std::string& note);
  void MakeCustomPayment(const std::string& name);
  void MakeCitconPayment();
  // The smaller of the keypad amount and the amount due.
  Decimal InputCutToAmountDue() const;
  // A sub-view's way back to the page (MAIN) or to another sub-view.
  Q_INVOKABLE void setPaymentState(int state);
  // Records the deposit the order is to receive and reloads the order; false when refused.
  bool MakeDeposit(const Decimal& deposit);
  bool IsDinein() const { return isDinein_; }
  std::string OrderTypeName() const;
  OrderTreeView& OrderView() { return *tree_; }

  // ---- Adjustments (their answer becomes current; the first two also refresh the pole display).
  // The type is "Percent" or "Amount"; an unnamed discount or surcharge gets the default name.
  void ApplyDiscount(const OptString& name, const std::string& type, const Decimal& value);
  void ApplySurcharge(const OptString& name, const std::string& type, const Decimal& value);
  void MakeTaxExempt(const OptString& taxID);
  void ApplyPromotion(const OptString& code);
  void RemovePromotion();

  // ---- The sub-views' tenders; nothing is sent for an empty number or list.
  void MakeEBTPayment(const TransactionResponse& response, const std::string& ebtType);
  // Posts an EBT card record; whether the server took it.
  bool MakeEBTPayment(const CreditTransactionNew& record);
  // False only when the server refused the certificates.
  bool MakeCertificatePayment(const std::vector<int32_t>& certificateIDs);
  void MakeCouponPayment(const std::string& couponType, const Decimal& value);
  void MakeVoucherPayment(const OptString& voucherNumber);
  void RemoveVoucherPayment(const OptString& voucherNumber);

  // ---- Amounts.
  const Decimal& AmountDue() const { return amountDue_; }
  void SetAmountDue(const Decimal& value);
  const std::vector<Decimal>& QuickPay() const { return quickPay_; }
  // What the cash-discount button pays; 0 when the branch gives no cash discount or the order
  // holds a payment already.
  Decimal CashDiscountValue() const;
  // The reference number of the next card sale.
  const std::string& Timestamp() const { return timestamp_; }
  void RenewTimestamp();

  // ---- Keypad (the amount as digits of cents, never empty).
  const std::string& Input() const { return input_; }
  void SetInputDigits(std::string digits);
  void SetInput(const Decimal& amount);
  void AppendToInput(const std::string& digits);
  void DeleteInput();
  bool IsInitial() const { return isInitial_; }
  // The keypad amount as money.
  Decimal InputAmount() const;

  // ---- Split group.
  const SimpleOrders& SplitOrders() const { return splitOrders_; }
  const std::string& SelectedOrderID() const { return selectedOrderID_; }
  // Another order of the group: locked and, when the lock held, made current by Reset.
  void SetSelectedOrderID(const std::string& id);

  // ---- QML.
  QObject* OrderTreeObject() { return &treeModel_; }
  QString AmountDueText() const;
  QString InputText() const;
  QVariantList QuickPayList() const;
  QString CashDiscountText() const;
  bool HasCashDiscount() const;
  QString OrderTypeNameText() const { return QString::fromStdString(OrderTypeName()); }
  // Number, table, guests, server, customer and the order id.
  QVariantMap Header() const;
  OrderTotals* Figures() { return &figures_; }
  QVariantList SplitOrderList() const;
  QString SelectedOrderIDText() const { return QString::fromStdString(selectedOrderID_); }

 Q_SIGNALS:
  void AmountDueChanged();
  void InputChanged();
  void CashDiscountValueChanged();
  void OrderTypeNameChanged();
  void CurrentOrderChanged();
  void SplitOrdersChanged();
  void SelectedOrderIDChanged();

 private:
  PaymentViewModel();
  void UpdateQuickPayOptions();
  void WriteTotalsToPole() const;

  OrderTreeView* tree_;
  OrderTreeModel treeModel_;
  bool isDinein_ = false;
  SimpleOrders splitOrders_;
  OrderTotals figures_{FigureSet::PaymentPage};
  std::string timestamp_;
  std::string input_ = "0";
  bool isInitial_ = false;
  Decimal amountDue_;
  std::vector<Decimal> quickPay_;
  std::string selectedOrderID_;
  ScopedSubscription<const void*, const std::shared_ptr<Order>&> orderChanged_;

  // ---- Card tender (PaymentViewModelCard.cpp). A sale leaves its trace in the card-sale
  // journal before the terminal is asked, so that neither a lost answer, a payment the order
  // server did not take, nor a restart charges a card twice or forgets an approved sale. The
  // terminal is called on a worker; the page stays responsive under the busy overlay.
  Q_PROPERTY(QString KeptCardSaleText READ KeptCardSaleText NOTIFY KeptCardSaleChanged)

 public:
  // The card tender for the keypad amount, cut to the amount due. While an approved sale of this
  // order is kept, records that sale instead and never sells.
  QCoro::Task<> MakeCCPayment();
  // One sale at the terminal (amount with the surcharge, of which `tip` is the tip); the
  // approved or declined answer, the look-up's record, or none.
  QCoro::Task<std::shared_ptr<TransactionResponse>> ChargeCardAsync(Decimal amount, Decimal tip);
  bool IsCCTerminalEnabled() const;
  // The card surcharge on `amount` (the payment without its tip).
  Decimal GetCCSurchargeValue(const Decimal& amount) const;
  // Posts a card record; the answer is finalised and returned (none: not recorded).
  std::shared_ptr<Order> CompleteCCPayment(const CreditTransactionNew& transaction);
  // The current order's approved sale that the order server has not recorded yet; none.
  const std::shared_ptr<CreditTransactionNew>& KeptCardSale() const { return cardSale_->KeptRecord(); }
  bool CardSaleRunning() const { return cardSale_->Running(); }
  // Resumes once no card sale runs (true), or when `owner` goes away first (false).
  QCoro::Task<bool> CardSaleIdleAsync(const QObject* owner);
  // The text of a kept record, or of a kept reference whose sale the terminal may hold.
  QString KeptCardSaleText() const;
  // The first step of every other tender, the deposit and the split: the order's kept card sale
  // is settled as a card tap settles it (a kept record is posted, asking again on failure; a
  // kept reference is looked up and a found sale recorded). True only when nothing was kept or
  // the kept reference was never sold (dropped): then the tender goes on.
  QCoro::Task<bool> SettleKeptCardSaleAsync();

 Q_SIGNALS:
  void KeptCardSaleChanged();
  void CardSaleRunningChanged();

 private:
  // The peer of the shared card sale: the order's id as the journal key, GetOrder, the order's
  // card payment, a tip and a signature at the terminal away from a dine-in table.
  CardSale* MakeCardSale();
  // Takes the journal's entry of `order` over (CardSale::Take).
  void ReadCardSaleJournal(const std::shared_ptr<Order>& order);

  CardSale* cardSale_;
};

}  // namespace velk
