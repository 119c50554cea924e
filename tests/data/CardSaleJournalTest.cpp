// The card-sale journal: one entry per order in a private file that a failed write leaves whole
// and that a fresh journal (a restart) reads back; an unreadable file is moved aside.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "data/CardSaleJournal.h"
#include "model/LocalFolder.h"
#include "model/TelemetryService.h"

namespace velk {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
    fs::remove(CardSaleJournal::Local().File());
    sink = std::make_shared<RecordingTelemetrySink>();
    TelemetryService::SetSink(sink);
  }
  void TearDown() override {
    SetRenameFunctionForTests(nullptr);
    TelemetryService::SetSink(nullptr);
  }
  std::shared_ptr<RecordingTelemetrySink> sink;
};

TEST_F(CardSaleJournalTest, KeepsOneEntryPerOrderThatAFreshJournalReadsBack) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  journal.KeepReference("o1", "1111", Decimal::Parse("1.35"));
  journal.KeepReference("o2", "2222", Decimal());
  // The approved sale replaces the order's reference entry and keeps its reference.
  journal.KeepRecord("o1", Approved("1111", "51.35"));
  journal.KeepReference("o2", "3333", Decimal());

  // After a restart: another journal object on the same file.
  const CardSaleJournal restarted(CardSaleJournal::Local().File());
  const auto entries = restarted.Entries();
  ASSERT_EQ(entries.size(), 2u);
  const auto o1 = restarted.Find("o1");
  ASSERT_TRUE(o1 && o1->Record);
  EXPECT_EQ(o1->Reference, "1111");
  EXPECT_EQ(o1->Surcharge, Decimal::Parse("1.35"));
  EXPECT_EQ(o1->Record->TotalAmount, Decimal::Parse("51.35"));
  EXPECT_EQ(o1->Record->AuthCode, "AP1");
  EXPECT_EQ(o1->Record->CardNum, "************4242");
  const auto o2 = restarted.Find("o2");
  ASSERT_TRUE(o2);
  EXPECT_EQ(o2->Reference, "3333");
  EXPECT_FALSE(o2->Record);

  restarted.Drop("o1");
  restarted.Drop("unknown");
  EXPECT_FALSE(journal.Find("o1"));
  EXPECT_TRUE(journal.Find("o2"));
}

TEST_F(CardSaleJournalTest, TheFileIsPrivateAndAFailedWriteLeavesItWhole) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  journal.KeepReference("o1", "1111", Decimal());
  struct stat st {};
  ASSERT_EQ(::stat(journal.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string before = ReadAll(journal.File());

  SetRenameFunctionForTests([](const char*, const char*) {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_THROW(journal.KeepRecord("o1", Approved("1111", "10.00")), std::system_error);
  EXPECT_THROW(journal.Drop("o1"), std::system_error);
  SetRenameFunctionForTests(nullptr);

  EXPECT_EQ(ReadAll(journal.File()), before);
  for (const auto& item : fs::directory_iterator(journal.File().parent_path()))
    EXPECT_EQ(item.path().filename().string().find(CardSaleJournal::FileName + std::string(".tmp")), std::string::npos)
        << item.path();
  const auto kept = journal.Find("o1");
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->Record);
}

TEST_F(CardSaleJournalTest, AnUnreadableFileIsMovedAsideAndReported) {
  const CardSaleJournal journal = CardSaleJournal::Local();
  {
    std::ofstream out(journal.File(), std::ios::binary);
    out << "{\"Entries\": [{\"OrderID\": \"o1\", \"Reference\": ";  // cut off mid-write by hand
  }
  EXPECT_FALSE(journal.Find("o1"));
  EXPECT_FALSE(fs::exists(journal.File()));
  int aside = 0;
  for (const auto& item : fs::directory_iterator(journal.File().parent_path()))
    if (item.path().filename().string().rfind(std::string(CardSaleJournal::FileName) + ".unreadable-", 0) == 0) ++aside;
  EXPECT_EQ(aside, 1);
  const auto events = sink->Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Name, "Payment");

  journal.KeepReference("o2", "2222", Decimal());
  EXPECT_TRUE(journal.Find("o2"));
}

TEST(CardSaleEntry, IsAmongThePaymentsByTheRecordsReferenceElseTheSales) {
  const auto payment = [](const char* reference) {
    auto p = std::make_shared<PaymentDetail>();
    p->POSReferenceNumber = reference;
    return p;
  };
  const std::vector<std::shared_ptr<PaymentDetail>> payments{nullptr, payment("A"), payment("B")};
  CardSaleEntry entry;
  entry.Reference = "B";
  EXPECT_TRUE(entry.IsAmong(payments));
  // The terminal's record names the reference the order server lists.
  entry.Record = std::make_shared<CreditTransactionNew>(Approved("C", "1.00"));
  EXPECT_FALSE(entry.IsAmong(payments));
  entry.Record->POSReferenceNumber = "A";
  EXPECT_TRUE(entry.IsAmong(payments));
  EXPECT_FALSE(CardSaleEntry{}.IsAmong({payment("")}));
}

}  // namespace
}  // namespace velk
