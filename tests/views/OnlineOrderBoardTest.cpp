// The online-order board on the order-server stand-in with a scripted presenter: the lists and
// their filters and day groups, the fetch and what starts it, opening an order, the status
// changes and the actions on orders, and the page on screen.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <thread>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "services/CommunicationOrder.h"
#include "services/Aes.h"
#include "services/UDPEventManager.h"
#include "shell/DialogsViews/ChoiceDialogs.h"
#include "shell/DialogsViews/DialogHost.h"
#include "shell/DialogsViews/DialogRegistry.h"
#include "shell/PageRegistry.h"
#include "shell/ThemeManager.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/BranchCatalog.h"
#include "support/RawHttpPeer.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "ViewsHarness.h"
#include "views/online/OnlineOrderDialogs.h"
#include "views/online/OnlineOrderPage.h"
#include "views/online/OnlineOrderViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using Json = nlohmann::json;
using standins::OnlineOrderSpec;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;

constexpr int ManagerID = 1;

// Keeps whole seconds and drops the fraction and any zone, so a time that went through this text
// no longer equals the DateTime it came from. Tests that compare such a time send both sides
// through the same text first.
std::string Local(const DateTime& t) { return t.ToString("yyyy-MM-ddTHH:mm:ss"); }

// ---- The lists on their own --------------------------------------------------------------------

std::shared_ptr<OriginOrderDTO> Row(std::string id, std::string type = "pickup", std::string platform = "VelkPOS",
                                    std::string customer = "Guest", std::optional<DateTime> due = std::nullopt) {
  // Each call makes a new object, so two calls with the same arguments give rows equal in content
  // but different as pointers. The refresh tests rely on that to show that rows are compared by
  // what they hold.
  auto r = std::make_shared<OriginOrderDTO>();
  r->ID = id;
  r->OrderNumber = "W" + id;
  r->OrderType = type;
  r->Platform = platform;
  r->CustomerName = customer;
  r->OrderStatus = "open";
  r->TimeDue = due;
  return r;
}

// A row without an ID becomes an empty text here, which looks the same as an empty ID. The test
// with missing IDs therefore builds its own lists with "-" as the mark.
std::vector<std::string> Ids(const OriginOrderFilteredCollection::List& rows) {
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r->ID.value_or(""));
  return ids;
}

TEST(OnlineOrderListsTest, FiltersKeepTheMatchingRowsInReceivedOrder) {
  // The letter case is mixed on purpose: "Delivery" in row 3 tells an exact type match from a
  // loose one, and "LUCAS MARTIN" beside "Lucas Wu" shows that the keyword ignores case.
  const OriginOrderFilteredCollection::List rows{Row("1", "pickup", "VelkPOS", "LUCAS MARTIN"),
                                                 Row("2", "delivery", "UBER_EATS", "Ava Lee"),
                                                 Row("3", "Delivery", "VelkPOS", "Mia"),
                                                 Row("4", "delivery", "VelkPOS", "Lucas Wu")};
  // An OptString left as {} has no value, while std::string() is a value of length zero. Both must
  // mean "no filter", so the table has a case for each.
  struct Case {
    const char* what;
    OptString type, platform, keyword;
    std::vector<std::string> shown;
  };
  // Traced for "all three": the type "delivery" leaves rows 2 and 4, since row 3 is spelled
  // "Delivery"; the platform VelkPOS drops row 2; the keyword "lucas" keeps row 4. The keyword
  // "w3" finds row 3 by its order number "W3".
  const Case cases[] = {
      {"no filter", {}, {}, {}, {"1", "2", "3", "4"}},
      {"empty texts are no filter", std::string(), std::string(), std::string(), {"1", "2", "3", "4"}},
      {"a lower-case keyword finds capitals", {}, {}, std::string("lucas"), {"1", "4"}},
      {"an upper-case keyword finds lower case", {}, {}, std::string("AVA"), {"2"}},
      {"order type exactly", std::string("delivery"), {}, {}, {"2", "4"}},
      {"platform exactly", {}, std::string("VelkPOS"), {}, {"1", "3", "4"}},
      {"all three", std::string("delivery"), std::string("VelkPOS"), std::string("lucas"), {"4"}},
      {"the order number", {}, {}, std::string("w3"), {"3"}},
  };
  // One list serves all the cases, so each call must replace the filter and the rows left by the
  // case before it, not narrow them further.
  OriginOrderFilteredCollection list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list.UpdateOrders(rows, c.type, c.platform, c.keyword);
    EXPECT_EQ(Ids(list.Shown()), c.shown);
    EXPECT_EQ(list.count(), int(c.shown.size()));
    // Total counts the rows received, whatever the filter hides, so it stays 4 even where count()
    // is 1.
    EXPECT_EQ(list.Total(), 4);
  }
}

TEST(OnlineOrderListsTest, DayGroupsComeInDayOrderWithTheUndatedFirst) {
  // The two times on the fourth are handed over with the later one first. This separates the order
  // of the days, which is sorted, from the order inside a day, which is not.
  const DateTime fifth(2026, 3, 5, 18, 0, 0), fourth(2026, 3, 4, 9, 30, 0), fourthLate(2026, 3, 4, 20, 0, 0);
  GroupedOriginOrderFilteredCollection list;
  // The tester listens to the model's signals and checks its structure at each change. In Fatal
  // mode a wrong begin/end pair or row number stops the test program at that point instead of
  // showing up later as odd rows.
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  list.UpdateOrders({Row("a", "pickup", "VelkPOS", "A", fifth), Row("b", "pickup", "VelkPOS", "B", fourthLate),
                     Row("c", "pickup", "VelkPOS", "C"), Row("d", "pickup", "VelkPOS", "D", fourth)},
                    {}, {}, {});
  const auto groups = list.Groups();
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].Name, "---");
  EXPECT_FALSE(groups[0].Key);
  EXPECT_EQ(groups[1].Name, "03-04-2026");
  // The key is the bare date: 9:30 and 20:00 on the fourth both reduce to midnight of that day and
  // so fall into one group.
  EXPECT_EQ(groups[1].Key, DateTime(2026, 3, 4));
  EXPECT_EQ(Ids(groups[1].Rows), (std::vector<std::string>{"b", "d"}));  // received order within the day
  EXPECT_EQ(groups[2].Name, "03-05-2026");
  // The flat rows carry their group's name for the view's headers.
  const int section = list.roleNames().key("section");
  // Read through the model's role, as a view would read it. The flat order is c, b, d, a, which
  // gives the undated name once, the fourth twice and the fifth once.
  std::vector<std::string> sections;
  for (int i = 0; i < list.count(); ++i) sections.push_back(list.data(list.index(i), section).toString().toStdString());
  EXPECT_EQ(sections, (std::vector<std::string>{"---", "03-04-2026", "03-04-2026", "03-05-2026"}));

  // The count stays what was received when a keyword hides rows.
  list.Filter({}, {}, std::string("B"));
  // The keyword "B" matches row b alone. The other three rows are hidden but still counted by
  // OrderCount below.
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list.OrderCount(), 4);
}

