// The order page's actions by tap: each one on a dine-in order of two lines, its dialog
// answered by taps, then what the panel shows and what the order server holds.
#include <gtest/gtest.h>

#include <functional>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

// The checks look lines up by these ids while the taps go by the names shown, so each id has to
// belong to the menu item of that name.
constexpr int Pancake = 1002;  // Scallion Pancake
constexpr int Soup = 1302;  // Wonton Soup

// Searches depth first, the item itself before its children, and returns the first object name
// that starts with `prefix`. Names such as "orderRowTap_" carry a suffix per row, so the prefix is
// enough once the search starts inside one row. Null in or no hit gives null.
QQuickItem* ChildNamed(QQuickItem* item, const QString& prefix) {
  if (!item) return nullptr;
  if (item->objectName().startsWith(prefix)) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* hit = ChildNamed(child, prefix)) return hit;
  return nullptr;
}

// Compares whole texts, so "$3.00" does not match "$13.00". An item without a `text` property
// reads as an empty string.
bool HasText(QQuickItem* item, const QString& text) {
  if (!item) return false;
  if (item->property("text").toString() == text) return true;
  for (QQuickItem* child : item->childItems())
    if (HasText(child, text)) return true;
  return false;
}

// The looser form of HasText, for rows whose text holds more than the part looked for.
bool HasTextContaining(QQuickItem* item, const QString& text) {
  if (!item) return false;
  if (item->property("text").toString().contains(text)) return true;
  for (QQuickItem* child : item->childItems())
    if (HasTextContaining(child, text)) return true;
  return false;
}

// Gives the first line of that menu item, or null when the order has none; a second line of the
// same item would not be seen.
std::shared_ptr<OrderDetails> LineOf(const Order& order, int menuItemID) {
  for (const auto& line : order.GetAllDetails())
    if (line && line->MenuItemID == menuItemID) return line;
  return nullptr;
}

// Declared ahead because ActionCase holds pointers to its members, while the class itself needs
// ActionCase as its parameter type.
class OrderActionsRoad;
// One row of the table at the end: the single test body calls `Taps`, then `Check`, through these
// member pointers.
struct ActionCase {
  const char* Name;
  void (OrderActionsRoad::*Taps)();
  // Checks the held order after the taps (`before`: the stand-in's order before them).
  void (OrderActionsRoad::*Check)(const Order& before, const Order& after);
  // Whether the order page stays, its panel then showing the stand-in's order.
  bool StaysOnOrderPage = true;
};

// GoogleTest finds this by its argument's type and prints the case's name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.Name; }

class OrderActionsRoad : public Road, public ::testing::WithParamInterface<ActionCase> {
 public:
  // The order under test. The test body sets it once both lines are on the order, before the taps,
  // because WaitForOrder and the checks look the order up by it.
  std::string id_;

