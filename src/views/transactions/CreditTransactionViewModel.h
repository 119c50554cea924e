#pragma once
// The card transactions the order server recorded: one calendar day, or every open (unbatched)
// one. One instance for the whole run; it keeps the loaded lists between visits of the page.
//
// The rows shown are a list model reset once per change (a load, a search, a sort). A member
// without ViewAllTransactions sees only the rows they served, in the lists and in the summary.
//
// Besides the lists it holds the work on them that needs no page: recording a tip, sending the
// pending tips to the card terminals, and the batch close. Card-terminal calls run on a worker
// and are awaited; the order-server calls run on the UI thread.
#include <QDate>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/CreditTransactions.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

class CreditTransactionViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString startString READ startString NOTIFY startStringChanged)
  Q_PROPERTY(QDate startDate READ startDate NOTIFY startStringChanged)
  Q_PROPERTY(QString invoiceSearch READ invoiceSearch NOTIFY invoiceSearchChanged)
  Q_PROPERTY(bool openTrans READ openTrans NOTIFY openTransChanged)
  Q_PROPERTY(velk::RecordListModelBase* transactions READ transactions CONSTANT)

 public:
  using Ptr = std::shared_ptr<CreditTransactionNew>;
  using List = std::vector<Ptr>;
  using Rows = RecordListModel<CreditTransactionNew>;

  // The pauses of the tip pass (between two transactions of one terminal) and of the batch
  // close (before the terminals are asked to close). Settings, so tests can shorten them.
  struct Timing {
    std::chrono::milliseconds TipPause{100};
    std::chrono::milliseconds BatchPause{1000};
  };
  static Timing GetTiming();
  static void SetTiming(const Timing& timing);

  static CreditTransactionViewModel* GetInstance();
  static void ResetForTests();

  // ---- The lists
  const List& AllTransactions() const { return all_; }
  const List& Transactions() const { return rows_->Items(); }
  Rows* Model() const { return rows_; }
  RecordListModelBase* transactions() const { return rows_; }

  const DateTime& Start() const { return start_; }
  // Always leaves the open transactions and loads that day, even for the same value.
  void SetStart(const DateTime& start);
  const std::string& StartString() const { return startString_; }
  const std::string& InvoiceSearch() const { return invoiceSearch_; }
  // Always filters again.
  void SetInvoiceSearch(const std::string& search);
  bool OpenTrans() const { return openTrans_; }

  QString startString() const { return QString::fromStdString(startString_); }
  QDate startDate() const { return QDate(start_.Year(), start_.Month(), start_.Day()); }
  QString invoiceSearch() const { return QString::fromStdString(invoiceSearch_); }
  bool openTrans() const { return openTrans_; }

  // The current view again (a day or the open transactions).
  void ReloadData();
  void LoadOpenTrans();
  // The rows whose invoice number holds the search text (all rows when the search has no digit).
  void Filter();
  // Orders the rows stably by a column's key; an unknown key leaves them.
  void Sort(bool ascending, const std::string& key);
  // A list as read from the order server: the staff restriction, then every row shown, in
  // invoice order (both loads end here).
  void Publish(List loaded);
  // The summary's details: one per card type, in order of first appearance.
  static std::vector<std::shared_ptr<BatchSummaryDetail>> Details(const List& transactions);
  // The summary by card type of the loaded transactions (never a batch close).
  BatchSummary GetSummary() const;
  // The shown row of that reference (first match), or null.
  Ptr Find(const OptString& reference) const;
  // Whether a void or return of that transaction is kept, not yet recorded (read at each change
  // of the rows and after RefreshKept).
  bool IsNotRecorded(const OptString& reference) const;
  void RefreshKept();

  // ---- Tips
  // Records a tip on the order server. The shown row of that reference and `edited` (the object
  // whose tip was typed, when another) take over the answer, which clears their unsaved edit.
  // False when the server refused (two toasts).
  bool UpdateTip(const OptString& reference, const Decimal& tip, const Ptr& edited = nullptr);
  // Sends one pending tip to its terminal and marks it adjusted; false only when the terminal
  // refused. A tip the terminal took whose mark failed is kept for the run: a later pass only
  // marks it again.
  QCoro::Task<bool> AdjustTip(Ptr transaction);
  // One terminal's transactions, one after another with a pause; those that failed.
  QCoro::Task<List> TipAdjust(List transactions);
  // Every terminal's pending tips side by side; the number that failed.
  QCoro::Task<int> TipAdjustAsync(bool skipNoIpTerminals);

  // ---- Batch close
  // Captures the open CardConnect sales; the ones that failed.
  QCoro::Task<List> CaptureCC();
  QCoro::Task<List> Capture(List transactions);
  // Closes one terminal's batch (blocking: run on a worker). PAX and Dejavoo are asked; the
  // others count as closed, except a CardConnect terminal with a failed capture.
  static BatchCloseResult Batch(const OptString& terminalType, const OptString& ip, const OptString& port,
                                bool captureFailed);
  // The whole batch close; none when the open transactions could not be read (nothing sent).
  QCoro::Task<std::optional<BatchSummary>> TipAndBatchAsync();

 Q_SIGNALS:
  void startStringChanged();
  void invoiceSearchChanged();
  void openTransChanged();
  // The rows were replaced (a load, a search, a sort): the page's selection follows.
  void rowsReplaced();

 private:
  CreditTransactionViewModel();
  // Keeps the rows of the staff member's restriction.
  static List Restrict(List list);
  void Show(List rows);
  void SetStartString(std::string text);
  void SetOpenTrans(bool value);

  List all_;
  Rows* rows_;
  DateTime start_;
  std::string startString_;
  std::string invoiceSearch_;
  bool openTrans_ = false;
  // Tips a terminal took whose mark on the order server failed: reference -> tip.
  std::map<std::string, Decimal> takenTips_;
  std::set<std::string> notRecorded_;
};

}  // namespace velk