TEST(OnlineOrderListsTest, ARefreshEditsOnlyTheRowsThatChanged) {
  OriginOrderFilteredCollection list;
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Counts full resets from the very first fill on. A reset makes a view drop its delegates and
  // build them again, so the list must reach each new state by single row edits.
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  list.UpdateOrders({Row("1"), Row("2"), Row("3"), Row("4")}, {}, {}, {});
  // The first fill inserts four rows. Clearing the counters here makes the numbers below belong to
  // the refreshes alone.
  list.ResetEdits();

  // Fresh copies of the same rows: nothing moves, nothing repaints.
  list.UpdateOrders({Row("1"), Row("2"), Row("3"), Row("4")}, {}, {}, {});
  EXPECT_EQ(list.Edits().Touched(), 0);

  // "2" left, "5" came, "4" changed, "3" and "1" swapped.
  auto changed = Row("4");
  changed->OrderStatus = "paid";
  // Traced from 1, 2, 3, 4: removing 2 leaves 1, 3, 4; moving one row gives 3, 1, 4; inserting 5
  // gives 3, 1, 5, 4; and row 4 is marked as changed for its new status. That is one edit of each
  // kind.
  list.UpdateOrders({Row("3"), Row("1"), Row("5"), changed}, {}, {}, {});
  EXPECT_EQ(Ids(list.Shown()), (std::vector<std::string>{"3", "1", "5", "4"}));
  EXPECT_EQ(list.Edits().Removed, 1);
  EXPECT_EQ(list.Edits().Inserted, 1);
  EXPECT_EQ(list.Edits().Moved, 1);
  EXPECT_EQ(list.Edits().Changed, 1);
  const int status = list.roleNames().key("orderStatus");
  EXPECT_EQ(list.data(list.index(3), status).toString(), "paid");
  EXPECT_EQ(resets.count(), 0);
}

// A reply that repeats an id or carries rows without one: after every refresh the rows shown
// are the reply's, in its order, however many times an id comes (the model's tester checks each
// edit), and the next refresh leaves nothing over.
TEST(OnlineOrderListsTest, RowsEqualTheReplyAfterEveryRefreshWithRepeatedOrMissingIds) {
  // The list lives through all the replies, so each one is compared with the rows the previous one
  // left. The order of the table is therefore part of the test.
  OriginOrderFilteredCollection list;
  QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resets(&list, &QAbstractItemModel::modelReset);
  // Apart from the ID, these rows are equal in content, so two of them in one reply can be told
  // apart by position alone.
  const auto noId = [] {
    auto r = Row("x");
    r->ID.reset();
    return r;
  };
  using Reply = std::vector<std::shared_ptr<OriginOrderDTO>>;
  // The replies are functions so that the rows are built fresh when their turn comes and no
  // pointer is shared between two refreshes. The hardest step goes from 1, 2, 3 to 3, 3, 1, 3,
  // where one known row has to serve beside two new ones with its ID.
  const struct {
    const char* name;
    std::function<Reply()> reply;
  } replies[] = {
      {"plain", [] { return Reply{Row("1"), Row("2"), Row("3")}; }},
      {"an id twice", [] { return Reply{Row("1"), Row("2"), Row("2"), Row("3")}; }},
      {"the repeat gone again", [] { return Reply{Row("1"), Row("2"), Row("3")}; }},
      {"an id three times, reordered", [] { return Reply{Row("3"), Row("3"), Row("1"), Row("3")}; }},
      {"two rows without an id", [&] { return Reply{noId(), Row("1"), noId()}; }},
      {"one row without an id", [&] { return Reply{Row("2"), noId()}; }},
      {"empty", [] { return Reply{}; }},
      {"plain again", [] { return Reply{Row("4"), Row("1")}; }},
  };
  for (const auto& r : replies) {
    SCOPED_TRACE(r.name);
    const Reply reply = r.reply();
    // A missing ID is written as "-", so the comparison also checks where the rows without an ID
    // stand.
    std::vector<std::string> expected;
    for (const auto& row : reply) expected.push_back(row->ID.value_or("-"));
    list.UpdateOrders(reply, {}, {}, {});
    std::vector<std::string> shown;
    for (const auto& row : list.Shown()) shown.push_back(row->ID.value_or("-"));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(list.count(), int(reply.size()));
    EXPECT_EQ(list.Total(), int(reply.size()));
  }
  // Holds for the empty reply too: the list is emptied by removing rows, not by a reset.
  EXPECT_EQ(resets.count(), 0);
}

// ---- The dialogs on their own ------------------------------------------------------------------

