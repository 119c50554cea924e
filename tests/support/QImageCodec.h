#pragma once
// The picture codec on Qt's image library, as the application provides it: any picture format
// QImage reads is decoded into straight BGRA; buffers are written as 8-bit RGBA PNG with the
// resolution in its pHYs chunk. Needs no QGuiApplication.
#include <cstdint>
#include <span>
#include <vector>

#include "data/ImageCodec.h"

namespace velk::test {

class QImageCodec final : public ImageCodec {
 public:
  // Throws std::runtime_error for bytes that are no picture.
  BitmapImage Decode(std::span<const uint8_t> bytes) const override;
  // Throws std::invalid_argument for an empty buffer or one whose size does not match its
  // width and height, std::runtime_error when the PNG cannot be written.
  std::vector<uint8_t> EncodePng(const BitmapImage& bitmap, double dotsPerInch) const override;

  // The resolution of a picture, in dots per inch (Qt reports 72 for one that states none).
  static double DotsPerInchX(std::span<const uint8_t> png);
  static double DotsPerInchY(std::span<const uint8_t> png);
};

}  // namespace velk::test
