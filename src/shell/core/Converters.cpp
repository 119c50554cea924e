#include "shell/core/Converters.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>

#include "data/BranchData.h"
#include "model/BranchSettings.h"
#include "model/Customer.h"
#include "model/Enums.h"
#include "model/Globals.h"
#include "model/Menu.h"
#include "model/Modifiers.h"
#include "model/Staff.h"
#include "model/core/Culture.h"
#include "model/utils/DecimalUtil.h"
#include "model/utils/StringUtil.h"

namespace velk {

// ---------------------------------------------------------------------------------------------
// Enumerations by name.

namespace {
template <class E>
constexpr EnumMember M(std::string_view name, E e) {
  return {name, static_cast<int64_t>(e)};
}

constexpr EnumMember CardTypesMembers[] = {M("GiftCard", CardTypes::GiftCard), M("Certificate", CardTypes::Certificate),
                                           M("Membership", CardTypes::Membership),
                                           M("HouseAccount", CardTypes::HouseAccount)};
constexpr EnumMember GiftCardTransTypeMembers[] = {
    M("NewCard", GiftCardTransType::NewCard), M("Topup", GiftCardTransType::Topup),
    M("Expense", GiftCardTransType::Expense), M("Void", GiftCardTransType::Void),
    M("Adjust", GiftCardTransType::Adjust)};
constexpr EnumMember OrderStatusMembers[] = {M("All", OrderStatus::All),       M("Open", OrderStatus::Open),
                                             M("Closed", OrderStatus::Closed), M("Void", OrderStatus::Void),
                                             M("PartialVoid", OrderStatus::PartialVoid),
                                             M("Combined", OrderStatus::Combined)};
constexpr EnumMember OrderTypeMembers[] = {M("All", OrderType::All),       M("Delivery", OrderType::Delivery),
                                           M("Pickup", OrderType::Pickup), M("Togo", OrderType::Togo),
                                           M("Bar", OrderType::Bar),       M("Dinein", OrderType::Dinein),
                                           M("Stay", OrderType::Stay),     M("Sale", OrderType::Sale)};
constexpr EnumMember InvoiceStatusMembers[] = {
    M("Paid", InvoiceStatus::Paid),       M("Void", InvoiceStatus::Void),
    M("Open", InvoiceStatus::Open),       M("PartialVoid", InvoiceStatus::PartialVoid),
    M("AfterDeposit", InvoiceStatus::AfterDeposit), M("Deposit", InvoiceStatus::Deposit)};
constexpr EnumMember PaymentTypeIDMembers[] = {
    M("None", PaymentTypeID::None),         M("Cash", PaymentTypeID::Cash),
    M("Voucher", PaymentTypeID::Voucher),   M("CreditCard", PaymentTypeID::CreditCard),
    M("Certificate", PaymentTypeID::Certificate), M("GiftCard", PaymentTypeID::GiftCard),
    M("Coupon", PaymentTypeID::Coupon),     M("Comp", PaymentTypeID::Comp),
    M("Custom", PaymentTypeID::Custom),     M("Membership", PaymentTypeID::Membership),
    M("HouseAccount", PaymentTypeID::HouseAccount), M("Citcon", PaymentTypeID::Citcon),
    M("EBT", PaymentTypeID::EBT),           M("Deposit", PaymentTypeID::Deposit)};
constexpr EnumMember SortOrderMembers[] = {M("Undefined", SortOrder::Undefined), M("Ascending", SortOrder::Ascending),
                                           M("Descending", SortOrder::Descending)};
constexpr EnumMember OnlineOrderStatusMembers[] = {
    M("None", OnlineOrderStatus::None),           M("New", OnlineOrderStatus::New),
    M("InProgress", OnlineOrderStatus::InProgress), M("Ready", OnlineOrderStatus::Ready),
    M("Scheduled", OnlineOrderStatus::Scheduled), M("Completed", OnlineOrderStatus::Completed),
    M("Rejected", OnlineOrderStatus::Rejected),   M("Missed", OnlineOrderStatus::Missed),
    M("Void", OnlineOrderStatus::Void),           M("Catering", OnlineOrderStatus::Catering),
    M("AllActive", OnlineOrderStatus::AllActive)};

const EnumInfo EnumInfos[] = {
    {"CardTypes", CardTypesMembers},         {"GiftCardTransType", GiftCardTransTypeMembers},
    {"OrderStatus", OrderStatusMembers},     {"OrderType", OrderTypeMembers},
    {"InvoiceStatus", InvoiceStatusMembers}, {"PaymentTypeID", PaymentTypeIDMembers},
    {"SortOrder", SortOrderMembers},         {"OnlineOrderStatus", OnlineOrderStatusMembers},
};

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole text as a number: optional sign, digits, nothing else.
template <class I>
std::optional<I> ParseWhole(std::string_view text) {
  text = TrimSpaces(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  I value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}
}  // namespace

#define VELK_ENUM_INFO(E, i) \
  template <>                \
  const EnumInfo& EnumInfoOf<E>() { return EnumInfos[i]; }
VELK_ENUM_INFO(CardTypes, 0)
VELK_ENUM_INFO(GiftCardTransType, 1)
VELK_ENUM_INFO(OrderStatus, 2)
VELK_ENUM_INFO(OrderType, 3)
VELK_ENUM_INFO(InvoiceStatus, 4)
VELK_ENUM_INFO(PaymentTypeID, 5)
VELK_ENUM_INFO(SortOrder, 6)
VELK_ENUM_INFO(OnlineOrderStatus, 7)
#undef VELK_ENUM_INFO

const EnumInfo* FindEnumInfo(std::string_view typeName) {
  for (const auto& info : EnumInfos)
    if (info.Name == typeName) return &info;
  return nullptr;
}

std::optional<int64_t> ParseEnumText(const EnumInfo& type, std::string_view text) {
  if (auto number = ParseWhole<int64_t>(text)) return number;
  int64_t bits = 0;
  bool any = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find(',', start), text.size());
    const auto name = TrimSpaces(text.substr(start, end - start));
    const auto it = std::find_if(type.Members.begin(), type.Members.end(), [&](const EnumMember& m) { return m.Name == name; });
    if (it == type.Members.end()) return std::nullopt;
    bits |= it->Value;
    any = true;
    start = end + 1;
  }
  if (!any) return std::nullopt;
  return bits;
}

