#pragma once
// The channel between the terminal and its companion program, and the two requests the
// terminal sends over it.
//
// The terminal listens on a Unix domain socket (BridgeServer) in a folder that only its user
// may enter; the companion program, started by the terminal, connects. Only a peer running as
// the terminal's own user is accepted (SO_PEERCRED), and only one at a time. The accepted
// connection is Bridge::Connection() until the peer goes away; then every request still waiting
// fails at once, "Connection reset" is recorded and the connection becomes none. A request
// that gets no reply within Bridge::RequestTimeLimit fails too; the connection stays.
//
// Frames are JSON objects, one per line (UTF-8, at most MaxFrameBytes):
//   {"id":7,"request":{"arg":"Loopback"}}                   a request (either direction)
//   {"id":7,"response":{"result":true,"error":""}}          its reply set
//   {"id":7,"response":null,"status":"Unknown command"}     a reply without a reply set
// The values of a set are texts, booleans or numbers, kept in their order; other JSON values
// are not carried. Requests from the companion program ({"udp": text}) get no reply; they are
// raised as Bridge::RequestReceived on the channel's own thread.
#include <sys/types.h>

#include <QCoroTask>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "model/core/Event.h"

namespace velk {

// A key/value set in insertion order; a key appears once. Values are texts, booleans or numbers.
class BridgeValueSet {
 public:
  using Value = std::variant<std::string, bool, double>;
  using Entry = std::pair<std::string, Value>;

  BridgeValueSet() = default;
  BridgeValueSet(std::initializer_list<Entry> entries);

  // Replaces the value of an existing key in place, else appends.
  void Set(std::string key, Value value);
  // None when the key is absent.
  const Value* Find(std::string_view key) const;
  const std::vector<Entry>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

  friend bool operator==(const BridgeValueSet&, const BridgeValueSet&) = default;

 private:
  std::vector<Entry> entries_;
};

// The companion program's answer to one request.
struct BridgeResponse {
  std::optional<BridgeValueSet> Message;  // none: the request could not be handled
  std::string Status = "Success";         // why there is no reply set
};

class BridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One connection to the companion program.
class BridgeChannel {
 public:
  // The response (null when there is none), or the failure.
  using ReplyHandler = std::function<void(std::shared_ptr<const BridgeResponse> response, std::exception_ptr failure)>;
  virtual ~BridgeChannel() = default;
  // Sends a request. `onReply` is called once, from any thread (possibly before SendMessage
  // returns): when the reply arrives or the connection ends. The channel sets no time limit;
  // Bridge's requests stop waiting after Bridge::RequestTimeLimit.
  virtual void SendMessage(const BridgeValueSet& request, ReplyHandler onReply) = 0;
};

// ---------------------------------------------------------------------------
// Wire frames

struct BridgeFrame {
  enum class Kind { Request, Response };
  Kind Type = Kind::Request;
  uint64_t Id = 0;
  std::optional<BridgeValueSet> Values;  // a response without a reply set has none
  std::string Status;                    // of a response without a reply set
};

// The frame's line, without the line break.
std::string EncodeBridgeFrame(const BridgeFrame& frame);
// None for a line that is not a frame.
std::optional<BridgeFrame> DecodeBridgeFrame(std::string_view line);

// A connected stream socket carrying frames; both ends use it.
class BridgeStream {
 public:
  static constexpr std::size_t MaxFrameBytes = 1 << 20;

  explicit BridgeStream(int fd);  // takes ownership of the socket
  ~BridgeStream();
  BridgeStream(const BridgeStream&) = delete;
  BridgeStream& operator=(const BridgeStream&) = delete;

  // Connects to a listening socket. Throws std::system_error.
  static std::unique_ptr<BridgeStream> Connect(const std::filesystem::path& socketPath);

  // Waits for the next frame; false at the end of the stream, on an error or after Shutdown.
  // Lines that are not frames, or are longer than MaxFrameBytes, are skipped.
  bool ReadFrame(BridgeFrame& frame);
  // Writes one frame whole; false when it cannot (the peer is gone or stopped reading for
  // several seconds). Safe from any thread.
  bool WriteFrame(const BridgeFrame& frame);
  // Ends both directions; a waiting ReadFrame returns false.
  void Shutdown();
  int Fd() const { return fd_; }
  // The user id of the peer process, or none.
  std::optional<uid_t> PeerUid() const;

