// The split-check page against the order-server and companion-service stand-ins: the request
// each method sends and the checks that come back, "Split By", the seat button, the split by
// item with its shares, unassigned lines and a failed unmerge, the keyed amounts, printing,
// refused and repeated completions, and the page and its four method pages on screen.
#include <gtest/gtest.h>

#include <QQuickItem>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ViewsHarness.h"
#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/HttpTransport.h"
#include "services/PeripheralService.h"
#include "shell/PageLife.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "views/split/SplitCheck.h"
#include "views/split/SplitCheckViewModel.h"

namespace velk {
namespace {

using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using nlohmann::json;
using CO = CommunicationOrder;

// Reads exact amounts from text, so the comparisons with server and preview values involve no
// binary rounding.
Decimal D(const char* text) { return Decimal::Parse(text); }
// Expected texts come from the loaded resource, so the tests do not repeat wordings that belong to
// the language files.
std::string Tr(const char* key) { return Globals::GetTranslatedString(std::string(key)); }

// Each test works with a real page controller, the shared view model and two local servers: one
// takes the order and split requests, the other the print jobs. Open puts an order on the first
// and makes it current; the page then builds its preview from it, and the recorded requests show
// what was sent.
class SplitCheckPageTest : public testing::OrderServerFixture {
 public:
  void SetUp() override {
    DialogManager::ResetForTests();
    // The texts are loaded only if none are set yet, and before the base fixture starts.
    if (!Globals::CurrentResource()) Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
    OrderServerFixture::SetUp();
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    ASSERT_TRUE(companion_.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion_.BaseUrl()));
    SplitCheckViewModel::ResetForTests();
    vm = SplitCheckViewModel::GetInstance();
    // The starting state matters: a completed split is recognised by the change from SPLIT to
    // PAYMENT, a refused one by SPLIT staying.
    StateManager::SetCurrentPOSState(POS_STATE::SPLIT);
    // Only the Info toasts are kept here, which is how the page reports a wrong amount; the
    // server's refusals are checked in Toasts instead.
    infoToasts_ = ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&>(
        StateManager::ToastEvent, [this](const void*, NoticeType type, const std::optional<std::string>& text) {
          if (type == NoticeType::Info) Infos.push_back(text.value_or(""));
        });
  }
  // The handler that writes to Infos goes first, then the shown page, then the view model it
  // shows. Idle connections are closed before the companion server stops.
  void TearDown() override {
    infoToasts_.Reset();
    shown_.reset();
    SplitCheckViewModel::ResetForTests();
    OrderManager::ResetForTests();
    OrderServerFixture::TearDown();
    http::CloseIdleConnections();
    companion_.Stop();
    PeripheralService::ResetForTests();
    BranchData::ResetForTests();
    DialogManager::ResetForTests();
  }

  // An order with a spring roll (5.00) and two iced teas (2 x 2.50) for `guests`, ordered by
  // seat with `bySeat`; with two guests or more the teas then sit at seat 2, the roll at seat 1
  // and a third line (a roll) is shared. Locked and current.
  void Open(int guests, bool bySeat) {
    orderID_ = Server().CreateOrder(PosID, "stay");
    roll_ = Server().AddLine(orderID_, 2, 1);
    teas_ = Server().AddLine(orderID_, 4, 2);
    ASSERT_TRUE(CO::LockOrder(orderID_));
    ASSERT_TRUE(CO::SetGuestNumber(guests));
    if (bySeat) {
      ASSERT_TRUE(CO::SetAsOrderBySeat());
    }
    if (bySeat && guests >= 2) {
      shared_ = Server().AddLine(orderID_, 2, 1);
      // Seat 0 marks the line as shared, so the seat split puts a part of it on every check.
      ASSERT_TRUE(CO::UpdateDetailSeats({SeatUpdateRequest(teas_, 2), SeatUpdateRequest(shared_, 0)}));
    }
    // Fetched last, so the current order has the lines, the guest number and the seats from the
    // steps above.
    OrderManager::SetCurrentOrder(CO::GetOrder());
  }
  // Only POSTs whose path begins with the split prefix count; rfind with position 0 tests just the
  // beginning. Locking, loading and the request that takes lines apart are left out.
  std::vector<standins::RecordedRequest> SplitRequests() {
    std::vector<standins::RecordedRequest> found;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path.rfind("/v2/Order/split/", 0) == 0) found.push_back(r);
    return found;
  }
  // The trackers' line ids, in list order.
  std::vector<std::string> TrackerIDs() const {
    std::vector<std::string> ids;
    for (const auto& t : vm->OriginalDetails) ids.push_back(t->ID());
    return ids;
  }
  // Runs the coroutine to its end, so the caller can check the state and the requests on the next
  // line.
  void Complete(SplitCheck& page, bool print = false) { QCoro::waitFor(page.CompleteAsync(print)); }

