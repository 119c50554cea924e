/*
 * Turns taps, scans and LAN messages on the order screen into changes of the current order. QML
 * calls a slot, which runs a plain handler through Guarded or starts a coroutine through
 * LaunchGuarded; the handler then works through the view model or the order server. A coroutine
 * that prompts holds a PageLife and tests it after the await, because the page can be left while a
 * dialog is open. New order data comes back as events that lead to UpdateTotals, which refreshes
 * the header and the figures. The scanner hook count and the scanning page are shared between
 * pages, so entering and leaving have to stay in pairs.
 */
#include "views/order/OrderPage.h"

#include <QMetaObject>
#include <QUrl>

#include <algorithm>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/Floor.h"
#include "model/OrderStrings.h"
#include "model/TerminalSetting.h"
#include "model/core/Culture.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/UDPEventManager.h"
#include "shell/PageLife.h"
#include "shell/PageRegistry.h"
#include "shell/core/DialogManager.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/order/DelaySendUserControl.h"
#include "views/order/PageListeners.h"
#include "views/order/VelkScaleDialog.h"
#include "views/order/VelkTransferItems.h"
#include "views/order/OrderTotals.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using RowType = OrderTreeRowType;

std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// One count for the whole process, changed by HookScanner and UnhookScanner; the keys are taken
// while it is above zero. A shown page brings it to 1, and one more unhook gives 0 and detaches
// the keys. If the page is left at that point the count goes to -1, and the hook still owed brings
// it back to 0, not to 1, so the keys stay off.
int& ScannerCount() {
  static int count = 0;
  return count;
}

// The page that is shown, whose scanner takes the window's keys.
OrderPage*& ScanningPageSlot() {
  static OrderPage* page = nullptr;
  return page;
}
OrderPage* ScanningPage() { return ScanningPageSlot(); }

// False for a missing row, for rows that are not order lines (modifiers, combo parts, discounts)
// and for a line the order no longer holds. DeleteAsync relies on this to decide whether a
// permission and a reason are needed.
bool IsSentLine(const Order& order, const OrderTreeViewItem* row) {
  if (!row || row->ObjectType != RowType::OrderDetails) return false;
  const auto line = order.GetDetail(row->ObjectID);
  return line && !line->IsNew();
}

// Takes off every c at both ends and leaves those inside. A reply of "57" in double quotes becomes
// 57, and a text made of nothing but c becomes empty.
std::string Trim(std::string text, char c) {
  while (!text.empty() && text.front() == c) text.erase(text.begin());
  while (!text.empty() && text.back() == c) text.pop_back();
  return text;
}

}  // namespace

void RegisterOrderPages() { PageRegistry::Register(POS_STATE::ORDER, QStringLiteral("OrderPage.qml")); }

// The subscriptions are kept in members because their handlers capture this and must not outlast
// the page. UpdateTotals is also called once here, so the header is filled before any event
// arrives.
OrderPage::OrderPage(QObject* parent)
    : _ViewModelBase(parent), vm_(OrderViewModel::GetInstance()), figures_(new OrderTotals(FigureSet::OrderPage, this)) {
  requestChosen_ = ScopedSubscription<const void*, const SpecialRequestEventArgs&>(
      requests_.SpecialRequest_Clicked,
      [this](const void*, const SpecialRequestEventArgs& e) { SpecialRequestChosen(e); });
  requestClosed_ =
      ScopedSubscription<const void*>(requests_.CloseSpecialRequest_Clicked, [this](const void*) { CloseSpecialRequest(); });
  ListenToOrder();
  // Changes made on the current order in place (its server, its table) come as the view
  // model's order signal.
  connect(vm_, &OrderViewModel::OrderChanged, this, [this] { UpdateTotals(); });
  UpdateTotals();
  // The tree reports a change by property name, and this handler answers two of them: the seat is
  // passed on to QML, and a changed selection scrolls the list.
  treeChanged_ = ScopedSubscription<std::string_view>(vm_->OrderView().PropertyChanged, [this](std::string_view name) {
    if (!vm_) return;
    if (name == "SelectedSeat") Q_EMIT selectedSeatChanged();
    // The row selected last stays in view.
    const OrderTreeView& tree = vm_->OrderView();
    // The count is tested before back() is called, since back() on an empty selection is
    // undefined. The state test keeps the list from scrolling while another page is shown.
    if (name == "SelectedItemsCount" && StateManager::CurrentPOSState() == POS_STATE::ORDER &&
        tree.SelectedItemsCount() > 0)
      ScrollToKey(tree.SelectedItems().back());
  });
}

QString OrderPage::selectedSeat() const { return Q(vm_->OrderView().SelectedSeat().value_or("")); }

// After a normal leave shown_ is already false and the block is skipped. Otherwise the hook has to
// be given back here, or the shared count would stay one too high for the next page. LeaveScanner
// runs in both cases, so the shared slot does not keep a pointer to a destroyed page.
OrderPage::~OrderPage() {
  // Made and left without the main page (a test, or the application ending).
  if (shown_) {
    if (lanSub_) UDPEventManager::UpdateOrderBroadcast.Unsubscribe(*lanSub_);
    UnhookScanner();
  }
  LeaveScanner();
}

// The slot is emptied only if it still names this page: a following page may have been entered
// first and have put itself there, and clearing it then would cut that page off from its scanner.
void OrderPage::LeaveScanner() {
  scannerKeys_.Detach();
  if (ScanningPageSlot() == this) ScanningPageSlot() = nullptr;
}

void OrderPage::ListenToOrder() {
  // Every reply becomes the current order: a different order raises the changed event, a fresh
  // copy of the same order (each line added, each discount, each guest count) the update event.
  // The panel's figures follow both.
  QPointer<OrderPage> self(this);
  // The event may be raised on another thread, so the work is passed to the page's own thread,
  // where touching its properties is allowed. The pointer is tested twice because the page can be
  // destroyed between the event and the moment the queued call runs.
  const auto refresh = [self](const void*, const std::shared_ptr<Order>&) {
    if (!self) return;
    QMetaObject::invokeMethod(self.data(), [self] {
      if (self) self->UpdateTotals();
    });
  };
  orderChanged_ = ScopedSubscription<const void*, const std::shared_ptr<Order>&>(OrderManager::OrderChangedEvent, refresh);
  orderUpdated_ = ScopedSubscription<const void*, const std::shared_ptr<Order>&>(OrderManager::OrderUpdateEvent, refresh);
}

