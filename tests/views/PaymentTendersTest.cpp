// The payment page's payment-type buttons against the order-server, companion and cloud
// stand-ins with a scripted presenter: each tender's request, the order it leaves, its toasts
// and the drawer; the refusals; the sub-view frame opened and closed by the payment state, and
// the buttons that only close it; the stand-in's payments as the terminal reads them back.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CloudServer.h"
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
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using Json = nlohmann::json;

constexpr int ManagerID = 1;
constexpr int Plain = 1002;  // 6.95
constexpr const char* DemoCard = "6000111122223333";

std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
std::string PartlyPaid(const char* money) {
  const std::vector<std::string> args{money};
  return StringUtil::Format(T("InsufficientFundsPartialPaid"), args);
}
DialogAnswer Typed(const std::string& text) { return ScriptedPresenter::Button(DiagResult::Primary, text); }
DialogAnswer Chosen(const std::string& item) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Items = {item};
  return a;
}

class PaymentTendersTest : public testing::PaymentPageFixture {
 protected:
  std::string BranchText() const override { return branch_.empty() ? standins::BranchCatalog::DemoBranchText() : branch_; }

  void SetUp() override {
    PaymentPageFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    Globals::SetTerminalSettings(terminal);
    Globals::SetIsConnectedToInternet(true);
    BranchData::Current()->PrinterSetting()->AutoSalesReceipt = false;
  }
  void TearDown() override {
    PaymentPageFixture::TearDown();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    Globals::SetIsConnectedToInternet(true);
  }

  // A to-go order of five lines (37.83 due), locked by this terminal and shown by the page.
  std::string Shown() {
    OrderManager::ResetForTests();
    Server().Unlock(PosID);
    const std::string id = Server().CreateOrder(PosID, "to go");
    Server().AddLine(id, Plain, 5);
    EXPECT_TRUE(CO::LockOrder(id));
    StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
    page->NavigatedTo(QVariant());
    return id;
  }
  // Adds records to a collection of the cloud stand-in.
  void AddToCloud(const char* collection, const Json& records) {
    Json list = Json::parse(cloud_.Collection(collection));
    for (const auto& r : records) list.push_back(r);
    cloud_.SetCollection(collection, list.dump());
  }
  std::vector<standins::RecordedRequest> Payments() {
    std::vector<standins::RecordedRequest> found;
    for (const auto& r : Server().Requests())
      if (r.Path.rfind("/v2/Payment/", 0) == 0) found.push_back(r);
    return found;
  }
  static int Shows(const ScriptedPresenter& p, const std::string& dialog) {
    return int(std::count_if(p.Requests.begin(), p.Requests.end(), [&](const DialogRequest& r) { return r.Dialog == dialog; }));
  }

  std::string branch_;
  standins::CloudServer cloud_;
};

// ---- The tenders ----------------------------------------------------------------------------