  SplitCheckViewModel* vm = nullptr;
  std::vector<std::string> Infos;
  std::string orderID_, roll_, teas_, shared_;
  standins::CompanionServiceServer companion_;
  std::unique_ptr<test::ShownPage> shown_;

 private:
  ScopedSubscription<const void*, NoticeType, const std::optional<std::string>&> infoToasts_;
};

TEST_F(SplitCheckPageTest, EachMethodSendsItsPreviewAndTheChecksMatchIt) {
  // The even, seat and item previews share out line subtotals, so they are compared with the
  // server's amount before tax and after the order discount. Amount checks split the order total
  // and are compared with that.
  const auto preTax = [](const Order& o) { return o.SubtotalAmount() - o.OrderDiscountAmount; };
  const struct {
    const char* name;
    int guests;
    bool bySeat;
    int mode;
    std::function<void(SplitCheck&, SplitCheckPageTest&)> build;
    const char* path;
    std::function<json(SplitCheckPageTest&)> body;  // null: no body
    std::size_t checks;
    bool byTotal;
  } cases[] = {
      {"evenly", 2, false, SplitCheck::Evenly, {}, "/v2/Order/split/evenly",
       [](SplitCheckPageTest&) { return json{{"SplitCount", 2}}; }, 2, false},
      {"by seat", 2, true, SplitCheck::Seat, {}, "/v2/Order/split/seat", nullptr, 2, false},
      {"by item",
       1, false, SplitCheck::Item,
       [](SplitCheck& page, SplitCheckPageTest&) {
         // The teas come apart: roll, tea, tea. The roll and a tea on check 1, the other tea
         // shared by both checks.
         page.ToggleLine(0);
         page.ToggleLine(1);
         page.ItemAdded(0);
         page.ToggleLine(2);
         page.ItemAdded(0);
         page.ToggleLine(2);
         page.ItemAdded(1);
       },
       "/v2/Order/split/item",
       [](SplitCheckPageTest& t) {
         // The shared tea's id appears in both lists. The ids are read only when the body is
         // compared, because the lines that came apart get theirs during the test.
         const auto ids = t.TrackerIDs();
         return json{{"Splits", {{ids[0], ids[1], ids[2]}, {ids[2]}}}};
       },
       2, false},
      {"by amounts",
       1, false, SplitCheck::Amounts,
       [](SplitCheck& page, SplitCheckPageTest&) {
         page.Input_Click("500");
         page.DoSplit_Click();
         page.SetRemainder_Click();
         page.DoSplit_Click();
       },
       "/v2/Order/split/custom",
       [](SplitCheckPageTest& t) {
         // The second amount is whatever the order total leaves after 5.00, so it is read from the
         // preview instead of being written down here.
         const Decimal rest = t.vm->SplitChecks[1]->CustomTotal();
         return json::parse("[5.00, " + rest.ToString() + "]");
       },
       2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case locks an order of its own and unlocks it at the end of the round, before the next
    // Open locks another.
    Open(c.guests, c.bySeat);
    SplitCheck page;
    page.NavigatedTo();
    page.SplitSelection_Changed(c.mode);
    ASSERT_EQ(page.splitMode(), c.mode);
    if (c.build) c.build(page, *this);
    ASSERT_EQ(vm->SplitChecks.size(), c.checks);
    // Building the preview may already have sent requests; from here on only what SendSplit causes
    // is recorded.
    Server().ClearRequests();
    const auto group = page.SendSplit();
    ASSERT_TRUE(group);
    const auto sent = SplitRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Path, c.path);
    // A method without a body in the table must send an empty one: the seat split leaves the
    // grouping to the server.
    if (c.body)
      EXPECT_EQ(json::parse(sent[0].Body), c.body(*this));
    else
      EXPECT_TRUE(sent[0].Body.empty()) << sent[0].Body;
    ASSERT_EQ(group->size(), c.checks);
    for (std::size_t i = 0; i < c.checks; ++i) {
      const auto& check = vm->SplitChecks[i];
      const Decimal preview = c.byTotal ? check->CustomTotal() : check->Subtotal();
      const Decimal got = c.byTotal ? (*group)[i]->TotalAmount() : preTax(*(*group)[i]);
      // A cent of difference is allowed, because the preview rounds each entry on its own and does
      // not make up for what is lost.
      EXPECT_LE((got - preview).Abs(), D("0.01")) << "check " << i + 1 << ": " << got.ToString() << " vs "
                                                  << preview.ToString();
    }
    Server().Unlock(PosID);
  }
}

