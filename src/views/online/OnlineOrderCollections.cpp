/*
 * Turns the received orders into the rows a view shows. UpdateOrders stores the list and calls
 * Filter, which collects the passing orders, lets the virtual Arrange put them in order and hands
 * the result to Show. Show then edits the displayed list step by step until it equals that target,
 * announcing each step to the attached views. The grouped list replaces only Arrange, and its
 * Groups method relies on the day order that this produces. Cell texts are made on demand by the
 * role getters when data() is called.
 */
#include "views/online/OnlineOrderCollections.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/utils/DecimalUtil.h"
#include "shell/core/Converters.h"
#include "views/online/OnlineOrderViewModel.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using Row = OriginOrderDTO;


// Cuts the time off, so orders due at 11:30 and 18:00 on one day compare equal when sorting and
// grouping.
std::optional<DateTime> DayOf(const Row& row) {
  if (!row.TimeDue) return std::nullopt;
  return row.TimeDue->Date();
}

// The static empty string gives rows without an id something to refer to that outlives the call,
// as a reference is returned.
const std::string& IdOf(const Row& row) {
  static const std::string none;
  return row.ID ? *row.ID : none;
}

}  // namespace

// Two layers are unpacked: the converter's result must hold a ConvValue, and that in turn a string
// or a single character. A missing value is converted as empty text.
QString ConvertedText(const char* converter, const OptString& value) {
  const ConvResult result = Converters::Convert(converter, ConvValue(value.value_or(std::string())));
  const auto* v = std::get_if<ConvValue>(&result);
  if (const auto* text = v ? std::get_if<std::string>(v) : nullptr) return QString::fromStdString(*text);
  // The length 1 is needed because the pointer leads to one code point, not to a zero-terminated
  // string.
  if (const auto* glyph = v ? std::get_if<char32_t>(v) : nullptr) return QString::fromUcs4(glyph, 1);
  return {};
}

namespace {

// The name the platform filter shows for it, else the wire value.
QString PlatformText(const OptString& platform) {
  // The test for a present value matters: two empty optionals compare equal, so a choice without a
  // value would otherwise lend its text to every order without a platform.
  for (const auto& [text, value] : OnlineOrderViewModel::PlatformsChoices())
    if (value && value == platform) return QString::fromStdString(text);
  return Q(platform);
}

// The getters run each time a view asks for a cell, so nothing formatted is stored. The section
// text comes from NameOf, which also names the groups, so both always agree.
GetterRolesModel<Row>::Roles MakeRoles() {
  return {
      {"orderId", [](const Row& r) { return QVariant(Q(r.ID)); }},
      {"orderNumber", [](const Row& r) { return QVariant(Q(r.OrderNumber)); }},
      {"platform", [](const Row& r) { return QVariant(Q(r.Platform)); }},
      {"orderType", [](const Row& r) { return QVariant(Q(r.OrderType)); }},
      {"orderTypeText", [](const Row& r) { return QVariant(QString::fromStdString(r.OrderTypeString())); }},
      {"customerName", [](const Row& r) { return QVariant(Q(r.CustomerName)); }},
      {"customerPhone", [](const Row& r) { return QVariant(Q(r.CustomerPhone)); }},
      {"serverName", [](const Row& r) { return QVariant(Q(r.ServerName)); }},
      {"itemCount", [](const Row& r) { return QVariant(int(r.ItemCount)); }},
      {"totalAmount", [](const Row& r) { return QVariant(QString::fromStdString(DecimalUtil::ToMoney(r.TotalAmount))); }},
      {"orderStatus", [](const Row& r) { return QVariant(Q(r.OrderStatus)); }},
      {"originStatus", [](const Row& r) { return QVariant(Q(r.OriginStatus)); }},
      {"timeDue",
       [](const Row& r) { return QVariant(r.TimeDue ? QString::fromStdString(r.TimeDue->ToString("MM/dd h:mm tt")) : QString()); }},
      {"clickText", [](const Row& r) { return QVariant(ConvertedText("OnlineOrderStatusClickText", r.OriginStatus)); }},
      {"platformText", [](const Row& r) { return QVariant(PlatformText(r.Platform)); }},
      {"platformGlyph", [](const Row& r) { return QVariant(ConvertedText("OriginToIcon", r.Platform)); }},
      {"section", [](const Row& r) { return QVariant(QString::fromStdString(GroupOrderCollection::NameOf(DayOf(r)))); }},
  };
}

}  // namespace

