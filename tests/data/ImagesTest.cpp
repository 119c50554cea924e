// The pictures of the reference data: cached files or the placeholder, downloads on demand,
// the black-or-white logo and the printer logo as Base64 PNG.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <filesystem>

#include "data/Images.h"
#include "model/core/Base64.h"
#include "services/CloudTestFixture.h"
#include "support/PngCodec.h"
#include "support/QImageCodec.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using standins::Fault;
using test::PngCodec;
using test::QImageCodec;
using testing::CloudFixture;

// Qt keeps references to argc and argv for as long as the application object lives, hence the
// static storage. The instance check matters because a process may hold one QCoreApplication, and
// the object is left in place for the tests that follow.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tests_data";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Turns a coroutine into a plain call: waitFor runs an event loop until the task is done and then
// hands back its result. That loop needs an application object, so one is ensured first.
template <class T>
T Await(QCoro::Task<T> task) {
  EnsureApplication();
  return QCoro::waitFor(std::move(task));
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Four bytes per pixel in the order blue, green, red, alpha. The buffer length is not checked
// against the size, which lets tests build mismatched bitmaps on purpose.
BitmapImage Pixels(int w, int h, std::vector<uint8_t> bgra) {
  BitmapImage b;
  b.Width = w;
  b.Height = h;
  b.Pixels = std::move(bgra);
  return b;
}

TEST(ImageToMono, AnyAlphaBecomesOpaqueTheColourAloneDecides) {
  // Transparent, half-transparent red, opaque white, barely visible blue.
  const BitmapImage source = Pixels(4, 1, {9, 9, 9, 0, 0, 0, 255, 128, 255, 255, 255, 255, 255, 0, 0, 1});
  // Kept to show further down that the conversion works on its own copy and leaves the caller's
  // bitmap as it was.
  const BitmapImage copy = source;

  // Alpha 0 gives four zero bytes, so the 9, 9, 9 of the first pixel is lost. Alpha 128, 255 and 1
  // all become 255, and the flag alone picks black or white: red, white and blue come out alike.
  EXPECT_EQ(BranchImages::ImageToMono(source, false).Pixels,
            (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
  EXPECT_EQ(BranchImages::ImageToMono(source, true).Pixels,
            (std::vector<uint8_t>{0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
  EXPECT_EQ(source.Pixels, copy.Pixels);
  EXPECT_EQ(BranchImages::ImageToMono(source, true).Width, 4);
  // A 2 x 2 bitmap needs 16 bytes and gets 4; the mismatch is refused before it could lead to
  // reading past the buffer.
  EXPECT_THROW(BranchImages::ImageToMono(Pixels(2, 2, {0, 0, 0, 0}), true), std::invalid_argument);
}

TEST(PrinterLogo, IsBase64OfAStraightBgraPngAt203Dpi) {
  BranchImages images(std::make_shared<PngCodec>());
  const auto black = std::make_shared<BitmapImage>(PngCodec::Solid(1, 1, 0, 0, 0, 255));

  const std::string text = Await(images.ToBase64Async(black));

  // The text must be one unbroken run, without the line breaks some Base64 writers insert.
  EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
  const auto png = Base64Decode(text);
  ASSERT_TRUE(png.has_value());
  const PngCodec codec;
  const BitmapImage decoded = codec.Decode(*png);
  EXPECT_EQ(decoded.Width, 1);
  EXPECT_EQ(decoded.Height, 1);
  EXPECT_EQ(decoded.Pixels, (std::vector<uint8_t>{0, 0, 0, 255}));
  const auto info = PngCodec::ReadInfo(*png);
  // PNG stores whole pixels per metre, so 203 dpi cannot be exact: 203 / 0.0254 = 7992.13 is
  // stored as 7992, which reads back as about 202.997. The tolerance covers that rounding.
  EXPECT_NEAR(info.DpiX(), 203.0, 0.02);
  EXPECT_NEAR(info.DpiY(), 203.0, 0.02);
  EXPECT_EQ(Await(images.ToBase64Async(nullptr)), "");
}

TEST(PrinterLogo, EitherCodecsPngReadsBackInQtWithItsPixelsAnd203Dpi) {
  // The tests' own writer and the application's (QImage); Qt's reader judges both.
  const struct {
    const char* name;
    std::shared_ptr<const ImageCodec> codec;
  } rows[] = {{"stored PNG", std::make_shared<PngCodec>()}, {"QImage", std::make_shared<QImageCodec>()}};
  // Opaque black, fully transparent, opaque white: the three values a mono logo holds.
  const BitmapImage mono = Pixels(3, 1, {0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255});
  for (const auto& row : rows) {
    // Adds the row's name to a failure message, since both codecs run through the same checks.
    SCOPED_TRACE(row.name);
    BranchImages images(row.codec);
    const auto png = Base64Decode(Await(images.ToBase64Async(std::make_shared<BitmapImage>(mono))));
    ASSERT_TRUE(png.has_value());
    // Decoding goes through Qt for both rows, so a writer cannot pass merely because its own
    // reader shares its mistakes.
    const BitmapImage decoded = QImageCodec().Decode(*png);
    EXPECT_EQ(decoded.Width, 3);
    EXPECT_EQ(decoded.Height, 1);
    EXPECT_EQ(decoded.Pixels, mono.Pixels);
    EXPECT_NEAR(QImageCodec::DotsPerInchX(*png), 203.0, 0.02);
    EXPECT_NEAR(QImageCodec::DotsPerInchY(*png), 203.0, 0.02);
  }
}

TEST(QImageCodec, RefusesWhatIsNoPictureOrNoMatchingBuffer) {
  const QImageCodec codec;
  const std::string text = "not a picture";
  EXPECT_THROW(codec.Decode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), std::runtime_error);
  // Four bytes are given where 2 x 2 pixels need 16.
  EXPECT_THROW(codec.EncodePng(Pixels(2, 2, {0, 0, 0, 0}), 203), std::invalid_argument);
  // Here the empty buffer does match the size, so it is the empty picture itself that is refused.
  EXPECT_THROW(codec.EncodePng(Pixels(0, 0, {}), 203), std::invalid_argument);
}

class ImagesTest : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    folder = LocalFolder::Path() / "IMAGES";
    // A file cached by an earlier test would be served without a request and spoil the request
    // counts.
    fs::remove_all(folder);
    fs::create_directories(folder);
    Globals::SetImageFolder(folder);
    Globals::SetIsConnectedToInternet(true);
    // The third name points out of the image folder and stands for list data that must not be
    // followed.
    list = {Listed(1, "logo.png"), Listed(2, "menu.png"), Listed(3, "../escape.png")};
  }

  // The relative address built here has to agree with the path under which Serve registers the
  // bytes.
  static std::shared_ptr<Images> Listed(int id, std::string name) {
    auto image = std::make_shared<Images>();
    image->ID = id;
    image->ImageName = name;
    image->ImageUrl = "images/" + name;
    return image;
  }
  void Serve(const std::string& name, const std::string& bytes) { cloud->SetImage("/images/" + name, bytes); }
  // A 3 x 3 white logo on a transparent ground with a half-transparent pixel.
  std::string LogoPng() const {
    BitmapImage logo = PngCodec::Solid(3, 3, 0, 0, 0, 0);
    // Pixel 4 is the centre of the 3 x 3 picture; its bytes 16 to 19 are set to 255, an opaque
    // white.
    for (int c = 0; c < 4; ++c) logo.Pixels[4 * 4 + c] = 255;
    // Byte 7 is the alpha of pixel 1, top row middle. Its colour stays black, so a mono conversion
    // that looked at colour would treat it differently from the centre.
    logo.Pixels[1 * 4 + 3] = 128;
    // Encoded at 72 dpi, so a printer logo that reads 203 must have been given that resolution
    // when it was written.
    return Text(codec->EncodePng(logo, 72));
  }
  std::string Handle(const std::string& name) const { return BranchImages::FileHandle(folder / name); }

  // Must stay declared before the images member, which is built from it; members are initialised
  // in order of declaration.
  std::shared_ptr<PngCodec> codec = std::make_shared<PngCodec>();
  BranchImages images{codec};
  ImageList list;
  fs::path folder;
};

TEST_F(ImagesTest, ACachedFileIsUsedAndAMissingOneFetchedOnlyWhenAllowedAndOnline) {
  const std::string placeholder(BranchImages::PlaceholderImage);
  Serve("menu.png", "MENU");
  EXPECT_EQ(Await(images.GetImageAsync(list, 99, true)), placeholder);  // not listed
  EXPECT_EQ(Await(images.GetImageAsync(list, 2, false)), placeholder);  // fetching not allowed
  Globals::SetIsConnectedToInternet(false);
  EXPECT_EQ(Await(images.GetImageAsync(list, 2, true)), placeholder);  // offline
  // All three placeholders above came without a request, so each condition was checked before
  // going to the cloud.
  EXPECT_EQ(cloud->RequestCount(), 0u);

  Globals::SetIsConnectedToInternet(true);
  EXPECT_EQ(Await(images.GetImageAsync(list, 2, true)), Handle("menu.png"));
  EXPECT_EQ(cloud->RequestCount(), 1u);
  // Fetching is not allowed in this call, yet the file is returned: the flag limits downloads, not
  // the use of what is cached.
  EXPECT_EQ(Await(images.GetImageAsync(list, 2, false)), Handle("menu.png"));  // cached now
  EXPECT_EQ(cloud->RequestCount(), 1u);
}

TEST_F(ImagesTest, AnEmptyFileIsDownloadedOnceAndAFailedDownloadGivesThePlaceholder) {
  WriteFileAtomic(folder / "menu.png", "", 0644);
  WriteFileAtomic(folder / "logo.png", "", 0644);
  Serve("menu.png", "MENU");

  EXPECT_EQ(Await(images.GetImageAsync(list, 2, true)), Handle("menu.png"));
  EXPECT_EQ(Await(images.GetImageAsync(list, 1, true)), std::string(BranchImages::PlaceholderImage));  // 404
  // One request per picture, so the failed download was not tried again within the same call.
  EXPECT_EQ(cloud->RequestCount(), 2u);
  EXPECT_EQ(ToastsOf(NoticeType::Test).size(), 1u);  // the handle-later toast of the failure
}

TEST_F(ImagesTest, AnImageNameThatIsNoPlainFileNameIsNeverReadOrFetched) {
  // A valid picture is put exactly where "../escape.png" would lead from the image folder. The
  // placeholder below then proves that the name was refused, not that the file was missing.
  WriteFileAtomic(LocalFolder::Path() / "escape.png", LogoPng(), 0644);
  EXPECT_EQ(Await(images.GetImageAsync(list, 3, true)), std::string(BranchImages::PlaceholderImage));
  EXPECT_EQ(Await(images.GetImageAsBlackOrWhiteAsync(list, 3, false)), nullptr);
  EXPECT_EQ(cloud->RequestCount(), 0u);
  EXPECT_EQ(CommunicationCloud::GiveUpCounter(), 2);  // counted like failed downloads
}

TEST_F(ImagesTest, TheLogoComesOutInPlainBlackOrWhite) {
  Serve("logo.png", LogoPng());
  const auto black = Await(images.GetImageAsBlackOrWhiteAsync(list, 1, false));
  ASSERT_NE(black, nullptr);
  EXPECT_EQ(black->Width, 3);
  // Nine pixels of four bytes, all transparent at first; pixels 1 and 4 are the two with some
  // alpha in LogoPng.
  std::vector<uint8_t> expected(9 * 4, 0);
  for (int i : {1, 4}) expected[i * 4 + 3] = 255;
  EXPECT_EQ(black->Pixels, expected);

  const auto white = Await(images.GetImageAsBlackOrWhiteAsync(list, 1, true));
  ASSERT_NE(white, nullptr);
  // The alpha bytes are already 255 from the black case, so white needs just the three colour
  // bytes.
  for (int i : {1, 4}) expected[i * 4] = expected[i * 4 + 1] = expected[i * 4 + 2] = 255;
  EXPECT_EQ(white->Pixels, expected);
  EXPECT_EQ(cloud->RequestCount(), 1u);  // downloaded once, then cached
}

TEST_F(ImagesTest, ThePrinterLogoIsTheBlackLogoAsPngOrNothing) {
  // As the data load makes it: the black logo, then its Base64 PNG; no bitmap means no logo.
  const auto logoText = [&](int32_t id) {
    // The bitmap is null when no usable logo exists, and the encoder is then not called at all.
    const auto mono = Await(images.GetImageAsBlackOrWhiteAsync(list, id, false));
    return mono ? Await(images.ToBase64Async(mono)) : std::string();
  };
  Serve("logo.png", LogoPng());
  const auto png = Base64Decode(logoText(1));
  ASSERT_TRUE(png.has_value());
  const BitmapImage decoded = codec->Decode(*png);
  // Pixels are compared with a fresh conversion, so neither the PNG nor the Base64 step may alter
  // a byte.
  EXPECT_EQ(decoded.Pixels, Await(images.GetImageAsBlackOrWhiteAsync(list, 1, false))->Pixels);
  EXPECT_NEAR(PngCodec::ReadInfo(*png).DpiX(), 203.0, 0.02);

  EXPECT_EQ(logoText(42), "");  // the placeholder logo
  // The file exists but cannot be decoded; that has to end as "no logo" and not as an exception
  // reaching the data load.
  WriteFileAtomic(folder / "menu.png", "not a picture", 0644);
  EXPECT_EQ(logoText(2), "");
}

TEST_F(ImagesTest, WithTheApplicationsCodecTheLogoRoundTripsThroughPng) {
  // This object replaces the fixture's for the test. LogoPng still uses the tests' own writer, so
  // QImage has to read a PNG it did not make.
  BranchImages qtImages(std::make_shared<QImageCodec>());
  Serve("logo.png", LogoPng());
  const auto white = Await(qtImages.GetImageAsBlackOrWhiteAsync(list, 1, true));
  ASSERT_NE(white, nullptr);
  std::vector<uint8_t> expected(9 * 4, 0);
  // Fills all four bytes, colour and alpha, of pixels 1 and 4 in one go.
  for (int i : {1, 4}) std::fill_n(expected.begin() + i * 4, 4, 255);
  EXPECT_EQ(white->Pixels, expected);

  const auto black = Await(qtImages.GetImageAsBlackOrWhiteAsync(list, 1, false));
  ASSERT_NE(black, nullptr);
  const auto png = Base64Decode(Await(qtImages.ToBase64Async(black)));
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(QImageCodec().Decode(*png).Pixels, black->Pixels);
  EXPECT_NEAR(QImageCodec::DotsPerInchX(*png), 203.0, 0.02);
}

TEST_F(ImagesTest, CachingDownloadsOnlyWhatTheFolderLacks) {
  Serve("logo.png", "LOGO");
  WriteFileAtomic(folder / "menu.png", "MENU", 0644);
  // Three list entries, three outcomes: the logo is downloaded, the menu is already there, and the
  // third name is refused. That gives one request and one give-up.
  for (const auto& image : list) images.CacheImage(*image);
  EXPECT_EQ(cloud->RequestCount(), 1u);
  // The bytes are stored as received; "LOGO" is no picture, so caching does not decode.
  EXPECT_EQ(ReadLocalFile(folder / "logo.png"), "LOGO");
  EXPECT_EQ(CommunicationCloud::GiveUpCounter(), 1);  // the refused name

  Globals::SetImageFolder(std::nullopt);
  images.CacheImage(*list[0]);  // nothing to cache into, and no failure raised
  EXPECT_EQ(cloud->RequestCount(), 1u);
}

TEST(ImageHandles, AreFileUrlsWithEncodedSegments) {
  // The slashes stay as separators while each segment is encoded. A bare # would start a URL
  // fragment and cut the file name short, hence %23; the space becomes %20.
  EXPECT_EQ(BranchImages::FileHandle("/data/velk pos/IMAGES/a#1.png"), "file:///data/velk%20pos/IMAGES/a%231.png");
}

}  // namespace
}  // namespace velk
