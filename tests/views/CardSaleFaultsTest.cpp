// Card sales against a card terminal and an order server that fail in every way they can, and
// a journal file that cannot be written, read or take more: each row ends checked by the
// stand-ins' own counts (one approved sale per reference, the payment recorded once, no sale
// after a failed look-up) and by what the journal still keeps.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/TelemetryService.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/core/CardSaleSweep.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include "views/payment/PaymentPage.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Companion = standins::CompanionServiceServer;
using standins::Fault;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

constexpr const char* CardPath = "/v2/Payment/credit-card";
constexpr const char* CashPath = "/v2/Payment/cash";

DialogAnswer Yes() { return ScriptedPresenter::Button(DiagResult::Primary); }
DialogAnswer No() { return ScriptedPresenter::Button(DiagResult::Secondary); }

class CardSaleFaultsTest : public testing::PaymentPageFixture {
 protected:
  void SetUp() override {
    PaymentPageFixture::SetUp();
    if (HasFatalFailure()) return;
    CO::ResetForTests(http::Limits{std::chrono::seconds(2), {}, std::chrono::seconds(1)});
    ASSERT_TRUE(CO::SetNewLocalIP(Server().BaseUrl()));
    companion_.SetNoAnswerHold(std::chrono::seconds(20));
    CommunicationPayment::SetTimeouts({std::chrono::milliseconds(800), std::chrono::milliseconds(800),
                                       std::chrono::milliseconds(800), std::chrono::milliseconds(800)});
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CreditTerminalType = CreditTerminalType::PAX;
    terminal->CreditTerminalIP = "10.0.0.7";
    Globals::SetTerminalSettings(terminal);
    std::filesystem::remove(CardSaleJournal::Local().File());
    TelemetryService::SetSink(telemetry);
  }
  void TearDown() override {
    SetRenameFunctionForTests(nullptr);
    TelemetryService::SetSink(nullptr);
    PaymentPageFixture::TearDown();
    CommunicationPayment::ResetForTests();
  }

  std::string Shown() {
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    const std::string id = Server().CreateOrder(PosID, "to go");
    Server().AddLine(id, Plain, 1);
    EXPECT_TRUE(CO::LockOrder(id));
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    page->NavigatedTo(QVariant());
    return id;
  }
  void CardTap() {
    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditAsync());
  }
  void CashTap() { QCoro::waitFor(page->CashAsync()); }

  int Posts(const std::string& path) {
    int n = 0;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == path) ++n;
    return n;
  }
  int Payments(const std::string& id, const std::string& type) {
    const auto text = Server().OrderText(id);
    const auto order = text ? CO::ReadRecord<Order>(*text) : nullptr;
    int n = 0;
    if (order)
      for (const auto& p : order->PaymentList)
        if (p && p->PaymentType == type) ++n;
    return n;
  }
  int TerminalPosts(const std::string& path) {
    int n = 0;
    for (const auto& r : companion_.Requests())
      if (r.Method == "POST" && r.Path == path) ++n;
    return n;
  }
  static std::optional<CardSaleEntry> Kept(const std::string& key) { return CardSaleJournal::Local().Find(key); }
  bool Toasted(const std::string& text) const { return std::find(Toasts.begin(), Toasts.end(), text) != Toasts.end(); }

  std::shared_ptr<RecordingTelemetrySink> telemetry = std::make_shared<RecordingTelemetrySink>();
};

// ---- A kept entry before any other tender -----------------------------------------------------

