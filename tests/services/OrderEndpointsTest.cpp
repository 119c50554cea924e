// Every order and order-line endpoint against the order-server stand-in: the verb, the raw
// path, the raw query and the body text that went over the wire, and that the stand-in (which
// binds bodies by their exact keys) accepted the request.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/StandinFixture.h"
#include "model/OrderEntryEntities.h"
#include "services/CommunicationOrder.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using standins::Fault;

// The ids a row may refer to: the terminal's current order with a plain line ("Fried Rice"), a
// combo line with one component, and a second order held by another terminal.
struct Ids {
  // OrderEndpointsTest::Prepare fills these anew for each row. The component id is the only one
  // read back through the client, and it stays empty if the combo item could not be added; Prepare
  // then records a failure.
  std::string order, line, combo, component, other;
};

struct Row {
  const char* name;
  // Success is not always a returned object. GetScheduleOrderTime and OrderInvalidReason count as
  // successful when they give no value, and the GetOrders row when the list for that day is empty.
  std::function<bool(const Ids&)> call;  // true when the endpoint reported success
  const char* method;
  const char* path;                      // raw, "{order}" etc. replaced by the ids
  std::optional<std::string> query;      // raw; none: no "?"
  // Compared character by character after the placeholders are filled in, so key order and number
  // format count: a price of D("9.50") must appear as 9.50, and an absent tableName as null.
  std::string body;
};

// Replaces only the five exact names below, so the other braces of a JSON body are left alone.
// With the order id "o1", "order_id={order}" becomes "order_id=o1". The text is taken by value
// because it is edited in place, while the rows stay unchanged for later use.
std::string Fill(std::string text, const Ids& ids) {
  // Holds pointers into ids rather than copies of the strings, which is fine because the array
  // does not outlive the call.
  const std::pair<const char*, const std::string*> names[] = {
      {"{order}", &ids.order}, {"{line}", &ids.line}, {"{combo}", &ids.combo},
      {"{component}", &ids.component}, {"{other}", &ids.other}};
  // The names are handled one after another over the same text, so a body may mix several, as the
  // TransferItems row does with {other}, {order} and {line}.
  for (const auto& [name, value] : names) {
    // The search goes on behind the inserted id, so a name that occurs twice is replaced twice and
    // an id that happened to contain its own placeholder could not loop forever. In
    // "order_id={order}" the name is found at 9; with the id "o1" its seven characters give way to
    // two and the next search starts at 11.
    for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value->size()))
      text.replace(at, std::string_view(name).size(), *value);
  }
  return text;
}

// The two Ok overloads let a row wrap an order or a string in the same way. Endpoints that already
// return bool are used without it.
bool Ok(const CO::OrderPtr& o) { return o != nullptr; }
// A present but empty string counts as a failure, so GetOrderString and GetSequenceNumber must
// bring back some text and not merely a reply.
bool Ok(const OptString& s) { return s && !s->empty(); }

// Parses from text so that trailing zeros reach the wire: D("3.50") is expected as
// delivery_fee=3.50 and D("10.0") as value=10.0, while the plain integer 0 goes out as
// delivery_fee=0.
Decimal D(const char* text) { return Decimal::Parse(text); }

