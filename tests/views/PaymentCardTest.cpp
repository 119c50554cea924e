// The payment page's card tender on the order-server and companion stand-ins over real HTTP,
// with a scripted presenter: a sale per terminal maker and outcome, amounts (tip, surcharge,
// offline), the guards of the card button, and the sales whose answer or record went missing:
// each ends with the card charged once and one payment on the order, also across a restart.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <qcoro/qcorotimer.h>

#include <filesystem>
#include <thread>

#include "data/BranchData.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/TelemetryService.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include "views/order/OrderTreeView.h"
#include "views/payment/PaymentPage.h"
#include "views/payment/PaymentViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Companion = standins::CompanionServiceServer;
using standins::Fault;
using standins::Json;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

constexpr int ManagerID = 1;
constexpr int Plain = 1002;
constexpr const char* SalePath = "v2/Payment/credit-card";

DialogAnswer Yes() { return ScriptedPresenter::Button(DiagResult::Primary); }
DialogAnswer No() { return ScriptedPresenter::Button(DiagResult::Secondary); }

class PaymentCardTest : public testing::PaymentPageFixture {
 protected:
  void SetUp() override {
    PaymentPageFixture::SetUp();
    if (HasFatalFailure()) return;
    // Short limits: a peer that never answers is given up on quickly.
    CO::ResetForTests(http::Limits{std::chrono::seconds(2), {}, std::chrono::seconds(1)});
    ASSERT_TRUE(CO::SetNewLocalIP(Server().BaseUrl()));
    companion_.SetNoAnswerHold(std::chrono::seconds(20));
    CommunicationPayment::SetTimeouts({std::chrono::milliseconds(800), std::chrono::milliseconds(800),
                                       std::chrono::milliseconds(800), std::chrono::milliseconds(800)});
    UseTerminal(CreditTerminalType::PAX, "10.0.0.7");
    std::filesystem::remove(CardSaleJournal::Local().File());
    overlay_ = StateManager::POSIsBusyEvent.Subscribe(
        [this](const void*, const BlockEventArgs& e) { overlayUp_ += e.IsBlock ? 1 : -1; });
    TelemetryService::SetSink(telemetry);
  }
  void TearDown() override {
    TelemetryService::SetSink(nullptr);
    PaymentPageFixture::TearDown();
    CommunicationPayment::ResetForTests();
  }

  static void UseTerminal(CreditTerminalType type, std::optional<std::string> ip, bool tipAndSignature = false) {
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CreditTerminalType = type;
    terminal->CreditTerminalIP = std::move(ip);
    terminal->RequestCCTip = tipAndSignature;
    terminal->RequestCCSignature = tipAndSignature;
    Globals::SetTerminalSettings(terminal);
  }

