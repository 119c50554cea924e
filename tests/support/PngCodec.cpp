/*
 * Converts between BGRA pixels in memory and PNG files with 8-bit RGBA or RGB rows. EncodePng puts
 * a filter byte before each row, wraps the rows in stored deflate blocks and frames the result as
 * chunks. Reading starts in Parse, which checks the chunks and gathers the IDAT data; Decode then
 * unpacks the blocks, undoes the row filters and swaps the colours back. Malformed input ends in
 * Fail, which throws.
 */
#include "support/PngCodec.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

namespace velk::test {

namespace {

constexpr std::array<uint8_t, 8> Signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Works a byte at a time through a table built on first use. The inversions at both ends let an
// earlier result be passed as crc to continue over more data.
uint32_t Crc32(std::span<const uint8_t> data, uint32_t crc = 0) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (uint8_t b : data) crc = table[(crc ^ b) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// Here a is 1 plus the sum of the bytes and b the sum of the successive a values. A single byte 1
// gives a = 2, b = 2 and the result 0x00020002.
uint32_t Adler32(std::span<const uint8_t> data) {
  uint32_t a = 1, b = 0;
  for (uint8_t x : data) {
    a = (a + x) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// Most significant byte first, the order PNG fields and the zlib checksum use.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Does no range check: the caller must know that four bytes are present from at.
uint32_t Get32(std::span<const uint8_t> in, std::size_t at) {
  return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | uint32_t(in[at + 3]);
}

// The length counts the data alone, while the CRC covers the type and the data. That is why the
// two are joined before the sum is taken.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(data.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, Crc32(typed));
}

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("PNG: " + what); }

// With sides of at most 16384 the byte count peaks at 2^30, and the product is formed in size_t
// rather than int.
std::size_t CheckedSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > 1 << 14 || height > 1 << 14) Fail("unsupported size");
  return std::size_t(width) * std::size_t(height) * 4;
}

// Inflates a zlib stream made of stored blocks.
std::vector<uint8_t> InflateStored(std::span<const uint8_t> z) {
  // Two header bytes and the four of the checksum are the least a stream can have.
  if (z.size() < 6) Fail("short zlib stream");
  // The method must be deflate, the first two bytes read as one number must divide by 31, and no
  // preset dictionary may be asked for. The header written by EncodePng, 0x7801, is 30721 = 31 *
  // 991.
  if ((z[0] & 0x0f) != 8 || ((z[0] << 8) | z[1]) % 31 != 0 || (z[1] & 0x20)) Fail("bad zlib header");
  std::vector<uint8_t> out;
  std::size_t pos = 2;
  int bit = 0;  // bits of z[pos] already used
  // Takes bits from the low end of each byte, and the first bit read becomes the lowest bit of the
  // result.
  const auto bits = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos >= z.size()) Fail("truncated deflate data");
      v |= uint32_t((z[pos] >> bit) & 1) << i;
      if (++bit == 8) {
        bit = 0;
        ++pos;
      }
    }
    return v;
  };
  for (bool last = false; !last;) {
    last = bits(1) != 0;
    if (bits(2) != 0) Fail("only stored deflate blocks are read");
    // A stored block's length starts on a byte boundary, so the bits left over after the three
    // header bits are dropped.
    if (bit != 0) {
      bit = 0;
      ++pos;
    }
    if (pos + 4 > z.size()) Fail("truncated stored block");
    const uint16_t len = uint16_t(z[pos] | z[pos + 1] << 8);
    const uint16_t nlen = uint16_t(z[pos + 2] | z[pos + 3] << 8);
    // The second length is the bitwise complement of the first: 5 is followed by 0xfffa.
    if (uint16_t(~len) != nlen) Fail("bad stored block length");
    pos += 4;
    if (pos + len > z.size()) Fail("truncated stored block");
    out.insert(out.end(), z.begin() + pos, z.begin() + pos + len);
    pos += len;
  }
  // The checksum is over the unpacked bytes and stored high byte first, unlike the block lengths.
  if (pos + 4 > z.size() || Get32(z, pos) != Adler32(out)) Fail("bad Adler-32 sum");
  return out;
}

