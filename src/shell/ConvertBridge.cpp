/*
 * Carries values between QML bindings and the C++ converters and template selectors. A conversion
 * turns its QVariants into ConvValue with FromQt, runs the converter registered under the key and
 * turns the result back with ToQt. The template methods read the item through PropertiesOf, let a
 * selector choose a slot and look up that slot's name in the caller's map. The lasting state is
 * the revision counter, which Bump raises after a theme change, a language change or a data
 * reload.
 */
#include "shell/ConvertBridge.h"

#include <QColor>
#include <QDateTime>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QTimeZone>
#include <QtGlobal>

#include "model/BranchSettings.h"
#include "model/Customer.h"
#include "model/Enums.h"
#include "model/Menu.h"
#include "model/Modifiers.h"
#include "model/Staff.h"
#include "shell/ThemeManager.h"
#include "shell/Translations.h"
#include "shell/core/Launch.h"
#include "shell/core/StateManager.h"

namespace velk {
namespace {

// Compares the exact stored type and tries no conversion, so a later v.value<T>() returns what was
// put in. An int in the variant is therefore never taken for a Decimal.
template <class T>
bool Is(const QVariant& v) {
  return v.metaType() == QMetaType::fromType<T>();
}

// A record handed over as std::shared_ptr<T> or std::shared_ptr<const T>.
template <class T>
bool TryRecord(const QVariant& v, ConvValue& out) {
  if (Is<std::shared_ptr<const T>>(v)) {
    out = v.value<std::shared_ptr<const T>>();
    return true;
  }
  if (Is<std::shared_ptr<T>>(v)) {
    // Converter values hold records as pointers to const, so a mutable pointer is widened here.
    // Both pointers share ownership and the record itself is not copied.
    out = std::shared_ptr<const T>(v.value<std::shared_ptr<T>>());
    return true;
  }
  return false;
}

// Leaves out untouched when the type differs, which lets FromQt chain these calls with ||. The
// match is on the enum type itself: a plain number has already been returned as an integer before
// this is tried.
template <class E>
bool TryEnum(const QVariant& v, ConvValue& out) {
  if (!Is<E>(v)) return false;
  out = MakeEnum(v.value<E>());
  return true;
}

// Copies the clock fields without shifting them. Only the Qt::UTC spec gives Utc; every other spec
// is marked Local with the same fields.
DateTime FromQDateTime(const QDateTime& d) {
  const QDate date = d.date();
  const QTime time = d.time();
  return DateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec(),
                  d.timeSpec() == Qt::UTC ? DateTimeKind::Utc : DateTimeKind::Local);
}

// The counterpart of FromQDateTime: the fields are copied unshifted, and every kind but Utc
// becomes local time. Milliseconds are the finest part carried over.
QDateTime ToQDateTime(const DateTime& d) {
  return QDateTime(QDate(d.Year(), d.Month(), d.Day()), QTime(d.Hour(), d.Minute(), d.Second(), d.Millisecond()),
                   d.Kind() == DateTimeKind::Utc ? Qt::UTC : Qt::LocalTime);
}

// A code point above U+FFFF does not fit one QChar, so the text is built from UCS-4: U+1F600 gives
// a string of length 2, a surrogate pair.
QString Utf32(char32_t c) {
  const char32_t text[] = {c};
  return QString::fromUcs4(text, 1);
}

QColor ColorOf(const BrushRef& b) {
  switch (b.Of) {
    case BrushRef::Kind::Resource: return ThemeManager::Resource(QString::fromStdString(b.Key));
    case BrushRef::Kind::ThemeBrush:
      if (b.Key == "GrayBrush") return ThemeManager::GrayBrush();
      if (b.Key == "WhiteBrush") return ThemeManager::WhiteBrush();
      if (b.Key == "BlackBrush") return ThemeManager::BlackBrush();
      return ThemeManager::Brush(b.Key.c_str());
    case BrushRef::Kind::Fixed: return QColor::fromRgba(b.Argb);
  }
  // Reached only by a Kind outside the cases above; the result is an invalid QColor.
  return {};
}

QVariant ValueToQt(const ConvValue& v) {
  return std::visit(
      [](const auto& x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        // Null and unrecognised values both end as an invalid QVariant, which QML sees as
        // undefined. Enum values leave as plain numbers, so one sent back through FromQt arrives
        // as int64_t and not as an enum. Types without a branch of their own, such as records, are
        // wrapped as they are, and FromQt recognises them again.
        if constexpr (std::is_same_v<T, ConvNull> || std::is_same_v<T, ConvOther>) return {};
        else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, double>)
          return QVariant(x);
        else if constexpr (std::is_same_v<T, int64_t>) return QVariant(qlonglong(x));
        else if constexpr (std::is_same_v<T, std::string>) return QString::fromStdString(x);
        else if constexpr (std::is_same_v<T, char32_t>) return Utf32(x);
        else if constexpr (std::is_same_v<T, DateTime>) return ToQDateTime(x);
        else if constexpr (std::is_same_v<T, EnumValue>) return QVariant(qlonglong(x.Value));
        else return QVariant::fromValue(x);
      },
      v);
}

}  // namespace