std::shared_ptr<Order> OrderPage::Current() const { return OrderManager::CurrentOrder(); }

// ---- The scanner ----------------------------------------------------------------------------

int OrderPage::ScannerHooks() { return ScannerCount(); }
// Sets the count to zero whatever was hooked before, then lets the scanning page, if there is one,
// detach its keys to match.
void OrderPage::ResetScannerForTests() {
  ScannerCount() = 0;
  UpdateScannerKeys();
}
void OrderPage::HookScanner() {
  ++ScannerCount();
  UpdateScannerKeys();
}
void OrderPage::UnhookScanner() {
  --ScannerCount();
  UpdateScannerKeys();
}

// Brings the key handler in line with the count and the page state. It acts on the page in the
// slot, which need not be the object whose call changed the count, and does nothing when no page
// is there.
void OrderPage::UpdateScannerKeys() {
  OrderPage* page = ScanningPage();
  if (!page) return;
  if (ScannerCount() > 0 && page->shown_)
    page->scannerKeys_.Attach([page](int code) { return Guarded([&] { return page->ScanKey(code); }); });
  else
    page->scannerKeys_.Detach();
}

// The return value tells the key source whether the key was used up by the scanner. The order
// check is passed as a function, so the scanner decides when it is needed. An Enter that was
// handled takes the focus away even when it gave no code.
bool OrderPage::ScanKey(int code) {
  const BarcodeScanner::KeyOutcome outcome = scanner_.Scanning(code, [this] { return CheckOrderValid(); });
  if (code == BarcodeScanner::Enter && outcome.Handled) {
    if (outcome.Code) LaunchGuarded(ScanAsync(*outcome.Code));
    Q_EMIT focusNothing();
  }
  return outcome.Handled;
}

// Turns a scanned code into an order line. An unknown code is reported in a toast, while a code
// that resolves to nothing ends silently. The code is taken by value because the coroutine runs on
// after the key handler has returned.
QCoro::Task<> OrderPage::ScanAsync(std::string code) {
  using Kind = BarcodeScanner::Scanned::Kind;
  // Made before the first await and tested after it: once life is false the page is gone or left,
  // and neither this nor its members may be used. The other coroutines here follow the same rule.
  const PageLife life(this);
  if (!Current()) co_return;
  const BarcodeScanner::Scanned scanned = BarcodeScanner::Resolve(code);
  if (scanned.What == Kind::NotFound) {
    StateManager::InfoToastEvent(code + " not found");
    co_return;
  }
  if (scanned.What == Kind::Nothing) co_return;
  const bool signedIn = co_await EnsureSignedIn();
  if (!life || !signedIn) co_return;
  const int itemId = scanned.Item->ID;
  if (scanned.What == Kind::OpenPrice) {
    std::optional<Decimal> price;
    {
      // The braces limit the scanner pause to the prompt. It has to be off there, or digits typed
      // as the price would be read as a barcode.
      ScannerOff off;
      price = co_await DialogManager::PromptDecimalInputDialog(Tr("EnterPrice"), InputType::Money, Decimal());
    }
    if (!life) co_return;
    if (price) vm_->AddToItemOrder(scanned.MenuID, itemId, *price);
  } else if (scanned.What == Kind::Scale) {
    const Decimal weight = co_await ReadScale(*scanned.Item);
    if (!life) co_return;
    vm_->AddToItemOrder(scanned.MenuID, itemId, weight);
  } else {
    // The third argument carries a price or a weight, depending on the item. A code that has a
    // price in it passes that value, and a plain item passes zero.
    vm_->AddToItemOrder(scanned.MenuID, itemId, scanned.What == Kind::Price ? scanned.Value : Decimal());
  }
}

// ---- Entering and leaving -------------------------------------------------------------------

void OrderPage::NavigatedTo(const QVariant& parameter) {
  // The company details can be missing, and so can the name in them; the display then shows the
  // greeting with nothing after it.
  const auto company = BranchData::Current()->CompanyDetails();
  CommunicationPrinter::WritePoleDisplay("Welcome to " + (company ? company->CompanyName.value_or("") : std::string()),
                                         std::string());
  vm_->ChangeSelectionMode(false);
  // Runs once per stay. Entering again while the page is shown would otherwise add a second hook
  // and a second LAN subscription, and leaving takes off just one of each.
  if (!shown_) {
    shown_ = true;
    // The flag and the slot are set before HookScanner, because UpdateScannerKeys attaches the
    // keys only to a page that is in the slot and shown. In the other order the count would rise
    // but no key would arrive.
    ScanningPageSlot() = this;
    scanner_.Clear();
    HookScanner();
    lanSub_ = ListenWhileShown(this, &OrderPage::LanUpdateAsync, &OrderPage::NavigatedFrom);
  }
  // A parameter of true asks to keep what is there and gives Reset(false). A missing or false
  // parameter gives Reset(true).
  vm_->Reset(!(parameter.isValid() && parameter.toBool()));
  UpdateTotals();
}

// The flag makes a second call harmless, whether it comes from here or from destroyed(). The hook
// is given back while the slot still names this page, so UpdateScannerKeys can detach its keys;
// LeaveScanner then empties the slot.
void OrderPage::NavigatedFrom(const QString& nextPage) {
  if (!shown_) return;
  shown_ = false;
  UnhookScanner();
  LeaveScanner();
  if (lanSub_) UDPEventManager::UpdateOrderBroadcast.Unsubscribe(*lanSub_);
  // Emptied after the unsubscribe, so the destructor and the next NavigatedTo do not meet a stale
  // subscription.
  lanSub_.reset();
  // Leaving for another page sends the changed lines to the server. Going to the blank page is the
  // one exception and sends nothing.
  if (nextPage != QLatin1String("BlankPage.qml")) CO::SendModifiedOrderDetails();
  // The delay-send panel does not stay up over the next page (leaving closes its dialog too).
  DelaySendDialogViewModel::GetInstance()->Hide();
  SetField(requestPaneOpen_, false, "requestPaneOpen");
}

