// The cloud client's connection, request operations, return logs and login.
#include "services/CommunicationCloud.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/ToastEvents.h"
#include "services/CloudApiInternal.h"

namespace velk {

namespace {

using http::Verb;

// Keeps the two web clients, the login token and the base path in one locked state, and runs the
// cloud requests on top of it. Begin builds a request with the terminal's defaults, Exchange sends
// it through the current client, and the operation then judges the HTTP status and, where it reads
// the envelope, the "code" in it. SetNewServerIP has to run before the first request, and
// LoginAndGetAuth supplies the token that later requests carry. The mutex is not recursive, so
// code holding it must not call Token, CloudServer or APIBASEPATH.
struct CloudState {
  std::mutex mutex;
  std::shared_ptr<const http::Client> cloud;
  std::shared_ptr<const http::Client> google;
  bool googleChosen = false;  // SetGoogleServerIP ran: the installation setting is not read
  std::string token;
  std::string basePath{CommunicationCloud::DefaultBasePath};
  // Read only when SetNewServerIP creates a client; a client that already exists keeps the limit
  // it was made with.
  std::chrono::milliseconds timeout = CommunicationCloud::Timeout;
};

// A function-local static is built on first use, and the language makes that first use
// thread-safe, so no start-up order between source files matters.
CloudState& State() {
  static CloudState state;
  return state;
}

// Changes ASCII letters only and ignores the locale, which is enough for schemes and host names;
// bytes outside A to Z pass through.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Returns a copy, so the lock is released before the token is used and a login on another thread
// cannot change the text underneath the caller.
std::string Token() {
  std::lock_guard lock(State().mutex);
  return State().token;
}

// The reply envelope read field by field, each value in its text form; absent members none.
struct Envelope {
  // Decoded by ValueText, so a reply's 0 and "0" both compare equal to "0". Message and Data below
  // stay raw JSON, a string still in its quotes, until a caller passes them to ValueText.
  std::optional<std::string> Code;
  std::optional<std::string> Message;
  std::optional<std::string> Data;
};

Envelope ReadEnvelope(std::string_view body) {
  json::Reader r(body);
  // An empty body also ends here, since its first token is not an object.
  if (r.Peek() != json::TokenKind::Object) throw json::JsonError("the reply is not a JSON object", 0);
  Envelope env;
  r.BeginObject();
  std::string_view keyView;
  while (r.NextKey(keyView)) {
    // Copied so that the comparisons below do not depend on the key view after the reader has
    // moved past the value.
    const std::string key(keyView);
    const std::string_view raw = r.SkipValue();
    if (key == "code") env.Code = CommunicationCloud::ValueText(raw);
    else if (key == "message") env.Message = std::string(raw);
    else if (key == "data") env.Data = std::string(raw);
  }
  r.ExpectEnd();
  return env;
}

// Rejects only a missing member. A null code arrives as "" and passes, and the callers then treat
// it as a refusal because it is not "0".
const std::string& RequireCode(const Envelope& env) {
  if (!env.Code) throw json::JsonError("the reply has no code", 0);
  return *env.Code;
}

// The "message" member as a toast text: none when absent or null.
std::optional<std::string> MessageText(const Envelope& env) {
  if (!env.Message) return std::nullopt;
  json::Reader r(*env.Message);
  // Tested before ValueText, which would turn null into an empty text instead of none.
  if (r.TryNull()) return std::nullopt;
  return CommunicationCloud::ValueText(*env.Message);
}

CloudRequest Begin(Verb verb, std::string_view path) {
  CloudRequest r;
  r.Request.Method = verb;
  // The path is appended without a separator, which relies on the base path ending in "/"; the
  // default does, and SetBasePath ensures it.
  r.Path = CommunicationCloud::APIBASEPATH() + std::string(path);
  // The defaults go in first, so company_id and branch_id precede the caller's own query
  // parameters in the target and in the log lines.
  CommunicationCloud::InitDefaults(r);
  return r;
}

void SetJsonBody(CloudRequest& r, const std::optional<std::string>& body) {
  // Without a body no content type is set either, so the request goes out with neither.
  if (!body || body->empty()) return;
  r.Request.Body = *body;
  r.Request.ContentType = "application/json";
}

http::Response Exchange(const CloudRequest& r) {
  // The local shared pointer keeps the client alive for the whole exchange, even if SetNewServerIP
  // replaces it meanwhile. The state is not locked during the send, so a slow reply does not hold
  // up other threads.
  const auto client = CommunicationCloud::CloudServer();
  if (!client) throw std::logic_error("the cloud address is not set");
  return client->Send(r.Target(), r.Request);
}

// The parameter section of a GET return log: one line per header and query parameter.
std::string ParameterText(const CloudRequest& r) {
  std::string text;
  for (const auto& [name, value] : r.LogLines) text += name + ": " + value + "\r\n";
  return text;
}

// Stricter than IsSuccess: a 201 or 204 counts as failure for the GET and PUT operations, while
// the POST operations accept it through TextOrToast.
bool IsOk200(const http::Response& reply) { return reply.Completed && reply.Status == 200; }

// An empty text means success without a body; none means failure, and the toast has then already
// been raised. Callers need not show a second one.
std::optional<std::string> TextOrToast(const http::Response& reply) {
  if (reply.IsSuccess()) return reply.Body.value_or(std::string());
  ToastEvents::ErrorToastEvent(reply.Body.value_or(std::string()));
  return std::nullopt;
}

void Indent(std::string& out, int depth) { out.append(std::size_t(depth) * 2, ' '); }

// Writes one value and recurses for nested ones. The caller has already placed the cursor, so only
// lines inside a container are indented here: {"a":[1]} gives "{", then "a": [ at two spaces, 1 at
// four, ] at two and } at none.
void WriteIndented(json::Reader& r, std::string& out, int depth) {
  switch (r.Peek()) {
    case json::TokenKind::Object: {
      r.BeginObject();
      out += '{';
      // Chooses the separator before each member and tells whether the closing brace needs its own
      // line; an empty object stays "{}".
      bool any = false;
      std::string_view key;
      while (r.NextKey(key)) {
        out += any ? ",\n" : "\n";
        any = true;
        Indent(out, depth + 1);
        json::AppendQuoted(out, key);
        out += ": ";
        WriteIndented(r, out, depth + 1);
      }
      if (any) {
        out += '\n';
        Indent(out, depth);
      }
      out += '}';
      return;
    }
    case json::TokenKind::Array: {
      r.BeginArray();
      out += '[';
      bool any = false;
      while (r.NextElement()) {
        out += any ? ",\n" : "\n";
        any = true;
        Indent(out, depth + 1);
        WriteIndented(r, out, depth + 1);
      }
      if (any) {
        out += '\n';
        Indent(out, depth);
      }
      out += ']';
      return;
    }
    case json::TokenKind::String: json::AppendQuoted(out, r.ReadString()); return;
    // The digits are copied as text, so a long number or 1.50 is not rounded or shortened by a
    // conversion.
    case json::TokenKind::Number: out += r.ReadNumberText(); return;
    case json::TokenKind::Bool: out += r.ReadBool() ? "true" : "false"; return;
    case json::TokenKind::Null: r.TryNull(); out += "null"; return;
    case json::TokenKind::End: r.Fail("a value was expected");
  }
}

bool IsLoopbackHost(std::string host) {
  std::transform(host.begin(), host.end(), host.begin(), Lower);
  // Both forms of the IPv6 loopback are accepted, because a URL parser may hand the host over with
  // its brackets.
  if (host == "localhost" || host == "[::1]" || host == "::1") return true;
  if (!host.starts_with("127.")) return false;
  return std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared pieces.

namespace cloud_detail {

// Atomic and kept outside CloudState, so it is read and changed without the state mutex.
std::atomic<int32_t>& GiveUpCount() {
  static std::atomic<int32_t> count{0};
  return count;
}

std::string TerminalCompany() {
  const auto settings = Globals::TerminalSettings();
  if (!settings) throw std::logic_error("no terminal settings are loaded");
  // A missing company id becomes "" here, whereas InitDefaults throws for it.
  return settings->CompanyID.value_or(std::string());
}

void RequireServiceAddress(std::string_view address) {
  // The C string handed to curl ends at the first NUL, so without this test only the part before
  // it would be checked.
  if (address.find('\0') != std::string_view::npos) throw UriFormatError("the address holds a NUL character");
  CURLU* u = curl_url();
  if (!u) throw std::bad_alloc();
  std::string scheme;
  std::string host;
  const std::string text(address);
  // With flags 0 curl does not guess a scheme, so an address without one fails to parse and is
  // refused as not absolute.
  bool parsed = curl_url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  if (parsed) {
    char* s = nullptr;
    char* h = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK && s) scheme = s;
    if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) host = h;
    // Both strings were copied above and belong to curl; curl_free accepts null, so a part that
    // was not found needs no test.
    curl_free(s);
    curl_free(h);
  }
  curl_url_cleanup(u);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(), Lower);
  if (!parsed || host.empty() || (scheme != "https" && scheme != "http"))
    throw UriFormatError("not an absolute http or https address");
  if (scheme == "http" && !IsLoopbackHost(host))
    throw UriFormatError("plain http is used only for this machine; the address must be https");
}

}  // namespace cloud_detail