TEST(OnlineOrderDialogsTest, OnlyConfirmGivesMinutes) {
  // The same dialog object is run again for each case, as a dialog kept by its host would be, so
  // what one run chose must not reach the next.
  VelkMinutesDialog dialog;
  DialogRequest request;
  request.Dialog = VelkMinutesDialog::Name;
  request.Args[VelkMinutesDialog::DefaultMinutesArg] = "15";
  struct Case {
    const char* what;
    std::function<void(VelkMinutesDialog&)> act;
    std::optional<int32_t> minutes;
  };
  // In the second case the longer list is opened first and its index 7 stands for 90 minutes. In
  // the third a choice is made and then cancelled, which must count as no answer, not as the
  // choice.
  const Case cases[] = {
      {"the default confirmed", [](VelkMinutesDialog& d) { d.confirm(); }, 15},
      {"a choice confirmed", [](VelkMinutesDialog& d) { d.showMore(); d.choose(7); d.confirm(); }, 90},
      {"cancelled", [](VelkMinutesDialog& d) { d.choose(1); d.cancel(); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Run returns a task that stays unfinished until confirm or cancel is called. The state is
    // checked and the action taken first, and the wait comes last; waiting before the action would
    // not end.
    auto shown = dialog.Run(request);
    // After the case that opened the longer list and chose 90, these two lines show that a new run
    // goes back to the default and to the short list.
    EXPECT_EQ(dialog.selectedValue(), "15 mins");
    EXPECT_FALSE(dialog.moreMinutes());
    c.act(dialog);
    const DialogAnswer answer = QCoro::waitFor(std::move(shown));
    EXPECT_EQ(VelkMinutesDialog::GetMinutes(answer), c.minutes);
  }
  // A dialog that could not be shown, or closed without a button, accepts nothing.
  EXPECT_FALSE(VelkMinutesDialog::GetMinutes(DialogAnswer::Failure()));
  EXPECT_FALSE(VelkMinutesDialog::GetMinutes(ScriptedPresenter::Closed()));
  // The minutes are read from the button's text, and a fraction is cut off, not rounded up: "12.5
  // mins" gives 12.
  EXPECT_EQ(VelkMinutesDialog::GetMinutes(ScriptedPresenter::Button(DiagResult::Primary, "12.5 mins")), 12);
}

TEST(OnlineOrderDialogsTest, RejectReasonsAndTheExplanationOtherNeeds) {
  VelkOrderRejectDialog dialog;
  auto order = std::make_shared<Order>();
  order->OrderNumber = "W7";
  struct Case {
    const char* what;
    bool forVoid;
    const char* chosen;  // none: the default
    const char* explanation;
    // The first text is the reason code, the second the explanation. No value at all means that
    // the dialog was not confirmed.
    std::optional<std::pair<std::string, std::string>> reason;
  };
  using P = std::pair<std::string, std::string>;
  // For a void, some codes are translated: CAPACITY becomes RESTAURANT_TOO_BUSY and STORE_CLOSED
  // becomes KITCHEN_CLOSED, while OTHER stays as it is. The explanation loses its outer blanks, so
  // "  busy night " arrives as "busy night".
  const Case cases[] = {
      {"the default reason", false, nullptr, "", P{"ITEM_AVAILABILITY", ""}},
      {"capacity", false, "CAPACITY", "  busy night ", P{"CAPACITY", "busy night"}},
      {"capacity, voiding", true, "CAPACITY", "", P{"RESTAURANT_TOO_BUSY", ""}},
      {"closed, voiding", true, "STORE_CLOSED", "", P{"KITCHEN_CLOSED", ""}},
      {"other with a reason", true, "OTHER", "duplicate", P{"OTHER", "duplicate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DialogRequest request;
    request.Dialog = VelkOrderRejectDialog::Name;
    // The payload is a std::any, which gives its content back only for the exact type stored. It
    // has to be a shared_ptr<Order>, not a pointer to const or to another order type.
    request.Payload = order;
    request.Args[VelkOrderRejectDialog::ForVoidArg] = c.forVoid ? "true" : "false";
    auto shown = dialog.Run(request);
    // The default is back at the start of each run, whatever code the case before chose.
    EXPECT_EQ(dialog.rejectReason(), "ITEM_AVAILABILITY");
    EXPECT_EQ(dialog.order().value("orderNumber").toString(), "W7");
    // Without a choice the case confirms the default as it stands, so the null pointer must not
    // reach choose().
    if (c.chosen) dialog.choose(c.chosen);
    dialog.setExplanation(c.explanation);
    dialog.finish();
    EXPECT_EQ(VelkOrderRejectDialog::Reason(QCoro::waitFor(std::move(shown))), c.reason);
  }

  // "Other" without an explanation keeps the dialog open with the alert border.
  auto shown = dialog.Run(DialogRequest{VelkOrderRejectDialog::Name, {}, {}, {}, order});
  dialog.choose("OTHER");
  // Blanks alone count as no explanation, because the text is trimmed before it is judged.
  dialog.setExplanation("   ");
  dialog.finish();
  EXPECT_TRUE(dialog.isOpen());
  EXPECT_TRUE(dialog.explanationAlert());
  dialog.cancel();
  // Cancelling after the refused finish ends the task without a reason, so the half-made choice of
  // "OTHER" is not taken for an answer.
  EXPECT_FALSE(VelkOrderRejectDialog::Reason(QCoro::waitFor(std::move(shown))));
  EXPECT_FALSE(dialog.IsRejected);
}

// ---- The board on the stand-in ------------------------------------------------------------------

class OnlineOrderBoardTest : public testing::DemoBranchFixture {
 protected:
  // A fatal failure in the base SetUp leaves that function but not this one, hence the check
  // before going on. The view model's static reset comes before the page is made, so that the page
  // starts from fresh state.
  void SetUp() override {
    DemoBranchFixture::SetUp();
    if (HasFatalFailure()) return;
    OnlineOrderViewModel::ResetForTests();
    StateManager::SetCurrentPOSState(POS_STATE::ONLINEORDER);
    page = std::make_unique<OnlineOrderPage>();
    vm = page->viewModel();
  }
  // The page goes first, while the view model and the server it works with are still there. The
  // leave handler and the view model are static state and would otherwise reach the next test; the
  // base fixture is taken down last.
  void TearDown() override {
    page.reset();
    PageRegistry::SetLeaveHandler(nullptr);
    OnlineOrderViewModel::ResetForTests();
    DemoBranchFixture::TearDown();
  }

  // Needs a signed-in staff member, since CurrentStaff() is dereferenced. Tests that sign nobody
  // in must not call it afterwards.
  std::string Nick() const { return StateManager::CurrentStaff()->NickName.value_or(""); }
  std::string Add(const std::string& status, const std::string& platform = "VelkPOS",
                  std::function<void(OnlineOrderSpec&)> more = {}) {
    OnlineOrderSpec spec;
    spec.Status = status;
    spec.Platform = platform;
    if (more) more(spec);
    return Server().AddOnlineOrder(spec);
  }
  // The board shown, on the all-active tab, requests cleared.
  void Enter() {
    // Arriving on the page fetches the orders, so orders added before this call are on the board
    // and that fetch is wiped from the request log. An order added later is known to the server
    // alone until the next reload.
    page->NavigatedTo(QVariant());
    ASSERT_TRUE(page->IsShown());
    Server().ClearRequests();
  }
  // Works for orders the board opens in its pane, such as new and scheduled ones; for others the
  // assertion fails. An ASSERT here leaves the helper, not the test that called it.
  void Open(const std::string& id) {
    vm->LoadOrder(id);
    ASSERT_TRUE(vm->PaneOpen());
    Server().ClearRequests();
  }
  // The body of the last request to that path.
  Json BodyOf(const std::string& path) {
    // Searches from the newest request back. Bad JSON gives a discarded value instead of an
    // exception, and no request gives null, so in both cases the caller's comparison with an
    // expected object fails plainly.
    const auto requests = Server().Requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
      if (it->Path == path) return Json::parse(it->Body, nullptr, false);
    return Json();
  }
  std::string StatusOf(const std::string& id) {
    // Asks for the order again instead of reading the board's lists, so the answer does not depend
    // on whether the board has reloaded. An unknown order gives an empty text.
    const auto order = CO::GetOrder(id);
    return order ? order->OriginStatus.value_or("") : "";
  }
  // A staff member of the branch without that permission.
  std::shared_ptr<Staff> StaffWithout(PermissionType p) {
    // Tries the staff IDs 1 to 9 and gives null when none of them lacks the permission, so callers
    // assert the result before signing that person in.
    for (int id = 1; id < 10; ++id)
      if (auto s = BranchData::GetStaff(id); s && !s->HasPermission({p})) return s;
    return nullptr;
  }

  std::unique_ptr<OnlineOrderPage> page;
  // Borrowed from the page in SetUp and not deleted here. It must not be used once the page is
  // gone.
  OnlineOrderViewModel* vm = nullptr;
  // Stands in for the dialogs: Then() queues the next answer and Requests records what was asked.
  // Answers must be queued before the action starts, because waiting for the action runs it
  // through its dialogs to the end.
  ScopedPresenter presenter;
};

TEST_F(OnlineOrderBoardTest, OneFetchFillsTheNineListsAndTheCounts) {
  // Ten orders for nine lists: "new" comes twice, so a list filled from the wrong group is
  // noticed. The active count is 4, made of two new, one in progress and one ready.
  const char* statuses[] = {"new", "new", "inprogress", "ready", "scheduled", "catering", "completed",
                            "rejected", "missed", "void"};
  for (const char* s : statuses) Add(s);
  Enter();
  vm->ReloadOrders();
  EXPECT_EQ(Calls(), (std::vector<std::string>{"GET /v2/external-order"}));
  EXPECT_EQ(vm->ActiveOrdersCount(), 4);
  // The sizes follow the order of Lists(), which begins with the new orders. A list added or moved
  // there has to be added or moved here.
  const std::vector<int> sizes{2, 1, 1, 1, 1, 1, 1, 1, 1};
  std::vector<int> shown;
  for (auto* list : vm->Lists()) shown.push_back(list->count());
  EXPECT_EQ(shown, sizes);
  EXPECT_EQ(vm->counts().value("Rejected").toInt(), 1);
}

TEST_F(OnlineOrderBoardTest, RepliesThatLackListsOrFail) {
  struct Case {
    const char* what;
    std::string reply;
    int active;
    int fresh;
    int ready;
  };
  // The reply is written out byte by byte, so the length is computed from the body. A wrong length
  // would make the client wait for more or cut the text, and the case would then test something
  // else.
  const auto http = [](const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  };
  const std::string row = R"({"ID":"x","OrderNumber":"W1","OrderStatus":"open"})";
  // A list that is absent or null counts as empty while the others are still read: in the first
  // case one order in progress and one ready give 2 active and no new ones.
  const Case cases[] = {
      {"no NewOrders key", http(R"({"InprogressOrders":[)" + row + R"(],"ReadyOrders":[)" + row + "]}"), 2, 0, 1},
      {"null lists", http(R"({"NewOrders":null,"ReadyOrders":[)" + row + "]}"), 1, 0, 1},
      {"an empty reply", http(""), 0, 0, 0},
      {"not JSON", http("<html>"), 0, 0, 0},
      {"a failed read", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\nConnection: close\r\n\r\noops", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Something shown before, which the reply must replace.
    ASSERT_TRUE(CO::SetNewLocalIP(Server().BaseUrl()));
    Add("new");
    vm->ReloadOrders();
    // Without a filled list beforehand, the zeros expected below would prove nothing.
    ASSERT_GT(vm->NewList().count(), 0);
    test::RawHttpPeer peer(c.reply);
    ASSERT_TRUE(CO::SetNewLocalIP(peer.BaseUrl()));
    Toasts.clear();
    vm->ReloadOrders();
    EXPECT_EQ(vm->ActiveOrdersCount(), c.active);
    EXPECT_EQ(vm->NewList().count(), c.fresh);
    EXPECT_EQ(vm->ReadyList().count(), c.ready);
    // Even the failed read is silent: the lists are emptied and no toast is shown.
    EXPECT_TRUE(Toasts.empty());
  }
}

TEST_F(OnlineOrderBoardTest, EveryVisitStartsOnTheActiveTabUnfiltered) {
  Add("new", "UBER_EATS");
  Add("scheduled");
  page->NavigatedTo(QVariant());
  vm->SetCurrentStatus(OnlineOrderStatus::Scheduled);
  vm->SetSelectedPlatform(std::string("VelkPOS"));
  vm->SetSearch("zz");
  // The server does hold a new order, but both the platform and the keyword hide it. The visit
  // below must bring it back.
  EXPECT_EQ(vm->NewList().count(), 0);
  page->NavigatedFrom("HOME");

  Server().ClearRequests();
  page->NavigatedTo(QVariant());
  EXPECT_EQ(vm->CurrentStatus(), OnlineOrderStatus::AllActive);
  EXPECT_FALSE(vm->SelectedPlatform());
  EXPECT_EQ(vm->Search(), "");
  EXPECT_EQ(vm->NewList().count(), 1);
  EXPECT_EQ(Count("GET /v2/external-order"), 1);  // the reset itself fetches nothing

  // A tab fetches once; the same tab again, or None, does nothing.
  Server().ClearRequests();
  page->FilterChanged("Catering");
  page->FilterChanged("Catering");
  page->FilterChanged("None");
  page->FilterChanged("NoSuchTab");
  // A name that belongs to no tab is handled like "None" and leaves the current tab as it was, so
  // of the four calls just the first one fetches.
  EXPECT_EQ(vm->CurrentStatus(), OnlineOrderStatus::Catering);
  EXPECT_EQ(Count("GET /v2/external-order"), 1);
}

TEST_F(OnlineOrderBoardTest, FiltersRefilterWithoutARequestAndClosePane) {
  const std::string uber = Add("new", "UBER_EATS", [](OnlineOrderSpec& s) { s.CustomerName = "LUCAS MARTIN"; });
  Add("new", "VelkPOS", [](OnlineOrderSpec& s) { s.OrderType = "delivery"; });
  Enter();
  // The pane is opened so that the first change of a filter can be seen to close it.
  Open(uber);
  vm->SetSearch("lucas");
  EXPECT_FALSE(vm->PaneOpen());
  EXPECT_EQ(Ids(vm->NewList().Shown()), std::vector<std::string>{uber});
  vm->SetSearch("");
  vm->SetSelectedOrderType(std::string("delivery"));
  EXPECT_EQ(vm->NewList().count(), 1);
  vm->SetSelectedOrderType(std::nullopt);
  vm->SetSelectedPlatform(std::string("VelkPOS"));
  EXPECT_EQ(vm->NewList().count(), 1);
  vm->SetSelectedPlatform(std::nullopt);
  EXPECT_EQ(vm->NewList().count(), 2);
  // Open() emptied the log, so this covers all six filter changes above: they work on the rows
  // already received.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(OnlineOrderBoardTest, OpeningAnOrder) {
  const std::string fresh = Add("new", "UBER_EATS", [](OnlineOrderSpec& s) { s.Payment = "Card on file"; });
  const std::string cooking = Add("inprogress");
  const std::string ready = Add("ready");
  const std::string scheduled = Add("scheduled");
  Enter();
  struct Case {
    std::string id;
    bool opens;
  };
  // New and scheduled orders open in the pane. Orders in progress, ready ones and unknown IDs do
  // not, and the board fetches its lists again in their place.
  const Case cases[] = {{fresh, true}, {scheduled, true}, {cooking, false}, {ready, false}, {"unknown", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Closed before each case, because a pane left open by the scheduled order would make the next
    // case look as if it had opened too.
    vm->SetPaneOpen(false);
    Server().ClearRequests();
    vm->LoadOrder(c.id);
    EXPECT_EQ(vm->PaneOpen(), c.opens);
    EXPECT_EQ(Count("GET /v2/external-order"), c.opens ? 0 : 1);  // refetched instead
    EXPECT_TRUE(Server().LockedOrder(PosID) == std::nullopt);     // opening locks nothing
  }
  vm->LoadOrder(fresh);
  EXPECT_EQ(vm->PaymentUsed(), "Card on file");
  EXPECT_EQ(vm->pane().value("platform").toString(), "UBER_EATS");
  EXPECT_EQ(vm->pane().value("lines").toList().size(), 2);
}

TEST_F(OnlineOrderBoardTest, StatusChangesLockSendUnlockAndReload) {
  const std::string nick = Nick();
  // The changes for ready and completed take the order's ID, the others work on the view model's
  // current order. The function gets both, so one loop can drive them all.
  struct Case {
    const char* what;
    const char* from;
    std::function<void(OnlineOrderViewModel&, const std::string&)> change;
    const char* path;
    Json body;
    const char* to;
    bool sends = false;  // the lines go to the kitchen
  };
  // The bodies are compared as whole JSON objects, so an extra field fails as well as an absent
  // one, and the keys must match letter for letter, "explaination" included.
  const Case cases[] = {
      {"in progress", "new", [](OnlineOrderViewModel& v, const std::string&) { v.MarkOrderAsInProgress(20, false); },
       "/v2/external-order/status/inprogress", {{"duration", 20}, {"staff", nick}}, "inprogress"},
      {"scheduled", "new", [](OnlineOrderViewModel& v, const std::string&) { v.MarkOrderAsScheduled(15); },
       "/v2/external-order/status/scheduled", {{"duration", 15}, {"staff", nick}}, "scheduled"},
      {"catering", "new", [](OnlineOrderViewModel& v, const std::string&) { v.MarkOrderAsCatering(); },
       "/v2/external-order/status/catering", {{"staff", nick}}, "catering", true},
      {"ready", "inprogress", [](OnlineOrderViewModel& v, const std::string& id) { v.MarkOrderAsReady(id); },
       "/v2/external-order/status/ready", {{"staff", nick}}, "ready"},
      {"completed", "ready", [](OnlineOrderViewModel& v, const std::string& id) { v.MarkOrderAsCompleted(id); },
       "/v2/external-order/status/completed", {{"staff", nick}}, "completed"},
      {"rejected", "new", [](OnlineOrderViewModel& v, const std::string&) { v.MarkOrderAsReject(); },
       "/v2/external-order/status/rejected", {{"staff", nick}, {"reason", ""}, {"explaination", ""}}, "rejected"},
      {"rejected with a reason", "new",
       [](OnlineOrderViewModel& v, const std::string&) { v.MarkOrderAsReject(std::string("CAPACITY"), std::string("busy")); },
       "/v2/external-order/status/rejected", {{"staff", nick}, {"reason", "CAPACITY"}, {"explaination", "busy"}},
       "rejected"},
  };
  Enter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = Add(c.from, "VelkPOS", [](OnlineOrderSpec& s) {
      // Completing an unpaid order is refused, and scheduling one without a due time sends
      // nothing. Each order therefore gets both, so that the one table fits all the changes.
      s.Paid = true;
      s.TimeDue = Local(DateTime::Now().AddHours(2));
    });
    // Loading the order comes before the log is cleared, so that the exact list of calls below
    // holds nothing but the change itself.
    vm->SetCurrentOrder(CO::GetOrder(id));
    Server().ClearRequests();
    Toasts.clear();
    c.change(*vm, id);
    // The order matters: the lock is taken before the status is sent, and the lines go to the
    // kitchen while it is still held. Catering gives five calls, the other changes four.
    std::vector<std::string> expected{"GET /api/Order/lock/" + id, std::string("PATCH ") + c.path};
    if (c.sends) expected.push_back("POST /api/Details/send/all");
    expected.insert(expected.end(), {"GET /api/order/unlock", "GET /v2/external-order"});
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(BodyOf(c.path), c.body);
    // Entry 0 is the lock and entry 1 the status request, as the list above has just shown. The
    // staff name and the duration travel in the body and not in the query.
    EXPECT_TRUE(Server().Requests()[1].Query == std::nullopt);
    EXPECT_EQ(StatusOf(id), c.to);
    EXPECT_TRUE(Toasts.empty());

    // An order another terminal holds: no status request; the release and the reload still run.
    const std::string held = Add(c.from, "VelkPOS", [](OnlineOrderSpec& s) { s.TimeDue = Local(DateTime::Now().AddHours(2)); });
    Server().LockFor("OTHER", held);
    vm->SetCurrentOrder(CO::GetOrder(held));
    Server().ClearRequests();
    c.change(*vm, held);
    EXPECT_EQ(Count(std::string("PATCH ") + c.path), 0);
    EXPECT_GE(Count("GET /api/order/unlock"), 1);
    // The reload comes last even when the lock was refused, so the board shows what the other
    // terminal has done with the order.
    EXPECT_EQ(Calls().back(), "GET /v2/external-order");
    EXPECT_EQ(StatusOf(held), c.from);
    // Ends the other terminal's lock so that it does not last into the next case.
    Server().Unlock("OTHER");
  }
}

TEST_F(OnlineOrderBoardTest, RefusedChangesToast) {
  Enter();
  // The server refuses: its sentence, and for a reject also the board's own text.
  const std::string done = Add("completed");
  // A completed order can no longer be rejected, which makes the server answer with a refusal.
  vm->SetCurrentOrder(CO::GetOrder(done));
  vm->MarkOrderAsReject();
  // The server's sentence comes first and the board's own text second, so the index used below
  // depends on that order.
  ASSERT_EQ(Toasts.size(), 2u);
  EXPECT_EQ(Toasts[1], Globals::GetTranslatedString("FailedUpdateOrder"));
  Toasts.clear();
  vm->MarkOrderAsCompleted(Add("ready"));  // unpaid
  EXPECT_EQ(Toasts.size(), 1u);
  // Scheduling an order without a due time sends nothing.
  Toasts.clear();
  vm->SetCurrentOrder(CO::GetOrder(Add("new")));
  Server().ClearRequests();
  vm->MarkOrderAsScheduled(15);
  EXPECT_EQ(Toasts, (std::vector<OptString>{Globals::GetTranslatedString("FieldsNotValid")}));
  // The due time is checked before anything is sent, so not even the lock is requested.
  EXPECT_TRUE(Calls().empty());
}

// ---- Actions ------------------------------------------------------------------------------------

TEST_F(OnlineOrderBoardTest, AcceptingAnOrder) {
  struct Case {
    const char* what;
    std::string platform;
    std::string status;  // what the server says once the pane is open
    std::optional<int> dueInMinutes;
    std::optional<DialogAnswer> minutes;  // none: no minutes dialog
    const char* change;                    // none: no status request
    bool sent;
  };
  const auto confirm = ScriptedPresenter::Button(DiagResult::Primary, "15 mins");
  // With 15 minutes confirmed, an order due in 10 is scheduled and one due in 1 goes straight into
  // work, so the chosen minutes alone do not decide. Orders that are overdue or have no due time
  // start at once too. Scheduled orders send no lines to the kitchen; those started and catering
  // do.
  const Case cases[] = {
      {"due in 10 minutes", "VelkPOS", "new", 10, confirm, "scheduled", false},
      {"due in 1 minute", "UBER_EATS", "new", 1, confirm, "inprogress", true},
      {"overdue", "VelkPOS", "new", -30, confirm, "inprogress", true},
      {"no due time", "VelkPOS", "new", std::nullopt, confirm, "inprogress", true},
      {"catering", "CATERING", "new", 600, std::nullopt, "catering", true},
      {"missed meanwhile", "VelkPOS", "missed", std::nullopt, std::nullopt, nullptr, false},
      {"minutes cancelled", "VelkPOS", "new", std::nullopt, ScriptedPresenter::Button(DiagResult::Secondary),
       nullptr, false},
      {"minutes dismissed", "VelkPOS", "new", std::nullopt, ScriptedPresenter::Closed(), nullptr, false},
      {"minutes dialog failed", "VelkPOS", "new", std::nullopt, DialogAnswer::Failure(), nullptr, false},
  };
  Enter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = Add("new", c.platform, [&](OnlineOrderSpec& s) {
      s.OrderType = "delivery";
      // The due time is counted from the clock in each pass, so the time spent on earlier cases
      // does not eat into a margin as small as one minute.
      if (c.dueInMinutes) s.TimeDue = Local(DateTime::Now().AddMinutes(*c.dueInMinutes));
    });
    Open(id);
    // Changed behind the board's back after the pane is open. Accepting must notice the new
    // status: for "missed" it asks for no minutes and takes no lock.
    Server().SetOnlineStatus(id, c.status);
    presenter->Requests.clear();
    if (c.minutes) presenter->Then(*c.minutes);
    QCoro::waitFor(page->AcceptOrderAsync());
    ASSERT_EQ(presenter->Requests.size(), c.minutes ? 1u : 0u);
    if (c.minutes) {
      EXPECT_EQ(presenter->Requests[0].Dialog, VelkMinutesDialog::Name);
      EXPECT_EQ(presenter->Requests[0].Arg(VelkMinutesDialog::DefaultMinutesArg), "40");  // delivery
    }
    const std::string path = std::string("PATCH /v2/external-order/status/") + (c.change ? c.change : "");
    if (c.change) {
      EXPECT_EQ(Count(path), 1);
      EXPECT_EQ(StatusOf(id), c.change);
    } else {
      EXPECT_EQ(StatusOf(id), c.status);
      EXPECT_EQ(Count("GET /api/Order/lock/" + id), 0);
    }
    // The path begins with the word PATCH and a blank, six characters, and BodyOf wants the bare
    // path. Catering is left out because its body carries no duration.
    if (c.change && std::string(c.change) != "catering") EXPECT_EQ(BodyOf(path.substr(6))["duration"], 15);
    EXPECT_EQ(Count("POST /api/Details/send/all"), c.sent ? 1 : 0);
    // A dialog closed without Confirm changes nothing, the pane included.
    EXPECT_EQ(vm->PaneOpen(), c.minutes && !c.change);
    // The guard is released on each way out, the cancelled and failed dialogs included; otherwise
    // the page would take no further action.
    EXPECT_TRUE(page->CanAction);
  }
}

TEST_F(OnlineOrderBoardTest, RejectingAnOrder) {
  Enter();
  // A delivery-platform order goes through the reason dialog.
  const std::string uber = Add("new", "UBER_EATS");
  Open(uber);
  // The answer has two parts: the button text carries the reason code and Value the explanation.
  // Value has to hold a std::string, not a character literal, for the reader's any_cast to find
  // it.
  DialogAnswer reason = ScriptedPresenter::Button(DiagResult::Primary, "CAPACITY");
  reason.Value = std::string("busy night");
  presenter->Then(reason);
  QCoro::waitFor(page->RejectOrderAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Dialog, VelkOrderRejectDialog::Name);
  // The pointer form of any_cast gives null for another type instead of throwing, so the assertion
  // below can report it before the order is used.
  const auto* shownOrder = std::any_cast<std::shared_ptr<Order>>(&presenter->Requests[0].Payload);
  ASSERT_TRUE(shownOrder && *shownOrder);
  EXPECT_EQ((*shownOrder)->ID, uber);
  EXPECT_EQ(BodyOf("/v2/external-order/status/rejected"),
            (Json{{"staff", Nick()}, {"reason", "CAPACITY"}, {"explaination", "busy night"}}));
  EXPECT_EQ(StatusOf(uber), "rejected");

  // Cancelled: nothing.
  const std::string postmates = Add("new", "POSTMATES");
  Open(postmates);
  presenter->Then(ScriptedPresenter::Button(DiagResult::Secondary));
  QCoro::waitFor(page->RejectOrderAsync());
  EXPECT_EQ(StatusOf(postmates), "new");

  // An own-channel order asks "AreYouSureReject"; yes sends empty texts, no sends nothing.
  const std::string own = Add("new");
  Open(own);
  // Two dialogs are on record by now. Clearing them makes entry 0 the question asked for this
  // order.
  presenter->Requests.clear();
  presenter->Then(ScriptedPresenter::Button(DiagResult::Secondary));
  QCoro::waitFor(page->RejectOrderAsync());
  EXPECT_EQ(StatusOf(own), "new");
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Dialog, DialogManager::Names::MessageDialog);
  Open(own);
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->RejectOrderAsync());
  EXPECT_EQ(BodyOf("/v2/external-order/status/rejected"),
            (Json{{"staff", Nick()}, {"reason", ""}, {"explaination", ""}}));
  EXPECT_EQ(StatusOf(own), "rejected");
}

TEST_F(OnlineOrderBoardTest, ReadyRowsPayOrComplete) {
  const std::string unpaid = Add("ready");
  const std::string paid = Add("ready", "VelkPOS", [](OnlineOrderSpec& s) { s.Paid = true; });
  Enter();
  // The status passed in comes from the row and decides the way: "paid" completes the order at
  // once, "open" leads to payment.
  QCoro::waitFor(page->ReadyOrderAsync(paid, std::string("paid")));
  EXPECT_EQ(StatusOf(paid), "completed");
  EXPECT_EQ(Count("GET /v2/external-order"), 1);

  QCoro::waitFor(page->ReadyOrderAsync(unpaid, std::string("open")));
  // Unlike the status changes, going to payment keeps the lock, because this terminal goes on
  // working with the order there.
  EXPECT_EQ(Server().LockedOrder(PosID), unpaid);
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PAYMENT);
  ASSERT_TRUE(OrderManager::CurrentOrder());
  EXPECT_EQ(OrderManager::CurrentOrder()->ID, unpaid);
}

TEST_F(OnlineOrderBoardTest, ChangingTheDueTime) {
  const DateTime due = DateTime::Now().AddHours(3);
  const std::string id = Add("scheduled", "VelkPOS", [&](OnlineOrderSpec& s) { s.TimeDue = Local(due); });
  Enter();
  Open(id);
  // A fixed date, so that the text of the toast can be compared word for word.
  const DateTime later(2031, 6, 1, 18, 30, 0);
  DialogAnswer chosen = ScriptedPresenter::Button(DiagResult::Primary);
  chosen.Value = DueTimeRequest(later, 15);
  presenter->Then(chosen);
  std::vector<OptString> successes;
  StateManager::ToastEvent.Subscribe([&](const void*, NoticeType type, const OptString& text) {
    // Other kinds of notice pass through the same event; just the successes are collected for the
    // comparison below.
    if (type == NoticeType::Success) successes.push_back(text);
  });
  QCoro::waitFor(page->TimeDueChangeAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Dialog, "VelkDateTimeDialog");
  // Compared as times and not as texts, so the format of the argument is free. Local() cuts the
  // fraction of a second that the order's due time lost on its way to the server.
  EXPECT_EQ(DateTime::TryParse(presenter->Requests[0].Arg("Default")), DateTime::TryParse(Local(due)));
  EXPECT_EQ(presenter->Requests[0].Arg("PrepMinutes"), "15");  // pickup
  EXPECT_EQ(Count("POST /v2/Order/due-time"), 1);
  // Month and day have no leading zeros and the clock has twelve hours, so 18:30 on the first of
  // June reads "6/1/2031 6:30:00 PM".
  EXPECT_EQ(successes, (std::vector<OptString>{std::string("Due Time Updated: 6/1/2031 6:30:00 PM")}));
  EXPECT_FALSE(vm->PaneOpen());
  EXPECT_FALSE(Server().LockedOrder(PosID));  // released
  EXPECT_EQ(CO::GetOrder(id)->TimeDue, later);

  // An order without a due time is refused by the view model.
  vm->SetCurrentOrder(CO::GetOrder(Add("new")));
  Toasts.clear();
  EXPECT_FALSE(vm->UpdateTimeDue(DueTimeRequest(later, 15)));
  EXPECT_EQ(Toasts, (std::vector<OptString>{Globals::GetTranslatedString("FailedUpdateScheduleOrder")}));
}

TEST_F(OnlineOrderBoardTest, QuickMark) {
  const std::string paidA = Add("ready", "VelkPOS", [](OnlineOrderSpec& s) { s.Paid = true; });
  const std::string paidB = Add("ready", "UBER_EATS", [](OnlineOrderSpec& s) { s.Paid = true; });
  const std::string open = Add("ready");
  const std::string heldElsewhere = Add("ready");
  Server().LockFor("OTHER", heldElsewhere);
  Enter();

  // Only the first row: the paid ones complete, the unpaid stay.
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary));
  QCoro::waitFor(page->QuickMarkAsync());
  ASSERT_EQ(presenter->Requests.size(), 1u);
  const auto* rows = std::any_cast<VelkCheckboxDialog::Options>(&presenter->Requests[0].Payload);
  ASSERT_TRUE(rows && rows->size() == 2u);
  // Quick mark starts with completing switched on and voiding switched off, so confirming the
  // dialog as it opens voids nothing.
  EXPECT_TRUE((*rows)[0]->IsChecked());
  EXPECT_FALSE((*rows)[1]->IsChecked());
  EXPECT_TRUE((*rows)[1]->IsEnabled);  // the manager may void
  EXPECT_EQ(StatusOf(paidA), "completed");
  EXPECT_EQ(StatusOf(paidB), "completed");
  EXPECT_EQ(StatusOf(open), "ready");
  EXPECT_EQ(Count("POST /api/Order/void"), 0);

  // Both rows: the unpaid order this terminal could lock is voided, the one another terminal
  // holds is not.
  Server().ClearRequests();
  // The answer is a function here because it has to change the offered rows. The any_cast copies
  // the container, but its elements are pointers, so the checks set below reach the rows the page
  // reads afterwards.
  presenter->Then([](const DialogRequest& r) {
    auto options = std::any_cast<VelkCheckboxDialog::Options>(r.Payload);
    options[0]->SetIsChecked(false);
    options[1]->SetIsChecked(true);
    return ScriptedPresenter::Button(DiagResult::Primary);
  });
  DialogAnswer reason = ScriptedPresenter::Button(DiagResult::Primary);
  // Belongs to the second dialog, the one for the void reason. The queued answers are used in the
  // order they were given, so this one must follow the answer for the check boxes.
  reason.Items = {"Kitchen error"};
  presenter->Then(reason);
  QCoro::waitFor(page->QuickMarkAsync());
  EXPECT_EQ(StatusOf(open), "void");
  EXPECT_EQ(StatusOf(heldElsewhere), "ready");
  // One void for two unpaid orders: the one held by the other terminal is passed over and does not
  // stop the rest.
  EXPECT_EQ(Count("POST /api/Order/void"), 1);
  const auto requests = Server().Requests();
  for (const auto& r : requests)
    if (r.Path == "/api/Order/void") {
      // The outer optional tells whether the parameter was sent, the inner one whether it had a
      // value. Comparing with the nested type checks both at once.
      EXPECT_EQ(r.Param("order_id"), std::optional<OptString>(open));
      EXPECT_EQ(r.Param("void_reason"), std::optional<OptString>(std::string("Kitchen error")));
      EXPECT_EQ(r.Param("print"), std::optional<OptString>(std::string("False")));
    }
  EXPECT_GE(Count("GET /api/order/unlock"), 1);
  // One reload after the whole run, not one for each order.
  EXPECT_EQ(Count("GET /v2/external-order"), 1);

  // A staff member without VoidOrders cannot check the second row.
  const auto clerk = StaffWithout(PermissionType::VoidOrders);
  ASSERT_TRUE(clerk);
  StateManager::SetStaff(clerk);
  // Makes entry 0 the dialog opened for the clerk and not one opened for the manager before.
  presenter->Requests.clear();
  presenter->Then(ScriptedPresenter::Button(DiagResult::Secondary));
  QCoro::waitFor(page->QuickMarkAsync());
  rows = std::any_cast<VelkCheckboxDialog::Options>(&presenter->Requests[0].Payload);
  ASSERT_TRUE(rows);
  EXPECT_FALSE((*rows)[1]->IsEnabled);
}

