// Tenders, parties, split checks, card transactions, payouts, reports, shifts, notifications,
// online orders, reference data and card orders: the request each endpoint puts on the wire
// (verb, raw path, raw query, body) against a scripted reply, and what it makes of the reply.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "model/NotificationApi.h"
#include "model/OrderTableApi.h"
#include "model/PayoutApi.h"
#include "services/CommunicationOrder.h"
#include "shell/core/StateManager.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using standins::Fault;

// Row.body is a std::string, so the test at the end compares it with this marker by content, not
// by address. The marker therefore has to be a text that no row expects as a real body, and the
// angle brackets keep it apart from the JSON and the empty bodies used below.
constexpr const char* Any = "<any>";  // body not compared

// The rows fill this aggregate by position, so the order of the fields is part of the table: a
// field inserted in the middle would shift the values of the rows below. Only reply has a default,
// which is why it stands last and can be left out. The type sits in an unnamed namespace because
// OrderEndpointsTest.cpp defines a different Row, and two such types with external linkage could
// not share one program.
struct Row {
  const char* name;
  std::function<bool()> call;  // true when the endpoint made what it should of the reply
  // The verb is not always the one the action suggests, so take it from the endpoint:
  // InvalidateData and InvalidateFloor go out as GET, and MarkTransactionBatched as PATCH although
  // MarkBatchClosed is a POST.
  const char* method;
  // Compared as raw text, with its escapes and its letter case. HasTable("T 1") must end in
  // "T%201", and GetParties uses "/v2/Party" while ClearParty uses "/v2/party/clear". Evening out
  // the case here alone would make a row fail.
  const char* path;
  // Writing {} expects no query at all, which differs from a query that is present but has no
  // text. Names and values keep their order and escapes: DateTime(2024, 5, 1, 13, 5, 0) is sent
  // month first on a 24-hour clock, as 05%2F01%2F2024%2013%3A05%3A00. An absent value leaves its
  // bare name, so CreateGiftCardDetail without a balance sends "balance" and with D("3.50") sends
  // "balance=3.50".
  std::optional<std::string> query;
  // Compared character by character, not as parsed JSON, so key order, key spelling and number
  // format all count. PayMembership must send staffID, customerID and paidAmount in that order
  // with 3.00 rather than 3, and an absent explanation in MarkOriginReject goes out as null
  // instead of being dropped.
  std::string body;
  // The text served as the reply body, with status 200. The default is enough for endpoints that
  // read one object or only report success; GetCloseOut even compares its result with "{}"
  // directly. Rows that read lists, times or plain text give their own, for instance "[{},{}]" so
  // that SplitSeat must return two orders.
  std::string reply = "{}";
};

// Builds the amount from text because the digits after the point survive to the wire: D("20.00")
// is expected as paid_amount=20.00 and D("1.5") as paid_amount=1.5. Rows that pass a plain integer
// expect no point, as in paid_amount=5.
Decimal D(const char* text) { return Decimal::Parse(text); }

