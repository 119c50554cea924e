#pragma once
// The coupon sub-view: a coupon of a fixed amount or a percentage, from eight quick values or
// typed on the keypad, paid through the payment page's view model; back to the main view after.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <string>
#include <vector>

#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"

namespace velk {

class PaymentViewModel;

class CouponViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QStringList Coupons READ CouponsQ NOTIFY CouponsChanged)
  Q_PROPERTY(bool IsAmountCoupon READ IsAmountCoupon NOTIFY IsAmountCouponChanged)
  Q_PROPERTY(bool IsPercentCoupon READ IsPercentCoupon NOTIFY IsAmountCouponChanged)
  Q_PROPERTY(QString DisplayAmount READ DisplayAmountQ NOTIFY DisplayAmountChanged)

 public:
  static const std::vector<std::string>& Amounts();
  static CouponViewModel* GetInstance();
  static void ResetForTests();

  const std::vector<std::string>& Coupons() const { return coupons_; }
  const std::string& Input() const { return input_; }
  bool IsAmountCoupon() const { return isAmountCoupon_; }
  bool IsPercentCoupon() const { return !isAmountCoupon_; }
  const std::string& DisplayAmount() const { return displayAmount_; }

  void ToggleAmount();
  void TogglePercent();
  void SetInput(const Decimal& value);
  // In percent mode an entry of more than two digits is "99".
  void PushInput(int digit);
  void PopInput();
  // The type word of the mode: "Amount" or "Percent".
  std::string CouponType() const { return isAmountCoupon_ ? "Amount" : "Percent"; }

  QStringList CouponsQ() const;
  QString DisplayAmountQ() const { return QString::fromStdString(displayAmount_); }

 Q_SIGNALS:
  void CouponsChanged();
  void IsAmountCouponChanged();
  void DisplayAmountChanged();

 private:
  CouponViewModel();
  void SetMode(bool amount);
  void Store(std::string input);

  std::vector<std::string> coupons_;
  std::string input_ = "0";
  bool isAmountCoupon_ = false;
  std::string displayAmount_;
};

class CouponView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CouponViewController)
  Q_PROPERTY(velk::CouponViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit CouponView(QObject* parent = nullptr);
  CouponViewModel* viewModel() const { return CouponViewModel::GetInstance(); }

  // The entry starts from 0 in the mode chosen last; the payment page's view model pays.
  void NavigatedTo(PaymentViewModel* payment);
  // The value of a quick button's text ("$15" is 15, "15%" is 0.15).
  Decimal QuickValue(const std::string& text) const;
  // The value of the entry ("$12.50" is 12.50, "15%" is 0.15).
  Decimal EnteredValue() const;
  // Pays the coupon (when a payment page opened the view) and goes back to the main view.
  void ApplyCoupon(const Decimal& value);
  // Another payment than the order's pays the coupon from now on (a card order's page).
  using Payer = std::function<void(const std::string& couponType, const Decimal& value)>;
  void PayThrough(Payer payer) { payer_ = std::move(payer); }

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void amountChecked();
  Q_INVOKABLE void percentChecked();
  Q_INVOKABLE void quickCoupon(const QString& text);
  Q_INVOKABLE void enter();
  Q_INVOKABLE void numberClicked(const QString& text);
  Q_INVOKABLE void deleteClicked();
  Q_INVOKABLE void close();

 private:
  PaymentViewModel* payment_ = nullptr;
  Payer payer_;
};

}  // namespace velk
