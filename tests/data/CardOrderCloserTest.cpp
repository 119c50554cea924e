// Closing a paid card order against the order-server and cloud stand-ins over HTTP: which cloud
// writes a close sends, in what order and with what records, what the cloud then holds, and
// that a close interrupted at any write (refused, broken off, answered with a failure code)
// books every record exactly once when it is finished again or after a restart.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/CardOrderCloser.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/core/Decimal.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "support/PeersFixture.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Json = nlohmann::json;
using Result = CardOrderCloser::Result;
using testing::PeersFixture;
using standins::Fault;

Decimal D(const char* text) { return Decimal::Parse(text); }

constexpr const char* KnownCard = "6000111122223333";  // the cloud's demo card, 50.00
constexpr const char* Member = "cust-ann";              // 15.00 prepaid; house account at 120.50

class CardOrderCloserTest : public PeersFixture {
 protected:
  void SetUp() override {
    PeersFixture::SetUp();
    if (HasFatalFailure()) return;
    // The cloud's company and branch.
    auto terminal = std::make_shared<TerminalSetting>(*Globals::TerminalSettings());
    terminal->CompanyID = Cloud().CompanyID();
    terminal->BranchID = Cloud().BranchID();
    Globals::SetTerminalSettings(terminal);
    // The branch details follow the terminal's branch.
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    std::filesystem::remove(CardOrderCloser::Local().File());
  }

  // A gift-card order selling a new card of 25.00 and loading 10.00 onto the known card, paid by
  // 5.00 of member credit and the rest in cash.
  std::shared_ptr<CardOrder> GiftCardsPaidByMemberAndCash() {
    EXPECT_TRUE(CO::CreateCardOrder("gift card", std::nullopt, std::nullopt, std::nullopt));
    EXPECT_TRUE(CO::CreateGiftCardDetail("7000000000001234", D("25.00"), std::nullopt));
    EXPECT_TRUE(CO::CreateGiftCardDetail(KnownCard, D("10.00"), D("50.00")));
    EXPECT_TRUE(CO::PayCardOrderMembership(Member, D("5.00")));
    return CO::PayCardOrderCash(D("30.00"));
  }
  // A house-account payoff of 20.00 for the member, paid with 20.00 of the known card.
  std::shared_ptr<CardOrder> PayoffPaidByGiftCard() {
    EXPECT_TRUE(CO::CreateCardOrder("house account", Member, "Ann Lee", std::nullopt));
    EXPECT_TRUE(CO::CreateHouseAccountDetail(D("20.00"), D("120.50"), D("500.00")));
    return CO::PayCardOrderGiftCard(KnownCard, D("20.00"));
  }

  Json Collection(const char* name) { return Json::parse(Cloud().Collection(name)); }
  std::string CardBalance(const std::string& number) {
    for (const auto& c : Collection("giftCards"))
      if (c.value("CardNumber", "") == number) return Amount(c["Balance"]);
    return "none";
  }
  std::string Prepaid() {
    for (const auto& c : Collection("customers"))
      if (c.value("ID", "") == Member) return Amount(c["CustomerMembership"]["PrepaidAmt"]);
    return "none";
  }
  std::string AccountBalance() { return Amount(Collection("houseAccounts")[0]["CurrentBalance"]); }
  // An amount as the cloud wrote it (from its number text) with two decimals; "none" for a missing one.
  static std::string Amount(const Json& value) {
    return value.is_number() ? (Decimal::Parse(value.dump()) + Decimal::Parse("0.00")).ToString() : "none";
  }
  // Booked transactions of this card order in each history.
  int CardHistory(const std::string& cardOrderID) {
    int n = 0;
    for (const auto& h : Collection("giftCardHistory")) n += h.value("InvoiceID", "") == cardOrderID;
    return n;
  }
  int MemberHistory(const std::string& cardOrderID) {
    int n = 0;
    for (const auto& h : Collection("rewardTransactions")) n += h.value("OrderID", "") == cardOrderID;
    return n;
  }
  int AccountHistory() { return static_cast<int>(Collection("houseAccountHistory").size()) - 1; }  // less the demo's
  // "METHOD /path" of each write the cloud received.
  std::vector<std::string> CloudWrites() {
    std::vector<std::string> writes;
    for (const auto& r : Cloud().Requests())
      if (r.Method != "GET") writes.push_back(r.Method + " " + r.Path);
    return writes;
  }
  Json Body(const std::string& path) {
    for (const auto& r : Cloud().Requests())
      if (r.Path == path && r.Method != "GET") return Json::parse(r.Body);
    return Json();
  }
  bool Held(const std::string& id) { return Server().CardOrderHolder(id).has_value(); }
};

