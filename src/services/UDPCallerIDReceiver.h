#pragma once
// Listener for the LAN caller-ID unit: receives its UDP datagrams (IPv4, all interfaces, port
// 3520) on a worker thread and raises DataReceived with the text of each datagram longer than
// 4 bytes, decoded as UTF-7 (RFC 2152). The text is not parsed here.
//
// A bind failure or a receive error ends the loop with one "CallerID" telemetry event, never
// the application; StartListening starts a new loop later. A bad datagram cannot end the loop
// (the decoder accepts any bytes), nor can a subscriber's failure (recorded as "CallerID").
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/core/Event.h"

namespace velk {

class UDPCallerIDReceiver {
 public:
  static constexpr uint16_t NListenPort = 3520;
  static constexpr std::size_t MINMESSAGELENGTH = 4;

  // Raised on the worker thread, with no sender and the datagram's text.
  static inline Event<const void*, const std::string&> DataReceived;

  // Starts the receive loop on a worker thread unless it is running; returns at once.
  static void StartListening();
  // Ends the loop and waits for it (application shutdown and tests). Safe when not listening.
  static void StopListening();

  static bool Listening();
  // The last datagram received, as text and as bytes (also the short ones).
  static std::string ReceivedMessage();
  static std::vector<uint8_t> ReceviedMessageByte();

  // UTF-7 (RFC 2152) to UTF-8, leniently: bytes outside ASCII stand for the character of the
  // same number, a run that ends in the middle of a character drops its left-over bits, and
  // unpaired surrogates become U+FFFD. Never fails.
  static std::string DecodeUtf7(std::span<const uint8_t> bytes);

  // --- Tests: listen on this IPv4 address and port instead (port 0: any free port), and the
  // port the running loop is bound to (0 while it is not bound).
  static void SetListenEndpointForTests(std::string address, uint16_t port);
  static uint16_t BoundPort();
  // Stops, clears the subscribers and the last message, and restores port 3520 on all
  // interfaces.
  static void ResetForTests();
};

}  // namespace velk
