/*
 * Holds the state behind dialogs in which the user picks, types or confirms something. Prepare
 * copies the request's named arguments into fields and emits preparedChanged so that QML reads
 * them again; the user's actions then change those fields and finish with Close or Hide. Dialogs
 * that return more than the pressed button add their data to the base answer in MakeAnswer.
 * ChoiceListModel supplies the rows of both the selection and the checkbox dialog.
 */
#include "shell/DialogsViews/ChoiceDialogs.h"

#include <algorithm>
#include <cmath>

#include "model/utils/StringUtil.h"
#include "shell/core/Launch.h"
#include "shell/PageRegistry.h"

namespace velk {

// ---- VelkMessageDialog --------------------------------------------------------------------

VelkMessageDialog::VelkMessageDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkMessageDialog"), false, parent) {}

void VelkMessageDialog::UpdateMessage(const std::string& message, const std::string& cancelText,
                                      const std::string& okText) {
  message_ = ToQ(message);
  cancelText_ = ToQ(cancelText);
  okText_ = ToQ(okText);
  Q_EMIT preparedChanged();
}

void VelkMessageDialog::Prepare(const DialogRequest& r) {
  UpdateMessage(r.Arg("Message"), r.Arg("CancelText"), r.Arg("OkText"));
}
void VelkMessageDialog::ok() {
  Guarded([&] { Close(DiagResult::Primary); });
}
void VelkMessageDialog::cancel() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

// ---- ChoiceListModel ----------------------------------------------------------------------

void ChoiceListModel::Reset(std::vector<Row> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

// Out-of-range rows and unchanged values are ignored. A single choice relies on this: it sets
// every row, yet only the rows that really change emit dataChanged.
void ChoiceListModel::SetSelected(int row, bool selected) {
  if (row < 0 || row >= rowCount() || rows_[size_t(row)].Selected == selected) return;
  rows_[size_t(row)].Selected = selected;
  const QModelIndex i = index(row);
  Q_EMIT dataChanged(i, i, {SelectedRole});
}

QVariant ChoiceListModel::data(const QModelIndex& index, int role) const {
  // An index kept from before a Reset can point past a shorter list, hence the upper bound.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& r = rows_[size_t(index.row())];
  switch (role) {
    case TextRole:
    case Qt::DisplayRole:
      return r.Text;
    case SelectedRole:
      return r.Selected;
    case EnabledRole:
      return r.Enabled;
    default:
      return {};
  }
}

// Delegates read the rows by these names, so a rename here must be made in the QML as well.
QHash<int, QByteArray> ChoiceListModel::roleNames() const {
  return {{TextRole, "text"}, {SelectedRole, "selected"}, {EnabledRole, "enabled"}};
}

// ---- VelkSelectionDialog ------------------------------------------------------------------

VelkSelectionDialog::VelkSelectionDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkSelectionDialog"), false, parent) {}

void VelkSelectionDialog::ResetDialog(const std::string& title, bool isMultiSelect,
                                      const std::vector<std::string>& selectionList,
                                      const std::vector<std::string>& selectionDefaults) {
  header_ = ToQ(title);
  multiple_ = isMultiSelect;
  std::vector<ChoiceListModel::Row> rows;
  for (const auto& s : selectionList) rows.push_back({ToQ(s)});
  // There is one row for each entry of selectionList, in the same order, so an index into the list
  // is also an index into the rows.
  for (std::size_t i : DialogRules::PreselectedIndexes(selectionList, selectionDefaults)) {
    rows[i].Selected = true;
    if (!isMultiSelect) break;  // a single choice keeps the first
  }
  items_.Reset(std::move(rows));
  // Removes an alert that an earlier showing may have left.
  SetAlert(false);
  Q_EMIT preparedChanged();
}

// Gives the texts in list order, not in the order they were pressed.
std::vector<std::string> VelkSelectionDialog::GetSelection() const {
  std::vector<std::string> out;
  for (const auto& r : items_.Rows())
    if (r.Selected) out.push_back(r.Text.toStdString());
  return out;
}

void VelkSelectionDialog::Prepare(const DialogRequest& r) {
  // Only the exact text "1" turns on multiple choice.
  ResetDialog(r.Arg("Title"), r.Arg("Multiple") == "1", r.List, r.Selected);
}

DialogAnswer VelkSelectionDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Items = GetSelection();
  return a;
}

void VelkSelectionDialog::SetAlert(bool alert) {
  if (alert_ == alert) return;
  alert_ = alert;
  Q_EMIT alertChanged();
}

void VelkSelectionDialog::toggle(int row) {
  Guarded([&] {
    if (row < 0 || row >= items_.rowCount()) return;
    if (multiple_) {
      items_.SetSelected(row, !items_.Rows()[size_t(row)].Selected);
    } else {
      // Pressing the row that is already selected keeps it selected, so a single choice cannot be
      // undone by a press, only moved.
      for (int i = 0; i < items_.rowCount(); ++i) items_.SetSelected(i, i == row);
    }
  });
}

void VelkSelectionDialog::ok() {
  Guarded([&] {
    // An empty list may be confirmed, since there is nothing to choose; otherwise at least one row
    // must be selected.
    if (items_.rowCount() > 0 && GetSelection().empty()) {
      SetAlert(true);  // stays open
      return;
    }
    Close(DiagResult::Primary);
  });
}

void VelkSelectionDialog::cancel() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

// ---- Number picker ------------------------------------------------------------------------

QVariantList NumberSelectDialogViewModel::numbers() const {
  QVariantList list;
  for (int n : Numbers) list.append(n);
  return list;
}

// Takes the numbers and both paging flags from one computed page, so the buttons match the numbers
// shown.
void NumberSelectDialogViewModel::PopulateNumbers(int start) {
  const DialogRules::NumberPage page = DialogRules::PopulateNumbers(start, MinValue);
  Numbers = page.Numbers;
  Q_EMIT NumbersChanged();
  SetField(CanPrev, page.CanPrev, "CanPrev");
  SetField(CanNext, page.CanNext, "CanNext");
}

void NumberSelectDialogViewModel::LoadPrev() {
  // Steps back a whole page from the first number shown. MinValue is handed on by PopulateNumbers.
  if (!Numbers.empty()) PopulateNumbers(Numbers.front() - DialogRules::NumberPageSize);
}

void NumberSelectDialogViewModel::LoadNext() {
  // Continues right after the last number, so a page ending in 20 is followed by one starting at
  // 21. Nothing happens once MAX_VALUE is shown.
  if (!Numbers.empty() && Numbers.back() < MAX_VALUE) PopulateNumbers(Numbers.back() + 1);
}

void NumberSelectDialogViewModel::Reset(int minimum, int selectedNum) {
  // Must be set before PopulateNumbers, which reads it.
  MinValue = minimum;
  PopulateNumbers(DialogRules::FirstPageStart(selectedNum, minimum));
}

VelkNumberSelectDialog::VelkNumberSelectDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkNumberSelectDialog"), true, parent) {}

void VelkNumberSelectDialog::Reload(int selectedNum, int minimum, const std::string& title) {
  title_ = ToQ(title);
  SelectedNum = selectedNum;
  viewModel_.Reset(minimum, selectedNum);
  Q_EMIT preparedChanged();
}

void VelkNumberSelectDialog::Prepare(const DialogRequest& r) {
  Reload(StringUtil::ToInt(r.Arg("Default")), StringUtil::ToInt(r.Arg("Minimum")), r.Arg("Title"));
}

DialogAnswer VelkNumberSelectDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  // SelectedNum starts as the default from the request, so Data holds a number even when nothing
  // was picked.
  a.Data = std::to_string(SelectedNum);
  return a;
}

