// The terminal settings page against the order-server stand-in with a scripted presenter: the
// card terminal's rows and the choice lists, the copy being edited, Save with the terminal's name
// and the file, Reload, the batch mark of the open card transactions, the hidden tab, and the
// permission every change asks for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/BranchData.h"
#include "model/CreditTransactions.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/settings/TerminalSettingViewModel.h"
#include "views/settings/TerminalSettings.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Json = nlohmann::json;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

TEST(TerminalSettingRowsTest, CardTerminalRowsFollowTheType) {
  struct Case {
    CreditTerminalType type;
    // The expected rows are compared as one value, so a row too many fails just as a missing one
    // does.
    CardTerminalRows rows;  // address, serial, signature, tip, display
  };
  // Only CardConnect asks for a serial number, and it does so in place of the address. The number
  // 9 has no name in this table and must give the same default rows as None, so an unknown type
  // adds no row to the page.
  const Case cases[] = {
      {CreditTerminalType::Dejavoo, {true, false, true, false, false}},
      {CreditTerminalType::PAX, {true, false, true, true, false}},
      {CreditTerminalType::Clover, {false, false, true, true, true}},
      {CreditTerminalType::CardConnect, {false, true, true, true, false}},
      {CreditTerminalType::None, {}},
      {CreditTerminalType(9), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.type));
    EXPECT_EQ(TerminalSettingViewModel::RowsFor(c.type), c.rows);
  }
}

// Settings exist in three places here, and the tests compare them: the live ones in Globals, the
// JSON file in the storage folder, and the page's own copy in vm->TempSetting. SetUp fills the
// first two, NavigatedTo takes the copy, setValue and choose edit that copy, and Save carries it
// back to the file and to Globals. Dialogs are answered by the scripted presenter, whose answers
// have to be queued before the call that asks.
class TerminalSettingsTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here or the rest would run on a half-built fixture.
    if (HasFatalFailure()) return;
    saved_ = std::make_shared<TerminalSetting>();
    saved_->CompanyID = "company-1";
    saved_->BranchID = "branch-1";
    saved_->LocalServerIP = "127.0.0.1:5000";
    saved_->UseLocalPackerPrinter = true;
    saved_->UseGiftDTW = true;
    saved_->LineDisplayPort = "COM42";  // not one of the ports offered
    saved_->JumpToAfterOrder = 7;       // not one of the entries
    // This fills the file as well as Globals, which is why tests can read a value from FileJson
    // before any Save.
    ASSERT_TRUE(Globals::UpdateTerminalSettingsAsync(saved_));
    Globals::SetTerminalNameService(CO::TerminalNames());
    Globals::SetTerminalNameValue(std::string("Front counter"));
    StateManager::SetCurrentPOSState(POS_STATE::TERMINAL);
    // Success notices are collected apart from Toasts so that a test can count them exactly. A
    // notice without text is kept as an empty entry and still counts.
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      if (type == NoticeType::Success) Successes.push_back(text.value_or(""));
    });
    page = std::make_unique<TerminalSettings>();
    // The view model is borrowed from the page and must not be used after page.reset().
    vm = page->viewModel();
    // The visit loads the terminal's name and the copy being edited, so it has to follow the
    // settings and the name set above.
    page->NavigatedTo();
    // Whatever setting up and the first visit sent is dropped, so the counts in a test start at
    // zero.
    Server().ClearRequests();
  }
  void TearDown() override {
    // The page goes first, so it no longer exists when the settings and the name are emptied
    // below.
    page.reset();
    // A test that stops early can leave a folder in this place. remove_all takes a file or a
    // folder and accepts that nothing is there.
    std::filesystem::remove_all(TempFile());
    Globals::SetTerminalSettings(nullptr);
    Globals::SetTerminalNameValue(std::nullopt);
    Globals::SetTerminalNameService(nullptr);
    DemoBranchFixture::TearDown();
  }

  static std::filesystem::path File() { return Globals::StorageFolder() / std::string(TerminalSetting::FileName); }
  static std::filesystem::path TempFile() {
    return Globals::StorageFolder() / std::string(TerminalSetting::TempFileName);
  }
  // With exceptions turned off, a missing or broken file parses to a discarded value. A key
  // missing from a good file reads as null through the temporary, which equals neither true nor
  // false, so the comparisons fail.
  static Json FileJson() {
    std::ifstream in(File());
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str(), nullptr, false);
  }
  // The wait lasts until the save has run to its end, so the checks after it see the final file,
  // state and notices.
  void Save() { QCoro::waitFor(page->SaveClickAsync()); }
  // A card transaction of a terminal, open, as the order server keeps it.
  void OpenTransaction(const std::string& ref, const std::string& terminal) {
    // IsBatchClosed false puts the transaction on the unbatched list, and TerminalIP is the
    // address a batch is later posted for.
    Server().AddCardTransaction(Json{{"POSReferenceNumber", ref},
                                     {"TerminalIP", terminal},
                                     {"SaleAmount", "10.00"},
                                     {"TotalAmount", "10.00"},
                                     {"Status", "Approved"},
                                     {"IsBatchClosed", false}}
                                    .dump());
  }
  // The list is read through the real client call, so this adds a request of its own and fails
  // under an injected fault. Use it after counting and after ClearFaults.
  Json UnbatchedAddresses() {
    Json addresses = Json::array();
    for (const auto& t : CO::GetOpenCreditTransactions()) addresses.push_back(t->TerminalIP.value_or(""));
    return addresses;
  }

  // The page edits a copy, so this object keeps its first values and can be stored again to undo
  // an earlier save.
  std::shared_ptr<TerminalSetting> saved_;
  std::unique_ptr<TerminalSettings> page;
  TerminalSettingViewModel* vm = nullptr;
  std::vector<std::string> Successes;
  // As a member it is in place before SetUp runs and outlives the page, which TearDown drops.
  ScopedPresenter presenter;
};

