#pragma once
// The application's display language (its primary language override), "en-US" until changed.
// Safe to read and set from any thread.
#include <string>

namespace velk {

struct AppLanguage {
  static std::string PrimaryLanguageOverride();
  static void SetPrimaryLanguageOverride(std::string language);
};

}  // namespace velk
