// The loyalty page, the rewards dialog's redemption and the reward history against the cloud
// and order-server stand-ins, and the filling of the map page.
#include <gtest/gtest.h>

#include <QColor>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CustomerSupport.h"
#include "model/utils/DecimalUtil.h"
#include "ViewsHarness.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/Translations.h"
#include "shell/core/DialogManager.h"
#include "views/customer/MembershipRewardsDialog.h"
#include "support/ScriptedPresenter.h"
#include "views/customer/CustomerLoyalty.h"
#include "views/customer/CustomerMaps.h"
#include "views/customer/MembershipRewardsViewModel.h"
#include "views/customer/RewardHistoryList.h"

namespace velk {
namespace {

using standins::Fault;
using testing::ScriptedPresenter;
using namespace std::chrono_literals;

// ---- The loyalty page ------------------------------------------------------------------------

class LoyaltyPageTest : public testing::CustomerScreensFixture {
 protected:
  void SetUp() override {
    CustomerScreensFixture::SetUp();
    Translations::ApplyLanguage("en-US");  // the no-match prompt's text carries what was typed
    // The view model is a singleton that outlives the test, while the page is new each time. What
    // an earlier entry left in the model has to be cleared by the next one.
    vm = CustomerLoyaltyViewModel::GetInstance();
    page = std::make_unique<CustomerLoyalty>();
  }
  void TearDown() override {
    page.reset();
    CustomerScreensFixture::TearDown();
  }
  // The parameters are set with the state before the page is entered, because the entry works from
  // them. waitFor runs the event loop until the entry has finished, prompts included, so their
  // answers have to be queued beforehand.
  void Enter(std::initializer_list<StateManager::NavigationPair> params) {
    StateManager::SetPOSState(POS_STATE::MEMBERSHIP, params);
    QCoro::waitFor(page->NavigatedToAsync());
  }

