#pragma once
// An order's figures as the screens show them, built in one place: the subtotal, each discount,
// surcharge and promotion by name, each tax of the tax list on its own row, the service charge,
// gratuity, tips and delivery fee, the total, and after it the deposit and what was paid. Each
// screen shows the rows of its set. Discounts and promotions read as negative amounts; the
// service charge, gratuity, tips, delivery fee and deposit show only when above 0, so the rows
// above the total add up to it (a tax included in the prices is marked and not added).
//
// `OrderTotals` is the list model of those rows for the current order; it reads them again on
// both order events (a new current order, a fresh copy of the same one). `OrderHeaderMap` gives
// the texts around them (number, table, guests, server, customer, note).
#include <QAbstractListModel>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Order.h"
#include "model/core/Event.h"

namespace velk {

enum class FigureKind {
  Subtotal,
  Discount,
  Surcharge,
  Promotion,
  Tax,
  IncludedTax,  // part of the prices: shown, not added
  ServiceCharge,
  Gratuity,
  Tips,
  DeliveryFee,
  Total,
  Deposit,
  Payment,  // one row per payment, by its name
  Paid,
  Balance,  // the total less what was paid
  Change,
};

// The rows each screen shows.
enum class FigureSet { OrderPage, PaymentPage, OrderPreview, TablePreview, CustomerDisplay };

struct OrderFigure {
  FigureKind Kind;
  std::string LabelKey;  // translation key of a fixed row; empty for a named row
  std::string Name;      // a discount's, surcharge's, promotion's, tax's or payment's own name
  Decimal Amount;        // as shown: discounts and promotions negative
};

std::vector<OrderFigure> OrderFigures(const Order& order, FigureSet set);
// The word QML reads for a kind ("subtotal", "discount", ... "change").
const char* FigureKindName(FigureKind kind);

// Number, table, guests, server, customer, phone, address and note; an empty map without an order.
QVariantMap OrderHeaderMap(const Order* order);

class OrderTotals : public QAbstractListModel {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int count READ Count NOTIFY countChanged)
  Q_PROPERTY(QString total READ TotalText NOTIFY refreshed)

 public:
  enum Role { KindRole = Qt::UserRole + 1, KeyRole, NameRole, AmountRole };

  // Follows the current order of the order manager from now on.
  explicit OrderTotals(FigureSet set, QObject* parent = nullptr);
  ~OrderTotals() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int Count() const { return int(rows_.size()); }
  const std::vector<OrderFigure>& Rows() const { return rows_; }
  // The total as money, "" without an order.
  QString TotalText() const;
  // Reads the current order's rows again.
  void Refresh();

 Q_SIGNALS:
  void countChanged();
  void refreshed();

 private:
  using OrderSubscription = ScopedSubscription<const void*, const std::shared_ptr<Order>&>;
  void Follow();

  FigureSet set_;
  std::vector<OrderFigure> rows_;
  OrderSubscription changed_, updated_;
};

}  // namespace velk
