// The order-server stand-in beyond the order itself: tenders, parties and tables, split checks,
// card orders, card transactions and batches, payouts, reports, staff shifts, notifications,
// the online-order board, terminals and the invalidate requests.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <map>
#include <numeric>

#include "standins/OrderServerRoutes.h"

namespace velk::standins {
// The book's side tables (OrderBook.cpp): the terminal that created an order, and the name a
// terminal gave itself.
OptText CreatorOf(const OrderBook& book, const std::string& orderID);
// Takes the book as const because the name lives in a side table, not in the book itself; the
// terminal PUT route calls it so that reports can show the name.
void NameTerminal(const OrderBook& book, const std::string& posID, const std::string& name);
// Gives no text for a terminal that has no name; the order summary then shows the terminal's id
// instead.
OptText TerminalNameOf(const OrderBook& book, const std::string& posID);
}  // namespace velk::standins

namespace velk::standins::detail {

// Tips count towards the total, so a card order with one 2000-cent line at quantity 2 and 300
// cents of tips comes to 4300.
Cents CardOrderRecord::Total() const {
  Cents total = Tips;
  for (const auto& d : Details) total += d.Amount * d.Quantity;
  return total;
}

// Adds up what the payments brought in, without capping it at Total(); CardOrderJson turns any
// excess into change.
Cents CardOrderRecord::Paid() const {
  Cents paid = 0;
  for (const auto& p : Payments) paid += p.Paid;
  return paid;
}

namespace {

// An absent text becomes JSON null, while a present but empty text stays "".
Json TextOr(const OptText& t) { return t ? Json(*t) : Json(nullptr); }
Reply JsonReply(const Json& j) { return Reply::Json(j.dump()); }
// Reply::Json is handed finished text, so a bare time has to go through Json first to gain its
// quotes.
Reply Quoted(const std::string& time) { return Reply::Json(Json(time).dump()); }

// --- Tenders ----------------------------------------------------------------------------------

// Books a tender on the terminal's current order: the amount due drops by it; a settled order
// is "paid", one whose payments cover its deposit but not the whole "deposit". `payment` holds
// its type, amounts and what the tender named.
Reply Tender(Call& c, Payment payment) {
  // Every refusal comes before the order's tips or payments are changed. CashTender, CardTender
  // and the stored-value tenders count on that: when this throws, nothing was booked and they must
  // not file or deduct anything.
  if (payment.Paid <= 0) throw Refusal(400, "The amount must be greater than 0.");
  Order& o = c.Current();
  if (o.Status != "open" && o.Status != "deposit") throw Refusal(400, "The order is " + o.Status + ".");
  // Brings the balance up to date before it is tested; lines or discounts may have changed since
  // the last computation.
  c.Book.Recompute(o);
  if (o.Balance == 0) throw Refusal(400, "Nothing is due on this order.");
  // A tip paid above the order's tips raises them.
  Cents tipsCovered = payment.Tips;
  // Sums the tips of this payment and all earlier ones. With order tips of 200, an earlier
  // payment's tip of 100 and a new tip of 300, 400 is covered and the order's tips rise to 400; a
  // covered sum of 150 would leave them at 200.
  for (const auto& p : o.Payments) tipsCovered += p.Tips;
  o.Tips = std::max(o.Tips, tipsCovered);
  // The booking time is set here, so whatever time the caller left in the record is overwritten.
  payment.Time = c.Book.Now();
  // Must be decided before the payment is added. With a deposit of 5000 and 3000 paid so far, a
  // payment of 4000 still counts as a deposit payment, although it goes past the mark.
  payment.IsDeposit = o.Deposit > 0 && o.Paid < o.Deposit;  // paid towards a deposit still open
  o.Payments.push_back(std::move(payment));
  // Tips and payments have both changed by now, so the order's amounts are worked out again before
  // the reply is built from it.
  c.Book.Recompute(o);
  return Changed(c, o);
}
// Shorthand for callers that have the type and the amounts at hand: these overwrite the same
// fields of `record`, so a caller fills in just what identifies the payer, such as a note or a
// gift card number.
Reply Tender(Call& c, const std::string& type, Cents amount, Cents tips = 0, Payment record = {}) {
  record.Type = type;
  record.Paid = amount;
  record.Tips = tips;
  return Tender(c, std::move(record));
}

// A card or EBT tender carries the approved transaction; the stand-in keeps it as a record. The
// whole card total counts against the balance, its tip included; its card surcharge
// ("CreditCardSurchargeCharge") is added to the order.
Reply CardTender(Call& c, const std::string& type) {
  // Works in two steps: the payment is booked through Tender first, and the transaction is
  // completed and filed only if that did not throw. A refused payment therefore leaves no
  // transaction behind.
  Json t = c.Body();
  if (!t.is_object()) throw Refusal(400, "A card transaction was expected.");
  // A missing key and a value that CentsOf cannot read both give nothing, so each caller below
  // chooses between refusing (the total) and taking 0 (tip and surcharge).
  const auto money = [&](const char* key) { return t.contains(key) ? CentsOf(t[key]) : std::optional<Cents>(); };
  const auto total = money("TotalAmount");
  if (!total) throw Refusal(400, "The transaction lacks \"TotalAmount\".");
  // A terminal's answer without an approval code is a declined sale: nothing was paid.
  if (const auto code = t.find("AuthCode"); code != t.end() && code->is_string() && code->get<std::string>().empty())
    throw Refusal(400, "The card transaction was not approved.");
  // Card and EBT are both "credit" payments; EBT names its kind.
  Payment card{"credit", *total, money("TipAmount").value_or(0), false, {}};
  // Reads a member only if it is a string; a number or null under the key counts as absent.
  const auto text = [&](const char* key) {
    const auto it = t.find(key);
    return it != t.end() && it->is_string() ? OptText(it->get<std::string>()) : OptText();
  };
  // This reference is the link back from the transaction: the tip adjustment finds the order's
  // payment by comparing it.
  card.Reference = text("POSReferenceNumber");
  card.CardNumber = text("CardNum");
  if (type == "ebt") card.EBTType = text("EBTType");
  card.CardSurcharge = money("CreditCardSurchargeCharge").value_or(0);
  Reply reply = Tender(c, std::move(card));
  // The order is fetched again because Tender works on its own reference; number and server are
  // copied from it into the transaction.
  const Order& o = c.Current();
  // The order's transaction list and the tip adjustment both find their way by this member.
  t["OrderID"] = o.ID;
  // A value sent by the terminal is kept; otherwise the transaction starts unbatched and can still
  // be voided, returned or have its tip changed.
  if (!t.contains("IsBatchClosed")) t["IsBatchClosed"] = false;
  // The server files the transaction under its order's number and server, approved.
  t["Status"] = "Approved";
  t["InvoiceNumber"] = o.Number;
  if (o.ServerName) t["ServerName"] = *o.ServerName;
  if (type == "ebt") t["TransactionType"] = "ebt";
  c.Office.Transactions.push_back(t);
  return reply;
}

// The first payment of an order in cash takes the branch's cash discount off its total.
Reply CashTender(Call& c) {
  // Tries the cash discount first and takes it back if the payment is refused.
  const Cents amount = c.Money("paid_amount");
  Order& o = c.Current();
  const auto& rule = c.Book.Catalog().CashDiscount();
  // Without a rule, after any earlier payment, or with a cash discount already in place, the cash
  // is booked as it is. The last test keeps the discount from being worked out a second time.
  if (!rule || !o.Payments.empty() || o.CashDiscount > 0) return Tender(c, "cash", amount);
  // The rate below applies to the subtotal, which has to be current first.
  c.Book.Recompute(o);
  // A fixed rule holds an amount, any other a rate of the subtotal. The discount has to be on the
  // order before Tender runs, because Tender settles against the reduced total: with 400 off an
  // order of 10000, cash of 9600 pays it in full.
  o.CashDiscount = rule->Fixed ? rule->Value : ApplyRate(o.Subtotal, rule->Value);
  try {
    return Tender(c, "cash", amount);
  } catch (...) {
    // Without this, an order whose cash was refused would keep a discount it had not earned. The
    // exception goes on to the caller unchanged.
    o.CashDiscount = 0;
    throw;
  }
}

// The payment and promotion routes answer with the changed order, by way of Tender or Changed; the
// cash-tips route answers with a plain true.
void AddTenderRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("POST", "v2/Payment/cash", [](Call& c) { return CashTender(c); });
  add("POST", "v2/Payment/citcon", [](Call& c) { return Tender(c, "citcon", c.Money("paid_amount")); });
  add("POST", "v2/Payment/credit-card", [](Call& c) { return CardTender(c, "credit"); });
  add("POST", "v2/Payment/ebt", [](Call& c) { return CardTender(c, "ebt"); });
  // Object bodies: the key naming what pays (kept in the payment's field), the amount's key and
  // the payment type. Gift cards, house accounts and memberships draw on a stored value.
  struct BodyTender {
    const char* path;
    const char* type;
    const char* names;
    // A pointer to member lets one handler serve the whole table: each row says whether the name
    // lands in the note, the customer id or the gift card number.
    OptText Payment::*field;
    const char* amount;
    // Rows with false skip the stored-value lookup altogether.
    bool stored;
  };
  // The type text has two uses: it is the payment's type and the first half of the key into
  // StoredValue, so the two must be spelled alike.
  static const BodyTender bodies[] = {
      {"v2/Payment/third-party-account", "third party account", "accountName", &Payment::Note, "paidAmount", false},
      {"v2/Payment/house-comp", "house comp", "reason", &Payment::Note, "paidAmount", false},
      {"v2/Payment/membership", "membership", "customerID", &Payment::CustomerID, "paidAmount", true},
      {"v2/Payment/house-account", "house account", "customerID", &Payment::CustomerID, "paidAmount", true},
      {"v2/Payment/gift-card", "gift card", "giftCardNumber", &Payment::GiftCardNumber, "paidAmount", true},
  };
  for (const auto& b : bodies) {
    // Each handler copies its row, as it runs long after this loop has ended.
    add("POST", b.path, [b](Call& c) {
      const Json body = c.Body();
      Payment record;
      record.*b.field = TextKey(body, b.names);
      // An amount that is missing counts as 0, which Tender then refuses.
      Cents amount = MoneyKey(body, b.amount).value_or(0);
      // Looks up the pair of type and name. A customer or card without an entry gives end(), and
      // the payment then goes through for the full amount with nothing to deduct.
      const auto stored = b.stored ? c.Office.StoredValue.find({b.type, record.*b.field ? *(record.*b.field) : std::string()})
                                   : c.Office.StoredValue.end();
      if (stored != c.Office.StoredValue.end()) {
        // An entry that is used up is refused, which differs from having no entry at all.
        if (stored->second <= 0) throw Refusal(400, "Insufficient balance.");
        // Pays as much as the entry holds: asked for 5000 with 3000 stored, the payment is 3000
        // and the rest stays due on the order.
        amount = std::min(amount, stored->second);
      }
      Reply reply = Tender(c, b.type, amount, 0, std::move(record));
      // Deducted after Tender has returned, so a refused payment costs the holder nothing.
      if (stored != c.Office.StoredValue.end()) stored->second -= amount;
      return reply;
    });
  }
  // A coupon of an amount pays it; a "Percent" coupon pays that fraction of what is due.
  add("POST", "v2/Payment/coupon", [](Call& c) {
    // The coupon's type is kept as the payment's note. A missing type, or one other than exactly
    // "Percent", is taken as an amount coupon.
    const Json body = c.Body();
    Payment record;
    record.Note = TextKey(body, "couponType");
    const Cents value = MoneyKey(body, "value").value_or(0);
    if (record.Note.value_or("") != "Percent") return Tender(c, "coupon", value, 0, std::move(record));
    Order& o = c.Current();
    // The fraction is taken of the balance, so that has to be current first.
    c.Book.Recompute(o);
    // The value was read as money, so a fraction of 0.25 arrives as 25 and is divided by 100
    // again: with 2000 due, the coupon pays 500.
    return Tender(c, "coupon", ApplyRate(o.Balance, value, 100), 0, std::move(record));
  });
  // The posted set is the order's whole set of certificates: it replaces the ones paid before
  // (a deposit paid by certificate stays). Each pays its face value.
  add("POST", "v2/Payment/certificate", [](Call& c) {
    const Json body = c.Body();
    const Json& ids = Key(body, "certificates");
    Key(body, "staff");
    if (!ids.is_array() || ids.empty()) throw Refusal(400, "No certificates were given.");
    // The whole set is built before the order is touched, so an unknown certificate leaves the
    // earlier payments in place.
    std::vector<Payment> set;
    for (const auto& id : ids) {
      // An id that is not a whole number becomes 0 and goes through the same lookup as the others;
      // the refusal shows the id as it was sent.
      const int certificate = id.is_number_integer() ? id.get<int>() : 0;
      const auto face = c.Office.CertificateAmounts.find(certificate);
      if (face == c.Office.CertificateAmounts.end()) throw Refusal(404, "No certificate " + id.dump() + ".");
      // These payments do not pass through Tender, so the time is filled in here. The face value
      // comes from CertificateAmounts; the selling price on a card order is a separate table.
      Payment p{"certificate", face->second, 0, false, c.Book.Now()};
      p.CertificateID = certificate;
      set.push_back(std::move(p));
    }
    Order& o = c.Current();
    // The same condition as in Tender, repeated because this route edits the payments directly.
    if (o.Status != "open" && o.Status != "deposit") throw Refusal(400, "The order is " + o.Status + ".");
    std::erase_if(o.Payments, [](const Payment& p) { return p.Type == "certificate" && !p.IsDeposit; });
    o.Payments.insert(o.Payments.end(), set.begin(), set.end());
    // Old certificates are gone and new ones are in, so the amounts are worked out once, after
    // both steps.
    c.Book.Recompute(o);
    return Changed(c, o);
  });
  add("POST", "v2/Payment/voucher", [](Call& c) {
    const std::string voucher = c.Required("voucher").value_or("");
    const auto known = c.Office.Vouchers.find(voucher);
    if (known == c.Office.Vouchers.end()) throw Refusal(404, "The voucher " + voucher + " is not valid.");
    Payment record;
    // The note holds the voucher's code, which is how the DELETE route finds the payment again.
    record.Note = voucher;
    return Tender(c, "voucher", known->second, 0, std::move(record));
  });
  add("DELETE", "v2/Payment/voucher", [](Call& c) {
    const OptText voucher = c.Required("voucher").value_or("");
    Order& o = c.Current();
    // The count before the removal is the test for whether the voucher was on the order; if
    // nothing went, the request is refused before the status is touched.
    const auto before = o.Payments.size();
    std::erase_if(o.Payments, [&](const Payment& p) { return p.Type == "voucher" && p.Note == voucher; });
    if (o.Payments.size() == before) throw Refusal(404, "The voucher is not on this order.");
    // A paid order that loses a payment goes back to "open"; an order in another status keeps it.
    if (o.Status == "paid") o.Status = "open";
    return Changed(c, o);
  });
  add("POST", "v2/promotion", [](Call& c) {
    const OptText code = c.Required("code");
    // Any code that is not empty is accepted, and each gives the same discount.
    if (!code || code->empty()) throw Refusal(400, "The promotion code is empty.");
    Order& o = c.Current();
    // An order holds one promotion at a time: entering a second code replaces the first instead of
    // adding up. The mark "promotion" in By tells these discounts from the others.
    std::erase_if(o.Discounts, [](const Adjustment& d) { return d.By == "promotion"; });
    o.Discounts.push_back({c.Book.NewID(), code, std::string("promotion"), true, 1000, 0});  // 10 %
    return Changed(c, o);
  });
  add("DELETE", "v2/promotion", [](Call& c) {
    Order& o = c.Current();
    // Removing a promotion that is not there is no error; the order is returned as it stands.
    std::erase_if(o.Discounts, [](const Adjustment& d) { return d.By == "promotion"; });
    return Changed(c, o);
  });
  add("POST", "v2/Payment/adjust/cash-tips", [](Call& c) {
    Order& o = c.Current();
    // Sets the order's tips to the given sum, up or down, whereas Tender can only raise them.
    o.Tips = c.Money("tips");
    o.LastModified = c.Book.Now();
    return True();
  });
}

// --- Floors, tables and parties ---------------------------------------------------------------

// The branch's floors, each replaced by the cloud's saved section of the same id when the
// floor data was invalidated since.
Json Floors(Call& c) {
  // Works on a copy of the catalog's list, so putting in a saved section leaves the catalog alone.
  // A saved section whose id the catalog does not have is ignored.
  Json floors = c.Book.Catalog().List("FloorSections");
  for (auto& floor : floors)
    for (const auto& saved : c.Office.SavedFloors)
      if (saved.value("ID", std::string()) == floor.value("ID", std::string())) floor = saved;
  return floors;
}

// Goes through Floors, so a table added or renamed in a saved section counts from then on. Entries
// without a text name are skipped.
std::vector<std::string> TableNames(Call& c) {
  std::vector<std::string> names;
  for (const auto& floor : Floors(c))
    if (floor.contains("TableList") && floor["TableList"].is_array())
      for (const auto& t : floor["TableList"])
        if (t.contains("Name") && t["Name"].is_string()) names.push_back(t["Name"].get<std::string>());
  return names;
}

// The name must match exactly, including its case. The list is built anew on each call, so it
// follows a floor invalidation at once.
bool IsTable(Call& c, const std::string& name) {
  const auto names = TableNames(c);
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Every open order at a table belongs to a party; one is seated the first time it is asked for.
void SeatParties(Call& c) {
  // Can be called as often as needed: orders that already belong to a party are passed over. The
  // functions and routes that look into Parties call it first, since parties come into being
  // nowhere else.
  auto& parties = c.Office.Parties;
  for (const Order* o : c.Book.All()) {
    // Released holds the orders of cleared parties; without that test, a cleared table would fill
    // again on the next read. Paid orders are seated too, as their status is shown on the floor.
    if (!o->TableName || o->Status == "void" || c.Office.Released.count(o->ID)) continue;
    // The parties themselves are the record of who is seated; the order carries no mark of it.
    const bool seated = std::any_of(parties.begin(), parties.end(), [&](const auto& p) {
      return std::find(p.second.Orders.begin(), p.second.Orders.end(), o->ID) != p.second.Orders.end();
    });
    if (seated) continue;
    // A split check sits with the party of the other checks of its group.
    auto parent = o->GroupID ? std::find_if(parties.begin(), parties.end(), [&](const auto& p) {
      return std::any_of(p.second.Orders.begin(), p.second.Orders.end(), [&](const std::string& id) {
        // A party may list an id that the book no longer finds, so the result is tested before its
        // group is compared.
        const Order* other = c.Book.Find(id);
        return other && other->GroupID == o->GroupID;
      });
    }) : parties.end();
    if (parent != parties.end()) {
      // The check joins without changing the party's size or tables.
      parent->second.Orders.push_back(o->ID);
      continue;
    }
    PartyRecord party;
    party.ID = c.Book.NewID();
    party.Tables = {*o->TableName};
    party.Orders = {o->ID};
    // The seat time is when the order was created, not when it was first asked for, so the table's
    // minutes count from the real start.
    party.SeatTime = o->Created;
    party.Size = o->Guests;
    // The party is stored under its own id, which is what the party routes receive.
    parties.emplace(party.ID, party);
  }
}

// Seats waiting orders first, so a party that nobody has read yet can be found. The reference
// points into the map and ends with the party's removal.
PartyRecord& FindParty(Call& c, const std::string& id) {
  SeatParties(c);
  auto it = c.Office.Parties.find(id);
  if (it == c.Office.Parties.end()) throw Refusal(404, "No such party: " + id);
  return it->second;
}

// Returns null when no party lists the order, as for one without a table; the callers must test
// for it.
PartyRecord* PartyOf(Call& c, const std::string& orderID) {
  SeatParties(c);
  for (auto& [id, p] : c.Office.Parties)
    if (std::find(p.Orders.begin(), p.Orders.end(), orderID) != p.Orders.end()) return &p;
  return nullptr;
}

// How the floor sees an order of a party: "seated" until a line went to the kitchen, then
// "sent", "check" once the check was asked for, "paid" when settled.
std::string PartyStatus(const PartyRecord& p, const Order& o) {
  // Any status other than open or deposit is passed on as it is, so a paid order shows "paid" even
  // if its check was asked for earlier.
  if (o.Status != "open" && o.Status != "deposit") return o.Status;
  if (p.CheckRequested.count(o.ID)) return "check";
  // A line counts as sent when it is neither deleted, new nor on hold; one such line is enough for
  // the order.
  const bool sent = std::any_of(o.Lines.begin(), o.Lines.end(),
                                [](const Line& l) { return !l.Deleted() && l.SendStatus != "new" && l.SendStatus != "hold"; });
  return sent ? "sent" : "seated";
}

// An order's number as the checks of a split group are called: "{parent} - {place in group}".
std::string AdjustedNumber(const Order& o) {
  // An order that was never split keeps its own number.
  if (!o.GroupParent || o.GroupParent->empty()) return o.Number;
  // For the second check split from order 12 this gives "12 - 2". A check without a place in its
  // group falls back to its own sequence.
  return *o.GroupParent + " - " + std::to_string(o.GroupSequence >= 1 ? o.GroupSequence : o.Sequence);
}

// The party's amount due is the sum of its orders' balances, each worked out afresh here rather
// than stored with the party.
Json PartyJson(Call& c, const PartyRecord& p) {
  Json orders = Json::array();
  Cents due = 0;
  for (const auto& id : p.Orders) {
    Order* o = c.Book.Find(id);
    // An id that the book does not find is left out of the list and the sum.
    if (!o) continue;
    // Has to come before the row is built, since both the balance and the status go into it.
    c.Book.Recompute(*o);
    due += o->Balance;
    // The release time is a fixed empty date: clearing a party removes it from the map, so a party
    // that is still listed has not been released.
    orders.push_back({{"SeatTime", o->Created}, {"ReleaseTime", "0001-01-01T00:00:00"}, {"OrderNum", AdjustedNumber(*o)},
                      {"StaffName", TextOr(o->ServerName)}, {"PartySize", o->Guests},
                      {"AmountDue", MoneyJson(o->Balance)}, {"OrderStatus", PartyStatus(p, *o)},
                      {"OrderID", o->ID}});
  }
  // The size is the party's own number, which combining parties adds up; it is not summed from the
  // guests of the orders above.
  return {{"ID", p.ID},          {"Name", TextOr(p.Name)}, {"SeatTime", p.SeatTime},
          {"ReleaseTime", "0001-01-01T00:00:00"}, {"SeatDuration", 0}, {"AmountDue", MoneyJson(due)},
          {"PartySize", p.Size}, {"CreatedBy", nullptr},     {"Tables", p.Tables},
          {"Orders", std::move(orders)}};
}

// Keeps the order of the given ids and skips those the book does not know; with none left, the
// reply is an empty list, not an error.
Reply OrderList(Call& c, const std::vector<std::string>& ids) {
  Json list = Json::array();
  for (const auto& id : ids) {
    if (Order* o = c.Book.Find(id)) {
      c.Book.Recompute(*o);
      list.push_back(c.Book.ToJson(*o));
    }
  }
  return JsonReply(list);
}

// Whole minutes from one local time text ("yyyy-MM-ddTHH:mm:ss...") to another; 0 for a text
// that is not one.
int MinutesBetween(const std::string& from, const std::string& to) {
  auto minutes = [](const std::string& t) -> std::optional<int64_t> {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    // All five numbers must be read or the text is rejected. Seconds are not read, so 12:00:59 to
    // 12:01:00 counts as one minute.
    if (std::sscanf(t.c_str(), "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi) != 5) return std::nullopt;
    // Counting in days since a fixed start makes the difference right across midnight and month
    // ends: 23:50 to 00:10 the next day is 1440 + 10 - 1430 = 20 minutes.
    const auto days = std::chrono::sys_days(std::chrono::year(y) / mo / d).time_since_epoch().count();
    return int64_t(days) * 1440 + h * 60 + mi;
  };
  const auto a = minutes(from), b = minutes(to);
  // An end that is not after the start gives 0, so a duration is never negative.
  return a && b && *b > *a ? int(*b - *a) : 0;
}

// A table's state from the parties seated at it: available, seated (nothing sent yet), sent,
// check (asked for), paid (every order paid) or share (two parties or more), with the guests,
// the first order's server and number, the total, the seat time and the minutes since.
// The parties are seated (SeatParties) once per floor read, before the tables' states.
void TableState(Call& c, Json& table) {
  // Writes the state into the table's JSON in place. The caller passes a table from its own copy
  // of the floor, so the catalog does not pick it up.
  const std::string name = table.value("Name", std::string());
  std::vector<const PartyRecord*> here;
  for (const auto& [id, p] : c.Office.Parties)
    if (std::find(p.Tables.begin(), p.Tables.end(), name) != p.Tables.end()) here.push_back(&p);
  // Depends on the table's name alone, so the mark can show on a table where nobody is seated.
  table["HasQROrder"] = c.Office.QROrderTables.count(name) > 0;
  // The full set of members is written with its empty values first; a free table then needs
  // nothing more, and old values from the floor data cannot show through.
  table["TableStatus"] = "available";
  table["Guests"] = 0;
  table["OrderTotal"] = 0;
  table["Server"] = nullptr;
  table["OrderNumber"] = nullptr;
  table["SeatTime"] = "0001-01-01T00:00:00";
  table["Duration"] = 0;
  if (here.empty()) return;
  int guests = 0;
  Cents total = 0;
  // `any` guards the paid case: allPaid starts out true, and without `any` a party with no
  // countable orders would turn the table "paid".
  bool allPaid = true, anySent = false, anyCheck = false, any = false;
  const Order* first = nullptr;
  for (const PartyRecord* p : here) {
    // The party's size counts even if all its orders are passed over below.
    guests += p->Size;
    for (const auto& id : p->Orders) {
      Order* o = c.Book.Find(id);
      // Void and combined orders add nothing to the total and have no say in the status.
      if (!o || o->Status == "void" || o->Status == "combined") continue;
      c.Book.Recompute(*o);
      any = true;
      if (!first) first = o;
      total += o->Total;
      if (o->Status != "paid") allPaid = false;
      // A check request on an order that has since been paid no longer counts.
      if (o->Status != "paid" && p->CheckRequested.count(o->ID)) anyCheck = true;
      for (const auto& l : o->Lines)
        if (!l.Deleted() && l.SendStatus != "new") anySent = true;
    }
  }
  // The first case that fits wins. Two parties give "share" whatever their orders say; one party
  // with a paid order and another order whose check was asked for fails allPaid and shows "check".
  const char* status = here.size() >= 2 ? "share"
                       : any && allPaid ? "paid"
                       : anyCheck       ? "check"
                       : anySent        ? "sent"
                                        : "seated";
  table["TableStatus"] = status;
  table["Guests"] = guests;
  table["OrderTotal"] = MoneyJson(total);
  // There is no first order if all of them were passed over; server and number then stay null.
  if (first) {
    table["Server"] = TextOr(first->ServerName);
    table["OrderNumber"] = first->Number;
  }
  // With several parties, the time comes from the first one in the map's order.
  table["SeatTime"] = here.front()->SeatTime;
  table["Duration"] = MinutesBetween(here.front()->SeatTime, c.Book.Now());
}

// Reads of a single floor, a party, or the party of an order answer an unknown id with an empty
// body; orders-in-party and the routes that change a party refuse it with 404.
void AddPartyRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("GET", "api/Floor/tables", [](Call& c) { return JsonReply(TableNames(c)); });
  add("GET", "api/Floor/has-table/{}", [](Call& c) {
    if (!IsTable(c, c.Captures[0])) throw Refusal(404, "No such table.");
    return True();
  });
  add("GET", "api/Floor/{}", [](Call& c) {
    for (auto& floor : Floors(c))
      if (floor.value("ID", std::string()) == c.Captures[0]) {
        // Parties are seated once before the loop, because TableState reads them without seating
        // anyone itself.
        SeatParties(c);
        if (floor.contains("TableList") && floor["TableList"].is_array())
          for (auto& table : floor["TableList"]) TableState(c, table);
        return JsonReply(floor);
      }
    return Reply::Json("");
  });
  add("GET", "v2/Party", [](Call& c) {
    SeatParties(c);
    Json list = Json::array();
    for (const auto& [id, p] : c.Office.Parties) list.push_back(PartyJson(c, p));
    return JsonReply(list);
  });
  add("GET", "v2/Party/{}", [](Call& c) {
    SeatParties(c);
    auto it = c.Office.Parties.find(c.Captures[0]);
    return it == c.Office.Parties.end() ? Reply::Json("") : JsonReply(PartyJson(c, it->second));
  });
  add("GET", "v2/Party/table/{}", [](Call& c) {
    SeatParties(c);
    Json list = Json::array();
    for (const auto& [id, p] : c.Office.Parties)
      if (std::find(p.Tables.begin(), p.Tables.end(), c.Captures[0]) != p.Tables.end())
        list.push_back(PartyJson(c, p));
    // A table without parties gives an empty body rather than an empty list.
    return list.empty() ? Reply::Json("") : JsonReply(list);
  });
  add("GET", "v2/Order/party/{}", [](Call& c) {
    const PartyRecord* p = PartyOf(c, c.Captures[0]);
    return p ? JsonReply(PartyJson(c, *p)) : Reply::Json("");
  });
  add("GET", "v2/Order/orders-in-party/{}", [](Call& c) { return OrderList(c, FindParty(c, c.Captures[0]).Orders); });
  add("GET", "v2/Order/same-party/{}", [](Call& c) {
    const PartyRecord* p = PartyOf(c, c.Captures[0]);
    // An order that sits in no party is answered as a list of itself.
    return OrderList(c, p ? p->Orders : std::vector<std::string>{c.Captures[0]});
  });
  add("POST", "v2/party/clear", [](Call& c) {
    const std::string id = c.Required("party_id").value_or("");
    // The orders are noted as released before the party is removed; they still carry their table's
    // name, and the next SeatParties would seat them again otherwise.
    for (const auto& order : FindParty(c, id).Orders) c.Office.Released.insert(order);
    c.Office.Parties.erase(id);
    return True();
  });
  add("POST", "v2/party/check-requested", [](Call& c) {
    PartyRecord* p = PartyOf(c, c.Current().ID);
    if (!p) throw Refusal(400, "The order is not seated at a table.");
    // Kept in the party, not on the order; PartyStatus and TableState read it there.
    p->CheckRequested.insert(c.Current().ID);
    return True();
  });
  add("POST", "v2/party/combine", [](Call& c) {
    const Json b = c.Body();
    // This reference is held while other parties are looked up and erased, so the container must
    // leave its remaining entries in place.
    PartyRecord& main = FindParty(c, TextKey(b, "mainParty").value_or(""));
    const auto others = TextList(Key(b, "combiningParties"));
    for (const auto& id : others) {
      // The main party may appear in its own list; taking it in would double its orders and then
      // erase it.
      if (id == main.ID) continue;
      // A copy, because the entry it comes from is erased at the end of the pass.
      PartyRecord other = FindParty(c, id);
      main.Orders.insert(main.Orders.end(), other.Orders.begin(), other.Orders.end());
      for (const auto& t : other.Tables)
        if (std::find(main.Tables.begin(), main.Tables.end(), t) == main.Tables.end()) main.Tables.push_back(t);
      // Sizes add up: a party of 2 that takes in a party of 3 counts 5 guests.
      main.Size += other.Size;
      c.Office.Parties.erase(id);
    }
    return True();
  });
  add("POST", "v2/party/table", [](Call& c) {
    const Json b = c.Body();
    PartyRecord& p = FindParty(c, TextKey(b, "partyID").value_or(""));
    const std::string table = TextKey(b, "tableName").value_or("");
    if (!IsTable(c, table)) throw Refusal(404, "No such table: " + table);
    // Moving drops the party's former tables, including those added by the copy route; the name is
    // checked first, so a wrong one changes nothing.
    p.Tables = {table};
    // The orders carry the table's name as well and have to follow the party.
    for (const auto& id : p.Orders)
      if (Order* o = c.Book.Find(id)) o->TableName = table;
    return True();
  });
  add("POST", "v2/party/table/copy", [](Call& c) {
    const Json b = c.Body();
    PartyRecord& p = FindParty(c, TextKey(b, "partyID").value_or(""));
    for (const auto& t : TextList(Key(b, "tableNames"))) {
      if (!IsTable(c, t)) throw Refusal(404, "No such table: " + t);
      // Adds tables to the party while its orders keep the table they have; a table it already
      // holds is not added twice.
      if (std::find(p.Tables.begin(), p.Tables.end(), t) == p.Tables.end()) p.Tables.push_back(t);
    }
    return True();
  });
}

// --- Split checks -----------------------------------------------------------------------------

// The current order becomes the first check of its split group; `checks` more orders join it.
std::vector<Order*> StartSplit(Call& c, std::size_t checks) {
  // Returns pointers with the original order at index 0 and the new checks after it. The callers
  // finish all their checks first, since new orders exist in the book once this has run.
  Order& first = c.Current();
  if (first.Status != "open") throw Refusal(400, "Only an open order can be split.");
  if (!first.Payments.empty()) throw Refusal(400, "An order with payments cannot be split.");
  // Every check of the group names the number of the order it was split from.
  if (!first.GroupID) {
    // The group's id is the id of the order first split. Splitting a check that is already in a
    // group skips this block, so its new checks join the same group under the same parent number.
    first.GroupID = first.ID;
    first.GroupParent = first.Number;
    first.GroupSequence = 1;
  }
  std::vector<Order*> group{&first};
  // New checks go on from the highest place in use: if the group has checks 1 to 3, the next one
  // is 4, even when check 2 is the one being split.
  int sequence = 0;
  for (const Order* o : c.Book.All())
    if (o->GroupID == first.GroupID) sequence = std::max(sequence, o->GroupSequence);
  const Order copy = first;  // Create may move the book's orders
  for (std::size_t i = 0; i < checks; ++i) {
    Order& o = c.Book.Create("", copy.Type, copy.ServerName);
    c.Book.Unlock("");  // the new checks are not held by any terminal
    o.TableName = copy.TableName;
    // Each new check starts with one guest, however many the original order has.
    o.Guests = 1;
    o.CustomerID = copy.CustomerID;
    o.CustomerName = copy.CustomerName;
    o.GroupID = copy.GroupID;
    o.GroupParent = copy.GroupParent;
    o.GroupSequence = ++sequence;
    group.push_back(&o);
  }
  // The original is looked up again by its id, because `first` may no longer point to it after
  // Create.
  group[0] = &c.Book.Get(copy.ID);
  // Seating the parties first puts the new checks with the parent's party already.
  if (PartyRecord* p = PartyOf(c, copy.ID))
    for (std::size_t i = 1; i < group.size(); ++i)
      if (std::find(p->Orders.begin(), p->Orders.end(), group[i]->ID) == p->Orders.end()) p->Orders.push_back(group[i]->ID);
  return group;
}

// Finds the whole group, so the reply to a second split also lists the checks of the first one.
std::vector<std::string> GroupIDs(Call& c, const std::string& group) {
  std::vector<std::string> ids;
  for (const Order* o : c.Book.All())
    if (o->GroupID == group) ids.push_back(o->ID);
  return ids;
}

// The pre-tax amount of the order that a split shares out.
Cents SplitBase(Call& c, Order& o) {
  // The fields below are results of the computation, so it runs first. A subtotal of 5000 with 500
  // of line discounts, 200 of order discount and 100 surcharge gives 4400; tax and tips stay out.
  c.Book.Recompute(o);
  return o.Subtotal - o.LineDiscounts - o.OrderDiscount + o.Surcharge;
}

// A split's share line: stands for the order's first line (its menu item and seat), shared by
// `count` checks.
Line ShareLine(Call& c, const Line* original, int count, Cents price, const std::string& note) {
  Line line;
  line.ID = c.Book.NewID();
  // An order without lines has nothing to name; its share lines then carry just the price and the
  // note.
  if (original) {
    line.MenuID = original->MenuID;
    line.MenuItemID = original->MenuItemID;
    line.Seat = original->Seat;
  }
  line.SplitCount = count;
  // The price is the check's whole share. The original's modifiers are not copied, as their cost
  // is already in it.
  line.Price = price;
  line.Note = note;
  line.AddedTime = c.Book.Now();
  return line;
}

// The first line of an order that is not deleted, copied (the book may move its orders), or none.
std::optional<Line> FirstLine(const Order& o) {
  // Returns a copy, because StartSplit may move the orders and a pointer to the line would not
  // survive that.
  const auto it = std::find_if(o.Lines.begin(), o.Lines.end(), [](const Line& l) { return !l.Deleted(); });
  return it != o.Lines.end() ? std::optional<Line>(*it) : std::nullopt;
}

// Shares of an order's amount: the first check keeps the order's lines less a "Split" amount,
// each other check gets one line of its share.
Reply SplitByShares(Call& c, const std::vector<Cents>& shares) {
  Order& current = c.Current();
  const Cents base = SplitBase(c, current);
  // The start value is of type Cents so that the sum is kept in that type rather than in int.
  const Cents sum = std::accumulate(shares.begin(), shares.end(), Cents(0));
  if (shares.size() < 2) throw Refusal(400, "A split needs at least two checks.");
  // The shares must match to the cent and each must be positive. This stands before StartSplit, so
  // a refused split creates no orders.
  if (sum != base || std::any_of(shares.begin(), shares.end(), [](Cents s) { return s <= 0; }))
    throw Refusal(400, "The amounts do not add up to the order's amount.");
  // The share lines name the order's first line (so a check shows what it shares).
  const std::optional<Line> original = FirstLine(current);
  // One check fewer than there are shares, as the current order is the first check.
  auto group = StartSplit(c, shares.size() - 1);
  const int count = int(shares.size());
  // The first check is brought down to its share by an amount discount: of a base of 3000 in three
  // shares of 1000 it is given 2000 off and keeps 1000.
  group[0]->Discounts.push_back({c.Book.NewID(), "Split 1/" + std::to_string(count), std::nullopt, false,
                                 base - shares[0], 0});
  for (std::size_t i = 1; i < group.size(); ++i)
    group[i]->Lines.push_back(ShareLine(c, original ? &*original : nullptr, count, shares[i],
                                        "Split " + std::to_string(i + 1) + "/" + std::to_string(count)));
  return OrderList(c, GroupIDs(c, *group[0]->GroupID));
}

// Part `part` (0-based) of `k` equal parts of a line: one unit priced at its share of the line's
// subtotal, the first part taking the odd cents; its modifiers, requests and combo parts stay
// for the kitchen's text but cost nothing.
Line SharedPart(Call& c, const Line& line, int k, int part) {
  // Relies on line.Subtotal being current, so the callers run Recompute on the order before they
  // copy its lines.
  Line copy = line;
  const Cents whole = line.Subtotal;
  const Cents share = whole / k;
  // The parts always add up to the line: 1000 in three parts is 334, 333 and 333, since the first
  // part is 1000 - 2 * 333.
  copy.Price = part == 0 ? whole - share * (k - 1) : share;
  // The share already contains quantity, weight, note price and discounts; leaving any of them in
  // place would count it a second time.
  copy.Quantity = 1;
  copy.Weight = 0;
  copy.NotePrice = 0;
  copy.Discounts.clear();
  // A std::function, because the lambda calls itself for combo parts, which are lines with
  // modifiers and requests of their own.
  const std::function<void(Line&)> zero = [&](Line& l) {
    for (auto& m : l.Modifiers) {
      m.Unit = 0;
      for (auto& r : m.Requests) r.Price = 0;
    }
    for (auto& r : l.Requests) r.Price = 0;
    for (auto& p : l.Combo) {
      p.Price = 0;
      zero(p);
    }
  };
  zero(copy);
  // The first part keeps the line's id, so it still stands for the original; the other parts need
  // ids of their own.
  if (part > 0) copy.ID = c.Book.NewID();
  copy.SplitCount = k;
  copy.Note = "Split " + std::to_string(part + 1) + "/" + std::to_string(k);
  return copy;
}

void AddSplitRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("GET", "v2/Order/split/{}", [](Call& c) {
    // The captured id is the group's id, which is the id of the order first split.
    return SimpleList(c, [&](const Order& o) { return o.GroupID == c.Captures[0]; });
  });
  add("POST", "v2/Order/split/seat", [](Call& c) {
    // One check per guest: seat i's lines go to check i, the shared seat's lines are shared
    // out equally; seats past the last guest stay on the first check.
    Order& current = c.Current();
    // SharedPart divides each line's subtotal, so the lines are brought up to date before they are
    // copied.
    c.Book.Recompute(current);
    const int guests = current.Guests;
    if (guests < 2) throw Refusal(400, "The order has fewer than two guests.");
    // Lines and guest count are taken out before StartSplit, after which `current` may no longer
    // be valid.
    std::vector<Line> lines;
    for (const auto& l : current.Lines)
      if (!l.Deleted()) lines.push_back(l);
    auto group = StartSplit(c, std::size_t(guests - 1));
    // The first check is emptied and given its lines again like the others; deleted lines are not
    // put back.
    group[0]->Lines.clear();
    for (const auto& l : lines) {
      // Seat 0 is the shared seat: its line is divided into as many parts as there are guests, and
      // each check gets one.
      if (l.Seat == 0) {
        for (int g = 0; g < guests; ++g) group[std::size_t(g)]->Lines.push_back(SharedPart(c, l, guests, g));
      } else {
        // Seats count from 1 and checks from 0. With two guests, seat 2 goes to check 1 and seat 3
        // goes to check 0.
        const int check = l.Seat <= guests ? l.Seat - 1 : 0;
        group[std::size_t(check)]->Lines.push_back(l);
      }
    }
    return OrderList(c, GroupIDs(c, *group[0]->GroupID));
  });
  add("POST", "v2/Order/split/evenly", [](Call& c) {
    const Json b = c.Body();
    const int count = IntKey(b, "SplitCount");
    if (count < 2 || count > 50) throw Refusal(400, "A check splits into 2 to 50 checks.");
    const Cents base = SplitBase(c, c.Current());
    std::vector<Cents> shares(std::size_t(count), base / count);
    // Integer division drops the remainder, which goes to the first check: 1000 by 3 is 333 each,
    // 999 together, so the first share becomes 334.
    shares[0] += base - shares[0] * count;
    // SplitByShares also catches an amount too small to divide: 2 cents for 3 checks would leave
    // shares of 0, which it refuses.
    return SplitByShares(c, shares);
  });
  add("POST", "v2/Order/split/item", [](Call& c) {
    // One check per non-empty list; a line named in k lists is shared in k equal parts. Lines
    // in no list stay on the first check.
    const Json b = c.Body();
    const Json& splits = Key(b, "Splits");
    if (!splits.is_array()) throw Refusal(400, "\"Splits\" is not a list.");
    std::vector<std::vector<std::string>> groups;
    for (const auto& s : splits) {
      auto ids = TextList(s);
      std::vector<std::string> unique;
      // An id repeated within one list counts once; otherwise the line would be divided into more
      // parts than there are checks to hold it.
      for (auto& id : ids)
        if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(std::move(id));
      if (!unique.empty()) groups.push_back(std::move(unique));
    }
    if (groups.size() < 2) throw Refusal(400, "A split needs at least two checks.");
    Order& current = c.Current();
    c.Book.Recompute(current);
    // Counts in how many lists each line is named, which is the number of parts it is cut into.
    std::map<std::string, int> holders;
    for (const auto& ids : groups)
      for (const auto& id : ids) {
        // Every id is checked before the first order is created, so an unknown or deleted line
        // leaves the order whole.
        if (std::none_of(current.Lines.begin(), current.Lines.end(),
                         [&](const Line& l) { return l.ID == id && !l.Deleted(); }))
          throw Refusal(404, "No such line: " + id);
        ++holders[id];
      }
    std::vector<Line> lines;
    for (const auto& l : current.Lines)
      if (!l.Deleted()) lines.push_back(l);
    auto group = StartSplit(c, groups.size() - 1);
    group[0]->Lines.clear();
    // Counts the parts of a shared line handed out so far and so numbers the next one.
    std::map<std::string, int> given;
    for (const auto& l : lines)
      if (!holders.count(l.ID)) group[0]->Lines.push_back(l);
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (const auto& id : groups[g]) {
        // Always finds a line: the ids were checked above against the same undeleted lines.
        const Line& l = *std::find_if(lines.begin(), lines.end(), [&](const Line& x) { return x.ID == id; });
        const int k = holders[id];
        // A line named once moves whole, with its id. A shared one is given out in the order of
        // the lists, so the first list that names it gets part 0 with the odd cents.
        group[g]->Lines.push_back(k == 1 ? l : SharedPart(c, l, k, given[id]++));
      }
    return OrderList(c, GroupIDs(c, *group[0]->GroupID));
  });
  add("POST", "v2/Order/split/custom", [](Call& c) {
    // Parts of the order's total: each check totals its part.
    const Json body = c.Body();
    std::vector<Cents> shares;
    for (const auto& v : Array(body)) {
      auto cents = CentsOf(v);
      // Amounts sent as text are refused here, even if CentsOf could read them.
      if (!cents || v.is_string()) throw Refusal(400, "A list of amounts was expected.");
      shares.push_back(*cents);
    }
    Order& current = c.Current();
    c.Book.Recompute(current);
    // Unlike the other splits, this one shares out the full total, tax included, and the shares
    // are compared with that.
    const Cents total = current.Total;
    if (shares.size() < 2) throw Refusal(400, "A split needs at least two checks.");
    if (std::accumulate(shares.begin(), shares.end(), Cents(0)) != total ||
        std::any_of(shares.begin(), shares.end(), [](Cents s) { return s <= 0; }))
      throw Refusal(400, "The amounts do not add up to the order's amount.");
    const std::optional<Line> original = FirstLine(current);
    const int checks = int(shares.size());
    auto group = StartSplit(c, shares.size() - 1);
    const std::string count = std::to_string(shares.size());
    // The first check keeps the lines, free of tax, less what the other checks take.
    Order& first = *group[0];
    // The shares already contain the tax, so taxing the check again would push it above its part.
    first.TaxExempt = true;
    // The exemption changes the total, and the difference below is measured from the new one.
    c.Book.Recompute(first);
    // Say an order of 2000 plus 200 tax is split into 1100 and 1100: untaxed, the first check
    // totals 2000, so 900 is taken off. Split into 2100 and 100, it lacks 100 and gets a share
    // line for that.
    const Cents over = first.Total - shares[0];
    if (over > 0) {
      first.Discounts.push_back({c.Book.NewID(), "Split 1/" + count, std::nullopt, false, over, 0});
    } else if (over < 0) {
      first.Lines.push_back(ShareLine(c, original ? &*original : nullptr, checks, -over, "Split 1/" + count));
    }
    for (std::size_t i = 1; i < group.size(); ++i) {
      // The new checks are exempt for the same reason: the share line's price is already the final
      // amount.
      group[i]->TaxExempt = true;
      Line line = ShareLine(c, original ? &*original : nullptr, checks, shares[i],
                            "Split " + std::to_string(i + 1) + "/" + count);
      group[i]->Lines.push_back(line);
    }
    return OrderList(c, GroupIDs(c, *group[0]->GroupID));
  });
}

// --- Card orders ------------------------------------------------------------------------------

Json CardOrderJson(const CardOrderRecord& k) {
  // Subtotal and total of a line are the same amount, as card order lines carry no tax. A line
  // without a known balance shows null as its card balance but 0 as its account balance.
  Json details = Json::array();
  for (const auto& d : k.Details) {
    details.push_back({{"ID", d.ID},
                       {"CardNumber", TextOr(d.CardNumber)},
                       {"Quantity", d.Quantity},
                       {"SubtotalAmount", MoneyJson(d.Amount * d.Quantity)},
                       {"TotalAmount", MoneyJson(d.Amount * d.Quantity)},
                       {"CardBalance", d.Balance ? MoneyJson(*d.Balance) : Json(nullptr)},
                       {"CertificateID", d.CertificateID ? Json(*d.CertificateID) : Json(nullptr)},
                       {"AccountBalance", MoneyJson(d.Balance.value_or(0))},
                       {"CreditLimit", MoneyJson(d.CreditLimit)}});
  }
  Json payments = Json::array();
  // The fields and words of an order's payments.
  for (const auto& p : k.Payments)
    payments.push_back({{"PaymentTime", p.Time}, {"PaymentType", p.Type}, {"PaymentTypeNote", TextOr(p.Note)},
                        {"PaymentName", p.Note ? *p.Note : p.Type}, {"OrderAmount", MoneyJson(k.Total())},
                        {"PaidAmount", MoneyJson(p.Paid)}, {"TipsAmount", MoneyJson(p.Tips)},
                        {"IsDeposit", false}, {"CertificateID", 0}, {"GiftCardNumber", TextOr(p.GiftCardNumber)},
                        {"CustomerID", TextOr(p.CustomerID)}, {"CardNumber", TextOr(p.CardNumber)},
                        {"POSReferenceNumber", TextOr(p.Reference)}, {"EBTType", nullptr}});
  // Change and balance below are the two sides of one difference, each cut off at 0: paid 5000 on
  // a total of 4500 gives 500 change and no balance.
  const Cents total = k.Total(), paid = k.Paid();
  return {{"ID", k.ID},
          {"CustomerID", TextOr(k.CustomerID)},
          {"CustomerName", TextOr(k.CustomerName)},
          {"CustomerPhone", TextOr(k.CustomerPhone)},
          {"CardOrderType", TextOr(k.Type)},
          {"CreatedBy", TextOr(k.CreatedBy)},
          {"OrderStatus", k.Status},
          {"SubtotalAmount", MoneyJson(total - k.Tips)},
          {"TotalAmount", MoneyJson(total)},
          {"PaidAmount", MoneyJson(paid)},
          {"ChangeAmount", MoneyJson(std::max<Cents>(0, paid - total))},
          {"BalanceAmount", MoneyJson(std::max<Cents>(0, total - paid))},
          {"TipsAmount", MoneyJson(k.Tips)},
          {"Created", k.Created},
          {"VoidReason", TextOr(k.VoidReason)},
          {"VoidBy", TextOr(k.VoidBy)},
          {"DetailsList", std::move(details)},
          {"PaymentList", std::move(payments)}};
}

// For requests that must have the card order; the plain GET by id looks in the map itself and
// answers with an empty body instead.
CardOrderRecord& CardOrderByID(Call& c, const std::string& id) {
  auto it = c.Office.CardOrders.find(id);
  if (it == c.Office.CardOrders.end()) throw Refusal(404, "No such card order: " + id);
  return it->second;
}

// The card order this terminal holds.
CardOrderRecord& HeldCardOrder(Call& c) {
  // CardLocks maps a terminal to the one card order it has open, and requests without an id act on
  // that one.
  auto it = c.Office.CardLocks.find(c.PosID);
  if (it == c.Office.CardLocks.end()) throw Refusal(400, "No card order is open on this terminal.");
  return CardOrderByID(c, it->second);
}

// The gate for changes to lines, customer and payments: the order must be held by this terminal
// and not yet be paid or void.
CardOrderRecord& OpenCardOrder(Call& c) {
  CardOrderRecord& k = HeldCardOrder(c);
  if (k.Status != "open") throw Refusal(400, "The card order is " + k.Status + ".");
  return k;
}

// The reference points into the detail list and must be used before a line is added or removed.
CardDetail& CardDetailByID(CardOrderRecord& k, const std::string& id) {
  for (auto& d : k.Details)
    if (d.ID == id) return d;
  throw Refusal(404, "No such card order line: " + id);
}

Reply CardOrderReply(const CardOrderRecord& k) { return JsonReply(CardOrderJson(k)); }

Reply AddCardDetail(Call& c, CardDetail d) {
  CardOrderRecord& k = OpenCardOrder(c);
  // A gift card may be added before its amount is set; the extraneous-line request drops it.
  const bool giftCard = k.Type && SameWord(*k.Type, "gift card");
  // A negative amount is always refused. Zero passes for a certificate, whose price comes from a
  // table, and for a gift card order, whose amount can follow later.
  if (d.Amount < 0 || (d.Amount == 0 && !d.CertificateID && !giftCard))
    throw Refusal(400, "The reload amount must be greater than 0.");
  // The id is given here, after the checks, so callers leave it empty.
  d.ID = c.Book.NewID();
  k.Details.push_back(std::move(d));
  return CardOrderReply(k);
}

// The card order's counterpart of Tender. It accepts more than is due, and the surplus shows as
// change in the reply.
Reply CardTenderOn(Call& c, const std::string& type, Cents amount, Payment record = {}) {
  CardOrderRecord& k = OpenCardOrder(c);
  if (amount <= 0) throw Refusal(400, "The amount must be greater than 0.");
  record.Type = type;
  record.Paid = amount;
  record.Time = c.Book.Now();
  k.Payments.push_back(std::move(record));
  // The test for a positive total keeps an order without amounts from being settled by its first
  // payment. Until the total is covered, the order stays open and takes further payments.
  if (k.Paid() >= k.Total() && k.Total() > 0) k.Status = "paid";
  return CardOrderReply(k);
}

void AddCardOrderRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("GET", "api/CardOrder", [](Call& c) {
    auto it = c.Office.CardLocks.find(c.PosID);
    return it == c.Office.CardLocks.end() ? Reply::Json("") : CardOrderReply(CardOrderByID(c, it->second));
  });
  add("GET", "api/CardOrder/order/{}", [](Call& c) {
    auto it = c.Office.CardOrders.find(c.Captures[0]);
    return it == c.Office.CardOrders.end() ? Reply::Json("") : CardOrderReply(it->second);
  });
  add("GET", "api/CardOrder/orders", [](Call& c) {
    const std::string start = SortableTime(c.Required("start")), end = SortableTime(c.Required("end"));
    Json list = Json::array();
    // The id list keeps the order of creation, which the report's rows follow.
    for (const auto& id : c.Office.CardOrderIDs) {
      const CardOrderRecord& k = c.Office.CardOrders.at(id);
      // The first 19 characters are the time to the second in a form that sorts as text, so plain
      // string comparison is enough.
      const std::string created = k.Created.substr(0, 19);
      if (created < start || created >= end) continue;  // the end is the next range's start
      list.push_back({{"OrderID", k.ID}, {"OrderType", TextOr(k.Type)}, {"InvoiceTime", k.Created},
                      {"CashierName", TextOr(k.CreatedBy)}, {"Status", k.Status},
                      {"Payment", k.Payments.empty() ? Json(nullptr) : Json(k.Payments.back().Type)},
                      {"Total", MoneyJson(k.Total())}});
    }
    return JsonReply(list);
  });
  add("GET", "api/CardOrder/lock/{}", [](Call& c) {
    // Opens a card order on this terminal whatever its status; paid and void ones can be held too,
    // and OpenCardOrder then stops changes to them.
    CardOrderRecord& k = CardOrderByID(c, c.Captures[0]);
    for (const auto& [pos, id] : c.Office.CardLocks)
      if (id == k.ID && pos != c.PosID) throw Refusal(409, "The card order is open on another terminal.");
    // A terminal holds one card order at a time, so this takes the place of the one it held
    // before.
    c.Office.CardLocks[c.PosID] = k.ID;
    return CardOrderReply(k);
  });
  add("POST", "api/CardOrder/unlock", [](Call& c) {
    // Releasing without holding anything is accepted as well.
    c.Office.CardLocks.erase(c.PosID);
    return True();
  });
  add("POST", "api/CardOrder", [](Call& c) {
    const Json b = c.Body();
    CardOrderRecord k;
    k.ID = c.Book.NewID();
    k.Type = TextKey(b, "cardOrderType");
    // Checked before anything is stored, so a refused request leaves neither an id in the list nor
    // a lock.
    if (!k.Type || k.Type->empty()) throw Refusal(400, "The card order type is missing.");
    k.CustomerID = TextKey(b, "customerID");
    k.CustomerName = TextKey(b, "customerName");
    k.CustomerPhone = TextKey(b, "customerPhone");
    k.CreatedBy = TextKey(b, "staff");  // who rang it up
    k.Created = c.Book.Now();
    // The list and the lock take the id before the record is moved into the map in the return
    // statement.
    c.Office.CardOrderIDs.push_back(k.ID);
    c.Office.CardLocks[c.PosID] = k.ID;
    return CardOrderReply(c.Office.CardOrders.emplace(k.ID, std::move(k)).first->second);
  });
  add("POST", "api/CardOrder/detail/gift-card", [](Call& c) {
    CardDetail d;
    d.Amount = c.Money("reload_amount");
    const OptText balance = c.Required("balance");
    // The balance is optional: if the parameter has no value, the line is stored without one and
    // shows null.
    if (balance) d.Balance = c.Money("balance");
    d.CardNumber = c.Required("card_number");
    return AddCardDetail(c, d);
  });
  add("POST", "api/CardOrder/detail/membership", [](Call& c) {
    CardDetail d;
    d.Amount = c.Money("reload_amount");
    d.Balance = c.Money("balance");
    return AddCardDetail(c, d);
  });
  add("POST", "api/CardOrder/detail/house-account", [](Call& c) {
    CardDetail d;
    d.Amount = c.Money("reload_amount");
    d.Balance = c.Money("balance");
    d.CreditLimit = c.Money("credit_limit");
    return AddCardDetail(c, d);
  });
  add("POST", "api/CardOrder/detail/certificate", [](Call& c) {
    CardDetail d;
    d.CertificateID = c.Int("certificate_id");
    const auto price = c.Office.CertificatePrices.find(*d.CertificateID);
    if (price == c.Office.CertificatePrices.end())
      throw Refusal(404, "No certificate " + std::to_string(*d.CertificateID) + ".");
    // Certificates are sold at CertificatePrices, while paying with one uses CertificateAmounts;
    // the two values can differ.
    d.Amount = price->second;
    return AddCardDetail(c, d);
  });
  add("POST", "api/CardOrder/detail/quantity", [](Call& c) {
    CardOrderRecord& k = OpenCardOrder(c);
    const int quantity = c.Int("quantity");
    if (quantity < 0) throw Refusal(400, "The quantity must not be negative.");
    const std::string id = c.Required("detail_id").value_or("");
    // An unknown line is refused by the lookup, so the removal below concerns a line that exists.
    CardDetailByID(k, id).Quantity = quantity;
    // Quantity 0 removes the line.
    std::erase_if(k.Details, [&](const CardDetail& d) { return d.ID == id && d.Quantity == 0; });
    return CardOrderReply(k);
  });
  add("POST", "api/CardOrder/detail/reload_amount", [](Call& c) {
    CardOrderRecord& k = OpenCardOrder(c);
    CardDetailByID(k, c.Required("detail_id").value_or("")).Amount = c.Money("amount");
    return CardOrderReply(k);
  });
  add("POST", "api/CardOrder/detail/card_balance", [](Call& c) {
    CardOrderRecord& k = OpenCardOrder(c);
    CardDetailByID(k, c.Required("detail_id").value_or("")).Balance = c.Money("card_balance");
    return CardOrderReply(k);
  });
  add("POST", "api/CardOrder/customer", [](Call& c) {
    OpenCardOrder(c).CustomerID = c.Required("customer_id");
    return True();
  });
  add("DELETE", "api/CardOrder/detail/extraneous", [](Call& c) {
    CardOrderRecord& k = OpenCardOrder(c);
    // Drops the gift card lines whose amount was never set; a certificate line stays even at price
    // 0.
    std::erase_if(k.Details, [](const CardDetail& d) { return d.Amount <= 0 && !d.CertificateID; });
    return CardOrderReply(k);
  });
  add("POST", "api/CardOrder/tips", [](Call& c) {
    OpenCardOrder(c).Tips = c.Money("tips");
    return True();
  });
  add("POST", "api/CardOrder/adjust/cash-tips", [](Call& c) {
    // Uses HeldCardOrder rather than OpenCardOrder, so tips can still be entered once the order is
    // paid.
    HeldCardOrder(c).Tips = c.Money("tips");
    return True();
  });
  add("POST", "api/CardOrder/void", [](Call& c) {
    // Goes by id and needs no lock. A paid card order can be voided too, and its payments stay on
    // record.
    CardOrderRecord& k = CardOrderByID(c, c.Required("id").value_or(""));
    if (k.Status == "void") throw Refusal(400, "The card order is already void.");
    k.Status = "void";
    k.VoidBy = c.Required("void_by");
    k.VoidReason = c.Required("void_reason");
    return True();
  });
  struct QueryTender {
    const char* path;
    const char* type;
    const char* amount;
    const char* needs;           // another parameter the tender must carry, or null
    OptText Payment::*field;     // where the payment keeps it, or null
  };
  static const QueryTender tenders[] = {
      {"api/CardOrder/payment/cash", "cash", "paid_amount", nullptr, nullptr},
      {"api/CardOrder/payment/citcon", "citcon", "paid_amount", nullptr, nullptr},
      {"api/CardOrder/payment/membership", "membership", "paid_amount", "customer_id", &Payment::CustomerID},
      {"api/CardOrder/payment/third-party-account", "third party account", "paid_amount", "account_name",
       &Payment::Note},
      {"api/CardOrder/payment/coupon_type", "coupon", "value", "coupon_type", &Payment::Note},
      {"api/CardOrder/payment/gift-card", "gift card", "paid_amount", "gift_card", &Payment::GiftCardNumber},
      {"api/CardOrder/payment/house-comp", "house comp", "paid_amount", "comp_reason", &Payment::Note},
  };
  for (const auto& t : tenders) {
    add("POST", t.path, [t](Call& c) {
      Payment record;
      if (t.needs) {
        // The parameter that names the payer is read before the amount is worked out, because the
        // coupon and stored-value rules below depend on it.
        const OptText named = c.Required(t.needs);
        if (t.field) record.*t.field = named;
      }
      Cents amount = c.Money(t.amount);
      // A string_view makes the comparisons below compare text; comparing the char pointers would
      // compare addresses.
      const std::string_view type = t.type;
      // As on an order: a "Percent" coupon pays that fraction of what is due, and gift cards and
      // members draw on their stored value.
      if (type == "coupon" && record.Note.value_or("") == "Percent") {
        const CardOrderRecord& k = OpenCardOrder(c);
        // The value is a fraction read as money: 0.5 arrives as 50, and with 4000 still due the
        // coupon pays 50/100 of it, 2000.
        amount = ApplyRate(k.Total() - k.Paid(), amount, 100);
      }
      // Gift cards and memberships are looked up by type and number, as for orders; the other
      // types get end() and pay the amount asked.
      const auto stored = type == "gift card" || type == "membership"
                              ? c.Office.StoredValue.find({t.type, t.field && record.*t.field ? *(record.*t.field) : ""})
                              : c.Office.StoredValue.end();
      if (stored != c.Office.StoredValue.end()) {
        if (stored->second <= 0) throw Refusal(400, "Insufficient balance.");
        // Pays no more than is stored, which can leave the card order partly paid and open.
        amount = std::min(amount, stored->second);
      }
      Reply reply = CardTenderOn(c, t.type, amount, std::move(record));
      // Deducted after the payment has been accepted, so a refusal leaves the stored value as it
      // was.
      if (stored != c.Office.StoredValue.end()) stored->second -= amount;
      return reply;
    });
  }
  add("POST", "api/CardOrder/payment/credit-card", [](Call& c) {
    if (c.Required("payment") != "payment") throw Refusal(400, "The parameter payment is not \"payment\".");
    Json t = c.Body();
    if (!t.is_object() || !t.contains("TotalAmount")) throw Refusal(400, "The transaction lacks \"TotalAmount\".");
    const auto total = CentsOf(t["TotalAmount"]);
    if (!total) throw Refusal(400, "\"TotalAmount\" is not an amount.");
    // A terminal's answer without an approval code is a declined sale: nothing was paid.
    if (const auto code = t.find("AuthCode"); code != t.end() && code->is_string() && code->get<std::string>().empty())
      throw Refusal(400, "The card transaction was not approved.");
    const auto text = [&](const char* key) {
      const auto it = t.find(key);
      return it != t.end() && it->is_string() ? OptText(it->get<std::string>()) : OptText();
    };
    // As on an order: a "credit" payment naming the terminal's reference and the masked card.
    Payment card;
    card.Reference = text("POSReferenceNumber");
    card.CardNumber = text("CardNum");
    // Books the payment first; if that is refused, the transaction below is never filed.
    Reply reply = CardTenderOn(c, "credit", *total, std::move(card));
    // HeldCardOrder, not OpenCardOrder: this very payment may just have turned the card order
    // "paid", and the stricter lookup would then refuse it.
    t["OrderID"] = HeldCardOrder(c).ID;
    if (!t.contains("IsBatchClosed")) t["IsBatchClosed"] = false;
    t["Status"] = "Approved";
    // Card orders have no order number, so a fixed text takes its place.
    t["InvoiceNumber"] = "Card Order";
    c.Office.Transactions.push_back(t);
    return reply;
  });
}

// --- Card transactions and batches ------------------------------------------------------------

std::string TextOf(const Json& t, const char* key) {
  // A member that is missing or not a string reads as "", which spares the callers a test of their
  // own.
  auto it = t.find(key);
  return it != t.end() && it->is_string() ? it->get<std::string>() : std::string();
}

Json& TransactionByRef(Call& c, const std::string& ref) {
  // Accepts either of two reference members and returns the first match in filing order. The
  // result is the stored transaction itself, so callers change it in place.
  for (auto& t : c.Office.Transactions)
    if (TextOf(t, "POSReferenceNumber") == ref || TextOf(t, "RefNum") == ref) return t;
  throw Refusal(404, "No such card transaction: " + ref);
}

// `keep` is called during this request only, which is why the routes may let their filters capture
// local variables by reference.
Reply Transactions(Call& c, const std::function<bool(const Json&)>& keep) {
  Json list = Json::array();
  for (const auto& t : c.Office.Transactions)
    if (keep(t)) list.push_back(t);
  return JsonReply(list);
}

bool IsClosedForChanges(const Json& t) {
  // Closed means batched, returned or void. Missing flags count as false, so a freshly filed
  // transaction is open.
  return t.value("IsBatchClosed", false) || t.value("IsReturned", false) || TextOf(t, "Status") == "Void";
}

// A return or refund is recorded as a new transaction of its own type. A return names its sale
// by the sale's reference: that sale is marked returned, and a sale already returned, void or
// batched, or a return below the sale's total, is refused.
Reply Reverse(Call& c, const char* type) {
  Json t = c.Body();
  if (!t.is_object()) throw Refusal(400, "A card transaction was expected.");
  // A refund skips the block below: it needs no sale and is recorded as sent.
  const bool isReturn = std::string(type) == "RETURN";
  if (isReturn) {
    const std::string ref = TextOf(t, "POSReferenceNumber");
    // The filter passes over returns and refunds, because a return carries the same reference as
    // its sale. If several sales share it, the last one filed is taken.
    Json* sale = nullptr;
    for (auto& s : c.Office.Transactions)
      if (!ref.empty() && TextOf(s, "POSReferenceNumber") == ref && TextOf(s, "Status") != "Return" &&
          TextOf(s, "Status") != "Refund")
        sale = &s;
    if (!sale) throw Refusal(404, "No card sale " + ref + " to return.");
    if (IsClosedForChanges(*sale)) throw Refusal(400, "The card sale cannot be returned.");
    // A sale without a readable total counts as 0, and the comparison below then lets any return
    // from 0 up pass.
    const Cents total = CentsOf(sale->value("TotalAmount", Json(0))).value_or(0);
    // For a sale of 2500, a return of 2000 is refused and one of 2500 is accepted.
    if (CentsOf(t.value("TotalAmount", Json(0))).value_or(0) < total)
      throw Refusal(400, "The return is below the sale's total.");
    (*sale)["IsReturned"] = true;
    t["Status"] = "Return";
  } else {
    t["Status"] = "Refund";
  }
  // Type, batch flag, time and cashier are set here over whatever the body said; the new entry
  // starts unbatched.
  t["TransactionType"] = type;
  t["IsBatchClosed"] = false;
  t["TransactionTime"] = c.Book.Now();
  t["CasherName"] = TextOr(c.Param("staff"));
  // Growing the list may move its entries, so `sale` must not be used after this.
  c.Office.Transactions.push_back(t);
  return JsonReply(t);
}

void AddTransactionRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("GET", "api/CreditCard/transactions/order", [](Call& c) {
    const std::string id = c.Required("order_id").value_or("");
    return Transactions(c, [&](const Json& t) { return TextOf(t, "OrderID") == id; });
  });
  add("GET", "api/CreditCard/transactions/date", [](Call& c) {
    const std::string start = SortableTime(c.Required("start")), end = SortableTime(c.Required("end"));
    return Transactions(c, [&](const Json& t) {
      const std::string time = TextOf(t, "TransactionTime").substr(0, 19);
      // Both ends belong to the range, unlike in the card order list. A transaction without a time
      // reads as "" and sorts before any start.
      return time >= start && time <= end;
    });
  });
  add("GET", "api/CreditCard/transactions/unbatched",
      [](Call& c) { return Transactions(c, [](const Json& t) { return !t.value("IsBatchClosed", false); }); });
  add("GET", "api/CreditCard/transactions/card-order/{}", [](Call& c) {
    // Card order transactions sit in the same list as those of orders and are found by the same
    // OrderID member.
    return Transactions(c, [&](const Json& t) { return TextOf(t, "OrderID") == c.Captures[0]; });
  });
  add("POST", "api/CreditCard/return", [](Call& c) { return Reverse(c, "RETURN"); });
  add("POST", "api/CreditCard/refund", [](Call& c) { return Reverse(c, "REFUND"); });
  add("POST", "api/CreditCard/void", [](Call& c) {
    c.Required("staff");
    Json& t = TransactionByRef(c, c.Required("transaction_id").value_or(""));
    if (IsClosedForChanges(t)) throw Refusal(400, "The transaction cannot be voided.");
    // The entry is marked rather than removed, so it still appears in the lists; the mark also
    // closes it for further changes.
    t["Status"] = "Void";
    return JsonReply(t);
  });
  add("POST", "api/CreditCard/tip/adjust", [](Call& c) {
    Json& t = TransactionByRef(c, c.Required("transaction_id").value_or(""));
    if (IsClosedForChanges(t)) throw Refusal(400, "The tip of this transaction cannot change.");
    const Cents tip = c.Money("tip");
    // The tip stays pending until the mark-adjusted request sets "Tip Adjust".
    t["Status"] = "Pending Adjust";
    const Cents sale = CentsOf(t.value("SaleAmount", Json(0))).value_or(0);
    t["TipAmount"] = MoneyJson(tip);
    // Computed from the sale amount, not from the former total, so repeated changes do not pile
    // up: a sale of 2000 goes to 2300 with a tip of 300 and to 2400 when the tip becomes 400.
    t["TotalAmount"] = MoneyJson(sale + tip);
    // The order's payment of that transaction carries the tip too.
    const OptText reference = c.Required("transaction_id");
    // The transaction of a card order finds no order in the book, and this step is then skipped.
    if (Order* o = c.Book.Find(TextOf(t, "OrderID"))) {
      for (auto& p : o->Payments)
        if (reference && !reference->empty() && p.Reference == reference) p.Tips = tip;
      c.Book.Recompute(*o);
    }
    return JsonReply(t);
  });
  add("POST", "api/CreditCard/tip/mark-adjusted", [](Call& c) {
    TransactionByRef(c, c.Required("transaction_id").value_or(""))["Status"] = "Tip Adjust";
    return True();
  });
  add("GET", "api/CreditCard/batch",
      [](Call& c) { return c.Office.LastBatchClose ? Quoted(*c.Office.LastBatchClose) : Reply::Json(""); });
  add("POST", "api/CreditCard/batch", [](Call& c) {
    c.Required("staff");
    const auto closed = TextList(Array(c.Body()));
    // The body lists the terminals' addresses; rows taken without an address close with any batch.
    for (auto& t : c.Office.Transactions) {
      // Entries of earlier batches are passed over, so this request settles just what was still
      // open.
      if (t.value("IsBatchClosed", false)) continue;
      const std::string address = TextOf(t, "TerminalIP");
      if (address.empty() || std::find(closed.begin(), closed.end(), address) != closed.end())
        t["IsBatchClosed"] = true;
    }
    // Cut to whole seconds; the GET route returns this text as it is.
    c.Office.LastBatchClose = c.Book.Now().substr(0, 19);
    return True();
  });
  add("PATCH", "api/CreditCard/batch/{}", [](Call& c) {
    // Closes a single transaction and leaves the time of the last batch unchanged.
    TransactionByRef(c, c.Captures[0])["IsBatchClosed"] = true;
    return True();
  });
}

