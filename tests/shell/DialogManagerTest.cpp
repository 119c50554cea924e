// The prompts of the dialog manager through the scripted presenter: what each returns when
// confirmed, cancelled, closed or busy, the one-dialog guard, and the staff permission prompts
// against the order-server stand-in's shift answers.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "shell/core/DialogManager.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"

namespace velk {
namespace {

using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using DM = DialogManager;

void EnsureApp() {
  static int argc = 1;
  static char name[] = "tests_shell";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// QCoro::waitFor runs a Qt event loop while the task is suspended and returns once it has
// finished, so a test can read the result as a plain value.
template <class T>
T Await(QCoro::Task<T>&& task) {
  return QCoro::waitFor(std::move(task));
}

// These overloads turn results of different types into text for one table. An empty optional
// becomes "null", which keeps a cancelled prompt apart from one confirmed with an empty string or
// zero.
std::string Show(const std::optional<std::string>& s) { return s ? *s : "null"; }
std::string Show(const std::optional<Decimal>& d) { return d ? d->ToString() : "null"; }
std::string Show(const std::optional<int32_t>& n) { return n ? std::to_string(*n) : "null"; }
std::string Show(bool b) { return b ? "true" : "false"; }

class DialogManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    DM::ResetForTests();
    StateManager::ResetForTests();
  }
  void TearDown() override {
    DM::ResetForTests();
    StateManager::ResetForTests();
  }
};

DialogAnswer Answer(DiagResult r, std::optional<std::string> data = std::nullopt) {
  return ScriptedPresenter::Button(r, std::move(data));
}

// Each prompt, as text, so one table holds them all.
using Prompt = std::function<QCoro::Task<std::string>()>;

TEST_F(DialogManagerTest, PromptResults) {
  // The range runs backwards, May 9 to May 1, and its result is None. The prompt must still return
  // "5/9-5/1": the attached Value decides, and its ends are not put in order.
  DialogAnswer range = Answer(DiagResult::None);
  range.Value = DateDTO(DateTime(2026, 5, 9), DateTime(2026, 5, 1));
  DialogAnswer note = Answer(DiagResult::Primary, "no onions");
  note.Value = Decimal::Parse("1.50");
  // One answer with two items serves both selection prompts: the single one takes the first, "B",
  // and the multiple one takes both, "BD".
  DialogAnswer chosen = Answer(DiagResult::Primary);
  chosen.Items = {"B", "D"};

  // None of these lambdas captures anything. A coroutine lambda's captures live in the closure
  // object and not in the coroutine frame, so a captured variable would be lost if the closure
  // died while its task was suspended.
  const Prompt message = []() -> QCoro::Task<std::string> {
    co_return Show(co_await DM::PromptMessageAsync("Void the order?", "No", "Yes"));
  };
  // The answer carries bare digits, so "1250" comes back as 12.50 and a cleared entry as 0.00.
  // Cancelling gives null even when digits were typed.
  const Prompt decimal = []() -> QCoro::Task<std::string> {
    co_return Show(co_await DM::PromptDecimalInputDialog("Price", InputType::Money, Decimal::Parse("12.50")));
  };
  const Prompt integer = []() -> QCoro::Task<std::string> {
    co_return Show(co_await DM::PromptIntInputDialog("Guests", 4));
  };
  const Prompt text = []() -> QCoro::Task<std::string> {
    co_return Show(co_await DM::PromptStringInputDialog("Card", InputType::String, "A12"));
  };
  const Prompt noKeypad = []() -> QCoro::Task<std::string> {
    const DialogResponse r = co_await DM::PromptNoKeypadInputDialog("Name", "", "", "Skip");
    // The pointer form of any_cast gives null instead of throwing when Data holds no string, which
    // is how the cases see that typed text was dropped.
    const auto* data = std::any_cast<std::string>(&r.Data);
    // The enum's number is part of the expected text: 0 for None, 1 for Primary and 2 for
    // Secondary. Renumbering DiagResult would break these cases.
    co_return std::to_string(int(r.Result)) + ":" + (data ? *data : "null");
  };
  const Prompt withHistory = []() -> QCoro::Task<std::string> {
    const DialogResponse r = co_await DM::ShowInputDialogA("Card", InputType::String, "");
    const auto* data = std::any_cast<std::string>(&r.Data);
    co_return std::to_string(int(r.Result)) + ":" + (data ? *data : "null");
  };
  const Prompt single = []() -> QCoro::Task<std::string> {
    std::vector<std::string> list{"A", "B", "C", "D"};
    co_return Show(co_await DM::PromptSelectionDialog(std::move(list), "Pick"));
  };
  const Prompt multi = []() -> QCoro::Task<std::string> {
    std::vector<std::string> list{"A", "B", "C", "D"}, preselected{"B"};
    const auto r = co_await DM::PromptMultiSelectionDialog(std::move(list), "Pick", std::move(preselected));
    // A missing result must read differently from an empty selection, which would give an empty
    // string here.
    std::string out = r ? "" : "null";
    if (r)
      for (const auto& s : *r) out += s;
    co_return out;
  };
  const Prompt number = []() -> QCoro::Task<std::string> {
    co_return Show(co_await DM::PromptNumberSelectDialog(4, 1, "Guests"));
  };
  const Prompt fromTo = []() -> QCoro::Task<std::string> {
    const auto r = co_await DM::PromptFromToDialog();
    co_return r ? r->From.ToString("M/d") + "-" + r->To.ToString("M/d") : "null";
  };
  const Prompt noteDialog = []() -> QCoro::Task<std::string> {
    // The price passed in is 2 while the confirmed case expects 1.50, so the amount has to come
    // from the answer and not from the starting value.
    const auto r = co_await DM::PromptNoteDialog("Note", "", "", std::nullopt, Decimal::Parse("2"));
    co_return r ? Show(r->StringValue) + "@" + r->DecimalValue.ToString() : "null";
  };
  const Prompt parties = []() -> QCoro::Task<std::string> {
    // This prompt returns a plain list with no optional, so cancelling shows as an empty one; the
    // brackets make that visible as "[]".
    const auto r = co_await DM::PromptPartySelectionDialog("P1", 2, "Parties", "", "Join");
    std::string out = "[";
    for (const auto& s : r) out += s;
    co_return out + "]";
  };
  const Prompt tips = []() -> QCoro::Task<std::string> { co_return Show(co_await DM::PromptTipsDialog()); };
  // Here an answer of None with data "3" still yields 3, whereas the number prompt above turns
  // None with data "7" into null. The two must not be given a common rule for closing.
  const Prompt seats = []() -> QCoro::Task<std::string> {
    co_return Show(co_await DM::PromptSeatPreviewDialog("T1", 4));
  };

  struct Case {
    const char* name;
    Prompt prompt;
    DialogAnswer answer;
    const char* expected;
  };
  DialogAnswer partyChoice = Answer(DiagResult::Primary);
  partyChoice.Items = {"P2"};
  // For the integer prompt, confirmed text that is not a number gives 0, as "abc" does, and null
  // means it was not confirmed. A Failure answer stands for a dialog torn down while open and must
  // end like a closed one: "0:null" for the history dialog, "null" for the decimal prompt.
  const Case cases[] = {
      {"message confirmed", message, Answer(DiagResult::Primary), "true"},
      {"message cancelled", message, Answer(DiagResult::Secondary), "false"},
      {"message closed", message, Answer(DiagResult::None), "false"},
      {"decimal unchanged", decimal, Answer(DiagResult::Primary, "1250"), "12.50"},
      {"decimal cleared", decimal, Answer(DiagResult::Primary, ""), "0.00"},
      {"decimal cancelled", decimal, Answer(DiagResult::Secondary, "1250"), "null"},
      {"integer letters", integer, Answer(DiagResult::Primary, "abc"), "0"},
      {"integer typed", integer, Answer(DiagResult::Primary, "12"), "12"},
      {"integer cancelled", integer, Answer(DiagResult::Secondary, "12"), "null"},
      {"text as typed", text, Answer(DiagResult::Primary, "Ab3"), "Ab3"},
      {"text closed", text, Answer(DiagResult::None, "Ab3"), "null"},
      {"no keypad confirmed", noKeypad, Answer(DiagResult::Primary, "Table 4"), "1:Table 4"},
      {"no keypad secondary", noKeypad, Answer(DiagResult::Secondary, "typed"), "2:null"},
      {"no keypad closed", noKeypad, Answer(DiagResult::None, "typed"), "0:null"},
      {"history dialog confirmed", withHistory, Answer(DiagResult::Primary, "7000123"), "1:7000123"},
      {"history dialog History", withHistory, Answer(DiagResult::Secondary, "70"), "2:null"},
      {"history dialog closed", withHistory, Answer(DiagResult::None, "70"), "0:null"},
      {"history dialog torn down", withHistory, DialogAnswer::Failure(), "0:null"},
      {"single choice", single, chosen, "B"},
      {"single empty list", single, Answer(DiagResult::Primary), "null"},
      {"multiple choice", multi, chosen, "BD"},
      {"multiple cancelled", multi, Answer(DiagResult::Secondary), "null"},
      {"number picked", number, Answer(DiagResult::Primary, "7"), "7"},
      {"number tapped outside", number, Answer(DiagResult::None, "7"), "null"},
      {"range as picked", fromTo, range, "5/9-5/1"},
      {"range closed early", fromTo, Answer(DiagResult::None), "null"},
      {"note confirmed", noteDialog, note, "no onions@1.50"},
      {"note cancelled", noteDialog, Answer(DiagResult::Secondary, "x"), "null"},
      {"parties picked", parties, partyChoice, "[P2]"},
      {"parties cancelled", parties, Answer(DiagResult::Secondary), "[]"},
      {"tips closed", tips, Answer(DiagResult::None), "false"},
      {"seats chosen", seats, Answer(DiagResult::None, "3"), "3"},
      {"torn down", decimal, DialogAnswer::Failure(), "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new presenter for each case starts with no requests, so the count of one below belongs to
    // this prompt alone.
    ScopedPresenter presenter;
    presenter->Then(c.answer);
    EXPECT_EQ(Await(c.prompt()), c.expected);
    EXPECT_EQ(presenter->Requests.size(), 1u);
    // The guard must be free after every outcome, teardown included; a guard left behind would
    // make the next case return its busy result.
    EXPECT_FALSE(DM::IsDialogOpen());
  }
}

TEST_F(DialogManagerTest, RequestsCarryWhatTheDialogsShow) {
  // No answers are queued, because the returned values do not matter here. The checks read
  // Requests, which holds the dialogs in the order of the calls below.
  ScopedPresenter presenter;
  Await(DM::PromptDecimalInputDialog("Price", InputType::Money, Decimal::Parse("7")));
  Await(DM::PromptIntInputDialog("Guests"));
  Await(DM::PromptMultiSelectionDialog({"A", "B"}, "Pick", {"B"}));
  Await(DM::PromptNoteDialog("Note", "Msg", std::nullopt, std::nullopt));
  Await(DM::ShowInputDialogA("Card number", InputType::String, "70"));
  ASSERT_EQ(presenter->Requests.size(), 5u);
  const auto& money = presenter->Requests[0];
  EXPECT_EQ(money.Dialog, "VelkInputDialog");
  EXPECT_EQ(money.Arg("Default"), "$7.00");  // the dialog keeps its digits: 700
  EXPECT_EQ(money.Arg("Type"), "2");
  EXPECT_FALSE(money.Has("MaxLength"));
  EXPECT_EQ(presenter->Requests[1].Arg("Default"), "");
  // Nine digits fit an int32_t whatever they are, since 999999999 is below 2147483647; a tenth
  // digit could overflow it.
  EXPECT_EQ(presenter->Requests[1].Arg("MaxLength"), "9");
  EXPECT_EQ(presenter->Requests[2].Selected, (std::vector<std::string>{"B"}));
  EXPECT_EQ(presenter->Requests[2].Arg("Multiple"), "1");
  // The call above gives no price and passes nullopt for its optional texts. The request must
  // leave those names out altogether, which Has can tell from a name sent with empty text.
  EXPECT_FALSE(presenter->Requests[3].Has("Price"));  // no price box
  EXPECT_FALSE(presenter->Requests[3].Has("Placeholder"));
  const auto& withHistory = presenter->Requests[4];
  EXPECT_EQ(withHistory.Dialog, "VelkInputDialogA");  // the host's own instance, not the shared keypad dialog
  EXPECT_EQ(withHistory.Arg("Title"), "Card number");
  EXPECT_EQ(withHistory.Arg("Type"), std::to_string(int(InputType::String)));
  EXPECT_EQ(withHistory.Arg("Default"), "70");
  EXPECT_EQ(DM::SharedDialogs().size(), 16u);
}

TEST_F(DialogManagerTest, ASecondPromptWhileOneIsOpenIsBusyAtOnce) {
  ScopedPresenter presenter;
  // Holding the answer keeps the first prompt suspended with its guard taken, which is the state
  // the rest of this test needs.
  presenter->HoldNext();
  // The prompt runs up to its open dialog as soon as it is called, without being awaited. The two
  // checks that follow rely on this.
  auto first = DM::PromptMessageAsync("First?", "No", "Yes");
  ASSERT_TRUE(presenter->Holding());
  EXPECT_TRUE(DM::IsDialogOpen());

  // Each prompt has its own way of saying busy: false, null, a null pointer, an empty list or a
  // result of None. They must return without waiting for the open dialog, because the first prompt
  // is released only further down and a queued one would block Await for good.
  EXPECT_FALSE(Await(DM::PromptMessageAsync("Second?", "No", "Yes")));
  EXPECT_EQ(Show(Await(DM::PromptDecimalInputDialog("", InputType::Money, 0))), "null");
  EXPECT_EQ(Show(Await(DM::PromptIntInputDialog(""))), "null");
  EXPECT_EQ(Await(DM::PromptStaffDialogAsync()), nullptr);
  EXPECT_FALSE(Await(DM::PromptStaffPermissionDialog(PermissionType::VoidOrders)));
  EXPECT_EQ(Await(DM::PromptNoKeypadInputDialog("", "", "", "")).Result, DiagResult::None);
  EXPECT_EQ(Await(DM::ShowInputDialogA("", InputType::String, "")).Result, DiagResult::None);
  EXPECT_TRUE(Await(DM::PromptPartySelectionDialog("", 1, "", "", "")).empty());
  EXPECT_TRUE(Await(DM::PromptPartyOrderSelectionDialog(1, "", "", "")).empty());
  EXPECT_FALSE(Await(DM::PromptFromToDialog()).has_value());
  // This call gives no result to compare, so the request count below is what shows that it opened
  // nothing.
  DM::PromptNavigateToDialog("Go", "", POS_STATE::SUMMARY);
  EXPECT_FALSE(DM::TryOpen().has_value());
  EXPECT_EQ(presenter->Requests.size(), 1u);  // nothing else was shown

  // Answering the held dialog lets the first prompt finish with its own result, untouched by the
  // refused ones, and give the guard back.
  presenter->Release(Answer(DiagResult::Primary));
  EXPECT_TRUE(Await(std::move(first)));
  EXPECT_FALSE(DM::IsDialogOpen());
}

// A presenter that cannot show the dialog: the caller gets the busy result and the guard is free.
class ThrowingPresenter : public DialogPresenter {
 public:
  QCoro::Task<DialogAnswer> Present(DialogRequest) override {
    throw std::runtime_error("no window");
    // Never reached, but its presence makes the function a coroutine. The exception is therefore
    // stored in the returned task and surfaces where the caller awaits it, instead of leaving the
    // call to Present directly.
    co_return DialogAnswer{};
  }
};

TEST_F(DialogManagerTest, ADialogThatCannotBeShownGivesTheBusyResult) {
  // Keeps the presenter that was installed before the test. It is taken ahead of both swaps, so
  // Uninstall at the end gets this one and not the null set in between.
  const auto previous = DialogPresenter::Install(nullptr);
  EXPECT_FALSE(Await(DM::PromptMessageAsync("?", "No", "Yes")));
  EXPECT_FALSE(DM::IsDialogOpen());

  auto throwing = std::make_shared<ThrowingPresenter>();
  DialogPresenter::Install(throwing);
  EXPECT_EQ(Show(Await(DM::PromptSelectionDialog({"A"}, "Pick"))), "null");
  EXPECT_FALSE(DM::IsDialogOpen());
  DialogPresenter::Uninstall(throwing, previous);
}

TEST_F(DialogManagerTest, GuardIsScoped) {
  {
    auto guard = DM::TryOpen();
    ASSERT_TRUE(guard);
    EXPECT_TRUE(DM::IsDialogOpen());
    auto moved = std::move(*guard);
    // Destroys the guard that was moved from. If a move left both objects owning the slot, this
    // would free it and let a second dialog open on top of the first.
    guard.reset();
    EXPECT_TRUE(DM::IsDialogOpen());  // the moved-to guard still holds it
  }
  EXPECT_FALSE(DM::IsDialogOpen());
}

// ---- Staff permission prompts against the stand-in ----------------------------------------

class StaffPromptTest : public velk::testing::OrderServerFixture {
 protected:
  static constexpr int Mia = 1, Cal = 2, Sue = 3;

  // Replaces only the staff and their types in the stub branch and keeps the rest of it. The
  // manager type may void orders and the cashier type may not. Cal's PIN has letters so that
  // letter case can be tested, and Sue is the one member who must clock in.
  std::string BranchText() const override {
    auto branch = nlohmann::json::parse(standins::BranchCatalog::StubBranchText());
    branch["StaffTypes"] = nlohmann::json::array({
        {{"ID", 1}, {"Name", "Manager"}, {"TakeOrder", true}, {"VoidOrders", true}, {"AccessOrdersPage", 2}},
        {{"ID", 2}, {"Name", "Cashier"}, {"TakeOrder", true}},
    });
    const auto member = [](int id, const char* nick, const char* pin, bool clockIn, int type) {
      // The extra braces around the permission entry make PermissionsList an array with one object
      // in it. Without them the two name and value pairs would be read as a single object.
      return nlohmann::json{{"ID", id},        {"NickName", nick}, {"PosPin", pin}, {"IsNeedClockIn", clockIn},
                            {"Active", true}, {"PermissionsList", {{{"StaffID", id}, {"StaffTypeID", type}}}}};
    };
    branch["Staffs"] = nlohmann::json::array(
        {member(Mia, "Mia", "1234", false, 1), member(Cal, "Cal", "Ab12", false, 2), member(Sue, "Sue", "7777", true, 1)});
    return branch.dump();
  }

  void SetUp() override {
    EnsureApp();
    DM::ResetForTests();
    OrderServerFixture::SetUp();
    // Loads the same text that the fixture's BranchText override supplies, so Member can find the
    // three people. A fatal failure here keeps the test body from running on missing staff.
    const auto loaded = BranchData::Load(BranchText());
    ASSERT_TRUE(loaded.Ok) << loaded.Error;
    StateManager::ToastEvent.Subscribe([this](const void*, NoticeType type, const std::optional<std::string>& text) {
      // Keeps Info notices only. The matrix checks the refusal text here and error toasts through
      // the separate Toasts list.
      if (type == NoticeType::Info) InfoToasts.push_back(text.value_or(""));
    });
  }
  void TearDown() override {
    OrderServerFixture::TearDown();
    BranchData::ResetForTests();
    DM::ResetForTests();
  }

  static std::shared_ptr<Staff> Member(int id) { return BranchData::GetStaff(id); }
  static std::optional<int> CurrentID() {
    auto s = StateManager::CurrentStaff();
    return s ? std::optional(s->ID) : std::nullopt;
  }

  std::vector<std::string> InfoToasts;
};

TEST_F(StaffPromptTest, PermissionMatrix) {
  const std::string noPermission = Globals::GetTranslatedString(std::string("NoPermission"));
  struct Case {
    const char* name;
    std::optional<int> signedIn;
    std::vector<PermissionType> at;  // one entry: the single-permission prompt
    bool forcePrompt;
    const char* typed;  // null: no dialog expected
    bool clockedIn;     // Sue has an open shift
    bool expected;
    std::optional<int> currentAfter;
    bool noPermissionToast;
    bool errorToast;
  };
  const auto Void = std::vector{PermissionType::VoidOrders};
  // A list asks for all of its permissions at once: the cashier type has TakeOrder but no order
  // access, so Cal is refused.
  const auto DineIn = std::vector{PermissionType::TakeOrder, PermissionType::AccessOrders};
  // A passcode signs its owner in only when nobody was signed in. Mia's "1234" authorises for Cal
  // and Cal stays current, while with nobody signed in Cal becomes current although the permission
  // is refused. Sue without a shift is not signed in at all. "12-34" matches Mia's PIN because
  // punctuation is dropped, but "ab12" matches nobody and raises no toast.
  const Case cases[] = {
      {"holder signed in", Mia, Void, false, nullptr, false, true, Mia, false, false},
      {"holder signed in, forced", Mia, Void, true, "12-34", false, true, Mia, false, false},
      {"nobody, cashier lacks it", std::nullopt, Void, false, "Ab12", false, false, Cal, true, false},
      {"cashier signed in, manager authorises", Cal, Void, false, "1234", false, true, Cal, false, false},
      {"letter case must match", std::nullopt, Void, false, "ab12", false, false, std::nullopt, false, false},
      {"must clock in, no shift", std::nullopt, Void, false, "7777", false, false, std::nullopt, false, true},
      {"must clock in, shift open", std::nullopt, Void, false, "7777", true, true, Sue, false, false},
      {"both required, cashier", std::nullopt, DineIn, false, "Ab12", false, false, Cal, true, false},
      {"both required, manager", std::nullopt, DineIn, false, "1234", false, true, Mia, false, false},
      {"both required, holder signed in", Mia, DineIn, false, nullptr, false, true, Mia, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StateManager::SetStaff(c.signedIn ? Member(*c.signedIn) : nullptr);
    if (c.clockedIn) ASSERT_TRUE(CommunicationOrder::ClockIn(Sue, std::string("S1")));
    // Cleared after the sign-in and clock-in above, so only notices raised by the prompt itself
    // are counted.
    InfoToasts.clear();
    Toasts.clear();
    ScopedPresenter presenter;
    if (c.typed) presenter->Then(ScriptedPresenter::Passcode(c.typed));

    // A single entry goes to the overload that takes forcePrompt; the list overload has no such
    // argument, so the flag has no effect in the rows with two permissions.
    const bool result = c.at.size() == 1
                            ? Await(DM::PromptStaffPermissionDialog(c.at.front(), c.forcePrompt))
                            : Await(DM::PromptStaffPermissionDialog(c.at));
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(presenter->Requests.size(), c.typed ? 1u : 0u);
    EXPECT_EQ(CurrentID(), c.currentAfter);
    EXPECT_EQ(InfoToasts, c.noPermissionToast ? std::vector{noPermission} : std::vector<std::string>{});
    EXPECT_EQ(!Toasts.empty(), c.errorToast);
    EXPECT_FALSE(DM::IsDialogOpen());
    // Ends the shift opened for this case, so that a later row does not find Sue already clocked
    // in.
    if (c.clockedIn) ASSERT_TRUE(CommunicationOrder::ClockOut(Sue, std::string("regular")));
  }
}

TEST_F(StaffPromptTest, TheShiftCheckWaitsBehindTheBusyOverlay) {
  std::vector<std::string> overlay;
  // Each overlay change is stored with the number of requests the server has seen. "raised after
  // 0" followed by "lowered after 1" proves that the overlay went up before the shift request and
  // came down after it.
  StateManager::POSIsBusyEvent.Subscribe([&](const void*, const BlockEventArgs& e) {
    overlay.push_back(std::string(e.IsBlock ? "raised after " : "lowered after ") +
                      std::to_string(Server().RequestCount()));
  });
  ScopedPresenter presenter;
  presenter->Then(ScriptedPresenter::Passcode("7777"));
  EXPECT_FALSE(Await(DM::PromptStaffPermissionDialog(PermissionType::VoidOrders, false)));
  EXPECT_EQ(overlay, (std::vector<std::string>{"raised after 0", "lowered after 1"}));
  EXPECT_EQ(Last().Path, "/api/staff/is-shift-in/3");
}

TEST_F(StaffPromptTest, StaffPromptsReturnTheMember) {
  StateManager::SetStaff(Member(Cal));
  ScopedPresenter presenter;
  presenter->Then(ScriptedPresenter::Passcode("1234"));
  // Cal cannot void orders, so the dialog opens and Mia's passcode answers it. The prompt returns
  // Mia as the one who authorised, and Cal remains signed in.
  EXPECT_EQ(Await(DM::PromptStaffWithPermissionDialog(PermissionType::VoidOrders)), Member(Mia));
  EXPECT_EQ(CurrentID(), Cal);

  // The signed-in holder passes without a dialog.
  EXPECT_EQ(Await(DM::PromptStaffWithPermissionDialog(PermissionType::TakeOrder)), Member(Cal));
  EXPECT_EQ(presenter->Requests.size(), 1u);

  presenter->Then(ScriptedPresenter::Passcode("1234"));
  // Neither staff type in the branch text grants this permission, so Cal is asked for a passcode
  // and Mia is then refused too, with one notice.
  EXPECT_EQ(Await(DM::PromptStaffWithPermissionDialog(PermissionType::RemoveLocks)), nullptr);
  ASSERT_EQ(InfoToasts.size(), 1u);

  // The plain staff prompt checks nothing and signs nobody in.
  StateManager::SetStaff(nullptr);
  // The two answers are used in order, one per prompt: Sue's passcode, then a closed dialog. Sue
  // is returned without an open shift, and the empty Toasts below shows that no shift error was
  // raised.
  presenter->Then(ScriptedPresenter::Passcode("7777")).Then(ScriptedPresenter::Closed());
  EXPECT_EQ(Await(DM::PromptStaffDialogAsync()), Member(Sue));
  EXPECT_EQ(Await(DM::PromptStaffDialogAsync()), nullptr);
  EXPECT_EQ(StateManager::CurrentStaff(), nullptr);
  EXPECT_TRUE(Toasts.empty());
}

}  // namespace
}  // namespace velk
