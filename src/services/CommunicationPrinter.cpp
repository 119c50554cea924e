/*
 * Turns orders, card transactions, summaries and payouts into JSON bodies and posts them to the
 * peripheral service, which prints or displays them. Print methods build their body on the calling
 * thread inside Prepare, then hand it to a background job that ends in Post; the card order is the
 * exception and is also read on the worker. Display writes, branch data, the logo and the
 * close-out image post on the calling thread, so the caller waits for the reply or the time limit.
 * Failures on either path are recorded as printer or display events rather than thrown to the
 * caller. The installed order reads and the close-out format are shared between threads behind one
 * mutex.
 */
#include "services/CommunicationPrinter.h"

#include <chrono>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "model/LoggingService.h"
#include "model/TerminalSetting.h"
#include "services/CommunicationOrder.h"
#include "services/HttpStatusNames.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "services/QueryParam.h"

namespace velk {

namespace {

// ---------------------------------------------------------------------------------------------
// State

struct State {
  // Guards both members below. It covers the list itself, not the settings objects its pointers
  // share.
  std::mutex mutex;
  PrintOrderReads reads;
  std::vector<std::shared_ptr<CloseOutReportSetting>> closeOutFormat;
};

State& S() {
  static State* state = new State;  // used by workers until the program ends
  return *state;
}

// The reads in force: the installed ones, CommunicationOrder's where none is installed.
PrintOrderReads Reads() {
  // Copied under the lock and used outside it, so a slow read of an order holds up no other
  // thread. Each function falls back on its own: installing only GetCardOrder leaves
  // GetCreditTransactions with CommunicationOrder.
  PrintOrderReads reads;
  {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    reads = s.reads;
  }
  if (!reads.GetCreditTransactions)
    reads.GetCreditTransactions = [](const OptString& id) { return CommunicationOrder::GetCreditTransactions(id); };
  if (!reads.GetCardOrder) reads.GetCardOrder = [](const OptString& id) { return CommunicationOrder::GetCardOrder(id); };
  return reads;
}

// Both limits are fetched at each post, so a changed timeout applies from the next request on.
std::chrono::milliseconds PrintLimit() { return PeripheralService::GetTimeouts().Print; }
std::chrono::milliseconds DisplayLimit() { return PeripheralService::GetTimeouts().Display; }

template <class T>
std::string Body(const T& value) {
  return json::Serialize(value, CommunicationPrinter::SERIALIZERSETTINGS);
}

// ---------------------------------------------------------------------------------------------
// Posting

// POSTs "api/" + path (and the query). Exactly status 200 is a success and leaves the reply's
// body in `reply`; anything else, no reply included, is recorded with the status's name.
bool Post(const std::string& path, const QueryParams& parameters, const OptString& json,
          std::chrono::milliseconds limit, OptString* reply = nullptr) {
  // The query is added only when there is one: "pole-display/clear" with port COM3 becomes
  // "api/pole-display/clear?port=COM3".
  std::string relative = "api/" + path;
  if (!parameters.empty()) relative += "?" + BuildQuery(parameters);
  http::Request request;
  request.Method = http::Verb::Post;
  // A missing and an empty text are treated alike: the request keeps its default body.
  if (json && !json->empty()) request.Body = *json;
  request.TimeLimits = PeripheralService::LimitsFor(limit);
  const auto response = PeripheralService::Client()->Send(relative, std::move(request));
  // Completed is tested as well as the status, so a 200 whose reply broke off is not a success.
  // Other 2xx codes such as 204 fail too.
  if (response.Completed && response.Status == 200) {
    if (reply) *reply = response.Body;
    return true;
  }
  // The event names the path without its query. Callers may therefore ignore the result: the
  // failure is already recorded here.
  LoggingService::LogPrinterEvent("POST Error - " + HttpStatusName(response.Status) + " [" + path + "]");
  return false;
}

bool PostQuery(const std::string& path, const QueryParams& parameters, std::chrono::milliseconds limit) {
  return Post(path, parameters, std::nullopt, limit);
}

bool PostJson(const std::string& path, const OptString& json, std::chrono::milliseconds limit) {
  return Post(path, {}, json, limit);
}

// The member "data" of a JSON object: a string's text, a null as none, any other value as its
// JSON text. Throws json::JsonError for a reply that is not a JSON object.
OptString DataMember(std::string_view text) {
  json::Reader r(text);
  if (r.Peek() != json::TokenKind::Object) r.Fail("the reply is not a JSON object");
  OptString data;
  r.BeginObject();
  std::string_view key;
  while (r.NextKey(key)) {
    // Unknown members are skipped, and a repeated "data" replaces the earlier one. For example
    // {"id":1,"data":12} gives the text "12", while {"data":null} gives none.
    if (key != "data") {
      r.SkipValue();
    } else if (r.TryNull()) {
      data.reset();
    } else if (r.Peek() == json::TokenKind::String) {
      data = std::string(r.ReadString());
    } else {
      data = std::string(r.SkipValue());
    }
  }
  // Text after the closing brace makes the whole reply an error, even when "data" was already
  // read.
  r.ExpectEnd();
  return data;
}

// Success: the reply's "data" text; otherwise none.
OptString POSTBodyResponse(const std::string& path, const OptString& json, std::chrono::milliseconds limit) {
  // None covers both a failed post and a null or absent "data". A 200 with an empty body is not a
  // JSON object, so DataMember throws and the caller has to catch it.
  OptString reply;
  if (!Post(path, {}, json, limit, &reply)) return std::nullopt;
  return DataMember(reply.value_or(""));
}

// ---------------------------------------------------------------------------------------------
// Jobs

void LogPrinterFailure(const std::exception& e) { LoggingService::LogPrinterEvent(e); }

// Runs `prepare` on the calling thread; an error is recorded and no job starts.
template <class F>
void Prepare(F&& prepare) {
  // Covers only the work done before the job starts. An error inside the job happens on another
  // thread, after this has returned, and goes to the handler that StartJob passes along.
  try {
    prepare();
  } catch (const std::exception& e) {
    LogPrinterFailure(e);
  }
}

void StartJob(std::function<void()> job) { PeripheralService::StartJob(std::move(job), LogPrinterFailure); }

// A job that posts a prepared body.
void StartPost(std::string path, OptString json) {
  // Path and body are moved into the job, so it owns them and nothing of the caller's has to
  // outlive the call.
  StartJob([path = std::move(path), json = std::move(json)] { PostJson(path, json, PrintLimit()); });
}

// The receipt with card transactions; built here, with no record of its own elsewhere.
struct ReceiptPrintBody {
  // The type is written with its namespace because the member of the same name hides it inside
  // this struct.
  std::shared_ptr<velk::Order> Order;
  // Stays empty when the receipt is printed without card transactions.
  std::vector<std::shared_ptr<CreditTransactionNew>> CreditCardTransactions;
  bool CashDrawer = false;