// --- Payouts and reports ----------------------------------------------------------------------

Json& PayoutByID(Call& c, const std::string& id) {
  // The lookup for changes: a voided payout counts as not there, so it can be neither edited nor
  // voided a second time.
  auto it = c.Office.Payouts.find(id);
  if (it == c.Office.Payouts.end() || it->second.value("IsDeleted", false))
    throw Refusal(404, "No such payout: " + id);
  return it->second;
}

// Shared by create and update, so both insist on a readable amount before anything is stored.
Json PayoutBody(Call& c) {
  Json p = c.Body();
  if (!p.is_object() || !p.contains("Amount") || !CentsOf(p["Amount"]))
    throw Refusal(400, "The payout lacks \"Amount\".");
  return p;
}

void AddPayoutAndReportRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  // A voided payout still reads by its id (its receipt); it cannot be changed or voided again.
  add("GET", "api/Payout/{}", [](Call& c) {
    auto it = c.Office.Payouts.find(c.Captures[0]);
    if (it == c.Office.Payouts.end()) throw Refusal(404, "No such payout: " + c.Captures[0]);
    return JsonReply(it->second);
  });
  add("GET", "api/Payout", [](Call& c) {
    // Only the day part of the date is used, and payouts are matched by the first ten characters
    // of their time.
    const std::string day = SortableTime(c.Required("date")).substr(0, 10);
    Json list = Json::array();
    for (const auto& [id, p] : c.Office.Payouts)
      if (TextOf(p, "PayoutTime").substr(0, 10) == day) list.push_back(p);  // voided ones too
    return list.empty() ? Reply::Json("") : JsonReply(list);
  });
  add("POST", "api/Payout", [](Call& c) {
    Json p = PayoutBody(c);
    p["ID"] = c.Book.NewID();
    p["PayoutBy"] = TextOr(c.Required("staff"));
    // A time sent with the payout is kept, which allows entering one for another moment; id, staff
    // member and deleted flag are always set here.
    if (TextOf(p, "PayoutTime").empty()) p["PayoutTime"] = c.Book.Now();
    p["IsDeleted"] = false;
    c.Office.Payouts[p["ID"].get<std::string>()] = p;
    return JsonReply(p);
  });
  add("PUT", "api/Payout", [](Call& c) {
    Json p = PayoutBody(c);
    // Looks up the old entry before changing anything, so an unknown or voided payout is refused
    // with nothing altered.
    Json& stored = PayoutByID(c, TextOf(p, "ID"));
    p["ModifiedBy"] = TextOr(c.Required("staff"));
    p["LastModified"] = c.Book.Now();
    // The body replaces the stored payout as a whole: members that it leaves out are not carried
    // over.
    stored = p;
    return JsonReply(stored);
  });
  add("DELETE", "api/Payout", [](Call& c) {
    const OptText staff = c.Required("staff");
    Json& p = PayoutByID(c, c.Required("payout_id").value_or(""));
    // The payout stays in the map with a mark, so its receipt and the day's list can still show
    // it.
    p["IsDeleted"] = true;
    p["ModifiedBy"] = TextOr(staff);
    return True();
  });
  add("GET", "api/Report/closeout", [](Call& c) {
    const std::string start = SortableTime(c.Required("start")), end = SortableTime(c.Required("end"));
    Cents sales = 0, tips = 0;
    int orders = 0;
    for (const Order* o : c.Book.All()) {
      const std::string created = o->Created.substr(0, 19);
      // Counts paid orders created within the range, both ends included; an order created earlier
      // but paid within it is left out.
      if (created < start || created > end || o->Status != "paid") continue;
      ++orders;
      sales += o->Total;
      tips += o->Tips;
    }
    return JsonReply({{"Start", start}, {"End", end}, {"CloseoutBy", TextOr(c.Required("closeout_by"))},
                      {"Staff", TextOr(c.Required("closeout_for_staff"))},
                      {"Terminal", TextOr(c.Required("closeout_for_terminal"))}, {"OrderCount", orders},
                      {"Sales", MoneyJson(sales)}, {"Tips", MoneyJson(tips)}});
  });
  add("GET", "api/Report/summary/orders", [](Call& c) {
    const std::string start = SortableTime(c.Required("start_time")), end = SortableTime(c.Required("end_time"));
    // One row per order; the checks of a split group are one row with the checks in "Orders".
    const auto row = [&](const Order& stored) {
      // A copy, because the book hands out const orders here and the report should not alter them.
      Order o = stored;
      c.Book.Recompute(o);
      Json payments = Json::array();
      for (const auto& p : o.Payments) payments.push_back(p.Type);
      // The creator is a terminal's id; the next line swaps it for the terminal's name if one was
      // given.
      const std::string creator = CreatorOf(c.Book, o.ID).value_or("");
      const std::string terminal = TerminalNameOf(c.Book, creator).value_or(creator);
      return Json{{"ID", o.ID}, {"Terminal", terminal}, {"OrderTime", o.Created}, {"GuestNum", o.Guests},
                  {"SequenceNumber", o.Sequence}, {"OrderNumber", o.Number},
                  {"OrderGroupParent", TextOr(o.GroupParent)}, {"OrderGroupSequenceNumber", o.GroupSequence},
                  {"Server", TextOr(o.ServerName)}, {"OrderType", TextOr(o.Type)}, {"OrderStatus", o.Status},
                  {"Payments", payments}, {"Subtotal", MoneyJson(o.Subtotal)}, {"Tax", MoneyJson(o.Tax)},
                  {"Tip", MoneyJson(o.Tips)}, {"Discount", MoneyJson(o.LineDiscounts + o.OrderDiscount)},
                  {"Total", MoneyJson(o.Total)}, {"Paid", MoneyJson(o.Paid)},
                  {"AmountDue", MoneyJson(std::max<Cents>(0, o.Total - o.Paid))}, {"TableName", TextOr(o.TableName)},
                  {"Orders", Json::array()}};
    };
    Json list = Json::array();
    // Holds a position rather than a reference, since adding rows to the list can move the ones
    // already in it.
    std::map<std::string, std::size_t> groups;  // group id -> its row in the list
    for (const Order* o : c.Book.All()) {
      const std::string created = o->Created.substr(0, 19);
      if (created < start || created > end) continue;
      const std::string group = o->GroupID.value_or("");
      if (group.empty()) {
        list.push_back(row(*o));
        continue;
      }
      auto it = groups.find(group);
      if (it == groups.end()) {
        // The group's row: the first check's time, server, type and table, the parent's number.
        Json head = row(*o);
        head["ID"] = group;
        head["OrderNumber"] = TextOr(o->GroupParent);
        head["OrderGroupParent"] = "";
        head["OrderGroupSequenceNumber"] = 0;
        head["Payments"] = Json::array();
        // Amounts and guests start from zero because the first check is added below like the
        // others.
        for (const char* k : {"Subtotal", "Tax", "Tip", "Discount", "Total", "Paid", "AmountDue"}) head[k] = MoneyJson(0);
        head["GuestNum"] = 0;
        it = groups.emplace(group, list.size()).first;
        list.push_back(head);
      }
      Json& head = list[it->second];
      const Json check = row(*o);
      head["Orders"].push_back(check);
      head["GuestNum"] = head["GuestNum"].get<int>() + o->Guests;
      // The group names each payment type once, even if several checks were paid the same way; a
      // single order's row lists one entry per payment.
      for (const auto& p : check["Payments"])
        if (std::find(head["Payments"].begin(), head["Payments"].end(), p) == head["Payments"].end())
          head["Payments"].push_back(p);
      // The group is paid or void only when every check is.
      bool allPaid = true, allVoid = true;
      // The sums are built anew from all checks gathered so far each time one is added, so the row
      // is right after any of them: checks of 1000 and 1500 show 1000 first, then 2500.
      Cents sums[7] = {};
      const char* keys[] = {"Subtotal", "Tax", "Tip", "Discount", "Total", "Paid", "AmountDue"};
      for (const auto& sub : head["Orders"]) {
        allPaid = allPaid && sub["OrderStatus"] == "paid";
        allVoid = allVoid && sub["OrderStatus"] == "void";
        for (int k = 0; k < 7; ++k) sums[k] += CentsOf(sub[keys[k]]).value_or(0);
      }
      for (int k = 0; k < 7; ++k) head[keys[k]] = MoneyJson(sums[k]);
      // A mixture reads "open", for example one paid check beside one that is still open.
      head["OrderStatus"] = allPaid ? "paid" : allVoid ? "void" : "open";
    }
    return JsonReply(list);
  });
  add("GET", "api/Report/last-closeout-time",
      [](Call& c) { return c.Office.LastCloseOut ? Quoted(*c.Office.LastCloseOut) : Reply::Json(""); });
  add("POST", "api/Report/last-closeout-time", [](Call& c) {
    // Cut to whole seconds, like the time of the last batch.
    c.Office.LastCloseOut = c.Book.Now().substr(0, 19);
    return True();
  });
  add("GET", "api/Analytics/last-sync-time", [](Call& c) { return Quoted(c.Office.LastSync); });
}

