// The split-check preview as plain records: share texts, rounding per entry, the modifier text,
// seat names, the check list's numbering and amounts, the even and seat previews of an order,
// the keyed amount, and the list models that show a shared line in every check holding it.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QSignalSpy>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/core/OrderManager.h"
#include "views/OrderViewsSupport.h"
#include "views/split/SplitCheck.h"
#include "views/split/SplitCheckViewModel.h"

namespace velk::test {
namespace {

// Amounts are parsed from text, so an expected value such as 0.05 is exact and never passes
// through a binary floating-point number.
Decimal D(const char* text) { return Decimal::Parse(text); }

// The subtotal is taken as given and is not worked out from the quantity, so a test must pass the
// amount of the whole line.
std::shared_ptr<OrderDetails> Line(const std::string& id, const char* subtotal, int menuItem = 2, int quantity = 1) {
  auto line = std::make_shared<OrderDetails>();
  line->ID = id;
  line->MenuItemID = menuItem;
  line->Quantity = quantity;
  line->SubtotalAmount = D(subtotal);
  return line;
}

std::shared_ptr<ModifierDetail> Modifier(int item, int quantity) {
  auto m = std::make_shared<ModifierDetail>();
  m->ModifierGroupID = 10;
  m->ModifierItemID = item;
  m->Quantity = quantity;
  return m;
}

// seats: {seat number, line ids with their subtotals}.
struct SeatSpec {
  int seat;
  std::vector<std::pair<std::string, const char*>> lines;
};
// The total is set apart from the lines and stays 0 unless passed: the even and seat previews work
// from the line subtotals, but the amount checks need a total.
std::shared_ptr<Order> OrderOf(int guests, const std::vector<SeatSpec>& seats, const char* total = "0") {
  auto order = std::make_shared<Order>();
  order->ID = "order-1";
  order->SetNumOfGuest(guests);
  order->SetTotalAmount(D(total));
  for (const auto& s : seats) {
    auto seat = std::make_shared<OrderSeat>();
    seat->Seat = s.seat;
    for (const auto& [id, subtotal] : s.lines) seat->DetailsList.Add(Line(id, subtotal));
    order->SeatList.Add(seat);
  }
  return order;
}

// Each check as "<number>: <seat>[<id>@<share>=<price> ...] ... | <subtotal>".
std::vector<std::string> Describe(const SplitCheckViewModel& vm) {
  std::vector<std::string> out;
  for (const auto& check : vm.SplitChecks) {
    // CheckCount is the check's own number, starting at 1, not a count of its entries.
    std::string text = std::to_string(check->CheckCount()) + ":";
    for (const auto& section : check->SectionList) {
      text += " " + std::to_string(section->Seat) + "[";
      for (const auto& e : section->DetailsList) text += " " + e->ID() + "@" + e->RatioString() + "=" + e->Price().ToString();
      text += " ]";
    }
    out.push_back(text + " | " + check->Subtotal().ToString());
  }
  return out;
}

// The order and the split view model are both shared static state, so each test starts and ends
// with both reset. The pinned context supplies the names that the modifier texts are built from.
class SplitCheckModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OrderManager::ResetForTests();
    SplitCheckViewModel::ResetForTests();
    // Fetched after the reset, so no pointer from an earlier test is used.
    vm = SplitCheckViewModel::GetInstance();
  }
  void TearDown() override {
    SplitCheckViewModel::ResetForTests();
    OrderManager::ResetForTests();
  }
  PinnedOrderContext context;
  SplitCheckViewModel* vm = nullptr;
};

