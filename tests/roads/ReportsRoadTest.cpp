// The orders overview, the summary report and the payouts by taps: today's orders, a paid order
// voided with a reason (the drawer opens for its cash), another reopened and opened on the
// order page; the summary narrowed by an order-type filter; a payout of 10.00 recorded and
// found in the day's history.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RoadHarness.h"
#include "data/BranchData.h"
#include "model/Reports.h"
#include "services/CommunicationOrder.h"

namespace velk::roads {
namespace {

// Used to put a line on an order directly at the server, without taps.
constexpr int Pancake = 1002;  // Scallion Pancake

class ReportsRoad : public Road {
 protected:
  // A paid order of cash, on another terminal, made today.
  std::string PaidOrder(const char* type) {
    // The steps depend on their order: the line gives the order its total, the total is read back
    // to pay it exactly, and the lock goes last so that this terminal can take the order.
    const std::string id = Orders().CreateOrder("OTHER", type);
    Orders().AddLine(id, Pancake);
    const auto order = StandinOrder(id);
    Orders().AddPayment(id, "cash", Cents(order->TotalAmount()));
    Orders().Unlock("OTHER");
    return id;
  }
  // An unknown order and one without a status both give an empty string, so polls can compare the
  // result without a null check.
  std::string StatusOf(const std::string& id) const {
    const auto order = StandinOrder(id);
    return order ? order->OrderStatus.value_or("") : std::string();
  }
  // Taps the row of the selection dialog that shows `text`.
  void TapSelectionRow(const QString& text) {
    QQuickItem* hit = nullptr;
    WaitFor(
        [&] {
          // The row's whole text must match, so a reason that merely contains another one is not
          // taken for it.
          for (QQuickItem* row : FindAll(QStringLiteral("selectionRow")))
            if (row->property("text").toString() == text) return (hit = row) != nullptr;
          return false;
        },
        "the row \"" + text.toStdString() + "\"");
    if (hit) TapItem(hit, QStringLiteral("row \"%1\"").arg(text));
  }
  void OpenMore() {
    Tap(QStringLiteral("moreButton"));
    // The entries are in this grid, so the callers tap one only after waiting for it.
    WaitForItem(QStringLiteral("moreGrid"));
  }
};

// Uses two paid orders, since a void and a reopen each start from "paid" and leave the order in a
// different state.
TEST_F(ReportsRoad, OverviewVoidsOneOrderAndReopensAnother) {
  const std::string voided = PaidOrder("to go");
  const std::string reopened = PaidOrder("pickup");
  // Makes sure the payment covered the order, because the void below has to act on a paid one.
  ASSERT_EQ(StatusOf(voided), "paid");
  Tap(QStringLiteral("ordersButton"));
  EnterPasscodeIfAsked(QStringLiteral("overviewOrderList"));
  ASSERT_TRUE(WaitForState(POS_STATE::DTW));
  Tap(QStringLiteral("overviewDateRangeButton"));
  // Option 1 is today's range, as the text awaited next shows.
  Tap(QStringLiteral("overviewDateRange_1"));
  ASSERT_TRUE(WaitForText(QStringLiteral("Today")));
  ASSERT_TRUE(WaitForItem(QStringLiteral("overviewOrder_") + QString::fromStdString(voided)));
  Screenshot(QStringLiteral("orders-overview"));

  // The void: the question, a reason, then the order is void and the drawer opens for its cash.
  const int drawer = Companion().DrawerOpenings();
  Tap(QStringLiteral("overviewOrder_") + QString::fromStdString(voided));
  Tap(QStringLiteral("orderPreviewVoidButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  // The question and the reason list both close with a button of this name, so each dialog is
  // awaited before its tap.
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("selectionDialog")));
  // The reason comes from the branch's own list, so the test does not depend on its wording.
  const auto reasons = BranchData::GetVoidReasons();
  ASSERT_FALSE(reasons.empty());
  TapSelectionRow(QString::fromStdString(*reasons.front()));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitFor([&] { return StatusOf(voided) == "void"; }, "the order voided"));
  // Compared with the count taken before the void, so earlier openings do not matter; exactly one
  // more is expected.
  ASSERT_TRUE(WaitFor([&] { return Companion().DrawerOpenings() == drawer + 1; }, "the drawer opened"));
  // The lock is released separately from the status change, so it is awaited before the next order
  // is worked on.
  ASSERT_TRUE(WaitFor([&] { return !Orders().LockHolder(voided); }, "the voided order let go"));

