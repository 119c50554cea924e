/*
 * Sends a single IPv4 datagram through a socket opened for that call, and turns port text from a
 * command line into a checked number.
 */
#pragma once
// Sending one UDP datagram and reading the command lines of the small senders.
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace velk::companion {

// Sends `bytes` to an IPv4 address. Throws std::runtime_error or std::system_error.
inline void SendDatagram(const std::string& host, uint16_t port, std::string_view bytes) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  // inet_pton takes dotted IPv4 text only; a host name is refused, not looked up.
  if (::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) throw std::runtime_error("Not an IPv4 address: " + host);
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create a UDP socket");
  const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  // Kept before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (n != ssize_t(bytes.size())) throw std::system_error(error, std::generic_category(), "Cannot send the datagram");
}

// Accepts decimal digits for 1 to 65535. "80x" fails because parsing stops before the end, and
// "+80" because from_chars takes no plus sign. A number too large for unsigned leaves value at 0,
// which is refused too.
inline std::optional<uint16_t> ParsePort(std::string_view text) {
  unsigned value = 0;
  const auto end = text.data() + text.size();
  if (text.empty() || std::from_chars(text.data(), end, value).ptr != end || value == 0 || value > 65535)
    return std::nullopt;
  return uint16_t(value);
}

}  // namespace velk::companion
