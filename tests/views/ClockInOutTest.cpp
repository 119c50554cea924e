// Clock-in and clock-out from the home page's clock button: when a clock-out is early, plain or
// overtime, the texts of the three dialogs, the shift-choice and overtime dialogs' buttons, and
// the whole flow against the order-server stand-in with a scripted presenter.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/core/DialogManager.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/settings/ClockDialogs.h"
#include "views/settings/ClockInOut.h"

namespace velk {
namespace {

using Json = nlohmann::json;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using Kind = ClockInOut::ClockOutKind;

// ---- Rules --------------------------------------------------------------------------------------

std::shared_ptr<Shift> MakeShift(std::string id, DateTime start, DateTime end, int staffType = 2,
                                 std::string title = "Day") {
  // Staff type 2, the default, is the one the demo branch names "Server"; the welcome text test
  // relies on that name.
  auto s = std::make_shared<Shift>();
  s->ID = std::move(id);
  s->Start = start;
  s->End = end;
  s->Title = std::move(title);
  s->StaffTypeID = staffType;
  return s;
}

// One fixed day, so that the expected texts can spell out the date and the result doesn't depend
// on when the test runs.
DateTime At(int hour, int minute) { return DateTime(2026, 12, 19, hour, minute, 0); }

// The shift runs 9:00 to 17:00 and the threshold is 15 minutes. Leaving at 17:10 is 10 minutes
// over and stays plain, 17:20 is 20 over and counts as overtime. Time worked matters as well as
// the clock: in at 10:00 and out at 17:10 gives 7 h 10 min of the 8 h, so it is early although the
// shift has ended. In at 16:00 and out at 19:00 gives 3 h, and early wins over overtime two hours
// past the end.
TEST(ClockInOutRulesTest, EarlyPlainOrOvertimeByTheShiftAndTheThreshold) {
  struct Case {
    const char* what;
    bool shift;
    DateTime in, now;
    Kind kind;
  };
  const Case cases[] = {
      {"well before the end", true, At(9, 0), At(16, 40), Kind::Early},
      {"inside the threshold, but less than the shift worked", true, At(9, 0), At(16, 50), Kind::Early},
      {"just after the end", true, At(9, 0), At(17, 10), Kind::Plain},
      {"past the end and the threshold", true, At(9, 0), At(17, 20), Kind::Overtime},
      {"clocked in late: 7 h 10 min of 8 h worked", true, At(10, 0), At(17, 10), Kind::Early},
      {"a full shift's length still unworked long after its end", true, At(16, 0), At(19, 0), Kind::Early},
      {"no shift", false, At(9, 0), At(17, 20), Kind::Plain},
      {"no shift, early in the day", false, At(9, 0), At(9, 30), Kind::Plain},
  };
  for (const auto& c : cases) {
    // Puts the row's description into a failure message, since the rows share the same expectation
    // line.
    SCOPED_TRACE(c.what);
    AttendanceResponse r;
    r.Attendance = std::make_shared<Attendance>();
    r.Attendance->Start = c.in;
    if (c.shift) r.Shift = MakeShift("s", At(9, 0), At(17, 0));
    EXPECT_EQ(ClockInOut::Classify(r, 15, c.now), c.kind);
  }
}

// Gives the text and dialog tests a language resource and the demo branch's data, from which the
// staff type's name comes. No server is involved; the times are passed in as arguments.
class ClockTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An already loaded resource is kept, as it is global to the process and TearDown doesn't
    // unload it.
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    ASSERT_TRUE(BranchData::Load(standins::BranchCatalog::DemoBranchText()).Ok);
  }
  void TearDown() override { BranchData::ResetForTests(); }
};

