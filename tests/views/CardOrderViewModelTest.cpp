// The card orders' view models against the order-server and cloud stand-ins over HTTP: which
// kinds of card order a staff member may start; the lines of the card order being edited, the
// selection after each request and after a refused one; the certificates offered; the payment
// page's keypad and quick cash amounts; a cash payment that closes the card order; the card
// sale kept when its record's answer was lost, and the card-order reads that settle it.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <algorithm>
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/Staff.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/core/StateManager.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "views/cardorder/CardOrderForkPage.h"
#include "views/cardorder/CardOrderForkViewModel.h"
#include "views/cardorder/CardOrderViewModel.h"
#include "views/cardorder/CardPaymentViewModel.h"
#include "views/cardorder/GiftCardView.h"
#include "views/cardorder/GiftPaymentPage.h"
#include "views/cardorder/VelkGiftCardHistoryDialog.h"
#include "shell/DialogsViews/DialogRegistry.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::DemoBranchFixture;

Decimal D(const char* text) { return Decimal::Parse(text); }

// ---- Who may start what ---------------------------------------------------------------------

TEST(CardOrderForkViewModelTest, ButtonsFollowThePermissionsAndTheNoticeIgnoresHouseAccounts) {
  struct Case {
    const char* name;
    std::function<void(StaffPermissions&)> grant;
    bool signedIn;
    bool gift, cert, loyalty, house, notice;
  };
  const std::vector<Case> cases = {
      {"gift cards and house accounts", [](StaffPermissions& p) { p.GiftCardSell = p.CreateHouseAccount = true; }, true,
       true, false, false, true, false},
      {"house accounts alone", [](StaffPermissions& p) { p.CreateHouseAccount = true; }, true, false, false, false, true,
       true},
      {"certificates and membership reloads", [](StaffPermissions& p) { p.CertificateSell = p.RewardReload = true; },
       true, false, true, true, false, false},
      {"nothing", [](StaffPermissions&) {}, true, false, false, false, false, true},
      {"nobody signed in", [](StaffPermissions& p) { p.GiftCardSell = true; }, false, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::ResetForTests();
    CardOrderForkViewModel::ResetForTests();
    auto staff = std::make_shared<Staff>();
    staff->GroupedPermissions = std::make_shared<StaffPermissions>();
    c.grant(*staff->GroupedPermissions);
    if (c.signedIn) StateManager::SetStaff(staff);
    auto* vm = CardOrderForkViewModel::GetInstance();
    vm->InitViewForStaff();
    EXPECT_EQ(vm->ShowGift(), c.gift);
    EXPECT_EQ(vm->ShowCert(), c.cert);
    EXPECT_EQ(vm->ShowLoyalty(), c.loyalty);
    EXPECT_EQ(vm->ShowHouseAccount(), c.house);
    EXPECT_EQ(vm->ShowNoPermission(), c.notice);
  }
  CardOrderForkViewModel::ResetForTests();
  StateManager::ResetForTests();
}

// ---- The card order being edited ------------------------------------------------------------

class CardOrderFlowTest : public DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    Globals::SetTerminalSettings(terminal);
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    CardOrderViewModel::ResetForTests();
    vm = CardOrderViewModel::GetInstance();
  }
  void TearDown() override {
    CardOrderViewModel::ResetForTests();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    DemoBranchFixture::TearDown();
  }

  void Start(const char* kind) {
    vm->SetCardOrder(CO::CreateCardOrder(kind, std::nullopt, std::nullopt, std::nullopt));
    ASSERT_TRUE(vm->CardOrder());
  }
  GiftCard Card(const char* number, int issuedBy = 0, const char* balance = "0") {
    GiftCard card(std::string{number});
    card.IssuedBy = issuedBy;
    card.Balance = D(balance);
    return card;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& d : vm->CardOrder()->DetailsList) names.push_back(vm->DisplayedName(*d));
    return names;
  }
  std::string Selected() const { return vm->SelectedDetail() ? vm->DisplayedName(*vm->SelectedDetail()) : "none"; }

  standins::CloudServer cloud_{standins::BranchCatalog::DemoBranchText()};
  CardOrderViewModel* vm = nullptr;
};

