// Terminal set-up and the reference-data load against the in-process stand-ins: the cloud's
// demo log-in, the branch choice through a scripted dialog presenter, the terminal file, the
// loopback exemption, the load of the demo branch up to HOME, and the failures that end the
// application.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <fstream>
#include <sstream>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "data/TelemetrySink.h"
#include "model/Globals.h"
#include "model/InstallationSettings.h"
#include "model/LocalFolder.h"
#include "model/core/AppLanguage.h"
#include "model/core/Record.h"
#include "services/Bridge.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/ThemeManager.h"
#include "shell/Translations.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"
#include "shell/platform/AlertSounds.h"
#include "shell/startup/BranchSelect.h"
#include "shell/startup/InitializationPage.h"
#include "shell/startup/Setup.h"
#include "shell/startup/Splash.h"
#include "shell/startup/StartupExit.h"
#include "standins/BranchCatalog.h"
#include "standins/CloudServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using testing::ScopedPresenter;
using testing::ScriptedPresenter;
// gtest's Test has a member of that name.
using SetupPage = velk::Setup;

// The companion program's answer to every request: "result" true or false.
class AnsweringChannel final : public BridgeChannel {
 public:
  // The same answer is given for every request, so one channel stands for a companion that either
  // grants or refuses throughout.
  explicit AnsweringChannel(bool result) : result_(result) {}
  // Answers inside the call itself, before SendMessage returns, so a caller waiting for the reply
  // needs no second thread. An "arg" that is present must hold a string, since std::get throws for
  // another type.
  void SendMessage(const BridgeValueSet& request, ReplyHandler onReply) override {
    if (const auto* arg = request.Find("arg")) Args.push_back(std::get<std::string>(*arg));
    auto response = std::make_shared<BridgeResponse>();
    // The error text stays empty even when "result" is false, so a refusal can be read from
    // "result" alone.
    response->Message = BridgeValueSet{{"result", result_}, {"error", std::string()}};
    onReply(response, nullptr);
  }
  // One entry for each request that carried an "arg". An empty list tells a test that no such
  // request reached the companion.
  std::vector<std::string> Args;

 private:
  bool result_;
};

// Reads the file from disk instead of asking Globals, so the tests see what was really persisted.
// Null means the file could not be opened, which is how "nothing was stored" shows up.
std::shared_ptr<TerminalSetting> ReadTerminalFile() {
  std::ifstream in(LocalFolder::File("terminal"));
  if (!in) return nullptr;
  std::stringstream text;
  text << in.rdbuf();
  return json::Deserialize<std::shared_ptr<TerminalSetting>>(text.str());
}

// Looks for the text under any property key of the "POS" events, so a test does not depend on the
// key's name. Properties without a value are skipped.
bool HasPosStatus(const RecordingTelemetrySink& sink, const std::string& status) {
  for (const auto& e : sink.Events()) {
    if (e.Name != "POS") continue;
    for (const auto& [key, value] : e.Properties)
      if (value && *value == status) return true;
  }
  return false;
}

