// A customer's order history against the order-server stand-in: the list, its header sorts,
// and the action: an own unpaid open order is locked and opened, a partly paid one cannot be
// loaded, a settled one is ordered again, another server's needs FullAccessOrders, and a lock
// held by another terminal keeps the page with "OrderCannotBeLoaded".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CustomerSupport.h"
#include "support/ScriptedPresenter.h"
#include "views/customer/CustomerOrder.h"

namespace velk {
namespace {

// Each test starts with cust-ann as the current customer and a page built afterwards. The tests
// act through the page and read the outcome from vm, the shared view model the page works on. That
// is why the fixture keeps a plain pointer to vm but owns the page.
class CustomerHistoryTest : public testing::CustomerScreensFixture {
 protected:
  void SetUp() override {
    CustomerScreensFixture::SetUp();
    StateManager::SetCurrentCustomer(CommunicationCloud::GetCustomer(std::string("cust-ann")));
    ASSERT_TRUE(StateManager::CurrentCustomer());
    vm = CustomerHistoryViewModel::GetInstance();
    page = std::make_unique<CustomerOrder>();
  }
  void TearDown() override {
    // The page goes before the base teardown resets the shared view model it works on.
    page.reset();
    CustomerScreensFixture::TearDown();
  }

  // An order of Ann's, served by `server`, released by this terminal.
  std::string AnnsOrder(const std::string& server, const char* status = nullptr, standins::Cents paid = 0) {
    // With no status given the order keeps the one it was created with, which the sort test reads
    // back as "open". A `paid` of 0 adds no payment; 500 cents is a cash payment of 5.00.
    const std::string id = orders->CreateTableOrder(PosID, "T1", 2, server);
    orders->AddLine(id, 1, 1);
    standins::OrderCharges charges;
    charges.CustomerID = std::string("cust-ann");
    if (status) charges.Status = std::string(status);
    orders->SetCharges(id, charges);
    if (paid) orders->AddPayment(id, "cash", paid);
    // No lock may outlive the helper: one case then locks the order for TERMINAL-2, and the
    // permission test takes an order without a holder as proof that no lock was asked.
    orders->Unlock(PosID);
    return id;
  }
  // Chooses the row of that order.
  void Choose(const std::string& id) {
    // The page takes a row index, so the order is looked up in the list as it stands. The page
    // must have been navigated to first, and in a loop the orders of earlier cases may be listed
    // too, which is why no fixed row is assumed.
    const auto ids = vm->OrderIDs();
    const auto it = std::find(ids.begin(), ids.end(), id);
    ASSERT_NE(it, ids.end()) << id;
    page->Order_SelectionChanged(int(it - ids.begin()));
    ASSERT_TRUE(vm->SelectedOrder());
  }