  // Points to the singleton and does not own it.
  CustomerLoyaltyViewModel* vm = nullptr;
  std::unique_ptr<CustomerLoyalty> page;
};

// Each row enters the page again with or without a customer and checks how many prompts appeared,
// who is shown and where the user ends up. Cancelling leads to the gift order page, and choosing
// to look the customer up leads to the customer page.
TEST_F(LoyaltyPageTest, EntryShowsTheGivenMemberOrAsksForOne) {
  const struct {
    const char* name;
    const char* customerID;            // the navigation parameter; none: the prompt
    std::vector<DialogAnswer> answers;  // of the prompts, in order
    const char* member;                 // shown afterwards
    POS_STATE state;
  } cases[] = {
      {"from the customer page", "cust-ann", {}, "cust-ann", POS_STATE::MEMBERSHIP},
      {"a member typed", nullptr, {ScriptedPresenter::Button(DiagResult::Primary, "5035550101")}, "cust-ann",
       POS_STATE::MEMBERSHIP},
      {"prompt cancelled", nullptr, {ScriptedPresenter::Closed()}, nullptr, POS_STATE::GIFTORDER},
      {"nobody, look the customer up",
       nullptr,
       {ScriptedPresenter::Button(DiagResult::Primary, "nobody"), ScriptedPresenter::Button(DiagResult::Primary)},
       nullptr,
       POS_STATE::CUSTOMER},
      {"nobody, cancelled",
       nullptr,
       {ScriptedPresenter::Button(DiagResult::Primary, "nobody"), ScriptedPresenter::Button(DiagResult::Secondary)},
       nullptr,
       POS_STATE::GIFTORDER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScopedPresenter presenter;
    // The answers are used in this order: the first for the prompt that asks for the member, the
    // second for the one that reports no match.
    for (const auto& a : c.answers) presenter->Then(a);
    if (c.customerID)
      Enter({{"CustomerID", std::string(c.customerID)}});
    else
      Enter({});
    // As many prompts as answers, so a customer given by navigation must not lead to a prompt.
    EXPECT_EQ(presenter->Requests.size(), c.answers.size());
    EXPECT_EQ(StateManager::CurrentPOSState(), c.state);
    // No member and an empty ID compare alike here. The rows that expect nobody come after rows
    // that showed Ann, so they also prove that entering the page drops the previous member.
    EXPECT_EQ(vm->Member() ? vm->Member()->CustomerID.value_or("") : "", c.member ? c.member : "");
    if (c.member) {
      EXPECT_EQ(vm->CustomerName(), std::string("Ann Lee"));
      EXPECT_EQ(vm->Member()->Points, 240);
    }
    // Two prompts mean that the search found nobody. The second message has to repeat what was
    // typed.
    if (presenter->Requests.size() == 2)
      EXPECT_NE(presenter->Requests[1].Arg("Message").find("nobody"), std::string::npos) << presenter->Requests[1].Arg("Message");
  }
}

// A sale takes two posts, first the card order and then its membership detail, and then opens the
// payment page. When nothing is typed or the server refuses, the user stays on the loyalty page
// without a current card order.
TEST_F(LoyaltyPageTest, AReloadSellsACardOrderAndOpensItsPaymentPage) {
  const struct {
    const char* name;
    const char* typed;  // on the quick-pay keypad, as cents
    bool refused;       // the order server refuses the card order
    bool sold;
  } cases[] = {{"nothing typed", "0", false, false}, {"20.00", "2000", false, true}, {"refused", "2000", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Entered again for each row, because the sold row leaves the POS state at the payment page.
    Enter({{"CustomerID", std::string("cust-ann")}});
    StateManager::SetCurrentCardOrder(nullptr);
    orders->ClearRequests();
    if (c.refused) orders->InjectFault("POST", "/api/CardOrder", Fault::Refuse(500, "closed", 1));
    testing::ScopedPresenter presenter;
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, c.typed));
    QCoro::waitFor(page->Reload_ClickAsync());
    std::vector<std::string> posts;
    for (const auto& r : orders->Requests())
      if (r.Method == "POST") posts.push_back(r.Path);
    // After a refusal the detail must not be sent, so just the first path is expected. With zero
    // typed, nothing is posted.
    const std::vector<std::string> expected =
        c.sold ? std::vector<std::string>{"/api/CardOrder", "/api/CardOrder/detail/membership"}
               : c.refused ? std::vector<std::string>{"/api/CardOrder"} : std::vector<std::string>{};
    EXPECT_EQ(posts, expected);
    EXPECT_EQ(StateManager::CurrentPOSState(), c.sold ? POS_STATE::GIFTPAYMENT : POS_STATE::MEMBERSHIP);
    EXPECT_EQ(StateManager::CurrentCardOrder() != nullptr, c.sold);
    if (c.sold) {
      // The detail has to be the last request the order server received, so nothing may follow it.
      const auto detail = orders->Requests().back();
      // Target and body are joined so that the search works wherever the values are carried. The
      // searches match prefixes, so 20 and 20.00 both pass.
      const std::string sent = detail.Target + " " + detail.Body;
      EXPECT_NE(sent.find("reload_amount=20"), std::string::npos) << sent;
      // The balance sent is the 15.00 the member held before the reload, not the sum after it.
      EXPECT_NE(sent.find("balance=15"), std::string::npos) << sent;
    }
  }
}

TEST_F(LoyaltyPageTest, ReloadAndRedeemDoNothingWithoutAMember) {
  testing::ScopedPresenter presenter;
  presenter->Then(ScriptedPresenter::Closed());
  Enter({});  // cancelled: no member
  // Drops the prompt made by the entry itself, so that the check below sees just the two clicks.
  presenter->Requests.clear();
  orders->ClearRequests();
  QCoro::waitFor(page->Reload_ClickAsync());
  QCoro::waitFor(page->Redeem_ClickAsync());
  EXPECT_TRUE(presenter->Requests.empty());
  EXPECT_EQ(orders->RequestCount(), 0u);
}

// The mark is the opposite of the direction just queried. The first tap on Points queries
// descending and marks ascending, the second queries ascending and marks descending. A tap on
// another column starts again with descending.
TEST_F(LoyaltyPageTest, AHistoryColumnIsQueriedDescendingFirstAndMarkedAscending) {
  Enter({{"CustomerID", std::string("cust-ann")}});
  QCoro::waitFor(page->GetHistory());
  EXPECT_EQ(vm->History().count(), 2);
  const struct {
    const char* column;
    bool ascending;  // queried
    int mark;        // shown afterwards
  } taps[] = {{"Points", false, int(SortOrder::Ascending)},
              {"Points", true, int(SortOrder::Descending)},
              {"BranchID", false, int(SortOrder::Ascending)}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.column);
    // Each tap has to cause exactly one read, so earlier reads are cleared first.
    cloud->ClearRequests();
    QCoro::waitFor(page->Sorting(t.column));
    const auto reads = CloudRequests("GET", "/api/v1/reward-transaction");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].Target.find(std::string("sortBy=") + t.column), std::string::npos);
    EXPECT_NE(reads[0].Target.find(t.ascending ? "ascending=True" : "ascending=False"), std::string::npos);
    EXPECT_EQ(page->SortMark(t.column), t.mark);
  }
  EXPECT_EQ(page->SortMark("Points"), 0);  // only the tapped column keeps a mark
}

// ---- The rewards dialog's redemption ---------------------------------------------------------

