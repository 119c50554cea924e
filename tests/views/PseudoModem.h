#pragma once
// A pseudo-terminal standing in for a serial device (a modem, a scale): the test holds the
// master side, raw and non-blocking; the program under test opens the slave's device path.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace velk::test {

// The master side of a pseudo-terminal, raw, and the slave's device path.
struct PseudoModem {
  int master = -1;
  int slave = -1;
  std::string path;

  PseudoModem() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    termios t{};
    ::tcgetattr(master, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master, TCSANOW, &t);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    path = name;
  }
  ~PseudoModem() {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }
  void Send(std::string_view bytes) const { ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  std::string Received() const {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(master, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    return text;
  }
};

}  // namespace velk::test
