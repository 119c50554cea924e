// The home page against the order-server and companion-service stand-ins: the buttons through
// the permission prompt, the exit button, what showing the page does, and the layout.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/SettingsFile.h"
#include "services/CommunicationOrder.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/PageRegistry.h"
#include "shell/Quendel.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "shell/main/HomePage.h"
#include "shell/startup/StartupExit.h"
#include "standins/BranchCatalog.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using nlohmann::json;

// Used for the terminal settings in SetUp and for the entries of the layout test, so both carry
// the same branch ID.
constexpr const char* DemoBranchID = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
constexpr int ManagerID = 1;  // "1234": every permission, no clock-in
constexpr int WaiterID = 2;   // takes orders, no cash drawer

// Looks the text up in the loaded resource, so expected button labels are compared in whatever
// language is installed and not against fixed English.
QString Tr(const char* key) { return QString::fromStdString(Globals::GetTranslatedString(std::string(key))); }

// The demo branch with its layout replaced (null: kept).
std::string DemoWithLayout(const json& layout) {
  // The text is parsed afresh on every call, so changes made to the JSON here do not reach another
  // caller.
  auto branch = json::parse(standins::BranchCatalog::DemoBranchText());
  // Null means "keep the demo layout". An empty array is not null: it would replace the layout
  // with one that has no entries.
  if (!layout.is_null()) branch["PosHomeSetting"] = layout;
  return branch.dump();
}

// The demo layout, with the sale button (hidden there) shown, so every button can be tapped.
std::string DemoWithEveryButton() {
  auto branch = json::parse(standins::BranchCatalog::DemoBranchText());
  // Assigning through operator[] also adds the field to an entry that lacks it, so a missing
  // IsVisible ends up as true as well.
  for (auto& entry : branch["PosHomeSetting"]) entry["IsVisible"] = true;
  return branch.dump();
}

// Staff, POS state, branch and terminal settings are global to the process. SetUp puts them into a
// known state with the manager signed in at HOME, and TearDown clears what it installed. Tests
// show a page with Show, which stores it in page_, and Tap works on that stored page.
class HomePageTest : public testing::OrderServerFixture {
 protected:
  // SetUp loads this text into BranchData. A test that wants another layout calls LoadBranch again
  // before Show.
  std::string BranchText() const override { return DemoWithEveryButton(); }

  void SetUp() override {
    DialogManager::ResetForTests();
    // Keeps a loader that is already installed and falls back to English only when there is none.
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    OrderServerFixture::SetUp();
    // The busy overlay settles at once (a test that watches it paint restores the real wait).
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without the
    // companion. TearDown still runs.
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    // The fixture keeps a share of the object given to Globals, so a test can change a field
    // afterwards. The greeting test flips HomeLogout this way between its cases.
    terminal_ = std::make_shared<TerminalSetting>();
    terminal_->BranchID = DemoBranchID;
    // The greeting test expects one pole display write and one terminal text for each page shown,
    // so a line display and a card terminal have to be configured here.
    terminal_->LineDisplayPort = "COM3";
    terminal_->LineDisplayCommandSet = "epson";
    terminal_->CreditTerminalType = CreditTerminalType::CardConnect;
    Globals::SetTerminalSettings(terminal_);
    LoadBranch(BranchText());
    // GetStaff reads from BranchData, so the branch has to be loaded before this.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    StateManager::SetPOSState(POS_STATE::HOME);
    // The hook counts exit calls instead of ending the test process. The replaced hook is kept so
    // that TearDown can put it back.
    previousExit_ = StartupExit::SetHook([this] { ++exits_; });
  }
  void TearDown() override {
    // The page goes first, while the servers and the global state it is connected to still exist.
    page_.reset();
    StartupExit::SetHook(previousExit_);
    OrderServerFixture::TearDown();
    http::CloseIdleConnections();
    companion_.Stop();
    PeripheralService::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
    BranchData::ResetForTests();
    DialogManager::ResetForTests();
  }

  // ASSERT_TRUE returns from this helper alone. The calling test records the failure but carries
  // on with its next line.
  static void LoadBranch(const std::string& text) {
    const auto loaded = BranchData::Load(text);
    ASSERT_TRUE(loaded.Ok) << loaded.Error;
  }

