// The main page: the clock, the inner frame following the page state, the header and More
// buttons through the permission prompt, the notification pane, the language switch and the
// LAN reactions, against the order-server stand-in.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <nlohmann/json.hpp>

#include <functional>
#include <thread>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/core/AppLanguage.h"
#include "model/core/OutsideText.h"
#include "model/core/Record.h"
#include "services/CommunicationOrder.h"
#include "services/UDPEventManager.h"
#include "shell/PageRegistry.h"
#include "shell/Translations.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "shell/main/LoginViewModel.h"
#include "shell/main/MainPage.h"
#include "standins/BranchCatalog.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using testing::ScopedPresenter;
using testing::ScriptedPresenter;

// The expected texts pin the format: month without padding, day with two digits, hour without
// padding. 13:45 becomes 1:45 PM, and midnight becomes 12:00 AM rather than 0:00.
TEST(MainPageClockTest, InvariantMonthDayNamesAndTwelveHourClockInEveryLanguage) {
  const struct {
    DateTime at;
    const char* shown;
  } cases[] = {
      {DateTime(2026, 3, 3, 9, 5, 0), "3/03 Tue 9:05 AM"},
      {DateTime(2026, 12, 21, 13, 45, 0), "12/21 Mon 1:45 PM"},
      {DateTime(2026, 7, 4, 0, 0, 0), "7/04 Sat 12:00 AM"},
  };
  // Both languages are compared with the same English texts, so day names or AM/PM taken from the
  // applied language would fail under zh-Hant.
  for (const std::string language : {"en-US", "zh-Hant"}) {
    Translations::ApplyLanguage(language);
    for (const auto& c : cases) EXPECT_EQ(MainPage::ClockText(c.at), c.shown) << language;
  }
  // This test has no fixture whose TearDown would put the language back, so it does so itself for
  // the tests that follow in the same process.
  Translations::ApplyLanguage("en-US");
}

// A branch whose manager may take and access orders and whose cashier may only take orders.
class MainPageTest : public testing::OrderServerFixture {
 protected:
  static constexpr int Mia = 1, Cal = 2;

  // Starts from the demo branch and replaces its staff types and staff wholesale, so the two
  // people below are the complete staff list. Tests that reload the reference data parse this text
  // again and change single settings in it, which keeps Mia and Cal available after the reload.
  std::string BranchText() const override {
    auto branch = nlohmann::json::parse(standins::BranchCatalog::DemoBranchText());
    branch["StaffTypes"] = nlohmann::json::array({
        {{"ID", 1}, {"Name", "Manager"}, {"TakeOrder", true}, {"AccessOrdersPage", 2}, {"Customer", true}},
        {{"ID", 2}, {"Name", "Cashier"}, {"TakeOrder", true}},
    });
    // The type argument has to match an ID in StaffTypes above, because PermissionsList is what
    // ties a person to the rights of a type. The pin is what the permission prompt is answered
    // with: "1234" stands for the manager's rights, "5678" for the cashier's.
    const auto member = [](int id, const char* nick, const char* pin, int type) {
      return nlohmann::json{{"ID", id},        {"NickName", nick}, {"PosPin", pin}, {"IsNeedClockIn", false},
                            {"Active", true}, {"PermissionsList", {{{"StaffID", id}, {"StaffTypeID", type}}}}};
    };
    branch["Staffs"] = nlohmann::json::array({member(Mia, "Mia", "1234", 1), member(Cal, "Cal", "5678", 2)});
    return branch.dump();
  }

