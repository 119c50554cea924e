/*
 * Drives the card transactions screen: row taps choose what the keypad, receipt, void and return
 * act on, and coroutine handlers talk to the card terminal and the order server. Two pointers
 * carry the selection: gridRow_ is the tapped row, and selected_ is the same row while its tip may
 * be edited, otherwise null. Terminal work is written to CardWork before the server is asked to
 * record it and dropped once the server has stored it. After a wait, handlers test a PageLife
 * before touching members, because the page can be destroyed meanwhile. QML enters through the
 * small lower-case methods at the end.
 */
#include "views/transactions/CreditTransactionsPage.h"

#include <QPointer>

#include <QCoroFuture>

#include <any>
#include <functional>
#include <exception>
#include <stdexcept>

#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/Staff.h"
#include "model/TerminalSetting.h"
#include "model/ToastEvents.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/CardWork.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using CP = CommunicationPayment;
using Ptr = CreditTransactionsPage::Ptr;

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// With nobody signed in there is no staff record, so the answer is false.
bool Holds(PermissionType permission) {
  const auto staff = StateManager::CurrentStaff();
  return staff && staff->HasPermission({permission});
}

// Drops the decimal point, sign and any other character: "12.34" becomes "1234". The keypad
// appends its next digit to this.
std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

// Touches no page member, so a handler can still await it when its page is gone.
QCoro::Task<> LowerOverlay() { co_await StateManager::BlockUI(false, std::string("Please Wait")); }

}  // namespace

void RegisterTransactionPages() {
  PageRegistry::Register(POS_STATE::CCTRANSACTION, QStringLiteral("CreditTransactionsPage.qml"));
  RegisterBatchSummaryDialog();
}

// The view model is a shared instance that outlives the page, so the connection takes the page as
// its context object and ends with it. The dialog is created with the page as its parent.
CreditTransactionsPage::CreditTransactionsPage(QObject* parent)
    : _ViewModelBase(parent), vm_(CreditTransactionViewModel::GetInstance()), batchDialog_(new BatchSummaryDialog(this)) {
  connect(vm_, &CreditTransactionViewModel::rowsReplaced, this, [this] { Guarded([&] { FollowRows(); }); });
}

CreditTransactionsPage::~CreditTransactionsPage() = default;

// ---- Entering and leaving ---------------------------------------------------------------------

void CreditTransactionsPage::NavigatedTo() {
  vm_->LoadOpenTrans();
  SetSelected(nullptr);
  gridRow_ = nullptr;
  // Read again on each entry, since a different member of staff may be signed in; Editable depends
  // on it for later row taps.
  CanTipAdjust = Holds(PermissionType::TipAdjust);
  Q_EMIT canTipAdjustChanged();
  // SetSelected stays silent when nothing was selected, yet gridRow_ has been cleared too, so the
  // signal is sent here in any case.
  Q_EMIT selectionChanged();
  // Entering again while already shown refreshes the state above but does not register a second
  // leave handler.
  if (shown_) return;
  shown_ = true;
  // The registry holds the handler independently of the page, so it captures a QPointer, which
  // turns null when the page is deleted.
  QPointer<CreditTransactionsPage> self(this);
  PageRegistry::SetLeaveHandler([self](const QString&) {
    if (self) self->NavigatedFrom();
  });
}

void CreditTransactionsPage::NavigatedFrom() {
  // Leaving can be reported twice, by the leave handler and by QML's destroyed(). The first call
  // clears shown_ and the second finds nothing to do.
  if (!shown_) return;
  shown_ = false;
  // Must come before the selection is cleared, because the save reads selected_.
  SaveSelectedTip();
  SetSelected(nullptr);
  gridRow_ = nullptr;
  Q_EMIT selectionChanged();
}

// ---- The grid ---------------------------------------------------------------------------------

bool CreditTransactionsPage::Editable(const CreditTransactionNew& t) const {
  // A missing status reads as empty text, which matches none of the accepted ones, so such a row
  // is not editable.
  const std::string status = t.Status.value_or("");
  return CanTipAdjust && !t.IsBatchClosed &&
         (status == "Approved" || status == "Pending Adjust" || status == "Tip Adjust");
}

