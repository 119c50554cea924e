// velkpos-companion: the terminal's companion program.
//
//   velkpos-companion [--socket PATH] [--config FILE]
//
// Connects to the terminal's socket (default: the path the terminal listens on) and serves it
// until the terminal closes the connection. The configuration defaults to "companion.json" in
// the local folder; see Companion.h for its settings.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "companion/Companion.h"
#include "model/LocalFolder.h"
#include "services/Bridge.h"

namespace {

using namespace std::chrono_literals;

int Usage() {
  std::fprintf(stderr, "usage: velkpos-companion [--socket PATH] [--config FILE]\n");
  return 2;
}

// The terminal may still be setting up its socket: try for a while.
std::unique_ptr<velk::BridgeStream> ConnectToTerminal(const std::filesystem::path& socket) {
  for (int attempt = 0;; ++attempt) {
    try {
      return velk::BridgeStream::Connect(socket);
    } catch (const std::system_error&) {
      if (attempt >= 50) throw;
      std::this_thread::sleep_for(200ms);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::filesystem::path> socket, config;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--socket" || a == "--config") && i + 1 < argc) (a == "--socket" ? socket : config) = argv[++i];
    else return Usage();
  }
  try {
    if (!socket) socket = velk::Bridge::DefaultSocketPath();
    if (!config) config = velk::LocalFolder::File(velk::companion::CompanionConfig::FileName);
    velk::companion::Companion companion(velk::companion::CompanionConfig::Load(*config));
    auto stream = ConnectToTerminal(*socket);
    // Serve only a terminal of this user.
    if (stream->PeerUid() != ::geteuid()) {
      std::fprintf(stderr, "velkpos-companion: %s belongs to another user\n", socket->c_str());
      return 1;
    }
    companion.Serve(*stream);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "velkpos-companion: %s\n", e.what());
    return 1;
  }
}
