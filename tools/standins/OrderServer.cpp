/*
 * Answers order requests from a table of routes. Handle compares a request's method and path
 * segments with the entries of Routes in turn, and the first match runs its handler on a Call that
 * carries the captures, the terminal's pos_id, the order book and the back-office state. A handler
 * that cannot go on throws Refusal, which Handle turns into a status and a sentence. The other
 * methods seed or inspect the same book_ and office_ directly, and those that touch orders, locks
 * or back-office records take the same mutex_ as Handle, because OrderBook does no locking itself.
 */
#include "standins/OrderServer.h"

#include "standins/OrderServerRoutes.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <charconv>
#include <functional>
#include <thread>
#include <vector>

namespace velk::standins {

namespace {

using namespace detail;

// Applies one discount request (a comp is a discount of the whole amount) to a line.
void AddLineDiscount(Call& c, const Json& r, bool comp) {
  Order& o = c.Current();
  Line& line = c.Book.FindLine(o, TextKey(r, "itemID").value_or(""));
  Adjustment d;
  d.ID = c.Book.NewID();
  d.Name = TextKey(r, "name");
  d.By = TextKey(r, "staff");
  if (comp) {
    d.Percent = true;
    // Rates are in basis points, so 10000 is 100 percent: the whole amount of the line.
    d.Value = 10000;
  } else {
    d.Percent = IsPercent(TextKey(r, "discountType"));
    // Percent has to be settled first, since it decides whether the value is read as a rate or as
    // cents. A missing value counts as 0 and so clears the discounts too.
    d.Value = AdjustmentKey(r, "value", d.Percent).value_or(0);
    // An amount of 0 takes the line's discounts off.
    if (d.Value == 0) {
      line.Discounts.clear();
      return;
    }
    // A loyalty reward's discount keeps which reward gave it.
    if (const auto reward = r.find("rewardSettingDiscountID"); reward != r.end() && reward->is_string())
      d.Reward = reward->get<std::string>();
  }
  // Discounts add up: a new one joins those already on the line, comps included. Amount is still 0
  // here, as only the rate or value is known.
  line.Discounts.push_back(d);
}

// The table is built once, on first use, and shared from then on. Its order matters because Handle
// stops at the first match: a literal path must stand before a "{}" pattern with the same method
// and number of segments, or the pattern would swallow it.
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes = [] {
    std::vector<Route> r;
    // Splits each pattern once, so that requests are compared segment by segment without parsing
    // it again. Unless told otherwise, a route refuses requests without a pos_id.
    auto add = [&](const char* method, const char* pattern, Handler h, bool needsTerminal = true) {
      r.push_back({method, Split(pattern), std::move(h), needsTerminal});
    };

    // Passes false for needsTerminal, so the branch data can be fetched before a terminal names
    // itself.
    add("GET", "api/data", [](Call& c) { return Reply::Json(c.Book.Catalog().Text()); }, false);

    // --- Reading orders (specific paths before "api/Order/{id}").
    add("GET", "api/Order", [](Call& c) { return OrderReply(c, c.Current()); });
    add("GET", "api/Order/date", [](Call& c) {
      // Both bounds are brought into a form that compares correctly as text, so no time arithmetic
      // is needed below.
      const std::string start = SortableTime(c.Required("start")), end = SortableTime(c.Required("end"));
      return SimpleList(c, [&](const Order& o) {
        // The first 19 characters are "yyyy-MM-ddTHH:mm:ss". Dropping what follows keeps an order
        // created within the last second of the range inside it, as both ends are inclusive.
        const std::string created = o.Created.substr(0, 19);
        return created >= start && created <= end;
      });
    });
    add("GET", "api/Order/customer", [](Call& c) {
      const OptText id = c.Required("customer_id");
      // Two empty optionals compare equal, so without the test of id a request naming no customer
      // would list every order that has none.
      return SimpleList(c, [&](const Order& o) { return id && o.CustomerID == id; });
    });
    add("GET", "api/Order/phone", [](Call& c) {
      const OptText phone = c.Required("phone");
      // Guarded like the customer search: a missing phone must not match the orders without a
      // phone.
      return SimpleList(c, [&](const Order& o) { return phone && o.CustomerPhone == phone; });
    });
    add("GET", "api/Order/schedule", [](Call& c) {
      const Order& o = c.Book.Get(c.Required("order_id").value_or(""));
      return Reply::Text(200, o.TimeDue.value_or(""));
    });
    add("GET", "api/Order/hold", [](Call& c) {
      Order& o = c.Current();
      // Only unsent lines are held. Those that are "sent" or "modified" have been to the kitchen
      // and keep their status.
      for (auto& l : o.Lines)
        if (!l.Deleted() && l.SendStatus == "new") l.SendStatus = "hold";
      o.LastModified = c.Book.Now();
      // The hold number, as a JSON string.
      return Reply::Json(Json(o.Number).dump());
    });
    add("GET", "api/Order/is-valid", [](Call& c) {
      const Order& o = c.Current();
      // Deleted lines can still be in the list, so an order whose lines are all deleted counts as
      // empty, just like one with no lines.
      const bool empty = std::none_of(o.Lines.begin(), o.Lines.end(), [](const Line& l) { return !l.Deleted(); });
      Json verdict{{"DetailID", nullptr}, {"Reason", empty ? Json("There are no items on this order.") : Json(nullptr)}};
      return Reply::Json(verdict.dump());
    });
    add("GET", "api/Order/lock/{}", [](Call& c) {
      Order& o = c.Book.Get(c.Captures[0]);
      // Refuses with 409 when another terminal holds the order, so the reply below goes only to
      // the terminal that now has it.
      c.Book.Lock(c.PosID, o.ID);
      return OrderReply(c, o);
    });
    add("GET", "api/order/unlock", [](Call& c) {
      c.Book.Unlock(c.PosID);
      return True();
    });
    add("GET", "api/Order/reorder/{}", [](Call& c) {
      const Order source = c.Book.Get(c.Captures[0]);
      Order& copy = c.Book.Create(c.PosID, source.Type, c.Required("staff"));
      copy.Guests = source.Guests;
      copy.CustomerID = source.CustomerID;
      copy.CustomerName = source.CustomerName;
      copy.CustomerPhone = source.CustomerPhone;
      copy.CustomerAddress = source.CustomerAddress;
      for (const auto& l : source.Lines) {
        if (l.Deleted()) continue;
        // AddLine makes a fresh line with its own id; the fields that follow then overwrite what
        // it filled in.
        Line& line = c.Book.AddLine(copy, l.MenuID, l.MenuItemID, 0, l.Seat, copy.ServerName);
        line.Quantity = l.Quantity;
        line.VariantID = l.VariantID;
        // The price comes from the source line, so the copy charges what was charged then, even if
        // the catalogue says otherwise now.
        line.Price = l.Price;
        line.Weight = l.Weight;
        line.Modifiers = l.Modifiers;
        line.Requests = l.Requests;
      }
      return OrderReply(c, copy);
    });
    add("GET", "v2/Order/sequence-number", [](Call& c) { return OrderReply(c, c.Current()); });
    add("GET", "api/Order/{}", [](Call& c) { return OrderReply(c, c.Book.Get(c.Captures[0])); });

    // --- Creating orders.
    add("POST", "api/Order", [](Call& c) {
      const OptText type = c.Required("order_type");
      // Checked before Create, so a refused request leaves no empty order behind and the
      // terminal's lock as it was.
      if (!type || type->empty()) throw Refusal(400, "An order type is required.");
      Order& o = c.Book.Create(c.PosID, type, c.Required("staff"));
      o.Guests = c.Int("guests");
      o.TableName = c.Param("table_name");
      o.CustomerID = c.Required("customer_id");
      o.CustomerName = c.Required("customer_name");
      o.CustomerPhone = c.Required("customer_phone");
      o.CustomerAddress = c.Required("customer_address");
      o.DeliveryFee = c.Money("delivery_fee");
      return OrderReply(c, o);
    });

    // --- Attributes of the current order.
    add("POST", "api/Order/customer", [](Call& c) {
      Order& o = c.Current();
      o.CustomerID = c.Required("customer_id");
      o.CustomerName = c.Required("name");
      o.CustomerPhone = c.Required("phone");
      o.CustomerAddress = c.Required("address");
      return Changed(c, o);
    });
    add("POST", "api/Order/delivery-fee", [](Call& c) {
      Order& o = c.Current();
      o.DeliveryFee = c.Money("delivery_fee");
      return Changed(c, o);
    });
    add("POST", "api/Order/guests", [](Call& c) {
      Order& o = c.Current();
      o.Guests = c.Int("guests");
      return Changed(c, o);
    });
    add("POST", "api/Order/note", [](Call& c) {
      Order& o = c.Current();
      o.Note = c.Required("note");
      return Changed(c, o);
    });
    add("POST", "api/Order/tax-exempt", [](Call& c) {
      Order& o = c.Current();
      o.TaxID = c.Required("tax_id");
      o.TaxExempt = true;
      return Changed(c, o);
    });
    add("POST", "api/Order/discount/comp", [](Call& c) {
      Order& o = c.Current();
      // The fields are id, name, staff, Percent, Value and Amount: a rate of 10000 basis points
      // takes off the whole order.
      o.Discounts.push_back({c.Book.NewID(), c.Required("comp_name"), c.Required("staff"), true, 10000, 0});
      return Changed(c, o);
    });
    add("POST", "api/Order/discount", [](Call& c) {
      Order& o = c.Current();
      const bool percent = IsPercent(c.Required("discount_type"));
      // Percent decides how the number is to be understood: a stored 1500 is 15 percent when it is
      // set and 15.00 when it is not.
      Adjustment d{c.Book.NewID(), c.Required("discount_name"), c.Required("staff"), percent,
                   percent ? c.Rate("value") : c.Money("value"), 0};
      o.Discounts.push_back(d);
      return Changed(c, o);
    });
    add("POST", "v2/Order/surcharge", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      const bool percent = IsPercent(TextKey(b, "surchargeType"));
      o.Surcharges.push_back({c.Book.NewID(), TextKey(b, "surchargeName"), TextKey(b, "staff"), percent,
                              AdjustmentKey(b, "value", percent).value_or(0), 0});
      return Changed(c, o);
    });
    add("POST", "v2/Order/order-type", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      o.Type = TextKey(b, "orderType");
      o.TableName = TextKey(b, "tableName");
      // Each line carries its own order type, so the lines must follow the order. A type given
      // earlier to a single line is overwritten.
      for (auto& l : o.Lines) l.OrderType = o.Type;
      return Changed(c, o);
    });
    add("POST", "api/Order/reopen", [](Call& c) {
      Order& o = c.Book.Get(c.Required("order_id").value_or(""));
      // Comes before the changes, so that an order another terminal holds is refused while its
      // status and payments are still intact.
      c.Book.Lock(c.PosID, o.ID);
      o.Status = "open";
      // With the old payments gone, the reopened order is to be paid from the start.
      o.Payments.clear();
      return Changed(c, o);
    });
    add("POST", "v2/Order/combine", [](Call& c) {
      const Json b = c.Body();
      const auto ids = TextList(Key(b, "orderIDs"));
      TextKey(b, "combinedBy");
      TextKey(b, "authorizedBy");
      if (ids.empty()) throw Refusal(400, "No orders to combine.");
      // Every listed order is looked up and checked before any line moves, so an unknown id or a
      // paid order refuses the request with all orders unchanged.
      for (const auto& id : ids)
        if (!c.Book.Get(id).Payments.empty()) throw Refusal(400, "An order holding payments cannot be combined.");
      // The orders go into the one this terminal holds, else into the first listed.
      const OptText held = c.Book.LockedOrder(c.PosID);
      Order& target = c.Book.Get(held.value_or(ids.front()));
      // Continues the list of an earlier combination: a target that holds "12" and takes in order
      // 15 ends with "12,15".
      std::string combined = target.CombinedOrders.value_or("");
      for (std::size_t i = 0; i < ids.size(); ++i) {
        Order& other = c.Book.Get(ids[i]);
        // The target may be among the listed ids. Without this skip the loop would append to the
        // very vector it walks and then clear it.
        if (&other == &target) continue;
        // Lines move with their ids, and deleted ones go along, so the target keeps their record.
        for (auto& l : other.Lines) target.Lines.push_back(l);
        other.Lines.clear();
        other.Status = "combined";
        // A combined check leaves its split group.
        other.GroupID.reset();
        other.GroupParent.reset();
        other.GroupSequence = 0;
        combined += (combined.empty() ? "" : ",") + other.Number;
      }
      target.CombinedOrders = combined;
      // The last check of a group is a plain order again.
      const auto all = c.Book.All();
      // Runs after the loop, when the combined orders have given up their GroupID. If no other
      // order still carries the target's group, a split of two whose checks were joined again is
      // no longer a split.
      if (target.GroupID && std::none_of(all.begin(), all.end(), [&](const Order* o) {
            return o != &target && o->GroupID == target.GroupID;
          })) {
        target.GroupID.reset();
        target.GroupParent.reset();
        target.GroupSequence = 0;
      }
      // Leaves the terminal holding the target even if it held nothing before, so its next
      // requests for the current order reach the combined one.
      c.Book.Lock(c.PosID, target.ID);
      return Changed(c, target);
    });
    add("POST", "api/Order/print", [](Call& c) {
      Order& o = c.Current();
      ++o.PrintedCount;
      return Changed(c, o);
    });
    add("POST", "api/Order/staff", [](Call& c) {
      c.Current().ServerName = c.Required("staff");
      return True();
    });
    add("POST", "api/Order/table", [](Call& c) {
      c.Current().TableName = c.Required("table_name");
      return True();
    });
    add("POST", "api/Order/tips", [](Call& c) {
      c.Current().Tips = c.Money("tips");
      return True();
    });
    add("POST", "v2/Order/deposit", [](Call& c) {
      Order& o = c.Current();
      // The order stays "open" until a payment covers the deposit.
      o.Deposit = c.Money("deposit");
      return True();
    });
    add("POST", "api/Order/void", [](Call& c) {
      Order& o = c.Book.Get(c.Required("order_id").value_or(""));
      if (o.Status == "void") throw Refusal(400, "Order " + o.Number + " is void already.");
      // Asks who holds the order instead of locking it: a terminal may void an order that nobody
      // holds, and its own lock on another order is not disturbed.
      if (auto holder = c.Book.LockHolder(o.ID); holder && *holder != c.PosID)
        throw Refusal(409, "Order " + o.Number + " is being used by another terminal.");
      o.VoidedBy = c.Required("void_by");
      o.VoidReason = c.Required("void_reason");
      o.AuthorizedVoid = c.Required("authorized_by");
      c.Bool("print");
      o.Status = "void";
      // An online order has a board status beside its own, and both must say void.
      if (OrderBook::IsOnline(o)) o.OriginStatus = "void";
      o.LastModified = c.Book.Now();
      return True();
    });
    add("POST", "api/Order/transfer-items", [](Call& c) {
      const Json b = c.Body();
      Order& to = c.Book.Get(TextKey(b, "toOrderID").value_or(""));
      Order& from = c.Book.Get(TextKey(b, "fromOrderID").value_or(""));
      for (const auto& id : TextList(Key(b, "addedItems"))) {
        // Looks only among the top-level lines of the source order and passes over deleted ones,
        // so a combo moves as a whole and its components cannot be moved alone.
        auto it = std::find_if(from.Lines.begin(), from.Lines.end(), [&](const Line& l) { return l.ID == id && !l.Deleted(); });
        if (it == from.Lines.end()) throw Refusal(404, "Item " + id + " was not found.");
        // The copy has to come before the erase, which destroys the line in its old order. The
        // line keeps its id.
        to.Lines.push_back(*it);
        from.Lines.erase(it);
      }
      // One call to Now gives both orders the same time; two calls would give different ones,
      // since it strictly increases.
      to.LastModified = from.LastModified = c.Book.Now();
      return True();
    });
    add("POST", "v2/Order/due-time", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      const OptText due = TextKey(b, "dueTime");
      const int minutes = IntKey(b, "prepMinutes");
      // A given time wins and is cut to its 19 characters up to the seconds, dropping a fraction
      // or zone. prepMinutes counts only when no dueTime is given.
      o.TimeDue = due ? due->substr(0, 19) : c.Book.NowPlusMinutes(minutes);
      return True();
    });

    // --- Lines.
    add("POST", "v2/Details", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      c.Book.AddLine(o, IntKey(b, "menuID"), IntKey(b, "itemID"), MoneyKey(b, "itemValue").value_or(0),
                     IntKey(b, "seat"), TextKey(b, "staff"));
      return Changed(c, o);
    });
    add("POST", "api/Details/variant", [](Call& c) {
      Order& o = c.Current();
      c.Book.SetVariant(o, c.Book.FindLine(o, c.Required("detail_id").value_or("")), c.Int("variant_id"));
      return Changed(c, o);
    });
    add("POST", "v2/Details/order-type", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      const OptText type = TextKey(b, "orderType");
      for (const auto& id : TextList(Key(b, "detailIDs"))) {
        Line& l = c.Book.FindLine(o, id);
        l.OrderType = type;
        // True whenever the line's type differs from the order's, also when just one of them is
        // missing.
        l.IsNotOriginalOrderType = type != o.Type;
        // A "sent" line becomes "modified", which the send routes pick up again; a new or held
        // line keeps its status.
        l.Touch();
      }
      return Changed(c, o);
    });
    add("POST", "api/ComboDetail", [](Call& c) {
      Order& o = c.Current();
      Line& combo = c.Book.FindLine(o, c.Required("detail_id").value_or(""));
      const int item = c.Int("item_id");
      const Cents value = c.Money("item_value");
      c.Book.AddComboItem(combo, c.Required("combo_section_id"), item, value);
      return Changed(c, o);
    });
    add("POST", "api/ComboDetail/variant", [](Call& c) {
      Order& o = c.Current();
      Line& combo = c.Book.FindLine(o, c.Required("detail_id").value_or(""));
      const std::string componentID = c.Required("combo_detail_id").value_or("");
      // Searches only this combo's components, so a component id that belongs to another combo
      // gives 404.
      auto it = std::find_if(combo.Combo.begin(), combo.Combo.end(), [&](const Line& l) { return l.ID == componentID; });
      if (it == combo.Combo.end()) throw Refusal(404, "Item " + componentID + " was not found.");
      c.Book.SetVariant(o, *it, c.Int("variant_id"));
      // The send routes go through top-level lines only, so a change to a component must mark its
      // combo or the kitchen would not be told.
      combo.Touch();
      return Changed(c, o);
    });
    add("POST", "api/Modifier/toggle", [](Call& c) {
      Order& o = c.Current();
      Line& line = c.Book.FindLine(o, c.Required("detail_id").value_or(""));
      const bool combo = c.Param("is_combo") && SameWord(*c.Param("is_combo"), "true");
      // A line with a ParentID is a combo component, and is_combo must agree with that. A
      // component sent without the flag is refused, and so is a top-level line sent with "true".
      if (combo != !line.ParentID.empty())
        throw Refusal(400, combo ? "The item is not part of a combo." : "The item is part of a combo.");
      c.Book.ToggleModifier(line, c.Int("modifier_id"));
      return Changed(c, o);
    });
    add("POST", "v2/specialrequest", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      for (const auto& r : Array(b)) {
        RequestLine req;
        req.ID = c.Book.NewID();
        req.Prefix = TextKey(r, "prefix");
        req.RequestID = IntKey(r, "requestID");
        const OptText type = TextKey(r, "requestType");
        const OptText chain = TextKey(r, "detailParentID");
        // The catalogue must know the request even when the body gives a price; the catalogue's
        // price is used only when the body has none.
        const auto known = c.Book.Catalog().FindSpecialRequest(req.RequestID);
        if (!known) throw Refusal(404, "Special request " + std::to_string(req.RequestID) + " was not found.");
        req.Price = MoneyKey(r, "price").value_or(*known);
        c.Book.AddSpecialRequest(o, std::move(req), type, chain);
      }
      return Changed(c, o);
    });
    add("POST", "v2/Order/order-by-seat", [](Call& c) {
      Order& o = c.Current();
      o.BySeat = true;
      return Changed(c, o);
    });
    add("POST", "v2/Order/unmerge-items", [](Call& c) {
      Order& o = c.Current();
      // The new lines are gathered apart, because appending to o.Lines inside the loop could move
      // its storage and invalidate the loop's reference.
      std::vector<Line> separated;
      for (auto& l : o.Lines) {
        if (l.Deleted() || l.Quantity <= 1) continue;
        // Starts at 1 because the original line stays as one of the pieces: a quantity of 4 gives
        // three copies with new ids, and the original drops to 1.
        for (int i = 1; i < l.Quantity; ++i) {
          Line one = l;
          one.ID = c.Book.NewID();
          one.Quantity = 1;
          separated.push_back(std::move(one));
        }
        // Set only after the inner loop, which still needs the old quantity as its limit.
        l.Quantity = 1;
      }
      for (auto& l : separated) o.Lines.push_back(std::move(l));
      return Changed(c, o);
    });

    // --- Batch edits.
    auto batch = [&](const char* path, std::function<void(Call&, Order&, const Json&)> apply) {
      // apply is captured by value, since the stored handler outlives this call of batch.
      add("PATCH", path, [apply](Call& c) {
        const Json b = c.Body();
        Order& o = c.Current();
        // The records are applied in order, and a Refusal ends the batch there: later records are
        // not applied, while earlier ones stay.
        for (const auto& r : Array(b)) apply(c, o, r);
        return Changed(c, o);
      });
    };
    auto lineOf = [](Call& c, Order& o, const Json& r) -> OrderBook::Target {
      // The batch edits and the delete route name their targets by the same three keys. A Target
      // holds plain pointers into the order's vectors, so it should be used at once and not kept
      // across changes to the lines.
      return c.Book.Resolve(o, TextKey(r, "itemID"), TextKey(r, "itemType"), TextKey(r, "detailParentID"));
    };
    batch("v2/order/update/seats", [](Call& c, Order& o, const Json& r) {
      Line& l = c.Book.FindLine(o, TextKey(r, "itemID").value_or(""));
      l.Seat = IntKey(r, "seat");
      // Components sit where their combo sits, so they follow it to the new seat.
      for (auto& component : l.Combo) component.Seat = l.Seat;
    });
    batch("v2/order/update/quantities", [lineOf](Call& c, Order& o, const Json& r) {
      const auto t = lineOf(c, o, r);
      const int q = IntKey(r, "quantity");
      if (q < 1) throw Refusal(400, "A quantity must be at least 1.");
      // Request is tested before Modifier, so for a request under a modifier its own quantity
      // changes and not the modifier's. Afterwards the owner is touched if there is one, else the
      // line itself: a new quantity for a component marks its combo.
      if (t.LineItem) t.LineItem->Quantity = q;
      else if (t.Request) t.Request->Quantity = q;
      else t.Modifier->Quantity = q;
      (t.Owner ? t.Owner : t.LineItem)->Touch();
    });
    batch("v2/order/update/prices", [lineOf](Call& c, Order& o, const Json& r) {
      const auto t = lineOf(c, o, r);
      // A missing price sets the target to 0; it does not leave the old price.
      const Cents price = MoneyKey(r, "price").value_or(0);
      if (t.LineItem) t.LineItem->Price = price;
      else if (t.Request) t.Request->Price = price;
      else t.Modifier->Unit = price;
      (t.Owner ? t.Owner : t.LineItem)->Touch();
    });
    batch("v2/order/update/notes", [lineOf](Call& c, Order& o, const Json& r) {
      const auto t = lineOf(c, o, r);
      if (!t.LineItem) throw Refusal(400, "Only items carry notes.");
      t.LineItem->Note = TextKey(r, "note");
      // The note and its price are replaced together, so a new note without a price also takes off
      // what the old one cost.
      t.LineItem->NotePrice = MoneyKey(r, "price").value_or(0);
      t.LineItem->Touch();
    });
    // The order argument goes unnamed because AddLineDiscount fetches the current order itself.
    // Comps and discounts differ only in the last flag.
    batch("v2/order/update/comps", [](Call& c, Order&, const Json& r) { AddLineDiscount(c, r, true); });
    batch("v2/order/update/discounts", [](Call& c, Order&, const Json& r) { AddLineDiscount(c, r, false); });
    add("PATCH", "v2/order/update/breaklines", [](Call& c) {
      Order& o = c.Current();
      // The body is a plain list of ids, not of records, so this route does not go through batch.
      // Each mention flips the line: an id listed twice ends as it began.
      for (const auto& id : TextList(c.Body())) {
        Line& l = c.Book.FindLine(o, id);
        l.BreakLine = !l.BreakLine;
      }
      return Changed(c, o);
    });
    add("DELETE", "v2/order/delete/items", [lineOf](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      // Each target is resolved just before its deletion, because deleting an earlier one may
      // shift the vectors that its pointers lead into.
      for (const auto& r : Array(b)) c.Book.Delete(lineOf(c, o, r), TextKey(r, "deletedBy"), TextKey(r, "deleteReason"));
      return Changed(c, o);
    });

    // --- Sending to the kitchen.
    auto send = [](Call& c, Order& o, const std::function<bool(const Line&)>& chosen) {
      if (!SameWord(c.Required("has_local").value_or(""), "true")) throw Refusal(400, "has_local must be True.");
      // Read once, so all lines sent by one request share the same send time.
      const std::string now = c.Book.Now();
      for (auto& l : o.Lines) {
        if (l.Deleted() || !chosen(l)) continue;
        l.SendStatus = "sent";
        l.SendTime = now;
      }
    };
    add("POST", "api/Details/send/all", [send](Call& c) {
      Order& o = c.Current();
      // Held lines stay behind. A delayed line is also "new", so this sends it at once and
      // replaces its planned time.
      send(c, o, [](const Line& l) { return l.SendStatus == "new" || l.SendStatus == "modified"; });
      return Changed(c, o);
    });
    add("POST", "api/Details/send", [send](Call& c) {
      Order& o = c.Current();
      const auto ids = TextList(c.Body());
      // Called only for its Refusal: one unknown id stops the request before any line is marked as
      // sent.
      for (const auto& id : ids) c.Book.FindLine(o, id);
      // Naming a line sends it whatever its status, held or already sent included; only "no print"
      // keeps it back.
      send(c, o, [&](const Line& l) { return std::find(ids.begin(), ids.end(), l.ID) != ids.end() && l.SendStatus != "no print"; });
      return Changed(c, o);
    });
    add("POST", "v2/Details/send/modified", [send](Call& c) {
      Order& o = c.Current();
      send(c, o, [](const Line& l) { return l.SendStatus == "modified"; });
      // Set by hand, as this route answers with a plain True and not with the order.
      o.LastModified = c.Book.Now();
      return True();
    });
    add("POST", "v2/Details/delay-send", [](Call& c) {
      const Json b = c.Body();
      Order& o = c.Current();
      for (const auto& r : Array(b)) {
        Line& l = c.Book.FindLine(o, TextKey(r, "detailID").value_or(""));
        const int minutes = IntKey(r, "delayTime");
        const OptText type = TextKey(r, "delayType");
        if (type == "hold") {
          l.SendStatus = "hold";
          l.SendTime.reset();
        } else if (type == "delay") {
          l.SendStatus = "new";
          // A delayed line is a "new" one whose send time lies ahead: a delayTime of 15 puts it 15
          // minutes from now.
          l.SendTime = c.Book.NowPlusMinutes(minutes);
        } else if (type == "clear") {
          l.SendStatus = "new";
          // Undoes a hold as well as a delay, since both the status and the planned time are put
          // back.
          l.SendTime.reset();
        } else {
          // A missing delayType ends here too, because an empty optional equals none of the words.
          throw Refusal(400, "Unknown delay type.");
        }
      }
      return Changed(c, o);
    });
    AddBackOfficeRoutes(r);
    return r;
  }();
  return routes;
}

}  // namespace

