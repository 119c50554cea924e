/*
 * Loads a test data file whole into a string, byte for byte, from below the VELKPOS_TEST_FIXTURES
 * directory.
 */
#include "support/Fixtures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velk::test {

std::string ReadFixture(const std::string& relPath) {
  const std::string path = std::string(VELKPOS_TEST_FIXTURES) + "/" + relPath;
  std::error_code ec;
  std::ifstream in;
  // On some platforms a directory opens as a stream, so only regular files are opened. Passing ec
  // keeps this check from throwing its own exception.
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("fixture not found: " + path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("fixture not readable: " + path);
  return text;
}

}  // namespace velk::test