TEST_F(PaymentTendersTest, ATenderTable) {
  AddToCloud("giftCards", Json::array({{{"CardNumber", "6000000000000000"}, {"CompanyID", cloud_.CompanyID()},
                                         {"Balance", 0.0}, {"IsActivated", true}}}));
  AddToCloud("houseAccounts", Json::array({{{"CustomerID", "cust-low"}, {"HouseAccountNumber", "HA-2002"},
                                            {"CurrentAvailableCredit", 2.0}, {"Phones", Json::array()}},
                                           {{"CustomerID", "cust-none"}, {"HouseAccountNumber", "HA-3003"},
                                            {"CurrentAvailableCredit", 0.0}, {"Phones", Json::array()}}}));
  struct Case {
    const char* name;
    PaymentTypeID type;
    std::string keypad;                // typed digits; empty keeps the amount due
    std::vector<DialogAnswer> answers;  // after the permission, which the manager holds
    const char* path;                  // the payment request; none when null
    std::map<std::string, std::string> names;  // what the body names, by key
    const char* amount;                // what it asks for: an amount, or "due"
    const char* word;                  // the payment read back from the order
    std::vector<std::string> toasts;   // info toasts
    bool closed = false;               // settled: the invoice-closed dialog
    int drawer = 0;                    // drawer openings (the closing's, for change)
    std::function<void(standins::OrderServer&)> before = nullptr;
  };
  const auto offline = [](standins::OrderServer&) { Globals::SetIsConnectedToInternet(false); };
  const auto noRights = [](standins::OrderServer&) { StateManager::SetStaff(std::make_shared<Staff>(std::string("Ann"))); };
  const Case cases[] = {
      // Gift card: the keypad amount cut to the amount due.
      {"gift card", PaymentTypeID::GiftCard, "500", {Typed(DemoCard)}, "/v2/Payment/gift-card",
       {{"giftCardNumber", DemoCard}}, "5.00", "gift card", {}},
      {"gift card above the amount due: the due amount, no shortfall", PaymentTypeID::GiftCard, "99999",
       {Typed(DemoCard)}, "/v2/Payment/gift-card", {{"giftCardNumber", DemoCard}}, "due", "gift card", {}, true},
      {"gift card drawing less than asked", PaymentTypeID::GiftCard, "500", {Typed(DemoCard)}, "/v2/Payment/gift-card",
       {{"giftCardNumber", DemoCard}}, "5.00", "gift card", {PartlyPaid("$3.00")}, false, 0,
       [](standins::OrderServer& server) { server.SetStoredValue("gift card", DemoCard, 300); }},
      {"gift card unknown", PaymentTypeID::GiftCard, "500", {Typed("6000999999999999")}, nullptr, {}, nullptr, nullptr,
       {T("GiftCardNotFound")}},
      {"gift card empty, not used on the order", PaymentTypeID::GiftCard, "500", {Typed("6000000000000000")}, nullptr, {},
       nullptr, nullptr, {T("InsufficientFunds")}},
      {"gift card prompt cancelled", PaymentTypeID::GiftCard, "500", {}, nullptr, {}, nullptr, nullptr, {}},
      {"gift card offline", PaymentTypeID::GiftCard, "500", {}, nullptr, {}, nullptr, nullptr, {T("NoInternet")}, false, 0,
       offline},
      {"gift card without the right", PaymentTypeID::GiftCard, "500", {}, nullptr, {}, nullptr, nullptr, {}, false, 0,
       noRights},
      // House account and membership: the keypad amount itself.
      {"house account", PaymentTypeID::HouseAccount, "500", {Typed("HA-1001")}, "/v2/Payment/house-account",
       {{"customerID", "cust-ann"}}, "5.00", "house account", {}},
      {"house account with less credit than asked", PaymentTypeID::HouseAccount, "500", {Typed("HA-2002")},
       "/v2/Payment/house-account", {{"customerID", "cust-low"}}, "5.00", "house account", {PartlyPaid("$2.00")}, false,
       0, [](standins::OrderServer& server) { server.SetStoredValue("house account", "cust-low", 200); }},
      {"house account unknown", PaymentTypeID::HouseAccount, "500", {Typed("HA-9999")}, nullptr, {}, nullptr, nullptr,
       {T("UnknownHouseAccount")}},
      {"house account without credit", PaymentTypeID::HouseAccount, "500", {Typed("HA-3003")}, nullptr, {}, nullptr,
       nullptr, {T("InsufficientFunds")}},
      {"house account offline: nothing", PaymentTypeID::HouseAccount, "500", {Typed("HA-1001")}, nullptr, {}, nullptr,
       nullptr, {}, false, 0, offline},
      {"membership", PaymentTypeID::Membership, "500", {Typed("5035550101")}, "/v2/Payment/membership",
       {{"customerID", "cust-ann"}}, "5.00", "membership", {}},
      {"membership with a smaller prepaid balance", PaymentTypeID::Membership, "2000", {Typed("5035550101")},
       "/v2/Payment/membership", {{"customerID", "cust-ann"}}, "20.00", "membership", {PartlyPaid("$15.00")}},
      {"membership unknown", PaymentTypeID::Membership, "500", {Typed("5035559999")}, nullptr, {}, nullptr, nullptr,
       {T("MembershipNotFound")}},
      {"membership offline: nothing", PaymentTypeID::Membership, "500", {Typed("5035550101")}, nullptr, {}, nullptr,
       nullptr, {}, false, 0, offline},
      // Comp and custom: the smaller amount shown, the keypad amount posted.
      {"comp", PaymentTypeID::Comp, "500", {Typed("Birthday")}, "/v2/Payment/house-comp", {{"reason", "Birthday"}}, "5.00",
       "house comp", {}},
      {"comp above the amount due: posted whole, the change in the drawer", PaymentTypeID::Comp, "99999",
       {Typed("Birthday")}, "/v2/Payment/house-comp", {{"reason", "Birthday"}}, "999.99", "house comp", {}, true, 1},
      {"comp without a note", PaymentTypeID::Comp, "500", {Typed("")}, nullptr, {}, nullptr, nullptr, {T("NoteRequired")}},
      {"comp cancelled", PaymentTypeID::Comp, "500", {}, nullptr, {}, nullptr, nullptr, {}},
      {"comp without the right", PaymentTypeID::Comp, "500", {}, nullptr, {}, nullptr, nullptr, {}, false, 0, noRights},
      {"custom", PaymentTypeID::Custom, "500", {Chosen("Check")}, "/v2/Payment/third-party-account",
       {{"accountName", "Check"}}, "5.00", "third party account", {}},
      {"custom, nothing chosen", PaymentTypeID::Custom, "500", {}, nullptr, {}, nullptr, nullptr, {}},
      // Citcon: no permission, the amount cut to the due, no closing.
      {"citcon above the amount due", PaymentTypeID::Citcon, "99999", {}, "/v2/Payment/citcon", {}, "due", "citcon", {},
       false, 0, noRights},
      // Types without a tender of their own here.
      {"cash type", PaymentTypeID::Cash, "500", {}, nullptr, {}, nullptr, nullptr, {}},
      {"deposit type", PaymentTypeID::Deposit, "500", {}, nullptr, {}, nullptr, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    Globals::SetIsConnectedToInternet(true);
    const std::string id = Shown();
    const Decimal due = vm->AmountDue();
    if (!c.keypad.empty()) Type(c.keypad);
    const Decimal typed = vm->InputAmount();
    if (c.before) c.before(Server());
    Server().ClearRequests();
    Infos.clear();
    Toasts.clear();
    const int drawerBefore = companion_.DrawerOpenings();
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);

    Run(page->DoPayment(c.type));

    const auto payments = Payments();
    if (!c.path) {
      EXPECT_TRUE(payments.empty());
    } else {
      ASSERT_EQ(payments.size(), 1u);
      EXPECT_EQ(payments[0].Path, c.path);
      const Decimal asked = std::string(c.amount) == "due" ? due : Decimal::Parse(c.amount);
      if (payments[0].Body.empty()) {
        EXPECT_NE(payments[0].Target.find("paid_amount=" + asked.Normalized().ToString()), std::string::npos)
            << payments[0].Target;
      } else {
        const Json body = Json::parse(payments[0].Body);
        for (const auto& [key, value] : c.names) EXPECT_EQ(body.value(key, ""), value) << key;
        EXPECT_EQ(Decimal::Parse(body.at("paidAmount").dump()), asked);
      }
      // As the server lists it (a settled order is no longer the current one).
      const Json order = Json::parse(Server().OrderText(id).value_or("{}"));
      ASSERT_FALSE(order.value("PaymentList", Json::array()).empty());
      EXPECT_EQ(order["PaymentList"].back().value("PaymentType", ""), c.word);
    }
    EXPECT_EQ(Infos, c.toasts);
    EXPECT_TRUE(Toasts.empty());
    EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), c.closed ? 1 : 0);
    EXPECT_EQ(StateManager::CurrentPOSState() != POS_STATE::PAYMENT, c.closed);
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    EXPECT_TRUE(test::SpinUntil([&] { return companion_.DrawerOpenings() - drawerBefore >= c.drawer; }));
    EXPECT_EQ(companion_.DrawerOpenings() - drawerBefore, c.drawer);
    // Comp and custom show the smaller of the keypad amount and the amount due.
    const std::string smaller = DecimalUtil::ToMoney(std::min(typed, due));
    for (const auto& r : presenter->Requests) {
      if (r.Dialog == DialogManager::Names::CommentDialog) {
        EXPECT_EQ(r.Arg("Message"), smaller);
      }
      if (r.Dialog == DialogManager::Names::SelectionDialog) {
        EXPECT_EQ(r.Arg("Title"), smaller);
      }
    }
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

