#pragma once
// The value converters and template selectors of the screens, as plain functions: a value (and
// the binding's parameter) in, what the screen needs out. Each converter is found by its key,
// the name the screens bind to ("VisibilityConverter", "CurrencyConverter", ...). Converters keep
// no state; the ones that read the theme, the reference data or the language read them at each
// call. The QML singleton `Convert` (src/shell/ConvertBridge.h) turns Qt values into these and
// back.
//
// A reverse conversion a converter does not offer throws ConversionNotSupported; the QML side
// catches it and gives undefined.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/core/DateTime.h"
#include "model/core/Decimal.h"

namespace velk {

class Address;
class Menu;
class MenuCategory;
class MenuItem;
class ModifierGroup;
class ModifierItem;
class PhoneNumber;
class Variant;
class VariantGroup;
struct PayoutCategory;
struct Staff;

// ---- Enumerations by name (the member names of the parameters and of reverse conversions).

struct EnumMember {
  std::string_view Name;
  int64_t Value;
};
struct EnumInfo {
  std::string_view Name;  // the type's name, e.g. "OrderStatus"
  std::span<const EnumMember> Members;
};
// A value of one of the enumerations below.
struct EnumValue {
  const EnumInfo* Type = nullptr;
  int64_t Value = 0;
  friend bool operator==(const EnumValue& a, const EnumValue& b) { return a.Type == b.Type && a.Value == b.Value; }
};

// Infos of CardTypes, GiftCardTransType, OrderStatus, OrderType, InvoiceStatus, PaymentTypeID,
// SortOrder and OnlineOrderStatus.
template <class E>
const EnumInfo& EnumInfoOf();
template <class E>
EnumValue MakeEnum(E e) {
  return {&EnumInfoOf<E>(), static_cast<int64_t>(e)};
}
template <class E>
bool IsEnum(const EnumValue& v, E e) {
  return v.Type == &EnumInfoOf<E>() && v.Value == static_cast<int64_t>(e);
}
// By type name; null when unknown.
const EnumInfo* FindEnumInfo(std::string_view typeName);
// A member name, several joined by "," (their bits combined), or a number; none otherwise.
std::optional<int64_t> ParseEnumText(const EnumInfo& type, std::string_view text);

// ---- Values.

struct ConvNull {
  friend bool operator==(ConvNull, ConvNull) { return true; }
};
// A value of a kind no converter reads.
struct ConvOther {
  friend bool operator==(ConvOther, ConvOther) { return true; }
};
using PhoneList = std::vector<std::shared_ptr<const PhoneNumber>>;

using ConvValue =
    std::variant<ConvNull, bool, int32_t, int64_t, double, Decimal, std::string, char32_t, DateTime, TimeSpan,
                 EnumValue, std::shared_ptr<const Staff>, std::shared_ptr<const Menu>, std::shared_ptr<const MenuItem>,
                 std::shared_ptr<const MenuCategory>, std::shared_ptr<const VariantGroup>,
                 std::shared_ptr<const Variant>, std::shared_ptr<const ModifierGroup>,
                 std::shared_ptr<const ModifierItem>, std::shared_ptr<const PayoutCategory>,
                 std::shared_ptr<const Address>, PhoneList, ConvOther>;

// ---- Results.

enum class Visibility { Visible, Collapsed };
enum class VerticalAlignment { Top, Center, Bottom, Stretch };
enum class TextWrapping { NoWrap, WrapWholeWords };
// A grid length in stars (1 star or 0 star).
struct GridStars {
  double Stars = 0;
  friend bool operator==(const GridStars&, const GridStars&) = default;
};
// A brush: a colour resource of the theme ("ThemeOnColor1"), a brush of the theme manager
// ("GrayBrush", "PrimaryTextBrush", ...), or a fixed colour (0xAARRGGBB).
struct BrushRef {
  enum class Kind { Resource, ThemeBrush, Fixed };
  Kind Of = Kind::Fixed;
  std::string Key;
  uint32_t Argb = 0;
  friend bool operator==(const BrushRef&, const BrushRef&) = default;
};
// The binding leaves its target (or, in reverse, its source) unchanged.
struct ConvUnset {
  friend bool operator==(ConvUnset, ConvUnset) { return true; }
};

using ConvResult = std::variant<ConvUnset, ConvValue, Visibility, BrushRef, VerticalAlignment, GridStars, TextWrapping>;

class ConversionNotSupported : public std::logic_error {
 public:
  explicit ConversionNotSupported(const std::string& key)
      : std::logic_error("The converter " + key + " has no reverse conversion") {}
};

struct ConverterEntry {
  std::string_view Key;
  bool BackNotSupported = false;  // ConvertBack throws ConversionNotSupported
};

class Converters {
 public:
  // Every converter, by key (also the keys the screens use for a chosen converter:
  // "DateTimeConvert", "NameConvert", "PaymentTypeConvert", "PhoneConvert", "SortConvert",
  // "StatusColorConvert", "TimeConvert").
  static std::span<const ConverterEntry> All();
  static const ConverterEntry* Find(std::string_view key);

