// The order page's amount-or-percent and seat preview dialogs: their rules on their own, the
// prompts that prepare them from the demo branch, and the page's discount and seat buttons
// through the real dialogs on the order-server stand-in, with screenshots.
#include <gtest/gtest.h>

#include <QCoroTask>

#include "DialogRouter.h"
#include "OrderPageFixture.h"
#include "OrderDialogLayer.h"
#include "ViewsHarness.h"
#include "views/order/VelkAmountPercentDialog.h"
#include "views/order/VelkSeatPreviewDialog.h"

namespace velk {
namespace {

using DM = DialogManager;
using test::ScopedRouter;
using test::Plain;
using test::RowType;

// The list's order is kept, so comparing the result checks the order of the entries as well as
// their texts. Entries are dereferenced without a check and must not be null.
std::vector<std::string> Names(const RecordListModel<KeyValue>& list) {
  std::vector<std::string> names;
  for (const auto& k : list.Items()) names.push_back(k->Name);
  return names;
}

// One dialog object serves all prompts of a test, as it would when an application keeps a
// registered dialog. What one prompt leaves in it is still there for the next unless the
// preparation of that use replaces it, and the tests below rely on both outcomes.
class AmountPercentDialogTest : public test::OrderPageFixture {
 protected:
  // Shows the dialog for that use and runs `act` while it is open; the prompt's answer.
  std::shared_ptr<DiscountDTO> Prompt(int type, std::function<void()> act, std::vector<std::string> preselection = {},
                                      bool employee = false) {
    // The route is bound to this call. The action has to end the dialog itself, by done, close, a
    // preset or a quick value, because the wait below returns once the prompt has its answer.
    ScopedRouter router;
    router->Route(dialog).When(DM::Names::SurchargeDiscountSetting, std::move(act));
    return QCoro::waitFor(DM::PromptAmountPercentDialog(std::string("Discount"), type, std::move(preselection), employee));
  }
  // A key is passed as its text, so "00" is one press that carries two digits.
  void Keys(std::initializer_list<const char*> keys) {
    for (const char* k : keys) dialog.numberClicked(QString::fromLatin1(k));
  }
  AmountPercentDialogViewModel& vm() { return *dialog.viewModel(); }

  VelkAmountPercentDialog dialog;
};

// Digits fill from the right with two decimals, as on a till. In percent mode 1, 2, 3, 4 show
// 12.34% and answer the fraction 0.1234; in amount mode 1 to 5 with one delete leave 1234, which
// is $12.34. Digits beyond a mode's room do not get ignored: the value jumps to the cap.
TEST_F(AmountPercentDialogTest, KeysFillTheValueUpToTheCapOfEachMode) {
  struct Case {
    const char* name;
    bool percent;
    std::vector<const char*> keys;
    int deletes;
    const char* shown;
    const char* value;
  };
  // A percentage has room for four digits and an amount for ten. "00" counts as two: after 1, 2 it
  // gives 1200, shown as 12.00%, but after 1, 2, 3 it would make five digits, so the value becomes
  // 100.00%. Leading zeros take no room, and deleting from an empty value leaves zero.
  const Case cases[] = {
      {"four digits of a percentage", true, {"1", "2", "3", "4"}, 0, "12.34%", "0.1234"},
      {"a fifth digit", true, {"1", "2", "3", "4", "5"}, 0, "100.00%", "1.00"},
      {"00 after three digits", true, {"1", "2", "3", "00"}, 0, "100.00%", "1.00"},
      {"00 after two digits", true, {"1", "2", "00"}, 0, "12.00%", "0.12"},
      {"a small percentage", true, {"5"}, 0, "0.05%", "0.0005"},
      {"ten digits of an amount", false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, 0, "$12345678.90", "12345678.90"},
      {"eleven digits", false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1"}, 0, "$99999999.99", "99999999.99"},
      {"00 after nine digits", false, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "00"}, 0, "$99999999.99", "99999999.99"},
      {"leading zeros", false, {"0", "0", "5"}, 0, "$0.05", "0.05"},
      {"delete", false, {"1", "2", "3", "4", "5"}, 1, "$12.34", "12.34"},
      {"delete on empty, amount", false, {}, 2, "$0.00", "0"},
      {"delete on empty, percent", true, {}, 2, "0.00%", "0"},
      {"an empty key", false, {"", "7"}, 0, "$0.07", "0.07"},
  };
  // The rows run through the same dialog one after another, so they also show that preparing use 3
  // clears the digits and the mode of the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto answer = Prompt(3, [&] {
      // A prepared dialog starts in amount mode, so one swap is what makes it a percentage.
      if (c.percent) dialog.swapClicked();
      for (const char* k : c.keys) dialog.numberClicked(QString::fromLatin1(k));
      for (int i = 0; i < c.deletes; ++i) dialog.deleteClicked();
      EXPECT_EQ(vm().DisplayText, c.shown);
      dialog.done();
    });
    // The answer is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->IsPercent, c.percent);
    EXPECT_EQ(answer->Value, Decimal::Parse(c.value));
    // A typed value has no name; a preset's answer carries one.
    EXPECT_FALSE(answer->Name);
  }
}

