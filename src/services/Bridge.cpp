/*
 * Exchanges string, bool and number values with a companion program as newline-ended JSON frames
 * over a Unix socket. The accept thread admits one peer at a time, publishes its channel as the
 * current connection and starts a reader thread. That reader matches replies to waiting requests
 * by id and raises the peer's own requests as events. Outgoing requests run as coroutines that
 * register a handler and wait for a reply, a lost connection or the time limit. Stopping ends the
 * accept thread before the reader, so no new channel can appear meanwhile.
 */
#include "services/Bridge.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <system_error>
#include <unistd.h>

#include "model/LocalFolder.h"
#include "model/LoggingService.h"
#include "model/core/Json.h"
#include "model/core/OwnedWait.h"

namespace velk {
namespace {

// Reads errno when called, so nothing that could change it may come between the failing call and
// this one.
[[noreturn]] void ThrowErrno(const std::string& what) { throw std::system_error(errno, std::generic_category(), what); }

sockaddr_un SocketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // Equality is refused too, because the copy below includes the terminating zero.
  if (text.size() >= sizeof address.sun_path)
    throw std::system_error(ENAMETOOLONG, std::generic_category(), "The socket path is too long: " + text);
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// ---------------------------------------------------------------------------
// Frames

void WriteValues(json::Writer& w, const BridgeValueSet& values) {
  w.BeginObject();
  for (const auto& [key, value] : values.Entries()) {
    w.Key(key);
    if (const auto* text = std::get_if<std::string>(&value)) w.String(*text);
    else if (const auto* flag = std::get_if<bool>(&value)) w.Bool(*flag);
    else w.Double(std::get<double>(value));
  }
  w.EndObject();
}

// Fails on a number that a double cannot hold; a repeated key keeps its last value.
BridgeValueSet ReadValues(json::Reader& r) {
  BridgeValueSet values;
  r.BeginObject();
  std::string_view key;
  while (r.NextKey(key)) {
    // Copied before the value is read, so the name does not depend on how long the reader keeps
    // its view valid.
    std::string name(key);
    switch (r.Peek()) {
      case json::TokenKind::String: values.Set(std::move(name), std::string(r.ReadString())); break;
      case json::TokenKind::Bool: values.Set(std::move(name), r.ReadBool()); break;
      case json::TokenKind::Number: {
        const auto text = r.ReadNumberText();
        double number = 0;
        const auto end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, number);
        // The whole text must convert: 1e999 is out of range and fails the frame instead of being
        // stored as another number.
        if (ec != std::errc() || ptr != end) r.Fail("a number out of range");
        values.Set(std::move(name), number);
        break;
      }
      default: r.SkipValue();  // null, objects and arrays are not carried
    }
  }
  return values;
}

// ---------------------------------------------------------------------------
// The connection handed to Bridge: requests go out on the stream, replies are matched by id.

std::mutex& ConnectionMutex() {
  static std::mutex m;
  return m;
}
// Read and changed only while ConnectionMutex is held.
std::shared_ptr<BridgeChannel>& CurrentConnection() {
  static std::shared_ptr<BridgeChannel> c;
  return c;
}

// The time limit of each request (tests shorten it).
std::atomic<int64_t>& TimeLimitMs() {
  static std::atomic<int64_t> ms{std::chrono::milliseconds(Bridge::RequestTimeLimit).count()};
  return ms;
}

// Clears the current connection when it is `connection`; true when it was.
bool ClearConnectionIf(const BridgeChannel* connection) {
  // Comparing and clearing under one lock leaves a connection that was set in the meantime in
  // place.
  std::lock_guard lock(ConnectionMutex());
  if (CurrentConnection().get() != connection) return false;
  CurrentConnection().reset();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// BridgeValueSet

BridgeValueSet::BridgeValueSet(std::initializer_list<Entry> entries) {
  // Going through Set makes a repeated key keep its first position and take its last value.
  for (const auto& e : entries) Set(e.first, e.second);
}

// Replaces the value in place or appends, so keys stay unique and in insertion order.
void BridgeValueSet::Set(std::string key, BridgeValueSet::Value value) {
  for (auto& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the set: it is good only while the set lives and is not changed. Null
// means the key is absent.
const BridgeValueSet::Value* BridgeValueSet::Find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

// A reply without values reads {"id":7,"response":null,"status":"Failure"}. The status is left out
// when values are present.
std::string EncodeBridgeFrame(const BridgeFrame& frame) {
  json::Writer w(json::Style::Plain);
  w.BeginObject();
  w.Key("id");
  // Written as raw digits, since a double would lose exactness above 2^53.
  w.Raw(std::to_string(frame.Id));
  w.Key(frame.Type == BridgeFrame::Kind::Request ? "request" : "response");
  if (frame.Values) {
    WriteValues(w, *frame.Values);
  } else {
    w.Null();
    if (frame.Type == BridgeFrame::Kind::Response) {
      w.Key("status");
      w.String(frame.Status);
    }
  }
  w.EndObject();
  return w.Take();
}

// Gives nothing for a line that is not a valid frame, so one bad line costs only itself. Unknown
// keys are skipped.
std::optional<BridgeFrame> DecodeBridgeFrame(std::string_view line) {
  try {
    json::Reader r(line);
    if (r.Peek() != json::TokenKind::Object) return std::nullopt;
    BridgeFrame frame;
    bool haveId = false, haveKind = false;
    r.BeginObject();
    std::string_view key;
    while (r.NextKey(key)) {
      if (key == "id" && r.Peek() == json::TokenKind::Number) {
        const auto text = r.ReadNumberText();
        const auto end = text.data() + text.size();
        const auto [ptr, ec] = std::from_chars(text.data(), end, frame.Id);
        // An id such as 1.5 is only partly consumed and does not count, which rejects the frame.
        haveId = ec == std::errc() && ptr == end;
      } else if ((key == "request" || key == "response") && !haveKind) {
        // The first "request" or "response" key decides the kind; a later one falls through to
        // SkipValue.
        haveKind = true;
        frame.Type = key == "request" ? BridgeFrame::Kind::Request : BridgeFrame::Kind::Response;
        if (r.Peek() == json::TokenKind::Object) frame.Values = ReadValues(r);
        else if (!r.TryNull()) return std::nullopt;
      } else if (key == "status" && r.Peek() == json::TokenKind::String) {
        frame.Status = std::string(r.ReadString());
      } else {
        r.SkipValue();
      }
    }
    r.ExpectEnd();
    // A request always carries its values.
    if (!haveId || !haveKind || (frame.Type == BridgeFrame::Kind::Request && !frame.Values)) return std::nullopt;
    return frame;
  } catch (const json::JsonError&) {
    return std::nullopt;
  }
}

// ---------------------------------------------------------------------------
// BridgeStream

BridgeStream::BridgeStream(int fd) : fd_(fd) {
  // A peer that stops reading must not hold a writer for ever.
  timeval timeout{5, 0};
  // After five seconds without progress send fails, and WriteFrame then returns false.
  setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

BridgeStream::~BridgeStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<BridgeStream> BridgeStream::Connect(const std::filesystem::path& socketPath) {
  const sockaddr_un address = SocketAddress(socketPath);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) ThrowErrno("Cannot create a socket");
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // Saved before close, which may overwrite errno.
    const int error = errno;
    ::close(fd);
    throw std::system_error(error, std::generic_category(), "Cannot connect to " + socketPath.string());
  }
  // From here the stream owns the descriptor and closes it.
  return std::make_unique<BridgeStream>(fd);
}

// Blocks until a readable frame arrives; false means the peer has closed or the read failed. Bytes
// after the first newline stay in buffer_ for the next call. The buffer has no lock, so only one
// thread may read.
bool BridgeStream::ReadFrame(BridgeFrame& frame) {
  for (;;) {
    std::size_t newline;
    while ((newline = buffer_.find('\n')) != std::string::npos) {
      // Set when the start of this line was thrown away, so the rest up to the newline must go as
      // well.
      const bool skip = skipping_;
      skipping_ = false;
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      if (skip) continue;  // the end of an over-long line
      if (auto decoded = DecodeBridgeFrame(line)) {
        frame = std::move(*decoded);
        return true;
      }
    }
    // No newline is left in the buffer here, so it holds one unfinished line. Testing before each
    // read limits the buffer to MaxFrameBytes plus one chunk of 16384 bytes.
    if (buffer_.size() > MaxFrameBytes) {
      buffer_.clear();
      skipping_ = true;
    }
    char chunk[16384];
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    buffer_.append(chunk, std::size_t(n));
  }
}

bool BridgeStream::WriteFrame(const BridgeFrame& frame) {
  std::string line = EncodeBridgeFrame(frame);
  line += '\n';
  // Held for the whole line, because send may take only part of it and another thread's frame
  // could otherwise land in the middle.
  std::lock_guard lock(writeMutex_);
  std::size_t sent = 0;
  while (sent < line.size()) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process.
    const ssize_t n = ::send(fd_, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

// Wakes a thread blocked in recv but leaves the descriptor open, so its number cannot be reused
// while that thread still holds it.
void BridgeStream::Shutdown() { ::shutdown(fd_, SHUT_RDWR); }

std::optional<uid_t> BridgeStream::PeerUid() const {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return std::nullopt;
  return cred.uid;
}

// ---------------------------------------------------------------------------
// BridgeServer

class BridgeServer::SocketChannel final : public BridgeChannel {
 public:
  explicit SocketChannel(int fd) : stream_(fd) {}

  // Every request is answered through its handler at most once: by a reply, by a failed write or
  // by Close. The handler may run on the calling thread before this returns, or on the reader's
  // thread.
  void SendMessage(const BridgeValueSet& request, ReplyHandler onReply) override {
    uint64_t id = 0;
    bool closed = false;
    {
      std::lock_guard lock(mutex_);
      closed = closed_;
      if (!closed) {
        id = ++nextId_;
        // Registered before the frame is written, because the reply can reach the reader thread
        // before WriteFrame returns.
        pending_.emplace(id, std::move(onReply));
      }
    }
    if (closed) {
      // The handler was not moved in this case, so it can still be called, and outside the lock.
      onReply(nullptr, std::make_exception_ptr(BridgeError("Connection reset")));
      return;
    }
    if (stream_.WriteFrame(BridgeFrame{BridgeFrame::Kind::Request, id, request, {}})) return;
    // Empty when Close has already taken and failed this request in the meantime.
    if (auto handler = Take(id))
      handler(nullptr, std::make_exception_ptr(BridgeError("The request could not be sent to the companion program")));
  }

  BridgeStream& Stream() { return stream_; }

  void Deliver(uint64_t id, std::shared_ptr<const BridgeResponse> response) {
    // An unknown id: not a request of ours, or one that has already failed.
    if (auto handler = Take(id)) handler(std::move(response), nullptr);
  }

  // Fails every waiting request; later requests fail at once.
  void Close() {
    // The handlers are moved out and called without the lock, so one that sends again gets an
    // immediate failure and not a deadlock.
    std::map<uint64_t, ReplyHandler> waiting;
    {
      std::lock_guard lock(mutex_);
      // Set in the same locked step as the swap, so no request can slip in after the waiting ones
      // were collected.
      closed_ = true;
      waiting.swap(pending_);
    }
    const auto failure = std::make_exception_ptr(BridgeError("Connection reset"));
    for (auto& [id, handler] : waiting) handler(nullptr, failure);
  }

  bool Closed() {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  // Finding and removing under one lock is what lets only one of several competing outcomes have
  // the handler.
  ReplyHandler Take(uint64_t id) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(id);
    if (it == pending_.end()) return {};
    ReplyHandler handler = std::move(it->second);
    pending_.erase(it);
    return handler;
  }

  BridgeStream stream_;
  std::mutex mutex_;
  bool closed_ = false;
  uint64_t nextId_ = 0;
  // Requests sent but not yet answered, by id; stays empty once the channel is closed.
  std::map<uint64_t, ReplyHandler> pending_;
};

namespace {

std::optional<BridgeServer::PeerCredentials> SocketPeerCredentials(int fd) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return std::nullopt;
  return BridgeServer::PeerCredentials{cred.pid, cred.uid, cred.gid};
}

}  // namespace

BridgeServer::BridgeServer() : credentials_(SocketPeerCredentials) {}

// The threads use this object, so they must be joined before its members go.
BridgeServer::~BridgeServer() { Stop(); }

void BridgeServer::SetCredentialsSourceForTests(CredentialsSource source) {
  std::lock_guard lock(mutex_);
  credentials_ = source ? std::move(source) : CredentialsSource(SocketPeerCredentials);
}

// Takes the lock file, clears a leftover socket, listens, and starts the thread last. Start and
// Stop use the descriptors without a lock, so they must not run at the same time.
void BridgeServer::Start(const std::filesystem::path& socketPath) {
  if (listenFd_ >= 0) throw std::runtime_error("The companion channel is already listening");
  Bridge::PrepareSocketFolder(socketPath.parent_path());
  const sockaddr_un address = SocketAddress(socketPath);

  // The lock beside the socket tells a live terminal from a socket file left by an earlier run.
  const std::string lockPath = socketPath.string() + ".lock";
  // The kernel drops the lock when its holder exits, even after a crash, so a leftover lock file
  // does not block the next start. O_NOFOLLOW refuses a symbolic link in its place.
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock < 0) ThrowErrno("Cannot open " + lockPath);
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    throw std::runtime_error("Another terminal is listening on " + socketPath.string());
  }
  int fd = -1, wake = -1;
  auto fail = [&](const std::string& what) {
    // Saved first, since the closes below may change errno.
    const int error = errno;
    for (int f : {fd, wake, lock})
      if (f >= 0) ::close(f);
    throw std::system_error(error, std::generic_category(), what);
  };
  struct stat st{};
  // The socket may be removed only because the lock is held: no running terminal can own it. With
  // lstat a symbolic link counts as something in the way and is not deleted.
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      errno = EEXIST;
      fail(socketPath.string() + " is in the way of the companion socket");
    }
    ::unlink(socketPath.c_str());
  }
  fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) fail("Cannot create the companion socket");
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0)
    fail("Cannot listen on " + socketPath.string());
  wake = ::eventfd(0, EFD_CLOEXEC);
  if (wake < 0) fail("Cannot create the companion channel's wake-up event");
  // The members are set only after every step has succeeded, so a failed start leaves them as they
  // were. The thread starts after them because it reads them.
  path_ = socketPath;
  listenFd_ = fd;
  wakeFd_ = wake;
  lockFd_ = lock;
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// Does nothing when not listening, so it can be repeated. It must not run on the accept or reader
// thread, as a thread cannot join itself.
void BridgeServer::Stop() {
  if (listenFd_ < 0) return;
  // An eventfd takes writes of exactly this eight-byte type.
  const uint64_t one = 1;
  (void)!::write(wakeFd_, &one, sizeof one);
  if (acceptor_.joinable()) acceptor_.join();
  std::shared_ptr<SocketChannel> channel;
  {
    // Copied out so that the shutdown and the join below happen without the lock.
    std::lock_guard lock(mutex_);
    channel = current_;
  }
  if (channel) channel->Stream().Shutdown();
  // The shutdown above ends the reader's recv; Serve then fails the waiting requests before the
  // thread finishes.
  if (reader_.joinable()) reader_.join();
  {
    std::lock_guard lock(mutex_);
    current_.reset();
  }
  ::unlink(path_.c_str());
  ::close(listenFd_);
  ::close(wakeFd_);
  ::close(lockFd_);  // releases the lock
  listenFd_ = wakeFd_ = lockFd_ = -1;
}

void BridgeServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the listening socket, so a peer that is waiting during a stop is not admitted.
    // The event is not read back and stays raised.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) Admit(fd);
    else if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // out of descriptors: do not spin
  }
}

// Takes over the descriptor: it is closed on refusal, otherwise the channel owns it.
void BridgeServer::Admit(int fd) {
  std::lock_guard lock(mutex_);
  // Only a process of this user, and only one at a time.
  const auto peer = credentials_(fd);
  // Unknown credentials count as a refusal. The old peer occupies the place until Serve has closed
  // its channel.
  if (!peer || peer->Uid != ::geteuid() || (current_ && !current_->Closed())) {
    ++refused_;
    ::close(fd);
    return;
  }
  // Assigning to a std::thread that is still joinable would terminate the program. The join also
  // lets the old connection's Disconnected event finish before Connected is raised for the new
  // one.
  if (reader_.joinable()) reader_.join();  // the previous connection has ended
  auto channel = std::make_shared<SocketChannel>(fd);
  current_ = channel;
  // Published before the reader starts; otherwise a peer that leaves at once could be cleared
  // first and then be set as a dead connection.
  Bridge::SetConnection(channel);
  reader_ = std::thread([this, channel] { Serve(channel); });
  try {
    // Raised with mutex_ held, so a subscriber running here must not call back into a server
    // method that locks it.
    Bridge::Connected.Raise();
  } catch (...) {
    // A subscriber's failure does not end the accept loop.
  }
}