TEST_F(OnlineOrderBoardTest, AnotherServersOrderNeedsFullAccess) {
  const auto clerk = StaffWithout(PermissionType::FullAccessOrders);
  ASSERT_TRUE(clerk);
  StateManager::SetStaff(clerk);
  const std::string theirs = Add("inprogress", "VelkPOS", [](OnlineOrderSpec& s) { s.ServerName = "Someone"; });
  // Whose order it is goes by the name alone: the server name on the order is compared with the
  // clerk's nickname.
  const std::string mine = Add("inprogress", "VelkPOS", [&](OnlineOrderSpec& s) { s.ServerName = clerk->NickName; });
  const std::string closed = Add("completed", "VelkPOS", [](OnlineOrderSpec& s) { s.ServerName = "Someone"; });
  Enter();

  // Refused (the passcode dialog closed): nothing marked, nothing opened.
  presenter->Then(ScriptedPresenter::Closed());
  QCoro::waitFor(page->InprogressOrderAsync(theirs, std::string("Someone")));
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Dialog, DialogManager::Names::PasscodeDialog);
  EXPECT_EQ(StatusOf(theirs), "inprogress");
  // Each refused action opens its own passcode dialog, so each needs its own queued answer.
  presenter->Then(ScriptedPresenter::Closed());
  QCoro::waitFor(page->ClosedOrderClickAsync(closed, std::string("Someone")));
  EXPECT_FALSE(vm->PaneOpen());

  // Their own order goes ahead without a prompt.
  presenter->Requests.clear();
  QCoro::waitFor(page->InprogressOrderAsync(mine, clerk->NickName));
  EXPECT_TRUE(presenter->Requests.empty());
  EXPECT_EQ(StatusOf(mine), "ready");

  // Nobody signed in: every order is another server's.
  StateManager::SetStaff(nullptr);
  presenter->Then(ScriptedPresenter::Closed());
  QCoro::waitFor(page->InprogressOrderAsync(mine, clerk->NickName));
  // The same order went through without a prompt while the clerk was signed in. With nobody signed
  // in the matching name no longer helps, and the passcode is asked for.
  EXPECT_EQ(presenter->Requests.size(), 1u);
}

