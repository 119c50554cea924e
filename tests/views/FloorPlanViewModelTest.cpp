// The floor plan's view model on the order-server stand-in's demo floors: fitting the canvas
// (each floor its own, degenerate sizes), scaling the objects, the list models' roles, the
// label options and their setting, edit-mode reloads, and the editor's geometry: bounds,
// minimum size, turns, overlap, duplicate names, removal and the floor saved in canvas units.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QSignalSpy>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "shell/ThemeManager.h"
#include "support/StandinFixture.h"
#include "views/floor/FloorPlanViewModel.h"

namespace velk {
namespace {

// Ties the tests to the demo branch that the fixture loads. This floor must come first in it,
// because the start test expects it to be current before anything selects a floor.
constexpr const char* MainDining = "f1000000000000000000000000000001";  // 1100 x 700
constexpr const char* Patio = "f2000000000000000000000000000002";       // 1000 x 500

// Gives each test a fresh view model over the demo branch. The view model is a process-wide
// instance and its label choice lives in Globals, so both are put back to a known state before a
// test gets its pointer. Tests drive it either with floors from the order server, through
// ReloadFloor, or with hand-made ones, through Floor and ApplyFloor.
class FloorPlanViewModelTest : public testing::OrderServerFixture {
 protected:
  std::string BranchText() const override { return standins::BranchCatalog::DemoBranchText(); }
  void SetUp() override {
    OrderServerFixture::SetUp();
    // A failed load ends SetUp here with vm still null. The framework then skips the test body but
    // still runs TearDown.
    ASSERT_TRUE(BranchData::Load(BranchText()).Ok);
    // Must come before GetInstance: a new view model takes its label flags from this setting, so a
    // value left by an earlier test would change the starting labels.
    Globals::SetFilterInt(FloorPlanViewModel::FilterKey, 0);
    FloorPlanViewModel::ResetForTests();
    vm = FloorPlanViewModel::GetInstance();
  }
  void TearDown() override {
    FloorPlanViewModel::ResetForTests();
    BranchData::ResetForTests();
    OrderServerFixture::TearDown();
  }
  // Returns the first table of that name on the floor now shown, or null. Look a table up again
  // after a floor is applied or reloaded, since the old pointer may belong to a replaced object.
  std::shared_ptr<FloorTable> Table(const std::string& name) const {
    for (const auto& t : vm->Tables())
      if (t->Name == name) return t;
    return nullptr;
  }
  // A floor of that size with tables given as (name, x, y, w, h), in floor units.
  static std::shared_ptr<FloorSection> Floor(double w, double h, std::vector<std::tuple<std::string, double, double, double, double>> tables = {}) {
    auto f = std::make_shared<FloorSection>();
    // The ID comes from the size alone, cut to whole units, so two floors of equal size share one:
    // every 550 by 550 floor is "floor-550x550".
    f->ID = "floor-" + std::to_string(int(w)) + "x" + std::to_string(int(h));
    f->Width = w;
    f->Height = h;
    for (const auto& [name, x, y, tw, th] : tables) {
      auto t = std::make_shared<FloorTable>();
      t->Name = name;
      t->X = x;
      t->Y = y;
      t->Width = tw;
      t->Height = th;
      t->TableStatus = TableStrings::AVAILABLE;
      f->TableList.push_back(t);
    }
    return f;
  }
  // Finds the role number by searching roleNames backwards. An unknown name gives key 0, which is
  // Qt::DisplayRole, so a misspelled role reads another value instead of failing here.
  QVariant Role(RecordListModelBase* model, int row, const char* role) const {
    const auto names = model->roleNames();
    return model->data(model->index(row), names.key(role));
  }

