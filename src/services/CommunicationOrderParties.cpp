// The floor plan, the parties seated at tables and the split checks of the current order.
#include "services/CommunicationOrder.h"
#include "services/CommunicationOrderInternal.h"

namespace velk {

using namespace order_detail;
using CO = CommunicationOrder;

namespace {

// The request bodies here list their members in Describe, which pairs each with the name used in
// the JSON. Changing a quoted name changes the request; renaming only the C++ member does not.
struct CombinePartiesBody {
  OptString MainParty;
  std::vector<std::string> CombiningParties;

  template <class M>
  static void Describe(M& m) {
    m.Field("MainParty", &CombinePartiesBody::MainParty);
    m.Field("CombiningParties", &CombinePartiesBody::CombiningParties);
  }
};

// One party and one table, for SetPartyTable. PartyTablesBody is the form with several tables.
struct PartyTableBody {
  OptString PartyID;
  OptString TableName;

  template <class M>
  static void Describe(M& m) {
    m.Field("PartyID", &PartyTableBody::PartyID);
    m.Field("TableName", &PartyTableBody::TableName);
  }
};

// Its "TableNames" is a list even for a single table, so it cannot stand in for PartyTableBody,
// whose key is "TableName".
struct PartyTablesBody {
  OptString PartyID;
  std::vector<std::string> TableNames;

  template <class M>
  static void Describe(M& m) {
    m.Field("PartyID", &PartyTablesBody::PartyID);
    m.Field("TableNames", &PartyTablesBody::TableNames);
  }
};

struct SplitEvenlyBody {
  int32_t SplitCount = 0;

  template <class M>
  static void Describe(M& m) {
    m.Field("SplitCount", &SplitEvenlyBody::SplitCount);
  }
};

// A list of lists: the grouping given to SplitItem is kept as it is, including empty inner lists.
struct SplitItemBody {
  std::vector<std::vector<std::string>> Splits;

  template <class M>
  static void Describe(M& m) {
    m.Field("Splits", &SplitItemBody::Splits);
  }
};

// The orders of a split group; none for an empty or failed reply.
std::optional<CO::Orders> ReadSplit(const OptString& text) {
  // Decoding needs some text, so a missing reply and an empty one are both turned away first. A
  // reply of "[]" passes and gives an empty list, which differs from none.
  if (!HasText(text)) return std::nullopt;
  return CO::Decode<CO::Orders>(*text);
}

}  // namespace

std::shared_ptr<FloorSection> CO::GetFloorPlan(const OptString& floorPlanID) {
  return ReadRecord<FloorSection>(GET("api/Floor/" + Segment(floorPlanID)));
}

// None means the server gave no text; an empty vector means it answered with a list that has no
// tables.
std::optional<std::vector<std::string>> CO::GetTables() {
  const OptString text = GET("api/Floor/tables");
  if (!HasText(text)) return std::nullopt;
  return Decode<std::vector<std::string>>(*text);
}

bool CO::HasTable(const OptString& name) { return GETBOOL("api/Floor/has-table/" + Segment(name), false); }

CO::Parties CO::GetParties() { return ReadList<Party>(GET("v2/Party")); }

// Never returns null, so callers may use the result unchecked, but a party that was not found
// looks like a default-built one.
std::shared_ptr<Party> CO::GetParty(const OptString& partyID) {
  auto party = ReadRecord<Party>(GET("v2/Party/" + Segment(partyID)));
  // A JSON null reads as no party as well: the caller always gets one.
  return party ? party : std::make_shared<Party>();
}

CO::Parties CO::GetTableParties(const OptString& tableName) {
  return ReadList<Party>(GET("v2/Party/table/" + Segment(tableName)));
}

// Can return null when the order has no party, unlike GetParty, so the result needs a check.
std::shared_ptr<Party> CO::GetOrderParty(const OptString& orderID) {
  return ReadRecord<Party>(GET("v2/Order/party/" + Segment(orderID)));
}

// Starts from a party id; GetOrdersSameParty reaches the orders of a party from the id of one of
// its orders.
CO::Orders CO::GetOrdersInParty(const OptString& partyID) {
  return ReadList<Order>(GET("v2/Order/orders-in-party/" + Segment(partyID)));
}

CO::Orders CO::GetOrdersSameParty(const OptString& orderID) {
  return ReadList<Order>(GET("v2/Order/same-party/" + Segment(orderID)));
}

bool CO::ClearParty(const OptString& partyID) { return POSTBOOL("v2/party/clear", {{"party_id", partyID}}); }

bool CO::MarkCheckRequested() { return POSTBOOL("v2/party/check-requested"); }

// The list is taken by value and moved into the body, so a caller that passes a temporary pays for
// no copy. The first argument goes out under "MainParty".
bool CO::CombineParties(const OptString& party, std::vector<std::string> combiningParties) {
  return POSTBOOL("v2/party/combine", ObjectBody(CombinePartiesBody{party, std::move(combiningParties)}), true);
}

bool CO::SetPartyTable(const OptString& partyID, const OptString& tableName) {
  return POSTBOOL("v2/party/table", ObjectBody(PartyTableBody{partyID, tableName}), false);
}

bool CO::CopyPartyToTables(const OptString& partyID, std::vector<std::string> tableNames) {
  return POSTBOOL("v2/party/table/copy", ObjectBody(PartyTablesBody{partyID, std::move(tableNames)}), false);
}

CO::SimpleOrders CO::GetSplitOrders(const OptString& orderGroupID) {
  return ReadList<SimpleOrderDTO>(GET("v2/Order/split/" + Segment(orderGroupID)));
}

// Takes no arguments and sends no staff name; the other three splits pass StaffParam.
std::optional<CO::Orders> CO::SplitSeat() { return ReadSplit(POST("v2/Order/split/seat", {})); }

// A count of 3 is sent as SplitCount 3. There is no range check, so the server has to deal with 0,
// 1 or a negative count.
std::optional<CO::Orders> CO::SplitEvenly(int32_t count) {
  return ReadSplit(POSTBODY("v2/Order/split/evenly", StaffParam(), PlainBody(SplitEvenlyBody{count})));
}

std::optional<CO::Orders> CO::SplitItem(std::vector<std::vector<std::string>> splits) {
  return ReadSplit(POSTBODY("v2/Order/split/item", StaffParam(), PlainBody(SplitItemBody{std::move(splits)})));
}

// The amounts are the whole body, a bare list without a wrapping struct. Their sum is not compared
// with the order's total here.
std::optional<CO::Orders> CO::SplitCustom(const std::vector<Decimal>& splits) {
  return ReadSplit(POSTBODY("v2/Order/split/custom", StaffParam(), ObjectBody(splits)));
}

}  // namespace velk
