// The welcome page against the stand-in cloud: the loading sequence, stored language and dark
// mode, the start-up facts, the slideshow, and Start moving on by the terminal settings.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ViewsHarness.h"
#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/core/AppLanguage.h"
#include "services/Bridge.h"
#include "services/CommunicationCloud.h"
#include "shell/ThemeManager.h"
#include "shell/Translations.h"
#include "shell/core/StateManager.h"
#include "shell/startup/InitializationPage.h"
#include "standins/CloudServer.h"

namespace velk {
namespace {

// Runs the page against a local cloud, with its waits, random choice and exit replaced, so loading
// is quick and repeatable. A test writes its local files first and then calls Show, because the
// page reads them while loading.
class WelcomePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cloud_.Start());
    InstallationSettings settings;
    settings.Profiles["PROD"] = InstallationProfile{std::string("https://backoffice.example"), cloud_.BaseUrl()};
    settings.Profiles["UAT"] = InstallationProfile{std::string("https://uat.backoffice.example"), std::string("http://127.0.0.1:1")};
    Installation::SetCurrentForTests(settings);
    InitializationPage::ResetForTests();
    InitializationPage::SetWaitForTests([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // The random choice is fixed at 0, so it comes out the same in each run.
    InitializationPage::SetRandomForTests([](int) { return 0; });
    InitializationPage::SetExitHook([this] { ++exits_; });
    Globals::ResetForTests();
    Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    Globals::SetProfile("");
    StateManager::ResetForTests();
    ThemeManager::ResetForTests();
    // Files left by an earlier test would change the language, theme or next step. Removing a file
    // that does not exist is not an error.
    std::filesystem::remove(LocalFolder::File("settings.txt"));
    std::filesystem::remove(LocalFolder::File("terminal"));
    sink_ = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink_);
  }
  void TearDown() override {
    Bridge::ResetForTests();
    TelemetryService::SetSink(nullptr);
    InitializationPage::ResetForTests();
    Installation::SetCurrentForTests(std::nullopt);
    Translations::ApplyLanguage("en-US");
    ThemeManager::ResetForTests();
    StateManager::ResetForTests();
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // page reads it. Earlier content is replaced.
  void WriteLocal(const char* name, const std::string& text) { std::ofstream(LocalFolder::File(name)) << text; }

  // Start becoming enabled marks the end of the loading sequence. The checks here do not stop the
  // test and the result can be null, so callers assert it. The new page is built before an old one
  // in page_ is destroyed, which is why a second visit resets page_ first.
  InitializationPage* Show() {
    page_ = std::make_unique<test::ShownPage>("InitializationPage.qml");
    auto* ctrl = page_->Root()->property("controller").value<InitializationPage*>();
    EXPECT_TRUE(ctrl);
    EXPECT_TRUE(test::SpinUntil([&] { return ctrl && ctrl->startEnabled(); }, std::chrono::seconds(10)));
    return ctrl;
  }

  // Members are destroyed in reverse order, so the page goes before the cloud it talks to.
  // TearDown runs earlier still, while the page exists.
  standins::CloudServer cloud_;
  std::shared_ptr<RecordingTelemetrySink> sink_;
  std::unique_ptr<test::ShownPage> page_;
  int exits_ = 0;
};

TEST_F(WelcomePageTest, LoadsInOrderAndReportsTheStartupFactsOnce) {
  WriteLocal("settings.txt", "language=zh-Hant\ndarkmode=1\n");
  // Having this file decides two things below: the company, branch, server and card facts are
  // reported, and Start leads to the data load instead of terminal set-up.
  WriteLocal("terminal", R"({"CompanyID":"C1","BranchID":"B7","LocalServerIP":"10.0.0.9","CreditTerminalType":3})");
  InitializationPage* ctrl = Show();
  ASSERT_TRUE(ctrl);

  EXPECT_EQ(AppLanguage::PrimaryLanguageOverride(), "zh-Hant");
  EXPECT_TRUE(ThemeManager::DarkMode());
  EXPECT_TRUE(page_->Find("darkModeSwitch")->property("checked").toBool());
  EXPECT_EQ(ctrl->version().toStdString(), Globals::GetVersion());

  // The terminal file supplies the last four facts; its CreditTerminalType 3 is reported as a
  // name, not as the number.
  const InitializationPage::StartupData expected{{"POS Application", Globals::GetVersion()},
                                                 {"Profile", ""},
                                                 {"CompanyID", "C1"},
                                                 {"BranchID", "B7"},
                                                 {"Local Server", "10.0.0.9"},
                                                 {"Credit Card Mode:", "Clover"}};
  EXPECT_EQ(ctrl->Startup(), expected);
  // Other events may share the name "POS", so only those whose first property is the application
  // version are counted. The test for empty properties protects the index.
  int posEvents = 0;
  for (const auto& e : sink_->Events()) {
    if (e.Name == "POS" && !e.Properties.empty() && e.Properties[0].first == "POS Application") ++posEvents;
  }
  EXPECT_EQ(posEvents, 1);
  EXPECT_EQ(InitializationPage::DashboardSource(), "https://backoffice.example");

  // The cloud's slides, in index order, the timer running.
  EXPECT_TRUE(ctrl->galleryVisible());
  EXPECT_FALSE(ctrl->slides().isEmpty());
  EXPECT_TRUE(ctrl->IsSlideShowRunning());
  page_->Screenshot("welcome-page");

  // Start: terminal settings exist, so the data load comes next.
  ctrl->start();
  // The call to start returns before the work is done, so the new set-up state is waited for.
  EXPECT_TRUE(test::SpinUntil([] { return StateManager::SetupState() == SETUP_STATE::FETCH_DATA; }));
  EXPECT_FALSE(ctrl->IsSlideShowRunning());
  // The image folder has been chosen and created by the time the data load begins.
  EXPECT_TRUE(Globals::ImageFolder().has_value());
  EXPECT_TRUE(std::filesystem::is_directory(*Globals::ImageFolder()));
}

TEST_F(WelcomePageTest, WithoutSettingsDefaultsAndSetUpComesNext) {
  InitializationPage* ctrl = Show();
  ASSERT_TRUE(ctrl);
  EXPECT_EQ(AppLanguage::PrimaryLanguageOverride(), "en-US");
  EXPECT_FALSE(ThemeManager::DarkMode());
  // Without a terminal file its four facts are left out, not reported as blanks.
  const InitializationPage::StartupData expected{{"POS Application", Globals::GetVersion()}, {"Profile", ""}};
  EXPECT_EQ(ctrl->Startup(), expected);

  // A profile known from an earlier visit: not asked again, no "Profile" fact.
  Globals::SetProfile("UAT");
  // Destroys the first page, and with it the controller ctrl points to, before the second visit
  // assigns a new one.
  page_.reset();
  ctrl = Show();
  ASSERT_TRUE(ctrl);
  EXPECT_EQ(ctrl->Startup().size(), 1u);

  // The same button as in the test above leads elsewhere here, because no terminal settings are
  // stored.
  page_->Tap(page_->Find("startButton"));
  EXPECT_TRUE(test::SpinUntil([] { return StateManager::SetupState() == SETUP_STATE::SETUP_TERMINAL; }));
  page_->Tap(page_->Find("exitButton"));
  EXPECT_EQ(exits_, 1);
}

// UAT is the current profile throughout, yet the address opened at the end is PROD's.
TEST_F(WelcomePageTest, TheDarkModeSwitchIsKeptInMemoryAndBackOfficeIsAlwaysProduction) {
  Globals::SetProfile("UAT");
  std::string opened;
  // The hook records the address instead of letting a browser open.
  InitializationPage::SetOpenUrlHook([&](const std::string& url) { opened = url; });
  InitializationPage* ctrl = Show();
  ASSERT_TRUE(ctrl);
  ctrl->toggleDarkMode(true);
  EXPECT_TRUE(ThemeManager::DarkMode());
  // The choice is kept as the number 1 under the key that settings.txt uses.
  EXPECT_EQ(Globals::GetFilterInt("darkmode", 0), 1);
  EXPECT_FALSE(std::filesystem::exists(LocalFolder::File("settings.txt")));  // written only on exit from home
  page_->Tap(page_->Find("backOfficeButton"));
  EXPECT_EQ(opened, "https://backoffice.example");
}

TEST_F(WelcomePageTest, OneSlideShowsButTicksChangeNothing) {
  // Replaces the cloud's slides before the page loads. The picture's address is on port 1, and the
  // slide is counted all the same.
  cloud_.SetCollection("posImages", R"([{"ID":"1","ImageURL":"http://127.0.0.1:1/a.png","Index":1}])");
  InitializationPage* ctrl = Show();
  ASSERT_TRUE(ctrl);
  ASSERT_EQ(ctrl->slides().size(), 1);
  // The index stays at 0 after a tick, and the timer is not stopped for having a single slide.
  ctrl->SlideShowTimer_Tick();
  EXPECT_EQ(ctrl->slideIndex(), 0);
  EXPECT_TRUE(ctrl->IsSlideShowRunning());
}

// A companion that connects but does not answer, or breaks off its answer: loading still ends
// with Start (the profile as when there is no companion), and remote support's overlay comes
// down again.
TEST_F(WelcomePageTest, ACompanionThatDoesNotAnswerHoldsUpNeitherStartNorTheScreen) {
  // This limit is what ends the wait for a silent companion; 200 ms is well inside the ten seconds
  // Show allows.
  Bridge::SetRequestTimeLimitForTests(std::chrono::milliseconds(200));
  StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
  std::string folder = "/tmp/velkwelcome-XXXXXX";  // socket paths must stay short
  // The call replaces the X characters in place, so the string holds the real folder name
  // afterwards.
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const auto socket = std::filesystem::path(folder) / "run" / "bridge.sock";
  BridgeServer server;
  server.Start(socket);
  std::vector<std::string> overlay;
  const auto subscription = StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) {
    overlay.push_back(std::string(e.IsBlock ? "block " : "unblock ") + e.Message.value_or(""));
  });