TEST_F(PaymentTendersTest, ACustomTypeIsChosenFromTheBranchsCustomPayments) {
  Shown();
  ScopedPresenter presenter;
  Run(page->DoPayment(PaymentTypeID::Custom));
  ASSERT_EQ(presenter->Requests.size(), 1u);
  std::vector<std::string> names;
  for (const auto& custom : BranchData::Current()->CustomPayments()) names.push_back(custom->Name.value_or(""));
  EXPECT_FALSE(names.empty());
  EXPECT_EQ(presenter->Requests[0].List, names);
}

TEST_F(PaymentTendersTest, AGiftCardAlreadyUsedOnTheOrderIsTriedAgainWhateverItsBalance) {
  Shown();
  Type("500");
  {
    ScopedPresenter presenter;
    presenter->Then(Typed(DemoCard));
    Run(page->DoPayment(PaymentTypeID::GiftCard));
  }
  ASSERT_EQ(Payments().size(), 1u);
  // The card is empty now in the cloud; the server has the last word.
  AddToCloud("giftCards", Json::array());
  Json cards = Json::parse(cloud_.Collection("giftCards"));
  for (auto& card : cards)
    if (card.value("CardNumber", "") == DemoCard) card["Balance"] = 0.0;
  cloud_.SetCollection("giftCards", cards.dump());
  Server().SetStoredValue("gift card", DemoCard, 0);
  Type("100");
  Infos.clear();
  ScopedPresenter presenter;
  presenter->Then(Typed(DemoCard));
  Run(page->DoPayment(PaymentTypeID::GiftCard));
  EXPECT_EQ(Payments().size(), 2u);
  EXPECT_TRUE(Infos.empty());
  EXPECT_EQ(Toasts.size(), 1u);  // the server's refusal
}

