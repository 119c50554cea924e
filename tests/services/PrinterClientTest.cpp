// The printing client against the companion-service and order-server stand-ins: every job
// reaches its path with its body, jobs run side by side, and every failure ends up in
// telemetry with the status's name, never in front of the user.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTask>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/core/Base64.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "standins/CompanionServiceServer.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
using CPr = CommunicationPrinter;
using standins::CompanionServiceServer;
using standins::Fault;
using Json = nlohmann::ordered_json;
using Transactions = std::vector<std::shared_ptr<CreditTransactionNew>>;

// QCoro::waitFor runs an event loop, which needs an application object. QCoreApplication keeps a
// reference to argc and uses argv for its whole life, so both are static. The object is
// deliberately left alive, and later calls find it and do nothing.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tests_services";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// Transactions differ by reference number alone, which is what the tests use to tell them apart in
// a job's body.
std::shared_ptr<CreditTransactionNew> Transaction(const std::string& reference) {
  auto t = std::make_shared<CreditTransactionNew>();
  t->POSReferenceNumber = reference;
  t->TotalAmount = Decimal::Parse("12.00");
  return t;
}

// Top-level keys in the order they were written: ordered_json keeps that order, so comparing the
// result also checks the field order. Parsing is told not to throw, so text that is not a JSON
// object gives an empty list and the comparison fails instead.
std::vector<std::string> Keys(const std::string& body) {
  std::vector<std::string> keys;
  const Json json = Json::parse(body, nullptr, false);
  if (json.is_object())
    for (const auto& [key, value] : json.items()) keys.push_back(key);
  return keys;
}

// The picture decoder of the tests: a "picture" is the bytes "PIC" followed by its width.
class FakeDecoder : public PictureDecoder {
 public:
  // "PIC3" gives an image 3 wide and 1 high with 3 * 4 = 12 bytes of 0xFF. Fewer than four bytes,
  // or another prefix, throws, which lets a test provoke a decoding failure.
  BitmapImage Decode(std::span<const uint8_t> bytes) const override {
    if (bytes.size() < 4 || bytes[0] != 'P' || bytes[1] != 'I' || bytes[2] != 'C') throw std::runtime_error("not a picture");
    BitmapImage image;
    image.Width = bytes[3] - '0';
    image.Height = 1;
    image.Pixels.assign(std::size_t(image.Width) * 4, 0xFF);
    return image;
  }
};

