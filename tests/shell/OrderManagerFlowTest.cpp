// The current order against the order-server stand-in: what a change announces, the order tree
// and the Clover display kept in step, the release when leaving the order pages, where a finished
// order leads, and the card voids of an order being voided.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QCoroTask>

#include "data/CardSaleJournal.h"
#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/TerminalSetting.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using S = POS_STATE;

// Writes the tree calls it gets into the test's log, so they can be compared with events and
// display writes in one sequence. ShownOrderID is set by ReloadOrder alone: it is empty until the
// first reload and keeps its value through UpdateOrder and through a release.
class FakeTree final : public IOrderTree {
 public:
  explicit FakeTree(std::vector<std::string>* log) : log_(log) {}
  std::optional<std::string> ShownOrderID() const override { return shown_; }
  void ReloadOrder(const std::shared_ptr<Order>& order) override {
    shown_ = order->ID;
    log_->push_back("tree:reload:" + order->ID.value_or("?"));
  }
  void UpdateOrder(const std::shared_ptr<Order>& order) override {
    log_->push_back("tree:update:" + order->ID.value_or("?"));
  }
  void MarkInvalid(const std::optional<std::string>& detailID) override {
    log_->push_back("tree:invalid:" + detailID.value_or("?"));
  }

 private:
  std::optional<std::string> shown_;
  std::vector<std::string>* log_;
};

// Scripted printing, card-terminal and card-transaction calls.
class FakePeers final : public IOrderManagerPeers {
 public:
  explicit FakePeers(std::vector<std::string>* log) : log_(log) {}
  void ShowCloverWelcome() override { log_->push_back("clover:welcome"); }
  void WriteCloverDisplay(const std::shared_ptr<Order>& order) override {
    log_->push_back("clover:" + order->ID.value_or("?"));
  }
  std::vector<std::shared_ptr<CreditTransactionNew>> GetCreditTransactions(const OptString& orderID) override {
    log_->push_back("transactions:" + orderID.value_or("?"));
    return transactions;
  }
  std::shared_ptr<CreditTransactionNew> VoidTransaction(const OptString& ref) override {
    log_->push_back("server-void:" + ref.value_or("?"));
    if (serverKeepsNoRecord) return nullptr;
    auto record = std::make_shared<CreditTransactionNew>();
    record->POSReferenceNumber = ref;
    return record;
  }
  std::shared_ptr<CreditTransactionNew> ReturnTransaction(const CreditTransactionNew& t) override {
    log_->push_back("server-return:" + t.CardNum.value_or("?"));
    if (serverKeepsNoRecord) return nullptr;
    return std::make_shared<CreditTransactionNew>(t);
  }
  // Refuses the transaction whose reference equals refuseVoidOf and accepts the others. While
  // refuseVoidOf is unset, any transaction with a reference number is accepted.
  bool VoidCC(const CreditTransactionNew& t) override {
    log_->push_back("terminal-void:" + t.POSReferenceNumber.value_or("?"));
    return t.POSReferenceNumber != refuseVoidOf;
  }
  // The answered card number ****9999 differs from the card- numbers Transaction() builds, so the
  // log tells which of the two is passed on. No reference number is set here, so a later print:r2
  // means the order manager put the sale's reference on the return itself. Without answerReturn
  // the task completes with a null response.
  QCoro::Task<std::shared_ptr<TransactionResponse>> ReturnCCAsync(const CreditTransactionNew& t) override {
    log_->push_back("terminal-return:" + t.POSReferenceNumber.value_or("?"));
    if (!answerReturn) co_return std::shared_ptr<TransactionResponse>();
    auto response = std::make_shared<TransactionResponse>();
    response->CardNum = "****9999";
    co_return response;
  }
  void Print(const CreditTransactionNew& t, const Decimal& subtotal, const Decimal& tax, bool overridePrint) override {
    EXPECT_TRUE(subtotal.IsZero());
    EXPECT_TRUE(tax.IsZero());
    EXPECT_FALSE(overridePrint);
    log_->push_back("print:" + t.POSReferenceNumber.value_or(t.CardNum.value_or("?")));
  }

