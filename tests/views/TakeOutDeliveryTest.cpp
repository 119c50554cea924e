// The pick-up and delivery form against the cloud and order-server stand-ins: the customer
// search where the newest search wins, a caller's phone, re-entry for the current order, saving
// the customer, and the requests that create and open the order, refused ones included.
#include <gtest/gtest.h>

#include <QTimer>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/OrderStrings.h"
#include "services/CommunicationOrder.h"
#include "services/CloudTestFixture.h"
#include "shell/PageLife.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/OrderServer.h"
#include "ViewsHarness.h"
#include "support/ScriptedPresenter.h"
#include "views/order/TakeOutDeliveryInformation.h"
#include "views/order/TakeOutDeliveryViewModel.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using nlohmann::json;
using standins::Fault;

constexpr const char* PosID = "TERMINAL-1";

class TakeOutDeliveryTest : public testing::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    branch.mapKey = map->Key();
    OrderManager::ResetForTests();
    CommunicationOrder::ResetForTests();
    OrderManager::ConnectOrderClient();
    Globals::SetUniqueID(PosID);
    orders = std::make_unique<standins::OrderServer>(standins::BranchCatalog::StubBranchText());
    ASSERT_TRUE(orders->Start());
    ASSERT_TRUE(CommunicationOrder::SetNewLocalIP(orders->BaseUrl()));
    StateManager::SetCurrentStaff(std::make_shared<Staff>(std::string("Ann")));
    // The wait is replaced by a coroutine that finishes at once, so a state change costs the tests
    // no real time.
    StateManager::SetSettleWait([](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    TakeOutDeliveryViewModel::ResetForTests();
    // Fetched after the reset, so the pointer belongs to this test's instance. The pages that
    // tests create work on the same instance: a test can fill the form through vm and then press a
    // button through the page.
    vm = TakeOutDeliveryViewModel::GetInstance();
  }
  // Idle connections are closed before the server they lead to stops, so no kept-alive connection
  // is carried into the next test. The base fixture goes down last, as it came up first.
  void TearDown() override {
    TakeOutDeliveryViewModel::ResetForTests();
    OrderManager::ResetForTests();
    http::CloseIdleConnections();
    orders->Stop();
    CommunicationOrder::ResetForTests();
    CloudFixture::TearDown();
  }

  // Enters the page as the home page or a caller card would.
  void Enter(std::initializer_list<StateManager::NavigationPair> params) {
    // OnNavigatedTo takes no arguments; the entry parameters travel with the state change, which
    // therefore has to come first. The wait runs the entry to its end, so callers can check the
    // form right away.
    StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY, params);
    QCoro::waitFor(vm->OnNavigatedTo());
  }
  // The paths of the POST requests in the order they were recorded, since the last ClearRequests
  // if there was one. Other methods are left out, so a test can compare the whole sequence
  // exactly.
  std::vector<std::string> OrderPosts() const {
    std::vector<std::string> paths;
    for (const auto& r : orders->Requests())
      if (r.Method == "POST") paths.push_back(r.Path);
    return paths;
  }
  // Gives the first recorded request for the path, whatever its method, or nullopt when there is
  // none. To look at a later request for the same path, clear the record first.
  std::optional<standins::RecordedRequest> OrderRequest(const std::string& path) const {
    for (const auto& r : orders->Requests())
      if (r.Path == path) return r;
    return std::nullopt;
  }
  // The customer ids in the order of the rows. A row without an id gives an empty string, so it
  // still counts in a comparison.
  std::vector<std::string> RowIDs() const {
    std::vector<std::string> ids;
    for (const auto& r : vm->CustomersList) ids.push_back(r->ID.value_or(""));
    return ids;
  }

  std::unique_ptr<standins::OrderServer> orders;
  // Not owned: the singleton is replaced or dropped by ResetForTests, so the pointer is good from
  // the end of SetUp until TearDown begins.
  TakeOutDeliveryViewModel* vm = nullptr;
};

