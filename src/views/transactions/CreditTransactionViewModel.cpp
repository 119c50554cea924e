/*
 * Loads card transactions, narrows them to what the current staff member may see, and shows them
 * filtered and sorted; it also runs tip adjustment and the batch close. Loads go through Publish,
 * which keeps the restricted list in all_, and new rows are shown through Show. Both lists share
 * the same transaction objects, so a change to a row is seen in both. TipAndBatchAsync goes
 * through tips, captures and terminal closes in that order, and only then marks the batch closed
 * on the order server. Worker calls get copies, so the lists may be reloaded while one runs.
 */
#include "views/transactions/CreditTransactionViewModel.h"

#include <QQmlEngine>
#include <QString>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include "model/Globals.h"
#include "model/Staff.h"
#include "model/ToastEvents.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/PeripheralService.h"
#include "shell/core/CardWork.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using CP = CommunicationPayment;
using Ptr = CreditTransactionViewModel::Ptr;
using List = CreditTransactionViewModel::List;

// The status that makes AdjustTip act; a transaction with another status is passed over and counts
// as a success.
constexpr const char* PendingAdjust = "Pending Adjust";

// Guards timing, which is read and replaced only as a whole copy under this lock.
std::mutex timingMutex;
CreditTransactionViewModel::Timing timing;

std::unique_ptr<CreditTransactionViewModel>& Instance() {
  static std::unique_ptr<CreditTransactionViewModel> instance;
  return instance;
}

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
QString Q(const OptString& s) { return QString::fromStdString(s.value_or("")); }
QString Money(const Decimal& d) { return QString::fromStdString(DecimalUtil::ToMoney(d)); }

// Only ASCII digits count, whatever the locale. Callers use it to ask whether a text has a digit
// at all, or consists of nothing else.
std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

// "seqnum": the invoice number as a whole number; a number that is not one sorts after all
// that are, by its text.
struct SeqKey {
  bool number;
  long long value;
  QString text;
};
SeqKey SeqOf(const CreditTransactionNew& t) {
  const std::string text = t.InvoiceNumber.value_or("");
  // At most 17 digits are taken as a number, which fits a long long, so stoll cannot overflow
  // here. "0012" becomes 12; an empty text, "12A" or a longer run of digits is ordered as text.
  const bool number = !text.empty() && text.size() < 18 && DigitsOf(text) == text;
  return {number, number ? std::stoll(text) : 0, QString::fromStdString(text)};
}

int CompareText(const OptString& a, const OptString& b) { return QString::localeAwareCompare(Q(a), Q(b)); }

// Negative, zero or positive as a orders before, with or after b under the key; none for an
// unknown key.
std::optional<std::function<int(const CreditTransactionNew&, const CreditTransactionNew&)>> ComparerOf(
    const std::string& key) {
  using T = CreditTransactionNew;
  auto money = [](Decimal T::*field) {
    // Only the less-than operator is used, in both directions; amounts that are neither less nor
    // greater compare as equal.
    return [field](const T& a, const T& b) { return a.*field < b.*field ? -1 : (b.*field < a.*field ? 1 : 0); };
  };
  auto text = [](OptString T::*field) { return [field](const T& a, const T& b) { return CompareText(a.*field, b.*field); }; };
  // As integers false is 0 and true is 1, so ascending order puts open transactions before closed
  // ones.
  if (key == "closed") return [](const T& a, const T& b) { return int(a.IsBatchClosed) - int(b.IsBatchClosed); };
  if (key == "seqnum")
    return [](const T& a, const T& b) {
      const SeqKey x = SeqOf(a), y = SeqOf(b);
      // Numbers come before texts whatever their values. Without this rule a mixed list would have
      // no consistent order, which the sort requires.
      if (x.number != y.number) return x.number ? -1 : 1;
      if (x.number) return x.value < y.value ? -1 : (y.value < x.value ? 1 : 0);
      return QString::localeAwareCompare(x.text, y.text);
    };
  if (key == "expire") return text(&T::ExpDate);
  if (key == "status") return text(&T::Status);
  if (key == "type") return text(&T::CardType);
  if (key == "sale") return money(&T::SaleAmount);
  if (key == "auth") return text(&T::AuthCode);
  if (key == "tip") return money(&T::TipAmount);
  if (key == "cnn") return text(&T::CardNum);
  // This key compares the same field as "seqnum" but as text, so 10 comes before 9 here and after
  // it there.
  if (key == "invoice") return text(&T::InvoiceNumber);
  if (key == "total") return money(&T::TotalAmount);
  return std::nullopt;
}