  std::vector<std::shared_ptr<CreditTransactionNew>> transactions;
  std::optional<std::string> refuseVoidOf;
  bool answerReturn = true;
  bool serverKeepsNoRecord = false;

 private:
  std::vector<std::string>* log_;
};

// Collects tree calls, card calls, order events, page changes and info toasts in one log, so a
// test can state the exact order across all of them. Setting an order already writes lines, so a
// test clears the log after such preparations.
class OrderManagerFlowTest : public testing::OrderServerFixture {
 protected:
  void SetUp() override {
    OrderServerFixture::SetUp();
    // Terminal settings are global, so the earlier ones are kept here and put back in TearDown.
    // The tests change the new object in place through settings.
    previousSettings_ = Globals::TerminalSettings();
    settings = std::make_shared<TerminalSetting>();
    Globals::SetTerminalSettings(settings);
    telemetry = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(telemetry);
    OrderTreeHooks::Set(std::make_shared<FakeTree>(&log));
    peers = std::make_shared<FakePeers>(&log);
    OrderManager::SetPeers(peers);
    // The main page subscribes before the order manager starts listening.
    StateManager::POSStateChangedEvent.Subscribe(
        [this](POS_STATE, POS_STATE s) { log.push_back("page:" + LoggingService::PageName(s)); });
    // A release is announced with a null order and logged as changed:none. The update handler
    // below has no such branch: it dereferences the order, so it relies on updates coming with
    // one.
    OrderManager::OrderChangedEvent.Subscribe([this](const void*, const std::shared_ptr<Order>& o) {
      log.push_back("changed:" + (o ? o->ID.value_or("?") : std::string("none")));
    });
    OrderManager::OrderUpdateEvent.Subscribe([this](const void*, const std::shared_ptr<Order>& o) {
      log.push_back("update:" + o->ID.value_or("?"));
    });
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Info) log.push_back("info:" + text.value_or(""));
    });
  }
  void TearDown() override {
    TelemetryService::SetSink(nullptr);
    OrderTreeHooks::Set(nullptr);
    Globals::SetTerminalSettings(previousSettings_);
    OrderServerFixture::TearDown();
  }
  static std::shared_ptr<Order> Make(std::string id, std::string type = "to go", std::optional<std::string> table = {}) {
    auto o = std::make_shared<Order>();
    o->ID = std::move(id);
    o->OrderType = std::move(type);
    o->OrderStatus = "open";
    o->TableName = std::move(table);
    return o;
  }
  std::vector<std::string> OrderTelemetry() const {
    std::vector<std::string> out;
    for (const auto& e : telemetry->Events())
      if (e.Name == "Order") out.push_back(e.Properties.at(0).second.value_or("-"));
    return out;
  }
  std::size_t Unlocks() {
    std::size_t n = 0;
    for (const auto& r : Server().Requests()) n += r.Path == "/api/order/unlock";
    return n;
  }

  std::shared_ptr<TerminalSetting> settings;
  std::shared_ptr<RecordingTelemetrySink> telemetry;
  std::shared_ptr<FakePeers> peers;
  std::vector<std::string> log;

 private:
  std::shared_ptr<TerminalSetting> previousSettings_;
};

