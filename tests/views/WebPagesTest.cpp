// The back-office web page's choice of address, the help page (its QR code read back, the help
// centre, remote support) and the blank page. The web view itself needs a display: tests/web.
#define ZX_USE_UTF8
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <ZXing/ReadBarcode.h>

#include <optional>
#include <string>
#include <vector>

#include "ViewsHarness.h"
#include "model/Globals.h"
#include "services/Bridge.h"
#include "shell/ThemeManager.h"
#include "shell/core/StateManager.h"
#include "shell/main/Help.h"
#include "shell/main/WebPage.h"

namespace velk {
namespace {

using S = POS_STATE;

constexpr const char* Dashboard = "https://backoffice.example.test/dashboard";
constexpr const char* HelpCentre = "https://help.example.test/centre?lang=en";
constexpr const char* ChatLink = "https://chat.example.test/support/velk-desk";

// Reads a QR code out of an image: its text and whether it carried an ECI segment.
struct Decoded {
  std::string Text;
  bool HasECI = false;
};
// Gives nothing when no valid code is found. The row stride is passed separately because QImage
// pads rows to four bytes: a row of 210 gray pixels takes 212 bytes.
std::optional<Decoded> ReadQr(const QImage& picture) {
  const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  const auto result = ZXing::ReadBarcode(
      {gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum, int(gray.bytesPerLine())}, hints);
  if (!result.isValid()) return std::nullopt;
  return Decoded{result.text(), result.hasECI()};
}

// The image on white with a quiet zone, as the page shows it.
QImage WithQuietZone(const QImage& code) {
  // Twenty white pixels on each side turn a 170-pixel code into a 210-pixel picture. The rendered
  // code has next to no margin of its own, and readers rely on one to find the symbol.
  QImage padded(code.width() + 40, code.height() + 40, QImage::Format_Grayscale8);
  padded.fill(255);
  for (int y = 0; y < code.height(); ++y)
    for (int x = 0; x < code.width(); ++x) padded.setPixel(x + 20, y + 20, code.pixel(x, y));
  return padded;
}

// The classes under test keep their state in statics, so each test starts from a reset and puts
// back what it set.
class WebPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StateManager::ResetForTests();
    ThemeManager::ResetForTests();
    // The settle wait becomes a coroutine that finishes at once, so state changes cost the tests
    // no real time.
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    Bridge::ResetForTests();
    WebPage::SetDashboardSource(Dashboard);
    Help::SetLinks({HelpCentre, ChatLink});
    Help::SetSuspendAction(nullptr);
  }
  void TearDown() override {
    // Suspend actions set by the tests capture their local variables, so the last one must not
    // outlive the test.
    Help::SetSuspendAction(nullptr);
    Bridge::ResetForTests();
    WebPage::SetDashboardSource({});
    StateManager::ResetForTests();
    ThemeManager::ResetForTests();
  }
};