  // The new page is built before the assignment destroys the previous one, so a second Show has
  // both alive for a moment. The returned controller belongs to the page: it is valid until the
  // next Show or reset, and null when the root has no controller of this type, which is why
  // callers that use it assert it first.
  HomePage* Show() {
    page_ = std::make_unique<test::ShownPage>("HomePage.qml");
    return page_->Root()->property("controller").value<HomePage*>();
  }
  // A missing or hidden button is reported as a failure by name, so a tap that could not reach its
  // button is not mistaken for a tap without effect.
  void Tap(const char* name) {
    QQuickItem* item = page_->Find(QString::fromLatin1(name));
    ASSERT_TRUE(item) << name;
    ASSERT_TRUE(item->isVisible()) << name;
    page_->Tap(item);
  }
  // The path is compared as a whole, so requests to longer paths below /api/Order are not counted.
  // Requests made before the last ClearRequests are not included.
  std::vector<standins::RecordedRequest> OrderCreations() {
    std::vector<standins::RecordedRequest> found;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == "/api/Order") found.push_back(r);
    return found;
  }
  // Back to HOME with no current order, for the next case of a table.
  static void BackHome() {
    OrderManager::ResetForTests();
    StateManager::SetPOSState(POS_STATE::HOME);
  }
  // A member holding only the right to take orders.
  static std::shared_ptr<Staff> OrderTaker() {
    // The right is set on a role, and InitPermissions carries it over to the member. Tests use
    // this member to show that one of two required rights still leads to the prompt.
    auto role = std::make_shared<StaffType>();
    role->TakeOrder = true;
    auto member = std::make_shared<Staff>(std::string("Tom"));
    member->InitPermissions(std::vector{role});
    return member;
  }

  standins::CompanionServiceServer companion_;
  std::shared_ptr<TerminalSetting> terminal_;
  // Empty until Show is called. Resetting it destroys the page, which the subscription test uses
  // to see the page unsubscribe.
  std::unique_ptr<test::ShownPage> page_;
  // What SetHook returned in SetUp, handed back to it in TearDown.
  std::function<void()> previousExit_;
  // Number of times the exit hook ran in the current test.
  int exits_ = 0;
};

