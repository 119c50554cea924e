#pragma once
// Images of the branch data for QML, at "image://branch/<name>": "companywhite" is the
// company's white logo. A name without an image gives an empty image.
#include <QQuickImageProvider>

class QQmlEngine;

namespace velk {

class BranchImageProvider : public QQuickImageProvider {
 public:
  BranchImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  // Adds the provider to the engine once.
  static void InstallOn(QQmlEngine* engine);
};

}  // namespace velk