 private:
  int fd_;
  std::mutex writeMutex_;
  std::string buffer_;
  bool skipping_ = false;
};

// ---------------------------------------------------------------------------
// The terminal's end: listens and serves one companion connection at a time.

class BridgeServer {
 public:
  struct PeerCredentials {
    pid_t Pid = 0;
    uid_t Uid = 0;
    gid_t Gid = 0;
  };
  // Reads the credentials of a connected peer (the default: SO_PEERCRED).
  using CredentialsSource = std::function<std::optional<PeerCredentials>(int fd)>;

  BridgeServer();
  ~BridgeServer();  // stops
  BridgeServer(const BridgeServer&) = delete;
  BridgeServer& operator=(const BridgeServer&) = delete;

  // Prepares the socket's folder (Bridge::PrepareSocketFolder), replaces a socket left by an
  // earlier run and listens. A lock file beside the socket ("<socket>.lock") is held while
  // listening. Throws std::system_error or std::runtime_error with a plain sentence, among
  // others when another terminal is listening there.
  void Start(const std::filesystem::path& socketPath);
  // Closes the connection (which then ends as when the peer goes away), stops listening and
  // removes the socket. Safe to call twice.
  void Stop();
  const std::filesystem::path& SocketPath() const { return path_; }
  // Peers turned away: another user, or a second peer while one is connected.
  std::size_t RefusedCount() const { return refused_.load(); }

  void SetCredentialsSourceForTests(CredentialsSource source);

 private:
  class SocketChannel;
  void AcceptLoop();
  void Admit(int fd);
  void Serve(const std::shared_ptr<SocketChannel>& channel);

  std::filesystem::path path_;
  int listenFd_ = -1;
  int wakeFd_ = -1;
  int lockFd_ = -1;
  std::thread acceptor_;
  std::mutex mutex_;
  std::shared_ptr<SocketChannel> current_;
  std::thread reader_;
  CredentialsSource credentials_;
  std::atomic<std::size_t> refused_{0};
};

// ---------------------------------------------------------------------------

class Bridge {
 public:
  // How long a request waits for its reply; then it fails as when the connection is lost.
  static constexpr std::chrono::seconds RequestTimeLimit{5};

  // The connection to the companion program, or none.
  static std::shared_ptr<BridgeChannel> Connection();
  static void SetConnection(std::shared_ptr<BridgeChannel> connection);

  // Each request from the companion program, raised on the channel's thread. A subscriber's
  // failure is ignored.
  static inline Event<const BridgeValueSet&> RequestReceived;
  // The companion program connected, or its connection ended ("Connection reset" recorded
  // first); raised on the channel's threads.
  static inline Event<> Connected;
  static inline Event<> Disconnected;

  // Sends the command and tells whether the companion program says it did it: true exactly
  // when the reply's "result" is the boolean true. Every step and failure is "Bridge" telemetry;
  // nothing is thrown. Started on the UI thread, resumes there.
  static QCoro::Task<bool> SendToBridgeAsync(std::string arg,
                                             std::vector<std::pair<std::string, std::string>> valueSets = {});
  // Sends the command and gives the reply's "message" text, or none.
  static QCoro::Task<std::optional<std::string>> RequestFromBridgeAsync(std::string arg);

  // "$XDG_RUNTIME_DIR/velkpos/bridge.sock", or "run/bridge.sock" in the local folder when that
  // variable is unset. The companion program finds the socket the same way.
  static std::filesystem::path DefaultSocketPath();
  // Creates the folder with mode 0700, or checks an existing one: a real folder (not a link)
  // of this user, its mode tightened to 0700. Throws std::runtime_error otherwise.
  static void PrepareSocketFolder(const std::filesystem::path& folder);

  // None restores RequestTimeLimit.
  static void SetRequestTimeLimitForTests(std::optional<std::chrono::milliseconds> limit);
  // No connection, no subscribers and the usual time limit.
  static void ResetForTests();
};

}  // namespace velk
