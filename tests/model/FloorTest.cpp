// The floor plan's records: grid snapping, placing and turning objects, overlap, the after-read
// hook, table copies, parties and the floor record saved to the cloud.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Floor.h"
#include "model/RecordContext.h"
#include "model/core/Record.h"

using namespace velk;
using json::Deserialize;
using json::Serialize;
using json::Style;

namespace {

// Runs floor records against a fixed clock and predictable ids, so that snapping, copying, reading
// and saving give exact results. The fixture installs a record context for the length of a test;
// records created in that time draw their ids from it, and seat durations are measured against its
// clock. Tests call Watch before changing a record and then compare the collected property names,
// order included. The geometry tests come first, then reading and copying, and last the saved
// record, which depends on the snapped values.
class FloorTest : public ::testing::Test {
 protected:
  FloorTest()
      : scope_([this] {
          auto ctx = RecordContext::Live();
          ctx.Now = [this] { return now; };
          // Makes 31 zeros and a letter from a to f, 32 characters like a real id. The letters
          // cycle, so the seventh id in a test equals the first.
          ctx.NewGuid = [this] { return std::string(31, '0') + char('a' + guids_++ % 6); };
          return ctx;
        }()) {}

  // The context's clock reads this at call time, so a test that assigns it moves the time.
  DateTime now{2024, 6, 1, 20, 0, 0, 0, DateTimeKind::Local};

  // Collects the names a record notifies.
  void Watch(_VelkModelBase& record) {
    // The name arrives as a view and is stored as a string of its own, so it stays valid after the
    // callback returns.
    record.PropertyChanged.Subscribe([this](const _VelkModelBase*, std::string_view n) { seen.emplace_back(n); });
  }
  std::vector<std::string> seen;

 private:
  int guids_ = 0;
  // Declared last, so it is built after the clock and the counter its callbacks use, and is
  // destroyed before them.
  ScopedRecordContext scope_;
};

}  // namespace

// The product is rounded to a whole number and then moved to a grid multiple. 126 leaves 6, more
// than half of 10, and goes up to 130; 125 leaves 5 and goes down to 120. With -126 the remainder
// is -6, which is not above 5, so it is dropped and gives -120. Grid 0 skips the second step.
TEST_F(FloorTest, ScaledValuesSnapToTheGrid) {
  struct Case {
    double scale, value;
    int grid;
    double expected;
  } cases[] = {
      {1, 125, 10, 120},   // exactly half a grid rounds down
      {1, 126, 10, 130},   //
      {1, 124.5, 10, 120},  // rounded to 125 first, then half a grid down
      {1, -7, 10, 0},      //
      {1, -126, 10, -120},  // the remainder keeps the sign of the value
      {2.5, 1, 1, 3},      // halves away from zero
      {2.5, -1, 1, -3},    //
      {0.9, 47, 1, 42},    //
      {1, 33, 0, 33},      // no grid
      {1, 0, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloorDecoration::GetScaledValue(c.scale, c.value, c.grid), c.expected)
        << c.scale << " x " << c.value << " grid " << c.grid;
  }
}

TEST_F(FloorTest, PlacingSizingAndTurningSnapAndNotify) {
  FloorDecoration d;
  Watch(d);
  d.SetLocation(123, 87);
  // X keeps the raw value and the snapped one lives beside it: 123 leaves 3 and goes down, 87
  // leaves 7 and goes up.
  EXPECT_EQ(d.X, 123);
  EXPECT_EQ(d.SnapX, 120);
  EXPECT_EQ(d.SnapY, 90);
  d.SetDimensions(64, 35);
  EXPECT_EQ(d.SnapWidth, 60);
  EXPECT_EQ(d.SnapHeight, 30);
  // A plain field write, which notifies nothing; the single "Rotation" in the expected list comes
  // from SwapWidthHeight.
  d.Rotation = 270;
  d.SwapWidthHeight();
  EXPECT_EQ(d.Width, 35);
  EXPECT_EQ(d.Height, 64);
  EXPECT_EQ(d.SnapWidth, 30);  // snap(35) = 30: half a grid rounds down
  EXPECT_EQ(d.SnapHeight, 60);
  // The swap also adds a quarter turn: 270 + 90 = 360, which wraps to 0.
  EXPECT_EQ(d.Rotation, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"SnapX", "SnapY", "SnapWidth", "SnapHeight", "SnapWidth", "SnapHeight",
                                            "Rotation"}));
}