TEST_F(OnlineOrderBoardTest, OneGuardedActionAtATime) {
  const std::string id = Add("new");
  Enter();
  Open(id);
  // The next dialog is left without an answer, so accepting stops in the middle and the guard
  // stays taken while the other actions are tried.
  presenter->HoldNext();
  auto accept = page->AcceptOrderAsync();  // waits in the minutes dialog
  ASSERT_TRUE(presenter->Holding());
  EXPECT_FALSE(page->CanAction);
  // Accepting has already sent requests on its way to the dialog. They are removed so that the log
  // shows the blocked actions alone.
  Server().ClearRequests();
  // Returns at once without doing anything; it does not queue up behind the running action. A
  // queued one would block this wait, since the dialog is answered further down.
  QCoro::waitFor(page->ReadyOrderAsync(id, std::string("paid")));
  page->OpenOrderClick(id);
  EXPECT_TRUE(Calls().empty());
  // Lets the held dialog go. Without this the wait for the first action would not end.
  presenter->Release(ScriptedPresenter::Button(DiagResult::Secondary));
  QCoro::waitFor(std::move(accept));
  EXPECT_TRUE(page->CanAction);
}

// A LAN message as the other terminals send it, sealed with the installation's key.
class LanSender {
 public:
  // The key must be in place before the first message, since both sides use the same one: Send()
  // seals with it and the event manager opens with it.
  LanSender() { UDPEventManager::SetKeyForTests(key_); }
  ~LanSender() { UDPEventManager::ResetForTests(); }
  // Delivers one message of that type from a background thread, as the companion does.
  void Send(const std::string& type) {
    const auto company = BranchData::Current()->CompanyDetails();
    // The time text has whole seconds, so two messages sent in quick succession would carry the
    // same stamp. Adding the growing counter gives each one a later second than the one before.
    const std::string plain = R"({"CompanyID":")" + company->ID.value_or("") + R"(","Targets":[],"UpdateType":")" + type +
                              R"(","Data":null,"Beep":true,"Timestamp":")" +
                              DateTime::Now().AddSeconds(++sent_).ToString("yyyy-MM-ddTHH:mm:ss") + "\"}";
    const std::string sealed = Aes::SealMessage(plain, key_);
    // The join waits until the message is processed on the other thread, not until the board has
    // refreshed. That takes a turn of the main event loop, so tests have to spin after sending.
    std::thread([sealed] { UDPEventManager::ProcessUDPEvent(sealed); }).join();
  }

 private:
  // The round brackets matter: they make 32 bytes of the value 7, while braces would make a list
  // of two bytes.
  std::vector<uint8_t> key_ = std::vector<uint8_t>(32, 7);
  int sent_ = 0;
};