  struct Case {
    const char* Name;
    std::string Written;  // on each request, before the companion falls silent
  };
  // The second text breaks off inside a JSON string, so the receiver has bytes but never a
  // complete frame. That differs from silence, where nothing arrives.
  for (const Case& c : {Case{"silent", ""}, Case{"half a frame", "{\"id\":1,\"response\":{\"message\":\"Q"}}) {
    SCOPED_TRACE(c.Name);
    auto stream = BridgeStream::Connect(socket);
    // The server takes the connection on in its own time; showing the page earlier would test the
    // case without a companion.
    ASSERT_TRUE(test::SpinUntil([] { return Bridge::Connection() != nullptr; }));
    // The companion reads on its own thread because this one is busy running the event loop.
    // MSG_NOSIGNAL keeps a write to a closed socket from ending the program.
    std::thread companion([&] {
      BridgeFrame request;
      while (stream->ReadFrame(request))
        if (!c.Written.empty()) ::send(stream->Fd(), c.Written.data(), c.Written.size(), MSG_NOSIGNAL);
    });
    // Cleared each round, since the subscription lasts for both and the count below expects this
    // round's two events.
    overlay.clear();

    InitializationPage* ctrl = Show();
    ASSERT_TRUE(ctrl);
    EXPECT_TRUE(ctrl->startEnabled());
    const InitializationPage::StartupData expected{{"POS Application", Globals::GetVersion()}, {"Profile", ""}};
    EXPECT_EQ(ctrl->Startup(), expected);

    page_->Tap(page_->Find("remoteSupportButton"));
    // The second event comes only once the unanswered request has been given up, so both are
    // waited for.
    EXPECT_TRUE(test::SpinUntil([&] { return overlay.size() == 2; }));
    EXPECT_EQ(overlay, (std::vector<std::string>{"block Please Wait", "unblock Please Wait"}));

    page_.reset();
    // The shutdown makes ReadFrame fail, which ends the companion's loop; joining before it would
    // wait forever.
    stream->Shutdown();
    companion.join();
    server.Stop();  // waits for the connection's end, so the next companion is admitted
    server.Start(socket);
  }
  // The handler refers to the local list, so it is removed before the test returns.
  StateManager::POSIsBusyEvent.Unsubscribe(subscription);
  server.Stop();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace velk
