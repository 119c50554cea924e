// The payment sub-views against the order-server, cloud and companion stand-ins: the coupon
// entry and what a coupon pays, vouchers added, removed and refused, the certificate set posted
// whole (stale certificates kept, a refusal not called a success), the EBT limits and sale, and
// each view on screen.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <nlohmann/json.hpp>

#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include <filesystem>

#include "data/CardSaleJournal.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationPayment.h"
#include "services/CommunicationCloud.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "standins/CloudServer.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "views/payment/CertificateView.h"
#include "views/payment/CouponView.h"
#include "views/payment/EBTView.h"
#include "views/payment/VoucherView.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

constexpr int FoodItem = 1404;  // a food-stamp item of the demo branch

class PaymentSubViewsTest : public testing::PaymentFixture {
 protected:
  void SetUp() override {
    PaymentFixture::SetUp();
    CouponViewModel::ResetForTests();
    EBTViewModel::ResetForTests();
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::ResetForTests();
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CompanyID = cloud_.CompanyID();
    terminal->BranchID = cloud_.BranchID();
    terminal->CreditTerminalType = CreditTerminalType::PAX;
    terminal->CreditTerminalIP = "10.0.0.5";
    Globals::SetTerminalSettings(terminal);
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);  // this terminal's branch
    std::filesystem::remove(CardSaleJournal::Local().File());
    companion_.SetNoAnswerHold(std::chrono::seconds(5));
    CommunicationPayment::SetTimeouts({std::chrono::milliseconds(800), std::chrono::milliseconds(800),
                                       std::chrono::milliseconds(800), std::chrono::milliseconds(800)});
    states_ = ScopedSubscription<POS_STATE, PAYMENT_STATE>(StateManager::PaymentStateChangedEvent,
                                                          [this](POS_STATE, PAYMENT_STATE s) { States.push_back(s); });
  }
  void TearDown() override {
    shown_.reset();
    states_.Reset();
    CouponViewModel::ResetForTests();
    EBTViewModel::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    CommunicationPayment::SetTimeouts({});
    companion_.Stop();
    PeripheralService::ResetForTests();
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    PaymentFixture::TearDown();
  }
  // A to-go order of `food` food-stamp items and one other item, locked and shown.
  void FoodOrder(int food) {
    const std::string id = Server().CreateOrder(PosID, "to go");
    Server().AddLine(id, FoodItem, food);
    Server().AddLine(id, Plain);
    ASSERT_TRUE(CO::LockOrder(id));
    vm->Reset();
  }
  int Payments(const std::string& type) {
    const auto order = OrderManager::CurrentOrder();
    return int(std::count_if(order->PaymentList.begin(), order->PaymentList.end(),
                             [&](const auto& p) { return p->PaymentType.value_or("") == type; }));
  }

  standins::CloudServer cloud_;
  standins::CompanionServiceServer companion_;
  std::vector<PAYMENT_STATE> States;
  std::unique_ptr<test::ShownPage> shown_;

 private:
  ScopedSubscription<POS_STATE, PAYMENT_STATE> states_;
};

// ---- Coupon ---------------------------------------------------------------------------------