// Built on the first call and kept until the program ends. The calls must not remember ids between
// runs; they take them from the argument, because the orders differ from row to row.
const std::vector<Row>& Rows() {
  // Rows may void, combine or strip the order they are given, since the next row gets a new one.
  // Absent values follow two rules that show up throughout the table: in a query the bare name
  // stays, as in "customer_id&customer_name", and in a JSON body the key stays with null, as in
  // "dueTime":null. Booleans in a query are written True and False.
  static const std::vector<Row> rows = {
      // Reading orders.
      {"GetOrder", [](const Ids&) { return Ok(CO::GetOrder()); }, "GET", "/api/Order", {}, ""},
      {"GetCurrentOrderString", [](const Ids&) { return Ok(CO::GetCurrentOrderString()); }, "GET", "/api/Order", {}, ""},
      {"GetOrder(id)", [](const Ids& i) { return Ok(CO::GetOrder(i.order)); }, "GET", "/api/Order/{order}", {}, ""},
      {"GetOrderString", [](const Ids& i) { return Ok(CO::GetOrderString(i.order)); }, "GET", "/api/Order/{order}", {}, ""},
      {"GetOrders",
       [](const Ids&) { return CO::GetOrders(DateTime(2024, 5, 1), DateTime(2024, 5, 1, 23, 59, 59)).empty(); },
       "GET", "/api/Order/date", "start=05%2F01%2F2024%2000%3A00%3A00&end=05%2F01%2F2024%2023%3A59%3A59", ""},
      {"GetOrderByCustomer", [](const Ids&) { return !CO::GetOrderByCustomer("C 1").empty(); }, "GET",
       "/api/Order/customer", "customer_id=C%201", ""},
      {"GetOrdersByPhone", [](const Ids&) { return !CO::GetOrdersByPhone("555-0100").empty(); }, "GET",
       "/api/Order/phone", "phone=555-0100", ""},
      {"GetSequenceNumber", [](const Ids&) { return Ok(CO::GetSequenceNumber()); }, "GET", "/v2/Order/sequence-number", {}, ""},
      {"GetScheduleOrderTime", [](const Ids& i) { return !CO::GetScheduleOrderTime(i.order); }, "GET",
       "/api/Order/schedule", "order_id={order}", ""},
      {"HoldOrder", [](const Ids&) { return Ok(CO::HoldOrder()); }, "GET", "/api/Order/hold", {}, ""},
      {"OrderInvalidReason", [](const Ids&) { return !CO::OrderInvalidReason(); }, "GET", "/api/Order/is-valid", {}, ""},
      {"ReorderOrder", [](const Ids& i) { return Ok(CO::ReorderOrder(i.order)); }, "GET", "/api/Order/reorder/{order}",
       "staff=Ann", ""},
      {"LockOrder", [](const Ids& i) { return CO::LockOrder(i.order); }, "GET", "/api/Order/lock/{order}", {}, ""},
      {"UnlockOrder", [](const Ids&) { return CO::UnlockOrder(); }, "GET", "/api/order/unlock", {}, ""},

      // Creating orders.
      {"CreateOrder", [](const Ids&) { return Ok(CO::CreateOrder("to go", 1, {}, {}, {}, {}, 0)); }, "POST", "/api/Order",
       "staff=Ann&order_type=to%20go&guests=1&customer_id&customer_name&customer_phone&customer_address&delivery_fee=0",
       ""},
      {"CreateOrder with a customer",
       [](const Ids&) { return Ok(CO::CreateOrder("delivery", 2, "C1", "Bo Li", "555", "1 Main St", D("3.50"))); },
       "POST", "/api/Order",
       "staff=Ann&order_type=delivery&guests=2&customer_id=C1&customer_name=Bo%20Li&customer_phone=555&"
       "customer_address=1%20Main%20St&delivery_fee=3.50",
       ""},
      {"CreateDineinOrder", [](const Ids&) { return Ok(CO::CreateDineinOrder("Bo", 4, "T 5", {}, {}, {}, 0)); }, "POST",
       "/api/Order",
       "staff=Bo&order_type=stay&guests=4&table_name=T%205&customer_id&customer_name&customer_phone&customer_address&"
       "delivery_fee=0",
       ""},

      // Attributes of the current order.
      {"SetCustomer", [](const Ids&) { return Ok(CO::SetCustomer("C1", "Bo Li", "555", "1 Main St")); }, "POST",
       "/api/Order/customer", "customer_id=C1&name=Bo%20Li&phone=555&address=1%20Main%20St", ""},
      {"SetDeliveryFee", [](const Ids&) { return Ok(CO::SetDeliveryFee(D("5.00"))); }, "POST", "/api/Order/delivery-fee",
       "delivery_fee=5.00", ""},
      {"SetGuestNumber", [](const Ids&) { return Ok(CO::SetGuestNumber(3)); }, "POST", "/api/Order/guests", "guests=3", ""},
      {"SetOrderNote empty", [](const Ids&) { return Ok(CO::SetOrderNote("")); }, "POST", "/api/Order/note", "note=", ""},
      {"SetOrderNote absent", [](const Ids&) { return Ok(CO::SetOrderNote(std::nullopt)); }, "POST", "/api/Order/note",
       "note", ""},
      {"MarkTaxExempt", [](const Ids&) { return Ok(CO::MarkTaxExempt("TX-9")); }, "POST", "/api/Order/tax-exempt",
       "tax_id=TX-9", ""},
      {"UpdateOrderComp", [](const Ids&) { return Ok(CO::UpdateOrderComp("Manager")); }, "POST",
       "/api/Order/discount/comp", "staff=Ann&comp_name=Manager", ""},
      {"UpdateOrderDiscount", [](const Ids&) { return Ok(CO::UpdateOrderDiscount("Happy", "percentage", D("10.0"))); },
       "POST", "/api/Order/discount", "staff=Ann&discount_name=Happy&discount_type=percentage&value=10.0", ""},
      {"UpdateOrderSurcharge", [](const Ids&) { return Ok(CO::UpdateOrderSurcharge("Service", "percentage", 18)); },
       "POST", "/v2/Order/surcharge", {},
       R"({"staff":"Ann","surchargeName":"Service","surchargeType":"percentage","value":18})"},
      {"UpdateOrderType", [](const Ids&) { return Ok(CO::UpdateOrderType("to go", std::nullopt)); }, "POST",
       "/v2/Order/order-type", {}, R"({"orderType":"to go","tableName":null})"},
      {"ReopenOrder", [](const Ids& i) { return Ok(CO::ReopenOrder(i.order)); }, "POST", "/api/Order/reopen",
       "order_id={order}", ""},
      {"CombineOrders", [](const Ids& i) { return Ok(CO::CombineOrders({i.order, i.other}, "Boss")); }, "POST",
       "/v2/Order/combine", {}, R"({"orderIDs":["{order}","{other}"],"combinedBy":"Ann","authorizedBy":"Boss"})"},
      {"OrderIncrementPrintCount", [](const Ids&) { return CO::OrderIncrementPrintCount(); }, "POST", "/api/Order/print",
       {}, ""},
      {"ChangeStaff", [](const Ids&) { return CO::ChangeStaff("Bo"); }, "POST", "/api/Order/staff", "staff=Bo", ""},
      {"SetOrderTable", [](const Ids&) { return CO::SetOrderTable("T 9"); }, "POST", "/api/Order/table", "table_name=T%209",
       ""},
      {"SetOrderTips", [](const Ids&) { return CO::SetOrderTips(D("2.50")); }, "POST", "/api/Order/tips", "tips=2.50", ""},
      {"MakeDeposit", [](const Ids&) { return CO::MakeDeposit(10); }, "POST", "/v2/Order/deposit", "deposit=10", ""},
      {"VoidOrder", [](const Ids& i) { return CO::VoidOrder(i.order, "Wrong order", "Ann", "Boss", false); }, "POST",
       "/api/Order/void", "order_id={order}&void_by=Ann&void_reason=Wrong%20order&authorized_by=Boss&print=False", ""},
      {"TransferItems", [](const Ids& i) { return CO::TransferItems(i.other, i.order, {i.line}); }, "POST",
       "/api/Order/transfer-items", {}, R"({"toOrderID":"{other}","fromOrderID":"{order}","addedItems":["{line}"]})"},
      {"UpdateDueTime", [](const Ids&) { return CO::UpdateDueTime(std::nullopt, 25); }, "POST", "/v2/Order/due-time", {},
       R"({"dueTime":null,"prepMinutes":25})"},
      {"UpdateDueTime(request)",
       [](const Ids&) { return CO::UpdateDueTime(DueTimeRequest(DateTime(2024, 5, 1, 13, 5, 0), 0)); }, "POST",
       "/v2/Order/due-time", {}, R"({"dueTime":"2024-05-01T13:05:00","prepMinutes":0})"},

      // Lines.
      {"CreateOrderDetail", [](const Ids&) { return Ok(CO::CreateOrderDetail("Ann", 1, 2, 0, 1)); }, "POST", "/v2/Details",
       {}, R"({"staff":"Ann","menuID":1,"itemID":2,"itemValue":0,"seat":1})"},
      {"UpdateOrderDetailVariant", [](const Ids& i) { return Ok(CO::UpdateOrderDetailVariant(i.line, 2)); }, "POST",
       "/api/Details/variant", "detail_id={line}&variant_id=2", ""},
      {"ToggleOrderDetailType", [](const Ids& i) { return Ok(CO::ToggleOrderDetailType({i.line}, "to go")); }, "POST",
       "/v2/Details/order-type", {}, R"({"orderType":"to go","detailIDs":["{line}"]})"},
      {"AddComboItem", [](const Ids& i) { return Ok(CO::AddComboItem(i.combo, "S1", 4, 0)); }, "POST", "/api/ComboDetail",
       "detail_id={combo}&item_id=4&item_value=0&combo_section_id=S1", ""},
      {"UpdateComboOrderDetailVariant",
       [](const Ids& i) { return Ok(CO::UpdateComboOrderDetailVariant(i.combo, i.component, 1)); }, "POST",
       "/api/ComboDetail/variant", "detail_id={combo}&combo_detail_id={component}&variant_id=1", ""},
      {"ToggleModifierDetail", [](const Ids& i) { return Ok(CO::ToggleModifierDetail(i.line, 101)); }, "POST",
       "/api/Modifier/toggle", "detail_id={line}&modifier_id=101", ""},
      {"ToggleComboModifierDetail", [](const Ids& i) { return Ok(CO::ToggleComboModifierDetail(i.component, 101)); },
       "POST", "/api/Modifier/toggle", "detail_id={component}&modifier_id=101&is_combo=True", ""},
      {"AddSpecialRequests",
       [](const Ids& i) { return Ok(CO::AddSpecialRequests({SpecialRequestRequest(i.line, "no", 201, std::nullopt)})); },
       "POST", "/v2/specialrequest", {},
       R"([{"prefix":"no","requestID":201,"requestType":"special_request","detailParentID":"{line}","price":null}])"},
      {"SetAsOrderBySeat", [](const Ids&) { return Ok(CO::SetAsOrderBySeat()); }, "POST", "/v2/Order/order-by-seat", {}, ""},
      {"SeparateItems", [](const Ids&) { return Ok(CO::SeparateItems()); }, "POST", "/v2/Order/unmerge-items", {}, ""},

      // Batch edits.
      {"UpdateDetailSeats", [](const Ids& i) { return Ok(CO::UpdateDetailSeats({SeatUpdateRequest(i.line, 2)})); },
       "PATCH", "/v2/order/update/seats", {}, R"([{"itemID":"{line}","seat":2}])"},
      {"UpdateDetailQuantities",
       [](const Ids& i) { return Ok(CO::UpdateDetailQuantities({UpdateItemQuantityRequest(i.line, 3)})); }, "PATCH",
       "/v2/order/update/quantities", {}, R"([{"itemID":"{line}","itemType":"detail","detailParentID":null,"quantity":3}])"},
      {"UpdateDetailPrices",
       [](const Ids& i) { return Ok(CO::UpdateDetailPrices({PriceOverrideRequest(i.line, D("9.50"))})); }, "PATCH",
       "/v2/order/update/prices", {}, R"([{"itemID":"{line}","itemType":"detail","detailParentID":null,"price":9.50}])"},
      {"SetOrderDetailNotes",
       [](const Ids& i) {
         // The request is handed the address of this entity, so it is a named local that lives
         // until the call below has returned. Its two parts end up as separate keys of the body,
         // "note":"No ice" and "price":0.25.
         const DecimalStringEntity note("No ice", D("0.25"));
         return Ok(CO::SetOrderDetailNotes({UpdateNoteRequest(i.line, &note)}));
       },
       "PATCH", "/v2/order/update/notes", {},
       R"([{"itemID":"{line}","itemType":"detail","detailParentID":null,"note":"No ice","price":0.25}])"},
      {"UpdateDetailComps", [](const Ids& i) { return Ok(CO::UpdateDetailComps({CompRequest("Manager", i.line)})); },
       "PATCH", "/v2/order/update/comps", {}, R"([{"name":"Manager","staff":"Ann","itemID":"{line}"}])"},
      {"UpdateDetailDiscounts",
       [](const Ids& i) {
         // The name comes before the line id here, as in CompRequest, whereas the price, seat and
         // note requests take the id first. Both are strings, so swapping them would compile and
         // show up only in the body. The staff in the expected body is not passed in: it is the
         // signed-in "Ann".
         return Ok(CO::UpdateDetailDiscounts({DiscountRequest("Ten", i.line, "percentage", 10)}));
       },
       "PATCH", "/v2/order/update/discounts", {},
       R"([{"name":"Ten","staff":"Ann","itemID":"{line}","discountType":"percentage","value":10}])"},
      {"ToggleDetailBreakLine", [](const Ids& i) { return Ok(CO::ToggleDetailBreakLine({i.line})); }, "PATCH",
       "/v2/order/update/breaklines", {}, R"(["{line}"])"},
      {"DeleteOrderDetails",
       [](const Ids& i) { return Ok(CO::DeleteOrderDetails({DeleteItemRequest(i.line, "Mistake")})); }, "DELETE",
       "/v2/order/delete/items", {},
       R"([{"itemID":"{line}","itemType":"detail","detailParentID":null,"deleteReason":"Mistake","deletedBy":"Ann"}])"},

      // Sending.
      {"SendOrderDetails", [](const Ids&) { return Ok(CO::SendOrderDetails()); }, "POST", "/api/Details/send/all",
       "has_local=True", ""},
      {"SendOrderDetails(ids)", [](const Ids& i) { return Ok(CO::SendOrderDetails({i.line, i.combo})); }, "POST",
       "/api/Details/send", "has_local=True", R"(["{line}","{combo}"])"},
      {"ScheduledSendOrderDetails",
       [](const Ids& i) { return Ok(CO::ScheduledSendOrderDetails({DelaySendRequest(i.line, 10, false)})); }, "POST",
       "/v2/Details/delay-send", {}, R"([{"delayTime":10,"delayType":"delay","detailID":"{line}"}])"},
      {"SendModifiedOrderDetails",
       [](const Ids&) {
         // The outcome of this call is not available to the row, so it returns true and leaves the
         // judgement to the checks on the request and on the toasts.
         CO::SendModifiedOrderDetails();
         return true;
       },
       "POST", "/v2/Details/send/modified", "has_local=True", ""},
  };
  return rows;
}

