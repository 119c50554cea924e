#pragma once
// The page of the PAYMENT state: the current order's lines and totals, the amount still due,
// the keypad amount, the quick cash amounts, the cash-discount button, one button per payment
// type of the branch and the orders of the split group. All state lives in the shared
// PaymentViewModel; the page holds the handlers.
//
// The page listens to LAN order updates exactly while it is shown (from navigatedTo until the
// main page switches pages).
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "model/core/Decimal.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "views/payment/InvoiceClosed.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {

// Maps PAYMENT to this page (the application calls it at start).
void RegisterPaymentPages();

// A payment-type button's glyph: the branch names its icon by its code point in hex ("E8C7");
// other text is the glyph itself.
QString PaymentTypeGlyph(const OptString& unicode);

// The custom-payment choice of both payment pages: the branch's custom payment types under the
// amount; the name chosen, or none (closed, or an empty name).
QCoro::Task<OptString> PromptCustomPaymentAsync(Decimal amount);

class PaymentPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(PaymentPageController)
  Q_PROPERTY(velk::PaymentViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QVariantList paymentTypes READ paymentTypes NOTIFY paymentTypesChanged)
  Q_PROPERTY(QString paymentFrame READ paymentFrame NOTIFY paymentFrameChanged)
  Q_PROPERTY(bool rewardRedeemEnabled READ rewardRedeemEnabled NOTIFY rewardRedeemEnabledChanged)
  Q_PROPERTY(velk::InvoiceClosed* invoiceClosedDialog READ invoiceClosedDialog CONSTANT)

 public:
  // The message shown when the page is entered without an order.
  static constexpr const char* UnknownOrder = "Unknown Order";
  // The page's own dialog for a settled order.
  static constexpr const char* InvoiceClosedDialog = "InvoiceClosed";

  explicit PaymentPage(QObject* parent = nullptr);
  ~PaymentPage() override;

  PaymentViewModel* viewModel() const { return vm_; }
  QVariantList paymentTypes() const { return paymentTypes_; }
  // The sub-view shown in the payment frame; empty while it is collapsed.
  QString paymentFrame() const { return paymentFrame_; }
  bool IsShown() const { return shown_; }

  // ---- Entering and leaving.
  void NavigatedTo(const QVariant& parameter);
  void NavigatedFrom(const QString& nextPage);
  // The page is on screen: the order-validity check, a message box and back when it fails.
  QCoro::Task<> PageReadyAsync();
  // Runs on the UI thread (the LAN event is moved there first).
  QCoro::Task<> LanUpdateAsync(std::string orderStatus);
  // Empty collapses the frame.
  void SetPaymentFrame(const QString& view);

  // ---- Cash: the keypad amount, a quick amount, or the cash-discount amount. The drawer opens
  // after the request whatever the server answered.
  QCoro::Task<> CashAsync();
  QCoro::Task<> QuickPayAsync(Decimal amount);
  QCoro::Task<> CashDiscountAsync();
  // The card tender (the payment-type button CreditCard).
  QCoro::Task<> CreditAsync();

  // ---- The payment-type buttons. While a sub-view is shown, card, gift card, house account,
  // membership, comp, custom and Citcon only close it; EBT, voucher, coupon and certificate ask
  // their permission and show their sub-view; other types do nothing.
  QCoro::Task<> DoPayment(PaymentTypeID type);
  // The stored-value tenders run under the busy overlay, their cloud look-up on a worker.
  QCoro::Task<> GiftAsync();
  QCoro::Task<> HouseAccountAsync();
  QCoro::Task<> LoyaltyAsync();
  QCoro::Task<> CompAsync();
  QCoro::Task<> CustomAsync();
  // The sub-view file shown for a payment state ("EBTView.qml"); empty for MAIN.
  static QString SubViewOf(PAYMENT_STATE state);
  Q_INVOKABLE void doPayment(int typeId);

  // ---- Split group: split this order (all its lines sent), combine the group (no order of it
  // paid in any part), print every order's check.
  QCoro::Task<> SplitCheckAsync();
  QCoro::Task<> CombineCheckAsync();
  void PrintAllChecks();

  // ---- Closing a settled ("paid" or "deposit") order: receipts, the change on the pole
  // display, the invoice-closed dialog, then the next open order of the split group or the
  // end of the order. One closing at a time: it holds the dialog guard from its check to its
  // last step, so a second check meanwhile ends at once.
  QCoro::Task<> CheckAndHandleInvoiceClosedAsync();
  // The same for a split order selected in the list: no overlay and no receipts.
  QCoro::Task<> SplitSelectionClosedAsync();
  void PrintFinalReceipts();
  InvoiceClosed* invoiceClosedDialog() const { return invoiceClosed_; }

  // ---- The deposit button (no deposit on a table's order, nor a second one) and the split
  // group's list (an order picked there becomes the selected split order).
  void Deposit_Click();
  // The deposit button: the order's kept card sale is settled first.
  QCoro::Task<> DepositAsync();
  QCoro::Task<> ShowOverviewDialogAsync();

  // ---- Adjustments of the order: an order discount (open orders only), an order surcharge, tax
  // exemption (not with a deposit), a promotion code (asked again while empty), redemption of a
  // member's rewards (the button is off meanwhile), tips. Each shows the order that comes back.
  QCoro::Task<> DiscountAsync();
  QCoro::Task<> SurchargeAsync();
  QCoro::Task<> TaxExemptAsync();
  QCoro::Task<> PromotionAsync();
  QCoro::Task<> RewardRedeemAsync();
  QCoro::Task<> TipsAsync();
  bool rewardRedeemEnabled() const { return rewardRedeemEnabled_; }
  Q_INVOKABLE void discount();
  Q_INVOKABLE void surcharge();
  Q_INVOKABLE void taxExempt();
  Q_INVOKABLE void promotion();
  Q_INVOKABLE void rewardRedeem();
  Q_INVOKABLE void tips();

  // ---- QML.
  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void pageReady();
  Q_INVOKABLE void destroyed();
  Q_INVOKABLE void numberClicked(const QString& digits);
  Q_INVOKABLE void deleteClicked();
  Q_INVOKABLE void splitOrderSelected(const QString& id);
  Q_INVOKABLE void cash();
  // `amount` as the button's value ("15").
  Q_INVOKABLE void quickPay(const QString& amount);
  Q_INVOKABLE void cashDiscount();
  Q_INVOKABLE void splitCheck();
  Q_INVOKABLE void combineCheck();
  Q_INVOKABLE void printAllChecks();
  Q_INVOKABLE void deposit();
  Q_INVOKABLE void showOverviewDialog();

 Q_SIGNALS:
  void paymentTypesChanged();
  void paymentFrameChanged();
  void rewardRedeemEnabledChanged();

 private:
  // Runs `body` under the busy overlay, lowered on every path (also when it throws; the
  // exception then goes on to the caller).
  static QCoro::Task<> UnderOverlay(std::function<QCoro::Task<>()> body);
  void Unsubscribe();
  QCoro::Task<> PayCashAsync(std::optional<Decimal> amount);
  // Settles the order's kept card sale before another tender; false (after the invoice check,
  // when a recorded sale paid the order) when the tender must not go on.
  QCoro::Task<bool> KeptCardSaleSettledAsync();
  QCoro::Task<> CloseInvoiceAsync(bool withReceipts);
  // Payment-type buttons and the sub-view frame.
  bool CloseFrameIfOpen();
  void SubscribePaymentState();
  QCoro::Task<> PaymentStateChangedAsync(PAYMENT_STATE state);
  std::optional<SubscriptionId> paymentStateSub_;

  PaymentViewModel* vm_;
  InvoiceClosed* invoiceClosed_;  // the page's own, reused for every settled order
  QVariantList paymentTypes_;
  QString paymentFrame_;
  bool shown_ = false;
  std::optional<SubscriptionId> lanSub_;
  bool rewardRedeemEnabled_ = true;

  // ---- Card tender (PaymentCard.cpp).
 public:
  // Taps on the card button this soon after the last accepted one are ignored; the first tap
  // on the page always counts.
  static constexpr std::chrono::seconds CardCooldown{2};
  // Lets the next card tap through at once (tests).
  void ExpireCardCooldown() { lastCardTap_.reset(); }

 private:
  // Resumes once no card sale runs (true), or when the page goes first (false): LAN updates and
  // closing checks wait for the sale at the terminal to end.
  QCoro::Task<bool> CardSaleIdleAsync();

  std::optional<std::chrono::steady_clock::time_point> lastCardTap_;
};

}  // namespace velk
