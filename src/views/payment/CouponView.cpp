/*
 * Turns a quick button or a keypad entry into a coupon value and has it paid. The mode and the
 * typed digits live in one CouponViewModel that outlasts the single view, which is why the mode
 * survives between visits. Keypad digits pass through PushInput to Store, which rebuilds the
 * display text, and EnteredValue parses that text back into the value to pay. Both ways end in
 * ApplyCoupon, which picks the payer and returns to the main state.
 */
#include "views/payment/CouponView.h"

#include <QQmlEngine>

#include <algorithm>
#include <memory>

#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {
namespace {

std::unique_ptr<CouponViewModel>& Instance() {
  static std::unique_ptr<CouponViewModel> instance;
  return instance;
}

// "007" becomes "7", while "000" and an empty text both become empty.
std::string WithoutLeadingZeros(const std::string& s) {
  const auto first = s.find_first_not_of('0');
  return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

// ---- CouponViewModel ------------------------------------------------------------------------

const std::vector<std::string>& CouponViewModel::Amounts() {
  static const std::vector<std::string> amounts{"5", "10", "15", "20", "25", "30", "40", "50"};
  return amounts;
}

CouponViewModel* CouponViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new CouponViewModel());
    // The unique_ptr owns the object, so the QML engine must never delete it.
    QQmlEngine::setObjectOwnership(instance.get(), QQmlEngine::CppOwnership);
  }
  return instance.get();
}

void CouponViewModel::ResetForTests() { Instance().reset(); }

// The mode already starts as percent, so this call signals no mode change; it is needed to fill
// the quick values and the display text.
CouponViewModel::CouponViewModel() { TogglePercent(); }

// The mode has to be set before SetInput, since Store formats the entry by it. The entry returns
// to 0 even when the mode stays the same.
void CouponViewModel::SetMode(bool amount) {
  if (isAmountCoupon_ != amount) {
    isAmountCoupon_ = amount;
    Q_EMIT IsAmountCouponChanged();
  }
  coupons_.clear();
  for (const auto& a : Amounts()) coupons_.push_back(amount ? "$" + a : a + "%");
  Q_EMIT CouponsChanged();
  SetInput(Decimal());
}

void CouponViewModel::ToggleAmount() { SetMode(true); }
void CouponViewModel::TogglePercent() { SetMode(false); }

void CouponViewModel::Store(std::string input) {
  // An empty or all-zero entry is stored as "0", so deleting the last digit still leaves something
  // to show.
  if (WithoutLeadingZeros(input).empty()) input = "0";
  input_ = std::move(input);
  // EnteredValue reads this text and not input_, so a change of its format also changes what is
  // paid.
  SetField(displayAmount_,
           isAmountCoupon_ ? "$" + StringUtil::ToDecimal(input_, true).ToString() : input_ + "%", "DisplayAmount");
}

void CouponViewModel::SetInput(const Decimal& value) { Store(DecimalUtil::ToStringWithoutDecimal(value)); }

void CouponViewModel::PushInput(int digit) {
  std::string next = WithoutLeadingZeros(input_) + std::to_string(digit);
  // Typing 0 after "15" would give "150", which becomes "99". Amount mode has no such limit here.
  if (!isAmountCoupon_ && next.size() > 2) next = "99";
  Store(std::move(next));
}

void CouponViewModel::PopInput() { Store(input_.size() <= 1 ? std::string() : input_.substr(0, input_.size() - 1)); }

QStringList CouponViewModel::CouponsQ() const {
  QStringList list;
  for (const auto& c : coupons_) list.push_back(QString::fromStdString(c));
  return list;
}

// ---- CouponView -----------------------------------------------------------------------------

CouponView::CouponView(QObject* parent) : _ViewModelBase(parent) {}

void CouponView::NavigatedTo(PaymentViewModel* payment) {
  viewModel()->SetInput(Decimal());
  // A null pointer keeps the payment view model of an earlier visit.
  if (payment) payment_ = payment;
}

Decimal CouponView::QuickValue(const std::string& text) const {
  const Decimal n(StringUtil::ToInt(text));
  // Percentages are paid as fractions: 15 becomes 0.15, while an amount of 15 stays 15.
  return viewModel()->IsAmountCoupon() ? n : n / Decimal(100);
}

Decimal CouponView::EnteredValue() const { return StringUtil::ToDecimal(viewModel()->DisplayAmount(), true); }

void CouponView::ApplyCoupon(const Decimal& value) {
  // A payer set through PayThrough takes precedence over the order's payment. With neither,
  // nothing is paid, yet the view still closes.
  if (payer_)
    payer_(viewModel()->CouponType(), value);
  else if (payment_)
    payment_->MakeCouponPayment(viewModel()->CouponType(), value);
  StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
}

void CouponView::navigatedTo() {
  Guarded([&] { NavigatedTo(PaymentViewModel::GetInstance()); });
}
void CouponView::amountChecked() {
  Guarded([&] { viewModel()->ToggleAmount(); });
}
void CouponView::percentChecked() {
  Guarded([&] { viewModel()->TogglePercent(); });
}
void CouponView::quickCoupon(const QString& text) {
  Guarded([&] { ApplyCoupon(QuickValue(text.toStdString())); });
}
void CouponView::enter() {
  Guarded([&] { ApplyCoupon(EnteredValue()); });
}
void CouponView::numberClicked(const QString& text) {
  Guarded([&] {
    bool ok = false;
    const int digit = text.toInt(&ok);
    viewModel()->PushInput(ok ? digit : 0);
    // A key text of two characters such as "00" pushes its digit twice, so "5" becomes "500" in
    // amount mode and "99" in percent mode. Text that is not a number counts as 0.
    if (text.size() >= 2) viewModel()->PushInput(ok ? digit : 0);
  });
}
void CouponView::deleteClicked() {
  Guarded([&] { viewModel()->PopInput(); });
}
void CouponView::close() {
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE::MAIN); });
}

}  // namespace velk