// Returns the neighbour closest to a + b - c, with ties going to a, then b. For 10, 20 and 12 the
// target is 18, the distances are 8, 2 and 6, and the result is 20.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

std::vector<uint8_t> PngCodec::EncodePng(const BitmapImage& bitmap, double dotsPerInch) const {
  const std::size_t n = CheckedSize(bitmap.Width, bitmap.Height);
  // The rows below are read through raw pointers, so the buffer must have exactly the size that
  // the width and height imply.
  if (bitmap.Pixels.size() != n) Fail("the pixels do not match the size");
  const std::size_t stride = std::size_t(bitmap.Width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve(n + std::size_t(bitmap.Height));
  for (int y = 0; y < bitmap.Height; ++y) {
    // Filter 0: the row's bytes are stored as they are.
    raw.push_back(0);
    const uint8_t* row = bitmap.Pixels.data() + std::size_t(y) * stride;
    for (int x = 0; x < bitmap.Width; ++x) {
      const uint8_t* p = row + std::size_t(x) * 4;
      raw.insert(raw.end(), {p[2], p[1], p[0], p[3]});
    }
  }
  std::vector<uint8_t> z{0x78, 0x01};
  for (std::size_t at = 0; at < raw.size() || at == 0;) {
    // A stored block has a 16-bit length, so longer data is split: 70000 bytes become blocks of
    // 65535 and 4465. Only the final one carries the last-block flag.
    const std::size_t len = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + len == raw.size();
    z.push_back(last ? 1 : 0);
    z.insert(z.end(), {uint8_t(len), uint8_t(len >> 8), uint8_t(~len), uint8_t(~len >> 8)});
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + len);
    at += len;
    if (last) break;
  }
  Put32(z, Adler32(raw));

  std::vector<uint8_t> out(Signature.begin(), Signature.end());
  std::vector<uint8_t> ihdr;
  Put32(ihdr, uint32_t(bitmap.Width));
  Put32(ihdr, uint32_t(bitmap.Height));
  // Eight bits a channel, colour type 6 for RGBA, then the standard compression and filter methods
  // and no interlace.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  std::vector<uint8_t> phys;
  // Dots per metre, rounded: 96 dpi is 3779.53 and is written as 3780, so a reader gets back
  // slightly more than 96.
  const auto ppm = uint32_t(std::lround(dotsPerInch / 0.0254));
  Put32(phys, ppm);
  Put32(phys, ppm);
  phys.push_back(1);  // the unit is the metre
  Chunk(out, "pHYs", phys);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

namespace {

struct Parsed {
  PngCodec::Info Info;
  int ColourType = 0;
  std::vector<uint8_t> Idat;
};

Parsed Parse(std::span<const uint8_t> bytes) {
  if (bytes.size() < Signature.size() || !std::equal(Signature.begin(), Signature.end(), bytes.begin()))
    Fail("no PNG signature");
  Parsed p;
  bool header = false, end = false;
  for (std::size_t at = Signature.size(); !end;) {
    // Length, type and CRC take four bytes each, so even an empty chunk needs twelve.
    if (at + 12 > bytes.size()) Fail("truncated chunk");
    const uint32_t len = Get32(bytes, at);
    // Compared by subtraction, which cannot wrap because the check above ensures at + 12 is within
    // the data.
    if (len > bytes.size() - at - 12) Fail("truncated chunk");
    const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
    const auto data = bytes.subspan(at + 8, len);
    if (Crc32(bytes.subspan(at + 4, len + 4)) != Get32(bytes, at + 8 + len)) Fail("bad CRC of " + type);
    if (!header && type != "IHDR") Fail("IHDR is not first");
    if (type == "IHDR") {
      if (len != 13) Fail("bad IHDR");
      p.Info.Width = int(Get32(data, 0));
      p.Info.Height = int(Get32(data, 4));
      p.ColourType = data[9];
      if (data[8] != 8 || (p.ColourType != 6 && p.ColourType != 2) || data[10] || data[11] || data[12])
        Fail("only 8-bit RGB(A) without interlace is read");
      // A side of 2^31 or more has turned negative as an int by now and is refused here along with
      // zero and oversized ones.
      CheckedSize(p.Info.Width, p.Info.Height);
      header = true;
    } else if (type == "pHYs") {
      if (len != 9) Fail("bad pHYs");
      p.Info.PixelsPerMetreX = Get32(data, 0);
      p.Info.PixelsPerMetreY = Get32(data, 4);
      if (data[8] != 1) Fail("pHYs is not in metres");
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks, so the pieces are joined in
      // file order before unpacking.
      p.Idat.insert(p.Idat.end(), data.begin(), data.end());
    } else if (type == "IEND") {
      end = true;
    }
    // Chunks of other types are skipped, but only after their CRC has matched.
    at += 12 + len;
  }
  return p;
}

}  // namespace

// Does not unpack the image data, so it also reads files whose deflate blocks Decode would refuse.
PngCodec::Info PngCodec::ReadInfo(std::span<const uint8_t> bytes) { return Parse(bytes).Info; }

BitmapImage PngCodec::Decode(std::span<const uint8_t> bytes) const {
  const Parsed p = Parse(bytes);
  const int bpp = p.ColourType == 6 ? 4 : 3;
  const std::size_t stride = std::size_t(p.Info.Width) * bpp;
  std::vector<uint8_t> raw = InflateStored(p.Idat);
  // Each row has one filter byte in front: a 2 x 2 RGBA image needs (8 + 1) * 2 = 18 bytes.
  if (raw.size() != (stride + 1) * std::size_t(p.Info.Height)) Fail("the image data has the wrong size");

  BitmapImage out;
  out.Width = p.Info.Width;
  out.Height = p.Info.Height;
  out.Pixels.resize(CheckedSize(out.Width, out.Height));
  // The row above the first one counts as all zeros for the filters.
  std::vector<uint8_t> previous(stride, 0), row(stride);
  for (int y = 0; y < p.Info.Height; ++y) {
    const uint8_t* in = raw.data() + std::size_t(y) * (stride + 1);
    const uint8_t filter = in[0];
    for (std::size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, taken from the bytes already
      // restored, not from the filtered input.
      const int a = i >= std::size_t(bpp) ? row[i - bpp] : 0;
      const int b = previous[i];
      const int c = i >= std::size_t(bpp) ? previous[i - bpp] : 0;
      int predictor = 0;
      switch (filter) {
        case 0: break;
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = Paeth(a, b, c); break;
        default: Fail("bad row filter");
      }
      // The sum wraps at 256, as the filters require: 250 plus a predictor of 10 gives 4.
      row[i] = uint8_t(in[1 + i] + predictor);
    }
    for (int x = 0; x < p.Info.Width; ++x) {
      const uint8_t* s = row.data() + std::size_t(x) * bpp;
      uint8_t* d = out.Pixels.data() + (std::size_t(y) * std::size_t(out.Width) + std::size_t(x)) * 4;
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      // RGB files carry no alpha, so their pixels become opaque.
      d[3] = bpp == 4 ? s[3] : 255;
    }
    // The restored row becomes the one above for the next pass. The swapped-in buffer needs no
    // clearing, as each byte is written before it is read.
    previous.swap(row);
  }
  return out;
}

BitmapImage PngCodec::Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
  BitmapImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.reserve(std::size_t(width) * std::size_t(height) * 4);
  for (int i = 0; i < width * height; ++i) image.Pixels.insert(image.Pixels.end(), {b, g, r, a});
  return image;
}

}  // namespace velk::test