void CreditTransactionsPage::SetSelected(Ptr transaction) {
  // Compares objects, not references: a new row object for the same transaction counts as a
  // change.
  if (selected_ == transaction) return;
  selected_ = std::move(transaction);
  Q_EMIT selectionChanged();
}

Ptr CreditTransactionsPage::SelectedRow() const { return gridRow_; }

// Looks the row up by its object, so gridRow_ has to be renewed whenever the rows are replaced;
// FollowRows does that. -1 means no row is selected.
int CreditTransactionsPage::selectedIndex() const { return gridRow_ ? vm_->Model()->IndexOf(gridRow_.get()) : -1; }

QString CreditTransactionsPage::tipText() const {
  return selected_ ? QString::fromStdString(DecimalUtil::ToMoney(selected_->TipAmount)) : QString();
}

void CreditTransactionsPage::SaveSelectedTip() {
  // Without the changed flag nothing is sent, so merely tapping through rows records no tips.
  if (selected_ && selected_->IsTipsChanged) vm_->UpdateTip(selected_->POSReferenceNumber, selected_->TipAmount, selected_);
}

void CreditTransactionsPage::SelectionChanged(int index) {
  // A new tap starts the large-tip questions afresh, even when the index turns out to have no row.
  AskCount = 0;
  const Ptr row = vm_->Model()->At(index);
  // An index without a row leaves the present selection as it is.
  if (!row) return;
  // The tip typed for the previous row is recorded while selected_ still points to it.
  SaveSelectedTip();
  gridRow_ = row;
  // A row that cannot take a tip still becomes gridRow_, so it can be printed or voided while the
  // keypad ignores it.
  SetSelected(Editable(*row) ? row : nullptr);
  // Moving between two rows that are not editable leaves selected_ null both times and SetSelected
  // silent; this signal is what updates selectedIndex.
  Q_EMIT selectionChanged();
}

void CreditTransactionsPage::FollowRows() {
  // Becomes null when the lookup finds no such transaction, and the grid then shows no selected
  // row.
  if (gridRow_) gridRow_ = vm_->Find(gridRow_->POSReferenceNumber);
  if (selected_) {
    const Ptr now = vm_->Find(selected_->POSReferenceNumber);
    // The tip is carried over only if the row object really changed, the old one holds an unsaved
    // tip and the new one does not; a tip already pending on the new row wins.
    if (now && now != selected_ && selected_->IsTipsChanged && !now->IsTipsChanged) {
      // The typed tip goes with its transaction into the new row.
      now->TipAmount = selected_->TipAmount;
      now->IsTipsChanged = true;
    }
    if (now && !Editable(*now)) {
      // The transaction can have changed state since it was tapped, for instance through a batch
      // close, and then the keypad must let go of it.
      selected_ = nullptr;
    } else if (now) {
      selected_ = now;
    }
    // A row that left the list keeps its object: its unsaved tip is still recorded on leaving.
  }
  Q_EMIT selectionChanged();
}

// sortIndicatorAscending_ holds the direction the next tap on the same column will use, while
// shownAscending_ holds the one in use now. Three taps on one new column sort descending,
// ascending, descending, leaving the indicator true, false, true.
void CreditTransactionsPage::Sorting(const std::string& key) {
  if (sortedColumn_ != key) sortIndicatorAscending_ = false;  // a new column has no indicator yet
  // Has to be worked out before sortedColumn_ takes the new key, or the comparison would hold for
  // any column.
  const bool indicatorAscending = sortedColumn_ == key && sortIndicatorAscending_;
  sortedColumn_ = key;
  // The first tap sorts descending, each further tap reverses.
  const bool ascending = indicatorAscending;
  vm_->Sort(ascending, key);
  sortIndicatorAscending_ = !indicatorAscending;
  shownAscending_ = ascending;
  Q_EMIT sortChanged();
}

