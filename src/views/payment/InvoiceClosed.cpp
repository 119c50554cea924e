/*
 * Fills the dialog that closes a payment from either an order or a card order and turns its
 * buttons into a dialog result. Both loads end by keeping their own source and resetting the
 * other, so at most one is set and printing can tell which receipt to ask for. The party found
 * while loading decides the button layout and is used again when the table is cleared. A load must
 * therefore come before the buttons are used, and its signal makes the bound texts and flags
 * refresh together.
 */
#include "views/payment/InvoiceClosed.h"

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/core/Launch.h"
#include "views/ViewTexts.h"

namespace velk {
InvoiceClosed::InvoiceClosed(QObject* parent) : VelkDialogBase(QString::fromLatin1(Name), false, parent) {}

void InvoiceClosed::SetAmounts(const Decimal& total, const Decimal& paid, const Decimal& change,
                               const std::string& payment) {
  totalText_ = Money(total);
  paidText_ = Money(paid);
  changeText_ = Money(change);
  paymentText_ = ToQ(payment);
}

void InvoiceClosed::LoadOrder(const std::shared_ptr<Order>& order) {
  // A null order leaves the earlier content in place and emits nothing.
  if (!order) return;
  party_ = CommunicationOrder::GetOrderParty(order->ID);
  orderNumberText_ = ToQ("#" + order->GetAdjustedOrderNumber().value_or(""));
  const QString done = TranslatedText("DoneText/Text");
  if (!party_ || party_->GetPartyOrderStatus() != TableStrings::PAID) {
    button1Fills_ = true;
    button2Fills_ = false;
    doneVisible_ = true;
    done2Visible_ = false;
    doneText_ = done;
  } else {
    // The whole party has paid: the table may be cleared, or is cleared by the only button.
    const auto other = BranchData::Current()->OtherSettings();
    // Without settings this counts as false, so both buttons show: plain done, and clear the
    // table. With it true only the second button stays, labelled as done.
    const bool autoClean = other && other->AutoCleanTable;
    doneVisible_ = !autoClean;
    done2Visible_ = true;
    button2Fills_ = true;
    button1Fills_ = doneVisible_;
    doneText_ = TranslatedText("TableWontClearText/Text");
    done2Text_ = autoClean ? done : TranslatedText("ClearTableText/Text");
  }
  SetAmounts(order->TotalAmount(), order->PaidAmount, order->ChangeAmount(), order->GetPaymentString().value_or(""));
  cardInvoice_.reset();
  order_ = order;
  Q_EMIT loaded();
}

void InvoiceClosed::LoadOrder(const std::shared_ptr<CardOrder>& cardOrder) {
  if (!cardOrder) return;
  party_.reset();
  orderNumberText_ = QStringLiteral("Payment Complete");
  button1Fills_ = true;
  button2Fills_ = false;
  doneVisible_ = true;
  done2Visible_ = false;
  doneText_ = TranslatedText("DoneText/Text");
  SetAmounts(cardOrder->TotalAmount, cardOrder->PaidAmount, cardOrder->ChangeAmount, cardOrder->GetPaymentString());
  order_.reset();
  cardInvoice_ = cardOrder;
  Q_EMIT loaded();
}

void InvoiceClosed::Print() {
  if (order_)
    CommunicationPrinter::PrintOrder(order_->ID);
  else if (cardInvoice_)
    CommunicationPrinter::PrintCardOrder(cardInvoice_->ID);
  Close(DiagResult::Primary);
}

void InvoiceClosed::Next() { Close(DiagResult::Primary); }

// Differs from Next in its result too: Secondary tells the caller that the clearing button was
// used.
void InvoiceClosed::Next_And_Clear() {
  // A refused clear changes nothing here: the dialog closes anyway.
  if (party_ && party_->ID && !party_->ID->empty()) CommunicationOrder::ClearParty(party_->ID);
  Close(DiagResult::Secondary);
}

void InvoiceClosed::print() {
  Guarded([&] { Print(); });
}
void InvoiceClosed::next() {
  Guarded([&] { Next(); });
}
void InvoiceClosed::nextAndClear() {
  Guarded([&] { Next_And_Clear(); });
}

}  // namespace velk
