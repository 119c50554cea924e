// The card-terminal client against the companion-service stand-in: what each operation gives
// for each way a terminal can answer, what goes over the wire, and how a rejection's message
// is found.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/TelemetrySink.h"
#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "model/RecordContext.h"
#include "model/RecordsTestContext.h"
#include "services/CommunicationPayment.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
using CP = CommunicationPayment;
using standins::CompanionServiceServer;
using standins::Fault;
using Outcome = CompanionServiceServer::Outcome;

constexpr auto ShortTimeout = 400ms;
const OptString TerminalIP = std::string("10.0.0.20");
const OptString TerminalPort = std::string("10009");

// QCoro::waitFor spins a Qt event loop, which needs an application object. Qt keeps references to
// argc and argv, so both are static and live as long as the application, which is created once and
// stays until the process ends.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tests_services";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Blocks the test until the coroutine has finished while still running the event loop, so replies
// that arrive through Qt can resume it.
template <class T>
T Await(QCoro::Task<T> task) {
  EnsureApplication();
  return QCoro::waitFor(std::move(task));
}

Decimal D(const char* text) { return Decimal::Parse(text); }

// The tip presets are null until a test sets them, and Tips() reads the member at each call, so
// they can be filled in after SetUp.
class BranchWithTips : public test::OneBranch {
 public:
  std::shared_ptr<TipsSetting> tips;
  std::shared_ptr<TipsSetting> Tips() const override { return tips; }
};

class PaymentFixture : public ::testing::Test {
 protected:
  // A fixed clock makes the CardConnect time stamp and the EBT balance reference predictable, so
  // request bodies can be compared as whole strings.
  const DateTime now{2024, 5, 1, 13, 5, 0, 0, DateTimeKind::Local};

  void SetUp() override {
    StateManager::ResetForTests();
    sink_ = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink_);
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const OptString& text) {
      // Guards the list in case a toast is raised by a background job while the test thread is
      // taking the list.
      std::lock_guard lock(mutex_);
      if (type == NoticeType::Error) toasts_.push_back(text);
    });

    branch_.branch = std::make_shared<Branch>();
    branch_.branch->Name = "Harbour Street";
    branch_.branch->MID = "M-77";
    auto ctx = RecordContext::Live();
    ctx.Now = [this] { return now; };
    // Hands out a reference to branch_ itself, so the member must outlive the context; TearDown
    // resets the context while branch_ still exists.
    ctx.Branch = [this]() -> const IBranchLookup& { return branch_; };
    context_ = std::make_unique<ScopedRecordContext>(std::move(ctx));

    settings_ = std::make_shared<TerminalSetting>();
    settings_->CreditTerminalType = CreditTerminalType::PAX;
    settings_->CreditTerminalIP = "10.0.0.9";
    settings_->RequestCCTip = true;
    Globals::SetTerminalSettings(settings_);

    server_ = std::make_unique<CompanionServiceServer>();
    server_->SetNoAnswerHold(ShortTimeout + 300ms);
    ASSERT_TRUE(server_->Start());
    // The base URL is asked for only once the server has started.
    ASSERT_TRUE(PeripheralService::SetAddress(server_->BaseUrl()));
    CP::SetTimeouts({ShortTimeout, ShortTimeout, ShortTimeout, ShortTimeout});
  }

  void TearDown() override {
    // Jobs may still use the server, the settings, the sink and the context, so they are waited
    // for before any of these is taken away.
    PeripheralService::WaitForJobs(5s);
    http::CloseIdleConnections();
    server_->Stop();
    PeripheralService::ResetForTests();
    CP::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    StateManager::ResetForTests();
    TelemetryService::SetSink(nullptr);
    context_.reset();
  }

  void Configure(CreditTerminalType type) { settings_->CreditTerminalType = type; }

  // Empties the list as it returns it, so each call yields just the toasts raised since the one
  // before.
  std::vector<OptString> TakeToasts() {
    std::lock_guard lock(mutex_);
    return std::exchange(toasts_, {});
  }

  // "Card" events as "action: message".
  std::vector<std::string> CardEvents() const {
    std::vector<std::string> out;
    // The size is checked before the properties are indexed; an event of another shape is passed
    // over.
    for (const auto& e : sink_->Events())
      if (e.Name == "Peripheral" && e.Properties.size() == 4 && e.Properties[0].second == "Card")
        out.push_back(e.Properties[1].second.value_or("") + ": " + e.Properties[2].second.value_or(""));
    return out;
  }

  // An approved card sale on the configured kind, as the card-transaction page keeps it.
  CreditTransactionNew Sale(const std::string& reference, CreditTerminalType type) {
    // The sale must run with its own kind configured, because CardConnect is chosen through the
    // settings. The earlier kind is put back so that a test can prepare sales for several
    // terminals.
    const auto previous = settings_->CreditTerminalType;
    Configure(type);
    // 10.00 plus a 2.00 tip makes the 12 that the CardConnect capture and the terminal totals
    // expect later.
    const auto result = CP::AuthCC(reference, D("10.00"), D("2.00"), type, TerminalIP, TerminalPort, true);
    Configure(previous);
    // Not an ASSERT, since a fatal assertion cannot be used in a function that returns a value.
    // The empty transaction below keeps the test running without touching a null record.
    EXPECT_TRUE(result && result->first && result->second) << "the sale " << reference << " was not approved";
    CreditTransactionNew t = result && result->second ? CreditTransactionNew(*result->second, Decimal(0))
                                                      : CreditTransactionNew();
    // Later operations pick their target from this name on the record, not from the configured
    // kind.
    t.CreditTerminalType = CP::GetCCTerminalName(type);
    return t;
  }

  CreditTransactionNew EbtSale(const std::string& reference) {
    const auto response = Await(CP::SaleEBTAsync("food", reference, D("4.00"), CreditTerminalType::PAX, TerminalIP,
                                                 TerminalPort));
    EXPECT_TRUE(response) << "the EBT sale " << reference << " was not approved";
    // The record keeps "food", which a card return of this sale then sends as its ebtType.
    CreditTransactionNew t = response ? CreditTransactionNew(*response, OptString("food")) : CreditTransactionNew();
    t.CreditTerminalType = "pax";
    return t;
  }

  std::unique_ptr<CompanionServiceServer> server_;
  std::shared_ptr<TerminalSetting> settings_;
  std::shared_ptr<RecordingTelemetrySink> sink_;
  BranchWithTips branch_;

 private:
  std::unique_ptr<ScopedRecordContext> context_;
  std::mutex mutex_;
  std::vector<OptString> toasts_;
};