TEST_F(TakeOutDeliveryTest, TheNewestSearchWinsEvenWhenAnOlderOneAnswersLater) {
  // The delay is used up by one request. The older search takes it and the newer one is answered
  // at once, which brings the answers back in the reverse of the order asked.
  cloud->InjectFault("GET", "/api/v1/customers/pos", Fault::DelayBy(std::chrono::milliseconds(400), 1));
  auto older = vm->Search_Changed("503");  // both customers, answered late
  auto newer = vm->Search_Changed("0102");  // Bob only
  QCoro::waitFor(std::move(newer));
  EXPECT_EQ(RowIDs(), std::vector<std::string>{"cust-bob"});
  // Only now has the late answer arrived. It would hold both customers, so a list that still shows
  // Bob alone proves that it was dropped.
  QCoro::waitFor(std::move(older));
  EXPECT_EQ(RowIDs(), std::vector<std::string>{"cust-bob"});

  QCoro::waitFor(vm->Search_Changed("50"));  // two characters empty the list
  EXPECT_TRUE(vm->CustomersList.empty());
}

TEST_F(TakeOutDeliveryTest, ACallersPhoneFindsOneSeveralOrNoCustomers) {
  // The full number 5035550101 matches Ann alone: her name replaces the caller's "Cy" and she
  // becomes current. The nine digits 503555010 begin both customers' numbers, so two rows are
  // listed, nobody is chosen and no phone is shown. 5550000000 matches nobody, so the caller's
  // name and the formatted number fill the form for a new customer.
  const struct {
    const char* phone;
    std::vector<std::string> rows;
    const char* firstName;
    const char* phoneShown;
    bool current;
  } cases[] = {
      {"5035550101", {"cust-ann"}, "Ann", "503-555-0101", true},
      {"503555010", {"cust-ann", "cust-bob"}, "Cy", "", false},
      {"5550000000", {}, "Cy", "555-000-0000", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    // Without this, Ann would still be current from the first case and the later cases could not
    // tell that nobody was chosen.
    StateManager::SetCurrentCustomer(nullptr);
    Enter({{"OrderType", "delivery"}, {"Phone", c.phone}, {"FName", "Cy"}, {"LName", "Dee"}});
    EXPECT_EQ(RowIDs(), c.rows);
    EXPECT_EQ(vm->FirstName, c.firstName);
    EXPECT_EQ(vm->Phone.ToString(), c.phoneShown);
    EXPECT_EQ(StateManager::CurrentCustomer() != nullptr, c.current);
    EXPECT_EQ(vm->CanOrderHistory, c.current);
    EXPECT_TRUE(vm->IsDelivery);
  }
}

TEST_F(TakeOutDeliveryTest, ReEnteringForTheCurrentDeliveryOrderShowsItsDetailsAndFixesTheToggle) {
  const std::string id = orders->CreateOrder(PosID, "delivery");
  // The lock picks the order: the calls that follow carry no order id and apply to the one this
  // terminal has locked.
  ASSERT_TRUE(CO::LockOrder(id));
  // The form has to take these strings apart. The name splits at its first space into "Cy" and
  // "Van Dee"; the address goes by commas, and its empty first place must not be taken for the
  // street, "9 Elm St".
  ASSERT_TRUE(CO::SetCustomer(std::nullopt, std::string("Cy Van Dee"), std::string("503-555-0199"),
                              std::string(", 9 Elm St, , Portland, OR, 97201")));
  ASSERT_TRUE(CO::SetDeliveryFee(Decimal::Parse("4.50")));
  const DateTime due = now + TimeSpan::FromMinutes(120);
  ASSERT_TRUE(CO::UpdateDueTime(due, 0));
  // The call returns the order as it stands after the change. Being the last of the changes, it
  // makes current an order that also has the customer, the fee and the due time.
  OrderManager::SetCurrentOrder(CO::SetOrderNote(std::string("Ring twice")));
  ASSERT_TRUE(OrderManager::CurrentOrder());

  // The entry asks for pick-up while the current order is a delivery. The order's own type wins,
  // and the toggle is disabled so that the type cannot be switched.
  Enter({{"OrderType", "pickup"}});
  EXPECT_TRUE(vm->IsDelivery);
  EXPECT_FALSE(vm->DeliveryToggleEnabled);
  EXPECT_EQ(vm->FirstName, "Cy");
  EXPECT_EQ(vm->LastName, "Van Dee");
  EXPECT_EQ(vm->Phone.ToString(), "503-555-0199");
  EXPECT_EQ(vm->CustomerAddress.Street(), "9 Elm St");
  EXPECT_EQ(vm->DeliveryFee, Decimal::Parse("4.50"));
  EXPECT_EQ(vm->OrderNote, "Ring twice");
  EXPECT_EQ(vm->RemarkText, "Ring twice");  // the remark box keeps the note
  // Both are optional, so they are asserted before the time is read.
  ASSERT_TRUE(vm->SelectedDate && vm->SelectedTime);
  EXPECT_EQ(vm->SelectedTime->Ticks(), due.TimeOfDay().Ticks());
}

// A caller card while an order is current: the remark box holds that order's own note, not the
// note of the order the page showed on an earlier visit, and Save & Order keeps it.
TEST_F(TakeOutDeliveryTest, ACallersEntryWithACurrentOrderReadsThatOrdersNote) {
  // The first phone finds Ann and the second finds nobody, so the note is checked on both ways a
  // caller's entry can end.
  const struct {
    const char* name;
    const char* phone;
  } cases[] = {{"a known caller", "5035550101"}, {"a new caller", "5550000000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    // Releases the order that the previous pass left locked for this terminal.
    orders->Unlock(PosID);
    // An earlier visit for another order with its note.
    ASSERT_TRUE(CO::LockOrder(orders->CreateOrder(PosID, "delivery")));
    OrderManager::SetCurrentOrder(CO::SetOrderNote(std::string("Ring twice")));
    Enter({{"OrderType", "pickup"}});
    ASSERT_EQ(vm->RemarkText, "Ring twice");
    // The first order stops being current, but the view model is shared between visits and may
    // still hold "Ring twice". That is the stale note the next entry has to replace.
    OrderManager::SetCurrentOrder(nullptr);

    ASSERT_TRUE(CO::LockOrder(orders->CreateOrder(PosID, "pickup")));
    OrderManager::SetCurrentOrder(CO::SetOrderNote(std::string("Leave at the door")));
    Enter({{"OrderType", "pickup"}, {"Phone", c.phone}, {"FName", "Cy"}, {"LName", "Dee"}});
    EXPECT_EQ(vm->RemarkText, "Leave at the door");
    // Setting the note above already went to the same path. With the record cleared, the request
    // found below can only come from Save & Order.
    orders->ClearRequests();
    EXPECT_TRUE(QCoro::waitFor(vm->StartOrderAsync()));
    const auto note = OrderRequest("/api/Order/note");
    ASSERT_TRUE(note);
    // The text may travel in the query or in the body, so both are searched, and for one word
    // only, because spaces may be encoded.
    EXPECT_NE((note->Target + note->Body).find("Leave"), std::string::npos) << note->Target << " " << note->Body;
    ASSERT_TRUE(OrderManager::CurrentOrder());
    EXPECT_EQ(OrderManager::CurrentOrder()->Note(), "Leave at the door");
  }
}

TEST_F(TakeOutDeliveryTest, APickUpOrderIsCreatedThenGivenItsFeeDueTimeAndNote) {
  const struct {
    const char* name;
    TimeSpan offset;  // the due time from now, same day
    bool sent;
  } cases[] = {{"due later", TimeSpan::FromMinutes(30), true}, {"due already past", -TimeSpan::FromMinutes(30), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OrderManager::ResetForTests();
    orders->Unlock(PosID);
    Enter({{"OrderType", "pickup"}});
    EXPECT_TRUE(vm->DeliveryToggleEnabled);
    vm->FirstName = "Cy";
    vm->LastName = "Dee";
    vm->Phone.SetPhoneDigits(std::string("5035550199"));
    vm->DeliveryFee = Decimal::Parse("1.25");
    vm->SelectedDate = now;
    // Only the time of day is kept, and it is joined with today's date. The offset must therefore
    // not cross midnight: at 23:45, thirty minutes later would become 00:15 of the same day, which
    // is already past.
    vm->SelectedTime = (now + c.offset).TimeOfDay();
    vm->RemarkText = "No onions";
    orders->ClearRequests();
    EXPECT_TRUE(QCoro::waitFor(vm->StartOrderAsync()));
    // The due-time request belongs to the sequence in both cases. A time already past does not
    // skip the request; it is sent with no due time in it.
    EXPECT_EQ(OrderPosts(), (std::vector<std::string>{"/api/Order", "/api/Order/delivery-fee", "/v2/Order/due-time",
                                                      "/api/Order/note"}));
    EXPECT_NE(OrderRequest("/api/Order")->Target.find("order_type=pickup&guests=1&"), std::string::npos);
    const auto dueBody = json::parse(OrderRequest("/v2/Order/due-time")->Body);
    // A missing field and an explicit null count alike as no due time. For the past case both
    // sides are false.
    EXPECT_EQ(!dueBody.value("dueTime", json()).is_null(), c.sent) << dueBody.dump();
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
    ASSERT_TRUE(OrderManager::CurrentOrder());
    EXPECT_EQ(OrderManager::CurrentOrder()->Note(), "No onions");
    EXPECT_EQ(OrderManager::CurrentOrder()->DeliveryFee(), Decimal::Parse("1.25"));
  }
}

// Save & Order ends on the order page: the main page leaves this page as the state changes and
// the frame deletes it, here at once. The rest of the handler must not touch it.
TEST_F(TakeOutDeliveryTest, SaveAndOrderOpensTheOrderWithoutTouchingTheLeftPage) {
  for (const char* type : {"pickup", "delivery"}) {
    SCOPED_TRACE(type);
    OrderManager::ResetForTests();
    orders->Unlock(PosID);
    StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY, {{"OrderType", type}});
    auto page = std::make_unique<TakeOutDeliveryInformation>();
    QCoro::waitFor(page->NavigatedToAsync());
    vm->FirstName = "Cy";
    vm->LastName = "Dee";
    vm->Phone.SetPhoneDigits(std::string("5035550199"));
    // Plays the main page and its frame: when the state becomes ORDER, the page is reported as
    // left and destroyed inside the event, while its click handler is still running. The null
    // check keeps a further event from doing this twice.
    ScopedSubscription<POS_STATE, POS_STATE> frame(StateManager::POSStateChangedEvent, [&](POS_STATE, POS_STATE) {
      if (StateManager::CurrentPOSState() != POS_STATE::ORDER || !page) return;
      PageLife::PageLeft();
      page.reset();
    });
    // The call goes through a plain pointer because the unique_ptr is emptied during it. Once the
    // wait returns, this pointer dangles and must not be used.
    TakeOutDeliveryInformation* shown = page.get();
    QCoro::waitFor(shown->SaveAndOrder_Click());
    EXPECT_FALSE(page);
    EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
    ASSERT_TRUE(OrderManager::CurrentOrder());
    EXPECT_EQ(OrderManager::CurrentOrder()->OrderType, type);
  }
}

// Save & Order: the customer goes to the cloud on a worker while the busy overlay is up (the UI
// thread keeps turning meanwhile), then the order is made under the same overlay.
TEST_F(TakeOutDeliveryTest, SaveAndOrderSavesTheCustomerOnAWorkerUnderTheOverlay) {
  StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY, {{"OrderType", "pickup"}});
  TakeOutDeliveryInformation page;
  QCoro::waitFor(page.NavigatedToAsync());
  vm->FirstName = "Cy";
  vm->LastName = "Dee";
  vm->Phone.SetPhoneDigits(std::string("5035550199"));
  // Records each rise and fall of the overlay. Exactly true, false means one overlay spans both
  // the customer's save and the order; letting go between the two would record true, false, true,
  // false.
  std::vector<bool> overlay;
  ScopedSubscription<const void*, const BlockEventArgs&> busy(
      StateManager::POSIsBusyEvent, [&](const void*, const BlockEventArgs& e) { overlay.push_back(e.IsBlock); });
  cloud->ClearRequests();
  // The answer is held back for 300 ms and the timer fires every 20 ms, so about 15 ticks fit in
  // if the UI thread is free. The test asks for 5, which leaves room for a slow machine, while a
  // blocked thread would get next to none.
  cloud->InjectFault("POST", "/api/v1/customers", Fault::DelayBy(std::chrono::milliseconds(300), 1));
  int ticks = 0;
  bool savedBeforeOrder = false;
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    ++ticks;
    // Seen from the UI thread: the cloud has a request while the order server has no POST yet, so
    // the customer was sent first.
    if (!cloud->Requests().empty() && OrderPosts().empty()) savedBeforeOrder = true;
  });
  tick.start(20);
  auto task = page.SaveAndOrder_Click();
  // The task runs up to its first suspension before the call returns, so the overlay is already up
  // before the event loop turns.
  EXPECT_EQ(overlay, std::vector<bool>{true});
  QCoro::waitFor(std::move(task));
  EXPECT_GE(ticks, 5);  // the UI thread was free while the cloud took its time
  EXPECT_TRUE(savedBeforeOrder);
  EXPECT_EQ(overlay, (std::vector<bool>{true, false}));
  ASSERT_FALSE(cloud->Requests().empty());
  EXPECT_EQ(cloud->Requests().front().Method, "POST");
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
  ASSERT_TRUE(OrderManager::CurrentOrder());
}

