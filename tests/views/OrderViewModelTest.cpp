// The order view model on the order-server stand-in: the requests its operations build from the
// tree's rows (and that the stand-in accepts), the panels, the menus, the flags, failures, the
// order switch and the slip.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "services/PeripheralService.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/StandinFixture.h"
#include "views/OrderViewsSupport.h"
#include "views/order/OrderViewModel.h"

namespace velk::test {
namespace {

using CO = CommunicationOrder;
using Type = OrderTreeRowType;

class OrderViewModelTest : public velk::testing::OrderServerFixture {
 protected:
  void SetUp() override {
    OrderServerFixture::SetUp();
    OrderTreeView::ResetForTests();
    OrderViewModel::ResetForTests();
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    ASSERT_TRUE(BranchData::Load(Branch().dump()).Ok);
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
    vm = OrderViewModel::GetInstance();
  }
  void TearDown() override {
    OrderViewModel::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    BranchData::ResetForTests();
    OrderServerFixture::TearDown();
  }
  // The stand-in's small branch, item 1 in variant group 1, and what a test adds.
  virtual nlohmann::json Branch() const {
    auto branch = nlohmann::json::parse(standins::BranchCatalog::StubBranchText());
    branch["MenuItems"][0]["VariantGroups"] = {{{"MenuItemID", 1}, {"VariantGroupID", 1}}};
    return branch;
  }

  // A new order of that type, current on this terminal and shown by the page.
  void Open(const std::string& type, const std::optional<std::string>& table = std::nullopt) {
    const std::string id = Server().CreateOrder(PosID, type);
    ASSERT_TRUE(CO::LockOrder(id));
    if (table) ASSERT_TRUE(vm->UpdateOrderType(type, table));
    vm->Reset(true);
  }
  OrderTreeView& Tree() { return vm->OrderView(); }
  const OrderTreeViewItem* Row(Type type, int depth = -2) {
    for (const auto& row : Tree().Items())
      if (row->ObjectType == type && (depth == -2 || row->Depth == depth)) return row.get();
    return nullptr;
  }
  void SelectOnly(const OrderTreeViewItem* row) {
    ASSERT_NE(row, nullptr);
    Tree().SetSelectionMode(false);
    Tree().DeselectAll();
    vm->ToggleSelection(row->ObjectID);
  }
  nlohmann::json LastBody() { return nlohmann::json::parse(Last().Body); }

  // A line of item 1 with modifier 101 and a combo line of item 3 whose part (item 4) has
  // modifier 101 too.
  void BuildLineAndCombo() {
    Open("stay");
    ASSERT_TRUE(vm->AddToItemOrder(1, 1, Decimal()));
    ASSERT_TRUE(vm->SelectModifierForOrder(101));
    ASSERT_TRUE(vm->AddToItemOrder(1, 3, Decimal()));
    ComboItem side;
    side.SectionID = "S1";
    side.MenuItemID = 4;
    ASSERT_TRUE(vm->AddComboItemToOrder(side, Decimal()));
    ASSERT_EQ(Tree().Find(Tree().SelectedItems().front())->ObjectType, Type::ComboOrderDetail);
    ASSERT_TRUE(vm->SelectModifierForOrder(101));
  }

  OrderViewModel* vm = nullptr;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
};

// The ids of the rows a chain names: L line, C combo line, P combo part, M1/M2 modifiers.
std::string Resolve(const std::string& pattern, const std::map<std::string, std::string>& ids) {
  std::string out, token;
  auto flush = [&] {
    if (token.empty()) return;
    out += ids.count(token) ? ids.at(token) : token;
    token.clear();
  };
  for (char ch : pattern) {
    if (ch == ',') {
      flush();
      out += ',';
    } else {
      token += ch;
    }
  }
  flush();
  return out;
}

TEST_F(OrderViewModelTest, RequestsFromRowsNameWhatTheStandInFinds) {
  BuildLineAndCombo();
  const auto* line = Row(Type::OrderDetails);
  const auto* part = Row(Type::ComboOrderDetail);
  const auto* modifier = Row(Type::ModifierDetail, 1);
  const auto* partModifier = Row(Type::ModifierDetail, 2);
  ASSERT_TRUE(line && part && modifier && partModifier);
  std::map<std::string, std::string> ids{{"L", *line->ObjectID},       {"C", *part->ParentObjectID},
                                         {"P", *part->ObjectID},       {"M1", *modifier->ObjectID},
                                         {"M2", *partModifier->ObjectID}, {"I", "101"}};

  // New special requests: a modifier is named by its modifier item id.
  SpecialRequest request;
  request.ID = 201;
  SpecialRequestPrefix prefix;
  prefix.Type = "no";
  const struct {
    const char* name;
    Type type;
    int depth;
    const char* requestType;
    const char* chain;
  } added[] = {
      {"line", Type::OrderDetails, 0, "special_request", "L"},
      {"combo part", Type::ComboOrderDetail, 1, "combo_special_request", "C,P"},
      {"modifier of a line", Type::ModifierDetail, 1, "modifier_special_request", "L,I"},
      {"modifier of a combo part", Type::ModifierDetail, 2, "combo_modifier_special_request", "C,P,I"},
  };
  for (const auto& c : added) {
    SCOPED_TRACE(c.name);
    SelectOnly(Row(c.type, c.depth));
    EXPECT_TRUE(vm->AddSpecialRequest(request, prefix, std::nullopt));
    const auto body = LastBody();
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]["requestType"], c.requestType);
    EXPECT_EQ(body[0]["detailParentID"], Resolve(c.chain, ids));
    EXPECT_EQ(body[0]["prefix"], "no");
    EXPECT_EQ(body[0]["requestID"], 201);
  }
  EXPECT_TRUE(Toasts.empty());

