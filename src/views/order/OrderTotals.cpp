/*
 * Turns an order into the rows of figures a screen lists, and keeps a Qt list model of them in
 * step with the current order. The build goes through the order once and drops the rows that the
 * screen's set leaves out, so the sequence of its calls is the sequence on screen. The model
 * subscribes to both events of the order manager, and either one makes it rebuild all its rows on
 * its own thread. Views then read the stored rows through the role functions, which format amounts
 * as money.
 */
#include "views/order/OrderTotals.h"

#include <QPointer>
#include <QThread>

#include "model/Globals.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

// Payment, Paid, Balance and Change are the kinds that differ by screen; any other kind falls to
// the default and shows in every set. OrderPage therefore gets none of the four, while
// CustomerDisplay gets Paid and Change. A new kind shows everywhere until it has a case here.
bool Shows(FigureSet set, FigureKind kind) {
  using K = FigureKind;
  switch (kind) {
    case K::Payment:
      return set == FigureSet::PaymentPage || set == FigureSet::OrderPreview || set == FigureSet::TablePreview;
    case K::Paid:
      return set == FigureSet::PaymentPage || set == FigureSet::CustomerDisplay;
    case K::Balance:
      return set == FigureSet::OrderPreview;
    case K::Change:
      return set == FigureSet::CustomerDisplay;
    default:
      return true;
  }
}

// Discounts and promotions take from the total, whichever sign the server wrote them with.
Decimal Reduction(const Decimal& amount) { return amount.IsNegative() ? amount : -amount; }

}  // namespace

const char* FigureKindName(FigureKind kind) {
  switch (kind) {
    case FigureKind::Subtotal: return "subtotal";
    case FigureKind::Discount: return "discount";
    case FigureKind::Surcharge: return "surcharge";
    case FigureKind::Promotion: return "promotion";
    case FigureKind::Tax: return "tax";
    case FigureKind::IncludedTax: return "includedTax";
    case FigureKind::ServiceCharge: return "serviceCharge";
    case FigureKind::Gratuity: return "gratuity";
    case FigureKind::Tips: return "tips";
    case FigureKind::DeliveryFee: return "deliveryFee";
    case FigureKind::Total: return "total";
    case FigureKind::Deposit: return "deposit";
    case FigureKind::Payment: return "payment";
    case FigureKind::Paid: return "paid";
    case FigureKind::Balance: return "balance";
    case FigureKind::Change: return "change";
  }
  // Reached only by a value outside the enum, since every kind returns above. Without a default
  // the compiler can warn when a new kind lacks its name.
  return "";
}

std::vector<OrderFigure> OrderFigures(const Order& order, FigureSet set) {
  using K = FigureKind;
  std::vector<OrderFigure> rows;
  const auto fixed = [&](K kind, const char* key, const Decimal& amount) {
    if (Shows(set, kind)) rows.push_back({kind, key, {}, amount});
  };
  // The charges shown only when there is one.
  const auto charged = [&](K kind, const char* key, const Decimal& amount) {
    // Strictly above zero: 0.00 and negative amounts give no row, and fixed still applies the set.
    if (amount > Decimal()) fixed(kind, key, amount);
  };
  // A missing name still gives a row, with an empty text, so its amount stays in the list.
  const auto named = [&](K kind, const OptString& name, const Decimal& amount) {
    if (Shows(set, kind)) rows.push_back({kind, {}, name.value_or(""), amount});
  };

  fixed(K::Subtotal, "OrderSubtotalText/Text", order.SubtotalAmount());
  // A discount stored as 5.00 or as -5.00 ends up as a row of -5.00.
  for (const auto& d : order.DiscountList)
    if (d) named(K::Discount, d->Name, Reduction(d->Amount));
  for (const auto& s : order.SurchargeList)
    if (s) named(K::Surcharge, s->Name, s->Amount());
  for (const auto& p : order.PromotionList)
    if (p) named(K::Promotion, p->Name, Reduction(p->Amount));
  for (const auto& t : order.TaxList)
    if (t) named(t->InclusiveTax ? K::IncludedTax : K::Tax, t->FormattedName(), t->Amount);
  charged(K::ServiceCharge, "OrderServiceChargeText/Text", order.ServiceChargeAmount());
  charged(K::Gratuity, "OrderGratuityText/Text", order.GratutityAmount);
  charged(K::Tips, "OrderTipsText/Text", order.TipsAmount());
  charged(K::DeliveryFee, "OrderDeliveryFeeText/Text", order.DeliveryFee());
  fixed(K::Total, "OrderTotalText/Text", order.TotalAmount());
  charged(K::Deposit, "OrderDepositText/Text", order.DepositAmount());
  for (const auto& p : order.PaymentList) {
    if (!p) continue;
    // An empty note counts as none, and the row then takes the name of the payment type.
    const bool noted = p->PaymentTypeNote.has_value() && !p->PaymentTypeNote->empty();
    named(K::Payment, noted ? p->PaymentTypeNote : Globals::GetPaymentTypeName(p->PaymentType), p->PaidAmount);
  }
  fixed(K::Paid, "OrderPaidText/Text", order.PaidAmount);
  // Goes below zero when more was paid than is due: a total of 20.00 with 25.00 paid gives -5.00.
  fixed(K::Balance, "OrderBalanceText/Text", order.TotalAmount() - order.PaidAmount);
  // Change only when the payments came to more than the total.
  if (order.ChangeAmount() > Decimal()) fixed(K::Change, "OrderChangeText/Text", order.ChangeAmount());
  return rows;
}

