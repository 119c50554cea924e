#pragma once
// The dialog a payment page shows once an order (or a card order) is paid in full: its number,
// total, paid amount, payment kind and change, a receipt reprint, and for a table whose whole
// party has paid, an offer to clear the table. Each payment page owns one and fills it with
// LoadOrder before every showing; it closes through one of its three buttons.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "model/CardOrder.h"
#include "model/Floor.h"
#include "model/Order.h"
#include "shell/DialogsViews/DialogBase.h"

namespace velk {

class InvoiceClosed : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString orderNumberText READ orderNumberText NOTIFY loaded)
  Q_PROPERTY(QString totalText READ totalText NOTIFY loaded)
  Q_PROPERTY(QString paidText READ paidText NOTIFY loaded)
  Q_PROPERTY(QString paymentText READ paymentText NOTIFY loaded)
  Q_PROPERTY(QString changeText READ changeText NOTIFY loaded)
  Q_PROPERTY(QString doneText READ doneText NOTIFY loaded)
  Q_PROPERTY(QString done2Text READ done2Text NOTIFY loaded)
  Q_PROPERTY(bool doneVisible READ doneVisible NOTIFY loaded)
  Q_PROPERTY(bool done2Visible READ done2Visible NOTIFY loaded)
  // Whether each button column takes the free width (one star) or only its button's (auto).
  Q_PROPERTY(bool button1Fills READ button1Fills NOTIFY loaded)
  Q_PROPERTY(bool button2Fills READ button2Fills NOTIFY loaded)

 public:
  static constexpr const char* Name = "InvoiceClosed";

  explicit InvoiceClosed(QObject* parent = nullptr);

  // An order: its party decides the buttons (an order without a party, or one the server
  // cannot name, is treated as a party that has not paid).
  void LoadOrder(const std::shared_ptr<Order>& order);
  void LoadOrder(const std::shared_ptr<CardOrder>& cardOrder);

  // The print button: the receipt of what is shown, then the dialog closes.
  void Print();
  // DoneBtn: closes. DoneBtn2: clears the party's table first.
  void Next();
  void Next_And_Clear();

  const std::shared_ptr<Order>& ShownOrder() const { return order_; }
  const std::shared_ptr<CardOrder>& CardInvoice() const { return cardInvoice_; }
  const std::shared_ptr<Party>& ShownParty() const { return party_; }

  QString orderNumberText() const { return orderNumberText_; }
  QString totalText() const { return totalText_; }
  QString paidText() const { return paidText_; }
  QString paymentText() const { return paymentText_; }
  QString changeText() const { return changeText_; }
  QString doneText() const { return doneText_; }
  QString done2Text() const { return done2Text_; }
  bool doneVisible() const { return doneVisible_; }
  bool done2Visible() const { return done2Visible_; }
  bool button1Fills() const { return button1Fills_; }
  bool button2Fills() const { return button2Fills_; }

  Q_INVOKABLE void print();
  Q_INVOKABLE void next();
  Q_INVOKABLE void nextAndClear();

 Q_SIGNALS:
  void loaded();

 protected:
  void Prepare(const DialogRequest&) override {}

 private:
  void SetAmounts(const Decimal& total, const Decimal& paid, const Decimal& change, const std::string& payment);

  std::shared_ptr<Order> order_;
  std::shared_ptr<CardOrder> cardInvoice_;
  std::shared_ptr<Party> party_;
  QString orderNumberText_, totalText_, paidText_, paymentText_, changeText_, doneText_, done2Text_;
  bool doneVisible_ = true;
  bool done2Visible_ = false;
  bool button1Fills_ = true;
  bool button2Fills_ = false;
};

}  // namespace velk
