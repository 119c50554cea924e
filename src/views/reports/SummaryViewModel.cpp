/*
 * Builds the daily summary: it fetches the orders since the last close-out, filters them and keeps
 * the totals, captions and payout figures that the page and the print use. FetchSummary fills
 * summaryOrders_, and FilterSummary derives everything shown from that list, so changing a filter
 * needs no new request. Ticks and the status tab are only inputs; they take effect when
 * FilterSummary runs. The payouts tab has its own list and totals, filled by UpdatePayout, and
 * isPayout_ tells which of the two views is active.
 */
#include "views/reports/SummaryViewModel.h"

#include <algorithm>
#include <any>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/PaymentStrings.h"
#include "services/CommunicationOrder.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Row = PosDailySummaryDetail;

std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

// A row's value as the filters compare it.
std::string ValueText(const CheckBoxItemEntity& e) {
  // The pointer form of any_cast gives null for another type instead of throwing. A time option
  // holds a ShiftSlot, so it would give an empty text here.
  if (const auto* s = std::any_cast<std::string>(&e.Value)) return *s;
  return {};
}

// One check inside an opened group. Its keys largely mirror the row roles below, but the number
// comes from AdjustedOrderNumber, while a row uses ModifiedReceiptNum.
QVariantMap SubOrder(const Row& r) {
  return {{"id", Q(r.ID)},
          {"number", Q(r.AdjustedOrderNumber())},
          {"orderType", Q(r.OrderTypeString())},
          {"tableName", Q(r.TableName)},
          {"server", Q(r.Server)},
          {"status", Q(r.OrderStatus)},
          {"subtotal", Money(r.Subtotal)},
          {"tax", Money(r.Tax)},
          {"tip", Money(r.Tip)},
          {"discount", Money(r.Discount)},
          {"total", Money(r.Total)},
          {"paid", Money(r.Paid)},
          {"amountDue", Money(r.AmountDue)},
          {"payment", Q(r.Payment())}};
}

// A row counts as a group only from two orders up, the same limit OrderTappedAsync uses to decide
// between opening the group and showing a preview.
GetterRolesModel<Row>::Roles RowRoles() {
  return {
      {"orderId", [](const Row& r) { return QVariant(Q(r.ID)); }},
      {"number", [](const Row& r) { return QVariant(Q(r.ModifiedReceiptNum())); }},
      {"orderType", [](const Row& r) { return QVariant(Q(r.OrderTypeString())); }},
      {"tableName", [](const Row& r) { return QVariant(Q(r.TableName)); }},
      {"server", [](const Row& r) { return QVariant(Q(r.Server)); }},
      {"status", [](const Row& r) { return QVariant(Q(r.OrderStatus)); }},
      {"subtotal", [](const Row& r) { return QVariant(Money(r.Subtotal)); }},
      {"tax", [](const Row& r) { return QVariant(Money(r.Tax)); }},
      {"tip", [](const Row& r) { return QVariant(Money(r.Tip)); }},
      {"discount", [](const Row& r) { return QVariant(Money(r.Discount)); }},
      {"total", [](const Row& r) { return QVariant(Money(r.Total)); }},
      {"paid", [](const Row& r) { return QVariant(Money(r.Paid)); }},
      {"amountDue", [](const Row& r) { return QVariant(Money(r.AmountDue)); }},
      {"payment", [](const Row& r) { return QVariant(Q(r.Payment())); }},
      {"isGroup", [](const Row& r) { return QVariant(r.Orders.size() > 1); }},
      {"expanded", [](const Row& r) { return QVariant(r.IsExpanded); }},
      {"subOrders",
       [](const Row& r) {
         QVariantList subs;
         // A closed group gives an empty list, so its checks are converted only while it is open.
         if (r.IsExpanded)
           for (const auto& s : r.Orders)
             if (s) subs << SubOrder(*s);
         return QVariant(subs);
       }},
  };
}

GetterRolesModel<Payout>::Roles PayoutRoles() {
  return {
      {"payoutTime", [](const Payout& p) { return QVariant(Q(p.PayoutTime.ToString("MM/dd/yy hh:mm tt"))); }},
      {"payoutBy", [](const Payout& p) { return QVariant(Q(p.PayoutBy)); }},
      {"payoutTo", [](const Payout& p) { return QVariant(Q(p.PayoutTo)); }},
      {"category", [](const Payout& p) { return QVariant(Q(p.PayoutCategory)); }},
      {"paymentType", [](const Payout& p) { return QVariant(Q(Globals::GetPaymentTypeName(p.PaymentType))); }},
      {"amount", [](const Payout& p) { return QVariant(Money(p.Amount)); }},
      {"description", [](const Payout& p) { return QVariant(Q(p.Description)); }},
      {"status", [](const Payout& p) { return QVariant(Q(p.Status())); }},
      {"isVoid", [](const Payout& p) { return QVariant(p.IsDeleted); }},
  };
}

