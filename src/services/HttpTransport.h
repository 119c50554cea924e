#pragma once
// HTTP transport shared by every client of the terminal, on libcurl.
//
// One request is one synchronous exchange on the calling thread. Connections are kept alive and
// reused per origin (scheme, host and port): finished easy handles go back to a pool and keep
// their connection cache, and each handle serves one thread at a time, so callers on any thread
// may share one client. A handle is reset before every request, so no verb, body or option of
// an earlier request leaks into the next.
//
// Only http and https are spoken, redirects are never followed (a 3xx reply is simply not a
// success), no "Expect: 100-continue" is sent and a GET never carries a body.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velk::http {

enum class Verb { Get, Post, Put, Patch, Delete };
const char* VerbName(Verb verb);

// Time limits of one request. Zero means "no limit of our own".
struct Limits {
  // Establishing the connection (TCP and TLS).
  std::chrono::milliseconds Connect{0};
  // The whole exchange (card terminals, the cloud). Never used for the order server, whose
  // large replies may take long to arrive.
  std::chrono::milliseconds Overall{0};
  // The exchange is abandoned when less than one byte a second moved over this period,
  // including the wait for the reply: a peer that accepts and never answers. Whole seconds.
  std::chrono::seconds Stall{0};
};

struct Header {
  std::string Name;
  std::string Value;
};

struct Request {
  Verb Method = Verb::Get;
  // Absolute http or https address, path and query already encoded.
  std::string Url;
  std::vector<Header> Headers;
  // Sent when present, for every verb but GET; an empty text is an empty body.
  std::optional<std::string> Body;
  std::string ContentType = "application/json; charset=utf-8";
  Limits TimeLimits;
  // Sent at most once, GET included (every call to a peer that acts on a read, such as a card
  // terminal). Every verb but GET always is, see `Send`.
  bool SingleAttempt = false;
};

struct Response {
  // The exchange finished and the whole reply arrived.
  bool Completed = false;
  // HTTP status; 0 when no reply arrived. Kept when the reply broke off after it.
  int Status = 0;
  // The reply's body; absent unless the whole reply arrived. The part of a reply that broke
  // off or could not be read is never handed out, so no caller can take it for the reply.
  std::optional<std::string> Body;
  // Why the exchange failed (transport level); empty when it completed.
  std::string Error;

  bool IsSuccess() const { return Completed && Status >= 200 && Status <= 299; }
  // A reply began to arrive but broke off or could not be read.
  bool BrokeOff() const { return !Completed && Status != 0; }
  // Nothing came back at all: nobody listened, the connection or the wait timed out.
  bool Unanswered() const { return !Completed && Status == 0; }
};

// Sends one request and waits for its reply. Never throws for network or protocol failures;
// they come back as a Response that is not Completed.
//
// A request that changes something (every verb but GET, or `SingleAttempt`) goes out at most
// once: on a new connection, because curl silently sends a request again on a fresh connection
// when a kept-alive one turns out closed before any reply, and the first copy may already
// have been acted on (a card charged, a payment booked). A connection that dies under such a
// request is an unanswered request for the caller to handle. Reads reuse kept connections.
Response Send(const Request& request);

// Percent-encoding of RFC 3986: unreserved characters (letters, digits, "-", ".", "_", "~")
// are kept, every other byte is written as %XX (a space as %20).
std::string PercentEncode(std::string_view text);

// A client bound to one base address (the origin and an optional base path).
class Client {
 public:
  // Null when `baseAddress` is not an absolute http or https address with a host.
  // With `singleAttempt`, every request of the client is sent at most once (`Request::SingleAttempt`).
  static std::shared_ptr<Client> Create(std::string_view baseAddress, Limits defaults = {},
                                        bool singleAttempt = false);

  const std::string& BaseAddress() const { return base_; }
  const Limits& DefaultLimits() const { return defaults_; }

  // `relativeTarget` is appended to the base address (a leading "/" is not doubled). When
  // `request.TimeLimits` is all zero, the client's defaults apply.
  Response Send(std::string_view relativeTarget, Request request) const;

 private:
  Client(std::string base, Limits defaults, bool singleAttempt)
      : base_(std::move(base)), defaults_(defaults), singleAttempt_(singleAttempt) {}
  std::string base_;  // always ends with "/"
  Limits defaults_;
  bool singleAttempt_ = false;
};

// Closes every kept-alive connection that no request is using (for instance when a peer is
// replaced or before a test's stand-in stops).
void CloseIdleConnections();
// The number of idle pooled handles (all origins).
std::size_t IdleHandleCount();

}  // namespace velk::http