// The address is picked from the navigation parameters first and the dashboard second, then
// checked for being a web address.
TEST_F(WebPagesTest, TheWebPageShowsTheTargetElseTheDashboardAndOnlyWebAddresses) {
  struct Case {
    const char* Name;
    std::string DashboardSource;
    std::vector<StateManager::NavigationPair> Pairs;
    QString Expected;
  };
  // A target without a value counts as no target and gives the dashboard. A target with an
  // unacceptable value does not fall back to it: the file and script cases expect something other
  // than the dashboard. The last case shows that surrounding spaces are trimmed and that plain
  // http with a port is accepted.
  const std::vector<Case> cases{
      {"no parameters", Dashboard, {}, Dashboard},
      {"a target", Dashboard, {{"Target", HelpCentre}}, HelpCentre},
      {"a target without a value", Dashboard, {{"Target", std::nullopt}}, Dashboard},
      {"other parameters only", Dashboard, {{"OrderID", "7"}}, Dashboard},
      {"no dashboard yet", "", {}, ""},
      {"a local file", Dashboard, {{"Target", "file:///etc/passwd"}}, ""},
      {"script", Dashboard, {{"Target", "javascript:alert(1)"}}, ""},
      {"no host", Dashboard, {{"Target", "https://"}}, ""},
      {"not an address", "back office", {}, ""},
      {"plain http, spaces around", "  http://192.168.1.20:8080/bo  ", {}, "http://192.168.1.20:8080/bo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without this reset, a Target from the previous case could still be found in the next one.
    StateManager::ResetForTests();
    WebPage::SetDashboardSource(c.DashboardSource);
    StateManager::SetPOSState(S::BACKOFFICE, std::span<const StateManager::NavigationPair>(c.Pairs));
    EXPECT_EQ(WebPage::PickAddress(), QUrl(c.Expected));
  }
}

TEST_F(WebPagesTest, TheWebPageLoadsItsAddressOnEveryVisitOpensNewWindowsInPlaceAndGoesHome) {
  StateManager::SetPOSState(S::BACKOFFICE);
  test::ShownPage page("WebPage.qml");
  ASSERT_TRUE(page.Root());
  // No web engine in this process: the page stands without its view.
  EXPECT_FALSE(page.Find("webViewLoader")->property("active").toBool());
  EXPECT_EQ(page.Find("webAddress")->property("text").toString(), Dashboard);

  // A second controller beside the one inside the page, so its signals can be counted without a
  // web view to receive them.
  WebPage controller;
  QSignalSpy navigations(&controller, &WebPage::navigateTo);
  controller.backOffice();
  controller.backOffice();  // the same address again: loaded again (the user may have browsed away)
  controller.openInPlace(QUrl("https://backoffice.example.test/report?id=3"));
  controller.openInPlace(QUrl("file:///home/pos/settings.txt"));  // not followed
  // Two visits to the back office and one followed link make three; the file address emits
  // nothing.
  ASSERT_EQ(navigations.size(), 3);
  EXPECT_EQ(navigations[2][0].toUrl(), QUrl("https://backoffice.example.test/report?id=3"));
  // The refused address did not replace the last one followed.
  EXPECT_EQ(controller.address(), QUrl("https://backoffice.example.test/report?id=3"));

  // This tap reaches the page's own controller; the result shows in the state that both share.
  page.Tap(page.Find("webHomeButton"));
  EXPECT_EQ(StateManager::CurrentPOSState(), S::HOME);
}

// The three texts cover a plain link, characters outside Latin-1, and 326 characters, which need a
// much denser symbol in the same 170 pixels.
TEST_F(WebPagesTest, TheQrCodeIs170SquareWithoutMarginOrEciAndReadsBackAsTheLink) {
  for (const std::string& text : {std::string(ChatLink), std::string("https://chat.example.test/客服?name=Zoë"),
                                 "https://chat.example.test/" + std::string(300, 'a')}) {
    SCOPED_TRACE(text);
    const QImage code = Help::RenderQrCode(text);
    ASSERT_EQ(code.size(), QSize(Help::QrSize, Help::QrSize));
    // Reading the picture back proves more than its size does: the text must survive byte for
    // byte, the non-ASCII one included.
    const auto decoded = ReadQr(WithQuietZone(code));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Text, text);
    EXPECT_FALSE(decoded->HasECI);

    // Only what scaling modules by whole pixels leaves is blank, evenly on both sides: the
    // finder pattern's first row (7 modules) gives the module size.
    const auto dark = [&](int x, int y) { return qGray(code.pixel(x, y)) < 128; };
    // Scans row by row for the first dark pixel, which is the top left corner of the upper left
    // finder pattern.
    int top = 0, left = -1;
    for (; top < code.height() && left < 0; ++top)
      for (int x = 0; x < code.width() && left < 0; ++x)
        if (dark(x, top)) left = x;
    // The outer loop steps once more after the row with the hit, so this goes back to it.
    --top;
    // The finder pattern's top edge is seven dark modules followed by a light one, so the run ends
    // exactly at its width.
    int run = 0;
    while (left + run < code.width() && dark(left + run, top)) ++run;
    ASSERT_EQ(run % 7, 0);
    const int module = run / 7;
    // With 33 modules in 170 pixels, a module is 5 pixels and the symbol 165, leaving 5 over: 2 on
    // the left and 3 on the right. The run is then 35, and (170 - 4) / 5 rounds down to 33, so the
    // odd pixel does no harm.
    const int modules = (code.width() - 2 * left) / module;
    EXPECT_EQ(left, top);
    // A remainder of at least one pixel per module would mean that a larger whole module size had
    // fitted. In the example 5 is less than 33.
    EXPECT_LT(code.width() - modules * module, modules);
    EXPECT_EQ((code.width() - modules * module) / 2, left);
  }
  EXPECT_TRUE(Help::RenderQrCode("").isNull());
  EXPECT_TRUE(Help::RenderQrCode(std::string(4000, 'x')).isNull());  // beyond a QR code's capacity
}

TEST_F(WebPagesTest, TheHelpPageShowsTheVersionAScannableCodeAndSendsTheHelpCentreToTheWebPage) {
  test::ShownPage page("Help.qml");
  ASSERT_TRUE(page.Root());
  EXPECT_TRUE(page.Find("posVersion")->property("text").toString().endsWith(QString::fromStdString(Globals::GetVersion())));
  QQuickItem* qr = page.Find("weChatHelp");
  ASSERT_TRUE(qr);
  // The picture may finish loading after the page is shown, so its status is polled rather than
  // read once.
  ASSERT_TRUE(test::SpinUntil([&] { return qr->property("status").toInt() == 1; }));  // Image.Ready
  EXPECT_EQ(qr->property("sourceSize").toSize(), QSize(Help::QrSize, Help::QrSize));

  // Readable off the screen, in the light theme and the dark one.
  for (const bool darkMode : {false, true}) {
    SCOPED_TRACE(darkMode ? "dark" : "light");
    ThemeManager::SetDarkMode(darkMode);
    ThemeManager::LoadTheme(ThemeManager::CurrentSetting());
    // Screenshot saves both themes by itself when a folder is set and then restores the current
    // one, so the dark round only needs a grab.
    const QImage shot = darkMode ? page.Window()->grabWindow() : page.Screenshot("help-page");
    const auto decoded = ReadQr(shot);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Text, ChatLink);
  }

  // The link travels as the Target parameter of the state change, and PickAddress then prefers it
  // to the dashboard set in SetUp.
  page.Tap(page.Find("helpCenterButton"));
  EXPECT_EQ(StateManager::CurrentPOSState(), S::BACKOFFICE);
  EXPECT_EQ(StateManager::GetNavigationParam("Target"), HelpCentre);
  EXPECT_EQ(WebPage::PickAddress(), QUrl(HelpCentre));
}

