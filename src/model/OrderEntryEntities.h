#pragma once
// Small display records of the order page and its dialogs, built from the servers' records and
// never exchanged with a server: menu item tiles and category tabs, delay-send rows, check-box
// rows, seat-preview rows, the due-time answer and two key/text and text/amount pairs.
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/core/ColorParse.h"
#include "model/core/DateTime.h"
#include "model/core/Decimal.h"
#include "model/core/ObservableList.h"
#include "model/core/Record.h"
#include "model/core/VelkModelBase.h"

namespace velk {

class IBranchLookup;
struct MenuBookItem;
class MenuCategory;
struct MenuName;
class OrderDetails;

// An item tile of the menu.
class MenuBookItemEntity {
 public:
  // From a book item and what the lookup gives for its menu item (an empty item when it is
  // not cached: then the tile has no names and no picture).
  MenuBookItemEntity(const MenuBookItem& item, const IBranchLookup& lookup);
  explicit MenuBookItemEntity(const MenuBookItem& item);

  std::vector<std::shared_ptr<MenuName>> NameList;
  int32_t ItemID = 0;
  velk::Color Color;
  OptString Image;  // the item's loaded picture (image handle), or none
  OptString ShortName;  // initials of a tile without picture, while pictures are shown
  std::string PriceString;
  bool IsCombo = false;
  bool UseScale = false;
  bool IsSoldOut = false;

  // The terminal settings ShowMenuImages, ShowMenuPrices and either of them.
  bool ShowImage() const;
  bool ShowPrice() const;
  bool ShowImageOrPrice() const { return ShowImage() || ShowPrice(); }
  std::string Name() const { return GetName(); }
  // The name in the current display language, else "Unknown Item".
  std::string GetName() const;
};

// A category tab of the menu.
class MenuCategoryEntity {
 public:
  explicit MenuCategoryEntity(const MenuCategory& category);

  std::vector<std::shared_ptr<MenuName>> NameList;
  int32_t CategoryID = 0;
  velk::Color Color;
  std::string IconUnicode;  // the icon glyph (UTF-8)

  // The terminal setting ShowMenuIcons; labels wrap only while icons are off.
  bool ShowIcons() const;
  bool TextWrapping() const { return !ShowIcons(); }
  std::string Name() const { return GetName(); }
  std::string GetName() const;

  // The character whose hexadecimal code the text holds (four digits, as a "\u" escape takes
  // them; what follows is kept as it is). The empty text when the code is not hexadecimal or
  // names no character.
  static std::string UnescapeIcon(const OptString& code);
};

// A row of the delay-send panel.
class DelaySendItem : public _VelkModelBase {
 public:
  DelaySendItem() = default;
  explicit DelaySendItem(const OrderDetails& detail);

  OptString ID;
  int32_t Quantity = 0;
  OptString Name;
  std::optional<DateTime> SendTime;  // not set by the terminal
  OptString SendStatus;
  std::optional<int32_t> DelayTime;  // minutes until sent; none when not delayed
  bool Hold = false;
  bool Modified = false;

  static constexpr int32_t MaxDelayMinutes = 180;

  // The panel's actions; they act only on "new" and "hold" rows and then notify "DelayString".
  void SetHold();
  void SetNewSendTime(int32_t delayTime);
  void Reset();

  std::string GetDelayString() const;
  std::string DelayString() const { return GetDelayString(); }

 private:
  bool IsEditable() const;
};

// The delay-send rows of one group.
class DelaySendCollection : public ObservableList<std::shared_ptr<DelaySendItem>> {
 public:
  explicit DelaySendCollection(OptString key) : Key(std::move(key)) {}
  OptString Key;
};

// A check-box row of a filter list.
class CheckBoxItemEntity : public _VelkModelBase {
 public:
  CheckBoxItemEntity(OptString name, std::any value, bool isEnabled)
      : Name(std::move(name)), IsEnabled(isEnabled), Value(std::move(value)) {}

  OptString Name;
  bool IsEnabled = false;
  std::any Value;  // what the row stands for

  bool IsChecked() const { return isChecked_; }
  void SetIsChecked(bool v) { SetField(isChecked_, v, "IsChecked"); }

 private:
  bool isChecked_ = false;
};

// Left, top, right and bottom margins.
struct Thickness {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const Thickness&, const Thickness&) = default;
};

// A seat row of the seat preview dialog.
class IntItemEntity {
 public:
  IntItemEntity(int32_t key, int32_t p1, int32_t p2, int32_t p3, Thickness margin)
      : Key(key), IntProperty1(p1), IntProperty2(p2), IntProperty3(p3), MarginProperty(margin) {}
  int32_t Key, IntProperty1, IntProperty2, IntProperty3;
  Thickness MarginProperty;
};

// The due-time dialog's answer.
class DueTimeRequest {
 public:
  DueTimeRequest(std::optional<DateTime> dueTime, int32_t prepMinutes) : DueTime(dueTime), PrepMinutes(prepMinutes) {}
  std::optional<DateTime> DueTime;
  int32_t PrepMinutes;
};

// An entry of a selection list.
class TextItemEntity {
 public:
  TextItemEntity(OptString key, OptString text) : Key(std::move(key)), Text(std::move(text)) {}
  OptString Key;
  OptString Text;
};

// The note dialog's answer: a note and its price.
class DecimalStringEntity {
 public:
  DecimalStringEntity(OptString stringValue, Decimal decimalValue)
      : StringValue(std::move(stringValue)), DecimalValue(std::move(decimalValue)) {}
  OptString StringValue;
  Decimal DecimalValue;
};

}  // namespace velk
