// The customer page against the cloud stand-in: searches where the newest started wins whatever
// order the answers arrive in, the identifier search, saving (nothing sent without a name and a
// phone; create, then update; a create whose read-back fails is not created twice), enrolment,
// the card number of the customer current at the press, and the billing day behind its
// permission.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "CustomerSupport.h"
#include "shell/PageLife.h"
#include "support/ScriptedPresenter.h"
#include "views/customer/CustomerPage.h"

namespace velk {
namespace {

using standins::Fault;
using namespace std::chrono_literals;

// The three added phones share ever shorter beginnings: among them "4" fits all, "41" fits Cy and
// Dee, and "415" only Cy. A list filled by the wrong search therefore shows different customers,
// and the tests can tell which search won.
class CustomerPageTest : public testing::CustomerScreensFixture {
 protected:
  void SetUp() override {
    CustomerScreensFixture::SetUp();
    AddCustomer("cust-cy", "Cy", "4155550100");
    AddCustomer("cust-dee", "Dee", "4105550100");
    AddCustomer("cust-eve", "Eve", "4005550100");
    vm = CustomerViewModel::GetInstance();
    page = std::make_unique<CustomerPage>();
    // Waited for to the end, so that no work begun by the navigation is still under way when a
    // test starts its own searches or counts requests.
    QCoro::waitFor(page->NavigatedToAsync());
  }
  void TearDown() override {
    page.reset();
    CustomerScreensFixture::TearDown();
  }
  // Counts creates only: an update is a PUT to a path ending in the customer's ID, and
  // CloudRequests compares method and path exactly.
  std::size_t Posts() const { return CloudRequests("POST", "/api/v1/customers").size(); }

