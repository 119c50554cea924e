#pragma once
// The page of the ONLINEORDER state: the board's tabs, filters and lists, the side pane of one
// order, and the actions taken on the orders. The lists and filters live in the shared
// OnlineOrderViewModel; the page holds the handlers.
//
// One guarded action at a time (CanAction): a tap that finds another action running does
// nothing, including while that action's dialog is open. An order another server took needs
// the FullAccessOrders permission first (with nobody signed in, every order is another's).
// While shown, the page refreshes on the LAN's online-order updates and opens the orders the
// main page's notifications ask for.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>

#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "shell/core/DialogPresenter.h"
#include "views/online/OnlineOrderViewModel.h"

namespace velk {

// Maps ONLINEORDER to this page and registers the board's dialogs (the application calls it at
// start).
void RegisterOnlineOrderPages();

class OnlineOrderPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(OnlineOrderPageController)
  Q_PROPERTY(velk::OnlineOrderViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool canAction READ canAction NOTIFY canActionChanged)

 public:
  // How long the page waits after it is on screen before opening the order it was sent to.
  static constexpr int LoadedDelayMs = 500;

  explicit OnlineOrderPage(QObject* parent = nullptr);
  ~OnlineOrderPage() override;

  OnlineOrderViewModel* viewModel() const { return vm_; }
  bool canAction() const { return CanAction; }
  bool IsShown() const { return shown_; }

  // ---- Entering and leaving: every visit starts on the all-active tab with no filter.
  void NavigatedTo(const QVariant& parameter);
  void NavigatedFrom(const QString& nextPage);
  // After the settle delay: the order named by the navigation parameter "OrderID".
  QCoro::Task<> PageLoadedAsync();
  // A tab's tag: the name of an OnlineOrderStatus value.
  void FilterChanged(const QString& tag);

  // ---- Row taps.
  void NewOrderClick(const OptString& orderID);
  // The scheduled, catering, rejected and missed rows.
  void OpenOrderClick(const OptString& orderID);
  // The completed and void rows.
  QCoro::Task<> ClosedOrderClickAsync(OptString orderID, OptString serverName);

  // ---- Actions.
  QCoro::Task<> AcceptOrderAsync();
  QCoro::Task<> RejectOrderAsync();
  QCoro::Task<> MarkReadyAsync();
  QCoro::Task<> InprogressOrderAsync(OptString orderID, OptString serverName);
  QCoro::Task<> ReadyOrderAsync(OptString orderID, OptString orderStatus);
  QCoro::Task<> TimeDueChangeAsync();
  QCoro::Task<> QuickMarkAsync();

  // Default preparation minutes of an order type (the branch's delivery settings).
  static int32_t DefaultPrepMinutes(const OptString& orderType);

  // ---- QML.
  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void pageReady();
  Q_INVOKABLE void destroyed();
  Q_INVOKABLE void filterChanged(const QString& tag);
  // `list`: the tab name of the list whose row was tapped.
  Q_INVOKABLE void rowClicked(const QString& list, const QString& orderID, const QString& serverName,
                              const QString& orderStatus);
  Q_INVOKABLE void acceptOrder();
  Q_INVOKABLE void rejectOrder();
  Q_INVOKABLE void markReady();
  Q_INVOKABLE void timeDueChange();
  Q_INVOKABLE void quickMark();

  bool CanAction = true;

 Q_SIGNALS:
  void canActionChanged();

 private:
  class Latch;
  void Unsubscribe();
  void SetCanAction(bool value);
  // The permission prompt for an order of another server; true to go ahead.
  static QCoro::Task<bool> MayActOn(OptString serverName);
  // Shows one of the page's dialogs under the one-dialog guard.
  static QCoro::Task<DialogAnswer> ShowDialog(DialogRequest request);
  QCoro::Task<> MarkReadyOf(OptString orderID, OptString serverName);

  OnlineOrderViewModel* vm_;
  bool shown_ = false;
  std::optional<SubscriptionId> lanSub_;
  std::optional<SubscriptionId> loadSub_;
};

}  // namespace velk
