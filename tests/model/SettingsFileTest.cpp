// The preferences file "settings.txt" and the atomic file write every local file goes through.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/SettingsFile.h"

using namespace velk;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as stored, so the comparisons see the exact bytes.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteRaw(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// The map is taken by value: Parse fills the copy, and a caller's map stays as it was.
std::vector<SettingsMap::Entry> Parsed(std::string_view text, SettingsMap map = {}) {
  SettingsFile::Parse(text, map);
  return map.Entries();
}

// Settings, the telemetry sink and the rename function are shared by the whole process, so they
// are reset around each test. The local folder is emptied beforehand, since tests check for exact
// files and count them.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // remove_all deletes a symbolic link itself without following it, so link loops left by a test
    // can be cleared as well.
    for (const auto& e : fs::directory_iterator(LocalFolder::Path())) fs::remove_all(e.path());
    Globals::ResetForTests();
    sink = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink);
  }
  void TearDown() override {
    // Otherwise a test that installs a failing rename would make later writes fail too.
    SetRenameFunctionForTests(nullptr);
    TelemetryService::SetSink(nullptr);
    Globals::ResetForTests();
  }
  fs::path Local(std::string_view name) { return LocalFolder::File(name); }
  std::shared_ptr<RecordingTelemetrySink> sink;
};

using Entries = std::vector<SettingsMap::Entry>;

// A line counts only with a single "=": "a=b=c" has two and "junk" has none, so both are dropped.
// Keys are trimmed and lower-cased before duplicates are looked for, which is why DARKMODE=0 loses
// to the earlier darkmode=1.
TEST(SettingsFileParse, KeepsOnlyLinesWithExactlyOneEqualsSign) {
  const struct {
    const char* Name;
    std::string_view Text;
    Entries Expected;
  } cases[] = {
      {"junk, a=b=c and blank lines are skipped", "language=zh-Hant\ndarkmode=1\njunk\na=b=c\n\n",
       {{"language", "zh-Hant"}, {"darkmode", "1"}}},
      {"key trimmed and lower-cased, value trimmed", "  Language = zh-Hant  \n", {{"language", "zh-Hant"}}},
      {"first line of a key wins, whatever its case", "darkmode=1\nDARKMODE=0\n", {{"darkmode", "1"}}},
      {"CR, CRLF and LF all end lines", "a=1\r\nb=2\rc=3\nd=4", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {"a byte-order mark is not part of the first key", "\xEF\xBB\xBFlanguage=en-US\n", {{"language", "en-US"}}},
      {"blank key and blank value are kept as blank", " = x\ny=\n", {{"", "x"}, {"y", ""}}},
      {"unicode white space around the key", "\xC2\xA0" "Floorplanfilter\t=5\n", {{"floorplanfilter", "5"}}},
      {"empty text", "", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parsed(c.Text), c.Expected) << c.Name;
}

// Parsing adds missing keys and does not overwrite, so a value set before the file is read
// survives. The language stays en-US and only darkmode is added.
TEST(SettingsFileParse, EntriesAlreadyInMemoryWin) {
  SettingsMap map;
  map.Set("language", "en-US");
  EXPECT_EQ(Parsed("language=zh-Hant\ndarkmode=1\n", map), (Entries{{"language", "en-US"}, {"darkmode", "1"}}));
}

TEST(SettingsFileFormat, OneLinePerEntryInInsertionOrder) {
  SettingsMap map;
  map.Set("language", "zh-Hant");
  map.Set("darkmode", "1");
  map.Set("language", "en-US");  // replacing keeps the place
  EXPECT_EQ(SettingsFile::Format(map), "language=en-US\ndarkmode=1\n");
}

// Getters and setters work on the in-memory map alone; a change reaches the disk only through
// WriteSettings.
TEST_F(SettingsFileTest, AccessorsNeverTouchTheFile) {
  Globals::SetFilterString("language", "zh-Hant");
  Globals::SetFilterInt("floorplanfilter", -3);
  Globals::SetFilterString("darkmode", "abc");
  EXPECT_EQ(Globals::GetFilterString("language", "en-US"), "zh-Hant");
  EXPECT_EQ(Globals::GetFilterString("missing", "en-US"), "en-US");
  EXPECT_EQ(*Globals::Settings().Find("floorplanfilter"), "-3");
  // The default is for a missing key only. A key whose text is not a number, here "abc", reads as
  // 0.
  EXPECT_EQ(Globals::GetFilterInt("darkmode", 7), 0);
  EXPECT_EQ(Globals::GetFilterInt("missing", 7), 7);
  EXPECT_FALSE(fs::exists(Local("settings.txt")));
}

TEST_F(SettingsFileTest, ReadsTheFileAndWritesItBackByteForByte) {
  WriteRaw(Local("settings.txt"), "  Language = zh-Hant\r\ndarkmode=1\r\njunk\r\na=b=c\r\n");
  // Set before the read, so this entry comes first in the map and then in the written file.
  Globals::SetFilterString("floorplanfilter", "4");
  Globals::GetSettings();
  EXPECT_EQ(Globals::Settings().Entries(),
            (Entries{{"floorplanfilter", "4"}, {"language", "zh-Hant"}, {"darkmode", "1"}}));

  // Changing a value that came from the file keeps its position, so darkmode stays last.
  Globals::SetFilterInt("darkmode", 0);
  Globals::WriteSettings();
  // The file is rewritten from the map: CRLF becomes LF, the spaces around the key are gone and
  // the two lines that were not settings are lost.
  EXPECT_EQ(ReadAll(Local("settings.txt")), "floorplanfilter=4\nlanguage=zh-Hant\ndarkmode=0\n");
  EXPECT_FALSE(fs::exists(Local("settings.tmp")));
  EXPECT_TRUE(sink->Events().empty());
}

TEST_F(SettingsFileTest, NoFileOrNotAFileLeavesSettingsAsTheyAre) {
  Globals::GetSettings();
  EXPECT_TRUE(Globals::Settings().Empty());
  EXPECT_EQ(Globals::GetFilterString("language", "en-US"), "en-US");

  // A folder under the settings name is treated like a missing file, not as a read error, so no
  // event is sent.
  fs::create_directory(Local("settings.txt"));
  Globals::GetSettings();
  EXPECT_TRUE(Globals::Settings().Empty());
  EXPECT_TRUE(sink->Events().empty());
}

// A failed read does not throw to the caller. It becomes one event, and the value set earlier is
// still there.
TEST_F(SettingsFileTest, UnreadableFileBecomesTelemetryAndKeepsEntries) {
  Globals::SetFilterString("language", "zh-Hant");
  fs::create_symlink("settings.txt", Local("settings.txt"));  // a loop: opening it fails
  Globals::GetSettings();
  EXPECT_EQ(Globals::GetFilterString("language", ""), "zh-Hant");
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "POS");
  ASSERT_EQ(events[0].Properties.size(), 3u);
  // The action property names the operation that failed, which tells a read failure from a write
  // failure.
  EXPECT_EQ(events[0].Properties[0], (std::pair<std::string, std::optional<std::string>>{"action", "GetSettings"}));
  EXPECT_EQ(events[0].Properties[1].first, "message");
  EXPECT_TRUE(events[0].Properties[1].second.has_value());
  EXPECT_EQ(events[0].Properties[2].first, "stacktrace");
}

TEST_F(SettingsFileTest, FailedRenameKeepsTheOldFileWhole) {
  WriteRaw(Local("settings.txt"), "language=en-US\n");
  Globals::SetFilterString("language", "zh-Hant");
  // Fails the way rename does, with -1 and errno set. A lambda without captures can be passed as a
  // plain function pointer.
  SetRenameFunctionForTests([](const char*, const char*) {
    errno = EIO;
    return -1;
  });
  Globals::WriteSettings();
  // The new text goes to the temporary file first, so until the rename succeeds the old content is
  // untouched. The temporary file is removed on failure too.
  EXPECT_EQ(ReadAll(Local("settings.txt")), "language=en-US\n");
  EXPECT_FALSE(fs::exists(Local("settings.tmp")));
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Properties[0].second, "WriteSettings");

  // Null brings back the normal rename. The failed write left the map alone, so a second attempt
  // stores the new value.
  SetRenameFunctionForTests(nullptr);
  Globals::WriteSettings();
  EXPECT_EQ(ReadAll(Local("settings.txt")), "language=zh-Hant\n");
}

