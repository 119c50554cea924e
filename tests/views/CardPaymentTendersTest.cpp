// The card-order payment page's payment-type buttons against the order-server, cloud and
// companion stand-ins over HTTP, dialogs answered by a scripted presenter: each tender's request
// and what the card order then holds, its toasts, the paid check that closes a card order paid
// in full; refusals (by the server, a permission, offline) that change nothing; the coupon view
// in the frame paying the card order, and the buttons that only close the frame; tips.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/Staff.h"
#include "model/TerminalSetting.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/cardorder/CardOrderViewModel.h"
#include "views/cardorder/CardPaymentViewModel.h"
#include "views/cardorder/GiftPaymentPage.h"
#include "views/payment/CouponView.h"
#include "views/payment/InvoiceClosed.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using Json = nlohmann::json;

constexpr const char* DemoCard = "6000111122223333";  // 50.00 on the cloud and the order server
// This is what gets typed at the membership prompt; the payment request then names the member by
// the id cust-ann.
constexpr const char* Member = "5035550101";          // cust-ann, 15.00 prepaid

Decimal D(const char* text) { return Decimal::Parse(text); }
// Expected texts go through the same lookup as the page's own, so the tests do not depend on the
// wording.
std::string T(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
DialogAnswer Typed(const std::string& text) { return ScriptedPresenter::Button(DiagResult::Primary, text); }
// The selection dialog returns its choice in Items, whereas typed text is passed as the button's
// value; hence two helpers.
DialogAnswer Chosen(const std::string& item) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Items = {item};
  return a;
}

class CardPaymentTendersTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // The base SetUp can fail and return without ending this one, so the failure is checked before
    // its server is used.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cloud_.Start());
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    Globals::SetTerminalSettings(terminal);
    // This flag is global and some cases switch it off, so it is set at the start and again in
    // TearDown.
    Globals::SetIsConnectedToInternet(true);
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    // Set on the branch just loaded, so it has to come after Load, which would otherwise put the
    // branch's own setting in its place.
    BranchData::Current()->PrinterSetting()->AutoSalesReceipt = false;
    CardOrderViewModel::ResetForTests();
    // Sorts each notice into one of three lists by its type, so that a notice of an unexpected
    // type does not pass as an info or an error. Missing text is kept as an empty string.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      (type == NoticeType::Info ? Infos : type == NoticeType::Error ? Errors : Others).push_back(text.value_or(""));
    });
  }
  void TearDown() override {
    // The page goes first, while the services and the view model it works with are still there.
    page.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    CardOrderViewModel::ResetForTests();
    StateManager::SetCurrentCardOrder(nullptr);
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    companion_.Stop();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    Globals::SetIsConnectedToInternet(true);
    DemoBranchFixture::TearDown();
  }

  // Two certificates (40.00) on a card order this terminal holds, shown by a new payment page.
  std::string Shown() {
    // The old page is destroyed before anything is changed under it. From here until the new page
    // is built, vm points at nothing usable.
    page.reset();
    // A case that did not close its card order leaves it held. The lock is released on the server
    // first and then on the client's side, so a new card order can be taken.
    Server().Unlock(PosID);
    CO::UnlockCardOrder();
    auto* edit = CardOrderViewModel::GetInstance();
    // The list is filled before its first entry is used below.
    edit->ReloadCertificates();
    edit->SetCardOrder(CO::CreateCardOrder("certificate", std::nullopt, std::nullopt, std::nullopt));
    // The same 20.00 certificate is added twice, which gives the 40.00 that the expected balances
    // in the tables start from.
    edit->AddItem(*edit->CertificateList()[0]);
    edit->AddItem(*edit->CertificateList()[0]);
    // The current card order and the state are in place before the page is navigated to, as it
    // shows the card order it finds there.
    StateManager::SetCurrentCardOrder(edit->CardOrder());
    StateManager::SetCurrentPOSState(POS_STATE::GIFTPAYMENT);
    page = std::make_unique<GiftPaymentPage>();
    page->NavigatedTo();
    vm = page->viewModel();
    EXPECT_EQ(vm->CurrentInvoice()->BalanceAmount, D("40.00"));
    return vm->CurrentInvoice()->ID.value_or("");
  }
  // Digits fill the amount from the cents up: "500" is 5.00 and "99999" is 999.99.
  void Type(const std::string& digits) {
    for (char d : digits) page->keyPadPress(QString(QChar(d)));
  }
  // Picks the requests whose path starts with the payment prefix, since the last ClearRequests.
  // Reloads and other calls around a tender are left out, so a count of one means one payment.
  std::vector<standins::RecordedRequest> Payments() {
    std::vector<standins::RecordedRequest> found;
    for (const auto& r : Server().Requests())
      if (r.Path.rfind("/api/CardOrder/payment/", 0) == 0) found.push_back(r);
    return found;
  }
  // An unknown id gives an empty object, so reading the payment list from it yields the default
  // instead of failing.
  Json StandinCardOrder(const std::string& id) { return Json::parse(Server().CardOrderText(id).value_or("{}")); }
  // Counts how often a dialog was asked for, so a test can tell a dialog shown twice from one
  // shown once.
  static int Shows(const ScriptedPresenter& p, const std::string& dialog) {
    return int(std::count_if(p.Requests.begin(), p.Requests.end(), [&](const DialogRequest& r) { return r.Dialog == dialog; }));
  }
  void ClearNotes() {
    Infos.clear();
    Errors.clear();
    Others.clear();
  }
  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

  standins::CloudServer cloud_{standins::BranchCatalog::DemoBranchText()};
  standins::CompanionServiceServer companion_;
  std::unique_ptr<GiftPaymentPage> page;
  // Points into the page above, so it is good only until the next Shown() or TearDown.
  CardPaymentViewModel* vm = nullptr;
  std::vector<std::string> Infos, Errors, Others;
};