// Only the table test uses Prepare; the other tests of this suite start from a server without an
// order for this terminal and depend on that.
class OrderEndpointsTest : public testing::OrderServerFixture {
 protected:
  // A fresh current order for each row, set up through the stand-in and the client.
  Ids Prepare() {
    // All ids start out empty, so one that could not be obtained is recognisable at the end.
    Ids ids;
    ids.order = Server().CreateOrder(PosID, "stay");
    ids.line = Server().AddLine(ids.order, 1);
    // Item 3 is the combo and item 1 above the plain line. The combo starts without a component,
    // which is added below.
    ids.combo = Server().AddLine(ids.order, 3);
    // Held by a different terminal so that it does not take the place of this terminal's current
    // order. CombineOrders and TransferItems need a second order that exists.
    ids.other = Server().CreateOrder("TERMINAL-2", "stay");
    // Goes through the client because the component's id is needed, and it can be read from the
    // order that comes back. Item 2 is used here, while the AddComboItem row later adds item 4 to
    // the same section.
    const auto order = CO::AddComboItem(ids.combo, "S1", 2, 0);
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns Ids. The pointer therefore has to be tested again before it is used.
    EXPECT_TRUE(order);
    if (order) {
      // The line may be missing from the returned order and its component list may be empty, so
      // both are tested before front() is read. An ID without a value becomes an empty string and
      // is caught by the check that follows.
      const auto combo = order->GetDetail(ids.combo);
      if (combo && !combo->ComboDetailsList.empty()) ids.component = combo->ComboDetailsList.front()->ID.value_or("");
    }
    // Without this check an empty component id would surface only later, as a puzzling mismatch in
    // the rows that use {component}.
    EXPECT_FALSE(ids.component.empty());
    // A customer the list reads can find.
    EXPECT_TRUE(CO::SetCustomer("C 1", "Bo Li", "555-0100", std::nullopt));
    return ids;
  }
};

