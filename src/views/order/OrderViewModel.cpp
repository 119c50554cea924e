/*
 * Feeds the order page's lists, captions and button flags from the order manager's current order
 * and the branch's reference data. A menu choice runs downwards: the menu fills the categories,
 * the chosen category fills the item tiles, and each setter starts the next step. A selection in
 * the shared order tree is turned into panels: the combo sections and the variant, request and
 * side groups of the one selected row. Two order events, subscribed to in the constructor, make
 * the values derived from the order be worked out again. The tree can still show the previous
 * order when such an event arrives, so its order ID is compared before its selection is used.
 */
#include "views/order/OrderViewModel.h"

#include <QColor>
#include <QQmlEngine>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <memory>

#include "data/BranchData.h"
#include "data/Images.h"
#include "model/Globals.h"
#include "model/TerminalSetting.h"
#include "model/OrderStrings.h"
#include "shell/ThemeManager.h"
#include "shell/core/OrderManager.h"
#include "shell/core/StateManager.h"
#include "views/ViewTexts.h"

namespace velk {

namespace {

QColor ToQColor(const Color& c) { return QColor(c.R, c.G, c.B, c.A); }
QString Translated(const char* key) { return Q(Globals::GetTranslatedString(std::string(key))); }

// Each pair is a role name and the getter that computes its value from a record. QML delegates
// bind to these exact strings, so renaming one here breaks them without a compile error.
std::vector<std::pair<QByteArray, RecordListModel<Menu>::Getter>> MenuRoles() {
  return {{"Id", [](const Menu& m) { return QVariant(m.Id); }},
          {"Name", [](const Menu& m) { return QVariant(Q(m.GetName(false))); }},
          {"ColorCode", [](const Menu& m) { return QVariant(Q(m.ColorCode)); }},
          {"Unicode", [](const Menu& m) { return QVariant(Q(m.Unicode)); }}};
}

std::vector<std::pair<QByteArray, RecordListModel<MenuCategoryEntity>::Getter>> CategoryRoles() {
  using E = MenuCategoryEntity;
  return {{"CategoryID", [](const E& e) { return QVariant(e.CategoryID); }},
          {"Name", [](const E& e) { return QVariant(Q(e.Name())); }},
          {"Color", [](const E& e) { return QVariant(ToQColor(e.Color)); }},
          {"IconUnicode", [](const E& e) { return QVariant(Q(e.IconUnicode)); }},
          {"ShowIcons", [](const E& e) { return QVariant(e.ShowIcons()); }}};
}

QString TilePicture(const OptString& handle) {
  // No handle gives an empty address, which is different from the placeholder handle below: that
  // one still shows a picture.
  if (!handle || handle->empty()) return {};
  if (*handle == BranchImages::PlaceholderImage) return QStringLiteral("qrc:/images/dummy.png");
  return Q(*handle);
}

std::vector<std::pair<QByteArray, RecordListModel<MenuBookItemEntity>::Getter>> ItemTileRoles() {
  using E = MenuBookItemEntity;
  return {{"ItemID", [](const E& e) { return QVariant(e.ItemID); }},
          {"Name", [](const E& e) { return QVariant(Q(e.Name())); }},
          {"Color", [](const E& e) { return QVariant(ToQColor(e.Color)); }},
          // The cached picture's address; the cache's placeholder as the packaged picture.
          {"Image", [](const E& e) { return QVariant(TilePicture(e.Image)); }},
          {"ShortName", [](const E& e) { return QVariant(Q(e.ShortName)); }},
          {"PriceString", [](const E& e) { return QVariant(Q(e.PriceString)); }},
          {"IsCombo", [](const E& e) { return QVariant(e.IsCombo); }},
          {"UseScale", [](const E& e) { return QVariant(e.UseScale); }},
          {"IsSoldOut", [](const E& e) { return QVariant(e.IsSoldOut); }},
          {"ShowImage", [](const E& e) { return QVariant(e.ShowImage()); }},
          {"ShowPrice", [](const E& e) { return QVariant(e.ShowPrice()); }}};
}

std::vector<std::pair<QByteArray, RecordListModel<ComboSection>::Getter>> ComboSectionRoles() {
  using S = ComboSection;
  return {{"ID", [](const S& s) { return QVariant(Q(s.ID)); }},
          {"SectionName", [](const S& s) { return QVariant(Q(s.SectionName)); }},
          {"RequirementsString", [](const S& s) { return QVariant(Q(s.RequirementsString)); }},
          {"Items", [](const S& s) {
             // QML cannot read the C++ choices directly, so each becomes a map keyed by name. The
             // list is built anew on every read of the role and is a snapshot: later changes to a
             // choice do not reach it.
             QVariantList items;
             for (const auto& choice : s.Items) {
               if (!choice) continue;
               items.push_back(QVariantMap{{"MenuItemID", choice->MenuItemID},
                                           {"SectionID", Q(choice->SectionID)},
                                           {"Name", Q(choice->MenuItem()->GetName(false))},
                                           {"PriceString", Q(choice->PriceString)}});
             }
             return QVariant(items);
           }}};
}

// A button's two colours swap when it is selected.
QVariantMap ButtonOf(const ModifierVariantViewItem& b) {
  // The button's own colour is the primary one while unselected and the secondary one while
  // selected; the theme fills the other place, with a different brush for each state. The brushes
  // are read when the map is built, so a theme change shows only after Items is read again.
  const QColor main = ToQColor(b.MainColor);
  return {{"ID", b.ID},
          {"GroupID", b.GroupID},
          {"Name", Q(b.Name())},
          {"IsSelected", b.IsSelected},
          {"IsVariant", b.IsVariant},
          {"PrimaryBrush", b.IsSelected ? ThemeManager::Brush("MainMonochromeColorBrush") : main},
          {"SecondaryBrush", b.IsSelected ? main : ThemeManager::Brush("BackgroundAccentBrush")}};
}

std::vector<std::pair<QByteArray, RecordListModel<ModifierVariantViewGroup>::Getter>> GroupRoles() {
  using G = ModifierVariantViewGroup;
  return {{"ID", [](const G& g) { return QVariant(g.ID); }},
          {"Name", [](const G& g) { return QVariant(Q(g.Name)); }},
          {"Requirements", [](const G& g) { return QVariant(Q(g.Requirements)); }},
          {"Type", [](const G& g) { return QVariant(Q(g.Type)); }},
          {"ColorBrush", [](const G& g) { return QVariant(ToQColor(g.ColorBrush)); }},
          {"RequirementsWarning", [](const G& g) { return QVariant(g.RequirementsWarning()); }},
          {"Items", [](const G& g) {
             QVariantList buttons;
             for (const auto& b : g.Items)
               if (b) buttons.push_back(ButtonOf(*b));
             return QVariant(buttons);
           }}};
}

// A group's row repaints when the group or one of its buttons changes.
std::vector<_VelkModelBase*> GroupAndButtons(const ModifierVariantViewGroup& g) {
  // The getter side hands out const groups while the watch list needs mutable base pointers, hence
  // the cast. The pointers do not own anything: they are good only while the group and its buttons
  // live.
  std::vector<_VelkModelBase*> watched{const_cast<ModifierVariantViewGroup*>(&g)};
  for (const auto& b : g.Items) watched.push_back(b.get());
  return watched;
}

std::vector<std::pair<QByteArray, RecordListModel<TextItemEntity>::Getter>> SeatRoles() {
  return {{"Key", [](const TextItemEntity& e) { return QVariant(Q(e.Key)); }},
          {"Text", [](const TextItemEntity& e) { return QVariant(Q(e.Text)); }}};
}

// Returns the slot and not the object, so GetInstance can fill it and ResetForTests can empty it
// while its place in the destruction order stays fixed.
std::unique_ptr<OrderViewModel>& Instance() {
  // The shared tree is made first so that it goes last: the view model leaves its events when
  // it is destroyed at exit.
  OrderTreeView::GetInstance();
  static std::unique_ptr<OrderViewModel> instance;
  return instance;
}

}  // namespace

OrderViewModel* OrderViewModel::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new OrderViewModel());
  return instance.get();
}

