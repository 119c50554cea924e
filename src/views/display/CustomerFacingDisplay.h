#pragma once
// The page of the customer-facing window: the store's logo, the advertising slideshow, the
// current order's lines and totals and, once it is paid, the closing panel. It has no controls:
// everything follows the current order through its CFDViewModel.
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "shell/ViewModelBase.h"
#include "views/display/CFDViewModel.h"

namespace velk {

// Shows this page in the customer-facing window (the application calls it at start).
void RegisterDisplayPages();

class CustomerFacingDisplay : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(CustomerFacingDisplayController)
  Q_PROPERTY(velk::CFDViewModel* viewModel READ viewModel CONSTANT)
  Q_PROPERTY(QUrl storeLogo READ storeLogo NOTIFY storeLogoChanged)
  Q_PROPERTY(int delay READ delay CONSTANT)

 public:
  static constexpr const char* ProductLogo = "qrc:/images/logo.png";
  static constexpr const char* CompanyLogo = "image://branch/companywhite";

  explicit CustomerFacingDisplay(QObject* parent = nullptr);

  CFDViewModel* viewModel() { return &viewModel_; }
  QUrl storeLogo() const { return storeLogo_; }
  // The slideshow's period in milliseconds; 0 keeps the first picture.
  int delay() const { return delay_; }

  // The company's white logo when the company has a logo of its own (the placeholder while
  // that is not loaded), else the product logo.
  static QUrl PickStoreLogo();
  void NavigatedTo();
  Q_INVOKABLE void navigatedTo();

 Q_SIGNALS:
  void storeLogoChanged();

 private:
  CFDViewModel viewModel_;
  QUrl storeLogo_;
  int delay_ = 0;
};

}  // namespace velk
