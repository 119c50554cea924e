#pragma once
// The summary report's state, kept for the whole run: the orders from the last close-out to
// the moment of showing, the rows that pass the status tab and the five check-box filters, the
// totals of those rows, and the payouts tab. The filter lists are built once, when the view
// model is made (staff, time slots and terminals added later show after a restart); their check
// marks, the status tab and the last fetch survive leaving the page.
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/OrderEntryEntities.h"
#include "model/Reports.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class SummaryViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::RecordListModelBase* FilteredSummaryOrders READ filteredOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* PayoutDetails READ payoutDetails CONSTANT)
  Q_PROPERTY(QVariantMap OrderSummary READ orderSummary NOTIFY OrderSummaryChanged)
  Q_PROPERTY(QString SelectedOrderStatus READ selectedOrderStatus NOTIFY SelectedOrderStatusChanged)
  Q_PROPERTY(QVariantMap Filters READ filters NOTIFY FiltersChanged)
  Q_PROPERTY(QVariantMap Captions READ captions NOTIFY CaptionsChanged)
  Q_PROPERTY(bool IsPayout READ isPayout NOTIFY IsPayoutChanged)
  Q_PROPERTY(QVariantMap PayoutTotals READ payoutTotals NOTIFY PayoutTotalsChanged)

 public:
  using Row = PosDailySummaryDetail;
  using Rows = std::vector<std::shared_ptr<Row>>;
  using Options = std::vector<std::shared_ptr<CheckBoxItemEntity>>;
  // The five filter lists by name.
  enum class Filter { Time, OrderType, Staff, Payment, Terminal };
  static constexpr Filter AllFilters[] = {Filter::Time, Filter::OrderType, Filter::Staff, Filter::Payment,
                                          Filter::Terminal};

  static SummaryViewModel* GetInstance();
  static void ResetForTests();

  // The filter lists, afresh from the branch and the order server's terminal names.
  void PopulateOptions();
  // From the last close-out (none readable: now) to now; leaves the payouts tab and filters.
  void FetchSummary();
  void FilterSummary();
  // A status tab: "" (all), "open", "paid", "void"; filters again.
  void UpdateOrderStatusFilter(const std::string& status);
  // Clears the status tab without filtering (a showing does it before it fetches).
  void ClearOrderStatus();
  // The payouts of today and their totals.
  void UpdatePayout();
  void CalculatePayoutTotals();
  // The print body of the rows shown.
  SummaryPrintRequest MakePrintRequest() const;

  Options& Combo(Filter filter);
  // Unchecks every row of one list (filtering waits for its flyout to close).
  void ClearFilter(Filter filter);
  void SetChecked(Filter filter, int index, bool checked);

  const Rows& SummaryOrders() const { return summaryOrders_; }
  const Rows& Shown() const { return shown_->Items(); }
  const PosDailySummary& Totals() const { return orderSummary_; }
  const std::string& SelectedStatus() const { return selectedStatus_; }
  const std::vector<std::shared_ptr<Payout>>& Payouts() const { return payouts_->Items(); }
  const Decimal& CashPaid() const { return cashPaid_; }
  const Decimal& OtherPaid() const { return otherPaid_; }
  const Decimal& TotalPaid() const { return totalPaid_; }
  int NumOfPayout() const { return numOfPayout_; }
  bool IsPayout() const { return isPayout_; }
  // The caption of a filter button: the checked names, or the list's own word.
  std::string Caption(Filter filter) const;

  RecordListModelBase* filteredOrders() const { return shown_; }
  RecordListModelBase* payoutDetails() const { return payouts_; }
  QVariantMap orderSummary() const;
  QString selectedOrderStatus() const { return QString::fromStdString(selectedStatus_); }
  QVariantMap filters() const;
  QVariantMap captions() const;
  bool isPayout() const { return isPayout_; }
  QVariantMap payoutTotals() const;

  static const char* FilterName(Filter filter);
  static bool FilterByName(const QString& name, Filter& filter);

 Q_SIGNALS:
  void OrderSummaryChanged();
  void SelectedOrderStatusChanged();
  void FiltersChanged();
  void CaptionsChanged();
  void IsPayoutChanged();
  void PayoutTotalsChanged();

 private:
  SummaryViewModel();
  void SetIsPayout(bool value);

  Rows summaryOrders_;
  RecordListModel<Row>* shown_;
  RecordListModel<Payout>* payouts_;
  PosDailySummary orderSummary_;
  std::string selectedStatus_;
  Options time_, orderType_, staff_, payment_, terminal_;
  std::string captions_[5];
  bool isPayout_ = false;
  Decimal cashPaid_, otherPaid_, totalPaid_;
  int numOfPayout_ = 0;
};

}  // namespace velk
