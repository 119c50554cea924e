/*
 * Turns the signed-in staff member's permissions into the flags that the start page's buttons bind
 * to. The single instance is made on first use and shared by later pages, so its flags outlast a
 * page.
 */
#include "views/cardorder/CardOrderForkViewModel.h"

#include "model/Staff.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

CardOrderForkViewModel*& Instance() {
  static CardOrderForkViewModel* instance = nullptr;
  return instance;
}

}  // namespace

CardOrderForkViewModel* CardOrderForkViewModel::GetInstance() {
  if (!Instance()) Instance() = new CardOrderForkViewModel();
  return Instance();
}

// Pages keep the raw pointer, so none made earlier may be used after this.
void CardOrderForkViewModel::ResetForTests() {
  delete Instance();
  Instance() = nullptr;
}

void CardOrderForkViewModel::InitViewForStaff() {
  const auto staff = StateManager::CurrentStaff();
  // The null test comes first, so nobody signed in means false.
  const auto may = [&](PermissionType p) { return staff && staff->HasPermission({p}); };
  SetField(showGift_, may(PermissionType::GiftCard), "ShowGift");
  SetField(showCert_, may(PermissionType::Certificate), "ShowCert");
  SetField(showLoyalty_, may(PermissionType::Membership), "ShowLoyalty");
  SetField(showHouseAccount_, may(PermissionType::CreateHouseAccount), "ShowHouseAccount");
  // Computed from the flags and without a field of its own, so it is announced by hand once they
  // are set.
  Q_EMIT ShowNoPermissionChanged();
}

}  // namespace velk