void SortList(List& list, bool ascending, const std::string& key) {
  const auto compare = ComparerOf(key);
  if (!compare) return;
  // Descending order tests for a positive result instead of reversing the list, so equal rows keep
  // their earlier order both ways. Negating the ascending test would make equal rows each come
  // before the other, which the sort does not allow. The entries must not be null.
  std::stable_sort(list.begin(), list.end(), [&](const Ptr& a, const Ptr& b) {
    const int c = (*compare)(*a, *b);
    return ascending ? c < 0 : c > 0;
  });
}

// The details of a summary: one per card type, in order of first appearance.
std::vector<std::shared_ptr<BatchSummaryDetail>> DetailsOf(const List& list) {
  std::vector<OptString> types;
  for (const auto& t : list)
    if (std::find(types.begin(), types.end(), t->CardType) == types.end()) types.push_back(t->CardType);
  std::vector<std::shared_ptr<BatchSummaryDetail>> details;
  for (const auto& type : types) {
    List ofType;
    // The pointers are copied, not the transactions. Each transaction falls under exactly one
    // type, so none is counted twice in the summary.
    std::copy_if(list.begin(), list.end(), std::back_inserter(ofType), [&](const Ptr& t) { return t->CardType == type; });
    details.push_back(std::make_shared<BatchSummaryDetail>(ofType));
  }
  return details;
}

// Groups in order of first appearance.
template <class Key>
std::vector<List> GroupBy(const List& list, Key key) {
  std::vector<std::pair<std::string, List>> groups;
  for (const auto& t : list) {
    const std::string k = key(*t);
    // A linear search over a vector keeps the groups in the order their keys first appear, which a
    // sorted map would lose. Keys A, B, A give the groups A with two entries and B with one.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == k; });
    if (it == groups.end()) {
      groups.emplace_back(k, List{});
      // Adding a group may move the vector's storage, so the iterator is taken again from the end.
      // A group is created just before its first entry goes in and is therefore never empty;
      // callers rely on that when they call front().
      it = std::prev(groups.end());
    }
    it->second.push_back(t);
  }
  std::vector<List> out;
  for (auto& g : groups) out.push_back(std::move(g.second));
  return out;
}

bool IsDejavooOrPax(const OptString& type) {
  return type == std::string("pax") || type == CP::GetCCTerminalName(CreditTerminalType::Dejavoo);
}

// The set is read through the pointer each time the role is asked for, so a later RefreshKept
// takes effect without building the roles again. The set must stay at the same address while the
// rows are in use.
CreditTransactionViewModel::Rows::Roles RowRoles(const std::set<std::string>* notRecorded) {
  using T = CreditTransactionNew;
  return {
      {"reference", [](const T& t) { return Q(t.POSReferenceNumber); }},
      {"invoiceNumber", [](const T& t) { return Q(t.InvoiceNumber); }},
      {"serverName", [](const T& t) { return Q(t.ServerName); }},
      {"saleAmount", [](const T& t) { return Money(t.SaleAmount); }},
      {"tipAmount", [](const T& t) { return Money(t.TipAmount); }},
      {"totalAmount", [](const T& t) { return Money(t.TotalAmount); }},
      {"authCode", [](const T& t) { return Q(t.AuthCode); }},
      {"cardNum", [](const T& t) { return Q(t.CardNum); }},
      {"cardType", [](const T& t) { return Q(t.CardType); }},
      {"expDate", [](const T& t) { return Q(t.ExpDate); }},
      {"status", [](const T& t) { return Q(t.Status); }},
      {"batchClosed", [](const T& t) { return t.IsBatchClosed; }},
      {"batchedText",
       [](const T& t) { return QString::fromStdString(Tr(t.IsBatchClosed ? "CCBatchedYes/Text" : "CCBatchedNo/Text")); }},
      // A void or return the terminal did that the order server has not recorded yet.
      {"notRecorded",
       [notRecorded](const T& t) { return notRecorded->count(t.POSReferenceNumber.value_or("")) != 0; }},
  };
}

}  // namespace

