// The floor plan's order actions (void, discount, tip, server, combine, share, to go) and party
// actions (combine parties, combine checks, switch table, clear, print the party's checks).
#include <algorithm>
#include <map>
#include <set>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderServerCall.h"
#include "shell/core/StateManager.h"
#include "views/floor/FloorPlan.h"
#include "views/order/OrderVoid.h"

namespace velk {
namespace {

using CO = CommunicationOrder;


std::string Tr(const char* key) { return Globals::GetTranslatedString(key); }

}  // namespace

// ---- Order actions --------------------------------------------------------------------------

QCoro::Task<> FloorPlan::HandleActionAsync(ActionType action, std::string partyID) {
  // PageLife is made before the first suspension and tested after a prompt, because the page can
  // be gone by the time staff answer. partyID is taken by value, so the coroutine frame keeps its
  // own copy across the waits.
  const PageLife life(this);
  switch (action) {
    case ActionType::VoidOrders:
      co_await VoidOrder();
      break;
    case ActionType::DiscountAll: {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::DiscountAll);
      if (!life || !allowed) break;
      // The order is read after the permission prompt, so the existing discount names come from
      // the order that is current now, not when the action began.
      const auto order = OrderManager::CurrentOrder();
      std::vector<std::string> names;
      if (order)
        for (const auto& d : order->DiscountList)
          if (d && d->Name) names.push_back(*d->Name);
      const auto discount = co_await DialogManager::PromptAmountPercentDialog(std::string("Order Discount"), 1, names, true);
      if (!life || !discount) break;
      // A missing name and an empty one both fall back to "Order Discount", so the server gets a
      // non-empty name either way.
      const OptString name = discount->Name && !discount->Name->empty() ? discount->Name : OptString("Order Discount");
      const OptString type = discount->IsPercent ? "Percent" : "Amount";
      // Capturing locals by reference works here because the call is awaited in the same
      // statement: the suspended coroutine frame keeps them alive until it returns.
      auto changed = co_await CallOrderServerAsync([&] { return CO::UpdateOrderDiscount(name, type, discount->Value); });
      // No page test is needed first, since the toast goes through StateManager and touches no
      // page member.
      if (!changed) StateManager::ErrorToastEvent(Tr("FailedDiscount"));
      break;
    }
    case ActionType::TipAdjust: {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TipAdjust);
      if (!life || !allowed) break;
      // The permission is the only gate applied here; the dialog's answer changes nothing in this
      // flow.
      const bool tipped = co_await DialogManager::PromptTipsDialog();
      (void)tipped;
      break;
    }
    case ActionType::ChangeServer: {
      const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::ChangeServer);
      if (!life || !allowed) break;
      // The prompt and ChangeStaff both work by nickname, so staff without one are left out. A
      // missing staff list leaves the choices empty.
      std::vector<std::string> nicks;
      if (const auto staffs = BranchData::GetStaffs())
        for (const auto& s : *staffs)
          if (s && s->NickName) nicks.push_back(*s->NickName);
      const OptString chosen = co_await DialogManager::PromptSelectionDialog(nicks, std::string("Assign to Staff"));
      if (life && chosen && !chosen->empty()) co_await CallOrderServerAsync([&] { return CO::ChangeStaff(chosen); });
      break;
    }
    case ActionType::Combine: {
      // The approver's record is asked for rather than a yes or no, because the nickname is passed
      // to the server with the combine.
      const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::CombineOrder);
      if (!life || !approver) break;
      const auto chosen = co_await DialogManager::PromptPartyOrderSelectionDialog(
          0, std::string("Select Order"), std::string("combined with"), std::string("Done"));
      if (!life || chosen.empty()) break;
      const std::string me = SignedInNick();
      // One order of another server is enough to ask for the second permission. With "Ann" signed
      // in, two orders of Ann pass straight through, while one of Ann and one of Bob ask for
      // FullAccessOrders.
      const bool others = std::any_of(chosen.begin(), chosen.end(), [&](const auto& o) { return o && o->ServerName != me; });
      if (others) {
        const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders);
        if (!life || !allowed) break;
      }
      // The order IDs and table names are gathered separately because several orders can sit at
      // one table. Orders at T1, T2 and T1 give three IDs but only T1 and T2 as tables, in the
      // order first seen.
      std::vector<std::string> ids;
      std::vector<std::string> tables;
      for (const auto& o : chosen) {
        if (!o) continue;
        ids.push_back(o->OrderID.value_or(""));
        const std::string t = o->TableName.value_or("");
        if (!t.empty() && std::find(tables.begin(), tables.end(), t) == tables.end()) tables.push_back(t);
      }
      const OptString by = approver->NickName;
      // The party moves to the other orders' tables only once the server has combined them.
      const auto combined = co_await CallOrderServerAsync([&] { return CO::CombineOrders(ids, by); });
      if (!life || !combined) break;
      co_await CallOrderServerAsync([&] { return CO::CopyPartyToTables(partyID, tables); });
      break;
    }
    case ActionType::ShareTable:
      co_await ShareTable();
      break;
    case ActionType::ChangeOrderType: {
      const std::string toGo = Tr("ToGoText/Text");
      std::vector<std::string> choices;
      choices.push_back(toGo);
      const OptString chosen = co_await DialogManager::PromptSelectionDialog(choices, Tr("OrderTypeText/Text"));
      // The prompt returns the label shown, so the answer is compared with the translated text,
      // while the server gets the fixed words "to go" in every language.
      if (life && chosen && *chosen == toGo)
        co_await CallOrderServerAsync([] { return CO::UpdateOrderType(std::string("to go"), std::nullopt); });
      break;
    }
    default:
      break;
  }
}