// The shared set-up of both pages: telemetry recorded, toasts collected, exits counted.
class StartupTest : public ::testing::Test {
 protected:
  // The resets come first, so that the hooks and subscriptions put in afterwards start from a
  // clean state manager. Several of them capture this fixture and must not be called once it is
  // gone.
  void SetUp() override {
    StateManager::ResetForTests();
    // The replacement wait completes at once, so state changes take no real time in the tests.
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    ThemeManager::ResetForTests();
    // Both copies of the terminal's settings go, the one in memory and the one on disk, so each
    // test starts as a terminal that was never set up. Removing a file that does not exist is no
    // error.
    Globals::SetTerminalSettings(nullptr);
    std::filesystem::remove(LocalFolder::File("terminal"));
    sink_ = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink_);
    StartupExit::SetHook([this] { ++exits_; });
    // Only error notices are kept. One without text is recorded as an empty string, so it still
    // counts.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Error) errors_.push_back(text.value_or(""));
    });
    // The whole sequence of overlay changes is kept, not just the latest, so a test can check both
    // how it began and how it ended.
    StateManager::POSIsBusyEvent.Subscribe([this](const void*, const BlockEventArgs& e) { overlay_.push_back(e.IsBlock); });
  }
  // The exit hook points into this fixture, so it is taken out before the members are destroyed.
  // The language goes back to English because a test may have switched it for the whole process.
  void TearDown() override {
    StartupExit::SetHook(nullptr);
    TelemetryService::SetSink(nullptr);
    Bridge::ResetForTests();
    StateManager::ResetForTests();
    ThemeManager::ResetForTests();
    Translations::ApplyLanguage("en-US");
  }

  std::shared_ptr<RecordingTelemetrySink> sink_;
  std::vector<std::string> errors_;
  std::vector<bool> overlay_;
  int exits_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Terminal set-up

class SetupPageTest : public StartupTest {
 protected:
  // The cloud has to be running before its base address is handed to the client. If it does not
  // start, the fatal assertion keeps the test body from running, while TearDown still runs.
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_TRUE(cloud_.Start());
    CommunicationCloud::ResetForTests();
    CommunicationCloud::SetNewServerIP(cloud_.BaseUrl());
    CommunicationOrder::ResetForTests();
  }
  // Undoes the set-up from the inside out: the server, then the two clients, and the shared base
  // last.
  void TearDown() override {
    cloud_.Stop();
    CommunicationCloud::ResetForTests();
    CommunicationOrder::ResetForTests();
    StartupTest::TearDown();
  }

  standins::CloudServer cloud_;
};

struct SetupCase {
  const char* Name;
  const char* Username;
  const char* Password;
  const char* Address;
  bool ChooseBranch;  // else the dialog closes without a choice
  bool Loopback;
  // Expected: the address stored (none: no file), the password box valid, the state reached.
  std::optional<std::string> Stored;
  // False only where the log-in is refused. A dialog closed without a choice leaves the box valid.
  bool PasswordValid;
  SETUP_STATE State;
  int Exits;
};