TEST_F(TakeOutDeliveryTest, ARefusedCreationKeepsTheFormAndARefusedNoteStillOpensTheOrder) {
  Enter({{"OrderType", "delivery"}});
  vm->FirstName = "Cy";
  // The fault refuses one request only, so the second attempt below gets past the creation.
  orders->InjectFault("POST", "/api/Order", Fault::Refuse(500, "The order server is busy.", 1));
  EXPECT_FALSE(QCoro::waitFor(vm->StartOrderAsync()));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::PICKUPDELIVERY);
  // The sequence stops at the refused creation: no fee, due time or note is sent without an order.
  EXPECT_EQ(OrderPosts(), std::vector<std::string>{"/api/Order"});
  EXPECT_EQ(vm->FirstName, "Cy");
  EXPECT_FALSE(OrderManager::CurrentOrder());

  orders->InjectFault("POST", "/api/Order/note", Fault::Refuse(500, "Notes are off.", 1));
  // By the time the note is refused the order exists, so the result is still true and the order
  // opens. The refusal is only shown, as an error toast with the server's text.
  EXPECT_TRUE(QCoro::waitFor(vm->StartOrderAsync()));
  EXPECT_EQ(StateManager::CurrentPOSState(), POS_STATE::ORDER);
  ASSERT_TRUE(OrderManager::CurrentOrder());
  EXPECT_EQ(OrderManager::CurrentOrder()->OrderType, std::string("delivery"));
  const auto errors = ToastsOf(NoticeType::Error);
  EXPECT_EQ(errors.back(), "Notes are off.");
}