TEST_F(PaymentTendersTest, TheCloudLookUpRunsOnAWorkerUnderTheOverlay) {
  Shown();
  Type("500");
  std::vector<bool> overlay;
  StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) { overlay.push_back(e.IsBlock); });
  cloud_.InjectFault("GET", "/api/v1/gift-cards/*", standins::Fault::DelayBy(std::chrono::milliseconds(400), 1));
  ScopedPresenter presenter;
  presenter->Then(Typed(DemoCard));
  const auto start = std::chrono::steady_clock::now();
  auto task = page->DoPayment(PaymentTypeID::GiftCard);
  // The tap returned while the cloud still answers; the overlay is up meanwhile.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_FALSE(task.isReady());
  EXPECT_EQ(overlay, std::vector<bool>{true});
  ASSERT_TRUE(test::SpinUntil([&] { return task.isReady(); }));
  EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
  EXPECT_EQ(Payments().size(), 1u);
}

// ---- A page left meanwhile ------------------------------------------------------------------

// The main page leaves the payment page (a LAN message, the header) while a handler waits for a
// dialog or a cloud look-up, and deletes it. The handler then stops: even an answer that would
// go on sends nothing, the overlay comes down, nothing touches the deleted page.
TEST_F(PaymentTendersTest, AHandlerOfAPageLeftMeanwhileStopsAndSendsNothingMore) {
  enum class Waits { Dialog, CloudLookUp };
  struct Case {
    const char* name;
    std::function<QCoro::Task<>(PaymentPage&)> start;
    Waits waits;
    DialogAnswer answer;  // what the held dialog answers after the page is gone
  };
  const Case cases[] = {
      {"comp: the note", [](PaymentPage& p) { return p.CompAsync(); }, Waits::Dialog, Typed("Birthday")},
      {"custom: the choice", [](PaymentPage& p) { return p.CustomAsync(); }, Waits::Dialog, Chosen("Check")},
      {"house account: the search", [](PaymentPage& p) { return p.HouseAccountAsync(); }, Waits::Dialog,
       Typed("HA-1001")},
      {"gift card: the cloud look-up", [](PaymentPage& p) { return p.GiftAsync(); }, Waits::CloudLookUp, {}},
      {"promotion code", [](PaymentPage& p) { return p.PromotionAsync(); }, Waits::Dialog, Typed("SAVE5")},
      {"reward redemption", [](PaymentPage& p) { return p.RewardRedeemAsync(); }, Waits::Dialog, Typed("5035550101")},
      // The invoice of a settled order: neither the next split order nor the order's end.
      {"the invoice-closed dialog", [](PaymentPage& p) { return p.QuickPayAsync(p.viewModel()->AmountDue()); },
       Waits::Dialog, ScriptedPresenter::Button(DiagResult::Primary)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!page) page = std::make_unique<PaymentPage>();
    Shown();
    Type("500");
    int overlay = 0;
    ScopedSubscription<const void*, const BlockEventArgs&> busy(
        StateManager::POSIsBusyEvent, [&](const void*, const BlockEventArgs& e) { overlay += e.IsBlock ? 1 : -1; });
    ScopedPresenter presenter;
    if (c.waits == Waits::Dialog) presenter->HoldNext();
    if (c.waits == Waits::CloudLookUp) {
      presenter->Then(Typed(DemoCard));
      cloud_.InjectFault("GET", "/api/v1/gift-cards/*", standins::Fault::DelayBy(std::chrono::milliseconds(300), 1));
    }
    cloud_.ClearRequests();
    auto task = c.start(*page);
    if (c.waits == Waits::Dialog) ASSERT_TRUE(test::SpinUntil([&] { return presenter->Holding(); }));
    if (c.waits == Waits::CloudLookUp) ASSERT_TRUE(test::SpinUntil([&] { return !cloud_.Requests().empty(); }));
    ASSERT_FALSE(task.isReady());

    PageLife::PageLeft();
    page.reset();
    Server().ClearRequests();
    companion_.ClearRequests();
    const auto cloudBefore = cloud_.Requests().size();
    if (c.waits == Waits::Dialog) presenter->Release(c.answer);
    ASSERT_TRUE(test::SpinUntil([&] { return task.isReady(); }));
    test::Spin(std::chrono::milliseconds(20));
    EXPECT_TRUE(Server().Requests().empty()) << Server().Requests().front().Path;
    EXPECT_EQ(cloud_.Requests().size(), cloudBefore);
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
    EXPECT_EQ(overlay, 0);
    cloud_.ClearFaults();
  }
}

