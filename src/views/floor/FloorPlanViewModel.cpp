/*
 * Turns a fetched floor into rows that QML can draw, and edits those rows in place. ReloadFloor
 * fetches, ApplyFloor works out the floor's ratio, Fit derives the canvas and the shared scale
 * from it, and only then are the objects scaled and passed to the two row models. The models'
 * roles call the converters and Labels, which depend on edit mode and the label options, so a
 * change of either refreshes the tables. The editing methods work on the active table's record,
 * and SaveFloor sends the result to the cloud and reads the floor back.
 */
#include "views/floor/FloorPlanViewModel.h"

#include <QUrl>

#include <algorithm>
#include <bit>
#include <cmath>

#include "data/BranchData.h"
#include "model/Globals.h"
#include "model/utils/DecimalUtil.h"
#include "services/CommunicationCloud.h"
#include "services/CommunicationOrder.h"
#include "services/PeripheralService.h"
#include "shell/ThemeManager.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {
namespace {

using CO = CommunicationOrder;


// Returns the pointer by reference, so GetInstance can fill it and ResetForTests can clear it.
FloorPlanViewModel*& Instance() {
  static FloorPlanViewModel* instance = nullptr;
  return instance;
}

// The snapped rectangle of an object, as drawn.
QVariant Snap(const FloorDecoration& d, double FloorDecoration::*member) { return d.*member; }

// Whether two objects are drawn alike (place, size, kind, turn, colour, name).
bool SameDrawing(const FloorDecoration& a, const FloorDecoration& b) {
  return a.ID == b.ID && a.Name == b.Name && a.SnapX == b.SnapX && a.SnapY == b.SnapY && a.SnapWidth == b.SnapWidth &&
         a.SnapHeight == b.SnapHeight && a.SectionObjectID == b.SectionObjectID && a.Rotation == b.Rotation &&
         a.Color == b.Color;
}

}  // namespace

double FloorPlanViewModel::FloorWHRatio = 0;
double FloorPlanViewModel::FloorScaleRatio = 0;

// ---- Converters -----------------------------------------------------------------------------

QColor FloorConverters::TableStatus(const OptString& status, bool isEdit) {
  // Words are matched exactly and with case: "paid" finds its colour, "Paid" does not and falls
  // through to the brushes below.
  static const std::pair<const char*, const char*> colours[] = {
      {"share", "#742BD0"}, {"check", "#1895E7"}, {"sent", "#FF6B00"},
      {"paid", "#56D02B"},  {"seated", "#FFE600"}, {"reservation", "#DA144F"},
  };
  const std::string s = status.value_or("");
  for (const auto& [word, colour] : colours)
    if (s == word) return QColor(colour);
  if (s == TableStrings::AVAILABLE && !isEdit) return ThemeManager::GrayBrush();
  return EditBrush();
}

QColor FloorConverters::TableStatusText(const OptString& status) {
  return status == TableStrings::SEATED ? ThemeManager::PrimaryTextBrush() : ThemeManager::WhiteBrush();
}

QString FloorConverters::TableImage(int kind, int rotation) {
  const OptString file = BranchData::GetFloorObjectImage(kind);
  if (!file || file->empty()) return {};
  QString name = QString::fromStdString(*file);
  // Only crosswise angles give a remainder: 90 and 270 both leave 90 and take the "_r" picture,
  // while 0 and 180 leave 0 and keep the plain one.
  if (rotation % 180 > 0) name.replace(QStringLiteral(".png"), QStringLiteral("_r.png"));
  return QStringLiteral("qrc:/tableelements/") + name;
}

// The "_r" picture already accounts for a quarter turn, so it is taken off here: 90 becomes 0 and
// 270 becomes 180, while 180 stays 180. The condition must stay the same as in TableImage, or
// picture and angle no longer match.
double FloorConverters::TableImageRotation(int rotation) { return rotation % 180 > 0 ? rotation - 90 : rotation; }