void CreditTransactionsPage::PrevDateClick() { vm_->SetStart(vm_->Start().AddDays(-1)); }

void CreditTransactionsPage::NextDateClick() { vm_->SetStart(vm_->Start().AddDays(1)); }

void CreditTransactionsPage::DatesChanged(const DateTime& date) { vm_->SetStart(date); }

void CreditTransactionsPage::OpenTransClick() { vm_->LoadOpenTrans(); }

QCoro::Task<> CreditTransactionsPage::InvoiceSearchClickAsync() {
  const PageLife life(this);
  const OptString text = co_await DialogManager::PromptStringInputDialog(Tr("SearchInvoiceNum"), InputType::String,
                                                                         std::nullopt);
  // No text means the prompt gave no answer, and the current search stays.
  if (!life || !text) co_return;
  // An empty answer puts the translated caption in place of a search text.
  vm_->SetInvoiceSearch(text->empty() ? Tr("SearchInvoiceNum") : *text);
}

QCoro::Task<> CreditTransactionsPage::SummaryClickAsync() {
  const PageLife life(this);
  // The dialog is filled before it is shown. If TryOpen gives no guard, nothing opens, but the
  // dialog keeps the fresh figures.
  batchDialog_->Reload(vm_->GetSummary());
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return;
  DialogRequest request;
  request.Dialog = BatchSummaryDialog::Name;
  // Handed over as a QPointer, so the payload turns null rather than dangling if the page and its
  // dialog are deleted.
  request.Payload = QPointer<BatchSummaryDialog>(batchDialog_);
  co_await DialogManager::Show(std::move(request));
}

// Used for voids, returns and refunds the server has stored; they print with a zero subtotal and
// tax. A null record prints nothing.
void CreditTransactionsPage::Print(const std::shared_ptr<CreditTransactionNew>& stored) {
  if (stored) CommunicationPrinter::Print(stored, Decimal(), Decimal(), true);
}

QCoro::Task<> CreditTransactionsPage::PrintClickAsync() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  if (!life) co_return;
  // Copies the shared pointer, so the row stays alive for the whole block even if the rows are
  // replaced.
  if (const Ptr row = gridRow_) {
    // Both stay zero when the transaction names no order or the order is not found; the receipt is
    // printed all the same.
    Decimal subtotal, tax;
    if (!row->OrderID.value_or("").empty())
      if (const auto order = CO::GetOrder(row->OrderID)) {
        subtotal = order->SubtotalAmount();
        tax = order->TotalTaxAmount();
      }
    CommunicationPrinter::Print(row, subtotal, tax, true);
  }
  co_await LowerOverlay();
}

// ---- Tips -------------------------------------------------------------------------------------

void CreditTransactionsPage::TakeTip(const Decimal& amount) {
  if (!selected_) return;
  // A tip of 1000 or more is refused three times with a question, and the fourth try since the
  // last row tap goes through. AskCount then stays at 3, so further large amounts on that row are
  // taken without asking.
  if (amount >= Decimal(1000) && AskCount < 3) {
    ToastEvents::InfoToastEvent(StringUtil::Format("Are you sure the customer tipped {0}?",
                                                   std::vector<std::string>{DecimalUtil::ToMoney(amount)}));
    ++AskCount;
    return;
  }
  // Transactions with an EBT type and returned ones take no tip, so the typed amount is dropped.
  if (!selected_->EBTType.value_or("").empty() || selected_->IsReturned) return;
  // This flag makes SaveSelectedTip record the amount and FollowRows carry it to a replaced row.
  selected_->IsTipsChanged = true;
  selected_->TipAmount = amount;
  // The row object was changed in place, which the model cannot notice by itself.
  vm_->Model()->Refresh();
  Q_EMIT selectionChanged();
}

void CreditTransactionsPage::KeypadNumberClicked(const std::string& key) {
  if (!selected_) return;
  // Digits enter from the right: a tip of 12.34 and the key "5" give "12345", which is then
  // converted back to an amount.
  const std::string digits = DigitsOf(selected_->TipAmount.ToString()) + key;
  TakeTip(StringUtil::ToDecimal(digits, true));
}

