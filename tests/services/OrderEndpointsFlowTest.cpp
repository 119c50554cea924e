// Tenders, parties, split checks, card orders and the back office through the client against
// the order-server stand-in serving the demo branch: what the server makes of each request is
// what the pages will see.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using ToastList = std::vector<std::optional<std::string>>;

// Amounts are parsed from text so that they are exact decimals and can be compared for equality.
Decimal D(const char* text) { return Decimal::Parse(text); }

class OrderFlowTest : public testing::OrderServerFixture {
 protected:
  // Replaces the base fixture's branch text, so table names such as T1 and BAR1 in the tests below
  // have to exist in the demo branch.
  std::string BranchText() const override { return standins::BranchCatalog::DemoBranchText(); }

  // A dine-in order at `table` with two lines, locked by this terminal and made current.
  std::string OpenOrder(const char* table = "T1") {
    // The order is created for this terminal, which is why its table can be set before LockOrder.
    // An order of another terminal must first be unlocked there and locked here, as the party test
    // does.
    const std::string id = Server().CreateOrder(PosID, "stay");
    first_ = Server().AddLine(id, 1001, 4);
    second_ = Server().AddLine(id, 1002, 4);
    EXPECT_TRUE(CO::SetOrderTable(table));
    EXPECT_TRUE(CO::LockOrder(id));
    return id;
  }
  // Asks the server on each call, so it shows the effect of the last request. The result is used
  // without a null check, so the terminal must hold an order.
  Decimal Due() { return CO::GetOrder()->BalanceAmount; }

  // Line ids of the most recent OpenOrder; each further call overwrites them.
  std::string first_, second_;
};

TEST_F(OrderFlowTest, EveryTenderReducesTheAmountDueAndTheLastSettlesTheOrder) {
  OpenOrder();
  // The total includes the tip, so this card pays 1.25 - 0.25 = 1.00 of the amount due. The card
  // and the EBT tender both use it.
  CreditTransactionNew card;
  card.TotalAmount = D("1.25");
  card.TipAmount = D("0.25");
  card.POSReferenceNumber = "R-1";
  // Ten tenders of 1.00 and a voucher of 5.00 take 15.00 off in all. The order has to come to more
  // than that, or it would turn "paid" before the loop is done and fail the check for "open".
  const struct {
    const char* name;
    std::function<CO::OrderPtr()> pay;
    Decimal paid;
  } tenders[] = {
      {"cash", [] { return CO::PayCash(D("1.00")); }, D("1.00")},
      {"citcon", [] { return CO::PayCitcon(D("1.00")); }, D("1.00")},
      {"card (tip excluded)", [&] { return CO::PayCreditCard(card); }, D("1.00")},
      {"EBT", [&] { return CO::PayEBT(card); }, D("1.00")},
      {"third party", [] { return CO::Pay3rdParty("Uber", D("1.00")); }, D("1.00")},
      {"house comp", [] { return CO::PayHouseComp("VIP", D("1.00")); }, D("1.00")},
      {"coupon", [] { return CO::PayCoupon("flat", D("1.00")); }, D("1.00")},
      {"membership", [] { return CO::PayMembership("C1", D("1.00")); }, D("1.00")},
      {"house account", [] { return CO::PayHouseAccount("C1", D("1.00")); }, D("1.00")},
      {"gift card", [] { return CO::PayGiftCard("G1", D("1.00")); }, D("1.00")},
      {"voucher", [] { return CO::PayVoucher("V-100"); }, D("5.00")},
  };
  for (const auto& t : tenders) {
    SCOPED_TRACE(t.name);
    // The balance is read anew for each tender, so the check is on the difference and does not
    // depend on the menu's prices.
    const Decimal before = Due();
    const auto order = t.pay();
    ASSERT_TRUE(order);
    EXPECT_EQ(order->BalanceAmount, before - t.paid);
    EXPECT_EQ(order->OrderStatus, "open");
  }
  EXPECT_TRUE(Toasts.empty());

  // A voucher comes off again; one the server does not know is refused with its sentence.
  const Decimal before = Due();
  // The voucher's 5.00 goes back onto the amount due.
  ASSERT_TRUE(CO::PayVoucherRemove("V-100"));
  EXPECT_EQ(Due(), before + D("5.00"));
  EXPECT_FALSE(CO::PayVoucher("V-999"));
  EXPECT_EQ(Toasts, ToastList{"The voucher V-999 is not valid."});
  // Pays exactly what is left, which takes the balance to zero and turns the order from "open" to
  // "paid".
  const auto settled = CO::PayCash(Due());
  ASSERT_TRUE(settled);
  EXPECT_EQ(settled->OrderStatus, "paid");
  EXPECT_EQ(settled->BalanceAmount, Decimal(0));
  // The card tenders were kept as transactions of the order.
  EXPECT_EQ(CO::GetCreditTransactions(settled->ID).size(), 2u);
}

