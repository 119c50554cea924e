/*
 * Presents the rows of an order tree to QML as a flat list model. It keeps its own list of
 * pointers to the tree's rows and repeats on it each add, remove or reset the tree reports, so its
 * indexes match the tree's only while no change is missed. A property change of one row takes a
 * second path: the property name is mapped to roles, the row is looked up, and the views are told
 * to read those roles again. Values come from the row objects at the moment of reading.
 */
#include "views/order/OrderTreeModel.h"

#include <QColor>
#include <QString>
#include <QVariantMap>

#include "shell/ThemeManager.h"

namespace velk {

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }
// No value becomes an invalid variant, which QML sees as undefined, unlike an empty text.
QVariant Text(const OptString& s) { return s ? QVariant(QString::fromStdString(*s)) : QVariant(); }

QVariantMap Margins(const Thickness& t) {
  return {{"left", t.Left}, {"top", t.Top}, {"right", t.Right}, {"bottom", t.Bottom}};
}

QColor Brush(std::string_view name) {
  if (name == "WhiteBrush") return ThemeManager::WhiteBrush();
  // A string view need not end in a null character, so it is copied to a string before c_str().
  return ThemeManager::Brush(std::string(name).c_str());
}

// The roles a row notification touches.
QList<int> RolesOf(std::string_view name) {
  using R = OrderTreeModel::Role;
  if (name == "IsSelected") return {R::IsSelectedRole};
  if (name == "BackgroundColor") return {R::BackgroundColorRole};
  if (name == "ForegroundColor") return {R::ForegroundColorRole};
  if (name == "IsInvalid") return {R::IsInvalidRole};
  return {};
}

}  // namespace

const char* OrderTreeModel::TypeName(OrderTreeRowType type) {
  switch (type) {
    case OrderTreeRowType::OrderSeat: return "OrderSeat";
    case OrderTreeRowType::OrderDetails: return "OrderDetails";
    case OrderTreeRowType::ComboOrderDetail: return "ComboOrderDetail";
    case OrderTreeRowType::ModifierDetail: return "ModifierDetail";
    case OrderTreeRowType::SpecialRequestDetail: return "SpecialRequestDetail";
    case OrderTreeRowType::NameAmount: return "NameAmount";
    case OrderTreeRowType::OrderDetailsDiscount: return "OrderDetailsDiscount";
    case OrderTreeRowType::None: break;
  }
  return "";
}

// tree_ must be declared before rows_ in the class, because members are initialized in that order
// and rows_ is filled through tree_. Without a tree the shared instance is used.
OrderTreeModel::OrderTreeModel(OrderTreeView* tree, QObject* parent)
    : QAbstractListModel(parent), tree_(tree ? tree : OrderTreeView::GetInstance()), rows_(tree_->Items()) {
  changes_ = ScopedSubscription<const OrderTreeChange&>(tree_->CollectionChanged,
                                                        [this](const OrderTreeChange& c) { OnChange(c); });
  itemChanges_ = ScopedSubscription<const OrderTreeViewItem&, std::string_view>(
      tree_->ItemPropertyChanged, [this](const OrderTreeViewItem& row, std::string_view name) { OnItemChanged(row, name); });
  connect(ThemeManager::Instance(), &ThemeManager::changed, this, [this] {
    // With no rows the last index would be -1, which gives no valid model index.
    if (rows_.empty()) return;
    Q_EMIT dataChanged(index(0), index(count() - 1), {BackgroundColorRole, ForegroundColorRole, SentColorRole});
  });
}

OrderTreeModel::~OrderTreeModel() = default;

void OrderTreeModel::OnChange(const OrderTreeChange& change) {
  switch (change.Action) {
    case OrderTreeChange::Kind::Add:
      // Qt needs the begin call before the list changes and the end call after it. First and last
      // are inclusive, so one row added at 3 is announced as 3 to 3.
      beginInsertRows(QModelIndex(), change.Index, change.Index);
      rows_.insert(rows_.begin() + change.Index, change.Item);
      endInsertRows();
      break;
    case OrderTreeChange::Kind::Remove:
      beginRemoveRows(QModelIndex(), change.Index, change.Index);
      rows_.erase(rows_.begin() + change.Index);
      endRemoveRows();
      break;
    case OrderTreeChange::Kind::Reset:
      beginResetModel();
      rows_ = tree_->Items();
      endResetModel();
      break;
  }
  Q_EMIT countChanged();
}

