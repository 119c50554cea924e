/*
 * Holds what the overview page shows of its search (filters, search texts, sort arrow) and passes
 * it to the order list, which does the fetching and sorting. The page's status and type live here
 * and the list has its own copies, so each search ends by handing them over through FilterOrders.
 */
#include "views/overview/OrderOverviewViewModel.h"

#include <exception>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"

namespace velk {

OrderOverviewViewModel* OrderOverviewViewModel::GetInstance() {
  static OrderOverviewViewModel* instance = new OrderOverviewViewModel();
  return instance;
}

OrderOverviewViewModel::OrderOverviewViewModel() : list_(new IncrementalLoadingOrderCollection(this)) {
  // Worked out once here, ahead of rowHeight, which only reads the stored value.
  if (const auto display = BranchData::Current()->DisplaySettings()) display->CalculateMinHeightRequired();
}

void OrderOverviewViewModel::ResetForTests() {
  auto* vm = GetInstance();
  vm->list_->ResetForTests();
  vm->searchPhone_.clear();
  vm->searchSeqNum_.clear();
  vm->sortAngle_ = 0;
  vm->status_ = vm->type_ = "all";
}

QString OrderOverviewViewModel::stayText() const {
  // A missing home setting counts as not visible and gives the stay text.
  const auto dineIn = BranchData::GetHomeSetting(3);
  return QString::fromStdString(Globals::GetTranslatedString(dineIn && dineIn->IsVisible ? "DineInText/Text" : "StayText/Text"));
}

int OrderOverviewViewModel::rowHeight() const {
  const auto display = BranchData::Current()->DisplaySettings();
  // The fraction is cut off, and without display settings the height is 0.
  return display ? int(display->MinHeightRequired) : 0;
}

QCoro::Task<> OrderOverviewViewModel::ResetFilters() {
  IncrementalLoadingOrderCollection& list = *list_;
  // Written straight into the list, which starts no fetch, so the one in NewDateRange already runs
  // with all filters and searches cleared.
  list.FilterStatus = "all";
  list.FilterType = "all";
  list.SeqFilter = std::string();
  list.PhoneNum = std::string();
  DateTime start = DateTime::Now();
  try {
    start = CommunicationOrder::GetLastCloseOutTime();
  } catch (const std::exception&) {
    // An answer that is no date and time counts as none: the day starts now.
  }
  co_await list.NewDateRange(start, DateTime::Today().AddDays(1));
  SetSearchPhone(std::string());
  SetSearchSeqNum(std::string());
  SetFilters("all", "all");
  // Passing a direction sets it instead of flipping. It only sorts again in memory and turns the
  // arrow to 180.
  ToggleSort(SortOrder::Descending);
}

QCoro::Task<> OrderOverviewViewModel::Search(DateTime start, DateTime end) {
  co_await list_->NewDateRange(start, end);
  // NewDateRange fetches with the list's own filters; this hands over the page's and shows the
  // first rows again.
  list_->FilterOrders(status_, type_);
}

void OrderOverviewViewModel::Search(const std::string& phone) {
  list_->FilterPhone(phone);
  list_->FilterOrders(status_, type_);
}

void OrderOverviewViewModel::Search() {
  list_->NewSeqNum(searchSeqNum_);
  list_->FilterOrders(status_, type_);
}

// Without a value, Ascending becomes Descending and anything else, Undefined included, becomes
// Ascending.
void OrderOverviewViewModel::ToggleSort(std::optional<SortOrder> sort) {
  IncrementalLoadingOrderCollection& list = *list_;
  if (sort)
    list.Sort = *sort;
  else
    list.Sort = list.Sort == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
  // Called without a direction because Sort is already set; the arrow's angle is then taken from
  // that same field.
  list.DoSort();
  sortAngle_ = list.Sort == SortOrder::Ascending ? 0.f : 180.f;
  Q_EMIT SortAngleChanged();
}

// Fetches again with the range, searches, filters and sort direction as they stand.
void OrderOverviewViewModel::Reload() { list_->ClearAndReloadAsync(); }

void OrderOverviewViewModel::SetFilters(std::string status, std::string type) {
  // Compared before the moves overwrite the old values. This method only stores and signals;
  // callers that want the list to follow call FilterOrders themselves.
  const bool changed = status != status_ || type != type_;
  status_ = std::move(status);
  type_ = std::move(type);
  if (changed) Q_EMIT FiltersChanged();
}

void OrderOverviewViewModel::SetStatusFilter(const std::string& status) {
  SetFilters(status, type_);
  list_->FilterOrders(status_, type_);
}

void OrderOverviewViewModel::SetTypeFilter(const std::string& type) {
  SetFilters(status_, type);
  list_->FilterOrders(status_, type_);
}

}  // namespace velk
