/*
 * Runs an HTTP server on its own thread, records the requests it receives and passes them to a
 * subclass's Handle, unless an injected fault steps in. A request is stored with its path and
 * query still percent-encoded, and decoding happens only when segments or query pairs are read.
 * One mutex guards the request log, the fault rules and the stop flag, and one condition variable
 * wakes both callers waiting for requests and handlers held up by a fault. Stop has to raise the
 * flag before it joins the thread, and the next Start lowers it again.
 */
#include "standins/StandinServer.h"

#include <httplib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velk::standins {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Comparing the sizes first keeps std::equal from reading past the end of a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool PathMatches(const std::string& pattern, const std::string& path) {
  if (!pattern.empty() && pattern.back() == '*') return path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == path;
}

}  // namespace

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" that two hex digits do not follow is kept as it stands: "%41" gives "A", while "%4"
    // and "%zz" stay unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(char(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<std::string> RecordedRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : Headers)
    if (EqualsIgnoreCase(k, name)) return v;
  return std::nullopt;
}

std::vector<std::string> RecordedRequest::Segments() const {
  std::vector<std::string> out;
  std::string_view rest(Path);
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  while (true) {
    const auto slash = rest.find('/');
    // Decoding after the split keeps an encoded slash inside its segment: "/a%2Fb/c" gives "a/b"
    // and "c". A trailing slash adds an empty last segment.
    out.push_back(PercentDecode(rest.substr(0, slash)));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return out;
}

std::vector<std::pair<std::string, std::optional<std::string>>> RecordedRequest::QueryPairs() const {
  std::vector<std::pair<std::string, std::optional<std::string>>> out;
  if (!Query || Query->empty()) return out;
  std::string_view rest(*Query);
  while (true) {
    const auto amp = rest.find('&');
    const std::string_view item = rest.substr(0, amp);
    const auto eq = item.find('=');
    // "a&b=" gives a without a value and b with an empty one. Only the first "=" separates, so
    // "k=x=y" has the value "x=y", and a "+" stays a plus sign.
    if (eq == std::string_view::npos) out.emplace_back(PercentDecode(item), std::nullopt);
    else out.emplace_back(PercentDecode(item.substr(0, eq)), PercentDecode(item.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return out;
}

// The outer optional is empty when the name is absent, the inner one when it came without "=". Of
// duplicate names the first wins.
std::optional<std::optional<std::string>> RecordedRequest::Param(std::string_view name) const {
  for (auto& [k, v] : QueryPairs())
    if (k == name) return v;
  return std::nullopt;
}

struct StandinServer::Impl {
  explicit Impl(std::string n) : name(std::move(n)) {}

  std::string name;
  httplib::Server server;
  std::thread thread;
  std::string host;
  int port = 0;
  bool running = false;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::vector<RecordedRequest> requests;
  struct Rule {
    std::string method;
    std::string path;
    Fault fault;
  };
  std::vector<Rule> faults;

  std::optional<Fault> TakeFault(const RecordedRequest& r) {
    std::lock_guard lock(mutex);
    // The newest rule is tried first, so a later injection overrides an earlier one that matches
    // the same request until it is used up.
    for (auto it = faults.rbegin(); it != faults.rend(); ++it) {
      if ((!it->method.empty() && it->method != r.Method) || !PathMatches(it->path, r.Path)) continue;
      Fault f = it->fault;
      // A Count of 2 serves two requests: the first match lowers it to 1, the second to 0 and
      // erases the rule. A rule injected with zero or less stays until ClearFaults. The erase
      // needs a forward iterator to the same element, which std::next(it).base() yields.
      if (it->fault.Count > 0 && --it->fault.Count == 0) faults.erase(std::next(it).base());
      return f;
    }
    return std::nullopt;
  }

  bool Wait(std::chrono::milliseconds d) const {
    std::unique_lock lock(mutex);
    // Arriving requests notify this same variable, so the predicate sends the wait back to sleep
    // unless the server is stopping. If it already is, the wait ends at once.
    changed.wait_for(lock, d, [&] { return stopping; });
    return stopping;
  }
};

StandinServer::StandinServer(std::string name) : impl_(std::make_unique<Impl>(std::move(name))) {
  auto& server = impl_->server;
  server.set_tcp_nodelay(true);
  // Address reuse for quick restarts, but no port sharing: a second peer on a port in use must
  // fail to start instead of splitting the requests with the first.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_keep_alive_timeout(1);
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  server.set_payload_max_length(std::size_t(64) << 20);

  auto serve = [this](const httplib::Request& req, httplib::Response& res) {
    RecordedRequest r;
    r.Method = req.method;
    r.Target = req.target;
    const auto q = r.Target.find('?');
    r.Path = r.Target.substr(0, q);
    if (q != std::string::npos) r.Query = r.Target.substr(q + 1);
    r.Body = req.body;
    for (const auto& [k, v] : req.headers) r.Headers.emplace_back(k, v);
    r.RemotePort = req.remote_port;
    {
      std::lock_guard lock(impl_->mutex);
      // Recording comes before the fault check, so refused and unanswered requests are logged and
      // counted too.
      impl_->requests.push_back(r);
    }
    impl_->changed.notify_all();

    const auto fault = impl_->TakeFault(r);
    if (fault) {
      switch (fault->Kind) {
        case FaultKind::Refuse:
          res.status = fault->Status;
          res.set_content(fault->Body, "text/plain; charset=utf-8");
          return;
        case FaultKind::NeverAnswer:
          // The handler is held until Stop raises the flag; without that way out, joining the
          // server thread would wait for this request forever.
          while (!impl_->Wait(std::chrono::hours(1))) {
          }
          res.status = 503;
          return;
        case FaultKind::Delay:
          if (impl_->Wait(fault->Delay)) {
            res.status = 503;
            return;
          }
          break;
        case FaultKind::BreakOff:
        case FaultKind::Pass:
          break;
      }
    }

    Reply reply;
    try {
      // With BreakOff the handler still runs in full, so its changes take effect although the
      // client gets a truncated reply.
      reply = Handle(r);
    } catch (const std::exception& e) {
      reply = Reply::Text(500, std::string("stand-in failure: ") + e.what());
    }
    res.status = reply.Status;
    for (const auto& [k, v] : reply.Headers) res.set_header(k, v);
    if (fault && fault->Kind == FaultKind::BreakOff) {
      // Announce the whole reply (one byte more when it is empty), send half and hang up.
      auto body = std::make_shared<std::string>(std::move(reply.Body));
      const std::size_t announced = std::max<std::size_t>(body->size(), 1);
      // The provider is called after this lambda has returned, so the shared pointer keeps the
      // body alive. For a 10-byte body it announces 10, writes 5 and returns false, which ends the
      // transfer short.
      res.set_content_provider(announced, reply.ContentType,
                               [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0 && body->size() > 1) sink.write(body->data(), body->size() / 2);
                                 return false;
                               });
      return;
    }
    res.set_content(reply.Body, reply.ContentType);
  };
  // Every target goes to one handler, which routes on the raw target itself.
  const std::string any = R"([\s\S]*)";
  server.Get(any, serve);
  server.Post(any, serve);
  server.Put(any, serve);
  server.Patch(any, serve);
  server.Delete(any, serve);
}

StandinServer::~StandinServer() { Stop(); }

bool StandinServer::Start(int port, const std::string& host) {
  if (impl_->running) return false;
  {
    std::lock_guard lock(impl_->mutex);
    // A flag left over from an earlier Stop would make delayed requests end at once with 503.
    impl_->stopping = false;
  }
  auto& server = impl_->server;
  int bound = -1;
  // Port 0 lets the system choose a free port, which Port() and BaseUrl() then report.
  if (port == 0) bound = server.bind_to_any_port(host.c_str());
  else if (server.bind_to_port(host.c_str(), port)) bound = port;
  if (bound <= 0) return false;
  impl_->host = host;
  impl_->port = bound;
  impl_->thread = std::thread([&server] { server.listen_after_bind(); });
  // stop() is a no-op until the listen loop runs.
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  impl_->running = true;
  return true;
}

void StandinServer::Stop() {
  if (!impl_->running) return;
  {
    std::lock_guard lock(impl_->mutex);
    // Setting the flag under the lock ensures that a handler about to wait cannot check it too
    // early and then miss the notification.
    impl_->stopping = true;
  }
  impl_->changed.notify_all();
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->running = false;
}

bool StandinServer::Running() const { return impl_->running; }
int StandinServer::Port() const { return impl_->port; }

std::string StandinServer::BaseUrl() const {
  const bool v6 = impl_->host.find(':') != std::string::npos;
  return "http://" + (v6 ? "[" + impl_->host + "]" : impl_->host) + ":" + std::to_string(impl_->port);
}

const std::string& StandinServer::Name() const { return impl_->name; }

std::vector<RecordedRequest> StandinServer::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

std::optional<RecordedRequest> StandinServer::LastRequest() const {
  std::lock_guard lock(impl_->mutex);
  if (impl_->requests.empty()) return std::nullopt;
  return impl_->requests.back();
}

std::size_t StandinServer::RequestCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests.size();
}

void StandinServer::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

bool StandinServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // The count covers the whole log since the last ClearRequests, so requests that came before the
  // call satisfy it too. The result is false when the timeout passes first.
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

void StandinServer::InjectFault(std::string method, std::string path, Fault fault) {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.push_back({std::move(method), std::move(path), std::move(fault)});
}

void StandinServer::ClearFaults() {
  std::lock_guard lock(impl_->mutex);
  impl_->faults.clear();
}

bool StandinServer::WaitUnlessStopped(std::chrono::milliseconds duration) const { return impl_->Wait(duration); }

}  // namespace velk::standins
