#pragma once
// The order-server stand-in's routing: one request as a route sees it, the body readers that
// refuse a request lacking a key, and the state beyond orders (parties, card orders, card
// transactions, payouts, shifts, notifications, online orders). Private to the stand-in.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "standins/BranchCatalog.h"
#include "standins/OrderBook.h"
#include "standins/StandinServer.h"

namespace velk::standins::detail {

struct PartyRecord {
  std::string ID;
  OptText Name;
  std::vector<std::string> Tables;
  std::vector<std::string> Orders;  // order ids
  std::string SeatTime;
  int Size = 0;
  std::set<std::string> CheckRequested;  // orders whose check was asked for
};

struct CardDetail {
  std::string ID;
  OptText CardNumber;
  int Quantity = 1;
  Cents Amount = 0;  // the reload amount of one card
  std::optional<Cents> Balance;
  std::optional<int> CertificateID;
  Cents CreditLimit = 0;
};

struct CardOrderRecord {
  std::string ID;
  OptText Type;
  OptText CustomerID, CustomerName, CustomerPhone;
  OptText CreatedBy;
  std::string Status = "open";
  std::string Created;
  std::vector<CardDetail> Details;
  std::vector<Payment> Payments;
  Cents Tips = 0;
  OptText VoidBy, VoidReason;

  Cents Total() const;
  Cents Paid() const;
};

// Everything the stand-in keeps besides orders. Guarded by the server's lock.
struct BackOffice {
  std::map<std::string, PartyRecord> Parties;
  std::set<std::string> Released;                 // orders whose party was cleared
  std::map<std::string, CardOrderRecord> CardOrders;
  std::vector<std::string> CardOrderIDs;          // creation order
  std::map<std::string, std::string> CardLocks;   // pos_id -> card order id
  std::vector<Json> Transactions;                 // card transactions, shared keys
  std::map<std::string, Json> Payouts;
  std::map<int, Json> OpenShifts;                 // staff id -> attendance
  std::map<int, Json> StaffShifts;                // staff id -> the shifts a test gave them
  std::vector<Json> Notifications;
  bool BoardSeeded = false;  // the demo's online orders were added, or a test added its own
  std::map<std::string, std::string> TerminalNames;  // computer name -> display name
  // The vouchers the server takes, by number: their face values (the demo's, shared with the
  // cloud stand-in).
  std::map<std::string, Cents> Vouchers = [] {
    std::map<std::string, Cents> known;
    for (const auto& v : DemoVouchers) known[v.Number] = v.Amount;
    return known;
  }();
  // Face values of the cloud's certificates, by id.
  std::map<int, Cents> CertificateAmounts{{1, 2500}, {2, 5000}};
  // Their selling prices, by id (the prices a card order sells them at).
  std::map<int, Cents> CertificatePrices{{1, 2000}, {2, 4500}};
  // What the stored-value tenders may draw, by payment type and card number or customer id (the
  // cloud stand-in's demo gift card, house account and member); a tender of one not listed is
  // taken whole. A payment draws the balance down; an exhausted one is refused.
  std::map<std::pair<std::string, std::string>, Cents> StoredValue{{{"gift card", "6000111122223333"}, 5000},
                                                                    {{"house account", "cust-ann"}, 37950},
                                                                    {{"membership", "cust-ann"}, 1500}};
  OptText LastBatchClose, LastCloseOut;
  std::string LastSync = "2024-05-01T06:00:00";
  int Invalidations = 0, FloorInvalidations = 0;
  // Floors: the tables where a QR-code order waits, where the cloud's saved floor sections come
  // from (a JSON array's text), and the sections taken from there at the last floor
  // invalidation (they replace the branch data's floor of the same id).
  std::set<std::string> QROrderTables;
  std::function<std::string()> SavedFloorSource;
  std::vector<Json> SavedFloors;
};

inline bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// One request as a route sees it.
struct Call {
  const RecordedRequest& Request;
  std::vector<std::string> Captures;
  std::string PosID;
  OrderBook& Book;
  BackOffice& Office;

  // A query value: none when the parameter is absent or came without a value.
  OptText Param(std::string_view name) const {
    auto p = Request.Param(name);
    return p ? *p : std::nullopt;
  }
  // A parameter the route needs (it may come without a value).
  OptText Required(std::string_view name) const {
    auto p = Request.Param(name);
    if (!p) throw Refusal(400, "The parameter " + std::string(name) + " is missing.");
    return *p;
  }
  int Int(std::string_view name) const {
    const std::string text = Required(name).value_or("");
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size())
      throw Refusal(400, "The parameter " + std::string(name) + " is not a whole number.");
    return v;
  }
  Cents Money(std::string_view name) const {
    const auto text = Required(name);
    auto v = text ? ParseCents(*text) : std::nullopt;
    if (!v) throw Refusal(400, "The parameter " + std::string(name) + " is not an amount.");
    return *v;
  }
  // A percentage parameter, sent as a fraction (0.10 is 10 %), in basis points.
  int64_t Rate(std::string_view name) const {
    const auto text = Required(name);
    auto v = text ? BasisPointsOfFraction(Json(*text)) : std::nullopt;
    if (!v) throw Refusal(400, "The parameter " + std::string(name) + " is not a fraction.");
    return *v;
  }
  bool Bool(std::string_view name) const {
    const std::string text = Required(name).value_or("");
    if (SameWord(text, "true")) return true;
    if (SameWord(text, "false")) return false;
    throw Refusal(400, "The parameter " + std::string(name) + " is not True or False.");
  }
  Json Body() const {
    Json body = Json::parse(Request.Body, nullptr, false);
    if (body.is_discarded()) throw Refusal(400, "The request body is not JSON.");
    return body;
  }
  Order& Current() const { return Book.Current(PosID); }
};

