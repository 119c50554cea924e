#pragma once
// The application's QImage codec, with the resolution readers the picture tests check.
#include <cstdint>
#include <span>

#include "picture/QtImageCodec.h"

namespace velk::test {

struct QImageCodec : QtImageCodec {
  // The resolution of a picture, in dots per inch (Qt reports 72 for one that states none).
  static double DotsPerInchX(std::span<const uint8_t> png);
  static double DotsPerInchY(std::span<const uint8_t> png);
};

}  // namespace velk::test
