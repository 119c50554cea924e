/*
 * Paints the view model's report picture, keeping its own copy that Pull renews on each change
 * signal.
 */
#include "views/reports/CloseoutPreview.h"

#include <QPainter>

#include "views/reports/CloseoutViewModel.h"

namespace velk {

QObject* CloseoutPreview::model() const { return model_; }

void CloseoutPreview::setModel(QObject* model) {
  auto* vm = qobject_cast<CloseoutViewModel*>(model);
  // An object of another type casts to null, which clears the picture.
  if (vm == model_) return;
  if (connection_) disconnect(connection_);
  model_ = vm;
  if (vm) connection_ = connect(vm, &CloseoutViewModel::closeoutImageChanged, this, &CloseoutPreview::Pull);
  Q_EMIT modelChanged();
  Pull();
}

void CloseoutPreview::Pull() {
  image_ = model_ ? model_->closeoutImage() : QImage();
  Q_EMIT imageChanged();
  update();
}

void CloseoutPreview::paint(QPainter* painter) {
  if (image_.isNull()) return;
  // A 400x1000 picture in a 300x500 item becomes 200x500, drawn 50 from the left and at the top.
  const QSizeF scaled = QSizeF(image_.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target((width() - scaled.width()) / 2, 0, scaled.width(), scaled.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, image_);
}

}  // namespace velk