TEST_F(TakeOutDeliveryTest, SavingKeepsTheCustomersPhonesAndANewCustomerDoesNotBecomeCurrent) {
  // With a current customer loaded from the cloud, saving updates that customer with a PUT; with
  // none, as further down, it creates one with a POST.
  StateManager::SetCurrentCustomer(CommunicationCloud::SearchCustomerByIndentifiers("cust-ann"));
  ASSERT_TRUE(StateManager::CurrentCustomer());
  Enter({{"OrderType", "pickup"}});
  EXPECT_EQ(vm->FirstName, "Ann");
  vm->Phone.SetPhoneDigits(std::string("5035550177"));
  QCoro::waitFor(vm->SaveCustomer());
  const auto put = Last(*cloud);
  EXPECT_EQ(put.Method, "PUT");
  std::vector<std::string> phones;
  const json body = json::parse(put.Body);
  for (const auto& p : body.at("PhoneNumbers")) phones.push_back(p.value("Phone", ""));
  // The new number is added behind the one Ann already had. A save that sent only the form's phone
  // would lose 5035550101.
  EXPECT_EQ(phones, (std::vector<std::string>{"5035550101", "5035550177"}));

  StateManager::SetCurrentCustomer(nullptr);
  Enter({{"OrderType", "pickup"}});
  vm->FirstName = "Cy";
  vm->Phone.SetPhoneDigits(std::string("5035550188"));
  QCoro::waitFor(vm->SaveCustomer());
  EXPECT_EQ(Last(*cloud).Method, "POST");
  EXPECT_FALSE(StateManager::CurrentCustomer());

  // Without a phone nothing is sent.
  cloud->ClearRequests();
  vm->Phone = PhoneNumber();
  QCoro::waitFor(vm->SaveCustomer());
  EXPECT_TRUE(cloud->Requests().empty());
}