void CreditTransactionsPage::KeypadDeleteClicked() {
  if (!selected_) return;
  // Removes the last cent digit: 12.34 times 10 is 123.4, floored to 123, divided by 100 gives
  // 1.23. Repeating it ends at 0.
  TakeTip((selected_->TipAmount * Decimal(10)).Floor() / Decimal(100));
}

QCoro::Task<> CreditTransactionsPage::TipAdjustClickAsync() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, Tr("WaitingForCardTerminalText/Text"));
  if (!life) co_return;
  // The selection follows its reference through the reload, its unsaved tip with it.
  vm_->ReloadData();
  // Runs after the reload so that the tip is saved with the current row object, and before the
  // adjustment so that this pass includes it.
  SaveSelectedTip();
  const int failed = co_await vm_->TipAdjustAsync(true);
  if (failed < 1)
    ToastEvents::SuccessToastEvent(std::string("Tips Adjusted Successfully"));
  else
    ToastEvents::ErrorToastEvent(std::to_string(failed) + " cards failed to adjust");
  // The message and the overlay need no page, so both are dealt with before the page is tested
  // again; only the reload below depends on it.
  co_await LowerOverlay();
  if (!life) co_return;
  vm_->ReloadData();
}

// ---- Kept work --------------------------------------------------------------------------------

bool CreditTransactionsPage::RecordKept(const CardSaleEntry& entry) {
  using CardWork::Shown;
  // The server's open transactions are consulted first, so work that already arrived is dropped
  // instead of being recorded twice. If they cannot be read the entry stays kept, because nobody
  // can tell whether it was recorded.
  switch (CardWork::ShownIn(entry, CO::TryGetOpenCreditTransactions())) {
    case Shown::Unreadable: return false;
    case Shown::Done: CardWork::Drop(entry); return true;
    case Shown::NotDone: break;
  }
  // A void is recorded by its reference alone, while a return or refund sends the whole kept
  // record.
  const std::string kind = entry.KindName();
  std::shared_ptr<CreditTransactionNew> stored;
  if (kind == CardWorkKind::Void)
    stored = CO::VoidTransaction(entry.Reference);
  else if (kind == CardWorkKind::Return)
    stored = CO::ReturnTransaction(*entry.Record);
  else
    stored = CO::RefundTransaction(*entry.Record);
  // A refused record leaves the entry in place for a later attempt.
  if (!stored) return false;
  CardWork::Drop(entry);
  Print(stored);
  return true;
}

bool CreditTransactionsPage::RecordAllKept(const std::string& kind) {
  bool all = true;
  // RecordKept stands before "&& all" so that one failure does not stop the remaining entries from
  // being tried. With nothing kept the result is true.
  for (const auto& entry : CardWork::AllKept())
    if (kind.empty() || entry.KindName() == kind) all = RecordKept(entry) && all;
  vm_->RefreshKept();
  return all;
}

// Both arguments are taken by value, since a reference could dangle once the coroutine has been
// suspended.
QCoro::Task<> CreditTransactionsPage::AskToRecord(std::string kind, OptString reference) {
  const PageLife life(this);
  while (true) {
    // Looked up anew on each round: if the entry has been recorded elsewhere meanwhile, there is
    // nothing left to ask. Answering No leaves it kept.
    const auto kept = CardWork::Kept(kind, reference);
    if (!kept) co_return;
    const bool again = co_await DialogManager::PromptMessageAsync(Tr("CardWorkNotRecorded"), std::string("No"),
                                                                  std::string("Yes"));
    if (!life || !again) co_return;
    if (RecordKept(*kept)) co_return;
  }
}

// ---- Void, return and refund -----------------------------------------------------------------

