// The tip dialog and the quick-pay amount dialog: presets by threshold and slot, the keypad
// caps, where a tip goes (against the order-server stand-in), when the dialog stays open, the
// quick-pay entry and its keys, and both dialogs on screen.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWindow>

#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include "model/CardOrder.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "support/ScriptedPresenter.h"
#include "views/payment/PaymentDialogs.h"
#include "views/payment/VelkQuickPay.h"
#include "views/payment/VelkTipDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using testing::ScopedPresenter;

// An order as the server would send it: its status, subtotal, tax and payments (JSON).
std::shared_ptr<Order> OrderOf(const std::string& status, const char* subtotal, const char* tax,
                               const std::string& payments = "[]") {
  // Status goes in as a quoted string, but the amounts and the payment list are pasted in as raw
  // JSON, so "18.01" arrives as a number and payments must be a whole array such as "[]".
  return CO::ReadRecord<Order>(R"({"ID": "o1", "OrderStatus": ")" + status + R"(", "SubtotalAmount": )" + subtotal +
                               R"(, "TotalTaxAmount": )" + tax + R"(, "PaymentList": )" + payments + "}");
}
std::shared_ptr<CardOrder> CardOrderOf(const std::string& status, const char* subtotal, const std::string& payments = "[]") {
  // No tax is given here, which lets the card order cases show that the subtotal alone is the
  // base.
  return CO::ReadRecord<CardOrder>(R"({"ID": "c1", "OrderStatus": ")" + status + R"(", "SubtotalAmount": )" + subtotal +
                                   R"(, "PaymentList": )" + payments + "}");
}
// Gives one payment object without brackets, so callers can join several with commas and wrap them
// in "[...]". A missing ebt becomes a bare JSON null, not the string "null".
std::string Card(const char* reference, const char* ebt = nullptr) {
  return std::string(R"({"PaymentType": "credit", "PaidAmount": 20, "CardNumber": "****1111", "POSReferenceNumber": ")") +
         reference + R"(", "EBTType": )" + (ebt ? "\"" + std::string(ebt) + "\"" : std::string("null")) + "}";
}

// Holds the current branch's tip settings, which the view models read on Reload. A test that
// changes tips must do so before Reload for the presets to follow.
class TipDialogTest : public testing::PaymentFixture {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on to use a null tips.
  void SetUp() override {
    PaymentFixture::SetUp();
    tips = BranchData::Current()->Tips();
    ASSERT_TRUE(tips);
    tips->TipsThreshold = Decimal(20);
    tips->IsTipBeforeTax = false;
    // Slot 2 is 0 among the percents, so the percent presets must skip a hole in the middle and
    // still keep slot order.
    tips->Tip1Perc = Decimal(15), tips->Tip2Perc = Decimal(0), tips->Tip3Perc = Decimal::Parse("18.5"), tips->Tip4Perc = Decimal(20);
    // Slots 1 and 4 hold 0 and a negative amount, both of which count as empty. 3.005 has to come
    // out as 3.01, which rules out rounding halves to the even digit, as that would give 3.00.
    tips->Tip1Amt = Decimal(0), tips->Tip2Amt = Decimal(2), tips->Tip3Amt = Decimal::Parse("3.005"), tips->Tip4Amt = Decimal(-1);
  }
  static std::vector<std::string> Labels(const TipDialogViewModel& vm) {
    std::vector<std::string> out;
    // The amount is compared as text, so its number of decimals matters too: a fixed amount reads
    // "2" while a computed one reads "3.00".
    for (const auto& t : vm.TipValues()) out.push_back(t.StringValue + "=" + t.DecimalValue.ToString());
    return out;
  }
  std::shared_ptr<TipsSetting> tips;
};

