/*
 * Sends card and EBT work to payment terminals as HTTP requests through PeripheralService and
 * turns the replies into records, flags or three-way results. A public operation picks the target
 * word and the request shape, then hands the JSON to a posting helper or to GET, which applies the
 * time limit for that kind of work and, for posts, toasts rejections. The rule that matters most
 * is that a lost reply is not a rejection: the terminal may have moved money, so POSTPayment,
 * AuthCC and EBTSaleAsync keep the two apart. The helpers throw; the operations built on them
 * catch, so that callers see a result. The time limits are the only state kept here, behind a
 * mutex because workers read them too.
 */
#include "services/CommunicationPayment.h"

#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/LoggingService.h"
#include "model/RecordContext.h"
#include "model/TerminalSetting.h"
#include "model/ToastEvents.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"

namespace velk {

namespace {

using TransactionPtr = CommunicationPayment::TransactionPtr;
// Serves both as a path segment and as the word that VoidCC, TipAdjustCC and CaptureCC compare
// with a transaction's stored terminal type, so its exact spelling and case matter.
constexpr const char* CardConnectTarget = "cardconnect";

// A function-local static is built on first use, in a thread-safe way, so it is ready even if
// called during the start-up of another static.
std::mutex& TimeoutsMutex() {
  static std::mutex m;
  return m;
}
// Hands out a bare reference, so it may be touched only while TimeoutsMutex is held; GetTimeouts
// and SetTimeouts do that.
CommunicationPayment::Timeouts& TimeoutsSlot() {
  static CommunicationPayment::Timeouts t;
  return t;
}

// Missing settings read as None, which spares callers a null check.
CreditTerminalType ConfiguredType() {
  const auto settings = Globals::TerminalSettings();
  return settings ? settings->CreditTerminalType : CreditTerminalType::None;
}
// Looks at this terminal's settings, not at the type a caller passes in. AuthCC and RefundCCAsync
// choose their request shape by this answer.
bool CardConnectConfigured() { return ConfiguredType() == CreditTerminalType::CardConnect; }

std::shared_ptr<Branch> LoadedBranch() { return RecordContext::Get().Branch().BranchDetails(); }

template <class T>
std::string ObjectBody(const T& value) {
  return json::Serialize(value, json::Style::Object);
}

// A reply record; a reply that is not one (JSON null included) is an error.
template <class T>
std::shared_ptr<T> ReadReply(const std::string& text) {
  auto value = json::Deserialize<std::shared_ptr<T>>(text);
  // JSON null decodes to a null pointer without an error. Throwing here sends it down the same
  // catch path as malformed text, so a returned record is never null.
  if (!value) throw json::JsonError("the reply holds no record", 0);
  return value;
}

// "api/{target}/{path}": the target is one path segment; the path is sent as it stands.
std::string Resource(const std::string& target, std::string_view path) {
  // Without this check an empty target would give a path such as "api//pay".
  if (target.empty()) throw std::invalid_argument("No card terminal is named for the request");
  std::string resource = "api/" + http::PercentEncode(target) + "/";
  resource.append(path);
  return resource;
}

// The one place where requests are sent. GET passes no body, and the overall limit is turned into
// the client's detailed limits by LimitsFor.
http::Response Exchange(http::Verb verb, const std::string& relative, std::optional<std::string> body,
                        std::chrono::milliseconds overall) {
  http::Request request;
  request.Method = verb;
  request.Body = std::move(body);
  request.TimeLimits = PeripheralService::LimitsFor(overall);
  return PeripheralService::Client()->Send(relative, std::move(request));
}

// An error reply read as a JSON object whose members are plain values, each as text (flags as
// "True"/"False", numbers as written). Throws json::JsonError for anything else.
std::map<std::string, OptString> ReadPlainObject(std::string_view text) {
  json::Reader r(text);
  if (r.Peek() != json::TokenKind::Object) r.Fail("the error reply is not a JSON object");
  // Members are stored by assignment, so if a key comes twice the later value replaces the earlier
  // one.
  std::map<std::string, OptString> values;
  r.BeginObject();
  std::string_view key;
  while (r.NextKey(key)) {
    std::string name(key);
    switch (r.Peek()) {
      case json::TokenKind::String: values[name] = std::string(r.ReadString()); break;
      case json::TokenKind::Number: values[name] = std::string(r.ReadNumberText()); break;
      case json::TokenKind::Bool: values[name] = r.ReadBool() ? "True" : "False"; break;
      case json::TokenKind::Null:
        // Peek only looks at the token; this call takes the null so that the next key can be read.
        r.TryNull();
        values[name] = std::nullopt;
        break;
      default: r.Fail("the error reply holds a nested value under \"" + name + "\"");
    }
  }
  // Text after the closing brace is an error too, so a reply that merely starts with an object is
  // refused.
  r.ExpectEnd();
  return values;
}

// Needed because Names only searches the text: in {"code":"Message"} the word is a value, so Names
// finds it but the map has no such key, and this throws.
OptString Member(const std::map<std::string, OptString>& values, const std::string& key) {
  const auto it = values.find(key);
  if (it == values.end()) throw json::JsonError("the error reply names \"" + key + "\" but does not hold it", 0);
  return it->second;
}

// Matches the quoted word anywhere in the text, with case, so "Message" and "message" are told
// apart. It does not show that the word is a key; Member settles that.
bool Names(const std::string& text, std::string_view key) {
  return text.find("\"" + std::string(key) + "\"") != std::string::npos;
}

// The toast of a rejected post: "Message", else "message", else the whole reply.
OptString RejectionMessage(const std::string& text) {
  // Parsed before either name is looked for, so a reply that is not a flat object throws even if
  // it holds no message. {"Message":"Declined","code":5} gives "Declined"; {"code":5} gives the
  // whole text.
  const auto values = ReadPlainObject(text);
  if (Names(text, "Message")) return Member(values, "Message");
  if (Names(text, "message")) return Member(values, "message");
  return text;
}

// A status alone is not enough: the exchange must also have completed, or the body may be cut
// short.
bool AnsweredInFull(const http::Response& response) { return response.Completed && response.Status != 0; }

void LogCC(std::string_view action, const std::exception& e) { LoggingService::LogCCEvent(std::string(action), e); }

// A post whose reply is a transaction record: the record of a successful, non-empty reply;
// none for anything else (a rejection has already been toasted). Errors: `label`.
TransactionPtr PostForRecord(std::string_view path, const std::string& target, const std::string& body,
                             std::string_view label) {
  try {
    const auto post = CommunicationPayment::POSTPayment(path, target, body);
    // Three outcomes become null here: a lost reply, a rejection and an empty success. A caller
    // that must tell a lost reply from a rejection has to use POSTPayment itself.
    if (!post || !post->first || post->second.empty()) return nullptr;
    return ReadReply<TransactionResponse>(post->second);
  } catch (const std::exception& e) {
    LogCC(label, e);
    return nullptr;
  }
}

// The reference of the balance inquiry: the leading 16 digits of the local time in ticks.
std::string TimeReference() { return std::to_string(RecordContext::Get().Now().Ticks()).substr(0, 16); }

// Copies just what identifies the earlier sale and its terminal. Amount, tip and EBT type keep
// their defaults until the caller sets them, as TipAdjustCC does with the tip.
TransactionRequest RequestFor(const CreditTransactionNew& t) {
  TransactionRequest r;
  r.TerminalIP = t.TerminalIP;
  r.TerminalPort = t.TerminalPort;
  r.ECRRefNum = t.POSReferenceNumber;
  r.TransactionNum = t.TransactionNumber;
  return r;
}

// Runs a post for a record on a worker; the request is prepared here, before the task starts.
QCoro::Task<TransactionPtr> PostOnWorker(std::string path, std::string target, std::string body, std::string label) {
  // The lambda owns its strings, since the worker may run after the caller's own have gone.
  // PostForRecord catches standard exceptions, so they do not escape on the worker thread.
  std::function<TransactionPtr()> work = [path = std::move(path), target = std::move(target), body = std::move(body),
                                          label = std::move(label)] { return PostForRecord(path, target, body, label); };
  return PeripheralService::RunOnWorker<TransactionPtr>(std::move(work), nullptr);
}

// An ordinary function that returns a task, not a coroutine: it is done with the transaction
// before it returns, so the reference need not outlive the call.
QCoro::Task<TransactionPtr> ReturnOnWorker(const CreditTransactionNew& transaction, std::string_view path,
                                           bool withEbtType, std::string_view label) {
  try {
    const std::string target = transaction.CreditTerminalType.value_or("");
    // A transaction without a terminal has nothing to return there; the task is complete at once
    // with null and nothing is logged.
    if (target.empty()) return PeripheralService::Ready<TransactionPtr>(nullptr);
    TransactionRequest request = RequestFor(transaction);
    // Set for the card return only. ReturnEBT leaves the field at its default.
    if (withEbtType) request.EBTType = transaction.EBTType;
    return PostOnWorker(std::string(path), target, ObjectBody(request), std::string(label));
  } catch (const std::exception& e) {
    // Covers the preparation only. Failures of the post itself are logged on the worker by
    // PostForRecord, under the same label.
    LogCC(label, e);
    return PeripheralService::Ready<TransactionPtr>(nullptr);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CardConnect requests

DateTime _CardConnectRequestBase::CurrentDateTime() const { return RecordContext::Get().Now(); }

// The terminal's CreditTerminalIP setting doubles as the HSN, so changing that setting changes
// which device these requests address.
OptString _CardConnectRequestBase::HSN() const {
  const auto settings = Globals::TerminalSettings();
  return settings ? settings->CreditTerminalIP : std::nullopt;
}

OptString _CardConnectRequestBase::MerchantID() const {
  const auto branch = LoadedBranch();
  return branch ? branch->MID : std::nullopt;
}

// Requires both values to be present and non-empty; missing settings or a branch that is not
// loaded therefore make the request invalid instead of failing.
bool _CardConnectRequestBase::IsValid() const {
  const auto hsn = HSN();
  const auto mid = MerchantID();
  return hsn && !hsn->empty() && mid && !mid->empty();
}

CardConnectPayRequest::CardConnectPayRequest(OptString posRefNum, Decimal amount, bool tipAndSignatureOverride)
    : EcrRefNum(std::move(posRefNum)), Amount(amount) {
  const auto settings = Globals::TerminalSettings();
  // A prompt needs both the override and the setting. With the override false, as in a refund,
  // neither tip nor signature is requested, and missing settings count as no.
  RequestTip = tipAndSignatureOverride && settings && settings->RequestCCTip;
  RequestSignature = tipAndSignatureOverride && settings && settings->RequestCCSignature;
}

// An amount of exactly 0 is invalid as well. The base class is named in the call so that its check
// runs and this method does not call itself.
bool CardConnectPayRequest::IsValid() const { return Amount > Decimal(0) && _CardConnectRequestBase::IsValid(); }

CardConnectTipPromptRequest::CardConnectTipPromptRequest(Decimal amount) : Amount(amount) {
  const auto tips = RecordContext::Get().Branch().Tips();
  // Without tip settings the prompt goes out with its amount and no presets.
  if (!tips) return;
  // Keeps the order of the four settings and skips those not above zero: 15, 18, 0 and 20 give the
  // presets 15, 18, 20.
  for (const Decimal* percent : {&tips->Tip1Perc, &tips->Tip2Perc, &tips->Tip3Perc, &tips->Tip4Perc})
    if (*percent > Decimal(0)) PercentPresets.push_back(int32_t(percent->ToInt64()));
}

// ---------------------------------------------------------------------------------------------
// Settings

CommunicationPayment::Timeouts CommunicationPayment::GetTimeouts() {
  // Returns a copy made under the lock, so the caller can read it while another thread sets new
  // limits.
  std::lock_guard lock(TimeoutsMutex());
  return TimeoutsSlot();
}

// Applies to requests that fetch their limit afterwards; one already sent keeps the limit it
// started with.
void CommunicationPayment::SetTimeouts(const Timeouts& timeouts) {
  std::lock_guard lock(TimeoutsMutex());
  TimeoutsSlot() = timeouts;
}

// Goes through SetTimeouts and takes no lock of its own, since locking the same std::mutex twice
// on one thread is not allowed.
void CommunicationPayment::ResetForTests() { SetTimeouts(Timeouts{}); }

// Callers treat an empty word as "no terminal of this kind" and stop before sending anything.
std::string CommunicationPayment::GetCCTerminalName(CreditTerminalType type) { return CCTerminalTargetWord(type); }

// ---------------------------------------------------------------------------------------------
// Posting helpers

CommunicationPayment::PostResult CommunicationPayment::POSTPayment(std::string_view path,
                                                                   const std::string& ccTerminalType,
                                                                   const std::string& body) {
  // The result has three forms: {true, body} for success, {false, text} for a rejection and none
  // when the outcome is unknown. An empty target throws before anything is sent.
  const auto response = Exchange(http::Verb::Post, Resource(ccTerminalType, path), body, GetTimeouts().Payment);
  if (response.IsSuccess()) return std::pair{true, response.Body.value_or("")};
  // Refused, timed out or broken off: the terminal may have done the work, so the caller must
  // not take this for a rejection.
  if (!AnsweredInFull(response) || response.Status == 500 || response.Status == 502) return std::nullopt;
  std::string text = response.Body.value_or("");
  // An empty text must leave here, since RejectionMessage would throw on it. The rejection stands
  // but no toast is shown.
  if (text.empty()) return std::pair{false, std::move(text)};
  // If the text is not a flat JSON object this throws and no pair is returned, so callers need a
  // catch around the post.
  ToastEvents::ErrorToastEvent(RejectionMessage(text));
  return std::pair{false, std::move(text)};
}

// For short commands whose outcome need not be told apart: a rejection and a lost reply both give
// false. It uses the Short limit, not the longer-running Payment one's setting.
bool CommunicationPayment::POSTBOOL(std::string_view path, const std::string& ccTerminalType, const std::string& body) {
  const auto response = Exchange(http::Verb::Post, Resource(ccTerminalType, path), body, GetTimeouts().Short);
  if (response.IsSuccess()) return true;
  // The body of an exchange that broke off is ignored, so no half-received message is toasted.
  const std::string text = AnsweredInFull(response) ? response.Body.value_or("") : std::string();
  if (text.empty()) return false;
  ToastEvents::ErrorToastEvent(RejectionMessage(text));
  return false;
}

bool CommunicationPayment::POSTBatch(std::string_view path, const TransactionRequest& tRequest,
                                     const std::string& ccTerminalType) {
  const auto response =
      Exchange(http::Verb::Post, Resource(ccTerminalType, path), ObjectBody(tRequest), GetTimeouts().Batch);
  if (response.IsSuccess()) return true;
  const std::string text = AnsweredInFull(response) ? response.Body.value_or("") : std::string();
  // Starts as the raw text, and JSON is parsed only if "Message" occurs in it. A plain-text error
  // is therefore shown as it stands, where RejectionMessage would throw.
  OptString message = text;
  if (!text.empty() && Names(text, "Message")) message = Member(ReadPlainObject(text), "Message");
  ToastEvents::ErrorToastEvent(message);
  return false;
}

// None means the request failed, while an empty string means it succeeded without a body;
// GetStatus passes this difference on to its caller.
OptString CommunicationPayment::GET(const std::string& ccTerminalType, std::string_view path,
                                    const QueryParams& parameters) {
  std::string relative = Resource(ccTerminalType, path);
  if (!parameters.empty()) relative += "?" + BuildQuery(parameters);
  const auto response = Exchange(http::Verb::Get, relative, std::nullopt, GetTimeouts().Read);
  if (!response.IsSuccess()) return std::nullopt;
  return response.Body.value_or("");
}

// ---------------------------------------------------------------------------------------------
// Sales and look-ups

CommunicationPayment::AuthResult CommunicationPayment::AuthCC(const OptString& eRef, const Decimal& amount,
                                                              const Decimal& tip, CreditTerminalType terminalType,
                                                              const OptString& ip, const OptString& port,
                                                              bool dineinOverride) {
  // Declared outside the try because the work has two stages with opposite answers to an
  // exception: before a reply is in hand it counts as not sold, after an approval it counts as
  // unknown.
  PostResult post;
  try {
    const std::string target = GetCCTerminalName(terminalType);
    if (target.empty()) return std::pair{false, TransactionPtr()};
    if (CardConnectConfigured()) {
      // This request has one amount, so the tip is added in: 20.00 with a tip of 3.00 is sent as
      // 23.00. The other branch sends 20.00 and 3.00 separately. The target is fixed here,
      // whatever terminalType says.
      post = POSTPayment("pay", CardConnectTarget, ObjectBody(CardConnectPayRequest(eRef, amount + tip, dineinOverride)));
      const auto branch = LoadedBranch();
      // Puts the branch name back on the screen after the sale, whatever its result. SetText
      // catches its own errors, so a display failure cannot turn an approval into a failed sale.
      SetText(branch ? branch->Name : std::nullopt);
    } else {
      const auto settings = Globals::TerminalSettings();
      TransactionRequest request;
      request.Amount = amount;
      request.Tip = tip;
      // The same rule as in CardConnectPayRequest: the override and the setting must both be true.
      request.RequestTip = dineinOverride && settings && settings->RequestCCTip;
      request.RequestSignature = dineinOverride && settings && settings->RequestCCSignature;
      request.TerminalIP = ip;
      request.TerminalPort = port;
      request.ECRRefNum = eRef;
      post = POSTPayment("pay", target, ObjectBody(request));
    }
  } catch (const std::exception& e) {
    LogCC("Auth", e);
    return std::pair{false, TransactionPtr()};
  }
  // None tells the caller that the card may have been charged and the sale should be looked up
  // before it is tried again.
  if (!post) return std::nullopt;
  // A success without a body has no record to return, so it is reported like a rejection.
  if (!post->first || post->second.empty()) return std::pair{false, TransactionPtr()};
  try {
    return std::pair{true, ReadReply<TransactionResponse>(post->second)};
  } catch (const std::exception& e) {
    // The terminal approved the sale; an unreadable record must not pass for a decline, so it
    // counts as a lost reply and the sale is looked up.
    LogCC("Auth", e);
    return std::nullopt;
  }
}

CommunicationPayment::LookUp CommunicationPayment::LookUpTransaction(const OptString& timestamp,
                                                                    CreditTerminalType creditTerminalType,
                                                                    const OptString& creditTerminalIP,
                                                                    const OptString& port) {
  using Status = LookUp::Status;
  try {
    const std::string target = GetCCTerminalName(creditTerminalType);
    if (target.empty()) return {Status::Failed, nullptr};
    std::string relative;
    QueryParams query;
    // These two types are searched by address, port and reference in the query, with the path
    // ending at the target. The others take the reference as a path segment and the merchant id as
    // the query.
    if (creditTerminalType == CreditTerminalType::Dejavoo || creditTerminalType == CreditTerminalType::PAX) {
      relative = Resource(target, "");
      query = {{"terminalIP", creditTerminalIP}, {"terminalPort", port}, {"ecrRefNum", timestamp}};
    } else {
      const auto branch = LoadedBranch();
      // Encoded here because Resource sends its path unchanged, and a character such as "?" in the
      // reference would otherwise alter the URL.
      relative = Resource(target, http::PercentEncode(timestamp.value_or("")));
      query = {{"merchant_id", branch ? branch->MID : std::nullopt}};
    }
    relative += "?" + BuildQuery(query);
    const auto response = Exchange(http::Verb::Get, relative, std::nullopt, GetTimeouts().Read);
    // Tested before the general failure check, or a 404 would come out as Failed. NotFound means
    // the service answered that it has no such sale; Failed means nothing was learned.
    if (AnsweredInFull(response) && response.Status == 404) return {Status::NotFound, nullptr};
    if (!response.IsSuccess()) return {Status::Failed, nullptr};
    const std::string text = response.Body.value_or("");
    // An empty success also means no such sale, and ReadReply could not decode it.
    if (text.empty()) return {Status::NotFound, nullptr};
    return {Status::Found, ReadReply<TransactionResponse>(text)};
  } catch (const std::exception& e) {
    LogCC("Auth", e);
    return {Status::Failed, nullptr};
  }
}

// Null covers both NotFound and Failed. Code that decides whether to charge again needs
// LookUpTransaction and its status.
TransactionPtr CommunicationPayment::GetTransaction(const OptString& timestamp, CreditTerminalType creditTerminalType,
                                                    const OptString& creditTerminalIP, const OptString& port) {
  return LookUpTransaction(timestamp, creditTerminalType, creditTerminalIP, port).Record;
}

// ---------------------------------------------------------------------------------------------
// The terminal's screen

void CommunicationPayment::SetText(const OptString& text) {
  try {
    // With another kind of terminal the call does nothing, so callers need not check the type
    // first.
    if (!CardConnectConfigured()) return;
    POSTBOOL("display-text", CardConnectTarget, ObjectBody(CardConnectDisplayRequest(text)));
  } catch (const std::exception& e) {
    LogCC("SetText", e);
  }
}

void CommunicationPayment::PromptForTip(const Decimal& amount) {
  try {
    if (!CardConnectConfigured()) return;
    // The reply is not used, yet the call blocks until it comes or the Payment limit runs out.
    POSTPayment("tip-prompt", CardConnectTarget, ObjectBody(CardConnectTipPromptRequest(amount)));
  } catch (const std::exception& e) {
    LogCC("PromptForTip", e);
  }
}

// ---------------------------------------------------------------------------------------------
// Operations on an earlier transaction

bool CommunicationPayment::VoidCC(const CreditTransactionNew& transaction) {
  try {
    const std::string target = transaction.CreditTerminalType.value_or("");
    // No terminal took part in this transaction, so there is nothing to void and the call counts
    // as done.
    if (target.empty()) return true;
    if (target == CardConnectTarget)
      return POSTBOOL("void", target, ObjectBody(CardConnectVoidRequest(transaction.POSReferenceNumber)));
    const auto post = POSTPayment("void", target, ObjectBody(RequestFor(transaction)));
    // A lost reply gives false too, so false does not prove that the sale still stands.
    return post && post->first;
  } catch (const std::exception& e) {
    LogCC("VoidCC", e);
    return false;
  }
}

// Includes the transaction's EBT type in the request; ReturnEBT posts to its own path without it.
QCoro::Task<TransactionPtr> CommunicationPayment::ReturnCCAsync(const CreditTransactionNew& transaction) {
  return ReturnOnWorker(transaction, "return", true, "Return");
}

QCoro::Task<TransactionPtr> CommunicationPayment::ReturnEBT(const CreditTransactionNew& transaction) {
  return ReturnOnWorker(transaction, "ebt/return", false, "EBT Return");
}

bool CommunicationPayment::TipAdjustCC(const CreditTransactionNew& transaction) {
  try {
    const std::string target = transaction.CreditTerminalType.value_or("");
    if (target.empty()) return true;
    // This target has no tip-adjust request: the tip is settled by capturing the transaction's
    // TotalAmount, which must be up to date before the call. Other targets are sent the tip alone.
    if (target == CardConnectTarget)
      return POSTBOOL("capture", target,
                      ObjectBody(CardConnectCaptureRequest(transaction.TransactionNumber, transaction.TotalAmount)));
    TransactionRequest request = RequestFor(transaction);
    request.Tip = transaction.TipAmount;
    const auto post = POSTPayment("tip-adjust", target, ObjectBody(request));
    return post && post->first;
  } catch (const std::exception& e) {
    LogCC("TipAdjustCC", e);
    return false;
  }
}

bool CommunicationPayment::CaptureCC(const CreditTransactionNew& transaction) {
  try {
    // A transaction without a terminal type compares unequal and gives false, in contrast to
    // VoidCC and TipAdjustCC, which report true for it.
    if (transaction.CreditTerminalType != CardConnectTarget) return false;
    return POSTBOOL("capture", CardConnectTarget,
                    ObjectBody(CardConnectCaptureRequest(transaction.TransactionNumber, transaction.TotalAmount)));
  } catch (const std::exception& e) {
    LogCC("CaptureCC", e);
    return false;
  }
}

QCoro::Task<TransactionPtr> CommunicationPayment::RefundCCAsync(const Decimal& amount, CreditTerminalType terminalType,
                                                                const OptString& ip, const OptString& port) {
  // Posts on the calling thread: the task is complete when it is returned.
  TransactionPtr result;
  // Despite the task it returns, the caller is held up until the terminal answers or the Payment
  // limit passes.
  try {
    const std::string target = GetCCTerminalName(terminalType);
    if (!target.empty()) {
      if (CardConnectConfigured()) {
        // Passes no reference, and the false override keeps the terminal from asking for a tip or
        // signature on a refund.
        result = PostForRecord("refund", CardConnectTarget,
                               ObjectBody(CardConnectPayRequest(std::nullopt, amount, false)), "Refund");
      } else {
        TransactionRequest request;
        request.Amount = amount;
        request.TerminalIP = ip;
        request.TerminalPort = port;
        result = PostForRecord("refund", target, ObjectBody(request), "Refund");
      }
    }
  } catch (const std::exception& e) {
    LogCC("Refund", e);
    result = nullptr;
  }
  return PeripheralService::Ready(std::move(result));
}

// ---------------------------------------------------------------------------------------------
// EBT

namespace {

// Shared by both EBT sales so that they send the same request and differ only in how they report
// the outcome.
EBTPaymentRequest EBTRequest(const OptString& ebtType, const OptString& eRef, const Decimal& amount,
                             const OptString& ip, const OptString& port) {
  EBTPaymentRequest request;
  request.Amount = amount;
  request.EBTType = ebtType;
  request.ECRRefNum = eRef;
  request.TerminalIP = ip;
  request.TerminalPort = port;
  return request;
}

}  // namespace

// Null stands for a rejection, a lost reply and an error alike. EBTSaleAsync posts the same sale
// and tells a rejection from the rest.
QCoro::Task<TransactionPtr> CommunicationPayment::SaleEBTAsync(const OptString& ebtType, const OptString& eRef,
                                                               const Decimal& amount, CreditTerminalType terminalType,
                                                               const OptString& ip, const OptString& port) {
  try {
    const std::string target = GetCCTerminalName(terminalType);
    if (target.empty()) return PeripheralService::Ready<TransactionPtr>(nullptr);
    return PostOnWorker("ebt/pay", target, ObjectBody(EBTRequest(ebtType, eRef, amount, ip, port)), "EBT");
  } catch (const std::exception& e) {
    LogCC("EBT", e);
    return PeripheralService::Ready<TransactionPtr>(nullptr);
  }
}

QCoro::Task<CommunicationPayment::EBTSale> CommunicationPayment::EBTSaleAsync(const OptString& ebtType,
                                                                           const OptString& eRef,
                                                                           const Decimal& amount,
                                                                           CreditTerminalType terminalType,
                                                                           const OptString& ip, const OptString& port) {
  try {
    const std::string target = GetCCTerminalName(terminalType);
    if (target.empty()) return PeripheralService::Ready<EBTSale>(EBTSale{});
    // The body is serialized on the calling thread as the lambda is made, and both captures are
    // copies, so the worker does not touch the caller's arguments.
    std::function<EBTSale()> work = [target, body = ObjectBody(EBTRequest(ebtType, eRef, amount, ip, port))] {
      // The outer try has been left by the time the worker runs, so the work needs its own.
      try {
        const auto post = POSTPayment("ebt/pay", target, body);
        if (!post) return EBTSale{};  // lost: the sale may have gone through
        // Only this case sets the second member: the terminal answered and refused. A null record
        // with the flag false means the outcome is unknown.
        if (!post->first) return EBTSale{nullptr, true};
        if (post->second.empty()) return EBTSale{};
        return EBTSale{ReadReply<TransactionResponse>(post->second), false};
      } catch (const std::exception& e) {
        LogCC("EBT", e);
        return EBTSale{};
      }
    };
    // The outer catch handles failures in preparing or starting the work and returns the same
    // default EBTSale.
    return PeripheralService::RunOnWorker<EBTSale>(std::move(work), EBTSale{});
  } catch (const std::exception& e) {
    LogCC("EBT", e);
    return PeripheralService::Ready<EBTSale>(EBTSale{});
  }
}

// Runs on the calling thread and takes the terminal from the settings instead of from arguments.
std::shared_ptr<EBTInquiryResponse> CommunicationPayment::GetEBTBalance(const OptString& ebtType) {
  try {
    const auto settings = Globals::TerminalSettings();
    const std::string target = GetCCTerminalName(ConfiguredType());
    if (!settings || target.empty()) return nullptr;
    TransactionRequest request;
    request.TerminalIP = settings->CreditTerminalIP;
    request.TerminalPort = settings->GetDefaultPortForCCTerminalType();
    // An inquiry has no sale to take a reference from, so one is made from the clock.
    request.ECRRefNum = TimeReference();
    request.EBTType = ebtType;
    const auto post = POSTPayment("ebt/balance", target, ObjectBody(request));
    if (!post || post->second.empty()) return nullptr;
    return ReadReply<EBTInquiryResponse>(post->second);
  } catch (const std::exception& e) {
    LogCC("GetEBTBalance", e);
    return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Batches and totals

bool CommunicationPayment::BatchCC(const OptString& terminalType, const OptString& ip, const OptString& port) {
  try {
    // Checked here because Resource would throw on an empty target; this way a missing type is a
    // quiet false.
    if (!terminalType || terminalType->empty()) return false;
    TransactionRequest request;
    request.TerminalIP = ip;
    request.TerminalPort = port;
    return POSTBatch("batch-close", request, *terminalType);
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<bool> CommunicationPayment::BatchCC(const OptString& terminalType, const OptString& ip,
                                                  const OptString& port, int32_t amt) {
  try {
    // None means that no terminal was named and nothing was sent, which the caller can tell from
    // false, a batch that was refused or failed. The overload without an amount gives false for
    // both.
    if (!terminalType || terminalType->empty()) return std::nullopt;
    TransactionRequest request;
    request.Amount = amt;
    request.TerminalIP = ip;
    request.TerminalPort = port;
    return POSTBatch("batch-close", request, *terminalType);
  } catch (const std::exception& e) {
    LogCC("BatchCC", e);
    return false;
  }
}

std::shared_ptr<CCSummmaryResponse> CommunicationPayment::SummaryCC(const OptString& terminalType, const OptString& ip,
                                                                    const OptString& port) {
  try {
    // A missing type becomes an empty target, on which Resource throws, so that case ends in the
    // log and null.
    const auto text = GET(terminalType.value_or(""), "summary", {{"ip", ip}, {"port", port}});
    if (!text || text->empty()) return nullptr;
    return ReadReply<CCSummmaryResponse>(*text);
  } catch (const std::exception& e) {
    LogCC("SummaryCC", e);
    return nullptr;
  }
}

OptString CommunicationPayment::GetStatus(CreditTerminalType terminalType) {
  try {
    const std::string target = GetCCTerminalName(terminalType);
    if (target.empty()) return std::nullopt;
    // The text is returned undecoded. None means no terminal or no successful answer; an empty
    // string is still an answer.
    return GET(target, "welcome", {});
  } catch (const std::exception& e) {
    LogCC("GetStatus", e);
    return std::nullopt;
  }
}

}  // namespace velk