// Each row sets who is signed in, which passcode is typed and whether the server refuses, then
// checks the number of prompts, the POS state, the current order and the requests sent. A row that
// should create nothing must also leave the page at HOME.
TEST_F(HomePageTest, NewOrderButtonsCreateTheOrderThroughThePermissionPrompt) {
  const auto member = [](int id) { return BranchData::GetStaff(id); };
  struct Case {
    const char* name;
    const char* button;
    const char* orderType;
    // Null stands for nobody signed in, which leads to the prompt just as a member without rights
    // does.
    std::shared_ptr<Staff> signedIn;
    std::optional<std::string> typed;  // the passcode answer; none: the prompt is closed
    bool prompted;
    bool created;
    // Defaults to false so that just the refusal row has to give it.
    bool serverRefuses = false;
  };
  const Case cases[] = {
      {"stay, holder signed in", "stayButton", "stay", member(ManagerID), std::nullopt, false, true},
      {"to go, holder signed in", "togoButton", "to go", member(ManagerID), std::nullopt, false, true},
      {"sale, holder signed in", "saleButton", "sale", member(ManagerID), std::nullopt, false, true},
      {"member without rights, manager authorises", "stayButton", "stay", std::make_shared<Staff>(std::string("Ann")),
       "1234", true, true},
      {"nobody signed in, prompt closed", "togoButton", "to go", nullptr, std::nullopt, true, false},
      {"member without rights, prompt closed", "saleButton", "sale", std::make_shared<Staff>(std::string("Ann")),
       std::nullopt, true, false},
      {"order server refuses", "stayButton", "stay", member(ManagerID), std::nullopt, false, false, true},
  };
  // One page serves all rows. BackHome and the clearing calls below undo what a row left behind,
  // and the page has to follow the staff changes while it is shown.
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackHome();
    StateManager::SetStaff(c.signedIn);
    // Requests, faults and toasts are cleared for each row because the checks below use totals
    // such as exactly one creation.
    Server().ClearRequests();
    Server().ClearFaults();
    if (c.serverRefuses) Server().InjectFault("POST", "/api/Order", standins::Fault::Refuse(400, "Closed for the day"));
    Toasts.clear();
    ScopedPresenter presenter;
    // Without a queued answer the prompt counts as closed by the user.
    if (c.typed) presenter->Then(ScriptedPresenter::Passcode(*c.typed));

    Tap(c.button);
    // Gives an unwanted prompt or request time to show up. Something that should not happen cannot
    // be waited for, so a short fixed spin stands in.
    test::Spin(std::chrono::milliseconds(20));

    EXPECT_EQ(presenter->Requests.size(), c.prompted ? 1u : 0u);
    if (c.created) {
      // The state changes once the server has answered, so it is polled. ASSERT is used because
      // the lines below need the order.
      ASSERT_TRUE(test::SpinUntil([] { return StateManager::CurrentPOSState() == POS_STATE::ORDER; }));
      const auto order = OrderManager::CurrentOrder();
      ASSERT_TRUE(order);
      EXPECT_EQ(order->OrderType, c.orderType);
      const auto sent = OrderCreations();
      // Stops here when the count is wrong, since sent[0] is read below.
      ASSERT_EQ(sent.size(), 1u);
      std::string type = c.orderType;
      // The query is compared in its encoded form: "to go" becomes "to%20go", while "stay" and
      // "sale" have no space and stay as they are. One replacement is enough for these types.
      if (const auto space = type.find(' '); space != std::string::npos) type.replace(space, 1, "%20");
      // One guest, no customer, name, phone or address, no delivery fee.
      const std::string rest = "&order_type=" + type +
                               "&guests=1&customer_id&customer_name&customer_phone&customer_address&delivery_fee=0";
      // The parameters are searched for as one run, so their order matters, while what precedes
      // order_type is left open. A request without a query fails here with its target printed.
      EXPECT_NE(sent[0].Query.value_or("").find(rest), std::string::npos) << sent[0].Target;
      EXPECT_TRUE(StateManager::NavigationParam().empty());
    } else {
      EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
      EXPECT_FALSE(OrderManager::CurrentOrder());
      // A refused order did reach the server, so one request is expected. A closed prompt must
      // stop the action before a request is sent.
      EXPECT_EQ(OrderCreations().size(), c.serverRefuses ? 1u : 0u);
      EXPECT_EQ(Toasts.empty(), !c.serverRefuses);  // the refusal is the order client's toast
    }
  }
}