TEST_F(OrderFlowTest, ADepositPaidLeavesTheOrderInDepositAndAPromotionChangesTheTotal) {
  OpenOrder();
  // The deposit is announced first and then paid in the same amount. That makes the status
  // "deposit", where an ordinary partial payment leaves the order "open".
  ASSERT_TRUE(CO::MakeDeposit(D("2.00")));
  const auto deposit = CO::PayCash(D("2.00"));
  ASSERT_TRUE(deposit);
  EXPECT_EQ(deposit->OrderStatus, "deposit");

  const Decimal before = Due();
  ASSERT_TRUE(CO::ApplyPromotion("SPRING"));
  // The size of the discount is the server's affair, so only the direction is checked here.
  // Removing the promotion must restore the earlier amount exactly.
  EXPECT_LT(Due(), before);
  ASSERT_TRUE(CO::RemovePromotion());
  EXPECT_EQ(Due(), before);
  EXPECT_TRUE(CO::SetCashTips(D("3.00")));
  // Cash tips are added to the amount due: 3.00 in tips raises it by 3.00.
  EXPECT_EQ(Due(), before + D("3.00"));
}

TEST_F(OrderFlowTest, PartiesSitAtTheDemoTables) {
  const std::string order = OpenOrder("T1");
  const auto tables = CO::GetTables();
  ASSERT_TRUE(tables);
  EXPECT_NE(std::find(tables->begin(), tables->end(), "BAR1"), tables->end());
  EXPECT_TRUE(CO::HasTable("T1"));
  EXPECT_FALSE(CO::HasTable("T99"));

  // No call here creates a party: giving the order a table in OpenOrder was enough for it to have
  // one.
  const auto party = CO::GetOrderParty(order);
  ASSERT_TRUE(party && party->ID);
  EXPECT_EQ(party->Tables, std::vector<std::string>{"T1"});
  ASSERT_EQ(party->Orders.size(), 1u);
  EXPECT_EQ(party->Orders[0]->OrderID, order);
  EXPECT_EQ(CO::GetTableParties("T1").size(), 1u);
  EXPECT_TRUE(CO::GetTableParties("T2").empty());

  // Setting a table replaces the party's tables, and copying adds to them: T1 becomes T2, then T2
  // and T3. The order's own table name follows the move and is not changed by the copy.
  EXPECT_TRUE(CO::SetPartyTable(party->ID, "T2"));
  EXPECT_TRUE(CO::CopyPartyToTables(party->ID, {"T3"}));
  EXPECT_EQ(CO::GetParty(party->ID)->Tables, (std::vector<std::string>{"T2", "T3"}));
  EXPECT_EQ(CO::GetOrder()->TableName, "T2");
  // A table the branch does not have is refused without a toast, so it leaves no entry in the list
  // compared further down.
  EXPECT_FALSE(CO::SetPartyTable(party->ID, "T99"));
  EXPECT_TRUE(CO::MarkCheckRequested());

  // A second party at another table joins the first.
  const std::string other = Server().CreateOrder("TERMINAL-2", "stay");
  // The new order belongs to the other terminal and has to be released before this one can lock
  // it. After the lock it is the current order, so SetOrderTable acts on it and not on the first.
  Server().Unlock("TERMINAL-2");
  ASSERT_TRUE(CO::LockOrder(other));
  ASSERT_TRUE(CO::SetOrderTable("T5"));
  const auto second = CO::GetOrderParty(other);
  ASSERT_TRUE(second);
  // The second party's order moves into the first party, so both the party and the first order now
  // lead to two orders.
  EXPECT_TRUE(CO::CombineParties(party->ID, {*second->ID}));
  EXPECT_EQ(CO::GetOrdersInParty(party->ID).size(), 2u);
  EXPECT_EQ(CO::GetOrdersSameParty(order).size(), 2u);
  EXPECT_FALSE(CO::CombineParties(party->ID, {"nobody"}));
  EXPECT_EQ(Toasts, ToastList{"No such party: nobody"});

  // Clearing works once, since the party is gone afterwards. Reading it then gives a party without
  // an ID and not null, so the dereference below holds.
  EXPECT_TRUE(CO::ClearParty(party->ID));
  EXPECT_FALSE(CO::ClearParty(party->ID));
  EXPECT_FALSE(CO::GetParty(party->ID)->ID);
}

