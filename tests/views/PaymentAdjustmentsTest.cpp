// The payment page's adjustments of the order against the order-server and cloud stand-ins with a
// scripted presenter: the guard of each, what reaches the server, the toasts, the promotion
// loop, reward redemption by whose order it is, and tips.
#include <gtest/gtest.h>

#include <functional>

#include "PaymentSupport.h"
#include "model/Customer.h"
#include "services/CommunicationCloud.h"
#include "standins/CloudServer.h"
#include "support/ScriptedPresenter.h"
#include "views/payment/PaymentPage.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

// The answer a discount dialog gives when confirmed with its primary button, with the entered
// discount carried in Value. The amount is parsed from text, so a case can give "0.10" and look
// for the same digits in the request.
DialogAnswer Discount(OptString name, bool percent, const char* value) {
  DialogAnswer a{DiagResult::Primary};
  a.Value = std::make_shared<DiscountDTO>(std::move(name), percent, Decimal::Parse(value));
  return a;
}
// The answer of a text prompt. Leaving out the text means the prompt was confirmed with nothing
// typed, which the tests keep apart from a prompt that was closed.
DialogAnswer Text(DiagResult result, std::string text = {}) { return DialogAnswer{result, std::move(text)}; }

class PaymentAdjustmentsTest : public testing::PaymentFixture {
 protected:
  void SetUp() override {
    PaymentFixture::SetUp();
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::ResetForTests();
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    page = std::make_unique<PaymentPage>();
  }
  void TearDown() override {
    page.reset();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    PaymentFixture::TearDown();
  }
  // Blocks until the coroutine has finished, so the checks after a Run see the final state of the
  // order, the toasts and the recorded requests.
  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
  // The current order with another status (the server's copy stays open).
  void SetStatus(const char* status) {
    // Serializing and reading back gives a separate Order, so the new status does not touch the
    // object that was current until now.
    auto copy = CO::ReadRecord<Order>(json::Serialize(*OrderManager::CurrentOrder(), CO::SERIALIZERSETTINGS));
    copy->OrderStatus = status;
    OrderManager::SetCurrentOrder(copy);
  }
  // A request without a query gives an empty string, so a failed search shows up as a failed
  // expectation.
  std::string Query(const std::string& call) { return Request(call).Query.value_or(""); }

  // Members are destroyed in reverse order, so without the reset in TearDown the page would
  // outlive cloud_.
  std::unique_ptr<PaymentPage> page;
  standins::CloudServer cloud_;
};