// Asks for an approver first, then hands the page and that staff record to
// ConfirmAndVoidCurrentOrder, which does the rest. Without an approver nothing is confirmed or
// voided.
QCoro::Task<> FloorPlan::VoidOrder() {
  const PageLife life(this);
  const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::VoidOrders);
  if (!life || !approver) co_return;
  co_await ConfirmAndVoidCurrentOrder(this, approver);
}

// ---- Party actions --------------------------------------------------------------------------

QCoro::Task<> FloorPlan::HandlePartyActionAsync(ActionType action, std::string partyID, std::string tableName) {
  const PageLife life(this);
  switch (action) {
    case ActionType::CombineParty:
      co_await CombineParty(partyID);
      break;
    case ActionType::Combine: {
      const auto approver = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::CombineOrder);
      if (!life || !approver) break;
      const OptString by = approver->NickName;
      // Reading, grouping, locking and combining run as one piece of work inside a single order
      // server call, rather than one awaited call per group.
      co_await CallOrderServerAsync([&] {
        std::map<std::string, std::vector<std::shared_ptr<Order>>> groups;
        // Orders without a group ID are left out. If group A has three orders and group B one, A
        // is combined and B stays as it is, since a group needs at least two.
        for (const auto& o : CO::GetOrdersInParty(partyID))
          if (o && o->OrderGroupID && !o->OrderGroupID->empty()) groups[*o->OrderGroupID].push_back(o);
        for (auto& [group, orders] : groups) {
          if (orders.size() < 2) continue;
          // The oldest order leads the list. Orders created at 12:05, 12:01 and 12:09 are sent as
          // 12:01, 12:05, 12:09: the leader first, the rest in party order.
          const auto first = *std::min_element(orders.begin(), orders.end(),
                                               [](const auto& a, const auto& b) { return a->Created < b->Created; });
          // A group whose oldest order cannot be locked is skipped, and the loop goes on with the
          // next group.
          if (!CO::LockOrder(first->ID)) continue;
          std::vector<std::string> ids;
          ids.push_back(first->ID.value_or(""));
          for (const auto& o : orders)
            if (o != first) ids.push_back(o->ID.value_or(""));
          CO::CombineOrders(ids, by);
          // Clears the current order so that none of the orders just merged stays current.
          OrderManager::SetCurrentOrder(nullptr);
        }
      });
      break;
    }
    case ActionType::SwitchTable:
      co_await SwitchPartyTable(partyID);
      break;
    // Clears without asking; whoever raises the action chooses between this and ConfirmClearParty,
    // which ends in the same call after a question.
    case ActionType::ClearParty:
      co_await CallOrderServerAsync([&] { return CO::ClearParty(partyID); });
      break;
    case ActionType::ConfirmClearParty: {
      const bool yes = co_await DialogManager::PromptMessageAsync(
          std::string("Not all orders have been paid. Are you sure you want to clear party?"), std::string("No"),
          std::string("Yes"));
      if (life && yes) co_await CallOrderServerAsync([&] { return CO::ClearParty(partyID); });
      break;
    }
    case ActionType::PrintCheck:
      co_await PrintPartyCheck(partyID);
      // The preview belongs to the page, so the page is tested again after the printing has
      // finished.
      if (life) co_await ShowPartyPreviewAsync(tableName, partyID);
      break;
    default:
      break;
  }
}

QCoro::Task<> FloorPlan::CombineParty(std::string partyID) {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::CombineOrder);
  if (!life || !allowed) co_return;
  auto chosen = co_await DialogManager::PromptPartySelectionDialog(partyID, 0, std::string("Select Party"),
                                                                   std::string("combined with"), std::string("Done"));
  // An empty selection ends the action before the server is called.
  if (!life || chosen.empty()) co_return;
  co_await CallOrderServerAsync([&] { return CO::CombineParties(partyID, chosen); });
}

QCoro::Task<> FloorPlan::SwitchPartyTable(std::string partyID) {
  const PageLife life(this);
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::SwitchTable);
  if (!life || !allowed) co_return;
  auto tables = co_await CallOrderServerAsync([] { return CO::GetTables(); });
  if (!life) co_return;
  // A failed call yields an empty list instead of ending the action, so the prompt still opens,
  // without names.
  std::vector<std::string> names = tables.value_or(std::vector<std::string>{});
  // The sort compares characters, not numbers: "T10" comes before "T2".
  std::sort(names.begin(), names.end());
  const OptString chosen = co_await DialogManager::PromptSelectionDialog(names, std::string("Select new table"));
  if (life && chosen && !chosen->empty()) co_await CallOrderServerAsync([&] { return CO::SetPartyTable(partyID, chosen); });
}

QCoro::Task<> FloorPlan::PrintPartyCheck(std::string partyID) {
  const std::string busy = "Finalizing orders";
  // The same text is passed when blocking and unblocking, so keep the two calls in step.
  co_await StateManager::BlockUI(true, busy);
  const auto party = CO::GetParty(partyID);
  for (const auto& o : party->Orders) {
    if (!o || o->OrderStatus == TableStrings::PAID) continue;
    // An order another terminal holds is left alone.
    if (!CO::LockOrder(o->OrderID)) continue;
    // Sending and marking name no order, so the sequence matters: lock, send, print, then mark. An
    // order returned by the send becomes current before its check is printed.
    if (auto sent = CO::SendOrderDetails()) OrderManager::SetCurrentOrder(sent);
    CommunicationPrinter::PrintOrder(o->OrderID);
    CO::MarkCheckRequested();
  }
  // After the loop none of the printed orders is left as the current one.
  OrderManager::SetCurrentOrder(nullptr);
  co_await StateManager::BlockUI(false, busy);
}

}  // namespace velk