OrderServer::OrderServer(std::string branchJson) : StandinServer("order server"), book_(BranchCatalog(std::move(branchJson))) {}

// Stops the server while book_, office_ and mutex_ still exist. Members are destroyed before the
// base class, so stopping there would be too late for a request still in Handle.
OrderServer::~OrderServer() { Stop(); }

Reply OrderServer::Handle(const RecordedRequest& request) {
  const auto segments = request.Segments();
  for (const auto& route : Routes()) {
    if (request.Method != route.Method || route.Pattern.size() != segments.size()) continue;
    // Made anew for each route, so captures from a pattern that failed halfway do not reach the
    // next one.
    std::vector<std::string> captures;
    bool match = true;
    for (std::size_t i = 0; i < segments.size() && match; ++i) {
      // "{}" takes any single segment: "api/Order/lock/17" against "api/Order/lock/{}" captures
      // "17" as Captures[0].
      if (route.Pattern[i] == "{}") captures.push_back(segments[i]);
      else match = SameWord(route.Pattern[i], segments[i]);
    }
    if (!match) continue;
    // Taken once a route has matched and held until the handler returns, so each request sees and
    // leaves the book as a whole.
    std::lock_guard lock(mutex_);
    try {
      const auto pos = request.Header("pos_id");
      // Thrown inside the try, so a missing or empty header is answered with 400 like any other
      // refusal.
      if (route.NeedsTerminal && (!pos || pos->empty())) throw Refusal(400, "The pos_id header is missing.");
      Call call{request, std::move(captures), pos.value_or(""), book_, office_};
      return route.Run(call);
    } catch (const Refusal& r) {
      // Only a Refusal becomes a reply here; other exceptions leave Handle.
      return Reply::Text(r.Status, r.what());
    }
  }
  return Reply::Text(404, "No such path: " + request.Method + " " + request.Path);
}

