// Barcode scanning on the order page: which characters make a code, the price a code carries,
// what each kind of code adds on the order-server stand-in with the demo branch's barcodes, and
// a scanner's key events reaching the shown page.
#include <gtest/gtest.h>

#include <QTest>

#include "OrderPageFixture.h"
#include "ViewsHarness.h"
#include "views/order/BarcodeScanner.h"

namespace velk {
namespace {

using test::CO;
using test::ScopedPresenter;
using test::ScriptedPresenter;
using test::Typed;

// Feeds the characters and an Enter; the code looked up, if any.
std::optional<std::string> Scan(BarcodeScanner& s, const std::string& text, bool orderValid = true) {
  // The order check is passed as null here because only Enter consults it. Characters that are
  // left out of the code must be reported as handled too.
  for (char c : text) EXPECT_TRUE(s.Scanning(static_cast<unsigned char>(c), nullptr).Handled);
  const auto outcome = s.Scanning(BarcodeScanner::Enter, [&] { return orderValid; });
  EXPECT_EQ(outcome.Handled, orderValid);
  // Enter empties the buffer whether the code is taken, too short or refused, so one scanner can
  // serve a whole row of cases.
  EXPECT_TRUE(s.ScanValue().empty());
  return outcome.Code;
}

TEST(BarcodeScannerTest, ACodeIsTheLettersAndDigitsBeforeEnterAndShortCodesAreDropped) {
  struct Case {
    const char* typed;
    std::optional<std::string> code;
  };
  // Length is counted after other characters are dropped: "a-b-c-d-e" is nine characters typed but
  // five kept, so it gives no code, while "AB-12 3.4" keeps exactly six and passes. Upper and
  // lower case stay as typed.
  const Case cases[] = {
      {"12345", std::nullopt},       {"123456", "123456"},       {"AB-12 3.4", "AB1234"},
      {"a-b-c-d-e", std::nullopt},   {"\tX1y2Z3\x1b", "X1y2Z3"}, {"", std::nullopt},
      {"0217020012349", "0217020012349"},
  };
  BarcodeScanner scanner;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Scan(scanner, c.typed), c.code);
  }
  // A failed order check drops the code and leaves Enter to the page.
  EXPECT_EQ(Scan(scanner, "123456789", false), std::nullopt);
  // The refused code leaves nothing behind: this one comes out alone, not joined to "123456789".
  EXPECT_EQ(Scan(scanner, "987654"), "987654");
}