// The status "open" means the order can still be edited, so it is fetched again. Any other status
// takes the terminal to the home state.
QCoro::Task<> OrderPage::LanUpdateAsync(std::string orderStatus) {
  if (orderStatus == "open") {
    OrderManager::RefetchOrder();
    co_return;
  }
  co_await ExitBlockAsync();
}

QCoro::Task<> OrderPage::ExitBlockAsync() {
  StateManager::SetPOSState(POS_STATE::HOME);
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

// ---- Checks and helpers ---------------------------------------------------------------------

bool OrderPage::CheckOrderValid() {
  // A null and an empty message both mean the order is valid. Otherwise the toast is raised here,
  // so callers just stop and need no message of their own.
  const std::optional<std::string> message = OrderManager::ValidateOrder();
  if (!message || message->empty()) return true;
  StateManager::ErrorToastEvent(message);
  return false;
}

// With staff signed in this answers without a dialog. Otherwise it waits for one, so the caller
// has to test its PageLife before it uses the answer.
QCoro::Task<bool> OrderPage::EnsureSignedIn() {
  if (StateManager::CurrentStaff()) co_return true;
  co_return co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TakeOrder, false);
}

// The server's answer is the id of the line at fault, not a message: that line is marked and
// scrolled to. Null or empty means there is nothing to correct.
bool OrderPage::ServerCheck() {
  const OptString fault = CO::OrderInvalidReason();
  if (!fault || fault->empty()) return true;
  MarkAndScroll(fault);
  return false;
}

void OrderPage::MarkAndScroll(const OptString& lineId) {
  vm_->MarkDetailAsInvalid(lineId);
  ScrollToKey(lineId);
}

void OrderPage::ScrollToKey(const OptString& key) {
  const int index = vm_->OrderView().IndexOf(key);
  // A key that is not in the tree gives a negative index, for example after its line was removed,
  // and then the list stays where it is.
  if (index >= 0) Q_EMIT scrollToRow(index);
}

// Searches from the bottom, so modifiers, combo parts and discounts below the last line are passed
// over: for line A, line B and a modifier of B, the key is B's. Without any order line the key
// stays null.
void OrderPage::SelectLastLine() {
  const auto& rows = vm_->OrderView().Items();
  OptString key;
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    if ((*it)->ObjectType == RowType::OrderDetails) {
      key = (*it)->ObjectID;
      break;
    }
  }
  vm_->ToggleSelection(key);
}

// Shows a row just added, which callers expect to be the single selected one. With several rows
// selected, or a row of another type, the display keeps its old text.
void OrderPage::WriteLineToPoleDisplay(OrderTreeRowType wanted) {
  const OrderTreeView& tree = vm_->OrderView();
  if (tree.SelectedItemsCount() != 1) return;
  const OrderTreeViewItem* row = tree.Find(tree.SelectedItems().front());
  if (row && row->ObjectType == wanted) CommunicationPrinter::WritePoleDisplay(row->EnglishName, row->RightText);
}

QCoro::Task<> OrderPage::ShowNumber(std::string bigText, std::string header) {
  // The guard marks a dialog as open until this coroutine ends. If another dialog holds it, the
  // number is not shown and the caller goes on at once.
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return;
  DialogRequest request;
  request.Dialog = NoticeDialog;
  request.Args["BigText"] = std::move(bigText);
  request.Args["Header"] = std::move(header);
  request.Args["SmallText"] = std::string();
  request.Args["AutoCloseMs"] = std::to_string(NoticeAutoCloseMs);
  // Assigned, not discarded nor initialised: this compiler destroys such an awaited answer twice.
  DialogAnswer answer;
  answer = co_await DialogManager::Show(std::move(request));
}

// Not a coroutine itself: the price and the unit are copied into the overload below before the
// first wait, so the item need not outlive this call.
QCoro::Task<Decimal> OrderPage::ReadScale(const MenuItem& item) {
  return ReadScale(item.DefaultPrice, item.UnitType.value_or(""));
}

// The price comes from the combo choice, since a part can cost something else there than on the
// menu. The unit is known only to the menu item, and stays empty if that is not found.
QCoro::Task<Decimal> OrderPage::ReadScale(const ComboItem& item) {
  const auto named = BranchData::GetMenuItem(item.MenuItemID);
  return ReadScale(item.Price, named ? named->UnitType.value_or("") : std::string());
}

// Weighs through the scale dialog, or asks for a typed weight when the terminal has no scale port.
// Every way to end without a weight answers -1: a cancelled prompt, another dialog open, a failed
// or cancelled scale dialog, an answer that is no number. Callers hand that value on unchanged.
QCoro::Task<Decimal> OrderPage::ReadScale(Decimal pricePerUnit, std::string unit) {
  ScannerOff off;
  const auto settings = Globals::TerminalSettings();
  const std::string port = settings ? settings->WeightScalePort.value_or("") : std::string();
  // The comparison ignores case, so a port set to "None" counts as no scale just as an empty one
  // does.
  if (port.empty() || Culture::ToLower(port) == "none") {
    // The unit becomes part of the prompt: with the unit lb the translated text is followed by
    // (lb).
    const std::string values[] = {Tr("EnterWeight"), unit};
    const std::optional<Decimal> typed = co_await DialogManager::PromptDecimalInputDialog(
        StringUtil::Format("{0} ({1})", values), InputType::Weight, Decimal());
    co_return typed.value_or(Decimal(-1));
  }
  auto guard = DialogManager::TryOpen();
  if (!guard) co_return Decimal(-1);
  DialogRequest request;
  request.Dialog = VelkScaleDialog::Name;
  request.Args["PricePerUnit"] = pricePerUnit.ToString();
  request.Args["Unit"] = unit;
  DialogAnswer answer;
  answer = co_await DialogManager::Show(std::move(request));
  // Only OK takes the weight: any other close weighs nothing.
  if (answer.Failed || answer.Result != DiagResult::Primary || !answer.Data) co_return Decimal(-1);
  co_return Decimal::TryParse(*answer.Data).value_or(Decimal(-1));
}

