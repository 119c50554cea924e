/*
 * Drives the floor's dialogs: the parties at a table, one party, the preview of a table's order
 * and the picker of parties to combine. Reload or Prepare fills a dialog and clears the earlier
 * choice; a tap stores the new choice and then calls Close, and MakeAnswer turns the result and
 * the stored choice into the caller's answer. The preview also talks to the order server in
 * coroutines, where busy_ holds back a second request and a QPointer tells whether the dialog
 * still exists.
 */
#include "views/floor/FloorDialogs.h"

#include <QPointer>

#include <algorithm>

#include "model/Globals.h"
#include "model/RecordContext.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderServerCall.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/order/OrderTotals.h"
#include "views/order/VelkOrderPreviewDialog.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

QString Time(const DateTime& t) { return Q(t.ToString("h:mm tt")); }

// How long a party or order has been seated, "[d.]hh:mm:ss" without the fraction of a second.
QString Seated(std::string span) {
  // Only a dot after the last colon starts a fraction; an earlier one separates the days. So
  // "1.02:03:04.5670000" becomes "1.02:03:04", while "1.02:03:04" is left alone.
  const auto colon = span.rfind(':');
  const auto dot = span.rfind('.');
  if (colon != std::string::npos && dot != std::string::npos && dot > colon) span.erase(dot);
  return Q(span);
}
// Measured up to the moment of the call, so a shown duration moves on only when the view reads it
// again.
QString SeatedSince(const DateTime& seatTime) { return Seated((RecordContext::Get().Now() - seatTime).ToString()); }

}  // namespace

void RegisterFloorDialogs() {
  DialogRegistry::Register(FloorDialogNames::TableDialog, QStringLiteral("VelkTableDialog.qml"),
                           [] { return std::make_unique<VelkTableDialog>(); });
  DialogRegistry::Register(FloorDialogNames::TablePartyDialog, QStringLiteral("VelkTablePartyDialog.qml"),
                           [] { return std::make_unique<VelkTablePartyDialog>(); });
  DialogRegistry::Register(FloorDialogNames::TableOrderPreviewDialog, QStringLiteral("VelkTableOrderPreviewDialog.qml"),
                           [] { return std::make_unique<VelkTableOrderPreviewDialog>(); });
  DialogRegistry::Register(DialogManager::Names::PartySelectionDialog, QStringLiteral("VelkPartySelectDialog.qml"),
                           [] { return std::make_unique<VelkPartySelectDialog>(); });
  VelkOrderPreviewDialog::Register();
}

// ---- The parties at a table -----------------------------------------------------------------

VelkTableDialog::VelkTableDialog(QObject* parent)
    : VelkDialogBase(FloorDialogNames::TableDialog, true, parent),
      parties_(new RecordListModel<Party>(
          {
              {"partyId", [](const Party& p) { return QVariant(Q(p.ID)); }},
              {"name", [](const Party& p) { return QVariant(Q(p.OrderNumberName())); }},
              {"status", [](const Party& p) { return QVariant(Q(p.PartyOrderStatus())); }},
              {"orders", [](const Party& p) { return QVariant(int(p.Orders.size())); }},
              {"seatTime", [](const Party& p) { return QVariant(Time(p.SeatTime)); }},
              {"seatDuration", [](const Party& p) { return QVariant(SeatedSince(p.SeatTime)); }},
              {"createdBy", [](const Party& p) { return QVariant(Q(p.CreatedBy)); }},
              {"amountDue", [](const Party& p) { return QVariant(Money(p.AmountDue)); }},
          },
          {}, this)) {}

// Clearing both choices matters to partyTapped: it takes a null selectedParty_ as "no such row",
// and it sets selectedOrder_ only for a party with one order. A leftover order would otherwise go
// out with a different party.
void VelkTableDialog::Reload(const std::string& tableName) {
  selectedParty_.reset();
  selectedOrder_.clear();
  tableName_ = tableName;
  parties_->Reset(CO::GetTableParties(tableName));
  Q_EMIT reloaded();
}

void VelkTableDialog::partyTapped(const QString& partyID) {
  for (const auto& p : parties_->Items())
    if (p && p->ID == partyID.toStdString()) selectedParty_ = p;
  if (!selectedParty_) return;
  // A party with exactly one order needs no further choice, so that order's ID goes along in the
  // answer. With two or more orders only the party is reported.
  if (selectedParty_->Orders.size() == 1 && selectedParty_->Orders.front())
    selectedOrder_ = selectedParty_->Orders.front()->OrderID.value_or("");
  Close(DiagResult::Primary);
}

void VelkTableDialog::addParty() { Close(DiagResult::Secondary); }
void VelkTableDialog::close() { Close(DiagResult::None); }