TEST_F(OrderEndpointsTest, EveryEndpointSendsItsRequest) {
  for (const auto& row : Rows()) {
    SCOPED_TRACE(row.name);
    // Sends requests of its own through the client, so it has to run before the row's call;
    // otherwise Last() would show the setup and not the endpoint.
    const Ids ids = Prepare();
    // Anything shown during Prepare is dropped, which leaves the final check to speak for the
    // endpoint alone.
    Toasts.clear();
    // The message is built only when the check fails. Prepare has already sent requests by then,
    // so there is a last request to print even if the endpoint sent nothing.
    EXPECT_TRUE(row.call(ids)) << "the stand-in refused: " << Server().LastRequest()->Target;
    // Read after the call and kept, so that the checks below all look at one request.
    const auto last = Last();
    EXPECT_EQ(last.Method, row.method);
    EXPECT_EQ(last.Path, Fill(row.path, ids));
    // Only a query that is present is filled in. A missing one stays missing, because an optional
    // that holds an empty string would not equal a request without a query.
    EXPECT_EQ(last.Query, row.query ? std::optional(Fill(*row.query, ids)) : std::nullopt);
    EXPECT_EQ(last.Body, Fill(row.body, ids));
    EXPECT_EQ(last.Header("pos_id"), PosID);
    EXPECT_TRUE(Toasts.empty());
  }
}