TEST_F(PaymentSubViewsTest, CouponEntryByMode) {
  struct Case {
    const char* name;
    bool amount;
    std::vector<const char*> keys;  // "<" deletes
    const char* shown;
    const char* value;  // what Enter applies
  };
  const Case cases[] = {
      {"percent caps at 99", false, {"1", "2", "3"}, "99%", "0.99"},
      {"percent", false, {"1", "5"}, "15%", "0.15"},
      {"amount in cents", true, {"5"}, "$0.05", "0.05"},
      {"amount", true, {"1", "2", "5", "0"}, "$12.50", "12.50"},
      {"a double key twice", true, {"1", "00"}, "$1.00", "1.00"},
      {"deleted", true, {"1", "<", "<"}, "$0.00", "0.00"},
  };
  CouponView view;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* vm = view.viewModel();
    if (c.amount) vm->ToggleAmount();
    else vm->TogglePercent();
    for (const char* k : c.keys) {
      if (std::string(k) == "<") view.deleteClicked();
      else view.numberClicked(k);
    }
    EXPECT_EQ(vm->DisplayAmount(), c.shown);
    EXPECT_EQ(view.EnteredValue(), Decimal::Parse(c.value));
  }
  // The quick buttons of each mode and their values.
  view.viewModel()->ToggleAmount();
  EXPECT_EQ(view.viewModel()->Coupons().front(), "$5");
  EXPECT_EQ(view.QuickValue("$15"), Decimal(15));
  view.viewModel()->TogglePercent();
  EXPECT_EQ(view.viewModel()->Coupons().back(), "50%");
  EXPECT_EQ(view.QuickValue("15%"), Decimal::Parse("0.15"));
  // Entering again keeps the mode but starts from 0.
  view.numberClicked("7");
  view.NavigatedTo(vm);
  EXPECT_TRUE(view.viewModel()->IsPercentCoupon());
  EXPECT_EQ(view.viewModel()->Input(), "0");
}

TEST_F(PaymentSubViewsTest, ACouponPaysAndTheViewReturnsEvenWhenRefused) {
  Locked(4);
  const Decimal due = vm->AmountDue();
  CouponView view;
  view.NavigatedTo(vm);
  view.quickCoupon("10%");
  EXPECT_EQ(Request("POST /v2/Payment/coupon").Body.find("\"Percent\"") != std::string::npos, true);
  EXPECT_EQ(vm->AmountDue(), due - (due * Decimal::Parse("0.10")).Round(2));
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});

  Server().InjectFault("POST", "/v2/Payment/coupon", standins::Fault::Refuse(400, "Coupon refused"));
  const Decimal before = vm->AmountDue();
  view.viewModel()->ToggleAmount();
  view.numberClicked("5");
  view.enter();
  EXPECT_EQ(vm->AmountDue(), before);
  EXPECT_FALSE(Toasts.empty());
  EXPECT_EQ(States.size(), 2u);
}

// ---- Voucher --------------------------------------------------------------------------------

TEST_F(PaymentSubViewsTest, VouchersAreAddedRemovedAndRefused) {
  Locked(4);
  VoucherView view;
  view.CalculateVoucherTotals();
  EXPECT_TRUE(view.VoucherList().empty());
  view.VoucherEnter("");  // nothing typed: nothing sent
  EXPECT_EQ(Count("POST /v2/Payment/voucher"), 0);

  view.VoucherEnter("V-100");
  ASSERT_EQ(view.VoucherList().size(), 1u);
  EXPECT_EQ(view.VoucherList()[0]->PaymentTypeNote.value_or(""), "V-100");
  EXPECT_EQ(view.totalVoucherAmount(), QStringLiteral("$5.00"));
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});

  // Refused: the server's toast, the view stays.
  view.VoucherEnter("V-999");
  EXPECT_FALSE(Toasts.empty());
  EXPECT_EQ(States.size(), 1u);
  EXPECT_EQ(view.VoucherList().size(), 1u);

  view.DeleteVoucher("V-100");
  EXPECT_EQ(Count("DELETE /v2/Payment/voucher"), 1);
  EXPECT_TRUE(view.VoucherList().empty());
  EXPECT_EQ(Payments("voucher"), 0);
}

