#pragma once
// A small PNG codec for tests: writes 8-bit RGBA PNG files with stored (uncompressed) deflate
// blocks and a pHYs chunk, and reads back such files (stored blocks only; every row filter),
// checking signatures, chunk CRCs and the Adler-32 sum. Enough to look at what the image code
// produces without the platform's image library.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "data/ImageCodec.h"

namespace velk::test {

class PngCodec final : public ImageCodec {
 public:
  struct Info {
    int Width = 0;
    int Height = 0;
    // From the pHYs chunk, none without one.
    std::optional<uint32_t> PixelsPerMetreX;
    std::optional<uint32_t> PixelsPerMetreY;
    double DpiX() const { return PixelsPerMetreX.value_or(0) * 0.0254; }
    double DpiY() const { return PixelsPerMetreY.value_or(0) * 0.0254; }
  };

  // Throws std::runtime_error for anything but a well-formed 8-bit RGBA or RGB PNG with stored
  // deflate blocks.
  BitmapImage Decode(std::span<const uint8_t> bytes) const override;
  std::vector<uint8_t> EncodePng(const BitmapImage& bitmap, double dotsPerInch) const override;

  static Info ReadInfo(std::span<const uint8_t> bytes);
  // A w x h bitmap of one BGRA colour.
  static BitmapImage Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r, uint8_t a);
};

}  // namespace velk::test