std::optional<std::string> OrderServer::OrderText(const std::string& orderID) const {
  std::lock_guard lock(mutex_);
  Order* o = book_.Find(orderID);
  if (!o) return std::nullopt;
  // Recompute and Stamp run first, as before a reply, because ToJson writes the totals and update
  // times they set. Reading the text can therefore advance a line's UpdateTime.
  book_.Recompute(*o);
  book_.Stamp(*o);
  return book_.ToJson(*o).dump();
}

std::optional<std::string> OrderServer::LockedOrder(const std::string& posID) const {
  std::lock_guard lock(mutex_);
  return book_.LockedOrder(posID);
}

std::optional<std::string> OrderServer::LockHolder(const std::string& orderID) const {
  std::lock_guard lock(mutex_);
  return book_.LockHolder(orderID);
}

std::string OrderServer::CreateOrder(const std::string& posID, const std::string& orderType) {
  std::lock_guard lock(mutex_);
  // Returns a copy of the id, as the order itself may be used only under the lock.
  return book_.Create(posID, orderType, std::nullopt).ID;
}

std::string OrderServer::CreateTableOrder(const std::string& posID, const std::string& tableName, int guests,
                                          const std::string& server) {
  std::lock_guard lock(mutex_);
  Order& o = book_.Create(posID, std::string("stay"), server);
  o.TableName = tableName;
  o.Guests = guests;
  return o.ID;
}

