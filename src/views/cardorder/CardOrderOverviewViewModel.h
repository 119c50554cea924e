#pragma once
// The card orders of a time range, as the card-order overview shows them: the rows last fetched
// from the order server, narrowed by card-order type and status and shown newest first. One
// instance for the whole run; the page resets its range and filters on every visit.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "model/StoredValue.h"
#include "model/core/DateTime.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

// The rows of a card-order list (overview and gift-card history share it).
using CardOrderRows = RecordListModel<GiftCardOrderDTO>;
CardOrderRows* MakeCardOrderRows(QObject* parent);
// `rows` newest first by invoice time; rows of the same time keep the server's order.
void SortNewestFirst(std::vector<std::shared_ptr<GiftCardOrderDTO>>& rows);

class CardOrderOverviewViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::RecordListModelBase* DisplayedOrdersList READ displayedOrders CONSTANT)
  Q_PROPERTY(QString CurrentTypeFilter READ currentTypeFilter NOTIFY FiltersChanged)
  Q_PROPERTY(QString CurrentStatusFilter READ currentStatusFilter NOTIFY FiltersChanged)

 public:
  using Row = std::shared_ptr<GiftCardOrderDTO>;

  static CardOrderOverviewViewModel* GetInstance();

  // Both filters cleared; the range runs from the last close-out (now when the server has none
  // or answers with something that is not a time) to tomorrow 00:00, fetched and shown.
  void ResetFilters();
  // Stores the range, fetches it and shows it.
  void Search(const DateTime& start, const DateTime& end);
  // Fetches the stored range again, filters kept.
  void Search();
  // Shows the fetched rows with the current filters; no request.
  void Reload();
  // A filter of none or "" lets every row through.
  void FilterOrdersStatus(OptString status);
  void FilterOrdersType(OptString type);

  const DateTime& Start() const { return start_; }
  const DateTime& End() const { return end_; }
  const OptString& CurrentStatusFilter() const { return status_; }
  const OptString& CurrentTypeFilter() const { return type_; }
  const std::vector<Row>& OrdersList() const { return orders_; }
  CardOrderRows& DisplayedOrders() { return *displayed_; }

  RecordListModelBase* displayedOrders() const { return displayed_; }
  QString currentTypeFilter() const;
  QString currentStatusFilter() const;

 Q_SIGNALS:
  void FiltersChanged();

 private:
  CardOrderOverviewViewModel();
  void Fetch();

  DateTime start_;
  DateTime end_;
  OptString status_;
  OptString type_;
  std::vector<Row> orders_;
  CardOrderRows* displayed_;
};

}  // namespace velk
