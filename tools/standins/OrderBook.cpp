/*
 * Holds orders in memory, changes them on behalf of terminals, works out their amounts and writes
 * them as JSON. A terminal gets an order through Create or Lock, Current finds it again, and the
 * line methods then edit it. Those edits do not update totals: Recompute must run before ToJson or
 * ToSimpleJson, which only write stored amounts. Stamp also belongs after Recompute, because its
 * fingerprints include the amounts. Requests that cannot be met throw a Refusal with an HTTP
 * status. Only the side tables have a lock here; access to the book itself must be serialised by
 * its user.
 */
#include "standins/OrderBook.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <random>

namespace velk::standins {

// What the summary report reads beside the orders: the terminal (pos_id) that created each
// order and the name each terminal gave itself. Kept per book, under the server's lock; a new
// book starts empty.
namespace {
// Books of several servers in one process share the tables' outer maps.
std::mutex& SideTableLock() {
  static std::mutex lock;
  return lock;
}
// The outer key is the book's address and the inner map goes from order id to terminal. Use the
// returned reference only while SideTableLock is held.
std::map<const OrderBook*, std::map<std::string, std::string>>& CreatorTable() {
  static std::map<const OrderBook*, std::map<std::string, std::string>> table;
  return table;
}
// The inner map goes from terminal id to the terminal's name, under the same locking rule as
// CreatorTable.
std::map<const OrderBook*, std::map<std::string, std::string>>& TerminalTable() {
  static std::map<const OrderBook*, std::map<std::string, std::string>> table;
  return table;
}
}  // namespace

OptText CreatorOf(const OrderBook& book, const std::string& orderID) {
  const std::lock_guard<std::mutex> lock(SideTableLock());
  // operator[] inserts an empty map for a book not seen before, so even this look-up writes to the
  // table and needs the lock.
  const auto& orders = CreatorTable()[&book];
  auto it = orders.find(orderID);
  // The text is copied out, because a reference into the table would outlive the lock.
  return it == orders.end() ? std::nullopt : OptText(it->second);
}
void NameTerminal(const OrderBook& book, const std::string& posID, const std::string& name) {
  const std::lock_guard<std::mutex> lock(SideTableLock());
  // A terminal that names itself again replaces its earlier name.
  TerminalTable()[&book][posID] = name;
}
OptText TerminalNameOf(const OrderBook& book, const std::string& posID) {
  const std::lock_guard<std::mutex> lock(SideTableLock());
  const auto& names = TerminalTable()[&book];
  auto it = names.find(posID);
  return it == names.end() ? std::nullopt : OptText(it->second);
}

namespace {

// Absent text becomes JSON null, while empty text stays "", so a reader can tell them apart.
Json Text(const OptText& t) { return t ? Json(*t) : Json(nullptr); }

std::string FormatLocal(int64_t epochMs) {
  const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
  std::tm tm{};
  // localtime_r fills the caller's own struct, whereas localtime shares one buffer between
  // threads. The result is local time and carries no zone suffix.
  localtime_r(&seconds, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, int(epochMs % 1000));
  return buf;
}

int64_t EpochMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Searches depth first, so a combo's components are found as well as whole lines. A deleted line
// is skipped together with its components. The pointer leads into a vector and becomes invalid
// when that vector grows or shrinks.
Line* FindIn(std::vector<Line>& lines, const std::string& id) {
  for (auto& l : lines) {
    if (l.Deleted()) continue;
    if (l.ID == id) return &l;
    if (Line* c = FindIn(l.Combo, id)) return c;
  }
  return nullptr;
}

// The last id in a chain is the nearest owner: "a,b" gives "b" and a single id gives itself. No
// chain gives empty text.
std::string LastOfChain(const OptText& chain) {
  if (!chain) return {};
  const auto comma = chain->find_last_of(',');
  return comma == std::string::npos ? *chain : chain->substr(comma + 1);
}

// A percentage is held in basis points, so 1050 on a base of 2000 gives 210. A fixed adjustment is
// returned as it is, even when it exceeds the base, so callers cap it where that matters.
Cents Adjust(const Adjustment& a, Cents base) { return a.Percent ? ApplyRate(base, a.Value) : a.Value; }

}  // namespace

OrderBook::OrderBook(BranchCatalog catalog) : catalog_(std::move(catalog)) {
  const std::lock_guard<std::mutex> lock(SideTableLock());
  // A new book can be placed at the address of a destroyed one, and would otherwise inherit its
  // entries.
  CreatorTable().erase(this);
  TerminalTable().erase(this);
}

std::string OrderBook::Now() {
  // Each time is at least one millisecond after the last, even if the clock stands still or steps
  // back. With lastMs_ at 5000 and the clock at 5000, the result is 5001, so two changes never
  // share a timestamp value.
  lastMs_ = std::max(EpochMs(), lastMs_ + 1);
  return FormatLocal(lastMs_);
}

// This leaves lastMs_ alone; a time in the future would otherwise push all later Now values
// forward with it.
std::string OrderBook::NowPlusMinutes(int minutes) const { return FormatLocal(EpochMs() + int64_t(minutes) * 60'000); }

std::string OrderBook::NewID() {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char buf[40];
  // The second half is a running counter, which keeps ids unique within the book; the random first
  // half tells apart ids from different books. The 32 hex digits and the terminator fit the
  // buffer.
  std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(random()),
                static_cast<unsigned long long>(nextID_++));
  return buf;
}

// ---------------------------------------------------------------------------
// Orders and locks.

Order& OrderBook::Create(const std::string& posID, OptText type, OptText staff) {
  Order& stored = Add(std::move(type), std::move(staff));
  {
    const std::lock_guard<std::mutex> lock(SideTableLock());
    CreatorTable()[this][stored.ID] = posID;
  }
  // This cannot be refused, as nobody holds an order that was just made. It replaces whatever
  // order the terminal had locked before.
  Lock(posID, stored.ID);
  return stored;
}

Order& OrderBook::Add(OptText type, OptText staff, std::string id) {
  Order order;
  order.ID = id.empty() ? NewID() : std::move(id);
  // The check comes before the sequence number is taken, so a refused duplicate leaves no gap in
  // the numbering.
  if (orders_.count(order.ID)) throw Refusal(409, "Order " + order.ID + " exists already.");
  order.Sequence = nextSequence_++;
  order.Number = std::to_string(order.Sequence);
  order.Type = std::move(type);
  order.ServerName = std::move(staff);
  order.Created = order.LastModified = Now();
  // The key is copied first because the order, and its ID with it, is moved into the map on the
  // next line.
  const std::string key = order.ID;
  auto& stored = orders_.emplace(key, std::move(order)).first->second;
  // creation_ remembers the order of arrival, which All uses for its listing.
  creation_.push_back(key);
  return stored;
}

// Builds an order as if it came from an online platform. No terminal locks it and no creator is
// recorded, unlike with Create.
Order& OrderBook::AddOnline(const OnlineOrderSpec& spec) {
  Order& o = Add(spec.OrderType, spec.ServerName, spec.ID);
  o.Origin = "Online Order";
  o.OriginPlatform = spec.Platform;
  o.OriginStatus = spec.Status;
  o.OriginPayment = spec.Payment;
  o.OriginOrderNumber = spec.OrderNumber;
  o.TimeDue = spec.TimeDue;
  o.CustomerName = spec.CustomerName;
  o.CustomerPhone = spec.CustomerPhone;
  o.CustomerAddress = spec.CustomerAddress;
  o.Guests = 1;
  const std::vector<int> items = catalog_.PlainItemIDs();
  // The plain items are used in turn: five lines over three items take items 0, 1, 2, 0, 1. The
  // value 0 leaves each line at its catalogue price.
  for (int i = 0; i < spec.Lines && !items.empty(); ++i) AddLine(o, 1, items[std::size_t(i) % items.size()], 0, 1, std::nullopt);
  // The total must be known before the payment below can cover it; the second Recompute then
  // brings the balance to zero and can move the status to "paid".
  Recompute(o);
  if (spec.Paid) {
    o.Payments.push_back({spec.Payment.value_or("Online"), o.Total, 0, false, Now()});
    Recompute(o);
  }
  return o;
}

Order* OrderBook::Find(const std::string& id) {
  auto it = orders_.find(id);
  return it == orders_.end() ? nullptr : &it->second;
}

// The throwing form of Find, for callers that cannot go on without the order.
Order& OrderBook::Get(const std::string& id) {
  if (Order* o = Find(id)) return *o;
  throw Refusal(404, "Order " + id + " was not found.");
}

std::vector<const Order*> OrderBook::All() const {
  std::vector<const Order*> out;
  // at() relies on creation_ and orders_ holding the same ids, which Add keeps true by filling
  // both.
  for (const auto& id : creation_) out.push_back(&orders_.at(id));
  return out;
}

Order& OrderBook::Current(const std::string& posID) {
  auto it = locks_.find(posID);
  // Having no lock is answered with 400, whereas an id that is not in the book gives 404 through
  // Get.
  if (it == locks_.end()) throw Refusal(400, "No order is open on this terminal.");
  return Get(it->second);
}

void OrderBook::Lock(const std::string& posID, const std::string& orderID) {
  const Order& order = Get(orderID);
  // Locking an order the terminal already holds succeeds. A refusal is thrown before locks_
  // changes, so the terminal keeps its earlier order.
  if (auto holder = LockHolder(orderID); holder && *holder != posID)
    throw Refusal(409, "Order " + order.Number + " is being used by another terminal.");
  // There is one entry per terminal, so taking a new order releases the old one.
  locks_[posID] = orderID;
}

// Does nothing when the terminal holds no order.
void OrderBook::Unlock(const std::string& posID) { locks_.erase(posID); }

OptText OrderBook::LockedOrder(const std::string& posID) const {
  auto it = locks_.find(posID);
  if (it == locks_.end()) return std::nullopt;
  return it->second;
}

OptText OrderBook::LockHolder(const std::string& orderID) const {
  // locks_ is keyed by terminal, so finding a holder means a search. Lock lets at most one
  // terminal hold an order, so the first match is the only one.
  for (const auto& [pos, id] : locks_)
    if (id == orderID) return pos;
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Lines.

Line OrderBook::NewLine(int menuID, int itemID, Cents value, OptText staff) {
  // Makes a line that belongs to no order yet; the caller attaches it. The item must be in the
  // catalogue, but the menu id is stored unchecked.
  const auto item = catalog_.FindItem(itemID);
  if (!item) throw Refusal(404, "Menu item " + std::to_string(itemID) + " was not found.");
  Line line;
  line.ID = NewID();
  line.MenuID = menuID;
  line.MenuItemID = itemID;
  line.Price = item->Price;
  // A weighed item's value is its weight; any other positive value is the line's price (an open
  // price, or a price a barcode carries).
  if (item->UseScale) line.Weight = value;
  else if (value > 0) line.Price = value;
  line.AddedTime = line.UpdateTime = Now();
  line.AddedBy = std::move(staff);
  return line;
}

Line& OrderBook::AddLine(Order& order, int menuID, int itemID, Cents value, int seat, OptText staff) {
  Line line = NewLine(menuID, itemID, value, std::move(staff));
  line.Seat = seat;
  line.OrderType = order.Type;
  order.Lines.push_back(std::move(line));
  // The reference is good only until another line is added, since the vector may then move its
  // elements.
  return order.Lines.back();
}

Line& OrderBook::FindLine(Order& order, const std::string& id) {
  if (Line* l = FindIn(order.Lines, id)) return *l;
  throw Refusal(404, "Item " + id + " was not found.");
}

void OrderBook::SetVariant(Order& order, Line& line, int variantID) {
  const auto refuse = [&] { return Refusal(404, "Variant " + std::to_string(variantID) + " was not found."); };
  // An empty ParentID marks a line of its own. Its price comes from the item's variant list, and a
  // variant missing there is refused.
  if (line.ParentID.empty()) {
    const auto item = catalog_.FindItem(line.MenuItemID);
    if (!item) throw refuse();
    const auto price = item->VariantPrices.find(variantID);
    if (price == item->VariantPrices.end()) throw refuse();
    line.Price = price->second;
  } else {
    // A combo component: the variant's price within its section, when the section names one.
    const Line& combo = FindLine(order, line.ParentID);
    // Sections belong to the combo, so the look-up starts from the combo's catalogue item and
    // reaches the component's own item only within the section.
    const auto item = catalog_.FindItem(combo.MenuItemID);
    if (!item) throw refuse();
    const auto section = item->ComboSections.find(line.ComboSectionID.value_or(""));
    if (section == item->ComboSections.end()) throw refuse();
    const auto choice = section->second.find(line.MenuItemID);
    if (choice == section->second.end()) throw refuse();
    // Unlike for a whole line, a variant without a price in the section is not refused: the
    // component keeps its price and still takes the variant id.
    if (auto price = choice->second.VariantPrices.find(variantID); price != choice->second.VariantPrices.end())
      line.Price = price->second;
  }
  // All refusals come before this point on the whole-line path and the component path, so a
  // refused request leaves the line unchanged.
  line.VariantID = variantID;
  line.Touch();
}

Line& OrderBook::AddComboItem(Line& combo, const OptText& sectionID, int itemID, Cents value) {
  // The combo, the section and the choice are all checked before anything is added, so a refusal
  // leaves the combo as it was. An absent section id is looked up as empty text.
  const auto comboItem = catalog_.FindItem(combo.MenuItemID);
  if (!comboItem) throw Refusal(404, "Menu item " + std::to_string(combo.MenuItemID) + " was not found.");
  const auto section = comboItem->ComboSections.find(sectionID.value_or(""));
  if (section == comboItem->ComboSections.end())
    throw Refusal(404, "Combo section " + sectionID.value_or("") + " was not found.");
  const auto choice = section->second.find(itemID);
  if (choice == section->second.end())
    throw Refusal(404, "Menu item " + std::to_string(itemID) + " is not offered in this section.");
  Line line = NewLine(combo.MenuID, itemID, value, combo.AddedBy);
  // The section's price replaces what NewLine took from the catalogue or from the value; for a
  // weighed item the weight remains.
  line.Price = choice->second.Price;
  // ParentID is what makes this a component: SetVariant and LineJson choose their path by it.
  line.ParentID = combo.ID;
  line.ComboSectionID = sectionID;
  line.Seat = combo.Seat;
  line.OrderType = combo.OrderType;
  combo.Combo.push_back(std::move(line));
  combo.Touch();
  // As with AddLine, adding a further component can invalidate this reference.
  return combo.Combo.back();
}

void OrderBook::ToggleModifier(Line& line, int modifierID) {
  // The match is on the catalogue item id, not the record id, so a modifier is on the line at most
  // once by this route. Switching it off also drops its special requests.
  auto it = std::find_if(line.Modifiers.begin(), line.Modifiers.end(), [&](const ModifierLine& m) { return m.ItemID == modifierID; });
  if (it != line.Modifiers.end()) {
    line.Modifiers.erase(it);
  } else {
    const auto modifier = catalog_.FindModifier(modifierID);
    if (!modifier) throw Refusal(404, "Modifier " + std::to_string(modifierID) + " was not found.");
    ModifierLine m;
    m.ID = NewID();
    m.GroupID = modifier->GroupID;
    m.ItemID = modifierID;
    m.Unit = modifier->Price;
    m.OrderIndex = static_cast<int>(line.Modifiers.size());
    line.Modifiers.push_back(m);
  }
  line.Touch();
}

namespace {

// Splits a comma-separated chain from the outermost owner to the innermost: "a,b,c" gives three
// ids. No chain gives an empty list, but empty text gives one empty id, so callers check the size
// they need.
std::vector<std::string> ChainOf(const OptText& chain) {
  std::vector<std::string> ids;
  if (!chain) return ids;
  std::size_t start = 0;
  while (true) {
    const auto comma = chain->find(',', start);
    ids.push_back(chain->substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return ids;
    start = comma + 1;
  }
}

// The number is compared as text, so an id that is not numeric simply fails to match instead of
// causing a conversion error.
ModifierLine* ModifierByItem(Line& owner, const std::string& itemID) {
  for (auto& m : owner.Modifiers)
    if (std::to_string(m.ItemID) == itemID) return &m;
  return nullptr;
}

// Looks for the id given to this modifier on this line, where ModifierByItem looks for the
// catalogue id.
ModifierLine* ModifierByID(Line& owner, const std::string& id) {
  for (auto& m : owner.Modifiers)
    if (m.ID == id) return &m;
  return nullptr;
}

bool IsModifierRequest(const std::string& type) {
  return type == "modifier_special_request" || type == "combo_modifier_special_request";
}

}  // namespace

// Turns an id, its type and its chain of owners into the pointers that Delete works on. They lead
// into the order's own vectors, so use the result before anything is added or removed. A missing
// type means a whole line.
OrderBook::Target OrderBook::Resolve(Order& order, const OptText& itemID, const OptText& itemType,
                                     const OptText& parentChain) {
  const std::string id = itemID.value_or("");
  const std::string type = itemType.value_or("detail");
  const auto chain = ChainOf(parentChain);
  const auto notFound = [&] { return Refusal(404, "Item " + id + " was not found."); };
  Target t;
  if (type == "detail") {
    // Owner stays null here, and that is how Delete knows to mark the line instead of erasing it.
    t.LineItem = &FindLine(order, id);
    return t;
  }
  if (IsModifierRequest(type)) {
    // The chain ends with the modifier's record id under the line or component before it.
    if (chain.size() < 2) throw Refusal(400, "A modifier's special request needs the modifier and its owner.");
    // For the chain "L1,M7" the owner is line L1 and M7 is looked up among its modifiers.
    t.Owner = &FindLine(order, chain[chain.size() - 2]);
    ModifierLine* modifier = ModifierByID(*t.Owner, chain.back());
    if (!modifier) throw notFound();
    t.Requests = &modifier->Requests;
  } else {
    t.Owner = &FindLine(order, LastOfChain(parentChain));
  }
  if (type == "combo_detail") {
    for (auto& c : t.Owner->Combo)
      if (c.ID == id && !c.Deleted()) t.LineItem = &c;
  } else if (type == "modifier" || type == "combo_modifier") {
    // The id of a modifier is its catalogue item id, while components and requests go by record
    // id.
    t.Modifier = ModifierByItem(*t.Owner, id);
  } else if (type == "special_request" || type == "combo_special_request" || IsModifierRequest(type)) {
    // Requests is already set when they hang on a modifier; otherwise the owner's own list is
    // searched.
    if (!t.Requests) t.Requests = &t.Owner->Requests;
    for (auto& r : *t.Requests)
      if (r.ID == id) t.Request = &r;
  } else {
    throw Refusal(400, "Unknown item type " + type + ".");
  }
  // One check covers all the searches above, which leave their pointer null on a miss.
  if (!t.LineItem && !t.Modifier && !t.Request) throw notFound();
  return t;
}

// Hangs a request on a line, a component or a modifier and returns the line that was touched. The
// modifier is named by item id here, whereas Resolve expects its record id, so the two chains are
// not interchangeable.
Line& OrderBook::AddSpecialRequest(Order& order, RequestLine request, const OptText& requestType,
                                   const OptText& parentChain) {
  const std::string type = requestType.value_or("special_request");
  const auto chain = ChainOf(parentChain);
  if (IsModifierRequest(type)) {
    // The chain ends with the modifier's item id under the line or component before it.
    if (chain.size() < 2) throw Refusal(400, "A modifier's special request needs the modifier and its owner.");
    Line& owner = FindLine(order, chain[chain.size() - 2]);
    ModifierLine* modifier = ModifierByItem(owner, chain.back());
    if (!modifier) throw Refusal(404, "Modifier " + chain.back() + " was not found.");
    modifier->Requests.push_back(std::move(request));
    owner.Touch();
    return owner;
  }
  if (type != "special_request" && type != "combo_special_request")
    throw Refusal(400, "Unknown request type " + type + ".");
  // Without a chain the id is empty, and FindLine refuses it with 404.
  Line& line = FindLine(order, LastOfChain(parentChain));
  line.Requests.push_back(std::move(request));
  line.Touch();
  return line;
}

void OrderBook::Delete(const Target& t, OptText by, OptText reason) {
  // The order of the tests matters: requests and modifiers also have an Owner, so testing Owner
  // first would treat them as components.
  if (t.Request) {
    // Elements are compared by address, so just the resolved one goes, even if another has the
    // same id. Its pointer in the target must not be used afterwards.
    std::erase_if(*t.Requests, [&](const RequestLine& r) { return &r == t.Request; });
    t.Owner->Touch();
  } else if (t.Modifier) {
    std::erase_if(t.Owner->Modifiers, [&](const ModifierLine& m) { return &m == t.Modifier; });
    t.Owner->Touch();
  } else if (t.Owner) {
    // A component is erased for good, unlike a whole line.
    std::erase_if(t.Owner->Combo, [&](const Line& l) { return &l == t.LineItem; });
    t.Owner->Touch();
  } else {
    // Deleted lines stay on the order, marked, as the server keeps them for its reports.
    t.LineItem->DeletedBy = by ? by : OptText("");
    t.LineItem->DeletedReason = std::move(reason);
  }
}

// ---------------------------------------------------------------------------
// Money.

void OrderBook::ComputeLine(Line& line, bool taxed) const {
  // Extras are per unit of the line and are multiplied with it: a price of 1000 with a modifier of
  // 150 and quantity 2 gives (1000 + 150) * 2 = 2300.
  Cents extras = line.NotePrice;
  for (auto& m : line.Modifiers) {
    extras += m.Unit * m.Quantity;
    // A request on a modifier counts by its own quantity, not multiplied by the modifier's.
    for (const auto& r : m.Requests) extras += r.Price * r.Quantity;
  }
  for (auto& r : line.Requests) extras += r.Price * r.Quantity;
  for (auto& c : line.Combo) {
    if (c.Deleted()) continue;
    // Components are worked out untaxed because the combo line taxes the whole; taxing both would
    // count them twice.
    ComputeLine(c, false);
    // The subtotal is passed up, so a discount on a component does not lower the combo's price.
    extras += c.Subtotal;
  }
  // The weight is in hundredths: a price of 499 at weight 150 is 748.5, rounded to 749. Weight 0
  // means the plain price.
  const Cents base = line.Weight > 0 ? ApplyRate(line.Price, line.Weight, 100) : line.Price;
  line.Subtotal = (base + extras) * line.Quantity;
  line.Discount = 0;
  for (auto& d : line.Discounts) {
    // Percentages are taken from the full subtotal, but each discount is cut to what is left: with
    // 1000, discounts of 700 and 500 become 700 and 300, and the line does not go below zero.
    d.Amount = std::min(Adjust(d, line.Subtotal), line.Subtotal - line.Discount);
    line.Discount += d.Amount;
  }
  line.Tax = taxed ? ApplyRate(line.Subtotal - line.Discount, catalog_.TaxRate(), BranchCatalog::TaxRatePer) : 0;
  line.Total = line.Subtotal - line.Discount + line.Tax;
}

// Derives every amount from the lines, adjustments and payments. The steps build on each other:
// 2000 less a 10 % discount leaves 1800, a 5 % surcharge adds 90, and a 10 % tax on 1890 is 189,
// giving 2079. The sums are reset first, so it can be repeated without adding anything twice.
void OrderBook::Recompute(Order& o) const {
  o.Subtotal = o.LineDiscounts = 0;
  for (auto& l : o.Lines) {
    if (l.Deleted()) continue;
    ComputeLine(l, !o.TaxExempt);
    o.Subtotal += l.Subtotal;
    o.LineDiscounts += l.Discount;
  }
  Cents base = o.Subtotal - o.LineDiscounts;
  o.OrderDiscount = 0;
  for (auto& d : o.Discounts) {
    // Each percentage refers to the amount before any order discount, so the sequence of
    // percentage discounts changes nothing until the cap is reached.
    d.Amount = std::min(Adjust(d, base), base - o.OrderDiscount);
    o.OrderDiscount += d.Amount;
  }
  base -= o.OrderDiscount;
  o.Surcharge = 0;
  for (auto& s : o.Surcharges) {
    // Surcharges are taken from the discounted base and do not build on one another.
    s.Amount = Adjust(s, base);
    o.Surcharge += s.Amount;
  }
  // Tax on the whole order (lines' taxes are shown per line and may differ by rounding).
  o.BranchTax = o.TaxExempt ? 0 : ApplyRate(base + o.Surcharge, catalog_.TaxRate(), BranchCatalog::TaxRatePer);
  o.Tax = o.BranchTax;
  for (auto& t : o.ExtraTaxes) {
    // Extra taxes use the same base as the branch tax, so no tax is charged on another tax.
    t.Amount = o.TaxExempt ? 0 : ApplyRate(base + o.Surcharge, t.Rate);
    o.Tax += t.Amount;
  }
  // The card surcharges of card payments, untaxed.
  for (const auto& p : o.Payments) o.Surcharge += p.CardSurcharge;
  // Large discounts can push the sum below zero; the floor keeps such an order at a total of 0.
  o.Total = std::max<Cents>(0, base + o.Surcharge + o.Tax + o.ServiceCharge + o.Gratuity + o.DeliveryFee + o.Tips -
                                   o.CashDiscount);
  o.Paid = 0;
  for (const auto& p : o.Payments) o.Paid += p.Paid;
  // Overpayment leaves a balance of 0; ToJson reports the excess as change.
  o.Balance = std::max<Cents>(0, o.Total - o.Paid);
  // A payment is required, so a new order with nothing on it, whose balance is also 0, is not
  // taken for paid.
  if ((o.Status == "open" || o.Status == "deposit") && !o.Payments.empty() && o.Balance == 0) o.Status = "paid";
  // An order with a deposit stays "open" until its payments cover the deposit.
  if (o.Status == "open" && o.Deposit > 0 && !o.Payments.empty() && o.Paid >= o.Deposit) o.Status = "deposit";
}

// ---------------------------------------------------------------------------
// The wire form, keys as the order server writes them.

namespace {
// Stamp uses LineJson ahead of its definition further down.
Json LineJson(const Line& l);
}  // namespace

// Gives a new update time to the lines whose JSON differs from the last call. Components are part
// of their combo's JSON, so a change in one stamps the combo.
void OrderBook::Stamp(Order& order) {
  for (auto& line : order.Lines) {
    if (line.Deleted()) continue;
    Json j = LineJson(line);
    // The time must not count towards the fingerprint, or each stamp would itself look like a
    // change at the next call.
    j.erase("UpdateTime");
    const std::size_t fingerprint = std::hash<std::string>{}(j.dump());
    if (fingerprint == line.Fingerprint) continue;
    line.Fingerprint = fingerprint;
    line.UpdateTime = Now();
  }
}

namespace {

Json RequestJson(const RequestLine& r) {
  Json j;
  j["ID"] = r.ID;
  j["RequestID"] = r.RequestID;
  j["Prefix"] = Text(r.Prefix);
  j["Quantity"] = r.Quantity;
  j["Price"] = MoneyJson(r.Price);
  j["TotalAmount"] = MoneyJson(r.Price * r.Quantity);
  return j;
}

Json ModifierJson(const ModifierLine& m, const std::string& lineID) {
  Json j;
  j["ID"] = m.ID;
  j["OrderDetailsID"] = lineID;
  j["ModifierGroupID"] = m.GroupID;
  j["ModifierItemID"] = m.ItemID;
  j["Quantity"] = m.Quantity;
  j["SubtotalAmount"] = MoneyJson(m.Unit * m.Quantity);
  // Both amounts leave out the prices of the modifier's requests, which are listed below and
  // counted in the line's subtotal.
  j["TotalAmount"] = MoneyJson(m.Unit * m.Quantity);
  j["OrderIndex"] = m.OrderIndex;
  Json requests = Json::array();
  for (const auto& r : m.Requests) requests.push_back(RequestJson(r));
  j["SpecialRequestList"] = std::move(requests);
  return j;
}

Json LineJson(const Line& l) {
  Json j;
  j["ID"] = l.ID;
  // Weights are held in hundredths like cents, so MoneyJson writes 150 as 1.5.
  j["Weight"] = MoneyJson(l.Weight);
  j["VariantID"] = l.VariantID ? Json(*l.VariantID) : Json(nullptr);
  j["PromotionList"] = Json::array();
  Json discounts = Json::array();
  for (const auto& d : l.Discounts) {
    Json dj{{"ID", d.ID}, {"Name", Text(d.Name)}, {"Amount", MoneyJson(d.Amount)}};
    // The key is left out altogether when there is no reward, not written as null.
    if (d.Reward) dj["RewardSettingDiscountID"] = *d.Reward;
    discounts.push_back(std::move(dj));
  }
  j["DiscountList"] = std::move(discounts);
  Json modifiers = Json::array();
  for (const auto& m : l.Modifiers) modifiers.push_back(ModifierJson(m, l.ID));
  j["ModifierList"] = std::move(modifiers);
  Json requests = Json::array();
  for (const auto& r : l.Requests) requests.push_back(RequestJson(r));
  j["SpecialRequestList"] = std::move(requests);
  Json combo = Json::array();
  for (const auto& c : l.Combo) {
    // Deleted components are left out, whereas ToJson lists deleted lines with their reason.
    if (c.Deleted()) continue;
    // The call recurses, then adds the two keys that only components have: the id of the combo
    // line and the section.
    Json cj = LineJson(c);
    cj["OrderDetailsID"] = c.ParentID;
    cj["ComboSectionID"] = Text(c.ComboSectionID);
    combo.push_back(std::move(cj));
  }
  j["ComboDetailsList"] = std::move(combo);
  j["IsNotOriginalOrderType"] = l.IsNotOriginalOrderType;
  j["OrderType"] = Text(l.OrderType);
  j["MenuID"] = l.MenuID;
  j["MenuItemID"] = l.MenuItemID;
  j["SubtotalAmount"] = MoneyJson(l.Subtotal);
  j["TaxAmount"] = MoneyJson(l.Tax);
  j["TotalAmount"] = MoneyJson(l.Total);
  j["Quantity"] = l.Quantity;
  j["SplitCount"] = l.SplitCount;
  j["Note"] = Text(l.Note);
  j["NotePrice"] = MoneyJson(l.NotePrice);
  j["Price"] = MoneyJson(l.Price);
  j["SendStatus"] = l.SendStatus;
  j["SendTime"] = Text(l.SendTime);
  j["BreakLine"] = l.BreakLine;
  j["AddedTime"] = l.AddedTime;
  // Seat, staff, deletion and update time are written for whole lines only; a component shares
  // those of its combo.
  if (l.ParentID.empty()) {
    j["Seat"] = l.Seat;
    j["AddedBy"] = Text(l.AddedBy);
    j["DeletedReason"] = Text(l.DeletedReason);
    j["DeletedBy"] = Text(l.DeletedBy);
    j["UpdateTime"] = l.UpdateTime.empty() ? l.AddedTime : l.UpdateTime;
  }
  return j;
}

}  // namespace

// Writes the stored amounts without working them out again, so an order changed since the last
// Recompute would show old totals.
Json OrderBook::ToJson(const Order& o) const {
  Json j;
  j["OrderType"] = Text(o.Type);
  j["OrderStatus"] = o.Status;
  j["OrderGroupParent"] = Text(o.GroupParent);
  j["OrderGroupSequenceNumber"] = o.GroupSequence;
  j["ID"] = o.ID;
  j["CompanyID"] = catalog_.CompanyID();
  j["BranchID"] = catalog_.BranchID();
  j["CustomerPhone"] = Text(o.CustomerPhone);
  j["CustomerAddress"] = Text(o.CustomerAddress);
  j["TimeDue"] = Text(o.TimeDue);
  j["PrintedCount"] = o.PrintedCount;
  j["TableName"] = Text(o.TableName);
  j["VoidedByName"] = Text(o.VoidedBy);
  j["AuthorizedVoidName"] = Text(o.AuthorizedVoid);
  j["BalanceAmount"] = MoneyJson(o.Balance);
  j["OrderDiscountAmount"] = MoneyJson(o.OrderDiscount);
  j["TaxID"] = Text(o.TaxID);
  j["TaxExempt"] = o.TaxExempt;
  j["PaidAmount"] = MoneyJson(o.Paid);
  // Paying 2500 on a total of 2079 gives 421 in change; an underpaid order gives 0.
  j["ChangeAmount"] = MoneyJson(std::max<Cents>(0, o.Paid - o.Total));
  j["CombinedOrders"] = Text(o.CombinedOrders);
  j["CustomerID"] = Text(o.CustomerID);
  j["CustomerName"] = Text(o.CustomerName);
  j["Note"] = Text(o.Note);
  j["ServerName"] = Text(o.ServerName);
  j["NumOfGuest"] = o.Guests;
  j["TotalAmount"] = MoneyJson(o.Total);
  j["SubtotalAmount"] = MoneyJson(o.Subtotal);
  j["TotalDiscountAmount"] = MoneyJson(o.LineDiscounts + o.OrderDiscount);
  j["TotalSurchargeAmount"] = MoneyJson(o.Surcharge);
  j["DeliveryFee"] = MoneyJson(o.DeliveryFee);
  j["TipsAmount"] = MoneyJson(o.Tips);
  j["TotalTaxAmount"] = MoneyJson(o.Tax);
  j["DepositAmount"] = MoneyJson(o.Deposit);
  j["ServiceChargeAmount"] = MoneyJson(o.ServiceCharge);
  j["GratutityAmount"] = MoneyJson(o.Gratuity);
  j["PromotionList"] = Json::array();
  Json discounts = Json::array();
  for (const auto& d : o.Discounts) discounts.push_back({{"Name", Text(d.Name)}, {"Amount", MoneyJson(d.Amount)}});
  // The cash discount is listed among the discounts but is not part of TotalDiscountAmount, which
  // covers line and order discounts.
  if (o.CashDiscount > 0) discounts.push_back({{"Name", "Cash Discount"}, {"Amount", MoneyJson(o.CashDiscount)}});
  j["DiscountList"] = std::move(discounts);
  Json surcharges = Json::array();
  for (const auto& s : o.Surcharges) {
    // A percentage surcharge shows its rate, with 1050 basis points written as 10.5; a fixed one
    // shows rate 0 and only its amount.
    surcharges.push_back({{"ID", s.ID}, {"OrderID", o.ID}, {"SurchargeBy", Text(s.By)}, {"Name", Text(s.Name)},
                          {"Rate", s.Percent ? MoneyJson(s.Value) : Json(0)}, {"Amount", MoneyJson(s.Amount)},
                          {"IsAmtSurcharge", !s.Percent}});
  }
  // Recompute adds card surcharges to the surcharge total, so they get entries here too and the
  // list matches TotalSurchargeAmount.
  for (const auto& p : o.Payments) {
    if (p.CardSurcharge == 0) continue;
    surcharges.push_back({{"ID", "card-" + p.Reference.value_or("")}, {"OrderID", o.ID}, {"SurchargeBy", nullptr},
                          {"Name", "Card Surcharge"}, {"Rate", 0}, {"Amount", MoneyJson(p.CardSurcharge)},
                          {"IsAmtSurcharge", true}});
  }
  j["SurchargeList"] = std::move(surcharges);
  Json taxes = Json::array();
  // A tax-exempt order still lists the tax, with amount 0; only a branch without a tax rate leaves
  // it out.
  if (catalog_.TaxRate() > 0)
    taxes.push_back({{"Name", "Tax"}, {"Amount", MoneyJson(o.BranchTax)}, {"InclusiveTax", false}});
  for (const auto& t : o.ExtraTaxes)
    taxes.push_back({{"Name", t.Name}, {"Amount", MoneyJson(t.Amount)}, {"InclusiveTax", false}});
  j["TaxList"] = std::move(taxes);
  j["SequenceNumber"] = o.Sequence;
  j["VoidReason"] = Text(o.VoidReason);
  j["Created"] = o.Created;
  j["OrderGroupID"] = Text(o.GroupID);
  j["OrderNumber"] = o.Number;
  j["Origin"] = Text(o.Origin);
  j["OriginPlatform"] = Text(o.OriginPlatform);
  j["OriginStatus"] = Text(o.OriginStatus);
  j["OriginPayment"] = Text(o.OriginPayment);
  j["OriginOrderNumber"] = Text(o.OriginOrderNumber);

  // Seats in seat order; the lines of each in the order they were added. Ordered by seat,
  // every seat up to the guest count is listed, empty or not.
  std::map<int, std::vector<const Line*>> seats;
  // Seat 0 is listed as well, so two guests give the seats 0, 1 and 2. The bare seats[seat]
  // creates the empty entry.
  if (o.BySeat)
    for (int seat = 0; seat <= o.Guests; ++seat) seats[seat];
  // A line on a seat above the guest count still gets its seat, because operator[] adds it.
  for (const auto& l : o.Lines) seats[l.Seat].push_back(&l);
  Json seatList = Json::array();
  for (const auto& [seat, lines] : seats) {
    Json s;
    s["Seat"] = seat;
    const auto name = o.SeatNames.find(seat);
    s["Name"] = name == o.SeatNames.end() ? Json(nullptr) : Json(name->second);
    // Seats keep no time of their own, so each shows the order's.
    s["UpdateTime"] = o.LastModified;
    Json details = Json::array();
    for (const Line* l : lines) details.push_back(LineJson(*l));
    s["DetailsList"] = std::move(details);
    seatList.push_back(std::move(s));
  }
  j["SeatList"] = std::move(seatList);
  Json payments = Json::array();
  for (const auto& p : o.Payments) {
    // A note replaces the type as the payment's name. OrderAmount is the order's present total,
    // not the total when the payment was made.
    payments.push_back({{"PaymentTime", p.Time}, {"PaymentType", p.Type}, {"PaymentTypeNote", Text(p.Note)},
                        {"PaymentName", p.Note ? *p.Note : p.Type}, {"OrderAmount", MoneyJson(o.Total)},
                        {"PaidAmount", MoneyJson(p.Paid)}, {"TipsAmount", MoneyJson(p.Tips)}, {"IsDeposit", p.IsDeposit},
                        {"CertificateID", p.CertificateID}, {"GiftCardNumber", Text(p.GiftCardNumber)},
                        {"CustomerID", Text(p.CustomerID)}, {"CardNumber", Text(p.CardNumber)},
                        {"POSReferenceNumber", Text(p.Reference)}, {"EBTType", Text(p.EBTType)}});
  }
  j["PaymentList"] = std::move(payments);
  j["LastModified"] = o.LastModified;
  return j;
}

// A short form for listings, without lines, payments or taxes. It has the same need for a prior
// Recompute as ToJson.
Json OrderBook::ToSimpleJson(const Order& o) const {
  Json j;
  j["ID"] = o.ID;
  j["OrderGroupID"] = Text(o.GroupID);
  j["OrderGroupParent"] = Text(o.GroupParent);
  j["OrderStatus"] = o.Status;
  j["OrderType"] = Text(o.Type);
  j["SequenceNumber"] = o.Sequence;
  j["OrderGroupSequenceNumber"] = o.GroupSequence;
  j["OrderNumber"] = o.Number;
  j["CreatedTimeForDisplay"] = o.Created;
  j["ServerName"] = Text(o.ServerName);
  j["CustomerName"] = Text(o.CustomerName);
  j["CustomerPhone"] = Text(o.CustomerPhone);
  j["CustomerAddress"] = Text(o.CustomerAddress);
  j["TotalAmount"] = MoneyJson(o.Total);
  j["PaidAmount"] = MoneyJson(o.Paid);
  j["TableName"] = Text(o.TableName);
  j["Origin"] = Text(o.Origin);
  j["OriginPlatform"] = Text(o.OriginPlatform);
  return j;
}

}  // namespace velk::standins