  // A to-go order with `lines` plain lines, locked by this terminal and shown by the page.
  std::string Shown(int lines = 1, const char* type = "to go") {
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    const std::string id = Server().CreateOrder(PosID, type);
    if (lines > 0) Server().AddLine(id, Plain, lines);
    EXPECT_TRUE(CO::LockOrder(id));
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    page->NavigatedTo(QVariant());
    return id;
  }
  // A card tap past the cooldown of an earlier tap on the same page, to its end.
  void Tap() {
    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditAsync());
  }

  int Posts() { return PostsTo(SalePath); }
  int PostsTo(const std::string& path) {
    int n = 0;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == "/" + path) ++n;
    return n;
  }
  // The card payments of an order as the order server holds it: "credit" (EBT is listed so too;
  // these tests pay by card only).
  std::vector<std::shared_ptr<PaymentDetail>> CardPayments(const std::string& id) {
    const auto text = Server().OrderText(id);
    std::vector<std::shared_ptr<PaymentDetail>> cards;
    const auto order = text ? CO::ReadRecord<Order>(*text) : nullptr;
    if (order)
      for (const auto& p : order->PaymentList)
        if (p && p->PaymentType == "credit") cards.push_back(p);
    return cards;
  }
  // The body of the last card record posted.
  Json LastPost() {
    const auto requests = Server().Requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
      if (it->Method == "POST" && it->Path == std::string("/") + SalePath) return Json::parse(it->Body);
    return Json();
  }
  static int Shows(const ScriptedPresenter& p, const std::string& dialog) {
    return int(std::count_if(p.Requests.begin(), p.Requests.end(), [&](const DialogRequest& r) { return r.Dialog == dialog; }));
  }
  std::vector<standins::RecordedRequest> TerminalRequests(const std::string& method) const {
    std::vector<standins::RecordedRequest> list;
    for (const auto& r : companion_.Requests())
      if (r.Method == method && r.Path.find("/api/printv2") != 0 && r.Path.find("/api/pole-display") != 0) list.push_back(r);
    return list;
  }
  static Json Body(const standins::RecordedRequest& r) { return Json::parse(r.Body); }
  std::optional<CardSaleEntry> Kept(const std::string& id) const { return CardSaleJournal::Local().Find(id); }
  void ExpectOverlayDown() const { EXPECT_EQ(overlayUp_, 0) << "the busy overlay was left up"; }
  // The end of every flow: the card charged once, one payment under the sale's reference on the
  // order, nothing left in the journal, the overlay down.
  void ExpectChargedOnceAndRecorded(const std::string& id, const std::string& reference) {
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    const auto cards = CardPayments(id);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->POSReferenceNumber, reference);
    EXPECT_FALSE(Kept(id));
    ExpectOverlayDown();
  }

  // Simulates a restart of the terminal: a fresh view model and page, entering the same order.
  void Restart() {
    page.reset();
    PaymentViewModel::ResetForTests();
    OrderManager::ResetForTests();
    page = std::make_unique<PaymentPage>();
    vm = page->viewModel();
    page->NavigatedTo(QVariant());
  }

  // The "Payment" events' messages.
  std::vector<std::string> PaymentEvents() const {
    std::vector<std::string> messages;
    for (const auto& e : telemetry->Events())
      if (e.Name == "Payment")
        for (const auto& [key, value] : e.Properties)
          if (key == "message") messages.push_back(value.value_or(""));
    return messages;
  }

  std::shared_ptr<RecordingTelemetrySink> telemetry = std::make_shared<RecordingTelemetrySink>();

 private:
  SubscriptionId overlay_{};
  int overlayUp_ = 0;
};

// ---- A sale per maker -----------------------------------------------------------------------

