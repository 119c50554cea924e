/*
 * Carries a void from the question to the cash drawer in one coroutine. The first half only asks,
 * and after each prompt it checks that the page still exists. The second half starts when the UI
 * is blocked; from there the page is no longer checked, so the work runs on to its end even if the
 * page closes. The outcome starts as Stopped and changes only once the order server has answered.
 */
#include "views/order/OrderVoid.h"

#include <functional>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/PaymentStrings.h"
#include "model/StoredValue.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"

namespace velk {

// The approver is taken by value so that the coroutine keeps its own reference while it is
// suspended.
QCoro::Task<VoidOutcome> ConfirmAndVoidCurrentOrder(const QObject* page, std::shared_ptr<Staff> approver) {
  const PageLife life(page);
  const bool yes = co_await DialogManager::PromptMessageAsync(Globals::GetTranslatedString("VoidDeleteAll"),
                                                             std::string("No"), std::string("Yes"));
  if (!life || !yes) co_return VoidOutcome::Stopped;
  std::vector<std::string> reasons;
  for (const auto& r : BranchData::GetVoidReasons())
    if (r) reasons.push_back(*r);
  const OptString reason = co_await DialogManager::PromptSelectionDialog(reasons, Globals::GetTranslatedString("SelectVoid"));
  // A closed dialog and an empty reason are treated alike: nothing is voided without a reason
  // text.
  if (!life || !reason || reason->empty()) co_return VoidOutcome::Stopped;
  // Read after both prompts, so it is the order current at this moment. The shared pointer keeps
  // it alive through the awaits below, where its ID and payments are still needed.
  const auto order = OrderManager::CurrentOrder();
  if (!order || !approver) co_return VoidOutcome::Stopped;
  const auto staff = StateManager::CurrentStaff();
  const OptString voidBy = staff ? staff->NickName.value_or("") : std::string();

  // From here each path must reach the BlockUI(false) at the end. An early co_return in between
  // would leave the UI blocked.
  co_await StateManager::BlockUI(true, std::string("Preparing To Void Transactions"));
  VoidOutcome outcome = VoidOutcome::Stopped;
  // Card payments first: one that cannot be voided stops the void.
  const bool cardsVoided = co_await OrderManager::VoidCCTransactions();
  if (cardsVoided) {
    if (!CommunicationOrder::VoidOrder(order->ID, reason, voidBy, approver->NickName, true)) {
      StateManager::ErrorToastEvent(std::string("There was an error voiding"));
      outcome = VoidOutcome::Refused;
    } else {
      outcome = VoidOutcome::Voided;
      // House-account payments go back to their accounts once the order is void, in payment order.
      std::vector<std::shared_ptr<HouseAccountTransactionDTO>> refunds;
      bool cash = false;
      for (const auto& p : order->PaymentList) {
        if (!p) continue;
        if (p->PaymentType == PaymentStrings::CASH) cash = true;
        // A house-account payment without a customer ID has no account to go back to and is passed
        // over, as is one for which no transaction could be created.
        if (p->PaymentType == PaymentStrings::HOUSE_ACCOUNT && p->CustomerID && !p->CustomerID->empty())
          if (auto t = CreateRefundCreditTransaction(p->CustomerID, p->PaidAmount, order->ID, order->AdjustedOrderNumber()))
            refunds.push_back(t);
      }
      if (!refunds.empty()) {
        // The list is captured by copy, so the worker owns what it reads.
        std::function<bool()> work = [refunds] { return CommunicationCloud::NewHouseAccountHistory(refunds); };
        const bool refunded = co_await PeripheralService::RunOnWorker<bool>(std::move(work), false);
        // A failed refund is reported but does not change the outcome: the order is already void
        // and stays Voided.
        if (!refunded) {
          StateManager::ErrorToastEvent(Globals::GetTranslatedString("FailedHouseAccountRefund"));
          LoggingService::LogPaymentEvent(std::string(PaymentStrings::HOUSE_ACCOUNT),
                                          "Refund of voided order " + order->ID.value_or("") + " refused by the cloud");
        }
      }
      // Opens the drawer once, however many cash payments there were.
      if (cash) CommunicationPrinter::OpenCashDrawer();
    }
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
  co_return outcome;
}

}  // namespace velk