TEST(BarcodeScannerTest, ThePriceDigitsFollowTheItemsOwnBarcode) {
  struct Case {
    const char* name;
    const char* own;
    const char* code;
    const char* price;
  };
  // After the item's own barcode one character is skipped, the last one is dropped, and the price
  // is what lies between: 0212345 9 1234 9 gives "1234". With eight own digits, 02123459 2 345 9
  // gives "345". With two characters left nothing remains between them. Only thirteen characters
  // from 02 or twelve from 2 carry a price.
  const Case cases[] = {
      {"EAN-13 from 02, seven of the item's", "0212345", "0212345912349", "1234"},
      {"EAN-13 from 02, eight of the item's", "02123459", "0212345923459", "345"},
      {"UPC-A from 2, six of the item's", "212345", "212345912349", "1234"},
      {"UPC-A from 2, seven of the item's", "2123459", "212345923459", "345"},
      {"not from 02", "0312345", "0312345912349", ""},
      {"twelve from 0", "021234", "021234512349", ""},
      {"thirteen from 2", "212345", "2123459123490", ""},
      {"two left", "02123459123", "0212345912349", ""},
      {"letters kept", "0212345", "0212345AB34C9", "B34C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuItem item;
    item.Barcode = c.own;
    EXPECT_EQ(BarcodeScanner::GetPriceFromBarcode(&item, c.code), c.price);
  }
  EXPECT_EQ(BarcodeScanner::GetPriceFromBarcode(nullptr, "0212345912349"), "");
}

class BarcodeScanTest : public test::OrderPageFixture {};

TEST_F(BarcodeScanTest, EachKindOfCodeAddsItsItemOrSaysWhy) {
  struct Case {
    const char* name;
    std::string typed;
    std::vector<DialogAnswer> answers;
    std::optional<int> item;  // the line added
    const char* price;
    std::vector<std::string> infos;
  };
  // Prices have two implied decimals: 0217020012349 holds 1234 before its last digit and adds a
  // line at 12.34. Typed values work the same way, 550 as 5.50 and 125 as a weight of 1.25. A
  // price that is not a number adds no line and shows no message.
  const Case cases[] = {
      {"five characters", "21703", {}, std::nullopt, "", {}},
      {"not found", "999999", {}, std::nullopt, "", {"999999 not found"}},
      {"02 with a price", "0217020012349", {}, 1702, "12.34", {}},
      {"02 with punctuation", "02-17020 0123-49", {}, 1702, "12.34", {}},
      {"2 with a price", "217030912345", {}, 1703, "12.34", {}},
      {"02 with letters for a price", "0217020AB34C9", {}, std::nullopt, "", {}},
      {"a whole EAN", "850003716201", {}, 1801, "9.99", {}},
      {"open price", "0218040012349", {Typed("550")}, 1804, "5.50", {}},
      {"open price cancelled", "0218040012349", {ScriptedPresenter::Closed()}, std::nullopt, "", {}},
      // No scale port: the weight is typed (1.25 lb at the item's own price).
      {"scale", "218030912345", {Typed("125")}, 1803, "18.00", {}},
      {"scale cancelled", "218030912345", {ScriptedPresenter::Closed()}, std::nullopt, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    Infos.clear();
    ScopedPresenter presenter;
    // Starts at -1 so that the later check for 0 also fails when no prompt ever ran.
    int hooksInPrompt = -1;
    for (const auto& a : c.answers)
      presenter->Then([&, a](const DialogRequest&) {
        // Counted while the prompt is being answered: the page must have let go of its key hook by
        // then, so that keys typed into a dialog are not taken for a scan. After the prompt the
        // count must be 1 again.
        hooksInPrompt = OrderPage::ScannerHooks();
        return a;
      });
    for (char ch : c.typed) EXPECT_TRUE(page->ScanKey(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(page->ScanKey(BarcodeScanner::Enter));
    // Waits until as many dialogs were asked as the case has answers and none is open. A case
    // without answers meets this at once, so the short spin after it gives a late line or message
    // time to arrive.
    ASSERT_TRUE(test::SpinUntil([&] { return !DialogManager::IsDialogOpen() && presenter->Requests.size() == c.answers.size(); }));
    test::Spin(std::chrono::milliseconds(20));
    EXPECT_EQ(Infos, c.infos);
    const auto lines = OrderManager::CurrentOrder()->GetAllDetails();
    ASSERT_EQ(lines.size(), c.item ? 1u : 0u);
    if (c.item) {
      EXPECT_EQ(lines[0]->MenuItemID, *c.item);
      EXPECT_EQ(lines[0]->Price, Decimal::Parse(c.price));
      if (*c.item == 1803) {
        EXPECT_EQ(lines[0]->Weight, Decimal::Parse("1.25"));
      }
    }
    if (!c.answers.empty()) {
      EXPECT_EQ(hooksInPrompt, 0);
    }
    EXPECT_EQ(OrderPage::ScannerHooks(), 1);
  }
}

TEST_F(BarcodeScanTest, AScannersKeysOnTheShownPageAddALine) {
  const std::string id = Server().CreateOrder(PosID, "stay");
  ASSERT_TRUE(CO::LockOrder(id));
  std::unique_ptr<test::ShownPage> shown;
  OrderPage* shownPage = test::ShowPage<OrderPage>(shown, "OrderPage.qml");
  ASSERT_TRUE(shownPage);
  // The keys go to the window, not to ScanKey as in the test above, so this also covers the way
  // from the window's key events to the page.
  for (const char c : std::string("0217020012349")) QTest::keyClick(shown->Window(), c);
  QTest::keyClick(shown->Window(), Qt::Key_Return);
  ASSERT_TRUE(test::SpinUntil([&] { return Lines() == 1; }));
  EXPECT_EQ(OrderManager::CurrentOrder()->GetAllDetails().front()->Price, Decimal::Parse("12.34"));
  QQuickItem* nothing = shown->Find("doNothingButton");
  ASSERT_TRUE(nothing);
  EXPECT_TRUE(nothing->hasActiveFocus());
  // Left: the window's keys are the window's again.
  shown.reset();
  // Counts hooks over all windows, so 0 shows that the destroyed page left none attached.
  EXPECT_EQ(WindowKeyHook::AttachedCount(), 0);
  PageRegistry::SetLeaveHandler(nullptr);
}

}  // namespace
}  // namespace velk