std::shared_ptr<CheckBoxItemEntity> Option(std::string name, std::any value) {
  return std::make_shared<CheckBoxItemEntity>(std::move(name), std::move(value), true);
}

}  // namespace

SummaryViewModel* SummaryViewModel::GetInstance() {
  static SummaryViewModel* instance = new SummaryViewModel();
  return instance;
}

SummaryViewModel::SummaryViewModel()
    : shown_(new RecordListModel<Row>(RowRoles(), [](const Row& r) { return std::vector<_VelkModelBase*>{const_cast<Row*>(&r)}; },
                                      this)),
      payouts_(new RecordListModel<Payout>(PayoutRoles(), {}, this)) {
  PopulateOptions();
}

void SummaryViewModel::ResetForTests() {
  auto* vm = GetInstance();
  vm->summaryOrders_.clear();
  vm->shown_->Clear();
  vm->payouts_->Clear();
  vm->orderSummary_.Update({});
  // The plain fields are reset directly, without their change signals.
  vm->selectedStatus_.clear();
  vm->isPayout_ = false;
  vm->cashPaid_ = vm->otherPaid_ = vm->totalPaid_ = Decimal();
  vm->numOfPayout_ = 0;
  for (auto& c : vm->captions_) c.clear();
  vm->PopulateOptions();
}

// These names are the keys QML uses: FilterByName reads them back, and filters() and captions()
// return their maps under them. A name changed here must change in the QML too.
const char* SummaryViewModel::FilterName(Filter filter) {
  switch (filter) {
    case Filter::Time: return "TimeFlyout";
    case Filter::OrderType: return "OrderTypeFlyout";
    case Filter::Staff: return "EmployeeFlyout";
    case Filter::Payment: return "PaymentFlyout";
    case Filter::Terminal: return "TerminalFlyout";
  }
  return "";
}

// Writes filter only on a match, so the caller must test the result before using it.
bool SummaryViewModel::FilterByName(const QString& name, Filter& filter) {
  for (Filter f : AllFilters)
    if (name == QLatin1String(FilterName(f))) {
      filter = f;
      return true;
    }
  return false;
}

// Returns the member list itself, not a copy, so that ticks set through it last. The return after
// the switch is reached only by a value outside the enum.
SummaryViewModel::Options& SummaryViewModel::Combo(Filter filter) {
  switch (filter) {
    case Filter::Time: return time_;
    case Filter::OrderType: return orderType_;
    case Filter::Staff: return staff_;
    case Filter::Payment: return payment_;
    case Filter::Terminal: return terminal_;
  }
  return time_;
}

void SummaryViewModel::PopulateOptions() {
  time_.clear();
  // A time option carries the whole slot, because it is matched by its start and end. The other
  // lists carry a text that is compared with the row.
  if (const auto slots = BranchData::GetShiftSlots())
    for (const auto& s : *slots)
      if (s) time_.push_back(Option(s->Name.value_or(""), s));
  // The names are translated but the values are not: they must equal a row's OrderType exactly,
  // including case.
  orderType_ = {Option(Tr("StayText/Text") + "/" + Tr("DineInText/Text"), std::string("stay")),
                Option(Tr("ToGoText/Text"), std::string("to go")), Option(Tr("PickupText/Text"), std::string("pickup")),
                Option(Tr("DeliveryText/Text"), std::string("delivery"))};
  staff_.clear();
  if (const auto staffs = BranchData::GetStaffs())
    for (const auto& s : *staffs)
      if (s) staff_.push_back(Option(s->NickName.value_or(""), s->NickName.value_or("")));
  // Here too the value can differ from the name: "Credit Card" is looked up as "credit" among a
  // row's payments.
  payment_ = {Option("Cash", std::string("cash")),           Option("Voucher", std::string("voucher")),
              Option("Certificate", std::string("certificate")), Option("Coupon", std::string("coupon")),
              Option("Credit Card", std::string("credit")),   Option("Gift Card", std::string("gift card"))};
  terminal_.clear();
  for (const auto& name : CO::GetTerminals()) terminal_.push_back(Option(name, name));
  Q_EMIT FiltersChanged();
}

void SummaryViewModel::SetIsPayout(bool value) { SetField(isPayout_, value, "IsPayout"); }

