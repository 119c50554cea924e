#pragma once
// What the customer-facing display shows: font sizes by the branch's display type, the shared
// order tree, the advertising slideshow (from the image cache, built once), the closing panel of
// a paid order with its payment summary, and the current order's totals. It follows the order
// manager's two order events for the rest of its life. UI thread only.
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

#include "model/Order.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "views/display/DisplayRowsModel.h"
#include "views/order/OrderTotals.h"

namespace velk {

class ImageHooks;

class CFDViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int SizeTotal MEMBER SizeTotal CONSTANT)
  Q_PROPERTY(int SizeSubtotal MEMBER SizeSubtotal CONSTANT)
  Q_PROPERTY(int SizeHeader MEMBER SizeHeader CONSTANT)
  Q_PROPERTY(QObject* OrderTree READ OrderTreeObject CONSTANT)
  Q_PROPERTY(QStringList Images READ ImagesList NOTIFY ImagesChanged)
  Q_PROPERTY(bool IsOrderClosed READ IsOrderClosed NOTIFY IsOrderClosedChanged)
  Q_PROPERTY(QString PaymentType READ PaymentTypeText NOTIFY PaymentTypeChanged)
  Q_PROPERTY(bool ShowSupport READ ShowSupport NOTIFY ShowSupportChanged)
  Q_PROPERTY(velk::OrderTotals* Figures READ Figures CONSTANT)
  Q_PROPERTY(QString ChangeText READ ChangeText NOTIFY CurrentOrderChanged)
  Q_PROPERTY(QString OrderNumber READ OrderNumberText NOTIFY CurrentOrderChanged)

 public:
  // Sizes of the total, subtotal and header texts by display type.
  struct Sizes {
    int Total, Subtotal, Header;
  };
  static Sizes SizesFor(CFDisplay type);

  // `images` reads the slideshow's pictures; none: the application's image cache.
  explicit CFDViewModel(ImageHooks* images = nullptr, QObject* parent = nullptr);
  ~CFDViewModel() override;

  int SizeTotal, SizeSubtotal, SizeHeader;

  std::shared_ptr<Order> CurrentOrder() const;
  bool IsOrderClosed() const { return isOrderClosed_; }
  const std::string& PaymentType() const { return paymentType_; }
  bool ShowSupport() const { return showSupport_; }
  // Only while the terminal does not show its own logo.
  void SetShowSupport(bool show);
  // Picture addresses, in the branch's order; each a cached file or the placeholder.
  const QStringList& ImagesList() const { return images_; }
  // Whether the slideshow has been filled.
  bool ImagesLoaded() const { return imagesLoaded_; }
  void HandleOrderChanged(const std::shared_ptr<Order>& order);

  QObject* OrderTreeObject() { return &treeModel_; }
  QString PaymentTypeText() const { return QString::fromStdString(paymentType_); }
  // The current order's figures.
  OrderTotals* Figures() { return &figures_; }
  // The change handed back on the closing panel; "" when there is none.
  QString ChangeText() const;
  QString OrderNumberText() const;

  // The packaged picture shown for an image missing from the cache.
  static constexpr const char* PlaceholderPicture = "qrc:/images/dummy.png";

 Q_SIGNALS:
  void ImagesChanged();
  void IsOrderClosedChanged();
  void PaymentTypeChanged();
  void ShowSupportChanged();
  void CurrentOrderChanged();

 private:
  QCoro::Task<> LoadImagesAsync(ImageHooks* images);
  void ListenToOrderEvents();

  DisplayRowsModel treeModel_;
  QStringList images_;
  bool imagesLoaded_ = false;
  bool isOrderClosed_ = false;
  bool showSupport_ = false;
  std::string paymentType_;
  OrderTotals figures_{FigureSet::CustomerDisplay};
  using OrderSubscription = ScopedSubscription<const void*, const std::shared_ptr<Order>&>;
  OrderSubscription changed_, updated_;
};

}  // namespace velk