// Finds the row by its address, starting where the last search succeeded, so repeated changes of
// one row are found at the first step. With 10 rows and lastFound_ at 8 it tries 8, 9, 0, 1 and so
// on. If the list has shrunk to 5 rows, the remainder brings the start back into range, to 3. An
// empty list never enters the loop, so there is no division by zero.
int OrderTreeModel::RowOf(const OrderTreeViewItem& row) const {
  const int n = count();
  for (int step = 0; step < n; ++step) {
    const int i = (lastFound_ + step) % n;
    if (rows_[i].get() == &row) return lastFound_ = i;
  }
  return -1;
}

void OrderTreeModel::OnItemChanged(const OrderTreeViewItem& row, std::string_view name) {
  const QList<int> roles = RolesOf(name);
  // An empty role list in dataChanged would mean that every role changed, so names without a role
  // stop here.
  if (roles.isEmpty()) return;
  const int i = RowOf(row);
  if (i >= 0) Q_EMIT dataChanged(index(i), index(i), roles);
}

int OrderTreeModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant OrderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const OrderTreeViewItem& r = *rows_[index.row()];
  switch (role) {
    case ParentObjectIDRole: return Text(r.ParentObjectID);
    case ObjectIDRole: return Text(r.ObjectID);
    case ItemIDRole: return r.ItemID;
    case ObjectTypeRole: return QString::fromLatin1(TypeName(r.ObjectType));
    case AddedTimeRole: return Text(r.AddedTime.ToIsoString());
    case UpdateTimeRole: return Text(r.UpdateTime.ToIsoString());
    case DepthRole: return r.Depth;
    case QtyRole: return r.Qty;
    case IndentRole: return Margins(r.Indent);
    case MarginRole: return Margins(r.Margin);
    case LeftTextRole: return Text(r.LeftText);
    case MiddleTextRole: return Text(r.MiddleText);
    case RightTextRole: return Text(r.RightText);
    case NoteTextRole: return Text(r.NoteText);
    case SentTextRole: return Text(r.SentText);
    case IsSentRole: return r.IsSent;
    case IsNewRole: return r.IsNew;
    case IsInvalidRole: return r.IsInvalid;
    case TemplatePropertyRole: return r.TemplateProperty;
    case EnglishNameRole: return Text(r.EnglishName);
    case IsSelectedRole: return r.IsSelected();
    case WeightRole: return r.Weight();
    // The row gives brush names, not colors. They are resolved at each read, which is why a theme
    // change only has to announce the color roles.
    case BackgroundColorRole: return Brush(r.BackgroundColor());
    case ForegroundColorRole: return Brush(r.ForegroundColor());
    case SentColorRole: return Brush(r.SentColor());
    default: return {};
  }
}

QHash<int, QByteArray> OrderTreeModel::roleNames() const {
  // Delegates reach a role by the name given here, so a new role needs an entry as well as a case
  // in data.
  return {
      {ParentObjectIDRole, "ParentObjectID"}, {ObjectIDRole, "ObjectID"},
      {ItemIDRole, "ItemID"},                 {ObjectTypeRole, "ObjectType"},
      {AddedTimeRole, "AddedTime"},           {UpdateTimeRole, "UpdateTime"},
      {DepthRole, "Depth"},                   {QtyRole, "Qty"},
      {IndentRole, "Indent"},                 {MarginRole, "Margin"},
      {LeftTextRole, "LeftText"},             {MiddleTextRole, "MiddleText"},
      {RightTextRole, "RightText"},           {NoteTextRole, "NoteText"},
      {SentTextRole, "SentText"},             {IsSentRole, "IsSent"},
      {IsNewRole, "IsNew"},                   {IsInvalidRole, "IsInvalid"},
      {TemplatePropertyRole, "TemplateProperty"}, {EnglishNameRole, "EnglishName"},
      {IsSelectedRole, "IsSelected"},         {WeightRole, "Weight"},
      {BackgroundColorRole, "BackgroundColor"}, {ForegroundColorRole, "ForegroundColor"},
      {SentColorRole, "SentColor"},
  };
}

}  // namespace velk