TEST_F(PaymentAdjustmentsTest, DiscountIsForOpenOrdersWithTheRightAndSendsTheDialogsValue) {
  struct Case {
    const char* name;
    const char* status;
    bool rights;
    std::optional<std::string> toast;  // the error toast of the handler, none when it sends
    int dialogs;                       // dialogs shown (the passcode prompt included)
  };
  // The status is checked before the right: the first two rows are refused without a dialog. In
  // the third the one dialog is the passcode prompt, which is closed unanswered; in the fourth it
  // is the discount dialog itself.
  const Case cases[] = {
      {"deposit paid", "deposit", true, "ExistingDepositError", 0},
      {"being paid", "paid", true, "PayingDepositError", 0},
      {"no right", "open", false, "NoPermission", 1},
      {"sent", "open", true, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Locked();
    // A discount already on the order gives the dialog an entry to show as selected and makes the
    // final count 2: this one and the new one. Its own request is dropped by ClearRequests below,
    // so the refused rows can expect a count of 0.
    ASSERT_TRUE(CO::UpdateOrderDiscount(std::string("Happy Hour"), std::string("Amount"), Decimal(1)));
    vm->Reset();
    if (std::string(c.status) != "open") SetStatus(c.status);
    StateManager::SetStaff(c.rights ? BranchData::GetStaff(ManagerID) : std::make_shared<Staff>(std::string("Kim")));
    ScopedPresenter presenter;
    presenter->Then(c.rights ? Discount(std::nullopt, true, "0.10") : ScriptedPresenter::Closed());
    Toasts.clear();
    Server().ClearRequests();
    Run(page->DiscountAsync());
    EXPECT_EQ(int(presenter->Requests.size()), c.dialogs);
    if (c.toast) {
      ASSERT_FALSE(Toasts.empty());
      EXPECT_EQ(Toasts.back().value_or(""), Tr(c.toast->c_str()));
      EXPECT_EQ(Count("POST /api/Order/discount"), 0);
      continue;
    }
    // Only the row that sends gets this far; the rows refused by status have no request, and at(0)
    // would throw for them.
    const auto& dialog = presenter->Requests.at(0);
    EXPECT_EQ(dialog.Dialog, DialogManager::Names::SurchargeDiscountSetting);
    EXPECT_EQ(dialog.Arg("Title"), "Discount");
    EXPECT_EQ(dialog.Arg("DialogType"), "1");
    EXPECT_EQ(dialog.Arg("EmployeeDiscount"), "1");
    EXPECT_EQ(dialog.Selected, std::vector<std::string>{"Happy Hour"});
    // The value as the dialog gives it: 10 % is 0.10.
    const std::string q = Query("POST /api/Order/discount");
    // The answer carried no name, so the page supplied "Order Discount"; the space is
    // percent-encoded in the query.
    EXPECT_NE(q.find("discount_name=Order%20Discount"), std::string::npos) << q;
    EXPECT_NE(q.find("discount_type=Percent"), std::string::npos) << q;
    EXPECT_NE(q.find("value=0.10"), std::string::npos) << q;
    EXPECT_EQ(OrderManager::CurrentOrder()->DiscountList.size(), 2u);
  }
}

TEST_F(PaymentAdjustmentsTest, SurchargeHasNoStatusCheckAndTakesItsDefaultName) {
  Locked();
  // With this status a discount is refused, while the surcharge below still reaches the server.
  SetStatus("paid");
  int overlays = 0;
  // Each block event counts +1 and each release -1, so a raise followed by a release goes 0, 1, 0.
  ScopedSubscription<const void*, const BlockEventArgs&> busy(
      StateManager::POSIsBusyEvent, [&](const void*, const BlockEventArgs& e) { overlays += e.IsBlock ? 1 : -1; });
  ScopedPresenter presenter;
  presenter->Then(Discount(std::string(""), false, "2.50"));
  Run(page->SurchargeAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Arg("Title"), "Surcharge");
  EXPECT_EQ(presenter->Requests[0].Arg("DialogType"), "2");
  EXPECT_EQ(presenter->Requests[0].Arg("EmployeeDiscount"), "0");
  // The surcharge travels in the request body, unlike the discount, whose values are in the query.
  const std::string body = Request("POST /v2/Order/surcharge").Body;
  EXPECT_NE(body.find("Order Surcharge"), std::string::npos) << body;
  EXPECT_NE(body.find("Amount"), std::string::npos) << body;
  EXPECT_EQ(overlays, 0);  // raised and lowered
}

TEST_F(PaymentAdjustmentsTest, TaxExemptionIsRefusedWithADepositAndSendsAnEmptyID) {
  Locked();
  // A frame is open beforehand, so finding it empty afterwards shows that the exemption closed it.
  page->SetPaymentFrame(QStringLiteral("CouponView.qml"));
  {
    ScopedPresenter presenter;
    presenter->Then(Text(DiagResult::Primary));
    Server().ClearRequests();
    Run(page->TaxExemptAsync());
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Arg("Title"), Tr("TaxExemptText/Text"));
    EXPECT_EQ(Count("POST /api/Order/tax-exempt"), 1);
    EXPECT_NE(Query("POST /api/Order/tax-exempt").find("tax_id="), std::string::npos);
    EXPECT_TRUE(page->paymentFrame().isEmpty());
  }
  // Despite its name this is the current order itself, so the deposit reaches the page without a
  // SetCurrentOrder. It is fetched only now because the exemption above may have replaced the
  // order.
  auto copy = OrderManager::CurrentOrder();
  copy->SetDepositAmount(Decimal(5));
  ScopedPresenter presenter;
  Server().ClearRequests();
  Run(page->TaxExemptAsync());
  EXPECT_TRUE(presenter->Requests.empty());
  // Infos is not cleared between the two runs, so the equality also shows that the accepted
  // exemption raised no message.
  EXPECT_EQ(Infos, std::vector<std::string>{Tr("DepositOrderRestriction")});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PaymentAdjustmentsTest, PromotionCodeIsAskedAgainWhileEmpty) {
  struct Case {
    const char* name;
    std::vector<DialogAnswer> answers;
    int invalid;        // "PromotionCodeInvalid" toasts
    const char* call;   // the request sent, or none
  };
  // Each confirmation without a code costs one toast and one more prompt. The first row takes
  // three dialogs and two toasts and sends nothing; the second takes two dialogs and one toast
  // before the code goes out. The secondary button removes the promotion without asking for a
  // code.
  const Case cases[] = {
      {"empty twice, then cancelled", {Text(DiagResult::Primary), Text(DiagResult::Primary), ScriptedPresenter::Closed()}, 2, nullptr},
      {"a code", {Text(DiagResult::Primary), Text(DiagResult::Primary, "SPRING")}, 1, "POST /v2/promotion"},
      {"removed", {Text(DiagResult::Secondary)}, 0, "DELETE /v2/promotion"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Locked();
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);
    Toasts.clear();
    Server().ClearRequests();
    Run(page->PromotionAsync());
    EXPECT_EQ(presenter->Requests.size(), c.answers.size());
    EXPECT_EQ(presenter->Requests[0].Arg("SecondaryText"), "Remove");
    EXPECT_EQ(int(std::count(Toasts.begin(), Toasts.end(), Tr("PromotionCodeInvalid"))), c.invalid);
    if (!c.call) {
      EXPECT_TRUE(Calls().empty());
      continue;
    }
    // The whole list is compared, so a second request, such as a reload of the order, would fail
    // here.
    ASSERT_EQ(Calls(), std::vector<std::string>{c.call});
    if (std::string(c.call) == "POST /v2/promotion") EXPECT_NE(Query(c.call).find("code=SPRING"), std::string::npos);
  }
}