TEST_F(SetupPageTest, RegistrationStoresTheTerminalOnlyAfterAChoiceAndMovesOnWhenTheExemptionIsGranted) {
  const std::vector<SetupCase> cases = {
      {"trimmed address", "demo", "demo", "  192.168.1.20  ", true, true, "192.168.1.20", true, SETUP_STATE::FETCH_DATA, 0},
      {"blank address", "demo", "demo", "   ", true, true, "localhost", true, SETUP_STATE::FETCH_DATA, 0},
      {"trimmed user name", "  demo\t", "demo", "", true, true, "localhost", true, SETUP_STATE::FETCH_DATA, 0},
      {"password as typed", "demo", " demo ", "", true, true, std::nullopt, false, SETUP_STATE::SETUP_TERMINAL, 0},
      {"no choice", "demo", "demo", "", false, true, std::nullopt, true, SETUP_STATE::SETUP_TERMINAL, 0},
      {"loopback refused", "demo", "demo", "10.0.0.5:8080", true, false, "10.0.0.5:8080", true, SETUP_STATE::SETUP_TERMINAL, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The rows share one fixture, so whatever a row may leave behind is cleared here. Without
    // this, a file stored by one row would be found in a later row that expects none.
    std::filesystem::remove(LocalFolder::File("terminal"));
    // A successful row ends in FETCH_DATA, so the starting state has to be put back for the next
    // one.
    StateManager::SetSetupState(SETUP_STATE::SETUP_TERMINAL);
    exits_ = 0;
    overlay_.clear();
    sink_->Clear();
    auto channel = std::make_shared<AnsweringChannel>(c.Loopback);
    Bridge::SetConnection(channel);
    ScopedPresenter presenter;
    // Plays the user's part in the branch dialog. The list arrives as serialized text and the
    // first branch goes back in the serialized form too, with DiagResult::None because the choice
    // is carried by the parameter and not by a button.
    presenter->Then([&](const DialogRequest& request) {
      if (!c.ChooseBranch) return ScriptedPresenter::Closed();
      const auto list = BranchSelect::ListFromParameter(request.Arg("Parameter"));
      EXPECT_TRUE(list && !list->empty());
      return ScriptedPresenter::Button(DiagResult::None, BranchSelect::BranchParameter(*list->front()));
    });

    SetupPage page;
    page.viewModel()->SetUsername(QString::fromUtf8(c.Username));
    page.viewModel()->SetPassword(QString::fromUtf8(c.Password));
    page.viewModel()->SetLocalServer(QString::fromUtf8(c.Address));
    // Blocks until the whole click task has finished, so the checks below see its final state. The
    // presenter and its script, which refers to this row, stay alive until then.
    QCoro::waitFor(page.CheckBranch_ClickAsync());

    const auto stored = ReadTerminalFile();
    // Fatal on a mismatch, because the expected address is dereferenced below whenever a file was
    // found.
    ASSERT_EQ(stored != nullptr, c.Stored.has_value());
    if (stored) {
      EXPECT_EQ(stored->CompanyID, cloud_.CompanyID());
      EXPECT_EQ(stored->BranchID, cloud_.BranchID());
      EXPECT_EQ(stored->LocalServerIP, c.Stored);
      // The client uses it at once, with the port and scheme added.
      ASSERT_TRUE(CommunicationOrder::RestServer());
      // The client keeps its base address with one trailing "/".
      std::string composed = CommunicationOrder::ComposeAddress(*c.Stored);
      // The slash is added only when missing, so an address already composed with one does not end
      // in two.
      if (!composed.ends_with('/')) composed += '/';
      EXPECT_EQ(CommunicationOrder::RestServer()->BaseAddress(), composed);
    }
    EXPECT_EQ(page.viewModel()->IsPasswordValid(), c.PasswordValid);
    EXPECT_EQ(page.viewModel()->PasswordBrush(),
              c.PasswordValid ? SetupViewModel::NormalBrush() : ThemeManager::Resource(QStringLiteral("AlertText")));
    // Only the password box is marked after a refused log-in.
    EXPECT_TRUE(page.viewModel()->IsLocalServerValid());
    EXPECT_EQ(page.viewModel()->LocalServerBrush(), SetupViewModel::NormalBrush());
    EXPECT_EQ(StateManager::SetupState(), c.State);
    EXPECT_EQ(exits_, c.Exits);
    // Compares two booleans, so the status must be present in the refused row and absent in the
    // others. Clearing the sink for each row is what makes the absence meaningful.
    EXPECT_EQ(HasPosStatus(*sink_, "Unable to add loopback exception"), c.Exits == 1);
    // The overlay went up first and is down at the end.
    ASSERT_FALSE(overlay_.empty());
    EXPECT_TRUE(overlay_.front());
    EXPECT_FALSE(overlay_.back());
    // The companion must have been asked exactly when an address was stored. A row without a file,
    // such as "no choice", must leave it alone.
    EXPECT_EQ(channel->Args.empty(), !c.Stored.has_value());
    // The password is never written anywhere.
    std::ifstream file(LocalFolder::File("terminal"));
    // With no file the stream yields no text and the search finds nothing, so the check also holds
    // for rows that store nothing. As "demo" is both user name and password, one search covers
    // both.
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str().find("demo"), std::string::npos);
  }
}