TEST_F(SplitCheckPageTest, EvenlyStartsWithTheGuestsAndSplitByPicksAnotherCount) {
  Open(1, false);
  SplitCheck page;
  page.NavigatedTo();
  EXPECT_EQ(vm->SplitChecks.size(), 2u);  // one guest still gives two checks

  ScopedPresenter presenter;
  // Two answers are queued: the first dialog picks 3, the second is closed without a choice.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, "3")).Then(ScriptedPresenter::Closed());
  QCoro::waitFor(page.SplitByAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  // The count in use is offered as the default: it is 2 here, although the order has only one
  // guest.
  EXPECT_EQ(presenter->Requests[0].Args.at("Default"), "2");
  EXPECT_EQ(presenter->Requests[0].Args.at("Minimum"), "2");
  EXPECT_EQ(presenter->Requests[0].Args.at("Title"), Tr("SplitByTitle"));
  ASSERT_EQ(vm->SplitChecks.size(), 3u);
  for (const auto& check : vm->SplitChecks)
    for (const auto& section : check->SectionList)
      for (const auto& e : section->DetailsList) EXPECT_EQ(e->RatioString(), "1/3");

  QCoro::waitFor(page.SplitByAsync());  // cancelled: nothing changes
  EXPECT_EQ(vm->SplitChecks.size(), 3u);
  Complete(page);
  // The request carries the 3 that was picked, which shows that the cancelled second dialog left
  // no trace.
  ASSERT_EQ(SplitRequests().size(), 1u);
  EXPECT_EQ(json::parse(SplitRequests()[0].Body), (json{{"SplitCount", 3}}));
}

TEST_F(SplitCheckPageTest, TheSeatMethodNeedsMoreThanTwoSeatEntries) {
  // Ordering by seat is not enough: with one guest there are too few seats to split, so only the
  // last case offers the method.
  const struct {
    int guests;
    bool bySeat;
    bool shown;
  } cases[] = {{1, false, false}, {1, true, false}, {2, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.guests) + (c.bySeat ? " by seat" : ""));
    Open(c.guests, c.bySeat);
    SplitCheck page;
    page.NavigatedTo();
    EXPECT_EQ(page.seatButtonShown(), c.shown);
    // The method is chosen by a direct call even where its button is hidden. The page has to turn
    // it down itself and stay with the even split.
    page.SplitSelection_Changed(SplitCheck::Seat);
    EXPECT_EQ(page.splitMode(), c.shown ? SplitCheck::Seat : SplitCheck::Evenly);
    Server().Unlock(PosID);
  }
}