TEST_F(CardOrderFlowTest, GiftCardLinesAreAddedSelectedPricedAndRemoved) {
  Start("gift card");
  vm->AddItem(Card("7000000000001234"));
  // A new card: no balance and nothing to load yet.
  ASSERT_EQ(vm->CardOrder()->DetailsList.size(), 1u);
  EXPECT_FALSE(vm->CardOrder()->DetailsList[0]->IsExistingCard());
  EXPECT_EQ(vm->CardOrder()->DetailsList[0]->SubtotalAmount, D("0"));
  vm->AddItem(Card("6000111122223333", 1, "50.00"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"****1234", "****3333"}));
  EXPECT_EQ(Selected(), "****3333");
  ASSERT_TRUE(vm->CardOrder()->DetailsList[1]->CardBalance);
  EXPECT_EQ(*vm->CardOrder()->DetailsList[1]->CardBalance, D("50.00"));

  vm->SetPriceOverride(D("10.00"));
  EXPECT_EQ(vm->CardOrder()->TotalAmount, D("10.00"));
  EXPECT_EQ(Selected(), "****3333");
  EXPECT_EQ(Last().Query.value_or(""), "detail_id=" + vm->CardOrder()->DetailsList[1]->ID.value_or("") + "&amount=10.00");

  // The zero line goes when the server drops what is extraneous.
  vm->SetCardOrder(CO::RemoveExtraneousGiftCardDetails());
  EXPECT_EQ(Names(), (std::vector<std::string>{"****3333"}));

  vm->RemoveDetail();
  EXPECT_TRUE(vm->CardOrder()->DetailsList.empty());
  EXPECT_EQ(Selected(), "none");
  // Nothing selected: the line requests send nothing.
  const auto before = Server().RequestCount();
  vm->AddQuantity(1);
  vm->SetQuantity(3);
  vm->SetPriceOverride(D("5.00"));
  vm->RemoveDetail();
  EXPECT_EQ(Server().RequestCount(), before);
}

TEST_F(CardOrderFlowTest, CertificateLinesCountUpAndDownAndARefusalKeepsTheCardOrderAndSelection) {
  vm->ReloadCertificates();
  ASSERT_EQ(vm->CertificateList().size(), 1u);
  const Certificate certificate = *vm->CertificateList()[0];
  Start("certificate");
  vm->AddItem(certificate);
  vm->AddItem(certificate);
  ASSERT_EQ(vm->CardOrder()->DetailsList.size(), 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"$25 Dinner Certificate", "$25 Dinner Certificate"}));
  EXPECT_EQ(vm->CardOrder()->TotalAmount, D("40.00"));  // priced at the selling price
  const auto second = vm->SelectedDetail();
  ASSERT_EQ(second, vm->CardOrder()->DetailsList[1]);

  vm->AddQuantity(1);
  EXPECT_EQ(vm->SelectedDetail()->Quantity, 2);
  EXPECT_EQ(vm->CardOrder()->TotalAmount, D("60.00"));

  // Refused (a negative quantity): card order and selection stay.
  const auto kept = vm->CardOrder();
  const auto selected = vm->SelectedDetail();
  Toasts.clear();
  vm->SetQuantity(-1);
  EXPECT_EQ(vm->CardOrder(), kept);
  EXPECT_EQ(vm->SelectedDetail(), selected);
  EXPECT_EQ(Toasts.size(), 1u);

  // Down from 1 asks for 0, which removes the line; the last line left is selected.
  vm->SetSelectedDetail(vm->CardOrder()->DetailsList[0]);
  vm->AddQuantity(-1);
  EXPECT_EQ(Last().Query.value_or("").substr(Last().Query.value_or("").find("&")), "&quantity=0");
  ASSERT_EQ(vm->CardOrder()->DetailsList.size(), 1u);
  EXPECT_EQ(vm->SelectedDetail(), nullptr);
  vm->SetSelectedDetail(vm->CardOrder()->DetailsList[0]);
  vm->RemoveDetail();
  EXPECT_TRUE(vm->CardOrder()->DetailsList.empty());
  EXPECT_EQ(vm->SelectedDetail(), nullptr);
}