QString FloorConverters::TableTypeName(const OptString& typeID) {
  // A missing ID skips the lookup and ends in the same "---" as an unknown one.
  const OptString name = typeID ? BranchData::GetTableTypeName(*typeID) : std::nullopt;
  return name ? Q(name) : QStringLiteral("---");
}

// ---- Construction ---------------------------------------------------------------------------

FloorPlanViewModel* FloorPlanViewModel::GetInstance() {
  if (!Instance()) {
    Instance() = new FloorPlanViewModel();
    // The first floor, once the instance exists (loading reads it).
    const QVariantList floors = Instance()->floors_;
    // Runs only when the instance is made. If the branch has no floors at that moment, later calls
    // do not load one; that is left to ReloadFloor or SetCurrentFloorID.
    if (!floors.isEmpty()) {
      const std::string first = floors.front().toMap().value("id").toString().toStdString();
      if (first != Instance()->CurrentFloorID()) Instance()->ReloadFloor(first);
    }
  }
  return Instance();
}

void FloorPlanViewModel::ResetForTests() {
  delete Instance();
  Instance() = nullptr;
  // The ratios are static and outlive the deleted instance, so they are reset separately;
  // otherwise the next test would start with the last floor's scale.
  FloorWHRatio = 0;
  FloorScaleRatio = 0;
}

FloorPlanViewModel::FloorPlanViewModel() {
  // Builds a role getter from a member pointer. It serves both models because a FloorTable is also
  // a FloorDecoration.
  auto number = [](double (FloorDecoration::*member)) {
    return [member](const FloorDecoration& d) { return Snap(d, member); };
  };
  // The fill and labels roles capture the view model and read edit mode and label options when
  // asked. The rows themselves do not change with these, hence the Refresh calls in SetEdit and
  // UpdateOptions.
  tables_ = new RecordListModel<FloorTable>(
      {
          {"tableId", [](const FloorTable& t) { return QVariant(Q(t.ID)); }},
          {"name", [](const FloorTable& t) { return QVariant(QString::fromStdString(t.FormattedTableName())); }},
          {"x", number(&FloorDecoration::SnapX)},
          {"y", number(&FloorDecoration::SnapY)},
          {"w", number(&FloorDecoration::SnapWidth)},
          {"h", number(&FloorDecoration::SnapHeight)},
          {"fill", [this](const FloorTable& t) { return QVariant(FloorConverters::TableStatus(t.TableStatus, isEdit_)); }},
          {"textColor", [](const FloorTable& t) { return QVariant(FloorConverters::TableStatusText(t.TableStatus)); }},
          // White text sits on a dark plate: the status colours are too light for it.
          {"plate", [](const FloorTable& t) { return QVariant(t.TableStatus != TableStrings::SEATED); }},
          {"picture", [](const FloorTable& t) { return QVariant(FloorConverters::TableImage(t.SectionObjectID, t.Rotation)); }},
          {"angle", [](const FloorTable& t) { return QVariant(FloorConverters::TableImageRotation(t.Rotation)); }},
          {"labels", [this](const FloorTable& t) { return QVariant(Labels(t)); }},
          {"actionRequired", [](const FloorTable& t) { return QVariant(t.ShowActionRequired()); }},
          {"available", [](const FloorTable& t) { return QVariant(t.IsAvailable()); }},
      },
      [](const FloorTable& t) { return std::vector<_VelkModelBase*>{const_cast<FloorTable*>(&t)}; }, this);
  // None of these roles depends on edit mode or the label options, so those changes refresh only
  // the tables.
  decorations_ = new RecordListModel<FloorDecoration>(
      {
          {"decorationId", [](const FloorDecoration& d) { return QVariant(Q(d.ID)); }},
          {"x", number(&FloorDecoration::SnapX)},
          {"y", number(&FloorDecoration::SnapY)},
          {"w", number(&FloorDecoration::SnapWidth)},
          {"h", number(&FloorDecoration::SnapHeight)},
          {"fill", [](const FloorDecoration& d) { return QVariant(d.ColorBrush ? QColor(d.ColorBrush->R, d.ColorBrush->G, d.ColorBrush->B, d.ColorBrush->A) : QColor(Qt::transparent)); }},
          {"picture", [](const FloorDecoration& d) { return QVariant(FloorConverters::TableImage(d.SectionObjectID, d.Rotation)); }},
          {"angle", [](const FloorDecoration& d) { return QVariant(FloorConverters::TableImageRotation(d.Rotation)); }},
      },
      [](const FloorDecoration& d) { return std::vector<_VelkModelBase*>{const_cast<FloorDecoration*>(&d)}; }, this);
  // Comes after both models are made, because UpdateOptions below refreshes tables_. Its toggle
  // against the initial 0 gives back the stored flags unchanged.
  RefreshFloors();
  // A stored choice of three labels or more is ignored.
  UpdateOptions(Globals::GetFilterInt(FilterKey, 0));
}

