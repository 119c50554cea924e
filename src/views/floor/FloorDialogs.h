#pragma once
// The floor plan's dialogs: the parties at a table, one party's orders with the party actions,
// the preview of one locked order with its order actions, and the party picker. Each records
// what was chosen and closes; the floor plan carries it out. Only the preview's send, check
// and print act at once.
//
// Answers (DialogAnswer): the table dialog gives Primary with the party's id as Data and, when
// that party has exactly one order, the order's id as the only item; Secondary asks for a new
// party. The party dialog gives Primary with the order's id as Data, or Secondary with the
// ActionType as Value. The preview gives Primary (open the order) or Secondary with the
// ActionType as Value. The party picker gives Primary with the chosen party ids as items.
#include <QCoroTask>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Enums.h"
#include "model/Floor.h"
#include "model/Order.h"
#include "shell/DialogsViews/DialogBase.h"
#include "views/RecordListModel.h"
#include "views/order/OrderTotals.h"
#include "views/order/OrderTreeModel.h"

namespace velk {

struct FloorDialogNames {
  static constexpr const char* TableDialog = "VelkTableDialog";
  static constexpr const char* TablePartyDialog = "VelkTablePartyDialog";
  static constexpr const char* TableOrderPreviewDialog = "VelkTableOrderPreviewDialog";
};

// Registers the floor plan's dialogs and the party picker with the dialog layer.
void RegisterFloorDialogs();

class VelkTableDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString TableName READ tableName NOTIFY reloaded)
  Q_PROPERTY(velk::RecordListModelBase* Parties READ parties CONSTANT)

 public:
  explicit VelkTableDialog(QObject* parent = nullptr);
  // The parties the order server seats at the table.
  void Reload(const std::string& tableName);
  const std::shared_ptr<Party>& SelectedParty() const { return selectedParty_; }
  const std::string& SelectedOrder() const { return selectedOrder_; }
  QString tableName() const { return QString::fromStdString(tableName_); }
  RecordListModelBase* parties() const { return parties_; }

  Q_INVOKABLE void partyTapped(const QString& partyID);
  Q_INVOKABLE void addParty();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void reloaded();

 protected:
  void Prepare(const DialogRequest& request) override { Reload(request.Arg("TableName")); }
  DialogAnswer MakeAnswer() const override;

 private:
  std::string tableName_;
  std::shared_ptr<Party> selectedParty_;
  std::string selectedOrder_;
  RecordListModel<Party>* parties_;
};

class VelkTablePartyDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString Header READ header NOTIFY reloaded)
  Q_PROPERTY(bool CombineCheck READ combineCheck NOTIFY reloaded)
  Q_PROPERTY(velk::RecordListModelBase* Orders READ orders CONSTANT)

 public:
  explicit VelkTablePartyDialog(QObject* parent = nullptr);
  void Reload(const std::string& partyID);
  const std::shared_ptr<Party>& PartyShown() const { return party_; }
  const std::string& SelectedOrder() const { return selectedOrder_; }
  ActionType SelectedAction() const { return selectedAction_; }
  QString header() const;
  bool combineCheck() const { return party_ && party_->PartyOrderStatus() != TableStrings::PAID; }
  RecordListModelBase* orders() const { return orders_; }

  Q_INVOKABLE void orderTapped(const QString& orderID);
  // An action button: 38 combine checks, 50 print check, 39 switch table, 49 combine party,
  // 47 clear party (asks first while an order is open).
  Q_INVOKABLE void action(int actionType);
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void reloaded();

 protected:
  void Prepare(const DialogRequest& request) override { Reload(request.Arg("PartyID")); }
  DialogAnswer MakeAnswer() const override;

 private:
  std::shared_ptr<Party> party_;
  std::string selectedOrder_;
  ActionType selectedAction_ = ActionType::Nothing;
  RecordListModel<PartyOrder>* orders_;
};