TEST_F(CardOrderFlowTest, OnlyCertificatesWhoseFirstBranchEntrySellsAreOffered) {
  const std::string branch = cloud_.BranchID();
  cloud_.SetCollection("certificates", R"([
    {"ID": 1, "Name": "Sells", "Amt": 25.0, "Price": 20.0,
     "SummaryList": [{"BranchID": ")" + branch + R"(", "CanSell": true}]},
    {"ID": 2, "Name": "First entry does not sell", "Amt": 50.0, "Price": 45.0,
     "SummaryList": [{"BranchID": ")" + branch + R"(", "CanSell": false}, {"BranchID": ")" + branch + R"(", "CanSell": true}]},
    {"ID": 3, "Name": "Elsewhere only", "Amt": 10.0, "Price": 9.0,
     "SummaryList": [{"BranchID": "branch-elsewhere", "CanSell": true}]},
    {"ID": 4, "Name": "Also sells", "Amt": 10.0, "Price": 9.0,
     "SummaryList": [{"BranchID": ")" + branch + R"(", "CanSell": true}]}])");
  vm->ReloadCertificates();
  std::vector<std::string> offered;
  for (const auto& c : vm->CertificateList()) offered.push_back(c->Name.value_or(""));
  EXPECT_EQ(offered, (std::vector<std::string>{"Sells", "Also sells"}));
  // A reload starts afresh: the cloud answering nothing leaves no tile.
  cloud_.Stop();
  vm->ReloadCertificates();
  EXPECT_TRUE(vm->CertificateList().empty());
}

// ---- The payment page's keypad and quick pay ------------------------------------------------

CardPaymentViewModel::CardOrderPtr WithBalance(const char* balance) {
  auto cardOrder = std::make_shared<CardOrder>();
  cardOrder->BalanceAmount = D(balance);
  cardOrder->TotalAmount = D(balance);
  return cardOrder;
}

// A line's history: the registered dialog (the dialog layer's one instance), filled from the
// cloud through its request; nothing for a card the cloud does not know, nothing over another
// open dialog.
TEST_F(CardOrderFlowTest, TheLineHistoryShowsTheRegisteredDialogFilledFromTheCloud) {
  RegisterCardOrderPages();
  const auto entries = DialogRegistry::Entries();
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                          [](const DialogRegistry::Entry& e) { return e.Name == VelkGiftCardHistoryDialog::Name; }));
  Start("gift card");
  vm->AddItem(Card("6000111122223333", 1, "50.00"));
  vm->AddItem(Card("7000000000009999"));
  GiftCardView view;
  testing::ScopedPresenter presenter;

  QCoro::waitFor(view.HistoryClickAsync(0));
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Dialog, VelkGiftCardHistoryDialog::Name);
  const auto* shown = std::any_cast<VelkGiftCardHistoryDialog::Contents>(&presenter->Requests[0].Payload);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->Card.CardNumber.value_or(""), "6000111122223333");
  EXPECT_EQ(shown->Card.Balance, D("50.00"));
  EXPECT_FALSE(DialogManager::IsDialogOpen());

  QCoro::waitFor(view.HistoryClickAsync(1));  // a card the cloud does not know
  EXPECT_EQ(presenter->Requests.size(), 1u);
  EXPECT_FALSE(DialogManager::IsDialogOpen());

  presenter->HoldNext();
  auto open = DialogManager::PromptMessageAsync("Open?", "No", "Yes");
  QCoro::waitFor(view.HistoryClickAsync(0));
  EXPECT_EQ(presenter->Requests.size(), 2u);  // only the held message
  presenter->Release(testing::ScriptedPresenter::Button(DiagResult::Primary));
  EXPECT_TRUE(QCoro::waitFor(std::move(open)));
}