// --- Staff shifts -----------------------------------------------------------------------------

const Json* StaffByID(Call& c, int id) {
  for (const auto& s : c.Book.Catalog().List("Staffs"))
    if (s.value("ID", 0) == id) return &s;
  return nullptr;
}

int StaffPath(Call& c) {
  int id = 0;
  const std::string& text = c.Captures[0];
  // The whole text must be a number: "12a" stops early and an overlong number reports an error,
  // and both end in the same 404 as an unknown id.
  auto r = std::from_chars(text.data(), text.data() + text.size(), id);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !StaffByID(c, id))
    throw Refusal(404, "No such staff member: " + text);
  return id;
}

// The member's first staff type: the demo's shifts are offered as that type.
int FirstStaffType(const Json& staff) {
  // Returns 0 if the member has no staff types at all.
  const auto it = staff.find("PermissionsList");
  if (it == staff.end() || !it->is_array() || it->empty()) return 0;
  return (*it)[0].value("StaffTypeID", 0);
}

// The shifts a member may clock in to: the ones a test set, else the branch's shift slots dated
// today at the slot's time of day.
Json Shifts(Call& c, int staffID) {
  // A list set for this member wins, even an empty one, which means that no shifts are offered.
  if (auto it = c.Office.StaffShifts.find(staffID); it != c.Office.StaffShifts.end()) return it->second;
  const Json* staff = StaffByID(c, staffID);
  const int staffType = staff ? FirstStaffType(*staff) : 0;
  const std::string today = c.Book.Now().substr(0, 10);
  const auto today_at = [&](const std::string& slotTime) {
    // Characters 10 to 18 of the slot's time are the "T09:00:00" part, which is put behind today's
    // date. A text that is too short is passed on unchanged.
    return slotTime.size() >= 19 ? today + slotTime.substr(10, 9) : slotTime;
  };
  Json list = Json::array();
  // The id is turned into text because the shift-in request names its shift by text, and the two
  // are compared later.
  for (const auto& s : c.Book.Catalog().List("ShiftSlots"))
    list.push_back({{"ID", std::to_string(s.value("Id", 0))}, {"Start", today_at(s.value("Start", std::string()))},
                    {"End", today_at(s.value("End", std::string()))}, {"Title", s.value("Name", std::string())},
                    {"StaffTypeID", staffType}});
  return list;
}

void AddShiftRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("GET", "v2/staff/available-shifts/{}", [](Call& c) {
    return JsonReply(Shifts(c, StaffPath(c)));
  });
  add("GET", "v2/Staff/shift/{}", [](Call& c) {
    const int id = StaffPath(c);
    auto it = c.Office.OpenShifts.find(id);
    if (it == c.Office.OpenShifts.end()) return Reply::Json("");
    // Stays null if the attendance names a shift that is no longer offered.
    Json shift = nullptr;
    for (const auto& s : Shifts(c, id))
      if (s["ID"] == it->second["ShiftID"]) shift = s;
    return JsonReply({{"Attendance", it->second}, {"Shift", shift}});
  });
  add("GET", "api/staff/is-shift-in/{}", [](Call& c) {
    const int id = StaffPath(c);
    if (!c.Office.OpenShifts.count(id)) throw Refusal(404, "The staff member is not clocked in.");
    return True();
  });
  add("POST", "v2/Staff/shift-in", [](Call& c) {
    const Json b = c.Body();
    const int id = IntKey(b, "staffID");
    if (!StaffByID(c, id)) throw Refusal(404, "No such staff member.");
    // One open shift per member: OpenShifts is keyed by the staff id, and a second entry would
    // overwrite the first one's start.
    if (c.Office.OpenShifts.count(id)) throw Refusal(400, "The staff member is already clocked in.");
    const std::string now = c.Book.Now().substr(0, 19);
    // The date is the day's midnight, built from the same moment as the start so that the two
    // cannot disagree.
    c.Office.OpenShifts[id] = {{"ID", c.Book.NewID()}, {"ShiftID", TextOr(TextKey(b, "shiftID"))}, {"Start", now},
                               {"End", nullptr},       {"StaffID", id}, {"Date", now.substr(0, 10) + "T00:00:00"}};
    return True();
  });
  add("POST", "v2/Staff/shift-out", [](Call& c) {
    const Json b = c.Body();
    const int id = IntKey(b, "staffID");
    TextKey(b, "clockOutType");
    // erase tells whether there was something to remove, so the test and the clock-out are one
    // step. The finished shift is not kept.
    if (!c.Office.OpenShifts.erase(id)) throw Refusal(400, "The staff member is not clocked in.");
    return True();
  });
}