  // The state, dialogs, branch data and login model are reached through statics and outlive a
  // single test, so each test begins by putting them into a known condition. The branch has to be
  // loaded before a test calls SignInAs, which looks the person up in it.
  void SetUp() override {
    DialogManager::ResetForTests();
    OrderServerFixture::SetUp();
    // The busy overlay before the order-server calls of a tap settles at once.
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    const auto loaded = BranchData::Load(BranchText());
    // A fatal failure here makes googletest skip the test body, so a branch that does not load is
    // reported once with its error instead of as a string of odd failures later.
    ASSERT_TRUE(loaded.Ok) << loaded.Error;
    StateManager::SetNotificationFeed(OrderServerNotificationFeed());
    StateManager::SetStaff(nullptr);
    LoginViewModel::GetInstance()->ResetForTests();
    // The language switch waits for this settle time, so one millisecond keeps the LangAsync tests
    // short.
    MainPage::SetLanguageSettleTime(std::chrono::milliseconds(1));
    Translations::ApplyLanguage("en-US");
  }
  // English comes back first, then the order server goes down, and after that the static data is
  // emptied, so a test that ended halfway through a language switch leaves nothing behind for the
  // next one.
  void TearDown() override {
    Translations::ApplyLanguage("en-US");
    OrderServerFixture::TearDown();
    BranchData::ResetForTests();
    DialogManager::ResetForTests();
    LoginViewModel::GetInstance()->ResetForTests();
  }

  // Puts the person in place directly, without a passcode prompt, so a test that counts prompts
  // sees just those caused by the button. The id must exist in the loaded branch.
  static void SignInAs(int id) { StateManager::SetStaff(BranchData::GetStaff(id)); }
  static LoginViewModel& Model() { return *LoginViewModel::GetInstance(); }
  // The page has two frames and shows one at a time, so the source has to be read from the active
  // one. Comparing the bare file name keeps the expectations independent of the folder or resource
  // prefix in the URL.
  static QString FrameFile(const MainPage& page) {
    const QUrl source = page.activeFrame() == 1 ? page.lang1Source() : page.lang2Source();
    return source.fileName();
  }
};

TEST_F(MainPageTest, TheFrameFollowsThePageStateWithTheHeaderOfEachState) {
  MainPage page;
  page.navigatedTo();
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  EXPECT_EQ(FrameFile(page), "HomePage.qml");
  EXPECT_FALSE(page.backVisible());
  EXPECT_TRUE(page.headerVisible());

  // The back button is expected in each of these states, while the header depends on the state:
  // BACKOFFICE hides it and the other three keep it.
  const struct {
    POS_STATE state;
    const char* file;
    bool header;
  } cases[] = {
      {POS_STATE::HELP, "Help.qml", true},
      {POS_STATE::BACKOFFICE, "WebPage.qml", false},
      // Not built yet: the placeholder keeps the header, the only way back.
      {POS_STATE::TERMINAL, "PlaceholderPage.qml", true},
      {POS_STATE::SUMMARY, "PlaceholderPage.qml", true},
  };
  // The states follow one another without a return to HOME, so each row also checks the change
  // from the row before, such as the header coming back for TERMINAL after BACKOFFICE hid it.
  for (const auto& c : cases) {
    StateManager::SetPOSState(c.state);
    EXPECT_EQ(FrameFile(page), c.file) << PageRegistry::StateName(c.state).toStdString();
    EXPECT_EQ(page.headerVisible(), c.header);
    EXPECT_TRUE(page.backVisible());
  }
  // TERMINAL and SUMMARY share PlaceholderPage.qml, so the file name cannot tell them apart and
  // the state name of the frame is compared instead.
  EXPECT_EQ(page.frameStateName(), "SUMMARY");
  // A state without a page leaves the frame as it is.
  StateManager::SetPOSState(POS_STATE(20));
  EXPECT_EQ(page.frameStateName(), "SUMMARY");

  page.logoClicked();
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  EXPECT_EQ(FrameFile(page), "HomePage.qml");
  // Left: no longer follows the state, and the order manager keeps its own subscription.
  page.navigatedFrom();
  StateManager::SetPOSState(POS_STATE::HELP);
  EXPECT_EQ(FrameFile(page), "HomePage.qml");
}

