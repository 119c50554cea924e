#pragma once
// The application's display language (its primary language override), "en-US" until changed.
// Safe to read and set from any thread.
#include <cstdint>
#include <string>

namespace velk {

struct AppLanguage {
  static std::string PrimaryLanguageOverride();
  static void SetPrimaryLanguageOverride(std::string language);
  // Display language of names: 1 while the language is "en-US", else 2. Read afresh on every
  // call.
  static int32_t CurrentLanguage();
};

}  // namespace velk
