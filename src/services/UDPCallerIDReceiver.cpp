/*
 * Receives UDP datagrams on one background thread, decodes them from UTF-7 to UTF-8, keeps the
 * latest for callers that ask, and announces the longer ones through an event. One mutex
 * serialises start and stop; a second guards the latest message, so reading it does not wait for a
 * thread to be joined. The thread sleeps in poll on two descriptors, the socket and an eventfd; a
 * stop clears the listening flag and writes to the eventfd to wake it. Decoding gathers Base64
 * bits into UTF-16 units, which a second pass turns into UTF-8.
 */
#include "model/core/Utf8.h"
#include "services/UDPCallerIDReceiver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "model/LoggingService.h"

namespace velk {
namespace {

// control guards worker, address and port; lastMutex guards the two received members. The loop's
// own code locks only lastMutex, so a stop can hold control while it joins the worker.
struct State {
  std::mutex control;  // start and stop
  std::thread worker;
  std::atomic<bool> listening{false};
  std::atomic<uint16_t> boundPort{0};
  int wakeFd = -1;
  std::string address = "0.0.0.0";
  uint16_t port = UDPCallerIDReceiver::NListenPort;

  std::mutex lastMutex;
  std::string received;
  std::vector<uint8_t> receivedBytes;
};

// Never destroyed: the worker may still run when the process ends.
State& S() {
  static State* state = [] {
    auto* s = new State();
    s->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return s;
  }();
  return *state;
}

void DrainWake(int fd) {
  uint64_t count = 0;
  // Reading an eventfd returns its count and resets it to zero; the next read fails with EAGAIN,
  // which ends this loop. On a blocking descriptor that second read would hang.
  while (::read(fd, &count, sizeof count) > 0) {
  }
}

int OpenSocket(const std::string& address, uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create the caller-ID socket");
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
    ::close(fd);
    throw std::invalid_argument("Not an IPv4 address for caller ID: " + address);
  }
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    // close may overwrite errno, so the bind error is saved first.
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(),
                            "Unable to listen for caller ID on UDP port " + std::to_string(port));
  }
  return fd;
}

// With port 0 the system picks the port at bind, so the real number has to be asked of the socket.
uint16_t LocalPort(int fd) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
  return ntohs(local.sin_port);
}

void Listen(std::string address, uint16_t port) {
  auto& s = S();
  int fd = -1;
  // An exception that left a thread's function would terminate the process; caught here, it
  // becomes a log entry and the cleanup at the end still runs.
  try {
    fd = OpenSocket(address, port);
    s.boundPort = LocalPort(fd);
    // Larger than the biggest IPv4 UDP payload, 65507 bytes, so recv cannot cut a datagram short.
    std::vector<uint8_t> buffer(65536);
    while (s.listening.load()) {
      pollfd fds[2] = {{fd, POLLIN, 0}, {s.wakeFd, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        throw std::system_error(errno, std::generic_category(), "Waiting for caller-ID datagrams failed");
      }
      // The wake-up is looked at before the socket, so a stop wins over datagrams still queued.
      if (fds[1].revents) break;
      if (!fds[0].revents) continue;
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        throw std::system_error(errno, std::generic_category(), "Receiving a caller-ID datagram failed");
      }
      std::vector<uint8_t> bytes(buffer.begin(), buffer.begin() + n);
      std::string text = UDPCallerIDReceiver::DecodeUtf7(bytes);
      {
        // The lock ends before Raise, so a subscriber can call ReceivedMessage without deadlock.
        // The text is copied because Raise still needs it.
        std::lock_guard lock(s.lastMutex);
        s.received = text;
        s.receivedBytes = std::move(bytes);
      }
      // A 4-byte datagram is stored but goes no further; a 5-byte one is announced.
      if (std::size_t(n) <= UDPCallerIDReceiver::MINMESSAGELENGTH) continue;
      try {
        UDPCallerIDReceiver::DataReceived.Raise(nullptr, text);
      } catch (const std::exception& e) {
        LoggingService::LogCallerIDEvent(e);  // the next call is still announced
      } catch (...) {
        LoggingService::LogCallerIDEvent(std::runtime_error("A caller-ID subscriber failed"));
      }
    }
  } catch (const std::exception& e) {
    LoggingService::LogCallerIDEvent(e);
  }
  if (fd >= 0) ::close(fd);
  s.boundPort = 0;
  s.listening = false;
}