OrderViewModel* OrderViewModel::create(QQmlEngine*, QJSEngine*) {
  OrderViewModel* vm = GetInstance();
  // The engine would otherwise take ownership of the singleton and delete it on shutdown, and the
  // unique_ptr in Instance would then delete it a second time.
  QQmlEngine::setObjectOwnership(vm, QQmlEngine::CppOwnership);
  return vm;
}

// Pointers handed out earlier by GetInstance dangle after this call.
void OrderViewModel::ResetForTests() { Instance().reset(); }

// Members are initialised in the order of their declaration, so tree_ is set before treeModel_
// receives it. No menus are loaded here: the lists stay empty until the page calls Reset(true) or
// the update methods.
OrderViewModel::OrderViewModel()
    : tree_(OrderTreeView::GetInstance()),
      treeModel_(tree_),
      menus_(MenuRoles()),
      categories_(CategoryRoles()),
      menuItems_(ItemTileRoles()),
      comboSections_(ComboSectionRoles()),
      variants_(GroupRoles(), GroupAndButtons),
      requests_(GroupRoles(), GroupAndButtons),
      sides_(GroupRoles(), GroupAndButtons),
      seats_(SeatRoles()) {
  // Subscribing comes in the body, once every list exists, because the handlers use them. The two
  // subscriptions are also the last members declared, so they are destroyed first and no event can
  // reach lists that are already gone.
  orderChanged_ = ScopedSubscription<const void*, const std::shared_ptr<velk::Order>&>(
      OrderManager::OrderChangedEvent,
      [this](const void*, const std::shared_ptr<velk::Order>& order) { OrderManager_OrderChangedEvent(order); });
  // A fresh copy of the same order (a reply to any request): its type, flags, seats and item
  // count follow it.
  orderUpdated_ = ScopedSubscription<const void*, const std::shared_ptr<velk::Order>&>(
      OrderManager::OrderUpdateEvent, [this](const void*, const std::shared_ptr<velk::Order>& order) {
        // Only the values derived from the order are redone; the tree's selection and the open
        // panels are left alone. Off the order page the event is ignored, and Reset catches up on
        // the next entry.
        if (order && StateManager::CurrentPOSState() == POS_STATE::ORDER) ReloadOrder();
      });
}

