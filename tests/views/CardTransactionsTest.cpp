// The card transactions page over the order-server and companion-service stand-ins, with a
// scripted presenter: the loads and the staff restriction, search and sort, the summary and the
// reprint, the tip keypad and the tip pass, the batch close, and the void, return and refund with
// the work a terminal did that the order server refused.
#include <gtest/gtest.h>

#include <QCoroTask>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/utils/StringUtil.h"
#include "services/CommunicationOrder.h"
#include "services/CommunicationPayment.h"
#include "services/CommunicationPrinter.h"
#include "services/PeripheralService.h"
#include "shell/PageRegistry.h"
#include "shell/core/CardWork.h"
#include "shell/core/DialogManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "standins/CompanionServiceServer.h"
#include "support/ScriptedPresenter.h"
#include "PaymentSupport.h"
#include "views/transactions/CreditTransactionViewModel.h"
#include "views/transactions/CreditTransactionsPage.h"

namespace velk {
namespace {

using CO = CommunicationOrder;
using CP = CommunicationPayment;
using Companion = standins::CompanionServiceServer;
using Json = nlohmann::json;
using standins::Fault;
using testing::ScopedPresenter;
using testing::ScriptedPresenter;
using VM = CreditTransactionViewModel;

// The address that the settings' own card terminal gets in SetUp and the default for Sale, so a
// case that says nothing about addresses works against the configured terminal.
constexpr const char* PaxIP = "10.0.0.7";

DialogAnswer Yes() { return ScriptedPresenter::Button(DiagResult::Primary); }
DialogAnswer No() { return ScriptedPresenter::Button(DiagResult::Secondary); }

// Stamps seeded rows with the current moment, so they belong to the day that the cases load with
// SetStart(DateTime::Now()).
std::string Today() { return DateTime::Now().ToString("yyyy-MM-ddTHH:mm:ss"); }

// Runs the page and its view model against two local servers: Server() keeps the order server's
// card records and companion plays the card terminals and the printer. A case seeds with Sale when
// a terminal must know the transaction and with Row when the record alone is enough, opens the
// page with Shown, acts through Select, Type or a click, and then compares what both servers
// counted. The view model is a singleton that outlives a page, so it is reset before and after
// each test.
class CardTransactionsTest : public testing::PaymentFixture {
 protected:
  void SetUp() override {
    PaymentFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // rest would run against a fixture that is half built.
    if (HasFatalFailure()) return;
    // The companion must be listening before its address is handed to PeripheralService, because
    // BaseUrl() is read from the running server.
    ASSERT_TRUE(companion.Start());
    ASSERT_TRUE(PeripheralService::SetAddress(companion.BaseUrl()));
    CP::SetTimeouts({std::chrono::milliseconds(2000), std::chrono::milliseconds(2000),
                     std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)});
    auto terminal = std::make_shared<TerminalSetting>();
    terminal->CreditTerminalType = CreditTerminalType::PAX;
    terminal->CreditTerminalIP = PaxIP;
    Globals::SetTerminalSettings(terminal);
    // The journal is a file and outlives a test. Entries left in it would be counted by the cases
    // that expect exactly one kept piece of work, so it goes before the view model is reset and
    // used.
    std::filesystem::remove(CardSaleJournal::Local().File());
    VM::ResetForTests();
    VM::SetTiming({std::chrono::milliseconds(5), std::chrono::milliseconds(0)});
    StateManager::SetCurrentPOSState(POS_STATE::CCTRANSACTION);
  }
  // The order matters: the page goes before the view model it shows, and print jobs still running
  // get up to five seconds to finish while the companion can answer them. Only then is the
  // companion stopped and the static clients and settings put back for the next test.
  void TearDown() override {
    page.reset();
    VM::ResetForTests();
    PageRegistry::SetLeaveHandler(nullptr);
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    PaymentFixture::TearDown();
    companion.Stop();
    PeripheralService::ResetForTests();
    CP::ResetForTests();
    Globals::SetTerminalSettings(nullptr);
  }