  CustomerViewModel* vm = nullptr;
  std::unique_ptr<CustomerPage> page;
};

TEST_F(CustomerPageTest, OnlyTheNewestSearchFillsTheListWhateverOrderTheAnswersCome) {
  // With two delayed, the answers to "4" and "41" come after the one to "415"; with one, only the
  // answer to "4" is late; with none, nothing is held back. The list must end the same each time.
  const struct {
    const char* name;
    int delayed;  // how many of the first searches answer late
  } cases[] = {{"both older answers late", 2}, {"the first answer late", 1}, {"in order", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.delayed) cloud->InjectFault("GET", "/api/v1/customers/pos", Fault::DelayBy(300ms, c.delayed));
    // A QCoro task begins running when it is called, so all three searches are started before any
    // is waited for, in the order written.
    auto first = vm->SetSearchCustomer("4");
    auto second = vm->SetSearchCustomer("41");
    auto third = vm->SetSearchCustomer("415");
    // The newest is waited for first and the list checked at once. The older two are then run to
    // their end and the list checked again, since a late answer would do its harm only there.
    QCoro::waitFor(std::move(third));
    EXPECT_EQ(vm->CustomerIDs(), std::vector<std::string>{"cust-cy"});
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(vm->CustomerIDs(), std::vector<std::string>{"cust-cy"});
  }

  // Clearing the box shows the default list again.
  QCoro::waitFor(vm->SetSearchCustomer(""));
  // More than one row shows that the filter of the last search is gone; the upper bound is the
  // limit of the default list.
  EXPECT_GT(vm->CustomersList().count(), 1);
  EXPECT_LE(vm->CustomersList().count(), CustomerViewModel::DefaultListLimit);
}

TEST_F(CustomerPageTest, APhoneTypedInTheEditorSearchesFromFourDigitsAndOutranksAnOlderBoxSearch) {
  QCoro::waitFor(vm->SetSearchCustomer("Eve"));
  ASSERT_EQ(vm->CustomerIDs(), std::vector<std::string>{"cust-eve"});
  cloud->ClearRequests();
  QCoro::waitFor(vm->GetCustomers("410"));  // three digits: the list stays, nothing asked
  EXPECT_EQ(vm->CustomerIDs(), std::vector<std::string>{"cust-eve"});
  EXPECT_TRUE(CloudRequests("GET", "/api/v1/customers/pos").empty());

  // A box search still out when the phone search starts must not overwrite its answer.
  cloud->InjectFault("GET", "/api/v1/customers/pos", Fault::DelayBy(300ms, 1));
  // This search takes the one delayed answer, so the phone search that starts after it is answered
  // first.
  auto older = vm->SetSearchCustomer("4");
  // Kept as a pointer, so the check at the end is for the same customer object and not merely an
  // equal one.
  const auto editing = vm->CurrentCustomer();
  QCoro::waitFor(vm->GetCustomers("4105"));
  EXPECT_EQ(vm->CustomerIDs(), std::vector<std::string>{"cust-dee"});
  QCoro::waitFor(std::move(older));
  EXPECT_EQ(vm->CustomerIDs(), std::vector<std::string>{"cust-dee"});
  EXPECT_EQ(vm->CurrentCustomer(), editing);  // the editor keeps its customer
}

TEST_F(CustomerPageTest, TheIdentifierSearchNeedsThreeCharactersAndNamesAnUnknownCustomer) {
  // A null `toast` means none may appear, and a null `current` that the blank new customer stays
  // in the editor. "12" is stopped before any request; "123" is just long enough to be asked and
  // finds nobody.
  const struct {
    const char* typed;
    bool asked;
    const char* toast;
    const char* current;
  } cases[] = {
      {"12", false, "InvalidSearch", nullptr},
      {"123", true, "UnknownCustomer", nullptr},
      {"ann@example.com", true, nullptr, "cust-ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Puts a blank customer in the editor, so one found by an earlier case cannot pass for this
    // case's result.
    QCoro::waitFor(vm->NewCustomer());
    cloud->ClearRequests();
    toasts.clear();
    QCoro::waitFor(vm->GetCustomer(std::string(c.typed)));
    EXPECT_EQ(!CloudRequests("GET", "/api/v1/customers/find").empty(), c.asked);
    const auto infos = ToastsOf(NoticeType::Info);
    EXPECT_EQ(infos.size(), c.toast ? 1u : 0u);
    if (c.toast && !infos.empty()) EXPECT_EQ(infos[0], Globals::GetTranslatedString(std::string(c.toast)));
    if (c.current) {
      ASSERT_TRUE(vm->CurrentCustomer());
      EXPECT_EQ(vm->CurrentCustomer()->ID, c.current);
      EXPECT_TRUE(vm->IsMember());  // its membership was read
      // A hit goes straight to the editor and leaves the list empty.
      EXPECT_EQ(vm->CustomersList().count(), 0);
    } else {
      EXPECT_TRUE(vm->CurrentCustomer()->IsNewCustomer);
    }
  }
}

TEST_F(CustomerPageTest, SaveSendsNothingWithoutANameOrAPhone) {
  const struct {
    const char* name;
    const char* first;
    const char* phone;
  } cases[] = {{"no first name", "", "5035550177"}, {"no phone", "Flo", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QCoro::waitFor(vm->NewCustomer());
    // The last name is filled in both times, so the first name or the phone is the only thing
    // lacking.
    vm->SetName(c.first, "Diaz");
    vm->SetPhoneDigits(0, c.phone);
    cloud->ClearRequests();
    toasts.clear();
    // Pressed through the page rather than by calling SaveCustomer, so the toast the user sees is
    // covered as well.
    QCoro::waitFor(page->Save_Click());
    EXPECT_EQ(Posts(), 0u);
    EXPECT_EQ(ToastsOf(NoticeType::Info), (std::vector<std::optional<std::string>>{
                                              Globals::GetTranslatedString(std::string("FailedSaveCustomer"))}));
    EXPECT_EQ(vm->CurrentCustomer()->PhoneNumbers.size(), 1u);  // the blank rows stay for editing
    EXPECT_EQ(vm->CurrentCustomer()->Addresses.size(), 1u);
  }
}

TEST_F(CustomerPageTest, ANewCustomerIsCreatedOnceThenUpdatedEvenWhenTheReadBackFails) {
  const struct {
    const char* name;
    bool readBackFails;
  } cases[] = {{"read back", false}, {"read back failed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QCoro::waitFor(vm->NewCustomer());
    // A new customer has its ID before it is saved, which lets the test name the read-back's path
    // in advance and check that the ID survives the save.
    const std::string id = *vm->CurrentCustomer()->ID;
    vm->SetName("Flo", "Diaz");
    vm->SetPhoneDigits(0, "5035550177");
    // Refuses a single GET of this customer, the one that follows the create. The save must still
    // report success, because the create itself went through.
    if (c.readBackFails) cloud->InjectFault("GET", "/api/v1/customers/" + id, Fault::Refuse(500, "down", 1));
    cloud->ClearRequests();
    EXPECT_TRUE(QCoro::waitFor(vm->SaveCustomer()));
    EXPECT_EQ(Posts(), 1u);
    // This flag has to drop even when the read-back failed: the second save below must go out as
    // an update, not as another create.
    EXPECT_FALSE(vm->CurrentCustomer()->IsNewCustomer);
    EXPECT_EQ(vm->CurrentCustomer()->ID, id);

    // Forgets the first save's POST, so the counts below belong to the second save alone.
    cloud->ClearRequests();
    vm->SetName("Flora", "Diaz");
    EXPECT_TRUE(QCoro::waitFor(vm->SaveCustomer()));
    EXPECT_EQ(Posts(), 0u);
    EXPECT_EQ(CloudRequests("PUT", "/api/v1/customers/" + id).size(), 1u);
  }
}

TEST_F(CustomerPageTest, EnrolmentMakesANonMemberAMemberAndLeavesAMemberAlone) {
  QCoro::waitFor(vm->LoadCustomer(std::string("cust-bob")));
  // Bob must start outside the programme, or the first call would have nothing to do and the test
  // would prove nothing.
  ASSERT_FALSE(vm->IsMember());
  QCoro::waitFor(vm->MakeMember());
  EXPECT_TRUE(vm->IsMember());
  EXPECT_EQ(CloudRequests("POST", "/api/v1/reward-customer").size(), 1u);

  cloud->ClearRequests();
  QCoro::waitFor(vm->MakeMember());  // a member already: nothing asked
  EXPECT_TRUE(CloudRequests("POST", "/api/v1/reward-customer").empty());
}

TEST_F(CustomerPageTest, TheCardNumberGoesToTheCustomerCurrentAtThePressAndCancelClearsIt) {
  QCoro::waitFor(vm->LoadCustomer(std::string("cust-ann")));
  const auto ann = vm->CurrentCustomer();
  // Ann needs a card number to begin with, otherwise finding it cleared at the end would mean
  // nothing.
  ASSERT_TRUE(ann->VipCardID);
  testing::ScopedPresenter presenter;
  // Holds the answer to the coming prompt, so the press stays suspended while Bob is loaded and
  // goes on only at Release.
  presenter->HoldNext();
  auto press = page->ChangeCardNumber_Click();
  QCoro::waitFor(vm->LoadCustomer(std::string("cust-bob")));  // another customer meanwhile
  presenter->Release(testing::ScriptedPresenter::Closed());
  QCoro::waitFor(std::move(press));
  EXPECT_FALSE(ann->VipCardID);  // cancelled: cleared on Ann, not on Bob
  EXPECT_EQ(vm->CurrentCustomer()->ID, "cust-bob");
}

TEST_F(CustomerPageTest, TheBillingDayChangesOnlyWithItsPermissionAndIsAtLeastOne) {
  QCoro::waitFor(vm->LoadCustomer(std::string("cust-ann")));
  // Read before the cases run, because the refused case expects exactly this day to be kept.
  const int before = vm->CurrentCustomer()->ReportDate;
  auto granted = std::make_shared<Staff>(std::string("Ann"));
  granted->GroupedPermissions = std::make_shared<StaffPermissions>();
  granted->GroupedPermissions->EditHouseAccountBillingDate = true;
  // The selector's index is taken as the day itself, so 9 gives day 9, while 0 is raised to 1. The
  // cases share one customer, and the refusal comes first, while the day is still the original
  // one.
  const struct {
    const char* name;
    bool permitted;
    int index;
    int day;
  } cases[] = {{"refused", false, 9, before}, {"granted", true, 9, 9}, {"index 0", true, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The refused case gets a fresh staff member with no permissions set, so the change has to go
    // through the prompt.
    StateManager::SetCurrentStaff(c.permitted ? granted : std::make_shared<Staff>(std::string("Ann")));
    testing::ScopedPresenter presenter;  // a refused prompt: closed without a passcode
    int announced = 0;
    const auto connection = QObject::connect(vm, &CustomerViewModel::CurrentCustomerChanged, [&] { ++announced; });
    QCoro::waitFor(page->BillingDate_Changed(c.index));
    // The view model is shared and outlives this pass, while the slot refers to a counter local to
    // it, so the connection must end here.
    QObject::disconnect(connection);
    EXPECT_EQ(vm->CurrentCustomer()->ReportDate, c.day);
    EXPECT_EQ(announced, 1);  // a refusal too: the selector shows the day kept
  }
}

}  // namespace
}  // namespace velk
