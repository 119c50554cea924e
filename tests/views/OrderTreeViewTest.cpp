// The order tree: the rows an order gives, the incremental rebuild and the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "views/order/OrderTreeView.h"
#include "views/OrderViewsSupport.h"

namespace velk::test {
namespace {

using Type = OrderTreeRowType;

// Builds the tree from a fixture order and checks three things in turn: the rows of a full build,
// the events raised when a changed copy of the order is merged in, and the selection kept by row
// key. ReloadOrder starts afresh with a reset and an empty selection, while UpdateOrder reports
// single removals and additions and keeps the selection of rows that survive. The context is
// declared first so that it is in place before the tree is built and outlives it.
class OrderTreeTest : public ::testing::Test {
 protected:
  PinnedOrderContext context;
  OrderTreeView tree;
};

struct RowCase {
  std::string key;
  Type type;
  // Seat headers are at -1, order lines at 0, and each level of nesting adds 1: L4 is 0, C1 is 1,
  // CM1 is 2, CR1 is 3. Break rows use 100.
  int depth;
  // Empty for seat headers and also for order lines, which do not name their seat as parent.
  std::string parent;
  // In the table below this is 1 for seat headers, 2 for breaks, 3 for promotions and discounts,
  // and 0 for the other rows.
  int templateProperty;
  std::string left, middle, right, note, sent;
  // Children share the background of the line they hang under, so R1 has that of L1 and CR1 that
  // of L4.
  std::string background, sentColor;
};

TEST_F(OrderTreeTest, EveryRowKindOfTheFixtureOrder) {
  tree.ReloadOrder(TreeFixture());
  const std::string shared = "\uF37A", seat = "\uF323";
  const std::vector<RowCase> expected = {
      {"0", Type::OrderSeat, -1, "", 1, shared, "Shared", "", "", "", "ThemeOnBrush5", "AlertBrush"},
      {"L1", Type::OrderDetails, 0, "", 0, "2*", "Fried Rice", "$28.00", "no salt (+$1.00)", "Sent 12:40 PM",
       "ThemeBrush1", "ComplementaryTextBrush"},
      {"M1", Type::ModifierDetail, 1, "L1", 0, "", "Egg ($3.00) x2", "", "", "", "ThemeBrush1", "AlertBrush"},
      {"R1", Type::SpecialRequestDetail, 2, "M1", 0, "", "No Onion ($0.50)", "", "", "", "ThemeBrush1", "AlertBrush"},
      // A modifier item the reference data does not hold has no name.
      {"M2", Type::ModifierDetail, 1, "L1", 0, "", "", "", "", "", "ThemeBrush1", "AlertBrush"},
      {"R2", Type::SpecialRequestDetail, 1, "L1", 0, "", "No Onion x2", "", "", "", "ThemeBrush1", "AlertBrush"},
      {"promotion", Type::NameAmount, 1, "L1", 3, "", "Happy Hour", "-$2.00", "", "", "ThemeBrush1", "AlertBrush"},
      {"D1", Type::OrderDetailsDiscount, 1, "L1", 3, "", "Staff", "-$1.50", "", "", "ThemeBrush1", "AlertBrush"},
      {"break", Type::None, 100, "L1", 2, "", "", "", "", "", "ThemeBrush1", "AlertBrush"},
      {"L2", Type::OrderDetails, 0, "", 0, "1", "[TO GO] Spring Roll", "$5.00", "", "On hold",
       "BackgroundAccentBrush", "AlertBrush"},
      {"1", Type::OrderSeat, -1, "", 1, seat, "Seat 1 - Ann", "", "", "", "ThemeOnBrush5", "AlertBrush"},
      // Delayed: the whole minutes left (10.5 become 10), never below 0.
      {"L3", Type::OrderDetails, 0, "", 0, "1", "Iced Tea", "$2.50", "", "01:15 PM (in 10 mins)",
       "BackgroundAccentBrush", "AlertBrush"},
      {"L4", Type::OrderDetails, 0, "", 0, "1", "Lunch Combo", "$11.99", "", "12:00 PM (in 0 mins)",
       "BackgroundAccentBrush", "AlertBrush"},
      {"C1", Type::ComboOrderDetail, 1, "L4", 0, "", "Iced Tea +$1.00 x2", "", "cold", "", "BackgroundAccentBrush",
       "AlertBrush"},
      {"CM1", Type::ModifierDetail, 2, "C1", 0, "", "Extra Spicy", "", "", "", "BackgroundAccentBrush", "AlertBrush"},
      {"CR1", Type::SpecialRequestDetail, 3, "CM1", 0, "", "No Onion", "", "", "", "BackgroundAccentBrush", "AlertBrush"},
      {"CR2", Type::SpecialRequestDetail, 2, "C1", 0, "", "No Onion", "", "", "", "BackgroundAccentBrush", "AlertBrush"},
      {"break", Type::None, 100, "L4", 2, "", "", "", "", "", "BackgroundAccentBrush", "AlertBrush"},
  };
  // Must be an ASSERT, since the loop indexes the tree's rows by the size of the expected list.
  ASSERT_EQ(tree.Count(), int(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& e = expected[i];
    const OrderTreeViewItem& row = *tree.Items()[i];
    SCOPED_TRACE("row " + std::to_string(i) + " " + e.key);
    EXPECT_EQ(KeyOf(row), e.key);
    EXPECT_EQ(row.ObjectType, e.type);
    EXPECT_EQ(row.Depth, e.depth);
    EXPECT_EQ(row.Indent.Left, 12.0 * e.depth);
    EXPECT_EQ(row.Margin.Top, e.type == Type::OrderDetails ? 1.0 : 0.0);
    // Headers and order lines, the depths below 1, are semi-bold; everything under a line has
    // normal weight.
    EXPECT_EQ(row.Weight(), e.depth < 1 ? 600 : 400);
    EXPECT_EQ(row.ParentObjectID.value_or(""), e.parent);
    EXPECT_EQ(row.TemplateProperty, e.templateProperty);
    EXPECT_EQ(row.LeftText, e.left);
    EXPECT_EQ(row.MiddleText, e.middle);
    EXPECT_EQ(row.RightText, e.right);
    EXPECT_EQ(row.NoteText, e.note);
    EXPECT_EQ(row.SentText, e.sent);
    EXPECT_EQ(row.BackgroundColor(), e.background);
    EXPECT_EQ(row.ForegroundColor(), "PrimaryTextBrush");
    EXPECT_EQ(row.SentColor(), e.sentColor);
  }
  // A promotion row gets a fresh key of its own on every build.
  const OptString promotionKey = tree.Items()[6]->ObjectID;
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // the key has this prefix.
  EXPECT_EQ(promotionKey->rfind("guid-", 0), 0u);
  tree.ReloadOrder(TreeFixture());
  EXPECT_NE(tree.Items()[6]->ObjectID, promotionKey);
  // Children carry the send state of the line they hang under.
  EXPECT_TRUE(tree.Find("R1")->IsSent);
  // CR1 sits three levels below L4, so the state has to pass through C1 and CM1 to reach it.
  EXPECT_TRUE(tree.Find("CR1")->IsNew);
  EXPECT_FALSE(tree.Find("L2")->IsSent || tree.Find("L2")->IsNew);  // on hold: neither
  EXPECT_EQ(tree.Find("C1")->ItemID, 4);
  EXPECT_EQ(tree.Find("M1")->ItemID, 101);
  EXPECT_EQ(tree.Find("C1")->AddedTime, DateTime(2024, 5, 1, 12, 21));
  EXPECT_EQ(tree.Find("L1")->UpdateTime, DateTime(2024, 5, 1, 12, 40));
}

TEST_F(OrderTreeTest, WithoutTheSendTimeSettingNoRowHasASentText) {
  // Switched before the reload, so that the rows are built under the changed setting.
  context.ShowSendTimes(false);
  tree.ReloadOrder(TreeFixture());
  for (const auto& row : tree.Items()) EXPECT_EQ(row->SentText, "") << row->ObjectID.value_or("break");
}

TEST_F(OrderTreeTest, ASingleSeatHasNoHeaderAndReloadResetsOnce) {
  auto order = TreeFixture();
  // Removes seat 1 and leaves the shared seat, whose header then disappears too.
  order->SeatList.RemoveAt(1);
  TreeRecorder recorder(tree);
  tree.ReloadOrder(order);
  EXPECT_EQ(Keys(tree), (std::vector<std::string>{"L1", "M1", "R1", "M2", "R2", "promotion", "D1", "break", "L2"}));
  EXPECT_EQ(recorder.Events.front(), "reset");
  // One reset followed by one addition for each of the nine rows.
  EXPECT_EQ(recorder.Events.size(), 10u);
  EXPECT_EQ(tree.OrderID(), "O1");
}

TEST_F(OrderTreeTest, MarkInvalidTurnsTheRowToTheAlertColour) {
  tree.ReloadOrder(TreeFixture());
  std::vector<std::string> notes;
  // The callback dereferences the row's key, which break rows lack; that holds here because the
  // only row marked has one.
  ScopedSubscription<const OrderTreeViewItem&, std::string_view> sub(
      tree.ItemPropertyChanged,
      [&](const OrderTreeViewItem& row, std::string_view name) { notes.push_back(*row.ObjectID + " " + std::string(name)); });
  tree.MarkInvalid(std::string("L3"));
  // A key that is not in the tree must raise nothing, which the exact list of notes below
  // confirms.
  tree.MarkInvalid(std::string("nothing"));
  EXPECT_EQ(tree.Find("L3")->ForegroundColor(), "AlertBrush");
  EXPECT_EQ(notes, (std::vector<std::string>{"L3 IsInvalid", "L3 ForegroundColor"}));
}

// ---------------------------------------------------------------------------
// Incremental rebuild.

// A fresh copy of the fixture with one seat, changed by `edit`.
std::shared_ptr<Order> OneSeat(const std::function<void(Order&)>& edit = {}) {
  auto order = TreeFixture();
  // Drops the shared seat, so seat 1 becomes SeatList[0] in the edits that follow.
  order->SeatList.RemoveAt(0);
  // The default is an empty function, and calling that would throw.
  if (edit) edit(*order);
  return order;
}

TEST_F(OrderTreeTest, UpdateOrderRebuildsFromTheFirstDifference) {
  // One seat: L3, L4 with its combo part C1 (modifier CM1 with request CR1, request CR2) and
  // its break line.
  struct Case {
    const char* name;
    std::function<void(Order&)> edit;
    // Each event is a sign, the row index at that moment and the key. When a line is rebuilt or
    // dropped at the end, its block goes from the front, so each of its rows leaves from the same
    // index 1. When the first line goes, L4 no longer matches the row at index 0, so all seven
    // rows are removed from the last one back and the remaining six are added again, although L4
    // itself did not change.
    std::vector<std::string> events;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"unchanged", {}, {}, {"L3", "L4", "C1", "CM1", "CR1", "CR2", "break"}},
      // Without a later update time the line keeps its old rows, whatever the reply lists.
      {"children changed, time kept",
       [](Order& o) { o.GetDetail("L4")->ComboDetailsList.clear(); },
       {},
       {"L3", "L4", "C1", "CM1", "CR1", "CR2", "break"}},
      {"children changed, time advanced",
       [](Order& o) {
         auto line = o.GetDetail("L4");
         line->ComboDetailsList.clear();
         // Later than the time in the fixture, which marks the line as changed. L3 at index 0
         // stays, and the L4 block is replaced by the line and its break at 1 and 2.
         line->UpdateTime = DateTime(2024, 5, 1, 13, 0);
       },
       {"-1 L4", "-1 C1", "-1 CM1", "-1 CR1", "-1 CR2", "-1 break", "+1 L4", "+2 break"},
       {"L3", "L4", "break"}},
      {"first line removed",
       [](Order& o) { o.SeatList[0]->DetailsList.RemoveAt(0); },
       {"-6 break", "-5 CR2", "-4 CR1", "-3 CM1", "-2 C1", "-1 L4", "-0 L3", "+0 L4", "+1 C1", "+2 CM1", "+3 CR1",
        "+4 CR2", "+5 break"},
       {"L4", "C1", "CM1", "CR1", "CR2", "break"}},
      {"last line removed",
       [](Order& o) { o.SeatList[0]->DetailsList.RemoveAt(1); },
       {"-1 L4", "-1 C1", "-1 CM1", "-1 CR1", "-1 CR2", "-1 break"},
       {"L3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree.ReloadOrder(OneSeat());
    // Created after the reload, so it records only the events of the update.
    TreeRecorder recorder(tree);
    tree.UpdateOrder(OneSeat(c.edit));
    EXPECT_EQ(recorder.Events, c.events);
    EXPECT_EQ(Keys(tree), c.keys);
  }
}

TEST_F(OrderTreeTest, ALineInsertedBeforeOthersReaddsEverythingAfterIt) {
  tree.ReloadOrder(OneSeat());
  TreeRecorder recorder(tree);
  tree.UpdateOrder(OneSeat([](Order& o) {
    auto line = std::make_shared<OrderDetails>();
    // The new key at the front differs from L3 at index 0, which makes the very first row the
    // point of difference.
    line->ID = "L0";
    line->Quantity = 1;
    o.SeatList[0]->DetailsList.Insert(0, line);
  }));
  EXPECT_EQ(Keys(tree), (std::vector<std::string>{"L0", "L3", "L4", "C1", "CM1", "CR1", "CR2", "break"}));
  // Every row from the insertion point went and came back; nothing was inserted in place.
  ASSERT_EQ(recorder.Events.size(), 7u + 8u);
  // The seven removals fill events 0 to 6 and the eight additions start at event 7, which is what
  // the checks on 6 and 7 rely on.
  EXPECT_EQ(recorder.Events.front(), "-6 break");
  EXPECT_EQ(recorder.Events[6], "-0 L3");
  EXPECT_EQ(recorder.Events[7], "+0 L0");
}

// With two seats the first row is a header, and the rebuild starts there even though the order is
// the same. All 18 rows are removed and added again, giving 36 events.
TEST_F(OrderTreeTest, SeatsWithUpdateTimesRebuildFromTheFirstHeader) {
  tree.ReloadOrder(TreeFixture());
  const auto before = Keys(tree);
  TreeRecorder recorder(tree);
  tree.UpdateOrder(TreeFixture());
  // The promotion row has a new generated key after the rebuild; the lists still match because
  // Keys gives it a fixed name.
  EXPECT_EQ(Keys(tree), before);
  const auto removed = std::count_if(recorder.Events.begin(), recorder.Events.end(), [](const auto& e) { return e[0] == '-'; });
  EXPECT_EQ(removed, long(before.size()));
  EXPECT_EQ(recorder.Events.size(), 2 * before.size());
  // Even a complete rebuild by UpdateOrder is reported row by row; the reset belongs to
  // ReloadOrder.
  EXPECT_EQ(std::find(recorder.Events.begin(), recorder.Events.end(), "reset"), recorder.Events.end());
}

TEST_F(OrderTreeTest, SelectionSurvivesAnUpdateButNotItsRows) {
  tree.ReloadOrder(OneSeat());
  tree.SetSelectionMode(true);
  tree.ToggleSelection(std::string("L4"));
  tree.ToggleSelection(std::string("L3"));
  tree.ToggleSelection(std::string("CM1"));
  // L3 leaves the order; L4 is rebuilt (its time advanced) and keeps its place in the order
  // of selection.
  tree.UpdateOrder(OneSeat([](Order& o) {
    // Removing the first line forces a rebuild from index 0, so L4 and CM1 come back as newly
    // added rows and their selection has to be carried over by key.
    o.SeatList[0]->DetailsList.RemoveAt(0);
    o.GetDetail("L4")->UpdateTime = DateTime(2024, 5, 1, 13, 0);
  }));
  EXPECT_EQ(tree.SelectedItems(), (std::vector<std::string>{"L4", "CM1"}));
  EXPECT_TRUE(tree.Find("L4")->IsSelected());
  // A reload drops the selection and the selected seat.
  tree.ReloadOrder(OneSeat());
  EXPECT_TRUE(tree.SelectedItems().empty());
  EXPECT_FALSE(tree.SelectedSeat());
}

// ---------------------------------------------------------------------------
// Selection.

TEST_F(OrderTreeTest, SelectionTable) {
  struct Step {
    // The last four operations act on the whole tree and ignore the key, which is left empty for
    // them.
    enum { Toggle, Select, Deselect, Multi, Single, DeselectAll, MostRecent } op;
    std::string key;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> selected;
    // The selected seat's key, or nullopt when no seat is selected. It is tracked apart from the
    // rows, so it can stay set when no row is selected.
    std::optional<std::string> seat;
  };
  using S = Step;
  // In "single select replaces", L3 first selects seat 1; M1 hangs under L1 on the shared seat, so
  // it replaces L3 and moves the seat to "0". In "back to single keeps the first", L4 and M1 are
  // both selected with no seat; leaving multi select keeps only L4 and then takes its seat, "1".
  const std::vector<Case> cases = {
      // Only single select makes a row's seat the selected seat.
      {"a line selects its seat too", {{S::Toggle, "L3"}}, {"L3"}, "1"},
      {"single select replaces", {{S::Toggle, "L3"}, {S::Toggle, "M1"}}, {"M1"}, "0"},
      {"toggling again deselects", {{S::Toggle, "L3"}, {S::Toggle, "L3"}}, {}, "1"},
      {"a seat header clears the rows", {{S::Toggle, "L3"}, {S::Toggle, "0"}}, {}, "0"},
      {"the selected seat toggles off", {{S::Toggle, "0"}, {S::Toggle, "0"}}, {}, std::nullopt},
      {"multi select accumulates in order", {{S::Multi, ""}, {S::Toggle, "L4"}, {S::Toggle, "M1"}, {S::Toggle, "L1"}},
       {"L4", "M1", "L1"}, std::nullopt},
      {"back to single keeps the first",
       {{S::Multi, ""}, {S::Toggle, "L4"}, {S::Toggle, "M1"}, {S::Single, ""}}, {"L4"}, "1"},
      {"an unknown key leaves the set", {{S::Multi, ""}, {S::Toggle, "L4"}, {S::Toggle, "gone"}}, {"L4"}, std::nullopt},
      {"select is idempotent", {{S::Multi, ""}, {S::Select, "L4"}, {S::Select, "L4"}}, {"L4"}, std::nullopt},
      {"single select picks the seat", {{S::Select, "L4"}, {S::Select, "L1"}}, {"L1"}, "0"},
      {"deselect", {{S::Multi, ""}, {S::Select, "L4"}, {S::Select, "L1"}, {S::Deselect, "L4"}}, {"L1"}, std::nullopt},
      // SetSelected on a header acts only on the selected seat.
      {"select a header not selected", {{S::Select, "0"}}, {}, std::nullopt},
      {"deselect the selected header", {{S::Toggle, "1"}, {S::Deselect, "1"}}, {}, std::nullopt},
      {"deselect all keeps the seat", {{S::Toggle, "L3"}, {S::DeselectAll, ""}}, {}, "1"},
      // The combo part added last (12:21) wins over every line.
      {"most recent added", {{S::Toggle, "L1"}, {S::MostRecent, ""}}, {"C1"}, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tree is shared by all cases and an earlier one may have left it in multi select, so the
    // mode is put back first; the reload then clears the rows and the seat.
    tree.SetSelectionMode(false);
    tree.ReloadOrder(TreeFixture());
    for (const auto& s : c.steps) {
      switch (s.op) {
        case S::Toggle: tree.ToggleSelection(s.key); break;
        case S::Select: tree.SetSelected(s.key, true); break;
        case S::Deselect: tree.SetSelected(s.key, false); break;
        case S::Multi: tree.SetSelectionMode(true); break;
        case S::Single: tree.SetSelectionMode(false); break;
        case S::DeselectAll: tree.DeselectAll(); break;
        case S::MostRecent: tree.SelectMostRecentAdded(); break;
      }
    }
    // The vectors are compared in order, so this also checks that keys are listed as they were
    // selected, not as they appear in the tree.
    EXPECT_EQ(tree.SelectedItems(), c.selected);
    EXPECT_EQ(tree.SelectedSeat(), c.seat);
    EXPECT_EQ(tree.SelectedItemsCount(), int(c.selected.size()));
  }
}

TEST_F(OrderTreeTest, SelectionLooksFollowTheSelection) {
  tree.ReloadOrder(TreeFixture());
  std::vector<std::string> refreshed;
  ScopedSubscription<const OrderTreeViewItem&, std::string_view> sub(
      tree.ItemPropertyChanged, [&](const OrderTreeViewItem& row, std::string_view name) {
        // A row raises several property names when it is refreshed; keeping one of them gives a
        // single entry per refresh.
        if (name == "IsSelected") refreshed.push_back(*row.ObjectID);
      });
  tree.ToggleSelection(std::string("L3"));
  EXPECT_EQ(tree.Find("L3")->BackgroundColor(), "PrimaryBrush");
  EXPECT_EQ(tree.Find("L3")->ForegroundColor(), "WhiteBrush");
  // The header of the selected line's seat is highlighted as well, in a different brush from the
  // line itself.
  EXPECT_EQ(tree.Find("1")->BackgroundColor(), "SecondaryBrush");
  EXPECT_EQ(tree.Find("0")->BackgroundColor(), "ThemeOnBrush5");
  // Moving to a line of the other seat refreshes the old row, both headers and the new row.
  refreshed.clear();
  tree.ToggleSelection(std::string("L1"));
  // The order matters: the old row is refreshed first, then both headers in tree order, then the
  // new row.
  EXPECT_EQ(refreshed, (std::vector<std::string>{"L3", "0", "1", "L1"}));
  EXPECT_EQ(tree.Find("1")->BackgroundColor(), "ThemeOnBrush5");
}

TEST_F(OrderTreeTest, RemovingARowTakesItsChildrenAndTheirSelection) {
  tree.ReloadOrder(TreeFixture());
  tree.SetSelectionMode(true);
  // CM1 lies under C1 and L4 on seat 1, so it is selected inside the block about to be removed,
  // while L1 is outside it.
  tree.ToggleSelection(std::string("CM1"));
  tree.ToggleSelection(std::string("L1"));
  tree.RemoveItem(std::string("1"));  // a seat header takes its whole block
  // L2 is the last row of the shared seat, so the header of seat 1 and all rows after it are gone.
  EXPECT_EQ(Keys(tree).back(), "L2");
  // CM1 leaves the selection together with its row, although only the header was named in the
  // call.
  EXPECT_EQ(tree.SelectedItems(), (std::vector<std::string>{"L1"}));
  // An unknown key leaves the tree as it was.
  tree.RemoveItem(std::string("unknown"));
  EXPECT_EQ(Keys(tree).back(), "L2");
}

}  // namespace
}  // namespace velk::test