const char* Purchase = "/api/v1/gift-cards/purchase-multi";
const char* Adjust = "/api/v1/gift-cards/adjust-multi";
const char* Members = "/api/v1/reward-transaction/multi";
const char* Accounts = "/api/v1/house-account/pos/transactions";

// ---- What a close sends ---------------------------------------------------------------------

TEST_F(CardOrderCloserTest, SendsEachKindOfWriteOnceInItsOrderThenReleases) {
  const auto paid = GiftCardsPaidByMemberAndCash();
  ASSERT_TRUE(paid);
  ASSERT_EQ(paid->OrderStatus, "paid");
  Cloud().ClearRequests();
  Server().ClearRequests();

  EXPECT_EQ(CardOrderCloser::Local().Close(*paid), Result::Closed);

  EXPECT_EQ(CloudWrites(), (std::vector<std::string>{"POST " + std::string(Purchase), "PUT " + std::string(Adjust),
                                                     "POST " + std::string(Members)}));
  const Json purchase = Body(Purchase), adjust = Body(Adjust), member = Body(Members);
  ASSERT_EQ(purchase.size(), 1u);
  EXPECT_EQ(purchase[0]["TranType"], 1);
  EXPECT_EQ(purchase[0]["InvoiceID"], *paid->ID);
  ASSERT_EQ(adjust.size(), 1u);
  EXPECT_EQ(adjust[0]["TranType"], 2);
  EXPECT_EQ(adjust[0]["CardNumber"], KnownCard);
  ASSERT_EQ(member.size(), 1u);
  EXPECT_EQ(member[0]["ActivityTypeID"], 3);
  EXPECT_EQ(member[0]["ID"], CardOrderCloser::MemberRecordID(*paid->ID + "/pay/0"));
  EXPECT_EQ(CardBalance("7000000000001234"), "25.00");
  EXPECT_EQ(CardBalance(KnownCard), "60.00");
  EXPECT_EQ(Prepaid(), "10.00");
  EXPECT_EQ(Count("POST /api/CardOrder/unlock"), 1);
  EXPECT_FALSE(Held(*paid->ID));
  EXPECT_TRUE(CardOrderCloser::Local().Pending().empty());
}

TEST_F(CardOrderCloserTest, ACloseSendsOnlyTheWritesItsCardOrderCalls) {
  struct Case {
    const char* name;
    std::function<std::shared_ptr<CardOrder>()> make;
    std::vector<std::string> writes;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"certificates paid in cash: no cloud write",
       [] {
         CO::CreateCardOrder("certificate", std::nullopt, std::nullopt, std::nullopt);
         CO::CreateCertificateDetail(1);
         return CO::PayCardOrderCash(D("20.00"));
       },
       {},
       [] {}},
      {"a payoff paid by gift card: the charge, then the payoff",
       [this] { return PayoffPaidByGiftCard(); },
       {"PUT " + std::string(Adjust), "POST " + std::string(Accounts)},
       [this] {
         EXPECT_EQ(CardBalance(KnownCard), "30.00");
         EXPECT_EQ(AccountBalance(), "100.50");
       }},
      {"a membership reload in cash: the credit loaded",
       [] {
         CO::CreateCardOrder("membership", Member, "Ann Lee", std::nullopt);
         CO::CreateMembershipDetail(D("10.00"), D("15.00"));
         return CO::PayCardOrderCash(D("10.00"));
       },
       {"POST " + std::string(Members)},
       [this] { EXPECT_EQ(Prepaid(), "25.00"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto paid = c.make();
    ASSERT_TRUE(paid && paid->ID);
    ASSERT_EQ(paid->OrderStatus, "paid");
    Cloud().ClearRequests();
    EXPECT_EQ(CardOrderCloser::Local().Close(*paid), Result::Closed);
    EXPECT_EQ(CloudWrites(), c.writes);
    c.check();
    EXPECT_FALSE(Held(*paid->ID));
  }
}

TEST_F(CardOrderCloserTest, ARecordWithoutCustomerStopsBeforeAnyWrite) {
  // A membership reload and a house-account payoff, each without a customer.
  for (const char* kind : {"membership", "house account"}) {
    SCOPED_TRACE(kind);
    Toasts.clear();
    ASSERT_TRUE(CO::CreateCardOrder(kind, std::nullopt, std::nullopt, std::nullopt));
    const auto line = std::string(kind) == "membership" ? CO::CreateMembershipDetail(D("10.00"), D("0"))
                                                        : CO::CreateHouseAccountDetail(D("10.00"), D("0"), D("100"));
    ASSERT_TRUE(line);
    const auto paid = CO::PayCardOrderCash(D("10.00"));
    ASSERT_TRUE(paid);
    Cloud().ClearRequests();
    EXPECT_EQ(CardOrderCloser::Local().Close(*paid), Result::CustomerNotFound);
    EXPECT_TRUE(CloudWrites().empty());
    EXPECT_TRUE(Held(*paid->ID));
    EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>{Globals::GetTranslatedString("CustomerNotFound")}));
    EXPECT_TRUE(CardOrderCloser::Local().Pending().empty());
    ASSERT_TRUE(CO::UnlockCardOrder());
  }
}

