#pragma once
// Which kinds of card order the signed-in staff member may start. The flags are taken afresh on
// each online visit of the start page and kept as they were while offline. One instance for the
// run; UI thread only.
#include <QtQml/qqmlregistration.h>

#include "shell/ViewModelBase.h"

namespace velk {

class CardOrderForkViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool ShowGift READ ShowGift NOTIFY ShowGiftChanged)
  Q_PROPERTY(bool ShowCert READ ShowCert NOTIFY ShowCertChanged)
  Q_PROPERTY(bool ShowLoyalty READ ShowLoyalty NOTIFY ShowLoyaltyChanged)
  Q_PROPERTY(bool ShowHouseAccount READ ShowHouseAccount NOTIFY ShowHouseAccountChanged)
  Q_PROPERTY(bool ShowNoPermission READ ShowNoPermission NOTIFY ShowNoPermissionChanged)

 public:
  static CardOrderForkViewModel* GetInstance();
  static void ResetForTests();

  // From the signed-in staff member's permissions; with nobody signed in every flag is off.
  void InitViewForStaff();

  bool ShowGift() const { return showGift_; }
  bool ShowCert() const { return showCert_; }
  bool ShowLoyalty() const { return showLoyalty_; }
  bool ShowHouseAccount() const { return showHouseAccount_; }
  // None of gift card, certificate and membership; the house-account button does not count.
  bool ShowNoPermission() const { return !showGift_ && !showCert_ && !showLoyalty_; }

 Q_SIGNALS:
  void ShowGiftChanged();
  void ShowCertChanged();
  void ShowLoyaltyChanged();
  void ShowHouseAccountChanged();
  void ShowNoPermissionChanged();

 private:
  CardOrderForkViewModel() = default;

  bool showGift_ = false;
  bool showCert_ = false;
  bool showLoyalty_ = false;
  bool showHouseAccount_ = false;
};

}  // namespace velk
