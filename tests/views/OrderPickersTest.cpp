// The two order pickers on the dialog layer, against the order-server stand-in: the orders of a
// split group (title, rows, a tap answers the order, Close answers none) and the party order
// picker (who is offered, the mark of the own party, picks up to the maximum, Close gives none),
// driven by taps through the dialog manager's prompts.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <map>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "model/Floor.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "standins/BranchCatalog.h"
#include "support/StandinFixture.h"
#include "views/pickers/PickerDialogs.h"
#include "views/pickers/VelkOrderOverviewDialog.h"
#include "views/pickers/VelkOrderSelectDialog.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using DM = DialogManager;
// Passed to AddLine for both lines of the order that SplitGroup splits.
constexpr int Plain = 1002;

// Holds the dialog page and borrowed pointers to the two pickers on it. Tests start a prompt, tap
// items on the page by name, and then wait for the prompt's answer.
class OrderPickersTest : public testing::OrderServerFixture {
 protected:
  std::string BranchText() const override { return standins::BranchCatalog::DemoBranchText(); }

  // The order matters: the branch data is loaded and the pickers are registered before the page is
  // built, because the host is then asked for them by name. A failed assertion here ends only this
  // function, so a derived SetUp has to check for it.
  void SetUp() override {
    DM::ResetForTests();
    // The resource is global and may already be set by an earlier test, so it is only filled in
    // when absent.
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    OrderServerFixture::SetUp();
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    RegisterPickerDialogs();
    layer_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
    // The registry can be emptied once the page is built: the Find calls below still have to get
    // both dialogs from the host.
    DialogRegistry::ResetForTests();
    host_ = layer_->Root()->property("host").value<DialogHost*>();
    ASSERT_TRUE(host_);
    overview_ = dynamic_cast<VelkOrderOverviewDialog*>(host_->Find(DM::Names::OrderOverviewDialog));
    select_ = dynamic_cast<VelkOrderSelectDialog*>(host_->Find(DM::Names::OrderSelectionDialog));
    // A dialog that is missing and one of another type both come out of dynamic_cast as null, so
    // this one check covers both.
    ASSERT_TRUE(overview_ && select_);
  }
  void TearDown() override {
    // The page goes first, while the theme, the branch data and the server it was shown with still
    // exist. The raw pointers to the host and the pickers must not be used after this.
    layer_.reset();
    ThemeManager::ResetForTests();
    BranchData::ResetForTests();
    OrderServerFixture::TearDown();
    DM::ResetForTests();
  }

  bool WaitOpen(VelkDialogBase* d) { return test::SpinUntil([d] { return d->isOpen(); }); }
  void Tap(const QString& name) {
    QQuickItem* item = layer_->Find(name);
    ASSERT_TRUE(item) << name.toStdString();
    // A row can exist before it has been laid out, so the tap waits until the item is visible and
    // has a width.
    test::SpinUntil([&] { return item->isVisible() && item->width() > 0; });
    layer_->Tap(item);
  }

  // An order of that type with lines, split evenly into `checks` checks; the group's id.
  std::string SplitGroup(const std::string& type, int checks) {
    const std::string id = Server().CreateOrder(PosID, type);
    Server().AddLine(id, Plain);
    Server().AddLine(id, Plain);
    // SplitEvenly takes no order id and relies on the order locked just before it. These are
    // EXPECT checks because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(CO::LockOrder(id));
    EXPECT_TRUE(CO::SplitEvenly(checks));
    return id;
  }
  // A dine-in order at `table`, locked by this terminal; its id.
  std::string Seated(const std::string& table) {
    const std::string id = Server().CreateOrder(PosID, "stay");
    EXPECT_TRUE(CO::LockOrder(id));
    // The table, like GetOrder below, applies to the order locked above. Each call also replaces
    // the current order, so the last one seated is the current one.
    EXPECT_TRUE(CO::SetOrderTable(table));
    OrderManager::SetCurrentOrder(CO::GetOrder());  // the order as the server now holds it
    return id;
  }

  std::unique_ptr<test::ShownPage> layer_;
  DialogHost* host_ = nullptr;
  VelkOrderOverviewDialog* overview_ = nullptr;
  VelkOrderSelectDialog* select_ = nullptr;
};

// ---- Split group -----------------------------------------------------------------------------