TEST_F(FloorTest, UpdateWithScaleSnapsSizesAndRoundsPositions) {
  FloorDecoration d;
  // Writing the fields directly leaves the snapped values unset, so the ones checked below come
  // from UpdateWithScale.
  d.Width = 100;
  d.Height = 60;
  d.X = 33;
  d.Y = 47;
  d.UpdateWithScale(0.9);
  EXPECT_EQ(d.Width, 90);
  EXPECT_EQ(d.Height, 50);  // 54 snaps to 50
  EXPECT_EQ(d.X, 30);       // 29.7 rounds to 30
  EXPECT_EQ(d.Y, 42);       // only rounded here...
  EXPECT_EQ(d.SnapY, 40);   // ...and snapped by SetLocation
  EXPECT_EQ(d.SnapWidth, 90);
}

TEST_F(FloorTest, OverlapNeedsMoreThanTouchingEdges) {
  FloorDecoration d;
  // These numbers are already multiples of 10, so the raw and snapped rectangles agree: x from 100
  // to 160, y from 100 to 140.
  d.SetLocation(100, 100);
  d.SetDimensions(60, 40);
  struct Case {
    double x, y, w, h;
    bool hit;
  } cases[] = {
      {160, 100, 20, 20, false},  // touches the right edge
      {40, 100, 60, 40, false},   // touches the left edge
      {100, 140, 60, 10, false},  // touches the bottom edge
      {159, 139, 10, 10, true},   // one unit inside the corner
      {110, 110, 10, 10, true},   // inside
      {0, 0, 500, 500, true},     // around
  };
  for (const auto& c : cases) EXPECT_EQ(d.IsCollision(c.x, c.y, c.w, c.h), c.hit) << c.x << "," << c.y;
}

TEST_F(FloorTest, FloorReadsTablesAndDecorationsWithTheirHooks) {
  // Brushes, normalized rotations and missing ids are derived after the fields have been read, so
  // the checks below cover the hook as well as the parsing.
  const auto floor = Deserialize<std::shared_ptr<FloorSection>>(R"({
    "ID": "f1", "Name": "Main", "Width": 1100, "Height": 700, "OrderIndex": 1, "Color": "#FFFFFF",
    "TableList": [{"ID": "t1", "Name": "T1", "SectionObjectID": 2, "Color": "#FF0000", "Rotation": 450,
                   "TableStatus": "seated", "Guests": 3, "HasQROrder": true, "OrderTotal": 42.50,
                   "SeatTime": "2024-06-01T19:00:00", "Width": 120, "Height": 90},
                  {"Name": "T2", "Color": "", "Rotation": 90}],
    "DecorationList": [{"ID": "d1", "SectionObjectID": 13, "Color": "80102030", "Rotation": 720}]})");
  EXPECT_EQ(floor->Color(), "#FFFFFF");
  EXPECT_EQ(floor->ColorBrush, (Color{0, 0xFF, 0xFF, 0xFF}));  // white floors are drawn transparent
  ASSERT_EQ(floor->TableList.size(), 2u);
  const auto& t1 = *floor->TableList[0];
  EXPECT_EQ(t1.ID, "t1");
  // 450 is a full turn plus 90, and the turn is dropped; the decoration's 720 becomes 0 in the
  // same way.
  EXPECT_EQ(t1.Rotation, 90);
  // Six digits carry no alpha, so it becomes 255. The eight digits of the decoration put alpha
  // first, and the leading # may be absent.
  EXPECT_EQ(t1.ColorBrush, (Color{255, 255, 0, 0}));
  EXPECT_EQ(t1.FormattedTableName(), "T1 (3)");
  EXPECT_TRUE(t1.ShowActionRequired());
  EXPECT_FALSE(t1.IsAvailable());
  EXPECT_EQ(t1.ShortestSide(), 90);
  // The amount keeps the two decimals it was written with, which a binary floating-point number
  // would not.
  EXPECT_EQ(t1.OrderTotal.ToString(), "42.50");
  const auto& t2 = *floor->TableList[1];
  EXPECT_EQ(t2.ID->size(), 32u);  // no id in the reply: the table's own
  // An empty color means no brush at all, which differs from the transparent brush of a white
  // floor.
  EXPECT_FALSE(t2.ColorBrush.has_value());
  EXPECT_EQ(t2.FormattedTableName(), "T2");
  ASSERT_EQ(floor->DecorationList.size(), 1u);
  EXPECT_EQ(floor->DecorationList[0]->Rotation, 0);
  EXPECT_EQ(floor->DecorationList[0]->ColorBrush, (Color{0x80, 0x10, 0x20, 0x30}));

  FloorSection blank;
  EXPECT_FALSE(blank.ColorBrush.has_value());
  // The setter derives the brush by itself, without the record being read from JSON.
  blank.SetColor("#123456");
  EXPECT_EQ(blank.ColorBrush, (Color{255, 0x12, 0x34, 0x56}));
}

