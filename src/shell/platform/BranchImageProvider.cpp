/*
 * Serves the company's white logo to QML, copied out of the branch data and scaled on request.
 */
#include "shell/platform/BranchImageProvider.h"

#include <QQmlEngine>

#include "data/BranchData.h"

namespace velk {

QImage BranchImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  QImage image;
  // Text after "?" is ignored, so "companywhite?2" names the same image under a different URL.
  if (id.section(QLatin1Char('?'), 0, 0) == QLatin1String("companywhite")) {
    const auto bitmap = BranchData::Current()->CompanyWhiteImage();
    // A 10 by 4 bitmap must hold exactly 160 bytes, or QImage could read past the buffer. The copy
    // keeps the image valid once the bitmap is released.
    if (bitmap && !bitmap->IsEmpty() &&
        bitmap->Pixels.size() == size_t(bitmap->Width) * size_t(bitmap->Height) * 4) {
      // B G R A bytes are the memory order of ARGB32 on this platform.
      image = QImage(bitmap->Pixels.data(), bitmap->Width, bitmap->Height, bitmap->Width * 4,
                     QImage::Format_ARGB32)
                  .copy();
    }
  }
  // Reports the size before scaling, as QML expects the original size here.
  if (size) *size = image.size();
  if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty())
    image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

void BranchImageProvider::InstallOn(QQmlEngine* engine) {
  // The engine takes ownership of the provider.
  if (engine && !engine->imageProvider(QStringLiteral("branch")))
    engine->addImageProvider(QStringLiteral("branch"), new BranchImageProvider());
}

}  // namespace velk