void VelkNumberSelectDialog::pick(int number) {
  Guarded([&] {
    // Stored before closing, so that an answer made on closing carries the picked number.
    SelectedNum = number;
    Close(DiagResult::Primary);
  });
}
void VelkNumberSelectDialog::prev() {
  Guarded([&] { viewModel_.LoadPrev(); });
}
void VelkNumberSelectDialog::next() {
  Guarded([&] { viewModel_.LoadNext(); });
}

// ---- VelkCheckboxDialog -------------------------------------------------------------------

VelkCheckboxDialog::VelkCheckboxDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkCheckboxDialog"), false, parent) {}

void VelkCheckboxDialog::Update(const std::string& title, const std::string& message, Options options) {
  title_ = ToQ(title);
  message_ = ToQ(message);
  options_.clear();
  std::vector<ChoiceListModel::Row> rows;
  for (auto& o : options) {
    // Null options are left out of both lists, which keeps a row number valid as an index into
    // options_; toggle depends on that.
    if (!o) continue;
    rows.push_back({ToQ(o->Name.value_or(std::string())), o->IsChecked(), o->IsEnabled});
    // The move empties o, so the row has to be built from it first.
    options_.push_back(std::move(o));
  }
  rows_.Reset(std::move(rows));
  Q_EMIT preparedChanged();
}