// Also runs with no current order, in which case the header map is built from a null pointer. The
// header is replaced before its signal goes out, because QML reads the property again on that
// signal.
void OrderPage::UpdateTotals() {
  if (!vm_) return;
  header_ = OrderHeaderMap(Current().get());
  Q_EMIT headerChanged();
  figures_->Refresh();
  vm_->RecomputeItemCount();
}

// ---- Menu, combo, request pane, rows ---------------------------------------------------------

QCoro::Task<> OrderPage::MenuItemAsync(std::string tag) {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  // The tag is the menu item's id as text. An id the branch does not know ends the handler without
  // a message.
  const auto item = BranchData::GetMenuItem(StringUtil::ToInt(tag));
  if (!item) co_return;
  if (item->IsSoldOut) {
    const bool yes = co_await DialogManager::PromptMessageAsync(Tr("ConfirmAddSoldOutItem"), std::string("No"),
                                                                std::string("Yes"));
    if (!life || !yes) co_return;
  }
  const bool signedIn = co_await EnsureSignedIn();
  if (!life || !signedIn) co_return;
  // Menu id 0 stands for no selected menu.
  const int menuId = vm_->SelectedMenu() ? vm_->SelectedMenu()->Id : 0;
  // The open price is tested before the scale, so an item with both flags asks for a price and is
  // not weighed.
  if (item->IsOpenItem) {
    std::optional<Decimal> price;
    {
      ScannerOff off;
      price = co_await DialogManager::PromptDecimalInputDialog(Tr("EnterPrice"), InputType::Money, Decimal());
    }
    if (!life) co_return;
    if (price) vm_->AddToItemOrder(menuId, item->ID, *price);
  } else if (item->UseScale) {
    const Decimal weight = co_await ReadScale(*item);
    if (!life) co_return;
    vm_->AddToItemOrder(menuId, item->ID, weight);
  } else {
    vm_->AddToItemOrder(menuId, item->ID, Decimal());
  }
  LoggingService::LogOrderEvent("Add Item: " + std::to_string(item->ID));
  WriteLineToPoleDisplay(RowType::OrderDetails);
}

// The choice is taken as a shared pointer by value, which keeps it alive over the prompts even if
// the combo list is loaded anew meanwhile.
QCoro::Task<> OrderPage::ComboItemAsync(std::shared_ptr<ComboItem> choice) {
  const PageLife life(this);
  if (!choice || !Current()) co_return;
  const auto item = BranchData::GetMenuItem(choice->MenuItemID);
  // A part whose menu item is not found counts as not sold out, since the choice itself holds what
  // is needed to add it.
  if (item && item->IsSoldOut) {
    const bool yes = co_await DialogManager::PromptMessageAsync(Tr("ConfirmAddSoldOutItem"), std::string("No"),
                                                                std::string("Yes"));
    if (!life || !yes) co_return;
  }
  const bool signedIn = co_await EnsureSignedIn();
  if (!life || !signedIn) co_return;
  if (choice->IsOpenItem) {
    std::optional<Decimal> price;
    {
      ScannerOff off;
      price = co_await DialogManager::PromptDecimalInputDialog(Tr("EnterPrice"), InputType::Money, Decimal());
    }
    if (!life) co_return;
    if (price) vm_->AddComboItemToOrder(*choice, *price);
  } else if (choice->UseScale) {
    const Decimal weight = co_await ReadScale(*choice);
    if (!life) co_return;
    vm_->AddComboItemToOrder(*choice, weight);
  } else {
    vm_->AddComboItemToOrder(*choice, Decimal());
  }
  WriteLineToPoleDisplay(RowType::ComboOrderDetail);
}

void OrderPage::CloseCombo() { vm_->LoadComboList(std::nullopt); }

void OrderPage::OpenSpecialRequest() {
  // Loaded before the pane opens, so it does not come up with the requests of an earlier state.
  requests_.Reload();
  SetField(requestPaneOpen_, true, "requestPaneOpen");
}

void OrderPage::CloseSpecialRequest() { SetField(requestPaneOpen_, false, "requestPaneOpen"); }

void OrderPage::SpecialRequestChosen(const SpecialRequestEventArgs& e) {
  // Request and prefix are dereferenced below, so an event without either is dropped before the
  // order is checked.
  if (!Current() || !e.Request || !e.Prefix || !CheckOrderValid()) return;
  vm_->AddSpecialRequest(*e.Request, *e.Prefix, e.Price);
}

void OrderPage::RowTapped(const QString& tag) {
  if (tag.isEmpty()) return;
  vm_->ToggleSelection(tag.toStdString());
  vm_->UpdateMenuItemSelection();
}

void OrderPage::SeatChosen(const QString& key) {
  const OrderTreeView& tree = vm_->OrderView();
  // RowTapped toggles, so passing on the seat that is already selected would deselect it.
  if (key.toStdString() == tree.SelectedSeat().value_or("")) return;
  RowTapped(key);
  ScrollToKey(tree.SelectedSeat());
}

// ---- Line actions ---------------------------------------------------------------------------

void OrderPage::QtyUp() {
  if (Current()) vm_->IncrementQty();
}

QCoro::Task<> OrderPage::QtyDownAsync() {
  const PageLife life(this);
  if (!Current()) co_return;
  const OrderTreeView& tree = vm_->OrderView();
  // With nothing selected this is true and no permission is asked. A selected key that is no
  // longer in the tree counts as not new, so the doubtful case asks for the permission.
  const bool allNew = std::all_of(tree.SelectedItems().begin(), tree.SelectedItems().end(), [&](const std::string& key) {
    const OrderTreeViewItem* row = tree.Find(key);
    return row && row->IsNew;
  });
  if (!allNew) {
    const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::QuantityReduction, false);
    if (!life || !allowed) co_return;
  }
  vm_->DecrementQty();
  vm_->UpdateMenuItemSelection();
}

QCoro::Task<> OrderPage::QtyUpdateAsync(std::string lineId) {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  ScannerOff off;
  const std::optional<int32_t> qty = co_await DialogManager::PromptIntInputDialog(Tr("EnterQty"));
  if (!life) co_return;
  // The quantity is at least 1: an entry of 0 sets 1. Removing a line goes through DeleteAsync,
  // with its permission and reason. A cancelled prompt changes nothing.
  if (qty) vm_->SetItemQty(lineId, std::max(*qty, 1));
}