// The pairs sit on the edges: 11:59 is still morning and 12:00 is afternoon, 17:59 is still
// afternoon and 18:00 is evening. The neutral phrase covers the night across midnight, here at
// 23:30 and at 3:00, and 4:00 is already morning.
TEST_F(ClockTextsTest, TheGreetingFollowsThePartOfTheDay) {
  const struct {
    int hour, minute;
    const char* phrase;
  } cases[] = {{23, 30, "Good Day!"},       {3, 0, "Good Day!"},        {4, 0, "Good Morning!"},
               {11, 59, "Good Morning!"},   {12, 0, "Good Afternoon!"}, {17, 59, "Good Afternoon!"},
               {18, 0, "Good Evening!"},    {22, 59, "Good Evening!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    EXPECT_EQ(ClockInOut::Welcome("Sam Lee", nullptr, At(c.hour, c.minute)).Phrase, c.phrase);
  }
}

TEST_F(ClockTextsTest, PeriodsInUsShortFormWithTheirLength) {
  const auto shift = MakeShift("s", At(9, 0), At(17, 0));
  // 9:00 to 17:20 is 8 h 20 min, shown as 8.33 hrs, while a whole number of hours has no decimals.
  // Lengths under an hour switch to minutes: the time past the shift's end and the time worked
  // beyond its 8 hours both come to 20 here.
  const OvertimeTexts o = ClockInOut::Overtime("Sam Lee", *shift, At(9, 0), At(17, 20));
  EXPECT_EQ(o.StaffName, "Sam Lee");
  EXPECT_EQ(o.AttendanceRecord, "12/19/2026 9:00 AM to 12/19/2026 5:20 PM (8.33 hrs)");
  EXPECT_EQ(o.ShiftRecord, "12/19/2026 9:00 AM to 12/19/2026 5:00 PM (8 hrs)");
  EXPECT_EQ(o.OvertimeHours, "20 mins");

  // The welcome names the shift's staff type; without a shift neither the type nor the shift.
  const GreetingTexts welcome = ClockInOut::Welcome("Sam Lee", shift, At(13, 45));
  EXPECT_EQ(welcome.Greeting, Globals::GetTranslatedString(std::string("WelcomeComma")));
  EXPECT_EQ(welcome.StaffName, "Sam Lee (Server)");
  EXPECT_EQ(welcome.ShiftRecord, o.ShiftRecord);
  // At clock-in there is no worked period yet, so the record stays empty even when a shift is
  // known.
  EXPECT_FALSE(welcome.AttendanceRecord);
  const GreetingTexts bare = ClockInOut::Welcome("Sam Lee", nullptr, At(13, 45));
  EXPECT_EQ(bare.StaffName, "Sam Lee");
  EXPECT_FALSE(bare.ShiftRecord);

  // The goodbye shows the time since the clock-in; the minutes are whole minutes, cut down.
  const GreetingTexts bye = ClockInOut::Goodbye("Sam Lee", At(13, 0), nullptr, DateTime(2026, 12, 19, 13, 45, 50));
  EXPECT_EQ(bye.Phrase, "See you next time!");
  // 13:00:00 to 13:45:50 gives 45 mins, not 46.
  EXPECT_EQ(bye.AttendanceRecord, "12/19/2026 1:00 PM to 12/19/2026 1:45 PM (45 mins)");
  EXPECT_FALSE(bye.ShiftRecord);
}

// ---- The dialogs' buttons ---------------------------------------------------------------------------

TEST_F(ClockTextsTest, ShiftChoiceNeedsASelectionBeforeOk) {
  VelkShiftSelectionDialog dialog;
  DialogRequest request;
  request.Dialog = VelkShiftSelectionDialog::Name;
  request.Args[VelkShiftSelectionDialog::HeaderArg] = "Select your shift";
  request.Payload = VelkShiftSelectionDialog::Shifts{MakeShift("a", At(9, 0), At(15, 0)),
                                                     MakeShift("b", At(15, 0), At(22, 0))};

  // Run goes as far as showing the dialog and then suspends, so the task is kept and the buttons
  // are pressed before it is awaited. Waiting on it first would block, as nothing would ever press
  // OK.
  auto task = dialog.Run(request);
  EXPECT_EQ(dialog.header(), "Select your shift");
  EXPECT_EQ(dialog.shifts().size(), 2);
  // With nothing selected, OK doesn't finish the task: the dialog stays open and raises its alert,
  // which the next selection clears.
  dialog.ok();
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_TRUE(dialog.alert());
  dialog.select(1);
  EXPECT_FALSE(dialog.alert());
  dialog.ok();
  const DialogAnswer chosen = QCoro::waitFor(std::move(task));
  // Index 1 is the second shift of the payload; the answer carries that shift's ID rather than its
  // position.
  EXPECT_EQ(VelkShiftSelectionDialog::SelectedID(chosen), "b");

  // Refilled for the next showing: nothing selected, no alert; Cancel gives no shift.
  auto again = dialog.Run(request);
  // The same dialog object is run twice, so the selection and alert of the first showing would
  // leak into the second if Run didn't reset them.
  EXPECT_EQ(dialog.selectedIndex(), -1);
  EXPECT_FALSE(dialog.alert());
  dialog.cancel();
  const DialogAnswer cancelled = QCoro::waitFor(std::move(again));
  EXPECT_EQ(cancelled.Result, DiagResult::Secondary);
  EXPECT_FALSE(VelkShiftSelectionDialog::SelectedID(cancelled));
}

// The flag is read from the answer, not from the dialog object, so the dialog's own field can't
// turn a denial or a failure into an approval.
TEST_F(ClockTextsTest, OvertimeFlagComesOnlyFromApprove) {
  SuperfluousHoursDialog dialog;
  DialogRequest request;
  request.Dialog = SuperfluousHoursDialog::Name;
  request.Payload = OvertimeRequest{"Sam Lee", *MakeShift("s", At(9, 0), At(17, 0)), At(9, 0), At(17, 20)};
  auto approve = dialog.Run(request);
  EXPECT_EQ(dialog.overtimeHours(), "20 mins");
  dialog.approve();
  EXPECT_EQ(SuperfluousHoursDialog::FlagOf(QCoro::waitFor(std::move(approve))), AttendanceFlag::ApproveOT);

  // Runs the dialog again after an approval, to show that the earlier approval doesn't carry over
  // into a denial.
  auto deny = dialog.Run(request);
  dialog.deny();
  EXPECT_EQ(SuperfluousHoursDialog::FlagOf(QCoro::waitFor(std::move(deny))), AttendanceFlag::Normal);
  // A torn-down dialog approves nothing, whatever its flag was left at.
  dialog.Flag = AttendanceFlag::ApproveOT;
  EXPECT_EQ(SuperfluousHoursDialog::FlagOf(DialogAnswer::Failure()), AttendanceFlag::Normal);
}

// ---- The flow on the stand-in -----------------------------------------------------------------------

constexpr int SamID = 2;  // a server, passcode 1111, without the overtime right
constexpr const char* SamCode = "1111";

// Seconds precision and no zone offset. The close-out test cuts this form up by character
// position, so changing the pattern breaks it.
std::string Local(const DateTime& t) { return t.ToString("yyyy-MM-ddTHH:mm:ss"); }

Json ShiftJson(const std::string& id, const DateTime& start, const DateTime& end, const std::string& title) {
  return Json{{"ID", id}, {"Start", Local(start)}, {"End", Local(end)}, {"Title", title}, {"StaffTypeID", 2}};
}

// A value of a JSON object by its key in any letter case.
Json Key(const Json& object, std::string key) {
  // A body that failed to parse isn't an object either, so it ends here and yields null, and the
  // caller's comparison fails instead of throwing.
  if (!object.is_object()) return Json();
  for (auto it = object.begin(); it != object.end(); ++it) {
    std::string k = it.key();
    // The sizes must be compared first: std::equal with three iterators reads as many characters
    // from the second string as the first one has.
    if (k.size() == key.size() &&
        std::equal(k.begin(), k.end(), key.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return it.value();
  }
  // A missing key and an explicit null look the same to the caller. The clock-in test uses this: a
  // clock-in without a shift may leave out ShiftID or post it as null.
  return Json();
}

// Adds a companion service for printing to the demo branch's order server. The presenter records
// the dialogs the flow asks for and answers them from a queue, so a test fills that queue in the
// order the dialogs will open, taps once, and then checks the dialogs and the posted requests.
class ClockFlowTest : public testing::DemoBranchFixture {
 protected:
  void SetUp() override {
    DemoBranchFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the set-up would carry on with a half-built fixture.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    // Requests made by the set-up itself must not count in a test's expectations.
    Server().ClearRequests();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the companion and its address go before the base
    // fixture they were added to.
    companion_.Stop();
    PeripheralService::ResetForTests();
    DemoBranchFixture::TearDown();
  }

  // Blocks until the whole flow has ended, so the answers have to be queued before the call and
  // the results can be checked right after it.
  void Tap() { QCoro::waitFor(ClockInOut::ClockInClick()); }
  // The bodies of the requests to that path.
  std::vector<Json> Bodies(const std::string& path) {
    // Parsing with exceptions off keeps an unreadable body in the list as a discarded value, so
    // the size still equals the number of requests sent to the path.
    std::vector<Json> bodies;
    for (const auto& r : Server().Requests())
      if (r.Path == path) bodies.push_back(Json::parse(r.Body, nullptr, false));
    return bodies;
  }
  std::vector<std::string> Dialogs() const {
    std::vector<std::string> names;
    for (const auto& r : presenter->Requests) names.push_back(r.Dialog);
    return names;
  }
  // The branch's attendance settings changed on the terminal's side.
  void SetClockInWithoutShift(bool on) {
    // Starts from the demo text again on each call, so settings changed by an earlier case don't
    // add up.
    Json branch = Json::parse(standins::BranchCatalog::DemoBranchText());
    branch["ClockInOutSettings"]["ClockInWithoutShift"] = on;
    ASSERT_TRUE(BranchData::Load(branch.dump()).Ok);
  }
  // Sam clocked in `minutesAgo` minutes ago to a shift of theirs that runs as given around now.
  // Returns the clock-in time as the stand-in holds it.
  std::string ClockedIn(int minutesAgo, std::optional<std::pair<int, int>> shiftMinutesFromNow) {
    // Taken once, so that the shift and the clock-in are measured from the same instant.
    // ClockedIn(600, {-600, -120}) means clocked in ten hours ago, to a shift that began then and
    // ended two hours ago: 10 h worked of 8 h.
    const DateTime now = DateTime::Now();
    if (shiftMinutesFromNow) {
      Server().SetShifts(SamID, Json::array({ShiftJson("s1", now.AddMinutes(shiftMinutesFromNow->first),
                                                       now.AddMinutes(shiftMinutesFromNow->second), "Day")})
                                    .dump());
    }
    const std::string start = Local(now.AddMinutes(-minutesAgo));
    // Without a shift the attendance refers to none, but shifts set earlier for Sam stay on the
    // server; a test that needs an empty list has to set it.
    Server().OpenAttendance(SamID, shiftMinutesFromNow ? std::optional<std::string>("s1") : std::nullopt, start);
    return start;
  }

  ScopedPresenter presenter;
  standins::CompanionServiceServer companion_;
};

TEST_F(ClockFlowTest, ClockingIn) {
  const DateTime today = DateTime::Today();
  // Listed latest first on purpose, so that the check for earliest first fails if the flow passes
  // the server's order on unchanged.
  const Json two = Json::array({ShiftJson("late", today.AddHours(17), today.AddHours(22), "Dinner"),
                                ShiftJson("early", today.AddHours(9), today.AddHours(15), "Lunch")});
  const Json one = Json::array({ShiftJson("only", today.AddHours(9), today.AddHours(15), "Lunch")});
  struct Case {
    const char* what;
    Json shifts;
    bool withoutShift;
    std::optional<DialogAnswer> choice;  // the shift dialog's answer; none: no shift dialog
    bool posted;
    Json shiftID;  // as posted
    bool shiftInWelcome;
  };
  const Case cases[] = {
      {"two shifts, the early one chosen", two, true, ScriptedPresenter::Button(DiagResult::Primary, "early"), true,
       "early", true},
      {"two shifts, cancelled", two, true, ScriptedPresenter::Button(DiagResult::Secondary), false, nullptr, false},
      {"two shifts, the dialog torn down", two, true, DialogAnswer::Failure(), false, nullptr, false},
      {"one shift: no choice, no shift in the welcome", one, true, std::nullopt, true, "only", false},
      {"no shift, allowed", Json::array(), true, std::nullopt, true, nullptr, false},
      {"no shift, not allowed", Json::array(), false, std::nullopt, false, nullptr, false},
  };
  // The cases share one server, so a case that clocks Sam in also has to clock them out at the
  // end. Otherwise the next tap would run the clock-out path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetClockInWithoutShift(c.withoutShift);
    Server().SetShifts(SamID, c.shifts.dump());
    Server().ClearRequests();
    presenter->Requests.clear();
    // Answers are used in the order queued: the passcode identifies Sam first, and the shift
    // dialog follows if the case expects one.
    presenter->Then(ScriptedPresenter::Passcode(SamCode));
    if (c.choice) presenter->Then(*c.choice);
    Tap();

    std::vector<std::string> expected{DialogManager::Names::PasscodeDialog};
    if (c.choice) expected.push_back(VelkShiftSelectionDialog::Name);
    if (c.posted) expected.push_back(ClockInOutSuccessDialog::Name);
    // Fatal, because the checks below index into the recorded requests and would read past the end
    // if a dialog were missing.
    ASSERT_EQ(Dialogs(), expected);
    if (c.choice) {
      // Offered earliest first, under its header.
      const auto& shown = std::any_cast<const VelkShiftSelectionDialog::Shifts&>(presenter->Requests[1].Payload);
      ASSERT_EQ(shown.size(), 2u);
      EXPECT_EQ(shown[0]->ID, "early");
      EXPECT_EQ(shown[1]->ID, "late");
      EXPECT_EQ(presenter->Requests[1].Arg(VelkShiftSelectionDialog::HeaderArg), "Select your shift");
    }
    const auto posts = Bodies("/v2/Staff/shift-in");
    // Cancelling, a torn-down dialog and a forbidden clock-in without a shift all end before
    // anything is posted, and the server's state is checked to match.
    ASSERT_EQ(posts.size(), c.posted ? 1u : 0u);
    EXPECT_EQ(Server().IsClockedIn(SamID), c.posted);
    if (!c.posted) continue;
    EXPECT_EQ(Key(posts[0], "StaffID"), SamID);
    EXPECT_EQ(Key(posts[0], "ShiftID"), c.shiftID);
    // The success dialog is the last one opened. The cast throws if the payload has another type,
    // which also fails the test.
    const auto& welcome = std::any_cast<const GreetingTexts&>(presenter->Requests.back().Payload);
    EXPECT_EQ(welcome.Greeting, Globals::GetTranslatedString(std::string("WelcomeComma")));
    EXPECT_EQ(welcome.ShiftRecord.has_value(), c.shiftInWelcome);
    EXPECT_EQ(welcome.StaffName, c.shiftInWelcome ? "Sam Lee (Server)" : "Sam Lee");
    // Back out for the next case.
    ASSERT_TRUE(CommunicationOrder::ClockOut(SamID, std::string(ClockInOut::ClockOut)));
  }
}

TEST_F(ClockFlowTest, ClockingOut) {
  const auto deny = ScriptedPresenter::Button(DiagResult::Secondary);
  // Approval travels as the primary button plus the flag's number as text, the form that the
  // overtime dialog's answer is read back from.
  const auto approve = ScriptedPresenter::Button(DiagResult::Primary, std::to_string(int(AttendanceFlag::ApproveOT)));
  struct Case {
    const char* what;
    int minutesAgo;
    std::optional<std::pair<int, int>> shift;  // minutes from now
    bool managerSignedIn;                      // else Sam, without the overtime right
    std::vector<std::pair<std::string, DialogAnswer>> dialogs;  // after the passcode
    const char* type;                                           // none: no clock-out posted
  };
  const std::string message = DialogManager::Names::MessageDialog, overtime = SuperfluousHoursDialog::Name,
                    passcode = DialogManager::Names::PasscodeDialog;
  // The first pair of rows is one hour into a four-hour shift, so three hours early. The overtime
  // rows worked ten hours against a shift of eight that ended two hours ago. Denying overtime
  // still clocks out, as a plain one, while a torn-down dialog posts nothing and leaves Sam
  // clocked in.
  const Case cases[] = {
      {"early, No", 60, std::pair{-60, 180}, true, {{message, deny}}, nullptr},
      {"early, Yes", 60, std::pair{-60, 180}, true, {{message, ScriptedPresenter::Button(DiagResult::Primary)}},
       ClockInOut::ClockOut},
      {"no shift", 60, std::nullopt, true, {}, ClockInOut::ClockOut},
      {"overtime denied", 600, std::pair{-600, -120}, true, {{overtime, deny}}, ClockInOut::ClockOut},
      {"overtime approved by a signed-in holder of the right", 600, std::pair{-600, -120}, true,
       {{overtime, approve}}, ClockInOut::RequestOvertime},
      {"overtime approved without the right", 600, std::pair{-600, -120}, false,
       {{overtime, approve}, {passcode, ScriptedPresenter::Passcode(SamCode)}}, ClockInOut::ClockOut},
      {"overtime dialog torn down", 600, std::pair{-600, -120}, true, {{overtime, DialogAnswer::Failure()}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The signed-in staff member and the one clocking out are separate: the first passcode is
    // Sam's in every case, while the overtime right is looked up for whoever is signed in. With
    // Sam signed in a second passcode is asked, and Sam's own code doesn't grant the right, so the
    // approval falls back to a plain clock-out.
    StateManager::SetStaff(BranchData::GetStaff(c.managerSignedIn ? ManagerID : SamID));
    ClockedIn(c.minutesAgo, c.shift);
    Server().ClearRequests();
    presenter->Requests.clear();
    presenter->Then(ScriptedPresenter::Passcode(SamCode));
    // Queued after the passcode, in the order the case lists them.
    for (const auto& d : c.dialogs) presenter->Then(d.second);
    Tap();

    std::vector<std::string> expected{passcode};
    for (const auto& d : c.dialogs) expected.push_back(d.first);
    if (c.type) expected.push_back(ClockInOutSuccessDialog::Name);
    EXPECT_EQ(Dialogs(), expected);
    if (!c.dialogs.empty() && c.dialogs[0].first == message) {
      const auto& ask = presenter->Requests[1];
      EXPECT_EQ(ask.Arg("Message"), Globals::GetTranslatedString(std::string("EarlyClockOut")));
      EXPECT_EQ(ask.Arg("CancelText"), "No");
      EXPECT_EQ(ask.Arg("OkText"), "Yes");
    }
    const auto posts = Bodies("/v2/Staff/shift-out");
    ASSERT_EQ(posts.size(), c.type ? 1u : 0u);
    EXPECT_EQ(Server().IsClockedIn(SamID), !c.type);
    if (c.type) {
      EXPECT_EQ(Key(posts[0], "StaffID"), SamID);
      // This is where approved and unapproved overtime differ on the wire; the dialogs and the
      // goodbye are of the same kinds.
      EXPECT_EQ(Key(posts[0], "ClockOutType"), c.type);
      const auto& bye = std::any_cast<const GreetingTexts&>(presenter->Requests.back().Payload);
      EXPECT_EQ(bye.Greeting, Globals::GetTranslatedString(std::string("GoodBye")));
      EXPECT_EQ(bye.ShiftRecord.has_value(), c.shift.has_value());
      EXPECT_TRUE(bye.AttendanceRecord);
    } else {
      // A case that posts nothing leaves Sam clocked in, so the attendance is closed here before
      // the next case opens its own.
      ASSERT_TRUE(CommunicationOrder::ClockOut(SamID, std::string(ClockInOut::ClockOut)));
    }
  }
}

TEST_F(ClockFlowTest, TheOvertimeDialogHoldsTheGuardOnlyWhileOpen) {
  ClockedIn(600, std::pair{-600, -120});
  bool guardHeldWhileOpen = false;
  presenter->Then(ScriptedPresenter::Passcode(SamCode));
  // The answer is a function here, not a fixed value, so it runs while the overtime dialog is
  // showing and can look at the guard at that moment.
  presenter->Then([&](const DialogRequest&) {
    guardHeldWhileOpen = DialogManager::IsDialogOpen();
    return ScriptedPresenter::Button(DiagResult::Primary, std::to_string(int(AttendanceFlag::ApproveOT)));
  });
  // Sam signed in: the overtime right is asked with the passcode, which opens only once the
  // overtime dialog gave the guard back.
  StateManager::SetStaff(BranchData::GetStaff(SamID));
  presenter->Then(ScriptedPresenter::Passcode("1234"));  // the manager approves
  Tap();
  EXPECT_TRUE(guardHeldWhileOpen);
  EXPECT_FALSE(DialogManager::IsDialogOpen());
  const auto posts = Bodies("/v2/Staff/shift-out");
  ASSERT_EQ(posts.size(), 1u);
  // Sam is signed in without the right, yet overtime is requested: the right of the person whose
  // passcode was entered is what counts.
  EXPECT_EQ(Key(posts[0], "ClockOutType"), ClockInOut::RequestOvertime);
}

TEST_F(ClockFlowTest, TheCloseOutReportIsPrintedAtClockOut) {
  const std::string start = ClockedIn(30, std::nullopt);  // yyyy-MM-ddTHH:mm:ss
  presenter->Then(ScriptedPresenter::Passcode(SamCode));
  Tap();
  // Kept in a local, since the iterator found below points into it and is used until the end of
  // the test.
  const auto requests = Server().Requests();
  const auto report = std::find_if(requests.begin(), requests.end(),
                                   [](const auto& r) { return r.Path == "/api/Report/closeout"; });
  // Fatal, as the iterator is dereferenced from here on.
  ASSERT_NE(report, requests.end());
  // Param nests two optionals: the outer one tells whether the parameter is present, the inner one
  // whether it has a value.
  EXPECT_EQ(report->Param("closeout_by"), std::optional<std::optional<std::string>>(std::string("Sam")));
  EXPECT_EQ(report->Param("closeout_for_staff"), std::optional<std::optional<std::string>>(std::string("Sam")));
  const auto terminal = report->Param("closeout_for_terminal");
  // The report is for one staff member, not for a terminal, so the parameter may be absent,
  // without a value or empty.
  EXPECT_TRUE(!terminal || !*terminal || (*terminal)->empty());
  const auto from = report->Param("start");
  ASSERT_TRUE(from && *from);
  // Rebuilds the clock-in time in the report's form: 2026-12-19T09:00:00 becomes 12/19/2026
  // 09:00:00. The report must start at the clock-in, not at the start of the day.
  EXPECT_EQ(**from, start.substr(5, 2) + "/" + start.substr(8, 2) + "/" + start.substr(0, 4) + " " + start.substr(11));
  // Waits up to five seconds instead of checking at once, so a job that reaches the companion
  // after the tap has returned is still counted.
  ASSERT_TRUE(companion_.WaitForPrintJobs(1, std::chrono::seconds(5)));
  EXPECT_NE(companion_.PrintJobs().back().Path.find("print/closeout"), std::string::npos);
}

// In the first two cases the passcode is the only dialog, so a refusal shows no message. The third
// reply succeeds but lacks an attendance, and the flow then goes on to clock in and welcome Sam.
TEST_F(ClockFlowTest, WhatTheOrderServerRefusesEndsTheFlowSilently) {
  struct Case {
    const char* what;
    const char* method;
    const char* path;
    standins::Fault fault;
    bool clockedIn;
    std::vector<std::string> dialogs;
    const char* reached;  // the request the flow gets to
  };
  const std::string passcode = DialogManager::Names::PasscodeDialog;
  const Case cases[] = {
      {"refused clock-out: no goodbye, no report", "POST", "/v2/Staff/shift-out", standins::Fault::Refuse(400, "no"),
       true, {passcode}, "/v2/Staff/shift-out"},
      {"refused clock-in: no welcome", "POST", "/v2/Staff/shift-in", standins::Fault::Refuse(400, "no"), false,
       {passcode}, "/v2/Staff/shift-in"},
      {"a shift reply without an attendance counts as not clocked in", "GET", "/v2/Staff/shift/2",
       standins::Fault::Refuse(200, R"({"Shift":null})"), false, {passcode, ClockInOutSuccessDialog::Name},
       "/v2/Staff/shift-in"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No shifts, so neither a shift choice nor an early or overtime question gets between the
    // passcode and the request under test.
    Server().SetShifts(SamID, "[]");
    if (c.clockedIn) ClockedIn(30, std::nullopt);
    Server().InjectFault(c.method, c.path, c.fault);
    Server().ClearRequests();
    presenter->Requests.clear();
    presenter->Then(ScriptedPresenter::Passcode(SamCode));
    Tap();
    // Must come before the clean-up below: the refused clock-out would otherwise be refused again
    // there and leave Sam clocked in for the next case.
    Server().ClearFaults();
    EXPECT_EQ(Dialogs(), c.dialogs);
    // Exactly one, so a refused request isn't repeated.
    EXPECT_EQ(Count(std::string("POST ") + c.reached), 1);
    EXPECT_EQ(Count("GET /api/Report/closeout"), 0);
    // Asks the server instead of the case's own flag, since Sam can be clocked in either because
    // the clock-out was refused or because the case itself clocked them in.
    if (Server().IsClockedIn(SamID)) {
      ASSERT_TRUE(CommunicationOrder::ClockOut(SamID, std::string("clock out")));
    }
  }
}

}  // namespace
}  // namespace velk
