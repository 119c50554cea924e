// Card transactions: building from terminal answers, reading from the order server, tips,
// replacement, the batch-summary arithmetic, card brands and the shared-form body.
#include <gtest/gtest.h>

#include "RecordsTestContext.h"
#include "model/CreditTransactions.h"
#include "model/TerminalSetting.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

// Keeps the digits as written, so amounts such as "10.00" can be checked by their text as well as
// by their value.
Decimal D(const char* text) { return Decimal::Parse(text); }

// The sale, tip, total, tax and balance amounts all differ, so a value copied into the wrong
// member shows up. The tax and the two EBT balances are filled so that the tests can tell which
// constructor leaves them out.
TransactionResponse SampleResponse() {
  TransactionResponse r;
  r.TransactionTime = DateTime(2024, 5, 1, 13, 5, 0);
  r.AuthCode = "A1B2";
  r.ECRRefNum = "ref-77";
  r.TransactionNum = "T900";
  r.SaleAmount = D("10.00");
  r.TipAmount = D("2.00");
  r.TotalAmount = D("12.00");
  r.TaxAmount = D("0.80");
  r.CardNum = "************4242";
  r.CardType = "VISA";
  r.TransactionType = "SALE";
  r.TerminalIP = "10.0.0.9";
  r.TerminalPort = "10009";
  r.EBTFoodBalance = D("55.10");
  r.EBTCashBalance = D("3.00");
  return r;
}

// Installs terminal settings with the given card terminal for the test's lifetime.
struct CardTerminal {
  // The old settings are saved in the initializer list, before the body replaces them; read any
  // later, they would already be the new ones.
  explicit CardTerminal(CreditTerminalType type) : previous(Globals::TerminalSettings()) {
    auto settings = std::make_shared<TerminalSetting>();
    settings->CreditTerminalType = type;
    Globals::SetTerminalSettings(settings);
  }
  // Runs even when a failed ASSERT leaves the test early, so the terminal type does not leak into
  // the next test or the next turn of a loop.
  ~CardTerminal() { Globals::SetTerminalSettings(previous); }
  std::shared_ptr<TerminalSetting> previous;
};

// The total is passed in and not derived, so a test can give one that differs from sale plus tip,
// such as 3, 0 and 3.10. The default constructor runs first and stamps its own values, which is
// why callers pin the records before they call this.
std::shared_ptr<CreditTransactionNew> Txn(OptString status, const char* sale, const char* tip, const char* total,
                                          OptString cardType = std::string("Visa")) {
  auto t = std::make_shared<CreditTransactionNew>();
  t->Status = std::move(status);
  t->SaleAmount = D(sale);
  t->TipAmount = D(tip);
  t->TotalAmount = D(total);
  t->CardType = std::move(cardType);
  return t;
}

}  // namespace

TEST(CreditTransactionNew, NewRecordStampsReferenceCashierAndTerminal) {
  test::PinnedRecords pin;
  // Signing in has to come before the record is built, because the constructor takes the cashier's
  // name at that moment.
  pin.SignIn(5, "Ann");
  const CreditTransactionNew t;
  EXPECT_EQ(t.POSReferenceNumber, test::NumberedGuid(1));
  EXPECT_EQ(t.CasherName, "Ann");
  EXPECT_EQ(t.PosName, "Front Register");
  EXPECT_FALSE(t.OrderID);
  EXPECT_TRUE(t.TotalAmount.IsZero());
}

TEST(CreditTransactionNew, ReadingKeepsTheDefaultsForMissingMembers) {
  test::PinnedRecords pin;
  pin.SignIn(5, "Ann");
  // Reading starts from a default-constructed record and then overwrites only what the text names.
  // The stamped register, cashier and reference therefore survive, and the reference is the first
  // pinned GUID.
  const auto bare = Deserialize<std::shared_ptr<CreditTransactionNew>>(R"({"OrderID":"o1","RefNum":"T1"})");
  EXPECT_EQ(bare->PosName, "Front Register");
  EXPECT_EQ(bare->CasherName, "Ann");
  EXPECT_EQ(bare->POSReferenceNumber, test::NumberedGuid(1));
  EXPECT_EQ(bare->TransactionNumber, "T1");

  const auto full = Deserialize<std::shared_ptr<CreditTransactionNew>>(
      R"({"PosName":"Bar","CasherName":"Zed","POSReferenceNumber":"abc","TransactionNumber":"ignored"})");
  EXPECT_EQ(full->PosName, "Bar");
  EXPECT_EQ(full->CasherName, "Zed");
  EXPECT_EQ(full->POSReferenceNumber, "abc");
  EXPECT_FALSE(full->TransactionNumber);  // only the key "RefNum" fills it
}