// ---------------------------------------------------------------------------
// Requests being built.

void CloudRequest::AddHeader(std::string name, std::string value, bool logged) {
  // Has to come before the next line, which moves name and value away.
  if (logged) LogLines.emplace_back(name, value);
  Request.Headers.push_back({std::move(name), std::move(value)});
}

void CloudRequest::AddQuery(QueryParam parameter) {
  // Logged before the move below; a parameter without a value appears in the log with an empty
  // one.
  LogLines.emplace_back(parameter.Name, parameter.Value.value_or(std::string()));
  Query.push_back(std::move(parameter));
}

// The query is encoded only at this point, so values are added to Query unencoded.
std::string CloudRequest::Target() const {
  if (Query.empty()) return Path;
  return Path + "?" + BuildQuery(Query);
}

// ---------------------------------------------------------------------------
// Connection.

void CommunicationCloud::SetNewServerIP(const std::string& newLocalServerURL) {
  if (newLocalServerURL.empty()) throw std::invalid_argument("the cloud address is empty");
  // Runs before the state is touched, so a refused address leaves the previous client in place.
  cloud_detail::RequireServiceAddress(newLocalServerURL);
  auto& state = State();
  {
    // The inner scope releases the lock before SetCustomerApi, so installing the customer
    // implementation never runs under the state mutex.
    std::lock_guard lock(state.mutex);
    http::Limits limits;
    limits.Overall = state.timeout;
    auto client = http::Client::Create(newLocalServerURL, limits);
    if (!client) throw UriFormatError("not an absolute http or https address");
    state.cloud = std::move(client);
  }
  CustomerApi::SetCustomerApi(cloud_detail::MakeCustomerApi());
}