// ---- The sub-view frame ---------------------------------------------------------------------

TEST_F(PaymentTendersTest, TheSubViewTypesAskTheirRightThenShowTheirView) {
  struct Case {
    PaymentTypeID type;
    const char* view;
  };
  const Case cases[] = {{PaymentTypeID::EBT, "EBTView.qml"},
                        {PaymentTypeID::Voucher, "VoucherView.qml"},
                        {PaymentTypeID::Coupon, "CouponView.qml"},
                        {PaymentTypeID::Certificate, "CertificateView.qml"}};
  Shown();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    for (const bool rights : {false, true}) {
      StateManager::SetStaff(rights ? BranchData::GetStaff(ManagerID) : std::make_shared<Staff>(std::string("Ann")));
      ScopedPresenter presenter;  // the passcode prompt of a member without the right: closed
      Run(page->DoPayment(c.type));
      EXPECT_EQ(test::SpinUntil([&] { return page->paymentFrame() == c.view; }, std::chrono::milliseconds(200)), rights);
      EXPECT_EQ(Shows(*presenter, DialogManager::Names::PasscodeDialog), rights ? 0 : 1);
    }
    StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
    ASSERT_TRUE(test::SpinUntil([&] { return page->paymentFrame().isEmpty(); }));
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

TEST_F(PaymentTendersTest, WithTheFrameOpenTheOtherTendersOnlyCloseIt) {
  Shown();
  Type("500");
  for (const auto type : {PaymentTypeID::CreditCard, PaymentTypeID::GiftCard, PaymentTypeID::HouseAccount,
                          PaymentTypeID::Membership, PaymentTypeID::Comp, PaymentTypeID::Custom, PaymentTypeID::Citcon}) {
    SCOPED_TRACE(int(type));
    StateManager::SetPaymentState(PAYMENT_STATE::COUPON);
    ASSERT_TRUE(test::SpinUntil([&] { return page->paymentFrame() == "CouponView.qml"; }));
    Server().ClearRequests();
    ScopedPresenter presenter;
    Run(page->DoPayment(type));
    EXPECT_TRUE(page->paymentFrame().isEmpty());
    EXPECT_TRUE(presenter->Requests.empty());
    EXPECT_TRUE(Payments().empty());
  }
}

TEST_F(PaymentTendersTest, ThePaymentStateOpensTheFrameAndMainClosesASettledOrder) {
  Shown();
  for (const auto state : {PAYMENT_STATE::DEPOSIT, PAYMENT_STATE::COUPON, PAYMENT_STATE::CERTIFICATE,
                           PAYMENT_STATE::VOUCHER, PAYMENT_STATE::EBT}) {
    StateManager::SetPaymentState(state);
    EXPECT_TRUE(test::SpinUntil([&] { return page->paymentFrame() == PaymentPage::SubViewOf(state); }));
  }
  EXPECT_EQ(page->paymentFrame(), "EBTView.qml");
  ScopedPresenter presenter;
  // Back with the order still open: the frame closes, nothing else.
  StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
  ASSERT_TRUE(test::SpinUntil([&] { return page->paymentFrame().isEmpty(); }));
  EXPECT_TRUE(presenter->Requests.empty());

  // A sub-view settled the order: back to MAIN closes it.
  StateManager::SetPaymentState(PAYMENT_STATE::VOUCHER);
  ASSERT_TRUE(test::SpinUntil([&] { return page->paymentFrame() == "VoucherView.qml"; }));
  vm->FinalizePayment(CO::PayCash(vm->AmountDue()));
  StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
  ASSERT_TRUE(test::SpinUntil([&] { return Shows(*presenter, PaymentPage::InvoiceClosedDialog) == 1; }));
  EXPECT_TRUE(test::SpinUntil([&] { return page->paymentFrame().isEmpty(); }));
  EXPECT_NE(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);

  // Left: the page no longer follows the payment state.
  PageRegistry::RunLeaveHandler(QStringLiteral("HomePage.qml"));
  StateManager::SetPaymentState(PAYMENT_STATE::COUPON);
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_TRUE(page->paymentFrame().isEmpty());
}

// ---- The stand-in's payments ----------------------------------------------------------------

TEST_F(PaymentTendersTest, TheServerListsEachPaymentInWireWordsWithWhatNamesIt) {
  Shown();
  CreditTransactionNew card;
  card.TotalAmount = Decimal::Parse("1.25");
  card.TipAmount = Decimal::Parse("0.25");
  card.CardNum = "XXXX1111";
  card.POSReferenceNumber = "R-1";
  CreditTransactionNew ebt = card;
  ebt.EBTType = "food";
  ebt.POSReferenceNumber = "R-2";
  using Field = std::function<std::string(const PaymentDetail&)>;
  const Field note = [](const PaymentDetail& p) { return p.PaymentTypeNote.value_or(""); };
  const struct {
    const char* name;
    std::function<CO::OrderPtr()> pay;
    const char* word;
    Field field;
    const char* value;
  } payments[] = {
      {"card", [&] { return CO::PayCreditCard(card); }, "credit",
       [](const PaymentDetail& p) { return p.CardNumber.value_or("") + " " + p.POSReferenceNumber.value_or(""); },
       "XXXX1111 R-1"},
      {"EBT", [&] { return CO::PayEBT(ebt); }, "credit",
       [](const PaymentDetail& p) { return p.EBTType.value_or("") + " " + p.POSReferenceNumber.value_or(""); }, "food R-2"},
      {"voucher", [] { return CO::PayVoucher("V-100"); }, "voucher", note, "V-100"},
      {"certificate", [] { return CO::PayCertificate({1}); }, "certificate",
       [](const PaymentDetail& p) { return std::to_string(p.CertificateID); }, "1"},
      {"coupon", [] { return CO::PayCoupon("flat", Decimal::Parse("1.00")); }, "coupon", note, "flat"},
  };
  for (const auto& t : payments) {
    SCOPED_TRACE(t.name);
    const auto order = t.pay();
    ASSERT_TRUE(order);
    ASSERT_FALSE(order->PaymentList.empty());
    const auto& p = *order->PaymentList.back();
    EXPECT_EQ(p.PaymentType.value_or(""), t.word);
    EXPECT_EQ(t.field(p), t.value);
    EXPECT_FALSE(p.IsDeposit);
  }
  // Towards a deposit still open, a payment is a deposit payment.
  // (Above what the payments above paid.)
  const auto paid = CO::GetOrder();
  ASSERT_TRUE(paid);
  ASSERT_TRUE(CO::MakeDeposit(paid->PaidAmount + Decimal(2)));
  const auto deposit = CO::PayCash(Decimal::Parse("1.00"));
  ASSERT_TRUE(deposit);
  EXPECT_TRUE(deposit->PaymentList.back()->IsDeposit);
  // A voucher comes off by its number.
  const auto removed = CO::PayVoucherRemove("V-100");
  ASSERT_TRUE(removed);
  EXPECT_FALSE(removed->DoesPaymentOfTypeExist("voucher"));
}

// The branch's cash discount of 3 (per cent of the subtotal, or a fixed amount): paying the
// discounted amount in cash as the first payment settles the order without change.
class PaymentCashDiscountTest : public PaymentTendersTest {
 protected:
  void SetUpWith(int discountFlag) {
    Json branch = Json::parse(standins::BranchCatalog::DemoBranchText());
    branch["TipsSetting"]["PaymentAdjustmentType"] = 1;
    branch["TipsSetting"]["CashDiscountFlag"] = discountFlag;
    branch["TipsSetting"]["CashDiscountValue"] = 3.0;
    branch_ = branch.dump();
    PaymentTendersTest::SetUp();
  }
  void ExpectTheDiscountSettles(const Decimal& discount) {
    const std::string id = Shown();
    const Decimal due = vm->AmountDue();
    EXPECT_EQ(vm->CashDiscountValue(), due - discount);
    ScopedPresenter presenter;
    Run(page->CashDiscountAsync());
    EXPECT_EQ(Shows(*presenter, PaymentPage::InvoiceClosedDialog), 1);
    const Json order = Json::parse(Server().OrderText(id).value_or("{}"));
    EXPECT_EQ(order.value("OrderStatus", ""), "paid");
    EXPECT_EQ(Decimal::Parse(order.at("ChangeAmount").dump()), Decimal());
    EXPECT_EQ(Decimal::Parse(order.at("PaidAmount").dump()), due - discount);
    EXPECT_TRUE(Toasts.empty());
  }
};
class PaymentCashDiscountPercent : public PaymentCashDiscountTest {
  void SetUp() override { SetUpWith(0); }
};
class PaymentCashDiscountFixed : public PaymentCashDiscountTest {
  void SetUp() override { SetUpWith(1); }
};

TEST_F(PaymentCashDiscountPercent, ThreePercentOfTheSubtotalComesOff) {
  ExpectTheDiscountSettles(Decimal::Parse("1.04"));  // 3 % of 34.75 is 1.0425
}

TEST_F(PaymentCashDiscountFixed, AFixedAmountComesOff) { ExpectTheDiscountSettles(Decimal::Parse("3.00")); }

// ---- On screen ------------------------------------------------------------------------------

class PaymentTendersScreens : public PaymentTendersTest {
 protected:
  void TearDown() override {
    shown_.reset();
    ThemeManager::ResetForTests();
    PaymentTendersTest::TearDown();
  }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(PaymentTendersScreens, APaymentTypeButtonOpensItsSubViewAndItsCloseReturns) {
  const std::string id = Server().CreateOrder(PosID, "to go");
  Server().AddLine(id, Plain);
  ASSERT_TRUE(CO::LockOrder(id));
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  PaymentPage* shown = test::ShowPage<PaymentPage>(shown_, "PaymentPage.qml");
  ASSERT_TRUE(shown);
  const QString button = QStringLiteral("paymentType_%1").arg(int(PaymentTypeID::Certificate));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find(button) != nullptr; }));
  shown_->Tap(shown_->Find(button));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("certificateView") != nullptr; }));
  EXPECT_EQ(shown->paymentFrame(), "CertificateView.qml");
  EXPECT_TRUE(shown_->Find("paymentFrame")->isVisible());
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("payment-subview");
  shown_->Tap(shown_->Find("certificateCloseButton"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown->paymentFrame().isEmpty(); }));
  EXPECT_FALSE(shown_->Find("paymentFrame")->isVisible());
}