class RewardsTest : public testing::CustomerScreensFixture {
 protected:
  void SetUp() override {
    CustomerScreensFixture::SetUp();
    rewards = std::make_unique<MembershipRewardsViewModel>();
  }
  std::shared_ptr<Membership> Member(int points) {
    SetStoredPoints("cust-ann", points);
    return CommunicationCloud::GetMembership(std::string("cust-ann"));
  }
  // Builds a line in memory without putting it on the order server. The total equals the subtotal,
  // as on a line without tax or discounts.
  static std::shared_ptr<OrderDetails> Line(int menuItem, const char* subtotal, int quantity) {
    auto line = std::make_shared<OrderDetails>();
    line->MenuItemID = menuItem;
    line->Quantity = quantity;
    line->SubtotalAmount = Decimal::Parse(subtotal);
    line->TotalAmount = line->SubtotalAmount;
    return line;
  }
  // Presses beyond what the reward allows are made as well. It is up to the view model to ignore
  // them.
  void Press(int row, int times) {
    for (int i = 0; i < times; ++i) rewards->RewardIncrement(row);
  }
  // One post can carry several transactions as a JSON array, so the arrays are flattened in the
  // order they were sent. Tests clear the cloud's requests before the step they want to look at.
  std::vector<nlohmann::json> Posted() {
    std::vector<nlohmann::json> sent;
    for (const auto& r : CloudRequests("POST", "/api/v1/reward-transaction/multi"))
      for (const auto& t : nlohmann::json::parse(r.Body)) sent.push_back(t);
    return sent;
  }

  std::unique_ptr<MembershipRewardsViewModel> rewards;
};

TEST_F(RewardsTest, CreditRewardsNeverCostMoreThanTheMemberHolds) {
  EditCollection("rewardSetting", [](nlohmann::json& s) {
    // Adds a second credit reward beside the stored one, so that two rows compete for the same
    // points.
    s["RewardCredits"].push_back({{"ID", "rc-big"}, {"Title", "$9 credit"}, {"Amount", 9.0}, {"Points", 200}});
  });
  const struct {
    const char* name;
    int pressFirst, pressSecond;  // plus taps on the $5 (100 points) and $9 (200 points) rows
    int qtyFirst, qtySecond;
    int newPoints;
  } cases[] = {
      {"a 100-point reward at most twice", 5, 0, 2, 0, 50},
      {"each affordable alone, not together", 1, 1, 1, 0, 150},
      {"the larger one alone", 0, 1, 0, 1, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without order lines the dialog offers credit rewards. Reloading also sets the quantities
    // back to zero for the next row.
    QCoro::waitFor(rewards->Reload(Member(250), std::nullopt, std::nullopt));
    ASSERT_TRUE(rewards->IsCredit());
    ASSERT_EQ(rewards->RewardList().size(), 2u);
    Press(0, c.pressFirst);
    Press(1, c.pressSecond);
    EXPECT_EQ(rewards->RewardList()[0]->Qty(), c.qtyFirst);
    EXPECT_EQ(rewards->RewardList()[1]->Qty(), c.qtySecond);
    EXPECT_EQ(rewards->NewPoints(), c.newPoints);
    EXPECT_GE(rewards->NewPoints(), 0);
  }

  // A reward the member cannot afford shows at half opacity and does not grow.
  QCoro::waitFor(rewards->Reload(Member(120), std::nullopt, std::nullopt));
  EXPECT_DOUBLE_EQ(rewards->RewardList()[1]->Opacity(), 0.5);
  Press(1, 1);
  EXPECT_EQ(rewards->RewardList()[1]->Qty(), 0);
}

TEST_F(RewardsTest, ACreditRedemptionSpendsThePointsAndBooksTheCredit) {
  QCoro::waitFor(rewards->Reload(Member(250), std::nullopt, std::nullopt));
  Press(0, 2);
  // Clears the reads made by the loading, so that just the redemption is looked at.
  cloud->ClearRequests();
  QCoro::waitFor(rewards->ProcessAction());
  // Page 1 is the success page. The refused redemption at the end of this test expects page 2.
  EXPECT_EQ(rewards->DialogPage(), 1);
  const auto sent = Posted();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["ActivityTypeID"], 1);
  // The points are sent as a positive number although they are taken away: 250 - 200 leaves the 50
  // checked below.
  EXPECT_EQ(sent[0]["Points"], 200);
  const auto after = CommunicationCloud::GetMembership(std::string("cust-ann"));
  EXPECT_EQ(after->Points, 50);
  EXPECT_EQ(after->PrepaidAmt, Decimal::Parse("25.00"));  // 15.00 held + 2 x 5.00

  cloud->InjectFault("POST", "/api/v1/reward-transaction/multi", Fault::Refuse(500, "down", 1));
  QCoro::waitFor(rewards->Reload(after, std::nullopt, std::nullopt));
  QCoro::waitFor(rewards->ProcessAction());
  EXPECT_EQ(rewards->DialogPage(), 2);
}

