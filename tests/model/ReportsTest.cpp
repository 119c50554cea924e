// The summary report's totalling and line texts, payouts and their guards, and the print bodies.
#include <gtest/gtest.h>

#include "RecordsTestContext.h"
#include "model/PayoutApi.h"
#include "model/Reports.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

Decimal D(const char* text) { return Decimal::Parse(text); }

// Amounts are passed as text so that the written scale survives: "10.10" keeps its trailing zero,
// which the ToString checks below depend on.
std::shared_ptr<PosDailySummaryDetail> Line(const char* status, const char* total, const char* paid, const char* tip = "0",
                                            int32_t guests = 0) {
  auto l = std::make_shared<PosDailySummaryDetail>();
  l->OrderStatus = status;
  l->Total = D(total);
  l->Paid = D(paid);
  l->Tip = D(tip);
  l->GuestNum = guests;
  return l;
}

// Records the payout calls and answers with `answer`.
class RecordingPayoutApi : public IPayoutApi {
 public:
  // Both outcomes can be played: the call is recorded first and this value returned after, so a
  // refused call still shows up in `calls`.
  bool answer = true;
  std::vector<std::string> calls;

  bool CreatePayout(const Payout& p) override {
    calls.push_back("create " + p.Amount.ToString());
    return answer;
  }
  bool UpdatePayout(const Payout& p) override {
    // The name comes from the payout itself, so the entry shows whether ModifiedBy was already set
    // when the call was made.
    calls.push_back("update " + p.ModifiedBy.value_or("<none>"));
    return answer;
  }
  bool DeletePayout(const std::optional<std::string>& id, const std::string& staff) override {
    calls.push_back("delete " + id.value_or("<none>") + " " + staff);
    return answer;
  }
};

// Installs a recording API for one test. The destructor sets the API to null and does not bring
// back an earlier one, so these must not be nested.
struct InstalledPayoutApi {
  InstalledPayoutApi() : api(std::make_shared<RecordingPayoutApi>()) { PayoutApi::SetPayoutApi(api); }
  ~InstalledPayoutApi() { PayoutApi::SetPayoutApi(nullptr); }
  std::shared_ptr<RecordingPayoutApi> api;
};

}  // namespace

// Each row feeds one order with a 1.5 tip into a fresh summary. The paid amount is capped at the
// order total: 40 paid on 30 counts as 30. Only an open order leaves an unpaid rest, so 10 paid on
// 30 gives 20 unpaid when open and 0 when paid. A void order adds its total to VoidAmount and
// nothing to the money totals or tips.
TEST(PosDailySummary, AddValuesByStatus) {
  struct Row {
    const char* status;
    const char* total;
    const char* paid;
    int open, closed, voided;
    const char* orderTotals;
    const char* paidAmount;
    const char* unpaid;
    const char* voidAmount;
    const char* tips;
  };
  const Row rows[] = {
      {"open", "30", "40", 1, 0, 0, "30", "30", "0", "0", "1.5"},
      {"open", "30", "10", 1, 0, 0, "30", "10", "20", "0", "1.5"},
      {"paid", "30", "40", 0, 1, 0, "30", "30", "0", "0", "1.5"},
      {"paid", "30", "10", 0, 1, 0, "30", "10", "0", "0", "1.5"},  // a paid order's shortfall is not unpaid
      {"void", "30", "10", 0, 0, 1, "0", "0", "0", "30", "0"},
      {"combined", "30", "10", 0, 0, 0, "0", "0", "0", "0", "0"},
      {"Open", "30", "10", 0, 0, 0, "0", "0", "0", "0", "0"},  // status words are exact
  };
  for (const auto& row : rows) {
    PosDailySummary s;
    s.AddValues(*Line(row.status, row.total, row.paid, "1.5"));
    SCOPED_TRACE(std::string(row.status) + " paid " + row.paid);
    // The order count rises even for "combined" and for the unknown word "Open", which reach none
    // of the three status counters.
    EXPECT_EQ(s.AllOrderCount, 1);
    EXPECT_EQ(s.OpenOrderCount, row.open);
    EXPECT_EQ(s.CloseOrderCount, row.closed);
    EXPECT_EQ(s.VoidOrderCount, row.voided);
    EXPECT_EQ(s.OrderTotals, D(row.orderTotals));
    EXPECT_EQ(s.PaidAmount, D(row.paidAmount));
    EXPECT_EQ(s.UnpaidAmount, D(row.unpaid));
    EXPECT_EQ(s.VoidAmount, D(row.voidAmount));
    EXPECT_EQ(s.TipsAmount, D(row.tips));
  }
}