// For Primary, Data holds the party's ID and Items holds at most one order ID. Other results carry
// the base answer unchanged.
DialogAnswer VelkTableDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (a.Result != DiagResult::Primary || !selectedParty_) return a;
  a.Data = selectedParty_->ID.value_or("");
  if (!selectedOrder_.empty()) a.Items = {selectedOrder_};
  return a;
}

// ---- One party ------------------------------------------------------------------------------

VelkTablePartyDialog::VelkTablePartyDialog(QObject* parent)
    : VelkDialogBase(FloorDialogNames::TablePartyDialog, true, parent),
      orders_(new RecordListModel<PartyOrder>(
          {
              {"orderId", [](const PartyOrder& o) { return QVariant(Q(o.OrderID)); }},
              {"number", [](const PartyOrder& o) { return QVariant(Q(o.OrderNum)); }},
              {"status", [](const PartyOrder& o) { return QVariant(Q(o.OrderStatus)); }},
              {"seatTime", [](const PartyOrder& o) { return QVariant(Time(o.SeatTime)); }},
              {"seatDuration", [](const PartyOrder& o) { return QVariant(Seated(o.SeatDuration())); }},
              {"staff", [](const PartyOrder& o) { return QVariant(Q(o.StaffName)); }},
              {"amountDue", [](const PartyOrder& o) { return QVariant(Money(o.AmountDue)); }},
          },
          {}, this)) {}

void VelkTablePartyDialog::Reload(const std::string& partyID) {
  selectedAction_ = ActionType::Nothing;
  selectedOrder_.clear();
  party_ = CO::GetParty(partyID);
  orders_->Reset(party_->Orders);
  Q_EMIT reloaded();
}

// Empty until Reload has set a party.
QString VelkTablePartyDialog::header() const { return party_ ? Q(party_->OrderNumberName()) : QString(); }

void VelkTablePartyDialog::orderTapped(const QString& orderID) {
  selectedOrder_ = orderID.toStdString();
  Close(DiagResult::Primary);
}

// A refused combineCheck leaves the dialog open with nothing stored. Clearing a party that still
// has open orders is reported as ConfirmClearParty, so the caller has to handle that action as
// well.
void VelkTablePartyDialog::action(int actionType) {
  auto a = ActionType(actionType);
  if (a == ActionType::Combine && !combineCheck()) return;
  if (a == ActionType::ClearParty && party_ && party_->HasOpenOrders()) a = ActionType::ConfirmClearParty;
  selectedAction_ = a;
  Close(DiagResult::Secondary);
}

void VelkTablePartyDialog::close() { Close(DiagResult::None); }

// The result decides which field counts: Data has the tapped order's ID for Primary, and Value has
// the action for Secondary.
DialogAnswer VelkTablePartyDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (a.Result == DiagResult::Primary) a.Data = selectedOrder_;
  if (a.Result == DiagResult::Secondary) a.Value = selectedAction_;
  return a;
}

// ---- The table order preview ----------------------------------------------------------------

TableOrderPreviewViewModel* TableOrderPreviewViewModel::GetInstance() {
  static TableOrderPreviewViewModel* instance = new TableOrderPreviewViewModel();
  return instance;
}

// Takes its own reference to the current order, so a later SetCurrentOrder shows up only after
// another LoadOrder. The figures are refreshed before changed() is emitted, so whoever reacts to
// the signal reads the new totals.
void TableOrderPreviewViewModel::LoadOrder(bool supportPartyFunctions) {
  order_ = OrderManager::CurrentOrder();
  party_ = supportPartyFunctions;
  figures_->Refresh();
  Q_EMIT changed();
}

QVariantMap TableOrderPreviewViewModel::order() const {
  QVariantMap m = OrderHeaderMap(order_.get());
  // Without an order the map has only what OrderHeaderMap supplies, and the three keys below are
  // absent.
  if (!order_) return m;
  m["allTableNames"] = Q(order_->AllTableNames());
  m["created"] = Q(order_->Created.ToString("M/d/yyyy h:mm tt"));
  m["status"] = Q(order_->OrderStatus);
  return m;
}

VelkTableOrderPreviewDialog::VelkTableOrderPreviewDialog(QObject* parent)
    : VelkDialogBase(FloorDialogNames::TableOrderPreviewDialog, true, parent) {}

// Wipes the action and result of an earlier showing. Only the exact text "true" turns the party
// functions on.
void VelkTableOrderPreviewDialog::Prepare(const DialogRequest& request) {
  action_ = ActionType::Nothing;
  SetDiagResult(DiagResult::None);
  viewModel()->LoadOrder(request.Arg("SupportPartyFunctions") == "true");
}

DialogAnswer VelkTableOrderPreviewDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  if (a.Result == DiagResult::Secondary) a.Value = action_;
  return a;
}

