#pragma once
// The order summary the order screens show beside their line lists: number, table, guests,
// server, customer, note, subtotal, the discounts, surcharges and promotions by name, the tax
// that is not included in the prices, the total and the payments made.
#include <QVariantMap>

#include "model/Order.h"

namespace velk {

// An empty map without an order.
QVariantMap OrderTotalsMap(const Order* order);

}  // namespace velk