// The cloud and the order server know one set of demo vouchers: each voucher the cloud lists is
// taken by the order server at the cloud's face value.
TEST_F(PaymentSubViewsTest, EveryVoucherTheCloudListsIsTakenAtItsFaceValue) {
  const auto listed = nlohmann::json::parse(cloud_.Collection("vouchers"));
  ASSERT_FALSE(listed.empty());
  for (const auto& voucher : listed) {
    const std::string number = voucher.at("Number").get<std::string>();
    SCOPED_TRACE(number);
    Locked(4);
    Toasts.clear();
    VoucherView view;
    view.VoucherEnter(number);
    EXPECT_TRUE(Toasts.empty());
    ASSERT_EQ(view.VoucherList().size(), 1u);
    EXPECT_EQ(view.VoucherList()[0]->PaidAmount, Decimal::Parse(voucher.at("Amt").dump()));
    OrderManager::SetCurrentOrder(nullptr);
  }
}

// ---- Certificates ---------------------------------------------------------------------------

// A quantity beyond what any order takes is refused with the quantity prompt's text; the row
// keeps its count and OK posts only what the rows hold.
TEST_F(PaymentSubViewsTest, ACertificateQuantityAbove999IsRefused) {
  const struct {
    const char* typed;
    int qty;  // what the row holds afterwards
    bool refused;
  } cases[] = {{"999999999", 1, true}, {"1000", 1, true}, {"2147483647", 1, true}, {"2", 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Locked(24);
    CertificateView view;
    QCoro::waitFor(view.InitCertificateAsync());
    ASSERT_FALSE(view.CertificateList().empty());
    view.SetCertQty(0, 1);
    Infos.clear();
    ScopedPresenter presenter;
    presenter->Then(DialogAnswer{DiagResult::Primary, std::string(c.typed)});
    QCoro::waitFor(view.ChangeQtyAsync(0));
    EXPECT_EQ(view.CertificateList()[0]->Qty(), c.qty);
    EXPECT_EQ(Infos, c.refused ? std::vector<std::string>{Tr("EnterQty")} : std::vector<std::string>{});
    Server().ClearRequests();
    view.Ok();
    // The list of certificate ids posted: one id per certificate.
    const std::string body = Request("POST /v2/Payment/certificate").Body;
    const std::string ids = body.substr(body.find('['), body.find(']') - body.find('[') + 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), ','), c.qty - 1) << body;
    OrderManager::SetCurrentOrder(nullptr);
  }
}

TEST_F(PaymentSubViewsTest, TheCertificateSetReplacesTheOrdersAndKeepsStaleOnes) {
  Locked(24);  // more than the certificates pay
  // Certificate 2 is paid on the order but the cloud no longer lists it.
  vm->FinalizePayment(CO::PayCertificate({1, 2}));
  auto listed = nlohmann::json::parse(cloud_.Collection("certificates"));
  listed.erase(std::remove_if(listed.begin(), listed.end(), [](const auto& c) { return c["ID"] == 2; }), listed.end());
  cloud_.SetCollection("certificates", listed.dump());
  CertificateView view;
  QCoro::waitFor(view.InitCertificateAsync());
  ASSERT_EQ(view.CertificateList().size(), 1u);
  EXPECT_EQ(view.CertificateList()[0]->Qty(), 1);
  ScopedPresenter presenter;
  presenter->Then(DialogAnswer{DiagResult::Primary, std::string("3")});
  QCoro::waitFor(view.ChangeQtyAsync(0));
  EXPECT_EQ(view.totalCertificateAmount(), QStringLiteral("$75.00"));  // face value, not price
  Server().ClearRequests();
  view.Ok();
  EXPECT_NE(Request("POST /v2/Payment/certificate").Body.find("[1,1,1,2]"), std::string::npos)
      << Request("POST /v2/Payment/certificate").Body;
  EXPECT_EQ(Payments("certificate"), 4);
  EXPECT_EQ(Successes, std::vector<std::string>{Tr("CertificatesApplied")});
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});

  // Refused: no success, back to the main view all the same.
  Server().InjectFault("POST", "/v2/Payment/certificate", standins::Fault::Refuse(400, "No"));
  view.SetCertQty(0, 1);
  view.Ok();
  EXPECT_EQ(Successes.size(), 1u);
  EXPECT_EQ(States.size(), 2u);
  EXPECT_EQ(Payments("certificate"), 4);

  // Every quantity cleared: nothing is posted and the paid certificates stay.
  Server().ClearFaults();
  Server().ClearRequests();
  view.clearRow(0);
  view.Ok();
  EXPECT_EQ(Count("POST /v2/Payment/certificate"), 0);
  EXPECT_EQ(Payments("certificate"), 4);
}