void BridgeServer::Serve(const std::shared_ptr<SocketChannel>& channel) {
  BridgeFrame frame;
  while (channel->Stream().ReadFrame(frame)) {
    if (frame.Type == BridgeFrame::Kind::Response) {
      auto response = std::make_shared<BridgeResponse>();
      response->Message = std::move(frame.Values);
      // A reply without values always carries some status text, which ReplySet puts in its error
      // message.
      if (!response->Message) response->Status = frame.Status.empty() ? "Failure" : frame.Status;
      channel->Deliver(frame.Id, std::move(response));
    } else if (frame.Values) {
      try {
        Bridge::RequestReceived.Raise(*frame.Values);
      } catch (...) {
        // A subscriber's failure does not end the channel.
      }
    }
  }
  // The peer has gone away (or the server stops).
  ClearConnectionIf(channel.get());
  LoggingService::LogBridgeEvent(std::string("Connection reset"));
  // The connection was cleared first, so a caller that retries from its failure finds none instead
  // of this dead channel. Disconnected follows once all waiting requests have failed.
  channel->Close();
  try {
    Bridge::Disconnected.Raise();
  } catch (...) {
    // A subscriber's failure does not end the channel's thread.
  }
}

// ---------------------------------------------------------------------------
// Bridge

std::shared_ptr<BridgeChannel> Bridge::Connection() {
  // The caller gets shared ownership, so the channel outlives a disconnect during its request.
  std::lock_guard lock(ConnectionMutex());
  return CurrentConnection();
}