// The home page inside the shell, whose layers hold the busy overlay and the toast cards.
TEST_F(HomePageTest, ANewOrderWaitsBehindThePaintedOverlayAndAServerWithoutAnswerIsNamed) {
  using namespace std::chrono_literals;
  StateManager::SetSettleWait(nullptr);  // the real settle time: the overlay must reach the screen
  http::Limits limits = CommunicationOrder::DefaultLimits();
  // With the stall limit cut to one second, the call to the silent server gives up well inside the
  // ten seconds allowed for the toast below.
  limits.Stall = 1s;
  CommunicationOrder::ResetForTests(limits);
  const QString noAnswer = QString::fromStdString(CommunicationOrder::NoAnswerText());
  const struct {
    const char* name;
    bool listening;  // false: nothing listens at the address
  } cases[] = {{"the server never answers", true}, {"nothing listens", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackHome();
    ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(c.listening ? Server().BaseUrl() : "http://127.0.0.1:1"));
    Server().ClearFaults();
    // Matters for the first case alone. In the second the client talks to an address where this
    // server does not listen, so the fault is not met.
    Server().InjectFault("POST", "/api/Order", standins::Fault::NeverAnswer());
    test::ShownPage shell("Quendel.qml");
    auto* quendel = shell.Root()->property("controller").value<Quendel*>();
    ASSERT_TRUE(quendel);
    // The home page is loaded into the shell's frame here, so its buttons exist only after
    // loading, which the wait below allows for.
    quendel->SetFrame(ModuleUrl(QStringLiteral("HomePage.qml")), QString());
    ASSERT_TRUE(test::SpinUntil([&] { return shell.Find("stayButton") && shell.Find("stayButton")->isVisible(); }));

    // Sampled when the creation reaches the server, while the UI thread waits for the answer.
    std::atomic<bool> overlayPainted{false}, paintedBeforeTheCall{false};
    // A direct connection runs the lambda on the thread that emits frameSwapped, which is the
    // render thread under Qt's threaded render loop. A queued one would run after the UI thread
    // returned to its event loop, too late for the sample. The flags are atomic because several
    // threads touch them.
    QObject::connect(
        shell.Window(), &QQuickWindow::frameSwapped, quendel,
        [&] {
          if (quendel->blockVisible()) overlayPainted = true;
        },
        Qt::DirectConnection);
    // Taken before the tap, so that the watcher wakes on a request that comes after this count and
    // not on one the page sent while loading.
    const std::size_t before = Server().RequestCount();
    // The sample needs its own thread because the UI thread is busy with the call at that moment.
    // When nothing listens, the condition is false at once and the thread ends without sampling.
    std::thread watcher([&] {
      if (c.listening && Server().WaitForRequests(before + 1, 10s)) paintedBeforeTheCall = overlayPainted.load();
    });
    shell.Tap(shell.Find("stayButton"));
    // The result is stored and checked after the join. An ASSERT here would leave the test with
    // the thread still joinable, and destroying a joinable std::thread terminates the process.
    const bool toasted = test::SpinUntil(
        [&] {
          const auto cards = shell.FindAll("modalNotice");
          return !cards.isEmpty() && cards.last()->property("noticeText").toString() == noAnswer;
        },
        10s);
    // After the join the watcher has finished writing, so the flag read below is final.
    watcher.join();

    EXPECT_TRUE(toasted);
    if (c.listening) EXPECT_TRUE(paintedBeforeTheCall);
    // The overlay has to go away after a failed call too, or the shell would stay blocked.
    EXPECT_TRUE(test::SpinUntil([&] { return !quendel->blockVisible(); }));
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
    EXPECT_FALSE(OrderManager::CurrentOrder());
    if (c.listening) shell.Screenshot("home-order-server-no-answer");
  }
}

// These buttons only navigate. Pick-up and delivery lead to the same state and differ in the
// OrderType parameter, while the floor plan and the online orders carry no such parameter.
TEST_F(HomePageTest, TakeOutAndTableButtonsOpenTheirPagesWithoutAnOrder) {
  struct Case {
    const char* name;
    const char* button;
    std::shared_ptr<Staff> signedIn;
    std::optional<std::string> typed;
    bool prompted;
    POS_STATE expected;
    // Compared directly with the optional from GetNavigationParam, so no value means the parameter
    // must be absent.
    std::optional<std::string> orderTypeParam;
  };
  const auto manager = BranchData::GetStaff(ManagerID);
  const Case cases[] = {
      {"pick-up", "pickupButton", manager, std::nullopt, false, POS_STATE::PICKUPDELIVERY, "pickup"},
      {"delivery", "deliveryButton", manager, std::nullopt, false, POS_STATE::PICKUPDELIVERY, "delivery"},
      {"pick-up refused", "pickupButton", nullptr, std::nullopt, true, POS_STATE::HOME, std::nullopt},
      {"dine-in, both held", "dineinButton", manager, std::nullopt, false, POS_STATE::FLOORPLAN, std::nullopt},
      {"online, both held", "onlineOrderButton", manager, std::nullopt, false, POS_STATE::ONLINEORDER, std::nullopt},
      // Taking orders alone is not enough for the tables: the prompt asks for both.
      {"dine-in, orders only, closed", "dineinButton", OrderTaker(), std::nullopt, true, POS_STATE::HOME, std::nullopt},
      {"dine-in, orders only, manager", "dineinButton", OrderTaker(), "1234", true, POS_STATE::FLOORPLAN, std::nullopt},
      {"online, orders only, closed", "onlineOrderButton", OrderTaker(), std::nullopt, true, POS_STATE::HOME,
       std::nullopt},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BackHome();
    StateManager::SetStaff(c.signedIn);
    Server().ClearRequests();
    ScopedPresenter presenter;
    if (c.typed) presenter->Then(ScriptedPresenter::Passcode(*c.typed));

    Tap(c.button);
    // No order call is expected from these buttons, so the same short spin serves both outcomes
    // and the state is read straight after it.
    test::Spin(std::chrono::milliseconds(20));

    EXPECT_EQ(presenter->Requests.size(), c.prompted ? 1u : 0u);
    EXPECT_EQ(StateManager::CurrentPOSState(), c.expected);
    EXPECT_EQ(StateManager::GetNavigationParam("OrderType"), c.orderTypeParam);
    EXPECT_TRUE(OrderCreations().empty());
    EXPECT_FALSE(OrderManager::CurrentOrder());
  }
}