TEST_F(TakeOutDeliveryTest, SuggestionsWaitForTheAddressBoxAndAChosenOneFillsTheAddress) {
  TakeOutDeliveryInformation page;
  QCoro::waitFor(page.NavigatedToAsync());
  EXPECT_EQ(page.ForBillingPurposes().size(), 32u);
  QCoro::waitFor(page.AddressSuggest_TextChanged("12 Main"));
  EXPECT_TRUE(page.suggestions().isEmpty());  // the box never had focus
  EXPECT_TRUE(map->Requests().empty());

  page.AddressBox_GotFocus();
  QCoro::waitFor(page.AddressSuggest_TextChanged("12 Main"));
  ASSERT_FALSE(page.suggestions().isEmpty());
  const std::string chosen = page.suggestions().front().toStdString();
  // The request to the map carries the id that the page made when it was entered.
  EXPECT_NE(Last(*map).Target.find(page.ForBillingPurposes()), std::string::npos);
  // The chosen line is only text; the separate address parts are filled in from it, and the
  // suggestions are emptied so the list closes.
  QCoro::waitFor(page.AddressSuggest_SuggestionChosen(chosen));
  auto& form = page.ViewModel();
  EXPECT_EQ(form.CustomerAddress.Street(), "12 Main St");
  EXPECT_EQ(form.CustomerAddress.City(), "Portland");
  EXPECT_EQ(form.CustomerAddress.State(), "Oregon");  // the map service's long name
  EXPECT_EQ(form.CustomerAddress.PostalCode(), "97204");
  EXPECT_TRUE(page.suggestions().isEmpty());

  // The map refuses an address without street, city, state and zip, then shows.
  form.CustomerAddress = Address();
  EXPECT_FALSE(page.UpdateMap_Click());
  EXPECT_EQ(ToastsOf(NoticeType::Info).back(), Globals::GetTranslatedString(std::string("InvalidAddress")));
  // The city alone is enough. An address is refused only when street, city, state and zip are all
  // blank.
  form.CustomerAddress.SetCity(std::string("Portland"));
  EXPECT_TRUE(page.UpdateMap_Click());
  EXPECT_TRUE(page.mapShown());

  // Each entry makes a new id for the map service.
  const std::string first = page.ForBillingPurposes();
  QCoro::waitFor(page.NavigatedToAsync());
  EXPECT_NE(page.ForBillingPurposes(), first);
  EXPECT_FALSE(page.mapShown());
}