  // Not owned. After a further ResetForTests inside a test, take the instance from GetInstance
  // again rather than through this pointer.
  FloorPlanViewModel* vm = nullptr;
};

TEST_F(FloorPlanViewModelTest, StartsOnTheFirstFloorInOrderAndEachFloorGetsItsOwnCanvas) {
  const QVariantList floors = vm->floors();
  ASSERT_EQ(floors.size(), 2);
  EXPECT_EQ(floors[0].toMap()["name"].toString(), "Main Dining");
  EXPECT_EQ(vm->CurrentFloorID(), MainDining);

  struct Case {
    const char* floor;
    double width, height, left, top, scale;
    const char* table;
    double x, w;  // the table's snapped position and size on the canvas
  };
  // The area 1600 x 900. Main Dining's T1 stands at 120 (120 wide); Patio's P1 at 80 (90 wide).
  const Case cases[] = {
      {MainDining, 900 * 1100.0 / 700, 900, (1600 - 900 * 1100.0 / 700) / 2, 0, 900.0 / 700, "T1", 150, 150},
      {Patio, 1800, 900, -100, 0, 1.8, "P1", 140, 160},
      {MainDining, 900 * 1100.0 / 700, 900, (1600 - 900 * 1100.0 / 700) / 2, 0, 900.0 / 700, "T1", 150, 150},
  };
  vm->SetDisplayAreaSize(1600, 900);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.floor);
    vm->SetCurrentFloorID(std::string(c.floor));
    // The first case names the floor that is already current, so selecting it is no change; the
    // explicit reload makes sure its tables are there, fitted to the area set above.
    if (vm->CurrentFloorID() == c.floor) vm->ReloadFloor();
    ASSERT_EQ(vm->CurrentFloorID(), c.floor);
    EXPECT_NEAR(vm->CanvasWidth(), c.width, 1e-9);
    EXPECT_NEAR(vm->CanvasHeight(), c.height, 1e-9);
    EXPECT_NEAR(vm->CanvasLeft(), c.left, 1e-9);
    EXPECT_NEAR(vm->CanvasTop(), c.top, 1e-9);
    // The ratio is static, so it holds one floor's scale at a time and has to be read before the
    // next case switches floors.
    EXPECT_NEAR(FloorPlanViewModel::FloorScaleRatio, c.scale, 1e-9);
    const auto t = Table(c.table);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->SnapX, c.x);
    EXPECT_EQ(t->SnapWidth, c.w);
  }
}

TEST_F(FloorPlanViewModelTest, FittingFollowsTheFloorsShape) {
  struct Case {
    const char* name;
    double floorW, floorH;
    double width, height, left, top, scale;
  };
  // A floor wider than it is tall fills the area's height, any other fills its width, and the
  // overflow is centred. The wide one scales by 900 / 1000 to 1800 across, left (1600 - 1800) / 2
  // = -100. The tall one scales by 1600 / 1000 to 3200 down, top (900 - 3200) / 2 = -1150. The
  // square one counts as not wide.
  const Case cases[] = {
      {"wide floor", 2000, 1000, 1800, 900, -100, 0, 0.9},
      {"tall floor", 1000, 2000, 1600, 3200, 0, -1150, 1.6},
      {"square floor", 900, 900, 1600, 1600, 0, -350, 1600.0 / 900},
      // Without a size the floor fills the area and its objects keep their units.
      {"no width", 0, 700, 1600, 900, 0, 0, 1},
      {"no height", 1100, 0, 1600, 900, 0, 0, 1},
  };
  vm->SetDisplayAreaSize(1600, 900);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vm->ApplyFloor(Floor(c.floorW, c.floorH, {{"A", 100, 50, 80, 80}}));
    EXPECT_NEAR(vm->CanvasWidth(), c.width, 1e-9);
    EXPECT_NEAR(vm->CanvasHeight(), c.height, 1e-9);
    EXPECT_NEAR(vm->CanvasLeft(), c.left, 1e-9);
    EXPECT_NEAR(vm->CanvasTop(), c.top, 1e-9);
    EXPECT_NEAR(FloorPlanViewModel::FloorScaleRatio, c.scale, 1e-9);
    ASSERT_EQ(vm->Tables().size(), 1u);
    // The expected position takes two passes, first the floor's scale with step 1, then scale 1
    // with step 10. On the wide floor 100 becomes 90.
    EXPECT_EQ(vm->Tables()[0]->SnapX, FloorDecoration::GetScaledValue(1, FloorDecoration::GetScaledValue(c.scale, 100, 1), 10));
  }
}

