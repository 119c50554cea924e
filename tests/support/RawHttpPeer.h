#pragma once
// A scripted peer on a raw loopback TCP socket, for replies that no proper HTTP server sends
// (a chunked body broken off, framing that cannot be read, bytes that are not HTTP at all).
// Each connection's request is read to the end of its headers and its announced body; then the
// scripted bytes are written and the connection is closed.
//
// A peer made with `DropReused` answers the first request of each connection and keeps the
// connection open, then reads the next request on it and closes without a reply: a kept-alive
// connection that its server ended just as a request went out on it.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velk::test {

class RawHttpPeer {
 public:
  // Listens on 127.0.0.1 on an ephemeral port; fails the running test when it cannot.
  explicit RawHttpPeer(std::string reply);
  struct DropReused {};
  // `reply` must be a whole reply that keeps the connection (framed by Content-Length).
  RawHttpPeer(std::string reply, DropReused) : RawHttpPeer(std::move(reply), true) {}
  ~RawHttpPeer();
  RawHttpPeer(const RawHttpPeer&) = delete;
  RawHttpPeer& operator=(const RawHttpPeer&) = delete;

  // "http://127.0.0.1:<port>".
  std::string BaseUrl() const;
  // Requests read so far.
  std::size_t Requests() const { return requests_.load(); }
  // The method and target of each request read, in order ("POST /api/x").
  std::vector<std::string> RequestLines() const;

 private:
  RawHttpPeer(std::string reply, bool dropReused);
  void Serve();
  void Answer(int fd);
  bool Read(int fd);

  std::string reply_;
  bool dropReused_ = false;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<std::size_t> requests_{0};
  std::thread thread_;
  std::vector<std::thread> connections_;  // one per connection when dropping reused ones
};

}  // namespace velk::test