// ---------------------------------------------------------------------------
// State.

std::shared_ptr<Order> OrderViewModel::Order() const { return OrderManager::CurrentOrder(); }

QString OrderViewModel::OrderID() const {
  const auto order = Order();
  return order ? Q(order->ID) : QString();
}

void OrderViewModel::SetSelectedMenu(std::shared_ptr<Menu> menu) {
  // Setting the menu that is already selected ends here, so the chosen category and the tiles
  // stay. A null menu is stored, but the category and tile lists keep their contents.
  if (!SetField(selectedMenu_, std::move(menu), "SelectedMenuIndex")) return;
  if (selectedMenu_) UpdateMenuCategories();
}

void OrderViewModel::SetSelectedMenuCategory(std::shared_ptr<MenuCategoryEntity> category) {
  // The tiles are refilled only when the category really changes; a caller that needs them
  // refilled regardless must call UpdateMenuItems itself.
  if (SetField(selectedMenuCategory_, std::move(category), "SelectedMenuCategoryIndex")) UpdateMenuItems();
}

void OrderViewModel::SetShowVariantModifiers(bool show) {
  SetField(showVariantModifiers_, show, "ShowVariantModifiers");
  // Sent even when the flag did not change, because the margin also depends on which group lists
  // are filled. Going from a line with one filled list to a line with three keeps the panel open
  // but moves the margin from 65 to 155.
  Q_EMIT MenuGridMarginBottomChanged();
}

void OrderViewModel::SetFullScreenModifier(bool value) {
  if (SetField(fullScreenModifier_, value, "FullScreenModifier")) Q_EMIT ModifierVariantAlignmentChanged();
}

double OrderViewModel::MenuGridMarginBottom() const {
  if (!showVariantModifiers_) return 0;
  // Counts filled lists, not groups: three variant groups still count once. With variants and
  // sides filled and no requests, shown is 2 and the margin is 20 + 45 * 2 = 110.
  const int shown = int(!variants_.empty()) + int(!requests_.empty()) + int(!sides_.empty());
  return 20 + 45 * shown;
}

bool OrderViewModel::IsDineinOrder() const {
  const auto order = Order();
  // A stay order without a table name does not count as dine-in. Marking to go, transferring and
  // seating all depend on this answer.
  return order && order->OrderType == OrderStrings::ORDER_TYPE_STAY && order->TableName && !order->TableName->empty();
}