  // ---- Steps the cases share.
  // The row of the line showing that name in the order panel.
  QQuickItem* Row(const QString& name) {
    QQuickItem* found = nullptr;
    WaitFor(
        [&] {
          // The rows are searched anew on each poll. The assignment inside the return keeps the
          // hit and ends the wait in one step.
          for (QQuickItem* row : FindAllStartingWith(QStringLiteral("orderRow_")))
            if (HasText(row, name)) return (found = row) != nullptr;
          return false;
        },
        "the order row \"" + name.toStdString() + "\"");
    // Still null when no row turned up in time, so callers test it before use.
    return found;
  }
  // A tap toggles: on a line that is already selected it takes the selection off, which SeatTaps
  // makes use of.
  void SelectLine(const QString& name) {
    // The rows as the screen shows them: after a change of the list's layout (ordering by
    // seat) the list drops the old rows' items in its next frame and shows new ones.
    WaitForFrame();
    QQuickItem* row = Row(name);
    // The tap goes to the row's own tap area, since the row also holds other targets, such as the
    // quantity button.
    if (row) TapItem(ChildNamed(row, QStringLiteral("orderRowTap_")), QStringLiteral("row \"%1\"").arg(name));
  }
  // A tap on an action button; the manager's passcode when the action asks for it, then
  // `next` on screen.
  void Action(const QString& button, const QString& next) {
    Tap(button);
    EnterPasscodeIfAsked(next);
    // A fatal assertion leaves only this helper, not the case that called it; the test body looks
    // for such failures after the taps.
    ASSERT_TRUE(WaitForItem(next));
  }
  // Looks through everything inside each row, so a part of any text in it is enough; the first
  // matching row is tapped.
  void TapRowText(const QString& dialogRow, const QString& text) {
    QQuickItem* hit = nullptr;
    WaitFor(
        [&] {
          for (QQuickItem* row : FindAll(dialogRow))
            if (HasTextContaining(row, text)) return (hit = row) != nullptr;
          return false;
        },
        "the row \"" + text.toStdString() + "\"");
    if (hit) TapItem(hit, QStringLiteral("row \"%1\"").arg(text));
  }
  void PickNumber(int n) {
    QQuickItem* tile = nullptr;
    WaitFor(
        [&] {
          // The whole text is compared, so 4 does not pick a tile such as 14.
          for (QQuickItem* t : FindAll(QStringLiteral("numberTile")))
            if (t->property("text").toString() == QString::number(n)) return (tile = t) != nullptr;
          return false;
        },
        "the number " + std::to_string(n));
    if (tile) TapItem(tile, QStringLiteral("number %1").arg(n));
  }
  // Waits until the stand-in's order satisfies `done`.
  std::shared_ptr<Order> WaitForOrder(const std::function<bool(const Order&)>& done, const std::string& what) {
    std::shared_ptr<Order> order;
    // Each poll fetches the order afresh, and the caller gets the one fetched last. A missing
    // order counts as not done yet, so `done` never sees null.
    WaitFor([&] { return (order = StandinOrder(id_)) && done(*order); }, what);
    return order;
  }

  // ---- The cases: taps and checks.
  void DiscountTaps() {
    Action(QStringLiteral("discountButton"), QStringLiteral("amountPercentDialog"));
    TapText(QStringLiteral("Staff Meal (50%)"));
    // The preset's tap may already have closed the dialog, so Done is tapped only while it is
    // still there.
    if (Find(QStringLiteral("amountPercentDialog"))) Tap(QStringLiteral("doneBtn"));
  }
  // The line added last is the selected one: the preset discounts it.
  void DiscountCheck(const Order& before, const Order&) {
    // The order passed in was fetched right after the taps, when the server may not hold the
    // change yet. This check, like most of the others, therefore leaves that parameter unnamed and
    // polls for the change.
    const auto after = WaitForOrder([](const Order& o) { return LineOf(o, Soup) && !LineOf(o, Soup)->DiscountList.empty(); },
                                    "the soup discounted");
    ASSERT_TRUE(after);
    // A discount on the whole order would also lower the total, so the order's own list and the
    // pancake's must both be empty.
    EXPECT_TRUE(after->DiscountList.empty());
    EXPECT_TRUE(LineOf(*after, Pancake)->DiscountList.empty());
    EXPECT_LT(after->TotalAmount(), before.TotalAmount());
    EXPECT_TRUE(WaitFor([&] { return !ScreenTexts().filter(QStringLiteral("Staff Meal")).isEmpty(); }, "the discount's row"));
  }

  void CompTaps() {
    // The soup, added last, is selected at this point. Choosing the other line shows that the comp
    // follows the selection.
    SelectLine(QStringLiteral("Scallion Pancake"));
    Tap(QStringLiteral("compButton"));
    // No dialog follows a comp, so the order panel is named as what comes after the passcode.
    EnterPasscodeIfAsked(QStringLiteral("orderPanel"));
  }
  void CompCheck(const Order& before, const Order&) {
    const auto after = WaitForOrder([&](const Order& o) { return o.TotalAmount() < before.TotalAmount(); },
                                    "the comped line off the total");
    ASSERT_TRUE(after);
    const auto pancake = LineOf(*after, Pancake);
    ASSERT_TRUE(pancake);
    // A comp is held as a discount on its line: exactly one on the pancake and none on the soup.
    ASSERT_EQ(pancake->DiscountList.size(), 1u);
    EXPECT_TRUE(LineOf(*after, Soup)->DiscountList.empty());
    EXPECT_TRUE(WaitFor([&] { return Shows(QStringLiteral("Comp Item")); }, "the comp's row"));
  }

