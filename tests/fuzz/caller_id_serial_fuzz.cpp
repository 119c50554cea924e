// Feeds arbitrary bytes to the serial caller-ID record parser. A modem's burst arrives over any
// number of reads: whatever the reads, the same calls, texts and errors come out. The first
// byte chooses the size of the reads for the second pass.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "shell/core/CallerID.h"

namespace {

using Results = std::vector<velk::SerialCallerIDParser::Result>;

bool Same(const Results& a, const Results& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.Call == y.Call && x.Text == y.Text && x.Error == y.Error;
  });
}

Results Parse(std::string_view bytes, std::size_t readSize) {
  velk::SerialCallerIDParser parser;
  Results all;
  for (std::size_t at = 0; at < bytes.size(); at += readSize) {
    for (auto& r : parser.Feed(bytes.substr(at, readSize))) all.push_back(std::move(r));
  }
  for (auto& r : parser.Flush()) all.push_back(std::move(r));
  velk::fuzz::Require(!parser.Pending(), "a record set is still pending after the flush");
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t readSize = std::size_t(data[0] % 32) + 1;
  const Results whole = Parse(bytes, std::max<std::size_t>(bytes.size(), 1));
  velk::fuzz::Require(Same(whole, Parse(bytes, readSize)), "the reads' sizes change what is parsed");
  return 0;
}