// A line with Orders is counted through those orders, while its guest number is taken from the
// group line itself: 6 from the group and 2 from the single order make 8.
TEST(PosDailySummary, UpdateTotalsGroupsByTheirOrders) {
  PosDailySummary s;
  auto group = Line("paid", "999", "999", "99", 6);  // its own amounts are ignored
  group->Orders = {Line("paid", "10.10", "10.10", "1"), Line("open", "20", "5"), Line("void", "7.25", "0")};
  // The null entry checks that an empty pointer in the list is skipped and not counted.
  const std::vector<std::shared_ptr<PosDailySummaryDetail>> lines{group, Line("open", "4.50", "0", "0", 2), nullptr};
  s.Update(lines);
  EXPECT_EQ(s.AllOrderCount, 4);
  EXPECT_EQ(s.CloseOrderCount, 1);
  EXPECT_EQ(s.OpenOrderCount, 2);
  EXPECT_EQ(s.VoidOrderCount, 1);
  EXPECT_EQ(s.NumberOfGuests, 8);
  // Void orders stay out: 10.10 + 20 + 4.50 = 34.60. Paid is 10.10 + 5 + 0 = 15.10, and unpaid is
  // 15 from the open child plus 4.50 from the single order. Comparing text also pins the two
  // decimals.
  EXPECT_EQ(s.OrderTotals.ToString(), "34.60");
  EXPECT_EQ(s.PaidAmount.ToString(), "15.10");
  EXPECT_EQ(s.TipsAmount, D("1"));
  EXPECT_EQ(s.UnpaidAmount.ToString(), "19.50");
  EXPECT_EQ(s.VoidAmount.ToString(), "7.25");

  // A second update starts from zero; an empty one still notifies every total.
  std::vector<std::string> seen;
  // Subscribing only now keeps the notifications of the first update out of the list.
  s.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  s.Update({});
  EXPECT_EQ(s.AllOrderCount, 0);
  EXPECT_EQ(s.NumberOfGuests, 0);
  EXPECT_TRUE(s.OrderTotals.IsZero());
  EXPECT_TRUE(s.VoidAmount.IsZero());
  // The comparison covers order as well as names, so reordering the notifications in Update fails
  // here.
  EXPECT_EQ(seen, (std::vector<std::string>{"AllOrderCount", "CloseOrderCount", "OpenOrderCount", "VoidOrderCount",
                                            "NumberOfGuests", "OrderTotals", "PaidAmount", "TipsAmount",
                                            "UnpaidAmount", "VoidAmount"}));
}

// The adjusted number gets a suffix only when the group parent is neither null nor empty. The
// suffix is the group sequence number, or the plain sequence number when that is 0: group 0 and
// sequence 7 give "1042 - 7", group 2 gives "1042 - 2". The modified number shows the size of a
// group, and a single order adds nothing.
TEST(PosDailySummaryDetail, ReceiptNumbers) {
  struct Row {
    OptString parent;
    int32_t groupSeq;
    int32_t seq;
    size_t groupSize;
    const char* adjusted;
    const char* modified;
  };
  const Row rows[] = {
      {std::nullopt, 0, 7, 0, "1042", "1042"},   {std::string(), 2, 7, 1, "1042", "1042"},
      {std::string("1042"), 0, 7, 3, "1042 - 7", "1042 (3)"}, {std::string("1042"), 2, 7, 2, "1042 - 2", "1042 (2)"},
  };
  for (const auto& row : rows) {
    PosDailySummaryDetail d;
    d.OrderNumber = "1042";
    d.OrderGroupParent = row.parent;
    d.OrderGroupSequenceNumber = row.groupSeq;
    d.SequenceNumber = row.seq;
    // Only the number of orders matters here, so default ones will do.
    for (size_t i = 0; i < row.groupSize; ++i) d.Orders.push_back(std::make_shared<PosDailySummaryDetail>());
    EXPECT_EQ(d.AdjustedOrderNumber(), row.adjusted);
    EXPECT_EQ(d.ModifiedReceiptNum(), row.modified);
  }
}