// Separates a definite no from an unknown outcome: "declined" means the client settled on a
// refusal, while "none" means it cannot tell whether the card was charged.
std::string Describe(const CP::AuthResult& r) {
  if (!r) return "none";
  if (!r->first) return r->second ? "declined with a record" : "declined";
  return r->second ? "approved " + r->second->TransactionType.value_or("?") : "approved without a record";
}
// Includes the transaction type, so a record belonging to another operation does not pass as the
// right one.
std::string Describe(const CP::TransactionPtr& r) {
  return r ? "record " + r->TransactionType.value_or("?") : "none";
}
std::string Describe(bool b) { return b ? "true" : "false"; }
// A declined inquiry still gives an object, described as "failed" with its message; "none" means
// that no readable reply came.
std::string Describe(const std::shared_ptr<EBTInquiryResponse>& r) {
  if (!r) return "none";
  return std::string("balance ") + (r->IsSuccess ? "ok " : "failed ") + r->Message.value_or("");
}

// ---------------------------------------------------------------------------------------------
// Every operation for every way the terminal can answer.

enum class Answer { Approve, Decline, Error500, Error502, Lost, TimedOut, BrokenOff, NoService };
// Must equal the number of Answer enumerators, as it sizes the expected results in every row.
constexpr int AnswerCount = 8;

// The names stand in enumerator order because the value is the index. They become part of the test
// names, so they may hold only letters, digits and underscores.
const char* AnswerName(Answer a) {
  static const char* names[] = {"Approve", "Decline", "Error500", "Error502", "Lost", "TimedOut", "BrokenOff",
                                "NoService"};
  return names[int(a)];
}

// How the operation's posting helper shows a rejection.
enum class Helper { Payment, Bool, Batch, Read };

// The toasts a row raises: rejections of the payment and flag helpers show the message; the
// batch close shows the message (the whole reply, as it has no "Message") or empty text when
// nothing came; reads never toast. A plain-text error body cannot be read, so it shows nothing.
std::vector<OptString> ToastsOf(Helper helper, Answer answer) {
  switch (helper) {
    case Helper::Payment:
    case Helper::Bool:
      if (answer == Answer::Decline) return {"DECLINED"};
      return {};
    case Helper::Batch:
      if (answer == Answer::Approve) return {};
      if (answer == Answer::Decline) return {R"({"message":"DECLINED"})"};
      // The batch close shows a plain-text error body as it stands, unlike the payment and flag
      // helpers, which show nothing for it.
      if (answer == Answer::Error500 || answer == Answer::Error502) return {"Terminal busy"};
      return {""};
    case Helper::Read: return {};
  }
  return {};
}