void VelkTableOrderPreviewDialog::SetBusy(bool busy) {
  if (busy_ == busy) return;
  busy_ = busy;
  Q_EMIT busyChanged();
}

// More than a test: when there is no order, or it is already paid, it shows a toast and closes the
// dialog with None. After false a caller should simply stop.
bool VelkTableOrderPreviewDialog::CanContinue() {
  const auto& order = viewModel()->CurrentOrder();
  const char* key = !order ? "NoOrder" : order->OrderStatus == "paid" ? "OrderIsClosed" : nullptr;
  if (!key) return true;
  StateManager::InfoToastEvent(Globals::GetTranslatedString(key));
  Close(DiagResult::None);
  return false;
}

// Gives true only when the server returned an order. It refuses to run while busy_ is set, so
// callers must not set the flag beforehand.
QCoro::Task<bool> VelkTableOrderPreviewDialog::SendDetailsAsync() {
  if (busy_ || !CanContinue()) co_return false;
  const QPointer<VelkTableOrderPreviewDialog> self(this);
  SetBusy(true);
  auto sent = co_await CallOrderServerAsync([] { return CO::SendOrderDetails(); });
  if (!self) co_return false;
  if (sent) {
    // The returned order becomes the current one first, because LoadOrder fetches it from
    // OrderManager; the party flag is passed on unchanged.
    OrderManager::SetCurrentOrder(sent);
    viewModel()->LoadOrder(viewModel()->SupportPartyFunctions());
  }
  SetBusy(false);
  co_return bool(sent);
}

QCoro::Task<> VelkTableOrderPreviewDialog::ActionAsync(ActionType a) {
  const QPointer<VelkTableOrderPreviewDialog> self(this);
  // Paying and splitting go on only with every line in the kitchen.
  if (a == ActionType::Payment || a == ActionType::Split) {
    const bool sent = co_await SendDetailsAsync();
    // close() does not look at busy_, so the dialog may have been closed during the send. In that
    // case, or when the send failed, the action is dropped.
    if (!self || !sent || !isOpen()) co_return;
  }
  action_ = a;
  Close(DiagResult::Secondary);
}

QCoro::Task<> VelkTableOrderPreviewDialog::SendAsync() {
  const QPointer<VelkTableOrderPreviewDialog> self(this);
  co_await SendDetailsAsync();
  // Closes whatever the send returned. isOpen() skips this when CanContinue or the user has closed
  // the dialog already.
  if (self && isOpen()) Close(DiagResult::None);
}

QCoro::Task<> VelkTableOrderPreviewDialog::CheckAsync() {
  const QPointer<VelkTableOrderPreviewDialog> self(this);
  // The check is printed and marked only once the kitchen has every line.
  if (!co_await SendDetailsAsync() || !self) co_return;
  // SendDetailsAsync cleared the flag when it finished, so printing has to set it again.
  SetBusy(true);
  const OptString id = viewModel()->CurrentOrder()->ID;
  // Capturing id by reference works because it lives in this coroutine's frame, which lasts
  // through the wait. Printing comes first: if it throws, the order is not marked.
  co_await CallOrderServerAsync([&] {
    CommunicationPrinter::PrintOrder(id);
    CO::MarkCheckRequested();
  });
  if (!self) co_return;
  SetBusy(false);
  if (isOpen()) Close(DiagResult::None);
}

void VelkTableOrderPreviewDialog::action(int actionType) {
  if (busy_) return;
  auto a = ActionType(actionType);
  // Clearing a party whose order is not closed yet is turned into the action that asks for
  // confirmation.
  if (a == ActionType::ClearParty && !viewModel()->IsClosed()) a = ActionType::ConfirmClearParty;
  LaunchGuarded(ActionAsync(a));
}

void VelkTableOrderPreviewDialog::openOrder() { Close(DiagResult::Primary); }

void VelkTableOrderPreviewDialog::send() {
  if (busy_) return;
  LaunchGuarded(SendAsync());
}

void VelkTableOrderPreviewDialog::check() {
  if (busy_ || !CanContinue()) return;
  LaunchGuarded(CheckAsync());
}

// Prints the order as it stands, without sending lines first. CanContinue is not consulted, so a
// paid order can be printed too, and the dialog stays open.
void VelkTableOrderPreviewDialog::print() {
  const auto& order = viewModel()->CurrentOrder();
  if (busy_ || !order) return;
  SetBusy(true);
  CommunicationPrinter::PrintOrder(order->ID);
  SetBusy(false);
}

void VelkTableOrderPreviewDialog::close() { Close(DiagResult::None); }

// ---- The party picker -----------------------------------------------------------------------