TEST_F(PaymentAdjustmentsTest, RewardsAreRedeemedOnlyOnTheMembersOwnOrAnUnclaimedOrder) {
  struct Case {
    const char* name;
    const char* typed;
    const char* customer;  // the order's customer
    bool rewardsShown;
    const char* customerAfter;
    bool invalid;
  };
  // An unclaimed order takes on the member's ID, while an order of another customer keeps its own
  // and shows no rewards. Only the unknown member raises an info message.
  const Case cases[] = {
      {"unknown member", "nobody", "", false, "", true},
      {"no customer yet", "cust-ann", "", true, "cust-ann", false},
      {"the member's own", "cust-ann", "cust-ann", true, "cust-ann", false},
      {"another customer's", "cust-ann", "cust-bo", false, "cust-bo", false},
      // The prompt closed without a member: nothing looked up, nothing said.
      {"cancelled", nullptr, "", false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Locked();
    OrderManager::CurrentOrder()->SetCustomerID(std::string(c.customer));
    ScopedPresenter presenter;
    Infos.clear();
    bool disabledMeanwhile = false;
    // The first answer is for the member prompt. The second is a callback that runs while the
    // rewards dialog is open, the one moment at which the button can be seen disabled; where no
    // rewards are shown the flag stays false, hence the comparison with rewardsShown below.
    presenter->Then(c.typed ? Text(DiagResult::Primary, c.typed) : ScriptedPresenter::Closed()).Then([&](const DialogRequest&) {
      disabledMeanwhile = !page->rewardRedeemEnabled();
      return ScriptedPresenter::Button(DiagResult::Primary);
    });
    Run(page->RewardRedeemAsync());
    const bool shown = std::any_of(presenter->Requests.begin(), presenter->Requests.end(), [](const DialogRequest& r) {
      return r.Dialog == DialogManager::Names::MembershipRewardsDialog;
    });
    EXPECT_EQ(shown, c.rewardsShown);
    EXPECT_EQ(OrderManager::CurrentOrder()->CustomerID().value_or(""), c.customerAfter);
    EXPECT_EQ(Infos.size(), c.invalid ? 1u : 0u);
    EXPECT_EQ(disabledMeanwhile, c.rewardsShown);
    // The button is usable again after every outcome, the cancelled prompt included.
    EXPECT_TRUE(page->rewardRedeemEnabled());
  }
}

// Runs `run`, noting whether it threw.
QCoro::Task<> Catching(std::function<QCoro::Task<>()> run, bool* threw) {
  // Catching inside the coroutine lets Run return normally, so the test can go on to check the
  // overlay. The function is taken by value, which keeps it alive in the coroutine frame across
  // suspensions.
  try {
    co_await run();
  } catch (...) {
    *threw = true;
  }
}

// A call under the overlay that throws (here a reply that is not an order): the overlay comes
// down all the same and the error goes on to the launcher's crash log.
TEST_F(PaymentAdjustmentsTest, TheOverlayComesDownWhenACallUnderItThrows) {
  struct Case {
    const char* name;
    const char* path;
    // A function rather than a ready task, so the page is called only once the answers, the
    // subscription and the fault are in place.
    std::function<QCoro::Task<>()> run;
    std::vector<DialogAnswer> answers;
  };
  const Case cases[] = {
      {"surcharge", "/v2/Order/surcharge", [this] { return page->SurchargeAsync(); },
       {Discount(std::nullopt, false, "1.00")}},
      {"promotion", "/v2/promotion", [this] { return page->PromotionAsync(); }, {Text(DiagResult::Primary, "SAVE10")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Locked();
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);
    // Keeps the events in order, so the check below demands exactly one raise followed by one
    // release.
    std::vector<bool> overlay;
    ScopedSubscription<const void*, const BlockEventArgs&> busy(
        StateManager::POSIsBusyEvent, [&](const void*, const BlockEventArgs& e) { overlay.push_back(e.IsBlock); });
    // The status reports success but the body is cut-off JSON, so the failure arises while the
    // reply is read, with the overlay still up.
    Server().InjectFault("POST", c.path, standins::Fault::Refuse(200, "[1,", 1));
    bool threw = false;
    Run(Catching(c.run, &threw));
    EXPECT_TRUE(threw);
    EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
    // Keeps the fault from reaching the next case.
    Server().ClearFaults();
  }
}

TEST_F(PaymentAdjustmentsTest, TipsReloadTheOrderOnlyWhenConfirmed) {
  for (const bool confirmed : {false, true}) {
    SCOPED_TRACE(confirmed);
    Locked();
    ScopedPresenter presenter;
    presenter->Then(ScriptedPresenter::Button(confirmed ? DiagResult::Primary : DiagResult::Secondary));
    // Drops what was requested while the order was prepared, so the count below covers the tips
    // call alone: one reload after the primary button, none after the secondary.
    Server().ClearRequests();
    Run(page->TipsAsync());
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Dialog, DialogManager::Names::TipsDialog);
    EXPECT_EQ(Count("GET /api/Order"), confirmed ? 1 : 0);
  }
}

}  // namespace
}  // namespace velk