void SummaryViewModel::FetchSummary() {
  SetIsPayout(false);
  // Stays in force when the call below throws; the request then covers only the moment between
  // this time and the second Now.
  DateTime start = DateTime::Now();
  try {
    start = CO::GetLastCloseOutTime();
  } catch (const std::exception&) {
    // An answer that is no date and time counts as none.
  }
  summaryOrders_.clear();
  // Null entries are dropped here, which lets FilterSummary use every row without a test.
  for (auto& r : CO::GetSummaryOrders(start, DateTime::Now()))
    if (r) summaryOrders_.push_back(std::move(r));
  // Ticks and status survive a fetch and are applied to the new rows at once.
  FilterSummary();
}

// Changes the status only. The rows keep the old filter until FetchSummary or FilterSummary runs.
void SummaryViewModel::ClearOrderStatus() { SetField(selectedStatus_, std::string(), "SelectedOrderStatus"); }

void SummaryViewModel::UpdateOrderStatusFilter(const std::string& status) {
  SetIsPayout(false);
  SetField(selectedStatus_, status, "SelectedOrderStatus");
  FilterSummary();
}

// A row must pass every filter that has a tick, but within one filter a single match is enough.
// Ticking Pickup, Delivery and Cash keeps the pickup or delivery orders with a cash payment. The
// work always starts from summaryOrders_, so loosening a filter brings rows back.
void SummaryViewModel::FilterSummary() {
  const auto checked = [](const Options& list) {
    Options out;
    for (const auto& e : list)
      if (e && e->IsChecked()) out.push_back(e);
    return out;
  };
  const Options terminals = checked(terminal_), staff = checked(staff_), types = checked(orderType_),
                payments = checked(payment_), times = checked(time_);
  const auto join = [](const Options& list) {
    std::string text;
    // Ticking Ann and Bob gives "Ann, Bob". With no ticks the text stays empty, and Caption falls
    // back to the filter's title.
    for (const auto& e : list) text += (text.empty() ? "" : ", ") + e->Name.value_or("");
    return text;
  };
  captions_[int(Filter::Terminal)] = join(terminals);
  captions_[int(Filter::Staff)] = join(staff);
  captions_[int(Filter::OrderType)] = join(types);
  captions_[int(Filter::Payment)] = join(payments);
  captions_[int(Filter::Time)] = join(times);
  Q_EMIT CaptionsChanged();

  const auto anyValue = [](const Options& list, const OptString& value) {
    // No tick means no restriction. Once something is ticked, a row without a value fails.
    if (list.empty()) return true;
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return value && ValueText(*e) == *value; });
  };
  Rows passing;
  for (const auto& r : summaryOrders_) {
    if (!anyValue(terminals, r->Terminal) || !anyValue(staff, r->Server) || !anyValue(types, r->OrderType)) continue;
    // An order can have several payments, and one match is enough: cash plus credit passes with
    // only Cash ticked. An order without payments fails as soon as any payment is ticked.
    if (!payments.empty() && std::none_of(payments.begin(), payments.end(), [&](const auto& e) {
          const std::string want = ValueText(*e);
          return std::any_of(r->Payments.begin(), r->Payments.end(), [&](const OptString& p) { return p == want; });
        }))
      continue;
    // The start belongs to the slot and the end does not: a slot from 11:00 to 16:00 takes an
    // order of 11:00 but not one of 16:00, so adjoining slots never both claim an order.
    if (!times.empty() && std::none_of(times.begin(), times.end(), [&](const auto& e) {
          const auto* slot = std::any_cast<std::shared_ptr<ShiftSlot>>(&e->Value);
          return slot && *slot && (*slot)->Start <= r->OrderTime && r->OrderTime < (*slot)->End;
        }))
      continue;
    // An empty status stands for all orders.
    if (!selectedStatus_.empty() && r->OrderStatus != selectedStatus_) continue;
    passing.push_back(r);
  }
  // The totals must be taken before the next line, which moves the rows out of passing.
  orderSummary_.Update(passing);
  shown_->Reset(std::move(passing));
  Q_EMIT OrderSummaryChanged();
}

// Unticks every entry, disabled ones included. Rows and captions stay as they are until
// FilterSummary runs.
void SummaryViewModel::ClearFilter(Filter filter) {
  for (const auto& e : Combo(filter))
    if (e) e->SetIsChecked(false);
  Q_EMIT FiltersChanged();
}

void SummaryViewModel::SetChecked(Filter filter, int index, bool checked) {
  Options& list = Combo(filter);
  // An index outside the list or a disabled entry is ignored without a signal.
  if (index < 0 || index >= int(list.size()) || !list[std::size_t(index)]->IsEnabled) return;
  list[std::size_t(index)]->SetIsChecked(checked);
  Q_EMIT FiltersChanged();
}

