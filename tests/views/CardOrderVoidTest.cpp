// Voiding a card order from the overview's preview and from the gift-card history, against the
// order-server, cloud and companion stand-ins over HTTP: what the terminals did, what the cloud
// holds afterwards, the card order's status, the receipts and the drawer; a void stopped at a
// card and started again voids each card once and takes the value back once.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "data/CardOrderCloser.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderManagerPeers.h"
#include "shell/core/StateManager.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "views/cardorder/CardOrderOverview.h"
#include "views/cardorder/GiftCardHistory.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using CP = CommunicationPayment;
using Json = nlohmann::json;
using standins::Cents;
using standins::Fault;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

constexpr const char* PaxIP = "10.0.0.7";
constexpr const char* KnownCard = "6000111122223333";  // the cloud's demo card, 50.00
constexpr const char* Member = "cust-ann";              // 15.00 prepaid; house account at 120.50

// Gives a date and time with no zone, the form GiftReload takes for a card order's creation time.
std::string At(const DateTime& t) { return t.ToString("yyyy-MM-ddTHH:mm:ss"); }

// The preview hands back the chosen action as the answer's Value, while the reason prompt's text
// comes back in Items; the two helpers are not interchangeable.
DialogAnswer Chosen(PermissionType action) {
  DialogAnswer a;
  a.Result = DiagResult::Primary;
  a.Value = action;
  return a;
}
DialogAnswer Reason(const std::string& reason) {
  DialogAnswer a;
  a.Result = DiagResult::Primary;
  a.Items = {reason};
  return a;
}

class CardOrderVoidTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so this one has to stop
    // by itself before it uses a server that did not start.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::ResetForTests();
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    // Two seconds for each of the four limits keeps a terminal call that gets no reply from
    // holding up the whole run.
    CP::SetTimeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(2000),
                     std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)});
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    terminal->CreditTerminalType = CreditTerminalType::PAX;
    terminal->CreditTerminalIP = PaxIP;
    Globals::SetTerminalSettings(terminal);
    // The terminal work goes through the application's own peers.
    OrderManager::SetPeers(MakeClientOrderManagerPeers());
    // The branch details follow the terminal's company and branch.
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    // The manager has the void right, so a case meets a passcode prompt only after it signs in
    // someone else.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    // Info notices are gathered here, apart from Toasts, which the cases compare with the errors
    // they expect. A notice without text is kept as an empty string, so it still counts.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Info) Infos.push_back(text.value_or(""));
    });
    // Keeps the state of the latest busy event, so a case can tell afterwards whether the overlay
    // was taken down again.
    StateManager::POSIsBusyEvent.Subscribe([this](const void*, const BlockEventArgs& e) { blocked_ = e.IsBlock; });
  }
  void TearDown() override {
    // Receipt and drawer jobs run in the background and talk to the companion, so they are given
    // up to five seconds to finish before it is stopped.
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    StateManager::SetCurrentCardOrder(nullptr);
    Globals::SetTerminalSettings(nullptr);
    companion_.Stop();
    PeripheralService::ResetForTests();
    CP::ResetForTests();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    DemoBranchFixture::TearDown();
  }

 public:  // the cases' set-up steps reach them through the fixture
  // A card sale approved on the terminal and filed as the order server keeps a card order's.
  std::string Sale(int cents, Json extra = Json::object()) {
    // Sale and EBTSale share one counter, so a reference depends on the order of the calls: an EBT
    // sale followed by a card sale gives E-1 and R-2, and the card sale's number then ends in 4240
    // + 2 = 4242.
    const std::string reference = "R-" + std::to_string(++sales_);
    const auto auth = CP::AuthCC(reference, Decimal::FromParts(cents, 2), Decimal(), CreditTerminalType::PAX,
                                 std::string(PaxIP), std::string("10009"), false);
    // ASSERT cannot be used in a function that returns a value, so a declined sale is reported and
    // the row is still built; that is why the fields below fall back to empty text.
    EXPECT_TRUE(auth && auth->first && auth->second) << "the terminal did not approve " << reference;
    Json t{{"POSReferenceNumber", reference},
           {"InvoiceNumber", "Card Order"},
           {"ServerName", Nick()},
           {"SaleAmount", Decimal::FromParts(cents, 2).ToString()},
           {"TipAmount", "0.00"},
           {"TotalAmount", Decimal::FromParts(cents, 2).ToString()},
           {"AuthCode", auth && auth->second ? auth->second->AuthCode.value_or("") : ""},
           {"RefNum", auth && auth->second ? auth->second->TransactionNum.value_or("") : ""},
           {"CardNum", "************" + std::to_string(4240 + sales_)},
           {"CardType", "VISA"},
           {"TransactionType", "credit"},
           {"TerminalIP", PaxIP},
           {"TerminalPort", "10009"},
           {"CreditTerminalType", "pax"}};
    // Extra fields are laid over the row last, so a case can add one or replace one, such as
    // IsBatchClosed set to true.
    for (auto& [k, v] : extra.items()) t[k] = v;
    // The row waits here until the next GiftReload hands it to the order server together with its
    // card order.
    transactions_.push_back(t.dump());
    return reference;
  }
  std::string EBTSale(int cents) {
    // Both balances are set far above the sale before it is sent, so the sale is not turned down
    // for lack of funds.
    companion_.SetEBTBalance(100000, 100000);
    const std::string reference = "E-" + std::to_string(++sales_);
    // The sale is a coroutine; waitFor runs the event loop until it ends, so the row can be built
    // from its result.
    const auto sale = QCoro::waitFor(CP::SaleEBTAsync(std::string("food"), reference, Decimal::FromParts(cents, 2),
                                                      CreditTerminalType::PAX, std::string(PaxIP),
                                                      std::string("10009")));
    EXPECT_TRUE(sale);
    Json t{{"POSReferenceNumber", reference}, {"InvoiceNumber", "Card Order"}, {"ServerName", Nick()},
           {"SaleAmount", Decimal::FromParts(cents, 2).ToString()}, {"TotalAmount", Decimal::FromParts(cents, 2).ToString()},
           {"TipAmount", "0.00"}, {"AuthCode", sale ? sale->AuthCode.value_or("") : ""},
           {"RefNum", sale ? sale->TransactionNum.value_or("") : ""}, {"CardType", "EBT"}, {"EBTType", "food"},
           {"TransactionType", "ebt"}, {"TerminalIP", PaxIP}, {"TerminalPort", "10009"},
           {"CreditTerminalType", "pax"}, {"CardNum", "************9999"}};
    transactions_.push_back(t.dump());
    return reference;
  }
  // The reference ties a payment to the row that Sale or EBTSale filed. Cash passes none, and the
  // field then stays unset rather than becoming an empty string.
  standins::Payment Pay(const std::string& type, Cents cents, const std::string& reference = "") {
    standins::Payment p;
    p.Type = type;
    p.Paid = cents;
    if (!reference.empty()) p.Reference = reference;
    return p;
  }
  // A paid card order as the close left it: the order server's record with the transactions
  // taken so far, and the value booked in the cloud under its id.
  std::string GiftReload(std::vector<standins::Payment> payments, std::optional<std::string> createdBy = std::nullopt,
                         std::optional<std::string> created = std::nullopt) {
    standins::CardOrderSeed seed;
    seed.Type = "gift card";
    // Nick() reads whoever is signed in at this moment, so a case that changes staff seeds its
    // card order first or names the creator itself.
    seed.CreatedBy = createdBy ? *createdBy : Nick();
    seed.Created = created;
    standins::detail::CardDetail line;
    line.CardNumber = std::string(KnownCard);
    line.Amount = 2500;
    line.Balance = 5000;
    seed.Lines = {line};
    seed.Payments = std::move(payments);
    // The exchange empties the waiting list, so a later card order in the same test does not get
    // these rows as well.
    seed.Transactions = std::exchange(transactions_, {});
    const std::string id = Server().AddCardOrder(seed);
    // The booking needs the id from the order server, since the cloud's history is searched by
    // that id later. It lifts the card from 50.00 to 75.00 on a fresh cloud, and a full void
    // brings it back to 50.00.
    cloud_.BookGiftCard(KnownCard, 2, 2500, id);
    return id;
  }
  // Seeds the order server's record and books nothing in the cloud, unlike GiftReload. For a
  // membership this leaves 15.00 of prepaid credit against a load of 20.00, so the load cannot be
  // taken back in full.
  std::string AccountLoad(const char* type) {
    standins::CardOrderSeed seed;
    seed.Type = type;
    seed.CustomerID = std::string(Member);
    seed.CustomerName = std::string("Ann Lee");
    seed.CreatedBy = Nick();
    standins::detail::CardDetail line;
    line.Amount = 2000;
    line.Balance = std::string(type) == "membership" ? 1500 : 12050;
    seed.Lines = {line};
    seed.Payments = {Pay("cash", 2000)};
    return Server().AddCardOrder(seed);
  }

  // The case lambdas get the fixture from outside, so they reach the order server through this
  // public member.
  standins::OrderServer& Orders() { return Server(); }
  // A server (no void or full-access right) signed in.
  void SignInServer() { StateManager::SetStaff(BranchData::GetStaff(2)); }
  std::string Nick() const { return StateManager::CurrentStaff()->NickName.value_or(""); }
  // An id the order server does not know gives "none", which differs from the empty text of a
  // record without a status.
  std::string Status(const std::string& id) {
    const auto text = Server().CardOrderText(id);
    return text ? Json::parse(*text).value("OrderStatus", "") : "none";
  }
  // Each call parses a fresh copy, so a balance or history read before a void does not change with
  // it and has to be read again.
  Json Collection(const char* name) { return Json::parse(cloud_.Collection(name)); }
  std::string CardBalance() {
    for (const auto& c : Collection("giftCards"))
      if (c.value("CardNumber", "") == KnownCard) return Amount(c["Balance"]);
    return "none";
  }
  // How far the known card moved since the void began.
  std::string CardMoved() { return (Decimal::Parse(CardBalance()) - Decimal::Parse(cardBefore_)).ToString(); }
  std::string Prepaid() {
    for (const auto& c : Collection("customers"))
      if (c.value("ID", "") == Member) return Amount(c["CustomerMembership"]["PrepaidAmt"]);
    return "none";
  }
  std::string AccountBalance() { return Amount(Collection("houseAccounts")[0]["CurrentBalance"]); }
  // Adding 0.00 gives the text two decimals whatever the cloud wrote: a balance of 50 becomes
  // "50.00". A value that is not a number gives "none", so it cannot pass for a zero amount.
  static std::string Amount(const Json& value) {
    return value.is_number() ? (Decimal::Parse(value.dump()) + Decimal::Parse("0.00")).ToString() : "none";
  }
  // Void transactions the cloud booked on the known card for a card order.
  int CardVoids(const std::string& id) {
    // Each comparison adds 1 or 0, so two entries for the same card order would show up as 2; the
    // tests use that to prove the value was taken back once.
    int n = 0;
    for (const auto& h : Collection("giftCardHistory")) n += h.value("InvoiceID", "") == id && h.value("TranType", 0) == 5;
    return n;
  }
  // Any request that is not a GET counts as a write, whatever its path, from the last
  // ClearRequests on.
  int CloudWrites() {
    int n = 0;
    for (const auto& r : cloud_.Requests()) n += r.Method != "GET";
    return n;
  }
  // Counts attempts, not successes: a void that the terminal declines is counted too.
  int TerminalPosts(const std::string& operation) {
    int n = 0;
    for (const auto& r : companion_.Requests()) n += r.Method == "POST" && r.Path == "/api/pax/" + operation;
    return n;
  }
  // Counts all the recorded jobs on a path, so the table notes the number before a void and
  // compares the difference.
  int Prints(const std::string& path) {
    int n = 0;
    for (const auto& j : companion_.PrintJobs()) n += j.Path == path;
    return n;
  }
  // The order server's row of a card sale.
  Json Row(const std::string& reference) {
    // A row with status Return is passed over, so the sale's own row is found even if a return
    // carries the same reference. An unknown reference gives a null value, and reading a field
    // from that throws, so the case fails instead of passing by accident.
    for (const auto& text : Server().CardTransactions()) {
      Json t = Json::parse(text);
      if (t.value("POSReferenceNumber", "") == reference && t.value("Status", "") != "Return") return t;
    }
    return Json();
  }
  // The preview's Void chosen for `id`, then whatever the script answers.
  void VoidFromOverview(const std::string& id, std::vector<DialogAnswer> afterPreview) {
    CardOrderOverview page;
    ScopedPresenter presenter;
    // The preview is the first dialog shown, so its answer is queued first; the caller's answers
    // follow in the order in which the prompts appear.
    presenter->Then(Chosen(PermissionType::VoidOrders));
    for (auto& a : afterPreview) presenter->Then(std::move(a));
    QCoro::waitFor(page.ShowOrderPreviewDialog(id));
    // The void can end before its receipts and drawer job have run. Waiting here makes the counts
    // that the callers read next final.
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    // These two hold for each outcome, refused and failed voids included: the terminal lets go of
    // the card order and the order server's lock is released.
    EXPECT_FALSE(StateManager::CurrentCardOrder());
    EXPECT_FALSE(Server().CardOrderHolder(id)) << "the card order is still held";
  }

  standins::CloudServer cloud_;
  standins::CompanionServiceServer companion_;
  std::vector<std::string> transactions_;
  std::vector<std::string> Infos;
  int sales_ = 0;
  bool blocked_ = false;
  // Has to be read after seeding and before the void, because seeding itself adds 25.00 to the
  // card.
  std::string cardBefore_ = "0.00";
};