TEST_F(HomePageTest, NoSaleOpensTheDrawerOnlyWithItsPermission) {
  Show();
  StateManager::SetStaff(BranchData::GetStaff(WaiterID));
  {
    // The inner block ends this presenter before the manager's one is installed, so the two
    // request lists stay apart.
    ScopedPresenter presenter;  // closed without a passcode
    Tap("noSaleButton");
    // Leaves a wrongly sent drawer request time to reach the companion before the count is read.
    test::Spin(std::chrono::milliseconds(100));
    EXPECT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(companion_.DrawerOpenings(), 0);
  }
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  ScopedPresenter presenter;
  Tap("noSaleButton");
  // The count is not reset between the taps, so reaching exactly 1 also means that the waiter's
  // tap opened nothing.
  EXPECT_TRUE(test::SpinUntil([&] { return companion_.DrawerOpenings() == 1; }));
  EXPECT_TRUE(presenter->Requests.empty());
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
}

TEST_F(HomePageTest, ClockButtonRunsTheInstalledHandlerOnly) {
  Show();
  Tap("clockButton");  // nothing installed: nothing happens
  int runs = 0;
  // The handler is installed after Show and still runs, so the page looks it up at the tap. It
  // refers to the local counter, so the previous handler has to be put back before this body ends.
  const auto previous = HomePage::SetClockInHandler([&]() -> QCoro::Task<> {
    ++runs;
    co_return;
  });
  Tap("clockButton");
  EXPECT_TRUE(test::SpinUntil([&] { return runs == 1; }));
  HomePage::SetClockInHandler(previous);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
}

TEST_F(HomePageTest, ExitLogsOutFirstThenSavesTheSettingsAndQuits) {
  const auto settingsFile = LocalFolder::File(SettingsFile::FileName);
  // Removes a file left by an earlier run, so that its presence further down can be blamed on this
  // test. Removing a missing file is not an error.
  std::filesystem::remove(settingsFile);
  // A recognisable value to look for in the saved file at the end.
  Globals::SetFilterString("language", "zh-Hant");
  HomePage* home = Show();
  ASSERT_TRUE(home);
  QQuickItem* exitButton = page_->Find("exitButton");
  ASSERT_TRUE(exitButton);
  EXPECT_EQ(home->exitKey(), "LogoutText/Text");
  EXPECT_EQ(home->exitGlyph(), QString(QChar(0xF30B)));
  EXPECT_EQ(exitButton->property("text").toString(), Tr("LogoutText/Text"));

  // With somebody signed in, the first tap just signs out: the button turns into the exit button,
  // the hook has not run and no settings file exists yet.
  page_->Tap(exitButton);
  EXPECT_FALSE(StateManager::CurrentStaff());
  EXPECT_EQ(home->exitKey(), "ExitText/Text");
  EXPECT_EQ(home->exitGlyph(), QString(QChar(0xF305)));
  EXPECT_EQ(exitButton->property("text").toString(), Tr("ExitText/Text"));
  EXPECT_EQ(exits_, 0);
  EXPECT_FALSE(std::filesystem::exists(settingsFile));

  // Nobody is signed in now, so the same button saves the settings and calls the exit hook.
  page_->Tap(exitButton);
  EXPECT_EQ(exits_, 1);
  std::ifstream in(settingsFile);
  std::stringstream text;
  // If the file was not written, nothing is copied, the text stays empty and the search below
  // fails.
  text << in.rdbuf();
  EXPECT_NE(text.str().find("zh-Hant"), std::string::npos) << text.str();
}

