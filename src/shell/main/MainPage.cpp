/*
 * Runs the main page: it shows the page for the current POS state in one of two inner frames, one
 * for English and one for the second language. A tap or LAN message usually just sets a new state;
 * the state event then leads through ReloadFrame and ShowCurrentState to NavigateFrame, which
 * swaps the frame's address. Event subscriptions last from navigatedTo until navigatedFrom or
 * destruction. LAN and sweep events are queued to the page's own thread before they touch
 * anything. Work that waits for a dialog, the order server or a pause runs as a coroutine started
 * through Launch.
 */
#include "shell/main/MainPage.h"

#include <QCoreApplication>
#include <QThread>

#include <QCoroTimer>

#include <atomic>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/core/AppLanguage.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/Translations.h"
#include "shell/core/CardSaleSweep.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/OrderServerCall.h"

namespace velk {
namespace {

// Pause in LangAsync between switching the language and filling the other frame. Atomic, so
// SetLanguageSettleTime may change it from another thread.
std::atomic<int64_t> languageSettleMs{50};

// The states the inner frame has a page for; HOME and BACKOFFICE change the header too.
constexpr POS_STATE FramedStates[] = {
    POS_STATE::HOME,        POS_STATE::ORDER,          POS_STATE::ONLINEORDER, POS_STATE::FLOORPLAN,
    POS_STATE::PICKUPDELIVERY, POS_STATE::CLOSEOUT,    POS_STATE::SUMMARY,     POS_STATE::HELP,
    POS_STATE::PAYOUT,      POS_STATE::CCTRANSACTION,  POS_STATE::TERMINAL,    POS_STATE::DTW,
    POS_STATE::GIFTORDER,   POS_STATE::CERTIFICATE,    POS_STATE::GIFTCARD,    POS_STATE::MEMBERSHIP,
    POS_STATE::PAYMENT,     POS_STATE::CUSTOMER,       POS_STATE::GIFTPAYMENT, POS_STATE::SPLIT,
    POS_STATE::CUSTOMERHISTORY, POS_STATE::HOUSEACCOUNT, POS_STATE::BACKOFFICE, POS_STATE::GIFTDTW,
    POS_STATE::GIFTHISTORY,
};

// ButtonAsync takes the first row that matches the button, so a button needs exactly one row here;
// without one, its tap does nothing.
struct ButtonRule {
  MainPage::Button Button;
  // An empty value is not the same as PermissionType::None: the gift card button carries None and
  // still goes through the staff prompt, while Help skips it.
  std::optional<PermissionType> Permission;  // none: no prompt
  POS_STATE State;
};

constexpr ButtonRule ButtonRules[] = {
    {MainPage::Button::Orders, PermissionType::AccessOrders, POS_STATE::DTW},
    {MainPage::Button::Customer, PermissionType::Customer, POS_STATE::CUSTOMER},
    {MainPage::Button::GiftCard, PermissionType::None, POS_STATE::GIFTORDER},
    {MainPage::Button::Payout, PermissionType::Payout, POS_STATE::PAYOUT},
    {MainPage::Button::Summary, PermissionType::Summary, POS_STATE::SUMMARY},
    {MainPage::Button::CloseOut, PermissionType::CloseOut, POS_STATE::CLOSEOUT},
    {MainPage::Button::Transactions, PermissionType::ViewTransactions, POS_STATE::CCTRANSACTION},
    {MainPage::Button::Terminal, PermissionType::TerminalSettings, POS_STATE::TERMINAL},
    {MainPage::Button::BackOffice, std::nullopt, POS_STATE::BACKOFFICE},
    {MainPage::Button::Help, std::nullopt, POS_STATE::HELP},
    {MainPage::Button::PickupDelivery, std::nullopt, POS_STATE::PICKUPDELIVERY},
};

// Where a tapped notification leads; NONE for a notification that is only marked read.
struct NotificationTarget {
  // When false, the tap is ignored altogether and the notification stays unread.
  bool Handled = false;
  bool NeedsPermissions = false;
  POS_STATE State = POS_STATE::NONE;
};

NotificationTarget TargetOf(const NotificationDTO& n) {
  const std::string type = n.NotificationType.value_or(std::string());
  if (type == NotificationDTO::QR_ORDER) return {true, true, POS_STATE::FLOORPLAN};
  if (type == NotificationDTO::ONLINE_ORDER) return {true, true, POS_STATE::ONLINEORDER};
  if (type == NotificationDTO::CUSTOM) {
    // A custom notification without an order has nowhere to lead, so it is marked read without
    // asking for permissions. With an order ID it is treated like the order types and opens DTW.
    if (!n.OrderID || n.OrderID->empty()) return {true, false, POS_STATE::NONE};
    return {true, true, POS_STATE::DTW};
  }
  return {};
}

}  // namespace

void RegisterMainPages() { PageRegistry::Register(POS_STATE::HOME, QStringLiteral("HomePage.qml")); }

void MainPage::SetLanguageSettleTime(std::chrono::milliseconds time) { languageSettleMs = time.count(); }

MainPage::MainPage(QObject* parent) : _ViewModelBase(parent) {
  // The clock text shows minutes, so a tick every 15 seconds keeps it at most about a quarter of a
  // minute behind. The timer runs only between navigatedTo and navigatedFrom.
  timer_.setInterval(std::chrono::seconds(15));
  connect(&timer_, &QTimer::timeout, this, [this] { Guarded([&] { TimerTick(); }); });
}

// Covers a page destroyed without navigatedFrom. The state, staff and order handlers capture this
// directly and would otherwise be called on a dead page; after a normal leave the call returns at
// once.
MainPage::~MainPage() { StopListenToEvents(); }

std::string MainPage::ClockText(const DateTime& time) { return time.ToString("M/dd ddd h:mm tt"); }

// A state outside FramedStates gives no page, and ShowCurrentState then leaves the frame as it is.
std::optional<QUrl> MainPage::PageFor(POS_STATE state) {
  for (POS_STATE s : FramedStates) {
    if (s == state) return PageRegistry::SourceFor(state);
  }
  return std::nullopt;
}

QString MainPage::language() const { return QString::fromStdString(AppLanguage::PrimaryLanguageOverride()); }

// ---- Shown and left

void MainPage::navigatedTo() {
  Guarded([&] {
    timer_.start();
    // Subscribed before the state is set to HOME below, so that ReloadFrame hears the change and
    // fills the frame.
    ListenToEvents();
    TimerTick();
    UpdateUserDetails(StateManager::CurrentStaff());
    viewModel()->ReloadBranchSettings();
    // Has to be settled before the state changes, because ReloadFrame loads into whichever frame
    // is active: 1 for "en-US", 2 for every other language.
    SetField(activeFrame_, AppLanguage::PrimaryLanguageOverride() == "en-US" ? 1 : 2, "activeFrame");
    StateManager::SetPOSState(POS_STATE::HOME);
    // After a data reload that started on HOME the state is HOME already and nothing was
    // announced: this new page's frame is filled here.
    if (frameSource_[activeFrame_ - 1].isEmpty()) ReloadFrame();
    viewModel()->SetNotificationCount(std::to_string(StateManager::RefreshNotifications()));
    viewModel()->RefreshStrandedCardSales();
    // The terminal has started (or its data was reloaded): the kept card sales are swept.
    CardSaleSweep::Start();
  });
}

void MainPage::navigatedFrom() {
  Guarded([&] {
    timer_.stop();
    StopListenToEvents();
  });
}

void MainPage::CallFromTap(std::function<void()> work) {
  // The work captures the page as a plain pointer, so it is run only if the page still exists when
  // its turn comes; otherwise it is dropped.
  Launch(CallOrderServerAsync([self = QPointer<MainPage>(this), work = std::move(work)] {
    if (self) work();
  }));
}

void MainPage::PostToUi(std::function<void()> work) {
  // The page is the context object: the work runs on its thread, in a later turn of the event
  // loop, and Qt discards it if the page is destroyed first.
  QMetaObject::invokeMethod(
      this, [work = std::move(work)] { Guarded([&] { work(); }); }, Qt::QueuedConnection);
}

void MainPage::ListenToEvents() {
  // A second subscription would overwrite the stored handles, and the first handlers could then no
  // longer be removed.
  if (listening_) return;
  listening_ = true;
  // The states passed with the event are ignored; ShowCurrentState reads the current one itself,
  // so a late call still shows the latest state.
  stateSub_ = StateManager::POSStateChangedEvent.Subscribe([this](POS_STATE, POS_STATE) { ReloadFrame(); });
  staffSub_ = StateManager::StaffChangedEvent.Subscribe(
      [this](const void*, const std::shared_ptr<Staff>& staff) { UpdateUserDetails(staff); });
  orderSub_ = OrderManager::OrderChangedEvent.Subscribe([this](const void*, const std::shared_ptr<Order>& order) {
    SetField(orderCurrent_, order != nullptr, "orderCurrent");
  });
  // The LAN events arrive on the thread that delivers the message.
  QPointer<MainPage> self(this);
  dataSub_ = UDPEventManager::DataInvalidatedEvent.Subscribe([self](const void*) {
    if (self) self->PostToUi([self] { self->DataInvalidated(); });
  });
  notificationSub_ = UDPEventManager::NotificationUpdateEvent.Subscribe(
      [self](const void*, const NotificationEventArgs& e) {
        if (!self) return;
        // The count is copied out of the event arguments, which are only a reference and may be
        // gone when the queued call runs.
        self->PostToUi([self, count = e.NotificationDotMessage] { self->NotificationUpdate(count); });
      });
  homeSub_ = UDPEventManager::ReturnHomeEvent.Subscribe([self](const void*) {
    if (self) self->PostToUi([self] { self->ReturnHome(); });
  });
  sweptSub_ = CardSaleSweep::SweptEvent.Subscribe([self] {
    if (self) self->PostToUi([self] { self->viewModel()->RefreshStrandedCardSales(); });
  });
  // The order manager's own state handler runs after this page's.
  OrderManager::ListenForStateChanges();
}

// Each handle taken in ListenToEvents is given back here; a new subscription has to be added in
// both places.
void MainPage::StopListenToEvents() {
  if (!listening_) return;
  listening_ = false;
  StateManager::POSStateChangedEvent.Unsubscribe(stateSub_);
  StateManager::StaffChangedEvent.Unsubscribe(staffSub_);
  OrderManager::OrderChangedEvent.Unsubscribe(orderSub_);
  UDPEventManager::DataInvalidatedEvent.Unsubscribe(dataSub_);
  UDPEventManager::NotificationUpdateEvent.Unsubscribe(notificationSub_);
  UDPEventManager::ReturnHomeEvent.Unsubscribe(homeSub_);
  CardSaleSweep::SweptEvent.Unsubscribe(sweptSub_);
  OrderManager::ListenForStateChanges();
}

void MainPage::TimerTick() {
  SetField(dateAndTime_, QString::fromStdString(ClockText(DateTime::Now())), "dateAndTime");
}

void MainPage::UpdateUserDetails(const std::shared_ptr<Staff>& staff) {
  // With nobody signed in the name becomes empty, which also turns staffLoggedIn off in the view
  // model.
  viewModel()->SetStaffName(staff ? staff->NickName.value_or(std::string()) : std::string());
}

// ---- The inner frame

void MainPage::NavigateFrame(int frame, const QUrl& source) {
  // The page shown so far is left: its coroutines stop at their next check and the dialogs it
  // opened close, before the next page opens its own.
  PageLife::PageLeft();
  PageRegistry::RunLeaveHandler(source.fileName());
  // Frames are numbered 1 and 2 while the array starts at 0, so frame 1 uses slot 0 and
  // lang1Source. Any other number would reach outside the array or name the wrong property.
  QUrl& slot = frameSource_[frame - 1];
  const char* name = frame == 1 ? "lang1Source" : "lang2Source";
  // Emptied first, so the same page is created again.
  if (!slot.isEmpty()) SetField(slot, QUrl(), name);
  SetField(slot, source, name);
}

// The header is first put in its usual form, with the More panel closed, and the exceptions
// follow: HOME hides the back arrow, and the registered TERMINAL and BACKOFFICE pages hide the
// whole header. A state without a page gets the usual header above the old page.
void MainPage::ShowCurrentState(const QVariant& parameter) {
  SetField(moreVisible_, false, "moreVisible");
  SetField(headerVisible_, true, "headerVisible");
  SetField(backVisible_, true, "backVisible");
  const POS_STATE state = StateManager::CurrentPOSState();
  const auto page = PageFor(state);
  if (!page) return;
  if (state == POS_STATE::HOME) SetField(backVisible_, false, "backVisible");
  // A state whose screen is not built yet shows the placeholder, which keeps the header and its
  // back arrow: the only way out.
  if ((state == POS_STATE::TERMINAL || state == POS_STATE::BACKOFFICE) && PageRegistry::IsRegistered(state))
    SetField(headerVisible_, false, "headerVisible");
  // The name and parameter are stored before the navigation, so the new page finds its own values
  // while it is being created.
  frameStateName_ = PageRegistry::StateName(state);
  navigationParameter_ = parameter;
  Q_EMIT frameStateNameChanged();
  NavigateFrame(activeFrame_, *page);
}

// Allows one navigation at a time. Suppose HOME's page asks for ORDER while it is created: the
// nested call only sets reloadPending_ and returns, round 0 finishes, and round 1 reads the state
// afresh and shows ORDER. Nothing is pending after that, so the loop ends.
void MainPage::ReloadFrame(QVariant parameter) {
  if (!canReloadFrame_) {
    reloadPending_ = true;  // shown once the navigation under way is done
    return;
  }
  canReloadFrame_ = false;
  // Opens the gate again on every way out, including an exception; otherwise no later state change
  // could be shown.
  struct Reopen {
    bool& flag;
    ~Reopen() { flag = true; }
  } reopen{canReloadFrame_};
  // A page that keeps asking for another state while it is created cannot hold the frame.
  constexpr int MaxRounds = 8;
  for (int round = 0; round < MaxRounds; ++round) {
    reloadPending_ = false;
    // The parameter belongs to the state first asked for, so later rounds pass an empty one. A
    // parameter given to a nested call is not kept.
    ShowCurrentState(round == 0 ? parameter : QVariant());
    if (!reloadPending_) break;
  }
  // A request still open after the eighth round is dropped, so it does not linger past this call.
  reloadPending_ = false;
}

void MainPage::frameNavigationFailed(const QUrl& source, const QString& error) {
  Guarded([&] {
    LoggingService::LogPOSEvent("Page failed to load: " + source.toString().toStdString() + " " +
                                error.toStdString());
  });
}

// ---- Header and More panel

void MainPage::logoClicked() {
  Guarded([&] {
    const POS_STATE state = StateManager::CurrentPOSState();
    // During a gift payment the logo does not lead away, and on HOME there is nowhere to go.
    if (state != POS_STATE::HOME && state != POS_STATE::GIFTPAYMENT) StateManager::SetPOSState(POS_STATE::HOME);
  });
}

void MainPage::backClicked() {
  Guarded([&] { StateManager::RestorePreviousState(); });
}

void MainPage::moreClicked() {
  Guarded([&] { SetField(moreVisible_, !moreVisible_, "moreVisible"); });
}

void MainPage::closeMore() {
  Guarded([&] { SetField(moreVisible_, false, "moreVisible"); });
}

void MainPage::buttonClicked(int button) {
  Guarded([&] { Launch(ButtonAsync(Button(button))); });
}

QCoro::Task<> MainPage::ButtonAsync(Button button) {
  for (const ButtonRule& rule : ButtonRules) {
    if (rule.Button != button) continue;
    if (rule.Permission) {
      const PermissionType permission = *rule.Permission;
      // Orders, for example, asks for AccessOrders and sets DTW only once that is granted; a
      // refusal leaves the current state alone.
      const bool passed = co_await DialogManager::PromptStaffPermissionDialog(permission, false);
      if (!passed) co_return;
    }
    StateManager::SetPOSState(rule.State);
    co_return;
  }
}

// ---- Language

void MainPage::langClicked() {
  Guarded([&] { Launch(LangAsync()); });
}

// Switches between English and the second language by changing frames: empty the old one, apply
// the language, make the other active, wait briefly, then load the current state there. The button
// stays disabled throughout, so a second tap cannot start another switch in the middle.
QCoro::Task<> MainPage::LangAsync() {
  QPointer<MainPage> self(this);
  SetField(langEnabled_, false, "langEnabled");
  // While a page is being put into the frame the language is left alone, and the button is simply
  // enabled again.
  if (canReloadFrame_) {
    std::string language;
    // From "en-US" the switch goes to the branch's second language, or to "zh-Hant" if none is
    // set. From any other language it goes back to "en-US".
    const bool toEnglish = AppLanguage::PrimaryLanguageOverride() != "en-US";
    if (toEnglish) {
      language = "en-US";
    } else {
      const auto& display = viewModel()->Display();
      language = display && display->SecondLanguage && !display->SecondLanguage->empty() ? *display->SecondLanguage
                                                                                         : std::string("zh-Hant");
    }
    // The frame in use is emptied and hidden; the other one takes over.
    NavigateFrame(activeFrame_, ModuleUrl(QStringLiteral("BlankPage.qml")));
    // Comes after the old frame was blanked, so its page is not on show while the texts change,
    // and before the new page is created, so that one starts in the new language.
    Translations::ApplyLanguage(language);
    activeFrame_ = toEnglish ? 1 : 2;
    Q_EMIT activeFrameChanged();
    Globals::SetFilterString("language", AppLanguage::PrimaryLanguageOverride());
    const std::chrono::milliseconds settle(languageSettleMs.load());
    co_await QCoro::sleepFor(settle);
    // The page may have been destroyed during the pause; no member may be touched before this
    // check.
    if (!self) co_return;
    ReloadFrame(QVariant(true));
  }
  SetField(langEnabled_, true, "langEnabled");
}

// ---- Notification pane

void MainPage::notificationClicked() {
  Guarded([&] {
    const POS_STATE state = StateManager::CurrentPOSState();
    // The pane does not open over a payment in progress.
    if (state == POS_STATE::PAYMENT || state == POS_STATE::GIFTPAYMENT) return;
    SetField(notificationOpen_, true, "notificationOpen");
    // The pane is already open while this call waits. The refresh comes first because the toggle
    // then rebuilds the count and the list from the unread notifications; passing false means the
    // pane starts in the unread view.
    CallFromTap([this] {
      StateManager::RefreshNotifications();
      viewModel()->SetNotificationHistoryToggle(false);
    });
  });
}

void MainPage::hideNotificationView() {
  Guarded([&] {
    SetField(notificationOpen_, false, "notificationOpen");
    UpdateNotificationList();
  });
}

void MainPage::UpdateNotificationList() {
  // A closed pane is not kept current; notificationClicked rebuilds the list when it opens.
  if (notificationOpen_) viewModel()->UpdateNotificationFilter();
}

void MainPage::filterClicked() {
  Guarded([&] {
    // Only the read history is asked of the order server again.
    if (notificationOpen_ && viewModel()->showNotificationHistory()) {
      CallFromTap([this] { UpdateNotificationList(); });
    } else {
      UpdateNotificationList();
    }
  });
}

void MainPage::notificationReadToggled() {
  Guarded([&] {
    CallFromTap([this] {
      // In the history view this refresh is skipped, because UpdateNotificationFilter fetches the
      // read ones itself.
      if (!viewModel()->showNotificationHistory()) StateManager::RefreshNotifications();
      viewModel()->UpdateNotificationFilter();
    });
  });
}

void MainPage::dismissStrandedCardSale(int row) {
  // The row is turned into its key at the moment of the tap. A sweep may change the rows while the
  // prompt is open, and the row number could then mean another sale.
  Guarded([&] { Launch(DismissStrandedCardSaleAsync(viewModel()->StrandedCardSaleKey(row))); });
}

QCoro::Task<> MainPage::DismissStrandedCardSaleAsync(std::string key) {
  const PageLife life(this);
  if (key.empty()) co_return;
  const auto staff = co_await DialogManager::PromptStaffWithPermissionDialog(PermissionType::FullAccessOrders);
  // The page may have been left while the prompt was open, or the prompt may have returned no
  // staff member; in both cases the sale is kept.
  if (!life || !staff) co_return;
  CardSaleSweep::Dismiss(key, *staff);
  viewModel()->RefreshStrandedCardSales();
}

void MainPage::notificationItemClicked(int row) {
  // The coroutine gets shared ownership of the notification, so it survives a list rebuilt behind
  // the permission prompts.
  Guarded([&] { Launch(NotificationItemAsync(viewModel()->notificationList()->At(row))); });
}

QCoro::Task<> MainPage::NotificationItemAsync(std::shared_ptr<NotificationDTO> notification) {
  // A notification already read, such as one in the history view, does not lead anywhere when
  // tapped.
  if (!notification || notification->IsRead) co_return;
  const NotificationTarget target = TargetOf(*notification);
  if (!target.Handled) co_return;
  // Both permissions are needed, one after the other. A refusal of either ends the tap before the
  // notification is marked, so it stays unread and can be tapped again.
  if (target.NeedsPermissions) {
    const bool takeOrder = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TakeOrder, false);
    if (!takeOrder) co_return;
    const bool access = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::AccessOrders, false);
    if (!access) co_return;
  }
  // The notification is captured by reference, which holds because this coroutine waits for the
  // call and keeps its own pointer meanwhile. Marking comes before navigation, so the row is
  // updated even when the tap leads nowhere else.
  co_await CallOrderServerAsync([&] { notification->SetRead(); });
  viewModel()->notificationList()->Refresh(notification.get());
  if (target.State == POS_STATE::NONE) co_return;
  // Setting the state it already has would announce no change and show nothing, so the order is
  // handed over as a request instead. From any other state, the order ID travels along as a
  // navigation parameter.
  if (StateManager::CurrentPOSState() == target.State) {
    StateManager::DisplayOrderRequest(notification->OrderID, target.State);
  } else {
    const StateManager::NavigationPair order{std::string("OrderID"), notification->OrderID};
    StateManager::SetPOSState(target.State, {order});
  }
}

// ---- LAN messages

void MainPage::ReturnHome() { StateManager::SetPOSState(POS_STATE::HOME); }

// The order, the staff member and the card order are let go before the fetch state is set, so the
// reload does not begin with objects from the old data still current.
void MainPage::DataInvalidated() {
  OrderManager::SetCurrentOrder(nullptr);
  StateManager::SetStaff(nullptr);
  if (StateManager::CurrentCardOrder()) StateManager::SetCurrentCardOrder(nullptr);
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
}

void MainPage::NotificationUpdate(const std::optional<std::string>& count) {
  // A message without a count clears the badge. If the pane is open, the update that follows
  // counts the unread list again and replaces the number from the message.
  viewModel()->SetNotificationCount(count.value_or(std::string()));
  UpdateNotificationList();
}

}  // namespace velk
