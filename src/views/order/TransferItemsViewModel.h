#pragma once
// Moving lines between the order this terminal holds (left) and one other open order (right):
// the lines of both side by side, a selection taken from one side at a time, moves across and
// back (the same line objects), and the two calls that tell the order server. Each call names
// the lines that were moved onto its to-order; once the first has gone through, the lists are
// fixed and a retry sends only the second.
#include <QString>

#include <memory>
#include <vector>

#include "model/Order.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class TransferItemsViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::RecordListModelBase* list1 READ list1 CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* list2 READ list2 CONSTANT)
  Q_PROPERTY(QString title1 READ title1 NOTIFY ordersChanged)
  Q_PROPERTY(QString title2 READ title2 NOTIFY ordersChanged)
  Q_PROPERTY(bool CanMove READ CanMove NOTIFY selectionChanged)

 public:
  using Line = std::shared_ptr<OrderDetails>;
  using Lines = std::vector<Line>;

  explicit TransferItemsViewModel(QObject* parent = nullptr);
  RecordListModelBase* list1() { return &DetailsList1; }
  RecordListModelBase* list2() { return &DetailsList2; }
  QString title1() const;
  QString title2() const;
  bool CanMove() const { return !SelectedItems.empty() && !firstDone_; }

  void LoadOrders(std::shared_ptr<Order> order1, std::shared_ptr<Order> order2);
  void UpdateSelections(const Lines& itemsToAdd, const Lines& itemsToRemove, bool isTransferTo);
  // A tap on a row of one side: selected, or taken off the selection.
  void Toggle(bool left, int row);
  bool IsSelected(const OrderDetails* line) const;
  void FinalizeTransfer();
  // Both calls (only the second once the first went through); whether the second succeeded.
  bool CompleteTransfer();
  // The first call went through, the second not yet.
  bool PartlyDone() const { return firstDone_ && !secondDone_; }

  // The ids of the lines of `list` that came from `original`, in `list` order.
  static std::vector<std::string> MovedOnto(const RecordListModel<OrderDetails>& list, const Lines& original);

  std::shared_ptr<Order> Order1, Order2;
  Lines OriginalDetails1, OriginalDetails2;
  RecordListModel<OrderDetails> DetailsList1, DetailsList2;
  Lines SelectedItems;
  bool IsTransferTo = true;
  bool DNT = false;

 Q_SIGNALS:
  void ordersChanged();
  void selectionChanged();

 private:
  void Changed();

  bool firstDone_ = false;
  bool secondDone_ = false;
};

}  // namespace velk