void OrderServer::WaitForClock() const {
  int64_t last = 0;
  {
    // The lock covers only the read, so requests can go on while this waits.
    std::lock_guard lock(mutex_);
    last = book_.LastStampMs();
  }
  using namespace std::chrono;
  // Now must strictly increase, so stamps drawn in quick succession can run ahead of the real
  // clock. With a last stamp of 1005 and a clock at 1002, this waits until the clock shows 1006,
  // and a time taken afterwards is later than every stamp given before the call.
  while (duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() <= last)
    std::this_thread::sleep_for(milliseconds(1));
}

void OrderServer::Unlock(const std::string& posID) {
  std::lock_guard lock(mutex_);
  book_.Unlock(posID);
}

std::string OrderServer::AddLine(const std::string& orderID, int menuItemID, int quantity) {
  std::lock_guard lock(mutex_);
  // Uses menu 1, seat 1 and a value of 0. Outside Handle nothing catches a Refusal, so an unknown
  // order id throws to the caller.
  Line& line = book_.AddLine(book_.Get(orderID), 1, menuItemID, 0, 1, std::nullopt);
  line.Quantity = quantity;
  return line.ID;
}

void OrderServer::AddPayment(const std::string& orderID, const std::string& paymentType, Cents amount) {
  std::lock_guard lock(mutex_);
  Order& o = book_.Get(orderID);
  o.Payments.push_back({paymentType, amount, 0, false, book_.Now()});
  // Brings Paid and Balance up to date with the new payment, as both are computed and not kept by
  // hand.
  book_.Recompute(o);
}