ConvertBridge::ConvertBridge() {
  connect(ThemeManager::Instance(), &ThemeManager::changed, this, &ConvertBridge::Bump);
  connect(Translations::Instance(), &Translations::changed, this, &ConvertBridge::Bump);
  // The reference data is (re)loaded on the way to the start-up state HOME.
  setupSubscription_ = StateManager::SetupStateChangedEvent.Subscribe([](POS_STATE, SETUP_STATE state) {
    // Goes through DataReloaded and not straight to Bump, so the revision changes in this object's
    // own thread whichever thread raises the event.
    if (state == SETUP_STATE::HOME) DataReloaded();
  });
}

// Created on first use and never deleted, so its connections and subscription last for the whole
// run. The object belongs to the thread that makes the first call, and Bump runs there after
// DataReloaded.
ConvertBridge* ConvertBridge::Instance() {
  static ConvertBridge* instance = new ConvertBridge();
  return instance;
}

ConvertBridge* ConvertBridge::create(QQmlEngine*, QJSEngine*) {
  auto* i = Instance();
  // The engine would otherwise own the singleton and delete it with itself, leaving the static
  // pointer in Instance dangling for the next engine.
  QQmlEngine::setObjectOwnership(i, QQmlEngine::CppOwnership);
  return i;
}

void ConvertBridge::DataReloaded() {
  auto* i = Instance();
  // Runs Bump at once when called from the object's thread and queues it otherwise. A caller on
  // another thread can therefore return before the revision has changed.
  QMetaObject::invokeMethod(i, [i] { i->Bump(); }, Qt::AutoConnection);
}

void ConvertBridge::Bump() {
  // Raised before the signal, because bindings read the revision again when changed arrives.
  ++revision_;
  Q_EMIT changed();
}

// Tries the cases in order: no value, built-in Qt types by their id, then the model's own types by
// exact match. A model type missing from the lists below falls through to ConvOther, so a new enum
// or record needs an entry here.
ConvValue ConvertBridge::FromQt(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return ConvNull{};
  switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int: return int32_t(v.toInt());
    // Unsigned ints are widened too: 3000000000 is beyond the int32_t limit of 2147483647.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return int64_t(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QString: return v.toString().toStdString();
    case QMetaType::QChar: return char32_t(v.toChar().unicode());
    case QMetaType::QDateTime: return FromQDateTime(v.toDateTime());
    default: break;
  }
  ConvValue out;
  if (Is<Decimal>(v)) return v.value<Decimal>();
  if (Is<DateTime>(v)) return v.value<DateTime>();
  if (Is<TimeSpan>(v)) return v.value<TimeSpan>();
  if (Is<EnumValue>(v)) return v.value<EnumValue>();
  if (Is<PhoneList>(v)) return v.value<PhoneList>();
  if (TryEnum<CardTypes>(v, out) || TryEnum<GiftCardTransType>(v, out) || TryEnum<OrderStatus>(v, out) ||
      TryEnum<OrderType>(v, out) || TryEnum<InvoiceStatus>(v, out) || TryEnum<PaymentTypeID>(v, out) ||
      TryEnum<SortOrder>(v, out) || TryEnum<OnlineOrderStatus>(v, out))
    return out;
  if (TryRecord<Staff>(v, out) || TryRecord<Menu>(v, out) || TryRecord<MenuItem>(v, out) ||
      TryRecord<MenuCategory>(v, out) || TryRecord<VariantGroup>(v, out) || TryRecord<Variant>(v, out) ||
      TryRecord<ModifierGroup>(v, out) || TryRecord<ModifierItem>(v, out) || TryRecord<PayoutCategory>(v, out) ||
      TryRecord<Address>(v, out))
    return out;
  // A value is present but its type is unknown, which converters can tell apart from ConvNull.
  return ConvOther{};
}