TEST_F(PaymentCardTest, ASaleOnEachMakersTerminalIsChargedOnceAndRecordedDeclinedOrFoundByItsReference) {
  struct Maker {
    CreditTerminalType type;
    const char* target;
    std::optional<std::string> ip;  // CardConnect: the terminal's serial number
    const char* port;
  };
  const Maker makers[] = {
      {CreditTerminalType::Dejavoo, "dejavoo", "10.0.0.5", "8443"},
      {CreditTerminalType::PAX, "pax", "10.0.0.7", "10009"},
      {CreditTerminalType::Clover, "clover", std::nullopt, ""},
      {CreditTerminalType::CardConnect, "cardconnect", "HSN-0042", nullptr},
  };
  enum class Outcome { Approve, Decline, AnswerLost };
  for (const auto& m : makers) {
    for (const Outcome outcome : {Outcome::Approve, Outcome::Decline, Outcome::AnswerLost}) {
      const char* names[] = {" approves", " declines", " approves, its answer lost"};
      SCOPED_TRACE(std::string(m.target) + names[int(outcome)]);
      const bool approve = outcome != Outcome::Decline;
      UseTerminal(m.type, m.ip);
      companion_.ClearScripts();
      if (outcome == Outcome::Decline)
        companion_.ScriptTerminal(m.target, "pay", {Companion::Outcome::Decline, "DECLINED", "", 1});
      if (outcome == Outcome::AnswerLost)
        companion_.ScriptTerminal(m.target, "pay", {Companion::Outcome::LoseAnswer, "", "", 1});
      const std::string id = Shown();
      const std::string reference = vm->Timestamp();
      const Decimal due = vm->AmountDue();
      companion_.ClearRequests();
      Server().ClearRequests();
      Toasts.clear();
      ScopedPresenter presenter;
      presenter->Then(Yes());  // check the terminal for the sale

      Tap();

      const auto sales = TerminalRequests("POST");
      ASSERT_FALSE(sales.empty());
      EXPECT_EQ(sales.front().Path, std::string("/api/") + m.target + "/pay");
      const Json body = Body(sales.front());
      EXPECT_EQ(body.value("ecrRefNum", ""), reference);
      if (m.port) {
        EXPECT_EQ(body.value("terminalPort", ""), m.port);
        EXPECT_EQ(body["terminalIP"], m.ip ? Json(*m.ip) : Json(nullptr));
      } else {
        EXPECT_EQ(body.value("hsn", ""), *m.ip);
      }
      // The look-up: by query on Dejavoo and PAX, by the reference in the path on the others.
      const auto lookups = TerminalRequests("GET");
      ASSERT_EQ(lookups.size(), outcome == Outcome::AnswerLost ? 1u : 0u);
      if (!lookups.empty()) {
        const bool byQuery = m.port && *m.port;
        EXPECT_EQ(lookups[0].Path, std::string("/api/") + m.target + (byQuery ? "/" : "/" + reference));
        EXPECT_NE(lookups[0].Target.find(reference), std::string::npos);
      }
      EXPECT_EQ(companion_.SaleCount(reference), approve ? 1 : 0);
      EXPECT_EQ(Posts(), approve ? 1 : 0);
      const auto cards = CardPayments(id);
      ASSERT_EQ(cards.size(), approve ? 1u : 0u);
      if (approve) {
        EXPECT_EQ(cards[0]->POSReferenceNumber, reference);
        EXPECT_EQ(cards[0]->PaidAmount, due + vm->GetCCSurchargeValue(due));  // the branch's card surcharge
        EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 1);
      } else {
        EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{std::string("DECLINED")});
        // Another try uses the same reference; Clover's sales take a fresh one.
        EXPECT_EQ(vm->Timestamp() == reference, m.type != CreditTerminalType::Clover);
      }
      EXPECT_EQ(Shows(*presenter, DialogManager::Names::MessageDialog), outcome == Outcome::AnswerLost ? 1 : 0);
      EXPECT_TRUE(CardSaleJournal::Local().Entries().empty());
      ExpectOverlayDown();
    }
  }
}

// ---- Amounts --------------------------------------------------------------------------------

