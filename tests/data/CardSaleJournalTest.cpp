// The card-sale journal: one entry per order in a private file that a failed write leaves whole
// and that a fresh journal (a restart) reads back; an unreadable file is moved aside.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "data/CardSaleJournal.h"
#include "model/Globals.h"
#include "model/LocalFolder.h"
#include "model/TelemetryService.h"
#include "model/ToastEvents.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as stored, so two results can be compared for an exact match. A file
// that cannot be opened reads as an empty string rather than raising an error.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The surcharge is fixed at 1.35 whatever the total, so a caller that checks surcharges must keep
// its reference entry in step with that amount.
CreditTransactionNew Approved(const std::string& reference, const char* total) {
  CreditTransactionNew t;
  t.POSReferenceNumber = reference;
  t.AuthCode = "AP1";
  t.CardNum = "************4242";
  t.TotalAmount = Decimal::Parse(total);
  t.CreditCardSurchargeCharge = Decimal::Parse("1.35");
  return t;
}

class CardSaleJournalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Local() leads each test to the same file, so it is deleted first; entries left by an earlier
    // test would upset the counts below. Removing a file that is not there is no error.
    fs::remove(CardSaleJournal::Local().File());
    sink = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink);
  }
  void TearDown() override {
    // The rename hook and the telemetry sink outlive a test object. Resetting the hook here covers
    // a test that stops at a failed ASSERT while its failing rename is still installed, which
    // would make later writes throw.
    SetRenameFunctionForTests(nullptr);
    TelemetryService::SetSink(nullptr);
  }
  // Shared with TelemetryService, so a test can read back what the journal reported.
  std::shared_ptr<RecordingTelemetrySink> sink;
};

TEST_F(CardSaleJournalTest, KeepsOneEntryPerOrderThatAFreshJournalReadsBack) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  journal.KeepReference("o1", "1111", Decimal::Parse("1.35"));
  journal.KeepReference("o2", "2222", Decimal());
  // The approved sale replaces the order's reference entry and keeps its reference.
  journal.KeepRecord("o1", Approved("1111", "51.35"));
  // A second reference for the same order overwrites the first: 2222 gives way to 3333. Four Keep
  // calls on two orders therefore leave two entries.
  journal.KeepReference("o2", "3333", Decimal());

  // After a restart: another journal object on the same file.
  const CardSaleJournal restarted(CardSaleJournal::Local().File());
  const auto entries = restarted.Entries();
  ASSERT_EQ(entries.size(), 2u);
  const auto o1 = restarted.Find("o1");
  // ASSERT rather than EXPECT, because the lines below dereference both the entry and its record.
  ASSERT_TRUE(o1 && o1->Record);
  EXPECT_EQ(o1->Reference, "1111");
  EXPECT_EQ(o1->Surcharge, Decimal::Parse("1.35"));
  EXPECT_EQ(o1->Record->TotalAmount, Decimal::Parse("51.35"));
  EXPECT_EQ(o1->Record->AuthCode, "AP1");
  EXPECT_EQ(o1->Record->CardNum, "************4242");
  const auto o2 = restarted.Find("o2");
  ASSERT_TRUE(o2);
  EXPECT_EQ(o2->Reference, "3333");
  // An entry without a record is a sale whose reference was kept but whose approval was not.
  EXPECT_FALSE(o2->Record);

  restarted.Drop("o1");
  // Dropping an order that has no entry passes quietly, so a caller need not look it up first.
  restarted.Drop("unknown");
  // The drop went through the other object, yet this one sees it: lookups follow the file and not
  // a copy held since construction.
  EXPECT_FALSE(journal.Find("o1"));
  EXPECT_TRUE(journal.Find("o2"));
}

TEST_F(CardSaleJournalTest, TheFileIsPrivateAndAFailedWriteLeavesItWhole) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  journal.KeepReference("o1", "1111", Decimal());
  struct stat st {};
  ASSERT_EQ(::stat(journal.File().c_str(), &st), 0);
  // The mask strips the file type bits from st_mode and leaves the permissions: read and write for
  // the owner, nothing for group or others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string before = ReadAll(journal.File());

  // Stands in for a rename that fails with a full disk, the step at which new contents would take
  // the place of the old file. It reports failure as the system call does, with -1 and errno.
  SetRenameFunctionForTests([](const char*, const char*) {
    errno = ENOSPC;
    return -1;
  });
  // Both ways of changing the file, keeping and dropping, must pass the failure on to the caller
  // instead of hiding it.
  EXPECT_THROW(journal.KeepRecord("o1", Approved("1111", "10.00")), std::system_error);
  EXPECT_THROW(journal.Drop("o1"), std::system_error);
  SetRenameFunctionForTests(nullptr);

  EXPECT_EQ(ReadAll(journal.File()), before);
  // A failed write must also clean up after itself: no temporary file may stay beside the journal.
  for (const auto& item : fs::directory_iterator(journal.File().parent_path()))
    EXPECT_EQ(item.path().filename().string().find(CardSaleJournal::FileName + std::string(".tmp")), std::string::npos)
        << item.path();
  // The entry is still there, so the drop had no effect, and it has no record, so the failed
  // KeepRecord left no trace either.
  const auto kept = journal.Find("o1");
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->Record);
}