void VelkCheckboxDialog::Prepare(const DialogRequest& r) {
  // The pointer form of any_cast gives null for an absent or differently typed payload instead of
  // throwing; the dialog then has no rows.
  const auto* options = std::any_cast<Options>(&r.Payload);
  Update(r.Arg("Title"), r.Arg("Message"), options ? *options : Options{});
}

void VelkCheckboxDialog::toggle(int row) {
  Guarded([&] {
    if (row < 0 || row >= int(options_.size()) || !options_[size_t(row)]->IsEnabled) return;
    auto& o = options_[size_t(row)];
    // Written straight into the option object that came with the request, not into a copy. Cancel
    // only drops the dialog's pointers and does not reverse earlier toggles.
    o->SetIsChecked(!o->IsChecked());
    // Read back from the option, so the row shows the state the option actually holds.
    rows_.SetSelected(row, o->IsChecked());
  });
}

// Empties both lists together so that their indexes stay in step. A late toggle then fails its
// range check.
void VelkCheckboxDialog::Clear() {
  options_.clear();
  rows_.Reset({});
}

void VelkCheckboxDialog::ok() {
  Guarded([&] {
    Clear();
    Close(DiagResult::Primary);
  });
}
void VelkCheckboxDialog::cancel() {
  Guarded([&] {
    Clear();
    Close(DiagResult::Secondary);
  });
}

// ---- VelkCommentDialog --------------------------------------------------------------------

VelkCommentDialog::VelkCommentDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkCommentDialog"), false, parent) {}

void VelkCommentDialog::setComment(const QString& v) {
  if (comment_ == v) return;
  comment_ = v;
  Q_EMIT commentChanged();
}

void VelkCommentDialog::setPrice(const QString& v) {
  if (price_ == v) return;
  price_ = v;
  Q_EMIT priceChanged();
}

void VelkCommentDialog::Prepare(const DialogRequest& r) {
  title_ = ToQ(r.Arg("Title"));
  message_ = ToQ(r.Arg("Message"));
  // Without a placeholder of its own the input shows the title.
  placeholder_ = ToQ(r.Has("Placeholder") ? r.Arg("Placeholder") : r.Arg("Title"));
  setComment(ToQ(r.Arg("Comment")));
  // The mere presence of the argument shows the price field, even when its value is "0".
  priceVisible_ = r.Has("Price");
  setPrice(ToQ(r.Arg("Price", "0")));
  confirmText_ = TranslatedText("ConfirmBtn/Content");
  Q_EMIT preparedChanged();
}

// Surrounding spaces are dropped, so " 4.50 " reads as 4.50. Text that is not a number gives a
// default Decimal and no error.
Decimal VelkCommentDialog::PriceValue() const {
  return Decimal::TryParse(price_.trimmed().toStdString()).value_or(Decimal());
}

std::shared_ptr<DecimalStringEntity> VelkCommentDialog::GetResult() const {
  // Any ending other than confirm gives null, so callers must check before reading the entity.
  if (DiagResultValue() != DiagResult::Primary) return nullptr;
  return std::make_shared<DecimalStringEntity>(comment_.toStdString(), PriceValue());
}

// Comment and price are filled in whichever button ended the dialog; the result in the base answer
// tells whether they were confirmed.
DialogAnswer VelkCommentDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Data = comment_.toStdString();
  a.Value = PriceValue();
  return a;
}

void VelkCommentDialog::confirm() {
  Guarded([&] { Close(DiagResult::Primary); });
}
void VelkCommentDialog::cancel() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

// ---- VelkLargeNoticeDialog ----------------------------------------------------------------

VelkLargeNoticeDialog::VelkLargeNoticeDialog(QObject* parent)
    : VelkDialogBase(QStringLiteral("VelkLargeNoticeDialog"), false, parent) {
  AutoClose.setSingleShot(true);
  SetAutoClose(60000);
  connect(&AutoClose, &QTimer::timeout, this, [this] { close(); });
}

