/*
 * Edits of the card order are sent as requests, and each reply, a whole card order, goes through
 * Take; no line is changed locally, so a null reply leaves everything as it was. The selection is
 * a pointer to a line of the held order, which is why Take has to find it again in each new order.
 * The list and text getters build their values from this state on every read, and the change
 * signals tell QML when to read again. Certificates are loaded apart by ReloadCertificates, and
 * DisplayedName also takes names from them, so a line known only by its certificate has no name
 * until they are loaded.
 */
#include "views/cardorder/CardOrderViewModel.h"

#include <QVariantMap>

#include <algorithm>

#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

// Hands out the pointer by reference, so GetInstance can fill it and ResetForTests can empty it;
// the next GetInstance then builds a fresh object.
CardOrderViewModel*& Instance() {
  static CardOrderViewModel* instance = nullptr;
  return instance;
}

QString Money(const Decimal& value) { return QString::fromStdString(DecimalUtil::ToMoney(value)); }

}  // namespace

CardOrderViewModel* CardOrderViewModel::GetInstance() {
  if (!Instance()) Instance() = new CardOrderViewModel();
  return Instance();
}

void CardOrderViewModel::ResetForTests() {
  delete Instance();
  Instance() = nullptr;
}

void CardOrderViewModel::SetCardOrder(CardOrderPtr cardOrder) {
  if (cardOrder) {
    Take(std::move(cardOrder));
    return;
  }
  // Unlike Take, a null order clears the page here. It goes before the selection, so a handler of
  // SelectedDetailChanged already finds no order.
  cardOrder_ = nullptr;
  SetSelectedDetail(nullptr);
  Q_EMIT CardOrderChanged();
}

void CardOrderViewModel::SetSelectedDetail(DetailPtr detail) {
  if (detail == selected_) return;
  selected_ = std::move(detail);
  Q_EMIT SelectedDetailChanged();
}

bool CardOrderViewModel::Take(CardOrderPtr reply) {
  if (!reply) return false;
  // The reply's lines are new objects: the selection follows its line by id (a line of
  // another card order has another id).
  const OptString selectedID = selected_ ? selected_->ID : std::nullopt;
  cardOrder_ = std::move(reply);
  DetailPtr same;
  if (selectedID)
    for (const auto& d : cardOrder_->DetailsList)
      if (d && d->ID == selectedID) same = d;
  // SetSelectedDetail emits nothing when `same` is null too, as both are null by then. The emit
  // after CardOrderChanged covers that case and has SelectedIndex read again against the new
  // lines.
  selected_ = nullptr;
  SetSelectedDetail(same);
  Q_EMIT CardOrderChanged();
  Q_EMIT SelectedDetailChanged();
  return true;
}

void CardOrderViewModel::SelectLast() {
  SetSelectedDetail(cardOrder_ && !cardOrder_->DetailsList.empty() ? cardOrder_->DetailsList.back() : nullptr);
}

void CardOrderViewModel::AddItem(const GiftCard& card) {
  const std::optional<Decimal> balance = card.IsNewCard() ? std::nullopt : std::optional<Decimal>(card.Balance);
  if (Take(CO::CreateGiftCardDetail(card.CardNumber, Decimal(), balance))) SelectLast();
}

void CardOrderViewModel::AddItem(const Certificate& certificate) {
  if (Take(CO::CreateCertificateDetail(certificate.ID))) SelectLast();
}

void CardOrderViewModel::RemoveDetail(const DetailPtr& detail) {
  if (!detail) return;
  if (Take(CO::SetCardDetailQuantity(detail->ID, 0))) SelectLast();
}

// Passes selected_ by reference, and Take reassigns that member. The callee may therefore read
// `detail` only before Take runs, as it does for the ID.
void CardOrderViewModel::RemoveDetail() { RemoveDetail(selected_); }

void CardOrderViewModel::AddQuantity(int32_t step) {
  if (!selected_) return;
  // The request carries the resulting quantity, not the step: 3 with a step of -1 sends 2. From 1
  // the same step sends 0, as RemoveDetail does, but without selecting the last line afterwards.
  Take(CO::SetCardDetailQuantity(selected_->ID, selected_->Quantity + step));
}

void CardOrderViewModel::SetQuantity(int32_t quantity) {
  if (!selected_) return;
  Take(CO::SetCardDetailQuantity(selected_->ID, quantity));
}

void CardOrderViewModel::SetPriceOverride(const Decimal& amount) {
  if (!selected_) return;
  Take(CO::SetCardDetailAmount(selected_->ID, amount));
}

void CardOrderViewModel::ReloadCertificates() {
  // Cleared before the request, so a failed fetch leaves an empty list, not the previous one. Null
  // entries are not added below, which lets Certificates read each entry unchecked.
  certificates_.clear();
  if (const auto all = CommunicationCloud::GetCertificates()) {
    for (const auto& c : *all)
      if (c && !c->SummaryList.empty() && c->SummaryList.front() && c->SummaryList.front()->CanSell)
        certificates_.push_back(c);
  }
  Q_EMIT CertificateListChanged();
}

std::string CardOrderViewModel::DisplayedName(const CardOrderDetails& line) const {
  if (!line.DisplayedCardNumber.value_or("").empty()) return *line.DisplayedCardNumber;
  if (!line.CardNumber.value_or("").empty()) return line.Last4();
  if (line.CertificateID)
    for (const auto& c : certificates_)
      if (c && c->ID == *line.CertificateID) return c->Name.value_or("");
  return std::string();
}

QVariantList CardOrderViewModel::Lines() const {
  QVariantList lines;
  if (!cardOrder_) return lines;
  for (const auto& d : cardOrder_->DetailsList) {
    if (!d) continue;
    QVariantMap row;
    row["id"] = QString::fromStdString(d->ID.value_or(""));
    row["name"] = QString::fromStdString(DisplayedName(*d));
    row["last4"] = QString::fromStdString(d->Last4());
    row["quantity"] = d->Quantity;
    row["existing"] = d->IsExistingCard();
    // No balance gives an empty text, which keeps it apart from a known balance of zero.
    row["balance"] = d->CardBalance ? Money(*d->CardBalance) : QString();
    row["amount"] = Money(d->SubtotalAmount);
    row["total"] = Money(d->TotalAmount);
    lines.push_back(row);
  }
  return lines;
}

QString CardOrderViewModel::TotalText() const { return Money(cardOrder_ ? cardOrder_->TotalAmount : Decimal()); }

QString CardOrderViewModel::SubtotalText() const {
  return Money(cardOrder_ ? cardOrder_->SubtotalAmount : Decimal());
}

int CardOrderViewModel::SelectedIndex() const {
  if (!cardOrder_ || !selected_) return -1;
  const auto& lines = cardOrder_->DetailsList;
  // Compares pointers, not ids: it works because Take moves the selection onto the new order's own
  // line objects.
  const auto it = std::find(lines.begin(), lines.end(), selected_);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

QVariantList CardOrderViewModel::Certificates() const {
  QVariantList list;
  for (const auto& c : certificates_) {
    QVariantMap tile;
    tile["id"] = c->ID;
    tile["name"] = QString::fromStdString(c->Name.value_or(""));
    tile["price"] = Money(c->Price);
    list.push_back(tile);
  }
  return list;
}

}  // namespace velk