TEST_F(MainPageTest, AStateAskedForWhileThePageIsBeingCreatedIsShownAfterwards) {
  MainPage page;
  page.navigatedTo();
  // The help page, as it is created, asks for the summary.
  bool asked = false;
  // The lambda is connected without a receiver and so runs directly inside the signal. The request
  // for SUMMARY therefore arrives while the outer SetPOSState(HELP) is still on the stack. The
  // flag limits it to one request, should the source signal fire again for the help page.
  QObject::connect(&page, &MainPage::lang1SourceChanged, [&] {
    if (page.lang1Source().fileName() == "Help.qml" && !asked) {
      asked = true;
      StateManager::SetPOSState(POS_STATE::SUMMARY);
    }
  });
  StateManager::SetPOSState(POS_STATE::HELP);
  EXPECT_TRUE(asked);
  // Once the outer call returns, the state and the frame must agree on the later request. If the
  // page dropped a request made during loading, the state would be SUMMARY with the help page
  // still in the frame.
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::SUMMARY);
  EXPECT_EQ(page.frameStateName(), "SUMMARY");
  // Shows that the nested change did not leave the page stuck in its loading condition, where
  // later changes would be held back.
  EXPECT_TRUE(page.CanReloadFrame());
}

TEST_F(MainPageTest, ANewMainPageAfterAReloadOnHomeFillsItsFrame) {
  auto branch = nlohmann::json::parse(BranchText());
  branch["PosOtherSetting"] = {{"AllowPayout", false}};
  ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
  {
    // The inner block destroys the first page before the data is reloaded, so the second one
    // cannot borrow a frame or a subscription from it.
    MainPage first;
    first.navigatedTo();
  }
  // The state is already HOME when the second page appears, so it cannot count on a change of
  // state to fill its frame; navigatedTo has to do that itself.
  ASSERT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  EXPECT_FALSE(Model().payoutVisible());
  // The reload brings payouts and a second language.
  branch["PosOtherSetting"] = {{"AllowPayout", true}};
  branch["PosDisplaySetting"] = {{"SecondLanguage", "zh-Hant"}};
  ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
  MainPage second;  // shown again after the reference data was reloaded
  second.navigatedTo();
  EXPECT_EQ(FrameFile(second), "HomePage.qml");
  // The login model is a single instance shared by both pages and still held the values of the
  // first load. Payouts going from hidden to visible proves that it was refreshed from the
  // reloaded branch.
  EXPECT_TRUE(Model().payoutVisible());
  // Stops the test on a missing display setting, since the next line dereferences it.
  ASSERT_TRUE(Model().Display());
  EXPECT_EQ(Model().Display()->SecondLanguage, std::string("zh-Hant"));
}

TEST_F(MainPageTest, ButtonsAskTheirPermissionBeforeTheirState) {
  MainPage page;
  page.navigatedTo();
  // A button's permission may come from the person signed in or from the passcode typed into the
  // prompt. With nobody signed in, "1234" opens Orders, but "5678" leaves Customer at HOME after
  // one prompt, since the cashier type has no Customer right. Help and BackOffice open without a
  // prompt.
  const struct {
    MainPage::Button button;
    std::optional<int> signedIn;
    const char* typed;  // the passcode typed into the prompt; none: closed
    POS_STATE expected;
    size_t prompts;
  } cases[] = {
      {MainPage::Button::Orders, Mia, nullptr, POS_STATE::DTW, 0},          // holds it: no prompt
      {MainPage::Button::Orders, Cal, nullptr, POS_STATE::HOME, 1},         // prompted, closed
      {MainPage::Button::Orders, std::nullopt, "1234", POS_STATE::DTW, 1},  // the manager's code
      {MainPage::Button::Customer, std::nullopt, "5678", POS_STATE::HOME, 1},
      {MainPage::Button::Help, std::nullopt, nullptr, POS_STATE::HELP, 0},
      {MainPage::Button::BackOffice, std::nullopt, nullptr, POS_STATE::BACKOFFICE, 0},
  };
  for (const auto& c : cases) {
    // Going back to HOME before each row makes a refused button visible: the state then stays at
    // HOME instead of keeping the target of the row before.
    StateManager::SetPOSState(POS_STATE::HOME);
    StateManager::SetStaff(c.signedIn ? BranchData::GetStaff(*c.signedIn) : nullptr);
    // A new presenter for each row starts with an empty request list, so the prompt count belongs
    // to this button alone. With no scripted answer the prompt counts as closed.
    ScopedPresenter presenter;
    if (c.typed) presenter->Then(ScriptedPresenter::Passcode(c.typed));
    // Runs the event loop until the whole press has finished, prompt included, so the checks below
    // see the final state.
    QCoro::waitFor(page.ButtonAsync(c.button));
    EXPECT_EQ(StateManager::CurrentPOSState(), c.expected) << int(c.button) << " " << c.signedIn.value_or(0);
    EXPECT_EQ(presenter->Requests.size(), c.prompts);
  }
}

