/*
 * Connects the summary page to the shared SummaryViewModel and registers the two report pages.
 * Most handlers only forward to the view model. Ticking or clearing a filter box changes just the
 * box; the rows follow when filterClosed runs the filter. Tapping an order locks it, shows the
 * preview and then releases the current order.
 */
#include "views/reports/Summary.h"

#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "views/order/VelkOrderPreviewDialog.h"

namespace velk {

void RegisterReportPages() {
  PageRegistry::Register(POS_STATE::SUMMARY, QStringLiteral("Summary.qml"));
  PageRegistry::Register(POS_STATE::PAYOUT, QStringLiteral("PayoutPage.qml"));
}

Summary::Summary(QObject* parent) : _ViewModelBase(parent), vm_(SummaryViewModel::GetInstance()) {}

void Summary::NavigatedTo() {
  vm_->ClearOrderStatus();
  vm_->FetchSummary();
}

QCoro::Task<> Summary::OrderTappedAsync(int row, int subOrder) {
  const PageLife life(this);
  const auto& rows = vm_->Shown();
  if (row < 0 || row >= int(rows.size())) co_return;
  const auto line = rows[std::size_t(row)];
  std::shared_ptr<PosDailySummaryDetail> target = line;
  // A negative subOrder means the row itself. With three checks in a group, -1 opens or closes it,
  // 0 to 2 preview one check, and 3 does nothing.
  if (subOrder >= 0) {
    if (subOrder >= int(line->Orders.size())) co_return;
    target = line->Orders[std::size_t(subOrder)];
  } else if (line->Orders.size() > 1) {
    line->ToggleExpanded();
    co_return;
  } else if (line->Orders.size() == 1) {
    target = line->Orders.front();  // a group of one check is that check
  }
  // The preview call is given no order, so it must not run unless the lock succeeded.
  if (!target || !CommunicationOrder::LockOrder(target->ID)) co_return;
  co_await VelkOrderPreviewDialog::ShowOrderAsync(false);
  // The preview only looks: the order goes whatever happened meanwhile.
  OrderManager::SetCurrentOrder(nullptr);
}

void Summary::Print() { CommunicationPrinter::PrintSummary(vm_->MakePrintRequest()); }

void Summary::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}
void Summary::statusTab(const QString& status) {
  Guarded([&] { vm_->UpdateOrderStatusFilter(status.toStdString()); });
}
void Summary::payoutTab() {
  Guarded([&] { vm_->UpdatePayout(); });
}
void Summary::clearFilter(const QString& flyout) {
  SummaryViewModel::Filter f;
  // f has no value until FilterByName returns true, so an unknown flyout name must end here.
  if (SummaryViewModel::FilterByName(flyout, f)) vm_->ClearFilter(f);
}
void Summary::setChecked(const QString& flyout, int index, bool checked) {
  SummaryViewModel::Filter f;
  if (SummaryViewModel::FilterByName(flyout, f)) vm_->SetChecked(f, index, checked);
}
void Summary::filterClosed() {
  Guarded([&] { vm_->FilterSummary(); });
}
void Summary::orderTapped(int row, int subOrder) { LaunchGuarded(OrderTappedAsync(row, subOrder)); }
void Summary::print() {
  Guarded([&] { Print(); });
}

}  // namespace velk