  // Existing rows: every special request now has a row; an existing request under a modifier
  // names the modifier by its row key. Rows are looked up afresh: replies rebuild them.
  const auto requestUnder = [&](const std::string& parentKey) -> std::string {
    for (const auto& row : Tree().Items())
      if (row->ObjectType == Type::SpecialRequestDetail && row->ParentObjectID == parentKey) return *row->ObjectID;
    return "missing";
  };
  const struct {
    const char* name;
    std::string key;
    const char* itemType;
    const char* quantityChain;  // "" for none
    const char* priceChain;
  } existing[] = {
      {"line", ids["L"], "detail", "", ""},
      {"combo part", ids["P"], "combo_detail", "C", "C"},
      {"modifier of a line", ids["M1"], "modifier", "L", "L"},
      {"modifier of a combo part", ids["M2"], "combo_modifier", "P", "C,P"},
      {"request of a line", requestUnder(ids["L"]), "special_request", "L", "L"},
      {"request of a combo part", requestUnder(ids["P"]), "combo_special_request", "C,P", "C,P"},
      {"request of a modifier", requestUnder(ids["M1"]), "modifier_special_request", "L,M1", "L,M1"},
      {"request of a part's modifier", requestUnder(ids["M2"]), "combo_modifier_special_request", "C,P,M2", "C,P,M2"},
  };
  for (const auto& c : existing) {
    SCOPED_TRACE(c.name);
    const OrderTreeViewItem* row = Tree().Find(c.key);
    ASSERT_NE(row, nullptr);
    const std::string itemID = row->ObjectType == Type::ModifierDetail ? std::to_string(row->ItemID) : c.key;
    const int quantity = row->Qty + 1;

    SelectOnly(row);
    EXPECT_TRUE(vm->IncrementQty());
    auto body = LastBody();
    EXPECT_EQ(body[0]["itemID"], itemID);
    EXPECT_EQ(body[0]["itemType"], c.itemType);
    EXPECT_EQ(body[0]["detailParentID"],
              *c.quantityChain ? nlohmann::json(Resolve(c.quantityChain, ids)) : nlohmann::json(nullptr));
    EXPECT_EQ(body[0]["quantity"], quantity);
    EXPECT_EQ(Tree().Find(c.key)->Qty, quantity);

    SelectOnly(Tree().Find(c.key));
    EXPECT_TRUE(vm->PriceOverride(Decimal(3)));
    body = LastBody();
    EXPECT_EQ(body[0]["detailParentID"],
              *c.priceChain ? nlohmann::json(Resolve(c.priceChain, ids)) : nlohmann::json(nullptr));
  }
  EXPECT_TRUE(Toasts.empty());

  // Deleting a combo part's modifier names the part alone; the stand-in finds and drops it.
  SelectOnly(Tree().Find(ids["M2"]));
  EXPECT_TRUE(vm->DeleteSelectedItems(std::string("wrong")));
  EXPECT_EQ(LastBody()[0]["detailParentID"], ids["P"]);
  EXPECT_EQ(Tree().Find(ids["M2"]), nullptr);
}

