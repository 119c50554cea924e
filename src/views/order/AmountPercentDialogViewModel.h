#pragma once
// The rules of the amount-or-percent dialog: digits typed on the keypad with two implied
// decimals (1250 is 12.50), the shown value, the switch between amount and percent, the named
// presets (the branch's discount or surcharge rules, the signed-in member's employee discount
// first) and the quick values.
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/BranchSettings.h"
#include "model/SurchargeDiscountSetting.h"
#include "model/core/Decimal.h"
#include "model/utils/KeyValue.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class AmountPercentDialogViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::RecordListModelBase* presets READ presets CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* quickSelect READ quickSelect CONSTANT)
  Q_PROPERTY(bool HasPresets READ HasPresets NOTIFY HasPresetsChanged)
  Q_PROPERTY(QString DisplayText READ displayText NOTIFY DisplayTextChanged)
  Q_PROPERTY(bool IsPercentage READ IsPercentage NOTIFY IsPercentageChanged)
  Q_PROPERTY(bool AllowSwapsies READ AllowSwapsies NOTIFY AllowSwapsiesChanged)

 public:
  // Digits that can be typed: 99.99 % and 99999999.99.
  static constexpr std::size_t MaxPercentDigits = 4;
  static constexpr std::size_t MaxAmountDigits = 10;
  static constexpr const char* MaxPercentInput = "10000";
  static constexpr const char* MaxAmountInput = "9999999999";
  static constexpr const char* EmployeeDiscountName = "Employee Discount";

  explicit AmountPercentDialogViewModel(QObject* parent = nullptr);

  RecordListModelBase* presets() { return &Presets; }
  RecordListModelBase* quickSelect() { return &QuickSelect; }
  bool HasPresets() const { return !Presets.empty(); }
  QString displayText() const { return QString::fromStdString(DisplayText); }
  bool IsPercentage() const { return isPercentage_; }
  bool AllowSwapsies() const { return allowSwapsies_; }
  const std::string& Input() const { return input_; }

  void Reset(bool allowSwap, std::shared_ptr<Suggestions> suggestions);
  void PushInput(const std::optional<std::string>& key);
  void PopInput();
  void SetInput(std::string digits);
  void SetIsPercentage(bool percent);
  void DoSwap();
  void PopulatePresets(const std::vector<std::shared_ptr<SurchargeDiscountSetting>>* settings);
  void AddEmployeeDiscount();
  void MarkPreselectedItems(const std::vector<std::string>& names);
  void PopulateQuickSelect();
  // The amount, or the percentage as a fraction (10.00 % is 0.10).
  Decimal GetDecimalResult() const;
  // The formatted form of `input` in the current mode: "$123.45", "12.34%".
  std::string FormatInput(const std::string& input) const;

  RecordListModel<KeyValue> Presets;
  RecordListModel<KeyValue> QuickSelect;
  std::string DisplayText;
  std::shared_ptr<Suggestions> SuggestionValues;
  std::optional<std::string> PresetName;

 Q_SIGNALS:
  void HasPresetsChanged();
  void DisplayTextChanged();
  void IsPercentageChanged();
  void AllowSwapsiesChanged();

 private:
  void RefreshDisplay();

  std::string input_;
  bool isPercentage_ = false;
  bool allowSwapsies_ = false;
};

}  // namespace velk