TEST_F(SettingsFileTest, AtomicWriteCreatesWithTheModeAndReplacesStaleTemporaryFiles) {
  const fs::path target = Local("notes");
  const fs::path temp = Local("notes.tmp");
  // The leftover gets other content and a wider mode, so the checks below would notice if either
  // reached the target.
  WriteRaw(temp, "stale");
  ::chmod(temp.c_str(), 0666);
  WriteFileAtomic(target, "fresh", 0600, temp);
  EXPECT_EQ(ReadAll(target), "fresh");
  EXPECT_FALSE(fs::exists(temp));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Without a named temporary file nothing is left beside the target either.
  WriteFileAtomic(target, "again", 0600);
  EXPECT_EQ(ReadAll(target), "again");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(LocalFolder::Path())) ++files;
  // Only "notes" may remain, which holds whatever name the temporary file was given.
  EXPECT_EQ(files, 1u);
}

// A missing file and a folder both give no value. A file over the size limit, 100 bytes against
// 10, throws length_error, and a file that cannot be opened throws system_error, so callers must
// be ready for both.
TEST_F(SettingsFileTest, ReadLocalFileTellsAbsentFromUnreadable) {
  EXPECT_FALSE(ReadLocalFile(Local("absent")).has_value());
  fs::create_directory(Local("folder"));
  EXPECT_FALSE(ReadLocalFile(Local("folder")).has_value());
  WriteRaw(Local("big"), std::string(100, 'x'));
  EXPECT_THROW(ReadLocalFile(Local("big"), 10), std::length_error);
  // The link points to itself, so opening it fails although the name exists.
  fs::create_symlink("loop", Local("loop"));
  EXPECT_THROW(ReadLocalFile(Local("loop")), std::system_error);
}

}  // namespace
