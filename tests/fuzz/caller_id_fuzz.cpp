// Feeds arbitrary datagrams to the LAN caller-ID decoding: the text decoder accepts every input
// and always gives well-formed UTF-8, and the caller's number and name are read from any text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzChecks.h"
#include "services/UDPCallerIDReceiver.h"
#include "shell/core/CallerID.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text = velk::UDPCallerIDReceiver::DecodeUtf7(std::span(data, size));
  velk::fuzz::Require(velk::fuzz::IsUtf8(text), "the decoded text is not UTF-8");
  std::string logged;
  const velk::CallerInfo caller = velk::ParseLanCallerText(text, &logged);
  (void)caller.ShowsCard();
  (void)caller.Params();
  return 0;
}