void SelectPartyViewModel::PopulateParties(const std::string& partyID) {
  Parties.clear();
  PartyName.clear();
  const auto all = CO::GetParties();
  // Looked up before anything is listed, so an unknown party leaves Parties empty and only
  // ErrorText set.
  const bool found = std::any_of(all.begin(), all.end(), [&](const auto& p) { return p && p->ID == partyID; });
  if (!found) {
    ErrorText = CannotCombine;
    return;
  }
  ErrorText.clear();
  for (const auto& p : all) {
    if (!p) continue;
    // The party being combined lends its name, or its tables when it has none, and is kept out of
    // the choices so it cannot be combined with itself.
    if (p->ID == partyID)
      PartyName = p->Name.value_or(p->ReadableTableString());
    else
      Parties.push_back(p);
  }
}

// Applies the change and returns the party that is now one too many, or null; it does not remove
// that party itself. Choices are kept in the order they were made, so the front is the oldest.
// With MaxSelection 2 and A and B chosen, adding C gives three and returns A. A MaxSelection below
// 1 means no limit.
std::shared_ptr<Party> SelectPartyViewModel::UpdatePartyList(const std::vector<std::shared_ptr<Party>>& added,
                                                             const std::vector<std::shared_ptr<Party>>& removed) {
  for (const auto& p : removed) std::erase(PartiesToCombine, p);
  PartiesToCombine.insert(PartiesToCombine.end(), added.begin(), added.end());
  if (MaxSelection >= 1 && int(PartiesToCombine.size()) > MaxSelection) return PartiesToCombine.front();
  return nullptr;
}

VelkPartySelectDialog::VelkPartySelectDialog(QObject* parent)
    : VelkDialogBase(DialogManager::Names::PartySelectionDialog, false, parent) {}

void VelkPartySelectDialog::InitNewSelection(const std::string& partyID, int maxSelection, std::string header,
                                             std::string message, std::string cta) {
  header_ = std::move(header);
  message_ = std::move(message);
  cta_ = std::move(cta);
  // Choices are compared by pointer with the entries of Parties, so they are dropped before that
  // list is filled anew.
  vm_.PartiesToCombine.clear();
  vm_.MaxSelection = maxSelection;
  vm_.PopulateParties(partyID);
  Q_EMIT reloaded();
  Q_EMIT selectionChanged();
}

void VelkPartySelectDialog::Prepare(const DialogRequest& r) {
  // A missing MaxSelection, or one that is not a number, becomes 0 and so sets no limit.
  InitNewSelection(r.Arg("PartyID"), QString::fromStdString(r.Arg("MaxSelection", "0")).toInt(), r.Arg("Header"),
                   r.Arg("Message"), r.Arg("Cta"));
}

// The IDs come in the order of choosing, oldest first.
std::vector<std::string> VelkPartySelectDialog::GetSelectedParties() const {
  std::vector<std::string> ids;
  for (const auto& p : vm_.PartiesToCombine) ids.push_back(p->ID.value_or(""));
  return ids;
}

QVariantList VelkPartySelectDialog::parties() const {
  QVariantList rows;
  for (const auto& p : vm_.Parties) {
    const bool chosen = std::find(vm_.PartiesToCombine.begin(), vm_.PartiesToCombine.end(), p) != vm_.PartiesToCombine.end();
    rows.push_back(QVariantMap{{"partyId", Q(p->ID)},
                               {"tables", Q(p->ReadableTableString())},
                               {"createdBy", Q(p->CreatedBy)},
                               {"size", p->PartySize},
                               {"amountDue", Money(p->AmountDue)},
                               {"selected", chosen}});
  }
  return rows;
}

void VelkPartySelectDialog::toggle(const QString& partyID) {
  std::shared_ptr<Party> party;
  for (const auto& p : vm_.Parties)
    if (p->ID == partyID.toStdString()) party = p;
  if (!party) return;
  const bool chosen = std::find(vm_.PartiesToCombine.begin(), vm_.PartiesToCombine.end(), party) != vm_.PartiesToCombine.end();
  // With a limit of 1, tapping B while A is chosen adds B, gets A back and removes it below, so
  // the tap works as a switch. An ID not on the list has already been ignored.
  auto drop = chosen ? vm_.UpdatePartyList({}, {party}) : vm_.UpdatePartyList({party}, {});
  // Past the limit the oldest choice is unselected, which removes it in turn.
  if (drop) vm_.UpdatePartyList({}, {drop});
  Q_EMIT selectionChanged();
}

void VelkPartySelectDialog::combine() { Close(DiagResult::Primary); }

void VelkPartySelectDialog::close() {
  // MakeAnswer lists the chosen parties whatever the result, so they are cleared here to give a
  // cancelled dialog an empty list.
  vm_.PartiesToCombine.clear();
  Close(DiagResult::Secondary);
}

DialogAnswer VelkPartySelectDialog::MakeAnswer() const {
  DialogAnswer a = VelkDialogBase::MakeAnswer();
  a.Items = GetSelectedParties();
  return a;
}

}  // namespace velk
