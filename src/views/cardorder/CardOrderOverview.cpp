/*
 * Handles the card-order overview page: each choice of range, type or status is passed to the
 * shared CardOrderOverviewViewModel, which fetches and filters the rows, while the page keeps only
 * the range label and the panel's state. Clicking a row opens the preview, which gets two
 * callbacks, one to void the order and one to search again. QML calls the lower-case methods,
 * which wrap the others in Guarded or LaunchGuarded.
 */
#include "views/cardorder/CardOrderOverview.h"

#include "model/Requests.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "views/ViewTexts.h"
#include "views/cardorder/CardOrderVoid.h"
#include "views/cardorder/VelkCardOrderPreviewDialog.h"

namespace velk {
namespace {

// QML sends "" for no choice; it becomes an absent value here.
OptString Opt(const QString& s) { return s.isEmpty() ? OptString() : OptString(s.toStdString()); }

}  // namespace

void RegisterCardOrderOverviewPages() {
  PageRegistry::Register(POS_STATE::GIFTDTW, QStringLiteral("CardOrderOverview.qml"));
  VelkCardOrderPreviewDialog::Register();
}

CardOrderOverview::CardOrderOverview(QObject* parent)
    : _ViewModelBase(parent), vm_(CardOrderOverviewViewModel::GetInstance()), rangeText_("Last Closeout") {}

// Both properties notify through rangeTextChanged, so index and text are set before the one
// signal.
void CardOrderOverview::SetRange(int index, QString text) {
  rangeIndex_ = index;
  rangeText_ = std::move(text);
  Q_EMIT rangeTextChanged();
}

void CardOrderOverview::SetPanelOpen(bool open) { SetField(panelOpen_, open, "panelOpen"); }

void CardOrderOverview::NavigatedTo() {
  // Also fetches the list again, so a return to the page shows current orders.
  vm_->ResetFilters();
  SetRange(LastCloseout, QStringLiteral("Last Closeout"));
  SetPanelOpen(false);
}

// Ranges end at the start of the day after their last day. On May 10, Last7Days searches from May
// 4 to May 11, which covers seven days including today. A position outside the enum changes
// nothing.
QCoro::Task<> CardOrderOverview::DateChangedAsync(int position) {
  const PageLife life(this);
  const DateTime today = DateTime::Today();
  switch (position) {
    case LastCloseout:
      vm_->ResetFilters();
      SetRange(position, QStringLiteral("Last Closeout"));
      break;
    case Today:
      vm_->Search(today, today.AddDays(1));
      SetRange(position, QStringLiteral("Today"));
      break;
    case Yesterday:
      vm_->Search(today.AddDays(-1), today);
      SetRange(position, QStringLiteral("Yesterday"));
      break;
    case Last7Days:
      vm_->Search(today.AddDays(-6), today.AddDays(1));
      SetRange(position, QStringLiteral("Last 7 days"));
      break;
    case Custom: {
      const auto range = co_await DialogManager::PromptFromToDialog();
      // A cancelled prompt leaves the earlier range, label and rows in place.
      if (!life || !range) co_return;
      const DateTime from = range->From.Date();
      const DateTime to = range->To.Date().AddDays(1);
      SetRange(position, Q(from.ToString("MMM d, yyyy") + " - " + to.ToString("MMM d, yyyy")));
      vm_->Search(from, to);
      break;
    }
    default:
      break;
  }
}

void CardOrderOverview::SearchToggle() { SetPanelOpen(!panelOpen_); }

void CardOrderOverview::GridTapped() { SetPanelOpen(false); }

QCoro::Task<> CardOrderOverview::VoidAsync() {
  const PageLife life(this);
  co_await CardOrderVoid::RunAsync(life, CardOrderVoid::Overview());
}

QCoro::Task<> CardOrderOverview::ShowOrderPreviewDialog(OptString cardOrderID) {
  const PageLife life(this);
  // The refresh captures the view model and not the page, because that one instance lives for the
  // whole run.
  auto* vm = vm_;
  co_await PreviewCardOrderAsync(
      life, std::move(cardOrderID), [this] { return VoidAsync(); }, [vm] { vm->Search(); });
}

// ---- QML --------------------------------------------------------------------------------------

void CardOrderOverview::navigatedTo(const QVariant&) {
  Guarded([&] { NavigatedTo(); });
}

void CardOrderOverview::dateChanged(int position) { LaunchGuarded(DateChangedAsync(position)); }

void CardOrderOverview::filterType(const QString& type) {
  Guarded([&] { vm_->FilterOrdersType(Opt(type)); });
}

void CardOrderOverview::filterStatus(const QString& status) {
  Guarded([&] { vm_->FilterOrdersStatus(Opt(status)); });
}

void CardOrderOverview::orderClicked(const QString& cardOrderID) {
  // Shut first, so the filter panel isn't open behind the preview.
  SetPanelOpen(false);
  LaunchGuarded(ShowOrderPreviewDialog(Opt(cardOrderID)));
}

}  // namespace velk
