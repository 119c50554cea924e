// The shell's start-up frames, its HOME steps (made once, however often HOME is entered), the
// alert sounds and the network-status toasts.
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>

#include "ViewsHarness.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "services/UDPEventManager.h"
#include "shell/Quendel.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

// Counts the calls to Play instead of making a sound, so a test can compare the number of plays
// exactly.
class CountingSound : public AlertSound {
 public:
  void Play() override { ++plays; }
  int plays = 0;
};

class ShellStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StateManager::ResetForTests();
    // The pause between repeated plays is cut to 1 ms, so that all repeats fit into the short
    // spins of the tests. It is set before the shell is made.
    Quendel::SetSoundGap(std::chrono::milliseconds(1));
    page_ = std::make_unique<test::ShownPage>("Quendel.qml");
    shell_ = page_->Root()->property("controller").value<Quendel*>();
    ASSERT_TRUE(shell_);
    // Logs each toast with its kind; a missing text is stored as an empty string. The handler
    // captures this fixture, so TearDown has to unsubscribe it.
    toasts_ = StateManager::ToastEvent.Subscribe(
        [this](const void*, NoticeType t, const std::optional<std::string>& text) { toastLog_.push_back({t, text.value_or("")}); });
  }
  // The toast handler goes first, as it writes into this fixture. The sounds and the caller-ID
  // starter are static and would outlive the test; a starter may hold a reference to a test's
  // local counter, so it must be cleared here.
  void TearDown() override {
    StateManager::ToastEvent.Unsubscribe(toasts_);
    page_.reset();
    Globals::SetOnlineOrderSound(nullptr);
    Globals::SetQROrderSound(nullptr);
    Quendel::SetCallerIdStarter(nullptr);
    StateManager::ResetForTests();
  }
  // The file and the state name must match in the same pass, so a frame that has changed only one
  // of the two does not count.
  bool FrameShows(const char* file, const char* name) {
    return test::SpinUntil([&] {
      return shell_->frameSource().fileName() == QString::fromLatin1(file) && shell_->frameName() == QString::fromLatin1(name);
    });
  }

  std::unique_ptr<test::ShownPage> page_;
  Quendel* shell_ = nullptr;
  SubscriptionId toasts_{};
  std::vector<std::pair<NoticeType, std::string>> toastLog_;
};

TEST_F(ShellStartupTest, EachStartUpStateShowsItsPageAndHomeRunsItsStepsFirst) {
  int callerIdStarts = 0;
  Quendel::SetCallerIdStarter([&] { ++callerIdStarts; });
  StateManager::SetSetupState(SETUP_STATE::INIT);
  EXPECT_TRUE(FrameShows("InitializationPage.qml", "INIT"));
  auto staff = std::make_shared<Staff>();
  StateManager::SetStaff(staff);
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
  // Entering FETCH_DATA clears the staff set just above. The test spins for it, as the change need
  // not be done when SetSetupState returns.
  EXPECT_TRUE(test::SpinUntil([] { return !StateManager::CurrentStaff(); }));  // signed out first
  StateManager::SetSetupState(SETUP_STATE::HOME);
  EXPECT_TRUE(test::SpinUntil([&] { return callerIdStarts == 1; }));
  // The real main page is expected only if it is built into the resources; otherwise the
  // placeholder stands in, still under the name HOME.
  EXPECT_TRUE(FrameShows(QFile::exists(":/VelkPos/MainPage.qml") ? "MainPage.qml" : "PlaceholderPage.qml", "HOME"));
  // A data reload enters HOME again: the steps run again.
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
  StateManager::SetSetupState(SETUP_STATE::HOME);
  EXPECT_TRUE(test::SpinUntil([&] { return callerIdStarts == 2; }));
  EXPECT_EQ(shell_->SecondDisplay(), nullptr);  // one screen: no customer window
}

TEST_F(ShellStartupTest, AlertSoundsPlayByTheTerminalSettingsAndOnlyOnceAfterAReload) {
  auto settings = std::make_shared<TerminalSetting>();
  settings->ShowOONotification = true;
  settings->NotificationPlayCount = 2;
  Globals::SetTerminalSettings(settings);
  auto oo = std::make_shared<CountingSound>();
  Globals::SetOnlineOrderSound(oo);
  for (int i = 0; i < 2; ++i) {  // HOME twice: the subscription is made once
    StateManager::SetSetupState(SETUP_STATE::HOME);
    test::Spin(std::chrono::milliseconds(30));
  }
  // A NotificationPlayCount of 2 gives 3 plays. If entering HOME twice had subscribed twice, the
  // count would go past 3, which the further 50 ms would bring to light.
  UDPEventManager::NotificationUpdateEvent.Raise(nullptr, NotificationEventArgs(std::nullopt, NotificationSound::OnlineOrder));
  EXPECT_TRUE(test::SpinUntil([&] { return oo->plays == 3; }));
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(oo->plays, 3);

  // A QR order with only the online-order sound loaded: nothing plays.
  UDPEventManager::NotificationUpdateEvent.Raise(nullptr, NotificationEventArgs(std::nullopt, NotificationSound::QROrder));
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(oo->plays, 3);

  // The settings object is shared with Globals, so the change holds for the next notification
  // without setting it again.
  settings->ShowOONotification = false;
  UDPEventManager::NotificationUpdateEvent.Raise(nullptr, NotificationEventArgs(std::nullopt, NotificationSound::OnlineOrder));
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(oo->plays, 3);
  Globals::SetTerminalSettings(nullptr);
}

TEST_F(ShellStartupTest, NetworkChangesSetTheFlagRecordAndToast) {
  using R = NetworkStatus::Reachability;
  struct Case {
    R reachability;
    bool connected;
    NoticeType toast;
    const char* key;
  };
  // Only Online counts as connected. Local gets a milder Info toast with its own text, while Site
  // is reported just like Disconnected.
  const Case cases[] = {
      {R::Online, true, NoticeType::Success, "InternetConnected"},
      {R::Local, false, NoticeType::Info, "LocalInternetConnectionOnly"},
      {R::Disconnected, false, NoticeType::Error, "NoInternetConnection"},
      {R::Site, false, NoticeType::Error, "NoInternetConnection"},
  };
  for (const auto& c : cases) {
    // Cleared in each round, so the size check below proves exactly one toast per change.
    toastLog_.clear();
    shell_->OnNetworkStatusChange(c.reachability);
    EXPECT_EQ(Globals::IsConnectedToInternet(), c.connected);
    ASSERT_EQ(toastLog_.size(), 1u);
    EXPECT_EQ(toastLog_[0].first, c.toast);
    EXPECT_EQ(toastLog_[0].second, Globals::GetTranslatedString(std::string(c.key)));
  }
}

}  // namespace
}  // namespace velk
