#pragma once
// A scripted peer on a raw loopback TCP socket, for replies that no proper HTTP server sends
// (a chunked body broken off, framing that cannot be read, bytes that are not HTTP at all).
// Each connection's request is read to the end of its headers and its announced body; then the
// scripted bytes are written and the connection is closed.
#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace velk::test {

class RawHttpPeer {
 public:
  // Listens on 127.0.0.1 on an ephemeral port; fails the running test when it cannot.
  explicit RawHttpPeer(std::string reply);
  ~RawHttpPeer();
  RawHttpPeer(const RawHttpPeer&) = delete;
  RawHttpPeer& operator=(const RawHttpPeer&) = delete;

  // "http://127.0.0.1:<port>".
  std::string BaseUrl() const;
  // Requests read so far.
  std::size_t Requests() const { return requests_.load(); }

 private:
  void Serve();

  std::string reply_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<std::size_t> requests_{0};
  std::thread thread_;
};

}  // namespace velk::test