// The numbers are type ids, not the branch's Index. Dropping Index 4 and 6 from the ten entries
// leaves eight, in Index order: cash 1, card 3, gift card 5, coupon 6, membership 9, house account
// 10, custom 8, EBT 12. Of these, 1, 10 and 12 are shown but not payable.
TEST_F(CardPaymentTendersTest, PaymentTypeButtonsFollowTheBranchsOrderWithoutVouchersAndCertificates) {
  Shown();
  std::vector<int> types, payable;
  for (const auto& t : page->paymentTypes()) {
    types.push_back(t.toMap().value("typeId").toInt());
    if (t.toMap().value("payable").toBool()) payable.push_back(types.back());
  }
  // The demo branch lists them out of order: Index 1 cash, 2 card, 3 gift card, 4 certificate,
  // 5 coupon, 6 voucher, 7 membership, 8 house account, 9 custom, 10 EBT.
  EXPECT_EQ(types, (std::vector<int>{1, 3, 5, 6, 9, 10, 8, 12}));
  // Cash has its own button; house accounts and EBT pay no card order.
  EXPECT_EQ(payable, (std::vector<int>{3, 5, 6, 9, 8}));
}

// Runs one tender per case on a fresh 40.00 card order and checks both sides: what was posted, and
// what the order server and the page hold afterwards. A case without a path must post nothing; one
// with a path but no word was posted and refused.
TEST_F(CardPaymentTendersTest, ATenderTable) {
  // The posted amount and the amount taken can differ. A membership with 15.00 of credit posts 40,
  // pays 15.00 and leaves 25.00. A comp of 999.99 is posted whole, yet the order closes as its
  // 40.00 is covered.
  struct Case {
    const char* name;
    PaymentTypeID type;
    std::string keypad;                 // typed digits; empty keeps the balance
    std::vector<DialogAnswer> answers;  // after the permission, which the manager holds
    const char* path;                   // the payment request; none when null
    std::map<std::string, std::string> params;  // what it names besides the amount
    const char* amount;                 // the amount it posts (paid_amount, or the coupon's value)
    const char* word;                   // the payment the card order then lists
    const char* balance;                // what is left; "closed" when the paid check closed it
    std::vector<std::string> infos;
    int errors = 0;                     // the order-server client's error toasts
    std::function<void(standins::OrderServer&)> before = nullptr;
  };
  // Used as a case's before step, so the connection drops after the card order is shown and not
  // while it is being created.
  const auto offline = [](standins::OrderServer&) { Globals::SetIsConnectedToInternet(false); };
  // A staff member made from a name alone holds no rights. With no passcode scripted, a tender
  // that needs a permission stops at that point.
  const auto noRights = [](standins::OrderServer&) { StateManager::SetStaff(std::make_shared<Staff>(std::string("Ann"))); };
  // The amount put into the text is what the member's credit could cover, 15.00 of the 40.00 due.
  const auto partly = [] {
    const std::vector<std::string> args{"$15.00"};
    return StringUtil::Format(T("InsufficientFundsPartialPaid"), args);
  };
  const Case cases[] = {
      // Gift card: the keypad amount cut to the balance.
      {"gift card", PaymentTypeID::GiftCard, "1000", {Typed(DemoCard)}, "/api/CardOrder/payment/gift-card",
       {{"gift_card", DemoCard}}, "10", "gift card", "30.00", {}},
      {"gift card above the balance pays the balance and closes", PaymentTypeID::GiftCard, "99999", {Typed(DemoCard)},
       "/api/CardOrder/payment/gift-card", {{"gift_card", DemoCard}}, "40", "gift card", "closed", {}},
      {"gift card with no number: nothing posted", PaymentTypeID::GiftCard, "1000", {Typed("")}, nullptr, {}, nullptr,
       nullptr, "40.00", {}},
      {"gift card prompt cancelled", PaymentTypeID::GiftCard, "1000", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
      {"gift card the server refuses", PaymentTypeID::GiftCard, "1000", {Typed(DemoCard)},
       "/api/CardOrder/payment/gift-card", {{"gift_card", DemoCard}}, "10", nullptr, "40.00", {}, 1,
       [](standins::OrderServer& server) { server.SetStoredValue("gift card", DemoCard, 0); }},
      {"gift card offline", PaymentTypeID::GiftCard, "1000", {}, nullptr, {}, nullptr, nullptr, "40.00",
       {T("NoInternet")}, 0, offline},
      {"gift card without the right", PaymentTypeID::GiftCard, "1000", {}, nullptr, {}, nullptr, nullptr, "40.00", {}, 0,
       noRights},
      // Comp and custom: the smaller amount shown, the keypad amount posted.
      {"comp", PaymentTypeID::Comp, "500", {Typed("Birthday")}, "/api/CardOrder/payment/house-comp",
       {{"comp_reason", "Birthday"}}, "5", "house comp", "35.00", {}},
      {"comp above the balance is posted whole", PaymentTypeID::Comp, "99999", {Typed("Birthday")},
       "/api/CardOrder/payment/house-comp", {{"comp_reason", "Birthday"}}, "999.99", "house comp", "closed", {}},
      {"comp cancelled", PaymentTypeID::Comp, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
      {"comp without the right", PaymentTypeID::Comp, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}, 0, noRights},
      {"custom", PaymentTypeID::Custom, "500", {Chosen("Check")}, "/api/CardOrder/payment/third-party-account",
       {{"account_name", "Check"}}, "5", "third party account", "35.00", {}},
      {"custom, nothing chosen", PaymentTypeID::Custom, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
      // Membership: the member's prepaid credit for the keypad amount.
      {"membership", PaymentTypeID::Membership, "500", {Typed(Member)}, "/api/CardOrder/payment/membership",
       {{"customer_id", "cust-ann"}}, "5", "membership", "35.00", {}},
      {"membership with less credit than the rest", PaymentTypeID::Membership, "", {Typed(Member)},
       "/api/CardOrder/payment/membership", {{"customer_id", "cust-ann"}}, "40", "membership", "25.00", {partly()}},
      {"membership unknown", PaymentTypeID::Membership, "500", {Typed("5035559999")}, nullptr, {}, nullptr, nullptr,
       "40.00", {T("NotAmember")}},
      {"membership with nothing typed", PaymentTypeID::Membership, "500", {Typed("")}, nullptr, {}, nullptr, nullptr,
       "40.00", {}},
      {"membership offline: nothing after the permission", PaymentTypeID::Membership, "500", {Typed(Member)}, nullptr, {},
       nullptr, nullptr, "40.00", {}, 0, offline},
      {"membership without the right", PaymentTypeID::Membership, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}, 0,
       noRights},
      // Citcon: no permission; the keypad cut to the balance; closed once paid.
      {"citcon above the balance", PaymentTypeID::Citcon, "99999", {}, "/api/CardOrder/payment/citcon", {}, "40",
       "citcon", "closed", {}, 0, noRights},
      {"citcon the server refuses keeps the keypad", PaymentTypeID::Citcon, "500", {}, "/api/CardOrder/payment/citcon", {},
       "5", nullptr, "40.00", {}, 1,
       [](standins::OrderServer& server) {
         // Refuses one request, so the posted payment fails and the card order must stay as it
         // was.
         server.InjectFault("POST", "/api/CardOrder/payment/citcon", standins::Fault::Refuse(500, "Busy.", 1));
       }},
      // Types without a card-order tender.
      {"cash type", PaymentTypeID::Cash, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
      {"house account type", PaymentTypeID::HouseAccount, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
      {"EBT type", PaymentTypeID::EBT, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
      {"voucher type", PaymentTypeID::Voucher, "500", {}, nullptr, {}, nullptr, nullptr, "40.00", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Staff, connection and stored values are shared by all the cases, so whatever the last one
    // changed or spent is put back: 50.00 on the gift card and 15.00 of member credit.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    Globals::SetIsConnectedToInternet(true);
    Server().SetStoredValue("gift card", DemoCard, 5000);
    Server().SetStoredValue("membership", "cust-ann", 1500);
    const std::string id = Shown();
    // With nothing typed the page offers the whole balance, which is how the membership case comes
    // to post 40.
    if (!c.keypad.empty()) Type(c.keypad);
    const std::string typed = vm->Input();
    // The amount a dialog should show: 999.99 typed against 40.00 due gives 40.00, while 5.00
    // stays 5.00. For a comp or a custom tender this can be less than the amount posted.
    const Decimal cut = std::min(vm->InputAmount(), D("40.00"));
    const auto shownBefore = vm->CurrentInvoice();
    // Run after the page is shown, so the fault, the missing right or the lost connection meets
    // the tender and not the set-up.
    if (c.before) c.before(Server());
    // Drops the requests made while the card order was built, leaving those of the tender.
    Server().ClearRequests();
    ClearNotes();
    ScopedPresenter presenter;
    // Cases without an answer leave the script empty, which stands for a prompt that was cancelled
    // or one that should not appear.
    for (const auto& a : c.answers) presenter->Then(a);

    Run(page->DoPayment(c.type));

    const auto payments = Payments();
    if (!c.path) {
      EXPECT_TRUE(payments.empty());
    } else {
      // Stops the test here if the count is wrong, as the first element is read next.
      ASSERT_EQ(payments.size(), 1u);
      EXPECT_EQ(payments[0].Path, c.path);
      // The request carries the amount without trailing zeros, so the expected value is normalised
      // the same way: 10.00 is looked for as 10.
      EXPECT_NE(payments[0].Target.find("paid_amount=" + D(c.amount).Normalized().ToString()), std::string::npos)
          << payments[0].Target;
      for (const auto& [key, value] : c.params)
        EXPECT_NE(payments[0].Target.find(key + "=" + value), std::string::npos) << payments[0].Target;
    }
    // Read from the order server's record, so a payment that only the page believes in would not
    // pass.
    const Json standin = StandinCardOrder(id);
    const Json list = standin.value("PaymentList", Json::array());
    if (c.word) {
      ASSERT_EQ(list.size(), 1u);
      EXPECT_EQ(list[0].value("PaymentType", ""), c.word);
    } else {
      EXPECT_TRUE(list.empty());
    }
    // One flag drives the next three checks: a closed card order shows the closing dialog once, is
    // no longer held and leads back to the home state; any other stays held on the payment page.
    const bool closed = std::string(c.balance) == "closed";
    EXPECT_EQ(Shows(*presenter, InvoiceClosed::Name), closed ? 1 : 0);
    EXPECT_EQ(Server().CardOrderHolder(id).has_value(), !closed);
    EXPECT_EQ(StateManager::CurrentPOSState(), closed ? POS_STATE::HOME : POS_STATE::GIFTPAYMENT);
    if (!closed) {
      EXPECT_EQ(vm->CurrentInvoice()->BalanceAmount, D(c.balance));
      // A tender that took nothing leaves the card order and the keypad as they were.
      if (!c.word) {
        // A refused or cancelled tender must not reload or replace the card order, and the typed
        // amount stays ready for another try.
        EXPECT_EQ(vm->CurrentInvoice(), shownBefore);
        EXPECT_EQ(vm->Input(), typed);
      }
    }
    EXPECT_EQ(Infos, c.infos);
    EXPECT_EQ(int(Errors.size()), c.errors);
    // Comp and custom show the smaller of the keypad amount and the balance.
    for (const auto& r : presenter->Requests) {
      if (r.Dialog == DialogManager::Names::CommentDialog) {
        EXPECT_EQ(r.Arg("Message"), DecimalUtil::ToMoney(cut));
      }
      if (r.Dialog == DialogManager::Names::SelectionDialog) {
        EXPECT_EQ(r.Arg("Title"), DecimalUtil::ToMoney(cut));
      }
    }
    // Removes a fault that the tender did not use up, so it cannot hit the next case.
    Server().ClearFaults();
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

// ---- The coupon view in the frame -----------------------------------------------------------

TEST_F(CardPaymentTendersTest, TheCouponViewPaysTheCardOrderAndTheLastCouponClosesIt) {
  const std::string id = Shown();
  // What the frame's loader does with the view it shows.
  CouponView coupon;
  // The view is set up before it is attached, so the page gets a coupon view that is ready for
  // use.
  coupon.NavigatedTo(nullptr);
  page->AttachCoupon(&coupon);

  // Each step works on what the one before left: 40.00 less 5 is 35.00, a fifth of 35.00 is 7.00
  // and leaves 28.00, and the whole of 28.00 closes the card order.
  struct Step {
    bool amount;
    const char* value;   // as the view passes it: an amount, or a fraction for a percentage
    const char* balance;
  };
  // A percentage pays that share of what is left.
  const Step steps[] = {{true, "5", "35.00"}, {false, "0.2", "28.00"}, {false, "1", "closed"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.value);
    ScopedPresenter presenter;
    Run(page->DoPayment(PaymentTypeID::Coupon));
    // The frame may change after DoPayment has returned, so the event loop is run until the view
    // is there. Applying a coupon before that would test nothing.
    ASSERT_TRUE(test::SpinUntil([&] { return page->paymentFrame() == QStringLiteral("CouponView.qml"); }));
    Server().ClearRequests();
    // The kind is chosen anew in each step, because the same view serves all three and still has
    // the last choice.
    if (s.amount)
      coupon.viewModel()->ToggleAmount();
    else
      coupon.viewModel()->TogglePercent();
    // This starts the payment without waiting for it; the frame going empty is the sign that the
    // view has finished.
    coupon.ApplyCoupon(D(s.value));
    // Back on the main view: the frame hides and the paid check runs.
    ASSERT_TRUE(test::SpinUntil([&] { return page->paymentFrame().isEmpty(); }));
    const auto payments = Payments();
    ASSERT_EQ(payments.size(), 1u);
    EXPECT_EQ(payments[0].Path, "/api/CardOrder/payment/coupon_type");
    // The request names both the kind and the value. A percentage travels as the fraction 0.2, not
    // as 20.
    EXPECT_NE(payments[0].Target.find(std::string("coupon_type=") + (s.amount ? "Amount" : "Percent")), std::string::npos);
    EXPECT_NE(payments[0].Target.find("value=" + D(s.value).Normalized().ToString()), std::string::npos)
        << payments[0].Target;
    if (std::string(s.balance) == "closed") {
      // The paid check runs after the frame is hidden, so the closing dialog is waited for instead
      // of being counted at once.
      ASSERT_TRUE(test::SpinUntil([&] { return Shows(*presenter, InvoiceClosed::Name) == 1; }));
      EXPECT_FALSE(Server().CardOrderHolder(id));
    } else {
      EXPECT_EQ(vm->CurrentInvoice()->BalanceAmount, D(s.balance));
      EXPECT_TRUE(Server().CardOrderHolder(id));
    }
  }
  // The three coupons stay three separate payments on the order server's record, even those of the
  // same kind.
  EXPECT_EQ(StandinCardOrder(id).value("PaymentList", Json::array()).size(), 3u);
}

// With the coupon view open, pressing another tender only takes the frame away; the cashier has to
// press again to pay. The same card order serves for all six types, since none of them may change
// it.
TEST_F(CardPaymentTendersTest, WhileTheCouponViewIsShownTheOtherTendersOnlyCloseIt) {
  Shown();
  // An amount is typed in first, so that an empty keypad cannot be the reason why nothing is paid.
  Type("500");
  const PaymentTypeID types[] = {PaymentTypeID::CreditCard, PaymentTypeID::GiftCard, PaymentTypeID::Comp,
                                 PaymentTypeID::Custom,     PaymentTypeID::Membership, PaymentTypeID::Citcon};
  for (const auto type : types) {
    SCOPED_TRACE(int(type));
    {
      // The inner block ends this presenter before the next is made, so the dialogs counted below
      // are those of the second press.
      ScopedPresenter presenter;
      Run(page->DoPayment(PaymentTypeID::Coupon));
    }
    ASSERT_TRUE(test::SpinUntil([&] { return !page->paymentFrame().isEmpty(); }));
    // The cooldown is ended first, so it cannot be what keeps the credit card press from starting
    // a sale.
    page->ExpireCardCooldown();
    Server().ClearRequests();
    ScopedPresenter presenter;
    Run(page->DoPayment(type));
    EXPECT_TRUE(page->paymentFrame().isEmpty());
    EXPECT_TRUE(presenter->Requests.empty());
    EXPECT_TRUE(Payments().empty());
    // A credit card sale would go to the terminal before any payment is posted, so the companion's
    // transactions are checked as well.
    EXPECT_EQ(companion_.Transactions().size(), 0u);
  }
}

// ---- Tips -----------------------------------------------------------------------------------

TEST_F(CardPaymentTendersTest, TipsReloadTheCardOrderOnlyWhenTheTipDialogWasConfirmed) {
  // The expected total tells whether the page reloaded: 45.00 is 40.00 with the 5.00 tip, and
  // 40.00 is the card order as first shown.
  struct Case {
    const char* name;
    bool allowed;
    bool confirmed;
    const char* total;  // what the page then shows
  };
  const Case cases[] = {
      {"confirmed", true, true, "45.00"},
      {"cancelled", true, false, "40.00"},
      {"without the right", false, true, "40.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before Shown(), so the whole visit to the page runs under this staff member.
    StateManager::SetStaff(c.allowed ? BranchData::GetStaff(ManagerID) : std::make_shared<Staff>(std::string("Ann")));
    Shown();
    ScopedPresenter presenter;
    // Without the right no answer is queued, as the dialog must not be asked for.
    if (c.allowed) presenter->Then([&](const DialogRequest& r) {
      // What the tip dialog would have done: the tip is on the server's card order.
      EXPECT_EQ(r.Dialog, DialogManager::Names::TipsDialog);
      // The tip call takes an amount but no card order, so the page has to make its own card order
      // the current one before it opens the dialog.
      EXPECT_EQ(StateManager::CurrentCardOrder(), vm->CurrentInvoice());
      // The tip reaches the server in the cancelled case too. The page then still showing 40.00
      // proves that it did not reload, not merely that there was nothing new to load.
      EXPECT_TRUE(CO::SetCardOrderTips(D("5.00")));
      return ScriptedPresenter::Button(c.confirmed ? DiagResult::Primary : DiagResult::None);
    });
    Run(page->TipsClickAsync());
    EXPECT_EQ(Shows(*presenter, DialogManager::Names::TipsDialog), c.allowed ? 1 : 0);
    EXPECT_EQ(vm->CurrentInvoice()->TotalAmount, D(c.total));
    // Takes the tip off again before the next case builds its card order.
    CO::SetCardOrderTips(D("0"));
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
}

}  // namespace
}  // namespace velk
