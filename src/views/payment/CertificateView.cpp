/*
 * Keeps one quantity per certificate row and posts the complete set of certificates the order
 * should hold, not the difference from what is already paid. InitCertificateAsync loads the rows
 * and counts the order's paid certificates into them, edits pass through SetCertQty, and Ok
 * flattens the rows into a list of ids for the payment view model. The rows in trackers_ are the
 * shared state, and the page addresses them by index. Totals has to follow a change of the rows,
 * because its signal also refreshes the list shown.
 */
#include "views/payment/CertificateView.h"

#include <algorithm>

#include "model/Globals.h"
#include "model/PaymentStrings.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/payment/PaymentViewModel.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using Certificates = std::optional<std::vector<std::shared_ptr<Certificate>>>;


// The order's certificate payments that are not deposits, by certificate id.
std::vector<int32_t> PaidCertificates() {
  // An id appears once for each payment, so three payments of certificate 7 give 7, 7, 7 and later
  // a quantity of 3.
  std::vector<int32_t> ids;
  if (const auto order = OrderManager::CurrentOrder())
    for (const auto& p : order->PaymentList)
      if (p && !p->IsDeposit && p->PaymentType.value_or("") == PaymentStrings::CERTIFICATE) ids.push_back(p->CertificateID);
  return ids;
}

}  // namespace

CertificateView::CertificateView(QObject* parent) : _ViewModelBase(parent), vm_(PaymentViewModel::GetInstance()) {}

QCoro::Task<> CertificateView::InitCertificateAsync() {
  const PageLife life(this);
  // The worker's lambda captures nothing, so it cannot touch the view while the read runs.
  auto read = PeripheralService::RunOnWorker<Certificates>([] { return CommunicationCloud::GetCertificates(); },
                                                            std::nullopt);
  const Certificates certificates = co_await std::move(read);
  // The page may have gone during the read; no member may be used before this check.
  if (!life) co_return;
  trackers_.clear();
  // Null certificates are dropped here because the other methods use Cert without checking it. A
  // failed read leaves the list empty.
  if (certificates)
    for (const auto& c : *certificates)
      if (c) trackers_.push_back(std::make_shared<CertificateTracker>(c, 0));
  for (const int32_t id : PaidCertificates()) {
    const auto matches = std::count_if(trackers_.begin(), trackers_.end(), [&](const auto& t) { return t->Cert->ID == id; });
    // A paid id without a row is left to Unlisted, which adds it again when the set is posted.
    if (matches != 1) continue;
    const auto it = std::find_if(trackers_.begin(), trackers_.end(), [&](const auto& t) { return t->Cert->ID == id; });
    (*it)->SetQty((*it)->Qty() + 1);
  }
  Totals();
}

void CertificateView::Totals() {
  Decimal total;
  for (const auto& t : trackers_) total += Decimal(t->Qty()) * t->Cert->Amt;
  total_ = Money(total);
  amountDue_ = Money(vm_->AmountDue());
  Q_EMIT totalsChanged();
}

// An index outside the list is ignored, which also covers a row that went away while the quantity
// dialog was open. The quantity itself is not checked here; that is up to the caller.
void CertificateView::SetCertQty(int row, int32_t qty) {
  if (row < 0 || row >= int(trackers_.size())) return;
  trackers_[std::size_t(row)]->SetQty(qty);
  Totals();
}

QCoro::Task<> CertificateView::ChangeQtyAsync(int row) {
  const PageLife life(this);
  const std::optional<int32_t> qty = co_await DialogManager::PromptIntInputDialog(Globals::GetTranslatedString("EnterQty"));
  if (!life || !qty) co_return;
  // No order takes more certificates than that; a larger count is a slip of the keypad (each
  // certificate is posted as its own id).
  if (*qty < 0 || *qty > MaxCertificateQty) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString("EnterQty"));
    co_return;
  }
  SetCertQty(row, *qty);
}

std::vector<int32_t> CertificateView::Unlisted() const {
  std::vector<int32_t> ids;
  for (const int32_t id : PaidCertificates())
    if (std::none_of(trackers_.begin(), trackers_.end(), [&](const auto& t) { return t->Cert->ID == id; })) ids.push_back(id);
  return ids;
}

// With certificate 7 at quantity 2, certificate 9 at 0 and a paid certificate 4 that has no row,
// the result is 7, 7, 4. With both rows at 0 it is empty.
std::vector<int32_t> CertificateView::CertificateIDs() const {
  std::vector<int32_t> ids;
  for (const auto& t : trackers_)
    for (int32_t i = 0; i < t->Qty(); ++i) ids.push_back(t->Cert->ID);
  // Only with something else to post: a cleared list posts nothing and the order keeps them.
  if (!ids.empty())
    for (const int32_t id : Unlisted()) ids.push_back(id);
  return ids;
}

void CertificateView::Ok() {
  const auto ids = CertificateIDs();
  Totals();
  // The result decides only about the toast; the view returns to the main state after a refusal
  // too.
  if (vm_->MakeCertificatePayment(ids)) StateManager::SuccessToastEvent(Globals::GetTranslatedString("CertificatesApplied"));
  StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
}

QVariantList CertificateView::certificateListQ() const {
  QVariantList list;
  for (const auto& t : trackers_)
    list.push_back(QVariantMap{{"name", QString::fromStdString(t->Cert->Name.value_or(""))},
                               {"amount", Money(t->Cert->Amt)},
                               {"qty", t->Qty()}});
  return list;
}

// Each visit rebuilds the rows, so quantities that were not posted are lost.
void CertificateView::navigatedTo() { Guarded([&] { Launch(InitCertificateAsync()); }); }
void CertificateView::clearRow(int row) {
  Guarded([&] { SetCertQty(row, 0); });
}
void CertificateView::changeQty(int row) { Guarded([&] { Launch(ChangeQtyAsync(row)); }); }
void CertificateView::ok() {
  Guarded([&] { Ok(); });
}
void CertificateView::close() {
  Guarded([&] { StateManager::SetPaymentState(PAYMENT_STATE::MAIN); });
}

}  // namespace velk