TEST_F(FloorPlanViewModelTest, AFloorThatCannotBeFetchedOrAReloadWhileEditingChangesNothing) {
  vm->SetDisplayAreaSize(1600, 900);
  ASSERT_TRUE(vm->ReloadFloor());
  // A copy of the list of shared pointers. Comparing it later compares object identity, so even a
  // reload that built equal tables would show up as a difference.
  const auto before = vm->Tables();
  EXPECT_FALSE(vm->ReloadFloor(std::string("no-such-floor")));
  EXPECT_EQ(vm->CurrentFloorID(), MainDining);
  EXPECT_EQ(vm->Tables(), before);

  vm->SetEdit(true);
  EXPECT_FALSE(vm->ReloadFloor());
  EXPECT_EQ(vm->Tables(), before);
  // No ID means the current floor, and the second argument forces the reload through edit mode.
  // The copy in before keeps the old tables alive, so new ones cannot reuse their addresses.
  EXPECT_TRUE(vm->ReloadFloor(std::nullopt, true));
  EXPECT_NE(vm->Tables(), before);
}

TEST_F(FloorPlanViewModelTest, TableRolesCarryTheConvertedValues) {
  struct Case {
    const char* status;
    bool edit;
    QColor fill;
    bool plate;  // white text on a dark plate
  };
  // Edit mode recolours an available table but leaves a table at check its own colour. An unknown
  // status falls back to the edit colour even outside edit mode, and seated alone goes without the
  // plate.
  const Case cases[] = {
      {"available", false, ThemeManager::GrayBrush(), true},
      {"available", true, FloorConverters::EditBrush(), true},
      {"seated", false, QColor("#FFE600"), false},
      {"sent", false, QColor("#FF6B00"), true},
      {"check", true, QColor("#1895E7"), true},
      {"paid", false, QColor("#56D02B"), true},
      {"share", false, QColor("#742BD0"), true},
      {"reservation", false, QColor("#DA144F"), true},
      {"unknown", false, FloorConverters::EditBrush(), true},
  };
  vm->SetDisplayAreaSize(1600, 900);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.status) + (c.edit ? " editing" : ""));
    auto floor = Floor(1000, 500, {{"A", 0, 0, 100, 100}});
    floor->TableList[0]->TableStatus = std::string(c.status);
    floor->TableList[0]->SectionObjectID = 3;
    floor->TableList[0]->Rotation = 90;
    // The case before may have left edit mode on. Each floor is applied outside it and the mode
    // switched afterwards, so the fill has to follow the mode for rows that already exist.
    vm->SetEdit(false);
    vm->ApplyFloor(floor);
    vm->SetEdit(c.edit);
    auto* model = vm->tableList();
    EXPECT_EQ(Role(model, 0, "fill").value<QColor>(), c.fill);
    EXPECT_EQ(Role(model, 0, "plate").toBool(), c.plate);
    EXPECT_EQ(Role(model, 0, "textColor").value<QColor>(),
              c.plate ? ThemeManager::WhiteBrush() : ThemeManager::PrimaryTextBrush());
    // A table standing crosswise shows the turned picture at the angle less a quarter.
    EXPECT_EQ(Role(model, 0, "picture").toString(), "qrc:/tableelements/table3_r.png");
    EXPECT_EQ(Role(model, 0, "angle").toDouble(), 0);
  }
}