TEST_F(MainPageTest, StaffAndOrderChangesShowInTheHeader) {
  MainPage page;
  page.navigatedTo();
  SignInAs(Mia);
  EXPECT_EQ(Model().staffName(), "Mia");
  EXPECT_TRUE(Model().staffLoggedIn());
  StateManager::SetStaff(nullptr);
  EXPECT_FALSE(Model().staffLoggedIn());
  // Signing out has to clear the name as well as the flag, or the header would go on showing the
  // last person.
  EXPECT_EQ(Model().staffName(), "");

  SignInAs(Mia);
  auto order = CommunicationOrder::CreateOrder(std::string("stay"), 1, std::nullopt, std::nullopt, std::nullopt,
                                               std::nullopt, Decimal());
  ASSERT_TRUE(order);
  OrderManager::SetCurrentOrder(order);
  EXPECT_TRUE(page.orderCurrent());
  // Leaves HOME with the order open, so that the logo tap below is a real change of state for the
  // order manager to react to.
  StateManager::SetPOSState(POS_STATE::ORDER);
  EXPECT_EQ(page.frameStateName(), "ORDER");
  // Back home: the order manager, subscribed after the page, releases the order.
  page.logoClicked();
  EXPECT_FALSE(OrderManager::CurrentOrder());
  EXPECT_FALSE(page.orderCurrent());
}

TEST_F(MainPageTest, NotificationFiltersCountsAndHistory) {
  MainPage page;
  page.navigatedTo();
  EXPECT_EQ(Model().notificationCount(), "2");  // the stand-in's online and QR notifications
  page.notificationClicked();
  ASSERT_TRUE(page.notificationOpen());
  EXPECT_EQ(Model().notificationList()->rowCount(), 2);

  const struct {
    bool online, qr, other;
    int listed;
  } filters[] = {
      {true, true, true, 2}, {false, false, false, 2}, {true, false, false, 1}, {false, true, false, 1},
      {false, false, true, 0},
  };
  for (const auto& f : filters) {
    Model().setOOFilterChecked(f.online);
    Model().setQRFilterChecked(f.qr);
    Model().setOtherFilterChecked(f.other);
    // Setting the boxes changes the model; the click is what applies them to the list.
    page.filterClicked();
    EXPECT_EQ(Model().notificationList()->rowCount(), f.listed) << f.online << f.qr << f.other;
  }
  // With all boxes checked again, the empty history below comes from the order server's answer and
  // not from a filter left over from the last row.
  Model().setOOFilterChecked(true);
  Model().setQRFilterChecked(true);
  Model().setOtherFilterChecked(true);

  // History: the read ones from the order server (none yet).
  Model().setShowNotificationHistory(true);
  page.notificationReadToggled();
  EXPECT_EQ(Model().notificationList()->rowCount(), 0);
  Model().setShowNotificationHistory(false);
  page.notificationReadToggled();
  EXPECT_EQ(Model().notificationList()->rowCount(), 2);

  // Closed: the list is left alone; the payment pages keep it closed.
  page.hideNotificationView();
  StateManager::SetCurrentPOSState(POS_STATE::PAYMENT);
  page.notificationClicked();
  EXPECT_FALSE(page.notificationOpen());
}

