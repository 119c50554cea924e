/*
 * Lets staff pick several orders from a list and answers with the picks. Prepare hands the texts
 * and the maximum to InitNewSelection, whose LoadOrder call makes the view model announce its
 * orders, and that signal fills the rows. The picks live in vm_ alone: toggle reports a change to
 * it through OrderSelection_Changed, and the rows are then refreshed to show it.
 */
#include "views/pickers/VelkOrderSelectDialog.h"

#include "shell/core/DialogManager.h"
#include "shell/core/DialogRules.h"
#include "shell/core/Launch.h"

namespace velk {

VelkOrderSelectDialog::VelkOrderSelectDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(DialogManager::Names::OrderSelectionDialog), false, parent),
      rows_({
          {"orderId", [](const SimplePartyOrder& o) { return QVariant(ToQ(o.OrderID.value_or(""))); }},
          {"tableName", [](const SimplePartyOrder& o) { return QVariant(ToQ(o.TableName.value_or(""))); }},
          {"orderNumber", [](const SimplePartyOrder& o) { return QVariant(ToQ(o.OrderNumber.value_or(""))); }},
          {"serverName", [](const SimplePartyOrder& o) { return QVariant(ToQ(o.ServerName.value_or(""))); }},
          {"partySize", [](const SimplePartyOrder& o) { return QVariant(o.PartySize); }},
          {"sameParty", [](const SimplePartyOrder& o) { return QVariant(o.SameParty); }},
          {"picked", [this](const SimplePartyOrder& o) { return QVariant(vm_.IsPicked(&o)); }},
      }) {
  // Connected in the constructor, so it is in place before the first LoadOrder.
  connect(&vm_, &SelectOrderViewModel::OrdersChanged, this, [this] { rows_.Reset(vm_.OrdersOffered()); });
}

void VelkOrderSelectDialog::Prepare(const DialogRequest& request) {
  InitNewSelection(DialogRules::InputAsInt(request.Arg("MaxSelection", "0")), request.Arg("Header"),
                   request.Arg("Message"), request.Arg("Cta"));
}

void VelkOrderSelectDialog::InitNewSelection(int maximum, const std::string& header, const std::string& message,
                                             const std::string& cta) {
  header_ = ToQ(header);
  message_ = ToQ(message);
  cta_ = ToQ(cta);
  // The translated column texts share this signal, so they are read again at each showing too.
  Q_EMIT preparedChanged();
  vm_.LoadOrder(maximum);
}

DialogAnswer VelkOrderSelectDialog::MakeAnswer() const {
  DialogAnswer a;
  a.Result = DiagResultValue();
  a.Value = GetSelectedOrders();
  return a;
}

// With a maximum of 2 and A and B picked, a tap on C makes UpdateOrderList return A; the nested
// call then passes A as deselected.
void VelkOrderSelectDialog::OrderSelection_Changed(const SelectOrderViewModel::Orders& selected,
                                                   const SelectOrderViewModel::Orders& deselected) {
  // A pick past the maximum: the oldest pick leaves the selection, which is a change of its own.
  if (auto dropped = vm_.UpdateOrderList(selected, deselected)) OrderSelection_Changed({}, {dropped});
  // The "picked" role asks vm_ when it is read, so the rows need a refresh after each change of
  // the picks.
  rows_.Refresh();
}

void VelkOrderSelectDialog::Combine_Click() { Close(DiagResult::Primary); }

void VelkOrderSelectDialog::Close_Click() {
  // The answer is made as the dialog hides: no picks by then.
  vm_.ClearPicks();
  rows_.Refresh();
  Close(DiagResult::Secondary);
}

void VelkOrderSelectDialog::toggle(int row) {
  Guarded([&] {
    // A row number without an order behind it is ignored.
    auto order = rows_.At(row);
    if (!order) return;
    if (vm_.IsPicked(order.get()))
      OrderSelection_Changed({}, {order});
    else
      OrderSelection_Changed({order}, {});
  });
}

void VelkOrderSelectDialog::combine() {
  Guarded([&] { Combine_Click(); });
}

void VelkOrderSelectDialog::close() {
  Guarded([&] { Close_Click(); });
}

}  // namespace velk