// Works in three steps: delete the selected rows, take off the discounts whose rows are selected,
// then see that something is selected again. A refused permission or a missing reason skips its
// own step but not the ones after it.
QCoro::Task<> OrderPage::DeleteAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order) co_return;
  ScannerOff off;
  OrderTreeView& tree = vm_->OrderView();
  const auto anySelected = [&](auto&& test) {
    return std::any_of(tree.SelectedItems().begin(), tree.SelectedItems().end(),
                       [&](const std::string& key) { return test(tree.Find(key)); });
  };
  // One sent line is enough to ask for the permission and the reason, and that one reason is then
  // given for the whole selection, new lines included.
  if (anySelected([&](const OrderTreeViewItem* row) { return IsSentLine(*order, row); })) {
    const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::DeleteItem, false);
    if (!life) co_return;
    if (allowed) {
      std::vector<std::string> reasons;
      for (const auto& r : BranchData::GetVoidReasons()) reasons.push_back(r.value_or(""));
      const OptString reason = co_await DialogManager::PromptSelectionDialog(std::move(reasons), Tr("DeleteReason"));
      if (!life) co_return;
      if (reason && !reason->empty()) vm_->DeleteSelectedItems(reason);
    }
  } else {
    vm_->DeleteSelectedItems(std::nullopt);
  }
  // A discount row stands for its line's discounts: taking them off is an amount-0 discount on
  // that line.
  std::vector<std::string> discounted;
  // The selection is read again here because the deletion may have changed it. The line ids are
  // copied out, since the selection they come from is cleared below before they are used.
  for (const std::string& key : tree.SelectedItems()) {
    const OrderTreeViewItem* row = tree.Find(key);
    if (row && row->ObjectType == RowType::OrderDetailsDiscount && row->ParentObjectID)
      discounted.push_back(*row->ParentObjectID);
  }
  bool allowed = false;
  if (!discounted.empty())
    allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::DiscountAll, false);
  if (!life) co_return;
  if (allowed) {
    // The discount applies to what is selected, so the discount rows are exchanged for the lines
    // they belong to first. Anything else that was selected loses its selection.
    tree.DeselectAll();
    for (const std::string& line : discounted) tree.SetSelected(line, true);
    vm_->ApplyDiscount(std::nullopt, false, Decimal());
  }
  // If rows are left but none is selected, the last order line gets the selection. An empty tree
  // has no line to offer and goes the other way.
  if (tree.SelectedItemsCount() > 0 || tree.Count() == 0) {
    vm_->UpdateMenuItemSelection();
  } else {
    SelectLastLine();
  }
}

QCoro::Task<> OrderPage::PriceOverrideAsync() {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  ScannerOff off;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::PriceOverride, false);
  if (!life || !allowed) co_return;
  const std::optional<Decimal> price =
      co_await DialogManager::PromptDecimalInputDialog(Tr("EnterNewPrice"), InputType::Money, Decimal());
  if (!life) co_return;
  // A price of 0 is an entry like any other and is applied. Only a cancelled prompt, which gives
  // no value, leaves the price as it was.
  if (price) vm_->PriceOverride(*price);
}

QCoro::Task<> OrderPage::DiscountAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  ScannerOff off;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::DiscountAll, false);
  if (!life || !allowed) co_return;
  // Read before the dialog opens: with rows selected the discount is for those rows, with none it
  // is for the whole order, and then the names of the order's present discounts are offered as
  // preselected.
  const bool itemDiscount = vm_->OrderView().SelectedItemsCount() > 0;
  std::vector<std::string> preselection;
  if (!itemDiscount)
    for (const auto& d : order->DiscountList)
      if (d) preselection.push_back(d->Name.value_or(""));
  const auto discount =
      co_await DialogManager::PromptAmountPercentDialog(std::string("Discount"), 1, std::move(preselection), !itemDiscount);
  if (!life) co_return;
  if (discount) vm_->ApplyDiscount(discount->Name, discount->IsPercent, discount->Value);
}

QCoro::Task<> OrderPage::CompAsync() {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  // The answer in a statement of its own: with the await inside the condition g++ 12 leaks this
  // coroutine's frame.
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::Comp, false);
  if (life && allowed) vm_->ApplyComp();
}

QCoro::Task<> OrderPage::NoteAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  ScannerOff off;
  const OrderTreeView& tree = vm_->OrderView();
  std::shared_ptr<DecimalStringEntity> note;
  // One selected row edits that line's own note and price, none edits the order's note, and
  // several start from an empty text with price zero, as their notes may differ. A combo part is
  // looked up through its parent line, because its own id is not enough.
  if (tree.SelectedItemsCount() == 1) {
    const OrderTreeViewItem* row = tree.Find(tree.SelectedItems().front());
    std::shared_ptr<Details> line;
    if (row && row->ObjectType == RowType::OrderDetails) line = order->GetDetail(row->ObjectID);
    else if (row && row->ObjectType == RowType::ComboOrderDetail)
      line = order->GetComboDetail(row->ParentObjectID, row->ObjectID);
    if (line) {
      const std::string text = Tr("ItemRemarkText/Text");
      note = co_await DialogManager::PromptNoteDialog(text, text, line->Note, text, line->NotePrice);
    }
  } else if (tree.SelectedItemsCount() == 0) {
    const std::string text = Tr("OrderNoteText/Text");
    note = co_await DialogManager::PromptNoteDialog(text, text, order->Note(), text);
  } else {
    const std::string text = Tr("ItemRemarkText/Text");
    note = co_await DialogManager::PromptNoteDialog(text, text, std::string(), text, Decimal());
  }
  if (!life) co_return;
  // The note is null when the dialog gave none, and also when the single selected row is neither a
  // line nor a combo part, as no dialog opens then. SetNote is called with null in both cases.
  vm_->SetNote(note.get());
}

void OrderPage::Breakline() {
  if (!Current() || !CheckOrderValid()) return;
  // The server answers with the changed order, which replaces the one held; the tree is not edited
  // here.
  vm_->set_Order(CO::ToggleDetailBreakLine(vm_->OrderView().SelectedItems()));
}

