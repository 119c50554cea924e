#pragma once
// A list model over an ObservableList of shared records: it keeps its own copy of the rows and
// follows the list's insertions, removals and resets through Qt's begin/end protocol, repaints
// a row when its record announces a change, and can give each row child models (the lists
// inside the record), made when a view first asks for them and kept while the row stays.
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "model/core/ObservableList.h"
#include "model/core/VelkModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

template <class T>
class ObservedListModel final : public GetterRolesModel<T> {
  using Base = GetterRolesModel<T>;
  using Base::beginInsertRows;
  using Base::beginRemoveRows;
  using Base::beginResetModel;
  using Base::dataChanged;
  using Base::endInsertRows;
  using Base::endRemoveRows;
  using Base::endResetModel;

 public:
  using Base::index;
  using Ptr = std::shared_ptr<T>;
  using Getter = typename Base::Getter;
  // Makes a child model for a row (parented to this model).
  using ChildMaker = std::function<QObject*(const Ptr&, QObject* parent)>;

  ObservedListModel(ObservableList<Ptr>& list, typename Base::Roles roles,
                    std::vector<std::pair<QByteArray, ChildMaker>> children = {}, QObject* parent = nullptr)
      : Base(std::move(roles), parent), list_(list), children_(std::move(children)) {
    for (const auto& item : list_) rows_.push_back(MakeRow(item));
    sub_ = ScopedSubscription<const ListChange&>(list_.CollectionChanged, [this](const ListChange& c) { Follow(c); });
  }

  // Keeps the record that holds the list alive as long as this model (a child model may outlive
  // its row by a moment).
  void KeepAlive(std::shared_ptr<const void> owner) { owner_ = std::move(owner); }

  int count() const override { return int(rows_.size()); }
  Ptr At(int row) const { return row >= 0 && row < count() ? rows_[std::size_t(row)].Item : nullptr; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= count()) return {};
    Row& row = rows_[std::size_t(index.row())];
    if (const Getter* getter = this->GetterFor(role)) return (*getter)(*row.Item);
    // The child roles follow the getters.
    const int c = role - Qt::UserRole - 1 - this->GetterCount();
    if (c < 0 || c >= int(children_.size())) return {};
    if (row.Children.size() < children_.size()) row.Children.resize(children_.size());
    auto& child = row.Children[std::size_t(c)];
    if (!child) child = children_[std::size_t(c)].second(row.Item, const_cast<ObservedListModel*>(this));
    return QVariant::fromValue<QObject*>(child.data());
  }
  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names = Base::roleNames();
    int role = Qt::UserRole + 1 + this->GetterCount();
    for (const auto& c : children_) names.insert(role++, c.first);
    return names;
  }

 private:
  struct Row {
    Ptr Item;
    std::vector<ScopedSubscription<const _VelkModelBase*, std::string_view>> Watches;
    std::vector<QPointer<QObject>> Children;
  };

  Row MakeRow(const Ptr& item) {
    Row row;
    row.Item = item;
    row.Watches.emplace_back(item->PropertyChanged, [this, raw = item.get()](const _VelkModelBase*, std::string_view) {
      for (int i = 0; i < count(); ++i)
        if (rows_[std::size_t(i)].Item.get() == raw) Q_EMIT dataChanged(index(i), index(i));
    });
    return row;
  }
  static void Drop(Row& row) {
    row.Watches.clear();
    for (auto& child : row.Children)
      if (child) child->deleteLater();
  }

  void Follow(const ListChange& c) {
    const int first = int(c.index);
    const int n = int(c.count);
    switch (c.kind) {
      case ListChange::Kind::Inserted: {
        beginInsertRows(QModelIndex(), first, first + n - 1);
        for (int i = 0; i < n; ++i)
          rows_.insert(rows_.begin() + first + i, MakeRow(list_[std::size_t(first + i)]));
        endInsertRows();
        break;
      }
      case ListChange::Kind::Removed: {
        beginRemoveRows(QModelIndex(), first, first + n - 1);
        for (int i = 0; i < n; ++i) Drop(rows_[std::size_t(first + i)]);
        rows_.erase(rows_.begin() + first, rows_.begin() + first + n);
        endRemoveRows();
        break;
      }
      case ListChange::Kind::Replaced:
      case ListChange::Kind::Reset: {
        beginResetModel();
        for (auto& row : rows_) Drop(row);
        rows_.clear();
        for (const auto& item : list_) rows_.push_back(MakeRow(item));
        endResetModel();
        break;
      }
    }
    Q_EMIT this->countChanged();
  }

  ObservableList<Ptr>& list_;
  std::vector<std::pair<QByteArray, ChildMaker>> children_;
  mutable std::vector<Row> rows_;  // child models are made on first use
  std::shared_ptr<const void> owner_;
  ScopedSubscription<const ListChange&> sub_;
};

}  // namespace velk
