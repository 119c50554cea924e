/*
 * Settles journal entries left behind by card sales, by comparing each with the state of its order
 * on the order server and, for a bare reference, with the card terminal. Run does the blocking
 * work and raises SweptEvent at most once; Start wraps it in a background job that a shared atomic
 * flag keeps from overlapping another started one. An entry is dropped only on a definite answer,
 * and a missing answer leaves it for a later sweep. What cannot be recorded is marked stranded,
 * which is the state Stranded lists and Dismiss requires. MayChangeOrders reads the same journal
 * to hold back changes to orders with unsettled entries.
 */
#include "shell/core/CardSaleSweep.h"

#include "shell/core/CardWork.h"

#include <algorithm>

#include <atomic>
#include <exception>
#include <functional>

#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/Order.h"
#include "model/TerminalSetting.h"
#include "model/ToastEvents.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"

namespace velk {
namespace {

using CP = CommunicationPayment;

void Report(const std::string& message) { LoggingService::LogPaymentEvent(std::string("credit"), message); }

std::string Describe(const CardSaleEntry& e) {
  return e.KindName() + " " + e.Key() + " of order " + e.OrderOf() + " (reference " + e.PaymentReference() + ")";
}

// What the order server says of an entry's order.
struct OrderState {
  bool Known = false;   // the server answered
  bool Closed = false;  // paid, void, or gone
  std::shared_ptr<Order> Read;
};

OrderState StateOf(const std::string& orderID) {
  OrderState state;
  const OptString text = CommunicationOrder::GetOrderString(orderID);
  // No text means no answer, which leaves Known false; an empty text is an answer and means the
  // order is gone.
  if (!text) return state;
  state.Known = true;
  if (text->empty()) {
    state.Closed = true;  // removed
    return state;
  }
  state.Read = CommunicationOrder::ReadRecord<Order>(*text);
  if (!state.Read) {
    // A reply that cannot be read counts as no answer, so the entry is neither dropped nor
    // stranded because of it.
    state.Known = false;
    return state;
  }
  const std::string status = state.Read->OrderStatus.value_or("");
  state.Closed = status == "paid" || status == "void" || status == "closed";
  return state;
}

OptString NumberOf(const OrderState& order) { return order.Read ? order.Read->AdjustedOrderNumber() : std::nullopt; }

std::atomic<bool>& Running() {
  static std::atomic<bool> running{false};
  return running;
}

}  // namespace

void CardSaleSweep::Run() {
  const CardSaleJournal journal = CardSaleJournal::Local();
  bool changed = false;
  for (const CardSaleEntry& entry : journal.Entries()) {
    // Work on a card transaction is recorded by whoever acts on that transaction next.
    if (CardWork::IsTransactionWork(entry)) continue;
    // Caught per entry, so one failing lookup or journal write does not keep the sweep from the
    // remaining entries.
    try {
      // A card order is not an order: its payment page settles its sale.
      if (entry.Key().starts_with(CardSaleJournal::KeyOf(CardWorkKind::CardOrder, std::string()))) continue;
      const OrderState order = StateOf(entry.OrderOf());
      if (!order.Known) continue;
      const bool sale = entry.KindName() == CardWorkKind::Sale;
      // Tested before Closed, so a sale its order already lists is dropped even while that order
      // is open.
      if (sale && order.Read && entry.IsAmong(order.Read->PaymentList)) {
        journal.Drop(entry.Key());
        Report("The card-sale journal's sweep dropped a recorded " + Describe(entry));
        changed = true;
        continue;
      }
      if (!order.Closed) continue;
      if (entry.Record) {
        // Only a true result is reported and counted as a change; otherwise the sweep stays silent
        // about this entry.
        if (journal.MarkStranded(entry.Key(), NumberOf(order))) {
          Report("A kept " + Describe(entry) + " cannot be recorded: its order is closed or gone");
          changed = true;
        }
        continue;
      }
      // A reference alone: the terminal is asked once whether the card was charged.
      const auto settings = Globals::TerminalSettings();
      // Without settings there is no terminal to ask, so the reference stays for a later sweep.
      if (!settings) continue;
      const auto found = CP::LookUpTransaction(entry.Reference, settings->CreditTerminalType,
                                               settings->CreditTerminalIP,
                                               settings->GetDefaultPortForCCTerminalType());
      // A failed lookup says nothing about the charge, so it must be told apart from "not sold"
      // before the drop below; dropping here could lose the only trace of a charged card.
      if (found.Result == CP::LookUp::Status::Failed) {
        Report("The card-sale journal's sweep could not look up " + Describe(entry));
        continue;
      }
      if (!found.Sold()) {
        journal.Drop(entry.Key());
        Report("The card-sale journal's sweep dropped a sale never made: " + Describe(entry));
        changed = true;
        continue;
      }
      const CreditTransactionNew record = entry.EBTType ? CreditTransactionNew(*found.Record, entry.EBTType)
                                                        : CreditTransactionNew(*found.Record, entry.Surcharge);
      // The record is kept before the entry is marked. If marking throws, a later sweep finds the
      // record and takes the branch above without asking the terminal again.
      journal.KeepRecord(entry.Key(), record);
      journal.MarkStranded(entry.Key(), NumberOf(order));
      Report("The card-sale journal's sweep found a sale on the terminal whose order is closed or gone: " +
             Describe(entry));
      changed = true;
    } catch (const std::exception& e) {
      Report("The card-sale journal's sweep failed on " + Describe(entry) + ": " + e.what());
    }
  }
  if (changed) SweptEvent.Raise();
}

void CardSaleSweep::Start() {
  // exchange sets the flag and returns its former value in one step, so of two simultaneous calls
  // just one starts a job.
  if (Running().exchange(true)) return;
  PeripheralService::StartJob(
      [] {
        Run();
        Running() = false;
      },
      [](const std::exception& e) {
        // Cleared on failure as well as on success; a flag left set would turn every later Start
        // into a no-op.
        Running() = false;
        Report(std::string("The card-sale journal's sweep failed: ") + e.what());
      });
}

QCoro::Task<> CardSaleSweep::RunOnWorkerAsync() {
  std::function<bool()> work = [] {
    Run();
    // The value only satisfies RunOnWorker<bool>; the awaited result is discarded.
    return true;
  };
  co_await PeripheralService::RunOnWorker<bool>(std::move(work), false);
}

bool CardSaleSweep::MayChangeOrders(const std::vector<std::string>& orderIDs) {
  // One read of the journal for all the orders.
  std::vector<CardSaleEntry> kept = CardSaleJournal::Local().Entries();
  // A kept void, return or refund of one of its transactions does not hold an order: the void
  // of the order records it first.
  std::erase_if(kept, [&](const CardSaleEntry& e) {
    // Drops what does not block: transaction work, and entries of orders not asked about. With an
    // empty orderIDs nothing remains and the change is allowed.
    return CardWork::IsTransactionWork(e) || std::find(orderIDs.begin(), orderIDs.end(), e.OrderOf()) == orderIDs.end();
  });
  if (kept.empty()) return true;
  const CardSaleEntry& first = kept.front();
  // The message names just the first blocking entry, by its amount when a record exists and
  // otherwise by its reference.
  const std::vector<std::string> args{first.Record ? DecimalUtil::ToMoney(first.Record->TotalAmount)
                                                   : first.Reference.value_or("")};
  ToastEvents::ErrorToastEvent(StringUtil::Format(Globals::GetTranslatedString("OrderHasKeptCardSale"), args));
  return false;
}

std::vector<CardSaleEntry> CardSaleSweep::Stranded() {
  std::vector<CardSaleEntry> stranded;
  try {
    for (auto& e : CardSaleJournal::Local().Entries())
      if (e.Stranded) stranded.push_back(std::move(e));
  } catch (const std::exception& e) {
    // The caller gets a list without the unread entries instead of an exception.
    Report(std::string("The card-sale journal could not be read: ") + e.what());
  }
  return stranded;
}

bool CardSaleSweep::Dismiss(const std::string& key, const Staff& by) {
  if (!by.HasPermission({PermissionType::FullAccessOrders})) return false;
  const CardSaleJournal journal = CardSaleJournal::Local();
  const auto entry = journal.Find(key);
  // Looked up afresh rather than taken from the caller's list, so an entry that has left the
  // journal since it was shown gives false.
  if (!entry || !entry->Stranded) return false;
  journal.Drop(key);
  Report("A stranded " + Describe(*entry) + " was dismissed by " + by.NickName.value_or("") + " (staff " +
         std::to_string(by.ID) + ") as settled at the back office");
  return true;
}

}  // namespace velk
