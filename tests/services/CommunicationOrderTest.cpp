/*
 * Checks the order client over HTTP against the fixture's order server: how a typed address
 * becomes a base address, what each operation sends, when a failure is toasted, and how replies
 * are decoded. The usual course is to inject a reply for a path, call one operation, then compare
 * its result, the collected Toasts and the last recorded request. A fault injected with a count of
 * 1 serves one request and then gives way to the server's normal answer; one without a count stays
 * until ClearFaults.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/StandinFixture.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
using standins::Fault;
using ToastList = std::vector<std::optional<std::string>>;

class CommunicationOrderTest : public testing::OrderServerFixture {};

// Composing an address is plain text work, so this test needs no server and no fixture.
TEST(CommunicationOrderAddress, ComposedAddresses) {
  struct Row {
    const char* typed;
    const char* composed;
  };
  const Row rows[] = {
      {"192.168.1.20", "http://192.168.1.20:5000"},
      {"localhost", "http://localhost:5000"},
      {"192.168.1.20:8080", "http://192.168.1.20:8080"},
      {"https://pos.example", "https://pos.example"},
      {"HTTP://10.0.0.5", "HTTP://10.0.0.5"},
      // "http" anywhere in the name: the port but no scheme.
      {"myhttpserver", "myhttpserver:5000"},
  };
  for (const auto& row : rows) EXPECT_EQ(CommunicationOrder::ComposeAddress(row.typed), row.composed) << row.typed;
}

TEST_F(CommunicationOrderTest, SetNewLocalIPReplacesTheClientOrKeepsIt) {
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP("10.0.0.5"));
  // The client's base address ends in a slash, which the composed text does not have.
  EXPECT_EQ(CommunicationOrder::RestServer()->BaseAddress(), "http://10.0.0.5:5000/");
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP("HTTP://10.0.0.5"));
  // A typed scheme suppresses the default port, so ":5000" is absent here, and the client writes
  // the scheme in lower case.
  EXPECT_EQ(CommunicationOrder::RestServer()->BaseAddress(), "http://10.0.0.5/");
  // No usable address: false, and the previous client stays.
  EXPECT_FALSE(CommunicationOrder::SetNewLocalIP("myhttpserver"));
  // The refused name composes to "myhttpserver:5000", which has no scheme and therefore makes no
  // client.
  EXPECT_EQ(CommunicationOrder::RestServer()->BaseAddress(), "http://10.0.0.5/");
  // The stand-in's address with a scheme and port is taken as it is.
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(Server().BaseUrl()));
  EXPECT_TRUE(CommunicationOrder::GET("api/data").has_value());
}

TEST_F(CommunicationOrderTest, WithoutAnAddressEveryRequestFailsAsUnreachable) {
  // An empty address is accepted and removes the client, whereas an unusable one is refused and
  // leaves the old client in place.
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(""));
  EXPECT_EQ(CommunicationOrder::RestServer(), nullptr);
  // POST toasts its failures and GETBOOL does so when its flag is true, which accounts for the two
  // equal toasts below.
  EXPECT_EQ(CommunicationOrder::POST("api/Order/print", {}), std::nullopt);
  EXPECT_FALSE(CommunicationOrder::GETBOOL("api/order/unlock", true));
  // A failure without any reply says that the order server did not answer.
  EXPECT_EQ(Toasts, (ToastList{CommunicationOrder::NoAnswerText(), CommunicationOrder::NoAnswerText()}));
  EXPECT_EQ(Server().RequestCount(), 0u);
}

// Runs each operation once with a good reply and once with a refusal, so a changed toast rule,
// verb or path shows up under the name of its row.
TEST_F(CommunicationOrderTest, ToastRulePerRequestOperation) {
  using CO = CommunicationOrder;
  const std::string body = R"({"a":1})";
  struct Row {
    const char* name;
    std::function<bool()> call;  // true when the operation reported success
    bool toasts;
    const char* method;
    const char* path;
  };
  // The DELETE rows spell out their argument types to choose between the overload with parameters
  // and the one with a body. The lambdas capture body by reference, which is fine because the rows
  // do not outlive it.
  const std::vector<Row> rows = {
      {"GET", [] { return CO::GET("x/op").has_value(); }, false, "GET", "/x/op"},
      {"GET params", [] { return CO::GET("x/op", {{"a", "1"}}).has_value(); }, false, "GET", "/x/op"},
      {"GETBOOL quiet", [] { return CO::GETBOOL("x/op", false); }, false, "GET", "/x/op"},
      {"GETBOOL toast", [] { return CO::GETBOOL("x/op", true); }, true, "GET", "/x/op"},
      {"POST", [] { return CO::POST("x/op", {}).has_value(); }, true, "POST", "/x/op"},
      {"POSTBODY param", [&] { return CO::POSTBODY("x/op", {"a", "1"}, body).has_value(); }, true, "POST", "/x/op"},
      {"POSTBODY body", [&] { return CO::POSTBODY("x/op", body).has_value(); }, true, "POST", "/x/op"},
      {"POSTBOOL", [] { return CO::POSTBOOL("x/op"); }, false, "POST", "/x/op"},
      {"POSTBOOL params", [] { return CO::POSTBOOL("x/op", {{"a", "1"}}); }, false, "POST", "/x/op"},
      {"POSTBOOL body quiet", [&] { return CO::POSTBOOL("x/op", body, false); }, false, "POST", "/x/op"},
      {"POSTBOOL body toast", [&] { return CO::POSTBOOL("x/op", body, true); }, true, "POST", "/x/op"},
      {"PUT", [&] { return CO::PUT("x/op", {"a", "1"}, body).has_value(); }, true, "PUT", "/api/x/op"},
      {"PUTBOOL", [&] { return CO::PUTBOOL("x/op", body); }, true, "PUT", "/x/op"},
      {"PATCH", [&] { return CO::PATCH("x/op", body).has_value(); }, false, "PATCH", "/x/op"},
      {"PATCHBOOL quiet", [&] { return CO::PATCHBOOL("x/op", body, false); }, false, "PATCH", "/x/op"},
      {"PATCHBOOL toast", [&] { return CO::PATCHBOOL("x/op", body, true); }, true, "PATCH", "/x/op"},
      {"DELETE params", [] { return CO::DELETE("x/op", QueryParams{}).has_value(); }, false, "DELETE", "/x/op"},
      {"DELETE body", [&] { return CO::DELETE("x/op", OptString(body)).has_value(); }, false, "DELETE", "/x/op"},
  };
  const std::string sentence = "The order is closed.";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const bool succeed : {true, false}) {
      // The faults below have no count, so those of the previous pass would still be active
      // without this.
      Server().ClearFaults();
      // PUT is the one row that puts "api/" before the given path, while PUTBOOL does not. Setting
      // the reply on both paths lets one loop serve all rows.
      for (const char* path : {"/x/op", "/api/x/op"})
        Server().InjectFault("", path, succeed ? Fault::Refuse(200, "fine") : Fault::Refuse(409, sentence));
      Toasts.clear();
      EXPECT_EQ(row.call(), succeed);
      // A toast is due when the call fails and the row allows it, and its text is the server's own
      // sentence, unchanged.
      EXPECT_EQ(Toasts, (succeed || !row.toasts ? ToastList{} : ToastList{sentence}));
      // Checked in both passes: a failing call must have sent the same request, including the
      // terminal's id in the pos_id header.
      const auto last = Last();
      EXPECT_EQ(last.Method, row.method);
      EXPECT_EQ(last.Path, row.path);
      EXPECT_EQ(last.Header("pos_id"), PosID);
    }
  }
}

TEST_F(CommunicationOrderTest, BodiesAndParametersOfTheRequestOperations) {
  using CO = CommunicationOrder;
  // The pattern "*" covers each path used below, and without a count the reply serves all the
  // calls.
  Server().InjectFault("", "*", Fault::Refuse(200, "fine"));
  // Operations that take an optional body send none when it is absent.
  CO::PATCH("x/op", std::nullopt);
  EXPECT_EQ(Last().Body, "");
  CO::POSTBODY("x/op", {"note", std::nullopt}, std::nullopt);
  // A parameter without a value travels as its bare name, with no equals sign.
  EXPECT_EQ(Last().Query, "note");
  EXPECT_EQ(Last().Body, "");
  // A body given as text goes unchanged; the single parameter comes with it.
  CO::POSTBODY("x/op", {"has_local", true}, OptString(R"(["a","b"])"));
  // A boolean parameter is written with a capital letter, "True".
  EXPECT_EQ(Last().Query, "has_local=True");
  EXPECT_EQ(Last().Body, R"(["a","b"])");
  CO::PUT("x/op", {"id", "7/8"}, std::nullopt);
  // The slash inside the value is encoded, so "7/8" becomes "7%2F8"; PUT again adds "api/" to the
  // path.
  EXPECT_EQ(Last().Target, "/api/x/op?id=7%2F8");
  EXPECT_TRUE(CO::PatchWithoutBody("x/read"));
  EXPECT_EQ(Last().Method, "PATCH");
  EXPECT_EQ(Last().Body, "");
}

TEST_F(CommunicationOrderTest, FailedRepliesOfEveryKind) {
  // A reply that breaks off is a failure even with status 200.
  Server().InjectFault("POST", "/x/op", Fault::BreakOff(1));
  EXPECT_EQ(CommunicationOrder::POST("x/op", {}), std::nullopt);
  // Only the number of toasts is checked here, not the wording for a reply that broke off.
  ASSERT_EQ(Toasts.size(), 1u);

  // A redirect is not followed.
  Server().InjectFault("GET", "/x/moved", Fault::Refuse(302, ""));
  EXPECT_FALSE(CommunicationOrder::GETBOOL("x/moved", false));
}

TEST_F(CommunicationOrderTest, AServerThatNeverAnswersDoesNotFreezeTheTerminal) {
  // Starts from the default limits and shortens just the stall limit, so the test need not wait
  // for the normal one.
  http::Limits limits = CommunicationOrder::DefaultLimits();
  limits.Stall = 1s;
  CommunicationOrder::ResetForTests(limits);
  // The address is set after the reset, so that the request goes through a client made under the
  // new limits.
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(Server().BaseUrl()));
  Server().InjectFault("GET", "/api/Order", Fault::NeverAnswer());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CommunicationOrder::GetOrder(), nullptr);
  // The bound is far above the one-second stall limit, to allow for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(CommunicationOrderTest, DecodingFailuresAreJsonErrors) {
  // The order is needed by the last check, where GetOrder must find one.
  Server().CreateOrder(PosID, "stay");
  Server().InjectFault("GET", "/api/Order", Fault::Refuse(200, "<html>not json</html>", 1));
  // A successful status with unreadable content throws, while a refused or unanswered request
  // gives nullptr. Callers have to handle both.
  EXPECT_THROW(CommunicationOrder::GetOrder(), json::JsonError);
  Server().InjectFault("GET", "/api/Order", Fault::Refuse(200, R"({"SeatList": 5})", 1));
  // Valid JSON of the wrong shape is an error too: SeatList holds a number here.
  EXPECT_THROW(CommunicationOrder::GetOrder(), json::JsonError);
  Server().InjectFault("GET", "/api/Order/date", Fault::Refuse(200, R"({"not":"a list"})", 1));
  EXPECT_THROW(CommunicationOrder::GetOrders(DateTime(2024, 5, 1), DateTime(2024, 5, 2)), json::JsonError);
  // The schedule is read as a date without removing quotes.
  Server().InjectFault("GET", "/api/Order/schedule", Fault::Refuse(200, R"("2024-05-01T10:00:00")", 1));
  EXPECT_THROW(CommunicationOrder::GetScheduleOrderTime("o1"), json::JsonError);
  Server().InjectFault("GET", "/api/Order/schedule", Fault::Refuse(200, "2024-05-01T10:00:00", 1));
  // The same date without quotes is accepted, so the quotes alone made the previous call throw.
  EXPECT_EQ(CommunicationOrder::GetScheduleOrderTime("o1"), DateTime(2024, 5, 1, 10, 0, 0));
  // After all that the client still works.
  EXPECT_NE(CommunicationOrder::GetOrder(), nullptr);
}

TEST_F(CommunicationOrderTest, OrderInvalidReasonShowsTheReasonAndNamesTheLine) {
  Server().InjectFault("GET", "/api/Order/is-valid",
                       Fault::Refuse(200, R"({"DetailID":"L7","Reason":"Choose a side for Lunch Combo"})", 1));
  // The two parts of the reply go different ways: DetailID is returned and Reason is toasted.
  EXPECT_EQ(CommunicationOrder::OrderInvalidReason(), "L7");
  EXPECT_EQ(Toasts, (ToastList{"Choose a side for Lunch Combo"}));
  Toasts.clear();
  // The reason decides: with an empty one the order counts as valid although a DetailID is
  // present. A JSON null and an empty body mean the same.
  for (const char* valid : {R"({"DetailID":"L7","Reason":""})", "null", ""}) {
    Server().InjectFault("GET", "/api/Order/is-valid", Fault::Refuse(200, valid, 1));
    EXPECT_EQ(CommunicationOrder::OrderInvalidReason(), std::nullopt) << valid;
  }
  EXPECT_TRUE(Toasts.empty());
}

TEST_F(CommunicationOrderTest, PrintCountNeedsANonEmptyReply) {
  Server().CreateOrder(PosID, "stay");
  EXPECT_TRUE(CommunicationOrder::OrderIncrementPrintCount());
  Server().InjectFault("POST", "/api/Order/print", Fault::Refuse(200, "", 1));
  // Status 200 is not enough for this operation. An empty reply gives false but no toast, because
  // the request itself did not fail; the 500 further down does toast.
  EXPECT_FALSE(CommunicationOrder::OrderIncrementPrintCount());
  EXPECT_TRUE(Toasts.empty());
  Server().InjectFault("POST", "/api/Order/print", Fault::Refuse(500, "Printer count failed", 1));
  EXPECT_FALSE(CommunicationOrder::OrderIncrementPrintCount());
  EXPECT_EQ(Toasts, (ToastList{"Printer count failed"}));
}

TEST_F(CommunicationOrderTest, ReorderOfABlankIdSendsNothing) {
  EXPECT_EQ(CommunicationOrder::ReorderOrder("   "), nullptr);
  EXPECT_EQ(CommunicationOrder::ReorderOrder(std::nullopt), nullptr);
  // A failed reorder could also return nullptr, so the request count is what proves that the blank
  // ids were stopped beforehand.
  EXPECT_EQ(Server().RequestCount(), 0u);
}

TEST_F(CommunicationOrderTest, IdsTravelAsOnePathSegment) {
  EXPECT_EQ(CommunicationOrder::GetOrder("a/b c?d"), nullptr);
  // Unencoded, the slash would split the id into two segments and the question mark would start a
  // query, so the server would look for another resource.
  EXPECT_EQ(Last().Path, "/api/Order/a%2Fb%20c%3Fd");
  EXPECT_EQ(Last().Query, std::nullopt);
  // The stand-in saw one segment and answered for that id.
  const std::string id = Server().CreateOrder("TERMINAL-2", "stay");
  EXPECT_NE(CommunicationOrder::GetOrder(id), nullptr);
}

TEST_F(CommunicationOrderTest, FailedCreationToastsTheServersSentence) {
  Server().InjectFault("POST", "/api/Order", Fault::Refuse(400, "Staff is not clocked in.", 1));
  // CreateOrder reports a refusal as nullptr and leaves the explanation to the toast.
  EXPECT_EQ(CommunicationOrder::CreateOrder("to go", 1, {}, {}, {}, {}, 0), nullptr);
  EXPECT_EQ(Toasts, (ToastList{"Staff is not clocked in."}));
  // The same failure through a silent read shows nothing.
  Toasts.clear();
  Server().InjectFault("GET", "/api/Order", Fault::Refuse(400, "Staff is not clocked in.", 1));
  // GetOrder gets the same status and sentence, so the difference in toasts comes from the
  // operation and not from the reply.
  EXPECT_EQ(CommunicationOrder::GetOrder(), nullptr);
  EXPECT_TRUE(Toasts.empty());
}

}  // namespace
}  // namespace velk