TEST_F(OrderManagerFlowTest, ChangeUpdateAndReleaseKeepTreeAndCloverDisplayInStep) {
  struct Case {
    CreditTerminalType terminal;
    bool useClover;
    bool display;
  };
  // The display is written just when the terminal is a Clover and the setting is on; each of the
  // other two rows lacks one of these conditions.
  for (const auto& c : {Case{CreditTerminalType::Clover, true, true}, Case{CreditTerminalType::PAX, true, false},
                        Case{CreditTerminalType::Clover, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.terminal) * 10 + c.useClover);
    log.clear();
    telemetry->Clear();
    settings->CreditTerminalType = c.terminal;
    settings->UseCloverDisplay = c.useClover;
    const auto a = Make("A");
    OrderManager::SetCurrentOrder(a);
    OrderManager::SetCurrentOrder(a);          // the same object: nothing
    OrderManager::SetCurrentOrder(Make("A"));  // a fresh copy: patched, not rebuilt
    OrderManager::SetCurrentOrder(Make("B"));
    OrderManager::SetCurrentOrder(nullptr);
    OrderManager::SetCurrentOrder(nullptr);    // nothing current: nothing happens
    // The first A is a change, so the tree is reloaded and the display written; the copy of A is
    // an update and patches the tree; B is a change again. The release adds changed:none and the
    // welcome screen but no tree call.
    std::vector<std::string> expected = {"changed:A", "tree:reload:A", "clover:A", "update:A", "tree:update:A",
                                         "clover:A",  "changed:B",     "tree:reload:B", "clover:B",
                                         "changed:none", "clover:welcome"};
    if (!c.display) std::erase_if(expected, [](const std::string& s) { return s.rfind("clover:", 0) == 0; });
    EXPECT_EQ(log, expected);
    EXPECT_EQ(OrderTelemetry(), (std::vector<std::string>{"Loading Order A", "Loading Order B", "Order Released"}));
  }
  // The requests are not cleared between runs, so three runs give 3. Switching from A to B and
  // setting null a second time therefore send no unlock.
  EXPECT_EQ(Unlocks(), 3u);  // one release per run
}

TEST_F(OrderManagerFlowTest, LeavingTheOrderPagesReleasesTheOrderOnce) {
  OrderManager::ListenForStateChanges();
  OrderManager::ListenForStateChanges();  // still subscribed once
  OrderManager::SetCurrentOrder(Make("A"));
  // ORDER and PAYMENT would be refused without a suitable current order, which the open order from
  // Make() is. A refusal leads to HOME and would release A before the walk is over.
  for (S s : {S::ORDER, S::PAYMENT, S::SPLIT, S::PICKUPDELIVERY, S::CUSTOMERHISTORY}) StateManager::SetPOSState(s);
  EXPECT_EQ(OrderManager::CurrentOrder()->ID, "A");
  EXPECT_EQ(Unlocks(), 0u);
  log.clear();
  StateManager::SetPOSState(S::HOME);
  EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
  EXPECT_EQ(Unlocks(), 1u);
  // The page is shown before the order is released.
  EXPECT_EQ(log, (std::vector<std::string>{"page:HOME", "changed:none"}));
}

TEST_F(OrderManagerFlowTest, RefetchTakesTheOrderThisTerminalHolds) {
  const std::string id = Server().CreateOrder(PosID, "to go");
  OrderManager::RefetchOrder();
  ASSERT_NE(OrderManager::CurrentOrder(), nullptr);
  EXPECT_EQ(OrderManager::CurrentOrder()->ID, id);
  EXPECT_EQ(Last().Path, "/api/Order");

  Server().InjectFault("GET", "/api/Order", standins::Fault::Refuse(200, "not an order"));
  OrderManager::RefetchOrder();  // an unreadable reply counts as none: the order is released
  EXPECT_EQ(OrderManager::CurrentOrder(), nullptr);
  EXPECT_EQ(Unlocks(), 1u);
}

TEST_F(OrderManagerFlowTest, ValidateOrderWithoutProblems) {
  EXPECT_EQ(OrderManager::ValidateOrder(), std::nullopt);  // no current order
  const std::string id = Server().CreateOrder(PosID, "to go");
  Server().AddLine(id, 1);
  OrderManager::RefetchOrder();
  ASSERT_NE(OrderManager::CurrentOrder(), nullptr);
  ASSERT_FALSE(OrderManager::CurrentOrder()->DetailsList().empty());
  log.clear();
  EXPECT_EQ(OrderManager::ValidateOrder(), std::nullopt);
  EXPECT_TRUE(log.empty());  // no row marked
}

