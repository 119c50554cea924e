// velkpos-callerid-send: sends one datagram as the LAN caller-ID unit does.
//
//   velkpos-callerid-send [--host ADDRESS] [--port PORT] TEXT
//
// TEXT is sent as it stands (write non-ASCII characters in UTF-7) to ADDRESS (default
// 127.0.0.1) and PORT (default 3520).
#include <cstdio>
#include <exception>
#include <string>

#include "companion/Datagram.h"

namespace {
int Usage() {
  std::fprintf(stderr, "usage: velkpos-callerid-send [--host ADDRESS] [--port PORT] TEXT\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::string host = "127.0.0.1";
  uint16_t port = 3520;
  std::optional<std::string> text;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--host" && i + 1 < argc) host = argv[++i];
    else if (a == "--port" && i + 1 < argc) {
      const auto p = velk::companion::ParsePort(argv[++i]);
      if (!p) return Usage();
      port = *p;
    } else if (!text) text = a;
    else return Usage();
  }
  if (!text) return Usage();
  try {
    velk::companion::SendDatagram(host, port, *text);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velkpos-callerid-send: %s\n", e.what());
    return 1;
  }
}
