// velkpos-lan-send: sends one LAN broadcast message, as the installation's other programs do.
//
//   velkpos-lan-send [--host ADDRESS] --port PORT PAYLOAD
//
// PAYLOAD is the message's JSON text (CompanyID, Targets, UpdateType, Data, Beep, Timestamp),
// or "-" to read it from standard input. It is encrypted with the installation's LAN message
// key (the setting LanMessageKey; VELKPOS_LAN_MESSAGE_KEY overrides it) under a fresh random
// vector and sent as one datagram to ADDRESS (default 127.0.0.1).
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <string>

#include "companion/Datagram.h"
#include "model/InstallationSettings.h"
#include "services/Aes.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: velkpos-lan-send [--host ADDRESS] --port PORT PAYLOAD|-\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  std::optional<uint16_t> port;
  std::optional<std::string> payload;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--host" && i + 1 < argc) host = argv[++i];
    else if (a == "--port" && i + 1 < argc) {
      if (!(port = velk::companion::ParsePort(argv[++i]))) return Usage();
    } else if (!payload) payload = a;
    else return Usage();
  }
  if (!port || !payload) return Usage();
  try {
    if (*payload == "-") payload = std::string(std::istreambuf_iterator<char>(std::cin), {});
    const auto key = velk::Installation::Current().LanMessageKeyBytes();
    if (!key) {
      std::fprintf(stderr, "velkpos-lan-send: no LAN message key (LanMessageKey: Base64 of 32 bytes)\n");
      return 1;
    }
    velk::companion::SendDatagram(host, *port, velk::Aes::SealMessage(*payload, *key));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velkpos-lan-send: %s\n", e.what());
    return 1;
  }
}
