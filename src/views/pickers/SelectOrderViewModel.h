#pragma once
// The state of the party order picker: the unpaid orders of every seated party except the
// current order, those of the current order's own party marked, and the orders picked so far in
// the order they were picked. With a maximum, picking one more gives back the oldest pick,
// which the dialog then deselects.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Floor.h"
#include "shell/ViewModelBase.h"

namespace velk {

class SelectOrderViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString FormattedTableName READ FormattedTableNameText NOTIFY FormattedTableNameChanged)
  Q_PROPERTY(QString ErrorText READ ErrorTextText NOTIFY ErrorTextChanged)

 public:
  using OrderPtr = std::shared_ptr<SimplePartyOrder>;
  using Orders = std::vector<OrderPtr>;

  using _ViewModelBase::_ViewModelBase;

  // Empties the picks, takes the maximum (0 or less: no limit) and offers the orders of the
  // parties seated now.
  void LoadOrder(int maximum);
  // Offers every unpaid order of every party except `orderID`; the other orders of its party
  // are marked.
  void PopulateOrders(const std::string& orderID);
  // Takes a change of the list's selection; returns the pick to deselect when there are more
  // picks than the maximum, else none.
  OrderPtr UpdateOrderList(const Orders& selected, const Orders& deselected);
  void ClearPicks() { ordersToCombine_.clear(); }

  // "T1 - #12(4)" for the current order; empty without one.
  const std::string& FormattedTableName() const { return formattedTableName_; }
  const std::string& ErrorText() const { return errorText_; }
  int MaxSelection() const { return maxSelection_; }
  const Orders& OrdersOffered() const { return orders_; }
  const Orders& OrdersToCombine() const { return ordersToCombine_; }
  bool IsPicked(const SimplePartyOrder* order) const;

  QString FormattedTableNameText() const { return QString::fromStdString(formattedTableName_); }
  QString ErrorTextText() const { return QString::fromStdString(errorText_); }

 Q_SIGNALS:
  void FormattedTableNameChanged();
  void ErrorTextChanged();
  // The offered orders were replaced.
  void OrdersChanged();

 private:
  std::string formattedTableName_;
  std::string errorText_;
  int maxSelection_ = 0;
  Orders orders_;
  Orders ordersToCombine_;
};

}  // namespace velk