QCoro::Task<> CreditTransactionsPage::VoidClickAsync() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, Tr("WaitingForCardTerminalText/Text"));
  if (!life) co_return;
  // Keeps its own pointer to the tapped row, because gridRow_ may be replaced or cleared while the
  // prompts and the terminal are awaited.
  const Ptr row = gridRow_;
  if (!row) {
    co_await LowerOverlay();
    co_return;
  }
  // An EBT transaction is given back as a return instead of a void. The kind also names the kept
  // entry, so lookup, keeping and dropping must all use the same one.
  const bool ebt = row->TransactionType == std::string(CardWork::EBTTransactionType);
  const std::string kind = ebt ? CardWorkKind::Return : CardWorkKind::Void;
  const OptString reference = row->POSReferenceNumber;
  if (const auto kept = CardWork::Kept(kind, reference)) {
    // Done at the terminal already: only the record is missing.
    if (!RecordKept(*kept)) ToastEvents::ErrorToastEvent(Tr("CardWorkStillNotRecorded"));
  } else if (!row->IsBatchClosed && row->Status != std::string(CreditTransactionNew::STATUS_VOID) && !row->IsReturned) {
    // Staff whose nickname is on the transaction are first asked for the void permission alone.
    // For other staff, or if that is not granted, the second prompt names both permissions.
    bool permitted = false;
    const auto staff = StateManager::CurrentStaff();
    if (staff && row->ServerName == staff->NickName)
      permitted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::VoidTransactions, false);
    if (!life) co_return;
    if (!permitted) {
      std::vector<PermissionType> both;  // built apart: no initializer list may live across an await
      both.push_back(PermissionType::VoidTransactions);
      both.push_back(PermissionType::FullAccessOrders);
      permitted = co_await DialogManager::PromptStaffPermissionDialog(std::move(both));
    }
    if (!life) co_return;
    // Refused whatever the permission prompts answered; nothing goes to the terminal.
    if (row->InvoiceNumber == std::string("Card Order")) {
      ToastEvents::InfoToastEvent(std::string("Card order must be voided first"));
    } else if (permitted && ebt) {
      const bool confirmed = co_await DialogManager::PromptMessageAsync(
          std::string("Are you sure you want to return this transaction?"), std::string("No"), std::string("Yes"));
      if (!life) co_return;
      if (confirmed) {
        co_await StateManager::BlockUI(true, Tr("FollowCCTerminalInstructions"));
        if (!life) co_return;
        const auto response = co_await CP::ReturnCCAsync(*row);
        if (!life) co_return;
        if (response) {
          ToastEvents::SuccessToastEvent(Tr("ReturnSuccess") + " : " + DecimalUtil::ToMoney(response->TotalAmount));
          CreditTransactionNew returned(*response, Decimal());
    // The return names its sale by the sale's reference.
    if (returned.POSReferenceNumber.value_or("").empty()) returned.POSReferenceNumber = reference;
          // Kept before the server is called, because the money has already moved: if recording
          // fails, the entry is what lets it be repeated without the terminal.
          CardWork::Keep(kind, reference, returned, row->OrderID);
          if (const auto stored = CO::ReturnTransaction(returned)) {
            // The entry goes only after the server has returned a stored record.
            if (const auto kept = CardWork::Kept(kind, reference)) CardWork::Drop(*kept);
            Print(stored);
          } else {
            co_await AskToRecord(kind, reference);
            if (!life) co_return;
          }
        }
      }
    } else if (permitted) {
      const bool confirmed = co_await DialogManager::PromptMessageAsync(
          std::string("Are you sure you want to void this transaction?"), std::string("No"), std::string("Yes"));
      if (!life) co_return;
      if (confirmed) {
        // The worker gets its own copy, so it never shares the row object with the UI thread.
        const CreditTransactionNew copy = *row;
        // Named before the await: a lambda temporary in an awaited expression is destroyed twice by g++ 12.
        std::function<bool()> work = [copy] { return CP::VoidCC(copy); };
        const bool voided = co_await PeripheralService::RunOnWorker<bool>(std::move(work), false);
        if (!life) co_return;
        if (voided) {
          ToastEvents::SuccessToastEvent(Tr("VoidSuccess") + " : " + DecimalUtil::ToMoney(row->TotalAmount));
          // Same order as for a return: keep, record, then drop.
          CardWork::Keep(kind, reference, copy, row->OrderID);
          if (const auto stored = CO::VoidTransaction(reference)) {
            if (const auto kept = CardWork::Kept(kind, reference)) CardWork::Drop(*kept);
            Print(stored);
          } else {
            co_await AskToRecord(kind, reference);
            if (!life) co_return;
          }
        }
      }
    }
  }
  // Also reached after a refusal or a No, so the grid shows the current state however the attempt
  // ended.
  vm_->ReloadData();
  co_await LowerOverlay();
}