// Joins two servers: the order server of the base fixture, which holds the orders and counts
// prints, and the companion service, which receives the jobs. Jobs may finish on worker threads
// after the call returns, so tests look at results through Jobs() and PrinterEvents(), which wait
// first.
class PrinterFixture : public testing::OrderServerFixture {
 protected:
  void SetUp() override {
    // The base comes first because CreateOrder below needs its order server.
    OrderServerFixture::SetUp();
    sink_ = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink_);
    settings_ = std::make_shared<TerminalSetting>();
    settings_->LineDisplayPort = "COM3";
    settings_->LineDisplayCommandSet = "CD5220";
    Globals::SetTerminalSettings(settings_);
    companion_ = std::make_unique<CompanionServiceServer>();
    ASSERT_TRUE(companion_->Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_->BaseUrl()));
    // Short limits keep a failing test quick, but the side-by-side test holds each job for 1,500
    // ms, so the two 2,000 ms values need to stay above that.
    PeripheralService::SetTimeouts({1'000ms, 2'000ms, 2'000ms});
    CPr::ResetForTests();
    orderID_ = Server().CreateOrder(PosID, "TOGO");
  }

  void TearDown() override {
    // Running jobs may still use the servers, the sink and the settings, so they are waited for
    // before any of these is taken away. The base fixture, set up first, is torn down last.
    PeripheralService::WaitForJobs(5s);
    http::CloseIdleConnections();
    companion_->Stop();
    CPr::ResetForTests();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    Globals::SetPictureDecoder(nullptr);
    TelemetryService::SetSink(nullptr);
    OrderServerFixture::TearDown();
  }

  // The jobs that arrived, once every started job has finished.
  std::vector<CompanionServiceServer::PrintJob> Jobs() {
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
    // After a timeout the jobs that did arrive are still returned.
    EXPECT_TRUE(PeripheralService::WaitForJobs(5s));
    return companion_->PrintJobs();
  }

  // "Printer" statuses and error messages, sorted (jobs finish in any order).
  std::vector<std::string> PrinterEvents(const char* key) {
    EXPECT_TRUE(PeripheralService::WaitForJobs(5s));
    std::vector<std::string> out;
    // An event matches when its first property has the value "Printer" and its second has the
    // given key: "status" for a refused or unanswered post, "message" for an exception. A missing
    // value becomes an empty string, so the event still counts.
    for (const auto& e : sink_->Events())
      if (e.Name == "Peripheral" && e.Properties[0].second == "Printer" && e.Properties[1].first == key)
        out.push_back(e.Properties[1].second.value_or(""));
    std::sort(out.begin(), out.end());
    return out;
  }

  // Counts the requests the order server got for marking an order as printed. It does not wait, so
  // call Jobs() or PrinterEvents() first when a print may still be running.
  std::size_t PrintCounts() {
    std::size_t n = 0;
    for (const auto& r : Server().Requests()) n += r.Path == "/api/Order/print";
    return n;
  }

  // Replaces the reads of card transactions and card orders with fixed answers, whatever ID is
  // asked for. The lambdas capture by value because they are called after this function has
  // returned, possibly on a worker.
  void InstallReads(Transactions transactions, std::shared_ptr<CardOrder> cardOrder = nullptr) {
    CPr::SetOrderReads({[transactions](const OptString&) { return transactions; },
                        [cardOrder](const OptString&) { return cardOrder; }});
  }

  std::unique_ptr<CompanionServiceServer> companion_;
  std::shared_ptr<RecordingTelemetrySink> sink_;
  std::shared_ptr<TerminalSetting> settings_;
  std::string orderID_;
};

TEST_F(PrinterFixture, ReceiptIsTheOrderAsTheServerSentItAndCountsAPrint) {
  const auto sent = Server().OrderText(orderID_);  // as it stands before the print is counted
  CPr::PrintOrder(orderID_);
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].Path, "printv2/order");
  // The body must match the server's text exactly, so the order is passed on without being parsed
  // and written again. If the server had no text, "?" makes the comparison fail.
  EXPECT_EQ(jobs[0].Body, sent.value_or("?"));
  EXPECT_EQ(PrintCounts(), 1u);

  // An order the server does not return prints nothing and counts nothing.
  CPr::PrintOrder("no-such-order");
  // The variant with both flags set has to stop at the missing order too, so the job and print
  // counts below stay at one.
  CPr::PrintOrder("no-such-order", true, true);
  EXPECT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(PrintCounts(), 1u);
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(PrinterFixture, ReceiptWithCardTransactions) {
  InstallReads({Transaction("card-1"), Transaction("card-2")});
  // Either flag moves the receipt from printv2/order to printv2/order-cc. The first flag adds the
  // card transactions, the second sets CashDrawer.
  CPr::PrintOrder(orderID_, false, true);
  CPr::PrintOrder(orderID_, true, false);
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  // The two jobs can arrive in either order. The body without transactions is the shorter one, so
  // sorting by size puts it at index 0.
  std::sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) { return a.Body.size() < b.Body.size(); });
  for (const auto& job : jobs) {
    EXPECT_EQ(job.Path, "printv2/order-cc");
    EXPECT_EQ(Keys(job.Body), (std::vector<std::string>{"Order", "CreditCardTransactions", "CashDrawer"}));
  }
  const Json without = Json::parse(jobs[0].Body);
  const Json with = Json::parse(jobs[1].Body);
  EXPECT_EQ(without["Order"]["ID"], orderID_);
  // Without the first flag the transactions are sent as an empty array, not left out or null, even
  // though the installed read would return two.
  EXPECT_EQ(without["CreditCardTransactions"], Json::array());
  EXPECT_EQ(without["CashDrawer"], true);
  ASSERT_EQ(with["CreditCardTransactions"].size(), 2u);
  EXPECT_EQ(with["CreditCardTransactions"][1]["POSReferenceNumber"], "card-2");
  EXPECT_EQ(with["CashDrawer"], false);
  EXPECT_EQ(PrintCounts(), 2u);
}