  template <class M>
  static void Describe(M& m) {
    m.Field("Order", &ReceiptPrintBody::Order);
    m.Field("CreditCardTransactions", &ReceiptPrintBody::CreditCardTransactions);
    m.Field("CashDrawer", &ReceiptPrintBody::CashDrawer);
  }
};

// The summary body, written member by member: its lines have no default constructor, which
// the record writer needs for a nested list.
std::string SummaryBody(const SummaryPrintRequest& r) {
  json::Writer w(CommunicationPrinter::SERIALIZERSETTINGS);
  w.BeginObject();
  w.Key("Count");
  w.Int(r.Count);
  // Pointers keep the amounts from being copied into the list. The keys are written in the order
  // given here.
  for (const auto& [key, value] : {std::pair{"Total", &r.Total}, std::pair{"Paid", &r.Paid},
                                   std::pair{"Unpaid", &r.Unpaid}, std::pair{"Void", &r.Void},
                                   std::pair{"Tips", &r.Tips}}) {
    w.Key(key);
    // The decimal's own text goes in unquoted, so the amount is a JSON number and does not pass
    // through a floating-point value.
    w.Raw(value->ToString());
  }
  w.Key("Details");
  w.BeginArray();
  // Null lines are left out, so Details can hold fewer entries than the list. Count is taken from
  // the request and is not adjusted.
  for (const auto& line : r.Details)
    if (line) w.Raw(Body(*line));
  w.EndArray();
  w.EndObject();
  return w.Take();
}

// True for "NONE" in any mix of upper and lower case, such as "None". The length test comes first,
// so "NONE " with a trailing space is an ordinary port name. Only ASCII letters are folded, which
// keeps the result independent of the locale.
bool IsNone(const std::string& port) {
  if (port.size() != 4) return false;
  std::string upper = port;
  for (auto& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  return upper == "NONE";
}

// Lets code that knows only the PrinterLogoHook interface reach the static InitLogo.
class LogoForwarder final : public PrinterLogoHook {
 public:
  void InitLogo(const std::string& base64Png) override { CommunicationPrinter::InitLogo(base64Png); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Settings

void CommunicationPrinter::SetOrderReads(PrintOrderReads reads) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.reads = std::move(reads);
}

// Returns a copy of the list, so the caller can walk it without the lock while another thread
// replaces it. The settings in it are still shared.
std::vector<std::shared_ptr<CloseOutReportSetting>> CommunicationPrinter::CloseOutFormat() {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  return s.closeOutFormat;
}

void CommunicationPrinter::SetCloseOutFormat(std::vector<std::shared_ptr<CloseOutReportSetting>> format) {
  auto& s = S();
  std::lock_guard lock(s.mutex);
  s.closeOutFormat = std::move(format);
}

void CommunicationPrinter::ResetForTests() {
  // Jobs are waited for before the state is cleared, so that one started by a test can finish
  // before the next test begins.
  PeripheralService::WaitForJobs(std::chrono::seconds(5));
  // Empty functions make Reads fall back to CommunicationOrder.
  SetOrderReads({});
  SetCloseOutFormat({});
}

// ---------------------------------------------------------------------------------------------
// Print jobs

void CommunicationPrinter::PrintOrder(const OptString& orderID) {
  Prepare([&] {
    auto text = CommunicationOrder::GetOrderString(orderID);
    if (!text || text->empty()) return;
    // Reached only with an order text in hand. The count goes up before the job is started, so it
    // counts print requests, not receipts that came out.
    CommunicationOrder::OrderIncrementPrintCount();
    StartPost("printv2/order", std::move(text));
  });
}

void CommunicationPrinter::PrintOrder(const OptString& orderID, bool ccTrans, bool cashDrawer) {
  Prepare([&] {
    const auto text = CommunicationOrder::GetOrderString(orderID);
    ReceiptPrintBody receipt;
    if (ccTrans) receipt.CreditCardTransactions = Reads().GetCreditTransactions(orderID);
    receipt.Order = json::Deserialize<std::shared_ptr<Order>>(text.value_or(""));
    // A JSON null parses to a null pointer without an error. Throwing here lets Prepare record it,
    // and neither the count nor the job follows.
    if (!receipt.Order) throw std::runtime_error("The order server returned no order " + orderID.value_or(""));
    receipt.CashDrawer = cashDrawer;
    // Serialized before the count is raised, so an order that cannot be written does not count as
    // printed.
    std::string body = Body(receipt);
    CommunicationOrder::OrderIncrementPrintCount();
    StartPost("printv2/order-cc", std::move(body));
  });
}

void CommunicationPrinter::PrintSlip(const std::shared_ptr<Order>& order) {
  if (!order) return;
  // Written here rather than on the worker: the order may change once the caller goes on.
  Prepare([&] { StartPost("printv2/slip", Body(order)); });
}

void CommunicationPrinter::PrintTransactions(const OptString& orderID, const Decimal& subtotal, const Decimal& tax) {
  Prepare([&] {
    // The outer Prepare records a failed read of the list. Each Print has its own, so one
    // transaction that cannot be written does not stop the ones after it. Each transaction becomes
    // a separate job.
    for (const auto& transaction : Reads().GetCreditTransactions(orderID)) Print(transaction, subtotal, tax, false);
  });
}

void CommunicationPrinter::Print(const std::shared_ptr<CreditTransactionNew>& transaction, const Decimal& subtotal,
                                 const Decimal& tax, bool overridePrint) {
  Prepare([&] {
    StartPost("printv2/credit/transaction",
              Body(CreditTransactionPrintRequest(transaction, subtotal, tax, overridePrint)));
  });
}

void CommunicationPrinter::Print(const std::vector<std::shared_ptr<CreditTransactionNew>>& transactions,
                                 const DateTime& from, const DateTime& to, bool isBatch) {
  Prepare([&] {
    // The flag picks only the path; the body has the same form for a batch and for a summary.
    StartPost(isBatch ? "printv2/credit/batch" : "printv2/credit/summary",
              Body(BatchSummaryPrintRequest(transactions, from, to)));
  });
}

void CommunicationPrinter::PrintCardOrder(const OptString& orderID) {
  Prepare([&] {
    // The reads are copied on the calling thread, so replacing them later does not affect a job
    // already started. Both lookups and the building of the body run on the worker, and their
    // errors reach StartJob's handler.
    StartJob([reads = Reads(), orderID] {
      const auto cardOrder = reads.GetCardOrder(orderID);
      if (!cardOrder) return;
      // Uses the id of the order that was found, not the one asked for.
      auto transactions = reads.GetCreditTransactions(cardOrder->ID);
      PostJson("printv2/card-order", Body(CardOrderPrintRequest(cardOrder, std::move(transactions))), PrintLimit());
    });
  });
}

void CommunicationPrinter::Print(const OptString& staffName,
                                 const std::vector<std::shared_ptr<GiftCardTranHistory>>& content) {
  Prepare([&] { StartPost("printv2/card/history", Body(CreditHistoryPrintRequest(staffName, content))); });
}

void CommunicationPrinter::Print(const Payout& payout) {
  Prepare([&] { StartPost("printv2/payout", Body(payout)); });
}

void CommunicationPrinter::PrintSummary(const SummaryPrintRequest& request) {
  Prepare([&] { StartPost("printv2/summary", SummaryBody(request)); });
}

void CommunicationPrinter::PrintCloseout(const OptString& co) {
  // The text is posted as given, with no conversion to JSON here.
  Prepare([&] { StartPost("print/closeout", co); });
}

void CommunicationPrinter::OpenCashDrawer() {
  Prepare([] { StartJob([] { PostQuery("printv2/open-drawer", {}, PrintLimit()); }); });
}

// Not a coroutine: the post and the decoding are done before the task is returned, so the calling
// thread waits up to the print limit. An error is recorded and gives an empty image instead of an
// exception.
QCoro::Task<std::shared_ptr<BitmapImage>> CommunicationPrinter::GetCloseoutImageAsync(OptString co) {
  auto image = std::make_shared<BitmapImage>();
  try {
    const auto data = POSTBodyResponse("print/closeout/image", co, PrintLimit());
    image = Globals::Base64StringToBitmapAsync(data);
  } catch (const std::exception& e) {
    LogPrinterFailure(e);
    image = std::make_shared<BitmapImage>();
  }
  return PeripheralService::Ready(std::move(image));
}

// ---------------------------------------------------------------------------------------------
// Displays

void CommunicationPrinter::WritePoleDisplay(const OptString& line1, const OptString& line2) {
  try {
    const auto settings = Globals::TerminalSettings();
    if (!settings) return;
    const OptString& port = settings->LineDisplayPort;
    const OptString& commandSet = settings->LineDisplayCommandSet;
    // Without a port and a command set, or with the port set to "none", the terminal counts as
    // having no pole display and nothing is sent.
    if (!port || port->empty() || !commandSet || commandSet->empty() || IsNone(*port)) return;
    // The command set is part of the path and is encoded here; the two lines and the port travel
    // in the query, which BuildQuery writes.
    PostQuery("pole-display/" + http::PercentEncode(*commandSet), {{"line1", line1}, {"line2", line2}, {"port", port}},
         DisplayLimit());
  } catch (const std::exception& e) {
    LoggingService::LogDisplayEvent(std::string("Write Line Error"), e);
  }
}

void CommunicationPrinter::ClearPoleDisplay() {
  try {
    const auto settings = Globals::TerminalSettings();
    if (!settings || !settings->LineDisplayPort || IsNone(*settings->LineDisplayPort)) return;
    PostQuery("pole-display/clear", {{"port", settings->LineDisplayPort}}, DisplayLimit());
  } catch (const std::exception& e) {
    LoggingService::LogDisplayEvent(std::string("Clear Error"), e);
  }
}

void CommunicationPrinter::WriteCloverDisplay(const std::shared_ptr<Order>& order) {
  try {
    // The order is serialized and posted before this returns, so the caller may change it
    // afterwards.
    PostJson("clover/order", Body(order), DisplayLimit());
  } catch (const std::exception& e) {
    LoggingService::LogDisplayEvent(std::string("Clover Display Order Error"), e);
  }
}

void CommunicationPrinter::ShowCloverWelcome() {
  try {
    PostQuery("clover/show-welcome", {}, DisplayLimit());
  } catch (const std::exception& e) {
    LoggingService::LogDisplayEvent(std::string("Clover Welcome Error"), e);
  }
}

// ---------------------------------------------------------------------------------------------
// Reference data

void CommunicationPrinter::SendBranchData(const OptString& data) {
  try {
    // Posts on the calling thread and passes the text on unchanged; a failed post is recorded by
    // Post, an exception below.
    PostJson("datas", data, PrintLimit());
  } catch (const std::exception& e) {
    LogPrinterFailure(e);
  }
}

void CommunicationPrinter::InitLogo(const OptString& logo) {
  try {
    // A missing or empty logo sends no request at all.
    if (!logo || logo->empty()) return;
    json::Writer w(SERIALIZERSETTINGS);
    w.BeginObject();
    w.Key("logo");
    w.String(*logo);
    w.EndObject();
    PostJson("datas/logo", w.Take(), PrintLimit());
  } catch (const std::exception& e) {
    LogPrinterFailure(e);
  }
}

PrinterLogoHook& CommunicationPrinter::LogoHook() {
  // One forwarder, created at the first call and not deleted, so the reference stays valid until
  // the program ends.
  static LogoForwarder* hook = new LogoForwarder;
  return *hook;
}

}  // namespace velk
