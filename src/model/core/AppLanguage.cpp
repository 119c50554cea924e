/*
 * Keeps one process-wide language name behind a mutex and derives the numeric display language
 * from it.
 */
#include "model/core/AppLanguage.h"

#include <mutex>
#include <utility>

namespace velk {

namespace {
std::mutex languageMutex;
std::string& Language() {
  static std::string language = "en-US";
  return language;
}
}  // namespace

std::string AppLanguage::PrimaryLanguageOverride() {
  std::lock_guard lock(languageMutex);
  return Language();
}

void AppLanguage::SetPrimaryLanguageOverride(std::string language) {
  std::lock_guard lock(languageMutex);
  Language() = std::move(language);
}

// The comparison is exact: "en-US" gives 1, while "en-us" or "en-GB" gives 2.
int32_t AppLanguage::CurrentLanguage() { return PrimaryLanguageOverride() == "en-US" ? 1 : 2; }

}  // namespace velk