  CustomerHistoryViewModel* vm = nullptr;
  std::unique_ptr<CustomerOrder> page;
};

TEST_F(CustomerHistoryTest, WithoutACustomerNothingIsAskedAndTheActionSaysNoOrder) {
  StateManager::SetCurrentCustomer(nullptr);
  // Cleared after the customer is taken away, so the count below covers the navigation alone.
  orders->ClearRequests();
  page->NavigatedTo();
  EXPECT_FALSE(vm->hasCustomer());
  EXPECT_EQ(orders->RequestCount(), 0u);
  QCoro::waitFor(page->RepeatOrder_Click());
  EXPECT_EQ(ToastsOf(NoticeType::Info),
            (std::vector<std::optional<std::string>>{Globals::GetTranslatedString(std::string("NoOrder"))}));
}

TEST_F(CustomerHistoryTest, AHeaderSortsDescendingFirstThenAlternatesAndResetsTheOther) {
  // Three different statuses, created in an order that is sorted neither way, so each direction of
  // the status sort has exactly one right result.
  AnnsOrder("Ann", "paid");
  AnnsOrder("Ann");
  AnnsOrder("Ann", "void");
  page->NavigatedTo();
  ASSERT_EQ(vm->OrderIDs().size(), 3u);
  const auto statuses = [&] {
    std::vector<std::string> s;
    for (const auto& o : vm->OrdersList().Items()) s.push_back(o->OrderStatus.value_or(""));
    return s;
  };
  // The taps build on each other: the first on a column gives Descending, the second Ascending,
  // and moving from DATE to STATUS puts the date back to Undefined while the status begins at
  // Descending again.
  const struct {
    int column;
    SortOrder date, status;
  } taps[] = {{CustomerHistoryViewModel::DATE, SortOrder::Descending, SortOrder::Undefined},
              {CustomerHistoryViewModel::DATE, SortOrder::Ascending, SortOrder::Undefined},
              {CustomerHistoryViewModel::STATUS, SortOrder::Undefined, SortOrder::Descending},
              {CustomerHistoryViewModel::STATUS, SortOrder::Undefined, SortOrder::Ascending}};
  for (const auto& t : taps) {
    vm->SetSort(t.column);
    EXPECT_EQ(vm->SortDate(), t.date);
    EXPECT_EQ(vm->SortStatus(), t.status);
  }
  // The fourth tap left the status ascending, which is alphabetical: open, paid, void. One more
  // tap turns it round.
  EXPECT_EQ(statuses(), (std::vector<std::string>{"open", "paid", "void"}));
  vm->SetSort(CustomerHistoryViewModel::STATUS);
  EXPECT_EQ(statuses(), (std::vector<std::string>{"void", "paid", "open"}));
}

TEST_F(CustomerHistoryTest, TheActionFinishesAnUnpaidOrderRepeatsASettledOneAndRefusesTheRest) {
  // `label` is the translation key of the button's text, `opened` whether the press leads to the
  // order page, and `copied` whether the order opened there is a new one. The partly paid and the
  // held order still offer CompleteOrder; they are refused only at the press.
  const struct {
    const char* name;
    const char* status;
    standins::Cents paid;
    bool heldElsewhere;
    const char* label;
    bool opened;
    bool copied;
  } cases[] = {
      {"own unpaid order", nullptr, 0, false, "CompleteOrder", true, false},
      {"partly paid order", nullptr, 500, false, "CompleteOrder", false, false},
      {"paid order", "paid", 0, false, "RepeatOrder", true, true},
      {"void order", "void", 0, false, "RepeatOrder", true, true},
      {"unpaid order held by another terminal", nullptr, 0, true, "CompleteOrder", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case that opened its order leaves it current and the state at ORDER. Without this reset a
    // later refusal would be checked against the earlier success.
    OrderManager::SetCurrentOrder(nullptr);
    StateManager::SetPOSState(POS_STATE::CUSTOMERHISTORY);
    const std::string id = AnnsOrder("Ann", c.status, c.paid);
    // Locked before the page is navigated to and the row chosen, so the other terminal holds the
    // order through the whole flow.
    if (c.heldElsewhere) orders->LockFor("TERMINAL-2", id);
    page->NavigatedTo();
    Choose(id);
    EXPECT_EQ(vm->ReorderString(), Globals::GetTranslatedString(std::string(c.label)));
    toasts.clear();
    QCoro::waitFor(page->RepeatOrder_Click());
    EXPECT_EQ(StateManager::CurrentPOSState(), c.opened ? POS_STATE::ORDER : POS_STATE::CUSTOMERHISTORY);
    const auto current = OrderManager::CurrentOrder();
    EXPECT_EQ(current != nullptr, c.opened);
    // Finishing an order opens the very one chosen; repeating opens one with another ID.
    if (current) EXPECT_EQ(current->ID != id, c.copied);
    if (!c.opened)
      EXPECT_EQ(ToastsOf(NoticeType::Info), (std::vector<std::optional<std::string>>{
                                                Globals::GetTranslatedString(std::string("OrderCannotBeLoaded"))}));
    // Lets go of the lock an opened order took, so the next case starts with this terminal holding
    // nothing.
    orders->Unlock(PosID);
  }
}

TEST_F(CustomerHistoryTest, AnotherServersUnpaidOrderNeedsFullAccessOrders) {
  // The fixture signs in Ann, so an order served by Bob belongs to another server, although the
  // customer is the same.
  const std::string id = AnnsOrder("Bob");
  StateManager::SetPOSState(POS_STATE::CUSTOMERHISTORY);
  page->NavigatedTo();
  Choose(id);
  testing::ScopedPresenter presenter;  // the permission prompt is closed
  orders->ClearRequests();
  QCoro::waitFor(page->RepeatOrder_Click());
  // Exactly one dialog was asked for, the permission prompt. Closing it leaves the page where it
  // was.
  EXPECT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::CUSTOMERHISTORY);
  EXPECT_FALSE(orders->LockHolder(id));  // refused: no lock asked
}

}  // namespace
}  // namespace velk