TEST_F(OrderFlowTest, APartysOrderReadsSeatedSentCheckThenPaid) {
  const std::string order = OpenOrder("T2");
  // The steps build on one another on the same order, so the rows cannot be rearranged. The first
  // does nothing, because OpenOrder has already seated the order.
  const struct {
    const char* name;
    std::function<bool()> step;
    const char* status;
  } steps[] = {
      {"seated", [] { return true; }, "seated"},
      {"sent to the kitchen", [] { return CO::SendOrderDetails() != nullptr; }, "sent"},
      {"check asked for", [] { return CO::MarkCheckRequested(); }, "check"},
      {"paid", [this] { return CO::PayCash(Due()) != nullptr; }, "paid"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.step());
    // Read again after each step, because an earlier copy would still show the old status. With a
    // single order in the party, the party's status must equal that order's.
    const auto party = CO::GetOrderParty(order);
    ASSERT_TRUE(party && party->Orders.size() == 1u);
    EXPECT_EQ(party->Orders[0]->OrderStatus, s.status);
    EXPECT_EQ(party->GetPartyOrderStatus(), s.status);
  }
}

TEST_F(OrderFlowTest, EachSplitMakesASplitGroupThatKeepsTheAmount) {
  // Amounts share out the order's total; the other splits its amount before tax.
  const auto preTax = [](const Order& o) { return o.SubtotalAmount() - o.OrderDiscountAmount; };
  const auto total = [](const Order& o) { return o.TotalAmount(); };
  const struct {
    const char* name;
    std::function<std::optional<CO::Orders>(const std::string&, const std::string&)> split;
    std::size_t checks;
    std::function<Decimal(const Order&)> amount;
  } splits[] = {
      {"by seat, a guest per seat",
       [](const std::string&, const std::string& second) {
         // With two guests and the second line moved to seat 2, the lines sit on two seats and the
         // split makes two checks.
         EXPECT_TRUE(CO::SetGuestNumber(2));
         EXPECT_TRUE(CO::UpdateDetailSeats({SeatUpdateRequest(second, 2)}));
         return CO::SplitSeat();
       },
       2, preTax},
      {"evenly", [](const std::string&, const std::string&) { return CO::SplitEvenly(3); }, 3, preTax},
      {"by item, two lists",
       [](const std::string& first, const std::string& second) { return CO::SplitItem({{first}, {second}}); }, 2,
       preTax},
      {"by amounts of the total",
       [](const std::string&, const std::string&) {
         // The second amount is whatever remains above 5.00, so the two add up to the total at any
         // menu price.
         const auto order = CO::GetOrder();
         return CO::SplitCustom({D("5.00"), order->TotalAmount() - D("5.00")});
       },
       2, total},
  };
  for (const auto& s : splits) {
    SCOPED_TRACE(s.name);
    // Every split needs an untouched order, and the amount to keep is read before the split
    // changes it.
    const std::string id = OpenOrder();
    const auto before = CO::GetOrder();
    const Decimal expected = s.amount(*before);
    const auto group = s.split(first_, second_);
    ASSERT_TRUE(group);
    ASSERT_EQ(group->size(), s.checks);
    std::vector<int32_t> items;
    for (const auto& d : before->GetAllDetails()) items.push_back(d->MenuItemID);
    Decimal sum;
    // The amounts of the checks must add up exactly, without a rounding loss: 10.00 split three
    // ways may be 3.34, 3.33 and 3.33, but not three times 3.33. Each check carries the original
    // order's id as its group, which is also how GetSplitOrders finds them.
    for (const auto& o : *group) {
      EXPECT_EQ(o->OrderGroupID, id);
      sum = sum + s.amount(*o);
      // Every line of every check, shares included, names one of the order's menu items (a
      // share that named none would show as an unknown item).
      for (const auto& d : o->GetAllDetails())
        EXPECT_NE(std::find(items.begin(), items.end(), d->MenuItemID), items.end())
            << "check " << o->AdjustedOrderNumber().value_or("") << ": menu item " << d->MenuItemID;
    }
    EXPECT_EQ(sum, expected);
    EXPECT_EQ(CO::GetSplitOrders(id).size(), s.checks);
  }
  // Amounts that do not add up are refused with the server's sentence.
  OpenOrder();
  // The two amounts come to 2.00, less than the order. A new order is opened first, since the
  // earlier ones are already split.
  EXPECT_FALSE(CO::SplitCustom({D("1.00"), D("1.00")}));
  EXPECT_EQ(Toasts, ToastList{"The amounts do not add up to the order's amount."});
}