// ---------------------------------------------------------------------------------------------
// Converters.

namespace {

using V = ConvValue;
using R = ConvResult;

template <class T>
const T* As(const V& v) {
  return std::get_if<T>(&v);
}
template <class T>
const T* Rec(const V& v) {  // a record that is not null
  const auto* p = std::get_if<std::shared_ptr<const T>>(&v);
  return p && *p ? p->get() : nullptr;
}
bool IsNull(const V& v) {
  if (std::holds_alternative<ConvNull>(v)) return true;
  return std::visit(
      [](const auto& x) {
        if constexpr (requires { x.get(); }) return x == nullptr;
        else return false;
      },
      v);
}
template <class E>
std::optional<E> EnumOf(const V& v) {
  const auto* e = As<EnumValue>(v);
  if (!e || e->Type != &EnumInfoOf<E>()) return std::nullopt;
  return static_cast<E>(e->Value);
}
const std::string* Text(const V& v) { return As<std::string>(v); }
bool TextIs(const V& v, std::string_view s) {
  const auto* t = Text(v);
  return t && *t == s;
}

R Show(bool visible) { return visible ? Visibility::Visible : Visibility::Collapsed; }
R Str(std::string s) { return V(std::move(s)); }
R Glyph(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return V(std::move(out));
}
std::string GlyphText(char32_t c) { return std::get<std::string>(std::get<V>(Glyph(c))); }

BrushRef Res(std::string key) { return {BrushRef::Kind::Resource, std::move(key), 0}; }
BrushRef Brush(std::string name) { return {BrushRef::Kind::ThemeBrush, std::move(name), 0}; }
BrushRef Fixed(uint32_t argb) { return {BrushRef::Kind::Fixed, {}, argb}; }

bool VisibleByKind(const V& v) {
  if (const auto* b = As<bool>(v)) return *b;
  if (const auto* t = Text(v)) return !t->empty();
  if (const auto* d = As<Decimal>(v)) return *d > Decimal();
  if (const auto* i = As<int32_t>(v)) return *i > 0;
  if (auto c = EnumOf<CardTypes>(v)) return *c == CardTypes::Certificate;
  if (auto g = EnumOf<GiftCardTransType>(v)) return *g == GiftCardTransType::Expense || *g == GiftCardTransType::Void;
  if (const auto* s = Rec<Staff>(v)) return s->Active;
  if (auto o = EnumOf<OrderStatus>(v)) return *o == OrderStatus::Closed;
  return !IsNull(v);
}

bool IsZero(const V& v) {
  if (const auto* d = As<Decimal>(v)) return d->IsZero();
  if (const auto* i = As<int32_t>(v)) return *i == 0;
  return false;
}

// The threshold or mask of a parameter: an int, or a text holding an integer; 0 otherwise.
int64_t IntParameter(const V& p) {
  if (const auto* i = As<int32_t>(p)) return *i;
  if (const auto* t = Text(p)) return ParseWhole<int32_t>(*t).value_or(0);
  return 0;
}

// The enum test shared by EnumVisibilityConverter and EnumBoolConverter; none for other input.
std::optional<bool> EnumContains(const V& v, const V& p) {
  const auto* e = As<EnumValue>(v);
  const auto* t = Text(p);
  if (!e || !e->Type || !t || t->empty()) return std::nullopt;
  const auto member = ParseEnumText(*e->Type, *t);
  if (!member) return std::nullopt;
  return (e->Value & *member) == *member;
}

R ToNumberBack(const V&, const V& p, std::string_view targetType) {
  const auto* t = Text(p);
  const auto* type = FindEnumInfo(targetType);
  if (!t || t->empty() || !type) return ConvUnset{};
  if (auto member = ParseEnumText(*type, *t)) return V(EnumValue{type, *member});
  return ConvUnset{};
}

std::string DigitsOnly(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

R PhoneBack(const V& v, const V&, std::string_view) {
  if (const auto* t = Text(v)) return Str(DigitsOnly(*t));
  return Str({});
}

R AlignmentBack(const V& v, const V&, std::string_view) { return V(TextIs(v, "Center")); }

// "when the value is false and the parameter is one of these three: that alignment; otherwise the default".
R Align(const V& v, const V& p, VerticalAlignment otherwise) {
  const auto* b = As<bool>(v);
  if (b && !*b) {
    const struct {
      std::string_view Word;
      VerticalAlignment Alignment;
    } words[] = {{"top", VerticalAlignment::Top},
                 {"center", VerticalAlignment::Center},
                 {"bottom", VerticalAlignment::Bottom},
                 {"stretch", VerticalAlignment::Stretch}};
    for (const auto& w : words)
      if (w.Alignment != otherwise && TextIs(p, w.Word)) return w.Alignment;
  }
  return otherwise;
}

std::optional<std::string> NameOf(const V& v, bool english, bool withCategory) {
  const auto name = [](const OptString& n) { return n.value_or(std::string()); };
  if (const auto* r = Rec<Menu>(v)) return name(r->GetName(english));
  if (const auto* r = Rec<MenuItem>(v)) return name(r->GetName(english));
  if (const auto* r = Rec<VariantGroup>(v)) return name(r->GetName(english));
  if (const auto* r = Rec<Variant>(v)) return name(r->GetName(english));
  if (const auto* r = Rec<ModifierGroup>(v)) return name(r->GetName(english));
  if (const auto* r = Rec<ModifierItem>(v)) return name(r->GetName(english));
  if (const auto* r = Rec<MenuCategory>(v); r && withCategory) return name(r->GetName(english));
  if (const auto* id = As<int32_t>(v)) {
    // The cache answers an id it lacks with a new empty item.
    if (auto item = BranchData::GetMenuItem(*id); item && item->ID == *id) return name(item->GetName(english));
    return std::string("Deleted Item");
  }
  return std::nullopt;
}

R DisplayColumn(const V& v, bool (PosDisplaySetting::*show)(const OptString&) const) {
  const auto* t = Text(v);
  const auto settings = BranchData::Current()->DisplaySettings();
  return Show(t && settings && ((*settings).*show)(*t));
}

double DisplayNumber(double PosDisplaySetting::*member) {
  const auto settings = BranchData::Current()->DisplaySettings();
  return settings ? (*settings).*member : PosDisplaySetting().*member;
}

// Colour converters of a bool: the brush for true, for false, and for any other value.
struct BoolBrushRow {
  std::string_view Key;
  BrushRef True, False, Other;
};

struct Entry {
  using Forward = std::function<R(const V&, const V&)>;
  using Reverse = std::function<R(const V&, const V&, std::string_view)>;
  Entry(std::string_view key, Forward convert, Reverse back = nullptr, bool notSupported = false)
      : Key(key), Convert(std::move(convert)), ConvertBack(std::move(back)), BackNotSupported(notSupported) {}

  std::string_view Key;
  Forward Convert;
  Reverse ConvertBack;  // null: unset
  bool BackNotSupported = false;
};

std::vector<Entry> BuildEntries() {
  const auto ns = true;  // the reverse conversion is not supported
  std::vector<Entry> e = {
      // ---- Visibility.
      {"VisibilityConverter", [](const V& v, const V&) { return Show(VisibleByKind(v)); }},
      {"VisibilityInverseConverter", [](const V& v, const V&) { return Show(!VisibleByKind(v)); },
       [](const V& v, const V&, std::string_view) { return R(v); }},
      {"VisibilityNullConverter", [](const V& v, const V&) { return Show(!IsNull(v)); }, ToNumberBack},
      {"Visibility1Convert", [](const V& v, const V&) { const auto* i = As<int32_t>(v); return Show(i && *i == 1); }},
      {"VisibilityUnder2Convert", [](const V& v, const V&) { const auto* i = As<int32_t>(v); return Show(!i || *i >= 2); }},
      {"VisibilityConvertZero", [](const V& v, const V&) { return Show(!IsZero(v)); }},
      {"VisibilityInverseConvertZero", [](const V& v, const V&) { return Show(IsZero(v)); }},
      {"VisibilityGreaterThanConverter",
       [](const V& v, const V& p) { const auto* i = As<int32_t>(v); return Show(i && *i > IntParameter(p)); }, nullptr, ns},
      {"BitVisibilityConverter",
       [](const V& v, const V& p) { const auto* i = As<int32_t>(v); return Show(i && (*i & IntParameter(p)) > 0); },
       nullptr, ns},
      {"StringVisibilityConverter",
       [](const V& v, const V& p) {
         const auto *a = Text(v), *b = Text(p);
         return Show(a && b && !a->empty() && !b->empty() && *a == *b);
       },
       nullptr, ns},
      {"EnumVisibilityConverter",
       [](const V& v, const V& p) {
         const auto c = EnumContains(v, p);
         return c ? Show(*c) : R(ConvUnset{});
       },
       ToNumberBack},
      {"NotStayVisibility", [](const V& v, const V&) { return Show(Text(v) && !TextIs(v, "stay")); }},
      {"PaidVisibilityConverter", [](const V& v, const V&) { return Show(TextIs(v, "paid")); }},
      {"OpenVisibilityConverter", [](const V& v, const V&) { return Show(TextIs(v, "open")); }},
      {"OutOfRestaurantVisibility",
       [](const V& v, const V&) {
         const auto t = EnumOf<OrderType>(v);
         return Show(t && (*t == OrderType::Delivery || *t == OrderType::Pickup));
       }},
      {"ShowSentTimeSetting",
       [](const V&, const V&) {
         const auto settings = Globals::TerminalSettings();
         return Show(settings && settings->ShowItemSendTime);
       }},
      {"FontSizeDisplay", [](const V&, const V&) { return R(V(DisplayNumber(&PosDisplaySetting::DisplayFontSize))); }},
      {"MinHeightRequiredDisplay",
       [](const V&, const V&) { return R(V(DisplayNumber(&PosDisplaySetting::MinHeightRequired))); }},

      // ---- Boolean, enum and layout.
      {"BooleanConverter",
       [](const V& v, const V&) {
         if (const auto* i = As<int32_t>(v)) return R(V(*i > 0));
         if (const auto* d = As<Decimal>(v)) return R(V(*d > Decimal()));
         if (const auto* t = Text(v)) return R(V(!t->empty()));
         return R(V(false));
       },
       nullptr, ns},
      {"EnumBoolConverter",
       [](const V& v, const V& p) {
         const auto c = EnumContains(v, p);
         return c ? R(V(*c)) : R(ConvUnset{});
       },
       ToNumberBack},
      {"ToNumberConverter",
       [](const V& v, const V& p) {
         if (IsNull(v)) return R(V(int32_t(1)));
         if (const auto* i = As<int32_t>(p)) return R(V(*i));
         const auto* t = Text(p);
         return R(V(t ? ParseWhole<int32_t>(*t).value_or(0) : int32_t(0)));
       },
       ToNumberBack},
      {"Grid1OrNoneConverter", [](const V& v, const V&) { const auto* b = As<bool>(v); return R(GridStars{b && *b ? 1.0 : 0.0}); },
       ToNumberBack},
      {"TextWrappingConverter",
       [](const V& v, const V&) {
         const auto* b = As<bool>(v);
         return R(b && *b ? TextWrapping::WrapWholeWords : TextWrapping::NoWrap);
       }},
      {"VerticalAlignmentTopConverter", [](const V& v, const V& p) { return Align(v, p, VerticalAlignment::Top); },
       AlignmentBack},
      {"VerticalAlignmentCenterConverter", [](const V& v, const V& p) { return Align(v, p, VerticalAlignment::Center); },
       AlignmentBack},
      {"VerticalAlignmentBottomConverter", [](const V& v, const V& p) { return Align(v, p, VerticalAlignment::Bottom); },
       AlignmentBack},

      // ---- Colours (the bool rows are added below).
      {"WhiteThemeColorPrimaryConvert",
       [](const V& v, const V&) {
         bool white = false;
         if (const auto* b = As<bool>(v)) white = *b;
         else if (const auto* s = Rec<Staff>(v)) white = s->Active;
         return R(white ? Brush("WhiteBrush") : Res("ThemeColorPrimary"));
       }},
      {"ColorPrimaryOrDisabledFormatter",
       [](const V& v, const V&) {
         std::optional<bool> on;
         if (const auto* b = As<bool>(v)) on = *b;
         else if (const auto* d = As<Decimal>(v)) on = *d > Decimal();
         if (!on) return R(Res("AlertText"));
         return R(*on ? Fixed(0xFFC8C8C8) : Res("ThemeColorPrimary"));
       }},
      {"DetailSentColorConverter",
       [](const V& v, const V&) { return R(TextIs(v, "sent") ? Res("ThemeColor1") : Brush("BackgroundAccentBrush")); }},
      {"OrderStatusColorConverter",
       [](const V& v, const V&) {
         if (TextIs(v, "open")) return R(Res("Highlight"));
         if (TextIs(v, "paid")) return R(Brush("ComplementaryTextBrush"));
         if (TextIs(v, "void")) return R(Res("Highlight2"));
         if (TextIs(v, "combined")) return R(Res("CombinedColor"));
         return R(Brush("AlertBrush"));
       }},

      // ---- Texts.
      {"DateTimeFormatter",
       [](const V& v, const V&) {
         const auto* d = As<DateTime>(v);
         return Str(d ? d->ToString("MM-dd-yy hh:mm tt") : "No Data");
       }},
      {"DateFormatter",
       [](const V& v, const V&) {
         const auto* d = As<DateTime>(v);
         return Str(d ? d->ToString("MM/dd/yyyy") : "---");
       }},
      {"TimeFormatter",
       [](const V& v, const V&) {
         if (const auto* d = As<DateTime>(v)) return Str(d->ToString("h:mm tt"));
         if (const auto* s = As<TimeSpan>(v)) return Str(DateTime::Today().Add(*s).ToString("h:mm tt"));
         return Str("Select Time");
       }},
      {"DateTimeToString",
       [](const V& v, const V&) {
         const auto* d = As<DateTime>(v);
         if (!d) return Str("ASAP");
         return Str(d->ToString(d->Year() == DateTime::Now().Year() ? "MMM dd - hh:mm tt" : "MMM dd, yyyy hh:mm tt"));
       }},
      {"TimeConverter",
       [](const V& v, const V&) {
         const auto* d = As<DateTime>(v);
         return d ? R(V(d->ToUniversalTime())) : R(ConvUnset{});
       },
       [](const V& v, const V&, std::string_view) { return As<DateTime>(v) ? R(v) : R(ConvUnset{}); }},
      {"MinutesDurationConverter",
       [](const V& v, const V&) {
         std::optional<int64_t> minutes;
         if (const auto* i = As<int32_t>(v)) minutes = *i;
         else if (const auto* l = As<int64_t>(v)) minutes = *l;
         else if (const auto* d = As<double>(v); d && *d > -9.2e18 && *d < 9.2e18) minutes = int64_t(*d);
         else if (const auto* m = As<Decimal>(v)) {
           try {
             minutes = m->ToInt64();
           } catch (const std::exception&) {
           }
         }
         return Str(minutes ? Converters::MinutesDuration(*minutes) : "0:00");
       },
       nullptr, ns},
      {"CurrencyConverter",
       [](const V& v, const V&) {
         if (const auto* d = As<Decimal>(v)) return Str(DecimalUtil::ToMoney(*d));
         if (const auto* t = Text(v)) return Str(StringUtil::ToMoney(*t));
         return Str("?");
       }},
      {"CurrencyNoZeroConvert",
       [](const V& v, const V&) {
         if (const auto* d = As<Decimal>(v)) return Str(*d > Decimal() ? DecimalUtil::ToMoney(*d) : "");
         if (const auto* m = Rec<MenuItem>(v)) return Str(m->DefaultPrice > Decimal() ? "Money" : "");
         return Str("?");
       }},
      {"NumberFormatter",
       [](const V& v, const V&) {
         if (const auto* i = As<int32_t>(v)) return Str(*i > 0 ? std::to_string(*i) : "");
         if (const auto* d = As<Decimal>(v)) return Str(DecimalUtil::ToMoney(*d));
         return Str("?");
       }},
      {"NumberOneFormatter",
       [](const V& v, const V&) {
         if (const auto* i = As<int32_t>(v)) return Str(*i > 1 ? std::to_string(*i) : "  ");
         if (const auto* d = As<Decimal>(v)) return Str(*d > Decimal(1) ? d->ToString() : "  ");
         return Str("?");
       }},
      {"DecimalToStringConvert",
       [](const V& v, const V&) {
         const auto* d = As<Decimal>(v);
         return Str(d ? Converters::DecimalShort(*d) : "0");
       },
       [](const V& v, const V&, std::string_view) {
         const auto* t = Text(v);
         return R(V(t && !t->empty() ? StringUtil::ToDecimal(*t, false) : Decimal()));
       }},
      {"CharToStringConvert",
       [](const V& v, const V&) {
         const auto* c = As<char32_t>(v);
         return Glyph(c ? *c : U'\u203B');
       },
       [](const V& v, const V&, std::string_view) {
         const auto* t = Text(v);
         if (!t || t->empty()) return R(V(char32_t(0x203B)));
         // The first character of UTF-8 text.
         const auto b = static_cast<unsigned char>((*t)[0]);
         const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
         char32_t c = length == 1 ? b : b & (0x7F >> length);
         for (int i = 1; i < length && i < int(t->size()); ++i) c = (c << 6) | (static_cast<unsigned char>((*t)[i]) & 0x3F);
         return R(V(c));
       }},
      {"UnicodeFormatter",
       [](const V& v, const V&) {
         const auto* t = Text(v);
         uint32_t code = 0;
         if (t && !t->empty() && t->size() <= 8) {
           const auto [end, ec] = std::from_chars(t->data(), t->data() + t->size(), code, 16);
           if (ec == std::errc() && end == t->data() + t->size() && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
             return Glyph(char32_t(code));
         }
         return Str("?");
       }},
      {"NameFirstLetterConvert",
       [](const V& v, const V&) {
         const auto* m = Rec<MenuItem>(v);
         return Str(m ? m->GetFirstLetterName() : "?");
       }},
      {"MenuNameFormatter", [](const V& v, const V&) { return Str(NameOf(v, false, false).value_or("?")); }},
      {"EnglishMenuNameFormatter", [](const V& v, const V&) { return Str(NameOf(v, true, true).value_or("?")); }},
      {"StaffFormatter",
       [](const V& v, const V&) {
         const auto* id = As<int32_t>(v);
         const auto staff = id ? BranchData::GetStaff(*id) : nullptr;
         return Str(staff ? staff->NickName.value_or("") : "?");
       }},
      {"StaffTypeConverter",
       [](const V& v, const V&) {
         const auto* id = As<int32_t>(v);
         const auto type = id ? BranchData::GetStaffType(*id) : std::nullopt;
         return Str(type.value_or("---"));
       },
       nullptr, ns},
      {"BranchFormatter",
       [](const V& v, const V&) {
         const auto* id = Text(v);
         const auto branch = id ? BranchData::GetBranch(*id) : nullptr;
         return Str(branch ? branch->Name.value_or("") : "?");
       }},
      {"PayoutCategoryComboFormater",
       [](const V& v, const V&) {
         const auto* c = Rec<PayoutCategory>(v);
         return Str(c ? c->Name.value_or("") : "Hydration");
       }},
      {"PaymentTypeFormatter",
       [](const V& v, const V&) {
         if (auto p = EnumOf<PaymentTypeID>(v)) return Str(Globals::GetPaymentTypeName(*p));
         if (const auto* t = Text(v)) return Str(Globals::GetPaymentTypeName(OptString(*t)).value_or(""));
         return Str("No Data");
       }},
      {"PaymentStatusFormatter",
       [](const V& v, const V&) {
         constexpr std::string_view snap = "Aw, snap! Not this again!!!";
         const auto tr = [](const char* key) { return Globals::GetTranslatedString(std::string(key)); };
         if (const auto* t = Text(v)) {
           if (*t == "open") return Str(tr("Unpaid"));
           if (*t == "paid") return Str(tr("Paid"));
           if (*t == "void") return Str(tr("VoidText/Text"));
           return Str(std::string(snap));
         }
         if (auto s = EnumOf<InvoiceStatus>(v)) {
           if (*s == InvoiceStatus::Paid) return Str(tr("Paid"));
           if (*s == InvoiceStatus::Void) return Str(tr("VoidText/Text"));
           if (*s == InvoiceStatus::Open) return Str(tr("Unpaid"));
           return Str(std::string(snap));
         }
         return Str("?");
       }},
      {"OnlineOrderStatusClickText",
       [](const V& v, const V&) {
         const auto* t = Text(v);
         if (!t) return Str("");
         const std::string status = Culture::ToLower(*t);
         if (status == "new") return Str(Globals::GetTranslatedString(std::string("ViewOrder")));
         if (status == "inprogress") return Str(Globals::GetTranslatedString(std::string("MarkReady")));
         return Str("");
       }},
      {"SettlementFormatter",
       [](const V& v, const V&) {
         const auto* b = As<bool>(v);
         return Str(!b ? "Error" : *b ? "Closed" : "Open");
       }},
      {"CustomerConverter",
       [](const V& v, const V&) {
         if (const auto* t = Text(v)) {
           Address a;
           a.SetAddress(*t);
           return Str(a.GetReadableAddress());
         }
         if (const auto* a = Rec<Address>(v)) return Str(a->GetReadableAddress());
         return Str({});
       },
       nullptr, ns},
      {"CustomerPhoneFormatter",
       [](const V& v, const V&) {
         if (const auto* list = As<PhoneList>(v))
           return Str(list->empty() || !list->front() ? "N/A" : list->front()->ToString());
         if (const auto* t = Text(v)) return Str(Converters::FormatPhoneText(*t));
         return Str("?");
       },
       PhoneBack},
      {"PhoneListFormatter",
       [](const V& v, const V&) {
         if (const auto* list = As<PhoneList>(v)) return Str(list->empty() || !list->front() ? "" : list->front()->Phone());
         return Str("No Data");
       }},
      {"KeyValuePairFormatter", [](const V&, const V&) { return Str("?"); }, PhoneBack},

      // ---- Glyphs.
      {"OrderTypeToIcon",
       [](const V& v, const V&) {
         const struct {
           std::string_view Type;
           char32_t Glyph;
         } rows[] = {{"bar", U'\uF2F6'}, {"delivery", U'\uF35E'}, {"stay", U'\uF35A'}, {"pickup", U'\uF35B'}, {"to go", U'\uF316'}};
         for (const auto& r : rows)
           if (TextIs(v, r.Type)) return Glyph(r.Glyph);
         return Glyph(U'\uF2E3');
       }},
      {"OriginToIcon",
       [](const V& v, const V&) {
         if (TextIs(v, "UBER_EATS")) return Glyph(U'\uF399');
         if (TextIs(v, "POSTMATES")) return Glyph(U'\uF39D');
         if (TextIs(v, "CATERING")) return Glyph(U'\uF3E5');
         return Glyph(U'\uF355');
       }},
      {"SortFormatter",
       [](const V& v, const V&) {
         const auto s = EnumOf<SortOrder>(v);
         if (s == SortOrder::Descending) return Glyph(U'\uF33D');
         if (s == SortOrder::Ascending) return Glyph(U'\uF33E');
         return Glyph(U'\uF33F');
       }},
  };

  // Display-setting columns: an order-type text in, Visible when the branch shows the column.
  const struct {
    std::string_view Key;
    bool (PosDisplaySetting::*Show)(const OptString&) const;
  } columns[] = {
      {"SeqNumDisplay", &PosDisplaySetting::ShowSeqNum},       {"CustNameDisplay", &PosDisplaySetting::ShowCustName},
      {"AmountDisplay", &PosDisplaySetting::ShowAmount},       {"CustPhoneDisplay", &PosDisplaySetting::ShowCustPhone},
      {"AddressDisplay", &PosDisplaySetting::ShowAddress},     {"ChickInTimeDisplay", &PosDisplaySetting::ShowChickInTime},
      {"CashierDisplay", &PosDisplaySetting::ShowCashier},     {"TableNameDisplay", &PosDisplaySetting::ShowTableName},
      {"DeliveryPlatformDisplay", &PosDisplaySetting::ShowPlatform},
  };
  for (const auto& c : columns)
    e.push_back({c.Key, [show = c.Show](const V& v, const V&) { return DisplayColumn(v, show); }});

  // Colours of a bool.
  const BoolBrushRow brushes[] = {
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
  };
  for (const auto& row : brushes) {
    e.push_back({row.Key, [row](const V& v, const V&) {
                   const auto* b = As<bool>(v);
                   return R(!b ? row.Other : *b ? row.True : row.False);
                 }});
    if (row.Key == "GrayColorConverter") e.back().BackNotSupported = true;
  }
  return e;
}

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = BuildEntries();
  return entries;
}

// The keys the screens use for a converter chosen here.
constexpr std::pair<std::string_view, std::string_view> Aliases[] = {
    {"DateTimeConvert", "DateTimeFormatter"},       {"NameConvert", "MenuNameFormatter"},
    {"PaymentTypeConvert", "PaymentTypeFormatter"}, {"PhoneConvert", "CustomerPhoneFormatter"},
    {"SortConvert", "SortFormatter"},               {"StatusColorConvert", "OrderStatusColorConverter"},
    {"TimeConvert", "TimeFormatter"},
};

const Entry* FindEntry(std::string_view key) {
  for (const auto& [alias, target] : Aliases)
    if (alias == key) key = target;
  for (const auto& entry : Entries())
    if (entry.Key == key) return &entry;
  return nullptr;
}

const Entry& Require(std::string_view key) {
  const auto* entry = FindEntry(key);
  if (!entry) throw std::invalid_argument("No converter " + std::string(key));
  return *entry;
}

}  // namespace

std::span<const ConverterEntry> Converters::All() {
  static const std::vector<ConverterEntry> all = [] {
    std::vector<ConverterEntry> list;
    for (const auto& e : Entries()) list.push_back({e.Key, e.BackNotSupported});
    for (const auto& [alias, target] : Aliases) list.push_back({alias, FindEntry(target)->BackNotSupported});
    return list;
  }();
  return all;
}

const ConverterEntry* Converters::Find(std::string_view key) {
  for (const auto& entry : All())
    if (entry.Key == key) return &entry;
  return nullptr;
}

ConvResult Converters::Convert(std::string_view key, const ConvValue& value, const ConvValue& parameter) {
  return Require(key).Convert(value, parameter);
}

ConvResult Converters::ConvertBack(std::string_view key, const ConvValue& value, const ConvValue& parameter,
                                   std::string_view targetType) {
  const auto& entry = Require(key);
  if (entry.BackNotSupported) throw ConversionNotSupported(std::string(key));
  if (!entry.ConvertBack) return ConvUnset{};
  return entry.ConvertBack(value, parameter, targetType);
}

std::string Converters::FormatPhoneText(std::string_view text) {
  std::string digits = DigitsOnly(text);
  if (digits.size() > 7) {
    digits.insert(digits.size() - 4, "-");
    digits.insert(digits.size() - 8, "-");  // before the last 7 digits (the first "-" counted)
  } else if (digits.size() == 7) {
    digits.insert(3, "-");
  }
  return digits;
}

std::string Converters::MinutesDuration(int64_t minutes) {
  const int64_t hours = minutes / 60, rest = minutes % 60;
  std::string r = std::to_string(rest < 0 ? -rest : rest);
  if (r.size() < 2) r.insert(0, 2 - r.size(), '0');
  return std::to_string(hours) + ":" + (rest < 0 ? "-" : "") + r;
}

std::string Converters::DecimalShort(const Decimal& value) {
  std::string text = value.Round(2).ToString();
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

// ---------------------------------------------------------------------------------------------
// Template selectors.

std::string_view TemplateSlotName(TemplateSlot slot) {
  static constexpr std::string_view names[] = {"TemplateDefault", "TemplateOne",   "TemplateTwo",  "TemplateThree",
                                               "TrueProperty",    "FalseProperty", "SelectedItem", "DefaultItem",
                                               "FirstItem",       "OtherItem"};
  return names[static_cast<int>(slot)];
}

namespace {
// The first part of the dotted text naming a property of that kind.
std::optional<ItemProperty> FirstProperty(std::string_view text, const ItemPropertyLookup& item,
                                          ItemProperty::Kind kind) {
  if (!item) return std::nullopt;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('.', start), text.size());
    const auto part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || ParseWhole<int64_t>(part)) continue;
    const auto property = item(part);
    if (property.Of == kind) return property;
  }
  return std::nullopt;
}
bool Blank(std::string_view s) { return TrimSpaces(s).empty(); }
}  // namespace

