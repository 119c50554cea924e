/*
 * Keeps a flat copy of the order tree's rows and serves the view from that copy alone. Tree events
 * only call Schedule, which queues a single Refresh; Refresh reads the rows again and reports the
 * differences. Until it has run, data() still answers with the previous texts.
 */
#include "views/display/DisplayRowsModel.h"

#include <QColor>
#include <QMetaObject>
#include <QVariantMap>

#include "shell/ThemeManager.h"
#include "views/order/OrderTreeModel.h"

namespace velk {
namespace {

using R = OrderTreeModel::Role;

QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor BrushOf(const std::string& name) {
  if (name == "WhiteBrush") return ThemeManager::WhiteBrush();
  return ThemeManager::Brush(name.c_str());
}


}  // namespace

DisplayRowsModel::DisplayRowsModel(OrderTreeView* tree, QObject* parent) : QAbstractListModel(parent), tree_(tree) {
  changes_ = ScopedSubscription<const OrderTreeChange&>(tree_->CollectionChanged, [this](const OrderTreeChange&) { Schedule(); });
  itemChanges_ = ScopedSubscription<const OrderTreeViewItem&, std::string_view>(
      tree_->ItemPropertyChanged, [this](const OrderTreeViewItem&, std::string_view) { Schedule(); });
  // Rows hold brush names, and BrushOf looks up the colour at each read, so after a theme change
  // the view only has to read again. The count test avoids building an index for row -1 in an
  // empty list.
  connect(ThemeManager::Instance(), &ThemeManager::changed, this, [this] {
    if (count() > 0) Q_EMIT dataChanged(index(0), index(count() - 1));
  });
  Refresh();
}

void DisplayRowsModel::Schedule() {
  // Ten events before the queued call runs still lead to one Refresh.
  if (scheduled_) return;
  scheduled_ = true;
  // The queued call waits for the event loop, so the tree finishes its current change first. With
  // this as the context object, Qt drops the call if the model is destroyed.
  QMetaObject::invokeMethod(this, [this] { Refresh(); }, Qt::QueuedConnection);
}

DisplayRowsModel::Shown DisplayRowsModel::Read(const OrderTreeViewItem& r) {
  // The values are matched to Shown's fields by position, so both orders must stay the same; two
  // swapped strings would still compile.
  return Shown{r.ObjectID.value_or(""),
               r.LeftText,
               r.MiddleText,
               r.RightText,
               r.NoteText,
               r.SentText,
               std::string(r.BackgroundColor()),
               std::string(r.ForegroundColor()),
               std::string(r.SentColor()),
               int(r.ObjectType),
               r.Indent.Left,
               r.IsInvalid,
               r.IsSelected()};
}

void DisplayRowsModel::Refresh() {
  // Cleared before the rows are read, so a change reported during the refresh can queue another
  // one.
  scheduled_ = false;
  const auto& items = tree_->Items();
  if (items.size() != rows_.size()) {
    beginResetModel();
    rows_.clear();
    for (const auto& item : items) rows_.push_back(Read(*item));
    endResetModel();
    Q_EMIT countChanged();
    return;
  }
  // Rows are compared by position. If the first of three rows goes and a new one is added at the
  // end, the count is still 3 and every position whose content differs is reported as changed.
  for (std::size_t i = 0; i < items.size(); ++i) {
    Shown shown = Read(*items[i]);
    if (shown == rows_[i]) continue;
    rows_[i] = std::move(shown);
    Q_EMIT dataChanged(index(int(i)), index(int(i)));
  }
}

int DisplayRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant DisplayRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const Shown& r = rows_[std::size_t(index.row())];
  switch (role) {
    // An empty ID becomes an invalid QVariant, which QML sees as undefined and not as an empty
    // string.
    case R::ObjectIDRole: return r.ObjectID.empty() ? QVariant() : QVariant(Q(r.ObjectID));
    case R::ObjectTypeRole: return QString::fromLatin1(OrderTreeModel::TypeName(OrderTreeRowType(r.Type)));
    case R::IndentRole: return QVariantMap{{"left", r.Indent}, {"top", 0.0}, {"right", 0.0}, {"bottom", 0.0}};
    case R::LeftTextRole: return Q(r.LeftText);
    case R::MiddleTextRole: return Q(r.MiddleText);
    case R::RightTextRole: return Q(r.RightText);
    case R::NoteTextRole: return Q(r.NoteText);
    case R::SentTextRole: return Q(r.SentText);
    case R::IsInvalidRole: return r.IsInvalid;
    case R::IsSelectedRole: return r.IsSelected;
    case R::BackgroundColorRole: return BrushOf(r.Background);
    case R::ForegroundColorRole: return BrushOf(r.Foreground);
    case R::SentColorRole: return BrushOf(r.Sent);
    default: return {};
  }
}

QHash<int, QByteArray> DisplayRowsModel::roleNames() const {
  return {{R::ObjectIDRole, "ObjectID"},       {R::ObjectTypeRole, "ObjectType"},
          {R::IndentRole, "Indent"},           {R::LeftTextRole, "LeftText"},
          {R::MiddleTextRole, "MiddleText"},   {R::RightTextRole, "RightText"},
          {R::NoteTextRole, "NoteText"},       {R::SentTextRole, "SentText"},
          {R::IsInvalidRole, "IsInvalid"},     {R::IsSelectedRole, "IsSelected"},
          {R::BackgroundColorRole, "BackgroundColor"}, {R::ForegroundColorRole, "ForegroundColor"},
          {R::SentColorRole, "SentColor"}};
}

}  // namespace velk
