/*
 * Answers a terminal application's requests for printing, displays, the cash drawer, branch data
 * and card terminals without real devices. Handle splits the path and sends it to Terminal or
 * Peripheral; a Refused thrown below it becomes a JSON error reply. Terminal first looks for a
 * scripted outcome, and TerminalWork keeps the card transactions, EBT balances and counters.
 * Handlers and the inspection methods share this state under mutex_, which must not be held during
 * the long waits that scripts can ask for. Tests script outcomes before a request and read the
 * records after it.
 */
#include "standins/CompanionServiceServer.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace velk::standins {

namespace {

using Text = std::optional<std::string>;

// A request the stand-in refuses: the status and the message of its {"message": ...} body.
struct Refused {
  // Used as the HTTP status of the reply that Handle builds from this exception.
  int Status;
  std::string Message;
};

// A small valid picture (1 x 1 white PNG) for the close-out image until a test sets another.
constexpr const char* DefaultCloseoutImage =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8/5+hHgAHggJ/PchI7wAAAABJRU5ErkJggg==";

// RequireKeys tests these keys for presence only, so a body may send null for the ones it has no
// value for.
const std::initializer_list<const char*> TransactionRequestKeys = {
    "amount", "tip", "ebtType", "requestTip", "requestSignature", "terminalIP", "terminalPort", "ecrRefNum",
    "transactionNum"};
const std::initializer_list<const char*> CardConnectKeys = {"dateTime", "hsn", "merchantID"};

// Handle routes by this test: a new target has to be added here, or its requests fall through to
// Peripheral.
bool IsTerminalTarget(const std::string& s) {
  return s == "dejavoo" || s == "pax" || s == "clover" || s == "cardconnect";
}

Reply JsonReply(int status, const Json& body) {
  Reply r = Reply::Json(body.dump());
  r.Status = status;
  return r;
}

Reply Message(int status, const std::string& message) { return JsonReply(status, Json{{"message", message}}); }

// The parser is told not to throw, so malformed text comes back as a discarded value and is
// refused with 400, like a valid array or number.
Json ParseBody(const RecordedRequest& request) {
  Json body = Json::parse(request.Body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) throw Refused{400, "The request body is not a JSON object."};
  return body;
}

void RequireKeys(const Json& body, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (!body.contains(key)) throw Refused{400, std::string("The request body lacks \"") + key + "\"."};
}

// An absent key and a null value both give nullopt, while an empty text is kept as a value. Any
// other JSON type is refused with 400.
Text TextOf(const Json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Refused{400, std::string("\"") + key + "\" is not a text."};
  return it->get<std::string>();
}

// An absent or null amount counts as 0, so callers that need a positive amount must check for it
// themselves. A value that is not a number, or that CentsOf cannot convert, is refused with 400.
Cents MoneyOf(const Json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || it->is_null()) return 0;
  const auto cents = it->is_number() ? CentsOf(*it) : std::nullopt;
  if (!cents) throw Refused{400, std::string("\"") + key + "\" is not an amount."};
  return *cents;
}

// Flattens the two levels of optional that Param returns, so callers see nullopt whichever level
// is empty.
Text ParamOf(const RecordedRequest& request, std::string_view name) {
  const auto p = request.Param(name);
  return p ? *p : std::nullopt;
}

Json TextJson(const Text& t) { return t ? Json(*t) : Json(nullptr); }

// Local time without a zone offset. The text takes 19 characters, so the buffer has room to spare.
std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// A voided or returned sale keeps its Type and still counts as a sale here; callers check the
// Voided and Returned flags themselves.
bool IsSale(const CompanionServiceServer::CardTransaction& t) { return t.Type == "SALE" || t.Type == "EBT SALE"; }
// These types reduce the total in the terminal summary, and find never returns them, so a credit
// cannot itself be voided or returned.
bool IsCredit(const CompanionServiceServer::CardTransaction& t) {
  return t.Type == "RETURN" || t.Type == "REFUND" || t.Type == "EBT RETURN";
}

