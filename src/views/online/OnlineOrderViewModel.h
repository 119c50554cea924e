#pragma once
// The online-order board's state for the whole run: the chosen tab, the three filters, the nine
// order lists of the last fetch, the order open in the side pane, and the status changes the
// board's actions make on the order server.
//
// The board keeps no data of its own: every fetch reads all nine lists in one request and the
// filters refilter them in memory. A status change locks the order (so this terminal holds it),
// sends the change, which names no order, releases the lock and fetches the lists again.
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Enums.h"
#include "model/Order.h"
#include "model/OrderEntryEntities.h"
#include "shell/ViewModelBase.h"
#include "views/online/OnlineOrderCollections.h"

namespace velk {

class OnlineOrderViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int CurrentStatus READ currentStatus WRITE setCurrentStatus NOTIFY CurrentStatusChanged)
  Q_PROPERTY(QString SelectedOrderType READ selectedOrderType WRITE setSelectedOrderType NOTIFY SelectedOrderTypeChanged)
  Q_PROPERTY(QString SelectedPlatform READ selectedPlatform WRITE setSelectedPlatform NOTIFY SelectedPlatformChanged)
  Q_PROPERTY(QString Search READ search WRITE setSearch NOTIFY SearchChanged)
  Q_PROPERTY(bool PaneOpen READ paneOpen WRITE SetPaneOpen NOTIFY PaneOpenChanged)
  Q_PROPERTY(QString PaymentUsed READ paymentUsed NOTIFY PaymentUsedChanged)
  Q_PROPERTY(int ActiveOrdersCount READ activeOrdersCount NOTIFY ActiveOrdersCountChanged)
  Q_PROPERTY(QVariantMap Counts READ counts NOTIFY CountsChanged)
  Q_PROPERTY(QVariantMap Pane READ pane NOTIFY CurrentOrderChanged)
  Q_PROPERTY(QVariantList OrderTypesCombo READ orderTypesCombo CONSTANT)
  Q_PROPERTY(QVariantList PlatformsCombo READ platformsCombo CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* NewOrders READ newOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* InProgressOrders READ inProgressOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* ReadyOrders READ readyOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* ScheduledOrders READ scheduledOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* CateringOrders READ cateringOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* CompletedOrders READ completedOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* CancelledOrders READ cancelledOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* MissedOrders READ missedOrders CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* VoidOrders READ voidOrders CONSTANT)

 public:
  // Choices of a filter: the text shown and the wire value (empty: no filter).
  using Combo = std::vector<std::pair<std::string, OptString>>;

  static OnlineOrderViewModel* GetInstance();
  static void ResetForTests();

  // ---- Filters and fetching.
  // Empties the three filters without refiltering or fetching.
  void ResetFilters();
  // The fetch behind the busy overlay ("Fetching Orders"); closes the pane. Nothing while the
  // filters are being reset.
  QCoro::Task<> SearchOrder();
  // The fetch itself: a failed or empty reply leaves every list empty.
  void ReloadOrders();
  // Refilters the nine lists from what was received and closes the pane.
  void FilterOrder();
  // Opens the order in the pane; an order that cannot be read, or is in progress or ready,
  // refetches the lists instead.
  void LoadOrder(const OptString& orderID);

  OnlineOrderStatus CurrentStatus() const { return _CurrentStatus; }
  // None is ignored; a change fetches.
  void SetCurrentStatus(OnlineOrderStatus status);
  const OptString& SelectedOrderType() const { return _SelectedOrderType; }
  const OptString& SelectedPlatform() const { return _SelectedPlatform; }
  const std::string& Search() const { return _Search; }
  // Each change refilters.
  void SetSelectedOrderType(OptString value);
  void SetSelectedPlatform(OptString value);
  void SetSearch(std::string value);
  bool PaneOpen() const { return _PaneOpen; }
  void SetPaneOpen(bool open);
  const std::shared_ptr<Order>& CurrentOrder() const { return _CurrentOrder; }
  void SetCurrentOrder(std::shared_ptr<Order> order);
  const OptString& PaymentUsed() const { return _PaymentUsed; }
  int32_t ActiveOrdersCount() const { return _ActiveOrdersCount; }

  static const Combo& OrderTypesChoices();
  static const Combo& PlatformsChoices();

  // ---- Status changes.
  void MarkOrderAsInProgress(int32_t minutes, bool send);
  void MarkOrderAsScheduled(int32_t minutes);
  void MarkOrderAsCatering();
  void MarkOrderAsReady(const OptString& orderID);
  void MarkOrderAsCompleted(const OptString& orderID);
  void MarkOrderAsReject(const OptString& reason = std::string(), const OptString& explanation = std::string());
  bool UpdateTimeDue(const DueTimeRequest& request);

  // The lists.
  OriginOrderFilteredCollection& NewList() { return newOrders_; }
  OriginOrderFilteredCollection& InProgressList() { return inProgressOrders_; }
  OriginOrderFilteredCollection& ReadyList() { return readyOrders_; }
  GroupedOriginOrderFilteredCollection& ScheduledList() { return scheduledOrders_; }
  GroupedOriginOrderFilteredCollection& CateringList() { return cateringOrders_; }
  OriginOrderFilteredCollection& CompletedList() { return completedOrders_; }
  OriginOrderFilteredCollection& CancelledList() { return cancelledOrders_; }
  OriginOrderFilteredCollection& MissedList() { return missedOrders_; }
  OriginOrderFilteredCollection& VoidList() { return voidOrders_; }
  // All nine, in the order of the reply.
  std::vector<OriginOrderFilteredCollection*> Lists();

  // ---- QML.
  int currentStatus() const { return int(_CurrentStatus); }
  void setCurrentStatus(int v);
  QString selectedOrderType() const;
  void setSelectedOrderType(const QString& v);
  QString selectedPlatform() const;
  void setSelectedPlatform(const QString& v);
  QString search() const { return QString::fromStdString(_Search); }
  void setSearch(const QString& v);
  bool paneOpen() const { return _PaneOpen; }
  QString paymentUsed() const { return QString::fromStdString(_PaymentUsed.value_or("")); }
  int activeOrdersCount() const { return _ActiveOrdersCount; }
  QVariantMap counts() const;
  QVariantMap pane() const;
  QVariantList orderTypesCombo() const;
  QVariantList platformsCombo() const;
  RecordListModelBase* newOrders() { return &newOrders_; }
  RecordListModelBase* inProgressOrders() { return &inProgressOrders_; }
  RecordListModelBase* readyOrders() { return &readyOrders_; }
  RecordListModelBase* scheduledOrders() { return &scheduledOrders_; }
  RecordListModelBase* cateringOrders() { return &cateringOrders_; }
  RecordListModelBase* completedOrders() { return &completedOrders_; }
  RecordListModelBase* cancelledOrders() { return &cancelledOrders_; }
  RecordListModelBase* missedOrders() { return &missedOrders_; }
  RecordListModelBase* voidOrders() { return &voidOrders_; }

 Q_SIGNALS:
  void CurrentStatusChanged();
  void SelectedOrderTypeChanged();
  void SelectedPlatformChanged();
  void SearchChanged();
  void PaneOpenChanged();
  void PaymentUsedChanged();
  void ActiveOrdersCountChanged();
  void CountsChanged();
  void CurrentOrderChanged();

 private:
  OnlineOrderViewModel();
  void SetPaymentUsed(OptString value) { SetField(_PaymentUsed, std::move(value), "PaymentUsed"); }
  void SetActiveOrdersCount(int32_t n) { SetField(_ActiveOrdersCount, n, "ActiveOrdersCount"); }
  // Lock, the change when the lock held, release, reload.
  template <class Change>
  void ChangeStatus(const OptString& orderID, Change change);

  OptString _SelectedOrderType;
  OptString _SelectedPlatform;
  std::string _Search;
  bool _DisableSearch = false;
  OnlineOrderStatus _CurrentStatus = OnlineOrderStatus::None;
  std::shared_ptr<Order> _CurrentOrder;
  bool _PaneOpen = false;
  OptString _PaymentUsed;
  int32_t _ActiveOrdersCount = 0;

  OriginOrderFilteredCollection newOrders_;
  OriginOrderFilteredCollection inProgressOrders_;
  OriginOrderFilteredCollection readyOrders_;
  GroupedOriginOrderFilteredCollection scheduledOrders_;
  GroupedOriginOrderFilteredCollection cateringOrders_;
  OriginOrderFilteredCollection completedOrders_;
  OriginOrderFilteredCollection cancelledOrders_;
  OriginOrderFilteredCollection missedOrders_;
  OriginOrderFilteredCollection voidOrders_;
};

}  // namespace velk
