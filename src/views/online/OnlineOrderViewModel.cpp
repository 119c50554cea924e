/*
 * Runs the online-order board as one shared object that fetches orders, filters them, shows one in
 * detail and changes their status. A fetch reads a single reply, moves its lists into nine
 * collections under the current filters, then signals the counts; filter setters reapply the
 * filters to those collections without a new request. Opening an order stores it as the current
 * order, from which the pane map is built and on which most status changes act. Status changes run
 * as lock, change, unlock, reload, so the lists shown afterwards come from a fresh reply, not from
 * local edits.
 */
#include "views/online/OnlineOrderViewModel.h"

#include <QQmlEngine>

#include "model/Globals.h"
#include "model/OrderDetails.h"
#include "model/Payments.h"
#include "model/core/Json.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

// Holds the only owning pointer. It stays null until GetInstance() first runs and again after
// ResetForTests().
std::unique_ptr<OnlineOrderViewModel>& Instance() {
  static std::unique_ptr<OnlineOrderViewModel> instance;
  return instance;
}

// QML has no null string here, so an empty one stands for "no value". This lets the "All" choices,
// whose value is null, come back from the combo box as null.
OptString FromQ(const QString& s) { return s.isEmpty() ? OptString() : OptString(s.toStdString()); }
bool Empty(const OptString& s) { return !s || s->empty(); }
std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

QVariantList ComboList(const OnlineOrderViewModel::Combo& combo) {
  QVariantList list;
  for (const auto& [text, value] : combo)
    list.push_back(QVariantMap{{"text", QString::fromStdString(text)}, {"value", Q(value)}});
  return list;
}

}  // namespace

OnlineOrderViewModel* OnlineOrderViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) {
    // The constructor is private, so std::make_unique cannot reach it. C++ ownership keeps the QML
    // engine from deleting an object that the unique_ptr will delete itself.
    instance.reset(new OnlineOrderViewModel());
    QQmlEngine::setObjectOwnership(instance.get(), QQmlEngine::CppOwnership);
  }
  return instance.get();
}

// Destroys the instance, so pointers handed out earlier dangle. The next GetInstance() builds a
// fresh one with default state.
void OnlineOrderViewModel::ResetForTests() { Instance().reset(); }

OnlineOrderViewModel::OnlineOrderViewModel() {
  // The lists are members of this object, not separate heap objects, so garbage collection by the
  // QML engine must never delete them.
  for (auto* list : Lists()) QQmlEngine::setObjectOwnership(list, QQmlEngine::CppOwnership);
}

const OnlineOrderViewModel::Combo& OnlineOrderViewModel::OrderTypesChoices() {
  static const Combo combo{{"All Order Types", std::nullopt}, {"Pickup", "pickup"}, {"Delivery", "delivery"}};
  return combo;
}

const OnlineOrderViewModel::Combo& OnlineOrderViewModel::PlatformsChoices() {
  // The second half of each pair is the value passed to the lists as the filter, not the text
  // shown. "CATERING" is also the literal that pane() compares with OriginPlatform, so the two
  // must stay the same.
  static const Combo combo{{"All Platforms", std::nullopt},
                           {"VelkPOS Catering", "CATERING"},
                           {"VelkPOS Online Order", "VelkPOS"},
                           {"Uber Eats", "UBER_EATS"},
                           {"Postmates", "POSTMATES"}};
  return combo;
}

// The constructor and FilterOrder() loop over this, so a collection missing here would be neither
// refiltered nor protected from QML ownership. ReloadOrders() names the lists itself and needs its
// own line for a new one.
std::vector<OriginOrderFilteredCollection*> OnlineOrderViewModel::Lists() {
  return {&newOrders_,       &inProgressOrders_, &readyOrders_,  &scheduledOrders_, &cateringOrders_,
          &completedOrders_, &cancelledOrders_,  &missedOrders_, &voidOrders_};
}

// ---- Filters and fetching ---------------------------------------------------------------------

void OnlineOrderViewModel::ResetFilters() {
  // Each setter calls FilterOrder() on a change, and the flag makes those calls return at once.
  // The lists therefore keep their old filtering until the next fetch or filter change.
  _DisableSearch = true;
  SetSelectedPlatform(std::nullopt);
  SetSelectedOrderType(std::nullopt);
  SetSearch(std::string());
  _DisableSearch = false;
}

