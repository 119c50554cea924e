#pragma once
// The state of the orders overview, kept for the whole run (the page is made anew on every
// visit): the list with its search state, the last phone and receipt searched, the sort arrow
// and the status and type filters chosen on the page. Every visit starts again from the last
// close-out (ResetFilters).
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>

#include "model/Enums.h"
#include "model/core/DateTime.h"
#include "shell/ViewModelBase.h"
#include "views/overview/IncrementalLoadingOrderCollection.h"

namespace velk {

class OrderOverviewViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::RecordListModelBase* DisplayedOrdersList READ displayedOrdersList CONSTANT)
  Q_PROPERTY(QString SearchPhone READ searchPhone NOTIFY SearchPhoneChanged)
  Q_PROPERTY(QString SearchSeqNum READ searchSeqNum NOTIFY SearchSeqNumChanged)
  Q_PROPERTY(float SortAngle READ sortAngle NOTIFY SortAngleChanged)
  Q_PROPERTY(QString CurrentStatusFilter READ currentStatusFilter NOTIFY FiltersChanged)
  Q_PROPERTY(QString CurrentTypeFilter READ currentTypeFilter NOTIFY FiltersChanged)
  Q_PROPERTY(QString StayText READ stayText CONSTANT)
  Q_PROPERTY(int RowHeight READ rowHeight CONSTANT)

 public:
  static OrderOverviewViewModel* GetInstance();
  static void ResetForTests();

  IncrementalLoadingOrderCollection& List() { return *list_; }

  // Back to the last close-out (unreadable, empty or unparsable: now) until tomorrow 00:00,
  // every filter and search off, sorted descending.
  QCoro::Task<> ResetFilters();
  // A range: fetched under the busy overlay; the receipt search stays.
  QCoro::Task<> Search(DateTime start, DateTime end);
  // A phone number (empty: back to the range).
  void Search(const std::string& phone);
  // The receipt number last searched.
  void Search();
  // With a value that direction; without, the other one (Undefined turns into Ascending).
  void ToggleSort(std::optional<SortOrder> sort = std::nullopt);
  // The same search again (a LAN update, the end of an action).
  void Reload();

  void SetSearchPhone(const std::string& phone) { SetField(searchPhone_, phone, "SearchPhone"); }
  void SetSearchSeqNum(const std::string& seq) { SetField(searchSeqNum_, seq, "SearchSeqNum"); }
  const std::string& SearchPhoneText() const { return searchPhone_; }
  const std::string& SearchSeqNumText() const { return searchSeqNum_; }
  // The filters chosen on the page; each refetches.
  void SetStatusFilter(const std::string& status);
  void SetTypeFilter(const std::string& type);
  const std::string& CurrentStatus() const { return status_; }
  const std::string& CurrentType() const { return type_; }

  RecordListModelBase* displayedOrdersList() const { return list_; }
  QString searchPhone() const { return QString::fromStdString(searchPhone_); }
  QString searchSeqNum() const { return QString::fromStdString(searchSeqNum_); }
  float sortAngle() const { return sortAngle_; }
  QString currentStatusFilter() const { return QString::fromStdString(status_); }
  QString currentTypeFilter() const { return QString::fromStdString(type_); }
  // "Dine In" when the branch's home screen shows its dine-in button, else "For Here".
  QString stayText() const;
  int rowHeight() const;

 Q_SIGNALS:
  void SearchPhoneChanged();
  void SearchSeqNumChanged();
  void SortAngleChanged();
  void FiltersChanged();

 private:
  OrderOverviewViewModel();
  void SetFilters(std::string status, std::string type);

  IncrementalLoadingOrderCollection* list_;
  std::string searchPhone_;
  std::string searchSeqNum_;
  float sortAngle_ = 0;
  std::string status_ = "all";
  std::string type_ = "all";
};

}  // namespace velk