// --- Notifications, online orders, data and terminals -----------------------------------------

void SeedNotifications(BackOffice& office) {
  // Fills the list only while it is empty, so read marks survive later requests and a list set
  // beforehand is left alone.
  if (!office.Notifications.empty()) return;
  office.Notifications = {
      {{"ID", "n-1"}, {"Title", "Online order"}, {"Description", "New order W101"}, {"Time", "2024-05-01T12:00:00"},
       {"IsRead", false}, {"NotificationType", "ONLINE_ORDER"}, {"OrderID", "ext-1"}},
      {{"ID", "n-2"}, {"Title", "QR order"}, {"Description", "Table P1 ordered"}, {"Time", "2024-05-01T12:05:00"},
       {"IsRead", false}, {"NotificationType", "QR_ORDER"}, {"OrderID", nullptr}}};
}

// The demo's online orders: some on every tab of the board, the first one "ext-1".
void SeedBoard(Call& c) {
  // Goes by a flag rather than by the book's contents, so the demo orders are added once, even
  // after their statuses have changed.
  if (c.Office.BoardSeeded) return;
  c.Office.BoardSeeded = true;
  // Due times are relative to the book's clock, so the demo orders stay in the future whenever the
  // board is first read.
  const auto due = [&](int minutes) { return OptText(c.Book.NowPlusMinutes(minutes).substr(0, 19)); };
  struct Seed {
    const char* platform;
    const char* status;
    const char* type;
    OptText timeDue;
    const char* customer;
    bool paid;
  };
  const Seed seeds[] = {
      {"VelkPOS", "new", "pickup", std::nullopt, "Mia Chen", true},
      {"UBER_EATS", "new", "delivery", due(35), "LUCAS MARTIN", true},
      {"POSTMATES", "new", "delivery", due(50), "Ava Lee", true},
      {"VelkPOS", "inprogress", "pickup", due(15), "Noah Kim", false},
      {"UBER_EATS", "inprogress", "delivery", std::nullopt, "Emma Wang", true},
      {"VelkPOS", "ready", "pickup", std::nullopt, "Liam Park", true},
      {"VelkPOS", "ready", "pickup", std::nullopt, "Olivia Wu", false},
      {"VelkPOS", "scheduled", "pickup", due(24 * 60 + 30), "Ethan Lin", true},
      {"POSTMATES", "scheduled", "delivery", due(2 * 24 * 60), "Sophia Ho", true},
      {"VelkPOS", "scheduled", "pickup", std::nullopt, "Jacob Yu", false},
      {"CATERING", "catering", "delivery", due(3 * 24 * 60), "Acme Office", false},
      {"CATERING", "new", "pickup", due(26 * 60), "City Library", false},
      {"VelkPOS", "completed", "pickup", std::nullopt, "Lily Tan", true},
      {"UBER_EATS", "rejected", "delivery", std::nullopt, "Mason Fox", true},
      {"POSTMATES", "missed", "delivery", std::nullopt, "Chloe Day", true},
      {"VelkPOS", "void", "pickup", std::nullopt, "Owen Ray", false},
  };
  // Ids and numbers follow the table's order. The first row must stay first: the seeded
  // notification speaks of "ext-1" and W101.
  int n = 0;
  for (const Seed& s : seeds) {
    ++n;
    OnlineOrderSpec spec;
    spec.ID = "ext-" + std::to_string(n);
    spec.Platform = s.platform;
    spec.Status = s.status;
    spec.OrderType = s.type;
    spec.TimeDue = s.timeDue;
    spec.CustomerName = s.customer;
    spec.CustomerPhone = "555-01" + std::to_string(10 + n);
    if (spec.OrderType == "delivery") spec.CustomerAddress = std::to_string(100 + n) + " Main Street";
    spec.Paid = s.paid;
    spec.Payment = s.paid ? "Paid online" : "Pay at pick-up";
    spec.OrderNumber = "W" + std::to_string(100 + n);
    // Varies the number of lines: 2, 3, 1, then again from the start.
    spec.Lines = 1 + n % 3;
    // A new order has no server yet, as accepting it is what names one.
    if (spec.Status != "new") spec.ServerName = "Alex";
    c.Book.AddOnline(spec);
  }
}