// Calls InitAndValidate directly, without log-in or dialog, to isolate its own refusals.
TEST_F(SetupPageTest, UnusableAddressOrBranchWithoutIdsStoresNothing) {
  // The companion would grant the exemption, so a false result below cannot come from a refusal
  // there.
  Bridge::SetConnection(std::make_shared<AnsweringChannel>(true));
  SetupPage page;
  // An address the order-server client refuses marks the address box.
  page.viewModel()->SetLocalServer(QStringLiteral("myhttpserver"));
  auto branch = std::make_shared<Branch>();
  branch->ID = "b1";
  branch->CompanyID = "c1";
  // Both ids are filled in here, which leaves the address as the only reason to refuse.
  EXPECT_FALSE(QCoro::waitFor(page.viewModel()->InitAndValidate(branch)));
  EXPECT_FALSE(page.viewModel()->IsLocalServerValid());
  EXPECT_EQ(page.viewModel()->LocalServerBrush(), ThemeManager::Resource(QStringLiteral("AlertText")));
  EXPECT_FALSE(ReadTerminalFile());

  // An empty address is acceptable and falls back to "localhost", so from here on only the branch
  // can cause the refusal.
  page.viewModel()->SetLocalServer(QString());
  branch->CompanyID = "";
  EXPECT_FALSE(QCoro::waitFor(page.viewModel()->InitAndValidate(branch)));
  // A null branch is answered with false, just like one without a company id.
  EXPECT_FALSE(QCoro::waitFor(page.viewModel()->InitAndValidate(nullptr)));
  EXPECT_FALSE(ReadTerminalFile());
  EXPECT_FALSE(overlay_.back());
}

TEST_F(SetupPageTest, BranchChoiceTakesOneTapOnly) {
  BranchSelect select;
  std::vector<QString> chosen;
  QObject::connect(&select, &BranchSelect::navigate, [&](const QString& page, const QString& parameter) {
    EXPECT_EQ(page, QStringLiteral("BranchSelect"));
    chosen.push_back(parameter);
  });
  auto a = std::make_shared<Branch>();
  a->ID = "A";
  a->Name = "Uptown";
  auto b = std::make_shared<Branch>();
  b->ID = "B";
  b->Name = "Harbour";
  select.navigatedTo(QString::fromStdString(BranchSelect::ListParameter({a, b})));
  ASSERT_EQ(select.branches()->count(), 2);
  // A parameter that cannot be read leaves the list already shown as it was, so the count stays at
  // 2.
  select.navigatedTo(QStringLiteral("not a list"));
  EXPECT_EQ(select.branches()->count(), 2);

  // Index 1 is "Harbour" with ID "B". The tap on index 0 that follows must not emit a second
  // navigate, because the first one already disabled the list.
  select.selectionChange(1);
  select.selectionChange(0);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(select.listEnabled());
  // The choice travels as text, so reading it back shows that both the ID and the name survive the
  // round trip.
  const auto branch = BranchSelect::BranchFromParameter(chosen.front().toStdString());
  ASSERT_TRUE(branch);
  EXPECT_EQ(branch->ID, "B");
  EXPECT_EQ(branch->Name, "Harbour");
}

TEST_F(SetupPageTest, LanguageSwitchRebuildsThePageWithEmptyFields) {
  test::ShownPage shown("Setup.qml");
  auto* setup = shown.Root()->property("controller").value<SetupPage*>();
  ASSERT_TRUE(setup);
  setup->viewModel()->SetUsername(QStringLiteral("demo"));
  setup->viewModel()->SetLocalServer(QStringLiteral("10.0.0.9"));
  auto boxText = [&](const char* name) {
    auto* box = shown.Find(QString::fromLatin1(name));
    return box ? box->property("text").toString() : QStringLiteral("<none>");
  };
  // Shows that the box really follows the view model. Otherwise the empty text expected after the
  // switch would prove nothing.
  EXPECT_EQ(boxText("DatabaseBox"), QStringLiteral("10.0.0.9"));
  shown.Screenshot(QStringLiteral("setup-page"));
  const QString englishTitle = shown.Find(QStringLiteral("SetupTitle"))->property("text").toString();

  setup->languageChange();
  // Lets the event loop run, so that the rebuild is finished before the boxes are read. The
  // controller stays the same object throughout.
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_EQ(AppLanguage::PrimaryLanguageOverride(), "zh-Hant");
  EXPECT_EQ(boxText("UsernameBox"), QString());
  EXPECT_EQ(boxText("DatabaseBox"), QString());
  EXPECT_EQ(setup->viewModel()->Username(), QString());
  EXPECT_NE(shown.Find(QStringLiteral("SetupTitle"))->property("text").toString(), englishTitle);
  // A second call goes back to English, so the switch toggles between the two languages.
  setup->languageChange();
  EXPECT_EQ(AppLanguage::PrimaryLanguageOverride(), "en-US");
}