// A slash becomes "-" and other characters outside letters, digits and "-" become "_":
// "printv2/a.b" gives "printv2-a_b". Different paths can give the same name, so WriteJobFile puts
// the job number in front.
std::string SafeFileName(const std::string& path) {
  std::string name;
  for (char c : path) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    name.push_back(keep ? c : (c == '/' ? '-' : '_'));
  }
  return name;
}

}  // namespace

CompanionServiceServer::CompanionServiceServer(std::optional<std::filesystem::path> printFolder)
    : StandinServer("companion service"), printFolder_(std::move(printFolder)), closeoutImage_(DefaultCloseoutImage) {
  // An existing folder is accepted; one that cannot be made throws out of the constructor.
  if (printFolder_) std::filesystem::create_directories(*printFolder_);
}

// Stop has to run here, while the members that Handle uses still exist. The base destructor runs
// only after they are destroyed.
CompanionServiceServer::~CompanionServiceServer() { Stop(); }

// ---------------------------------------------------------------------------------------------
// Set-up and inspection

void CompanionServiceServer::ScriptTerminal(const std::string& target, const std::string& operation, Script script) {
  std::lock_guard lock(mutex_);
  // Added at the end, and TakeScript searches from the end, so a newer script overrides an older
  // one that matches the same operation.
  scripts_.push_back({target, operation, std::move(script)});
}

void CompanionServiceServer::ClearScripts() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
}

// Finds the newest script for this target whose operation is equal or "*", and uses up one of its
// counts. A script with Count 2 serves two requests and is then removed; one with a zero or
// negative Count stays until ClearScripts.
std::optional<CompanionServiceServer::Script> CompanionServiceServer::TakeScript(const std::string& target,
                                                                                 const std::string& operation) {
  std::lock_guard lock(mutex_);
  for (auto it = scripts_.rbegin(); it != scripts_.rend(); ++it) {
    if (it->Target != target || (it->Operation != "*" && it->Operation != operation)) continue;
    // Copied before the count changes, because the erase below destroys the stored rule.
    Script s = it->Rule;
    // A reverse iterator's base() points one element further on, so std::next(it).base() is the
    // forward iterator to the very element that it refers to.
    if (it->Rule.Count > 0 && --it->Rule.Count == 0) scripts_.erase(std::next(it).base());
    return s;
  }
  return std::nullopt;
}

// The copy is made under the lock, so the caller's list does not change when later jobs arrive.
std::vector<CompanionServiceServer::PrintJob> CompanionServiceServer::PrintJobs() const {
  std::lock_guard lock(mutex_);
  return jobs_;
}

