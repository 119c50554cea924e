// The cloud client's connection, defaults, request operations, envelope, return logs and
// log-in against the cloud stand-in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>

#include "services/CloudTestFixture.h"
#include "model/Customer.h"
#include "support/Fixtures.h"

namespace velk {
namespace {

using CC = CommunicationCloud;
using standins::Fault;
using testing::CloudFixture;

// A file that cannot be read becomes the text "<missing>", so a comparison with the expected
// content fails with a readable difference instead of an exception from an empty optional.
std::string FileText(const std::filesystem::path& path) {
  const auto text = ReadLocalFile(path);
  return text.value_or("<missing>");
}

// Tests script a reply on the fixture's cloud, call the static client, then read back what the
// cloud received, what was toasted and which log files were written. The reply has to be set
// before the call that should meet it.
class CloudClientTest : public CloudFixture {
 protected:
  // Fixed ids, so the return logs can be compared with the recorded ones.
  void UseFixedIds() {
    // GET and PUT send these ids with the request, and the recorded logs were taken with C1 and
    // B1, so a test that compares a whole log calls this before its request.
    settings->CompanyID = "C1";
    settings->BranchID = "B1";
  }
  // The path is the full one with /api/v1/ in front, while the CC calls take the part after it.
  // Fault::Refuse just fixes a status and a body, so it also serves for successful replies such as
  // status 200 with code 0.
  void Reply(const std::string& method, const std::string& path, int status, std::string body) {
    cloud->InjectFault(method, path, Fault::Refuse(status, std::move(body)));
  }
};

TEST_F(CloudClientTest, RefusedGetWritesTheReturnLogAndStillReturnsTheData) {
  UseFixedIds();
  Reply("GET", "/api/v1/customers/pos", 200, test::ReadFixture("cloud/get-refused-reply.json"));

  // The reply has status 200 but a refusing code in its envelope. GET still hands back the data,
  // so the log is the sole sign of the refusal here.
  const std::string data = CC::GET("customers/pos", {QueryParam("phone", "555"), QueryParam("limit", 20)});

  EXPECT_EQ(data, test::ReadFixture("cloud/get-refused-data.txt"));
  const auto logs = ReturnLogs();
  // An assertion that ends the test, because logs[0] is read below.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(FileText(logs[0]), test::ReadFixture("cloud/get-refused-return-log.txt"));
  const std::string name = logs[0].filename().string();
  const std::string ticks = name.substr(std::string("cloud-return-log_").size());
  // The search for a non-digit also gives npos on empty text, so emptiness needs its own check.
  EXPECT_FALSE(ticks.empty());
  EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << name;
  // Within a minute of now, in ticks of local time.
  EXPECT_LT(std::llabs(std::stoll(ticks) - DateTime::Now().Ticks()), 60LL * TimeSpan::TicksPerSecond);
  struct stat st {};
  ASSERT_EQ(::stat(logs[0].c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions. The log may be read and written
  // by its owner and by nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudClientTest, GetTurnsTheDataIntoTextAndLogsOnlyRefusals) {
  // Success is code 0 as a number or as the text "0"; 7 and null both count as refusals and are
  // logged. A string loses its quotes and escapes, a number keeps its digits as sent (12.50, not
  // 12.5), null becomes empty text and an array is indented by two blanks.
  const struct {
    const char* name;
    const char* reply;
    const char* expected;
    bool logged;
  } rows[] = {
      {"string", R"({"code":0,"message":"","data":"plain \"text\""})", "plain \"text\"", false},
      {"string code", R"({"code":"0","data":"x"})", "x", false},
      {"number", R"({"code":0,"data":12.50})", "12.50", false},
      {"boolean", R"({"code":0,"data":true})", "true", false},
      {"null", R"({"code":0,"data":null})", "", false},
      {"array", R"({"code":0,"data":[1,{"a":"b"}]})", "[\n  1,\n  {\n    \"a\": \"b\"\n  }\n]", false},
      {"refused string", R"({"code":7,"message":"no","data":"kept"})", "kept", true},
      {"code null", R"({"code":null,"data":"kept"})", "kept", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Logs of the row before are removed, so the count below is 0 or 1 for this row alone.
    for (const auto& log : ReturnLogs()) std::filesystem::remove(log);
    cloud->ClearFaults();
    Reply("GET", "/api/v1/pos-images", 200, row.reply);
    EXPECT_EQ(CC::GET("pos-images", {}), row.expected);
    EXPECT_EQ(ReturnLogs().size(), row.logged ? 1u : 0u);
  }
}

// The customer reads decode the data where it stands in the reply, in one pass.
TEST_F(CloudClientTest, GetAsItCameDecodesTheDataInPlaceAndLogsOnlyRefusals) {
  // Data may come before the code, so decoding cannot depend on having seen the code first. A text
  // value is parsed again as a list, and null or empty text gives an empty list. A refused reply
  // still yields its records.
  const struct {
    const char* name;
    const char* reply;
    const char* ids;  // of the records read, joined
    bool logged;
  } rows[] = {
      {"array", R"({"code":0,"message":"","data":[{"ID":"a"},{"ID":"b"}]})", "a,b", false},
      {"data before code", R"({"data":[{"ID":"d"}],"code":"0"})", "d", false},
      {"a text holding the list", R"({"code":0,"data":"[{\"ID\":\"s\"}]"})", "s", false},
      {"null", R"({"code":0,"data":null})", "", false},
      {"empty text", R"({"code":0,"data":""})", "", false},
      {"refused", R"({"code":7,"message":"no","data":[{"ID":"c"}]})", "c", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    for (const auto& log : ReturnLogs()) std::filesystem::remove(log);
    cloud->ClearFaults();
    Reply("GET", "/api/v1/customers/pos", 200, row.reply);
    std::string ids;
    // The comma goes in only once ids has text: "a" first, then ",b", which gives "a,b".
    for (const auto& c : CC::GETList<Customer>("customers/pos", {}))
      ids += (ids.empty() ? "" : ",") + c->ID.value_or("");
    EXPECT_EQ(ids, row.ids);
    EXPECT_EQ(ReturnLogs().size(), row.logged ? 1u : 0u);
  }
  // These are, in order, a reply that is no object, one that is no JSON, one without data, one
  // without a code and one whose data is an object instead of a list. Missing data throws, whereas
  // null data above counts as an empty list.
  for (const char* reply : {"[1,2]", "not json", R"({"code":0})", R"({"data":[]})", R"({"code":0,"data":{"ID":1}})"}) {
    cloud->ClearFaults();
    Reply("GET", "/api/v1/customers/pos", 200, reply);
    EXPECT_THROW(CC::GETList<Customer>("customers/pos", {}), json::JsonError) << reply;
  }
}

TEST_F(CloudClientTest, GetWithoutStatus200GivesEmptyTextAndNoLog) {
  // GET accepts status 200 and no other success status: 201 gives empty text too, although POST
  // takes it as success. The body's code 5 would be logged as a refusal under status 200, but here
  // it is not.
  for (int status : {404, 500, 201}) {
    cloud->ClearFaults();
    Reply("GET", "/api/v1/certificates", status, R"({"code":5,"data":"x"})");
    EXPECT_EQ(CC::GET("certificates", {}), "") << status;
  }
  cloud->ClearFaults();
  // A connection that breaks gives the caller the same empty text as a bad status.
  cloud->InjectFault("GET", "/api/v1/certificates", Fault::BreakOff());
  EXPECT_EQ(CC::GET("certificates", {}), "");
  EXPECT_TRUE(ReturnLogs().empty());
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudClientTest, GetOfAReplyThatIsNoEnvelopeFailsToTheCaller) {
  // With status 200 the body must be an object with both code and data. The caller gets an
  // exception here, not the empty text of a failed request, so the two cases stay distinct.
  for (const char* reply : {"[1,2]", "not json", R"({"code":0})", R"({"data":1})"}) {
    cloud->ClearFaults();
    Reply("GET", "/api/v1/certificates", 200, reply);
    EXPECT_THROW(CC::GET("certificates", {}), json::JsonError) << reply;
  }
}

TEST_F(CloudClientTest, EveryRequestCarriesTheDefaultsWithAnEmptyTokenBeforeLogin) {
  ASSERT_FALSE(CC::HasToken());
  CC::GET("pos-images", {QueryParam("x", "a b")});
  const auto r = Last(*cloud);
  EXPECT_EQ(r.Path, "/api/v1/pos-images");
  // The defaults come first and the caller's parameters after them. The blank in "a b" is sent as
  // %20, not as a plus sign.
  EXPECT_EQ(r.Query, "company_id=" + cloud->CompanyID() + "&branch_id=" + cloud->BranchID() + "&x=a%20b");
  EXPECT_EQ(r.Header("Accept"), "application/json");
  EXPECT_EQ(r.Header("company_id"), cloud->CompanyID());
  EXPECT_EQ(r.Header("branch_id"), cloud->BranchID());
  EXPECT_EQ(r.Header("device_type"), "POS");
  // The receiving side drops the trailing blank of a header value.
  EXPECT_EQ(r.Header("authorization"), "Bearer");

  // The defaults are also applied to a request that is not sent, because the blank after "Bearer"
  // can be seen only before the header is transmitted.
  CloudRequest built;
  CC::InitDefaults(built);
  ASSERT_EQ(built.Request.Headers.size(), 5u);
  EXPECT_EQ(built.Request.Headers.back().Name, "authorization");
  EXPECT_EQ(built.Request.Headers.back().Value, "Bearer ");
  EXPECT_EQ(built.LogLines.size(), 6u);  // the token is never logged
}

TEST_F(CloudClientTest, WithoutTerminalSettingsNoDefaultIsAdded) {
  // The defaults depend on the terminal settings, so with none the request still goes out, but
  // without a query at all: nullopt, not an empty string.
  Globals::SetTerminalSettings(nullptr);
  CC::GET("pos-images", {});
  const auto r = Last(*cloud);
  EXPECT_EQ(r.Query, std::nullopt);
  for (const char* header : {"company_id", "branch_id", "device_type", "authorization"})
    EXPECT_EQ(r.Header(header), std::nullopt) << header;
  EXPECT_NE(r.Header("Accept"), "application/json");
}

TEST_F(CloudClientTest, SettingsWithoutCompanyOrBranchFailInsideTheOperationsGuard) {
  // GET lets the exception out to its caller, while GetPOSImages catches it, returns an empty list
  // and reports telemetry under its own name. The single telemetry entry shows that the bare GET
  // reports nothing itself.
  settings->BranchID.reset();
  EXPECT_THROW(CC::GET("pos-images", {}), std::invalid_argument);
  EXPECT_TRUE(CC::GetPOSImages().empty());
  EXPECT_EQ(Actions("Cloud"), std::vector<std::string>{"GetPOSImages"});
  // The ids are needed before sending, so neither call reached the cloud.
  EXPECT_EQ(cloud->RequestCount(), 0u);
}

TEST_F(CloudClientTest, RefusedPutWritesTheReturnLogWithTheBasePathInItsTarget) {
  const std::string body = R"([{"CardNumber":"6000111122223333","Amt":5.00}])";
  // The status is 200 and the refusal lies in code 3 alone, so PUT has to read the envelope to
  // return false.
  Reply("PUT", "/api/v1/gift-cards/adjust-multi", 200, R"({"code":3,"message":"Insufficient balance.","data":null})");

  EXPECT_FALSE(CC::PUT("gift-cards/adjust-multi", body));

  const auto logs = ReturnLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(FileText(logs[0]), test::ReadFixture("cloud/put-refused-return-log.txt"));
  EXPECT_TRUE(toasts.empty());
  const auto r = Last(*cloud);
  EXPECT_EQ(r.Method, "PUT");
  EXPECT_EQ(r.Body, body);
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
}

TEST_F(CloudClientTest, PutSucceedsOnlyWithStatus200AndCode0) {
  // Both conditions are needed: 201 or 500 with code 0 fails, and so does 200 with code 1. Code
  // "0" as text passes, as it does for GET.
  const struct {
    int status;
    const char* reply;
    bool ok;
  } rows[] = {{200, R"({"code":0})", true}, {200, R"({"code":"0","data":null})", true}, {201, R"({"code":0})", false},
              {500, R"({"code":0})", false}, {200, R"({"code":1})", false}};
  for (const auto& row : rows) {
    cloud->ClearFaults();
    Reply("PUT", "/api/v1/floor-section/f1", row.status, row.reply);
    EXPECT_EQ(CC::PUT("floor-section/f1", std::string("{}")), row.ok) << row.status << " " << row.reply;
  }
}

TEST_F(CloudClientTest, RefusedPutWithParametersShowsTheMessageInsteadOfALog) {
  // The PUT that takes parameters reports a refusal by a toast with the envelope's message, where
  // the PUT without them writes a return log.
  Reply("PUT", "/api/v1/customers/c1", 200, R"({"code":3,"message":"The customer is locked.","data":null})");

  EXPECT_FALSE(CC::PUT("customers/c1", std::string("{}"), {QueryParam("update_houseaccount", true)}));

  EXPECT_EQ(ToastsOf(NoticeType::Error), std::vector<std::optional<std::string>>{"The customer is locked."});
  EXPECT_TRUE(ReturnLogs().empty());
  // The boolean parameter is written as "True" with a capital letter.
  EXPECT_EQ(Last(*cloud).Query,
            "company_id=" + cloud->CompanyID() + "&branch_id=" + cloud->BranchID() + "&update_houseaccount=True");
}

TEST_F(CloudClientTest, PostHandsBackTheWholeBodyOrToastsTheFailure) {
  // POST accepts 201 and returns the whole envelope, not just its data, so reading the code is
  // left to the caller.
  Reply("POST", "/api/v1/reward-customer", 201, R"({"code":0,"data":null})");
  EXPECT_EQ(CC::POST("reward-customer", {QueryParam("customer_id", "c1")}), R"({"code":0,"data":null})");
  EXPECT_TRUE(toasts.empty());

  cloud->ClearFaults();
  Reply("POST", "/api/v1/reward-customer", 500, "server broke");
  EXPECT_EQ(CC::POST("reward-customer", {}), std::nullopt);
  // The toast shows the reply's body as it came, which here is not JSON.
  EXPECT_EQ(ToastsOf(NoticeType::Error), std::vector<std::optional<std::string>>{"server broke"});
  EXPECT_TRUE(ReturnLogs().empty());
}

TEST_F(CloudClientTest, PostBodySendsJsonOnlyWhenThereIsABody) {
  CC::POSTBODY("reward-transaction/multi", std::string("[]"), QueryParam("p", "1"));
  auto r = Last(*cloud);
  EXPECT_EQ(r.Body, "[]");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_TRUE(r.Query->ends_with("&p=1"));

  // An empty body is still sent as a POST with a stated length of 0.
  CC::POSTBODY("reward-transaction/multi", std::string(), std::nullopt);
  r = Last(*cloud);
  EXPECT_EQ(r.Body, "");
  EXPECT_EQ(r.Header("Content-Length"), "0");
}

TEST_F(CloudClientTest, AnUnansweredRequestEndsAtTheTimeOut) {
  // The reset drops the client and sets the time-out, so the address has to be set again
  // afterwards or there would be no client to send with.
  CC::ResetForTests(std::chrono::milliseconds(300));
  CC::SetNewServerIP(cloud->BaseUrl());
  // The empty method and the trailing star let one fault cover the GET, the PUT and the POST
  // below.
  cloud->InjectFault("", "/api/v1/*", Fault::NeverAnswer());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CC::GET("certificates", {}), "");
  EXPECT_FALSE(CC::PUT("floor-section/x", std::string("{}")));
  EXPECT_EQ(CC::POSTBODY("customers", std::string("{}"), std::nullopt), std::nullopt);
  // Three waits of 300 ms come to about 0.9 s; the limit of 5 s leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // The failed exchange's toast has no reply to show.
  EXPECT_EQ(ToastsOf(NoticeType::Error), std::vector<std::optional<std::string>>{""});
}

TEST_F(CloudClientTest, LoginStoresTheTokenAndReturnsTheBranches) {
  // The quote and the backslash must arrive escaped in the JSON body checked below.
  const std::string password = "pa\"ss\\word";
  cloud->SetCredentials("ann", password);
  Globals::SetTerminalSettings(nullptr);  // a terminal being set up

  const auto branches = CC::LoginAndGetAuth("ann", password);

  ASSERT_TRUE(branches.has_value());
  // Ends the test on an empty list, since front() may not be called on one.
  ASSERT_FALSE(branches->empty());
  EXPECT_EQ(branches->front()->ID, cloud->BranchID());
  EXPECT_TRUE(CC::HasToken());
  const auto login = Last(*cloud);
  EXPECT_EQ(login.Path, "/api/v1/mobile/login");
  EXPECT_EQ(login.Body, R"({"userName":"ann","passcode":"pa\"ss\\word"})");
  EXPECT_EQ(login.Header("authorization"), std::nullopt);

  // The token is sent as part of the defaults, which need terminal settings, so they are put back
  // before the next request.
  Globals::SetTerminalSettings(settings);
  CC::GET("pos-images", {});
  EXPECT_EQ(Last(*cloud).Header("authorization"), "Bearer " + cloud->IssuedToken());
  EXPECT_TRUE(toasts.empty());
}

TEST_F(CloudClientTest, RefusedLoginShowsTheMessageAndKeepsTheToken) {
  // A refusal with a message, and a success code that still carries a message.
  EXPECT_EQ(CC::LoginAndGetAuth("ann", "wrong"), std::optional<CC::Branches>(CC::Branches{}));
  // Code 0 is not enough for a log-in: a message that comes with it is toasted and the log-in
  // counts as refused. Both refusals return an empty list, while nullopt is kept for failures.
  cloud->ScriptEnvelope("POST", "/api/v1/mobile/login", 0, "Your trial has ended.");
  EXPECT_EQ(CC::LoginAndGetAuth("demo", "demo"), std::optional<CC::Branches>(CC::Branches{}));

  EXPECT_FALSE(CC::HasToken());
  EXPECT_EQ(ToastsOf(NoticeType::Error),
            (std::vector<std::optional<std::string>>{"The user name or passcode is wrong.", "Your trial has ended."}));
}

TEST_F(CloudClientTest, LoginWithAnEmptyBranchListSetsTheToken) {
  // The returned list is as empty as after a refused log-in, so HasToken is what tells the two
  // apart.
  cloud->InjectFault("POST", "/api/v1/mobile/login",
                     Fault::Refuse(200, R"({"code":0,"message":"","data":{"Token":"t-1","Branches":[]}})"));
  EXPECT_EQ(CC::LoginAndGetAuth("demo", "demo"), std::optional<CC::Branches>(CC::Branches{}));
  EXPECT_TRUE(CC::HasToken());
  CC::GET("pos-images", {});
  EXPECT_EQ(Last(*cloud).Header("authorization"), "Bearer t-1");
}

TEST_F(CloudClientTest, LoginFailuresGiveNoneWithTelemetryAndTheTranslatedToast) {
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  const std::string unable = Globals::GetTranslatedString(std::string("UnableCommunicateServer"));
  // An empty translation would let the toast comparison below pass without a message to show.
  ASSERT_FALSE(unable.empty());

  // The envelope is accepted, but its data is a text and not an object with Token and Branches, so
  // decoding fails. The caller gets nullopt, as it does without a client.
  cloud->InjectFault("POST", "/api/v1/mobile/login", Fault::Refuse(200, R"({"code":0,"message":"","data":"[]"})"));
  EXPECT_EQ(CC::LoginAndGetAuth("demo", "demo"), std::nullopt);
  CC::ResetForTests();  // no client
  EXPECT_EQ(CC::LoginAndGetAuth("demo", "demo"), std::nullopt);

  EXPECT_EQ(Actions("Cloud"), (std::vector<std::string>{"LoginAndGetAuth", "LoginAndGetAuth"}));
  EXPECT_EQ(ToastsOf(NoticeType::Error), (std::vector<std::optional<std::string>>{unable, unable}));
  EXPECT_FALSE(CC::HasToken());
}

TEST_F(CloudClientTest, BasePathIsNormalised) {
  // Blanks are removed, inside the path too, slashes are trimmed at both ends and one is added at
  // the end. So "/api/v2//" becomes "api/v2/", and an empty path becomes "/".
  const struct {
    const char* given;
    const char* stored;
  } rows[] = {{"/api/v2//", "api/v2/"}, {" api / v1 ", "api/v1/"}, {"api/v1", "api/v1/"}, {"", "/"}};
  for (const auto& row : rows) {
    CC::SetBasePath(row.given);
    EXPECT_EQ(CC::APIBASEPATH(), row.stored) << row.given;
  }
  CC::SetBasePath("/api/v1//");
  CC::GET("pos-images", {});
  EXPECT_EQ(Last(*cloud).Path, "/api/v1/pos-images");
}

TEST_F(CloudClientTest, OnlyUsableAddressesReplaceTheClient) {
  EXPECT_THROW(CC::SetNewServerIP(""), std::invalid_argument);
  // An address without a scheme, a relative one, another scheme and plain http to these hosts all
  // give UriFormatError; the empty address above has its own exception type.
  for (const char* address : {"cloud.example.com", "/relative", "ftp://cloud.example.com", "http://cloud.example.com",
                              "http://10.0.0.5:8080"}) {
    EXPECT_THROW(CC::SetNewServerIP(address), UriFormatError) << address;
  }
  // The stand-in's client is still in place.
  CC::GET("pos-images", {});
  // One request arrived, so a refused address leaves the former client working.
  EXPECT_EQ(cloud->RequestCount(), 1u);

  EXPECT_NO_THROW(CC::SetNewServerIP("https://cloud.example.com"));
  // The stored address gains a closing slash.
  EXPECT_EQ(CC::CloudServer()->BaseAddress(), "https://cloud.example.com/");
}

TEST_F(CloudClientTest, ReturnLogsAreWrittenWithTheirPrefix) {
  // With false the file name starts with "local-return-log_", unlike the "cloud-return-log_" of
  // the refused GET. The file is looked for straight after the call, so it must be written by the
  // time the call returns.
  CC::LogErrorAsync(false, "t", "p", "r");
  // Without this flag the test would pass when no file matched, as the check in the loop would not
  // run.
  bool found = false;
  for (const auto& entry : std::filesystem::directory_iterator(LocalFolder::Path())) {
    if (!entry.path().filename().string().starts_with("local-return-log_")) continue;
    found = true;
    EXPECT_EQ(FileText(entry.path()), "Target: t\n\nParameter\\Body: \np\n\nResponse: \nr");
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace velk