void OrderServer::SetCharges(const std::string& orderID, const OrderCharges& c) {
  std::lock_guard lock(mutex_);
  Order& o = book_.Get(orderID);
  // The optional fields change the order only where they are set, so a caller can leave out what
  // should stay.
  if (c.Type) o.Type = c.Type;
  if (c.CustomerName) o.CustomerName = c.CustomerName;
  if (c.CustomerPhone) o.CustomerPhone = c.CustomerPhone;
  if (c.CustomerAddress) o.CustomerAddress = c.CustomerAddress;
  if (c.Note) o.Note = c.Note;
  if (c.CustomerID) o.CustomerID = c.CustomerID;
  if (c.Status) o.Status = *c.Status;
  // The charges, unlike the fields above, are replaced on every call: one the caller leaves at its
  // default overwrites an earlier value.
  o.DeliveryFee = c.DeliveryFee;
  o.Tips = c.Tips;
  o.Gratuity = c.Gratuity;
  o.ServiceCharge = c.ServiceCharge;
  o.Deposit = c.Deposit;
  o.ExtraTaxes = c.ExtraTaxes;
  o.LastModified = book_.Now();
  book_.Recompute(o);
}

void OrderServer::SetStoredValue(const std::string& paymentType, const std::string& id, Cents balance) {
  std::lock_guard lock(mutex_);
  // The key is the payment type together with the id, so the same number can have separate
  // balances under two types. A second call replaces the balance.
  office_.StoredValue[{paymentType, id}] = balance;
}