// Transactions made before the answer under test is arranged, one for each kind of follow-up
// operation in the table.
struct Earlier {
  CreditTransactionNew pax, ebt, cardConnect;
};

// Each call turns its result into text, so operations with different return types fit one table
// and a mismatch reads clearly.
struct Row {
  const char* name;
  Helper helper;
  std::function<std::string(const Earlier&)> call;
  std::array<const char*, AnswerCount> expected;  // by Answer
};

// Built once and shared by all parameters, so the lambdas capture nothing and get the current
// test's transactions as an argument. Within a test the rows run in order against one server.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"AuthCC", Helper::Payment,
       [](const Earlier&) {
         // A plain-text 500 or 502 leaves the sale unknown, "none", whereas RejectionMessages
         // expects "declined" for a plain-text 401 and for a 503 with a JSON message.
         return Describe(CP::AuthCC("R-2", D("10.00"), D("0"), CreditTerminalType::PAX, TerminalIP, TerminalPort, true));
       },
       {"approved SALE", "declined", "none", "none", "none", "none", "none", "none"}},
      {"GetTransaction", Helper::Read,
       [](const Earlier&) { return Describe(CP::GetTransaction("R-1", CreditTerminalType::PAX, TerminalIP, TerminalPort)); },
       {"record SALE", "none", "none", "none", "none", "none", "none", "none"}},
      {"TipAdjustCC", Helper::Payment, [](const Earlier& e) { return Describe(CP::TipAdjustCC(e.pax)); },
       {"true", "false", "false", "false", "false", "false", "false", "false"}},
      {"ReturnCCAsync", Helper::Payment, [](const Earlier& e) { return Describe(Await(CP::ReturnCCAsync(e.pax))); },
       {"record RETURN", "none", "none", "none", "none", "none", "none", "none"}},
      {"VoidCC", Helper::Payment, [](const Earlier& e) { return Describe(CP::VoidCC(e.pax)); },
       {"true", "false", "false", "false", "false", "false", "false", "false"}},
      {"RefundCCAsync", Helper::Payment,
       [](const Earlier&) {
         return Describe(Await(CP::RefundCCAsync(D("5.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort)));
       },
       {"record REFUND", "none", "none", "none", "none", "none", "none", "none"}},
      {"SaleEBTAsync", Helper::Payment,
       [](const Earlier&) {
         return Describe(Await(CP::SaleEBTAsync("cash", "E-2", D("3.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort)));
       },
       {"record EBT SALE", "none", "none", "none", "none", "none", "none", "none"}},
      {"ReturnEBT", Helper::Payment, [](const Earlier& e) { return Describe(Await(CP::ReturnEBT(e.ebt))); },
       {"record EBT RETURN", "none", "none", "none", "none", "none", "none", "none"}},
      // The balance is read from whatever reply came, a rejection's included.
      {"GetEBTBalance", Helper::Payment, [](const Earlier&) { return Describe(CP::GetEBTBalance("food")); },
       {"balance ok APPROVED", "balance failed DECLINED", "none", "none", "none", "none", "none", "none"}},
      {"CaptureCC", Helper::Bool, [](const Earlier& e) { return Describe(CP::CaptureCC(e.cardConnect)); },
       {"true", "false", "false", "false", "false", "false", "false", "false"}},
      {"VoidCC cardconnect", Helper::Bool, [](const Earlier& e) { return Describe(CP::VoidCC(e.cardConnect)); },
       {"true", "false", "false", "false", "false", "false", "false", "false"}},
      {"BatchCC", Helper::Batch, [](const Earlier&) { return Describe(CP::BatchCC("pax", TerminalIP, TerminalPort)); },
       {"true", "false", "false", "false", "false", "false", "false", "false"}},
  };
  return rows;
}

// Runs the whole operation table once per Answer, each time with a fresh server and fresh earlier
// sales.
class PaymentOutcomeTest : public PaymentFixture, public ::testing::WithParamInterface<Answer> {
 protected:
  void Arrange(Answer answer) {
    static const std::pair<Answer, Outcome> scripted[] = {
        {Answer::Decline, Outcome::Decline},   {Answer::Error500, Outcome::Error500},
        {Answer::Error502, Outcome::Error502}, {Answer::Lost, Outcome::LoseAnswer},
        {Answer::TimedOut, Outcome::NoAnswer}};
    for (const auto& [a, outcome] : scripted) {
      if (a != answer) continue;
      CompanionServiceServer::Script script;
      script.Kind = outcome;
      if (outcome != Outcome::Decline) script.Message = "Terminal busy";
      // Both targets are scripted because the table mixes PAX operations with CardConnect captures
      // and voids.
      for (const char* target : {"pax", "cardconnect"}) server_->ScriptTerminal(target, "*", script);
    }
    if (answer == Answer::BrokenOff) server_->InjectFault("", "/api/*", Fault::BreakOff());
    // With the server gone, connections fail at once. TearDown calls Stop again, so stopping twice
    // has to stay harmless.
    if (answer == Answer::NoService) server_->Stop();
  }
};

TEST_P(PaymentOutcomeTest, EachOperationGivesItsResult) {
  const Answer answer = GetParam();
  // Must come before Arrange, or these sales would meet the very failure under test and leave no
  // records for the rows.
  Earlier earlier{Sale("R-1", CreditTerminalType::PAX), EbtSale("E-1"), Sale("C-1", CreditTerminalType::CardConnect)};
  // Discards anything raised while preparing, so the first row is judged on its own toasts.
  TakeToasts();
  Arrange(answer);
  for (const auto& row : Rows()) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.call(earlier), row.expected[int(answer)]);
    // Taking the toasts after each row also keeps them from being counted against the next one.
    EXPECT_EQ(TakeToasts(), ToastsOf(row.helper, answer));
  }
  // A plain-text error body cannot be read as the service's error object: the flag posts
  // record it instead of showing it.
  const bool unreadable = answer == Answer::Error500 || answer == Answer::Error502;
  // Two rows use Helper::Bool, CaptureCC and the CardConnect void, and each records one event.
  // Adding another such row changes this number.
  EXPECT_EQ(CardEvents().size(), unreadable ? 2u : 0u);
}

// A new Answer has to be added here as well as to the enumeration, AnswerCount, the names and
// every row's expected results.
INSTANTIATE_TEST_SUITE_P(Answers, PaymentOutcomeTest,
                         ::testing::Values(Answer::Approve, Answer::Decline, Answer::Error500, Answer::Error502,
                                           Answer::Lost, Answer::TimedOut, Answer::BrokenOff, Answer::NoService),
                         [](const auto& info) { return std::string(AnswerName(info.param)); });

// ---------------------------------------------------------------------------------------------
// What goes over the wire.

struct Sent {
  std::string method;
  std::string target;  // raw path and query
  std::string body;
};

class PaymentRequestTest : public PaymentFixture {
 protected:
  // Forgets earlier requests, makes the call and waits for background jobs before reading the log.
  // Without the wait, a follow-up such as the display text after a CardConnect sale could be
  // missed.
  std::vector<Sent> Capture(const std::function<void()>& call) {
    server_->ClearRequests();
    call();
    PeripheralService::WaitForJobs(5s);
    std::vector<Sent> out;
    for (const auto& r : server_->Requests()) out.push_back({r.Method, r.Target, r.Body});
    return out;
  }
  // The opening fields shared by the CardConnect bodies, ending in a comma so that the operation's
  // own fields can follow. The address is the one from the settings, whatever address the call was
  // given.
  std::string Stamp() const {
    return R"("dateTime":")" + now.ToIsoString(true) + R"(","hsn":"10.0.0.9","merchantID":"M-77",)";
  }
};

// Bodies are compared as text, so the order of the fields and the way numbers are written are part
// of what is checked. EXPECT_EQ needs this operator to compare the vectors.
bool operator==(const Sent& a, const Sent& b) {
  return a.method == b.method && a.target == b.target && a.body == b.body;
}
// GoogleTest finds this by argument type and prints readable requests when a comparison fails.
void PrintTo(const Sent& s, std::ostream* os) { *os << s.method << " " << s.target << " " << s.body; }

TEST_F(PaymentRequestTest, CardTerminalRequests) {
  // Made before the table because its rows refer to these transactions and their numbers; Capture
  // later drops the requests they caused.
  auto pax = Sale("R-1", CreditTerminalType::PAX);
  auto ebt = EbtSale("E-1");
  auto cc = Sale("C-1", CreditTerminalType::CardConnect);
  const std::string paxNum = pax.TransactionNumber.value_or("?");
  const std::string ccNum = cc.TransactionNumber.value_or("?");
  const std::string ebtNum = ebt.TransactionNumber.value_or("?");
  // The first 16 digits of the fixed clock's tick count, the reference expected in the EBT balance
  // request.
  const std::string ticks = std::to_string(now.Ticks()).substr(0, 16);
  // Builds the body the PAX requests share. The text arguments are inserted as raw JSON, so a
  // caller adds the quotes itself and can pass a bare null. No row here asks for a signature,
  // hence the fixed false.
  auto tr = [](const std::string& amount, const std::string& tip, const std::string& ebtType, bool requestTip,
               const std::string& ip, const std::string& port, const std::string& ref, const std::string& num) {
    return R"({"amount":)" + amount + R"(,"tip":)" + tip + R"(,"ebtType":)" + ebtType + R"(,"requestTip":)" +
           (requestTip ? "true" : "false") + R"(,"requestSignature":false,"terminalIP":)" + ip +
           R"(,"terminalPort":)" + port + R"(,"ecrRefNum":)" + ref + R"(,"transactionNum":)" + num + "}";
  };
  const std::string ip = R"("10.0.0.20")", port = R"("10009")";

  // The configured kind is set before each call. The CardConnect sale passes PAX as its argument
  // and still goes to /api/cardconnect, while the Clover look-up runs with PAX configured and
  // follows its argument. In the CardConnect sale 10.00 and the 2.50 tip are sent as one amount,
  // 12.50.
  const struct {
    const char* name;
    CreditTerminalType configured;
    std::function<void()> call;
    std::vector<Sent> expected;
  } rows[] = {
      {"sale", CreditTerminalType::PAX,
       [] { CP::AuthCC("R-2", D("10.00"), D("2.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort, true); },
       {{"POST", "/api/pax/pay", tr("10.00", "2.00", "null", true, ip, port, R"("R-2")", "null")}}},
      {"sale without the override asks for neither tip nor signature", CreditTerminalType::PAX,
       [] { CP::AuthCC("R-3", D("10.00"), D("0"), CreditTerminalType::PAX, TerminalIP, TerminalPort, false); },
       {{"POST", "/api/pax/pay", tr("10.00", "0", "null", false, ip, port, R"("R-3")", "null")}}},
      {"CardConnect sale: amount and tip together, then the branch's name", CreditTerminalType::CardConnect,
       [] { CP::AuthCC("R-4", D("10.00"), D("2.50"), CreditTerminalType::PAX, TerminalIP, TerminalPort, true); },
       {{"POST", "/api/cardconnect/pay",
         "{" + Stamp() + R"("ecrRefNum":"R-4","amount":12.50,"requestTip":true,"requestSignature":false})"},
        {"POST", "/api/cardconnect/display-text", "{" + Stamp() + R"("text":"Harbour Street"})"}}},
      {"look-up on PAX: by query, the resource ends in a slash", CreditTerminalType::PAX,
       [] { CP::GetTransaction("R 1", CreditTerminalType::PAX, TerminalIP, TerminalPort); },
       {{"GET", "/api/pax/?terminalIP=10.0.0.20&terminalPort=10009&ecrRefNum=R%201", ""}}},
      {"look-up on Clover: the reference is one encoded segment", CreditTerminalType::PAX,
       [] { CP::GetTransaction("ref/1", CreditTerminalType::Clover, TerminalIP, TerminalPort); },
       {{"GET", "/api/clover/ref%2F1?merchant_id=M-77", ""}}},
      {"void", CreditTerminalType::PAX, [&] { CP::VoidCC(pax); },
       {{"POST", "/api/pax/void", tr("0", "0", "null", false, ip, port, R"("R-1")", "\"" + paxNum + "\"")}}},
      {"CardConnect void sends the reference", CreditTerminalType::PAX, [&] { CP::VoidCC(cc); },
       {{"POST", "/api/cardconnect/void", "{" + Stamp() + R"("transactionID":"C-1"})"}}},
      {"tip adjustment", CreditTerminalType::PAX,
       [&] {
         // Changes a copy, so the shared transaction keeps its original tip.
         auto t = pax;
         t.TipAmount = D("3.00");
         CP::TipAdjustCC(t);
       },
       {{"POST", "/api/pax/tip-adjust", tr("0", "3.00", "null", false, ip, port, R"("R-1")", "\"" + paxNum + "\"")}}},
      {"CardConnect tip adjustment captures number and total", CreditTerminalType::PAX, [&] { CP::TipAdjustCC(cc); },
       {{"POST", "/api/cardconnect/capture",
         "{" + Stamp() + R"("transactionID":")" + ccNum + R"(","amount":12})"}}},
      {"card return sends the EBT kind", CreditTerminalType::PAX, [&] { Await(CP::ReturnCCAsync(ebt)); },
       {{"POST", "/api/pax/return", tr("0", "0", R"("food")", false, ip, port, R"("E-1")", "\"" + ebtNum + "\"")}}},
      {"EBT return does not; its path is sent as it stands", CreditTerminalType::PAX, [&] { Await(CP::ReturnEBT(ebt)); },
       {{"POST", "/api/pax/ebt/return", tr("0", "0", "null", false, ip, port, R"("E-1")", "\"" + ebtNum + "\"")}}},
      {"refund", CreditTerminalType::PAX,
       [] { Await(CP::RefundCCAsync(D("5.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort)); },
       {{"POST", "/api/pax/refund", tr("5.00", "0", "null", false, ip, port, "null", "null")}}},
      {"CardConnect refund: no reference, no tip or signature", CreditTerminalType::CardConnect,
       [] { Await(CP::RefundCCAsync(D("5.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort)); },
       {{"POST", "/api/cardconnect/refund",
         "{" + Stamp() + R"("ecrRefNum":null,"amount":5.00,"requestTip":false,"requestSignature":false})"}}},
      {"EBT sale", CreditTerminalType::PAX,
       [] { Await(CP::SaleEBTAsync("cash", "E-2", D("4.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort)); },
       {{"POST", "/api/pax/ebt/pay",
         R"({"amount":4.00,"tax":0,"ebtType":"cash","ecrRefNum":"E-2","terminalIP":"10.0.0.20","terminalPort":"10009"})"}}},
      {"EBT balance: settings' address, the kind's default port, a 16-digit time reference", CreditTerminalType::PAX,
       [] { CP::GetEBTBalance("food"); },
       {{"POST", "/api/pax/ebt/balance",
         tr("0", "0", R"("food")", false, R"("10.0.0.9")", port, "\"" + ticks + "\"", "null")}}},
      {"batch close", CreditTerminalType::PAX, [] { CP::BatchCC("pax", TerminalIP, TerminalPort); },
       {{"POST", "/api/pax/batch-close", tr("0", "0", "null", false, ip, port, "null", "null")}}},
      {"batch close with an amount", CreditTerminalType::PAX, [] { CP::BatchCC("pax", TerminalIP, TerminalPort, 3); },
       {{"POST", "/api/pax/batch-close", tr("3", "0", "null", false, ip, port, "null", "null")}}},
      {"terminal totals", CreditTerminalType::PAX, [] { CP::SummaryCC("pax", TerminalIP, TerminalPort); },
       {{"GET", "/api/pax/summary?ip=10.0.0.20&port=10009", ""}}},
      {"welcome screen", CreditTerminalType::PAX, [] { CP::GetStatus(CreditTerminalType::Clover); },
       {{"GET", "/api/clover/welcome", ""}}},
      {"tip prompt: presets above 0, in order, without fractions", CreditTerminalType::CardConnect,
       [] { CP::PromptForTip(D("20.00")); },
       {{"POST", "/api/cardconnect/tip-prompt",
         "{" + Stamp() +
             R"("percentPresets":[15,12,20],"amount":20.00,"promptText":"Would you like to leave a tip?"})"}}},
      {"tip prompt and display text need CardConnect", CreditTerminalType::PAX,
       [] {
         CP::PromptForTip(D("20.00"));
         CP::SetText("Welcome");
       },
       {}},
  };
  // Presets 15, 12.5, 0 and 20.00 must arrive as [15,12,20]: the 0 is left out, 12.5 loses its
  // fraction, and the others keep their order.
  branch_.tips = std::make_shared<TipsSetting>();
  branch_.tips->Tip1Perc = D("15");
  branch_.tips->Tip2Perc = D("12.5");
  branch_.tips->Tip3Perc = D("0");
  branch_.tips->Tip4Perc = D("20.00");
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Configure(row.configured);
    // Compares the complete list, so an additional request fails a row just as a wrong one does.
    EXPECT_EQ(Capture(row.call), row.expected);
  }
}

TEST_F(PaymentRequestTest, NothingIsSentWithoutATarget) {
  CreditTransactionNew none;
  none.CreditTerminalType = std::nullopt;
  // Has a target, but not one that CaptureCC serves: capturing a PAX transaction gives false
  // without a request.
  CreditTransactionNew pax;
  pax.CreditTerminalType = "pax";
  // Calls such as the EBT balance take their kind from the settings and not from an argument, so
  // the settings must name no terminal either.
  Configure(CreditTerminalType::None);
  const auto sent = Capture([&] {
    // With no terminal the sale is "declined" and not "none": nothing was sent, so there is no
    // charge in doubt.
    EXPECT_EQ(Describe(CP::AuthCC("R-9", D("1.00"), D("0"), CreditTerminalType::None, TerminalIP, TerminalPort, true)),
              "declined");
    // Voiding or adjusting a transaction without a terminal kind counts as done, although nothing
    // is sent; a capture in the next lines does not.
    EXPECT_TRUE(CP::VoidCC(none));
    EXPECT_TRUE(CP::TipAdjustCC(none));
    EXPECT_FALSE(CP::CaptureCC(pax));
    EXPECT_EQ(Await(CP::ReturnCCAsync(none)), nullptr);
    EXPECT_EQ(Await(CP::ReturnEBT(none)), nullptr);
    EXPECT_EQ(Await(CP::RefundCCAsync(D("1.00"), CreditTerminalType::None, TerminalIP, TerminalPort)), nullptr);
    EXPECT_EQ(Await(CP::SaleEBTAsync("food", "E-9", D("1.00"), CreditTerminalType::None, TerminalIP, TerminalPort)),
              nullptr);
    EXPECT_EQ(CP::GetEBTBalance("food"), nullptr);
    EXPECT_EQ(CP::GetTransaction("R-9", CreditTerminalType::None, TerminalIP, TerminalPort), nullptr);
    EXPECT_FALSE(CP::BatchCC("", TerminalIP, TerminalPort));
    // With an amount the result is optional: no value means there was no target, whereas a batch
    // that was tried and refused gives false.
    EXPECT_EQ(CP::BatchCC(std::nullopt, TerminalIP, TerminalPort, 1), std::nullopt);
    EXPECT_EQ(CP::SummaryCC("", TerminalIP, TerminalPort), nullptr);
    EXPECT_EQ(CP::GetStatus(CreditTerminalType::None), std::nullopt);
  });
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(TakeToasts().empty());
}

// ---------------------------------------------------------------------------------------------
// Rejections and unreadable replies.

TEST_F(PaymentRequestTest, RejectionMessages) {
  // "Message" wins over "message", and a null one raises a toast without text. An object with
  // neither word is shown whole, as with code 51. If the word occurs only in a nested object or as
  // a value, no toast appears and the reply is recorded as an event instead. In every row the sale
  // still counts as declined.
  const struct {
    int status;
    const char* body;
    std::vector<OptString> toasts;
    const char* result;
    std::vector<std::string> events;
  } rows[] = {
      {400, R"({"Message":"Card expired","message":"x"})", {"Card expired"}, "declined", {}},
      {400, R"({"message":"Insufficient funds","code":51})", {"Insufficient funds"}, "declined", {}},
      {402, R"({"Message":null})", {std::nullopt}, "declined", {}},
      {400, R"({"code":51,"approved":false})", {R"({"code":51,"approved":false})"}, "declined", {}},
      {400, "", {}, "declined", {}},
      {401, "Card declined", {}, "declined", {"Auth: the error reply is not a JSON object at offset 0"}},
      {400, R"({"error":{"message":"nested"}})", {}, "declined", {"Auth"}},
      {400, R"({"field":"Message"})", {}, "declined", {"Auth"}},
      {503, R"({"message":"Service starting"})", {"Service starting"}, "declined", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.body);
    // The fault has no use count, so the previous row's would otherwise stay in force next to the
    // new one.
    server_->ClearFaults();
    server_->InjectFault("POST", "/api/pax/pay", Fault::Refuse(row.status, row.body));
    sink_->Clear();
    EXPECT_EQ(Describe(CP::AuthCC("R-5", D("1.00"), D("0"), CreditTerminalType::PAX, TerminalIP, TerminalPort, true)),
              row.result);
    EXPECT_EQ(TakeToasts(), row.toasts);
    const auto events = CardEvents();
    // Fatal on a mismatch, because the loop below indexes both lists together.
    ASSERT_EQ(events.size(), row.events.size());
    // Tests for a prefix: rfind from position 0 matches only at the start, so the rest of a
    // parser's message may vary.
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].rfind(row.events[i], 0), 0u) << events[i];
  }
}

TEST_F(PaymentRequestTest, AnApprovedSaleWithAnUnreadableRecordIsLookedUp) {
  // The status says success but the body holds no record. The result is "none" and not "declined",
  // because the card may well have been charged and the caller must not treat it as refused.
  server_->InjectFault("POST", "/api/pax/pay", Fault::Refuse(200, "<html>ok</html>"));
  EXPECT_EQ(Describe(CP::AuthCC("R-6", D("1.00"), D("0"), CreditTerminalType::PAX, TerminalIP, TerminalPort, true)),
            "none");
  ASSERT_EQ(CardEvents().size(), 1u);
  EXPECT_EQ(CardEvents()[0].rfind("Auth: ", 0), 0u);
}

TEST_F(PaymentRequestTest, AFailedReturnOrEbtSaleGivesNoRecord) {
  auto ebt = EbtSale("E-1");
  // The body carries a TransactionType and could pass for a record; the 400 status must decide, so
  // each call gives null and shows the message.
  server_->InjectFault("POST", "/api/pax/*", Fault::Refuse(400, R"({"message":"Not allowed","TransactionType":"RETURN"})"));
  EXPECT_EQ(Await(CP::ReturnCCAsync(ebt)), nullptr);
  EXPECT_EQ(Await(CP::ReturnEBT(ebt)), nullptr);
  EXPECT_EQ(Await(CP::SaleEBTAsync("food", "E-3", D("1.00"), CreditTerminalType::PAX, TerminalIP, TerminalPort)),
            nullptr);
  EXPECT_EQ(TakeToasts(), (std::vector<OptString>{"Not allowed", "Not allowed", "Not allowed"}));
}

// A lost reply must not lead to a second charge: the look-up finds the sale that was made.
TEST_F(PaymentRequestTest, ALostSaleIsFoundByItsReference) {
  for (auto [type, target] : {std::pair{CreditTerminalType::PAX, "pax"}, std::pair{CreditTerminalType::Clover, "clover"}}) {
    SCOPED_TRACE(target);
    CompanionServiceServer::Script lost;
    lost.Kind = Outcome::LoseAnswer;
    lost.AuthCode = "LOST01";
    // Only the sale loses its reply, so the look-up that follows is answered normally.
    lost.Count = 1;
    server_->ScriptTerminal(target, "pay", lost);
    const std::string reference = std::string("L-") + target;
    // No value rather than a decline: the terminal made the sale, and charging again would take
    // the money twice.
    EXPECT_EQ(CP::AuthCC(reference, D("8.00"), D("1.00"), type, TerminalIP, TerminalPort, true), std::nullopt);
    const auto found = CP::GetTransaction(reference, type, TerminalIP, TerminalPort);
    ASSERT_TRUE(found);
    // The code given in the script marks the sale, which proves that the look-up returned exactly
    // the one whose reply was lost.
    EXPECT_EQ(found->AuthCode, "LOST01");
    EXPECT_EQ(found->ECRRefNum, reference);
    // 8.00 plus the 1.00 tip; the amount read from the reply carries no trailing zeros.
    EXPECT_EQ(found->TotalAmount.ToString(), "9");
    // One sale on the server shows that the client did not quietly repeat the payment after the
    // timeout or lost connection.
    EXPECT_EQ(server_->SaleCount(reference), 1);
    EXPECT_EQ(CP::GetTransaction("unknown", type, TerminalIP, TerminalPort), nullptr);
  }
  EXPECT_TRUE(TakeToasts().empty());
}

TEST_F(PaymentRequestTest, BatchCloseReadsMessageAndTotalsComeBack) {
  // Gives the batch one sale of 10.00 with a 2.00 tip, hence a count of 1 and a sale amount of 12.
  // Closing the batch brings the count back to 0.
  Sale("R-1", CreditTerminalType::PAX);
  const auto totals = CP::SummaryCC("pax", TerminalIP, TerminalPort);
  ASSERT_TRUE(totals);
  EXPECT_EQ(totals->Count, 1);
  EXPECT_EQ(totals->SaleAmount.ToString(), "12");
  EXPECT_TRUE(CP::BatchCC("pax", TerminalIP, TerminalPort));
  EXPECT_EQ(server_->BatchCloses("pax"), 1);
  EXPECT_EQ(CP::SummaryCC("pax", TerminalIP, TerminalPort)->Count, 0);

  // This body uses the capitalised "Message", which the batch close reads, so the toast holds the
  // sentence alone. Compare the decline in ToastsOf, where the whole reply is shown.
  server_->InjectFault("POST", "/api/pax/batch-close", Fault::Refuse(500, R"({"Message":"Batch open elsewhere"})"));
  EXPECT_FALSE(CP::BatchCC("pax", TerminalIP, TerminalPort));
  // Here the optional holds false: the close was sent and refused, which differs from the empty
  // result for a missing target. Even an amount of 0 selects this form.
  EXPECT_EQ(CP::BatchCC("pax", TerminalIP, TerminalPort, 0), std::optional<bool>(false));
  EXPECT_EQ(TakeToasts(), (std::vector<OptString>{"Batch open elsewhere", "Batch open elsewhere"}));
}

TEST_F(PaymentRequestTest, CardConnectRequestValidity) {
  EXPECT_TRUE(CardConnectPayRequest("R", D("1.00"), true).IsValid());
  // An amount of zero makes a payment request invalid, though its reference is present.
  EXPECT_FALSE(CardConnectPayRequest("R", D("0"), true).IsValid());
  EXPECT_TRUE(CardConnectVoidRequest("T").IsValid());
  // The request takes its terminal address from the settings, not from its constructor argument,
  // so changing them alone makes the same void invalid.
  settings_->CreditTerminalIP = "";
  EXPECT_FALSE(CardConnectVoidRequest("T").IsValid());
}

}  // namespace
}  // namespace velk