TEST_F(OrderViewModelTest, OperationsThatHaveNothingToSendSendNothing) {
  BuildLineAndCombo();
  const auto* modifier = Row(Type::ModifierDetail, 1);
  const std::size_t before = Server().Requests().size();
  Tree().SetSelectionMode(true);
  Tree().DeselectAll();
  vm->ToggleSelection(modifier->ObjectID);
  vm->ToggleSelection(Row(Type::ComboOrderDetail)->ObjectID);
  const struct {
    const char* name;
    std::function<bool()> op;
  } cases[] = {
      {"negative value", [&] { return vm->AddToItemOrder(1, 1, Decimal(-1)); }},
      {"negative price", [&] { return vm->PriceOverride(Decimal(-1)); }},
      {"two rows for a modifier", [&] { return vm->SelectModifierForOrder(101); }},
      {"two rows for a variant", [&] { return vm->SelectVariantForOrder(1); }},
      {"a combo choice for two rows", [&] { return vm->AddComboItemToOrder(ComboItem(), Decimal()); }},
      {"discount without a selected line", [&] { return vm->ApplyDiscount(std::nullopt, false, Decimal(1)); }},
      {"comp without a selected line", [&] { return vm->ApplyComp(); }},
      {"seat without a selected line", [&] { return vm->UpdateItemsToSeat(2); }},
      {"no note", [&] { return vm->SetNote(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.op());
  }
  EXPECT_EQ(Server().Requests().size(), before);
  // Moving to a seat clears the selection in every case.
  EXPECT_EQ(Tree().SelectedItemsCount(), 0);
}

TEST_F(OrderViewModelTest, AddingSelectsTheNewLineOnItsSeatAndOpensItsPanel) {
  Open("stay", std::string("T1"));
  ASSERT_TRUE(vm->OrderBySeat());
  ASSERT_TRUE(vm->UpdateNumberOfGuests(3));
  ASSERT_EQ(vm->SeatList().count(), 4);  // shared, 1, 2, 3
  EXPECT_EQ(*vm->SeatList().At(0)->Key, "0");
  EXPECT_EQ(*vm->SeatList().At(3)->Text, "3");
  vm->ToggleSelection(std::string("3"));
  ASSERT_TRUE(vm->AddToItemOrder(1, 1, Decimal()));
  EXPECT_EQ(LastBody()["seat"], 3);
  EXPECT_EQ(LastBody()["staff"], StaffNick);
  const auto* line = Tree().Find(Tree().SelectedItems().front());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ItemID, 1);
  // Item 1 is multi-priced with the add-ons group (type "1"): a variant group and the sides.
  EXPECT_TRUE(vm->ShowVariantModifiers());
  EXPECT_EQ(vm->Variants().count(), 1);
  EXPECT_EQ(vm->Variants().At(0)->Items.size(), 2u);
  EXPECT_EQ(vm->Sides().count(), 1);
  EXPECT_EQ(vm->Requests().count(), 0);
  EXPECT_EQ(vm->MenuGridMarginBottom(), 110);
  // The panel marks the line's chosen modifiers when it is filled.
  ASSERT_TRUE(vm->SelectModifierForOrder(101));
  vm->UpdateMenuItemSelection();
  EXPECT_TRUE(vm->Sides().At(0)->Items[0]->IsSelected);
  EXPECT_FALSE(vm->Sides().At(0)->Items[1]->IsSelected);
  // Two rows close the panel and empty the combo list.
  Tree().SetSelectionMode(true);
  vm->ToggleSelection(Row(Type::ModifierDetail)->ObjectID);
  EXPECT_FALSE(vm->ShowVariantModifiers());
  EXPECT_EQ(vm->MenuGridMarginBottom(), 0);
  EXPECT_FALSE(vm->ComboItemListID());
  EXPECT_EQ(vm->ItemCount(), 1);
}

TEST_F(OrderViewModelTest, FlagsFollowTheOrderAndTheBranch) {
  const struct {
    const char* type;
    std::optional<std::string> table;
    bool dinein;
  } cases[] = {{"stay", std::string("T1"), true}, {"stay", std::nullopt, false}, {"to go", std::string("T1"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Open(c.type, c.table);
    EXPECT_EQ(vm->IsDineinOrder(), c.dinein);
    EXPECT_EQ(vm->CanTransferDish(), c.dinein);
    EXPECT_EQ(vm->CanSeat(), c.dinein);  // the branch orders by seat
    EXPECT_TRUE(vm->CanSchedule());
    EXPECT_TRUE(vm->CanSpecialRequest());
  }
  // Special requests are looked at again after every load of the reference data.
  auto branch = Branch();
  branch["SpecialRequestPrefixes"] = nlohmann::json::array();
  // So is delay send, announced when the page comes back.
  branch["PosDisplaySetting"]["DelaySend"] = false;
  ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
  EXPECT_FALSE(vm->CanSpecialRequest());
  QSignalSpy schedule(vm, &OrderViewModel::CanScheduleChanged);
  vm->Reset(false);
  EXPECT_FALSE(vm->CanSchedule());
  EXPECT_GE(schedule.count(), 1);
  QSignalSpy modes(vm, &OrderViewModel::SendModeChanged);
  EXPECT_EQ(vm->SendMode().toStdString(), "Send all");
  vm->ChangeSelectionMode();
  EXPECT_EQ(vm->SendMode().toStdString(), "Send selected");
  EXPECT_EQ(vm->NotSelectionMode().toStdString(), "Single select");
  EXPECT_EQ(modes.count(), 1);
}

TEST_F(OrderViewModelTest, UpdateStaffRenamesTheServerOnSuccessOnly) {
  Open("to go");
  const auto order = vm->Order();
  std::vector<std::string> names;
  ScopedSubscription<const _VelkModelBase*, std::string_view> sub(
      order->PropertyChanged, [&](const _VelkModelBase*, std::string_view n) { names.emplace_back(n); });
  EXPECT_TRUE(vm->UpdateStaff(std::string("Bo")));
  EXPECT_EQ(order->ServerName, "Bo");
  EXPECT_EQ(names, std::vector<std::string>{"ServerName"});
  EXPECT_EQ(vm->Order(), order);  // no new order is taken
  Server().InjectFault("POST", "/api/Order/staff", standins::Fault::Refuse(500, "down"));
  EXPECT_FALSE(vm->UpdateStaff(std::string("Cy")));
  EXPECT_EQ(order->ServerName, "Bo");
}

TEST_F(OrderViewModelTest, AFailedCallChangesNothing) {
  Open("stay");
  ASSERT_TRUE(vm->AddToItemOrder(1, 2, Decimal()));
  const auto order = vm->Order();
  const auto rows = Keys(Tree());
  const struct {
    const char* name;
    std::function<bool()> op;
    bool toast;
  } cases[] = {
      // The stand-in refuses a quantity below 1: a PATCH fails silently.
      {"PATCH", [&] { return vm->DecrementQty(); }, false},
      {"POST", [&] { return vm->AddToItemOrder(1, 999, Decimal()); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Toasts.clear();
    Tree().SetSelected(rows.front(), true);
    EXPECT_FALSE(c.op());
    EXPECT_EQ(Toasts.size(), c.toast ? 1u : 0u);
    EXPECT_EQ(vm->Order(), order);
    EXPECT_EQ(Keys(Tree()), rows);
  }
  EXPECT_EQ(Toasts.front(), "Menu item 999 was not found.");
  // A reply that is not an order counts as none.
  Server().InjectFault("POST", "/api/Order/guests", standins::Fault::Refuse(200, "[1]"));
  EXPECT_FALSE(vm->UpdateNumberOfGuests(2));
  EXPECT_EQ(vm->Order(), order);
}

TEST_F(OrderViewModelTest, AnOrderSwitchClosesThePanelsOfThePreviousOrder) {
  Open("stay");
  ASSERT_TRUE(vm->AddToItemOrder(1, 3, Decimal()));  // a combo: its sections fill the list
  ASSERT_TRUE(vm->ComboItemListID());
  ASSERT_EQ(vm->ComboItemList().count(), 1);
  // Another order becomes current while the combo line is selected.
  bool closedBeforeRebuild = false;
  ScopedSubscription<const void*, const std::shared_ptr<Order>&> after(
      OrderManager::OrderChangedEvent, [&](const void*, const std::shared_ptr<Order>&) {
        closedBeforeRebuild = vm->ComboItemList().count() == 0 && !vm->ShowVariantModifiers();
      });
  const std::string other = Server().CreateOrder(PosID, "to go");
  ASSERT_TRUE(CO::LockOrder(other));
  EXPECT_TRUE(closedBeforeRebuild);
  EXPECT_EQ(Tree().OrderID(), other);
  EXPECT_EQ(vm->OrderTypeName().toStdString(), "To Go");
  EXPECT_EQ(Tree().SelectedItemsCount(), 0);
}

TEST_F(OrderViewModelTest, WithoutAnOrderNothingReadsThroughIt) {
  vm->Reset(true);
  EXPECT_EQ(vm->ItemCount(), 0);
  EXPECT_FALSE(vm->IsDineinOrder());
  EXPECT_EQ(vm->SeatList().count(), 0);
  vm->set_Order(nullptr);
  EXPECT_FALSE(vm->UpdateStaff(std::string("Bo")));  // the stand-in holds no order for us
  EXPECT_EQ(vm->MenuList().count(), 1);
  EXPECT_EQ(vm->MenuItemList().count(), 5);  // a two-level menu shows its own tiles
  EXPECT_FALSE(vm->SelectedMenuCategory());
}

// ---------------------------------------------------------------------------
// Menus on a branch with a scheduled menu and a three-level menu.

class OrderMenuTest : public OrderViewModelTest {
 protected:
  nlohmann::json Branch() const override {
    auto branch = OrderViewModelTest::Branch();
    auto& menus = branch["Menus"];
    auto food = menus[0];
    // Lunch: only 11:00-14:00 on Wednesdays (2024-05-01 is one).
    auto lunch = food;
    lunch["Id"] = 2;
    lunch["IsUsingSchedule"] = true;
    lunch["Schedules"] = {{{"DayOfWeek", 3}, {"TimePeriods", {{{"StartTime", "11:00:00"}, {"EndTime", "14:00:00"}}}}}};
    // Dinner: 17:00-22:00.
    auto dinner = lunch;
    dinner["Id"] = 3;
    dinner["Schedules"][0]["TimePeriods"][0] = {{"StartTime", "17:00:00"}, {"EndTime", "22:00:00"}};
    // Three levels: category 1 (visible) and category 9 (not in the reference data).
    auto bar = food;
    bar["Id"] = 4;
    bar["Is3LevelMenu"] = true;
    bar["MenuCategories"].push_back({{"MenuCategoryID", 9}, {"OrderIndex", 1}, {"Items", food["MenuCategories"][0]["Items"]}});
    // Three levels without a visible category.
    auto hidden = bar;
    hidden["Id"] = 5;
    hidden["MenuCategories"].erase(0);
    menus = {food, lunch, dinner, bar, hidden};
    return branch;
  }
  PinnedOrderContext clock;  // 13:05
};

TEST_F(OrderMenuTest, TheMenuCascade) {
  vm->Reset(true);
  std::vector<int> ids;
  for (const auto& m : vm->MenuList().Items()) ids.push_back(m->Id);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 5}));  // dinner is out of its hours
  const struct {
    int menu;
    int categories;
    bool categorySelected;
    int tiles;
  } cases[] = {
      {1, 0, false, 5},  // two levels: the menu's own tiles
      {4, 1, true, 5},   // three levels: the first visible category and its items
      {5, 0, false, 0},  // three levels, nothing visible: no tiles
      {1, 0, false, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.menu);
    for (const auto& m : vm->MenuList().Items())
      if (m->Id == c.menu) vm->SetSelectedMenu(m);
    EXPECT_EQ(vm->MenuCategoryList().count(), c.categories);
    EXPECT_EQ(bool(vm->SelectedMenuCategory()), c.categorySelected);
    EXPECT_EQ(vm->MenuItemList().count(), c.tiles);
  }
}

// ---------------------------------------------------------------------------
// The slip of a to-go order.

class OrderSlipTest : public OrderViewModelTest {
 protected:
  void SetUp() override {
    OrderViewModelTest::SetUp();
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
  }
  void TearDown() override {
    http::CloseIdleConnections();
    companion_.Stop();
    PeripheralService::ResetForTests();
    OrderViewModelTest::TearDown();
  }
  nlohmann::json Branch() const override {
    auto branch = OrderViewModelTest::Branch();
    branch["PrinterSetting"] = {{"PrinterNumSlip", slip}};
    return branch;
  }
  std::size_t Slips() {
    // The slip is posted on a worker.
    std::size_t n = 0;
    for (int i = 0; i < 50; ++i) {
      n = 0;
      for (const auto& r : companion_.Requests()) n += r.Path.find("printv2/slip") != std::string::npos;
      if (n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return n;
  }
  bool slip = true;
  standins::CompanionServiceServer companion_;
};

TEST_F(OrderSlipTest, SendPrintsTheSlipOfAToGoOrderOnly) {
  Open("stay");
  ASSERT_TRUE(vm->AddToItemOrder(1, 2, Decimal()));
  EXPECT_TRUE(vm->Send());
  EXPECT_EQ(Slips(), 0u);
  Open("to go");
  ASSERT_TRUE(vm->AddToItemOrder(1, 2, Decimal()));
  EXPECT_TRUE(vm->Send());
  EXPECT_EQ(Last().Path, "/api/Details/send/all");
  EXPECT_EQ(Slips(), 1u);
}

}  // namespace
}  // namespace velk::test