OriginOrderFilteredCollection::OriginOrderFilteredCollection(QObject* parent) : GetterRolesModel<Row>(MakeRoles(), parent) {}

bool OriginOrderFilteredCollection::Passes(const Row& row, const OptString& orderType, const OptString& platform,
                                          const OptString& keyword) {
  return row.HasKeyword(keyword) && row.HasOrderType(orderType) && row.HasPlatform(platform);
}

// Decides whether Show repaints a row. A role that reads a further field needs that field compared
// here too, else a refresh that changes only this field replaces the row without telling the view.
bool OriginOrderFilteredCollection::SameRow(const Row& a, const Row& b) {
  return a.ID == b.ID && a.Platform == b.Platform && a.OrderNumber == b.OrderNumber && a.OrderType == b.OrderType &&
         a.OrderStatus == b.OrderStatus && a.OriginStatus == b.OriginStatus && a.ServerName == b.ServerName &&
         a.CustomerName == b.CustomerName && a.CustomerPhone == b.CustomerPhone &&
         a.RestaurantDelivery == b.RestaurantDelivery && a.ItemCount == b.ItemCount && a.TotalAmount == b.TotalAmount &&
         a.Created == b.Created && a.TimeDue == b.TimeDue;
}

void OriginOrderFilteredCollection::UpdateOrders(List orders, const OptString& orderType, const OptString& platform,
                                                 const OptString& keyword) {
  orders_.clear();
  // Null entries are dropped here, which lets Filter, Show and the getters dereference rows
  // without a check.
  for (auto& o : orders)
    if (o) orders_.push_back(std::move(o));
  Filter(orderType, platform, keyword);
}

// Starts from the full received list each time, so loosening a filter brings rows back without a
// new fetch.
void OriginOrderFilteredCollection::Filter(const OptString& orderType, const OptString& platform,
                                           const OptString& keyword) {
  List passing;
  for (const auto& o : orders_)
    if (Passes(*o, orderType, platform, keyword)) passing.push_back(o);
  Show(Arrange(std::move(passing)));
}

QVariant OriginOrderFilteredCollection::data(const QModelIndex& index, int role) const {
  const Getter* getter = GetterFor(role);
  if (!index.isValid() || index.row() >= count() || !getter) return {};
  return (*getter)(*shown_[std::size_t(index.row())]);
}