// Body members, by the exact key the server binds.
inline const Json& Key(const Json& object, const char* key) {
  if (!object.is_object()) throw Refusal(400, "The request body is not an object.");
  auto it = object.find(key);
  if (it == object.end()) throw Refusal(400, std::string("The request body lacks \"") + key + "\".");
  return *it;
}
inline OptText TextKey(const Json& object, const char* key) {
  const Json& v = Key(object, key);
  if (v.is_null()) return std::nullopt;
  if (!v.is_string()) throw Refusal(400, std::string("\"") + key + "\" is not a text.");
  return v.get<std::string>();
}
inline int IntKey(const Json& object, const char* key) {
  const Json& v = Key(object, key);
  if (!v.is_number_integer()) throw Refusal(400, std::string("\"") + key + "\" is not a whole number.");
  return v.get<int>();
}
inline std::optional<Cents> MoneyKey(const Json& object, const char* key) {
  const Json& v = Key(object, key);
  if (v.is_null()) return std::nullopt;
  auto c = CentsOf(v);
  if (!c || v.is_string()) throw Refusal(400, std::string("\"") + key + "\" is not an amount.");
  return c;
}
// An adjustment's value: a fraction for a percentage (0.10 is 10 %, kept in basis points), else
// money.
inline std::optional<int64_t> AdjustmentKey(const Json& object, const char* key, bool percent) {
  if (!percent) return MoneyKey(object, key);
  const Json& v = Key(object, key);
  if (v.is_null()) return std::nullopt;
  auto rate = v.is_string() ? std::nullopt : BasisPointsOfFraction(v);
  if (!rate) throw Refusal(400, std::string("\"") + key + "\" is not a fraction.");
  return rate;
}
inline std::vector<std::string> TextList(const Json& list) {
  if (!list.is_array()) throw Refusal(400, "A list of ids was expected.");
  std::vector<std::string> out;
  for (const auto& e : list) {
    if (!e.is_string()) throw Refusal(400, "A list of ids was expected.");
    out.push_back(e.get<std::string>());
  }
  return out;
}
inline const Json& Array(const Json& body) {
  if (!body.is_array()) throw Refusal(400, "A list was expected.");
  return body;
}

// The direct parent of a parent chain (ids joined with ",", the nearest last).
inline std::string DirectParent(const OptText& chain) {
  if (!chain) return {};
  const auto comma = chain->rfind(',');
  return comma == std::string::npos ? *chain : chain->substr(comma + 1);
}

inline bool IsPercent(const OptText& type) {
  if (!type) return false;
  std::string t = *type;
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return t.find("percent") != std::string::npos || t == "%" || t == "1" || t == "rate";
}

// "MM/dd/yyyy HH:mm:ss" as the sortable "yyyy-MM-ddTHH:mm:ss".
inline std::string SortableTime(const OptText& text) {
  if (!text || text->size() != 19) throw Refusal(400, "A date and time \"MM/dd/yyyy HH:mm:ss\" was expected.");
  const std::string& t = *text;
  return t.substr(6, 4) + "-" + t.substr(0, 2) + "-" + t.substr(3, 2) + "T" + t.substr(11, 8);
}

using Handler = std::function<Reply(Call&)>;
struct Route {
  const char* Method;
  std::vector<std::string> Pattern;  // "{}" captures one segment
  Handler Run;
  bool NeedsTerminal = true;
};

inline std::vector<std::string> Split(std::string_view pattern) {
  std::vector<std::string> out;
  while (true) {
    const auto slash = pattern.find('/');
    out.emplace_back(pattern.substr(0, slash));
    if (slash == std::string_view::npos) return out;
    pattern.remove_prefix(slash + 1);
  }
}

inline Reply OrderReply(Call& c, Order& order) {
  c.Book.Recompute(order);
  c.Book.Stamp(order);
  return Reply::Json(c.Book.ToJson(order).dump());
}
inline Reply Changed(Call& c, Order& order) {
  order.LastModified = c.Book.Now();
  return OrderReply(c, order);
}
inline Reply True() { return Reply::Json("true"); }

inline Reply SimpleList(Call& c, const std::function<bool(const Order&)>& keep) {
  Json list = Json::array();
  for (const Order* o : c.Book.All()) {
    if (!keep(*o)) continue;
    Order copy = *o;
    c.Book.Recompute(copy);
    list.push_back(c.Book.ToSimpleJson(copy));
  }
  return Reply::Json(list.dump());
}


// The routes of the tenders, parties, split checks, card orders and the back office.
void AddBackOfficeRoutes(std::vector<Route>& routes);
// A card order as the server answers it.
std::string CardOrderText(const CardOrderRecord& k);

}  // namespace velk::standins::detail