void FloorPlanViewModel::RefreshFloors() {
  QVariantList floors;
  for (const auto& [id, name] : BranchData::Current()->Floors())
    floors.push_back(QVariantMap{{"id", Q(id)}, {"name", Q(name)}});
  // An unchanged list ends here without signals, so QML does not rebuild its floor list.
  if (floors == floors_) return;
  floors_ = floors;
  Q_EMIT FloorsChanged();
  Q_EMIT CanEditChanged();
}

bool FloorPlanViewModel::CanEdit() const {
  // Without display settings, editing is off.
  const auto display = BranchData::Current()->DisplaySettings();
  return display && display->EditFloorPlan;
}

// ---- Loading --------------------------------------------------------------------------------

bool FloorPlanViewModel::ReloadFloor(OptString id, bool force) {
  // A reload replaces the rows, which in edit mode would discard changes not yet saved.
  if (isEdit_ && !force) return false;
  if (!id) id = CurrentFloorID();
  if (!id || id->empty()) return false;
  auto floor = CO::GetFloorPlan(id);
  if (!floor) return false;
  ApplyFloor(std::move(floor));
  return true;
}

void FloorPlanViewModel::ApplyFloor(std::shared_ptr<FloorSection> floor) {
  if (!floor) return;
  // Must be read before currentFloor_ is replaced, since CurrentFloorID takes its answer from that
  // record.
  const bool other = floor->ID != CurrentFloorID();
  currentFloor_ = std::move(floor);
  // A floor of 1200 by 800 gives 1.5. Heights under 1 count as 1, which rules out a division by
  // zero.
  FloorWHRatio = currentFloor_->Width / std::max(currentFloor_->Height, 1.0);
  // Each floor gets its own canvas before its objects are scaled.
  Fit();
  std::vector<std::shared_ptr<FloorTable>> tables;
  for (const auto& t : currentFloor_->TableList) {
    // Null records are dropped here, which is why the code that walks Tables() and Decorations()
    // uses the entries without testing them.
    if (!t) continue;
    t->UpdateWithScale(FloorScaleRatio);
    tables.push_back(t);
  }
  std::vector<std::shared_ptr<FloorDecoration>> decorations;
  for (const auto& d : currentFloor_->DecorationList) {
    if (!d) continue;
    d->UpdateWithScale(FloorScaleRatio);
    decorations.push_back(d);
  }
  // The table being worked on stays active while the floor still has it (a prompt about it may be
  // open); its record is the new one.
  const bool hadActive = activeTable_ != nullptr;
  if (hadActive) {
    // An ID is enough for a match, even after a rename. Two tables without IDs would compare
    // equal, so they must also share a name. If nothing matches, no table stays active.
    const auto same = std::find_if(tables.begin(), tables.end(), [&](const auto& t) {
      return t->ID == activeTable_->ID && (t->ID || t->Name == activeTable_->Name);
    });
    activeTable_ = same != tables.end() ? *same : nullptr;
  }
  // The same floor again keeps the rows on screen and updates only the objects that changed.
  tables_->Replace(std::move(tables), [](const FloorTable& a, const FloorTable& b) {
    // A value that a role shows has to be compared here; otherwise a change in it is taken for the
    // same object and the row may keep its old look.
    return SameDrawing(a, b) && a.TableStatus == b.TableStatus && a.Guests == b.Guests && a.Duration == b.Duration &&
           a.OrderNumber == b.OrderNumber && a.SeatTime == b.SeatTime && a.Server == b.Server &&
           a.OrderTotal == b.OrderTotal && a.HasQROrder == b.HasQROrder;
  });
  decorations_->Replace(std::move(decorations), SameDrawing);
  // Both signals wait until the rows and the active table are replaced, so their handlers see the
  // new floor. The first is sent even when the same table is found again, because its record is a
  // new one.
  if (hadActive) Q_EMIT ActiveTableChanged();
  if (other) Q_EMIT CurrentFloorChanged();
}