CreditTransactionViewModel::Timing CreditTransactionViewModel::GetTiming() {
  std::lock_guard lock(timingMutex);
  return timing;
}

void CreditTransactionViewModel::SetTiming(const Timing& t) {
  std::lock_guard lock(timingMutex);
  timing = t;
}

CreditTransactionViewModel* CreditTransactionViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) {
    instance.reset(new CreditTransactionViewModel());
    // Without C++ ownership the QML engine could delete an object handed to it, although the
    // unique_ptr already owns it.
    QQmlEngine::setObjectOwnership(instance.get(), QQmlEngine::CppOwnership);
  }
  return instance.get();
}

void CreditTransactionViewModel::ResetForTests() {
  // Destroys the instance, so pointers obtained earlier from GetInstance must not be used
  // afterwards. The next GetInstance call builds a new one and loads again.
  Instance().reset();
  SetTiming(Timing{});
}

CreditTransactionViewModel::CreditTransactionViewModel()
    : rows_(new Rows(RowRoles(&notRecorded_), {}, this)), invoiceSearch_(Tr("SearchInvoiceNum")) {
  rows_->setObjectName(QStringLiteral("creditTransactionRows"));
  QQmlEngine::setObjectOwnership(rows_, QQmlEngine::CppOwnership);
  // Building the object already loads today's transactions from the order server. The initial
  // search text is the translated prompt, which counts as no search unless it holds a digit.
  SetStart(DateTime::Now());
  Filter();
}

// ---- The lists -------------------------------------------------------------------------------

void CreditTransactionViewModel::SetStartString(std::string text) { SetField(startString_, std::move(text), "startString"); }

void CreditTransactionViewModel::SetOpenTrans(bool value) { SetField(openTrans_, value, "openTrans"); }

void CreditTransactionViewModel::SetStart(const DateTime& start) {
  start_ = start;
  // Must be cleared before ReloadData, which would otherwise load the open transactions again
  // instead of the chosen day.
  SetOpenTrans(false);
  SetStartString(start_.ToString("MM/dd/yyyy"));
  Q_EMIT startStringChanged();  // the date may change while its text does not
  ReloadData();
}

void CreditTransactionViewModel::SetInvoiceSearch(const std::string& search) {
  SetField(invoiceSearch_, search, "invoiceSearch");
  Filter();
}

List CreditTransactionViewModel::Restrict(List list) {
  // Null entries go first because the test below, the sorting and the filtering all dereference
  // each entry.
  std::erase(list, nullptr);
  const auto staff = StateManager::CurrentStaff();
  if (staff && staff->HasPermission({PermissionType::ViewAllTransactions})) return list;
  const OptString nick = staff ? staff->NickName : OptString();
  // With nobody signed in every row is removed; otherwise only rows whose server name equals the
  // staff member's nickname stay.
  std::erase_if(list, [&](const Ptr& t) { return !staff || t->ServerName != nick; });
  return list;
}

void CreditTransactionViewModel::RefreshKept() {
  notRecorded_.clear();
  // Kept refunds are left out: they do not mark a row as not recorded.
  for (const auto& e : CardWork::AllKept())
    if (e.KindName() != CardWorkKind::Refund) notRecorded_.insert(e.Order.value_or(""));
}

bool CreditTransactionViewModel::IsNotRecorded(const OptString& reference) const {
  return notRecorded_.count(reference.value_or("")) != 0;
}

void CreditTransactionViewModel::Show(List rows) {
  // The set is renewed before the rows are replaced, so that views reading the new rows get the
  // current mark.
  RefreshKept();
  rows_->Reset(std::move(rows));
  Q_EMIT rowsReplaced();
}

void CreditTransactionViewModel::ReloadData() {
  if (openTrans_) {
    LoadOpenTrans();
    return;
  }
  // The day is passed as two midnights: a start of 5 March 14:30 asks from 5 March 00:00 to 6
  // March 00:00.
  Publish(CO::GetCreditTransactions(start_.Date(), start_.Date().AddDays(1)));
}

void CreditTransactionViewModel::Publish(List loaded) {
  all_ = Restrict(std::move(loaded));
  // The rows are a sorted copy, so all_ keeps the order in which the server sent it.
  List rows = all_;
  SortList(rows, true, "invoice");
  Show(std::move(rows));
}