QVariantMap OrderHeaderMap(const Order* order) {
  QVariantMap t;
  if (!order) return t;
  t["orderNumber"] = Q(order->GetAdjustedOrderNumber());
  t["tableName"] = Q(order->TableName);
  t["guests"] = order->NumOfGuest();
  t["serverName"] = Q(order->ServerName);
  t["customerName"] = Q(order->CustomerName());
  t["customerPhone"] = Q(order->CustomerPhone);
  t["customerAddress"] = Q(order->CustomerAddress);
  t["note"] = Q(order->Note());
  return t;
}

// ---- The list model -------------------------------------------------------------------------

OrderTotals::OrderTotals(FigureSet set, QObject* parent) : QAbstractListModel(parent), set_(set) {
  Follow();
  Refresh();
}

OrderTotals::~OrderTotals() = default;

void OrderTotals::Follow() {
  const auto handler = [this](const void*, const std::shared_ptr<Order>&) {
    // A model must be reset on the thread it lives in, so an event raised there refreshes at once
    // and one from another thread is queued below.
    if (QThread::currentThread() == thread()) {
      Guarded([&] { Refresh(); });
      return;
    }
    // The queued call runs later, when the model may be gone; self is then null and nothing is
    // read.
    QPointer<OrderTotals> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self) Guarded([&] { self->Refresh(); }); }, Qt::QueuedConnection);
  };
  changed_ = OrderSubscription(OrderManager::OrderChangedEvent, handler);
  updated_ = OrderSubscription(OrderManager::OrderUpdateEvent, handler);
}

void OrderTotals::Refresh() {
  const auto order = OrderManager::CurrentOrder();
  const int before = Count();
  beginResetModel();
  rows_ = order ? OrderFigures(*order, set_) : std::vector<OrderFigure>{};
  endResetModel();
  // Sent after the reset ends, so that listeners read the new rows. refreshed follows every time,
  // because the total can change while the count stays the same.
  if (Count() != before) Q_EMIT countChanged();
  Q_EMIT refreshed();
}

QString OrderTotals::TotalText() const {
  for (const auto& r : rows_)
    if (r.Kind == FigureKind::Total) return Money(r.Amount);
  return {};
}

int OrderTotals::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant OrderTotals::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const OrderFigure& r = rows_[std::size_t(index.row())];
  switch (role) {
    case KindRole: return QString::fromLatin1(FigureKindName(r.Kind));
    case KeyRole: return Q(r.LabelKey);
    case NameRole: return Q(r.Name);
    case AmountRole: return Money(r.Amount);
    default: return {};
  }
}

QHash<int, QByteArray> OrderTotals::roleNames() const {
  return {{KindRole, "kind"}, {KeyRole, "labelKey"}, {NameRole, "name"}, {AmountRole, "amount"}};
}

}  // namespace velk