void OrderServer::SetShifts(int staffID, const std::string& shiftsJson) {
  Json shifts = Json::parse(shiftsJson);
  // Parsing and this check come before the lock and the assignment, so bad input throws with the
  // stored shifts unchanged.
  if (!shifts.is_array()) throw std::invalid_argument("The shifts must be a JSON array.");
  std::lock_guard lock(mutex_);
  office_.StaffShifts[staffID] = std::move(shifts);
}

void OrderServer::OpenAttendance(int staffID, const OptText& shiftID, const std::string& start) {
  std::lock_guard lock(mutex_);
  // Replaces an open record the staff member already has. The null End marks the shift as running,
  // and Date is the day of start at midnight, built from its first 10 characters.
  office_.OpenShifts[staffID] = {{"ID", book_.NewID()},
                                 {"ShiftID", shiftID ? Json(*shiftID) : Json(nullptr)},
                                 {"Start", start},
                                 {"End", nullptr},
                                 {"StaffID", staffID},
                                 {"Date", start.substr(0, 10) + "T00:00:00"}};
}

bool OrderServer::IsClockedIn(int staffID) const {
  std::lock_guard lock(mutex_);
  // Being clocked in means having an entry in OpenShifts; the record's content is not looked at.
  return office_.OpenShifts.count(staffID) != 0;
}

