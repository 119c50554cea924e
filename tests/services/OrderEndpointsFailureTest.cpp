// What the tender, party, split, card-order and back-office endpoints do when the order server
// refuses, cannot be reached or answers with something unreadable: the value each gives, which
// ones show the server's sentence, and the few that catch their own errors.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
using CO = CommunicationOrder;
using standins::Fault;

// Serves both as the body of the refusal and as the expected toast, so a toast has to repeat the
// server's text unchanged.
constexpr const char* Sentence = "Refused by the server.";

// The call sits inside the lambda, so the request goes out when a test runs the row and not when
// the table is built. The fault must be in place by then.
struct Row {
  const char* name;
  std::function<bool()> failed;  // true when the endpoint gave its failure value
  bool toasts;                   // whether the server's sentence is shown
};

const std::vector<Row>& Rows() {
  // Built once, on first use; the lambdas capture nothing, so they hold no state of a test. The
  // failure value differs by endpoint: false, null, an absent optional or an empty list. GetParty
  // is different again: it gives a party without an ID, so its row checks the ID and not the
  // pointer. A new endpoint needs a row with its own failure value and toast behaviour.
  static const std::vector<Row> rows = {
      {"PayCash", [] { return !CO::PayCash(5); }, true},
      {"PayCreditCard", [] { return !CO::PayCreditCard(CreditTransactionNew()); }, true},
      {"PayGiftCard", [] { return !CO::PayGiftCard("G1", 5); }, true},
      {"PayVoucher", [] { return !CO::PayVoucher("V1"); }, true},
      {"ApplyPromotion", [] { return !CO::ApplyPromotion("X"); }, true},
      {"PayVoucherRemove", [] { return !CO::PayVoucherRemove("V1"); }, false},
      {"RemovePromotion", [] { return !CO::RemovePromotion(); }, false},
      {"SetCashTips", [] { return !CO::SetCashTips(1); }, false},
      {"GetTables", [] { return !CO::GetTables(); }, false},
      {"HasTable", [] { return !CO::HasTable("T1"); }, false},
      {"GetParties", [] { return CO::GetParties().empty(); }, false},
      {"GetParty", [] { return CO::GetParty("P1") && !CO::GetParty("P1")->ID; }, false},
      {"ClearParty", [] { return !CO::ClearParty("P1"); }, false},
      {"CombineParties", [] { return !CO::CombineParties("P1", {"P2"}); }, true},
      {"SetPartyTable", [] { return !CO::SetPartyTable("P1", "T2"); }, false},
      {"CopyPartyToTables", [] { return !CO::CopyPartyToTables("P1", {"T2"}); }, false},
      {"SplitSeat", [] { return !CO::SplitSeat(); }, true},
      {"SplitEvenly", [] { return !CO::SplitEvenly(2); }, true},
      {"SplitItem", [] { return !CO::SplitItem({{"a"}}); }, true},
      {"SplitCustom", [] { return !CO::SplitCustom({Decimal(1)}); }, true},
      {"ReturnTransaction", [] { return !CO::ReturnTransaction(CreditTransactionNew()); }, true},
      {"VoidTransaction", [] { return !CO::VoidTransaction("R1"); }, true},
      {"AdjustTip", [] { return !CO::AdjustTip("R1", 1); }, true},
      {"MarkTipAdjusted", [] { return !CO::MarkTipAdjusted("R1"); }, false},
      {"MarkBatchClosed", [] { return !CO::MarkBatchClosed({"pax"}); }, true},
      {"MarkTransactionBatched", [] { return !CO::MarkTransactionBatched("R1"); }, false},
      {"MarkNotificationRead", [] { return !CO::MarkNotificationRead("N1"); }, false},
      {"GetPayouts", [] { return !CO::GetPayouts(DateTime(2024, 5, 1)); }, false},
      {"CreatePayout", [] { return !CO::CreatePayout(Payout()); }, true},
      {"UpdatePayout", [] { return !CO::UpdatePayout(Payout()); }, true},
      {"DeletePayout", [] { return !CO::DeletePayout("Y1", "Boss"); }, false},
      {"DoCloseout", [] { return !CO::DoCloseout(); }, false},
      {"IsShiftIn", [] { return !CO::IsShiftIn(1); }, true},
      {"ClockIn", [] { return !CO::ClockIn(1, "S1"); }, false},
      {"GetEmployeeShift", [] { return !CO::GetEmployeeShift(1); }, false},
      {"MarkOriginReady", [] { return !CO::MarkOriginReady(); }, true},
      {"MarkOriginReject", [] { return !CO::MarkOriginReject("r", "e"); }, true},
      {"InvalidateFloor", [] { return !CO::InvalidateFloor(); }, false},
      {"SetTerminalName", [] { return !CO::SetTerminalName("Bar"); }, true},
      {"GetCardOrder", [] { return !CO::GetCardOrder(); }, false},
      {"CreateCardOrder", [] { return !CO::CreateCardOrder("gift_card", {}, {}, {}); }, true},
      {"CreateGiftCardDetail", [] { return !CO::CreateGiftCardDetail("G1", 5, std::nullopt); }, true},
      {"PayCardOrderCreditCard", [] { return !CO::PayCardOrderCreditCard(CreditTransactionNew()); }, true},
      {"RemoveExtraneousGiftCardDetails", [] { return !CO::RemoveExtraneousGiftCardDetails(); }, false},
      {"VoidCardInvoice", [] { return !CO::VoidCardInvoice("K1", "Ann", "x"); }, false},
      {"LockCardOrder", [] { return !CO::LockCardOrder("K1"); }, false},
  };
  return rows;
}

