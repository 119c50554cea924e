// Feeds arbitrary text to the preferences file reader. Entries already in memory keep their
// values, and the settings written back read as the same entries.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzChecks.h"
#include "model/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using velk::fuzz::Require;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  velk::SettingsMap settings;
  settings.Set("language", "en-US");
  velk::SettingsFile::Parse(text, settings);
  Require(settings.Entries().front() == velk::SettingsMap::Entry("language", "en-US"),
          "the file replaced an entry already in memory");

  velk::SettingsMap again;
  velk::SettingsFile::Parse(velk::SettingsFile::Format(settings), again);
  Require(again.Entries() == settings.Entries(), "the settings written back read differently");
  return 0;
}
