#pragma once
// The order page's state besides the order tree: the menu bar (menus, categories, item tiles),
// the combo sections of the selected combo line, the variant and modifier groups of the
// selected line, the seat side bar, the item count, the order-type caption and the flags that
// enable the page's buttons; and the operations that change the current order. It owns no copy
// of the order: Order is always the order manager's current order, and every order-server reply
// goes through set_Order. One instance for the run (GetInstance); UI thread only.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/Menu.h"
#include "model/ModifierVariantViewGroup.h"
#include "model/Order.h"
#include "model/OrderEntryEntities.h"
#include "model/core/Decimal.h"
#include "model/core/Event.h"
#include "shell/ViewModelBase.h"
#include "views/RecordListModel.h"
#include "views/order/OrderLineRequests.h"
#include "views/order/OrderTreeModel.h"
#include "views/order/OrderTreeView.h"

class QJSEngine;
class QQmlEngine;

namespace velk {

class BranchContents;

class OrderViewModel : public _ViewModelBase {
  Q_OBJECT
  QML_NAMED_ELEMENT(OrderViewModel)
  QML_SINGLETON
  Q_PROPERTY(QString OrderID READ OrderID NOTIFY OrderChanged)
  Q_PROPERTY(int ItemCount READ ItemCount NOTIFY ItemCountChanged)
  Q_PROPERTY(QString OrderTypeName READ OrderTypeName NOTIFY OrderTypeNameChanged)
  Q_PROPERTY(int SelectedMenuIndex READ SelectedMenuIndex WRITE SetSelectedMenuIndex NOTIFY SelectedMenuChanged)
  Q_PROPERTY(int SelectedMenuCategoryIndex READ SelectedMenuCategoryIndex WRITE SetSelectedMenuCategoryIndex
                 NOTIFY SelectedMenuCategoryChanged)
  Q_PROPERTY(bool ShowVariantModifiers READ ShowVariantModifiers WRITE SetShowVariantModifiers
                 NOTIFY ShowVariantModifiersChanged)
  Q_PROPERTY(bool FullScreenModifier READ FullScreenModifier NOTIFY FullScreenModifierChanged)
  Q_PROPERTY(int ModifierVariantAlignment READ ModifierVariantAlignment NOTIFY ModifierVariantAlignmentChanged)
  Q_PROPERTY(double MenuGridMarginBottom READ MenuGridMarginBottom NOTIFY MenuGridMarginBottomChanged)
  Q_PROPERTY(bool IsDineinOrder READ IsDineinOrder NOTIFY IsDineinOrderChanged)
  Q_PROPERTY(bool CanMarkDishTogo READ IsDineinOrder NOTIFY CanMarkDishTogoChanged)
  Q_PROPERTY(bool CanTransferDish READ IsDineinOrder NOTIFY CanTransferDishChanged)
  Q_PROPERTY(bool CanSeat READ CanSeat NOTIFY CanSeatChanged)
  // Read from the published reference data: a reload can change it.
  Q_PROPERTY(bool CanSchedule READ CanSchedule NOTIFY CanScheduleChanged)
  // The terminal shows menu pictures on the item tiles (taller tiles then).
  Q_PROPERTY(bool ShowMenuImages READ ShowMenuImages NOTIFY ShowMenuImagesChanged)
  Q_PROPERTY(bool CanSpecialRequest READ CanSpecialRequest NOTIFY CanSpecialRequestChanged)
  Q_PROPERTY(QString NotSelectionMode READ NotSelectionMode NOTIFY NotSelectionModeChanged)
  Q_PROPERTY(QString SendMode READ SendMode NOTIFY SendModeChanged)
  Q_PROPERTY(QObject* OrderTree READ OrderTreeObject CONSTANT)
  Q_PROPERTY(QObject* MenuList READ MenuListObject CONSTANT)
  Q_PROPERTY(QObject* MenuCategoryList READ MenuCategoryListObject CONSTANT)
  Q_PROPERTY(QObject* MenuItemList READ MenuItemListObject CONSTANT)
  Q_PROPERTY(QObject* ComboItemList READ ComboItemListObject CONSTANT)
  Q_PROPERTY(QObject* Variants READ VariantsObject CONSTANT)
  Q_PROPERTY(QObject* Requests READ RequestsObject CONSTANT)
  Q_PROPERTY(QObject* Sides READ SidesObject CONSTANT)
  Q_PROPERTY(QObject* SeatList READ SeatListObject CONSTANT)

