/*
 * A background thread polls the listening socket together with a pipe, accepts each connection,
 * reads its request, records the request line and sends the scripted reply. The public calls read
 * what was recorded, the lines under a mutex and the count from an atomic. Destruction writes one
 * byte to the pipe; no code reads it out again, so it stays visible to every thread's poll and one
 * byte stops them all.
 */
#include "support/RawHttpPeer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace velk::test {

namespace {

// The announced body length of a request's header block (0 without one).
std::size_t ContentLength(std::string_view headers) {
  std::string lower(headers);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  const auto at = lower.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  // The matched text is 17 characters long, line break and colon included, so parsing starts right
  // after the colon; strtoul skips blanks and stops at the line's end.
  return std::strtoul(lower.c_str() + at + 17, nullptr, 10);
}

// Reads one request from `fd` and its request line into `line`; false when the connection
// ends first or the peer stops.
bool ReadRequest(int fd, int wake, std::string& line) {
  std::string in;
  std::size_t need = std::string::npos;
  char buffer[4096];
  for (;;) {
    if (need == std::string::npos) {
      // With the blank line found at 100 and an announced body of 20, need is 100 + 4 + 20 = 124
      // bytes. The block passed on keeps its last line break but leaves out the body, so body text
      // cannot pass for a header.
      if (const auto end = in.find("\r\n\r\n"); end != std::string::npos) need = end + 4 + ContentLength(in.substr(0, end + 2));
    }
    if (need != std::string::npos && in.size() >= need) {
      line = in.substr(0, in.find("\r\n"));
      if (const auto http = line.rfind(" HTTP/"); http != std::string::npos) line.resize(http);
      return true;
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return false;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    in.append(buffer, std::size_t(n));
  }
}

}  // namespace

RawHttpPeer::RawHttpPeer(std::string reply) : RawHttpPeer(std::move(reply), false) {}

RawHttpPeer::RawHttpPeer(std::string reply, bool dropReused) : reply_(std::move(reply)), dropReused_(dropReused) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  const bool listening = listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                         ::listen(listener_, 8) == 0 &&
                         ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
                         ::pipe(wake_) == 0;
  EXPECT_TRUE(listening) << "the raw peer cannot listen";
  if (!listening) return;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

RawHttpPeer::~RawHttpPeer() {
  if (thread_.joinable()) {
    const char stop = 1;
    (void)!::write(wake_[1], &stop, 1);
    thread_.join();
  }
  // Serve appends to connections_, so its thread must have ended before this loop. The descriptors
  // are closed last because the threads poll them.
  for (auto& t : connections_) t.join();
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) ::close(fd);
}

std::string RawHttpPeer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> RawHttpPeer::RequestLines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool RawHttpPeer::Read(int fd) {
  std::string line;
  if (!ReadRequest(fd, wake_[0], line)) return false;
  {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // Raised after the line is stored, so a test that sees a count of n finds at least n lines.
  ++requests_;
  return true;
}

void RawHttpPeer::Answer(int fd) {
  if (Read(fd)) {
    std::string_view rest(reply_);
    while (!rest.empty()) {
      // send may take only part of the bytes. MSG_NOSIGNAL turns a client that has gone into an
      // error instead of a SIGPIPE that would end the test process.
      const ssize_t n = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
      if (n <= 0) break;
      rest.remove_prefix(std::size_t(n));
    }
    // This second request is recorded and counted too, though it gets no reply.
    if (dropReused_) Read(fd);
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

void RawHttpPeer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN)) return;
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    if (dropReused_) {
      // Each connection on its own thread: a request on a new connection must not wait for the
      // next request of a kept one.
      connections_.emplace_back([this, fd] { Answer(fd); });
    } else {
      Answer(fd);
    }
  }
}

}  // namespace velk::test
