/*
 * Runs blocking HTTP exchanges on libcurl easy handles, which are pooled by origin so that later
 * requests can reuse live connections. A request first becomes a header list, then options on a
 * pooled handle; callbacks collect the reply in a local sink, and the handle is reset before it
 * returns to the pool. Transport failures come back as the response's error text, not as
 * exceptions. A client adds a checked base address and default limits and then goes through the
 * same free function. The pool's lock covers only its lists, not the transfers.
 */
#include "services/HttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace velk::http {

namespace {

// When a ninth handle comes back for an origin that already holds eight idle ones, it is closed
// instead of kept.
constexpr std::size_t MaxIdlePerOrigin = 8;

// libcurl's global set-up must come before other curl use and must not race with itself, so both
// Send and Client::Create call this first.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// ASCII only and independent of the locale; a negative char passes through unchanged, where
// std::tolower would be undefined.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// "scheme://authority" of an absolute address, lower-cased: the key of the handle pool.
std::string OriginOf(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return std::string(url);
  const auto end = url.find_first_of("/?#", sep + 3);
  std::string origin(url.substr(0, end));
  std::transform(origin.begin(), origin.end(), origin.begin(), Lower);
  return origin;
}

// Idle easy handles per origin. Each keeps its own connection cache, so a handle taken for an
// origin usually finds a live connection to it. Never destroyed: handles may be in use by
// threads still running at exit.
class HandlePool {
 public:
  static HandlePool& Get() {
    static HandlePool* pool = new HandlePool;
    return *pool;
  }

  // The handle leaves the list, so one thread alone uses it until Release. The most recently
  // returned one goes out first, as its connection is the likeliest to be open still. The result
  // is null when curl cannot create a handle.
  CURL* Acquire(const std::string& origin) {
    {
      std::lock_guard lock(mutex_);
      auto it = idle_.find(origin);
      if (it != idle_.end() && !it->second.empty()) {
        CURL* h = it->second.back();
        it->second.pop_back();
        return h;
      }
    }
    return curl_easy_init();
  }

  void Release(const std::string& origin, CURL* handle) {
    {
      std::lock_guard lock(mutex_);
      auto& list = idle_[origin];
      if (list.size() < MaxIdlePerOrigin) {
        list.push_back(handle);
        return;
      }
    }
    // Outside the lock, since closing connections can take time and other threads should not wait
    // for it.
    curl_easy_cleanup(handle);
  }

  // The lists are swapped out under the lock and closed after it. Handles in use at that moment
  // are not in them and return to the pool later as usual.
  void CloseIdle() {
    std::unordered_map<std::string, std::vector<CURL*>> idle;
    {
      std::lock_guard lock(mutex_);
      idle.swap(idle_);
    }
    for (auto& [origin, list] : idle)
      for (CURL* h : list) curl_easy_cleanup(h);
  }

  std::size_t IdleCount() {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [origin, list] : idle_) n += list.size();
    return n;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::vector<CURL*>> idle_;
};

struct Sink {
  std::string body;
  // The blank line that ends the reply's headers arrived. curl takes a connection closed in
  // the middle of the headers for the end of a reply without a body.
  bool headersEnded = false;
};

// curl may deliver the body in many pieces, so they are appended. Returning a count other than the
// one received would make curl abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  static_cast<Sink*>(user)->body.append(data, n);
  return n;
}

// Notes where the headers end and reserves room for the body when the reply announces its
// length.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  auto* sink = static_cast<Sink*>(user);
  const std::string_view line(data, n);
  // With an interim reply, "100 Continue" and its blank line set the flag, the next "HTTP/" line
  // clears it, and the final block's blank line sets it again. The flag thus describes the last
  // block.
  if (line == "\r\n" || line == "\n") {
    sink->headersEnded = true;
  } else if (line.starts_with("HTTP/")) {
    sink->headersEnded = false;  // a new header block (after an interim 1xx reply)
  }
  constexpr std::string_view name = "content-length:";
  // curl's header data is not null-terminated; this length check keeps the comparison below inside
  // the line.
  if (n > name.size()) {
    bool match = true;
    for (size_t i = 0; i < name.size() && match; ++i) match = Lower(data[i]) == name[i];
    if (match) {
      std::string_view v(data + name.size(), n - name.size());
      while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
      std::size_t length = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), length);
      // The announced length is just a hint: from 1 GiB upwards it is ignored, so a false header
      // cannot force a huge allocation, and the body still grows by appending.
      if (r.ec == std::errc() && length < (std::size_t(1) << 30)) sink->body.reserve(length);
    }
  }
  return n;
}