TEST(CardPaymentViewModelTest, QuickPayOffersTheBalanceRoundedUpThenTheNextBills) {
  struct Case {
    const char* balance;
    std::vector<const char*> amounts;
  };
  const std::vector<Case> cases = {
      {"7.50", {"8", "10", "20", "50", "100"}},
      {"12.30", {"13", "15", "20", "50", "100"}},
      {"20.00", {"20", "50", "100"}},
      {"0", {"0"}},
      {"101.00", {"101", "105", "110", "120", "150"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.balance);
    CardPaymentViewModel vm;
    vm.LoadOrder(WithBalance(c.balance));
    std::vector<Decimal> expected;
    for (const char* a : c.amounts) expected.push_back(D(a));
    EXPECT_EQ(vm.QuickPay(), expected);
  }
}

TEST(CardPaymentViewModelTest, TheKeypadReplacesTheShownBalanceThenAppendsAndDeletes) {
  struct Case {
    const char* name;
    const char* balance;
    std::vector<std::string> keys;  // "<" deletes
    const char* input;
  };
  const std::vector<Case> cases = {
      {"the balance is shown", "7.50", {}, "750"},
      {"a first digit replaces it", "7.50", {"5"}, "05"},
      {"the next one appends", "7.50", {"5", "0"}, "050"},
      {"a double zero key enters both", "7.50", {"1", "00"}, "0100"},
      {"delete trims", "7.50", {"<"}, "75"},
      {"deleting from 0 keeps 0", "0", {"<", "<"}, "0"},
      {"zeros alone read 0", "7.50", {"0", "0"}, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CardPaymentViewModel vm;
    vm.LoadOrder(WithBalance(c.balance));
    for (const auto& k : c.keys) {
      if (k == "<")
        vm.DeleteFromInput();
      else
        vm.AppendToInput(k);
    }
    EXPECT_EQ(vm.Input(), c.input);
  }
}

// ---- Paying and closing ---------------------------------------------------------------------

TEST_F(CardOrderFlowTest, ACashPaymentOfTheWholeBalanceClosesTheCardOrderAndReleasesIt) {
  Start("gift card");
  vm->AddItem(Card("7000000000001234"));
  vm->SetPriceOverride(D("25.00"));
  CardPaymentViewModel payment;
  payment.LoadOrder(vm->CardOrder());
  const std::string id = payment.CurrentInvoice()->ID.value_or("");
  EXPECT_EQ(payment.Input(), "2500");

  // Part of it: still open, nothing closed.
  payment.AppendToInput("1000");
  ASSERT_TRUE(payment.MakeCashPayment());
  EXPECT_EQ(payment.CurrentInvoice()->BalanceAmount, D("15.00"));
  EXPECT_EQ(payment.Input(), "1500");
  EXPECT_EQ(QCoro::waitFor(payment.CloseOnWorkerAsync()), CardOrderCloser::Result::NotKept);
  EXPECT_TRUE(Server().CardOrderHolder(id));

  // A refused payment keeps what was shown.
  const auto shown = payment.CurrentInvoice();
  payment.SetInput(D("0"));
  EXPECT_FALSE(payment.MakeCashPayment());
  EXPECT_EQ(payment.CurrentInvoice(), shown);

  payment.SetInput(D("20.00"));
  ASSERT_TRUE(payment.MakeCashPayment());
  ASSERT_TRUE(payment.IsPaid());
  EXPECT_EQ(payment.CurrentInvoice()->ChangeAmount, D("5.00"));
  EXPECT_EQ(QCoro::waitFor(payment.CloseOnWorkerAsync()), CardOrderCloser::Result::Closed);
  EXPECT_FALSE(Server().CardOrderHolder(id));
  EXPECT_NE(cloud_.Collection("giftCards").find("7000000000001234"), std::string::npos);
}

}  // namespace
}  // namespace velk

// ---- The card tender of the payment page ----------------------------------------------------

