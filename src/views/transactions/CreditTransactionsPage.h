#pragma once
// The page of the CCTRANSACTION state: the card transactions of a day or the open ones, the
// search and sort of the grid, the summary and the receipt reprint, the tip keypad and the tip
// pass, the void, return and refund, and the batch close. The lists live in the shared
// CreditTransactionViewModel; the page holds the selection and the handlers.
//
// The selection follows its transaction by reference when the rows are replaced, carrying an
// unsaved tip along, so one edit is recorded once. Work a terminal did that the order server
// did not record is kept (CardWork) and offered to record again at once; until it is, the void,
// refund and batch buttons record it first and never ask the terminal again.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <string>

#include "data/CardSaleJournal.h"
#include "shell/ViewModelBase.h"
#include "views/transactions/BatchSummaryDialog.h"
#include "views/transactions/CreditTransactionViewModel.h"

namespace velk {

// Maps CCTRANSACTION to this page and registers its dialog (the application calls it at start).
void RegisterTransactionPages();

class CreditTransactionsPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CreditTransactionsPageController)
  Q_PROPERTY(velk::CreditTransactionViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
  Q_PROPERTY(bool canTipAdjust READ canTipAdjust NOTIFY canTipAdjustChanged)
  Q_PROPERTY(bool tipEditable READ tipEditable NOTIFY selectionChanged)
  Q_PROPERTY(QString tipText READ tipText NOTIFY selectionChanged)
  Q_PROPERTY(QString sortKey READ sortKey NOTIFY sortChanged)
  Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged)

 public:
  using Ptr = CreditTransactionViewModel::Ptr;

  explicit CreditTransactionsPage(QObject* parent = nullptr);
  ~CreditTransactionsPage() override;

  CreditTransactionViewModel* viewModel() const { return vm_; }
  BatchSummaryDialog* BatchDialog() const { return batchDialog_; }

  // ---- Entering and leaving
  void NavigatedTo();
  void NavigatedFrom();

  // ---- The grid
  // A tap on a row (its index in the shown rows).
  void SelectionChanged(int index);
  const Ptr& SelectedTransaction() const { return selected_; }
  Ptr SelectedRow() const;
  bool CanTipAdjust = false;
  int AskCount = 0;
  // A tap on a column header: its key.
  void Sorting(const std::string& key);

  void PrevDateClick();
  void NextDateClick();
  void DatesChanged(const DateTime& date);
  void OpenTransClick();
  QCoro::Task<> InvoiceSearchClickAsync();
  QCoro::Task<> SummaryClickAsync();
  QCoro::Task<> PrintClickAsync();

  // ---- Tips
  void KeypadNumberClicked(const std::string& key);
  void KeypadDeleteClicked();
  QCoro::Task<> TipAdjustClickAsync();

  // ---- Card money back and the batch
  QCoro::Task<> VoidClickAsync();
  QCoro::Task<> RefundClickAsync();
  QCoro::Task<> BatchCloseClickAsync();

  // ---- QML
  int selectedIndex() const;
  bool canTipAdjust() const { return CanTipAdjust; }
  bool tipEditable() const { return selected_ != nullptr; }
  QString tipText() const;
  QString sortKey() const { return QString::fromStdString(sortedColumn_); }
  // The order the rows were last sorted in (the header's mark shows it).
  bool sortAscending() const { return shownAscending_; }

  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void destroyed();
  Q_INVOKABLE void selectRow(int index);
  Q_INVOKABLE void sortColumn(const QString& key);
  Q_INVOKABLE void prevDate();
  Q_INVOKABLE void nextDate();
  Q_INVOKABLE void openTransactions();
  // A day of the calendar (month 1-12).
  Q_INVOKABLE void pickDate(int year, int month, int day);
  Q_INVOKABLE void invoiceSearch();
  Q_INVOKABLE void summary();
  Q_INVOKABLE void print();
  Q_INVOKABLE void keypadNumber(const QString& key);
  Q_INVOKABLE void keypadDelete();
  Q_INVOKABLE void tipAdjust();
  Q_INVOKABLE void voidTransaction();
  Q_INVOKABLE void refund();
  Q_INVOKABLE void batchClose();

 Q_SIGNALS:
  void selectionChanged();
  void canTipAdjustChanged();
  void sortChanged();

 private:
  // The rows were replaced: the selection follows its transactions by reference.
  void FollowRows();
  void SetSelected(Ptr transaction);
  bool Editable(const CreditTransactionNew& t) const;
  // Records the selected row's unsaved tip.
  void SaveSelectedTip();
  // A new tip amount typed for the selection (the keypad's last step).
  void TakeTip(const Decimal& amount);
  // Records kept work (reading the transactions first); whether it is recorded now.
  bool RecordKept(const CardSaleEntry& entry);
  // After the order server refused what the terminal did: asks to record it again, while Yes.
  QCoro::Task<> AskToRecord(std::string kind, OptString reference);
  // Records every kept piece of work of `kind` (all kinds when empty); whether none is left.
  bool RecordAllKept(const std::string& kind = {});
  void Print(const std::shared_ptr<CreditTransactionNew>& stored);

  CreditTransactionViewModel* vm_;
  BatchSummaryDialog* batchDialog_;
  Ptr selected_;  // SelectedTransaction: the row whose tip the keypad edits
  Ptr gridRow_;   // the grid's selected row
  std::string sortedColumn_;
  bool sortIndicatorAscending_ = false;  // the tap rule's state of the sorted column
  bool shownAscending_ = false;
  bool shown_ = false;
};

}  // namespace velk
