/*
 * Connects the panel's buttons to the shared view model and turns the outcome into a dialog
 * answer. Prepare loads fresh rows, the row and delay handlers edit them, and apply or cancel
 * closes the panel. While the custom delay prompt is open, prompting_ keeps those two from closing
 * it.
 */
#include "views/order/DelaySendUserControl.h"

#include <QPointer>

#include "model/Globals.h"
#include "model/utils/StringUtil.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "views/order/OrderPage.h"

namespace velk {

DelaySendUserControl::DelaySendUserControl(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(Name), false, parent), viewModel_(DelaySendDialogViewModel::GetInstance()) {}

void DelaySendUserControl::Prepare(const DialogRequest&) {
  // Clears the order of an earlier showing, so that MakeAnswer cannot return it again.
  confirmed_.reset();
  viewModel_->Show();
}

DialogAnswer DelaySendUserControl::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (confirmed_) a.Value = confirmed_;
  return a;
}

QCoro::Task<> DelaySendUserControl::DelayCustomAsync() {
  const std::size_t count = viewModel_->SelectedItems().size();
  if (count == 0) co_return;
  // The panel may be destroyed while the prompt is awaited; the pointer then turns null and no
  // member is touched.
  QPointer<DelaySendUserControl> self(this);
  OrderPage::ScannerOff off;
  SetField(prompting_, true, "prompting");
  const std::string values[] = {Globals::GetTranslatedString("DelaySendText/Text"), std::to_string(count),
                                Globals::GetTranslatedString("ItemsText/Text")};
  const std::string title = StringUtil::Format("{0} - {1} {2}", values);
  const std::optional<int32_t> minutes = co_await DialogManager::PromptIntInputDialog(title);
  if (!self) co_return;
  SetField(prompting_, false, "prompting");
  // A dismissed prompt, zero or a negative number changes nothing and leaves the selection in
  // place.
  if (minutes && *minutes > 0) viewModel_->Delay(*minutes);
}

void DelaySendUserControl::rowClicked(int row) {
  Guarded([&] {
    const auto r = viewModel_->Rows.At(row);
    // Toggles the row; the view model still refuses lines that cannot be selected.
    if (r) viewModel_->SetSelected(row, !r->Selected);
  });
}
void DelaySendUserControl::delay(int minutes) {
  Guarded([&] { viewModel_->Delay(minutes); });
}
void DelaySendUserControl::delayCustom() {
  Guarded([&] { Launch(DelayCustomAsync()); });
}
void DelaySendUserControl::hold() {
  Guarded([&] { viewModel_->HoldSelected(); });
}
void DelaySendUserControl::clear() {
  Guarded([&] { viewModel_->ClearSelected(); });
}
void DelaySendUserControl::apply() {
  Guarded([&] {
    if (!isOpen() || prompting_) return;
    // Set before Close so that the order is there for the answer.
    confirmed_ = viewModel_->Apply();
    Close(confirmed_ ? DiagResult::Primary : DiagResult::None);
  });
}
void DelaySendUserControl::cancel() {
  Guarded([&] {
    if (!isOpen() || prompting_) return;
    // Nothing is posted; edits made so far are discarded when the next Show reloads the items.
    viewModel_->Hide();
    Close(DiagResult::Secondary);
  });
}

}  // namespace velk