void OrderServer::AddCardTransaction(const std::string& transactionJson) {
  Json t = Json::parse(transactionJson);
  if (!t.is_object()) throw std::invalid_argument("a card transaction is a JSON object");
  // The defaults fill gaps only, so a transaction that brings its own batch state or status keeps
  // it.
  if (!t.contains("IsBatchClosed")) t["IsBatchClosed"] = false;
  if (!t.contains("Status")) t["Status"] = "Approved";
  std::lock_guard lock(mutex_);
  office_.Transactions.push_back(std::move(t));
}

std::vector<std::string> OrderServer::CardTransactions() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> list;
  for (const auto& t : office_.Transactions) list.push_back(t.dump());
  return list;
}

void OrderServer::SetSeatName(const std::string& orderID, int seat, const std::string& name) {
  std::lock_guard lock(mutex_);
  // Adds the name or replaces the seat's earlier one.
  book_.Get(orderID).SeatNames[seat] = name;
}

std::string OrderServer::AddOnlineOrder(const OnlineOrderSpec& spec) {
  std::lock_guard lock(mutex_);
  office_.BoardSeeded = true;  // the test's orders only
  return book_.AddOnline(spec).ID;
}

void OrderServer::SetOnlineStatus(const std::string& orderID, const std::string& status) {
  std::lock_guard lock(mutex_);
  book_.Get(orderID).OriginStatus = status;
}