namespace velk {
namespace {

class GiftPaymentCardTest : public CardOrderFlowTest {
 protected:
  void SetUp() override {
    CardOrderFlowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    auto terminal = std::make_shared<TerminalSetting>(*Globals::TerminalSettings());
    terminal->CreditTerminalType = CreditTerminalType::PAX;
    terminal->CreditTerminalIP = "10.0.0.7";
    Globals::SetTerminalSettings(terminal);
    std::filesystem::remove(CardSaleJournal::Local().File());
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Success) Successes.push_back(text.value_or(""));
    });
  }
  void TearDown() override {
    page.reset();
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    CardOrderFlowTest::TearDown();
    companion_.Stop();
    PeripheralService::ResetForTests();
  }

  // Two certificates (40.00) on a card order this terminal holds, shown by a new payment page.
  std::string Shown() {
    vm->ReloadCertificates();
    Start("certificate");
    vm->AddItem(*vm->CertificateList()[0]);
    vm->AddItem(*vm->CertificateList()[0]);
    StateManager::SetCurrentCardOrder(vm->CardOrder());
    page = std::make_unique<GiftPaymentPage>();
    page->NavigatedTo();
    return vm->CardOrder()->ID.value_or("");
  }
  int CardPosts() {
    int n = 0;
    for (const auto& r : Server().Requests()) n += r.Method == "POST" && r.Path == "/api/CardOrder/payment/credit-card";
    return n;
  }
  int CardPayments(const std::string& id) {
    const auto text = Server().CardOrderText(id);
    const auto cardOrder = text ? CO::ReadRecord<velk::CardOrder>(*text) : nullptr;
    int n = 0;
    if (cardOrder)
      for (const auto& p : cardOrder->PaymentList) n += p && p->PaymentType == "credit";
    return n;
  }

  standins::CompanionServiceServer companion_;
  std::unique_ptr<GiftPaymentPage> page;
  std::vector<std::string> Successes;
  testing::ScopedPresenter presenter;
};

TEST_F(GiftPaymentCardTest, TwoCardPressesWithinTheCooldownSellOnce) {
  const std::string id = Shown();
  // The first seconds after the page opened count as well.
  QCoro::waitFor(page->CreditClickAsync());
  EXPECT_EQ(companion_.Transactions().size(), 0u);

  page->ExpireCardCooldown();
  QCoro::waitFor(page->CreditClickAsync());
  QCoro::waitFor(page->CreditClickAsync());
  ASSERT_EQ(companion_.Transactions().size(), 1u);
  EXPECT_EQ(companion_.Transactions()[0].Amount, 4000);
  EXPECT_EQ(CardPayments(id), 1);
  // Paid in full: closed and released.
  EXPECT_FALSE(Server().CardOrderHolder(id));
  EXPECT_EQ(Successes, std::vector<std::string>{"$40.00 Paid"});
}

TEST_F(GiftPaymentCardTest, AnApprovedSaleTheOrderServerDidNotTakeIsRecordedOnceAndNeverSoldAgain) {
  struct Case {
    const char* name;
    standins::Fault fault;
    int posts;  // card records posted in all
  };
  const std::vector<Case> cases = {
      {"refused", standins::Fault::Refuse(500, "The server is busy.", 1), 2},
      // The payment was booked, its answer lost: the next press finds it on the card order.
      {"answer lost", standins::Fault::BreakOff(1), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    companion_.ClearRequests();
    Successes.clear();
    Server().Unlock(PosID);
    CO::UnlockCardOrder();
    const std::string id = Shown();
    Server().InjectFault("POST", "/api/CardOrder/payment/credit-card", c.fault);
    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditClickAsync());
    http::CloseIdleConnections();
    EXPECT_TRUE(Successes.empty());
    const auto kept = CardSaleJournal::Local().Find(CardSaleJournal::KeyOf(CardWorkKind::CardOrder, id));
    ASSERT_TRUE(kept && kept->Record);
    const std::string reference = kept->PaymentReference();

    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditClickAsync());
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    EXPECT_EQ(CardPayments(id), 1);
    EXPECT_EQ(CardPosts(), c.posts);
    EXPECT_FALSE(CardSaleJournal::Local().Find(CardSaleJournal::KeyOf(CardWorkKind::CardOrder, id)));
    EXPECT_FALSE(Server().CardOrderHolder(id));
    Server().ClearFaults();
  }
}