void Bridge::SetConnection(std::shared_ptr<BridgeChannel> connection) {
  std::lock_guard lock(ConnectionMutex());
  CurrentConnection() = std::move(connection);
}

void Bridge::SetRequestTimeLimitForTests(std::optional<std::chrono::milliseconds> limit) {
  TimeLimitMs() = limit.value_or(RequestTimeLimit).count();
}

void Bridge::ResetForTests() {
  SetRequestTimeLimitForTests(std::nullopt);
  SetConnection(nullptr);
  RequestReceived.Clear();
  Connected.Clear();
  Disconnected.Clear();
}

std::filesystem::path Bridge::DefaultSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative or empty value is ignored in favour of the application's own folder.
  if (runtime && runtime[0] == '/') return std::filesystem::path(runtime) / "velkpos" / "bridge.sock";
  return LocalFolder::Path() / "run" / "bridge.sock";
}

void Bridge::PrepareSocketFolder(const std::filesystem::path& folder) {
  // Creates only the last folder of the path; its parent must exist already.
  if (::mkdir(folder.c_str(), 0700) == 0) return;
  if (errno != EEXIST) ThrowErrno("Cannot create the companion socket folder " + folder.string());
  struct stat st{};
  // lstat does not follow links, so a symbolic link to a folder is refused as no folder.
  if (::lstat(folder.c_str(), &st) != 0) ThrowErrno("Cannot inspect " + folder.string());
  if (!S_ISDIR(st.st_mode)) throw std::runtime_error(folder.string() + " is not a folder");
  if (st.st_uid != ::geteuid()) throw std::runtime_error(folder.string() + " belongs to another user");
  // The mask includes the set-id and sticky bits, so these are cleared as well.
  if ((st.st_mode & 07777) != 0700 && ::chmod(folder.c_str(), 0700) != 0)
    ThrowErrno("Cannot make " + folder.string() + " private");
}