// Hands out shared ownership, so a caller's client stays valid after a replacement or a reset.
std::shared_ptr<const http::Client> CommunicationCloud::CloudServer() {
  std::lock_guard lock(State().mutex);
  return State().cloud;
}

void CommunicationCloud::SetBasePath(std::string_view path) {
  std::string text;
  // Blanks inside the path go as well, not just those at the ends: " /api/ v2// " becomes
  // "api/v2/".
  for (char c : path)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') text.push_back(c);
  const auto first = text.find_first_not_of('/');
  const auto last = text.find_last_not_of('/');
  // A path of nothing but slashes or blanks has no first character to keep and ends up as "/".
  text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  text.push_back('/');
  std::lock_guard lock(State().mutex);
  State().basePath = std::move(text);
}

std::string CommunicationCloud::APIBASEPATH() {
  std::lock_guard lock(State().mutex);
  return State().basePath;
}

bool CommunicationCloud::HasToken() { return !Token().empty(); }

void CommunicationCloud::InitDefaults(CloudRequest& request) {
  const auto settings = Globals::TerminalSettings();
  // Without settings the request goes out bare, without even the authorization header.
  if (!settings) return;
  // Both ids are checked before anything is added, so a throw leaves the request unchanged.
  if (!settings->CompanyID) throw std::invalid_argument("the terminal settings hold no company id");
  if (!settings->BranchID) throw std::invalid_argument("the terminal settings hold no branch id");
  const std::string& company = *settings->CompanyID;
  const std::string& branch = *settings->BranchID;
  request.AddHeader("Accept", "application/json");
  request.AddHeader("company_id", company);
  request.AddHeader("branch_id", branch);
  request.AddHeader("device_type", "POS");
  request.AddQuery(QueryParam("company_id", company));
  request.AddQuery(QueryParam("branch_id", branch));
  // The false keeps the bearer token out of LogLines and so out of the return log files.
  request.AddHeader("authorization", "Bearer " + Token(), false);
}