std::vector<std::shared_ptr<BatchSummaryDetail>> CreditTransactionViewModel::Details(const List& transactions) {
  return DetailsOf(transactions);
}

void CreditTransactionViewModel::LoadOpenTrans() {
  SetStartString(Tr("OpenTransactionsBtn/Content"));
  SetOpenTrans(true);
  const auto open = CO::TryGetOpenCreditTransactions();
  // An unreadable list is not an empty one: staff are told, and no row is shown.
  if (!open) ToastEvents::ErrorToastEvent(Tr("ErrorOccurred"));
  Publish(open.value_or(List{}));
}

void CreditTransactionViewModel::Filter() {
  List rows;
  // One digit is enough to start a search, but the whole text must then occur in the invoice
  // number: "12" finds 5123, while "12a" does not. A transaction without an invoice number is
  // never found by a search.
  if (!DigitsOf(invoiceSearch_).empty()) {
    for (const auto& t : all_)
      if (t->InvoiceNumber && t->InvoiceNumber->find(invoiceSearch_) != std::string::npos) rows.push_back(t);
  } else {
    rows = all_;
  }
  SortList(rows, true, "invoice");
  Show(std::move(rows));
}

void CreditTransactionViewModel::Sort(bool ascending, const std::string& key) {
  // Checked before anything else, so an unknown key causes no reset of the rows and no signal.
  if (!ComparerOf(key)) return;
  List rows = rows_->Items();
  SortList(rows, ascending, key);
  Show(std::move(rows));
}

BatchSummary CreditTransactionViewModel::GetSummary() const {
  const DateTime lastBatch = CO::GetLastBatchClose();
  const DateTime from = openTrans_ ? lastBatch : start_.Date();
  // A day ends at 23:59:59 of the same date. The details come from all_, so an active search does
  // not narrow the summary.
  const DateTime to = openTrans_ ? start_ : start_.Date().Add(TimeSpan::FromHMS(23, 59, 59));
  return BatchSummary(DetailsOf(all_), from, to, false);
}

Ptr CreditTransactionViewModel::Find(const OptString& reference) const {
  // Only shown rows are searched: a transaction hidden by the invoice search is not found, even
  // though it is in all_.
  for (const auto& t : rows_->Items())
    if (t->POSReferenceNumber == reference) return t;
  return nullptr;
}

// ---- Tips ------------------------------------------------------------------------------------

bool CreditTransactionViewModel::UpdateTip(const OptString& reference, const Decimal& tip, const Ptr& edited) {
  const auto answer = CO::AdjustTip(reference, tip);
  if (!answer) {
    ToastEvents::ErrorToastEvent(StringUtil::Format(Tr("FailedTipAdjust"), std::vector<std::string>{reference.value_or("")}));
    return false;
  }
  const Ptr row = Find(reference);
  // The answer is written into the existing object, which all_ shares, so the full list is up to
  // date as well. Refresh then makes the views read the same rows again.
  if (row) row->Replace(*answer);
  // The edited object may no longer be the row (the list was reloaded meanwhile): it is
  // recorded too, so nothing records it again.
  if (edited && edited != row) edited->Replace(*answer);
  rows_->Refresh();
  return true;
}

QCoro::Task<bool> CreditTransactionViewModel::AdjustTip(Ptr transaction) {
  if (!transaction || transaction->Status != std::string(PendingAdjust)) co_return true;
  const std::string reference = transaction->POSReferenceNumber.value_or("");
  const auto taken = takenTips_.find(reference);
  // The amount must match too. If a tip of 5.00 was taken but not marked, the next pass skips the
  // terminal for 5.00; once the tip is changed to 6.00, the terminal is asked again.
  const bool alreadyTaken = taken != takenTips_.end() && taken->second == transaction->TipAmount;
  if (!alreadyTaken) {
    // The worker gets its own copy, as the shared object may be edited on the UI thread during the
    // call.
    const CreditTransactionNew copy = *transaction;
    // Named before the await: a lambda temporary in an awaited expression is destroyed twice by g++ 12.
    std::function<bool()> work = [copy] { return CP::TipAdjustCC(copy); };
    const bool accepted = co_await PeripheralService::RunOnWorker<bool>(std::move(work), false);
    if (!accepted) {
      ToastEvents::ErrorToastEvent(
          StringUtil::Format(Tr("FailedTipAdjust"), std::vector<std::string>{transaction->CardNum.value_or("")}));
      co_return false;
    }
  }
  if (CO::MarkTipAdjusted(transaction->POSReferenceNumber)) {
    takenTips_.erase(reference);
  } else {
    // The terminal has the tip: the next pass only marks it.
    takenTips_[reference] = transaction->TipAmount;
    ToastEvents::ErrorToastEvent(Tr("FailedSave"));
  }
  // Also true when only the mark failed, so the count of failures covers terminal refusals alone.
  co_return true;
}

