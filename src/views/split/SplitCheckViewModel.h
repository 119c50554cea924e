#pragma once
// The one preview of how the current order is divided into checks, shared by the split page and
// its four methods: the checks (each with seat sections and line shares), the order's lines for
// the split by item, and for the split by amounts the amount being keyed in and what is left.
// Its contents stay while the split page is away; each method rebuilds them on arrival.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "model/Order.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "shell/ViewModelBase.h"
#include "views/ObservedListModel.h"
#include "views/split/SplitCheckEntities.h"

class QJSEngine;
class QQmlEngine;

namespace velk {

class SplitCheckViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(SplitChecks)
  QML_SINGLETON
  Q_PROPERTY(QObject* splitChecks READ splitChecks CONSTANT)
  Q_PROPERTY(QObject* originalDetails READ originalDetails CONSTANT)
  Q_PROPERTY(QString checkAmount READ checkAmountText NOTIFY CheckAmountChanged)
  Q_PROPERTY(QString orderTotal READ orderTotalText NOTIFY OrderTotalChanged)
  Q_PROPERTY(QString amountRemaining READ amountRemainingText NOTIFY AmountRemainingChanged)

 public:
  using Check = std::shared_ptr<SplitCheckEntity>;
  using Tracker = std::shared_ptr<SplitDetailTrackerEntity>;

  static SplitCheckViewModel* GetInstance();
  static SplitCheckViewModel* create(QQmlEngine*, QJSEngine*);
  // Empties the preview (tests).
  static void ResetForTests();

  ObservableList<Check> SplitChecks;
  ObservableList<Tracker> OriginalDetails;

  const Decimal& CheckAmount() const { return checkAmount_; }
  // TotalAmount of the current order (0 without one).
  static Decimal OrderTotal();
  // The order total less every check's CustomTotal.
  Decimal AmountRemaining() const;

  // A new check numbered after the last.
  Check AddCheck();
  // A check of CheckAmount, only while something remains and an amount is keyed; it does not
  // compare the two (the caller does).
  Check AddCustomCheck();
  // Removes the check at that position and renumbers those after it.
  void RemoveCheck(std::size_t index);
  void ClearChecks();
  void UpdateCheckAmount(Decimal amount);
  void UpdateOrderTotal();
  void UpdateAmountDue();
  // Every check shows its totals again (after shares changed).
  void RefreshChecks();

  // The preview of each method, from the current order.
  // `count` checks, each with every seat (also an empty one) and every line at 1 / count.
  void DoSplitEvenly(int count);
  // One check per guest; the shared seat's lines at 1 / guests in each, seat i's lines whole in
  // check i. Seats past the last check (or every seat with no guests) get no check.
  void DoSplitSeat();
  // A tracker for every line of every seat of `order`, in order.
  void LoadTrackers(const Order& order);

  QObject* splitChecks() { return checks_.get(); }
  QObject* originalDetails() { return trackers_.get(); }
  QString checkAmountText() const;
  QString orderTotalText() const;
  QString amountRemainingText() const;

  ObservedListModel<SplitCheckEntity>& ChecksModel() { return *checks_; }
  ObservedListModel<SplitDetailTrackerEntity>& TrackersModel() { return *trackers_; }

 Q_SIGNALS:
  void CheckAmountChanged();
  void OrderTotalChanged();
  void AmountRemainingChanged();

 private:
  SplitCheckViewModel();

  Decimal checkAmount_;
  std::unique_ptr<ObservedListModel<SplitCheckEntity>> checks_;
  std::unique_ptr<ObservedListModel<SplitDetailTrackerEntity>> trackers_;
};

}  // namespace velk