TEST_F(WebPagesTest, WithoutLinksTheHelpPageHasNoCodeAndNoHelpCentre) {
  Help::SetLinks({});
  // Starting in HELP makes the last check meaningful: the tap on the disabled button must leave
  // the state as it is.
  StateManager::SetPOSState(S::HELP);
  test::ShownPage page("Help.qml");
  ASSERT_TRUE(page.Root());
  EXPECT_TRUE(page.Find("weChatHelp")->property("source").toUrl().isEmpty());
  EXPECT_FALSE(page.Find("helpCenterButton")->property("enabled").toBool());
  page.Tap(page.Find("helpCenterButton"));
  EXPECT_EQ(StateManager::CurrentPOSState(), S::HELP);
}

// A companion connection that answers every request with result = `result_`.
class AnsweringChannel : public BridgeChannel {
 public:
  explicit AnsweringChannel(bool result) : result_(result) {}
  // The reply is given before this call returns, so the caller's handler runs inside its own send.
  void SendMessage(const BridgeValueSet& request, ReplyHandler onReply) override {
    requests.push_back(request);
    auto response = std::make_shared<BridgeResponse>();
    response->Message = BridgeValueSet{{"result", result_}, {"error", std::string()}};
    onReply(response, nullptr);
  }
  std::vector<BridgeValueSet> requests;

 private:
  bool result_;
};

// Overlay events and the suspend action write to one list, so the test checks their order as well
// as their number.
TEST_F(WebPagesTest, RemoteSupportRunsUnderTheOverlayAndStepsAsideOnlyWhenTheToolStarted) {
  struct Case {
    const char* Name;
    std::optional<bool> CompanionSays;  // none: no companion connection
    bool Started;
  };
  for (const Case& c : {Case{"started", true, true}, Case{"refused", false, false}, Case{"no companion", std::nullopt, false}}) {
    SCOPED_TRACE(c.Name);
    // Drops the previous case's channel; otherwise the case without a companion would still find
    // one.
    Bridge::ResetForTests();
    std::shared_ptr<AnsweringChannel> channel;
    if (c.CompanionSays) {
      channel = std::make_shared<AnsweringChannel>(*c.CompanionSays);
      Bridge::SetConnection(channel);
    }
    std::vector<std::string> steps;
    // The handler holds a reference to this round's list, so it is unsubscribed before the round
    // ends.
    const auto subscription = StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) {
      steps.push_back(std::string(e.IsBlock ? "block " : "unblock ") + e.Message.value_or(""));
    });
    Help::SetSuspendAction([&] { steps.push_back("suspend"); });

    // Runs the event loop until the task is done, so the overlay has already been lifted when the
    // steps are compared.
    EXPECT_EQ(QCoro::waitFor(Help::RunFullTrustTeamViewerAsync()), c.Started);
    StateManager::POSIsBusyEvent.Unsubscribe(subscription);
    // A started tool gives block, suspend, unblock: the suspend happens while the overlay is still
    // up. The other cases give the same pair without it.
    std::vector<std::string> expected{"block Please Wait"};
    if (c.Started) expected.push_back("suspend");
    expected.push_back("unblock Please Wait");
    EXPECT_EQ(steps, expected);
    if (channel) {
      ASSERT_EQ(channel->requests.size(), 1u);
      EXPECT_EQ(channel->requests[0], (BridgeValueSet{{"arg", std::string("Teamviewer")}}));
    }
  }
}

// Covers the path from the button to the launch. The click only starts it, so the effect is waited
// for.
TEST_F(WebPagesTest, TheRemoteSupportButtonStartsTheLaunch) {
  auto channel = std::make_shared<AnsweringChannel>(true);
  Bridge::SetConnection(channel);
  bool suspended = false;
  Help::SetSuspendAction([&] { suspended = true; });
  test::ShownPage page("Help.qml");
  page.Tap(page.Find("remoteSupportButton"));
  EXPECT_TRUE(test::SpinUntil([&] { return suspended; }));
}

}  // namespace
}  // namespace velk