void FloorPlanViewModel::SetCurrentFloorID(const OptString& id) {
  // The current floor is not fetched again, and the unforced reload means the floor cannot be
  // switched while editing.
  if (id && *id != CurrentFloorID()) ReloadFloor(id, false);
}

void FloorPlanViewModel::SetDisplayAreaSize(double width, double height) {
  areaWidth_ = width;
  areaHeight_ = height;
  Fit();
}

void FloorPlanViewModel::Fit() {
  const double w = areaWidth_, h = areaHeight_;
  const double before[] = {canvasTop_, canvasLeft_, canvasWidth_, canvasHeight_};
  // Testing this first also keeps a ratio of zero, from a floor without width, away from the
  // division further down.
  const bool flat = !currentFloor_ || currentFloor_->Width <= 0 || currentFloor_->Height <= 0;
  if (flat) {
    // A floor without a size fills the area, its objects as they are.
    canvasWidth_ = w;
    canvasHeight_ = h;
    canvasTop_ = canvasLeft_ = 0;
  } else if (FloorWHRatio > 1) {
    // A wide floor fills the height and is centred sideways. In an area of 1000 by 600, a 1200 by
    // 800 floor gets a 900 by 600 canvas with 50 on the left. In an area only 800 wide, the left
    // edge becomes -50.
    canvasWidth_ = h * FloorWHRatio;
    canvasHeight_ = h;
    canvasTop_ = 0;
    canvasLeft_ = (w - canvasWidth_) * 0.5;
  } else {
    // A tall or square floor fills the width instead. In an area of 1000 by 600, an 800 by 1000
    // floor has ratio 0.8, so its canvas is 1000 by 1250 and its top is -325.
    canvasWidth_ = w;
    canvasHeight_ = w / FloorWHRatio;
    canvasTop_ = (h - canvasHeight_) * 0.5;
    canvasLeft_ = 0;
  }
  // The canvas keeps the floor's shape, so one scale taken from the width serves both directions:
  // 900 / 1200 is 0.75, and 800 * 0.75 gives the height of 600. With no floor loaded, the old
  // scale stays.
  if (currentFloor_) FloorScaleRatio = flat ? 1.0 : canvasWidth_ / std::max(currentFloor_->Width, 1.0);
  const double after[] = {canvasTop_, canvasLeft_, canvasWidth_, canvasHeight_};
  // One signal covers all four values and is sent only if at least one of them changed.
  if (!std::equal(std::begin(before), std::end(before), std::begin(after))) Q_EMIT canvasChanged();
}

std::shared_ptr<FloorTable> FloorPlanViewModel::FindTable(const std::string& id) const {
  // A table that has no ID yet is not found this way.
  for (const auto& t : Tables())
    if (t->ID == id) return t;
  return nullptr;
}

void FloorPlanViewModel::SetActiveTable(std::shared_ptr<FloorTable> table) {
  activeTable_ = std::move(table);
  Q_EMIT ActiveTableChanged();
}

// ---- Options and modes ----------------------------------------------------------------------

void FloorPlanViewModel::UpdateOptions(int flag) {
  // The exclusive or switches a label on or off: flags 5 with 1 become 4, and 4 with 1 become 5
  // again.
  const int n = filterFlags_ ^ flag;
  // At most two labels can be on. With flags 3, adding 4 would give 7, which has three bits, so
  // the call ends with nothing changed or stored. The cast is needed because std::popcount takes
  // only unsigned types.
  if (std::popcount(unsigned(n)) >= 3) return;
  filterFlags_ = n;
  Q_EMIT filterChanged();
  tables_->Refresh();
  Globals::SetFilterInt(FilterKey, filterFlags_);
}

