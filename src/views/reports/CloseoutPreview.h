#pragma once
// The close-out report's picture, scaled to fit and centred; it follows the view model's
// picture itself (a picture passed through a QML binding arrives as a copy, or not at all).
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace velk {

class CloseoutViewModel;

class CloseoutPreview : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* model READ model WRITE setModel NOTIFY modelChanged)
  Q_PROPERTY(bool hasImage READ hasImage NOTIFY imageChanged)

 public:
  explicit CloseoutPreview(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}
  QObject* model() const;
  void setModel(QObject* model);
  bool hasImage() const { return !image_.isNull(); }
  QImage Image() const { return image_; }
  void paint(QPainter* painter) override;

 Q_SIGNALS:
  void modelChanged();
  void imageChanged();

 private:
  void Pull();

  QPointer<CloseoutViewModel> model_;
  QMetaObject::Connection connection_;
  QImage image_;
};

}  // namespace velk
