#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "services/HttpTransport.h"
#include "standins/StandinServer.h"
#include "support/RawHttpPeer.h"

namespace velk {
namespace {

using namespace std::chrono_literals;
using standins::Fault;
using standins::RecordedRequest;
using standins::Reply;

// A peer that answers "/echo" with the request's body, "/status/N" with status N and
// "/redirect" with a redirect to "/echo".
class EchoServer : public standins::StandinServer {
 public:
  EchoServer() : StandinServer("echo") {}
  // Stops the server before this class is destroyed, because a handler still running would
  // otherwise call a virtual Handle whose derived part is gone.
  ~EchoServer() override { Stop(); }

 protected:
  // For "/status/409" the segments are "status" and "409", which gives a reply with status 409 and
  // the text "status 409". A path that matches neither special case is echoed.
  Reply Handle(const RecordedRequest& r) override {
    const auto s = r.Segments();
    if (s.size() == 2 && s[0] == "status") return Reply::Text(std::stoi(s[1]), "status " + s[1]);
    if (s[0] == "redirect") {
      Reply reply = Reply::Text(302, "moved");
      reply.Headers.emplace_back("Location", "/echo");
      return reply;
    }
    return Reply::Text(200, r.Body);
  }
};

class HttpTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start());
    // The port is known only once the server has started, so the client is made afterwards.
    client = http::Client::Create(server.BaseUrl());
    ASSERT_TRUE(client);
  }
  void TearDown() override {
    // Closes the kept connections first, so none to this server is left for a later test.
    http::CloseIdleConnections();
    server.Stop();
  }

  // Passes the body as an optional, so a test can tell no body from an empty one, and uses the
  // default limits unless it is given others.
  http::Response Send(http::Verb verb, std::string_view target, std::optional<std::string> body = std::nullopt,
                      http::Limits limits = {}) {
    http::Request request;
    request.Method = verb;
    request.Body = std::move(body);
    request.TimeLimits = limits;
    return client->Send(target, std::move(request));
  }

  EchoServer server;
  std::shared_ptr<http::Client> client;
};

TEST_F(HttpTransportTest, EveryVerbCarriesItsBodyAndGetNeverDoes) {
  struct Row {
    http::Verb verb;
    std::optional<std::string> body;
    std::string sentBody;
  };
  // The first row gives GET a body and expects the server to see none; the last two send no body
  // with verbs that may have one.
  const std::vector<Row> rows = {
      {http::Verb::Get, std::string(R"({"ignored":1})"), ""},
      {http::Verb::Post, std::string(R"({"a":1})"), R"({"a":1})"},
      {http::Verb::Put, std::string(R"([1,2])"), "[1,2]"},
      {http::Verb::Patch, std::string(R"([{"itemID":"x"}])"), R"([{"itemID":"x"}])"},
      {http::Verb::Delete, std::string(R"([{"itemID":"y"}])"), R"([{"itemID":"y"}])"},
      {http::Verb::Post, std::nullopt, ""},
      {http::Verb::Delete, std::nullopt, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(http::VerbName(row.verb)) + " " + row.body.value_or("(none)"));
    const auto response = Send(row.verb, "echo", row.body);
    ASSERT_TRUE(response.IsSuccess()) << response.Error;
    // Comparing the optional with a string also requires it to be present: a complete reply
    // without content has an empty Body, not an absent one.
    EXPECT_EQ(response.Body, row.sentBody);
    const auto recorded = server.LastRequest().value();
    EXPECT_EQ(recorded.Method, http::VerbName(row.verb));
    EXPECT_EQ(recorded.Body, row.sentBody);
    EXPECT_FALSE(recorded.Header("Expect").has_value());
    if (row.verb == http::Verb::Get) {
      // The header must be missing altogether; a length of zero would still announce a body.
      EXPECT_FALSE(recorded.Header("Content-Length").has_value());
    } else if (row.body) {
      EXPECT_EQ(recorded.Header("Content-Type"), "application/json; charset=utf-8");
    }
  }
}