TEST_F(FloorTest, TableRenameAndCopy) {
  FloorTable table;
  // The fixture is new for this test, so the constructor takes the first generated id, the one
  // ending in a.
  EXPECT_EQ(table.ID, std::string(31, '0') + "a");
  Watch(table);
  table.UpdateName("T5");
  table.UpdateType("tt-4");
  // The display text is built from the name, so a rename announces both; the type has no dependent
  // text and announces itself alone.
  EXPECT_EQ(seen, (std::vector<std::string>{"Name", "FormattedTableName", "TableTypeID"}));

  table.TableStatus = "seated";
  table.Guests = 4;
  table.SetLocation(200, 100);
  table.SetDimensions(120, 90);
  table.Rotation = 90;
  table.Color = "#00FF00";
  const auto copy = table.CloneAndReset();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->ID, table.ID);
  EXPECT_EQ(copy->ID->size(), 32u);
  // Status and guests belong to the current seating and start over in the copy, while name, type,
  // position, size and rotation are carried across.
  EXPECT_EQ(copy->TableStatus, "available");
  EXPECT_EQ(copy->Guests, 0);
  EXPECT_EQ(copy->Name, "T5");
  EXPECT_EQ(copy->TableTypeID, "tt-4");
  EXPECT_EQ(copy->SnapX, 200);
  EXPECT_EQ(copy->SnapHeight, 90);
  EXPECT_EQ(copy->Rotation, 90);
  EXPECT_EQ(copy->ColorBrush, (Color{255, 0, 255, 0}));  // the copy went through the read hook
  EXPECT_EQ(table.TableStatus, "seated");                // the original is untouched
  EXPECT_EQ(table.Guests, 4);
}

TEST_F(FloorTest, PartyTextsAndStatus) {
  Party empty;
  EXPECT_TRUE(empty.Tables.empty());
  EXPECT_TRUE(empty.Orders.empty());
  EXPECT_EQ(empty.GetPartyNumberString(), "");
  EXPECT_EQ(empty.GetPartyOrderStatus(), "share");
  EXPECT_FALSE(empty.HasOpenOrders());
  // With no name, what remains is the separating space and the size in brackets.
  EXPECT_EQ(empty.FormattedName(), " (0)");

  const auto party = Deserialize<std::shared_ptr<Party>>(R"({
    "ID": "p1", "Name": "Smith", "PartySize": 4, "Tables": ["T1", "T2", "B1"],
    "Orders": [{"OrderNum": "1042 A", "OrderStatus": "paid", "PartySize": 2, "OrderID": "o1"},
               {"OrderNum": "1043", "OrderStatus": "check", "PartySize": 2, "OrderID": "o2"}]})");
  EXPECT_EQ(party->ReadableTableString(), "T1, T2, B1");
  EXPECT_EQ(party->FormattedName(), "Smith (4)");
  // Takes the order number up to its first space, "1042" from "1042 A", with the party's size of
  // 4. The order's own text below uses the order's size of 2.
  EXPECT_EQ(party->OrderNumberName(), "1042 (4)");
  EXPECT_EQ(party->PartyOrderStatus(), "check");
  EXPECT_TRUE(party->HasOpenOrders());
  EXPECT_EQ(party->Orders[1]->FormattedOrderNumber(), "#1043 (2)");
  party->SetPartyNameIfEmpty("Other");
  EXPECT_EQ(party->Name, "Smith");
  empty.SetPartyNameIfEmpty("Walk-in");
  EXPECT_EQ(empty.Name, "Walk-in");

  // The most pressing status wins, whatever the order of the orders.
  const std::pair<std::vector<const char*>, const char*> statuses[] = {
      {{"paid", "sent", "seated"}, "seated"}, {{"check", "sent"}, "sent"}, {{"paid", "check"}, "check"},
      {{"paid", "paid"}, "paid"},             {{"void"}, "share"},         {{"Seated"}, "share"},
  };
  // The cases give the ranking seated, sent, check, paid. A status outside it, including "Seated"
  // with a capital, counts for nothing, and a party with no ranked order gets "share".
  for (const auto& [list, expected] : statuses) {
    Party p;
    for (const char* s : list) {
      p.Orders.push_back(std::make_shared<PartyOrder>());
      p.Orders.back()->OrderStatus = s;
    }
    EXPECT_EQ(p.GetPartyOrderStatus(), expected);
  }
  Party paid;
  paid.Orders.push_back(std::make_shared<PartyOrder>());
  paid.Orders[0]->OrderStatus = "paid";
  // Being paid closes an order; the party above, with one paid order and one at "check", still
  // counted as open.
  EXPECT_FALSE(paid.HasOpenOrders());
}

