/*
 * Serves branches to QML as rows of shared pointers that are non-null from Reset on. Lookups go
 * through one range-checked accessor, so an invalid row yields null, an empty id or an empty
 * variant rather than an out-of-range read.
 */
#include "shell/startup/BranchListModel.h"

#include <QStringList>

namespace velk {
namespace {

QString Q(const OptString& s) { return s ? QString::fromStdString(*s) : QString(); }

}  // namespace

void BranchListModel::Reset(const Branches& branches) {
  beginResetModel();
  items_.clear();
  for (const auto& b : branches)
    if (b) items_.push_back(b);
  endResetModel();
  Q_EMIT countChanged();
}

std::shared_ptr<Branch> BranchListModel::At(int row) const {
  return row >= 0 && row < count() ? items_[std::size_t(row)] : nullptr;
}

int BranchListModel::indexOfId(const QString& id) const {
  // A branch without an id is passed over, so searching for an empty id does not land on it. With
  // duplicate ids the first row wins.
  for (int i = 0; i < count(); ++i)
    if (items_[std::size_t(i)]->ID && Q(items_[std::size_t(i)]->ID) == id) return i;
  return -1;
}

QString BranchListModel::idAt(int row) const {
  const auto b = At(row);
  return b ? Q(b->ID) : QString();
}

int BranchListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant BranchListModel::data(const QModelIndex& index, int role) const {
  const auto b = At(index.row());
  if (!b || index.column() != 0) return {};
  switch (role) {
    case NameRole:
    case Qt::DisplayRole: return Q(b->Name);
    case IdRole: return Q(b->ID);
    // Missing and empty parts are left out together with their comma: street "1 Main St", no city,
    // state "NJ" and zip "07001" give "1 Main St, NJ, 07001".
    case AddressRole: {
      QStringList parts;
      for (const auto* part : {&b->Street, &b->City, &b->State, &b->Zip})
        if (*part && !(*part)->empty()) parts << Q(*part);
      return parts.join(QStringLiteral(", "));
    }
    default: return {};
  }
}

QHash<int, QByteArray> BranchListModel::roleNames() const {
  return {{NameRole, "name"}, {IdRole, "branchId"}, {AddressRole, "address"}};
}

}  // namespace velk