TEST_F(CardSaleFaultsTest, AKeptCardSaleIsSettledBeforeCashAndNeverChargedTwice) {
  enum class Left { RecordRefused, RecordBrokenOff, AnswerLost, NeverSold };
  enum class LookUp { Works, Fails };
  struct Row {
    const char* name;
    Left left;
    LookUp lookUp;
    std::vector<DialogAnswer> atCash;  // answers to the questions the cash tap asks
    int sales;                         // approved sales under the reference, in the end
    int cardPayments, cashPosts;
    bool keptAfter;
  };
  const Row rows[] = {
      {"kept record, then cash: the record is posted first, cash waits", Left::RecordRefused, LookUp::Works, {}, 1, 1, 0, false},
      {"kept record, refused again, No: nothing goes", Left::RecordRefused, LookUp::Works, {No()}, 1, 0, 0, true},
      {"record broken off, then cash: the order read shows it", Left::RecordBrokenOff, LookUp::Works, {}, 1, 1, 0, false},
      {"kept reference, then cash: looked up, found, recorded", Left::AnswerLost, LookUp::Works, {}, 1, 1, 0, false},
      {"kept reference, look-up failing, then cash: refused", Left::AnswerLost, LookUp::Fails, {}, 1, 0, 0, true},
      {"kept reference never sold, then cash: dropped, cash goes on", Left::NeverSold, LookUp::Works, {}, 0, 0, 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Server().ClearFaults();
    companion_.ClearScripts();
    const std::string id = Shown();
    const std::string reference = vm->Timestamp();
    switch (r.left) {
      case Left::RecordRefused:
        // Refused once more at the cash tap when the row answers that question.
        Server().InjectFault("POST", CardPath, Fault::Refuse(500, "down", r.atCash.empty() ? 1 : 2));
        break;
      case Left::RecordBrokenOff: Server().InjectFault("POST", CardPath, Fault::BreakOff(1)); break;
      case Left::AnswerLost: companion_.ScriptTerminal("pax", "pay", {Companion::Outcome::LoseAnswer, "", "", 1}); break;
      case Left::NeverSold: companion_.ScriptTerminal("pax", "pay", {Companion::Outcome::NoAnswer, "", "", 1}); break;
    }
    {
      ScopedPresenter presenter;
      presenter->Then(No());  // not now (record it / check the terminal)
      CardTap();
    }
    ASSERT_TRUE(Kept(id));
    // The page says so for a kept reference as for a kept record.
    EXPECT_FALSE(vm->KeptCardSaleText().isEmpty());
    if (r.lookUp == LookUp::Fails) companion_.ScriptTerminal("pax", "", {Companion::Outcome::Error500, "down", "", -1});
    Server().ClearRequests();
    companion_.ClearRequests();
    Toasts.clear();
    {
      ScopedPresenter presenter;
      for (const auto& a : r.atCash) presenter->Then(a);
      CashTap();
    }
    EXPECT_EQ(Posts(CashPath), r.cashPosts);
    EXPECT_EQ(Payments(id, "credit"), r.cardPayments);
    EXPECT_EQ(bool(Kept(id)), r.keptAfter);
    EXPECT_EQ(TerminalPosts("/api/pax/pay"), 0) << "the cash tap sold on the card terminal";
    if (r.lookUp == LookUp::Fails) {
      EXPECT_TRUE(Toasted(Globals::GetTranslatedString("CardTerminalError")));
      ScopedPresenter presenter;
      // Nor does the card button sell while the terminal cannot say.
      CardTap();
      EXPECT_EQ(TerminalPosts("/api/pax/pay"), 0);
      companion_.ClearScripts();
      CardTap();  // the terminal answers again: the sale is found and recorded
      EXPECT_EQ(Payments(id, "credit"), 1);
      EXPECT_FALSE(Kept(id));
    }
    EXPECT_EQ(companion_.SaleCount(reference), r.sales);
  }
}

TEST_F(CardSaleFaultsTest, ACardSaleWhoseLookUpFailsIsNeverSoldAgainUnderAnyReference) {
  struct Row {
    const char* name;
    Companion::Outcome lookUp;
  };
  const Row rows[] = {
      {"look-up answered 500", Companion::Outcome::Error500},
      {"look-up answered 502", Companion::Outcome::Error502},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    companion_.ClearScripts();
    const std::string id = Shown();
    const std::string reference = vm->Timestamp();
    companion_.ScriptTerminal("pax", "pay", {Companion::Outcome::LoseAnswer, "", "", 1});
    companion_.ScriptTerminal("pax", "", {r.lookUp, "down", "", 2});
    Toasts.clear();
    {
      ScopedPresenter presenter;
      presenter->Then(Yes());  // check the terminal: it cannot say
      CardTap();
      CardTap();  // the next tap looks up first: it still cannot say
    }
    EXPECT_EQ(TerminalPosts("/api/pax/pay"), 1);
    EXPECT_TRUE(Toasted(Globals::GetTranslatedString("CardTerminalError")));
    ASSERT_TRUE(Kept(id));
    EXPECT_EQ(Kept(id)->Reference, reference);
    ScopedPresenter presenter;
    CardTap();  // answered now: found and recorded
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    EXPECT_EQ(Payments(id, "credit"), 1);
    EXPECT_FALSE(Kept(id));
    companion_.ClearRequests();
  }
}

// ---- Orders that must not change while a sale is kept ------------------------------------------

TEST_F(CardSaleFaultsTest, VoidCombineAndTransferAreRefusedWhileAnEntryIsKept) {
  struct Row {
    const char* name;
    const char* path;
    std::function<bool(const std::string& id, const std::string& other)> change;
  };
  const Row rows[] = {
      {"void", "/api/Order/void",
       [](const std::string& id, const std::string&) {
         // The floor plan's order: its cards first, then the order.
         const bool cards = QCoro::waitFor(OrderManager::VoidCCTransactions());
         const bool order = CO::VoidOrder(id, std::string("test"), std::string("Ann"), std::string("Ann"), false);
         return cards || order;
       }},
      {"combine", "/v2/Order/combine",
       [](const std::string& id, const std::string& other) {
         return CO::CombineOrders({other, id}, std::string("Ann")) != nullptr;
       }},
      {"transfer", "/api/Order/transfer-items",
       [](const std::string& id, const std::string& other) { return CO::TransferItems(other, id, {"x"}); }},
  };
  for (const bool record : {true, false}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.name) + (record ? ", a kept record" : ", a kept reference"));
      const std::string other = Server().CreateOrder("another-terminal", "to go");
      const std::string id = Shown();
      CreditTransactionNew sale;
      sale.POSReferenceNumber = vm->Timestamp();
      sale.TotalAmount = Decimal::Parse("5.15");
      if (record)
        CardSaleJournal::Local().KeepRecord(id, sale);
      else
        CardSaleJournal::Local().KeepReference(id, vm->Timestamp(), Decimal());
      Server().ClearRequests();
      Toasts.clear();
      EXPECT_FALSE(r.change(id, other));
      EXPECT_EQ(Posts(r.path), 0);
      EXPECT_FALSE(Toasts.empty());
      EXPECT_TRUE(Kept(id));
      CardSaleJournal::Local().Drop(id);
    }
  }
}

