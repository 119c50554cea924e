// Downloads of the reference data's images into the image folder: the addresses fetched, what
// the requests carry, the file written, the names refused and the give-up after five failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/CloudTestFixture.h"

namespace velk {
namespace {

namespace fs = std::filesystem;
using CC = CommunicationCloud;
using standins::Fault;
using testing::CloudFixture;

// The ID is the same for each image, as these tests tell images apart by address and file name.
Images Image(std::string url, std::string name) {
  Images image;
  image.ID = 1;
  image.ImageUrl = std::move(url);
  image.ImageName = std::move(name);
  return image;
}

// Each test starts with an empty image folder and a working cloud. GetImage returns nothing that
// is checked, so results are read from the folder, the give-up counter, the toasts and the cloud's
// requests.
class CloudImageDownloadTest : public CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    // The folder is emptied before it is handed to Globals, so a file found later was written by
    // the test itself.
    folder = LocalFolder::Path() / "IMAGES";
    fs::remove_all(folder);
    fs::create_directories(folder);
    Globals::SetImageFolder(folder);
  }
  std::vector<std::string> FolderNames(const fs::path& where) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(where)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Each failed download adds one toast of this type, which makes the number a count of failures
  // over the whole test, unlike the counter that a success resets.
  std::size_t HandleLaterToasts() const { return ToastsOf(NoticeType::Test).size(); }

  fs::path folder;
};

TEST_F(CloudImageDownloadTest, ARelativeAddressIsFetchedFromTheCloudWithoutDefaults) {
  cloud->SetImage("/images/menu/a.png", "PNG-BYTES");
  CC::GetImage(Image("images/menu/a.png", "a.png"));

  EXPECT_EQ(ReadLocalFile(folder / "a.png"), "PNG-BYTES");
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"a.png"});  // no temporary file left
  const auto r = Last(*cloud);
  // The address is joined to the server's root: neither the API base path nor the default query is
  // added.
  EXPECT_EQ(r.Target, "/images/menu/a.png");
  for (const char* header : {"authorization", "company_id", "branch_id", "device_type"})
    EXPECT_EQ(r.Header(header), std::nullopt) << header;
  EXPECT_TRUE(CC::IsImagePresent("a.png"));
  EXPECT_EQ(CC::GiveUpCounter(), 0);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudImageDownloadTest, AnAbsoluteAddressIsFetchedAsItStands) {
  // A second server stands for a foreign host. The query must reach it unchanged, and the cloud
  // must see no request.
  standins::CloudServer host;
  ASSERT_TRUE(host.Start());
  host.SetImage("/images/b.png", "OTHER-BYTES");
  CC::GetImage(Image(host.BaseUrl() + "/images/b.png?v=2", "b.png"));
  host.Stop();

  EXPECT_EQ(ReadLocalFile(folder / "b.png"), "OTHER-BYTES");
  const auto r = Last(host);
  EXPECT_EQ(r.Target, "/images/b.png?v=2");
  EXPECT_EQ(r.Header("authorization"), std::nullopt);
  EXPECT_EQ(cloud->RequestCount(), 0u);
}

TEST_F(CloudImageDownloadTest, FiveFailuresInARowStopTheDownloadsOneSuccessResetsTheCount) {
  cloud->SetImage("/images/ok.png", "OK");
  // Four failures stay one below the limit, so the next download is still tried and its success
  // sets the count back to 0.
  for (int i = 0; i < 4; ++i) CC::GetImage(Image("images/missing.png", "missing.png"));
  EXPECT_EQ(CC::GiveUpCounter(), 4);
  CC::GetImage(Image("images/ok.png", "ok.png"));
  EXPECT_EQ(CC::GiveUpCounter(), 0);

  for (int i = 0; i < 5; ++i) CC::GetImage(Image("images/missing.png", "missing.png"));
  EXPECT_EQ(CC::GiveUpCounter(), 5);
  const auto requests = cloud->RequestCount();
  // This image exists, so the unchanged request count shows that the client stopped by itself
  // after the fifth failure.
  CC::GetImage(Image("images/ok.png", "ok2.png"));
  EXPECT_EQ(cloud->RequestCount(), requests);
  EXPECT_FALSE(fs::exists(folder / "ok2.png"));
  // Four and five failures make nine; the skipped download adds no toast.
  EXPECT_EQ(HandleLaterToasts(), 9u);
  EXPECT_FALSE(fs::exists(folder / "missing.png"));
  EXPECT_TRUE(telemetry->Events().empty());
}

TEST_F(CloudImageDownloadTest, NamesThatAreNotPlainFileNamesAreRefusedAndCounted) {
  cloud->SetImage("/images/x.png", "X");
  // The length 3 keeps the zero character inside the name, where a plain literal would end at "x".
  // The last name has 256 characters, one more than common file systems allow.
  const std::string names[] = {"../x.png", "sub/x.png", "..\\x.png", "..", ".", "", "x\n.png", std::string("x\0y", 3),
                               std::string(256, 'a')};
  // The names outnumber the limit of five failures, so a good download follows each one. Otherwise
  // the later names would be skipped rather than refused.
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    CC::GetImage(Image("images/x.png", name));
    EXPECT_EQ(CC::GiveUpCounter(), 1);
    EXPECT_FALSE(CC::IsImagePresent(name));
    CC::GetImage(Image("images/x.png", "fine.png"));  // resets the count
  }
  EXPECT_EQ(cloud->RequestCount(), std::size(names));  // fine.png alone
  EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"fine.png"});
  // This is where "../x.png" would have landed.
  EXPECT_FALSE(fs::exists(folder.parent_path() / "x.png"));
  EXPECT_EQ(HandleLaterToasts(), std::size(names));
}

TEST_F(CloudImageDownloadTest, OnlyHttpAndHttpsAddressesAreFetched) {
  for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x.png", "javascript:alert(1)", "c:\\x.png"}) {
    SCOPED_TRACE(url);
    CC::GetImage(Image(url, "x.png"));
    CC::GetImage(Image("images/demo/logo.png", "logo.png"));  // resets the count
  }
  EXPECT_FALSE(fs::exists(folder / "x.png"));
  EXPECT_EQ(cloud->RequestCount(), 4u);  // the logos alone
  EXPECT_EQ(HandleLaterToasts(), 4u);
}

TEST_F(CloudImageDownloadTest, ABrokenDownloadLeavesNoFile) {
  cloud->SetImage("/images/big.png", std::string(100000, 'x'));
  // The fault spoils the first download only; the second below receives all 100000 bytes.
  cloud->InjectFault("GET", "/images/big.png", Fault::BreakOff(1));
  CC::GetImage(Image("images/big.png", "big.png"));
  // The whole folder is checked, so a partly written temporary file would fail the test too.
  EXPECT_TRUE(FolderNames(folder).empty());
  EXPECT_EQ(CC::GiveUpCounter(), 1);

  CC::GetImage(Image("images/big.png", "big.png"));
  EXPECT_EQ(fs::file_size(folder / "big.png"), 100000u);
}

TEST_F(CloudImageDownloadTest, WithoutAnImageFolderNothingIsWritten) {
  Globals::SetImageFolder(std::nullopt);
  CC::GetImage(Image("images/demo/logo.png", "logo.png"));
  // A missing folder counts as a failed download and is noticed before any request is sent, while
  // IsImagePresent throws instead of answering false.
  EXPECT_EQ(CC::GiveUpCounter(), 1);
  EXPECT_EQ(cloud->RequestCount(), 0u);
  EXPECT_THROW(CC::IsImagePresent("logo.png"), std::logic_error);
}

}  // namespace
}  // namespace velk