TEST_F(OrderManagerFlowTest, JumpToAfterOrder) {
  // One finished order and where it must lead. jump is the JumpToAfterOrder setting; shown,
  // newOrderType and unlocks are the expected page, type of the newly created order and number of
  // unlock requests.
  struct Case {
    const char* name;
    int32_t jump;
    const char* type;  // nullptr: no current order
    std::optional<std::string> table;
    bool unlockFails;
    bool createFails;
    S shown;
    std::optional<std::string> newOrderType;  // the type of the new current order; none: no order
    std::size_t unlocks;
  };
  // With setting 0 the order type decides. A dine-in order with a table leads to the floor plan;
  // without one, or with an empty name, it starts another dine-in order, as to go and sale do with
  // theirs. A failed creation falls back to HOME and the old order is released with one unlock,
  // where a successful creation sends none. Settings 1 and 7 lead to HOME in their rows.
  const Case cases[] = {
      {"no order", 0, nullptr, {}, false, false, S::HOME, {}, 0},
      {"dine-in at a table", 0, "stay", "T1", false, false, S::FLOORPLAN, {}, 1},
      {"dine-in without a table", 0, "stay", {}, false, false, S::ORDER, "stay", 0},
      {"empty table name", 0, "stay", "", false, false, S::ORDER, "stay", 0},
      {"to go", 0, "to go", {}, false, false, S::ORDER, "to go", 0},
      {"retail", 0, "sale", {}, false, false, S::ORDER, "sale", 0},
      {"creation fails", 0, "to go", {}, false, true, S::HOME, {}, 1},
      {"pick-up", 0, "pickup", {}, false, false, S::PICKUPDELIVERY, {}, 2},
      {"delivery, unlock refused", 0, "delivery", {}, true, false, S::HOME, {}, 2},
      {"bar", 0, "bar", {}, false, false, S::HOME, {}, 1},
      {"setting 1", 1, "stay", "T1", false, false, S::HOME, {}, 1},
      {"setting 7", 7, "to go", {}, false, false, S::HOME, {}, 1},
      {"setting 2: the page before the order", 2, "to go", {}, false, false, S::SUMMARY, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // State, current order, faults and requests outlast a case, so all are reset: a fault from one
    // row must not reach the next, and Unlocks counts from here. The peers are installed again
    // after the reset.
    StateManager::ResetForTests();
    OrderManager::ResetForTests();
    OrderManager::SetPeers(peers);
    SignIn(StaffNick);
    Server().ClearFaults();
    Server().ClearRequests();
    OrderManager::ListenForStateChanges();
    settings->JumpToAfterOrder = c.jump;
    if (c.unlockFails) Server().InjectFault("GET", "/api/order/unlock", standins::Fault::Refuse(500, "no"));
    if (c.createFails) Server().InjectFault("POST", "/api/Order", standins::Fault::Refuse(500, "refused"));

    // Puts HOME and SUMMARY into the history ahead of the order pages, so setting 2 has a page to
    // return to: SUMMARY.
    StateManager::SetPOSState(S::HOME);
    StateManager::SetPOSState(S::SUMMARY);
    if (c.type) {
      OrderManager::SetCurrentOrder(Make("OLD", c.type, c.table));
      StateManager::SetPOSState(S::ORDER);
      StateManager::SetPOSState(S::PAYMENT);
      // The cases that end on ORDER or PICKUPDELIVERY, pages that keep a customer, show that the
      // navigation itself clears this one.
      StateManager::SetCurrentCustomer(std::make_shared<Customer>());
    }
    OrderManager::DoOrderCompleteNavigation();

    EXPECT_EQ(StateManager::CurrentPOSState(), c.shown);
    EXPECT_EQ(StateManager::CurrentCustomer(), nullptr);
    const auto order = OrderManager::CurrentOrder();
    if (c.newOrderType) {
      ASSERT_NE(order, nullptr);
      EXPECT_NE(order->ID, "OLD");
      EXPECT_EQ(order->OrderType, c.newOrderType);
      const auto create = Last();
      EXPECT_EQ(create.Method, "POST");
      EXPECT_EQ(create.Path, "/api/Order");
      EXPECT_NE(create.Query.value_or("").find("guests=1"), std::string::npos);
    } else {
      EXPECT_EQ(order, nullptr);
    }
    EXPECT_EQ(Unlocks(), c.unlocks);
    // No order page may stay in the history except the one shown, or going back would open a page
    // of the finished order. For setting 2 the ORDER and PAYMENT entries must be gone when SUMMARY
    // is shown.
    for (S s : StateManager::StateHistory()) EXPECT_FALSE(OrderManager::IsOrderState(s) && s != c.shown);
  }
}

// Builds a transaction whose card number follows from its reference: r1 gives card-r1, so log
// lines can be matched to it. With an empty or missing ip it has no terminal to be voided on.
std::shared_ptr<CreditTransactionNew> Transaction(std::string ref, std::optional<std::string> ip,
                                                  std::optional<std::string> type = "sale", bool batched = false) {
  auto t = std::make_shared<CreditTransactionNew>();
  t->POSReferenceNumber = ref;
  t->CardNum = "card-" + ref;
  t->TerminalIP = std::move(ip);
  t->TransactionType = std::move(type);
  t->IsBatchClosed = batched;
  return t;
}

TEST_F(OrderManagerFlowTest, VoidCCTransactions) {
  // QCoro::waitFor runs an event loop, which needs an application object.
  static int argc = 1;
  // Static, because QCoreApplication refers to argc and argv for as long as it lives.
  static char name[] = "tests_shell";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  struct Case {
    const char* name;
    bool hasOrder;
    std::vector<std::shared_ptr<CreditTransactionNew>> transactions;
    std::optional<std::string> refuseVoidOf;
    bool answerReturn;
    bool result;
    std::vector<std::string> log;
  };
  // A sale is voided in the order terminal, toast, server record, print; an EBT sale goes through
  // a return instead of a void. The r3 with an empty terminal address is passed over and does not
  // make the result false. The batched r2 stops its row before r1 is touched, while the refused r2
  // comes after r1 has been voided and printed, and r3 is then not tried. Without a current order
  // the result is true and no transactions are fetched.
  const Case cases[] = {
      {"no current order", false, {Transaction("r1", "10.0.0.5")}, {}, true, true, {}},
      {"one batched among three: nothing voided",
       true,
       {Transaction("r1", "10.0.0.5"), Transaction("r2", "10.0.0.5", "sale", true), Transaction("r3", "10.0.0.5")},
       {},
       true,
       false,
       {"transactions:A", "info:Batched"}},
      {"card, EBT and one without a terminal",
       true,
       {Transaction("r1", "10.0.0.5"), Transaction("r2", "10.0.0.5", "ebt"), Transaction("r3", std::string())},
       {},
       true,
       true,
       {"transactions:A", "terminal-void:r1", "info:card-r1 void", "server-void:r1", "print:r1", "terminal-return:r2",
        "info:****9999 returned", "server-return:****9999", "print:r2"}},  // the return names its sale
      {"the first failed void stops the rest",
       true,
       {Transaction("r1", "10.0.0.5"), Transaction("r2", "10.0.0.5"), Transaction("r3", "10.0.0.5")},
       "r2",
       true,
       false,
       {"transactions:A", "terminal-void:r1", "info:card-r1 void", "server-void:r1", "print:r1", "terminal-void:r2"}},
      {"an EBT return without a response", true, {Transaction("r1", "10.0.0.5", "ebt")}, {}, false, false,
       {"transactions:A", "terminal-return:r1"}},
  };
  const auto previousTexts = Globals::CurrentResource();
  Globals::SetCurrentResource(ResourceLoader::FromJson("en-US", R"({"BatchedOrdersRestriction":"Batched"})"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    OrderManager::SetPeers(peers);
    if (c.hasOrder) OrderManager::SetCurrentOrder(Make("A"));
    peers->transactions = c.transactions;
    peers->refuseVoidOf = c.refuseVoidOf;
    peers->answerReturn = c.answerReturn;
    // Cleared after SetCurrentOrder, which has just logged its own change and tree lines.
    log.clear();
    EXPECT_EQ(QCoro::waitFor(OrderManager::VoidCCTransactions()), c.result);
    EXPECT_EQ(log, c.log);
  }
  Globals::SetCurrentResource(previousTexts);

  // Voided (returned) on the terminal but no record on the order server: nothing printed, not
  // reported voided, the reference goes to telemetry, and the work is kept. The next void of the
  // transaction records it without asking the terminal again, once the server lists the row.
  auto sink = std::make_shared<RecordingTelemetrySink>();
  TelemetryService::SetSink(sink);
  // Entries left in the file would upset the count of 1 expected below. Removing a file that does
  // not exist is no error.
  std::filesystem::remove(CardSaleJournal::Local().File());
  peers->answerReturn = true;
  peers->refuseVoidOf.reset();
  for (const char* type : {"sale", "ebt"}) {
    SCOPED_TRACE(type);
    peers->serverKeepsNoRecord = true;
    peers->transactions.clear();
    log.clear();
    sink->Clear();
    const auto row = Transaction("r9", "10.0.0.5", type);
    EXPECT_FALSE(QCoro::waitFor(OrderManager::VoidCCAsync(row)));
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("print:"); }));
    const auto events = sink->Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Name, "Peripheral");
    const bool namesReference = std::any_of(events[0].Properties.begin(), events[0].Properties.end(), [](const auto& p) {
      return p.second && p.second->find("r9") != std::string::npos;
    });
    EXPECT_TRUE(namesReference);
    EXPECT_EQ(CardSaleJournal::Local().Entries().size(), 1u);
    // The server's list cannot be read (empty): nothing is posted, the work stays.
    log.clear();
    EXPECT_FALSE(QCoro::waitFor(OrderManager::VoidCCAsync(row)));
    // This single line proves that neither the terminal nor a server void was called. The ? stands
    // for a missing order ID: Transaction() sets none, and the lookup does not use that of order
    // A, which is still current from the last case.
    EXPECT_EQ(log, (std::vector<std::string>{"transactions:?"}));
    // Listed and still open: recorded, never asked of the terminal.
    peers->serverKeepsNoRecord = false;
    peers->transactions = {Transaction("r9", "10.0.0.5", type)};
    log.clear();
    // Success empties the journal, so the second type starts from zero entries and can expect 1
    // again.
    EXPECT_TRUE(QCoro::waitFor(OrderManager::VoidCCAsync(row)));
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.starts_with("terminal-"); }));
    EXPECT_TRUE(CardSaleJournal::Local().Entries().empty());
  }
  peers->serverKeepsNoRecord = false;
  TelemetryService::SetSink(nullptr);
  // Without the card services nothing can be checked: never reported as voided.
  OrderManager::SetPeers(nullptr);
  EXPECT_FALSE(QCoro::waitFor(OrderManager::VoidCCTransactions()));
  EXPECT_FALSE(QCoro::waitFor(OrderManager::VoidCCAsync(Transaction("r1", "10.0.0.5"))));
  // A transaction without a terminal counts as done even with no peers, so that check has to come
  // before the one for the card services.
  EXPECT_TRUE(QCoro::waitFor(OrderManager::VoidCCAsync(Transaction("r1", std::nullopt))));
}

}  // namespace
}  // namespace velk