// An approved sale whose record the order server booked but whose answer was lost, or that it
// refused: the journal keeps it. Every card-order read that returns the card order settles it:
// a read that lists the sale drops the entry and nothing is posted again (a second post would
// book the sale twice); a read that does not list it keeps it, and the next press posts it once.
TEST_F(GiftPaymentCardTest, ACardOrderReadThatListsAKeptSaleDropsItOneThatDoesNotKeepsIt) {
  enum class Read { PageReload, PageLoad, StartPage };
  struct Case {
    const char* name;
    Read read;
    standins::Fault fault;
    bool listed;
  };
  const auto booked = [] { return standins::Fault::BreakOff(1); };
  const auto refused = [] { return standins::Fault::Refuse(500, "The server is busy.", 1); };
  const std::vector<Case> cases = {
      {"payment page reload, booked", Read::PageReload, booked(), true},
      {"payment page reload, refused", Read::PageReload, refused(), false},
      {"payment page load, booked", Read::PageLoad, booked(), true},
      {"payment page load, refused", Read::PageLoad, refused(), false},
      {"start page, booked", Read::StartPage, booked(), true},
      {"start page, refused", Read::StartPage, refused(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Server().ClearRequests();
    companion_.ClearRequests();
    Server().Unlock(PosID);
    CO::UnlockCardOrder();
    const std::string id = Shown();
    const std::string key = CardSaleJournal::KeyOf(CardWorkKind::CardOrder, id);
    Server().InjectFault("POST", "/api/CardOrder/payment/credit-card", c.fault);
    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditClickAsync());
    http::CloseIdleConnections();
    Server().ClearFaults();
    const auto kept = CardSaleJournal::Local().Find(key);
    ASSERT_TRUE(kept && kept->Record);
    const std::string reference = kept->PaymentReference();
    const std::size_t sold = companion_.Transactions().size();

    switch (c.read) {
      case Read::PageReload: page->viewModel()->Reload(); break;
      case Read::PageLoad:
        // What the card-order pages hand over: the card order as the order server last gave it.
        StateManager::SetCurrentCardOrder(CO::GetCardOrder());
        page = std::make_unique<GiftPaymentPage>();
        page->NavigatedTo();
        break;
      case Read::StartPage: {
        CardOrderForkPage start;
        QCoro::waitFor(start.NavigatedToAsync());
        // Back to the payment page with the card order the start page left current.
        page = std::make_unique<GiftPaymentPage>();
        page->NavigatedTo();
        break;
      }
    }
    EXPECT_EQ(CardSaleJournal::Local().Find(key).has_value(), !c.listed);

    const int posts = CardPosts();
    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditClickAsync());
    EXPECT_EQ(CardPosts() - posts, c.listed ? 0 : 1);
    EXPECT_EQ(companion_.SaleCount(reference), 1);
    EXPECT_EQ(companion_.Transactions().size(), sold);  // never sold a second time
    EXPECT_EQ(CardPayments(id), 1);
    EXPECT_FALSE(CardSaleJournal::Local().Find(key));
    EXPECT_FALSE(Server().CardOrderHolder(id));  // paid, closed and released
  }
}

// A sale the order server refused to record stays kept; a cash press (directly or by quick pay)
// then records it first and stops there, since it changed what is due. Cash taken on top of it
// would pay the card order twice.
TEST_F(GiftPaymentCardTest, AnotherTenderRecordsAKeptSaleFirstAndStops) {
  const std::vector<std::pair<const char*, bool>> cases = {{"cash", false}, {"quick pay", true}};
  for (const auto& [name, quick] : cases) {
    SCOPED_TRACE(name);
    Server().ClearRequests();
    Server().Unlock(PosID);
    CO::UnlockCardOrder();
    const std::string id = Shown();
    const std::string key = CardSaleJournal::KeyOf(CardWorkKind::CardOrder, id);
    Server().InjectFault("POST", "/api/CardOrder/payment/credit-card", standins::Fault::Refuse(500, "The server is busy.", 1));
    page->ExpireCardCooldown();
    QCoro::waitFor(page->CreditClickAsync());
    http::CloseIdleConnections();
    Server().ClearFaults();
    ASSERT_TRUE(CardSaleJournal::Local().Find(key));

    page->viewModel()->SetInput(D("40.00"));
    if (quick)
      QCoro::waitFor(page->QuickPayClickAsync(0));
    else
      QCoro::waitFor(page->CashClickAsync());
    int cashPosts = 0;
    for (const auto& r : Server().Requests()) cashPosts += r.Method == "POST" && r.Path == "/api/CardOrder/payment/cash";
    EXPECT_EQ(cashPosts, 0);
    EXPECT_EQ(CardPayments(id), 1);
    EXPECT_FALSE(CardSaleJournal::Local().Find(key));
    EXPECT_FALSE(Server().CardOrderHolder(id));  // paid by the card, closed and released
  }
}

}  // namespace
}  // namespace velk