// Covers two ways of having no staff name: someone signed in without a nickname, and nobody signed
// in at all. In both cases the request still goes out and succeeds, with "staff" as a bare name in
// its usual place.
TEST_F(OrderEndpointsTest, StaffWithoutNickNameGoesAsABareName) {
  SignIn(std::nullopt);
  // Besides giving the first query to check, this leaves an order open on the terminal. The
  // UpdateOrderComp call further down needs it, since changes without an open order are refused.
  EXPECT_TRUE(CO::CreateOrder("to go", 1, {}, {}, {}, {}, 0));
  EXPECT_EQ(Last().Query,
            "staff&order_type=to%20go&guests=1&customer_id&customer_name&customer_phone&customer_address&delivery_fee=0");
  // Stronger than a missing nickname, as there is no staff object to ask. The query must come out
  // the same, which shows that the client copes with null here.
  StateManager::SetCurrentStaff(nullptr);
  EXPECT_TRUE(CO::UpdateOrderComp("Manager"));
  EXPECT_EQ(Last().Query, "staff&comp_name=Manager");
}

// Splits the endpoints by how a refusal reaches the user. The first three return null and show the
// server's sentence; the later ones report failure through their result, if they have one, and
// stay silent.
TEST_F(OrderEndpointsTest, RefusedChangesToastAndSilentOnesDoNot) {
  // No current order: the stand-in refuses every change with a sentence.
  const std::string sentence = "No order is open on this terminal.";
  EXPECT_EQ(CO::SetGuestNumber(2), nullptr);
  EXPECT_EQ(CO::UpdateOrderSurcharge("Service", "percentage", 18), nullptr);
  EXPECT_EQ(CO::CreateOrderDetail("Ann", 1, 1, 0, 1), nullptr);
  // Exactly three messages are expected, one for each refused call above, with the server's
  // wording unchanged. A fourth or a missing one fails the comparison.
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>(3, sentence)));
  // Separates the two groups, so the check at the end covers only the silent calls.
  Toasts.clear();
  // An empty list is not filtered out by the client: the request is still sent, with "[]" as its
  // body, and the refusal comes back as null.
  EXPECT_EQ(CO::UpdateDetailSeats({}), nullptr);
  EXPECT_EQ(Last().Body, "[]");
  EXPECT_EQ(CO::DeleteOrderDetails({DeleteItemRequest("x", "gone")}), nullptr);
  EXPECT_FALSE(CO::SetOrderTips(1));
  EXPECT_FALSE(CO::TransferItems("a", "b", {}));
  // Gives no result to test here, so its only evidence is the absence of a toast at the end.
  CO::SendModifiedOrderDetails();
  EXPECT_EQ(CO::GetOrder(), nullptr);
  // A list read gives an empty list here, while GetOrder above gives null, so callers have to test
  // the two differently.
  EXPECT_TRUE(CO::GetOrders(DateTime(2024, 5, 1), DateTime(2024, 5, 2)).empty());
  EXPECT_TRUE(Toasts.empty());
}