  void NoteTaps() {
    Action(QStringLiteral("noteButton"), QStringLiteral("commentDialog"));
    TapField(QStringLiteral("commentBox"));
    Type(QStringLiteral("ring the bell"));
    Key(Qt::Key_Return);
    Tap(QStringLiteral("confirmBtn"));
  }
  // The line added last is the selected one: the note is its remark.
  void NoteCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return LineOf(o, Soup) && LineOf(o, Soup)->Note.value_or("") == "ring the bell"; },
                                    "the soup's note");
    ASSERT_TRUE(after);
    // A missing note and an empty one both pass as no note.
    EXPECT_FALSE(LineOf(*after, Pancake)->Note.has_value() && !LineOf(*after, Pancake)->Note->empty());
    EXPECT_TRUE(WaitFor([&] { return !ScreenTexts().filter(QStringLiteral("ring the bell")).isEmpty(); }, "the note on screen"));
  }

  void PriceTaps() {
    SelectLine(QStringLiteral("Scallion Pancake"));
    Action(QStringLiteral("priceOverrideButton"), QStringLiteral("inputDialog"));
    // The keypad fills from the cents upwards: 3, 0, 0 reads $3.00. The amount is awaited before
    // confirming, so that a half-typed price is not sent.
    TapKeys(QStringLiteral("300"));
    ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("inputText")) == QStringLiteral("$3.00"); }, "$3.00 typed"));
    Tap(QStringLiteral("confirmBtn"));
  }
  void PriceCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return LineOf(o, Pancake) && LineOf(o, Pancake)->Price == Decimal(3); },
                                    "the new price");
    ASSERT_TRUE(after);
    // There is one pancake, so the subtotal must be 3.00 plus the soup's own subtotal; the soup's
    // price need not be known here.
    EXPECT_EQ(Money(after->SubtotalAmount()), Money(Decimal(3) + LineOf(*after, Soup)->SubtotalAmount));
    // The server holds it first; the row shows it with the reply's frame.
    EXPECT_TRUE(WaitFor([&] { return HasText(Row(QStringLiteral("Scallion Pancake")), QStringLiteral("$3.00")); },
                        "the row's new price"));
  }

  void GuestsTaps() {
    Action(QStringLiteral("guestsButton"), QStringLiteral("numberSelectDialog"));
    // The table was seated with 2 guests, so 4 is a real change.
    PickNumber(4);
  }
  void GuestsCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return o.NumOfGuest() == 4; }, "four guests");
    ASSERT_TRUE(after);
  }

  void ServerTaps() {
    Action(QStringLiteral("staffButton"), QStringLiteral("selectionDialog"));
    TapRowText(QStringLiteral("selectionRow"), QStringLiteral("Riley"));
    Tap(QStringLiteral("okBtn"));
  }
  void ServerCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return o.ServerName.value_or("") == "Riley"; }, "Riley serving");
    ASSERT_TRUE(after);
    // The text has two spaces on each side of the dot, and its 2 is the guest count the table was
    // seated with.
    EXPECT_TRUE(WaitFor([&] { return !ScreenTexts().filter(QStringLiteral("Guests 2  ·  Riley")).isEmpty(); },
                        "Riley on the panel"));
  }

  void OrderTypeTaps() {
    Action(QStringLiteral("orderTypeButton"), QStringLiteral("selectionDialog"));
    TapRowText(QStringLiteral("selectionRow"), QStringLiteral("To Go"));
    Tap(QStringLiteral("okBtn"));
  }
  void OrderTypeCheck(const Order&, const Order&) {
    // The server holds the type in lower case, while the dialog and the panel show "To Go".
    const auto after = WaitForOrder([](const Order& o) { return o.OrderType.value_or("") == "to go"; }, "a to-go order");
    ASSERT_TRUE(after);
    EXPECT_TRUE(WaitForText(QStringLiteral("To Go")));
  }

  void QuantityTypedTaps() {
    QQuickItem* row = Row(QStringLiteral("Scallion Pancake"));
    ASSERT_TRUE(row);
    // The quantity inside the row is tapped directly, without selecting the line first.
    TapItem(ChildNamed(row, QStringLiteral("qtyUpdateButton_")), QStringLiteral("the quantity of Scallion Pancake"));
    EnterPasscodeIfAsked(QStringLiteral("inputDialog"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialog")));
    TapKeys(QStringLiteral("3"));
    Tap(QStringLiteral("confirmBtn"));
  }
  void QuantityTypedCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return LineOf(o, Pancake) && LineOf(o, Pancake)->Quantity == 3; },
                                    "three pancakes");
    ASSERT_TRUE(after);
    // ItemCount adds up quantities, not lines: 3 pancakes and 1 soup make 4.
    EXPECT_EQ(after->ItemCount(), 4);
  }

  // Goes 1, 2, 3 and back to 2, so both buttons are used and the result still differs from the
  // start.
  void QuantityStepTaps() {
    SelectLine(QStringLiteral("Scallion Pancake"));
    Tap(QStringLiteral("qtyUpButton"));
    // Waits for the server to hold each step before the next tap, so that no tap builds on an old
    // quantity.
    WaitForOrder([](const Order& o) { return LineOf(o, Pancake) && LineOf(o, Pancake)->Quantity == 2; }, "two pancakes");
    Tap(QStringLiteral("qtyUpButton"));
    // Reaching 3 first matters for the check as well: it waits for 2, which would otherwise
    // already be met on the way up.
    WaitForOrder([](const Order& o) { return LineOf(o, Pancake) && LineOf(o, Pancake)->Quantity == 3; }, "three pancakes");
    Tap(QStringLiteral("qtyDownButton"));
  }
  void QuantityStepCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return LineOf(o, Pancake) && LineOf(o, Pancake)->Quantity == 2; },
                                    "two pancakes again");
    ASSERT_TRUE(after);
    // 2 pancakes and 1 soup.
    EXPECT_EQ(after->ItemCount(), 3);
  }

  void SeatTaps() {
    // With no line selected, Seat orders the lines by seat: the guests' seats appear.
    auto selected = [&](const QString& name) {
      // The row is looked up on each call, because the list may replace its items between polls. A
      // row without a model counts as not selected.
      QQuickItem* row = Row(name);
      auto* rowModel = row ? row->property("rowModel").value<QObject*>() : nullptr;
      return rowModel && rowModel->property("IsSelected").toBool();
    };
    // The line added last is selected once its reply is shown: a tap takes it off again.
    ASSERT_TRUE(WaitFor([&] { return selected(QStringLiteral("Wonton Soup")); }, "the soup selected"));
    SelectLine(QStringLiteral("Wonton Soup"));
    ASSERT_TRUE(WaitFor([&] { return !selected(QStringLiteral("Wonton Soup")); }, "no line selected"));
    // The same button does two things here: with no line selected it lays the list out by seat,
    // and with the pancake selected, further down, it opens the seat dialog.
    Tap(QStringLiteral("assignSeatButton"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("seat_2")));
    SelectLine(QStringLiteral("Scallion Pancake"));
    // Both lines are checked, because a soup still selected could be moved to the seat along with
    // the pancake.
    ASSERT_TRUE(WaitFor([&] { return selected(QStringLiteral("Scallion Pancake")) && !selected(QStringLiteral("Wonton Soup")); },
                        "only the pancake selected"));
    Tap(QStringLiteral("assignSeatButton"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("selectionDialog")));
    TapRowText(QStringLiteral("selectionRow"), QStringLiteral("Seat 2"));
    Tap(QStringLiteral("okBtn"));
  }
  void SeatCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return LineOf(o, Pancake) && LineOf(o, Pancake)->Seat == 2; },
                                    "the pancake at seat 2");
    ASSERT_TRUE(after);
    // Only the selected line may move; which seat the soup has otherwise does not matter.
    EXPECT_NE(LineOf(*after, Soup)->Seat, 2);
  }

  void TransferTaps() {
    Action(QStringLiteral("transferItemButton"), QStringLiteral("orderSelectDialog"));
    // The first row has to be the order the test body made on T5, since the check looks for the
    // soup there.
    Tap(QStringLiteral("partyOrderRow_0"));
    Tap(QStringLiteral("selectCtaBtn"));
    // A passcode may be asked for a second time, between choosing the order and moving its lines.
    EnterPasscodeIfAsked(QStringLiteral("transferItemsDialog"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("transferItemsDialog")));
    TapRowText(QStringLiteral("transferLeft"), QStringLiteral("Wonton Soup"));
    Tap(QStringLiteral("transferMove"));
    Tap(QStringLiteral("transferDone"));
    ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("transferItemsDialog")); }, "the transfer dialog closed"));
  }
  void TransferCheck(const Order&, const Order&) {
    const auto after = WaitForOrder([](const Order& o) { return !LineOf(o, Soup); }, "the soup moved away");
    ASSERT_TRUE(after);
    // Read once, without a wait: when the soup is off this order, the other one must already hold
    // it.
    const auto other = StandinOrder(otherOrder_);
    ASSERT_TRUE(other);
    EXPECT_TRUE(LineOf(*other, Soup));
  }

  void DelaySendTaps() {
    Tap(QStringLiteral("delaySendButton"));
    ASSERT_TRUE(WaitForItem(QStringLiteral("delaySendPanel")));
    TapRowText(QStringLiteral("delayLine"), QStringLiteral("1 \u00d7 Scallion Pancake"));
    Tap(QStringLiteral("delay10"));
    Tap(QStringLiteral("delayApply"));
    ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("delaySendPanel")); }, "the delay panel closed"));
  }
  void DelaySendCheck(const Order&, const Order&) {
    const auto after = WaitForOrder(
        [](const Order& o) { return LineOf(o, Soup) && LineOf(o, Soup)->SendStatus.value_or("") == "sent"; },
        "the soup sent at once");
    ASSERT_TRUE(after);
    // The delayed line stays "new" and carries a send time, while the soup is already "sent".
    const auto pancake = LineOf(*after, Pancake);
    EXPECT_EQ(pancake->SendStatus.value_or(""), "new");
    EXPECT_TRUE(pancake->SendTime.has_value());
  }

  void HoldTaps() { Tap(QStringLiteral("holdButton")); }
  void HoldCheck(const Order&, const Order&) {
    // Hold leaves the order page by itself, so the floor plan is awaited before the lines are
    // read.
    ASSERT_TRUE(WaitForState(POS_STATE::FLOORPLAN, 15s));
    const auto after = StandinOrder(id_);
    ASSERT_TRUE(after);
    for (const auto& line : after->GetAllDetails()) EXPECT_EQ(line->SendStatus.value_or(""), "hold");
  }

  void BackTaps() { Tap(QStringLiteral("backButton")); }
  void BackCheck(const Order& before, const Order&) {
    // Waits for any other page first and then compares, so that landing on the wrong page is
    // reported as such.
    ASSERT_TRUE(WaitFor([&] { return State() != POS_STATE::ORDER; }, "the order page left"));
    EXPECT_EQ(State(), POS_STATE::FLOORPLAN);
    // The order stays as it was, unlocked for any terminal.
    const auto after = StandinOrder(id_);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->GetAllDetails().size(), before.GetAllDetails().size());
    EXPECT_TRUE(WaitFor([&] { return HeldOrderID().empty(); }, "the order unlocked"));
  }

 protected:
  // Set for every case before the floor plan opens; only TransferCheck reads it.
  std::string otherOrder_;
};