TEST_F(CardSaleJournalTest, AnUnreadableFileIsMovedAsideAndReported) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  {
    // The inner block closes the stream, which puts the text on disk before Find reads it.
    std::ofstream out(journal.File(), std::ios::binary);
    out << "{\"Entries\": [{\"OrderID\": \"o1\", \"Reference\": ";  // cut off mid-write by hand
  }
  Globals::SetCurrentResource(ResourceLoader::ForLanguage("en-US"));
  std::vector<std::string> errors;
  // The handler writes to the local vector by reference, so it has to be unsubscribed before the
  // test returns.
  const auto toasts = ToastEvents::ToastEvent.Subscribe([&](const void*, NoticeType type, const std::optional<std::string>& text) {
    if (type == NoticeType::Error) errors.push_back(text.value_or(""));
  });
  // The lookup itself finds the damage, moves the file and raises the toast; no separate check is
  // called.
  EXPECT_FALSE(journal.Find("o1"));
  ToastEvents::ToastEvent.Unsubscribe(toasts);
  Globals::SetCurrentResource(nullptr);
  EXPECT_FALSE(fs::exists(journal.File()));
  std::vector<std::string> aside;
  // rfind with position 0 is a prefix test, so whatever follows the dash in the name does not
  // matter.
  for (const auto& item : fs::directory_iterator(journal.File().parent_path()))
    if (item.path().filename().string().rfind(std::string(CardSaleJournal::FileName) + ".unreadable-", 0) == 0)
      aside.push_back(item.path().filename().string());
  ASSERT_EQ(aside.size(), 1u);
  // Staff are told at once, and where the file went.
  ASSERT_EQ(errors.size(), 1u);
  // The toast must contain the new file name, so that staff can find the moved file.
  EXPECT_NE(errors[0].find(aside[0]), std::string::npos) << errors[0];
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "Payment");

  // The next write starts a new file, so the journal works on after the damage.
  journal.KeepReference("o2", "2222", Decimal());
  EXPECT_TRUE(journal.Find("o2"));
}

TEST_F(CardSaleJournalTest, EachKindOfWorkHasItsOwnKeyAndTheCapCountsEntries) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  // The sale, a void, a refund and a return of one order stand side by side.
  journal.KeepReference("o1", "1111", Decimal());
  for (const char* kind : {CardWorkKind::Void, CardWorkKind::Refund, CardWorkKind::Return})
    journal.KeepWork(kind, "o1", Approved(std::string("R-") + kind, "5.00"));
  const auto of = journal.EntriesOf("o1");
  ASSERT_EQ(of.size(), 4u);
  // Sets collapse duplicates, so a size of four proves that no two entries share a key.
  std::set<std::string> kinds, keys;
  for (const auto& e : of) {
    kinds.insert(e.KindName());
    keys.insert(e.Key());
    EXPECT_EQ(e.OrderOf(), "o1");
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"sale", "void", "refund", "return"}));
  EXPECT_EQ(keys.size(), 4u);
  // A sale's key is the bare order ID, which is how Find("old") below reaches an entry that has no
  // kind.
  EXPECT_EQ(CardSaleJournal::KeyOf(CardWorkKind::Sale, "o1"), "o1");
  // An entry of an earlier file without a kind is a sale.
  {
    // Opening for output truncates the file, so the four entries above are gone and "old" is the
    // sole one left.
    std::ofstream out(journal.File(), std::ios::binary);
    out << R"({"Entries": [{"OrderID": "old", "Reference": "9"}]})";
  }
  ASSERT_TRUE(journal.Find("old"));
  EXPECT_EQ(journal.Find("old")->KindName(), "sale");

  // Full: no new key, whatever the size of what is kept; kept keys can still change and go.
  for (std::size_t i = 1; i < CardSaleJournal::MaxEntries; ++i)
    journal.KeepReference("n" + std::to_string(i), std::to_string(i), Decimal());
  // The loop starts at 1 because "old" already takes a place: 1 + (MaxEntries - 1) = MaxEntries.
  EXPECT_EQ(journal.Entries().size(), CardSaleJournal::MaxEntries);
  EXPECT_THROW(journal.KeepReference("one-more", "x", Decimal()), CardSaleJournal::Full);
  // n1 is already a key, so its entry is replaced and the count stays at the cap.
  EXPECT_NO_THROW(journal.KeepRecord("n1", Approved("1", "1.00")));
  // Dropping one entry frees one place, which the new key then takes.
  journal.Drop("n2");
  EXPECT_NO_THROW(journal.KeepReference("one-more", "x", Decimal()));
}

TEST(CardSaleEntry, IsAmongThePaymentsByTheRecordsReferenceElseTheSales) {
  const auto payment = [](const char* reference) {
    auto p = std::make_shared<PaymentDetail>();
    p->POSReferenceNumber = reference;
    return p;
  };
  // The null element checks that the search passes over missing payments instead of dereferencing
  // them.
  const std::vector<std::shared_ptr<PaymentDetail>> payments{nullptr, payment("A"), payment("B")};
  CardSaleEntry entry;
  entry.Reference = "B";
  EXPECT_TRUE(entry.IsAmong(payments));
  // The terminal's record names the reference the order server lists.
  entry.Record = std::make_shared<CreditTransactionNew>(Approved("C", "1.00"));
  // Once a record is present its reference alone counts: C is not listed, and the entry's own B no
  // longer helps although it is.
  EXPECT_FALSE(entry.IsAmong(payments));
  entry.Record->POSReferenceNumber = "A";
  EXPECT_TRUE(entry.IsAmong(payments));
  EXPECT_FALSE(CardSaleEntry{}.IsAmong({payment("")}));
}

}  // namespace
}  // namespace velk