// The use number decides what the dialog offers: 0 gives fixed amounts and no switch, 1 the
// discounts, 2 the surcharges, and 3 the discount's quick values with no presets. A row checks the
// amount side first, then swaps and checks the percent side.
TEST_F(AmountPercentDialogTest, EachUsePreparesItsOwnSwitchQuickValuesAndPresets) {
  const auto staff = StateManager::CurrentStaff();
  // The employee preset is expected with a value above zero, so staff without such a discount
  // would make the rows below meaningless.
  ASSERT_TRUE(staff && staff->EmployeeDiscount > Decimal(0));
  const std::string employee = "Employee Discount";
  // The field swap tells whether the mode can be switched, amounts and percents are the quick
  // values of the two modes, and marked holds the presets that must come up selected.
  struct Case {
    const char* name;
    int type;
    std::vector<std::string> preselection;
    bool employee;
    bool swap;
    std::vector<std::string> amounts, percents, presets, marked;
  };
  // The branch's rules, in the order the reference data keeps them.
  const auto formatted = [](const std::vector<std::shared_ptr<SurchargeDiscountSetting>>& rules) {
    std::vector<std::string> names;
    for (const auto& r : rules) names.push_back(r->FormattedName());
    return names;
  };
  const std::vector<std::string> discounts = formatted(BranchData::Current()->DiscountSetting());
  const std::vector<std::string> surcharges = formatted(BranchData::Current()->SurchargeSetting());
  // A branch without discounts would let the preset comparisons pass on empty lists.
  ASSERT_EQ(discounts.size(), 3u);
  // The employee discount stands in front of the branch's own rules, which puts it at index 0.
  std::vector<std::string> withEmployee{employee};
  withEmployee.insert(withEmployee.end(), discounts.begin(), discounts.end());
  // Several rows pass more than their use takes. Use 0 and use 3 get a preselection and the
  // employee flag and still show no presets, the surcharge ignores the employee flag, and the
  // preselected "nobody" matches no preset and marks nothing.
  const Case cases[] = {
      {"amount only", 0, {"Happy Hour (15%)"}, true, false, {"$5", "$10", "$20", "$50", "$100"}, {}, {}, {}},
      {"discount", 1, {"Happy Hour (15%)", "nobody"}, true, true,
       {"$1.00", "$3.00", "$5.00", "$10.00", "$15.00"}, {"5%", "10%", "15%", "20%", "50%"}, withEmployee,
       {"Happy Hour (15%)"}},
      {"discount without the employee discount", 1, {}, false, true, {"$1.00", "$3.00", "$5.00", "$10.00", "$15.00"},
       {"5%", "10%", "15%", "20%", "50%"}, discounts, {}},
      {"surcharge", 2, {"Large Party (18%)"}, true, true, {"$1.00", "$2.00", "$5.00", "$10.00", "$20.00"},
       {"3%", "5%", "10%", "15%", "18%"}, surcharges, {"Large Party (18%)"}},
      {"discount values without presets", 3, {"Happy Hour (15%)"}, true, true,
       {"$1.00", "$3.00", "$5.00", "$10.00", "$15.00"}, {"5%", "10%", "15%", "20%", "50%"}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The answer is dropped, since these prompts are closed without choosing.
    Prompt(c.type, [&] {
      EXPECT_EQ(vm().AllowSwapsies(), c.swap);
      EXPECT_FALSE(vm().IsPercentage());
      EXPECT_EQ(Names(vm().QuickSelect), c.amounts);
      EXPECT_EQ(Names(vm().Presets), c.presets);
      EXPECT_EQ(vm().HasPresets(), !c.presets.empty());
      std::vector<std::string> marked;
      for (const auto& p : vm().Presets.Items())
        if (p->IsSelected()) marked.push_back(p->Name);
      EXPECT_EQ(marked, c.marked);
      // The preset holds the discount as the staff record has it, in percent; the division by 100
      // happens in the answer, as the next test checks.
      if (!c.presets.empty() && c.presets.front() == employee) {
        EXPECT_EQ(vm().Presets.At(0)->IsPercent, true);
        EXPECT_EQ(vm().Presets.At(0)->Value, staff->EmployeeDiscount);
      }
      dialog.swapClicked();
      // The swap is clicked for use 0 too, where it must be refused and leave the dialog in amount
      // mode.
      EXPECT_EQ(vm().IsPercentage(), c.swap);
      if (c.swap) {
        EXPECT_EQ(Names(vm().QuickSelect), c.percents);
      }
      dialog.close();
    }, c.preselection, c.employee);
  }
  // Any other use shows the dialog as it was left: the surcharge's presets, in percent mode.
  Prompt(2, [&] {
    dialog.swapClicked();
    // In percent mode a single 7 is seven hundredths of a percent, the 0.07% that use 9 must still
    // show after the close.
    Keys({"7"});
    dialog.close();
  });
  Prompt(9, [&] {
    EXPECT_TRUE(vm().IsPercentage());
    EXPECT_EQ(vm().DisplayText, "0.07%");
    EXPECT_EQ(Names(vm().Presets).size(), 3u);
    dialog.close();
  });
}

// A preset or quick value ends the prompt by itself, without done. The test compares what the
// three ways out give: a preset answers its name, kind and value, a quick value just the kind and
// value, and a close gives no answer.
TEST_F(AmountPercentDialogTest, PresetsAndQuickValuesAnswerAtOnceAndCloseAnswersNothing) {
  const auto staff = StateManager::CurrentStaff();
  ASSERT_TRUE(staff);
  // The employee discount: a percentage, named.
  auto answer = Prompt(1, [&] { dialog.presetClicked(0); }, {}, true);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Name, "Employee Discount");
  EXPECT_TRUE(answer->IsPercent);
  // The staff record keeps a percentage and the answer is a fraction: 20 would be answered as
  // 0.20.
  EXPECT_EQ(answer->Value, staff->EmployeeDiscount / Decimal(100));
  // An amount preset typed over in percent mode still answers its own kind and value.
  answer = Prompt(1, [&] {
    dialog.swapClicked();
    Keys({"9"});
    // A preset is clicked by its index, which depends on the branch's order, so it is looked up by
    // name.
    for (int i = 0; i < vm().Presets.count(); ++i)
      if (vm().Presets.At(i)->Name == "$5 Off ($5.00)") dialog.presetClicked(i);
  });
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Name, "$5 Off ($5.00)");
  EXPECT_FALSE(answer->IsPercent);
  EXPECT_EQ(answer->Value, Decimal(5));
  // A quick value keeps the mode and gives no name; 12.5 % is 0.125.
  answer = Prompt(3, [&] {
    dialog.swapClicked();
    // Index 1 in percent mode is the second quick value, 10%, so the answer is 0.10.
    dialog.quickSelectClicked(1);
  });
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->Name);
  EXPECT_TRUE(answer->IsPercent);
  EXPECT_EQ(answer->Value, Decimal::Parse("0.10"));
  // Closing, after typing, answers nothing.
  EXPECT_FALSE(Prompt(1, [&] {
    Keys({"1", "2"});
    dialog.close();
  }));
}