// ---------------------------------------------------------------------------------------------
// Reference data load

// Pictures without files: the placeholder for every image, no logos. Throws for the menu
// items' pictures when told to, which fails the menu steps.
class FakeImages final : public ImageHooks {
 public:
  void CacheImage(const Images&) override {
    if (FailCaching) throw std::runtime_error("disk full");
    ++Cached;
  }
  // A throw in here is kept in the returned task and surfaces where that task is awaited. The
  // company picture is spared, so that the failure hits the menu items and not the company step.
  QCoro::Task<std::string> GetImageAsync(const ImageList&, int32_t id, bool) override {
    if (FailItemPictures && id != CompanyImage) throw std::runtime_error("picture failed");
    co_return std::string("placeholder");
  }
  QCoro::Task<std::shared_ptr<BitmapImage>> GetImageAsBlackOrWhiteAsync(const ImageList&, int32_t, bool) override {
    co_return std::shared_ptr<BitmapImage>();
  }
  QCoro::Task<std::string> ToBase64Async(std::shared_ptr<const BitmapImage>) override { co_return std::string(); }

  static constexpr int32_t CompanyImage = 1;
  // Atomic, so the count stays right if pictures are cached from a worker thread.
  std::atomic<int> Cached{0};
  bool FailCaching = false;
  bool FailItemPictures = false;
};

// Keeps each logo handed over in order, so a test can check both the number of calls and their
// content.
class RecordingLogo final : public PrinterLogoHook {
 public:
  void InitLogo(const std::string& logo) override { Logos.push_back(logo); }
  std::vector<std::string> Logos;
};

class SplashPageTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    ASSERT_TRUE(server_.Start());
    CommunicationOrder::ResetForTests();
    ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(server_.BaseUrl()));
    // The reply is also forwarded to the companion service: nobody listens there.
    PeripheralService::SetAddress("http://127.0.0.1:1");
    BranchData::ResetForTests();
    // Both sounds are cleared, so finding them set after a load proves that this load set them.
    Globals::SetOnlineOrderSound(nullptr);
    Globals::SetQROrderSound(nullptr);
    // Removes the delay before the load, so these tests do not sit through it.
    SplashViewModel::SetWaitForTests([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // The images are shared with the page, but the logo hook is a bare pointer into this fixture
    // and has to outlive any load. The alert sounds use the real loader.
    SplashViewModel::SetServicesForTests([this] {
      return SplashViewModel::LoadServices{images_, &logo_, [] { AlertSounds::Load(); }};
    });
    Splash::SetFullScreenHookForTests([this] { ++fullScreen_; });
    InstallationSettings settings;
    settings.SupportPhone = "(555) 010-0199";
    Installation::SetCurrentForTests(settings);
  }
  // The hooks capture this fixture, so they are cleared before it goes. The server stops before
  // the client that talks to it is reset.
  void TearDown() override {
    SplashViewModel::SetWaitForTests(nullptr);
    SplashViewModel::SetServicesForTests(nullptr);
    Splash::SetFullScreenHookForTests(nullptr);
    Installation::SetCurrentForTests(std::nullopt);
    server_.Stop();
    PeripheralService::ResetForTests();
    CommunicationOrder::ResetForTests();
    BranchData::ResetForTests();
    StartupTest::TearDown();
  }

  standins::OrderServer server_{standins::BranchCatalog::DemoBranchText()};
  std::shared_ptr<FakeImages> images_ = std::make_shared<FakeImages>();
  RecordingLogo logo_;
  int fullScreen_ = 0;
};