// ---------------------------------------------------------------------------
// Locks.

class LockOrderTest : public testing::OrderServerFixture {
 protected:
  // The base has to be set up first; only then are the handlers attached. They turn what
  // OrderManager announces into short texts such as "changed:" plus the id, which the tests
  // compare as a whole list.
  void SetUp() override {
    OrderServerFixture::SetUp();
    OrderManager::OrderChangedEvent.Subscribe([this](const void*, const std::shared_ptr<Order>& o) {
      // A null order is a regular case: it is announced when the current order is released and is
      // recorded as "changed:none".
      events.push_back("changed:" + (o ? o->ID.value_or("") : std::string("none")));
    });
    // Kept apart from the changed event by its prefix. An update means that the same order was
    // loaded again, a change that another order, or none, became current.
    OrderManager::OrderUpdateEvent.Subscribe([this](const void*, const std::shared_ptr<Order>& o) {
      events.push_back("update:" + (o ? o->ID.value_or("") : std::string("none")));
    });
  }
  // Gives the logged requests in the order they arrived, so a test can check the sequence and also
  // that nothing else was sent. Tests that have done setup through the client clear the log first.
  std::vector<std::string> Paths() {
    std::vector<std::string> out;
    for (const auto& r : Server().Requests()) out.push_back(r.Method + " " + r.Target);
    return out;
  }
  // Both handlers write to this one list, so the order between changed and update events is kept.
  std::vector<std::string> events;
};