QCoro::Task<> OnlineOrderViewModel::SearchOrder() {
  if (_DisableSearch) co_return;
  co_await StateManager::BlockUI(true, std::string("Fetching Orders"));
  // ReloadOrders() runs without suspending, so the overlay has to be requested first. The filters
  // are read inside it, after the await, so a change made in the meantime still counts.
  ReloadOrders();
  SetPaneOpen(false);
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

void OnlineOrderViewModel::ReloadOrders() {
  std::shared_ptr<OriginOrdersDTO> reply;
  try {
    reply = CO::GetOnlineOrders();
  } catch (const json::JsonError&) {
    // A reply that cannot be read shows as nothing, like a failed one.
  }
  // An empty reply takes the same path as a full one, so old rows and counts are replaced instead
  // of lingering after a failed fetch.
  if (!reply) reply = std::make_shared<OriginOrdersDTO>();
  // Read before the moves below take the lists out of the reply.
  SetActiveOrdersCount(reply->AllActiveCount());
  const auto& type = _SelectedOrderType;
  const auto& platform = _SelectedPlatform;
  // The search text is a plain string, so the keyword passed on always has a value, even if empty,
  // while type and platform are null when unset.
  const OptString keyword = _Search;
  newOrders_.UpdateOrders(std::move(reply->NewOrders), type, platform, keyword);
  inProgressOrders_.UpdateOrders(std::move(reply->InprogressOrders), type, platform, keyword);
  readyOrders_.UpdateOrders(std::move(reply->ReadyOrders), type, platform, keyword);
  scheduledOrders_.UpdateOrders(std::move(reply->ScheduledOrders), type, platform, keyword);
  cateringOrders_.UpdateOrders(std::move(reply->CateringOrders), type, platform, keyword);
  completedOrders_.UpdateOrders(std::move(reply->CompletedOrders), type, platform, keyword);
  cancelledOrders_.UpdateOrders(std::move(reply->RejectedOrders), type, platform, keyword);
  missedOrders_.UpdateOrders(std::move(reply->MissedOrders), type, platform, keyword);
  voidOrders_.UpdateOrders(std::move(reply->VoidOrders), type, platform, keyword);
  // Signalled once, after all nine lists are updated, so a reader of the counts never sees a mix
  // of old and new lists.
  Q_EMIT CountsChanged();
}

void OnlineOrderViewModel::FilterOrder() {
  if (_DisableSearch) return;
  const OptString keyword = _Search;
  for (auto* list : Lists()) list->Filter(_SelectedOrderType, _SelectedPlatform, keyword);
  Q_EMIT CountsChanged();
  SetPaneOpen(false);
}

void OnlineOrderViewModel::LoadOrder(const OptString& orderID) {
  auto order = CO::GetOrder(orderID);
  // A missing status reads as empty text and matches neither case below, so such an order still
  // opens in the pane.
  const std::string status = order ? order->OriginStatus.value_or("") : std::string();
  if (!order || status == "inprogress" || status == "ready") {
    Launch(SearchOrder());
    return;
  }
  // Must come before the next line, which moves the order away and leaves the local pointer null.
  SetPaymentUsed(order->OriginPayment);
  SetCurrentOrder(std::move(order));
  SetPaneOpen(true);
}

void OnlineOrderViewModel::SetCurrentStatus(OnlineOrderStatus status) {
  // Choosing the tab already shown does not fetch again.
  if (status == OnlineOrderStatus::None || status == _CurrentStatus) return;
  _CurrentStatus = status;
  Q_EMIT CurrentStatusChanged();
  Launch(SearchOrder());
}

void OnlineOrderViewModel::SetSelectedOrderType(OptString value) {
  // Null and "" both mean no filter. Folding them into null keeps a switch between the two from
  // counting as a change and refiltering.
  if (Empty(value)) value.reset();
  if (SetField(_SelectedOrderType, std::move(value), "SelectedOrderType")) FilterOrder();
}

void OnlineOrderViewModel::SetSelectedPlatform(OptString value) {
  if (Empty(value)) value.reset();
  if (SetField(_SelectedPlatform, std::move(value), "SelectedPlatform")) FilterOrder();
}

void OnlineOrderViewModel::SetSearch(std::string value) {
  if (SetField(_Search, std::move(value), "Search")) FilterOrder();
}

void OnlineOrderViewModel::SetPaneOpen(bool open) { SetField(_PaneOpen, open, "PaneOpen"); }

void OnlineOrderViewModel::SetCurrentOrder(std::shared_ptr<Order> order) {
  // Signals without comparing, so setting the same order again after its contents changed still
  // rebuilds the pane.
  _CurrentOrder = std::move(order);
  Q_EMIT CurrentOrderChanged();
}

// ---- Status changes ---------------------------------------------------------------------------

template <class Change>
void OnlineOrderViewModel::ChangeStatus(const OptString& orderID, Change change) {
  // The change acts on the order this terminal holds; the release runs whatever the lock said.
  if (CO::LockOrder(orderID)) change();
  CO::UnlockOrder();
  ReloadOrders();
}

namespace {
// Closing the pane does not clear the current order, so callers can close it first and still get
// the ID here.
OptString IdOf(const std::shared_ptr<Order>& order) { return order ? order->ID : std::nullopt; }
}  // namespace

void OnlineOrderViewModel::MarkOrderAsInProgress(int32_t minutes, bool send) {
  SetPaneOpen(false);
  ChangeStatus(IdOf(_CurrentOrder), [&] {
    // The details are sent only if the status change succeeded and the caller asked for it.
    // Capturing by reference is fine because ChangeStatus() runs the lambda before it returns.
    if (CO::MarkOriginInprogress(minutes) && send) CO::SendOrderDetails();
  });
}

void OnlineOrderViewModel::MarkOrderAsScheduled(int32_t minutes) {
  SetPaneOpen(false);
  // Scheduling needs a due time. Without one nothing is locked, sent or fetched, though the pane
  // has already closed.
  if (!_CurrentOrder || !_CurrentOrder->TimeDue) {
    StateManager::ErrorToastEvent(Tr("FieldsNotValid"));
    return;
  }
  ChangeStatus(IdOf(_CurrentOrder), [&] { CO::MarkOriginScheduled(minutes); });
}

void OnlineOrderViewModel::MarkOrderAsCatering() {
  SetPaneOpen(false);
  ChangeStatus(IdOf(_CurrentOrder), [&] {
    if (CO::MarkOriginCatering()) CO::SendOrderDetails();
  });
}

// Works on the ID passed in, which need not be the order in the pane, and so leaves the pane as it
// is.
void OnlineOrderViewModel::MarkOrderAsReady(const OptString& orderID) {
  ChangeStatus(orderID, [&] { CO::MarkOriginReady(); });
}

void OnlineOrderViewModel::MarkOrderAsCompleted(const OptString& orderID) {
  ChangeStatus(orderID, [&] { CO::MarkOriginComplete(); });
}

void OnlineOrderViewModel::MarkOrderAsReject(const OptString& reason, const OptString& explanation) {
  SetPaneOpen(false);
  ChangeStatus(IdOf(_CurrentOrder), [&] {
    if (!CO::MarkOriginReject(reason, explanation)) StateManager::ErrorToastEvent(Tr("FailedUpdateOrder"));
  });
}

bool OnlineOrderViewModel::UpdateTimeDue(const DueTimeRequest& request) {
  bool updated = false;
  if (_CurrentOrder && _CurrentOrder->TimeDue) {
    // The due time is sent only once the lock is held. If either step fails the pane stays open
    // and the result is false, but the lock release and the reload below still run.
    if (CO::LockOrder(_CurrentOrder->ID) && CO::UpdateDueTime(request)) {
      SetPaneOpen(false);
      updated = true;
    }
    OrderManager::SetCurrentOrder(nullptr);  // releases the lock
  } else {
    StateManager::ErrorToastEvent(Tr("FailedUpdateScheduleOrder"));
  }
  ReloadOrders();
  return updated;
}

// ---- QML --------------------------------------------------------------------------------------

void OnlineOrderViewModel::setCurrentStatus(int v) {
  Guarded([&] { SetCurrentStatus(OnlineOrderStatus(v)); });
}
QString OnlineOrderViewModel::selectedOrderType() const { return Q(_SelectedOrderType); }
void OnlineOrderViewModel::setSelectedOrderType(const QString& v) {
  Guarded([&] { SetSelectedOrderType(FromQ(v)); });
}
QString OnlineOrderViewModel::selectedPlatform() const { return Q(_SelectedPlatform); }
void OnlineOrderViewModel::setSelectedPlatform(const QString& v) {
  Guarded([&] { SetSelectedPlatform(FromQ(v)); });
}
void OnlineOrderViewModel::setSearch(const QString& v) {
  Guarded([&] { SetSearch(v.toStdString()); });
}

QVariantList OnlineOrderViewModel::orderTypesCombo() const { return ComboList(OrderTypesChoices()); }
QVariantList OnlineOrderViewModel::platformsCombo() const { return ComboList(PlatformsChoices()); }

// For example, if a filter shows 2 of 5 received orders in both lists, "New" reads 2 while
// "Scheduled" reads 5. "AllActive" comes from the last reply, so filters do not change it.
QVariantMap OnlineOrderViewModel::counts() const {
  // The scheduled and catering tabs count what was received; the others what is shown.
  return {{"AllActive", _ActiveOrdersCount},
          {"New", newOrders_.count()},
          {"InProgress", inProgressOrders_.count()},
          {"Ready", readyOrders_.count()},
          {"Scheduled", scheduledOrders_.OrderCount()},
          {"Catering", cateringOrders_.OrderCount()},
          {"Completed", completedOrders_.count()},
          {"Rejected", cancelledOrders_.count()},
          {"Missed", missedOrders_.count()},
          {"Void", voidOrders_.count()}};
}

// Built anew on each read, and empty with no current order. QML reads it again on
// CurrentOrderChanged, so editing the order in place does not refresh it without
// SetCurrentOrder().
QVariantMap OnlineOrderViewModel::pane() const {
  const auto& o = _CurrentOrder;
  if (!o) return {};
  const auto money = [](const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); };
  QVariantList lines;
  for (const auto& d : o->GetAllDetails()) {
    if (!d) continue;
    // Modifiers, special requests, combo items, the note, discounts and promotions are gathered in
    // that order into one comma-separated text. Null entries are skipped.
    QStringList extras;
    for (const auto& m : d->ModifierList)
      if (m) extras << QString::fromStdString(m->FullName());
    for (const auto& r : d->SpecialRequestList)
      if (r) extras << QString::fromStdString(r->Name());
    for (const auto& c : d->ComboDetailsList)
      if (c) extras << QString::fromStdString(c->DetailName());
    if (!Empty(d->Note)) extras << Q(d->Note);
    for (const auto& dis : d->DiscountList)
      if (dis) extras << Q(dis->Name) + " -" + money(dis->Amount());
    for (const auto& p : d->PromotionList)
      if (p) extras << Q(p->Name) + " -" + money(p->Amount);
    lines.push_back(QVariantMap{{"name", QString::fromStdString(d->DetailName())},
                                {"quantity", int(d->Quantity)},
                                {"amount", money(d->TotalAmount)},
                                {"extras", extras.join(QStringLiteral(", "))}});
  }
  // Amount rows show only above zero.
  QVariantList amounts;
  // The sign is only added to the text: a discount of 5 passes the test and shows as "-" before
  // the formatted 5. An amount already stored as negative would be dropped. Rows appear in the
  // order of the calls below.
  const auto add = [&](const QString& label, const Decimal& amount, bool negative = false) {
    if (amount > Decimal()) amounts.push_back(QVariantMap{{"label", label}, {"value", (negative ? "-" : "") + money(amount)}});
  };
  const auto tr = [](const char* key) { return QString::fromStdString(Tr(key)); };
  add(tr("OrderSubtotalText/Text"), o->SubtotalAmount());
  for (const auto& d : o->DiscountList)
    if (d) add(Q(d->Name), d->Amount, true);
  for (const auto& p : o->PromotionList)
    if (p) add(Q(p->Name), p->Amount, true);
  for (const auto& s : o->SurchargeList)
    if (s) add(Q(s->Name), s->Amount());
  add(tr("OrderTaxText/Text"), o->TotalTaxAmount());
  add(tr("DeliveryFeeText/Text"), o->DeliveryFee());
  add(tr("OnlineServiceChargeText/Text"), o->ServiceChargeAmount());
  add(tr("OnlineGratuityText/Text"), o->GratutityAmount);
  add(tr("OnlineTipsText/Text"), o->TipsAmount());
  add(tr("OrderTotalText/Text"), o->TotalAmount());
  const std::string status = o->OriginStatus.value_or("");
  // The number from the order's origin wins, and the local order number is used only when that one
  // is null or empty.
  const OptString number = Empty(o->OriginOrderNumber) ? o->OrderNumber : o->OriginOrderNumber;
  // The status decides the buttons: "new" allows accept and reject, "scheduled" allows reject and
  // mark ready, "catering" allows mark ready only. Any other status, or none, allows nothing.
  return {{"orderNumber", Q(number)},
          {"adjustedOrderNumber", Q(o->AdjustedOrderNumber())},
          {"created", QString::fromStdString(o->Created.ToString("MM/dd/yyyy h:mm tt"))},
          {"timeDue", o->TimeDue ? QString::fromStdString(o->TimeDue->ToString("MM/dd/yyyy h:mm tt")) : QString()},
          {"hasTimeDue", o->TimeDue.has_value()},
          {"guests", int(o->NumOfGuest())},
          {"customerName", Q(o->CustomerName())},
          {"customerPhone", Q(o->CustomerPhone)},
          {"customerAddress", Q(o->CustomerAddress)},
          {"platform", Q(o->OriginPlatform)},
          {"platformGlyph", ConvertedText("OriginToIcon", o->OriginPlatform)},
          {"orderType", Q(o->OrderType)},
          {"isCatering", o->OriginPlatform == std::string("CATERING")},
          {"originStatus", QString::fromStdString(status)},
          {"canAccept", status == "new"},
          {"canReject", status == "new" || status == "scheduled"},
          {"canMarkReady", status == "scheduled" || status == "catering"},
          {"lines", lines},
          {"amounts", amounts}};
}

}  // namespace velk