TEST_F(RewardsTest, ADiscountTakesTheCheapestLinesAndVoidsTheOrdersPointsFirst) {
  // Item 11 is the rewarded one, so its lines give 1 + 2 = 3 eligible units, which 450 points at
  // 150 each also just cover. The 3.00 line is cheaper but belongs to item 12 and does not count.
  const std::vector<std::shared_ptr<OrderDetails>> lines{Line(11, "12.00", 1), Line(11, "5.00", 2), Line(12, "3.00", 4)};
  const struct {
    const char* name;
    const char* voidPointsOf;
    // Type 5 is the void of the order's earlier points and type 1 the redemption. The void has to
    // come first.
    std::vector<int> activities;  // posted, in order
    int redeemed;
    // 450 - 300 = 150 in both rows, so the void takes nothing from the balance here.
    int balance;
  } cases[] = {
      {"no void", nullptr, {1}, 300, 150},
      {"void then redeem", "cust-ann", {5, 1}, 300, 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Passing order lines switches the dialog from credit to discount rewards. The member is
    // stored again with 450 points for each row.
    QCoro::waitFor(rewards->Reload(Member(450), c.voidPointsOf ? OptString(c.voidPointsOf) : std::nullopt, lines));
    ASSERT_FALSE(rewards->IsCredit());
    ASSERT_EQ(rewards->RewardList().size(), 1u);
    EXPECT_EQ(rewards->RewardList()[0]->MaxEligible, 3);
    Press(0, 2);
    cloud->ClearRequests();
    QCoro::waitFor(rewards->ProcessAction());
    const auto sent = Posted();
    std::vector<int> activities;
    for (const auto& t : sent) activities.push_back(t["ActivityTypeID"]);
    EXPECT_EQ(activities, c.activities);
    if (c.voidPointsOf) EXPECT_EQ(sent.front()["Points"], -999999);
    EXPECT_EQ(sent.back()["Points"], c.redeemed);  // 2 x 150 on the 5.00 line
    EXPECT_EQ(StoredBalance("cust-ann").first, c.balance);
    EXPECT_TRUE(ToastsOf(NoticeType::Error).empty());
  }
}

TEST_F(RewardsTest, AFailedDiscountRedemptionSaysSo) {
  QCoro::waitFor(rewards->Reload(Member(450), std::nullopt, std::vector{Line(11, "5.00", 1)}));
  Press(0, 1);
  cloud->InjectFault("POST", "/api/v1/reward-transaction/multi", Fault::Refuse(500, "down", 1));
  QCoro::waitFor(rewards->ProcessAction());
  const auto errors = ToastsOf(NoticeType::Error);
  ASSERT_FALSE(errors.empty());
  // Compared through the translation key, so the check does not depend on the language in use.
  EXPECT_EQ(errors.back(), Globals::GetTranslatedString(std::string("FailedRewardRedeem")));
}

// The discount reaches the order: lines 12.00 x1 and 5.00 x2 of the rewarded item (and 2.50 of
// another) on the order server; the cheapest line takes the points first and each placed item
// its discount; the order's total drops by what the points bought, taxed as the rest.
TEST_F(RewardsTest, ADiscountRedemptionTakesItsAmountOffTheOrdersTotal) {
  // The order holds 12.00 + 2 x 5.00 + 2.50 = 24.50, or 26.52 with tax. Taking 10.00 off leaves
  // 14.50 and a total of 15.70. Taking 19.50 off leaves 5.00 and 5.41. Forty per cent of one 5.00
  // unit is 2.00, which leaves 22.50 and 24.36.
  const struct {
    const char* name;
    const char* percentage;
    const char* maxDiscount;  // each; 0 none
    int qty;
    bool refused;          // the cloud refuses the redemption
    const char* discount;  // the order's discount after it
    const char* total;     // 24.50 before, 8.25 % tax
    const char* onFive;    // the 5.00 line's reward discount ("" none)
    const char* onTwelve;
    // Each unit costs 150 points: two leave 150 of the 450, three leave nothing, one leaves 300,
    // and a refusal leaves all of them.
    int balance;
  } cases[] = {
      {"two on the 5.00 line", "100", "9.5", 2, false, "10.00", "15.70", "$10.00", "", 150},
      {"three: the 12.00 line takes one at most 9.50", "100", "9.5", 3, false, "19.50", "5.41", "$10.00", "$9.50", 0},
      {"40 % off one, no maximum", "40", "0", 1, false, "2.00", "24.36", "$2.00", "", 300},
      {"a refused redemption discounts nothing", "100", "9.5", 2, true, "0.00", "26.52", "", "", 450},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The reward is rewritten for each row before Reload, so that the dialog works with that row's
    // percentage and maximum.
    EditCollection("rewardSetting", [&](nlohmann::json& s) {
      auto& d = s["RewardDiscounts"][0];
      d["Percentage"] = std::stod(c.percentage);
      d["MaxDiscount"] = std::stod(c.maxDiscount);
      // Narrows the reward to item 2, which both the 12.00 and the 5.00 line hold. The line of
      // item 4 has to stay at full price.
      d["DiscountItems"] = nlohmann::json::array({{{"RewardSettingDiscountID", "rd-dumplings"}, {"MenuItemID", 2}}});
    });
    const std::string id = orders->CreateOrder(PosID, "to go");
    // Both lines are the same item at 5.00, and this one is raised to 12.00 further down. The
    // price alone therefore decides which line is discounted first.
    const std::string twelve = orders->AddLine(id, 2, 1);
    const std::string five = orders->AddLine(id, 2, 2);
    orders->AddLine(id, 4, 1);  // 2.50, another item
    // The order is locked before its prices and discounts are changed, and unlocked at the end of
    // the row so that the next row can lock its own.
    ASSERT_TRUE(CommunicationOrder::LockOrder(id));
    ASSERT_TRUE(CommunicationOrder::UpdateDetailPrices({PriceOverrideRequest(twelve, Decimal::Parse("12.00"))}));
    const auto order = CommunicationOrder::GetOrder();
    ASSERT_TRUE(order);
    // Makes sure the starting total is right, because the expected totals are worked out from it.
    ASSERT_EQ(order->TotalAmount(), Decimal::Parse("26.52"));

    QCoro::waitFor(rewards->Reload(Member(450), std::nullopt, order->GetAllDetails()));
    ASSERT_EQ(rewards->RewardList().size(), 1u);
    Press(0, c.qty);
    if (c.refused) cloud->InjectFault("POST", "/api/v1/reward-transaction/multi", Fault::Refuse(500, "down", 1));
    QCoro::waitFor(rewards->ProcessAction());

    // The order is read from the server again, so the checks cover what was stored there and not
    // the dialog's copy.
    const auto after = CommunicationOrder::GetOrder();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->TotalDiscountAmount(), Decimal::Parse(c.discount));
    EXPECT_EQ(after->TotalAmount(), Decimal::Parse(c.total));
    // Returns the reward's amount on a line as money text, or an empty text when the line has no
    // such discount. Other discounts on the line are passed over by comparing the reward's ID.
    const auto rewardOn = [&](const std::string& lineID) {
      for (const auto& line : after->GetAllDetails())
        if (line->ID == lineID)
          for (const auto& d : line->DiscountList)
            if (d->RewardSettingDiscountID == "rd-dumplings") return DecimalUtil::ToMoney(d->Amount());
      return std::string();
    };
    EXPECT_EQ(rewardOn(five), c.onFive);
    EXPECT_EQ(rewardOn(twelve), c.onTwelve);
    EXPECT_EQ(StoredBalance("cust-ann").first, c.balance);
    // The dialog's own order has to show the same total as the server. After a refusal this is not
    // checked.
    if (!c.refused) EXPECT_EQ(rewards->DiscountedOrder()->TotalAmount(), after->TotalAmount());
    CommunicationOrder::UnlockOrder();
  }
}