TEST_F(FloorTest, SeatDurationIsTheTimeSinceSeating) {
  PartyOrder order;
  order.SeatTime = DateTime(2024, 5, 31, 17, 56, 56, 0, DateTimeKind::Local);
  // From 17:56:56 on May 31 to the fixed 20:00:00 on June 1 is 1 day, 2 hours, 3 minutes and 4
  // seconds. The day part and the seven fraction digits appear when they are not zero.
  EXPECT_EQ(order.SeatDuration(), "1.02:03:04");
  order.SeatTime = DateTime(2024, 6, 1, 19, 30, 0, 500, DateTimeKind::Local);
  EXPECT_EQ(order.SeatDuration(), "00:29:59.5000000");
  order.SeatTime = DateTime(2024, 6, 1, 20, 10, 0, 0, DateTimeKind::Local);
  // A seat time ten minutes after the clock gives a signed duration and is not cut to zero.
  EXPECT_EQ(order.SeatDuration(), "-00:10:00");
}

TEST_F(FloorTest, SavedFloorUsesTheSnappedRectangle) {
  FloorTable table;
  table.ID = "t1";
  table.Name = "T1";
  table.SectionID = "f1";
  table.SectionObjectID = 2;
  table.TableTypeID = "tt-4";
  table.SetLocation(123, 0.4);  // snapped y is 0: the raw value is saved
  // These snap to 120 and 90, the sizes expected in the saved text.
  table.SetDimensions(118, 92);
  FloorDecoration door;
  door.ID = "d1";
  door.SectionObjectID = 10;
  door.X = 5;
  door.Y = 6;
  door.Width = 80;
  door.Height = 20;  // never snapped: raw values

  FloorDTO dto;
  dto.ID = "f1";
  dto.Name = "Main";
  dto.Width = 1600;
  dto.Height = 1018;
  dto.Color = "#FFFFFF";
  dto.CompanyID = "c1";
  dto.BranchID = "b1";
  // The saved objects are built from the finished records, so placing and sizing must come before
  // this.
  dto.TableList.push_back(std::make_shared<TableDTO>(table));
  dto.DecorationList.push_back(std::make_shared<DecorDTO>(door));
  // Compares the whole text, so member order counts, as does the form of numbers: sizes and
  // positions keep a decimal part, as in 1600.0, while counts and rotation do not.
  EXPECT_EQ(Serialize(dto, Style::Shared),
            R"({"ID":"f1","Name":"Main","Width":1600.0,"Height":1018.0,"OrderIndex":0,"Color":"#FFFFFF",)"
            R"("TableList":[{"ID":"t1","Name":"T1","SectionID":"f1","SectionObjectID":2,"Width":120.0,)"
            R"("Height":90.0,"X":120.0,"Y":0.4,"Rotation":0,"TableTypeID":"tt-4","Seats":0,"Chairs":[]}],)"
            R"("DecorationList":[{"ID":"d1","SectionObjectID":10,"Width":80.0,"Height":20.0,"X":5.0,"Y":6.0,)"
            R"("Rotation":0}],)"
            R"("CompanyID":"c1","BranchID":"b1"})");
}
