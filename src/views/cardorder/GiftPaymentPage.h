#pragma once
// The page of the GIFTPAYMENT state: payment of the card order this terminal holds. The keypad
// amount, quick cash amounts, cash, one button per payment type of the branch (by its order,
// without vouchers and certificates) and tips; after a tender the paid check closes a card order
// the order server reports "paid" (its cloud writes and release, on a worker under the busy
// overlay), shows the invoice-closed dialog and goes home.
//
// The payment frame shows the coupon view, which pays through this page's view model. While it
// is shown, the card, gift-card, comp, custom, membership and Citcon buttons only close it.
//
// A paid card order whose close failed is not left behind: Finish runs the close again, and Back
// asks first before it leaves such a card order to the start page, which finishes it on its
// next visit.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <optional>

#include "model/Enums.h"
#include "model/core/Event.h"

#include "shell/ViewModelBase.h"
#include "views/cardorder/CardPaymentViewModel.h"
#include "views/payment/InvoiceClosed.h"

namespace velk {

class GiftPaymentPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(GiftPaymentPageController)
  Q_PROPERTY(velk::CardPaymentViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QVariantList lines READ lines NOTIFY linesChanged)
  Q_PROPERTY(QVariantList payments READ payments NOTIFY linesChanged)
  Q_PROPERTY(bool closePending READ closePending NOTIFY closePendingChanged)
  Q_PROPERTY(QVariantList paymentTypes READ paymentTypes CONSTANT)
  Q_PROPERTY(QString paymentFrame READ paymentFrame NOTIFY paymentFrameChanged)

 public:
  static constexpr std::chrono::milliseconds CardCooldown{2000};

  explicit GiftPaymentPage(QObject* parent = nullptr);
  ~GiftPaymentPage() override;

  CardPaymentViewModel* viewModel() const { return vm_; }
  QVariantList lines() const;
  QVariantList payments() const;
  // The card order is paid but its close has not finished.
  bool closePending() const { return closePending_; }

  // The branch's payment types as buttons: typeId, name, glyph.
  QVariantList paymentTypes() const { return paymentTypes_; }
  // The sub-view in the payment frame ("CouponView.qml"); empty while it is collapsed.
  QString paymentFrame() const { return paymentFrame_; }
  void SetPaymentFrame(const QString& view);

  void NavigatedTo();
  // Until the next page: the payment state no longer reaches the frame.
  void NavigatedFrom();
  QCoro::Task<> CashClickAsync();
  QCoro::Task<> QuickPayClickAsync(int index);
  QCoro::Task<> CreditClickAsync();
  // A payment-type button; the types without a tender here do nothing.
  QCoro::Task<> DoPayment(PaymentTypeID type);
  QCoro::Task<> GiftClickAsync();
  QCoro::Task<> CouponClickAsync();
  QCoro::Task<> CompClickAsync();
  QCoro::Task<> CustomClickAsync();
  // The member looked up in the cloud on a worker, under the overlay.
  QCoro::Task<> LoyaltyClickAsync();
  QCoro::Task<> CitconClickAsync();
  QCoro::Task<> TipsClickAsync();
  // The coupon view shown in the frame pays this page's card order.
  void AttachCoupon(QObject* couponController);
  QCoro::Task<> FinishClickAsync();
  QCoro::Task<> BackClickAsync();
  // The paid check: nothing until the order server reports the card order "paid".
  QCoro::Task<> CheckAndHandleInvoiceClosedAsync();
  // Settles a kept card sale before another tender; false (after the paid check) stops it.
  QCoro::Task<bool> KeptCardSaleSettledAsync();

  // Tests: the next card press is taken at once.
  void ExpireCardCooldown() { cooldown_ = std::chrono::steady_clock::now() - 2 * CardCooldown; }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void keyPadPress(const QString& digits);
  Q_INVOKABLE void keyPadPressDelete();
  Q_INVOKABLE void cashClick();
  Q_INVOKABLE void quickPayClick(int index);
  Q_INVOKABLE void creditClick();
  Q_INVOKABLE void doPayment(int typeId);
  Q_INVOKABLE void tipsClick();
  Q_INVOKABLE void attachCoupon(QObject* couponController);
  Q_INVOKABLE void finishClick();
  Q_INVOKABLE void backClick();

 Q_SIGNALS:
  void linesChanged();
  void closePendingChanged();
  void paymentFrameChanged();

 private:
  void SetClosePending(bool pending);
  // Hides a shown sub-view; whether one was shown.
  bool CloseFrameIfOpen();
  void Unsubscribe();
  QCoro::Task<> PaymentStateChangedAsync(PAYMENT_STATE state);

  CardPaymentViewModel* vm_;
  InvoiceClosed* invoiceClosed_;
  std::chrono::steady_clock::time_point cooldown_;
  bool closing_ = false;
  bool closePending_ = false;
  QVariantList paymentTypes_;
  QString paymentFrame_;
  std::optional<SubscriptionId> paymentStateSub_;
};

}  // namespace velk