TEST_F(SplitCheckPageTest, SplitByItemSharesLinesAndAsksForTheUnassignedOnes) {
  Open(1, false);
  SplitCheck page;
  page.NavigatedTo();
  page.SplitSelection_Changed(SplitCheck::Item);
  ASSERT_EQ(vm->SplitChecks.size(), 2u);
  ASSERT_EQ(TrackerIDs().size(), 3u);  // the two teas came apart
  const auto roll = vm->OriginalDetails[0];

  // A line is first selected and then added to a check by the check's position, counted from 0.
  // Adding clears the selection, so the roll is selected again for the second check.
  page.ToggleLine(0);
  page.ItemAdded(0);
  EXPECT_FALSE(page.IsLineSelected(0));  // the selection is cleared
  page.ToggleLine(0);
  page.ItemAdded(1);
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& entry = vm->SplitChecks[i]->SectionList[0]->DetailsList[0];
    // Both checks hold the tracker itself, not a copy. That is why adding it to the second check
    // also halves its price on the first: 5.00 becomes 2.50.
    EXPECT_EQ(entry, roll);
    EXPECT_EQ(vm->SplitChecks[i]->SectionList[0]->Seat, 0);
  }
  EXPECT_EQ(roll->RatioString(), "1/2");
  EXPECT_EQ(vm->SplitChecks[0]->Subtotal(), D("2.50"));
  // The arguments are positions, counted from 0: the second check, its first section, the first
  // entry in it.
  page.Item_Selected(1, 0, 0);  // out of check 2: whole again in check 1
  EXPECT_EQ(roll->SplitCount(), 1);
  EXPECT_EQ(vm->SplitChecks[0]->Subtotal(), D("5.00"));
  EXPECT_TRUE(vm->SplitChecks[1]->SectionList[0]->DetailsList.empty());

  // The teas are on no check: "No" sends nothing, "Yes" puts both on a new last check.
  ScopedPresenter presenter;
  // The secondary button is "No" and the primary is "Yes", matching the CancelText and OkText
  // checked below. Each Complete uses up one answer.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Secondary)).Then(ScriptedPresenter::Button(DiagResult::Primary));
  Complete(page);
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Args.at("Message"), Tr("ItemsToNewCheck"));
  EXPECT_EQ(presenter->Requests[0].Args.at("CancelText"), Tr("No"));
  EXPECT_EQ(presenter->Requests[0].Args.at("OkText"), Tr("Yes"));
  EXPECT_TRUE(SplitRequests().empty());
  EXPECT_EQ(vm->SplitChecks.size(), 2u);

  Complete(page);
  ASSERT_EQ(vm->SplitChecks.size(), 3u);
  const auto ids = TrackerIDs();
  ASSERT_EQ(SplitRequests().size(), 1u);
  // The emptied second check is still sent, as an empty list between the other two. It is written
  // as json::array() because empty braces would make a null.
  EXPECT_EQ(json::parse(SplitRequests()[0].Body), (json{{"Splits", {{ids[0]}, json::array(), {ids[1], ids[2]}}}}));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
}