int64_t TemplateSelectors::EvaluateIntProperty(std::string_view text, const ItemPropertyLookup& item) {
  const auto p = FirstProperty(text, item, ItemProperty::Kind::Int);
  return p ? p->Int : 0;
}

bool TemplateSelectors::EvaluateBoolProperty(std::string_view text, const ItemPropertyLookup& item) {
  const auto p = FirstProperty(text, item, ItemProperty::Kind::Bool);
  return p && p->Bool;
}

TemplateSlot TemplateSelectors::IntProperty(std::string_view text, const ItemPropertyLookup& item) {
  if (Blank(text)) return TemplateSlot::TemplateDefault;
  switch (EvaluateIntProperty(text, item)) {
    case 1: return TemplateSlot::TemplateOne;
    case 2: return TemplateSlot::TemplateTwo;
    case 3: return TemplateSlot::TemplateThree;
    default: return TemplateSlot::TemplateDefault;
  }
}

TemplateSlot TemplateSelectors::TrueFalseProperty(std::string_view text, const ItemPropertyLookup& item) {
  return !Blank(text) && EvaluateBoolProperty(text, item) ? TemplateSlot::TrueProperty : TemplateSlot::FalseProperty;
}

TemplateSlot TemplateSelectors::Selected(bool inListOrGrid, bool selected) {
  return inListOrGrid && selected ? TemplateSlot::SelectedItem : TemplateSlot::DefaultItem;
}

TemplateSlot TemplateSelectors::First(int index) { return index == 0 ? TemplateSlot::FirstItem : TemplateSlot::OtherItem; }

}  // namespace velk
