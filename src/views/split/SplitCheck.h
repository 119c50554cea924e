#pragma once
// The page of the SPLIT state: divides the current order into checks evenly, by seat, by item
// or by amounts. A row of method buttons picks the method, whose page shows the preview; every
// arrival on a method rebuilds the checks for it. Complete (and Print, which also prints each
// resulting check) asks the order server for the split and moves on to the payment page.
//
// The handlers of the four method pages live here too: each method page binds to this
// controller and to the shared SplitCheckViewModel.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>
#include <vector>

#include "model/core/Decimal.h"
#include "services/CommunicationOrder.h"
#include "shell/ViewModelBase.h"
#include "views/split/SplitCheckViewModel.h"

namespace velk {

// Registers the page of the SPLIT state.
void RegisterSplitPages();

class SplitCheck : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(SplitCheckController)
  Q_PROPERTY(int splitMode READ splitMode NOTIFY splitModeChanged)
  Q_PROPERTY(bool seatButtonShown READ seatButtonShown NOTIFY seatButtonShownChanged)
  Q_PROPERTY(bool splitting READ splitting NOTIFY splittingChanged)
  Q_PROPERTY(int selectionRevision READ selectionRevision NOTIFY selectionChanged)
  Q_PROPERTY(int checkCount READ checkCount NOTIFY checkCountChanged)

 public:
  enum Mode { Evenly = 0, Seat = 1, Item = 2, Amounts = 3 };

  explicit SplitCheck(QObject* parent = nullptr);
  ~SplitCheck() override;

  // ---- Rules, usable without QML.

  // The keyed amount after a key: each digit of the label enters from the right, two implied
  // decimals; a digit that would make the amount longer than the money keypad allows is dropped.
  static Decimal PushDigits(const Decimal& amount, const std::string& label);
  // The keyed amount without its last digit.
  static Decimal DropDigit(const Decimal& amount);
  // False only in the split by item while some line is in no check.
  bool IsSplitValid() const;
  // The order server's split for the current mode, built from the preview.
  std::optional<CommunicationOrder::Orders> SendSplit() const;

  // The page is shown: the seat button, then the even split.
  void NavigatedTo();
  // A method button with that tag; any other value does nothing.
  void SplitSelection_Changed(int tag);
  // Evenly: "Split By" with the number of checks.
  QCoro::Task<> SplitByAsync();
  // By item: the lines are split again into single items and become the trackers.
  void InitItems();
  // By item: the selected lines go onto that check's first section.
  void ItemAdded(int checkIndex);
  // By item: the entry's line leaves that check.
  void Item_Selected(int checkIndex, int sectionIndex, int entryIndex);
  // By item: a check number's lines go back to the unassigned ones and the check goes.
  void DeleteItemCheck(int checkNumber);
  // By amounts.
  void Input_Click(const std::string& label);
  void Delete_Click();
  void SetRemainder_Click();
  void DoSplit_Click();
  void Delete_Check(int checkNumber);
  // Complete (print off) and Print (print on). Ignored while a split runs and after one
  // succeeded.
  QCoro::Task<> CompleteAsync(bool print);
  // Sends the split; on success prints when asked and goes to PAYMENT. Whether it succeeded.
  bool CompleteSplit(bool print);

  void ToggleLine(int row);
  bool IsLineSelected(int row) const;

  // ---- QML.
  int splitMode() const { return mode_; }
  bool seatButtonShown() const { return seatButtonShown_; }
  bool splitting() const { return splitting_; }
  int selectionRevision() const { return selectionRevision_; }
  int checkCount() const;

  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void selectMode(int tag);
  Q_INVOKABLE void splitBy();
  Q_INVOKABLE void toggleLine(int row);
  Q_INVOKABLE bool isLineSelected(int row, int revision) const;
  Q_INVOKABLE void addToCheck(int checkIndex);
  Q_INVOKABLE void removeEntry(int checkIndex, int sectionIndex, int entryIndex);
  Q_INVOKABLE void addCheck();
  Q_INVOKABLE void deleteCheck(int checkNumber);
  Q_INVOKABLE void key(const QString& label);
  Q_INVOKABLE void backspace();
  Q_INVOKABLE void remainder();
  Q_INVOKABLE void addAmountCheck();
  Q_INVOKABLE void complete();
  Q_INVOKABLE void print();

 Q_SIGNALS:
  void splitModeChanged();
  void seatButtonShownChanged();
  void splittingChanged();
  void selectionChanged();
  void checkCountChanged();

 private:
  void Arrive(int mode);
  void ClearSelection();
  void SetSplitting(bool on);

  SplitCheckViewModel* vm_;
  int mode_ = Evenly;
  bool seatButtonShown_ = false;
  bool splitting_ = false;
  bool completed_ = false;
  std::vector<int> selected_;
  int selectionRevision_ = 0;
  ScopedSubscription<const ListChange&> checksWatch_;
};

}  // namespace velk