// ---- EBT ------------------------------------------------------------------------------------

TEST_F(PaymentSubViewsTest, EBTLimitsFollowTheBenefitAndWhatIsDue) {
  FoodOrder(3);
  EBTView view;
  view.NavigatedTo();
  auto* ebt = view.viewModel();
  ASSERT_EQ(ebt->FoodStampItems().size(), 1u);
  EXPECT_EQ(ebt->FoodStampItemsCount(), 3);
  EXPECT_EQ(ebt->OtherItems().size(), std::size_t(ebt->OtherItemsCount()));
  const Decimal food = ebt->FoodStampItemsTotal();
  EXPECT_EQ(ebt->Input(), food);
  EXPECT_EQ(view.Secret().size(), 16u);

  view.ChooseFood(false);
  EXPECT_EQ(ebt->Input(), vm->AmountDue());
  view.ChooseFood(true);
  ebt->UpdateInputValue(food + Decimal(100));
  EXPECT_EQ(ebt->Input(), food);  // cut to the limit
  ebt->UpdateInputValue(Decimal(1));
  EXPECT_EQ(ebt->Input(), Decimal(1));

  // Cash pays most of the bill first: the food benefit may not take more than is left.
  vm->SetInput(vm->AmountDue() - Decimal(2));
  vm->MakeCashPayment();
  view.NavigatedTo();
  EXPECT_EQ(ebt->Input(), vm->AmountDue());
  EXPECT_EQ(vm->AmountDue(), Decimal::Parse("2.00"));
}

TEST_F(PaymentSubViewsTest, AnEBTSaleIsPostedAsAFoodCardPayment) {
  FoodOrder(2);
  EBTView view;
  view.NavigatedTo();
  const Decimal food = view.viewModel()->Input();
  ASSERT_TRUE(food > Decimal());
  QCoro::waitFor(view.CheckBalanceAsync());
  ASSERT_TRUE(view.viewModel()->EBTInfo());
  EXPECT_EQ(view.viewModel()->EBTInfo()->EBTFoodBalance, Decimal(100));

  QCoro::waitFor(view.PayEBTAsync());
  EXPECT_EQ(companion_.SaleCount(view.Secret()), 1);
  const auto order = OrderManager::CurrentOrder();
  EXPECT_EQ(order->GetFoodStampPaymentTotal(), food);
  EXPECT_EQ(Payments("credit"), 1);
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});
  // The food items are paid: nothing more for the food benefit.
  view.NavigatedTo();
  EXPECT_FALSE(view.viewModel()->CanPay());
  QCoro::waitFor(view.PayEBTAsync());
  EXPECT_EQ(Payments("credit"), 1);
}

// A terminal that declines inside a regular answer (no approval code): the answer is posted,
// the order server refuses it and its reply reaches staff as a toast; nothing is paid, nothing
// stays on file, and the view returns to the payment page.
TEST_F(PaymentSubViewsTest, ADeclinedEBTAnswerIsPostedSoTheRefusalReachesStaff) {
  using Companion = standins::CompanionServiceServer;
  FoodOrder(2);
  States.clear();
  companion_.ScriptTerminal("pax", "ebt/pay", {Companion::Outcome::Unapproved, "DECLINED", "", 1});
  Server().ClearRequests();
  Toasts.clear();
  EBTView view;
  view.NavigatedTo();
  QCoro::waitFor(view.PayEBTAsync());
  EXPECT_EQ(Count("POST /v2/Payment/ebt"), 1);
  EXPECT_EQ(Payments("credit"), 0);
  ASSERT_EQ(Toasts.size(), 1u);
  EXPECT_NE(Toasts[0].value_or("").find("not approved"), std::string::npos) << Toasts[0].value_or("");
  EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});
  EXPECT_EQ(companion_.SaleCount(view.Secret()), 0);
  // Nothing on file: the next tap sells afresh under the same reference.
  QCoro::waitFor(view.PayEBTAsync());
  EXPECT_EQ(Payments("credit"), 1);
  EXPECT_EQ(companion_.SaleCount(view.Secret()), 1);
}