// One row of the board: the order as the platform lists it, its payment status from its payments.
Json BoardRow(const OrderBook& book, Order order) {
  // The order comes in by value, so recomputing it leaves the book's own order as it was.
  book.Recompute(order);
  int items = 0;
  for (const auto& l : order.Lines)
    if (!l.Deleted()) items += l.Quantity;
  const auto text = [](const OptText& t) { return t ? Json(*t) : Json(nullptr); };
  return {{"ID", order.ID},
          {"Platform", text(order.OriginPlatform)},
          {"OrderNumber", order.OriginOrderNumber.value_or(order.Number)},
          {"OrderType", text(order.Type)},
          {"OrderStatus", order.Status},
          {"OriginStatus", text(order.OriginStatus)},
          {"ServerName", text(order.ServerName)},
          {"CustomerName", text(order.CustomerName)},
          {"CustomerPhone", text(order.CustomerPhone)},
          {"RestaurantDelivery", false},
          {"ItemCount", items},
          {"TotalAmount", MoneyJson(order.Total)},
          {"Created", order.Created},
          {"TimeDue", text(order.TimeDue)}};
}

// The board's columns by status.
Json Board(Call& c) {
  static const std::pair<const char*, const char*> columns[] = {
      {"new", "NewOrders"},           {"inprogress", "InprogressOrders"}, {"ready", "ReadyOrders"},
      {"scheduled", "ScheduledOrders"}, {"catering", "CateringOrders"},   {"completed", "CompletedOrders"},
      {"rejected", "RejectedOrders"}, {"missed", "MissedOrders"},         {"void", "VoidOrders"}};
  Json board = Json::object();
  // Every column exists even when it is empty, so a reader can count on the keys.
  for (const auto& [status, key] : columns) board[key] = Json::array();
  for (const Order* o : c.Book.All()) {
    if (!OrderBook::IsOnline(*o)) continue;
    // A status that is not in the table lands in no column, so a new status needs an entry above
    // to be seen.
    for (const auto& [s, key] : columns)
      if (o->OriginStatus == s) board[key].push_back(BoardRow(c.Book, *o));
  }
  return board;
}

