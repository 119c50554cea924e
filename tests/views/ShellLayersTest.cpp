// The shell's shared layers as they appear on screen: toast cards (kinds, stacking, dismissal)
// and the busy overlay with its countdown cancel button.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <thread>

#include "ViewsHarness.h"
#include "model/core/OutsideText.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "shell/platform/CallerIDService.h"
#include "shell/ModalNotice.h"
#include "shell/Quendel.h"
#include "shell/ThemeManager.h"
#include "shell/core/StateManager.h"
#include "standins/OrderServer.h"

namespace velk {
namespace {

// Every test loads a fresh Quendel.qml page and drives it from two sides: through the static
// StateManager events or the shell's own handlers, and through taps on items looked up by name.
// The results are then read back from the items or from the controller.
class ShellLayersTest : public ::testing::Test {
 protected:
  // The static state is reset before the page is made, so the shell starts from clean events and a
  // clean theme. shell_ is read out of the root item's property, so the fixture holds it without
  // deleting it.
  void SetUp() override {
    StateManager::ResetForTests();
    ThemeManager::ResetForTests();
    page_ = std::make_unique<test::ShownPage>("Quendel.qml");
    ASSERT_TRUE(page_->Root());
    shell_ = page_->Root()->property("controller").value<Quendel*>();
    ASSERT_TRUE(shell_);
  }
  // The page goes before the state is reset, so no shell is still on screen while the shared state
  // is cleared under it.
  void TearDown() override {
    page_.reset();
    StateManager::ResetForTests();
  }

  QList<QQuickItem*> Cards() const { return page_->FindAll("modalNotice"); }
  // Spins until the count is exactly n, so it serves for cards appearing as well as for cards
  // going away, down to n = 0.
  bool WaitForCards(int n) {
    return test::SpinUntil([&] { return Cards().size() == n; });
  }
  // The newest card is expected last in the list of found items. With no cards the text is empty,
  // because last() must not be called on an empty list.
  QString TopCardText() const {
    const auto cards = Cards();
    return cards.isEmpty() ? QString() : cards.last()->property("noticeText").toString();
  }

  std::unique_ptr<test::ShownPage> page_;
  Quendel* shell_ = nullptr;
};

TEST_F(ShellLayersTest, ToastsStackNewestOnTopAndAreDismissedInReverse) {
  StateManager::ErrorToastEvent(std::optional<std::string>("First failure"));
  StateManager::ErrorToastEvent(std::optional<std::string>("Second failure"));
  // Joining at once fixes the order of the three raises, although the last one comes from another
  // thread.
  std::thread([] { StateManager::ErrorToastEvent(std::optional<std::string>("Third failure, from a worker")); }).join();
  ASSERT_TRUE(WaitForCards(3));
  EXPECT_EQ(TopCardText(), "Third failure, from a worker");
  page_->Screenshot("toasts-three-stacked");

  // Each round taps the button of the last card and expects the card below it to be on top: from 3
  // to 2 cards "Second failure" shows, from 2 to 1 "First failure".
  for (const char* next : {"Second failure", "First failure"}) {
    const int remaining = int(Cards().size()) - 1;
    page_->Tap(page_->FindAll("okButton").last());
    ASSERT_TRUE(WaitForCards(remaining));
    EXPECT_EQ(TopCardText(), next);
  }
  page_->Tap(page_->Find("okButton"));
  EXPECT_TRUE(WaitForCards(0));
}

// The order-server client raises its toasts below the shell; the shell's toast list shows them.
TEST_F(ShellLayersTest, AnOrderServerRefusalRaisedByTheClientBecomesAToastCard) {
  standins::OrderServer server(standins::BranchCatalog::StubBranchText());
  ASSERT_TRUE(server.Start());
  // Declared after the server, so it is destroyed first, even when a failed ASSERT leaves the test
  // early. The client's idle connections are closed before the server stops, and the client's own
  // state is reset last.
  struct Cleanup {
    standins::OrderServer& server;
    ~Cleanup() {
      http::CloseIdleConnections();
      server.Stop();
      CommunicationOrder::ResetForTests();
    }
  } cleanup{server};
  ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(server.BaseUrl()));
  server.InjectFault("POST", "/api/Order", standins::Fault::Refuse(400, "Closed for the day"));

