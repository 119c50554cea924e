// The order-server stand-in as the terminal sees it through the client: whole orders
// recomputed after every change, send states and payments.
#include <gtest/gtest.h>

#include <functional>

#include "support/StandinFixture.h"
#include "services/CommunicationOrder.h"

namespace velk {
namespace {

using CO = CommunicationOrder;

class OrderServerStandinTest : public testing::OrderServerFixture {};

Decimal D(const char* text) { return Decimal::Parse(text); }

TEST_F(OrderServerStandinTest, EveryChangeAnswersWithTheRecomputedOrder) {
  auto order = CO::CreateDineinOrder(StaffNick, 2, "T1", {}, {}, {}, 0);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->OrderType, "stay");
  EXPECT_EQ(order->TableName, "T1");
  EXPECT_EQ(order->NumOfGuest(), 2);

  order = CO::CreateOrderDetail(StaffNick, 1, 1, 0, 1);
  ASSERT_TRUE(order);
  ASSERT_EQ(order->GetDetailCount(), 1);
  // Each call below replaces the order object, so the line is followed by its ID and not by a
  // pointer into an older answer.
  const OptString line = order->DetailsList().front()->ID;
  order = CO::UpdateOrderDetailVariant(line, 2);                              // 14.00
  order = CO::ToggleModifierDetail(line, 101);                                // + 1.50
  order = CO::UpdateDetailQuantities({UpdateItemQuantityRequest(line, 2)});   // x 2 = 31.00
  order = CO::UpdateDetailDiscounts({DiscountRequest("Ten", line, "percentage", 10)});  // - 3.10
  order = CO::CreateOrderDetail(StaffNick, 1, 4, 0, 1);                       // + 2.50
  order = CO::UpdateOrderSurcharge("Service", "percentage", 18);              // 18 % of 30.40 = 5.47
  ASSERT_TRUE(order);

  const auto detail = order->GetDetail(line);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->VariantID, 2);
  EXPECT_EQ(detail->Quantity, 2);
  ASSERT_EQ(detail->ModifierList.size(), 1u);
  EXPECT_EQ(detail->ModifierList[0]->ModifierItemID, 101);
  // (14.00 + 1.50) x 2 = 31.00: the line's subtotal includes the modifier and the quantity, but
  // not the 3.10 discount.
  EXPECT_EQ(detail->SubtotalAmount, D("31.00"));
  EXPECT_EQ(detail->TotalAmount, D("30.20"));  // 27.90 and 8.25 % tax
  // 31.00 + 2.50, before the discount. The total then follows as 33.50 - 3.10 + 5.47 + 2.96 =
  // 38.83, with the tax taken on the discounted amount plus surcharge.
  EXPECT_EQ(order->SubtotalAmount(), D("33.50"));
  EXPECT_EQ(order->TotalDiscountAmount(), D("3.10"));
  EXPECT_EQ(order->TotalSurchargeAmount(), D("5.47"));
  EXPECT_EQ(order->TotalTaxAmount(), D("2.96"));  // 8.25 % of 35.87
  EXPECT_EQ(order->TotalAmount(), D("38.83"));
  EXPECT_EQ(order->BalanceAmount, D("38.83"));
  EXPECT_EQ(order->OrderStatus, "open");

  // The payment is given in cents, 3883 for 38.83, and goes straight to the server. The order in
  // hand does not change, so it is fetched again.
  Server().AddPayment(order->ID.value(), "cash", 3883);
  order = CO::GetOrder();
  ASSERT_TRUE(order);
  EXPECT_EQ(order->OrderStatus, "paid");
  EXPECT_EQ(order->PaidAmount, D("38.83"));
  EXPECT_EQ(order->BalanceAmount, D("0"));
}

