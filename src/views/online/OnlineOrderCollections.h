#pragma once
// The board's order lists as list models. Each keeps the orders as last received and shows the
// ones that pass the order-type, platform and keyword filters, in received order. The grouped
// list shows the same rows flat, ordered by the day they are due (orders without a due time
// first), each row's "section" role naming its day group.
//
// A refresh or a new filter edits the shown rows in place: rows that left go, new rows come in,
// rows whose order changed repaint, the rest stay untouched (no model reset), so a view keeps
// its scroll position and a refresh that moved one order touches only that order's rows.
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/OnlineOrders.h"
#include "model/core/DateTime.h"
#include "views/RecordListModel.h"

namespace velk {

// A text converter's result for a text value (a glyph as its text); empty for anything else.
QString ConvertedText(const char* converter, const OptString& value);

// What the shown rows went through since the last ResetEdits.
struct RowEdits {
  int Resets = 0;  // whole-list resets (a refresh edits rows one by one, so none so far)
  int Inserted = 0;
  int Removed = 0;
  int Moved = 0;
  int Changed = 0;
  int Touched() const { return Inserted + Removed + Moved + Changed; }
};

class OriginOrderFilteredCollection : public GetterRolesModel<OriginOrderDTO> {
 public:
  using Ptr = std::shared_ptr<OriginOrderDTO>;
  using List = std::vector<Ptr>;

  explicit OriginOrderFilteredCollection(QObject* parent = nullptr);

  // The full list as last received (never null; empty at first) and its size before filtering.
  const List& Orders() const { return orders_; }
  int Total() const { return int(orders_.size()); }
  // The rows shown.
  const List& Shown() const { return shown_; }

  void UpdateOrders(List orders, const OptString& orderType, const OptString& platform, const OptString& keyword);
  void Filter(const OptString& orderType, const OptString& platform, const OptString& keyword);

  int count() const override { return int(shown_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;

  const RowEdits& Edits() const { return edits_; }
  void ResetEdits() { edits_ = {}; }

  // Whether a row passes the three filters (empty filters pass everything).
  static bool Passes(const OriginOrderDTO& row, const OptString& orderType, const OptString& platform,
                     const OptString& keyword);
  // Whether two rows show the same.
  static bool SameRow(const OriginOrderDTO& a, const OriginOrderDTO& b);

 protected:
  // The passing rows as this list shows them (received order here).
  virtual List Arrange(List passing) const { return passing; }

 private:
  void Show(List rows);

  List orders_;
  List shown_;
  RowEdits edits_;
};

// One day group of the scheduled and catering lists.
struct GroupOrderCollection {
  GroupOrderCollection(std::optional<DateTime> day, OriginOrderFilteredCollection::List rows);
  std::optional<DateTime> Key;  // the day (midnight), or none for orders without a due time
  std::string Name;             // "MM-dd-yyyy", or "---" without a day
  OriginOrderFilteredCollection::List Rows;

  static std::string NameOf(const std::optional<DateTime>& day);
};

class GroupedOriginOrderFilteredCollection : public OriginOrderFilteredCollection {
 public:
  using OriginOrderFilteredCollection::OriginOrderFilteredCollection;
  // The number of orders received, before filtering.
  int OrderCount() const { return Total(); }
  // The day groups of the shown rows, in the order shown.
  std::vector<GroupOrderCollection> Groups() const;

 protected:
  List Arrange(List passing) const override;
};

}  // namespace velk
