#pragma once
// One loyalty member's reward transactions, read from the cloud page by page as the history
// grid scrolls (the list model's canFetchMore / fetchMore), sorted by a key and optionally
// limited to one day.
//
// Reads run on a worker, one at a time. A reset (a new sort, a new day) drops the answer of a
// read still out, and choosing another member offers no further rows until the next reset, so
// the rows of two members never mix in the list.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "views/RecordListModel.h"

namespace velk {

class RewardHistoryList : public GetterRolesModel<CustomerRewardTransaction> {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(bool hasMoreItems READ HasMoreItems NOTIFY hasMoreItemsChanged)

 public:
  using Row = std::shared_ptr<CustomerRewardTransaction>;
  // The page size of the first read after a reset, and of the grid's further reads.
  static constexpr uint32_t LIMIT = 30;

  explicit RewardHistoryList(QObject* parent = nullptr);

  const std::string& CustomerID() const { return customerID_; }
  int32_t Page() const { return page_; }
  LoyaltySort Sort() const { return sort_; }
  bool Ascending() const { return ascending_; }
  const std::optional<DateTime>& HistoryDate() const { return historyDate_; }
  bool HasMoreItems() const { return hasMoreItems_; }
  const std::vector<Row>& Items() const { return rows_; }
  int count() const override { return int(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;

  // Whose history the next reads fetch. The rows held stay, and no more are offered until the
  // next reset; a read still out is dropped.
  void SetCustomer(const std::string& customerID);
  QCoro::Task<> NewFilter(LoyaltySort sort, bool ascending, bool dropDate);
  QCoro::Task<> NewFilter(std::optional<DateTime> date);
  // No rows, page 0, then the first page.
  QCoro::Task<> ClearAndReloadAsync();
  // Reads the next page of `count` rows; the number of rows it brought (0 while another read is
  // out, when nothing more is offered, or when the answer belonged to an earlier reset).
  QCoro::Task<uint32_t> LoadMoreItemsAsync(uint32_t count);

  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 Q_SIGNALS:
  void hasMoreItemsChanged();

 private:
  void SetHasMoreItems(bool value);

  std::vector<Row> rows_;
  std::string customerID_;
  int32_t page_ = 0;
  LoyaltySort sort_ = LoyaltySort::CreationDate;
  std::optional<DateTime> historyDate_;
  bool ascending_ = false;
  bool hasMoreItems_ = false;
  bool reading_ = false;
  uint64_t generation_ = 0;  // bumped by every reset and change of member
};

}  // namespace velk