void FloorPlanViewModel::SetShowOptions(bool show) { SetField(showOptions_, show, "ShowOptions"); }

void FloorPlanViewModel::SetEdit(bool edit) {
  if (!SetField(isEdit_, edit, "IsEdit")) return;
  // The colours of available tables depend on the mode.
  tables_->Refresh();
}

QStringList FloorPlanViewModel::Labels(const FloorTable& t) const {
  QStringList labels;
  if (t.IsAvailable()) return labels;
  // The labels come in this fixed sequence, whatever order they were switched on in. Minutes are
  // rounded down, so 12.9 shows as 12.
  if (ShowDuration())
    labels << QString::fromStdString(Globals::GetTranslatedString("FloorMinutesText/Text"))
                  .arg(int(std::floor(t.Duration)));
  if (ShowSeqNum()) labels << Q(t.OrderNumber);
  if (ShowTime()) labels << QString::fromStdString(t.SeatTime.ToString("h:mm tt"));
  if (ShowServer()) labels << Q(t.Server);
  if (ShowAmtDue()) labels << QString::fromStdString(DecimalUtil::ToMoney(t.OrderTotal));
  return labels;
}

QColor FloorPlanViewModel::floorColor() const {
  if (!currentFloor_ || !currentFloor_->ColorBrush) return QColor(Qt::transparent);
  const auto& c = *currentFloor_->ColorBrush;
  return QColor(c.R, c.G, c.B, c.A);
}

QString FloorPlanViewModel::activeTableID() const { return activeTable_ ? Q(activeTable_->ID) : QString(); }
QString FloorPlanViewModel::activeTableName() const { return activeTable_ ? Q(activeTable_->Name) : QString(); }
QString FloorPlanViewModel::activeTableType() const {
  return activeTable_ ? FloorConverters::TableTypeName(activeTable_->TableTypeID) : QString();
}

// ---- Editing --------------------------------------------------------------------------------

void FloorPlanViewModel::UpdateTableLocation(double x, double y) {
  const auto& t = activeTable_;
  // Touching the edge is allowed: on a canvas 900 wide, a table 100 wide can go to x 800 but not
  // 801. A refused move leaves the table where it was.
  if (!t || x < 0 || y < 0 || x + t->SnapWidth > canvasWidth_ || y + t->SnapHeight > canvasHeight_) return;
  t->SetLocation(x, y);
}

void FloorPlanViewModel::UpdateTableDimensions(double w, double h) {
  const auto& t = activeTable_;
  // Neither side may go below 40, and the limit depends on the snapped position: at SnapX 700 on a
  // canvas 900 wide, the width can reach 200.
  if (!t || w < 40 || h < 40 || w + t->SnapX > canvasWidth_ || h + t->SnapY > canvasHeight_) return;
  t->SetDimensions(w, h);
}

bool FloorPlanViewModel::TryFlipTable() {
  const auto& t = activeTable_;
  if (!t) return false;
  // Both tests use the swapped sides before anything is changed. A 120 by 60 table at X 800 on a
  // canvas 900 wide reaches 860 once turned, but then needs 120 of room below Y. A refused turn
  // leaves the table untouched.
  if (t->X + t->Height > canvasWidth_ || t->Y + t->Width > canvasHeight_) return false;
  if (IsCollision(t->X, t->Y, t->Height, t->Width)) return false;
  t->SwapWidthHeight();
  return true;
}

bool FloorPlanViewModel::IsCollision() const {
  // Moving and resizing test only the canvas edges, so overlap at the table's present place has to
  // be asked for here.
  return activeTable_ && IsCollision(activeTable_->X, activeTable_->Y, activeTable_->Width, activeTable_->Height);
}