 public:
  // ModifierVariantAlignment: the panel fills the page, or sits at its bottom.
  static constexpr int AlignBottom = 2;
  static constexpr int AlignStretch = 3;

  template <class T>
  using List = RecordListModel<T>;

  static OrderViewModel* GetInstance();
  static OrderViewModel* create(QQmlEngine*, QJSEngine*);
  // Drops the instance (tests); the next GetInstance makes a new one.
  static void ResetForTests();

  // ---- State.
  OrderTreeView& OrderView() const { return *tree_; }
  std::shared_ptr<velk::Order> Order() const;
  QString OrderID() const;
  int ItemCount() const { return itemCount_; }
  // The current order's item count, again (after any reply: a new order, a line added).
  void RecomputeItemCount();
  QString OrderTypeName() const { return orderTypeName_; }
  const std::shared_ptr<Menu>& SelectedMenu() const { return selectedMenu_; }
  void SetSelectedMenu(std::shared_ptr<Menu> menu);
  const std::shared_ptr<MenuCategoryEntity>& SelectedMenuCategory() const { return selectedMenuCategory_; }
  void SetSelectedMenuCategory(std::shared_ptr<MenuCategoryEntity> category);
  int SelectedMenuIndex() const { return menus_.IndexOf(selectedMenu_.get()); }
  void SetSelectedMenuIndex(int index) { SetSelectedMenu(menus_.At(index)); }
  int SelectedMenuCategoryIndex() const { return categories_.IndexOf(selectedMenuCategory_.get()); }
  void SetSelectedMenuCategoryIndex(int index) { SetSelectedMenuCategory(categories_.At(index)); }
  bool ShowVariantModifiers() const { return showVariantModifiers_; }
  void SetShowVariantModifiers(bool show);
  bool FullScreenModifier() const { return fullScreenModifier_; }
  int ModifierVariantAlignment() const { return fullScreenModifier_ ? AlignStretch : AlignBottom; }
  double MenuGridMarginBottom() const;
  bool IsDineinOrder() const;
  bool CanMarkDishTogo() const { return IsDineinOrder(); }
  bool CanTransferDish() const { return IsDineinOrder(); }
  bool CanSeat() const;
  bool CanSchedule() const;
  bool ShowMenuImages() const;
  bool CanSpecialRequest() const { return HasSpecialRequests(); }
  // The branch has a special-request group and an enabled prefix (read again after every load
  // of the reference data).
  bool HasSpecialRequests() const;
  QString NotSelectionMode() const;
  QString SendMode() const;
  const std::optional<int>& ComboItemListID() const { return comboItemListID_; }

  List<Menu>& MenuList() { return menus_; }
  List<MenuCategoryEntity>& MenuCategoryList() { return categories_; }
  List<MenuBookItemEntity>& MenuItemList() { return menuItems_; }
  List<ComboSection>& ComboItemList() { return comboSections_; }
  List<ModifierVariantViewGroup>& Variants() { return variants_; }
  List<ModifierVariantViewGroup>& Requests() { return requests_; }
  List<ModifierVariantViewGroup>& Sides() { return sides_; }
  List<TextItemEntity>& SeatList() { return seats_; }

  // ---- Page entry, replies and the derived state.
  void Reset(bool resetMenu);
  void ReloadOrder();
  // Makes a reply the current order and refreshes the count and the seat bar; none changes
  // nothing (a failed call leaves everything as it was).
  void set_Order(std::shared_ptr<velk::Order> order);
  void UpdateMenu();
  void UpdateMenuCategories();
  void UpdateMenuItems();
  void UpdateVisibleActions();
  void UpdateSeatSideBar();
  void ToggleSelection(const OptString& key);
  void ChangeSelectionMode(std::optional<bool> multi = std::nullopt);
  void MarkDetailAsInvalid(const OptString& id);
  // Opens the panels for a single selected line or combo part, closes them otherwise.
  void UpdateMenuItemSelection();
  void LoadComboList(std::optional<int> menuItemId);
  void UpdateCurrentVariantModifier(const std::shared_ptr<Details>& line);
  void UpdateCurrentVariantModifier(int comboMenuItemId, const std::shared_ptr<ComboOrderDetail>& comboLine);
  void OrderManager_OrderChangedEvent(const std::shared_ptr<velk::Order>& order);