// ---- Faults ---------------------------------------------------------------------------------

enum class Peer { Cloud, OrderServer };
enum class How { Refused, BrokenOff, FailureCode };
enum class Again { Finish, Restart };

struct FaultCase {
  const char* name;
  bool payoff;  // the payoff order, else the gift cards paid by member and cash
  Peer peer;
  const char* method;
  const char* path;
  How how;
  Again again;
};

class CardOrderCloserFaultTest : public CardOrderCloserTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CardOrderCloserFaultTest, AnInterruptedCloseBooksEveryRecordOnceWhenFinished) {
  const FaultCase& c = GetParam();
  const auto paid = c.payoff ? PayoffPaidByGiftCard() : GiftCardsPaidByMemberAndCash();
  ASSERT_TRUE(paid && paid->ID);
  ASSERT_EQ(paid->OrderStatus, "paid");
  const std::string id = *paid->ID;
  if (c.peer == Peer::Cloud) {
    if (c.how == How::Refused) Cloud().InjectFault(c.method, c.path, Fault::Refuse(500, "down", 1));
    if (c.how == How::BrokenOff) Cloud().InjectFault(c.method, c.path, Fault::BreakOff(1));
    if (c.how == How::FailureCode) Cloud().ScriptEnvelope(c.method, c.path, 9, "try again");
  } else {
    if (c.how == How::Refused) Server().InjectFault(c.method, c.path, Fault::Refuse(500, "down", 1));
    if (c.how == How::BrokenOff) Server().InjectFault(c.method, c.path, Fault::BreakOff(1));
  }

  EXPECT_NE(CardOrderCloser::Local().Close(*paid), Result::Closed);
  // A release whose answer was lost did release.
  if (!(c.peer == Peer::OrderServer && c.how == How::BrokenOff)) EXPECT_TRUE(Held(id));
  EXPECT_EQ(CardOrderCloser::Local().Pending(), std::vector<std::string>{id});
  http::CloseIdleConnections();

  if (c.again == Again::Finish) {
    EXPECT_EQ(CardOrderCloser::Local().Close(*paid), Result::Closed);
  } else {
    // Another run of the terminal: a fresh closer finds the close in its file.
    const CardOrderCloser restarted(CardOrderCloser::Local().File());
    EXPECT_EQ(restarted.FinishPending(), 1);
  }

  EXPECT_FALSE(Held(id));
  EXPECT_TRUE(CardOrderCloser::Local().Pending().empty());
  if (c.payoff) {
    EXPECT_EQ(CardHistory(id), 1);
    EXPECT_EQ(AccountHistory(), 1);
    EXPECT_EQ(CardBalance(KnownCard), "30.00");
    EXPECT_EQ(AccountBalance(), "100.50");
  } else {
    EXPECT_EQ(CardHistory(id), 2);
    EXPECT_EQ(MemberHistory(id), 1);
    EXPECT_EQ(CardBalance("7000000000001234"), "25.00");
    EXPECT_EQ(CardBalance(KnownCard), "60.00");
    EXPECT_EQ(Prepaid(), "10.00");
  }
}