// A line break inside a header would end it early and start another header line in the request.
bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

struct SlistGuard {
  curl_slist* list = nullptr;
  ~SlistGuard() { curl_slist_free_all(list); }
  bool Add(const std::string& line) {
    curl_slist* next = curl_slist_append(list, line.c_str());
    // A failed append returns null and leaves the old list valid, so the old head is kept for the
    // destructor to free.
    if (!next) return false;
    list = next;
    return true;
  }
};

// Tells a request without limits of its own. One non-zero limit is enough to keep all three of the
// request's values, with no mixing in of the client's defaults.
bool IsZero(const Limits& l) {
  return l.Connect.count() == 0 && l.Overall.count() == 0 && l.Stall.count() == 0;
}

}  // namespace

const char* VerbName(Verb verb) {
  switch (verb) {
    case Verb::Get: return "GET";
    case Verb::Post: return "POST";
    case Verb::Put: return "PUT";
    case Verb::Patch: return "PATCH";
    case Verb::Delete: return "DELETE";
  }
  return "GET";
}

std::string PercentEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  // The unsigned type keeps bytes above 127 from becoming negative table indexes. A space gives
  // "%20", and the UTF-8 bytes C3 A9 give "%C3%A9".
  for (unsigned char c : text) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(char(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// The checks that can return early stand before a handle is taken, so those paths have nothing to
// give back to the pool.
Response Send(const Request& request) {
  GlobalInit();
  Response response;

  SlistGuard headers;
  for (const auto& h : request.Headers) {
    if (h.Name.empty() || HasLineBreak(h.Name) || HasLineBreak(h.Value) ||
        h.Name.find(':') != std::string::npos) {
      response.Error = "invalid header " + h.Name;
      return response;
    }
    // curl drops a header written "Name:" with nothing after it; "Name;" sends it empty.
    if (!headers.Add(h.Value.empty() ? h.Name + ";" : h.Name + ": " + h.Value)) {
      response.Error = "out of memory";
      return response;
    }
  }
  const bool sendsBody = request.Method != Verb::Get && request.Body.has_value();
  // Without a content type of our own curl would announce a form for every body it sends.
  if (!headers.Add(sendsBody && !HasLineBreak(request.ContentType) ? "Content-Type: " + request.ContentType
                                                                    : std::string("Content-Type:")) ||
      !headers.Add("Expect:")) {
    response.Error = "out of memory";
    return response;
  }

  const std::string origin = OriginOf(request.Url);
  auto& pool = HandlePool::Get();
  CURL* h = pool.Acquire(origin);
  if (!h) {
    response.Error = "cannot create a transfer handle";
    return response;
  }
  // Clears options but keeps the handle's open connections and caches, which are the reason for
  // pooling it.
  curl_easy_reset(h);

  Sink sink;
  char errorText[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(h, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is handed to the caller as its 3xx status, so headers and body do not travel on to
  // another address.
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from using signals for time-outs, which is required when several threads run
  // transfers.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &sink);
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
  // No reused connection for a request that must not go twice (see Send's comment): curl
  // retries only a request that went out on a reused connection.
  if (request.SingleAttempt || request.Method != Verb::Get) curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);

  const Limits& limits = request.TimeLimits;
  // A limit of zero is not passed on, which leaves curl's own default in force.
  if (limits.Connect.count() > 0) curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.Connect.count()));
  if (limits.Overall.count() > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(limits.Overall.count()));
  if (limits.Stall.count() > 0) {
    // Aborts a transfer that stays below one byte per second for too long, so a silent peer is
    // noticed even without an overall limit.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.Stall.count()));
  }

  switch (request.Method) {
    case Verb::Get:
      curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
      break;
    case Verb::Post:
      curl_easy_setopt(h, CURLOPT_POST, 1L);
      break;
    case Verb::Put:
    case Verb::Patch:
    case Verb::Delete:
      // Replaces just the method word; whether a body goes along is decided by the fields set
      // below.
      curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, VerbName(request.Method));
      break;
  }
  if (sendsBody) {
    // The explicit size lets the body contain zero bytes. curl does not copy the data, so the
    // request must stay unchanged until the transfer ends.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.Body->size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.Body->data());
  } else if (request.Method == Verb::Post || request.Method == Verb::Put || request.Method == Verb::Patch) {
    // An empty body with "Content-Length: 0", as servers expect of these verbs.
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(0));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, "");
  }

  const CURLcode rc = curl_easy_perform(h);
  long status = 0;
  // The status can be set although the transfer failed: a time-out in the middle of a 200 reply
  // gives Status 200, Completed false, an error text and no body.
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // The handle keeps pointers into this frame (headers, sink, error buffer): clear them before
  // the handle goes back to the pool.
  curl_easy_reset(h);
  pool.Release(origin, h);

  response.Status = int(status);
  response.Completed = rc == CURLE_OK && sink.headersEnded;
  // A complete reply without content yields an empty body, while a broken one yields none, so a
  // partial text is not mistaken for a whole one.
  if (response.Completed && status != 0) response.Body = std::move(sink.body);
  if (rc != CURLE_OK) {
    // curl does not fill the buffer for every error; the generic text for the code stands in then.
    response.Error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(rc));
  } else if (!sink.headersEnded) {
    response.Error = "the reply broke off inside its headers";
  }
  return response;
}