// Locking the same order twice takes two different ways through the client: the first lock
// announces a change, the second only an update with a newly read object.
TEST_F(LockOrderTest, ALockedOrderBecomesCurrentAndAFreshCopyUpdatesIt) {
  const std::string id = Server().CreateOrder("TERMINAL-2", "stay");
  // Creating the order left it locked by TERMINAL-2. Without this release the lock below would be
  // refused, as in the next test.
  Server().Unlock("TERMINAL-2");
  ASSERT_TRUE(CO::LockOrder(id));
  // Holding the first object also keeps it alive, so a second one cannot be given the same address
  // and the later comparison of pointers is reliable.
  const auto first = OrderManager::CurrentOrder();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ID, id);
  EXPECT_EQ(Server().LockHolder(id), PosID);
  ASSERT_TRUE(CO::LockOrder(id));
  // Compares the objects and not their ids: the second lock must put the fresh copy in place, even
  // though the order is the same.
  EXPECT_NE(OrderManager::CurrentOrder(), first);
  // One event per lock. A second "changed" would mean the client took the reloaded order for a
  // different one.
  EXPECT_EQ(events, (std::vector<std::string>{"changed:" + id, "update:" + id}));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/Order/lock/" + id, "GET /api/Order/lock/" + id}));
}

// Trying to move to an order held elsewhere costs the terminal its own order: the client drops it
// locally and releases it on the server. Callers cannot count on the old order still being open
// after a false result.
TEST_F(LockOrderTest, ARefusedLockReleasesTheCurrentOrder) {
  const std::string mine = Server().CreateOrder(PosID, "stay");
  const std::string theirs = Server().CreateOrder("TERMINAL-2", "stay");
  ASSERT_TRUE(CO::LockOrder(mine));
  Server().ClearRequests();
  events.clear();

  EXPECT_FALSE(CO::LockOrder(theirs));
  EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"changed:none"}));
  // The sequence matters: the unlock follows the refused lock, so the old order is given up only
  // once the new one is known to be out of reach.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/Order/lock/" + theirs, "GET /api/order/unlock"}));
  EXPECT_EQ(Server().LockedOrder(PosID), std::nullopt);
  // The unlock request names no order, so this confirms that it released only this terminal's lock
  // and left the other terminal's in place.
  EXPECT_EQ(Server().LockHolder(theirs), "TERMINAL-2");
  EXPECT_TRUE(Toasts.empty());

  // With no current order a refused lock sends nothing more.
  Server().ClearRequests();
  // The events of the first attempt are dropped, so the emptiness check below covers the second
  // attempt alone.
  events.clear();
  EXPECT_FALSE(CO::LockOrder(theirs));
  EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/Order/lock/" + theirs}));
  // The current order was already null, so there is no change to announce.
  EXPECT_TRUE(events.empty());
}