TEST_F(MainPageTest, NotificationTapsReachTheOrderServerBehindTheBusyOverlay) {
  std::vector<std::string> log;
  // Each entry joins the overlay's change with the number of requests the server had seen at that
  // moment, which turns the order of overlay and call into text that can be compared.
  StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) {
    log.push_back(std::string(e.IsBlock ? "raised after " : "lowered after ") + std::to_string(Server().RequestCount()));
  });
  SignInAs(Mia);
  MainPage page;
  page.navigatedTo();
  // The overlay must go up before the request is sent and come down after it was received, with
  // exactly one request between. A call made before the overlay would read "raised after 1".
  const std::vector<std::string> oneCall{"raised after 0", "lowered after 1"};
  // The order of the taps matters: the filter is clicked while the history is shown, and the list
  // must hold the unread notifications again before row 0 can be tapped.
  const struct {
    const char* name;
    std::function<void()> tap;
  } taps[] = {
      {"open the pane", [&] { page.notificationClicked(); }},
      {"show the read history",
       [&] {
         Model().setShowNotificationHistory(true);
         page.notificationReadToggled();
       }},
      {"filter the read history", [&] { page.filterClicked(); }},
      {"back to the unread ones",
       [&] {
         Model().setShowNotificationHistory(false);
         page.notificationReadToggled();
       }},
      {"tap a notification", [&] { page.notificationItemClicked(0); }},
  };
  for (const auto& t : taps) {
    SCOPED_TRACE(t.name);
    log.clear();
    // Clearing the requests as well as the log starts each tap at zero, so the same expected pair
    // fits all of them.
    Server().ClearRequests();
    t.tap();
    // The work may go on after the tap returns, so the test runs the event loop until both changes
    // of the overlay have been logged.
    EXPECT_TRUE(test::SpinUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, oneCall);
  }
  // The last tap is the one on a notification, and marking it read is sent as a PATCH.
  EXPECT_EQ(Last().Method, "PATCH");
}

TEST_F(MainPageTest, AnUnknownTypeIsCountedButNeverListed) {
  // Ignores the read flag and answers with one notification of a type that none of the filter
  // boxes stands for.
  struct Feed final : INotificationFeed {
    std::vector<std::shared_ptr<NotificationDTO>> GetNotifications(bool) override {
      auto n = std::make_shared<NotificationDTO>();
      n->NotificationType = "SURVEY";
      return {n};
    }
  };
  StateManager::SetNotificationFeed(std::make_shared<Feed>());
  MainPage page;
  page.navigatedTo();
  page.notificationClicked();
  // The count comes from what the feed returned, while the list sorts by type, so the two differ
  // here: 1 counted, 0 listed.
  EXPECT_EQ(Model().notificationCount(), "1");
  EXPECT_EQ(Model().notificationList()->rowCount(), 0);
}

TEST_F(MainPageTest, TappingANotificationMarksItReadAndOpensItsPage) {
  MainPage page;
  page.navigatedTo();
  page.notificationClicked();
  auto* list = Model().notificationList();
  ASSERT_EQ(list->rowCount(), 2);
  const auto online = list->At(0);
  // Stops the test if the order of the list changes, because the page and order number expected
  // below belong to the online notification.
  ASSERT_EQ(online->NotificationType, std::string("ONLINE_ORDER"));

  // The cashier may not access orders: nothing happens.
  SignInAs(Cal);
  QCoro::waitFor(page.NotificationItemAsync(online));
  EXPECT_FALSE(online->IsRead);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);

  SignInAs(Mia);
  // The same object is tapped again. This works because the refused tap left it unread; a read one
  // would be ignored, as the end of this test shows.
  QCoro::waitFor(page.NotificationItemAsync(online));
  EXPECT_TRUE(online->IsRead);
  // The order server is told on a worker.
  EXPECT_TRUE(test::SpinUntil([&] {
    const auto last = Server().LastRequest();
    return last && last->Path.find("mark-read/n-1") != std::string::npos;
  }));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ONLINEORDER);
  // The order number is handed over as a navigation parameter, which the opened page can pick up.
  EXPECT_EQ(StateManager::GetNavigationParam("OrderID"), std::string("ext-1"));
  EXPECT_TRUE(page.notificationOpen());

  // A read one does nothing.
  StateManager::SetPOSState(POS_STATE::HOME);
  QCoro::waitFor(page.NotificationItemAsync(online));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
}