// No payment gives empty text, one gives the name of its type, and several give "Multiple", which
// is not the table's "Multiple Payments".
TEST(PosDailySummaryDetail, PaymentTextAndExpansion) {
  test::PinnedRecords pin;
  PosDailySummaryDetail d;
  EXPECT_EQ(d.Payment(), "");
  d.Payments = {"credit"};
  EXPECT_EQ(d.Payment(), Globals::GetPaymentTypeName(OptString("credit")));
  d.Payments = {"credit", "cash"};
  EXPECT_EQ(d.Payment(), "Multiple");

  std::vector<std::string> seen;
  d.PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  // Two toggles return the flag to false, and each one notifies even though the end value equals
  // the start.
  d.ToggleExpanded();
  d.ToggleExpanded();
  EXPECT_FALSE(d.IsExpanded);
  EXPECT_EQ(seen, (std::vector<std::string>{"IsExpanded", "IsExpanded"}));
}

// ModifiedReceiptNum is worked out from the number and the orders, so the "x" in the text has no
// effect and the result is "88 (2)". The null payment still counts as an entry, which makes two
// and so "Multiple".
TEST(PosDailySummaryDetail, ReadsNestedGroups) {
  test::PinnedRecords pin;
  const auto d = Deserialize<std::shared_ptr<PosDailySummaryDetail>>(
      R"({"OrderNumber":"88","Payments":["cash",null],"Orders":[{"OrderNumber":"88-1","Total":4.10},{"OrderNumber":"88-2"}],)"
      R"("ModifiedReceiptNum":"x","Total":12.30})");
  ASSERT_EQ(d->Orders.size(), 2u);
  EXPECT_EQ(d->Orders[0]->Total.ToString(), "4.10");
  EXPECT_EQ(d->ModifiedReceiptNum(), "88 (2)");
  EXPECT_EQ(d->Payment(), "Multiple");
}

TEST(Payout, ConstructorsStampTimeCashAndTerminal) {
  test::PinnedRecords pin;
  // The default constructor takes the time from the context but leaves the terminal unset; the
  // constructor with a name fills in both.
  const Payout bare;
  EXPECT_EQ(bare.PayoutTime, pin.now);
  EXPECT_EQ(bare.PaymentType, "cash");
  EXPECT_TRUE(bare.Amount.IsZero());
  EXPECT_FALSE(bare.Terminal);

  const Payout by("Ann");
  EXPECT_EQ(by.PayoutBy, "Ann");
  EXPECT_EQ(by.Terminal, "Front Register");
  EXPECT_EQ(by.PaymentType, "cash");
}

// ID and ModifiedBy are unset and have no key in the body, whereas the empty Status is written.
// Status follows IsDeleted: "" for a live payout, "Void" for a deleted one.
TEST(Payout, SharedBodyWithStatus) {
  test::PinnedRecords pin;
  Payout p("Ann");
  p.Amount = D("20.00");
  p.PayoutCategory = "Supplies";
  EXPECT_EQ(Serialize(p, Style::Shared),
            R"({"PayoutBy":"Ann","PayoutTime":"2024-05-01T13:05:00","PaymentType":"cash","PayoutCategory":"Supplies",)"
            R"("Amount":20.00,"Terminal":"Front Register","IsDeleted":false,"Status":"","LastModified":"0001-01-01T00:00:00"})");
  p.IsDeleted = true;
  EXPECT_NE(Serialize(p, Style::Shared).find(R"("Status":"Void")"), std::string::npos);
  // Status is never read back.
  EXPECT_EQ(Deserialize<std::shared_ptr<Payout>>(R"({"Status":"Void"})")->Status(), "");
}