std::shared_ptr<Client> Client::Create(std::string_view baseAddress, Limits defaults, bool singleAttempt) {
  GlobalInit();
  // A zero byte would cut the text short at c_str(), and a different address from the one given
  // would be checked.
  if (baseAddress.empty() || baseAddress.find('\0') != std::string_view::npos) return nullptr;
  CURLU* u = curl_url();
  if (!u) return nullptr;
  const std::string text(baseAddress);
  std::shared_ptr<Client> client;
  // Without flags curl does not guess a scheme, so a bare host name is refused.
  if (curl_url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* query = nullptr;
    char* fragment = nullptr;
    char* url = nullptr;
    curl_url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(u, CURLUPART_HOST, &host, 0);
    curl_url_get(u, CURLUPART_QUERY, &query, 0);
    curl_url_get(u, CURLUPART_FRAGMENT, &fragment, 0);
    // Send appends its target to the base as plain text; after a query or fragment the target
    // would become part of that instead of the path.
    const bool usable = scheme && host && host[0] != '\0' && !query && !fragment &&
                        (std::strcmp(scheme, "http") == 0 || std::strcmp(scheme, "https") == 0);
    if (usable && curl_url_get(u, CURLUPART_URL, &url, 0) == CURLUE_OK && url) {
      std::string base(url);
      // The closing slash lets Send join by appending: a base ending in "/v1" and the target
      // "orders" give "/v1/orders".
      if (base.empty() || base.back() != '/') base.push_back('/');
      client = std::shared_ptr<Client>(new Client(std::move(base), defaults, singleAttempt));
    }
    // Pointers that were not filled are still null, which curl_free accepts.
    curl_free(scheme);
    curl_free(host);
    curl_free(query);
    curl_free(fragment);
    curl_free(url);
  }
  curl_url_cleanup(u);
  return client;
}

// Leading slashes are dropped because the base already ends in one. The request is a copy, so its
// address and limits can be filled in here; a client made for single attempts switches that on,
// and otherwise the request's own choice stands.
Response Client::Send(std::string_view relativeTarget, Request request) const {
  while (!relativeTarget.empty() && relativeTarget.front() == '/') relativeTarget.remove_prefix(1);
  request.Url.reserve(base_.size() + relativeTarget.size());
  request.Url.assign(base_).append(relativeTarget);
  if (IsZero(request.TimeLimits)) request.TimeLimits = defaults_;
  if (singleAttempt_) request.SingleAttempt = true;
  return http::Send(request);
}

void CloseIdleConnections() { HandlePool::Get().CloseIdle(); }

std::size_t IdleHandleCount() { return HandlePool::Get().IdleCount(); }

}  // namespace velk::http