TEST_F(HttpTransportTest, LargeBodyGoesWithoutExpectContinueAndHeadersAreSentAsGiven) {
  // For a large POST curl may add "Expect: 100-continue" and hold the body back until the server
  // agrees. The size makes that case worth checking.
  const std::string big(300'000, 'x');
  http::Request request;
  request.Method = http::Verb::Post;
  request.Body = "\"" + big + "\"";
  request.Headers = {{"pos_id", "TERMINAL-7"}};
  const auto response = client->Send("echo", std::move(request));
  ASSERT_TRUE(response.IsSuccess()) << response.Error;
  // The two extra characters are the quotes around the text, so 300,002 come back.
  EXPECT_EQ(response.Body->size(), big.size() + 2);
  const auto recorded = server.LastRequest().value();
  EXPECT_FALSE(recorded.Header("Expect").has_value());
  EXPECT_EQ(recorded.Header("pos_id"), "TERMINAL-7");
}

TEST_F(HttpTransportTest, HeaderWithLineBreakIsRefusedWithoutSending) {
  http::Request request;
  // Sent as it stands, this value would end the pos_id line and begin a second header named
  // Injected.
  request.Headers = {{"pos_id", "A\r\nInjected: 1"}};
  const auto response = client->Send("echo", std::move(request));
  EXPECT_FALSE(response.Completed);
  EXPECT_FALSE(response.Body.has_value());
  // The refusal comes before any request is made, so the server has seen nothing.
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(HttpTransportTest, ReplyOutcomes) {
  // A failure status is a complete reply; a redirect is not followed.
  auto refused = Send(http::Verb::Get, "status/409");
  // Completed says that the whole reply arrived, IsSuccess also looks at the status. A 409 is
  // therefore complete but not successful, and its text can be read.
  EXPECT_TRUE(refused.Completed);
  EXPECT_EQ(refused.Status, 409);
  EXPECT_EQ(refused.Body, "status 409");
  EXPECT_FALSE(refused.IsSuccess());

  auto redirect = Send(http::Verb::Get, "redirect");
  EXPECT_EQ(redirect.Status, 302);
  EXPECT_FALSE(redirect.IsSuccess());
  // One request for the status and one for the redirect. Following the redirect would have added a
  // third, to "/echo".
  EXPECT_EQ(server.RequestCount(), 2u);

  // A reply that breaks off is told apart from a complete one, and what had arrived of it is
  // not handed out.
  server.InjectFault("", "/echo", Fault::BreakOff(1));
  // The thousand characters give the reply a body long enough to be cut short.
  auto broken = Send(http::Verb::Post, "echo", std::string(1000, 'b'));
  EXPECT_FALSE(broken.Completed);
  // The status line had arrived before the break, so Status alone cannot show that a reply is
  // usable.
  EXPECT_EQ(broken.Status, 200);
  EXPECT_TRUE(broken.BrokeOff());
  EXPECT_FALSE(broken.Unanswered());
  EXPECT_FALSE(broken.Body.has_value());
  EXPECT_FALSE(broken.IsSuccess());
  EXPECT_FALSE(broken.Error.empty());

  // The next request on the same client is whole again.
  auto whole = Send(http::Verb::Post, "echo", std::string("ok"));
  EXPECT_TRUE(whole.IsSuccess());
  EXPECT_EQ(whole.Body, "ok");
}

// The first case promises a chunk of hexadecimal 40, that is 64 bytes, and delivers 31; the broken
// refusal delivers 19 of 200. Broken headers still count as broken off because the status line
// came through, whereas "garbage" and an empty reply yield no status and count as unanswered.
TEST(HttpTransportRawPeer, RepliesThatCannotBeReadHandOutNoText) {
  const struct {
    const char* name;
    std::string reply;
    bool brokeOff;  // a status arrived (else: no answer at all)
  } cases[] = {
      {"chunked body broken off",
       "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n"
       "40\r\n{\"ID\":\"o-1\",\"OrderType\":\"stay\",",
       true},
      {"chunk size that is no number",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{\"ID\":\"o-1\"}\r\n0\r\n\r\n", true},
      {"refusal broken off", "HTTP/1.1 409 Conflict\r\nContent-Length: 200\r\n\r\n{\"Message\":\"The ord", true},
      {"headers broken off", "HTTP/1.1 200 OK\r\nContent-Len", true},
      {"not HTTP at all", "garbage\r\n\r\n", false},
      {"closed without a byte", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own peer and client, so the request count below belongs to that case
    // alone.
    test::RawHttpPeer peer(c.reply);
    const auto client = http::Client::Create(peer.BaseUrl());
    ASSERT_TRUE(client);
    http::Request request;
    request.Method = http::Verb::Post;
    request.Body = "{}";
    request.TimeLimits.Stall = 2s;
    const auto response = client->Send("api/Order", std::move(request));
    EXPECT_FALSE(response.IsSuccess());
    // The text after the expectation is evaluated only when it fails, and then Body has a value to
    // print.
    EXPECT_FALSE(response.Body.has_value()) << *response.Body;
    EXPECT_EQ(response.BrokeOff(), c.brokeOff) << response.Status << " " << response.Error;
    // For a failed exchange BrokeOff and Unanswered are opposites: either a status arrived or it
    // did not.
    EXPECT_EQ(response.Unanswered(), !c.brokeOff);
    EXPECT_EQ(peer.Requests(), 1u) << "a POST that got no reply was sent again";
    http::CloseIdleConnections();
  }
}

// The peer answers a first request and keeps the connection, then ends it on the next request
// without a reply. A request that changes something must not reach it twice: curl would send it
// again on a new connection, and the first copy may already have charged a card.
TEST(HttpTransportRawPeer, ChangingRequestsAreNeverSentTwiceWhenAKeptConnectionDies) {
  const struct {
    http::Verb verb;
    bool singleAttemptClient;  // as the companion service's client is made
    bool sentOnce;
  } cases[] = {
      {http::Verb::Post, false, true},  {http::Verb::Put, false, true},  {http::Verb::Patch, false, true},
      {http::Verb::Delete, false, true}, {http::Verb::Get, true, true},  {http::Verb::Post, true, true},
      {http::Verb::Get, false, false},  // a read may be sent again on a new connection
  };
  for (const auto& c : cases) {
    const std::string verb = http::VerbName(c.verb);
    SCOPED_TRACE(verb + (c.singleAttemptClient ? " single-attempt client" : ""));
    // Leaves no kept connection from the previous case, so the warm-up has to open one to this
    // peer.
    http::CloseIdleConnections();
    test::RawHttpPeer peer("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", test::RawHttpPeer::DropReused{});
    const auto client = http::Client::Create(peer.BaseUrl(), {}, c.singleAttemptClient);
    ASSERT_TRUE(client);
    http::Request warmUp;
    warmUp.TimeLimits.Stall = 2s;
    // Without a successful first request there would be no kept connection to lose, and the next
    // request would go out on a new one and prove nothing.
    ASSERT_TRUE(client->Send("api/ready", std::move(warmUp)).IsSuccess());

    http::Request request;
    request.Method = c.verb;
    if (c.verb != http::Verb::Get) request.Body = "{\"Amount\":5.15}";
    request.TimeLimits.Stall = 2s;
    const auto response = client->Send("api/sale", std::move(request));
    // The peer gives no reply on the reused connection, so success here means that the request was
    // answered on a new one. With a count of one as well, it never went out on the old one.
    EXPECT_TRUE(response.IsSuccess()) << response.Error;

    const auto lines = peer.RequestLines();
    // Counts lines such as "POST /api/sale", so the warm-up to "api/ready" is left out.
    const auto sent = std::count(lines.begin(), lines.end(), verb + " /api/sale");
    if (c.sentOnce)
      EXPECT_EQ(sent, 1);
    else
      EXPECT_GE(sent, 1);
  }
  http::CloseIdleConnections();
}

TEST_F(HttpTransportTest, UnreachablePeerGivesNoReply) {
  // The address is read while the server runs; after Stop nothing listens on that port.
  const std::string address = server.BaseUrl();
  http::CloseIdleConnections();
  server.Stop();
  auto client2 = http::Client::Create(address);
  http::Request request;
  request.TimeLimits.Connect = 2s;
  const auto response = client2->Send("echo", std::move(request));
  EXPECT_FALSE(response.Completed);
  // Status 0 stands for no status at all, unlike the 200 that a broken-off reply keeps.
  EXPECT_EQ(response.Status, 0);
  EXPECT_FALSE(response.Body.has_value());
}

TEST_F(HttpTransportTest, StallLimitEndsAPeerThatNeverAnswers) {
  server.InjectFault("GET", "/echo", Fault::NeverAnswer());
  http::Limits limits;
  // Only the stall limit is shortened, so it is the one that should end the wait; the peer accepts
  // the request and then stays silent.
  limits.Stall = 1s;
  const auto start = std::chrono::steady_clock::now();
  const auto response = Send(http::Verb::Get, "echo", std::nullopt, limits);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(response.Completed);
  EXPECT_FALSE(response.Body.has_value());
  EXPECT_LT(took, 10s);
}

TEST_F(HttpTransportTest, StoppingThePeerWakesHandlersThatNeverAnswer) {
  server.InjectFault("GET", "/echo", Fault::NeverAnswer());
  http::Response response;
  std::thread caller([&] { response = Send(http::Verb::Get, "echo"); });
  // Waits until the request has reached the server. Stopping earlier could refuse the connection,
  // and no waiting handler would be tested.
  ASSERT_TRUE(server.WaitForRequests(1, 5s));
  const auto start = std::chrono::steady_clock::now();
  server.Stop();
  // The response is written by the other thread and may be read only after the join.
  caller.join();
  // The caller uses the default limits, so a quick end points to Stop waking the handler.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_FALSE(response.IsSuccess());
}

TEST_F(HttpTransportTest, SlowReplyWithinTheLimitsArrives) {
  server.InjectFault("GET", "/echo", Fault::DelayBy(300ms, 1));
  http::Limits limits;
  // The reply is delayed by 300 ms, well inside this limit: a slow peer must not be taken for a
  // dead one.
  limits.Stall = 5s;
  const auto response = Send(http::Verb::Get, "echo", std::nullopt, limits);
  EXPECT_TRUE(response.IsSuccess()) << response.Error;
}

TEST_F(HttpTransportTest, ConnectionsAreReusedAndHandlesCarryNothingOver) {
  // The DELETE with a body comes first on purpose. A reused handle that kept its verb or body
  // would spoil the plain GET after it.
  ASSERT_TRUE(Send(http::Verb::Delete, "echo", std::string("[1]")).IsSuccess());
  ASSERT_TRUE(Send(http::Verb::Get, "echo").IsSuccess());
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Method, "GET");
  EXPECT_EQ(requests[1].Body, "");
  // The same client port in both requests means that they shared one connection.
  EXPECT_EQ(requests[0].RemotePort, requests[1].RemotePort);
}

TEST_F(HttpTransportTest, OneClientServesManyThreads) {
  constexpr int threads = 8, perThread = 20;
  std::atomic<int> ok{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    // The thread number is captured by value because the loop goes on changing t while the threads
    // run.
    pool.emplace_back([&, t] {
      for (int i = 0; i < perThread; ++i) {
        // Each request has its own body: thread 3, request 7 sends "3007", and with i below 20 the
        // ranges cannot overlap. A reply handed to the wrong thread is therefore noticed.
        const std::string body = std::to_string(t * 1000 + i);
        const auto r = Send(http::Verb::Post, "echo", body);
        if (r.IsSuccess() && r.Body == body) ++ok;
      }
    });
  }
  for (auto& t : pool) t.join();
  // All 8 times 20, or 160, exchanges must succeed and match.
  EXPECT_EQ(ok.load(), threads * perThread);
}

TEST(HttpClientTest, BaseAddresses) {
  struct Row {
    const char* address;
    const char* base;  // nullptr: refused
  };
  // Accepted addresses come back with a lower-case scheme and a closing slash, so a relative
  // target can be appended, also below a path such as "/base". Refused are a missing or foreign
  // scheme, a space, a port above 65535, a query and an empty text.
  const Row rows[] = {
      {"http://10.0.0.5:5000", "http://10.0.0.5:5000/"},
      {"HTTP://10.0.0.5", "http://10.0.0.5/"},
      {"https://pos.example", "https://pos.example/"},
      {"http://[::1]:5000", "http://[::1]:5000/"},
      {"http://host:5000/base", "http://host:5000/base/"},
      {"myhttpserver:5000", nullptr},
      {"ftp://host", nullptr},
      {"http://a b:5000", nullptr},
      {"http://host:99999", nullptr},
      {"http://host:5000/?q=1", nullptr},
      {"", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    const auto client = http::Client::Create(row.address);
    if (!row.base) {
      EXPECT_FALSE(client);
    } else {
      // Stops the test when no client was made, since the next line dereferences it.
      ASSERT_TRUE(client);
      EXPECT_EQ(client->BaseAddress(), row.base);
    }
  }
}

TEST(HttpTransportEncoding, PercentEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(http::PercentEncode("AZaz09-._~"), "AZaz09-._~");
  // A space becomes "%20" and not a plus sign.
  EXPECT_EQ(http::PercentEncode("05/01/2024 13:05:00"), "05%2F01%2F2024%2013%3A05%3A00");
  // The percent sign is encoded as well, so text that is already encoded would be encoded a second
  // time.
  EXPECT_EQ(http::PercentEncode("a+b&c=d?e#f%"), "a%2Bb%26c%3Dd%3Fe%23f%25");
  // Encoding works on bytes: the accented letter is two bytes in UTF-8 and gives two escapes, with
  // upper-case hex digits.
  EXPECT_EQ(http::PercentEncode("caf\xC3\xA9"), "caf%C3%A9");
  EXPECT_EQ(http::PercentEncode(""), "");
}

}  // namespace
}  // namespace velk