TEST_F(OrderServerStandinTest, CombosSendStatesAndDeletedLines) {
  ASSERT_TRUE(CO::CreateOrder("to go", 1, {}, {}, {}, {}, 0));
  auto order = CO::CreateOrderDetail(StaffNick, 1, 3, 0, 1);
  ASSERT_TRUE(order);
  const OptString combo = order->DetailsList().front()->ID;
  order = CO::AddComboItem(combo, "S1", 4, 0);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->GetDetail(combo)->SubtotalAmount, D("10.99"));
  order = CO::CreateOrderDetail(StaffNick, 1, 2, 0, 2);
  // The line just added is the last one in the list.
  const OptString roll = order->GetAllDetails().back()->ID;

  order = CO::SendOrderDetails();
  ASSERT_TRUE(order);
  for (const auto& d : order->GetAllDetails()) EXPECT_EQ(d->SendStatus, "sent");
  // Any note request on a sent line marks it as modified, even one that carries no note.
  order = CO::SetOrderDetailNotes({UpdateNoteRequest(roll, nullptr)});
  EXPECT_EQ(order->GetDetail(roll)->SendStatus, "modified");
  CO::SendModifiedOrderDetails();
  // Read from a fresh copy of the order, since the answer to the send call is not used here.
  EXPECT_EQ(CO::GetOrder()->GetDetail(roll)->SendStatus, "sent");

  order = CO::DeleteOrderDetails({DeleteItemRequest(roll, "Mistake")});
  ASSERT_TRUE(order);
  EXPECT_EQ(order->GetDetail(roll), nullptr);
  // Only the combo's 10.99 is left, so a line that was already sent stops counting once it is
  // deleted.
  EXPECT_EQ(order->SubtotalAmount(), D("10.99"));

  // A request with a key the server does not bind is refused.
  standins::RecordedRequest last = Last();
  // Key names are matched with their case: "Staff" does not satisfy "staff", although all five
  // values are present.
  EXPECT_EQ(CO::POSTBODY("v2/Details", std::string(R"({"Staff":"Ann","MenuID":1,"ItemID":2,"ItemValue":0,"Seat":1})")),
            std::nullopt);
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>{"The request body lacks \"staff\"."}));
}

TEST_F(OrderServerStandinTest, ServesTheBranchAndRefusesUnknownPaths) {
  EXPECT_EQ(CO::GET("api/data"), standins::BranchCatalog::StubBranchText());
  // The refusal turns into false for the caller, while the server's sentence, naming method and
  // path, becomes the toast.
  EXPECT_FALSE(CO::GETBOOL("api/nothing/here", true));
  EXPECT_EQ(Toasts, (std::vector<std::optional<std::string>>{"No such path: GET /api/nothing/here"}));
}

// Board orders are orders of the book: a status change acts on the order this terminal holds.
TEST_F(OrderServerStandinTest, OnlineStatusChangesActOnTheHeldOrder) {
  standins::OnlineOrderSpec spec;
  spec.Platform = "UBER_EATS";
  // The spec is reused: this order is added before Status is set, so it lands among the new ones,
  // and the next among the ready ones.
  const std::string fresh = Server().AddOnlineOrder(spec);
  spec.Status = "ready";
  const std::string readyUnpaid = Server().AddOnlineOrder(spec);
  // Belongs to another terminal, so it must be unlocked there before this one can lock it.
  const std::string plain = Server().CreateOrder("OTHER", "to go");

  const auto row = CO::GetOnlineOrders();
  ASSERT_TRUE(row && row->NewOrders.size() == 1 && row->ReadyOrders.size() == 1);
  EXPECT_EQ(row->NewOrders[0]->ID, fresh);
  EXPECT_EQ(row->NewOrders[0]->Platform, "UBER_EATS");
  EXPECT_EQ(row->NewOrders[0]->OrderStatus, "open");
  EXPECT_EQ(row->NewOrders[0]->ItemCount, 2);
  EXPECT_GT(row->NewOrders[0]->TotalAmount, Decimal());

  // lockFirst decides which order this terminal holds, and change then acts on that order without
  // naming it.
  struct Case {
    const char* what;
    std::function<bool()> lockFirst;
    std::function<bool()> change;
    const char* refusal;  // part of the server's sentence, shown as a toast
  };
  const Case cases[] = {
      {"nothing held", [] { return CO::UnlockOrder(); }, [] { return CO::MarkOriginInprogress(10); }, "No order is open"},
      {"not an online order", [&] { Server().Unlock("OTHER"); return CO::LockOrder(plain); },
       [] { return CO::MarkOriginCatering(); }, "is not an online order"},
      {"a new order is not ready", [&] { return CO::LockOrder(fresh); }, [] { return CO::MarkOriginComplete(); }, "is new and cannot be marked completed"},
      {"an unpaid order does not complete", [&] { return CO::LockOrder(readyUnpaid); },
       [] { return CO::MarkOriginComplete(); }, "is not paid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.lockFirst());
    // Cleared after the lock, so that the single toast counted below can only come from the
    // refused change.
    Toasts.clear();
    EXPECT_FALSE(c.change());
    ASSERT_EQ(Toasts.size(), 1u);
    EXPECT_NE(Toasts[0].value_or("").find(c.refusal), std::string::npos) << Toasts[0].value_or("");
  }

  // Accepting makes the staff member the order's server.
  ASSERT_TRUE(CO::LockOrder(fresh));
  // The refused completion above left this order new, so it can still be accepted; it then moves
  // from the new list to the one in progress.
  EXPECT_TRUE(CO::MarkOriginInprogress(10));
  const auto after = CO::GetOnlineOrders();
  ASSERT_EQ(after->InprogressOrders.size(), 1u);
  EXPECT_EQ(after->InprogressOrders[0]->ServerName, StaffNick);
  EXPECT_TRUE(after->NewOrders.empty());
}

}  // namespace
}  // namespace velk
