#pragma once
// The page of the ORDER state: the current order as the order tree beside the branch's menus,
// categories and item tiles, the action bar, the combo sections, the variants and modifiers
// panel and the special-request pane. The page holds no order data: every tap becomes one
// operation of the order view model or one order-server call, whose reply becomes the current
// order.
//
// Each action runs in this order: the order check, the permission prompt (a signed-in member
// who holds the right passes at once), the value prompt, the call. Only one prompt is open at a
// time, so a second action started while a prompt is open ends at once. With no current order
// every action does nothing.
//
// The page listens to the barcode scanner and to LAN order updates exactly while it is shown
// (from navigatedTo until the main page switches pages).
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Menu.h"
#include "model/Modifiers.h"
#include "model/Order.h"
#include "model/core/Decimal.h"
#include "model/core/Event.h"
#include "shell/DialogsViews/DialogBase.h"
#include "shell/ViewModelBase.h"
#include "views/order/BarcodeScanner.h"
#include "views/order/OrderTotals.h"
#include "views/order/OrderViewModel.h"
#include "views/order/SpecialRequestUserControl.h"
#include "views/order/VariantModifierUserControl.h"

namespace velk {

// Maps ORDER to this page (the application calls it at start).
void RegisterOrderPages();

class OrderPage : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(OrderPageController)
  Q_PROPERTY(velk::OrderViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(velk::VariantModifierUserControl* modifiers READ modifiers CONSTANT)
  Q_PROPERTY(velk::SpecialRequestUserControl* requests READ requests CONSTANT)
  Q_PROPERTY(bool requestPaneOpen READ requestPaneOpen NOTIFY requestPaneOpenChanged)
  Q_PROPERTY(double orderScreenSize READ orderScreenSize NOTIFY orderScreenSizeChanged)
  Q_PROPERTY(bool sendEnabled READ sendEnabled NOTIFY sendEnabledChanged)
  Q_PROPERTY(QVariantMap header READ header NOTIFY headerChanged)
  Q_PROPERTY(velk::OrderTotals* figures READ figures CONSTANT)
  Q_PROPERTY(QString selectedSeat READ selectedSeat NOTIFY selectedSeatChanged)

 public:
  // The strip of the order that stays visible beside the open special-request pane.
  static constexpr double OrderStrip = 410;
  // The order-number notice closes itself this long after it opened.
  static constexpr int NoticeAutoCloseMs = 300;
  // The large notice that shows the number of an order just sent.
  static constexpr const char* NoticeDialog = "VelkLargeNoticeDialog";

  explicit OrderPage(QObject* parent = nullptr);
  ~OrderPage() override;

  OrderViewModel* viewModel() const { return vm_; }
  VariantModifierUserControl* modifiers() { return &modifiers_; }
  SpecialRequestUserControl* requests() { return &requests_; }
  bool requestPaneOpen() const { return requestPaneOpen_; }
  double orderScreenSize() const { return orderScreenSize_; }
  bool sendEnabled() const { return sendEnabled_; }
  QVariantMap header() const { return header_; }
  OrderTotals* figures() const { return figures_; }
  QString selectedSeat() const;

  // ---- Entering and leaving.
  // `parameter` true: the page is made again after a language switch (the menus stay).
  void NavigatedTo(const QVariant& parameter);
  // `nextPage` is the file of the page shown next ("BlankPage.qml" sends nothing).
  void NavigatedFrom(const QString& nextPage);
  bool IsShown() const { return shown_; }

  // ---- The barcode scanner's hook on the window's typed characters. Prompts with text or
  // number entry take it off while they are open. Counted, so that it is never attached twice.
  static int ScannerHooks();
  static void ResetScannerForTests();
  // Takes the scanner off for a prompt and puts it back when it goes out of scope.
  struct ScannerOff {
    ScannerOff() { UnhookScanner(); }
    ~ScannerOff() { HookScanner(); }
    ScannerOff(const ScannerOff&) = delete;
    ScannerOff& operator=(const ScannerOff&) = delete;
  };

  // One character from the window while the scanner is on (13 is Enter); whether it was used.
  bool ScanKey(int code);
  // A finished code: the item it names is added (or the code is reported not found).
  QCoro::Task<> ScanAsync(std::string code);
  const BarcodeScanner& Scanner() const { return scanner_; }

  // ---- Rules, awaitable (tests await them; QML starts them through the invokables below).
  // The order check: the validation message as an error toast; true when it passed.
  bool CheckOrderValid();
  // Runs on the UI thread (the LAN event is moved there first).
  QCoro::Task<> LanUpdateAsync(std::string orderStatus);
  QCoro::Task<> ExitBlockAsync();
  QCoro::Task<> MenuItemAsync(std::string tag);
  QCoro::Task<> ComboItemAsync(std::shared_ptr<ComboItem> item);
  void CloseCombo();
  void OpenSpecialRequest();
  void CloseSpecialRequest();
  void SpecialRequestChosen(const SpecialRequestEventArgs& e);
  void RowTapped(const QString& tag);
  void SeatChosen(const QString& key);

  void QtyUp();
  QCoro::Task<> QtyDownAsync();
  QCoro::Task<> QtyUpdateAsync(std::string lineId);
  QCoro::Task<> DeleteAsync();
  QCoro::Task<> PriceOverrideAsync();
  QCoro::Task<> DiscountAsync();
  QCoro::Task<> CompAsync();
  QCoro::Task<> NoteAsync();
  void Breakline();
  void MarkStay();
  void ChangeSelectMode();
  QCoro::Task<> SendAllAsync();
  QCoro::Task<> HoldAsync();
  QCoro::Task<> PayAsync();
  QCoro::Task<> StaffChangeAsync();
  QCoro::Task<> GuestUpdateAsync();
  void AddSeat();
  QCoro::Task<> SeatDialogAsync();
  QCoro::Task<> AssignSeatAsync();
  QCoro::Task<> TableUpdateAsync();
  QCoro::Task<> OrderTypeAsync();
  QCoro::Task<> TransferItemAsync();
  QCoro::Task<> DelaySendAsync();
  QCoro::Task<> DelaySendConfirmAsync(std::shared_ptr<Order> order);

  // The seat choices of the order, in its seat order: "Shared", "Seat 1", "Seat 2 - Ann".
  static std::vector<std::string> SeatChoices(const Order& order);
  // The weight of an item sold by weight, weighed on the scale of the terminal setting
  // WeightScalePort or typed when there is none ("" or "none"); -1 when none was read. A menu
  // item gives its default price and unit, a combo item its own price and its menu item's unit.
  static QCoro::Task<Decimal> ReadScale(const MenuItem& item);
  static QCoro::Task<Decimal> ReadScale(const ComboItem& item);
  static QCoro::Task<Decimal> ReadScale(Decimal pricePerUnit, std::string unit);

  // ---- QML.
  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  // The page object goes away: nothing is sent (the main page ran the leaving steps already).
  Q_INVOKABLE void destroyed();
  Q_INVOKABLE void menuItemClicked(const QString& tag);
  Q_INVOKABLE void comboItemClicked(int section, int item);
  Q_INVOKABLE void closeComboClicked();
  Q_INVOKABLE void specialRequestClicked();
  Q_INVOKABLE void rowTapped(const QString& tag);
  Q_INVOKABLE void seatChosen(const QString& key);
  // One of the action buttons by its name ("qtyUp", "delete", "sendAll"...); `tag` is the line
  // id of the quantity button of a row.
  Q_INVOKABLE void action(const QString& name, const QString& tag = QString());
  Q_INVOKABLE void setScreenWidth(double width);

 Q_SIGNALS:
  void requestPaneOpenChanged();
  void orderScreenSizeChanged();
  void sendEnabledChanged();
  void headerChanged();
  void selectedSeatChanged();
  // The order list should bring that row to its top.
  void scrollToRow(int index);
  // The keyboard focus goes to an item that does nothing (after each scanned code).
  void focusNothing();

 private:
  static void HookScanner();
  static void UnhookScanner();
  // The window's keys go to the shown page's scanner while the scanner is on.
  static void UpdateScannerKeys();
  void LeaveScanner();

  std::shared_ptr<Order> Current() const;
  // Before an item is added: a member must be signed in (the requests carry the nick name).
  QCoro::Task<bool> EnsureSignedIn();
  // The server check: the line at fault is marked and scrolled to; true when the order is valid.
  bool ServerCheck();
  void MarkAndScroll(const OptString& lineId);
  void ScrollToKey(const OptString& key);
  void SelectLastLine();
  void WriteLineToPoleDisplay(OrderTreeRowType wanted);
  // Shows the order-number notice and waits until it closes.
  QCoro::Task<> ShowNumber(std::string bigText, std::string header);
  QCoro::Task<OptString> TableChoice();
  void UpdateTotals();
  void ListenToOrder();

  // The shared view model lives for the run; tests replace it between pages, so a page that
  // outlives its round finds none instead of a freed one.
  QPointer<OrderViewModel> vm_;
  BarcodeScanner scanner_;
  WindowKeyHook scannerKeys_;
  VariantModifierUserControl modifiers_;
  SpecialRequestUserControl requests_;
  bool requestPaneOpen_ = false;
  double orderScreenSize_ = 1366 - OrderStrip;
  bool sendEnabled_ = true;
  bool shown_ = false;
  QVariantMap header_;
  OrderTotals* figures_;
  std::optional<SubscriptionId> lanSub_;
  ScopedSubscription<const void*, const std::shared_ptr<Order>&> orderChanged_;
  ScopedSubscription<const void*, const std::shared_ptr<Order>&> orderUpdated_;
  ScopedSubscription<const void*, const SpecialRequestEventArgs&> requestChosen_;
  ScopedSubscription<const void*> requestClosed_;
  ScopedSubscription<std::string_view> treeChanged_;
};

}  // namespace velk
