// Feeds arbitrary text to the reader of the terminal settings file. It refuses what it cannot
// read with the JSON error only; what it reads writes as strict JSON that reads back the same.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "model/TerminalSetting.h"

namespace {

using velk::TerminalSetting;

std::shared_ptr<TerminalSetting> Read(std::string_view text) {
  try {
    return TerminalSetting::FromFileText(text);
  } catch (const velk::json::JsonError&) {
    return nullptr;  // refused
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto settings = Read(text);
  if (!settings) return 0;
  velk::fuzz::RequireStableWriting(
      text, *settings, [](const TerminalSetting& s) { return s.ToFileText(); },
      [](const std::string& written) { return Read(written); });
  return 0;
}
