// Moving lines between the held order and another open order, through the order page's
// transfer button, the order picker (scripted) and the real transfer dialog on the
// order-server stand-in: what each call carries, what both orders hold afterwards, a refused
// second call and its retry, closing, picking again, another server's order, and the dialog on
// screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DialogRouter.h"
#include "OrderPageFixture.h"
#include "OrderDialogLayer.h"
#include "ViewsHarness.h"
#include "model/Floor.h"
#include "views/order/VelkTransferItems.h"

namespace velk {
namespace {

using nlohmann::json;
using test::CO;
using test::Plain;
using test::Plain2;
using test::Plain3;
using test::ScopedRouter;
using test::ScriptedPresenter;
using Picked = std::vector<std::shared_ptr<SimplePartyOrder>>;

constexpr int Noodles = test::BeefNoodles;

// The order of lines is not part of what is tested, so both sides are sorted before comparing.
// Repeated items still count.
std::vector<int> Sorted(std::vector<int> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// The held order starts with Plain and Plain2, the other one with Plain3 and Noodles. A test hands
// Transfer the scripted answers and one function per showing of the dialog. That function runs
// while the page's TransferItemAsync is waiting, makes the moves and ends the dialog; the test
// then compares the calls sent, the page's order and the server's order.
class TransferItemsTest : public test::OrderPageFixture {
 protected:
  void SetUp() override {
    OrderPageFixture::SetUp();
    Open();
    Add(Plain);
    Add(Plain2);
    held = OrderManager::CurrentOrder()->ID.value_or("");
    other = Server().CreateOrder("TERMINAL-2", "stay");
    Server().AddLine(other, Plain3);
    Server().AddLine(other, Noodles);
    // The calls that built the two orders are dropped.
    Server().ClearRequests();
  }
  // The picker's answer: the other order, served by `server`.
  DialogAnswer Pick(const std::string& id, const std::string& server) {
    // The picker gives just an id and a server's name. The name decides whether another right is
    // asked for, and the lines are read from the order server by id.
    auto order = std::make_shared<SimplePartyOrder>();
    order->OrderID = id;
    order->ServerName = server;
    DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
    a.Value = Picked{order};
    return a;
  }
  std::string Me() const { return StateManager::CurrentStaff()->NickName.value_or(""); }
  // The row of the line of that menu item on one side.
  int RowOf(bool left, int item) {
    // Rows are looked up anew for each click because every move shifts them.
    const auto& list = left ? dialog.viewModel()->DetailsList1 : dialog.viewModel()->DetailsList2;
    for (int i = 0; i < list.count(); ++i)
      if (list.At(i)->MenuItemID == item) return i;
    // The failure is recorded but does not stop the test, so the caller goes on with row -1.
    ADD_FAILURE() << "no row for " << item;
    return -1;
  }
  // The click selects the row and transfer() moves the selection inside the dialog. Nothing
  // reaches the server before done().
  void Move(bool left, int item) {
    left ? dialog.list1Clicked(RowOf(true, item)) : dialog.list2Clicked(RowOf(false, item));
    dialog.transfer();
  }
  // Bodies come in the order sent, refused calls included, so a retry shows up as one more entry.
  std::vector<json> TransferBodies() {
    std::vector<json> bodies;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == "/api/Order/transfer-items") bodies.push_back(json::parse(r.Body));
    return bodies;
  }
  std::string LineOf(const Order& order, int item) {
    for (const auto& l : order.GetAllDetails())
      if (l->MenuItemID == item) return l->ID.value_or("");
    return {};
  }
  std::vector<int> Items(const std::string& orderID) {
    const auto order = CO::ReadRecord<Order>(Server().OrderText(orderID).value_or("{}"));
    std::vector<int> items;
    if (order)
      for (const auto& l : order->GetAllDetails()) items.push_back(l->MenuItemID);
    std::sort(items.begin(), items.end());
    return items;
  }
  std::vector<int> HeldItems() {
    std::vector<int> items;
    for (const auto& l : OrderManager::CurrentOrder()->GetAllDetails()) items.push_back(l->MenuItemID);
    std::sort(items.begin(), items.end());
    return items;
  }
  // The page's transfer button with the dialog's showings acting as given.
  std::vector<std::string> Transfer(std::vector<DialogAnswer> answers, std::vector<std::function<void()>> showings) {
    // The router answers the dialogs during this one call and is gone afterwards, so its list of
    // dialogs shown is taken before returning.
    ScopedRouter router;
    router->Route(dialog);
    // Each function serves one showing, in the order given.
    for (auto& s : showings) router->When(VelkTransferItems::Name, std::move(s));
    for (auto& a : answers) router->Script.Then(std::move(a));
    Run(page->TransferItemAsync());
    // However the transfer ended, the dialog must not be left open.
    EXPECT_FALSE(dialog.isOpen());
    return router->Shown();
  }

  VelkTransferItems dialog;
  std::string held, other;
};

TEST_F(TransferItemsTest, OneLineEachWayMovesTheSameLinesOnTheServer) {
  // The line ids are kept out here because they can be read only once the dialog has its orders
  // and before the lines move, yet they are compared after it has closed.
  std::string plain, plain3;
  const auto shown = Transfer({Pick(other, Me())}, {[&] {
                                plain = LineOf(*dialog.viewModel()->Order1, Plain);
                                plain3 = LineOf(*dialog.viewModel()->Order2, Plain3);
                                Move(true, Plain);
                                // A selection on the right drops the one on the left.
                                dialog.list1Clicked(RowOf(true, Plain2));
                                dialog.list2Clicked(RowOf(false, Plain3));
                                // The one line selected is the right-hand one, and IsTransferTo
                                // false means the move goes from right to left.
                                EXPECT_EQ(dialog.viewModel()->SelectedItems.size(), 1u);
                                EXPECT_FALSE(dialog.viewModel()->IsTransferTo);
                                dialog.transfer();
                                dialog.done();
                              }});
  EXPECT_EQ(shown, (std::vector<std::string>{"VelkOrderSelectDialog", "VelkTransferItems"}));
  const auto bodies = TransferBodies();
  // There are two calls, one for each direction, and the one filling the held order goes first.
  // The size is asserted because the entries are read next.
  ASSERT_EQ(bodies.size(), 2u);
  // Each call names the lines moved onto its to-order.
  EXPECT_EQ(bodies[0], json({{"toOrderID", held}, {"fromOrderID", other}, {"addedItems", {plain3}}}));
  EXPECT_EQ(bodies[1], json({{"toOrderID", other}, {"fromOrderID", held}, {"addedItems", {plain}}}));
  EXPECT_EQ(HeldItems(), Sorted({Plain2, Plain3}));
  EXPECT_EQ(Items(other), Sorted({Plain, Noodles}));
}

TEST_F(TransferItemsTest, ALineMovedAcrossAndBackIsNotSentAndCloseSendsNothing) {
  Transfer({Pick(other, Me())}, {[&] {
             Move(true, Plain);
             Move(false, Plain);
             // Plain is back, so the left side has its two lines again.
             EXPECT_EQ(dialog.viewModel()->DetailsList1.count(), 2);
             dialog.done();
           }});
  const auto bodies = TransferBodies();
  ASSERT_EQ(bodies.size(), 2u);
  // Both calls are still sent, with empty lists: what counts is where a line ends up, not the
  // moves made.
  EXPECT_EQ(bodies[0]["addedItems"], json::array());
  EXPECT_EQ(bodies[1]["addedItems"], json::array());
  EXPECT_EQ(HeldItems(), Sorted({Plain, Plain2}));

  Server().ClearRequests();
  const auto before = OrderManager::CurrentOrder();
  Transfer({Pick(other, Me())}, {[&] {
             Move(true, Plain);
             dialog.close();
           }});
  EXPECT_TRUE(TransferBodies().empty());
  // The pointers are compared, so closing must leave the very same order object on the page and
  // not an equal one read again.
  EXPECT_EQ(OrderManager::CurrentOrder(), before);
  EXPECT_EQ(Items(other), Sorted({Plain3, Noodles}));
}

TEST_F(TransferItemsTest, ARefusedSecondCallKeepsTheDialogAndTheRetrySendsOnlyIt) {
  // The first call goes through, the next is refused once.
  Server().InjectFault("POST", "/api/Order/transfer-items", standins::Fault::Refuse(400, "Busy", 1));
  // The fault added last is used first: Pass lets one call through, then Refuse turns one down,
  // and the third call meets no fault.
  Server().InjectFault("POST", "/api/Order/transfer-items", standins::Fault::Pass(1));
  Transfer({Pick(other, Me())}, {[&] {
             Move(true, Plain);
             Move(false, Noodles);
             dialog.done();
             EXPECT_TRUE(dialog.isOpen());
             EXPECT_EQ(TransferBodies().size(), 2u);
             // The first is applied: the lists stay as they are.
             dialog.list1Clicked(RowOf(true, Plain2));
             // Plain went out and Noodles came in, so the left side has two lines. A move at this
             // point would leave one, and the retry would no longer match what the server has
             // already applied.
             dialog.transfer();
             EXPECT_EQ(dialog.viewModel()->DetailsList1.count(), 2);
             dialog.done();
           }});
  const auto bodies = TransferBodies();
  ASSERT_EQ(bodies.size(), 3u);
  // The retry repeats the second call alone. Sending the first again would ask for Noodles to be
  // moved a second time.
  EXPECT_EQ(bodies[2], bodies[1]);
  EXPECT_EQ(bodies[1]["toOrderID"], other);
  EXPECT_TRUE(Toasts.empty());  // silent
  EXPECT_EQ(HeldItems(), Sorted({Plain2, Noodles}));
  EXPECT_EQ(Items(other), Sorted({Plain, Plain3}));
}

TEST_F(TransferItemsTest, ClosingAfterOnlyTheFirstCallShowsTheServersHeldOrder) {
  Server().InjectFault("POST", "/api/Order/transfer-items", standins::Fault::Refuse(400, "Busy", 1));
  Server().InjectFault("POST", "/api/Order/transfer-items", standins::Fault::Pass(1));
  Transfer({Pick(other, Me())}, {[&] {
             Move(false, Noodles);
             // The first call brings Noodles to the held order. The second has no lines to move
             // but is sent all the same, and it is the one refused.
             dialog.done();
             dialog.close();
           }});
  // The server changed the held order although the transfer was not completed, so the page must
  // show three lines after closing.
  EXPECT_EQ(HeldItems(), Sorted({Plain, Plain2, Noodles}));
}

TEST_F(TransferItemsTest, PickingAgainAnotherServersOrderAndAnUnreadableOrder) {
  struct Case {
    const char* name;
    std::shared_ptr<Staff> staff;
    std::vector<DialogAnswer> answers;
    // How often the transfer dialog itself appears; zero means the attempt ends before it.
    int showings;
    std::vector<std::string> shown;
    bool toast;
  };
  const auto ann = std::make_shared<Staff>(std::string("Ann"));  // holds no right
  // Taken before the loop, which signs in other staff.
  const auto manager = StateManager::CurrentStaff();
  // A passcode covers one question only. Ann's first passcode lets her start the transfer, and
  // picking Sam's order asks for another, so the granted case needs two passcodes around the pick.
  const Case cases[] = {
      {"nothing picked", manager, {ScriptedPresenter::Closed()}, 0, {"VelkOrderSelectDialog"}, false},
      {"picked again, then nothing", manager, {Pick(other, "Alex"), ScriptedPresenter::Closed()}, 1,
       {"VelkOrderSelectDialog", "VelkTransferItems", "VelkOrderSelectDialog"}, false},
      {"transfer refused", ann, {ScriptedPresenter::Closed()}, 0, {"VelkPasscodeInputDialog"}, false},
      {"another server's order refused", ann,
       {ScriptedPresenter::Passcode("1234"), Pick(other, "Sam"), ScriptedPresenter::Closed()}, 0,
       {"VelkPasscodeInputDialog", "VelkOrderSelectDialog", "VelkPasscodeInputDialog"}, false},
      {"another server's order granted", ann,
       {ScriptedPresenter::Passcode("1234"), Pick(other, "Sam"), ScriptedPresenter::Passcode("1234")}, 1,
       {"VelkPasscodeInputDialog", "VelkOrderSelectDialog", "VelkPasscodeInputDialog", "VelkTransferItems"}, false},
      {"the picked order cannot be read", manager, {Pick("no-such-order", "Alex")}, 0, {"VelkOrderSelectDialog"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::SetStaff(c.staff);
    Toasts.clear();
    std::vector<std::function<void()>> showings;
    // The case named here goes back to the picker; the others with a showing just close. The
    // references stay good because the functions run inside Transfer, within the same round.
    for (int i = 0; i < c.showings; ++i) showings.push_back([&] { c.name == std::string("picked again, then nothing") ? dialog.reselect() : dialog.close(); });
    const auto shown = Transfer(c.answers, showings);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Toasts.size(), c.toast ? 1u : 0u);
    if (c.toast) {
      EXPECT_EQ(Toasts[0], Globals::GetTranslatedString("TransferOrderUnreadable"));
    }
    // The requests are not cleared between cases, so a call sent in an earlier one would show here
    // too.
    EXPECT_TRUE(TransferBodies().empty());
  }
}

TEST_F(TransferItemsTest, TheDialogOnScreen) {
  test::OrderDialogLayer layer;
  // This is the layer's own dialog, not the fixture's member, which is not used in this test.
  auto* shown = layer.Find<VelkTransferItems>(VelkTransferItems::Name);
  ASSERT_TRUE(shown);
  // The local name hides the fixture's id: here it is the order itself.
  auto held = CO::GetOrder();
  auto theirs = CO::GetOrder(other);
  ASSERT_TRUE(held && theirs);
  auto guard = DialogManager::TryOpen();
  DialogRequest request;
  request.Dialog = VelkTransferItems::Name;
  request.Payload = VelkTransferItems::Orders(held, theirs);
  // The answer is not waited for yet, because it comes only after the taps below have closed the
  // dialog.
  auto answer = DialogManager::Show(std::move(request));
  ASSERT_TRUE(layer.WaitOpen(shown));
  EXPECT_EQ(layer.Page().FindAll("transferLeft").size(), 2);
  layer.Page().Tap(layer.Page().FindAll("transferLeft").front());
  layer.Tap("transferMove");
  // The two lines of the other order and the one just moved across.
  EXPECT_EQ(layer.Page().FindAll("transferRight").size(), 3);
  layer.Page().Tap(layer.Page().FindAll("transferRight").front());
  layer.Page().Screenshot("dialog-transfer-items");
  layer.Tap("transferClose");
  // Closing answers with None, and waiting here lets the pending task finish before the test ends.
  EXPECT_EQ(QCoro::waitFor(std::move(answer)).Result, DiagResult::None);
}

}  // namespace
}  // namespace velk
