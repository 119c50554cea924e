#pragma once
// The pictures of the reference data: image ids turned into pictures through the image folder
// "IMAGES" (a file cache that the cloud client fills), the company logo in plain black or white,
// and the printer logo (Base64 text of the black logo as PNG) for the companion service.
//
// A picture is handed out as a handle the screens load it from: "file://" and the cached file's
// path, or PlaceholderImage when there is no usable file. Image names come from the network:
// one that is not a plain file name is never joined to the folder (GetImage refuses and counts
// it as a failed download).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/ImageCodec.h"
#include "data/ImageHooks.h"

namespace velk {

class BranchImages final : public ImageHooks {
 public:
  // The packaged placeholder picture.
  static constexpr std::string_view PlaceholderImage = "qrc:/velkpos/assets/dummy.jpg";
  static constexpr double PrinterLogoDpi = 203;
  // Larger files are not decoded.
  static constexpr std::size_t MaxImageBytes = 32 * 1024 * 1024;

  explicit BranchImages(std::shared_ptr<const ImageCodec> codec);

  // Downloads the image unless the folder already holds an item of its name.
  void CacheImage(const Images& image) override;
  // The cached picture's handle; when the file is missing or empty, it is downloaded first if
  // `attemptFetchFromCloud` is set and the terminal is online. Otherwise the placeholder.
  QCoro::Task<std::string> GetImageAsync(const ImageList& images, int32_t id, bool attemptFetchFromCloud) override;
  // The mono form of the cached picture (downloaded first while online); null when there is
  // no usable picture.
  QCoro::Task<std::shared_ptr<BitmapImage>> GetImageAsBlackOrWhiteAsync(const ImageList& images, int32_t id,
                                                                       bool toWhite) override;
  // Base64 text of the bitmap as PNG at 203 dpi; "" for none or when it cannot be encoded.
  QCoro::Task<std::string> ToBase64Async(std::shared_ptr<const BitmapImage> bitmap) override;

  // Every pixel with any alpha becomes opaque black (or white), every other one all zero; the
  // source colours play no part. Throws std::invalid_argument for a buffer whose size does not
  // match its width and height.
  static BitmapImage ImageToMono(const BitmapImage& srcBitmap, bool isWhite);
  // The handle of a file: "file://" and the path with each segment percent-encoded.
  static std::string FileHandle(const std::filesystem::path& path);

 private:
  // The cached file of the image, downloading it when allowed; none without a usable file.
  static std::optional<std::filesystem::path> UsableFile(const ImageList& images, int32_t id, bool allowDownload);
  std::shared_ptr<BitmapImage> MonoOf(const ImageList& images, int32_t id, bool toWhite) const;
  std::string Base64Of(const BitmapImage* bitmap) const;

  std::shared_ptr<const ImageCodec> codec_;
};

}  // namespace velk
