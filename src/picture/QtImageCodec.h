#pragma once
// The application's picture codec on Qt's image library: any picture format QImage reads is
// decoded into straight BGRA; buffers are written as 8-bit RGBA PNG with the resolution in its
// pHYs chunk. Needs no QGuiApplication.
#include <cstdint>
#include <span>
#include <vector>

#include "data/ImageCodec.h"

namespace velk {

class QtImageCodec : public ImageCodec {
 public:
  // Throws std::runtime_error for bytes that are no picture.
  BitmapImage Decode(std::span<const uint8_t> bytes) const override;
  // Throws std::invalid_argument for an empty buffer or one whose size does not match its
  // width and height, std::runtime_error when the PNG cannot be written.
  std::vector<uint8_t> EncodePng(const BitmapImage& bitmap, double dotsPerInch) const override;
};

}  // namespace velk