TEST(CreditTransactionNew, FromTerminalAnswerCopiesWithoutDefaults) {
  test::PinnedRecords pin;
  pin.SignIn(5, "Ann");
  CardTerminal pax(CreditTerminalType::PAX);
  // A Decimal as second argument selects the card constructor, which takes it as the surcharge.
  // The answer's ECRRefNum becomes POSReferenceNumber and its TransactionNum becomes
  // TransactionNumber.
  const CreditTransactionNew card(SampleResponse(), D("0.35"));
  EXPECT_EQ(card.POSReferenceNumber, "ref-77");
  EXPECT_EQ(card.TransactionNumber, "T900");
  EXPECT_EQ(card.CreditCardSurchargeCharge.ToString(), "0.35");
  EXPECT_EQ(card.TotalAmount.ToString(), "12.00");
  EXPECT_EQ(card.CreditTerminalType, "pax");
  EXPECT_TRUE(card.TaxAmount.IsZero());  // not copied
  EXPECT_FALSE(card.CasherName);
  EXPECT_FALSE(card.PosName);
  EXPECT_FALSE(card.EBTType);
  EXPECT_TRUE(card.EBTFoodBalance.IsZero());
  // No GUID was drawn: this path does not stamp a reference of its own that the terminal's would
  // then have to replace.
  EXPECT_EQ(pin.guids, 0);

  // The explicit OptString selects the other overload, which takes the EBT kind. Only this one
  // copies the two balances, and it leaves the surcharge at zero.
  const CreditTransactionNew ebt(SampleResponse(), OptString("food"));
  EXPECT_EQ(ebt.EBTType, "food");
  EXPECT_EQ(ebt.EBTFoodBalance.ToString(), "55.10");
  EXPECT_EQ(ebt.EBTCashBalance.ToString(), "3.00");
  EXPECT_TRUE(ebt.CreditCardSurchargeCharge.IsZero());
}

TEST(CreditTransactionNew, TerminalKindWords) {
  test::PinnedRecords pin;
  // None and the value 9, which has no word, both give an empty string, not an unset one and not
  // an error.
  const std::pair<CreditTerminalType, const char*> rows[] = {
      {CreditTerminalType::Dejavoo, "dejavoo"}, {CreditTerminalType::PAX, "pax"},
      {CreditTerminalType::Clover, "clover"},   {CreditTerminalType::CardConnect, "cardconnect"},
      {CreditTerminalType::None, ""},           {static_cast<CreditTerminalType>(9), ""},
  };
  for (const auto& [type, word] : rows) {
    CardTerminal terminal(type);
    EXPECT_EQ(CreditTransactionNew(SampleResponse(), Decimal()).CreditTerminalType, word);
  }
  // With no settings installed at all the constructor must still work, and the word is again
  // empty.
  Globals::SetTerminalSettings(nullptr);
  EXPECT_EQ(CreditTransactionNew(SampleResponse(), Decimal()).CreditTerminalType, "");
}

TEST(CreditTransactionNew, OfflinePaymentSetsOnlyAmountsTypeAndTime) {
  test::PinnedRecords pin;
  pin.SignIn(5, "Ann");
  // The arguments run total, sale, tip. All three have the same type, so a swapped pair would
  // compile; the different amounts 12, 10 and 2 are what exposes it.
  const CreditTransactionNew t(D("12"), D("10"), D("2"), "Offline Payment");
  EXPECT_EQ(t.TransactionTime, pin.now);
  EXPECT_EQ(t.CardType, "Offline Payment");
  EXPECT_EQ(t.SaleAmount, D("10"));
  EXPECT_EQ(t.TipAmount, D("2"));
  EXPECT_EQ(t.TotalAmount, D("12"));
  EXPECT_FALSE(t.POSReferenceNumber);
  EXPECT_FALSE(t.CasherName);
}

