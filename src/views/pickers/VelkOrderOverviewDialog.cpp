/*
 * Lists the orders of one split group and answers with the id of the one tapped. Prepare runs
 * LoadGroup, which fills the row model and the header and forgets any earlier choice. Both click
 * handlers settle selectedOrderID_ first, then empty the list and close; MakeAnswer reads that id,
 * so it has to be right before Close is called.
 */
#include "views/pickers/VelkOrderOverviewDialog.h"

#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "shell/core/Converters.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {


// Whether the branch shows the platform column for orders of this type.
bool ShowsPlatform(const SimpleOrderDTO& o) {
  // An order without a type is converted as an empty string. A result that holds no Visibility
  // counts as hidden.
  const auto shown = Converters::Convert("DeliveryPlatformDisplay", ConvValue(o.OrderType.value_or("")));
  const auto* visibility = std::get_if<Visibility>(&shown);
  return visibility && *visibility == Visibility::Visible;
}

RecordListModel<SimpleOrderDTO>::Roles Roles() {
  using O = SimpleOrderDTO;
  return {
      {"orderId", [](const O& o) { return QVariant(Q(o.ID)); }},
      {"number", [](const O& o) { return QVariant(QString::fromStdString(o.AdjustedOrderNumber())); }},
      {"orderType", [](const O& o) { return QVariant(Q(o.OrderType)); }},
      {"orderTypeText", [](const O& o) { return QVariant(QString::fromStdString(o.OrderTypeString())); }},
      {"status", [](const O& o) { return QVariant(Q(o.OrderStatus)); }},
      {"tableName", [](const O& o) { return QVariant(Q(o.TableName)); }},
      {"serverName", [](const O& o) { return QVariant(Q(o.ServerName)); }},
      {"customerName", [](const O& o) { return QVariant(Q(o.CustomerName)); }},
      {"customerPhone", [](const O& o) { return QVariant(Q(o.CustomerPhone)); }},
      {"customerAddress", [](const O& o) { return QVariant(Q(o.CustomerAddress)); }},
      {"created", [](const O& o) { return QVariant(QString::fromStdString(o.CreatedTimeForDisplay.ToString("M/d h:mm tt"))); }},
      {"total", [](const O& o) { return QVariant(QString::fromStdString(DecimalUtil::ToMoney(o.TotalAmount))); }},
      {"origin", [](const O& o) { return QVariant(Q(o.Origin)); }},
      {"platform", [](const O& o) { return QVariant(Q(o.OriginPlatform)); }},
      {"showPlatform", [](const O& o) { return QVariant(ShowsPlatform(o)); }},
  };
}

}  // namespace

VelkOrderOverviewDialog::VelkOrderOverviewDialog(QObject* parent)
    : VelkDialogBase(QString::fromLatin1(DialogManager::Names::OrderOverviewDialog), false, parent), orders_(Roles()) {}

void VelkOrderOverviewDialog::Prepare(const DialogRequest& request) { LoadGroup(request.Arg("OrderGroupID")); }

void VelkOrderOverviewDialog::LoadGroup(const std::string& orderGroupID) {
  auto group = CommunicationOrder::GetSplitOrders(orderGroupID);
  // Null entries go first, because front() is dereferenced below and the header counts what is
  // left: two orders and one null give "(2)".
  std::erase(group, nullptr);
  QString header;
  if (!group.empty())
    header = QStringLiteral("%1 (%2)").arg(Q(group.front()->OrderGroupParent)).arg(qsizetype(group.size()));
  // The header is built before this line, since the move takes the orders out of group. An unknown
  // or empty group leaves no rows and an empty header.
  orders_.Reset(std::move(group));
  SetField(header_, header, "header");
  // Drops the id of an earlier showing, so that only a tap made in this one can be answered.
  selectedOrderID_.reset();
}

DialogAnswer VelkOrderOverviewDialog::MakeAnswer() const {
  DialogAnswer a;
  a.Result = DiagResultValue();
  a.Data = selectedOrderID_;
  return a;
}

// Clears what is shown but leaves selectedOrderID_ alone, because MakeAnswer still needs it after
// a tap.
void VelkOrderOverviewDialog::Empty() {
  orders_.Clear();
  SetField(header_, QString(), "header");
}

void VelkOrderOverviewDialog::Order_Click(const std::string& orderID) {
  // The id is copied before Empty drops the rows, so it does not depend on them afterwards.
  selectedOrderID_ = orderID;
  Empty();
  Close(DiagResult::Primary);
}

void VelkOrderOverviewDialog::Close_Click() {
  selectedOrderID_.reset();
  Empty();
  Close(DiagResult::Secondary);
}

void VelkOrderOverviewDialog::orderClicked(const QString& orderID) {
  Guarded([&] { Order_Click(orderID.toStdString()); });
}

void VelkOrderOverviewDialog::close() {
  Guarded([&] { Close_Click(); });
}

}  // namespace velk