// Showing the page is enough to start the load; the test never calls PrepareDataAsync itself.
TEST_F(SplashPageTest, DemoBranchLoadsWithItsStepCountsAndReachesHome) {
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
  const DateTime before = Globals::LastReload();
  test::ShownPage shown("Splash.qml");
  auto* splash = shown.Root()->property("controller").value<Splash*>();
  ASSERT_TRUE(splash);
  ASSERT_TRUE(test::SpinUntil([] { return StateManager::SetupState() == SETUP_STATE::HOME; }, std::chrono::seconds(20)));
  auto* vm = splash->viewModel();
  ASSERT_TRUE(vm->InitData());
  // One step for each image and each menu item, plus 34 fixed ones: 9 + 34 + 31 = 74. A step added
  // to or taken from the load changes the 34 here as well.
  const int total = int(vm->InitData()->Images.size()) + 34 + int(vm->InitData()->MenuItems.size());
  EXPECT_EQ(total, 9 + 34 + 31);
  EXPECT_EQ(vm->Progress_Total(), total);
  EXPECT_EQ(vm->Progress_Current(), total);
  // The progress timer can still be running when HOME is reached. Its final tick brings the text
  // to "Loading Data (74/74)" and the bar to 100, so both are read only after it stops.
  ASSERT_TRUE(test::SpinUntil([&] { return !vm->Timer().isActive(); }));
  EXPECT_EQ(vm->CurrentStatus(), QStringLiteral("Loading Data (%1/%1)").arg(total));
  EXPECT_EQ(vm->LoadingValue(), 100);
  EXPECT_FALSE(vm->ShowFail());
  EXPECT_FALSE(splash->failureShown());
  shown.Screenshot(QStringLiteral("splash-page"));

  const auto set = BranchData::Current();
  ASSERT_TRUE(set->CompanyDetails());
  EXPECT_FALSE(set->GetMenus().empty());
  EXPECT_EQ(images_->Cached, 9);
  EXPECT_EQ(logo_.Logos, std::vector<std::string>{""});
  // The cast gives null for a missing sound as well as for one of another type, and the assertion
  // below stops the test in either case.
  auto* online = dynamic_cast<QtAlertSound*>(Globals::OnlineOrderSound().get());
  auto* qr = dynamic_cast<QtAlertSound*>(Globals::QROrderSound().get());
  ASSERT_TRUE(online && qr);
  EXPECT_TRUE(online->Source().endsWith(QStringLiteral("oo_sound_bells.wav")));
  EXPECT_TRUE(qr->Source().endsWith(QStringLiteral("qr_sound.wav")));
  EXPECT_NE(Globals::LastReload(), before);
  EXPECT_EQ(fullScreen_, 1);
  EXPECT_EQ(exits_, 0);
  EXPECT_TRUE(HasPosStatus(*sink_, "Load Data"));
  EXPECT_TRUE(HasPosStatus(*sink_, "Load Menu"));
}

