/*
 * Sets up the amount-or-percent dialog for the use a request names, passes key taps to its view
 * model, and builds the answer from that model's state. Prepare runs ResetDialog before
 * ResetPresets, so texts, input and quick values are renewed before the presets are filled. Typed
 * input is confirmed through done, while a preset or quick value fills the input and confirms in
 * the same tap. Either way the amount reaches the answer through the view model.
 */
#include "views/order/VelkAmountPercentDialog.h"

#include "data/BranchData.h"
#include "model/Requests.h"
#include "model/utils/DecimalUtil.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"

namespace velk {

VelkAmountPercentDialog::VelkAmountPercentDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(DialogManager::Names::SurchargeDiscountSetting), false, parent) {}

// Clears the previous result and renews the texts and view model. With allowSwap false and no
// suggestions, as for use 0, only the title varies.
void VelkAmountPercentDialog::ResetDialog(const std::string& title, bool allowSwap,
                                          std::shared_ptr<Suggestions> suggestions) {
  SetDiagResult(DiagResult::None);
  title_ = ToQ(title);
  percentageText_ = TranslatedText("PercentagePText/Text");
  amountText_ = TranslatedText("AmountDText/Text");
  Q_EMIT textsChanged();
  viewModel_.Reset(allowSwap, std::move(suggestions));
}

void VelkAmountPercentDialog::ResetPresets(const std::vector<std::shared_ptr<SurchargeDiscountSetting>>* presets,
                                           const std::vector<std::string>& preselectedNames, bool employeeDiscount) {
  // Marking comes last, once the branch's presets and the employee discount are both in the list.
  // A null list is passed on for uses without presets.
  viewModel_.PopulatePresets(presets);
  if (employeeDiscount) viewModel_.AddEmployeeDiscount();
  viewModel_.MarkPreselectedItems(preselectedNames);
}

void VelkAmountPercentDialog::Prepare(const DialogRequest& request) {
  const auto branch = BranchData::Current();
  const std::string title = request.Arg("Title");
  switch (DialogRules::InputAsInt(request.Arg("DialogType"))) {
    case 0:
      ResetDialog(title, false, nullptr);
      ResetPresets(nullptr, {}, false);
      break;
    case 1:
      ResetDialog(title, true, branch->DiscountSuggestion());
      ResetPresets(&branch->DiscountSetting(), request.Selected, request.Arg("EmployeeDiscount") == "1");
      break;
    case 2:
      ResetDialog(title, true, branch->SurchargeSuggestion());
      ResetPresets(&branch->SurchargeSetting(), request.Selected, false);
      break;
    case 3:
      ResetDialog(title, true, branch->DiscountSuggestion());
      ResetPresets(nullptr, {}, false);
      break;
    // Nothing is reset here, so the title, input and presets of the last use remain.
    default:
      // Shown as it was left.
      break;
  }
}

DialogAnswer VelkAmountPercentDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  // Only a confirmed dialog carries a value; after any other result the base answer goes back
  // unchanged.
  if (a.Result == DiagResult::Primary)
    a.Value = std::make_shared<DiscountDTO>(viewModel_.PresetName, viewModel_.IsPercentage(),
                                            viewModel_.GetDecimalResult());
  return a;
}

void VelkAmountPercentDialog::numberClicked(const QString& key) {
  Guarded([&] { viewModel_.PushInput(key.toStdString()); });
}
void VelkAmountPercentDialog::deleteClicked() {
  Guarded([&] { viewModel_.PopInput(); });
}
void VelkAmountPercentDialog::swapClicked() {
  Guarded([&] { viewModel_.DoSwap(); });
}

void VelkAmountPercentDialog::presetClicked(int row) {
  Guarded([&] {
    const auto preset = viewModel_.Presets.At(row);
    if (!isOpen() || !preset) return;
    // Name, kind and value are all set before Close, because MakeAnswer reads them from the view
    // model. A preset that does not say whether it is a percentage counts as an amount.
    viewModel_.PresetName = preset->Name;
    viewModel_.SetIsPercentage(preset->IsPercent.value_or(false));
    viewModel_.SetInput(DecimalUtil::ToStringWithoutDecimal(preset->Value));
    Close(DiagResult::Primary);
  });
}

void VelkAmountPercentDialog::quickSelectClicked(int row) {
  Guarded([&] {
    const auto value = viewModel_.QuickSelect.At(row);
    if (!isOpen() || !value) return;
    // Only the input is replaced: the value is taken as percent or amount according to the mode
    // now set.
    viewModel_.SetInput(DecimalUtil::ToStringWithoutDecimal(value->Value));
    Close(DiagResult::Primary);
  });
}

void VelkAmountPercentDialog::done() {
  Guarded([&] {
    // A second tap after the dialog has closed does nothing.
    if (isOpen()) Close(DiagResult::Primary);
  });
}
void VelkAmountPercentDialog::close() {
  Guarded([&] {
    // Closing this way gives Secondary, so whatever was typed is not part of the answer.
    if (isOpen()) Close(DiagResult::Secondary);
  });
}

}  // namespace velk