void OrderPage::MarkStay() {
  if (!Current() || !CheckOrderValid()) return;
  vm_->set_Order(CO::ToggleOrderDetailType(vm_->OrderView().SelectedItems(), std::string(OrderStrings::ORDER_TYPE_TOGO)));
}

void OrderPage::ChangeSelectMode() {
  if (!Current() || !CheckOrderValid()) return;
  vm_->ChangeSelectionMode();
}

// ---- Order actions --------------------------------------------------------------------------

QCoro::Task<> OrderPage::SendAllAsync() {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  QPointer<OrderPage> self(this);
  SetField(sendEnabled_, false, "sendEnabled");
  // Enables the button again on every way out, the early returns included. It holds a guarded
  // pointer because the coroutine can end after the page was destroyed.
  struct Enable {
    QPointer<OrderPage> page;
    ~Enable() {
      if (page) page->SetField(page->sendEnabled_, true, "sendEnabled");
    }
  } enable{self};
  // The server's check comes before sending, so a line at fault is marked while nothing has gone
  // out yet.
  if (!ServerCheck()) co_return;
  if (!vm_->Send()) co_return;
  // In multi-select mode a send ends the mode and stays on the page: no number is shown and no
  // navigation follows.
  if (vm_->OrderView().IsMultiSelect()) {
    vm_->ChangeSelectionMode(false);
    co_return;
  }
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  if (life) {
    // Read again after sending, because the replies may have replaced the order the handler
    // started with.
    const auto order = Current();
    // Named first: this compiler mishandles a conditional temporary passed to a coroutine.
    std::string number;
    if (order) number = order->GetAdjustedOrderNumber().value_or("");
    co_await ShowNumber(std::move(number), std::string());
    // Left meanwhile, the frame shows another page already.
    if (life) OrderManager::DoOrderCompleteNavigation();
  }
  // The overlay this handler raised goes on every path, the page left or not.
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OrderPage::HoldAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  if (order->GetAllDetails().empty()) {
    StateManager::InfoToastEvent(Tr("OrderEmpty"));
    co_return;
  }
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  // The page can be left while the overlay comes up. The order is then not held, and the empty
  // reply leads straight to taking the overlay down.
  const OptString reply = life ? CO::HoldOrder() : OptString();
  if (reply && !reply->empty()) {
    // The reply is the number in double quotes, which are taken off for display. An empty reply
    // shows nothing and stays on the page.
    co_await ShowNumber(Trim(*reply, '"'), std::string("Hold"));
    if (life) OrderManager::DoOrderCompleteNavigation();
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OrderPage::PayAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  co_await StateManager::BlockUI(true, std::string("Please Wait"));
  // The order is held by this coroutine, so the call is valid even if the page was left during the
  // wait. Its outcome counts only while life is true.
  const ErrorReason reason = order->DoValidation();
  if (!life) {
    // Left during the settle time: nothing of the page runs; the overlay goes.
  } else if (reason != ErrorReason::None) {
    StateManager::ErrorToastEvent(ErrorStrings::GetErrorString(reason));
  } else if (ServerCheck()) {
    // Leaving the page takes the scanner off.
    StateManager::SetPOSState(POS_STATE::PAYMENT);
  }
  co_await StateManager::BlockUI(false, std::string("Please Wait"));
}

QCoro::Task<> OrderPage::StaffChangeAsync() {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::ChangeServer, false);
  if (!life || !allowed) co_return;
  // The dialog answers with the chosen text, so the nickname is also what UpdateStaff receives.
  // Null staff entries are passed over.
  std::vector<std::string> names;
  if (const auto staffs = BranchData::GetStaffs())
    for (const auto& s : *staffs)
      if (s) names.push_back(s->NickName.value_or(""));
  const OptString chosen = co_await DialogManager::PromptSelectionDialog(std::move(names), std::string("Assign to Staff"));
  if (!life) co_return;
  // The server's answer is no order: the panel shows the new server from the held copy.
  if (chosen && !chosen->empty() && vm_->UpdateStaff(chosen)) UpdateTotals();
}

QCoro::Task<> OrderPage::GuestUpdateAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  ScannerOff off;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::ChangeGuestNumber, false);
  if (!life || !allowed) co_return;
  const std::optional<int32_t> guests =
      co_await DialogManager::PromptNumberSelectDialog(order->NumOfGuest(), 1, std::string("Number of Guests"));
  if (!life) co_return;
  if (guests) vm_->set_Order(CO::SetGuestNumber(*guests));
}

// The new seat is one above the guest count, and its number as text is its key in the tree: 3
// guests give seat 4 with key "4". The reply has to be set before the selection, or the tree has
// no such row to select or scroll to.
void OrderPage::AddSeat() {
  const auto order = Current();
  if (!order) return;
  const int seats = order->NumOfGuest() + 1;
  vm_->set_Order(CO::SetGuestNumber(seats));
  const std::string key = std::to_string(seats);
  vm_->OrderView().ToggleSelection(key);
  vm_->UpdateMenuItemSelection();
  ScrollToKey(key);
}

QCoro::Task<> OrderPage::SeatDialogAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  const std::optional<int32_t> seats = co_await DialogManager::PromptSeatPreviewDialog(order->TableName, order->NumOfGuest());
  if (!life) co_return;
  if (seats) vm_->set_Order(CO::SetGuestNumber(*seats));
}

// Seat 0 reads "Shared", seat 2 without a name "Seat 2", and with the name Window "Seat 2 -
// Window". Null seats are left out, and AssignSeatAsync has to leave out the same ones to find the
// seat again by position.
std::vector<std::string> OrderPage::SeatChoices(const Order& order) {
  std::vector<std::string> choices;
  for (const auto& seat : order.SeatList) {
    if (!seat) continue;
    if (seat->Seat == 0) choices.push_back("Shared");
    else if (!seat->Name || seat->Name->empty()) choices.push_back("Seat " + std::to_string(seat->Seat));
    else choices.push_back("Seat " + std::to_string(seat->Seat) + " - " + *seat->Name);
  }
  return choices;
}

