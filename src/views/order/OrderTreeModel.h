#pragma once
// The order tree's rows as a list model for QML: one role per row field, the brushes resolved
// through the theme (again whenever the theme changes). The model keeps its own copy of the row
// list and follows the tree's Add, Remove and Reset notifications with Qt's begin/end protocol.
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "model/core/Event.h"
#include "views/order/OrderTreeView.h"

namespace velk {

class OrderTreeModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    ParentObjectIDRole = Qt::UserRole + 1,
    ObjectIDRole,
    ItemIDRole,
    ObjectTypeRole,
    AddedTimeRole,
    UpdateTimeRole,
    DepthRole,
    QtyRole,
    IndentRole,
    MarginRole,
    LeftTextRole,
    MiddleTextRole,
    RightTextRole,
    NoteTextRole,
    SentTextRole,
    IsSentRole,
    IsNewRole,
    IsInvalidRole,
    TemplatePropertyRole,
    EnglishNameRole,
    IsSelectedRole,
    WeightRole,
    BackgroundColorRole,
    ForegroundColorRole,
    SentColorRole,
  };

  // Follows `tree` (the shared tree when none is given), which must outlive the model.
  explicit OrderTreeModel(OrderTreeView* tree = nullptr, QObject* parent = nullptr);
  ~OrderTreeModel() override;

  int count() const { return int(rows_.size()); }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;
  // The ObjectType role's text of a row kind.
  static const char* TypeName(OrderTreeRowType type);

 Q_SIGNALS:
  void countChanged();

 private:
  void OnChange(const OrderTreeChange& change);
  void OnItemChanged(const OrderTreeViewItem& row, std::string_view name);
  int RowOf(const OrderTreeViewItem& row) const;

  OrderTreeView* tree_;
  std::vector<OrderTreeView::ItemPtr> rows_;
  ScopedSubscription<const OrderTreeChange&> changes_;
  ScopedSubscription<const OrderTreeViewItem&, std::string_view> itemChanges_;
  // Where the last changed row was found: row refreshes often come in row order.
  mutable int lastFound_ = 0;
};

}  // namespace velk