// A lock counts as failed when the server answers with status 200 but sends no order. The client
// then behaves as after a refusal and releases what it holds.
TEST_F(LockOrderTest, AReplyWithoutAnOrderReleasesAndFails) {
  const std::string mine = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(mine));
  for (const char* reply : {"null", ""}) {
    SCOPED_TRACE(reply);
    // Needed in each pass, because the pass before ended with the order released. It succeeds only
    // because that pass's fault had been used up.
    ASSERT_TRUE(CO::LockOrder(mine));
    Server().ClearRequests();
    // Limited to one use and to the lock path. The unlock request that follows is therefore
    // answered normally, and so is the lock at the start of the next pass.
    Server().InjectFault("GET", "/api/Order/lock/" + mine, Fault::Refuse(200, reply, 1));
    EXPECT_FALSE(CO::LockOrder(mine));
    EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
    EXPECT_EQ(Paths(), (std::vector<std::string>{"GET /api/Order/lock/" + mine, "GET /api/order/unlock"}));
  }
}

// Text that is not JSON is treated differently from a reply without an order: the exception
// reaches the caller of LockOrder, and the current order is left untouched. Callers must be ready
// for a throw as well as for false.
TEST_F(LockOrderTest, AnUnreadableLockReplyIsAJsonErrorAndTheOrderStays) {
  const std::string mine = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(mine));
  const auto current = OrderManager::CurrentOrder();
  Server().InjectFault("GET", "/api/Order/lock/" + mine, Fault::Refuse(200, "{broken", 1));
  EXPECT_THROW(CO::LockOrder(mine), json::JsonError);
  // The same object must still be in place, which shows that the reply is parsed before the
  // current order is touched.
  EXPECT_EQ(OrderManager::CurrentOrder(), current);
}

// A lost connection ends in false and not in an exception, and nothing is shown to the user. The
// client still gives up its current order, although it cannot tell the server.
TEST_F(LockOrderTest, AnUnreachableServerClearsTheCurrentOrder) {
  const std::string mine = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(mine));
  // Applies to GET requests on all paths and has no count. Unlocking is a GET too, so a release
  // sent after the failed lock could not get through either, and the order must be cleared locally
  // regardless.
  Server().InjectFault("GET", "*", Fault::BreakOff());
  EXPECT_FALSE(CO::LockOrder(mine));
  EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
  EXPECT_TRUE(Toasts.empty());
}

}  // namespace
}  // namespace velk