TEST_F(MainPageTest, CustomNotificationsWithAndWithoutAnOrder) {
  MainPage page;
  page.navigatedTo();
  SignInAs(Mia);
  // Builds a notification by hand, outside the list, with just its type and an optional order
  // number, since that number decides what a tap does.
  auto custom = [](std::optional<std::string> orderID) {
    auto n = std::make_shared<NotificationDTO>();
    n->NotificationType = "CUSTOM";
    n->OrderID = std::move(orderID);
    return n;
  };
  const auto plain = custom(std::nullopt);
  QCoro::waitFor(page.NotificationItemAsync(plain));
  // Without an order there is no page to open, so the tap ends with marking it read.
  EXPECT_TRUE(plain->IsRead);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);

  QCoro::waitFor(page.NotificationItemAsync(custom(std::string("o-7"))));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::DTW);
  EXPECT_EQ(StateManager::GetNavigationParam("OrderID"), std::string("o-7"));

  // The orders overview is shown already: it is asked to load the order instead.
  std::optional<std::string> loaded;
  // Subscribed after the first order has opened the overview, so the value caught here can only
  // come from the second tap.
  StateManager::LoadOrderEvent.Subscribe([&](const void*, const DisplayOrderEventArgs& e) { loaded = e.OrderID; });
  QCoro::waitFor(page.NotificationItemAsync(custom(std::string("o-8"))));
  EXPECT_EQ(loaded, std::string("o-8"));
  // The parameter still naming o-7 shows that o-8 went through the event and that no second
  // navigation took place.
  EXPECT_EQ(StateManager::GetNavigationParam("OrderID"), std::string("o-7"));
}

TEST_F(MainPageTest, LanMessagesFromAnotherThreadReachThePage) {
  MainPage page;
  page.navigatedTo();
  StateManager::SetPOSState(POS_STATE::HELP);
  // Raises the event off the UI thread and joins, so the raise itself is over before the wait
  // starts. The page's reaction then arrives through this thread's event loop, which SpinUntil
  // keeps running.
  std::thread([] { UDPEventManager::ReturnHomeEvent.Raise(nullptr); }).join();
  EXPECT_TRUE(test::SpinUntil([] { return StateManager::CurrentPOSState() == POS_STATE::HOME; }));

  // Both "0" and an empty text leave the badge blank. The "7" between them makes the last step a
  // real change; otherwise the badge would be blank already and the check would pass without a
  // message.
  for (const auto& [sent, shown] : std::vector<std::pair<std::string, std::string>>{{"0", ""}, {"7", "7"}, {"", ""}}) {
    std::thread([sent] { UDPEventManager::NotificationUpdateEvent.Raise(nullptr, NotificationEventArgs(sent)); }).join();
    EXPECT_TRUE(test::SpinUntil([&] { return Model().notificationCount().toStdString() == shown; })) << sent;
  }

  // A person and a card order are put in place so that their disappearance after the invalidation
  // can be seen.
  SignInAs(Mia);
  StateManager::SetCurrentCardOrder(std::make_shared<CardOrder>());
  std::vector<SETUP_STATE> setup;
  StateManager::SetupStateChangedEvent.Subscribe([&](POS_STATE, SETUP_STATE s) { setup.push_back(s); });
  std::thread([] { UDPEventManager::DataInvalidatedEvent.Raise(nullptr); }).join();
  EXPECT_TRUE(test::SpinUntil([&] { return !setup.empty(); }));
  // Compares the whole list, so a second setup state reported by then would fail as well as a
  // wrong one.
  EXPECT_EQ(setup, std::vector{SETUP_STATE::FETCH_DATA});
  EXPECT_FALSE(StateManager::CurrentStaff());
  EXPECT_FALSE(StateManager::CurrentCardOrder());
}

