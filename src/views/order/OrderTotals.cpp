#include "views/order/OrderTotals.h"

#include <QVariantList>

#include "model/utils/DecimalUtil.h"

namespace velk {

QVariantMap OrderTotalsMap(const Order* order) {
  QVariantMap t;
  if (!order) return t;
  const auto q = [](const OptString& s) { return QString::fromStdString(s.value_or("")); };
  const auto money = [](const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); };
  t["orderNumber"] = q(order->GetAdjustedOrderNumber());
  t["tableName"] = q(order->TableName);
  t["guests"] = order->NumOfGuest();
  t["serverName"] = q(order->ServerName);
  t["customerName"] = q(order->CustomerName());
  t["note"] = q(order->Note());
  t["subtotal"] = money(order->SubtotalAmount());
  t["total"] = money(order->TotalAmount());
  QVariantList adjustments;
  for (const auto& d : order->DiscountList)
    if (d) adjustments.push_back(QVariantMap{{"name", q(d->Name)}, {"amount", money(d->Amount)}});
  for (const auto& s : order->SurchargeList)
    if (s) adjustments.push_back(QVariantMap{{"name", q(s->Name)}, {"amount", money(s->Amount())}});
  for (const auto& p : order->PromotionList)
    if (p) adjustments.push_back(QVariantMap{{"name", q(p->Name)}, {"amount", money(p->Amount)}});
  t["adjustments"] = adjustments;
  Decimal tax;
  for (const auto& item : order->TaxList)
    if (item && !item->InclusiveTax) tax = tax + item->Amount;
  t["tax"] = money(tax);
  QVariantList payments;
  for (const auto& p : order->PaymentList)
    if (p) payments.push_back(QVariantMap{{"name", q(p->PaymentTypeNote.has_value() && !p->PaymentTypeNote->empty() ? p->PaymentTypeNote : p->PaymentType)}, {"amount", money(p->PaidAmount)}});
  t["payments"] = payments;
  return t;
}

}  // namespace velk