// Polls until at least `count` jobs are recorded. The first test comes before the deadline check,
// so even a zero timeout succeeds when the jobs are already there.
bool CompanionServiceServer::WaitForPrintJobs(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    {
      // The inner block releases the lock before the sleep; holding it would keep Peripheral from
      // adding the job that is awaited.
      std::lock_guard lock(mutex_);
      if (jobs_.size() >= count) return true;
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<CompanionServiceServer::PoleDisplayWrite> CompanionServiceServer::PoleDisplayWrites() const {
  std::lock_guard lock(mutex_);
  return pole_;
}

int CompanionServiceServer::DrawerOpenings() const {
  std::lock_guard lock(mutex_);
  return drawer_;
}

std::vector<std::string> CompanionServiceServer::CustomerDisplayWrites() const {
  std::lock_guard lock(mutex_);
  return customerDisplay_;
}

std::vector<std::optional<std::string>> CompanionServiceServer::TerminalTexts() const {
  std::lock_guard lock(mutex_);
  return terminalTexts_;
}

std::optional<std::string> CompanionServiceServer::BranchData() const {
  std::lock_guard lock(mutex_);
  return branchData_;
}

std::optional<std::string> CompanionServiceServer::Logo() const {
  std::lock_guard lock(mutex_);
  return logo_;
}

std::vector<CompanionServiceServer::CardTransaction> CompanionServiceServer::Transactions() const {
  std::lock_guard lock(mutex_);
  return transactions_;
}

// Counts the accepted sales sent with this reference on all terminals together, EBT sales
// included. Voids and returns do not lower it, so a result of 2 shows that the same reference was
// charged twice.
int CompanionServiceServer::SaleCount(const std::string& reference) const {
  std::lock_guard lock(mutex_);
  const auto it = sales_.find(reference);
  return it == sales_.end() ? 0 : it->second;
}

int CompanionServiceServer::TipAdjustments() const {
  std::lock_guard lock(mutex_);
  return tipAdjustments_;
}

int CompanionServiceServer::Captures() const {
  std::lock_guard lock(mutex_);
  return captures_;
}

// Counts the requests carried out, including those that found no open transaction.
int CompanionServiceServer::BatchCloses(const std::string& target) const {
  std::lock_guard lock(mutex_);
  const auto it = batchCloses_.find(target);
  return it == batchCloses_.end() ? 0 : it->second;
}

// Both amounts are in cents. EBT sales draw on them and EBT returns add to them, so a test sets
// them before the first sale.
void CompanionServiceServer::SetEBTBalance(Cents food, Cents cash) {
  std::lock_guard lock(mutex_);
  ebtFood_ = food;
  ebtCash_ = cash;
}

void CompanionServiceServer::SetCloseoutImage(std::string base64) {
  std::lock_guard lock(mutex_);
  closeoutImage_ = std::move(base64);
}

void CompanionServiceServer::SetNoAnswerHold(std::chrono::milliseconds hold) {
  std::lock_guard lock(mutex_);
  // Terminal copies the value before it waits, so a change does not shorten or extend a wait that
  // has begun.
  hold_ = hold;
}

// ---------------------------------------------------------------------------------------------
// Routing

Reply CompanionServiceServer::Handle(const RecordedRequest& request) {
  // Refusals can be thrown at any depth, also with mutex_ held; unwinding releases the lock before
  // the reply is made.
  try {
    const auto segments = request.Segments();
    if (segments.size() < 2 || segments[0] != "api") throw Refused{404, "Unknown path " + request.Path};
    std::string rest;
    // Joins everything after "api": "/api/clover/ebt/pay" gives "clover/ebt/pay", from which the
    // operation "ebt/pay" is cut below.
    for (std::size_t i = 1; i < segments.size(); ++i) rest += (i > 1 ? "/" : "") + segments[i];
    const std::string& first = segments[1];
    // "clover" names both a card terminal and a customer display. A POST to one of these two paths
    // goes to Peripheral; other requests under "clover" go to Terminal.
    const bool customerDisplay =
        first == "clover" && segments.size() == 3 && (segments[2] == "order" || segments[2] == "show-welcome");
    if (IsTerminalTarget(first) && !(customerDisplay && request.Method == "POST")) {
      // The extra 1 skips the slash. A bare "/api/pax" leaves the operation empty, which is the
      // form TerminalWork expects for a look-up by query.
      const std::string operation = rest.size() > first.size() ? rest.substr(first.size() + 1) : std::string();
      return Terminal(request, first, operation);
    }
    return Peripheral(request, rest);
  } catch (const Refused& r) {
    return Message(r.Status, r.Message);
  }
}

// ---------------------------------------------------------------------------------------------
// Printing, displays, drawer, branch data

Reply CompanionServiceServer::Peripheral(const RecordedRequest& request, const std::string& path) {
  if (request.Method != "POST") throw Refused{405, "Only POST is served under " + path};
  const Json done{{"data", nullptr}};
  // Held to the end of the method, so each request is recorded as a whole, and jobs get their
  // numbers in the order they are stored.
  std::lock_guard lock(mutex_);
  // Must come before the "printv2/" prefix test, which would otherwise record the drawer opening
  // as a print job.
  if (path == "printv2/open-drawer") {
    ++drawer_;
    return JsonReply(200, done);
  }
  // Only hands out the stored picture; no print job is recorded.
  if (path == "print/closeout/image") return JsonReply(200, Json{{"data", closeoutImage_}});
  if (path.rfind("printv2/", 0) == 0 || path == "print/closeout") {
    jobs_.push_back({path, request.Body});
    // The new size is the job's number, starting at 1. As the lock is still held, WaitForPrintJobs
    // cannot report the job before the attempt to write its file is over.
    WriteJobFile(jobs_.size(), jobs_.back());
    return JsonReply(200, done);
  }
  if (path.rfind("pole-display/", 0) == 0) {
    const std::string set = path.substr(std::string_view("pole-display/").size());
    if (set.empty()) throw Refused{404, "No command set"};
    PoleDisplayWrite write{set, {}, {}, ParamOf(request, "port")};
    // A "clear" keeps both lines unset, even if the request carries them.
    if (set != "clear") {
      write.Line1 = ParamOf(request, "line1");
      write.Line2 = ParamOf(request, "line2");
    }
    pole_.push_back(std::move(write));
    return JsonReply(200, done);
  }
  if (path == "clover/order") {
    customerDisplay_.push_back(request.Body);
    return JsonReply(200, done);
  }
  if (path == "clover/show-welcome") {
    // The welcome screen goes into the same list as the orders, so a test can check the order in
    // which they were shown.
    customerDisplay_.push_back("welcome");
    return JsonReply(200, done);
  }
  if (path == "datas") {
    branchData_ = request.Body;
    return JsonReply(200, done);
  }
  if (path == "datas/logo") {
    const Json body = ParseBody(request);
    logo_ = TextOf(body, "logo");
    // An absent or null logo is refused; an empty text passes.
    if (!logo_) throw Refused{400, "The logo is missing."};
    return JsonReply(200, done);
  }
  throw Refused{404, "Unknown path " + path};
}

// Does nothing without a print folder. Job 1 on "printv2/receipt" goes to
// "0001-printv2-receipt.txt", replacing a file of that name from an earlier run.
void CompanionServiceServer::WriteJobFile(std::size_t number, const PrintJob& job) const {
  if (!printFolder_) return;
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%04zu-", number);
  const auto file = *printFolder_ / (prefix + SafeFileName(job.Path) + ".txt");
  // A JSON body is written indented, anything else exactly as received.
  const Json body = Json::parse(job.Body, nullptr, false);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "Print job " << number << ": " << job.Path << "\n\n"
      << (body.is_discarded() ? job.Body : body.dump(2)) << "\n";
  // A failure seen here is only reported; the job stays recorded and the request still succeeds.
  if (!out) std::fprintf(stderr, "companion service: cannot write %s\n", file.c_str());
}

// ---------------------------------------------------------------------------------------------
// Card terminals

Reply CompanionServiceServer::Terminal(const RecordedRequest& request, const std::string& target,
                                       const std::string& operation) {
  // The script is used up before its outcome runs, so a request that TerminalWork then refuses has
  // still consumed one count.
  const Script script = TakeScript(target, operation).value_or(Script{});
  // The lambda limits the lock to this one read. Waiting with mutex_ held would block other
  // requests and the inspection methods for the whole hold.
  const auto hold = [this] {
    std::lock_guard lock(mutex_);
    return hold_;
  }();
  switch (script.Kind) {
    // No work is done: nothing is recorded, and the request stays unanswered until the hold ends
    // or the server stops.
    case Outcome::NoAnswer:
      WaitUnlessStopped(hold);
      return Reply::Text(503, "stopping");
    case Outcome::Error500: return Reply::Text(500, script.Message);
    case Outcome::Error502: return Reply::Text(502, script.Message);
    case Outcome::Decline: return Message(400, script.Message);
    case Outcome::NotFound: return Message(404, "No such transaction on this terminal.");
    case Outcome::Unapproved: {
      // Some terminals decline in a regular answer: the sale's figures, the terminal's message
      // and an empty approval code.
      const Json body = Json::parse(request.Body, nullptr, false);
      // Yields the request's text value, or null when the key is missing or not a text. The tests
      // come before body[key] because reading a missing key of a const object is undefined.
      const auto text = [&](const char* key) {
        return body.is_object() && body.contains(key) && body[key].is_string() ? body[key] : Json();
      };
      const Json amount = body.is_object() && body.contains("amount") ? body["amount"] : Json(0);
      return JsonReply(200, Json{{"Message", script.Message},
                                 {"AuthCode", ""},
                                 {"ECRRefNum", text("ecrRefNum")},
                                 {"TransactionNum", ""},
                                 {"TotalAmount", amount},
                                 {"SaleAmount", amount},
                                 {"TipAmount", 0},
                                 {"EBTType", text("ebtType")},
                                 {"TransactionType", operation == "ebt/pay" ? "EBT SALE" : "SALE"}});
    }
    case Outcome::Approve: return TerminalWork(request, target, operation, script);
    // The work is done and recorded but its reply is thrown away: a sale shows up in Transactions
    // and SaleCount although the client never sees an approval. If TerminalWork refuses the
    // request, that refusal goes out at once, without the hold.
    case Outcome::LoseAnswer: {
      TerminalWork(request, target, operation, script);
      WaitUnlessStopped(hold);
      return Reply::Text(503, "stopping");
    }
  }
  return Reply::Text(500, "unknown outcome");
}

// Carries out an operation for one terminal: GET serves the summary, the welcome and the look-up
// of a sale, POST everything else. Operations see only the transactions of their own target, while
// the EBT balances are shared by all of them.
Reply CompanionServiceServer::TerminalWork(const RecordedRequest& request, const std::string& target,
                                           const std::string& operation, const Script& script) {
  const bool cardConnect = target == "cardconnect";
  // Covers the whole method. The lambdas below rely on it, and the references that add and find
  // return into transactions_ are valid only while nothing else changes the list.
  std::lock_guard lock(mutex_);

  // Builds the answer from the transaction as it stands now, so changes to the tip or the EBT
  // balances must be made before the call. TransactionTime is the time of the reply, not of the
  // sale.
  auto record = [&](const CardTransaction& t) {
    const bool ebt = t.Type.rfind("EBT", 0) == 0;
    return Json{{"Message", "APPROVED"},
                {"TransactionTime", LocalTimeText()},
                {"AuthCode", t.AuthCode},
                {"ECRRefNum", TextJson(t.Reference)},
                {"TransactionNum", t.TransactionNum},
                {"TotalAmount", MoneyJson(t.Amount + t.Tip)},
                {"TipAmount", MoneyJson(t.Tip)},
                {"TaxAmount", MoneyJson(0)},
                {"SaleAmount", MoneyJson(t.Amount)},
                {"CardNum", ebt ? "************9876" : "************4242"},
                {"CardType", ebt ? "EBT" : "VISA"},
                {"NameOnCard", "DEMO CARDHOLDER"},
                {"ExpDate", "1229"},
                {"EBTFoodBalance", MoneyJson(ebt ? ebtFood_ : 0)},
                {"EBTCashBalance", MoneyJson(ebt ? ebtCash_ : 0)},
                {"TransactionType", t.Type},
                {"TerminalIP", TextJson(t.TerminalIP)},
                {"TerminalPort", TextJson(t.TerminalPort)}};
  };
  // Stores the transaction under a new number: when sequence_ becomes 7, it gets "T100007" and,
  // unless the script sets an approval code, "AP7". The push_back can move the list, so references
  // obtained from find must not be used afterwards.
  auto add = [&](CardTransaction t) -> CardTransaction& {
    t.Target = target;
    t.TransactionNum = "T" + std::to_string(100000 + ++sequence_);
    if (t.AuthCode.empty()) t.AuthCode = script.AuthCode.empty() ? "AP" + std::to_string(sequence_) : script.AuthCode;
    transactions_.push_back(std::move(t));
    return transactions_.back();
  };
  // The latest sale of this terminal whose transaction number or reference is `key`.
  auto find = [&](const Text& key) -> CardTransaction& {
    // Without this test a null key would equal the null Reference of any sale sent without one.
    if (key && !key->empty())
      for (auto it = transactions_.rbegin(); it != transactions_.rend(); ++it)
        if (it->Target == target && IsSale(*it) && (it->TransactionNum == *key || it->Reference == key)) return *it;
    throw Refused{404, "No transaction " + key.value_or("(none)") + " on this terminal."};
  };

  if (request.Method == "GET") {
    if (operation == "summary") {
      Json summary{{"Count", 0}, {"SaleAmount", 0}, {"ReturnAmount", 0}, {"VoidAmount", 0}, {"TotalAmount", 0}};
      int count = 0;
      Cents sale = 0, credit = 0, voided = 0;
      const Text address = ParamOf(request, "ip");
      for (const auto& t : transactions_) {
        // Without an "ip" parameter the summary covers all addresses of the target. Transactions
        // of a closed batch no longer count.
        if (t.Target != target || t.BatchClosed || (address && t.TerminalIP != address)) continue;
        // Voided sales stay out of the count and the total, whereas a returned sale stays in and
        // its credit offsets it. Sales of 1200 and 500 cents, the second voided, and a return of
        // the first give Count 1, sales 1200, returns 1200, voided 500 and total 0.
        if (IsSale(t) && t.Voided) voided += t.Amount + t.Tip;
        else if (IsSale(t)) {
          ++count;
          sale += t.Amount + t.Tip;
        } else if (IsCredit(t)) credit += t.Amount + t.Tip;
      }
      summary["Count"] = count;
      summary["SaleAmount"] = MoneyJson(sale);
      summary["ReturnAmount"] = MoneyJson(credit);
      summary["VoidAmount"] = MoneyJson(voided);
      summary["TotalAmount"] = MoneyJson(sale - credit);
      summary["TerminalIP"] = TextJson(ParamOf(request, "ip"));
      summary["TerminalPort"] = TextJson(ParamOf(request, "port"));
      return JsonReply(200, summary);
    }
    if (operation == "welcome") return JsonReply(200, Json{{"Message", "Welcome"}});
    // The look-up of a sale: by query on Dejavoo and PAX, by path on the others.
    const bool byQuery = target == "dejavoo" || target == "pax";
    // Refuses both mismatches: an operation after "dejavoo" or "pax", and a missing one after the
    // other targets. So "/api/pax?ecrRefNum=A1" and "/api/clover/A1" are look-ups.
    if (byQuery != operation.empty()) throw Refused{404, "Unknown path " + request.Path};
    const Text reference = byQuery ? ParamOf(request, "ecrRefNum") : Text(operation);
    return JsonReply(200, record(find(reference)));
  }
  if (request.Method != "POST") throw Refused{405, "Unknown method " + request.Method};

  const Json body = ParseBody(request);
  // CardConnect has records of its own for these; every other body is a transaction request.
  const bool cardConnectRecord = cardConnect && (operation == "pay" || operation == "refund" || operation == "void" ||
                                                 operation == "capture" || operation == "tip-prompt" ||
                                                 operation == "display-text");
  if (cardConnectRecord) {
    RequireKeys(body, CardConnectKeys);
  } else if (operation != "ebt/pay") {
    RequireKeys(body, TransactionRequestKeys);
  }

  if (operation == "pay") {
    if (cardConnectRecord) RequireKeys(body, {"ecrRefNum", "amount", "requestTip", "requestSignature"});
    CardTransaction sale;
    sale.Type = "SALE";
    sale.Reference = TextOf(body, "ecrRefNum");
    sale.Amount = MoneyOf(body, "amount");
    // A CardConnect sale starts without a tip, which capture sets later. Its "hsn" takes the place
    // of the terminal address.
    sale.Tip = cardConnectRecord ? 0 : MoneyOf(body, "tip");
    sale.TerminalIP = cardConnectRecord ? TextOf(body, "hsn") : TextOf(body, "terminalIP");
    sale.TerminalPort = cardConnectRecord ? Text() : TextOf(body, "terminalPort");
    if (sale.Amount <= 0) throw Refused{400, "The amount must be above zero."};
    // Counted only after the amount has passed. A repeated reference is not refused: it makes
    // another transaction and raises the count.
    if (sale.Reference) ++sales_[*sale.Reference];
    return JsonReply(200, record(add(std::move(sale))));
  }
  if (operation == "void") {
    if (cardConnectRecord) RequireKeys(body, {"transactionID"});
    // The transaction number wins over the reference. An empty number still counts as given, and
    // find refuses it instead of falling back to the reference.
    CardTransaction& sale =
        find(cardConnectRecord ? TextOf(body, "transactionID")
                         : (TextOf(body, "transactionNum") ? TextOf(body, "transactionNum") : TextOf(body, "ecrRefNum")));
    if (sale.Voided) throw Refused{400, "The transaction is already voided."};
    sale.Voided = true;
    Json reply = record(sale);
    // Changed only in the reply. The stored Type stays a sale, which the summary needs to count it
    // as voided.
    reply["TransactionType"] = "VOID";
    return JsonReply(200, reply);
  }
  if (operation == "return" || operation == "ebt/return") {
    CardTransaction& sale = find(TextOf(body, "transactionNum") ? TextOf(body, "transactionNum") : TextOf(body, "ecrRefNum"));
    // An EBT sale is returned through "ebt/return", or through "return" with its EBT kind named.
    const bool ebt = operation == "ebt/return" || (sale.Type == "EBT SALE" && TextOf(body, "ebtType") &&
                                                    TextOf(body, "ebtType") == sale.EBTType);
    if (ebt != (sale.Type == "EBT SALE")) throw Refused{400, "That transaction cannot be returned this way."};
    if (sale.Voided || sale.Returned) throw Refused{400, "The transaction is already voided or returned."};
    sale.Returned = true;
    CardTransaction credit;
    credit.Type = ebt ? "EBT RETURN" : "RETURN";
    credit.Reference = sale.Reference;
    // Returns are always for the full amount with the tip: a sale of 1000 cents with a tip of 200
    // gives a credit of 1200.
    credit.Amount = sale.Amount + sale.Tip;
    credit.EBTType = sale.EBTType;
    credit.TerminalIP = sale.TerminalIP;
    credit.TerminalPort = sale.TerminalPort;
    // Done before add and record: the reply then shows the restored balance, and `sale` is no
    // longer used once add may have moved the list.
    if (ebt) (sale.EBTType == "cash" ? ebtCash_ : ebtFood_) += credit.Amount;
    return JsonReply(200, record(add(std::move(credit))));
  }
  if (operation == "refund") {
    if (cardConnectRecord) RequireKeys(body, {"ecrRefNum", "amount", "requestTip", "requestSignature"});
    // A refund stands alone: it is tied to no sale and stores no reference, even when the request
    // names one.
    CardTransaction refund;
    refund.Type = "REFUND";
    refund.Amount = MoneyOf(body, "amount");
    refund.TerminalIP = cardConnectRecord ? TextOf(body, "hsn") : TextOf(body, "terminalIP");
    refund.TerminalPort = cardConnectRecord ? Text() : TextOf(body, "terminalPort");
    if (refund.Amount <= 0) throw Refused{400, "The amount must be above zero."};
    return JsonReply(200, record(add(std::move(refund))));
  }
  if (operation == "tip-adjust") {
    CardTransaction& sale = find(TextOf(body, "transactionNum"));
    if (sale.Voided || sale.BatchClosed) throw Refused{400, "The tip of this transaction cannot change."};
    // Replaces the tip instead of adding to it: 300 sent after 200 leaves 300.
    sale.Tip = MoneyOf(body, "tip");
    ++tipAdjustments_;
    return JsonReply(200, record(sale));
  }
  if (operation == "capture" && cardConnectRecord) {
    RequireKeys(body, {"transactionID", "amount"});
    CardTransaction& sale = find(TextOf(body, "transactionID"));
    // The request gives the final total, so the tip is what exceeds the sale: capturing 1250 cents
    // on a sale of 1000 sets a tip of 250.
    sale.Tip = MoneyOf(body, "amount") - sale.Amount;
    ++captures_;
    return JsonReply(200, Json{{"Message", "CAPTURED"}});
  }
  if (operation == "tip-prompt" && cardConnectRecord) {
    RequireKeys(body, {"percentPresets", "amount", "promptText"});
    // The simulated customer never chooses a tip.
    return JsonReply(200, Json{{"TipAmount", MoneyJson(0)}});
  }
  if (operation == "display-text" && cardConnectRecord) {
    RequireKeys(body, {"text"});
    // A null text is recorded too, as an entry without a value.
    terminalTexts_.push_back(TextOf(body, "text"));
    return JsonReply(200, Json::object());
  }
  if (operation == "batch-close") {
    // One terminal: the address the request names.
    const Text address = TextOf(body, "terminalIP");
    // Counts sales and credits alike, voided sales included. Marked transactions drop out of the
    // summary and refuse a later tip-adjust.
    int count = 0;
    for (auto& t : transactions_)
      if (t.Target == target && !t.BatchClosed && (!address || t.TerminalIP == address)) {
        t.BatchClosed = true;
        ++count;
      }
    ++batchCloses_[target];
    return JsonReply(200, Json{{"Message", "Batch closed"}, {"Count", count}});
  }
  if (operation == "ebt/balance") {
    return JsonReply(200, Json{{"IsSuccess", true},
                               {"Message", "APPROVED"},
                               {"Account", "************9876"},
                               {"EBTFoodBalance", MoneyJson(ebtFood_)},
                               {"EBTCashBalance", MoneyJson(ebtCash_)}});
  }
  if (operation == "ebt/pay") {
    RequireKeys(body, {"amount", "tax", "ebtType", "ecrRefNum", "terminalIP", "terminalPort"});
    CardTransaction sale;
    sale.Type = "EBT SALE";
    sale.EBTType = TextOf(body, "ebtType");
    // A missing or null kind is refused here as well, since an empty optional differs from both
    // texts.
    if (sale.EBTType != "food" && sale.EBTType != "cash") throw Refused{400, "Unknown EBT type."};
    sale.Reference = TextOf(body, "ecrRefNum");
    sale.Amount = MoneyOf(body, "amount");
    sale.TerminalIP = TextOf(body, "terminalIP");
    sale.TerminalPort = TextOf(body, "terminalPort");
    // A reference, so that the deduction below changes the stored balance.
    Cents& balance = sale.EBTType == "cash" ? ebtCash_ : ebtFood_;
    if (sale.Amount <= 0) throw Refused{400, "The amount must be above zero."};
    // The whole balance may be spent: with 5000 cents, a sale of 5000 leaves 0 and one of 5001 is
    // refused. Refusals come before the deduction and the count, so they change neither.
    if (sale.Amount > balance) throw Refused{400, "Insufficient EBT balance."};
    balance -= sale.Amount;
    if (sale.Reference) ++sales_[*sale.Reference];
    return JsonReply(200, record(add(std::move(sale))));
  }
  throw Refused{404, "Unknown operation " + operation + " on " + target};
}

}  // namespace velk::standins
