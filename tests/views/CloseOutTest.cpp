// The close-out over the order-server and companion-service stand-ins: the periods asked for
// (end of day, shifts across midnight, slots), one request per change, the preview, and the
// close-out that fetches the end-of-day report again before it closes the day.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include "model/BranchSettings.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/PageRegistry.h"
#include "shell/core/Launch.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "PaymentSupport.h"
#include "ViewsHarness.h"
#include "views/reports/CloseOutPage.h"
#include "views/reports/CloseoutViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Json = nlohmann::json;
using standins::Fault;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using VM = CloseoutViewModel;

class CloseOutTest : public testing::PaymentFixture {
 protected:
  void SetUp() override {
    PaymentFixture::SetUp();
    // A fatal failure in the base set-up returns only from that function, so without this check
    // the set-up would carry on without its server.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(companion.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion.BaseUrl()));
    CommunicationPrinter::SetCloseOutFormat({std::make_shared<CloseOutReportSetting>()});
    VM::ResetForTests();
    Globals::SetTerminalNameValue(std::string("Front"));
  }
  void TearDown() override {
    // Destroying the page before the wait lets tasks it launched finish before the view model is
    // reset under them.
    page.reset();
    test::SpinUntil([] { return LaunchedTasksRunning() == 0; });
    VM::ResetForTests();
    PageRegistry::SetLeaveHandler(nullptr);
    // Print jobs may still be on their way to the companion, so they get up to five seconds before
    // it stops.
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    CommunicationPrinter::ResetForTests();
    PaymentFixture::TearDown();
    companion.Stop();
    PeripheralService::ResetForTests();
  }
  // The report requests, as their query parameters.
  std::vector<std::map<std::string, std::string>> Reports() {
    std::vector<std::map<std::string, std::string>> list;
    for (const auto& r : Server().Requests())
      if (r.Method == "GET" && r.Path == "/api/Report/closeout") {
        std::map<std::string, std::string> q;
        // A parameter that is absent, has no value or is empty is left out of the map, so tests
        // see "no filter" in one form only.
        for (const char* key : {"start", "end", "closeout_by", "closeout_for_staff", "closeout_for_terminal"})
          if (const auto value = r.Param(key); value && *value && !(*value)->empty()) q[key] = **value;
        list.push_back(q);
      }
    return list;
  }
  // The assertion returns from this helper only: a timeout marks the test as failed, but the
  // caller continues.
  void Settle() { ASSERT_TRUE(test::SpinUntil([] { return LaunchedTasksRunning() == 0; })); }
  // Returns once navigation has completed. The fixture keeps ownership, and a second call destroys
  // the previous page.
  CloseOutPage* Shown() {
    page = std::make_unique<CloseOutPage>();
    QCoro::waitFor(page->NavigatedToAsync());
    return page.get();
  }
  bool Toasted(const std::string& text) const { return std::find(Toasts.begin(), Toasts.end(), text) != Toasts.end(); }

  standins::CompanionServiceServer companion;
  std::unique_ptr<CloseOutPage> page;
};

TEST_F(CloseOutTest, ShiftPeriodsCrossMidnightAndSlotsAskOnce) {
  struct Case {
    const char* what;
    DateTime now;
    TimeSpan from, to;
    const char* start;
    const char* end;
  };
  // At 01:00 on 5 March a shift from 22:00 to 02:00 began on 4 March, because its end is earlier
  // in the day than its start. At 05:00 the 06:00-14:00 shift has not begun either, yet it stays
  // on 5 March: a start later than now is not enough to move the period back a day.
  const Case cases[] = {
      {"22:00-02:00 at 01:00", DateTime(2026, 3, 5, 1, 0, 0), TimeSpan::FromHMS(22, 0, 0), TimeSpan::FromHMS(2, 0, 0),
       "03/04/2026 22:00:00", "03/05/2026 02:00:00"},
      {"06:00-14:00 before 06:00", DateTime(2026, 3, 5, 5, 0, 0), TimeSpan::FromHMS(6, 0, 0),
       TimeSpan::FromHMS(14, 0, 0), "03/05/2026 06:00:00", "03/05/2026 14:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VM::ResetForTests();
    // The clock keeps its own copy of the time, so it does not depend on the loop variable.
    VM::SetClock([now = c.now] { return now; });
    VM* vm = VM::GetInstance();
    vm->IsShift = true;
    // Setting the start time would otherwise ask for a report with a half-changed period, and that
    // request could arrive after the list is cleared and be counted as a second one.
    vm->PauseCalls = true;
    vm->SetStartTime(c.from);
    vm->PauseCalls = false;
    Server().ClearRequests();
    vm->SetEndTime(c.to);
    Settle();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].at("start"), c.start);
    EXPECT_EQ(reports[0].at("end"), c.end);
    // A shift report carries no terminal filter, although the terminal is named "Front".
    EXPECT_EQ(reports[0].count("closeout_for_terminal") ? reports[0].at("closeout_for_terminal") : "", "");
  }

  // A named slot sets both times, locks them, and asks for one report.
  VM::ResetForTests();
  VM* vm = VM::GetInstance();
  // Index 1 is used below, so two slots are the minimum.
  ASSERT_GE(vm->TimeCombo.size(), 2u);
  Server().ClearRequests();
  vm->SetCurrentTime(vm->TimeCombo[1]);
  Settle();
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_TRUE(vm->BlockTimeEdit());
  EXPECT_EQ(vm->StartTime, vm->TimeCombo[1]->Start.TimeOfDay());
  EXPECT_EQ(vm->EndTime, vm->TimeCombo[1]->End.TimeOfDay());
}