// The order already the member's: the void goes first, then the redemption. Each redemption's
// points buy their own discount: a second one adds to the line's, and a line the rewards made
// free qualifies no more.
TEST_F(RewardsTest, RepeatedDiscountRedemptionsAddUpUntilTheLineIsFree) {
  EditCollection("rewardSetting", [&](nlohmann::json& s) {
    s["RewardDiscounts"][0]["DiscountItems"] =
        nlohmann::json::array({{{"RewardSettingDiscountID", "rd-dumplings"}, {"MenuItemID", 2}}});
  });
  const std::string id = orders->CreateOrder(PosID, "to go");
  // One line of two units at 5.00, so two redemptions of one unit each make it free.
  orders->AddLine(id, 2, 2);
  ASSERT_TRUE(CommunicationOrder::LockOrder(id));
  // The discount builds up over the rounds: 5.00, then 10.00. In the third round the line is free,
  // nothing is eligible and the press has no effect, yet a void and a redemption are still posted.
  // The balance then stays at 450 and the discount at 10.00.
  const struct {
    int maxEligible;
    const char* discount;  // the order's after the redemption
    std::vector<int> activities;
    int balance;
  } rounds[] = {{2, "5.00", {5, 1}, 300}, {2, "10.00", {5, 1}, 300}, {0, "10.00", {5, 1}, 450}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.discount);
    // The member gets 450 points again each round, so the balances do not add up over the rounds.
    // The order is read anew and brings the earlier discounts with it.
    QCoro::waitFor(rewards->Reload(Member(450), OptString("cust-ann"), CommunicationOrder::GetOrder()->GetAllDetails()));
    EXPECT_EQ(rewards->RewardList()[0]->MaxEligible, round.maxEligible);
    Press(0, 1);
    cloud->ClearRequests();
    QCoro::waitFor(rewards->ProcessAction());
    std::vector<int> activities;
    for (const auto& t : Posted()) activities.push_back(t["ActivityTypeID"]);
    EXPECT_EQ(activities, round.activities);
    EXPECT_EQ(CommunicationOrder::GetOrder()->TotalDiscountAmount(), Decimal::Parse(round.discount));
    EXPECT_EQ(StoredBalance("cust-ann").first, round.balance);
  }
}

