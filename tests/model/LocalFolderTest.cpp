// The local folder's clean-up at its first opening: temporary files that a killed write left
// behind are removed, anything else stays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "model/LocalFolder.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// A process id that no process can have: one above the highest the system hands out.
std::string DeadPid() {
  std::ifstream in("/proc/sys/kernel/pid_max");
  long max = 4194304;
  in >> max;
  return std::to_string(max + 1);
}

class LocalFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("VELKPOS_DATA_DIR");
    previous_ = previous ? previous : "";
    // A folder this process has not opened yet.
    folder_ = fs::path(previous_.empty() ? fs::temp_directory_path().string() : previous_) /
              ("fresh-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "IMAGES");
    ::setenv("VELKPOS_DATA_DIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (previous_.empty()) ::unsetenv("VELKPOS_DATA_DIR");
    else ::setenv("VELKPOS_DATA_DIR", previous_.c_str(), 1);
    fs::remove_all(folder_);
  }
  void Touch(const std::string& name) { std::ofstream(folder_ / name) << "partial"; }

  std::string previous_;
  fs::path folder_;
};

TEST_F(LocalFolderTest, StaleTemporaryFilesAreRemovedAtTheFirstOpening) {
  const std::string dead = DeadPid();
  const std::string self = std::to_string(::getpid());
  const std::string living = std::to_string(::getppid());
  struct Row {
    std::string name;
    bool removed;
  };
  const Row rows[] = {
      {"settings.txt.tmp-" + dead + "-3", true},  // its process has ended
      {"IMAGES/logo.png.tmp-" + dead + "-12", true},
      {"terminal.tmp-" + self + "-1", true},  // an earlier process with this process's id
      {"terminal.tmp-" + living + "-2", false},  // a write of a running process, in progress
      {"settings.txt", false},
      {"settings.tmp", false},
      {"terminal", false},
      {"notes.tmp-" + dead, false},
      {"notes.tmp-" + dead + "-", false},
      {"notes.tmp-x-1", false},
      {"notes.tmp-" + dead + "-1x", false},
      {".tmp-" + dead + "-1", false},
  };
  for (const auto& row : rows) Touch(row.name);

  EXPECT_EQ(LocalFolder::Path(), folder_);
  for (const auto& row : rows) EXPECT_EQ(fs::exists(folder_ / row.name), !row.removed) << row.name;

  // Only the first opening cleans: later ones leave this process's own writes alone.
  const std::string ours = "notes.tmp-" + self + "-7";
  Touch(ours);
  EXPECT_EQ(LocalFolder::File("notes"), folder_ / "notes");
  EXPECT_TRUE(fs::exists(folder_ / ours));
}

}  // namespace
}  // namespace velk