TEST(SplitFractions, ShareTextsAreTheSimplestFractionWithinATenthOfAPercent) {
  // The tolerance is relative to the value: 0.9995 is close enough to 1 to show as "1", but 1/50
  // must stay 1/50. With a fixed distance of 0.001 the simpler 1/48 (0.0208 against 0.02) would
  // already do.
  const Decimal third = Decimal(1) / Decimal(3);
  const struct {
    Decimal value;
    std::string text;
  } cases[] = {
      {Decimal(1), "1"},          {D("0.5"), "1/2"},          {third, "1/3"},
      {Decimal(2) / Decimal(3), "2/3"}, {Decimal(1) / Decimal(7), "1/7"}, {D("1.5"), "3/2"},
      {Decimal(0), "0"},          {D("-0.25"), "-1/4"},       {D("0.9995"), "1"},
      {D("0.3335"), "1/3"},       {Decimal(1) / Decimal(50), "1/50"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RealToFraction(c.value, D("0.001")).ToString(), c.text) << c.value.ToString();

  // The accuracy must lie strictly between 0 and 1; both ends are refused as well.
  for (const char* bad : {"0", "1", "-0.1", "1.5"}) EXPECT_THROW(RealToFraction(D("0.5"), D(bad)), std::out_of_range) << bad;
}

TEST_F(SplitCheckModelTest, EachEntryRoundsItsOwnShareAndListsItsParts) {
  const Decimal third = Decimal(1) / Decimal(3);
  const struct {
    const char* subtotal;
    Decimal ratio;
    const char* price;
  } cases[] = {
      {"10.00", third, "3.33"}, {"10.00", Decimal(2) / Decimal(3), "6.67"}, {"0.05", D("0.5"), "0.03"},
      {"12.50", Decimal(1), "12.50"}, {"-3.00", third, "-1.00"}, {"0.01", third, "0.00"},
  };
  // The product is rounded to cents with halves going away from zero: 0.05 x 0.5 = 0.025 gives
  // 0.03, where rounding to even would give 0.02. A third of 0.01 rounds down to 0.00, so an entry
  // can show no price at all.
  for (const auto& c : cases) {
    const SplitDetailEntity e(Line("a", c.subtotal), c.ratio);
    EXPECT_EQ(e.Price().ToString(), c.price) << c.subtotal << " x " << c.ratio.ToString();
  }

  // Three equal shares of 10.00 show 3.33 each; nothing puts the lost cent back.
  SplitCheckEntity check(1);
  auto section = check.AddSection(0, "");
  // Three different ids are needed, because a section takes a line with the same id only once. The
  // sum is 3 x 3.33 = 9.99.
  for (const char* id : {"a", "b", "c"}) section->AddDetail(Line(id, "10.00"), third);
  EXPECT_EQ(check.Subtotal(), D("9.99"));

  // A combo line with a part and modifiers on both: parts first, their modifiers indented.
  auto combo = Line("combo", "14.99", 3, 2);
  auto part = std::make_shared<ComboOrderDetail>();
  part->MenuItemID = 4;
  part->Quantity = 2;
  part->ModifierList.Add(Modifier(101, 1));
  combo->ComboDetailsList.push_back(part);
  auto single = std::make_shared<ComboOrderDetail>();
  single->MenuItemID = 2;
  single->Quantity = 1;
  combo->ComboDetailsList.push_back(single);
  combo->ModifierList.Add(Modifier(102, 3));
  // In the expected text a quantity shows only above 1, so the single Spring Roll has no "x1". A
  // part's modifier is indented by two spaces; the line's own modifiers follow all the parts with
  // one space, like a part.
  const SplitDetailEntity entry(combo, Decimal(1));
  EXPECT_EQ(entry.Quantity(), "2*");
  EXPECT_EQ(entry.Modifiers(), " Iced Tea x2\n  Egg\n Spring Roll\n Extra Spicy x3\n");
}

TEST_F(SplitCheckModelTest, TrackersShareByCountAndKeepTheLastShareAtZero) {
  // A new tracker is on no check, so its count is 0, yet it shows the full share of "1" and not a
  // share of nothing.
  SplitDetailTrackerEntity tracker(Line("a", "9.00"));
  EXPECT_EQ(tracker.SplitCount(), 0);
  EXPECT_EQ(tracker.RatioString(), "1");
  EXPECT_EQ(tracker.OriginalPrice(), D("9.00"));
  std::vector<std::string> announced;
  // The subscription ends with the test's scope, before the tracker and the list it writes to,
  // since both are declared earlier.
  ScopedSubscription<const _VelkModelBase*, std::string_view> sub(
      tracker.PropertyChanged, [&](const _VelkModelBase*, std::string_view name) { announced.emplace_back(name); });

  // The share is one over the count: 9.00 gives 3.00 at a count of 3 and 4.50 at 2. A count of 0
  // has no such share, so the last one, 1/2, stays in place.
  const struct {
    int count;
    const char* ratio;
    const char* price;
  } steps[] = {{1, "1", "9.00"}, {3, "1/3", "3.00"}, {2, "1/2", "4.50"}, {0, "1/2", "4.50"}};
  for (const auto& s : steps) {
    tracker.SetSplitCount(s.count);
    EXPECT_EQ(tracker.RatioString(), s.ratio) << s.count;
    EXPECT_EQ(tracker.Price().ToString(), s.price) << s.count;
  }
  EXPECT_EQ(announced.back(), "SplitCount");  // the count of 0 changes no share
  EXPECT_NE(std::find(announced.begin(), announced.end(), "RatioString"), announced.end());
}

TEST_F(SplitCheckModelTest, SectionsHoldALineOnceAndNameTheirSeat) {
  SplitSectionEntity section(1, "");
  auto entry = std::make_shared<SplitDetailEntity>(Line("a", "1.00"), Decimal(1));
  EXPECT_TRUE(section.AddDetail(entry));
  // The id alone decides: an entry with another subtotal but the id "a" is refused, and the first
  // one stays.
  EXPECT_FALSE(section.AddDetail(std::make_shared<SplitDetailEntity>(Line("a", "2.00"), Decimal(1))));
  // The overload that builds the entry itself drops a duplicate in the same way, so only "b" is
  // added.
  section.AddDetail(Line("a", "3.00"), Decimal(1));
  section.AddDetail(Line("b", "3.00"), Decimal(1));
  ASSERT_EQ(section.DetailsList.size(), 2u);
  EXPECT_EQ(section.DetailsList[0], entry);  // the object itself
  section.RemoveDetail("a");
  ASSERT_EQ(section.DetailsList.size(), 1u);
  EXPECT_EQ(section.DetailsList[0]->ID(), "b");

  // Seat 0 stands for the shared lines and shows as "Shared" even when it has a name; the other
  // seats add their name only if there is one.
  const struct {
    int seat;
    const char* name;
    const char* shown;
  } names[] = {{0, "", "Shared"}, {0, "Bar", "Shared"}, {2, "", "Seat 2"}, {3, "Ann", "Seat 3 - Ann"}};
  for (const auto& n : names) EXPECT_EQ(SplitSectionEntity(n.seat, n.name).FormattedSeatName(), n.shown);
}

TEST_F(SplitCheckModelTest, ChecksAreNumberedInOrderAndAmountChecksTakeWhatRemains) {
  for (int i = 0; i < 4; ++i) vm->AddCheck();
  const auto third = vm->SplitChecks[2];
  // Positions count from 0, so this removes the second check. The former third moves up to
  // position 1 and takes the number 2.
  vm->RemoveCheck(1);
  ASSERT_EQ(vm->SplitChecks.size(), 3u);
  EXPECT_EQ(vm->SplitChecks[1], third);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(vm->SplitChecks[i]->CheckCount(), int(i) + 1);
  vm->RemoveCheck(7);  // no such position
  EXPECT_EQ(vm->SplitChecks.size(), 3u);
  vm->ClearChecks();

  // No check is made without a keyed amount or without an order total. An amount above the total
  // does not prevent one.
  const struct {
    const char* total;
    const char* amount;
    bool added;
  } cases[] = {{"20.00", "0", false}, {"0", "5.00", false}, {"20.00", "5.00", true}, {"20.00", "25.00", true}};
  for (const auto& c : cases) {
    vm->ClearChecks();
    OrderManager::SetCurrentOrder(OrderOf(1, {}, c.total));
    vm->UpdateCheckAmount(D(c.amount));
    EXPECT_EQ(vm->AddCustomCheck() != nullptr, c.added) << c.total << " " << c.amount;
  }
  // What remains: the order total less every check's amount.
  vm->ClearChecks();
  // The order of the last case, with a total of 20.00, is still current. Adding a check does not
  // clear the amount here, so both checks take 7.50: 20.00 - 15.00 leaves 5.00, and removing one
  // brings back 7.50 for 12.50.
  vm->UpdateCheckAmount(D("7.50"));
  vm->AddCustomCheck();
  vm->AddCustomCheck();
  EXPECT_EQ(vm->AmountRemaining(), D("5.00"));
  vm->RemoveCheck(0);
  EXPECT_EQ(vm->AmountRemaining(), D("12.50"));
}

TEST_F(SplitCheckModelTest, EvenAndSeatPreviewsOfAnOrder) {
  const auto order = OrderOf(2, {{0, {{"s1", "6.00"}}}, {1, {{"a1", "10.00"}}}, {2, {{"b1", "4.00"}, {"b2", "1.00"}}}});
  OrderManager::SetCurrentOrder(order);

  // Every check gets a third of every line, each rounded on its own: 2.00 + 3.33 + 1.33 + 0.33 =
  // 6.99. The three checks come to 20.97 of the 21.00 in the order.
  vm->DoSplitEvenly(3);
  EXPECT_EQ(Describe(*vm), (std::vector<std::string>{
                               "1: 0[ s1@1/3=2.00 ] 1[ a1@1/3=3.33 ] 2[ b1@1/3=1.33 b2@1/3=0.33 ] | 6.99",
                               "2: 0[ s1@1/3=2.00 ] 1[ a1@1/3=3.33 ] 2[ b1@1/3=1.33 b2@1/3=0.33 ] | 6.99",
                               "3: 0[ s1@1/3=2.00 ] 1[ a1@1/3=3.33 ] 2[ b1@1/3=1.33 b2@1/3=0.33 ] | 6.99"}));

  // The seat preview replaces the even one. Seat 0 is shared by all checks, so its 6.00 becomes
  // 3.00 on each: 3.00 + 10.00 = 13.00 for seat 1 and 3.00 + 4.00 + 1.00 = 8.00 for seat 2.
  vm->DoSplitSeat();
  EXPECT_EQ(Describe(*vm), (std::vector<std::string>{"1: 0[ s1@1/2=3.00 ] 1[ a1@1=10.00 ] | 13.00",
                                                     "2: 0[ s1@1/2=3.00 ] 2[ b1@1=4.00 b2@1=1.00 ] | 8.00"}));

  // Seats past the last check get none; no guests give no checks at all.
  const struct {
    const char* name;
    int guests;
    std::vector<std::string> checks;
  } cases[] = {
      {"one guest, two seats", 1, {"1: 0[ s1@1=6.00 ] 1[ a1@1=10.00 ] | 16.00"}},
      {"no guests", 0, {}},
  };
  // The guest number sets the number of checks, not the seats in use. With one guest the shared
  // line stays whole at 6.00, and the line of seat 2 appears on no check.
  for (const auto& c : cases) {
    OrderManager::SetCurrentOrder(OrderOf(c.guests, {{0, {{"s1", "6.00"}}}, {1, {{"a1", "10.00"}}}, {2, {{"b1", "4.00"}}}}));
    vm->DoSplitSeat();
    EXPECT_EQ(Describe(*vm), c.checks) << c.name;
  }
  // An empty seat still gets its section in the even split.
  OrderManager::SetCurrentOrder(OrderOf(2, {{0, {}}, {1, {{"a1", "10.00"}}}}));
  vm->DoSplitEvenly(2);
  EXPECT_EQ(Describe(*vm), (std::vector<std::string>{"1: 0[ ] 1[ a1@1/2=5.00 ] | 5.00", "2: 0[ ] 1[ a1@1/2=5.00 ] | 5.00"}));
}

TEST(SplitKeyedAmount, DigitsEnterFromTheRightUpToTheKeypadLimit) {
  const struct {
    std::vector<std::string> keys;
    const char* amount;
  } cases[] = {
      {{"1", "2", "3", "4"}, "12.34"},
      {{"1", "00"}, "1.00"},
      {{"0", "0", "5"}, "0.05"},
      {{"9", "9", "9", "9", "9", "9", "9", "9", "9", "9", "9"}, "9999999.99"},  // nine digits at most
      {{"12345678", "99"}, "1234567.89"},  // a two-digit key stops at the limit too
  };
  // Each result is fed back in, as on a keypad: 1, 2, 3, 4 gives 0.01, 0.12, 1.23, 12.34. Of the
  // key "99" after eight digits only the first 9 still fits, which gives 1234567.89.
  for (const auto& c : cases) {
    Decimal amount;
    for (const auto& k : c.keys) amount = SplitCheck::PushDigits(amount, k);
    EXPECT_EQ(amount, D(c.amount)) << c.amount;
  }
  // The last digit is cut off, not rounded, and the rest moves one place to the right; an amount
  // of 0 stays 0.
  EXPECT_EQ(SplitCheck::DropDigit(D("12.34")), D("1.23"));
  EXPECT_EQ(SplitCheck::DropDigit(D("0.05")), D("0"));
  EXPECT_EQ(SplitCheck::DropDigit(D("0")), D("0"));
}

// Rows of the details model of a check's first section.
QAbstractItemModel* DetailsOf(QAbstractItemModel& checks, int check) {
  // Roles are looked up by name, so the test does not depend on their numbers. The nested models
  // come out of the data as QObject pointers, and a check that gives no sections model yields
  // nullptr.
  const int sectionsRole = checks.roleNames().key("sections");
  auto* sections = qobject_cast<QAbstractItemModel*>(checks.index(check, 0).data(sectionsRole).value<QObject*>());
  if (!sections) return nullptr;
  return qobject_cast<QAbstractItemModel*>(sections->index(0, 0).data(sections->roleNames().key("details")).value<QObject*>());
}

TEST_F(SplitCheckModelTest, ALineInSeveralChecksRepaintsInEachWhenItsShareChanges) {
  // The same tracker object goes into both checks, so one change of its share has to reach two
  // separate details models.
  auto tracker = std::make_shared<SplitDetailTrackerEntity>(Line("a", "8.00"));
  vm->AddCheck()->AddSection(0, "")->AddDetail(tracker);
  vm->AddCheck()->AddSection(0, "")->AddDetail(tracker);
  auto& checks = vm->ChecksModel();
  QAbstractItemModel* first = DetailsOf(checks, 0);
  QAbstractItemModel* second = DetailsOf(checks, 1);
  ASSERT_TRUE(first && second);
  // The spies are set up before the share changes, as they record only signals sent after they are
  // made. At least one signal is asked for, because one change of the count may announce several
  // properties.
  QSignalSpy firstSpy(first, &QAbstractItemModel::dataChanged);
  QSignalSpy secondSpy(second, &QAbstractItemModel::dataChanged);
  tracker->SetSplitCount(2);
  EXPECT_GE(firstSpy.count(), 1);
  EXPECT_GE(secondSpy.count(), 1);
  const int ratioRole = first->roleNames().key("ratioString");
  const int priceRole = first->roleNames().key("price");
  // The new share is read through one model and the new price through the other: 8.00 x 1/2 shows
  // as "$4.00".
  EXPECT_EQ(second->index(0, 0).data(ratioRole).toString(), QStringLiteral("1/2"));
  EXPECT_EQ(first->index(0, 0).data(priceRole).toString(), QStringLiteral("$4.00"));

  // Entries added after the model was made show too; removing the check drops its models.
  vm->SplitChecks[0]->SectionList[0]->AddDetail(Line("b", "1.00"), Decimal(1));
  EXPECT_EQ(first->rowCount(), 2);
  // The model in first belongs to the removed check and must not be used after this. The other
  // check moves up to row 0 and becomes number 1.
  vm->RemoveCheck(0);
  EXPECT_EQ(checks.rowCount(), 1);
  EXPECT_EQ(checks.index(0, 0).data(checks.roleNames().key("checkCount")).toInt(), 1);
}

}  // namespace
}  // namespace velk::test
