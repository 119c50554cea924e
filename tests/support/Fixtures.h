#pragma once
// Recorded replies and other test data under tests/fixtures.
#include <string>

namespace velk::test {

// The whole text of tests/fixtures/<relPath>. Throws std::runtime_error naming the file when it
// is missing or cannot be read.
std::string ReadFixture(const std::string& relPath);

}  // namespace velk::test
