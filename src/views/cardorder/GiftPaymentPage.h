#pragma once
// The page of the GIFTPAYMENT state: payment of the card order this terminal holds. The keypad
// amount, quick cash amounts, cash and the card tender; after a tender the paid check closes a
// card order the order server reports "paid" (its cloud writes and release, on a worker under
// the busy overlay), shows the invoice-closed dialog and goes home.
//
// A paid card order whose close failed is not left behind: Finish runs the close again, and Back
// asks first before it leaves such a card order to the start page, which finishes it on its
// next visit.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>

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

 public:
  static constexpr std::chrono::milliseconds CardCooldown{2000};

  explicit GiftPaymentPage(QObject* parent = nullptr);

  CardPaymentViewModel* viewModel() const { return vm_; }
  QVariantList lines() const;
  QVariantList payments() const;
  // The card order is paid but its close has not finished.
  bool closePending() const { return closePending_; }

  void NavigatedTo();
  QCoro::Task<> CashClickAsync();
  QCoro::Task<> QuickPayClickAsync(int index);
  QCoro::Task<> CreditClickAsync();
  QCoro::Task<> FinishClickAsync();
  QCoro::Task<> BackClickAsync();
  // The paid check: nothing until the order server reports the card order "paid".
  QCoro::Task<> CheckAndHandleInvoiceClosedAsync();

  // Tests: the next card press is taken at once.
  void ExpireCardCooldown() { cooldown_ = std::chrono::steady_clock::now() - 2 * CardCooldown; }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void keyPadPress(const QString& digits);
  Q_INVOKABLE void keyPadPressDelete();
  Q_INVOKABLE void cashClick();
  Q_INVOKABLE void quickPayClick(int index);
  Q_INVOKABLE void creditClick();
  Q_INVOKABLE void finishClick();
  Q_INVOKABLE void backClick();

 Q_SIGNALS:
  void linesChanged();
  void closePendingChanged();

 private:
  void SetClosePending(bool pending);

  CardPaymentViewModel* vm_;
  InvoiceClosed* invoiceClosed_;
  std::chrono::steady_clock::time_point cooldown_;
  bool closing_ = false;
  bool closePending_ = false;
};

}  // namespace velk
