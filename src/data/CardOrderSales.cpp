/*
 * Settles kept card sales by matching their payment reference against the payments of a card
 * order. One path takes a card order the caller has already read; the other collects the kept ids
 * from the journal, reads each card order from the order server and puts it through the same
 * match. Journal exceptions end as log reports, so callers see false or an empty list.
 */
#include "data/CardOrderSales.h"

#include <exception>
#include <memory>
#include <vector>

#include "data/CardSaleJournal.h"
#include "model/LoggingService.h"
#include "services/CommunicationOrder.h"

namespace velk::CardOrderSales {
namespace {

void Report(const std::string& message) { LoggingService::LogPaymentEvent(std::string("credit"), message); }

std::vector<std::shared_ptr<PaymentDetail>> PaymentsOf(const CardOrder& cardOrder) {
  return {cardOrder.PaymentList.begin(), cardOrder.PaymentList.end()};
}

}  // namespace

std::string KeyOf(const std::string& cardOrderID) {
  return CardSaleJournal::KeyOf(CardWorkKind::CardOrder, cardOrderID);
}

bool DropListed(const CardOrder& cardOrder) {
  const std::string key = KeyOf(cardOrder.ID.value_or(""));
  try {
    const auto journal = CardSaleJournal::Local();
    const auto kept = journal.Find(key);
    if (!kept || !kept->IsAmong(PaymentsOf(cardOrder))) return false;
    journal.Drop(key);
    Report("A kept card-order sale was found on its card order and dropped: " + key);
    return true;
  } catch (const std::exception& e) {
    Report(std::string("The card-sale journal failed for a card order: ") + e.what());
    return false;
  }
}

namespace {

// The card orders whose sale the journal keeps.
std::vector<std::string> KeptCardOrders() {
  std::vector<std::string> ids;
  try {
    // An empty id gives the bare prefix "cardorder:". Entries that name no order are skipped too,
    // since OrderOf then falls back to the key itself, which is not an id.
    const std::string prefix = KeyOf(std::string());
    for (const auto& e : CardSaleJournal::Local().Entries())
      if (e.Key().starts_with(prefix) && !e.OrderOf().empty() && e.OrderOf() != e.Key()) ids.push_back(e.OrderOf());
  } catch (const std::exception& e) {
    Report(std::string("The card-sale journal could not be read: ") + e.what());
  }
  return ids;
}

}  // namespace

bool AnyKept() { return !KeptCardOrders().empty(); }

std::vector<std::shared_ptr<CardOrder>> DropAllListed() {
  std::vector<std::shared_ptr<CardOrder>> settled;
  // The ids are a snapshot, so the journal's lock is not held during the server reads.
  for (const auto& id : KeptCardOrders()) {
    auto cardOrder = CommunicationOrder::GetCardOrder(id);
    // The id is compared again so that an answer for another card order settles nothing.
    if (cardOrder && cardOrder->ID.value_or("") == id && DropListed(*cardOrder)) settled.push_back(std::move(cardOrder));
  }
  return settled;
}

}  // namespace velk::CardOrderSales
