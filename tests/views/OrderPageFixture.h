#pragma once
// The order page on the order-server stand-in with the demo branch: a page shown with a
// current order, the manager signed in, the busy overlay and info toasts recorded, and the
// requests the stand-in received.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderTreeHooks.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "views/order/OrderPage.h"
#include "views/order/OrderViewModel.h"

namespace velk::test {

using CO = CommunicationOrder;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using RowType = OrderTreeRowType;

constexpr int ManagerID = 1;  // "1234", every permission
// Demo branch items picked for what they ask: SoldOut for a confirmation, Scale and OpenPrice for
// a typed number, BeefNoodles for a required choice.
constexpr int Plain = 1002, Plain2 = 1301, Plain3 = 1302, SoldOut = 1005, BeefNoodles = 1101, Scale = 1803, OpenPrice = 1804, Combo = 1601;

// A picked entry is answered in Items, whereas typed digits travel as the answer's text.
inline DialogAnswer Choose(const std::string& entry) {
  DialogAnswer a = ScriptedPresenter::Button(DiagResult::Primary);
  a.Items = {entry};
  return a;
}
inline DialogAnswer Typed(const std::string& digits) { return ScriptedPresenter::Button(DiagResult::Primary, digits); }
inline DialogAnswer Yes() { return ScriptedPresenter::Button(DiagResult::Primary); }
class OrderPageFixture : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // Without the demo branch the rest cannot be built. Tear-down still runs then and finds an
    // empty page.
    if (HasFatalFailure()) return;
    OrderTreeView::ResetForTests();
    OrderViewModel::ResetForTests();
    // The hook that was installed before is kept and put back in tear-down.
    previousTree_ = OrderTreeHooks::Set(OrderTreeView::Shared());
    StateManager::SetCurrentPOSState(POS_STATE::ORDER);
    busy_ = ScopedSubscription<const void*, const BlockEventArgs&>(
        StateManager::POSIsBusyEvent, [this](const void*, const BlockEventArgs& e) { Busy.push_back(e.IsBlock); });
    infos_ = ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&>(
        StateManager::ToastEvent, [this](const void*, NoticeType type, const std::optional<std::string>& text) {
          // Other kinds of toast are left out of this list.
          if (type == NoticeType::Info) Infos.push_back(text.value_or(""));
        });
    OrderPage::ResetScannerForTests();
    page = std::make_unique<OrderPage>();
    vm = page->viewModel();
  }
  void TearDown() override {
    page.reset();
    busy_.Reset();
    infos_.Reset();
    // The handler is dropped without being run, so nothing is sent for a page that is gone.
    PageRegistry::SetLeaveHandler(nullptr);
    OrderManager::ResetForTests();
    OrderViewModel::ResetForTests();
    OrderTreeView::ResetForTests();
    OrderTreeHooks::Set(previousTree_);
    DemoBranchFixture::TearDown();
  }

  // A new order of that type, current and shown by the page.
  void Open(const std::string& type = "stay") {
    const std::string id = Server().CreateOrder(PosID, type);
    ASSERT_TRUE(CO::LockOrder(id));
    page->NavigatedTo(QVariant());
  }
  // Menu 0 stands in when no menu is selected. A failed assertion leaves just this helper, not the
  // calling test.
  void Add(int item) { ASSERT_TRUE(vm->AddToItemOrder(vm->SelectedMenu() ? vm->SelectedMenu()->Id : 0, item, Decimal())); }
  void SendLines() { ASSERT_TRUE(vm->Send()); }
  void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
  OrderTreeView& Tree() { return vm->OrderView(); }
  // The first row of that type, or null. The tree owns it, so fetch it again after the order
  // changes.
  const OrderTreeViewItem* Row(RowType type) {
    for (const auto& row : Tree().Items())
      if (row->ObjectType == type) return row.get();
    return nullptr;
  }
  void SelectOnly(const OrderTreeViewItem* row) {
    ASSERT_NE(row, nullptr);
    Tree().SetSelectionMode(false);
    Tree().DeselectAll();
    // Toggling selects the row because everything was deselected just before.
    vm->ToggleSelection(row->ObjectID);
  }
  std::vector<std::string> Shown(const ScriptedPresenter& p) {
    std::vector<std::string> names;
    for (const auto& r : p.Requests) names.push_back(r.Dialog);
    return names;
  }
  std::size_t Lines() { return OrderManager::CurrentOrder() ? OrderManager::CurrentOrder()->GetAllDetails().size() : 0; }

  std::unique_ptr<OrderPage> page;
  OrderViewModel* vm = nullptr;
  std::vector<bool> Busy;
  std::vector<std::string> Infos;

 private:
  std::shared_ptr<IOrderTree> previousTree_;
  ScopedSubscription<const void*, const BlockEventArgs&> busy_;
  ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&> infos_;
};

}  // namespace velk::test