TEST_F(SplitCheckPageTest, DeletingAnItemCheckFreesItsLinesAndAFailedUnmergeLeavesTwoEmptyChecks) {
  Open(1, false);
  SplitCheck page;
  page.NavigatedTo();
  page.SplitSelection_Changed(SplitCheck::Item);
  page.SplitSelection_Changed(SplitCheck::Item);  // the method shown already: nothing
  // The roll goes on the second check only, while one tea goes on both, so deleting the second
  // check affects them differently.
  page.ToggleLine(0);
  page.ToggleLine(1);
  page.ItemAdded(1);
  page.ToggleLine(1);
  page.ItemAdded(0);
  EXPECT_EQ(vm->OriginalDetails[1]->RatioString(), "1/2");
  // This takes the check's number, counted from 1, unlike ItemAdded, which takes a position from
  // 0. The roll falls to a count of 0; the tea drops from two checks to one and is whole again at
  // 2.50.
  page.DeleteItemCheck(2);
  ASSERT_EQ(vm->SplitChecks.size(), 1u);
  EXPECT_EQ(vm->OriginalDetails[0]->SplitCount(), 0);
  EXPECT_EQ(vm->OriginalDetails[1]->SplitCount(), 1);
  EXPECT_EQ(vm->SplitChecks[0]->Subtotal(), D("2.50"));

  // The item method asks the server to take merged lines apart each time it is chosen, so leaving
  // it and coming back runs into the injected refusal.
  Server().InjectFault("POST", "/v2/Order/unmerge-items", standins::Fault::Refuse(500, "Cannot separate."));
  page.SplitSelection_Changed(SplitCheck::Evenly);
  page.SplitSelection_Changed(SplitCheck::Item);
  EXPECT_EQ(vm->SplitChecks.size(), 2u);
  // After the refusal no lines are offered, not even those from the earlier visit.
  EXPECT_TRUE(vm->OriginalDetails.empty());
  EXPECT_EQ(Toasts.back(), "Cannot separate.");
}

TEST_F(SplitCheckPageTest, AmountsAreKeyedFromTheRightAndNeverExceedWhatRemains) {
  Open(1, false);
  SplitCheck page;
  page.NavigatedTo();
  page.SplitSelection_Changed(SplitCheck::Amounts);
  EXPECT_TRUE(vm->SplitChecks.empty());
  const Decimal total = SplitCheckViewModel::OrderTotal();
  // The steps below need an order large enough to leave a remainder after 1.23, yet smaller than
  // the 999.99 keyed later.
  ASSERT_GT(total, D("10.00"));

  for (const char* key : {"1", "2", "3", "4"}) page.Input_Click(key);
  EXPECT_EQ(vm->CheckAmount(), D("12.34"));
  page.Delete_Click();
  EXPECT_EQ(vm->CheckAmount(), D("1.23"));

  // Adding a check also sets the keyed amount back to 0, so pressing again straight away has
  // nothing to add and only gives a toast.
  page.DoSplit_Click();
  EXPECT_EQ(vm->AmountRemaining(), total - D("1.23"));
  EXPECT_EQ(vm->CheckAmount(), D("0"));
  page.DoSplit_Click();  // nothing keyed
  EXPECT_EQ(Infos, std::vector<std::string>{Tr("InvalidAmount")});
  page.Input_Click("99999");  // 999.99, more than remains
  page.DoSplit_Click();
  // Too large an amount has its own text, different from the one for no amount, and no check is
  // added.
  EXPECT_EQ(Infos.back(), Tr("InvalidCustomSplitAmount"));
  EXPECT_EQ(vm->SplitChecks.size(), 1u);

  // Takes exactly what is left as the amount, so the check that follows brings the remainder to 0.
  page.SetRemainder_Click();
  page.DoSplit_Click();
  EXPECT_EQ(vm->AmountRemaining(), D("0"));
  page.Input_Click("1");
  page.DoSplit_Click();  // nothing remains
  EXPECT_EQ(Infos.back(), Tr("InvalidAmount"));
  // The check is named by its number. Removing number 1 frees its 1.23, and the check with the
  // remainder becomes number 1.
  page.Delete_Check(1);
  EXPECT_EQ(vm->AmountRemaining(), D("1.23"));
  EXPECT_EQ(vm->SplitChecks[0]->CheckCount(), 1);
}