void VelkLargeNoticeDialog::SetAutoClose(double ms) {
  // Keeps the delay between 0 and 60000 ms: 5000 stays, 90000 becomes 60000 and -5 becomes 0. NaN
  // and infinity are replaced first, because clamp would let NaN through and converting it to int
  // is undefined.
  AutoClose.setInterval(int(std::clamp(std::isfinite(ms) ? ms : 60000.0, 0.0, 60000.0)));
}

// An empty header or small text falls back to a translated default; the big text has no fallback.
void VelkLargeNoticeDialog::SetText(const std::string& bigtext, const std::string& header,
                                    const std::string& smallText) {
  header_ = header.empty() ? TranslatedText("OrderSent") : ToQ(header);
  bigText_ = ToQ(bigtext);
  smallText_ = smallText.empty() ? TranslatedText("TheOrderNumberIs") : ToQ(smallText);
  Q_EMIT preparedChanged();
}

void VelkLargeNoticeDialog::Prepare(const DialogRequest& r) {
  if (r.Has("AutoCloseMs")) SetAutoClose(std::atof(r.Arg("AutoCloseMs").c_str()));
  SetText(r.Arg("BigText"), r.Arg("Header"), r.Arg("SmallText"));
}

// The delay counts from the moment the dialog opens, not from Prepare.
void VelkLargeNoticeDialog::Opened() { AutoClose.start(); }

void VelkLargeNoticeDialog::close() {
  Guarded([&] {
    // Stopped first, so a dialog closed by hand does not get a timeout afterwards.
    AutoClose.stop();
    Hide();
  });
}

// ---- VelkNavigateTo -----------------------------------------------------------------------

VelkNavigateTo::VelkNavigateTo(QObject* parent) : VelkDialogBase(QStringLiteral("VelkNavigateTo"), true, parent) {}

void VelkNavigateTo::Reload(const std::string& title, const std::string& text, POS_STATE state) {
  title_ = ToQ(title);
  details_ = ToQ(text);
  NewState = state;
  Q_EMIT preparedChanged();
}

void VelkNavigateTo::Prepare(const DialogRequest& r) {
  Reload(r.Arg("Title"), r.Arg("Details"), POS_STATE(StringUtil::ToInt(r.Arg("State"))));
}

void VelkNavigateTo::navigate() {
  Guarded([&] {
    // A press that arrives after the dialog has closed must not change the state.
    if (!isOpen()) return;
    StateManager::SetPOSState(NewState);
    Hide();
  });
}

// ---- VelkFrameDialog ----------------------------------------------------------------------

VelkFrameDialog::VelkFrameDialog(QObject* parent) : VelkDialogBase(QStringLiteral("VelkFrameDialog"), false, parent) {}

void VelkFrameDialog::Prepare(const DialogRequest& r) {
  // The first navigation leaves the initial parameter as the answer until the page navigates.
  parameter_ = ToQ(r.Arg("Parameter"));
  ReturnParameter = parameter_;
  QString page = ToQ(r.Arg("Page"));
  // The request may name the page with or without its extension: "Foo" and "Foo.qml" load the same
  // page.
  if (!page.isEmpty() && !page.endsWith(QStringLiteral(".qml"))) page += QStringLiteral(".qml");
  source_ = page.isEmpty() ? QUrl() : ModuleUrl(page);
  Q_EMIT preparedChanged();
}

// Data is the text form, which is empty for values without one, such as a map; Value carries the
// parameter whole.
DialogAnswer VelkFrameDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Data = ReturnParameter.toString().toStdString();
  a.Value = ReturnParameter;
  return a;
}

void VelkFrameDialog::navigate(const QVariant& parameter) {
  Guarded([&] {
    // Replaces the initial parameter before hiding, so the page's own value becomes the answer.
    ReturnParameter = parameter;
    Hide();
  });
}
// Leaves ReturnParameter alone, so the answer is still the initial parameter if the page never
// navigated.
void VelkFrameDialog::close() {
  Guarded([&] { Hide(); });
}

void VelkPendingDialog::close() {
  Guarded([&] { Hide(); });
}

}  // namespace velk
