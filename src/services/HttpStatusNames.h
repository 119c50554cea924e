#pragma once
// Names of HTTP status codes as the peripheral telemetry writes them: the words of the code run
// together ("NotFound", "InternalServerError", "NoContent"), the decimal number for a code
// without a name, "0" when no reply arrived.
#include <string>

namespace velk {

std::string HttpStatusName(int status);

}  // namespace velk