TEST_F(PaymentTendersScreens, WhileASubViewIsShownThePaymentTypeButtonsStillTakeTaps) {
  const std::string id = Server().CreateOrder(PosID, "to go");
  Server().AddLine(id, Plain);
  ASSERT_TRUE(CO::LockOrder(id));
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  PaymentPage* shown = test::ShowPage<PaymentPage>(shown_, "PaymentPage.qml");
  ASSERT_TRUE(shown);
  const auto type = [](PaymentTypeID t) { return QStringLiteral("paymentType_%1").arg(int(t)); };
  struct Case {
    const char* name;
    QString button;
    const char* frameAfter;
  };
  const Case cases[] = {
      {"the card closes it", type(PaymentTypeID::CreditCard), ""},
      {"the gift card closes it", type(PaymentTypeID::GiftCard), ""},
      {"the voucher shows its own", type(PaymentTypeID::Voucher), "VoucherView.qml"},
      // The rest of the column waits until the sub-view is closed.
      {"the deposit button does nothing", QStringLiteral("depositButton"), "CouponView.qml"},
  };
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find(type(PaymentTypeID::CreditCard)) != nullptr; }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::SetPaymentState(PAYMENT_STATE::COUPON);
    ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("couponView") != nullptr; }));
    if (QString(c.frameAfter) == "CouponView.qml") {
      test::Spin(std::chrono::milliseconds(50));
      shown_->Screenshot("payment-subview-tenders");
    }
    Server().ClearRequests();
    ScopedPresenter presenter;
    shown_->Tap(shown_->Find(c.button));
    EXPECT_TRUE(test::SpinUntil([&] { return shown->paymentFrame() == c.frameAfter; }));
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_EQ(shown->paymentFrame(), c.frameAfter);
    EXPECT_TRUE(Payments().empty());
  }
  StateManager::SetPaymentState(PAYMENT_STATE::MAIN);
}

}  // namespace
}  // namespace velk
