/*
 * Answers the terminal's commands on one thread and forwards UDP datagrams to it on another. Serve
 * reads request frames, Handle picks a member function by the command's name, and its result goes
 * back under the request's id. StartUdpClient binds the socket and starts the thread that runs
 * Relay, which writes to whatever stream Serve has registered in relayTo_. relayMutex_ guards that
 * pointer and the relay ids, while udpMutex_ guards starting and stopping the client. The settings
 * are checked on loading because two of them name programs to run.
 */
#include "companion/Companion.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>

#include "model/LocalFolder.h"

extern char** environ;

namespace velk::companion {
namespace {

using namespace std::chrono_literals;

// The longest VolumeMax waits for its program. Serve handles requests one after another, so this
// is also how long a volume command can hold up the next reply.
constexpr auto kVolumeCommandTime = 10s;

// Builds the reply of commands that return no data; "error" is present in both cases and empty on
// success.
BridgeValueSet Done(bool result, std::string error = {}) { return {{"result", result}, {"error", std::move(error)}}; }

// Starts a program with its arguments (no shell); its process id. Throws std::runtime_error.
pid_t Spawn(const std::string& command, const char* setting) {
  const auto argv = SplitCommand(command);
  if (argv.empty()) throw std::runtime_error(std::string("The setting ") + setting + " is empty");
  std::vector<char*> args;
  // The pointers refer to the strings in argv, so argv has to stay alive and unchanged until
  // posix_spawnp returns.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument array of posix_spawnp must end with a null pointer.
  args.push_back(nullptr);
  pid_t pid = 0;
  // The program is looked up in PATH. The error code is the return value, not errno, hence
  // strerror(rc) below.
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) throw std::runtime_error("Cannot start " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

// Collects the child's exit status whenever it ends.
void ReapLater(pid_t pid) {
  // A child that nobody waits for stays a zombie, so a detached thread blocks in waitpid. It
  // captures only the pid, so it may outlive the Companion.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Asks the kernel for the bound port, which matters when the configured port is 0 and the kernel
// picks a free one. Returns 0 on failure.
uint16_t LocalPort(int fd) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
  return ntohs(local.sin_port);
}

}  // namespace

CompanionConfig CompanionConfig::Load(const std::filesystem::path& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    // A missing file is a normal case and gives settings that are all absent; other stat errors
    // are reported.
    if (errno == ENOENT) return {};
    throw std::system_error(errno, std::generic_category(), "Cannot read " + path.string());
  }
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(path.string() + " is not a file");
  // The owner must be the effective user, and the mask 022 covers the write bits of group and
  // others: mode 0644 passes, 0664 leaves 020 and is refused.
  if (st.st_uid != ::geteuid() || (st.st_mode & 022) != 0)
    throw std::runtime_error(path.string() + " may be changed by another user; it is not used");
  const auto text = ReadLocalFile(path, 64 * 1024);
  if (!text) return {};
  try {
    return json::Deserialize<CompanionConfig>(*text);
  } catch (const std::exception& e) {
    throw std::runtime_error(path.string() + " is not a settings object: " + e.what());
  }
}

// Quotes have no special meaning, so an argument cannot contain a space: a "b c" gives three
// parts. Leading, trailing and repeated spaces yield no empty parts, and blank text gives an empty
// vector, which Spawn refuses. The casts to unsigned char are needed because isspace is undefined
// for negative values.
std::vector<std::string> SplitCommand(std::string_view command) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && std::isspace(static_cast<unsigned char>(command[i]))) ++i;
    const std::size_t start = i;
    while (i < command.size() && !std::isspace(static_cast<unsigned char>(command[i]))) ++i;
    if (i > start) parts.emplace_back(command.substr(start, i - start));
  }
  return parts;
}

Companion::Companion(CompanionConfig config) : config_(std::move(config)) {}

// The relay thread uses this object's members, and destroying a joinable std::thread ends the
// program, so the thread is joined first.
Companion::~Companion() { StopUdpClient(); }

BridgeValueSet Companion::Handle(const BridgeValueSet& request) {
  struct Command {
    std::string_view Name;
    BridgeValueSet (Companion::*Run)();
  };
  // Names are matched exactly, including case. A new command needs a row here and a member
  // function without parameters.
  static constexpr Command kCommands[] = {
      {"GetVelkProfile", &Companion::GetProfile},     {"Teamviewer", &Companion::StartRemoteSupport},
      {"Loopback", &Companion::Granted},              {"VolumeMax", &Companion::VolumeMax},
      {"MoveSecondDisplay", &Companion::Granted},     {"StartUDPClient", &Companion::StartUdpClient},
  };
  const auto* arg = request.Find("arg");
  // A missing "arg" and one that is not a string both end up as a null name.
  const std::string* name = arg ? std::get_if<std::string>(arg) : nullptr;
  if (!name) return Done(false, "The request names no command");
  for (const auto& c : kCommands)
    if (c.Name == *name) return (this->*c.Run)();
  return Done(false, "Unknown command: " + *name);
}

BridgeValueSet Companion::GetProfile() {
  if (!config_.Profile || config_.Profile->empty())
    return {{"error", std::string("No installation profile is configured (Profile)")}};
  return {{"message", *config_.Profile}, {"error", std::string()}};
}