TEST_F(TakeOutDeliveryTest, TheDueTimeAndFeeComeFromThePickersAndTheMoneyKeypad) {
  TakeOutDeliveryInformation page;
  QCoro::waitFor(page.NavigatedToAsync());
  page.PickDate(2024, 5, 2);
  EXPECT_FALSE(page.ViewModel().DueTime(now));  // a date alone is no due time
  page.PickTime(TimeSpan::FromHMS(9, 30, 0));
  EXPECT_EQ(page.ViewModel().DueTime(now), DateTime(2024, 5, 2, 9, 30, 0, 0, DateTimeKind::Local));
  EXPECT_EQ(page.dueText(), QStringLiteral("5/2/2024 9:30 AM"));
  // Clearing the time takes the due time away although the date is still picked: both are needed.
  page.PickTime(std::nullopt);
  EXPECT_FALSE(page.ViewModel().DueTime(now));

  testing::ScopedPresenter presenter;
  // The keypad returns bare digits that count cents, so "350" becomes a fee of 3.50. Only one
  // answer is scripted; the second click finds none and ends as a closed dialog.
  presenter->Then(testing::ScriptedPresenter::Button(DiagResult::Primary, "350"));
  QCoro::waitFor(page.DeliveryFee_Click());
  EXPECT_EQ(page.ViewModel().DeliveryFee, Decimal::Parse("3.50"));
  QCoro::waitFor(page.DeliveryFee_Click());  // closed: the fee stays
  EXPECT_EQ(page.ViewModel().DeliveryFee, Decimal::Parse("3.50"));
}