namespace {

// One request's exchange: waits, without blocking the thread, for the handler to be called or
// the time limit to pass, whichever comes first.
struct Exchange {
  std::mutex mutex;
  bool delivered = false;
  std::shared_ptr<const BridgeResponse> response;
  std::exception_ptr failure;

  // True for the first outcome only.
  bool Settle(std::shared_ptr<const BridgeResponse> r, std::exception_ptr f) {
    // A reply on the reader's thread and the timeout can compete; the lock lets one win.
    std::lock_guard lock(mutex);
    if (delivered) return false;
    delivered = true;
    response = std::move(r);
    failure = std::move(f);
    return true;
  }
};

// Throws BridgeError for a timeout, a lost connection, a dropped handler or a closing terminal.
// The wait needs a running Qt event loop on the calling thread, for the timer.
QCoro::Task<std::shared_ptr<const BridgeResponse>> Send(std::shared_ptr<BridgeChannel> connection,
                                                         BridgeValueSet request) {
  auto exchange = std::make_shared<Exchange>();
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> done = promise->future();
  promise->start();
  // Only the handler holds the promise: a connection that drops the handler without calling it
  // destroys the promise, which cancels it and so also ends the wait.
  std::weak_ptr<QPromise<void>> waiting = promise;
  auto onReply = [exchange, promise = std::move(promise)](std::shared_ptr<const BridgeResponse> response,
                                                          std::exception_ptr failure) {
    if (exchange->Settle(std::move(response), std::move(failure))) promise->finish();
  };
  connection->SendMessage(request, std::move(onReply));
  // A companion that keeps silent fails the request as a lost connection does; a reply that
  // comes later is ignored.
  const std::chrono::milliseconds limit(TimeLimitMs().load());
  QTimer timer;
  timer.setSingleShot(true);
  // Holds the promise weakly: a shared pointer here would keep it alive and hide a dropped handler
  // until the time limit. The timer belongs to the coroutine, so it cannot fire after Send has
  // ended.
  QObject::connect(&timer, &QTimer::timeout, [exchange, waiting, limit] {
    const auto promise = waiting.lock();
    const auto failure = std::make_exception_ptr(
        BridgeError("No answer from the companion program within " + std::to_string(limit.count()) + " ms"));
    if (promise && exchange->Settle(nullptr, failure)) promise->finish();
  });
  timer.start(limit);
  const bool finished = co_await AwaitFinished(QCoreApplication::instance(), done);
  if (!finished) throw BridgeError("The terminal is closing");
  std::lock_guard lock(exchange->mutex);
  // Finished without an outcome means the promise was destroyed along with its handler.
  if (!exchange->delivered) throw BridgeError("The companion connection dropped the request");
  if (exchange->failure) std::rethrow_exception(exchange->failure);
  co_return exchange->response;
}

// The reference leads into the response, which the caller must keep alive while using it.
const BridgeValueSet& ReplySet(const BridgeResponse& response) {
  if (!response.Message) throw BridgeError("The companion program gave no reply (" + response.Status + ")");
  return *response.Message;
}

const BridgeValueSet::Value& Required(const BridgeValueSet& reply, std::string_view key) {
  const BridgeValueSet::Value* value = reply.Find(key);
  if (!value) throw BridgeError("The reply holds no \"" + std::string(key) + "\"");
  return *value;
}

// Rethrows to recover the exception's type, since an exception_ptr cannot be inspected directly.
void LogBridgeFailure(const std::string& arg, std::exception_ptr failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    LoggingService::LogBridgeEvent(arg, e);
  } catch (...) {
    LoggingService::LogBridgeEvent(arg, BridgeError("Unknown failure"));
  }
}

}  // namespace