bool FloorPlanViewModel::IsCollision(double x, double y, double w, double h) const {
  // The active table is left out by pointer, or it would collide with itself. This relies on
  // activeTable_ being the very record held in the rows.
  for (const auto& t : Tables())
    if (t != activeTable_ && t->IsCollision(x, y, w, h)) return true;
  for (const auto& d : Decorations())
    if (d->IsCollision(x, y, w, h)) return true;
  return false;
}

bool FloorPlanViewModel::IsTableNameTaken(const std::string& name) const {
  // The canvas is checked first because it can hold names that exist only in the unsaved edit,
  // such as fresh duplicates.
  const bool onCanvas = std::any_of(Tables().begin(), Tables().end(), [&](const auto& t) { return t->Name == name; });
  return onCanvas || CO::HasTable(name);
}

void FloorPlanViewModel::DuplicateTable() {
  if (!activeTable_) return;
  auto copy = activeTable_->CloneAndReset();
  const std::string base = copy->Name.value_or("") + "_Dup";
  std::string candidate = base;
  // Tries the plain suffix first and then counts up: T1 gives T1_Dup, then T1_Dup1, then T1_Dup2,
  // until a name is free.
  for (int n = 1; IsTableNameTaken(candidate); ++n) candidate = base + std::to_string(n);
  copy->UpdateName(candidate);
  // The shift of 20 both ways keeps the copy from lying exactly on top of its source.
  copy->SetLocation(copy->X + 20, copy->Y + 20);
  copy->SetDimensions(copy->Width, copy->Height);
  // The copy becomes a row, but the source table stays the active one.
  tables_->Add(std::move(copy));
}

void FloorPlanViewModel::RemoveTable() {
  // A table in use cannot be removed.
  if (!activeTable_ || !activeTable_->IsAvailable()) return;
  std::vector<std::shared_ptr<FloorTable>> rest;
  for (const auto& t : Tables())
    if (t != activeTable_) rest.push_back(t);
  tables_->Reset(std::move(rest));
  // The removed record is no longer in the rows, so it must not stay active.
  SetActiveTable(nullptr);
}

std::shared_ptr<FloorDTO> FloorPlanViewModel::BuildFloorDTO() const {
  if (!currentFloor_) return nullptr;
  auto dto = std::make_shared<FloorDTO>();
  // Without terminal settings, the company and branch IDs are left unset.
  if (const auto terminal = Globals::TerminalSettings()) {
    dto->CompanyID = terminal->CompanyID;
    dto->BranchID = terminal->BranchID;
  }
  dto->ID = currentFloor_->ID;
  dto->Name = currentFloor_->Name;
  dto->OrderIndex = currentFloor_->OrderIndex;
  dto->Color = currentFloor_->Color();
  // The canvas size is stored, not the fetched floor size, because the objects are in canvas
  // units. A floor saved at 900 by 600 and loaded into an area of 1800 by 1200 is then scaled by
  // 2.
  dto->Width = canvasWidth_;
  dto->Height = canvasHeight_;
  for (const auto& t : Tables()) dto->TableList.push_back(std::make_shared<TableDTO>(*t));
  for (const auto& d : Decorations()) dto->DecorationList.push_back(std::make_shared<DecorDTO>(*d));
  return dto;
}

QCoro::Task<bool> FloorPlanViewModel::SaveFloor() {
  if (!isEdit_) co_return false;
  // The DTO is built before the worker starts, so the worker does not walk the live rows. The
  // lambda holds a shared pointer to it for as long as the work runs.
  auto dto = BuildFloorDTO();
  std::function<bool()> work = [dto] { return CommunicationCloud::SaveFloor(dto); };
  const bool saved = co_await PeripheralService::RunOnWorker<bool>(std::move(work), false);
  if (!saved) {
    StateManager::ErrorToastEvent(Globals::GetTranslatedString("FailedSaveFloor"));
    co_return false;
  }
  // The floor data is dropped before the reload, so that the floor is read afresh instead of from
  // what was held before the save.
  CO::InvalidateFloor();
  SetEdit(false);
  ReloadFloor(std::nullopt, true);
  co_return true;
}

}  // namespace velk