void AddBoardAndDataRoutes(const std::function<void(const char*, const char*, Handler)>& add) {
  add("GET", "v2/Notification", [](Call& c) {
    // The list is filled on first use, here as well as in the mark-read route, because either
    // request may come first.
    SeedNotifications(c.Office);
    const bool read = c.Bool("is_read");
    Json list = Json::array();
    for (const auto& n : c.Office.Notifications)
      if (n.value("IsRead", false) == read) list.push_back(n);
    return JsonReply(list);
  });
  add("PATCH", "v2/notification/mark-read/{}", [](Call& c) {
    SeedNotifications(c.Office);
    for (auto& n : c.Office.Notifications)
      if (TextOf(n, "ID") == c.Captures[0]) {
        n["IsRead"] = true;
        return True();
      }
    throw Refusal(404, "No such notification.");
  });
  add("GET", "v2/external-order", [](Call& c) {
    SeedBoard(c);
    return JsonReply(Board(c));
  });
  // Status changes act on the online order this terminal holds (none held, or not an online
  // order: 400; an order that cannot move to the status from where it is: 409). Accepting makes
  // the staff member its server; only a paid order completes.
  struct Change {
    const char* status;
    // The statuses from which this change is allowed; the handler answers 409 for any other.
    std::vector<const char*> from;
    // The exact members that the body must have; one more or one fewer is refused.
    std::vector<const char*> keys;
    // Set for the changes by which a staff member takes the order on and becomes its server.
    bool accepts;
  };
  static const Change changes[] = {
      {"inprogress", {"new", "scheduled"}, {"duration", "staff"}, true},
      {"scheduled", {"new"}, {"duration", "staff"}, true},
      {"catering", {"new"}, {"staff"}, true},
      {"ready", {"inprogress", "scheduled", "catering"}, {"staff"}, false},
      {"completed", {"ready"}, {"staff"}, false},
      {"rejected", {"new", "scheduled"}, {"staff", "reason", "explaination"}, false},
      {"void", {"inprogress", "ready", "scheduled", "catering"}, {"staff", "reason", "explaination"}, false},
  };
  for (const auto& ch : changes) {
    const std::string path = std::string("v2/external-order/status/") + ch.status;
    // Capturing the row by reference is fine because the table is static and outlives the
    // handlers.
    add("PATCH", path.c_str(), [&ch](Call& c) {
      const Json b = c.Body();
      // Comparing the count first and then asking for each key by name leaves no room for extra
      // members.
      if (!b.is_object() || b.size() != ch.keys.size()) throw Refusal(400, "Unexpected members in the body.");
      for (const char* k : ch.keys) Key(b, k);
      if (b.contains("duration") && !b["duration"].is_number_integer())
        throw Refusal(400, "\"duration\" is not a whole number.");
      // Comes before the reference to the order is taken, because seeding adds orders to the book
      // and may move those already there.
      SeedBoard(c);
      Order& o = c.Current();
      if (!OrderBook::IsOnline(o)) throw Refusal(400, "Order " + o.Number + " is not an online order.");
      const std::string from = o.OriginStatus.value_or("");
      if (std::find(ch.from.begin(), ch.from.end(), from) == ch.from.end())
        throw Refusal(409, "Order " + o.Number + " is " + from + " and cannot be marked " + ch.status + ".");
      // The test for a paid order reads the status, which has to reflect the payments made so far.
      c.Book.Recompute(o);
      if (std::string_view(ch.status) == "completed" && o.Status != "paid")
        throw Refusal(409, "Order " + o.Number + " is not paid.");
      if (ch.accepts) o.ServerName = TextKey(b, "staff");
      // Voiding ends the order itself as well; the other changes touch only its place on the
      // board.
      if (std::string_view(ch.status) == "void") o.Status = "void";
      o.OriginStatus = ch.status;
      o.LastModified = c.Book.Now();
      return True();
    });
  }
  add("GET", "api/data/invalidate", [](Call& c) {
    // Only counted, so that a test can see that the request arrived.
    ++c.Office.Invalidations;
    return True();
  });
  add("GET", "v2/data/invalidate/floor", [](Call& c) {
    ++c.Office.FloorInvalidations;
    if (c.Office.SavedFloorSource) {
      // Parsing with exceptions switched off: unreadable text gives a value that is not an array
      // and adds no sections.
      const Json saved = Json::parse(c.Office.SavedFloorSource(), nullptr, false);
      // Cleared before the new sections go in, so an unreadable answer brings back the catalog's
      // own floors instead of keeping old saved ones.
      c.Office.SavedFloors.clear();
      if (saved.is_array())
        for (const auto& floor : saved) c.Office.SavedFloors.push_back(floor);
    }
    return True();
  });
  add("GET", "api/Data/terminals", [](Call& c) {
    // Two fixed names come first, followed by the names given by terminals, each listed once even
    // if two computers share it.
    Json names = Json::array({"Front counter", "Bar"});
    for (const auto& [computer, name] : c.Office.TerminalNames)
      if (std::find(names.begin(), names.end(), Json(name)) == names.end()) names.push_back(name);
    return JsonReply(names);
  });
  add("GET", "api/data/terminal", [](Call& c) {
    auto it = c.Office.TerminalNames.find(c.Required("computer_name").value_or(""));
    // An unknown computer gets an empty body; a known one gets its name as it was stored.
    return Reply::Json(it == c.Office.TerminalNames.end() ? "" : it->second);
  });
  add("PUT", "v2/data/terminal", [](Call& c) {
    const Json b = c.Body();
    const std::string computer = TextKey(b, "computerName").value_or("");
    const std::string name = TextKey(b, "terminalName").value_or("");
    if (computer.empty() || name.empty()) throw Refusal(400, "A terminal needs a computer name and a name.");
    c.Office.TerminalNames[computer] = name;
    // The name is stored twice: by computer for the terminal routes, and by terminal id beside the
    // book, where the order summary looks it up.
    NameTerminal(c.Book, c.PosID, name);
    return True();
  });
}

}  // namespace

// Makes the JSON built by the file-local CardOrderJson available to the code outside it.
std::string CardOrderText(const CardOrderRecord& k) { return CardOrderJson(k).dump(); }

void AddBackOfficeRoutes(std::vector<Route>& routes) {
  const auto add = [&](const char* method, const char* pattern, Handler h, bool needsTerminal = true) {
    // The pattern is cut into its parts once, when the route is registered.
    routes.push_back({method, Split(pattern), std::move(h), needsTerminal});
  };
  // A std::function cannot carry the lambda's default argument, so this wrapper supplies it; as a
  // result, each route registered here needs a terminal. It refers to `add` and is used only
  // within this call.
  const std::function<void(const char*, const char*, Handler)> plain = [&](const char* m, const char* p, Handler h) {
    add(m, p, std::move(h));
  };
  AddTenderRoutes(plain);
  AddPartyRoutes(plain);
  AddSplitRoutes(plain);
  AddCardOrderRoutes(plain);
  AddTransactionRoutes(plain);
  AddPayoutAndReportRoutes(plain);
  AddShiftRoutes(plain);
  AddBoardAndDataRoutes(plain);
}

}  // namespace velk::standins::detail