// Quarter turns that stand a table crosswise, 90 and 270, use the "_r" picture, which is already
// turned, so the angle drops by 90: 270 gives 180. At 180 the plain picture is used and the angle
// stays. A kind without a picture gives an empty path.
TEST_F(FloorPlanViewModelTest, PicturesAnglesAndTypeNames) {
  EXPECT_EQ(FloorConverters::TableImage(14, 0), "qrc:/tableelements/bar2.png");
  EXPECT_EQ(FloorConverters::TableImage(14, 270), "qrc:/tableelements/bar2_r.png");
  EXPECT_EQ(FloorConverters::TableImage(14, 180), "qrc:/tableelements/bar2.png");
  EXPECT_TRUE(FloorConverters::TableImage(6, 0).isEmpty());
  EXPECT_EQ(FloorConverters::TableImageRotation(270), 180);
  EXPECT_EQ(FloorConverters::TableImageRotation(180), 180);
  EXPECT_EQ(FloorConverters::TableTypeName(std::string("tt-4")), "4-Top");
  EXPECT_EQ(FloorConverters::TableTypeName(std::string("nope")), "---");
  EXPECT_EQ(FloorConverters::TableTypeName(std::nullopt), "---");
  // Every kind with a picture has both files in the resources.
  for (int kind = 0; kind < 20; ++kind) {
    const QString file = FloorConverters::TableImage(kind, 0);
    if (file.isEmpty()) continue;
    SCOPED_TRACE(file.toStdString());
    // Dropping the first three characters turns "qrc:/..." into ":/...", the form in which QFile
    // reads resources.
    EXPECT_TRUE(QFile::exists(file.mid(3)));
    EXPECT_TRUE(QFile::exists(FloorConverters::TableImage(kind, 90).mid(3)));
  }
}

TEST_F(FloorPlanViewModelTest, AtMostTwoLabelsAndTheChoiceIsKept) {
  struct Step {
    int flag;
    int after;
  };
  // Duration and sequence on; time refused while both are on; duration off; then time.
  const Step steps[] = {{1, 1}, {2, 3}, {4, 3}, {1, 2}, {4, 6}, {16, 6}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.flag);
    vm->UpdateOptions(s.flag);
    EXPECT_EQ(vm->FilterFlags(), s.after);
    // The fallback of -1 matches no expected value, so a choice that was never stored cannot pass.
    EXPECT_EQ(Globals::GetFilterInt(FloorPlanViewModel::FilterKey, -1), s.after);
  }
  EXPECT_TRUE(vm->ShowSeqNum());
  EXPECT_TRUE(vm->ShowTime());
  EXPECT_FALSE(vm->ShowDuration());

  // A stored choice of three labels is ignored at start; two are restored.
  for (const auto& [stored, restored] : std::vector<std::pair<int, int>>{{7, 0}, {24, 24}}) {
    Globals::SetFilterInt(FloorPlanViewModel::FilterKey, stored);
    // The stored value is read when an instance is created, hence the reset after storing it. From
    // here on the test goes through GetInstance and leaves vm alone.
    FloorPlanViewModel::ResetForTests();
    EXPECT_EQ(FloorPlanViewModel::GetInstance()->FilterFlags(), restored);
  }
}