TEST_F(SplitCheckPageTest, PrintPrintsEachCheckAndOpensThePayment) {
  // Three guests give three even checks, and so three print jobs.
  Open(3, false);
  SplitCheck page;
  page.NavigatedTo();
  Complete(page, true);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  // The payment opens without a promise that all jobs have arrived, so the test waits up to five
  // seconds for them.
  ASSERT_TRUE(companion_.WaitForPrintJobs(3, std::chrono::seconds(5)));
  const auto jobs = companion_.PrintJobs();
  ASSERT_EQ(jobs.size(), 3u);
  std::vector<std::string> printed;
  for (const auto& job : jobs) {
    EXPECT_EQ(job.Path, "printv2/order");
    // A job without an ID gives an empty string here and fails the comparison below instead of
    // throwing.
    printed.push_back(json::parse(job.Body).value("ID", ""));
  }
  // Both lists are sorted, because the jobs may arrive in another order than the checks have on
  // the server.
  std::sort(printed.begin(), printed.end());
  std::vector<std::string> group;
  for (const auto& o : CO::GetSplitOrders(orderID_)) group.push_back(o->ID.value_or(""));
  std::sort(group.begin(), group.end());
  EXPECT_EQ(printed, group);
}

TEST_F(SplitCheckPageTest, ARefusedSplitStaysAndACompletedOneIsNotSentAgain) {
  Open(1, false);
  SplitCheck page;
  page.NavigatedTo();
  page.SplitSelection_Changed(SplitCheck::Amounts);
  // "100" is keyed as 1.00, which leaves most of the order on no check.
  page.Input_Click("100");
  page.DoSplit_Click();
  Complete(page);  // one check of 1.00: refused
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::SPLIT);
  EXPECT_EQ(Toasts.back(), "A split needs at least two checks.");
  // The preview and the page stay usable after the refusal, so the split can be completed by
  // adding the missing check.
  EXPECT_EQ(vm->SplitChecks.size(), 1u);
  EXPECT_FALSE(page.splitting());

  page.SetRemainder_Click();
  page.DoSplit_Click();
  Complete(page);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  // The state is set back by hand, so that a second completion running through would show as a
  // change to PAYMENT.
  StateManager::SetCurrentPOSState(POS_STATE::SPLIT);
  Complete(page);  // a tap that was queued behind the first
  page.print();
  // The two requests are the refused one and the accepted one; neither the repeated completion nor
  // the print adds a third.
  EXPECT_EQ(SplitRequests().size(), 2u);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::SPLIT);
}

TEST_F(SplitCheckPageTest, ACompleteTappedWhileTheQuestionIsOpenIsIgnored) {
  Open(1, false);
  SplitCheck page;
  page.NavigatedTo();
  page.SplitSelection_Changed(SplitCheck::Item);
  ScopedPresenter presenter;
  // The dialog is kept open, which leaves the first completion suspended at its question while the
  // second one is tried.
  presenter->HoldNext();
  auto first = page.CompleteAsync(false);
  ASSERT_TRUE(presenter->Holding());
  EXPECT_TRUE(page.splitting());
  // The second call has to come back on its own, without a second question; if it waited for the
  // first, this line would never return.
  QCoro::waitFor(page.CompleteAsync(false));
  EXPECT_EQ(presenter->Requests.size(), 1u);
  presenter->Release(ScriptedPresenter::Button(DiagResult::Primary));
  // The task can only be moved, not copied. Waiting for it makes sure the released answer has been
  // dealt with before the requests are counted.
  QCoro::waitFor(std::move(first));
  EXPECT_EQ(SplitRequests().size(), 1u);
}

