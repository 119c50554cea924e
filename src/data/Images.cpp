/*
 * Turns an image id into a file handle or a one-colour bitmap, and a bitmap into Base64 PNG text.
 * Lookups go from the image list to the cached file, with a download in between when it is allowed
 * and the file is missing. Failures do not reach the caller as exceptions there: they become the
 * placeholder, a null picture or an empty text. Only the static ImageToMono throws, for a buffer
 * that does not fit its size.
 */
#include "data/Images.h"

#include <limits>
#include <stdexcept>

#include "model/LocalFolder.h"
#include "model/core/Base64.h"
#include "services/CommunicationCloud.h"
#include "services/HttpTransport.h"

namespace velk {

namespace {

namespace fs = std::filesystem;

std::shared_ptr<Images> FindImage(const ImageList& images, int32_t id) {
  // The first match wins when an id is listed twice; null entries are skipped.
  for (const auto& image : images)
    if (image && image->ID == id) return image;
  return nullptr;
}

// The file when it exists with at least one byte.
bool IsCached(const fs::path& file) {
  // A missing file sets the error code, which counts as not cached, as does a file of zero bytes,
  // so both can be downloaded again.
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return !ec && size >= 1;
}

std::size_t PixelBytes(const BitmapImage& bitmap) {
  if (bitmap.Width < 0 || bitmap.Height < 0) throw std::invalid_argument("a bitmap has a negative size");
  const std::size_t w = std::size_t(bitmap.Width);
  const std::size_t h = std::size_t(bitmap.Height);
  // Dividing the limit avoids the overflow that multiplying first could cause; the test for zero
  // height guards the division. A 2 by 3 bitmap needs 24 bytes.
  if (h != 0 && w > std::numeric_limits<std::size_t>::max() / 4 / h) throw std::invalid_argument("a bitmap is too large");
  const std::size_t n = w * h * 4;
  if (bitmap.Pixels.size() != n) throw std::invalid_argument("a bitmap's pixels do not match its size");
  return n;
}

}  // namespace

BranchImages::BranchImages(std::shared_ptr<const ImageCodec> codec) : codec_(std::move(codec)) {}

std::string BranchImages::FileHandle(const fs::path& path) {
  std::string handle = "file://";
  for (const auto& part : path) {
    const std::string segment = part.string();
    if (segment == "/") continue;
    handle += "/" + http::PercentEncode(segment);
  }
  return handle;
}

std::optional<fs::path> BranchImages::UsableFile(const ImageList& images, int32_t id, bool allowDownload) {
  try {
    const auto image = FindImage(images, id);
    if (!image) return std::nullopt;
    if (!CommunicationCloud::IsPlainFileName(image->ImageName)) {
      // Never joined to the folder; the download refuses it and counts it as a failure.
      if (allowDownload) CommunicationCloud::GetImage(*image);
      return std::nullopt;
    }
    const auto folder = Globals::ImageFolder();
    if (!folder) return std::nullopt;
    const fs::path file = *folder / *image->ImageName;
    if (!IsCached(file) && allowDownload) CommunicationCloud::GetImage(*image);
    // Looks at the file again, so what is on disk decides whether the download worked.
    if (!IsCached(file)) return std::nullopt;
    return file;
  } catch (...) {
    return std::nullopt;
  }
}

void BranchImages::CacheImage(const Images& image) {
  try {
    if (!CommunicationCloud::IsImagePresent(image.ImageName)) CommunicationCloud::GetImage(image);
  } catch (...) {
    // No image folder: nothing can be cached, and the pictures fall back to the placeholder.
  }
}

QCoro::Task<std::string> BranchImages::GetImageAsync(const ImageList& images, int32_t id, bool attemptFetchFromCloud) {
  // A download needs both the caller's wish and a connection; without either, a file already
  // cached is still used.
  const auto file = UsableFile(images, id, attemptFetchFromCloud && Globals::IsConnectedToInternet());
  co_return file ? FileHandle(*file) : std::string(PlaceholderImage);
}

std::shared_ptr<BitmapImage> BranchImages::MonoOf(const ImageList& images, int32_t id, bool toWhite) const {
  try {
    // Every step that yields nothing ends in null, which tells the caller that there is no picture
    // to use.
    if (!codec_) return nullptr;
    const auto file = UsableFile(images, id, Globals::IsConnectedToInternet());
    if (!file) return nullptr;
    const auto bytes = ReadLocalFile(*file, MaxImageBytes);
    if (!bytes) return nullptr;
    const BitmapImage source = codec_->Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
    if (source.IsEmpty()) return nullptr;
    return std::make_shared<BitmapImage>(ImageToMono(source, toWhite));
  } catch (...) {
    return nullptr;
  }
}

QCoro::Task<std::shared_ptr<BitmapImage>> BranchImages::GetImageAsBlackOrWhiteAsync(const ImageList& images, int32_t id,
                                                                                   bool toWhite) {
  co_return MonoOf(images, id, toWhite);
}

std::string BranchImages::Base64Of(const BitmapImage* bitmap) const {
  if (!bitmap || !codec_) return std::string();
  // EncodePng throws when the pixels do not match the size; the caller then gets the same empty
  // text as for no bitmap.
  try {
    return Base64Encode(codec_->EncodePng(*bitmap, PrinterLogoDpi));
  } catch (...) {
    return std::string();
  }
}

QCoro::Task<std::string> BranchImages::ToBase64Async(std::shared_ptr<const BitmapImage> bitmap) {
  co_return Base64Of(bitmap.get());
}

BitmapImage BranchImages::ImageToMono(const BitmapImage& srcBitmap, bool isWhite) {
  // Validates the buffer first; the loop relies on its length being exactly four bytes per pixel.
  const std::size_t n = PixelBytes(srcBitmap);
  const uint8_t colour = isWhite ? 255 : 0;
  BitmapImage mono;
  mono.Width = srcBitmap.Width;
  mono.Height = srcBitmap.Height;
  // The new bytes are zero, so pixels the loop skips are already fully transparent.
  mono.Pixels.resize(n);
  const uint8_t* in = srcBitmap.Pixels.data();
  uint8_t* out = mono.Pixels.data();
  for (std::size_t i = 0; i < n; i += 4) {
    // Any alpha above zero becomes fully opaque: with isWhite, the pixel 10, 20, 30, 1 turns into
    // 255, 255, 255, 255. Soft edges therefore come out solid.
    if (in[i + 3] > 0) {
      out[i] = out[i + 1] = out[i + 2] = colour;
      out[i + 3] = 255;
    }  // else stays 0, 0, 0, 0
  }
  return mono;
}

}  // namespace velk