// The order the table preview shows: the current order at load time.
class TableOrderPreviewViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QVariantMap Order READ order NOTIFY changed)
  Q_PROPERTY(bool IsClosed READ IsClosed NOTIFY changed)
  Q_PROPERTY(bool SupportPartyFunctions READ SupportPartyFunctions NOTIFY changed)
  // The shared order tree's rows.
  Q_PROPERTY(velk::OrderTreeModel* OrderView READ orderView CONSTANT)
  Q_PROPERTY(velk::OrderTotals* Figures READ figures CONSTANT)

 public:
  static TableOrderPreviewViewModel* GetInstance();
  void LoadOrder(bool supportPartyFunctions);
  const std::shared_ptr<Order>& CurrentOrder() const { return order_; }
  bool IsClosed() const { return order_ && order_->OrderStatus == "paid"; }
  bool SupportPartyFunctions() const { return party_; }
  QVariantMap order() const;
  OrderTreeModel* orderView() const { return tree_; }
  OrderTotals* figures() const { return figures_; }

 Q_SIGNALS:
  void changed();

 private:
  TableOrderPreviewViewModel()
      : tree_(new OrderTreeModel(nullptr, this)), figures_(new OrderTotals(FigureSet::TablePreview, this)) {}
  OrderTreeModel* tree_;
  OrderTotals* figures_;
  std::shared_ptr<Order> order_;
  bool party_ = false;
};

class VelkTableOrderPreviewDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velk::TableOrderPreviewViewModel* ViewModel READ viewModel CONSTANT)
  Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)

 public:
  explicit VelkTableOrderPreviewDialog(QObject* parent = nullptr);
  TableOrderPreviewViewModel* viewModel() const { return TableOrderPreviewViewModel::GetInstance(); }
  bool isBusy() const { return busy_; }
  ActionType ActionRequested() const { return action_; }
  // Sends the unsent lines under the busy overlay; true when an order came back (made current).
  QCoro::Task<bool> SendDetailsAsync();

  // An action button that closes with Secondary (Payment and Split only after a good send).
  Q_INVOKABLE void action(int actionType);
  Q_INVOKABLE void openOrder();
  Q_INVOKABLE void send();
  Q_INVOKABLE void check();
  Q_INVOKABLE void print();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void busyChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  // Toasts why the order may not go on and closes; false then.
  bool CanContinue();
  void SetBusy(bool busy);
  QCoro::Task<> ActionAsync(ActionType action);
  QCoro::Task<> SendAsync();
  QCoro::Task<> CheckAsync();

  ActionType action_ = ActionType::Nothing;
  bool busy_ = false;
};

// The parties offered by the party picker, and which of them are chosen.
class SelectPartyViewModel {
 public:
  static constexpr const char* CannotCombine = "Order cannot be combined";
  void PopulateParties(const std::string& partyID);
  // Follows a change of the selection; returns the party to unselect when the limit is passed.
  std::shared_ptr<Party> UpdatePartyList(const std::vector<std::shared_ptr<Party>>& added,
                                         const std::vector<std::shared_ptr<Party>>& removed);
  std::string PartyName;
  std::string ErrorText;
  std::vector<std::shared_ptr<Party>> Parties;
  std::vector<std::shared_ptr<Party>> PartiesToCombine;
  int MaxSelection = 0;
};

class VelkPartySelectDialog : public VelkDialogBase {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QString Header READ header NOTIFY reloaded)
  Q_PROPERTY(QString Message READ message NOTIFY reloaded)
  Q_PROPERTY(QString CTA READ cta NOTIFY reloaded)
  Q_PROPERTY(QString PartyName READ partyName NOTIFY reloaded)
  Q_PROPERTY(QString ErrorText READ errorText NOTIFY reloaded)
  Q_PROPERTY(QVariantList Parties READ parties NOTIFY selectionChanged)

 public:
  explicit VelkPartySelectDialog(QObject* parent = nullptr);
  void InitNewSelection(const std::string& partyID, int maxSelection, std::string header, std::string message,
                        std::string cta);
  std::vector<std::string> GetSelectedParties() const;
  SelectPartyViewModel& ViewModel() { return vm_; }
  QString header() const { return QString::fromStdString(header_); }
  QString message() const { return QString::fromStdString(message_); }
  QString cta() const { return QString::fromStdString(cta_); }
  QString partyName() const { return QString::fromStdString(vm_.PartyName); }
  QString errorText() const { return QString::fromStdString(vm_.ErrorText); }
  QVariantList parties() const;

  // A row tapped: selected when it was not, else unselected.
  Q_INVOKABLE void toggle(const QString& partyID);
  Q_INVOKABLE void combine();
  Q_INVOKABLE void close();

 Q_SIGNALS:
  void reloaded();
  void selectionChanged();

 protected:
  void Prepare(const DialogRequest& request) override;
  DialogAnswer MakeAnswer() const override;

 private:
  SelectPartyViewModel vm_;
  std::string header_, message_, cta_;
};

}  // namespace velk