TEST_F(AmountPercentDialogTest, AZeroSuggestionIsLeftOutOfTheQuickValues) {
  // Amt3 and Perc3 to Perc5 are not set. Four amounts and two percentages remain, and the ones
  // after a gap move up instead of leaving an empty button.
  auto suggestions = std::make_shared<Suggestions>();
  suggestions->Amt1 = Decimal(1);
  suggestions->Amt2 = Decimal(2);
  suggestions->Amt4 = Decimal(4);
  suggestions->Amt5 = Decimal::Parse("12.5");
  suggestions->Perc1 = Decimal::Parse("12.50");
  suggestions->Perc2 = Decimal(100);
  vm().Reset(true, suggestions);
  // Amounts are written with two decimals, while percentages lose their trailing zeros: 12.50
  // becomes 12.5% and 100 stays 100%.
  EXPECT_EQ(Names(vm().QuickSelect), (std::vector<std::string>{"$1.00", "$2.00", "$4.00", "$12.50"}));
  vm().DoSwap();
  EXPECT_EQ(Names(vm().QuickSelect), (std::vector<std::string>{"12.5%", "100%"}));
}

TEST_F(AmountPercentDialogTest, ATenPerCentValueDiscountsTheSelectedLineByTenPerCent) {
  Open();
  Add(Plain);  // 6.95
  // With a line selected the discount goes to that line and not to the whole order.
  SelectOnly(Row(RowType::OrderDetails));
  ScopedRouter router;
  router->Route(dialog).When(DM::Names::SurchargeDiscountSetting, [&] {
    dialog.swapClicked();
    // The keys make 1000, which is 10.00% and is answered as 0.1; on 6.95 that takes off 0.695.
    Keys({"1", "0", "00"});
    dialog.done();
  });
  Run(page->DiscountAsync());
  const auto order = OrderManager::CurrentOrder();
  ASSERT_TRUE(order);
  const auto line = order->DetailsList().front();
  ASSERT_EQ(line->DiscountList.size(), 1u);
  EXPECT_EQ(line->DiscountList[0]->Amount(), Decimal::Parse("0.70"));  // 0.695, halves away from zero
}

