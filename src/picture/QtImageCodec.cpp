/*
 * Converts between encoded picture bytes and a packed pixel buffer by way of a QImage. Both
 * directions pass through 32-bit ARGB with straight alpha, so a pixel is one QRgb value whose
 * channels are only reordered. Failures surface as exceptions, never as an empty result.
 */
#include "picture/QtImageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace velk {

namespace {

// Needed because QImage keeps its resolution in dots per metre.
constexpr double MetresPerInch = 0.0254;

QImage Load(std::span<const uint8_t> bytes) {
  // The length is passed on as an int, so a longer span must be refused before the cast.
  if (bytes.size() > std::size_t(std::numeric_limits<int>::max())) throw std::runtime_error("the picture is too large");
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())))
    throw std::runtime_error("the bytes are not a picture");
  return image;
}

}  // namespace

BitmapImage QtImageCodec::Decode(std::span<const uint8_t> bytes) const {
  // After the conversion each pixel is one QRgb, whatever the source format, which the cast of the
  // scan line below relies on.
  const QImage image = Load(bytes).convertToFormat(QImage::Format_ARGB32);
  BitmapImage bitmap;
  bitmap.Width = image.width();
  bitmap.Height = image.height();
  bitmap.Pixels.reserve(std::size_t(bitmap.Width) * std::size_t(bitmap.Height) * 4);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      // Memory order is blue, green, red, alpha, written by channel and so independent of the
      // machine's byte order.
      bitmap.Pixels.insert(bitmap.Pixels.end(),
                           {uint8_t(qBlue(p)), uint8_t(qGreen(p)), uint8_t(qRed(p)), uint8_t(qAlpha(p))});
    }
  }
  return bitmap;
}

std::vector<uint8_t> QtImageCodec::EncodePng(const BitmapImage& bitmap, double dotsPerInch) const {
  if (bitmap.Width <= 0 || bitmap.Height <= 0) throw std::invalid_argument("an empty bitmap has no PNG form");
  const std::size_t width = std::size_t(bitmap.Width);
  // Dividing the limit first proves that the product in the next condition cannot overflow. The
  // exact size match is what lets the copy loop run without bounds checks.
  if (width > std::numeric_limits<std::size_t>::max() / 4 / std::size_t(bitmap.Height) ||
      bitmap.Pixels.size() != width * std::size_t(bitmap.Height) * 4)
    throw std::invalid_argument("a bitmap's pixels do not match its size");
  QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);  // straight alpha
  // QImage reports a failed allocation or an excessive size as a null image.
  if (image.isNull()) throw std::runtime_error("the bitmap is too large");
  const uint8_t* in = bitmap.Pixels.data();
  for (int y = 0; y < bitmap.Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Rows are packed without gaps, so the input pointer runs on from one row to the next.
    for (int x = 0; x < bitmap.Width; ++x, in += 4) line[x] = qRgba(in[2], in[1], in[0], in[3]);
  }
  // 96 dots per inch gives 96 / 0.0254 = 3779.5, stored as 3780.
  const int dotsPerMetre = int(std::lround(dotsPerInch / MetresPerInch));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);

  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) throw std::runtime_error("the PNG cannot be written");
  return std::vector<uint8_t>(png.begin(), png.end());
}



}  // namespace velk
