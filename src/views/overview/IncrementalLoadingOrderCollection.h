#pragma once
// The orders overview's list: every order of the range (or of one phone number) fetched in one
// request and kept in memory, sorted by order number as text, and handed to the list view in
// slices of rows. The view asks for more rows as it scrolls (canFetchMore / fetchMore); the
// search state changes below fetch again and show the first rows.
//
// The status and type filters decide which of the orders are visible; the receipt search
// (SeqFilter) already thinned the orders at the fetch. A fetch, its sort and its first slices
// run without yielding, so two reloads never interleave: each starts by clearing the rows.
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "model/Enums.h"
#include "model/OnlineOrders.h"
#include "model/core/DateTime.h"
#include "views/RecordListModel.h"

namespace velk {

class IncrementalLoadingOrderCollection : public GetterRolesModel<SimpleOrderDTO> {
 public:
  using Ptr = std::shared_ptr<SimpleOrderDTO>;
  using List = std::vector<Ptr>;

  // Rows a sort shows at once, and a refill twice over.
  static constexpr int PageSize = 50;
  static constexpr const char* OnlineOrigin = "Online Order";

  explicit IncrementalLoadingOrderCollection(QObject* parent = nullptr);

  // ---- Search state (read by tests and the page).
  SortOrder Sort = SortOrder::Undefined;
  DateTime StartDate;
  DateTime EndDate;
  std::string FilterStatus = "all";
  std::string FilterType = "all";
  OptString SeqFilter;
  OptString PhoneNum;

  // Every order of the last fetch after the receipt search, in the current sort order.
  const List& AllOrders() const { return all_; }
  // The rows shown.
  const List& Shown() const { return shown_; }
  bool HasMoreItems() const { return hasMore_; }

  // Each sets its part of the search state and fetches again. The new range raises the busy
  // overlay around its fetch and drops the phone search; the phone search drops the receipt
  // search and the receipt search the phone search.
  QCoro::Task<> NewDateRange(DateTime start, DateTime end);
  void FilterPhone(const OptString& phone);
  void NewSeqNum(const OptString& seqNum);
  void FilterOrders(const std::string& status, const std::string& type);

  // Fetches the range (or the phone's orders), applies the receipt search, sorts and shows up
  // to two slices. A read that fails lists nothing.
  void ClearAndReloadAsync();
  // The same with orders already read (the fetch's second half).
  void Refill(List orders);
  // Sorts the orders in memory (with a value: that direction; without: the current one,
  // Undefined counting as ascending) and shows the first slice.
  void DoSort(std::optional<SortOrder> sort = std::nullopt);
  void SortAscending() { DoSort(SortOrder::Ascending); }
  void SortDescending() { DoSort(SortOrder::Descending); }
  // Appends up to `count` visible orders after the rows shown; the number appended.
  int LoadMoreItemsAsync(int count);

  // Empties everything and puts the search state back to its start (tests).
  void ResetForTests();

  int count() const override { return int(shown_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;
  bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && hasMore_; }
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Entry {
    Ptr Order;
    std::string Key;  // the sort key, built once per order
  };
  bool Visible(const SimpleOrderDTO& order) const;
  void ClearRows();
  void Refilter();

  std::vector<Entry> entries_;  // sorted
  List all_;                    // entries_' orders, in the same order
  List visible_;                // the orders passing the status and type filters
  bool visibleStale_ = true;
  List shown_;
  bool hasMore_ = false;
};

}  // namespace velk
