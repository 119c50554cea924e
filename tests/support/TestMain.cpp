// Test entry point: every test process gets its own local folder, so tests run in parallel
// without sharing files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace velk::test {
// A test program may replace these (the views tests create their application object here).
__attribute__((weak)) void SetUpProcess(int& /*argc*/, char** /*argv*/) {}
__attribute__((weak)) void TearDownProcess() {}
}  // namespace velk::test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "velkpos-test-XXXXXX").string();
  if (char* dir = mkdtemp(tmpl.data())) {
    setenv("VELKPOS_DATA_DIR", dir, 1);
  }
  velk::test::SetUpProcess(argc, argv);
  const int rc = RUN_ALL_TESTS();
  velk::test::TearDownProcess();
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return rc;
}
