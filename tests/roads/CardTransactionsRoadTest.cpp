// The end of the day by taps: a tip typed on a card transaction and sent, a transaction voided,
// the batch closed with its summary, and the close-out with its preview and print.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include "RoadHarness.h"

namespace velk::roads {
namespace {

using Json = nlohmann::json;

class CardTransactionsRoad : public Road {
 protected:
  // A card sale the order server recorded for the signed-in manager, taken at a terminal address
  // of no card-terminal kind (so the terminal steps succeed without a request).
  void AddSale(const std::string& invoice, const std::string& reference) {
    Orders().AddCardTransaction(Json{{"POSReferenceNumber", reference},
                                     {"InvoiceNumber", invoice},
                                     {"ServerName", "Alex"},
                                     {"SaleAmount", "20.00"},
                                     {"TipAmount", "0.00"},
                                     {"TotalAmount", "20.00"},
                                     {"AuthCode", "AP" + invoice},
                                     {"CardNum", "************4242"},
                                     {"CardType", "VISA"},
                                     {"TerminalIP", "10.0.0.7"},
                                     {"TransactionTime", DateTime::Now().ToString("yyyy-MM-ddTHH:mm:ss")}}
                                    .dump());
  }
  Json Stored(const std::string& reference) {
    for (const auto& text : Orders().CardTransactions()) {
      const Json t = Json::parse(text);
      if (t.value("POSReferenceNumber", "") == reference) return t;
    }
    return Json();
  }
  // The print service renders the report as a receipt-wide picture.
  void RenderReports() {
    QImage picture(576, 720, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    const char* lines[] = {"CLOSE OUT", "Lakeside Noodle House", "", "Orders            2", "Card sales   $40.00",
                           "Card tips      $5.00", "Voids           $20.00", "Total          $25.00"};
    int y = 48;
    for (const char* line : lines) {
      painter.drawText(32, y, QString::fromLatin1(line));
      y += 40;
    }
    painter.end();
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    Companion().SetCloseoutImage(png.data().toBase64().toStdString());
  }
  bool Printed(const std::string& path) {
    for (const auto& job : Companion().PrintJobs())
      if (job.Path == path) return true;
    return false;
  }
  void OpenFromMore(const QString& entry) {
    Tap(QStringLiteral("moreButton"));
    Tap(entry);
  }
};

TEST_F(CardTransactionsRoad, ATipAVoidTheBatchAndTheCloseOut) {
  AddSale("101", "R-101");
  AddSale("102", "R-102");
  RenderReports();

  OpenFromMore(QStringLiteral("transactionsEntry"));
  EnterPasscodeIfAsked(QStringLiteral("ccTransactionList"));
  ASSERT_TRUE(WaitForState(POS_STATE::CCTRANSACTION));
  ASSERT_TRUE(WaitForItem(QStringLiteral("ccRow_101")));
  Screenshot(QStringLiteral("card-transactions-open"));

  // The tip: a row, 5.00 on the keypad, Tip adjust.
  Tap(QStringLiteral("ccRow_101"));
  TapKeys(QStringLiteral("500"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("ccTipAmount")) == Money(Decimal(5)); }, "the tip typed"));
  Tap(QStringLiteral("ccTipAdjustButton"));
  ASSERT_TRUE(WaitFor([&] { return Stored("R-101").value("Status", "") == "Tip Adjust"; }, "the tip sent"));
  EXPECT_EQ(Decimal::Parse(Stored("R-101").value("TipAmount", Json(0)).dump()), Decimal(5));

  // A void of the other row: the question, Yes.
  ASSERT_TRUE(WaitForItem(QStringLiteral("ccRow_102")));
  Tap(QStringLiteral("ccRow_102"));
  Tap(QStringLiteral("ccVoidButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitFor([&] { return Stored("R-102").value("Status", "") == "Void"; }, "the void recorded"));

  // The batch: the question, then the summary above the overlay.
  Tap(QStringLiteral("ccBatchButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("batchSummaryDialog")));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("batchSummaryCount")) == QStringLiteral("1"); },
                      "the summary's count (the void is not counted)"));
  EXPECT_EQ(TextOf(QStringLiteral("batchSummaryTips")), Money(Decimal(5)));
  Screenshot(QStringLiteral("batch-summary"));
  Tap(QStringLiteral("batchSummaryCloseButton"));
  ASSERT_TRUE(WaitFor([&] { return Printed("printv2/credit/batch"); }, "the batch report printed"));
  EXPECT_TRUE(Stored("R-101").value("IsBatchClosed", false));

  // The day's list.
  Tap(QStringLiteral("ccPrevDateButton"));
  Tap(QStringLiteral("ccNextDateButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("ccRow_101")));
  Screenshot(QStringLiteral("card-transactions-day"));

  // The close-out: the preview, Close out, the report printed.
  OpenFromMore(QStringLiteral("closeOutEntry"));
  EnterPasscodeIfAsked(QStringLiteral("closeoutButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::CLOSEOUT));
  ASSERT_TRUE(WaitForItem(QStringLiteral("closeoutButton")));
  // The report's picture comes from the companion after the page is shown.
  ASSERT_TRUE(WaitFor(
      [&] {
        const QQuickItem* preview = Find(QStringLiteral("closeoutPreview"));
        return preview && preview->property("hasImage").toBool();
      },
      "the close-out preview's picture"));
  Screenshot(QStringLiteral("closeout-eod"));
  Tap(QStringLiteral("closeoutButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitFor([&] { return Printed("print/closeout"); }, "the close-out report printed"));
  Tap(QStringLiteral("closeoutShiftButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("closeoutStaffBox")));
  Screenshot(QStringLiteral("closeout-shift"));
}

}  // namespace
}  // namespace velk::roads
