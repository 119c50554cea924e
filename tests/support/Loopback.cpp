/*
 * Sends one UDP datagram to a loopback port through a socket that lives only for the call.
 */
#include "support/Loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velk::test {

void SendLoopbackDatagram(uint16_t port, std::string_view bytes) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const ssize_t sent = ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  ::close(fd);
  // Checked after the close, because a failed ASSERT returns at once and would leave the socket
  // open.
  ASSERT_EQ(sent, ssize_t(bytes.size()));
}

}  // namespace velk::test