// The rows cover three kinds of bad reply: readable JSON that lacks a needed part, JSON cut off in
// the middle, and an HTTP error.
TEST_F(SplashPageTest, InvalidOrUnreadableReplyShowsTheFailureBoxAndClosingItEnds) {
  struct Case {
    const char* Name;
    int Status;
    std::string Body;
  };
  const std::vector<Case> cases = {
      {"no display settings", 200, R"({"Company": {"ID": "c"}, "PosOtherSetting": {}, "TipsSetting": {}})"},
      {"not branch data", 200, "{\"Menus\": 17"},
      {"server error", 500, "boom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    exits_ = 0;
    server_.InjectFault("GET", "/api/data", standins::Fault::Refuse(c.Status, c.Body));
    StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
    test::ShownPage shown("Splash.qml");
    auto* splash = shown.Root()->property("controller").value<Splash*>();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(test::SpinUntil([&] { return splash->failureShown(); }, std::chrono::seconds(10)));
    auto* box = shown.Find(QStringLiteral("FailureBox"));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(shown.Find(QStringLiteral("FailureTitle"))->property("text").toString(), QStringLiteral("Failed to retrieve data"));
    EXPECT_EQ(shown.Find(QStringLiteral("FailureText"))->property("text").toString(),
              QStringLiteral("Please try launching this application again. If this error persists please contact VelkPOS "
                             "at (555) 010-0199"));
    // Showing the box must not end the application. The exit comes only from the tap on its
    // button.
    EXPECT_EQ(exits_, 0);
    shown.Tap(shown.Find(QStringLiteral("FailureOkButton")));
    EXPECT_EQ(exits_, 1);
    EXPECT_EQ(StateManager::SetupState(), SETUP_STATE::FETCH_DATA);
    server_.ClearFaults();
  }
  // None of the three replies may leave partial data behind as the current set.
  EXPECT_FALSE(BranchData::Current()->CompanyDetails());
}

// The exception is thrown while pictures are cached. That waitFor returns at all is part of the
// check, since a failure lost on the way would leave it waiting.
TEST_F(SplashPageTest, WorkerFailureEndsAsTheFailureMessageNotAHang) {
  images_->FailCaching = true;
  Splash splash;
  QCoro::waitFor(splash.PrepareDataAsync());
  EXPECT_TRUE(splash.viewModel()->ShowFail());
  EXPECT_TRUE(splash.failureShown());
  // The timer has to stop on failure too, or the bar would go on creeping behind the failure box.
  EXPECT_FALSE(splash.viewModel()->Timer().isActive());
  EXPECT_NE(StateManager::SetupState(), SETUP_STATE::HOME);
  EXPECT_FALSE(BranchData::Current()->CompanyDetails());
}

// Three loads in a row: one that fails with nothing loaded before, one that succeeds, and a reload
// that fails. Only the last has a previous set to fall back on, so it reaches HOME.
TEST_F(SplashPageTest, MenuFailureOnReloadKeepsThePreviousSetAndSaysSo) {
  // A first load whose menu steps fail has nothing to go on with.
  images_->FailItemPictures = true;
  {
    Splash splash;
    QCoro::waitFor(splash.PrepareDataAsync());
    EXPECT_TRUE(splash.failureShown());
  }
  images_->FailItemPictures = false;
  {
    Splash splash;
    QCoro::waitFor(splash.PrepareDataAsync());
    ASSERT_EQ(StateManager::SetupState(), SETUP_STATE::HOME);
  }
  const auto previous = BranchData::Current();
  const auto menus = previous->GetMenus().size();
  // The first failed load may have raised notices of its own, and only those of the reload are to
  // be counted.
  errors_.clear();
  images_->FailItemPictures = true;
  // The state is still HOME from the load before. Without this, the check for HOME below would
  // pass even if the reload did nothing.
  StateManager::SetSetupState(SETUP_STATE::FETCH_DATA);
  Splash reload;
  QCoro::waitFor(reload.PrepareDataAsync());
  EXPECT_EQ(StateManager::SetupState(), SETUP_STATE::HOME);
  EXPECT_FALSE(reload.failureShown());
  // Compares the pointers, so the very same set must still be current. The menu count is checked
  // as well, because a change made inside that set would leave the pointer equal.
  EXPECT_EQ(BranchData::Current(), previous);
  EXPECT_EQ(BranchData::Current()->GetMenus().size(), menus);
  EXPECT_EQ(errors_, std::vector<std::string>{Globals::GetTranslatedString(std::string("MenuLoadKeptPrevious"))});
  EXPECT_TRUE(HasPosStatus(*sink_, "Menu Load Error: the previous menus stay in use"));
}

TEST(SplashFailure, TheSentenceNamesTheSupportNumberOrEndsBeforeAt) {
  const QString named = QStringLiteral(
      "Please try launching this application again. If this error persists please contact VelkPOS at (555) 010-0199");
  const QString unnamed =
      QStringLiteral("Please try launching this application again. If this error persists please contact VelkPOS.");
  struct Case {
    std::optional<std::string> Phone;
    QString Expected;
  };
  // The number is trimmed before use, so one with blanks around it gives the same sentence, and
  // one of only blanks counts as missing.
  const std::vector<Case> cases = {
      {"(555) 010-0199", named}, {" (555) 010-0199 ", named}, {std::nullopt, unnamed}, {"", unnamed}, {"  ", unnamed}};
  for (const auto& c : cases) {
    InstallationSettings settings;
    settings.SupportPhone = c.Phone;
    Installation::SetCurrentForTests(settings);
    EXPECT_EQ(Splash().failureText(), c.Expected) << c.Phone.value_or("<none>");
  }
  Installation::SetCurrentForTests(std::nullopt);
}

// A start-up page that goes away while its task waits (for the companion's connection, for the
// load's start delay) ends that task with it, before any further event: nothing stays suspended
// for an event loop that may never run again.
TEST(StartupPageLifetime, APageThatGoesAwayEndsItsWaitingTask) {
  InitializationPage::ResetForTests();
  // Puts the real start delay back, so the data load is still waiting when its page is deleted.
  SplashViewModel::SetWaitForTests(nullptr);
  Bridge::ResetForTests();  // no companion: the welcome page waits for one
  struct Case {
    const char* Name;
    // Returns a page the caller owns and has to delete.
    std::function<QObject*()> Start;
  };
  const std::vector<Case> cases = {
      {"welcome page", [] {
         auto* page = new InitializationPage;
         page->ready();
         return static_cast<QObject*>(page);
       }},
      {"data load", [] {
         auto* page = new Splash;
         page->navigatedTo();
         return static_cast<QObject*>(page);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Counted afresh for each row, so tasks that were already running do not disturb the
    // comparison.
    const int before = LaunchedTasksRunning();
    QObject* page = c.Start();
    test::Spin(std::chrono::milliseconds(20));
    EXPECT_EQ(LaunchedTasksRunning(), before + 1);
    // A direct delete instead of deleteLater: the task has to be gone when the destructor returns,
    // without the event loop turning once more.
    delete page;
    EXPECT_EQ(LaunchedTasksRunning(), before);
  }
}

TEST(SplashProgress, BarCreepsWhileAStepRunsAndJumpsWhenOneEnds) {
  struct Case {
    double Value;
    int Current, Last, Total;
    double Expected;
  };
  // A fixed number takes the place of the varying jump, so the result can be compared exactly.
  const auto jump = [] { return 77; };
  const std::vector<Case> cases = {
      {10, 5, 5, 74, 11},    // nothing done since the last tick: creeps, without a cap
      {130, 5, 5, 74, 131},  //
      {10, 6, 5, 74, 77},    // a step ended: jumps to 51..99 from 50 or below
      {50, 6, 5, 74, 77},    //
      {51, 6, 5, 74, 0},     // and to 0 from above 50
      {33, 74, 73, 74, 100}, // complete
      {33, 80, 80, 74, 100},
  };
  // Completion is decided first: with 80 of 74 steps done and none since the last tick, 33 goes to
  // 100 and not to 34. The values are small whole numbers, so comparing doubles for equality is
  // exact.
  for (const auto& c : cases)
    EXPECT_EQ(SplashViewModel::NextLoadingValue(c.Value, c.Current, c.Last, c.Total, jump), c.Expected)
        << c.Value << " " << c.Current << "/" << c.Total;
}

}  // namespace
}  // namespace velk
