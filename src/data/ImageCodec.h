#pragma once
// Pictures in and out of 32-bit BGRA pixel buffers: decoding any picture file the image cache
// holds, and encoding a buffer as PNG with a resolution. The application implements it with
// the platform's image library; tests bring their own.
#include <cstdint>
#include <span>
#include <vector>

#include "model/Globals.h"

namespace velk {

class ImageCodec : public PictureDecoder {
 public:
  // The pixels as a PNG file: 8 bits per channel with straight (not premultiplied) alpha, the
  // buffer's width and height, `dotsPerInch` in both directions. Throws for a buffer whose
  // size does not match its width and height.
  virtual std::vector<uint8_t> EncodePng(const BitmapImage& bitmap, double dotsPerInch) const = 0;
};

}  // namespace velk