TEST_F(OnlineOrderBoardTest, LanUpdatesRefreshTheShownBoardOnly) {
  LanSender lan;
  const std::string moving = Add("new");
  Add("new");
  Add("inprogress");
  Enter();
  // The testers and the spies are attached after the first fill, so they watch just the edits that
  // the messages cause.
  QAbstractItemModelTester fresh(&vm->NewList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QAbstractItemModelTester cooking(&vm->InProgressList(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy resetNew(&vm->NewList(), &QAbstractItemModel::modelReset);
  QSignalSpy resetCooking(&vm->InProgressList(), &QAbstractItemModel::modelReset);
  // Clears the edits of the first fill in all nine lists; the sum below runs over all of them, so
  // rows touched needlessly in any list would show.
  for (auto* list : vm->Lists()) list->ResetEdits();

  // Another terminal accepted an order.
  Server().SetOnlineStatus(moving, "inprogress");
  lan.Send("ONLINE_ORDER");
  ASSERT_TRUE(test::SpinUntil([&] { return vm->InProgressList().count() == 2; }));
  EXPECT_EQ(vm->NewList().count(), 1);
  // The order changes lists by single row edits, so a view keeps its place while another terminal
  // works.
  EXPECT_EQ(resetNew.count() + resetCooking.count(), 0);
  int touched = 0;
  for (auto* list : vm->Lists()) touched += list->Edits().Touched();
  EXPECT_EQ(touched, 2);  // one row out of the new list, one into the in-progress list

  Server().SetOnlineStatus(moving, "ready");
  lan.Send("ORIGIN_ORDER_UPDATE");
  EXPECT_TRUE(test::SpinUntil([&] { return vm->ReadyList().count() == 1; }));

  // A message queued before leaving, and one after, fetch nothing.
  Server().ClearRequests();
  lan.Send("ONLINE_ORDER");
  page->NavigatedFrom("HOME");
  lan.Send("ORIGIN_ORDER_UPDATE");
  // Nothing can be waited for when nothing should happen, so the loop runs for a fixed time in
  // which a queued refresh would have been delivered.
  test::Spin(std::chrono::milliseconds(50));
  EXPECT_EQ(Count("GET /v2/external-order"), 0);
}

TEST_F(OnlineOrderBoardTest, TheMainPagesRequestsOpenOrders) {
  const std::string id = Add("new");
  Enter();
  StateManager::DisplayOrderRequest(id, POS_STATE::ORDER);  // another page's
  // Gives a queued request the chance to arrive; without it the pane would be found closed simply
  // because nothing had run yet.
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_FALSE(vm->PaneOpen());
  StateManager::DisplayOrderRequest(id, POS_STATE::ONLINEORDER);
  EXPECT_TRUE(test::SpinUntil([&] { return vm->PaneOpen(); }));

  // Sent here with "OrderID": opened once the page settled.
  vm->SetPaneOpen(false);
  // Goes by way of HOME so that the board's state is entered anew, this time with the order's ID
  // as a parameter.
  StateManager::SetPOSState(POS_STATE::HOME);
  StateManager::SetPOSState(POS_STATE::ONLINEORDER, {{"OrderID", id}});
  // The call returns before the order is opened, and the pane opens while the task is waited for.
  // The check in between fails if opening no longer waits for the page to settle.
  auto loaded = page->PageLoadedAsync();
  EXPECT_FALSE(vm->PaneOpen());
  QCoro::waitFor(std::move(loaded));
  EXPECT_TRUE(vm->PaneOpen());
}

// ---- On screen ------------------------------------------------------------------------------------

class OnlineOrderScreens : public OnlineOrderBoardTest {
 protected:
  // The shown page goes first, since its items may still use the theme and the dialogs. The base
  // fixture comes last.
  void TearDown() override {
    shown_.reset();
    ThemeManager::ResetForTests();
    DialogRegistry::ResetForTests();
    OnlineOrderBoardTest::TearDown();
  }
  // The page on screen is made by the QML and is not the fixture's `page`. Tests here go through
  // the returned page's viewModel() and the window kept in shown_. A null result means that the
  // page could not be shown.
  OnlineOrderPage* Show() { return test::ShowPage<OnlineOrderPage>(shown_, "OnlineOrderPage.qml"); }
  std::unique_ptr<test::ShownPage> shown_;
};

TEST_F(OnlineOrderScreens, TheBoardTheScheduledTabAndThePane) {
  CO::GetOnlineOrders();  // the demo's orders
  OnlineOrderPage* shown = Show();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(test::SpinUntil([&] { return shown->viewModel()->NewList().count() > 0; }));
  // The list model can be filled before the window has painted it. The short wait lets the
  // delegates appear before the picture is taken.
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("online-board");

  shown_->Tap(shown_->Find("onlineTab_Scheduled"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown->viewModel()->CurrentStatus() == OnlineOrderStatus::Scheduled; }));
  ASSERT_TRUE(test::SpinUntil([&] { return !shown_->FindAll("onlineDayHeader").isEmpty(); }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("online-board-scheduled");

  // The keyword counts only once typing ends.
  auto* box = shown_->Find("onlineSearchBox");
  ASSERT_TRUE(box);
  QQuickItem* input = box->property("input").value<QQuickItem*>();
  ASSERT_TRUE(input);
  input->forceActiveFocus();
  // Setting the text stands for typing that is still going on: the box shows the word while the
  // view model keeps its old keyword, as the check after the short wait confirms.
  input->setProperty("text", "Ethan");
  test::Spin(std::chrono::milliseconds(20));
  EXPECT_EQ(shown->viewModel()->Search(), "");
  Server().ClearRequests();
  // Raises the signal that Enter would raise, which is what hands the text over to the view model.
  QMetaObject::invokeMethod(input, "accepted");
  EXPECT_TRUE(test::SpinUntil([&] { return shown->viewModel()->Search() == "Ethan"; }));
  EXPECT_EQ(shown->viewModel()->ScheduledList().count(), 1);
  EXPECT_TRUE(Calls().empty());

  // A filter chosen on screen, then reset by the view model: the controls follow.
  auto* platforms = shown_->Find("onlinePlatformFilter");
  ASSERT_TRUE(platforms);
  // Raising the signal by hand does not move the control itself, so the index is set separately.
  // Both must differ from the unfiltered state, or the reset below would have nothing to undo.
  QMetaObject::invokeMethod(platforms, "activated", Q_ARG(int, 3));
  platforms->setProperty("currentIndex", 3);
  shown->viewModel()->SetSelectedPlatform(std::string("UBER_EATS"));
  shown->viewModel()->ResetFilters();
  EXPECT_TRUE(test::SpinUntil([&] { return box->property("text").toString().isEmpty(); }));
  // Index 0 is the entry for no platform. The control has to return to it, or it would name a
  // filter that is no longer in force.
  EXPECT_EQ(platforms->property("currentIndex").toInt(), 0);

  shown_->Tap(shown_->Find("onlineTab_AllActive"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown->viewModel()->CurrentStatus() == OnlineOrderStatus::AllActive; }));
  shown->NewOrderClick(std::string("ext-2"));
  ASSERT_TRUE(test::SpinUntil([&] { return shown->viewModel()->PaneOpen(); }));
  test::Spin(std::chrono::milliseconds(50));
  shown_->Screenshot("online-order-pane");
}

TEST_F(OnlineOrderScreens, TheBoardsDialogs) {
  // Registered before the layer is loaded, so that the host can find both dialogs by name.
  RegisterOnlineOrderDialogs();
  shown_ = std::make_unique<test::ShownPage>("DialogLayer.qml");
  auto* host = shown_->Root()->property("host").value<DialogHost*>();
  ASSERT_TRUE(host);
  struct Case {
    const char* dialog;
    const char* screen;
    std::function<void(VelkDialogBase*)> prepare;
    std::function<void(VelkDialogBase*)> close;
  };
  // The order may not exist until the online orders have been fetched once, so a failed look-up is
  // repeated after a fetch.
  auto order = CO::GetOrder(std::string("ext-2"));
  if (!order) {
    CO::GetOnlineOrders();
    order = CO::GetOrder(std::string("ext-2"));
  }
  const Case cases[] = {
      {VelkMinutesDialog::Name, "online-minutes-dialog",
       [](VelkDialogBase* d) { static_cast<VelkMinutesDialog*>(d)->showMore(); },
       [](VelkDialogBase* d) { static_cast<VelkMinutesDialog*>(d)->cancel(); }},
      {VelkOrderRejectDialog::Name, "online-reject-dialog",
       [](VelkDialogBase* d) {
         auto* reject = static_cast<VelkOrderRejectDialog*>(d);
         reject->choose("OTHER");
         reject->finish();  // the alert border
       },
       [](VelkDialogBase* d) { static_cast<VelkOrderRejectDialog*>(d)->cancel(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    VelkDialogBase* dialog = host->Find(c.dialog);
    ASSERT_TRUE(dialog);
    DialogRequest request;
    request.Dialog = c.dialog;
    // One request serves both dialogs: the minutes dialog reads this argument, the reject dialog
    // takes the order from the payload.
    request.Args[VelkMinutesDialog::DefaultMinutesArg] = "15";
    request.Payload = order;
    // The guard is held until the end of the pass, past the wait for the answer, so it covers the
    // whole time the dialog is open.
    auto guard = DialogManager::TryOpen();
    auto answer = DialogManager::Show(request);
    // Show() returns a task while the dialog still has to open in the event loop. Preparing it
    // earlier would act on a dialog that is not yet running.
    ASSERT_TRUE(test::SpinUntil([&] { return dialog->isOpen(); }));
    c.prepare(dialog);
    test::Spin(std::chrono::milliseconds(50));
    shown_->Screenshot(c.screen);
    // Closing comes before the wait, because the answer's task ends when the dialog is cancelled.
    c.close(dialog);
    QCoro::waitFor(std::move(answer));
  }
}

}  // namespace
}  // namespace velk