constexpr int8_t Base64Value(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return int8_t(c - 'A');
  if (c >= 'a' && c <= 'z') return int8_t(c - 'a' + 26);
  if (c >= '0' && c <= '9') return int8_t(c - '0' + 52);
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const std::vector<char16_t>& units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (uint32_t(units[i + 1]) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

}  // namespace

std::string UDPCallerIDReceiver::DecodeUtf7(std::span<const uint8_t> bytes) {
  std::vector<char16_t> units;
  units.reserve(bytes.size());
  bool inRun = false;
  bool runStart = false;  // nothing decoded yet in this run
  uint32_t bits = 0;
  int bitCount = 0;
  for (const uint8_t b : bytes) {
    if (inRun) {
      const int8_t v = Base64Value(b);
      if (v >= 0) {
        // Example "+AOk-": A, O and k are 0, 14 and 36, so bits becomes 0, 14, then 932 with
        // bitCount 18. That yields 932 >> 2 = 0xE9 and leaves two bits over.
        bits = (bits << 6) | uint32_t(v);
        bitCount += 6;
        if (bitCount >= 16) {
          bitCount -= 16;
          units.push_back(char16_t((bits >> bitCount) & 0xFFFF));
        }
        bits &= (1u << bitCount) - 1;
        runStart = false;
        continue;
      }
      // The run ends; left-over bits are dropped. "+-" stands for "+", and a "-" that closes a
      // run is absorbed; any other character is itself.
      inRun = false;
      if (b == '-') {
        if (runStart) units.push_back(u'+');
        continue;
      }
    }
    // A "+" inside a run does not get here: there it is the Base64 digit 62.
    if (b == '+') {
      inRun = true;
      runStart = true;
      bits = 0;
      bitCount = 0;
      continue;
    }
    units.push_back(char16_t(b));  // ASCII as itself, other bytes as the character of that number
  }
  return Utf16ToUtf8(units);
}

void UDPCallerIDReceiver::StartListening() {
  auto& s = S();
  std::lock_guard lock(s.control);
  if (s.listening.load()) return;
  // Joined before the flag is set: an ending loop stores false as its last step, which could
  // otherwise undo the true below.
  if (s.worker.joinable()) s.worker.join();  // a loop that has ended
  DrainWake(s.wakeFd);
  s.listening = true;
  // The thread gets its own copies, so a changed endpoint counts only from the next start.
  s.worker = std::thread(Listen, s.address, s.port);
}

void UDPCallerIDReceiver::StopListening() {
  auto& s = S();
  std::lock_guard lock(s.control);
  // poll waits without a time limit, so the flag alone would go unnoticed until a datagram came;
  // the write wakes it. Not to be called from a DataReceived subscriber: the worker would have to
  // join itself.
  s.listening = false;
  const uint64_t one = 1;
  (void)!::write(s.wakeFd, &one, sizeof one);
  if (s.worker.joinable()) s.worker.join();
  DrainWake(s.wakeFd);
}

bool UDPCallerIDReceiver::Listening() { return S().listening.load(); }

std::string UDPCallerIDReceiver::ReceivedMessage() {
  auto& s = S();
  std::lock_guard lock(s.lastMutex);
  return s.received;
}

std::vector<uint8_t> UDPCallerIDReceiver::ReceviedMessageByte() {
  auto& s = S();
  std::lock_guard lock(s.lastMutex);
  return s.receivedBytes;
}

void UDPCallerIDReceiver::SetListenEndpointForTests(std::string address, uint16_t port) {
  auto& s = S();
  std::lock_guard lock(s.control);
  s.address = std::move(address);
  s.port = port;
}

uint16_t UDPCallerIDReceiver::BoundPort() { return S().boundPort.load(); }

void UDPCallerIDReceiver::ResetForTests() {
  // Called before control is taken below, because it locks that non-recursive mutex itself.
  StopListening();
  DataReceived.Clear();
  auto& s = S();
  {
    std::lock_guard lock(s.control);
    s.address = "0.0.0.0";
    s.port = NListenPort;
  }
  std::lock_guard lock(s.lastMutex);
  s.received.clear();
  s.receivedBytes.clear();
}

}  // namespace velk