QCoro::Task<> CreditTransactionsPage::RefundClickAsync() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, Tr("WaitingForCardTerminalText/Text"));
  if (!life) co_return;
  bool permitted = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Refund, false);
  if (!life) co_return;
  // Earlier refunds are recorded before an amount is even asked for; one failure ends this
  // attempt.
  if (permitted && !RecordAllKept(CardWorkKind::Refund)) {
    // An earlier refund the server did not take yet: no new one until it is recorded.
    ToastEvents::ErrorToastEvent(Tr("CardWorkStillNotRecorded"));
    vm_->ReloadData();
    permitted = false;
  }
  // Stays empty without permission or when the prompt gives no answer; an amount of zero is
  // stopped below as well.
  std::optional<Decimal> amount;
  if (permitted) {
    amount = co_await DialogManager::PromptDecimalInputDialog(Tr("RefundAmount"), InputType::Money, Decimal());
    if (!life) co_return;
  }
  if (amount && *amount > Decimal()) {
    try {
      const auto settings = Globals::TerminalSettings();
      // Thrown into the handler below, so missing settings end in the same message and log entry
      // as a failed terminal call.
      if (!settings) throw std::runtime_error("no terminal settings");
      const CreditTerminalType type = settings->CreditTerminalType;
      const OptString ip = settings->CreditTerminalIP;
      const std::string port = settings->GetDefaultPortForCCTerminalType();
      // The worker's lambda captures plain copies of the amount and the terminal's settings, not
      // the page or the shared settings object.
      const Decimal value = *amount;
      std::function<CP::TransactionPtr()> work = [value, type, ip, port] {
        // Blocks until the asynchronous call has finished, which is acceptable on a worker but
        // would freeze the screen on the UI thread.
        return QCoro::waitFor(CP::RefundCCAsync(value, type, ip, port));
      };
      const auto response = co_await PeripheralService::RunOnWorker<CP::TransactionPtr>(std::move(work), nullptr);
      if (!life) co_return;
      if (response) {
        ToastEvents::SuccessToastEvent(
            StringUtil::Format("Refund Success : ${0}", std::vector<std::string>{response->TotalAmount.ToString()}));
        const CreditTransactionNew refund(*response, Decimal());
        // A refund has no earlier sale to take a reference from, so it is derived from the refund
        // itself; the order is left empty for the same reason.
        const OptString reference = CardWork::RefundReference(refund);
        CardWork::Keep(CardWorkKind::Refund, reference, refund, std::nullopt);
        if (const auto stored = CO::RefundTransaction(refund)) {
          if (const auto kept = CardWork::Kept(CardWorkKind::Refund, reference)) CardWork::Drop(*kept);
          Print(stored);
        } else {
          ToastEvents::ErrorToastEvent(Tr("FailedSave"));
          co_await AskToRecord(CardWorkKind::Refund, reference);
          if (!life) co_return;
        }
        vm_->ReloadData();
      }
    } catch (const std::exception& e) {
      ToastEvents::ErrorToastEvent(Tr("ErrorOccurred"));
      LoggingService::LogCCEvent(std::string("Refund"), e);
    }
  }
  // Stands after the try block because C++ does not allow co_await inside a catch handler; errors
  // therefore lower the overlay here too.
  co_await LowerOverlay();
}

// ---- Batch ------------------------------------------------------------------------------------