TEST_F(OrderPickersTest, ASplitGroupListsItsChecksUnderTheParentsNumber) {
  struct Case {
    const char* name;
    const char* type;
    int checks;
    int tap;  // the row tapped; -1 closes
    bool platformColumn;
  };
  const Case cases[] = {
      {"three checks, the second tapped", "to go", 3, 1, false},
      {"closed without a tap", "to go", 2, -1, false},
      {"a delivery group shows the platform column", "delivery", 2, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string parent = SplitGroup(c.type, c.checks);
    const auto group = CO::GetSplitOrders(parent);
    ASSERT_EQ(group.size(), std::size_t(c.checks));
    // The parent's number is read from the first check. If it were 12 with three checks, the
    // header would be "12 (3)" and the rows "12 - 1", "12 - 2" and "12 - 3".
    const std::string number = group.front()->OrderNumber.value_or("");

    auto prompt = DM::PromptSplitOrderListDialog(parent);
    ASSERT_TRUE(WaitOpen(overview_));
    EXPECT_EQ(overview_->header().toStdString(), number + " (" + std::to_string(c.checks) + ")");
    // A reference to the dialog's own list, not a copy, so the count taken after closing sees it
    // emptied.
    const auto& rows = overview_->OrderOverview();
    ASSERT_EQ(rows.count(), c.checks);
    for (int i = 0; i < c.checks; ++i) {
      EXPECT_EQ(rows.At(i)->ID, group[std::size_t(i)]->ID);  // in the order the server lists them
      EXPECT_EQ(rows.At(i)->AdjustedOrderNumber(), number + " - " + std::to_string(i + 1));
      const QModelIndex index = rows.index(i);
      // The role number is looked up from its name, so the check does not depend on the role's
      // value.
      EXPECT_EQ(rows.data(index, rows.roleNames().key("showPlatform")).toBool(), c.platformColumn);
    }
    if (c.tap >= 0)
      Tap("splitOrderRow_" + QString::number(c.tap));
    else
      Tap("overviewCloseBtn");
    // The tap has to come before this wait, since the prompt finishes only once the dialog is
    // answered or closed.
    const OptString answer = QCoro::waitFor(std::move(prompt));
    if (c.tap >= 0)
      EXPECT_EQ(answer, group[std::size_t(c.tap)]->ID);
    else
      EXPECT_FALSE(answer);
    // Closing empties the list either way.
    EXPECT_EQ(rows.count(), 0);
    EXPECT_TRUE(overview_->header().isEmpty());
    EXPECT_FALSE(DM::IsDialogOpen());
    // Releases this terminal's lock before the next case creates and locks its own order.
    Server().Unlock(PosID);
  }
}

// An id that matches no order still opens the dialog, with no rows and no header, and it takes a
// tap on Close to end the prompt.
TEST_F(OrderPickersTest, AnUnreadableGroupShowsNothingAndAnswersNone) {
  auto prompt = DM::PromptSplitOrderListDialog("no-such-group");
  ASSERT_TRUE(WaitOpen(overview_));
  EXPECT_EQ(overview_->OrderOverview().count(), 0);
  EXPECT_TRUE(overview_->header().isEmpty());
  Tap("overviewCloseBtn");
  EXPECT_FALSE(QCoro::waitFor(std::move(prompt)));
}

// ---- Party order picker ----------------------------------------------------------------------

class PartyPickerTest : public OrderPickersTest {
 protected:
  // Builds four orders at four tables, of which the picker should offer two.
  void SetUp() override {
    OrderPickersTest::SetUp();
    if (HasFatalFailure()) return;
    // The current order at T1 shares its party with the order at T2; T3 is another party; the
    // order at T4 is paid.
    own_ = Seated("T2");
    other_ = Seated("T3");
    paid_ = Seated("T4");
    Server().AddPayment(paid_, "cash", 100);
    // Seated last so that T1 is the current order when the picker opens.
    current_ = Seated("T1");
    const auto mine = CO::GetOrderParty(current_);
    const auto joining = CO::GetOrderParty(own_);
    ASSERT_TRUE(mine && joining);
    // Merges the party of T2 into that of T1. Both parties are dereferenced here, hence the
    // assertion above.
    ASSERT_TRUE(CO::CombineParties(mine->ID, {joining->ID.value_or("")}));
  }

  // Offered order id -> its mark, as the picker holds them.
  std::map<std::string, bool> Offered() const {
    std::map<std::string, bool> offered;
    for (const auto& o : select_->viewModel()->OrdersOffered()) offered[o->OrderID.value_or("")] = o->SameParty;
    return offered;
  }
  // The index in the offered list is also the number in the row's item name; -1 means the order is
  // not offered.
  int RowOf(const std::string& id) const {
    const auto& orders = select_->viewModel()->OrdersOffered();
    for (std::size_t i = 0; i < orders.size(); ++i)
      if (orders[i]->OrderID == id) return int(i);
    return -1;
  }

  std::string current_, own_, other_, paid_;
};

TEST_F(PartyPickerTest, OffersTheUnpaidOrdersOfOtherTablesAndMarksTheOwnParty) {
  auto prompt = DM::PromptPartyOrderSelectionDialog(0, "Select Order", "combined with", "Done");
  ASSERT_TRUE(WaitOpen(select_));
  // The whole map is compared, so this also proves that the current order and the paid one are
  // left out.
  EXPECT_EQ(Offered(), (std::map<std::string, bool>{{own_, true}, {other_, false}}));
  const auto current = OrderManager::CurrentOrder();
  ASSERT_TRUE(current);
  // With number 7 and two guests this reads "T1 - #7(2)", with no space before the bracket.
  EXPECT_EQ(select_->viewModel()->FormattedTableName(),
            "T1 - #" + current->GetAdjustedOrderNumber().value_or("") + "(" + std::to_string(current->NumOfGuest()) + ")");
  EXPECT_EQ(select_->header(), "Select Order");
  EXPECT_EQ(select_->cta(), "Done");
  const auto own = select_->viewModel()->OrdersOffered()[std::size_t(RowOf(own_))];
  EXPECT_EQ(own->TableName, "T1, T2");  // the party's tables
  layer_->Screenshot("party-order-select");
  Tap("selectCloseBtn");
  EXPECT_TRUE(QCoro::waitFor(std::move(prompt)).empty());
}

TEST_F(PartyPickerTest, PicksUpToTheMaximumAndCloseGivesNone) {
  struct Case {
    const char* name;
    int maximum;
    std::vector<std::string> taps;  // "own" or "other"; a second tap drops a pick
    bool confirm;
    std::vector<std::string> answer;
  };
  // In the third case own is picked, then other, and the second tap on own removes it, leaving
  // other. The second case starts with other, the pick the first case ended on, so a pick carried
  // over between prompts would be dropped by that tap and fail the case.
  const Case cases[] = {
      {"a maximum of one: the second pick replaces the first", 1, {"own", "other"}, true, {"other"}},
      {"no maximum: every pick, in the order picked", 0, {"other", "own"}, true, {"other", "own"}},
      {"a tap on a pick drops it", 0, {"own", "other", "own"}, true, {"other"}},
      {"closed after picking", 0, {"own", "other"}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto prompt = DM::PromptPartyOrderSelectionDialog(c.maximum, "Transfer Items", "transfered to", "Transfer");
    ASSERT_TRUE(WaitOpen(select_));
    // The cases use words because the order ids are only known once SetUp has created the orders.
    auto idOf = [&](const std::string& who) { return who == "own" ? own_ : other_; };
    for (const auto& who : c.taps) Tap("partyOrderRow_" + QString::number(RowOf(idOf(who))));
    Tap(c.confirm ? "selectCtaBtn" : "selectCloseBtn");
    std::vector<std::string> answer;
    for (const auto& o : QCoro::waitFor(std::move(prompt))) answer.push_back(o->OrderID.value_or(""));
    std::vector<std::string> expected;
    for (const auto& who : c.answer) expected.push_back(idOf(who));
    // Compared as lists, so the order of the picks counts as well as their content.
    EXPECT_EQ(answer, expected);
    EXPECT_FALSE(DM::IsDialogOpen());
  }
}

TEST_F(OrderPickersTest, TheSplitOrderListOnScreen) {
  const std::string parent = SplitGroup("to go", 3);
  auto prompt = DM::PromptSplitOrderListDialog(parent);
  ASSERT_TRUE(WaitOpen(overview_));
  // Waits for the last of the three rows, so that the screenshot is not taken before the list has
  // been filled.
  ASSERT_TRUE(test::SpinUntil([&] { return layer_->Find("splitOrderRow_2") != nullptr; }));
  layer_->Screenshot("split-order-list");
  Tap("overviewCloseBtn");
  EXPECT_FALSE(QCoro::waitFor(std::move(prompt)));
}

}  // namespace
}  // namespace velk
