// The terminal program.
#include <QtQml/qqmlextensionplugin.h>

#include "shell/App.h"
#include "shell/main/WebPage.h"
#include "shell/core/OrderTreeHooks.h"
#include "views/order/OrderDialogs.h"
#include "views/order/OrderPage.h"
#include "views/order/OrderTreeView.h"
#include "views/order/TakeOutDeliveryInformation.h"
#include "views/split/SplitCheck.h"
#include "views/payment/PaymentPage.h"
#include "views/display/CustomerFacingDisplay.h"
#include "views/payment/PaymentDialogs.h"
#include "views/floor/FloorDialogs.h"
#include "views/floor/FloorPlan.h"
#include "views/pickers/PickerDialogs.h"
#include "views/online/OnlineOrderPage.h"

Q_IMPORT_QML_PLUGIN(VelkPosPlugin)

int main(int argc, char** argv) {
  velk::PrepareWebEngine();  // before the application object
  velk::App app(argc, argv);
  // The shell may not include the screens: the order manager reaches the shared order tree
  // through its hook.
  velk::OrderTreeHooks::Set(velk::OrderTreeView::Shared());
  velk::RegisterOrderPages();
  velk::RegisterSplitPages();
  velk::RegisterTakeOutDeliveryPages();
  velk::RegisterPaymentPages();
  velk::RegisterDisplayPages();
  velk::RegisterPaymentDialogs();
  velk::RegisterFloorPlanPages();
  velk::RegisterFloorDialogs();
  velk::RegisterPickerDialogs();
  velk::RegisterOnlineOrderPages();
  velk::RegisterOrderDialogs();
  return app.Run();
}