TEST_F(SplitCheckPageTest, APageLeftWhileItsQuestionIsOpenSplitsNothing) {
  Open(1, false);
  auto page = std::make_unique<SplitCheck>();
  page->NavigatedTo();
  page->SplitSelection_Changed(SplitCheck::Item);  // no line in a check yet: the question comes
  ScopedPresenter presenter;
  presenter->HoldNext();
  auto complete = page->CompleteAsync(false);
  ASSERT_TRUE(presenter->Holding());
  // The page is announced as left and then destroyed while its coroutine still waits for the
  // answer. When it resumes, it must notice this before it uses the page or sends anything.
  PageLife::PageLeft();
  page.reset();
  Server().ClearRequests();
  // Even a "Yes" must have no effect now; the task is still run to its end, so a late request
  // would be recorded.
  presenter->Release(ScriptedPresenter::Button(DiagResult::Primary));  // "Yes", after all
  QCoro::waitFor(std::move(complete));
  EXPECT_TRUE(SplitRequests().empty());
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::SPLIT);
}

// ---- On screen ----------------------------------------------------------------------------------

TEST_F(SplitCheckPageTest, ThePageAndItsMethodsOnScreen) {
  Open(2, true);
  Server().SetSeatName(orderID_, 1, "Ann");
  // The seat name was set on the server after Open had fetched the order, so the order is fetched
  // again before the page is shown.
  OrderManager::SetCurrentOrder(CO::GetOrder());
  shown_ = std::make_unique<test::ShownPage>("SplitCheck.qml");
  auto* page = shown_->Root()->property("controller").value<SplitCheck*>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("splitEvenlyPage") != nullptr; }));
  EXPECT_TRUE(shown_->Find("seatRadio")->isVisible());
  shown_->Screenshot("split-evenly");

  shown_->Tap(shown_->Find("seatRadio"));
  // The method page is loaded as a result of the tap, so the test waits until its root item can be
  // found.
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("splitSeatPage") != nullptr; }));
  EXPECT_EQ(page->splitMode(), SplitCheck::Seat);
  shown_->Screenshot("split-seat");

  shown_->Tap(shown_->Find("itemRadio"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("splitItemPage") != nullptr; }));
  const auto ids = TrackerIDs();
  ASSERT_FALSE(ids.empty());
  shown_->Tap(shown_->Find(QString::fromStdString("orderLine_" + ids[0])));
  EXPECT_TRUE(page->IsLineSelected(0));
  // The number in the button's name is the check's number from 1. The line has to be tapped again
  // before the next button, because adding it clears the selection.
  shown_->Tap(shown_->Find("addToCheckButton_1"));
  shown_->Tap(shown_->Find(QString::fromStdString("orderLine_" + ids[0])));
  shown_->Tap(shown_->Find("addToCheckButton_2"));
  shown_->Tap(shown_->Find(QString::fromStdString("orderLine_" + ids[1])));
  shown_->Tap(shown_->Find("addToCheckButton_1"));
  test::Spin(std::chrono::milliseconds(50));
  // The first line was added to checks 1 and 2. Its entry on the second check is found by a name
  // made of the check's number and the line's id.
  EXPECT_EQ(vm->OriginalDetails[0]->SplitCount(), 2);
  EXPECT_TRUE(shown_->Find(QString::fromStdString("splitEntry_2_" + ids[0])));
  shown_->Screenshot("split-item");

  shown_->Tap(shown_->Find("amountsRadio"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown_->Find("splitCustomPage") != nullptr; }));
  // "5" and "00" key 5.00, which becomes the first check.
  for (const char* key : {"keypadKey_5", "keypadKey_00"}) shown_->Tap(shown_->Find(key));
  shown_->Tap(shown_->Find("doSplitButton"));
  // These digits are keyed but not added, so the amount shows as "$12.34" while the number of
  // checks stays at one.
  for (const char* key : {"keypadKey_1", "keypadKey_2", "keypadKey_3", "keypadKey_4"}) shown_->Tap(shown_->Find(key));
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(shown_->Find("checkAmountText")->property("text").toString(), QStringLiteral("$12.34"));
  EXPECT_EQ(vm->SplitChecks.size(), 1u);
  shown_->Screenshot("split-amounts");
}

}  // namespace
}  // namespace velk