QCoro::Task<List> CreditTransactionViewModel::TipAdjust(List transactions) {
  List failed;
  const auto pause = GetTiming().TipPause;
  for (const auto& t : transactions) {
    const bool ok = co_await AdjustTip(t);
    // The pause follows every entry, including the last and those that needed no call. It is also
    // the point where the passes of other terminals get their turn.
    co_await QCoro::sleepFor(pause);
    if (!ok) failed.push_back(t);
  }
  co_return failed;
}

QCoro::Task<int> CreditTransactionViewModel::TipAdjustAsync(bool skipNoIpTerminals) {
  const List open = CO::GetOpenCreditTransactions();
  std::vector<QCoro::Task<List>> running;
  // Transactions without a terminal address share the empty key and form one group, which
  // skipNoIpTerminals leaves out.
  for (auto& group : GroupBy(open, [](const CreditTransactionNew& t) { return t.TerminalIP.value_or(""); })) {
    if (skipNoIpTerminals && group.front()->TerminalIP.value_or("").empty()) continue;
    running.push_back(TipAdjust(std::move(group)));  // started at once; they interleave at their pauses
  }
  int failed = 0;
  // Every pass is awaited, and the failures are added up: one at the first terminal and two at the
  // second give 3.
  for (auto& task : running) failed += int((co_await std::move(task)).size());
  co_return failed;
}

// ---- Batch close -----------------------------------------------------------------------------

QCoro::Task<List> CreditTransactionViewModel::CaptureCC() {
  List sales;
  // The open list is read afresh here, so in a batch close the statuses are those after the tip
  // pass.
  for (const auto& t : CO::GetOpenCreditTransactions())
    if (t->CreditTerminalType == std::string("cardconnect") && t->Status == std::string("Approved")) sales.push_back(t);
  List failed = co_await Capture(std::move(sales));
  co_return failed;
}

QCoro::Task<List> CreditTransactionViewModel::Capture(List transactions) {
  List failed;
  for (const auto& t : transactions) {
    // The worker reads this copy, while the shared object stays with the list and is the one
    // returned on failure.
    const CreditTransactionNew copy = *t;
    std::function<bool()> work = [copy] { return CP::CaptureCC(copy); };
    const bool captured = co_await PeripheralService::RunOnWorker<bool>(std::move(work), false);
    if (captured)
      CO::MarkTransactionBatched(t->POSReferenceNumber);
    else
      failed.push_back(t);
  }
  co_return failed;
}

BatchCloseResult CreditTransactionViewModel::Batch(const OptString& terminalType, const OptString& ip,
                                                   const OptString& port, bool captureFailed) {
  if (IsDejavooOrPax(terminalType)) {
    const bool closed = CP::BatchCC(terminalType, ip, port);
    if (closed)
      ToastEvents::SuccessToastEvent("Batch Success " + ip.value_or(""));
    else
      ToastEvents::ErrorToastEvent("Batch Failed " + ip.value_or(""));
    return BatchCloseResult(terminalType, ip, closed);
  }
  // CardConnect sales were captured one by one: its batch is closed only when all were.
  return BatchCloseResult(terminalType, ip, !(terminalType == std::string("cardconnect") && captureFailed));
}