// ---- Seats ----------------------------------------------------------------------------------

class SeatPreviewTest : public test::OrderPageFixture {
 protected:
  // The table name is fixed, and the first test below checks that it reaches the dialog.
  std::optional<int32_t> Prompt(int seats, std::function<void()> act) {
    ScopedRouter router;
    router->Route(dialog).When(DM::Names::SeatPreviewDialog, std::move(act));
    return QCoro::waitFor(DM::PromptSeatPreviewDialog(std::string("T7"), seats));
  }
  VelkSeatPreviewDialog dialog;
};

// Seats are spread evenly, seat i at i times 360 divided by the count: five seats stand 72 degrees
// apart, at 0, 72, 144, 216 and 288. The dialog shows at most 24 seats, so 30 guests come up as 24
// with adding disabled.
TEST_F(SeatPreviewTest, SeatsGoAroundTheTableWithinTheirLimits) {
  // The field shown is the number of seats after the limit; size and offset hold for all seats of
  // that row.
  struct Case {
    int guests;
    int shown;
    bool add, minus;
    std::vector<int> angles;
    int size, offset;
  };
  const Case cases[] = {
      {30, 24, false, true, {}, 38, 141}, {1, 1, true, false, {0}, 61, 129}, {0, 0, true, false, {}, 0, 0},
      {4, 4, true, true, {0, 90, 180, 270}, 58, 131}, {3, 3, true, true, {0, 90, 180}, 59, 130},
      {5, 5, true, true, {0, 72, 144, 216, 288}, 57, 131},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guests);
    const auto result = Prompt(c.guests, [&] {
      EXPECT_EQ(dialog.table(), "T7");
      ASSERT_EQ(dialog.Seats.count(), c.shown);
      EXPECT_EQ(dialog.addEnabled(), c.add);
      EXPECT_EQ(dialog.minusEnabled(), c.minus);
      for (int i = 0; i < c.shown; ++i) {
        const auto seat = dialog.Seats.At(i);
        EXPECT_EQ(seat->Key, i + 1);
        // The rows with 24 and with no seats list no angles, so the angle check is left out for
        // them.
        if (!c.angles.empty()) {
          EXPECT_EQ(seat->IntProperty1, c.angles[std::size_t(i)]);
        }
        EXPECT_EQ(seat->IntProperty2, -seat->IntProperty1);
        EXPECT_EQ(seat->IntProperty3, c.size);
        EXPECT_EQ(seat->MarginProperty, (Thickness{double(c.offset), double(c.offset), 0, 0}));
      }
      dialog.add();  // refused at 24
      dialog.minus();
      dialog.minus();  // refused at 1
      dialog.confirm();
    });
    // One add and two minuses, within 1 and 24: four seats go to 5 and end at 3, 24 stay at 24 and
    // end at 22, one goes to 2 and back to 1, and none goes to 1 and stays there.
    EXPECT_EQ(result, std::max(1, std::min(c.shown + 1, 24) - 2));
  }
}