void OrderServer::LockFor(const std::string& posID, const std::string& orderID) {
  std::lock_guard lock(mutex_);
  book_.Lock(posID, orderID);
}

std::string OrderServer::AddCardOrder(const CardOrderSeed& seed) {
  // All transactions are parsed before anything is stored, so a malformed one throws without
  // leaving half a card order behind.
  std::vector<Json> transactions;
  for (const auto& text : seed.Transactions) {
    Json t = Json::parse(text);
    if (!t.is_object()) throw std::invalid_argument("a card transaction is a JSON object");
    transactions.push_back(std::move(t));
  }
  std::lock_guard lock(mutex_);
  detail::CardOrderRecord k;
  k.ID = book_.NewID();
  k.Type = seed.Type;
  k.CustomerID = seed.CustomerID;
  k.CustomerName = seed.CustomerName;
  k.CreatedBy = seed.CreatedBy;
  k.Status = seed.Status;
  k.Created = seed.Created ? *seed.Created : book_.Now();
  for (auto d : seed.Lines) {
    // Lines get new ids from the book, whatever the seed held.
    d.ID = book_.NewID();
    k.Details.push_back(std::move(d));
  }
  for (auto p : seed.Payments) {
    // A payment without a time counts as made when the order was created.
    if (p.Time.empty()) p.Time = k.Created;
    k.Payments.push_back(std::move(p));
  }
  for (auto& t : transactions) {
    // Ties the transaction to the new order and overwrites any OrderID in its text; the fields
    // below are filled only where missing.
    t["OrderID"] = k.ID;
    if (!t.contains("IsBatchClosed")) t["IsBatchClosed"] = false;
    if (!t.contains("Status")) t["Status"] = "Approved";
    if (!t.contains("TransactionTime")) t["TransactionTime"] = k.Created;
    office_.Transactions.push_back(std::move(t));
  }
  office_.CardOrderIDs.push_back(k.ID);
  // The id is copied first because the record is moved into the map in the next statement, after
  // which k.ID can no longer be relied on.
  const std::string id = k.ID;
  office_.CardOrders.emplace(id, std::move(k));
  return id;
}

std::optional<std::string> OrderServer::CardOrderText(const std::string& cardOrderID) const {
  std::lock_guard lock(mutex_);
  const auto it = office_.CardOrders.find(cardOrderID);
  if (it == office_.CardOrders.end()) return std::nullopt;
  return detail::CardOrderText(it->second);
}

std::optional<std::string> OrderServer::CardOrderHolder(const std::string& cardOrderID) const {
  std::lock_guard lock(mutex_);
  // CardLocks leads from terminal to card order, so finding the holder takes a search through the
  // values.
  for (const auto& [pos, id] : office_.CardLocks)
    if (id == cardOrderID) return pos;
  return std::nullopt;
}

void OrderServer::HoldCardOrder(const std::string& posID, const std::string& cardOrderID) {
  std::lock_guard lock(mutex_);
  // Writes the hold directly, without asking whether another terminal has the card order, and
  // replaces whatever this terminal held.
  office_.CardLocks[posID] = cardOrderID;
}

// Takes no lock: the catalogue is set at construction and OrderBook hands it out as const only.
// The reference is valid as long as the server lives.
const std::string& OrderServer::BranchText() const { return book_.Catalog().Text(); }

void OrderServer::SetQROrder(const std::string& tableName, bool waiting) {
  std::lock_guard lock(mutex_);
  // Setting the same state twice changes nothing, so callers need not know whether the table was
  // waiting already.
  if (waiting)
    office_.QROrderTables.insert(tableName);
  else
    office_.QROrderTables.erase(tableName);
}

void OrderServer::SetSavedFloorSource(std::function<std::string()> source) {
  std::lock_guard lock(mutex_);
  // Keeps the function and not its result, so whatever it captures must live as long as the server
  // may call it.
  office_.SavedFloorSource = std::move(source);
}

}  // namespace velk::standins