// True only when the reply's "result" is the bool true. No connection, a timeout, an incomplete
// reply or another type of value all give false, and failures are logged, not thrown.
QCoro::Task<bool> Bridge::SendToBridgeAsync(std::string arg, std::vector<std::pair<std::string, std::string>> valueSets) {
  std::exception_ptr failure;
  try {
    BridgeValueSet request{{"arg", arg}};
    // A pair named "arg" would replace the request's own entry, because Set overwrites.
    for (auto& [key, value] : valueSets) request.Set(key, value);
    LoggingService::LogBridgeEvent("Requesting " + arg);
    auto connection = Connection();
    if (!connection) {
      LoggingService::LogBridgeEvent(std::string("Connection is null"));
      co_return false;
    }
    const auto response = co_await Send(std::move(connection), std::move(request));
    if (!response) {
      LoggingService::LogBridgeEvent(std::string("Response is null"));
      co_return false;
    }
    const BridgeValueSet& reply = ReplySet(*response);
    const bool* result = std::get_if<bool>(&Required(reply, "result"));
    // The value is not used, but it must be present: a reply holding only "result": true throws
    // here and ends as false.
    Required(reply, "error");
    LoggingService::LogBridgeEvent("Response [" + arg + "] " + (result ? (*result ? "True" : "False") : ""));
    co_return result && *result;
  } catch (...) {
    failure = std::current_exception();
  }
  LogBridgeFailure(arg, failure);
  co_return false;
}

