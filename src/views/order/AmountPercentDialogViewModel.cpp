/*
 * Input is held as a bare digit string, and every change to it or to the mode ends in
 * RefreshDisplay, which formats the digits into DisplayText. The mode flag decides the digit cap,
 * the suffix or prefix, the quick values and how GetDecimalResult scales the number, so it has to
 * be set before any of these run. Presets are filled separately: PopulatePresets replaces the
 * list, AddEmployeeDiscount then puts a row in front, and MarkPreselectedItems works on whatever
 * rows are there.
 */
#include "views/order/AmountPercentDialogViewModel.h"

#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

GetterRolesModel<KeyValue>::Roles KeyValueRoles() {
  return {{"name", [](const KeyValue& k) { return QVariant(QString::fromStdString(k.Name)); }},
          {"isSelected", [](const KeyValue& k) { return QVariant(k.IsSelected()); }}};
}

// "10%", "12.5%": no trailing zeros after the point and no bare point.
std::string PercentName(const Decimal& value) { return value.Normalized().ToString() + "%"; }

}  // namespace

AmountPercentDialogViewModel::AmountPercentDialogViewModel(QObject* parent)
    : _ViewModelBase(parent), Presets(KeyValueRoles()), QuickSelect(KeyValueRoles()) {
  // With no digits and the mode defaulting to amount, this makes the text "$0.00" before the first
  // Reset.
  RefreshDisplay();
}

void AmountPercentDialogViewModel::Reset(bool allowSwap, std::shared_ptr<Suggestions> suggestions) {
  // The mode goes back to amount first, because both the display and the quick values below are
  // built from it. Presets are left as they are.
  SetField(isPercentage_, false, "IsPercentage");
  input_.clear();
  RefreshDisplay();
  PresetName.reset();
  SetField(allowSwapsies_, allowSwap, "AllowSwapsies");
  SuggestionValues = std::move(suggestions);
  // Has to follow the assignment of SuggestionValues, which it reads.
  PopulateQuickSelect();
}

void AmountPercentDialogViewModel::PushInput(const std::optional<std::string>& key) {
  const std::string digits = StringUtil::ToNumeric(key);
  // Digits beyond the cap give the largest value the mode allows ("00" too).
  const std::size_t cap = isPercentage_ ? MaxPercentDigits : MaxAmountDigits;
  // In percent mode "9999" plus "1" would be five digits, so the input becomes "10000", shown as
  // 100.00%. That value is itself over the cap, so further keys give it again, while PopInput
  // shortens it to "1000", or 10.00%.
  if (input_.size() + digits.size() > cap) input_ = isPercentage_ ? MaxPercentInput : MaxAmountInput;
  else input_ += digits;
  RefreshDisplay();
}

void AmountPercentDialogViewModel::PopInput() {
  if (!input_.empty()) input_.pop_back();
  RefreshDisplay();
}

void AmountPercentDialogViewModel::SetInput(std::string digits) {
  // Stored as given: the caps of PushInput are not applied here.
  input_ = std::move(digits);
  RefreshDisplay();
}

void AmountPercentDialogViewModel::SetIsPercentage(bool percent) {
  // The digits are kept and read in the new mode, so $12.50 becomes 12.50%. QuickSelect is not
  // rebuilt, unlike in DoSwap.
  SetField(isPercentage_, percent, "IsPercentage");
  RefreshDisplay();
}

void AmountPercentDialogViewModel::DoSwap() {
  if (!allowSwapsies_) return;
  SetField(isPercentage_, !isPercentage_, "IsPercentage");
  // Dropping the digits keeps a typed amount from being taken for a percentage.
  input_.clear();
  RefreshDisplay();
  PopulateQuickSelect();
}

void AmountPercentDialogViewModel::PopulatePresets(const std::vector<std::shared_ptr<SurchargeDiscountSetting>>* settings) {
  std::vector<std::shared_ptr<KeyValue>> rows;
  if (settings)
    for (const auto& s : *settings)
      if (s)
        rows.push_back(
            std::make_shared<KeyValue>(s->FormattedName(), s->Rate.Round(2), s->RateType == RateType::Percentage));
  // A null settings pointer ends up here with no rows and so empties the list.
  Presets.Reset(std::move(rows));
  Q_EMIT HasPresetsChanged();
}

void AmountPercentDialogViewModel::AddEmployeeDiscount() {
  const auto staff = StateManager::CurrentStaff();
  if (!staff || !(staff->EmployeeDiscount > Decimal(0))) return;
  std::vector<std::shared_ptr<KeyValue>> rows{
      std::make_shared<KeyValue>(EmployeeDiscountName, staff->EmployeeDiscount, true)};
  // The existing rows are copied behind the new one before Reset replaces them. A second call
  // would add the discount row again.
  rows.insert(rows.end(), Presets.Items().begin(), Presets.Items().end());
  Presets.Reset(std::move(rows));
  Q_EMIT HasPresetsChanged();
}

void AmountPercentDialogViewModel::MarkPreselectedItems(const std::vector<std::string>& names) {
  for (const std::string& name : names)
    for (const auto& preset : Presets.Items())
      if (preset->Name == name) {
        preset->MarkSelected();
        // Only the first preset with a given name is marked; names without a match are passed
        // over.
        break;
      }
  Presets.Refresh();
}

void AmountPercentDialogViewModel::PopulateQuickSelect() {
  std::vector<std::shared_ptr<KeyValue>> rows;
  if (SuggestionValues) {
    const Suggestions& s = *SuggestionValues;
    const Decimal* values[] = {&s.Amt1, &s.Amt2, &s.Amt3, &s.Amt4, &s.Amt5};
    const Decimal* percents[] = {&s.Perc1, &s.Perc2, &s.Perc3, &s.Perc4, &s.Perc5};
    for (const Decimal* v : isPercentage_ ? percents : values) {
      // Suggestions of zero or less get no button. If none is left the list is empty, as the fixed
      // values below serve only when there are no suggestions at all.
      if (!(*v > Decimal(0))) continue;
      rows.push_back(std::make_shared<KeyValue>(isPercentage_ ? PercentName(*v) : DecimalUtil::ToMoney(*v), *v,
                                                std::nullopt));
    }
  } else {
    for (int v : {5, 10, 20, 50, 100}) {
      const std::string n = std::to_string(v);
      rows.push_back(std::make_shared<KeyValue>(isPercentage_ ? n + "%" : "$" + n, Decimal(v), std::nullopt));
    }
  }
  QuickSelect.Reset(std::move(rows));
}

Decimal AmountPercentDialogViewModel::GetDecimalResult() const {
  const Decimal value = StringUtil::ToDecimal(input_, true);
  // "1250" reads as 12.50, so it gives 12.50 as an amount and 0.125 as a percentage.
  return isPercentage_ ? value / Decimal(100) : value;
}

std::string AmountPercentDialogViewModel::FormatInput(const std::string& input) const {
  std::string digits = StringUtil::ToNumeric(input);
  // Padding to three digits leaves at least one before the point: "5" becomes "005" and shows as
  // 0.05.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - 2);
  // Strips leading zeros but keeps the last digit: "00123" becomes "123". For all zeros the search
  // returns npos, and the minimum with size minus one leaves a single "0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  const std::string number = whole + "." + digits.substr(digits.size() - 2);
  return isPercentage_ ? number + "%" : "$" + number;
}

void AmountPercentDialogViewModel::RefreshDisplay() {
  SetField(DisplayText, FormatInput(input_), "DisplayText");
}

}  // namespace velk