TEST_P(OrderActionsRoad, TheActionShowsOnThePanelAndOnTheServer) {
  const ActionCase& c = GetParam();
  // Another table's order, for a transfer.
  otherOrder_ = Orders().CreateTableOrder("other-terminal", "T5", 2, "Alex");
  // Creating the order leaves it locked by the other terminal; the transfer needs it free.
  Orders().Unlock("other-terminal");

  OpenFloorPlan();
  SeatTable(QStringLiteral("T3"), 2);
  TapMenuItem(QStringLiteral("Scallion Pancake"));
  // The soup is in another category than the pancake, so its tile shows only after this tap.
  // Adding it last also makes it the selected line, which several cases count on.
  Tap(QStringLiteral("category_13"));
  TapMenuItem(QStringLiteral("Wonton Soup"));
  // The panel and the server must agree before the order is read, or `before` could lack a line.
  ExpectOrderPanelMatchesStandin("two lines");
  id_ = HeldOrderID();
  const auto before = StandinOrder(id_);
  ASSERT_TRUE(before);

  (this->*c.Taps)();
  // A fatal failure or a skip inside the taps returns only from that method, so it is looked for
  // here before anything is checked.
  if (HasFatalFailure() || IsSkipped()) return;
  const auto after = StandinOrder(id_);
  ASSERT_TRUE(after);
  (this->*c.Check)(*before, *after);
  if (c.StaysOnOrderPage) {
    EXPECT_EQ(State(), POS_STATE::ORDER);
    ExpectOrderPanelMatchesStandin(c.Name);
  }
}

