#include "views/reports/CloseoutPreview.h"

#include <QPainter>

namespace velk {

void CloseoutPreview::setImage(const QImage& image) {
  image_ = image;
  Q_EMIT imageChanged();
  update();
}

void CloseoutPreview::paint(QPainter* painter) {
  if (image_.isNull()) return;
  const QSizeF scaled = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target((width() - scaled.width()) / 2, 0, scaled.width(), scaled.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, image_);
}

}  // namespace velk