// ---------------------------------------------------------------------------
// Request operations.

std::string CommunicationCloud::GET(std::string_view path, const QueryParams& parameters) {
  CloudRequest r = Begin(Verb::Get, path);
  for (const auto& p : parameters) r.AddQuery(p);
  const http::Response reply = Exchange(r);
  if (!IsOk200(reply)) return std::string();
  const std::string& body = *reply.Body;
  const Envelope env = ReadEnvelope(body);
  // Logging does not end the operation: a refused reply that carries data still returns it. The
  // log is written before the data check, so a refusal without data is recorded before the throw.
  if (RequireCode(env) != "0") LogErrorAsync(true, "api/" + std::string(path), ParameterText(r), IndentJson(body));
  // Only an absent member throws; "data": null is present and comes back as "".
  if (!env.Data) throw json::JsonError("the reply has no data", 0);
  return ValueText(*env.Data);
}

void CommunicationCloud::GETAsItCame(std::string_view path, const QueryParams& parameters, const DataReader& read) {
  CloudRequest r = Begin(Verb::Get, path);
  for (const auto& p : parameters) r.AddQuery(p);
  const http::Response reply = Exchange(r);
  if (!IsOk200(reply)) return;
  const std::string& body = *reply.Body;
  // Filled by ReadReplyData as soon as it meets the member, so it can be known even when the
  // reading fails later on.
  std::string code;
  // Shared by the failing and the normal path. With code "5" followed by data that `read` cannot
  // decode, the log is still written and the exception then goes on to the caller; if the failure
  // comes before the code is met, there is nothing to log.
  const auto logRefusal = [&] {
    if (!code.empty() && code != "0") LogErrorAsync(true, "api/" + std::string(path), ParameterText(r), IndentJson(body));
  };
  try {
    ReadReplyData(body, read, &code);
  } catch (...) {
    logRefusal();
    throw;
  }
  logRefusal();
}

CommunicationCloud::Text CommunicationCloud::POST(std::string_view path, const QueryParams& parameters) {
  CloudRequest r = Begin(Verb::Post, path);
  for (const auto& p : parameters) r.AddQuery(p);
  // Only the HTTP status is judged. A 2xx reply whose envelope carries an error code is returned
  // as text, and the caller has to look at the code.
  return TextOrToast(Exchange(r));
}

CommunicationCloud::Text CommunicationCloud::POSTBODY(std::string_view path, const Text& body,
                                                      const std::optional<QueryParam>& parameter) {
  CloudRequest r = Begin(Verb::Post, path);
  if (parameter) r.AddQuery(*parameter);
  SetJsonBody(r, body);
  return TextOrToast(Exchange(r));
}

bool CommunicationCloud::PUT(std::string_view path, const Text& body) {
  CloudRequest r = Begin(Verb::Put, path);
  SetJsonBody(r, body);
  const http::Response reply = Exchange(r);
  // Another status gives false without a log or a toast; only a code other than "0" in a 200 reply
  // is logged.
  if (!IsOk200(reply)) return false;
  if (RequireCode(ReadEnvelope(*reply.Body)) == "0") return true;
  LogErrorAsync(true, "api/" + APIBASEPATH() + std::string(path), body.value_or(std::string()), *reply.Body);
  return false;
}

bool CommunicationCloud::PUT(std::string_view path, const Text& body, const QueryParams& parameter) {
  CloudRequest r = Begin(Verb::Put, path);
  for (const auto& p : parameter) r.AddQuery(p);
  SetJsonBody(r, body);
  const http::Response reply = Exchange(r);
  if (!IsOk200(reply)) return false;
  const Envelope env = ReadEnvelope(*reply.Body);
  if (RequireCode(env) == "0") return true;
  // A refusal without a message passes none to the toast.
  ToastEvents::ErrorToastEvent(MessageText(env));
  return false;
}

void CommunicationCloud::LogErrorAsync(bool isCloudServer, const std::string& target, const std::string& parameter,
                                       const std::string& response) {
  // Covers only the work in here. Arguments such as IndentJson's result are computed by the caller
  // first, and a failure there does reach it.
  try {
    const std::string name = std::string(isCloudServer ? "cloud" : "local") + "-return-log_" +
                             std::to_string(DateTime::Now().Ticks());
    const std::string content =
        "Target: " + target + "\n\nParameter\\Body: \n" + parameter + "\n\nResponse: \n" + response;
    // Mode 0600 limits the file to the owning account, as it holds request parameters or bodies
    // and whole replies.
    WriteFileAtomic(LocalFolder::File(name), content, 0600);
  } catch (...) {
    // A return log is a diagnostic aid; failing to write one changes nothing.
  }
}

