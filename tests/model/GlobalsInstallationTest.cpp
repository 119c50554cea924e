// Installation settings: the private file, the environment overrides, the profile choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/core/Base64.h"

using namespace velk;
namespace fs = std::filesystem;

namespace {

// Settings are loaded from a temporary JSON file and checked together with the list of problems
// that Load returns beside them. Tests use Write to create the file with chosen permission bits,
// set environment variables if needed, and then call Load, which lets a variable replace a file
// value. The variables listed here are cleared before and after a test, because a leftover one
// would change what the next load returns. The last test goes the other way, saving settings and
// loading them back.
const char* const kEnv[] = {"VELKPOS_TELEMETRY_SECRET", "VELKPOS_TELEMETRY_TEST_SECRET", "VELKPOS_LAN_MESSAGE_KEY",
                            "VELKPOS_PROMOTION_ADDRESS", "VELKPOS_MAP_ADDRESS",           "VELKPOS_COMPANION_PATH",
                            "VELKPOS_PROFILE_QA_CLOUD",  "VELKPOS_PROFILE_QA_BACKOFFICE"};

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kEnv) ::unsetenv(name);
    // Lies in the application's local folder and is removed here, so a test starts with no file,
    // even after an interrupted run.
    path = LocalFolder::Path() / "installation-test.json";
    fs::remove(path);
  }
  void TearDown() override {
    for (const char* name : kEnv) ::unsetenv(name);
    fs::remove(path);
    Installation::SetCurrentForTests(std::nullopt);
  }
  void Write(std::string_view text, mode_t mode) {
    // Removing the old file keeps its permissions from carrying over. The inner block closes the
    // stream, so the text is on disk before the mode is set; chmod is needed because the process's
    // umask decides the mode of a new file.
    fs::remove(path);
    { std::ofstream(path, std::ios::binary) << text; }
    ::chmod(path.c_str(), mode);
  }
  fs::path path;
};

// Has a value for the settings these tests read, plus an "Unknown" entry that must be skipped
// without being reported as a problem.
const char* kFile = R"({
  "TelemetrySecret": "11111111-2222-3333-4444-555555555555",
  "TelemetryTestSecret": "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee",
  "LanMessageKey": "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",
  "PromotionServiceAddress": "https://promo.example.test",
  "MapServiceAddress": "https://maps.example.test",
  "CompanionProgramPath": "/opt/velkpos/companion",
  "Profiles": {
    "PROD": {"BackOfficeAddress": "https://office.example.test", "CloudAddress": "https://api.example.test"},
    "QA": {"BackOfficeAddress": "https://qa-office.example.test", "CloudAddress": "https://qa-api.example.test"}
  },
  "Unknown": 1
})";

TEST_F(InstallationTest, ReadsAPrivateFile) {
  Write(kFile, 0600);
  const auto r = Installation::Load(path);
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_EQ(r.Settings.TelemetrySecret, "11111111-2222-3333-4444-555555555555");
  EXPECT_EQ(r.Settings.TelemetryTestSecret, "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
  EXPECT_EQ(r.Settings.PromotionServiceAddress, "https://promo.example.test");
  EXPECT_EQ(r.Settings.MapServiceAddress, "https://maps.example.test");
  EXPECT_EQ(r.Settings.CompanionProgramPath, "/opt/velkpos/companion");
  const auto key = r.Settings.LanMessageKeyBytes();
  // Stops the test here if the key is absent, since the lines below dereference it and read its
  // last byte.
  ASSERT_TRUE(key.has_value());
  ASSERT_EQ(key->size(), 32u);
  EXPECT_EQ((*key)[31], 31);

  // Exact profile names; any other name (PROD, empty, "qa") gets the PROD addresses.
  EXPECT_EQ(r.Settings.AddressesFor("QA")->CloudAddress, "https://qa-api.example.test");
  for (const char* other : {"PROD", "", "qa", "KOLVA"})
    EXPECT_EQ(r.Settings.AddressesFor(other)->CloudAddress, "https://api.example.test") << other;
}

TEST_F(InstallationTest, AFileOthersMayReadIsNotUsed) {
  Write(kFile, 0644);
  const auto r = Installation::Load(path);
  // The file is refused as a whole: its content is valid, yet nothing from it is used.
  EXPECT_FALSE(r.Settings.TelemetrySecret.has_value());
  ASSERT_EQ(r.Problems.size(), 1u);
  EXPECT_NE(r.Problems[0].find("0600"), std::string::npos);
  // The message names the required mode but must not repeat a secret from the refused file.
  EXPECT_EQ(r.Problems[0].find("11111111"), std::string::npos);
}

TEST_F(InstallationTest, MissingOrMalformedFileTurnsFeaturesOff) {
  // Nothing, an array, a cut-off object and a JSON null: two do not parse, and two parse but are
  // not an object. Each leaves the defaults and reports one problem.
  for (const char* text : {"", "[]", "{\"TelemetrySecret\": 5", "null"}) {
    Write(text, 0600);
    const auto r = Installation::Load(path);
    EXPECT_EQ(r.Settings, InstallationSettings{}) << text;
    EXPECT_EQ(r.Problems.size(), 1u) << text;
  }
  fs::remove(path);
  const auto r = Installation::Load(path);
  EXPECT_EQ(r.Settings, InstallationSettings{});
  EXPECT_EQ(r.Problems.size(), 1u);
  // PROD is the fallback for other names, so without its entry there is no address to give.
  EXPECT_FALSE(r.Settings.AddressesFor("PROD").has_value());
}

TEST_F(InstallationTest, EnvironmentWins) {
  Write(kFile, 0600);
  ::setenv("VELKPOS_TELEMETRY_SECRET", "99999999-2222-3333-4444-555555555555", 1);
  ::setenv("VELKPOS_PROFILE_QA_CLOUD", "http://127.0.0.1:8123", 1);
  ::setenv("VELKPOS_LAN_MESSAGE_KEY", "c2hvcnQ=", 1);
  ::setenv("VELKPOS_MAP_ADDRESS", "http://127.0.0.1:8124", 1);
  // Load reads the environment when it is called, so the variables must be set before this line.
  const auto r = Installation::Load(path);
  EXPECT_EQ(r.Settings.TelemetrySecret, "99999999-2222-3333-4444-555555555555");
  EXPECT_EQ(r.Settings.MapServiceAddress, "http://127.0.0.1:8124");
  EXPECT_EQ(r.Settings.AddressesFor("QA")->CloudAddress, "http://127.0.0.1:8123");
  // Overrides work value by value: QA takes its cloud address from the environment and keeps the
  // back office address from the file.
  EXPECT_EQ(r.Settings.AddressesFor("QA")->BackOfficeAddress, "https://qa-office.example.test");
  // An unusable override does not bring back the file's valid key; the key is simply absent.
  EXPECT_FALSE(r.Settings.LanMessageKeyBytes().has_value());
  EXPECT_EQ(r.Problems.size(), 1u);  // the short key
}

TEST_F(InstallationTest, SaveWritesAPrivateFileThatLoadsBack) {
  InstallationSettings s;
  s.TelemetrySecret = "11111111-2222-3333-4444-555555555555";
  s.Profiles["PROD"] = {"https://office.example.test", "https://api.example.test"};
  Installation::Save(path, s);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the permissions. Load refuses a file others may
  // read, so a wider mode would also break the round trip below.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const auto r = Installation::Load(path);
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_EQ(r.Settings, s);
}

}  // namespace
