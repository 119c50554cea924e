/*
 * Gets a picture's resolution by decoding it with QImage and converting dots per metre to dots per
 * inch.
 */
#include "support/QImageCodec.h"

#include <QImage>

#include <limits>
#include <stdexcept>

namespace velk::test {
namespace {

constexpr double MetresPerInch = 0.0254;

QImage Load(std::span<const uint8_t> png) {
  QImage image;
  // The length is passed to Qt as an int, so a longer span is refused before the cast; undecodable
  // bytes give the same error.
  if (png.size() > std::size_t(std::numeric_limits<int>::max()) ||
      !image.loadFromData(reinterpret_cast<const uchar*>(png.data()), int(png.size())))
    throw std::runtime_error("the bytes are not a picture");
  return image;
}

}  // namespace

double QImageCodec::DotsPerInchX(std::span<const uint8_t> png) { return Load(png).dotsPerMeterX() * MetresPerInch; }

double QImageCodec::DotsPerInchY(std::span<const uint8_t> png) { return Load(png).dotsPerMeterY() * MetresPerInch; }

}  // namespace velk::test