TEST_F(FloorPlanViewModelTest, LabelsOfATableInService) {
  // B keeps the available status that Floor gives it, so it must stay without labels whatever the
  // flags are.
  auto floor = Floor(1000, 500, {{"A", 0, 0, 100, 100}, {"B", 200, 0, 100, 100}});
  auto& seated = *floor->TableList[0];
  seated.TableStatus = std::string(TableStrings::SENT);
  seated.Duration = 42.7;
  seated.OrderNumber = std::string("1007");
  seated.Server = std::string("Sam");
  seated.OrderTotal = Decimal::Parse("23.50");
  seated.SeatTime = *DateTime::TryParse("2024-05-01T18:05:00");
  vm->ApplyFloor(floor);
  struct Case {
    int flags;
    QStringList labels;
  };
  // The bits stand for duration, order number, seat time, server and total, from 1 up to 16.
  // Duration is cut to whole minutes, so 42.7 shows as 42.
  const Case cases[] = {
      {0, {}},
      {1 | 2, {"42 min", "1007"}},
      {4 | 8, {"6:05 PM", "Sam"}},
      {16, {"$23.50"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags);
    // Toggling exactly the flags that are on leaves none. Without this, going from 1 | 2 to 4 | 8
    // would ask for four labels and be refused.
    vm->UpdateOptions(vm->FilterFlags());  // off
    vm->UpdateOptions(c.flags);
    EXPECT_EQ(vm->Labels(*vm->Tables()[0]), c.labels);
    EXPECT_TRUE(vm->Labels(*vm->Tables()[1]).isEmpty());  // available: no labels
  }
}

TEST_F(FloorPlanViewModelTest, ReloadingTheShownFloorUpdatesOnlyTheTablesThatChanged) {
  vm->SetDisplayAreaSize(1600, 900);
  ASSERT_TRUE(vm->ReloadFloor());
  auto* model = vm->tableList();
  // The spies are attached after the first load, so the signals from filling the model are not
  // counted.
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
  // One order on the server makes one table differ, so the reload must report one changed row and
  // no reset, which would make a view rebuild all its rows.
  Server().CreateTableOrder(PosID, "T3", 2, "Sam");
  ASSERT_TRUE(vm->ReloadFloor());
  EXPECT_EQ(resets.count(), 0);
  ASSERT_EQ(changes.count(), 1);
  // The first argument of dataChanged is the top-left index, which gives the changed row.
  const int row = changes[0][0].value<QModelIndex>().row();
  EXPECT_EQ(vm->Tables()[std::size_t(row)]->Name, "T3");
  EXPECT_EQ(Role(model, row, "fill").value<QColor>(), QColor("#FFE600"));
  // Another floor replaces the rows.
  vm->SetCurrentFloorID(std::string(Patio));
  EXPECT_EQ(resets.count(), 1);
}

// ---- The editor's geometry ------------------------------------------------------------------

class FloorEditGeometryTest : public FloorPlanViewModelTest {
 protected:
  void SetUp() override {
    FloorPlanViewModelTest::SetUp();
    // A floor 550 x 550 on an area of the same size: canvas units are floor units.
    vm->SetDisplayAreaSize(550, 550);
    vm->ApplyFloor(Floor(550, 550, {{"T5", 100, 100, 60, 60}, {"T6", 200, 100, 60, 60}}));
    vm->SetEdit(true);
    // Has to follow ApplyFloor, because the table is looked up among those of the floor just
    // applied.
    vm->SetActiveTable(Table("T5"));
  }
};

TEST_F(FloorEditGeometryTest, MovesStayInsideTheCanvasWhole) {
  struct Case {
    double x, y;
    double endX, endY;
  };
  // T5 is 60 by 60, so 490 + 60 = 550 just fits and 491 ends at 551. A refused move leaves the
  // table at the 100, 100 set before each case.
  const Case cases[] = {
      {490, 100, 490, 100},  // the right edge exactly on the canvas edge
      {491, 100, 100, 100},  // past it: refused, not clamped
      {-1, 100, 100, 100},
      {100, 491, 100, 100},
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    vm->ActiveTable()->SetLocation(100, 100);
    vm->UpdateTableLocation(c.x, c.y);
    EXPECT_EQ(vm->ActiveTable()->X, c.endX);
    EXPECT_EQ(vm->ActiveTable()->Y, c.endY);
  }
}

TEST_F(FloorEditGeometryTest, SizesStayAtLeastFortyAndInsideTheCanvas) {
  struct Case {
    double w, h;
    bool taken;
  };
  // From x = 100 a width of 450 ends at 550, exactly on the edge. A refusal drops both sides: 39
  // by 100 leaves the height at 60 although 100 alone would fit.
  const Case cases[] = {{39, 100, false}, {100, 39, false}, {40, 40, true}, {450, 60, true}, {451, 60, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    vm->ActiveTable()->SetDimensions(60, 60);
    vm->UpdateTableDimensions(c.w, c.h);
    EXPECT_EQ(vm->ActiveTable()->Width, c.taken ? c.w : 60);
    EXPECT_EQ(vm->ActiveTable()->Height, c.taken ? c.h : 60);
  }
  // A resize may cover a neighbour.
  vm->UpdateTableDimensions(200, 60);
  EXPECT_EQ(vm->ActiveTable()->SnapWidth, 200);
}

TEST_F(FloorEditGeometryTest, TurnsNeedRoomAndOverlapNeedsMoreThanTouching) {
  auto t5 = vm->ActiveTable();
  // SetDimensions and SetLocation set up a state directly: here T5 ends at 220 and already
  // overlaps T6. Only the turned shape, which ends at 160, decides whether the turn is allowed.
  t5->SetDimensions(120, 60);
  // Turned, 60 x 120 at (100, 100): clear of T6 at 200.
  EXPECT_TRUE(vm->TryFlipTable());
  EXPECT_EQ(t5->Rotation, 90);
  EXPECT_EQ(t5->SnapWidth, 60);
  EXPECT_EQ(t5->SnapHeight, 120);
  // Turned back it would reach into T6 (100 + 120 > 200): refused, unchanged.
  t5->SetDimensions(60, 120);
  t5->SetLocation(100, 100);
  // The turn would make the height of 101 the width, ending at 201, one unit beyond T6's left
  // edge.
  t5->SetDimensions(60, 101);
  EXPECT_FALSE(vm->TryFlipTable());
  EXPECT_EQ(t5->Rotation, 90);
  EXPECT_EQ(t5->Width, 60);
  // Past the canvas edge: refused.
  t5->SetDimensions(60, 100);
  // As it stands the table ends at 540, inside the canvas; turned it would be 100 wide and end at
  // 580.
  t5->SetLocation(480, 300);
  EXPECT_FALSE(vm->TryFlipTable());

  t5->SetDimensions(60, 60);
  t5->SetLocation(140, 100);  // its right edge touches T6
  EXPECT_FALSE(vm->IsCollision());
  // One unit of overlap counts although 141 would snap back to 140, so the check uses the exact
  // position, not the snapped one.
  t5->SetLocation(141, 100);
  EXPECT_TRUE(vm->IsCollision());
}

TEST_F(FloorEditGeometryTest, DuplicatesTakeTheFirstFreeNameAndRemovalTakesOnlyAvailableTables) {
  vm->DuplicateTable();
  // Selects T5 again so that the second copy is made from it too, whichever table is active after
  // the first. With "T5_Dup" taken, the name gets a number.
  vm->SetActiveTable(Table("T5"));
  vm->DuplicateTable();
  ASSERT_TRUE(Table("T5_Dup"));
  const auto second = Table("T5_Dup1");
  ASSERT_TRUE(second);
  // The copy stands 20 units right of and below its source, and the second is measured from T5 as
  // well. It overlaps T5, so duplicating does not ask for free room.
  EXPECT_EQ(second->X, 120);
  EXPECT_EQ(second->Y, 120);
  EXPECT_EQ(second->TableStatus, TableStrings::AVAILABLE);
  EXPECT_NE(second->ID, Table("T5")->ID);
  vm->ApplyFloor(Floor(550, 550, {{"P1", 0, 0, 60, 60}}));
  vm->SetActiveTable(Table("P1"));
  vm->ActiveTable()->TableStatus = std::string(TableStrings::SEATED);
  // Does nothing for a seated table and returns no result, so the test has to look for the table
  // afterwards.
  vm->RemoveTable();
  EXPECT_TRUE(Table("P1"));
  vm->ActiveTable()->TableStatus = std::string(TableStrings::AVAILABLE);
  vm->RemoveTable();
  EXPECT_FALSE(Table("P1"));
}

TEST_F(FloorEditGeometryTest, TheSavedFloorIsInCanvasUnits) {
  // The square floor fills the width of 1100, a scale of 2, so 100 is saved as 200 and 60 as 120.
  // The saved size therefore follows the display area, not the 550 the floor came with.
  vm->SetDisplayAreaSize(1100, 550);  // a wider area: canvas 1100 x 1100
  vm->ApplyFloor(Floor(550, 550, {{"T5", 100, 100, 60, 60}}));
  const auto dto = vm->BuildFloorDTO();
  ASSERT_TRUE(dto);
  EXPECT_EQ(dto->Width, 1100);
  EXPECT_EQ(dto->Height, 1100);
  ASSERT_EQ(dto->TableList.size(), 1u);
  EXPECT_EQ(dto->TableList[0]->X, 200);
  EXPECT_EQ(dto->TableList[0]->Width, 120);
}

}  // namespace
}  // namespace velk