TEST_F(MainPageTest, LogoFollowsTheCompanyRecordAndTheOwnLogoSetting) {
  EXPECT_EQ(LoginViewModel::PickStoreLogo().toString(), QString::fromLatin1(LoginViewModel::DefaultLogo));
  auto terminal = std::make_shared<TerminalSetting>();
  terminal->UseOwnLogo = true;
  // The settings are handed over as a shared pointer, and the later change to UseOwnLogo is made
  // through the same object without setting it again.
  Globals::SetTerminalSettings(terminal);
  auto branch = nlohmann::json::parse(BranchText());
  branch["Company"] = {{"CompanyName", "Demo"}, {"ImageID", 3}};
  ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
  // The company has a logo but none was fetched: the packaged stand-in picture.
  EXPECT_EQ(LoginViewModel::PickStoreLogo().toString(), QString::fromLatin1(LoginViewModel::MissingLogo));
  // The company still has its ImageID, so this shows that the terminal's setting alone is enough
  // to return to the default logo.
  terminal->UseOwnLogo = false;
  EXPECT_EQ(LoginViewModel::PickStoreLogo().toString(), QString::fromLatin1(LoginViewModel::DefaultLogo));
  // The fixture's TearDown above does not reset the terminal settings, so the test takes its own
  // away.
  Globals::SetTerminalSettings(nullptr);
}

// ---- The page on screen

TEST_F(MainPageTest, TheLanguageButtonSwitchesFramesAndTexts) {
  test::ShownPage shown("MainPage.qml");
  auto* page = shown.Root()->property("controller").value<MainPage*>();
  ASSERT_TRUE(page);
  ASSERT_EQ(page->activeFrame(), 1);
  QQuickItem* button = shown.Find("languageButton");
  ASSERT_TRUE(button);
  // Keeps a copy of the text before the switch, since the button's property changes with the
  // language.
  const QString english = button->property("text").toString();

  QCoro::waitFor(page->LangAsync());
  EXPECT_EQ(AppLanguage::PrimaryLanguageOverride(), "zh-Hant");  // the stub branch has no second language
  EXPECT_EQ(page->activeFrame(), 2);
  // The frame that is left gets the blank page, so the home page is loaded in one frame at a time.
  EXPECT_EQ(page->lang1Source().fileName(), "BlankPage.qml");
  EXPECT_EQ(page->lang2Source().fileName(), "HomePage.qml");
  EXPECT_EQ(page->navigationParameter(), QVariant(true));
  EXPECT_NE(button->property("text").toString(), english);
  EXPECT_TRUE(page->langEnabled());
  // The choice is also stored under "language". The empty default makes sure that the value found
  // was really written.
  EXPECT_EQ(Globals::GetFilterString("language", ""), std::string("zh-Hant"));
  shown.Screenshot("main-page-zh");

  // A second press goes the other way and must restore frame, blank page and button text, not just
  // the language code.
  QCoro::waitFor(page->LangAsync());
  EXPECT_EQ(AppLanguage::PrimaryLanguageOverride(), "en-US");
  EXPECT_EQ(page->activeFrame(), 1);
  EXPECT_EQ(page->lang2Source().fileName(), "BlankPage.qml");
  EXPECT_EQ(button->property("text").toString(), english);
}