// Hands out a reference to a table that is built on the first call and lives until the program
// ends, so the loop in the test can hold references to rows. The function has internal linkage,
// which keeps it apart from the Rows() of the same signature in OrderEndpointsTest.cpp.
const std::vector<Row>& Rows() {
  // A new row needs a name that tells it from its neighbours, since that is what a failure shows.
  // Several endpoints have more than one row because the reply decides the result.
  // TryGetOpenCreditTransactions gives an empty list for "[]" but no value for an object such as
  // {"ID":1}, so its caller can tell "nothing open" from "no usable answer". The defaults differ
  // too: after an empty reply GetLastSyncTime gives DateTime::MinValue(), while
  // GetLastCloseOutTime gives a time later than the start of 2024.
  static const std::vector<Row> rows = {
      // Tenders on the current order.
      {"PayCash", [] { return CO::PayCash(D("20.00")) != nullptr; }, "POST", "/v2/Payment/cash", "paid_amount=20.00", ""},
      {"PayCitcon", [] { return CO::PayCitcon(D("1.5")) != nullptr; }, "POST", "/v2/Payment/citcon", "paid_amount=1.5", ""},
      {"PayCreditCard", [] { return CO::PayCreditCard(CreditTransactionNew()) != nullptr; }, "POST",
       "/v2/Payment/credit-card", "staff=Ann", Any},
      {"PayEBT", [] { return CO::PayEBT(CreditTransactionNew()) != nullptr; }, "POST", "/v2/Payment/ebt", "staff=Ann", Any},
      {"Pay3rdParty", [] { return CO::Pay3rdParty("Uber", D("9.90")) != nullptr; }, "POST",
       "/v2/Payment/third-party-account", {}, R"({"accountName":"Uber","paidAmount":9.90})"},
      {"PayHouseComp", [] { return CO::PayHouseComp("Birthday", 5) != nullptr; }, "POST", "/v2/Payment/house-comp", {},
       R"({"reason":"Birthday","paidAmount":5})"},
      {"PayCoupon", [] { return CO::PayCoupon("flat", 2) != nullptr; }, "POST", "/v2/Payment/coupon", {},
       R"({"couponType":"flat","value":2})"},
      {"PayMembership", [] { return CO::PayMembership("C1", D("3.00")) != nullptr; }, "POST", "/v2/Payment/membership",
       {}, R"({"staffID":0,"customerID":"C1","paidAmount":3.00})"},
      {"PayHouseAccount", [] { return CO::PayHouseAccount("C1", 4) != nullptr; }, "POST", "/v2/Payment/house-account", {},
       R"({"staffID":0,"customerID":"C1","paidAmount":4})"},
      {"PayGiftCard", [] { return CO::PayGiftCard("G-1", 4) != nullptr; }, "POST", "/v2/Payment/gift-card", {},
       R"({"giftCardNumber":"G-1","paidAmount":4})"},
      {"PayCertificate", [] { return CO::PayCertificate({7, 8}) != nullptr; }, "POST", "/v2/Payment/certificate", {},
       R"({"certificates":[7,8],"staff":"Ann"})"},
      {"PayVoucher", [] { return CO::PayVoucher("V 1") != nullptr; }, "POST", "/v2/Payment/voucher", "voucher=V%201", ""},
      {"PayVoucherRemove", [] { return CO::PayVoucherRemove("V1") != nullptr; }, "DELETE", "/v2/Payment/voucher",
       "voucher=V1", ""},
      {"ApplyPromotion", [] { return CO::ApplyPromotion("SPRING") != nullptr; }, "POST", "/v2/promotion", "code=SPRING", ""},
      {"RemovePromotion", [] { return CO::RemovePromotion() != nullptr; }, "DELETE", "/v2/promotion", {}, ""},
      {"SetCashTips with an empty reply", [] { return CO::SetCashTips(D("1.00")); }, "POST",
       "/v2/Payment/adjust/cash-tips", "tips=1.00", "", ""},

      // Floor, tables and parties.
      {"GetFloorPlan", [] { return CO::GetFloorPlan("F1") != nullptr; }, "GET", "/api/Floor/F1", {}, ""},
      {"GetTables", [] { return CO::GetTables() == std::vector<std::string>{"T1"}; }, "GET", "/api/Floor/tables", {}, "",
       R"(["T1"])"},
      {"GetTables empty", [] { return !CO::GetTables(); }, "GET", "/api/Floor/tables", {}, "", ""},
      {"HasTable", [] { return CO::HasTable("T 1"); }, "GET", "/api/Floor/has-table/T%201", {}, ""},
      {"GetParties", [] { return CO::GetParties().size() == 1; }, "GET", "/v2/Party", {}, "", "[{}]"},
      {"GetParty empty", [] { return CO::GetParty("P1") != nullptr; }, "GET", "/v2/Party/P1", {}, "", ""},
      {"GetParty null", [] { return CO::GetParty("P1") != nullptr; }, "GET", "/v2/Party/P1", {}, "", "null"},
      {"GetTableParties empty", [] { return CO::GetTableParties("T1").empty(); }, "GET", "/v2/Party/table/T1", {}, "", ""},
      {"GetOrderParty", [] { return CO::GetOrderParty("O1")->ID == "P9"; }, "GET", "/v2/Order/party/O1", {}, "",
       R"({"ID":"P9"})"},
      {"GetOrdersInParty", [] { return CO::GetOrdersInParty("P1").size() == 2; }, "GET", "/v2/Order/orders-in-party/P1",
       {}, "", "[{},{}]"},
      {"GetOrdersSameParty", [] { return CO::GetOrdersSameParty("O1").empty(); }, "GET", "/v2/Order/same-party/O1", {},
       "", "[]"},
      {"ClearParty", [] { return CO::ClearParty("P1"); }, "POST", "/v2/party/clear", "party_id=P1", ""},
      {"MarkCheckRequested", [] { return CO::MarkCheckRequested(); }, "POST", "/v2/party/check-requested", {}, ""},
      {"CombineParties", [] { return CO::CombineParties("P1", {"P2", "P3"}); }, "POST", "/v2/party/combine", {},
       R"({"mainParty":"P1","combiningParties":["P2","P3"]})"},
      {"SetPartyTable", [] { return CO::SetPartyTable("P1", "T2"); }, "POST", "/v2/party/table", {},
       R"({"partyID":"P1","tableName":"T2"})"},
      {"CopyPartyToTables", [] { return CO::CopyPartyToTables("P1", {"T2"}); }, "POST", "/v2/party/table/copy", {},
       R"({"partyID":"P1","tableNames":["T2"]})"},

      // Split checks.
      {"GetSplitOrders", [] { return CO::GetSplitOrders("G1").size() == 1; }, "GET", "/v2/Order/split/G1", {}, "", "[{}]"},
      {"SplitSeat", [] { return CO::SplitSeat()->size() == 2; }, "POST", "/v2/Order/split/seat", {}, "", "[{},{}]"},
      {"SplitEvenly", [] { return CO::SplitEvenly(3).has_value(); }, "POST", "/v2/Order/split/evenly", "staff=Ann",
       R"({"SplitCount":3})", "[]"},
      {"SplitItem", [] { return CO::SplitItem({{"a", "b"}, {"c"}}).has_value(); }, "POST", "/v2/Order/split/item",
       "staff=Ann", R"({"Splits":[["a","b"],["c"]]})", "[]"},
      {"SplitCustom", [] { return CO::SplitCustom({D("10.00"), D("15.50")}).has_value(); }, "POST",
       "/v2/Order/split/custom", "staff=Ann", "[10.00,15.50]", "[]"},
      {"SplitSeat empty", [] { return !CO::SplitSeat(); }, "POST", "/v2/Order/split/seat", {}, "", ""},

      // Card transactions.
      {"GetCreditTransactions(order)", [] { return CO::GetCreditTransactions("O1").size() == 1; }, "GET",
       "/api/CreditCard/transactions/order", "order_id=O1", "", "[{}]"},
      {"GetCreditTransactions(dates)",
       [] { return CO::GetCreditTransactions(DateTime(2024, 5, 1), DateTime(2024, 5, 1, 13, 5, 0)).empty(); }, "GET",
       "/api/CreditCard/transactions/date", "start=05%2F01%2F2024%2000%3A00%3A00&end=05%2F01%2F2024%2013%3A05%3A00", "",
       ""},
      {"GetOpenCreditTransactions", [] { return CO::GetOpenCreditTransactions().empty(); }, "GET",
       "/api/CreditCard/transactions/unbatched", {}, "", "[]"},
      {"TryGetOpenCreditTransactions empty list",
       [] { const auto open = CO::TryGetOpenCreditTransactions(); return open && open->empty(); }, "GET",
       "/api/CreditCard/transactions/unbatched", {}, "", "[]"},
      {"TryGetOpenCreditTransactions empty reply", [] { return !CO::TryGetOpenCreditTransactions(); }, "GET",
       "/api/CreditCard/transactions/unbatched", {}, "", ""},
      {"TryGetOpenCreditTransactions not a list", [] { return !CO::TryGetOpenCreditTransactions(); }, "GET",
       "/api/CreditCard/transactions/unbatched", {}, "", R"({"ID":1})"},
      {"GetCardOrderCreditTransactions", [] { return CO::GetCardOrderCreditTransactions("K1").empty(); }, "GET",
       "/api/CreditCard/transactions/card-order/K1", {}, "", "[]"},
      {"ReturnTransaction", [] { return CO::ReturnTransaction(CreditTransactionNew()) != nullptr; }, "POST",
       "/api/CreditCard/return", "staff=Ann", Any},
      {"RefundTransaction", [] { return CO::RefundTransaction(CreditTransactionNew()) != nullptr; }, "POST",
       "/api/CreditCard/refund", "staff=Ann", Any},
      {"VoidTransaction", [] { return CO::VoidTransaction("R1") != nullptr; }, "POST", "/api/CreditCard/void",
       "staff=Ann&transaction_id=R1", ""},
      {"AdjustTip", [] { return CO::AdjustTip("R1", D("2.00")) != nullptr; }, "POST", "/api/CreditCard/tip/adjust",
       "transaction_id=R1&tip=2.00", ""},
      {"MarkTipAdjusted", [] { return CO::MarkTipAdjusted("R1"); }, "POST", "/api/CreditCard/tip/mark-adjusted",
       "transaction_id=R1", ""},
      {"GetLastBatchClose", [] { return CO::GetLastBatchClose() == DateTime(2024, 5, 1, 22, 15, 0); }, "GET",
       "/api/CreditCard/batch", {}, "", R"("2024-05-01T22:15:00")"},
      {"MarkBatchClosed", [] { return CO::MarkBatchClosed({"B1"}); }, "POST", "/api/CreditCard/batch", "staff=Ann",
       R"(["B1"])", "true"},
      {"MarkBatchClosed empty reply", [] { return !CO::MarkBatchClosed({}); }, "POST", "/api/CreditCard/batch",
       "staff=Ann", "[]", ""},
      {"MarkTransactionBatched", [] { return CO::MarkTransactionBatched("R1"); }, "PATCH", "/api/CreditCard/batch/R1", {},
       "", ""},

      // Payouts.
      {"GetPayout", [] { return CO::GetPayout("Y1") != nullptr; }, "GET", "/api/Payout/Y1", {}, ""},
      {"GetPayouts", [] { return CO::GetPayouts(DateTime(2024, 5, 1))->empty(); }, "GET", "/api/Payout",
       "date=05%2F01%2F2024%2000%3A00%3A00", "", "[]"},
      {"GetPayouts empty", [] { return !CO::GetPayouts(DateTime(2024, 5, 1)); }, "GET", "/api/Payout",
       "date=05%2F01%2F2024%2000%3A00%3A00", "", ""},
      {"CreatePayout", [] { return CO::CreatePayout(Payout()); }, "POST", "/api/Payout", "staff=Ann", Any},
      {"UpdatePayout", [] { return CO::UpdatePayout(Payout()); }, "PUT", "/api/Payout", "staff=Ann", Any},
      {"DeletePayout", [] { return CO::DeletePayout("Y1", "Boss"); }, "DELETE", "/api/Payout", "staff=Boss&payout_id=Y1",
       ""},

      // Reports.
      {"GetCloseOut",
       [] { return CO::GetCloseOut(DateTime(2024, 5, 1), DateTime(2024, 5, 2), "Ann", "Bo", "T1") == "{}"; }, "GET",
       "/api/Report/closeout",
       "start=05%2F01%2F2024%2000%3A00%3A00&end=05%2F02%2F2024%2000%3A00%3A00&closeout_by=Ann&closeout_for_staff=Bo&"
       "closeout_for_terminal=T1",
       ""},
      {"GetSummaryOrders", [] { return CO::GetSummaryOrders(DateTime(2024, 5, 1), DateTime(2024, 5, 2)).empty(); }, "GET",
       "/api/Report/summary/orders", "start_time=05%2F01%2F2024%2000%3A00%3A00&end_time=05%2F02%2F2024%2000%3A00%3A00",
       "", ""},
      {"GetLastCloseOutTime", [] { return CO::GetLastCloseOutTime() == DateTime(2024, 5, 1, 22, 15, 0); }, "GET",
       "/api/Report/last-closeout-time", {}, "", R"("2024-05-01T22:15:00")"},
      {"GetLastCloseOutTime empty", [] { return CO::GetLastCloseOutTime() > DateTime(2024, 1, 1); }, "GET",
       "/api/Report/last-closeout-time", {}, "", ""},
      {"DoCloseout", [] { return CO::DoCloseout(); }, "POST", "/api/Report/last-closeout-time", {}, ""},

      // Staff shifts.
      {"GetAvailableShifts", [] { return CO::GetAvailableShifts(7).size() == 1; }, "GET", "/v2/staff/available-shifts/7",
       {}, "", "[{}]"},
      {"GetEmployeeShift", [] { return CO::GetEmployeeShift(7)->Shift != nullptr; }, "GET", "/v2/Staff/shift/7", {}, "",
       R"({"Attendance":null,"Shift":{"ID":"S1"}})"},
      {"IsShiftIn", [] { return CO::IsShiftIn(7); }, "GET", "/api/staff/is-shift-in/7", {}, ""},
      {"ClockIn", [] { return CO::ClockIn(7, "S1"); }, "POST", "/v2/Staff/shift-in", {},
       R"({"staffID":7,"shiftID":"S1"})"},
      {"ClockOut", [] { return CO::ClockOut(7, "break"); }, "POST", "/v2/Staff/shift-out", {},
       R"({"staffID":7,"clockOutType":"break"})"},

      // Notifications and analytics.
      {"GetNotifications", [] { return CO::GetNotifications(false).empty(); }, "GET", "/v2/Notification",
       "is_read=False", "", "[]"},
      {"MarkNotificationRead", [] { return CO::MarkNotificationRead("N1"); }, "PATCH", "/v2/notification/mark-read/N1",
       {}, ""},
      {"GetLastSyncTime empty", [] { return CO::GetLastSyncTime() == DateTime::MinValue(); }, "GET",
       "/api/Analytics/last-sync-time", {}, "", ""},

      // Online orders.
      {"GetOnlineOrders", [] { return CO::GetOnlineOrders() != nullptr; }, "GET", "/v2/external-order", {}, ""},
      {"MarkOriginInprogress", [] { return CO::MarkOriginInprogress(15); }, "PATCH",
       "/v2/external-order/status/inprogress", {}, R"({"duration":15,"staff":"Ann"})"},
      {"MarkOriginScheduled", [] { return CO::MarkOriginScheduled(30); }, "PATCH", "/v2/external-order/status/scheduled",
       {}, R"({"duration":30,"staff":"Ann"})"},
      {"MarkOriginCatering", [] { return CO::MarkOriginCatering(); }, "PATCH", "/v2/external-order/status/catering", {},
       R"({"staff":"Ann"})"},
      {"MarkOriginReady", [] { return CO::MarkOriginReady(); }, "PATCH", "/v2/external-order/status/ready", {},
       R"({"staff":"Ann"})"},
      {"MarkOriginComplete", [] { return CO::MarkOriginComplete(); }, "PATCH", "/v2/external-order/status/completed", {},
       R"({"staff":"Ann"})"},
      {"MarkOriginReject", [] { return CO::MarkOriginReject("Closed", std::nullopt); }, "PATCH",
       "/v2/external-order/status/rejected", {}, R"({"staff":"Ann","reason":"Closed","explaination":null})"},
      {"MarkOriginVoid", [] { return CO::MarkOriginVoid("Dup", "twice"); }, "PATCH", "/v2/external-order/status/void", {},
       R"({"staff":"Ann","reason":"Dup","explaination":"twice"})"},

      // Reference data and terminals.
      {"GetData too short", [] { return CO::GetData() == nullptr; }, "GET", "/api/data", "branch_id&company_id", "", "{}"},
      {"InvalidateData", [] { return CO::InvalidateData(); }, "GET", "/api/data/invalidate", {}, ""},
      {"InvalidateFloor", [] { return CO::InvalidateFloor(); }, "GET", "/v2/data/invalidate/floor", {}, ""},
      {"GetTerminals", [] { return CO::GetTerminals() == std::vector<std::string>{"A", "B"}; }, "GET",
       "/api/Data/terminals", {}, "", R"(["A","B"])"},
      {"GetTerminalName", [] { return CO::GetTerminalName() == "Bar"; }, "GET", "/api/data/terminal",
       "computer_name=TERMINAL-1", "", "Bar"},
      {"SetTerminalName", [] { return CO::SetTerminalName("Bar"); }, "PUT", "/v2/data/terminal", {},
       R"({"computerName":"TERMINAL-1","terminalName":"Bar"})"},

      // Card orders.
      {"GetCardOrder", [] { return CO::GetCardOrder() != nullptr; }, "GET", "/api/CardOrder", {}, ""},
      {"GetCardOrder(id)", [] { return CO::GetCardOrder("K1") != nullptr; }, "GET", "/api/CardOrder/order/K1", {}, ""},
      {"GetCardOrders", [] { return CO::GetCardOrders(DateTime(2024, 5, 1), DateTime(2024, 5, 2)).empty(); }, "GET",
       "/api/CardOrder/orders", "start=05%2F01%2F2024%2000%3A00%3A00&end=05%2F02%2F2024%2000%3A00%3A00", "", ""},
      {"UnlockCardOrder", [] { return CO::UnlockCardOrder(); }, "POST", "/api/CardOrder/unlock", {}, ""},
      {"CreateCardOrder", [] { return CO::CreateCardOrder("gift_card", "C1", "Bo", std::nullopt) != nullptr; }, "POST",
       "/api/CardOrder", {}, Any},
      {"CreateGiftCardDetail new card", [] { return CO::CreateGiftCardDetail("G1", 25, std::nullopt) != nullptr; },
       "POST", "/api/CardOrder/detail/gift-card", "reload_amount=25&balance&card_number=G1", ""},
      {"CreateGiftCardDetail", [] { return CO::CreateGiftCardDetail("G1", 25, D("3.50")) != nullptr; }, "POST",
       "/api/CardOrder/detail/gift-card", "reload_amount=25&balance=3.50&card_number=G1", ""},
      {"CreateMembershipDetail", [] { return CO::CreateMembershipDetail(10, 0) != nullptr; }, "POST",
       "/api/CardOrder/detail/membership", "reload_amount=10&balance=0", ""},
      {"CreateHouseAccountDetail", [] { return CO::CreateHouseAccountDetail(10, 1, 500) != nullptr; }, "POST",
       "/api/CardOrder/detail/house-account", "reload_amount=10&balance=1&credit_limit=500", ""},
      {"CreateCertificateDetail", [] { return CO::CreateCertificateDetail(4) != nullptr; }, "POST",
       "/api/CardOrder/detail/certificate", "certificate_id=4", ""},
      {"SetCardDetailQuantity", [] { return CO::SetCardDetailQuantity("D1", 2) != nullptr; }, "POST",
       "/api/CardOrder/detail/quantity", "detail_id=D1&quantity=2", ""},
      {"SetCardDetailAmount", [] { return CO::SetCardDetailAmount("D1", D("5.00")) != nullptr; }, "POST",
       "/api/CardOrder/detail/reload_amount", "detail_id=D1&amount=5.00", ""},
      {"SetCardDetailBalance", [] { return CO::SetCardDetailBalance("D1", 1) != nullptr; }, "POST",
       "/api/CardOrder/detail/card_balance", "detail_id=D1&card_balance=1", ""},
      {"SetCardOrderCustomer", [] { return CO::SetCardOrderCustomer("C1"); }, "POST", "/api/CardOrder/customer",
       "customer_id=C1", ""},
      {"RemoveExtraneousGiftCardDetails", [] { return CO::RemoveExtraneousGiftCardDetails() != nullptr; }, "DELETE",
       "/api/CardOrder/detail/extraneous", {}, ""},
      {"SetCardOrderTips", [] { return CO::SetCardOrderTips(1); }, "POST", "/api/CardOrder/tips", "tips=1", ""},
      {"SetCardOrderCashTips", [] { return CO::SetCardOrderCashTips(1); }, "POST", "/api/CardOrder/adjust/cash-tips",
       "tips=1", ""},
      {"VoidCardInvoice", [] { return CO::VoidCardInvoice("K1", "Ann", "oops"); }, "POST", "/api/CardOrder/void",
       "id=K1&void_by=Ann&void_reason=oops", ""},
      {"PayCardOrderCash", [] { return CO::PayCardOrderCash(5) != nullptr; }, "POST", "/api/CardOrder/payment/cash",
       "paid_amount=5", ""},
      {"PayCardOrderCitcon", [] { return CO::PayCardOrderCitcon(5) != nullptr; }, "POST", "/api/CardOrder/payment/citcon",
       "paid_amount=5", ""},
      {"PayCardOrderCreditCard", [] { return CO::PayCardOrderCreditCard(CreditTransactionNew()) != nullptr; }, "POST",
       "/api/CardOrder/payment/credit-card", "payment=payment", Any},
      {"PayCardOrderMembership", [] { return CO::PayCardOrderMembership("C1", 5) != nullptr; }, "POST",
       "/api/CardOrder/payment/membership", "customer_id=C1&paid_amount=5", ""},
      {"PayCardOrder3rdParty", [] { return CO::PayCardOrder3rdParty("Uber", 5) != nullptr; }, "POST",
       "/api/CardOrder/payment/third-party-account", "account_name=Uber&paid_amount=5", ""},
      {"PayCardOrderCoupon", [] { return CO::PayCardOrderCoupon("flat", 5) != nullptr; }, "POST",
       "/api/CardOrder/payment/coupon_type", "coupon_type=flat&value=5", ""},
      {"PayCardOrderGiftCard", [] { return CO::PayCardOrderGiftCard("G1", 5) != nullptr; }, "POST",
       "/api/CardOrder/payment/gift-card", "gift_card=G1&paid_amount=5", ""},
      {"PayCardOrderHouseComp", [] { return CO::PayCardOrderHouseComp("VIP", 5) != nullptr; }, "POST",
       "/api/CardOrder/payment/house-comp", "paid_amount=5&comp_reason=VIP", ""},
  };
  // The table is const and shared, so a row cannot be adjusted by a test at run time; a case that
  // needs another reply gets a row of its own.
  return rows;
}