TEST_F(SeatPreviewTest, ConfirmPostsTheCountAndCancelChangesNothing) {
  Open();
  // The cancelled round comes first, and the guest count is read again in each round, so neither
  // result depends on the other.
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm);
    ScopedRouter router;
    router->Route(dialog).When(DM::Names::SeatPreviewDialog, [&] {
      dialog.add();
      dialog.add();
      confirm ? dialog.confirm() : dialog.cancel();
    });
    const int before = OrderManager::CurrentOrder()->NumOfGuest();
    Server().ClearRequests();
    Run(page->SeatDialogAsync());
    // Two added seats are posted once, as the final count, and not once per tap.
    EXPECT_EQ(Count("POST /api/Order/guests"), confirm ? 1 : 0);
    EXPECT_EQ(OrderManager::CurrentOrder()->NumOfGuest(), confirm ? before + 2 : before);
  }
}

// ---- On screen ------------------------------------------------------------------------------

class OrderDialogsScreens : public test::OrderPageFixture {
 protected:
  void SetUp() override {
    OrderPageFixture::SetUp();
    // Prompts go to this layer's real dialogs while it exists, in place of a scripted presenter.
    layer_ = std::make_unique<test::OrderDialogLayer>();
    host_ = layer_->Host();
    ASSERT_TRUE(host_);
  }
  void TearDown() override {
    // The layer goes before the fixture resets the page and the managers behind it.
    layer_.reset();
    OrderPageFixture::TearDown();
  }
  QQuickItem* Visible(const QString& name) { return layer_->Visible(name); }
  void Tap(const QString& name) { layer_->Tap(name); }

  std::unique_ptr<test::OrderDialogLayer> layer_;
  // Borrowed from the layer, so it is not to be used once the layer is reset.
  DialogHost* host_ = nullptr;
};

TEST_F(OrderDialogsScreens, TheRegisteredDialogsReplaceTheirPlaceholdersAndAnswerTaps) {
  // A dialog that has its real implementation must no longer be listed among the pending ones.
  for (const char* name : {DM::Names::SurchargeDiscountSetting, DM::Names::SeatPreviewDialog})
    for (QObject* pending : host_->pendingDialogs())
      EXPECT_NE(qobject_cast<VelkDialogBase*>(pending)->dialogName(), QString::fromLatin1(name));

  // The prompt is started but not awaited yet, because the taps have to happen while it is open.
  auto discount = DM::PromptAmountPercentDialog(std::string("Discount"), 1, {"Happy Hour (15%)"}, true);
  auto* amount = host_->Find(DM::Names::SurchargeDiscountSetting);
  ASSERT_TRUE(layer_->WaitOpen(amount));
  Tap("percentMode");
  for (const char* key : {"key1", "key2", "key3", "key4"}) Tap(QString::fromLatin1(key));
  EXPECT_EQ(Visible("amountText")->property("text").toString(), "12.34%");
  layer_->Page().Screenshot("dialog-amount-percent");
  Tap("doneBtn");
  // The task is moved into the wait and yields the answer that the tap on done has set.
  const auto answer = QCoro::waitFor(std::move(discount));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Value, Decimal::Parse("0.1234"));

  auto seats = DM::PromptSeatPreviewDialog(std::string("T7"), 6);
  auto* seat = host_->Find(DM::Names::SeatPreviewDialog);
  ASSERT_TRUE(layer_->WaitOpen(seat));
  Tap("addBtn");
  // Six seats were asked for and one was added, so seven are drawn.
  EXPECT_EQ(layer_->Page().FindAll("seat").size(), 7);
  layer_->Page().Screenshot("dialog-seat-preview");
  Tap("confirmBtn");
  EXPECT_EQ(QCoro::waitFor(std::move(seats)), 7);
}

}  // namespace
}  // namespace velk