// The food radio shows the food-stamp items' panel, the cash radio the other items' panel.
TEST_F(PaymentSubViewsTest, TheEBTPanelsFollowTheBenefit) {
  FoodOrder(2);
  shown_ = std::make_unique<test::ShownPage>("EBTView.qml");
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("ebtPayButton") != nullptr; }));
  QQuickItem* food = shown_->Find("ebtFoodPanel");
  QQuickItem* cash = shown_->Find("ebtCashPanel");
  ASSERT_TRUE(food && cash);
  const struct {
    const char* radio;
    bool foodShown;
  } steps[] = {{"ebtCashRadio", false}, {"ebtFoodRadio", true}, {"ebtCashRadio", false}};
  EXPECT_TRUE(food->isVisible());
  EXPECT_FALSE(cash->isVisible());
  for (const auto& step : steps) {
    SCOPED_TRACE(step.radio);
    shown_->Tap(shown_->Find(step.radio));
    EXPECT_TRUE(test::SpinUntil([&] { return food->isVisible() == step.foodShown && cash->isVisible() != step.foodShown; }));
  }
}

TEST_F(PaymentSubViewsTest, AnEBTSaleIsRecordedOnceAndNeverDebitedTwice) {
  using Companion = standins::CompanionServiceServer;
  enum class Lost { Post, Answer, Sale, AnswerLookUpFailing };
  struct Case {
    const char* name;
    Lost lost;
    int firstSales, secondSales;  // sales under the first and the second visit's reference
  };
  const Case cases[] = {
      // The order server refused the payment: the next visit records the approved sale.
      {"post refused", Lost::Post, 1, 0},
      // The answer never came: the next tap finds the sale on the terminal and records it.
      {"answer lost", Lost::Answer, 1, 0},
      // Nothing was sold: the next tap sells, under the same reference.
      {"no sale", Lost::Sale, 1, 0},
      // The answer never came and the first look-up after the restart fails: no sale then;
      // the tap after finds the sale.
      {"answer lost, look-up failing", Lost::AnswerLookUpFailing, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FoodOrder(2);
    States.clear();
    if (c.lost == Lost::Post) Server().InjectFault("POST", "/v2/Payment/ebt", standins::Fault::Refuse(500, "down", 1));
    if (c.lost != Lost::Post)
      companion_.ScriptTerminal("pax", "ebt/pay",
                                {c.lost == Lost::Sale ? Companion::Outcome::NoAnswer : Companion::Outcome::LoseAnswer, "", "", 1});
    std::string first;
    {
      EBTView view;
      view.NavigatedTo();
      first = view.Secret();
      QCoro::waitFor(view.PayEBTAsync());
      EXPECT_EQ(Payments("credit"), 0);
      EXPECT_TRUE(States.empty());  // the view stays
    }
    // The terminal restarts in between: a new view and view model, the journal on file.
    EBTViewModel::ResetForTests();
    test::Spin(std::chrono::milliseconds(5));
    EBTView view;
    view.NavigatedTo();
    ASSERT_NE(view.Secret(), first);
    const std::string second = view.Secret();
    if (c.lost == Lost::AnswerLookUpFailing) {
      companion_.ScriptTerminal("pax", "", {Companion::Outcome::Error500, "down", "", 1});
      Toasts.clear();
      QCoro::waitFor(view.PayEBTAsync());
      EXPECT_EQ(Toasts, std::vector<std::optional<std::string>>{Tr("CardTerminalError")});
      EXPECT_EQ(Payments("credit"), 0);
      EXPECT_EQ(companion_.SaleCount(first) + companion_.SaleCount(second), 1) << "sold again";
    }
    if (c.lost != Lost::Post) QCoro::waitFor(view.PayEBTAsync());
    EXPECT_TRUE(test::SpinUntil([&] { return Payments("credit") == 1; }));
    EXPECT_EQ(companion_.SaleCount(first), c.firstSales);
    EXPECT_EQ(companion_.SaleCount(second), c.secondSales);
    EXPECT_EQ(States, std::vector<PAYMENT_STATE>{PAYMENT_STATE::MAIN});
    // Recorded: the next visit finds nothing due on the food benefit and sells nothing.
    view.NavigatedTo();
    QCoro::waitFor(view.PayEBTAsync());
    EXPECT_EQ(Payments("credit"), 1);
    companion_.ClearScripts();
    Server().ClearFaults();
  }
}

TEST_F(PaymentSubViewsTest, AnEBTSaleAnsweredAfterTheViewWasLeftIsKeptForTheNextVisit) {
  FoodOrder(2);
  companion_.InjectFault("POST", "/api/pax/ebt/pay", standins::Fault::DelayBy(std::chrono::milliseconds(300), 1));
  auto view = std::make_unique<EBTView>();
  view->NavigatedTo();
  const std::string first = view->Secret();
  auto sale = view->PayEBTAsync();
  ASSERT_TRUE(test::SpinUntil([&] {
    const auto requests = companion_.Requests();
    return std::any_of(requests.begin(), requests.end(), [](const auto& r) { return r.Path == "/api/pax/ebt/pay"; });
  }));
  ASSERT_FALSE(sale.isReady());
  // The payment page is left while the terminal still sells, and the view goes with it.
  PageLife::PageLeft();
  view.reset();
  Server().ClearRequests();
  ASSERT_TRUE(test::SpinUntil([&] { return sale.isReady(); }));
  EXPECT_EQ(Count("POST /v2/Payment/ebt"), 0);  // nothing posted for a view that is gone
  EXPECT_TRUE(States.empty());
  EXPECT_EQ(companion_.SaleCount(first), 1);
  // The next visit records the approved sale on file, without a second debit.
  EBTView next;
  next.NavigatedTo();
  EXPECT_TRUE(test::SpinUntil([&] { return Payments("credit") == 1; }));
  EXPECT_EQ(companion_.SaleCount(first), 1);
  EXPECT_EQ(companion_.SaleCount(next.Secret()), 0);
}

// ---- On screen ------------------------------------------------------------------------------

TEST_F(PaymentSubViewsTest, TheSubViewsOnScreen) {
  FoodOrder(2);
  vm->FinalizePayment(CO::PayVoucher(std::string("V-100")));
  vm->FinalizePayment(CO::PayCertificate({1}));
  struct Case {
    const char* file;
    const char* ready;  // an item that shows once the view is filled
    const char* shot;
  };
  const Case cases[] = {
      {"CouponView.qml", "quickCoupon_7", "payment-coupon"},
      {"VoucherView.qml", "deleteVoucher_0", "payment-voucher"},
      {"CertificateView.qml", "certificateRow_0", "payment-certificate"},
      {"EBTView.qml", "ebtPayButton", "payment-ebt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const int before = test::QmlWarningCount();
    shown_ = std::make_unique<test::ShownPage>(c.file);
    ASSERT_TRUE(shown_->Root());
    EXPECT_TRUE(test::SpinUntil([&] { return shown_->Find(c.ready) != nullptr; }));
    shown_->Screenshot(c.shot);
    EXPECT_EQ(test::QmlWarningCount(), before);
    shown_.reset();
  }
}

}  // namespace
}  // namespace velk