// The dialog itself on the dialog layer, by taps: the credit use's selection, apply, the success
// page whose apply closes with the primary result; close gives the secondary one.
class RewardsDialogScreens : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    Translations::ApplyLanguage("en-US");
    // The dialog has to be registered before the layer is shown. The registry can be emptied right
    // after that, because the host already holds its dialogs and still finds this one below.
    RegisterMembershipRewardsDialog();
    shown_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
    DialogRegistry::ResetForTests();
    host_ = shown_->Root()->property("host").value<DialogHost*>();
    ASSERT_TRUE(host_);
    // The cast gives null when the dialog is missing or of another type, and the assertion below
    // catches both.
    dialog_ = qobject_cast<MembershipRewardsDialog*>(host_->Find(DialogManager::Names::MembershipRewardsDialog));
    ASSERT_TRUE(dialog_);
  }
  void TearDown() override {
    // The host and the dialog live in the shown page, so the two raw pointers are no longer valid
    // after this.
    shown_.reset();
    RewardsTest::TearDown();
  }
  // Several items can share a name, so the first visible one is taken. Null means that none is
  // visible at the moment.
  QQuickItem* Shown(const QString& name) const {
    for (QQuickItem* item : shown_->FindAll(name))
      if (item->isVisible()) return item;
    return nullptr;
  }
  // Waits until the item is both visible and enabled, because a tap on a disabled button would be
  // lost. A timeout ends this helper but not the calling test.
  void TapWhenShown(const QString& name) {
    ASSERT_TRUE(test::SpinUntil([&] { return Shown(name) && Shown(name)->isEnabled(); })) << name.toStdString();
    shown_->Tap(Shown(name));
  }
  std::unique_ptr<test::ShownPage> shown_;
  DialogHost* host_ = nullptr;
  MembershipRewardsDialog* dialog_ = nullptr;
};

TEST_F(RewardsDialogScreens, ApplyRedeemsThenClosesWithPrimaryAndCloseGivesSecondary) {
  // The task starts running at the call and is kept without waiting, so that the dialog stays open
  // while the test taps in it. The result is collected after the closing tap.
  auto redeemed = DialogManager::PromptMembershipRewardsDialog(Member(250), std::nullopt, std::nullopt);
  ASSERT_TRUE(test::SpinUntil([&] { return dialog_->isOpen() && dialog_->applyEnabled(); }));
  TapWhenShown("rewardPlus_0");
  TapWhenShown("rewardPlus_0");
  // Both taps have to be counted before the button is pressed, so the quantity on screen is waited
  // for.
  ASSERT_TRUE(test::SpinUntil([&] { return Shown("rewardQty_0") && Shown("rewardQty_0")->property("text") == "2"; }));
  shown_->Screenshot("rewards-dialog-selection");
  TapWhenShown("rewardsApplyButton");
  ASSERT_TRUE(test::SpinUntil([&] { return Shown("rewardsSuccessPage") != nullptr; }));
  // 250 points less two rewards of 100.
  EXPECT_EQ(Shown("rewardsNewPoints")->property("text").toString(), "50");
  shown_->Screenshot("rewards-dialog-success");
  // The same button, which redeemed on the first page, closes the dialog on the success page.
  TapWhenShown("rewardsApplyButton");
  EXPECT_TRUE(QCoro::waitFor(std::move(redeemed)));
  EXPECT_EQ(StoredBalance("cust-ann").first, 50);

  // Storing 250 points again undoes the redemption above.
  auto closed = DialogManager::PromptMembershipRewardsDialog(Member(250), std::nullopt, std::nullopt);
  ASSERT_TRUE(test::SpinUntil([&] { return dialog_->isOpen() && dialog_->applyEnabled(); }));
  TapWhenShown("rewardsCloseButton");
  // Closing gives false to the caller, and the dialog's own result says secondary.
  EXPECT_FALSE(QCoro::waitFor(std::move(closed)));
  EXPECT_EQ(dialog_->DiagResultValue(), DiagResult::Secondary);
}

// ---- The reward history ----------------------------------------------------------------------

