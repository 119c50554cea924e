#pragma once
// The page of the GIFTCARD state: the cards of a gift-card card order, each with its amount to
// load (and, for a card the cloud knew, its balance), cards added and removed, and the way to
// payment. Every change goes through the order server and comes back as the whole card order.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include "shell/ViewModelBase.h"
#include "views/cardorder/CardOrderViewModel.h"
#include "views/cardorder/VelkGiftCardHistoryDialog.h"

namespace velk {

class GiftCardView : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(GiftCardViewController)
  Q_PROPERTY(velk::CardOrderViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool showOrderHistory READ showOrderHistory CONSTANT)

 public:
  explicit GiftCardView(QObject* parent = nullptr);

  CardOrderViewModel* viewModel() const { return vm_; }
  bool showOrderHistory() const { return showOrderHistory_; }

  void NavigatedTo();
  QCoro::Task<> AddCardAsync();
  // The line's amount button: its amount to load.
  QCoro::Task<> AmountClickAsync(int index);
  // The line's history button: the card's history from the cloud; a card the cloud does not know
  // shows nothing.
  QCoro::Task<> HistoryClickAsync(int index);
  void Delete(int index);
  void Pay();
  QCoro::Task<> OrderHistoryClickAsync();

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void addCard();
  Q_INVOKABLE void amountClick(int index);
  Q_INVOKABLE void historyClick(int index);
  Q_INVOKABLE void deleteLine(int index);
  Q_INVOKABLE void pay();
  Q_INVOKABLE void orderHistoryClick();

 private:
  CardOrderViewModel::DetailPtr Line(int index) const;

  CardOrderViewModel* vm_;
  bool showOrderHistory_ = true;
};

}  // namespace velk