TEST_F(CardOrderVoidTest, EachCardOrderIsVoidedOnlyWhenEveryStepBeforeItHeld) {
  // Errors must match exactly and in order, while each listed info has to be found among those
  // shown. The five counts cover the void alone, not the seeding.
  struct Expect {
    std::string status;
    std::vector<std::optional<std::string>> errors;
    std::vector<std::string> infos;
    int terminalVoids, terminalReturns, cardReceipts, orderReceipts, drawers;
  };
  struct Case {
    const char* what;
    std::function<std::string(CardOrderVoidTest&)> seed;
    std::vector<DialogAnswer> answers;  // after the preview's choice
    Expect expect;
    std::function<void(CardOrderVoidTest&, const std::string&)> check;
  };
  const auto reason = Reason("Kitchen error");
  const Case cases[] = {
      {"a reload in cash: the card back to its balance, the drawer opens",
       [](CardOrderVoidTest& t) { return t.GiftReload({t.Pay("cash", 2500)}); },
       {reason},
       {"void", {}, {}, 0, 0, 0, 1, 1},
       [](CardOrderVoidTest& t, const std::string& id) {
         EXPECT_EQ(t.CardMoved(), "-25.00");
         EXPECT_EQ(t.CardVoids(id), 1);
       }},
      {"EBT and credit: the EBT returned, the credit voided, each with its receipt",
       [](CardOrderVoidTest& t) {
         // These are the first sales of the test, so they are E-1 and R-2, and the check and the
         // expected text rely on it. A sale added to an earlier case would shift both numbers and
         // the card ending 4242.
         const std::string ebt = t.EBTSale(1000), card = t.Sale(1500);
         return t.GiftReload({t.Pay("ebt", 1000, ebt), t.Pay("credit", 1500, card)});
       },
       {reason},
       {"void", {}, {"************4242 void"}, 1, 1, 2, 1, 0},
       [](CardOrderVoidTest& t, const std::string&) {
         EXPECT_EQ(t.Row("R-2").value("Status", ""), "Void");
         EXPECT_TRUE(t.Row("E-1").value("IsReturned", false));
         EXPECT_EQ(t.CardMoved(), "-25.00");
       }},
      {"a membership reload whose credit was spent: the reward refused, nothing voided",
       [](CardOrderVoidTest& t) {
         const std::string id = t.AccountLoad("membership");
         return id;  // the member holds 15.00 of the 20.00 loaded
       },
       {reason},
       {"paid", {std::string("Failed to void")}, {}, 0, 0, 0, 0, 0},
       [](CardOrderVoidTest& t, const std::string& id) {
         // The membership still has its full 15.00, so the refused 20.00 was not taken in part.
         EXPECT_EQ(t.Prepaid(), "15.00");
         EXPECT_TRUE(CardOrderCloser::Local().FindReversal(id)) << "the refused write is kept for the next try";
       }},
      {"rung up yesterday: no prompt, nothing sent",
       [](CardOrderVoidTest& t) {
         return t.GiftReload({t.Pay("cash", 2500)}, std::nullopt, At(DateTime::Now().AddDays(-1)));
       },
       {},
       {"paid", {}, {Globals::GetTranslatedString("TransactionsCannotModify")}, 0, 0, 0, 0, 0},
       [](CardOrderVoidTest& t, const std::string&) { EXPECT_EQ(t.CloudWrites(), 0); }},
      {"rung up by another member, the full access refused",
       [](CardOrderVoidTest& t) {
         const std::string id = t.GiftReload({t.Pay("cash", 2500)}, std::string("Jordan"));
         // Signed in after seeding, so the void meets a staff member who neither rang up the order
         // nor has the right.
         t.SignInServer();
         return id;
       },
       {ScriptedPresenter::Passcode("0000")},
       {"paid", {}, {}, 0, 0, 0, 0, 0},
       [](CardOrderVoidTest& t, const std::string&) { EXPECT_EQ(t.CardMoved(), "0.00"); }},
      {"rung up by another member, a manager's code for access and approval",
       [](CardOrderVoidTest& t) {
         // Two prompts follow, one for access to another member's card order and one for the void
         // itself, so the same code is queued twice before the reason.
         const std::string id = t.GiftReload({t.Pay("cash", 2500)}, std::string("Jordan"));
         t.SignInServer();
         return id;
       },
       {ScriptedPresenter::Passcode("1234"), ScriptedPresenter::Passcode("1234"), reason},
       {"void", {}, {}, 0, 0, 0, 1, 1},
       [](CardOrderVoidTest& t, const std::string& id) {
         EXPECT_EQ(Json::parse(*t.Orders().CardOrderText(id)).value("VoidBy", ""), "Alex");
       }},
      {"a card payment in a closed batch: stopped before any terminal call",
       [](CardOrderVoidTest& t) {
         // The sale is approved as usual and its row then marked as batched, so the stop must come
         // from the row and not from the terminal.
         const std::string card = t.Sale(2500, {{"IsBatchClosed", true}});
         return t.GiftReload({t.Pay("credit", 2500, card)});
       },
       {reason},
       {"paid", {}, {Globals::GetTranslatedString("BatchedOrdersRestriction")}, 0, 0, 0, 0, 0},
       [](CardOrderVoidTest& t, const std::string&) {
         EXPECT_EQ(t.CardMoved(), "0.00");
         EXPECT_EQ(t.CloudWrites(), 0);
       }},
      {"a credit payment whose transactions the order server does not list",
       [](CardOrderVoidTest& t) { return t.GiftReload({t.Pay("credit", 2500, "R-unknown")}); },
       {reason},
       {"paid", {std::string("There was an error voiding")}, {}, 0, 0, 0, 0, 0},
       [](CardOrderVoidTest& t, const std::string&) { EXPECT_EQ(t.CloudWrites(), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have signed in the server, so the manager is put back before seeding.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    // Seeding comes before the clears below; otherwise its terminal sales and notices would count
    // as the work of the void.
    const std::string id = c.seed(*this);
    Toasts.clear();
    Infos.clear();
    companion_.ClearRequests();
    cloud_.ClearRequests();
    const int drawers = companion_.DrawerOpenings();
    // Cases that stay paid leave their 25.00 on the card. After the one from yesterday it holds
    // 75.00, and the next case starts from 100.00, so the checks look at the change and not at the
    // balance.
    cardBefore_ = CardBalance();
    const int cardReceipts = Prints("printv2/credit/transaction"), orderReceipts = Prints("printv2/card-order");

    VoidFromOverview(id, c.answers);

    EXPECT_EQ(Status(id), c.expect.status);
    EXPECT_EQ(Toasts, c.expect.errors);
    // Searched for rather than compared, so further info notices do not fail a case.
    for (const auto& info : c.expect.infos)
      EXPECT_NE(std::find(Infos.begin(), Infos.end(), info), Infos.end()) << info;
    EXPECT_EQ(TerminalPosts("void"), c.expect.terminalVoids);
    EXPECT_EQ(TerminalPosts("return"), c.expect.terminalReturns);
    EXPECT_EQ(Prints("printv2/credit/transaction") - cardReceipts, c.expect.cardReceipts);
    EXPECT_EQ(Prints("printv2/card-order") - orderReceipts, c.expect.orderReceipts);
    EXPECT_EQ(companion_.DrawerOpenings() - drawers, c.expect.drawers);
    c.check(*this, id);
    EXPECT_FALSE(blocked_) << "the overlay stays up";
  }
}

// Walks one card order through three attempts, each going further than the last. What was done in
// an earlier attempt must be remembered, so the terminal sees three void calls in total: one
// declined, one for the first card, one for the second.
TEST_F(CardOrderVoidTest, AVoidStoppedAtACardResumesVoidingEachCardOnceAndTakingTheValueBackOnce) {
  // Filed as R-1 and R-2 with cards ending 4241 and 4242; the messages below name the first by
  // that ending.
  const std::string first = Sale(1000), second = Sale(1500);
  const std::string id = GiftReload({Pay("credit", 1000, first), Pay("credit", 1500, second)});
  const auto reason = Reason("Kitchen error");

  // 1. The first card is declined at the terminal: nothing else happens.
  companion_.ScriptTerminal("pax", "void", {standins::CompanionServiceServer::Outcome::Decline, "declined", {}, 1});
  VoidFromOverview(id, {reason});
  const std::string failedFirst = "The card ************4241 could not be voided. Nothing else was voided.";
  // The terminal's own text first, then the void's.
  ASSERT_FALSE(Toasts.empty());
  EXPECT_EQ(Toasts.back(), failedFirst);
  EXPECT_EQ(TerminalPosts("void"), 1);
  // A decline leaves both rows approved, and the second card is not even tried.
  EXPECT_EQ(Row(first).value("Status", ""), "Approved");
  EXPECT_EQ(Row(second).value("Status", ""), "Approved");
  EXPECT_EQ(CloudWrites(), 0);
  EXPECT_EQ(Status(id), "paid");

  // 2. Again: the first card voided at the terminal, but the order server does not take its
  // record; the void stops there, the work kept.
  Toasts.clear();
  // The refusal applies to one request, so the third attempt gets through without clearing it.
  Server().InjectFault("POST", "/api/CreditCard/void", Fault::Refuse(500, "down", 1));
  VoidFromOverview(id, {reason});
  // Drops the kept-alive connections, so the next attempt opens new ones after the refused
  // request.
  http::CloseIdleConnections();
  EXPECT_EQ(TerminalPosts("void"), 2);
  // The terminal has voided this card, yet the order server still lists it as approved; the next
  // attempt has to close this gap without a second terminal void.
  EXPECT_EQ(Row(first).value("Status", ""), "Approved");
  ASSERT_FALSE(Toasts.empty());
  EXPECT_EQ(Toasts.back(), failedFirst);
  EXPECT_EQ(CloudWrites(), 0);
  EXPECT_EQ(Status(id), "paid");

  // 3. Again: the first card only recorded, the second voided, the value back, the void booked.
  Toasts.clear();
  VoidFromOverview(id, {reason});
  EXPECT_TRUE(Toasts.empty());
  // One call more than before, for the second card. Sending the first card again would make it
  // four.
  EXPECT_EQ(TerminalPosts("void"), 3) << "a card voided at the terminal was voided there again";
  EXPECT_EQ(Row(first).value("Status", ""), "Void");
  EXPECT_EQ(Row(second).value("Status", ""), "Void");
  EXPECT_EQ(CardVoids(id), 1);
  // 50.00 at the start, 25.00 loaded by the seeding and 25.00 taken back.
  EXPECT_EQ(CardBalance(), "50.00");
  EXPECT_EQ(Status(id), "void");
  // Work kept for a retry must be gone once the void is complete, both for the cards and for the
  // value in the cloud.
  EXPECT_TRUE(CardSaleJournal::Local().Entries().empty());
  EXPECT_FALSE(CardOrderCloser::Local().FindReversal(id));
}

// Here the failure comes at the last step, after the cloud has taken the value back. The second
// attempt must finish the void on the order server without touching the cloud again.
TEST_F(CardOrderVoidTest, AVoidWhoseServerVoidFailedSendsNoCloudWriteAgain) {
  const std::string id = GiftReload({Pay("cash", 2500)});
  const auto reason = Reason("Kitchen error");
  Server().InjectFault("POST", "/api/CardOrder/void", Fault::Refuse(500, "down", 1));
  VoidFromOverview(id, {reason});
  http::CloseIdleConnections();
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>{std::string("There was an error voiding")}));
  // The value is already off the card while the card order still reads paid, which is the state
  // the second attempt starts from.
  EXPECT_EQ(CardBalance(), "50.00");
  EXPECT_EQ(Status(id), "paid");
  // The drawer waits for the order server's void, so a failed attempt does not open it.
  EXPECT_EQ(companion_.DrawerOpenings(), 0);

  Toasts.clear();
  // Cleared so that the count below covers the second attempt alone.
  cloud_.ClearRequests();
  VoidFromOverview(id, {reason});
  EXPECT_TRUE(Toasts.empty());
  EXPECT_EQ(CloudWrites(), 0);
  // Counted over both attempts, as the history is not cleared: one void booked in total.
  EXPECT_EQ(CardVoids(id), 1);
  EXPECT_EQ(CardBalance(), "50.00");
  EXPECT_EQ(Status(id), "void");
  EXPECT_EQ(companion_.DrawerOpenings(), 1);
}

// The card order is from today throughout; what changes is the day the page shows. The same tap is
// refused on one day and carried out on the other.
TEST_F(CardOrderVoidTest, TheHistoryMeasuresItsOwnDayAndTakesTheCardsValueBack) {
  const std::string id = GiftReload({Pay("cash", 2500)});
  GiftCardHistory page;
  page.NavigatedTo();
  // A new presenter for each tap, so an answer left unused by the refused void cannot reach the
  // next one.
  const auto voidRow = [&] {
    ScopedPresenter presenter;
    presenter->Then(Chosen(PermissionType::VoidOrders)).Then(Reason("Kitchen error"));
    QCoro::waitFor(page.RowTappedAsync(id));
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
  };
  // The page shows yesterday: today's card order is not voided from there.
  page.PrevDate();
  voidRow();
  EXPECT_EQ(Infos, (std::vector<std::string>{Globals::GetTranslatedString("TransactionsCannotModify")}));
  EXPECT_EQ(Status(id), "paid");
  EXPECT_EQ(CloudWrites(), 0);

  // Back to today, with the same card order and the same answers.
  page.NextDate();
  voidRow();
  EXPECT_EQ(Status(id), "void");
  EXPECT_EQ(CardBalance(), "50.00");
  EXPECT_EQ(CardVoids(id), 1);
  // Counted from the start of the test, so it also shows that the refused tap opened nothing.
  EXPECT_EQ(companion_.DrawerOpenings(), 1);
  EXPECT_TRUE(Toasts.empty());
}

}  // namespace
}  // namespace velk