TEST_F(HomePageTest, ExitButtonFollowsSignInsWhileShownAndStopsListeningWhenGone) {
  // Taken before the page exists, so the checks below measure the page's own subscription whatever
  // else is listening.
  const auto before = StateManager::StaffChangedEvent.SubscriberCount();
  HomePage* home = Show();
  ASSERT_TRUE(home);
  StateManager::SetStaff(nullptr);
  EXPECT_TRUE(test::SpinUntil([&] { return home->exitKey() == "ExitText/Text"; }));
  StateManager::SetStaff(BranchData::GetStaff(WaiterID));
  EXPECT_TRUE(test::SpinUntil([&] { return home->exitKey() == "LogoutText/Text"; }));
  // Still one more after two staff changes, so the page does not subscribe again when it updates.
  EXPECT_EQ(StateManager::StaffChangedEvent.SubscriberCount(), before + 1);
  page_.reset();
  EXPECT_EQ(StateManager::StaffChangedEvent.SubscriberCount(), before);
  StateManager::SetStaff(nullptr);  // nobody left to call
}

TEST_F(HomePageTest, ShowingThePageGreetsReadsTheSyncAndSignsOutWhenSetSo) {
  // Two hours old is well under the one-day limit. The value depends on the clock, so that row
  // leaves the shown text unchecked and looks at the warning instead.
  const std::string recent = DateTime::Now().AddHours(-2).ToString("yyyy-MM-ddTHH:mm:ss");
  struct Case {
    const char* name;
    bool homeLogout;
    std::optional<standins::Fault> syncReply;  // none: the stand-in's own (an old date)
    QString shown;                              // empty: not checked
    bool warning;
  };
  // A failed call and an unreadable answer end alike: the smallest date is shown, 1/1/0001
  // 12:00:00 AM, and it counts as stale, so the warning appears.
  const Case cases[] = {
      {"old sync, stays signed in", false, std::nullopt, "5/1/2024 6:00:00 AM", true},
      {"recent sync, signed out", true, standins::Fault::Refuse(200, "\"" + recent + "\""), "", false},
      {"server fails", false, standins::Fault::Refuse(500, "boom"), "1/1/0001 12:00:00 AM", true},
      {"not a date", true, standins::Fault::Refuse(200, "\"soon\""), "1/1/0001 12:00:00 AM", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    terminal_->HomeLogout = c.homeLogout;
    // A previous row may have signed the manager out, so the sign-in is repeated.
    StateManager::SetStaff(BranchData::GetStaff(ManagerID));
    Server().ClearFaults();
    // Refuse with status 200 serves as a way to give a chosen answer. The body is a JSON string,
    // so the quotes are part of it.
    if (c.syncReply) Server().InjectFault("GET", "/api/Analytics/last-sync-time", *c.syncReply);
    // The companion's lists grow over the rows, so the checks compare with the lengths from before
    // the page was shown.
    const auto poleBefore = companion_.PoleDisplayWrites().size();
    const auto textsBefore = companion_.TerminalTexts().size();

    HomePage* home = Show();
    ASSERT_TRUE(home);

    // Read without a wait: the sign-out has to be done by the time Show returns.
    EXPECT_EQ(StateManager::CurrentStaff() == nullptr, c.homeLogout);
    EXPECT_EQ(home->exitKey(), c.homeLogout ? "ExitText/Text" : "LogoutText/Text");
    if (!c.shown.isEmpty()) {
      EXPECT_EQ(home->lastSyncText(), c.shown);
    }
    EXPECT_EQ(page_->Find("lastSyncText")->property("text").toString(), home->lastSyncText());
    EXPECT_EQ(home->syncWarning(), c.warning);
    EXPECT_EQ(page_->Find("syncWarnBox")->isVisible(), c.warning);
    const auto pole = companion_.PoleDisplayWrites();
    // Exactly one greeting per page shown. The ASSERT also guards back() against an empty list.
    ASSERT_EQ(pole.size(), poleBefore + 1);
    EXPECT_EQ(pole.back().Line1, "Welcome to Lakeside Noodle House");
    // The "?" tells a missing second line from an empty one: the line has to be sent, and sent
    // empty.
    EXPECT_EQ(pole.back().Line2.value_or("?"), "");
    const auto texts = companion_.TerminalTexts();
    ASSERT_EQ(texts.size(), textsBefore + 1);
    EXPECT_EQ(texts.back(), "Lakeside Noodle House - Downtown");
  }
}

TEST_F(HomePageTest, LayoutPlacesColoursAndHidesTheButtons) {
  // Stay and to go share a cell; pick-up is hidden; the clock, online and sale entries are
  // missing; delivery sits far right in a light colour; dine-in's colour does not parse.
  const auto entry = [](int type, int x, int y, const char* color, bool visible) {
    return json{{"ID", type}, {"BranchID", DemoBranchID}, {"TypeId", type}, {"X", x},
                {"Y", y},     {"Color", color},           {"IsVisible", visible}};
  };
  // Matched with the expectations below, the type numbers are 6 stay, 7 to go, 5 pick-up, 2
  // delivery, 3 dine-in and 4 no sale.
  LoadBranch(DemoWithLayout(json::array({entry(6, 0, 0, "#6CBEBF", true), entry(7, 0, 0, "#264653", true),
                                         entry(5, 1, 1, "#E76F51", false), entry(2, 4, 2, "#E9C46A", true),
                                         entry(3, 1, 0, "not a colour", true), entry(4, 1, 1, "#8D99AE", true)})));
  HomePage* home = Show();
  ASSERT_TRUE(home);
  // Cells count from zero, so the largest X of 4 gives 5 columns and the largest Y of 2 gives 3
  // rows, even though most cells stay empty.
  EXPECT_EQ(home->columns(), 5);
  EXPECT_EQ(home->rows(), 3);

  // A button that does not exist and one that exists but is invisible both count as not shown.
  const auto shown = [&](const char* name) {
    QQuickItem* item = page_->Find(QString::fromLatin1(name));
    return item && item->isVisible();
  };
  for (const char* hidden : {"clockButton", "onlineOrderButton", "saleButton", "pickupButton"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  for (const char* visible : {"stayButton", "togoButton", "deliveryButton", "dineinButton", "noSaleButton"})
    EXPECT_TRUE(shown(visible)) << visible;

  QQuickItem* stay = page_->Find("stayButton");
  QQuickItem* togo = page_->Find("togoButton");
  QQuickItem* delivery = page_->Find("deliveryButton");
  QQuickItem* noSale = page_->Find("noSaleButton");
  EXPECT_EQ(stay->position(), togo->position());
  EXPECT_EQ(stay->position(), QPointF(0, 0));
  EXPECT_GT(delivery->x(), noSale->x());
  EXPECT_GT(delivery->y(), noSale->y());
  EXPECT_GE(stay->width(), 64);
  EXPECT_GE(stay->height(), 64);
  // Delivery is in the last of the five columns, so its right edge has to meet the grid's. Half a
  // pixel is allowed for fractional cell widths.
  EXPECT_NEAR(delivery->x() + delivery->width(), page_->Find("homeGrid")->width(), 0.5);

  const auto colour = [&](const char* name, const char* property) {
    return page_->Find(QString::fromLatin1(name))->property(property).value<QColor>();
  };
  // Two ways lead to the theme's primary colour: stay's #6CBEBF counts as the default colour, and
  // dine-in's text is not a colour at all. Other values, such as to go's, are used as given.
  EXPECT_EQ(colour("stayButton", "fillColor"), ThemeManager::Resource("ThemeColorPrimary"));  // the default colour
  EXPECT_EQ(colour("dineinButton", "fillColor"), ThemeManager::Resource("ThemeColorPrimary"));
  EXPECT_EQ(colour("togoButton", "fillColor"), QColor("#264653"));
  // The text colour follows the brightness of the fill: white on the dark #264653, black on the
  // light #E9C46A.
  EXPECT_EQ(colour("togoButton", "textColor"), ThemeManager::WhiteBrush());
  EXPECT_EQ(colour("deliveryButton", "fillColor"), QColor("#E9C46A"));
  EXPECT_EQ(colour("deliveryButton", "textColor"), ThemeManager::BlackBrush());
}

TEST_F(HomePageTest, TestingMarkerOnlyInTestBuilds) {
  for (const bool testBuild : {false, true}) {
    SCOPED_TRACE(testBuild);
    // The two versions differ in their third part alone: 100 shows the marker and 99 does not. It
    // is set before Show so that the new page is built with it.
    Globals::SetPackageVersionForTests(PackageVersion{1, 2, uint16_t(testBuild ? 100 : 99)});
    Show();
    EXPECT_EQ(page_->Find("testingMarker")->isVisible(), testBuild);
  }
  // Drops the override so that later tests do not inherit it.
  Globals::SetPackageVersionForTests(std::nullopt);
}

TEST_F(HomePageTest, ScreenshotWithTheDemoLayout) {
  // Replaces the branch from SetUp, where every button was made visible, with the unchanged demo.
  LoadBranch(standins::BranchCatalog::DemoBranchText());
  HomePage* home = Show();
  ASSERT_TRUE(home);
  EXPECT_FALSE(page_->Find("saleButton")->isVisible());  // the demo hides it
  page_->Screenshot("home-page");
}

// These functions are static and work on their arguments, so the test needs neither a page nor the
// servers.
TEST(HomePageRules, LastSyncIsReadAndJudged) {
  const DateTime may1(2024, 5, 1, 6, 0, 0);
  // A reply that cannot be read gives the smallest date and not an error. Dates are accepted with
  // or without the JSON quotes, in ISO or en-US form, while a plain number such as 42 is not taken
  // for a date.
  const struct {
    const char* name;
    std::optional<std::string> reply;
    DateTime expected;
  } replies[] = {
      {"no reply", std::nullopt, DateTime::MinValue()},
      {"empty", "", DateTime::MinValue()},
      {"quoted", "\"2024-05-01T06:00:00\"", may1},
      {"bare", "2024-05-01T06:00:00", may1},
      {"en-US form", "\"5/1/2024 6:00:00 AM\"", may1},
      {"only quotes", "\"\"", DateTime::MinValue()},
      {"not a date", "\"yesterday\"", DateTime::MinValue()},
      {"a number", "42", DateTime::MinValue()},
  };
  for (const auto& r : replies) EXPECT_EQ(HomePage::ParseLastSync(r.reply), r.expected) << r.name;

  // The limit is strict: exactly one day is still fresh and one minute more is stale. The smallest
  // and largest dates are included because date arithmetic at the ends of the calendar can run out
  // of range.
  const struct {
    const char* name;
    DateTime last;
    DateTime now;
    bool stale;
  } ages[] = {
      {"exactly one day", may1, may1.AddDays(1), false},
      {"a minute over", may1, may1.AddDays(1).AddMinutes(1), true},
      {"a minute under", may1, may1.AddDays(1).AddMinutes(-1), false},
      {"in the future", may1.AddDays(3), may1, false},
      {"never", DateTime::MinValue(), may1, true},
      {"end of the calendar", DateTime::MaxValue(), may1, false},
  };
  for (const auto& a : ages) EXPECT_EQ(HomePage::IsSyncStale(a.last, a.now), a.stale) << a.name;

  // Month, day and hour have no leading zero and the clock runs to twelve: 18:05:09 becomes
  // 6:05:09 PM, and midnight is written as 12:00:00 AM.
  EXPECT_EQ(HomePage::FormatSyncTime(may1), "5/1/2024 6:00:00 AM");
  EXPECT_EQ(HomePage::FormatSyncTime(DateTime(2024, 12, 31, 18, 5, 9)), "12/31/2024 6:05:09 PM");
  EXPECT_EQ(HomePage::FormatSyncTime(DateTime::MinValue()), "1/1/0001 12:00:00 AM");
}

}  // namespace
}  // namespace velk
