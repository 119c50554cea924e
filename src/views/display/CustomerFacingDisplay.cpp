#include "views/display/CustomerFacingDisplay.h"

#include "data/BranchData.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"

namespace velk {

void RegisterDisplayPages() { PageRegistry::RegisterCustomerDisplay(QStringLiteral("CustomerFacingDisplay.qml")); }

CustomerFacingDisplay::CustomerFacingDisplay(QObject* parent) : _ViewModelBase(parent) {
  const auto display = BranchData::Current()->DisplaySettings();
  // A period of 0 or less would spin the slideshow without pause: the first picture stays.
  const int seconds = display ? display->SlideshowSpeed : 0;
  delay_ = seconds > 0 ? seconds * 1000 : 0;
}

QUrl CustomerFacingDisplay::PickStoreLogo() {
  const auto branch = BranchData::Current();
  const auto company = branch->CompanyDetails();
  if (!company || company->ImageID <= 0) return QUrl(QString::fromLatin1(ProductLogo));
  const auto image = branch->CompanyWhiteImage();
  return QUrl(QString::fromLatin1(image && !image->IsEmpty() ? CompanyLogo : CFDViewModel::PlaceholderPicture));
}

void CustomerFacingDisplay::NavigatedTo() {
  QUrl logo = PickStoreLogo();
  // The image provider is asked again when the logo was reloaded.
  if (logo.scheme() == QLatin1String("image")) {
    static int generation = 0;
    logo.setQuery(QStringLiteral("v=%1").arg(++generation));
  }
  storeLogo_ = logo;
  Q_EMIT storeLogoChanged();
}

void CustomerFacingDisplay::navigatedTo() {
  Guarded([&] { NavigatedTo(); });
}

}  // namespace velk
