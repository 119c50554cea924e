// The terminal settings record and its file "terminal".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/TerminalSetting.h"
#include "shell/core/StateManager.h"

using namespace velk;
namespace fs = std::filesystem;

namespace {

// Checks the terminal settings record as text and as the file "terminal" on disk. The record tests
// compare ToFileText and FromFileText with golden files, while the fixture tests go through
// Globals, which loads, saves and holds the live record, and collect the toasts that report a
// failure. Each fixture test starts with an empty local folder and reset global state, because
// both are shared by the whole process. The main rule under test is that a failed load or save
// leaves the earlier record in place.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream closes when the function returns, so the full text is on disk before a load reads it.
void WriteRaw(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}
// A missing fixture file reads as an empty string and then shows up as a text mismatch.
std::string Fixture(const char* name) { return ReadAll(fs::path(VELKPOS_TEST_FIXTURES) / name); }

std::shared_ptr<TerminalSetting> AfterSetUp() {
  auto s = std::make_shared<TerminalSetting>();
  s->CompanyID = "c-100";
  s->BranchID = "b-7";
  s->LocalServerIP = "localhost";
  return s;
}

// Builds on AfterSetUp and changes values away from their defaults, so a member lost in writing or
// reading makes the comparison fail. The quotes in one key test escaping, and the login bytes
// include 0x00 and 0xFF, which plain text would not carry.
std::shared_ptr<TerminalSetting> EveryField() {
  auto s = AfterSetUp();
  s->ShowMenuIcons = s->ShowMenuImages = s->ShowMenuPrices = false;
  s->ShowItemSendTime = s->ShowCombinedSplits = s->UseOwnLogo = s->HomeLogout = true;
  s->ShowOONotification = false;
  s->NotificationPlayCount = -1;
  s->JumpToAfterOrder = 2;
  s->GoogleAPIKey = "map-key-\"quoted\"";
  s->CallerIDPort = "COM3";
  s->SecondDisplayPort = "COM4";
  s->WeightScalePort = "/dev/ttyUSB0";
  s->LineDisplayPort = "COM5";
  s->UseLocalPackerPrinter = true;
  s->CreditTerminalIP = "192.168.1.40";
  s->CreditTerminalType = CreditTerminalType::PAX;
  s->LocalServerIP = "192.168.1.10:5000";
  s->RequestCCTip = s->RequestCCSignature = true;
  s->Login.Value = std::vector<uint8_t>{0x00, 0x01, 0x02, 0xFF};
  s->LineDisplayCommandSet = "EPSON";
  s->UseCloverDisplay = s->UseGiftDTW = true;
  return s;
}

class TerminalSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto& e : fs::directory_iterator(LocalFolder::Path())) fs::remove_all(e.path());
    Globals::ResetForTests();
    StateManager::ResetForTests();
    Globals::SetCurrentResource(ResourceLoader::FromJson(
        "en-US", R"({"FailedLoadTerminal":"load failed: {0}","FailedSaveTerminal":"save failed"})"));
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      toasts.push_back({type, text.value_or("<none>")});
    });
  }
  void TearDown() override {
    // Clears the stub that a test may have installed, so that a forced rename failure does not
    // reach the next test.
    SetRenameFunctionForTests(nullptr);
    StateManager::ResetForTests();
    Globals::ResetForTests();
  }
  fs::path File() { return LocalFolder::File("terminal"); }
  std::vector<std::pair<NoticeType, std::string>> toasts;
};

TEST(TerminalSettingRecord, DefaultsAndCardTerminalPorts) {
  TerminalSetting s;
  EXPECT_TRUE(s.ShowMenuIcons && s.ShowMenuImages && s.ShowMenuPrices && s.ShowOONotification);
  EXPECT_EQ(s.NotificationPlayCount, 2);
  EXPECT_EQ(s.CreditTerminalType, CreditTerminalType::None);
  EXPECT_FALSE(s.Login.Value.has_value());

  // Gives the first case something to fall back on: without an argument the method uses the
  // record's own type, here PAX with 10009. An explicit type takes precedence, and types without a
  // default port, even unknown ones, give an empty string.
  s.CreditTerminalType = CreditTerminalType::PAX;
  const struct {
    std::optional<CreditTerminalType> Type;
    const char* Port;
  } cases[] = {{std::nullopt, "10009"},
               {CreditTerminalType::Dejavoo, "8443"},
               {CreditTerminalType::PAX, "10009"},
               {CreditTerminalType::Clover, ""},
               {CreditTerminalType::CardConnect, ""},
               {CreditTerminalType::None, ""},
               {static_cast<CreditTerminalType>(42), ""}};
  for (const auto& c : cases) EXPECT_EQ(s.GetDefaultPortForCCTerminalType(c.Type), c.Port);
}