TEST(CreditTransactionNew, SetTipsOnlyOnCardsNotReturned) {
  test::PinnedRecords pin;
  struct Row {
    OptString ebtType;
    bool returned;
    bool changes;
  };
  // An unset and an empty EBT kind both mean a plain card, so the tip may change. A kind such as
  // "food" blocks the change, and so does a returned transaction even on a plain card.
  const Row rows[] = {{std::nullopt, false, true}, {std::string(), false, true}, {std::string("food"), false, false},
                      {std::nullopt, true, false}};
  for (const auto& row : rows) {
    auto t = Txn(std::nullopt, "10", "1", "11");
    t->EBTType = row.ebtType;
    t->IsReturned = row.returned;
    std::vector<std::string> seen;
    t->PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
    t->SetTips(D("3"));
    EXPECT_EQ(t->TipAmount, row.changes ? D("3") : D("1"));
    EXPECT_EQ(t->IsTipsChanged, row.changes);
    EXPECT_EQ(t->TotalAmount, D("11"));  // never recomputed
    // A change raises exactly one notification. IsTipsChanged flips as well but is not announced,
    // and a refused change raises nothing.
    EXPECT_EQ(seen, row.changes ? std::vector<std::string>{"TipAmount"} : std::vector<std::string>{});
  }
}