// ---- A record the journal cannot keep ---------------------------------------------------------

TEST_F(CardSaleFaultsTest, AnApprovedRecordThatCannotBeWrittenIsHeldPostedAndAskedAgain) {
  struct Row {
    const char* name;
    bool serverRefusesFirst;
    int posts;
  };
  const Row rows[] = {
      {"posted at once", false, 1},
      {"refused, Yes: posted again", true, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Server().ClearFaults();
    const std::string id = Shown();
    const std::string reference = vm->Timestamp();
    if (r.serverRefusesFirst) Server().InjectFault("POST", CardPath, Fault::Refuse(500, "down", 1));
    // The reference is written; every write after it fails.
    static int renames;
    renames = 0;
    SetRenameFunctionForTests([](const char* from, const char* to) {
      if (++renames == 1) return ::rename(from, to);
      errno = EACCES;
      return -1;
    });
    Server().ClearRequests();
    Toasts.clear();
    telemetry->Clear();
    {
      ScopedPresenter presenter;
      presenter->Then(Yes());  // record it now
      CardTap();
    }
    SetRenameFunctionForTests(nullptr);
    EXPECT_EQ(Posts(CardPath), r.posts);
    EXPECT_EQ(Payments(id, "credit"), 1);
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    // Staff are told the sale is held only here, and telemetry has it.
    const std::string told = Globals::GetTranslatedString("CardSaleRecordNotKept");
    ASSERT_FALSE(Toasts.empty());
    EXPECT_EQ(Toasts.front().value_or("").substr(0, told.find("{0}")), told.substr(0, told.find("{0}")));
    EXPECT_FALSE(telemetry->Events().empty());
    EXPECT_FALSE(vm->KeptCardSale());
  }
}

// ---- The journal file -------------------------------------------------------------------------

TEST_F(CardSaleFaultsTest, AFullOrUnreadableJournalSellsNothingOrTellsStaffAtOnce) {
  const std::string id = Shown();
  const std::string reference = vm->Timestamp();
  {
    SCOPED_TRACE("full");
    const auto journal = CardSaleJournal::Local();
    for (std::size_t i = 0; i < CardSaleJournal::MaxEntries; ++i)
      journal.KeepReference("other-" + std::to_string(i), "r" + std::to_string(i), Decimal());
    Toasts.clear();
    ScopedPresenter presenter;
    CardTap();
    EXPECT_EQ(TerminalPosts("/api/pax/pay"), 0);
    ASSERT_EQ(Toasts.size(), 1u);
    EXPECT_NE(Toasts[0].value_or("").find(std::to_string(CardSaleJournal::MaxEntries)), std::string::npos);
    // A kept entry can still be replaced, and dropped.
    journal.KeepReference("other-0", "again", Decimal());
    std::filesystem::remove(journal.File());
  }
  {
    SCOPED_TRACE("unreadable");
    {
      std::ofstream out(CardSaleJournal::Local().File());
      out << "{ not a journal";
    }
    Toasts.clear();
    ScopedPresenter presenter;
    CardTap();
    // Staff are told where the file went; the sale itself goes on with a fresh journal.
    ASSERT_FALSE(Toasts.empty());
    EXPECT_NE(Toasts[0].value_or("").find(".unreadable-"), std::string::npos) << Toasts[0].value_or("");
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    EXPECT_EQ(Payments(id, "credit"), 1);
  }
}

// ---- The sweep ---------------------------------------------------------------------------------

TEST_F(CardSaleFaultsTest, TheSweepSettlesEveryKindOfEntryItCanAndStrandsTheRest) {
  const auto journal = CardSaleJournal::Local();
  // A paid order and a voided one; an open one.
  auto closed = [&](const char* how) {
    const std::string id = Server().CreateOrder("another-terminal", "to go");
    Server().AddLine(id, Plain, 1);
    if (std::string(how) == "paid") Server().AddPayment(id, "cash", 100000);
    return id;
  };
  const std::string paid = closed("paid");
  const std::string open = closed("open");
  // Sold on the terminal: a sale whose answer was lost, for an order closed since.
  const std::string lostOrder = closed("paid");
  ASSERT_TRUE(CommunicationPayment::AuthCC(std::string("LOST-1"), Decimal(5), Decimal(), CreditTerminalType::PAX,
                                           std::string("10.0.0.7"), std::string("10009"), false));
  // A sale recorded on its order (by this terminal's own order server write).
  const std::string recordedOrder = Shown();
  auto charged = CommunicationPayment::AuthCC(std::string("DONE-1"), Decimal(5), Decimal(), CreditTerminalType::PAX,
                                              std::string("10.0.0.7"), std::string("10009"), false);
  ASSERT_TRUE(charged && charged->first && charged->second);
  const CreditTransactionNew recorded(*charged->second, Decimal());
  ASSERT_TRUE(CO::PayCreditCard(recorded));

  CreditTransactionNew stranded = recorded;
  stranded.POSReferenceNumber = "STRANDED-1";
  stranded.CardNum = "************4242";
  journal.KeepRecord(recordedOrder, recorded);                       // listed on its order: goes
  journal.KeepReference(lostOrder, "LOST-1", Decimal());             // found: kept as a record, stranded
  journal.KeepReference(paid, "NEVER-1", Decimal());                 // not found: goes
  journal.KeepRecord(CardSaleJournal::KeyOf(CardWorkKind::Sale, open), stranded);  // open: left to the page
  journal.KeepWork(CardWorkKind::Void, paid, stranded);              // a void record, order closed: stranded
  journal.KeepWork(CardWorkKind::Refund, open, stranded);            // open: stays as it is
  const std::string failing = closed("paid");
  journal.KeepReference(failing, "FAIL-1", Decimal());
  companion_.ScriptTerminal("pax", "", {Companion::Outcome::Error500, "down", "", -1});
  // The failing look-up is the last one asked: the earlier ones are answered.
  companion_.ScriptTerminal("pax", "", {Companion::Outcome::Approve, "", "", 2});

  const int salesBefore = int(companion_.Transactions().size());
  QCoro::waitFor(CardSaleSweep::RunOnWorkerAsync());

  EXPECT_FALSE(Kept(recordedOrder));
  ASSERT_TRUE(Kept(lostOrder));
  EXPECT_TRUE(Kept(lostOrder)->Record);
  EXPECT_TRUE(Kept(lostOrder)->Stranded);
  EXPECT_FALSE(Kept(paid));
  ASSERT_TRUE(Kept(open));
  EXPECT_FALSE(Kept(open)->Stranded);
  ASSERT_TRUE(Kept(CardSaleJournal::KeyOf(CardWorkKind::Void, paid)));
  EXPECT_TRUE(Kept(CardSaleJournal::KeyOf(CardWorkKind::Void, paid))->Stranded);
  ASSERT_TRUE(Kept(CardSaleJournal::KeyOf(CardWorkKind::Refund, open)));
  EXPECT_FALSE(Kept(CardSaleJournal::KeyOf(CardWorkKind::Refund, open))->Stranded);
  ASSERT_TRUE(Kept(failing));
  EXPECT_FALSE(Kept(failing)->Record);
  // The sweep sells nothing; the lost sale stays one sale.
  EXPECT_EQ(int(companion_.Transactions().size()), salesBefore);
  EXPECT_EQ(companion_.SaleCount("LOST-1"), 1);
  EXPECT_EQ(CardSaleSweep::Stranded().size(), 2u);

  // Dismissed only by a staff member with full access to orders.
  Staff clerk;
  EXPECT_FALSE(CardSaleSweep::Dismiss(lostOrder, clerk));
  EXPECT_TRUE(Kept(lostOrder));
  Staff manager;
  manager.NickName = "Ann";
  manager.GroupedPermissions = std::make_shared<StaffPermissions>();
  manager.GroupedPermissions->FullAccessOrders = true;
  EXPECT_FALSE(CardSaleSweep::Dismiss(open, manager)) << "an entry that is not stranded stays";
  telemetry->Clear();
  EXPECT_TRUE(CardSaleSweep::Dismiss(lostOrder, manager));
  EXPECT_FALSE(Kept(lostOrder));
  ASSERT_FALSE(telemetry->Events().empty());  // who dismissed which sale
}

}  // namespace
}  // namespace velk