TEST_F(OrderFlowTest, ACardOrderIsLockedByTheTerminalThatHoldsIt) {
  const auto created = CO::CreateCardOrder("gift_card", "C1", "Bo", std::nullopt);
  ASSERT_TRUE(created && created->ID);
  const std::string id = *created->ID;
  auto order = CO::CreateGiftCardDetail("G-1", D("25.00"), std::nullopt);
  ASSERT_TRUE(order);
  ASSERT_EQ(order->DetailsList.size(), 1u);
  EXPECT_FALSE(order->DetailsList[0]->CardBalance);
  // Two cards of 25.00 make the total of 50.00.
  order = CO::SetCardDetailQuantity(*order->DetailsList[0]->ID, 2);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->TotalAmount, D("50.00"));
  // Without an id, the call gives the card order this terminal holds.
  EXPECT_EQ(CO::GetCardOrder()->ID, id);

  // Another terminal cannot lock it while this one holds it, and its current card order stays.
  Globals::SetUniqueID("TERMINAL-2");
  const auto theirs = std::make_shared<CardOrder>();
  StateManager::SetCurrentCardOrder(theirs);
  EXPECT_FALSE(CO::LockCardOrder(id));
  // A failed lock must leave the very same object current. This terminal holds no card order yet,
  // so the read without an id gives null.
  EXPECT_EQ(StateManager::CurrentCardOrder(), theirs);
  EXPECT_EQ(CO::GetCardOrder(), nullptr);
  Globals::SetUniqueID(PosID);
  EXPECT_TRUE(CO::UnlockCardOrder());
  Globals::SetUniqueID("TERMINAL-2");
  EXPECT_TRUE(CO::LockCardOrder(id));
  EXPECT_EQ(StateManager::CurrentCardOrder()->ID, id);

  CreditTransactionNew card;
  card.TotalAmount = D("20.00");
  // The card pays 20.00 of 50.00 and leaves 30.00, which the cash then settles. Only the card
  // payment counts as a credit transaction.
  order = CO::PayCardOrderCreditCard(card);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->BalanceAmount, D("30.00"));
  order = CO::PayCardOrderCash(D("30.00"));
  ASSERT_TRUE(order);
  EXPECT_EQ(order->OrderStatus, "paid");
  EXPECT_EQ(CO::GetCardOrderCreditTransactions(id).size(), 1u);
  // Nothing is due any more, so a further payment is refused. A paid card order can still be
  // voided, but only once.
  EXPECT_FALSE(CO::PayCardOrderCash(D("1.00")));
  EXPECT_TRUE(CO::VoidCardInvoice(id, "Ann", "test"));
  EXPECT_EQ(CO::GetCardOrder(id)->OrderStatus, "void");
  EXPECT_FALSE(CO::VoidCardInvoice(id, "Ann", "again"));
  Globals::SetUniqueID(PosID);
}

