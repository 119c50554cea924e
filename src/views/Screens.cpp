/*
 * Prepares the shell for the terminal's screens in one pass: the shared order tree goes into the
 * shell's hook, then each screen family runs its own registration function. The functions for card
 * orders, for instance, map POS states to QML files in PageRegistry and register the dialogs those
 * pages open. Nothing is shown from here; a page appears later, when the state it is mapped to is
 * set.
 */
#include "views/Screens.h"

#include "shell/core/OrderTreeHooks.h"
#include "views/cardorder/CardOrderForkPage.h"
#include "views/cardorder/CardOrderOverview.h"
#include "views/cardorder/GiftCardHistory.h"
#include "views/cardorder/HouseAccountView.h"
#include "views/customer/CustomerPage.h"
#include "views/display/CustomerFacingDisplay.h"
#include "views/floor/FloorDialogs.h"
#include "views/floor/FloorPlan.h"
#include "views/online/OnlineOrderPage.h"
#include "views/order/OrderDialogs.h"
#include "views/order/OrderPage.h"
#include "views/order/OrderTreeView.h"
#include "views/order/TakeOutDeliveryInformation.h"
#include "views/overview/OrdersOverview.h"
#include "views/payment/PaymentDialogs.h"
#include "views/payment/PaymentPage.h"
#include "views/pickers/PickerDialogs.h"
#include "views/reports/Summary.h"
#include "views/settings/TerminalSettings.h"
#include "views/reports/CloseOutPage.h"
#include "views/split/SplitCheck.h"
#include "views/transactions/CreditTransactionsPage.h"

namespace velk {

void RegisterScreens() {
  // The shell may not include the screens: the order manager reaches the shared order tree
  // through its hook.
  OrderTreeHooks::Set(OrderTreeView::Shared());
  RegisterOrderPages();
  RegisterSplitPages();
  RegisterTakeOutDeliveryPages();
  RegisterPaymentPages();
  RegisterDisplayPages();
  RegisterPaymentDialogs();
  RegisterFloorPlanPages();
  RegisterFloorDialogs();
  RegisterPickerDialogs();
  RegisterOnlineOrderPages();
  RegisterOrderDialogs();
  RegisterCardOrderOverviewPages();
  RegisterHouseAccountPages();
  RegisterGiftCardHistoryPages();
  RegisterSettingsPages();
  RegisterOrdersOverviewPages();
  RegisterReportPages();
  // The start page mapped here switches to GIFTDTW for its history, and that state is mapped by
  // RegisterCardOrderOverviewPages above, so the two calls belong together.
  RegisterCardOrderPages();
  RegisterCustomerPages();
  RegisterTransactionPages();
  RegisterCloseOutPages();
}

}  // namespace velk