bool OrderViewModel::CanSeat() const {
  const auto display = BranchData::Current()->DisplaySettings();
  return IsDineinOrder() && display && display->OrderBySeat;
}

bool OrderViewModel::CanSchedule() const {
  const auto display = BranchData::Current()->DisplaySettings();
  return display && display->DelaySend;
}

bool OrderViewModel::ShowMenuImages() const {
  const auto settings = Globals::TerminalSettings();
  // Without terminal settings the value comes from a default-constructed TerminalSetting, so the
  // default is written in one place only.
  return settings ? settings->ShowMenuImages : TerminalSetting().ShowMenuImages;
}

bool OrderViewModel::HasSpecialRequests() const {
  const auto data = BranchData::Current();
  // The answer is cached per published data object. A reload publishes another object, the
  // comparison fails and the lists are read again; on the first call the weak pointer is empty and
  // fails likewise. Being weak, it does not keep replaced data alive.
  if (specialRequestsOf_.lock() != data) {
    specialRequestsOf_ = data;
    hasSpecialRequests_ = !data->GetSpecialRequests().empty() && !data->GetSpecialRequestPrefixes().empty();
  }
  return hasSpecialRequests_;
}

QString OrderViewModel::NotSelectionMode() const {
  // Names the mode the button would switch to, not the current one: in multi-select it reads
  // SingleSelect.
  return Translated(tree_->IsMultiSelect() ? "SingleSelect" : "MultiSelect");
}

QString OrderViewModel::SendMode() const { return Translated(tree_->IsMultiSelect() ? "SendSelected" : "SendAll"); }

void OrderViewModel::RecomputeItemCount() {
  const auto order = Order();
  SetField(itemCount_, order ? order->ItemCount() : 0, "ItemCount");
}

void OrderViewModel::RecomputeOrderTypeName() {
  const auto order = Order();
  // The caption depends on the table name as well as the type, so a change of either calls for a
  // recompute.
  const QString name = order ? Q(Globals::GetOrderTypeName(order->OrderType, order->TableName)) : QString();
  SetField(orderTypeName_, name, "OrderTypeName");
}

// ---------------------------------------------------------------------------
// Page entry and replies.

void OrderViewModel::Reset(bool resetMenu) {
  if (resetMenu) {
    UpdateMenu();
    SetSelectedMenu(menus_.At(0));
  } else {
    // Without a menu reset the lists keep their records, and the chosen menu and category stay
    // selected.
    menus_.Refresh();
    categories_.Refresh();
    menuItems_.Refresh();
  }
  ReloadOrder();
  // The old selection is dropped before the tree is reloaded, and the panels are worked out last,
  // from the tree as it then stands. In another order the panels could be opened for a row of the
  // previous visit.
  tree_->DeselectAll();
  if (const auto order = Order()) tree_->ReloadOrder(order);
  UpdateMenuItemSelection();
}

void OrderViewModel::ReloadOrder() {
  // The caption and flags are redone before OrderChanged is sent, so a listener that reads the
  // caption then already finds the new one.
  RecomputeOrderTypeName();
  UpdateVisibleActions();
  Q_EMIT OrderChanged();
  UpdateSeatSideBar();
  RecomputeItemCount();
}

void OrderViewModel::set_Order(std::shared_ptr<velk::Order> order) {
  if (!order) return;
  // The pointer is moved away here, so the steps below read the order back through Order(). The
  // type caption and the button flags are left to ReloadOrder, which the order events run.
  OrderManager::SetCurrentOrder(std::move(order));
  Q_EMIT OrderChanged();
  RecomputeItemCount();
  UpdateSeatSideBar();
}

void OrderViewModel::OrderManager_OrderChangedEvent(const std::shared_ptr<velk::Order>& order) {
  if (StateManager::CurrentPOSState() != POS_STATE::ORDER || !order) return;
  ReloadOrder();
  // The manager rebuilds the tree only after this event: until then its selection belongs to
  // the previous order, whose panels must not stay on screen.
  if (tree_->OrderID() != order->ID) {
    ClearPanels();
    return;
  }
  // The tree holds the same order, so its selection still applies, but the panels must be rebuilt
  // from the new copy's lines.
  UpdateMenuItemSelection();
}