// Gives the reply's "message" text, or nothing on any failure, which is logged and not thrown.
QCoro::Task<std::optional<std::string>> Bridge::RequestFromBridgeAsync(std::string arg) {
  std::exception_ptr failure;
  try {
    BridgeValueSet request{{"arg", arg}};
    auto connection = Connection();
    if (!connection) {
      LoggingService::LogBridgeEvent(std::string("Connection failed"));
      co_return std::nullopt;
    }
    const auto response = co_await Send(std::move(connection), std::move(request));
    if (!response) {
      LoggingService::LogBridgeEvent("Response [" + arg + "] empty");
      co_return std::nullopt;
    }
    const BridgeValueSet& reply = ReplySet(*response);
    // A null message is not carried by ReadValues, so it counts as missing and throws; a number or
    // bool gives a null pointer and so no text.
    const std::string* text = std::get_if<std::string>(&Required(reply, "message"));
    Required(reply, "error");
    std::optional<std::string> message = text ? std::optional(*text) : std::nullopt;
    LoggingService::LogBridgeEvent("Response [" + arg + "] " + message.value_or(""));
    co_return message;
  } catch (...) {
    failure = std::current_exception();
  }
  LogBridgeFailure(arg, failure);
  co_return std::nullopt;
}

}  // namespace velk
