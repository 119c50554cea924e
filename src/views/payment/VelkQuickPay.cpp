/*
 * Asks for one money amount and hands it back to an awaiting caller. AskAsync sends the offered
 * amounts as text in the request, and Prepare parses them into a new view model before the dialog
 * is shown. Taps and keys edit that view model's entry, which stays text until the end. On
 * closing, MakeAnswer puts the raw entry in the answer, and AmountOf parses it by the same rule
 * the display uses. The key filter exists from Opened to Closed.
 */
#include "views/payment/VelkQuickPay.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <algorithm>

#include "data/BranchData.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"

namespace velk {

// ---- QuickPayDialogViewModel ----------------------------------------------------------------

QuickPayDialogViewModel::QuickPayDialogViewModel(const std::vector<Decimal>& amounts, QObject* parent)
    : _ViewModelBase(parent) {
  Refresh();
  for (const auto& a : amounts) quickPay_.push_back(DecimalUtil::ToMoney(a, true));
  // The entry starts as "0", and this leading zero counts towards MaxInput.
  PushInput("0");
}

void QuickPayDialogViewModel::PushInput(const std::string& text) {
  // The length is checked before appending, so the entry can grow past MaxInput once. "0" and
  // eight typed digits make nine characters; the next push, whatever its digit, turns them into
  // LargestInput.
  if (input_.size() > MaxInput) {
    input_ = LargestInput;
  } else {
    input_ += StringUtil::ToNumeric(text);
  }
  Refresh();
}

void QuickPayDialogViewModel::PopInput() {
  if (!input_.empty()) input_.pop_back();
  // The entry never stays empty after a delete: "05" becomes "0", and deleting again gives "0"
  // once more.
  if (input_.empty()) input_ = "0";
  Refresh();
}

void QuickPayDialogViewModel::SetInput(std::string text) {
  // Replaces the whole entry with no length check or digit filter, so an offered amount keeps its
  // formatted text.
  input_ = std::move(text);
  Refresh();
}

Decimal QuickPayDialogViewModel::GetAmount() const { return StringUtil::ToDecimal(input_, true).Round(2); }

void QuickPayDialogViewModel::Refresh() {
  // Parses with the same flag as GetAmount, so the text shown and the amount returned come from
  // one reading of the entry.
  SetField(displayText_, "$" + StringUtil::ToDecimal(input_.empty() ? std::string("0") : input_, true).ToString(),
           "DisplayText");
}

QStringList QuickPayDialogViewModel::QuickPayQ() const {
  QStringList list;
  for (const auto& q : quickPay_) list.push_back(QString::fromStdString(q));
  return list;
}

// ---- VelkQuickPay ---------------------------------------------------------------------------

// The application window's keys from the dialog's showing to its closing.
class VelkQuickPay::Keys : public QObject {
 public:
  // Installed on the application rather than on one item, so keys are seen whichever item has the
  // focus. The dialog owns this object, which keeps the plain pointer valid.
  explicit Keys(VelkQuickPay* dialog) : dialog_(dialog) { QCoreApplication::instance()->installEventFilter(this); }
  ~Keys() override {
    // At shutdown the application object may already be gone.
    if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A key reaches the window first and then its focus item: take it once, at the window.
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow*>(watched)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // True stops the event here, so the focus item doesn't act on the same key; false lets it
    // travel on.
    return Guarded([&] { return dialog_->HandleKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier)); });
  }

 private:
  VelkQuickPay* dialog_;
};

// A view model without offered amounts stands in until Prepare, so viewModel() is not null before
// the first showing.
VelkQuickPay::VelkQuickPay(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(Name), false, parent),
      viewModel_(std::make_unique<QuickPayDialogViewModel>(std::vector<Decimal>{})) {}

// Defined here because destroying the unique_ptr to Keys needs the complete class, which the
// header only declares.
VelkQuickPay::~VelkQuickPay() = default;

QCoro::Task<Decimal> VelkQuickPay::AskAsync(std::vector<Decimal> amounts) {
  auto guard = DialogManager::TryOpen();
  // Without the guard no dialog is shown and the caller gets 0.
  if (!guard) co_return Decimal();
  DialogRequest request{Name, {}};
  for (const auto& a : amounts) request.List.push_back(a.ToString());
  const DialogAnswer answer = co_await DialogManager::Show(std::move(request));
  guard->Release();
  co_return AmountOf(answer);
}

Decimal VelkQuickPay::AmountOf(const DialogAnswer& answer) {
  // Only a failed answer or one without data gives 0 here; which button closed the dialog is not
  // looked at.
  if (answer.Failed || !answer.Data) return Decimal();
  QuickPayDialogViewModel read({});
  read.SetInput(*answer.Data);
  return read.GetAmount();
}

void VelkQuickPay::Prepare(const DialogRequest& request) {
  std::vector<Decimal> amounts;
  for (const auto& text : request.List) amounts.push_back(Decimal::Parse(text));
  viewModel_ = std::make_unique<QuickPayDialogViewModel>(amounts);
  const auto image = BranchData::Current()->CompanyWhiteImage();
  storeLogo_ = QUrl(QString::fromLatin1(image && !image->IsEmpty() ? CompanyLogo : DummyLogo));
  // Sent after both members are set, because viewModel and storeLogo share this signal.
  Q_EMIT viewModelChanged();
}

DialogAnswer VelkQuickPay::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Data = viewModel_->Input();
  return a;
}

void VelkQuickPay::Opened() { keys_ = std::make_unique<Keys>(this); }
void VelkQuickPay::Closed() { keys_.reset(); }

bool VelkQuickPay::HandleKey(int key, bool numberPad) {
  if (!isOpen()) return false;
  // Key_Enter is the number pad's Enter, so that key closes the dialog although the pad's digits
  // are left alone.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    Close(DiagResult::Primary);
  } else if (key == Qt::Key_Backspace) {
    viewModel_->PopInput();
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && !numberPad) {
    // The Qt codes for 0 to 9 are consecutive, so Key_7 minus Key_0 is 7, which gives '7'.
    viewModel_->PushInput(std::string(1, char('0' + (key - Qt::Key_0))));
  } else {
    return false;
  }
  return true;
}

void VelkQuickPay::quickAmount(const QString& text) {
  Guarded([&] {
    // Must come before Close: the answer is made from the entry, and the tapped amount replaces
    // anything typed so far.
    viewModel_->SetInput(text.toStdString());
    Close(DiagResult::Primary);
  });
}
void VelkQuickPay::numberClicked(const QString& text) {
  Guarded([&] { viewModel_->PushInput(text.toStdString()); });
}
void VelkQuickPay::deleteClicked() {
  Guarded([&] { viewModel_->PopInput(); });
}
void VelkQuickPay::done() {
  Guarded([&] { Close(DiagResult::Primary); });
}
void VelkQuickPay::cancel() {
  Guarded([&] { Close(DiagResult::Secondary); });
}

}  // namespace velk