void OrderViewModel::UpdateVisibleActions() {
  // These properties are computed on each read and store nothing to compare with, so the signals
  // are sent unconditionally and QML reads the values again. Scheduling, special requests and menu
  // pictures do not come from the order; they are included to pick up reloaded settings.
  Q_EMIT IsDineinOrderChanged();
  Q_EMIT CanMarkDishTogoChanged();
  Q_EMIT CanTransferDishChanged();
  Q_EMIT CanSeatChanged();
  Q_EMIT CanSpecialRequestChanged();
  Q_EMIT CanScheduleChanged();
  Q_EMIT ShowMenuImagesChanged();
}

void OrderViewModel::UpdateSeatSideBar() {
  const auto order = Order();
  // A row depends only on its index, so an equal count means equal rows and the rebuild is
  // skipped. With no order the bar keeps its rows.
  if (!order || seats_.count() == int(order->SeatList.size())) return;
  std::vector<std::shared_ptr<TextItemEntity>> seats;
  seats.push_back(std::make_shared<TextItemEntity>("0", OrderTreeViewItem::SharedSeatGlyph));
  // Index 0 is the shared seat, added above with its glyph, so numbering starts at 1. A SeatList
  // of 4 gives the keys 0, 1, 2 and 3: four rows, which is the count compared above.
  for (int i = 1; i < int(order->SeatList.size()); ++i) {
    seats.push_back(std::make_shared<TextItemEntity>(std::to_string(i), std::to_string(i)));
  }
  seats_.Reset(std::move(seats));
}

// ---------------------------------------------------------------------------
// Menus.

void OrderViewModel::UpdateMenu() {
  std::vector<std::shared_ptr<Menu>> menus;
  // The time range is tested only at this moment: a menu that comes into its hours later appears
  // at the next UpdateMenu, not by itself.
  for (auto& menu : BranchData::GetMenus())
    if (menu && menu->IsInTimeRange()) menus.push_back(std::move(menu));
  menus_.Reset(std::move(menus));
}

void OrderViewModel::UpdateMenuCategories() {
  categories_.Clear();
  if (selectedMenu_ && selectedMenu_->Is3LevelMenu) {
    std::vector<std::shared_ptr<MenuCategoryEntity>> tiles;
    for (const auto& entry : selectedMenu_->MenuCategories) {
      if (!entry) continue;
      // The menu's entry gives the category's ID and items; the name, colour and visibility come
      // from the category record looked up here. A category that is not found or not locally
      // visible gets no tile.
      const auto category = BranchData::GetMenuCategory(entry->MenuCategoryID);
      if (category && category->LocalVisible) tiles.push_back(std::make_shared<MenuCategoryEntity>(*category));
    }
    categories_.Reset(std::move(tiles));
    // Without a visible category nothing can be chosen, so no item tiles are shown.
    if (categories_.empty()) {
      SetField(selectedMenuCategory_, nullptr, "SelectedMenuCategoryIndex");
      UpdateMenuItems();
      return;
    }
    // The tiles are new objects, so the first one differs from the previous selection even for the
    // same category. The setter therefore sees a change and refills the item tiles.
    SetSelectedMenuCategory(categories_.At(0));
    return;
  }
  SetSelectedMenuCategory(nullptr);
  // Needed in addition to the setter: when the category was already null, as in going from one
  // two-level menu to another, the setter sees no change and would leave the previous menu's
  // tiles.
  UpdateMenuItems();
}

void OrderViewModel::UpdateMenuItems() {
  std::vector<std::shared_ptr<MenuBookItemEntity>> tiles;
  if (!selectedMenuCategory_) {
    // Without a category the menu's own item entities are shared with the list, whereas the
    // category branch below makes a new object for each tile.
    if (selectedMenu_) tiles = selectedMenu_->MenuItemEntities;
  } else if (selectedMenu_) {
    for (const auto& entry : selectedMenu_->MenuCategories) {
      // Compared by ID because the selected category is a separate object from the menu's entry.
      // There is no break after a match, so several entries with the same category ID all add
      // their items.
      if (!entry || entry->MenuCategoryID != selectedMenuCategory_->CategoryID) continue;
      for (const auto& book : entry->Items)
        if (book) tiles.push_back(std::make_shared<MenuBookItemEntity>(*book));
    }
  }
  menuItems_.Reset(std::move(tiles));
}

// ---------------------------------------------------------------------------
// Selection and panels.