  // Throw std::invalid_argument for an unknown key; ConvertBack throws ConversionNotSupported
  // where the converter has no reverse.
  static ConvResult Convert(std::string_view key, const ConvValue& value, const ConvValue& parameter = ConvNull{});
  static ConvResult ConvertBack(std::string_view key, const ConvValue& value, const ConvValue& parameter = ConvNull{},
                                std::string_view targetType = {});

  // Helpers the converters share, usable alone.
  // Digits only, then "-" before the last 4 and, above 7 digits, before the last 7.
  static std::string FormatPhoneText(std::string_view text);
  // Hours ":" minutes with two digits, both truncated toward zero (125 -> "2:05", -5 -> "0:-05").
  static std::string MinutesDuration(int64_t minutes);
  // The decimal in the form "0.##": at most two decimals, halves away from zero, no trailing zeros.
  static std::string DecimalShort(const Decimal& value);
};

// ---- Template selectors.

enum class TemplateSlot {
  TemplateDefault,
  TemplateOne,
  TemplateTwo,
  TemplateThree,
  TrueProperty,
  FalseProperty,
  SelectedItem,
  DefaultItem,
  FirstItem,
  OtherItem,
};
std::string_view TemplateSlotName(TemplateSlot slot);

// What an item's property of a name holds, as the property selectors see it.
struct ItemProperty {
  enum class Kind { Missing, Int, Bool, Other } Of = Kind::Missing;
  int64_t Int = 0;
  bool Bool = false;
};
using ItemPropertyLookup = std::function<ItemProperty(std::string_view name)>;

class TemplateSelectors {
 public:
  // The text is split at "."; parts that are integers are skipped, every other part names a
  // property of the item itself; the first one holding an int (resp. bool) gives the value.
  static int64_t EvaluateIntProperty(std::string_view propertyText, const ItemPropertyLookup& item);
  static bool EvaluateBoolProperty(std::string_view propertyText, const ItemPropertyLookup& item);

  // Blank text: TemplateDefault; else the value 1, 2, 3 -> TemplateOne/Two/Three, others Default.
  static TemplateSlot IntProperty(std::string_view propertyText, const ItemPropertyLookup& item);
  // True -> TrueProperty; false, no match or blank text -> FalseProperty.
  static TemplateSlot TrueFalseProperty(std::string_view propertyText, const ItemPropertyLookup& item);
  // An item of a list or grid: SelectedItem while selected, else DefaultItem; any other
  // container DefaultItem.
  static TemplateSlot Selected(bool inListOrGrid, bool selected);
  // Index 0 -> FirstItem, any other -> OtherItem.
  static TemplateSlot First(int index);
};

}  // namespace velk