 public:  // the cases' set-up steps reach them through the fixture
  // The seed steps are lambdas that take a CardTransactionsTest&, and they reach the order server
  // through this public name to set faults or add rows.
  standins::OrderServer& Orders() { return Server(); }
  // A card sale on a terminal (approved there), recorded on the order server as it files them.
  std::string Sale(const std::string& invoice, const std::string& server, int cents, const std::string& ip = PaxIP,
                   CreditTerminalType type = CreditTerminalType::PAX, Json extra = Json::object()) {
    // The counter is shared with Row and grows with every seeded transaction, so invoice "1" can
    // be seeded again and again in one test: the first gives R-1-1, the next R-1-2. Cases find
    // their row by this reference, not by the invoice.
    const std::string reference = "R-" + invoice + "-" + std::to_string(++sales_);
    // The sale is really charged on the companion first. Its authorisation code and transaction
    // number are copied into the record below, which lets a later void or tip name a transaction
    // the terminal knows. The amount is given in cents: 2000 becomes 20.00.
    const auto auth = CP::AuthCC(reference, Decimal::FromParts(cents, 2), Decimal(), type, ip,
                                 std::string(type == CreditTerminalType::PAX ? "10009" : "8443"), false);
    EXPECT_TRUE(auth && auth->first && auth->second) << "the terminal did not approve " << invoice;
    // If the terminal did not approve, the expectation above has already failed the test, but the
    // function goes on; the code and number then fall back to empty text instead of reading a
    // missing answer.
    Json t{{"POSReferenceNumber", reference},
           {"InvoiceNumber", invoice},
           {"ServerName", server},
           {"SaleAmount", Decimal::FromParts(cents, 2).ToString()},
           {"TipAmount", "0.00"},
           {"TotalAmount", Decimal::FromParts(cents, 2).ToString()},
           {"AuthCode", auth && auth->second ? auth->second->AuthCode.value_or("") : ""},
           {"RefNum", auth && auth->second ? auth->second->TransactionNum.value_or("") : ""},
           {"CardNum", "************4242"},
           {"CardType", "VISA"},
           {"Status", "Approved"},
           {"TransactionTime", Today()},
           {"TerminalIP", ip},
           {"TerminalPort", type == CreditTerminalType::PAX ? "10009" : "8443"},
           {"CreditTerminalType", CP::GetCCTerminalName(type)}};
    // Extra fields are applied last, so they replace a default of the same name as well as add new
    // ones.
    for (auto& [k, v] : extra.items()) t[k] = v;
    Server().AddCardTransaction(t.dump());
    return reference;
  }
  // A row only the order server knows (no terminal behind it).
  std::string Row(const std::string& invoice, const std::string& server, Json extra = Json::object()) {
    // The S prefix keeps these references apart from those of Sale. No terminal fields are filled
    // in, so a case that needs an address or a terminal type passes it in extra.
    const std::string reference = "S-" + invoice + "-" + std::to_string(++sales_);
    Json t{{"POSReferenceNumber", reference}, {"InvoiceNumber", invoice}, {"ServerName", server},
           {"SaleAmount", "10.00"},           {"TipAmount", "0.00"},      {"TotalAmount", "10.00"},
           {"AuthCode", "A" + reference},     {"CardType", "VISA"},       {"Status", "Approved"},
           {"TransactionTime", Today()},      {"CardNum", "************1111"}};
    for (auto& [k, v] : extra.items()) t[k] = v;
    Server().AddCardTransaction(t.dump());
    return reference;
  }
  // The order server's record of a transaction.
  Json Stored(const std::string& reference) {
    // Return and Refund records are passed over because they can carry the reference of the sale
    // they belong to; what comes back is the sale itself. With no match the result is a null Json,
    // and calling value() on that throws, so a lost record ends the test with an error and cannot
    // pass as an empty status.
    for (const auto& text : Server().CardTransactions()) {
      Json t = Json::parse(text);
      if (t.value("POSReferenceNumber", "") == reference && t.value("Status", "") != "Return" &&
          t.value("Status", "") != "Refund")
        return t;
    }
    return Json();
  }
  // Counts records by status. The unnamed int only tells this overload from the one above, which
  // takes a string too; callers pass 0.
  int Stored(const std::string& status, int) {
    int n = 0;
    for (const auto& text : Server().CardTransactions())
      if (Json::parse(text).value("Status", "") == status) ++n;
    return n;
  }
  // Counts since the last Server().ClearRequests(), so a case either clears first or subtracts an
  // earlier count.
  int Posts(const std::string& path) {
    int n = 0;
    for (const auto& r : Server().Requests())
      if (r.Method == "POST" && r.Path == path) ++n;
    return n;
  }
  // The companion's request list is not cleared between the rows of a table here, so looped cases
  // take a count before the action and compare the difference.
  int TerminalPosts(const std::string& path) {
    int n = 0;
    for (const auto& r : companion.Requests())
      if (r.Method == "POST" && r.Path == path) ++n;
    return n;
  }
  // Keeps the order of the view model's list, so comparing with a vector checks the sorting as
  // well as which rows are there.
  std::vector<std::string> Invoices() {
    std::vector<std::string> list;
    for (const auto& t : VM::GetInstance()->Transactions()) list.push_back(t->InvoiceNumber.value_or(""));
    return list;
  }
  // Gives -1 when the row is not listed, for example because it is batch-closed while the open
  // list is shown, and Select then passes that -1 on to the page.
  int IndexOf(const std::string& reference) {
    const auto& rows = VM::GetInstance()->Transactions();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->POSReferenceNumber == reference) return int(i);
    return -1;
  }
  // Builds a new page each time while the view model stays, as on a second visit. The old page is
  // destroyed without NavigatedFrom, so edits on it are not recorded by this step; a case that
  // wants them recorded calls NavigatedFrom itself. The fixture keeps ownership of the returned
  // page.
  CreditTransactionsPage* Shown() {
    page = std::make_unique<CreditTransactionsPage>();
    page->NavigatedTo();
    return page.get();
  }
  void Select(const std::string& reference) { page->SelectionChanged(IndexOf(reference)); }
  // One keypad call for each character, so "500" is three key presses and gives a tip of 5.00 on a
  // row that starts at 0.00.
  void Type(const std::string& keys) {
    for (char k : keys) page->KeypadNumberClicked(std::string(1, k));
  }
  bool Toasted(const std::string& text) const { return std::find(Toasts.begin(), Toasts.end(), text) != Toasts.end(); }
  static void Run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
  std::vector<std::string> PrintPaths() const {
    std::vector<std::string> paths;
    for (const auto& j : companion.PrintJobs()) paths.push_back(j.Path);
    return paths;
  }
  // The id must belong to a staff member in the branch data, as the result is dereferenced
  // unchecked.
  std::string Nick(int id) { return BranchData::GetStaff(id)->NickName.value_or(""); }

  Companion companion;
  std::unique_ptr<CreditTransactionsPage> page;
  int sales_ = 0;
};

// ---- Loads, restriction, search and sort -------------------------------------------------------

