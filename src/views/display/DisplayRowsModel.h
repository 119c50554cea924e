#pragma once
// The order tree's rows for the customer display, taken once per pass of events. The tree
// rebuilds its rows for every fresh copy of an order with seats even when nothing changed;
// this model compares what each row shows with what it showed last and tells its view only of
// rows that really changed (a different row count resets the view). It offers the roles the
// order row delegate reads, under the shared row model's names.
#include <QAbstractListModel>
#include <QVariant>

#include <string>
#include <vector>

#include "model/core/Event.h"
#include "views/order/OrderTreeView.h"

namespace velk {

class DisplayRowsModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  explicit DisplayRowsModel(OrderTreeView* tree, QObject* parent = nullptr);

  int count() const { return int(rows_.size()); }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  // Takes the tree's rows now (also run once per pass of events after the tree changed).
  void Refresh();

 Q_SIGNALS:
  void countChanged();

 private:
  // What a row shows.
  struct Shown {
    std::string ObjectID, LeftText, MiddleText, RightText, NoteText, SentText;
    std::string Background, Foreground, Sent;
    int Type = 0;
    double Indent = 0;
    bool IsInvalid = false, IsSelected = false;
    bool operator==(const Shown&) const = default;
  };
  static Shown Read(const OrderTreeViewItem& row);
  void Schedule();

  OrderTreeView* tree_;
  std::vector<Shown> rows_;
  ScopedSubscription<const OrderTreeChange&> changes_;
  ScopedSubscription<const OrderTreeViewItem&, std::string_view> itemChanges_;
  bool scheduled_ = false;
};

}  // namespace velk