// The branch is chosen at compile time from the result's type. Wrapping becomes 1 (Text.WordWrap)
// for WrapWholeWords and 0 (Text.NoWrap) for anything else.
QVariant ConvertBridge::ToQt(const ConvResult& result) {
  return std::visit(
      [](const auto& r) -> QVariant {
        using T = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<T, ConvUnset>) return {};
        else if constexpr (std::is_same_v<T, ConvValue>) return ValueToQt(r);
        else if constexpr (std::is_same_v<T, Visibility>) return r == Visibility::Visible;
        else if constexpr (std::is_same_v<T, BrushRef>) return ColorOf(r);
        else if constexpr (std::is_same_v<T, GridStars>) return r.Stars;
        else if constexpr (std::is_same_v<T, TextWrapping>) return int(r == TextWrapping::WrapWholeWords ? 1 : 0);
        else {
          // Only VerticalAlignment is left for this branch. Stretch gives 0, meaning no alignment
          // flag is set.
          switch (r) {
            case VerticalAlignment::Top: return int(Qt::AlignTop);
            case VerticalAlignment::Center: return int(Qt::AlignVCenter);
            case VerticalAlignment::Bottom: return int(Qt::AlignBottom);
            case VerticalAlignment::Stretch: return 0;
          }
          return {};
        }
      },
      result);
}

QVariant ConvertBridge::to(const QString& key, const QVariant& value, const QVariant& parameter, int) const {
  return Guarded([&]() -> QVariant {
    const auto name = key.toStdString();
    // Checked before converting, so a misspelt key gives undefined and a warning that names it.
    if (!Converters::Find(name)) {
      qWarning("No converter %s", qPrintable(key));
      return {};
    }
    return ToQt(Converters::Convert(name, FromQt(value), FromQt(parameter)));
  });
}

// An unknown key and a converter without a reverse direction both give undefined, but only the
// unknown key is logged.
QVariant ConvertBridge::back(const QString& key, const QVariant& value, const QVariant& parameter,
                             const QString& targetType) const {
  return Guarded([&]() -> QVariant {
    const auto name = key.toStdString();
    const auto* entry = Converters::Find(name);
    if (!entry) {
      qWarning("No converter %s", qPrintable(key));
      return {};
    }
    if (entry->BackNotSupported) return {};  // the binding leaves its source as it is
    return ToQt(Converters::ConvertBack(name, FromQt(value), FromQt(parameter), targetType.toStdString()));
  });
}

// Returns a function that looks properties up by name when a selector asks. A missing property and
// an invalid value both give a default ItemProperty. Only int, long long and bool are classified;
// a double such as 1.0 counts as Other even though it is whole.
ItemPropertyLookup ConvertBridge::PropertiesOf(const QVariant& item) {
  const auto classify = [](const QVariant& v) {
    ItemProperty p;
    if (!v.isValid()) return p;
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
        p.Of = ItemProperty::Kind::Int;
        p.Int = v.toLongLong();
        break;
      case QMetaType::Bool:
        p.Of = ItemProperty::Kind::Bool;
        p.Bool = v.toBool();
        break;
      default: p.Of = ItemProperty::Kind::Other;
    }
    return p;
  };
  if (QObject* object = item.value<QObject*>()) {
    // Holds the bare object pointer, so the lookup must not outlive the item. The selectors below
    // use it within a single call.
    return [object, classify](std::string_view name) {
      // A string_view need not end in a zero byte, which the meta-object calls require, so the
      // name is copied.
      const QByteArray key(name.data(), qsizetype(name.size()));
      // Only declared properties count; property() alone would also find dynamic ones.
      if (object->metaObject()->indexOfProperty(key.constData()) < 0) return ItemProperty{};
      return classify(object->property(key.constData()));
    };
  }
  const QVariantMap map = item.toMap();
  // The map is captured by value, so this lookup does not depend on the item staying alive.
  return [map, classify](std::string_view name) {
    const auto it = map.constFind(QString::fromUtf8(name.data(), qsizetype(name.size())));
    return it == map.constEnd() ? ItemProperty{} : classify(*it);
  };
}

namespace {
// The map's keys must match the slot names exactly, including case.
QVariant Pick(const QVariantMap& templates, TemplateSlot slot) {
  const auto name = TemplateSlotName(slot);
  return templates.value(QString::fromLatin1(name.data(), qsizetype(name.size())));
}
}  // namespace

QVariant ConvertBridge::intPropertyTemplate(const QVariant& item, const QString& property,
                                            const QVariantMap& templates) const {
  return Guarded([&] { return Pick(templates, TemplateSelectors::IntProperty(property.toStdString(), PropertiesOf(item))); });
}

QVariant ConvertBridge::trueFalsePropertyTemplate(const QVariant& item, const QString& property,
                                                  const QVariantMap& templates) const {
  return Guarded(
      [&] { return Pick(templates, TemplateSelectors::TrueFalseProperty(property.toStdString(), PropertiesOf(item))); });
}

QVariant ConvertBridge::selectedTemplate(bool selected, const QVariantMap& templates) const {
  return Guarded([&] { return Pick(templates, TemplateSelectors::Selected(true, selected)); });
}

QVariant ConvertBridge::firstTemplate(int index, const QVariantMap& templates) const {
  return Guarded([&] { return Pick(templates, TemplateSelectors::First(index)); });
}

}  // namespace velk
