#pragma once
// The tip dialog: a tip for the current order (or, without one, the current card order), as a
// preset from the branch's tip settings or typed as an amount or a percentage, set on an open
// order, adjusted on one of a settled order's card payments, or recorded as a cash tip. It
// stores the tip itself; the prompt only reports whether it closed through a tip.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Payments.h"
#include "model/core/Decimal.h"
#include "shell/DialogsViews/DialogBase.h"

namespace velk {

// A preset tip: its button's label and its amount.
struct StringWDecimal {
  std::string StringValue;
  Decimal DecimalValue;
  bool operator==(const StringWDecimal&) const = default;
};

class TipDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString DisplayText READ DisplayTextQ NOTIFY DisplayTextChanged)
  Q_PROPERTY(bool IsPercent READ IsPercent WRITE SetIsPercent NOTIFY IsPercentChanged)
  Q_PROPERTY(bool HasCreditPayments READ HasCreditPayments NOTIFY HasCreditPaymentsChanged)
  Q_PROPERTY(QVariantList TipValues READ TipValuesQ NOTIFY TipValuesChanged)
  Q_PROPERTY(QVariantList CreditPayments READ CreditPaymentsQ NOTIFY CreditPaymentsChanged)
  Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE SetSelectedIndex NOTIFY SelectedPaymentChanged)

 public:
  static constexpr int64_t MaxInput = 200000000;  // cents
  static constexpr int64_t MaxPercent = 100;

  using _ViewModelBase::_ViewModelBase;

  // From the current order (tax added unless tips come before tax) or else the current card
  // order (its subtotal): the base, the card flags and the presets; the entry back to 0.
  void Reload();
  void PopulateTips();
  void PopulateCreditTransactions();
  void ClearCreditTransactions();
  void PushInput(int digit);
  void PopInput();
  // The typed tip: an amount, or a percentage of the base.
  void FinalizeTip();
  void FinalizeTip(const StringWDecimal& preset) { ProcessTips(preset.DecimalValue); }
  // Stores the tip where it belongs (see the .cpp).
  void ProcessTips(const Decimal& tip);

  const Decimal& BaseAmount() const { return baseAmount_; }
  int64_t Input() const { return input_; }
  const std::string& DisplayText() const { return displayText_; }
  bool IsPercent() const { return isPercent_; }
  void SetIsPercent(bool percent);
  bool HasCreditPayments() const { return hasCreditPayments_; }
  bool HasManyCreditPayments() const { return hasManyCreditPayments_; }
  const std::shared_ptr<PaymentDetail>& SelectedPayment() const { return selectedPayment_; }
  void SetSelectedPayment(std::shared_ptr<PaymentDetail> payment);
  const std::vector<StringWDecimal>& TipValues() const { return tipValues_; }
  const std::vector<std::shared_ptr<PaymentDetail>>& CreditPayments() const { return creditPayments_; }

  QString DisplayTextQ() const { return QString::fromStdString(displayText_); }
  QVariantList TipValuesQ() const;
  QVariantList CreditPaymentsQ() const;
  int SelectedIndex() const;
  void SetSelectedIndex(int index);

 Q_SIGNALS:
  void DisplayTextChanged();
  void IsPercentChanged();
  void HasCreditPaymentsChanged();
  void TipValuesChanged();
  void CreditPaymentsChanged();
  void SelectedPaymentChanged();

 private:
  void SetInput(int64_t value);
  std::vector<std::shared_ptr<PaymentDetail>> PaymentsOfTheOrder() const;

  Decimal baseAmount_;
  int64_t input_ = 0;
  std::string displayText_ = "$0.00";
  bool isPercent_ = false;
  bool hasCreditPayments_ = false;
  bool hasManyCreditPayments_ = false;
  std::shared_ptr<PaymentDetail> selectedPayment_;
  std::vector<StringWDecimal> tipValues_;
  std::vector<std::shared_ptr<PaymentDetail>> creditPayments_;
};

class VelkTipDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::TipDialogViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QString addTipsText READ addTipsText NOTIFY shownChanged)
  Q_PROPERTY(bool cashMode READ cashMode NOTIFY cashModeChanged)

 public:
  explicit VelkTipDialog(QObject* parent = nullptr);

  TipDialogViewModel* viewModel() { return &viewModel_; }
  QString addTipsText() const { return addTipsText_; }
  bool cashMode() const { return cashMode_; }

  // Before every showing: no result yet, cash mode, no card chosen, everything reloaded.
  void UpdateTipsFor();

  Q_INVOKABLE void presetTip(int index);
  Q_INVOKABLE void done();
  Q_INVOKABLE void closeDialog();
  Q_INVOKABLE void cashChosen();
  Q_INVOKABLE void creditChosen();
  Q_INVOKABLE void numberClicked(const QString& text);
  Q_INVOKABLE void deleteClicked();

 Q_SIGNALS:
  void shownChanged();
  void cashModeChanged();

 protected:
  void Prepare(const DialogRequest&) override { UpdateTipsFor(); }

 private:
  // Primary; closes unless the next of several card payments is to be tipped.
  void AfterTip();

  TipDialogViewModel viewModel_;
  QString addTipsText_;
  bool cashMode_ = true;
};

}  // namespace velk