void OrderViewModel::ToggleSelection(const OptString& key) {
  if (!key || key->empty()) return;
  tree_->ToggleSelection(key);
  UpdateMenuItemSelection();
}

void OrderViewModel::ChangeSelectionMode(std::optional<bool> multi) {
  // A given value sets the mode; no value flips it, which is how the QML button calls it.
  tree_->SetSelectionMode(multi.value_or(!tree_->IsMultiSelect()));
  Q_EMIT NotSelectionModeChanged();
  Q_EMIT SendModeChanged();
}

void OrderViewModel::MarkDetailAsInvalid(const OptString& id) {
  for (const auto& row : tree_->Items()) {
    // The first test matters: two empty optionals compare equal, so without it an empty id would
    // mark the first row that has no ObjectID. The search stops at the first match.
    if (row->ObjectID && row->ObjectID == id) {
      row->MarkInvalid();
      return;
    }
  }
}

const OrderTreeViewItem* OrderViewModel::SingleSelectedRow() const {
  if (tree_->SelectedItemsCount() != 1) return nullptr;
  // The count check guarantees that front() exists. The row belongs to the tree, so the pointer
  // must not be kept across a rebuild, and callers still test it for null.
  return tree_->Find(tree_->SelectedItems().front());
}

void OrderViewModel::UpdateMenuItemSelection() {
  const auto order = Order();
  if (const OrderTreeViewItem* row = SingleSelectedRow(); row && order) {
    if (row->ObjectType == OrderTreeRowType::OrderDetails) {
      LoadComboList(row->ItemID);
      // When the order no longer holds the line, the call receives null and closes the variant and
      // modifier panel.
      UpdateCurrentVariantModifier(order->GetDetail(row->ObjectID));
      return;
    }
    if (row->ObjectType == OrderTreeRowType::ComboOrderDetail) {
      // A combo part needs two sources: the parent line's item gives the combo sections, while the
      // part itself gives the chosen variant and modifiers. Without the parent row the code falls
      // through and closes the panels.
      if (const OrderTreeViewItem* parent = tree_->Find(row->ParentObjectID)) {
        LoadComboList(parent->ItemID);
        // Stays null when the line or the part is not in the order; the group panel then closes
        // while the parent's combo sections stay open.
        std::shared_ptr<ComboOrderDetail> part;
        if (const auto line = order->GetDetail(row->ParentObjectID)) {
          const auto it = std::find_if(line->ComboDetailsList.begin(), line->ComboDetailsList.end(),
                                       [&](const auto& c) { return c && c->ID == row->ObjectID; });
          if (it != line->ComboDetailsList.end()) part = *it;
        }
        UpdateCurrentVariantModifier(parent->ItemID, part);
        return;
      }
    }
  }
  // Reached with no order, with no row or several selected, with a row of another type, or with a
  // combo part whose parent is not in the tree.
  ClearPanels();
}

void OrderViewModel::ClearPanels() {
  LoadComboList(std::nullopt);
  // The group lists are hidden, not emptied: the next UpdateCurrentVariantModifier clears them,
  // and the margin is 0 while the flag is off.
  SetShowVariantModifiers(false);
}

void OrderViewModel::LoadComboList(std::optional<int> menuItemId) {
  // Asking for the item already shown leaves the list untouched, so moving between a combo line
  // and its parts does not rebuild the view. An absent id passes this test and always clears the
  // list.
  if (menuItemId && comboItemListID_ == menuItemId) return;
  comboItemListID_ = menuItemId;
  if (menuItemId) comboSections_.Reset(BranchData::GetMenuItem(*menuItemId)->ComboSections);
  else comboSections_.Clear();
}

void OrderViewModel::AddModifierGroups(const MenuItem& item, const Details& line, bool onlyWithItems) {
  std::vector<int32_t> chosen;
  for (const auto& m : line.ModifierList)
    if (m) chosen.push_back(m->ModifierItemID);
  for (const auto& map : item.ModifierGroups) {
    if (!map) continue;
    const auto group = BranchData::GetModifierVariantGroup(map->ModifierGroupID);
    // Lines keep groups without items; combo parts pass onlyWithItems and drop them.
    if (!group || (onlyWithItems && group->Items.empty())) continue;
    // The selection is set before the group is added, so its row first appears with the line's
    // modifiers already marked.
    group->InitSelection(chosen);
    // The type decides the list: 0 goes to requests and 1 to sides. A group of another type is
    // shown in neither.
    if (group->Type == "0") requests_.Add(group);
    else if (group->Type == "1") sides_.Add(group);
  }
}

