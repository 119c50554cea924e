/*
 * Shows one day's gift-card orders and starts follow-up work on them. A date choice goes to
 * SetSelectedDate, which reads that day from the order server, filters and sorts the rows and
 * resets the list model. The view model is a single shared instance, while the page is a thin
 * controller around it. The coroutines keep a PageLife so that they can tell after a wait whether
 * the page still exists.
 */
#include "views/cardorder/GiftCardHistory.h"

#include <memory>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"
#include "views/ViewTexts.h"
#include "views/cardorder/CardOrderForkPage.h"
#include "views/cardorder/CardOrderVoid.h"
#include "views/cardorder/VelkCardOrderPreviewDialog.h"

namespace velk {

void RegisterGiftCardHistoryPages() {
  PageRegistry::Register(POS_STATE::GIFTHISTORY, QStringLiteral("GiftCardHistory.qml"));
}

// ---- View model -------------------------------------------------------------------------------

GiftCardHistoryViewModel* GiftCardHistoryViewModel::GetInstance() {
  // Created on first use and not deleted here, so callbacks may keep the raw pointer after a page
  // has gone.
  static GiftCardHistoryViewModel* instance = new GiftCardHistoryViewModel();
  return instance;
}

// The row model is created once and refilled by Reset. QML reads it through a CONSTANT property,
// so the pointer has to stay the same.
GiftCardHistoryViewModel::GiftCardHistoryViewModel() : selected_(DateTime::Today()), rows_(MakeCardOrderRows(this)) {}

// The time of day is dropped first: 15:30 on a day becomes 00:00, and the read runs from there to
// 00:00 of the next day. The date signal goes out before the read, so the heading changes ahead of
// the rows.
void GiftCardHistoryViewModel::SetSelectedDate(const DateTime& date) {
  selected_ = date.Date();
  Q_EMIT SelectedDateChanged();
  std::vector<std::shared_ptr<GiftCardOrderDTO>> rows;
  for (auto& row : CommunicationOrder::GetCardOrders(selected_, selected_.AddDays(1)))
    if (row && row->OrderType == std::string("gift card")) rows.push_back(std::move(row));
  SortNewestFirst(rows);
  rows_->Reset(std::move(rows));
}

QString GiftCardHistoryViewModel::selectedDateText() const { return Q(selected_.ToString("dddd, MMM d, yyyy")); }

QDate GiftCardHistoryViewModel::selectedDay() const { return QDate(selected_.Year(), selected_.Month(), selected_.Day()); }

// ---- Page ---------------------------------------------------------------------------------------

GiftCardHistory::GiftCardHistory(QObject* parent) : _ViewModelBase(parent), vm_(GiftCardHistoryViewModel::GetInstance()) {}

void GiftCardHistory::NavigatedTo() { vm_->SetSelectedDate(DateTime::Now()); }

void GiftCardHistory::DatesChanged(const DateTime& date) {
  if (date.Year() <= 1000) return;
  vm_->SetSelectedDate(date);
}

QCoro::Task<> GiftCardHistory::VoidAsync() {
  const PageLife life(this);
  co_await CardOrderVoid::RunAsync(life, CardOrderVoid::History(vm_->SelectedDate()));
}

// The void callback needs this page, while the refresh captures just the shared view model.
// Setting the date already selected is what reads the rows again.
QCoro::Task<> GiftCardHistory::RowTappedAsync(OptString cardOrderID) {
  const PageLife life(this);
  auto* vm = vm_;
  co_await PreviewCardOrderAsync(
      life, std::move(cardOrderID), [this] { return VoidAsync(); },
      [vm] { vm->SetSelectedDate(vm->SelectedDate()); });
}

QCoro::Task<> GiftCardHistory::GiftCardClickAsync() {
  const PageLife life(this);
  if (!Globals::IsConnectedToInternet()) {
    StateManager::InfoToastEvent(Globals::GetTranslatedString(std::string("InternetRequired")));
    co_return;
  }
  const OptString number = co_await DialogManager::PromptStringInputDialog(
      Globals::GetTranslatedString(std::string("CardNumberText/Text")), InputType::String, std::nullopt);
  // An abandoned dialog, a cancelled one and an empty number all end here, before any sale is
  // started.
  if (!life || !number || number->empty()) co_return;
  co_await StartGiftCardOrderAsync(life, *number);
}

// ---- QML --------------------------------------------------------------------------------------

void GiftCardHistory::navigatedTo(const QVariant&) {
  Guarded([&] { NavigatedTo(); });
}

void GiftCardHistory::datePicked(int year, int month, int day) {
  Guarded([&] { DatesChanged(DateTime(year, month, day)); });
}

void GiftCardHistory::rowTapped(const QString& cardOrderID) {
  // An empty QML string becomes a missing ID, not an ID with empty text.
  LaunchGuarded(RowTappedAsync(cardOrderID.isEmpty() ? OptString() : OptString(cardOrderID.toStdString())));
}

void GiftCardHistory::giftCardClick() { LaunchGuarded(GiftCardClickAsync()); }

}  // namespace velk
