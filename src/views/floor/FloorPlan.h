#pragma once
// The page of the FLOORPLAN state: one floor of the branch on a fitted canvas, the floor
// selector, the label options, a tap on a table to seat a party, open an order or act on a
// party or an order through the table, party and order-preview dialogs, and the floor editor.
//
// While a preview is open its order is locked by this terminal and current; every way out of
// the preview releases it except opening it (ORDER, PAYMENT, SPLIT) and sharing the table (the
// new order becomes current).
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <optional>
#include <string>

#include "model/Enums.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "views/floor/FloorPlanViewModel.h"

namespace velk {

// Maps FLOORPLAN to this page (the application calls it at start).
void RegisterFloorPlanPages();
// The signed-in staff member's nickname; empty when nobody is signed in.
std::string SignedInNick();

class FloorPlan : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(FloorPlanController)
  Q_PROPERTY(velk::FloorPlanViewModel* viewModel READ viewModel CONSTANT)

 public:
  explicit FloorPlan(QObject* parent = nullptr);
  ~FloorPlan() override;

  FloorPlanViewModel* viewModel() const { return vm_; }
  bool IsShown() const { return shown_; }

  // ---- Entering and leaving.
  void NavigatedTo(const QVariant& parameter);
  void NavigatedFrom(const QString& nextPage);

  // ---- In service.
  QCoro::Task<> ShowTableDetails();
  // A new order at the active table; true when one was made (the page goes to ORDER).
  QCoro::Task<bool> StartNewOrderAsync();
  QCoro::Task<> ShareTable();
  QCoro::Task<> ShowTablePreviewAsync(std::string tableName);
  QCoro::Task<> ShowPartyPreviewAsync(std::string tableName, std::string partyID);
  QCoro::Task<> ShowOrderPreviewAsync(std::string orderID, std::string tableName = {}, std::string partyID = {});
  QCoro::Task<> HandleActionAsync(ActionType action, std::string partyID);
  QCoro::Task<> HandlePartyActionAsync(ActionType action, std::string partyID, std::string tableName);
  QCoro::Task<> VoidOrder();
  QCoro::Task<> CombineParty(std::string partyID);
  QCoro::Task<> SwitchPartyTable(std::string partyID);
  QCoro::Task<> PrintPartyCheck(std::string partyID);

  // ---- The editor.
  QCoro::Task<> ToggleEdit();
  QCoro::Task<> EditSave();
  void EditCancel();
  void FlipTable();
  QCoro::Task<> RenameTable();
  QCoro::Task<> ChangeTableType();
  void DragStarted(const std::string& tableID);
  void DragMoved(double dx, double dy);
  void DragEnded();
  void ResizeStarted(const std::string& tableID);
  void ResizeMoved(double dx, double dy);

  // ---- QML.
  Q_INVOKABLE void navigatedTo(const QVariant& parameter);
  Q_INVOKABLE void destroyed();
  Q_INVOKABLE void displayAreaChanged(double width, double height);
  Q_INVOKABLE void floorChosen(const QString& floorID);
  Q_INVOKABLE void toggleOptions();
  Q_INVOKABLE void updateOptions(int flag);
  Q_INVOKABLE void tableTapped(const QString& tableID);
  Q_INVOKABLE void toggleEdit();
  Q_INVOKABLE void editSave();
  Q_INVOKABLE void editCancel();
  Q_INVOKABLE void flipTable();
  Q_INVOKABLE void deleteTable();
  Q_INVOKABLE void duplicateTable();
  Q_INVOKABLE void renameTable();
  Q_INVOKABLE void changeTableType();
  Q_INVOKABLE void dragStarted(const QString& tableID);
  Q_INVOKABLE void dragMoved(double dx, double dy);
  Q_INVOKABLE void dragEnded();
  Q_INVOKABLE void resizeStarted(const QString& tableID);
  Q_INVOKABLE void resizeMoved(double dx, double dy);

 private:
  void Unsubscribe();
  void ReloadCurrent();
  // Whether a table is still active; when a reload dropped it, tells the user so.
  bool ActiveTableStillThere() const;

  FloorPlanViewModel* vm_;
  bool shown_ = false;
  double saveX_ = 0, saveY_ = 0;
  std::optional<SubscriptionId> floorSub_, loadOrderSub_;
};

}  // namespace velk
