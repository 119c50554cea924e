#pragma once
// The companion program of the terminal on Linux. The terminal starts it; it connects to the
// terminal's socket and answers the terminal's commands:
//   "GetVelkProfile"     the installation profile of its configuration file
//   "Teamviewer"         starts the configured remote-support command
//   "Loopback"           granted (Linux needs no loopback exemption)
//   "VolumeMax"          runs the configured volume command, or done when there is none
//   "MoveSecondDisplay"  done (the terminal places its second window itself)
//   "StartUDPClient"     listens for LAN broadcast datagrams on the configured UDP port and
//                        relays each one to the terminal as {"udp": text}
// Commands are programs with arguments separated by white space, run without a shell.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/core/Record.h"
#include "services/Bridge.h"

namespace velk::companion {

struct CompanionConfig {
  static constexpr std::string_view FileName = "companion.json";

  OptString Profile;               // "PROD", "QA", "UAT" or a customer profile
  OptString RemoteSupportCommand;  // e.g. "/usr/bin/teamviewer"
  OptString VolumeCommand;         // e.g. "pactl set-sink-volume @DEFAULT_SINK@ 100%"
  std::optional<int32_t> UdpPort;  // the port of the LAN broadcasts
  OptString UdpAddress;            // the IPv4 address to listen on; all interfaces when absent

  template <class M>
  static void Describe(M& m) {
    using T = CompanionConfig;
    m.Field("Profile", &T::Profile);
    m.Field("RemoteSupportCommand", &T::RemoteSupportCommand);
    m.Field("VolumeCommand", &T::VolumeCommand);
    m.Field("UdpPort", &T::UdpPort);
    m.Field("UdpAddress", &T::UdpAddress);
  }

  // The file's settings; all absent when there is no file. Throws std::runtime_error for a file
  // that cannot be read, is not a settings object, or that another user owns or may change
  // (its commands are run).
  static CompanionConfig Load(const std::filesystem::path& path);
};

// A command's program and arguments: the text split at white space.
std::vector<std::string> SplitCommand(std::string_view command);

class Companion {
 public:
  explicit Companion(CompanionConfig config);
  ~Companion();  // stops the UDP client
  Companion(const Companion&) = delete;
  Companion& operator=(const Companion&) = delete;

  // The reply set to one request.
  BridgeValueSet Handle(const BridgeValueSet& request);
  // Answers the terminal's requests on `stream` and relays datagrams to it, until the terminal
  // closes the connection.
  void Serve(BridgeStream& stream);

  // The UDP port the client is bound to, 0 while it is not running.
  uint16_t UdpPort() const { return udpPort_.load(); }

 private:
  BridgeValueSet GetProfile();
  BridgeValueSet StartRemoteSupport();
  BridgeValueSet Granted();
  BridgeValueSet VolumeMax();
  BridgeValueSet StartUdpClient();
  void StopUdpClient();
  void Relay(int fd);

  CompanionConfig config_;
  std::mutex relayMutex_;
  BridgeStream* relayTo_ = nullptr;
  uint64_t nextRelayId_ = 0;

  std::mutex udpMutex_;
  std::thread udpThread_;
  int udpWake_ = -1;
  std::atomic<uint16_t> udpPort_{0};
};

}  // namespace velk::companion
