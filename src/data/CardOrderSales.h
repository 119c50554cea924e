#pragma once
// The card sales of card orders that the card-sale journal keeps (keys "cardorder:<id>"): an
// approved sale whose record the order server may hold although its answer never came back. A
// card-order read that lists the sale's payment settles it, and the entry goes; one that does
// not list it keeps it for the payment page to record.
#include <memory>
#include <string>
#include <vector>

#include "model/CardOrder.h"

namespace velk::CardOrderSales {

// The journal key of a card order's card sale.
std::string KeyOf(const std::string& cardOrderID);
// Drops the kept sale of `cardOrder` when its payments list it; whether one was dropped.
// Journal failures are reported, never thrown.
bool DropListed(const CardOrder& cardOrder);
// Whether the journal keeps a sale of any card order.
bool AnyKept();
// Each card order with a kept sale read by id ("api/CardOrder/order/<id>"), its sale dropped
// when the read lists it; an unreadable card order keeps its entry. The reads whose sale was
// dropped: a page showing such a card order from before must take the read over, or it would
// sell what was paid already. Blocks (a worker).
std::vector<std::shared_ptr<CardOrder>> DropAllListed();

}  // namespace velk::CardOrderSales
