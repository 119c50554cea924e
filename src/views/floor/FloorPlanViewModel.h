#pragma once
// The floor plan's state: the floors of the branch, the floor shown, its canvas fitted to the
// display area, the tables and decorations on it (in canvas units, grid-snapped), the label
// options, edit mode, and the editor's geometry (moves and sizes inside the canvas, quarter
// turns with room to spare, overlap, duplicates with free names).
//
// A floor is fitted to the area on every load, before its objects are scaled: another floor of
// another shape gets its own canvas. A canvas larger than its area keeps its size; the page lets
// it pan.
#include <QColor>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Floor.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"

namespace velk {

// The colours, pictures and angles of floor objects on screen.
struct FloorConverters {
  // Background of a table by its status ("available" is grey in service, the edit brush in edit
  // mode; an unknown status gets the edit brush).
  static QColor TableStatus(const OptString& status, bool isEdit);
  // Text colour on that background.
  static QColor TableStatusText(const OptString& status);
  // The picture of an object kind ("_r" for objects standing crosswise); empty without one.
  static QString TableImage(int kind, int rotation);
  static double TableImageRotation(int rotation);
  // The table type's name, "---" for an unknown id.
  static QString TableTypeName(const OptString& typeID);
  static QColor EditBrush() { return QColor(0, 0, 0, 80); }
};

class FloorPlanViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(int FilterFlags READ FilterFlags NOTIFY filterChanged)
  Q_PROPERTY(bool ShowDuration READ ShowDuration NOTIFY filterChanged)
  Q_PROPERTY(bool ShowSeqNum READ ShowSeqNum NOTIFY filterChanged)
  Q_PROPERTY(bool ShowTime READ ShowTime NOTIFY filterChanged)
  Q_PROPERTY(bool ShowServer READ ShowServer NOTIFY filterChanged)
  Q_PROPERTY(bool ShowAmtDue READ ShowAmtDue NOTIFY filterChanged)
  Q_PROPERTY(bool ShowOptions READ ShowOptions NOTIFY ShowOptionsChanged)
  Q_PROPERTY(bool IsEdit READ IsEdit NOTIFY IsEditChanged)
  Q_PROPERTY(bool CanEdit READ CanEdit NOTIFY CanEditChanged)
  Q_PROPERTY(QString CurrentFloorID READ currentFloorID NOTIFY CurrentFloorChanged)
  Q_PROPERTY(QColor FloorColor READ floorColor NOTIFY CurrentFloorChanged)
  Q_PROPERTY(QVariantList Floors READ floors NOTIFY FloorsChanged)
  Q_PROPERTY(double CanvasTop READ CanvasTop NOTIFY canvasChanged)
  Q_PROPERTY(double CanvasLeft READ CanvasLeft NOTIFY canvasChanged)
  Q_PROPERTY(double CanvasWidth READ CanvasWidth NOTIFY canvasChanged)
  Q_PROPERTY(double CanvasHeight READ CanvasHeight NOTIFY canvasChanged)
  Q_PROPERTY(velk::RecordListModelBase* TableList READ tableList CONSTANT)
  Q_PROPERTY(velk::RecordListModelBase* DecorationList READ decorationList CONSTANT)
  Q_PROPERTY(QString ActiveTableID READ activeTableID NOTIFY ActiveTableChanged)
  Q_PROPERTY(QString ActiveTableName READ activeTableName NOTIFY ActiveTableChanged)
  Q_PROPERTY(QString ActiveTableType READ activeTableType NOTIFY ActiveTableChanged)
  Q_PROPERTY(bool ActiveTableAvailable READ activeTableAvailable NOTIFY ActiveTableChanged)

 public:
  static constexpr int DURATION_FLAG = 1, SEQNUM_FLAG = 2, TIME_FLAG = 4, SERVER_FLAG = 8, AMOUNT_FLAG = 16;
  static constexpr const char* FilterKey = "floorplanfilter";

  // Made on first use (restoring the label options and loading the first floor).
  static FloorPlanViewModel* GetInstance();
  static void ResetForTests();

  // Floor width / height, and canvas units per floor unit, of the floor loaded last.
  static double FloorWHRatio;
  static double FloorScaleRatio;