// Adds nothing to the base fixture; it is shared by the refusal table and the card-order lock test
// further down.
class OrderEndpointsFailureTest : public testing::OrderServerFixture {};

TEST_F(OrderEndpointsFailureTest, ARefusalGivesTheFailureValueAndToastsOnlyWhereTheEndpointDoes) {
  // The empty method and the "*" path let this one fault answer every row's request, so the ids in
  // the table need not exist on the server.
  Server().InjectFault("", "*", Fault::Refuse(400, Sentence));
  for (const auto& row : Rows()) {
    SCOPED_TRACE(row.name);
    // Toasts gathers over calls, so without this a row would also see the sentence of the rows
    // before it.
    Toasts.clear();
    EXPECT_TRUE(row.failed());
    // The whole list is compared: a toasting endpoint must show the sentence exactly once, and a
    // silent one must show nothing.
    EXPECT_EQ(Toasts, row.toasts ? std::vector<std::optional<std::string>>{Sentence}
                                 : std::vector<std::optional<std::string>>{});
  }
}

// ---------------------------------------------------------------------------------------------
// The endpoints that catch their own errors.

class CaughtFailureTest : public testing::OrderServerFixture {
 protected:
  // The sink is set globally, so it goes in after the base is ready and is taken out first in
  // TearDown. Later tests then do not record into it.
  void SetUp() override {
    OrderServerFixture::SetUp();
    sink_ = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink_);
  }
  void TearDown() override {
    TelemetryService::SetSink(nullptr);
    OrderServerFixture::TearDown();
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : sink_->Events()) names.push_back(e.Name);
    return names;
  }
  // Shared with the telemetry service; the test keeps its own pointer to read back what was
  // recorded.
  std::shared_ptr<RecordingTelemetrySink> sink_;
};

TEST_F(CaughtFailureTest, CardOrderReadsShowTheFixedTextForAnUnreadableReply) {
  const std::optional<std::string> fixed = "Failed to retrieve Card Order";
  Server().InjectFault("", "*", Fault::Refuse(200, "{not json"));
  EXPECT_EQ(CO::GetCardOrder(), nullptr);
  EXPECT_EQ(CO::GetCardOrder("K1"), nullptr);
  // Has to be checked before GetCardOrders runs, because that call does record an event.
  EXPECT_TRUE(EventNames().empty());
  EXPECT_TRUE(CO::GetCardOrders(DateTime(2024, 5, 1), DateTime(2024, 5, 2)).empty());
  // One toast for each of the three reads above, all with the same text.
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>(3, fixed)));
  // Only the list read records the failure, as a "Cloud" event naming itself.
  ASSERT_EQ(EventNames(), std::vector<std::string>{"Cloud"});
  EXPECT_EQ(sink_->Events()[0].Properties[0], (std::pair<std::string, OptString>{"action", "GetCardOrders"}));

  // An empty reply is no error: none without a toast.
  Server().ClearFaults();
  // The broken reply is cleared first, so that this empty one answers the next read.
  Server().InjectFault("", "*", Fault::Refuse(200, ""));
  Toasts.clear();
  EXPECT_EQ(CO::GetCardOrder("K1"), nullptr);
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(CaughtFailureTest, ShiftCallsShowTheTranslatedTextForAnyError) {
  // Looked up and not written out, so the test does not depend on the wording of the translation.
  const OptString translated = Globals::GetTranslatedString("FailedRetrieveShift");
  // The array breaks off in the middle of an object, so the request succeeds and only the decoding
  // fails.
  Server().InjectFault("", "*", Fault::Refuse(200, "[{\"ID\":"));
  EXPECT_TRUE(CO::GetAvailableShifts(1).empty());
  EXPECT_EQ(CO::GetEmployeeShift(1), nullptr);
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>(2, translated)));

  // A server that cannot be reached is a failed reply, not an error: IsShiftIn says that the
  // order server did not answer, the clock-in stays silent.
  ASSERT_TRUE(CO::SetNewLocalIP("http://127.0.0.1:1"));  // nothing listens there
  Toasts.clear();
  EXPECT_FALSE(CO::IsShiftIn(1));
  EXPECT_FALSE(CO::ClockIn(1, "S1"));
  EXPECT_FALSE(CO::ClockOut(1, "break"));
  // Three calls fail but only IsShiftIn shows a text; a toast from ClockIn or ClockOut would make
  // the list longer.
  EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{CO::NoAnswerText()});
}