// A new action needs a pair of methods and a row here. The names become part of the test names, so
// they must be unique and hold only letters, digits and underscores. Hold and BackArrow end on the
// floor plan and pass false for the last field.
INSTANTIATE_TEST_SUITE_P(
    Actions, OrderActionsRoad,
    ::testing::Values(ActionCase{"Discount", &OrderActionsRoad::DiscountTaps, &OrderActionsRoad::DiscountCheck},
                      ActionCase{"Comp", &OrderActionsRoad::CompTaps, &OrderActionsRoad::CompCheck},
                      ActionCase{"Note", &OrderActionsRoad::NoteTaps, &OrderActionsRoad::NoteCheck},
                      ActionCase{"Price", &OrderActionsRoad::PriceTaps, &OrderActionsRoad::PriceCheck},
                      ActionCase{"Guests", &OrderActionsRoad::GuestsTaps, &OrderActionsRoad::GuestsCheck},
                      ActionCase{"Server", &OrderActionsRoad::ServerTaps, &OrderActionsRoad::ServerCheck},
                      ActionCase{"OrderType", &OrderActionsRoad::OrderTypeTaps, &OrderActionsRoad::OrderTypeCheck},
                      ActionCase{"QuantityTyped", &OrderActionsRoad::QuantityTypedTaps, &OrderActionsRoad::QuantityTypedCheck},
                      ActionCase{"QuantityPlusMinus", &OrderActionsRoad::QuantityStepTaps, &OrderActionsRoad::QuantityStepCheck},
                      ActionCase{"Seat", &OrderActionsRoad::SeatTaps, &OrderActionsRoad::SeatCheck},
                      ActionCase{"Transfer", &OrderActionsRoad::TransferTaps, &OrderActionsRoad::TransferCheck},
                      ActionCase{"DelaySend", &OrderActionsRoad::DelaySendTaps, &OrderActionsRoad::DelaySendCheck},
                      ActionCase{"Hold", &OrderActionsRoad::HoldTaps, &OrderActionsRoad::HoldCheck, false},
                      ActionCase{"BackArrow", &OrderActionsRoad::BackTaps, &OrderActionsRoad::BackCheck, false}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace velk::roads