QCoro::Task<std::optional<BatchSummary>> CreditTransactionViewModel::TipAndBatchAsync() {
  // Read before this run marks anything closed, so that the summary starts at the previous close.
  const DateTime from = CO::GetLastBatchClose();
  const auto read = CO::TryGetOpenCreditTransactions();
  if (!read) {
    ToastEvents::ErrorToastEvent(Tr("ErrorOccurred"));
    co_return std::nullopt;
  }
  // This list stays fixed for the whole run: it decides which terminals are closed and which
  // transactions the summary can hold.
  const List open = *read;

  int failedTips = co_await TipAdjustAsync(false);
  if (failedTips >= 1) {
    const bool goOn = co_await DialogManager::PromptMessageAsync(
        std::to_string(failedTips) + " cards failed to adjust. Continue with Batch?", std::string("No"),
        std::string("Yes"));
    // Only a count of zero opens the closing step below, so consent to continue is expressed by
    // resetting it.
    if (goOn) failedTips = 0;
  }

  const List failedCaptures = co_await CaptureCC();
  if (!failedCaptures.empty())
    ToastEvents::InfoToastEvent(std::to_string(failedCaptures.size()) + " transcations failed to capture");

  std::vector<QCoro::Task<BatchCloseResult>> running;
  if (failedTips == 0) {
    co_await QCoro::sleepFor(GetTiming().BatchPause);
    for (const auto& byType : GroupBy(open, [](const CreditTransactionNew& t) { return t.CreditTerminalType.value_or(""); }))
      for (const auto& group : GroupBy(byType, [](const CreditTransactionNew& t) { return t.TerminalIP.value_or(""); })) {
        const auto& first = *group.front();
        // A failed capture is matched by terminal address: one failure among five sales at an
        // address sets the flag for that address.
        const bool captureFailed = std::any_of(failedCaptures.begin(), failedCaptures.end(),
                                               [&](const Ptr& f) { return f->TerminalIP == first.TerminalIP; });
        // Copied into locals because the work may run after this group, a temporary of the loop,
        // is gone.
        const OptString type = first.CreditTerminalType, ip = first.TerminalIP, port = first.TerminalPort;
        std::function<BatchCloseResult()> work = [type, ip, port, captureFailed] {
          return Batch(type, ip, port, captureFailed);
        };
        running.push_back(PeripheralService::RunOnWorker<BatchCloseResult>(std::move(work), BatchCloseResult(type, ip, false)));
      }
  }
  std::vector<BatchCloseResult> results;
  // The closes are awaited in the order they were added, so the results follow the order of the
  // groups whichever terminal finishes first.
  for (auto& task : running) results.push_back(co_await std::move(task));

  std::vector<std::string> successfulCloses;
  for (const auto& r : results)
    if (r.IsSuccessful) successfulCloses.push_back(r.TerminalIP.value_or(""));
  for (const auto& r : results) {
    if (r.IsSuccessful) continue;
    const auto it = std::find_if(open.begin(), open.end(), [&](const Ptr& t) { return t->TerminalIP == r.TerminalIP; });
    // Only a terminal that was asked to close can tell it had nothing to settle; a CardConnect
    // group failed by its captures.
    if (it == open.end() || !IsDejavooOrPax((*it)->CreditTerminalType)) continue;
    const CreditTransactionNew t = **it;
    std::function<std::shared_ptr<CCSummmaryResponse>()> work = [t] {
      return CP::SummaryCC(t.CreditTerminalType, t.TerminalIP, t.TerminalPort);
    };
    const auto totals = co_await PeripheralService::RunOnWorker<std::shared_ptr<CCSummmaryResponse>>(std::move(work), nullptr);
    // A count of 0 means nothing was left to settle, so the terminal is treated as closed. Without
    // an answer it stays unclosed.
    if (totals && totals->Count < 1) successfulCloses.push_back(r.TerminalIP.value_or(""));
  }

  std::vector<std::shared_ptr<BatchSummaryDetail>> details;
  // If the order server does not accept the mark, the details stay empty, and the summary returned
  // lists no transactions.
  if (!CO::MarkBatchClosed(successfulCloses)) {
    ToastEvents::ErrorToastEvent(Tr("ErrorUpdatingTransactions"));
  } else {
    List closed;
    for (const auto& t : open) {
      const std::string ip = t->TerminalIP.value_or("");
      // Transactions without a terminal address are included whatever the terminals answered; the
      // others need their address among the successful closes.
      if (ip.empty() || std::find(successfulCloses.begin(), successfulCloses.end(), ip) != successfulCloses.end())
        closed.push_back(t);
    }
    details = DetailsOf(closed);
  }
  // The last argument marks this as a batch close, which makes BatchSummaryDialog print it as soon
  // as it is loaded.
  co_return BatchSummary(std::move(details), from, DateTime::Now(), true);
}

}  // namespace velk