TEST_F(OrderFlowTest, CardTransactionsBatchesAndTheCloseOut) {
  const std::string order = OpenOrder();
  CreditTransactionNew card;
  card.SaleAmount = D("4.00");
  card.TotalAmount = D("4.00");
  card.POSReferenceNumber = "R-7";
  // The batch is closed by this terminal type further down, so the two texts must match.
  card.CreditTerminalType = "pax";
  ASSERT_TRUE(CO::PayCreditCard(card));
  ASSERT_EQ(CO::GetOpenCreditTransactions().size(), 1u);

  // The tip goes on top of the sale: 4.00 + 1.50 = 5.50.
  const auto adjusted = CO::AdjustTip("R-7", D("1.50"));
  ASSERT_TRUE(adjusted);
  EXPECT_EQ(adjusted->TotalAmount, D("5.50"));
  EXPECT_TRUE(CO::MarkTipAdjusted("R-7"));
  EXPECT_FALSE(CO::MarkTipAdjusted("R-0"));
  // A return is kept as a transaction of its own beside the sale, so the order now has two.
  const auto returned = CO::ReturnTransaction(*adjusted);
  ASSERT_TRUE(returned);
  EXPECT_EQ(returned->TransactionType, "RETURN");
  EXPECT_EQ(CO::GetCreditTransactions(order).size(), 2u);

  // Taken before the batch is closed, as the lower limit for the times below. One second of leeway
  // allows for a stamp slightly behind it, such as one cut to whole seconds.
  const DateTime before = DateTime::Now();
  EXPECT_TRUE(CO::MarkBatchClosed({"pax"}));
  EXPECT_TRUE(CO::GetOpenCreditTransactions().empty());
  EXPECT_GE(CO::GetLastBatchClose(), before.AddSeconds(-1));

  EXPECT_TRUE(CO::DoCloseout());
  EXPECT_GE(CO::GetLastCloseOutTime(), before.AddSeconds(-1));
  // Closing out does not count as a sync: the last sync still lies before this part of the test.
  EXPECT_LT(CO::GetLastSyncTime(), before);
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(OrderFlowTest, PayoutsAreKeptByDay) {
  Payout payout;
  payout.Amount = D("12.00");
  payout.Description = "Ice";
  // The payout is made at ten in the morning but is found by the date alone, so the lookup goes by
  // day.
  payout.PayoutTime = DateTime(2024, 5, 1, 10, 0, 0);
  ASSERT_TRUE(CO::CreatePayout(payout));
  auto day = CO::GetPayouts(DateTime(2024, 5, 1));
  ASSERT_TRUE(day);
  ASSERT_EQ(day->size(), 1u);
  // A day without payouts gives no list at all, not an empty one, so callers must check before
  // they use it.
  EXPECT_FALSE(CO::GetPayouts(DateTime(2024, 5, 2)));

  // A copy that keeps the payout's ID, so the update changes the stored payout and does not add
  // another.
  Payout changed = *day->front();
  changed.Amount = D("15.00");
  EXPECT_TRUE(CO::UpdatePayout(changed));
  EXPECT_EQ(CO::GetPayout(changed.ID)->Amount, D("15.00"));
  EXPECT_TRUE(CO::DeletePayout(changed.ID, "Boss"));
  // A voided payout stays on its day, marked, and still reads by its id; it is not voided twice.
  const auto after = CO::GetPayouts(DateTime(2024, 5, 1));
  ASSERT_TRUE(after && after->size() == 1u);
  EXPECT_TRUE(after->front()->IsDeleted);
  EXPECT_TRUE(CO::GetPayout(changed.ID)->IsDeleted);
  EXPECT_FALSE(CO::DeletePayout(changed.ID, "Boss"));
}

TEST_F(OrderFlowTest, StaffClockInAndOut) {
  const auto shifts = CO::GetAvailableShifts(1);
  // The clock-in below uses the first shift's ID, so there must be at least one.
  ASSERT_FALSE(shifts.empty());
  EXPECT_FALSE(CO::IsShiftIn(1));
  EXPECT_EQ(Toasts, ToastList{"The staff member is not clocked in."});
  EXPECT_EQ(CO::GetEmployeeShift(1), nullptr);

  // A second clock-in is refused while the first is open, and a second clock-out once it is
  // closed.
  ASSERT_TRUE(CO::ClockIn(1, shifts[0]->ID));
  EXPECT_FALSE(CO::ClockIn(1, shifts[0]->ID));
  EXPECT_TRUE(CO::IsShiftIn(1));
  const auto current = CO::GetEmployeeShift(1);
  ASSERT_TRUE(current && current->Attendance && current->Shift);
  EXPECT_EQ(current->Shift->ID, shifts[0]->ID);
  EXPECT_TRUE(CO::ClockOut(1, "end"));
  EXPECT_FALSE(CO::ClockOut(1, "end"));
  // An unknown staff number gives an empty list, not an error.
  EXPECT_TRUE(CO::GetAvailableShifts(9999).empty());
}

TEST_F(OrderFlowTest, NotificationsTheOnlineBoardAndTerminals) {
  const auto unread = CO::GetNotifications(false);
  ASSERT_FALSE(unread.empty());
  // The argument of GetNotifications chooses between unread (false) and read (true). Marking one
  // moves it across: one fewer unread and exactly one read, so none was read at the start.
  EXPECT_TRUE(CO::MarkNotificationRead(unread[0]->ID));
  EXPECT_EQ(CO::GetNotifications(false).size(), unread.size() - 1);
  EXPECT_EQ(CO::GetNotifications(true).size(), 1u);
  EXPECT_FALSE(CO::MarkNotificationRead("nothing"));

  const auto board = CO::GetOnlineOrders();
  ASSERT_TRUE(board);
  const std::size_t fresh = board->NewOrders.size();
  const std::size_t completed = board->CompletedOrders.size();
  const std::size_t rejected = board->RejectedOrders.size();
  // Two new orders are needed, one to complete and one to reject. The later checks compare with
  // the counts taken above, whatever the server starts with.
  ASSERT_GE(fresh, 2u);
  // A status change acts on the order this terminal holds.
  EXPECT_FALSE(CO::MarkOriginInprogress(15));
  // Locking makes this the held order, and the next three calls take it through its stages without
  // naming it.
  ASSERT_TRUE(CO::LockOrder(board->NewOrders[0]->ID));
  EXPECT_TRUE(CO::MarkOriginInprogress(15));
  EXPECT_TRUE(CO::MarkOriginReady());
  EXPECT_TRUE(CO::MarkOriginComplete());
  ASSERT_TRUE(CO::LockOrder(board->NewOrders[1]->ID));
  EXPECT_TRUE(CO::MarkOriginReject("Closed", std::nullopt));
  const auto after = CO::GetOnlineOrders();
  // Both orders have left the new ones, and the other two lists have grown by one each.
  EXPECT_EQ(after->NewOrders.size(), fresh - 2);
  EXPECT_EQ(after->CompletedOrders.size(), completed + 1);
  EXPECT_EQ(after->RejectedOrders.size(), rejected + 1);
  EXPECT_FALSE(CO::MarkOriginComplete());  // the held order is rejected
  // One toast is for the status change before any order was held, the other for completing the
  // rejected one. The unknown notification above was refused silently.
  EXPECT_EQ(Toasts.size(), 2u);

  EXPECT_TRUE(CO::InvalidateData());
  EXPECT_TRUE(CO::InvalidateFloor());
  // The name is empty until one is set; after that the terminal also appears under it in the list
  // of terminals.
  EXPECT_EQ(CO::GetTerminalName(), "");
  EXPECT_TRUE(CO::SetTerminalName("Patio"));
  EXPECT_EQ(CO::GetTerminalName(), "Patio");
  const auto terminals = CO::GetTerminals();
  EXPECT_NE(std::find(terminals.begin(), terminals.end(), "Patio"), terminals.end());
}

}  // namespace
}  // namespace velk
