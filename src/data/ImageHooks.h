#pragma once
// The picture side of the reference-data load: the image cache and the company logos, and the
// companion service's printer logo. The load calls these interfaces; the image and printing
// clients implement them. Without an implementation the load makes no pictures and sends no
// printer logo.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QCoroTask>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "services/PrinterLogoHook.h"

namespace velk {

// The images that the reference data lists.
using ImageList = std::vector<std::shared_ptr<Images>>;

class ImageHooks {
 public:
  virtual ~ImageHooks() = default;

  // On the load's worker: when the image's file is not yet in the image folder, downloads it,
  // returning once the file is written or the download has failed (a failure is the
  // implementation's concern and is not raised).
  virtual void CacheImage(const Images& image) = 0;

  // On the UI thread. The picture of image `id` of `images`: a handle of the cached file, or of
  // the placeholder when there is no usable file.
  virtual QCoro::Task<std::string> GetImageAsync(const ImageList& images, int32_t id, bool attemptFetchFromCloud) = 0;

  // On the UI thread. The picture of image `id` in plain white (`toWhite`) or black on
  // transparent; null when there is no usable picture (the placeholder stands in).
  virtual QCoro::Task<std::shared_ptr<BitmapImage>> GetImageAsBlackOrWhiteAsync(const ImageList& images, int32_t id,
                                                                               bool toWhite) = 0;

  // On the UI thread. The printer-logo text of a bitmap (Base64 of its PNG form); the empty
  // text for none.
  virtual QCoro::Task<std::string> ToBase64Async(std::shared_ptr<const BitmapImage> bitmap) = 0;
};

}  // namespace velk