TEST_F(CaughtFailureTest, OtherEndpointsLetAnUnreadableReplyReachTheCaller) {
  Server().InjectFault("", "*", Fault::Refuse(200, "{not json"));
  // These endpoints pass the decoding error on as an exception, so their callers have to be ready
  // for it. No toast is shown on the way, as the last check confirms.
  EXPECT_THROW(CO::PayCash(5), json::JsonError);
  EXPECT_THROW(CO::GetParties(), json::JsonError);
  EXPECT_THROW(CO::SplitSeat(), json::JsonError);
  EXPECT_THROW(CO::GetLastCloseOutTime(), json::JsonError);
  EXPECT_THROW(CO::PayCardOrderCash(5), json::JsonError);
  EXPECT_TRUE(Toasts.empty());
}

// ---------------------------------------------------------------------------------------------
// The card-order lock.

TEST_F(OrderEndpointsFailureTest, ACardOrderLockWithoutACardOrderLeavesTheCurrentOneAlone) {
  const auto current = std::make_shared<CardOrder>();
  current->ID = "K0";
  // Four ways to end without a card order: a refusal, an empty body, a JSON null that decodes to
  // nothing, and a broken connection. Each must give false.
  const struct {
    const char* name;
    Fault fault;
  } cases[] = {
      {"refused", Fault::Refuse(409, "Held elsewhere.")},
      {"empty", Fault::Refuse(200, "")},
      {"JSON null", Fault::Refuse(200, "null")},
      {"unreachable", Fault::BreakOff()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again in every round, so a case that replaced the card order cannot hide the result of
    // the next. The check below compares pointers: even an equal copy would fail it.
    StateManager::SetCurrentCardOrder(current);
    Server().ClearFaults();
    Server().InjectFault("", "*", c.fault);
    EXPECT_FALSE(CO::LockCardOrder("K1"));
    EXPECT_EQ(StateManager::CurrentCardOrder(), current);
  }
  // Toasts is not cleared between the rounds, so this covers all four. Even the server's "Held
  // elsewhere." stays unseen, in line with the false in the LockCardOrder row of the table.
  EXPECT_TRUE(Toasts.empty());

  Server().ClearFaults();
  // With a card order in the reply the lock does replace the current one, here K0 by K1.
  Server().InjectFault("", "*", Fault::Refuse(200, R"({"ID":"K1"})"));
  EXPECT_TRUE(CO::LockCardOrder("K1"));
  ASSERT_TRUE(StateManager::CurrentCardOrder());
  EXPECT_EQ(StateManager::CurrentCardOrder()->ID, "K1");
}

// ---------------------------------------------------------------------------------------------
// The reference data goes to the companion service before it is decoded.

class GetDataTest : public testing::OrderServerFixture {
 protected:
  void SetUp() override {
    OrderServerFixture::SetUp();
    auto settings = std::make_shared<TerminalSetting>();
    // The space in this id appears as %20 in the expected query, which shows that the values are
    // escaped.
    settings->BranchID = "B 1";
    settings->CompanyID = "C1";
    Globals::SetTerminalSettings(settings);
    // A failed assertion in SetUp keeps the test body from running, so no case runs without a
    // companion service to forward to.
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
  }
  void TearDown() override {
    // Open connections are closed while the companion still runs, and then it is stopped. The
    // service address and the terminal settings are global and are reset here, so that they do not
    // reach the next test.
    http::CloseIdleConnections();
    companion_.Stop();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    OrderServerFixture::TearDown();
  }
  standins::CompanionServiceServer companion_;
};

TEST_F(GetDataTest, AUsableReplyIsForwardedRawBeforeItIsDecoded) {
  // What counts as usable is decided on the raw text: "{}" is dropped as if empty, while "{ }"
  // with a space is forwarded and decodes to an object. "[1, 2]" is valid JSON but no object, so
  // it still reaches the companion before the decoding throws.
  const struct {
    const char* reply;
    bool forwarded;
    bool decoded;
  } cases[] = {
      {"", false, false},
      {"{}", false, false},
      {"{ }", true, true},
      {"[1, 2]", true, false},  // forwarded, then the decoding fails
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    companion_.ClearRequests();
    Server().ClearFaults();
    Server().InjectFault("", "*", Fault::Refuse(200, c.reply));
    std::shared_ptr<LocalInitData> data;
    // A decoded reply gives an object, a forwarded one that cannot be decoded throws, and one that
    // is not usable gives null without an error.
    if (c.decoded) {
      data = CO::GetData();
      EXPECT_NE(data, nullptr);
    } else if (c.forwarded) {
      EXPECT_THROW(CO::GetData(), json::JsonError);
    } else {
      EXPECT_EQ(CO::GetData(), nullptr);
    }
    EXPECT_EQ(Last().Query, "branch_id=B%201&company_id=C1");
    // The companion must hold the reply exactly as the server sent it, and have received one
    // request or none at all.
    EXPECT_EQ(companion_.BranchData(), c.forwarded ? std::optional<std::string>(c.reply) : std::nullopt);
    EXPECT_EQ(companion_.Requests().size(), c.forwarded ? 1u : 0u);
  }
}

}  // namespace
}  // namespace velk
