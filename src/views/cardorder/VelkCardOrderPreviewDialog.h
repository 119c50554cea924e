#pragma once
// The read-only preview of one card order (customer, creation, status, amounts, lines and
// payments) with its reprint and the two actions its state offers, void and tip adjust. The
// dialog carries neither action out: the button pressed becomes the permission the caller acts
// on; None when nothing was chosen. The card-order overview and the gift-card history share it,
// and the sequence that follows a choice (PreviewCardOrderAsync).
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "model/CardOrder.h"
#include "model/Enums.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/PageLife.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class CardOrderPreviewViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap CurrentOrder READ currentOrder NOTIFY CurrentOrderChanged)
  Q_PROPERTY(bool CanTipAdjust READ CanTipAdjust NOTIFY CurrentOrderChanged)
  Q_PROPERTY(bool CanVoid READ CanVoid NOTIFY CanVoidChanged)
  Q_PROPERTY(velk::RecordListModelBase* Details READ details CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* Payments READ payments CONSTANT)

 public:
  static CardOrderPreviewViewModel* GetInstance();

  // Reads the card order; false (and nothing shown) when the server has none by that id.
  bool LoadOrder(const OptString& cardOrderID);

  const std::shared_ptr<CardOrder>& Current() const { return order_; }
  bool CanTipAdjust() const { return canTipAdjust_; }
  bool CanVoid() const { return canVoid_; }
  QVariantMap currentOrder() const;
  RecordListModelBase* details() const { return details_; }
  RecordListModelBase* payments() const { return payments_; }

  // Whether a card order may be voided: not one that issued a new gift card, not a house
  // account's, not one paid with stored value.
  static bool MayVoid(const CardOrder& order);

 Q_SIGNALS:
  void CurrentOrderChanged();
  void CanVoidChanged();

 private:
  CardOrderPreviewViewModel();
  std::shared_ptr<CardOrder> order_;
  bool canTipAdjust_ = false;
  bool canVoid_ = false;
  RecordListModel<CardOrderDetails>* details_;
  RecordListModel<PaymentDetail>* payments_;
};

class VelkCardOrderPreviewDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::CardOrderPreviewViewModel* ViewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool printEnabled READ printEnabled NOTIFY printEnabledChanged)

 public:
  static constexpr const char* Name = "VelkCardOrderPreviewDialog";
  static void Register();

  // None at once while another dialog is open, and when the card order cannot be read;
  // otherwise the card order is shown and the chosen permission returned.
  static QCoro::Task<PermissionType> ShowOrderAsync(OptString cardOrderID);

  explicit VelkCardOrderPreviewDialog(QObject* parent = nullptr);
  CardOrderPreviewViewModel* viewModel() const { return CardOrderPreviewViewModel::GetInstance(); }
  bool printEnabled() const { return printEnabled_; }

  Q_INVOKABLE void voidOrder();
  Q_INVOKABLE void tipAdjust();
  // The card-order receipt with its card transactions; the dialog stays open.
  Q_INVOKABLE void print();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void printEnabledChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  void Choose(PermissionType permission);
  PermissionType requested_ = PermissionType::None;
  bool printEnabled_ = true;
};

// The preview of a card order and what follows the choice made there. None ends at once:
// nothing is locked, released or fetched. Otherwise the card order is locked (a refusal runs no
// action), the void (`voidOrder`) or the tip adjustment runs, then whatever card order this
// terminal holds is released, the current card order cleared and `refresh` runs. Stops without
// touching the page once `life` ends.
QCoro::Task<> PreviewCardOrderAsync(const PageLife& life, OptString cardOrderID,
                                    std::function<QCoro::Task<>()> voidOrder, std::function<void()> refresh);

}  // namespace velk