class OrderEndpointsMoreTest : public testing::OrderServerFixture {};

// One test walks the whole table, so the fixture is set up once and whatever a row leaves behind
// is still there for the next. That is why faults and toasts are reset at the top of the loop. The
// checks are EXPECT, not ASSERT, so one failing row does not hide the rows after it; an exception
// thrown by a call would still end the loop.
TEST_F(OrderEndpointsMoreTest, EveryEndpointSendsItsRequestAndReadsTheReply) {
  for (const auto& row : Rows()) {
    // All rows fail at the same source lines, so without the row name in the message a failure
    // could not be traced to its endpoint.
    SCOPED_TRACE(row.name);
    // Must come before the next fault is injected. The previous row's fault was set for the path
    // "*", and leaving it in place would put two scripted replies in force for the same request.
    Server().ClearFaults();
    Server().InjectFault("", "*", Fault::Refuse(200, row.reply));
    // Drops what earlier rows may have left, so the emptiness check at the end of the loop speaks
    // for this row alone.
    Toasts.clear();
    // Has to run before Last() is read, because the call is what produces the request. A false
    // result is recorded and the request is still compared, which shows whether the sending or the
    // reading went wrong.
    EXPECT_TRUE(row.call());
    // Taken once after the call, so that the checks below all look at the same request. For an
    // endpoint that sent several requests, only the final one is compared.
    const auto last = Last();
    EXPECT_EQ(last.Method, row.method);
    EXPECT_EQ(last.Path, row.path);
    // Both sides are optional, so an expected {} matches only a request without a query.
    // RemovePromotion is such a row, whereas PayVoucher("V 1") must send voucher=V%201.
    EXPECT_EQ(last.Query, row.query);
    // Rows that send a whole CreditTransactionNew or Payout, and the one for CreateCardOrder, skip
    // the body comparison. Their verb, path, query and header are still checked.
    if (row.body != Any) {
      // An empty expected body is compared like the others, so an endpoint that passes its values
      // in the query must not send a body as well.
      EXPECT_EQ(last.Body, row.body);
    }
    // The header is expected on reads as well as on changes, so it is checked for the whole table
    // and needs no column in Row.
    EXPECT_EQ(last.Header("pos_id"), PosID);
    // Also holds for rows whose reply is of no use to the endpoint. "GetData too short" returns
    // null and TryGetOpenCreditTransactions gives no value for an object, yet with status 200
    // neither may show a message to the user.
    EXPECT_TRUE(Toasts.empty());
  }
}

}  // namespace
}  // namespace velk