  // The reopen: the question, then the order is open again; its row opens it on the order page.
  Tap(QStringLiteral("overviewOrder_") + QString::fromStdString(reopened));
  Tap(QStringLiteral("orderPreviewReopenButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  Tap(QStringLiteral("okBtn"));
  ASSERT_TRUE(WaitFor([&] { return StatusOf(reopened) == "open"; }, "the order reopened"));
  ASSERT_TRUE(WaitFor([&] { return !Orders().LockHolder(reopened); }, "the reopened order let go"));
  // The row is tapped again to bring up the preview of the order, now open, with its button to the
  // order page.
  Tap(QStringLiteral("overviewOrder_") + QString::fromStdString(reopened));
  Tap(QStringLiteral("orderPreviewOpenButton"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  EXPECT_EQ(HeldOrderID(), reopened);
}

// Goes only as far as the panel's phone field appearing; nothing is searched for.
TEST_F(ReportsRoad, OverviewSearchPanel) {
  PaidOrder("to go");
  Tap(QStringLiteral("ordersButton"));
  EnterPasscodeIfAsked(QStringLiteral("overviewOrderList"));
  ASSERT_TRUE(WaitForState(POS_STATE::DTW));
  Tap(QStringLiteral("overviewSearchToggle"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("overviewPhoneSearch")));
  Screenshot(QStringLiteral("orders-overview-search"));
}

TEST_F(ReportsRoad, SummaryNarrowedByOrderType) {
  // The day starts at the last close-out, which the order server holds.
  ASSERT_TRUE(CommunicationOrder::DoCloseout());
  // Two cash payouts of the day.
  for (const char* amount : {"10.00", "4.25"}) {
    // The payouts go straight to the order server; entering one by taps is covered by
    // PayoutRecordedAndListed.
    Payout payout(std::string("Alex"));
    payout.PayoutCategory = "Supplies";
    payout.Amount = *Decimal::TryParse(amount);
    ASSERT_TRUE(CommunicationOrder::CreatePayout(payout));
  }
  // Two types are needed, so that the filter has one order to keep and one to drop.
  const std::string toGo = PaidOrder("to go");
  const std::string delivery = PaidOrder("delivery");
  OpenMore();
  Tap(QStringLiteral("summaryEntry"));
  EnterPasscodeIfAsked(QStringLiteral("summaryOrderList"));
  ASSERT_TRUE(WaitForState(POS_STATE::SUMMARY));
  ASSERT_TRUE(WaitForItem(QStringLiteral("summaryOrderList")));
  // The rows may arrive one after another. Counting before both are there would make `all` too
  // small for the comparison after the filter.
  ASSERT_TRUE(WaitFor([&] { return FindAllStartingWith(QStringLiteral("summaryRow_")).size() >= 2; }, "the rows"));
  const int all = int(FindAllStartingWith(QStringLiteral("summaryRow_")).size());
  Tap(QStringLiteral("summaryFilter_OrderTypeFlyout"));
  Tap(QStringLiteral("summaryOption_OrderTypeFlyout_1"));  // to go
  Tap(QStringLiteral("summaryClose_OrderTypeFlyout"));
  // Only a drop in the count is asked for: with these two orders, 2 rows become 1.
  ASSERT_TRUE(WaitFor([&] { return int(FindAllStartingWith(QStringLiteral("summaryRow_")).size()) < all; }, "the filtered rows"));
  // The filter's button takes over the text of the chosen option.
  EXPECT_EQ(TextOf(QStringLiteral("summaryFilter_OrderTypeFlyout")), QStringLiteral("To Go"));
  Screenshot(QStringLiteral("summary-report"));
  Tap(QStringLiteral("summaryPayoutsTab"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("summaryPayout_1")));
  // 10.00 and 4.25 make 14.25. The exact figure holds only while no other cash payout falls in the
  // day, hence the close-out at the start.
  EXPECT_EQ(TextOf(QStringLiteral("summaryTotal_cash")), QStringLiteral("$14.25"));
  Screenshot(QStringLiteral("summary-payouts"));
  (void)toGo;
  (void)delivery;
}

TEST_F(ReportsRoad, PayoutRecordedAndListed) {
  OpenMore();
  Tap(QStringLiteral("payoutEntry"));
  EnterPasscodeIfAsked(QStringLiteral("payoutForm"));
  ASSERT_TRUE(WaitForState(POS_STATE::PAYOUT));
  ASSERT_TRUE(WaitForItem(QStringLiteral("payoutAmountButton")));
  Tap(QStringLiteral("payoutAmountButton"));
  // The digits count as cents: 1000 reads $10.00.
  TapKeys(QStringLiteral("1000"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("payoutAmountButton")).contains(QStringLiteral("$10.00")); },
                      "the amount on the form"));
  Screenshot(QStringLiteral("payout-entry"));
  Tap(QStringLiteral("payoutRecordButton"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("messageDialog")));
  EXPECT_TRUE(TextOf(QStringLiteral("dialogMessage")).contains(QStringLiteral("$10.00")));
  Tap(QStringLiteral("okBtn"));
  // The amount going back to zero shows that the form has finished with this payout and is ready
  // for another.
  ASSERT_TRUE(WaitFor([&] { return TextOf(QStringLiteral("payoutAmountButton")).contains(QStringLiteral("$0.00")); },
                      "the form started again"));
  ASSERT_TRUE(WaitFor(
      [&] {
        // The receipt is printed on its own time, so the job list is polled and the job is
        // recognised by its path.
        for (const auto& job : Companion().PrintJobs())
          if (job.Path == "printv2/payout") return true;
        return false;
      },
      "the payout receipt"));
  Tap(QStringLiteral("payoutTab_history"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("payoutRow_0")));
  // The history must show the amount typed on the form, which ties the listed row to this payout.
  EXPECT_EQ(TextOf(QStringLiteral("payoutRowAmount_0")), QStringLiteral("$10.00"));
  Screenshot(QStringLiteral("payout-history"));
}

}  // namespace
}  // namespace velk::roads