TEST_F(PrinterFixture, EveryJobGoesToItsPath) {
  // A real order from the server, so the slip row compares the keys of a filled order.
  auto order = CommunicationOrder::GetOrder(orderID_);
  ASSERT_TRUE(order);
  auto cardOrder = std::make_shared<CardOrder>();
  cardOrder->ID = "card-order-1";
  InstallReads({Transaction("card-1")}, cardOrder);
  Payout payout;
  payout.Description = "Ice";
  payout.Amount = Decimal::Parse("4.50");
  SummaryPrintRequest summary;
  // Count is 2 while one detail is added below: the request carries the figures as set here and
  // does not recompute them from its details. Void is left unset and goes out as 0.
  summary.Count = 2;
  summary.Total = Decimal::Parse("30.00");
  summary.Paid = Decimal::Parse("25.00");
  summary.Unpaid = Decimal::Parse("5.00");
  summary.Tips = Decimal::Parse("4.00");
  PosDailySummaryDetail line;
  line.OrderNumber = "1042";
  line.Total = Decimal::Parse("30.00");
  summary.CreateDetail(line);
  auto history = std::make_shared<GiftCardTranHistory>();
  history->CardNumber = "6000";
  const DateTime from{2024, 5, 1, 0, 0, 0, 0, DateTimeKind::Local};
  const DateTime to{2024, 5, 2, 0, 0, 0, 0, DateTimeKind::Local};

  // The key lists are compared in order. For the slip and the payout they come from serializing
  // the same object, as the body is that object itself; the other rows spell out the wrapper's
  // fields. Batch and card summary share one overload, and its last argument picks the path.
  const struct {
    const char* name;
    std::function<void()> call;
    const char* path;
    std::vector<std::string> keys;
  } rows[] = {
      {"slip", [&] { CPr::PrintSlip(order); }, "printv2/slip", Keys(json::Serialize(order, json::Style::Shared))},
      {"card transaction", [] { CPr::Print(Transaction("card-1"), Decimal::Parse("10.00"), Decimal(1), true); },
       "printv2/credit/transaction", {"OverridePrint", "Transaction", "OrderSubtotalAmount", "OrderTaxAmount"}},
      {"batch", [&] { CPr::Print(Transactions{Transaction("card-1")}, from, to, true); }, "printv2/credit/batch",
       {"To", "From", "StaffName", "Transactions"}},
      {"card summary", [&] { CPr::Print(Transactions{}, from, to, false); }, "printv2/credit/summary",
       {"To", "From", "StaffName", "Transactions"}},
      {"card order", [] { CPr::PrintCardOrder("card-order-1"); }, "printv2/card-order",
       {"Order", "CreditCardTransactions"}},
      {"gift-card history", [&] { CPr::Print(std::string("Ann"), {history}); }, "printv2/card/history",
       {"StaffName", "Histories"}},
      {"payout", [&] { CPr::Print(payout); }, "printv2/payout", Keys(json::Serialize(payout, json::Style::Shared))},
      {"summary", [&] { CPr::PrintSummary(summary); }, "printv2/summary",
       {"Count", "Total", "Paid", "Unpaid", "Void", "Tips", "Details"}},
      {"close-out", [] { CPr::PrintCloseout(R"({"Report":[1, 2]})"); }, "print/closeout", {"Report"}},
  };
  // Waiting for each job before starting the next keeps the arrival order equal to the table
  // order, which the indexes after the loop rely on.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t before = Jobs().size();
    row.call();
    const auto jobs = Jobs();
    // Exactly one new job per call; an ASSERT, because back() would otherwise look at an earlier
    // row's job.
    ASSERT_EQ(jobs.size(), before + 1);
    EXPECT_EQ(jobs.back().Path, row.path);
    EXPECT_EQ(Keys(jobs.back().Body), row.keys);
  }
  const auto jobs = Jobs();
  // Index 8 is the close-out row. The space after the comma shows that the text is forwarded as
  // given.
  EXPECT_EQ(jobs[8].Body, R"({"Report":[1, 2]})");  // unchanged
  // Index 7 is the summary row. It is compared as text because the decimals must keep their
  // written form: 30.00, not 30.0 or 30.
  EXPECT_EQ(jobs[7].Body, R"({"Count":2,"Total":30.00,"Paid":25.00,"Unpaid":5.00,"Void":0,"Tips":4.00,"Details":[)" +
                              json::Serialize(*summary.Details[0], json::Style::Shared) + "]}");
  // Index 4 is the card order and index 2 the batch, whose StaffName is the fixture's staff
  // nickname.
  EXPECT_EQ(Json::parse(jobs[4].Body)["Order"]["ID"], "card-order-1");
  EXPECT_EQ(Json::parse(jobs[2].Body)["StaffName"], StaffNick);

  CPr::OpenCashDrawer();
  EXPECT_TRUE(PeripheralService::WaitForJobs(5s));
  EXPECT_EQ(companion_->DrawerOpenings(), 1);
  // Opening the drawer is counted by DrawerOpenings and not as a print job, so the number of jobs
  // still equals the number of rows.
  EXPECT_EQ(Jobs().size(), std::size(rows));
  EXPECT_TRUE(PrinterEvents("status").empty());
}

