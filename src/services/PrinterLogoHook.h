#pragma once
// The companion service's printer logo as the reference-data load hands it over; the printing
// client implements it.
#include <string>

namespace velk {

class PrinterLogoHook {
 public:
  virtual ~PrinterLogoHook() = default;
  // Hands the printer-logo text to the companion service (the empty text means no logo).
  virtual void InitLogo(const std::string& base64Png) = 0;
};

}  // namespace velk
