#pragma once
// A list of records shown on screen: a QAbstractListModel over shared records with one role per
// named getter, changed only through Qt's begin/end protocol. A row may also watch records
// that announce their own changes (_VelkModelBase) and repaints when one does.
#include <QAbstractListModel>
#include <QByteArray>
#include <QHash>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "model/core/Event.h"
#include "model/core/VelkModelBase.h"

namespace velk {

// The part of the model QML sees: the row count and the role names.
class RecordListModelBase : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using QAbstractListModel::QAbstractListModel;
  virtual int count() const = 0;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : count(); }

 Q_SIGNALS:
  void countChanged();
};

// Rows of records of type T with one role per named getter: role Qt::UserRole + 1 + i reads
// getter i. The two record list models below share it.
template <class T>
class GetterRolesModel : public RecordListModelBase {
 public:
  using Getter = std::function<QVariant(const T&)>;
  using Roles = std::vector<std::pair<QByteArray, Getter>>;

  // Every row reads its values again.
  void Refresh() {
    if (count() > 0) Q_EMIT dataChanged(index(0), index(count() - 1));
  }
  QHash<int, QByteArray> roleNames() const override {
    QHash<int, QByteArray> names;
    for (int i = 0; i < GetterCount(); ++i) names.insert(Qt::UserRole + 1 + i, roles_[std::size_t(i)].first);
    return names;
  }

 protected:
  GetterRolesModel(Roles roles, QObject* parent) : RecordListModelBase(parent), roles_(std::move(roles)) {}
  int GetterCount() const { return int(roles_.size()); }
  // The getter of that role, or null when the role is not one of the getters.
  const Getter* GetterFor(int role) const {
    const int r = role - Qt::UserRole - 1;
    return r >= 0 && r < GetterCount() ? &roles_[std::size_t(r)].second : nullptr;
  }

 private:
  Roles roles_;
};

template <class T>
class RecordListModel final : public GetterRolesModel<T> {
  using Base = GetterRolesModel<T>;
  using Base::beginInsertRows;
  using Base::beginResetModel;
  using Base::dataChanged;
  using Base::endInsertRows;
  using Base::endResetModel;

 public:
  using Base::index;
  using Ptr = std::shared_ptr<T>;
  using Getter = typename Base::Getter;
  // The records a row watches for their own change notifications.
  using Watch = std::function<std::vector<_VelkModelBase*>(const T&)>;

  explicit RecordListModel(typename Base::Roles roles, Watch watch = {}, QObject* parent = nullptr)
      : Base(std::move(roles), parent), watch_(std::move(watch)) {}

  const std::vector<Ptr>& Items() const { return items_; }
  int count() const override { return int(items_.size()); }
  bool empty() const { return items_.empty(); }
  Ptr At(int row) const { return row >= 0 && row < count() ? items_[row] : nullptr; }
  int IndexOf(const T* item) const {
    for (int i = 0; i < count(); ++i)
      if (items_[i].get() == item) return i;
    return -1;
  }

  void Add(Ptr item) {
    const int row = count();
    beginInsertRows(QModelIndex(), row, row);
    items_.push_back(std::move(item));
    watches_.push_back(WatchRow(*items_.back()));
    endInsertRows();
    Q_EMIT this->countChanged();
  }
  void Clear() { Reset({}); }
  // Replaces every row. With as many rows as before the rows stay (views keep their delegates)
  // and only those whose record differs from the one before (by `same`, when given) are read
  // again; otherwise as Reset.
  void Replace(std::vector<Ptr> items, const std::function<bool(const T&, const T&)>& same = {}) {
    if (items.size() != items_.size() || items.empty()) {
      Reset(std::move(items));
      return;
    }
    std::vector<bool> changed(items.size(), true);
    if (same)
      for (std::size_t i = 0; i < items.size(); ++i) changed[i] = !same(*items_[i], *items[i]);
    watches_.clear();  // before the records they watch go
    items_ = std::move(items);
    for (const auto& item : items_) watches_.push_back(WatchRow(*item));
    for (int i = 0; i < count(); ++i)
      if (changed[std::size_t(i)]) Q_EMIT dataChanged(index(i), index(i));
  }
  // Replaces every row in one step.
  void Reset(std::vector<Ptr> items) {
    beginResetModel();
    watches_.clear();
    items_ = std::move(items);
    for (const auto& item : items_) watches_.push_back(WatchRow(*item));
    endResetModel();
    Q_EMIT this->countChanged();
  }

  QVariant data(const QModelIndex& index, int role) const override {
    const Getter* getter = this->GetterFor(role);
    if (!index.isValid() || index.row() >= count() || !getter) return {};
    return (*getter)(*items_[index.row()]);
  }

 private:
  using Subscriptions = std::vector<ScopedSubscription<const _VelkModelBase*, std::string_view>>;

  std::shared_ptr<Subscriptions> WatchRow(const T& item) {
    auto subs = std::make_shared<Subscriptions>();
    if (!watch_) return subs;
    for (_VelkModelBase* watched : watch_(item)) {
      if (!watched) continue;
      subs->emplace_back(watched->PropertyChanged, [this, &item](const _VelkModelBase*, std::string_view) {
        const int row = IndexOf(&item);
        if (row >= 0) Q_EMIT dataChanged(index(row), index(row));
      });
    }
    return subs;
  }

  Watch watch_;
  std::vector<Ptr> items_;
  std::vector<std::shared_ptr<Subscriptions>> watches_;
};

}  // namespace velk