  // ---- Operations on the current order. Each sends at most one request and answers whether
  // an order came back (a page stops on false); a reply that is not an order counts as none.
  bool AddToItemOrder(int menuId, int itemId, const Decimal& value);
  bool AddToItemOrder(const MenuBookItemEntity& item, const Decimal& value);
  bool AddComboItemToOrder(const ComboItem& choice, const Decimal& value);
  bool SelectModifierForOrder(int modifierItemId);
  bool SelectVariantForOrder(int variantId);
  bool AddSpecialRequest(const SpecialRequest& request, const SpecialRequestPrefix& prefix,
                         std::optional<Decimal> price);
  bool PriceOverride(const Decimal& price);
  bool IncrementQty();
  bool DecrementQty();
  bool SetItemQty(const OptString& detailId, int quantity);
  bool DeleteSelectedItems(const OptString& reason);
  bool SetNote(const DecimalStringEntity* note);
  bool ApplyDiscount(const OptString& name, bool isPercent, const Decimal& value);
  bool ApplyComp();
  bool UpdateItemsToSeat(int seat);
  bool BreakLine();
  bool SetDetailsOrderType(const OptString& orderType);
  bool UpdateOrderType(const OptString& orderType, const OptString& tableName);
  bool UpdateNumberOfGuests(int guests);
  bool OrderBySeat();
  // The reply is only success or failure; on success the order's ServerName becomes `staff`.
  bool UpdateStaff(const OptString& staff);
  bool Send();
  bool Send(const std::vector<std::string>& lineIds);

  // For QML.
  Q_INVOKABLE void toggleSelection(const QString& key);
  Q_INVOKABLE void changeSelectionMode();

 Q_SIGNALS:
  void OrderChanged();
  void ItemCountChanged();
  void OrderTypeNameChanged();
  void SelectedMenuChanged();
  void SelectedMenuCategoryChanged();
  void ShowVariantModifiersChanged();
  void FullScreenModifierChanged();
  void ModifierVariantAlignmentChanged();
  void MenuGridMarginBottomChanged();
  void IsDineinOrderChanged();
  void CanMarkDishTogoChanged();
  void CanTransferDishChanged();
  void CanSeatChanged();
  void CanScheduleChanged();
  void ShowMenuImagesChanged();
  void CanSpecialRequestChanged();
  void NotSelectionModeChanged();
  void SendModeChanged();

 private:
  OrderViewModel();
  QObject* OrderTreeObject() { return &treeModel_; }
  QObject* MenuListObject() { return &menus_; }
  QObject* MenuCategoryListObject() { return &categories_; }
  QObject* MenuItemListObject() { return &menuItems_; }
  QObject* ComboItemListObject() { return &comboSections_; }
  QObject* VariantsObject() { return &variants_; }
  QObject* RequestsObject() { return &requests_; }
  QObject* SidesObject() { return &sides_; }
  QObject* SeatListObject() { return &seats_; }

  void SetFullScreenModifier(bool value);
  void RecomputeOrderTypeName();
  void ClearPanels();
  void AddModifierGroups(const MenuItem& item, const Details& line, bool onlyWithItems);
  // Hands a reply to set_Order; a reply that is not an order is recorded and counts as none.
  template <class Call>
  bool Take(const char* action, Call&& call);
  // One request item per selected row that has an address; rows whose value would be negative
  // are left out.
  template <class Request, class Make>
  std::vector<Request> ItemRequests(LineRequestUse use, Make&& make) const;
  // The selected line rows' keys, in selection order.
  std::vector<std::string> SelectedLineIDs() const;
  // The one selected row, or null when none or several are selected.
  const OrderTreeViewItem* SingleSelectedRow() const;

  OrderTreeView* tree_;
  OrderTreeModel treeModel_;
  List<Menu> menus_;
  List<MenuCategoryEntity> categories_;
  List<MenuBookItemEntity> menuItems_;
  List<ComboSection> comboSections_;
  List<ModifierVariantViewGroup> variants_;
  List<ModifierVariantViewGroup> requests_;
  List<ModifierVariantViewGroup> sides_;
  List<TextItemEntity> seats_;

  std::optional<int> comboItemListID_;
  std::shared_ptr<Menu> selectedMenu_;
  std::shared_ptr<MenuCategoryEntity> selectedMenuCategory_;
  bool showVariantModifiers_ = false;
  bool fullScreenModifier_ = false;
  int itemCount_ = 0;
  QString orderTypeName_;
  // The reference data HasSpecialRequests was computed for.
  mutable std::weak_ptr<const BranchContents> specialRequestsOf_;
  mutable bool hasSpecialRequests_ = false;
  ScopedSubscription<const void*, const std::shared_ptr<velk::Order>&> orderChanged_;
  ScopedSubscription<const void*, const std::shared_ptr<velk::Order>&> orderUpdated_;
};

}  // namespace velk