QCoro::Task<> OrderPage::AssignSeatAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  const OrderTreeView& tree = vm_->OrderView();
  const bool anyLine = std::any_of(tree.SelectedItems().begin(), tree.SelectedItems().end(), [&](const std::string& key) {
    const OrderTreeViewItem* row = tree.Find(key);
    return row && row->ObjectType == RowType::OrderDetails;
  });
  // Seats are given to order lines. If just seat headers or modifiers are selected, or nothing at
  // all, the order is changed to ordering by seat instead.
  if (!anyLine) {
    vm_->set_Order(CO::SetAsOrderBySeat());
    co_return;
  }
  const std::vector<std::string> choices = SeatChoices(*order);
  const OptString chosen = co_await DialogManager::PromptSelectionDialog(choices, std::string("Select Seat"));
  if (!life || !chosen || chosen->empty()) co_return;
  const auto at = std::find(choices.begin(), choices.end(), *chosen);
  if (at == choices.end()) co_return;
  // The seats are listed in the order's seat order, without gaps in the list: the number sent
  // is the seat's own.
  std::size_t index = 0;
  for (const auto& seat : order->SeatList) {
    if (!seat) continue;
    // The index counts listed seats only. With a null entry, seat 0 and seat 2, the choice "Seat
    // 2" is at position 1; the loop skips the null, passes seat 0 at index 0 and sends 2 at index
    // 1. The order is the one the list was built from, even if the current order has been replaced
    // meanwhile.
    if (index++ == std::size_t(at - choices.begin())) {
      vm_->UpdateItemsToSeat(seat->Seat);
      break;
    }
  }
}

// The order's own table is taken off the list, as moving there would change nothing. If the server
// gives no list, the dialog opens with an empty one.
QCoro::Task<OptString> OrderPage::TableChoice() {
  const auto order = Current();
  std::vector<std::string> tables = CO::GetTables().value_or(std::vector<std::string>{});
  if (order && order->TableName) std::erase(tables, *order->TableName);
  co_return co_await DialogManager::PromptSelectionDialog(std::move(tables), std::string("Select new table"));
}

QCoro::Task<> OrderPage::TableUpdateAsync() {
  const PageLife life(this);
  const auto order = Current();
  if (!order || !CheckOrderValid()) co_return;
  ScannerOff off;
  const OptString table = co_await TableChoice();
  if (!life) co_return;
  if (table && !table->empty()) order->UpdateTable(table);
  // The order is loaded again even when no table was chosen, so the page shows it as the server
  // has it.
  vm_->ReloadOrder();
}

QCoro::Task<> OrderPage::OrderTypeAsync() {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  const std::string toGo = Tr("ToGoText/Text"), pickup = Tr("PickupText/Text"), delivery = Tr("DeliveryText/Text");
  // Decides what the fourth choice means: with floors it is dining in and needs a table, without
  // them it is a plain stay. The answer is compared with the translated texts, so the same strings
  // have to serve for the list and for the comparison.
  const bool floors = !BranchData::Current()->Floors().empty();
  const std::string fourth = Tr(floors ? "DineInText/Text" : "StayText/Text");
  std::vector<std::string> choices{toGo, pickup, delivery, fourth};
  const OptString chosen = co_await DialogManager::PromptSelectionDialog(std::move(choices), Tr("OrderTypeText/Text"));
  if (!life || !chosen || chosen->empty()) co_return;
  if (*chosen == delivery || *chosen == pickup) {
    const char* type = *chosen == delivery ? OrderStrings::ORDER_TYPE_DELIVERY : OrderStrings::ORDER_TYPE_PICKUP;
    // The page for pickup and delivery opens only after the type was changed; if that fails the
    // terminal stays on the order.
    if (vm_->UpdateOrderType(std::string(type), std::nullopt)) StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY);
  } else if (*chosen == toGo) {
    vm_->UpdateOrderType(std::string(OrderStrings::ORDER_TYPE_TOGO), std::nullopt);
  } else if (!floors) {
    vm_->UpdateOrderType(std::string(OrderStrings::ORDER_TYPE_STAY), std::nullopt);
  } else {
    const OptString table = co_await TableChoice();
    // Without a table the order type is left as it was.
    if (life && table && !table->empty()) vm_->UpdateOrderType(std::string(OrderStrings::ORDER_TYPE_STAY), table);
  }
}

QCoro::Task<> OrderPage::TransferItemAsync() {
  const PageLife life(this);
  if (!Current() || !CheckOrderValid()) co_return;
  const bool allowed = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::TransferItem, false);
  if (!life) co_return;
  if (!allowed) {
    vm_->ReloadOrder();
    co_return;
  }
  // One turn per other order. The dialog's secondary button goes round to pick another order, and
  // every other outcome breaks out to the reload below. If the page was left, the coroutine
  // returns without it.
  for (;;) {
    const std::vector<std::shared_ptr<SimplePartyOrder>> chosen = co_await DialogManager::PromptPartyOrderSelectionDialog(
        1, std::string("Transfer Items"), std::string("transfered to"), std::string("Transfer"));
    if (!life) co_return;
    if (chosen.empty() || !chosen.front()) break;
    const auto staff = StateManager::CurrentStaff();
    const std::string nick = staff ? staff->NickName.value_or("") : std::string();
    // An order of another server needs the full access permission. With nobody signed in the name
    // compared is empty, so any order that has a server name needs it.
    const bool another = std::any_of(chosen.begin(), chosen.end(),
                                     [&](const auto& o) { return o && o->ServerName.value_or("") != nick; });
    if (another) {
      const bool full = co_await DialogManager::PromptStaffPermissionDialog(PermissionType::FullAccessOrders, false);
      if (!life) co_return;
      if (!full) break;
    }
    // Both orders as the server has them now; without either there is nothing to arrange.
    auto held = CO::GetOrder();
    auto other = CO::GetOrder(chosen.front()->OrderID);
    if (!held || !other) {
      StateManager::ErrorToastEvent(Tr("TransferOrderUnreadable"));
      break;
    }
    auto guard = DialogManager::TryOpen();
    if (!guard) break;
    DialogRequest request;
    request.Dialog = VelkTransferItems::Name;
    // Both orders are handed over by move: held and other are empty afterwards, and the next turn
    // fetches them again.
    request.Payload = VelkTransferItems::Orders(std::move(held), std::move(other));
    DialogAnswer answer;
    answer = co_await DialogManager::Show(std::move(request));
    guard->Release();
    if (!life) co_return;
    // Other order: pick again.
    if (answer.Failed || answer.Result != DiagResult::Secondary) break;
  }
  // The dialog works on copies fetched from the server, so the page has to load its order again to
  // show what was moved.
  vm_->ReloadOrder();
}