namespace {
// The item's variant group as the reference data holds it; none when it holds none.
std::shared_ptr<VariantGroup> CachedVariantGroup(const MenuItem& item) {
  // The item's own group supplies only the ID for the lookup.
  return item.VariantGroup ? BranchData::GetVariantGroup(item.VariantGroup->ID) : nullptr;
}
}  // namespace

void OrderViewModel::UpdateCurrentVariantModifier(const std::shared_ptr<Details>& line) {
  // Cleared before the null check, so groups of the previously selected line cannot remain when
  // there is no line to show.
  variants_.Clear();
  requests_.Clear();
  sides_.Clear();
  if (!line) {
    SetShowVariantModifiers(false);
    return;
  }
  const auto item = BranchData::GetMenuItem(line->MenuItemID);
  // Variant prices belong to the item's placement in a particular menu, so the lookup takes the
  // menu ID too. Without a placement, or with a single price, there are no variants, but the
  // modifiers below are still added.
  const auto placement = BranchData::GetMenuBookItem(line->MenuID, line->MenuItemID);
  SetFullScreenModifier(item->IsFullScreenModifiers);
  if (placement && placement->IsMultiPrice) {
    if (const auto group = CachedVariantGroup(*item)) {
      // A line without a chosen variant passes 0 as the selected ID.
      variants_.Add(std::make_shared<ModifierVariantViewGroup>(group->ID, group->GetName(false), placement->Variants,
                                                               line->VariantID.value_or(0)));
    }
  }
  AddModifierGroups(*item, *line, false);
  // Must stay last: both the flag and the margin signal sent by the setter depend on the three
  // lists being complete.
  SetShowVariantModifiers(!variants_.empty() || !requests_.empty() || !sides_.empty());
}

void OrderViewModel::UpdateCurrentVariantModifier(int comboMenuItemId, const std::shared_ptr<ComboOrderDetail>& comboLine) {
  variants_.Clear();
  requests_.Clear();
  sides_.Clear();
  if (!comboLine) {
    SetShowVariantModifiers(false);
    return;
  }
  const ComboItem* choice = nullptr;
  for (const auto& section : BranchData::GetMenuItem(comboMenuItemId)->ComboSections) {
    // The section is matched before the item, so a dish listed in two sections takes the prices of
    // the section it was picked from. The search ends with that section even when the dish is not
    // in it.
    if (!section || section->ID != comboLine->ComboSectionID) continue;
    for (const auto& c : section->Items) {
      if (c && c->MenuItemID == comboLine->MenuItemID) {
        choice = c.get();
        break;
      }
    }
    break;
  }
  const auto item = BranchData::GetMenuItem(comboLine->MenuItemID);
  SetFullScreenModifier(item->IsFullScreenModifiers);
  // A part's variants are priced by the combo choice and not by a menu placement. No matching
  // choice or an empty price list means no variant group.
  if (choice && !choice->Prices.empty()) {
    if (const auto group = CachedVariantGroup(*item)) {
      variants_.Add(std::make_shared<ModifierVariantViewGroup>(group->ID, group->GetName(false), choice->Prices,
                                                               comboLine->VariantID.value_or(0)));
    }
  }
  AddModifierGroups(*item, *comboLine, true);
  SetShowVariantModifiers(!variants_.empty() || !requests_.empty() || !sides_.empty());
}

// ---------------------------------------------------------------------------
// For QML.

void OrderViewModel::toggleSelection(const QString& key) {
  // Exceptions must not travel out of a method called by the QML engine, so a failure ends here as
  // a toast.
  try {
    ToggleSelection(key.toStdString());
  } catch (const std::exception& e) {
    StateManager::ErrorToastEvent(std::string(e.what()));
  }
}

void OrderViewModel::changeSelectionMode() {
  try {
    // Called without a value, so each call flips between single and multi-select.
    ChangeSelectionMode();
  } catch (const std::exception& e) {
    StateManager::ErrorToastEvent(std::string(e.what()));
  }
}

}  // namespace velk