TEST_F(TerminalSettingsTest, EditsStayOnTheCopyUntilSaved) {
  EXPECT_EQ(vm->TerminalName, "Front counter");
  vm->setValue("HomeLogout", true);
  // The number is a position in the list and not the enum's value: position 1 is PAX, which the
  // file stores as 2.
  vm->choose("CreditTerminalType", 1);
  EXPECT_FALSE(Globals::TerminalSettings()->HomeLogout);
  EXPECT_EQ(Globals::TerminalSettings()->CreditTerminalType, CreditTerminalType::None);
  EXPECT_EQ(FileJson()["HomeLogout"], false);

  // Cancel goes home and drops the copy; the next visit starts from the saved settings.
  page->CancelClick();
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::HOME);
  page->NavigatedTo();
  EXPECT_FALSE(vm->TempSetting->HomeLogout);
  // The name was not edited and nothing was saved, so the order server must not have heard of this
  // visit.
  EXPECT_EQ(Count("PUT /v2/data/terminal"), 0);
}

TEST_F(TerminalSettingsTest, ChoicesByValueAndValuesOutsideTheLists) {
  // The card terminals are offered None, PAX, Dejavoo, Clover, CardConnect: each saved by value.
  const struct {
    int index;
    CreditTerminalType type;
  } terminals[] = {{0, CreditTerminalType::None},
                   {1, CreditTerminalType::PAX},
                   {2, CreditTerminalType::Dejavoo},
                   {3, CreditTerminalType::Clover},
                   {4, CreditTerminalType::CardConnect}};
  // Each choice is checked both ways, from position to stored type and from stored type back to
  // position, because the list's order differs from the enum's numbers.
  for (const auto& t : terminals) {
    vm->choose("CreditTerminalType", t.index);
    EXPECT_EQ(vm->TempSetting->CreditTerminalType, t.type);
    EXPECT_EQ(vm->chosenIndex("CreditTerminalType"), t.index);
  }
  // Values outside a list show nothing chosen and are saved as they were.
  EXPECT_EQ(vm->chosenIndex("LineDisplayPort"), -1);
  EXPECT_EQ(vm->chosenIndex("JumpToAfterOrder"), -1);
  vm->choose("CallerIDPort", 11);
  EXPECT_EQ(vm->TempSetting->CallerIDPort, "USB");
  // Position and stored value are both 4 here, so this line can't tell one from the other; the
  // terminal type above does that.
  vm->choose("NotificationPlayCount", 4);
  vm->choose("LineDisplayCommandSet", 1);
  // The serial number of a CardConnect terminal is the terminal address setting, kept when the
  // type changes.
  vm->choose("CreditTerminalType", 4);
  vm->setValue("CreditTerminalIP", "SN-0042");
  // Going back to PAX after typing the serial number means the file must hold type 2 together with
  // SN-0042.
  vm->choose("CreditTerminalType", 1);
  // The repeat choice is hidden with the notifications off, its value kept.
  vm->setValue("ShowOONotification", false);
  // The count was set to 4 before the notifications were turned off, so the 4 found in the file
  // shows that hiding the choice does not reset it.
  EXPECT_FALSE(vm->playCountShown());
  vm->setValue("GoogleAPIKey", "map-key-1");
  Save();

  const Json file = FileJson();
  EXPECT_EQ(file["CreditTerminalType"], 2);  // PAX
  EXPECT_EQ(file["CreditTerminalIP"], "SN-0042");
  EXPECT_EQ(file["LineDisplayPort"], "COM42");
  EXPECT_EQ(file["JumpToAfterOrder"], 7);
  EXPECT_EQ(file["CallerIDPort"], "USB");
  EXPECT_EQ(file["NotificationPlayCount"], 4);
  EXPECT_EQ(file["LineDisplayCommandSet"], "CD5220");
  EXPECT_EQ(file["ShowOONotification"], false);
  EXPECT_EQ(file["GoogleAPIKey"], "map-key-1");
  // Not on the page: kept as loaded.
  EXPECT_EQ(file["CompanyID"], "company-1");
  EXPECT_EQ(file["BranchID"], "branch-1");
  EXPECT_EQ(file["UseLocalPackerPrinter"], true);
  EXPECT_EQ(file["UseGiftDTW"], true);
  // Live at once.
  EXPECT_EQ(Globals::TerminalSettings()->CreditTerminalType, CreditTerminalType::PAX);
  // The mask keeps just the read, write and execute bits. Equality then means the owner may read
  // and write, and neither the group nor others have any right.
  EXPECT_EQ(std::filesystem::status(File()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(TerminalSettingsTest, SixTilesToARow) {
  vm->UpdateSizes(1230);
  // Six tiles of 200 take 1200 of the 1230, which leaves 30 for what is not tile.
  EXPECT_DOUBLE_EQ(vm->ItemWidth, 200);
}

TEST_F(TerminalSettingsTest, SavingTheNameAndTheFile) {
  // The number of name requests and whether the file is written are separate columns because they
  // part ways: a refused name costs one PUT and still leaves the file as it was.
  struct Case {
    const char* what;
    std::optional<std::string> current;  // the terminal's name before
    std::string edited;
    std::string serverAddress;
    bool refuseName;
    bool unwritable;
    int puts;
    // This one flag decides four checks: the file, the live settings, the screen shown afterwards
    // and the success notice.
    bool written;
    std::vector<std::string> errors;  // translation keys
  };
  // The name is compared before it is sent. Changing "Front counter" to "Bar 2" gives one PUT, an
  // unchanged name gives none, and a name of spaces is turned down without a request. The address
  // cases also stop before the file is written.
  const Case cases[] = {
      {"unchanged name: only the file", std::string("Front counter"), "Front counter", "", false, false, 0, true, {}},
      {"no name and an empty one are the same", std::nullopt, "", "", false, false, 0, true, {}},
      {"a new name first, then the file", std::string("Front counter"), "Bar 2", "", false, false, 1, true, {}},
      {"a refused name writes nothing", std::string("Front counter"), "Bar 2", "", true, false, 1, false,
       {"FailedTerminalName"}},
      {"a blank name is never sent", std::string("Front counter"), "   ", "", false, false, 0, false,
       {"FailedTerminalName"}},
      {"an unusable server address", std::string("Front counter"), "Front counter", "10.0.0.5?x", false, false, 0,
       false, {"FieldsNotValid"}},
      {"an address with a space", std::string("Front counter"), "Front counter", "bad host", false, false, 0, false,
       {"FieldsNotValid"}},
      {"an unwritable file", std::string("Front counter"), "Front counter", "", false, true, 0, false,
       {"FailedSaveTerminal", "FailedSave"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that was saved leaves ShowItemSendTime true in the file and in Globals. Storing the
    // first settings again turns it back to false, so the next case can see its own result.
    ASSERT_TRUE(Globals::UpdateTerminalSettingsAsync(saved_));
    Globals::SetTerminalNameValue(c.current);
    // A successful save ends on HOME, so the screen is set back for the case that follows.
    StateManager::SetCurrentPOSState(POS_STATE::TERMINAL);
    // The visit takes its copy from what was just reset, so it must come after the resets and
    // before the edits.
    page->NavigatedTo();
    vm->TerminalName = c.edited;
    vm->setValue("LocalServerIP", QString::fromStdString(c.serverAddress));
    // This edit is the marker for the checks below: it is true in the file and in Globals only if
    // the save went all the way through.
    vm->setValue("ShowItemSendTime", true);
    if (c.refuseName) Server().InjectFault("PUT", "/v2/data/terminal", standins::Fault::Refuse(400, "\"taken\""));
    // The temporary file's place taken by a folder: the file cannot be written.
    if (c.unwritable) std::filesystem::create_directory(TempFile());
    // Requests and notices are cleared after the visit and right before Save, so the counts belong
    // to the save alone.
    Server().ClearRequests();
    Toasts.clear();
    Successes.clear();
    Save();
    Server().ClearFaults();
    // The folder blocking the temporary file has to go, or the next case could not write either.
    std::filesystem::remove_all(TempFile());

    EXPECT_EQ(Count("PUT /v2/data/terminal"), c.puts);
    EXPECT_EQ(FileJson()["ShowItemSendTime"], c.written);
    EXPECT_EQ(Globals::TerminalSettings()->ShowItemSendTime, c.written);
    EXPECT_EQ(StateManager::CurrentPOSState(), c.written ? POS_STATE::HOME : POS_STATE::TERMINAL);
    std::vector<std::string> errors;
    for (const auto& key : c.errors) errors.push_back(Globals::GetTranslatedString(key));
    // A refused name also shows the order server's own message first.
    std::vector<std::string> shown;
    // The filter keeps the order and any repeats of the expected messages, so both are checked,
    // while other notices are passed over.
    for (const auto& t : Toasts)
      if (std::find(errors.begin(), errors.end(), t.value_or("")) != errors.end()) shown.push_back(t.value_or(""));
    EXPECT_EQ(shown, errors);
    EXPECT_EQ(Successes, c.written ? std::vector<std::string>{Globals::GetTranslatedString("SettingsSaved")}
                                   : std::vector<std::string>{});
    if (c.puts && !c.refuseName) EXPECT_EQ(Globals::TerminalName(), c.edited);
    // After a refusal the live name must still be the former one, not the edited text.
    if (c.refuseName) EXPECT_EQ(Globals::TerminalName(), c.current);
  }
}

TEST_F(TerminalSettingsTest, ReloadAsksTheServerToDropItsDataSilently) {
  QCoro::waitFor(page->ReloadPOSAsync());
  EXPECT_EQ(Count("GET /api/data/invalidate"), 1);
  Server().InjectFault("GET", "/api/data/invalidate", standins::Fault::Refuse(500, "down"));
  Toasts.clear();
  QCoro::waitFor(page->ReloadPOSAsync());
  // The requests were not cleared in between, so the refused call makes the count two.
  EXPECT_EQ(Count("GET /api/data/invalidate"), 2);
  EXPECT_TRUE(Toasts.empty());
  // Successes was not cleared either, so this covers both calls: neither the good reload nor the
  // failed one says anything.
  EXPECT_TRUE(Successes.empty());
}

TEST_F(TerminalSettingsTest, ClosingAllTransactionsMarksEachTerminalOnce) {
  OpenTransaction("r1", "10.0.0.21");
  OpenTransaction("r2", "10.0.0.22");
  OpenTransaction("r3", "10.0.0.21");
  EXPECT_EQ(TerminalSettings::TerminalAddresses(CO::GetOpenCreditTransactions()),
            (std::vector<std::string>{"10.0.0.21", "10.0.0.22"}));
  // Building the list above already asked the server for the open transactions, and that request
  // must not count.
  Server().ClearRequests();
  presenter->Then(ScriptedPresenter::Button(DiagResult::Secondary));  // "No"
  QCoro::waitFor(page->CloseAllTransactionsClickAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Arg("Message"), TerminalSettings::CloseAllQuestion);
  EXPECT_EQ(presenter->Requests[0].Arg("CancelText"), "No");
  EXPECT_EQ(presenter->Requests[0].Arg("OkText"), "Yes");
  // Answering No ends the matter before anything is posted.
  EXPECT_EQ(Count("POST /api/CreditCard/batch"), 0);

  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->CloseAllTransactionsClickAsync());
  // The requests are copied once so that begin and end belong to the same list and the iterator
  // found stays valid.
  const auto requests = Server().Requests();
  const auto batch = std::find_if(requests.begin(), requests.end(),
                                  [](const auto& r) { return r.Method == "POST" && r.Path == "/api/CreditCard/batch"; });
  ASSERT_NE(batch, requests.end());
  EXPECT_EQ(Json::parse(batch->Body), Json::array({"10.0.0.21", "10.0.0.22"}));
  EXPECT_EQ(Successes, std::vector<std::string>{"Batch Closed"});
  EXPECT_EQ(UnbatchedAddresses(), Json::array());
}

TEST_F(TerminalSettingsTest, AnUnreadableOpenListPostsNothing) {
  OpenTransaction("r1", "10.0.0.21");
  const struct {
    const char* what;
    standins::Fault fault;
  } cases[] = {{"refused", standins::Fault::Refuse(500, "down")},
               {"not a list", standins::Fault::Refuse(200, "{\"oops\":1}")},
               {"broken off", standins::Fault::BreakOff()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server().InjectFault("GET", "/api/CreditCard/transactions/unbatched", c.fault);
    Server().ClearRequests();
    Toasts.clear();
    // The question is answered Yes, so the missing POST comes from the unreadable list and not
    // from a refusal.
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
    QCoro::waitFor(page->CloseAllTransactionsClickAsync());
    Server().ClearFaults();
    EXPECT_EQ(Count("POST /api/CreditCard/batch"), 0);
    EXPECT_NE(std::find(Toasts.begin(), Toasts.end(), Globals::GetTranslatedString("FailedBatch")), Toasts.end());
    EXPECT_TRUE(Successes.empty());
  }
  // The transaction is still open after all three failures.
  EXPECT_EQ(UnbatchedAddresses(), Json::array({"10.0.0.21"}));
}

TEST_F(TerminalSettingsTest, TheHiddenTabOncePerVisit) {
  // UnlockCount presses are not enough; it takes one more to show the tab.
  for (int press = 0; press < TerminalSettings::UnlockCount; ++press) QCoro::waitFor(page->RepeatButtonClickAsync());
  EXPECT_FALSE(page->secretShown());
  EXPECT_TRUE(Successes.empty());
  QCoro::waitFor(page->RepeatButtonClickAsync());
  EXPECT_TRUE(page->secretShown());
  EXPECT_EQ(Successes, std::vector<std::string>{"Solutions Unlocked"});
  for (int press = 0; press < 5; ++press) QCoro::waitFor(page->RepeatButtonClickAsync());
  // Further presses in the same visit neither repeat the notice nor hide the tab.
  EXPECT_EQ(Successes.size(), 1u);
  // Entering again hides it and starts the count anew.
  page->setCurrentTab(4);
  page->NavigatedTo();
  EXPECT_FALSE(page->secretShown());
  EXPECT_EQ(page->currentTab(), 0);
  EXPECT_EQ(page->HoldCounter, 0);
}

// The page can be reached again without the More button's prompt (back from a card shown over
// it): whoever is signed in, every change asks for the right.
TEST_F(TerminalSettingsTest, EveryChangeAsksForTheRight) {
  StateManager::SetStaff(BranchData::GetStaff(2));  // a server: no terminal settings, no batches
  OpenTransaction("r1", "10.0.0.21");
  struct Case {
    const char* what;
    // The lambdas merely hand back the page's own task, so nothing of theirs has to stay alive
    // while it is waited for.
    std::function<QCoro::Task<>(TerminalSettings&)> act;
    const char* request;  // sent once allowed; none: Save, which writes the file
    bool confirms;        // a question follows the right
  };
  const Case cases[] = {
      {"reload", [](TerminalSettings& p) { return p.ReloadPOSAsync(); }, "GET /api/data/invalidate", false},
      {"close all", [](TerminalSettings& p) { return p.CloseAllTransactionsClickAsync(); },
       "POST /api/CreditCard/batch", true},
      {"save", [](TerminalSettings& p) { return p.SaveClickAsync(); }, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This unsaved edit shows whether a save went through; the other two actions must leave it on
    // the copy.
    vm->setValue("ShowCombinedSplits", true);
    Server().ClearRequests();
    presenter->Requests.clear();
    presenter->Then(ScriptedPresenter::Passcode("1111"));  // the server again: refused
    QCoro::waitFor(c.act(*page));
    // One dialog means the refused passcode ended the action: the close-all question was not
    // reached.
    ASSERT_EQ(presenter->Requests.size(), 1u);
    EXPECT_EQ(presenter->Requests[0].Dialog, DialogManager::Names::PasscodeDialog);
    EXPECT_FALSE(Globals::TerminalSettings()->ShowCombinedSplits);
    EXPECT_FALSE(FileJson()["ShowCombinedSplits"].get<bool>());
    if (c.request) EXPECT_EQ(Count(c.request), 0);

    // The manager's passcode lets it through.
    presenter->Then(ScriptedPresenter::Passcode("1234"));
    // Answers are used in the order queued, so the passcode has to come before the answer to the
    // question.
    if (c.confirms) presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
    QCoro::waitFor(c.act(*page));
    if (c.request)
      EXPECT_EQ(Count(c.request), 1);
    else
      EXPECT_TRUE(FileJson()["ShowCombinedSplits"].get<bool>());
    // The next case starts with the server signed in and the terminal page current, whatever the
    // last one left behind.
    StateManager::SetStaff(BranchData::GetStaff(2));
    StateManager::SetCurrentPOSState(POS_STATE::TERMINAL);
  }

  // The hidden tab too.
  for (int press = 0; press <= TerminalSettings::UnlockCount; ++press) {
    // The right is asked for on the press that would show the tab, so the refused passcode is
    // queued for that press and not for the ones that merely count.
    if (press == TerminalSettings::UnlockCount) presenter->Then(ScriptedPresenter::Passcode("1111"));
    QCoro::waitFor(page->RepeatButtonClickAsync());
  }
  EXPECT_FALSE(page->secretShown());
}

}  // namespace
}  // namespace velk