TEST_F(PaymentCardTest, TheTipIsTakenFromTheTypedAmountAndTheSurchargeAddedToTheRest) {
  struct Case {
    const char* name;
    CreditTerminalType type;
    int mode, surchargeType;
    const char* surcharge;
    const char* typed;
    const char* tips;  // of the order, not yet paid
    const char* sale;  // asked of the terminal, without the tip
    const char* tip;
    const char* charged;  // CreditCardSurchargeCharge
  };
  const Case cases[] = {
      {"3 percent on the part without the tip", CreditTerminalType::PAX, 0, 0, "3", "5000", "5.00", "46.35", "5.00", "1.35"},
      {"a fixed surcharge on every terminal sale", CreditTerminalType::PAX, 0, 1, "2", "1000", "0", "12.00", "0", "2.00"},
      {"the cash-discount mode charges no surcharge", CreditTerminalType::PAX, 1, 1, "2", "1000", "0", "10.00", "0", "0"},
      {"tips above the amount: the whole amount is tip", CreditTerminalType::PAX, 0, 1, "2", "300", "5.00", "2.00", "3.00", "2.00"},
      {"offline: no terminal, no surcharge", CreditTerminalType::None, 0, 1, "2", "1000", "5.00", nullptr, "5.00", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseTerminal(c.type, "10.0.0.7");
    auto tips = BranchData::Current()->Tips();
    ASSERT_TRUE(tips);
    tips->PaymentAdjustmentMode = c.mode;
    tips->CreditCardSurchargeType = c.surchargeType;
    tips->CreditCardSurchargeValue = Decimal::Parse(c.surcharge);
    Shown(20);
    ASSERT_TRUE(CO::SetOrderTips(Decimal::Parse(c.tips)));
    vm->Reset();
    const Decimal due = vm->AmountDue();
    ASSERT_TRUE(due > Decimal::Parse(c.typed) / Decimal(100));
    companion_.ClearRequests();
    Server().ClearRequests();
    Type(c.typed);

    Tap();

    const auto sales = TerminalRequests("POST");
    ASSERT_EQ(sales.size(), c.sale ? 1u : 0u);
    if (c.sale) {
      EXPECT_EQ(Decimal::Parse(Body(sales[0])["amount"].dump()), Decimal::Parse(c.sale));
      EXPECT_EQ(Decimal::Parse(Body(sales[0])["tip"].dump()), Decimal::Parse(c.tip));
    }
    ASSERT_EQ(Posts(), 1);
    const Json posted = LastPost();
    EXPECT_EQ(Decimal::Parse(posted["TipAmount"].dump()), Decimal::Parse(c.tip));
    EXPECT_EQ(Decimal::Parse(posted.value("CreditCardSurchargeCharge", Json(0)).dump()), Decimal::Parse(c.charged));
    if (!c.sale) {
      EXPECT_EQ(posted["CardType"], "Offline Payment");
    }
    // The typed amount is what the order owes less; the surcharge is the card's own.
    EXPECT_EQ(vm->AmountDue(), due - Decimal::Parse(c.typed) / Decimal(100));
    ExpectOverlayDown();
  }
}

TEST_F(PaymentCardTest, TheTerminalAsksForATipAndSignatureOnlyAwayFromADineInTable) {
  struct Case {
    const char* name;
    const char* type;
    const char* table;
    bool asks;
  };
  const Case cases[] = {
      {"to go", "to go", nullptr, true},
      {"dine-in at a table", "stay", "T1", false},
      {"dine-in without a table", "stay", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseTerminal(CreditTerminalType::Dejavoo, "10.0.0.5", true);
    Shown(1, c.type);
    if (c.table) {
      ASSERT_TRUE(CO::SetOrderTable(std::string(c.table)));
      vm->Reset();
    }
    companion_.ClearRequests();
    ScopedPresenter presenter;
    Tap();
    const auto sales = TerminalRequests("POST");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_EQ(Body(sales[0])["requestTip"], c.asks);
    EXPECT_EQ(Body(sales[0])["requestSignature"], c.asks);
  }
}

// ---- Guards of the button -------------------------------------------------------------------

TEST_F(PaymentCardTest, ATapThatMustNotChargeAsksNoTerminal) {
  enum class Setup { ZeroTyped, NothingDue, NoAddress, NoRight, WithinCooldown };
  struct Case {
    const char* name;
    Setup setup;
    std::vector<std::string> infos;  // info toasts
  };
  const Case cases[] = {
      {"0 typed", Setup::ZeroTyped, {}},
      {"nothing due: a fixed surcharge alone would be charged", Setup::NothingDue, {}},
      {"a terminal without its address", Setup::NoAddress, {"SetupIncomplete"}},
      {"no right to take cards", Setup::NoRight, {}},
      {"a second tap within two seconds", Setup::WithinCooldown, {}},
  };
  auto tips = BranchData::Current()->Tips();
  tips->PaymentAdjustmentMode = 0;
  tips->CreditCardSurchargeType = 1;
  tips->CreditCardSurchargeValue = Decimal(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UseTerminal(CreditTerminalType::PAX, c.setup == Setup::NoAddress ? std::optional<std::string>() : "10.0.0.7");
    const std::string id = Shown(c.setup == Setup::NothingDue ? 0 : 1);
    StateManager::SetStaff(c.setup == Setup::NoRight ? std::make_shared<Staff>(std::string("Ann"))
                                                     : BranchData::GetStaff(ManagerID));
    if (c.setup == Setup::ZeroTyped) Type("0");
    std::vector<std::string> infos;
    const auto sub = StateManager::ToastEvent.Subscribe([&](const void*, NoticeType t, const std::optional<std::string>& text) {
      if (t == NoticeType::Info) infos.push_back(text.value_or(""));
    });
    companion_.ClearRequests();
    Server().ClearRequests();
    ScopedPresenter presenter;  // the passcode prompt of a member without the right: closed

    if (c.setup == Setup::WithinCooldown) {
      Type("100");  // a part: the order stays open for a second charge
      Tap();
      QCoro::waitFor(page->CreditAsync());  // at once: ignored
      EXPECT_EQ(TerminalRequests("POST").size(), 1u);
      EXPECT_EQ(CardPayments(id).size(), 1u);
    } else {
      Tap();
      EXPECT_TRUE(TerminalRequests("POST").empty());
      EXPECT_EQ(Posts(), 0);
    }
    StateManager::ToastEvent.Unsubscribe(sub);
    std::vector<std::string> expected;
    for (const auto& key : c.infos) expected.push_back(Globals::GetTranslatedString(key));
    EXPECT_EQ(infos, expected);
    EXPECT_FALSE(Kept(id));
    ExpectOverlayDown();
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

TEST_F(PaymentCardTest, TheFirstTapOnANewPageCountsAndAnotherWithinTwoSecondsDoesNot) {
  page = std::make_unique<PaymentPage>();  // made just now: no card tap yet
  vm = page->viewModel();
  const std::string id = Shown();
  Type("100");  // a part: the order stays open for a second charge
  companion_.ClearRequests();
  ScopedPresenter presenter;
  QCoro::waitFor(page->CreditAsync());
  EXPECT_EQ(TerminalRequests("POST").size(), 1u);
  QCoro::waitFor(page->CreditAsync());  // at once: ignored
  EXPECT_EQ(TerminalRequests("POST").size(), 1u);
  EXPECT_EQ(CardPayments(id).size(), 1u);
  ExpectOverlayDown();
}

TEST_F(PaymentCardTest, WithoutAJournalToKeepTheReferenceTheCardIsNotCharged) {
  const std::string id = Shown();
  SetRenameFunctionForTests([](const char*, const char*) {
    errno = EACCES;
    return -1;
  });
  companion_.ClearRequests();
  Toasts.clear();
  Tap();
  SetRenameFunctionForTests(nullptr);
  EXPECT_TRUE(TerminalRequests("POST").empty());
  EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{Globals::GetTranslatedString("CardSaleNotKept")});
  EXPECT_TRUE(CardPayments(id).empty());
  EXPECT_EQ(PaymentEvents().size(), 1u);
  ExpectOverlayDown();
}

TEST_F(PaymentCardTest, TheSaleRunsOnAWorkerAndWhatArrivesMeanwhileWaitsForItsEnd) {
  const std::string id = Shown();
  const std::string reference = vm->Timestamp();
  companion_.ScriptTerminal("pax", "pay", {Companion::Outcome::NoAnswer, "", "", 1});
  CommunicationPayment::SetTimeouts({std::chrono::seconds(3), std::chrono::seconds(3), std::chrono::seconds(3),
                                     std::chrono::seconds(3)});
  ScopedPresenter presenter;
  presenter->Then(No());
  auto sale = page->CreditAsync();  // the page's first tap
  // The terminal holds the sale while the page keeps running.
  ASSERT_TRUE(test::SpinUntil([&] { return !TerminalRequests("POST").empty(); }));
  EXPECT_FALSE(sale.isReady());
  EXPECT_TRUE(vm->CardSaleRunning());
  // The reference was kept before the terminal was asked.
  const auto kept = Kept(id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Reference, reference);
  // Another tap does nothing; a LAN update waits for the sale's end.
  page->ExpireCardCooldown();
  auto again = page->CreditAsync();
  EXPECT_TRUE(again.isReady());
  auto lan = page->LanUpdateAsync("paid");
  auto check = page->CheckAndHandleInvoiceClosedAsync();
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_FALSE(lan.isReady());
  EXPECT_FALSE(check.isReady());
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);

  ASSERT_TRUE(test::SpinUntil([&] { return sale.isReady(); }, std::chrono::seconds(10)));
  EXPECT_EQ(TerminalRequests("POST").size(), 1u);
  ASSERT_TRUE(test::SpinUntil([&] { return lan.isReady() && check.isReady(); }));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  ExpectOverlayDown();
}

// ---- Answers that went missing --------------------------------------------------------------

TEST_F(PaymentCardTest, AnUnansweredSaleIsLookedUpBeforeTheCardIsChargedAgain) {
  enum class Lost { Nothing, Answer, BrokenOff };
  struct Case {
    const char* name;
    Lost lost;  // what the terminal did with the first request
    std::vector<DialogAnswer> answers;
    bool recordedAtOnce;  // by the first tap's look-up
    bool clover = false;
  };
  const Case cases[] = {
      {"no answer, Yes finds nothing, No", Lost::Nothing, {Yes(), No()}, false},
      {"answer lost, Yes finds the sale", Lost::Answer, {Yes()}, true},
      {"answer lost, No: the next tap finds it", Lost::Answer, {No()}, false},
      {"answer broken off, Yes finds the sale", Lost::BrokenOff, {Yes()}, true},
      // Clover keeps the reference of an unanswered sale like every other terminal.
      {"Clover, answer lost, No: the next tap finds it", Lost::Answer, {No()}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = c.clover ? "clover" : "pax";
    UseTerminal(c.clover ? CreditTerminalType::Clover : CreditTerminalType::PAX, "10.0.0.7");
    companion_.ClearScripts();
    companion_.ClearFaults();
    if (c.lost == Lost::BrokenOff)
      companion_.InjectFault("POST", "/api/" + target + "/pay", Fault::BreakOff(1));
    else
      companion_.ScriptTerminal(target, "pay", {c.lost == Lost::Answer ? Companion::Outcome::LoseAnswer : Companion::Outcome::NoAnswer, "", "", 1});
    const std::string id = Shown();
    const std::string reference = vm->Timestamp();
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);

    Tap();

    EXPECT_EQ(Shows(*presenter, DialogManager::Names::MessageDialog), int(c.answers.size()));
    EXPECT_EQ(CardPayments(id).size(), c.recordedAtOnce ? 1u : 0u);
    if (!c.recordedAtOnce) {
      ASSERT_TRUE(Kept(id));
      EXPECT_EQ(vm->Timestamp(), reference);
      // The next tap asks the terminal for the sale first; without one it sells under the
      // same reference.
      Tap();
    }
    ExpectChargedOnceAndRecorded(id, reference);
    EXPECT_NE(vm->Timestamp(), reference);
  }
}

TEST_F(PaymentCardTest, AnApprovedSaleTheOrderServerDidNotTakeIsRecordedOnceNeverChargedAgain) {
  enum class Miss { Refused, BrokenOff, Unanswered };
  struct Case {
    const char* name;
    Miss miss;
    DialogAnswer answer;  // to "record it now?"
    int posts;            // of the card record, all tries
  };
  const Case cases[] = {
      {"refused, Yes", Miss::Refused, Yes(), 2},
      {"unanswered, Yes", Miss::Unanswered, Yes(), 2},
      // The server took it but its answer broke off: the order read shows it, nothing is posted.
      {"broken off, Yes", Miss::BrokenOff, Yes(), 1},
      {"refused, No: the next tap records it", Miss::Refused, No(), 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    const std::string id = Shown();
    const std::string reference = vm->Timestamp();
    const Decimal due = vm->AmountDue();
    const std::string path = std::string("/") + SalePath;
    switch (c.miss) {
      case Miss::Refused: Server().InjectFault("POST", path, Fault::Refuse(500, "The server is busy.", 1)); break;
      case Miss::BrokenOff: Server().InjectFault("POST", path, Fault::BreakOff(1)); break;
      case Miss::Unanswered: Server().InjectFault("POST", path, Fault::NeverAnswer(1)); break;
    }
    Server().ClearRequests();
    telemetry->Clear();
    ScopedPresenter presenter;
    presenter->Then(c.answer);

    Tap();

    if (c.answer.Result == DiagResult::Secondary) {
      // Kept and shown until recorded; a tap records it and sells nothing.
      ASSERT_TRUE(Kept(id) && Kept(id)->Record);
      EXPECT_TRUE(vm->KeptCardSale());
      EXPECT_FALSE(vm->KeptCardSaleText().isEmpty());
      EXPECT_TRUE(CardPayments(id).empty());
      Type("100");
      Tap();
    }
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    EXPECT_EQ(Posts(), c.posts);
    const auto cards = CardPayments(id);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0]->PaidAmount, due + vm->GetCCSurchargeValue(due));  // the branch's card surcharge
    EXPECT_FALSE(Kept(id));
    EXPECT_FALSE(vm->KeptCardSale());
    EXPECT_TRUE(vm->KeptCardSaleText().isEmpty());
    // Reported when kept, and again when recorded.
    const auto events = PaymentEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[0].find("not recorded"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find("recorded"), std::string::npos) << events[1];
    ExpectOverlayDown();
  }
}

TEST_F(PaymentCardTest, AfterARestartAKeptSaleIsRecordedAndAKeptReferenceLookedUp) {
  enum class Left { ApprovedNotRecorded, AnswerLost };
  struct Case {
    const char* name;
    Left left;
  };
  const Case cases[] = {
      {"restart after the sale: the approved record", Left::ApprovedNotRecorded},
      {"restart during the sale: the reference", Left::AnswerLost},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearFaults();
    companion_.ClearScripts();
    const std::string id = Shown();
    const std::string reference = vm->Timestamp();
    if (c.left == Left::ApprovedNotRecorded)
      Server().InjectFault("POST", std::string("/") + SalePath, Fault::Refuse(500, "down", 1));
    else
      companion_.ScriptTerminal("pax", "pay", {Companion::Outcome::LoseAnswer, "", "", 1});
    {
      ScopedPresenter presenter;
      presenter->Then(No());
      Tap();
    }
    ASSERT_TRUE(Kept(id));
    ASSERT_TRUE(CardPayments(id).empty());

    Restart();
    EXPECT_EQ(vm->Timestamp(), reference);
    // A kept reference is shown as a kept record is: the sale may have gone through.
    EXPECT_FALSE(vm->KeptCardSaleText().isEmpty());
    ScopedPresenter presenter;
    Tap();

    ExpectChargedOnceAndRecorded(id, reference);
  }
}

TEST_F(PaymentCardTest, AnOrderReadThatShowsTheKeptSaleDropsIt) {
  // The sale was recorded before the terminal went down (from another try, or by hand).
  const std::string id = Shown();
  const std::string reference = vm->Timestamp();
  Server().InjectFault("POST", std::string("/") + SalePath, Fault::BreakOff(1));
  {
    ScopedPresenter presenter;
    presenter->Then(No());
    Tap();
  }
  ASSERT_TRUE(Kept(id));
  EXPECT_EQ(CardPayments(id).size(), 1u);
  // Entering the page reads the order: it lists the payment, so nothing stays kept.
  Restart();
  EXPECT_FALSE(Kept(id));
  EXPECT_TRUE(vm->KeptCardSaleText().isEmpty());
  EXPECT_NE(vm->Timestamp(), reference);
}

// ---- On screen ------------------------------------------------------------------------------

class PaymentCardScreens : public PaymentCardTest {
 protected:
  void TearDown() override {
    shown_.reset();
    ThemeManager::ResetForTests();
    PaymentCardTest::TearDown();
  }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(PaymentCardScreens, ThePaymentPageShowsAKeptSaleUntilItIsRecorded) {
  const std::string id = Shown(3);
  Server().InjectFault("POST", std::string("/") + SalePath, Fault::Refuse(500, "down", 1));
  {
    ScopedPresenter presenter;
    presenter->Then(No());
    Type("1000");
    Tap();
  }
  ASSERT_TRUE(Kept(id));
  page.reset();
  PaymentViewModel::ResetForTests();
  PaymentPage* shown = test::ShowPage<PaymentPage>(shown_, "PaymentPage.qml");
  ASSERT_TRUE(shown);
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("keptCardSaleLine") != nullptr; }));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("keptCardSaleLine")->isVisible(); }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("payment-card-kept");

  ScopedPresenter presenter;
  QCoro::waitFor(shown->CreditAsync());  // the new page's first tap
  EXPECT_TRUE(test::SpinUntil([&] { return !shown_->Find("keptCardSaleLine")->isVisible(); }));
}

}  // namespace
}  // namespace velk
