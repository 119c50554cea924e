/*
 * Sets up the customer display once and then follows order events. The constructor fixes the font
 * sizes, starts filling the slideshow and subscribes one handler to both events. That handler
 * stores the payment text and the closed flag, whereas the order number and the change are worked
 * out from OrderManager's current order at each read, prompted by CurrentOrderChanged.
 */
#include "views/display/CFDViewModel.h"

#include <QPointer>

#include <utility>

#include "data/BranchData.h"
#include "data/Images.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "picture/QtImageCodec.h"
#include "shell/core/Launch.h"
#include "shell/core/OrderManager.h"
#include "views/order/OrderTreeView.h"

namespace velk {
namespace {

// Built on first use and then shared; being static, it stays valid across the suspensions of
// LoadImagesAsync.
ImageHooks* ApplicationImages() {
  static BranchImages images(std::make_shared<QtImageCodec>());
  return &images;
}

CFDisplay DisplayType() {
  const auto display = BranchData::Current()->DisplaySettings();
  return display ? display->CustomerDisplayType : CFDisplay::Regular;
}

}  // namespace

CFDViewModel::Sizes CFDViewModel::SizesFor(CFDisplay type) {
  switch (type) {
    case CFDisplay::Large:
      return {24, 19, 15};
    case CFDisplay::XLarge:
      return {30, 24, 18};
    default:
      return {20, 14, 14};
  }
}

CFDViewModel::CFDViewModel(ImageHooks* images, QObject* parent)
    : _ViewModelBase(parent), treeModel_(OrderTreeView::GetInstance()) {
  const Sizes sizes = SizesFor(DisplayType());
  SizeTotal = sizes.Total;
  SizeSubtotal = sizes.Subtotal;
  SizeHeader = sizes.Header;
  // The load keeps only the raw pointer, so an ImageHooks passed in must live until the load has
  // finished.
  Launch(LoadImagesAsync(images ? images : ApplicationImages()));
  ListenToOrderEvents();
}

CFDViewModel::~CFDViewModel() = default;

std::shared_ptr<Order> CFDViewModel::CurrentOrder() const { return OrderManager::CurrentOrder(); }

void CFDViewModel::SetShowSupport(bool show) {
  const auto terminal = Globals::TerminalSettings();
  if (show && terminal && terminal->UseOwnLogo) show = false;
  SetField(showSupport_, show, "ShowSupport");
}

QCoro::Task<> CFDViewModel::LoadImagesAsync(ImageHooks* images) {
  QPointer<CFDViewModel> self(this);
  const auto branch = BranchData::Current()->BranchDetails();
  const auto pictures = BranchData::GetImages();
  // Without branch details the list stays empty, and imagesLoaded_ still becomes true.
  if (branch) {
    for (const auto& ad : branch->AdImages) {
      if (!ad) continue;
      // Only what the cache holds: the display never downloads.
      const std::string handle = co_await images->GetImageAsync(*pictures, ad->ImageID, false);
      // The view model may have been destroyed during the wait, so this test comes before any
      // member is used.
      if (!self) co_return;
      images_.push_back(handle == BranchImages::PlaceholderImage ? QString::fromLatin1(PlaceholderPicture)
                                                                 : QString::fromStdString(handle));
      // Announced per picture, so the slideshow can start before the last one is read.
      Q_EMIT ImagesChanged();
    }
  }
  imagesLoaded_ = true;
}

void CFDViewModel::ListenToOrderEvents() {
  const auto handler = [this](const void*, const std::shared_ptr<Order>& order) {
    Guarded([&] { HandleOrderChanged(order); });
  };
  changed_ = OrderSubscription(OrderManager::OrderChangedEvent, handler);
  updated_ = OrderSubscription(OrderManager::OrderUpdateEvent, handler);
}

void CFDViewModel::HandleOrderChanged(const std::shared_ptr<Order>& order) {
  bool closed = false;
  // A null order clears the closed flag but leaves the last payment text in place.
  if (order) {
    SetField(paymentType_, order->GetPaymentString().value_or(""), "PaymentType");
    closed = order->OrderStatus.value_or("") == "paid";
  }
  SetField(isOrderClosed_, closed, "IsOrderClosed");
  Q_EMIT CurrentOrderChanged();
}

QString CFDViewModel::OrderNumberText() const {
  const auto order = CurrentOrder();
  return order ? QString::fromStdString(order->GetAdjustedOrderNumber().value_or("")) : QString();
}

QString CFDViewModel::ChangeText() const {
  const auto order = CurrentOrder();
  // Zero and negative amounts both give an empty text, as does a missing order.
  if (!order || order->ChangeAmount() <= Decimal()) return {};
  return QString::fromStdString(DecimalUtil::ToMoney(order->ChangeAmount()));
}

}  // namespace velk