QCoro::Task<> CreditTransactionsPage::BatchCloseClickAsync() {
  const PageLife life(this);
  co_await StateManager::BlockUI(true, Tr("WaitingForCardTerminalText/Text"));
  if (!life) co_return;
  bool go = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::BatchClose, false);
  if (!life) co_return;
  if (go) {
    go = co_await DialogManager::PromptMessageAsync(Tr("AreYouSureBatchClose"), std::string("No"), std::string("Yes"));
    if (!life) co_return;
  }
  // Called without a kind, so voids, returns and refunds must all be recorded before the batch may
  // close.
  if (go && !RecordAllKept()) {
    // A void or refund the server does not hold would close as a sale.
    ToastEvents::ErrorToastEvent(Tr("CardWorkStillNotRecorded"));
    go = false;
  }
  if (go) {
    // The typed tip is recorded before the list is replaced by the open transactions, so the batch
    // includes it.
    SaveSelectedTip();
    vm_->LoadOpenTrans();
    const auto summary = co_await vm_->TipAndBatchAsync();
    if (!life) co_return;
    // Without a summary no dialog appears, but the overlay is still lowered and the list reloaded.
    if (summary) {
      batchDialog_->Reload(*summary);
      if (auto guard = DialogManager::TryOpen()) {
        DialogRequest request;
        request.Dialog = BatchSummaryDialog::Name;
        request.Payload = QPointer<BatchSummaryDialog>(batchDialog_);
        co_await DialogManager::Show(std::move(request));
        if (!life) co_return;
      }
    }
  }
  co_await LowerOverlay();
  if (!life) co_return;
  vm_->ReloadData();
}

// ---- QML --------------------------------------------------------------------------------------

void CreditTransactionsPage::navigatedTo(const QVariant&) {
  // Synchronous handlers run inside Guarded, while those returning a task go through
  // LaunchGuarded, which starts them without making QML wait.
  Guarded([&] { NavigatedTo(); });
}
void CreditTransactionsPage::destroyed() {
  Guarded([&] { NavigatedFrom(); });
}
void CreditTransactionsPage::selectRow(int index) {
  Guarded([&] { SelectionChanged(index); });
}
void CreditTransactionsPage::sortColumn(const QString& key) {
  Guarded([&] { Sorting(key.toStdString()); });
}
void CreditTransactionsPage::prevDate() {
  Guarded([&] { PrevDateClick(); });
}
void CreditTransactionsPage::nextDate() {
  Guarded([&] { NextDateClick(); });
}
void CreditTransactionsPage::openTransactions() {
  Guarded([&] { OpenTransClick(); });
}
void CreditTransactionsPage::pickDate(int year, int month, int day) {
  Guarded([&] {
    const DateTime now = DateTime::Now();
    // The calendar supplies just a day, so the present time of day is added: a day picked at
    // 14:30:10 is passed on as 14:30:10 of that day.
    DatesChanged(DateTime(year, month, day, now.Hour(), now.Minute(), now.Second()));
  });
}
void CreditTransactionsPage::invoiceSearch() { LaunchGuarded(InvoiceSearchClickAsync()); }
void CreditTransactionsPage::summary() { LaunchGuarded(SummaryClickAsync()); }
void CreditTransactionsPage::print() { LaunchGuarded(PrintClickAsync()); }
void CreditTransactionsPage::keypadNumber(const QString& key) {
  Guarded([&] { KeypadNumberClicked(key.toStdString()); });
}
void CreditTransactionsPage::keypadDelete() {
  Guarded([&] { KeypadDeleteClicked(); });
}
void CreditTransactionsPage::tipAdjust() { LaunchGuarded(TipAdjustClickAsync()); }
void CreditTransactionsPage::voidTransaction() { LaunchGuarded(VoidClickAsync()); }
void CreditTransactionsPage::refund() { LaunchGuarded(RefundClickAsync()); }
void CreditTransactionsPage::batchClose() { LaunchGuarded(BatchCloseClickAsync()); }

}  // namespace velk