BridgeValueSet Companion::StartRemoteSupport() {
  if (!config_.RemoteSupportCommand)
    return Done(false, "No remote-support command is configured (RemoteSupportCommand)");
  try {
    // Success means only that the program was started; its exit status is collected but not
    // reported.
    ReapLater(Spawn(*config_.RemoteSupportCommand, "RemoteSupportCommand"));
    return Done(true);
  } catch (const std::exception& e) {
    return Done(false, e.what());
  }
}

BridgeValueSet Companion::Granted() { return Done(true); }

BridgeValueSet Companion::VolumeMax() {
  if (!config_.VolumeCommand) return Done(true);  // nothing to turn up here
  try {
    const pid_t pid = Spawn(*config_.VolumeCommand, "VolumeCommand");
    const auto deadline = std::chrono::steady_clock::now() + kVolumeCommandTime;
    for (;;) {
      int status = 0;
      // WNOHANG makes waitpid return 0 while the child still runs, so the loop can check the
      // deadline between polls 20 ms apart.
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Done(true);
        return Done(false, "The volume command failed");
      }
      if (done < 0 && errno != EINTR) return Done(false, "The volume command was lost");
      if (std::chrono::steady_clock::now() > deadline) {
        // The program is not killed at the deadline; it runs on and is reaped when it ends.
        ReapLater(pid);
        return Done(false, "The volume command did not finish in time");
      }
      std::this_thread::sleep_for(20ms);
    }
  } catch (const std::exception& e) {
    return Done(false, e.what());
  }
}

BridgeValueSet Companion::StartUdpClient() {
  std::lock_guard lock(udpMutex_);
  if (udpThread_.joinable()) return Done(true);  // already listening
  if (!config_.UdpPort) return Done(false, "No UDP port is configured (UdpPort)");
  // Checked before the cast to uint16_t below, which would silently turn 70000 into 4464.
  if (*config_.UdpPort < 0 || *config_.UdpPort > 65535) return Done(false, "UdpPort is not a port number");
  const std::string address = config_.UdpAddress.value_or("0.0.0.0");
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(uint16_t(*config_.UdpPort));
  if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1)
    return Done(false, "UdpAddress is not an IPv4 address: " + address);

  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Done(false, std::string("Cannot create a UDP socket: ") + std::strerror(errno));
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);  // other listeners of the broadcasts
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    // Saved before close, which may change errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    return Done(false, "Cannot listen on UDP port " + std::to_string(*config_.UdpPort) + ": " + why);
  }
  // Relay sleeps in poll without a timeout; this event is what lets StopUdpClient wake it.
  udpWake_ = ::eventfd(0, EFD_CLOEXEC);
  if (udpWake_ < 0) {
    ::close(fd);
    return Done(false, "Cannot create the UDP client's wake-up event");
  }
  udpPort_ = LocalPort(fd);
  // Relay now owns fd and closes it on its way out. udpWake_ is set before the thread starts, so
  // Relay can read it without udpMutex_.
  udpThread_ = std::thread([this, fd] { Relay(fd); });
  return Done(true);
}

void Companion::StopUdpClient() {
  std::lock_guard lock(udpMutex_);
  if (!udpThread_.joinable()) return;
  const uint64_t one = 1;
  (void)!::write(udpWake_, &one, sizeof one);
  // Joining with udpMutex_ held cannot deadlock on that mutex, since Relay takes only relayMutex_.
  // The event is closed only after the join, because Relay polls it until then.
  udpThread_.join();
  ::close(udpWake_);
  udpWake_ = -1;
  udpPort_ = 0;
}

void Companion::Relay(int fd) {
  // Larger than the biggest IPv4 UDP payload of 65507 bytes, so recv does not cut a datagram
  // short.
  std::vector<char> buffer(65536);
  for (;;) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {udpWake_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // The wake-up is tested first, so a stop is not delayed by datagrams still queued.
    if (fds[1].revents) break;
    if (!fds[0].revents) continue;
    const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) break;
    if (n == 0) continue;
    // Held during the write as well, so Serve cannot clear relayTo_ and return while its stream is
    // in use here.
    std::lock_guard lock(relayMutex_);
    if (!relayTo_) continue;  // no terminal connected: the datagram is dropped
    relayTo_->WriteFrame(BridgeFrame{BridgeFrame::Kind::Request, ++nextRelayId_,
                                     BridgeValueSet{{"udp", std::string(buffer.data(), std::size_t(n))}}, {}});
  }
  ::close(fd);
}

void Companion::Serve(BridgeStream& stream) {
  {
    std::lock_guard lock(relayMutex_);
    relayTo_ = &stream;
  }
  BridgeFrame frame;
  while (stream.ReadFrame(frame)) {
    // Datagrams go out as requests of our own, so frames of other kinds, such as replies to them,
    // are skipped here.
    if (frame.Type != BridgeFrame::Kind::Request || !frame.Values) continue;
    stream.WriteFrame(BridgeFrame{BridgeFrame::Kind::Response, frame.Id, Handle(*frame.Values), {}});
  }
  // Waits for a relay write in progress; afterwards Relay drops datagrams until another Serve
  // registers a stream.
  std::lock_guard lock(relayMutex_);
  relayTo_ = nullptr;
}

}  // namespace velk::companion
