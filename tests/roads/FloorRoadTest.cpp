// The floor plan while things change under it: the floor reloaded while the tapped table's
// passcode is asked (another terminal's LAN floor message, a sealed datagram as the receiver
// hands it on) still seats that table; and the editor's menu opens at the table tapped.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRectF>

#include <nlohmann/json.hpp>

#include "RoadHarness.h"
#include "model/Globals.h"
#include "services/Aes.h"
#include "services/UDPEventManager.h"

namespace velk::roads {
namespace {

class FloorRoad : public Road {
 protected:
  // How many times the floor was fetched from the order server so far.
  int FloorReads() {
    int n = 0;
    for (const auto& r : Orders().Requests())
      n += r.Method == "GET" && r.Path.rfind("/api/Floor/", 0) == 0 && r.Path != "/api/Floor/tables";
    return n;
  }
  void TearDown() override {
    UDPEventManager::ResetForTests();
    Road::TearDown();
  }
  // Another terminal's FLOORPLAN message arrives; waits for the floor plan's reload it brings.
  void FloorMessageAndWaitForReload() {
    if (key_.empty()) {
      key_ = Aes::RandomBytes(32);
      UDPEventManager::SetKeyForTests(key_);
    }
    const QString stamp =
        QDateTime::currentDateTime().addMSecs(++sent_).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const nlohmann::json payload = {{"CompanyID", Cloud().CompanyID()},
                                    {"Targets", nlohmann::json::array({Globals::UniqueID()})},
                                    {"UpdateType", "FLOORPLAN"},
                                    {"Data", nullptr},
                                    {"Beep", false},
                                    {"Timestamp", stamp.toStdString()}};
    const int before = FloorReads();
    UDPEventManager::ProcessUDPEvent(Aes::SealMessage(payload.dump(), key_));
    ASSERT_TRUE(WaitFor([&] { return FloorReads() > before; }, "the floor reloaded"));
  }

 private:
  std::vector<uint8_t> key_;
  int sent_ = 0;
};

TEST_F(FloorRoad, AReloadWhileThePasscodeIsAskedStillSeatsTheTappedTable) {
  OpenFloorPlan();
  TapTable(QStringLiteral("T3"));
  ASSERT_TRUE(WaitForItem(QStringLiteral("passcodeDialog")));
  // The floor comes again twice under the open prompt.
  FloorMessageAndWaitForReload();
  FloorMessageAndWaitForReload();
  EnterPasscode();
  // The guests are asked for the table tapped, and the order is made there.
  ASSERT_TRUE(WaitForItem(QStringLiteral("inputDialog")));
  TapKeys(QStringLiteral("2"));
  Tap(QStringLiteral("confirmBtn"));
  ASSERT_TRUE(WaitForState(POS_STATE::ORDER));
  const auto order = StandinOrder(HeldOrderID());
  ASSERT_TRUE(order);
  EXPECT_EQ(order->TableName.value_or(""), "T3");
  EXPECT_EQ(order->NumOfGuest(), 2);
}

TEST_F(FloorRoad, TheEditMenuOpensBesideTheTappedTable) {
  OpenFloorPlan();
  Tap(QStringLiteral("floorEditButton"));
  EnterPasscodeIfAsked(QStringLiteral("floorEditSaveButton"));
  for (const QString name : {QStringLiteral("T7"), QStringLiteral("B2")}) {
    SCOPED_TRACE(name.toStdString());
    TapTable(name);
    ASSERT_TRUE(WaitForItem(QStringLiteral("floorEditMenu")));
    QQuickItem* table = FloorTable(name);
    QQuickItem* menu = Find(QStringLiteral("floorEditMenu"));
    ASSERT_TRUE(table && menu);
    const QRectF t = table->mapRectToScene(QRectF(0, 0, table->width(), table->height()));
    const QRectF m = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    // Beside the table, level with it, wholly in the window.
    EXPECT_TRUE(qAbs(m.left() - t.right()) <= 16 || qAbs(t.left() - m.right()) <= 16)
        << "menu " << m.left() << ".." << m.right() << ", table " << t.left() << ".." << t.right();
    EXPECT_LT(m.top(), t.bottom());
    EXPECT_GT(m.bottom(), t.top());
    EXPECT_TRUE(QRectF(0, 0, Window()->width(), Window()->height()).contains(m));
    EXPECT_TRUE(Shows(name));
    if (name == QStringLiteral("T7")) Screenshot(QStringLiteral("floor-edit-menu"));
    Tap(QStringLiteral("floorEditMenuClose"));
    ASSERT_TRUE(WaitFor([&] { return !Find(QStringLiteral("floorEditMenu")); }, "the menu closed"));
  }
}

}  // namespace
}  // namespace velk::roads