  int FilterFlags() const { return filterFlags_; }
  bool ShowDuration() const { return filterFlags_ & DURATION_FLAG; }
  bool ShowSeqNum() const { return filterFlags_ & SEQNUM_FLAG; }
  bool ShowTime() const { return filterFlags_ & TIME_FLAG; }
  bool ShowServer() const { return filterFlags_ & SERVER_FLAG; }
  bool ShowAmtDue() const { return filterFlags_ & AMOUNT_FLAG; }
  bool ShowOptions() const { return showOptions_; }
  bool IsEdit() const { return isEdit_; }
  bool CanEdit() const;
  double CanvasTop() const { return canvasTop_; }
  double CanvasLeft() const { return canvasLeft_; }
  double CanvasWidth() const { return canvasWidth_; }
  double CanvasHeight() const { return canvasHeight_; }

  const std::shared_ptr<FloorSection>& CurrentFloor() const { return currentFloor_; }
  OptString CurrentFloorID() const { return currentFloor_ ? currentFloor_->ID : std::nullopt; }
  const std::vector<std::shared_ptr<FloorTable>>& Tables() const { return tables_->Items(); }
  const std::vector<std::shared_ptr<FloorDecoration>>& Decorations() const { return decorations_->Items(); }
  std::shared_ptr<FloorTable> FindTable(const std::string& id) const;
  const std::shared_ptr<FloorTable>& ActiveTable() const { return activeTable_; }
  void SetActiveTable(std::shared_ptr<FloorTable> table);

  // ---- Loading.
  // Nothing while editing unless forced; a missing id means the current floor. A floor that
  // cannot be fetched leaves everything as it was. Returns whether a floor was applied.
  bool ReloadFloor(OptString id = std::nullopt, bool force = false);
  // Shows a fetched floor: fitted, its objects scaled onto the canvas.
  void ApplyFloor(std::shared_ptr<FloorSection> floor);
  void SetCurrentFloorID(const OptString& id);
  void SetDisplayAreaSize(double width, double height);
  // The branch's floors again (after a data load).
  void RefreshFloors();

  // ---- Options and modes.
  void UpdateOptions(int flag);
  void SetShowOptions(bool show);
  void SetEdit(bool edit);

  // ---- Editing the active table.
  void UpdateTableLocation(double x, double y);
  void UpdateTableDimensions(double w, double h);
  bool TryFlipTable();
  bool IsCollision() const;
  bool IsCollision(double x, double y, double w, double h) const;
  void DuplicateTable();
  // A name on this canvas or on another floor of the branch.
  bool IsTableNameTaken(const std::string& name) const;
  void RemoveTable();
  // The floor as the cloud stores it: the canvas size and the snapped objects.
  std::shared_ptr<FloorDTO> BuildFloorDTO() const;
  // Sends the floor to the cloud on a worker; on success the order server drops its floor data,
  // edit mode ends and the floor is read again. A refusal shows "FailedSaveFloor" and keeps the
  // edits. Only while editing.
  QCoro::Task<bool> SaveFloor();

  // ---- QML.
  QString currentFloorID() const { return QString::fromStdString(CurrentFloorID().value_or("")); }
  QColor floorColor() const;
  QVariantList floors() const { return floors_; }
  RecordListModelBase* tableList() const { return tables_; }
  RecordListModelBase* decorationList() const { return decorations_; }
  QString activeTableID() const;
  QString activeTableName() const;
  QString activeTableType() const;
  bool activeTableAvailable() const { return activeTable_ && activeTable_->IsAvailable(); }
  // The label texts a table shows under the set options (none for an available table).
  QStringList Labels(const FloorTable& table) const;

 Q_SIGNALS:
  void filterChanged();
  void ShowOptionsChanged();
  void IsEditChanged();
  void CanEditChanged();
  void CurrentFloorChanged();
  void FloorsChanged();
  void canvasChanged();
  void ActiveTableChanged();

 private:
  FloorPlanViewModel();
  void Fit();

  int filterFlags_ = 0;
  bool showOptions_ = false;
  bool isEdit_ = false;
  double areaWidth_ = 0, areaHeight_ = 0;
  double canvasTop_ = 0, canvasLeft_ = 0, canvasWidth_ = 0, canvasHeight_ = 0;
  std::shared_ptr<FloorSection> currentFloor_;
  std::shared_ptr<FloorTable> activeTable_;
  QVariantList floors_;
  RecordListModel<FloorTable>* tables_;
  RecordListModel<FloorDecoration>* decorations_;
};

}  // namespace velk