TEST_F(TakeOutDeliveryTest, ARowACardOrANewCustomerChangesWhoTheFormIsFor) {
  TakeOutDeliveryInformation page;
  QCoro::waitFor(page.NavigatedToAsync());
  auto& form = page.ViewModel();
  QCoro::waitFor(form.Search_Changed("503"));
  page.Refresh();
  ASSERT_EQ(RowIDs(), (std::vector<std::string>{"cust-ann", "cust-bob"}));
  // The index counts from 0 in the list checked above, so 1 is Bob. His phone is shown with its
  // extension, as x12.
  QCoro::waitFor(page.Customer_Click(1));
  EXPECT_EQ(form.FirstName, "Bob");
  EXPECT_EQ(form.Phone.ToString(), "503-555-0102x12");
  EXPECT_EQ(StateManager::CurrentCustomer()->ID, "cust-bob");

  // A customer with two phones offers both; an index outside the list clears the phone.
  StateManager::CurrentCustomer()->AddPhoneNumber(std::string("5035550111"), std::string());
  // The phone was added to the customer object directly, so the form has to load the customer
  // again before the page can offer both numbers.
  form.LoadCustomer();
  ASSERT_EQ(page.phoneList().size(), 2);
  page.PhoneNumber_Selected(1);
  EXPECT_EQ(form.Phone.ToString(), "503-555-0111");
  page.PhoneNumber_Selected(5);
  EXPECT_EQ(form.Phone.ToString(), "");

  testing::ScopedPresenter presenter;
  // The scripted answer stands for the card's number as the dialog returns it. The lookup puts Ann
  // in place of Bob, who was still current.
  presenter->Then(testing::ScriptedPresenter::Button(DiagResult::Primary, "7000123412341234"));
  QCoro::waitFor(page.IDSearch_Click());  // a swiped membership card
  ASSERT_EQ(presenter->Requests.size(), 1u);
  EXPECT_EQ(presenter->Requests[0].Args.at("Title"), Globals::GetTranslatedString(std::string("GetCustomerInfo")));
  EXPECT_EQ(form.FirstName, "Ann");

  // Drops the current customer as well as the form's fields; the order history goes with it, as
  // there is nobody to show it for.
  page.NewCustomer_Click();
  EXPECT_FALSE(StateManager::CurrentCustomer());
  EXPECT_EQ(form.FirstName, "");
  EXPECT_FALSE(form.CanOrderHistory);
}