TEST(CreditTransactionNew, ReplaceNeedsTheSameCodeAndReference) {
  test::PinnedRecords pin;
  auto mine = Txn(std::nullopt, "10", "1", "11");
  mine->AuthCode = "X";
  mine->POSReferenceNumber = "R";
  // Leaves a local tip of 4 marked as changed while the total stays 11, so the later checks can
  // see whether the server's 14 has arrived.
  mine->SetTips(D("4"));
  auto server = Txn("Pending Adjust", "10", "4", "14");
  server->AuthCode = "X";
  server->POSReferenceNumber = "other";
  server->IsBatchClosed = true;

  // The authorization code matches but the reference does not, so nothing is taken over and the
  // local tip stays marked as changed.
  mine->Replace(*server);
  EXPECT_TRUE(mine->IsTipsChanged);
  EXPECT_EQ(mine->TotalAmount, D("11"));

  server->POSReferenceNumber = "R";
  std::vector<std::string> seen;
  mine->PropertyChanged.Subscribe([&](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  mine->Replace(*server);
  EXPECT_FALSE(mine->IsTipsChanged);
  EXPECT_EQ(mine->TipAmount, D("4"));
  EXPECT_EQ(mine->TotalAmount, D("14"));
  EXPECT_EQ(mine->Status, "Pending Adjust");
  EXPECT_TRUE(mine->IsBatchClosed);
  // The order of the notifications is part of the check. TipAmount is announced although both
  // sides already held 4, and the cleared IsTipsChanged is not announced.
  EXPECT_EQ(seen, (std::vector<std::string>{"TipAmount", "TotalAmount", "Status", "IsBatchClosed"}));
}

TEST(CreditTransactionNew, SharedBodyKeepsDeclaredKeysAndRefNum) {
  test::PinnedRecords pin;
  CardTerminal dejavoo(CreditTerminalType::Dejavoo);
  CreditTransactionNew t(SampleResponse(), D("0.35"));
  t.OrderID = "o1";
  t.NumOfGuest = 2;
  // Comparing the whole text fixes the key order as well. Unset members such as Status and PosName
  // are left out, zero amounts are written as 0, and the others keep their digits, as in 10.00.
  // IsTipsChanged does not appear in the body.
  EXPECT_EQ(Serialize(t, Style::Shared),
            R"({"POSReferenceNumber":"ref-77","OrderID":"o1","NumOfGuest":2,"EBTFoodBalance":0,"EBTCashBalance":0,)"
            R"("SaleAmount":10.00,"TipAmount":2.00,"TotalAmount":12.00,"TaxAmount":0,"CreditCardSurchargeCharge":0.35,)"
            R"("AuthCode":"A1B2","RefNum":"T900","CardNum":"************4242","CardType":"VISA",)"
            R"("TransactionType":"SALE","IsBatchClosed":false,"IsReturned":false,)"
            R"("TransactionTime":"2024-05-01T13:05:00","TerminalIP":"10.0.0.9","TerminalPort":"10009",)"
            R"("CreditTerminalType":"dejavoo"})");
  // The object form (card-terminal bodies) does not apply the rename.
  EXPECT_NE(Serialize(t, Style::Object).find(R"("transactionNumber":"T900")"), std::string::npos);
}

TEST(CreditTransactionNew, ToStringListsTheMembers) {
  test::PinnedRecords pin;
  auto t = Txn("Void", "10.50", "1", "11.50");
  t->AuthCode = "X";
  t->IsBatchClosed = true;
  t->TransactionTime = DateTime(2024, 5, 1, 13, 5, 9);
  const std::string text = t->ToString();
  // Searching backwards from position 0 can only match at the start, so this is a prefix check; 0u
  // is the position of that match.
  EXPECT_EQ(text.rfind("CreditTransactionNew\nSaleAmount = 10.50\nTipAmount = 1\nTotalAmount = 11.50\n", 0), 0u);
  EXPECT_NE(text.find("\nAuthCode = X\n"), std::string::npos);
  // An unset member still gets its line here, with nothing after the equals sign, unlike in the
  // shared body.
  EXPECT_NE(text.find("\nNameOnCard = \n"), std::string::npos);
  EXPECT_NE(text.find("\nStatus = Void\nIsBatchClosed = True\nTransactionTime = 5/1/2024 1:05:09 PM\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("\nTerminalPort = \nCreditTerminalType = \n"));
}

TEST(BatchSummaryDetail, VoidsDropOutAndReturnsSubtract) {
  test::PinnedRecords pin;
  // The void counts nowhere. The return contributes its total of 12, not its sale amount of 10, so
  // the line total is 10 + 2 - 12 = 0.
  const BatchSummaryDetail line({Txn(std::nullopt, "10", "2", "12", "Mastercard"), Txn("Void", "10", "2", "12"),
                                 Txn("Return", "10", "2", "12")});
  EXPECT_EQ(line.Count(), 2);
  EXPECT_EQ(line.CardType(), "Mastercard");
  EXPECT_EQ(line.Sale(), D("10"));
  EXPECT_EQ(line.Tip(), D("2"));
  EXPECT_EQ(line.Return(), D("12"));
  EXPECT_EQ(line.Total(), D("0"));
  // The list holds only the counted transactions, so the return moves from index 2 to 1. The
  // ASSERT stops the test before an index that might not exist.
  ASSERT_EQ(line.Transactions().size(), 2u);
  EXPECT_EQ(line.Transactions()[1]->Status, "Return");
}

TEST(BatchSummaryDetail, StatusWordsAreExactAndSumsKeepDigits) {
  test::PinnedRecords pin;
  // A voided first transaction still names the line; "void" and "refund" in other letter case
  // count as sales.
  const BatchSummaryDetail line({Txn("Void", "1", "1", "2", "Amex"), Txn("void", "5.25", "0.75", "6.00"),
                                 Txn("Refund", "3", "0", "3.10"), Txn("refund", "1.00", "0.10", "1.10"),
                                 Txn("Pending Adjust", "2", "0.5", "2.5")});
  EXPECT_EQ(line.CardType(), "Amex");
  EXPECT_EQ(line.Count(), 4);
  // The sales are "void", "refund" and "Pending Adjust": 5.25 + 1.00 + 2 = 8.25, with tips 0.75 +
  // 0.10 + 0.5 = 1.35. "Refund" brings in its total of 3.10, so the line comes to 8.25 + 1.35 -
  // 3.10 = 6.50.
  EXPECT_EQ(line.Sale().ToString(), "8.25");
  EXPECT_EQ(line.Tip().ToString(), "1.35");
  EXPECT_EQ(line.Return().ToString(), "3.10");
  EXPECT_EQ(line.Total().ToString(), "6.50");
}

TEST(BatchSummaryDetail, EmptyListIsOther) {
  // With no first transaction to name the line, the brand falls back to "Other" and the sums stay
  // zero.
  const BatchSummaryDetail line({});
  EXPECT_EQ(line.CardType(), "Other");
  EXPECT_EQ(line.Count(), 0);
  EXPECT_TRUE(line.Sale().IsZero());
  EXPECT_TRUE(line.Total().IsZero());
  EXPECT_TRUE(line.Transactions().empty());
}

TEST(CreditTransaction, CardBrandOfAWord) {
  // The whole word must match, without regard to case and without trimming: "visa" is found, but
  // "Visa Debit", " visa" and "Master Card" with its space all fall to Other.
  const std::pair<OptString, CreditType> rows[] = {
      {"VISA", CreditType::Visa},          {"visa", CreditType::Visa},
      {"Visa Debit", CreditType::Other},   {"Master Card", CreditType::Other},
      {"MasterCard", CreditType::MasterCard}, {"AMEX", CreditType::Amex},
      {"Discover", CreditType::Discover},  {"WeChat", CreditType::Wechat},
      {"venmo", CreditType::Venmo},        {"CITCON", CreditType::Citcon},
      {"", CreditType::Other},             {std::nullopt, CreditType::Other},
      {" visa", CreditType::Other},
  };
  for (const auto& [word, type] : rows) EXPECT_EQ(CreditTransaction::GetCreditType(word), type) << word.value_or("<none>");
}

TEST(CreditTransaction, ConstructorsAndSetterRules) {
  test::PinnedRecords pin;
  pin.SignIn(8, "Cy");
  CardTerminal clover(CreditTerminalType::Clover);
  // The tip is not an argument; the constructor derives it as 12.50 - 10.00 = 2.50.
  CreditTransaction t("inv-1", "1042", "T4", CreditType::Other, D("10.00"), D("12.50"), "Dee", 3);
  EXPECT_EQ(t.CompanyID, "company-3");
  EXPECT_EQ(t.BranchID, "branch-7");
  EXPECT_EQ(t.StaffID, 8);
  EXPECT_EQ(t.PosName, "Front Register");
  EXPECT_EQ(t.CreditTerminalType, CreditTerminalType::Clover);
  EXPECT_EQ(t.GetCCTerminalName(), "clover");
  EXPECT_EQ(t.TipAmount().ToString(), "2.50");
  EXPECT_EQ(t.TotalAmount().ToString(), "12.50");
  EXPECT_EQ(t.CardType(), "Other");
  EXPECT_EQ(t.CardTypeID, CreditType::Other);
  EXPECT_EQ(t.TransactionTime, pin.now);
  EXPECT_EQ(t.ServerName, "Dee");
  EXPECT_EQ(t.GuestNum, 3);

  CreditTransaction visa("inv-2", "1043", "T5", CreditType::Visa, D("8"), D("8"), "Dee", 1);
  // Only Other also sets the card type text. For Visa the text stays unset and the ID alone
  // carries the brand.
  EXPECT_FALSE(visa.CardType());
  EXPECT_EQ(visa.CardTypeID, CreditType::Visa);

  // Setting the tip recomputes the total from the sale, 10.00 + 1.25 = 11.25. Setting the total
  // does not work backwards: the tip stays 1.25 when the total becomes 20.
  t.SetTipAmount(D("1.25"));
  EXPECT_EQ(t.TotalAmount().ToString(), "11.25");
  t.SetTotalAmount(D("20"));
  EXPECT_EQ(t.TipAmount().ToString(), "1.25");
  t.SetCardType("discover");
  EXPECT_EQ(t.CardTypeID, CreditType::Discover);

  // Reading applies the same rules in key order.
  const auto read = Deserialize<std::shared_ptr<CreditTransaction>>(
      R"({"SaleAmount":5,"TipAmount":1,"CardTypeID":4,"CardType":"amex","CreditTerminalType":2})");
  // The text holds no total; it comes from the tip rule as 5 + 1. CardType follows CardTypeID in
  // the text, so the word has the last say on the ID.
  EXPECT_EQ(read->TotalAmount(), D("6"));
  EXPECT_EQ(read->CardTypeID, CreditType::Amex);
  EXPECT_EQ(read->GetCCTerminalName(), "pax");
}

TEST(CardPrintBodies, BatchSummaryPrintCarriesTheMember) {
  test::PinnedRecords pin;
  // Built before anyone signs in, so the name must stay unset; the second body is built after the
  // sign-in and carries it.
  const BatchSummaryPrintRequest nobody({}, DateTime(2024, 5, 1), DateTime(2024, 5, 2));
  EXPECT_FALSE(nobody.StaffName);
  pin.SignIn(1, "Ann");
  const BatchSummaryPrintRequest body({Txn(std::nullopt, "1", "0", "1")}, DateTime(2024, 5, 1), DateTime(2024, 5, 2));
  EXPECT_EQ(body.StaffName, "Ann");
  EXPECT_EQ(body.From, DateTime(2024, 5, 1));
  EXPECT_EQ(body.To, DateTime(2024, 5, 2));
  const std::string text = Serialize(body, Style::Shared);
  // "To" is written ahead of "From", the reverse of the constructor's argument order.
  EXPECT_EQ(text.rfind(R"({"To":"2024-05-02T00:00:00","From":"2024-05-01T00:00:00","StaffName":"Ann","Transactions":[{)", 0),
            0u);
}