TEST_F(MainPageTest, HeaderWithTheMorePanelAndTheNotificationPane) {
  // Signed in before the page is shown, because the user name has to be visible at once and the
  // online order opened at the end needs the manager's rights.
  SignInAs(Mia);
  test::ShownPage shown("MainPage.qml");
  auto* page = shown.Root()->property("controller").value<MainPage*>();
  ASSERT_TRUE(page);
  EXPECT_TRUE(shown.Find("userName")->isVisible());
  EXPECT_EQ(shown.Find("notificationBadge")->property("text").toString(), "2");
  shown.Screenshot("main-page");

  shown.Tap(shown.Find("moreButton"));
  ASSERT_TRUE(page->moreVisible());
  EXPECT_TRUE(shown.Find("payoutEntry")->isVisible());  // the demo branch allows payouts
  shown.Screenshot("main-more");
  shown.Tap(shown.Find("helpEntry"));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HELP);
  // Choosing an entry must close the panel too, or it would lie over the page just opened.
  EXPECT_FALSE(page->moreVisible());

  shown.Tap(shown.Find("notificationButton"));
  ASSERT_TRUE(page->notificationOpen());
  // Row items are created as the list is laid out. Waiting for the second one means that both rows
  // are there before the first is tapped.
  EXPECT_TRUE(test::SpinUntil([&] { return shown.Find("notification1") != nullptr; }));
  shown.Screenshot("main-notifications");
  shown.Tap(shown.Find("notification0"));
  EXPECT_TRUE(test::SpinUntil([] { return StateManager::CurrentPOSState() == POS_STATE::ONLINEORDER; }));
}

TEST_F(MainPageTest, LongOutsideTextsStayInTheirPlaces) {
  // As the order server's reply would give them: a title of 45,000 characters and a description
  // of many lines.
  struct Feed final : INotificationFeed {
    std::vector<std::shared_ptr<NotificationDTO>> GetNotifications(bool read) override {
      // The history stays empty, so both notifications appear as unread ones.
      if (read) return {};
      std::string lines;
      // The doubled backslash puts the two characters \n into the JSON text, which the parser
      // turns into a line break. A raw line break inside a JSON string would make the text
      // invalid.
      for (int i = 0; i < 2000; ++i) lines += "Table " + std::to_string(i) + " asks for the bill\\n";
      return json::Deserialize<std::vector<std::shared_ptr<NotificationDTO>>>(
          R"([{"ID":"n1","Title":")" + std::string(45000, 'T') + R"(","Description":")" + lines +
          R"(","NotificationType":"CUSTOM","IsRead":false},)"
          R"({"ID":"n2","Title":"QR order","Description":"Table P1 ordered","NotificationType":"QR_ORDER","IsRead":false}])");
    }
  };
  StateManager::SetNotificationFeed(std::make_shared<Feed>());
  SignInAs(Mia);
  test::ShownPage shown("MainPage.qml");
  ASSERT_TRUE(shown.Root()->property("controller").value<MainPage*>());

  // A LAN message may set any text as the count: the badge stays on its button.
  const std::string count(45000, '9');
  std::thread([count] { UDPEventManager::NotificationUpdateEvent.Raise(nullptr, NotificationEventArgs(count)); }).join();
  // The 45,000 digits are cut to MaxOutsideTextChars on their way to the model, so the wait is for
  // that exact length and not for the text that was sent.
  ASSERT_TRUE(test::SpinUntil([&] { return Model().notificationCount().size() == qsizetype(MaxOutsideTextChars); }));
  QQuickItem* button = shown.Find("notificationButton");
  QQuickItem* badge = shown.Find("notificationBadge");
  // Gives the layout a moment to take in the new text; measured at once, the badge could still
  // have its old size.
  test::Spin(std::chrono::milliseconds(20));
  // Both rectangles are mapped to the scene because each item's own rectangle is in its local
  // coordinates and the two could not be compared directly.
  const QRectF onButton = button->mapRectToScene(button->boundingRect());
  EXPECT_TRUE(onButton.contains(badge->mapRectToScene(badge->boundingRect())));
  shown.Screenshot("main-page-long-count");

  shown.Tap(button);
  ASSERT_TRUE(test::SpinUntil([&] { return shown.Find("notification1") != nullptr; }));
  QQuickItem* longRow = shown.Find("notification0");
  QQuickItem* shortRow = shown.Find("notification1");
  // The short row serves as the measure: equal height means the 2,000 lines did not stretch the
  // long row, and the width check means the long title did not push it out sideways.
  EXPECT_EQ(longRow->height(), shortRow->height());
  EXPECT_LE(longRow->width(), shortRow->width());
  shown.Screenshot("main-notifications-long");
}

}  // namespace
}  // namespace velk
