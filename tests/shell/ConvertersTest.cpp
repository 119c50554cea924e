/*
 * Checks the value converters through tables: a row gives a converter key, a value, a parameter
 * and the expected result, and one loop feeds the rows to Converters::Convert and compares with
 * ==. Reverse conversions have a table of their own, because ConvertBack also takes the name of a
 * target type. The first tests need no loaded data, while the fixture class loads branch data into
 * process-wide state and puts the terminal settings back afterwards. The template selectors come
 * last and get small lambdas in place of real list items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/BranchData.h"
#include "model/BranchSettings.h"
#include "model/Customer.h"
#include "model/Enums.h"
#include "model/Globals.h"
#include "model/Menu.h"
#include "model/Staff.h"
#include "shell/core/Converters.h"
#include "support/Fixtures.h"

namespace velk {
namespace {

using V = ConvValue;
using R = ConvResult;

// Typed as results rather than plain Visibility values, so they can stand directly in the expected
// column of a row.
const R Vis = Visibility::Visible;
const R Col = Visibility::Collapsed;
// A text result is nested twice: the string sits in a ConvValue, which sits in the ConvResult.
// Building it in these two steps makes it equal to what Convert returns, and Show has to unwrap
// the same two levels.
R T(std::string s) { return V(std::move(s)); }
R B(bool b) { return V(b); }
// The three brush helpers differ in Kind and in which field they fill: Res and Brush set a key and
// leave the colour 0, while Fixed leaves the key empty and sets the colour. Res("AlertText") and
// Brush("AlertBrush") are therefore different kinds of expectation, not two spellings of one.
R Res(std::string key) { return BrushRef{BrushRef::Kind::Resource, std::move(key), 0}; }
R Brush(std::string name) { return BrushRef{BrushRef::Kind::ThemeBrush, std::move(name), 0}; }
R Fixed(uint32_t argb) { return BrushRef{BrushRef::Kind::Fixed, {}, argb}; }
// Amounts are written as text so that a row never passes through a binary floating-point literal,
// which could not hold a value such as 2.675 exactly.
V Dec(const char* text) { return Decimal::Parse(text); }
// The explicit std::string matters: a bare literal is a pointer, and older std::variant rules may
// convert a pointer to bool instead of to the string alternative.
V S(const char* text) { return std::string(text); }
// Fixes the integer width. A value can also hold an int64_t, and converters may tell the two
// apart, so a row that wants the wide type writes int64_t(600) itself.
V I(int32_t i) { return i; }

// Builds text for failure messages only; no comparison depends on it. It tests the outer result
// first and then looks inside a ConvValue. A held type without a branch, such as a double or a
// DateTime, falls through to the last line, where the index is that of the outer variant.
std::string Show(const R& r) {
  if (std::holds_alternative<ConvUnset>(r)) return "unset";
  if (const auto* v = std::get_if<Visibility>(&r)) return *v == Visibility::Visible ? "Visible" : "Collapsed";
  // Kind is not printed, so two brushes that differ only in Kind show the same text on both sides
  // of a failure message.
  if (const auto* b = std::get_if<BrushRef>(&r)) return "brush " + b->Key + " " + std::to_string(b->Argb);
  if (const auto* v = std::get_if<ConvValue>(&r)) {
    if (const auto* s = std::get_if<std::string>(v)) return "\"" + *s + "\"";
    if (const auto* b = std::get_if<bool>(v)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<int32_t>(v)) return std::to_string(*i);
    if (const auto* d = std::get_if<Decimal>(v)) return "decimal " + d->ToString();
    // Only the number of the enum is printed; the enum type it belongs to does not appear in the
    // message.
    if (const auto* e = std::get_if<EnumValue>(v)) return "enum " + std::to_string(e->Value);
  }
  return "other (index " + std::to_string(r.index()) + ")";
}

// One forward conversion. Parameter has no default, so a row without a parameter says None
// explicitly.
struct Row {
  const char* Key;
  V Value;
  V Parameter;
  R Expected;
};

// Runs each row on its own. An unknown key makes Convert throw std::invalid_argument, which ends
// the whole test instead of failing a single row.
void ExpectRows(const std::vector<Row>& rows) {
  for (const auto& row : rows) {
    const R got = Converters::Convert(row.Key, row.Value, row.Parameter);
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. A failure is
    // reported at this place for whichever row caused it, so the key and both values in the
    // message are what identify the row.
    EXPECT_TRUE(got == row.Expected) << row.Key << ": got " << Show(got) << ", expected " << Show(row.Expected);
  }
}

// Serves two roles in the tables: as Parameter it means that none was given, as Value it is the
// null input whose handling is being checked.
const V None = ConvNull{};

// For numbers the sign decides: -0.01 and 0 collapse, 0.01 shows. The inverse key turns that
// round, so null and -5 become visible. Some keys accept one exact type only: Visibility1Convert
// shows the integer 1 but collapses the decimal 1. VisibilityConvertZero collapses a numeric zero
// yet shows the text "0".
TEST(Converters, VisibilityTables) {
  auto staff = std::make_shared<Staff>();
  staff->Active = true;
  // Active is left alone here, so the collapsed row for this record relies on a new Staff being
  // inactive by default.
  auto inactive = std::make_shared<Staff>();
  // BitVisibilityConverter reads its parameter as a mask, not as a bit position: 6 is binary 110
  // and 6 & 2 is 2, so it shows; 5 is binary 101 and 5 & 2 is 0, so it collapses, although its bit
  // at position 2 is set. The greater-than rows are strict: 5 against "5" collapses, 6 shows. For
  // flag enums all the named members must be present, so New alone fails "New,Ready". A non-enum
  // value, an unknown member or an empty parameter gives unset, which is distinct from Collapsed.
  ExpectRows({
      {"VisibilityConverter", true, None, Vis},
      {"VisibilityConverter", false, None, Col},
      {"VisibilityConverter", S(""), None, Col},
      {"VisibilityConverter", S("x"), None, Vis},
      {"VisibilityConverter", Dec("-0.01"), None, Col},
      {"VisibilityConverter", Dec("0.01"), None, Vis},
      {"VisibilityConverter", I(-1), None, Col},
      {"VisibilityConverter", I(0), None, Col},
      {"VisibilityConverter", I(3), None, Vis},
      {"VisibilityConverter", MakeEnum(CardTypes::Certificate), None, Vis},
      {"VisibilityConverter", MakeEnum(CardTypes::GiftCard), None, Col},
      {"VisibilityConverter", MakeEnum(GiftCardTransType::Void), None, Vis},
      {"VisibilityConverter", MakeEnum(GiftCardTransType::Topup), None, Col},
      {"VisibilityConverter", std::shared_ptr<const Staff>(staff), None, Vis},
      {"VisibilityConverter", std::shared_ptr<const Staff>(inactive), None, Col},
      {"VisibilityConverter", MakeEnum(OrderStatus::Closed), None, Vis},
      {"VisibilityConverter", MakeEnum(OrderStatus::Open), None, Col},
      {"VisibilityConverter", 2.5, None, Vis},  // any other value
      {"VisibilityConverter", None, None, Col},
      {"VisibilityConverter", std::shared_ptr<const Staff>(), None, Col},  // a null record is null
      {"VisibilityInverseConverter", Dec("-5"), None, Vis},
      {"VisibilityInverseConverter", I(-5), None, Vis},
      {"VisibilityInverseConverter", None, None, Vis},
      {"VisibilityInverseConverter", S("x"), None, Col},
      {"VisibilityNullConverter", None, None, Col},
      {"VisibilityNullConverter", I(0), None, Vis},
      {"Visibility1Convert", I(1), None, Vis},
      {"Visibility1Convert", I(2), None, Col},
      {"Visibility1Convert", Dec("1"), None, Col},
      {"VisibilityUnder2Convert", I(1), None, Col},
      {"VisibilityUnder2Convert", I(2), None, Vis},
      {"VisibilityUnder2Convert", S("1"), None, Vis},
      {"VisibilityConvertZero", Dec("0.00"), None, Col},
      {"VisibilityConvertZero", I(0), None, Col},
      {"VisibilityConvertZero", S("0"), None, Vis},
      {"VisibilityInverseConvertZero", I(0), None, Vis},
      {"VisibilityInverseConvertZero", I(7), None, Col},
      {"VisibilityGreaterThanConverter", I(1), None, Vis},  // no parameter: positive values only
      {"VisibilityGreaterThanConverter", I(0), None, Col},
      {"VisibilityGreaterThanConverter", I(5), S("5"), Col},
      {"VisibilityGreaterThanConverter", I(6), S("5"), Vis},
      {"VisibilityGreaterThanConverter", I(6), I(10), Col},
      {"VisibilityGreaterThanConverter", I(1), S("abc"), Vis},  // unreadable threshold: 0
      {"VisibilityGreaterThanConverter", Dec("9"), S("1"), Col},
      {"BitVisibilityConverter", I(6), S("2"), Vis},
      {"BitVisibilityConverter", I(5), S("2"), Col},
      {"BitVisibilityConverter", I(5), None, Col},
      {"StringVisibilityConverter", S("a"), S("a"), Vis},
      {"StringVisibilityConverter", S("a"), S("A"), Col},
      {"StringVisibilityConverter", S(""), S(""), Col},  // an empty parameter never matches
      {"StringVisibilityConverter", I(1), S("1"), Col},
      {"EnumVisibilityConverter", MakeEnum(OnlineOrderStatus::AllActive), S("New, Ready"), Vis},
      {"EnumVisibilityConverter", MakeEnum(OnlineOrderStatus::New), S("New,Ready"), Col},
      {"EnumVisibilityConverter", MakeEnum(OrderStatus::Void), S("Void"), Vis},
      {"EnumVisibilityConverter", MakeEnum(OrderStatus::Void), S("NoSuchMember"), ConvUnset{}},
      {"EnumVisibilityConverter", I(3), S("Void"), ConvUnset{}},
      {"EnumVisibilityConverter", MakeEnum(OrderStatus::Void), S(""), ConvUnset{}},
      {"NotStayVisibility", S("to go"), None, Vis},
      {"NotStayVisibility", S("stay"), None, Col},
      {"NotStayVisibility", I(5), None, Col},
      {"PaidVisibilityConverter", S("paid"), None, Vis},
      {"PaidVisibilityConverter", S("Paid"), None, Col},
      {"OpenVisibilityConverter", S("open"), None, Vis},
      {"OpenVisibilityConverter", S("void"), None, Col},
      {"OutOfRestaurantVisibility", MakeEnum(OrderType::Pickup), None, Vis},
      {"OutOfRestaurantVisibility", MakeEnum(OrderType::Delivery), None, Vis},
      {"OutOfRestaurantVisibility", MakeEnum(OrderType::Stay), None, Col},
      {"OutOfRestaurantVisibility", S("pickup"), None, Col},
  });
}

// ToNumberConverter takes its number from the parameter, and the value only matters as null or not
// null: "12" gives 12, "1.5" is no integer and gives 0, and a null value gives 1 whatever the
// parameter says. EnumBoolConverter accepts a member's name or its number, so "4" matches Ready.
TEST(Converters, BooleanEnumAndLayoutTables) {
  // In the alignment rows, only the bool false makes the converter read the parameter. True, or a
  // value that is not a bool such as the integer 0, gives the alignment named in the key. The
  // parameter is case-sensitive: "center" is understood, while "Center" falls back to the Bottom
  // of its key.
  ExpectRows({
      {"BooleanConverter", I(1), None, B(true)},
      {"BooleanConverter", I(0), None, B(false)},
      {"BooleanConverter", Dec("0.5"), None, B(true)},
      {"BooleanConverter", S(""), None, B(false)},
      {"BooleanConverter", S("a"), None, B(true)},
      {"BooleanConverter", true, None, B(false)},  // a bool is "anything else"
      {"EnumBoolConverter", MakeEnum(OnlineOrderStatus::Ready), S("Ready"), B(true)},
      {"EnumBoolConverter", MakeEnum(OnlineOrderStatus::Ready), S("4"), B(true)},
      {"EnumBoolConverter", MakeEnum(OnlineOrderStatus::New), S("Ready"), B(false)},
      {"EnumBoolConverter", S("New"), S("New"), ConvUnset{}},
      {"ToNumberConverter", S("anything"), S("12"), V(int32_t(12))},
      {"ToNumberConverter", S("anything"), S("1.5"), V(int32_t(0))},
      {"ToNumberConverter", None, S("12"), V(int32_t(1))},
      {"Grid1OrNoneConverter", true, None, GridStars{1}},
      {"Grid1OrNoneConverter", false, None, GridStars{0}},
      {"Grid1OrNoneConverter", I(1), None, GridStars{0}},
      {"TextWrappingConverter", true, None, TextWrapping::WrapWholeWords},
      {"TextWrappingConverter", S("true"), None, TextWrapping::NoWrap},
      {"VerticalAlignmentTopConverter", false, S("bottom"), VerticalAlignment::Bottom},
      {"VerticalAlignmentTopConverter", false, S("stretch"), VerticalAlignment::Stretch},
      {"VerticalAlignmentTopConverter", true, S("bottom"), VerticalAlignment::Top},
      {"VerticalAlignmentTopConverter", false, S("top"), VerticalAlignment::Top},
      {"VerticalAlignmentCenterConverter", false, S("top"), VerticalAlignment::Top},
      {"VerticalAlignmentCenterConverter", false, S("center"), VerticalAlignment::Center},
      {"VerticalAlignmentCenterConverter", I(0), S("top"), VerticalAlignment::Center},
      {"VerticalAlignmentBottomConverter", false, S("center"), VerticalAlignment::Center},
      {"VerticalAlignmentBottomConverter", false, S("Center"), VerticalAlignment::Bottom},
  });
}

// Most colour keys depend only on whether the value is true, false or something else, so they are
// written in a compact three-column form and expanded to ordinary rows before the check.
TEST(Converters, ColourTables) {
  auto active = std::make_shared<Staff>();
  active->Active = true;
  // A text is neither true nor false, so it drives each key listed below into its third column.
  const V other = S("x");
  // Holds the three expected brushes for one key. The third one must be stated per key, because
  // there is no common fallback.
  struct BoolRow {
    const char* Key;
    R True, False, Other;
  };
  // The third column varies: many keys answer AlertText, some repeat their false brush, as
  // GrayColorConverter does, and ValidColorConverter gives a fixed colour. In the fixed colours
  // the top byte is the alpha, so 0x00FFFFFF is fully transparent while 0xFFC8C8C8 is opaque.
  const BoolRow rows[] = {
      {"GrayColorConverter", Brush("GrayBrush"), Brush("WhiteBrush"), Brush("WhiteBrush")},
      {"SelectedColorFormatter", Res("ThemeOnColor1"), Res("ThemeOnColor2"), Res("AlertText")},
      {"ActiveThemeColorPrimaryFormatter", Res("ThemeColorSecondary"), Res("ThemeColorPrimary"), Res("AlertText")},
      {"SelectedVariantColorFormatter", Res("ThemeColorSecondary"), Brush("WhiteBrush"), Res("AlertText")},
      {"SelectedVariantTextColorFormatter", Brush("WhiteBrush"), Res("ThemeColorSecondary"), Res("AlertText")},
      {"WhiteActiveInverseColorFormatter", Res("ThemeColorSecondary"), Brush("WhiteBrush"), Brush("WhiteBrush")},
      {"WhitePrimaryTextColorConverter", Brush("WhiteBrush"), Res("PrimaryTextColor"), Res("AlertText")},
      {"PrimaryThemeOnColor2Converter", Res("ThemeColorPrimary"), Res("ThemeOnColor2"), Res("AlertText")},
      {"RedBlackTextColorConverter", Res("AlertText"), Brush("BlackBrush"), Brush("WhiteBrush")},
      {"RedWhiteTextColorConverter", Res("AlertText"), Brush("WhiteBrush"), Brush("BlackBrush")},
      {"ValidColorConverter", Res("ThemeColor1"), Res("AlertText"), Fixed(0xFFFFFFFF)},
      {"TrueIsComplementaryTextColorConverter", Brush("ComplementaryTextBrush"), Brush("PrimaryTextBrush"),
       Brush("PrimaryTextBrush")},
      {"BackgroundDisabledFormatter", Brush("GrayBrush"), Fixed(0x00FFFFFF), Res("AlertText")},
      {"WhiteThemeColorPrimaryConvert", Brush("WhiteBrush"), Res("ThemeColorPrimary"), Res("ThemeColorPrimary")},
      {"ColorPrimaryOrDisabledFormatter", Fixed(0xFFC8C8C8), Res("ThemeColorPrimary"), Res("AlertText")},
  };
  std::vector<Row> table;
  // Each compact row becomes three normal ones, so a failure message still names the key and shows
  // the result that was wrong.
  for (const auto& r : rows) {
    table.push_back({r.Key, true, None, r.True});
    table.push_back({r.Key, false, None, r.False});
    table.push_back({r.Key, other, None, r.Other});
  }
  // Inputs that do not fit the three columns. An active staff record acts like true and a new one
  // like false for WhiteThemeColorPrimaryConvert; for ColorPrimaryOrDisabledFormatter 0.01 acts
  // like true and 0 like false. The remaining rows map status texts to brushes, including an
  // unknown text, which gets AlertBrush.
  table.insert(table.end(), {
                                {"WhiteThemeColorPrimaryConvert", std::shared_ptr<const Staff>(active), None, Brush("WhiteBrush")},
                                {"WhiteThemeColorPrimaryConvert", std::shared_ptr<const Staff>(std::make_shared<Staff>()), None,
                                 Res("ThemeColorPrimary")},
                                {"ColorPrimaryOrDisabledFormatter", Dec("0.01"), None, Fixed(0xFFC8C8C8)},
                                {"ColorPrimaryOrDisabledFormatter", Dec("0"), None, Res("ThemeColorPrimary")},
                                {"DetailSentColorConverter", S("sent"), None, Res("ThemeColor1")},
                                {"DetailSentColorConverter", S("no print"), None, Brush("BackgroundAccentBrush")},
                                {"OrderStatusColorConverter", S("open"), None, Res("Highlight")},
                                {"OrderStatusColorConverter", S("paid"), None, Brush("ComplementaryTextBrush")},
                                {"OrderStatusColorConverter", S("void"), None, Res("Highlight2")},
                                {"OrderStatusColorConverter", S("combined"), None, Res("CombinedColor")},
                                {"StatusColorConvert", S("nope"), None, Brush("AlertBrush")},
                            });
  ExpectRows(table);
}

// The fallback for an unsuitable input differs from key to key: "?", "No Data", "---", "0:00" or
// an empty text. Screens can show these strings, so the rows fix the exact wording and a shared
// fallback would break them.
TEST(Converters, TextTables) {
  // An afternoon time with single-digit parts tells the formats apart: 14:05 becomes "02:05 PM" in
  // DateTimeFormatter but "2:05 PM" in TimeFormatter.
  const DateTime when(2021, 3, 4, 14, 5, 0);
  // DateTimeToString leaves out the year when it is the current one. Reading the year from the
  // clock keeps both cases covered in any year: July 9 of this year prints "Jul 09 - 08:00 AM",
  // and the same day a year earlier prints its year after a comma.
  const int thisYear = DateTime::Now().Year();
  auto priced = std::make_shared<MenuItem>();
  priced->DefaultPrice = Decimal::Parse("3.50");
  // The price is not set, so the row that expects an empty text relies on a new item having no
  // positive default price.
  auto free = std::make_shared<MenuItem>();
  auto phones = PhoneList{};
  auto phone = std::make_shared<PhoneNumber>();
  // Only digits are stored. The same phone then shows the difference between two keys:
  // PhoneConvert puts in the dashes, PhoneListFormatter returns the digits as they are.
  phone->SetPhoneDigits("5035550143");
  PayoutCategory category;
  category.Name = "Ice";
  // Minutes are split by quotient and remainder of 60: 125 gives 2 and 5, so "2:05", and -5 gives
  // 0 and -5, so "0:-05"; 61.9 drops its fraction first. CurrencyConverter takes the last two
  // digits of a text as cents, so "1234" is $12.34. Phone numbers are grouped from the right, four
  // digits and then three, with the rest in front: "15035550143" becomes "1503-555-0143", and six
  // digits stay ungrouped. UnicodeFormatter reads hexadecimal and rejects D800, a surrogate, and
  // 110000, which is above the last code point 10FFFF.
  ExpectRows({
      {"DateTimeFormatter", when, None, T("03-04-21 02:05 PM")},
      {"DateTimeFormatter", S("2021-03-04"), None, T("No Data")},
      {"DateFormatter", when, None, T("03/04/2021")},
      {"DateFormatter", None, None, T("---")},
      {"TimeFormatter", when, None, T("2:05 PM")},
      {"TimeFormatter", TimeSpan::FromHMS(9, 30, 0), None, T("9:30 AM")},
      {"TimeConvert", I(1), None, T("Select Time")},
      {"DateTimeToString", DateTime(thisYear, 7, 9, 8, 0, 0), None, T("Jul 09 - 08:00 AM")},
      {"DateTimeToString", DateTime(thisYear - 1, 7, 9, 20, 0, 0), None,
       T("Jul 09, " + std::to_string(thisYear - 1) + " 08:00 PM")},
      {"DateTimeToString", None, None, T("ASAP")},
      {"MinutesDurationConverter", I(125), None, T("2:05")},
      {"MinutesDurationConverter", I(59), None, T("0:59")},
      {"MinutesDurationConverter", I(0), None, T("0:00")},
      {"MinutesDurationConverter", I(-5), None, T("0:-05")},
      {"MinutesDurationConverter", int64_t(600), None, T("10:00")},
      {"MinutesDurationConverter", 61.9, None, T("1:01")},
      {"MinutesDurationConverter", Dec("90.5"), None, T("1:30")},
      {"MinutesDurationConverter", S("90"), None, T("0:00")},
      {"CurrencyConverter", Dec("-12.5"), None, T("-$12.50")},
      {"CurrencyConverter", S("1234"), None, T("$12.34")},
      {"CurrencyConverter", I(3), None, T("?")},
      {"CurrencyNoZeroConvert", Dec("2"), None, T("$2.00")},
      {"CurrencyNoZeroConvert", Dec("0"), None, T("")},
      {"CurrencyNoZeroConvert", Dec("-2"), None, T("")},  // negative amounts are hidden too
      {"CurrencyNoZeroConvert", std::shared_ptr<const MenuItem>(priced), None, T("Money")},
      {"CurrencyNoZeroConvert", std::shared_ptr<const MenuItem>(free), None, T("")},
      {"CurrencyNoZeroConvert", I(2), None, T("?")},
      {"NumberFormatter", I(4), None, T("4")},
      {"NumberFormatter", I(0), None, T("")},
      {"NumberFormatter", Dec("4"), None, T("$4.00")},
      {"NumberOneFormatter", I(2), None, T("2")},
      {"NumberOneFormatter", I(1), None, T("  ")},
      {"NumberOneFormatter", Dec("1.50"), None, T("1.50")},
      {"NumberOneFormatter", S("2"), None, T("?")},
      {"DecimalToStringConvert", Dec("12.50"), None, T("12.5")},
      {"DecimalToStringConvert", Dec("2.675"), None, T("2.68")},
      {"DecimalToStringConvert", Dec("3.00"), None, T("3")},
      {"DecimalToStringConvert", Dec("-0.001"), None, T("0")},
      {"DecimalToStringConvert", S("1"), None, T("0")},
      {"CharToStringConvert", char32_t(U'\u00E9'), None, T("\u00E9")},
      {"CharToStringConvert", S("a"), None, T("\u203B")},
      {"UnicodeFormatter", S("F2E3"), None, T("\uF2E3")},
      {"UnicodeFormatter", S("zz"), None, T("?")},
      {"UnicodeFormatter", S("D800"), None, T("?")},
      {"UnicodeFormatter", S("110000"), None, T("?")},
      {"NameFirstLetterConvert", S("x"), None, T("?")},
      {"PayoutCategoryComboFormater", std::shared_ptr<const PayoutCategory>(std::make_shared<PayoutCategory>(category)), None,
       T("Ice")},
      {"PayoutCategoryComboFormater", S("Ice"), None, T("Hydration")},
      {"PaymentStatusFormatter", S("other"), None, T("Aw, snap! Not this again!!!")},
      {"PaymentStatusFormatter", MakeEnum(InvoiceStatus::Deposit), None, T("Aw, snap! Not this again!!!")},
      {"PaymentStatusFormatter", I(1), None, T("?")},
      {"PaymentTypeFormatter", I(1), None, T("No Data")},
      {"SettlementFormatter", false, None, T("Open")},
      {"SettlementFormatter", true, None, T("Closed")},
      {"SettlementFormatter", I(1), None, T("Error")},
      {"CustomerConverter", I(1), None, T("")},
      {"CustomerPhoneFormatter", S("(503) 555-0143"), None, T("503-555-0143")},
      {"CustomerPhoneFormatter", S("15035550143"), None, T("1503-555-0143")},
      {"CustomerPhoneFormatter", S("35550143"), None, T("3-555-0143")},
      {"CustomerPhoneFormatter", S("5550143"), None, T("555-0143")},
      {"CustomerPhoneFormatter", S("550143"), None, T("550143")},
      {"PhoneConvert", phones, None, T("N/A")},
      {"PhoneConvert", PhoneList{phone}, None, T("503-555-0143")},
      {"CustomerPhoneFormatter", I(5), None, T("?")},
      {"PhoneListFormatter", PhoneList{phone}, None, T("5035550143")},
      {"PhoneListFormatter", phones, None, T("")},
      {"PhoneListFormatter", S("x"), None, T("No Data")},
      {"KeyValuePairFormatter", S("x"), None, T("?")},
      {"OrderTypeToIcon", S("bar"), None, T("\uF2F6")},
      {"OrderTypeToIcon", S("delivery"), None, T("\uF35E")},
      {"OrderTypeToIcon", S("stay"), None, T("\uF35A")},
      {"OrderTypeToIcon", S("pickup"), None, T("\uF35B")},
      {"OrderTypeToIcon", S("to go"), None, T("\uF316")},
      {"OrderTypeToIcon", S("togo"), None, T("\uF2E3")},
      {"OriginToIcon", S("UBER_EATS"), None, T("\uF399")},
      {"OriginToIcon", S("POSTMATES"), None, T("\uF39D")},
      {"OriginToIcon", S("CATERING"), None, T("\uF3E5")},
      {"OriginToIcon", S("uber_eats"), None, T("\uF355")},
      {"SortFormatter", MakeEnum(SortOrder::Descending), None, T("\uF33D")},
      {"SortConvert", MakeEnum(SortOrder::Ascending), None, T("\uF33E")},
      {"SortFormatter", MakeEnum(SortOrder::Undefined), None, T("\uF33F")},
      {"SortFormatter", I(2), None, T("\uF33F")},
  });
  // The offset of TimeConverter is the universal time of the value.
  const auto offset = Converters::Convert("TimeConverter", when);
  // The expected value is computed, not written out, because universal time depends on the time
  // zone of the machine running the test.
  EXPECT_TRUE(offset == R(V(when.ToUniversalTime())));
  // Unlike the text formatters, this key has no fallback wording and answers unset for a value
  // that is not a date.
  EXPECT_TRUE(Converters::Convert("TimeConverter", S("x")) == R(ConvUnset{}));
}

// Reverse conversion has three outcomes: a value, unset, or the exception ConversionNotSupported.
// The table covers the first two and the key list after it covers the third.
TEST(Converters, ReverseConversions) {
  // TargetType names the enum that the parameter is to be parsed into; rows that do not parse an
  // enum pass an empty name.
  struct BackRow {
    const char* Key;
    V Value;
    V Parameter;
    const char* TargetType;
    R Expected;
  };
  // In the enum rows the value 0 plays no part: the result comes from the parameter and the target
  // type. "New,Ready" combines 1 and 4 into 5, which is why that row builds its EnumValue by hand.
  // An unknown member, an empty parameter or an unknown enum name gives unset.
  // DecimalToStringConvert turns empty text and null into zero, and CharToStringConvert keeps the
  // first character only, with 0x203B for empty text, the same mark its forward direction uses as
  // fallback.
  const BackRow rows[] = {
      {"VisibilityInverseConverter", S("same"), None, "", T("same")},
      {"DecimalToStringConvert", S(""), None, "", V(Decimal())},
      {"DecimalToStringConvert", None, None, "", V(Decimal())},
      {"DecimalToStringConvert", S("12.5"), None, "", V(Decimal::Parse("12.5"))},
      {"DecimalToStringConvert", S("1250"), None, "", V(Decimal::Parse("1250"))},  // no point added
      {"CharToStringConvert", S("\u00E9x"), None, "", V(char32_t(0xE9))},
      {"CharToStringConvert", S(""), None, "", V(char32_t(0x203B))},
      {"CustomerPhoneFormatter", S("503-555-0143"), None, "", T("5035550143")},
      {"KeyValuePairFormatter", I(1), None, "", T("")},
      {"ToNumberConverter", I(0), S("Descending"), "SortOrder", V(MakeEnum(SortOrder::Descending))},
      {"ToNumberConverter", I(0), S("Nope"), "SortOrder", ConvUnset{}},
      {"ToNumberConverter", I(0), S(""), "SortOrder", ConvUnset{}},
      {"EnumVisibilityConverter", I(0), S("New,Ready"), "OnlineOrderStatus", V(EnumValue{&EnumInfoOf<OnlineOrderStatus>(), 5})},
      {"Grid1OrNoneConverter", I(0), S("Void"), "OrderStatus", V(MakeEnum(OrderStatus::Void))},
      {"VisibilityNullConverter", I(0), S("Pickup"), "NoSuchEnum", ConvUnset{}},
      {"VerticalAlignmentTopConverter", S("Center"), None, "", B(true)},
      {"VerticalAlignmentBottomConverter", S("Top"), None, "", B(false)},
      {"VerticalAlignmentCenterConverter", I(1), None, "", B(false)},
      {"TimeConverter", V(DateTime(2021, 1, 2, 3, 4, 5)), None, "", V(DateTime(2021, 1, 2, 3, 4, 5))},
      {"VisibilityConverter", true, None, "", ConvUnset{}},
      {"CurrencyConverter", S("$1.00"), None, "", ConvUnset{}},
  };
  for (const auto& row : rows) {
    const R got = Converters::ConvertBack(row.Key, row.Value, row.Parameter, row.TargetType);
    EXPECT_TRUE(got == row.Expected) << row.Key << ": got " << Show(got) << ", expected " << Show(row.Expected);
  }

  // These keys throw on reverse conversion, whereas VisibilityConverter and CurrencyConverter in
  // the table above answer unset. Moving a key from one group to the other changes what its
  // callers must handle.
  const char* notSupported[] = {"VisibilityGreaterThanConverter", "BitVisibilityConverter", "StringVisibilityConverter",
                                "BooleanConverter", "GrayColorConverter", "MinutesDurationConverter",
                                "StaffTypeConverter", "CustomerConverter"};
  for (const char* key : notSupported) {
    EXPECT_THROW(Converters::ConvertBack(key, I(1)), ConversionNotSupported) << key;
    // Must be fatal, since the next statement dereferences the result of Find.
    ASSERT_NE(Converters::Find(key), nullptr) << key;
    // The flag in the converter table has to agree with the exception just seen, so that code can
    // ask beforehand instead of catching.
    EXPECT_TRUE(Converters::Find(key)->BackNotSupported) << key;
  }
  // An unknown key is reported in two ways: Convert throws, while Find returns null and leaves the
  // decision to the caller.
  EXPECT_THROW(Converters::Convert("NoSuchConverter", I(1)), std::invalid_argument);
  EXPECT_EQ(Converters::Find("NoSuchConverter"), nullptr);
}

TEST(Converters, EveryKeyIsUniqueAndEveryAliasResolves) {
  std::set<std::string_view> keys;
  // insert reports false in second when the key is already in the set, so a duplicate is named at
  // its second entry. The set holds views, not copies, so the key texts have to outlive it.
  for (const auto& entry : Converters::All()) EXPECT_TRUE(keys.insert(entry.Key).second) << entry.Key;
  // Since an unknown key throws, getting through without an exception shows that the alias is
  // registered and copes with null. The result itself is not compared here.
  for (const char* alias : {"DateTimeConvert", "NameConvert", "PaymentTypeConvert", "PhoneConvert", "SortConvert",
                            "StatusColorConvert", "TimeConvert"})
    EXPECT_NO_THROW(Converters::Convert(alias, ConvNull{})) << alias;
}

// Converters that read the reference data, the terminal settings and the translations.
class DataConvertersTest : public ::testing::Test {
 protected:
  // The reset comes before the load so that nothing left by an earlier test mixes with the fixture
  // data. A fatal failure here makes GoogleTest skip the test body, so the rows never run against
  // data that did not load.
  void SetUp() override {
    BranchData::ResetForTests();
    // The literal expectations below depend on this file: menu item 1001, staff member 1 named
    // Alex, and the branch name. A change to the demo data must be matched in those rows.
    const auto result = BranchData::Load(test::ReadFixture("../../tools/standins/demo/branch.json"));
    ASSERT_TRUE(result.Ok) << result.Error;
    // Keeps the settings object itself, because the test installs a different object instead of
    // editing this one.
    previous_ = Globals::TerminalSettings();
  }
  // Both the settings and the branch data are shared by the whole process, so leaving them changed
  // would make other tests depend on the order in which they run.
  void TearDown() override {
    Globals::SetTerminalSettings(previous_);
    BranchData::ResetForTests();
  }
  // Holds shared ownership, so the earlier settings stay alive while another object is installed.
  std::shared_ptr<TerminalSetting> previous_;
};

TEST_F(DataConvertersTest, NamesStaffBranchesAndDisplaySettings) {
  const auto item = BranchData::GetMenuItem(1001);
  // Fatal because the table calls methods on item while it is being built, before any row is
  // checked.
  ASSERT_NE(item, nullptr);
  // Wording that depends on language or settings is computed through the same lookups, such as
  // GetTranslatedString, while fixed data is written out. A missing record and a wrong type can
  // differ: MenuNameFormatter gives "Deleted Item" for the unknown id 999999 but "?" for the text
  // "1001". An empty MenuCategory gives "?" there too, yet the English key does accept a category.
  ExpectRows({
      {"MenuNameFormatter", I(1001), None, T(item->GetName(false).value_or(""))},
      {"MenuNameFormatter", I(999999), None, T("Deleted Item")},
      {"NameConvert", std::shared_ptr<const MenuItem>(item), None, T(item->GetName(false).value_or(""))},
      {"MenuNameFormatter", S("1001"), None, T("?")},
      {"MenuNameFormatter", std::shared_ptr<const MenuCategory>(std::make_shared<MenuCategory>()), None, T("?")},
      {"EnglishMenuNameFormatter", I(1001), None, T("Pork Dumplings")},
      {"EnglishMenuNameFormatter", std::shared_ptr<const MenuCategory>(std::make_shared<MenuCategory>()), None,
       T(MenuCategory().GetName(true).value_or(""))},
      {"NameFirstLetterConvert", std::shared_ptr<const MenuItem>(item), None, T(item->GetFirstLetterName())},
      {"StaffFormatter", I(1), None, T("Alex")},
      {"StaffFormatter", I(4242), None, T("?")},
      {"StaffFormatter", S("1"), None, T("?")},
      {"StaffTypeConverter", I(4242), None, T("---")},
      {"BranchFormatter", S("a1b2c3d4e5f60718293a4b5c6d7e8f90"), None, T("Lakeside Noodle House - Downtown")},
      {"BranchFormatter", S("nope"), None, T("?")},
      {"BranchFormatter", I(1), None, T("?")},
      {"AddressDisplay", S("delivery"), None, Vis},
      {"AddressDisplay", S("stay"), None, Col},
      {"SeqNumDisplay", S("stay"), None, Vis},
      {"SeqNumDisplay", I(1), None, Col},
      {"DeliveryPlatformDisplay", I(1), None, Col},
      {"FontSizeDisplay", None, None, V(2.0)},
      {"MinHeightRequiredDisplay", None, None, V(BranchData::Current()->DisplaySettings()->MinHeightRequired)},
      {"PaymentTypeFormatter", MakeEnum(PaymentTypeID::Cash), None, T(Globals::GetPaymentTypeName(PaymentTypeID::Cash))},
      {"PaymentStatusFormatter", S("paid"), None, T(Globals::GetTranslatedString(std::string("Paid")))},
      {"PaymentStatusFormatter", MakeEnum(InvoiceStatus::Void), None,
       T(Globals::GetTranslatedString(std::string("VoidText/Text")))},
      {"OnlineOrderStatusClickText", S("New"), None, T(Globals::GetTranslatedString(std::string("ViewOrder")))},
      {"OnlineOrderStatusClickText", S("inprogress"), None, T(Globals::GetTranslatedString(std::string("MarkReady")))},
      {"OnlineOrderStatusClickText", S("ready"), None, T("")},
      {"OnlineOrderStatusClickText", I(1), None, T("")},
  });
  // GetStaffType returns an optional, and "---" is the converter's own answer for the unknown id
  // 4242. The comparison thus holds whether or not this staff member has a type.
  EXPECT_TRUE(Converters::Convert("StaffTypeConverter", I(1)) == T(BranchData::GetStaffType(1).value_or("---")));

  auto terminal = std::make_shared<TerminalSetting>();
  // A new settings object gives a known starting state; the first check expects the send time to
  // be hidden by default.
  Globals::SetTerminalSettings(terminal);
  EXPECT_TRUE(Converters::Convert("ShowSentTimeSetting", I(1)) == Col);
  // The change is made through the pointer after it was installed, so the converter has to read
  // the current object on each call; a copy or a cached answer would still say Collapsed. The two
  // calls pass 1 and null to show that the value does not matter.
  terminal->ShowItemSendTime = true;
  EXPECT_TRUE(Converters::Convert("ShowSentTimeSetting", ConvNull{}) == Vis);
}

// Each property text is given to both selectors, so a row also shows what the selector of the
// other type does with it.
TEST(TemplateSelectors, PropertySelectors) {
  // An item with an int "Kind" of 2, a bool "Done" and a text "Name".
  const ItemPropertyLookup item = [](std::string_view name) {
    // The lookup reports a property's kind along with its value, and a selector accepts only its
    // own kind. "Name" exists but is neither int nor bool, and an unknown name returns a default
    // ItemProperty; the rows expect the default slot for both.
    if (name == "Kind") return ItemProperty{ItemProperty::Kind::Int, 2, false};
    if (name == "Done") return ItemProperty{ItemProperty::Kind::Bool, 0, true};
    if (name == "Name") return ItemProperty{ItemProperty::Kind::Other, 0, false};
    return ItemProperty{};
  };
  // Builds an item whose only property is "Kind". The number is captured by value because the
  // inner lambda is returned and used after this call has ended.
  const auto withInt = [](int64_t v) {
    return ItemPropertyLookup([v](std::string_view name) {
      return name == "Kind" ? ItemProperty{ItemProperty::Kind::Int, v, false} : ItemProperty{};
    });
  };
  // Hides the outer Row inside this test. Int and Bool are the slots expected from IntProperty and
  // TrueFalseProperty for the same text and item.
  struct Row {
    std::string Text;
    ItemPropertyLookup Item;
    TemplateSlot Int, Bool;
  };
  // A dotted text is searched for a part of the wanted type: "Kind.Done" gives TemplateTwo from
  // Kind for one selector and TrueProperty from Done for the other. The values 1, 2 and 3 choose
  // the numbered templates, while 0, 4 and -1 get the default. For the bool selector a missing
  // property, a blank text and a null lookup all count as false.
  const Row rows[] = {
      {"Kind", item, TemplateSlot::TemplateTwo, TemplateSlot::FalseProperty},
      {"3.Kind", item, TemplateSlot::TemplateTwo, TemplateSlot::FalseProperty},  // the numeric part is skipped
      {"Name.Kind", item, TemplateSlot::TemplateTwo, TemplateSlot::FalseProperty},
      {"Missing", item, TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},
      {"Name", item, TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},
      {"Done", item, TemplateSlot::TemplateDefault, TemplateSlot::TrueProperty},
      {"Kind.Done", item, TemplateSlot::TemplateTwo, TemplateSlot::TrueProperty},
      {"  ", item, TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},
      {"Kind", nullptr, TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},  // no list
      {"Kind", withInt(1), TemplateSlot::TemplateOne, TemplateSlot::FalseProperty},
      {"Kind", withInt(3), TemplateSlot::TemplateThree, TemplateSlot::FalseProperty},
      {"Kind", withInt(0), TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},
      {"Kind", withInt(4), TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},
      {"Kind", withInt(-1), TemplateSlot::TemplateDefault, TemplateSlot::FalseProperty},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(TemplateSelectors::IntProperty(r.Text, r.Item), r.Int) << r.Text;
    EXPECT_EQ(TemplateSelectors::TrueFalseProperty(r.Text, r.Item), r.Bool) << r.Text;
  }
  // The selected template needs both arguments to be true; either one alone still gives the
  // default item.
  EXPECT_EQ(TemplateSelectors::Selected(true, true), TemplateSlot::SelectedItem);
  EXPECT_EQ(TemplateSelectors::Selected(true, false), TemplateSlot::DefaultItem);
  EXPECT_EQ(TemplateSelectors::Selected(false, true), TemplateSlot::DefaultItem);
  // The index is zero-based, so 0 is the first item.
  EXPECT_EQ(TemplateSelectors::First(0), TemplateSlot::FirstItem);
  EXPECT_EQ(TemplateSelectors::First(1), TemplateSlot::OtherItem);
  EXPECT_EQ(TemplateSlotName(TemplateSlot::TemplateThree), "TemplateThree");
}

}  // namespace
}  // namespace velk
