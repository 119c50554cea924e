#pragma once
// Sending to this machine's own receivers in tests.
#include <cstdint>
#include <string_view>

namespace velk::test {

// One UDP datagram from an ephemeral port to 127.0.0.1:port; fails the running test when it
// cannot be sent whole.
void SendLoopbackDatagram(uint16_t port, std::string_view bytes);

}  // namespace velk::test
