/*
 * Serves reward rows to a view through role getters and grows the list a page at a time. NewFilter
 * and ClearAndReloadAsync empty it and read page 0; scrolling enters through fetchMore, and both
 * paths end in LoadMoreItemsAsync. SetCustomer reads nothing itself, so a reload has to follow it.
 * generation_ ties an answer to the state it was asked for.
 */
#include "views/customer/RewardHistoryList.h"

#include <QPointer>

#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"
#include "shell/core/Launch.h"

namespace velk {
namespace {

using Row = RewardHistoryList::Row;
QString Q(const OptString& s) { return s ? QString::fromStdString(*s) : QString(); }

}  // namespace

RewardHistoryList::RewardHistoryList(QObject* parent)
    : GetterRolesModel<CustomerRewardTransaction>(
          {{"creationDate",
            [](const CustomerRewardTransaction& t) {
              return QVariant(QString::fromStdString(t.LocalCreationDateTime().ToString("M/d/yyyy h:mm tt")));
            }},
           {"activityName",
            [](const CustomerRewardTransaction& t) { return QVariant(QString::fromStdString(t.ActivityName())); }},
           {"branchName", [](const CustomerRewardTransaction& t) { return QVariant(Q(t.BranchName)); }},
           {"points", [](const CustomerRewardTransaction& t) { return QVariant(t.Points); }},
           {"prepaidAmt", [](const CustomerRewardTransaction& t) {
              return QVariant(QString::fromStdString(DecimalUtil::ToMoney(t.PrepaidAmt)));
            }}},
          parent) {}

QVariant RewardHistoryList::data(const QModelIndex& index, int role) const {
  const Getter* getter = GetterFor(role);
  if (!index.isValid() || index.row() >= count() || !getter) return {};
  return (*getter)(*rows_[std::size_t(index.row())]);
}

void RewardHistoryList::SetHasMoreItems(bool value) {
  if (hasMoreItems_ == value) return;
  hasMoreItems_ = value;
  Q_EMIT hasMoreItemsChanged();
}

void RewardHistoryList::SetCustomer(const std::string& customerID) {
  customerID_ = customerID;
  // A read still out sees the changed number on return and leaves without touching the rows.
  ++generation_;
  reading_ = false;
  SetHasMoreItems(false);
}

QCoro::Task<> RewardHistoryList::NewFilter(LoyaltySort sort, bool ascending, bool dropDate) {
  sort_ = sort;
  ascending_ = ascending;
  if (dropDate) historyDate_.reset();
  co_await ClearAndReloadAsync();
}

QCoro::Task<> RewardHistoryList::NewFilter(std::optional<DateTime> date) {
  historyDate_ = std::move(date);
  co_await ClearAndReloadAsync();
}

QCoro::Task<> RewardHistoryList::ClearAndReloadAsync() {
  ++generation_;
  reading_ = false;  // the read still out is dropped when it answers
  beginResetModel();
  rows_.clear();
  endResetModel();
  Q_EMIT countChanged();
  page_ = 0;
  // Has to come before the load, which returns at once while hasMoreItems_ is false.
  SetHasMoreItems(true);
  co_await LoadMoreItemsAsync(LIMIT);
}

QCoro::Task<uint32_t> RewardHistoryList::LoadMoreItemsAsync(uint32_t count) {
  // A count of 0 must not get past here, because page_ is later divided by it.
  if (reading_ || !hasMoreItems_ || count == 0) co_return 0u;
  reading_ = true;
  const uint64_t generation = generation_;
  const QPointer<RewardHistoryList> self(this);
  // The inputs are copied into locals so that the worker's lambda captures values and never reads
  // members the UI thread may change.
  const std::string id = customerID_;
  const LoyaltySort sort = sort_;
  const bool ascending = ascending_;
  const int32_t page = page_;
  const std::optional<DateTime> date = historyDate_;
  auto task = PeripheralService::RunOnWorker<std::shared_ptr<CustomerRewardTransactionHistory>>(
      [=] { return CommunicationCloud::GetLoyaltyMemberHistory(id, sort, ascending, page, count, date); }, nullptr);
  const auto history = co_await std::move(task);
  // self is tested first because generation_ is a member. reading_ stays as it is on this path,
  // since a newer read may own it by now.
  if (!self || generation != generation_) co_return 0u;
  reading_ = false;
  const int32_t total = history ? history->Count : 0;
  std::vector<Row> received;
  if (history)
    for (const auto& t : history->RewardTransactions)
      if (t) received.push_back(t);
  if (!received.empty()) {
    const int first = int(rows_.size());
    // Qt wants the last row inclusive: 30 rows held and 12 received give 30 to 41.
    beginInsertRows(QModelIndex(), first, first + int(received.size()) - 1);
    rows_.insert(rows_.end(), received.begin(), received.end());
    endInsertRows();
    Q_EMIT countChanged();
  }
  // The next page follows from the rows held: with a count of 30, 30 rows give page 1 and 60 give
  // page 2.
  page_ = int32_t(rows_.size() / count);
  SetHasMoreItems(int64_t(rows_.size()) < int64_t(total));
  co_return uint32_t(received.size());
}

bool RewardHistoryList::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && hasMoreItems_ && !reading_;
}

void RewardHistoryList::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) return;
  // The list is passed as a parameter, which is copied into the coroutine's frame; a capture would
  // die with the temporary lambda at the first suspension.
  Launch([](RewardHistoryList* list) -> QCoro::Task<> { co_await list->LoadMoreItemsAsync(LIMIT); }(this));
}

}  // namespace velk