std::string SummaryViewModel::Caption(Filter filter) const {
  // Holds the ticks as of the last FilterSummary, so the caption matches the rows shown and not a
  // box just ticked in an open flyout. The enum value is the array index, so captions_ needs a
  // place for each filter.
  const std::string& text = captions_[int(filter)];
  if (!text.empty()) return text;
  switch (filter) {
    case Filter::Time: return Tr("SummaryTimeSlot/Text");
    case Filter::OrderType: return Tr("SummaryOrderType/Text");
    case Filter::Staff: return Tr("SummaryEmployee/Text");
    case Filter::Payment: return Tr("SummaryPayment/Text");
    case Filter::Terminal: return Tr("SummaryTerminal/Text");
  }
  return {};
}

void SummaryViewModel::UpdatePayout() {
  SetIsPayout(true);
  // Asks for today's payouts, not for those since the last close-out as the orders do. Without an
  // answer the list is emptied and the totals become zero.
  const auto payouts = CO::GetPayouts(DateTime::Now());
  std::vector<std::shared_ptr<Payout>> rows;
  if (payouts)
    for (const auto& p : *payouts)
      if (p) rows.push_back(p);
  payouts_->Reset(std::move(rows));
  // Reads the rows from payouts_, so it must follow the Reset.
  CalculatePayoutTotals();
}

void SummaryViewModel::CalculatePayoutTotals() {
  cashPaid_ = otherPaid_ = Decimal();
  numOfPayout_ = 0;
  for (const auto& p : payouts_->Items()) {
    if (p->IsDeleted) continue;  // listed, not counted
    (p->PaymentType == PaymentStrings::CASH ? cashPaid_ : otherPaid_) += p->Amount;
    ++numOfPayout_;
  }
  totalPaid_ = cashPaid_ + otherPaid_;
  Q_EMIT PayoutTotalsChanged();
}

SummaryPrintRequest SummaryViewModel::MakePrintRequest() const {
  SummaryPrintRequest request;
  // These totals and the rows in shown_ come from the same FilterSummary run, so the print agrees
  // with the screen.
  request.Count = orderSummary_.AllOrderCount;
  request.Total = orderSummary_.OrderTotals;
  request.Paid = orderSummary_.PaidAmount;
  request.Unpaid = orderSummary_.UnpaidAmount;
  request.Void = orderSummary_.VoidAmount;
  request.Tips = orderSummary_.TipsAmount;
  // Orders of any other status, void ones for instance, get no line of their own in the print.
  const auto listed = [](const Row& r) { return r.OrderStatus == "paid" || r.OrderStatus == "open"; };
  for (const auto& r : shown_->Items()) {
    // A group prints its checks, not itself, and each is judged by its own status: a group with
    // one paid and one void check gives one line.
    if (!r->Orders.empty()) {
      for (const auto& s : r->Orders)
        if (s && listed(*s)) request.CreateDetail(*s);
    } else if (listed(*r)) {
      request.CreateDetail(*r);
    }
  }
  return request;
}

QVariantMap SummaryViewModel::orderSummary() const {
  const PosDailySummary& s = orderSummary_;
  return {{"all", s.AllOrderCount},       {"closed", s.CloseOrderCount},    {"open", s.OpenOrderCount},
          {"void", s.VoidOrderCount},     {"guests", s.NumberOfGuests},     {"totals", Money(s.OrderTotals)},
          {"paid", Money(s.PaidAmount)},  {"tips", Money(s.TipsAmount)},    {"unpaid", Money(s.UnpaidAmount)},
          {"voidAmount", Money(s.VoidAmount)}};
}

QVariantMap SummaryViewModel::filters() const {
  QVariantMap m;
  for (Filter f : AllFilters) {
    QVariantList rows;
    // Combo is not const because SetChecked needs the live list; here the entries are only read.
    // PopulateOptions adds no null entries, so none is tested for.
    for (const auto& e : const_cast<SummaryViewModel*>(this)->Combo(f))
      rows << QVariantMap{{"name", Q(e->Name)}, {"checked", e->IsChecked()}, {"enabled", e->IsEnabled}};
    m.insert(QLatin1String(FilterName(f)), rows);
  }
  return m;
}

QVariantMap SummaryViewModel::captions() const {
  QVariantMap m;
  // Each filter gets a text, either its ticked names or its translated title.
  for (Filter f : AllFilters) m.insert(QLatin1String(FilterName(f)), Q(Caption(f)));
  return m;
}

QVariantMap SummaryViewModel::payoutTotals() const {
  // The figures of the last CalculatePayoutTotals; reading them asks the server for nothing.
  return {{"cash", Money(cashPaid_)}, {"other", Money(otherPaid_)}, {"total", Money(totalPaid_)}, {"count", numOfPayout_}};
}

}  // namespace velk
