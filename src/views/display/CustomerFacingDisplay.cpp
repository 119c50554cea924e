#include "views/display/CustomerFacingDisplay.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/BranchData.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"

namespace velk {

void RegisterDisplayPages() { PageRegistry::RegisterCustomerDisplay(QStringLiteral("CustomerFacingDisplay.qml")); }

CustomerFacingDisplay::CustomerFacingDisplay(QObject* parent) : _ViewModelBase(parent) {
  const auto display = BranchData::Current()->DisplaySettings();
  // A period of 0 or less would spin the slideshow without pause: the first picture stays. A
  // period longer than a timer can count (about 24 days) is the longest it can.
  const int64_t seconds = display ? display->SlideshowSpeed : 0;
  delay_ = seconds > 0 ? int(std::min<int64_t>(seconds * 1000, std::numeric_limits<int>::max())) : 0;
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