TEST_F(CloseOutTest, FiltersFollowTheStaffAndTheTerminalScope) {
  Shown();
  VM* vm = VM::GetInstance();
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string staff, terminal;
  };
  // The staff name is read while this table is built, so the page must have loaded at least three
  // staff entries by now. The cases run in order on one view model: choosing a staff member must
  // also drop the "Front" filter left by the case before.
  const Case cases[] = {
      {"all terminals", [&] { page->AllTerminalChecked(); }, "", ""},
      {"this terminal", [&] { page->ThisTerminalChecked(); }, "", "Front"},
      {"a staff member's shift", [&] { vm->SetCurrentStaff(vm->StaffList[2]); }, *vm->StaffList[2]->NickName, ""},
      {"All Staff", [&] { vm->SetCurrentStaff(vm->StaffList[0]); }, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server().ClearRequests();
    c.act();
    Settle();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    auto value = [&](const char* key) { return reports[0].count(key) ? reports[0].at(key) : std::string(); };
    EXPECT_EQ(value("closeout_for_staff"), c.staff);
    EXPECT_EQ(value("closeout_for_terminal"), c.terminal);
  }
  EXPECT_EQ(vm->StaffList[0]->NickName, "All Staff");
  EXPECT_EQ(vm->CurrentStaff, vm->StaffList[0]);
}

// The report printed at the close-out holds what was paid after the preview was shown.
TEST_F(CloseOutTest, TheCloseOutPrintsTheReportFetchedAfterTheConfirmation) {
  ASSERT_TRUE(CO::DoCloseout());  // yesterday's close-out: the day starts now
  // The preview is taken a minute back, so the order paid next cannot fall in its second.
  VM::SetClock([] { return DateTime::Now().AddMinutes(-1); });
  Shown();
  // The late clock is removed once the preview is taken, so it is no longer in force when the
  // close-out fetches its report.
  VM::SetClock({});
  EXPECT_TRUE(VM::GetInstance()->hasImage());  // the print service's picture of the report
  const auto previewed = VM::GetInstance()->CurrentCloseout;
  ASSERT_TRUE(previewed);
  // The default of -1 tells a missing count apart from a real zero.
  EXPECT_EQ(Json::parse(*previewed).value("OrderCount", -1), 0);
  const std::string id = Locked(1);
  // The payment goes straight to the server, so the page can learn of it only by fetching again.
  Server().AddPayment(id, "cash", 100000);
  ScopedPresenter presenter;
  // The answer is queued before the click, because the wait below does not return until the
  // confirmation has been answered.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->CloseOutClickAsync());
  ASSERT_TRUE(companion.WaitForPrintJobs(1, std::chrono::seconds(5)));
  const auto job = companion.PrintJobs().back();
  EXPECT_EQ(job.Path, "print/closeout");
  EXPECT_EQ(Json::parse(job.Body).value("OrderCount", -1), 1);
  EXPECT_FALSE(page->closeoutEnabled());
  EXPECT_EQ(Server().Requests().back().Path, "/api/Report/last-closeout-time");
}

TEST_F(CloseOutTest, AnUnansweredReadClosesNothing) {
  for (const char* path : {"/api/Report/last-closeout-time", "/api/Report/closeout"}) {
    SCOPED_TRACE(path);
    // The page loads before the fault is injected, so the failure hits the close-out's own read
    // and not the preview.
    Shown();
    Toasts.clear();
    Server().InjectFault("GET", path, Fault::Refuse(500, "down"));
    ScopedPresenter presenter;
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
    // Jobs recorded so far are the baseline, so only printing caused by this click would change
    // the count.
    const std::size_t jobs = companion.PrintJobs().size();
    QCoro::waitFor(page->CloseOutClickAsync());
    Server().ClearFaults();
    EXPECT_TRUE(Toasted(Tr("ErrorCloseout")));
    // Reading the last close-out time and closing the day share one path; only the method tells
    // them apart.
    int posts = 0;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == "/api/Report/last-closeout-time") ++posts;
    EXPECT_EQ(posts, 0);
    // A print job still under way would otherwise be missed by the count.
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    EXPECT_EQ(companion.PrintJobs().size(), jobs);
    EXPECT_TRUE(page->closeoutEnabled());
  }
}

TEST_F(CloseOutTest, WithoutAReportFormatTheMessageShowsInsteadOfAPreview) {
  // This replaces the format given in set-up and has to come before the page loads, which is when
  // the preview is made.
  CommunicationPrinter::SetCloseOutFormat({});
  Shown();
  EXPECT_TRUE(VM::GetInstance()->ShowInvalidCloseoutMessage);
  EXPECT_TRUE(VM::GetInstance()->closeoutImage().isNull());
  for (const auto& j : companion.PrintJobs()) EXPECT_NE(j.Path, "print/closeout/image");
}

}  // namespace
}  // namespace velk