// The guards answer before the API is reached, so a refused operation leaves no entry in `calls`.
// Creating needs only an amount above zero; updating and deleting need a non-empty staff name too.
TEST(Payout, OperationsNeedAPositiveAmountAndAName) {
  test::PinnedRecords pin;
  InstalledPayoutApi installed;
  auto& calls = installed.api->calls;
  Payout p("Ann");
  p.ID = "p-1";

  for (const char* amount : {"0", "-5"}) {
    p.Amount = D(amount);
    EXPECT_FALSE(p.CreatePayout());
    EXPECT_FALSE(p.UpdatePayout("Mia"));
    EXPECT_FALSE(p.DeletePayout("Mia"));
  }
  p.Amount = D("12.50");
  EXPECT_FALSE(p.UpdatePayout(""));
  EXPECT_FALSE(p.UpdatePayout(std::nullopt));
  EXPECT_FALSE(p.DeletePayout(""));
  // A refused update must not leave a name behind on the payout.
  EXPECT_FALSE(p.ModifiedBy);
  EXPECT_TRUE(calls.empty());

  EXPECT_TRUE(p.CreatePayout());
  EXPECT_TRUE(p.UpdatePayout("Mia"));
  EXPECT_EQ(p.ModifiedBy, "Mia");
  // Once the guards pass, the API's answer is the result, so the delete is recorded and still
  // returns false.
  installed.api->answer = false;
  EXPECT_FALSE(p.DeletePayout("Lee"));
  EXPECT_EQ(calls, (std::vector<std::string>{"create 12.50", "update Mia", "delete p-1 Lee"}));
}

TEST(Payout, WithoutAnOrderServerClientNothingSucceeds) {
  test::PinnedRecords pin;
  // Cleared explicitly so the outcome does not rest on which test ran before. The amount and names
  // are valid, which leaves the absent API as the reason for false.
  PayoutApi::SetPayoutApi(nullptr);
  Payout p("Ann");
  p.Amount = D("5");
  EXPECT_FALSE(p.CreatePayout());
  EXPECT_FALSE(p.UpdatePayout("Mia"));
  EXPECT_FALSE(p.DeletePayout("Mia"));
}

// The automatic name stands in only when nobody is signed in. A member without a nick name gives
// an absent StaffName, not "Auto CloseOut".
TEST(PrintBodies, CloseOutWithoutStaffIsAuto) {
  test::PinnedRecords pin;
  const PrintRequest automatic(JsonText{R"({"lines":[1,2]})"}, "printer-1");
  EXPECT_EQ(automatic.StaffName, "Auto CloseOut");
  EXPECT_EQ(automatic.PrinterID, "printer-1");
  // The JsonText content goes into the body as JSON, not as a quoted string.
  EXPECT_EQ(Serialize(automatic, Style::Shared),
            R"({"PrinterID":"printer-1","StaffName":"Auto CloseOut","MainContent":{"lines":[1,2]},)"
            R"("IsOpenCashDrawer":false,"OverridePrint":false,"IncludeCCDetails":false,"Reprint":false})");
  pin.SignIn(2, "Ann");
  EXPECT_EQ(PrintRequest(JsonText{"1"}, "p").StaffName, "Ann");
  pin.SignIn(2, std::nullopt);
  EXPECT_FALSE(PrintRequest(JsonText{"1"}, "p").StaffName);
}

// The printed line takes worked-out texts, not the raw fields: parent 1042 with group sequence 2
// prints "1042 - 2", although the line's own number is "1042-2".
TEST(PrintBodies, SummaryLinesTakeTheDisplayTexts) {
  test::PinnedRecords pin;
  auto line = Line("paid", "30.00", "30.00", "4.00");
  line->OrderNumber = "1042-2";
  line->OrderGroupParent = "1042";
  line->OrderGroupSequenceNumber = 2;
  line->Subtotal = D("24.00");
  line->Tax = D("2.00");
  line->Payments = {"cash", "credit"};
  SummaryPrintRequest body;
  body.CreateDetail(*line);
  ASSERT_EQ(body.Details.size(), 1u);
  const auto& printed = *body.Details[0];
  EXPECT_EQ(printed.OrderNumber, "1042 - 2");
  EXPECT_EQ(printed.Tips.ToString(), "4.00");
  EXPECT_EQ(printed.Payment, "Multiple");
  // Discount was not set on the line and is still written, as 0.
  EXPECT_EQ(Serialize(printed, Style::Shared),
            R"({"OrderNumber":"1042 - 2","Subtotal":24.00,"Tax":2.00,"Tips":4.00,"Discount":0,"Total":30.00,)"
            R"("Payment":"Multiple"})");
}