TEST_F(CardTransactionsTest, AMemberWithoutViewAllSeesOnlyTheirOwnRowsInEveryList) {
  // Four rows cover both owners, each with one open and one batch-closed row. The invoice numbers
  // then show which rule hid a row: 3 and 4 are missing from an open list, 1 and 3 from the
  // server's lists.
  const std::string manager = Nick(ManagerID);
  const auto server = BranchData::GetStaff(2);
  ASSERT_FALSE(server->HasPermission({PermissionType::ViewAllTransactions}));
  Row("1", manager);
  Row("2", server->NickName.value_or(""));
  Row("3", manager, {{"IsBatchClosed", true}});
  Row("4", server->NickName.value_or(""), {{"IsBatchClosed", true}});
  struct Case {
    const char* what;
    int staff;
    bool open;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"manager, open", ManagerID, true, {"1", "2"}},
      {"manager, the day", ManagerID, false, {"1", "2", "3", "4"}},
      {"server, open", 2, true, {"2"}},
      {"server, the day", 2, false, {"2", "4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The staff member is set before the load and the same view model serves all four cases, so
    // each load has to apply the restriction for whoever is signed in at that moment and must not
    // keep the rows of the case before.
    StateManager::SetStaff(BranchData::GetStaff(c.staff));
    VM* vm = VM::GetInstance();
    if (c.open)
      vm->LoadOpenTrans();
    else
      vm->SetStart(DateTime::Now());
    EXPECT_EQ(Invoices(), c.shown);
    // The summary covers the same rows.
    int count = 0;
    // The summary groups rows into details, so the counts are added up over all groups. A summary
    // built from the unrestricted list would give 4 instead of 2 for the server's day.
    for (const auto& d : vm->GetSummary().Details) count += d->Count();
    EXPECT_EQ(count, int(c.shown.size()));
  }
}

TEST_F(CardTransactionsTest, TheSearchKeepsRowsHoldingItsTextOnlyWhenItHasADigit) {
  // Seeded out of text order on purpose. The expected lists are in text order, where "#" comes
  // before digits and digits before letters, and "112" comes before "12".
  for (const char* invoice : {"12", "#12", "112", "9", "A12"}) Row(invoice, Nick(ManagerID));
  VM* vm = VM::GetInstance();
  vm->LoadOpenTrans();
  struct Case {
    const char* search;
    std::vector<std::string> shown;  // ordered by invoice text
  };
  // "abc" holds no digit and so filters nothing, while "12" keeps each invoice that contains it
  // anywhere and drops only "9". "#12" does hold a digit and is matched whole, the sign included.
  // Emptying the search brings all five rows back.
  const Case cases[] = {
      {"abc", {"#12", "112", "12", "9", "A12"}},
      {"12", {"#12", "112", "12", "A12"}},
      {"#12", {"#12"}},
      {"", {"#12", "112", "12", "9", "A12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search);
    vm->SetInvoiceSearch(c.search);
    EXPECT_EQ(Invoices(), c.shown);
  }
  // A new day shows all its rows while the search text stays.
  vm->SetInvoiceSearch("#12");
  vm->SetStart(DateTime::Now());
  // All five rows are listed although the search text still reads "#12": the text is applied when
  // it is set, not when a day is loaded.
  EXPECT_EQ(Invoices().size(), 5u);
  EXPECT_EQ(vm->InvoiceSearch(), "#12");
}

TEST_F(CardTransactionsTest, SortKeysAndTheColumnTapRule) {
  // The three totals rank differently from the invoice numbers: 7.00 for 10, 12.50 for 100 and
  // 30.00 for 9. A sort by total that used the invoice number by mistake would be noticed.
  Row("10", Nick(ManagerID), {{"TotalAmount", "7.00"}});
  Row("9", Nick(ManagerID), {{"TotalAmount", "30.00"}});
  Row("100", Nick(ManagerID), {{"TotalAmount", "12.50"}});
  VM* vm = VM::GetInstance();
  vm->LoadOpenTrans();
  // The key "seqnum" compares invoices as numbers, giving 9, 10, 100, while "invoice" compares
  // them as text, giving 10, 100, 9.
  vm->Sort(true, "seqnum");
  EXPECT_EQ(Invoices(), (std::vector<std::string>{"9", "10", "100"}));
  vm->Sort(true, "invoice");
  EXPECT_EQ(Invoices(), (std::vector<std::string>{"10", "100", "9"}));
  // The direction is ignored along with the key: asking for descending does not turn the list
  // round.
  vm->Sort(false, "nothing");  // an unknown key leaves the order
  EXPECT_EQ(Invoices(), (std::vector<std::string>{"10", "100", "9"}));

  Shown();
  const std::vector<std::string> descending{"9", "100", "10"}, ascending{"10", "100", "9"};
  // The first tap on a column sorts descending and each further tap on the same column turns the
  // direction, so three taps end where the first one did.
  page->Sorting("total");
  EXPECT_EQ(Invoices(), descending);
  page->Sorting("total");
  EXPECT_EQ(Invoices(), ascending);
  page->Sorting("total");
  EXPECT_EQ(Invoices(), descending);
  EXPECT_FALSE(page->sortAscending());
  // Another column starts again with descending.
  page->Sorting("seqnum");
  EXPECT_EQ(Invoices(), (std::vector<std::string>{"100", "10", "9"}));
}

TEST_F(CardTransactionsTest, TheSummaryRunsOverTheDayOrFromTheLastBatchToTheDayShown) {
  Row("1", Nick(ManagerID));
  VM* vm = VM::GetInstance();
  const DateTime day(2026, 3, 5, 15, 30, 0);
  vm->SetStart(day);
  auto summary = vm->GetSummary();
  // For a chosen day the time of day is dropped: 15:30 on the 5th gives a range from midnight to
  // 23:59:59 of that day.
  EXPECT_FALSE(summary.IsBatchClose);
  EXPECT_EQ(summary.From, DateTime(2026, 3, 5));
  EXPECT_EQ(summary.To, DateTime(2026, 3, 5, 23, 59, 59));
  EXPECT_TRUE(summary.Details.empty());  // nothing that day

  ASSERT_TRUE(CO::MarkBatchClosed({}));  // the stand-in now has a last batch close
  const DateTime lastBatch = CO::GetLastBatchClose();
  vm->LoadOpenTrans();
  summary = vm->GetSummary();
  // Both moments are divided by 10,000,000 ticks before they are compared, so a difference in the
  // finest digits of the time does not fail the case.
  EXPECT_EQ(summary.From.Ticks() / 10'000'000, lastBatch.Ticks() / 10'000'000);
  // Here the end is the moment passed to SetStart, 15:30 included, and is not widened to the end
  // of the day as it is for a day's summary.
  EXPECT_EQ(summary.To, day);  // the day held before the open transactions were shown
}

TEST_F(CardTransactionsTest, AReprintTakesTheOrdersAmountsWhenThereIsAnOrder) {
  const std::string order = Locked(2);
  const auto read = CO::GetOrder(order);
  ASSERT_TRUE(read);
  const std::string withOrder = Row("1", Nick(ManagerID), {{"OrderID", order}});
  const std::string without = Row("2", Nick(ManagerID));
  struct Case {
    std::string reference;
    std::string subtotal;
  };
  // The row without an order has a SaleAmount of 10.00, yet its reprint carries a subtotal of 0:
  // the subtotal comes from the order alone and is not worked out from the transaction.
  for (const Case& c : {Case{withOrder, read->SubtotalAmount().ToString()}, Case{without, "0"}}) {
    SCOPED_TRACE(c.reference);
    Shown();
    Select(c.reference);
    // Print jobs may arrive after the click has finished and earlier ones stay in the list, so the
    // case waits for one more than there were and then reads the last.
    const std::size_t before = companion.PrintJobs().size();
    Run(page->PrintClickAsync());
    ASSERT_TRUE(companion.WaitForPrintJobs(before + 1, std::chrono::seconds(5)));
    const auto job = companion.PrintJobs().back();
    EXPECT_EQ(job.Path, "printv2/credit/transaction");
    const Json body = Json::parse(job.Body);
    // Both sides are compared as Decimal values, so 0 and 0.00 count as equal however the body
    // writes them.
    EXPECT_EQ(Decimal::Parse(body.at("OrderSubtotalAmount").dump()), Decimal::Parse(c.subtotal));
    EXPECT_EQ(body.at("OverridePrint"), true);
  }
}

// ---- Tips --------------------------------------------------------------------------------------

TEST_F(CardTransactionsTest, TheKeypadTypesCentsWarnsThreeTimesAboveAThousandAndDeletes) {
  const std::string zero = Row("1", Nick(ManagerID), {{"TipAmount", "0.00"}});
  const std::string five = Row("2", Nick(ManagerID), {{"TipAmount", "5.00"}});
  // A tip stored as the bare number 5 has no decimals, and the keypad works on the digits of the
  // amount as written. Key 1 makes "51", read as 0.51, while 5.00 holds the digits 500 and becomes
  // 50.01.
  const std::string bare = Row("3", Nick(ManagerID), {{"TipAmount", 5}});
  const std::string digits = Row("4", Nick(ManagerID), {{"TipAmount", "12.34"}});
  Shown();
  struct Case {
    std::string reference;
    std::vector<std::string> keys;  // "<" deletes
    std::vector<std::string> tips;  // the tip after each key
    int warnings;
  };
  // Each digit is added at the right and the last two digits are cents, so 1 and four zeros climb
  // from 0.01 to 100.00. The next zero would make 1000.00: it is refused with a warning three
  // times, and the fourth press is taken. Deleting drops the last digit, so 12.34 becomes 1.23.
  const Case cases[] = {
      {zero,
       {"1", "0", "0", "0", "0", "0", "0", "0", "0"},
       {"0.01", "0.10", "1.00", "10.00", "100.00", "100.00", "100.00", "100.00", "1000.00"},
       3},
      {five, {"1"}, {"50.01"}, 0},
      {bare, {"1"}, {"0.51"}, 0},
      {digits, {"<"}, {"1.23"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    Select(c.reference);
    ASSERT_TRUE(page->SelectedTransaction());
    // Cleared for each row, so the warnings counted below belong to this row's keys alone.
    Infos.clear();
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      if (c.keys[i] == "<")
        page->KeypadDeleteClicked();
      else
        page->KeypadNumberClicked(c.keys[i]);
      EXPECT_EQ(page->SelectedTransaction()->TipAmount.ToString(), c.tips[i]) << "after key " << i;
    }
    EXPECT_EQ(int(Infos.size()), c.warnings);
    EXPECT_TRUE(page->SelectedTransaction()->IsTipsChanged);
  }
}

TEST_F(CardTransactionsTest, OnlyOpenCardRowsAreEditableAndOnlyWithTipAdjust) {
  struct Case {
    const char* what;
    Json fields;
    int staff;
    bool editable;
    bool typed;  // a key changes the tip
  };
  // Two limits are told apart. A voided or batch-closed row, or a member without the permission,
  // gives no editable transaction at all. An EBT or returned row does become the selected
  // transaction, but keys leave its tip as it was.
  const Case cases[] = {
      {"approved", Json::object(), ManagerID, true, true},
      {"pending adjust", {{"Status", "Pending Adjust"}}, ManagerID, true, true},
      {"tip adjust", {{"Status", "Tip Adjust"}}, ManagerID, true, true},
      {"void", {{"Status", "Void"}}, ManagerID, false, false},
      {"batch-closed", {{"IsBatchClosed", true}, {"Status", "Approved"}}, ManagerID, false, false},
      {"EBT", {{"EBTType", "food"}}, ManagerID, true, false},
      {"returned", {{"IsReturned", true}}, ManagerID, true, false},
      {"no TipAdjust permission", Json::object(), 5, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Set before the page is built, because the page's permission to adjust tips is checked right
    // after Shown.
    StateManager::SetStaff(BranchData::GetStaff(c.staff));
    // The trainee may not see every row: the row is theirs.
    const std::string ref = Row("7", Nick(c.staff), c.fields);
    Shown();
    VM::GetInstance()->SetStart(DateTime::Now());  // the day: batch-closed rows too
    if (c.staff != ManagerID) {
      ASSERT_FALSE(page->CanTipAdjust);
    }
    Select(ref);
    ASSERT_TRUE(page->SelectedRow());
    // SelectedRow is set for whatever row is tapped, while SelectedTransaction is set only when
    // that row may be edited.
    EXPECT_EQ(page->SelectedTransaction() != nullptr, c.editable);
    Type("1");
    const auto row = VM::GetInstance()->Find(ref);
    ASSERT_TRUE(row);
    // Every row starts with a tip of 0.00 and the key is 1, so a tip that is not zero proves that
    // the key was taken.
    EXPECT_EQ(row->TipAmount.IsZero(), !c.typed);
    // Leaving records only what was typed.
    const int before = Posts("/api/CreditCard/tip/adjust");
    // Leaving posts one tip record for the edited row and none for an untouched one. A post in a
    // case that typed nothing would mean that leaving also records rows that were not changed.
    page->NavigatedFrom();
    EXPECT_EQ(Posts("/api/CreditCard/tip/adjust") - before, c.typed ? 1 : 0);
    Server().ClearRequests();
  }
}

TEST_F(CardTransactionsTest, ARefusedTipRecordKeepsTheEditAndTellsTwice) {
  const std::string ref = Row("1", Nick(ManagerID));
  Shown();
  Select(ref);
  Type("500");
  // The refusal lasts for one request, the one that leaving the page makes.
  Server().InjectFault("POST", "/api/CreditCard/tip/adjust", Fault::Refuse(400, "\"tip refused\"", 1));
  Toasts.clear();
  page->NavigatedFrom();
  EXPECT_EQ(Toasts.size(), 2u);  // the reply, and the reference
  EXPECT_TRUE(Toasted(StringUtil::Format(Tr("FailedTipAdjust"), std::vector<std::string>{ref})));
  const auto row = VM::GetInstance()->Find(ref);
  // The changed flag and the typed 5.00 both survive the refusal, so the edit is still marked as
  // not yet recorded.
  EXPECT_TRUE(row->IsTipsChanged);
  EXPECT_EQ(row->TipAmount.ToString(), "5.00");
}

// One edit, then the tip-adjust button, then leaving: the tip is recorded once and sent to the
// terminal once (the button reloads the list before it records).
TEST_F(CardTransactionsTest, OneTipEditIsRecordedAndSentOnceThroughTheButtonAndLeaving) {
  const std::string ref = Sale("1", Nick(ManagerID), 2000);
  Shown();
  Select(ref);
  Type("500");
  Run(page->TipAdjustClickAsync());
  // Leaving records rows that are still marked as changed. The counts below stay at one only if
  // the button's pass, with its reload, has left no such mark behind.
  page->NavigatedFrom();
  EXPECT_EQ(Posts("/api/CreditCard/tip/adjust"), 1);
  EXPECT_EQ(companion.TipAdjustments(), 1);
  EXPECT_EQ(Stored(ref).value("Status", ""), "Tip Adjust");
  EXPECT_EQ(Decimal::Parse(Stored(ref).at("TipAmount").dump()), Decimal(5));
  EXPECT_TRUE(std::find(Successes.begin(), Successes.end(), "Tips Adjusted Successfully") != Successes.end());
}

TEST_F(CardTransactionsTest, TwoTerminalsWithThreePendingTipsAndOneRefusalEachGiveTwo) {
  for (const char* ip : {"10.0.0.7", "10.0.0.8"})
    for (int i = 0; i < 3; ++i) {
      // Everything after the seventh character of the address is its last digit, so the invoices
      // are 70, 71, 72 and 80, 81, 82. They tell which terminal a row belongs to.
      const std::string ref = Sale(std::string(ip).substr(7) + std::to_string(i), Nick(ManagerID), 1000, ip);
      ASSERT_TRUE(CO::AdjustTip(ref, Decimal(1)));  // "Pending Adjust"
    }
  // The first request of each sequence is refused: both start before either pauses.
  companion.ScriptTerminal("pax", "tip-adjust", {Companion::Outcome::Decline, "DECLINED", "", 2});
  // The result is the number of tips that failed, not of terminals. Two of six are declined, and
  // the other four go through because a refusal does not end the sequence of its terminal; the
  // server's statuses must split the same way, four to two.
  const int failed = QCoro::waitFor(VM::GetInstance()->TipAdjustAsync(true));
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(companion.TipAdjustments(), 4);
  EXPECT_EQ(Stored("Tip Adjust", 0), 4);
  EXPECT_EQ(Stored("Pending Adjust", 0), 2);
}

TEST_F(CardTransactionsTest, ATipTheTerminalTookIsOnlyMarkedAgainWhenItsMarkFailed) {
  const std::string ref = Sale("1", Nick(ManagerID), 1000);
  ASSERT_TRUE(CO::AdjustTip(ref, Decimal(2)));
  // The fault hits the mark and not the terminal: the tip is adjusted on the terminal first, and
  // only the order server's note of it fails, once.
  Server().InjectFault("POST", "/api/CreditCard/tip/mark-adjusted", Fault::Refuse(500, "down", 1));
  VM* vm = VM::GetInstance();
  // The failures returned are those of the terminal, so a refused mark gives 0 and is told through
  // a toast. The record stays at "Pending Adjust", which puts it into the next pass again.
  EXPECT_EQ(QCoro::waitFor(vm->TipAdjustAsync(false)), 0);  // the terminal took it
  EXPECT_TRUE(Toasted(Tr("FailedSave")));
  EXPECT_EQ(Stored(ref).value("Status", ""), "Pending Adjust");
  // The same view model runs the second pass and knows that the terminal has this tip. It sends
  // only the mark: two marks were posted in the end, but one adjustment reached the terminal.
  EXPECT_EQ(QCoro::waitFor(vm->TipAdjustAsync(false)), 0);
  EXPECT_EQ(companion.TipAdjustments(), 1);
  EXPECT_EQ(Posts("/api/CreditCard/tip/mark-adjusted"), 2);
  EXPECT_EQ(Stored(ref).value("Status", ""), "Tip Adjust");
}

// ---- Batch close -------------------------------------------------------------------------------

TEST_F(CardTransactionsTest, TheBatchCloseAsksTheTerminalsSideBySideAndRecordsWhatClosed) {
  struct Case {
    const char* what;
    std::function<void(CardTransactionsTest&)> seed;
    std::vector<DialogAnswer> answers;  // after the permission, the question and before the summary
    int paxCloses, dejavooCloses;
    std::vector<std::string> recorded;  // the addresses posted
    int summaryCount;
    bool summary;
  };
  // The columns after the answers are closes counted by the companion for two terminal types,
  // addresses posted to the order server, and the count in the summary. They differ on purpose: an
  // address can be posted without a counted close, and a summary can show 0 after a terminal has
  // closed. With nothing open, an empty list is still posted and the summary still opens.
  const Case cases[] = {
      {"none open", [](CardTransactionsTest&) {}, {}, 0, 0, {}, 0, true},
      {"two PAX and a Clover",
       [](CardTransactionsTest& t) {
         // The third row has no close of its own that this table counts, but its address is posted
         // with the other two and its sale is in the summary, which gives three addresses and a
         // count of 3.
         t.Sale("1", t.Nick(ManagerID), 1000, "10.0.0.7");
         t.Sale("2", t.Nick(ManagerID), 1000, "10.0.0.8");
         t.Row("3", t.Nick(ManagerID), {{"TerminalIP", "10.0.0.9"}, {"CreditTerminalType", "clover"}});
       },
       {}, 2, 0, {"10.0.0.7", "10.0.0.8", "10.0.0.9"}, 3, true},
      {"Dejavoo failing with nothing to settle",
       [](CardTransactionsTest& t) {
         // The row has no sale behind it on the companion, so there is nothing to settle. The
         // declined close is then treated as done: the address is posted and the row counted,
         // although the companion counted no close.
         t.Row("1", t.Nick(ManagerID), {{"TerminalIP", "10.0.0.5"}, {"CreditTerminalType", "dejavoo"}, {"TerminalPort", "8443"}});
         t.companion.ScriptTerminal("dejavoo", "batch-close", {Companion::Outcome::Decline});
       },
       {}, 0, 0, {"10.0.0.5"}, 1, true},
      {"a failed tip and No",
       [](CardTransactionsTest& t) {
         // The declined tip leads to one more question. Answering No leaves that terminal open, so
         // no close is counted and its address is missing from the post. The count of 1 is the
         // second row, which has no address.
         const std::string ref = t.Sale("1", t.Nick(ManagerID), 1000);
         CO::AdjustTip(ref, Decimal(1));
         t.Row("2", t.Nick(ManagerID));  // no address: always in the summary
         t.companion.ScriptTerminal("pax", "tip-adjust", {Companion::Outcome::Decline});
       },
       {No()}, 0, 0, {}, 1, true},
      {"the server's record refused",
       [](CardTransactionsTest& t) {
         // The terminal has closed by the time the order server refuses the record. The address
         // was posted, the summary still opens, and its count is 0 because nothing was marked as
         // closed.
         t.Sale("1", t.Nick(ManagerID), 1000);
         t.Orders().InjectFault("POST", "/api/CreditCard/batch", standins::Fault::Refuse(500, "down"));
       },
       {}, 1, 0, {"10.0.0.7"}, 0, true},
      {"a failed CardConnect capture: its sale stays open",
       [](CardTransactionsTest& t) {
         t.Row("1", t.Nick(ManagerID), {{"TerminalIP", "10.0.0.3"}, {"CreditTerminalType", "cardconnect"}});
       },
       {}, 0, 0, {}, 0, true},
      {"the open list unreadable",
       [](CardTransactionsTest& t) {
         // Without the open list it is not known which terminals to close, so the pass ends with
         // an error toast before a terminal is asked or a batch posted. The fault is set before
         // the page opens and is still in force at the click.
         t.Orders().InjectFault("GET", "/api/CreditCard/transactions/unbatched", standins::Fault::Refuse(500, "down"));
       },
       {}, 0, 0, {}, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Server().ClearFaults();
    companion.ClearScripts();
    c.seed(*this);
    Shown();
    // Opening the page makes requests of its own; clearing them leaves only what the click sends.
    Server().ClearRequests();
    // The companion's counters run on through all the cases, so each case looks at the difference.
    const int paxBefore = companion.BatchCloses("pax"), dejavooBefore = companion.BatchCloses("dejavoo");
    ScopedPresenter presenter;
    presenter->Then(Yes());  // are you sure
    for (const auto& a : c.answers) presenter->Then(a);
    presenter->Then(ScriptedPresenter::Closed());  // the summary
    Run(page->BatchCloseClickAsync());
    EXPECT_EQ(companion.BatchCloses("pax") - paxBefore, c.paxCloses);
    EXPECT_EQ(companion.BatchCloses("dejavoo") - dejavooBefore, c.dejavooCloses);
    // The summary has to be the last dialog asked for; the questions before it are in the same
    // list.
    const bool shown = !presenter->Requests.empty() && presenter->Requests.back().Dialog == BatchSummaryDialog::Name;
    EXPECT_EQ(shown, c.summary);
    if (c.summary) {
      const auto posted = Request("POST /api/CreditCard/batch");
      auto addresses = Json::parse(posted.Body).get<std::vector<std::string>>();
      // The terminals are closed side by side, so the order of the posted addresses is not fixed;
      // sorting makes it comparable with the expected list.
      std::sort(addresses.begin(), addresses.end());
      EXPECT_EQ(addresses, c.recorded);
      EXPECT_EQ(page->BatchDialog()->countText().toStdString(), std::to_string(c.summaryCount));
      // The batch receipt is printed by a background job, which must be done before its path can
      // be looked up.
      PeripheralService::WaitForJobs(std::chrono::seconds(5));
      EXPECT_EQ(PrintPaths().empty() ? "" : PrintPaths().back(), "printv2/credit/batch");
    } else {
      EXPECT_EQ(Posts("/api/CreditCard/batch"), 0);
      EXPECT_TRUE(Toasted(Tr("ErrorOccurred")));
    }
    // Every case starts from a closed batch.
    Server().ClearFaults();
    companion.ClearScripts();
    // Closes the addresses used by the table, so rows seeded by one case are not open in the next
    // and do not add to its counts. The faults are cleared first, since a refusal left standing
    // could stop this step too.
    CO::MarkBatchClosed({"10.0.0.3", "10.0.0.5", "10.0.0.7", "10.0.0.8", "10.0.0.9"});
  }
}

// ---- Void, return and refund -------------------------------------------------------------------

TEST_F(CardTransactionsTest, TheVoidButtonActsOnlyOnOpenRowsWithThePermissionsItNeeds) {
  const auto other = Nick(2);
  struct Case {
    const char* what;
    std::function<std::string(CardTransactionsTest&)> seed;
    std::vector<DialogAnswer> answers;
    std::vector<std::string> dialogs;  // asked, in order
    int voids, returns;
    const char* status;  // of the row afterwards
  };
  // The first three rows and the card order's payment end without a dialog and without a terminal
  // request. Of the other two, the plain sale is voided, while the EBT row goes to the terminal as
  // a return: its status stays "Approved" and it is marked as returned.
  const Case cases[] = {
      {"batch-closed", [](CardTransactionsTest& t) { return t.Row("1", t.Nick(ManagerID), {{"IsBatchClosed", true}}); },
       {}, {}, 0, 0, "Approved"},
      {"void already", [](CardTransactionsTest& t) { return t.Row("1", t.Nick(ManagerID), {{"Status", "Void"}}); },
       {}, {}, 0, 0, "Void"},
      {"returned", [](CardTransactionsTest& t) { return t.Row("1", t.Nick(ManagerID), {{"IsReturned", true}}); },
       {}, {}, 0, 0, "Approved"},
      {"own row: only the question",
       [](CardTransactionsTest& t) { return t.Sale("1", t.Nick(ManagerID), 1000); },
       {Yes()}, {"VelkMessageDialog"}, 1, 0, "Void"},
      {"a card order's payment: nothing voided",
       [](CardTransactionsTest& t) { return t.Sale("Card Order", t.Nick(ManagerID), 1000); },
       {}, {}, 0, 0, "Approved"},
      {"an EBT row is returned",
       [](CardTransactionsTest& t) {
         t.companion.SetEBTBalance(100000, 100000);
         // The terminal must know this sale for the return to succeed, so it is made on the
         // companion first. The record is then filed by hand, because Sale would make an ordinary
         // card charge.
         const auto sale = QCoro::waitFor(CP::SaleEBTAsync(std::string("food"), std::string("E-1"), Decimal(10),
                                                            CreditTerminalType::PAX, std::string(PaxIP), std::string("10009")));
         EXPECT_TRUE(sale);
         t.Orders().AddCardTransaction(Json{{"POSReferenceNumber", "E-1"}, {"InvoiceNumber", "1"},
                                            {"ServerName", t.Nick(ManagerID)}, {"SaleAmount", "10.00"},
                                            {"TotalAmount", "10.00"}, {"TipAmount", "0.00"},
                                            {"AuthCode", sale ? sale->AuthCode.value_or("") : ""},
                                            {"RefNum", sale ? sale->TransactionNum.value_or("") : ""},
                                            {"CardType", "EBT"}, {"EBTType", "food"}, {"TransactionType", "ebt"},
                                            {"TerminalIP", PaxIP}, {"TerminalPort", "10009"},
                                            {"CreditTerminalType", "pax"}, {"TransactionTime", Today()}}
                                           .dump());
         return std::string("E-1");
       },
       {Yes()}, {"VelkMessageDialog"}, 0, 1, "Approved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ref = c.seed(*this);
    Shown();
    Select(ref);
    const int voids = TerminalPosts("/api/pax/void"), returns = TerminalPosts("/api/pax/return");
    ScopedPresenter presenter;
    for (const auto& a : c.answers) presenter->Then(a);
    Run(page->VoidClickAsync());
    std::vector<std::string> asked;
    // Comparing the names in order also shows that nothing more was asked, such as a passcode for
    // the manager's own row.
    for (const auto& r : presenter->Requests) asked.push_back(r.Dialog);
    EXPECT_EQ(asked, c.dialogs);
    EXPECT_EQ(TerminalPosts("/api/pax/void") - voids, c.voids);
    EXPECT_EQ(TerminalPosts("/api/pax/return") - returns, c.returns);
    EXPECT_EQ(Stored(ref).value("Status", ""), c.status);
    if (c.returns) {
      EXPECT_TRUE(Stored(ref).value("IsReturned", false));
    }
  }
  EXPECT_TRUE(std::find(Infos.begin(), Infos.end(), "Card order must be voided first") != Infos.end());

  // Another server's row needs both permissions at once; the trainee has neither.
  StateManager::SetStaff(BranchData::GetStaff(5));
  const std::string theirs = Sale("9", other, 1000);
  StateManager::SetStaff(BranchData::GetStaff(ManagerID));
  // The page is loaded and the row selected as the manager, because a member without the right to
  // view all rows would not have it in the list. The trainee takes over just before the click, so
  // it is the button's own check that is tested.
  Shown();
  Select(theirs);
  StateManager::SetStaff(BranchData::GetStaff(5));
  ScopedPresenter presenter;
  // With the prompt closed no permission is granted, and the click must end without touching the
  // record.
  presenter->Then(ScriptedPresenter::Closed());  // the passcode prompt, closed
  Run(page->VoidClickAsync());
  EXPECT_EQ(Stored(theirs).value("Status", ""), "Approved");
}

TEST_F(CardTransactionsTest, ASecondReturnIsRefusedByTheServer) {
  const std::string ref = Sale("1", Nick(ManagerID), 1000);
  // Only the status is changed, so both returns carry the reference of the same sale. The first
  // marks that sale as returned, and the mark is what the second one runs into.
  auto returned = Json::parse(Server().CardTransactions().back());
  returned["Status"] = "Return";
  EXPECT_TRUE(CO::ReturnTransaction(*CO::ReadRecord<CreditTransactionNew>(returned.dump())));
  EXPECT_FALSE(CO::ReturnTransaction(*CO::ReadRecord<CreditTransactionNew>(returned.dump())));
  EXPECT_TRUE(Stored(ref).value("IsReturned", false));
}

TEST_F(CardTransactionsTest, ARefundGoesToThisTerminalsCardTerminalAndNothingBelowACent) {
  // The selected row was paid elsewhere: the refund still goes to the settings' terminal.
  const std::string elsewhere = Row("1", Nick(ManagerID), {{"TerminalIP", "10.9.9.9"}, {"CreditTerminalType", "dejavoo"}});
  Shown();
  Select(elsewhere);
  {
    ScopedPresenter presenter;
    // An amount of 0 is confirmed with the primary button, so it is the amount and not a cancel
    // that stops the refund. Both terminal types are checked for requests.
    presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("0")));
    Run(page->RefundClickAsync());
    EXPECT_EQ(TerminalPosts("/api/pax/refund") + TerminalPosts("/api/dejavoo/refund"), 0);
  }
  ScopedPresenter presenter;
  presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("1250")));
  Run(page->RefundClickAsync());
  EXPECT_EQ(TerminalPosts("/api/pax/refund"), 1);
  EXPECT_EQ(TerminalPosts("/api/dejavoo/refund"), 0);
  for (const auto& r : companion.Requests())
    if (r.Path == "/api/pax/refund") {
      EXPECT_EQ(Json::parse(r.Body).value("terminalIP", ""), PaxIP);
    }
  EXPECT_EQ(Stored("Refund", 0), 1);
  PeripheralService::WaitForJobs(std::chrono::seconds(5));
  EXPECT_EQ(PrintPaths().back(), "printv2/credit/transaction");
}

// A void, a return and a refund the terminal did while the order server refused the record: kept
// over a restart, shown, recorded later without the terminal being asked again.
TEST_F(CardTransactionsTest, WorkTheServerRefusedIsKeptAndRecordedLaterWithoutTheTerminal) {
  struct Case {
    const char* what;
    const char* serverPath;
    const char* terminalPath;
    bool refund;
  };
  const Case cases[] = {
      {"void", "/api/CreditCard/void", "/api/pax/void", false},
      {"refund", "/api/CreditCard/refund", "/api/pax/refund", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ref = Sale("1", Nick(ManagerID), 1000);
    Shown();
    Select(ref);
    // No limit is given, so the server refuses the first record and the repeated one alike until
    // the faults are cleared further down.
    Server().InjectFault("POST", c.serverPath, Fault::Refuse(500, "down"));
    const int terminalBefore = TerminalPosts(c.terminalPath);
    const std::size_t printsBefore = companion.PrintJobs().size();
    {
      ScopedPresenter presenter;
      if (c.refund) {
        presenter->Then(ScriptedPresenter::Button(DiagResult::Primary, std::string("400")));
      } else {
        presenter->Then(Yes());  // the question
      }
      presenter->Then(Yes());       // record again? (refused again)
      // Declining another try ends the click with the work kept. By then the terminal was asked
      // once and the server twice.
      presenter->Then(No());
      Run(c.refund ? page->RefundClickAsync() : page->VoidClickAsync());
    }
    EXPECT_EQ(TerminalPosts(c.terminalPath) - terminalBefore, 1);
    EXPECT_EQ(CardWork::AllKept().size(), 1u);
    PeripheralService::WaitForJobs(std::chrono::seconds(5));
    EXPECT_EQ(companion.PrintJobs().size(), printsBefore);  // no receipt without a stored record
    if (!c.refund) {
      EXPECT_EQ(Stored(ref).value("Status", ""), "Approved");
      Shown();  // a visit later: the row says it is not recorded
      // The server still lists the sale as "Approved", so the kept entry is the only sign on this
      // later visit that the terminal has voided it.
      EXPECT_TRUE(VM::GetInstance()->IsNotRecorded(ref));
    }

    // A restart: new page and view model, the same journal file.
    page.reset();
    // Resetting the view model drops what it held in memory, so whatever is recorded from here on
    // can only have come from the journal file.
    VM::ResetForTests();
    Server().ClearFaults();
    Shown();
    Select(ref);
    {
      ScopedPresenter presenter;
      // The refund button first posts the kept record and then goes on to ask for a new amount;
      // closing that prompt keeps a second refund from starting. The void click needs no answer,
      // because it only finishes the void already done.
      if (c.refund) presenter->Then(ScriptedPresenter::Closed());  // the amount prompt after the record
      Run(c.refund ? page->RefundClickAsync() : page->VoidClickAsync());
    }
    EXPECT_EQ(TerminalPosts(c.terminalPath) - terminalBefore, 1);  // never again
    EXPECT_TRUE(CardWork::AllKept().empty());
    if (c.refund) {
      EXPECT_EQ(Stored("Refund", 0), 1);
    } else {
      EXPECT_EQ(Stored(ref).value("Status", ""), "Void");
    }
  }
}

// The order manager's card peers over the real clients.
class ClientPeers final : public IOrderManagerPeers {
 public:
  void ShowCloverWelcome() override {}
  void WriteCloverDisplay(const std::shared_ptr<Order>&) override {}
  std::vector<std::shared_ptr<CreditTransactionNew>> GetCreditTransactions(const OptString& orderID) override {
    // Without an order id the open transactions are returned instead of an empty list.
    return orderID ? CO::GetCreditTransactions(orderID) : CO::GetOpenCreditTransactions();
  }
  std::shared_ptr<CreditTransactionNew> VoidTransaction(const OptString& ref) override { return CO::VoidTransaction(ref); }
  std::shared_ptr<CreditTransactionNew> ReturnTransaction(const CreditTransactionNew& t) override {
    return CO::ReturnTransaction(t);
  }
  bool VoidCC(const CreditTransactionNew& t) override { return CP::VoidCC(t); }
  QCoro::Task<std::shared_ptr<TransactionResponse>> ReturnCCAsync(const CreditTransactionNew& t) override {
    return CP::ReturnCCAsync(t);
  }
  void Print(const CreditTransactionNew& t, const Decimal& subtotal, const Decimal& tax, bool overridePrint) override {
    // The printer client takes a shared pointer, so the transaction is copied, and the print job
    // does not depend on the caller's object.
    CommunicationPrinter::Print(std::make_shared<CreditTransactionNew>(t), subtotal, tax, overridePrint);
  }
};

TEST_F(CardTransactionsTest, AnOrdersVoidKeepsARefusedRecordAndRecordsItNextTime) {
  // The peers are static and shared by all tests, so the earlier ones are kept here and put back
  // at the end.
  const auto previous = OrderManager::SetPeers(std::make_shared<ClientPeers>());
  const std::string ref = Sale("1", Nick(ManagerID), 1000);
  const auto row = CO::ReadRecord<CreditTransactionNew>(Stored(ref).dump());
  ASSERT_TRUE(row);
  Server().InjectFault("POST", "/api/CreditCard/void", Fault::Refuse(500, "down"));
  // False means that the void is not complete as a whole, although the terminal has already done
  // its part; that part is what the journal keeps.
  EXPECT_FALSE(QCoro::waitFor(OrderManager::VoidCCAsync(row)));
  EXPECT_EQ(CardWork::AllKept().size(), 1u);
  Server().ClearFaults();
  // The same row is passed again. The kept entry is found first, so only the server's record is
  // sent: one terminal request serves both calls, and the entry is gone once the server has
  // accepted it.
  EXPECT_TRUE(QCoro::waitFor(OrderManager::VoidCCAsync(row)));
  EXPECT_EQ(TerminalPosts("/api/pax/void"), 1);
  EXPECT_EQ(Stored(ref).value("Status", ""), "Void");
  EXPECT_TRUE(CardWork::AllKept().empty());
  OrderManager::SetPeers(previous);
}

}  // namespace
}  // namespace velk
