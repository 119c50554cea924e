/*
 * Lets the user build a card order from certificates and sends it to payment. The lines, the
 * selection and the quantities live in the shared CardOrderViewModel; the page translates taps
 * into calls on it. StateManager carries the card order in when the page opens and out again when
 * Pay is pressed. The lowercase methods are the QML entry points and run the work through Guarded
 * or LaunchGuarded.
 */
#include "views/cardorder/CertificatePage.h"

#include "model/Globals.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {

CertificatePage::CertificatePage(QObject* parent) : _ViewModelBase(parent), vm_(CardOrderViewModel::GetInstance()) {}

void CertificatePage::NavigatedTo() {
  vm_->SetCardOrder(StateManager::CurrentCardOrder());
  vm_->ReloadCertificates();
}

// Null entries are skipped, and an ID that is not in the list adds nothing.
void CertificatePage::CertificateClick(int certificateID) {
  for (const auto& c : vm_->CertificateList())
    if (c && c->ID == certificateID) {
      vm_->AddItem(*c);
      return;
    }
}

void CertificatePage::Select(int index) {
  const auto& cardOrder = vm_->CardOrder();
  if (!cardOrder || index < 0 || static_cast<std::size_t>(index) >= cardOrder->DetailsList.size()) return;
  vm_->SetSelectedDetail(cardOrder->DetailsList[static_cast<std::size_t>(index)]);
}

QCoro::Task<> CertificatePage::QuantitySetAsync() {
  const PageLife life(this);
  if (!vm_->SelectedDetail()) co_return;
  const auto quantity =
      co_await DialogManager::PromptIntInputDialog(Globals::GetTranslatedString(std::string("EnterQty")), std::nullopt);
  // The page may have gone while the dialog was open, so `life` is tested before vm_ is touched; a
  // cancelled dialog changes nothing.
  if (!life || !quantity) co_return;
  vm_->SetQuantity(*quantity);
}

void CertificatePage::Pay() {
  const auto& cardOrder = vm_->CardOrder();
  if (cardOrder && !cardOrder->DetailsList.empty()) {
    // Handed over before the state changes, because the payment page loads the card order that
    // StateManager holds.
    StateManager::SetCurrentCardOrder(cardOrder);
    StateManager::SetPOSState(POS_STATE::GIFTPAYMENT);
    return;
  }
  StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("OrderEmpty")));
}

void CertificatePage::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void CertificatePage::certificateClick(int certificateID) {
  Guarded([&] { CertificateClick(certificateID); });
}
void CertificatePage::select(int index) {
  Guarded([&] { Select(index); });
}
void CertificatePage::qtyUp() {
  Guarded([&] { vm_->AddQuantity(1); });
}
void CertificatePage::qtyDown() {
  Guarded([&] { vm_->AddQuantity(-1); });
}
void CertificatePage::quantitySet() { LaunchGuarded(QuantitySetAsync()); }
void CertificatePage::deleteLine() {
  Guarded([&] { vm_->RemoveDetail(); });
}
void CertificatePage::pay() {
  Guarded([&] { Pay(); });
}

}  // namespace velk
