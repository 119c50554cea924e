#pragma once
// Base of the stand-in peers (order server, companion service, cloud, promotion service): a
// real HTTP server on a thread that records every request exactly as it arrived and can be
// told to misbehave. Each peer derives from it and answers requests in Handle, which runs on
// the server's worker threads (so a peer guards its own state).
//
// Requests are routed on the raw request target: a percent-encoded "/" inside an id stays part
// of its segment.
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk::standins {

struct RecordedRequest {
  std::string Method;
  // The request target as received: path and query, still percent-encoded.
  std::string Target;
  // The raw path (the target up to "?").
  std::string Path;
  // The raw query text after "?"; none when the target has no "?".
  std::optional<std::string> Query;
  std::string Body;
  std::vector<std::pair<std::string, std::string>> Headers;
  // The client's port: equal ports mean one kept-alive connection.
  int RemotePort = 0;

  // First header of that name (case-insensitive), none when absent.
  std::optional<std::string> Header(std::string_view name) const;
  // The path's segments, each percent-decoded (no leading empty segment).
  std::vector<std::string> Segments() const;
  // The query's parameters in order, decoded; a parameter without "=" has no value.
  std::vector<std::pair<std::string, std::optional<std::string>>> QueryPairs() const;
  // The first parameter of that name: none when absent, an absent value inside when it came
  // without "=".
  std::optional<std::optional<std::string>> Param(std::string_view name) const;
};

struct Reply {
  int Status = 200;
  std::string Body;
  std::string ContentType = "application/json; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> Headers;

  static Reply Json(std::string body) {
    Reply r;
    r.Body = std::move(body);
    return r;
  }
  static Reply Text(int status, std::string body) {
    Reply r;
    r.Status = status;
    r.Body = std::move(body);
    r.ContentType = "text/plain; charset=utf-8";
    return r;
  }
};

enum class FaultKind {
  Refuse,       // answer with the given status and body instead of handling the request
  Delay,        // wait, then handle the request normally
  NeverAnswer,  // keep the connection open and never answer (until the server stops)
  BreakOff,     // handle the request, announce the whole reply, send half of it and hang up
  Pass,         // handle the request normally (lets requests through before an earlier fault)
};

struct Fault {
  FaultKind Kind = FaultKind::Refuse;
  int Status = 500;
  std::string Body;
  std::chrono::milliseconds Delay{0};
  // How many matching requests it applies to; negative: every one until cleared.
  int Count = -1;

  static Fault Refuse(int status, std::string body, int count = -1) {
    return Fault{FaultKind::Refuse, status, std::move(body), {}, count};
  }
  static Fault DelayBy(std::chrono::milliseconds delay, int count = -1) {
    return Fault{FaultKind::Delay, 0, {}, delay, count};
  }
  static Fault NeverAnswer(int count = -1) { return Fault{FaultKind::NeverAnswer, 0, {}, {}, count}; }
  static Fault BreakOff(int count = -1) { return Fault{FaultKind::BreakOff, 0, {}, {}, count}; }
  static Fault Pass(int count) { return Fault{FaultKind::Pass, 0, {}, {}, count}; }
};

class StandinServer {
 public:
  explicit StandinServer(std::string name);
  virtual ~StandinServer();
  StandinServer(const StandinServer&) = delete;
  StandinServer& operator=(const StandinServer&) = delete;

  // Binds `host` on `port` (0: an ephemeral port) and serves on a thread of its own. False
  // when the port cannot be bound or the server already runs.
  bool Start(int port = 0, const std::string& host = "127.0.0.1");
  // Wakes every waiting handler and stops serving. Safe to call twice. A derived peer calls
  // it in its destructor, before its own members go.
  void Stop();
  bool Running() const;
  int Port() const;
  // "http://<host>:<port>".
  std::string BaseUrl() const;
  const std::string& Name() const;

  // Recording.
  std::vector<RecordedRequest> Requests() const;
  std::optional<RecordedRequest> LastRequest() const;
  std::size_t RequestCount() const;
  void ClearRequests();
  // Waits until at least `count` requests were recorded; false on time-out.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

  // Faults apply to requests whose method equals `method` (empty: any) and whose raw path
  // equals `path` (a trailing "*" matches any rest). The latest matching fault wins.
  void InjectFault(std::string method, std::string path, Fault fault);
  void ClearFaults();

 protected:
  virtual Reply Handle(const RecordedRequest& request) = 0;
  // Sleeps for `duration` unless the server stops first; true when it is stopping.
  bool WaitUnlessStopped(std::chrono::milliseconds duration) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Percent-decoding of one URL component ("+" stays "+"); malformed escapes stay as they are.
std::string PercentDecode(std::string_view text);

}  // namespace velk::standins