  // The caller only gets nullptr for the refusal; the server's reason reaches the user through the
  // toast alone.
  EXPECT_EQ(CommunicationOrder::CreateOrder("stay", 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Decimal()),
            nullptr);
  ASSERT_TRUE(WaitForCards(1));
  EXPECT_EQ(TopCardText(), "Closed for the day");
}

TEST_F(ShellLayersTest, EachKindHasItsLookEmptyTextsAndUnknownKindsShowNothing) {
  struct Case {
    NoticeType kind;
    char32_t glyph;
    const char* accentKey;      // null: the theme's primary brush
    const char* backgroundKey;  // null: white
  };
  const Case cases[] = {
      {NoticeType::Info, U'\uF329', "NoticeInfoAccent", "NoticeInfoBackground"},
      {NoticeType::Error, U'\uF329', "NoticeErrorAccent", "NoticeErrorBackground"},
      {NoticeType::Success, U'\uF353', "NoticeSuccessAccent", "NoticeSuccessBackground"},
      {NoticeType::Test, U'\uF30D', "NoticeTestAccent", "NoticeTestBackground"},
      {NoticeType::Broadcast, U'\uF3A9', nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const NoticeLook look = ModalNotice::LookFor(int(c.kind));
    EXPECT_EQ(look.Glyph, c.glyph);
    EXPECT_EQ(look.Accent, c.accentKey ? ThemeManager::Resource(c.accentKey) : ThemeManager::PrimaryBrush());
    EXPECT_EQ(look.Background, c.backgroundKey ? ThemeManager::Resource(c.backgroundKey) : ThemeManager::WhiteBrush());
  }
  // LookFor still answers for a kind outside the table, whereas a toast of that same kind raised
  // through the shell makes no card, as the next step checks.
  EXPECT_EQ(ModalNotice::LookFor(9).Glyph, U'\uF329');  // shown directly: the Info look

  // An unknown kind, an empty text and a missing text must all leave the screen empty. There is no
  // event to wait for, so the loop spins for 50 ms to give an unwanted card time to appear.
  shell_->StateManager_ToastEvent(NoticeType(9), std::string("never"));
  StateManager::InfoToastEvent(std::optional<std::string>(""));
  StateManager::InfoToastEvent(std::nullopt);
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_TRUE(Cards().isEmpty());

  StateManager::ToastEvent.Raise(nullptr, NoticeType::Broadcast, std::optional<std::string>("Kitchen closes in 10 minutes"));
  ASSERT_TRUE(WaitForCards(1));
  EXPECT_EQ(Cards().first()->property("cardColor").value<QColor>(), ThemeManager::WhiteBrush());
  EXPECT_EQ(Cards().first()->property("accentColor").value<QColor>(), ThemeManager::PrimaryBrush());
  // The glyph fits in one UTF-16 unit, so a single QChar is the whole string.
  EXPECT_EQ(Cards().first()->property("iconGlyph").toString(), QString(QChar(0xF3A9)));
}

TEST_F(ShellLayersTest, OverlayWithoutCallbackHasNoCancelButton) {
  // The null callback is what hides the button: the text still shows, but there is nothing to run
  // on cancel.
  shell_->BlockUI(std::string("Please Wait"), nullptr);
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_TRUE(shell_->blockVisible());
  EXPECT_EQ(page_->Find("blockText")->property("text").toString(), "Please Wait");
  EXPECT_FALSE(page_->Find("cancelButton")->isVisible());
  page_->Screenshot("busy-overlay");
  shell_->StateManager_POSIsBusyEvent(BlockEventArgs(false, std::nullopt, nullptr));
  EXPECT_FALSE(shell_->blockVisible());
}

TEST_F(ShellLayersTest, CancelRunsOnlyAfterTheCountdownAndOnlyOnce) {
  int first = 0, second = 0;
  shell_->BlockUI(std::string("Please Wait"), [&] { ++first; });
  shell_->BlockUI(std::string("Sending to the card terminal"), [&] { ++second; });  // replaces
  test::Spin(std::chrono::milliseconds(20));
  CooldownButton* cd = shell_->cooldown();
  QQuickItem* button = page_->Find("cancelButton");
  ASSERT_TRUE(button->isVisible());
  EXPECT_EQ(cd->content(), "15");
  page_->Screenshot("busy-overlay-cancel-countdown");

  // The ticks are called by hand, so the test does not wait for real time: 15 less 5 ticks shows
  // "10", and 10 more ticks end the count and show "Cancel".
  for (int i = 0; i < 5; ++i) cd->CooldownTimer_Tick();
  EXPECT_EQ(cd->content(), "10");
  cd->click();  // too early: nothing
  EXPECT_EQ(first + second, 0);

  for (int i = 0; i < 10; ++i) cd->CooldownTimer_Tick();
  EXPECT_EQ(cd->content(), "Cancel");
  EXPECT_FALSE(cd->IsCounting());
  test::Spin(std::chrono::milliseconds(20));
  // Two taps and a direct click may run the callback only once, since the first of them disables
  // the button. The callback of the replaced overlay stays at 0.
  page_->Tap(button);
  page_->Tap(button);
  cd->click();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(cd->enabled());
  EXPECT_EQ(shell_->blockText(), "Canceling");
  EXPECT_TRUE(shell_->blockVisible());  // until the raiser lowers it
}

TEST_F(ShellLayersTest, StateManagerBlockUIReachesTheOverlay) {
  // The settle wait is replaced by a coroutine that finishes at once, so waitFor returns without a
  // real delay.
  StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  QCoro::waitFor(StateManager::BlockUI(true, std::string("Please Wait")));
  EXPECT_TRUE(shell_->blockVisible());
  QCoro::waitFor(StateManager::BlockUI(false, std::string("Please Wait")));
  EXPECT_FALSE(shell_->blockVisible());
}

TEST_F(ShellLayersTest, CallerCardsStayFewAndKeepLongTextsInside) {
  CallerIDService& callerID = *shell_->callerID();
  // The index supplies the tenth digit, giving the ordinary numbers 5035550100 to 5035550109.
  for (int i = 0; i < 10; ++i) callerID.NewCaller({"503555010" + std::to_string(i), {"ANN", "SMITH"}});
  const std::string number(60000, '5');
  callerID.NewCaller({number, {std::string(20000, 'W')}});  // the parser keeps less; the card copes
  callerID.NewCaller({"5035550143\n5035550144\n5035550145", {"JO\nDOE"}});
  const auto shown = page_->FindAll("callerCard");
  // Twelve calls came in, so the older cards must have been dropped. The checks below rely on the
  // limit: the first card left is a usual call and every later one is long, and only the last two
  // calls are long.
  ASSERT_EQ(shown.size(), CallerCardsModel::MaxCards);
  page_->Screenshot("caller-cards-long-texts");

  const QRectF screen(QPointF(0, 0), page_->Window()->size());
  for (QQuickItem* card : shown) {
    // The card's rectangle is mapped to scene coordinates first, because its own coordinates start
    // at its own corner and would say nothing about the window.
    EXPECT_TRUE(screen.contains(card->mapRectToScene(card->boundingRect())));
    EXPECT_LE(card->height(), 2 * 80);  // one line each for the name and the number
  }
  for (const char* name : {"callerName", "callerNumber"}) {
    const auto texts = page_->FindAll(name);
    ASSERT_EQ(texts.size(), CallerCardsModel::MaxCards);
    EXPECT_FALSE(texts.front()->property("truncated").toBool()) << name;  // a usual call shows whole
    for (QQuickItem* text : texts.mid(1)) EXPECT_TRUE(text->property("truncated").toBool()) << name;
  }
  // The cards leave the bottom row of the page free (the home page's exit button).
  for (QQuickItem* card : shown) EXPECT_LE(card->mapRectToScene(card->boundingRect()).bottom(), screen.height() - 80);
}

}  // namespace
}  // namespace velk