TEST_F(TipDialogTest, PresetsByThresholdSlotAndBase) {
  struct Case {
    const char* name;
    std::shared_ptr<Order> order;
    std::shared_ptr<CardOrder> card;
    bool beforeTax;
    std::vector<std::string> presets;
  };
  // Percents apply strictly above the threshold. With 18.01 + 2 = 20.01 the 15% preset is 3.0015,
  // rounded to 3.00; with tips before tax the base is 18.01, under 20, and the fixed amounts come
  // back.
  const Case cases[] = {
      // Base 18 + 2 tax = 20, the threshold itself: amounts by their slot, empty slots left out.
      {"at the threshold", OrderOf("open", "18", "2"), nullptr, false, {"Tip 2=2", "Tip 3=3.01"}},
      {"a cent above", OrderOf("open", "18.01", "2"), nullptr, false, {"15%=3.00", "18.5%=3.70", "20%=4.00"}},
      // Tips before tax: the subtotal alone.
      {"before tax", OrderOf("open", "18.01", "2"), nullptr, true, {"Tip 2=2", "Tip 3=3.01"}},
      // A card order's base is its subtotal, tax or not.
      {"card order", nullptr, CardOrderOf("open", "100.00"), false, {"15%=15.00", "18.5%=18.50", "20%=20.00"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the order of the case before. A case without an order sets none, so a leftover would
    // otherwise take the card order's place.
    OrderManager::ResetForTests();
    if (c.order) OrderManager::SetCurrentOrder(c.order);
    StateManager::SetCurrentCardOrder(c.card);
    tips->IsTipBeforeTax = c.beforeTax;
    TipDialogViewModel vm;
    vm.Reload();
    EXPECT_EQ(Labels(vm), c.presets);
  }
  // Every setting 0: no presets.
  tips->Tip1Perc = tips->Tip3Perc = tips->Tip4Perc = tips->Tip2Amt = tips->Tip3Amt = Decimal(0);
  // The card order of the last case is still current, and its 100 is above the threshold of 20, so
  // this reload looks at the percent slots, all four of which are now 0.
  TipDialogViewModel vm;
  vm.Reload();
  EXPECT_TRUE(vm.TipValues().empty());
}

TEST_F(TipDialogTest, KeypadEntryIsCappedAndShownAsAmountOrPercent) {
  struct Case {
    const char* name;
    bool percent;
    std::string keys;  // each character a key; 'd' deletes
    long long input;
    const char* shown;
  };
  // Input is a whole number: cents in amount mode, percent otherwise. Typing 1, 2, 3 as a percent
  // passes 1 and 12 and stops at 100; amounts stop at 200000000 cents. Deleting drops the last
  // digit, so 125 becomes 12, or $0.12.
  const Case cases[] = {
      {"amount", false, "1250", 1250, "$12.50"},
      {"nothing typed", false, "", 0, "$0.00"},
      {"amount cap", false, "9999999999", 200000000, "$2000000.00"},
      {"percent cap", true, "123", 100, "100%"},
      {"percent", true, "15", 15, "15%"},
      {"delete", false, "125d", 12, "$0.12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TipDialogViewModel vm;
    // The mode has to be set before the keys, since switching it clears what was typed.
    vm.SetIsPercent(c.percent);
    for (char k : c.keys) {
      if (k == 'd') vm.PopInput();
      else vm.PushInput(k - '0');
    }
    EXPECT_EQ(vm.Input(), c.input);
    EXPECT_EQ(vm.DisplayText(), c.shown);
  }
  // Changing the mode starts the entry again; setting the same mode keeps it.
  TipDialogViewModel vm;
  vm.PushInput(7);
  // A new view model starts in amount mode, so this call changes nothing and the 7 stays.
  vm.SetIsPercent(false);
  EXPECT_EQ(vm.Input(), 7);
  vm.SetIsPercent(true);
  EXPECT_EQ(vm.Input(), 0);
}

TEST_F(TipDialogTest, TheTipGoesToTheFirstPlaceThatApplies) {
  struct Case {
    const char* name;
    std::shared_ptr<Order> order;
    std::shared_ptr<CardOrder> card;
    bool chooseCard;
    const char* call;
  };
  // An open order comes before an open card order. Once paid, the tip becomes an adjustment: to
  // the chosen card payment if there is one, else as a cash tip, even when the order was paid by
  // card.
  const Case cases[] = {
      {"open order", OrderOf("open", "40", "2"), CardOrderOf("open", "10"), false, "POST /api/Order/tips"},
      {"open card order", nullptr, CardOrderOf("open", "10"), false, "POST /api/CardOrder/tips"},
      {"paid order, card chosen", OrderOf("paid", "40", "2", "[" + Card("R-1") + "]"), nullptr, true,
       "POST /api/CreditCard/tip/adjust"},
      {"paid order, cash", OrderOf("paid", "40", "2", "[" + Card("R-1") + "]"), nullptr, false,
       "POST /v2/Payment/adjust/cash-tips"},
      {"paid card order", nullptr, CardOrderOf("paid", "10"), false, "POST /api/CardOrder/adjust/cash-tips"},
      // A card order still held while a settled order is current is not the dialog's order.
      {"paid order, open card order held", OrderOf("paid", "40", "2"), CardOrderOf("open", "10"), false,
       "POST /v2/Payment/adjust/cash-tips"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    if (c.order) OrderManager::SetCurrentOrder(c.order);
    StateManager::SetCurrentCardOrder(c.card);
    TipDialogViewModel vm;
    vm.Reload();
    // Populating the list also selects its first payment, and that selection is what sends the tip
    // to the card instead of to cash.
    if (c.chooseCard) vm.PopulateCreditTransactions();
    // Drops whatever was requested while setting up, so the count below covers ProcessTips alone.
    Server().ClearRequests();
    vm.ProcessTips(Decimal::Parse("6.32"));
    // Exactly one call: a tip sent to two places would be charged twice. The assert also guards
    // the indexing that follows.
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], c.call);
    const std::string query = Server().Requests()[0].Query.value_or("");
    EXPECT_NE(query.find("6.32"), std::string::npos) << query;
    if (c.chooseCard) EXPECT_NE(query.find("R-1"), std::string::npos) << query;
  }
}

TEST_F(TipDialogTest, APercentTipIsTakenOfTheBaseAndARefusedCashTipSaysSo) {
  // The base is 40 + 2.10 = 42.10, and 15% of it is 6.315, sent as 6.32. Leaving the tax out would
  // give 6.00 and fail the check below.
  OrderManager::SetCurrentOrder(OrderOf("paid", "40", "2.10"));
  TipDialogViewModel vm;
  vm.Reload();
  vm.SetIsPercent(true);
  vm.PushInput(1);
  vm.PushInput(5);
  Server().InjectFault("POST", "/v2/Payment/adjust/cash-tips", standins::Fault::Refuse(500, "down"));
  Server().ClearRequests();
  vm.FinalizeTip();
  EXPECT_NE(Request("POST /v2/Payment/adjust/cash-tips").Query.value_or("").find("6.32"), std::string::npos);
  // The entry is cleared even though the server refused the tip, so a retry has to be typed again.
  EXPECT_EQ(vm.Input(), 0);
  EXPECT_EQ(Infos, std::vector<std::string>{Tr("FailedAddTips")});
}

TEST_F(TipDialogTest, CardPaymentsOfferedForAdjustmentLeaveEBTOut) {
  OrderManager::SetCurrentOrder(OrderOf("paid", "40", "2", "[" + Card("E-1", "food") + "]"));
  TipDialogViewModel vm;
  vm.Reload();
  // The EBT payment still counts as a credit payment here, though it is left out of the list to
  // choose from. A true answer therefore doesn't promise a non-empty list.
  EXPECT_TRUE(vm.HasCreditPayments());
  vm.PopulateCreditTransactions();
  EXPECT_TRUE(vm.CreditPayments().empty());
  EXPECT_FALSE(vm.SelectedPayment());
}

TEST_F(TipDialogTest, TheDialogStaysOpenForTheNextOfSeveralCardPayments) {
  OrderManager::SetCurrentOrder(OrderOf("paid", "40", "2", "[" + Card("R-1") + "," + Card("R-2") + "]"));
  VelkTipDialog dialog;
  dialog.viewModel()->SetIsPercent(true);
  // Run opens the dialog before it returns. The task it hands back finishes when the dialog
  // closes, so it is kept and waited for at the end.
  auto run = dialog.Run(DialogRequest{DialogManager::Names::TipsDialog, {}});
  ASSERT_TRUE(dialog.isOpen());
  EXPECT_TRUE(dialog.cashMode());
  EXPECT_TRUE(dialog.viewModel()->IsPercent());  // kept from the last showing
  dialog.creditChosen();
  ASSERT_EQ(dialog.viewModel()->SelectedIndex(), 0);
  Server().ClearRequests();
  // Goes to R-1, the payment selected by default. The dialog stays open because R-2 can still take
  // a tip.
  dialog.presetTip(0);
  EXPECT_TRUE(dialog.isOpen());
  dialog.viewModel()->SetSelectedIndex(1);
  dialog.numberClicked("10");
  dialog.done();
  EXPECT_EQ(Count("POST /api/CreditCard/tip/adjust"), 2);
  // The first call carried R-1, so finding R-2 means the second tip followed the changed
  // selection.
  EXPECT_NE(Request("POST /api/CreditCard/tip/adjust").Query.value_or("").find("R-2"), std::string::npos);
  EXPECT_TRUE(dialog.isOpen());
  // Close ends it with Secondary, tips or not.
  dialog.closeDialog();
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(QCoro::waitFor(std::move(run)).Result, DiagResult::Secondary);

  // A single card payment: a preset closes with Primary; the next showing starts in cash mode.
  OrderManager::SetCurrentOrder(OrderOf("paid", "40", "2", "[" + Card("R-1") + "]"));
  auto again = dialog.Run(DialogRequest{DialogManager::Names::TipsDialog, {}});
  // The same dialog object is shown again: the card choice and the selected payment are reset,
  // unlike the percent mode, which carries over.
  EXPECT_TRUE(dialog.cashMode());
  EXPECT_EQ(dialog.viewModel()->SelectedIndex(), -1);
  dialog.creditChosen();
  dialog.presetTip(0);
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(QCoro::waitFor(std::move(again)).Result, DiagResult::Primary);
}

// ---- Quick pay ------------------------------------------------------------------------------

TEST(QuickPayTest, EntryReadsAsCentsAndOverflowsToTheLargestAmount) {
  struct Case {
    const char* name;
    std::vector<std::string> pushes;  // "<" deletes
    const char* input;
    const char* shown;
    const char* amount;
  };
  // The entry is text that starts as "0" and grows at the end, so 1250 reads "01250" and deleting
  // never goes below "0". In the full case "0" plus seven digits makes eight characters, "00"
  // makes ten, and one more key replaces it all with nine 9s.
  const Case cases[] = {
      {"typed", {"1", "2", "5", "0"}, "01250", "$12.50", "12.50"},
      {"deleted to nothing", {"5", "<", "<"}, "0", "$0.00", "0"},
      {"letters and signs", {"a", "-", ""}, "0", "$0.00", "0"},
      // Eight characters still take a two-digit key; the next key gives the largest amount.
      {"full", {"1234567", "00"}, "0123456700", "$1234567.00", "1234567.00"},
      {"overflow", {"1234567", "00", "5"}, "999999999", "$9999999.99", "9999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QuickPayDialogViewModel vm({Decimal(10), Decimal(25)});
    EXPECT_EQ(vm.QuickPay(), (std::vector<std::string>{"$10.00", "$25.00"}));
    for (const auto& p : c.pushes) {
      if (p == "<") vm.PopInput();
      else vm.PushInput(p);
    }
    EXPECT_EQ(vm.Input(), c.input);
    EXPECT_EQ(vm.DisplayText(), c.shown);
    EXPECT_EQ(vm.GetAmount(), Decimal::Parse(c.amount));
  }
}

TEST(QuickPayTest, AQuickAmountClosesAtOnceAndKeysComeFromTheWindow) {
  VelkQuickPay dialog;
  auto run = dialog.Run(DialogRequest{VelkQuickPay::Name, {}, {"10", "20"}});
  ASSERT_TRUE(dialog.isOpen());
  EXPECT_EQ(dialog.viewModel()->QuickPay(), (std::vector<std::string>{"$10.00", "$20.00"}));
  // This window is never handed to the dialog, yet its key presses reach the entry while the
  // dialog is open. sendEvent delivers at once, so the entry can be checked right after.
  QWindow window;
  const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&window, &event);
  };
  press(Qt::Key_4, Qt::NoModifier, "4");
  press(Qt::Key_2, Qt::KeypadModifier, "2");  // the number pad types nothing
  press(Qt::Key_A, Qt::NoModifier, "a");
  press(Qt::Key_5, Qt::NoModifier, "5");
  // Of the four keys just 4 and 5 count; the number pad's 2 and the letter leave the entry alone.
  EXPECT_EQ(dialog.viewModel()->Input(), "045");
  press(Qt::Key_Backspace, Qt::NoModifier, "");
  EXPECT_EQ(dialog.viewModel()->Input(), "04");
  // Whatever was typed, a quick amount is the answer.
  dialog.quickAmount("$20.00");
  EXPECT_FALSE(dialog.isOpen());
  // The chosen label itself is the answer, "$" included, so AmountOf has to read "$20.00" as well
  // as plain digits like "02500".
  EXPECT_EQ(VelkQuickPay::AmountOf(QCoro::waitFor(std::move(run))), Decimal(20));
  press(Qt::Key_7, Qt::NoModifier, "7");  // closed: the keys are the window's again
  EXPECT_EQ(dialog.viewModel()->Input(), "$20.00");

  // A new question starts from 0; Enter closes with what was typed.
  auto next = dialog.Run(DialogRequest{VelkQuickPay::Name, {}, {"10"}});
  // The last answer, "$20.00", must be gone, or new digits would be added to it.
  EXPECT_EQ(dialog.viewModel()->Input(), "0");
  press(Qt::Key_9, Qt::NoModifier, "9");
  press(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_FALSE(dialog.isOpen());
  EXPECT_EQ(VelkQuickPay::AmountOf(QCoro::waitFor(std::move(next))), Decimal::Parse("0.09"));
}

TEST(QuickPayTest, AskingGoesThroughThePresenter) {
  DialogManager::ResetForTests();
  ScopedPresenter presenter;
  // The answer carries no result, just text: AskAsync takes the amount from the entry, where
  // "02500" is 2500 cents, or 25.
  presenter->Then(DialogAnswer{DiagResult::None, std::string("02500")});
  EXPECT_EQ(QCoro::waitFor(VelkQuickPay::AskAsync({Decimal(10), Decimal(20)})), Decimal(25));
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Dialog, VelkQuickPay::Name);
  EXPECT_EQ(presenter->Requests[0].List, (std::vector<std::string>{"10", "20"}));
  // Another dialog open: nothing asked, nothing paid.
  auto guard = DialogManager::TryOpen();
  // The guard keeps the dialog slot taken until the test ends. AskAsync then gives a zero amount
  // without reaching the presenter, so callers must read zero as no payment.
  EXPECT_EQ(QCoro::waitFor(VelkQuickPay::AskAsync({Decimal(10)})), Decimal());
  EXPECT_EQ(presenter->Requests.size(), 1u);
}

// ---- On screen ------------------------------------------------------------------------------

class PaymentDialogScreens : public TipDialogTest {
 protected:
  // The dialogs are registered before the page loads, and the registry is emptied after that. The
  // host still finds both dialogs by name later, so it has them by then; emptying the registry
  // earlier would leave the page without them.
  void SetUp() override {
    TipDialogTest::SetUp();
    RegisterPaymentDialogs();
    shown_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
    DialogRegistry::ResetForTests();
    host_ = shown_->Root()->property("host").value<DialogHost*>();
    ASSERT_TRUE(host_);
  }
  void TearDown() override {
    // The page goes before the base fixture is torn down, and host_ must not be used after this.
    shown_.reset();
    TipDialogTest::TearDown();
  }
  std::unique_ptr<test::ShownPage> shown_;
  DialogHost* host_ = nullptr;
};

TEST_F(PaymentDialogScreens, TheTipAndQuickPayDialogs) {
  // Two card payments, so that tipCardPayment_1, counted from 0, exists once the card choice is
  // made.
  OrderManager::SetCurrentOrder(OrderOf("paid", "40", "2", "[" + Card("R-1") + "," + Card("R-2") + "]"));
  auto* tip = host_->Find(DialogManager::Names::TipsDialog);
  ASSERT_TRUE(tip);
  auto answer = DialogManager::PromptTipsDialog();
  // The prompt is answered through the event loop, so each step on screen waits for its item to
  // appear before tapping it.
  ASSERT_TRUE(test::SpinUntil([&] { return tip->isOpen(); }));
  shown_->Tap(shown_->Find("tipCardRadio"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("tipCardPayment_1") != nullptr; }));
  shown_->Screenshot("payment-tip");
  shown_->Tap(shown_->Find("tipCloseBtn"));
  EXPECT_FALSE(QCoro::waitFor(std::move(answer)));

  // Asked after the tip dialog has closed, since a second dialog would be turned down with a zero
  // amount while the first is open.
  auto amount = VelkQuickPay::AskAsync({Decimal(10), Decimal(20), Decimal(25), Decimal(50), Decimal(100)});
  auto* quick = host_->Find(VelkQuickPay::Name);
  ASSERT_TRUE(quick);
  ASSERT_TRUE(test::SpinUntil([&] { return quick->isOpen(); }));
  shown_->Tap(shown_->Find("key5"));
  shown_->Screenshot("quick-pay");
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("quickPayAmount_2") != nullptr; }));
  // The third amount, 25, counted from 0. The 5 typed before it must not affect the answer.
  shown_->Tap(shown_->Find("quickPayAmount_2"));
  EXPECT_EQ(QCoro::waitFor(std::move(amount)), Decimal(25));
}

}  // namespace
}  // namespace velk
