// Test entry point: every test process gets its own local folder, so tests run in parallel
// without sharing files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string tmpl = (std::filesystem::temp_directory_path() / "velkpos-test-XXXXXX").string();
  if (char* dir = mkdtemp(tmpl.data())) {
    setenv("VELKPOS_DATA_DIR", dir, 1);
  }
  const int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(tmpl, ec);
  return rc;
}
