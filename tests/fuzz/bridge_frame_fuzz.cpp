// Feeds arbitrary bytes to the companion channel as its peer would send them: lines of JSON
// frames. Every frame read writes as one line of strict JSON that reads back to the same frame
// (from the second writing on for input that is not valid UTF-8), and the stream reader yields
// exactly the frames of the complete lines, in order: a refused line leaves the ones after it
// as they are.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "FuzzChecks.h"
#include "services/Bridge.h"

namespace {

using velk::fuzz::Require;

std::string Written(const velk::BridgeFrame& frame) {
  std::string line = velk::EncodeBridgeFrame(frame);
  Require(line.find('\n') == std::string::npos, "a frame is written over more than one line");
  return line;
}

// The frames of the stream's complete lines, as written.
std::vector<std::string> FramesOfLines(std::string_view bytes) {
  std::vector<std::string> frames;
  for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(end + 1)) {
    const std::string_view line = bytes.substr(0, end);
    const auto frame = velk::DecodeBridgeFrame(line);
    if (!frame) continue;
    velk::fuzz::RequireStableWriting(line, *frame, Written, [](const std::string& text) { return velk::DecodeBridgeFrame(text); });
    frames.push_back(Written(*frame));
  }
  return frames;
}

// The frames that a stream reader yields for the bytes, as written.
std::vector<std::string> FramesOfStream(std::string_view bytes) {
  int fds[2];
  Require(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair");
  std::thread writer([fd = fds[1], bytes] {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
  });
  std::vector<std::string> frames;
  {
    velk::BridgeStream stream(fds[0]);
    for (velk::BridgeFrame frame; stream.ReadFrame(frame);) frames.push_back(velk::EncodeBridgeFrame(frame));
  }
  writer.join();
  ::close(fds[1]);
  return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto expected = FramesOfLines(bytes);
  Require(FramesOfStream(bytes) == expected, "the stream reader yields other frames than its lines hold");
  return 0;
}