QCoro::Task<> OrderPage::DelaySendAsync() {
  const PageLife life(this);
  // The panel takes no guard (its custom delay prompts over it), but opens only when nothing
  // else is open.
  if (!Current() || DialogManager::IsDialogOpen()) co_return;
  DialogRequest request;
  request.Dialog = DelaySendUserControl::Name;
  DialogAnswer answer;
  answer = co_await DialogManager::Show(std::move(request));
  if (!life || answer.Failed || answer.Result != DiagResult::Primary) co_return;
  // The pointer form of any_cast gives null for an answer of another type instead of throwing, so
  // such an answer ends the handler quietly.
  const auto* order = std::any_cast<std::shared_ptr<Order>>(&answer.Value);
  if (!order || !*order) co_return;
  co_await DelaySendConfirmAsync(*order);
}

QCoro::Task<> OrderPage::DelaySendConfirmAsync(std::shared_ptr<Order> order) {
  if (!order) co_return;
  // Made current first, so that the server check and the reload below concern this order and not
  // the one held before.
  OrderManager::SetCurrentOrder(order);
  vm_->ReloadOrder();
  if (!ServerCheck()) co_return;
  vm_->OrderView().DeselectAll();
  vm_->UpdateMenuItemSelection();
  std::vector<std::string> ids;
  // Takes lines that are still new, have an id and have no send time. Of a new line, a new line
  // set for later and a sent line, only the first is sent now.
  for (const auto& line : order->DetailsList())
    if (line && line->SendStatus.value_or("") == "new" && !line->SendTime && line->ID) ids.push_back(*line->ID);
  vm_->set_Order(CO::SendOrderDetails(ids));
}

// ---- QML ------------------------------------------------------------------------------------

void OrderPage::navigatedTo(const QVariant& parameter) {
  Guarded([&] { NavigatedTo(parameter); });
}

// Does the part of NavigatedFrom that must not be left undone when QML drops the page without
// navigating: the hook, the slot and the LAN subscription. Changed lines are not sent here.
// Whichever of the two runs first clears shown_, and the other then does nothing.
void OrderPage::destroyed() {
  Guarded([&] {
    if (!shown_) return;
    shown_ = false;
    UnhookScanner();
    LeaveScanner();
    if (lanSub_) UDPEventManager::UpdateOrderBroadcast.Unsubscribe(*lanSub_);
    lanSub_.reset();
  });
}

void OrderPage::menuItemClicked(const QString& tag) { LaunchGuarded(MenuItemAsync(tag.toStdString())); }

void OrderPage::comboItemClicked(int section, int item) {
  Guarded([&] {
    // Both indexes come from QML and may belong to a list that has changed since, so a missing
    // section or an item out of range is ignored.
    const auto s = vm_->ComboItemList().At(section);
    if (!s || item < 0 || item >= int(s->Items.size())) return;
    LaunchGuarded(ComboItemAsync(s->Items[std::size_t(item)]));
  });
}

void OrderPage::closeComboClicked() {
  Guarded([&] { CloseCombo(); });
}
void OrderPage::specialRequestClicked() {
  Guarded([&] { OpenSpecialRequest(); });
}
void OrderPage::rowTapped(const QString& tag) {
  Guarded([&] { RowTapped(tag); });
}
void OrderPage::seatChosen(const QString& key) {
  Guarded([&] { SeatChosen(key); });
}

void OrderPage::setScreenWidth(double width) {
  // A window narrower than the order strip gives 0, not a negative width.
  Guarded([&] { SetField(orderScreenSize_, std::max(0.0, width - OrderStrip), "orderScreenSize"); });
}

// One entry for the buttons, chosen by name; an unknown name does nothing. The tag is used by
// qtyUpdate alone, where it is the line id. Plain handlers run inside this Guarded call, while
// coroutines go through LaunchGuarded, because they continue after it has returned.
void OrderPage::action(const QString& name, const QString& tag) {
  Guarded([&] {
    const std::string n = name.toStdString();
    if (n == "qtyUp") QtyUp();
    else if (n == "qtyDown") LaunchGuarded(QtyDownAsync());
    else if (n == "qtyUpdate") LaunchGuarded(QtyUpdateAsync(tag.toStdString()));
    else if (n == "delete") LaunchGuarded(DeleteAsync());
    else if (n == "priceOverride") LaunchGuarded(PriceOverrideAsync());
    else if (n == "discount") LaunchGuarded(DiscountAsync());
    else if (n == "comp") LaunchGuarded(CompAsync());
    else if (n == "note") LaunchGuarded(NoteAsync());
    else if (n == "breakline") Breakline();
    else if (n == "markStay") MarkStay();
    else if (n == "selectMode") ChangeSelectMode();
    else if (n == "sendAll") LaunchGuarded(SendAllAsync());
    else if (n == "hold") LaunchGuarded(HoldAsync());
    else if (n == "pay") LaunchGuarded(PayAsync());
    else if (n == "staff") LaunchGuarded(StaffChangeAsync());
    else if (n == "guests") LaunchGuarded(GuestUpdateAsync());
    else if (n == "addSeat") AddSeat();
    else if (n == "seatDialog") LaunchGuarded(SeatDialogAsync());
    else if (n == "assignSeat") LaunchGuarded(AssignSeatAsync());
    else if (n == "table") LaunchGuarded(TableUpdateAsync());
    else if (n == "orderType") LaunchGuarded(OrderTypeAsync());
    else if (n == "transferItem") LaunchGuarded(TransferItemAsync());
    else if (n == "delaySend") LaunchGuarded(DelaySendAsync());
  });
}

}  // namespace velk
