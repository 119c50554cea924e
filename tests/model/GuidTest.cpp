/*
 * Checks that generated ids are 32 lower-case hex digits with the version and variant digits in
 * place, and that many calls give no repeat.
 */
#include "model/core/Guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(GuidTest, NewGuidIsVersion4InLowerCaseHex) {
  for (int i = 0; i < 200; ++i) {
    const std::string id = velk::NewGuid();
    // Stops the test on a malformed id before the digits below are indexed.
    ASSERT_TRUE(velk::IsGuidText(id)) << id;
    EXPECT_EQ(id[12], '4') << id;                                   // version
    EXPECT_NE(std::string("89ab").find(id[16]), std::string::npos) << id;  // variant
  }
}

TEST(GuidTest, NewGuidsDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 10'000; ++i) seen.insert(velk::NewGuid());
  // The set drops duplicates, so one repeat would leave 9,999.
  EXPECT_EQ(seen.size(), 10'000u);
}

TEST(GuidTest, RecognisesOnlyThirtyTwoLowerCaseHexDigits) {
  EXPECT_TRUE(velk::IsGuidText("0123456789abcdef0123456789abcdef"));
  // The braced text holds 31 digits, 33 characters in all.
  for (const char* text : {"", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0",
                           "0123456789ABCDEF0123456789abcdef", "01234567-89ab-cdef-0123-456789abcdef",
                           "{0123456789abcdef0123456789abcde}", "0123456789abcdef0123456789abcdeg"}) {
    EXPECT_FALSE(velk::IsGuidText(text)) << text;
  }
}

}  // namespace
