#pragma once
// The shared amount-or-percent dialog (discounts and surcharges of the order and payment
// pages). The prompt asks for it by use: 0 amount only; 1 discount (the branch's discount
// rules as presets, the employee discount when asked for, the given names marked); 2
// surcharge; 3 percent or amount with the discount quick values and no presets; any other use
// shows the dialog as it was left. Confirmed, it answers the DiscountDTO {preset name, percent,
// value}; the value of a percentage is a fraction (10 % is 0.10).
#include <QString>

#include <string>
#include <vector>

#include "shell/DialogsViews/DialogBase.h"
#include "views/order/AmountPercentDialogViewModel.h"

namespace velk {

class VelkAmountPercentDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::AmountPercentDialogViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QString dialogTitle READ dialogTitle NOTIFY textsChanged)
  Q_PROPERTY(QString percentageText READ percentageText NOTIFY textsChanged)
  Q_PROPERTY(QString amountText READ amountText NOTIFY textsChanged)

 public:
  explicit VelkAmountPercentDialog(QObject* parent = nullptr);
  AmountPercentDialogViewModel* viewModel() { return &viewModel_; }
  QString dialogTitle() const { return title_; }
  QString percentageText() const { return percentageText_; }
  QString amountText() const { return amountText_; }

  void ResetDialog(const std::string& title, bool allowSwap, std::shared_ptr<Suggestions> suggestions);
  void ResetPresets(const std::vector<std::shared_ptr<SurchargeDiscountSetting>>* presets,
                    const std::vector<std::string>& preselectedNames, bool employeeDiscount);

  Q_INVOKABLE void numberClicked(const QString& key);
  Q_INVOKABLE void deleteClicked();
  Q_INVOKABLE void swapClicked();
  Q_INVOKABLE void presetClicked(int row);
  Q_INVOKABLE void quickSelectClicked(int row);
  Q_INVOKABLE void done();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void textsChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  AmountPercentDialogViewModel viewModel_;
  QString title_, percentageText_, amountText_;
};

}  // namespace velk
