#pragma once
// A list of branches for QML: each row's name, id and one-line address, in the list's order.
#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "model/BranchSettings.h"

namespace velk {

class BranchListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  using Branches = std::vector<std::shared_ptr<Branch>>;
  enum Role { NameRole = Qt::UserRole + 1, IdRole, AddressRole };

  explicit BranchListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  // Replaces the rows with these branches (null entries are left out).
  void Reset(const Branches& branches);
  const Branches& Items() const { return items_; }
  // The branch of a row, or null.
  std::shared_ptr<Branch> At(int row) const;
  // The row of the branch with that id, or -1.
  Q_INVOKABLE int indexOfId(const QString& id) const;
  Q_INVOKABLE QString idAt(int row) const;

  int count() const { return int(items_.size()); }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 Q_SIGNALS:
  void countChanged();

 private:
  Branches items_;
};

}  // namespace velk