constexpr const char* Unlock = "/api/CardOrder/unlock";

INSTANTIATE_TEST_SUITE_P(
    EachWrite, CardOrderCloserFaultTest,
    ::testing::Values(
        FaultCase{"PurchaseRefused", false, Peer::Cloud, "POST", Purchase, How::Refused, Again::Finish},
        FaultCase{"PurchaseBrokenOff", false, Peer::Cloud, "POST", Purchase, How::BrokenOff, Again::Finish},
        FaultCase{"PurchaseFailureCode", false, Peer::Cloud, "POST", Purchase, How::FailureCode, Again::Restart},
        FaultCase{"TopUpRefused", false, Peer::Cloud, "PUT", Adjust, How::Refused, Again::Restart},
        FaultCase{"TopUpBrokenOff", false, Peer::Cloud, "PUT", Adjust, How::BrokenOff, Again::Finish},
        FaultCase{"TopUpFailureCode", false, Peer::Cloud, "PUT", Adjust, How::FailureCode, Again::Finish},
        FaultCase{"MemberRefused", false, Peer::Cloud, "POST", Members, How::Refused, Again::Finish},
        FaultCase{"MemberBrokenOff", false, Peer::Cloud, "POST", Members, How::BrokenOff, Again::Restart},
        FaultCase{"MemberFailureCode", false, Peer::Cloud, "POST", Members, How::FailureCode, Again::Finish},
        FaultCase{"ChargeBrokenOff", true, Peer::Cloud, "PUT", Adjust, How::BrokenOff, Again::Finish},
        FaultCase{"AccountRefused", true, Peer::Cloud, "POST", Accounts, How::Refused, Again::Finish},
        FaultCase{"AccountBrokenOff", true, Peer::Cloud, "POST", Accounts, How::BrokenOff, Again::Restart},
        FaultCase{"AccountFailureCode", true, Peer::Cloud, "POST", Accounts, How::FailureCode, Again::Finish},
        FaultCase{"ReleaseRefused", false, Peer::OrderServer, "POST", Unlock, How::Refused, Again::Finish},
        FaultCase{"ReleaseBrokenOff", true, Peer::OrderServer, "POST", Unlock, How::BrokenOff, Again::Restart}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// ---- Taking the value back for a void ------------------------------------------------------------

struct ReversalCase {
  const char* name;
  int kind;  // 0: the gift cards paid by member and cash, 1: the payoff, 2: a membership reload
  const char* method;
  const char* path;
  How how;
};

class CardOrderReversalTest : public CardOrderCloserTest, public ::testing::WithParamInterface<ReversalCase> {
 protected:
  std::shared_ptr<CardOrder> MembershipReload() {
    EXPECT_TRUE(CO::CreateCardOrder("membership", Member, "Ann Lee", std::nullopt));
    EXPECT_TRUE(CO::CreateMembershipDetail(D("10.00"), D("15.00")));
    return CO::PayCardOrderCash(D("10.00"));
  }
  std::shared_ptr<CardOrder> Make(int kind) {
    return kind == 0 ? GiftCardsPaidByMemberAndCash() : kind == 1 ? PayoffPaidByGiftCard() : MembershipReload();
  }
};

// A void's writes interrupted at the cloud (refused, broken off after the work, a failure code
// after the work) and tried again: the value comes back exactly once, the entry stays, every
// write marked, until the order server took the void, and it is never a pending close.
TEST_P(CardOrderReversalTest, AnInterruptedReversalTakesTheValueBackOnce) {
  const ReversalCase& c = GetParam();
  const auto paid = Make(c.kind);
  ASSERT_TRUE(paid && paid->ID);
  const std::string id = *paid->ID;
  ASSERT_EQ(CardOrderCloser::Local().Close(*paid), Result::Closed);
  const auto closed = CO::GetCardOrder(id);
  ASSERT_TRUE(closed);
  const int cardLines = CardHistory(id), memberLines = MemberHistory(id), accountLines = AccountHistory();
  if (c.how == How::Refused) Cloud().InjectFault(c.method, c.path, Fault::Refuse(500, "down", 1));
  if (c.how == How::BrokenOff) Cloud().InjectFault(c.method, c.path, Fault::BreakOff(1));
  if (c.how == How::FailureCode) Cloud().ScriptEnvelope(c.method, c.path, 9, "try again");
  Toasts.clear();

  EXPECT_NE(CardOrderCloser::Local().Reverse(*closed, false), Result::Reversed);
  // The void's own text last (a broken-off request has its own before it).
  ASSERT_FALSE(Toasts.empty());
  EXPECT_EQ(Toasts.back(), std::string(c.kind == 0 ? "Failed to void gift cards" : "Failed to void"));
  EXPECT_TRUE(CardOrderCloser::Local().FindReversal(id));
  EXPECT_TRUE(CardOrderCloser::Local().Pending().empty());
  http::CloseIdleConnections();

  // Another run of the terminal tries the void again.
  const CardOrderCloser restarted(CardOrderCloser::Local().File());
  EXPECT_EQ(restarted.Reverse(*closed, false), Result::Reversed);
  // Nothing is sent a third time.
  Cloud().ClearRequests();
  EXPECT_EQ(restarted.Reverse(*closed, false), Result::Reversed);
  EXPECT_TRUE(CloudWrites().empty());
  restarted.VoidRecorded(id);
  EXPECT_FALSE(restarted.FindReversal(id));

  switch (c.kind) {
    case 0:
      EXPECT_EQ(CardHistory(id), cardLines + 2);
      EXPECT_EQ(CardBalance("7000000000001234"), "0.00");
      EXPECT_EQ(CardBalance(KnownCard), "50.00");
      break;
    case 1:
      // The payoff is charged again; the gift card that paid it is not a line.
      EXPECT_EQ(AccountHistory(), accountLines + 1);
      EXPECT_EQ(AccountBalance(), "120.50");
      break;
    default:
      EXPECT_EQ(MemberHistory(id), memberLines + 1);
      EXPECT_EQ(Prepaid(), "15.00");
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, CardOrderReversalTest,
    ::testing::Values(ReversalCase{"GiftCardsRefused", 0, "PUT", Adjust, How::Refused},
                      ReversalCase{"GiftCardsBrokenOff", 0, "PUT", Adjust, How::BrokenOff},
                      ReversalCase{"GiftCardsFailureCode", 0, "PUT", Adjust, How::FailureCode},
                      ReversalCase{"AccountBrokenOff", 1, "POST", Accounts, How::BrokenOff},
                      ReversalCase{"AccountFailureCode", 1, "POST", Accounts, How::FailureCode},
                      ReversalCase{"MemberBrokenOff", 2, "POST", Members, How::BrokenOff},
                      ReversalCase{"MemberFailureCode", 2, "POST", Members, How::FailureCode}),
    [](const ::testing::TestParamInfo<ReversalCase>& info) { return std::string(info.param.name); });

TEST_F(CardOrderCloserTest, TheHistorysVoidTakesBackGiftCardsOnlyAndAReversalIsRefusedTwice) {
  // A payoff from the gift-card history: nothing to take back, nothing kept.
  const auto payoff = PayoffPaidByGiftCard();
  ASSERT_TRUE(payoff);
  ASSERT_EQ(CardOrderCloser::Local().Close(*payoff), Result::Closed);
  Cloud().ClearRequests();
  EXPECT_EQ(CardOrderCloser::Local().Reverse(*payoff, true), Result::Reversed);
  EXPECT_TRUE(CloudWrites().empty());
  EXPECT_FALSE(CardOrderCloser::Local().FindReversal(*payoff->ID));

  // The cloud reverses a card's transaction of an invoice once: a second void of the same card
  // order (its entry lost) is refused and changes nothing.
  const auto gift = GiftCardsPaidByMemberAndCash();
  ASSERT_TRUE(gift);
  ASSERT_EQ(CardOrderCloser::Local().Close(*gift), Result::Closed);
  EXPECT_EQ(CardOrderCloser::Local().Reverse(*gift, true), Result::Reversed);
  CardOrderCloser::Local().VoidRecorded(*gift->ID);
  Toasts.clear();
  EXPECT_EQ(CardOrderCloser::Local().Reverse(*gift, true), Result::GiftCardsFailed);
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>{std::string("Failed to void gift cards")}));
  EXPECT_EQ(CardBalance(KnownCard), "30.00");  // 20.00 of it paid the payoff
  EXPECT_EQ(CardBalance("7000000000001234"), "0.00");
}

}  // namespace
}  // namespace velk