class RewardHistoryTest : public testing::CustomerScreensFixture {
 protected:
  // Row i a minute after row i - 1.
  static std::string CreatedAt(int i) {
    // The number goes into the minutes, padded to two digits: row 7 gives 18:07. Row numbers
    // therefore have to stay below 60, and the 45 used here do.
    const std::string minutes = std::to_string(i);
    return "2024-04-02T18:" + std::string(minutes.size() < 2 ? "0" : "") + minutes + ":00";
  }
  // Replaces the whole list, the rows of other customers included. Points and creation time both
  // grow with the row number, so sorting by either gives the same order.
  void SetRows(const std::string& customer, int count) {
    EditCollection("rewardTransactions", [&](nlohmann::json& list) {
      list = nlohmann::json::array();
      for (int i = 0; i < count; ++i)
        list.push_back({{"ID", "rt-" + std::to_string(i)}, {"CustomerID", customer}, {"ActivityTypeID", 2},
                        {"Points", i}, {"CreationDate", CreatedAt(i)}});
    });
  }
  std::vector<std::string> RowIDs() const {
    std::vector<std::string> ids;
    for (const auto& t : list.Items()) ids.push_back(t->ID.value_or(""));
    return ids;
  }
  RewardHistoryList list;
};

// A first read fetches one page of 30. Of 45 rows it brings 30 and moves on to page 1, and with no
// rows it stays at page 0 and offers nothing more.
TEST_F(RewardHistoryTest, PagesOfThirtyFromPageZeroUntilTheTotalIsHeld) {
  const struct {
    const char* name;
    int rows;
    int firstRead, pageAfter;
    bool more;
  } cases[] = {{"45 rows", 45, 30, 1, true}, {"none", 0, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetRows("cust-ann", c.rows);
    list.SetCustomer("cust-ann");
    cloud->ClearRequests();
    QCoro::waitFor(list.ClearAndReloadAsync());
    EXPECT_EQ(list.count(), c.firstRead);
    EXPECT_EQ(list.Page(), c.pageAfter);
    EXPECT_EQ(list.HasMoreItems(), c.more);
    const auto reads = CloudRequests("GET", "/api/v1/reward-transaction");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_NE(reads[0].Target.find("page=0&limit=30"), std::string::npos) << reads[0].Target;
  }
  SetRows("cust-ann", 45);
  QCoro::waitFor(list.ClearAndReloadAsync());
  // The second page brings the remaining 45 - 30 = 15 rows. The page number stays at 1 afterwards,
  // since there is no further page to move to.
  EXPECT_EQ(QCoro::waitFor(list.LoadMoreItemsAsync(30)), 15u);
  EXPECT_EQ(list.count(), 45);
  EXPECT_EQ(list.Page(), 1);
  EXPECT_FALSE(list.HasMoreItems());
  EXPECT_EQ(RowIDs().back(), "rt-0");  // newest first: the default sort is descending
}

TEST_F(RewardHistoryTest, AFailedReadEndsTheLoadingAndKeepsTheRows) {
  SetRows("cust-ann", 45);
  list.SetCustomer("cust-ann");
  QCoro::waitFor(list.ClearAndReloadAsync());
  cloud->InjectFault("GET", "/api/v1/reward-transaction", Fault::Refuse(500, "down", 1));
  // A refused read gives 0 and no exception. With no more items offered afterwards, the view stops
  // asking, and the first 30 rows stay.
  EXPECT_EQ(QCoro::waitFor(list.LoadMoreItemsAsync(30)), 0u);
  EXPECT_EQ(list.count(), 30);
  EXPECT_FALSE(list.HasMoreItems());
}

TEST_F(RewardHistoryTest, AResetDropsAnOlderAnswerAndAnotherMemberAddsNoRowsBeforeAReset) {
  SetRows("cust-ann", 45);
  list.SetCustomer("cust-ann");
  cloud->InjectFault("GET", "/api/v1/reward-transaction", Fault::DelayBy(300ms, 1));
  auto older = list.ClearAndReloadAsync();  // answers late
  // Starts a second read while the first is still held back, so the newer answer comes in first.
  auto newer = list.NewFilter(LoyaltySort::Points, true, false);
  // The newer read is awaited first. The older one then finishes on a list that has been reset
  // since, and its rows must be dropped.
  QCoro::waitFor(std::move(newer));
  QCoro::waitFor(std::move(older));
  EXPECT_EQ(list.count(), 30);  // one page, not two
  // Points equal the row number, so ascending order begins with rt-0. The older, descending answer
  // would begin with rt-44.
  EXPECT_EQ(RowIDs().front(), "rt-0");  // of the newer, ascending read

  // One read at a time: a second request while one is out brings nothing.
  cloud->InjectFault("GET", "/api/v1/reward-transaction", Fault::DelayBy(200ms, 1));
  auto first = list.LoadMoreItemsAsync(30);
  EXPECT_EQ(QCoro::waitFor(list.LoadMoreItemsAsync(30)), 0u);
  EXPECT_EQ(QCoro::waitFor(std::move(first)), 15u);

  // Another member: the rows stay, none of theirs join until the history is reset.
  SetRows("cust-ann", 45);
  // Starts again with 30 of the 45 rows, so that there is a second page to ask for.
  QCoro::waitFor(list.ClearAndReloadAsync());
  cloud->InjectFault("GET", "/api/v1/reward-transaction", Fault::DelayBy(200ms, 1));
  auto stale = list.LoadMoreItemsAsync(30);  // Ann's second page, still out
  list.SetCustomer("cust-bob");
  EXPECT_EQ(QCoro::waitFor(std::move(stale)), 0u);
  // The list offers nothing more for the new member until it is reset, so scrolling cannot mix two
  // members' rows.
  EXPECT_FALSE(list.HasMoreItems());
  EXPECT_EQ(QCoro::waitFor(list.LoadMoreItemsAsync(30)), 0u);
  EXPECT_EQ(list.count(), 30);
}

// ---- The map page ----------------------------------------------------------------------------

TEST(CustomerMapPage, PlaceholdersBecomeEscapedLiteralsEverywhere) {
  // The destination appears twice so that a replacement that stops at the first match is noticed.
  const std::string page = "k=%key%;o=%origin%;d=%destination%;d2=%destination%;p=%ThemeColorPrimary%;"
                           "s=%ThemeColorSecondary%;f=%fillcolor%";
  const std::string filled = CustomerMaps::FillPage(page, "K1", "#00008B", "#FFAA00", "1 Main St Portland OR 97205",
                                                    "9 \"Elm\" St</script><script>alert(1)</script>");
  EXPECT_EQ(filled.find('%'), std::string::npos);
  // Text such as </script> in an address would end the page's script block early, so it must not
  // come through unchanged.
  EXPECT_EQ(filled.find("</script>"), std::string::npos);
  EXPECT_NE(filled.find("k=\"K1\";o=\"1 Main St Portland OR 97205\""), std::string::npos) << filled;
  const std::string destination = "\"9 \\\"Elm\\\" St\\u003c/script\\u003e\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\"";
  EXPECT_NE(filled.find("d=" + destination + ";d2=" + destination), std::string::npos) << filled;
  // The two theme colours come from the arguments, while the fill colour is not passed in and is
  // expected to be White.
  EXPECT_NE(filled.find("p=\"#00008B\";s=\"#FFAA00\";f=\"White\""), std::string::npos) << filled;
  // The blue value 139 is 8B in hexadecimal. The alpha of 200 must not appear in the text.
  EXPECT_EQ(CustomerMaps::ColorText(QColor(0, 0, 139, 200)), "#00008B");  // no alpha
}

class CustomerMapTest : public testing::CustomerScreensFixture {};

TEST_F(CustomerMapTest, TheKeyFallsBackToTheBranchsAndABlankAddressShowsNoMap) {
  branch.branch->Street = "1 Main St";
  branch.branch->City = "Portland";
  branch.branch->State = "OR";
  branch.branch->Zip = "97205";
  branch.mapKey = std::string("BRANCH-KEY");
  const struct {
    const char* name;
    const char* terminalKey;
    const char* key;
  } keys[] = {{"terminal key", "TERMINAL-KEY", "TERMINAL-KEY"}, {"empty terminal key", "", "BRANCH-KEY"}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    // An empty terminal key counts as no key, so the branch's key is used instead.
    settings->GoogleAPIKey = std::string(k.terminalKey);
    // Built anew for each row, after the key is set, so that it starts from that row's settings.
    CustomerMaps maps;
    EXPECT_EQ(maps.Key(), k.key);
    EXPECT_EQ(maps.BranchLocationString(), "1 Main St Portland OR 97205");
    // An address of spaces alone counts as blank and gives no page.
    maps.SetDestination("   ");
    EXPECT_FALSE(maps.hasPage());
    maps.SetDestination("12 Harbor Way Portland OR 97205");
    ASSERT_TRUE(maps.hasPage());
    // The key is looked for with its quotes, because the page holds it as a script string.
    EXPECT_TRUE(maps.html().contains(QString::fromStdString(std::string("\"") + k.key + "\"")));
    EXPECT_TRUE(maps.html().contains(QStringLiteral("\"12 Harbor Way Portland OR 97205\"")));
  }
  // Without a store address there is no starting point, so even a proper destination gives no map.
  branch.branch->Street.reset();
  branch.branch->City.reset();
  branch.branch->State.reset();
  branch.branch->Zip.reset();
  CustomerMaps noStore;
  noStore.SetDestination("12 Harbor Way Portland OR 97205");
  EXPECT_FALSE(noStore.hasPage());
}

}  // namespace
}  // namespace velk