TEST_F(TakeOutDeliveryTest, ThePageOnScreen) {
  // The test reads a date as text, so the language is fixed.
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY, {{"OrderType", "pickup"}});
  {
    // The block destroys the shown page before the next state is set, so each of the three entries
    // is made by a page of its own.
    test::ShownPage shown("TakeOutDeliveryInformation.qml");
    auto* page = shown.PageController<TakeOutDeliveryInformation>();
    ASSERT_TRUE(page);
    test::Spin(std::chrono::milliseconds(100));
    EXPECT_TRUE(shown.Find("branchAddressText"));
    EXPECT_TRUE(shown.Find("branchComboBox"));
    shown.Tap(shown.Find("dueButton"));
    EXPECT_TRUE(shown.Find("duePanel")->isVisible());
    shown.Screenshot("takeout-pickup");
    // A picked date closes the calendar; the date shown in its place opens it again.
    QQuickItem* calendar = shown.Find("pickupCalendar");
    ASSERT_TRUE(calendar && calendar->isVisible());
    // Every month has a 28th, so the test does not depend on the month the calendar opens on.
    shown.Tap(shown.Find("pickupCalendarDay28"));
    ASSERT_TRUE(test::SpinUntil([&] { return !calendar->isVisible(); }));
    ASSERT_TRUE(vm->SelectedDate);
    EXPECT_EQ(vm->SelectedDate->Day(), 28);
    QQuickItem* date = shown.Find("pickupDateButton");
    ASSERT_TRUE(date && date->isVisible());
    // The day stands between month and year, as in 5/28/2024; the slashes keep a 28 elsewhere in
    // the text from matching.
    EXPECT_TRUE(date->property("text").toString().contains(QStringLiteral("/28/")));
    EXPECT_TRUE(shown.Find("pickupTimePicker")->isVisible());
    shown.Tap(date);
    EXPECT_TRUE(test::SpinUntil([&] { return calendar->isVisible(); }));
  }

  StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY,
                            {{"OrderType", "delivery"}, {"Phone", "5035550101"}, {"FName", ""}, {"LName", ""}});
  {
    test::ShownPage shown("TakeOutDeliveryInformation.qml");
    auto* page = shown.PageController<TakeOutDeliveryInformation>();
    // The entry names are empty, so "Ann" can come only from the phone lookup. That runs on after
    // the page is shown, hence the wait.
    ASSERT_TRUE(test::SpinUntil([&] { return page->firstName() == QStringLiteral("Ann"); }));
    page->AddressBox_GotFocus();
    QCoro::waitFor(page->AddressSuggest_TextChanged("12"));
    test::Spin(std::chrono::milliseconds(50));
    EXPECT_TRUE(shown.Find("suggestionList")->isVisible());
    shown.Screenshot("takeout-delivery");
  }

  const std::string id = orders->CreateOrder(PosID, "delivery");
  ASSERT_TRUE(CO::LockOrder(id));
  ASSERT_TRUE(CO::SetCustomer(std::nullopt, std::string("Cy Dee"), std::string("503-555-0199"),
                              std::string(", 9 Elm St, , Portland, OR, 97201")));
  ASSERT_TRUE(CO::SetDeliveryFee(Decimal::Parse("4.50")));
  OrderManager::SetCurrentOrder(CO::SetOrderNote(std::string("Ring twice")));
  // Ann is still current from the page before. She is cleared so that the form is filled from the
  // order alone.
  StateManager::SetCurrentCustomer(nullptr);
  // No parameters this time: the type, the customer and the note all come from the current order.
  StateManager::SetPOSState(POS_STATE::PICKUPDELIVERY);
  {
    test::ShownPage shown("TakeOutDeliveryInformation.qml");
    auto* page = shown.PageController<TakeOutDeliveryInformation>();
    // The remark is one of the values read from the order, so once it appears the entry has got
    // that far and the toggle can be checked.
    ASSERT_TRUE(test::SpinUntil([&] { return page->remark() == QStringLiteral("Ring twice"); }));
    EXPECT_FALSE(shown.Find("pickupToggle")->isEnabled());
    shown.Screenshot("takeout-reentry");
  }
}

}  // namespace
}  // namespace velk