// With A, B, C shown and C, A, D wanted, B is removed first, C then moves up to place 0, A already
// fits at place 1, and D is inserted at place 2.
void OriginOrderFilteredCollection::Show(List rows) {
  const int before = count();
  // Rows are followed by their id and, for an id the reply repeats (or rows without one), by
  // which of those rows it is: the second row of an id stays the second.
  const auto keysOf = [](const List& list) {
    std::unordered_map<std::string, int> seen;
    std::vector<std::string> keys;
    keys.reserve(list.size());
    for (const auto& r : list) {
      const std::string& id = IdOf(*r);
      // Two rows with id 7 get the keys "7\n0" and "7\n1", so the keys within one list are unique.
      keys.push_back(id + '\n' + std::to_string(seen[id]++));
    }
    return keys;
  };
  const std::vector<std::string> wantedKeys = keysOf(rows);
  const std::unordered_set<std::string> wanted(wantedKeys.begin(), wantedKeys.end());
  // Mirrors shown_ place by place, so the edits below have to be made to both lists.
  std::vector<std::string> shownKeys = keysOf(shown_);
  // Rows no longer shown go, in runs from the end.
  for (int i = count() - 1; i >= 0;) {
    if (wanted.count(shownKeys[std::size_t(i)])) {
      --i;
      continue;
    }
    // With A, X, Y, B shown and X, Y gone, i stops at 2, first runs back to 1, and both go in one
    // removal. Working from the end leaves the places still to be visited unshifted.
    int first = i;
    while (first > 0 && !wanted.count(shownKeys[std::size_t(first - 1)])) --first;
    beginRemoveRows(QModelIndex(), first, i);
    shown_.erase(shown_.begin() + first, shown_.begin() + i + 1);
    shownKeys.erase(shownKeys.begin() + first, shownKeys.begin() + i + 1);
    endRemoveRows();
    edits_.Removed += i - first + 1;
    i = first - 1;
  }
  // Then each place in turn: the same order stays (repainted when it changed), one further
  // down moves up, a new one comes in.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string& key = wantedKeys[i];
    if (i < shown_.size() && shownKeys[i] != key) {
      // Searching below i is enough, since the places before it already hold their final rows.
      std::size_t k = i + 1;
      while (k < shown_.size() && shownKeys[k] != key) ++k;
      if (k < shown_.size()) {
        // Qt wants the row before which the moved one lands, counted before the move; for a move
        // upwards that is simply i. The rotation turns A, B, C into C, A, B for i = 0 and k = 2.
        beginMoveRows(QModelIndex(), int(k), int(k), QModelIndex(), int(i));
        std::rotate(shown_.begin() + i, shown_.begin() + k, shown_.begin() + k + 1);
        std::rotate(shownKeys.begin() + i, shownKeys.begin() + k, shownKeys.begin() + k + 1);
        endMoveRows();
        ++edits_.Moved;
      } else {
        beginInsertRows(QModelIndex(), int(i), int(i));
        shown_.insert(shown_.begin() + i, rows[i]);
        shownKeys.insert(shownKeys.begin() + i, key);
        endInsertRows();
        ++edits_.Inserted;
        continue;
      }
    } else if (i >= shown_.size()) {
      beginInsertRows(QModelIndex(), int(i), int(i));
      shown_.push_back(rows[i]);
      shownKeys.push_back(key);
      endInsertRows();
      ++edits_.Inserted;
      continue;
    }
    // The comparison has to precede the assignment. The pointer is replaced even for equal rows,
    // so Shown() hands out the latest objects.
    const bool changed = !SameRow(*shown_[i], *rows[i]);
    shown_[i] = rows[i];
    if (changed) {
      Q_EMIT dataChanged(index(int(i)), index(int(i)));
      ++edits_.Changed;
    }
  }
  // Every shown row is one of the reply's, each once: nothing is left past its end.
  if (shown_.size() > rows.size()) {
    beginRemoveRows(QModelIndex(), int(rows.size()), count() - 1);
    edits_.Removed += count() - int(rows.size());
    shown_.resize(rows.size());
    endRemoveRows();
  }
  // Compares net sizes: one row removed and one inserted give no signal.
  if (count() != before) Q_EMIT countChanged();
}

// ---- Day groups -------------------------------------------------------------------------------

GroupOrderCollection::GroupOrderCollection(std::optional<DateTime> day, OriginOrderFilteredCollection::List rows)
    : Key(day ? std::optional<DateTime>(day->Date()) : std::nullopt), Name(NameOf(Key)), Rows(std::move(rows)) {}

std::string GroupOrderCollection::NameOf(const std::optional<DateTime>& day) {
  return day ? day->ToString("MM-dd-yyyy") : std::string("---");
}

// An empty optional sorts before any day, and the stable sort leaves orders of the same day as
// they came.
OriginOrderFilteredCollection::List GroupedOriginOrderFilteredCollection::Arrange(List passing) const {
  // Orders without a due time first, then by day; each day's orders in received order.
  std::stable_sort(passing.begin(), passing.end(), [](const Ptr& a, const Ptr& b) { return DayOf(*a) < DayOf(*b); });
  return passing;
}

// One pass suffices because Arrange has put equal days next to each other. Rows due on no day, no
// day, Monday, Tuesday and Tuesday give three groups.
std::vector<GroupOrderCollection> GroupedOriginOrderFilteredCollection::Groups() const {
  std::vector<GroupOrderCollection> groups;
  std::size_t i = 0;
  while (i < Shown().size()) {
    const auto day = DayOf(*Shown()[i]);
    List rows;
    // Takes at least the row that set the day, so the outer loop always advances.
    for (; i < Shown().size() && DayOf(*Shown()[i]) == day; ++i) rows.push_back(Shown()[i]);
    groups.emplace_back(day, std::move(rows));
  }
  return groups;
}

}  // namespace velk