std::optional<CommunicationCloud::Branches> CommunicationCloud::LoginAndGetAuth(const std::string& username,
                                                                               const std::string& password) {
  try {
    json::Writer w(json::Style::Plain);
    w.BeginObject();
    w.Key("userName");
    w.String(username);
    w.Key("passcode");
    w.String(password);
    w.EndObject();
    // The password travels in the body, and POSTBODY writes no return log, so this call does not
    // put it in a file.
    const Text reply = POSTBODY("mobile/login", w.Take(), std::nullopt);
    // A failed POST has already raised its toast in TextOrToast, so this returns an empty list and
    // not none, which would go with the second toast below.
    if (!reply || reply->empty()) return Branches{};
    const auto dto = json::Deserialize<CloudCommunicationDTO>(*reply);
    // Code 0 with a message still counts as a refusal: the message is shown and the token stays as
    // it was.
    if (dto.Code == 0 && (!dto.Message || dto.Message->empty())) {
      // ValueText lets the data be either an object or a string holding JSON; both become JSON
      // text that can be deserialized.
      const auto login = json::Deserialize<BranchWithToken>(ValueText(dto.Data.Text));
      {
        // Taken only after the reply has been decoded, so a malformed one throws with the old
        // token still in place.
        std::lock_guard lock(State().mutex);
        State().token = login.Token.value_or(std::string());
      }
      return login.Branches;
    }
    if (dto.Message && !dto.Message->empty()) ToastEvents::ErrorToastEvent(dto.Message);
    return Branches{};
  } catch (const std::exception& e) {
    LoggingService::LogCloudEvent(std::string("LoginAndGetAuth"), e);
  } catch (...) {
    LoggingService::LogCloudEvent(std::string("LoginAndGetAuth"), std::runtime_error("unknown failure"));
  }
  // Reached only from the two handlers above, since each path through the try block returns.
  ToastEvents::ErrorToastEvent(Globals::GetTranslatedString(std::string("UnableCommunicateServer")));
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Map client.

namespace {

// The map client for an address; none for the empty address.
std::shared_ptr<const http::Client> MapClient(const std::string& address) {
  if (address.empty()) return nullptr;
  cloud_detail::RequireServiceAddress(address);
  // Trailing slashes are removed before one is added, so an address ending in "//" still gives a
  // single "/" ahead of "maps/api/".
  std::string base = address;
  while (!base.empty() && base.back() == '/') base.pop_back();
  base += "/";
  base += CommunicationCloud::GoogleBasePath;
  http::Limits limits;
  limits.Overall = CommunicationCloud::MapTimeout;
  auto client = http::Client::Create(base, limits);
  if (!client) throw UriFormatError("not an absolute http or https address");
  return client;
}

}  // namespace

void CommunicationCloud::SetGoogleServerIP(const std::string& address) {
  // Built before the lock is taken, so an unusable address throws with the previous map client and
  // choice intact.
  auto client = MapClient(address);
  std::lock_guard lock(State().mutex);
  State().google = std::move(client);
  // Set even when the client is null; that is how an empty address switches the map service off
  // without GoogleServer falling back to the setting.
  State().googleChosen = true;
}

std::shared_ptr<const http::Client> CommunicationCloud::GoogleServer() {
  auto& state = State();
  // Held while the client is built, so two threads asking for the first time cannot each make one.
  // MapClient must therefore not lock the state itself.
  std::lock_guard lock(state.mutex);
  if (!state.google && !state.googleChosen) {
    state.google = MapClient(Installation::Current().MapServiceAddress.value_or(std::string()));
    // Stays false when the setting is empty, so the setting is read again on the next call and an
    // address entered later is picked up.
    state.googleChosen = state.google != nullptr;
  }
  return state.google;
}

// ---------------------------------------------------------------------------
// Helpers.

std::string CommunicationCloud::IndentJson(std::string_view text) {
  json::Reader r(text);
  std::string out;
  // Room for half as much again, 300 bytes for a 200-byte text, to save regrowth as indentation is
  // added; deeper nesting may still grow it.
  out.reserve(text.size() + text.size() / 2);
  WriteIndented(r, out, 0);
  // Rejects text left over after the first value.
  r.ExpectEnd();
  return out;
}

// For example "abc" in quotes gives abc, null gives an empty text, 12.50 gives 12.50 and [] gives
// []. An empty string and null therefore look the same to the caller.
std::string CommunicationCloud::ValueText(std::string_view text) {
  json::Reader r(text);
  switch (r.Peek()) {
    case json::TokenKind::End: return std::string();
    case json::TokenKind::Null: r.TryNull(); r.ExpectEnd(); return std::string();
    case json::TokenKind::String: {
      std::string s(r.ReadString());
      r.ExpectEnd();
      return s;
    }
    case json::TokenKind::Object:
    case json::TokenKind::Array: return IndentJson(text);
    default: {
      const std::string raw(r.SkipValue());
      r.ExpectEnd();
      return raw;
    }
  }
}

// Members are handled in the order they arrive, so `read` may run before the code is known and
// runs whatever the code is; judging the code is left to the caller.
void CommunicationCloud::ReadReplyData(std::string_view body, const DataReader& read, std::string* code) {
  json::Reader r(body);
  if (r.Peek() != json::TokenKind::Object) throw json::JsonError("the reply is not a JSON object", 0);
  bool hasCode = false, hasData = false;
  r.BeginObject();
  std::string_view key;
  while (r.NextKey(key)) {
    if (key == "code") {
      const std::string text = ValueText(r.SkipValue());
      hasCode = true;
      if (code) *code = text;
    } else if (key == "data") {
      hasData = true;
      if (r.Peek() == json::TokenKind::String) {
        // The text must outlive the inner reader, which parses it in place of the outer body; the
        // outer reader has already moved past the string.
        const std::string text(r.ReadString());
        // An empty string counts as data being present, but there is no JSON in it to hand to
        // `read`.
        if (text.empty()) continue;
        json::Reader inner(text);
        read(inner);
        inner.ExpectEnd();
      } else if (!r.TryNull()) {
        // `read` works on the outer reader itself and has to consume exactly this one value, or
        // the loop would not find the next key.
        read(r);
      }
    } else {
      r.SkipValue();
    }
  }
  r.ExpectEnd();
  // Checked last, because the members may come in any order. `read` may already have filled its
  // target when this throws.
  if (!hasCode) throw json::JsonError("the reply has no code", 0);
  if (!hasData) throw json::JsonError("the reply has no data", 0);
}

// Encoding keeps a "/" inside an id from starting a new path segment; a missing id gives an empty
// one.
std::string CommunicationCloud::Segment(const Text& id) { return http::PercentEncode(id.value_or(std::string())); }

// 5 March 2024, 14:07:09 becomes "3/5/2024 2:07:09 PM". The blanks and slashes are left for Target
// to encode with the query.
std::string CommunicationCloud::FormatQueryDateTime(const DateTime& value) { return value.ToString(QueryDateTimePattern); }

const char* CommunicationCloud::LoyaltySortName(LoyaltySort sort) {
  switch (sort) {
    case LoyaltySort::CreationDate: return "CreationDate";
    case LoyaltySort::ActivityTypeID: return "ActivityTypeID";
    case LoyaltySort::BranchID: return "BranchID";
    case LoyaltySort::Points: return "Points";
    case LoyaltySort::PrepaidAmt: return "PrepaidAmt";
  }
  // Reached by a value outside the enumerators, such as a cast integer. With no default case,
  // compilers can warn when a new key lacks its name.
  throw std::invalid_argument("not a loyalty sort key");
}

void CommunicationCloud::ResetForTests(std::chrono::milliseconds timeout) {
  {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.cloud.reset();
    state.google.reset();
    state.googleChosen = false;
    state.token.clear();
    state.basePath = std::string(DefaultBasePath);
    // Applies to the next client SetNewServerIP makes; map clients use MapTimeout and are not
    // affected.
    state.timeout = timeout;
  }
  // The counter and the customer implementation live outside CloudState, so they are reset after
  // its lock has been released.
  cloud_detail::GiveUpCount() = 0;
  CustomerApi::SetCustomerApi(nullptr);
}

}  // namespace velk