// Only 200 counts: any other status, or none, is recorded with the status's name and the path.
TEST_F(PrinterFixture, FailedPostsAreRecordedByStatusName) {
  // 201 and 204 are successes in HTTP but failures here. 418 has no name in the client, so its
  // number is recorded instead.
  const struct {
    int status;
    const char* text;
  } rows[] = {{201, "POST Error - Created [printv2/order]"},
              {204, "POST Error - NoContent [printv2/order]"},
              {404, "POST Error - NotFound [printv2/order]"},
              {500, "POST Error - InternalServerError [printv2/order]"},
              {418, "POST Error - 418 [printv2/order]"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.status);
    // Both the events and the previous fault are dropped, so each row sees one event, caused by
    // its own status.
    sink_->Clear();
    companion_->ClearFaults();
    // The fault is matched against the full path with "/api/", while the recorded text leaves that
    // prefix out.
    companion_->InjectFault("POST", "/api/printv2/order", Fault::Refuse(row.status, ""));
    CPr::PrintOrder(orderID_);
    EXPECT_EQ(PrinterEvents("status"), std::vector<std::string>{row.text});
  }
  companion_->InjectFault("POST", "/api/clover/order", Fault::Refuse(204, ""));
  sink_->Clear();
  // A null order is still posted to the customer display, so its refused status is recorded as
  // well.
  CPr::WriteCloverDisplay(nullptr);
  EXPECT_EQ(PrinterEvents("status"), std::vector<std::string>{"POST Error - NoContent [clover/order]"});
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(PrinterFixture, WithoutTheServiceEveryCallRecordsStatusZero) {
  // Only the companion service is stopped. The order server keeps running, so PrintOrder can still
  // fetch its order and get as far as the post. TearDown stops the companion a second time.
  companion_->Stop();
  // PrintCardOrder needs a card order to get as far as posting; one that is not found would end
  // the call without an event.
  InstallReads({Transaction("card-1")}, std::make_shared<CardOrder>());
  CPr::PrintOrder(orderID_);
  CPr::PrintSlip(std::make_shared<Order>());
  CPr::PrintCardOrder("card-order-1");
  CPr::OpenCashDrawer();
  CPr::PrintCloseout("{}");
  CPr::WritePoleDisplay("Total", "12.00");
  CPr::ClearPoleDisplay();
  CPr::WriteCloverDisplay(std::make_shared<Order>());
  CPr::ShowCloverWelcome();
  CPr::SendBranchData("{}");
  CPr::InitLogo("AAAA");
  EnsureApplication();
  // The caller still gets an image object, just an empty one, so it need not check for null when
  // the service is down.
  EXPECT_TRUE(QCoro::waitFor(CPr::GetCloseoutImageAsync("{}"))->IsEmpty());
  // One entry for each of the twelve calls above. The pole display entries hold the path without
  // its query. Both lists are sorted because the jobs finish in any order.
  std::vector<std::string> expected;
  for (const char* path : {"printv2/order", "printv2/slip", "printv2/card-order", "printv2/open-drawer",
                           "print/closeout", "pole-display/CD5220", "pole-display/clear", "clover/order",
                           "clover/show-welcome", "datas", "datas/logo", "print/closeout/image"})
    expected.push_back(std::string("POST Error - 0 [") + path + "]");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(PrinterEvents("status"), expected);
  // A failed connection is reported as status 0 and not as an exception, so it leaves no "message"
  // event.
  EXPECT_TRUE(PrinterEvents("message").empty());
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(PrinterFixture, EachCardTransactionIsItsOwnJobAndJobsRunSideBySide) {
  InstallReads({Transaction("card-1"), Transaction("card-2"), Transaction("card-3")});
  // Every job is held for a while: all three must be in flight together.
  companion_->InjectFault("POST", "/api/printv2/credit/transaction", Fault::DelayBy(1'500ms));
  CPr::PrintTransactions(orderID_, Decimal::Parse("20.00"), Decimal::Parse("1.60"));
  // Run one after another, the second job would not arrive until the first was released at 1,500
  // ms. Three requests within 1,200 ms are possible only if none waits for another, so this limit
  // must stay below the delay.
  EXPECT_TRUE(companion_->WaitForRequests(3, 1'200ms));
  const auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 3u);
  std::vector<std::string> references;
  for (const auto& job : jobs) {
    EXPECT_EQ(job.Path, "printv2/credit/transaction");
    const Json body = Json::parse(job.Body);
    EXPECT_EQ(body["OverridePrint"], false);
    // Searched in the raw text, since parsing would turn 20.00 and 1.60 into plain numbers and
    // hide lost trailing zeros.
    EXPECT_NE(job.Body.find(R"("OrderSubtotalAmount":20.00,"OrderTaxAmount":1.60)"), std::string::npos);
    references.push_back(body["Transaction"]["POSReferenceNumber"]);
  }
  // Jobs sent side by side arrive in any order, so the references are sorted before comparing.
  std::sort(references.begin(), references.end());
  EXPECT_EQ(references, (std::vector<std::string>{"card-1", "card-2", "card-3"}));
}

TEST_F(PrinterFixture, FailuresWhilePreparingOrRunningAJobAreRecorded) {
  // Reads that fail while a job is prepared, and on the worker.
  CPr::SetOrderReads({[](const OptString&) -> Transactions { throw std::runtime_error("transactions unreadable"); },
                      [](const OptString&) -> std::shared_ptr<CardOrder> {
                        throw std::runtime_error("card order unreadable");
                      }});
  // These calls must not let the exception out to the caller. The first two fail on the
  // transactions and the third on the card order, which gives three messages, in sorted order
  // below.
  CPr::PrintTransactions(orderID_, Decimal(0), Decimal(0));
  CPr::PrintOrder(orderID_, true, false);
  CPr::PrintCardOrder("card-order-1");
  EXPECT_EQ(PrinterEvents("message"), (std::vector<std::string>{"card order unreadable", "transactions unreadable",
                                                                "transactions unreadable"}));
  EXPECT_TRUE(Jobs().empty());
  // A receipt that could not be prepared must not be counted as printed on the order server.
  EXPECT_EQ(PrintCounts(), 0u);

  // The order server's own reads: a card order it does not know prints nothing, silently.
  CPr::ResetForTests();
  // Drops the three messages from above, so the checks below see just what the default reads
  // cause.
  sink_->Clear();
  CPr::PrintCardOrder("card-order-2");
  EXPECT_TRUE(Jobs().empty());
  EXPECT_TRUE(PrinterEvents("message").empty());
  EXPECT_TRUE(PrinterEvents("status").empty());
}

TEST_F(PrinterFixture, CloseoutImage) {
  EnsureApplication();
  Globals::SetPictureDecoder(std::make_shared<FakeDecoder>());
  const std::string picture = "PIC3";
  // The picture travels as Base64 text in the reply's "data" field. The client decodes it to bytes
  // and hands them to the installed decoder, so the "3" of "PIC3" comes back as the width.
  companion_->SetCloseoutImage(Base64Encode(std::vector<uint8_t>(picture.begin(), picture.end())));
  auto image = QCoro::waitFor(CPr::GetCloseoutImageAsync(R"({"Sections":[]})"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width, 3);
  const auto sent = companion_->LastRequest();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->Path, "/api/print/closeout/image");
  EXPECT_EQ(sent->Body, R"({"Sections":[]})");

  // Three kinds of outcome: a status other than 200 is recorded by name, a null "data" is a valid
  // reply without a picture and records nothing, and a reply that can't be read records one
  // message. "AAAA" is valid Base64 for three bytes, so it passes that step and fails in the
  // decoder, which wants at least four.
  const struct {
    const char* name;
    Fault fault;
    std::vector<std::string> statuses;
    std::size_t errors;
  } rows[] = {
      {"not 200", Fault::Refuse(204, ""), {"POST Error - NoContent [print/closeout/image]"}, 0},
      {"no data", Fault::Refuse(200, R"({"data":null})"), {}, 0},
      {"not a JSON object", Fault::Refuse(200, "[1]"), {}, 1},
      {"not Base64", Fault::Refuse(200, R"({"data":"%%%"})"), {}, 1},
      {"not a picture", Fault::Refuse(200, R"({"data":"AAAA"})"), {}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    sink_->Clear();
    companion_->ClearFaults();
    companion_->InjectFault("POST", "/api/print/closeout/image", row.fault);
    image = QCoro::waitFor(CPr::GetCloseoutImageAsync("{}"));
    // Whatever went wrong, the result is an empty image and not null, and no exception reaches the
    // caller.
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->IsEmpty());
    EXPECT_EQ(PrinterEvents("status"), row.statuses);
    // Just the number of messages is checked, because their wording depends on which step threw.
    EXPECT_EQ(PrinterEvents("message").size(), row.errors);
  }
}

TEST_F(PrinterFixture, BranchDataLogoAndCustomerDisplay) {
  // The doubled space would vanish if the data were parsed and written again, so it shows that the
  // text is sent untouched.
  const std::string data = R"({"Menus":[],  "Odd spacing":true})";
  CPr::SendBranchData(data);
  // Checked without waiting for jobs, so SendBranchData has to complete its post before it
  // returns. The same goes for the logo and customer display calls below.
  EXPECT_EQ(companion_->BranchData(), data);

  companion_->ClearRequests();
  // An empty and an absent logo are both skipped, so no request goes out that would replace the
  // stored logo with nothing.
  CPr::InitLogo("");
  CPr::InitLogo(std::nullopt);
  EXPECT_EQ(companion_->RequestCount(), 0u);
  // The hook object leads to the same post as the direct call, with the Base64 text wrapped in a
  // "logo" field.
  CPr::LogoHook().InitLogo("iVBORw0=");
  EXPECT_EQ(companion_->Logo(), "iVBORw0=");
  EXPECT_EQ(companion_->LastRequest()->Body, R"({"logo":"iVBORw0="})");

  auto order = CommunicationOrder::GetOrder(orderID_);
  CPr::WriteCloverDisplay(order);
  CPr::ShowCloverWelcome();
  EXPECT_EQ(companion_->CustomerDisplayWrites(),
            (std::vector<std::string>{json::Serialize(order, json::Style::Shared), "welcome"}));
  EXPECT_TRUE(PrinterEvents("status").empty());
}

}  // namespace
}  // namespace velk
