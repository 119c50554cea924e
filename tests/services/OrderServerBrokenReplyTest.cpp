// Order-server replies that never arrive whole (broken off, framed so they cannot be read, or
// no answer at all): what the error toasts say, and how an order creation whose reply was lost
// carries on with the order the server made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "support/RawHttpPeer.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using standins::Fault;
using ToastList = std::vector<std::optional<std::string>>;

class OrderServerBrokenReplyTest : public testing::OrderServerFixture {
 protected:
  void SetUp() override {
    OrderServerFixture::SetUp();
    previous_ = Globals::CurrentResource();
    UseLanguage("en-US");
  }
  void TearDown() override {
    Globals::SetCurrentResource(previous_);
    OrderServerFixture::TearDown();
  }
  static void UseLanguage(const char* language) { Globals::SetCurrentResource(ResourceLoader::ForLanguage(language)); }
  // Looks the text up in whichever language is current at the time of the call, so it must be
  // called after UseLanguage.
  static std::string Incomplete() { return Globals::GetTranslatedString(std::string(CO::ReplyIncompleteKey)); }

  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const auto& r : Server().Requests()) paths.push_back(r.Method + " " + r.Path);
    return paths;
  }

 private:
  std::shared_ptr<const ResourceLoader> previous_;
};

TEST_F(OrderServerBrokenReplyTest, AReplyThatCannotBeReadIsToldInTheTerminalsWordsNeverShownAsText) {
  // Stops inside the Message string, 45 bytes in. The chunked case announces hex 80, which is 128
  // bytes, and the refusal announces 300, so in both the client is left waiting for bytes that
  // never come. "Tab" must not turn up in a toast.
  const std::string half = R"({"ID":"o-1","OrderType":"stay","Message":"Tab)";
  const struct {
    const char* name;
    std::string reply;  // from a raw peer; empty: the stand-in breaks its own reply off
  } cases[] = {
      {"the stand-in's reply broken off", ""},
      {"a chunked reply broken off",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80\r\n" + half},
      {"a refusal broken off", "HTTP/1.1 409 Conflict\r\nContent-Length: 300\r\n\r\n" + half},
      {"chunks that cannot be read", "HTTP/1.1 500 Oops\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + half},
      {"headers broken off", "HTTP/1.1 409 Conflict\r\nContent-Type: text/pl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Toasts.clear();
    // Declared outside the branch so that the peer is still listening when SetOrderNote connects,
    // and gone before the next case.
    std::unique_ptr<test::RawHttpPeer> peer;
    if (c.reply.empty()) {
      Server().InjectFault("POST", "/api/Order/note", Fault::BreakOff(1));
    } else {
      peer = std::make_unique<test::RawHttpPeer>(c.reply);
      ASSERT_TRUE(CO::SetNewLocalIP(peer->BaseUrl()));
    }
    EXPECT_EQ(CO::SetOrderNote("no onions"), nullptr);
    EXPECT_EQ(Toasts, ToastList{Incomplete()});
    ASSERT_TRUE(CO::SetNewLocalIP(Server().BaseUrl()));
  }
}

TEST_F(OrderServerBrokenReplyTest, BothLanguagesNameTheOrderServer) {
  const struct {
    const char* language;
    const char* name;
  } languages[] = {{"en-US", "order server"}, {"zh-Hant", "點餐伺服器"}};
  for (const auto& l : languages) {
    SCOPED_TRACE(l.language);
    UseLanguage(l.language);
    Toasts.clear();
    Server().InjectFault("POST", "/api/Order/note", Fault::BreakOff(1));
    CO::SetOrderNote("no onions");
    ASSERT_TRUE(CO::SetNewLocalIP("http://127.0.0.1:1"));  // nothing listens there
    CO::SetOrderNote("no onions");
    ASSERT_TRUE(CO::SetNewLocalIP(Server().BaseUrl()));
    // One toast comes from the broken reply and one from the address without a listener. The count
    // is asserted first because both are indexed below.
    ASSERT_EQ(Toasts.size(), 2u);
    EXPECT_NE(Toasts[0], Toasts[1]);
    for (const auto& text : Toasts) {
      ASSERT_TRUE(text.has_value());
      EXPECT_NE(text->find(l.name), std::string::npos) << *text;
    }
    EXPECT_EQ(Toasts[1], CO::NoAnswerText());
  }
}

TEST_F(OrderServerBrokenReplyTest, ACreationWhoseReplyWasLostCarriesOnWithTheOrderTheServerHolds) {
  const struct {
    const char* name;
    std::function<CO::OrderPtr()> create;
    const char* type;
  } creations[] = {
      {"CreateOrder", [] { return CO::CreateOrder("to go", 1, {}, {}, {}, {}, 0); }, "to go"},
      {"CreateDineinOrder", [] { return CO::CreateDineinOrder("Ann", 2, "T1", {}, {}, {}, 0); }, "stay"},
  };
  // Fields left out of a row keep their defaults: the client is expected to read the order back,
  // carry on with it and show no toast.
  struct Case {
    const char* name;
    std::optional<Fault> onCreate;
    std::optional<Fault> onRead;    // of "api/Order", the order this terminal holds
    bool madeBeforehand = false;    // the server created and locked it, then answered badly
    bool carriesOn = true;
    ToastList toasts;
    bool readsBack = true;
  };
  // A reply broken off still leaves an order on the server, so those rows need none made
  // beforehand. The 200 with half an order is sent in place of the server's own handling, so there
  // the order has to exist already.
  const Case cases[] = {
      {"broken off", Fault::BreakOff(1), std::nullopt},
      {"unreadable", Fault::Refuse(200, R"({"ID":"o-1","OrderType":)", 1), std::nullopt, true},
      {"broken off, nothing held", Fault::BreakOff(1), Fault::Refuse(200, "", 1), false, false, {Incomplete()}},
      {"broken off, the held order unreadable", Fault::BreakOff(1), Fault::Refuse(200, "{broken", 1), false, false,
       {Incomplete()}},
      {"refused", Fault::Refuse(409, "Closed for the day", 1), std::nullopt, false, false, {"Closed for the day"},
       false},
  };
  for (const auto& creation : creations) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(creation.name) + ", " + c.name);
      // Releases the order left by the previous case; otherwise the read-back could find that one
      // and pass for the wrong reason.
      Server().Unlock(PosID);
      Server().ClearFaults();
      Toasts.clear();
      if (c.madeBeforehand) Server().CreateOrder(PosID, creation.type);
      // Drops whatever the preparation recorded, so that Paths holds the client's own requests
      // alone.
      Server().ClearRequests();
      if (c.onCreate) Server().InjectFault("POST", "/api/Order", *c.onCreate);
      if (c.onRead) Server().InjectFault("GET", "/api/Order", *c.onRead);

      const auto order = creation.create();

      EXPECT_EQ(Toasts, c.toasts);
      // A 409 is a complete answer and ends the matter after the POST. A lost or unreadable reply
      // is followed by one GET for the held order, never by a second POST.
      EXPECT_EQ(Paths(), c.readsBack ? (std::vector<std::string>{"POST /api/Order", "GET /api/Order"})
                                     : (std::vector<std::string>{"POST /api/Order"}));
      if (c.carriesOn) {
        ASSERT_TRUE(order);
        EXPECT_EQ(order->OrderType, creation.type);
        // The ID must be that of the order locked for this terminal, which shows that it was taken
        // over and not made anew.
        EXPECT_EQ(order->ID, Server().LockedOrder(PosID));
      } else {
        EXPECT_EQ(order, nullptr);
      }
    }
  }
}

}  // namespace
}  // namespace velk
