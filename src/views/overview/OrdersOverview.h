#pragma once
// The page of the DTW state: the orders of a range (or of a phone number), filtered by status
// and type, searched by receipt number and sorted by order number, and the actions on one
// order through its preview. The list and the search state live in the shared
// OrderOverviewViewModel; the page holds the handlers.
//
// An order is locked while its preview shows. It stays locked only when a page takes it over
// (the order or the payment page) or when an action stops on the user's own answer (a declined
// question, no reason, a cancelled tip or reject dialog, failed card voids, an invalid line):
// the order stays current for another try. Every other way out lets it go, a refused
// permission included, so that its server can open it on another terminal. With nobody signed
// in, every order counts as another server's.
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>

#include "model/Enums.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "views/overview/OrderOverviewViewModel.h"

namespace velk {

// Maps DTW to this page (the application calls it at start).
void RegisterOrdersOverviewPages();

class OrdersOverview : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(OrdersOverviewController)
  Q_PROPERTY(velk::OrderOverviewViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QString dateRangeText READ dateRangeText NOTIFY dateRangeTextChanged)
  Q_PROPERTY(bool searchVisible READ searchVisible NOTIFY searchVisibleChanged)

 public:
  // The range presets in the order the list offers them.
  enum class Range { LastCloseout = 0, Today = 1, Yesterday = 2, Last7Days = 3, Custom = 4 };

  explicit OrdersOverview(QObject* parent = nullptr);
  ~OrdersOverview() override;

  OrderOverviewViewModel* viewModel() const { return vm_; }
  QString dateRangeText() const { return dateRangeText_; }
  bool searchVisible() const { return searchVisible_; }
  bool IsShown() const { return shown_; }

  // ---- Entering and leaving: every visit starts from the last close-out.
  QCoro::Task<> NavigatedToAsync();
  void NavigatedFrom();

  // ---- The page's controls.
  QCoro::Task<> DateChangedAsync(int position);
  void FilterStatusClick(const std::string& status);
  void FilterTypeClick(const std::string& type);
  QCoro::Task<> PhoneNumClickAsync();
  QCoro::Task<> ReceiptNumClickAsync();
  void SearchToggle();
  void SetSearchVisible(bool visible);
  void SortClick();
  void OnlineOrderClick();
  QCoro::Task<> OrderClickAsync(std::string orderID);

  // ---- The preview and its actions.
  QCoro::Task<> ShowOrderPreviewDialog(std::string orderID);
  QCoro::Task<> HandleRequestedAction(PermissionType actionRequested);

  // ---- QML.
  Q_INVOKABLE void navigatedTo();
  Q_INVOKABLE void destroyed();
  Q_INVOKABLE void dateChanged(int position);
  Q_INVOKABLE void filterStatus(const QString& status);
  Q_INVOKABLE void filterType(const QString& type);
  Q_INVOKABLE void phoneSearch();
  Q_INVOKABLE void receiptSearch();
  Q_INVOKABLE void toggleSearch();
  Q_INVOKABLE void hideSearch();
  Q_INVOKABLE void sortClick();
  Q_INVOKABLE void onlineOrders();
  Q_INVOKABLE void orderClicked(const QString& orderID);

  // The texts of the range entries, in list order.
  Q_INVOKABLE QStringList rangeTexts() const;

 Q_SIGNALS:
  void dateRangeTextChanged();
  void searchVisibleChanged();

 private:
  void SetDateRangeText(const QString& text);
  void Unsubscribe();
  // The action stops on a refused permission: the order goes, as when nothing was chosen.
  static void Release();
  QCoro::Task<> VoidAsync();
  QCoro::Task<> ReopenAsync();
  QCoro::Task<> TipAdjustAsync();
  QCoro::Task<> PayAsync();

  OrderOverviewViewModel* vm_;
  QString dateRangeText_;
  bool searchVisible_ = false;
  bool shown_ = false;
  std::optional<SubscriptionId> lanSub_;
  std::optional<SubscriptionId> loadSub_;
};

}  // namespace velk