// Both directions are compared with stored text, since a mistake made alike in writing and reading
// would survive a plain round trip.
TEST(TerminalSettingRecord, FileTextMatchesTheGoldenFiles) {
  EXPECT_EQ(AfterSetUp()->ToFileText(), Fixture("terminal-after-setup.json"));
  EXPECT_EQ(EveryField()->ToFileText(), Fixture("terminal-every-field.json"));
  // And reading them back gives the same records.
  EXPECT_EQ(*TerminalSetting::FromFileText(Fixture("terminal-every-field.json")), *EveryField());
  EXPECT_EQ(*TerminalSetting::FromFileText(Fixture("terminal-after-setup.json")), *AfterSetUp());
}

// A null counts as absent, and an unknown key is skipped together with its nested value.
TEST(TerminalSettingRecord, ReadingKeepsDefaultsForNullAndMissingMembers) {
  const auto s = TerminalSetting::FromFileText(
      R"({"NotificationPlayCount":null,"ShowMenuIcons":null,"Foo":{"x":[1,2]},"companyid":"c-1","Login":null})");
  EXPECT_EQ(s->NotificationPlayCount, 2);
  EXPECT_TRUE(s->ShowMenuIcons);
  EXPECT_TRUE(s->ShowOONotification);
  EXPECT_EQ(s->CompanyID, "c-1");  // keys match without regard to case when no exact key does
  EXPECT_FALSE(s->Login.Value.has_value());
}

TEST(TerminalSettingRecord, TextThatIsNotOneSettingsObjectIsRefused) {
  for (const char* text : {"", "   ", "null", "[]", "[{\"CompanyID\":\"c\"}]", "{\"CompanyID\":", "{} {}", "\"text\"",
                           "{\"NotificationPlayCount\":\"many\"}", "{\"Login\":\"not base64!\"}"})
    EXPECT_THROW(TerminalSetting::FromFileText(text), json::JsonError) << text;
}

// No file is the normal state before set-up, so it stays silent, unlike an empty file, which
// counts as damaged.
TEST_F(TerminalSettingTest, MissingFileLeavesTheTerminalNotSetUpWithoutAMessage) {
  Globals::LoadTerminalSettingsAsync();
  EXPECT_EQ(Globals::TerminalSettings(), nullptr);
  EXPECT_TRUE(toasts.empty());
}

// Each bad text is tried with and without a record in memory. The comparison is by pointer, so the
// very same object has to remain, and there is exactly one toast.
TEST_F(TerminalSettingTest, BadFileShowsTheLoadToastAndKeepsTheRecordInMemory) {
  for (const char* text : {"", "[1,2]", "{broken", "null"}) {
    for (const auto& previous : {std::shared_ptr<TerminalSetting>(), AfterSetUp()}) {
      toasts.clear();
      Globals::SetTerminalSettings(previous);
      WriteRaw(File(), text);
      Globals::LoadTerminalSettingsAsync();
      EXPECT_EQ(Globals::TerminalSettings(), previous) << text;
      ASSERT_EQ(toasts.size(), 1u) << text;
      EXPECT_EQ(toasts[0].first, NoticeType::Error);
      EXPECT_TRUE(toasts[0].second.starts_with("load failed: ")) << toasts[0].second;
    }
  }
}

TEST_F(TerminalSettingTest, SaveWritesAPrivateFileAndReloadsAFreshRecord) {
  const auto saved = EveryField();
  ASSERT_TRUE(Globals::UpdateTerminalSettingsAsync(saved));
  EXPECT_EQ(ReadAll(File()), Fixture("terminal-every-field.json"));
  struct stat st {};
  ASSERT_EQ(::stat(File().c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner
  // only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(LocalFolder::File("terminal.tmp")));

  const auto live = Globals::TerminalSettings();
  ASSERT_NE(live, nullptr);
  EXPECT_NE(live, saved);  // read back from the file, not the object passed in
  EXPECT_EQ(*live, *saved);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(TerminalSettingTest, FailedSaveKeepsTheOldFileAndRecord) {
  ASSERT_TRUE(Globals::UpdateTerminalSettingsAsync(AfterSetUp()));
  const auto before = Globals::TerminalSettings();
  // Makes the last step of saving fail as on a full disk. Because the new text replaces the old
  // file only through the rename, the earlier content must still be complete.
  SetRenameFunctionForTests([](const char*, const char*) {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_FALSE(Globals::UpdateTerminalSettingsAsync(EveryField()));
  EXPECT_EQ(ReadAll(File()), Fixture("terminal-after-setup.json"));
  EXPECT_EQ(Globals::TerminalSettings(), before);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], (std::pair<NoticeType, std::string>{NoticeType::Error, "save failed"}));

  // Cleared so that the count belongs to the null record alone, which is refused with a toast of
  // its own.
  toasts.clear();
  EXPECT_FALSE(Globals::UpdateTerminalSettingsAsync(nullptr));
  EXPECT_EQ(toasts.size(), 1u);
}

}  // namespace
