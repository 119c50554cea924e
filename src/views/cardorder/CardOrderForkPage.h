#pragma once
// The page of the GIFTORDER state, where every sale of stored value starts: one button per kind
// of card order the staff member may sell, and the card-order overview. The gift-card and
// certificate buttons create the card order on the order server and open the page that edits it;
// a failed creation ends the start there (no line goes onto a card order held from before).
//
// A card order that was paid but whose close did not finish is closed first, each time the page
// is shown: locked by id, its kept writes booked, released. A kept card sale whose card order
// lists it goes then too.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <string>

#include "model/Enums.h"
#include "model/core/Record.h"
#include "shell/PageLife.h"
#include "shell/ViewModelBase.h"
#include "shell/core/DialogManager.h"
#include "views/cardorder/CardOrderForkViewModel.h"

namespace velk {

// Maps the card-order states to their pages (the application calls it at start).
void RegisterCardOrderPages();

// A gift-card sale of that card, from the busy overlay on: the card looked up in the cloud (an
// unknown one is new and its amount to load is asked), a new "gift card" card order with the
// card's line made current, and the gift-card page. A card order that cannot be created ends it
// there, so no line goes onto a card order held before. Stops once `life` ends.
QCoro::Task<> StartGiftCardOrderAsync(const PageLife& life, std::string cardNumber);

class CardOrderForkPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CardOrderForkPageController)
  Q_PROPERTY(velk::CardOrderForkViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool showOverview READ showOverview CONSTANT)

 public:
  explicit CardOrderForkPage(QObject* parent = nullptr);

  CardOrderForkViewModel* viewModel() const { return vm_; }
  // The overview button, when the terminal setting asks for it.
  bool showOverview() const { return showOverview_; }

  QCoro::Task<> NavigatedToAsync();
  QCoro::Task<> GiftClickAsync();
  QCoro::Task<> CertClickAsync();
  void MembershipClick();
  void HouseClick();
  QCoro::Task<> OrderHistoryClickAsync();

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void giftClick();
  Q_INVOKABLE void certClick();
  Q_INVOKABLE void membershipClick();
  Q_INVOKABLE void houseClick();
  Q_INVOKABLE void orderHistoryClick();

 private:
  // Offline: the notice, and false.
  static bool Online();
  QCoro::Task<> FinishPendingClosesAsync();

  CardOrderForkViewModel* vm_;
  bool showOverview_ = false;
};

}  // namespace velk
